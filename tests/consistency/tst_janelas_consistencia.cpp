// The verification window, the error report's filter window and preview,
// and their places in the main window, driven headless.

#include "BaseConsistencia.h"
#include "app/UPrincipal.h"
#include "comum/Janelas.h"
#include "comum/TextoPdf.h"
#include "consistency/UFiltroConsistencia.h"
#include "consistency/UVerificarPendencia.h"
#include "reports/UPadraoRelatorio.h"
#include "util/Relogio.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace BaseConsistencia;

namespace
{

// Builds the expected memo log of a run that finished normally: four header lines, one line per
// attendance, a blank line, three totals and the closing line. For example, ok=2 and erro=1 give
// "Total de Atendimentos: 3", "SEM ERRO: 2" and "COM ERRO: 1".
QStringList linhasConcluida(const QStringList &atendimentos, int ok, int erro)
{
    QStringList l = {u"Início"_s, QString(), u"Verificando Pendências..."_s, QString()};
    l << atendimentos;
    l << QString() << u"Total de Atendimentos: %1"_s.arg(ok + erro)
      << u"Total de Atendimentos - SEM ERRO: %1"_s.arg(ok)
      << u"Total de Atendimentos - COM ERRO: %1"_s.arg(erro) << QString()
      << u"Fim - Verificação Concluída!"_s;
    return l;
}

// Splits the memo's plain text on newlines, so each blank memo line becomes an empty string in the
// list and can be compared against the QString() entries of the expected logs.
QStringList mensagens(const TFrmVerificarPendencia &f)
{
    return f.MemMensagens->toPlainText().split(u'\n');
}

// What the report preview showed: whether it was maximised, its pages, and
// the text of what it printed.
struct Previa {
    // Stays false when no report window is the active modal widget at the moment the timer fires;
    // the other fields then keep their defaults.
    bool aberta = false;
    bool maximizada = false;
    int paginas = 0;
    QString titulo;
    QString texto;
};

// Runs an action that opens the report preview; once the preview is up, it
// is printed to a PDF file (as the preview's print button does) and closed.
Previa observaPrevia(const std::function<void()> &acao)
{
    Previa p;
    // The temporary directory lives until the function returns, so the PDF is read back before the
    // directory and its file are removed.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"impresso.pdf"_s);
    // The timer is armed before acao runs, because acao blocks in the modal preview's own event
    // loop; the zero-delay callback is dispatched from inside that loop, once the window is
    // showing.
    QTimer::singleShot(0, [&] {
        auto *janela = qobject_cast<TFrmPadraoRelatorio *>(QApplication::activeModalWidget());
        if (!janela)
            return;
        p.aberta = true;
        p.maximizada = janela->windowState().testFlag(Qt::WindowMaximized);
        p.titulo = janela->windowTitle();
        auto *previa = janela->findChild<QPrintPreviewWidget *>();
        if (previa) {
            // Lays the pages out before they are counted, so pageCount reflects the report rather
            // than an empty preview.
            previa->updatePreview();
            p.paginas = previa->pageCount();
            // Sends the printer's output to the PDF file instead of a device, so print() leaves a
            // file whose text can be searched afterwards.
            janela->printer()->setOutputFormat(QPrinter::PdfFormat);
            janela->printer()->setOutputFileName(arquivo);
            previa->print();
        }
        // Rejecting the window ends its modal loop, which lets acao return to this function.
        janela->reject();
    });
    acao();
    // The PDF text is read only after acao has returned, when the preview is closed and printing
    // has finished.
    p.texto = TextoPdf(arquivo);
    return p;
}

} // namespace

// Each private slot is one test. QtTest calls initTestCase once before all of them and init before
// each one.
class TstJanelasConsistencia : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void verificarTresAtendimentos();
    void pararRespondendoNaoContinua();
    void pararRespondendoSimDesfaz();
    void escNaoFechaDuranteAVerificacao();
    void novoAlteradoSemPendentes();
    void errosAbreAPrevia();

    void filtroRecusa_data();
    void filtroRecusa();
    void filtroListaCNES();
    void filtroCNESRestringe();

    void menuPrincipal();

