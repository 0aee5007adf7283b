/*
 * Builds the window that imports data from a JUVO database older than version 3.0, and drives that
 * import. The user types or browses to a .gdb file and ticks the gestor, patient and professional
 * boxes. Importar turns those choices into a SelecaoAnterior and runs TImportacaoJuvoAnterior with
 * a ProgressoImportacao, whose callbacks append lines to the history, move the bar and lock the
 * inputs. While m_importando is set, the window refuses to close and swallows Escape.
 */
#include "reference/UImportarTabelasJUVOAnterior.h"

#include "data/UDMJUVO.h"
#include "reference/ImportacaoAnterior.h"
#include "ui/Entrada.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

using namespace Qt::StringLiterals;

TFrmImportarTabelasJuvoAterior::TFrmImportarTabelasJuvoAterior(QWidget *parent) : TFrmPadraoImportar(parent)
{
    setObjectName(u"FrmImportarTabelasJuvoAterior"_s);
    setWindowTitle(u"Importar Tabelas JUVO - Anterior a versão 3.0"_s);
    resize(720, 560);
    // The inherited save button is hidden; only the import and close buttons stay.
    BtnSalvar->setVisible(false);

    auto *nota = new QLabel(u"OBS: Esta tela tem como finalidade importar os dados do Gestor, Paciente e "
                            u"Profissional do JUVO da versão anterior a 3.0"_s);
    nota->setObjectName(u"LblObservacao"_s);
    nota->setWordWrap(true);

    auto *grupo = new QGroupBox(u"[ Indique o caminho do banco de dados anterior a versão 3.0]"_s);
    grupo->setObjectName(u"GrpCaminho"_s);
    auto *rotulo = new QLabel(u"Caminho do Banco de dados JUVO.GDB"_s);
    EdtCaminho = new QLineEdit;
    EdtCaminho->setObjectName(u"EdtCaminho"_s);
    rotulo->setBuddy(EdtCaminho);
    BtnLocalizar = new QToolButton;
    BtnLocalizar->setObjectName(u"BtnLocalizar"_s);
    BtnLocalizar->setText(u"..."_s);
    BtnLocalizar->setToolTip(u"TECLE F1 PARA CONSULTAR"_s);
    ChkGestor = new QCheckBox(u"Dados do Gestor"_s);
    ChkGestor->setObjectName(u"ChkGestor"_s);
    ChkPaciente = new QCheckBox(u"Dados do Paciente"_s);
    ChkPaciente->setObjectName(u"ChkPaciente"_s);
    ChkProfissional = new QCheckBox(u"Dados do Profissional"_s);
    ChkProfissional->setObjectName(u"ChkProfissional"_s);
    // All three parts start ticked, so a form left untouched imports everything.
    for (QCheckBox *c : {ChkGestor, ChkPaciente, ChkProfissional})
        c->setChecked(true);

    auto *caminho = new QHBoxLayout;
    caminho->addWidget(EdtCaminho, 1);
    caminho->addWidget(BtnLocalizar);
    auto *marcas = new QHBoxLayout;
    marcas->addWidget(ChkGestor);
    marcas->addWidget(ChkPaciente);
    marcas->addWidget(ChkProfissional);
    marcas->addStretch();
    auto *g = new QVBoxLayout(grupo);
    g->addWidget(rotulo);
    g->addLayout(caminho);
    g->addLayout(marcas);

    LstHistorico = new QListWidget;
    LstHistorico->setObjectName(u"LstHistorico"_s);
    // The history is a read-only log: its rows cannot be selected, and the scroll bar is always
    // shown.
    LstHistorico->setSelectionMode(QAbstractItemView::NoSelection);
    LstHistorico->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    BarraProgresso = new QProgressBar;
    BarraProgresso->setObjectName(u"BarraProgresso"_s);
    // A 0..1 range at 0 draws an empty bar rather than the busy indicator a 0..0 range would show.
    BarraProgresso->setRange(0, 1);
    BarraProgresso->setValue(0);

    // The widgets go into the Conteudo area supplied by TFrmPadraoImportar, with no extra margins.
    auto *layout = new QVBoxLayout(Conteudo);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(nota);
    layout->addWidget(grupo);
    layout->addWidget(LstHistorico, 1);
    layout->addWidget(BarraProgresso);

    // Tab moves from the path to the browse button, the three boxes and the history, then to the
    // inherited Importar and Fechar buttons.
    setTabOrder(EdtCaminho, BtnLocalizar);
    setTabOrder(BtnLocalizar, ChkGestor);
    setTabOrder(ChkGestor, ChkPaciente);
    setTabOrder(ChkPaciente, ChkProfissional);
    setTabOrder(ChkProfissional, LstHistorico);
    setTabOrder(LstHistorico, BtnImportar);
    setTabOrder(BtnImportar, BtnFechar);

    connect(BtnLocalizar, &QToolButton::clicked, this, &TFrmImportarTabelasJuvoAterior::Localizar);
    // F1 opens the file chooser only while the path box has focus, because the shortcut is scoped
    // to that widget, as the tooltip says.
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), EdtCaminho, nullptr, nullptr, Qt::WidgetShortcut);
    f1->setObjectName(u"AtalhoLocalizar"_s);
    connect(f1, &QShortcut::activated, this, &TFrmImportarTabelasJuvoAterior::Localizar);
}

