/*
 * Tests the lookup windows: a shared dialog frame, the table of lookup definitions and the SQL
 * each option builds, and then one real window per case on a throwaway installation. initTestCase
 * fills the two databases once, and init resets the shared state before each slot. Each slot
 * builds a TFrmLocaliza for one member, shows it, types or clicks as a user would, and checks the
 * rows it lists, its filter, the row it hands back and any messages raised. Some searches answer
 * after a pause on another thread, so those slots call aguarda before they read the grid.
 */
#include "comum/Instalacao.h"
#include "comum/Janelas.h"
#include "data/Localizacoes.h"
#include "ui/Grades.h"
#include "ui/ULocaliza.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

// Needed so MembroLocaliza can be a data column of the _data tables and be read back by QFETCH.
Q_DECLARE_METATYPE(MembroLocaliza)

namespace
{

using M = MembroLocaliza;

// Types text as the keyboard does, accented letters included.
void digita(QWidget *w, const QString &texto)
{
    // Each character goes as its own key event carrying only text, with Key_unknown as the key.
    // This lets accented letters such as "ã" reach the line edit, which QTest::keyClicks would try
    // to map to key codes.
    for (QChar c : texto)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A search over a column without index answers after a pause, from
// another thread: wait for it.
void aguarda(TFrmLocaliza &f)
{
    // QTRY polls while processing events, so the other thread's answer can reach the window. It
    // fails the slot if the window is still searching after 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!f.Procurando(), 20000);
}

// The first grid column of every row fetched, in the grid's order.
QStringList primeiraColuna(TFrmLocaliza &f)
{
    QStringList l;
    // ValorNaLinha gives the stored value, so zeros and raw codes show up here as they are kept,
    // not as the grid displays them.
    for (int i = 0; i < f.Linhas(); ++i)
        l << f.ValorNaLinha(i, f.Definicao().colunas.first().campo).toString();
    return l;
}

QString exibido(TFrmLocaliza &f, int linha, int coluna)
{
    // The model's display text, which can differ from the stored value: the CID's S and N are
    // shown as SIM and NÃO.
    QAbstractItemModel *m = f.GrdLocaliza->model();
    return m->data(m->index(linha, coluna)).toString();
}

} // namespace

// QtTest runs the slots in the order they are declared, after initTestCase and with init before
// each one. All slots share the data loaded by preenche, and pacotes and colunasQueMostram change
// that data for the slots that follow them.
class TstLocaliza : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void moldura();
    void membros();
    void opcoes_data();
    void opcoes();
    void saoEncontraSemAcento();
    void apostrofo_data();
    void apostrofo();
    void esvaziarMostraTudo();
    void teclas_data();
    void teclas();
    void duploCliqueEscolhe();
    void escolhidoPorNomeDeColuna();
    void principalSimNao();
    void procedimentoDaCompetencia();
    void cepCompletoSemEspera();
    void navegacao();
    void pacotes();
    void erroMantemLista();
    void menuConsulta_data();
    void menuConsulta();
    void colunas_data();
    void colunas();
    void colunasQueMostram();

private:
    void preenche();
    InstalacaoTeste inst;
};

// If the installation fails to start, the whole test case stops here and no slot runs on a
// half-made database.
void TstLocaliza::initTestCase()
{
    QVERIFY(inst.inicia());
    preenche();
}

void TstLocaliza::init()
{
    // The windows reach the data module through this global, so it must point at the test
    // installation before any window is built.
    DMJUVO = inst.dm.get();
    // pacotes and procedimentoDaCompetencia change the competence. Resetting it here keeps the
    // 3,500 rows of 202402 and the 202312 row out of every other slot's lists.
    inst.dm->CompetenciaAtual = u"202401"_s;
    inst.mensagens.limpa();
}

