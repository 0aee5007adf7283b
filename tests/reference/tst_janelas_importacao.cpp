/*
 * Drives the import windows headless through their widgets, against one shared test installation.
 * init clears recorded messages and queued answers and resets the competence to 201503. cleanup
 * points the global DMJUVO back at the installation's module. criaJanela turns a data row's name
 * into a window. quandoAparecer polls the top-level widgets so a test can act inside modal loops
 * it cannot return from, as the welcome-window test does across a whole application start. Several
 * tests rewrite tables or configuration keys and restore only what later tests read.
 */
#include "app/UBemVindo.h"
#include "app/UInicio.h"
#include "app/UPrincipal.h"
#include "auth/ULogin.h"
#include "comum/Instalacao.h"
#include "comum/Janelas.h"
#include "data/CriaBanco.h"
#include "reference/UImportarCEP.h"
#include "reference/UImportarEquipesBrasil.h"
#include "reference/UImportarKitQEP.h"
#include "reference/UImportarTabelasJUVOAnterior.h"
#include "ui/Aparencia.h"

#include "BaseImportacoes.h"
#include "ZipTeste.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace BaseImportacoes;

namespace {

// Records the pages the desktop was asked to open.
class Navegador : public QObject
{
    Q_OBJECT
public:
    // Holds every URL handed to abre, in the order received.
    QList<QUrl> abertos;
    // Q_INVOKABLE so QDesktopServices::setUrlHandler can call it by the method name "abre".
    Q_INVOKABLE void abre(const QUrl &u) { abertos << u; }
};

// Acts on a modal window once it shows; the watch ends with its owner.
void quandoAparecer(QObject *dono, const QString &nome, std::function<void(QWidget *)> acao)
{
    // The timer is parented to dono, so it is deleted with its owner. It polls every 20 ms because
    // a modal window blocks its caller in its own event loop, and the timer still fires inside
    // that nested loop.
    auto *timer = new QTimer(dono);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, nome, acao] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == nome && w->isVisible()) {
                // Stopping before acao matters. acao may start another modal loop in which the
                // timer would fire again and repeat the action on the same still-visible window.
                timer->stop();
                acao(w);
                return;
            }
        }
    });
    timer->start();
}

// The import frame as a window built on it would be: a list, and a button
// of the window's own (a file chooser) besides the frame's.
class QuadroComBotaoProprio : public TFrmPadraoImportar
{
public:
    QuadroComBotaoProprio()
    {
        setObjectName(u"QuadroComBotaoProprio"_s);
        // The chooser and the list go into the frame's Conteudo area, alongside the frame's own
        // buttons.
        auto *l = new QVBoxLayout(Conteudo);
        auto *lista = new QListWidget;
        lista->setObjectName(u"LstTeste"_s);
        lista->addItems({u"UM"_s, u"DOIS"_s});
        auto *escolhe = new QPushButton(u"..."_s);
        escolhe->setObjectName(u"BtnEscolhe"_s);
        l->addWidget(escolhe);
        l->addWidget(lista);
        // Each button reports its press through Aviso with its own text, so any press shows up
        // among the recorded messages.
        connect(escolhe, &QPushButton::clicked, this, [] { Aviso(u"ESCOLHER ARQUIVO"_s); });
        connect(BtnImportar, &QPushButton::clicked, this, [] { Aviso(u"IMPORTAR"_s); });
    }
};

// Maps a data row's name to a new window. Any unmatched name, such as "quadro", gives the test
// frame.
std::unique_ptr<QDialog> criaJanela(const QString &nome)
{
    if (nome == u"kit"_s)
        return std::make_unique<TFrmImportarKitQEP>();
    if (nome == u"cep"_s)
        return std::make_unique<TFrmImportarCEP>();
    if (nome == u"equipes"_s)
        return std::make_unique<TFrmImportarEquipesBrasil>();
    if (nome == u"anterior"_s)
        return std::make_unique<TFrmImportarTabelasJuvoAterior>();
    return std::make_unique<QuadroComBotaoProprio>();
}

