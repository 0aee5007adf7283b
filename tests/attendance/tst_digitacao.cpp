/*
 * Drives the attendance entry window, TFrmCadastroAtendimento, through Qt Test key presses and
 * mouse clicks on a real database, and checks the boxes raised, the text left in each field, the
 * record buffer, the database rows and where the cursor ends. One InstalacaoTeste serves the whole
 * run: initTestCase starts it, and init resets its session values, recorded boxes and database
 * before each test. Tests open a window with novo, which gets past the key panel with Incluir, and
 * call solta between steps so that each check sees only the boxes of the step under test. Boxes
 * are recorded in inst.mensagens and answered from its respostas list, and lookup dialogs reach a
 * Consultas object through the window's ExecutaModal.
 */
#include "BaseAtendimento.h"
#include "comum/Janelas.h"

#include "attendance/ModeloAcoes.h"
#include "attendance/PaginasAtendimento.h"
#include "attendance/UCadastroAtendimento.h"
#include "consistency/UConsistencia.h"
#include "data/ModeloConsulta.h"
#include "ui/Aparencia.h"
#include "ui/Entrada.h"
#include "ui/ULocaliza.h"
#include "util/UFuncoes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace BaseAtendimento;

namespace
{

// Types into a field and leaves it with Enter, as the clerk does.
void digitaESai(QLineEdit *campo, const QString &texto)
{
    // Selecting all and pressing Delete empties the field through the keyboard, old value
    // included. The cursor is then put at the start, so the typed keys fill a masked field from
    // its first position and not from wherever the deletion left it.
    campo->setFocus();
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Delete);
    campo->setCursorPosition(0);
    // An empty text types nothing, so only Enter is sent and the field is left empty; many data
    // rows use this to raise the "not filled" checks.
    if (!texto.isEmpty())
        QTest::keyClicks(campo, texto);
    // Enter is what leaves the field, so the exit check runs as it would from the clerk's
    // keyboard, and the cursor moves on only if the check lets it.
    QTest::keyClick(campo, Qt::Key_Return);
    // The cursor sent back by a check arrives once the events are through.
    QCoreApplication::processEvents();
}

// Types into the field that has the cursor and ends with a key.
void digita(const QString &texto, Qt::Key fim = Qt::Key_Return, Qt::KeyboardModifiers modificadores = {})
{
    // The keys go to whatever widget has the focus now, so callers rely on the cursor order the
    // window sets after each field; atendimentoPeloTeclado fills whole pages with a run of these
    // calls.
    QWidget *w = QApplication::focusWidget();
    // On failure QVERIFY returns from this helper only: the failure is recorded and the calling
    // test keeps running.
    QVERIFY(w);
    if (!texto.isEmpty())
        QTest::keyClicks(w, texto);
    // Return by default; callers pass F1 to open a lookup, Down to move in a list, or Tab,
    // Shift+Tab or Space.
    QTest::keyClick(w, fim, modificadores);
    QCoreApplication::processEvents();
}

QString focado()
{
    // The object name of the focused widget, or an empty string when nothing has focus, so data
    // rows can name the expected cursor as text, such as "EdtEtnia".
    QWidget *w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

// Presses a key until the cursor reaches a widget (at most so many times).
bool teclaAte(Qt::Key tecla, QWidget *alvo, Qt::KeyboardModifiers modificadores = {}, int vezes = 20)
{
    // Each press goes to the widget focused at that moment, which changes as the cursor moves. The
    // loop ends at alvo or after vezes presses, so a wrong order of stops fails quickly instead of
    // walking the whole window.
    for (int i = 0; i < vezes && QApplication::focusWidget() != alvo; ++i) {
        QTest::keyClick(QApplication::focusWidget(), tecla, modificadores);
        QCoreApplication::processEvents();
    }
    // True only when alvo has the focus at the end, so the caller's QVERIFY fails if the limit ran
    // out first.
    return QApplication::focusWidget() == alvo;
}

bool vermelho(QWidget *w)
{
    // A field counts as marked when its palette's Base colour is exactly Qt::red. Tests compare
    // this with whether any box was shown, so a field must turn back from red once its check
    // passes.
    return w->palette().color(QPalette::Base) == QColor(Qt::red);
}

QString pergunta(const QString &duvida)
{
    // For example, "SEXO NÃO PREENCHIDO" becomes "SEXO NÃO PREENCHIDO\nDESEJA CONTINUAR?";
    // verificacoes tells questions from warnings by that ending.
    return duvida + u"\nDESEJA CONTINUAR?"_s;
}

// The lookups answered from the keyboard, each by the column and value of
// the row to choose (an empty value cancels it with Esc); every lookup
// opened is noted by its name.
struct Consultas {
    // Holds the names in the order the lookups opened; atendimentoPeloTeclado compares the whole
    // list, so an extra or missing lookup fails.
    QStringList abertas;
    // Keyed by the lookup's definition name. The pair holds the column to read and the value
    // wanted, and a name with no entry yields an empty pair, which cancels that lookup.
    QHash<QString, std::pair<QString, QString>> escolhas;

    // The returned function captures this, so the Consultas object must outlive every lookup the
    // window opens through it.
    std::function<int(QDialog &)> responde()
    {
        return [this](QDialog &d) -> int {
            // The cast does no check, so ExecutaModal must hand only TFrmLocaliza dialogs to this
            // function.
            auto &l = static_cast<TFrmLocaliza &>(d);
            const QString nome = l.Definicao().nome;
            abertas << nome;
            // The dialog is shown and made active so that key presses reach it, and then the
            // function waits up to 20 seconds for its search to end. The results of both waits are
            // ignored, so a timeout shows up later as a wrong or missing choice.
            l.show();
            QApplication::setActiveWindow(&l);
            (void)QTest::qWaitForWindowActive(&l);
            (void)QTest::qWaitFor([&l] { return !l.Procurando(); }, 20000);
            // value() returns an empty pair for a name not in escolhas, and that pair takes the
            // Esc branch below.
            const auto [coluna, valor] = escolhas.value(nome);
            if (valor.isEmpty()) {
                QTest::keyClick(l.EdtProcurar, Qt::Key_Escape);
            } else {
                // Enter goes from the search to the list, Down walks it,
                // Enter takes the row.
                QTest::keyClick(l.EdtProcurar, Qt::Key_Return);
                // The walk takes at most Linhas() steps. Each step compares the trimmed text of
                // coluna in the current row with valor and presses Down if they differ. A value in
                // the third row takes two Downs; if no row matches, Enter takes the row where the
                // walk stopped.
                for (int i = 0; i < l.Linhas(); ++i) {
                    const int atual = l.GrdLocaliza->currentIndex().row();
                    if (l.ValorNaLinha(atual, coluna).toString().trimmed() == valor)
                        break;
                    QTest::keyClick(l.GrdLocaliza, Qt::Key_Down);
                }
                // Enter on the grid takes the current row and closes the dialog.
                QTest::keyClick(l.GrdLocaliza, Qt::Key_Return);
            }
            // A modal dialog closed gives the keyboard back to its window.
            (void)QTest::qWaitFor([&l] { return !l.isVisible(); });
            // Once the dialog is hidden, pending events are delivered and the parent's window is
            // made active again, so later keys go to the attendance window and not to a closed
            // dialog.
            QCoreApplication::processEvents();
            if (QWidget *pai = l.parentWidget()) {
                QApplication::setActiveWindow(pai->window());
                (void)QTest::qWaitForWindowActive(pai->window());
            }
            // The dialog's result code, set by Esc or by taking a row, is what the window gets
            // back from ExecutaModal.
            return l.result();
        };
    }
};

// Every text the entry page shows, by input.
QMap<QString, QString> textosDaDigitacao(const TFrmCadastroAtendimento &f)
{
    // The map is keyed by object name. It holds every named line edit of TabDigitacao with its
    // text (unnamed ones are skipped), every check box as "X" or empty, and each action cell as
    // "GrdAcoes row,col". Comparing two QMaps does not depend on the order in which widgets were
    // found, and when two widgets share a name the last one's value is kept.
    QMap<QString, QString> t;
    for (const QLineEdit *e : f.TabDigitacao->findChildren<QLineEdit *>())
        if (!e->objectName().isEmpty())
            t.insert(e->objectName(), e->text());
    for (const QCheckBox *c : f.TabDigitacao->findChildren<QCheckBox *>())
        t.insert(c->objectName(), c->isChecked() ? u"X"_s : QString());
    // The cells are read from the action model, so every row counts, whatever the grid shows.
    const ModeloAcoes *m = f.PagAcoes->Acoes;
    for (int i = 0; i < m->rowCount(); ++i)
        for (int c = 0; c < m->columnCount(); ++c)
            t.insert(u"GrdAcoes %1,%2"_s.arg(i).arg(c), m->index(i, c).data().toString());
    return t;
}

} // namespace

// The entry sub-pages and the action editor of the attendance window,
// typed through their real widgets on real databases: the checks on
// leaving each field, the code completions, the editor's lines, and a whole
// attendance typed from the keyboard alone.
class TstDigitacao : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    // "[ Identificação do Usuário ]" and "[ Identificação do Atendimento ]"
    void verificacoes_data();
    void verificacoes();
    void racaCor99_data();
    void racaCor99();
    void completaCodigos_data();
    void completaCodigos();
    void codigoNaoNumerico_data();
    void codigoNaoNumerico();
    void responsavel_data();
    void responsavel();
    void etnia_data();
    void etnia();
    void cobertura_data();
    void cobertura();
    void cepEncontrado();
    void destino_data();
    void destino();
    void consultas_data();
    void consultas();
    void datasEmBranco_data();
    void datasEmBranco();

    // "[ Dados das Ações Realizadas ]"
    void procedimento_data();
    void procedimento();
    void cbo_data();
    void cbo();
    void saidaSemVerificar_data();
    void saidaSemVerificar();
    void quantidadeVazia();
    void linhaRecusada_data();
    void linhaRecusada();
    void dataRealizacao_data();
    void dataRealizacao();
    void excluiLinhaNaoGravada();
    void excluiLinhaGravada();
    void alteraLinhaGravada();
    void alteraLinhaNova();
    void excluiLinhaRecusada();
    void teclas_data();
    void teclas();

    void ordemDasPaginas_data();
    void ordemDasPaginas();
    void atendimentoPeloTeclado();

private:
    // janela opens an empty window on its key panel. novo goes on to fill the key panel and press
    // Incluir, with admission "10012026" and CPF2 unless told otherwise.
    std::unique_ptr<TFrmCadastroAtendimento> janela();
    std::unique_ptr<TFrmCadastroAtendimento> novo(const QString &admissao = u"10012026"_s,
                                                  const QString &identificacao = CPF2);
    // The cursor put where leaving a field checks nothing, the boxes shown
    // so far forgotten.
    void solta(TFrmCadastroAtendimento &f);
    // A line typed into the editor and stored with Inserir Linha.
    void digitaLinha(TFrmCadastroAtendimento &f, const QString &procedimento, const QString &data,
                     const QString &quantidade);
    // One instance for the whole run, started by initTestCase; every test works on its database
    // and its recorded boxes.
    InstalacaoTeste inst;
    // The session date as inst.inicia left it; init puts it back because responsavel moves it.
    QDate sessao;
};

void TstDigitacao::initTestCase()
{
    // The appearance is prepared before any window exists. A failure of inst.inicia in
    // initTestCase skips every test.
    PreparaAparencia();
    QVERIFY(inst.inicia());
    // Every test works in the month Competencia, which init sets again before each test.
    inst.dm->CompetenciaAtual = Competencia;
    sessao = inst.dm->DataSessao;
    // Reference data is filled once for the whole run, not once per test.
    PreencheReferencia(*inst.dm);
}

// Before each test, the global DMJUVO points at this instance again, the month and session date
// are restored, the recorded boxes and queued answers are dropped, and BDJUVO is passed to Limpa.
// No answer queued by an earlier test is left for this one.
void TstDigitacao::init()
{
    DMJUVO = inst.dm.get();
    inst.dm->CompetenciaAtual = Competencia;
    inst.dm->DataSessao = sessao;
    inst.mensagens.limpa();
    inst.mensagens.respostas.clear();
    Limpa(inst.dm->BDJUVO);
}

std::unique_ptr<TFrmCadastroAtendimento> TstDigitacao::janela()
{
    // mostraAtiva makes the window the active one, so focus and simulated keys land in it; the
    // unique_ptr destroys it when the test ends.
    auto f = std::make_unique<TFrmCadastroAtendimento>();
    mostraAtiva(f.get());
    return f;
}

std::unique_ptr<TFrmCadastroAtendimento> TstDigitacao::novo(const QString &admissao,
                                                            const QString &identificacao)
{
    auto f = janela();
    // The month of the admission.
    f->MskMes->setText(admissao.mid(2));
    // The key panel is filled with setText, so none of its exit checks run, and only Incluir
    // decides whether the typing pages open.
    f->EdtCNES->setText(CNES());
    f->EdtIdentificacao->setText(identificacao);
    // An identification longer than 11 characters checks ChkSemCPF; one of 11 or fewer leaves it
    // clear.
    f->ChkSemCPF->setChecked(identificacao.size() > 11);
    // The admission goes in whole. The month above took it from its third character on, so
    // "10012026" gave "012026".
    f->MskAdmissao->setText(admissao);
    // Clicking Incluir with the mouse runs its checks. If they refuse, the boxes are printed as a
    // warning and the window is returned anyway, so tests that depend on the pages check
    // NaDigitacao themselves, as racaCor99 does.
    QTest::mouseClick(f->BtnIncluir, Qt::LeftButton);
    if (!f->NaDigitacao())
        qWarning() << inst.mensagens.textos();
    // The boxes raised while the pages opened are dropped and the cursor is parked, so the caller
    // starts clean.
    solta(*f);
    return f;
}

void TstDigitacao::solta(TFrmCadastroAtendimento &f)
{
    // Pending events, such as a check sending the cursor back, are delivered before the cursor is
    // moved, and the second round delivers the move itself. Queued answers are dropped too, so an
    // answer meant for one step cannot serve a later box.
    QCoreApplication::processEvents();
    f.BtnCancelar->setFocus();
    QCoreApplication::processEvents();
    inst.mensagens.limpa();
    inst.mensagens.respostas.clear();
}

