/*
 * Tests the kit import from the main window's menu, through its buttons and back to the main
 * window's panels. importaPelaJanela writes the default kit and opens the window through the menu
 * action. It drives the window from inside the main window's ExecutaModal hook and checks the
 * results after the action returns. The slots run in declaration order and share one installation.
 * The two later tests depend on the version 201503A that the first import loaded, and they check
 * that a failed import leaves it in place.
 */
#include "app/UPrincipal.h"
#include "comum/Instalacao.h"
#include "reference/UImportarKitQEP.h"

#include "KitTeste.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace KitFixture;

// The kit import as the user runs it: from the main window's menu, through
// the window's buttons, and back to the main window's panels.
class TstJanelaKit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(inst.inicia()); }
    void importaPelaJanela();
    void pastaSemArquivos();
    void kitRecusadoMantemAJanela();

private:
    InstalacaoTeste inst;
};

void TstJanelaKit::importaPelaJanela()
{
    const QString pasta = inst.caminho(u"kit"_s);
    KitTeste::padrao().grava(pasta);

    // Before any kit is imported, the competence panel shows its placeholder.
    TFrmPrincipal w;
    w.show();
    QCOMPARE(w.PanCmpt->text(), u"XXX/XXXX"_s);
    QList<int> barrasNoFim;
    bool statusVisivel = false, botoesHabilitados = false, inicioLimpo = false;
    // ExecutaModal receives the dialog the menu action built, instead of running it modally. The
    // lambda drives the dialog synchronously and returns 0, so its findings go into locals that
    // are verified after trigger returns.
    w.ExecutaModal = [&](QDialog &d) {
        // The static_cast relies on the kit menu action passing a TFrmImportarKitQEP.
        auto &f = static_cast<TFrmImportarKitQEP &>(d);
        // A fresh window has all 22 progress bars and a hidden status label.
        inicioLimpo = f.Barras.size() == 22 && f.LblStatus->isHidden();
        f.SelecionaPasta(pasta);
        QTest::mouseClick(f.BtnImportar, Qt::LeftButton);
        for (QProgressBar *b : f.Barras)
            barrasNoFim << b->value();
        statusVisivel = !f.LblStatus->isHidden();
        botoesHabilitados = f.BtnImportar->isEnabled() && f.BtnFechar->isEnabled();
        return 0;
    };
    w.Acao(u"MnuImportarKit"_s)->trigger();
    QVERIFY(inicioLimpo);
    QVERIFY(statusVisivel);
    QVERIFY(botoesHabilitados);
    QCOMPARE(barrasNoFim.value(1), 3); // four procedures, one repeated
    QCOMPARE(inst.mensagens.textos().last(), u"IMPORTAÇÃO CONCLUÍDA!"_s);
    QCOMPARE(w.PanKitQEP->text(), u"BDQEP: 201503A"_s);
    QCOMPARE(w.PanCmpt->text(), u"MAR/2015"_s);
    QCOMPARE(w.PanAviso->text(), u"KELMARO"_s);
    QCOMPARE(inst.dm->CaminhoKit.isEmpty(), false);
}

void TstJanelaKit::pastaSemArquivos()
{
    inst.mensagens.limpa();
    TFrmImportarKitQEP f;
    f.SelecionaPasta(inst.pasta.path());
    QTest::mouseClick(f.BtnImportar, Qt::LeftButton);
    // The installation folder holds no kit files, so the import reports each missing file. That
    // gives nine messages, and the first one names a file ending in S_PA.DBF.
    QCOMPARE(inst.mensagens.mostradas.size(), 9);
    QVERIFY(inst.mensagens.textos().first().startsWith(u"ARQUIVO"_s));
    QVERIFY(inst.mensagens.textos().first().endsWith(u"S_PA.DBF NÃO ENCONTRADO!"_s));
    QVERIFY(f.BtnImportar->isEnabled());
    QCOMPARE(inst.dm->VersaoKitTabelas, u"201503A"_s); // the kit already loaded stays
}

// A refused kit changes nothing: the window stays open with its buttons
// enabled, no "finished" status, and the main window keeps its kit.
void TstJanelaKit::kitRecusadoMantemAJanela()
{
    KitTeste kit = KitTeste::padrao();
    // Only the value column of the VERSAO record in S_CDN.dbf is replaced, which makes the kit be
    // refused.
    for (QStringList &r : kit.registros[u"S_CDN.dbf"_s])
        if (r[1] == u"VERSAO"_s)
            r[2] = u"ABC"_s;
    const QString pasta = inst.caminho(u"kit-recusado"_s);
    kit.grava(pasta);
    inst.mensagens.limpa();

    TFrmImportarKitQEP f;
    f.show();
    f.SelecionaPasta(pasta);
    QTest::mouseClick(f.BtnImportar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.mostradas.size(), 1);
    QCOMPARE(inst.mensagens.mostradas[0].titulo, u"ERRO"_s);
    QVERIFY(f.isVisible());
    // result() staying 0 means the dialog was neither accepted nor closed by the refusal.
    QCOMPARE(f.result(), 0);
    QVERIFY(f.LblStatus->isHidden());
    QVERIFY(f.BtnImportar->isEnabled() && f.BtnFechar->isEnabled());
    QCOMPARE(f.Barras[0]->value(), 0); // nothing was deleted
    QCOMPARE(inst.dm->VersaoKitTabelas, u"201503A"_s);
    QCOMPARE(inst.dm->CompetenciaAtual, u"201503"_s);
}

QTEST_MAIN(TstJanelaKit)
#include "tst_janela_kit.moc"
