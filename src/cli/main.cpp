#include <QCoreApplication>
#include <QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"juvo"_s);
    QTextStream(stderr) << u"uso: juvo-cli [--pasta DIR] COMANDO\n"_s;
    return 2;
}
