#include "ui/Aparencia.h"

#include "ui/Entrada.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

int EstiloJUVO::styleHint(StyleHint dica, const QStyleOption *opcao, const QWidget *widget,
                          QStyleHintReturn *retorno) const
{
    if (dica == SH_LineEdit_PasswordCharacter)
        return u'*';
    return QProxyStyle::styleHint(dica, opcao, widget, retorno);
}

namespace
{

// Enter on a button presses it in every window, the main window's quick
// buttons included, not only in those built on the frames.
class EnterNosBotoes : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *objeto, QEvent *evento) override { return EnterPressionaBotao(objeto, evento); }
};

} // namespace

bool CarregaTraducoesQt()
{
    static QTranslator *traducao = nullptr;
    if (traducao)
        return true;
    auto *t = new QTranslator(qApp);
    if (!t->load(u"qtbase_pt_BR"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    traducao = t;
    return true;
}

void PreparaAparencia()
{
    CarregaTraducoesQt();
    if (!qobject_cast<EstiloJUVO *>(QApplication::style()))
        QApplication::setStyle(new EstiloJUVO);
    static EnterNosBotoes *enter = nullptr;
    if (!enter) {
        enter = new EnterNosBotoes(qApp);
        qApp->installEventFilter(enter);
    }
    // No application display name: on Linux Qt would append it to every
    // window title ("AVISO — JUVO"), and the titles are the system's texts.
}
