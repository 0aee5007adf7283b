// The installation under what a workstation really goes through: a process
// killed between the two phases of a commit, a full disk, a configured
// database out of reach, two processes on one installation, signals.
#include "comum/Instalacao.h"
#include "data/ServicosFirebird.h"
#include "reference/KitTeste.h"
#include "reference/UDMKITQEP.h"
#include "util/UFuncoes.h"
#include "util/ArquivoIni.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

const QString kCli = QStringLiteral(JUVO_CLI);
const QString kAuxiliar = QStringLiteral(JUVO_AUXILIAR);
const QString kPrograma = QStringLiteral(JUVO_PROGRAMA);

struct Saida {
    int status = -1;
    bool normal = false;
    QString saida, erro;
};

Saida roda(const QString &programa, const QStringList &args, const QString &pasta = QString())
{
    QProcess p;
    if (!pasta.isEmpty())
        p.setWorkingDirectory(pasta);
    p.start(programa, args);
    p.waitForFinished(120000);
    return {p.exitCode(), p.exitStatus() == QProcess::NormalExit, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The same, with the files it may write limited to kb kilobytes: a full disk
// as the process sees it.
Saida rodaComDiscoCheio(int kb, const QStringList &args)
{
    return roda(u"/bin/bash"_s, QStringList{u"-c"_s, u"ulimit -f %1; trap '' XFSZ; exec \"$0\" \"$@\""_s.arg(kb), kCli} + args);
}

qint64 conta(Banco &b, const QString &sql)
{
    Consulta c(b, sql);
    c.executa();
    return c.temLinha() ? c.valor(0).toLongLong() : -1;
}

qint64 emLimbo(Banco &b)
{
    return conta(b, u"SELECT COUNT(*) FROM RDB$TRANSACTIONS WHERE RDB$TRANSACTION_STATE = 1"_s);
}

quint64 idEmLimbo(const QString &arquivo)
{
    Banco b(u"LIMBO_TESTE"_s);
    if (!b.abre(QString(), arquivo))
        return 0;
    Consulta c(b, u"SELECT RDB$TRANSACTION_ID FROM RDB$TRANSACTIONS WHERE RDB$TRANSACTION_STATE = 1"_s);
    c.executa();
    return c.temLinha() ? c.valor(0).toULongLong() : 0;
}

QStringList arquivosDe(const QString &pasta)
{
    QStringList nomes;
    QDirIterator it(pasta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        nomes << QDir(pasta).relativeFilePath(it.next());
    nomes.sort();
    return nomes;
}

QByteArray conteudo(const QString &arquivo)
{
    QFile f(arquivo);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Whether the process holds the file open: the program has reached its
// databases.
bool temAberto(qint64 pid, const QString &arquivo)
{
    QDirIterator it(u"/proc/%1/fd"_s.arg(pid), QDir::System | QDir::Files);
    while (it.hasNext())
        if (QFileInfo(it.next()).symLinkTarget() == arquivo)
            return true;
    return false;
}

} // namespace

class TstRobustez : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void limboDesfeitoNoInicio();
    void limboConfirmadoQuandoUmaParteConfirmou();
    void limboAlheioImpedeLeituraSemInserirLinha();
    void controleDeLinhaUnica();

    void configuracaoMantidaQuandoGravacaoFalha();
    void criacaoSemEspacoNaoDeixaArquivo();
    void bancoConfiguradoAusente_data();
    void bancoConfiguradoAusente();

    void doisProcessosNaMesmaInstalacao();
    void sinalEncerraComTrabalhoDesfeito_data();
    void sinalEncerraComTrabalhoDesfeito();
    void sinalEncerraPrograma();

private:
    QTemporaryDir kit;
};

void TstRobustez::initTestCase()
{
    KitFixture::KitTeste::padrao().grava(kit.path());
}

void TstRobustez::limboDesfeitoNoInicio()
{
    InstalacaoTeste inst;
    QVERIFY(inst.inicia());
    inst.dm.reset();
    const Saida s = roda(kAuxiliar, {u"limbo"_s, inst.pasta.path(), kit.path()});
    QVERIFY2(!s.normal, qPrintable(s.erro)); // killed between prepare and commit
    QVERIFY(idEmLimbo(inst.caminho(u"BANCO/BDJUVO.FDB"_s)) != 0);
    QVERIFY(idEmLimbo(inst.caminho(u"BANCO/BDJUVOTAB.FDB"_s)) != 0);

    // Twice: the second start finds nothing left to settle.
    for (int vez = 0; vez < 2; ++vez) {
        QVERIFY(inst.inicia());
        TDMJUVO &dm = *inst.dm;
        QCOMPARE(dm.VersaoKit, u"XXXXXXX"_s);
        QCOMPARE(dm.VersaoKitTabelas, u"XXXXXXX"_s);
        QCOMPARE(dm.CompetenciaAtual, u"000000"_s);
        QCOMPARE(emLimbo(dm.BDJUVO), 0);
        QCOMPARE(emLimbo(dm.BDJUVOTAB), 0);
        QCOMPARE(conta(dm.BDJUVO, u"SELECT COUNT(*) FROM TB_CONTROLE"_s), 1);
        QCOMPARE(conta(dm.BDJUVOTAB, u"SELECT COUNT(*) FROM TB_CONTROLE"_s), 1);
        QCOMPARE(conta(dm.BDJUVOTAB, u"SELECT COUNT(*) FROM TB_MUNICIPIO"_s), 0);
        inst.dm.reset();
    }
    // And the kit imports as if nothing had happened.
    QVERIFY(inst.inicia());
    TDMKITQEP importacao(*inst.dm);
    QCOMPARE(importacao.ImportaKit(kit.path()).situacao, ResultadoKit::Concluida);
    QCOMPARE(inst.dm->VersaoKit, u"201503A"_s);
}

void TstRobustez::limboConfirmadoQuandoUmaParteConfirmou()
{
    // The process died after the production part had committed: the
    // reference part must commit too, or the two would disagree.
    InstalacaoTeste inst;
    QVERIFY(inst.inicia());
    inst.dm.reset();
    const Saida s = roda(kAuxiliar, {u"limbo"_s, inst.pasta.path(), kit.path()});
    QVERIFY(!s.normal);
    const QString producao = inst.caminho(u"BANCO/BDJUVO.FDB"_s);
    const quint64 id = idEmLimbo(producao);
    QVERIFY(id != 0);
    ResolveTransacaoEmLimbo(QString(), producao, id, true);

    QVERIFY(inst.inicia());
    TDMJUVO &dm = *inst.dm;
    QCOMPARE(dm.VersaoKit, u"201503A"_s);
    QCOMPARE(dm.VersaoKitTabelas, u"201503A"_s);
    QCOMPARE(dm.CompetenciaAtual, u"201503"_s);
    QCOMPARE(emLimbo(dm.BDJUVOTAB), 0);
    QCOMPARE(conta(dm.BDJUVOTAB, u"SELECT COUNT(*) FROM TB_MUNICIPIO"_s), 3);
}

void TstRobustez::limboAlheioImpedeLeituraSemInserirLinha()
{
    // A transaction that also spans a database not ours is not ours to
    // settle: the control row cannot be read, which is said with its cause,
    // and no second row is ever inserted in its place.
    InstalacaoTeste inst;
    QVERIFY(inst.inicia());
    inst.dm.reset();
    const QString outro = inst.caminho(u"OUTRO.FDB"_s);
    const Saida s = roda(kAuxiliar, {u"alheio"_s, inst.pasta.path(), outro});
    QVERIFY2(!s.normal, qPrintable(s.erro));

    inst.mensagens.limpa();
    QVERIFY(!inst.inicia());
    const QStringList textos = inst.mensagens.textos();
    QCOMPARE(textos.size(), 1);
    QVERIFY2(textos[0].startsWith(u"NÃO FOI POSSÍVEL LER O CONTROLE DO BANCO DE DADOS!\n"_s), qPrintable(textos[0]));
    QVERIFY2(textos[0].contains(u"limbo"_s), qPrintable(textos[0]));
    QCOMPARE(inst.mensagens.mostradas[0].titulo, u"ERRO"_s);
    QVERIFY(inst.dm->UltimoErroConexao.contains(u"limbo"_s));
    inst.dm.reset();

    // Settled by hand (as an administrator would), the one row is there.
    const QString producao = inst.caminho(u"BANCO/BDJUVO.FDB"_s);
    ResolveTransacaoEmLimbo(QString(), producao, idEmLimbo(producao), false);
    ResolveTransacaoEmLimbo(QString(), outro, idEmLimbo(outro), false);
    QVERIFY(inst.inicia());
    QCOMPARE(conta(inst.dm->BDJUVO, u"SELECT COUNT(*) FROM TB_CONTROLE"_s), 1);
}

void TstRobustez::controleDeLinhaUnica()
{
    InstalacaoTeste inst;
    QVERIFY(inst.inicia());
    for (Banco *b : {&inst.dm->BDJUVO, &inst.dm->BDJUVOTAB}) {
        const QString insere = b == &inst.dm->BDJUVO ? u"INSERT INTO TB_CONTROLE VALUES ('A','B','C','D')"_s
                                                     : u"INSERT INTO TB_CONTROLE VALUES ('A')"_s;
        b->iniciaTransacao();
        QVERIFY_THROWS_EXCEPTION(ErroBanco, b->executa(insere));
        b->desfaz();

        // A database made before the rule, with copies left by earlier
        // starts: the oldest row stays, the index is made.
        b->iniciaTransacao();
        b->executa(u"DROP INDEX UQ_TB_CONTROLE"_s);
        b->confirma();
        b->iniciaTransacao();
        b->executa(insere);
        b->executa(insere);
        b->confirma();
    }
    const QString kitAntes = inst.dm->VersaoKit;
    QVERIFY(inst.reinicia());
    QCOMPARE(conta(inst.dm->BDJUVO, u"SELECT COUNT(*) FROM TB_CONTROLE"_s), 1);
    QCOMPARE(conta(inst.dm->BDJUVOTAB, u"SELECT COUNT(*) FROM TB_CONTROLE"_s), 1);
    QCOMPARE(inst.dm->VersaoKit, kitAntes);
    QCOMPARE(inst.dm->VersaoBanco, u"0303"_s);
    QCOMPARE(conta(inst.dm->BDJUVO, u"SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'UQ_TB_CONTROLE'"_s),
             1);
}

void TstRobustez::configuracaoMantidaQuandoGravacaoFalha()
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"JUVO3.ibb"_s);
    ArquivoIni ini(arquivo);
    ini.escreve(u"DB"_s, u"IP"_s, u"servidor01"_s);
    ini.escreve(u"CONFIGURACAO"_s, u"SISTEMALOCAL"_s, u"1"_s);
    QVERIFY(ini.grava());
    const QByteArray antes = conteudo(arquivo);

    // No byte may reach the disk: as on a full disk, the write fails at the
    // flush of the buffered text.
    ini.escreve(u"DB"_s, u"IP"_s, u"outro"_s);
    rlimit anterior{};
    getrlimit(RLIMIT_FSIZE, &anterior);
    const rlimit cheio{0, anterior.rlim_max};
    const auto sinal = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &cheio);
    const bool gravou = ini.grava();
    setrlimit(RLIMIT_FSIZE, &anterior);
    std::signal(SIGXFSZ, sinal);

    QVERIFY(!gravou);
    QVERIFY(!ini.erro().isEmpty());
    QCOMPARE(conteudo(arquivo), antes);
    QCOMPARE(arquivosDe(pasta.path()), QStringList{u"JUVO3.ibb"_s});
}

