/*
 * Qt Test cases for what every window shares: the Portuguese texts of Qt's standard buttons and of
 * the non-native file dialog, message-box titles and buttons, password echo, Enter on a focused
 * button, the single visible default button, a password change done only by keyboard, and the lock
 * on a busy window. initTestCase prepares the appearance, starts a test installation and turns the
 * restart hook into a counter. init points the global data module at that installation, clears
 * captured messages, queued answers and the shutdown flag, and logs in as MESTRE before each case.
 * Modal boxes are answered either through the installation's queued answers or by a polling timer
 * that acts on the active modal widget.
 */
#include "app/UAtualiza_Banco.h"
#include "app/UBemVindo.h"
#include "app/UConfiguracao.h"
#include "app/UPrincipal.h"
#include "auth/ULogin.h"
#include "auth/USenha.h"
#include "comum/Instalacao.h"
#include "comum/Janelas.h"
#include "reference/UImportarKitQEP.h"
#include "ui/Aparencia.h"
#include "ui/Entrada.h"
#include "ui/MensagensJanela.h"
#include "ui/Reinicio.h"
#include "ui/ULocaliza.h"
#include "util/UFuncoes.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// The modal box on top, once it shows, handed to the action (which must
// close it).
void quandoAbrirModal(std::function<void(QWidget *)> acao)
{
    // The timer has no parent and polls every 10 ms. It stops and schedules its own deletion
    // before calling the action, so the action runs once even if the box stays open across later
    // ticks.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, acao] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            acao(m);
        }
    });
    timer->start();
}

// Maps a data row's window key to a new window. An unknown key gives null, so every key used in
// the data tables must match one of these names.
std::unique_ptr<QWidget> criaJanela(const QString &nome)
{
    if (nome == u"senha")
        return std::make_unique<TFrmSenha>();
    if (nome == u"configuracao")
        return std::make_unique<TFrmConfiguracao>();
    if (nome == u"bemvindo")
        return std::make_unique<TFrmBemVindo>();
    if (nome == u"atualizacao")
        return std::make_unique<TFrmAtualiza_Banco>();
    if (nome == u"kit")
        return std::make_unique<TFrmImportarKitQEP>();
    if (nome == u"localiza")
        return std::make_unique<TFrmLocaliza>(MembroLocaliza::Etnia);
    if (nome == u"principal")
        return std::make_unique<TFrmPrincipal>();
    return nullptr;
}

} // namespace

// What every window shares: the toolkit's texts in Portuguese, titles as
// the system writes them, passwords echoed as "*", and the keyboard: Enter
// on a button presses it, and each window's default button.
class TstAparencia : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void textosDoToolkit_data();
    void textosDoToolkit();
    void dialogoDeArquivos();
    void caixaDeMensagem_data();
    void caixaDeMensagem();
    void senhasComAsterisco();

    void enterNoBotao_data();
    void enterNoBotao();
    void botaoPadrao_data();
    void botaoPadrao();
    void senhaSoPeloTeclado();
    void travadaDuranteTrabalho();

private:
    // The test installation shared by every case. init re-points DMJUVO at its data module each
    // time.
    InstalacaoTeste inst;
    // Counts calls to the restart hook. enterNoBotao expects it to stay zero.
    int reinicios = 0;
};

// PreparaAparencia runs before any window is built so that all of them pick up the shared look.
// The restart hook only counts, so a window asking for a restart does not stop the run.
void TstAparencia::initTestCase()
{
    PreparaAparencia();
    QVERIFY(inst.inicia());
    DefineReinicio([this] { ++reinicios; });
}

// The session is set to MESTRE with the scrambled form of M, which is the form the windows compare
// against.
void TstAparencia::init()
{
    DMJUVO = inst.dm.get();
    inst.mensagens.limpa();
    inst.mensagens.respostas.clear();
    LimpaEncerramento();
    inst.dm->UsuarioLogado = u"MESTRE"_s;
    inst.dm->SenhaUsuario = Embaralha(u"M"_s);
}

