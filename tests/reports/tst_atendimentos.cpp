// The attendance listing and mirror on real Firebird databases: the
// selection and its lists, the printed listing and mirror read back from
// their PDF files, the spreadsheet read back from its XML (and through
// LibreOffice when it is installed), the text file's bytes, and juvo-cli.

#include "Atendimentos.h"
#include "comum/TextoPdf.h"
#include "reference/ArquivoZip.h"
#include "reports/ExportacaoAtendimentos.h"
#include "reports/UDMRelatorio.h"
#include "reports/UQrAtendimento.h"
#include "reports/UQrEspelhoAtendimento.h"
#include "util/Relogio.h"
#include "util/Win1252.h"

#include <QBuffer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Atendimentos;

// Lets FiltroAtendimento travel as a QTest data column in selecao_data.
Q_DECLARE_METATYPE(FiltroAtendimento)

namespace
{

// The lines of a PDF page as read, with the font's ligatures ("fi", "fl")
// taken apart again.
QStringList LinhasPdfTexto(const QString &arquivo, int pagina)
{
    QStringList l = LinhasPdf(arquivo, pagina);
    // U+FB01 and U+FB02 are the single-character "fi" and "fl" ligatures, turned back into two
    // letters so comparisons with plain text match.
    for (QString &s : l)
        s.replace(QChar(0xFB01), u"fi"_s).replace(QChar(0xFB02), u"fl"_s);
    return l;
}

// The drug boxes as "[X]" and "[ ]", however the blanks in them were read.
QStringList caixas(QStringList linhas)
{
    for (QString &l : linhas)
        l.replace(QRegularExpression(u"\\[\\s*X\\s*\\]"_s), u"[X]"_s)
            .replace(QRegularExpression(u"\\[\\s*\\]"_s), u"[ ]"_s);
    return linhas;
}

// Result of one juvo-cli run: status stays -1 when the process does not finish in time and becomes
// -2 when it does not exit normally.
struct SaidaCli {
    int status = -1;
    QString saida;
    QString erro;
};

// Keys of the form movement/number, e.g. "202601/2", in the list's order, as selecao_data lists
// its expectations.
QStringList chaves(const QList<AtendimentoRelatorio> &l)
{
    QStringList c;
    for (const AtendimentoRelatorio &a : l)
        c << a.CmptMovimento + u'/' + QString::number(a.SqAtendimento);
    return c;
}

// Returns a pointer into l, valid only while l lives, or nullptr when no attendance matches;
// movement and number together tell PEDRO (202512, 1) from MARIA (202601, 1).
const AtendimentoRelatorio *busca(const QList<AtendimentoRelatorio> &l, const QString &movimento, int sq)
{
    for (const AtendimentoRelatorio &a : l)
        if (a.CmptMovimento == movimento && a.SqAtendimento == sq)
            return &a;
    return nullptr;
}

// The 43 headings as the unit's spreadsheets have always had them.
const QStringList kTitulos = {u"NU_CMPT_MOVIMENTO"_s,
                              u"NU_CMPT_ATENDIMENTO"_s,
                              u"CO_CNES"_s,
                              u"NU_PACIENTE_CNS"_s,
                              u"NU_PACIENTE_CPF"_s,
                              u"DT_INICIAL"_s,
                              u"NO_PACIENTE"_s,
                              u"NU_PRONTUARIO"_s,
                              u"TP_SEXO"_s,
                              u"DT_NASCIMENTO"_s,
                              u"CO_MUNICIPIO"_s,
                              u"CO_NACIONALIDADE"_s,
                              u"CO_RACA_COR"_s,
                              u"CO_ETNIA"_s,
                              u"NO_PACIENTE_MAE"_s,
                              u"NO_PACIENTE_RESPONSAVEL"_s,
                              u"DS_LOGRADOURO"_s,
                              u"NU_LOGRADOURO"_s,
                              u"DS_COMPLEMENTO"_s,
                              u"CO_CEP"_s,
                              u"NU_CELULAR"_s,
                              u"NO_TELEFONE"_s,
                              u"DT_ENCERRAMENTO"_s,
                              u"CO_PACIENTE_ORIGEM"_s,
                              u"CO_ENCERRAMENTO"_s,
                              u"CO_CARACTER_ATENDIMENTO"_s,
                              u"CO_CID_PRINCIPAL"_s,
                              u"CO_CID_CAUSAS"_s,
                              u"ST_COB_EST_SAUDE_FAMILIA"_s,
                              u"CO_CNES_ESF"_s,
                              u"CO_PACIENTE_DESTINO"_s,
                              u"ST_ATENDIMENTO"_s,
                              u"ST_PACIENTE_SITUACAO_RUA"_s,
                              u"ST_PACIENTE_USUARIO_DROGA"_s,
                              u"CO_PROCEDIMENTO"_s,
                              u"NO_QUANTIDADE"_s,
                              u"CO_SERVICO"_s,
                              u"CO_CLASSIFICACAO"_s,
                              u"NU_CNS_PROFISSIONAL"_s,
                              u"CO_CBO"_s,
                              u"CO_LOCAL_REALIZACAO"_s,
                              u"NU_AUTORIZACAO"_s,
                              u"DT_REALIZACAO"_s};

// A spreadsheet read back from its XML parts, as a spreadsheet program
// would: the sheet's name, each cell's text, kind and number format.
struct Planilha {
    // One cell: its text (shared strings already resolved), its type attribute and the format code
    // reached through its style.
    struct Celula {
        QString valor;
        QString tipo; // "s" shared, "inlineStr", "str", "n" ...
        QString formato;
    };
    QStringList folhas;
    // Every cell element read is stored, including those without a value, so the formats of empty
    // cells can be checked.
    QHash<QString, Celula> celulas; // by reference, "C2"
    // The highest row number of any row element in the sheet, not a count of rows read.
    int linhas = 0;
    // Empty when reading went well; otherwise the last error from opening a part or parsing the
    // sheet.
    QString erro;

