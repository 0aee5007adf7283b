/*
 * Builds the shared part of the two attendance filter windows and the attendance listing window on
 * top of it. The base constructor lays out the competence field and the lists, refills the lists
 * whenever the competence field is left, and fills them once at the start. MontaFiltro turns the
 * fields into a FiltroAtendimento, and Seleciona reads it through the window's own TDMRelatorio
 * under the wait cursor. m_competenciaListas records which competence the lists were filled for,
 * so MontaFiltro can refill them when the typed competence has changed without the field being
 * left. The listing's Confirmar then either writes a spreadsheet or text file, or shows the
 * printed preview.
 */
#include "reports/UFiltroAtendimento.h"

#include "data/UDMJUVO.h"
#include "reports/ExportacaoAtendimentos.h"
#include "reports/UPadraoRelatorio.h"
#include "reports/UQrAtendimento.h"
#include "ui/Entrada.h"
#include "util/Mensagens.h"
#include "util/UFuncoes.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

QComboBox *lista(const QString &nome, int caracteres)
{
    // The width comes from a minimum number of characters rather than from the entries, so
    // refilling a list does not resize it.
    auto *l = new QComboBox;
    l->setObjectName(nome);
    l->setMinimumContentsLength(caracteres);
    l->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return l;
}

// The code of an entry "01-DESCRIÇÃO"; empty for the first entry (all) or
// an emptied list.
QString codigoDaLista(const QComboBox *l)
{
    return l->currentIndex() > 0 ? l->currentText().left(2) : QString();
}

QString valorDaLista(const QComboBox *l)
{
    return l->currentIndex() > 0 ? l->currentText().trimmed() : QString();
}

void preenche(QComboBox *l, const QString &primeiro, const QStringList &itens)
{
    // The "all" entry always goes at index 0 and is selected, which is what codigoDaLista and
    // valorDaLista test for.
    l->clear();
    l->addItem(primeiro);
    l->addItems(itens);
    l->setCurrentIndex(0);
}

} // namespace

TFrmPadraoFiltroAtendimento::TFrmPadraoFiltroAtendimento(QWidget *parent)
    : TFrmPadraoProcessar(parent), m_dm(*DMJUVO)
{
    MskCompetencia = new QLineEdit;
    MskCompetencia->setObjectName(u"MskCompetencia"_s);
    MskCompetencia->setInputMask(u"99/9999;_"_s);
    MskCompetencia->setMaximumWidth(90);
    if (DMJUVO->CompetenciaAtual != u"000000"_s)
        MskCompetencia->setText(ConverteCompetencia(DMJUVO->CompetenciaAtual, u"MA"_s, true));
    LstCNES = lista(u"LstCNES"_s, 9);
    LstEquipe = lista(u"LstEquipe"_s, 12);
    LstTipoEquipe = lista(u"LstTipoEquipe"_s, 42);
    // This list is not cleared or refilled by PreencheListas, so its entries stay as set up here
    // and by the mirror window.
    LstTipoEquipe->addItem(u"TODOS"_s);
    LstTipoEquipe->setEnabled(false);
    LstOrigem = lista(u"LstOrigem"_s, 42);
    LstDestino = lista(u"LstDestino"_s, 42);

    Campos = new QFormLayout;
    Campos->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    Campos->addRow(u"Competência:"_s, MskCompetencia);
    Campos->addRow(u"CNES:"_s, LstCNES);
    Campos->addRow(u"Equipe:"_s, LstEquipe);
    Campos->addRow(u"Tipo de Equipe:"_s, LstTipoEquipe);
    Campos->addRow(u"Origem do Pac.:"_s, LstOrigem);
    Campos->addRow(u"Destino do Pac.:"_s, LstDestino);

    // The report is shown in a modal preview owned by this window.
    MostraRelatorio = [this](const DocumentoRelatorio &relatorio) {
        TFrmPadraoRelatorio previa(relatorio, this);
        previa.Visualiza();
    };
    // Leaving the competence refreshes the lists (not on the way to
    // "&Fechar", which the frame's conventions skip).
    Entrada->verificaAoSair(MskCompetencia, [this] { return PreencheListas(); });
    PreencheListas();
}

