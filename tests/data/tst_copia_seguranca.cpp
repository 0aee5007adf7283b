// Backup and restore of the production database on real installations:
// local through the embedded engine, and through a server on loopback.

#include "comum/Instalacao.h"
#include "data/CopiaSeguranca.h"
#include "data/ServicosFirebird.h"
#include "util/Relogio.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <ibase.h>

using namespace Qt::StringLiterals;

namespace
{

// Returns the first column of the first row as text, or an empty string when the query yields no
// row. Any open transaction is first closed through confirmaRetendo, so the query runs after the
// test's pending work rather than beside it.
QString valor(Banco &b, const QString &sql)
{
    if (b.transacaoAtiva())
        b.confirmaRetendo();
    Consulta c(b);
    c.executa(sql, {});
    return c.temLinha() ? c.valor(0).toString() : QString();
}

// Runs one statement in its own transaction and closes it with confirmaRetendo, so each change is
// stored before a backup or restore reads the database file.
void executa(Banco &b, const QString &sql)
{
    b.iniciaTransacao();
    b.executa(sql);
    b.confirmaRetendo();
}

// The names of the attendances stored, in order: what a restore must bring back.
QString nomesGuardados(Banco &b)
{
    // Pending work is closed out first, as in valor, so the list shows what a backup taken now
    // would hold.
    if (b.transacaoAtiva())
        b.confirmaRetendo();
    Consulta c(b, u"SELECT NO_PACIENTE FROM TB_ATENDIMENTO ORDER BY SQ_ATENDIMENTO"_s);
    c.executa();
    QStringList l;
    while (c.proximo())
        l << c.valor(0).toString();
    // Names are joined with commas in sequence order, and an empty table gives an empty string.
    // With rows 2 and 3 stored, the result is "ANTES DOIS,DEPOIS".
    return l.join(u',');
}

// Inserts a minimal attendance for competence 202601 under sequence sq, then sets its patient
// name. Both statements are closed by the same confirmaRetendo, so no row is stored without its
// name.
void insere(Banco &b, int sq, const QString &nome)
{
    b.iniciaTransacao();
    InsereAtendimentoMinimo(b, sq, u"202601"_s);
    b.executa(u"UPDATE TB_ATENDIMENTO SET NO_PACIENTE = :N WHERE SQ_ATENDIMENTO = :S"_s,
              {{u"N"_s, nome}, {u"S"_s, sq}});
    b.confirmaRetendo();
}

// Files of the database folder other than the two databases and their kept copies.
QStringList sobras(const QString &pasta)
{
    // QDir::Hidden is included so hidden files left in the folder are counted too.
    QStringList l = QDir(pasta).entryList(QDir::Files | QDir::Hidden);
    // Only the two live files are taken out by exact name. Dated copies such as BDJUVO20260115.FDB
    // stay in the list, and idaEVoltaLocal checks for exactly that entry.
    l.removeAll(u"BDJUVO.FDB"_s);
    l.removeAll(u"BDJUVOTAB.FDB"_s);
    return l;
}

// Sets c.linha so that every line c reports is appended to log. log is captured by reference, so
// it must outlive every later call on c that reports lines.
void executaLog(CopiaSeguranca &c, QStringList &log)
{
    c.linha = [&](const QString &l) { log << l; };
}

} // namespace

// The slots run in declaration order against one installation kept in inst. State left by one test
// is therefore seen by the next, which is why several tests empty TB_ATENDIMENTO before they
// start.
class TstCopiaSeguranca : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void nomes_data();
    void nomes();
    void backupCriaAPasta();
    void idaEVoltaLocal();
    void restauracaoRecusada_data();
    void restauracaoRecusada();
    void bancoAbertoEmOutraConexao();
    void idaEVoltaEmRede();
    void linhaDeComando();

private:
    QString backupValido();
    // The installation shared by every test; it is started once, in initTestCase.
    InstalacaoTeste inst;
    // Path of a kept copy of the first successful backup; it stays empty until backupValido makes
    // one.
    QString m_backup;
};

void TstCopiaSeguranca::initTestCase()
{
    QVERIFY(inst.inicia());
    // Fixes the clock at 2026-01-15 14:32:50, so the backup is always named
    // BACKUP_JUVO3_20260115_1432_0303.FBK and the dated copy BDJUVO20260115.FDB.
    DefineRelogio([] { return QDateTime(QDate(2026, 1, 15), QTime(14, 32, 50)); });
}

