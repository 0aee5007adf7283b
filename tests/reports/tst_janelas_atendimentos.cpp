// The attendance listing's and the mirror's filter windows, driven headless
// through their real widgets, with the report preview they open and their
// places in the main window.

#include "Atendimentos.h"
#include "app/UPrincipal.h"
#include "comum/Janelas.h"
#include "comum/TextoPdf.h"
#include "reports/UFiltroAtendimento.h"
#include "reports/UFiltroEspelhoAtendimento.h"
#include "reports/UPadraoRelatorio.h"
#include "util/Relogio.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace Atendimentos;

namespace
{

// Collects a combo box's item texts in index order, so a list's contents and order can be checked
// in one QCOMPARE; an empty box gives an empty list.
QStringList itens(const QComboBox *l)
{
    QStringList s;
    for (int i = 0; i < l->count(); ++i)
        s << l->itemText(i);
    return s;
}

// Types a competence into the masked field as the user would, from its
// first position.
void digita(QLineEdit *campo, const QString &digitos)
{
    // Focus comes first so the key events go where a user's would; selecting all and pressing
    // Backspace then clears every position of the mask, leaving only its blanks.
    campo->setFocus();
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Backspace);
    // home(false) puts the cursor on the first position without selecting anything, so the digits
    // fill the mask from its start; with empty digitos the field is just left cleared, which is
    // how the empty-competence cases are typed.
    campo->home(false);
    QTest::keyClicks(campo, digitos);
}

// The texts of a report's pages as printed.
QStringList paginas(const DocumentoRelatorio &relatorio, const QString &arquivo)
{
    // When the PDF cannot be written the result is an empty list, which a caller sees as zero
    // pages; otherwise pages are read from 1 up to the count, each page's lines joined by newlines
    // so contains() can search the whole page.
    if (!relatorio.GravaPdf(arquivo))
        return {};
    QStringList p;
    for (int i = 1, n = PaginasPdf(arquivo); i <= n; ++i)
        p << LinhasPdf(arquivo, i).join(u'\n');
    return p;
}

} // namespace

// Each private slot is one test, run in declaration order; a slot ending in _data supplies the
// rows for the slot of the same name, which runs once per row. initTestCase runs once before all
// of them and init before each, so inst and pasta are shared by every test.
class TstJanelasAtendimentos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void filtroAtendimentoAbre();
    void listasAoSairDaCompetencia();
    void fecharNaoAtualizaAsListas();
    void enterPercorreOsCampos();
    void emitirAbreAPrevia();
    void emitirRestringe_data();
    void emitirRestringe();
    void emitirSemDados_data();
    void emitirSemDados();
    void competenciaInvalida();
    void planilhaGravada();
    void textoGravado();
    void arquivoNaoEscolhidoNadaDiz_data();
    void arquivoNaoEscolhidoNadaDiz();
    void arquivoNaoGravado();

    void espelhoAbre();
    void espelhoOrdenado_data();
    void espelhoOrdenado();
    void espelhoSemDados();

    void menuPrincipal();

private:
    // Emits with the preview replaced: the report's pages as printed.
    QStringList emite(TFrmPadraoFiltroAtendimento &f, bool *mostrou = nullptr);
    // Started once in initTestCase and shared by all tests; the lists, pages and files checked
    // below are built from the rows its database is filled with there.
    InstalacaoTeste inst;
    // Holds every PDF, picture and file the tests write; it is removed at the end unless
    // JUVO_TESTE_MANTEM is set.
    QTemporaryDir pasta;
};

void TstJanelasAtendimentos::initTestCase()
{
    // A failed check here stops the whole run, since no test can write its files without the
    // folder.
    QVERIFY(pasta.isValid());
    // The windows' pictures and the files written stay for a look when
    // asked.
    if (qEnvironmentVariableIsSet("JUVO_TESTE_MANTEM")) {
        pasta.setAutoRemove(false);
        qInfo("arquivos em %s", qPrintable(pasta.path()));
    }
    // The installation must start before any of the fills below uses inst.dm; a failure here also
    // stops the run.
    QVERIFY(inst.inicia());
    PreencheReferencia(*inst.dm);
    DefineCompetencia(*inst.dm);
    GravaGestor(*inst.dm);
    InsereAtendimentos(*inst.dm);
    // A fixed clock makes the printed date repeatable: the heading checked in emitirAbreAPrevia
    // reads 03/02/2026 from it.
    DefineRelogio([] { return QDateTime(QDate(2026, 2, 3), QTime(9, 30)); });
}