void TstAparencia::textosDoToolkit_data()
{
    // The standard button travels as an int and is cast back in the test.
    QTest::addColumn<int>("botao");
    QTest::addColumn<QString>("texto");
    QTest::newRow("cancelar") << int(QDialogButtonBox::Cancel) << u"Cancelar"_s;
    QTest::newRow("abrir") << int(QDialogButtonBox::Open) << u"Abrir"_s;
    QTest::newRow("fechar") << int(QDialogButtonBox::Close) << u"Fechar"_s;
    QTest::newRow("salvar") << int(QDialogButtonBox::Save) << u"Salvar"_s;
}

void TstAparencia::textosDoToolkit()
{
    QFETCH(int, botao);
    QFETCH(QString, texto);
    const auto padrao = static_cast<QDialogButtonBox::StandardButton>(botao);
    QDialogButtonBox caixa{padrao};
    // The accelerator '&' is removed, so the comparison holds wherever the translation places it.
    QCOMPARE(caixa.button(padrao)->text().remove(u'&'), texto);
}

void TstAparencia::dialogoDeArquivos()
{
    // The file dialog of the imports and of the configuration, in Portuguese.
    QFileDialog d(nullptr, u"Localização"_s);
    // The non-native dialog is forced so that its Qt widgets exist and can be found by object name
    // with their translated labels.
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setFileMode(QFileDialog::ExistingFile);
    d.show();
    // A missing label yields an empty text, so the comparison fails with a readable value instead
    // of dereferencing null.
    const auto rotulo = [&d](const char *nome) {
        auto *l = d.findChild<QLabel *>(QString::fromLatin1(nome));
        return l ? l->text().remove(u'&') : QString();
    };
    QCOMPARE(d.windowTitle(), u"Localização"_s);
    QCOMPARE(rotulo("lookInLabel"), u"Procurar em:"_s);
    QCOMPARE(rotulo("fileNameLabel"), u"Nome do arquivo:"_s);
    QCOMPARE(rotulo("fileTypeLabel"), u"Arquivos do tipo:"_s);
    auto *botoes = d.findChild<QDialogButtonBox *>(u"buttonBox"_s);
    QVERIFY(botoes);
    QCOMPARE(botoes->button(QDialogButtonBox::Cancel)->text().remove(u'&'), u"Cancelar"_s);
    QCOMPARE(botoes->button(QDialogButtonBox::Open)->text().remove(u'&'), u"Abrir"_s);
}

void TstAparencia::caixaDeMensagem_data()
{
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<int>("botoes");
    QTest::addColumn<int>("padrao");
    QTest::addColumn<QStringList>("textos"); // of the buttons, in order
    QTest::addColumn<int>("resposta");       // Enter on the default button
    // Each row sets which button is the default, so Enter must return that answer: Sim/Não with
    // default Nao returns Nao, and with default Sim returns Sim.
    QTest::newRow("aviso") << u"AVISO"_s << int(Botoes::Ok) << int(Resposta::Ok) << QStringList{u"OK"_s}
                           << int(Resposta::Ok);
    QTest::newRow("erro com cancelar") << u"ERRO"_s << int(Botoes::OkCancelar) << int(Resposta::Ok)
                                       << QStringList{u"OK"_s, u"Cancelar"_s} << int(Resposta::Ok);
    QTest::newRow("pergunta nao") << u"Confirmação"_s << int(Botoes::SimNao) << int(Resposta::Nao)
                                  << QStringList{u"Sim"_s, u"Não"_s} << int(Resposta::Nao);
    QTest::newRow("atencao sim") << u"ATENÇÃO"_s << int(Botoes::SimNao) << int(Resposta::Sim)
                                 << QStringList{u"Sim"_s, u"Não"_s} << int(Resposta::Sim);
}

