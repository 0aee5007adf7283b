// The production import window driven through its real widgets, and the
// main window's item and quick button that open it.
//
// With JUVO_CAPTURAS set to a folder, the window is saved there as a
// picture after a run (and the whole screen when there is one, under Xvfb).

#include "ArquivosImportacao.h"
#include "app/UPrincipal.h"
#include "comum/Janelas.h"
#include "exchange/UDMImportacao.h"
#include "exchange/UImportarProducao.h"
#include "util/ArquivoIni.h"
#include "util/Relogio.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace producao;
using namespace importacao;

// Drives the production import window as a user would. The fixture installation `inst` is started
// once and shared by every test, while `pasta` is replaced before each one. Files are made by
// `mes()` and written into `pasta`. Clicks go through QTest, and each message the window shows is
// collected in `inst.mensagens`.
class TstJanelasImportacaoProducao : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void janelaVazia();
    void escolheEImporta();
    void cancelarNaoFazNada();
    void arquivoRecusadoNaoFicaSelecionado();
    void linhaIlegivelNadaFica();
    void menuPrincipalAbreAJanela();

private:
    QByteArray mes();
    void captura(QWidget &w, const QString &nome);
    InstalacaoTeste inst;
    std::unique_ptr<QTemporaryDir> pasta;
};

void TstJanelasImportacaoProducao::initTestCase()
{
    // Everything below needs a started installation, so a failure here stops the whole run. The
    // clock is fixed at 2016-01-05 09:03:07, which is why the window later shows "Data:
    // 05/01/2016" whatever the real date is.
    QVERIFY(inst.inicia());
    preparaInstalacao(*inst.dm, u"201512"_s, u"SECRETARIA DE DESTINO"_s);
    procedimentos(*inst.dm);
    inst.dm->UsuarioLogado = u"MESTRE"_s;
    DefineRelogio([] { return QDateTime(QDate(2016, 1, 5), QTime(9, 3, 7)); });
}

void TstJanelasImportacaoProducao::cleanupTestCase()
{
    // Passes an empty function in place of the fixed clock that initTestCase installed.
    DefineRelogio({});
}

void TstJanelasImportacaoProducao::init()
{
    // Points the global DMJUVO back at the fixture's module before every test. It then drops the
    // messages and queued answers left by the previous test and empties the attendance and patient
    // tables. A new temporary folder gives each test its own files, so the `_ERRO` files of one
    // test cannot be seen by another.
    DMJUVO = inst.dm.get();
    inst.mensagens.limpa();
    inst.mensagens.respostas.clear();
    limpaAtendimentos(*inst.dm);
    limpaPacientes(*inst.dm);
    pasta = std::make_unique<QTemporaryDir>();
}

// Forty attendances of two actions, one action of each tenth refused.
QByteArray TstJanelasImportacaoProducao::mes()
{
    QList<QByteArray> l{
        linhaCabecalho(u"201512"_s, {{u"NO_GESTOR"_s, u"SECRETARIA MUNICIPAL DE SAUDE DE CAMPINAS"_s},
                                     {u"CO_SIGLA"_s, u"SMSCAM"_s}})};
    // Each attendance gets its own CPF and CNS, so 40 attendances also mean 40 patients. The day
    // cycles through 1..28 and is padded to two digits; for example i = 30 gives day 3 and
    // "20151203".
    for (int i = 0; i < 40; ++i) {
        const QMap<QString, QString> a =
            atendimento({{u"NO_PACIENTE"_s, u"PACIENTE NUMERO %1"_s.arg(i)},
                         {u"NU_PACIENTE_CPF"_s, u"%1"_s.arg(10000000000LL + i)},
                         {u"NU_PACIENTE_CNS"_s, u"%1"_s.arg(700000000000000LL + i)},
                         {u"DT_INICIAL"_s, u"201512%1"_s.arg(1 + i % 28, 2, 10, QLatin1Char('0'))}});
        // The second action takes the other procedure code only when i % 10 == 0, which is i = 0,
        // 10, 20 and 30. That makes 4 refused actions out of 80, leaving 76.
        l << linhaAtendimento(a) << linhaAcao(a)
          << linhaAcao(a, {{u"CO_PROCEDIMENTO"_s, i % 10 == 0 ? u"0301010072"_s : u"0301080232"_s}});
    }
    return arquivo(l);
}

