// The production import on real installations: files written with the
// export's writer and damaged ones, the patients matched, duplicates and
// refused actions in the error file, nothing kept when a line cannot be
// read, a month exported by one installation and imported into another,
// juvo-cli importar-producao and a network installation.

#include "ArquivosImportacao.h"
#include "exchange/LeituraProducao.h"
#include "exchange/UDMExportacao.h"
#include "exchange/UDMImportacao.h"
#include "util/ArquivoIni.h"
#include "util/Relogio.h"
#include "util/Win1252.h"

#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QSqlField>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace producao;
using namespace importacao;

using Situacao = ResultadoImportacaoProducao::Situacao;

namespace
{

// Exercises the production import end to end on test installations. Small helpers damage single
// bytes of a line, read back the error list and turn query rows into comparable text. The
// TstImportacao slots drive TDMImportacao (LeArquivo for the first reading, ImportaArquivoProducao
// for the import), TDMExportacao and the command-line tool, then compare results, shown messages,
// stored rows and the error list. Before each test, init empties attendances and patients, clears
// recorded messages, points the global DMJUVO back at the shared installation and gives a fresh
// temporary folder for the files. The clock is fixed once in initTestCase, so stamped dates are
// predictable.
const QStringList kCabecalhoErros = {u"LISTAGEM DOS ATENDIMENTOS QUE NÃO FORAM IMPORTADOS"_s, QString(),
                                     u"COMPETENCIA CNES    CNS PACIENTE      CPF PACIENTE  DT.INICIO"_s,
                                     QString()};

// The same patient as the default, another day.
QMap<QString, QString> ana()
{
    // Overrides name, CNS, CPF, start date and sex of the default attendance, so importing it
    // beside the default gives a second patient, and its error entries read 10/12/2015
    // (mesmoArquivoDuasVezes).
    return atendimento({{u"NO_PACIENTE"_s, u"ANA SOUZA"_s},
                        {u"NU_PACIENTE_CNS"_s, u"700000000000005"_s},
                        {u"NU_PACIENTE_CPF"_s, u"98765432100"_s},
                        {u"DT_INICIAL"_s, u"20151210"_s},
                        {u"TP_SEXO"_s, u"F"_s}});
}

QMap<QString, QString> semIdentificacao(const QString &nome)
{
    // Blanks both CNS and CPF. The import stores them as fifteen and eleven zeros, and pacientes
    // shows such a line is never matched to an existing registry row, even one with the same name
    // and zero identifiers.
    return atendimento(
        {{u"NO_PACIENTE"_s, nome}, {u"NU_PACIENTE_CNS"_s, QString()}, {u"NU_PACIENTE_CPF"_s, QString()}});
}

QByteArray troca(QByteArray linha, int posicao, char byte)
{
    // Positions are 1-based like the layout's columns: troca(h, 4, 'X') overwrites h[3]. posicao
    // must lie in 1..size(). The line is taken by value, so the caller's bytes stay intact.
    linha[posicao - 1] = byte;
    return linha;
}

// Reads a written error list back as text lines. The file must end in CR LF, its bytes are decoded
// as Windows-1252 and split on CR LF, and blank lines inside stay as empty strings, which
// kCabecalhoErros relies on.
QStringList linhasDoArquivo(const QString &caminho)
{
    QFile f(caminho);
    // Returns a marker string instead of an empty list, so the QCOMPARE against the expected lines
    // prints what went wrong.
    if (!f.open(QIODevice::ReadOnly))
        return {u"<sem arquivo>"_s};
    const QByteArray b = f.readAll();
    // The list must close its last entry with CR LF. A file cut before that compares unequal
    // through this marker.
    if (!b.endsWith("\r\n"))
        return {u"<sem CR LF no fim>"_s};
    // chopped(2) drops the final CR LF before splitting, otherwise split would add a trailing
    // empty string. For example, A CR LF CR LF B CR LF gives A, an empty string and B.
    QStringList l = Win1252::decodifica(b.chopped(2)).split(u"\r\n"_s);
    return l;
}

// The rows of a statement as texts: no value is NULL, dates are ISO,
// blanks around values removed.
QList<QStringList> linhas(Banco &b, const QString &sql)
{
    if (b.transacaoAtiva())
        b.confirmaRetendo();
    Consulta c(b);
    c.executa(sql, {});
    QList<QStringList> r;
    // Every row becomes one QStringList with one entry per column, in SELECT order, so two whole
    // result sets compare with a single QCOMPARE, as idaEVolta does for the actions.
    while (c.proximo()) {
        QStringList l;
        for (int i = 0; i < c.registro().count(); ++i) {
            const QVariant v = c.valor(i);
            // NULL becomes an empty string, unlike primeiraLinha's <NULL> marker, so here a NULL
            // and an empty column look the same. A QDate becomes yyyy-MM-dd and any other value
            // its trimmed text, so a blank-padded fixed-width column equals the unpadded
            // expectation.
            l << (v.isNull()                              ? QString()
                  : v.metaType().id() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                          : v.toString().trimmed());
        }
        r << l;
    }
    return r;
}

// Maps column name to text for the first row only. A NULL shows as <NULL>, so expectations such as
// DT_ENCERRAMENTO=<NULL> tell it from an empty value. Dates are ISO and other values are trimmed.
QMap<QString, QString> primeiraLinha(Banco &b, const QString &sql)
{
    if (b.transacaoAtiva())
        b.confirmaRetendo();
    Consulta c(b);
    c.executa(sql, {});
    QMap<QString, QString> m;
    // No row gives an empty map. importacao then reports every expected column as <ausente>, and
    // pacientes skips its registry checks.
    if (!c.temLinha())
        return m;
    for (int i = 0; i < c.registro().count(); ++i) {
        const QVariant v = c.valor(i);
        // Keys are the field names the driver reports, so the expected COLUMN=value strings must
        // use the same spelling.
        m.insert(c.registro().fieldName(i), v.isNull() ? u"<NULL>"_s
                                            : v.metaType().id() == QMetaType::QDate
                                                ? v.toDate().toString(Qt::ISODate)
                                                : v.toString().trimmed());
    }
    return m;
}

} // namespace

// Qt Test object. QtTest calls initTestCase once before the slots, init before each one and
// cleanupTestCase at the end. It runs each test slot once per row its _data slot adds, with QFETCH
// reading that row's columns. The fields hold the shared test installation, whose message recorder
// captures what the import would show, and the temporary folder for the current test's files.
class TstImportacao : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void datas_data();
    void datas();
    void leitorDeLinhas();

    void primeiroPasso_data();
    void primeiroPasso();
    void pastaLembrada();

    void importacao_data();
    void importacao();
    void pacientes_data();
    void pacientes();
    void mesmoArquivoDuasVezes();
    void competenciaDoCabecalhoDiferente();
    void arquivoDeErrosAntigoApagado();
    void conflitoComOutraEstacaoDesfazTudo();
    void idaEVolta();
    void linhaDeComando_data();
    void linhaDeComando();
    void instalacaoEmRede();

private:
    // Writes the bytes under the given name in the current temporary folder. On a write failure it
    // returns an empty path instead of failing the test.
    QString grava(const QByteArray &bytes, const QString &nome = u"AATESTE.DEZ"_s);
    // Uses a fresh TDMImportacao per call, so nothing but the database and the folder's files
    // carries from one import to the next.
    ResultadoImportacaoProducao importa(const QByteArray &bytes, const QString &nome = u"AATESTE.DEZ"_s);
    // Returns one name/line/procedure string per stored action, the format that importacao_data's
    // acao lambda builds.
    QStringList acoes(TDMJUVO &dm);
    // The installation shared by most tests. init empties its attendances, patients and recorded
    // messages, while the competence, secretariat and procedures from initTestCase stay.
    InstalacaoTeste inst;
    // Replaced in init, which destroys the previous QTemporaryDir and with it every file and error
    // list an earlier test left.
    std::unique_ptr<QTemporaryDir> pasta;
};

void TstImportacao::initTestCase()
{
    // inicia must succeed before anything else, since every later step uses inst.dm.
    QVERIFY(inst.inicia());
    // December 2015 becomes the installation's current competence. competenciaDoCabecalhoDiferente
    // checks that importing a January 2016 file does not move it.
    preparaInstalacao(*inst.dm, u"201512"_s, u"SECRETARIA DE DESTINO"_s);
    procedimentos(*inst.dm);
    // Fixes the clock at 5 January 2016, 09:03:07, matching the DT_REGISTRO=2016-01-05 that
    // importacao_data expects on stored attendances.
    DefineRelogio([] { return QDateTime(QDate(2016, 1, 5), QTime(9, 3, 7)); });
}

void TstImportacao::cleanupTestCase()
{
    // An empty function replaces the fixed clock set in initTestCase.
    DefineRelogio({});
}

void TstImportacao::init()
{
    // Reset before every test. idaEVolta, pastaLembrada and instalacaoEmRede point the global at
    // other data modules, and a test that stops at a failed check may leave it pointing at one
    // already destroyed.
    DMJUVO = inst.dm.get();
    // Shown messages and queued answers are both cleared, so importacao can demand exactly one
    // message from its own run.
    inst.mensagens.limpa();
    inst.mensagens.respostas.clear();
    // Attendances are emptied before patients, since each attendance refers to a patient by
    // SQ_PACIENTE.
    limpaAtendimentos(*inst.dm);
    limpaPacientes(*inst.dm);
    // Each test starts with an empty folder, so any error list found there was written by that
    // test.
    pasta = std::make_unique<QTemporaryDir>();
}

QString TstImportacao::grava(const QByteArray &bytes, const QString &nome)
{
    // With the default name AATESTE.DEZ, the error list is AATESTE_ERRO.DEZ beside it, the path
    // importacao checks.
    const QString caminho = pasta->filePath(nome);
    if (!importacao::grava(caminho, bytes))
        return QString();
    return caminho;
}

ResultadoImportacaoProducao TstImportacao::importa(const QByteArray &bytes, const QString &nome)
{
    // The import works on the shared data module, and its messages land in inst.mensagens, which
    // the callers inspect afterwards.
    TDMImportacao i(*inst.dm);
    return i.ImportaArquivoProducao(grava(bytes, nome));
}

