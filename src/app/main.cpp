#include <QApplication>
#include <QMainWindow>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"juvo"_s);
    QMainWindow janela;
    janela.setWindowTitle(u"JUVO - JUVO"_s);
    janela.showMaximized();
    return app.exec();
}
