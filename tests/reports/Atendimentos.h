/*
 * Fills the reference and production databases with a fixed set of attendances, actions, patients
 * and code tables, and sets the competence and managing body, so the report tests can compare
 * against known values. PreencheReferencia writes through BDJUVOTAB, GravaGestor and
 * InsereAtendimentos through BDJUVO, and DefineCompetencia through both; each opens a transaction,
 * runs its statements and ends with confirmaRetendo. Atendimento and Acao build column maps of
 * default values that callers change with insert before handing them to insere, which turns any
 * map into a parameterised INSERT. LimpaProducao empties the attendance and patient tables before
 * InsereAtendimentos adds its rows.
 */
#pragma once

// Attendances for the listing and mirror tests, inserted straight into real
// databases, with the reference rows whose descriptions the reports show.
//
// Competence 202601 holds four attendances, in the order of entry:
//   (202512, 1) PEDRO ALVES: moved in December, cared for in January; one
//               action of team 0000777777; its patient is not in the
//               registry.
//   (202601, 1) MARIA DA SILVA: every field filled; two actions (stored
//               line 2 first), the first of team 0000123456 at "C", the
//               second without team at "T"; drug user of "AO"; mobile
//               61999998888.
//   (202601, 2) JOAO PEREIRA (12 letters): no actions, no CNS (its CPF),
//               nationality "000", with findings, another CNES, origin 02,
//               not a drug user though "AC" is stored.
//   (202601, 3) ANA COSTA: first action without team, second of team
//               0000999999; destination 04.
// and (202601, 4) is of competence 202512.

#include "comum/Instalacao.h"
#include "util/UFuncoes.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>

namespace Atendimentos
{

// The attendance competence of every row but (202601, 4), the default of DefineCompetencia, and
// the movement of every row but PEDRO's.
inline const QString Competencia = QStringLiteral("202601");
// Default CNES of Atendimento; only JOAO's attendance is given CNESB, so a CNES filter can single
// him out.
inline const QString CNESA = QStringLiteral("2023067");
inline const QString CNESB = QStringLiteral("2077396");
// Shared by the attendance defaults and by patients 901 and 903, so sorting by CNS leaves only
// JOAO's zero-filled CNS apart.
inline const QString CNS = QStringLiteral("291417776310002");
inline const QString CPF = QStringLiteral("52998224725");
// The two procedure codes; the long one's name is long enough to wrap in the printed columns.
inline const QString ProcedimentoCurto = QStringLiteral("0301080208");
inline const QString ProcedimentoLongo = QStringLiteral("0301080232");
inline const QString NomeProcedimentoCurto = QStringLiteral("ACOLHIMENTO NOTURNO");
inline const QString NomeProcedimentoLongo = QStringLiteral(
    "ACOMPANHAMENTO DE PESSOAS ADULTAS COM SOFRIMENTO OU TRANSTORNOS MENTAIS DECORRENTES DO USO DE ALCOOL, "
    "CRACK E OUTRAS DROGAS EM CENTRO DE ATENCAO PSICOSSOCIAL");
// Longer than the attendance's own "MARIA DA SILVA", so a test can tell whether a report shows the
// registry's name or the attendance's.
inline const QString NomeRegistroMaria = QStringLiteral("MARIA DA SILVA SAURO DE ALBUQUERQUE CAVALCANTI");

// Decodes a UTF-8 literal, so accented names such as the municipality's reach the database as the
// intended characters.
inline QString texto(const char *s)
{
    return QString::fromUtf8(s);
}

// Builds the column list and the named placeholders from the same map keys, in the map's key
// order, so both lists line up; the map itself is the parameter set, each value bound under its
// own key. Example: {"A": 1, "B": 2} on table T gives "INSERT INTO T (A,B) VALUES (:A,:B)".
inline void insere(Banco &b, const QString &tabela, const QVariantMap &colunas)
{
    QStringList nomes, marcas;
    for (auto it = colunas.begin(); it != colunas.end(); ++it) {
        nomes << it.key();
        // The placeholder is the key with a leading colon, the same name the map passes to
        // executa.
        marcas << QLatin1Char(':') + it.key();
    }
    b.executa(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, nomes.join(u','), marcas.join(u',')),
        colunas);
}

