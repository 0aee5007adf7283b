/*
 * Lets the user pick a movement competence and, optionally, one CNES, then opens the preview of
 * the error report for that choice. The competence is typed as "MM/YYYY". Leaving the field
 * (through the event filter) or pressing "Exibir" refills the CNES combo from the database for
 * that competence. m_competenciaLista records which competence the list was built for, so exibe
 * refills only when the typed value has changed. ExibeRelatorioErros is shared with the pending
 * verification window, which calls it for all CNES of its competence.
 */
#include "consistency/UFiltroConsistencia.h"

#include "consistency/UQrConsistencia.h"
#include "data/UDMJUVO.h"
#include "reports/UPadraoRelatorio.h"
#include "util/Mensagens.h"
#include "util/UFuncoes.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Reads every row first, under a wait cursor, and builds the report only when there is at least
// one. A database error shows the server's text and returns without a preview.
void ExibeRelatorioErros(const QString &competencia, const QString &competenciaExibida, const QString &cnes,
                         QWidget *pai)
{
    QList<LinhaRelatorioErros> linhas;
    try {
        TDMConsistencia dm(*DMJUVO);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        linhas = dm.LinhasRelatorioErros(competencia, cnes);
        QApplication::restoreOverrideCursor();
    } catch (const ErroBanco &e) {
        QApplication::restoreOverrideCursor();
        Erro(Linhas({u"ERRO AO LER OS DADOS DO RELATÓRIO!"_s, e.texto()}));
        return;
    }
    if (linhas.isEmpty()) {
        MostraMensagem(u"AVISO"_s, u"NÃO EXISTEM DADOS PARA ESTE RELATÓRIO!"_s, Icone::Informacao);
        return;
    }
    // The report's row lambdas refer to linhas, which lives in this scope for as long as the
    // report and its preview.
    const TQrConsistencia relatorio(linhas, competenciaExibida);
    TFrmPadraoRelatorio previa(relatorio, pai);
    previa.Visualiza();
}

// Builds the filter on the frame's content area and reuses the frame's protocol button as
// "Exibir". The CNES list is filled once here, from the competence already placed in the field.
TFrmFiltroConsistencia::TFrmFiltroConsistencia(QWidget *parent) : TFrmPadraoImportar(parent), m_dm(*DMJUVO)
{
    setObjectName(u"FrmFiltroConsistencia"_s);
    setWindowTitle(u"Relatório de Verificação de Erro"_s);
    setMinimumWidth(420);

    MskCompetencia = new QLineEdit;
    MskCompetencia->setObjectName(u"MskCompetencia"_s);
    // Two digits, a slash and four digits, with '_' marking positions not yet typed.
    MskCompetencia->setInputMask(u"99/9999;_"_s);
    MskCompetencia->setMaximumWidth(90);
    // The current competence is the one usually wanted.
    if (DMJUVO && DMJUVO->CompetenciaAtual != u"000000"_s)
        MskCompetencia->setText(ConverteCompetencia(DMJUVO->CompetenciaAtual, u"MA"_s, true));
    // This filter refills the CNES list whenever focus leaves the field.
    MskCompetencia->installEventFilter(this);
    LstCNES = new QComboBox;
    LstCNES->setObjectName(u"LstCNES"_s);
    LstCNES->setMinimumContentsLength(9);

    auto *grupoCompetencia = new QGroupBox(u"[ Competência do Movimento ]"_s);
    auto *lc = new QHBoxLayout(grupoCompetencia);
    auto *rotulo = new QLabel(u"CMPT:"_s);
    rotulo->setBuddy(MskCompetencia);
    lc->addWidget(rotulo);
    lc->addWidget(MskCompetencia);
    lc->addStretch();
    auto *grupoCNES = new QGroupBox(u"[ CNES ]"_s);
    auto *ln = new QHBoxLayout(grupoCNES);
    ln->addWidget(LstCNES);
    ln->addStretch();
    auto *layout = new QVBoxLayout(Conteudo);
    layout->addWidget(grupoCompetencia);
    layout->addWidget(grupoCNES);
    layout->addStretch();

    // Only "Exibir" (the frame's report button) and "&Fechar".
    BtnImportar->setVisible(false);
    BtnSalvar->setVisible(false);
    // BtnExibir is an alias, not a new button: it points at the frame's BtnProtocolo, so its place
    // in the button bar comes from the frame.
    BtnExibir = BtnProtocolo;
    BtnExibir->setText(u"Exibir"_s);
    BtnExibir->setToolTip(u"Exibir o Relatório de Erros"_s);
    BtnExibir->setVisible(true);
    BtnExibir->setDefault(true);
    BtnFechar->setToolTip(u"Fechar Formulário"_s);
    connect(BtnExibir, &QPushButton::clicked, this, &TFrmFiltroConsistencia::exibe);

    setTabOrder(MskCompetencia, LstCNES);
    setTabOrder(LstCNES, BtnExibir);
    setTabOrder(BtnExibir, BtnFechar);
    // Runs after the field gets its initial text, so the list already matches the current
    // competence when the form opens.
    PreencheCNES();
    MskCompetencia->setFocus();
}