bool TFrmPadraoFiltroAtendimento::PreencheListas()
{
    // Mask, slash and blanks are removed, so a field left untouched gives an empty string.
    const QString digitos = RetiraMascara(MskCompetencia->text()).remove(u'/').trimmed();
    const bool valida = CompetenciaValida(digitos, u"MA"_s);
    // Empty when the text is not a competence, so MontaFiltro's comparison also sees an invalid or
    // empty field as a change.
    m_competenciaListas = valida ? ConverteCompetencia(digitos, u"AM"_s, false) : QString();
    // Cleared before validating, so an invalid or empty competence leaves all four lists empty.
    for (QComboBox *l : {LstCNES, LstEquipe, LstOrigem, LstDestino})
        l->clear();
    if (!valida)
        return digitos.isEmpty();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        preenche(LstCNES, u"TODOS"_s, m_dm.ListaCNES(m_competenciaListas));
        preenche(LstEquipe, u"TODAS"_s, m_dm.ListaEquipes(m_competenciaListas));
        preenche(LstOrigem, u"TODOS"_s, m_dm.ListaOrigens());
        preenche(LstDestino, u"TODOS"_s, m_dm.ListaDestinos());
    } catch (const ErroBanco &e) {
        QApplication::restoreOverrideCursor();
        Erro(Linhas({u"ERRO AO LER AS LISTAS DA COMPETÊNCIA!"_s, e.texto()}));
        // The competence itself was valid, so true is kept; lists read before the failing one stay
        // filled, the rest stay empty.
        return true;
    }
    QApplication::restoreOverrideCursor();
    return true;
}

bool TFrmPadraoFiltroAtendimento::MontaFiltro(FiltroAtendimento &filtro)
{
    const QString digitos = RetiraMascara(MskCompetencia->text()).remove(u'/').trimmed();
    // An empty competence passes on; only a typed, invalid one stops here.
    if (!digitos.isEmpty() && !CompetenciaValida(digitos, u"MA"_s)) {
        Aviso(u"COMPETÊNCIA INVÁLIDA!"_s);
        MskCompetencia->setFocus();
        return false;
    }
    // Converted the same way as in PreencheListas, so the comparison below matches when nothing
    // changed.
    const QString competencia = digitos.isEmpty() ? QString() : ConverteCompetencia(digitos, u"AM"_s, false);
    // The lists follow the typed competence even when the field was not
    // left.
    if (competencia != m_competenciaListas)
        PreencheListas();
    filtro = FiltroAtendimento();
    filtro.Competencia = competencia;
    filtro.CNES = valorDaLista(LstCNES);
    filtro.Equipe = valorDaLista(LstEquipe);
    // Origin and destination keep just the two-character code, e.g. "01-DESCRIÇÃO" gives "01".
    filtro.Origem = codigoDaLista(LstOrigem);
    filtro.Destino = codigoDaLista(LstDestino);
    return true;
}

bool TFrmPadraoFiltroAtendimento::Seleciona(const FiltroAtendimento &filtro, bool comDescricoes,
                                            QList<AtendimentoRelatorio> &atendimentos)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Assigned only on success; after an error the caller's list is left as it was.
        atendimentos = m_dm.SelecionaAtendimentos(filtro, comDescricoes);
    } catch (const ErroBanco &e) {
        QApplication::restoreOverrideCursor();
        Erro(Linhas({u"ERRO AO LER OS DADOS DO RELATÓRIO!"_s, e.texto()}));
        return false;
    }
    QApplication::restoreOverrideCursor();
    return true;
}

TFrmFiltroAtendimento::TFrmFiltroAtendimento(QWidget *parent) : TFrmPadraoFiltroAtendimento(parent)
{
    setObjectName(u"FrmFiltroAtendimento"_s);
    setWindowTitle(u"Relatório de Atendimento"_s);
    BtnConfirmar->setText(u"Emitir"_s);
    BtnConfirmar->setToolTip(u"Emitir o Relatório de Atendimentos"_s);

    LstSituacao = lista(u"LstSituacao"_s, 24);
    LstSituacao->addItems({u"TODOS"_s, u"ATENDIMENTO SEM ERROS"_s, u"ATENDIMENTO COM ERRO"_s});
    Campos->addRow(u"Situação:"_s, LstSituacao);

    GrpTipoArquivo = new QGroupBox(u"[ Tipo de Arquivo ]"_s);
    GrpTipoArquivo->setObjectName(u"GrpTipoArquivo"_s);
    RbPlanilha = new QRadioButton(u"Planilha Excel (XLS)"_s);
    RbPlanilha->setObjectName(u"RbPlanilha"_s);
    RbTexto = new QRadioButton(u"Texto (Formatado)"_s);
    RbTexto->setObjectName(u"RbTexto"_s);
    RbPadrao = new QRadioButton(u"Padrão JUVO"_s);
    RbPadrao->setObjectName(u"RbPadrao"_s);
    RbPadrao->setChecked(true);
    auto *tipos = new QVBoxLayout(GrpTipoArquivo);
    tipos->addWidget(RbPlanilha);
    tipos->addWidget(RbTexto);
    tipos->addWidget(RbPadrao);

    PgbProgresso = new QProgressBar;
    PgbProgresso->setObjectName(u"PgbProgresso"_s);
    // A range of 0 to 1 at value 0 shows an empty bar until a file is written.
    PgbProgresso->setRange(0, 1);
    PgbProgresso->setValue(0);

    auto *meio = new QHBoxLayout;
    meio->addLayout(Campos);
    meio->addSpacing(12);
    meio->addWidget(GrpTipoArquivo, 0, Qt::AlignTop);
    meio->addStretch();
    auto *layout = new QVBoxLayout(Conteudo);
    layout->addLayout(meio);
    layout->addStretch();
    layout->addWidget(PgbProgresso);

    setTabOrder(MskCompetencia, LstCNES);
    setTabOrder(LstCNES, LstEquipe);
    setTabOrder(LstEquipe, LstOrigem);
    setTabOrder(LstOrigem, LstDestino);
    setTabOrder(LstDestino, LstSituacao);
    setTabOrder(LstSituacao, RbPlanilha);
    setTabOrder(RbPlanilha, RbTexto);
    setTabOrder(RbTexto, RbPadrao);
    setTabOrder(RbPadrao, BtnConfirmar);
    setTabOrder(BtnConfirmar, BtnFechar);

    // Starts in the home directory and adds the extension only when the chosen name has none:
    // "jan" becomes "jan.xlsx", while "jan.txt" is kept as typed.
    PerguntaArquivo = [this](const QString &titulo, const QString &filtro, const QString &extensao) {
        QString arquivo = QFileDialog::getSaveFileName(this, titulo, QDir::homePath(), filtro);
        if (!arquivo.isEmpty() && QFileInfo(arquivo).suffix().isEmpty())
            arquivo += u'.' + extensao;
        return arquivo;
    };
    MskCompetencia->setFocus();
}