    // A missing reference gives an empty Celula, so cells absent from the XML read as empty text.
    Celula celula(const QString &ref) const { return celulas.value(ref); }
    // The values of row n from column A onward; 43 columns run from A to AQ.
    QStringList linha(int n, int colunas = 43) const
    {
        QStringList l;
        for (int c = 0; c < colunas; ++c)
            l << celula(coluna(c) + QString::number(n)).valor;
        return l;
    }
    // Turns a zero-based column index into letters by repeated division in base 26 without a zero
    // digit: 0 gives "A", 2 gives "C", 25 gives "Z", 26 gives "AA", 37 gives "AL" and 42 gives
    // "AQ".
    static QString coluna(int c)
    {
        QString s;
        for (++c; c > 0; c = (c - 1) / 26)
            s.prepend(QChar(u'A' + (c - 1) % 26));
        return s;
    }
};

// Reads one named part of the zip; when it cannot be opened, *erro gets the reason and an empty
// array is returned.
QByteArray parte(const QString &arquivo, const QString &nome, QString *erro)
{
    EntradaZip e;
    if (!e.abre(arquivo, nome)) {
        *erro = e.erro();
        return {};
    }
    return e.readAll();
}

Planilha lePlanilha(const QString &arquivo)
{
    Planilha p;
    // Each sheet element's name, in the workbook's order.
    QXmlStreamReader livro(parte(arquivo, u"workbook.xml"_s, &p.erro));
    while (!livro.atEnd()) {
        livro.readNext();
        if (livro.isStartElement() && livro.name() == u"sheet"_s)
            p.folhas << livro.attributes().value(u"name"_s).toString();
    }
    QStringList compartilhados;
    {
        QString semCompartilhados;
        QXmlStreamReader x(parte(arquivo, u"sharedStrings.xml"_s, &semCompartilhados));
        QString atual;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"si"_s)
                atual.clear();
            else if (x.isStartElement() && x.name() == u"t"_s)
                atual += x.readElementText();
            else if (x.isEndElement() && x.name() == u"si"_s)
                compartilhados << atual;
        }
    }
    // Number formats: the cell's style points to an xf, the xf to a format.
    QHash<QString, QString> codigos;
    // The numFmtId of each xf inside cellXfs, by position, since a cell's s attribute is an index
    // into that list; xf elements outside cellXfs are not collected.
    QStringList estilos;
    {
        QXmlStreamReader x(parte(arquivo, u"styles.xml"_s, &p.erro));
        bool emCellXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            // Only custom formats appear as numFmt elements; ids without one find no code in
            // codigos and leave the format empty.
            if (x.isStartElement() && x.name() == u"numFmt"_s)
                codigos.insert(x.attributes().value(u"numFmtId"_s).toString(),
                               x.attributes().value(u"formatCode"_s).toString());
            if (x.isStartElement() && x.name() == u"cellXfs"_s)
                emCellXfs = true;
            if (x.isEndElement() && x.name() == u"cellXfs"_s)
                emCellXfs = false;
            if (emCellXfs && x.isStartElement() && x.name() == u"xf"_s)
                estilos << x.attributes().value(u"numFmtId"_s).toString();
        }
    }
    QXmlStreamReader x(parte(arquivo, u"sheet1.xml"_s, &p.erro));
    QString ref;
    Planilha::Celula c;
    while (!x.atEnd()) {
        x.readNext();
        // The row's r attribute is its 1-based number; the largest one seen becomes p.linhas.
        if (x.isStartElement() && x.name() == u"row"_s)
            p.linhas = std::max(p.linhas, x.attributes().value(u"r"_s).toInt());
        // Each new cell starts from an empty Celula, so nothing carries over from the previous
        // cell.
        if (x.isStartElement() && x.name() == u"c"_s) {
            ref = x.attributes().value(u"r"_s).toString();
            c = {};
            c.tipo = x.attributes().value(u"t"_s).toString();
            const int s = x.attributes().value(u"s"_s).toInt();
            // Style 0, also what a missing s attribute reads as, and indexes beyond the collected
            // styles get no format.
            if (s > 0 && s < estilos.size())
                c.formato = codigos.value(estilos[s]);
        }
        // v holds a plain value or a shared-string index; t holds the text of an inline string.
        if (x.isStartElement() && (x.name() == u"v"_s || x.name() == u"t"_s)) {
            const QString v = x.readElementText();
            // For type "s" the value is looked up as an index; an index outside the list yields an
            // empty string.
            c.valor = c.tipo == u"s"_s ? compartilhados.value(v.toInt()) : v;
        }
        // The cell is stored at its end tag, after its value and format are known.
        if (x.isEndElement() && x.name() == u"c"_s)
            p.celulas.insert(ref, c);
    }
    // A parse error in the sheet replaces any earlier error text.
    if (x.hasError())
        p.erro = x.errorString();
    return p;
}

} // namespace

// The test functions share one installation with its databases and one temporary folder for the
// files they write; the database rows are inserted once in initTestCase and read by every test.
class TstAtendimentos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void selecao_data();
    void selecao();
    void valoresLigadosComoParametros();
    void listasDaCompetencia();
    void atendimentoComAcoesEDescricoes();

    void listagemImpressa();
    void listagemCabecalhoEmCadaPagina();

    void planilhaLida();
    void planilhaVazia();
    void planilhaNoLibreOffice();
    void textoGravado();
    void arquivoNaoGravadoDeixaOAnterior_data();
    void arquivoNaoGravadoDeixaOAnterior();

    void espelhoUmaPaginaPorAtendimento();
    void espelhoBlocos();
    void espelhoAcoesTransbordam();
    void telefoneEspelho_data();
    void telefoneEspelho();

    void cliRelatorioAtendimentos();
    void cliEspelho();

private:
    // Selects through a new TDMRelatorio on the installation's data each time; descricoes asks for
    // the mirror's descriptions.
    QList<AtendimentoRelatorio> seleciona(const FiltroAtendimento &f, bool descricoes = false);
    SaidaCli cli(const QStringList &args);
    InstalacaoTeste inst;
    // Holds the listing, mirror and spreadsheet files written by the tests.
    QTemporaryDir pasta;
};

void TstAtendimentos::initTestCase()
{
    QVERIFY(pasta.isValid());
    // The files written stay for a look when asked.
    if (qEnvironmentVariableIsSet("JUVO_TESTE_MANTEM")) {
        pasta.setAutoRemove(false);
        qInfo("arquivos em %s", qPrintable(pasta.path()));
    }
    // Everything below writes through inst.dm, so the installation must start first.
    QVERIFY(inst.inicia());
    // Reference rows, then competence and kit, then managing body, then the attendances.
    PreencheReferencia(*inst.dm);
    DefineCompetencia(*inst.dm);
    GravaGestor(*inst.dm);
    InsereAtendimentos(*inst.dm);
    // A fixed clock, so headers print "DATA: 03/02/2026" whatever the day the tests run.
    DefineRelogio([] { return QDateTime(QDate(2026, 2, 3), QTime(9, 30)); });
}

void TstAtendimentos::cleanupTestCase()
{
    // An empty function leaves the clock unset again after the last test.
    DefineRelogio({});
}

void TstAtendimentos::init()
{
    // Before each test DMJUVO points at inst.dm and the collected messages are cleared, so no test
    // sees another's messages.
    DMJUVO = inst.dm.get();
    inst.mensagens.limpa();
}

QList<AtendimentoRelatorio> TstAtendimentos::seleciona(const FiltroAtendimento &f, bool descricoes)
{
    TDMRelatorio dm(*inst.dm);
    return dm.SelecionaAtendimentos(f, descricoes);
}

void TstAtendimentos::selecao_data()
{
    using S = FiltroAtendimento::Situacao;
    using O = FiltroAtendimento::Ordem;
    QTest::addColumn<FiltroAtendimento>("filtro");
    QTest::addColumn<QStringList>("esperados");
    auto f = [](const QString &cmpt) {
        FiltroAtendimento x;
        x.Competencia = cmpt;
        return x;
    };
    // The whole competence holds PEDRO, whose movement is 202512 but whose attendance competence
    // is 202601, and lacks (202601, 4), whose attendance competence is 202512.
    const QStringList todos = {u"202512/1"_s, u"202601/1"_s, u"202601/2"_s, u"202601/3"_s};
    QTest::newRow("competência inteira, na ordem de entrada") << f(Competencia) << todos;
    QTest::newRow("outra competência") << f(u"202512"_s) << QStringList{u"202601/4"_s};
    QTest::newRow("competência vazia") << f(QString()) << QStringList();
    FiltroAtendimento x = f(Competencia);
    x.CNES = CNESB;
    QTest::newRow("CNES") << x << QStringList{u"202601/2"_s};
    x = f(Competencia);
    // Only the first two characters count, so "02-ATENCAO BASICA" selects the origin stored as
    // "02".
    x.Origem = u"02-ATENCAO BASICA"_s;
    QTest::newRow("origem pelos dois primeiros caracteres") << x << QStringList{u"202601/2"_s};
    x = f(Competencia);
    x.Destino = u"04"_s;
    QTest::newRow("destino") << x << QStringList{u"202601/3"_s};
    x = f(Competencia);
    x.Equipe = u"0000123456"_s;
    QTest::newRow("equipe da primeira ação") << x << QStringList{u"202601/1"_s};
    x.Equipe = u"0000999999"_s;
    QTest::newRow("equipe de outra ação que a primeira") << x << QStringList{u"202601/3"_s};
    x.Equipe = u"0000777777"_s;
    QTest::newRow("equipe do mesmo número noutro movimento") << x << QStringList{u"202512/1"_s};
    x.Equipe = u"0000555555"_s;
    QTest::newRow("equipe sem ações") << x << QStringList();
    x = f(Competencia);
    // ComErro selects the attendance with status "1", JOAO; SemErros the three others of the
    // competence.
    x.SituacaoAtendimento = S::ComErro;
    QTest::newRow("situação: com erro") << x << QStringList{u"202601/2"_s};
    x.SituacaoAtendimento = S::SemErros;
    QTest::newRow("situação: sem erros") << x << QStringList{u"202512/1"_s, u"202601/1"_s, u"202601/3"_s};
    x = f(Competencia);
    // All filters must hold together: CNESA, team 0000999999 and destination 04 leave only ANA,
    // and destination 00 leaves none.
    x.CNES = CNESA;
    x.Equipe = u"0000999999"_s;
    x.Destino = u"04"_s;
    QTest::newRow("condições somadas") << x << QStringList{u"202601/3"_s};
    x.Destino = u"00"_s;
    QTest::newRow("condições somadas, nenhum") << x << QStringList();
    x = f(Competencia);
    x.OrdemAtendimentos = O::Nome;
    // By name: ANA COSTA, JOAO PEREIRA, MARIA DA SILVA, PEDRO ALVES.
    QTest::newRow("ordem pelo nome") << x
                                     << QStringList{u"202601/3"_s, u"202601/2"_s, u"202601/1"_s,
                                                    u"202512/1"_s};
    x.OrdemAtendimentos = O::CPF;
    // PEDRO, MARIA and ANA share the zero-filled CPF and come in the order of the whole-competence
    // row, before JOAO's real CPF.
    QTest::newRow("ordem pelo CPF") << x
                                    << QStringList{u"202512/1"_s, u"202601/1"_s, u"202601/3"_s,
                                                   u"202601/2"_s};
    x.OrdemAtendimentos = O::CNS;
    // JOAO's zero-filled CNS sorts before the shared one; the three ties keep the same order as by
    // CPF.
    QTest::newRow("ordem pelo CNS") << x
                                    << QStringList{u"202601/2"_s, u"202512/1"_s, u"202601/1"_s,
                                                   u"202601/3"_s};
}