// Loads both databases once, each inside a transaction that confirmaRetendo commits. The values
// are chosen so that ordering by code and ordering by name give different sequences, which lets
// each option's ORDER BY be seen in the grid.
void TstLocaliza::preenche()
{
    Banco &r = inst.dm->BDJUVOTAB;
    r.iniciaTransacao();
    // Each code list: code order 1, 2, 3; description order 2, 3, 1.
    const struct {
        const char16_t *tabela;
        int largura;
    } listas[] = {{u"TIPO_LOGRADOURO", 3},
                  {u"ORIGEM_PSI", 2},
                  {u"DESTINO_PSI", 2},
                  {u"RACA_COR", 2},
                  {u"ETNIA", 4},
                  {u"NACIONALIDADE", 3},
                  {u"CARATER_ATENDIMENTO", 2},
                  {u"SERVICO", 3},
                  {u"ENCERRAMENTO", 2},
                  {u"CBO", 6}};
    // Codes are padded to the table's width: width 3 gives 001, 002, 003, and the CBO's width 6
    // gives 000001 to 000003.
    for (const auto &l : listas) {
        const QString t = QString::fromUtf16(l.tabela);
        const QStringList descricoes = {u"ZUNIDO"_s, u"ÁGUA"_s, u"MEIO"_s};
        for (int i = 0; i < 3; ++i)
            r.executa(u"INSERT INTO TB_%1 (CO_%1, DS_%1) VALUES (:C, :D)"_s.arg(t),
                      {{u"C"_s, QString::number(i + 1).rightJustified(l.largura, u'0')},
                       {u"D"_s, descricoes.at(i)}});
    }
    const auto procedimento = [&r](const char16_t *cmpt, const char16_t *codigo, const char16_t *nome,
                                   const char16_t *documento) {
        r.executa(u"INSERT INTO TB_PROCEDIMENTO (DT_CMPT, CO_PROCEDIMENTO, NO_PROCEDIMENTO, TP_DOCUMENTO) "
                  u"VALUES (:A, :B, :C, :D)"_s,
                  {{u"A"_s, QString::fromUtf16(cmpt)},
                   {u"B"_s, QString::fromUtf16(codigo)},
                   {u"C"_s, QString::fromUtf16(nome)},
                   {u"D"_s, QString::fromUtf16(documento)}});
    };
    // Only the first two rows are both of competence 202401 and of document type A. The expected
    // lists show that the type B row and the 202312 row never appear in the 202401 window.
    procedimento(u"202401", u"0301080011", u"ZELO", u"A");
    procedimento(u"202401", u"0301080020", u"ACOMPANHAMENTO", u"A");
    procedimento(u"202401", u"0301080038", u"OUTRO DOCUMENTO", u"B");
    procedimento(u"202312", u"0301080046", u"ANTIGO", u"A");

    const auto cid = [&r](const char16_t *codigo, const char16_t *nome, const char16_t *categoria) {
        r.executa(u"INSERT INTO TB_CID (CO_CID, NO_CID, ST_CATEGORIA) VALUES (:A, :B, :C)"_s,
                  {{u"A"_s, QString::fromUtf16(codigo)},
                   {u"B"_s, QString::fromUtf16(nome)},
                   {u"C"_s, QString::fromUtf16(categoria)}});
    };
    // Every name contains an E and every code a 0, so a search for either letter keeps all three
    // rows. By name they order F200, F20, A00, the reverse of the code order.
    cid(u"A00", u"ZZ COLERA", u"S");
    cid(u"F20", u"ESQUIZOFRENIA", u"S");
    cid(u"F200", u"BB PARANOIDE", u"N");

    const auto classificacao = [&r](const char16_t *servico, const char16_t *classe, const char16_t *nome) {
        r.executa(u"INSERT INTO TB_SERVICO_CLASSIFICACAO VALUES (:A, :B, :C)"_s,
                  {{u"A"_s, QString::fromUtf16(servico)},
                   {u"B"_s, QString::fromUtf16(classe)},
                   {u"C"_s, QString::fromUtf16(nome)}});
    };
    // Service and class codes run in opposite directions, so ordering by one or the other reverses
    // the list, and the descriptions give a third order: ALFA, BETA, ZETA.
    classificacao(u"003", u"001", u"ZETA");
    classificacao(u"001", u"003", u"BETA");
    classificacao(u"002", u"002", u"ALFA");

    // Names as the kit gives them: case and accents kept.
    const auto municipio = [&r](const char16_t *codigo, const char16_t *nome, const char16_t *uf,
                                const char16_t *cep) {
        r.executa(u"INSERT INTO TB_MUNICIPIO VALUES (:A, :B, :C)"_s, {{u"A"_s, QString::fromUtf16(codigo)},
                                                                      {u"B"_s, QString::fromUtf16(nome)},
                                                                      {u"C"_s, QString::fromUtf16(uf)}});
        r.executa(u"INSERT INTO TB_CEP VALUES (:A, :B, :C)"_s, {{u"A"_s, QString::fromUtf16(cep)},
                                                                {u"B"_s, QString::fromUtf16(codigo)},
                                                                {u"C"_s, QString::fromUtf16(uf)}});
    };
    // Names differ in case and accents on purpose. The searches must find SÃO and São from SAO,
    // and the ordering must sort them together with SAO GONCALO.
    municipio(u"355030", u"SÃO PAULO", u"SP", u"01310100");
    municipio(u"354990", u"São José dos Campos", u"SP", u"12245000");
    municipio(u"330490", u"SAO GONCALO", u"RJ", u"24440000");
    municipio(u"354780", u"SANTA BÁRBARA D'OESTE", u"SP", u"13450000");
    municipio(u"330455", u"RIO DE JANEIRO", u"RJ", u"20040002");

    const auto equipe = [&r](const char16_t *municipio, const char16_t *ine, const char16_t *nome) {
        r.executa(
            u"INSERT INTO TB_EQUIPE (DT_COMPETENCIA, CO_MUNICIPIO, CO_CNES, SQ_EQUIPE, CO_INE, NO_EQUIPE) "
            u"VALUES ('202401', :A, '1234567', '00000001', :B, :C)"_s,
            {{u"A"_s, QString::fromUtf16(municipio)},
             {u"B"_s, QString::fromUtf16(ine)},
             {u"C"_s, QString::fromUtf16(nome)}});
    };
    equipe(u"355030", u"0000000003", u"ESF ALFA");
    equipe(u"330455", u"0000000001", u"ESF ZETA");
    // No municipality row has the code 292740, yet the team still appears in the equipe lists
    // below.
    equipe(u"292740", u"0000000002", u"ESF MEIO");
    // Commits while keeping the connection open for the later inserts and updates of pacotes and
    // colunasQueMostram.
    r.confirmaRetendo();

    // Professionals and patients live in the production database, matching the banco value that
    // membros checks for those two members.
    Banco &p = inst.dm->BDJUVO;
    p.iniciaTransacao();
    const auto profissional = [&p](int sq, const char16_t *cns, const char16_t *cpf, const char16_t *nome) {
        p.executa(u"INSERT INTO TB_PROFISSIONAL VALUES (:A, :B, :C, :D)"_s,
                  {{u"A"_s, sq},
                   {u"B"_s, QString::fromUtf16(cns)},
                   {u"C"_s, QString::fromUtf16(cpf)},
                   {u"D"_s, QString::fromUtf16(nome)}});
    };
    profissional(1, u"898000000000003", u"11111111111", u"ZILDA");
    profissional(2, u"700000000000005", u"33333333333", u"ANA");
    profissional(3, u"800000000000007", u"00000000000", u"MARIA");
    // The patient row is written in one statement, with no bound parameters.
    p.executa(u"INSERT INTO TB_PACIENTE (SQ_PACIENTE, NU_CNS, NU_CPF, NO_PACIENTE, NU_PRONTUARIO, NO_PACIENTE_MAE, "
              u"ST_SEM_CPF_REG_CIVIL) VALUES (1, '898000000000003', '00000000000', 'JOANA', '0000000000', "
              u"'MARIA DAS DORES DA CONCEICAO', 'S')"_s);
    p.confirmaRetendo();
}

void TstLocaliza::moldura()
{
    // The bare frame, with two edits placed in its Conteudo area to test how keys move between
    // fields.
    TFrmPadraoPesquisa f;
    auto *a = new QLineEdit(f.Conteudo);
    auto *b = new QLineEdit(f.Conteudo);
    auto *l = new QVBoxLayout(f.Conteudo);
    l->addWidget(a);
    l->addWidget(b);
    QCOMPARE(f.windowTitle(), u"Pesquisa"_s);
    QCOMPARE(f.BtnSelecionar->text(), u"Selecionar"_s);
    QCOMPARE(f.BtnFechar->text(), u"&Fechar"_s);
    mostraAtiva(&f);
    a->setFocus();
    // Return in a field moves focus to the next field and leaves the dialog open, rather than
    // accepting it.
    QTest::keyClick(a, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), b);
    QVERIFY(f.isVisible());
    // Escape closes the frame as Rejected, and the Selecionar button closes it as Accepted.
    QTest::keyClick(b, Qt::Key_Escape);
    QVERIFY(!f.isVisible());
    QCOMPARE(f.result(), int(QDialog::Rejected));

    mostraAtiva(&f);
    f.BtnSelecionar->click();
    QVERIFY(!f.isVisible());
    QCOMPARE(f.result(), int(QDialog::Accepted));
}