QStringList TstImportacao::acoes(TDMJUVO &dm)
{
    QStringList r;
    // The join pairs each action with its attendance by key and movement competence. Ordering by
    // attendance key, then line number, gives the order in which the file listed them.
    for (const QStringList &l :
         linhas(dm.BDJUVO,
                u"SELECT A.NO_PACIENTE, C.NU_LINHA, C.CO_PROCEDIMENTO FROM TB_ATENDIMENTO A "
                u"JOIN TB_ATENDIMENTO_ACOES C ON C.SQ_ATENDIMENTO_ACOES = A.SQ_ATENDIMENTO AND "
                u"C.NU_CMPT_MOVIMENTO_ACOES = A.NU_CMPT_MOVIMENTO ORDER BY A.SQ_ATENDIMENTO, C.NU_LINHA"_s))
        r << l.join(u'/');
    return r;
}

// ---------------------------------------------------------------------------

void TstImportacao::datas_data()
{
    // DataProducao reads the text as year, month and day and gives a null QDate whenever that is
    // not a real date in the accepted form.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QDate>("data");
    QTest::newRow("comum") << u"20151203"_s << QDate(2015, 12, 3);
    // 2000 is a leap year (divisible by 400) while 1900 is not (divisible by 100 only), so only
    // the first 29 February is accepted.
    QTest::newRow("29 de fevereiro bissexto") << u"20000229"_s << QDate(2000, 2, 29);
    QTest::newRow("29 de fevereiro de 1900") << u"19000229"_s << QDate();
    QTest::newRow("31 de abril") << u"20150431"_s << QDate();
    QTest::newRow("mês 13") << u"20151301"_s << QDate();
    // A year of 1799 is refused even though the date exists, so the reader keeps a lower bound on
    // the year.
    QTest::newRow("ano 1799") << u"17991231"_s << QDate();
    // Eight blanks, slashes and seven digits are all refused: blanks, separators and a missing
    // digit do not parse.
    QTest::newRow("oito brancos") << u"        "_s << QDate();
    QTest::newRow("com barras") << u"2015/12/"_s << QDate();
    QTest::newRow("sete dígitos") << u"2015120"_s << QDate();
}

void TstImportacao::datas()
{
    QFETCH(QString, texto);
    QFETCH(QDate, data);
    // An invalid text must give the null QDate itself, compared with QDate().
    QCOMPARE(DataProducao(texto), data);
}

// LeitorLinhasProducao reads a device line by line. proxima() advances and returns false at the
// end, linha() holds the current line without its break, comprimento() gives its full length,
// numero() its 1-based count, and terminada() tells whether a line break closed it.
void TstImportacao::leitorDeLinhas()
{
    // CR LF, a bare LF, a line longer than any of the layout, and a last
    // line cut between its CR and LF.
    const QByteArray longa(3000, 'x');
    // Four lines: 01AB with CR LF, 15CD with a bare LF, 3000 x's with CR LF, and 16EF ending in a
    // CR whose LF never comes.
    QByteArray bytes = "01AB\r\n15CD\n" + longa + "\r\n16EF\r";
    QBuffer b(&bytes);
    QVERIFY(b.open(QIODevice::ReadOnly));
    LeitorLinhasProducao l(b);
    QVERIFY(l.proxima());
    QCOMPARE(l.linha(), QByteArray("01AB"));
    QVERIFY(l.terminada());
    QVERIFY(l.proxima());
    QCOMPARE(l.linha(), QByteArray("15CD"));
    QVERIFY(l.proxima());
    // The long line is kept only up to MaximoGuardado bytes while comprimento() still reports all
    // 3000, so an overlong line can be recognised without being stored whole.
    QCOMPARE(l.linha().size(), LeitorLinhasProducao::MaximoGuardado);
    QCOMPARE(l.comprimento(), 3000);
    QVERIFY(l.proxima());
    QCOMPARE(l.linha(), QByteArray("16EF"));
    // A lone CR at the very end still counts as a finished line.
    QVERIFY(l.terminada());
    // numero() counts every line, the long one included, so the last line is number 4.
    QCOMPARE(l.numero(), 4);
    QVERIFY(!l.proxima());

    // This file stops inside a line: 15C is returned, but terminada() is false. The cut-file rows
    // of importacao_data rely on this, failing at such a line.
    QByteArray cortado = "01AB\r\n15C";
    QBuffer c(&cortado);
    QVERIFY(c.open(QIODevice::ReadOnly));
    LeitorLinhasProducao lc(c);
    QVERIFY(lc.proxima());
    QVERIFY(lc.proxima());
    QCOMPARE(lc.linha(), QByteArray("15C"));
    QVERIFY(!lc.terminada());
    QVERIFY(!lc.proxima());
}

// ---------------------------------------------------------------------------

void TstImportacao::primeiroPasso_data()
{
    // Columns: the LeArquivo situation, the line count it reports, texts that must appear among
    // its display strings, and the messages it must show.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("situacao");
    QTest::addColumn<qint64>("linhas");
    QTest::addColumn<QStringList>("textos");
    QTest::addColumn<QStringList>("mensagens");
    const QMap<QString, QString> a = atendimento();
    const QStringList semMensagem;
    // Header, attendance and action make three lines. The header supplies the competence, the
    // gestor's data and the date 05/01/2016 shown beside the count.
    QTest::newRow("arquivo lido") << arquivo({linhaCabecalho(), linhaAtendimento(a), linhaAcao(a)})
                                  << int(ArquivoProducaoLido::Lido) << 3LL
                                  << QStringList{u"Competência: DEZ/2015"_s,
                                                 u"Registros gravados: 3  Data: 05/01/2016"_s,
                                                 u"Nome: SECRETARIA DE ORIGEM"_s,
                                                 u"Sigla: SMO"_s,
                                                 u"CNPJ: 46392130000118"_s,
                                                 u"Nome: SECRETARIA MUNICIPAL DA SAUDE"_s,
                                                 u"Orgão (M)unicipal ou (E)stadual: M"_s}
                                  << semMensagem;
    // The count stops at the first blank line: with a blank third line, only 2 of 4 lines are
    // counted. The import itself reads on past blank lines (see the blank-line-in-the-middle row
    // of importacao_data).
    QTest::newRow("linha em branco encerra a contagem")
        << arquivo({linhaCabecalho(), linhaAtendimento(a), "   ", linhaAcao(a)})
        << int(ArquivoProducaoLido::Lido) << 2LL << QStringList{u"Registros gravados: 2  Data: 05/01/2016"_s}
        << semMensagem;
    QTest::newRow("competência que não é mês")
        << arquivo({linhaCabecalho(u"2015AB"_s)}) << int(ArquivoProducaoLido::Lido) << 1LL
        << QStringList{u"Competência: XXX/XXXX"_s} << semMensagem;
    // Empty input and a blank first line are both Vazio, with zero lines and the same warning.
    QTest::newRow("vazio") << QByteArray() << int(ArquivoProducaoLido::Vazio) << 0LL << QStringList{}
                           << QStringList{u"ARQUIVO VAZIO!"_s};
    QTest::newRow("primeira linha em branco")
        << arquivo({"", linhaCabecalho()}) << int(ArquivoProducaoLido::Vazio) << 0LL << QStringList{}
        << QStringList{u"ARQUIVO VAZIO!"_s};
    // Changing byte 4 of the header makes it invalid, yet the count still goes on, giving 2 lines.
    QTest::newRow("sem #ZUB#") << arquivo({troca(linhaCabecalho(), 4, 'X'), linhaAtendimento(a)})
                               << int(ArquivoProducaoLido::CabecalhoInvalido) << 2LL << QStringList{}
                               << QStringList{u"HEADER PADRÃO DO APAC INVÁLIDO.\nARQUIVO NÃO IMPORTADO!"_s};
}

void TstImportacao::primeiroPasso()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, situacao);
    QFETCH(qint64, linhas);
    QFETCH(QStringList, textos);
    QFETCH(QStringList, mensagens);
    const QString caminho = grava(bytes);
    TDMImportacao i(*inst.dm);
    const ArquivoProducaoLido r = i.LeArquivo(caminho);
    QCOMPARE(int(r.situacao), situacao);
    QCOMPARE(r.linhas, linhas);
    QCOMPARE(inst.mensagens.textos(), mensagens);
    // Every message of this first reading has the title AVISO, whatever the situation.
    for (const Mensagem &m : std::as_const(inst.mensagens.mostradas))
        QCOMPARE(m.titulo, u"AVISO"_s);
    // All display strings are gathered, so each expected text only needs to appear somewhere among
    // them, in any order.
    const QStringList mostrados = {r.textoNome(),       r.textoCompetencia(), r.textoRegistros(),
                                   r.textoNomeGestor(), r.textoSigla(),       r.textoCNPJ(),
                                   r.textoSecretaria(), r.textoOrgao()};
    // textoNome is the path as given, prefixed with its label.
    QCOMPARE(r.textoNome(), u"Nome do Arquivo: "_s + caminho);
    for (const QString &t : textos)
        QVERIFY2(mostrados.contains(t), qPrintable(t + u" em "_s + mostrados.join(u" | "_s)));

    // Messages are cleared so the next check sees only the one about the blank path.
    inst.mensagens.limpa();
    // A path made of blanks counts as no file chosen: NaoSelecionado and a single SELECIONE O
    // ARQUIVO! message.
    QCOMPARE(int(i.LeArquivo(u"  "_s).situacao), int(ArquivoProducaoLido::NaoSelecionado));
    QCOMPARE(inst.mensagens.textos(), QStringList{u"SELECIONE O ARQUIVO!"_s});
}