void TstCopiaSeguranca::cleanupTestCase()
{
    // Passes an empty function to undo the fixed clock set in initTestCase.
    DefineRelogio({});
}

void TstCopiaSeguranca::init()
{
    // idaEVoltaEmRede and other code may repoint the global DMJUVO, so each test starts by
    // pointing it back at the shared installation.
    DMJUVO = inst.dm.get();
    inst.mensagens.limpa();
    // linhaDeComando closes the production database and leaves it closed, so it is reopened here
    // when needed.
    if (!inst.dm->BDJUVO.aberto())
        QVERIFY(inst.dm->BDJUVO.abre(QString(), inst.caminho(u"BANCO/BDJUVO.FDB"_s)));
}

// Makes one backup on the first call and copies it to valido.fbk. A later FazBackup in the same
// minute replaces its own output file, as backupCriaAPasta shows, but cannot touch this copy. The
// result is empty if that first backup failed, and callers check for that.
QString TstCopiaSeguranca::backupValido()
{
    if (m_backup.isEmpty()) {
        CopiaSeguranca c(*inst.dm);
        const ResultadoCopia r = c.FazBackup();
        if (r.ok) {
            m_backup = inst.caminho(u"valido.fbk"_s);
            QFile::copy(r.arquivo, m_backup);
        }
    }
    return m_backup;
}

void TstCopiaSeguranca::nomes_data()
{
    QTest::addColumn<QString>("obtido");
    QTest::addColumn<QString>("esperado");
    // At 14:32:59 the name still carries _1432_: seconds are dropped and the minute is not rounded
    // up.
    QTest::newRow("backup") << CopiaSeguranca::NomeArquivoBackup(
                                   u"/srv/juvo/BACKUP"_s, QDateTime(QDate(2026, 1, 15), QTime(14, 32, 59)))
                            << u"/srv/juvo/BACKUP/BACKUP_JUVO3_20260115_1432_0303.FBK"_s;
    // At 03:05 the hour is padded, giving 0305, and the date gives 20261201.
    QTest::newRow("backup de madrugada")
        << CopiaSeguranca::NomeArquivoBackup(u"/b"_s, QDateTime(QDate(2026, 12, 1), QTime(3, 5)))
        << u"/b/BACKUP_JUVO3_20261201_0305_0303.FBK"_s;
    // The dated copy keeps the folder and puts yyyyMMdd between the base name and the extension.
    QTest::newRow("cópia mantida") << CopiaSeguranca::NomeCopiaMantida(u"/srv/juvo/BANCO/BDJUVO.FDB"_s,
                                                                       QDate(2026, 1, 15))
                                   << u"/srv/juvo/BANCO/BDJUVO20260115.FDB"_s;
}

void TstCopiaSeguranca::nomes()
{
    QFETCH(QString, obtido);
    QFETCH(QString, esperado);
    QCOMPARE(obtido, esperado);
}

void TstCopiaSeguranca::backupCriaAPasta()
{
    TDMJUVO &dm = *inst.dm;
    const QString anterior = dm.CaminhoBackup;
    // Points the backup at a folder that does not exist yet, so the backup must create it.
    dm.CaminhoBackup = inst.caminho(u"BACKUP/NOVA"_s);
    QVERIFY(!QFileInfo::exists(dm.CaminhoBackup));
    CopiaSeguranca c(dm);
    QStringList log;
    executaLog(c, log);
    const ResultadoCopia r = c.FazBackup();
    QVERIFY2(r.ok, qPrintable(r.erro));
    // With the fixed clock, the file name is fully predictable.
    QCOMPARE(r.arquivo, inst.caminho(u"BACKUP/NOVA/BACKUP_JUVO3_20260115_1432_0303.FBK"_s));
    QVERIFY(QFileInfo(r.arquivo).size() > 0);
    // The engine's own lines, then the closing ones.
    QVERIFY(log.size() > 20);
    QVERIFY(log.first().startsWith(u"gbak:"_s));
    // The last nine lines are compared exactly; QString(13, u'-') is a line of thirteen dashes.
    QCOMPARE(log.mid(log.size() - 9),
             (QStringList{QString(), QString(), u"*** ARQUIVO SALVO NA PASTA DE INSTALAÇÃO DO JUVO ***"_s,
                          QString(), u"LOCAL E NOME DO ARQUIVO"_s, r.arquivo, QString(), QString(13, u'-'),
                          u"FIM DO BACKUP"_s}));
    // Exactly one message is shown, with the title SUCESSO.
    QCOMPARE(inst.mensagens.textos(), QStringList{u"BACKUP CONCLUÍDO COM SUCESSO!"_s});
    QCOMPARE(inst.mensagens.mostradas[0].titulo, u"SUCESSO"_s);
    // No partial file is left beside it.
    QCOMPARE(QDir(inst.caminho(u"BACKUP/NOVA"_s)).entryList(QDir::Files),
             QStringList{QFileInfo(r.arquivo).fileName()});

    // A backup of the same minute replaces it whole.
    const ResultadoCopia outra = c.FazBackup();
    // The old path is put back before the checks run. A failing QVERIFY returns from the test at
    // once, and later tests would otherwise write their backups to BACKUP/NOVA.
    dm.CaminhoBackup = anterior;
    QVERIFY(outra.ok);
    QCOMPARE(outra.arquivo, r.arquivo);
}

