#pragma once

// A fresh installation in a temporary folder: its own configuration file
// and two real Firebird databases created by the data module itself, with
// the message service recording every box.

#include "data/UDMJUVO.h"
#include "util/Mensagens.h"

#include <QTemporaryDir>

#include <memory>

struct InstalacaoTeste {
    QTemporaryDir pasta;
    MensagensGravadas mensagens;
    UsaServicoMensagens usa{&mensagens};
    std::unique_ptr<TDMJUVO> dm;

    bool inicia()
    {
        dm = std::make_unique<TDMJUVO>(pasta.path());
        return dm->Inicia();
    }
    // Closes and opens the installation again, as a second start would.
    bool reinicia()
    {
        dm.reset();
        return inicia();
    }
    QString caminho(const QString &relativo) const { return pasta.filePath(relativo); }
};
