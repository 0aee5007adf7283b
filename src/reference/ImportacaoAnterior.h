#pragma once

#include "reference/Importacao.h"

#include <QString>
#include <QStringList>

class TDMJUVO;

// Which registries of the previous version are taken over.
struct SelecaoAnterior {
    bool gestor = true;
    bool profissionais = true;
    bool pacientes = true;
    bool alguma() const { return gestor || profissionais || pacientes; }
};

// Takes the managing body, the professionals and the patients of the
// previous program version (a Firebird database, JUVO.GDB, with the tables
// S_CTR, CADMED and CADCNS) into the production database. The old database
// is opened through the embedded engine in a local installation and through
// the server in a network one, and only read.
//
// Everything is written in one transaction: the managing body is replaced
// (deleted and inserted again) there, so that a failure anywhere leaves the
// registries as they were. A professional or patient already present is
// logged "JÁ EXISTE - ", one that cannot be written (no identifier, a value
// the column cannot hold) "NÃO IMPORTADO - ", and the run goes on.
class TImportacaoJuvoAnterior
{
public:
    explicit TImportacaoJuvoAnterior(TDMJUVO &dm) : m_dm(dm) {}

    // The whole run, with its message boxes; the history goes to
    // progresso.registra line by line.
    ResultadoImportacao Importa(const QString &caminho, const SelecaoAnterior &selecao,
                                const ProgressoImportacao &progresso = {});

    // The statements, with the names the system gives them.
    static const QString QryLimpaGestor;
    static const QString QryImpGestor;
    static const QString QryImpProfissional;
    static const QString QryImpPaciente;

    // For a database that the engine cannot open because a much older
    // engine wrote it (its on-disk structure): the explanation and how to
    // convert it. Empty for any other error.
    static QStringList MensagemEstruturaAntiga(const QString &arquivo, const QString &erroServidor);

private:
    TDMJUVO &m_dm;
};