void TstRobustez::criacaoSemEspacoNaoDeixaArquivo()
{
    QTemporaryDir pasta;
    // Room for the engine's lock files, not for the two databases.
    Saida s = rodaComDiscoCheio(1500, {u"--pasta"_s, pasta.path(), u"situacao"_s});
    QCOMPARE(s.status, 1);
    QVERIFY2(s.erro.contains(u"NÃO FOI POSSÍVEL CRIAR O BANCO DE DADOS!"_s), qPrintable(s.erro));
    QVERIFY2(s.erro.contains(u"File too large"_s), qPrintable(s.erro));
    // Nothing a later start could take for a database or a configuration.
    QCOMPARE(arquivosDe(pasta.path()), QStringList());

    s = roda(kCli, {u"--pasta"_s, pasta.path(), u"situacao"_s});
    QCOMPARE(s.status, 0);
    QCOMPARE(arquivosDe(pasta.path()),
             (QStringList{u"BANCO/BDJUVO.FDB"_s, u"BANCO/BDJUVOTAB.FDB"_s, u"JUVO3.ibb"_s}));
}

void TstRobustez::bancoConfiguradoAusente_data()
{
    QTest::addColumn<QString>("banco");
    QTest::newRow("pasta que não existe (um disco não montado)") << u"/mnt/juvo-nao-montado/BANCO/BDJUVO.FDB"_s;
    QTest::newRow("caminho relativo") << u"BANCO/BDJUVO.FDB"_s;
    QTest::newRow("pasta vazia") << u"@/VAZIA/BDJUVO.FDB"_s;
    QTest::newRow("arquivo de outro nome em pasta vazia") << u"@/VAZIA/OUTRO.FDB"_s;
}

