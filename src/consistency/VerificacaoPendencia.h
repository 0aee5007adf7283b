#pragma once

#include <QString>

#include <functional>

class TDMConsistencia;

// The pending verification: checks every attendance of a movement
// competence (or only the new and changed ones) with the consistency rules,
// records the findings and sets each attendance to phase "1" with its
// result. The window and juvo-cli run this same code; they show the
// message lines it produces, its progress, and answer whether to stop.
//
// The whole run is one transaction: it commits once, at the end. A stop or
// an error rolls back everything, the deletion of the old findings
// included, so the attendances and their findings stay exactly as they
// were before the run.

enum class ModoVerificacao { Todos, NovoAlterado };

struct AcompanhamentoVerificacao {
    std::function<void(const QString &)> linha; // one message line (possibly empty)
    std::function<void(int)> maximo;            // number of attendances to check
    std::function<void(int)> posicao;           // attendances checked so far
    std::function<void()> processaEventos;      // after each attendance
    std::function<bool()> pararSolicitado;      // checked before each attendance
};

struct ResultadoVerificacao {
    enum Situacao { Concluida, SemAtendimento, Interrompida, Falhou };
    Situacao situacao = Falhou;
    int total = 0;
    int semErro = 0;
    int comErro = 0;
    QString erro; // the server's words when the run failed
};

ResultadoVerificacao VerificaPendencia(TDMConsistencia &dm, const QString &competencia, ModoVerificacao modo,
                                       const AcompanhamentoVerificacao &acompanhamento = {});
