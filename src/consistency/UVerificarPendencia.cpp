/*
 * Window that runs VerificaPendencia for the competence that was current when it opened, and shows
 * the run's progress. Confirmar wires the run's callbacks to the message box, the progress bar and
 * m_parar, disables the inputs through habilita, and restores them when the run returns. The run
 * is synchronous, and only its periodic processEvents keeps the window responsive; "&Parar" sets
 * m_parar, which the run reads before each attendance. m_verificando blocks a second run and any
 * close while a run is in progress.
 */
#include "consistency/UVerificarPendencia.h"

#include "consistency/UFiltroConsistencia.h"
#include "consistency/VerificacaoPendencia.h"
#include "data/UDMJUVO.h"
#include "util/Mensagens.h"
#include "util/UFuncoes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmVerificarPendencia::TFrmVerificarPendencia(QWidget *parent) : TFrmPadraoProcessar(parent), m_dm(*DMJUVO)
{
    setObjectName(u"FrmVerificarPendencia"_s);
    setWindowTitle(u"Verificar Pendência"_s);
    resize(620, 560);
    // Fixed here, so a later change of the current competence does not reach a window that is
    // already open.
    m_competencia = DMJUVO->CompetenciaAtual;

    GrpCompetencia = new QGroupBox;
    GrpCompetencia->setObjectName(u"GrpCompetencia"_s);
    auto *lc = new QHBoxLayout(GrpCompetencia);
    lc->addWidget(new QLabel(u"Competência do Movimento:"_s));
    LblCompetencia = new QLabel(ConverteCompetencia(m_competencia, u"MA"_s, true));
    LblCompetencia->setObjectName(u"LblCompetencia"_s);
    QFont negrito = LblCompetencia->font();
    negrito.setBold(true);
    LblCompetencia->setFont(negrito);
    lc->addWidget(LblCompetencia);
    lc->addStretch();

    GrpAtendimentos = new QGroupBox(u"[ Atendimentos ]"_s);
    GrpAtendimentos->setObjectName(u"GrpAtendimentos"_s);
    RbTodos = new QRadioButton(u"Todos"_s);
    RbTodos->setObjectName(u"RbTodos"_s);
    RbTodos->setChecked(true);
    RbNovoAlterado = new QRadioButton(u"Novo/Alterado"_s);
    RbNovoAlterado->setObjectName(u"RbNovoAlterado"_s);
    auto *la = new QHBoxLayout(GrpAtendimentos);
    la->addWidget(RbTodos);
    la->addWidget(RbNovoAlterado);
    la->addStretch();

    auto *mensagens = new QGroupBox(u"[ Mensagens ]"_s);
    MemMensagens = new QPlainTextEdit;
    MemMensagens->setObjectName(u"MemMensagens"_s);
    MemMensagens->setReadOnly(true);
    MemMensagens->setLineWrapMode(QPlainTextEdit::NoWrap);
    (new QVBoxLayout(mensagens))->addWidget(MemMensagens);

    PrgVerificacao = new QProgressBar;
    PrgVerificacao->setObjectName(u"PrgVerificacao"_s);
    PrgVerificacao->setRange(0, 1);
    PrgVerificacao->setValue(0);

    auto *layout = new QVBoxLayout(Conteudo);
    auto *topo = new QHBoxLayout;
    topo->addWidget(GrpCompetencia);
    topo->addWidget(GrpAtendimentos, 1);
    layout->addLayout(topo);
    layout->addWidget(mensagens, 1);
    layout->addWidget(PrgVerificacao);

    BtnConfirmar->setText(u"Verificar"_s);
    BtnConfirmar->setToolTip(u"Verificar Pendências"_s);
    // "&Parar" and "Erros" sit in the frame's button bar, before the others.
    auto *barra = qobject_cast<QHBoxLayout *>(BtnConfirmar->parentWidget()->layout()->itemAt(1)->layout());
    BtnErros = new QPushButton(u"Erros"_s);
    BtnErros->setObjectName(u"BtnErros"_s);
    BtnErros->setToolTip(u"Relatório de Erros"_s);
    BtnErros->setAutoDefault(false);
    BtnErros->setMinimumHeight(40);
    // Hidden until needed; Confirmar and habilita show these buttons at the right moments.
    BtnErros->setVisible(false);
    BtnParar = new QPushButton(u"&Parar"_s);
    BtnParar->setObjectName(u"BtnParar"_s);
    BtnParar->setAutoDefault(false);
    BtnParar->setMinimumHeight(40);
    BtnParar->setVisible(false);
    if (barra) {
        barra->insertWidget(0, BtnErros);
        barra->insertWidget(1, BtnParar);
    }
    connect(BtnParar, &QPushButton::clicked, this, &TFrmVerificarPendencia::pedeParada);
    connect(BtnErros, &QPushButton::clicked, this, &TFrmVerificarPendencia::imprimeErros);
}