void TFrmFiltroAtendimento::Confirmar()
{
    FiltroAtendimento filtro;
    if (!MontaFiltro(filtro))
        return;
    // The indexes follow the order of the entries added in the constructor: 1 is without errors, 2
    // with error, anything else all.
    filtro.SituacaoAtendimento = LstSituacao->currentIndex() == 1   ? FiltroAtendimento::Situacao::SemErros
                                 : LstSituacao->currentIndex() == 2 ? FiltroAtendimento::Situacao::ComErro
                                                                    : FiltroAtendimento::Situacao::Todos;
    QList<AtendimentoRelatorio> atendimentos;
    // The listing needs no code descriptions, so they are not read.
    if (!Seleciona(filtro, false, atendimentos))
        return;
    // File output goes ahead even when the selection is empty.
    if (RbPlanilha->isChecked() || RbTexto->isChecked()) {
        gravaArquivo(atendimentos, RbPlanilha->isChecked());
        return;
    }
    if (atendimentos.isEmpty()) {
        MostraMensagem(u"AVISO"_s, u"NÃO HÁ DADOS PARA O RELATÓRIO!"_s, Icone::Informacao);
        return;
    }
    // The report lives on the stack until MostraRelatorio returns.
    const TQrAtendimento relatorio(atendimentos, CabecalhoAtendimentos::DaSessao(*DMJUVO));
    MostraRelatorio(relatorio);
}

bool TFrmFiltroAtendimento::gravaArquivo(const QList<AtendimentoRelatorio> &atendimentos, bool planilha)
{
    const QString arquivo =
        planilha ? PerguntaArquivo(u"Planilha de Atendimentos"_s, u"Planilha Excel (*.xlsx)"_s, u"xlsx"_s)
                 : PerguntaArquivo(u"Texto (Formatado)"_s, u"txt (*.txt)"_s, u"txt"_s);
    // No name, no file: nothing written, nothing said.
    if (arquivo.isEmpty())
        return false;
    // The maximum is at least 1, so an empty selection still gives a valid range; 250 attendances
    // give 0 to 250.
    PgbProgresso->setRange(0, std::max<int>(1, int(atendimentos.size())));
    PgbProgresso->setValue(0);
    // Disabled because the progress callback lets events run while writing; user input is excluded
    // there, but the buttons are kept off as well.
    BtnConfirmar->setEnabled(false);
    BtnFechar->setEnabled(false);
    const ProgressoGravacao progresso = [this](int gravados) {
        // The bar moves only every 100 records: with 250, at 100 and 200; the value set after
        // writing fills it.
        if (gravados % 100 != 0)
            return;
        PgbProgresso->setValue(gravados);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    QString erro;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool gravou = planilha ? GravaPlanilhaAtendimentos(arquivo, atendimentos, &erro, progresso)
                                 : GravaTextoAtendimentos(arquivo, atendimentos, &erro, progresso);
    QApplication::restoreOverrideCursor();
    // Filled whether or not the write succeeded.
    PgbProgresso->setValue(PgbProgresso->maximum());
    BtnConfirmar->setEnabled(true);
    BtnFechar->setEnabled(true);
    if (!gravou) {
        Erro(Linhas({u"NÃO FOI POSSÍVEL GRAVAR O ARQUIVO!"_s, erro}));
        return false;
    }
    // Said only once the file is there.
    Sucesso(u"ARQUVIO GERADO COM SUCESSO!"_s);
    return true;
}