private:
    // Adds three valid attendances. The second has a lowercase sex code, which the verification
    // flags as error 002 with the text "Sexo do Paciente: m".
    void insereTres();
    // One installation is shared by every test. It is started once in initTestCase and reset
    // piecewise in init.
    InstalacaoTeste inst;
};

// Prepares the database once: reference tables, the competence and a fixed clock, so that
// competence labels and report contents do not depend on when the tests run.
void TstJanelasConsistencia::initTestCase()
{
    QVERIFY(inst.inicia());
    PreencheReferencia(*inst.dm);
    DefineCompetencia(*inst.dm, Competencia);
    DefineRelogio([] { return QDateTime(QDate(2026, 2, 3), QTime(9, 30)); });
}

// Points the global DMJUVO at the test module and empties the production tables, the recorded
// message boxes and the queued answers, so no row or answer from one test reaches the next.
void TstJanelasConsistencia::init()
{
    DMJUVO = inst.dm.get();
    LimpaProducao(inst.dm->BDJUVO);
    inst.mensagens.limpa();
    inst.mensagens.respostas.clear();
}

void TstJanelasConsistencia::insereTres()
{
    InsereAtendimento(inst.dm->BDJUVO, AtendimentoValido(1));
    QVariantMap dois = AtendimentoValido(2);
    dois[u"TP_SEXO"_s] = u"m"_s;
    InsereAtendimento(inst.dm->BDJUVO, dois);
    InsereAtendimento(inst.dm->BDJUVO, AtendimentoValido(3));
}

void TstJanelasConsistencia::verificarTresAtendimentos()
{
    insereTres();
    TFrmVerificarPendencia f;
    mostraAtiva(&f);
    QCOMPARE(f.windowTitle(), u"Verificar Pendência"_s);
    QCOMPARE(f.LblCompetencia->text(), u"01/2026"_s);
    QCOMPARE(f.BtnConfirmar->text(), u"Verificar"_s);
    QVERIFY(f.BtnConfirmar->isDefault());
    QVERIFY(f.RbTodos->isChecked());
    QVERIFY(!f.BtnParar->isVisible());
    QVERIFY(!f.BtnErros->isVisible());

    // Whatever the progress bar showed during the run, one step per attendance.
    QList<int> valores;
    // Records every value the bar takes. Finding 3 among them shows it advanced once per
    // attendance, even though the bar is back at 0 when the run ends.
    connect(f.PrgVerificacao, &QProgressBar::valueChanged, &f, [&](int v) { valores << v; });
    f.BtnConfirmar->click();
    QCOMPARE(mensagens(f), linhasConcluida({u"Nº do Atendimento: 1 - OK"_s, u"Nº do Atendimento: 2 - ERRO"_s,
                                            u"Nº do Atendimento: 3 - OK"_s},
                                           2, 1));
    QVERIFY(valores.contains(3));
    QCOMPARE(f.PrgVerificacao->value(), 0);
    QVERIFY(f.BtnErros->isVisible());
    QVERIFY(!f.BtnParar->isVisible());
    QVERIFY(f.BtnConfirmar->isEnabled() && f.BtnFechar->isEnabled() && f.GrpCompetencia->isEnabled());
    QVERIFY(inst.mensagens.mostradas.isEmpty());
    // Attendance 2 is the only one whose status field differs and the only one with a consistency
    // row, which carries the lowercase value.
    QCOMPARE(Estado(inst.dm->BDJUVO),
             (QStringList{u"A 1 202601 0 1"_s, u"A 2 202601 1 1"_s, u"A 3 202601 0 1"_s,
                          u"C 2 202601 1 002 Sexo do Paciente: m"_s}));

    // A second run clears the messages and, with nothing wrong, hides "Erros".
    LeituraNova(inst.dm->BDJUVO);
    // Correcting attendance 2 to an uppercase code removes the only error, so the second run must
    // hide the "Erros" button.
    inst.dm->BDJUVO.executa(u"UPDATE TB_ATENDIMENTO SET TP_SEXO = 'M' WHERE SQ_ATENDIMENTO = 2"_s);
    inst.dm->BDJUVO.confirmaRetendo();
    f.BtnConfirmar->click();
    // Exactly one "Início" shows that the memo was cleared before the second run, not appended to.
    QCOMPARE(mensagens(f).count(u"Início"_s), 1);
    QCOMPARE(mensagens(f).last(), u"Fim - Verificação Concluída!"_s);
    QVERIFY(!f.BtnErros->isVisible());
}

