/*
 * Builds fixture data for the attendance window's tests. PreencheReferencia fills the reference
 * tables on dm.BDJUVOTAB and the professional registry on dm.BDJUVO. Insere, InserePaciente and
 * InsereAchado each write one record set in its own transaction, and Limpa empties the attendance,
 * patient and finding tables. The Atendimento and Paciente structs carry defaults, so a test sets
 * only the fields it checks, and most codes Insere writes are ones PreencheReferencia seeds.
 * Valor, Linha and Linhas read the data back after first committing any open transaction.
 */
#pragma once

// Attendances, patients and findings for the attendance window's tests,
// inserted straight into a real production database, with the procedures
// and message texts the window shows.

#include "comum/Instalacao.h"
#include "rules/Validacao.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>

#include <tuple>

namespace BaseAtendimento
{

// Competence that Atendimento uses by default for both movimento and mes, and that is written as
// DT_CMPT for every seeded procedure, CBO link and service link.
inline const QString Competencia = QStringLiteral("202601");
inline const QString Procedimento1 = QStringLiteral("0301080208");
inline const QString Procedimento2 = QStringLiteral("0301080216");
// CPF1 is the default of both Atendimento and Paciente; CPF2, CNS1 and CNS2 are not used by any
// default in this file.
inline const QString CPF1 = QStringLiteral("52998224725");
inline const QString CPF2 = QStringLiteral("11144477735");
inline const QString CNS1 = QStringLiteral("291417776310002");
inline const QString CNS2 = QStringLiteral("349786907360018");
inline const QString CNSProfissional = QStringLiteral("980016287380840");

// Computed at each call by AcrescentaDigitoMod11 from the six-digit base, the count 6 and the
// weight string; the result is the default cnes of every Atendimento.
inline QString CNES()
{
    return AcrescentaDigitoMod11(QStringLiteral("202306"), 6, QStringLiteral("765432"));
}

// A procedure that asks for the occupation and an authorisation number, one
// of another document than this form's, and what the tests type.
inline const QString ProcedimentoExigente = QStringLiteral("0301080151");
inline const QString ProcedimentoOutroDocumento = QStringLiteral("0301010072");
// Only the psychiatrist and psychologist codes are linked to procedures in RL_PROCEDIMENTO_CBO, so
// the nurse code exists in TB_CBO but has no procedure link.
inline const QString CBOPsiquiatra = QStringLiteral("225133");
inline const QString CBOPsicologo = QStringLiteral("251510");
inline const QString CBOEnfermeiro = QStringLiteral("223505");
inline const QString CEPSe = QStringLiteral("01001000");
// Team code seeded into TB_EQUIPE; the action rows Insere writes carry their own literal CO_INE,
// not this value.
inline const QString INE = QStringLiteral("0000123456");

// Procedures of the competence, the national code lists, postal codes,
// services, teams and the texts of a few message codes; one professional
// in the registry.
inline void PreencheReferencia(TDMJUVO &dm)
{
    // Reference tables live on BDJUVOTAB and the professional on BDJUVO; each database gets its
    // own transaction, committed with confirmaRetendo.
    Banco &b = dm.BDJUVOTAB;
    b.iniciaTransacao();
    // Each table filled below is emptied first, inside the same transaction as the inserts, so
    // repeated calls end with exactly the rows inserted here and no duplicates or leftovers from
    // another test.
    for (const char *tabela :
         {"TB_PROCEDIMENTO", "TB_MENSAGEM", "TB_NACIONALIDADE", "TB_RACA_COR", "TB_ETNIA", "TB_TIPO_LOGRADOURO",
          "TB_ORIGEM_PSI", "TB_DESTINO_PSI", "TB_CID", "TB_MUNICIPIO", "TB_CEP", "TB_CBO", "RL_PROCEDIMENTO_CBO",
          "TB_SERVICO", "TB_SERVICO_CLASSIFICACAO", "RL_PROCEDIMENTO_SERVICO_CLASS", "TB_EQUIPE"})
        b.executa(QStringLiteral("DELETE FROM ") + QLatin1String(tabela));
    // ST_CNS_PACIENTE is fixed at 'N' for every procedure, and one flag, exige, feeds both
    // ST_EXIGE_AUTORIZACAO and ST_EXIGE_CBO, so a procedure asks for both or for neither.
    const QString proc = QStringLiteral(
        "INSERT INTO TB_PROCEDIMENTO (DT_CMPT, CO_PROCEDIMENTO, NO_PROCEDIMENTO, TP_DOCUMENTO, "
        "ST_EXIGE_AUTORIZACAO, ST_EXIGE_CBO, ST_CNS_PACIENTE) VALUES (:CMPT, :P, :N, :DOC, :AUT, :CBO, 'N')");
    // Only ProcedimentoExigente has exige 'S', and only ProcedimentoOutroDocumento has document
    // type 'B'; the other three rows share type 'A'.
    const struct {
        QString codigo, nome, documento, exige;
    } procedimentos[] = {
        {Procedimento1, QStringLiteral("ACOLHIMENTO DIURNO DE PACIENTE EM CAPS"), QStringLiteral("A"),
         QStringLiteral("N")},
        {Procedimento2, QStringLiteral("ATENDIMENTO INDIVIDUAL EM CAPS"), QStringLiteral("A"), QStringLiteral("N")},
        {ProcedimentoExigente, QStringLiteral("ATENDIMENTO EM PSIQUIATRIA COM AUTORIZACAO"), QStringLiteral("A"),
         QStringLiteral("S")},
        {ProcedimentoOutroDocumento, QStringLiteral("CONSULTA MEDICA EM ATENCAO BASICA"), QStringLiteral("B"),
         QStringLiteral("N")},
    };
    for (const auto &p : procedimentos)
        b.executa(proc, {{QStringLiteral("CMPT"), Competencia},
                         {QStringLiteral("P"), p.codigo},
                         {QStringLiteral("N"), p.nome},
                         {QStringLiteral("DOC"), p.documento},
                         {QStringLiteral("AUT"), p.exige},
                         {QStringLiteral("CBO"), p.exige}});
    // Only codes 001 and 007 get texts. The insert lists no columns, so values go in by column
    // position: code, then text.
    const QString msg = QStringLiteral("INSERT INTO TB_MENSAGEM VALUES (:C, :T)");
    b.executa(msg, {{QStringLiteral("C"), QStringLiteral("001")},
                    {QStringLiteral("T"), QStringLiteral("CNS DO PACIENTE INVÁLIDO")}});
    b.executa(msg, {{QStringLiteral("C"), QStringLiteral("007")},
                    {QStringLiteral("T"), QStringLiteral("RAÇA/COR NÃO INFORMADA OU INVÁLIDA")}});
    const struct {
        const char *tabela;
        // Flat list that alternates code and description, so its size should be even.
        QStringList valores; // code, description, code, description...
    } listas[] = {
        {"TB_NACIONALIDADE", {QStringLiteral("010"), QStringLiteral("BRASILEIRO"), QStringLiteral("020"),
                              QStringLiteral("NATURALIZADO BRASILEIRO")}},
        {"TB_RACA_COR", {QStringLiteral("01"), QStringLiteral("BRANCA"), QStringLiteral("02"),
                         QStringLiteral("PRETA"), QStringLiteral("03"), QStringLiteral("PARDA"),
                         QStringLiteral("04"), QStringLiteral("AMARELA"), QStringLiteral("05"),
                         QStringLiteral("INDIGENA")}},
        {"TB_ETNIA", {QStringLiteral("0001"), QStringLiteral("ACONA (WAKONAS, NACONAS, JAKONA)"),
                      QStringLiteral("0012"), QStringLiteral("ARUA")}},
        {"TB_TIPO_LOGRADOURO", {QStringLiteral("008"), QStringLiteral("AVENIDA"), QStringLiteral("081"),
                                QStringLiteral("RUA")}},
        {"TB_ORIGEM_PSI", {QStringLiteral("01"), QStringLiteral("DEMANDA ESPONTANEA"), QStringLiteral("03"),
                           QStringLiteral("ATENCAO BASICA")}},
        {"TB_DESTINO_PSI", {QStringLiteral("00"), QStringLiteral("PERMANENCIA"), QStringLiteral("02"),
                            QStringLiteral("ALTA POR ABANDONO")}},
        {"TB_CBO", {CBOPsiquiatra, QStringLiteral("MEDICO PSIQUIATRA"), CBOPsicologo,
                    QStringLiteral("PSICOLOGO CLINICO"), CBOEnfermeiro, QStringLiteral("ENFERMEIRO")}},
        {"TB_SERVICO", {QStringLiteral("115"), QStringLiteral("SERVICO DE ATENCAO PSICOSSOCIAL"),
                        QStringLiteral("120"), QStringLiteral("SERVICO DE URGENCIA")}},
    };
    // Walks each list two entries at a time. The i + 1 < size test drops a trailing unpaired entry
    // instead of reading past the end. For example, TB_RACA_COR's ten entries give five rows, at i
    // = 0, 2, 4, 6 and 8.
    for (const auto &l : listas)
        for (qsizetype i = 0; i + 1 < l.valores.size(); i += 2)
            b.executa(QStringLiteral("INSERT INTO ") + QLatin1String(l.tabela) + QStringLiteral(" VALUES (:C, :D)"),
                      {{QStringLiteral("C"), l.valores.at(i)}, {QStringLiteral("D"), l.valores.at(i + 1)}});
    // Each CID goes in with ST_CATEGORIA 'S'; F200 is the principal CID that Insere gives every
    // attendance.
    for (const auto &[cid, nome] : {std::pair{QStringLiteral("F200"), QStringLiteral("ESQUIZOFRENIA PARANOIDE")},
                                    std::pair{QStringLiteral("F321"), QStringLiteral("EPISODIO DEPRESSIVO MODERADO")},
                                    std::pair{QStringLiteral("F102"), QStringLiteral("SINDROME DE DEPENDENCIA")}})
        b.executa(QStringLiteral("INSERT INTO TB_CID (CO_CID, NO_CID, ST_CATEGORIA) VALUES (:C, :N, 'S')"),
                  {{QStringLiteral("C"), cid}, {QStringLiteral("N"), nome}});
    // The single municipality, which the CEP row, the team and every inserted attendance and
    // patient point at.
    b.executa(QStringLiteral("INSERT INTO TB_MUNICIPIO VALUES ('355030', 'SAO PAULO', 'SP')"));
    b.executa(QStringLiteral("INSERT INTO TB_CEP VALUES (:C, '355030', 'SP')"), {{QStringLiteral("C"), CEPSe}});
    // Links the psychiatrist and psychologist to Procedimento1 and ProcedimentoExigente, giving 2
    // × 2 = 4 rows. Procedimento2 and ProcedimentoOutroDocumento get no occupation link.
    for (const QString &cbo : {CBOPsiquiatra, CBOPsicologo})
        for (const QString &p : {Procedimento1, ProcedimentoExigente})
            b.executa(QStringLiteral("INSERT INTO RL_PROCEDIMENTO_CBO VALUES (:CMPT, :P, :CBO)"),
                      {{QStringLiteral("CMPT"), Competencia}, {QStringLiteral("P"), p}, {QStringLiteral("CBO"), cbo}});
    // Three classifications, each linked to the same two procedures, give 3 classification rows
    // and 3 × 2 = 6 link rows. Service 115 with classification 001 is the pair Insere writes on
    // every action line.
    for (const auto &[servico, classificacao, descricao] :
         {std::tuple{QStringLiteral("115"), QStringLiteral("001"), QStringLiteral("CAPS I")},
          std::tuple{QStringLiteral("115"), QStringLiteral("002"), QStringLiteral("CAPS II")},
          std::tuple{QStringLiteral("120"), QStringLiteral("001"), QStringLiteral("ACOLHIMENTO NOTURNO")}}) {
        b.executa(QStringLiteral("INSERT INTO TB_SERVICO_CLASSIFICACAO VALUES (:S, :C, :D)"),
                  {{QStringLiteral("S"), servico}, {QStringLiteral("C"), classificacao}, {QStringLiteral("D"), descricao}});
        for (const QString &p : {Procedimento1, ProcedimentoExigente})
            b.executa(QStringLiteral("INSERT INTO RL_PROCEDIMENTO_SERVICO_CLASS VALUES (:CMPT, :P, :S, :C)"),
                      {{QStringLiteral("CMPT"), Competencia},
                       {QStringLiteral("P"), p},
                       {QStringLiteral("S"), servico},
                       {QStringLiteral("C"), classificacao}});
    }
    // A single team, dated competence 202512 rather than Competencia, carrying INE.
    b.executa(QStringLiteral("INSERT INTO TB_EQUIPE (DT_COMPETENCIA, CO_MUNICIPIO, CO_CNES, SQ_EQUIPE, CO_INE, "
                             "CO_AREA, NO_EQUIPE, TP_EQUIPE) VALUES ('202512', '355030', '2023067', '00000001', "
                             ":INE, '0001', 'ESF VILA NOVA', '70')"),
              {{QStringLiteral("INE"), INE}});
    // Commits the reference data before the registry on the second database is touched.
    b.confirmaRetendo();
    Banco &p = dm.BDJUVO;
    p.iniciaTransacao();
    p.executa(QStringLiteral("DELETE FROM TB_PROFISSIONAL"));
    // The professional's CNS is the same value Insere writes as NU_CNS_PROFISSIONAL on every
    // action line.
    p.executa(QStringLiteral("INSERT INTO TB_PROFISSIONAL VALUES (1, :CNS, '00000000000', 'ANA PSIQUIATRA')"),
              {{QStringLiteral("CNS"), CNSProfissional}});
    p.confirmaRetendo();
}

// Defaults describe one attendance for CPF1's patient in Competencia, admitted 2026-01-10. Members
// built from a QMetaType hold a typed but null value, and stay null unless a test sets them.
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
    // Written to ST_ATENDIMENTO, as the comment says, while fase goes to ST_FASE.
    QString situacao = QStringLiteral("0"); // ST_ATENDIMENTO
    QString fase = QStringLiteral("0");
    QVariant celular = QVariant(QMetaType::fromType<QString>());
    QVariant telefone = QVariant(QMetaType::fromType<QString>());
    QString usuarioDroga = QStringLiteral("N");
    QVariant tipoDroga = QVariant(QMetaType::fromType<QString>());
    QVariant exportacao = QVariant(QMetaType::fromType<QDate>());
    QVariant registro = QVariant(QMetaType::fromType<QDate>());
    QString destino = QStringLiteral("00");
    // Action line numbers. Insere writes one TB_ATENDIMENTO_ACOES row per entry, so an empty list
    // gives an attendance with no action lines.
    QList<int> linhas = {1};
};