void TstCopiaSeguranca::idaEVoltaLocal()
{
    TDMJUVO &dm = *inst.dm;
    // Starts from a known set of attendances, because the database is shared with the earlier
    // tests.
    executa(dm.BDJUVO, u"DELETE FROM TB_ATENDIMENTO"_s);
    insere(dm.BDJUVO, 1, u"ANTES UM"_s);
    insere(dm.BDJUVO, 2, u"ANTES DOIS"_s);
    CopiaSeguranca c(dm);
    const ResultadoCopia b = c.FazBackup();
    QVERIFY2(b.ok, qPrintable(b.erro));

    // Work after the backup, lost by the restore but kept in the old file.
    executa(dm.BDJUVO, u"DELETE FROM TB_ATENDIMENTO WHERE SQ_ATENDIMENTO = 1"_s);
    insere(dm.BDJUVO, 3, u"DEPOIS"_s);
    // Confirms the state just before the restore: row 1 is gone and row 3 has been added.
    QCOMPARE(nomesGuardados(dm.BDJUVO), u"ANTES DOIS,DEPOIS"_s);

    QStringList log;
    executaLog(c, log);
    inst.mensagens.limpa();
    // The restore runs while this process still holds the database open through dm.BDJUVO.
    const ResultadoCopia r = c.Restaura(b.arquivo);
    QVERIFY2(r.ok, qPrintable(r.erro + u'\n' + log.join(u'\n')));
    // A successful restore shows no dialog; everything it reports goes through the log.
    QVERIFY(inst.mensagens.mostradas.isEmpty());
    QCOMPARE(log.mid(0, 4), (QStringList{u"RESTAURANDO ARQUIVO "_s + b.arquivo, QString(),
                                         u"AGUARDE, RESTAURANDO BASE DE DADOS..."_s, QString()}));
    QCOMPARE(log.mid(log.size() - 4),
             (QStringList{QString(), QString(18, u'-'), u"FIM DA RESTAURAÇÃO"_s, QString(18, u'-')}));
    // The engine's own closing line is passed through to the log unchanged.
    QVERIFY(log.contains(u"gbak:finishing, closing, and going home"_s));

    // The restored database is in place and this process works on it.
    QVERIFY(dm.BDJUVO.aberto());
    QCOMPARE(nomesGuardados(dm.BDJUVO), u"ANTES UM,ANTES DOIS"_s);
    // Checks the page size and the buffer count that the restored file reports.
    QCOMPARE(valor(dm.BDJUVO, u"SELECT MON$PAGE_SIZE FROM MON$DATABASE"_s), u"4096"_s);
    QCOMPARE(valor(dm.BDJUVO, u"SELECT MON$PAGE_BUFFERS FROM MON$DATABASE"_s), u"3000"_s);
    // Writing still works on the restored file through the same connection.
    insere(dm.BDJUVO, 4, u"NOVO"_s);

    // The replaced database is kept under its dated name, in use again.
    const QString mantida = inst.caminho(u"BANCO/BDJUVO20260115.FDB"_s);
    // The replaced file gets the dated name taken from the fixed clock.
    QCOMPARE(r.copiaMantida, mantida);
    Banco velho(u"VELHO"_s);
    QVERIFY(velho.abre(QString(), mantida));
    QCOMPARE(nomesGuardados(velho), u"ANTES DOIS,DEPOIS"_s);
    // The copy is closed before sobras lists the folder and before the second restore.
    velho.fecha();
    // Only the dated copy is left beside the live files; no temporary or partial file remains.
    QCOMPARE(sobras(inst.caminho(u"BANCO"_s)), QStringList{u"BDJUVO20260115.FDB"_s});

    // A second restore of the same day keeps its copy beside the first.
    const ResultadoCopia outra = c.Restaura(b.arquivo);
    QVERIFY2(outra.ok, qPrintable(outra.erro));
    // A second restore on the same day does not overwrite the first copy; it adds the suffix _2
    // instead.
    QCOMPARE(outra.copiaMantida, inst.caminho(u"BANCO/BDJUVO20260115_2.FDB"_s));
    // Both copies are removed, because the later tests expect sobras to return an empty list.
    QFile::remove(outra.copiaMantida);
    QFile::remove(mantida);
}

