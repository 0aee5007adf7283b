#pragma once

#include <QObject>
#include <QSet>

#include <functional>

class QLineEdit;
class QWidget;

// The entry conventions every window follows: Enter moves to the next
// field; fields convert to upper case (e-mail to lower case); a field is
// checked when the cursor leaves it and painted red when it fails, white
// when it passes; the checks are skipped when the cursor leaves for the
// window's cancel or close button.
class ConvencoesEntrada : public QObject
{
    Q_OBJECT
public:
    explicit ConvencoesEntrada(QWidget *janela);

    // Enter in any field of the window moves the focus to the next field.
    void enterAvanca(bool ativo) { m_enterAvanca = ativo; }
    // Buttons for which leaving a field does not check it.
    void ignoraAoSairPara(QWidget *botao) { m_ignorados.insert(botao); }
    // Checks a field when the cursor leaves it; the check returns whether
    // the value passes, and the field is painted accordingly.
    void verificaAoSair(QWidget *campo, std::function<bool()> verificacao);

    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QWidget *m_janela;
    bool m_enterAvanca = true;
    QSet<QWidget *> m_ignorados;
    QHash<QWidget *, std::function<bool()>> m_verificacoes;
};

enum class Caixa { Maiuscula, Minuscula };
// Converts whatever is typed or pasted into the field.
void ConverteCaixa(QLineEdit *campo, Caixa caixa = Caixa::Maiuscula);
// Red for a failing field, white for a passing one.
void PintaCampo(QWidget *campo, bool valido);
