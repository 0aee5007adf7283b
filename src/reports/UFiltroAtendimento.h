#pragma once

#include "reports/Relatorio.h"
#include "reports/UDMRelatorio.h"
#include "ui/UPadroes.h"

#include <functional>

class QComboBox;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QRadioButton;

// What the two attendance filter windows share: the competence (preset to
// the current one) and the lists of CNES, teams, origins and destinations,
// refilled whenever the competence is left with a competence typed and
// emptied when it is left empty (not when the cursor goes to "&Fechar").
// The report data module lives as long as the window.
class TFrmPadraoFiltroAtendimento : public TFrmPadraoProcessar
{
    Q_OBJECT
public:
    explicit TFrmPadraoFiltroAtendimento(QWidget *parent = nullptr);

    QLineEdit *MskCompetencia;
    QComboBox *LstCNES;
    QComboBox *LstEquipe;
    QComboBox *LstTipoEquipe;
    QComboBox *LstOrigem;
    QComboBox *LstDestino;

    // Refills the four lists from the typed competence; false when what
    // was typed is not a competence (the lists are then emptied).
    bool PreencheListas();

    // Shows the report's preview; replaced by tests.
    std::function<void(const DocumentoRelatorio &relatorio)> MostraRelatorio;

protected:
    // The filter of the fields; false (after saying why) when the typed
    // competence is not one. An empty competence selects nothing.
    bool MontaFiltro(FiltroAtendimento &filtro);
    // Reads the selection with the wait cursor; false after a database
    // error was shown.
    bool Seleciona(const FiltroAtendimento &filtro, bool comDescricoes,
                   QList<AtendimentoRelatorio> &atendimentos);

    QFormLayout *Campos;
    TDMRelatorio m_dm;

private:
    QString m_competenciaListas;
};

// "Relatório de Atendimento": the attendance listing of a competence,
// printed ("Padrão JUVO"), or exported as a spreadsheet or a semicolon text
// file.
class TFrmFiltroAtendimento : public TFrmPadraoFiltroAtendimento
{
    Q_OBJECT
public:
    explicit TFrmFiltroAtendimento(QWidget *parent = nullptr);

    QComboBox *LstSituacao;
    QGroupBox *GrpTipoArquivo;
    QRadioButton *RbPlanilha;
    QRadioButton *RbTexto;
    QRadioButton *RbPadrao;
    QProgressBar *PgbProgresso;

    // Asks for the name of the file to write (title, filter, extension);
    // empty when cancelled. Replaced by tests.
    std::function<QString(const QString &titulo, const QString &filtro, const QString &extensao)>
        PerguntaArquivo;

protected:
    void Confirmar() override;

private:
    bool gravaArquivo(const QList<AtendimentoRelatorio> &atendimentos, bool planilha);
};