// A small database of the previous version.
bool criaAnterior(const QString &arquivo)
{
    // Creates the three tables of the older schema, then fills one row each inside a transaction.
    // Returns false if creating or opening the file fails.
    QString erro;
    if (!CriaBancoVazio(arquivo,
                        {u"CREATE TABLE S_CTR (CTR_NOME VARCHAR(60), CTR_UF CHAR(2), CTR_SIGL VARCHAR(10), "
                         u"CTR_CGC VARCHAR(18), CTR_NMSS VARCHAR(60), CTR_IBGE VARCHAR(7), CTR_TIPO CHAR(1))"_s,
                         u"CREATE TABLE CADMED (CADMED_CNS VARCHAR(15), CADMED_CPF VARCHAR(11), "
                         u"CADMED_NOME VARCHAR(60))"_s,
                         u"CREATE TABLE CADCNS (CNS VARCHAR(15), CPF VARCHAR(11), NOME VARCHAR(70), DTNASC CHAR(8))"_s},
                        &erro))
        return false;
    Banco b(u"JANELA_ANTERIOR"_s);
    if (!b.abre(QString(), arquivo))
        return false;
    b.iniciaTransacao();
    b.executa(u"INSERT INTO S_CTR VALUES ('secretaria de são paulo', 'SP', 'SMS', '12345678000190', "
              u"'fundo municipal', '355030', 'M')"_s);
    // These lower-case names return in the window's history as "OK - maria da silva" and "OK -
    // josé da silva", which janelaAnterior looks for.
    b.executa(u"INSERT INTO CADMED VALUES ('898001160000001', '12345678901', 'maria da silva')"_s);
    b.executa(u"INSERT INTO CADCNS VALUES ('700000000000001', '33333333333', 'josé da silva', '19800215')"_s);
    b.confirma();
    b.fecha();
    return true;
}

} // namespace

// The import windows driven through their widgets, headless: the default
// buttons (Enter in a list starts nothing), the postal-code and team
// windows with the registry's page, the previous-version window with its
// history, and the menu and welcome window that open them.
class TstJanelasImportacao : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    // After every test DMJUVO is pointed back at the installation's module, so each test starts
    // from it.
    void cleanup() { DMJUVO = inst.dm.get(); }

    void botaoPadrao_data();
    void botaoPadrao();
    void enterNaListaNaoImporta_data();
    void enterNaListaNaoImporta();

    void janelaCEP();
    void janelaCEPSemArquivo();
    void siteDoCNES_data();
    void siteDoCNES();
    void janelaEquipesForaDaValidade();
    void janelaAnterior();
    void menuAbreAsJanelas_data();
    void menuAbreAsJanelas();
    void bemVindoAbreAImportacao();

private:
    InstalacaoTeste inst;
};

void TstJanelasImportacao::initTestCase()
{
    PreparaAparencia();
    QVERIFY(inst.inicia());
}

void TstJanelasImportacao::init()
{
    // Recorded messages and queued answers are cleared, so each test counts only its own boxes and
    // gets default answers.
    inst.mensagens.limpa();
    inst.mensagens.respostas.clear();
    // The competence goes back to 201503 for each test. janelaEquipesForaDaValidade measures its
    // file's age against this value.
    inst.dm->CompetenciaAtual = u"201503"_s;
}

void TstJanelasImportacao::botaoPadrao_data()
{
    QTest::addColumn<QString>("janela");
    QTest::addColumn<QString>("padrao"); // empty: none
    QTest::newRow("kit") << u"kit"_s << QString();
    QTest::newRow("quadro de importação com botão próprio") << u"quadro"_s << QString();
    QTest::newRow("versão anterior") << u"anterior"_s << QString();
    // The search frame's action button, "Importar" and "Selecionar" here.
    QTest::newRow("CEP") << u"cep"_s << u"BtnSelecionar"_s;
    QTest::newRow("equipes") << u"equipes"_s << u"BtnSelecionar"_s;
}