void TstJanelasAtendimentos::cleanupTestCase()
{
    // An empty function clears the clock fixed in initTestCase.
    DefineRelogio({});
}

void TstJanelasAtendimentos::init()
{
    // Pointed at the test database again before each test, and the recorded messages and queued
    // answers are cleared, so each test counts only the messages it caused.
    DMJUVO = inst.dm.get();
    inst.mensagens.limpa();
    inst.mensagens.respostas.clear();
}

// Swaps the window's MostraRelatorio for a lambda that notes the preview would have opened and
// prints the report to its own PDF in pasta; the click runs the whole emission before returning,
// so p holds the pages, or stays empty when nothing reached the preview.
QStringList TstJanelasAtendimentos::emite(TFrmPadraoFiltroAtendimento &f, bool *mostrou)
{
    QStringList p;
    // Reset first, so a caller that starts with true sees false unless the report really reached
    // the preview.
    if (mostrou)
        *mostrou = false;
    // Shared by all calls in the run, so each emission gets a new file name: emitido1.pdf,
    // emitido2.pdf and so on.
    static int n = 0;
    f.MostraRelatorio = [&](const DocumentoRelatorio &r) {
        if (mostrou)
            *mostrou = true;
        p = paginas(r, pasta.filePath(u"emitido%1.pdf"_s.arg(++n)));
    };
    f.BtnConfirmar->click();
    return p;
}

void TstJanelasAtendimentos::filtroAtendimentoAbre()
{
    TFrmFiltroAtendimento f;
    mostraAtiva(&f);
    QCOMPARE(f.windowTitle(), u"Relatório de Atendimento"_s);
    QCOMPARE(f.BtnConfirmar->text(), u"Emitir"_s);
    QCOMPARE(f.BtnFechar->text(), u"&Fechar"_s);
    QVERIFY(f.BtnConfirmar->isDefault());
    // The labels, in order, each beside its field.
    auto *campos = f.findChild<QFormLayout *>();
    QVERIFY(campos);
    QStringList rotulos;
    for (int i = 0; i < campos->rowCount(); ++i)
        rotulos << qobject_cast<QLabel *>(campos->itemAt(i, QFormLayout::LabelRole)->widget())->text();
    QCOMPARE(rotulos, (QStringList{u"Competência:"_s, u"CNES:"_s, u"Equipe:"_s, u"Tipo de Equipe:"_s,
                                   u"Origem do Pac.:"_s, u"Destino do Pac.:"_s, u"Situação:"_s}));
    // The default competence and the lists below come from the database filled in initTestCase.
    QCOMPARE(f.MskCompetencia->text(), u"01/2026"_s);
    QCOMPARE(f.MskCompetencia->inputMask(), u"99/9999;_"_s);
    QVERIFY(f.MskCompetencia->hasFocus());
    QCOMPARE(itens(f.LstCNES), (QStringList{u"TODOS"_s, CNESA, CNESB}));
    QCOMPARE(itens(f.LstEquipe),
             (QStringList{u"TODAS"_s, u"0000123456"_s, u"0000777777"_s, u"0000999999"_s}));
    QCOMPARE(itens(f.LstTipoEquipe), QStringList{u"TODOS"_s});
    QVERIFY(!f.LstTipoEquipe->isEnabled());
    QCOMPARE(itens(f.LstOrigem),
             (QStringList{u"TODOS"_s, u"01-DEMANDA ESPONTANEA"_s, u"02-ATENCAO BASICA"_s}));
    QCOMPARE(itens(f.LstDestino), (QStringList{u"TODOS"_s, u"00-PERMANENCIA"_s, u"04-ALTA"_s}));
    QCOMPARE(itens(f.LstSituacao),
             (QStringList{u"TODOS"_s, u"ATENDIMENTO SEM ERROS"_s, u"ATENDIMENTO COM ERRO"_s}));
    // Every enabled filter opens on its first entry, the catch-all option.
    for (QComboBox *l : {f.LstCNES, f.LstEquipe, f.LstOrigem, f.LstDestino, f.LstSituacao})
        QCOMPARE(l->currentIndex(), 0);
    QCOMPARE(f.GrpTipoArquivo->title(), u"[ Tipo de Arquivo ]"_s);
    QCOMPARE(f.RbPlanilha->text(), u"Planilha Excel (XLS)"_s);
    QCOMPARE(f.RbTexto->text(), u"Texto (Formatado)"_s);
    QCOMPARE(f.RbPadrao->text(), u"Padrão JUVO"_s);
    QVERIFY(f.RbPadrao->isChecked());
    // Long entries are not cut.
    QVERIFY(f.LstOrigem->width() >= f.LstOrigem->fontMetrics().horizontalAdvance(u"02-ATENCAO BASICA"_s));
    // Saved in pasta, so it outlives the run only when JUVO_TESTE_MANTEM is set.
    f.grab().save(pasta.filePath(u"FrmFiltroAtendimento.png"_s));
}

