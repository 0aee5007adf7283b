/*
 * Exercises the attendance registration window end to end through its real widgets, key events and
 * mouse clicks on a test installation's database, then checks the list, the recorded messages, the
 * focus and the stored rows. Each test seeds rows with the BaseAtendimento helpers, opens a shown
 * and active window with janela(), acts on it and compares. Before each test, init empties the
 * database, clears the recorded messages and queued answers, and points the global DMJUVO back at
 * the shared installation. A test that expects a confirmation queues its answers in
 * mensagens.respostas before the click. Modal dialogs never run on their own: ExecutaModal is
 * replaced by a callback that acts on the dialog and returns its result.
 */
#include "BaseAtendimento.h"
#include "comum/Janelas.h"

#include "app/UPrincipal.h"
#include "attendance/ModeloAcoes.h"
#include "attendance/PaginasAtendimento.h"
#include "attendance/UCadastroAtendimento.h"
#include "data/ModeloConsulta.h"
#include "data/UFuncoesBanco.h"
#include "ui/Aparencia.h"
#include "ui/Grades.h"
#include "ui/ULocaliza.h"
#include "util/UFuncoes.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <optional>

using namespace Qt::StringLiterals;
using namespace BaseAtendimento;

namespace
{

// Types into a field and leaves it with Enter, as the clerk does.
void digitaESai(QLineEdit *campo, const QString &texto)
{
    // Focus, select all and Delete empty the field first, so the typed text replaces whatever was
    // there. An empty text leaves the field blank, which is how a blank admission date is entered.
    campo->setFocus();
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Delete);
    // QTest::keyClicks is skipped for an empty text; only Delete and Return reach the field then.
    if (!texto.isEmpty())
        QTest::keyClicks(campo, texto);
    // Return is the key that leaves the field, so the field's own exit check runs here, as when a
    // clerk presses Enter.
    QTest::keyClick(campo, Qt::Key_Return);
    // The cursor sent back by a check arrives once the events are through.
    QCoreApplication::processEvents();
}

// Each character as a key typed, accented letters included.
void digitaTexto(QWidget *campo, const QString &texto)
{
    // Each character becomes one press and one release event carrying that character as text, sent
    // straight to the widget with sendEvent.
    for (QChar c : texto) {
        // ASCII letters and digits get their upper-case code as the key (Qt::Key_A equals 'A'), so
        // 'a' becomes Key_A with text "a". Anything else, 'ç' or 'í' for instance, gets
        // Key_unknown and relies on the event's text alone.
        const int tecla =
            c.unicode() < 0x80 && c.isLetterOrNumber() ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
        QKeyEvent aperta(QEvent::KeyPress, tecla, Qt::NoModifier, QString(c));
        QApplication::sendEvent(campo, &aperta);
        QKeyEvent solta(QEvent::KeyRelease, tecla, Qt::NoModifier, QString(c));
        QApplication::sendEvent(campo, &solta);
    }
}

// Only a palette Base of exactly Qt::red counts. The tests expect this colour exactly when a field
// refuses its value and holds the cursor.
bool vermelho(QWidget *w)
{
    return w->palette().color(QPalette::Base) == QColor(Qt::red);
}

// One action line's column values as a map, ready for GuardaAcao. Only the procedure code varies:
// Procedimento1 by default, Procedimento2 for the second workstation. The date, 12/01/2026, falls
// in the current competence's month, and the quantity is 2.
QVariantMap acao(const QString &procedimento = Procedimento1)
{
    return {{u"CO_PROCEDIMENTO"_s, procedimento},
            {u"DT_REALIZACAO"_s, QDate(2026, 1, 12)},
            {u"NU_QUANTIDADE"_s, 2},
            {u"CO_SERVICO"_s, u"115"_s},
            {u"CO_CLASSIFICACAO"_s, u"001"_s},
            {u"NU_CNS_PROFISSIONAL"_s, CNSProfissional},
            {u"CO_CBO"_s, u"225133"_s},
            {u"CO_INE"_s, u"0000000000"_s},
            {u"CO_LOCAL_REALIZACAO"_s, u"C"_s}};
}

// A lookup answered by choosing the patient of that name, or cancelled.
std::function<int(QDialog &)> escolhePaciente(const QString &nome)
{
    // The lambda goes into ExecutaModal, so the window hands it the lookup dialog instead of
    // running it. The cast assumes that dialog is a TFrmLocaliza.
    return [nome](QDialog &d) -> int {
        auto &l = static_cast<TFrmLocaliza &>(d);
        // The dialog is not exec'd, so it is shown and made active by hand before any key is sent
        // to it.
        l.show();
        QApplication::setActiveWindow(&l);
        (void)QTest::qWaitForWindowActive(&l);
        (void)QTest::qWaitFor([&l] { return !l.Procurando(); }, 20000);
        // An empty name stands for the clerk giving up: Escape is pressed on the grid and whatever
        // result the dialog then holds is returned.
        if (nome.isEmpty()) {
            QTest::keyClick(l.GrdLocaliza, Qt::Key_Escape);
            return l.result();
        }
        // Names are compared after trimming. The loop does not stop at a match, so with duplicates
        // the last matching row becomes current. With no match, the grid's current row is left as
        // it was.
        for (int i = 0; i < l.Linhas(); ++i)
            if (l.ValorNaLinha(i, u"NO_PACIENTE"_s).toString().trimmed() == nome)
                l.GrdLocaliza->setCurrentIndex(l.GrdLocaliza->model()->index(i, 0));
        // Return is pressed on the grid with focus on it, as a clerk confirms a choice. The
        // dialog's result after that key is what the window receives.
        l.GrdLocaliza->setFocus();
        QTest::keyClick(l.GrdLocaliza, Qt::Key_Return);
        return l.result();
    };
}

} // namespace

// The attendance window driven through its real widgets, on real databases:
// the search page, the key panel, Incluir, Editar, the findings, Gravar,
// the deletions, the keys and the two-workstation conflict.
class TstJanelaAtendimento : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void abertura();
    void painelDeChave_data();
    void painelDeChave();
    void incluirObrigatorios_data();
    void incluirObrigatorios();
    void incluirDuplicado();
    void incluirNoAnoNovo();
    void incluirSemIdentificacao();
    void editarSemLinha();
    void gravarSemAlteracoes();
    void gravarObrigatorios();
    void gravarRecusado();
    void pacienteNaoAtualizado();
    void achados();
    void pendenciaSemAchados();
    void reabrirLimpa();
    void cancelarDigitacao();
    void localizar();
    void filtro_data();
    void filtro();
    void excluirSelecionado();
    void excluirComErros();
    void teclas_data();
    void teclas();
    void dataConclusao();
    void localizaPaciente();
    void teclado();
    void duasEstacoes_data();
    void duasEstacoes();
    void menu();

private:
    // Creates the window and passes it to mostraAtiva before handing it over. Focus checks read
    // QApplication::focusWidget, which follows only the active window. The unique_ptr destroys the
    // window when the test returns.
    std::unique_ptr<TFrmCadastroAtendimento> janela();
    // Fills the key panel with setText, so none of the fields' exit checks run while the values go
    // in.
    void digitaChave(TFrmCadastroAtendimento &f, const QString &mes, const QString &cnes,
                     const QString &identificacao, const QString &admissao);
    // The installation shared by every test. Only the network case of duasEstacoes works on a
    // second one of its own.
    InstalacaoTeste inst;
};

// Runs once before all tests. If inst.inicia() fails, the QVERIFY ends initTestCase and QtTest
// runs none of the test functions.
void TstJanelaAtendimento::initTestCase()
{
    PreparaAparencia();
    QVERIFY(inst.inicia());
    // The current competence is set on the data module before its reference data are filled.
    inst.dm->CompetenciaAtual = Competencia;
    PreencheReferencia(*inst.dm);
}

// Runs before each test. duasEstacoes repoints DMJUVO and incluirNoAnoNovo moves the competence to
// 202701, so both are reset here.
void TstJanelaAtendimento::init()
{
    DMJUVO = inst.dm.get();
    inst.dm->CompetenciaAtual = Competencia;
    inst.mensagens.limpa();
    inst.mensagens.respostas.clear();
    // Limpa empties BDJUVO, so each test sees only the rows it inserts. abertura, for example,
    // expects exactly two rows in the list.
    Limpa(inst.dm->BDJUVO);
}

// QtTest also runs cleanup after a failed test. The global and the competence are therefore reset
// even when duasEstacoes stops early and skips its own reset at the end.
void TstJanelaAtendimento::cleanup()
{
    DMJUVO = inst.dm.get();
    inst.dm->CompetenciaAtual = Competencia;
}

std::unique_ptr<TFrmCadastroAtendimento> TstJanelaAtendimento::janela()
{
    auto f = std::make_unique<TFrmCadastroAtendimento>();
    mostraAtiva(f.get());
    return f;
}