void TstJanelasImportacao::botaoPadrao()
{
    QFETCH(QString, janela);
    QFETCH(QString, padrao);
    std::unique_ptr<QDialog> j = criaJanela(janela);
    mostraAtiva(j.get());
    QStringList padroes;
    // Only visible default buttons count, so a default flag on a hidden button does not fail the
    // row.
    for (QPushButton *b : j->findChildren<QPushButton *>())
        if (b->isDefault() && b->isVisible())
            padroes << b->objectName();
    // For "kit" the list must be empty, and for "cep" it must be exactly {"BtnSelecionar"}.
    QCOMPARE(padroes, padrao.isEmpty() ? QStringList() : QStringList{padrao});
}

void TstJanelasImportacao::enterNaListaNaoImporta_data()
{
    QTest::addColumn<QString>("janela");
    QTest::addColumn<QString>("lista");
    QTest::newRow("kit, pastas") << u"kit"_s << u"DirPastas"_s;
    QTest::newRow("kit, arquivos") << u"kit"_s << u"LstArquivos"_s;
    QTest::newRow("quadro, lista") << u"quadro"_s << u"LstTeste"_s;
    QTest::newRow("versão anterior, histórico") << u"anterior"_s << u"LstHistorico"_s;
}

// Enter in a folder tree, a file list or the history presses no button:
// an import starts only from its own button.
void TstJanelasImportacao::enterNaListaNaoImporta()
{
    QFETCH(QString, janela);
    QFETCH(QString, lista);
    std::unique_ptr<QDialog> j = criaJanela(janela);
    // The kit window gets the installation folder selected, so its folder tree and file list have
    // something to show.
    if (auto *kit = qobject_cast<TFrmImportarKitQEP *>(j.get()))
        kit->SelecionaPasta(inst.pasta.path());
    mostraAtiva(j.get());
    auto *w = j->findChild<QAbstractItemView *>(lista);
    QVERIFY(w);
    // The first row is made current when the view has rows, so Enter acts on an item as a user's
    // would. An empty view is left without a selection.
    if (w->model() && w->model()->rowCount(w->rootIndex()) > 0)
        w->setCurrentIndex(w->model()->index(0, 0, w->rootIndex()));
    w->setFocus(Qt::TabFocusReason);
    // Confirms the key events below go to the list itself and not to a button.
    QCOMPARE(QApplication::focusWidget(), w);
    QList<QSignalSpy *> espioes;
    // findChildren is recursive, so every push button is spied, including those inside frames.
    for (QPushButton *b : j->findChildren<QPushButton *>())
        espioes << new QSignalSpy(b, &QAbstractButton::clicked);
    // Both the main Return key and the keypad Enter are tried, since a dialog's default-button
    // handling reacts to either.
    QTest::keyClick(w, Qt::Key_Return);
    QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier);
    int cliques = 0;
    for (QSignalSpy *e : std::as_const(espioes)) {
        cliques += int(e->count());
        delete e;
    }
    QCOMPARE(cliques, 0);
    // No message either: a press on the test frame's buttons would have recorded "IMPORTAR" or
    // "ESCOLHER ARQUIVO".
    QCOMPARE(inst.mensagens.textos(), QStringList());
    QVERIFY(j->isVisible());
}