void TstLocaliza::membros()
{
    // Seventeen members, each with its own window class and caption, an
    // initial option among its options and a grid column per title.
    QCOMPARE(Localizacoes().size(), 17);
    // Collecting the names into a set proves that no two definitions share a window class name.
    // Looking each definition up by member and by name must return that same object, not a copy.
    QSet<QString> nomes;
    for (const DefinicaoLocaliza &d : Localizacoes()) {
        nomes.insert(d.nome);
        QVERIFY(d.nome.startsWith(u"TFrmLocaliza"_s));
        QVERIFY(!d.titulo.isEmpty());
        QVERIFY(d.opcaoInicial >= 0 && d.opcaoInicial < d.opcoes.size());
        QCOMPARE(&Localizacao(d.membro), &d);
        QCOMPARE(LocalizacaoPorNome(d.nome), &d);
    }
    QCOMPARE(nomes.size(), 17);
    // Pack sizes as pacotes relies on them. The procedure list fetches 3,000 rows at a time, and 0
    // for RacaCor is checked as its value.
    QCOMPARE(Localizacao(M::Procedimento).pacote, 3000);
    QCOMPARE(Localizacao(M::CEP).pacote, 300);
    QCOMPARE(Localizacao(M::RacaCor).pacote, 0);
    QCOMPARE(Localizacao(M::CID).pacote, 100);
    QCOMPARE(Localizacao(M::Profissional).banco, BancoLocaliza::Producao);
    QCOMPARE(Localizacao(M::Paciente).banco, BancoLocaliza::Producao);
}

// Each row gives the option's text, the column it searches, the ORDER BY column, the text typed,
// and the expected first grid column in order.
void TstLocaliza::opcoes_data()
{
    QTest::addColumn<MembroLocaliza>("membro");
    QTest::addColumn<QString>("opcao");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("ordem");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QStringList>("esperados"); // first grid column, in order

    const struct {
        M membro;
        const char16_t *tabela;
        int largura;
        const char16_t *descricao;
    } listas[] = {{M::Logradouro, u"TIPO_LOGRADOURO", 3, u"DESCRICAO"},
                  {M::OrigemPSI, u"ORIGEM_PSI", 2, u"DESCRICAO"},
                  {M::DestinoPSI, u"DESTINO_PSI", 2, u"DESCRICAO"},
                  {M::RacaCor, u"RACA_COR", 2, u"DESCRIÇÃO"},
                  {M::Etnia, u"ETNIA", 4, u"DESCRICAO"},
                  {M::Nacionalidade, u"NACIONALIDADE", 3, u"DESCRICAO"},
                  {M::CaraterAtendimento, u"CARATER_ATENDIMENTO", 2, u"DESCRICAO"},
                  {M::Servico, u"SERVICO", 3, u"DESCRICAO"},
                  {M::Encerramento, u"ENCERRAMENTO", 2, u"DESCRICAO"},
                  {M::Cbo, u"CBO", 6, u"NOME"}};
    // The ten code lists share one shape, so one loop builds a code row and a description row for
    // each of them.
    for (const auto &l : listas) {
        const QString t = QString::fromUtf16(l.tabela);
        const auto cod = [&l](int i) { return QString::number(i).rightJustified(l.largura, u'0'); };
        // The CBO's code option is labelled CBO, while the other lists call theirs CODIGO.
        // RacaCor's description option is spelled with accents and the CBO's is NOME, as the table
        // above gives them.
        const QString opcaoCodigo = l.membro == M::Cbo ? u"CBO"_s : u"CODIGO"_s;
        // "0" is in every padded code, so all three rows come back in code order.
        QTest::addRow("%s/codigo", qPrintable(t)) << l.membro << opcaoCodigo << u"CO_"_s + t << u"CO_"_s + t
                                                  << u"0"_s << QStringList{cod(1), cod(2), cod(3)};
        // "u" is in ZUNIDO and, without its accent, in ÁGUA.
        QTest::addRow("%s/descricao", qPrintable(t))
            << l.membro << QString::fromUtf16(l.descricao) << u"DS_"_s + t << u"DS_"_s + t << u"u"_s
            << QStringList{cod(2), cod(1)};
    }
    // "030108" is in all four procedure codes, but only the two rows of 202401 with type A are
    // listed.
    QTest::newRow("procedimento/codigo")
        << M::Procedimento << u"CODIGO"_s << u"CO_PROCEDIMENTO"_s << u"CO_PROCEDIMENTO"_s << u"030108"_s
        << QStringList{u"0301080011"_s, u"0301080020"_s};
    QTest::newRow("procedimento/nome")
        << M::Procedimento << u"NOME"_s << u"NO_PROCEDIMENTO"_s << u"NO_PROCEDIMENTO"_s << u"o"_s
        << QStringList{u"0301080020"_s, u"0301080011"_s};
    // Ordered by CO_CID as text, A00 < F20 < F200.
    QTest::newRow("cid/codigo") << M::CID << u"CODIGO"_s << u"CO_CID"_s << u"CO_CID"_s << u"0"_s
                                << QStringList{u"A00"_s, u"F20"_s, u"F200"_s};
    QTest::newRow("cid/nome") << M::CID << u"NOME"_s << u"NO_CID"_s << u"NO_CID"_s << u"e"_s
                              << QStringList{u"F200"_s, u"F20"_s, u"A00"_s};
    // Only 24440000 and 13450000 hold four zeros in a row. They are ordered by municipality, so
    // SANTA BÁRBARA D'OESTE comes before SAO GONCALO.
    QTest::newRow("cep/cep") << M::CEP << u"CEP"_s << u"C.CO_CEP"_s << u"M.NO_MUNICIPIO"_s << u"0000"_s
                             << QStringList{u"13450000"_s, u"24440000"_s};
    // "sa" finds both São and SÃO, so the search ignores case and accents. The order SANTA, SAO
    // GONCALO, São José, SÃO PAULO shows that sorting ignores them too.
    QTest::newRow("cep/municipio") << M::CEP << u"MUNICIPIO"_s << u"M.NO_MUNICIPIO"_s << u"M.NO_MUNICIPIO"_s
                                   << u"sa"_s
                                   << QStringList{u"13450000"_s, u"24440000"_s, u"12245000"_s, u"01310100"_s};
    // The codes 330490 and 330455 contain 3304. By name, RIO DE JANEIRO (20040002) comes before
    // SAO GONCALO (24440000).
    QTest::newRow("cep/ibge") << M::CEP << u"IBGE"_s << u"M.CO_MUNICIPIO"_s << u"M.NO_MUNICIPIO"_s
                              << u"3304"_s << QStringList{u"20040002"_s, u"24440000"_s};
    // Nothing typed means no condition and every row. Ordered by CPF the rows are MARIA (zeros),
    // ZILDA, ANA, while the grid's first column is the CNS.
    QTest::newRow("profissional/cpf")
        << M::Profissional << u"CPF"_s << u"NU_CPF"_s << u"NU_CPF"_s << QString()
        << QStringList{u"800000000000007"_s, u"898000000000003"_s, u"700000000000005"_s};
    QTest::newRow("profissional/nome")
        << M::Profissional << u"NOME"_s << u"NO_PROFISSIONAL"_s << u"NO_PROFISSIONAL"_s << u"a"_s
        << QStringList{u"700000000000005"_s, u"800000000000007"_s, u"898000000000003"_s};
    // Every CNS contains 0000, so all three are listed in CNS order.
    QTest::newRow("profissional/cns")
        << M::Profissional << u"CNS"_s << u"NU_CNS"_s << u"NU_CNS"_s << u"0000"_s
        << QStringList{u"700000000000005"_s, u"800000000000007"_s, u"898000000000003"_s};
    QTest::newRow("servclass/servico")
        << M::ServicoClassificacao << u"SERVICO"_s << u"CO_SERVICO"_s << u"CO_SERVICO"_s << u"0"_s
        << QStringList{u"001"_s, u"002"_s, u"003"_s};
    // The grid's first column is the service code. Ordering by class, 001, 002, 003 belong to
    // services 003, 002, 001.
    QTest::newRow("servclass/classificacao")
        << M::ServicoClassificacao << u"CLASSIFICACAO"_s << u"CO_CLASSIFICACAO"_s << u"CO_CLASSIFICACAO"_s
        << u"0"_s << QStringList{u"003"_s, u"002"_s, u"001"_s};
    // All three descriptions contain A. By description the order is ALFA (002), BETA (001), ZETA
    // (003).
    QTest::newRow("servclass/descricao")
        << M::ServicoClassificacao << u"DESCRICAO"_s << u"DS_SERVICO_CLASSIFICACAO"_s
        << u"DS_SERVICO_CLASSIFICACAO"_s << u"a"_s << QStringList{u"002"_s, u"001"_s, u"003"_s};
    // The first column shows the municipality. By CO_INE, INE 1, 2, 3 belong to 330455, 292740,
    // 355030.
    QTest::newRow("equipe/codigo") << M::Equipe << u"CODIGO"_s << u"CO_INE"_s << u"CO_INE"_s << u"000"_s
                                   << QStringList{u"330455"_s, u"292740"_s, u"355030"_s};
    // Lowercase "esf" finds the uppercase names. By name, ALFA, MEIO, ZETA belong to 355030,
    // 292740, 330455.
    QTest::newRow("equipe/nome") << M::Equipe << u"NOME"_s << u"NO_EQUIPE"_s << u"NO_EQUIPE"_s << u"esf"_s
                                 << QStringList{u"355030"_s, u"292740"_s, u"330455"_s};
}

