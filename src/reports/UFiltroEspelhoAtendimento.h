#pragma once

#include "reports/UFiltroAtendimento.h"

// "Espelho de Atendimento": prints each selected attendance in full on a
// page of its own, in the order chosen under "[ Ordenado por: ]".
class TFrmFiltroEspelhoAtendimento : public TFrmPadraoFiltroAtendimento
{
    Q_OBJECT
public:
    explicit TFrmFiltroEspelhoAtendimento(QWidget *parent = nullptr);

    QGroupBox *GrpOrdem;
    QRadioButton *RbCPF;
    QRadioButton *RbCNS;
    QRadioButton *RbNome;

protected:
    void Confirmar() override;
};