void TstJanelasImportacao::janelaCEP()
{
    Banco &b = inst.dm->BDJUVOTAB;
    // The postal-code table is reduced to one code in a transaction. The final check then shows
    // that 11111111 was replaced, not kept alongside the new codes.
    b.iniciaTransacao();
    b.executa(u"DELETE FROM TB_CEP"_s);
    b.executa(u"INSERT INTO TB_CEP VALUES ('11111111', '355030', 'SP')"_s);
    b.confirma();
    const QString zip = inst.caminho(u"CEP_Brasil.zip"_s);
    // The archive has three lines, the middle one empty. The bar reaches 3 of 3, while only two
    // codes end up in the table.
    QVERIFY(ZipTeste::gravaTexto(zip, u"CEP.txt"_s,
                                 {ZipTeste::cep(u"01001000"_s, u"SP"_s, u"355030"_s, u" PRAÇA DA SÉ"_s), QString(),
                                  ZipTeste::cep(u"20040002"_s, u"RJ"_s, u"330455"_s)}));

    TFrmImportarCEP f;
    mostraAtiva(&f);
    QCOMPARE(f.windowTitle(), u"Importar CEP"_s);
    QCOMPARE(f.BtnSelecionar->text(), u"Importar"_s);
    QCOMPARE(f.LblCaminho->text(), u"Indique o caminho do Arquivo de CEP (.zip)"_s);
    QCOMPARE(f.BtnLocalizarArquivo->toolTip(), u"Localizar Arquivo .txt"_s);
    QVERIFY(f.LblSite->text().contains(u"CEP_Brasil.zip"_s));
    QVERIFY(f.LblSite->text().contains(u"Cadastro Nacional de Estabelecimentos de Saúde"_s));
    QVERIFY(f.LblApagando->isHidden());
    QCOMPARE(QApplication::focusWidget(), f.EdtArquivo);

    // From the keyboard: the path, Enter to the next field, then the button.
    QTest::keyClicks(f.EdtArquivo, zip);
    // Return in the path field moves focus to the next field rather than starting the import.
    QTest::keyClick(f.EdtArquivo, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.BtnLocalizarArquivo);
    f.BtnSelecionar->setFocus(Qt::TabFocusReason);
    // Return on the focused button presses it.
    QTest::keyClick(f.BtnSelecionar, Qt::Key_Return);

    // The first message is a confirmation question. Since init cleared the queued answers, the
    // recorder's default answer lets the import go on to completion.
    QCOMPARE(inst.mensagens.textos(),
             (QStringList{u"PROCESSO DEMORADO, DESEJA IMPORTAR?"_s, u"ARQUIVO IMPORTADO COM SUCESSO!"_s}));
    QCOMPARE(f.UltimoResultado().situacao, ResultadoImportacao::Concluida);
    QCOMPARE(f.BarraProgresso->maximum(), 3);
    QCOMPARE(f.BarraProgresso->value(), 3);
    QVERIFY(f.LblApagando->isHidden());
    QVERIFY(f.BtnSelecionar->isEnabled() && f.BtnFechar->isEnabled() && f.EdtArquivo->isEnabled());
    QVERIFY(f.isVisible());
    QCOMPARE(linhas(b, u"SELECT CO_CEP FROM TB_CEP ORDER BY CO_CEP"_s), (QStringList{u"01001000"_s, u"20040002"_s}));
    // The window stays open after a successful import and closes only on Escape.
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(!f.isVisible());
}