void TstLocaliza::opcoes()
{
    QFETCH(MembroLocaliza, membro);
    QFETCH(QString, opcao);
    QFETCH(QString, coluna);
    QFETCH(QString, ordem);
    QFETCH(QString, digitado);
    QFETCH(QStringList, esperados);

    const DefinicaoLocaliza &d = Localizacao(membro);
    // The option is located by its text. When no text matches, find_if returns end and the index
    // equals the size, which the next check rejects.
    const int indice = int(std::find_if(d.opcoes.begin(), d.opcoes.end(),
                                        [&](const OpcaoLocaliza &o) { return o.texto == opcao; }) -
                           d.opcoes.begin());
    QVERIFY(indice < d.opcoes.size());

    // The statement: base, the column CONTAINING the bound text, the order.
    const ConsultaLocaliza c = ConsultaLocalizacao(d, indice, u"x"_s, u"202401"_s);
    // The condition is joined with AND when the base already has a WHERE, and with WHERE when it
    // does not. The typed text reaches SQL only through :P, never inside the statement itself.
    QCOMPARE(c.sql, d.sqlBase + (d.baseComCondicao ? u" AND "_s : u" WHERE "_s) + coluna +
                        u" CONTAINING CAST(:P AS VARCHAR(250)) ORDER BY "_s + ordem);
    // The parameter is uppercased: "x" binds as "X".
    QCOMPARE(c.parametros.value(u"P"_s).toString(), u"X"_s);

    // The window, with the option chosen and the text typed.
    TFrmLocaliza f(membro);
    // The window opens on the definition's initial option and its ordering. Changing the option
    // afterwards must switch Ordem to the option's own column.
    mostraAtiva(&f);
    QCOMPARE(f.LstSelecionar->currentIndex(), d.opcaoInicial);
    QCOMPARE(f.Ordem, d.opcoes.at(d.opcaoInicial).ordem);
    f.LstSelecionar->setCurrentIndex(indice);
    QTest::keyClicks(f.EdtProcurar, digitado);
    aguarda(f);
    QCOMPARE(f.Ordem, ordem);
    // An empty search leaves no condition at all, so the full list is shown.
    QCOMPARE(f.Filtro.condicao,
             digitado.isEmpty() ? QString() : coluna + u" CONTAINING CAST(:P AS VARCHAR(250))"_s);
    QCOMPARE(primeiraColuna(f), esperados);
    QCOMPARE(inst.mensagens.textos(), QStringList());
}