void TstAtendimentos::selecao()
{
    QFETCH(FiltroAtendimento, filtro);
    QFETCH(QStringList, esperados);
    // The keys are compared as a list, so the order of the selection is checked too.
    QCOMPARE(chaves(seleciona(filtro)), esperados);
}

void TstAtendimentos::valoresLigadosComoParametros()
{
    FiltroAtendimento f;
    f.Competencia = Competencia;
    // Each filter value holds quotes, so a value spliced into the statement text would change its
    // meaning.
    f.CNES = u"2023067' OR '1'='1"_s;
    f.Equipe = u"X' OR 'A'='A"_s;
    f.Origem = u"0'"_s;
    f.Destino = u"0'"_s;
    f.SituacaoAtendimento = FiltroAtendimento::Situacao::ComErro;
    QVariantMap parametros;
    // Builds the statement without running it, filling parametros with the values to bind.
    const QString sql = TDMRelatorio::SqlAtendimentos(f, &parametros);
    // No value is part of the statement's text.
    for (const QString &v : {Competencia, u"2023067"_s, u"'1'='1"_s, u"'A'='A"_s, u"0'"_s})
        QVERIFY2(!sql.contains(v), qPrintable(sql));
    // Not even a quote of the statement's own, so no literal of any kind sits in the text.
    QVERIFY(!sql.contains(u'\''));
    QCOMPARE(parametros.value(u"CMPT"_s).toString(), Competencia);
    QCOMPARE(parametros.value(u"CNES"_s).toString(), f.CNES);
    QCOMPARE(parametros.value(u"INE"_s).toString(), f.Equipe);
    QCOMPARE(parametros.value(u"ORIGEM"_s).toString(), u"0'"_s);
    // The ComErro situation is bound as "1", the status JOAO's attendance carries.
    QCOMPARE(parametros.value(u"SITUACAO"_s).toString(), u"1"_s);
    // And the values with quotes select nothing instead of everything,
    // whether or not they fit their columns.
    f.SituacaoAtendimento = FiltroAtendimento::Situacao::Todos;
    f.Equipe.clear();
    f.Origem.clear();
    f.Destino.clear();
    // CNES still holds the quoted value from above.
    QVERIFY(seleciona(f).isEmpty());
    f.CNES = u"1' OR 1"_s;
    QVERIFY(seleciona(f).isEmpty());
    f.CNES.clear();
    f.Equipe = u"0' OR '1'"_s;
    QVERIFY(seleciona(f).isEmpty());
    f.Equipe.clear();
    f.Origem = u"0'"_s;
    QVERIFY(seleciona(f).isEmpty());
}

void TstAtendimentos::listasDaCompetencia()
{
    TDMRelatorio dm(*inst.dm);
    // CNES values of the competence's attendances, sorted; 202512 finds only CNESA, from (202601,
    // 4), and an unused competence none.
    QCOMPARE(dm.ListaCNES(Competencia), (QStringList{CNESA, CNESB}));
    QCOMPARE(dm.ListaCNES(u"202512"_s), QStringList{CNESA});
    QCOMPARE(dm.ListaCNES(u"209901"_s), QStringList());
    // Teams of the actions of the competence's attendances, whatever their
    // movement; the zero filler is no team.
    QCOMPARE(dm.ListaEquipes(Competencia), (QStringList{u"0000123456"_s, u"0000777777"_s, u"0000999999"_s}));
    // The only attendance of 202512 has no action, so there is no team to list.
    QCOMPARE(dm.ListaEquipes(u"202512"_s), QStringList());
    // Origins and destinations come from the reference tables as "code-description", without a
    // competence.
    QCOMPARE(dm.ListaOrigens(), (QStringList{u"01-DEMANDA ESPONTANEA"_s, u"02-ATENCAO BASICA"_s}));
    QCOMPARE(dm.ListaDestinos(), (QStringList{u"00-PERMANENCIA"_s, u"04-ALTA"_s}));
}

void TstAtendimentos::atendimentoComAcoesEDescricoes()
{
    FiltroAtendimento f;
    f.Competencia = Competencia;
    // With descriptions, as the mirror selects them.
    const QList<AtendimentoRelatorio> l = seleciona(f, true);
    const AtendimentoRelatorio *maria = busca(l, Competencia, 1);
    QVERIFY(maria);
    QCOMPARE(maria->NomePaciente, u"MARIA DA SILVA"_s);
    // The attendance keeps its own name in NomePaciente and the registry's longer one in
    // NomeRegistro.
    QCOMPARE(maria->NomeRegistro, NomeRegistroMaria);
    QCOMPARE(maria->Acoes.size(), 2);
    QCOMPARE(maria->PrimeiraAcao()->Linha, 1);
    QCOMPARE(maria->PrimeiraAcao()->INE, u"0000123456"_s);
    // The name of the latest competence of the procedure.
    QCOMPARE(maria->PrimeiraAcao()->NomeProcedimento, NomeProcedimentoCurto);
    QCOMPARE(maria->PrimeiraAcao()->NomeCBO, u"MEDICO PSIQUIATRA"_s);
    QCOMPARE(maria->Acoes[1].NomeCBO, u"PSICOLOGO CLINICO"_s);
    QCOMPARE(maria->NomeMunicipio, u"Brasília"_s);
    QCOMPARE(maria->NomeCIDPrincipal, u"TRANST MENTAIS COMPORT DEV USO ALCOOL-SINDR DEPEND"_s);
    QCOMPARE(maria->NomeRacaCor, u"PARDA"_s);
    QCOMPARE(maria->NomeOrigem, u"DEMANDA ESPONTANEA"_s);
    QCOMPARE(maria->NomeDestino, u"PERMANENCIA"_s);

    const AtendimentoRelatorio *joao = busca(l, Competencia, 2);
    QVERIFY(joao);
    QVERIFY(joao->Acoes.isEmpty());
    // With no actions PrimeiraAcao returns null rather than an empty action.
    QVERIFY(!joao->PrimeiraAcao());
    // Same number, previous movement: only its own action.
    const AtendimentoRelatorio *pedro = busca(l, u"202512"_s, 1);
    QVERIFY(pedro);
    QCOMPARE(pedro->Acoes.size(), 1);
    QCOMPARE(pedro->PrimeiraAcao()->INE, u"0000777777"_s);
    // Its patient is not in the registry: the attendance's own name.
    QCOMPARE(pedro->NomeRegistro, u"PEDRO ALVES"_s);

    // Without the mirror's descriptions only the actions' names are read.
    const QList<AtendimentoRelatorio> simples = seleciona(f);
    // Without descriptions the municipality name stays empty while the procedure name is still
    // read.
    QVERIFY(busca(simples, Competencia, 1)->NomeMunicipio.isEmpty());
    QCOMPARE(busca(simples, Competencia, 1)->PrimeiraAcao()->NomeProcedimento, NomeProcedimentoCurto);
}