void TFrmFiltroConsistencia::PreencheCNES()
{
    const QString digitos = RetiraMascara(MskCompetencia->text()).trimmed();
    const QString competencia =
        CompetenciaValida(digitos, u"MA"_s) ? ConverteCompetencia(digitos, u"AM"_s, false) : QString();
    QStringList lista;
    if (!competencia.isEmpty()) {
        try {
            lista = m_dm.ListaCNES(competencia);
        } catch (const ErroBanco &e) {
            Erro(Linhas({u"ERRO AO LER OS CNES DA COMPETÊNCIA!"_s, e.texto()}));
        }
    }
    // Read before clear(), which would otherwise lose the selection.
    const QString anterior = LstCNES->currentText();
    LstCNES->clear();
    LstCNES->addItem(u"TODOS"_s);
    LstCNES->addItems(lista);
    // The same CNES stays chosen when the new competence has it.
    const int i = LstCNES->findText(anterior);
    LstCNES->setCurrentIndex(i > 0 ? i : 0);
    // Stored even when empty, so a later valid competence always differs from it and makes exibe
    // refill the list.
    m_competenciaLista = competencia;
}

bool TFrmFiltroConsistencia::eventFilter(QObject *objeto, QEvent *evento)
{
    // The event is still passed on below, so the field loses focus normally.
    if (objeto == MskCompetencia && evento->type() == QEvent::FocusOut)
        PreencheCNES();
    return TFrmPadraoImportar::eventFilter(objeto, evento);
}

void TFrmFiltroConsistencia::exibe()
{
    const QString digitos = RetiraMascara(MskCompetencia->text()).remove(u'/').trimmed();
    if (digitos.isEmpty()) {
        Aviso(u"COMPETÊNCIA NÃO PRENCHIDA!"_s);
        MskCompetencia->setFocus();
        return;
    }
    // Empty and invalid input are told apart so the user sees which one is wrong; both return
    // focus to the field.
    if (!CompetenciaValida(digitos, u"MA"_s)) {
        Aviso(u"COMPETÊNCIA INVÁLIDA!"_s);
        MskCompetencia->setFocus();
        return;
    }
    const QString competencia = ConverteCompetencia(digitos, u"AM"_s, false);
    // The list follows the typed competence even when the field was not left.
    if (competencia != m_competenciaLista)
        PreencheCNES();
    const QString cnes = LstCNES->currentIndex() > 0 ? LstCNES->currentText() : QString();
    // The masked text, such as "03/2024", is what the report prints after "CMPT:".
    ExibeRelatorioErros(competencia, MskCompetencia->text(), cnes, this);
    MskCompetencia->setFocus();
}