void TstLocaliza::saoEncontraSemAcento()
{
    TFrmLocaliza f(M::CEP);
    mostraAtiva(&f);
    QCOMPARE(f.LstSelecionar->currentText(), u"MUNICIPIO"_s);
    // digita is used here because "ã" must arrive as typed text.
    digita(f.EdtProcurar, u"são"_s);
    aguarda(f);
    QCOMPARE(f.EdtProcurar->text(), u"SÃO"_s);
    // The edit shows the text uppercased with its accent, but the bound parameter drops the
    // accent: "são" becomes "SAO".
    QCOMPARE(f.Filtro.parametros.value(u"P"_s).toString(), u"SAO"_s);
    QStringList nomes;
    for (int i = 0; i < f.Linhas(); ++i)
        nomes << f.ValorNaLinha(i, u"NO_MUNICIPIO"_s).toString();
    // SANTA BÁRBARA D'OESTE starts with SA but lacks SAO, so it is left out. The three matches
    // sort together whatever their case or accents.
    QCOMPARE(nomes, (QStringList{u"SAO GONCALO"_s, u"São José dos Campos"_s, u"SÃO PAULO"_s}));
}

void TstLocaliza::apostrofo_data()
{
    QTest::addColumn<MembroLocaliza>("membro");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QStringList>("esperados");
    // The apostrophe goes inside the parameter, and D'OESTE is still found.
    QTest::newRow("municipio") << M::CEP << u"d'oeste"_s << QStringList{u"13450000"_s};
    // A base with a quoted literal of its own.
    QTest::newRow("procedimento") << M::Procedimento << u"'a'"_s << QStringList();
    // A lone quote and a 70-letter text each find nothing. The slot's last check also requires
    // that no message was raised.
    QTest::newRow("so o apostrofo") << M::CID << u"'"_s << QStringList();
    // Longer than the column searched: found nowhere, refused by nothing.
    QTest::newRow("mais longo que a coluna") << M::CID << QString(70, u'E') << QStringList();
}

void TstLocaliza::apostrofo()
{
    QFETCH(MembroLocaliza, membro);
    QFETCH(QString, digitado);
    QFETCH(QStringList, esperados);
    TFrmLocaliza f(membro);
    mostraAtiva(&f);
    QTest::keyClicks(f.EdtProcurar, digitado);
    aguarda(f);
    // The parameter holds the typed text uppercased and otherwise unchanged, quotes included.
    QCOMPARE(f.Filtro.parametros.value(u"P"_s).toString(), digitado.toUpper());
    QCOMPARE(primeiraColuna(f), esperados);
    QCOMPARE(inst.mensagens.textos(), QStringList());
}

void TstLocaliza::esvaziarMostraTudo()
{
    TFrmLocaliza f(M::Cbo);
    mostraAtiva(&f);
    // The CBO opens ordered by description, ÁGUA, MEIO, ZUNIDO, which gives codes 2, 3, 1.
    QCOMPARE(primeiraColuna(f), (QStringList{u"000002"_s, u"000003"_s, u"000001"_s}));
    // The rows are read with no wait after typing, so this search must answer at once. "ZU" is
    // only in ZUNIDO.
    QTest::keyClicks(f.EdtProcurar, u"zu"_s);
    QCOMPARE(primeiraColuna(f), QStringList{u"000001"_s});
    f.EdtProcurar->selectAll();
    // Emptying the edit removes the condition and brings back the whole list in its first order.
    QTest::keyClick(f.EdtProcurar, Qt::Key_Backspace);
    QCOMPARE(f.Filtro.condicao, QString());
    QCOMPARE(primeiraColuna(f), (QStringList{u"000002"_s, u"000003"_s, u"000001"_s}));
}

void TstLocaliza::teclas_data()
{
    QTest::addColumn<QString>("onde");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<int>("resultado"); // -1: still open
    QTest::addColumn<QString>("foco");  // where the cursor goes while open

    // Rows with -1 as the result must leave the window open and move focus to the named widget.
    QTest::newRow("enter na grade") << u"GrdLocaliza"_s << int(Qt::Key_Return) << int(QDialog::Accepted)
                                    << QString();
    QTest::newRow("enter do teclado numerico")
        << u"GrdLocaliza"_s << int(Qt::Key_Enter) << int(QDialog::Accepted) << QString();
    QTest::newRow("esc na grade") << u"GrdLocaliza"_s << int(Qt::Key_Escape) << int(QDialog::Rejected)
                                  << QString();
    QTest::newRow("esc na procura") << u"EdtProcurar"_s << int(Qt::Key_Escape) << int(QDialog::Rejected)
                                    << QString();
    QTest::newRow("esc nas opcoes") << u"LstSelecionar"_s << int(Qt::Key_Escape) << int(QDialog::Rejected)
                                    << QString();
    QTest::newRow("enter na procura") << u"EdtProcurar"_s << int(Qt::Key_Return) << -1 << u"GrdLocaliza"_s;
    QTest::newRow("enter nas opcoes") << u"LstSelecionar"_s << int(Qt::Key_Return) << -1 << u"EdtProcurar"_s;
}

void TstLocaliza::teclas()
{
    QFETCH(QString, onde);
    QFETCH(int, tecla);
    QFETCH(int, resultado);
    QFETCH(QString, foco);

    // Typing "esq" leaves only ESQUIZOFRENIA, so an accepted choice must hand back F20.
    TFrmLocaliza f(M::CID);
    mostraAtiva(&f);
    QCOMPARE(QApplication::focusWidget(), f.EdtProcurar);
    QTest::keyClicks(f.EdtProcurar, u"esq"_s);
    auto *w = f.findChild<QWidget *>(onde);
    QVERIFY(w);
    w->setFocus();
    QCOMPARE(QApplication::focusWidget(), w);
    // The key goes to the focused widget itself. Escape rejects from any of the three, while Enter
    // accepts only from the grid.
    QTest::keyClick(w, Qt::Key(tecla));
    if (resultado < 0) {
        QVERIFY(f.isVisible());
        QCOMPARE(QApplication::focusWidget()->objectName(), foco);
        return;
    }
    QVERIFY(!f.isVisible());
    QCOMPARE(f.result(), resultado);
    // An accepted window hands back the row's columns by name. A rejected window hands back
    // nothing.
    if (resultado == QDialog::Accepted)
        QCOMPARE(f.Texto(u"CO_CID"_s), u"F20"_s);
    else
        QVERIFY(f.Escolhido().isEmpty());
}

