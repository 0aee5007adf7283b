#pragma once

#include "reports/Relatorio.h"
#include "reports/UDMRelatorio.h"

// The attendance mirror ("Espelho do Atendimento"), A4 portrait: each
// attendance in full on a page of its own (more when its actions overflow),
// the patient's identification, the attendance's data, and one block of
// four lines per action.
class TQrEspelhoAtendimento : public DocumentoRelatorio
{
public:
    TQrEspelhoAtendimento(const QList<AtendimentoRelatorio> &atendimentos,
                          const CabecalhoAtendimentos &cabecalho);
};

// A telephone as the mirror prints it: "(" + the first two digits + ")" +
// the next nine characters; empty when there is none.
QString TelefoneEspelho(const QString &numero);
