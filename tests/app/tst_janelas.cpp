/*
 * Qt Test cases for the main window, the database update dialog, login, password change,
 * configuration and entry conventions, all run against one test installation shared by every case.
 * initTestCase makes the restart hook count calls, note whether both databases were already
 * closed, and reconnect so that later cases keep working. init resets the session to no
 * competence, no kit, MESTRE logged in and a local system. cleanup deletes the managing body and
 * stores version 0303 again, so each case starts from the same database. The private helpers write
 * rows directly through Banco transactions, and main-window cases replace ExecutaModal so that
 * dialogs are recorded or driven instead of blocking.
 */
#include "app/UAtualiza_Banco.h"
#include "app/UConfiguracao.h"
#include "app/UPrincipal.h"
#include "auth/ULogin.h"
#include "auth/USenha.h"
#include "comum/Instalacao.h"
#include "comum/Janelas.h"
#include "data/AtualizaBanco.h"
#include "ui/Entrada.h"
#include "ui/Reinicio.h"
#include "util/ArquivoIni.h"
#include "util/UFuncoes.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QFileInfo>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Windows mark warning panels with a dynamic property named "vermelho"; a missing property reads
// as false.
bool vermelho(QLabel *l)
{
    return l->property("vermelho").toBool();
}

} // namespace

class TstJanelas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void principalSemGestorNemKit();
    void principalComGestorSemKit();
    void principalKitsDiferentes();
    void principalCompetencia_data();
    void principalCompetencia();
    void menusEBotoes();
    void redeNaoFazBackup();
    void consultasAbremEmModoNavegacao();

    void atualizacao_data();
    void atualizacao();
    void atualizacaoNaoAbreNa0303();

    void loginEscCancela();
    void loginFecharJanelaCancela();
    void loginRespostas();
    void senhaRegrasEmOrdem_data();
    void senhaRegrasEmOrdem();
    void senhaAlteradaEncerra();

    void configuracao();
    void convencoesDeEntrada();

private:
    void gravaGestor();
    void apagaGestor();
    void gravaVersao(const QByteArray &bytesOuTexto, bool bruto = false);
    // Shared by all cases, so changes to its databases and its configuration file must be undone
    // by the case that makes them.
    InstalacaoTeste inst;
    // Calls to the restart hook since the last init, or since a case reset it.
    int reinicios = 0;
    // Set by the restart hook: true only if both BDJUVO and BDJUVOTAB were closed when the restart
    // was requested.
    bool fechadasNoReinicio = false;
};

void TstJanelas::initTestCase()
{
    QVERIFY(inst.inicia());
    DefineReinicio([this] {
        ++reinicios;
        fechadasNoReinicio = !inst.dm->BDJUVO.aberto() && !inst.dm->BDJUVOTAB.aberto();
        // The other cases go on with the same installation, opened again.
        const int local = inst.dm->SistemaLocal;
        // SistemaLocal is forced to 0 only for the reconnection and then restored, so the case
        // that asked for the restart still sees its own value.
        inst.dm->SistemaLocal = 0;
        QVERIFY(inst.dm->ConectaBancos(inst.caminho(u"BANCO/BDJUVO.FDB"_s)));
        inst.dm->SistemaLocal = local;
    });
}

// 000000 and XXXXXXX are the session values of an installation with no competence and no kit,
// which the main window shows as XXX/XXXX and BDQEP: XXXXXXX.
void TstJanelas::init()
{
    DMJUVO = inst.dm.get();
    inst.mensagens.limpa();
    inst.mensagens.respostas.clear();
    LimpaEncerramento();
    reinicios = 0;
    TDMJUVO &dm = *inst.dm;
    dm.CompetenciaAtual = u"000000"_s;
    dm.VersaoKit = dm.VersaoKitTabelas = u"XXXXXXX"_s;
    dm.UsuarioLogado = u"MESTRE"_s;
    dm.SenhaUsuario = Embaralha(u"M"_s);
    dm.SistemaLocal = 0;
}

// Storing 0303 again gives the version the main window treats as current, so no later case opens
// the update dialog by accident.
void TstJanelas::cleanup()
{
    apagaGestor();
    gravaVersao("0303");
}

void TstJanelas::gravaGestor()
{
    // Inserts one managing body with IBGE code 355030 and commits with confirmaRetendo, so the
    // connection stays usable by the window that reads it.
    Banco &b = inst.dm->BDJUVO;
    b.iniciaTransacao();
    b.executa(u"INSERT INTO TB_GESTOR VALUES (1, 'SECRETARIA', 'SP', 'SMS', '11222333000181', 'SMS SP', "
              u"'355030', 'M', '1')"_s);
    b.confirmaRetendo();
}

