/*
 * Imports one CNES zip archive chosen by the user, the postal codes or the teams according to the
 * page given at construction. The constructor builds the link, the path field, the warning label
 * and the progress bar inside Conteudo. Selecionar builds a TDMKITQEP on DMJUVO and hands it, the
 * typed path and a set of callbacks to Importa. The callbacks lock the controls and move the bar.
 * The m_importando flag they set and clear is what the window lock reads while the work runs.
 */
#include "reference/UImportarArquivoCNES.h"

#include "data/UDMJUVO.h"
#include "ui/Entrada.h"
#include "util/Mensagens.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

using namespace Qt::StringLiterals;

TFrmImportarArquivoCNES::TFrmImportarArquivoCNES(PaginaCNES pagina, const QString &titulo,
                                                 const QString &nota, const QString &rotulo,
                                                 const QString &acao, QWidget *parent)
    : TFrmPadraoPesquisa(parent), m_pagina(pagina)
{
    // The lock gets a callable rather than a value, so it follows m_importando as iniciou sets it
    // and terminou clears it.
    TravaDuranteTrabalho(this, [this] { return m_importando; });
    setWindowTitle(titulo);
    setMinimumWidth(640);
    BtnSelecionar->setText(acao);

    // The note is HTML-escaped so that characters like < or & show as text. The link's target is
    // never used: any activation calls AbreSite.
    LblSite = new QLabel(u"<a href=\"#\">"_s + nota.toHtmlEscaped() + u"</a>"_s);
    LblSite->setObjectName(u"LblSite"_s);
    LblSite->setWordWrap(true);
    LblSite->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    LblSite->setFocusPolicy(Qt::NoFocus);
    LblSite->setCursor(Qt::PointingHandCursor);
    connect(LblSite, &QLabel::linkActivated, this, [this] { AbreSite(); });

    LblCaminho = new QLabel(rotulo);
    LblCaminho->setObjectName(u"LblCaminho"_s);
    EdtArquivo = new QLineEdit;
    EdtArquivo->setObjectName(u"EdtArquivo"_s);
    LblCaminho->setBuddy(EdtArquivo);
    BtnLocalizarArquivo = new QPushButton(u"..."_s);
    BtnLocalizarArquivo->setObjectName(u"BtnLocalizarArquivo"_s);
    BtnLocalizarArquivo->setToolTip(u"Localizar Arquivo .txt"_s);
    // Enter belongs to the fields and presses only the button it is on.
    BtnLocalizarArquivo->setAutoDefault(false);
    connect(BtnLocalizarArquivo, &QPushButton::clicked, this, &TFrmImportarArquivoCNES::localiza);

    LblApagando = new QLabel(u"Apagando registro para importação, aguarde ..."_s);
    LblApagando->setObjectName(u"LblApagando"_s);
    LblApagando->setStyleSheet(u"color: #a00000; font-weight: bold"_s);
    LblApagando->setVisible(false);
    BarraProgresso = new QProgressBar;
    BarraProgresso->setObjectName(u"BarraProgresso"_s);
    // A 0..1 range at value 0 shows an empty bar until the maximo callback sets the real range.
    BarraProgresso->setRange(0, 1);
    BarraProgresso->setValue(0);

    auto *caminho = new QHBoxLayout;
    caminho->addWidget(EdtArquivo, 1);
    caminho->addWidget(BtnLocalizarArquivo);
    auto *layout = new QVBoxLayout(Conteudo);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(LblSite);
    layout->addSpacing(8);
    layout->addWidget(LblCaminho);
    layout->addLayout(caminho);
    layout->addWidget(LblApagando);
    layout->addStretch();
    layout->addWidget(BarraProgresso);
    setTabOrder(EdtArquivo, BtnLocalizarArquivo);
    setTabOrder(BtnLocalizarArquivo, BtnSelecionar);
    setTabOrder(BtnSelecionar, BtnFechar);
    EdtArquivo->setFocus();
}

void TFrmImportarArquivoCNES::AbreSite()
{
    // Without DMJUVO, or with SITECNES empty, the address is invalid. That case and a failed
    // openUrl end in the same error box.
    const QUrl endereco = DMJUVO ? EnderecoPaginaCNES(SiteCNES(*DMJUVO), m_pagina) : QUrl();
    if (!endereco.isValid() || !QDesktopServices::openUrl(endereco))
        MostraMensagem(u"ERRO"_s, u"NÃO FOI POSSÍVEL ACESSAR O SITE!"_s, Icone::Erro);
}

void TFrmImportarArquivoCNES::localiza()
{
    const QString atual = EdtArquivo->text().trimmed();
    // The dialog opens in the folder of the path already typed, or in the home folder when the
    // field is blank.
    const QString pasta = atual.isEmpty() ? QDir::homePath() : QFileInfo(atual).absolutePath();
    const QString escolhido =
        QFileDialog::getOpenFileName(this, QString(), pasta, u"Documentos Zip (*.zip *.ZIP)"_s);
    if (!escolhido.isEmpty())
        EdtArquivo->setText(QDir::toNativeSeparators(escolhido));
}

void TFrmImportarArquivoCNES::habilita(bool sim)
{
    // The casts give the initializer list a single element type. The link, the warning label and
    // the bar are left as they are.
    for (QWidget *w : {static_cast<QWidget *>(BtnSelecionar), static_cast<QWidget *>(BtnFechar),
                       static_cast<QWidget *>(EdtArquivo), static_cast<QWidget *>(BtnLocalizarArquivo)})
        w->setEnabled(sim);
}

void TFrmImportarArquivoCNES::Selecionar()
{
    // The window stays open: another archive may follow.
    ProgressoImportacao p;
    p.iniciou = [this] {
        m_importando = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        habilita(false);
        BarraProgresso->setRange(0, 1);
        BarraProgresso->setValue(0);
        // Excluding user input repaints the window without letting clicks or keys reach it
        // mid-import.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    p.aviso = [this](const QString &aviso) {
        LblApagando->setVisible(!aviso.isEmpty());
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // The range is clamped to 1..INT_MAX. A total of 0 would give 0..0, which QProgressBar shows
    // as a busy indicator, and a total of 3,000,000,000 becomes 2147483647 so that it fits an int.
    p.maximo = [this](qint64 m) { BarraProgresso->setRange(0, int(std::clamp<qint64>(m, 1, INT_MAX))); };
    p.valor = [this](qint64 v) {
        // The value is capped at the bar's maximum, so a count past the announced total stays at
        // full.
        BarraProgresso->setValue(int(std::min<qint64>(v, BarraProgresso->maximum())));
    };
    p.processaEventos = [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    p.terminou = [this](bool) {
        m_importando = false;
        QApplication::restoreOverrideCursor();
        LblApagando->setVisible(false);
        habilita(true);
    };
    // The data module exists only for this call.
    TDMKITQEP kit(*DMJUVO);
    m_resultado = Importa(kit, EdtArquivo->text(), p);
    // If terminou never ran, this undoes the override cursor pushed in iniciou. habilita(true)
    // then re-enables the controls in every case.
    if (m_importando) { // ended before its end was announced
        m_importando = false;
        QApplication::restoreOverrideCursor();
    }
    habilita(true);
}