void TstJanelasAtendimentos::listasAoSairDaCompetencia()
{
    TFrmFiltroAtendimento f;
    mostraAtiva(&f);
    // A non-first CNES is chosen so that the return to index 0 after the refresh is visible.
    f.LstCNES->setCurrentIndex(2);
    digita(f.MskCompetencia, u"122025"_s);
    // Nothing refreshed while typing.
    QCOMPARE(itens(f.LstCNES).size(), 3);
    // Leaving the field is what refreshes the lists: for 12/2025 only CNESA remains, no team is
    // left beyond the catch-all, and the origin list keeps its three entries.
    QTest::keyClick(f.MskCompetencia, Qt::Key_Tab);
    QCOMPARE(itens(f.LstCNES), (QStringList{u"TODOS"_s, CNESA}));
    QCOMPARE(f.LstCNES->currentIndex(), 0);
    QCOMPARE(itens(f.LstEquipe), QStringList{u"TODAS"_s});
    QCOMPARE(itens(f.LstOrigem).size(), 3);

    // Left empty: the four lists are emptied.
    digita(f.MskCompetencia, QString());
    QTest::keyClick(f.MskCompetencia, Qt::Key_Tab);
    for (QComboBox *l : {f.LstCNES, f.LstEquipe, f.LstOrigem, f.LstDestino})
        QCOMPARE(l->count(), 0);
    // The type-of-team list keeps its single entry and the situation list its three fixed entries,
    // whatever the competence.
    QCOMPARE(itens(f.LstTipoEquipe), QStringList{u"TODOS"_s});
    QCOMPARE(f.LstSituacao->count(), 3);

    // Not a competence: emptied too, and the field painted red until it is.
    digita(f.MskCompetencia, u"132025"_s);
    QTest::keyClick(f.MskCompetencia, Qt::Key_Tab);
    QCOMPARE(f.LstCNES->count(), 0);
    QCOMPARE(f.MskCompetencia->palette().color(QPalette::Base), QColor(Qt::red));
    // Typing a valid competence and leaving the field restores the full lists and the white base
    // colour.
    digita(f.MskCompetencia, u"012026"_s);
    QTest::keyClick(f.MskCompetencia, Qt::Key_Tab);
    QCOMPARE(itens(f.LstCNES), (QStringList{u"TODOS"_s, CNESA, CNESB}));
    QCOMPARE(f.MskCompetencia->palette().color(QPalette::Base), QColor(Qt::white));
    // None of these refreshes shows a message; a bad competence is only marked in colour.
    QVERIFY(inst.mensagens.mostradas.isEmpty());
}

