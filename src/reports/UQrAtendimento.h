#pragma once

#include "reports/Relatorio.h"
#include "reports/UDMRelatorio.h"

// The attendance listing ("Relatório de Atendimentos"), A4 landscape: the
// managing body and the column headings under the page header on every
// page, then one line per attendance with its first action.
class TQrAtendimento : public DocumentoRelatorio
{
public:
    TQrAtendimento(const QList<AtendimentoRelatorio> &atendimentos, const CabecalhoAtendimentos &cabecalho);
};

// The patient's CNS, or the CPF when the CNS is the zero filler; a zero
// filler prints as nothing.
QString CNSOuCPF(const AtendimentoRelatorio &atendimento);