void TstJanelas::apagaGestor()
{
    // Also clears the session's IBGEGestor, which the row removal alone does not reset.
    Banco &b = inst.dm->BDJUVO;
    b.iniciaTransacao();
    b.executa(u"DELETE FROM TB_GESTOR"_s);
    b.confirmaRetendo();
    inst.dm->IBGEGestor.clear();
}

// With bruto the text is stored exactly as given, skipping Embaralha, so a value that does not
// unscramble to a version can be planted. The bytes are read as Latin-1.
void TstJanelas::gravaVersao(const QByteArray &versao, bool bruto)
{
    Banco &b = inst.dm->BDJUVO;
    b.iniciaTransacao();
    const QString v = QString::fromLatin1(versao);
    b.executa(u"UPDATE TB_CONTROLE SET CTR_IND_1 = :V"_s, {{u"V"_s, bruto ? v : Embaralha(v)}});
    b.confirmaRetendo();
}

void TstJanelas::principalSemGestorNemKit()
{
    TFrmPrincipal w;
    w.show();
    // No body and no kit: a red warning, with the competence and kit panels showing their
    // placeholder values.
    QCOMPARE(w.PanAviso->text(), u"NECESSÁRIO CADASTRAR O GESTOR E IMPORTAR O BDQEP"_s);
    QVERIFY(vermelho(w.PanAviso));
    QCOMPARE(w.PanCmpt->text(), u"XXX/XXXX"_s);
    QCOMPARE(w.PanKitQEP->text(), u"BDQEP: XXXXXXX"_s);
    QVERIFY(!vermelho(w.PanKitQEP));
    QCOMPARE(w.PanVersaoSistema->text(), u"Versão:03.03"_s);
    QCOMPARE(w.PanLogin->text(), u"MESTRE"_s);
    // Production, report, lookup and operational menus and their toolbar buttons stay closed. Only
    // the body registry, the database, help items and Sair respond.
    for (const QString &m : {u"MnuProducao"_s, u"MnuRelatorio"_s, u"MnuConsulta"_s, u"MnuOperacional"_s})
        QVERIFY2(!w.Menu(m)->menuAction()->isEnabled(), qPrintable(m));
    for (const QString &a : {u"MnuPaciente"_s, u"MnuProfissional"_s, u"MnuAlterarSenha"_s})
        QVERIFY2(!w.Acao(a)->isEnabled(), qPrintable(a));
    for (const QString &a : {u"MnuGestor"_s, u"MnuBancoDados"_s, u"MnuLeiaMe"_s, u"MnuLayout"_s, u"MnuSobre"_s})
        QVERIFY2(w.Acao(a)->isEnabled(), qPrintable(a));
    for (QToolButton *b : {w.BtnAtendimentoPsicossocial, w.BtnVerificarPendencia, w.BtnExportarArqQEP,
                           w.BtnImportarArqJUVO, w.BtnBackup})
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    QVERIFY(w.BtnSair->isEnabled());
    QCOMPARE(w.BtnAtendimentoPsicossocial->text(), u"Atendimento\nPsicossocial"_s);
    QCOMPARE(w.BtnAtendimentoPsicossocial->toolTip(), u"Cadastrar Atendimento Psicossocial"_s);

    // Sobre has no window and only shows the EM DESENVOLVIMENTO notice, titled AVISO.
    w.Acao(u"MnuSobre"_s)->trigger();
    QCOMPARE(inst.mensagens.textos(), QStringList{u"EM DESENVOLVIMENTO"_s});
    QCOMPARE(inst.mensagens.mostradas[0].titulo, u"AVISO"_s);

    // With a kit but still no managing body the warning is shorter.
    inst.dm->CompetenciaAtual = u"202601"_s;
    TFrmPrincipal w2;
    w2.show();
    QCOMPARE(w2.PanAviso->text(), u"NECESSÁRIO CADASTRAR O GESTOR"_s);

    // The first save of the managing body opens everything at once.
    gravaGestor();
    // GestorCadastrado updates the already open window without rebuilding it, so the menus and the
    // warning change in place.
    w.GestorCadastrado();
    QVERIFY(w.Menu(u"MnuConsulta"_s)->menuAction()->isEnabled());
    QVERIFY(w.Acao(u"MnuAlterarSenha"_s)->isEnabled());
    QCOMPARE(w.PanAviso->text(), u"KELMARO"_s);
    QVERIFY(!vermelho(w.PanAviso));
}