void TstJanelaAtendimento::digitaChave(TFrmCadastroAtendimento &f, const QString &mes, const QString &cnes,
                                       const QString &identificacao, const QString &admissao)
{
    f.MskMes->setText(mes);
    f.EdtCNES->setText(cnes);
    f.EdtIdentificacao->setText(identificacao);
    // The box follows the identification's length: a 15-digit CNS checks it, while an 11-digit CPF
    // or an empty text leaves it unchecked.
    f.ChkSemCPF->setChecked(identificacao.size() > 11);
    f.MskAdmissao->setText(admissao);
    // The cursor starts in the month field, the first stop of the panel. teclado's walk begins
    // there.
    f.MskMes->setFocus();
}

// ------------------------------------------------------------ search page

void TstJanelaAtendimento::abertura()
{
    // Three attendances: one plain with two lines and a mobile number, one with findings and only
    // a CNS (its CPF zeroed), and one in December.
    Banco &b = inst.dm->BDJUVO;
    Atendimento a;
    a.linhas = {1, 2};
    a.celular = u"11987654321"_s;
    Insere(b, a);
    // The struct is reused, so each later row keeps every field not reassigned. This row keeps the
    // first one's month but has situation "1" and a single line.
    a.sq = 2;
    a.situacao = u"1"_s;
    a.cpf = CPFZerado;
    a.cns = CNS1;
    a.linhas = {1};
    Insere(b, a);
    a.sq = 3;
    // Month 202512 lies outside the current competence, so only two rows are listed and the total
    // reads 2.
    a.mes = u"202512"_s;
    Insere(b, a);
    auto f = janela();
    QCOMPARE(f->windowTitle(), u"Cadastro de Atendimento Psicossocial"_s);
    QCOMPARE(f->PgcAtendimento->tabText(0), u"[ Pesquisar ]"_s);
    QCOMPARE(f->PgcAtendimento->tabText(1), u"[ Digitação ]"_s);
    QCOMPARE(f->PgcAtendimento->currentWidget(), f->TabPesquisa);
    QVERIFY(!f->PgcAtendimento->isTabVisible(1));
    // Ctrl+Tab never reaches the hidden entry page.
    QTest::keyClick(f->GrdAtendimento, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(f->PgcAtendimento->currentWidget(), f->TabPesquisa);
    f->MskMes->setFocus();
    QVERIFY(f->windowState() & Qt::WindowMaximized);
    QCOMPARE(f->MskMes->text(), u"01/2026"_s);
    QCOMPARE(QApplication::focusWidget(), f->MskMes);
    QVERIFY(f->RbTodos->isChecked());
    QCOMPARE(f->LinhasNaLista(), 2);
    QCOMPARE(f->LblTotal->text(), u"2"_s);

    // The grid's columns in order, competences as MM/YYYY, fillers empty.
    QTableView *g = f->GrdAtendimento;
    QStringList titulos;
    QHeaderView *h = g->horizontalHeader();
    // Headers are gathered in visual order through logicalIndex, with hidden columns skipped, so
    // the list matches what the clerk sees left to right.
    for (int v = 0; v < h->count(); ++v) {
        const int logica = h->logicalIndex(v);
        if (!g->isColumnHidden(logica))
            titulos << g->model()->headerData(logica, Qt::Horizontal).toString();
    }
    QCOMPARE(titulos, (QStringList{u"CMPT Mov."_s, u"CMPT Atend."_s, u"CNES"_s, u"CNS"_s, u"CPF"_s,
                                   u"Dt. Início"_s, u"Dt. Fim"_s, u"Nome do Paciente"_s, u"Nome da Mãe"_s,
                                   u"Endereço"_s, u"Número"_s}));
    // Maps a visual column to the model's logical column before reading the displayed text, so the
    // check holds even if the columns are reordered.
    const auto celula = [&](int linha, int visual) {
        return TextoExibido(g, linha, h->logicalIndex(visual));
    };
    QCOMPARE(celula(0, 0), u"01/2026"_s);
    QCOMPARE(celula(0, 1), u"01/2026"_s);
    // The first row has a CPF but no CNS and shows an empty CNS. The second has a zeroed CPF,
    // shown empty, and CNS1.
    QCOMPARE(celula(0, 3), QString());
    QCOMPARE(celula(0, 4), CPF1);
    QCOMPARE(celula(1, 3), CNS1);
    QCOMPARE(celula(1, 4), QString());
    QCOMPARE(celula(0, 5), u"10/01/2026"_s);
    QCOMPARE(celula(0, 7), u"MARIA DAS DORES"_s);
    // An attendance with findings is white on red.
    QCOMPARE(g->model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    QCOMPARE(g->model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
    QVERIFY(!g->model()->index(0, 0).data(Qt::BackgroundRole).isValid());
    // The selected attendance's lines, with the procedure names.
    QCOMPARE(f->ClntPesqAcoes->rowCount(), 2);
    QCOMPARE(TextoExibido(f->GrdPesqAcoes, 0, 2), u"ACOLHIMENTO DIURNO DE PACIENTE EM CAPS"_s);
    QCOMPARE(TextoExibido(f->GrdPesqAcoes, 1, 4), u"12/01/2026"_s);
    QCOMPARE(TextoExibido(f->GrdPesqAcoes, 1, 5), QString());
    g->setCurrentIndex(g->model()->index(1, 7));
    QCOMPARE(f->ClntPesqAcoes->rowCount(), 1);
    QVERIFY(inst.mensagens.mostradas.isEmpty());
}

// Columns: the field's object name, what is typed, the text expected after leaving, the expected
// state of the no-CPF box, the expected messages, and whether the cursor returns to the field,
// which is also when the field must turn red.
void TstJanelaAtendimento::painelDeChave_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("semCpf");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<bool>("volta");
    QTest::newRow("CNS marca a caixa")
        << u"EdtIdentificacao"_s << CNS1 << CNS1 << true << QStringList() << false;
    // Ten digits are zero-padded to an 11-digit CPF, 1234567890 becoming 01234567890, and the box
    // ends unchecked.
    QTest::newRow("CPF completado desmarca")
        << u"EdtIdentificacao"_s << u"1234567890"_s << u"01234567890"_s << false << QStringList() << false;
    QTest::newRow("CPF inválido volta sem mensagem")
        << u"EdtIdentificacao"_s << u"12345678900"_s << u"12345678900"_s << false << QStringList() << true;
    // Twelve digits are padded to 15 (000123456789012) and treated as a CNS, checking the box. The
    // invalid number only turns the field red, with no message shown.
    QTest::newRow("CNS inválido volta sem mensagem") << u"EdtIdentificacao"_s << u"123456789012"_s
                                                     << u"000123456789012"_s << true << QStringList() << true;
    // A four-digit CNES is padded to seven, 1234 becoming 0001234, and is then refused with a
    // message.
    QTest::newRow("CNES 1234 completado")
        << u"EdtCNES"_s << u"1234"_s << u"0001234"_s << false << QStringList{u"CNES INVÁLIDO!"_s} << true;
    QTest::newRow("CNES válido") << u"EdtCNES"_s << CNES() << CNES() << false << QStringList() << false;
    QTest::newRow("admissão inválida") << u"MskAdmissao"_s << u"31022026"_s << u"31/02/2026"_s << false
                                       << QStringList{u"DATA DA ADMISSÃO INVÁLIDA!"_s} << true;
    // An empty admission leaves only the mask's separators, "//", and is refused like an
    // impossible date such as 31/02/2026.
    QTest::newRow("admissão em branco") << u"MskAdmissao"_s << u""_s << u"//"_s << false
                                        << QStringList{u"DATA DA ADMISSÃO INVÁLIDA!"_s} << true;
    QTest::newRow("admissão válida") << u"MskAdmissao"_s << u"10012026"_s << u"10/01/2026"_s << false
                                     << QStringList() << false;
}

void TstJanelaAtendimento::painelDeChave()
{
    QFETCH(QString, campo);
    QFETCH(QString, digitado);
    QFETCH(QString, texto);
    QFETCH(bool, semCpf);
    QFETCH(QStringList, mensagens);
    QFETCH(bool, volta);
    auto f = janela();
    auto *e = f->findChild<QLineEdit *>(campo);
    QVERIFY(e);
    // For the identification rows the box starts opposite the expected state, so the final state
    // proves the field set it. For the other fields the box starts unchecked.
    f->ChkSemCPF->setChecked(!semCpf && campo == u"EdtIdentificacao");
    digitaESai(e, digitado);
    QCOMPARE(e->text(), texto);
    if (campo == u"EdtIdentificacao")
        QCOMPARE(f->ChkSemCPF->isChecked(), semCpf);
    QCOMPARE(inst.mensagens.textos(), mensagens);
    // Every message these fields show is a warning, with the AVISO title.
    for (const Mensagem &m : std::as_const(inst.mensagens.mostradas))
        QCOMPARE(m.titulo, u"AVISO"_s);
    // The field keeps the cursor and turns red on exactly the rows with volta set, whether or not
    // a message was shown.
    QCOMPARE(QApplication::focusWidget() == e, volta);
    QCOMPARE(vermelho(e), volta);
    // Going to Cancelar with the mouse checks nothing.
    if (volta) {
        // The bad value is put back with setText and Cancelar is clicked with the mouse. Leaving
        // the field that way must raise no message.
        inst.mensagens.limpa();
        e->setText(digitado);
        QTest::mouseClick(f->BtnCancelarPesquisa, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(inst.mensagens.mostradas.isEmpty());
    }
}

// cursor is the object name of the widget expected to hold the focus after Incluir is refused.
void TstJanelaAtendimento::incluirObrigatorios_data()
{
    QTest::addColumn<QString>("mes");
    QTest::addColumn<QString>("cnes");
    QTest::addColumn<QString>("identificacao");
    QTest::addColumn<QString>("admissao");
    QTest::addColumn<QString>("cursor");
    QTest::newRow("sem mês") << u""_s << CNES() << CPF1 << u"10012026"_s << u"MskMes"_s;
    QTest::newRow("mês incompleto") << u"1202"_s << CNES() << CPF1 << u"10012026"_s << u"MskMes"_s;
    QTest::newRow("sem CNES") << u"012026"_s << u""_s << CPF1 << u"10012026"_s << u"EdtCNES"_s;
    QTest::newRow("sem identificação")
        << u"012026"_s << CNES() << u""_s << u"10012026"_s << u"EdtIdentificacao"_s;
    // A missing admission date does not move the cursor; the focus stays on the Incluir button
    // that was clicked.
    QTest::newRow("sem data: cursor fica") << u"012026"_s << CNES() << CPF1 << u""_s << u"BtnIncluir"_s;
    // With month, CNES and date all missing, the cursor lands on EdtCNES. Of the fields that move
    // the cursor, the one later in the panel wins.
    QTest::newRow("vários: o último") << u""_s << u""_s << CPF1 << u""_s << u"EdtCNES"_s;
}

void TstJanelaAtendimento::incluirObrigatorios()
{
    QFETCH(QString, mes);
    QFETCH(QString, cnes);
    QFETCH(QString, identificacao);
    QFETCH(QString, admissao);
    QFETCH(QString, cursor);
    auto f = janela();
    digitaChave(*f, mes, cnes, identificacao, admissao);
    f->ChkSemCPF->setChecked(false);
    QTest::mouseClick(f->BtnIncluir, Qt::LeftButton);
    // Whatever is missing, the refusal is the same single warning.
    QCOMPARE(inst.mensagens.textos(), QStringList{u"OS CAMPOS DEVERÃO SER PREENCHIDOS!"_s});
    QCOMPARE(inst.mensagens.mostradas.first().icone, Icone::Aviso);
    QCOMPARE(QApplication::focusWidget()->objectName(), cursor);
    // A refused Incluir neither enters the entry page nor opens the record buffer.
    QVERIFY(!f->NaDigitacao());
    QVERIFY(!f->DMAtendimento.ClntCadastroAtendimento.Aberto());
}

void TstJanelaAtendimento::incluirDuplicado()
{
    Banco &b = inst.dm->BDJUVO;
    Atendimento a;
    Insere(b, a);
    // Created under another current competence, same month of care.
    a.sq = 2;
    // Only the movement competence and the CPF change, so this row keeps the first one's month of
    // care, January 2026.
    a.movimento = u"202602"_s;
    a.cpf = CPF2;
    Insere(b, a);
    auto f = janela();
    digitaChave(*f, u"012026"_s, CNES(), CPF1, u"10012026"_s);
    QTest::mouseClick(f->BtnIncluir, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"JÁ EXISTE ATENDIMENTO!"_s});
    // A duplicate sends the cursor back to the month field and leaves the list alone.
    QCOMPARE(QApplication::focusWidget(), f->MskMes);
    QVERIFY(!f->NaDigitacao());
    // Both rows are listed although the second has movement 202602, because the list goes by the
    // month of care.
    QCOMPARE(f->LinhasNaLista(), 2);
    // The other one's movement competence is not the typed month.
    inst.mensagens.limpa();
    // CPF2's attendance has the same month of care. Since its movement competence differs from the
    // typed month, Incluir goes through without a message.
    digitaChave(*f, u"012026"_s, CNES(), CPF2, u"10012026"_s);
    QTest::mouseClick(f->BtnIncluir, Qt::LeftButton);
    QVERIFY(inst.mensagens.mostradas.isEmpty());
    QVERIFY(f->NaDigitacao());
}

void TstJanelaAtendimento::incluirNoAnoNovo()
{
    Banco &b = inst.dm->BDJUVO;
    // A new year: no attendance generator exists for 2027 until the first Incluir of that year
    // creates one.
    inst.dm->CompetenciaAtual = u"202701"_s;
    Paciente p;
    p.sq = 3;
    // The name is longer than 30 characters, so the attendance stores its first 30 while the
    // patient registry keeps it whole.
    p.nome = u"MARIA APARECIDA DOS SANTOS OLIVEIRA DE ALBUQUERQUE"_s;
    p.telefone = u"1133334444"_s;
    InserePaciente(b, p);
    QVERIFY(!ExisteGeradorAtendimento(u"2027"_s));
    auto f = janela();
    QCOMPARE(f->MskMes->text(), u"01/2027"_s);
    digitaChave(*f, u"012027"_s, CNES(), CPF1, u"05012027"_s);
    QTest::mouseClick(f->BtnIncluir, Qt::LeftButton);
    QVERIFY(inst.mensagens.mostradas.isEmpty());
    QVERIFY(f->NaDigitacao());
    // During entry the search tab is hidden and the window is no longer maximized. It is maximized
    // again after Gravar.
    QVERIFY(!f->PgcAtendimento->isTabVisible(0));
    QVERIFY(!(f->windowState() & Qt::WindowMaximized));
    QVERIFY(ExisteGeradorAtendimento(u"2027"_s));
    const BufferAtendimento &r = f->DMAtendimento.ClntCadastroAtendimento;
    // The first attendance of the new generator gets sequence number 1, under movement competence
    // 202701.
    QCOMPARE(r.Valor(u"SQ_ATENDIMENTO"_s).toInt(), 1);
    QCOMPARE(r.Texto(u"NU_CMPT_MOVIMENTO"_s), u"202701"_s);
    // The header strip, the pulled patient, the first sub-page.
    QCOMPARE(f->EdtCabMes->text(), u"01/2027"_s);
    QCOMPARE(f->EdtCabCNES->text(), CNES());
    QCOMPARE(f->EdtCabIdentificacao->text(), CPF1);
    QCOMPARE(f->EdtCabSemCPF->text(), u"NÃO"_s);
    QCOMPARE(f->EdtCabAdmissao->text(), u"05/01/2027"_s);
    // The CPF matched patient 3, whose data were pulled into the record and the screen: the name
    // cut to 30 characters, plus the mobile and fixed telephones.
    QCOMPARE(f->DMAtendimento.NumeroPaciente, 3);
    QCOMPARE(r.Texto(u"NO_PACIENTE"_s), p.nome.left(30));
    QCOMPARE(f->Tela().celular, u"11987654321"_s);
    QCOMPARE(f->Tela().telefone, u"1133334444"_s);
    QCOMPARE(f->PgcDigitacao->currentWidget(), static_cast<QWidget *>(f->PagUsuario));
    QVERIFY(!f->PgcDigitacao->isTabVisible(f->PgcDigitacao->indexOf(f->TabErros)));
    QVERIFY(!f->BtnPendencia->isVisible());
    // Entry starts on the first sub-page with the cursor in the record number field, already
    // filled with "77" from the pulled data.
    QCOMPARE(QApplication::focusWidget()->objectName(), u"EdtProntuario"_s);
    QCOMPARE(qobject_cast<QLineEdit *>(QApplication::focusWidget())->text(), u"77"_s);

    // A line stored by the action editor, then Gravar.
    QVERIFY(f->DMAtendimento.GuardaAcao(acao()));
    f->MostraRegistro();
    QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"CONCLUÍDO COM SUCESSO!"_s});
    QCOMPARE(inst.mensagens.mostradas.first().titulo, u"SUCESSO"_s);
    QCOMPARE(inst.mensagens.mostradas.first().icone, Icone::Informacao);
    QVERIFY(!f->NaDigitacao());
    QVERIFY(f->windowState() & Qt::WindowMaximized);
    // The stored row: sequence 1, both competences 202701, patient 3, and the name cut to 30
    // characters.
    QCOMPARE(Linha(b,
                   u"SELECT SQ_ATENDIMENTO, NU_CMPT_MOVIMENTO, NU_CMPT_ATENDIMENTO, SQ_PACIENTE, NO_PACIENTE "
                   u"FROM TB_ATENDIMENTO"_s),
             (QVariantList{1, u"202701"_s, u"202701"_s, 3, p.nome.left(30)}));
    // The registry kept the whole name.
    QCOMPARE(Valor(b, u"SELECT NO_PACIENTE FROM TB_PACIENTE"_s).toString(), p.nome);
    // Back on the search page with the current competence's list.
    QCOMPARE(f->LinhasNaLista(), 1);
    QCOMPARE(f->LblTotal->text(), u"1"_s);
    QVERIFY(f->EdtIdentificacao->text().isEmpty());
    QVERIFY(!f->ChkSemCPF->isChecked());
    QCOMPARE(QApplication::focusWidget(), f->MskMes);
}