void TstDigitacao::digitaLinha(TFrmCadastroAtendimento &f, const QString &procedimento, const QString &data,
                               const QString &quantidade)
{
    TPagAcoes *p = f.PagAcoes;
    // The editor's page is made current so that its fields can take the cursor.
    f.PgcDigitacao->setCurrentWidget(p);
    digitaESai(p->MskProcedimento, procedimento);
    // A procedure that passes its check sends the cursor to the date; any other outcome fails
    // here.
    QCOMPARE(QApplication::focusWidget(), p->MskDataRealizacao);
    digita(data);
    digita(quantidade);
    // The lists, when the procedure has any, as they came.
    QVERIFY(teclaAte(Qt::Key_Return, p->EdtCNSProfissional, {}, 3));
    digita(CNSProfissional);
    // The occupation of the procedures that list one.
    digita(procedimento == Procedimento2 ? QString() : CBOPsiquiatra);
    // Enter with nothing typed leaves EdtEquipe empty, and then "C" goes into the place.
    digita(QString());
    digita(u"C"_s);
    // The whole line passed its checks without a single box.
    QCOMPARE(inst.mensagens.textos().join(u" | "_s), QString());
    QCOMPARE(QApplication::focusWidget(), p->BtnInserirLinha);
    // Enter on Inserir Linha stores the line and sends the cursor back to the procedure, ready for
    // the next line.
    digita(QString());
    QCOMPARE(QApplication::focusWidget(), p->MskProcedimento);
}

// -------------------------------------------------- the patient's sub-page

void TstDigitacao::verificacoes_data()
{
    // The columns name the field, the procedure typed before it, the text typed, the text expected
    // after leaving, the boxes expected in order, the answer given to a question, and whether the
    // cursor stays in the field.
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("procedimento"); // typed first in the editor
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<Resposta>("resposta");
    QTest::addColumn<bool>("volta");
    // The helper takes its arguments in a different order from the columns: the answer and the
    // procedure come last, with defaults of Resposta::Nao and none, since few rows need them.
    const auto linha = [](const char *nome, const QString &campo, const QString &digitado,
                          const QString &texto, const QStringList &mensagens, bool volta,
                          Resposta resposta = Resposta::Nao, const QString &procedimento = QString()) {
        QTest::newRow(nome) << campo << procedimento << digitado << texto << mensagens << resposta << volta;
    };
    // The valid authorisation is the 12 digits followed by the digit DigitoAutorizacao computes
    // for them, so the row holds whatever that rule gives. The field shows it as the 12 digits, a
    // hyphen and that digit.
    const QString apac = u"352610000000"_s + DigitoAutorizacao(u"352610000000"_s);
    // Questions: "Não" keeps the cursor, "Sim" the value.
    linha("nome vazio", u"EdtNome"_s, {}, {}, {pergunta(u"NOME DO PACIENTE NÃO PREENCHIDO"_s)}, true);
    // With Sim the empty name is accepted and the cursor moves on, unlike the row above, where Não
    // keeps it.
    linha("nome vazio, Sim", u"EdtNome"_s, {}, {}, {pergunta(u"NOME DO PACIENTE NÃO PREENCHIDO"_s)}, false,
          Resposta::Sim);
    linha("sexo vazio", u"EdtSexo"_s, {}, {}, {pergunta(u"SEXO NÃO PREENCHIDO"_s)}, true);
    // "X" is questioned and kept as typed, while "I" passes.
    linha("sexo X", u"EdtSexo"_s, u"X"_s, u"X"_s, {pergunta(u"SEXO INVÁLIDO"_s)}, true);
    linha("sexo I", u"EdtSexo"_s, u"I"_s, u"I"_s, {}, false);
    linha("raça/cor vazia", u"EdtRacaCor"_s, {}, {}, {pergunta(u"RAÇA/COR NÃO PREENCHIDA"_s)}, true);
    // A single digit is padded to two before the check, so "7" becomes "07" and is then refused.
    linha("raça/cor 7", u"EdtRacaCor"_s, u"7"_s, u"07"_s, {pergunta(u"RAÇA/COR INVÁLIDA"_s)}, true);
    // The mask shows the eight digits as "99999-999", and no postal code matches them.
    linha("CEP desconhecido", u"MskCEP"_s, u"99999999"_s, u"99999-999"_s, {pergunta(u"CEP INVÁLIDO"_s)},
          true);
    // The street type is padded to three digits, so "9" becomes "009".
    linha("logradouro 9", u"EdtTipoLogradouro"_s, u"9"_s, u"009"_s,
          {pergunta(u"CÓDIGO DE LOGRADOURO INVÁLIDO"_s)}, true);
    // An address with "@" is questioned, while the next row shows that an address with digits
    // passes.
    linha("endereço com @", u"EdtEndereco"_s, u"RUA @ 1"_s, u"RUA @ 1"_s, {pergunta(u"ENDEREÇO INVÁLIDO"_s)},
          true);
    linha("endereço com número", u"EdtEndereco"_s, u"RUA 25 DE MARCO"_s, u"RUA 25 DE MARCO"_s, {}, false);
    linha("bairro vazio", u"EdtBairro"_s, {}, {}, {pergunta(u"BAIRRO NÃO PREENCHIDO!"_s)}, true);
    linha("situação de rua vazia", u"EdtSituacaoRua"_s, {}, {}, {pergunta(u"SITUAÇÃO DE RUA INVÁLIDA"_s)},
          true);
    linha("situação de rua X", u"EdtSituacaoRua"_s, u"X"_s, u"X"_s, {pergunta(u"SITUAÇÃO DE RUA INVÁLIDA"_s)},
          true);
    // An empty origin is written as "00" and is still questioned as not filled.
    linha("origem vazia é 00", u"EdtOrigem"_s, {}, u"00"_s, {pergunta(u"ORIGEM NÃO PREENCHIDA"_s)}, true);
    linha("origem 9", u"EdtOrigem"_s, u"9"_s, u"09"_s, {pergunta(u"CÓDIGO DA ORIGEM INVÁLIDO"_s)}, true);
    // 09/01/2026 is one day before novo's admission of 10/01/2026.
    linha("conclusão antes da admissão", u"MskDataConclusao"_s, u"09012026"_s, u"09/01/2026"_s,
          {pergunta(u"DATA DE CONCLUSÃO MENOR QUE DATA DE ADMISSÃO"_s)}, true);
    linha("local vazio", u"EdtLocal"_s, {}, {}, {pergunta(u"LOCAL DE REALIZAÇÃO NÃO INFORMADO!"_s)}, true);
    linha("local X", u"EdtLocal"_s, u"X"_s, u"X"_s, {pergunta(u"LOCAL DE REALIZAÇÃO INVÁLIDO!"_s)}, true);
    // With Sim an invalid place is kept as typed and the cursor is let go.
    linha("local X, Sim", u"EdtLocal"_s, u"X"_s, u"X"_s, {pergunta(u"LOCAL DE REALIZAÇÃO INVÁLIDO!"_s)},
          false, Resposta::Sim);
    // Warnings: some put the cursor back, others let it go on.
    linha("nacionalidade vazia", u"EdtNacionalidade"_s, {}, {}, {u"NACIONALIDADE NÃO PREENCHIDA!"_s}, false);
    // Nationality is padded to three digits, so "99" becomes "099"; it is only warned about, and
    // the cursor goes on.
    linha("nacionalidade 99", u"EdtNacionalidade"_s, u"99"_s, u"099"_s, {u"NACIONALIDADE INVÁLIDA!"_s},
          false);
    // An empty or unknown main CID sends the cursor back, while an unknown associated CID only
    // warns and an empty one passes.
    linha("CID vazio", u"EdtCIDPrincipal"_s, {}, {}, {u"CID NÃO PREENCHIDO!"_s}, true);
    linha("CID inexistente", u"EdtCIDPrincipal"_s, u"Z999"_s, u"Z999"_s, {u"CID INVÁLIDO!"_s}, true);
    linha("CID F321", u"EdtCIDPrincipal"_s, u"F321"_s, u"F321"_s, {}, false);
    linha("CID associado inexistente", u"EdtCIDCausas"_s, u"Z999"_s, u"Z999"_s, {u"CID INVÁLIDO!"_s}, false);
    linha("CID associado vazio", u"EdtCIDCausas"_s, {}, {}, {}, false);
    // Coverage takes only values its check knows; empty and "X" both send the cursor back.
    linha("cobertura vazia", u"EdtCobertura"_s, {}, {}, {u"COBERTURA DE ESTR.SAÚDE DA FAMÍLIA INVÁLIDA!"_s},
          true);
    linha("cobertura X", u"EdtCobertura"_s, u"X"_s, u"X"_s,
          {u"COBERTURA DE ESTR.SAÚDE DA FAMÍLIA INVÁLIDA!"_s}, true);
    // An empty CNES for the unit is warned about, but the cursor is let go.
    linha("CNES da USF vazio", u"EdtCNESUSF"_s, {}, {}, {u"CNES DA CESF NÃO PREENCHIDO!"_s}, false);
    linha("CNS do profissional vazio", u"EdtCNSProfissional"_s, {}, {},
          {u"CNS DO PROFISSIONAL NÃO PREENCHIDO!"_s}, true);
    // A short CNS is padded with zeros to fifteen characters, so "123" becomes "000000000000123",
    // and is then refused.
    linha("CNS do profissional completado", u"EdtCNSProfissional"_s, u"123"_s, u"000000000000123"_s,
          {u"CNS DO PROFISSIONAL INVÁLIDO!"_s}, true);
    linha("CNS do profissional válido", u"EdtCNSProfissional"_s, CNS1, CNS1, {}, false);
    // These rows type ProcedimentoExigente in the editor first, which enables the authorisation;
    // its empty mask reads "-".
    linha("autorização exigida vazia", u"MskAutorizacao"_s, {}, u"-"_s,
          {u"PROCEDIMENTO EXIGE NUMERAÇÃO DE APAC"_s}, true, Resposta::Nao, ProcedimentoExigente);
    // Thirteen digits fill the mask as twelve digits, a hyphen and the last one; here the last
    // digit does not match.
    linha("autorização com dígito errado", u"MskAutorizacao"_s, u"3526100000009"_s, u"352610000000-9"_s,
          {u"NÚMERO DE AUTORIZAÇÃO INVÁLIDO"_s}, true, Resposta::Nao, ProcedimentoExigente);
    linha("autorização válida", u"MskAutorizacao"_s, apac, apac.left(12) + u'-' + apac.right(1), {}, false,
          Resposta::Nao, ProcedimentoExigente);
}

// Each field's check on leaving: its box, its kind, where the cursor goes.
void TstDigitacao::verificacoes()
{
    QFETCH(QString, campo);
    QFETCH(QString, procedimento);
    QFETCH(QString, digitado);
    QFETCH(QString, texto);
    QFETCH(QStringList, mensagens);
    QFETCH(Resposta, resposta);
    QFETCH(bool, volta);
    auto f = novo();
    // The field is found by object name, and the QVERIFY fails the row if no QLineEdit of the
    // window has that name.
    auto *e = f->findChild<QLineEdit *>(campo);
    QVERIFY(e);
    // Walking up from the field finds the sub-page of PgcDigitacao that holds it and makes that
    // page current, since a field on a hidden page cannot take the cursor.
    for (QWidget *p = e; p; p = p->parentWidget())
        if (f->PgcDigitacao->indexOf(p) >= 0)
            f->PgcDigitacao->setCurrentWidget(p);
    // Rows about the authorisation first type a procedure that needs one; solta then drops its
    // boxes, so only the field's own boxes are compared.
    if (!procedimento.isEmpty()) {
        digitaESai(f->PagAcoes->MskProcedimento, procedimento);
        solta(*f);
    }
    // A single queued answer, for the one question a row can raise.
    inst.mensagens.respostas = {resposta};
    digitaESai(e, digitado);
    QCOMPARE(inst.mensagens.textos(), mensagens);
    // Every box is titled AVISO. A box ending in "DESEJA CONTINUAR?" is a question with Sim/Não
    // buttons and Não as the default; any other box is a warning with OK only.
    for (const Mensagem &m : std::as_const(inst.mensagens.mostradas)) {
        QCOMPARE(m.titulo, u"AVISO"_s);
        const bool questao = m.texto.endsWith(u"DESEJA CONTINUAR?"_s);
        QCOMPARE(m.icone, questao ? Icone::Pergunta : Icone::Aviso);
        QCOMPARE(m.botoes, questao ? Botoes::SimNao : Botoes::Ok);
        if (questao)
            QCOMPARE(m.padrao, Resposta::Nao);
    }
    // The text after leaving shows the padding and the mask, so a typed "7" is read back as "07".
    QCOMPARE(e->text(), texto);
    // The cursor stays in the field exactly when volta is true.
    QCOMPARE(QApplication::focusWidget() == e, volta);
    // The field is red exactly when some box was shown.
    QCOMPARE(vermelho(e), !mensagens.isEmpty());
}

void TstDigitacao::racaCor99_data()
{
    QTest::addColumn<QString>("admissao");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<Resposta>("resposta");
    QTest::addColumn<QString>("cursor");
    const QStringList invalida{pergunta(u"RAÇA/COR INVÁLIDA"_s)};
    // Code 99 is accepted without a box for an admission on 31/03/2023 and questioned for
    // 01/04/2023. With Não the cursor goes back to the race/colour field; with Sim it moves on to
    // the ethnicity.
    QTest::newRow("31/03/2023 aceita") << u"31032023"_s << QStringList() << Resposta::Nao << u"EdtEtnia"_s;
    QTest::newRow("01/04/2023 Não volta") << u"01042023"_s << invalida << Resposta::Nao << u"EdtRacaCor"_s;
    QTest::newRow("01/04/2023 Sim fica") << u"01042023"_s << invalida << Resposta::Sim << u"EdtEtnia"_s;
}

void TstDigitacao::racaCor99()
{
    QFETCH(QString, admissao);
    QFETCH(QStringList, mensagens);
    QFETCH(Resposta, resposta);
    QFETCH(QString, cursor);
    // The row's admission date opens the record, and NaDigitacao is checked because the rule under
    // test depends on that date.
    auto f = novo(admissao);
    QVERIFY(f->NaDigitacao());
    // The answer is used only in the rows that raise the question.
    inst.mensagens.respostas = {resposta};
    digitaESai(f->PagUsuario->EdtRacaCor, u"99"_s);
    QCOMPARE(inst.mensagens.textos(), mensagens);
    for (const Mensagem &m : std::as_const(inst.mensagens.mostradas)) {
        QCOMPARE(m.titulo, u"AVISO"_s);
        QCOMPARE(m.botoes, Botoes::SimNao);
        QCOMPARE(m.padrao, Resposta::Nao);
    }
    QCOMPARE(focado(), cursor);
    QCOMPARE(vermelho(f->PagUsuario->EdtRacaCor), !mensagens.isEmpty());
    // The record holds 99 in every row, even where Não sent the cursor back.
    QCOMPARE(f->DMAtendimento.ClntCadastroAtendimento.Texto(u"CO_RACA_COR"_s), u"99"_s);
    // "Sem informação" gives no ethnicity of its own.
    QCOMPARE(f->PagUsuario->EdtEtnia->text(), QString());
}

