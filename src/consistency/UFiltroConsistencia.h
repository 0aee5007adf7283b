#pragma once

#include "consistency/UDMConsistencia.h"
#include "ui/UPadroes.h"

class QComboBox;
class QLineEdit;

// Prints the error report of a competence: the preview of the report, or
// "NÃO EXISTEM DADOS PARA ESTE RELATÓRIO!" when the competence (restricted
// to one CNES unless cnes is empty) has no finding. competenciaExibida is
// the "MM/YYYY" shown after "CMPT:".
void ExibeRelatorioErros(const QString &competencia, const QString &competenciaExibida, const QString &cnes,
                         QWidget *pai);

// "Relatório de Verificação de Erro": chooses the competence (and
// optionally one CNES) of the error report.
class TFrmFiltroConsistencia : public TFrmPadraoImportar
{
    Q_OBJECT
public:
    explicit TFrmFiltroConsistencia(QWidget *parent = nullptr);

    QLineEdit *MskCompetencia;
    QComboBox *LstCNES;
    QPushButton *BtnExibir; // the frame's report button

    // Refills the CNES list from the attendances of the typed competence.
    void PreencheCNES();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void exibe();

    TDMConsistencia m_dm;
    QString m_competenciaLista;
};