void TstCopiaSeguranca::restauracaoRecusada_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("cortado ao meio") << u"cortado"_s << u"INCOMPLETO OU DANIFICADO"_s;
    // An empty reason means only the failure itself is checked, not its text.
    QTest::newRow("lixo") << u"lixo"_s << QString();
    QTest::newRow("inexistente") << u"inexistente"_s << u"NÃO ENCONTRADO"_s;
    QTest::newRow("banco de referência")
        << u"referencia"_s << u"NÃO É UMA CÓPIA DO BANCO DE DADOS DE PRODUÇÃO"_s;
}

void TstCopiaSeguranca::restauracaoRecusada()
{
    QFETCH(QString, tipo);
    QFETCH(QString, motivo);
    TDMJUVO &dm = *inst.dm;
    // Every row reuses the same cached backup, so the test makes only one real backup.
    const QString valido = backupValido();
    QVERIFY(!valido.isEmpty());
    QString arquivo = inst.caminho(u"ruim_"_s + tipo + u".fbk"_s);
    if (tipo == u"cortado"_s) {
        QFile f(valido);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QFile g(arquivo);
        QVERIFY(g.open(QIODevice::WriteOnly));
        // Writes the first half of a valid backup, giving a file that is cut off partway through.
        g.write(f.readAll().left(f.size() / 2));
    } else if (tipo == u"lixo"_s) {
        QFile g(arquivo);
        QVERIFY(g.open(QIODevice::WriteOnly));
        // Writes 5000 'x' bytes, with no backup structure at all.
        g.write(QByteArray(5000, 'x'));
    } else if (tipo == u"referencia"_s) {
        // A whole backup, but of the reference database.
        QFile::remove(arquivo);
        // Builds a services request: the backup action byte, then the database name and backup
        // file entries. The service is started on an empty host name and the code waits for it to
        // finish. The result is a complete backup, but of BDJUVOTAB.
        QByteArray pedido;
        pedido += char(isc_action_svc_backup);
        ServicoFirebird::texto(pedido, isc_spb_dbname, dm.BDJUVOTAB.arquivo());
        ServicoFirebird::texto(pedido, isc_spb_bkp_file, arquivo);
        ServicoFirebird servico{QString()};
        servico.inicia(pedido);
        servico.aguardaFim();
        QVERIFY(QFileInfo(arquivo).size() > 0);
    }
    // Puts one known row, VIVO, in place, so the test can show the live database was left
    // untouched.
    executa(dm.BDJUVO, u"DELETE FROM TB_ATENDIMENTO"_s);
    insere(dm.BDJUVO, 7, u"VIVO"_s);
    inst.mensagens.limpa();

    CopiaSeguranca c(dm);
    QStringList log;
    executaLog(c, log);
    const ResultadoCopia r = c.Restaura(arquivo);
    QVERIFY(!r.ok);
    if (!motivo.isEmpty())
        QVERIFY2(r.erro.contains(motivo), qPrintable(r.erro));
    QVERIFY(log.contains(u"ATENÇÃO: NÃO FOI POSSÍVEL RESTAURAR O SISTEMA"_s));
    QVERIFY(log.contains(u"1. VERIFIQUE SE O SISTEMA ESTÁ ABERTO EM OUTRO MÓDULO!"_s));
    QVERIFY(log.contains(r.erro));
    QVERIFY(inst.mensagens.mostradas.isEmpty());
    // The live database is where it was, whole and working; nothing is left
    // beside it.
    QVERIFY(dm.BDJUVO.aberto());
    QCOMPARE(nomesGuardados(dm.BDJUVO), u"VIVO"_s);
    insere(dm.BDJUVO, 8, u"DEPOIS"_s);
    QCOMPARE(nomesGuardados(dm.BDJUVO), u"VIVO,DEPOIS"_s);
    // A refused restore leaves nothing behind, not even a dated copy.
    QCOMPARE(sobras(inst.caminho(u"BANCO"_s)), QStringList{});
    Banco outra(u"OUTRA"_s);
    // A new connection can still open the live file, so the refused restore does not leave it
    // closed to others.
    QVERIFY(outra.abre(QString(), dm.BDJUVO.arquivo()));
}