void TstDigitacao::completaCodigos_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("cursor");
    // Each row names the field, what is typed, the padded code, the record column, the description
    // shown beside the field and the next stop. Codes are padded to their column width: "1" to
    // "01", "10" to "010", "8" to "008" and "12" to "0012".
    QTest::newRow("raça/cor 1") << u"EdtRacaCor"_s << u"1"_s << u"01"_s << u"CO_RACA_COR"_s << u"BRANCA"_s
                                << u"EdtNomeMae"_s;
    QTest::newRow("nacionalidade 10") << u"EdtNacionalidade"_s << u"10"_s << u"010"_s << u"CO_NACIONALIDADE"_s
                                      << u"BRASILEIRO"_s << u"EdtRacaCor"_s;
    QTest::newRow("logradouro 8") << u"EdtTipoLogradouro"_s << u"8"_s << u"008"_s << u"CO_TIPO_LOGRADOURO"_s
                                  << u"AVENIDA"_s << u"EdtEndereco"_s;
    QTest::newRow("etnia 12") << u"EdtEtnia"_s << u"12"_s << u"0012"_s << u"CO_ETNIA"_s << u"ARUA"_s
                              << u"EdtNomeMae"_s;
    QTest::newRow("origem 3") << u"EdtOrigem"_s << u"3"_s << u"03"_s << u"CO_PACIENTE_ORIGEM"_s
                              << u"ATENCAO BASICA"_s << u"EdtCIDPrincipal"_s;
    // A code typed at full width is kept as it is.
    QTest::newRow("origem 03 já completa") << u"EdtOrigem"_s << u"03"_s << u"03"_s << u"CO_PACIENTE_ORIGEM"_s
                                           << u"ATENCAO BASICA"_s << u"EdtCIDPrincipal"_s;
}

void TstDigitacao::completaCodigos()
{
    QFETCH(QString, campo);
    QFETCH(QString, digitado);
    QFETCH(QString, codigo);
    QFETCH(QString, coluna);
    QFETCH(QString, descricao);
    QFETCH(QString, cursor);
    auto f = novo();
    // An indigenous Brazilian, whose ethnicity is typed.
    f->PagUsuario->EdtNacionalidade->setText(u"010"_s);
    // These values are set with setText and raise no box of their own.
    f->PagUsuario->EdtRacaCor->setText(u"05"_s);
    auto *e = f->findChild<QLineEdit *>(campo);
    QVERIFY(e);
    // The origin is on the attendance sub-page; the other fields of these rows are reached without
    // switching pages.
    if (campo == u"EdtOrigem")
        f->PgcDigitacao->setCurrentWidget(f->PagAtendimento);
    // The ethnicity is emptied for the race/colour row, so the "0000" checked at the end can only
    // come from leaving the race/colour field.
    if (campo == u"EdtRacaCor")
        f->PagUsuario->EdtEtnia->clear();
    digitaESai(e, digitado);
    QCOMPARE(inst.mensagens.textos().join(u" | "_s), QString());
    QCOMPARE(e->text(), codigo);
    QCOMPARE(f->DMAtendimento.ClntCadastroAtendimento.Texto(coluna), codigo);
    // The description field's name is built from the field's own: "EdtDs" plus the name without
    // its first three characters, so "EdtRacaCor" gives "EdtDsRacaCor".
    QCOMPARE(f->findChild<QLineEdit *>(u"EdtDs"_s + campo.mid(3))->text(), descricao);
    // The next stop depends on the field; race/colour 01 skips the ethnicity and goes to the
    // mother's name.
    QCOMPARE(focado(), cursor);
    QVERIFY(!vermelho(e));
    // A race/colour other than indigenous skips the ethnicity, filled.
    if (campo == u"EdtRacaCor")
        QCOMPARE(f->PagUsuario->EdtEtnia->text(), u"0000"_s);
}

void TstDigitacao::codigoNaoNumerico_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("corrigido");
    // Each row types a non-numeric code and then a numeric one; "8 1" is not numeric because of
    // its space.
    QTest::newRow("nacionalidade") << u"EdtNacionalidade"_s << u"BR"_s << u"10"_s;
    QTest::newRow("raça/cor") << u"EdtRacaCor"_s << u"X"_s << u"1"_s;
    QTest::newRow("logradouro") << u"EdtTipoLogradouro"_s << u"R1"_s << u"81"_s;
    QTest::newRow("número com espaço") << u"EdtTipoLogradouro"_s << u"8 1"_s << u"8"_s;
}

// A code that must be a number and is not: a warning in the system's own
// words, the cursor back, what was typed kept.
void TstDigitacao::codigoNaoNumerico()
{
    QFETCH(QString, campo);
    QFETCH(QString, digitado);
    QFETCH(QString, corrigido);
    auto f = novo();
    auto *e = f->findChild<QLineEdit *>(campo);
    digitaESai(e, digitado);
    // There is a single box, with the text TextoCodigoNaoNumerico and a warning icon.
    QCOMPARE(inst.mensagens.textos(), QStringList{TextoCodigoNaoNumerico});
    QCOMPARE(inst.mensagens.mostradas.first().titulo, u"AVISO"_s);
    QCOMPARE(inst.mensagens.mostradas.first().icone, Icone::Aviso);
    QCOMPARE(QApplication::focusWidget(), e);
    QVERIFY(vermelho(e));
    // What was typed is kept without padding, so "BR" stays "BR".
    QCOMPARE(e->text(), digitado);
    // Mended, it passes and turns white.
    inst.mensagens.limpa();
    // The corrected value, such as "10" for nationality, passes without a box.
    digitaESai(e, corrigido);
    QCOMPARE(inst.mensagens.textos().join(u" | "_s), QString());
    QVERIFY(!vermelho(e));
    QVERIFY(QApplication::focusWidget() != e);
}

void TstDigitacao::responsavel_data()
{
    QTest::addColumn<QString>("nascimento");
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("depois");
    QTest::addColumn<QStringList>("mensagens");
    // The session date is 01/01/2026, so by the year alone the age is 2026 − 2008 = 18, an adult;
    // with no responsible person, the patient's own name is written.
    QTest::newRow("18 pelo ano, sem responsável")
        << u"31/12/2008"_s << QString() << u"JOSE DOS SANTOS"_s << QStringList();
    QTest::newRow("adulto mantém o seu") << u"31/12/2008"_s << u"CARLOS"_s << u"CARLOS"_s << QStringList();
    // 2026 − 2009 = 17 makes a minor, so the mother's name replaces whatever the field held.
    QTest::newRow("17 pelo ano: a mãe")
        << u"01/01/2009"_s << u"CARLOS"_s << u"ANA DOS SANTOS"_s << QStringList();
    QTest::newRow("menor sem responsável")
        << u"01/01/2009"_s << QString() << u"ANA DOS SANTOS"_s << QStringList();
    // 31/02/2009 is not a date. The question comes up and the responsible person is left as it
    // was.
    QTest::newRow("nascimento inválido") << u"31/02/2009"_s << u"CARLOS"_s << u"CARLOS"_s
                                         << QStringList{pergunta(u"DATA DE NASCIMENTO INVÁLIDA"_s)};
}

// The responsible person follows from the mother's name and the age on the
// session date, counted by calendar years.
void TstDigitacao::responsavel()
{
    QFETCH(QString, nascimento);
    QFETCH(QString, antes);
    QFETCH(QString, depois);
    QFETCH(QStringList, mensagens);
    // The session date is moved before novo so that the age is counted from 01/01/2026; init
    // restores it for the next test.
    inst.dm->DataSessao = QDate(2026, 1, 1);
    auto f = novo(u"01012026"_s);
    TPagUsuario *u = f->PagUsuario;
    // These values are set without checks; only leaving the mother's name below applies the rule.
    u->EdtNome->setText(u"JOSE DOS SANTOS"_s);
    u->MskNascimento->setText(nascimento);
    u->EdtNomeResponsavel->setText(antes);
    digitaESai(u->EdtNomeMae, u"ANA DOS SANTOS"_s);
    QCOMPARE(inst.mensagens.textos(), mensagens);
    QCOMPARE(u->EdtNomeResponsavel->text(), depois);
    QCOMPARE(f->DMAtendimento.ClntCadastroAtendimento.Texto(u"NO_PACIENTE_RESPONSAVEL"_s), depois);
    if (!mensagens.isEmpty()) {
        // "Não" takes the cursor to the birth date, marked.
        QCOMPARE(QApplication::focusWidget(), u->MskNascimento);
        QVERIFY(vermelho(u->MskNascimento));
        return;
    }
    // When the rule passes, the cursor goes on to the responsible person's field.
    QCOMPARE(QApplication::focusWidget(), u->EdtNomeResponsavel);
    // A minor's is the mother's again each time her name is left.
    solta(*f);
    // The responsible person is overwritten by hand, and then the mother's name is left again.
    digitaESai(u->EdtNomeResponsavel, u"OUTRA PESSOA"_s);
    digitaESai(u->EdtNomeMae, u"ANA DOS SANTOS"_s);
    const bool menor = depois == u"ANA DOS SANTOS";
    // An adult keeps the hand-typed "OUTRA PESSOA".
    QCOMPARE(u->EdtNomeResponsavel->text(), menor ? depois : u"OUTRA PESSOA"_s);
}

void TstDigitacao::etnia_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("raca");
    QTest::addColumn<QString>("nacionalidade");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QStringList>("mensagens");
    // In these rows an empty ethnicity is written "0000". It is questioned against race/colour for
    // a Brazilian with no race or an indigenous one, but not for a white Brazilian or a foreigner
    // with no race. "12" passes for an indigenous Brazilian, is questioned against nationality for
    // an indigenous foreigner, and against race for a white person. "99" raises the nationality
    // question and then the invalid one, in that order.
    const QString comRaca = pergunta(u"ETNIA INCOMPATÍVEL COM RAÇA/COR"_s);
    const QString comNacionalidade = pergunta(u"ETNIA INCOMPATIVEL COM NACIONALIDADE"_s);
    QTest::newRow("vazia, brasileiro sem raça")
        << QString() << QString() << u"010"_s << u"0000"_s << QStringList{comRaca};
    QTest::newRow("vazia, brasileiro indígena")
        << QString() << u"05"_s << u"010"_s << u"0000"_s << QStringList{comRaca};
    QTest::newRow("vazia, brasileiro branco")
        << QString() << u"01"_s << u"010"_s << u"0000"_s << QStringList();
    QTest::newRow("vazia, estrangeiro sem raça")
        << QString() << QString() << u"020"_s << u"0000"_s << QStringList();
    QTest::newRow("12, indígena brasileiro") << u"12"_s << u"05"_s << u"010"_s << u"0012"_s << QStringList();
    QTest::newRow("12, indígena estrangeiro")
        << u"12"_s << u"05"_s << u"020"_s << u"0012"_s << QStringList{comNacionalidade};
    QTest::newRow("99, indígena estrangeiro") << u"99"_s << u"05"_s << u"020"_s << u"0099"_s
                                              << QStringList{comNacionalidade, pergunta(u"ETNIA INVÁLIDA"_s)};
    QTest::newRow("12, branco") << u"12"_s << u"01"_s << u"010"_s << u"0012"_s << QStringList{comRaca};
}

void TstDigitacao::etnia()
{
    QFETCH(QString, digitado);
    QFETCH(QString, raca);
    QFETCH(QString, nacionalidade);
    QFETCH(QString, codigo);
    QFETCH(QStringList, mensagens);
    auto f = novo();
    TPagUsuario *u = f->PagUsuario;
    // Nationality and race/colour are set without checks, so only leaving the ethnicity raises
    // boxes.
    u->EdtNacionalidade->setText(nacionalidade);
    u->EdtRacaCor->setText(raca);
    // Every doubt kept, so that each is asked.
    inst.mensagens.respostas = QList<Resposta>(mensagens.size(), Resposta::Sim);
    digitaESai(u->EdtEtnia, digitado);
    QCOMPARE(inst.mensagens.textos(), mensagens);
    // The padded code is stored when every question is answered Sim.
    QCOMPARE(u->EdtEtnia->text(), codigo);
    QCOMPARE(f->DMAtendimento.ClntCadastroAtendimento.Texto(u"CO_ETNIA"_s), codigo);
    QCOMPARE(vermelho(u->EdtEtnia), !mensagens.isEmpty());
    // With every question answered Sim, the cursor moves on to the mother's name in every row.
    QCOMPARE(QApplication::focusWidget(), u->EdtNomeMae);
}

// -------------------------------------------------- the attendance sub-page

void TstDigitacao::cobertura_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("fechadoAntes");
    QTest::addColumn<bool>("aberto");
    QTest::addColumn<QString>("cursor");
    // "S" enables the unit's CNES and sends the cursor there. "N" disables it and jumps to the
    // destination. "S" also enables a CNES that was disabled before.
    QTest::newRow("S abre o CNES") << u"S"_s << false << true << u"EdtCNESUSF"_s;
    QTest::newRow("N fecha o CNES") << u"N"_s << false << false << u"EdtDestino"_s;
    QTest::newRow("S reabre o CNES") << u"S"_s << true << true << u"EdtCNESUSF"_s;
}

// The family-health coverage opens or closes the CNES of its unit, which
// keeps what was typed.
void TstDigitacao::cobertura()
{
    QFETCH(QString, digitado);
    QFETCH(bool, fechadoAntes);
    QFETCH(bool, aberto);
    QFETCH(QString, cursor);
    auto f = novo();
    TPagAtendimento *a = f->PagAtendimento;
    f->PgcDigitacao->setCurrentWidget(a);
    // The CNES starts filled, and enabled or not as fechadoAntes says.
    a->EdtCNESUSF->setText(u"1234567"_s);
    a->EdtCNESUSF->setEnabled(!fechadoAntes);
    digitaESai(a->EdtCobertura, digitado);
    QCOMPARE(inst.mensagens.textos().join(u" | "_s), QString());
    QCOMPARE(a->EdtCNESUSF->isEnabled(), aberto);
    QCOMPARE(focado(), cursor);
    // The coverage is stored as typed, and the CNES stays 1234567 in the record in every row.
    QCOMPARE(f->DMAtendimento.ClntCadastroAtendimento.Texto(u"ST_COB_EST_SAUDE_FAMILIA"_s), digitado);
    QCOMPARE(f->DMAtendimento.ClntCadastroAtendimento.Texto(u"CO_CNES_ESF"_s), u"1234567"_s);
}

