#pragma once

#include "util/Mensagens.h"

// The message service of the windows: a modal QMessageBox.
class MensagensJanela : public ServicoMensagens
{
public:
    Resposta mostra(const Mensagem &mensagem) override;
    void mostraErros(const QStringList &linhas) override;
};