void TstImportacao::pastaLembrada()
{
    const QString caminho = grava(arquivo({linhaCabecalho()}));
    {
        TDMImportacao i(*inst.dm);
        // The second argument, true, makes the reading store the file's folder, which PastaInicial
        // returns with native separators.
        QCOMPARE(int(i.LeArquivo(caminho, true).situacao), int(ArquivoProducaoLido::Lido));
        QCOMPARE(i.PastaInicial(), QDir::toNativeSeparators(pasta->path()));
    }
    // Written where it is read: the configuration file, section QEP, key
    // IMP; and found there by the next start.
    ArquivoIni ini(inst.caminho(u"JUVO3.ibb"_s));
    QVERIFY(ini.carrega());
    QCOMPARE(ini.le(u"QEP"_s, u"IMP"_s, QString()), QDir::toNativeSeparators(pasta->path()));
    // No ZUB.INI appears in the installation, so the folder is kept only in the one configuration
    // file.
    QVERIFY(!QFileInfo::exists(inst.caminho(u"ZUB.INI"_s)));
    // reinicia replaces inst.dm, so DMJUVO must be pointed at the new data module before anything
    // uses it.
    QVERIFY(inst.reinicia());
    DMJUVO = inst.dm.get();
    // The restarted installation reads the folder back into CaminhoImportacao.
    QCOMPARE(inst.dm->CaminhoImportacao, QDir::toNativeSeparators(pasta->path()));
    // The installation is prepared again as in initTestCase, so the tests that follow find
    // December 2015 and the destination secretariat, whatever reinicia kept.
    preparaInstalacao(*inst.dm, u"201512"_s, u"SECRETARIA DE DESTINO"_s);
}

// ---------------------------------------------------------------------------

void TstImportacao::importacao_data()
{
    // Each row gives the file's bytes and what must follow: the situation, the first line of the
    // one message shown, the patient names of stored attendances in key order, their actions, the
    // error list's entries, and COLUMN=value pairs for the first stored attendance.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("situacao");
    QTest::addColumn<QString>("mensagem"); // first line of the closing box
    QTest::addColumn<QStringList>("atendimentos");
    QTest::addColumn<QStringList>("acoes");   // name/line/procedure
    QTest::addColumn<QStringList>("erros");   // entries of the error file
    QTest::addColumn<QStringList>("colunas"); // of the first attendance: COLUMN=value

    const QMap<QString, QString> a = atendimento();
    const QMap<QString, QString> b = ana();
    const QByteArray h = linhaCabecalho();
    const QString ok = u"ARQUIVO IMPORTADO COM SUCESSO."_s;
    const QString alguns = u"ALGUNS ATENDIMENTOS NÃO FORAM IMPORTADOS."_s;
    // Failure messages name the file line counted from 1, header included: erroLinha(4) means the
    // fourth line.
    auto erroLinha = [](int n) { return u"ERRO AO LER A LINHA: %1"_s.arg(n); };
    const QStringList nada;
    const QString joao = u"JOAO DA SILVA"_s, anaSouza = u"ANA SOUZA"_s;
    const QString p1 = u"0301080208"_s, p2 = u"0301080232"_s;
    // Builds the name/line/procedure form that acoes() returns.
    auto acao = [](const QString &nome, int linha, const QString &proc) {
        return nome + u'/' + QString::number(linha) + u'/' + proc;
    };

    // Actions are numbered per attendance: the two after the first attendance get 1 and 2, and the
    // one after the second starts again at 1. The columns show both competences taken from the
    // file, DT_REGISTRO from the fixed clock, and no closing or export date.
    QTest::newRow("dois atendimentos")
        << arquivo({h, linhaAtendimento(a), linhaAcao(a), linhaAcao(a, {{u"CO_PROCEDIMENTO"_s, p2}}),
                    linhaAtendimento(b), linhaAcao(b)})
        << int(Situacao::Importada) << ok << QStringList{joao, anaSouza}
        << QStringList{acao(joao, 1, p1), acao(joao, 2, p2), acao(anaSouza, 1, p1)} << nada
        << QStringList{u"NU_CMPT_MOVIMENTO=201512"_s,
                       u"NU_CMPT_ATENDIMENTO=201512"_s,
                       u"TP_INSTRUMENTO=2"_s,
                       u"CO_CNES=2023067"_s,
                       u"DT_INICIAL=2015-12-03"_s,
                       u"DT_ENCERRAMENTO=<NULL>"_s,
                       u"DT_NASCIMENTO=1980-05-15"_s,
                       u"NU_PRONTUARIO=123"_s,
                       u"DS_COMPLEMENTO=APTO 12"_s,
                       u"SG_UF=SP"_s,
                       u"CO_MUNICIPIO=355030"_s,
                       u"CO_ETNIA=0000"_s,
                       u"ST_PACIENTE_SEM_CPF_REGCIVIL=S"_s,
                       u"CO_SISTEMA_ORIGEM=1"_s,
                       u"DT_REGISTRO=2016-01-05"_s,
                       u"DT_EXPORTACAO=<NULL>"_s,
                       u"ST_ATENDIMENTO=0"_s,
                       u"ST_FASE=0"_s,
                       u"TP_DROGA=AC"_s,
                       u"DS_EMAIL=joao@exemplo.com.br"_s};
    // When the line carries a closing date and code, both are stored, instead of the NULL
    // DT_ENCERRAMENTO of the plain line.
    QTest::newRow("encerramento informado")
        << arquivo({h,
                    linhaAtendimento(atendimento(
                        {{u"DT_ENCERRAMENTO"_s, u"20151220"_s}, {u"CO_ENCERRAMENTO"_s, u"21"_s}})),
                    linhaAcao(a)})
        << int(Situacao::Importada) << ok << QStringList{joao} << QStringList{acao(joao, 1, p1)} << nada
        << QStringList{u"DT_ENCERRAMENTO=2015-12-20"_s, u"CO_ENCERRAMENTO=21"_s};
    // A blank CNS is stored as fifteen zeros and turns ST_PACIENTE_SEM_CPF_REGCIVIL from the
    // default S to N.
    QTest::newRow("CNS em branco: zeros e N")
        << arquivo({h, linhaAtendimento(atendimento({{u"NU_PACIENTE_CNS"_s, QString()}})),
                    linhaAcao(atendimento({{u"NU_PACIENTE_CNS"_s, QString()}}))})
        << int(Situacao::Importada) << ok << QStringList{joao} << QStringList{acao(joao, 1, p1)} << nada
        << QStringList{u"NU_PACIENTE_CNS=000000000000000"_s, u"ST_PACIENTE_SEM_CPF_REGCIVIL=N"_s};
    // A blank SISTEMA_ORIGEM field is stored as 2, where the default line gives 1.
    QTest::newRow("origem em branco: 2")
        << arquivo({h, linhaAtendimento(atendimento({{u"SISTEMA_ORIGEM"_s, QString()}})), linhaAcao(a)})
        << int(Situacao::Importada) << ok << QStringList{joao} << QStringList{acao(joao, 1, p1)} << nada
        << QStringList{u"CO_SISTEMA_ORIGEM=2"_s};
    // The second, identical attendance is refused as already existing, so one attendance and one
    // action stay, with ImportadaComRestricoes. Each entry gives competence as MM/YYYY, CNES, CNS,
    // CPF and start date as DD/MM/YYYY, then the reason after a dash.
    QTest::newRow("atendimento repetido no arquivo")
        << arquivo({h, linhaAtendimento(a), linhaAcao(a), linhaAtendimento(a), linhaAcao(a)})
        << int(Situacao::ImportadaComRestricoes) << alguns << QStringList{joao}
        << QStringList{acao(joao, 1, p1)}
        << QStringList{u"  12/2015   2023067 898001234567890   12345678909   03/12/2015-JA EXISTE NO BANCO"_s}
        << QStringList{};
    // The refused second action is left out, yet the third keeps its number 3: lines are numbered
    // by their place after the attendance, not renumbered. This entry has one blank between CNS
    // and CPF where JA EXISTE NO BANCO entries have three, and the comparison is exact.
    QTest::newRow("segunda ação recusada: ficam as linhas 1 e 3")
        << arquivo({h, linhaAtendimento(a), linhaAcao(a),
                    linhaAcao(a, {{u"CO_PROCEDIMENTO"_s, u"0301010072"_s}}),
                    linhaAcao(a, {{u"CO_PROCEDIMENTO"_s, p2}})})
        << int(Situacao::ImportadaComRestricoes) << alguns << QStringList{joao}
        << QStringList{acao(joao, 1, p1), acao(joao, 3, p2)}
        << QStringList{u"  12/2015   2023067 898001234567890 12345678909   03/12/2015-PROCEDIMENTO "
                       u"0301010072 NAO "
                       u"PERMITIDO PARA O JUVO"_s}
        << QStringList{};
    // An attendance of competence 201510 is kept, but its action's procedure is refused for that
    // competence, so it stays with no action and the entry shows 10/2015.
    QTest::newRow("procedimento de outra competência recusado")
        << arquivo({h, linhaAtendimento(atendimento({{u"NU_CMPT_ATENDIMENTO"_s, u"201510"_s}})),
                    linhaAcao(atendimento({{u"NU_CMPT_ATENDIMENTO"_s, u"201510"_s}}))})
        << int(Situacao::ImportadaComRestricoes) << alguns << QStringList{joao} << nada
        << QStringList{u"  10/2015   2023067 898001234567890 12345678909   03/12/2015-PROCEDIMENTO "
                       u"0301080208 NAO "
                       u"PERMITIDO PARA O JUVO"_s}
        << QStringList{u"NU_CMPT_ATENDIMENTO=201510"_s};
    // An action whose patient has no attendance in the file is dropped with no entry, but it still
    // takes a number, so the default patient's actions are 1 and 3.
    QTest::newRow("ação de outro paciente conta na numeração")
        << arquivo({h, linhaAtendimento(a), linhaAcao(a), linhaAcao(b), linhaAcao(a)})
        << int(Situacao::Importada) << ok << QStringList{joao}
        << QStringList{acao(joao, 1, p1), acao(joao, 3, p1)} << nada << QStringList{};
    // An action before any attendance line is dropped silently, and the import still counts as
    // complete.
    QTest::newRow("ação antes de todo atendimento")
        << arquivo({h, linhaAcao(a), linhaAtendimento(a), linhaAcao(a)}) << int(Situacao::Importada) << ok
        << QStringList{joao} << QStringList{acao(joao, 1, p1)} << nada << QStringList{};
    // After a refused duplicate, its actions are not checked, so an impossible date there causes
    // no failure. The short action line in the same place, further below, does fail.
    QTest::newRow("ações do atendimento repetido ignoradas, mesmo ruins")
        << arquivo({h, linhaAtendimento(a), linhaAcao(a), linhaAtendimento(a),
                    linhaAcao(a, {{u"DT_REALIZACAO"_s, u"20151399"_s}})})
        << int(Situacao::ImportadaComRestricoes) << alguns << QStringList{joao}
        << QStringList{acao(joao, 1, p1)}
        << QStringList{u"  12/2015   2023067 898001234567890   12345678909   03/12/2015-JA EXISTE NO BANCO"_s}
        << QStringList{};
    // Unlike LeArquivo's count, the import skips a blank line and reads on.
    QTest::newRow("linha em branco no meio não encerra a importação")
        << arquivo({h, linhaAtendimento(a), linhaAcao(a), "", linhaAtendimento(b), linhaAcao(b)})
        << int(Situacao::Importada) << ok << QStringList{joao, anaSouza}
        << QStringList{acao(joao, 1, p1), acao(anaSouza, 1, p1)} << nada << QStringList{};
    // A line of an unknown record type is skipped without an entry.
    QTest::newRow("linha de outro tipo ignorada")
        << arquivo({h, linhaAtendimento(a), "99 OUTRO REGISTRO", linhaAcao(a)}) << int(Situacao::Importada)
        << ok << QStringList{joao} << QStringList{acao(joao, 1, p1)} << nada << QStringList{};
    // Actions without CNS and CPF follow the attendance without identification. The identified
    // action in between is dropped but counted, so the kept ones are 1 and 3, and both identifiers
    // are stored as zeros.
    QTest::newRow("sem CNS e sem CPF: ações sem identificação são dele")
        << arquivo({h, linhaAtendimento(semIdentificacao(u"FULANO DE TAL"_s)),
                    linhaAcao(semIdentificacao(u"FULANO DE TAL"_s)), linhaAcao(a),
                    linhaAcao(semIdentificacao(u"FULANO DE TAL"_s), {{u"CO_PROCEDIMENTO"_s, p2}})})
        << int(Situacao::Importada) << ok << QStringList{u"FULANO DE TAL"_s}
        << QStringList{acao(u"FULANO DE TAL"_s, 1, p1), acao(u"FULANO DE TAL"_s, 3, p2)} << nada
        << QStringList{u"NU_PACIENTE_CNS=000000000000000"_s, u"NU_PACIENTE_CPF=00000000000"_s};

    // Nothing is kept from a file with a line that cannot be read.
    QTest::newRow("nascimento em oito brancos")
        << arquivo({h, linhaAtendimento(a), linhaAcao(a),
                    linhaAtendimento(
                        atendimento({{u"DT_NASCIMENTO"_s, QString()}, {u"NO_PACIENTE"_s, u"ANA"_s}})),
                    linhaAcao(b)})
        << int(Situacao::Falhou) << erroLinha(4) << nada << nada << nada << QStringList{};
    QTest::newRow("31 de abril") << arquivo(
                                        {h, linhaAtendimento(a), linhaAcao(a),
                                         linhaAtendimento(atendimento({{u"DT_INICIAL"_s, u"20150431"_s}}))})
                                 << int(Situacao::Falhou) << erroLinha(4) << nada << nada << nada
                                 << QStringList{};
    QTest::newRow("data da ação inválida")
        << arquivo({h, linhaAtendimento(a), linhaAcao(a, {{u"DT_REALIZACAO"_s, u"20151332"_s}})})
        << int(Situacao::Falhou) << erroLinha(3) << nada << nada << nada << QStringList{};
    // A quantity that is not a number fails the action line.
    QTest::newRow("quantidade que não é número")
        << arquivo({h, linhaAtendimento(a), linhaAcao(a, {{u"NU_QUANTIDADE"_s, u"1A"_s}})})
        << int(Situacao::Falhou) << erroLinha(3) << nada << nada << nada << QStringList{};
    QTest::newRow("linha de atendimento curta")
        << arquivo({h, linhaAtendimento(a), linhaAcao(a), linhaAtendimento(b).left(300), linhaAcao(b)})
        << int(Situacao::Falhou) << erroLinha(4) << nada << nada << nada << QStringList{};
    QTest::newRow("linha de ação curta, mesmo de atendimento repetido")
        << arquivo({h, linhaAtendimento(a), linhaAcao(a), linhaAtendimento(a), linhaAcao(a).left(100)})
        << int(Situacao::Falhou) << erroLinha(5) << nada << nada << nada << QStringList{};
    // A file ending inside its last line fails at that line, as the reader's terminada() is false
    // there.
    QTest::newRow("arquivo cortado no meio de uma linha")
        << arquivo({h, linhaAtendimento(a), linhaAcao(a)}) + linhaAcao(a).left(60) << int(Situacao::Falhou)
        << erroLinha(4) << nada << nada << nada << QStringList{};
    QTest::newRow("arquivo cortado logo no começo de uma linha")
        << arquivo({h, linhaAtendimento(a), linhaAcao(a)}) + "1" << int(Situacao::Falhou) << erroLinha(4)
        << nada << nada << nada << QStringList{};
    // Byte 0x81 has no character in Windows-1252. Placed in the name on the fourth line, it fails
    // that line.
    QTest::newRow("byte indefinido no nome")
        << arquivo({h, linhaAtendimento(a), linhaAcao(a), troca(linhaAtendimento(b), 52, char(0x81))})
        << int(Situacao::Falhou) << erroLinha(4) << nada << nada << nada << QStringList{};
    QTest::newRow("tabulação no e-mail")
        << arquivo({h, troca(linhaAtendimento(a), 360, '\t'), linhaAcao(a)}) << int(Situacao::Falhou)
        << erroLinha(2) << nada << nada << nada << QStringList{};
    QTest::newRow("byte nulo no procedimento")
        << arquivo({h, linhaAtendimento(a), troca(linhaAcao(a), 45, '\0')}) << int(Situacao::Falhou)
        << erroLinha(3) << nada << nada << nada << QStringList{};
    QTest::newRow("competência do cabeçalho inválida")
        << arquivo({linhaCabecalho(u"2015AB"_s), linhaAtendimento(a), linhaAcao(a)}) << int(Situacao::Falhou)
        << erroLinha(1) << nada << nada << nada << QStringList{};
    QTest::newRow("cabeçalho curto") << arquivo(
                                            {linhaCabecalho().left(100), linhaAtendimento(a), linhaAcao(a)})
                                     << int(Situacao::Falhou) << erroLinha(1) << nada << nada << nada
                                     << QStringList{};
    // A damaged header further down fails the run with the invalid-header message, not a line
    // number, and undoes the lines already read.
    QTest::newRow("segundo cabeçalho inválido desfaz o arquivo")
        << arquivo({h, linhaAtendimento(a), linhaAcao(a), troca(h, 3, '*')}) << int(Situacao::Falhou)
        << u"ERRO: CABEÇALHO INVÁLIDO!"_s << nada << nada << nada << QStringList{};
    // When the first line is not a header, the file is Recusada rather than Falhou, with the same
    // message text.
    QTest::newRow("primeira linha não é cabeçalho")
        << arquivo({linhaAtendimento(a), linhaAcao(a)}) << int(Situacao::Recusada)
        << u"ERRO: CABEÇALHO INVÁLIDO!"_s << nada << nada << nada << QStringList{};
    // An empty file is refused as well, with the ARQUIVO VAZIO! message.
    QTest::newRow("vazio") << QByteArray() << int(Situacao::Recusada) << u"ARQUIVO VAZIO!"_s << nada << nada
                           << nada << QStringList{};
}