void TstJanelasAtendimentos::fecharNaoAtualizaAsListas()
{
    TFrmFiltroAtendimento f;
    mostraAtiva(&f);
    digita(f.MskCompetencia, u"122025"_s);
    // The field loses focus as the window closes, yet the lists keep their 01/2026 contents.
    QTest::mouseClick(f.BtnFechar, Qt::LeftButton);
    QVERIFY(!f.isVisible());
    QCOMPARE(itens(f.LstCNES), (QStringList{u"TODOS"_s, CNESA, CNESB}));
}

void TstJanelasAtendimentos::enterPercorreOsCampos()
{
    TFrmFiltroAtendimento f;
    mostraAtiva(&f);
    QStringList ordem;
    // Capped at 10 presses, so a chain that never reaches BtnConfirmar ends instead of looping.
    for (int i = 0; i < 10; ++i) {
        QWidget *w = QApplication::focusWidget();
        ordem << (w ? w->objectName() : QString());
        if (w == f.BtnConfirmar)
            break;
        // Each Return is sent to whichever widget has focus at that moment, which should pass
        // focus to the next stop.
        QTest::keyClick(w, Qt::Key_Return);
    }
    // The disabled list is passed by; the choice of file is one stop.
    QCOMPARE(ordem.mid(0, 6), (QStringList{u"MskCompetencia"_s, u"LstCNES"_s, u"LstEquipe"_s, u"LstOrigem"_s,
                                           u"LstDestino"_s, u"LstSituacao"_s}));
    QCOMPARE(ordem.last(), u"BtnConfirmar"_s);
}

void TstJanelasAtendimentos::emitirAbreAPrevia()
{
    TFrmFiltroAtendimento f;
    mostraAtiva(&f);
    // The real preview: printed to a PDF file as its print button does.
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(u"impresso.pdf"_s);
    bool maximizada = false;
    QString titulo;
    int paginasPrevia = 0;
    // A zero-delay timer runs only once the preview's modal loop is processing events, since the
    // click blocks inside it; the lambda prints through the real preview and then rejects the
    // window so the click returns. If no TFrmPadraoRelatorio is active it does nothing, and the
    // checks below fail on their initial values.
    QTimer::singleShot(0, [&] {
        auto *janela = qobject_cast<TFrmPadraoRelatorio *>(QApplication::activeModalWidget());
        if (!janela)
            return;
        maximizada = janela->windowState().testFlag(Qt::WindowMaximized);
        titulo = janela->windowTitle();
        auto *previa = janela->findChild<QPrintPreviewWidget *>();
        // Forces the pages to be laid out before pageCount is read.
        previa->updatePreview();
        paginasPrevia = previa->pageCount();
        janela->printer()->setOutputFormat(QPrinter::PdfFormat);
        janela->printer()->setOutputFileName(arquivo);
        previa->print();
        janela->reject();
    });
    f.BtnConfirmar->click();
    QVERIFY(maximizada);
    QCOMPARE(titulo, u"Relatório de Atendimentos"_s);
    QCOMPARE(paginasPrevia, 1);
    const QStringList l = LinhasPdf(arquivo, 1);
    QVERIFY2(l.size() > 8, qPrintable(l.join(u'\n')));
    // The date here comes from the clock fixed in initTestCase.
    QCOMPARE(l[1], u"VERSÃO: 03.03 Relatório de Atendimentos DATA: 03/02/2026"_s);
    QCOMPARE(l[2], u"Movimento: 01/2026"_s);
    const QString texto = l.join(u'\n');
    for (const QString &nome : {u"PEDRO ALVES"_s, u"MARIA DA SILVA"_s, u"JOAO PEREIRA"_s, u"ANA COSTA"_s})
        QVERIFY2(texto.contains(nome), qPrintable(nome));
    QVERIFY(inst.mensagens.mostradas.isEmpty());
}