void TstLocaliza::duploCliqueEscolhe()
{
    // Nacionalidade opens ordered by description, ÁGUA, MEIO, ZUNIDO. Row 1 is therefore MEIO,
    // with code 003.
    TFrmLocaliza f(M::Nacionalidade);
    mostraAtiva(&f);
    // The select button stays hidden here, so the double click is the only way to choose with the
    // mouse.
    QVERIFY(!f.BtnSelecionar->isVisible());
    QCOMPARE(f.BtnFechar->text(), u"&Fechar"_s);
    // Rows alternate white and a darker shade.
    QVERIFY(f.GrdLocaliza->alternatingRowColors());
    QCOMPARE(f.GrdLocaliza->palette().color(QPalette::Base), QColor(Qt::white));
    QVERIFY(f.GrdLocaliza->palette().color(QPalette::AlternateBase) != QColor(Qt::white));

    const QRect r = f.GrdLocaliza->visualRect(f.GrdLocaliza->model()->index(1, 1));
    // The first press picks the row; the double click confirms it.
    QTest::mouseClick(f.GrdLocaliza->viewport(), Qt::LeftButton, {}, r.center());
    // The double click accepts and closes the window, and the chosen row can then be read through
    // Texto.
    QTest::mouseDClick(f.GrdLocaliza->viewport(), Qt::LeftButton, {}, r.center());
    QVERIFY(!f.isVisible());
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QCOMPARE(f.Texto(u"CO_NACIONALIDADE"_s), u"003"_s);
    QCOMPARE(f.Texto(u"DS_NACIONALIDADE"_s), u"MEIO"_s);
}

void TstLocaliza::escolhidoPorNomeDeColuna()
{
    TFrmLocaliza f(M::CEP);
    mostraAtiva(&f);
    // "paulo" finds only SÃO PAULO. Enter is pressed with no wait, and cepCompletoSemEspera shows
    // that Enter chooses nothing while a search is pending, so this search is expected to answer
    // at once.
    QTest::keyClicks(f.EdtProcurar, u"paulo"_s);
    f.GrdLocaliza->setFocus();
    QTest::keyClick(f.GrdLocaliza, Qt::Key_Return);
    QCOMPARE(f.result(), int(QDialog::Accepted));
    // CHAR columns at their declared width.
    QCOMPARE(f.Texto(u"CO_CEP"_s), u"01310100"_s);
    QCOMPARE(f.Texto(u"CO_MUNICIPIO"_s), u"355030"_s);
    QCOMPARE(f.Texto(u"SG_UF"_s), u"SP"_s);
    // A lowercase column name finds the same value, so Texto matches names without regard to case.
    QCOMPARE(f.Texto(u"no_municipio"_s), u"SÃO PAULO"_s);
}

void TstLocaliza::principalSimNao()
{
    TFrmLocaliza f(M::CID);
    mostraAtiva(&f);
    // Column 2 of the CID grid is titled PRINCIPAL and displays ST_CATEGORIA: row 0 is F200 with
    // N, row 1 is F20 with S.
    QCOMPARE(f.GrdLocaliza->model()->headerData(2, Qt::Horizontal).toString(), u"PRINCIPAL"_s);
    QCOMPARE(primeiraColuna(f), (QStringList{u"F200"_s, u"F20"_s, u"A00"_s}));
    QCOMPARE(exibido(f, 0, 2), u"NÃO"_s);
    QCOMPARE(exibido(f, 1, 2), u"SIM"_s);
    // Only the display changes: the stored value stays "S".
    QCOMPARE(f.ValorNaLinha(1, u"ST_CATEGORIA"_s).toString(), u"S"_s);

    // An absent identifier (zeros) is shown empty, and handed back as stored.
    TFrmLocaliza p(M::Profissional);
    mostraAtiva(&p);
    // Row 1 is MARIA, whose CPF is stored as eleven zeros. Column 1 shows it blank, while
    // ValorNaLinha still returns the zeros.
    QCOMPARE(p.ValorNaLinha(1, u"NO_PROFISSIONAL"_s).toString(), u"MARIA"_s);
    QCOMPARE(exibido(p, 1, 1), QString());
    QCOMPARE(p.ValorNaLinha(1, u"NU_CPF"_s).toString(), u"00000000000"_s);
}

void TstLocaliza::procedimentoDaCompetencia()
{
    {
        // The inner block destroys this window before the competence changes, so the second window
        // is the only one built with 202312.
        TFrmLocaliza f(M::Procedimento);
        mostraAtiva(&f);
        QCOMPARE(primeiraColuna(f), (QStringList{u"0301080020"_s, u"0301080011"_s}));
    }
    // With 202312 the list holds ANTIGO alone. The competence is read from the data module, not
    // fixed in the definition.
    inst.dm->CompetenciaAtual = u"202312"_s;
    TFrmLocaliza f(M::Procedimento);
    mostraAtiva(&f);
    QCOMPARE(primeiraColuna(f), QStringList{u"0301080046"_s});
}

void TstLocaliza::cepCompletoSemEspera()
{
    TFrmLocaliza f(M::CEP);
    mostraAtiva(&f);
    // Option 0 of the CEP lookup is the postal code itself.
    f.LstSelecionar->setCurrentIndex(0);
    // A part of a code reads every postal code: it waits for a pause.
    QTest::keyClicks(f.EdtProcurar, u"1345"_s);
    // A partial code cannot use the index, so the search is flagged semIndice and its answer
    // waits.
    QVERIFY(f.Filtro.semIndice);
    QVERIFY(f.Procurando());
    // Meanwhile the grid still shows the former list: Enter picks none of it.
    f.GrdLocaliza->setFocus();
    // Enter on the grid while that search is pending must not choose a row of the earlier list,
    // and the window stays open.
    QTest::keyClick(f.GrdLocaliza, Qt::Key_Return);
    QVERIFY(f.isVisible());
    aguarda(f);
    QCOMPARE(primeiraColuna(f), QStringList{u"13450000"_s});
    // A whole code, with or without its hyphen, goes by the key at once.
    for (const QString &codigo : {u"01310-100"_s, u"20040002"_s}) {
        // The edit is cleared before each code. 01310-100 loses its hyphen and is searched as
        // 01310100 with an equality on the key, answered at once with one row.
        f.EdtProcurar->clear();
        QTest::keyClicks(f.EdtProcurar, codigo);
        QCOMPARE(f.Filtro.condicao, u"C.CO_CEP = :P"_s);
        QVERIFY(!f.Procurando());
        QCOMPARE(f.Linhas(), 1);
        QCOMPARE(f.ValorNaLinha(0, u"CO_CEP"_s).toString(), QString(codigo).remove(u'-'));
    }
    // A search left behind by a change of text never replaces the list.
    f.EdtProcurar->clear();
    // "2444" starts an unindexed search. Typing up to the full 24440000 switches to the key
    // search, which answers at once. The stale search, still pending, must not overwrite that
    // result once it ends.
    QTest::keyClicks(f.EdtProcurar, u"2444"_s);
    QVERIFY(f.Procurando());
    QTest::keyClicks(f.EdtProcurar, u"0000"_s);
    QVERIFY(!f.Procurando());
    QCOMPARE(primeiraColuna(f), QStringList{u"24440000"_s});
    // More digits than a postal code has: nothing found, nothing refused.
    QTest::keyClicks(f.EdtProcurar, u"12345"_s);
    // Appending 12345 gives a thirteen-digit text, which is not a whole code, so it goes back to
    // the unindexed search, finds nothing and raises no message.
    aguarda(f);
    QCOMPARE(f.Linhas(), 0);
    QCOMPARE(inst.mensagens.textos(), QStringList());
}

