#pragma once

#include <QDialog>

class QLineEdit;

// The login: Enter moves to the next field and, with a password typed,
// checks it; Esc or closing the window in any other way cancels.
class TFrmLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmLogin(QWidget *parent = nullptr);
    bool Entrou() const { return m_entrou; }

    QLineEdit *EdtUsuario;
    QLineEdit *EdtSenha;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void reject() override;

private:
    void verifica();
    bool m_entrou = false;
};