void TstJanelasAtendimentos::emitirRestringe_data()
{
    // Each row names a combo by object name, the index to choose, and the patients expected on the
    // single page.
    QTest::addColumn<QString>("lista");
    QTest::addColumn<int>("indice");
    QTest::addColumn<QStringList>("nomes");
    QTest::newRow("CNES") << u"LstCNES"_s << 2 << QStringList{u"JOAO PEREIRA"_s};
    QTest::newRow("equipe") << u"LstEquipe"_s << 3 << QStringList{u"ANA COSTA"_s};
    QTest::newRow("origem") << u"LstOrigem"_s << 2 << QStringList{u"JOAO PEREIRA"_s};
    QTest::newRow("destino") << u"LstDestino"_s << 2 << QStringList{u"ANA COSTA"_s};
    QTest::newRow("situação: com erro") << u"LstSituacao"_s << 2 << QStringList{u"JOAO PEREIRA"_s};
    QTest::newRow("situação: sem erros")
        << u"LstSituacao"_s << 1 << QStringList{u"PEDRO ALVES"_s, u"MARIA DA SILVA"_s, u"ANA COSTA"_s};
}

void TstJanelasAtendimentos::emitirRestringe()
{
    QFETCH(QString, lista);
    QFETCH(int, indice);
    QFETCH(QStringList, nomes);
    TFrmFiltroAtendimento f;
    mostraAtiva(&f);
    // The combo is found by its object name, so each row's name must match a widget's objectName.
    f.findChild<QComboBox *>(lista)->setCurrentIndex(indice);
    bool mostrou = false;
    const QStringList p = emite(f, &mostrou);
    QVERIFY(mostrou);
    QCOMPARE(p.size(), 1);
    // Both ways are checked: each of the four names must be present exactly when the row lists it.
    for (const QString &nome : {u"PEDRO ALVES"_s, u"MARIA DA SILVA"_s, u"JOAO PEREIRA"_s, u"ANA COSTA"_s})
        QCOMPARE(p[0].contains(nome), nomes.contains(nome));
}

void TstJanelasAtendimentos::emitirSemDados_data()
{
    // An empty string clears the field, so the second row emits with no competence at all.
    QTest::addColumn<QString>("competencia");
    QTest::newRow("competência sem atendimentos") << u"032026"_s;
    QTest::newRow("competência vazia") << QString();
}

void TstJanelasAtendimentos::emitirSemDados()
{
    QFETCH(QString, competencia);
    TFrmFiltroAtendimento f;
    mostraAtiva(&f);
    digita(f.MskCompetencia, competencia);
    // Starts true, so the test proves emite reset it and that the preview was never reached.
    bool mostrou = true;
    emite(f, &mostrou);
    QVERIFY(!mostrou);
    QCOMPARE(inst.mensagens.mostradas.size(), 1);
    const Mensagem &m = inst.mensagens.mostradas[0];
    QCOMPARE(m.titulo, u"AVISO"_s);
    QCOMPARE(m.texto, u"NÃO HÁ DADOS PARA O RELATÓRIO!"_s);
    QVERIFY(m.icone == Icone::Informacao);

    // The text file of nothing: its heading alone.
    inst.mensagens.limpa();
    // With the empty row the argument is empty too, giving vazio.txt.
    const QString arquivo = pasta.filePath(u"vazio%1.txt"_s.arg(competencia));
    // Replacing the file question skips the dialog and hands back a fixed path.
    f.PerguntaArquivo = [&](const QString &, const QString &, const QString &) { return arquivo; };
    f.RbTexto->setChecked(true);
    f.BtnConfirmar->click();
    QFile txt(arquivo);
    QVERIFY(txt.open(QIODevice::ReadOnly));
    // Exactly one CRLF means the file has the heading line and no data rows.
    QCOMPARE(txt.readAll().count("\r\n"), 1);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"ARQUVIO GERADO COM SUCESSO!"_s});
}

void TstJanelasAtendimentos::competenciaInvalida()
{
    TFrmFiltroAtendimento f;
    mostraAtiva(&f);
    digita(f.MskCompetencia, u"132026"_s);
    bool mostrou = true;
    emite(f, &mostrou);
    QVERIFY(!mostrou);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"COMPETÊNCIA INVÁLIDA!"_s});
    // After the warning, focus is returned to the competence field.
    QVERIFY(f.MskCompetencia->hasFocus());
}