void TstJanelasConsistencia::pararRespondendoNaoContinua()
{
    insereTres();
    TFrmVerificarPendencia f;
    mostraAtiva(&f);
    // The single queued "Não" answers the confirmation box that the Parar button raises.
    inst.mensagens.respostas = {Resposta::Nao};
    bool pararVisivel = false;
    // Pressed while the run lets the window's input through.
    QTimer::singleShot(0, &f, [&] {
        pararVisivel = f.BtnParar->isVisible() && f.BtnParar->isEnabled() && !f.BtnConfirmar->isEnabled() &&
                       !f.BtnFechar->isEnabled() && !f.GrpCompetencia->isEnabled();
        f.BtnParar->click();
    });
    f.BtnConfirmar->click();
    QVERIFY(pararVisivel);
    QCOMPARE(inst.mensagens.mostradas.size(), 1);
    const Mensagem &m = inst.mensagens.mostradas[0];
    QCOMPARE(m.titulo, u"Confirmação"_s);
    QCOMPARE(m.texto, u"DESEJA INTERROMPER A VERIFICAÇÃO DE PENDÊNCIA?"_s);
    QVERIFY(m.icone == Icone::Pergunta && m.botoes == Botoes::SimNao);
    // Declining the interruption lets the run finish with exactly the log of an uninterrupted run.
    QCOMPARE(mensagens(f), linhasConcluida({u"Nº do Atendimento: 1 - OK"_s, u"Nº do Atendimento: 2 - ERRO"_s,
                                            u"Nº do Atendimento: 3 - OK"_s},
                                           2, 1));
    QVERIFY(f.BtnErros->isVisible());
}

void TstJanelasConsistencia::pararRespondendoSimDesfaz()
{
    insereTres();
    Banco &b = inst.dm->BDJUVO;
    b.iniciaTransacao();
    // Seeds an earlier finding and error status for attendance 3, then snapshots the state so the
    // test can check that an interrupted run leaves the database exactly as it was.
    b.executa(u"INSERT INTO TB_CONSISTENCIA VALUES (3, '202601', 1, '003', 'ANTERIOR')"_s);
    b.executa(u"UPDATE TB_ATENDIMENTO SET ST_ATENDIMENTO = '1' WHERE SQ_ATENDIMENTO = 3"_s);
    b.confirmaRetendo();
    const QStringList antes = Estado(b);
    TFrmVerificarPendencia f;
    mostraAtiva(&f);
    inst.mensagens.respostas = {Resposta::Sim};
    // Parar is clicked on the first event pass. The log therefore shows only attendance 1 checked
    // before "Fim" and the interruption notice.
    QTimer::singleShot(0, &f, [&] { f.BtnParar->click(); });
    f.BtnConfirmar->click();
    QCOMPARE(mensagens(f), (QStringList{u"Início"_s, QString(), u"Verificando Pendências..."_s, QString(),
                                        u"Nº do Atendimento: 1 - OK"_s, QString(), u"Fim"_s, QString(),
                                        u"PROCESSO INTERROMPIDO PELO USUÁRIO!"_s, QString()}));
    QVERIFY(!f.BtnErros->isVisible());
    QVERIFY(!f.BtnParar->isVisible());
    QVERIFY(f.BtnConfirmar->isEnabled() && f.BtnFechar->isEnabled());
    QCOMPARE(f.PrgVerificacao->value(), 0);
    // Answering "Sim" undoes the run: attendance 3 keeps its earlier finding, and nothing from
    // attendance 1's check remains.
    QCOMPARE(Estado(b), antes);
}

