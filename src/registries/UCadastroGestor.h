#pragma once

#include "ui/UPadroes.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

// The managing body: the first confirmation inserts its row, every later
// one updates it in place.
class TFrmCadastroGestor : public TFrmPadraoProcessar
{
    Q_OBJECT
public:
    explicit TFrmCadastroGestor(QWidget *parent = nullptr);
    bool Gravado() const { return m_gravado; }

    QLineEdit *EdtNomeGestor;
    QComboBox *LstUF;
    QLineEdit *EdtSigla;
    QLineEdit *MskCNPJ;
    QLineEdit *EdtNomeSecretaria;
    QLineEdit *EdtIBGE;
    QRadioButton *RbMunicipal;
    QRadioButton *RbEstadual;
    QComboBox *LstInstrumento;

protected:
    void Confirmar() override;

private:
    bool m_gravado = false;
};