void TstJanelas::principalComGestorSemKit()
{
    gravaGestor();
    TFrmPrincipal w;
    w.show();
    // With a body but no kit, operational items open and the red warning names the missing kit.
    QCOMPARE(w.PanAviso->text(), u"BDQEP NAO IMPORTADO"_s);
    QVERIFY(vermelho(w.PanAviso));
    QVERIFY(w.Menu(u"MnuOperacional"_s)->menuAction()->isEnabled());
    QCOMPARE(inst.dm->IBGEGestor, u"355030"_s);
    // The state code 35 is the first two digits of the body's IBGE code 355030.
    QCOMPARE(inst.dm->CodigoUFGestor, u"35"_s);

    inst.mensagens.limpa();
    w.Acao(u"MnuExportarJUVO"_s)->trigger(); // guarded item whose window exists
    QCOMPARE(inst.mensagens.textos(), QStringList{u"GESTOR E/OU COMPETÊNCIA NÃO INFORMADA(O)"_s});
    QVERIFY(inst.mensagens.mostradas[0].icone == Icone::Aviso);
    // Both the body-only guard and the body-plus-kit guard fail, because competence 000000 counts
    // as not informed.
    for (int g : {int(TFrmPrincipal::GuardaG), TFrmPrincipal::GuardaG | TFrmPrincipal::GuardaK})
        QVERIFY(!w.PassaGuardas(g));
}

void TstJanelas::principalKitsDiferentes()
{
    gravaGestor();
    TDMJUVO &dm = *inst.dm;
    // Competence 201503 against kit tables 201504A: the kit panel shows the tables' version in red
    // and the warning asks for an update.
    dm.CompetenciaAtual = u"201503"_s;
    dm.VersaoKit = u"201503A"_s;
    dm.VersaoKitTabelas = u"201504A"_s;
    TFrmPrincipal w;
    w.show();
    QCOMPARE(w.PanAviso->text(), u"KIT BDQEP ESTÁ DIFERENTE DA COMPETÊNCIA. FAVOR ATUALIZAR O BDQEP."_s);
    QVERIFY(vermelho(w.PanAviso));
    QVERIFY(vermelho(w.PanKitQEP));
    QCOMPARE(w.PanKitQEP->text(), u"BDQEP: 201504A"_s);

    inst.mensagens.limpa();
    QVERIFY(!w.PassaGuardas(TFrmPrincipal::GuardaG | TFrmPrincipal::GuardaK));
    // The guard's message splits the same text over two lines, unlike the panel.
    QCOMPARE(inst.mensagens.textos(),
             QStringList{u"KIT BDQEP ESTÁ DIFERENTE DA COMPETÊNCIA. \nFAVOR ATUALIZAR O BDQEP."_s});
    // Reports and registries still open.
    QVERIFY(w.PassaGuardas(TFrmPrincipal::GuardaG));
    // With a body and a competence, the export item passes its guard and reaches the EM
    // DESENVOLVIMENTO notice.
    w.Acao(u"MnuExportarJUVO"_s)->trigger();
    QCOMPARE(inst.mensagens.textos().last(), u"EM DESENVOLVIMENTO"_s);

    // After a kit import the panels follow the session values.
    dm.VersaoKitTabelas = u"201503A"_s;
    w.AtualizaAposImportarKit();
    QCOMPARE(w.PanKitQEP->text(), u"BDQEP: 201503A"_s);
    QVERIFY(!vermelho(w.PanKitQEP));
    // 201503 is shown as MAR/2015, both on the panel and in the session's CompetenciaExibida.
    QCOMPARE(w.PanCmpt->text(), u"MAR/2015"_s);
    QCOMPARE(dm.CompetenciaExibida, u"MAR/2015"_s);
}

void TstJanelas::principalCompetencia_data()
{
    QTest::addColumn<QString>("competencia");
    QTest::addColumn<QString>("exibida");
    // The first and last months test both ends of the month abbreviations.
    QTest::newRow("janeiro") << u"202601"_s << u"JAN/2026"_s;
    QTest::newRow("dezembro") << u"202612"_s << u"DEZ/2026"_s;
}

void TstJanelas::principalCompetencia()
{
    QFETCH(QString, competencia);
    QFETCH(QString, exibida);
    gravaGestor();
    inst.dm->CompetenciaAtual = competencia;
    // Kit versions equal to the competence plus a letter count as matching, so both guards pass
    // without any message.
    inst.dm->VersaoKit = inst.dm->VersaoKitTabelas = competencia + u'A';
    TFrmPrincipal w;
    w.show();
    QCOMPARE(w.PanCmpt->text(), exibida);
    QCOMPARE(w.PanAviso->text(), u"KELMARO"_s);
    QVERIFY(!vermelho(w.PanAviso));
    QVERIFY(w.PassaGuardas(TFrmPrincipal::GuardaG | TFrmPrincipal::GuardaK));
    QVERIFY(inst.mensagens.mostradas.isEmpty());
}