void TstCopiaSeguranca::bancoAbertoEmOutraConexao()
{
    TDMJUVO &dm = *inst.dm;
    const QString valido = backupValido();
    executa(dm.BDJUVO, u"DELETE FROM TB_ATENDIMENTO"_s);
    insere(dm.BDJUVO, 9, u"EM USO"_s);
    // Another program on the same database.
    Banco outro(u"OUTRO_PROGRAMA"_s);
    // A second connection holds the same file, and the restore must refuse while it is open.
    QVERIFY(outro.abre(QString(), dm.BDJUVO.arquivo()));
    CopiaSeguranca c(dm);
    QStringList log;
    executaLog(c, log);
    const ResultadoCopia r = c.Restaura(valido);
    QVERIFY(!r.ok);
    QVERIFY2(r.erro.contains(u"ABERTO EM OUTRO PROGRAMA"_s), qPrintable(r.erro));
    QVERIFY(log.contains(u"ATENÇÃO: NÃO FOI POSSÍVEL RESTAURAR O SISTEMA"_s));
    // Both go on with the database that was there, which opens to anyone.
    QVERIFY(dm.BDJUVO.aberto());
    QCOMPARE(nomesGuardados(dm.BDJUVO), u"EM USO"_s);
    QCOMPARE(nomesGuardados(outro), u"EM USO"_s);
    // A third connection opens the file after the refusal.
    Banco terceiro(u"TERCEIRO"_s);
    QVERIFY(terceiro.abre(QString(), dm.BDJUVO.arquivo()));
    QCOMPARE(sobras(inst.caminho(u"BANCO"_s)), QStringList{});
}

void TstCopiaSeguranca::idaEVoltaEmRede()
{
    // Runs only when a Firebird server is named in JUVO_SERVIDOR_TESTE.
    const QString servidor = qEnvironmentVariable("JUVO_SERVIDOR_TESTE");
    if (servidor.isEmpty())
        QSKIP("JUVO_SERVIDOR_TESTE não definido: sem servidor Firebird para o teste de rede");
    InstalacaoTeste rede;
    // On failure, the message is the last connection error, when the installation got far enough
    // to create dm.
    QVERIFY2(rede.iniciaEmRede(servidor), qPrintable(rede.dm ? rede.dm->UltimoErroConexao : QString()));
    TDMJUVO &dm = *rede.dm;
    QCOMPARE(dm.BDJUVO.servidor(), servidor);
    // The server writes the backup and the restored file under its own account.
    QDir().mkpath(dm.CaminhoBackup);
    for (const QString &p : {dm.CaminhoBackup, rede.caminho(u"BANCO"_s)})
        QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                     QFileDevice::ReadOther | QFileDevice::WriteOther |
                                     QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                     QFileDevice::WriteGroup | QFileDevice::ExeGroup);
    insere(dm.BDJUVO, 1, u"NA REDE"_s);
    CopiaSeguranca c(dm);
    const ResultadoCopia b = c.FazBackup();
    QVERIFY2(b.ok, qPrintable(b.erro));
    QVERIFY(QFileInfo(b.arquivo).size() > 0);
    // PERDIDO is written after the backup, so the restore must drop it.
    insere(dm.BDJUVO, 2, u"PERDIDO"_s);
    QStringList log;
    executaLog(c, log);
    const ResultadoCopia r = c.Restaura(b.arquivo);
    QVERIFY2(r.ok, qPrintable(r.erro + u'\n' + log.join(u'\n')));
    QVERIFY(dm.BDJUVO.aberto());
    QCOMPARE(dm.BDJUVO.servidor(), servidor);
    QCOMPARE(nomesGuardados(dm.BDJUVO), u"NA REDE"_s);
    QVERIFY(QFileInfo::exists(r.copiaMantida));
    // rede is destroyed when the test returns. Its database is closed and DMJUVO is pointed back
    // at the shared installation, so nothing refers to it afterwards.
    dm.BDJUVO.fecha();
    DMJUVO = inst.dm.get();
}