void TstJanelaAtendimento::incluirSemIdentificacao()
{
    auto f = janela();
    digitaChave(*f, u"012026"_s, CNES(), QString(), u"10012026"_s);
    // With the box checked, an empty identification is accepted. No patient is looked up, so
    // NumeroPaciente stays 0 and the header shows SIM.
    f->ChkSemCPF->setChecked(true);
    QTest::mouseClick(f->BtnIncluir, Qt::LeftButton);
    QVERIFY(inst.mensagens.mostradas.isEmpty());
    QVERIFY(f->NaDigitacao());
    QCOMPARE(f->EdtCabIdentificacao->text(), QString());
    QCOMPARE(f->EdtCabSemCPF->text(), u"SIM"_s);
    QCOMPARE(f->DMAtendimento.NumeroPaciente, 0);
}

void TstJanelaAtendimento::editarSemLinha()
{
    auto f = janela();
    // The list is empty, so Editar has no row to open.
    QCOMPARE(f->LinhasNaLista(), 0);
    // The cursor is placed in the CNES field first, so the check below proves Editar itself moves
    // it to the month field.
    f->EdtCNES->setFocus();
    QTest::mouseClick(f->BtnEditar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"NENHUM REGISTRO FOI SELECIONADO!"_s});
    QCOMPARE(QApplication::focusWidget(), f->MskMes);
    QVERIFY(!f->NaDigitacao());
}