void TstJanelasImportacao::janelaCEPSemArquivo()
{
    TFrmImportarCEP f;
    mostraAtiva(&f);
    QTest::mouseClick(f.BtnSelecionar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.mostradas.size(), 1);
    QCOMPARE(inst.mensagens.mostradas[0].titulo, u"AVISO"_s);
    QCOMPARE(inst.mensagens.mostradas[0].texto, u"ARQUIVO A SER IMPORTADO NÃO FOI INFORMADO!"_s);
    QVERIFY(f.BtnSelecionar->isEnabled());

    // A file that is no archive: refused, the window ready for another.
    inst.mensagens.limpa();
    // The installation's database file serves as a path that exists but is no zip archive.
    f.EdtArquivo->setText(inst.caminho(u"JUVO3.ibb"_s));
    QTest::mouseClick(f.BtnSelecionar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.mostradas.last().titulo, u"ERRO"_s);
    QVERIFY(inst.mensagens.mostradas.last().texto.contains(u"O ARQUIVO NÃO É UM ARQUIVO ZIP."_s));
    QVERIFY(f.BtnSelecionar->isEnabled() && f.BtnFechar->isEnabled());
    // The wait cursor must be gone even though the import failed.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TstJanelasImportacao::siteDoCNES_data()
{
    QTest::addColumn<QString>("janela");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("aberto"); // empty: the error box
    QTest::newRow("CEP sem endereço") << u"cep"_s << QString() << QString();
    QTest::newRow("equipes sem endereço") << u"equipes"_s << QString() << QString();
    // With an address configured, the CEP window opens an http page and the teams window an https
    // page, both on that host.
    QTest::newRow("CEP") << u"cep"_s << u"cnes.exemplo.test"_s
                         << u"http://cnes.exemplo.test/Mod_DownLoad_CEP.asp?ftp=ftp"_s;
    QTest::newRow("equipes") << u"equipes"_s << u"cnes.exemplo.test"_s
                             << u"https://cnes.exemplo.test/pages/downloads/arquivosOutros.jsp"_s;
}

// The note opens the registry's page only when its address is configured;
// no address is ever guessed.
void TstJanelasImportacao::siteDoCNES()
{
    QFETCH(QString, janela);
    QFETCH(QString, site);
    QFETCH(QString, aberto);
    // Each row writes its own SITECNES value, and an empty value means no address. The key is
    // emptied at the end so other tests see no address.
    QVERIFY(inst.dm->GravaChave(u"CONFIGURACAO"_s, u"SITECNES"_s, site));
    Navegador navegador;
    // Both schemes are routed to the Navegador instead of a browser. The handlers are removed
    // right after the link fires, before navegador goes out of scope.
    QDesktopServices::setUrlHandler(u"http"_s, &navegador, "abre");
    QDesktopServices::setUrlHandler(u"https"_s, &navegador, "abre");
    std::unique_ptr<QDialog> j = criaJanela(janela);
    // The static_cast holds only for the rows used here, "cep" and "equipes".
    auto *f = static_cast<TFrmImportarArquivoCNES *>(j.get());
    mostraAtiva(f);
    // The link text is only "#"; the opened address comes from the configuration, as the rows
    // expect.
    emit f->LblSite->linkActivated(u"#"_s);
    QDesktopServices::unsetUrlHandler(u"http"_s);
    QDesktopServices::unsetUrlHandler(u"https"_s);
    if (aberto.isEmpty()) {
        QVERIFY(navegador.abertos.isEmpty());
        QCOMPARE(inst.mensagens.mostradas.size(), 1);
        QCOMPARE(inst.mensagens.mostradas[0].titulo, u"ERRO"_s);
        QCOMPARE(inst.mensagens.mostradas[0].icone, Icone::Erro);
        QCOMPARE(inst.mensagens.mostradas[0].texto, u"NÃO FOI POSSÍVEL ACESSAR O SITE!"_s);
    } else {
        QCOMPARE(navegador.abertos, QList<QUrl>{QUrl(aberto)});
        QVERIFY(inst.mensagens.mostradas.isEmpty());
    }
    QVERIFY(inst.dm->GravaChave(u"CONFIGURACAO"_s, u"SITECNES"_s, QString()));
}

void TstJanelasImportacao::janelaEquipesForaDaValidade()
{
    // File name and header both say 201401. Against the competence 201503 set in init, that is 14
    // months back, beyond the three allowed, so the file is refused.
    const QString zip = inst.caminho(u"EQUIPESESFBRASIL201401.zip"_s);
    QVERIFY(ZipTeste::gravaTexto(zip, u"EQUIPESESFBRASIL.txt"_s,
                                 {ZipTeste::cabecalho(u"201401"_s),
                                  ZipTeste::equipe(u"355030"_s, u"2023067"_s, u"1"_s, u"1"_s, u"ESF"_s, u"01"_s,
                                                   QString(), QString(), u"0000000001"_s)}));
    // Counting first shows the refused file added no team rows.
    const int antes = conta(inst.dm->BDJUVOTAB, u"TB_EQUIPE"_s);
    TFrmImportarEquipesBrasil f;
    mostraAtiva(&f);
    QCOMPARE(f.windowTitle(), u"Importar Equipes"_s);
    QCOMPARE(f.BtnSelecionar->text(), u"Selecionar"_s);
    QCOMPARE(f.LblCaminho->text(), u"Indique o caminho do Arquivo EQUIPESESFBRASILAAAAMM(.zip)"_s);
    f.EdtArquivo->setText(zip);
    QTest::mouseClick(f.BtnSelecionar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.mostradas.last().titulo, u"AVISO"_s);
    QCOMPARE(inst.mensagens.mostradas.last().texto,
             u"A COMPETÊNCIA DESTE ARQUIVO ESTÁ FORA DA VALIDADE!\n\nA COMPETÊNCIA VÁLIDA DEVE SER ATUAL A 3 PARA "
             u"TRÁS"_s);
    QCOMPARE(conta(inst.dm->BDJUVOTAB, u"TB_EQUIPE"_s), antes);
    QVERIFY(f.BtnSelecionar->isEnabled());
}

void TstJanelasImportacao::janelaAnterior()
{
    const QString anterior = inst.caminho(u"JUVO.GDB"_s);
    QVERIFY(criaAnterior(anterior));
    Banco &b = inst.dm->BDJUVO;
    b.iniciaTransacao();
    b.executa(u"DELETE FROM TB_PROFISSIONAL"_s);
    b.executa(u"DELETE FROM TB_PACIENTE"_s);
    b.confirma();

    TFrmImportarTabelasJuvoAterior f;
    // An item added before showing proves the history is emptied when the window appears.
    f.LstHistorico->addItem(u"DE UMA VEZ ANTERIOR"_s);
    mostraAtiva(&f);
    QCOMPARE(f.windowTitle(), u"Importar Tabelas JUVO - Anterior a versão 3.0"_s);
    QCOMPARE(f.LstHistorico->count(), 0); // emptied when shown
    QCOMPARE(QApplication::focusWidget(), f.EdtCaminho);
    QVERIFY(f.ChkGestor->isChecked() && f.ChkPaciente->isChecked() && f.ChkProfissional->isChecked());
    QVERIFY(f.BtnImportar->isVisible() && f.BtnFechar->isVisible());
    QVERIFY(f.BtnSalvar->isHidden() && f.BtnProtocolo->isHidden());
    QCOMPARE(f.BtnLocalizar->toolTip(), u"TECLE F1 PARA CONSULTAR"_s);

    // F1 in the path opens the file chooser, titled as the system names it.
    QString tituloEscolha;
    // The file chooser's exec blocks inside keyClick. This single-shot timer fires in that nested
    // loop, reads the active modal's title and closes it, so keyClick can return.
    QTimer::singleShot(100, [&] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            tituloEscolha = m->windowTitle();
            m->close();
        }
    });
    QTest::keyClick(f.EdtCaminho, Qt::Key_F1);
    QCOMPARE(tituloEscolha, u"Localização"_s);

    // No registry chosen.
    for (QCheckBox *c : {f.ChkGestor, f.ChkPaciente, f.ChkProfissional})
        c->setChecked(false);
    // With nothing checked, the selection message comes even though no path was given either.
    QTest::mouseClick(f.BtnImportar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"NENHUM DADO FOI SELECIONADO PARA IMPORTAÇÃO!"_s});

    inst.mensagens.limpa();
    // The managing-body box stays unchecked. Its history line is absent and the bar counts 2, one
    // step per checked registry. CADMED fills TB_PROFISSIONAL and CADCNS fills TB_PACIENTE, one
    // row each.
    f.ChkProfissional->setChecked(true);
    f.ChkPaciente->setChecked(true);
    f.EdtCaminho->setText(anterior);
    QTest::mouseClick(f.BtnImportar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"IMPORTAÇÃO CONCLUÍDA COM SUCESSO!"_s});
    QStringList historico;
    for (int i = 0; i < f.LstHistorico->count(); ++i)
        historico << f.LstHistorico->item(i)->text();
    QVERIFY2(historico.contains(u"OK - maria da silva"_s) && historico.contains(u"OK - josé da silva"_s),
             qPrintable(historico.join(u'\n')));
    QCOMPARE(historico.first(), u"Início"_s);
    QCOMPARE(historico.last(), u"Fim!"_s);
    QVERIFY(!historico.contains(u"Importando Dados do Gestor..."_s));
    QCOMPARE(f.BarraProgresso->maximum(), 2);
    QCOMPARE(f.BarraProgresso->value(), 2);
    QVERIFY(f.BtnImportar->isEnabled() && f.EdtCaminho->isEnabled());
    QCOMPARE(conta(b, u"TB_PROFISSIONAL"_s), 1);
    QCOMPARE(conta(b, u"TB_PACIENTE"_s), 1);

    // Shown again, the window starts with an empty history.
    f.hide();
    mostraAtiva(&f);
    QCOMPARE(f.LstHistorico->count(), 0);
}