void TstAtendimentos::listagemImpressa()
{
    FiltroAtendimento f;
    f.Competencia = Competencia;
    // The header comes from the session: managing body from GravaGestor, competence from
    // DefineCompetencia.
    const TQrAtendimento relatorio(seleciona(f), CabecalhoAtendimentos::DaSessao(*inst.dm));
    const QString arquivo = pasta.filePath(u"listagem.pdf"_s);
    QString erro;
    // On failure the reason in erro is printed with the test's message.
    QVERIFY2(relatorio.GravaPdf(arquivo, &erro), qPrintable(erro));
    QString tamanho;
    QCOMPARE(PaginasPdf(arquivo, &tamanho), 1);
    QVERIFY2(tamanho.startsWith(u"842 x 595"_s), qPrintable(tamanho)); // A4 landscape
    const QStringList l = LinhasPdfTexto(arquivo, 1);
    QVERIFY2(l.size() >= 12, qPrintable(l.join(u'\n')));
    // The first seven lines are the page header and the column heading; the date comes from the
    // fixed clock and "Movimento: 01/2026" from competence 202601.
    QCOMPARE(l.mid(0, 7),
             (QStringList{u"KELMARO JUVO - JUVO PAG.: 1"_s,
                          u"VERSÃO: 03.03 Relatório de Atendimentos DATA: 03/02/2026"_s,
                          u"Movimento: 01/2026"_s, u"Nome: SECRETARIA MUNICIPAL DE SAUDE Sigla: SMSDF"_s,
                          u"C.N.P.J.: 11222333000181"_s, u"Relação de Atendimentos - PSI"_s,
                          u"Realização CNES CNS Nome Paciente Ação Realizada CBO Profissional Equipe"_s}));
    const QString texto = l.mid(7).join(u'\n');
    // PEDRO: the long procedure name wraps within its column.
    QVERIFY2(l[7].startsWith(u"12/01/2026 2023067 291417776310002 PEDRO ALVES 0301080232-ACOMPANHAMENTO"_s),
             qPrintable(texto));
    // PEDRO is the first row, so l[7] is his; its end shows the occupation and team after the
    // wrapped name.
    QVERIFY2(l[7].endsWith(u"225133-MEDICO PSIQUIATRA 0000777777"_s), qPrintable(l[7]));
    // MARIA: the first action (line 1) and its team.
    QVERIFY2(l.contains(u"12/01/2026 2023067 291417776310002 MARIA DA SILVA 0301080208-ACOLHIMENTO NOTURNO "
                        u"225133-MEDICO PSIQUIATRA 0000123456"_s),
             qPrintable(texto));
    // JOAO: no actions (empty action columns) and no CNS (the CPF).
    QVERIFY2(l.contains(u"2077396 52998224725 JOAO PEREIRA"_s), qPrintable(texto));
    // ANA: a first action without team leaves the column empty.
    QVERIFY2(l.contains(u"12/01/2026 2023067 291417776310002 ANA COSTA 0301080208-ACOLHIMENTO NOTURNO "
                        u"225133-MEDICO PSIQUIATRA"_s),
             qPrintable(texto));
    // The zero team filler is never printed.
    QVERIFY(!texto.contains(u"0000000000"_s));
    // Only the first action is listed, so ANA's second-action team does not appear.
    QVERIFY(!texto.contains(u"0000999999"_s));
    // The whole procedure name is there, over its lines.
    const QString junto = texto.simplified();
    // The wrapped name is split over lines, so each word is looked for in the joined text.
    for (const QString &palavra : NomeProcedimentoLongo.split(u' '))
        QVERIFY2(junto.contains(palavra), qPrintable(palavra));
}

void TstAtendimentos::listagemCabecalhoEmCadaPagina()
{
    QList<AtendimentoRelatorio> l;
    // Eighty attendances without actions, enough for more than one page.
    for (int i = 1; i <= 80; ++i) {
        AtendimentoRelatorio a;
        a.SqAtendimento = i;
        a.CNES = CNESA;
        a.CNS = CNS;
        // Three-digit zero-padded numbers, e.g. "PACIENTE 007", make each row's text unique.
        a.NomePaciente = u"PACIENTE %1"_s.arg(i, 3, 10, QChar(u'0'));
        l << a;
    }
    const TQrAtendimento relatorio(l, CabecalhoAtendimentos::DaSessao(*inst.dm));
    const QString arquivo = pasta.filePath(u"paginas.pdf"_s);
    QVERIFY(relatorio.GravaPdf(arquivo));
    const int paginas = PaginasPdf(arquivo);
    QVERIFY(paginas >= 2);
    QStringList todas;
    for (int p = 1; p <= paginas; ++p) {
        const QStringList linhas = LinhasPdfTexto(arquivo, p);
        QCOMPARE(linhas[0], u"KELMARO JUVO - JUVO PAG.: %1"_s.arg(p));
        QCOMPARE(linhas[6], u"Realização CNES CNS Nome Paciente Ação Realizada CBO Profissional Equipe"_s);
        todas << linhas.mid(7);
    }
    // Exactly 80 lines below the headings over all pages: one line per row and nothing else
    // printed there.
    QCOMPARE(todas.size(), 80);
    for (int i = 1; i <= 80; ++i)
        QCOMPARE(todas[i - 1], u"2023067 %1 PACIENTE %2"_s.arg(CNS).arg(i, 3, 10, QChar(u'0')));
}

void TstAtendimentos::planilhaLida()
{
    FiltroAtendimento f;
    f.Competencia = Competencia;
    const QList<AtendimentoRelatorio> atendimentos = seleciona(f);
    const QString arquivo = pasta.filePath(u"atendimentos.xlsx"_s);
    QString erro;
    QList<int> progresso;
    // The callback collects each progress value it is given.
    QVERIFY2(GravaPlanilhaAtendimentos(arquivo, atendimentos, &erro, [&](int n) { progresso << n; }),
             qPrintable(erro));
    // One progress call per attendance, counting 1 to 4.
    QCOMPARE(progresso, (QList<int>{1, 2, 3, 4}));
    const Planilha p = lePlanilha(arquivo);
    QVERIFY2(p.erro.isEmpty(), qPrintable(p.erro));
    QCOMPARE(p.folhas, QStringList{u"Planilha de Atendimentos"_s});
    // The heading row plus four rows of data.
    QCOMPARE(p.linhas, 5);
    QCOMPARE(p.linha(1), kTitulos);
    // AR is the 44th column, one past the headings.
    QCOMPARE(p.celula(u"AR1"_s).valor, QString());

    // MARIA, in the second row of data.
    const QStringList maria = p.linha(3);
    QCOMPARE(maria, (QStringList{u"202601"_s,
                                 u"202601"_s,
                                 CNESA,
                                 CNS,
                                 u"00000000000"_s,
                                 u"10/01/2026"_s,
                                 NomeRegistroMaria,
                                 u"12345"_s,
                                 u"F"_s,
                                 u"17/05/1980"_s,
                                 u"530010"_s,
                                 u"010"_s,
                                 u"03"_s,
                                 u"0001"_s,
                                 u"JOSEFA DA SILVA"_s,
                                 u"JOSÉ DA SILVA"_s,
                                 u"QUADRA 2 BLOCO C"_s,
                                 u"15"_s,
                                 u"APTO 101"_s,
                                 u"70040010"_s,
                                 u"61999998888"_s,
                                 u"6133334444"_s,
                                 u"31/01/2026"_s,
                                 u"01"_s,
                                 u"21"_s,
                                 u"01"_s,
                                 u"F102"_s,
                                 u"F200"_s,
                                 u"S"_s,
                                 u"2058391"_s,
                                 u"00"_s,
                                 u"0"_s,
                                 u"N"_s,
                                 u"S"_s,
                                 ProcedimentoCurto,
                                 u"1"_s,
                                 u"115"_s,
                                 u"001"_s,
                                 u"898001160662738"_s,
                                 u"225133"_s,
                                 u"C"_s,
                                 u"5326100000019"_s,
                                 u"12/01/2026"_s}));
    // Every value is text, never a number or a date.
    for (auto it = p.celulas.begin(); it != p.celulas.end(); ++it)
        if (!it->valor.isEmpty())
            QVERIFY2(it->tipo == u"s"_s || it->tipo == u"inlineStr"_s || it->tipo == u"str"_s,
                     qPrintable(it.key() + u' ' + it->tipo));
    // Columns C and AL of every row of data carry the number format, even
    // empty; no other column does.
    for (int linha = 2; linha <= 5; ++linha)
        for (int c = 0; c < 43; ++c) {
            const QString ref = Planilha::coluna(c) + QString::number(linha);
            // Index 2 is column C, CO_CNES, and index 37 column AL, CO_CLASSIFICACAO.
            const QString esperado =
                c == 2 || c == 37 ? QString::fromLatin1(kFormatoNumericoPlanilha) : QString();
            QCOMPARE(p.celula(ref).formato, esperado);
        }
    // The format is compared literally to the writer's constant.
    QCOMPARE(QString::fromLatin1(kFormatoNumericoPlanilha), u"0000000000000_);(0000000000000)"_s);
    // The heading row carries no format, even in column C.
    QCOMPARE(p.celula(u"C1"_s).formato, QString());
    // JOAO: no action, so nothing in the action columns.
    const QStringList joao = p.linha(4);
    QCOMPARE(joao[2], CNESB);
    QCOMPARE(joao[3], u"000000000000000"_s);
    QCOMPARE(joao[4], CPF);
    // Indexes 34 to 40, procedure to place, are empty; so is 42, the realization date.
    QCOMPARE(joao.mid(34, 7), QStringList(7));
    QCOMPARE(joao[42], QString());
    // PEDRO: the registry does not have him, his attendance does.
    QCOMPARE(p.linha(2)[6], u"PEDRO ALVES"_s);
}

