/*
 * Builds the kit-import dialog and runs the import. The user picks a volume in the drive combo,
 * which re-roots the folder tree. Choosing a folder updates the path label and re-roots the file
 * list, which shows only the s_*.dbf kit files in that folder. importa passes the folder to
 * TDMKITQEP::ImportaKit together with a ProgressoKit, whose callbacks drive one progress bar per
 * EtapaKit and lock the inputs between the start and end notifications. m_importando is set by the
 * start callback and read by TravaDuranteTrabalho.
 */
#include "reference/UImportarKitQEP.h"

#include "data/UDMJUVO.h"
#include "reference/UDMKITQEP.h"
#include "ui/Entrada.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmImportarKitQEP::TFrmImportarKitQEP(QWidget *parent) : QDialog(parent)
{
    // Hands TravaDuranteTrabalho a reader of m_importando, so it is keyed to the same flag the
    // progress callbacks set and clear.
    TravaDuranteTrabalho(this, [this] { return m_importando; });
    setObjectName(u"FrmImportarKitQEP"_s);
    setWindowTitle(u"Importar Kit QEP"_s);
    resize(980, 620);

    auto *instrucao = new QLabel(u"Informe a pasta dos arquivos do KIT de tabelas"_s);
    CmbDrive = new QComboBox;
    CmbDrive->setObjectName(u"CmbDrive"_s);
    // Offers each mounted, ready volume in the order the system reports them, except the /proc,
    // /sys and /run pseudo file systems.
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && !v.rootPath().startsWith(u"/proc"_s) &&
            !v.rootPath().startsWith(u"/sys"_s) && !v.rootPath().startsWith(u"/run"_s))
            CmbDrive->addItem(v.rootPath());
    // Makes sure the root is offered even when it was filtered out or not reported; it is placed
    // first.
    if (CmbDrive->findText(u"/"_s) < 0)
        CmbDrive->insertItem(0, u"/"_s);

    m_pastas = new QFileSystemModel(this);
    // The tree shows directories only, without the . and .. entries.
    m_pastas->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_pastas->setRootPath(u"/"_s);
    DirPastas = new QTreeView;
    DirPastas->setObjectName(u"DirPastas"_s);
    DirPastas->setModel(m_pastas);
    // Only column 0, the name, stays visible; the size, type and date columns are hidden.
    for (int c = 1; c < m_pastas->columnCount(); ++c)
        DirPastas->hideColumn(c);
    DirPastas->header()->hide();

    // Kit files come from Windows media in any case.
    m_arquivos = new QFileSystemModel(this);
    m_arquivos->setFilter(QDir::Files);
    m_arquivos->setNameFilters({u"s_*.dbf"_s, u"S_*.DBF"_s, u"S_*.dbf"_s, u"s_*.DBF"_s});
    // Files that do not match are hidden instead of shown greyed out, which is the model's
    // default.
    m_arquivos->setNameFilterDisables(false);
    LstArquivos = new QListView;
    LstArquivos->setObjectName(u"LstArquivos"_s);
    LstArquivos->setModel(m_arquivos);
    LblPasta = new QLabel;
    LblPasta->setObjectName(u"LblPasta"_s);
    LblPasta->setWordWrap(true);

    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(instrucao);
    esquerda->addWidget(CmbDrive);
    auto *listas = new QHBoxLayout;
    listas->addWidget(DirPastas, 3);
    listas->addWidget(LstArquivos, 2);
    esquerda->addLayout(listas, 1);
    esquerda->addWidget(LblPasta);

    auto *painel = new QGridLayout;
    // One caption and one bar per kit step; Barras[i] belongs to EtapaKit i, which is how the
    // progress callbacks find their bar.
    for (int i = 0; i < QuantidadeEtapasKit; ++i) {
        auto *legenda = new QLabel(LegendaEtapaKit(static_cast<EtapaKit>(i)));
        legenda->setFont(QFont(u"Monospace"_s, 8));
        auto *barra = new QProgressBar;
        barra->setObjectName(u"Barra%1"_s.arg(i));
        // A 0..1 range at 0 draws an empty bar; a 0..0 range would make Qt draw a busy indicator
        // instead.
        barra->setRange(0, 1);
        barra->setValue(0);
        barra->setMaximumHeight(16);
        barra->setTextVisible(false);
        painel->addWidget(legenda, i, 0);
        painel->addWidget(barra, i, 1);
        Barras << barra;
    }
    // Stays hidden until an import reports success.
    LblStatus = new QLabel(u"Importação Finalizada!"_s);
    LblStatus->setObjectName(u"LblStatus"_s);
    LblStatus->setVisible(false);
    auto *direita = new QVBoxLayout;
    direita->addLayout(painel);
    direita->addWidget(LblStatus);
    direita->addStretch();

    BtnImportar = new QPushButton(u"&Importar"_s);
    BtnImportar->setObjectName(u"BtnImportar"_s);
    BtnFechar = new QPushButton(u"&Fechar"_s);
    BtnFechar->setObjectName(u"BtnFechar"_s);
    BtnParar = new QPushButton(u"Parar"_s);
    BtnParar->setObjectName(u"BtnParar"_s);
    BtnParar->setVisible(false);
    // No default button: Enter in the folder tree or the file list must not
    // start an import; on a button it presses that button.
    for (QPushButton *b : {BtnImportar, BtnFechar, BtnParar})
        b->setAutoDefault(false);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnImportar);
    botoes->addWidget(BtnFechar);

    auto *topo = new QHBoxLayout;
    topo->addLayout(esquerda, 1);
    topo->addLayout(direita, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo, 1);
    layout->addLayout(botoes);

    // Picking a volume only changes the tree's visible root; the model itself stays rooted at /.
    connect(CmbDrive, &QComboBox::currentTextChanged, this,
            [this](const QString &raiz) { DirPastas->setRootIndex(m_pastas->index(raiz)); });
    // The handler follows the current index rather than the selection, so moving with the keyboard
    // also updates the label and the file list. setRootPath returns the index the list must show.
    connect(DirPastas->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &atual) {
                const QString pasta = m_pastas->filePath(atual);
                LblPasta->setText(QDir::toNativeSeparators(pasta));
                LstArquivos->setRootIndex(m_arquivos->setRootPath(pasta));
            });
    connect(BtnImportar, &QPushButton::clicked, this, &TFrmImportarKitQEP::importa);
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::accept);

    // The last kit folder used, else the current folder.
    QString inicial = DMJUVO && QDir(DMJUVO->CaminhoKit).exists() ? DMJUVO->CaminhoKit : QDir::currentPath();
    SelecionaPasta(inicial);
}

