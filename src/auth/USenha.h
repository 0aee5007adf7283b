#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Change of the logged-in user's own password; the program ends after it.
class TFrmSenha : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmSenha(QWidget *parent = nullptr);

    QLineEdit *EdtSenhaAntiga;
    QLineEdit *EdtNovaSenha;
    QLineEdit *EdtNovaSenhaConfirma;
    QPushButton *BtnConfirmar;
    QPushButton *BtnFechar;

private:
    void confirma();
};