void TstImportacao::importacao()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, situacao);
    QFETCH(QString, mensagem);
    QFETCH(QStringList, atendimentos);
    QFETCH(QStringList, acoes);
    QFETCH(QStringList, erros);
    QFETCH(QStringList, colunas);

    const ResultadoImportacaoProducao r = importa(bytes);
    QCOMPARE(int(r.situacao), situacao);
    // Exactly one message per run: the closing one.
    QCOMPARE(inst.mensagens.mostradas.size(), 1);
    const Mensagem &m = inst.mensagens.mostradas[0];
    QCOMPARE(m.texto.section(u'\n', 0, 0), mensagem);
    // The title follows the outcome: SUCESSO for a full import, ERRO for a line that could not be
    // read, and AVISO for everything else, including refused files and a later invalid header.
    QCOMPARE(m.titulo, situacao == int(Situacao::Importada) ? u"SUCESSO"_s
                       : situacao == int(Situacao::Falhou) && mensagem.startsWith(u"ERRO AO LER"_s)
                           ? u"ERRO"_s
                           : u"AVISO"_s);
    if (situacao == int(Situacao::Importada))
        QCOMPARE(m.texto, u"ARQUIVO IMPORTADO COM SUCESSO.\nPRÓXIMO PASSO: VERIFICAR PENDÊNCIA"_s);
    if (situacao == int(Situacao::ImportadaComRestricoes))
        QCOMPARE(m.texto, u"ALGUNS ATENDIMENTOS NÃO FORAM IMPORTADOS.\nVERIFIQUE O ARQUIVO"_s);
    // The number ending the message must equal r.linhaErro. For ERRO AO LER A LINHA: 4, the last
    // blank-separated word is 4.
    if (mensagem.startsWith(u"ERRO AO LER A LINHA"_s))
        QCOMPARE(r.linhaErro, mensagem.section(u' ', -1).toLongLong());

    QStringList nomes;
    for (const QStringList &l :
         linhas(inst.dm->BDJUVO, u"SELECT NO_PACIENTE FROM TB_ATENDIMENTO ORDER BY SQ_ATENDIMENTO"_s))
        nomes << l[0];
    QCOMPARE(nomes, atendimentos);
    QCOMPARE(this->acoes(*inst.dm), acoes);
    // The result's counts must agree with the rows stored, so a refused or dropped line counts in
    // neither.
    QCOMPARE(r.atendimentos, atendimentos.size());
    QCOMPARE(r.acoes, acoes.size());
    // A run that keeps no attendance keeps no patient either.
    if (atendimentos.isEmpty())
        QCOMPARE(conta(*inst.dm, u"TB_PACIENTE"_s), 0);

    // CaminhoErros puts _ERRO before the extension in the same folder: AATESTE.DEZ gives
    // AATESTE_ERRO.DEZ.
    const QString arquivoErros = TDMImportacao::CaminhoErros(pasta->filePath(u"AATESTE.DEZ"_s));
    QCOMPARE(arquivoErros, pasta->filePath(u"AATESTE_ERRO.DEZ"_s));
    // The list exists, and r.arquivoErros names it, only when something was refused. Otherwise
    // there is no file and the path is empty.
    QCOMPARE(QFileInfo::exists(arquivoErros), !erros.isEmpty());
    QCOMPARE(r.arquivoErros, erros.isEmpty() ? QString() : arquivoErros);
    // Every list starts with the four header lines, blanks included, then one entry per refused
    // line in file order.
    if (!erros.isEmpty())
        QCOMPARE(linhasDoArquivo(arquivoErros), kCabecalhoErros + erros);

    const QMap<QString, QString> primeiro =
        primeiraLinha(inst.dm->BDJUVO, u"SELECT * FROM TB_ATENDIMENTO ORDER BY SQ_ATENDIMENTO"_s);
    // Each expected pair is rebuilt from the stored value of its column: CO_ENCERRAMENTO=21 is
    // looked up by CO_ENCERRAMENTO, so a mismatch prints the actual value. A column missing from
    // the table shows as <ausente>.
    for (const QString &c : colunas)
        QCOMPARE(c.section(u'=', 0, 0) + u'=' + primeiro.value(c.section(u'=', 0, 0), u"<ausente>"_s), c);
}

