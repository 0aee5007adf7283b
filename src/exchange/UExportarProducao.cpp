/*
 * Builds the export window, where the user picks a destination folder from a drive list and a
 * folder tree, types a name of up to six characters and sees the month extension and a progress
 * bar. TDMExportacao does the run itself, and the window talks to it through a ProgressoExportacao
 * whose callbacks switch the controls off and on and move the bar. The folder tree's model loads
 * in the background, so SelecionaPasta records a pending folder and pastaCarregada keeps selecting
 * it as each of its parents arrives. habilita sets m_exportando, which stops a second Confirmar
 * while a run is going.
 */
#include "exchange/UExportarProducao.h"

#include "app/UBackup_Restore.h"
#include "data/UDMJUVO.h"
#include "exchange/UDMExportacao.h"
#include "ui/Entrada.h"
#include "util/Mensagens.h"
#include "util/UFuncoes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStorageInfo>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmExportarProducao::TFrmExportarProducao(QWidget *parent) : TFrmPadraoProcessar(parent)
{
    // The predicate reads m_exportando, which only habilita changes.
    TravaDuranteTrabalho(this, [this] { return m_exportando; });
    setObjectName(u"FrmExportarProducao"_s);
    setWindowTitle(u"Exportar Produção"_s);
    resize(640, 560);
    BtnConfirmar->setText(u"Exportar"_s);

    auto *rotuloPasta = new QLabel(u"Escolha o Drive/Pasta"_s);
    CmbDrive = new QComboBox;
    CmbDrive->setObjectName(u"CmbDrive"_s);
    // Only valid, ready volumes are listed; the pseudo file systems under /proc, /sys and /run are
    // left out.
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && !v.rootPath().startsWith(u"/proc"_s) &&
            !v.rootPath().startsWith(u"/sys"_s) && !v.rootPath().startsWith(u"/run"_s))
            CmbDrive->addItem(v.rootPath());
    // The root is put first when it is not among the mounted volumes, so the list always offers
    // "/", the model's root path.
    if (CmbDrive->findText(u"/"_s) < 0)
        CmbDrive->insertItem(0, u"/"_s);

    m_pastas = new QFileSystemModel(this);
    // The tree shows only directories, without the "." and ".." entries.
    m_pastas->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_pastas->setRootPath(u"/"_s);
    DirPastas = new QTreeView;
    DirPastas->setObjectName(u"DirPastas"_s);
    DirPastas->setModel(m_pastas);
    // Only the name column stays; the model's other columns (size, type, date) are hidden.
    for (int c = 1; c < m_pastas->columnCount(); ++c)
        DirPastas->hideColumn(c);
    DirPastas->header()->hide();
    LblPasta = new QLabel;
    LblPasta->setObjectName(u"LblPasta"_s);
    LblPasta->setWordWrap(true);

    auto *rotuloNome = new QLabel(u"Nome do Arquivo : AA"_s);
    EdtNomeArquivo = new QLineEdit;
    EdtNomeArquivo->setObjectName(u"EdtNomeArquivo"_s);
    EdtNomeArquivo->setMaxLength(6);
    // The validator accepts at most six letters, digits, underscores or hyphens, which follow the
    // fixed "AA" prefix of the label.
    EdtNomeArquivo->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"[A-Za-z0-9_-]{0,6}"_s), EdtNomeArquivo));
    ConverteCaixa(EdtNomeArquivo);
    EdtNomeArquivo->setFixedWidth(QFontMetrics(EdtNomeArquivo->font()).horizontalAdvance(u"WWWWWW"_s) + 16);
    rotuloNome->setBuddy(EdtNomeArquivo);
    // The extension the file will get, from the current competence.
    const QString mes = DMJUVO ? CompetenciaExibida(DMJUVO->CompetenciaAtual).left(3) : u"EXT"_s;
    // A competence shown as "DEZ/2015" gives ".DEZ"; with no main data module the label reads
    // ".EXT".
    LblExtensao = new QLabel(u"."_s + mes);
    LblExtensao->setObjectName(u"LblExtensao"_s);

    PgbExportacao = new QProgressBar;
    PgbExportacao->setObjectName(u"PgbExportacao"_s);
    // A 0..1 range at value 0 draws an empty bar, where a 0..0 range would draw Qt's busy
    // indicator.
    PgbExportacao->setRange(0, 1);
    PgbExportacao->setValue(0);

    auto *nome = new QHBoxLayout;
    nome->addWidget(rotuloNome);
    nome->addWidget(EdtNomeArquivo);
    nome->addWidget(LblExtensao);
    nome->addStretch();

    auto *layout = new QVBoxLayout(Conteudo);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rotuloPasta);
    layout->addWidget(CmbDrive);
    layout->addWidget(DirPastas, 1);
    layout->addWidget(LblPasta);
    layout->addSpacing(8);
    layout->addLayout(nome);
    layout->addSpacing(8);
    layout->addWidget(PgbExportacao);

    setTabOrder(CmbDrive, DirPastas);
    setTabOrder(DirPastas, EdtNomeArquivo);
    setTabOrder(EdtNomeArquivo, BtnConfirmar);
    setTabOrder(BtnConfirmar, BtnFechar);

    // Changing the drive re-roots the tree at that volume's path.
    connect(CmbDrive, &QComboBox::currentTextChanged, this,
            [this](const QString &raiz) { DirPastas->setRootIndex(m_pastas->index(raiz)); });
    connect(DirPastas->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &atual) {
                LblPasta->setText(QDir::toNativeSeparators(m_pastas->filePath(atual)));
            });
    connect(m_pastas, &QFileSystemModel::directoryLoaded, this, &TFrmExportarProducao::pastaCarregada);
    // A click by the user drops the pending folder, so a late directoryLoaded does not pull the
    // selection back to it.
    connect(DirPastas, &QTreeView::clicked, this, [this] { m_pastaPendente.clear(); });

    // By default the backup form opens modally; Confirmar's backup question calls this.
    AbreBackup = [this] {
        TFrmBackup_Restore f(TFrmBackup_Restore::Backup, this);
        f.exec();
    };
    // The tree starts at the user's home folder.
    SelecionaPasta(QDir::homePath());
    EdtNomeArquivo->setFocus();
}