// A postal code found gives the residence its municipality and state.
void TstDigitacao::cepEncontrado()
{
    auto f = novo();
    TPagUsuario *u = f->PagUsuario;
    // Leaving CEPSe raises no box.
    digitaESai(u->MskCEP, CEPSe);
    QCOMPARE(inst.mensagens.textos().join(u" | "_s), QString());
    const BufferAtendimento &r = f->DMAtendimento.ClntCadastroAtendimento;
    QCOMPARE(r.Texto(u"CO_CEP"_s), CEPSe);
    // The residence takes municipality 355030 and state SP; the municipality field shows the code
    // and the name joined by a hyphen.
    QCOMPARE(r.Texto(u"CO_MUNICIPIO"_s), u"355030"_s);
    QCOMPARE(r.Texto(u"SG_UF"_s), u"SP"_s);
    QCOMPARE(u->EdtUF->text(), u"SP"_s);
    QCOMPARE(u->EdtMunicipio->text(), u"355030-SAO PAULO"_s);
    // The cursor moves on to the street type.
    QCOMPARE(QApplication::focusWidget(), u->EdtTipoLogradouro);
}

void TstDigitacao::destino_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("fechadaAntes");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("conclusao");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<QString>("cursor");
    // Empty and "0" are both written "00"; they disable the closing date and jump to
    // BtnAvancarAtendimento. "2" enables a closing date that was disabled before and moves to it.
    // The unknown "9" is questioned, written "09", leaves the date enabled and sends the cursor
    // back.
    QTest::newRow("vazio é 00") << QString() << false << u"00"_s << false << QStringList()
                                << u"BtnAvancarAtendimento"_s;
    QTest::newRow("0 é 00") << u"0"_s << false << u"00"_s << false << QStringList()
                            << u"BtnAvancarAtendimento"_s;
    QTest::newRow("2 abre a conclusão")
        << u"2"_s << true << u"02"_s << true << QStringList() << u"MskDataConclusao"_s;
    QTest::newRow("inexistente") << u"9"_s << false << u"09"_s << true
                                 << QStringList{pergunta(u"CÓDIGO DO DESTINO INVÁLIDO"_s)} << u"EdtDestino"_s;
}

void TstDigitacao::destino()
{
    QFETCH(QString, digitado);
    QFETCH(bool, fechadaAntes);
    QFETCH(QString, codigo);
    QFETCH(bool, conclusao);
    QFETCH(QStringList, mensagens);
    QFETCH(QString, cursor);
    auto f = novo();
    TPagAtendimento *a = f->PagAtendimento;
    const BufferAtendimento &r = f->DMAtendimento.ClntCadastroAtendimento;
    f->PgcDigitacao->setCurrentWidget(a);
    // A closing date typed before.
    digitaESai(a->MskDataConclusao, u"20012026"_s);
    // The date typed first is already in the record as 20/01/2026; the last checks then see
    // whether it was kept or dropped.
    QCOMPARE(r.Valor(u"DT_ENCERRAMENTO"_s).toDate(), QDate(2026, 1, 20));
    // fechadaAntes disables the date only in the row where the destination must open it again.
    a->MskDataConclusao->setEnabled(!fechadaAntes);
    solta(*f);
    // The destination is typed after solta, so only its own boxes are compared.
    digitaESai(a->EdtDestino, digitado);
    QCOMPARE(inst.mensagens.textos(), mensagens);
    QCOMPARE(a->EdtDestino->text(), codigo);
    QCOMPARE(r.Texto(u"CO_PACIENTE_DESTINO"_s), codigo);
    QCOMPARE(a->MskDataConclusao->isEnabled(), conclusao);
    QCOMPARE(focado(), cursor);
    // No destination, nothing to close: the date is gone from the record.
    QCOMPARE(CampoVazio(a->MskDataConclusao), !conclusao);
    QCOMPARE(r.Valor(u"DT_ENCERRAMENTO"_s).isNull(), !conclusao);
}

void TstDigitacao::consultas_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("antes"); // the field's text before
    QTest::addColumn<QString>("botao"); // opened by its button, not by F1
    QTest::addColumn<QString>("consulta");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("valor"); // empty: cancelled
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("exibicao"); // what is shown beside it, and where
    QTest::addColumn<QString>("exibido");
    QTest::addColumn<QString>("cursor");
    // The helper gives the row's values in column order.
    const auto linha = [](const char *nome, const QString &campo, const QString &antes, const QString &botao,
                          const QString &consulta, const QString &coluna, const QString &valor,
                          const QString &texto, const QString &exibicao, const QString &exibido,
                          const QString &cursor) {
        QTest::newRow(nome) << campo << antes << botao << consulta << coluna << valor << texto << exibicao
                            << exibido << cursor;
    };
    // Each row answers one lookup. A row with a button name opens the lookup by clicking that
    // button; the others open it with F1 in the field.
    linha("nacionalidade", u"EdtNacionalidade"_s, {}, {}, u"TFrmLocalizaNacionalidade"_s,
          u"CO_NACIONALIDADE"_s, u"020"_s, u"020"_s, u"EdtDsNacionalidade"_s, u"NATURALIZADO BRASILEIRO"_s,
          u"EdtRacaCor"_s);
    // Cancelled with Esc, the field keeps "010" and its description.
    linha("nacionalidade cancelada", u"EdtNacionalidade"_s, u"010"_s, {}, u"TFrmLocalizaNacionalidade"_s,
          u"CO_NACIONALIDADE"_s, {}, u"010"_s, u"EdtDsNacionalidade"_s, u"BRASILEIRO"_s, u"EdtRacaCor"_s);
    // An indigenous race/colour goes on to the ethnicity; white skips it and goes to the mother's
    // name.
    linha("raça/cor indígena", u"EdtRacaCor"_s, {}, u"BtnRacaCor"_s, u"TFrmLocalizaRacaCor"_s,
          u"CO_RACA_COR"_s, u"05"_s, u"05"_s, u"EdtDsRacaCor"_s, u"INDIGENA"_s, u"EdtEtnia"_s);
    linha("raça/cor branca pula a etnia", u"EdtRacaCor"_s, {}, {}, u"TFrmLocalizaRacaCor"_s, u"CO_RACA_COR"_s,
          u"01"_s, u"01"_s, u"EdtDsRacaCor"_s, u"BRANCA"_s, u"EdtNomeMae"_s);
    // The postal code is written with its mask, as "01001-000", and fills in the municipality.
    linha("CEP", u"MskCEP"_s, {}, {}, u"TFrmLocalizaCEP"_s, u"CO_CEP"_s, CEPSe, u"01001-000"_s,
          u"EdtMunicipio"_s, u"355030-SAO PAULO"_s, u"EdtTipoLogradouro"_s);
    linha("logradouro", u"EdtTipoLogradouro"_s, {}, {}, u"TFrmLocalizaLogradouro"_s, u"CO_TIPO_LOGRADOURO"_s,
          u"081"_s, u"081"_s, u"EdtDsTipoLogradouro"_s, u"RUA"_s, u"EdtEndereco"_s);
    // A cancelled street type leaves the field empty with the cursor in it.
    linha("logradouro cancelado", u"EdtTipoLogradouro"_s, {}, {}, u"TFrmLocalizaLogradouro"_s,
          u"CO_TIPO_LOGRADOURO"_s, {}, {}, u"EdtDsTipoLogradouro"_s, {}, u"EdtTipoLogradouro"_s);
    linha("origem", u"EdtOrigem"_s, {}, u"BtnOrigem"_s, u"TFrmLocalizaOrigemPSI"_s, u"CO_ORIGEM_PSI"_s,
          u"01"_s, u"01"_s, u"EdtDsOrigem"_s, u"DEMANDA ESPONTANEA"_s, u"EdtCIDPrincipal"_s);
    // Taking a main CID leaves the cursor in the field, while the associated CID goes on to the
    // coverage.
    linha("CID principal fica", u"EdtCIDPrincipal"_s, {}, {}, u"TFrmLocalizaCID"_s, u"CO_CID"_s, u"F321"_s,
          u"F321"_s, u"EdtDsCIDPrincipal"_s, u"EPISODIO DEPRESSIVO MODERADO"_s, u"EdtCIDPrincipal"_s);
    linha("CID associado", u"EdtCIDCausas"_s, {}, {}, u"TFrmLocalizaCID"_s, u"CO_CID"_s, u"F102"_s, u"F102"_s,
          u"EdtDsCIDCausas"_s, u"SINDROME DE DEPENDENCIA"_s, u"EdtCobertura"_s);
    // Destination 02 opens the closing date; destination 00 goes past it to BtnAvancarAtendimento.
    linha("destino com conclusão", u"EdtDestino"_s, {}, {}, u"TFrmLocalizaDestinoPSI"_s, u"CO_DESTINO_PSI"_s,
          u"02"_s, u"02"_s, u"EdtDsDestino"_s, u"ALTA POR ABANDONO"_s, u"MskDataConclusao"_s);
    linha("destino sem conclusão", u"EdtDestino"_s, {}, u"BtnDestino"_s, u"TFrmLocalizaDestinoPSI"_s,
          u"CO_DESTINO_PSI"_s, u"00"_s, u"00"_s, u"EdtDsDestino"_s, u"PERMANENCIA"_s,
          u"BtnAvancarAtendimento"_s);
    // The editor's fields keep the cursor, to be checked when left.
    linha("procedimento", u"MskProcedimento"_s, {}, {}, u"TFrmLocalizaProcedimento"_s, u"CO_PROCEDIMENTO"_s,
          Procedimento2, u"03.01.08.021-6"_s, u"EdtNomeProcedimento"_s, u"ATENDIMENTO INDIVIDUAL EM CAPS"_s,
          u"MskProcedimento"_s);
    // When cancelled, the empty procedure mask reads "...-".
    linha("procedimento cancelado", u"MskProcedimento"_s, {}, u"BtnProcedimento"_s,
          u"TFrmLocalizaProcedimento"_s, u"CO_PROCEDIMENTO"_s, {}, u"...-"_s, u"EdtNomeProcedimento"_s, {},
          u"MskProcedimento"_s);
    linha("profissional", u"EdtCNSProfissional"_s, {}, {}, u"TFrmLocalizaProfissional"_s, u"NU_CNS"_s,
          CNSProfissional, CNSProfissional, u"EdtNomeProcedimento"_s, {}, u"EdtCNSProfissional"_s);
    linha("CBO", u"EdtCBO"_s, {}, u"BtnCBO"_s, u"TFrmLocalizaCbo"_s, u"CO_CBO"_s, CBOPsicologo, CBOPsicologo,
          u"EdtDsCBO"_s, u"PSICOLOGO CLINICO"_s, u"EdtCBO"_s);
    // A cancelled team lookup keeps the INE that was there.
    linha("equipe", u"EdtEquipe"_s, {}, {}, u"TFrmLocalizaEquipe"_s, u"CO_INE"_s, INE, INE,
          u"EdtNomeEquipe"_s, u"ESF VILA NOVA"_s, u"EdtEquipe"_s);
    linha("equipe cancelada", u"EdtEquipe"_s, INE, u"BtnEquipe"_s, u"TFrmLocalizaEquipe"_s, u"CO_INE"_s, {},
          INE, u"EdtNomeEquipe"_s, {}, u"EdtEquipe"_s);
}

// The lookups of the fields, answered from the keyboard: the code written,
// what it stands for shown beside it, the cursor moved on.
void TstDigitacao::consultas()
{
    QFETCH(QString, campo);
    QFETCH(QString, antes);
    QFETCH(QString, botao);
    QFETCH(QString, consulta);
    QFETCH(QString, coluna);
    QFETCH(QString, valor);
    QFETCH(QString, texto);
    QFETCH(QString, exibicao);
    QFETCH(QString, exibido);
    QFETCH(QString, cursor);
    // An indigenous Brazilian, for the race/colour and ethnicity.
    auto f = novo();
    f->PagUsuario->EdtNacionalidade->setText(u"010"_s);
    auto *e = f->findChild<QLineEdit *>(campo);
    // The same page switch as in verificacoes.
    for (QWidget *p = e; p; p = p->parentWidget())
        if (f->PgcDigitacao->indexOf(p) >= 0)
            f->PgcDigitacao->setCurrentWidget(p);
    // antes is set without checks; in the cancel rows it is what must survive.
    e->setText(antes);
    Consultas consultas;
    // Only the row's lookup has an answer; any other lookup that opened would be cancelled and
    // would show up in abertas.
    consultas.escolhas.insert(consulta, {coluna, valor});
    // From here on, the window's lookups run through the Consultas function.
    f->ExecutaModal = consultas.responde();
    // The cursor is parked and the boxes dropped before the field takes the cursor back, so the
    // lookup starts from a field just entered.
    solta(*f);
    e->setFocus();
    // The button path also checks the tooltip "TECLE F1 PARA CONSULTAR"; otherwise F1 goes to the
    // field.
    if (!botao.isEmpty()) {
        auto *b = f->findChild<QToolButton *>(botao);
        QVERIFY(b);
        QCOMPARE(b->toolTip(), u"TECLE F1 PARA CONSULTAR"_s);
        QTest::mouseClick(b, Qt::LeftButton);
    } else {
        QTest::keyClick(e, Qt::Key_F1);
    }
    QCoreApplication::processEvents();
    // Exactly one lookup opened, and it has the expected name.
    QCOMPARE(consultas.abertas, QStringList{consulta});
    QCOMPARE(inst.mensagens.textos().join(u" | "_s), QString());
    QCOMPARE(e->text(), texto);
    QCOMPARE(focado(), cursor);
    QCOMPARE(f->findChild<QLineEdit *>(exibicao)->text(), exibido);
    // The postal code also fills in the state.
    if (campo == u"MskCEP")
        QCOMPARE(f->PagUsuario->EdtUF->text(), u"SP"_s);
}