void TstJanelas::menusEBotoes()
{
    TFrmPrincipal w;
    const QStringList esperados = {u"CADASTRO"_s, u"PRODUÇÃO"_s, u"RELATÓRIO"_s, u"CONSULTA"_s,
                                   u"OPERACIONAL"_s, u"CONFIGURAÇÃO"_s};
    QStringList titulos;
    for (QAction *a : w.menuBar()->actions())
        titulos << a->text();
    // The bar holds exactly these six menus, in this order. The help menu exists with its title
    // but is not one of the bar's actions.
    QCOMPARE(titulos, esperados);
    QCOMPARE(w.Menu(u"MnuAjuda"_s)->title(), u"AJUDA"_s);
    // Fifteen lookups, the same count consultasAbremEmModoNavegacao expects to open.
    QCOMPARE(w.Menu(u"MnuConsulta"_s)->actions().size(), 15);
    QVERIFY(!w.Acao(u"MnuImportarProfissionaisCNES"_s)->isVisible());
    // The attendance item opens its window; a function whose window is not
    // there yet is visible, closed, and says so.
    QVERIFY(w.Acao(u"MnuAtendimentoPsicossocial"_s)->isEnabled());
    for (const QString &nome : {u"MnuEspelhoAtendimento"_s, u"MnuRelAtendimento"_s, u"MnuImportarArquivoJUVO"_s}) {
        QAction *a = w.Acao(nome);
        QVERIFY2(a->isVisible(), qPrintable(nome));
        // Each item must either open or carry a tooltip that explains why it is closed.
        QVERIFY2(a->isEnabled() || !a->toolTip().isEmpty(), qPrintable(nome));
    }
    // Sair closes the main window.
    w.show();
    QTest::mouseClick(w.BtnSair, Qt::LeftButton);
    QVERIFY(!w.isVisible());
}

void TstJanelas::redeNaoFazBackup()
{
    TFrmPrincipal w;
    // SistemaLocal 1 is the network setting (the configuration writes 1 for Rede). The network
    // guard refuses backups there and passes again at 0.
    inst.dm->SistemaLocal = 1;
    QVERIFY(!w.PassaGuardas(TFrmPrincipal::GuardaRede));
    QCOMPARE(inst.mensagens.textos(), QStringList{u"BACKUP SÓ PODE SER REALIZADO ATRAVÉS DO SERVIDOR!"_s});
    inst.dm->SistemaLocal = 0;
    QVERIFY(w.PassaGuardas(TFrmPrincipal::GuardaRede));
}

void TstJanelas::consultasAbremEmModoNavegacao()
{
    gravaGestor();
    inst.dm->CompetenciaAtual = u"202601"_s;
    inst.dm->VersaoKit = inst.dm->VersaoKitTabelas = u"202601A"_s;
    TFrmPrincipal w;
    w.show();
    QStringList abertas;
    // Each lookup dialog is recorded by object name and returns 0 at once instead of running
    // modally.
    w.ExecutaModal = [&](QDialog &d) {
        abertas << d.objectName();
        return 0;
    };
    const QList<QAction *> itens = w.Menu(u"MnuConsulta"_s)->actions();
    for (QAction *a : itens)
        if (a->isEnabled())
            a->trigger();
    QCOMPARE(abertas.size(), 15); // every lookup, the patients' too
    QVERIFY(abertas.contains(u"FrmLocalizaCID"_s));
    QVERIFY(abertas.contains(u"FrmLocalizaPaciente"_s));
    QVERIFY(inst.mensagens.mostradas.isEmpty());
}

void TstJanelas::atualizacao_data()
{
    QTest::addColumn<QByteArray>("versao");
    QTest::addColumn<bool>("bruto");
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<bool>("atualiza");
    // Columns: the stored version, whether to store it unscrambled, the version steps expected in
    // the log, and whether the update succeeds. From 0302 there is one step; from 0299 there are
    // four steps, 0300 to 0303; an unreadable raw value gives no step and fails.
    QTest::newRow("0302") << QByteArray("0302") << false << QStringList{u"0303"_s} << true;
    QTest::newRow("0299") << QByteArray("0299") << false
                          << QStringList{u"0300"_s, u"0301"_s, u"0302"_s, u"0303"_s} << true;
    QTest::newRow("ilegivel") << QByteArray("AB#Z") << true << QStringList{} << false;
}