void TstRobustez::bancoConfiguradoAusente()
{
    QFETCH(QString, banco);
    QTemporaryDir pasta, trabalho;
    QDir().mkpath(pasta.filePath(u"VAZIA"_s));
    banco.replace(u'@', pasta.path());
    ArquivoIni ini(pasta.filePath(u"JUVO3.ibb"_s));
    ini.escreve(u"DB"_s, u"BANCO"_s, banco);
    ini.escreve(u"CONFIGURACAO"_s, u"SISTEMALOCAL"_s, u"0"_s);
    QVERIFY(ini.grava());

    const Saida s = roda(kCli, {u"--pasta"_s, pasta.path(), u"situacao"_s}, trabalho.path());
    QCOMPARE(s.status, 1);
    QVERIFY2(s.erro.contains(u"NÃO FOI POSSÍVEL A CONEXÃO COM O BANCO DE DADOS."_s), qPrintable(s.erro));
    QVERIFY2(s.erro.contains(u"BANCO DE DADOS NÃO ENCONTRADO"_s), qPrintable(s.erro));
    // Nothing was made in its place, here or where the tool was started.
    QCOMPARE(arquivosDe(pasta.path()), QStringList{u"JUVO3.ibb"_s});
    QCOMPARE(arquivosDe(trabalho.path()), QStringList());
    QVERIFY(!QFileInfo::exists(u"/mnt/juvo-nao-montado"_s));
}