void TstJanelasConsistencia::escNaoFechaDuranteAVerificacao()
{
    insereTres();
    TFrmVerificarPendencia f;
    mostraAtiva(&f);
    bool visivelDepoisDoEsc = false;
    QTimer::singleShot(0, &f, [&] {
        // Both Esc and an explicit close() are ignored while the run is going, so the window is
        // still visible right after them.
        QTest::keyClick(&f, Qt::Key_Escape);
        f.close();
        visivelDepoisDoEsc = f.isVisible();
    });
    f.BtnConfirmar->click();
    QVERIFY(visivelDepoisDoEsc);
    QVERIFY(f.isVisible());
    QCOMPARE(mensagens(f).last(), u"Fim - Verificação Concluída!"_s);
    // Once the run is over, Esc closes it again.
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(!f.isVisible());
}

void TstJanelasConsistencia::novoAlteradoSemPendentes()
{
    insereTres();
    LeituraNova(inst.dm->BDJUVO);
    // Marks every attendance with phase '1', leaving nothing for the "new or altered" option to
    // select.
    inst.dm->BDJUVO.executa(u"UPDATE TB_ATENDIMENTO SET ST_FASE = '1'"_s);
    inst.dm->BDJUVO.confirmaRetendo();
    TFrmVerificarPendencia f;
    mostraAtiva(&f);
    f.RbNovoAlterado->setChecked(true);
    f.BtnConfirmar->click();
    // With nothing to check, the memo stops after the header and a notice, and a separate warning
    // box reports the empty competence.
    QCOMPARE(mensagens(f),
             (QStringList{u"Início"_s, QString(), QString(), u"SEM REGISTRO PARA VERIFICAR PENDÊNCIA!"_s}));
    QCOMPARE(inst.mensagens.textos(), QStringList{u"COMPETÊNCIA INFORMADA SEM ATENDIMENTO!"_s});
    QVERIFY(inst.mensagens.mostradas[0].icone == Icone::Aviso);
    QVERIFY(!f.BtnErros->isVisible());
    QVERIFY(f.BtnConfirmar->isEnabled());
}

void TstJanelasConsistencia::errosAbreAPrevia()
{
    insereTres();
    TFrmVerificarPendencia f;
    mostraAtiva(&f);
    f.BtnConfirmar->click();
    QVERIFY(f.BtnErros->isVisible());
    // Opening the preview from "Erros" raises no message box, and a single page holds the title,
    // the competence and the only error text.
    const Previa p = observaPrevia([&] { f.BtnErros->click(); });
    QVERIFY(p.aberta);
    QVERIFY(p.maximizada);
    QCOMPARE(p.titulo, u"Relatório de Erros"_s);
    QCOMPARE(p.paginas, 1);
    QVERIFY2(p.texto.contains(u"Relatório de Erros"_s) && p.texto.contains(u"CMPT: 01/2026"_s) &&
                 p.texto.contains(u"Sexo do Paciente: m"_s),
             qPrintable(p.texto));
    QVERIFY(inst.mensagens.mostradas.isEmpty());
}

// Rows cover an empty field, month 13, too few digits, and a well-formed competence with no
// findings. The last one gets the information icon instead of the warning icon. Icons are stored
// as int to fit the int column.
void TstJanelasConsistencia::filtroRecusa_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("icone");
    QTest::newRow("vazia") << QString() << u"COMPETÊNCIA NÃO PRENCHIDA!"_s << int(Icone::Aviso);
    QTest::newRow("mês 13") << u"132015"_s << u"COMPETÊNCIA INVÁLIDA!"_s << int(Icone::Aviso);
    QTest::newRow("incompleta") << u"0120"_s << u"COMPETÊNCIA INVÁLIDA!"_s << int(Icone::Aviso);
    QTest::newRow("sem achados") << u"122025"_s << u"NÃO EXISTEM DADOS PARA ESTE RELATÓRIO!"_s
                                 << int(Icone::Informacao);
}