// ---------------------------------------------------------------------------

void TstImportacao::pacientes_data()
{
    // Registry rows before the import: SQ/CPF/CNS/name.
    QTest::addColumn<QStringList>("cadastro");
    QTest::addColumn<QByteArray>("bytes");
    // After it: SQ/CPF/CNS/name of every patient, and the patient of each
    // attendance.
    QTest::addColumn<QStringList>("depois");
    // One entry per attendance in key order: its patient's key, or * when the import created that
    // patient.
    QTest::addColumn<QStringList>("pacienteDoAtendimento");

    const QByteArray h = linhaCabecalho();
    const QMap<QString, QString> a = atendimento();
    // Two variants of the default line: one with the CPF blanked, one on 15 December.
    const QMap<QString, QString> semCpf = atendimento({{u"NU_PACIENTE_CPF"_s, QString()}});
    const QMap<QString, QString> outroDia = atendimento({{u"DT_INICIAL"_s, u"20151215"_s}});
    // With no registry row, a new patient gets the line's CPF, CNS and name.
    QTest::newRow("novo") << QStringList{} << arquivo({h, linhaAtendimento(a), linhaAcao(a)})
                          << QStringList{u"*/12345678909/898001234567890/JOAO DA SILVA"_s}
                          << QStringList{u"*"_s};
    // Found by CPF, row 7 keeps its key but takes the line's CNS and name.
    QTest::newRow("achado pelo CPF e atualizado")
        << QStringList{u"7/12345678909/111111111111111/JOAO ANTIGO"_s} << arquivo({h, linhaAtendimento(a)})
        << QStringList{u"7/12345678909/898001234567890/JOAO DA SILVA"_s} << QStringList{u"7"_s};
    // With no CPF in the line, the CNS finds row 8. Its CPF is then written as eleven zeros and
    // its name replaced.
    QTest::newRow("sem CPF, achado pelo CNS")
        << QStringList{u"8/55555555555/898001234567890/JOAO ANTIGO"_s}
        << arquivo({h, linhaAtendimento(semCpf)})
        << QStringList{u"8/00000000000/898001234567890/JOAO DA SILVA"_s} << QStringList{u"8"_s};
    // The line's CPF is not registered, so a new patient is made even though row 8 has the same
    // CNS, and row 8 is left as it was.
    QTest::newRow("CPF não cadastrado: novo, mesmo com o CNS de outro")
        << QStringList{u"8/55555555555/898001234567890/OUTRO"_s} << arquivo({h, linhaAtendimento(a)})
        << QStringList{u"8/55555555555/898001234567890/OUTRO"_s,
                       u"*/12345678909/898001234567890/JOAO DA SILVA"_s}
        << QStringList{u"*"_s};
    // With two rows holding the line's CPF, the lower key, 4, is taken and updated, and 9 stays.
    QTest::newRow("o de menor número entre dois de mesmo CPF")
        << QStringList{u"4/12345678909/000000000000000/PRIMEIRO"_s,
                       u"9/12345678909/000000000000000/SEGUNDO"_s}
        << arquivo({h, linhaAtendimento(a)})
        << QStringList{u"4/12345678909/898001234567890/JOAO DA SILVA"_s,
                       u"9/12345678909/000000000000000/SEGUNDO"_s}
        << QStringList{u"4"_s};
    // A line with neither identifier gets a new patient, even beside a row with the same name and
    // zero identifiers.
    QTest::newRow("sem identificação nunca toma outro cadastro")
        << QStringList{u"9/00000000000/000000000000000/FULANO DE TAL"_s}
        << arquivo({h, linhaAtendimento(semIdentificacao(u"FULANO DE TAL"_s))})
        << QStringList{u"9/00000000000/000000000000000/FULANO DE TAL"_s,
                       u"*/00000000000/000000000000000/FULANO DE TAL"_s}
        << QStringList{u"*"_s};
    // Two such lines on the same day give two new patients.
    QTest::newRow("dois sem identificação no mesmo dia: dois cadastros")
        << QStringList{}
        << arquivo({h, linhaAtendimento(semIdentificacao(u"FULANO DE TAL"_s)),
                    linhaAtendimento(semIdentificacao(u"BELTRANO"_s))})
        << QStringList{u"*/00000000000/000000000000000/FULANO DE TAL"_s,
                       u"*/00000000000/000000000000000/BELTRANO"_s}
        << QStringList{u"*"_s, u"*"_s};
    // The second attendance of the same CPF finds the patient the first one created, so both point
    // at one new row.
    QTest::newRow("mesmo paciente duas vezes no arquivo: um cadastro")
        << QStringList{} << arquivo({h, linhaAtendimento(a), linhaAtendimento(outroDia)})
        << QStringList{u"*/12345678909/898001234567890/JOAO DA SILVA"_s} << QStringList{u"*"_s, u"*"_s};
}

void TstImportacao::pacientes()
{
    QFETCH(QStringList, cadastro);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, depois);
    QFETCH(QStringList, pacienteDoAtendimento);
    // Registry rows are inserted directly, each with a DT_CONSULTA_CNS that the import does not
    // supply.
    for (const QString &p : cadastro) {
        const QStringList c = p.split(u'/');
        executa(inst.dm->BDJUVO,
                u"INSERT INTO TB_PACIENTE (SQ_PACIENTE, NU_CPF, NU_CNS, NO_PACIENTE, DT_CONSULTA_CNS) "
                u"VALUES (:S, :CPF, :CNS, :N, '2014-02-03')"_s,
                {{u"S"_s, c[0].toInt()}, {u"CPF"_s, c[1]}, {u"CNS"_s, c[2]}, {u"N"_s, c[3]}});
    }
    // New keys come after every one of the registry.
    executa(inst.dm->BDJUVO, u"SET GENERATOR GEN_PACIENTE TO 100"_s);
    const ResultadoImportacaoProducao r = importa(bytes);
    // Every row of this table must import completely. The message is printed on failure.
    QVERIFY2(r.situacao == Situacao::Importada, qPrintable(r.mensagem));

    QStringList obtidos;
    for (const QStringList &l :
         linhas(inst.dm->BDJUVO, u"SELECT SQ_PACIENTE, NU_CPF, NU_CNS, NO_PACIENTE FROM "
                                 u"TB_PACIENTE ORDER BY SQ_PACIENTE"_s)) {
        QStringList p = l;
        // Keys above 100 can only come from the generator set just before, so they show as *.
        if (p[0].toInt() > 100)
            p[0] = u"*"_s;
        obtidos << p.join(u'/');
    }
    QCOMPARE(obtidos, depois);
    QStringList deAtendimento;
    // The same * rule applies to the patients of the attendances.
    for (const QStringList &l :
         linhas(inst.dm->BDJUVO, u"SELECT SQ_PACIENTE FROM TB_ATENDIMENTO ORDER BY SQ_ATENDIMENTO"_s))
        deAtendimento << (l[0].toInt() > 100 ? u"*"_s : l[0]);
    QCOMPARE(deAtendimento, pacienteDoAtendimento);
    // Every attendance points at a patient that exists.
    QCOMPARE(texto(inst.dm->BDJUVO, u"SELECT COUNT(*) FROM TB_ATENDIMENTO A WHERE NOT EXISTS (SELECT 1 FROM "
                                    u"TB_PACIENTE P WHERE P.SQ_PACIENTE = A.SQ_PACIENTE)"_s),
             u"0"_s);

    // The registry row of a patient written by the import: the line's data.
    const QMap<QString, QString> p = primeiraLinha(
        inst.dm->BDJUVO,
        u"SELECT * FROM TB_PACIENTE WHERE NO_PACIENTE = 'JOAO DA SILVA' ORDER BY SQ_PACIENTE"_s);
    // Skipped when no patient carries the default name, as in the rows without identification.
    // Otherwise the lowest-keyed such row is checked.
    if (!p.isEmpty()) {
        QCOMPARE(p.value(u"DT_NASCIMENTO"_s), u"1980-05-15"_s);
        QCOMPARE(p.value(u"TP_SEXO"_s), u"M"_s);
        QCOMPARE(p.value(u"SG_UF"_s), u"SP"_s);
        QCOMPARE(p.value(u"CO_MUNICIPIO"_s), u"355030"_s);
        QCOMPARE(p.value(u"DS_BAIRRO"_s), u"BELA VISTA"_s);
        QCOMPARE(p.value(u"CO_ETNIA"_s), u"0000"_s);
        QCOMPARE(p.value(u"ST_SITUACAO_RUA"_s), u"N"_s);
        QCOMPARE(p.value(u"NU_CELULAR"_s), u"11987654321"_s);
        // ST_SEM_CPF_REG_CIVIL follows the CNS: N for fifteen zeros, S otherwise, so the default
        // CNS gives S. DT_CONSULTA_CNS, checked next, keeps 2014-02-03 on a row the import updated
        // and is NULL on one it created, as in the CPF-not-registered row.
        QCOMPARE(p.value(u"ST_SEM_CPF_REG_CIVIL"_s),
                 p.value(u"NU_CNS"_s) == u"000000000000000"_s ? u"N"_s : u"S"_s);
        // Not the import's: kept as the registry had it.
        QCOMPARE(p.value(u"DT_CONSULTA_CNS"_s), cadastro.isEmpty() || p.value(u"SQ_PACIENTE"_s).toInt() > 100
                                                    ? u"<NULL>"_s
                                                    : u"2014-02-03"_s);
    }
}

