/*
 * Builds the attendance mirror window on the shared filter window. The constructor adds two team
 * types to the team type list and an order choice next to the fields. Confirmar takes the shared
 * filter, sets the order from the radio buttons, reads the selection together with the code
 * descriptions the mirror prints, and shows the preview unless nothing was selected.
 */
#include "reports/UFiltroEspelhoAtendimento.h"

#include "data/UDMJUVO.h"
#include "reports/UQrEspelhoAtendimento.h"
#include "util/Mensagens.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmFiltroEspelhoAtendimento::TFrmFiltroEspelhoAtendimento(QWidget *parent)
    : TFrmPadraoFiltroAtendimento(parent)
{
    setObjectName(u"FrmFiltroEspelhoAtendimento"_s);
    setWindowTitle(u"Espelho de Atendimento"_s);
    BtnConfirmar->setToolTip(u"Emitir o Espelho do Atendimento"_s);
    LstTipoEquipe->addItems(
        {u"22-EQ.MULTIDISCIPLINAR DE ATENCAO DOMIC."_s, u"23-EQ.MULTIDISCIPLINAR DE APOIO"_s});

    GrpOrdem = new QGroupBox(u"[ Ordenado por: ]"_s);
    GrpOrdem->setObjectName(u"GrpOrdem"_s);
    RbCPF = new QRadioButton(u"CPF"_s);
    RbCPF->setObjectName(u"RbCPF"_s);
    // CPF is the default, and Confirmar also falls back to it when neither CNS nor name is
    // checked.
    RbCPF->setChecked(true);
    RbCNS = new QRadioButton(u"CNS"_s);
    RbCNS->setObjectName(u"RbCNS"_s);
    RbNome = new QRadioButton(u"Nome do Paciente"_s);
    RbNome->setObjectName(u"RbNome"_s);
    auto *ordem = new QVBoxLayout(GrpOrdem);
    ordem->addWidget(RbCPF);
    ordem->addWidget(RbCNS);
    ordem->addWidget(RbNome);

    auto *meio = new QHBoxLayout;
    meio->addLayout(Campos);
    meio->addSpacing(12);
    meio->addWidget(GrpOrdem, 0, Qt::AlignTop);
    meio->addStretch();
    // Unlike the listing there is no file type choice and no progress bar, since the mirror is
    // only previewed.
    auto *layout = new QVBoxLayout(Conteudo);
    layout->addLayout(meio);
    layout->addStretch();

    setTabOrder(MskCompetencia, LstCNES);
    setTabOrder(LstCNES, LstEquipe);
    setTabOrder(LstEquipe, LstOrigem);
    setTabOrder(LstOrigem, LstDestino);
    setTabOrder(LstDestino, RbCPF);
    setTabOrder(RbCPF, RbCNS);
    setTabOrder(RbCNS, RbNome);
    setTabOrder(RbNome, BtnConfirmar);
    setTabOrder(BtnConfirmar, BtnFechar);
    MskCompetencia->setFocus();
}

void TFrmFiltroEspelhoAtendimento::Confirmar()
{
    FiltroAtendimento filtro;
    if (!MontaFiltro(filtro))
        return;
    // Ordem::Entrada is never chosen here; the mirror is always ordered by CPF, CNS or name.
    filtro.OrdemAtendimentos = RbCNS->isChecked()    ? FiltroAtendimento::Ordem::CNS
                               : RbNome->isChecked() ? FiltroAtendimento::Ordem::Nome
                                                     : FiltroAtendimento::Ordem::CPF;
    QList<AtendimentoRelatorio> atendimentos;
    // True reads the descriptions of nationality, race, ethnicity, municipality, CIDs, origin and
    // destination that only the mirror needs.
    if (!Seleciona(filtro, true, atendimentos))
        return;
    if (atendimentos.isEmpty()) {
        MostraMensagem(u"AVISO"_s, u"NÃO HÁ DADOS PARA O RELATÓRIO!"_s, Icone::Informacao);
        return;
    }
    const TQrEspelhoAtendimento relatorio(atendimentos, CabecalhoAtendimentos::DaSessao(*DMJUVO));
    MostraRelatorio(relatorio);
}