void TstJanelasImportacao::menuAbreAsJanelas_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("janela");
    // Each row pairs a menu action's object name with the object name of the window it must open.
    QTest::newRow("CEP") << u"MnuImportarCEP"_s << u"FrmImportarCEP"_s;
    QTest::newRow("CNES - EQUIPE") << u"MnuImportarEquipe"_s << u"FrmImportarEquipesBrasil"_s;
    QTest::newRow("Tabelas JUVO") << u"MnuImportarVersaoAnterior"_s << u"FrmImportarTabelasJuvoAterior"_s;
}

// Each item opens its window once the managing body and the competence are
// there, and answers with the guard's message before.
void TstJanelasImportacao::menuAbreAsJanelas()
{
    QFETCH(QString, item);
    QFETCH(QString, janela);
    TFrmPrincipal w;
    QStringList abertas;
    // Records which dialogs the action would run, without running any of them.
    w.ExecutaModal = [&](QDialog &d) {
        abertas << d.objectName();
        return 0;
    };
    // Without a managing body the guard must refuse before any window is built.
    inst.dm->IBGEGestor.clear();
    w.Acao(item)->trigger();
    QCOMPARE(abertas, QStringList());
    QCOMPARE(inst.mensagens.textos(), QStringList{u"GESTOR E/OU COMPETÊNCIA NÃO INFORMADA(O)"_s});

    inst.dm->IBGEGestor = u"355030"_s;
    // QAction::trigger does nothing on a disabled action, so it is enabled whatever state the
    // refusal left it in.
    w.Acao(item)->setEnabled(true);
    w.Acao(item)->trigger();
    QCOMPARE(abertas, QStringList{janela});
}