void TstAparencia::caixaDeMensagem()
{
    QFETCH(QString, titulo);
    QFETCH(int, botoes);
    QFETCH(int, padrao);
    QFETCH(QStringList, textos);
    QFETCH(int, resposta);
    // The real box: its title is exactly the system's, with nothing of
    // the program's name appended.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    QString tituloVisto;
    QStringList textosVistos;
    // The watcher is armed before mostra because mostra blocks inside the box's own loop. The
    // action records the title and button texts, then presses Return, which triggers the default
    // button.
    quandoAbrirModal([&](QWidget *m) {
        tituloVisto = m->windowTitle();
        auto *caixa = qobject_cast<QMessageBox *>(m);
        if (caixa)
            for (QAbstractButton *b : caixa->buttons())
                textosVistos << b->text().remove(u'&');
        QTest::keyClick(m, Qt::Key_Return);
    });
    MensagensJanela janela;
    const Resposta r = janela.mostra({titulo, u"TEXTO"_s, Icone::Aviso, Botoes(botoes), Resposta(padrao)});
    QCOMPARE(tituloVisto, titulo);
    // Both lists are sorted because QMessageBox places its buttons according to the platform's
    // layout, not the order they were added.
    textosVistos.sort();
    textos.sort();
    QCOMPARE(textosVistos, textos);
    QCOMPARE(int(r), resposta);
}

void TstAparencia::senhasComAsterisco()
{
    // The login password field also upper-cases what is typed, so its text and its display differ:
    // "abc" is stored as "ABC" but shown as three asterisks.
    TFrmLogin login;
    mostraAtiva(&login);
    QTest::keyClicks(login.EdtSenha, u"abc"_s);
    QCOMPARE(login.EdtSenha->text(), u"ABC"_s);
    QCOMPARE(login.EdtSenha->displayText(), u"***"_s);
    TFrmSenha senha;
    mostraAtiva(&senha);
    // All three fields of the password window must mask their input the same way.
    for (QLineEdit *e : {senha.EdtSenhaAntiga, senha.EdtNovaSenha, senha.EdtNovaSenhaConfirma}) {
        e->setFocus();
        QTest::keyClicks(e, u"x1"_s);
        QCOMPARE(e->displayText(), u"**"_s);
    }
}

// Pairs each window with a button that must react to Enter when focused, including Fechar and
// Sair, which are not default buttons.
void TstAparencia::enterNoBotao_data()
{
    QTest::addColumn<QString>("janela");
    QTest::addColumn<QString>("botao");
    QTest::newRow("senha confirmar") << u"senha"_s << u"BtnConfirmar"_s;
    QTest::newRow("senha fechar") << u"senha"_s << u"BtnFechar"_s;
    QTest::newRow("configuracao confirmar") << u"configuracao"_s << u"BtnSelecionar"_s;
    QTest::newRow("configuracao fechar") << u"configuracao"_s << u"BtnFechar"_s;
    QTest::newRow("bem-vindo importar") << u"bemvindo"_s << u"BtnImportar"_s;
    QTest::newRow("bem-vindo fechar") << u"bemvindo"_s << u"BtnFechar"_s;
    QTest::newRow("atualizacao fechar") << u"atualizacao"_s << u"BtnFechar"_s;
    QTest::newRow("kit fechar") << u"kit"_s << u"BtnFechar"_s;
    QTest::newRow("localiza fechar") << u"localiza"_s << u"BtnFechar"_s;
    QTest::newRow("principal sair") << u"principal"_s << u"BtnSair"_s;
}

void TstAparencia::enterNoBotao()
{
    QFETCH(QString, janela);
    QFETCH(QString, botao);
    std::unique_ptr<QWidget> j = criaJanela(janela);
    mostraAtiva(j.get());
    auto *b = j->findChild<QAbstractButton *>(botao);
    QVERIFY(b && b->isEnabled());
    // Tab focus reason mimics reaching the button with the keyboard.
    b->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), b);
    QList<QPair<QAbstractButton *, QSignalSpy *>> espioes;
    // Only push and tool buttons are watched, since those are the ones Enter or a default could
    // press.
    for (QAbstractButton *outro : j->findChildren<QAbstractButton *>())
        if (qobject_cast<QPushButton *>(outro) || qobject_cast<QToolButton *>(outro))
            espioes << qMakePair(outro, new QSignalSpy(outro, &QAbstractButton::clicked));
    // The configuration's question is answered "Não": nothing is written.
    inst.mensagens.respostas = {Resposta::Nao};
    // Enter goes to the focused button itself, not to the window's default.
    QTest::keyClick(b, Qt::Key_Return);
    for (const auto &[dono, e] : std::as_const(espioes))
        QCOMPARE(qMakePair(dono->objectName(), int(e->count())), qMakePair(dono->objectName(), dono == b ? 1 : 0));
    // The spies were created with new and have no parent, so they are deleted by hand.
    for (const auto &par : std::as_const(espioes))
        delete par.second;
    // Even Sair on the main window and Selecionar on the configuration, answered Não, must not ask
    // for a restart.
    QCOMPARE(reinicios, 0);
}

