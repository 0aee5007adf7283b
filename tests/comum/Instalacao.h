#pragma once

// A fresh installation in a temporary folder: its own configuration file
// and two real Firebird databases created by the data module itself, with
// the message service recording every box.

#include "data/UDMJUVO.h"
#include "util/ArquivoIni.h"
#include "util/Mensagens.h"

#include <QFile>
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

    // Turns the installation into a network one: its databases, delivered by
    // a local start, reached through the server. False when the server is
    // not there or the start fails.
    bool iniciaEmRede(const QString &servidor)
    {
        if (!inicia())
            return false;
        dm.reset();
        // The server reads the files under its own account.
        QFile::setPermissions(pasta.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                QFileDevice::ExeOther);
        ArquivoIni ini(caminho(QStringLiteral("JUVO3.ibb")));
        if (!ini.carrega())
            return false;
        ini.escreve(QStringLiteral("DB"), QStringLiteral("IP"), servidor);
        ini.escreve(QStringLiteral("CONFIGURACAO"), QStringLiteral("SISTEMALOCAL"), QStringLiteral("1"));
        return ini.grava() && inicia();
    }
};

// An attendance with only its required columns, for tests that need one to
// exist (its actions, findings, links of professionals).
inline void InsereAtendimentoMinimo(Banco &b, int sq, const QString &competencia)
{
    b.executa(QStringLiteral(
                  "INSERT INTO TB_ATENDIMENTO (SQ_ATENDIMENTO, NU_CMPT_MOVIMENTO, NU_CMPT_ATENDIMENTO, "
                  "TP_INSTRUMENTO, CO_CNES, DT_INICIAL, SQ_PACIENTE, ST_PACIENTE_SEM_CPF_REGCIVIL, NU_PACIENTE_CNS, "
                  "NU_PACIENTE_CPF, NO_PACIENTE, TP_SEXO, CO_NACIONALIDADE, CO_MUNICIPIO, ST_PACIENTE_SITUACAO_RUA, "
                  "ST_PACIENTE_USUARIO_DROGA, CO_SISTEMA_ORIGEM, ST_ATENDIMENTO, ST_FASE) "
                  "VALUES (:SQ, :CMPT, :CMPT, '2', '2023067', '2026-01-10', 1, 'N', '000000000000000', "
                  "'00000000000', 'MARIA', 'F', '010', '355030', 'N', 'N', '1', '0', '0')"),
              {{QStringLiteral("SQ"), sq}, {QStringLiteral("CMPT"), competencia}});
}
