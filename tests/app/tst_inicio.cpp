#include "app/UBemVindo.h"
#include "app/UInicio.h"
#include "app/UPrincipal.h"
#include "auth/ULogin.h"
#include "data/UDMJUVO.h"
#include "ui/Reinicio.h"
#include "util/ArquivoIni.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Acts on the modal window on top once it shows, as a user would. The
// watch ends with its owner, so that no case acts on another's windows.
void quandoAparecer(QObject *dono, const QString &nome, std::function<void(QWidget *)> acao)
{
    auto *timer = new QTimer(dono);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, nome, acao] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == nome && w->isVisible()) {
                timer->stop();
                acao(w);
                return;
            }
        }
    });
    timer->start();
}

// An installation already configured, as after the first run.
void preparaInstalacao(QTemporaryDir &pasta)
{
    TDMJUVO dm(pasta.path());
    QVERIFY(dm.Inicia());
}

} // namespace

// The whole start-up sequence of the program, driven through its windows.
class TstInicio : public QObject
{
    Q_OBJECT
private slots:
    void escNoLoginEncerra();
    void entraPeloLoginAteAJanelaPrincipal();
};

void TstInicio::escNoLoginEncerra()
{
    QObject dono;
    QTemporaryDir pasta;
    preparaInstalacao(pasta);
    bool principalApareceu = false;
    quandoAparecer(&dono, u"FrmLogin"_s, [](QWidget *w) {
        auto *login = static_cast<TFrmLogin *>(w);
        QTest::keyClick(login->EdtUsuario, Qt::Key_Escape);
    });
    quandoAparecer(&dono, u"FrmPrincipal"_s, [&](QWidget *w) {
        principalApareceu = true;
        w->close();
    });
    QCOMPARE(ExecutaJUVO(pasta.path()), 0);
    QVERIFY(!principalApareceu);
}

void TstInicio::entraPeloLoginAteAJanelaPrincipal()
{
    QObject dono;
    QTemporaryDir pasta;
    preparaInstalacao(pasta);
    QStringList vistas;
    quandoAparecer(&dono, u"FrmLogin"_s, [&](QWidget *w) {
        vistas << w->objectName();
        auto *login = static_cast<TFrmLogin *>(w);
        login->EdtUsuario->setText(u"MESTRE"_s);
        login->EdtSenha->setText(u"M"_s);
        QTest::keyClick(login->EdtSenha, Qt::Key_Return);
    });
    // No managing body yet: the welcome window comes before the main one.
    quandoAparecer(&dono, u"FrmBemVindo"_s, [&](QWidget *w) {
        vistas << w->objectName();
        QTest::mouseClick(static_cast<TFrmBemVindo *>(w)->BtnFechar, Qt::LeftButton);
    });
    QString usuario;
    QString nomeExibido;
    quandoAparecer(&dono, u"FrmPrincipal"_s, [&](QWidget *w) {
        vistas << w->objectName();
        usuario = static_cast<TFrmPrincipal *>(w)->PanLogin->text();
        nomeExibido = QGuiApplication::applicationDisplayName();
        QTest::mouseClick(static_cast<TFrmPrincipal *>(w)->BtnSair, Qt::LeftButton);
    });
    QCOMPARE(ExecutaJUVO(pasta.path()), 0);
    QCOMPARE(vistas, (QStringList{u"FrmLogin"_s, u"FrmBemVindo"_s, u"FrmPrincipal"_s}));
    QCOMPARE(usuario, u"MESTRE"_s);
    // No display name of its own: Qt would append it to every window title
    // ("AVISO — JUVO").
    QCOMPARE(nomeExibido, QCoreApplication::applicationName());
}

QTEST_MAIN(TstInicio)
#include "tst_inicio.moc"
