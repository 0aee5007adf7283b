/*
 * Keeps a process-wide flag saying the program is ending, plus a restart action that can be
 * replaced. ReiniciaPrograma closes both databases, runs that action or starts a detached copy of
 * the executable, then sets the flag and leaves the event loop.
 */
#include "ui/Reinicio.h"

#include "data/UDMJUVO.h"

#include <QApplication>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {
bool encerrando = false;
std::function<void()> &reinicio()
{
    static std::function<void()> r;
    return r;
}
} // namespace

void DefineReinicio(std::function<void()> r)
{
    reinicio() = std::move(r);
}

void LimpaEncerramento()
{
    encerrando = false;
}

bool ProgramaEncerrando()
{
    return encerrando;
}

void EncerraPrograma()
{
    encerrando = true;
    QCoreApplication::exit(0);
}

void ReiniciaPrograma()
{
    // The new instance opens the same files: this one lets go of them first.
    if (DMJUVO) {
        DMJUVO->BDJUVO.fecha();
        DMJUVO->BDJUVOTAB.fecha();
    }
    // When an action is set, it takes the place of starting a new process.
    if (reinicio()) {
        reinicio()();
    } else {
        QStringList args;
        if (DMJUVO)
            args << u"--pasta"_s << DMJUVO->PastaSistema;
        QProcess::startDetached(QCoreApplication::applicationFilePath(), args);
    }
    EncerraPrograma();
}