void TstJanelasConsistencia::filtroRecusa()
{
    QFETCH(QString, digitado);
    QFETCH(QString, mensagem);
    QFETCH(int, icone);
    insereTres();
    TFrmFiltroConsistencia f;
    mostraAtiva(&f);
    // Clears the mask first so the typed digits land in an empty field, whatever competence the
    // window prefilled.
    f.MskCompetencia->clear();
    f.MskCompetencia->setFocus();
    QTest::keyClicks(f.MskCompetencia, digitado);
    f.BtnExibir->click();
    QCOMPARE(inst.mensagens.textos(), QStringList{mensagem});
    // Every refusal uses the "AVISO" title, including the information-icon case.
    QCOMPARE(inst.mensagens.mostradas[0].titulo, u"AVISO"_s);
    QCOMPARE(int(inst.mensagens.mostradas[0].icone), icone);
    // After each refusal, focus returns to the competence field and the filter window stays open.
    QVERIFY(f.MskCompetencia->hasFocus());
    QVERIFY(f.isVisible());
}

void TstJanelasConsistencia::filtroListaCNES()
{
    const QString cnes2 = CNESComDigito(u"765432"_s);
    insereTres();
    QVariantMap outro = AtendimentoValido(4);
    outro[u"CO_CNES"_s] = cnes2;
    InsereAtendimento(inst.dm->BDJUVO, outro);

    TFrmFiltroConsistencia f;
    mostraAtiva(&f);
    QCOMPARE(f.windowTitle(), u"Relatório de Verificação de Erro"_s);
    QStringList visiveis;
    // Only visible push buttons are collected, and they are sorted so the check does not depend on
    // child order.
    for (QPushButton *b : f.findChildren<QPushButton *>())
        if (b->isVisible())
            visiveis << b->text();
    visiveis.sort();
    QCOMPARE(visiveis, (QStringList{u"&Fechar"_s, u"Exibir"_s}));
    QCOMPARE(f.MskCompetencia->text(), u"01/2026"_s);
    auto itens = [&f] {
        QStringList l;
        for (int i = 0; i < f.LstCNES->count(); ++i)
            l << f.LstCNES->itemText(i);
        return l;
    };
    QCOMPARE(itens(), (QStringList{u"TODOS"_s, CNESComDigito(u"202306"_s), cnes2}));

    // Refilled when the competence field is left.
    f.MskCompetencia->setFocus();
    f.MskCompetencia->selectAll();
    QTest::keyClicks(f.MskCompetencia, u"122025"_s);
    QTest::keyClick(f.MskCompetencia, Qt::Key_Tab);
    QCOMPARE(itens(), QStringList{u"TODOS"_s});
    f.MskCompetencia->setFocus();
    f.MskCompetencia->selectAll();
    QTest::keyClicks(f.MskCompetencia, u"012026"_s);
    QTest::keyClick(f.MskCompetencia, Qt::Key_Tab);
    QCOMPARE(itens().size(), 3);
}