void TstJanelas::atualizacao()
{
    QFETCH(QByteArray, versao);
    QFETCH(bool, bruto);
    QFETCH(QStringList, passos);
    QFETCH(bool, atualiza);
    gravaVersao(versao, bruto);
    Banco &b = inst.dm->BDJUVO;
    b.iniciaTransacao();
    // CTR_IND_2 starts as scrambled 0000, so the final check can tell whether the update rewrote
    // it.
    b.executa(u"UPDATE TB_CONTROLE SET CTR_IND_2 = :V"_s, {{u"V"_s, Embaralha(u"0000"_s)}});
    b.confirmaRetendo();

    TFrmPrincipal w;
    QStringList abertas;
    QString log;
    bool botaoDesabilitado = false;
    // The update dialog opens from show() through ExecutaModal. OK runs the update, the button
    // must be disabled afterwards, and the log is read before Fechar closes the dialog.
    w.ExecutaModal = [&](QDialog &d) {
        abertas << d.objectName();
        auto &f = static_cast<TFrmAtualiza_Banco &>(d);
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        botaoDesabilitado = !f.BtnOK->isEnabled();
        log = f.MemLog->toPlainText();
        QTest::mouseClick(f.BtnFechar, Qt::LeftButton);
        return 0;
    };
    w.show();
    QCOMPARE(abertas, QStringList{u"FrmAtualiza_Banco"_s});
    QVERIFY(botaoDesabilitado);
    QCOMPARE(w.Atualizado(), atualiza);

    QStringList registrados;
    // Each step's log line ends in its four-digit version, taken with right(4) and compared in
    // order.
    for (const QString &l : log.split(u'\n'))
        if (l.startsWith(u"-> ALTERANDO O BANCO PARA VERSÃO "_s))
            registrados << l.right(4);
    QCOMPARE(registrados, passos);
    AtualizacaoBanco a(*inst.dm);
    if (atualiza) {
        QCOMPARE(a.VersaoAtual(), 303);
        QVERIFY(log.endsWith(u"\n-> ATUALIZADO COM SUCESSO.\n\n-> CLIQUE NO BOTÃO FECHAR PARA INICIAR O JUVO."_s));
        QCOMPARE(inst.mensagens.mostradas.first().titulo, u"SUCESSO"_s);
        Consulta c(b, u"SELECT CTR_IND_2 FROM TB_CONTROLE"_s);
        c.executa();
        QVERIFY(c.temLinha());
        // Only the run through all four steps, from 0299, leaves CTR_IND_2 as 0100; from 0302 it
        // stays 0000.
        QCOMPARE(Desembaralha(c.texto(u"CTR_IND_2"_s)), passos.size() == 4 ? u"0100"_s : u"0000"_s);
    } else {
        // An unreadable stored version makes VersaoAtual return -1. The failure is reported as an
        // error titled ATENÇÃO.
        QCOMPARE(a.VersaoAtual(), -1);
        QVERIFY(log.contains(u"-> NÃO ATUALIZADO."_s));
        QCOMPARE(inst.mensagens.mostradas.first().titulo, u"ATENÇÃO"_s);
        QVERIFY(inst.mensagens.mostradas.first().icone == Icone::Erro);
        // The main window closes: the program ends.
        QTRY_VERIFY(!w.isVisible());
    }
}

void TstJanelas::atualizacaoNaoAbreNa0303()
{
    TFrmPrincipal w;
    int abertas = 0;
    // Counts any modal that opens. With 0303 stored by cleanup, show() must open none and report
    // the base as updated.
    w.ExecutaModal = [&](QDialog &) { return ++abertas; };
    w.show();
    QCOMPARE(abertas, 0);
    QVERIFY(w.Atualizado());
}

void TstJanelas::loginEscCancela()
{
    TFrmLogin login;
    mostraAtiva(&login);
    QTest::keyClicks(login.EdtUsuario, u"mestre"_s);
    // Esc rejects the login even with a user name typed, leaving Entrou false.
    QTest::keyClick(login.EdtUsuario, Qt::Key_Escape);
    QVERIFY(!login.isVisible());
    QVERIFY(!login.Entrou());
    QCOMPARE(login.result(), int(QDialog::Rejected));
}

void TstJanelas::loginFecharJanelaCancela()
{
    TFrmLogin login;
    mostraAtiva(&login);
    QTest::keyClicks(login.EdtUsuario, u"MESTRE"_s);
    QTest::keyClicks(login.EdtSenha, u"M"_s);
    // Closing the window with both fields filled neither logs in nor validates, so no message
    // appears.
    login.close();
    QVERIFY(!login.Entrou());
    QVERIFY(inst.mensagens.mostradas.isEmpty());
}