void TstCopiaSeguranca::linhaDeComando()
{
    TDMJUVO &dm = *inst.dm;
    executa(dm.BDJUVO, u"DELETE FROM TB_ATENDIMENTO"_s);
    insere(dm.BDJUVO, 5, u"DA LINHA DE COMANDO"_s);
    // Runs JUVO_CLI on this installation's folder with the given arguments and waits up to 120 s.
    // On a timeout it returns -1 and leaves saida and erro unchanged; otherwise it returns the
    // exit code and fills both with the process output.
    auto roda = [&](const QStringList &args, QString *saida, QString *erro) {
        QProcess cli;
        cli.start(QStringLiteral(JUVO_CLI), QStringList{u"--pasta"_s, inst.pasta.path()} + args);
        if (!cli.waitForFinished(120000))
            return -1;
        *saida = QString::fromUtf8(cli.readAllStandardOutput());
        *erro = QString::fromUtf8(cli.readAllStandardError());
        return cli.exitCode();
    };
    QString saida, erro;
    QCOMPARE(roda({u"backup"_s}, &saida, &erro), 0);
    // Takes the text after "BACKUP: " up to the end of that line, which is the path of the new
    // backup file.
    const QString linha = saida.section(u"BACKUP: "_s, 1).section(u'\n', 0, 0);
    QVERIFY2(QFileInfo(linha).isFile(), qPrintable(saida + erro));
    QVERIFY(linha.startsWith(inst.caminho(u"BACKUP/BACKUP_JUVO3_"_s)));
    insere(dm.BDJUVO, 6, u"DEPOIS DO BACKUP"_s);

    // This process still has the database open: refused, with the log.
    QCOMPARE(roda({u"restaurar"_s, linha}, &saida, &erro), 1);
    QVERIFY2(erro.contains(u"ABERTO EM OUTRO PROGRAMA"_s), qPrintable(erro));
    QVERIFY(erro.contains(u"ATENÇÃO: NÃO FOI POSSÍVEL RESTAURAR O SISTEMA"_s));
    QCOMPARE(nomesGuardados(dm.BDJUVO), u"DA LINHA DE COMANDO,DEPOIS DO BACKUP"_s);

    // Closes this process's connection so the command-line restore is allowed to replace the file.
    dm.BDJUVO.fecha();
    QCOMPARE(roda({u"restaurar"_s, linha}, &saida, &erro), 0);
    QVERIFY2(saida.contains(u"BANCO ANTERIOR GUARDADO EM: "_s + inst.caminho(u"BANCO/BDJUVO20"_s)),
             qPrintable(saida));
    // Reopens the restored file: the row written after the backup is gone.
    QVERIFY(dm.BDJUVO.abre(QString(), inst.caminho(u"BANCO/BDJUVO.FDB"_s)));
    QCOMPARE(nomesGuardados(dm.BDJUVO), u"DA LINHA DE COMANDO"_s);

    dm.BDJUVO.fecha();
    QCOMPARE(roda({u"restaurar"_s, inst.caminho(u"nao-existe.fbk"_s)}, &saida, &erro), 1);
    QVERIFY(erro.contains(u"ARQUIVO DE BACKUP NÃO ENCONTRADO"_s));
    // Removes the dated copies made by the command-line restore, so the BANCO folder holds only
    // the two live files.
    for (const QString &f : sobras(inst.caminho(u"BANCO"_s)))
        QFile::remove(inst.caminho(u"BANCO/"_s + f));
}

QTEST_GUILESS_MAIN(TstCopiaSeguranca)
#include "tst_copia_seguranca.moc"
