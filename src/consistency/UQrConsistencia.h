#pragma once

#include "consistency/UDMConsistencia.h"
#include "reports/Relatorio.h"

// The error report ("Relatório de Erros") of a competence: a header per
// CNES, a header per attendance (repeated at the top of a new page) with
// the patient and the column headings, and one line per finding.
class TQrConsistencia : public DocumentoRelatorio
{
public:
    TQrConsistencia(const QList<LinhaRelatorioErros> &linhas, const QString &competenciaExibida);
};