void TstJanelasAtendimentos::planilhaGravada()
{
    TFrmFiltroAtendimento f;
    mostraAtiva(&f);
    const QString arquivo = pasta.filePath(u"janela.xlsx"_s);
    QStringList perguntas;
    // Records the three arguments of the file question, then answers with a path in pasta.
    f.PerguntaArquivo = [&](const QString &titulo, const QString &filtro, const QString &extensao) {
        perguntas << titulo << filtro << extensao;
        return arquivo;
    };
    f.RbPlanilha->setChecked(true);
    // Index 1 keeps the attendances without errors; three of them match, which is why the progress
    // bar's maximum is 3.
    f.LstSituacao->setCurrentIndex(1);
    f.BtnConfirmar->click();
    QCOMPARE(perguntas,
             (QStringList{u"Planilha de Atendimentos"_s, u"Planilha Excel (*.xlsx)"_s, u"xlsx"_s}));
    QVERIFY(QFile::exists(arquivo));
    QFile x(arquivo);
    QVERIFY(x.open(QIODevice::ReadOnly));
    // An xlsx file is a zip archive, whose first two bytes are PK.
    QVERIFY(x.read(2) == "PK");
    QCOMPARE(f.PgbProgresso->maximum(), 3);
    QCOMPARE(f.PgbProgresso->value(), 3);
    QCOMPARE(inst.mensagens.mostradas.size(), 1);
    QCOMPARE(inst.mensagens.mostradas[0].titulo, u"SUCESSO"_s);
    QCOMPARE(inst.mensagens.mostradas[0].texto, u"ARQUVIO GERADO COM SUCESSO!"_s);
    QVERIFY(inst.mensagens.mostradas[0].icone == Icone::Informacao);
    // Both buttons are enabled again once writing ends.
    QVERIFY(f.BtnConfirmar->isEnabled() && f.BtnFechar->isEnabled());
}

void TstJanelasAtendimentos::textoGravado()
{
    TFrmFiltroAtendimento f;
    mostraAtiva(&f);
    const QString arquivo = pasta.filePath(u"janela.txt"_s);
    f.PerguntaArquivo = [&](const QString &, const QString &filtro, const QString &extensao) {
        // Answers with the path only for the expected filter and extension; any other arguments
        // get an empty string, meaning no file, so the success message below also proves the
        // arguments.
        return filtro == u"txt (*.txt)"_s && extensao == u"txt"_s ? arquivo : QString();
    };
    f.RbTexto->setChecked(true);
    f.LstEquipe->setCurrentText(u"0000123456"_s);
    f.BtnConfirmar->click();
    QFile t(arquivo);
    QVERIFY(t.open(QIODevice::ReadOnly));
    // Splitting on newline gives three parts: the heading, one data row, and the empty rest after
    // the last line break.
    const QList<QByteArray> linhas = t.readAll().split('\n');
    QCOMPARE(linhas.size(), 3);
    QVERIFY(linhas[0].startsWith("NU_CMPT_MOVIMENTO;"));
    // Names are padded to a fixed width before the separator: this 14-letter name plus 16 spaces
    // fills 30 characters.
    QVERIFY(linhas[1].contains("MARIA DA SILVA" + QByteArray(16, ' ') + ";"));
    QCOMPARE(inst.mensagens.textos(), QStringList{u"ARQUVIO GERADO COM SUCESSO!"_s});
}

void TstJanelasAtendimentos::arquivoNaoEscolhidoNadaDiz_data()
{
    QTest::addColumn<bool>("planilha");
    QTest::newRow("planilha") << true;
    QTest::newRow("texto") << false;
}

void TstJanelasAtendimentos::arquivoNaoEscolhidoNadaDiz()
{
    QFETCH(bool, planilha);
    TFrmFiltroAtendimento f;
    mostraAtiva(&f);
    int perguntas = 0;
    // Returning an empty string stands for a dialog closed without a choice; the counter proves it
    // was asked once.
    f.PerguntaArquivo = [&](const QString &, const QString &, const QString &) {
        ++perguntas;
        return QString();
    };
    (planilha ? f.RbPlanilha : f.RbTexto)->setChecked(true);
    f.BtnConfirmar->click();
    QCOMPARE(perguntas, 1);
    // No file, so no "ARQUVIO GERADO COM SUCESSO!".
    QVERIFY(inst.mensagens.mostradas.isEmpty());
}

