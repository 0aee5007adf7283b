/*
 * Seeds and reads back the data of a test installation for the consistency tests, always through
 * the data module's two connections: BDJUVOTAB for the reference lists and BDJUVO for attendances
 * and findings. Setup has an order: PreencheReferencia and DefineCompetencia run once after the
 * installation starts, AtendimentoValido plus field overrides go through InsereAtendimento, and
 * LimpaProducao empties production between tests. Each writer commits with confirmaRetendo and
 * keeps working in the same shared transaction. Each reader (Achados, Estado, LimpaProducao) first
 * calls LeituraNova, so it sees what juvo-cli or another connection committed in the meantime.
 */
#pragma once

// Attendances for the consistency tests, inserted straight into a real
// production database, with the reference codes the rules look up.

#include "comum/Instalacao.h"
#include "rules/Validacao.h"
#include "util/UFuncoes.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>

namespace BaseConsistencia
{

// Year then month; the report prints it as "CMPT: 01/2026", and juvo-cli's --cmpt takes the same
// competence as "012026".
inline const QString Competencia = QStringLiteral("202601");
// Inserted with ST_EXIGE_AUTORIZACAO 'N', so an attendance that uses it needs no authorization
// number.
inline const QString ProcedimentoSimples = QStringLiteral("0301080208");
// Inserted with ST_EXIGE_AUTORIZACAO 'S'; without an authorization, or with an all-zero one, the
// rules report "013".
inline const QString ProcedimentoComAutorizacao = QStringLiteral("0301080216");
// Changing the last digit of this CNS (…0003) or of this CPF (…724) turns each into a "002"
// finding in regras.
inline const QString CNS = QStringLiteral("291417776310002");
inline const QString CPF = QStringLiteral("52998224725");

inline QString CNESComDigito(const QString &seis)
{
    // Passes the six digits, their count and the weight string to AcrescentaDigitoMod11; the
    // seven-character result is the CNES the rules accept, and cnesErrado builds its rejected twin
    // from it.
    return AcrescentaDigitoMod11(seis, 6, QStringLiteral("765432"));
}

// The code lists and procedures the rules search, in the reference database.
inline void PreencheReferencia(TDMJUVO &dm)
{
    // BDJUVOTAB holds the reference tables; the attendances live in BDJUVO.
    Banco &b = dm.BDJUVOTAB;
    b.iniciaTransacao();
    const QList<QPair<QString, QStringList>> listas = {
        {QStringLiteral("TB_NACIONALIDADE"), {QStringLiteral("010"), QStringLiteral("020")}},
        {QStringLiteral("TB_RACA_COR"),
         {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"),
          QStringLiteral("05"), QStringLiteral("99")}},
        {QStringLiteral("TB_ETNIA"), {QStringLiteral("0001"), QStringLiteral("0002")}},
        {QStringLiteral("TB_TIPO_LOGRADOURO"), {QStringLiteral("081"), QStringLiteral("008")}},
        {QStringLiteral("TB_ORIGEM_PSI"), {QStringLiteral("01"), QStringLiteral("02")}},
        {QStringLiteral("TB_DESTINO_PSI"),
         {QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02")}},
    };
    // Each table is emptied before it is filled, so a second call (as in verificacaoEmRede's fresh
    // installation) leaves no duplicate codes. The INSERT names no columns, so it depends on each
    // list table having exactly a code and a description, in that order.
    for (const auto &[tabela, codigos] : listas) {
        b.executa(QStringLiteral("DELETE FROM ") + tabela);
        for (const QString &c : codigos)
            b.executa(QStringLiteral("INSERT INTO %1 VALUES (:C, :D)").arg(tabela),
                      {{QStringLiteral("C"), c}, {QStringLiteral("D"), QStringLiteral("DESCRIÇÃO ") + c}});
    }
    // F200 is the main CID of AtendimentoValido; F10 is a second known code, and a CID outside
    // these two gives "002|CID PRINCIPAL".
    b.executa(QStringLiteral("DELETE FROM TB_CID"));
    for (const QString &c : {QStringLiteral("F200"), QStringLiteral("F10")})
        b.executa(QStringLiteral("INSERT INTO TB_CID (CO_CID, NO_CID) VALUES (:C, 'CID')"),
                  {{QStringLiteral("C"), c}});
    // Only the two procedures exist, both at Competencia; any other code, such as "0399999999",
    // gives "010" for the competence.
    b.executa(QStringLiteral("DELETE FROM TB_PROCEDIMENTO"));
    const QString proc =
        QStringLiteral("INSERT INTO TB_PROCEDIMENTO (DT_CMPT, CO_PROCEDIMENTO, NO_PROCEDIMENTO, "
                       "TP_DOCUMENTO, ST_EXIGE_AUTORIZACAO) VALUES (:CMPT, :P, 'PROC', 'A', :S)");
    b.executa(proc, {{QStringLiteral("CMPT"), Competencia},
                     {QStringLiteral("P"), ProcedimentoSimples},
                     {QStringLiteral("S"), QStringLiteral("N")}});
    b.executa(proc, {{QStringLiteral("CMPT"), Competencia},
                     {QStringLiteral("P"), ProcedimentoComAutorizacao},
                     {QStringLiteral("S"), QStringLiteral("S")}});
    // Reference data committed, so a separate juvo-cli process sees it.
    b.confirmaRetendo();
}

// The kit of a competence as the control rows hold it, for juvo-cli and the
// main window's guards.
inline void DefineCompetencia(TDMJUVO &dm, const QString &competencia)
{
    // The kit version is the competence plus "A", e.g. "202601A"; both it and the competence go
    // into the control rows through Embaralha.
    const QString versao = competencia + QStringLiteral("A");
    // Each database gets its own transaction and commit, production first and then the reference
    // one.
    dm.BDJUVO.iniciaTransacao();
    dm.BDJUVO.executa(
        QStringLiteral("UPDATE TB_CONTROLE SET CTR_IND_3 = :V, CTR_IND_4 = :C"),
        {{QStringLiteral("V"), Embaralha(versao)}, {QStringLiteral("C"), Embaralha(competencia)}});
    dm.BDJUVO.confirmaRetendo();
    dm.BDJUVOTAB.iniciaTransacao();
    dm.BDJUVOTAB.executa(QStringLiteral("UPDATE TB_CONTROLE SET BDQEP = :V"),
                         {{QStringLiteral("V"), Embaralha(versao)}});
    dm.BDJUVOTAB.confirmaRetendo();
    // The data module already open in this process gets the same values in memory, so it agrees
    // with the rows just written without restarting.
    dm.CompetenciaAtual = competencia;
    dm.VersaoKit = dm.VersaoKitTabelas = versao;
}

// An attendance that passes every rule.
inline QVariantMap AtendimentoValido(int sq, const QString &competencia = Competencia)
{
    // Each value is chosen so that no rule fires: etnia stays null because raça/cor 01 with an
    // etnia gives "016", and destino "00" goes with no closing date, since one gives "014". A test
    // changes single keys to provoke single findings.
    return {
        {QStringLiteral("SQ_ATENDIMENTO"), sq},
        {QStringLiteral("NU_CMPT_MOVIMENTO"), competencia},
        {QStringLiteral("NU_CMPT_ATENDIMENTO"), competencia},
        {QStringLiteral("TP_INSTRUMENTO"), QStringLiteral("2")},
        {QStringLiteral("CO_CNES"), CNESComDigito(QStringLiteral("202306"))},
        {QStringLiteral("DT_INICIAL"), QDate(2026, 1, 10)},
        {QStringLiteral("SQ_PACIENTE"), 1},
        {QStringLiteral("ST_PACIENTE_SEM_CPF_REGCIVIL"), QStringLiteral("N")},
        {QStringLiteral("NU_PRONTUARIO"), QStringLiteral("0000012345")},
        {QStringLiteral("NU_PACIENTE_CNS"), CNS},
        {QStringLiteral("NU_PACIENTE_CPF"), CPF},
        {QStringLiteral("NO_PACIENTE"), QStringLiteral("MARIA DA SILVA")},
        {QStringLiteral("TP_SEXO"), QStringLiteral("F")},
        {QStringLiteral("CO_NACIONALIDADE"), QStringLiteral("010")},
        {QStringLiteral("CO_RACA_COR"), QStringLiteral("01")},
        {QStringLiteral("CO_ETNIA"), QVariant()},
        {QStringLiteral("CO_MUNICIPIO"), QStringLiteral("355030")},
        {QStringLiteral("CO_TIPO_LOGRADOURO"), QStringLiteral("081")},
        {QStringLiteral("DS_BAIRRO"), QStringLiteral("CENTRO")},
        {QStringLiteral("NU_CELULAR"), QStringLiteral("11999998888")},
        {QStringLiteral("NU_TELEFONE"), QVariant()},
        {QStringLiteral("ST_PACIENTE_SITUACAO_RUA"), QStringLiteral("N")},
        {QStringLiteral("CO_PACIENTE_ORIGEM"), QStringLiteral("01")},
        {QStringLiteral("ST_PACIENTE_USUARIO_DROGA"), QStringLiteral("N")},
        {QStringLiteral("TP_DROGA"), QVariant()},
        {QStringLiteral("CO_CID_PRINCIPAL"), QStringLiteral("F200")},
        {QStringLiteral("CO_PACIENTE_DESTINO"), QStringLiteral("00")},
        {QStringLiteral("DT_ENCERRAMENTO"), QVariant()},
        {QStringLiteral("NU_AUTORIZACAO"), QVariant()},
        {QStringLiteral("CO_CARATER_ATENDIMENTO"), QStringLiteral("01")},
        {QStringLiteral("CO_SISTEMA_ORIGEM"), QStringLiteral("1")},
        {QStringLiteral("ST_ATENDIMENTO"), QStringLiteral("0")},
        {QStringLiteral("ST_FASE"), QStringLiteral("0")},
    };
}

// Inserts and commits an attendance with its actions, one per procedure.
inline void InsereAtendimento(Banco &b, const QVariantMap &colunas,
                              const QStringList &procedimentos = {ProcedimentoSimples})
{
    // Column names and :markers come from the same iteration over the map, so the Nth name and the
    // Nth marker always match, whatever keys a test adds or removes.
    QStringList nomes, marcas;
    for (auto it = colunas.begin(); it != colunas.end(); ++it) {
        nomes << it.key();
        marcas << QLatin1Char(':') + it.key();
    }
    b.iniciaTransacao();
    b.executa(QStringLiteral("INSERT INTO TB_ATENDIMENTO (%1) VALUES (%2)")
                  .arg(nomes.join(u','), marcas.join(u',')),
              colunas);
    // Actions get NU_LINHA 1, 2, … in the order given; an empty list inserts none, and the rules
    // then report "003|PROCEDIMENTO".
    int linha = 0;
    for (const QString &p : procedimentos)
        b.executa(
            QStringLiteral("INSERT INTO TB_ATENDIMENTO_ACOES (SQ_ATENDIMENTO_ACOES, NU_CMPT_MOVIMENTO_ACOES, "
                           "NU_LINHA, CO_PROCEDIMENTO, DT_REALIZACAO, NU_QUANTIDADE) "
                           "VALUES (:SQ, :CMPT, :L, :P, '2026-01-12', 1)"),
            {{QStringLiteral("SQ"), colunas.value(QStringLiteral("SQ_ATENDIMENTO"))},
             {QStringLiteral("CMPT"), colunas.value(QStringLiteral("NU_CMPT_MOVIMENTO"))},
             {QStringLiteral("L"), ++linha},
             {QStringLiteral("P"), p}});
    // One commit covers the attendance and all its actions.
    b.confirmaRetendo();
}

// Starts the shared transaction again, to see what other connections
// committed meanwhile.
inline void LeituraNova(Banco &b)
{
    // Any uncommitted work on the shared connection is discarded here, so callers must commit
    // before reading through the helpers below.
    b.desfaz();
    b.iniciaTransacao();
}

// The findings of an attendance as "code|complement", in order of their
// numbers; the numbers themselves in *numeros.
inline QStringList Achados(Banco &b, int sq, const QString &competencia = Competencia,
                           QList<int> *numeros = nullptr)
{
    // A fresh read, so findings committed by TConsistencia or by juvo-cli are visible.
    LeituraNova(b);
    Consulta c(b, QStringLiteral(
                      "SELECT * FROM TB_CONSISTENCIA WHERE SQ_ATENDIMENTO = :S AND NU_CMPT_MOVIMENTO = :C "
                      "ORDER BY SQ_CONSISTENCIA"));
    c.liga(QStringLiteral("S"), sq).liga(QStringLiteral("C"), competencia);
    c.executa();
    QStringList l;
    while (c.proximo()) {
        // Each finding becomes, e.g., "002|Sexo do Paciente: m".
        l << c.texto(QStringLiteral("CO_MENSAGEM")) + QLatin1Char('|') +
                 c.texto(QStringLiteral("DS_COMPLEMENTO"));
        if (numeros)
            numeros->append(c.inteiro(QStringLiteral("SQ_CONSISTENCIA")));
    }
    return l;
}

// Everything a verification may change: each attendance's two status
// columns and every finding.
inline QStringList Estado(Banco &b)
{
    // Attendance rows come first, sorted by competence and number, e.g. "A 2 202601 1 1" for
    // status 1 and phase 1.
    LeituraNova(b);
    QStringList l;
    Consulta a(b, QStringLiteral(
                      "SELECT SQ_ATENDIMENTO, NU_CMPT_MOVIMENTO, ST_ATENDIMENTO, ST_FASE FROM TB_ATENDIMENTO "
                      "ORDER BY NU_CMPT_MOVIMENTO, SQ_ATENDIMENTO"));
    a.executa();
    while (a.proximo())
        l << QStringLiteral("A %1 %2 %3 %4")
                 .arg(a.valor(0).toString(), a.valor(1).toString(), a.valor(2).toString(),
                      a.valor(3).toString());
    // The first five columns by position, in the order the tests' INSERTs fill them: attendance,
    // competence, number, code, complement, e.g. "C 1 202512 1 003 OUTRA".
    Consulta c(b, QStringLiteral("SELECT * FROM TB_CONSISTENCIA ORDER BY NU_CMPT_MOVIMENTO, SQ_ATENDIMENTO, "
                                 "SQ_CONSISTENCIA"));
    c.executa();
    while (c.proximo())
        l << QStringLiteral("C %1 %2 %3 %4 %5")
                 .arg(c.valor(0).toString(), c.valor(1).toString(), c.valor(2).toString(),
                      c.valor(3).toString(), c.valor(4).toString());
    return l;
}

// Findings are deleted before attendances, for every competence.
inline void LimpaProducao(Banco &b)
{
    LeituraNova(b);
    b.executa(QStringLiteral("DELETE FROM TB_CONSISTENCIA"));
    b.executa(QStringLiteral("DELETE FROM TB_ATENDIMENTO"));
    b.confirmaRetendo();
}

} // namespace BaseConsistencia
