#pragma once

#include "reports/Relatorio.h"

#include <QPrintPreviewDialog>

// The report frame: the print preview of one report, opened maximised,
// from which the user prints it or saves it as a PDF file. The report's
// pages are painted by the engine (reports/Relatorio.h) on the preview's
// printer; the window is released when closed.
class TFrmPadraoRelatorio : public QPrintPreviewDialog
{
    Q_OBJECT
public:
    explicit TFrmPadraoRelatorio(const DocumentoRelatorio &relatorio, QWidget *parent = nullptr);

    // Shows the preview, maximised, until the user closes it.
    void Visualiza();
    // Asks for a file name and writes the report there as PDF.
    void SalvaPdf();

private:
    const DocumentoRelatorio &m_relatorio;
};