// ------------------------------------------------------------------ record

void TstJanelaAtendimento::gravarSemAlteracoes()
{
    Banco &b = inst.dm->BDJUVO;
    Paciente p;
    p.nome = u"NOME ANTIGO NO CADASTRO"_s;
    InserePaciente(b, p);
    Atendimento a;
    // A record already in phase 2 with export and registry dates, so the save can be seen
    // resetting them.
    a.fase = u"2"_s;
    a.exportacao = QDate(2026, 2, 1);
    a.registro = QDate(2026, 1, 15);
    a.celular = u"11912345678"_s;
    Insere(b, a);
    auto f = janela();
    // Opened by a double click on its row.
    QTableView *g = f->GrdAtendimento;
    // The click point is the centre of the cell under visual column 7, the patient's name. The
    // rectangle is in viewport coordinates, which is where mouseDClick sends the event.
    const QRect r = g->visualRect(g->model()->index(0, g->horizontalHeader()->logicalIndex(7)));
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
    QVERIFY(f->NaDigitacao());
    QVERIFY(!f->DMAtendimento.NovoRegistro);
    // An existing record, opened with its one stored line and its patient, number 1.
    QCOMPARE(f->DMAtendimento.ContadorLinhas, 1);
    QCOMPARE(f->DMAtendimento.NumeroPaciente, 1);
    QCOMPARE(f->PagUsuario->EdtProntuario->text(), u"A-1"_s);
    QCOMPARE(f->PagUsuario->EdtCelular->text(), u"11912345678"_s);
    QCOMPARE(f->PagAcoes->Acoes->rowCount(), 1);
    QCOMPARE(QApplication::focusWidget(), f->PagUsuario->EdtProntuario);
    QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"CONCLUÍDO COM SUCESSO!"_s});
    // Saving unchanged data still rewrites the row: the phase goes back to "0", the export date
    // becomes a null date and the registry date takes the session date.
    QCOMPARE(Linha(b, u"SELECT ST_FASE, DT_EXPORTACAO, DT_REGISTRO FROM TB_ATENDIMENTO"_s),
             (QVariantList{u"0"_s, QVariant(QMetaType::fromType<QDate>()), inst.dm->DataSessao}));
    // The registry rewritten from the record.
    QCOMPARE(Linha(b, u"SELECT NO_PACIENTE, NU_PRONTUARIO, NU_CELULAR FROM TB_PACIENTE"_s),
             (QVariantList{u"MARIA DAS DORES"_s, u"A-1"_s, u"11912345678"_s}));
    QVERIFY(!f->NaDigitacao());
}

void TstJanelaAtendimento::gravarObrigatorios()
{
    auto f = janela();
    digitaChave(*f, u"012026"_s, CNES(), CPF1, u"10012026"_s);
    QTest::mouseClick(f->BtnIncluir, Qt::LeftButton);
    QVERIFY(f->NaDigitacao());
    QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
    // A record with no action line fails with one error, reported through the error list rather
    // than a message box. The window stays in entry and nothing is written.
    QCOMPARE(inst.mensagens.listasDeErros, QList<QStringList>{{u"PROCEDIMENTO NÃO INFORMADO!"_s}});
    QVERIFY(inst.mensagens.mostradas.isEmpty());
    QVERIFY(f->NaDigitacao());
    QCOMPARE(Valor(inst.dm->BDJUVO, u"SELECT COUNT(*) FROM TB_ATENDIMENTO"_s).toInt(), 0);
}

void TstJanelaAtendimento::gravarRecusado()
{
    auto f = janela();
    digitaChave(*f, u"012026"_s, CNES(), CPF2, u"10012026"_s);
    QTest::mouseClick(f->BtnIncluir, Qt::LeftButton);
    QVERIFY(f->DMAtendimento.GuardaAcao(acao()));
    // The entry sub-pages leave the required name empty.
    QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"INFORMAÇÕES OBRIGATÓRIAS NÃO FORAM PREENCHIDAS!"_s});
    QCOMPARE(inst.mensagens.mostradas.first().titulo, u"AVISO"_s);
    QVERIFY(f->NaDigitacao());
    // The refused save keeps the buffer as it was, the line added by GuardaAcao included, and
    // writes neither table.
    QCOMPARE(f->DMAtendimento.ClntCadastroAtendimento.QuantidadeAcoes(), 1);
    QCOMPARE(Valor(inst.dm->BDJUVO, u"SELECT COUNT(*) FROM TB_ATENDIMENTO"_s).toInt(), 0);
    QCOMPARE(Valor(inst.dm->BDJUVO, u"SELECT COUNT(*) FROM TB_PACIENTE"_s).toInt(), 0);
}

void TstJanelaAtendimento::pacienteNaoAtualizado()
{
    Banco &b = inst.dm->BDJUVO;
    // A patient with the default values, whose name the attendance will try to replace.
    InserePaciente(b, {});
    Atendimento a;
    a.nome = u"RECUSADO PELO CADASTRO"_s;
    Insere(b, a);
    b.iniciaTransacao();
    // The check constraint makes any patient update whose name starts with RECUSADO fail, while
    // the attendance table has no such rule.
    b.executa(u"ALTER TABLE TB_PACIENTE ADD CONSTRAINT CK_TESTE_JANELA CHECK (NOT (NO_PACIENTE STARTING WITH "
              u"'RECUSADO'))"_s);
    b.confirmaRetendo();
    {
        auto f = janela();
        f->Editar();
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        // The failed registry update is a warning, and the attendance is saved anyway: one
        // warning, then the success message.
        QCOMPARE(inst.mensagens.textos(),
                 (QStringList{u"O CADASTRO DO PACIENTE NÃO FOI ATUALIZADO!\nO ATENDIMENTO SERÁ GRAVADO."_s,
                              u"CONCLUÍDO COM SUCESSO!"_s}));
        QCOMPARE(inst.mensagens.mostradas.first().titulo, u"AVISO"_s);
        QCOMPARE(inst.mensagens.mostradas.first().icone, Icone::Aviso);
    }
    b.iniciaTransacao();
    b.executa(u"ALTER TABLE TB_PACIENTE DROP CONSTRAINT CK_TESTE_JANELA"_s);
    b.confirmaRetendo();
    // The attendance row was written with the session date, while the registry kept its old name.
    QCOMPARE(Valor(b, u"SELECT DT_REGISTRO FROM TB_ATENDIMENTO"_s).toDate(), inst.dm->DataSessao);
    QCOMPARE(Valor(b, u"SELECT NO_PACIENTE FROM TB_PACIENTE"_s).toString(), u"MARIA DAS DORES"_s);
}

