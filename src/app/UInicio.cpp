/*
 * Runs the program's start-up in sequence. It installs the window-based message service for the
 * whole run, starts the data module and asks for login. When no managing body is recorded it
 * offers the welcome and import windows, then shows the main window and enters the event loop.
 * Returns 0 when a stage ends the run and 1 when the data module throws while starting.
 */
#include "app/UInicio.h"

#include "app/UBemVindo.h"
#include "app/UConfiguracao.h"
#include "app/UPrincipal.h"
#include "auth/ULogin.h"
#include "reference/UImportarTabelasJUVOAnterior.h"
#include "data/UDMJUVO.h"
#include "ui/MensagensJanela.h"
#include "ui/Reinicio.h"
#include "util/Mensagens.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>

using namespace Qt::StringLiterals;

int ExecutaJUVO(const QString &pastaSistema)
{
    MensagensJanela mensagens;
    UsaServicoMensagens usa(&mensagens);

    TDMJUVO dm(pastaSistema);
    try {
        // The configuration window always ends this run: it either closes
        // the program or restarts it with the new settings.
        const bool continua = dm.Inicia([] {
            TFrmConfiguracao f;
            f.exec();
            return false;
        });
        // A pending end or restart stops here, before the login window.
        if (!continua || ProgramaEncerrando())
            return 0;
    } catch (const ErroBanco &e) {
        Erro(e.texto());
        return 1;
    }

    {
        TFrmLogin login;
        login.exec();
        if (!login.Entrou())
            return 0;
    }

    // Defaults to true, so a read error shows its message but skips the welcome window.
    bool temGestor = true;
    try {
        temGestor = dm.LeGestor();
    } catch (const ErroBanco &e) {
        Erro(e.texto());
    }
    if (!temGestor) {
        TFrmBemVindo bemVindo;
        bemVindo.exec();
        if (bemVindo.ImportarEscolhido()) {
            TFrmImportarTabelasJuvoAterior importar;
            importar.exec();
        }
    }

    TFrmPrincipal principal;
    // Without a window manager "maximised" means nothing: fill the screen.
    if (QScreen *tela = QGuiApplication::primaryScreen())
        principal.setGeometry(tela->availableGeometry());
    principal.showMaximized();
    // Showing runs the main window's first-show work, which may open windows of its own. If an end
    // is pending by then, the event loop is not entered.
    if (ProgramaEncerrando())
        return 0;
    return QApplication::exec();
}