void TstLocaliza::navegacao()
{
    TFrmLocaliza f(M::Servico);
    mostraAtiva(&f);
    // The Servico list has three rows, so the valid rows are 0 to 2.
    const auto linha = [&f] { return f.GrdLocaliza->currentIndex().row(); };
    QCOMPARE(linha(), 0);
    // Each button moves the grid's current row. Proximo on the last row and Anterior on the first
    // leave it where it is.
    f.BtnUltimo->click();
    QCOMPARE(linha(), 2);
    f.BtnProximo->click();
    QCOMPARE(linha(), 2);
    f.BtnAnterior->click();
    QCOMPARE(linha(), 1);
    f.BtnPrimeiro->click();
    QCOMPARE(linha(), 0);
    f.BtnAnterior->click();
    QCOMPARE(linha(), 0);
    f.BtnProximo->click();
    QCOMPARE(linha(), 1);
    QCOMPARE(f.BtnPrimeiro->toolTip(), u"Primeiro Registro"_s);
    QCOMPARE(f.BtnUltimo->toolTip(), u"Último Registro"_s);
}

void TstLocaliza::pacotes()
{
    // 3,500 procedures of a competence of their own, written by the server.
    QSqlQuery q(inst.dm->BDJUVOTAB.db());
    // The server writes the 3,500 rows itself. The codes run 0000000000 to 0000003499 and the
    // names P00000 to P03499.
    QVERIFY(
        q.exec(u"EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 3500) DO BEGIN "
               u"INSERT INTO TB_PROCEDIMENTO (DT_CMPT, CO_PROCEDIMENTO, NO_PROCEDIMENTO, TP_DOCUMENTO) "
               u"VALUES ('202402', LPAD(:I, 10, '0'), 'P' || LPAD(:I, 5, '0'), 'A'); I = I + 1; END END"_s));
    inst.dm->BDJUVOTAB.confirmaRetendo();
    // No other procedure has competence 202402, so the list holds exactly these rows. init
    // restores 202401 before the next slot.
    inst.dm->CompetenciaAtual = u"202402"_s;

    TFrmLocaliza f(M::Procedimento);
    mostraAtiva(&f);
    // The first packet, not the whole list.
    QVERIFY2(f.Linhas() >= 3000 && f.Linhas() < 3500, qPrintable(QString::number(f.Linhas())));
    // Scrolling to the end brings the next packet.
    f.GrdLocaliza->scrollToBottom();
    // The grid fetches the next packet when scrolled to the bottom. QTRY keeps processing events
    // until the 500 remaining rows arrive.
    QTRY_COMPARE(f.Linhas(), 3500);
    f.BtnUltimo->click();
    QCOMPARE(f.GrdLocaliza->currentIndex().row(), 3499);
    // Row 3499 is the highest number, P03499, padded to five digits by LPAD.
    QCOMPARE(f.ValorNaLinha(3499, u"NO_PROCEDIMENTO"_s).toString(), u"P03499"_s);
}

void TstLocaliza::erroMantemLista()
{
    TFrmLocaliza f(M::Etnia);
    mostraAtiva(&f);
    const QStringList antes = primeiraColuna(f);
    QCOMPARE(antes.size(), 3);
    // A base on a missing table makes the next search fail.
    f.SQLBase = u"select * from TB_NAO_EXISTE"_s;
    // No wait follows the typing, so the failure is reported at once. It raises exactly one
    // message, titled ERRO.
    QTest::keyClicks(f.EdtProcurar, u"m"_s);
    QCOMPARE(inst.mensagens.mostradas.size(), 1);
    QCOMPARE(inst.mensagens.mostradas.first().titulo, u"ERRO"_s);
    // After the failure the grid keeps the rows it had and the window stays open.
    QCOMPARE(primeiraColuna(f), antes);
    QVERIFY(f.isVisible());
}

void TstLocaliza::menuConsulta_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("janela"); // empty: not a lookup of the family
    QTest::newRow("carater") << u"CARATER DE ATENDIMENTO"_s << u"FrmLocalizaCaraterAtendimento"_s;
    QTest::newRow("cbo") << u"CBO"_s << u"FrmLocalizaCbo"_s;
    QTest::newRow("cid") << u"CID"_s << u"FrmLocalizaCID"_s;
    QTest::newRow("destino") << u"DESTINO - PSI"_s << u"FrmLocalizaDestinoPSI"_s;
    QTest::newRow("encerramento") << u"ENCERRAMENTO"_s << u"FrmLocalizaEncerramento"_s;
    QTest::newRow("equipe") << u"EQUIPE CNES"_s << u"FrmLocalizaEquipe"_s;
    QTest::newRow("etnia") << u"ETNIA"_s << u"FrmLocalizaEtnia"_s;
    QTest::newRow("origem") << u"ORIGEM - PSI"_s << u"FrmLocalizaOrigemPSI"_s;
    QTest::newRow("nacionalidade") << u"NACIONALIDADE"_s << u"FrmLocalizaNacionalidade"_s;
    QTest::newRow("procedimento") << u"PROCEDIMENTO"_s << u"FrmLocalizaProcedimento"_s;
    QTest::newRow("raca") << u"RAÇA/COR"_s << u"FrmLocalizaRacaCor"_s;
    QTest::newRow("servico") << u"SERVIÇO"_s << u"FrmLocalizaServico"_s;
    QTest::newRow("classificacao") << u"SERVIÇO/CLASSIFICAÇÃO"_s << u"FrmLocalizaServicoClassificacao"_s;
    QTest::newRow("logradouro") << u"TIPO DE LOGRADOURO"_s << u"FrmLocalizaLogradouro"_s;
    QTest::newRow("paciente") << u"PACIENTE"_s << u"FrmLocalizaPaciente"_s;
    // An item with no lookup behind it yields a null pointer, not a window.
    QTest::newRow("desconhecido") << u"QUALQUER"_s << QString();
}