void TstAtendimentos::planilhaVazia()
{
    // No attendance: the headings alone, in memory.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString erro;
    // The QIODevice overload, with an empty list.
    QVERIFY2(GravaPlanilhaAtendimentos(&buffer, {}, &erro), qPrintable(erro));
    const QString arquivo = pasta.filePath(u"vazia.xlsx"_s);
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(buffer.data());
    f.close();
    // "PK" is the signature a zip archive starts with.
    QVERIFY(buffer.data().startsWith("PK"));
    const Planilha p = lePlanilha(arquivo);
    QCOMPARE(p.folhas, QStringList{u"Planilha de Atendimentos"_s});
    // Only the heading row is there.
    QCOMPARE(p.linhas, 1);
    QCOMPARE(p.linha(1), kTitulos);
}

void TstAtendimentos::planilhaNoLibreOffice()
{
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
    if (soffice.isEmpty())
        QSKIP("LibreOffice não instalado");
    FiltroAtendimento f;
    f.Competencia = Competencia;
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(u"lo.xlsx"_s);
    QVERIFY(GravaPlanilhaAtendimentos(arquivo, seleciona(f)));
    // A profile of its own: no other running office is disturbed.
    QProcess p;
    // Converts the spreadsheet to CSV with the filter options given, writing lo.csv next to it.
    p.start(soffice, {u"-env:UserInstallation=file://"_s + dir.filePath(u"perfil"_s), u"--headless"_s,
                      u"--convert-to"_s, u"csv:Text - txt - csv (StarCalc):59,34,76,1"_s, u"--outdir"_s,
                      dir.path(), arquivo});
    // Waits up to three minutes for the conversion.
    QVERIFY(p.waitForFinished(180000));
    QFile csv(dir.filePath(u"lo.csv"_s));
    // The converter's error output is shown when the CSV is missing.
    QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(QString::fromUtf8(p.readAllStandardError())));
    // Text cells may come quoted; no value holds a quote of its own.
    const QStringList linhas = QString::fromUtf8(csv.readAll()).remove(u'"').split(u'\n', Qt::SkipEmptyParts);
    // The heading plus four rows, with empty lines dropped.
    QCOMPARE(linhas.size(), 5);
    // The CSV is semicolon-separated, so its first line is the headings joined by ";".
    QCOMPARE(linhas[0].trimmed(), kTitulos.join(u';'));
    // The spreadsheet program shows the values as text: codes keep their
    // leading zeros, dates as written.
    QVERIFY2(linhas[2].startsWith(u"202601;202601;2023067;291417776310002;00000000000;10/01/2026;"_s +
                                  NomeRegistroMaria + u";12345;F;17/05/1980;530010;010;03;0001;"_s),
             qPrintable(linhas[2]));
    QVERIFY2(linhas[2].trimmed().endsWith(u";0301080208;1;115;001;898001160662738;225133;C;5326100000019;"
                                          u"12/01/2026"_s),
             qPrintable(linhas[2]));
}

void TstAtendimentos::textoGravado()
{
    FiltroAtendimento f;
    f.Competencia = Competencia;
    const QList<AtendimentoRelatorio> atendimentos = seleciona(f);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString erro;
    QVERIFY2(GravaTextoAtendimentos(&buffer, atendimentos, &erro), qPrintable(erro));
    const QByteArray bytes = buffer.data();
    // The file ends with CR LF, so splitting on LF leaves an empty last piece, taken off below.
    QVERIFY(bytes.endsWith("\r\n"));
    // Every line ends in CR LF; compared below without it.
    QList<QByteArray> linhas = bytes.split('\n');
    QCOMPARE(linhas.takeLast(), QByteArray());
    QCOMPARE(linhas.size(), 5);
    for (QByteArray &l : linhas) {
        QVERIFY(l.endsWith('\r'));
        l.chop(1);
    }
    // The text file's heading line, with its own column names.
    QCOMPARE(
        linhas[0],
        QByteArray(
            "NU_CMPT_MOVIMENTO;NU_CMPT_ATENDIMENTO;CO_CNES;NU_PACIENTE_CNS;NU_PACIENTE_CPF;DT_INICIAL;"
            "NO_PACIENTE;NU_PRONTUARIO;TP_SEXO;DT_NASCIMENTO;CO_MUNICIPIO;CO_NACIONALIDADE;CO_RACA_COR;"
            "CO_ETNIA;NO_PACIENTE_MAE;NO_PACIENTE_RESPONSAVEL;DS_LOGRADOURO;NU_LOGRADOURO;DS_COMPLEMENTO;"
            "CO_CEP;NU_CELULAR;NU_TELEFONE;DT_ENCERRAMENTO;CO_PACIENTE_ORIGEM;CO_ENCERRAMENTO;"
            "CO_CARACTER_ATENDIMENTO;CO_CID_PRINCIPAL;CO_CID_CAUSAS;ST_COB_EST_SAUDE_FAMILIA;"
            "CO_CNES_ESF;CO_PACIENTE_DESTINO;ST_ATENDIMENTO;ST_PACIENTE_SITUACAO_RUA;"
            "ST_PACIENTE_USUARIO_DROGA;CO_PROCEDIMENTO;NU_QUANTIDADE;CO_SERVICO;CO_CLASSIFICACAO;"
            "CO_CNS_PROFISSIONAL;CO_CBO;CO_LOCAL_REALIZACAO;NU_AUTORIZACAO;DT_REALIZACAO"));
    // n blanks, for the padding of fixed-width values.
    auto b = [](int n) { return QByteArray(n, ' '); };
    // MARIA: every value, the first 23 filled to their widths; her own
    // name (not the registry's), in Windows-1252.
    const QByteArray maria =
        "202601;202601;2023067;291417776310002;00000000000;10/01/2026;MARIA DA SILVA" + b(16) + ";12345" +
        b(10) + ";F;17/05/1980;530010 ;010;03;0001;JOSEFA DA SILVA" + b(15) + ";JOS\xC9 DA SILVA" + b(17) +
        ";QUADRA 2 BLOCO C" + b(14) +
        ";15   ;APTO 101  ;70040010;"
        "61999998888;6133334444 ;31/01/2026;01;21;01;F102;F200;S;2058391;00;0;N;S;0301080208;1;"
        "115;001;898001160662738;225133;C;5326100000019;12/01/2026;";
    QCOMPARE(linhas[2], maria);
    // JOAO, 12 letters: his name, 18 blanks and ";"; no action, so the
    // action values are empty; empty values of the first 23 are blanks.
    const QByteArray joao = "202601;202601;2077396;000000000000000;52998224725;10/01/2026;JOAO PEREIRA" +
                            b(18) + ";0000000000" + b(5) + ";M;" + b(10) + ";530010 ;000;" + b(2) + ";" +
                            b(4) + ";" + b(30) + ";" + b(30) + ";" + b(30) + ";" + b(5) + ";" + b(10) + ";" +
                            b(8) + ";" + b(11) + ";" + b(11) + ";" + b(10) + ";02;;;;;;;00;1;N;N;;;;;;;;;;";
    QCOMPARE(linhas[3], joao);
    QVERIFY(linhas[3].contains("JOAO PEREIRA" + b(18) + ";"));

    // Nothing selected: the heading line alone.
    QBuffer vazio;
    vazio.open(QIODevice::WriteOnly);
    QVERIFY(GravaTextoAtendimentos(&vazio, {}));
    // Nothing selected gives the heading line and its CR LF alone.
    QCOMPARE(vazio.data(), linhas[0] + "\r\n");

    // A name outside Windows-1252 is refused, not changed into another.
    AtendimentoRelatorio estranho = *busca(atendimentos, Competencia, 2);
    // U+4E2D has no Windows-1252 form.
    estranho.NomePaciente = u"JOÃO \u4E2D"_s;
    QBuffer recusado;
    recusado.open(QIODevice::WriteOnly);
    // The writer refuses, and the error names the encoding.
    QVERIFY(!GravaTextoAtendimentos(&recusado, {estranho}, &erro));
    QVERIFY2(erro.contains(u"Windows-1252"_s), qPrintable(erro));
}

