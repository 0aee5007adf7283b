#pragma once

// Attendances, patients and findings for the attendance window's tests,
// inserted straight into a real production database, with the procedures
// and message texts the window shows.

#include "comum/Instalacao.h"
#include "rules/Validacao.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>

namespace BaseAtendimento
{

inline const QString Competencia = QStringLiteral("202601");
inline const QString Procedimento1 = QStringLiteral("0301080208");
inline const QString Procedimento2 = QStringLiteral("0301080216");
inline const QString CPF1 = QStringLiteral("52998224725");
inline const QString CPF2 = QStringLiteral("11144477735");
inline const QString CNS1 = QStringLiteral("291417776310002");
inline const QString CNS2 = QStringLiteral("349786907360018");
inline const QString CNSProfissional = QStringLiteral("980016287380843");

inline QString CNES()
{
    return AcrescentaDigitoMod11(QStringLiteral("202306"), 6, QStringLiteral("765432"));
}

// Procedures of the competence and the texts of a few message codes.
inline void PreencheReferencia(TDMJUVO &dm)
{
    Banco &b = dm.BDJUVOTAB;
    b.iniciaTransacao();
    b.executa(QStringLiteral("DELETE FROM TB_PROCEDIMENTO"));
    const QString proc =
        QStringLiteral("INSERT INTO TB_PROCEDIMENTO (DT_CMPT, CO_PROCEDIMENTO, NO_PROCEDIMENTO, "
                       "TP_DOCUMENTO, ST_EXIGE_AUTORIZACAO) VALUES (:CMPT, :P, :N, 'A', 'N')");
    b.executa(proc, {{QStringLiteral("CMPT"), Competencia},
                     {QStringLiteral("P"), Procedimento1},
                     {QStringLiteral("N"), QStringLiteral("ACOLHIMENTO DIURNO DE PACIENTE EM CAPS")}});
    b.executa(proc, {{QStringLiteral("CMPT"), Competencia},
                     {QStringLiteral("P"), Procedimento2},
                     {QStringLiteral("N"), QStringLiteral("ATENDIMENTO INDIVIDUAL EM CAPS")}});
    b.executa(QStringLiteral("DELETE FROM TB_MENSAGEM"));
    const QString msg = QStringLiteral("INSERT INTO TB_MENSAGEM VALUES (:C, :T)");
    b.executa(msg, {{QStringLiteral("C"), QStringLiteral("001")},
                    {QStringLiteral("T"), QStringLiteral("CNS DO PACIENTE INVÁLIDO")}});
    b.executa(msg, {{QStringLiteral("C"), QStringLiteral("007")},
                    {QStringLiteral("T"), QStringLiteral("RAÇA/COR NÃO INFORMADA OU INVÁLIDA")}});
    b.confirmaRetendo();
}

struct Atendimento {
    int sq = 1;
    QString movimento = Competencia;
    QString mes = Competencia;
    QString cnes = CNES();
    QDate admissao = QDate(2026, 1, 10);
    int paciente = 1;
    QString cpf = CPF1;
    QString cns = QStringLiteral("000000000000000");
    QString semCpf = QStringLiteral("N");
    QString nome = QStringLiteral("MARIA DAS DORES");
    QString mae = QStringLiteral("JOANA DAS DORES");
    QString situacao = QStringLiteral("0"); // ST_ATENDIMENTO
    QString fase = QStringLiteral("0");
    QVariant celular = QVariant(QMetaType::fromType<QString>());
    QVariant telefone = QVariant(QMetaType::fromType<QString>());
    QString usuarioDroga = QStringLiteral("N");
    QVariant tipoDroga = QVariant(QMetaType::fromType<QString>());
    QVariant exportacao = QVariant(QMetaType::fromType<QDate>());
    QVariant registro = QVariant(QMetaType::fromType<QDate>());
    QString destino = QStringLiteral("00");
    QList<int> linhas = {1};
};

inline void Insere(Banco &b, const Atendimento &a)
{
    const QVariantMap v{
        {QStringLiteral("SQ_ATENDIMENTO"), a.sq},
        {QStringLiteral("NU_CMPT_MOVIMENTO"), a.movimento},
        {QStringLiteral("NU_CMPT_ATENDIMENTO"), a.mes},
        {QStringLiteral("TP_INSTRUMENTO"), QStringLiteral("2")},
        {QStringLiteral("CO_CNES"), a.cnes},
        {QStringLiteral("DT_INICIAL"), a.admissao},
        {QStringLiteral("SQ_PACIENTE"), a.paciente},
        {QStringLiteral("ST_PACIENTE_SEM_CPF_REGCIVIL"), a.semCpf},
        {QStringLiteral("NU_PACIENTE_CNS"), a.cns},
        {QStringLiteral("NU_PACIENTE_CPF"), a.cpf},
        {QStringLiteral("NO_PACIENTE"), a.nome},
        {QStringLiteral("NO_PACIENTE_MAE"), a.mae},
        {QStringLiteral("TP_SEXO"), QStringLiteral("F")},
        {QStringLiteral("CO_NACIONALIDADE"), QStringLiteral("010")},
        {QStringLiteral("DT_NASCIMENTO"), QDate(1980, 2, 1)},
        {QStringLiteral("CO_RACA_COR"), QStringLiteral("01")},
        {QStringLiteral("CO_MUNICIPIO"), QStringLiteral("355030")},
        {QStringLiteral("SG_UF"), QStringLiteral("SP")},
        {QStringLiteral("DS_LOGRADOURO"), QStringLiteral("RUA DAS FLORES")},
        {QStringLiteral("NU_LOGRADOURO"), QStringLiteral("120")},
        {QStringLiteral("DS_BAIRRO"), QStringLiteral("CENTRO")},
        {QStringLiteral("NU_PRONTUARIO"), QStringLiteral("A-1")},
        {QStringLiteral("ST_PACIENTE_SITUACAO_RUA"), QStringLiteral("N")},
        {QStringLiteral("CO_PACIENTE_ORIGEM"), QStringLiteral("01")},
        {QStringLiteral("CO_CID_PRINCIPAL"), QStringLiteral("F200")},
        {QStringLiteral("CO_PACIENTE_DESTINO"), a.destino},
        {QStringLiteral("ST_PACIENTE_USUARIO_DROGA"), a.usuarioDroga},
        {QStringLiteral("TP_DROGA"), a.tipoDroga},
        {QStringLiteral("NU_CELULAR"), a.celular},
        {QStringLiteral("NU_TELEFONE"), a.telefone},
        {QStringLiteral("CO_SISTEMA_ORIGEM"), QStringLiteral("1")},
        {QStringLiteral("ST_ATENDIMENTO"), a.situacao},
        {QStringLiteral("ST_FASE"), a.fase},
        {QStringLiteral("DT_EXPORTACAO"), a.exportacao},
        {QStringLiteral("DT_REGISTRO"), a.registro},
    };
    QStringList nomes, marcadores;
    for (auto it = v.begin(); it != v.end(); ++it) {
        nomes << it.key();
        marcadores << QLatin1Char(':') + it.key();
    }
    b.iniciaTransacao();
    b.executa(QStringLiteral("INSERT INTO TB_ATENDIMENTO (") + nomes.join(QStringLiteral(", ")) +
                  QStringLiteral(") VALUES (") + marcadores.join(QStringLiteral(", ")) + QLatin1Char(')'),
              v);
    for (int l : a.linhas)
        b.executa(QStringLiteral(
                      "INSERT INTO TB_ATENDIMENTO_ACOES (SQ_ATENDIMENTO_ACOES, NU_CMPT_MOVIMENTO_ACOES, "
                      "NU_LINHA, CO_PROCEDIMENTO, DT_REALIZACAO, NU_QUANTIDADE, CO_SERVICO, "
                      "CO_CLASSIFICACAO, NU_CNS_PROFISSIONAL, CO_CBO, CO_INE, CO_LOCAL_REALIZACAO) "
                      "VALUES (:SQ, :MOV, :L, :P, :D, 1, '115', '001', :CNS, '225133', '0000000000', 'C')"),
                  {{QStringLiteral("SQ"), a.sq},
                   {QStringLiteral("MOV"), a.movimento},
                   {QStringLiteral("L"), l},
                   {QStringLiteral("P"), l % 2 ? Procedimento1 : Procedimento2},
                   {QStringLiteral("D"), a.admissao.addDays(l)},
                   {QStringLiteral("CNS"), CNSProfissional}});
    b.confirmaRetendo();
}

struct Paciente {
    int sq = 1;
    QString cpf = CPF1;
    QString cns = QStringLiteral("000000000000000");
    QString nome = QStringLiteral("MARIA DAS DORES");
    QString sem = QStringLiteral("N");
    QVariant celular = QStringLiteral("11987654321");
    QVariant telefone = QVariant(QMetaType::fromType<QString>());
    QString mae = QStringLiteral("JOANA DAS DORES");
    QString complemento = QStringLiteral("APTO 12");
};

inline void InserePaciente(Banco &b, const Paciente &p)
{
    b.iniciaTransacao();
    b.executa(
        QStringLiteral("INSERT INTO TB_PACIENTE (SQ_PACIENTE, NU_CNS, NU_CPF, NO_PACIENTE, NU_PRONTUARIO, "
                       "DT_NASCIMENTO, TP_SEXO, CO_NACIONALIDADE, CO_RACA_COR, CO_ETNIA, NO_PACIENTE_MAE, "
                       "CO_MUNICIPIO, SG_UF, DS_LOGRADOURO, DS_COMPLEMENTO, ST_SITUACAO_RUA, "
                       "ST_SEM_CPF_REG_CIVIL, NU_CELULAR, NU_TELEFONE, DS_EMAIL, DT_CONSULTA_CNS) VALUES "
                       "(:SQ, :CNS, :CPF, :NOME, '77', '1980-02-01', 'F', '010', '01', '0000', :MAE, "
                       "'355030', 'SP', 'RUA DAS FLORES', :COMPL, 'N', :SEM, :CEL, :TEL, "
                       "'maria@exemplo.org', '2020-05-05')"),
        {{QStringLiteral("SQ"), p.sq},
         {QStringLiteral("CNS"), p.cns},
         {QStringLiteral("CPF"), p.cpf},
         {QStringLiteral("NOME"), p.nome},
         {QStringLiteral("MAE"), p.mae},
         {QStringLiteral("COMPL"), p.complemento},
         {QStringLiteral("SEM"), p.sem},
         {QStringLiteral("CEL"), p.celular},
         {QStringLiteral("TEL"), p.telefone}});
    b.confirmaRetendo();
}

inline void InsereAchado(Banco &b, int sq, const QString &movimento, int numero, const QString &codigo,
                         const QString &complemento)
{
    b.iniciaTransacao();
    b.executa(QStringLiteral("INSERT INTO TB_CONSISTENCIA VALUES (:SQ, :MOV, :N, :C, :D)"),
              {{QStringLiteral("SQ"), sq},
               {QStringLiteral("MOV"), movimento},
               {QStringLiteral("N"), numero},
               {QStringLiteral("C"), codigo},
               {QStringLiteral("D"), complemento}});
    b.confirmaRetendo();
}

inline void Limpa(Banco &b)
{
    b.iniciaTransacao();
    b.executa(QStringLiteral("DELETE FROM TB_ATENDIMENTO"));
    b.executa(QStringLiteral("DELETE FROM TB_PACIENTE"));
    b.executa(QStringLiteral("DELETE FROM TB_CONSISTENCIA"));
    b.confirmaRetendo();
}

// A value as committed now (the shared transaction's snapshot renewed).
inline QVariant Valor(Banco &b, const QString &sql, const QVariantMap &parametros = {})
{
    if (b.transacaoAtiva())
        b.confirmaRetendo();
    Consulta c(b);
    c.executa(sql, parametros);
    return c.temLinha() ? c.valor(0) : QVariant();
}

inline QVariantList Linha(Banco &b, const QString &sql, const QVariantMap &parametros = {})
{
    if (b.transacaoAtiva())
        b.confirmaRetendo();
    Consulta c(b);
    c.executa(sql, parametros);
    QVariantList v;
    if (c.temLinha())
        for (int i = 0; i < c.registro().count(); ++i)
            v << c.valor(i);
    return v;
}

inline QList<QVariantList> Linhas(Banco &b, const QString &sql, const QVariantMap &parametros = {})
{
    if (b.transacaoAtiva())
        b.confirmaRetendo();
    Consulta c(b);
    c.executa(sql, parametros);
    QList<QVariantList> todas;
    while (c.proximo()) {
        QVariantList v;
        for (int i = 0; i < c.registro().count(); ++i)
            v << c.valor(i);
        todas << v;
    }
    return todas;
}

} // namespace BaseAtendimento