void TstJanelas::loginRespostas()
{
    TFrmLogin login;
    mostraAtiva(&login);
    // Enter with an empty password only moves on; typing becomes upper case.
    login.EdtUsuario->setFocus();
    QTest::keyClicks(login.EdtUsuario, u"fulano"_s);
    QCOMPARE(login.EdtUsuario->text(), u"FULANO"_s);
    QTest::keyClick(login.EdtUsuario, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), login.EdtSenha);
    QVERIFY(inst.mensagens.mostradas.isEmpty());

    QTest::keyClicks(login.EdtSenha, u"m"_s);
    QTest::keyClick(login.EdtSenha, Qt::Key_Return);
    // FULANO does not exist: the message appears and focus goes back to the user field to be
    // corrected.
    QCOMPARE(inst.mensagens.textos(), QStringList{u"USUÁRIO NÃO CADASTRADO!"_s});
    QCOMPARE(QApplication::focusWidget(), login.EdtUsuario);

    inst.mensagens.limpa();
    login.EdtUsuario->setText(u"MESTRE"_s);
    login.EdtSenha->setText(u"X"_s);
    // Once a password is filled, Enter on the user field tries to log in directly instead of only
    // moving on.
    QTest::keyClick(login.EdtUsuario, Qt::Key_Return);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"SENHA INVÁLIDA!"_s});
    QCOMPARE(QApplication::focusWidget(), login.EdtSenha);
    QVERIFY(login.isVisible());

    inst.mensagens.limpa();
    login.EdtUsuario->setText(u" MESTRE "_s);
    login.EdtSenha->setText(u" M "_s);
    // Spaces around both fields are trimmed, so " MESTRE " with " M " logs in. The keypad Enter
    // works like Return, and the session keeps the scrambled password.
    QTest::keyClick(login.EdtSenha, Qt::Key_Enter);
    QVERIFY(inst.mensagens.mostradas.isEmpty());
    QVERIFY(login.Entrou());
    QVERIFY(!login.isVisible());
    QCOMPARE(inst.dm->UsuarioLogado, u"MESTRE"_s);
    QCOMPARE(inst.dm->SenhaUsuario, Embaralha(u"M"_s));
}

void TstJanelas::senhaRegrasEmOrdem_data()
{
    QTest::addColumn<QString>("antiga");
    QTest::addColumn<QString>("nova");
    QTest::addColumn<QString>("confirma");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");
    // Each row breaks several rules, so only the first one in order is reported. A blank new
    // password comes before equality, equality with the previous password before confirmation, and
    // confirmation before the previous password, which is wrong in every row (X or Q against M).
    // The last row confirms "ABC" with " ABC" without complaint, so the confirmation is compared
    // after trimming.
    QTest::newRow("nova vazia") << u"X"_s << u"  "_s << u"Y"_s << u"NOVA SENHA É OBRIGATÓRIA!"_s
                                << u"EdtNovaSenha"_s;
    QTest::newRow("igual antes da anterior") << u"Q"_s << u"Q"_s << u"Z"_s
                                             << u"NOVA SENHA DEVE SER DIFERENTE DA ANTERIOR!"_s << u"EdtNovaSenha"_s;
    QTest::newRow("confirmacao") << u"X"_s << u"ABC"_s << u"ABD"_s
                                 << u"NOVA SENHA DIFERENTE DA SENHA DE CONFIRMAÇÃO!"_s << u"EdtNovaSenhaConfirma"_s;
    QTest::newRow("anterior errada") << u"X"_s << u"ABC"_s << u" ABC"_s << u"SENHA ANTERIOR INVÁLIDA!"_s
                                     << u"EdtSenhaAntiga"_s;
}

void TstJanelas::senhaRegrasEmOrdem()
{
    QFETCH(QString, antiga);
    QFETCH(QString, nova);
    QFETCH(QString, confirma);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    TFrmSenha f;
    mostraAtiva(&f);
    f.EdtSenhaAntiga->setText(antiga);
    f.EdtNovaSenha->setText(nova);
    f.EdtNovaSenhaConfirma->setText(confirma);
    // Confirmar is clicked with the mouse. Focus goes to the field of the broken rule, and the
    // window stays open with no shutdown set.
    QTest::mouseClick(f.BtnConfirmar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), QStringList{mensagem});
    QCOMPARE(QApplication::focusWidget()->objectName(), foco);
    QVERIFY(f.isVisible());
    QVERIFY(!ProgramaEncerrando());
}

