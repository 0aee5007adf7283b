#pragma once

#include "consistency/UDMConsistencia.h"
#include "ui/UPadroes.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;

// "Verificar Pendência": runs the consistency check on the attendances of
// the current competence (all, or the new and changed ones), showing one
// message line per attendance; "&Parar" stops it, leaving everything as it
// was; "Erros" prints the error report once a run found errors.
class TFrmVerificarPendencia : public TFrmPadraoProcessar
{
    Q_OBJECT
public:
    explicit TFrmVerificarPendencia(QWidget *parent = nullptr);

    QGroupBox *GrpCompetencia;
    QLabel *LblCompetencia;
    QGroupBox *GrpAtendimentos;
    QRadioButton *RbTodos;
    QRadioButton *RbNovoAlterado;
    QPlainTextEdit *MemMensagens;
    QProgressBar *PrgVerificacao;
    QPushButton *BtnParar;
    QPushButton *BtnErros;

    bool Verificando() const { return m_verificando; }

protected:
    void Confirmar() override;
    void reject() override;
    void closeEvent(QCloseEvent *evento) override;

private:
    void pedeParada();
    void imprimeErros();
    void habilita(bool sim);

    TDMConsistencia m_dm;
    QString m_competencia;
    bool m_verificando = false;
    bool m_parar = false;
};