void TstImportacao::mesmoArquivoDuasVezes()
{
    const QMap<QString, QString> a = atendimento();
    const QMap<QString, QString> b = ana();
    const QMap<QString, QString> n = semIdentificacao(u"FULANO DE TAL"_s);
    // Three attendances, the last without identification, each with one action.
    const QByteArray bytes = arquivo({linhaCabecalho(), linhaAtendimento(a), linhaAcao(a),
                                      linhaAtendimento(b), linhaAcao(b), linhaAtendimento(n), linhaAcao(n)});
    QCOMPARE(importa(bytes).situacao, Situacao::Importada);
    const QList<QStringList> antes =
        linhas(inst.dm->BDJUVO, u"SELECT * FROM TB_ATENDIMENTO ORDER BY SQ_ATENDIMENTO"_s);
    const QStringList acoesAntes = acoes(*inst.dm);
    const int pacientes = conta(*inst.dm, u"TB_PACIENTE"_s);
    // Three attendances give three patients, since the unidentified line makes its own.
    QCOMPARE(antes.size(), 3);
    QCOMPARE(pacientes, 3);

    inst.mensagens.limpa();
    // Second run: every attendance is refused as already existing, the unidentified one too.
    // Nothing changes: attendances, actions and patients stay as they were.
    const ResultadoImportacaoProducao r = importa(bytes);
    QCOMPARE(r.situacao, Situacao::ImportadaComRestricoes);
    QCOMPARE(r.atendimentos, 0);
    // atendimentosExistentes counts the refused duplicates, while atendimentos stays 0.
    QCOMPARE(r.atendimentosExistentes, 3);
    QCOMPARE(linhas(inst.dm->BDJUVO, u"SELECT * FROM TB_ATENDIMENTO ORDER BY SQ_ATENDIMENTO"_s), antes);
    QCOMPARE(acoes(*inst.dm), acoesAntes);
    QCOMPARE(conta(*inst.dm, u"TB_PACIENTE"_s), pacientes);
    // Entries follow the file order. The unidentified attendance shows zeros for CNS and CPF.
    QCOMPARE(linhasDoArquivo(r.arquivoErros),
             kCabecalhoErros +
                 (QStringList{
                     u"  12/2015   2023067 898001234567890   12345678909   03/12/2015-JA EXISTE NO BANCO"_s,
                     u"  12/2015   2023067 700000000000005   98765432100   10/12/2015-JA EXISTE NO BANCO"_s,
                     u"  12/2015   2023067 000000000000000   00000000000   03/12/2015-JA EXISTE NO BANCO"_s,
                 }));
    // The error file is Windows-1252 text.
    QFile f(r.arquivoErros);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The Ã of NÃO is a single byte here, where UTF-8 would use two. The title and the blank line
    // after it end in CR LF.
    QVERIFY(f.readAll().startsWith("LISTAGEM DOS ATENDIMENTOS QUE N\xC3O FORAM IMPORTADOS\r\n\r\n"));
}

void TstImportacao::competenciaDoCabecalhoDiferente()
{
    // A header of January 2016 while this installation is in December 2015:
    // the attendances go to the header's movement, keyed by its year.
    const QMap<QString, QString> a =
        atendimento({{u"NU_CMPT_ATENDIMENTO"_s, u"201601"_s}, {u"DT_INICIAL"_s, u"20160104"_s}});
    const ResultadoImportacaoProducao r =
        importa(arquivo({linhaCabecalho(u"201601"_s), linhaAtendimento(a), linhaAcao(a)}), u"AATESTE.JAN"_s);
    QVERIFY2(r.situacao == Situacao::Importada, qPrintable(r.mensagem));
    // The attendance and its action go to movement 201601, taken from the header, while the
    // installation's current competence stays 201512.
    QCOMPARE(inst.dm->CompetenciaAtual, u"201512"_s);
    QCOMPARE(texto(inst.dm->BDJUVO, u"SELECT NU_CMPT_MOVIMENTO FROM TB_ATENDIMENTO"_s), u"201601"_s);
    QCOMPARE(texto(inst.dm->BDJUVO, u"SELECT NU_CMPT_MOVIMENTO_ACOES FROM TB_ATENDIMENTO_ACOES"_s),
             u"201601"_s);
    const QString sq = texto(inst.dm->BDJUVO, u"SELECT SQ_ATENDIMENTO FROM TB_ATENDIMENTO"_s);
    QVERIFY(sq.toInt() >= 1);
    // GEN_ID with increment 0 reads the generator's current value without advancing it. The 2016
    // generator must have reached the stored key, which is at least 1.
    QVERIFY(texto(inst.dm->BDJUVO, u"SELECT GEN_ID(GEN_ATENDIMENTO_2016, 0) FROM RDB$DATABASE"_s).toInt() >=
            sq.toInt());
}

void TstImportacao::arquivoDeErrosAntigoApagado()
{
    const QMap<QString, QString> a = atendimento();
    const QString antigo = pasta->filePath(u"AATESTE_ERRO.DEZ"_s);
    // A list left by an earlier run, under the name this import uses.
    QVERIFY(importacao::grava(antigo, "LISTA DE OUTRA VEZ\r\n"));
    QCOMPARE(importa(arquivo({linhaCabecalho(), linhaAtendimento(a), linhaAcao(a)})).situacao,
             Situacao::Importada);
    // A complete import with nothing refused removes the old list, so the folder never shows one
    // from another run.
    QVERIFY(!QFileInfo::exists(antigo));

    // A failed run leaves no list of what it did not import.
    limpaAtendimentos(*inst.dm);
    // The next file has a refused action and then a cut attendance line. The run fails, no list is
    // written for the refused action, the old one stays gone, and nothing is stored.
    limpaPacientes(*inst.dm);
    QCOMPARE(importa(arquivo({linhaCabecalho(), linhaAtendimento(a), linhaAcao(a),
                              linhaAcao(a, {{u"CO_PROCEDIMENTO"_s, u"0301010072"_s}}),
                              linhaAtendimento(ana()).left(200)}))
                 .situacao,
             Situacao::Falhou);
    QVERIFY(!QFileInfo::exists(antigo));
    QCOMPARE(conta(*inst.dm, u"TB_ATENDIMENTO"_s), 0);

    // The list cannot take its name (a folder stands there): nothing is
    // imported either.
    const QMap<QString, QString> b = ana();
    const QString caminho = grava(arquivo({linhaCabecalho(), linhaAtendimento(b), linhaAcao(b),
                                           linhaAcao(b, {{u"CO_PROCEDIMENTO"_s, u"0211070041"_s}})}));
    // A folder under the list's name makes writing the list impossible.
    QVERIFY(QDir(pasta->path()).mkdir(u"AATESTE_ERRO.DEZ"_s));
    inst.mensagens.limpa();
    TDMImportacao i(*inst.dm);
    const ResultadoImportacaoProducao r = i.ImportaArquivoProducao(caminho);
    // Failing to write the list fails the import. Nothing is kept, not even patients, and the
    // message starts with the write error.
    QCOMPARE(r.situacao, Situacao::Falhou);
    QCOMPARE(inst.mensagens.textos().value(0).section(u'\n', 0, 0),
             u"NÃO FOI POSSÍVEL GRAVAR O ARQUIVO DE ERROS!"_s);
    QCOMPARE(conta(*inst.dm, u"TB_ATENDIMENTO"_s), 0);
    QCOMPARE(conta(*inst.dm, u"TB_PACIENTE"_s), 0);
}

void TstImportacao::conflitoComOutraEstacaoDesfazTudo()
{
    // Another workstation holds the registration of the second file line's
    // patient: the import stops at that line and keeps nothing of the
    // lines before it.
    executa(inst.dm->BDJUVO, u"INSERT INTO TB_PACIENTE (SQ_PACIENTE, NU_CPF, NU_CNS, NO_PACIENTE) "
                             u"VALUES (50, '98765432100', '700000000000005', 'ANA')"_s);
    // A second connection to the same server and database file, standing for another workstation.
    Banco outra(u"OUTRA_ESTACAO"_s);
    QVERIFY(outra.abre(inst.dm->BDJUVO.servidor(), inst.dm->BDJUVO.arquivo()));
    // Its open transaction updates patient 50, whose CPF and CNS are those of the second
    // attendance, so the import meets a row held by that transaction.
    outra.iniciaTransacao();
    outra.executa(u"UPDATE TB_PACIENTE SET NO_PACIENTE = 'ANA EM EDICAO' WHERE SQ_PACIENTE = 50"_s);

    const QMap<QString, QString> a = atendimento();
    const QMap<QString, QString> b = ana();
    const ResultadoImportacaoProducao r = importa(
        arquivo({linhaCabecalho(), linhaAtendimento(a), linhaAcao(a), linhaAtendimento(b), linhaAcao(b)}));
    // Undone right after the import and before any check, so the row is freed even if a check
    // below fails and returns early.
    outra.desfaz();
    QCOMPARE(r.situacao, Situacao::Falhou);
    QCOMPARE(r.linhaErro, 4);
    QVERIFY2(inst.mensagens.textos().value(0).startsWith(
                 u"ERRO AO LER A LINHA: 4\nO BANCO DE DADOS ESTÁ SENDO USADO POR OUTRO USUÁRIO!"_s),
             qPrintable(inst.mensagens.textos().value(0)));
    QCOMPARE(conta(*inst.dm, u"TB_ATENDIMENTO"_s), 0);
    QCOMPARE(conta(*inst.dm, u"TB_ATENDIMENTO_ACOES"_s), 0);
    // Only the pre-inserted patient 50 remains.
    QCOMPARE(conta(*inst.dm, u"TB_PACIENTE"_s), 1);

    // With the row free again the same file goes in whole.
    inst.mensagens.limpa();
    // Once the other transaction is undone, the same bytes import whole, and patient 50 takes the
    // file's name.
    QCOMPARE(importa(arquivo({linhaCabecalho(), linhaAtendimento(a), linhaAcao(a), linhaAtendimento(b),
                              linhaAcao(b)}))
                 .situacao,
             Situacao::Importada);
    QCOMPARE(conta(*inst.dm, u"TB_ATENDIMENTO"_s), 2);
    QCOMPARE(texto(inst.dm->BDJUVO, u"SELECT NO_PACIENTE FROM TB_PACIENTE WHERE SQ_PACIENTE = 50"_s),
             u"ANA SOUZA"_s);
}

