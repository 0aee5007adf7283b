/*
 * Builds the production import window: a button to choose an AA* file, group boxes showing that
 * file's header, and a progress bar, with the work itself left to TDMImportacao. Choosing a file
 * goes from escolhe to SelecionaArquivo, which clears the form, reads the file through LeArquivo
 * (remembering its folder) and fills the labels and m_arquivo only when the file was read.
 * Importar passes m_arquivo and a ProgressoImportacao of callbacks to ImportaArquivoProducao.
 * habilita sets m_importando, which locks the window while that runs. EscolheArquivoProducao wraps
 * the file dialog, so the chooser can be replaced.
 */
#include "exchange/UImportarProducao.h"

#include "data/UDMJUVO.h"
#include "exchange/UDMImportacao.h"
#include "ui/Entrada.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

using namespace Qt::StringLiterals;

namespace
{

// Builds a label whose text the user can select with the mouse, so header values such as the CNPJ
// can be copied.
QLabel *rotulo(const QString &nome, const QString &texto)
{
    auto *l = new QLabel(texto);
    l->setObjectName(nome);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Builds a titled group box that carries the given object name.
QGroupBox *grupo(const QString &nome, const QString &titulo)
{
    auto *g = new QGroupBox(titulo);
    g->setObjectName(nome);
    return g;
}

} // namespace

TFrmImportarProducao::TFrmImportarProducao(QWidget *parent) : TFrmPadraoImportar(parent)
{
    TravaDuranteTrabalho(this, [this] { return m_importando; });
    setObjectName(u"FrmImportarProducao"_s);
    setWindowTitle(u"Importar Produção JUVO"_s);
    resize(720, 430);
    // The base form's save and protocol buttons have no use here and are hidden.
    BtnSalvar->setVisible(false);
    BtnProtocolo->setVisible(false);

    LblSelecionar = new QLabel(u"Clique no botão para selecionar o arquivo -> "_s);
    LblSelecionar->setObjectName(u"LblSelecionar"_s);
    BtnArquivo = new QToolButton;
    BtnArquivo->setObjectName(u"BtnArquivo"_s);
    BtnArquivo->setText(u"..."_s);
    BtnArquivo->setToolTip(u"Selecionar o arquivo"_s);
    BtnArquivo->setMinimumSize(40, 28);
    auto *selecao = new QHBoxLayout;
    selecao->addWidget(LblSelecionar);
    selecao->addWidget(BtnArquivo);
    selecao->addStretch();

    GrpArquivoJuvo = grupo(u"GrpArquivoJuvo"_s, u"ARQUIVO JUVO A IMPORTAR"_s);
    LblNomeArquivo = rotulo(u"LblNomeArquivo"_s, QString());
    LblNomeArquivo->setWordWrap(true);
    (new QVBoxLayout(GrpArquivoJuvo))->addWidget(LblNomeArquivo);

    GrpArquivo = grupo(u"GrpArquivo"_s, u"ARQUIVO"_s);
    LblCompetencia = rotulo(u"LblCompetencia"_s, QString());
    LblRegistros = rotulo(u"LblRegistros"_s, QString());
    auto *rotuloControle = new QLabel(u"&Campo de Controle: "_s);
    // The control field is read-only; limpa resets it to "0000", and nothing else in this window
    // changes it.
    EdtCampoControle = new QLineEdit(u"0000"_s);
    EdtCampoControle->setObjectName(u"EdtCampoControle"_s);
    EdtCampoControle->setReadOnly(true);
    EdtCampoControle->setMaxLength(4);
    // The width of five zeros plus 16 pixels leaves room for the four digits and the frame.
    EdtCampoControle->setFixedWidth(QFontMetrics(EdtCampoControle->font()).horizontalAdvance(u"00000"_s) +
                                    16);
    rotuloControle->setBuddy(EdtCampoControle);
    auto *controle = new QHBoxLayout;
    controle->addWidget(rotuloControle);
    controle->addWidget(EdtCampoControle);
    controle->addStretch();
    auto *arquivo = new QVBoxLayout(GrpArquivo);
    arquivo->addWidget(LblCompetencia);
    arquivo->addWidget(LblRegistros);
    arquivo->addLayout(controle);

    GrpOrgao = grupo(u"GrpOrgao"_s, u"ORGÃO RESPONSÁVEL PELA DIGITAÇÃO"_s);
    LblNomeGestor = rotulo(u"LblNomeGestor"_s, QString());
    LblSigla = rotulo(u"LblSigla"_s, QString());
    LblCNPJ = rotulo(u"LblCNPJ"_s, QString());
    auto *orgao = new QVBoxLayout(GrpOrgao);
    orgao->addWidget(LblNomeGestor);
    orgao->addWidget(LblSigla);
    orgao->addWidget(LblCNPJ);

    GrpSecretaria = grupo(u"GrpSecretaria"_s, u"SECRETARIA DE SAÚDE DE DESTINO "_s);
    LblNomeSecretaria = rotulo(u"LblNomeSecretaria"_s, QString());
    LblOrgao = rotulo(u"LblOrgao"_s, QString());
    auto *secretaria = new QVBoxLayout(GrpSecretaria);
    secretaria->addWidget(LblNomeSecretaria);
    secretaria->addWidget(LblOrgao);

    PgbImportacao = new QProgressBar;
    PgbImportacao->setObjectName(u"PgbImportacao"_s);

    auto *lado = new QHBoxLayout;
    lado->addWidget(GrpArquivo, 1);
    lado->addWidget(GrpSecretaria, 2);

    auto *layout = new QVBoxLayout(Conteudo);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(selecao);
    layout->addWidget(GrpArquivoJuvo);
    layout->addLayout(lado);
    layout->addWidget(GrpOrgao);
    layout->addStretch();
    layout->addWidget(PgbImportacao);

    setTabOrder(BtnArquivo, EdtCampoControle);
    setTabOrder(EdtCampoControle, BtnImportar);
    setTabOrder(BtnImportar, BtnFechar);

    // The default chooser opens the file dialog in the given folder, filtered to AA*.*; a cancel
    // returns a null string, which escolhe treats as no choice.
    EscolheArquivoProducao = [this](const QString &pasta) {
        return QFileDialog::getOpenFileName(this, QString(), pasta, u"Arquivo JUVO (AA*.*)"_s);
    };
    connect(BtnArquivo, &QToolButton::clicked, this, &TFrmImportarProducao::escolhe);
    // The window starts with no file chosen and blank header labels.
    limpa();
    BtnArquivo->setFocus();
}

void TFrmImportarProducao::limpa()
{
    // An empty m_arquivo means no file is chosen; Importar still passes it on, and the data
    // module's result for nothing selected is Recusada.
    m_arquivo.clear();
    LblNomeArquivo->setText(u"Nome do Arquivo: "_s);
    LblCompetencia->setText(u"Competência: "_s);
    LblRegistros->setText(u"Registros Gravados: "_s);
    EdtCampoControle->setText(u"0000"_s);
    LblNomeGestor->setText(u"Nome: "_s);
    LblSigla->setText(u"Sigla: "_s);
    LblCNPJ->setText(u"CNPJ: "_s);
    LblNomeSecretaria->setText(u"Nome: "_s);
    LblOrgao->setText(u"Orgão: "_s);
    // The bar is emptied as a 0..1 range at value 0, rather than the busy indicator.
    PgbImportacao->setRange(0, 1);
    PgbImportacao->setValue(0);
}

void TFrmImportarProducao::escolhe()
{
    // Does nothing while an import runs, when there is no main data module, or when no chooser is
    // set.
    if (m_importando || !DMJUVO || !EscolheArquivoProducao)
        return;
    // PastaInicial gives the folder remembered from the last chosen file.
    TDMImportacao dados(*DMJUVO);
    const QString escolhido = EscolheArquivoProducao(dados.PastaInicial());
    if (escolhido.isNull())
        return; // cancelled
    SelecionaArquivo(escolhido);
}

void TFrmImportarProducao::SelecionaArquivo(const QString &caminho)
{
    if (!DMJUVO)
        return;
    // The form is cleared first, so a refused file leaves neither the previous file's header nor
    // its path; the refusal's own box comes from LeArquivo.
    limpa();
    TDMImportacao dados(*DMJUVO);
    // Passing true makes LeArquivo keep this file's folder as the next dialog's starting folder.
    const ArquivoProducaoLido lido = dados.LeArquivo(caminho, true);
    if (lido.situacao != ArquivoProducaoLido::Lido)
        return;
    m_arquivo = lido.caminho;
    LblNomeArquivo->setText(lido.textoNome());
    LblCompetencia->setText(lido.textoCompetencia());
    LblRegistros->setText(lido.textoRegistros());
    LblNomeGestor->setText(lido.textoNomeGestor());
    LblSigla->setText(lido.textoSigla());
    LblCNPJ->setText(lido.textoCNPJ());
    LblNomeSecretaria->setText(lido.textoSecretaria());
    LblOrgao->setText(lido.textoOrgao());
    BtnImportar->setFocus();
}

void TFrmImportarProducao::habilita(bool sim)
{
    // m_importando is the inverse of the enabled state, which the lock predicate and Importar's
    // guard read.
    m_importando = !sim;
    BtnImportar->setEnabled(sim);
    BtnFechar->setEnabled(sim);
    BtnArquivo->setEnabled(sim);
}

void TFrmImportarProducao::Importar()
{
    if (m_importando || !DMJUVO)
        return;
    ProgressoImportacao p;
    p.iniciou = [this] {
        habilita(false);
        PgbImportacao->setRange(0, 1);
        PgbImportacao->setValue(0);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    p.maximo = [this](qint64 m) {
        // QProgressBar takes int, so the line count is clamped into 1..INT_MAX; 0 lines gives
        // 0..1, and 3,000,000,000 gives INT_MAX.
        PgbImportacao->setRange(0, int(std::clamp<qint64>(m, 1, INT_MAX)));
        PgbImportacao->setValue(0);
    };
    p.valor = [this](qint64 v) {
        // The value is capped at the bar's current maximum.
        PgbImportacao->setValue(int(std::min<qint64>(v, PgbImportacao->maximum())));
    };
    p.processaEventos = [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    // Restored before the closing box.
    p.terminou = [this](bool sucesso) {
        // After a failure the bar goes back to empty, since the data module has rolled everything
        // back.
        if (!sucesso)
            PgbImportacao->setValue(0);
        QApplication::restoreOverrideCursor();
        habilita(true);
        // The disabled buttons handed the focus to the read-only field.
        if (sucesso)
            BtnFechar->setFocus();
        else
            BtnArquivo->setFocus();
        // Pending paints are handled before the data module shows its closing box.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // A fresh data module is built over DMJUVO for each run.
    TDMImportacao dados(*DMJUVO);
    dados.ImportaArquivoProducao(m_arquivo, p);
    // m_importando still being true means terminou was never called, so the cursor and controls
    // are restored here.
    if (m_importando) {
        QApplication::restoreOverrideCursor();
        habilita(true);
    }
}