void TstAtendimentos::arquivoNaoGravadoDeixaOAnterior_data()
{
    QTest::addColumn<bool>("planilha");
    QTest::newRow("planilha") << true;
    QTest::newRow("texto") << false;
}

void TstAtendimentos::arquivoNaoGravadoDeixaOAnterior()
{
    QFETCH(bool, planilha);
    FiltroAtendimento f;
    f.Competencia = Competencia;
    const QList<AtendimentoRelatorio> atendimentos = seleciona(f);
    // The same checks run for the spreadsheet and the text writer.
    auto grava = [&](const QString &arquivo, QString *erro) {
        return planilha ? GravaPlanilhaAtendimentos(arquivo, atendimentos, erro)
                        : GravaTextoAtendimentos(arquivo, atendimentos, erro);
    };
    QString erro;
    // A path in a folder that does not exist fails with an error and creates no file.
    QVERIFY(!grava(pasta.filePath(u"nao-existe/arquivo"_s), &erro));
    QVERIFY(!erro.isEmpty());
    QVERIFY(!QFile::exists(pasta.filePath(u"nao-existe/arquivo"_s)));

    QTemporaryDir dir;
    const QString arquivo = dir.filePath(u"anterior"_s);
    QFile anterior(arquivo);
    QVERIFY(anterior.open(QIODevice::WriteOnly));
    anterior.write("ANTERIOR");
    anterior.close();
    if (!planilha) {
        // A line refused half-way keeps the previous file whole, and no
        // piece of the new one is left beside it.
        QList<AtendimentoRelatorio> recusados = atendimentos;
        // Only the last attendance has the unencodable name, so earlier lines are written before
        // the refusal.
        recusados.last().NomePaciente = u"\u4E2D"_s;
        QVERIFY(!GravaTextoAtendimentos(arquivo, recusados, &erro));
        QVERIFY(anterior.open(QIODevice::ReadOnly));
        QCOMPARE(anterior.readAll(), QByteArray("ANTERIOR"));
        anterior.close();
        // Hidden files are listed too, so a temporary file of any name would show here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"anterior"_s});
    }

    // A folder that cannot be written keeps the previous file whole.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    erro.clear();
    const bool gravou = grava(arquivo, &erro);
    // Permissions come back before any check, so the temporary folder can still be removed if the
    // test fails.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // An account that writes in the folder anyway cannot test this, so the test is skipped.
    if (gravou)
        QSKIP("a conta do teste escreve em pastas protegidas");
    QVERIFY(!erro.isEmpty());
    QVERIFY(anterior.open(QIODevice::ReadOnly));
    QCOMPARE(anterior.readAll(), QByteArray("ANTERIOR"));
}

void TstAtendimentos::espelhoUmaPaginaPorAtendimento()
{
    // Three attendances of origin 01, in order of CPF.
    FiltroAtendimento f;
    f.Competencia = Competencia;
    f.Origem = u"01"_s;
    f.OrdemAtendimentos = FiltroAtendimento::Ordem::CPF;
    // Origin 01 leaves out JOAO; the CPF order puts PEDRO first, then MARIA and ANA.
    const QList<AtendimentoRelatorio> l = seleciona(f, true);
    QCOMPARE(l.size(), 3);
    const TQrEspelhoAtendimento espelho(l, CabecalhoAtendimentos::DaSessao(*inst.dm));
    const QString arquivo = pasta.filePath(u"espelho3.pdf"_s);
    QVERIFY(espelho.GravaPdf(arquivo));
    QString tamanho;
    // One page per attendance, in A4 portrait.
    QCOMPARE(PaginasPdf(arquivo, &tamanho), 3);
    QVERIFY2(tamanho.startsWith(u"595 x 842"_s), qPrintable(tamanho)); // A4 portrait
    const QStringList nomes = {u"PEDRO ALVES"_s, u"MARIA DA SILVA"_s, u"ANA COSTA"_s};
    for (int p = 1; p <= 3; ++p) {
        const QStringList linhas = LinhasPdfTexto(arquivo, p);
        QVERIFY2(linhas.size() > 20, qPrintable(linhas.join(u'\n')));
        QCOMPARE(linhas[0], u"KELMARO JUVO - JUVO PAG.: %1"_s.arg(p));
        QCOMPARE(linhas[1], u"VERSÃO: 03.03 Espelho do Atendimento DATA: 03/02/2026"_s);
        QCOMPARE(linhas[2], u"Movimento: 01/2026"_s);
        QCOMPARE(linhas[3], u"Identificação do Usuário do SUS"_s);
        const QString texto = linhas.join(u'\n');
        QCOMPARE(texto.count(u"Identificação do Usuário do SUS"_s), 1);
        QCOMPARE(texto.count(u"Ações Realizadas"_s), 1);
        // Each page names its own patient and none of the others.
        for (int outro = 0; outro < 3; ++outro)
            QCOMPARE(texto.contains(nomes[outro]), outro == p - 1);
    }
}

