#pragma once

#include "ui/UPadroes.h"

class QLineEdit;

// Change of the logged-in user's own password; the program ends after it.
class TFrmSenha : public TFrmPadraoProcessar
{
    Q_OBJECT
public:
    explicit TFrmSenha(QWidget *parent = nullptr);

    QLineEdit *EdtSenhaAntiga;
    QLineEdit *EdtNovaSenha;
    QLineEdit *EdtNovaSenhaConfirma;

protected:
    void Confirmar() override;
};