// On a database without a managing body, "&Importar" of the welcome window
// opens the previous-version import before the main window.
void TstJanelasImportacao::bemVindoAbreAImportacao()
{
    // dono owns the four watch timers, which are deleted when the test ends.
    QObject dono;
    QTemporaryDir pasta;
    {
        // A fresh database is prepared in a temporary folder and closed at the end of this block,
        // before the application opens it. It has no managing body.
        TDMJUVO dm(pasta.path());
        QVERIFY(dm.Inicia());
    }
    QStringList vistas;
    // Each watcher acts once, when its window is visible. The login fills user and password and
    // submits them with Return.
    quandoAparecer(&dono, u"FrmLogin"_s, [&](QWidget *w) {
        vistas << w->objectName();
        auto *login = static_cast<TFrmLogin *>(w);
        login->EdtUsuario->setText(u"MESTRE"_s);
        login->EdtSenha->setText(u"M"_s);
        QTest::keyClick(login->EdtSenha, Qt::Key_Return);
    });
    quandoAparecer(&dono, u"FrmBemVindo"_s, [&](QWidget *w) {
        vistas << w->objectName();
        auto *b = static_cast<TFrmBemVindo *>(w);
        vistas << (b->BtnImportar->isEnabled() ? u"importar habilitado"_s : u"importar desabilitado"_s);
        QTest::mouseClick(b->BtnImportar, Qt::LeftButton);
    });
    quandoAparecer(&dono, u"FrmImportarTabelasJuvoAterior"_s, [&](QWidget *w) {
        vistas << w->objectName();
        QTest::mouseClick(static_cast<TFrmImportarTabelasJuvoAterior *>(w)->BtnFechar, Qt::LeftButton);
    });
    quandoAparecer(&dono, u"FrmPrincipal"_s, [&](QWidget *w) {
        vistas << w->objectName();
        QTest::mouseClick(static_cast<TFrmPrincipal *>(w)->BtnSair, Qt::LeftButton);
    });
    // ExecutaJUVO runs the whole start-up in its own loops and returns once the main window's exit
    // button is clicked. The order of vistas proves the order in which the windows appeared.
    QCOMPARE(ExecutaJUVO(pasta.path()), 0);
    QCOMPARE(vistas, (QStringList{u"FrmLogin"_s, u"FrmBemVindo"_s, u"importar habilitado"_s,
                                  u"FrmImportarTabelasJuvoAterior"_s, u"FrmPrincipal"_s}));
}

QTEST_MAIN(TstJanelasImportacao)
#include "tst_janelas_importacao.moc"