inline void Insere(Banco &b, const Atendimento &a)
{
    // Keys are the TB_ATENDIMENTO column names and also serve as bind names. Columns with no field
    // in Atendimento are fixed, for example sex 'F', birth 1980-02-01, instrument type '2' and
    // record number 'A-1'.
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
    // Column names and ":NAME" placeholders come from one walk over the same map, so both lists
    // share the map's key order and stay aligned; adding a column needs only one new map entry.
    QStringList nomes, marcadores;
    for (auto it = v.begin(); it != v.end(); ++it) {
        nomes << it.key();
        marcadores << QLatin1Char(':') + it.key();
    }
    // The attendance row and its action lines are committed together by a single confirmaRetendo.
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

// Registry patient kept in TB_PACIENTE, apart from the patient columns each attendance row carries
// itself; sq becomes SQ_PACIENTE, the same column Atendimento::paciente fills in attendances.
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

// Columns without a field are fixed, among them record number '77', which differs from the 'A-1'
// Insere writes into attendance rows, and a fixed DT_CONSULTA_CNS.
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

// Writes one TB_CONSISTENCIA row with no column list, so the values are bound by position in the
// order sq, movimento, numero, codigo, complemento. codigo 001 and 007 are the codes with texts in
// TB_MENSAGEM.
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

// Only these three tables are emptied. Reference data, the professional and TB_ATENDIMENTO_ACOES
// are not named here.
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
    // No row and a NULL first column both return a null QVariant, so callers cannot tell the two
    // apart from the result.
    if (b.transacaoAtiva())
        b.confirmaRetendo();
    Consulta c(b);
    c.executa(sql, parametros);
    return c.temLinha() ? c.valor(0) : QVariant();
}

// Returns only the first row, with all its columns; an empty list means the query matched nothing.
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

// Returns every row in query order, each with all its columns, and an empty list when nothing
// matches. Like Valor and Linha, it commits any open transaction first, so it sees rows written
// earlier through the same Banco.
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