void TFrmImportarTabelasJuvoAterior::showEvent(QShowEvent *evento)
{
    TFrmPadraoImportar::showEvent(evento);
    // Each time the window is shown, it starts with an empty history and the cursor in the path
    // box.
    LstHistorico->clear();
    EdtCaminho->setFocus();
}

void TFrmImportarTabelasJuvoAterior::Localizar()
{
    const QString atual = EdtCaminho->text().trimmed();
    // The dialog opens at the typed path, or at the home folder when the box is blank.
    const QString inicial = atual.isEmpty() ? QDir::homePath() : atual;
    const QString escolhido =
        QFileDialog::getOpenFileName(this, u"Localização"_s, inicial, u"Banco de Dados (*.gdb *.GDB)"_s);
    // A cancelled dialog returns an empty string, which leaves the typed path as it was.
    if (!escolhido.isEmpty())
        EdtCaminho->setText(QDir::toNativeSeparators(escolhido));
}

void TFrmImportarTabelasJuvoAterior::habilita(bool sim)
{
    // Locks or unlocks both buttons, the path, the browse button and the three boxes together.
    for (QWidget *w : {static_cast<QWidget *>(BtnImportar), static_cast<QWidget *>(BtnFechar),
                       static_cast<QWidget *>(EdtCaminho), static_cast<QWidget *>(BtnLocalizar),
                       static_cast<QWidget *>(ChkGestor), static_cast<QWidget *>(ChkPaciente),
                       static_cast<QWidget *>(ChkProfissional)})
        w->setEnabled(sim);
}

void TFrmImportarTabelasJuvoAterior::Importar()
{
    // The history holds only the current run.
    LstHistorico->clear();
    SelecaoAnterior s;
    s.gestor = ChkGestor->isChecked();
    s.profissionais = ChkProfissional->isChecked();
    s.pacientes = ChkPaciente->isChecked();

    ProgressoImportacao p;
    p.iniciou = [this] {
        m_importando = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        habilita(false);
    };
    p.registra = [this](const QString &linha) {
        LstHistorico->addItem(linha);
        LstHistorico->scrollToBottom();
    };
    // Clamps the 64-bit total into the int range before it reaches the bar; e.g. 3,000,000,000
    // becomes 2,147,483,647 and a negative total becomes 0. The value is reset so that each new
    // total starts empty.
    p.maximo = [this](qint64 m) {
        BarraProgresso->setRange(0, int(std::clamp<qint64>(m, 0, INT_MAX)));
        BarraProgresso->setValue(0);
    };
    // Capped at the current maximum, so a count past the announced total shows a full bar.
    p.valor = [this](qint64 v) { BarraProgresso->setValue(int(std::min<qint64>(v, BarraProgresso->maximum()))); };
    // Only non-input events are processed, so the history and bar repaint while clicks and keys
    // wait.
    p.processaEventos = [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    p.terminou = [this](bool sucesso) {
        // Rows that were not written do not advance the bar: a finished run
        // shows it full all the same.
        if (sucesso)
            BarraProgresso->setValue(BarraProgresso->maximum());
        m_importando = false;
        QApplication::restoreOverrideCursor();
        habilita(true);
        // Lets the final bar and the re-enabled inputs paint before control returns.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    TImportacaoJuvoAnterior importacao(*DMJUVO);
    importacao.Importa(EdtCaminho->text(), s, p);
    // A start without an end notification leaves the flag and the wait cursor set; both are undone
    // here.
    if (m_importando) {
        m_importando = false;
        QApplication::restoreOverrideCursor();
    }
    // The inputs are unlocked whether or not terminou ran.
    habilita(true);
}

void TFrmImportarTabelasJuvoAterior::closeEvent(QCloseEvent *evento)
{
    // While an import runs, the close request is refused and the window stays open.
    if (m_importando) {
        evento->ignore();
        return;
    }
    TFrmPadraoImportar::closeEvent(evento);
}

void TFrmImportarTabelasJuvoAterior::keyPressEvent(QKeyEvent *evento)
{
    // During an import, Escape is consumed here and never reaches the base class; other keys pass
    // through.
    if (m_importando && evento->key() == Qt::Key_Escape) {
        evento->accept();
        return;
    }
    TFrmPadraoImportar::keyPressEvent(evento);
}