void TstJanelas::senhaAlteradaEncerra()
{
    TFrmSenha f;
    mostraAtiva(&f);
    // The previous m matches M once upper-cased, and nova1 typed in the new field equals NOVA1 in
    // the confirmation for the same reason.
    QTest::keyClicks(f.EdtSenhaAntiga, u"m"_s);
    QTest::keyClick(f.EdtSenhaAntiga, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.EdtNovaSenha);
    QTest::keyClicks(f.EdtNovaSenha, u"nova1"_s);
    QTest::keyClicks(f.EdtNovaSenhaConfirma, u"NOVA1"_s);
    QTest::mouseClick(f.BtnConfirmar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(),
             QStringList{u"SENHA ALTERADA COM SUCESSO!\nO SISTEMA SERÁ FECHADO PARA REFAZER O LOGIN."_s});
    QCOMPARE(inst.mensagens.mostradas[0].titulo, u"SUCESSO"_s);
    // Success sets the shutdown flag without calling the restart hook, and the stored password is
    // the scrambled NOVA1.
    QVERIFY(ProgramaEncerrando());
    QCOMPARE(reinicios, 0);
    Consulta c(inst.dm->BDJUVO, u"SELECT DS_SENHA FROM TB_USUARIO WHERE NO_LOGIN = 'MESTRE'"_s);
    c.executa();
    QVERIFY(c.temLinha());
    QCOMPARE(Desembaralha(c.texto(u"DS_SENHA"_s)), u"NOVA1"_s);
    // Back to the initial password for the other cases.
    inst.dm->BDJUVO.iniciaTransacao();
    inst.dm->BDJUVO.executa(u"UPDATE TB_USUARIO SET DS_SENHA = :S"_s, {{u"S"_s, Embaralha(u"M"_s)}});
    inst.dm->BDJUVO.confirmaRetendo();
}