// The reference rows: two competences of one procedure (the latest name is
// the one shown), occupations and the code lists of the mirror.
inline void PreencheReferencia(TDMJUVO &dm)
{
    // The reference tables live in BDJUVOTAB, not in the production database.
    Banco &b = dm.BDJUVOTAB;
    b.iniciaTransacao();
    // Each table filled below is emptied first, so the inserts start from empty tables and
    // rerunning adds no duplicates.
    for (const char *t : {"TB_PROCEDIMENTO", "TB_CBO", "TB_NACIONALIDADE", "TB_RACA_COR", "TB_ETNIA",
                          "TB_MUNICIPIO", "TB_CID", "TB_ORIGEM_PSI", "TB_DESTINO_PSI"})
        b.executa(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    const QString proc = QStringLiteral(
        "INSERT INTO TB_PROCEDIMENTO (DT_CMPT, CO_PROCEDIMENTO, NO_PROCEDIMENTO, TP_DOCUMENTO) "
        "VALUES (:C, :P, :N, 'A')");
    // The older competence 202512 of the short procedure, with a different name; the reports must
    // not show this one.
    b.executa(proc, {{QStringLiteral("C"), QStringLiteral("202512")},
                     {QStringLiteral("P"), ProcedimentoCurto},
                     {QStringLiteral("N"), QStringLiteral("NOME DE OUTRA COMPETENCIA")}});
    b.executa(proc, {{QStringLiteral("C"), Competencia},
                     {QStringLiteral("P"), ProcedimentoCurto},
                     {QStringLiteral("N"), NomeProcedimentoCurto}});
    b.executa(proc, {{QStringLiteral("C"), Competencia},
                     {QStringLiteral("P"), ProcedimentoLongo},
                     {QStringLiteral("N"), NomeProcedimentoLongo}});
    // Table name with its code/description pairs; the TB_CBO codes are the default of Acao
    // (225133) and MARIA's second action (251510).
    const QList<std::pair<QString, QList<std::pair<QString, QString>>>> listas = {
        {QStringLiteral("TB_CBO"),
         {{QStringLiteral("225133"), QStringLiteral("MEDICO PSIQUIATRA")},
          {QStringLiteral("251510"), QStringLiteral("PSICOLOGO CLINICO")}}},
        {QStringLiteral("TB_NACIONALIDADE"), {{QStringLiteral("010"), QStringLiteral("BRASILEIRO")}}},
        {QStringLiteral("TB_RACA_COR"), {{QStringLiteral("03"), QStringLiteral("PARDA")}}},
        {QStringLiteral("TB_ETNIA"), {{QStringLiteral("0001"), QStringLiteral("ACONA (WAKONAS, NACONAS)")}}},
        {QStringLiteral("TB_CID"),
         {{QStringLiteral("F200"), QStringLiteral("ESQUIZOFRENIA PARANOIDE")},
          {QStringLiteral("F102"), QStringLiteral("TRANST MENTAIS COMPORT DEV USO ALCOOL-SINDR DEPEND")}}},
        {QStringLiteral("TB_ORIGEM_PSI"),
         {{QStringLiteral("01"), QStringLiteral("DEMANDA ESPONTANEA")},
          {QStringLiteral("02"), QStringLiteral("ATENCAO BASICA")}}},
        {QStringLiteral("TB_DESTINO_PSI"),
         {{QStringLiteral("00"), QStringLiteral("PERMANENCIA")},
          {QStringLiteral("04"), QStringLiteral("ALTA")}}},
    };
    // The INSERT names no columns, so TB_CID gets seven extra NULLs to fill its other columns: for
    // it the statement becomes "VALUES (:C, :D, NULL, NULL, NULL, NULL, NULL, NULL, NULL)", nine
    // values in all.
    for (const auto &[tabela, linhas] : listas)
        for (const auto &[codigo, descricao] : linhas)
            // The code and description are the first two columns.
            b.executa(QStringLiteral("INSERT INTO %1 VALUES (:C, :D%2)")
                          .arg(tabela, tabela == QStringLiteral("TB_CID")
                                           ? QStringLiteral(", NULL, NULL, NULL, NULL, NULL, NULL, NULL")
                                           : QString()),
                      {{QStringLiteral("C"), codigo}, {QStringLiteral("D"), descricao}});
    // The municipality name is accented and passed as a parameter through texto, so the reports'
    // decoding of it can be checked.
    b.executa(QStringLiteral("INSERT INTO TB_MUNICIPIO VALUES ('530010', :N, 'DF')"),
              {{QStringLiteral("N"), texto("Brasília")}});
    // Commits everything from the deletions on as one transaction.
    b.confirmaRetendo();
}

// Defaults for one attendance; the patient number is 900 + sq, so sq 1, 2 and 3 point to patients
// 901, 902 and 903 inserted by InsereAtendimentos. The attendance competence is always
// Competencia, the start date 10/01/2026, the status "0"; callers override any field with insert.
inline QVariantMap Atendimento(int sq, const QString &movimento, const QString &nome)
{
    return {
        {QStringLiteral("SQ_ATENDIMENTO"), sq},
        {QStringLiteral("NU_CMPT_MOVIMENTO"), movimento},
        {QStringLiteral("NU_CMPT_ATENDIMENTO"), Competencia},
        {QStringLiteral("TP_INSTRUMENTO"), QStringLiteral("2")},
        {QStringLiteral("CO_CNES"), CNESA},
        {QStringLiteral("DT_INICIAL"), QDate(2026, 1, 10)},
        {QStringLiteral("SQ_PACIENTE"), 900 + sq},
        {QStringLiteral("ST_PACIENTE_SEM_CPF_REGCIVIL"), QStringLiteral("N")},
        {QStringLiteral("NU_PRONTUARIO"), QStringLiteral("0000000000")},
        {QStringLiteral("NU_PACIENTE_CNS"), CNS},
        {QStringLiteral("NU_PACIENTE_CPF"), QStringLiteral("00000000000")},
        {QStringLiteral("NO_PACIENTE"), nome},
        {QStringLiteral("TP_SEXO"), QStringLiteral("F")},
        {QStringLiteral("CO_NACIONALIDADE"), QStringLiteral("010")},
        {QStringLiteral("CO_MUNICIPIO"), QStringLiteral("530010")},
        {QStringLiteral("ST_PACIENTE_SITUACAO_RUA"), QStringLiteral("N")},
        {QStringLiteral("ST_PACIENTE_USUARIO_DROGA"), QStringLiteral("N")},
        {QStringLiteral("CO_PACIENTE_ORIGEM"), QStringLiteral("01")},
        {QStringLiteral("CO_PACIENTE_DESTINO"), QStringLiteral("00")},
        {QStringLiteral("CO_SISTEMA_ORIGEM"), QStringLiteral("1")},
        {QStringLiteral("ST_ATENDIMENTO"), QStringLiteral("0")},
        {QStringLiteral("ST_FASE"), QStringLiteral("1")},
    };
}

inline QVariantMap Acao(int sq, const QString &movimento, int linha, const QString &procedimento)
{
    return {
        {QStringLiteral("SQ_ATENDIMENTO_ACOES"), sq},
        {QStringLiteral("NU_CMPT_MOVIMENTO_ACOES"), movimento},
        {QStringLiteral("NU_LINHA"), linha},
        {QStringLiteral("CO_PROCEDIMENTO"), procedimento},
        {QStringLiteral("DT_REALIZACAO"), QDate(2026, 1, 11 + linha)},
        {QStringLiteral("NU_QUANTIDADE"), linha},
        {QStringLiteral("CO_SERVICO"), QStringLiteral("115")},
        {QStringLiteral("CO_CLASSIFICACAO"), QStringLiteral("00") + QString::number(linha)},
        {QStringLiteral("NU_CNS_PROFISSIONAL"), QStringLiteral("898001160662738")},
        {QStringLiteral("CO_CBO"), QStringLiteral("225133")},
        {QStringLiteral("CO_INE"), QStringLiteral("0000000000")},
        {QStringLiteral("CO_LOCAL_REALIZACAO"), QStringLiteral("C")},
    };
}

// The managing body the page headers show, in the database and in the
// session.
inline void GravaGestor(TDMJUVO &dm)
{
    // The managing body lives in BDJUVO, the production database.
    Banco &b = dm.BDJUVO;
    b.iniciaTransacao();
    b.executa(QStringLiteral("DELETE FROM TB_GESTOR"));
    b.executa(QStringLiteral("INSERT INTO TB_GESTOR VALUES (1, 'SECRETARIA MUNICIPAL DE SAUDE', 'DF', "
                             "'SMSDF', '11222333000181', 'SMS DF', '530010', 'M', '1')"));
    b.confirmaRetendo();
    // Reads the new row into the session only after the commit, so the page headers built from the
    // session show it.
    dm.LeGestor();
}

// The kit of the competence as the control rows hold it.
inline void DefineCompetencia(TDMJUVO &dm, const QString &competencia = Competencia)
{
    // The kit version is the competence with "A" appended, e.g. "202601A".
    const QString versao = competencia + QStringLiteral("A");
    dm.BDJUVO.iniciaTransacao();
    // Both control values go through Embaralha before being stored in CTR_IND_3 and CTR_IND_4.
    dm.BDJUVO.executa(
        QStringLiteral("UPDATE TB_CONTROLE SET CTR_IND_3 = :V, CTR_IND_4 = :C"),
        {{QStringLiteral("V"), Embaralha(versao)}, {QStringLiteral("C"), Embaralha(competencia)}});
    dm.BDJUVO.confirmaRetendo();
    dm.BDJUVOTAB.iniciaTransacao();
    // The reference database's control row gets the same version, so both databases agree on the
    // kit.
    dm.BDJUVOTAB.executa(QStringLiteral("UPDATE TB_CONTROLE SET BDQEP = :V"),
                         {{QStringLiteral("V"), Embaralha(versao)}});
    dm.BDJUVOTAB.confirmaRetendo();
    // The session fields are set to the values just written, so code reading them sees the same
    // competence and version as the databases.
    dm.CompetenciaAtual = competencia;
    dm.VersaoKit = dm.VersaoKitTabelas = versao;
}

// Calls desfaz on b before opening its own transaction, then empties attendances and patients;
// TB_ATENDIMENTO_ACOES is not among the tables cleared here.
inline void LimpaProducao(Banco &b)
{
    b.desfaz();
    b.iniciaTransacao();
    b.executa(QStringLiteral("DELETE FROM TB_ATENDIMENTO"));
    b.executa(QStringLiteral("DELETE FROM TB_PACIENTE"));
    b.confirmaRetendo();
}

// The attendances described at the top, committed.
inline void InsereAtendimentos(TDMJUVO &dm)
{
    Banco &b = dm.BDJUVO;
    LimpaProducao(b);
    b.iniciaTransacao();
    const QString paciente = QStringLiteral(
        "INSERT INTO TB_PACIENTE (SQ_PACIENTE, NU_CNS, NU_CPF, NO_PACIENTE) VALUES (:S, :CNS, :CPF, :N)");
    // Patient 901 carries the long registry name of MARIA's attendance.
    b.executa(paciente, {{QStringLiteral("S"), 901},
                         {QStringLiteral("CNS"), CNS},
                         {QStringLiteral("CPF"), QStringLiteral("00000000000")},
                         {QStringLiteral("N"), NomeRegistroMaria}});
    // Patient 902 has a zero-filled CNS and the real CPF, like JOAO's attendance.
    b.executa(paciente, {{QStringLiteral("S"), 902},
                         {QStringLiteral("CNS"), QStringLiteral("000000000000000")},
                         {QStringLiteral("CPF"), CPF},
                         {QStringLiteral("N"), QStringLiteral("JOAO PEREIRA")}});
    b.executa(paciente, {{QStringLiteral("S"), 903},
                         {QStringLiteral("CNS"), CNS},
                         {QStringLiteral("CPF"), QStringLiteral("00000000000")},
                         {QStringLiteral("N"), QStringLiteral("ANA COSTA")}});

    // MARIA starts from the defaults and gets every optional field, so the mirror can show each
    // block filled.
    QVariantMap maria = Atendimento(1, Competencia, QStringLiteral("MARIA DA SILVA"));
    maria.insert({
        {QStringLiteral("NU_PRONTUARIO"), QStringLiteral("12345")},
        {QStringLiteral("DT_NASCIMENTO"), QDate(1980, 5, 17)},
        {QStringLiteral("CO_RACA_COR"), QStringLiteral("03")},
        {QStringLiteral("CO_ETNIA"), QStringLiteral("0001")},
        {QStringLiteral("NO_PACIENTE_MAE"), texto("JOSEFA DA SILVA")},
        {QStringLiteral("NO_PACIENTE_RESPONSAVEL"), texto("JOSÉ DA SILVA")},
        {QStringLiteral("CO_CEP"), QStringLiteral("70040010")},
        {QStringLiteral("SG_UF"), QStringLiteral("DF")},
        {QStringLiteral("CO_TIPO_LOGRADOURO"), QStringLiteral("081")},
        {QStringLiteral("DS_LOGRADOURO"), QStringLiteral("QUADRA 2 BLOCO C")},
        {QStringLiteral("NU_LOGRADOURO"), QStringLiteral("15")},
        {QStringLiteral("DS_COMPLEMENTO"), QStringLiteral("APTO 101")},
        {QStringLiteral("DS_BAIRRO"), QStringLiteral("ASA NORTE")},
        {QStringLiteral("NU_CELULAR"), QStringLiteral("61999998888")},
        {QStringLiteral("NU_TELEFONE"), QStringLiteral("6133334444")},
        {QStringLiteral("ST_PACIENTE_USUARIO_DROGA"), QStringLiteral("S")},
        {QStringLiteral("TP_DROGA"), QStringLiteral("AO")},
        {QStringLiteral("CO_CID_PRINCIPAL"), QStringLiteral("F102")},
        {QStringLiteral("CO_CID_CAUSAS"), QStringLiteral("F200")},
        {QStringLiteral("ST_COB_EST_SAUDE_FAMILIA"), QStringLiteral("S")},
        {QStringLiteral("CO_CNES_ESF"), QStringLiteral("2058391")},
        {QStringLiteral("CO_PACIENTE_DESTINO"), QStringLiteral("00")},
        {QStringLiteral("DT_ENCERRAMENTO"), QDate(2026, 1, 31)},
        {QStringLiteral("NU_AUTORIZACAO"), QStringLiteral("5326100000019")},
        {QStringLiteral("CO_ENCERRAMENTO"), QStringLiteral("21")},
        {QStringLiteral("CO_CARATER_ATENDIMENTO"), QStringLiteral("01")},
    });
    insere(b, QStringLiteral("TB_ATENDIMENTO"), maria);
    // The second line is stored first: the first action is line 1.
    QVariantMap segunda = Acao(1, Competencia, 2, ProcedimentoLongo);
    // The second action gets another occupation and place "T", so the mirror shows a second CBO
    // description and place.
    segunda.insert(QStringLiteral("CO_CBO"), QStringLiteral("251510"));
    segunda.insert(QStringLiteral("CO_LOCAL_REALIZACAO"), QStringLiteral("T"));
    insere(b, QStringLiteral("TB_ATENDIMENTO_ACOES"), segunda);
    QVariantMap primeira = Acao(1, Competencia, 1, ProcedimentoCurto);
    primeira.insert(QStringLiteral("CO_INE"), QStringLiteral("0000123456"));
    insere(b, QStringLiteral("TB_ATENDIMENTO_ACOES"), primeira);

    // JOAO: another CNES, zero CNS with his CPF, nationality "000", drug type stored while the
    // user flag stays "N", origin 02 and status "1"; no action is inserted for him.
    QVariantMap joao = Atendimento(2, Competencia, QStringLiteral("JOAO PEREIRA"));
    joao.insert({
        {QStringLiteral("CO_CNES"), CNESB},
        {QStringLiteral("NU_PACIENTE_CNS"), QStringLiteral("000000000000000")},
        {QStringLiteral("NU_PACIENTE_CPF"), CPF},
        {QStringLiteral("TP_SEXO"), QStringLiteral("M")},
        {QStringLiteral("CO_NACIONALIDADE"), QStringLiteral("000")},
        {QStringLiteral("TP_DROGA"), QStringLiteral("AC")},
        {QStringLiteral("CO_PACIENTE_ORIGEM"), QStringLiteral("02")},
        {QStringLiteral("ST_ATENDIMENTO"), QStringLiteral("1")},
    });
    insere(b, QStringLiteral("TB_ATENDIMENTO"), joao);

    QVariantMap ana = Atendimento(3, Competencia, QStringLiteral("ANA COSTA"));
    // Destination 04 makes ANA the only row a destination filter of 04 returns.
    ana.insert(QStringLiteral("CO_PACIENTE_DESTINO"), QStringLiteral("04"));
    insere(b, QStringLiteral("TB_ATENDIMENTO"), ana);
    insere(b, QStringLiteral("TB_ATENDIMENTO_ACOES"), Acao(3, Competencia, 1, ProcedimentoCurto));
    QVariantMap daEquipe = Acao(3, Competencia, 2, ProcedimentoCurto);
    daEquipe.insert(QStringLiteral("CO_INE"), QStringLiteral("0000999999"));
    insere(b, QStringLiteral("TB_ATENDIMENTO_ACOES"), daEquipe);

    // Same number as MARIA's, of the previous movement: its action is its own.
    QVariantMap pedro = Atendimento(1, QStringLiteral("202512"), QStringLiteral("PEDRO ALVES"));
    // Patient 999 is not inserted into TB_PATIENTE, so reports must fall back to the attendance's
    // own name for PEDRO.
    pedro.insert(QStringLiteral("SQ_PACIENTE"), 999);
    insere(b, QStringLiteral("TB_ATENDIMENTO"), pedro);
    QVariantMap acaoPedro = Acao(1, QStringLiteral("202512"), 1, ProcedimentoLongo);
    // This team exists only on PEDRO's action, so a team filter with it must not also pick MARIA,
    // whose number is the same.
    acaoPedro.insert(QStringLiteral("CO_INE"), QStringLiteral("0000777777"));
    insere(b, QStringLiteral("TB_ATENDIMENTO_ACOES"), acaoPedro);

    // Movement 202601 but attendance competence 202512: the only row selected for competence
    // 202512.
    QVariantMap outra = Atendimento(4, Competencia, QStringLiteral("DE OUTRA COMPETENCIA"));
    outra.insert(QStringLiteral("NU_CMPT_ATENDIMENTO"), QStringLiteral("202512"));
    insere(b, QStringLiteral("TB_ATENDIMENTO"), outra);
    // Commits patients, attendances and actions together.
    b.confirmaRetendo();
}

} // namespace Atendimentos