void TstJanelasAtendimentos::arquivoNaoGravado()
{
    TFrmFiltroAtendimento f;
    mostraAtiva(&f);
    f.PerguntaArquivo = [&](const QString &, const QString &, const QString &) {
        // The path lies in a folder that does not exist, so the write fails.
        return pasta.filePath(u"nao-existe/lista.xlsx"_s);
    };
    f.RbPlanilha->setChecked(true);
    f.BtnConfirmar->click();
    QCOMPARE(inst.mensagens.mostradas.size(), 1);
    QCOMPARE(inst.mensagens.mostradas[0].titulo, u"ERRO"_s);
    QVERIFY(inst.mensagens.mostradas[0].texto.startsWith(u"NÃO FOI POSSÍVEL GRAVAR O ARQUIVO!"_s));
    // The failed write leaves no file behind.
    QVERIFY(!QFile::exists(pasta.filePath(u"nao-existe/lista.xlsx"_s)));
    // Even after a failure both buttons are enabled again.
    QVERIFY(f.BtnConfirmar->isEnabled() && f.BtnFechar->isEnabled());
}

void TstJanelasAtendimentos::espelhoAbre()
{
    TFrmFiltroEspelhoAtendimento f;
    mostraAtiva(&f);
    QCOMPARE(f.windowTitle(), u"Espelho de Atendimento"_s);
    QCOMPARE(f.BtnConfirmar->text(), u"Confirmar"_s);
    QVERIFY(f.BtnConfirmar->isDefault());
    QCOMPARE(f.MskCompetencia->text(), u"01/2026"_s);
    QCOMPARE(itens(f.LstCNES), (QStringList{u"TODOS"_s, CNESA, CNESB}));
    QCOMPARE(itens(f.LstEquipe).size(), 4);
    QCOMPARE(itens(f.LstTipoEquipe), (QStringList{u"TODOS"_s, u"22-EQ.MULTIDISCIPLINAR DE ATENCAO DOMIC."_s,
                                                  u"23-EQ.MULTIDISCIPLINAR DE APOIO"_s}));
    // Disabled as in the listing's window, although here it has two types of team besides the
    // catch-all.
    QVERIFY(!f.LstTipoEquipe->isEnabled());
    QCOMPARE(f.GrpOrdem->title(), u"[ Ordenado por: ]"_s);
    QCOMPARE(f.RbCPF->text(), u"CPF"_s);
    QCOMPARE(f.RbCNS->text(), u"CNS"_s);
    QCOMPARE(f.RbNome->text(), u"Nome do Paciente"_s);
    QVERIFY(f.RbCPF->isChecked());
    // The mirror window has no situation filter.
    QVERIFY(!f.findChild<QComboBox *>(u"LstSituacao"_s));
    QVERIFY(f.LstTipoEquipe->width() >=
            f.LstTipoEquipe->fontMetrics().horizontalAdvance(u"22-EQ.MULTIDISCIPLINAR DE ATENCAO DOMIC."_s));
    f.grab().save(pasta.filePath(u"FrmFiltroEspelhoAtendimento.png"_s));

    // The lists follow the competence as in the listing's window.
    digita(f.MskCompetencia, u"122025"_s);
    QTest::keyClick(f.MskCompetencia, Qt::Key_Tab);
    QCOMPARE(itens(f.LstCNES), (QStringList{u"TODOS"_s, CNESA}));
}

