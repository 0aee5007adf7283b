#include "ui/Entrada.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace
{

bool teclaEnter(QEvent *evento)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    auto *tecla = static_cast<QKeyEvent *>(evento);
    // The keypad's Enter comes with the keypad modifier.
    return (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
           (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

bool EnterPressionaBotao(QObject *objeto, QEvent *evento)
{
    if (!teclaEnter(evento))
        return false;
    auto *botao = qobject_cast<QAbstractButton *>(objeto);
    if (!botao || !(qobject_cast<QPushButton *>(botao) || qobject_cast<QToolButton *>(botao)))
        return false;
    // Only where the key was pressed, not as it travels up to the parents.
    if (QWidget *foco = QApplication::focusWidget(); foco && foco != botao)
        return false;
    if (!botao->isEnabled())
        return false;
    botao->click();
    return true;
}

ConvencoesEntrada::ConvencoesEntrada(QWidget *janela) : QObject(janela), m_janela(janela)
{
    // Children created later are reached through the application filter.
    qApp->installEventFilter(this);
}

void ConvencoesEntrada::verificaAoSair(QWidget *campo, std::function<bool()> verificacao)
{
    m_verificacoes.insert(campo, std::move(verificacao));
    connect(campo, &QObject::destroyed, this, [this, campo] { m_verificacoes.remove(campo); });
    // A wrong value cleared away is no longer wrong.
    if (auto *edicao = qobject_cast<QLineEdit *>(campo))
        connect(edicao, &QLineEdit::textChanged, this, [edicao] {
            if (edicao->property("invalido").toBool() && CampoVazio(edicao))
                PintaCampo(edicao, true);
        });
}

bool ConvencoesEntrada::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *w = qobject_cast<QWidget *>(objeto);
    if (!w || w->window() != m_janela)
        return false;
    if (evento->type() == QEvent::KeyPress) {
        if (!teclaEnter(evento))
            return false;
        // A key the focused widget left alone travels up to its parents:
        // it was already dealt with where it was pressed.
        QWidget *foco = QApplication::focusWidget();
        if (foco && foco != w && w->isAncestorOf(foco))
            return false;
        if (EnterPressionaBotao(objeto, evento))
            return true;
        if (m_enterAvanca && !qobject_cast<QPlainTextEdit *>(w) && !qobject_cast<QTextEdit *>(w) &&
            !qobject_cast<QAbstractItemView *>(w)) {
            // Same as Tab: the next field in the window's focus chain.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(w, &tab);
            return true;
        }
        return false;
    }
    if (evento->type() == QEvent::FocusOut && m_verificacoes.contains(w)) {
        auto *foco = static_cast<QFocusEvent *>(evento);
        // The window losing focus as a whole (another window on top) is no
        // leaving of the field.
        if (foco->reason() == Qt::ActiveWindowFocusReason || foco->reason() == Qt::PopupFocusReason)
            return false;
        if (auto *edicao = qobject_cast<QLineEdit *>(w); edicao && edicao->isReadOnly())
            return false;
        // Going to cancel or close skips the check; walking past those
        // buttons with Enter or Tab does not.
        const bool pelasTeclas =
            foco->reason() == Qt::TabFocusReason || foco->reason() == Qt::BacktabFocusReason;
        QWidget *destino = QApplication::focusWidget();
        if (destino && m_ignorados.contains(destino) && !pelasTeclas)
            return false;
        PintaCampo(w, m_verificacoes.value(w)());
    }
    return false;
}

void ConverteCaixa(QLineEdit *campo, Caixa caixa)
{
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo, caixa](const QString &texto) {
        const QString convertido = caixa == Caixa::Maiuscula ? texto.toUpper() : texto.toLower();
        if (convertido == texto)
            return;
        const int cursor = campo->cursorPosition();
        campo->setText(convertido);
        campo->setCursorPosition(cursor);
    });
}

void PintaCampo(QWidget *campo, bool valido)
{
    QPalette p = campo->palette();
    p.setColor(QPalette::Base, valido ? Qt::white : Qt::red);
    campo->setPalette(p);
    campo->setProperty("invalido", !valido);
}

bool CampoVazio(const QLineEdit *campo)
{
    for (QChar c : campo->text())
        if (c.isLetterOrNumber())
            return false;
    return true;
}

void MostraAba(QTabWidget *abas, int indice, bool visivel)
{
    abas->setTabEnabled(indice, visivel);
    abas->setTabVisible(indice, visivel);
}

namespace
{

class Trava : public QObject
{
public:
    Trava(QWidget *janela, std::function<bool()> ocupada) : QObject(janela), m_ocupada(std::move(ocupada))
    {
        janela->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Close && m_ocupada()) {
            evento->ignore();
            return true;
        }
        if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Escape &&
            m_ocupada()) {
            evento->accept();
            return true;
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    std::function<bool()> m_ocupada;
};

} // namespace

void TravaDuranteTrabalho(QWidget *janela, std::function<bool()> ocupada)
{
    new Trava(janela, std::move(ocupada));
}