void TstJanelaAtendimento::achados()
{
    Banco &b = inst.dm->BDJUVO;
    Atendimento a;
    a.situacao = u"1"_s;
    Insere(b, a);
    // Three findings with codes 001, 007 and an unknown 555, each with its complement text.
    InsereAchado(b, 1, Competencia, 1, u"001"_s, u"CNS: 123456789012345"_s);
    InsereAchado(b, 1, Competencia, 2, u"007"_s, u"RAÇA/COR: 99"_s);
    InsereAchado(b, 1, Competencia, 3, u"555"_s, u"CÓDIGO DESCONHECIDO"_s);
    auto f = janela();
    f->Editar();
    QVERIFY(f->NaDigitacao());
    QVERIFY(f->PgcDigitacao->isTabVisible(f->PgcDigitacao->indexOf(f->TabErros)));
    QCOMPARE(f->PgcDigitacao->tabText(f->PgcDigitacao->indexOf(f->TabErros)), u"[ Erros ]"_s);
    QVERIFY(f->BtnPendencia->isVisible());
    QCOMPARE(f->PgcDigitacao->currentWidget(), static_cast<QWidget *>(f->PagUsuario));
    QStringList linhas;
    for (int i = 0; i < f->LstErros->count(); ++i)
        linhas << f->LstErros->item(i)->text();
    // One header line, a line of 147 dashes, then one line per finding.
    QCOMPARE(linhas.size(), 5);
    QCOMPARE(linhas[0], u"Nº Erro  Mensagem de Erro                                   Complemento do Erro"_s);
    QCOMPARE(linhas[0].size(), 79);
    QCOMPARE(linhas[1], QString(147, u'-'));
    // Each finding line has a 9-character number column, the message padded to 50, a space and the
    // complement padded to 50, 110 characters in all. The number counts the findings in order, so
    // the code-007 finding shows as 002.
    QCOMPARE(linhas[2], u"001      "_s + u"CNS DO PACIENTE INVÁLIDO"_s.leftJustified(50) + u' ' +
                            u"CNS: 123456789012345"_s.leftJustified(50));
    QCOMPARE(linhas[3], u"002      "_s + u"RAÇA/COR NÃO INFORMADA OU INVÁLIDA"_s.leftJustified(50) + u' ' +
                            u"RAÇA/COR: 99"_s.leftJustified(50));
    // An unknown code has no message, so 50 blanks fill its place and only the complement shows.
    QCOMPARE(linhas[4],
             u"003      "_s + QString(50, u' ') + u' ' + u"CÓDIGO DESCONHECIDO"_s.leftJustified(50));
    // The header and dash lines are bold white. Finding lines alternate: white behind the first,
    // another colour behind the second.
    for (int i : {0, 1}) {
        QVERIFY(f->LstErros->item(i)->font().bold());
        QCOMPARE(f->LstErros->item(i)->foreground().color(), QColor(Qt::white));
    }
    QCOMPARE(f->LstErros->item(2)->background().color(), QColor(Qt::white));
    QVERIFY(f->LstErros->item(3)->background().color() != QColor(Qt::white));
    // The pending button jumps to the errors tab when there are findings.
    QTest::mouseClick(f->BtnPendencia, Qt::LeftButton);
    QCOMPARE(f->PgcDigitacao->currentWidget(), f->TabErros);
    // Back to the search page, the next record starts without them.
    inst.mensagens.respostas = {Resposta::Sim};
    QTest::mouseClick(f->BtnCancelar, Qt::LeftButton);
    QVERIFY(!f->NaDigitacao());
    QVERIFY(!f->PgcDigitacao->isTabVisible(f->PgcDigitacao->indexOf(f->TabErros)));
    QVERIFY(!f->BtnPendencia->isVisible());
}

void TstJanelaAtendimento::pendenciaSemAchados()
{
    Atendimento a;
    // Situation "1" alone shows the pending button; without finding rows the errors tab stays
    // hidden.
    a.situacao = u"1"_s;
    Insere(inst.dm->BDJUVO, a);
    auto f = janela();
    f->Editar();
    QVERIFY(f->NaDigitacao());
    QVERIFY(f->BtnPendencia->isVisible());
    QVERIFY(!f->PgcDigitacao->isTabVisible(f->PgcDigitacao->indexOf(f->TabErros)));
    // With no errors tab the button changes nothing: the first sub-page stays current and no
    // message appears.
    QTest::mouseClick(f->BtnPendencia, Qt::LeftButton);
    QCOMPARE(f->PgcDigitacao->currentWidget(), static_cast<QWidget *>(f->PagUsuario));
    QVERIFY(inst.mensagens.mostradas.isEmpty());
}

void TstJanelaAtendimento::reabrirLimpa()
{
    Banco &b = inst.dm->BDJUVO;
    Atendimento a;
    a.celular = u"11987654321"_s;
    // The leading space of the telephone is trimmed when the screen is filled.
    a.telefone = u" 1133334444"_s;
    // A drug user with type "ao" comes out as Álcool and Outras drogas checked, Crack unchecked.
    a.usuarioDroga = u"S"_s;
    a.tipoDroga = u"ao"_s;
    Insere(b, a);
    a.sq = 2;
    // The second record: zeroed CPF and CNS with the no-CPF flag, an all-zero mobile, a null
    // telephone, and not a drug user.
    a.cpf = CPFZerado;
    a.cns = CNSZerado;
    a.semCpf = u"S"_s;
    a.celular = u"00000000000"_s;
    a.telefone = QVariant(QMetaType::fromType<QString>());
    a.usuarioDroga = u"N"_s;
    a.tipoDroga = u"C"_s;
    Insere(b, a);
    auto f = janela();
    f->Editar();
    // The header shows the first record's CPF and NÃO for the no-CPF flag.
    QCOMPARE(f->EdtCabIdentificacao->text(), CPF1);
    QCOMPARE(f->EdtCabSemCPF->text(), u"NÃO"_s);
    QCOMPARE(f->PagUsuario->EdtCelular->text(), u"11987654321"_s);
    QCOMPARE(f->PagUsuario->EdtTelefone->text(), u"1133334444"_s);
    QVERIFY(f->PagAtendimento->ChkAlcool->isChecked());
    QVERIFY(!f->PagAtendimento->ChkCrack->isChecked());
    QVERIFY(f->PagAtendimento->ChkOutrasDrogas->isChecked());
    inst.mensagens.respostas = {Resposta::Sim};
    QTest::mouseClick(f->BtnCancelar, Qt::LeftButton);
    QVERIFY(!f->NaDigitacao());
    // Reopening the second record must clear everything the first one set: the zeroed
    // identification and mobile show empty, the null telephone shows empty, and no drug box is
    // checked.
    f->GrdAtendimento->setCurrentIndex(f->GrdAtendimento->model()->index(1, 0));
    f->Editar();
    QCOMPARE(f->DMAtendimento.ClntCadastroAtendimento.Valor(u"SQ_ATENDIMENTO"_s).toInt(), 2);
    QCOMPARE(f->EdtCabIdentificacao->text(), QString());
    QCOMPARE(f->EdtCabSemCPF->text(), u"SIM"_s);
    QCOMPARE(f->PagUsuario->EdtCelular->text(), QString());
    QCOMPARE(f->PagUsuario->EdtTelefone->text(), QString());
    for (QCheckBox *c :
         {f->PagAtendimento->ChkAlcool, f->PagAtendimento->ChkCrack, f->PagAtendimento->ChkOutrasDrogas})
        QVERIFY(!c->isChecked());
}

void TstJanelaAtendimento::cancelarDigitacao()
{
    Insere(inst.dm->BDJUVO, {});
    auto f = janela();
    f->Editar();
    f->PagUsuario->EdtProntuario->setText(u"MUDADO"_s);
    // Answering Não to the question leaves the record in entry with the change still pending.
    inst.mensagens.respostas = {Resposta::Nao};
    QTest::mouseClick(f->BtnCancelar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"DESEJA CANCELAR O ATENDIMENTO?"_s});
    QCOMPARE(inst.mensagens.mostradas.first().botoes, Botoes::SimNao);
    // The question offers Sim and Não, with Não as the default.
    QCOMPARE(inst.mensagens.mostradas.first().padrao, Resposta::Nao);
    QVERIFY(f->NaDigitacao());
    inst.mensagens.limpa();
    inst.mensagens.respostas = {Resposta::Sim};
    QTest::mouseClick(f->BtnCancelar, Qt::LeftButton);
    // Answering Sim drops the record without saving. The stored record number is still A-1, the
    // patient number returns to 0 and the list shows its one row.
    QVERIFY(!f->NaDigitacao());
    QCOMPARE(f->DMAtendimento.NumeroPaciente, 0);
    QCOMPARE(f->LblTotal->text(), u"1"_s);
    QCOMPARE(Valor(inst.dm->BDJUVO, u"SELECT NU_PRONTUARIO FROM TB_ATENDIMENTO"_s).toString(), u"A-1"_s);
    // Cancelar of the search page goes back to the current competence.
    f->MskMes->setText(u"122025"_s);
    f->EdtCNES->setText(u"123"_s);
    QTest::mouseClick(f->BtnCancelarPesquisa, Qt::LeftButton);
    QCOMPARE(f->MskMes->text(), u"01/2026"_s);
    QVERIFY(f->EdtCNES->text().isEmpty());
}

// --------------------------------------------------------------- searching

