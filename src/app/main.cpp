/*
 * Starts the program: builds the Qt application, prepares the Firebird engine, shutdown on signals
 * and the appearance, then runs ExecutaJUVO on the data folder, whose result is the exit code.
 */
#include "app/UInicio.h"
#include "data/MotorFirebird.h"
#include "data/UDMJUVO.h"
#include "ui/Aparencia.h"

#include <QApplication>
#include <QDir>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    PreparaMotorFirebird();
    InstalaEncerramentoPorSinal();
    QApplication::setApplicationName(u"juvo"_s);
    PreparaAparencia();
    QString pasta = TDMJUVO::PastaPadrao();
    const QStringList args = app.arguments();
    const qsizetype i = args.indexOf(u"--pasta"_s);
    // Index 0 is the program, and --pasta needs a following value; e.g. "--pasta dados" gives
    // dados made absolute, while a trailing --pasta keeps the default folder.
    if (i > 0 && i + 1 < args.size())
        pasta = QDir(args[i + 1]).absolutePath();
    return ExecutaJUVO(pasta);
}
