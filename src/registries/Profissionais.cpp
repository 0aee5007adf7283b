/*
 * Runs the queries and writes behind the professional registry. Lookups pad a CPF to 11 characters
 * and a CNS to 15 with leading zeros before comparing, and inserts store the values padded the
 * same way. Each write runs inside NaTransacaoRetendo on DMJUVO->BDJUVO. The name update matches
 * the row by every column as read, and throws ErroBanco unless exactly one row changes.
 */
#include "registries/Profissionais.h"

#include "data/UDMJUVO.h"
#include "util/UFuncoes.h"

using namespace Qt::StringLiterals;

bool ProfissionalJaCadastrado(const QString &cpfOuCns)
{
    const QString valor = cpfOuCns.trimmed();
    // Length alone picks the column: up to 11 characters is a CPF, 12 or more a CNS; e.g. "123" is
    // looked up as CPF "00000000123".
    const bool cpf = valor.size() < 12;
    Consulta c(DMJUVO->BDJUVO);
    c.executa(cpf ? u"SELECT * FROM TB_PROFISSIONAL WHERE \nNU_CPF=:V"_s
                  : u"SELECT * FROM TB_PROFISSIONAL WHERE \nNU_CNS=:V"_s,
              {{u"V"_s, cpf ? CompletaEsquerda(valor, 11, u"0"_s) : CompletaEsquerda(valor, 15, u"0"_s)}});
    return c.temLinha();
}

bool ProfissionalTemAtendimento(const QString &cns)
{
    const QString valor = cns.trimmed();
    // An empty CNS, or one of 15 zeros (what an empty CNS becomes on insert), never counts as
    // linked, and no query runs.
    if (valor.isEmpty() || valor == QString(15, u'0'))
        return false;
    Consulta c(DMJUVO->BDJUVO);
    // The trimmed value is matched without padding; FIRST 1 stops at the first action found.
    c.executa(u"SELECT FIRST 1 1 FROM TB_ATENDIMENTO_ACOES WHERE NU_CNS_PROFISSIONAL = :CNS"_s,
              {{u"CNS"_s, valor}});
    return c.temLinha();
}

void InsereProfissional(const DadosProfissional &d)
{
    NaTransacaoRetendo(DMJUVO->BDJUVO, [&](Banco &b) {
        // SQ is written as given; no generator is read here.
        b.executa(u"INSERT INTO TB_PROFISSIONAL (SQ_PROFISSIONAL, NU_CNS, NU_CPF, NO_PROFISSIONAL) "
                  u"VALUES (:SQ, :CNS, :CPF, :NOME)"_s,
                  {{u"SQ"_s, d.sq},
                   {u"CNS"_s, CompletaEsquerda(d.cns, 15, u"0"_s)},
                   {u"CPF"_s, CompletaEsquerda(d.cpf, 11, u"0"_s)},
                   {u"NOME"_s, d.nome.trimmed()}});
    });
}

void AlteraNomeProfissional(const DadosProfissional &lido, const QString &nome)
{
    NaTransacaoRetendo(DMJUVO->BDJUVO, [&](Banco &b) {
        Consulta c(b);
        c.executa(u"UPDATE TB_PROFISSIONAL SET NO_PROFISSIONAL = :NOME WHERE SQ_PROFISSIONAL = :SQ "
                  u"AND NU_CNS = :CNS AND NU_CPF = :CPF AND NO_PROFISSIONAL = :NOME_LIDO"_s,
                  {{u"NOME"_s, nome.trimmed()},
                   {u"SQ"_s, lido.sq},
                   {u"CNS"_s, lido.cns},
                   {u"CPF"_s, lido.cpf},
                   {u"NOME_LIDO"_s, lido.nome}});
        // Zero rows means the row was changed or removed since it was read; any count other than
        // one throws ErroBanco out of the transaction lambda.
        if (c.linhasAfetadas() != 1)
            throw ErroBanco(u"Record not found or changed by another user"_s);
    });
}

void ExcluiProfissional(int sq)
{
    NaTransacaoRetendo(DMJUVO->BDJUVO, [&](Banco &b) {
        // The number of deleted rows is not checked, so a key that is not there raises no error.
        b.executa(u"DELETE FROM TB_PROFISSIONAL WHERE SQ_PROFISSIONAL = :SQ"_s, {{u"SQ"_s, sq}});
    });
}
