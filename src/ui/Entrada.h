#pragma once

#include <QObject>
#include <QSet>

#include <functional>

class QEvent;
class QLineEdit;
class QTabWidget;
class QWidget;

// The entry conventions every window follows: Enter moves to the next
// field and, on a button, presses it; fields convert to upper case (e-mail
// to lower case); a field is checked when the cursor leaves it, every time
// it leaves while the value is still wrong, and painted red when it fails,
// white when it passes or is emptied; the checks are skipped when the user
// goes to the window's cancel or close button (not when Enter or Tab walks
// through it).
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
    // the value passes, and the field is painted accordingly. A read-only
    // field is not checked: nothing typed there can mend it.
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
// Enter (the keypad's too) on a push or tool button that has the focus
// presses it; true when it did.
bool EnterPressionaBotao(QObject *objeto, QEvent *evento);
// A field holding no letter or digit: empty, blanks, or only the literal
// characters of its mask.
bool CampoVazio(const QLineEdit *campo);
// Shows or hides a page's tab. A hidden tab is disabled too, since the
// tab widget's Ctrl+Tab passes over disabled tabs but not hidden ones.
void MostraAba(QTabWidget *abas, int indice, bool visivel);
// While ocupada() answers true, the window is neither closed nor left by
// Esc: a run that must end by itself (an import, an export, a backup).
void TravaDuranteTrabalho(QWidget *janela, std::function<bool()> ocupada);