// ---------------------------------------------------------------------------

void TstImportacao::idaEVolta()
{
    // A month of another installation, exported there and imported here.
    InstalacaoTeste origem;
    // A second installation plays the exporting side. DMJUVO points at it while its data is
    // written and exported.
    QVERIFY(origem.inicia());
    preparaInstalacao(*origem.dm, u"201512"_s, u"SECRETARIA DE ORIGEM"_s);
    DMJUVO = origem.dm.get();
    // A null QVariant of type QDate, so DT_ENCERRAMENTO is given as a missing date.
    const QVariant semData = QVariant(QMetaType::fromType<QDate>());
    const QList<QVariantMap> atendimentos = {
        {{u"CO_CNES"_s, u"2023067"_s},
         {u"NU_PACIENTE_CNS"_s, u"898001234567890"_s},
         {u"NU_PACIENTE_CPF"_s, u"12345678909"_s},
         {u"ST_PACIENTE_SEM_CPF_REGCIVIL"_s, u"S"_s},
         {u"NO_PACIENTE"_s, u"JOÃO D'ÁVILA"_s},
         {u"DT_INICIAL"_s, QDate(2015, 12, 3)},
         {u"NU_PRONTUARIO"_s, u"0000000000"_s},
         {u"NO_PACIENTE_MAE"_s, u"MARIA DA CONCEIÇÃO"_s},
         {u"NO_PACIENTE_RESPONSAVEL"_s, u"MARIA DA CONCEIÇÃO"_s},
         {u"DT_NASCIMENTO"_s, QDate(1980, 5, 15)},
         {u"TP_SEXO"_s, u"M"_s},
         {u"CO_NACIONALIDADE"_s, u"010"_s},
         {u"CO_RACA_COR"_s, u"03"_s},
         {u"CO_ETNIA"_s, u"0000"_s},
         {u"CO_CEP"_s, u"01310100"_s},
         {u"CO_MUNICIPIO"_s, u"355030"_s},
         {u"SG_UF"_s, u"SP"_s},
         {u"CO_TIPO_LOGRADOURO"_s, u"008"_s},
         {u"DS_LOGRADOURO"_s, u"AVENIDA PAULISTA"_s},
         {u"NU_LOGRADOURO"_s, u"1578"_s},
         {u"DS_COMPLEMENTO"_s, u"APTO 12"_s},
         {u"DS_BAIRRO"_s, u"BELA VISTA"_s},
         {u"NU_CELULAR"_s, u"11987654321"_s},
         {u"NU_TELEFONE"_s, u"1133334444"_s},
         {u"DS_EMAIL"_s, u"joao@exemplo.com.br"_s},
         {u"ST_PACIENTE_SITUACAO_RUA"_s, u"N"_s},
         {u"CO_PACIENTE_ORIGEM"_s, u"01"_s},
         {u"ST_PACIENTE_USUARIO_DROGA"_s, u"S"_s},
         {u"TP_DROGA"_s, u"AC"_s},
         {u"CO_CID_PRINCIPAL"_s, u"F200"_s},
         {u"CO_CID_CAUSAS"_s, u"F102"_s},
         {u"ST_COB_EST_SAUDE_FAMILIA"_s, u"S"_s},
         {u"CO_CNES_ESF"_s, u"2077396"_s},
         {u"CO_PACIENTE_DESTINO"_s, u"02"_s},
         {u"DT_ENCERRAMENTO"_s, QDate(2015, 12, 28)},
         {u"NU_AUTORIZACAO"_s, u"3515200012345"_s},
         {u"CO_ENCERRAMENTO"_s, u"12"_s},
         {u"CO_CARATER_ATENDIMENTO"_s, u"01"_s},
         {u"CO_SISTEMA_ORIGEM"_s, u"1"_s}},
        {{u"CO_CNES"_s, u"2023067"_s},
         {u"NU_PACIENTE_CNS"_s, u"000000000000000"_s},
         {u"NU_PACIENTE_CPF"_s, u"98765432100"_s},
         {u"ST_PACIENTE_SEM_CPF_REGCIVIL"_s, u"N"_s},
         {u"NO_PACIENTE"_s, u"ANA SOUZA"_s},
         {u"DT_INICIAL"_s, QDate(2015, 12, 10)},
         {u"NU_PRONTUARIO"_s, u"77"_s},
         {u"DT_NASCIMENTO"_s, QDate(1975, 2, 28)},
         {u"TP_SEXO"_s, u"F"_s},
         {u"CO_NACIONALIDADE"_s, u"010"_s},
         {u"CO_RACA_COR"_s, u"05"_s},
         {u"CO_ETNIA"_s, u"0012"_s},
         {u"CO_MUNICIPIO"_s, u"330455"_s},
         {u"SG_UF"_s, u"RJ"_s},
         {u"ST_PACIENTE_SITUACAO_RUA"_s, u"S"_s},
         {u"ST_PACIENTE_USUARIO_DROGA"_s, u"N"_s},
         {u"DT_ENCERRAMENTO"_s, semData},
         {u"CO_SISTEMA_ORIGEM"_s, u"2"_s}},
        {{u"CO_CNES"_s, u"7654321"_s},
         {u"NU_PACIENTE_CNS"_s, u"700000000000005"_s},
         {u"NU_PACIENTE_CPF"_s, u"00000000000"_s},
         {u"ST_PACIENTE_SEM_CPF_REGCIVIL"_s, u"S"_s},
         {u"NO_PACIENTE"_s, u"PEDRO SEM CPF"_s},
         {u"DT_INICIAL"_s, QDate(2015, 11, 20)},
         {u"DT_NASCIMENTO"_s, QDate(2001, 1, 1)},
         {u"TP_SEXO"_s, u"M"_s},
         {u"CO_ETNIA"_s, u"0000"_s},
         {u"CO_NACIONALIDADE"_s, u"010"_s},
         {u"CO_MUNICIPIO"_s, u"355030"_s},
         {u"SG_UF"_s, u"SP"_s},
         {u"ST_PACIENTE_SITUACAO_RUA"_s, u"N"_s},
         {u"ST_PACIENTE_USUARIO_DROGA"_s, u"N"_s},
         {u"CO_SISTEMA_ORIGEM"_s, u"1"_s}},
    };
    // The third attendance has competence 201511, while all three belong to movement 201512.
    const QStringList competencias = {u"201512"_s, u"201512"_s, u"201511"_s};
    for (int i = 0; i < atendimentos.size(); ++i) {
        atendimento(*origem.dm, i + 1, u"201512"_s, competencias[i], u"1"_s, u"0"_s, atendimentos[i]);
        // Each attendance gets two actions, the second dated seven days after the start.
        acao(*origem.dm, i + 1, u"201512"_s,
             Acao{1, u"0301080208"_s, atendimentos[i].value(u"DT_INICIAL"_s).toDate(), 1, u"115"_s, u"001"_s,
                  u"980016287380843"_s, u"225133"_s, u"C"_s});
        acao(*origem.dm, i + 1, u"201512"_s,
             Acao{2, u"0301080232"_s, atendimentos[i].value(u"DT_INICIAL"_s).toDate().addDays(7), 12,
                  u"115"_s, u"002"_s, u"702004526138690"_s, u"223905"_s, u"T"_s});
    }
    QTemporaryDir saida;
    TDMExportacao exportacao(*origem.dm);
    // Exports the origin's month into a temporary folder. exportado.arquivo is the file written
    // there.
    const ResultadoExportacao exportado = exportacao.Exporta(u"UNID01"_s, saida.path());
    QVERIFY2(exportado.situacao == ResultadoExportacao::Concluida, qPrintable(exportado.mensagem));

    // Points DMJUVO back at the shared installation before reading the file here.
    DMJUVO = inst.dm.get();
    TDMImportacao i(*inst.dm);
    // The exported header must pass the first reading before the import.
    QCOMPARE(int(i.LeArquivo(exportado.arquivo).situacao), int(ArquivoProducaoLido::Lido));
    const ResultadoImportacaoProducao r = i.ImportaArquivoProducao(exportado.arquivo);
    QVERIFY2(r.situacao == Situacao::Importada, qPrintable(r.mensagem));
    // Three attendances with two actions each.
    QCOMPARE(r.atendimentos, 3);
    QCOMPARE(r.acoes, 6);

    // Field by field, as the file carries them: the plain names without
    // their accents, the zero fillers the file writes as blanks come back,
    // a value absent in one is empty in the other; the import's own values
    // (keys, registration date, phase) apart.
    const QStringList proprias = {u"SQ_ATENDIMENTO"_s, u"SQ_PACIENTE"_s, u"DT_REGISTRO"_s,
                                  u"DT_EXPORTACAO"_s,  u"ST_FASE"_s,     u"ST_ATENDIMENTO"_s};
    // Text columns the file carries without accents. The origin's values are stripped before
    // comparing.
    const QStringList semAcento = {u"NO_PACIENTE"_s,   u"NO_PACIENTE_MAE"_s, u"NO_PACIENTE_RESPONSAVEL"_s,
                                   u"DS_LOGRADOURO"_s, u"DS_COMPLEMENTO"_s,  u"DS_BAIRRO"_s};
    // Keys differ between the two databases, so rows are paired by attendance competence, CNES and
    // start date.
    const QString ordem = u"SELECT * FROM TB_ATENDIMENTO ORDER BY NU_CMPT_ATENDIMENTO, CO_CNES, DT_INICIAL"_s;
    auto normaliza = [&](Banco &b, bool deOrigem) {
        QList<QMap<QString, QString>> r;
        if (b.transacaoAtiva())
            b.confirmaRetendo();
        Consulta c(b);
        c.executa(ordem, {});
        while (c.proximo()) {
            QMap<QString, QString> m;
            for (int k = 0; k < c.registro().count(); ++k) {
                const QString nome = c.registro().fieldName(k);
                // The import's own values are left out of the comparison.
                if (proprias.contains(nome))
                    continue;
                const QVariant v = c.valor(k);
                QString t = v.isNull()                              ? QString()
                            : v.metaType().id() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                                    : v.toString().trimmed();
                // The accented name with an apostrophe is expected back with plain letters. The
                // patients check below shows the apostrophe arriving as a blank.
                if (deOrigem && semAcento.contains(nome))
                    t = RetiraAcentos(t).trimmed();
                // A record number of ten zeros at the origin is expected to arrive empty.
                if (nome == u"NU_PRONTUARIO"_s && t == u"0000000000"_s)
                    t.clear();
                m.insert(nome, t);
            }
            r << m;
        }
        return r;
    };
    const QList<QMap<QString, QString>> esperados = normaliza(origem.dm->BDJUVO, true);
    const QList<QMap<QString, QString>> obtidos = normaliza(inst.dm->BDJUVO, false);
    QCOMPARE(obtidos.size(), esperados.size());
    // Only the origin's columns are checked, and each must match. A column missing on this side
    // reads as empty.
    for (int k = 0; k < esperados.size(); ++k)
        for (auto it = esperados[k].begin(); it != esperados[k].end(); ++it)
            QVERIFY2(obtidos[k].value(it.key()) == it.value(),
                     qPrintable(u"atendimento %1, %2: \"%3\" em vez de \"%4\""_s.arg(k).arg(
                         it.key(), obtidos[k].value(it.key()), it.value())));

    const QString acoesSql =
        u"SELECT A.NU_CMPT_ATENDIMENTO, A.CO_CNES, A.DT_INICIAL, C.NU_LINHA, C.CO_PROCEDIMENTO, "
        u"C.DT_REALIZACAO, C.NU_QUANTIDADE, C.CO_SERVICO, C.CO_CLASSIFICACAO, "
        u"C.NU_CNS_PROFISSIONAL, C.CO_CBO, C.CO_INE, C.CO_LOCAL_REALIZACAO FROM TB_ATENDIMENTO A "
        u"JOIN TB_ATENDIMENTO_ACOES C ON C.SQ_ATENDIMENTO_ACOES = A.SQ_ATENDIMENTO AND "
        u"C.NU_CMPT_MOVIMENTO_ACOES = A.NU_CMPT_MOVIMENTO "
        u"ORDER BY A.NU_CMPT_ATENDIMENTO, A.CO_CNES, A.DT_INICIAL, C.NU_LINHA"_s;
    // Actions are compared row by row through the same query on both databases, with the
    // attendances' competence, CNES and date in place of the keys.
    QCOMPARE(linhas(inst.dm->BDJUVO, acoesSql), linhas(origem.dm->BDJUVO, acoesSql));

    // The patients, as the attendances carry them.
    QCOMPARE(linhas(inst.dm->BDJUVO,
                    u"SELECT P.NU_CPF, P.NU_CNS, P.NO_PACIENTE, P.DT_NASCIMENTO, P.TP_SEXO, "
                    u"P.CO_MUNICIPIO, P.SG_UF, P.CO_ETNIA, P.ST_SITUACAO_RUA FROM TB_PACIENTE P "
                    u"ORDER BY P.NO_PACIENTE"_s),
             (QList<QStringList>{
                 {u"98765432100"_s, u"000000000000000"_s, u"ANA SOUZA"_s, u"1975-02-28"_s, u"F"_s,
                  u"330455"_s, u"RJ"_s, u"0012"_s, u"S"_s},
                 {u"12345678909"_s, u"898001234567890"_s, u"JOAO D AVILA"_s, u"1980-05-15"_s, u"M"_s,
                  u"355030"_s, u"SP"_s, u"0000"_s, u"N"_s},
                 {u"00000000000"_s, u"700000000000005"_s, u"PEDRO SEM CPF"_s, u"2001-01-01"_s, u"M"_s,
                  u"355030"_s, u"SP"_s, u"0000"_s, u"N"_s},
             }));
}