void TstDigitacao::datasEmBranco_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mensagem");
    // The birth date refuses an empty value, 31/02 and a date after the admission of 10/01/2026;
    // the closing date refuses an empty value and a single digit; the date of an action refuses an
    // empty value.
    QTest::newRow("nascimento") << u"MskNascimento"_s << QString() << u"DATA DE NASCIMENTO INVÁLIDA!"_s;
    QTest::newRow("nascimento 31/02")
        << u"MskNascimento"_s << u"31022000"_s << u"DATA DE NASCIMENTO INVÁLIDA!"_s;
    QTest::newRow("nascimento depois da admissão")
        << u"MskNascimento"_s << u"11012026"_s << u"DATA DE NASCIMENTO MAIOR QUE A DATA DA INTERNAÇÃO!"_s;
    QTest::newRow("conclusão") << u"MskDataConclusao"_s << QString() << u"DATA INVÁLIDA!"_s;
    QTest::newRow("conclusão com um dígito") << u"MskDataConclusao"_s << u"1"_s << u"DATA INVÁLIDA!"_s;
    QTest::newRow("realização") << u"MskDataRealizacao"_s << QString() << u"DATA DE REALIZAÇÃO INVÁLIDA!"_s;
}

// A date left blank or wrong is said so, and the cursor goes back to it.
void TstDigitacao::datasEmBranco()
{
    QFETCH(QString, campo);
    QFETCH(QString, digitado);
    QFETCH(QString, mensagem);
    auto f = novo();
    auto *e = f->findChild<QLineEdit *>(campo);
    for (QWidget *p = e; p; p = p->parentWidget())
        if (f->PgcDigitacao->indexOf(p) >= 0)
            f->PgcDigitacao->setCurrentWidget(p);
    digitaESai(e, digitado);
    QCOMPARE(inst.mensagens.textos(), QStringList{mensagem});
    QCOMPARE(inst.mensagens.mostradas.first().icone, Icone::Aviso);
    // This warning sends the cursor back in every row.
    QCOMPARE(QApplication::focusWidget(), e);
    QVERIFY(vermelho(e));
    // Left again while still wrong, said again.
    inst.mensagens.limpa();
    // Tab is used instead of Enter, since any way out of the field runs the check.
    QTest::keyClick(e, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QCOMPARE(inst.mensagens.textos(), QStringList{mensagem});
    QCOMPARE(QApplication::focusWidget(), e);
    // Leaving for Cancelar says nothing.
    inst.mensagens.limpa();
    QTest::mouseClick(f->BtnCancelar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"DESEJA CANCELAR O ATENDIMENTO?"_s});
}

// ------------------------------------------------------- the action editor

void TstDigitacao::procedimento_data()
{
    QTest::addColumn<QString>("procedimento");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QStringList>("servicos");
    QTest::addColumn<QStringList>("classificacoes");
    QTest::addColumn<bool>("autorizacao");
    // A procedure that is not found, whether from another document or nonexistent, gets this box.
    // Both such rows keep Procedimento1's lists from the procedure typed first.
    const QStringList naoEncontrado{u"PROCEDIMENTO NÃO ENCONTRADO!\nO PROCEDIMENTO PODE NÃO SER JUVO."_s};
    const QStringList servicos{u"115-SERVICO DE ATENCAO PSICOSSOCIAL"_s, u"120-SERVICO DE URGENCIA"_s};
    const QStringList classificacoes{u"001-CAPS I"_s, u"002-CAPS II"_s};
    QTest::newRow("de outro documento")
        << ProcedimentoOutroDocumento << naoEncontrado << QString() << servicos << classificacoes << false;
    QTest::newRow("inexistente") << u"0301999999"_s << naoEncontrado << QString() << servicos
                                 << classificacoes << false;
    // Procedimento1 has two services and two classifications, and Procedimento2 has none;
    // ProcedimentoExigente has the same lists as Procedimento1 and enables the authorisation.
    QTest::newRow("com serviços") << Procedimento1 << QStringList()
                                  << u"ACOLHIMENTO DIURNO DE PACIENTE EM CAPS"_s << servicos << classificacoes
                                  << false;
    QTest::newRow("sem serviços") << Procedimento2 << QStringList() << u"ATENDIMENTO INDIVIDUAL EM CAPS"_s
                                  << QStringList() << QStringList() << false;
    QTest::newRow("exige autorização")
        << ProcedimentoExigente << QStringList() << u"ATENDIMENTO EM PSIQUIATRIA COM AUTORIZACAO"_s
        << servicos << classificacoes << true;
}

void TstDigitacao::procedimento()
{
    QFETCH(QString, procedimento);
    QFETCH(QStringList, mensagens);
    QFETCH(QString, nome);
    QFETCH(QStringList, servicos);
    QFETCH(QStringList, classificacoes);
    QFETCH(bool, autorizacao);
    auto f = novo();
    TPagAcoes *p = f->PagAcoes;
    f->PgcDigitacao->setCurrentWidget(p);
    // Before any procedure is typed, the service list and the authorisation are disabled.
    QVERIFY(!p->LstServico->isEnabled());
    QVERIFY(!p->MskAutorizacao->isEnabled());
    // Another procedure found before, with its lists.
    digitaESai(p->MskProcedimento, Procedimento1);
    solta(*f);
    // solta runs in between, so only the second procedure's boxes are compared.
    digitaESai(p->MskProcedimento, procedimento);
    QCOMPARE(inst.mensagens.textos(), mensagens);
    QCOMPARE(p->EdtNomeProcedimento->text(), nome);
    // A procedure that is found sends the cursor to the date; a refused one keeps the cursor and
    // is marked.
    QCOMPARE(QApplication::focusWidget(), mensagens.isEmpty() ? p->MskDataRealizacao : p->MskProcedimento);
    QCOMPARE(vermelho(p->MskProcedimento), !mensagens.isEmpty());
    QStringList s, c;
    for (int i = 0; i < p->LstServico->count(); ++i)
        s << p->LstServico->itemText(i);
    for (int i = 0; i < p->LstClassificacao->count(); ++i)
        c << p->LstClassificacao->itemText(i);
    QCOMPARE(s, servicos);
    QCOMPARE(c, classificacoes);
    // Both lists, the classification list included, are enabled exactly when there are services.
    QCOMPARE(p->LstServico->isEnabled(), !servicos.isEmpty());
    QCOMPARE(p->LstClassificacao->isEnabled(), !servicos.isEmpty());
    QCOMPARE(p->MskAutorizacao->isEnabled(), autorizacao);
    // Refused rows end here; the other rows store a line.
    if (!mensagens.isEmpty())
        return;
    // The line takes the lists' entries as shown: none when there are none.
    digita(u"12012026"_s);
    // After the date, "1" goes into the quantity.
    digita(u"1"_s);
    // click() stores the line without moving the cursor, so no field's exit check runs on the way.
    p->BtnInserirLinha->click();
    QCOMPARE(f->DMAtendimento.ClntCadastroAtendimento.QuantidadeAcoes(), 1);
    const QVariantMap l = f->DMAtendimento.ClntCadastroAtendimento.Acoes().first().valores;
    // The line holds the first entries shown, "115" and "001", or nothing when the lists are
    // empty.
    QCOMPARE(l.value(u"CO_SERVICO"_s).toString(), servicos.isEmpty() ? QString() : u"115"_s);
    QCOMPARE(l.value(u"CO_CLASSIFICACAO"_s).toString(), servicos.isEmpty() ? QString() : u"001"_s);
}

void TstDigitacao::cbo_data()
{
    QTest::addColumn<QString>("procedimento");
    QTest::addColumn<QString>("cbo");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("descricao");
    // An empty CBO passes unless the procedure requires one. A known CBO that does not fit the
    // procedure is refused, but its description is still shown; an unknown CBO shows no
    // description.
    QTest::newRow("não exigido, vazio") << Procedimento1 << QString() << QString() << QString();
    QTest::newRow("exigido, vazio") << ProcedimentoExigente << QString() << u"PROCEDIMENTO EXIGE CBO!"_s
                                    << QString();
    QTest::newRow("não exigido, compatível")
        << Procedimento1 << CBOPsicologo << QString() << u"PSICOLOGO CLINICO"_s;
    QTest::newRow("não exigido, incompatível")
        << Procedimento1 << CBOEnfermeiro << u"CBO INCOMPATÍVEL COM PROCEDIMENTO!"_s << u"ENFERMEIRO"_s;
    QTest::newRow("inexistente") << Procedimento1 << u"999999"_s << u"CBO INVÁLIDO!"_s << QString();
    QTest::newRow("exigido, compatível")
        << ProcedimentoExigente << CBOPsiquiatra << QString() << u"MEDICO PSIQUIATRA"_s;
}

