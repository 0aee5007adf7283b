#include "ui/Entrada.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

using namespace Qt::StringLiterals;

ConvencoesEntrada::ConvencoesEntrada(QWidget *janela) : QObject(janela), m_janela(janela)
{
    // Children created later are reached through the application filter.
    qApp->installEventFilter(this);
}

void ConvencoesEntrada::verificaAoSair(QWidget *campo, std::function<bool()> verificacao)
{
    m_verificacoes.insert(campo, std::move(verificacao));
    connect(campo, &QObject::destroyed, this, [this, campo] { m_verificacoes.remove(campo); });
}

bool ConvencoesEntrada::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *w = qobject_cast<QWidget *>(objeto);
    if (!w || w->window() != m_janela)
        return false;
    if (evento->type() == QEvent::KeyPress && m_enterAvanca) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
        if (enter && tecla->modifiers() == Qt::NoModifier && !w->inherits("QAbstractButton") &&
            !w->inherits("QPlainTextEdit") && !w->inherits("QTextEdit") && !w->inherits("QAbstractItemView")) {
            // Same as Tab: the next field in the window's focus chain.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(w, &tab);
            return true;
        }
    }
    if (evento->type() == QEvent::FocusOut && m_verificacoes.contains(w)) {
        auto *foco = static_cast<QFocusEvent *>(evento);
        // The window losing focus as a whole (another window on top) is no
        // leaving of the field.
        if (foco->reason() == Qt::ActiveWindowFocusReason || foco->reason() == Qt::PopupFocusReason)
            return false;
        QWidget *destino = QApplication::focusWidget();
        if (destino && m_ignorados.contains(destino))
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