void TstJanelaAtendimento::localizar()
{
    Banco &b = inst.dm->BDJUVO;
    Atendimento a;
    // Three rows: the current month, December with December movement, and November with CPF2.
    Insere(b, a);
    a.sq = 2;
    a.mes = u"202512"_s;
    a.movimento = u"202512"_s;
    Insere(b, a);
    a.sq = 3;
    a.mes = u"202511"_s;
    a.cpf = CPF2;
    Insere(b, a);
    auto f = janela();
    QCOMPARE(f->LinhasNaLista(), 1);
    // An empty month with nothing else filled searches every row: 3 here, with no message.
    f->MskMes->clear();
    QTest::mouseClick(f->BtnLocalizar, Qt::LeftButton);
    QCOMPARE(f->LinhasNaLista(), 3);
    QCOMPARE(f->LblTotal->text(), u"3"_s);
    QVERIFY(inst.mensagens.mostradas.isEmpty());
    // The empty month and CNES are ignored, and CPF2 alone finds the November row.
    digitaChave(*f, QString(), QString(), CPF2, QString());
    QTest::mouseClick(f->BtnLocalizar, Qt::LeftButton);
    QCOMPARE(f->LinhasNaLista(), 1);
    QCOMPARE(f->LblTotal->text(), u"1"_s);
    // January with CPF2 matches nothing. The list and total read 0 and a message says there is
    // nothing to show.
    digitaChave(*f, u"012026"_s, QString(), CPF2, QString());
    QTest::mouseClick(f->BtnLocalizar, Qt::LeftButton);
    QCOMPARE(f->LinhasNaLista(), 0);
    QCOMPARE(f->LblTotal->text(), u"0"_s);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"NÃO HÁ DADOS PARA SEREM EXIBIDOS!"_s});
}

void TstJanelaAtendimento::filtro_data()
{
    QTest::addColumn<QString>("opcao");
    QTest::addColumn<QString>("mes");
    // linhas lists the attendance numbers expected in the filtered list, in order.
    QTest::addColumn<QList<int>>("linhas");
    QTest::newRow("somente com erros") << u"RbComErros"_s << u"012026"_s << QList<int>{2};
    QTest::newRow("somente sem erros") << u"RbSemErros"_s << u"012026"_s << QList<int>{1, 3};
    QTest::newRow("outro mês com erros") << u"RbComErros"_s << u"122025"_s << QList<int>{4};
    // With the month blank, the filter option changes nothing and the current month's three rows
    // stay.
    QTest::newRow("sem mês nada muda") << u"RbComErros"_s << u""_s << QList<int>{1, 2, 3};
}

void TstJanelaAtendimento::filtro()
{
    QFETCH(QString, opcao);
    QFETCH(QString, mes);
    QFETCH(QList<int>, linhas);
    Banco &b = inst.dm->BDJUVO;
    Atendimento a;
    // Row 1 has no findings, row 2 has situation "1", row 3 has situation "0" and another CNES,
    // and row 4 is December with situation "1".
    Insere(b, a);
    a.sq = 2;
    a.situacao = u"1"_s;
    Insere(b, a);
    a.sq = 3;
    a.situacao = u"0"_s;
    a.cnes = u"7654321"_s;
    Insere(b, a);
    a.sq = 4;
    a.mes = u"202512"_s;
    a.situacao = u"1"_s;
    Insere(b, a);
    auto f = janela();
    QCOMPARE(f->LblTotal->text(), u"3"_s);
    // The CNES, identification and date are not part of it.
    digitaChave(*f, mes, CNES(), CPF2, u"01012026"_s);
    // Clicking the option reapplies the list. Row 3's different CNES does not drop it from "sem
    // erros".
    f->findChild<QRadioButton *>(opcao)->click();
    QList<int> achadas;
    for (int i = 0; i < f->LinhasNaLista(); ++i)
        achadas << f->ClntPesqAtendimento->record(i).value(u"SQ_ATENDIMENTO"_s).toInt();
    QCOMPARE(achadas, linhas);
    // The total keeps the opening list's three rows, whatever the filter shows.
    QCOMPARE(f->LblTotal->text(), u"3"_s);
    QVERIFY(inst.mensagens.mostradas.isEmpty());
}

void TstJanelaAtendimento::excluirSelecionado()
{
    Banco &b = inst.dm->BDJUVO;
    Atendimento a;
    // Two attendances with two lines each; the second also gets a finding.
    a.linhas = {1, 2};
    Insere(b, a);
    a.sq = 2;
    Insere(b, a);
    InsereAchado(b, 2, Competencia, 1, u"001"_s, u"X"_s);
    auto f = janela();
    // The second row is made current, so Excluir acts on attendance 2.
    f->GrdAtendimento->setCurrentIndex(f->GrdAtendimento->model()->index(1, 0));
    inst.mensagens.respostas = {Resposta::Nao};
    QTest::mouseClick(f->BtnExcluir, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"DESEJA EXCLUIR O ATENDIMENTO SELECIONADO?"_s});
    // The deletion question defaults to Não, and a Não answer deletes nothing.
    QCOMPARE(inst.mensagens.mostradas.first().padrao, Resposta::Nao);
    QCOMPARE(Valor(b, u"SELECT COUNT(*) FROM TB_ATENDIMENTO"_s).toInt(), 2);
    inst.mensagens.limpa();
    inst.mensagens.respostas = {Resposta::Sim};
    QTest::mouseClick(f->BtnExcluir, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), (QStringList{u"DESEJA EXCLUIR O ATENDIMENTO SELECIONADO?"_s,
                                                   u"REGISTRO EXCLUÍDO COM SUCESSO"_s}));
    QCOMPARE(inst.mensagens.mostradas.last().titulo, u"SUCESSO"_s);
    // Only attendance 2 is gone; attendance 1 and its two lines remain.
    QCOMPARE(Valor(b, u"SELECT SQ_ATENDIMENTO FROM TB_ATENDIMENTO"_s).toInt(), 1);
    QCOMPARE(Valor(b, u"SELECT COUNT(*) FROM TB_ATENDIMENTO_ACOES"_s).toInt(), 2);
    QCOMPARE(Valor(b, u"SELECT COUNT(*) FROM TB_CONSISTENCIA"_s).toInt(), 1);
    QCOMPARE(f->LinhasNaLista(), 1);
    QCOMPARE(f->LblTotal->text(), u"1"_s);
    // The last one, then an empty list.
    inst.mensagens.limpa();
    inst.mensagens.respostas = {Resposta::Sim};
    QTest::mouseClick(f->BtnExcluir, Qt::LeftButton);
    QCOMPARE(f->LinhasNaLista(), 0);
    inst.mensagens.limpa();
    // With the list empty, Excluir reports that there is nothing to delete and asks no question.
    QTest::mouseClick(f->BtnExcluir, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"NÃO EXISTE ATENDIMENTO PARA EXCLUIR"_s});
}

void TstJanelaAtendimento::excluirComErros()
{
    Banco &b = inst.dm->BDJUVO;
    Atendimento a;
    Insere(b, a); // 1, without findings
    a.sq = 2;
    a.situacao = u"1"_s;
    Insere(b, a); // 2, with
    a.sq = 3;
    Insere(b, a); // 3, with
    a.sq = 4;
    a.movimento = u"202512"_s;
    Insere(b, a); // of another movement competence, same month
    auto f = janela();
    // Under "com erros" the list shows rows 2, 3 and 4, and Excluir then offers to delete every
    // attendance with errors rather than the current row.
    f->RbComErros->click();
    QCOMPARE(f->LinhasNaLista(), 3);
    inst.mensagens.respostas = {Resposta::Sim};
    QTest::mouseClick(f->BtnExcluir, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), (QStringList{u"DESEJA EXCLUIR TODOS OS ATENDIMENTOS COM ERRO?"_s,
                                                   u"REGISTROS EXCLUÍDOS COM SUCESSO"_s}));
    QCOMPARE(inst.mensagens.mostradas.first().padrao, Resposta::Nao);
    // Only rows 2 and 3 are deleted. Row 4 has findings and is listed, but its movement competence
    // is December, so it stays.
    QCOMPARE(Linhas(b, u"SELECT SQ_ATENDIMENTO FROM TB_ATENDIMENTO ORDER BY SQ_ATENDIMENTO"_s),
             (QList<QVariantList>{{1}, {4}}));
    // The list as it was chosen, reopened.
    QCOMPARE(f->LinhasNaLista(), 1);
    QCOMPARE(f->ClntPesqAtendimento->record(0).value(u"SQ_ATENDIMENTO"_s).toInt(), 4);
    QCOMPARE(f->LblTotal->text(), u"1"_s);
}

// -------------------------------------------------------------------- keys

void TstJanelaAtendimento::teclas_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("texto");
    // E-mail text is stored in lower case, and quotes, semicolons and commas are dropped.
    QTest::newRow("e-mail") << u"EdtEmail"_s << u"Maria.Silva-2_x@Ex.org"_s << u"maria.silva-2_x@ex.org"_s;
    QTest::newRow("e-mail sem aspas") << u"EdtEmail"_s << u"a'b;c,d"_s << u"abcd"_s;
    // The record number keeps letters, digits and spaces and drops dots, hyphens and slashes.
    QTest::newRow("prontuário") << u"EdtProntuario"_s << u"A.1-2/b c"_s << u"A12b c"_s;
    // Telephones keep digits and spaces and drop brackets and hyphens.
    QTest::newRow("telefone") << u"EdtCelular"_s << u"(11) 9876-5432"_s << u"11 98765432"_s;
    // In the telephone field "açaí" leaves "AA": the accented letters are dropped and the plain
    // ones kept in upper case.
    QTest::newRow("acentos fora") << u"EdtTelefone"_s << u"açaí"_s << u"AA"_s;
}