QString TFrmExportarProducao::PastaSelecionada() const
{
    const QString p = m_pastas->filePath(DirPastas->currentIndex());
    // While the model has not yet loaded the pending folder, the current index can be invalid and
    // filePath empty; the label then holds the path SelecionaPasta set, with native separators.
    return p.isEmpty() ? LblPasta->text() : p;
}

void TFrmExportarProducao::SelecionaPasta(const QString &pasta)
{
    const QString absoluta = QDir(pasta).absolutePath();
    // The folder is kept as pending because its index may not exist until the model has read its
    // parents.
    m_pastaPendente = absoluta;
    const QModelIndex i = m_pastas->index(absoluta);
    DirPastas->setCurrentIndex(i);
    DirPastas->scrollTo(i, QAbstractItemView::PositionAtCenter);
    LblPasta->setText(QDir::toNativeSeparators(absoluta));
}

void TFrmExportarProducao::pastaCarregada(const QString &carregada)
{
    // The folders are read in the background: the chosen one is shown once
    // its parents have been read.
    if (m_pastaPendente.isEmpty() || !m_pastaPendente.startsWith(carregada))
        return;
    // With /home/u/docs pending, loading /home passes the prefix test and the index is tried
    // again; when /home/u/docs itself loads, the pending path is cleared.
    const QModelIndex i = m_pastas->index(m_pastaPendente);
    if (DirPastas->currentIndex() != i)
        DirPastas->setCurrentIndex(i);
    DirPastas->scrollTo(i, QAbstractItemView::PositionAtCenter);
    if (carregada == m_pastaPendente)
        m_pastaPendente.clear();
}

void TFrmExportarProducao::habilita(bool sim)
{
    // m_exportando is the inverse of the enabled state, so the lock predicate and Confirmar's
    // guard see the run.
    m_exportando = !sim;
    BtnConfirmar->setEnabled(sim);
    BtnFechar->setEnabled(sim);
    CmbDrive->setEnabled(sim);
    DirPastas->setEnabled(sim);
    EdtNomeArquivo->setEnabled(sim);
}

void TFrmExportarProducao::Confirmar()
{
    // Does nothing while an export is already running or when there is no main data module.
    if (m_exportando || !DMJUVO)
        return;
    ProgressoExportacao p;
    // When the data module calls this, a yes opens the backup through AbreBackup, if one is set; a
    // no returns straight to the data module.
    p.ofereceBackup = [this] {
        if (PerguntaSimNao(QString(), Linhas({u"ATENÇÃO: DESEJA FAZER O BACKUP?"_s,
                                              u"A EXPORTAÇÃO SERÁ EFETUADA APÓS O BACKUP."_s})) &&
            AbreBackup)
            AbreBackup();
    };
    p.iniciou = [this] {
        habilita(false);
        PgbExportacao->setRange(0, 1);
        PgbExportacao->setValue(0);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Events are processed without user input, so the wait cursor and the disabled controls
        // get painted while clicks are held back.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    p.terminou = [this] {
        QApplication::restoreOverrideCursor();
        habilita(true);
    };
    // The floor of 1 keeps the range from falling to 0..0; a count of 0 gives 0..1 instead of the
    // busy indicator.
    p.maximo = [this](int maximo) { PgbExportacao->setRange(0, std::max(1, maximo)); };
    // The value is capped at the bar's maximum.
    p.valor = [this](int valor) { PgbExportacao->setValue(std::min(valor, PgbExportacao->maximum())); };
    p.processaEventos = [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    // The report is a text file: the desktop opens it in its own viewer.
    p.abreProtocolo = [](const QString &protocolo) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(protocolo));
    };

    // A fresh data module is built over DMJUVO for each run.
    TDMExportacao exportacao(*DMJUVO);
    exportacao.Exporta(EdtNomeArquivo->text(), PastaSelecionada(), p);
    // m_exportando still being true means iniciou ran and terminou did not, so the cursor and
    // controls are restored here.
    if (m_exportando) { // a failure on the way out of the writing
        QApplication::restoreOverrideCursor();
        habilita(true);
    }
}