// Empty when the tree has no current folder, since filePath of an invalid index is empty.
QString TFrmImportarKitQEP::PastaSelecionada() const
{
    return m_pastas->filePath(DirPastas->currentIndex());
}

void TFrmImportarKitQEP::SelecionaPasta(const QString &pasta)
{
    // Relative paths are made absolute first, so the tree, the label and the list all use the same
    // form; e.g. "kit" with current folder /home/u becomes /home/u/kit.
    const QModelIndex i = m_pastas->index(QDir(pasta).absolutePath());
    DirPastas->setCurrentIndex(i);
    DirPastas->scrollTo(i);
    LblPasta->setText(QDir::toNativeSeparators(QDir(pasta).absolutePath()));
    LstArquivos->setRootIndex(m_arquivos->setRootPath(QDir(pasta).absolutePath()));
}

// Covers only the Importar and Fechar buttons; the volume combo, tree and list are toggled by the
// callbacks in importa.
void TFrmImportarKitQEP::habilita(bool sim)
{
    BtnImportar->setEnabled(sim);
    BtnFechar->setEnabled(sim);
}

void TFrmImportarKitQEP::importa()
{
    // When the tree has no current folder, the label's text is used, as set by SelecionaPasta or
    // the last folder change.
    const QString pasta = PastaSelecionada().isEmpty() ? LblPasta->text() : PastaSelecionada();
    ProgressoKit p;
    // Runs when ImportaKit announces its start. It locks the inputs, hides the last result, resets
    // every bar and then lets the event loop repaint once before the work begins.
    p.iniciou = [this] {
        m_importando = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        CmbDrive->setEnabled(false);
        DirPastas->setEnabled(false);
        LstArquivos->setEnabled(false);
        habilita(false);
        LblStatus->setVisible(false);
        for (QProgressBar *b : Barras) {
            b->setRange(0, 1);
            b->setValue(0);
        }
        QApplication::processEvents();
    };
    // Never below 1, so a step with no rows keeps a normal empty bar instead of a busy indicator;
    // e.g. 0 gives the range 0..1.
    p.maximo = [this](EtapaKit e, int maximo) { Barras[int(e)]->setRange(0, std::max(1, maximo)); };
    p.valor = [this](EtapaKit e, int valor) {
        QProgressBar *b = Barras[int(e)];
        // Values past the maximum are capped; e.g. 120 on a 0..100 bar shows 100.
        b->setValue(std::min(valor, b->maximum()));
    };
    // Painting and other events proceed, but user input stays queued, so clicks and keys do not
    // reach the dialog while the import runs.
    p.processaEventos = [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    // Clears the flag and pops the wait cursor pushed in iniciou; the success label appears only
    // when the import reports success.
    p.terminou = [this](bool sucesso) {
        m_importando = false;
        QApplication::restoreOverrideCursor();
        LblStatus->setVisible(sucesso);
        habilita(true);
    };
    // A failed import changed nothing: the window stays open for another try.
    TDMKITQEP kit(*DMJUVO);
    kit.ImportaKit(pasta, p);
    if (m_importando) { // ended before its start was announced
        m_importando = false;
        QApplication::restoreOverrideCursor();
        habilita(true);
    }
}