void TstAparencia::botaoPadrao_data()
{
    QTest::addColumn<QString>("janela");
    QTest::addColumn<QString>("padrao"); // empty: none visible
    QTest::newRow("senha") << u"senha"_s << u"BtnConfirmar"_s;
    QTest::newRow("configuracao") << u"configuracao"_s << u"BtnSelecionar"_s;
    // "Selecionar" is hidden in the lookups: Enter in the grid chooses.
    QTest::newRow("localiza") << u"localiza"_s << QString();
}

// Collects every push button that is both default and visible. Exactly the row's button must be
// found, or none when the row's name is empty.
void TstAparencia::botaoPadrao()
{
    QFETCH(QString, janela);
    QFETCH(QString, padrao);
    std::unique_ptr<QWidget> j = criaJanela(janela);
    mostraAtiva(j.get());
    QStringList padroes;
    for (QPushButton *b : j->findChildren<QPushButton *>())
        if (b->isDefault() && b->isVisible())
            padroes << b->objectName();
    QCOMPARE(padroes, padrao.isEmpty() ? QStringList() : QStringList{padrao});
}

void TstAparencia::senhaSoPeloTeclado()
{
    // Every field left with Enter; the last Enter reaches Confirmar, and
    // the next one confirms (here the previous password is wrong).
    TFrmSenha f;
    mostraAtiva(&f);
    const QList<QPair<QLineEdit *, QString>> passos = {
        {f.EdtSenhaAntiga, u"x"_s}, {f.EdtNovaSenha, u"nova"_s}, {f.EdtNovaSenhaConfirma, u"nova"_s}};
    for (const auto &[campo, texto] : passos) {
        // Focus must already be on each field before typing. The first field gets it as the window
        // opens, and each later one from the previous Enter.
        QCOMPARE(QApplication::focusWidget(), campo);
        QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Return);
    }
    QCOMPARE(QApplication::focusWidget(), f.BtnConfirmar);
    QTest::keyClick(f.BtnConfirmar, Qt::Key_Return);
    // The previous password x does not match the session's M, so the wrong-previous message
    // appears, focus returns to the first field and no shutdown is set.
    QCOMPARE(inst.mensagens.textos(), QStringList{u"SENHA ANTERIOR INVÁLIDA!"_s});
    QCOMPARE(QApplication::focusWidget(), f.EdtSenhaAntiga);
    QVERIFY(!ProgramaEncerrando());
}

QTEST_MAIN(TstAparencia)
// A window at work is neither closed nor left by Esc; idle, both close it.
void TstAparencia::travadaDuranteTrabalho()
{
    QDialog d;
    auto *campo = new QLineEdit(&d);
    bool ocupada = true;
    // The predicate is evaluated at each Esc or close, so flipping ocupada changes the lock
    // without calling TravaDuranteTrabalho again.
    TravaDuranteTrabalho(&d, [&ocupada] { return ocupada; });
    mostraAtiva(&d);
    campo->setFocus();
    QTest::keyClick(campo, Qt::Key_Escape);
    QVERIFY(d.isVisible());
    // close() returns false when the close event was ignored, which is how the lock refuses.
    QVERIFY(!d.close());
    QVERIFY(d.isVisible());
    ocupada = false;
    QTest::keyClick(campo, Qt::Key_Escape);
    QVERIFY(!d.isVisible());
    // Esc hid the dialog, so it is shown again to check that an idle close succeeds.
    mostraAtiva(&d);
    QVERIFY(d.close());
}

#include "tst_aparencia.moc"
