/*
 * Wraps a report in Qt's print preview dialog. The constructor gives the printer the report's page
 * layout and name, sends every repaint of the preview to the report's Desenha, and adds a PDF
 * action to the dialog's own toolbar. Visualiza opens the dialog maximised and modal. SalvaPdf
 * writes the same report to a file through GravaPdf and reports how that went.
 */
#include "reports/UPadraoRelatorio.h"

#include "util/Mensagens.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>

using namespace Qt::StringLiterals;

TFrmPadraoRelatorio::TFrmPadraoRelatorio(const DocumentoRelatorio &relatorio, QWidget *parent)
    : QPrintPreviewDialog(parent), m_relatorio(relatorio)
{
    setObjectName(u"FrmPadraoRelatorio"_s);
    setWindowTitle(relatorio.Titulo);
    printer()->setPageLayout(relatorio.LayoutPagina());
    printer()->setDocName(relatorio.Titulo);
    connect(this, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *impressora) { m_relatorio.Desenha(impressora); });
    // The toolbar is the one QPrintPreviewDialog builds for itself; if none is found, the dialog
    // simply has no PDF button.
    if (auto *barra = findChild<QToolBar *>()) {
        barra->addSeparator();
        QAction *pdf = barra->addAction(u"Salvar em PDF"_s);
        pdf->setObjectName(u"AcaoSalvarPdf"_s);
        pdf->setToolTip(u"Salvar o relatório em um arquivo PDF"_s);
        connect(pdf, &QAction::triggered, this, &TFrmPadraoRelatorio::SalvaPdf);
    }
}

void TFrmPadraoRelatorio::Visualiza()
{
    // The whole screen even where no window manager maximises it.
    if (QScreen *tela = screen())
        setGeometry(tela->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    // Pages as wide as the window: the lines are read, not just seen.
    if (auto *previa = findChild<QPrintPreviewWidget *>())
        previa->fitToWidth();
    exec();
}

void TFrmPadraoRelatorio::SalvaPdf()
{
    QString arquivo =
        QFileDialog::getSaveFileName(this, u"Salvar em PDF"_s, QDir::homePath(), u"Documentos PDF (*.pdf)"_s);
    if (arquivo.isEmpty())
        return;
    // A name typed without the extension gets ".pdf" added; "Relatorio.PDF" is kept as it is,
    // because the check ignores case.
    if (!arquivo.endsWith(u".pdf"_s, Qt::CaseInsensitive))
        arquivo += u".pdf"_s;
    QString erro;
    if (!m_relatorio.GravaPdf(arquivo, &erro))
        Erro(Linhas({u"NÃO FOI POSSÍVEL GRAVAR O ARQUIVO PDF!"_s, erro}));
    else
        Sucesso(u"ARQUIVO GRAVADO COM SUCESSO!"_s);
}