void TstJanelas::configuracao()
{
    const QString arquivo = inst.dm->ArquivoConfiguracao();
    // Reads the file's raw bytes, so "nothing written" can be checked byte for byte.
    auto conteudo = [&] {
        QFile f(arquivo);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    const QByteArray antes = conteudo();
    {
        TFrmConfiguracao f;
        QVERIFY(f.RbLocal->isChecked());
        QCOMPARE(f.EdtServidor->text(), u"localhost"_s);
        QVERIFY(!f.EdtServidor->isEnabled());
        QCOMPARE(f.EdtCaminho->text(), inst.caminho(u"BANCO/BDJUVO.FDB"_s));

        // Network mode enables an empty server field, and Selecionar refuses while it stays empty.
        f.RbRede->setChecked(true);
        QVERIFY(f.EdtServidor->isEnabled());
        QVERIFY(f.EdtServidor->text().isEmpty());
        QTest::mouseClick(f.BtnSelecionar, Qt::LeftButton);
        QCOMPARE(inst.mensagens.textos(), QStringList{u"CAMPO SERVIDOR NÃO PREENCHIDO!"_s});

        // "No" to the confirmation keeps everything as it was.
        inst.mensagens.limpa();
        // Spaces around the server name are trimmed when it is written, so "servidor01" is stored.
        f.EdtServidor->setText(u"  servidor01  "_s);
        inst.mensagens.respostas = {Resposta::Nao};
        QTest::mouseClick(f.BtnSelecionar, Qt::LeftButton);
        QCOMPARE(inst.mensagens.textos(),
                 QStringList{u"O SISTEMA SERÁ FECHADO APÓS A APLICAÇÃO DAS CONFIGURAÇÕES!\nCONFIRMA A CONFIGURAÇÃO?"_s});
        QCOMPARE(conteudo(), antes);
        QCOMPARE(reinicios, 0);

        // Sim writes the file and asks for one restart.
        inst.mensagens.respostas = {Resposta::Sim};
        QTest::mouseClick(f.BtnSelecionar, Qt::LeftButton);
        QCOMPARE(reinicios, 1);
        QVERIFY(ProgramaEncerrando());
        // The new instance opens the same files: these were let go first.
        QVERIFY(fechadasNoReinicio);
    }
    ArquivoIni ini(arquivo);
    QVERIFY(ini.carrega());
    QCOMPARE(ini.le(u"DB"_s, u"IP"_s), u"servidor01"_s);
    QCOMPARE(ini.le(u"CONFIGURACAO"_s, u"SISTEMALOCAL"_s), u"1"_s);
    QCOMPARE(ini.le(u"QEP"_s, u"KIT"_s), inst.caminho(u"KITQEP"_s)); // other keys kept
    {
        TFrmConfiguracao f; // shows what was written
        QVERIFY(f.RbRede->isChecked());
        QCOMPARE(f.EdtServidor->text(), u"servidor01"_s);
        // Switching back to local and confirming writes SISTEMALOCAL 0. The session is reset by
        // hand because only the file changed.
        f.RbLocal->setChecked(true);
        inst.mensagens.respostas = {Resposta::Sim};
        QTest::mouseClick(f.BtnSelecionar, Qt::LeftButton);
    }
    QVERIFY(ini.carrega());
    QCOMPARE(ini.le(u"CONFIGURACAO"_s, u"SISTEMALOCAL"_s), u"0"_s);
    inst.dm->SistemaLocal = 0;

    // A local folder without databases: new empty ones only when the user
    // says so; "Não" writes and creates nothing.
    const QString vazia = inst.caminho(u"OUTRA/BDJUVO.FDB"_s);
    const QByteArray comLocal = conteudo();
    for (const Resposta resposta : {Resposta::Nao, Resposta::Sim}) {
        TFrmConfiguracao f;
        f.EdtCaminho->setText(vazia);
        inst.mensagens.limpa();
        // The first answer confirms the configuration. The second answers the empty-databases
        // question, whose default is Não.
        inst.mensagens.respostas = {Resposta::Sim, resposta};
        reinicios = 0;
        QTest::mouseClick(f.BtnSelecionar, Qt::LeftButton);
        // The folder in the message is the path's folder, without the file name.
        QCOMPARE(inst.mensagens.textos().value(1),
                 u"NÃO EXISTE BANCO DE DADOS NA PASTA "_s + inst.caminho(u"OUTRA"_s) +
                     u".\nSERÃO CRIADOS BANCOS DE DADOS NOVOS, VAZIOS.\nDESEJA CONTINUAR?"_s);
        QCOMPARE(inst.mensagens.mostradas.value(1).padrao, Resposta::Nao);
        const bool sim = resposta == Resposta::Sim;
        QCOMPARE(reinicios, sim ? 1 : 0);
        QCOMPARE(QFileInfo::exists(vazia), sim);
        QCOMPARE(QFileInfo::exists(inst.caminho(u"OUTRA/BDJUVOTAB.FDB"_s)), sim);
        // After Não the configuration file is byte for byte as before.
        if (!sim)
            QCOMPARE(conteudo(), comLocal);
    }
    QVERIFY(ini.carrega());
    // After the Sim round the new path is stored under DB/BANCO.
    QCOMPARE(ini.le(u"DB"_s, u"BANCO"_s), vazia);
    // Back to the installation's own databases for the other cases.
    ini.escreve(u"DB"_s, u"BANCO"_s, inst.caminho(u"BANCO/BDJUVO.FDB"_s));
    QVERIFY(ini.grava());
    // The session path is set too, because this case changed only the file and the session would
    // otherwise keep pointing at OUTRA.
    inst.dm->CaminhoBanco = inst.caminho(u"BANCO/BDJUVO.FDB"_s);
}

void TstJanelas::convencoesDeEntrada()
{
    QDialog janela;
    auto *a = new QLineEdit(&janela);
    auto *b = new QLineEdit(&janela);
    auto *cancelar = new QPushButton(u"Cancelar"_s, &janela);
    auto *layout = new QVBoxLayout(&janela);
    layout->addWidget(a);
    layout->addWidget(b);
    layout->addWidget(cancelar);
    // ConvencoesEntrada runs the field's check when focus leaves it, marks a failure with the
    // "invalido" property and a red base colour, and skips the check when focus moves to the
    // registered cancel button.
    auto *conv = new ConvencoesEntrada(&janela);
    conv->ignoraAoSairPara(cancelar);
    int verificacoes = 0;
    conv->verificaAoSair(a, [&] {
        ++verificacoes;
        return a->text() == u"OK"_s;
    });
    // ConverteCaixa makes the field upper-case what is typed, so "ok" becomes OK and passes the
    // check.
    ConverteCaixa(a);
    mostraAtiva(&janela);

    a->setFocus();
    QTest::keyClicks(a, u"ok"_s);
    QCOMPARE(a->text(), u"OK"_s);
    QTest::keyClick(a, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), b);
    // Enter moved focus to the next field, and that move counted as leaving the first one, so the
    // check ran once.
    QCOMPARE(verificacoes, 1);
    QCOMPARE(a->property("invalido").toBool(), false);

    a->setFocus();
    a->setText(u"X"_s);
    b->setFocus();
    // A plain focus change runs the check as well. X fails it, so the field is marked and painted
    // red.
    QCOMPARE(verificacoes, 2);
    QCOMPARE(a->property("invalido").toBool(), true);
    QCOMPARE(a->palette().color(QPalette::Base), QColor(Qt::red));

    // Leaving for the cancel button checks nothing.
    a->setFocus();
    cancelar->setFocus();
    // The count stays at two: moving to Cancelar ran no check.
    QCOMPARE(verificacoes, 2);
}

QTEST_MAIN(TstJanelas)
#include "tst_janelas.moc"