void TstJanelasImportacaoProducao::captura(QWidget &w, const QString &nome)
{
    // With the variable unset or empty, nothing is saved at all.
    const QString destino = qEnvironmentVariable("JUVO_CAPTURAS");
    if (destino.isEmpty())
        return;
    QDir().mkpath(destino);
    w.grab().save(QDir(destino).filePath(nome + u".png"_s));
    // The whole-screen picture is taken only when the widget has a screen and the platform is not
    // "offscreen", since an offscreen platform has no real screen to grab.
    if (QScreen *s = w.screen(); s && QGuiApplication::platformName() != u"offscreen"_s)
        s->grabWindow(0).save(QDir(destino).filePath(nome + u"_tela.png"_s));
}

void TstJanelasImportacaoProducao::janelaVazia()
{
    TFrmImportarProducao w;
    QCOMPARE(w.windowTitle(), u"Importar Produção JUVO"_s);
    QCOMPARE(w.BtnImportar->text(), u"Importar"_s);
    QCOMPARE(w.BtnFechar->text(), u"&Fechar"_s);
    mostraAtiva(&w);
    // These two checks come after the window is shown, because isVisible is false for any widget
    // whose window is not shown, and the checks would then prove nothing.
    QVERIFY(!w.BtnSalvar->isVisible());
    QVERIFY(!w.BtnProtocolo->isVisible());
    QCOMPARE(w.LblSelecionar->text(), u"Clique no botão para selecionar o arquivo -> "_s);
    QCOMPARE(w.GrpArquivoJuvo->title(), u"ARQUIVO JUVO A IMPORTAR"_s);
    QCOMPARE(w.GrpArquivo->title(), u"ARQUIVO"_s);
    QCOMPARE(w.GrpOrgao->title(), u"ORGÃO RESPONSÁVEL PELA DIGITAÇÃO"_s);
    QCOMPARE(w.GrpSecretaria->title(), u"SECRETARIA DE SAÚDE DE DESTINO "_s);
    QCOMPARE(w.LblNomeArquivo->text(), u"Nome do Arquivo: "_s);
    QCOMPARE(w.LblCompetencia->text(), u"Competência: "_s);
    QCOMPARE(w.LblRegistros->text(), u"Registros Gravados: "_s);
    QCOMPARE(w.LblOrgao->text(), u"Orgão: "_s);
    QCOMPARE(w.EdtCampoControle->text(), u"0000"_s);
    QVERIFY(w.EdtCampoControle->isReadOnly());
    QVERIFY(!w.BtnImportar->isDefault());
    // Focus starts on the file button, not on Importar, which is also not the default button.
    QCOMPARE(w.focusWidget(), w.BtnArquivo);

    // Importar without a file.
    QTest::mouseClick(w.BtnImportar, Qt::LeftButton);
    // Importing with nothing selected only shows this one message; nothing else happens.
    QCOMPARE(inst.mensagens.textos(), QStringList{u"ARQUIVO NÃO SELECIONADO!"_s});
    // Esc closes.
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
}

