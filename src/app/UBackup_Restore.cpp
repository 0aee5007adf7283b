/*
 * One dialog that either backs the database up or restores it, chosen at construction. Clicking
 * the action button runs CopiaSeguranca over the global data module, streaming its lines into the
 * log while the buttons are locked and the wait cursor shows. A restore first asks for a file
 * through EscolheArquivo, and a successful one restarts the program.
 */
#include "app/UBackup_Restore.h"

#include "data/CopiaSeguranca.h"
#include "data/UDMJUVO.h"
#include "ui/Entrada.h"
#include "ui/Reinicio.h"
#include "util/Mensagens.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmBackup_Restore::TFrmBackup_Restore(Modo modo, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_modo(modo)
{
    // Gives TravaDuranteTrabalho a callback that reads m_trabalhando, which habilita sets while a
    // copy runs.
    TravaDuranteTrabalho(this, [this] { return m_trabalhando; });
    setObjectName(u"FrmBackup_Restore"_s);
    setWindowTitle(modo == Backup ? u"Cópia de Segurança da Base de Dados"_s : u"Restaurar Base de Dados"_s);
    resize(720, 520);

    MemLog = new QPlainTextEdit;
    MemLog->setObjectName(u"MemLog"_s);
    MemLog->setReadOnly(true);
    MemLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    BtnBackup_Restore = new QPushButton(modo == Backup ? u"&Copiar"_s : u"&Restaurar"_s);
    BtnBackup_Restore->setObjectName(u"BtnBackup_Restore"_s);
    BtnBackup_Restore->setMinimumHeight(40);
    BtnBackup_Restore->setDefault(true);
    BtnFechar = new QPushButton(u"&Fechar"_s);
    BtnFechar->setObjectName(u"BtnFechar"_s);
    BtnFechar->setMinimumHeight(40);
    BtnFechar->setAutoDefault(false);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnBackup_Restore);
    botoes->addWidget(BtnFechar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MemLog, 1);
    layout->addLayout(botoes);

    // The default file chooser opens in the data module's backup folder, accepts one existing
    // file, and returns an empty string when cancelled.
    EscolheArquivo = [this] {
        QFileDialog d(this, windowTitle(), DMJUVO ? DMJUVO->CaminhoBackup : QString(),
                      u"Arquivo de Backup VEX01 (*.FBK *.fbk)"_s);
        d.setFileMode(QFileDialog::ExistingFile);
        d.setDefaultSuffix(u"FBK"_s);
        return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first()
                                                                             : QString();
    };
    connect(BtnBackup_Restore, &QPushButton::clicked, this, &TFrmBackup_Restore::executa);
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmBackup_Restore::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Only the first show centres the window and writes the banner; a later show after hiding
    // leaves the log as it is.
    if (m_mostrado)
        return;
    m_mostrado = true;
    if (QScreen *tela = screen()) {
        QRect r = frameGeometry();
        r.moveCenter(tela->availableGeometry().center());
        move(r.topLeft());
    }
    const QString hifens(69, u'-');
    acrescenta(hifens);
    acrescenta(m_modo == Backup ? u"   CLIQUE NO BOTÃO COPIAR PARA INICIAR A CÓPIA DA BASE DE DADOS"_s
                                : u"CLIQUE NO BOTÃO RESTAURAR PARA INICIAR A RESTAURAÇÃO DA BASE DE DADOS"_s);
    acrescenta(hifens);
    acrescenta(QString());
}

void TFrmBackup_Restore::acrescenta(const QString &linha)
{
    MemLog->appendPlainText(linha);
    // Scrolls to the end so the newest line stays visible.
    MemLog->verticalScrollBar()->setValue(MemLog->verticalScrollBar()->maximum());
}

// sim false marks the form as working, disables both buttons and pushes a wait cursor; sim true
// undoes all three. Calls must alternate, because Qt keeps override cursors on a stack and each
// restore pops one.
void TFrmBackup_Restore::habilita(bool sim)
{
    m_trabalhando = !sim;
    BtnBackup_Restore->setEnabled(sim);
    BtnFechar->setEnabled(sim);
    if (sim)
        QApplication::restoreOverrideCursor();
    else
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TFrmBackup_Restore::executa()
{
    // A click while a copy runs, or with no data module, does nothing.
    if (m_trabalhando || !DMJUVO)
        return;
    QString arquivo;
    if (m_modo == Restauracao) {
        arquivo = EscolheArquivo ? EscolheArquivo() : QString();
        // A cancelled or blank choice returns before anything is locked or cleared.
        if (arquivo.trimmed().isEmpty())
            return;
    }
    habilita(false);
    // Clears the banner so the log shows only this run.
    MemLog->clear();
    CopiaSeguranca copia(*DMJUVO);
    copia.linha = [this](const QString &l) { acrescenta(l); };
    // Keeps the window painting during the copy while dropping user input, so clicks cannot start
    // a second run.
    copia.processaEventos = [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    if (m_modo == Backup) {
        // The backup's outcome shows only in its own log lines, and the form stays open.
        copia.FazBackup();
        habilita(true);
        return;
    }
    const ResultadoCopia r = copia.Restaura(arquivo);
    habilita(true);
    if (r.ok) {
        // Every window would otherwise go on with what it read before.
        MostraMensagem(u"ATENÇÃO"_s, u"O JUVO SERÁ REINICIALIZADO."_s, Icone::Informacao);
        ReiniciaPrograma();
    }
}