// A chosen CNES restricts the report to its attendances; "TODOS" prints all.
void TstJanelasConsistencia::filtroCNESRestringe()
{
    const QString cnes1 = CNESComDigito(u"202306"_s);
    const QString cnes2 = CNESComDigito(u"765432"_s);
    insereTres();
    QVariantMap outro = AtendimentoValido(4);
    outro[u"CO_CNES"_s] = cnes2;
    // The distinctive patient name lets the report be checked for this attendance alone, while
    // "MARIA" must appear only in rows from the other CNES.
    outro[u"NO_PACIENTE"_s] = u"JOSE DO OUTRO CNES"_s;
    outro[u"CO_CID_PRINCIPAL"_s] = QVariant();
    InsereAtendimento(inst.dm->BDJUVO, outro);
    {
        // Runs a verification without ever showing the window. The window is destroyed at the end
        // of the block, and the consistency rows it wrote remain for the report.
        TFrmVerificarPendencia v;
        v.BtnConfirmar->click();
    }

    TFrmFiltroConsistencia f;
    mostraAtiva(&f);
    f.LstCNES->setCurrentIndex(f.LstCNES->findText(cnes2));
    Previa p = observaPrevia([&] { f.BtnExibir->click(); });
    QVERIFY(p.aberta && p.maximizada);
    QVERIFY2(p.texto.contains(u"CNES: "_s + cnes2) && p.texto.contains(u"JOSE DO OUTRO CNES"_s),
             qPrintable(p.texto));
    QVERIFY2(!p.texto.contains(cnes1) && !p.texto.contains(u"MARIA"_s), qPrintable(p.texto));
    // Back in the competence field once the preview is closed.
    QCOMPARE(f.focusWidget(), f.MskCompetencia);

    f.LstCNES->setCurrentIndex(0);
    p = observaPrevia([&] { f.BtnExibir->click(); });
    QVERIFY(p.texto.contains(u"CNES: "_s + cnes1) && p.texto.contains(u"CNES: "_s + cnes2));
    QVERIFY(inst.mensagens.mostradas.isEmpty());
}

void TstJanelasConsistencia::menuPrincipal()
{
    Banco &b = inst.dm->BDJUVO;
    LeituraNova(b);
    b.executa(u"DELETE FROM TB_GESTOR"_s);
    // Replaces the manager row with a single known one before the main window is built.
    b.executa(u"INSERT INTO TB_GESTOR VALUES (1, 'SECRETARIA', 'SP', 'SMS', '11222333000181', 'SMS SP', "
              u"'355030', 'M', '1')"_s);
    b.confirmaRetendo();
    TFrmPrincipal w;
    QStringList abertas;
    // Replaces modal execution with a recorder, so each opened dialog's class name is collected
    // and none is actually shown.
    w.ExecutaModal = [&](QDialog &d) {
        abertas << QString::fromLatin1(d.metaObject()->className());
        return 0;
    };
    w.show();
    QVERIFY(w.Acao(u"MnuVerificarPendencia"_s)->isEnabled());
    QVERIFY(w.Acao(u"MnuRelErros"_s)->isEnabled());
    QVERIFY(w.BtnVerificarPendencia->isEnabled());
    // Opens the verification twice, once from the menu and once from the toolbar button, then
    // opens the error report from the menu.
    w.Acao(u"MnuVerificarPendencia"_s)->trigger();
    w.BtnVerificarPendencia->click();
    w.Acao(u"MnuRelErros"_s)->trigger();
    QCOMPARE(abertas, (QStringList{u"TFrmVerificarPendencia"_s, u"TFrmVerificarPendencia"_s,
                                   u"TFrmFiltroConsistencia"_s}));

    // The verification needs the kit of the competence; the report does not.
    inst.dm->VersaoKitTabelas = u"202602A"_s;
    abertas.clear();
    inst.mensagens.limpa();
    // With the kit version differing from the competence, the verification is refused with a
    // message, while the report still opens.
    w.Acao(u"MnuVerificarPendencia"_s)->trigger();
    w.Acao(u"MnuRelErros"_s)->trigger();
    QCOMPARE(abertas, QStringList{u"TFrmFiltroConsistencia"_s});
    QCOMPARE(inst.mensagens.textos(),
             QStringList{u"KIT BDQEP ESTÁ DIFERENTE DA COMPETÊNCIA. \nFAVOR ATUALIZAR O BDQEP."_s});
    // Restores the kit version and, below, removes the manager row and IBGEGestor, so tests run
    // afterwards see the original setup.
    inst.dm->VersaoKitTabelas = inst.dm->VersaoKit;

    LeituraNova(b);
    b.executa(u"DELETE FROM TB_GESTOR"_s);
    b.confirmaRetendo();
    inst.dm->IBGEGestor.clear();
}

// Creates the application object that the widgets and message boxes need and runs every slot in
// declaration order.
QTEST_MAIN(TstJanelasConsistencia)
#include "tst_janelas_consistencia.moc"