void TstDigitacao::cbo()
{
    QFETCH(QString, procedimento);
    QFETCH(QString, cbo);
    QFETCH(QString, mensagem);
    QFETCH(QString, descricao);
    auto f = novo();
    TPagAcoes *p = f->PagAcoes;
    f->PgcDigitacao->setCurrentWidget(p);
    // The procedure decides what the CBO check demands; solta drops its boxes.
    digitaESai(p->MskProcedimento, procedimento);
    solta(*f);
    digitaESai(p->EdtCBO, cbo);
    QCOMPARE(inst.mensagens.textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    // When the CBO passes, the cursor goes to the team; a refusal keeps it in the CBO field.
    QCOMPARE(QApplication::focusWidget(), mensagem.isEmpty() ? p->EdtEquipe : p->EdtCBO);
    QCOMPARE(vermelho(p->EdtCBO), !mensagem.isEmpty());
    QCOMPARE(p->EdtDsCBO->text(), descricao);
    // Typing in the place clears the occupation's description too.
    if (!descricao.isEmpty() && mensagem.isEmpty()) {
        p->EdtLocal->setFocus();
        QTest::keyClicks(p->EdtLocal, u"C"_s);
        QCOMPARE(p->EdtDsCBO->text(), QString());
    }
}

void TstDigitacao::saidaSemVerificar_data()
{
    QTest::addColumn<QString>("botao");
    QTest::newRow("Cancelar Inclusão") << u"BtnCancelarLinha"_s;
    QTest::newRow("Gravar") << u"BtnGravar"_s;
}

// An unknown procedure left for the editor's cancel button, or for Gravar,
// is not checked.
void TstDigitacao::saidaSemVerificar()
{
    QFETCH(QString, botao);
    auto f = novo();
    TPagAcoes *p = f->PagAcoes;
    f->PgcDigitacao->setCurrentWidget(p);
    // The procedure is typed without Enter, so the field has not been left when the button is
    // clicked.
    p->MskProcedimento->setFocus();
    QTest::keyClicks(p->MskProcedimento, u"0301999999"_s);
    // The mouse click moves the cursor from the procedure to the button, and neither button runs
    // the procedure's check.
    QTest::mouseClick(f->findChild<QPushButton *>(botao), Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(inst.mensagens.textos(), QStringList());
    QVERIFY(!vermelho(p->MskProcedimento));
    // No line is stored in either case.
    QCOMPARE(f->DMAtendimento.ClntCadastroAtendimento.QuantidadeAcoes(), 0);
    if (botao == u"BtnGravar") {
        // The record without lines is refused by the save itself.
        QCOMPARE(inst.mensagens.listasDeErros, QList<QStringList>{{u"PROCEDIMENTO NÃO INFORMADO!"_s}});
    } else {
        // Cancelar Inclusão empties the procedure and sends the cursor back to it.
        QVERIFY(CampoVazio(p->MskProcedimento));
        QCOMPARE(QApplication::focusWidget(), p->MskProcedimento);
    }
}

void TstDigitacao::quantidadeVazia()
{
    auto f = novo();
    TPagAcoes *p = f->PagAcoes;
    const BufferAtendimento &r = f->DMAtendimento.ClntCadastroAtendimento;
    f->PgcDigitacao->setCurrentWidget(p);
    digitaESai(p->MskProcedimento, Procedimento2);
    // Never left empty (the mouse went from the date to the button):
    // Inserir Linha asks for it.
    QTest::keyClicks(p->MskDataRealizacao, u"12012026"_s);
    // The mouse takes the cursor from the date, with its valid text, to the button; Inserir Linha
    // then refuses the empty quantity.
    QTest::mouseClick(p->BtnInserirLinha, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(inst.mensagens.textos(), QStringList{u"QUANTIDADE NÃO INFORMADA!"_s});
    QCOMPARE(QApplication::focusWidget(), p->EdtQuantidade);
    QVERIFY(vermelho(p->EdtQuantidade));
    // Nothing was stored.
    QCOMPARE(r.QuantidadeAcoes(), 0);
    // Left empty, it is none.
    inst.mensagens.limpa();
    QCOMPARE(QApplication::focusWidget(), p->EdtQuantidade);
    // Enter on the empty quantity writes "0" and clears the red.
    digita(QString());
    QCOMPARE(p->EdtQuantidade->text(), u"0"_s);
    QVERIFY(!vermelho(p->EdtQuantidade));
    solta(*f);
    // This time the line is stored without a box, and it holds quantity 0.
    QTest::mouseClick(p->BtnInserirLinha, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos().join(u" | "_s), QString());
    QCOMPARE(r.QuantidadeAcoes(), 1);
    QCOMPARE(r.Acoes().first().valores.value(u"NU_QUANTIDADE"_s), QVariant(0));
}

void TstDigitacao::linhaRecusada_data()
{
    QTest::addColumn<QString>("procedimento");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("quantidade");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("mensagem");
    // Each row leaves one value the line cannot take: no procedure, a quantity with a letter or a
    // space, or a date never typed or typed only as "1201".
    QTest::newRow("sem procedimento")
        << QString() << u"12012026"_s << u"1"_s << u"MskProcedimento"_s << u"PROCEDIMENTO NÃO INFORMADO!"_s;
    QTest::newRow("quantidade com letra")
        << Procedimento1 << u"12012026"_s << u"1A"_s << u"EdtQuantidade"_s << u"QUANTIDADE INVÁLIDA!"_s;
    QTest::newRow("quantidade com espaço")
        << Procedimento1 << u"12012026"_s << u"1 2"_s << u"EdtQuantidade"_s << u"QUANTIDADE INVÁLIDA!"_s;
    QTest::newRow("data nunca digitada") << Procedimento1 << QString() << u"1"_s << u"MskDataRealizacao"_s
                                         << u"DATA DE REALIZAÇÃO INVÁLIDA!"_s;
    QTest::newRow("data incompleta") << Procedimento1 << u"1201"_s << u"1"_s << u"MskDataRealizacao"_s
                                     << u"DATA DE REALIZAÇÃO INVÁLIDA!"_s;
}

// What the line cannot hold is refused with a message when it is stored;
// nothing is posted and the cursor goes to the value.
void TstDigitacao::linhaRecusada()
{
    QFETCH(QString, procedimento);
    QFETCH(QString, data);
    QFETCH(QString, quantidade);
    QFETCH(QString, campo);
    QFETCH(QString, mensagem);
    auto f = novo();
    TPagAcoes *p = f->PagAcoes;
    f->PgcDigitacao->setCurrentWidget(p);
    digitaESai(p->MskProcedimento, procedimento);
    // The date is typed where the clerk's mouse put the cursor, never left.
    p->MskDataRealizacao->setCursorPosition(0);
    // keyClicks fills the mask without Enter.
    QTest::keyClicks(p->MskDataRealizacao, data);
    // The quantity is typed the same way, without Enter.
    p->EdtQuantidade->setFocus();
    QTest::keyClicks(p->EdtQuantidade, quantidade);
    solta(*f);
    // click() fires the button without moving the cursor from where solta put it, so the refusal
    // comes from storing the line itself.
    p->BtnInserirLinha->click();
    QCoreApplication::processEvents();
    QCOMPARE(inst.mensagens.textos(), QStringList{mensagem});
    QCOMPARE(inst.mensagens.mostradas.first().titulo, u"AVISO"_s);
    QCOMPARE(focado(), campo);
    // The field named in the row has the cursor and is red.
    QVERIFY(vermelho(f->findChild<QWidget *>(campo)));
    QCOMPARE(f->DMAtendimento.ClntCadastroAtendimento.QuantidadeAcoes(), 0);
    // A refused line takes no number: the counter stays 0, and the button stays in insert mode.
    QCOMPARE(f->DMAtendimento.ContadorLinhas, 0);
    QCOMPARE(p->BtnInserirLinha->text(), u"Inserir Linha"_s);
}

void TstDigitacao::dataRealizacao_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("mensagem");
    // The bounds are inclusive. 31/01/2026, the closing date, and 10/01/2026, novo's admission,
    // both pass; one day beyond either end is refused.
    QTest::newRow("no dia da conclusão") << u"31012026"_s << QString();
    QTest::newRow("um dia depois") << u"01022026"_s << u"DATA DE REALIZAÇÃO MAIOR QUE A DATA DA CONCLUSÃO!"_s;
    QTest::newRow("no dia da admissão") << u"10012026"_s << QString();
    QTest::newRow("um dia antes") << u"09012026"_s << u"DATA DE REALIZAÇÃO MENOR QUE A DATA DA ADMISSÃO!"_s;
}

void TstDigitacao::dataRealizacao()
{
    QFETCH(QString, data);
    QFETCH(QString, mensagem);
    auto f = novo();
    TPagAtendimento *a = f->PagAtendimento;
    f->PgcDigitacao->setCurrentWidget(a);
    // Destination 02 opens the closing date and moves the cursor to it, and 31/01/2026 is typed
    // there.
    digitaESai(a->EdtDestino, u"02"_s);
    digita(u"31012026"_s);
    QCOMPARE(inst.mensagens.textos().join(u" | "_s), QString());
    TPagAcoes *p = f->PagAcoes;
    f->PgcDigitacao->setCurrentWidget(p);
    digitaESai(p->MskProcedimento, Procedimento1);
    // The action's date is checked against both the closing date set above and the admission.
    digitaESai(p->MskDataRealizacao, data);
    QCOMPARE(inst.mensagens.textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    // A date that passes moves on to the quantity; a refused one keeps the cursor and is marked.
    QCOMPARE(QApplication::focusWidget(), mensagem.isEmpty() ? p->EdtQuantidade : p->MskDataRealizacao);
    QCOMPARE(vermelho(p->MskDataRealizacao), !mensagem.isEmpty());
}

// Until its first save a record is on the screen only: deleting one of its
// lines renumbers the rest and writes nothing.
void TstDigitacao::excluiLinhaNaoGravada()
{
    Banco &b = inst.dm->BDJUVO;
    // A patient of the registry, whose data the record takes.
    InserePaciente(b, {});
    auto f = novo(u"10012026"_s, CPF1);
    TPagAcoes *p = f->PagAcoes;
    // No line yet.
    p->GrdAcoes->setFocus();
    // Delete on an empty grid only reports that there is nothing to delete.
    QTest::keyClick(p->GrdAcoes, Qt::Key_Delete);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"NÃO EXISTE REGISTRO PARA SER EXCLUÍDO!"_s});
    solta(*f);
    // Three lines, Procedimento1, Procedimento2 and Procedimento1, all on 12/01/2026 with quantity
    // 1.
    for (const QString &procedimento : {Procedimento1, Procedimento2, Procedimento1})
        digitaLinha(*f, procedimento, u"12012026"_s, u"1"_s);
    QCOMPARE(inst.mensagens.textos().join(u" | "_s), QString());
    QCOMPARE(p->Acoes->rowCount(), 3);
    // Reads one column of every row in the model as text.
    const auto coluna = [p](int c) {
        QStringList l;
        for (int i = 0; i < p->Acoes->rowCount(); ++i)
            l << p->Acoes->index(i, c).data().toString();
        return l;
    };
    // The lines are numbered 1 to 3 in the first column.
    QCOMPARE(coluna(0), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    // The second deleted by its key; "Não" first keeps it.
    p->GrdAcoes->setFocus();
    p->GrdAcoes->setCurrentIndex(p->Acoes->index(1, 0));
    // One Não is queued for the first Delete. The second Delete finds no answer left, and the line
    // goes, as the question's default is Sim.
    inst.mensagens.respostas = {Resposta::Nao};
    QTest::keyClick(p->GrdAcoes, Qt::Key_Delete);
    QCOMPARE(p->Acoes->rowCount(), 3);
    QTest::keyClick(p->GrdAcoes, Qt::Key_Delete);
    QCOMPARE(inst.mensagens.textos(), (QStringList{u"DESEJA EXCLUIR O REGISTRO SELECIONADO?"_s,
                                                   u"DESEJA EXCLUIR O REGISTRO SELECIONADO?"_s}));
    QCOMPARE(inst.mensagens.mostradas.first().padrao, Resposta::Sim);
    QCOMPARE(coluna(0), (QStringList{u"1"_s, u"2"_s}));
    QCOMPARE(coluna(1).size(), 2);
    // The counter follows, so the next line will be 3.
    QCOMPARE(f->DMAtendimento.ContadorLinhas, 2);
    // The selection stays on the second row, which is now the former third line.
    QCOMPARE(p->GrdAcoes->currentIndex().row(), 1);
    // Nothing of the record reached the database.
    QCOMPARE(Valor(b, u"SELECT COUNT(*) FROM TB_ATENDIMENTO"_s).toInt(), 0);
    // Neither attendance table has a row, and the patient row is unchanged.
    QCOMPARE(Valor(b, u"SELECT COUNT(*) FROM TB_ATENDIMENTO_ACOES"_s).toInt(), 0);
    QCOMPARE(Valor(b, u"SELECT NO_PACIENTE FROM TB_PACIENTE"_s).toString(), u"MARIA DAS DORES"_s);
    // The next line is the third.
    solta(*f);
    digitaLinha(*f, Procedimento2, u"13012026"_s, u"2"_s);
    QCOMPARE(coluna(0), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    // Saved, the record is what the screen showed.
    QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"CONCLUÍDO COM SUCESSO!"_s});
    // The saved lines are 1 and 2 with Procedimento1 on 12/01 and 3 with Procedimento2 on 13/01,
    // as the screen showed after the deletion.
    QCOMPARE(Linhas(b, u"SELECT NU_LINHA, CO_PROCEDIMENTO, DT_REALIZACAO FROM TB_ATENDIMENTO_ACOES "
                       u"ORDER BY NU_LINHA"_s),
             (QList<QVariantList>{{1, Procedimento1, QDate(2026, 1, 12)},
                                  {2, Procedimento1, QDate(2026, 1, 12)},
                                  {3, Procedimento2, QDate(2026, 1, 13)}}));
}

// A stored record loses the deleted line in the database at once; the rest
// are numbered again at the save.
void TstDigitacao::excluiLinhaGravada()
{
    Banco &b = inst.dm->BDJUVO;
    InserePaciente(b, {});
    Atendimento a;
    a.linhas = {1, 2, 3};
    Insere(b, a);
    auto f = janela();
    // Editar opens the stored record for typing.
    f->Editar();
    QVERIFY(f->NaDigitacao());
    TPagAcoes *p = f->PagAcoes;
    // This is changed on the screen only; the database keeps "A-1" until the save.
    f->PagUsuario->EdtProntuario->setText(u"MUDADO"_s);
    // A fourth line, not stored yet.
    solta(*f);
    digitaLinha(*f, Procedimento2, u"20012026"_s, u"4"_s);
    p->GrdAcoes->setFocus();
    p->GrdAcoes->setCurrentIndex(p->Acoes->index(1, 0));
    QTest::keyClick(p->GrdAcoes, Qt::Key_Delete);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"DESEJA EXCLUIR O REGISTRO SELECIONADO?"_s});
    const QString linhas = u"SELECT NU_LINHA, CO_PROCEDIMENTO, NU_QUANTIDADE FROM TB_ATENDIMENTO_ACOES "
                           u"ORDER BY NU_LINHA"_s;
    QCOMPARE(Linhas(b, linhas), (QList<QVariantList>{{1, Procedimento1, 1}, {3, Procedimento1, 1}}));
    // The other changes wait for the save.
    QCOMPARE(Valor(b, u"SELECT NU_PRONTUARIO FROM TB_ATENDIMENTO"_s).toString(), u"A-1"_s);
    // On the screen the counter is 3 and the new line shows 3, because the screen renumbered its
    // rows 1, 2 and 3.
    QCOMPARE(f->DMAtendimento.ContadorLinhas, 3);
    QCOMPARE(p->Acoes->index(2, 0).data().toString(), u"3"_s);
    inst.mensagens.limpa();
    QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"CONCLUÍDO COM SUCESSO!"_s});
    QCOMPARE(Linhas(b, linhas),
             (QList<QVariantList>{{1, Procedimento1, 1}, {2, Procedimento1, 1}, {3, Procedimento2, 4}}));
    QCOMPARE(Valor(b, u"SELECT NU_PRONTUARIO FROM TB_ATENDIMENTO"_s).toString(), u"MUDADO"_s);
    // The last one left of a stored record goes too; the record cannot be
    // saved without one.
    f->Editar();
    f->PgcDigitacao->setCurrentWidget(p);
    // Three Deletes on the first row empty the grid; with no answer queued, each one goes through.
    for (int i = 0; i < 3; ++i) {
        p->GrdAcoes->setFocus();
        QTest::keyClick(p->GrdAcoes, Qt::Key_Delete);
    }
    QCOMPARE(p->Acoes->rowCount(), 0);
    // Every stored line left the database at once.
    QCOMPARE(Valor(b, u"SELECT COUNT(*) FROM TB_ATENDIMENTO_ACOES"_s).toInt(), 0);
    inst.mensagens.limpa();
    QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
    // The save is refused with the error list the save gives for a record with no lines.
    QCOMPARE(inst.mensagens.listasDeErros, QList<QStringList>{{u"PROCEDIMENTO NÃO INFORMADO!"_s}});
}