void TstJanelasImportacaoProducao::escolheEImporta()
{
    const QString caminho = pasta->filePath(u"AACAMP01.DEZ"_s);
    QVERIFY(importacao::grava(caminho, mes()));
    inst.dm->CaminhoImportacao = u"/pasta/de/antes"_s;
    TFrmImportarProducao w;
    QString pastaDoDialogo;
    // Replaces the file dialog so no real dialog opens. The lambda records the folder the dialog
    // would start in and always answers with the file just written.
    w.EscolheArquivoProducao = [&](const QString &inicial) {
        pastaDoDialogo = inicial;
        return caminho;
    };
    mostraAtiva(&w);
    QTest::mouseClick(w.BtnArquivo, Qt::LeftButton);
    // The dialog starts in the folder remembered in CaminhoImportacao.
    QCOMPARE(pastaDoDialogo, u"/pasta/de/antes"_s);
    QCOMPARE(w.ArquivoSelecionado(), caminho);
    QCOMPARE(w.LblNomeArquivo->text(), u"Nome do Arquivo: "_s + caminho);
    QCOMPARE(w.LblCompetencia->text(), u"Competência: DEZ/2015"_s);
    // 121 is the line count of `mes()`; the date comes from the fixed clock.
    QCOMPARE(w.LblRegistros->text(), u"Registros gravados: 121  Data: 05/01/2016"_s);
    QCOMPARE(w.LblNomeGestor->text(), u"Nome: SECRETARIA MUNICIPAL DE SAUDE"_s);
    QCOMPARE(w.LblSigla->text(), u"Sigla: SMSCAM"_s);
    QCOMPARE(w.LblCNPJ->text(), u"CNPJ: 46392130000118"_s);
    QCOMPARE(w.LblNomeSecretaria->text(), u"Nome: SECRETARIA MUNICIPAL DA SAUDE"_s);
    QCOMPARE(w.LblOrgao->text(), u"Orgão (M)unicipal ou (E)stadual: M"_s);
    QVERIFY(inst.mensagens.mostradas.isEmpty());
    // The folder is remembered where the next start reads it.
    QCOMPARE(inst.dm->CaminhoImportacao, QDir::toNativeSeparators(pasta->path()));
    ArquivoIni ini(inst.caminho(u"JUVO3.ibb"_s));
    QVERIFY(ini.carrega());
    QCOMPARE(ini.le(u"QEP"_s, u"IMP"_s, QString()), QDir::toNativeSeparators(pasta->path()));
    // Once a file is chosen, focus moves to Importar.
    QCOMPARE(w.focusWidget(), w.BtnImportar);

    // The shared transaction was reading before the import: afterwards it
    // sees the new rows without anyone committing it.
    inst.dm->BDJUVO.iniciaTransacao();
    QCOMPARE(conta(*inst.dm, u"TB_ATENDIMENTO"_s), 0);
    QTest::mouseClick(w.BtnImportar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(),
             QStringList{u"ALGUNS ATENDIMENTOS NÃO FORAM IMPORTADOS.\nVERIFIQUE O ARQUIVO"_s});
    QCOMPARE(inst.mensagens.mostradas[0].titulo, u"AVISO"_s);
    QVERIFY(inst.dm->BDJUVO.transacaoAtiva());
    {
        Consulta c(inst.dm->BDJUVO, u"SELECT COUNT(*) FROM TB_ATENDIMENTO"_s);
        c.executa();
        QVERIFY(c.temLinha());
        QCOMPARE(c.valor(0).toInt(), 40);
    }
    // 80 actions minus the 4 refused ones leaves 76.
    QCOMPARE(conta(*inst.dm, u"TB_ATENDIMENTO_ACOES"_s), 76);
    QCOMPARE(conta(*inst.dm, u"TB_PACIENTE"_s), 40);
    // The refused lines go into a file next to the source, named with `_ERRO` before the
    // extension.
    QVERIFY(QFileInfo::exists(pasta->filePath(u"AACAMP01_ERRO.DEZ"_s)));
    QCOMPARE(w.PgbImportacao->value(), w.PgbImportacao->maximum());
    // One step per line of the file, so the bar ends full at 121.
    QCOMPARE(w.PgbImportacao->maximum(), 121);
    QVERIFY(w.BtnImportar->isEnabled() && w.BtnFechar->isEnabled() && w.BtnArquivo->isEnabled());
    QVERIFY(w.isVisible());
    // After the import focus lands on Fechar, and the window stays open with every button enabled.
    QCOMPARE(w.focusWidget(), w.BtnFechar);
    captura(w, u"FrmImportarProducao"_s);
}

void TstJanelasImportacaoProducao::cancelarNaoFazNada()
{
    TFrmImportarProducao w;
    int aberturas = 0;
    // An empty string from the chooser stands for a cancelled dialog. The counter checks that the
    // chooser runs exactly once per click.
    w.EscolheArquivoProducao = [&](const QString &) {
        ++aberturas;
        return QString();
    };
    const QString antes = inst.dm->CaminhoImportacao;
    mostraAtiva(&w);
    QTest::mouseClick(w.BtnArquivo, Qt::LeftButton);
    QCOMPARE(aberturas, 1);
    QVERIFY(inst.mensagens.mostradas.isEmpty());
    QCOMPARE(w.ArquivoSelecionado(), QString());
    // Cancelling leaves the remembered folder untouched.
    QCOMPARE(inst.dm->CaminhoImportacao, antes);
}

void TstJanelasImportacaoProducao::arquivoRecusadoNaoFicaSelecionado()
{
    const QString bom = pasta->filePath(u"AABOM.DEZ"_s);
    const QString ruim = pasta->filePath(u"AARUIM.DEZ"_s);
    QVERIFY(importacao::grava(bom, mes()));
    // This file starts with an attendance line and has no header line, so the window refuses it.
    QVERIFY(importacao::grava(ruim, arquivo({linhaAtendimento(atendimento())})));
    TFrmImportarProducao w;
    mostraAtiva(&w);
    w.SelecionaArquivo(bom);
    QCOMPARE(w.ArquivoSelecionado(), bom);
    w.SelecionaArquivo(ruim);
    QCOMPARE(inst.mensagens.textos(),
             QStringList{u"HEADER PADRÃO DO APAC INVÁLIDO.\nARQUIVO NÃO IMPORTADO!"_s});
    // Refusing a file also drops the good selection made before it, and the labels go back to
    // their empty texts. That is why Importar then behaves as if no file had been chosen.
    QCOMPARE(w.ArquivoSelecionado(), QString());
    QCOMPARE(w.LblCompetencia->text(), u"Competência: "_s);
    inst.mensagens.limpa();
    QTest::mouseClick(w.BtnImportar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"ARQUIVO NÃO SELECIONADO!"_s});
    QCOMPARE(conta(*inst.dm, u"TB_ATENDIMENTO"_s), 0);
}