void TstJanelaAtendimento::teclas()
{
    QFETCH(QString, campo);
    QFETCH(QString, digitado);
    QFETCH(QString, texto);
    auto f = janela();
    digitaChave(*f, u"012026"_s, CNES(), CPF1, u"10012026"_s);
    QTest::mouseClick(f->BtnIncluir, Qt::LeftButton);
    QVERIFY(f->NaDigitacao());
    auto *e = f->findChild<QLineEdit *>(campo);
    e->clear();
    e->setFocus();
    // Typed key by key through digitaTexto, so the field's own key filtering decides what stays.
    digitaTexto(e, digitado);
    QCOMPARE(e->text(), texto);
    // Ctrl+A is a character too, and is dropped; Backspace works.
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Backspace);
    QCOMPARE(e->text(), texto.chopped(1));
    // Copy and paste pass.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_End);
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    // What was copied is pasted at the end and the whole is cut to the field's maximum length. For
    // the record number, "A12b c" becomes "A12b " after Backspace, then "A12b A12b ".
    QCOMPARE(e->text(), (texto.chopped(1) + texto.chopped(1)).left(e->maxLength()));
}

void TstJanelaAtendimento::dataConclusao()
{
    Insere(inst.dm->BDJUVO, {});
    auto f = janela();
    f->Editar();
    // The sub-page's Avançar button moves to the second sub-page and puts the cursor in its first
    // field, EdtOrigem.
    QTest::mouseClick(f->PagUsuario->BtnAvancar, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), f->PagAtendimento->EdtOrigem);
    QLineEdit *d = f->PagAtendimento->MskDataConclusao;
    d->setFocus();
    QCOMPARE(QApplication::focusWidget(), d);
    const BufferAtendimento &r = f->DMAtendimento.ClntCadastroAtendimento;
    // A blank position of the mask is refused, and the cursor stays.
    d->setCursorPosition(0);
    QTest::keyClicks(d, u"1"_s);
    QTest::keyClick(d, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QCOMPARE(inst.mensagens.textos(), QStringList{u"DATA INVÁLIDA!"_s});
    QCOMPARE(QApplication::focusWidget(), d);
    QVERIFY(vermelho(d));
    // The partial text stays in the field and the buffer's closing date stays null.
    QCOMPARE(d->text(), u"1//"_s);
    QVERIFY(r.Valor(u"DT_ENCERRAMENTO"_s).isNull());
    // Saved right away, the save stops there too, once.
    inst.mensagens.limpa();
    // Gravar checks the date again and shows the same message only once. DT_REGISTRO stays null,
    // showing that nothing was written.
    QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(inst.mensagens.textos(), QStringList{u"DATA INVÁLIDA!"_s});
    QCOMPARE(QApplication::focusWidget(), d);
    QCOMPARE(Valor(inst.dm->BDJUVO, u"SELECT DT_REGISTRO FROM TB_ATENDIMENTO"_s),
             QVariant(QMetaType::fromType<QDate>()));
    // Completed, it is stored.
    inst.mensagens.limpa();
    d->setFocus();
    d->selectAll();
    // A full date, 15/03/2026, passes the exit check, clears the red and goes into the buffer
    // before Gravar stores it.
    QTest::keyClicks(d, u"15032026"_s);
    QTest::keyClick(d, Qt::Key_Tab);
    QVERIFY(inst.mensagens.mostradas.isEmpty());
    QVERIFY(!vermelho(d));
    QCOMPARE(r.Valor(u"DT_ENCERRAMENTO"_s).toDate(), QDate(2026, 3, 15));
    QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"CONCLUÍDO COM SUCESSO!"_s});
    QCOMPARE(Valor(inst.dm->BDJUVO, u"SELECT DT_ENCERRAMENTO FROM TB_ATENDIMENTO"_s).toDate(),
             QDate(2026, 3, 15));
}

void TstJanelaAtendimento::localizaPaciente()
{
    Banco &b = inst.dm->BDJUVO;
    // Ana has a CPF and a zeroed CNS; Bruno has only a CNS and the no-CPF flag.
    InserePaciente(b, {1, CPF2, CNSZerado, u"ANA COM CPF"_s});
    InserePaciente(b, {2, CPFZerado, CNS2, u"BRUNO SO COM CNS"_s, u"S"_s});
    auto f = janela();
    for (const auto &[nome, esperado] :
         {std::pair{u"ANA COM CPF"_s, CPF2}, std::pair{u"BRUNO SO COM CNS"_s, CNS2}}) {
        // Each pass answers the lookup by choosing that patient. F1 in the identification field
        // fills in the CPF, or the CNS when the patient has no CPF, and keeps the focus there.
        f->ExecutaModal = escolhePaciente(nome);
        f->EdtIdentificacao->clear();
        f->EdtIdentificacao->setFocus();
        QTest::keyClick(f->EdtIdentificacao, Qt::Key_F1);
        QCOMPARE(f->EdtIdentificacao->text(), esperado);
        QCOMPARE(f->focusWidget(), f->EdtIdentificacao);
    }
    // Cancelled: nothing changes. The button opens it too.
    f->ExecutaModal = escolhePaciente(QString());
    QTest::mouseClick(f->BtnLocalizaPaciente, Qt::LeftButton);
    QCOMPARE(f->EdtIdentificacao->text(), CNS2);
    QCOMPARE(f->BtnLocalizaPaciente->toolTip(), u"TECLE F1 PARA CONSULTAR"_s);
    QVERIFY(inst.mensagens.mostradas.isEmpty());
}

void TstJanelaAtendimento::teclado()
{
    Insere(inst.dm->BDJUVO, {});
    auto f = janela();
    // The key panel from top to bottom, the box skipped, the filter group
    // one stop; valid values, so that no check holds the cursor.
    digitaChave(*f, u"012026"_s, CNES(), CPF1, u"10012026"_s);
    QStringList ordem;
    // Thirteen Tabs starting from the month field visit every stop of the search page and come
    // back to the month field.
    for (int i = 0; i < 13; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ordem << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(ordem, (QStringList{u"EdtCNES"_s, u"EdtIdentificacao"_s, u"MskAdmissao"_s, u"BtnLocalizar"_s,
                                 u"RbComErros"_s, u"BtnIncluir"_s, u"BtnEditar"_s, u"BtnExcluir"_s,
                                 u"BtnCancelarPesquisa"_s, u"BtnFecharPesquisa"_s, u"GrdAtendimento"_s,
                                 u"GrdPesqAcoes"_s, u"MskMes"_s}));
    QVERIFY(inst.mensagens.mostradas.isEmpty());
    // The box is reached by its key.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    // QTRY_VERIFY polls until the Alt+P shortcut has toggled the box.
    QTRY_VERIFY(f->ChkSemCPF->isChecked());
    QCOMPARE(f->ChkSemCPF->text().remove(u'&'), u"Pessoas sem CPF/Reg Civil"_s);
    // Enter walks the same way; Up goes back from the identification.
    f->MskMes->setFocus();
    // Enter moves on like Tab, and Up from the identification returns to CNES.
    QTest::keyClick(f->MskMes, Qt::Key_Return);
    QTest::keyClick(f->EdtCNES, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f->EdtIdentificacao);
    QTest::keyClick(f->EdtIdentificacao, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), f->EdtCNES);
    // Enter on the list opens the row.
    f->GrdAtendimento->setFocus();
    // Enter on the list opens the current row for entry, as a double click does.
    QTest::keyClick(f->GrdAtendimento, Qt::Key_Return);
    QVERIFY(f->NaDigitacao());
    // The stops Tab makes from the first field (the fields' own checks and
    // moves are the sub-pages' tests'): the page from top to bottom, then
    // the buttons.
    QStringList digitacao;
    // Walks the focus chain once around, from the widget after the focused field back to
    // EdtProntuario. Only widgets a Tab would stop on are kept: visible, enabled, with tab focus
    // and no focus proxy.
    for (QWidget *w = QApplication::focusWidget()->nextInFocusChain(); w != f->PagUsuario->EdtProntuario;
         w = w->nextInFocusChain())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            digitacao << w->objectName();
    QCOMPARE(digitacao,
             (QStringList{u"EdtNome"_s, u"EdtSexo"_s, u"MskNascimento"_s, u"EdtNacionalidade"_s, u"EdtRacaCor"_s,
                          u"EdtEtnia"_s, u"EdtNomeMae"_s, u"EdtNomeResponsavel"_s, u"MskCEP"_s,
                          u"EdtTipoLogradouro"_s, u"EdtEndereco"_s, u"EdtNumero"_s, u"EdtComplemento"_s,
                          u"EdtBairro"_s, u"EdtCelular"_s, u"EdtTelefone"_s, u"EdtEmail"_s, u"EdtSituacaoRua"_s,
                          u"BtnAvancarUsuario"_s, u"BtnGravar"_s, u"BtnCancelar"_s, u"BtnFechar"_s,
                          u"qt_tabwidget_tabbar"_s}));
    // The sub-pages' tabs by the keyboard too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    // Ctrl+Tab from the tab bar moves to the second sub-page.
    QCOMPARE(f->PgcDigitacao->currentWidget(), static_cast<QWidget *>(f->PagAtendimento));
    // Esc does not drop the record from a field without a lookup; in the
    // identification it closes.
    f->PagAtendimento->EdtCobertura->setFocus();
    QTest::keyClick(f->PagAtendimento->EdtCobertura, Qt::Key_Escape);
    // Escape in a field without a lookup keeps the window and the record open.
    QVERIFY(f->isVisible());
    inst.mensagens.respostas = {Resposta::Sim};
    // The record is dropped with a Sim answer first, so Escape then acts on the search page's
    // identification field and hides the window.
    QTest::mouseClick(f->BtnCancelar, Qt::LeftButton);
    f->EdtIdentificacao->setFocus();
    QTest::keyClick(f->EdtIdentificacao, Qt::Key_Escape);
    QVERIFY(!f->isVisible());
}