// With sim false (during a run) the inputs, Verificar and Fechar are disabled and "&Parar" is
// shown; true reverses all of this.
void TFrmVerificarPendencia::habilita(bool sim)
{
    GrpCompetencia->setEnabled(sim);
    GrpAtendimentos->setEnabled(sim);
    BtnConfirmar->setEnabled(sim);
    BtnFechar->setEnabled(sim);
    BtnParar->setVisible(!sim);
}

void TFrmVerificarPendencia::Confirmar()
{
    // processEvents during a run can deliver another Verificar, for example from the keyboard;
    // this guard keeps runs from nesting.
    if (m_verificando)
        return;
    MemMensagens->clear();
    BtnErros->setVisible(false);
    m_verificando = true;
    m_parar = false;
    habilita(false);
    if (BtnParar->isVisible())
        BtnParar->setFocus();
    QApplication::setOverrideCursor(Qt::BusyCursor);

    AcompanhamentoVerificacao a;
    // Appending keeps the view at the last line while it is there.
    a.linha = [this](const QString &texto) { MemMensagens->appendPlainText(texto); };
    a.maximo = [this](int maximo) {
        // At least 1, so zero attendances never gives a 0..0 range, which QProgressBar shows as a
        // busy indicator.
        PrgVerificacao->setRange(0, std::max(1, maximo));
        PrgVerificacao->setValue(0);
    };
    // Clamped because QProgressBar ignores a value outside its range.
    a.posicao = [this](int valor) { PrgVerificacao->setValue(std::min(valor, PrgVerificacao->maximum())); };
    // Pending input goes through after the first attendance and then some
    // thirty times a second: that is how "&Parar" is pressed during the
    // run, and the window is painted without slowing the run down.
    QElapsedTimer ultimaVez;
    // ultimaVez starts invalid, so the first call always processes events. After that, any call
    // within 30 ms of the last processing returns at once.
    a.processaEventos = [&ultimaVez] {
        if (ultimaVez.isValid() && ultimaVez.elapsed() < 30)
            return;
        QApplication::processEvents();
        ultimaVez.start();
    };
    // The run reads this before each attendance and once more after the loop; pedeParada sets it
    // from inside processEvents.
    a.pararSolicitado = [this] { return m_parar; };
    const ResultadoVerificacao r = VerificaPendencia(
        m_dm, m_competencia,
        RbNovoAlterado->isChecked() ? ModoVerificacao::NovoAlterado : ModoVerificacao::Todos, a);

    QApplication::restoreOverrideCursor();
    m_verificando = false;
    habilita(true);
    PrgVerificacao->setValue(0);
    // Only a completed run with at least one error offers the report; a stopped or failed run was
    // rolled back.
    BtnErros->setVisible(r.situacao == ResultadoVerificacao::Concluida && r.comErro > 0);
}

void TFrmVerificarPendencia::pedeParada()
{
    // Ignored outside a run, and once a stop has been confirmed, so the question is never asked
    // twice.
    if (!m_verificando || m_parar)
        return;
    // The question opens from inside processEvents, so the run waits for the answer; declining
    // lets it go on.
    if (PerguntaSimNao(u"Confirmação"_s, u"DESEJA INTERROMPER A VERIFICAÇÃO DE PENDÊNCIA?"_s))
        m_parar = true;
}

void TFrmVerificarPendencia::imprimeErros()
{
    // An empty CNES prints every CNES of the window's competence.
    ExibeRelatorioErros(m_competencia, ConverteCompetencia(m_competencia, u"MA"_s, true), QString(), this);
}

void TFrmVerificarPendencia::reject()
{
    // Esc or the title bar cannot close the window in the middle of a run.
    if (m_verificando)
        return;
    TFrmPadraoProcessar::reject();
}

// Applies the same rule as reject to closes that arrive as a close event.
void TFrmVerificarPendencia::closeEvent(QCloseEvent *evento)
{
    if (m_verificando) {
        evento->ignore();
        return;
    }
    TFrmPadraoProcessar::closeEvent(evento);
}