void TstAtendimentos::espelhoBlocos()
{
    FiltroAtendimento f;
    f.Competencia = Competencia;
    f.OrdemAtendimentos = FiltroAtendimento::Ordem::Nome;
    const QList<AtendimentoRelatorio> l = seleciona(f, true);
    // By name the mirror pages are ANA, JOAO, MARIA and PEDRO, so MARIA is page 3 and JOAO page 2.
    QCOMPARE(chaves(l), (QStringList{u"202601/3"_s, u"202601/2"_s, u"202601/1"_s, u"202512/1"_s}));
    const TQrEspelhoAtendimento espelho(l, CabecalhoAtendimentos::DaSessao(*inst.dm));
    const QString arquivo = pasta.filePath(u"espelho.pdf"_s);
    QVERIFY(espelho.GravaPdf(arquivo));
    QCOMPARE(PaginasPdf(arquivo), 4);

    // MARIA, every field filled.
    const QStringList maria = LinhasPdfTexto(arquivo, 3);
    const QString m = maria.join(u'\n');
    // True when the label line is found and the very next line holds the values.
    auto segue = [&maria](const QString &rotulos, const QString &valores) {
        const int i = int(maria.indexOf(rotulos));
        return i >= 0 && i + 1 < maria.size() && maria[i + 1] == valores;
    };
    QVERIFY2(segue(u"NºProntuário CNS/CPF Nome Paciente Pessoa sem CPF/RegCivil? NÃO"_s,
                   u"12345 291417776310002 MARIA DA SILVA"_s),
             qPrintable(m));
    // The ethnicity's long name wraps within its column.
    QVERIFY2(segue(u"Sexo Dt.Nascimento Nacionalidade Raça/Cor Etnia Indigena"_s,
                   u"F 17/05/1980 010 - BRASILEIRO 03 - PARDA 0001 - ACONA (WAKONAS,"_s),
             qPrintable(m));
    QVERIFY2(segue(u"F 17/05/1980 010 - BRASILEIRO 03 - PARDA 0001 - ACONA (WAKONAS,"_s, u"NACONAS)"_s),
             qPrintable(m));
    QVERIFY2(segue(u"Nome da Mãe Nome do Responsável"_s, u"JOSEFA DA SILVA JOSÉ DA SILVA"_s), qPrintable(m));
    QVERIFY2(segue(u"Munício de Residência CEP Endereço"_s, u"530010 - Brasília 70040010 QUADRA 2 BLOCO C"_s),
             qPrintable(m));
    // Both phones print with the first two digits in parentheses, as TelefoneEspelho formats them.
    QVERIFY2(segue(u"Complemento Telefone Celular Telefone de Contato"_s,
                   u"APTO 101 (61)999998888 (61)33334444"_s),
             qPrintable(m));
    QVERIFY2(segue(u"Data de Inicio Competência Origem do Paciente CNES.Exec."_s,
                   u"10/01/2026 01/2026 01 - DEMANDA ESPONTANEA 2023067"_s),
             qPrintable(m));
    // Drug user of "AO": alcohol and others marked, crack not.
    QVERIFY2(
        caixas(maria).contains(u"Nº da Autorização: 5326100000019 Usuário de Álcool e/ou Outras Drogas? SIM "
                               u"Alcool [X] Crack [ ] Outros [X]"_s),
        qPrintable(m));
    QVERIFY2(segue(u"CID Principal"_s, u"F102 - TRANST MENTAIS COMPORT DEV USO ALCOOL-SINDR DEPEND"_s),
             qPrintable(m));
    QVERIFY2(segue(u"CID Causas Assoc."_s, u"F200 - ESQUIZOFRENIA PARANOIDE"_s), qPrintable(m));
    QVERIFY2(segue(u"Existe cobertura de ESF ?"_s, u"SIM 2058391"_s), qPrintable(m));
    QVERIFY2(segue(u"Destino do Paciente Data de Fim"_s, u"00 - PERMANENCIA 31/01/2026"_s), qPrintable(m));
    // The action captions, then the two actions in the order of their lines.
    const int acoes = int(maria.indexOf(u"Ações Realizadas"_s));
    QVERIFY2(acoes > 0, qPrintable(m));
    QCOMPARE(
        maria.mid(acoes + 1, 4),
        (QStringList{u"Codigo da Ação Descrição QTDE. Dt.Realiz."_s, u"CBO Descrição SRV. CLASS."_s,
                     u"CNS Prof.Executante Codigo de Identificação Nacional da Equipe / Descrição / Tipo"_s,
                     u"Local da Realização?"_s}));
    // Each action takes four lines: code, name, quantity and date; occupation, service and
    // classification; professional and team; place, with "C" printed "Casa".
    QCOMPARE(maria.mid(acoes + 5, 4), (QStringList{u"0301080208 - ACOLHIMENTO NOTURNO 1 12/01/2026"_s,
                                                   u"225133 - MEDICO PSIQUIATRA 115 001"_s,
                                                   u"898001160662738 0000123456"_s, u"Casa"_s}));
    // The second: a long name over two lines, no team ("0000000000"), in
    // the territory.
    const QStringList segunda = maria.mid(acoes + 9);
    QVERIFY2(segunda.size() >= 5, qPrintable(m));
    QVERIFY2(segunda[0].startsWith(u"0301080232 - ACOMPANHAMENTO DE PESSOAS"_s) &&
                 segunda[0].endsWith(u" 2 13/01/2026"_s),
             qPrintable(segunda[0]));
    const int cbo = int(segunda.indexOf(u"251510 - PSICOLOGO CLINICO 115 002"_s));
    QVERIFY2(cbo > 0, qPrintable(m));
    // No team after the professional's CNS, and place "T" printed "Território".
    QCOMPARE(segunda.mid(cbo + 1, 2), (QStringList{u"898001160662738"_s, u"Território"_s}));
    // The zero team filler is never printed on the mirror.
    QVERIFY(!m.contains(u"0000000000"_s));

    // JOAO: no CNS (his CPF), nationality "000" empty, not a drug user
    // (no X, though "AC" is stored), no actions.
    const QStringList joao = LinhasPdfTexto(arquivo, 2);
    const QString j = joao.join(u'\n');
    QVERIFY2(joao.contains(u"52998224725 JOAO PEREIRA"_s), qPrintable(j));
    const int sexo = int(joao.indexOf(u"Sexo Dt.Nascimento Nacionalidade Raça/Cor Etnia Indigena"_s));
    QVERIFY2(sexo > 0, qPrintable(j));
    // The line after the labels is just "M": no birth date, nationality "000" printed empty, no
    // race or ethnicity.
    QCOMPARE(joao[sexo + 1], u"M"_s);
    QVERIFY2(caixas(joao).contains(u"Nº da Autorização: Usuário de Álcool e/ou Outras Drogas? NÃO Alcool [ ] "
                                   u"Crack [ ] Outros [ ]"_s),
             qPrintable(j));
    QVERIFY(!j.contains(u"000 -"_s));
    // The action captions are the last line, with no action rows under them.
    QCOMPARE(joao.last(), u"Local da Realização?"_s);
}

void TstAtendimentos::espelhoAcoesTransbordam()
{
    FiltroAtendimento f;
    f.Competencia = Competencia;
    f.Destino = u"04"_s;
    // Destination 04 selects ANA alone.
    QList<AtendimentoRelatorio> l = seleciona(f, true);
    QCOMPARE(l.size(), 1);
    const AcaoRelatorio modelo = l[0].Acoes[0];
    l[0].Acoes.clear();
    // Thirty copies of her first action, lines and quantities 1 to 30, more than one page holds.
    for (int i = 1; i <= 30; ++i) {
        AcaoRelatorio a = modelo;
        a.Linha = i;
        a.Quantidade = i;
        l[0].Acoes << a;
    }
    // A second attendance with one action, to see that it starts on its own page after the
    // overflow.
    l << l[0];
    l[1].NomePaciente = u"SEGUNDO ATENDIMENTO"_s;
    l[1].Acoes.resize(1);
    const TQrEspelhoAtendimento espelho(l, CabecalhoAtendimentos::DaSessao(*inst.dm));
    const QString arquivo = pasta.filePath(u"transborda.pdf"_s);
    QVERIFY(espelho.GravaPdf(arquivo));
    const int paginas = PaginasPdf(arquivo);
    // ANA's actions take at least two pages and the second attendance one more.
    QVERIFY(paginas >= 3);
    int vistas = 0;
    for (int p = 1; p <= paginas; ++p) {
        const QStringList linhas = LinhasPdfTexto(arquivo, p);
        const QString texto = linhas.join(u'\n');
        const bool segundo = texto.contains(u"SEGUNDO ATENDIMENTO"_s);
        // The second attendance appears only on the last page.
        QCOMPARE(segundo, p == paginas);
        // A page the actions run into starts with their captions again.
        if (p > 1 && !segundo)
            QCOMPARE(linhas[3], u"Ações Realizadas"_s);
        // Each action whole on its page: its four lines together.
        for (int i = 0; i < linhas.size(); ++i)
            if (linhas[i].startsWith(u"0301080208 - ACOLHIMENTO NOTURNO "_s)) {
                QVERIFY2(i + 3 < linhas.size(), qPrintable(texto));
                QCOMPARE(linhas[i + 3], u"Casa"_s);
                // Only ANA's actions are counted, so all 30 must appear, each whole on its page.
                if (!segundo)
                    ++vistas;
            }
    }
    QCOMPARE(vistas, 30);
}

void TstAtendimentos::telefoneEspelho_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("impresso");
    QTest::newRow("celular") << u"61999998888"_s << u"(61)999998888"_s;
    QTest::newRow("fixo") << u"6133334444"_s << u"(61)33334444"_s;
    // Blanks are trimmed; more than eleven digits keep the first eleven, e.g. "619999988887"
    // prints "(61)999998888"; empty or blank gives an empty string.
    QTest::newRow("com brancos") << u" 61999998888 "_s << u"(61)999998888"_s;
    QTest::newRow("longo demais") << u"619999988887"_s << u"(61)999998888"_s;
    QTest::newRow("nenhum") << QString() << QString();
    QTest::newRow("brancos") << u"   "_s << QString();
}

void TstAtendimentos::telefoneEspelho()
{
    QFETCH(QString, numero);
    QFETCH(QString, impresso);
    QCOMPARE(TelefoneEspelho(numero), impresso);
}