void TstJanelasAtendimentos::espelhoOrdenado_data()
{
    // Each row names the order's radio button by object name and gives the patients in the order
    // their pages should come.
    QTest::addColumn<QString>("ordem");
    QTest::addColumn<QStringList>("nomes");
    QTest::newRow("CPF") << u"RbCPF"_s
                         << QStringList{u"PEDRO ALVES"_s, u"MARIA DA SILVA"_s, u"ANA COSTA"_s,
                                        u"JOAO PEREIRA"_s};
    QTest::newRow("CNS") << u"RbCNS"_s
                         << QStringList{u"JOAO PEREIRA"_s, u"PEDRO ALVES"_s, u"MARIA DA SILVA"_s,
                                        u"ANA COSTA"_s};
    QTest::newRow("nome") << u"RbNome"_s
                          << QStringList{u"ANA COSTA"_s, u"JOAO PEREIRA"_s, u"MARIA DA SILVA"_s,
                                         u"PEDRO ALVES"_s};
}

void TstJanelasAtendimentos::espelhoOrdenado()
{
    QFETCH(QString, ordem);
    QFETCH(QStringList, nomes);
    TFrmFiltroEspelhoAtendimento f;
    mostraAtiva(&f);
    f.findChild<QRadioButton *>(ordem)->setChecked(true);
    // One page per attendance: four for the whole competence.
    const QStringList p = emite(f);
    QCOMPARE(p.size(), 4);
    for (int i = 0; i < 4; ++i) {
        // Page i must hold the i-th name of the row, which proves the order chosen.
        QVERIFY2(p[i].contains(nomes[i]), qPrintable(p[i]));
        QVERIFY(p[i].contains(u"Espelho do Atendimento"_s));
    }
    // Restricted like the listing: one team, its attendance alone.
    f.LstEquipe->setCurrentText(u"0000777777"_s);
    const QStringList um = emite(f);
    QCOMPARE(um.size(), 1);
    QVERIFY(um[0].contains(u"PEDRO ALVES"_s));
}

void TstJanelasAtendimentos::espelhoSemDados()
{
    TFrmFiltroEspelhoAtendimento f;
    mostraAtiva(&f);
    digita(f.MskCompetencia, u"032026"_s);
    bool mostrou = true;
    emite(f, &mostrou);
    // Nothing reaches the preview; only the warning is shown.
    QVERIFY(!mostrou);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"NÃO HÁ DADOS PARA O RELATÓRIO!"_s});
    QCOMPARE(inst.mensagens.mostradas[0].titulo, u"AVISO"_s);
}

void TstJanelasAtendimentos::menuPrincipal()
{
    TFrmPrincipal w;
    QStringList abertas;
    // Replaces the modal run so each dialog the menu would open is only recorded by class name, in
    // order, and returns 0 without showing.
    w.ExecutaModal = [&](QDialog &d) {
        abertas << QString::fromLatin1(d.metaObject()->className());
        return 0;
    };
    w.show();
    QVERIFY(w.Acao(u"MnuEspelhoAtendimento"_s)->isEnabled());
    QVERIFY(w.Acao(u"MnuRelAtendimento"_s)->isEnabled());
    // The two actions are triggered in this order, so the dialog classes must be recorded in the
    // same order.
    w.Acao(u"MnuEspelhoAtendimento"_s)->trigger();
    w.Acao(u"MnuRelAtendimento"_s)->trigger();
    QCOMPARE(abertas, (QStringList{u"TFrmFiltroEspelhoAtendimento"_s, u"TFrmFiltroAtendimento"_s}));

    // Without a competence the reports stay closed.
    abertas.clear();
    const QString competencia = inst.dm->CompetenciaAtual;
    // Swapped to 000000 only around the trigger and restored before any check, so a failing check
    // cannot leave the shared database changed for later tests.
    inst.dm->CompetenciaAtual = u"000000"_s;
    w.Acao(u"MnuRelAtendimento"_s)->trigger();
    inst.dm->CompetenciaAtual = competencia;
    QVERIFY(abertas.isEmpty());
    // Instead of opening the report, the menu shows this single message.
    QCOMPARE(inst.mensagens.textos(), QStringList{u"GESTOR E/OU COMPETÊNCIA NÃO INFORMADA(O)"_s});
}

// Generates main, creating the application the widgets need; the moc include follows because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstJanelasAtendimentos)
#include "tst_janelas_atendimentos.moc"