void TstJanelasImportacaoProducao::linhaIlegivelNadaFica()
{
    const QMap<QString, QString> a = atendimento();
    QByteArray bytes = mes();
    bytes +=
        linhaAtendimento(atendimento({{u"DT_NASCIMENTO"_s, QString()}, {u"DT_INICIAL"_s, u"20151230"_s}})) +
        "\r\n";
    const QString caminho = pasta->filePath(u"AACORTE.DEZ"_s);
    QVERIFY(importacao::grava(caminho, bytes));
    TFrmImportarProducao w;
    mostraAtiva(&w);
    w.SelecionaArquivo(caminho);
    QTest::mouseClick(w.BtnImportar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.mostradas.size(), 1);
    QCOMPARE(inst.mensagens.mostradas[0].titulo, u"ERRO"_s);
    QVERIFY2(inst.mensagens.mostradas[0].texto.startsWith(u"ERRO AO LER A LINHA: 122\n"_s),
             qPrintable(inst.mensagens.mostradas[0].texto));
    QCOMPARE(conta(*inst.dm, u"TB_ATENDIMENTO"_s), 0);
    QCOMPARE(conta(*inst.dm, u"TB_PACIENTE"_s), 0);
    QVERIFY(!QFileInfo::exists(pasta->filePath(u"AACORTE_ERRO.DEZ"_s)));
    QCOMPARE(w.PgbImportacao->value(), 0);
    QVERIFY(w.BtnImportar->isEnabled() && w.BtnFechar->isEnabled());
    // After the failure, focus returns to the file button.
    QCOMPARE(w.focusWidget(), w.BtnArquivo);
    captura(w, u"FrmImportarProducao_erro"_s);
}

void TstJanelasImportacaoProducao::menuPrincipalAbreAJanela()
{
    TFrmPrincipal w;
    QStringList abertas;
    // Replaces running a modal dialog, so each dialog is only recorded by its object name and
    // answered with 0, instead of blocking the test.
    w.ExecutaModal = [&](QDialog &d) {
        abertas << d.objectName();
        return 0;
    };
    w.show();
    QVERIFY(w.Acao(u"MnuImportarArquivoJUVO"_s)->isEnabled());
    w.Acao(u"MnuImportarArquivoJUVO"_s)->trigger();
    QVERIFY(w.BtnImportarArqJUVO->isEnabled());
    QTest::mouseClick(w.BtnImportarArqJUVO, Qt::LeftButton);
    // The menu item and the quick button each open the same window once.
    QCOMPARE(abertas, (QStringList{u"FrmImportarProducao"_s, u"FrmImportarProducao"_s}));
    QVERIFY(inst.mensagens.mostradas.isEmpty());

    // Without a current competence the item opens nothing; a kit that
    // differs does not stop it.
    abertas.clear();
    // A kit version that differs from the competence does not stop this item.
    inst.dm->VersaoKitTabelas = u"201601A"_s;
    w.Acao(u"MnuImportarArquivoJUVO"_s)->trigger();
    QCOMPARE(abertas, QStringList{u"FrmImportarProducao"_s});
    // Competence "000000" counts as no current competence: the item shows only the message below
    // and opens nothing.
    inst.dm->CompetenciaAtual = u"000000"_s;
    w.Acao(u"MnuImportarArquivoJUVO"_s)->trigger();
    QCOMPARE(abertas, QStringList{u"FrmImportarProducao"_s});
    QCOMPARE(inst.mensagens.textos(), QStringList{u"GESTOR E/OU COMPETÊNCIA NÃO INFORMADA(O)"_s});
    // Called after VersaoKitTabelas and CompetenciaAtual were changed above, so the module reads
    // its controls again.
    inst.dm->LeControles();
}

QTEST_MAIN(TstJanelasImportacaoProducao)
#include "tst_janelas_importacao_producao.moc"