SaidaCli TstAtendimentos::cli(const QStringList &args)
{
    QProcess p;
    // JUVO_CLI is the executable's path; --pasta points it at the test installation's folder, so
    // it reads the same databases.
    p.start(QStringLiteral(JUVO_CLI), QStringList{u"--pasta"_s, inst.pasta.path()} + args);
    SaidaCli s;
    // A run that does not finish in two minutes returns status -1 with empty output.
    if (!p.waitForFinished(120000))
        return s;
    // A process that does not exit normally reports -2 instead of its exit code.
    s.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    s.saida = QString::fromUtf8(p.readAllStandardOutput());
    s.erro = QString::fromUtf8(p.readAllStandardError());
    return s;
}

void TstAtendimentos::cliRelatorioAtendimentos()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"lista.pdf"_s);
    // Competence is given as "012026" here and "01/2026" below; both name 202601.
    SaidaCli s = cli({u"relatorio-atendimentos"_s, u"--cmpt"_s, u"012026"_s, u"--formato"_s, u"pdf"_s, pdf});
    QVERIFY2(s.status == 0, qPrintable(s.erro));
    // The PDF format prints nothing on standard output; the spreadsheet and text formats print the
    // success line.
    QCOMPARE(s.saida, QString());
    QStringList l = LinhasPdfTexto(pdf, 1);
    QVERIFY2(l.size() > 10, qPrintable(l.join(u'\n')));
    QCOMPARE(l[3], u"Nome: SECRETARIA MUNICIPAL DE SAUDE Sigla: SMSDF"_s);
    QVERIFY(l.join(u'\n').contains(u"JOAO PEREIRA"_s));

    // One team: its attendances alone.
    s = cli({u"relatorio-atendimentos"_s, u"--cmpt"_s, u"01/2026"_s, u"--equipe"_s, u"0000999999"_s,
             u"--formato"_s, u"pdf"_s, pdf});
    QCOMPARE(s.status, 0);
    l = LinhasPdfTexto(pdf, 1);
    QVERIFY2(l.join(u'\n').contains(u"ANA COSTA"_s) && !l.join(u'\n').contains(u"MARIA"_s),
             qPrintable(l.join(u'\n')));

    const QString xlsx = dir.filePath(u"lista.xlsx"_s);
    s = cli({u"relatorio-atendimentos"_s, u"--cmpt"_s, u"012026"_s, u"--cnes"_s, CNESB, u"--formato"_s,
             u"xlsx"_s, xlsx});
    QVERIFY2(s.status == 0, qPrintable(s.erro));
    QCOMPARE(s.saida, u"SUCESSO: ARQUVIO GERADO COM SUCESSO!\n"_s);
    const Planilha p = lePlanilha(xlsx);
    // Filtered by CNESB only JOAO is left: the heading row and his row.
    QCOMPARE(p.linhas, 2);
    QCOMPARE(p.linha(2)[6], u"JOAO PEREIRA"_s);

    const QString txt = dir.filePath(u"lista.txt"_s);
    s = cli({u"relatorio-atendimentos"_s, u"--formato"_s, u"txt"_s, u"--cmpt"_s, u"012026"_s, txt});
    QVERIFY2(s.status == 0, qPrintable(s.erro));
    QCOMPARE(s.saida, u"SUCESSO: ARQUVIO GERADO COM SUCESSO!\n"_s);
    QFile f(txt);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Heading plus four rows, each ending in CR LF.
    QCOMPARE(bytes.count("\r\n"), 5);
    QVERIFY(bytes.contains("JOAO PEREIRA" + QByteArray(18, ' ') + ";"));

    // A competence without attendances: no listing to print; the files
    // get their heading alone.
    s = cli({u"relatorio-atendimentos"_s, u"--cmpt"_s, u"032026"_s, u"--formato"_s, u"pdf"_s,
             dir.filePath(u"nada.pdf"_s)});
    // Without data the PDF is refused with status 1 and no file, while the text file is written
    // with its heading alone and status 0.
    QCOMPARE(s.status, 1);
    QVERIFY2(s.erro.contains(u"NÃO HÁ DADOS PARA O RELATÓRIO!"_s), qPrintable(s.erro));
    QVERIFY(!QFile::exists(dir.filePath(u"nada.pdf"_s)));
    s = cli({u"relatorio-atendimentos"_s, u"--cmpt"_s, u"032026"_s, u"--formato"_s, u"txt"_s,
             dir.filePath(u"nada.txt"_s)});
    QCOMPARE(s.status, 0);
    QFile nada(dir.filePath(u"nada.txt"_s));
    QVERIFY(nada.open(QIODevice::ReadOnly));
    QCOMPARE(nada.readAll().count("\r\n"), 1);

    // Month 13 is an invalid competence.
    s = cli({u"relatorio-atendimentos"_s, u"--cmpt"_s, u"132026"_s, u"--formato"_s, u"pdf"_s, pdf});
    QCOMPARE(s.status, 1);
    QVERIFY(s.erro.contains(u"COMPETÊNCIA INVÁLIDA!"_s));
    // A missing folder fails with status 1 and the success line is not printed.
    s = cli({u"relatorio-atendimentos"_s, u"--cmpt"_s, u"012026"_s, u"--formato"_s, u"xlsx"_s,
             dir.filePath(u"sem-pasta/lista.xlsx"_s)});
    QCOMPARE(s.status, 1);
    QVERIFY(s.erro.contains(u"NÃO FOI POSSÍVEL GRAVAR O ARQUIVO!"_s));
    QCOMPARE(s.saida, QString());
    // Usage: the competence, the format and one file are required.
    for (const QStringList &errado :
         {QStringList{u"--formato"_s, u"pdf"_s, pdf}, QStringList{u"--cmpt"_s, u"012026"_s, pdf},
          QStringList{u"--cmpt"_s, u"012026"_s, u"--formato"_s, u"xls"_s, pdf},
          QStringList{u"--cmpt"_s, u"012026"_s, u"--formato"_s, u"pdf"_s},
          QStringList{u"--cmpt"_s, u"012026"_s, u"--formato"_s, u"pdf"_s, pdf, pdf},
          QStringList{u"--cmpt"_s, u"012026"_s, u"--formato"_s, u"pdf"_s, pdf, u"--cnes"_s}})
        QCOMPARE(cli(QStringList{u"relatorio-atendimentos"_s} + errado).status, 2);
}

void TstAtendimentos::cliEspelho()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"espelho.pdf"_s);
    SaidaCli s = cli({u"espelho"_s, u"--cmpt"_s, u"012026"_s, pdf});
    QVERIFY2(s.status == 0, qPrintable(s.erro));
    // One page per attendance of the competence.
    QCOMPARE(PaginasPdf(pdf), 4);
    // In order of CPF, as the window preselects.
    QVERIFY(TextoPdf(pdf, 1).contains(u"PEDRO ALVES"_s));
    QVERIFY(TextoPdf(pdf, 4).contains(u"JOAO PEREIRA"_s));
    QVERIFY(TextoPdf(pdf, 2).contains(u"(61)999998888"_s));

    s = cli({u"espelho"_s, u"--cmpt"_s, u"032026"_s, dir.filePath(u"nada.pdf"_s)});
    QCOMPARE(s.status, 1);
    QVERIFY(s.erro.contains(u"NÃO HÁ DADOS PARA O RELATÓRIO!"_s));
    // Month 00 is an invalid competence.
    s = cli({u"espelho"_s, u"--cmpt"_s, u"002026"_s, pdf});
    QCOMPARE(s.status, 1);
    QVERIFY(s.erro.contains(u"COMPETÊNCIA INVÁLIDA!"_s));
    s = cli({u"espelho"_s, u"--cmpt"_s, u"012026"_s, dir.filePath(u"sem-pasta/e.pdf"_s)});
    QCOMPARE(s.status, 1);
    QVERIFY(s.erro.contains(u"NÃO FOI POSSÍVEL GRAVAR O ARQUIVO PDF!"_s));
    // Without the competence, without the file, or with --cmpt lacking its value, the usage error
    // gives status 2.
    QCOMPARE(cli({u"espelho"_s, pdf}).status, 2);
    QCOMPARE(cli({u"espelho"_s, u"--cmpt"_s, u"012026"_s}).status, 2);
    QCOMPARE(cli({u"espelho"_s, u"--cmpt"_s}).status, 2);
}

QTEST_MAIN(TstAtendimentos)
#include "tst_atendimentos.moc"