// A stored line opened for alteration shows its own service and
// classification, and what its own procedure requires.
void TstDigitacao::alteraLinhaGravada()
{
    Banco &b = inst.dm->BDJUVO;
    InserePaciente(b, {});
    Atendimento a;
    // Two stored lines of Procedimento1.
    a.linhas = {1, 2};
    Insere(b, a);
    // Neither line holds the first entries of its lists.
    b.iniciaTransacao();
    b.executa(u"UPDATE TB_ATENDIMENTO_ACOES SET CO_CLASSIFICACAO = '002' WHERE NU_LINHA = 1"_s);
    b.executa(u"UPDATE TB_ATENDIMENTO_ACOES SET CO_PROCEDIMENTO = :P, CO_SERVICO = '120', "
              u"CO_CLASSIFICACAO = '001' WHERE NU_LINHA = 2"_s,
              {{u"P"_s, ProcedimentoExigente}});
    b.confirmaRetendo();
    auto f = janela();
    f->Editar();
    TPagAcoes *p = f->PagAcoes;
    f->PgcDigitacao->setCurrentWidget(p);
    // The last procedure found asks for nothing.
    digitaESai(p->MskProcedimento, Procedimento2);
    QVERIFY(!f->ExigeCBO);
    QVERIFY(!p->MskAutorizacao->isEnabled());
    solta(*f);
    // The centre of the cell at row 2, column 2 is double-clicked to open that line.
    const QRect celula = p->GrdAcoes->visualRect(p->Acoes->index(1, 2));
    QTest::mouseDClick(p->GrdAcoes->viewport(), Qt::LeftButton, {}, celula.center());
    QCoreApplication::processEvents();
    // In alteration mode the buttons are renamed; the mnemonic '&' is dropped before comparing.
    QCOMPARE(p->BtnInserirLinha->text(), u"Alterar Linha"_s);
    QCOMPARE(p->BtnCancelarLinha->text().remove(u'&'), u"Cancelar Alteração"_s);
    QCOMPARE(RetiraMascara(p->MskProcedimento->text()), ProcedimentoExigente);
    QCOMPARE(p->EdtNomeProcedimento->text(), u"ATENDIMENTO EM PSIQUIATRIA COM AUTORIZACAO"_s);
    // The procedure, its lookup button and the grid are locked while the line is open.
    QVERIFY(!p->MskProcedimento->isEnabled());
    QVERIFY(!p->BtnProcedimento->isEnabled());
    QVERIFY(!p->GrdAcoes->isEnabled());
    QCOMPARE(QApplication::focusWidget(), p->MskDataRealizacao);
    QCOMPARE(p->MskDataRealizacao->text(), u"12/01/2026"_s);
    QCOMPARE(p->EdtQuantidade->text(), u"1"_s);
    QCOMPARE(p->EdtCNSProfissional->text(), CNSProfissional);
    QCOMPARE(p->EdtCBO->text(), CBOPsiquiatra);
    QCOMPARE(p->EdtDsCBO->text(), u"MEDICO PSIQUIATRA"_s);
    QCOMPARE(p->EdtLocal->text(), u"C"_s);
    // The lists show the line's own 120 and 001, not their first entries.
    QCOMPARE(p->LstServico->currentData().toString(), u"120"_s);
    QCOMPARE(p->LstClassificacao->currentData().toString(), u"001"_s);
    // Both requirements follow the procedure of the opened line, not the last one typed.
    QVERIFY(f->ExigeCBO);
    QVERIFY(f->ExigeAutorizacao);
    QVERIFY(p->MskAutorizacao->isEnabled());
    QVERIFY(inst.mensagens.mostradas.isEmpty());
    // The quantity changed, the rest walked through as it is.
    digita(QString());
    // Enter keeps the date, and then 5 is typed into the quantity, which ends up as 5.
    digita(u"5"_s);
    // Up to six Enters walk the lists, the CNS, the CBO and the team, down to the place.
    QVERIFY(teclaAte(Qt::Key_Return, p->EdtLocal, {}, 6));
    QCOMPARE(inst.mensagens.textos().join(u" | "_s), QString());
    // Alterar Linha stores the line in place: there are still two lines, and the counter stays 2.
    QTest::mouseClick(p->BtnInserirLinha, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos().join(u" | "_s), QString());
    QCOMPARE(p->BtnInserirLinha->text(), u"Inserir Linha"_s);
    QVERIFY(p->MskProcedimento->isEnabled());
    QVERIFY(p->GrdAcoes->isEnabled());
    QCOMPARE(QApplication::focusWidget(), p->MskProcedimento);
    const BufferAtendimento &r = f->DMAtendimento.ClntCadastroAtendimento;
    QCOMPARE(r.QuantidadeAcoes(), 2);
    QCOMPARE(f->DMAtendimento.ContadorLinhas, 2);
    // The quantity column of the second row reads 5.
    QCOMPARE(p->Acoes->index(1, 3).data().toString(), u"5"_s);
    // The first line by Enter on the grid: its own classification too.
    p->GrdAcoes->setFocus();
    p->GrdAcoes->setCurrentIndex(p->Acoes->index(0, 0));
    // Enter on the first row opens it, as a double click does.
    QTest::keyClick(p->GrdAcoes, Qt::Key_Return);
    QCOMPARE(p->LstServico->currentData().toString(), u"115"_s);
    QCOMPARE(p->LstClassificacao->currentData().toString(), u"002"_s);
    // Procedimento1 requires neither a CBO nor an authorisation.
    QVERIFY(!f->ExigeCBO);
    QVERIFY(!p->MskAutorizacao->isEnabled());
    // Abandoned: the editor is ready for a new line.
    QTest::mouseClick(p->BtnCancelarLinha, Qt::LeftButton);
    // Cancelling returns the editor to insert mode, with the date empty and no lists.
    QCOMPARE(p->BtnInserirLinha->text(), u"Inserir Linha"_s);
    QVERIFY(p->MskDataRealizacao->text().remove(u'/').trimmed().isEmpty());
    QCOMPARE(p->LstServico->count(), 0);
    QCOMPARE(QApplication::focusWidget(), p->MskProcedimento);
    QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"CONCLUÍDO COM SUCESSO!"_s});
    // The save writes the changed quantity and keeps each line's own service and classification.
    QCOMPARE(Linhas(b, u"SELECT NU_LINHA, CO_PROCEDIMENTO, NU_QUANTIDADE, CO_SERVICO, CO_CLASSIFICACAO "
                       u"FROM TB_ATENDIMENTO_ACOES ORDER BY NU_LINHA"_s),
             (QList<QVariantList>{{1, Procedimento1, 1, u"115"_s, u"002"_s},
                                  {2, ProcedimentoExigente, 5, u"120"_s, u"001"_s}}));
}

// A line stored in this session, opened again before the save, shows the
// entries it was stored with.
void TstDigitacao::alteraLinhaNova()
{
    auto f = novo();
    TPagAcoes *p = f->PagAcoes;
    f->PgcDigitacao->setCurrentWidget(p);
    digitaESai(p->MskProcedimento, Procedimento1);
    digita(u"12012026"_s);
    digita(u"1"_s);
    // Procedimento1 has lists, so leaving the quantity lands on the service list.
    QCOMPARE(QApplication::focusWidget(), p->LstServico);
    // Enter keeps the first service, 115.
    digita(QString());
    // The second classification.
    digita(QString(), Qt::Key_Down);
    QCOMPARE(p->LstClassificacao->currentData().toString(), u"002"_s);
    // The stored line has the second classification.
    p->BtnInserirLinha->click();
    QCOMPARE(inst.mensagens.textos().join(u" | "_s), QString());
    const BufferAtendimento &r = f->DMAtendimento.ClntCadastroAtendimento;
    QCOMPARE(r.QuantidadeAcoes(), 1);
    QCOMPARE(r.Acoes().first().valores.value(u"CO_CLASSIFICACAO"_s).toString(), u"002"_s);
    p->GrdAcoes->setFocus();
    p->GrdAcoes->setCurrentIndex(p->Acoes->index(0, 0));
    // Enter on the grid reopens the line with its stored entries and puts the cursor on its date.
    QTest::keyClick(p->GrdAcoes, Qt::Key_Return);
    QCOMPARE(p->LstServico->currentData().toString(), u"115"_s);
    QCOMPARE(p->LstClassificacao->currentData().toString(), u"002"_s);
    QCOMPARE(QApplication::focusWidget(), p->MskDataRealizacao);
    // Delete clears a list's choice; the line then holds none.
    p->LstClassificacao->setFocus();
    QTest::keyClick(p->LstClassificacao, Qt::Key_Delete);
    QCOMPARE(p->LstClassificacao->currentIndex(), -1);
    p->BtnInserirLinha->click();
    QCOMPARE(r.QuantidadeAcoes(), 1);
    QCOMPARE(r.Acoes().first().valores.value(u"NU_LINHA"_s).toInt(), 1);
    QCOMPARE(r.Acoes().first().valores.value(u"CO_SERVICO"_s).toString(), u"115"_s);
    QVERIFY(r.Acoes().first().valores.value(u"CO_CLASSIFICACAO"_s).isNull());
    QCOMPARE(f->DMAtendimento.ContadorLinhas, 1);
}

// A line that cannot be deleted (the record is gone from the database) is
// said so, and the record stays as it was on the screen.
void TstDigitacao::excluiLinhaRecusada()
{
    Banco &b = inst.dm->BDJUVO;
    Atendimento a;
    // No patient is inserted here; the attendance has two lines.
    a.linhas = {1, 2};
    Insere(b, a);
    auto f = janela();
    f->Editar();
    TPagAcoes *p = f->PagAcoes;
    f->PgcDigitacao->setCurrentWidget(p);
    // Another workstation deletes the attendance meanwhile.
    b.iniciaTransacao();
    // The attendance row is deleted behind the open window, and confirmaRetendo commits the
    // change.
    b.executa(u"DELETE FROM TB_ATENDIMENTO"_s);
    b.confirmaRetendo();
    p->GrdAcoes->setFocus();
    p->GrdAcoes->setCurrentIndex(p->Acoes->index(0, 0));
    QTest::keyClick(p->GrdAcoes, Qt::Key_Delete);
    // The question comes first, followed by an error box with the Erro icon once the deletion
    // fails.
    QCOMPARE(inst.mensagens.textos(), (QStringList{u"DESEJA EXCLUIR O REGISTRO SELECIONADO?"_s,
                                                   u"NÃO FOI POSSÍVEL EXCLUIR O REGISTRO!"_s}));
    QCOMPARE(inst.mensagens.mostradas.last().titulo, u"AVISO"_s);
    QCOMPARE(inst.mensagens.mostradas.last().icone, Icone::Erro);
    // The screen, the buffer and the counter all keep both lines, and the window stays in typing
    // mode.
    QCOMPARE(p->Acoes->rowCount(), 2);
    QCOMPARE(f->DMAtendimento.ClntCadastroAtendimento.QuantidadeAcoes(), 2);
    QCOMPARE(f->DMAtendimento.ContadorLinhas, 2);
    QVERIFY(f->NaDigitacao());
}

void TstDigitacao::teclas_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor"); // a value its check lets go
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("cursor"); // empty: the window closed
    // Up goes to the previous stop: from nationality to birth date, from birth date to sex, from
    // destination to the unit's CNES, and from the CNS to the classification list. Up does nothing
    // in sex, CBO and team. Esc closes the window from the postal code and the CBO, but not from
    // the place.
    QTest::newRow("acima na nacionalidade")
        << u"EdtNacionalidade"_s << u"010"_s << int(Qt::Key_Up) << u"MskNascimento"_s;
    QTest::newRow("acima no nascimento")
        << u"MskNascimento"_s << u"01/01/1990"_s << int(Qt::Key_Up) << u"EdtSexo"_s;
    QTest::newRow("acima no sexo: nada") << u"EdtSexo"_s << u"F"_s << int(Qt::Key_Up) << u"EdtSexo"_s;
    QTest::newRow("acima no destino") << u"EdtDestino"_s << u"02"_s << int(Qt::Key_Up) << u"EdtCNESUSF"_s;
    // The CNS goes back to LstClassificacao because Procedimento1's lists are stops.
    QTest::newRow("acima no CNS") << u"EdtCNSProfissional"_s << CNSProfissional << int(Qt::Key_Up)
                                  << u"LstClassificacao"_s;
    QTest::newRow("acima no CBO: nada") << u"EdtCBO"_s << QString() << int(Qt::Key_Up) << u"EdtCBO"_s;
    QTest::newRow("acima na equipe: nada")
        << u"EdtEquipe"_s << QString() << int(Qt::Key_Up) << u"EdtEquipe"_s;
    QTest::newRow("esc no CEP fecha") << u"MskCEP"_s << QString() << int(Qt::Key_Escape) << QString();
    QTest::newRow("esc no CBO fecha") << u"EdtCBO"_s << QString() << int(Qt::Key_Escape) << QString();
    QTest::newRow("esc no local: nada") << u"EdtLocal"_s << u"C"_s << int(Qt::Key_Escape) << u"EdtLocal"_s;
}

// The keys of the fields with a lookup: Up to the previous field, Esc
// closing the window.
void TstDigitacao::teclas()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(int, tecla);
    QFETCH(QString, cursor);
    auto f = novo();
    // A procedure with lists, so that they are stops of the cursor.
    f->PgcDigitacao->setCurrentWidget(f->PagAcoes);
    digitaESai(f->PagAcoes->MskProcedimento, Procedimento1);
    auto *e = f->findChild<QLineEdit *>(campo);
    for (QWidget *p = e; p; p = p->parentWidget())
        if (f->PgcDigitacao->indexOf(p) >= 0)
            f->PgcDigitacao->setCurrentWidget(p);
    // The value is set without checks, so leaving the field with Up raises no box.
    e->setText(valor);
    solta(*f);
    e->setFocus();
    // The row stores the key as an int, which is cast back to Qt::Key here.
    QTest::keyClick(e, Qt::Key(tecla));
    QCoreApplication::processEvents();
    if (cursor.isEmpty()) {
        // An empty expected cursor means that Esc closed the window.
        QVERIFY(!f->isVisible());
        return;
    }
    QVERIFY(f->isVisible());
    QCOMPARE(focado(), cursor);
}

void TstDigitacao::ordemDasPaginas_data()
{
    QTest::addColumn<QString>("pagina");
    QTest::addColumn<QStringList>("ordem");
    // Each page's own stops are followed by Gravar, Cancelar, Fechar and the tab bar, which Qt
    // names "qt_tabwidget_tabbar".
    const QStringList botoes{u"BtnGravar"_s, u"BtnCancelar"_s, u"BtnFechar"_s, u"qt_tabwidget_tabbar"_s};
    // The attendance page runs from the main CID to the drug check boxes.
    QTest::newRow("atendimento") << u"PagAtendimento"_s
                                 << QStringList{u"EdtCIDPrincipal"_s,
                                                u"EdtCIDCausas"_s,
                                                u"EdtCobertura"_s,
                                                u"EdtCNESUSF"_s,
                                                u"EdtDestino"_s,
                                                u"MskDataConclusao"_s,
                                                u"BtnAvancarAtendimento"_s,
                                                u"ChkAlcool"_s,
                                                u"ChkCrack"_s,
                                                u"ChkOutrasDrogas"_s} +
                                        botoes;
    // "Cancelar Inclusão" is walked past.
    QTest::newRow("ações")
        << u"PagAcoes"_s
        << QStringList{u"MskDataRealizacao"_s,  u"EdtQuantidade"_s,   u"LstServico"_s, u"LstClassificacao"_s,
                       u"EdtCNSProfissional"_s, u"EdtCBO"_s,          u"EdtEquipe"_s,  u"EdtLocal"_s,
                       u"MskAutorizacao"_s,     u"BtnInserirLinha"_s, u"GrdAcoes"_s} +
               botoes;
}

// The stops of the cursor from a sub-page's first field: the page from top
// to bottom, then the window's buttons.
void TstDigitacao::ordemDasPaginas()
{
    QFETCH(QString, pagina);
    QFETCH(QStringList, ordem);
    auto f = novo();
    // A procedure that opens every input of the editor.
    f->PgcDigitacao->setCurrentWidget(f->PagAcoes);
    digitaESai(f->PagAcoes->MskProcedimento, ProcedimentoExigente);
    // The sub-page is found by object name as a TPaginaDigitacao.
    auto *p = f->findChild<TPaginaDigitacao *>(pagina);
    f->PgcDigitacao->setCurrentWidget(p);
    // The walk starts after PrimeiroCampo, which is not listed itself.
    QWidget *primeiro = p->PrimeiroCampo();
    QStringList paradas;
    // Only visible, enabled widgets that take Tab focus and have no focus proxy count as stops.
    // The walk ends back at the first field or after 40 stops, so a chain that never returns still
    // ends.
    for (QWidget *w = primeiro->nextInFocusChain(); w != primeiro && paradas.size() < 40;
         w = w->nextInFocusChain())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            paradas << w->objectName();
    // Only the first ordem.size() stops are compared, and later ones are ignored.
    QCOMPARE(paradas.mid(0, ordem.size()), ordem);
}

// ------------------------------------------------------------- end to end

