#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

class TDMJUVO;

struct ResultadoCopia {
    bool ok = false;
    QString arquivo;      // the backup written, or the one restored from
    QString copiaMantida; // after a restore: where the replaced database was kept
    QString erro;         // the cause of a failure, in the server's words or ours
};

// Backup and restore of the production database through Firebird's service
// manager: the embedded engine's for a local installation, the server's for
// a network one (the files are then the server's, so the work is done on
// the server machine). The verbose output of the engine, with the lines
// that open and close each operation, goes to the log line by line.
class CopiaSeguranca
{
public:
    explicit CopiaSeguranca(TDMJUVO &dm);

    // Each line of the log as it comes.
    std::function<void(const QString &linha)> linha;
    // Called between lines, so a window can repaint.
    std::function<void()> processaEventos;

    // Backs the production database up into the backup folder (created when
    // missing), under the name of NomeArquivoBackup for now. The file is
    // written under a temporary name and takes its own once the backup
    // ended well. Shows "BACKUP CONCLUÍDO COM SUCESSO!" or "ERRO AO FAZER
    // BACKUP!".
    ResultadoCopia FazBackup();

    // Restores a backup in place of the production database. The backup is
    // first restored beside it under a temporary name and checked to be a
    // complete production database; only then are this process's
    // connections to it closed, the database taken out of use (refused when
    // another program or workstation still has it open), the old file kept
    // under its dated name and the restored one put in its place. Any
    // failure leaves the old database where it was, working, and this
    // process connected to it again. Shows no message box: the log tells.
    ResultadoCopia Restaura(const QString &arquivoBackup);

    // BACKUP_JUVO3_yyyymmdd_hhmm_0303.FBK in the folder.
    static QString NomeArquivoBackup(const QString &pasta, const QDateTime &momento);
    // BDJUVO.FDB on 15/01/2026 is kept as BDJUVO20260115.FDB beside it.
    static QString NomeCopiaMantida(const QString &banco, const QDate &dia);

private:
    void escreve(const QString &texto);
    TDMJUVO &m_dm;
};