void TstLocaliza::menuConsulta()
{
    QFETCH(QString, item);
    QFETCH(QString, janela);
    // No parent is passed, and the unique_ptr owns the window for the rest of the slot.
    std::unique_ptr<TFrmLocaliza> f = CriaLocalizaDoMenu(item, nullptr);
    if (janela.isEmpty()) {
        QVERIFY(!f);
        return;
    }
    QVERIFY(f);
    // Window object names drop the leading T of the definition names that membros checks.
    QCOMPARE(f->objectName(), janela);
    // A consult-only window opened from the menu still lists rows, but choosing one hands nothing
    // back.
    QVERIFY(f->SomenteConsulta());
    mostraAtiva(f.get());
    QVERIFY(f->Linhas() > 0);
    // Only browsing: choosing a row closes the list and hands nothing back.
    f->GrdLocaliza->setFocus();
    QTest::keyClick(f->GrdLocaliza, Qt::Key_Return);
    QVERIFY(!f->isVisible());
    QCOMPARE(f->result(), int(QDialog::Accepted));
    QVERIFY(f->Escolhido().isEmpty());
}

void TstLocaliza::colunas_data()
{
    QTest::addColumn<MembroLocaliza>("membro");
    // One data row per definition, named after it, so all seventeen lookups are checked.
    for (const DefinicaoLocaliza &d : Localizacoes())
        QTest::newRow(qPrintable(d.nome)) << d.membro;
}

void TstLocaliza::colunas()
{
    // Every column as wide as the widest value it can hold and its title;
    // one description column, which takes the rest of the grid.
    QFETCH(MembroLocaliza, membro);
    TFrmLocaliza f(membro);
    mostraAtiva(&f);
    // The wait lets any delayed first list arrive before the column widths are measured.
    aguarda(f);
    QVERIFY(f.Linhas() > 0);
    QTableView *g = f.GrdLocaliza;
    QHeaderView *h = g->horizontalHeader();
    const QList<ColunaLocaliza> &colunas = f.Definicao().colunas;
    int descricoes = 0;
    int soma = 0;
    for (int c = 0; c < colunas.size(); ++c) {
        const QString nome = colunas.at(c).campo;
        soma += g->columnWidth(c);
        // A width of 0 marks the description column, which stretches to fill what the other
        // columns leave.
        if (colunas.at(c).largura == 0) {
            ++descricoes;
            QCOMPARE(h->sectionResizeMode(c), QHeaderView::Stretch);
            continue;
        }
        // Each fixed column must be at least as wide as its content, its title, and its declared
        // width in zeros. For a width of 6, that means the pixel width of "000000" in the grid's
        // font.
        QVERIFY2(g->columnWidth(c) >= static_cast<QAbstractItemView *>(g)->sizeHintForColumn(c), qPrintable(nome));
        QVERIFY2(g->columnWidth(c) >= h->sectionSizeHint(c), qPrintable(nome));
        QVERIFY2(g->columnWidth(c) >= g->fontMetrics().horizontalAdvance(QString(colunas.at(c).largura, u'0')),
                 qPrintable(nome));
    }
    // The grid must have exactly one stretching column, and all the columns together must fill the
    // viewport, with no gap and no overflow.
    QCOMPARE(descricoes, 1);
    QCOMPARE(soma, g->viewport()->width());
}

void TstLocaliza::colunasQueMostram()
{
    // The CID's name, not "PRINCIPAL", takes the room.
    {
        TFrmLocaliza f(M::CID);
        mostraAtiva(&f);
        // The CID name, in column 1, is the column that stretches, so it is more than twice as
        // wide as PRINCIPAL.
        QVERIFY(f.GrdLocaliza->columnWidth(1) > 2 * f.GrdLocaliza->columnWidth(2));
    }
    // The team's dates, whole and as dd/mm/yyyy.
    Banco &r = inst.dm->BDJUVOTAB;
    r.iniciaTransacao();
    // The update has no WHERE, so every team gets both dates. Row 0 can then be read whatever the
    // order, and later slots see the dates too.
    r.executa(u"UPDATE TB_EQUIPE SET DT_INICIAL = '2023-01-15', DT_FINAL = '2024-12-31'"_s);
    r.confirmaRetendo();
    {
        TFrmLocaliza f(M::Equipe);
        mostraAtiva(&f);
        QCOMPARE(f.GrdLocaliza->model()->headerData(6, Qt::Horizontal).toString(), u"Data Inicial"_s);
        // Columns 6 and 7 show the dates as dd/mm/yyyy, and each column is at least as wide as
        // that text.
        QCOMPARE(TextoExibido(f.GrdLocaliza, 0, 6), u"15/01/2023"_s);
        QCOMPARE(TextoExibido(f.GrdLocaliza, 0, 7), u"31/12/2024"_s);
        for (int c : {6, 7})
            QVERIFY(f.GrdLocaliza->columnWidth(c) >=
                    static_cast<QAbstractItemView *>(f.GrdLocaliza)->sizeHintForColumn(c));
    }
    // The professional's CNS: fifteen digits, never cut.
    TFrmLocaliza p(M::Profissional);
    mostraAtiva(&p);
    // The first column shows all fifteen digits of the CNS, and its width fits their full pixel
    // advance.
    QCOMPARE(TextoExibido(p.GrdLocaliza, 0, 0).size(), 15);
    QVERIFY(p.GrdLocaliza->columnWidth(0) >=
            p.GrdLocaliza->fontMetrics().horizontalAdvance(TextoExibido(p.GrdLocaliza, 0, 0)));
}

QTEST_MAIN(TstLocaliza)
#include "tst_localiza.moc"
