#pragma once

#include "consistency/UDMConsistencia.h"

#include <QString>

// The seventeen consistency rules of an attendance. Each rule records at
// most one finding; a rule whose evaluation fails records "001" with the
// field and its value, and counts as failed. The engine never changes the
// attendance: its caller turns the answer into the attendance's status.
class TConsistencia
{
public:
    explicit TConsistencia(TDMConsistencia &dm) : m_dm(dm) {}

    // Loads the attendance (and its first action) by key and checks it;
    // true when at least one rule failed. The findings join the data
    // module's transaction, which the caller ends. An attendance that does
    // not exist has nothing to check: false.
    bool ConsistirAtendimento(int sequencial, const QString &competencia);
    // Checks an attendance already read; the competence is also the one in
    // which the procedure is looked up.
    bool ConsistirRegistro(const AtendimentoConsistencia &atendimento, const QString &competencia);

private:
    bool ConsisteCaraterAtendimento();
    bool ConsisteCNES();
    bool ConsisteProcedimento();
    bool ConsisteCNS();
    bool ConsisteCPF();
    bool ConsisteSexo();
    bool ConsisteNacionalidade();
    bool ConsisteRacaCor();
    bool ConsisteEtnia();
    bool ConsisteTipoLogradouro();
    bool ConsisteBairro();
    bool ConsisteContato();
    bool ConsisteSituacaoRua();
    bool ConsisteOrigem();
    bool ConsisteDestino();
    bool ConsisteCIDPrincipal();
    bool ConsisteDroga();

    // Records a finding and answers that the rule failed.
    bool falha(const QString &codigo, const QString &complemento);

    TDMConsistencia &m_dm;
    const AtendimentoConsistencia *m_a = nullptr;
    QString m_competencia;
    bool m_temAcao = false;
    QString m_procedimento;
};