// ---------------------------------------------------------------------------

void TstImportacao::linhaDeComando_data()
{
    // Columns: the tool's exit status, texts expected on standard output and on standard error,
    // and the attendances stored after it.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("saida");
    QTest::addColumn<QStringList>("erro");
    QTest::addColumn<int>("atendimentos");
    const QMap<QString, QString> a = atendimento();
    // The header summary the tool prints, with the name and body lines indented by two blanks.
    const QStringList cabecalho = {u"Competência: DEZ/2015"_s, u"Registros gravados: 3  Data: 05/01/2016"_s,
                                   u"  Nome: SECRETARIA DE ORIGEM"_s,
                                   u"  Orgão (M)unicipal ou (E)stadual: M"_s};
    // A complete import exits with 0.
    QTest::newRow("tudo importado") << arquivo({linhaCabecalho(), linhaAtendimento(a), linhaAcao(a)}) << 0
                                    << cabecalho + QStringList{u"ARQUIVO IMPORTADO COM SUCESSO."_s}
                                    << QStringList{} << 1;
    // A refused action gives exit 3, prints the error list's path and sends the restrictions
    // message to standard error. The attendance is kept.
    QTest::newRow("ação recusada: lista de erros")
        << arquivo({linhaCabecalho(), linhaAtendimento(a),
                    linhaAcao(a, {{u"CO_PROCEDIMENTO"_s, u"0301010072"_s}})})
        << 3 << QStringList{u"ARQUIVO DE ERROS: "_s}
        << QStringList{u"ALGUNS ATENDIMENTOS NÃO FORAM IMPORTADOS."_s} << 1;
    // An impossible date (31 February) in the action exits with 1. The competence is already
    // printed, the line number goes to standard error, and nothing is stored.
    QTest::newRow("linha ilegível: nada fica")
        << arquivo(
               {linhaCabecalho(), linhaAtendimento(a), linhaAcao(a, {{u"DT_REALIZACAO"_s, u"20150231"_s}})})
        << 1 << QStringList{u"Competência: DEZ/2015"_s} << QStringList{u"ERRO AO LER A LINHA: 3"_s} << 0;
    // A header with byte 3 changed exits with 1, with the invalid-header message on standard
    // error.
    QTest::newRow("cabeçalho inválido") << arquivo({troca(linhaCabecalho(), 3, 'X')}) << 1 << QStringList{}
                                        << QStringList{u"HEADER PADRÃO DO APAC INVÁLIDO."_s} << 0;
}

void TstImportacao::linhaDeComando()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(QStringList, saida);
    QFETCH(QStringList, erro);
    QFETCH(int, atendimentos);
    const QString caminho = grava(bytes, u"AACLI.DEZ"_s);
    QProcess cli;
    // Runs in the temporary folder, so the relative file name given to importar-producao is
    // resolved there.
    cli.setWorkingDirectory(pasta->path());
    // --pasta points the tool at the shared installation, so the database counted at the end is
    // the one it wrote to.
    cli.start(QStringLiteral(JUVO_CLI),
              QStringList{u"--pasta"_s, inst.pasta.path(), u"importar-producao"_s, u"AACLI.DEZ"_s});
    // Waits at most 60 seconds for the tool to finish.
    QVERIFY(cli.waitForFinished(60000));
    const QString out = QString::fromUtf8(cli.readAllStandardOutput());
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    // Both outputs are printed when the status differs.
    QVERIFY2(cli.exitCode() == status, qPrintable(out + err));
    for (const QString &s : saida)
        QVERIFY2(out.contains(s), qPrintable(out));
    for (const QString &s : erro)
        QVERIFY2(err.contains(s), qPrintable(err));
    const QString erros = TDMImportacao::CaminhoErros(caminho);
    // The printed path is the one CaminhoErros gives for the absolute file. It appears, like the
    // file itself, only with status 3.
    QCOMPARE(out.contains(u"ARQUIVO DE ERROS: "_s + erros), status == 3);
    QCOMPARE(QFileInfo::exists(erros), status == 3);
    QCOMPARE(conta(*inst.dm, u"TB_ATENDIMENTO"_s), atendimentos);
}

void TstImportacao::instalacaoEmRede()
{
    // Needs a database server named by JUVO_SERVIDOR_TESTE. Without it the test is skipped.
    const QString servidor = qEnvironmentVariable("JUVO_SERVIDOR_TESTE");
    if (servidor.isEmpty())
        QSKIP("JUVO_SERVIDOR_TESTE não definido");
    InstalacaoTeste rede;
    QVERIFY(rede.iniciaEmRede(servidor));
    // The global points at the network installation until the end of the test.
    DMJUVO = rede.dm.get();
    preparaInstalacao(*rede.dm, u"201512"_s, u"SECRETARIA EM REDE"_s);
    procedimentos(*rede.dm);
    const QMap<QString, QString> a = atendimento();
    const QMap<QString, QString> b = ana();
    // One refused action among two attendances.
    const QString caminho = grava(arquivo({linhaCabecalho(), linhaAtendimento(a), linhaAcao(a),
                                           linhaAcao(a, {{u"CO_PROCEDIMENTO"_s, u"0301010072"_s}}),
                                           linhaAtendimento(b), linhaAcao(b)}));
    TDMImportacao i(*rede.dm);
    const ResultadoImportacaoProducao r = i.ImportaArquivoProducao(caminho);
    // The refused action is left out and each patient keeps one action. Two patients are created.
    QVERIFY2(r.situacao == Situacao::ImportadaComRestricoes, qPrintable(r.mensagem));
    QCOMPARE(acoes(*rede.dm), (QStringList{u"JOAO DA SILVA/1/0301080208"_s, u"ANA SOUZA/1/0301080208"_s}));
    QCOMPARE(conta(*rede.dm, u"TB_PACIENTE"_s), 2);

    // A damaged file leaves the server's database as it was.
    const QString danificado =
        grava(arquivo({linhaCabecalho(), linhaAtendimento(atendimento({{u"DT_INICIAL"_s, u"20151204"_s}})),
                       linhaAcao(a).left(80)}),
              u"AAREDE.DEZ"_s);
    const ResultadoImportacaoProducao f = i.ImportaArquivoProducao(danificado);
    QCOMPARE(f.situacao, Situacao::Falhou);
    QCOMPARE(f.linhaErro, 3);
    QCOMPARE(conta(*rede.dm, u"TB_ATENDIMENTO"_s), 2);
    QCOMPARE(conta(*rede.dm, u"TB_PACIENTE"_s), 2);
    // The network installation is released, then DMJUVO returns to the shared one, so later tests
    // never use a freed module.
    rede.dm.reset();
    DMJUVO = inst.dm.get();
}

// Creates a QCoreApplication without a GUI and runs the tests. The .moc include that follows is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstImportacao)
#include "tst_importacao.moc"