// A whole attendance typed from the keyboard alone, the lookups answered
// from the keyboard too; saved, opened again as it was typed, and found
// without anything to say by the consistency rules.
void TstDigitacao::atendimentoPeloTeclado()
{
    Banco &b = inst.dm->BDJUVO;
    auto f = janela();
    Consultas consultas;
    // One answer for each lookup the entry opens, keyed by definition name; the CID lookup serves
    // the main CID.
    consultas.escolhas = {
        {u"TFrmLocalizaNacionalidade"_s, {u"CO_NACIONALIDADE"_s, u"010"_s}},
        {u"TFrmLocalizaCEP"_s, {u"CO_CEP"_s, CEPSe}},
        {u"TFrmLocalizaOrigemPSI"_s, {u"CO_ORIGEM_PSI"_s, u"03"_s}},
        {u"TFrmLocalizaCID"_s, {u"CO_CID"_s, u"F200"_s}},
        {u"TFrmLocalizaDestinoPSI"_s, {u"CO_DESTINO_PSI"_s, u"00"_s}},
        {u"TFrmLocalizaProcedimento"_s, {u"CO_PROCEDIMENTO"_s, Procedimento1}},
        {u"TFrmLocalizaProfissional"_s, {u"NU_CNS"_s, CNSProfissional}},
        {u"TFrmLocalizaEquipe"_s, {u"CO_INE"_s, INE}},
    };
    // From here on, every lookup the window opens is answered by consultas.
    f->ExecutaModal = consultas.responde();
    TPagUsuario *u = f->PagUsuario;
    TPagAtendimento *a = f->PagAtendimento;
    TPagAcoes *p = f->PagAcoes;

    // The key panel, then Incluir.
    QCOMPARE(QApplication::focusWidget(), f->MskMes);
    // Home puts the cursor at the start of the month's mask; "012026" then fills it, and Enter
    // goes on.
    digita(QString(), Qt::Key_Home);
    digita(u"012026"_s);
    // CNES and CPF2 are each typed and left with Enter.
    digita(CNES());
    digita(CPF2);
    digita(QString(), Qt::Key_Home);
    // The admission is typed from the start of its mask and left with Tab; more Tabs reach
    // Incluir, and Enter presses it.
    digita(u"10012026"_s, Qt::Key_Tab);
    QVERIFY(teclaAte(Qt::Key_Tab, f->BtnIncluir));
    digita(QString());
    QVERIFY(f->NaDigitacao());
    // The typing pages open with the cursor in EdtProntuario.
    QCOMPARE(QApplication::focusWidget(), u->EdtProntuario);

    // "[ Identificação do Usuário ]"
    digita(u"123"_s);
    // After 123, the name, sex M and birth date 15/05/1990 are typed, each left with Enter.
    digita(u"JOSE DOS SANTOS"_s);
    digita(u"M"_s);
    digita(u"15051990"_s);
    QCOMPARE(QApplication::focusWidget(), u->EdtNacionalidade);
    // F1 on the nationality opens its lookup, which is answered 010, and the cursor moves on to
    // race/colour.
    digita(QString(), Qt::Key_F1);
    QCOMPARE(QApplication::focusWidget(), u->EdtRacaCor);
    // "3" becomes "03" on leaving.
    digita(u"3"_s);
    // Not indigenous: the ethnicity is filled and skipped.
    QCOMPARE(QApplication::focusWidget(), u->EdtNomeMae);
    digita(u"ANA DOS SANTOS"_s);
    // The patient is an adult, so leaving the mother's name wrote his own name as the responsible
    // person; Enter keeps it.
    QCOMPARE(u->EdtNomeResponsavel->text(), u"JOSE DOS SANTOS"_s);
    digita(QString());
    QCOMPARE(QApplication::focusWidget(), u->MskCEP);
    // The postal code lookup fills in the municipality and state and moves to the street type,
    // where "81" becomes "081".
    digita(QString(), Qt::Key_F1);
    QCOMPARE(QApplication::focusWidget(), u->EdtTipoLogradouro);
    digita(u"81"_s);
    digita(u"RUA DAS FLORES"_s);
    // The next fields take 120, FUNDOS and CENTRO. Then come the phone number, stored as
    // NU_CELULAR, one field passed empty, and the e-mail, stored as DS_EMAIL.
    digita(u"120"_s);
    digita(u"FUNDOS"_s);
    digita(u"CENTRO"_s);
    digita(u"11987654321"_s);
    digita(QString());
    digita(u"jose@ex.org"_s);
    // "N" fills the page's last field; the cursor is then on BtnAvancar, which Enter presses.
    digita(u"N"_s);
    QCOMPARE(QApplication::focusWidget(), u->BtnAvancar);
    digita(QString());

    // "[ Identificação do Atendimento ]"
    QCOMPARE(f->PgcDigitacao->currentWidget(), static_cast<QWidget *>(a));
    QCOMPARE(QApplication::focusWidget(), a->EdtOrigem);
    // The origin lookup is answered 03. The CID lookup leaves the cursor in its field, and Enter
    // then leaves it.
    digita(QString(), Qt::Key_F1);
    QCOMPARE(QApplication::focusWidget(), a->EdtCIDPrincipal);
    digita(QString(), Qt::Key_F1);
    QCOMPARE(QApplication::focusWidget(), a->EdtCIDPrincipal);
    digita(QString());
    // The associated CID is passed empty, and coverage "N" disables the unit's CNES, so the cursor
    // goes straight to the destination.
    digita(QString());
    digita(u"N"_s);
    QCOMPARE(QApplication::focusWidget(), a->EdtDestino);
    // Destination 00 keeps the closing date disabled and moves the cursor to BtnAvancar.
    digita(QString(), Qt::Key_F1);
    QCOMPARE(QApplication::focusWidget(), a->BtnAvancar);
    QVERIFY(!a->MskDataConclusao->isEnabled());
    // Tab reaches the first drug check box, Space checks it, and Shift+Tab comes back to
    // BtnAvancar.
    digita(QString(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), a->ChkAlcool);
    digita(QString(), Qt::Key_Space);
    digita(QString(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), a->BtnAvancar);
    digita(QString());

    // "[ Dados das Ações Realizadas ]": a line with every lookup...
    QCOMPARE(f->PgcDigitacao->currentWidget(), static_cast<QWidget *>(p));
    QCOMPARE(QApplication::focusWidget(), p->MskProcedimento);
    // The procedure lookup leaves the cursor in its field, and Enter then runs the procedure's
    // check.
    digita(QString(), Qt::Key_F1);
    QCOMPARE(QApplication::focusWidget(), p->MskProcedimento);
    digita(QString());
    digita(u"12012026"_s);
    // Quantity 2; Procedimento1 has lists, so the cursor lands on the services.
    digita(u"2"_s);
    QCOMPARE(QApplication::focusWidget(), p->LstServico);
    // The second service; its one classification follows it.
    digita(QString(), Qt::Key_Down);
    // Down picks the second service, 120, and Enter leaves the list.
    digita(QString());
    QCOMPARE(p->LstClassificacao->count(), 1);
    // The classification list now has one entry, 001, which Down and Enter keep.
    digita(QString(), Qt::Key_Down);
    digita(QString());
    QCOMPARE(QApplication::focusWidget(), p->EdtCNSProfissional);
    // F1 takes the CNS from its lookup and Enter leaves it; then CBOPsiquiatra is typed.
    digita(QString(), Qt::Key_F1);
    digita(QString());
    digita(CBOPsiquiatra);
    QCOMPARE(QApplication::focusWidget(), p->EdtEquipe);
    // The team lookup shows the team's name and type.
    digita(QString(), Qt::Key_F1);
    QCOMPARE(p->EdtNomeEquipe->text(), u"ESF VILA NOVA"_s);
    QCOMPARE(p->EdtTipoEquipe->text(), u"70"_s);
    // Enter leaves the team, "C" fills the place, and Enter on Inserir Linha stores the line.
    digita(QString());
    digita(u"C"_s);
    QCOMPARE(QApplication::focusWidget(), p->BtnInserirLinha);
    digita(QString());
    // ... and one typed whole, of a procedure without services.
    QCOMPARE(QApplication::focusWidget(), p->MskProcedimento);
    // Procedimento2 has no lists, so after the date and quantity the cursor goes straight to the
    // CNS.
    digita(Procedimento2);
    digita(u"15012026"_s);
    digita(u"1"_s);
    QCOMPARE(QApplication::focusWidget(), p->EdtCNSProfissional);
    digita(CNSProfissional);
    // The CBO and team are left empty, the place gets "T", and Enter stores the second line; the
    // empty team is stored as "0000000000".
    digita(QString());
    digita(QString());
    digita(u"T"_s);
    digita(QString());
    QCOMPARE(QApplication::focusWidget(), p->MskProcedimento);
    QCOMPARE(inst.mensagens.textos().join(u" | "_s), QString());
    // Every lookup opened once, in the order typed.
    QCOMPARE(consultas.abertas,
             (QStringList{u"TFrmLocalizaNacionalidade"_s, u"TFrmLocalizaCEP"_s, u"TFrmLocalizaOrigemPSI"_s,
                          u"TFrmLocalizaCID"_s, u"TFrmLocalizaDestinoPSI"_s, u"TFrmLocalizaProcedimento"_s,
                          u"TFrmLocalizaProfissional"_s, u"TFrmLocalizaEquipe"_s}));

    // Saved from the keyboard: back from the editor to Gravar.
    const QMap<QString, QString> digitado = textosDaDigitacao(*f);
    // The texts are taken before the save; Shift+Tab walks back from the editor to Gravar, and
    // Enter saves.
    QVERIFY(teclaAte(Qt::Key_Tab, f->BtnGravar, Qt::ShiftModifier));
    digita(QString());
    QCOMPARE(inst.mensagens.textos(), QStringList{u"CONCLUÍDO COM SUCESSO!"_s});
    // After the save, the window leaves typing mode and the cursor is back on the month.
    QVERIFY(!f->NaDigitacao());

    // Opened again from the list, by the keyboard (back from the month):
    // as it was typed.
    QCOMPARE(QApplication::focusWidget(), f->MskMes);
    // Shift+Tab from the month reaches the attendance grid, and Enter opens the saved record.
    QVERIFY(teclaAte(Qt::Key_Tab, f->GrdAtendimento, Qt::ShiftModifier));
    digita(QString());
    QVERIFY(f->NaDigitacao());
    // Every text, check box and action cell reads as it did before the save.
    QCOMPARE(textosDaDigitacao(*f), digitado);

    // The record's sequence number, which the consistency rules below use.
    const int sq = f->DMAtendimento.ClntCadastroAtendimento.Valor(u"SQ_ATENDIMENTO"_s).toInt();
    // The closing date is a null date because destination 00 closes nothing. Race 03 filled the
    // ethnicity with "0000", and the responsible person is the patient himself.
    QCOMPARE(Linha(b,
                   u"SELECT NU_PRONTUARIO, NO_PACIENTE, TP_SEXO, DT_NASCIMENTO, CO_NACIONALIDADE, "
                   u"CO_RACA_COR, CO_ETNIA, NO_PACIENTE_MAE, NO_PACIENTE_RESPONSAVEL, CO_CEP, CO_MUNICIPIO, "
                   u"SG_UF, CO_TIPO_LOGRADOURO, DS_EMAIL, CO_PACIENTE_ORIGEM, CO_CID_PRINCIPAL, "
                   u"ST_COB_EST_SAUDE_FAMILIA, CO_PACIENTE_DESTINO, DT_ENCERRAMENTO, TP_DROGA, NU_CELULAR "
                   u"FROM TB_ATENDIMENTO"_s),
             (QVariantList{u"123"_s,
                           u"JOSE DOS SANTOS"_s,
                           u"M"_s,
                           QDate(1990, 5, 15),
                           u"010"_s,
                           u"03"_s,
                           u"0000"_s,
                           u"ANA DOS SANTOS"_s,
                           u"JOSE DOS SANTOS"_s,
                           CEPSe,
                           u"355030"_s,
                           u"SP"_s,
                           u"081"_s,
                           u"jose@ex.org"_s,
                           u"03"_s,
                           u"F200"_s,
                           u"N"_s,
                           u"00"_s,
                           QVariant(QMetaType::fromType<QDate>()),
                           u"A"_s,
                           u"11987654321"_s}));
    QCOMPARE(Linhas(b, u"SELECT NU_LINHA, CO_PROCEDIMENTO, DT_REALIZACAO, NU_QUANTIDADE, CO_SERVICO, "
                       u"CO_CLASSIFICACAO, NU_CNS_PROFISSIONAL, CO_CBO, CO_INE, CO_LOCAL_REALIZACAO "
                       u"FROM TB_ATENDIMENTO_ACOES ORDER BY NU_LINHA"_s),
             (QList<QVariantList>{{1, Procedimento1, QDate(2026, 1, 12), 2, u"120"_s, u"001"_s,
                                   CNSProfissional, CBOPsiquiatra, INE, u"C"_s},
                                  {2, Procedimento2, QDate(2026, 1, 15), 1,
                                   QVariant(QMetaType::fromType<QString>()),
                                   QVariant(QMetaType::fromType<QString>()), CNSProfissional,
                                   QVariant(QMetaType::fromType<QString>()), u"0000000000"_s, u"T"_s}}));

    // The new patient, numbered when the first line was stored, is in the
    // registry.
    QCOMPARE(Linha(b, u"SELECT A.SQ_PACIENTE, P.NO_PACIENTE, P.NU_CPF FROM TB_ATENDIMENTO A "
                      u"JOIN TB_PACIENTE P ON P.SQ_PACIENTE = A.SQ_PACIENTE"_s)
                 .mid(1),
             (QVariantList{u"JOSE DOS SANTOS"_s, CPF2}));

    // The consistency rules find nothing to say.
    TDMConsistencia dmc(*inst.dm);
    // The consistency tables are loaded before the rules run, and Confirma comes after the run.
    dmc.CarregaTabelas();
    TConsistencia regras(dmc);
    const bool achou = regras.ConsistirAtendimento(sq, Competencia);
    dmc.Confirma();
    // ConsistirAtendimento returned false and wrote no row in TB_CONSISTENCIA.
    QVERIFY(!achou);
    QCOMPARE(Valor(b, u"SELECT COUNT(*) FROM TB_CONSISTENCIA"_s).toInt(), 0);
    // The rules raised no box; the save's message is the only one recorded.
    QCOMPARE(inst.mensagens.textos(), QStringList{u"CONCLUÍDO COM SUCESSO!"_s});
}

// QTEST_MAIN builds the application and runs each private slot as a test, after its _data slot.
// The .moc include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TstDigitacao)
#include "tst_digitacao.moc"
