/*
 * Creates an empty Firebird database file and runs its definition statements into it. CREATE
 * DATABASE is executed with no attachment, which leaves db attached to the new file. Each
 * definition then runs and commits in its own transaction on that attachment. The first failure
 * drops the file and reports the server's text together with the start of the statement that
 * failed.
 */
#include "data/CriaBanco.h"

#include "data/MotorFirebird.h"
#include "data/StatusFirebird.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

bool CriaBancoVazio(const QString &arquivo, const QStringList &definicao, QString *erro)
{
    if (QFileInfo::exists(arquivo)) {
        if (erro)
            *erro = u"O ARQUIVO JÁ EXISTE: "_s + arquivo;
        return false;
    }
    PreparaMotorFirebird();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;

    // A file name cannot be a parameter of CREATE DATABASE; its quotes are
    // doubled so that the name stays one literal.
    QString nome = arquivo;
    // Example: a path holding O'BRIEN goes into the literal as O''BRIEN.
    nome.replace(u'\'', u"''"_s);
    const QByteArray criar = u"CREATE DATABASE '"_s.toUtf8() + QFile::encodeName(nome) +
                             "' USER 'SYSDBA' PASSWORD 'qorbentil' PAGE_SIZE 8192 "
                             "DEFAULT CHARACTER SET WIN1252";
    isc_dsql_execute_immediate(status, &db, &tr, 0, criar.constData(), SQL_DIALECT_V6, nullptr);
    if (FalhouFirebird(status)) {
        if (erro)
            *erro = TextoStatusFirebird(status);
        return false;
    }
    // Each definition is committed on its own: later ones refer to earlier ones.
    for (const QString &ddl : definicao) {
        const QByteArray sql = ddl.toUtf8();
        isc_start_transaction(status, &tr, 1, &db, 0, nullptr);
        if (!FalhouFirebird(status))
            isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), SQL_DIALECT_V6, nullptr);
        if (!FalhouFirebird(status))
            isc_commit_transaction(status, &tr);
        if (FalhouFirebird(status)) {
            const QString texto = TextoStatusFirebird(status);
            // A status of its own, so that failures during cleanup neither replace the text
            // already kept nor change what is reported.
            ISC_STATUS_ARRAY outro{};
            if (tr)
                isc_rollback_transaction(outro, &tr);
            isc_drop_database(outro, &db);
            // A handle still nonzero means the drop failed: the attachment is released and the
            // file is removed directly instead.
            if (db) {
                isc_detach_database(outro, &db);
                QFile::remove(arquivo);
            }
            if (erro)
                *erro = texto + u" ("_s + ddl.simplified().left(60) + u")"_s;
            return false;
        }
    }
    isc_detach_database(status, &db);
    return true;
}