// ------------------------------------------------------ two workstations

void TstJanelaAtendimento::duasEstacoes_data()
{
    QTest::addColumn<bool>("rede");
    QTest::newRow("local") << false;
    QTest::newRow("rede") << true;
}

void TstJanelaAtendimento::duasEstacoes()
{
    QFETCH(bool, rede);
    // The network installation lives in the optional and is destroyed when the test returns.
    // instalacao points to whichever one is in use.
    std::optional<InstalacaoTeste> emRede;
    InstalacaoTeste *instalacao = &inst;
    if (rede) {
        const QString servidor = qEnvironmentVariable("JUVO_SERVIDOR_TESTE");
        // Without a server named in the environment, the network case is skipped and the local
        // case still runs.
        if (servidor.isEmpty())
            QSKIP("JUVO_SERVIDOR_TESTE não definido: sem servidor Firebird para o teste de rede");
        emRede.emplace();
        QVERIFY(emRede->iniciaEmRede(servidor));
        instalacao = &*emRede;
        instalacao->dm->CompetenciaAtual = Competencia;
        PreencheReferencia(*instalacao->dm);
    }
    TDMJUVO &dm1 = *instalacao->dm;
    // The window about to be created uses this installation's module through the global DMJUVO.
    DMJUVO = &dm1;
    MensagensGravadas &mensagens = instalacao->mensagens;
    Banco &b = dm1.BDJUVO;
    Limpa(b);
    InserePaciente(b, {});
    Atendimento a;
    a.linhas = {1, 2};
    // One patient and one attendance with two lines, which the other workstation will raise to
    // three.
    Insere(b, a);
    {
        // This workstation opens the record.
        TFrmCadastroAtendimento f;
        mostraAtiva(&f);
        f.Editar();
        QVERIFY(f.NaDigitacao());
        // The other one, on the same database, opens it too, changes and
        // saves it first.
        TDMJUVO dm2(instalacao->pasta.path());
        QVERIFY(dm2.Inicia());
        // DMJUVO is set back to dm1 after dm2 starts, so the global names this workstation's
        // module while the window saves.
        DMJUVO = &dm1;
        dm2.CompetenciaAtual = Competencia;
        // In the network case both modules must reach the same database by full name. The local
        // case passes without that check.
        QVERIFY(dm2.BDJUVO.nomeCompleto() == b.nomeCompleto() || !rede);
        TDMAtendimento outra(dm2);
        ValoresDaTela tela;
        // The other workstation opens attendance 1, renames the patient, adds a Procedimento2 line
        // and saves first, succeeding.
        QVERIFY(outra.AbreRegistro(1, Competencia, tela));
        outra.ClntCadastroAtendimento.DefineValor(u"NO_PACIENTE"_s, u"DA PRIMEIRA ESTACAO"_s);
        QVERIFY(outra.GuardaAcao(acao(Procedimento2)));
        const auto g = outra.Grava(tela);
        QVERIFY2(g.gravado, qPrintable(g.erro));
        // This one changes its copy and saves second.
        f.PagUsuario->EdtProntuario->setText(u"DESTA"_s);
        f.PagUsuario->EdtCelular->setText(u"11900000000"_s);
        QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
        // The second save is refused as a conflict, with a warning and no data written.
        QCOMPARE(mensagens.textos(), QStringList{u"O REGISTRO ESTÁ SENDO USADO POR OUTRO USUÁRIO!"_s});
        QCOMPARE(mensagens.mostradas.first().titulo, u"AVISO"_s);
        QVERIFY(f.NaDigitacao());
        // Its pending changes are gone: the record as it read it.
        QCOMPARE(f.PagUsuario->EdtProntuario->text(), u"A-1"_s);
        QCOMPARE(f.DMAtendimento.ClntCadastroAtendimento.Texto(u"NO_PACIENTE"_s), u"MARIA DAS DORES"_s);
        // The first one's data stand whole.
        QCOMPARE(
            Linha(b, u"SELECT NO_PACIENTE, NU_PRONTUARIO, NU_CELULAR FROM TB_ATENDIMENTO"_s),
            (QVariantList{u"DA PRIMEIRA ESTACAO"_s, u"A-1"_s, QVariant(QMetaType::fromType<QString>())}));
        // The database holds the other workstation's version: its name, the record number A-1, a
        // null mobile and three lines. The patient registry took the new name.
        QCOMPARE(Valor(b, u"SELECT COUNT(*) FROM TB_ATENDIMENTO_ACOES"_s).toInt(), 3);
        QCOMPARE(Valor(b, u"SELECT NO_PACIENTE FROM TB_PACIENTE"_s).toString(), u"DA PRIMEIRA ESTACAO"_s);
        // Saving again is refused again; reopened, the record is the first one's.
        mensagens.limpa();
        QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
        QCOMPARE(mensagens.textos(), QStringList{u"O REGISTRO ESTÁ SENDO USADO POR OUTRO USUÁRIO!"_s});
        mensagens.limpa();
        mensagens.respostas = {Resposta::Sim};
        QTest::mouseClick(f.BtnCancelar, Qt::LeftButton);
        // After cancelling, a fresh Editar reads the other workstation's version, with its three
        // lines.
        f.Editar();
        QCOMPARE(f.DMAtendimento.ClntCadastroAtendimento.Texto(u"NO_PACIENTE"_s), u"DA PRIMEIRA ESTACAO"_s);
        QCOMPARE(f.PagAcoes->Acoes->rowCount(), 3);
        DMJUVO = &dm1;
    }
    // DMJUVO returns to the shared installation before the network installation is destroyed.
    DMJUVO = inst.dm.get();
}

void TstJanelaAtendimento::menu()
{
    Banco &b = inst.dm->BDJUVO;
    b.iniciaTransacao();
    // The manager table gets a single known row before the main window is built.
    b.executa(u"DELETE FROM TB_GESTOR"_s);
    b.executa(u"INSERT INTO TB_GESTOR VALUES (1, 'GESTOR', 'SP', 'SMS', '11222333000181', 'SECRETARIA', "
              u"'355030', 'M', '1')"_s);
    b.confirmaRetendo();
    // The kit version and the tables' version start equal.
    inst.dm->VersaoKit = inst.dm->VersaoKitTabelas = u"202601A"_s;
    TFrmPrincipal w;
    w.show();
    QStringList abertas;
    // The dialog is recorded as "object name:title" and closed at once with result 0, instead of
    // being run.
    w.ExecutaModal = [&abertas](QDialog &d) {
        abertas << d.objectName() + u':' + d.windowTitle();
        return 0;
    };
    // With a kit that differs from the tables' nothing opens.
    inst.dm->VersaoKitTabelas = u"202512A"_s;
    w.Acao(u"MnuAtendimentoPsicossocial"_s)->trigger();
    QCOMPARE(inst.mensagens.textos(),
             QStringList{u"KIT BDQEP ESTÁ DIFERENTE DA COMPETÊNCIA. \nFAVOR ATUALIZAR O BDQEP."_s});
    QVERIFY(abertas.isEmpty());
    inst.dm->VersaoKitTabelas = u"202601A"_s;
    inst.mensagens.limpa();
    // With the versions equal again, the menu entry and the toolbar button each open the
    // attendance window once.
    w.Acao(u"MnuAtendimentoPsicossocial"_s)->trigger();
    QTest::mouseClick(w.BtnAtendimentoPsicossocial, Qt::LeftButton);
    const QString janela = u"FrmCadastroAtendimento:Cadastro de Atendimento Psicossocial"_s;
    QCOMPARE(abertas, (QStringList{janela, janela}));
    QVERIFY(inst.mensagens.mostradas.isEmpty());
}

QTEST_MAIN(TstJanelaAtendimento)
#include "tst_janela_atendimento.moc"