void TstRobustez::doisProcessosNaMesmaInstalacao()
{
    // The program stays open while juvo-cli works on the same databases.
    InstalacaoTeste inst;
    QVERIFY(inst.inicia());
    Saida s = roda(kCli, {u"--pasta"_s, inst.pasta.path(), u"situacao"_s});
    QVERIFY2(s.status == 0, qPrintable(s.erro));
    s = roda(kCli, {u"--pasta"_s, inst.pasta.path(), u"importar-kit"_s, kit.path()});
    QVERIFY2(s.status == 0, qPrintable(s.erro));

    inst.dm->BDJUVO.confirmaRetendo(); // a fresh look at what was committed
    Consulta c(inst.dm->BDJUVO, u"SELECT CTR_IND_3 FROM TB_CONTROLE"_s);
    c.executa();
    QVERIFY(c.temLinha());
    QCOMPARE(Desembaralha(c.texto(u"CTR_IND_3"_s)), u"201503A"_s);
}

void TstRobustez::sinalEncerraComTrabalhoDesfeito_data()
{
    QTest::addColumn<int>("sinal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TstRobustez::sinalEncerraComTrabalhoDesfeito()
{
    QFETCH(int, sinal);
    InstalacaoTeste inst;
    QVERIFY(inst.inicia());
    inst.dm.reset();

    QProcess p;
    p.start(kAuxiliar, {u"espera"_s, inst.pasta.path()});
    QVERIFY(p.waitForReadyRead(30000));
    QCOMPARE(p.readAllStandardOutput(), QByteArray("PRONTO\n"));
    ::kill(pid_t(p.processId()), sinal);
    QVERIFY(p.waitForFinished(15000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 128 + sinal);

    QVERIFY(inst.inicia());
    QCOMPARE(conta(inst.dm->BDJUVO, u"SELECT COUNT(*) FROM TB_USUARIO WHERE NO_LOGIN = 'PENDENTE'"_s), 0);
}

void TstRobustez::sinalEncerraPrograma()
{
    // The program itself, waiting at its login window.
    InstalacaoTeste inst;
    QVERIFY(inst.inicia());
    inst.dm.reset();
    QProcess p;
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    p.setProcessEnvironment(amb);
    p.start(kPrograma, {u"--pasta"_s, inst.pasta.path()});
    QVERIFY(p.waitForStarted());
    const QString producao = QFileInfo(inst.caminho(u"BANCO/BDJUVO.FDB"_s)).canonicalFilePath();
    QTRY_VERIFY_WITH_TIMEOUT(temAberto(p.processId(), producao), 30000);
    ::kill(pid_t(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(15000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 128 + SIGTERM);
}

QTEST_GUILESS_MAIN(TstRobustez)
#include "tst_robustez.moc"
