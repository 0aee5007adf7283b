/*
 * Imports the reference tables of a kit of dBase files in one folder into the program's two
 * databases, replacing the old rows in a single transaction. TDMKITQEP::ImportaKit builds one
 * Importacao per run. Its executa checks that every file exists, then opens each one to check its
 * header, its fields and the kit version. Next it commits the shared connections, deletes the old
 * tables and loads the files one by one through percorre. Progress goes out through the optional
 * ProgressoKit callbacks, and any failure ends the run with a message, leaving the batch
 * transaction unconfirmed; the version read from the kit reaches the session only after the
 * commit.
 */
#include "reference/UDMKITQEP.h"

#include "data/InsercaoEmLote.h"
#include "data/UDMJUVO.h"
#include "data/UFuncoesBanco.h"
#include "reference/LeDBF32.h"
#include "rules/Validacao.h"
#include "util/Mensagens.h"
#include "util/UFuncoes.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <climits>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

// Set by the first TDMKITQEP constructed and cleared by that instance's destructor; it is null
// before then.
TDMKITQEP *DMKITQEP = nullptr;

// clang-format off
const QStringList TDMKITQEP::QryLimpaTabelas = {
    u"DELETE FROM RL_PROCEDIMENTO_CBO"_s,
    u"DELETE FROM RL_PROCEDIMENTO_CID"_s,
    u"DELETE FROM RL_PROCEDIMENTO_SERVICO_CLASS"_s,
    u"DELETE FROM TB_CARATER_ATENDIMENTO"_s,
    u"DELETE FROM TB_CBO"_s,
    u"DELETE FROM TB_CID"_s,
    u"DELETE FROM TB_COMPATIBILIDADE"_s,
    u"DELETE FROM TB_DESTINO_PSI"_s,
    u"DELETE FROM TB_ETNIA"_s,
    u"DELETE FROM TB_FAIXA_APAC"_s,
    u"DELETE FROM TB_MUNICIPIO"_s,
    u"DELETE FROM TB_ENCERRAMENTO"_s,
    u"DELETE FROM TB_NACIONALIDADE"_s,
    u"DELETE FROM TB_ORIGEM_PSI"_s,
    u"DELETE FROM TB_RACA_COR"_s,
    u"DELETE FROM TB_REGISTRO"_s,
    u"DELETE FROM TB_SERVICO"_s,
    u"DELETE FROM TB_SERVICO_CLASSIFICACAO"_s,
    u"DELETE FROM TB_TIPO_LOGRADOURO"_s,
    u"DELETE FROM TB_PROCEDIMENTO"_s,
};

// The named parameters must match the parametro entries of kColunasProcedimento, which are looked
// up by name; the column ST_CNS_PACIENTE takes the parameter :ST_CNSPCN.
const QString TDMKITQEP::QryImpProcedimento =
    u"INSERT INTO TB_PROCEDIMENTO (DT_CMPT, CO_PROCEDIMENTO, NO_PROCEDIMENTO, VL_TOTAL, CO_RUBRICA, "
    u"TP_CESSA_CREDITO, CO_COMPLEXIDADE, CO_CTF, TP_DOCUMENTO,NU_IDADE_MINIMA,NU_IDADE_MAXIMA,TP_SEXO,"
    u"QT_MAXIMA,TP_LAUDO,ST_PRINCIPAL,ST_SECUNDARIO,ST_IDEBPA,ST_CNS_PACIENTE, ST_CNRAC, TP_SEMANAL, "
    u"ST_ELETIVA, ST_APAC_CONTINUIDADE, ST_EXIGE_CBO, ST_CEO, ST_EXIGE_AUTORIZACAO)  VALUES (:DT_CMPT, "
    u":CO_PROCEDIMENTO, :NO_PROCEDIMENTO, :VL_TOTAL, :CO_RUBRICA, :TP_CESSA_CREDITO, :CO_COMPLEXIDADE, "
    u":CO_CTF, :TP_DOCUMENTO, :NU_IDADE_MINIMA, :NU_IDADE_MAXIMA, :TP_SEXO, :QT_MAXIMA, :TP_LAUDO, "
    u":ST_PRINCIPAL, :ST_SECUNDARIO, :ST_IDEBPA, :ST_CNSPCN, :ST_CNRAC, :TP_SEMANAL, :ST_ELETIVA, "
    u":ST_APAC_CONTINUIDADE, :ST_EXIGE_CBO, :ST_CEO, :ST_EXIGE_AUTORIZACAO)"_s;
const QString TDMKITQEP::QryImpServico =
    u"Insert Into TB_SERVICO (CO_SERVICO,DS_SERVICO) Values (:P0,:P1)"_s;
const QString TDMKITQEP::QryImpServicoClassificacao =
    u"Insert Into TB_SERVICO_CLASSIFICACAO (CO_SERVICO, CO_CLASSIFICACAO, DS_SERVICO_CLASSIFICACAO)"
    u"Values (:P0,:P1,:P2)"_s;
const QString TDMKITQEP::QryImpEncerramento =
    u"Insert Into TB_ENCERRAMENTO (CO_ENCERRAMENTO, DS_ENCERRAMENTO) Values (:P0,:P1)"_s;
const QString TDMKITQEP::QryImpNacionalidade =
    u"Insert Into TB_NACIONALIDADE (CO_NACIONALIDADE,DS_NACIONALIDADE) Values (:P0,:P1)"_s;
const QString TDMKITQEP::QryImpCBO = u"Insert Into TB_CBO (CO_CBO,DS_CBO) Values (:P0,:P1)"_s;
const QString TDMKITQEP::QryImpRegistro =
    u"Insert Into TB_REGISTRO (CO_REGISTRO, DS_REGISTRO) Values (:P0,:P1)"_s;
const QString TDMKITQEP::QryImpCaraterAtendimento =
    u"Insert Into TB_CARATER_ATENDIMENTO (CO_CARATER_ATENDIMENTO, DS_CARATER_ATENDIMENTO) Values (:P0,:P1)"_s;
const QString TDMKITQEP::QryImpRacaCor =
    u"Insert Into TB_RACA_COR (CO_RACA_COR, DS_RACA_COR) Values (:P0,:P1)"_s;
const QString TDMKITQEP::QryImpEtnia = u"Insert Into TB_ETNIA (CO_ETNIA, DS_ETNIA) Values (:P0,:P1)"_s;
const QString TDMKITQEP::QryImpTipoLogradouro =
    u"Insert Into TB_TIPO_LOGRADOURO (CO_TIPO_LOGRADOURO, DS_TIPO_LOGRADOURO) Values (:P0,:P1)"_s;
const QString TDMKITQEP::QryImpOrigemPSI =
    u"Insert Into TB_ORIGEM_PSI (CO_ORIGEM_PSI, DS_ORIGEM_PSI) Values (:P0,:P1)"_s;
const QString TDMKITQEP::QryImpDestinoPSI =
    u"Insert Into TB_DESTINO_PSI (CO_DESTINO_PSI, DS_DESTINO_PSI)Values (:P0,:P1)"_s;
// Written in BDJUVO by gravaVersao, with the full version as :P0 and its first six characters as
// :P1; with no WHERE, every row of TB_CONTROLE receives them.
const QString TDMKITQEP::QryKitQEP = u"UPDATE TB_CONTROLE SET CTR_IND_3 = :P0, CTR_IND_4 =:P1"_s;
// Written in BDJUVOTAB by gravaVersao with the full version.
const QString TDMKITQEP::QryKitQEPTab = u"UPDATE TB_CONTROLE SET BDQEP = :P0"_s;
// :P0 is the trimmed code, :P1 the upper-cased name, and :P2 to :P8 take the S_CID fields CAT to
// REPETE_RAD in that order.
const QString TDMKITQEP::QryImpCID =
    u"Insert Into TB_CID ( CO_CID, NO_CID, ST_CATEGORIA, ST_SUBCATEGORIA, TP_SEXO, TP_OPC, ST_CAMPOS_RAD, "
    u"ST_ESTADIO, ST_REPETE_RAD) Values (:P0, :P1, :P2, :P3, :P4, :P5, :P6, :P7, :P8)"_s;
// Filled by carregaRelacoes from the five S_PAPA fields in order; :P1 and :P2 get a check digit
// appended.
const QString TDMKITQEP::QryImpCompatibilidade =
    u"Insert Into TB_COMPATIBILIDADE (DT_CMPT, CO_PROCEDIMENTO_PRINCIPAL, CO_PROCEDIMENTO_SECUNDARIO, "
    u"TP_COMPATIBILIDADE, QT_MAXIMA) Values (:P0, :P1, :P2, :P3, :P4)"_s;
const QString TDMKITQEP::QryImpProcCBO =
    u"Insert Into RL_PROCEDIMENTO_CBO (DT_CMPT, CO_PROCEDIMENTO, CO_CBO) Values (:P0, :P1, :P2)"_s;
const QString TDMKITQEP::QryImpProcCID =
    u"Insert Into RL_PROCEDIMENTO_CID ( DT_CMPT, CO_PROCEDIMENTO, CO_CID, ST_PRINCIPAL)"
    u"Values (:P0, :P1, :P2, :P3)"_s;
const QString TDMKITQEP::QryImpProcServClass =
    u"Insert Into RL_PROCEDIMENTO_SERVICO_CLASS (DT_CMPT, CO_PROCEDIMENTO, CO_SERVICO, CO_CLASSIFICACAO) "
    u"Values (:P0, :P1, :P2, :P3)"_s;
// :P0 is CODUF and CODMUNIC joined, and :P2 is the state derived from the first two characters of
// that code.
const QString TDMKITQEP::QryImpMunicipio =
    u"Insert Into TB_MUNICIPIO (CO_MUNICIPIO, NO_MUNICIPIO, SG_UF) Values (:P0,:P1,:P2)"_s;
const QString TDMKITQEP::QryImpFaixaAPAC =
    u"Insert Into TB_FAIXA_APAC ( NU_FAIXA_INICIAL , NU_FAIXA_FINAL)Values ( :P0, :P1 )"_s;
const QString TDMKITQEP::QryLimpaCEP = u"DELETE FROM TB_CEP"_s;
const QString TDMKITQEP::QryImpCEP = u"INSERT INTO TB_CEP (CO_CEP, CO_MUNICIPIO, SG_UF) VALUES (:P1,:P2,:P3)"_s;
const QString TDMKITQEP::QryLimpaEquipeAnterior = u"DELETE FROM TB_EQUIPE\nWHERE DT_COMPETENCIA < :P0"_s;
const QString TDMKITQEP::QryLimpaEquipeCompetencia = u"DELETE FROM TB_EQUIPE\nWHERE DT_COMPETENCIA=:P0"_s;
const QString TDMKITQEP::QryImpEquipe =
    u"INSERT INTO TB_EQUIPE \n"
    u"(DT_COMPETENCIA, CO_MUNICIPIO, CO_CNES, SQ_EQUIPE, CO_INE, CO_AREA, NO_EQUIPE, TP_EQUIPE,     "
    u"DT_INICIAL, DT_FINAL) \n"
    u"VALUES (:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9,:P10)"_s;
// clang-format on

namespace {

// The kit files in loading order, with the fields the import reads and
// how many records pass between two looks at the window's events.
enum ArquivoId {
    S_PA,
    S_CDN,
    S_CID,
    S_PAPA,
    S_PACBO,
    S_PACID,
    S_PASRV,
    CADMUN,
    S_FXAPAC,
    // Sizes kArquivos and m_caminhos, which are indexed by the values above it.
    QuantidadeArquivos
};

struct DefinicaoArquivo {
    const char16_t *nome;
    // The number of records percorre reads between two progress reports and two passes of event
    // processing.
    int intervalo;
    // The position of a name in this list is the index into the field numbers that abre fills, so
    // the loaders' c[0], c[1] and so on follow this order.
    std::initializer_list<const char16_t *> campos;
};

// One entry per ArquivoId, in the enum's order, which is also the order in which verificaArquivos
// opens the files.
const DefinicaoArquivo kArquivos[QuantidadeArquivos] = {
    {u"S_PA.dbf",
     200,
     {u"PA_CMP",     u"PA_ID",      u"PA_DV",      u"PA_DC",      u"PA_TOTAL",   u"PA_RUB",   u"PA_TPCC",
      u"PA_CPX",     u"PA_CTF",     u"PA_DOC",     u"PA_IDADEMN", u"PA_IDADEMX", u"PA_SEXO",  u"PA_QTDMAX",
      u"PA_LAUDO",   u"PA_PRINC",   u"PA_SECUN",   u"PA_IDEBPA",  u"PA_CNSPCN",  u"PA_CNRAC", u"PA_CCMANAL",
      u"PA_ELETIVA", u"PA_APACONT", u"PA_EXIGCBO", u"PA_PROCCEO", u"PA_EXIGAUT"}},
    {u"S_CDN.dbf", 500, {u"CDN_TB", u"CDN_IT", u"CDN_DSCR"}},
    {u"S_CID.dbf",
     500,
     {u"CD_COD", u"CD_DESCR", u"CAT", u"SUBCAT", u"RESTRSEXO", u"OPC", u"CAMPOS_RAD", u"ESTADIO",
      u"REPETE_RAD", u"CMP_INI", u"CMP_FIM"}},
    {u"S_PAPA.dbf", 500, {u"PAPA_CMP", u"PAPA_PRINC", u"PAPA_SECUN", u"PAPA_TRAT", u"PAPA_QTMAX"}},
    {u"S_PACBO.dbf", 500, {u"PACBO_CMP", u"PACBO_PA", u"PACBO_CBO"}},
    {u"S_PACID.dbf", 1000, {u"PACID_CMP", u"PACID_PA", u"PACID_CID", u"PACID_PRIN"}},
    {u"S_PASRV.dbf", 1000, {u"PASRV_CMP", u"PASRV_PA", u"PASRV_SRV", u"PASRV_CSF"}},
    {u"CADMUN.dbf", 500, {u"CODUF", u"CODMUNIC", u"NOME"}},
    {u"S_FXAPAC.dbf", 1000, {u"FX_INI", u"FX_FIM"}},
};

// The presence check's order; S_PASRV, once forgotten, comes last.
const ArquivoId kOrdemVerificacao[] = {S_PA,   S_CDN,  S_PACID,  S_PACBO, S_CID,
                                       CADMUN, S_PAPA, S_FXAPAC, S_PASRV};

// Returns the position of a field name in the file's list, which is the index into the numbers
// abre filled; the name must be listed, because there is no fallback.
int indiceCampo(ArquivoId id, const char16_t *nome)
{
    int k = 0;
    for (const char16_t *c : kArquivos[id].campos) {
        if (QStringView(c) == QStringView(nome))
            return k;
        ++k;
    }
    Q_UNREACHABLE();
}

// How each column of TB_PROCEDIMENTO comes from the procedure file.
enum class Conversao {
    // The raw text of the field, padding included.
    Nenhuma,
    SeguidoDoDigito, // PA_ID followed by PA_DV: the kit gives the check digit
    // Trimmed of blanks and control characters, as apara does.
    Apara,
    NomeMaiusculo,
    Centavos,    // blank or not a number: 0
    Inteiro,     // blank or not a number: 0
    Sinalizador, // "N" unless exactly one character
};
// Describes one TB_PROCEDIMENTO parameter: the S_PA field that feeds it and the conversion applied
// to that field's text.
struct ColunaProcedimento {
    const char16_t *parametro;
    const char16_t *campo;
    Conversao conversao;
};
// clang-format off
const ColunaProcedimento kColunasProcedimento[] = {
    {u"DT_CMPT",              u"PA_CMP",     Conversao::Nenhuma},
    {u"CO_PROCEDIMENTO",      u"PA_ID",      Conversao::SeguidoDoDigito},
    {u"NO_PROCEDIMENTO",      u"PA_DC",      Conversao::NomeMaiusculo},
    {u"VL_TOTAL",             u"PA_TOTAL",   Conversao::Centavos},
    {u"CO_RUBRICA",           u"PA_RUB",     Conversao::Nenhuma},
    {u"TP_CESSA_CREDITO",     u"PA_TPCC",    Conversao::Nenhuma},
    {u"CO_COMPLEXIDADE",      u"PA_CPX",     Conversao::Apara},
    {u"CO_CTF",               u"PA_CTF",     Conversao::Apara},
    {u"TP_DOCUMENTO",         u"PA_DOC",     Conversao::Nenhuma},
    {u"NU_IDADE_MINIMA",      u"PA_IDADEMN", Conversao::Inteiro},
    {u"NU_IDADE_MAXIMA",      u"PA_IDADEMX", Conversao::Inteiro},
    {u"TP_SEXO",              u"PA_SEXO",    Conversao::Nenhuma},
    {u"QT_MAXIMA",            u"PA_QTDMAX",  Conversao::Inteiro},
    {u"TP_LAUDO",             u"PA_LAUDO",   Conversao::Nenhuma},
    {u"ST_PRINCIPAL",         u"PA_PRINC",   Conversao::Nenhuma},
    {u"ST_SECUNDARIO",        u"PA_SECUN",   Conversao::Nenhuma},
    {u"ST_IDEBPA",            u"PA_IDEBPA",  Conversao::Nenhuma},
    {u"ST_CNSPCN",            u"PA_CNSPCN",  Conversao::Nenhuma},
    {u"ST_CNRAC",             u"PA_CNRAC",   Conversao::Sinalizador},
    {u"TP_SEMANAL",           u"PA_CCMANAL", Conversao::Apara},
    {u"ST_ELETIVA",           u"PA_ELETIVA", Conversao::Sinalizador},
    {u"ST_APAC_CONTINUIDADE", u"PA_APACONT", Conversao::Nenhuma},
    {u"ST_EXIGE_CBO",         u"PA_EXIGCBO", Conversao::Nenhuma},
    {u"ST_CEO",               u"PA_PROCCEO", Conversao::Sinalizador},
    {u"ST_EXIGE_AUTORIZACAO", u"PA_EXIGAUT", Conversao::Nenhuma},
};
// clang-format on

// The code lists of S_CDN in the order of their table codes, with the
// fixed maxima of their bars (the file does not say how many rows each
// list has).
struct ListaCDN {
    const char16_t *tabela;
    EtapaKit etapa;
    int maximo;
};
// The array index is the list number i used in carregaCodigos. It must line up with the sqls array
// there and with ListaClassificacao and ListaVersao below.
const ListaCDN kListasCDN[] = {
    {u"05", EtapaKit::Servico, 170},
    {u"06", EtapaKit::ServicoClassificacao, 620},
    {u"30", EtapaKit::Encerramento, 20},
    {u"31", EtapaKit::Nacionalidade, 980},
    {u"50", EtapaKit::CBO, 4250},
    {u"51", EtapaKit::InstrRegistro, 16},
    {u"53", EtapaKit::CaraterAtendimento, 6},
    {u"54", EtapaKit::RacaCor, 5},
    {u"55", EtapaKit::ControleBDQEP, 2},
    {u"58", EtapaKit::Etnia, 473},
    {u"61", EtapaKit::TipoLogradouro, 420},
    {u"62", EtapaKit::OrigemPSI, 6},
    {u"63", EtapaKit::DestinoPSI, 5},
};
// These are positions in kListasCDN, not table codes.
constexpr int ListaClassificacao = 1; // table 06
constexpr int ListaVersao = 8;        // table 55

// Indexed by EtapaKit: the first entry is the deletion stage, and each of the others labels one
// bar in load order.
const char16_t *const kLegendas[QuantidadeEtapasKit] = {
    u"Organizar Tabelas",
    u"> Procedimento....................",
    u"> Serviço.........................",
    u"> Serviço/Classificação...........",
    u"> Encerramento....................",
    u"> Nacionalidade...................",
    u"> CBO.............................",
    u"> Instr. Registro.................",
    u"> Carater Atendimento.............",
    u"> Raça/Cor........................",
    u"> Controle BDQEP..................",
    u"> Etnia...........................",
    u"> Tipo Logradouro.................",
    u"> Origem PSI......................",
    u"> Destino PSI.....................",
    u"> CID.............................",
    u"> Compatibilidade.................",
    u"> Procedimento x CBO..............",
    u"> Procedimento x CID..............",
    u"> Procedimento x Servico/Classif..",
    u"> Município.......................",
    u"> Faixa APAC......................",
};

// Blanks and the zero bytes some writers pad with.
QStringView apara(QStringView t)
{
    // Drops every character up to U+0020, NUL included, from both ends. For example, "\0\0AB  "
    // comes back as "AB", and a field of nothing but blanks gives an empty view.
    qsizetype ini = 0, fim = t.size();
    while (ini < fim && t[ini].unicode() <= u' ')
        ++ini;
    while (fim > ini && t[fim - 1].unicode() <= u' ')
        --fim;
    return t.mid(ini, fim - ini);
}

// Upper case letter by letter, keeping a letter whose capital has no
// Windows-1252 byte (the column could not hold it).
QString maiuscula(QStringView t)
{
    QString out = t.toString();
    for (QChar &c : out) {
        const QChar m = c.toUpper();
        // A character is replaced only when it is above 0xFF or its capital is at most 0xFF. So
        // 'é' becomes 'É', while 'µ', whose capital is a Greek letter above 0xFF, stays as it is.
        if (m.unicode() <= 0xFF || c.unicode() > 0xFF)
            c = m;
    }
    return out;
}

// A blank field, or one that is not a whole number fitting the column, is 0.
qint64 inteiroKit(QStringView t)
{
    const QStringView v = apara(t);
    if (v.isEmpty())
        return 0;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    // For example, " 42 " gives 42, "4a" gives 0, and "3000000000" gives 0 because it is past
    // INT_MAX.
    return ok && n >= INT_MIN && n <= INT_MAX ? n : 0;
}

qint64 centavosKit(const QString &t)
{
    if (apara(t).isEmpty())
        return 0;
    // The value TextoParaValor returns is scaled to hundredths and rounded, so 12.5 becomes 1250,
    // which the query receives with 2 decimals.
    return qRound64(TextoParaValor(apara(t).toString()) * 100.0);
}

// "N" unless the kit gives exactly one character.
QString sinalizadorKit(QStringView t)
{
    const QStringView v = apara(t);
    // For example, " S " gives "S", while "" and "SN" give "N".
    return v.size() == 1 ? v.toString() : u"N"_s;
}

// The reader's fatal texts announced the end of the program; here the
// import only stops.
QString semEncerramento(const QString &mensagem)
{
    QString m = mensagem;
    const QString fim = u"O sistema será encerrado!"_s;
    // With the acessoNegado text, the phrase is cut first, then the trailing space and comma, so
    // the message ends at "(somente leitura?)". Texts that do not end with the phrase, such as the
    // upper-case header faults, pass through unchanged.
    if (m.endsWith(fim)) {
        m.chop(fim.size());
        while (m.endsWith(u' ') || m.endsWith(u','))
            m.chop(1);
    }
    return m;
}

class FalhaKit : public std::runtime_error
{
public:
    // Thrown when the kit's content is refused by the import itself; executa catches it and shows
    // its text as it is.
    explicit FalhaKit(const QString &texto) : std::runtime_error(texto.toStdString()), m_texto(texto) {}
    QString texto() const { return m_texto; }

private:
    QString m_texto;
};

// A description of S_CDN as the import stores it.
QString descricaoCDN(const QString &campo)
{
    // Applies the same steps as carregaCodigos does to a description, so verificaVersao checks
    // exactly the value that gravaVersao receives later.
    return maiuscula(apara(RetiraAcentos(campo)));
}

// The kit version: seven characters, the first six the kit's competence,
// which becomes the program's current competence.
bool versaoValida(const QString &versao)
{
    // The length is tested first, so left(6) always takes six characters; CompetenciaValida then
    // judges those six digits.
    return versao.size() == 7 && SoDigitos(QStringView(versao).left(6)) &&
           CompetenciaValida(versao.left(6), u"AM"_s);
}

QString versaoInvalida(const QString &arquivo, const QString &versao)
{
    return Linhas({u"ARQUIVO "_s + QDir::toNativeSeparators(arquivo) +
                       u" COM A VERSÃO DO KIT INVÁLIDA: \""_s + versao + u"\"!"_s,
                   u"A VERSÃO TEM 7 CARACTERES, OS 6 PRIMEIROS A COMPETÊNCIA DO KIT (AAAAMM)."_s});
}

// Another workstation holding the rows: another kit import, a window with
// pending changes.
QStringList causaDoBanco(const QString &texto)
{
    return CausaDoBancoImportacao(texto, u"OUTRA ESTAÇÃO ESTÁ ALTERANDO AS TABELAS (OUTRA IMPORTAÇÃO DO KIT?)."_s);
}

// The kit version could not be recorded in one of the databases.
class FalhaVersao : public std::runtime_error
{
public:
    // Carries the connection name so that the message can say which database refused the version.
    FalhaVersao(const QString &banco, const QString &texto)
        : std::runtime_error(texto.toStdString()), m_banco(banco), m_texto(texto)
    {
    }
    QString banco() const { return m_banco; }
    QString texto() const { return m_texto; }

private:
    QString m_banco;
    QString m_texto;
};

// One run of the import.
class Importacao
{
public:
    // m_p is held by reference, so the ProgressoKit must outlive the run.
    Importacao(TDMJUVO &dm, const ProgressoKit &p) : m_dm(dm), m_p(p) {}

    ResultadoKit executa(const QString &pasta);

private:
    bool verificaPresenca();
    void verificaArquivos();
    void verificaVersao();
    void limpaTabelas();
    void carregaArquivos();

    // Opens a kit file and hands each record to linha with the numbers of
    // the file's fields, looked up once. The file's bar, if it has one of
    // its own, takes the record count as maximum.
    template <typename F> void percorre(ArquivoId id, std::optional<EtapaKit> barra, F &&linha);
    void abre(ArquivoId id, TArquivoDBF &dbf, std::array<int, 32> &numeros);

    void defineMaximo(EtapaKit e, int maximo)
    {
        // The value is kept locally whether or not a callback is set; every callback in m_p is
        // optional and is tested before the call.
        m_maximo[int(e)] = maximo;
        if (m_p.maximo)
            m_p.maximo(e, maximo);
    }
    void defineValor(EtapaKit e, int valor)
    {
        m_valor[int(e)] = valor;
        if (m_p.valor)
            m_p.valor(e, valor);
    }
    // Reads the stored value back, so it counts correctly only after executa has reset every bar
    // to 0.
    void avanca(EtapaKit e) { defineValor(e, m_valor[int(e)] + 1); }
    void eventos()
    {
        if (m_p.processaEventos)
            m_p.processaEventos();
    }

    void carregaProcedimentos();
    void carregaCodigos();
    void gravaVersao(const QString &versao);
    void carregaCID();
    void carregaRelacoes();
    void carregaMunicipios();
    void carregaFaixas();

    TDMJUVO &m_dm;
    const ProgressoKit &m_p;
    QString m_pasta;
    // Filled by verificaPresenca with the path actually found, whose letter case may differ from
    // the name in kArquivos.
    QString m_caminhos[QuantidadeArquivos];
    // The bars' current values and maxima, indexed by EtapaKit.
    int m_valor[QuantidadeEtapasKit] = {};
    int m_maximo[QuantidadeEtapasKit] = {};
    ResultadoKit m_resultado;
    // Counts the rows inserted from the file percorre is reading; it is reset at each file and
    // sent out with that file's progress.
    int m_gravadosArquivo = 0;

    // The batch transaction over both databases. It is empty outside the load, and falha drops it
    // without confirming.
    std::optional<TransacaoLote> m_transacao;
    // The version written by the load, applied to the session only after
    // the commit.
    std::optional<QString> m_versao;
};

QString nomeArquivo(ArquivoId id)
{
    return QString::fromUtf16(kArquivos[id].nome);
}

bool Importacao::verificaPresenca()
{
    // Every file is looked up before returning, so each missing file gets its own warning, not
    // only the first.
    bool todos = true;
    for (ArquivoId id : kOrdemVerificacao) {
        m_caminhos[id] = TDMKITQEP::LocalizaArquivo(m_pasta, nomeArquivo(id));
        if (m_caminhos[id].isEmpty()) {
            Aviso(u"ARQUIVO"_s + QDir::toNativeSeparators(m_pasta + u'/' + nomeArquivo(id).toUpper()) +
                  u" NÃO ENCONTRADO!"_s);
            todos = false;
        }
    }
    return todos;
}

void Importacao::abre(ArquivoId id, TArquivoDBF &dbf, std::array<int, 32> &numeros)
{
    // An ErroDBF from DBFAbrir leaves dbf closed; a missing field closes it below before throwing.
    // numeros follows the order of kArquivos[id].campos, and a 0 marks a field the file lacks.
    DBFAbrir(dbf, m_caminhos[id]);
    QStringList faltam;
    int k = 0;
    for (const char16_t *campo : kArquivos[id].campos) {
        const QString nome = QString::fromUtf16(campo);
        numeros[k] = DBFNumeroCampo(dbf, nome);
        if (numeros[k] == 0)
            faltam << nome;
        ++k;
    }
    if (!faltam.isEmpty()) {
        DBFFechar(dbf);
        throw FalhaKit(u"ARQUIVO "_s + QDir::toNativeSeparators(m_caminhos[id]) +
                       (faltam.size() == 1 ? u" SEM O CAMPO "_s : u" SEM OS CAMPOS "_s) +
                       faltam.join(u", "_s) + u'!');
    }
}

// Every file is opened (its header checked) and its fields looked up, and
// the kit version found and checked, before anything is deleted: a damaged
// kit is refused at once.
void Importacao::verificaArquivos()
{
    for (int id = 0; id < QuantidadeArquivos; ++id) {
        // Each value is closed and goes out of scope within its turn, so no file stays open into
        // the load.
        TArquivoDBF dbf;
        std::array<int, 32> numeros{};
        abre(ArquivoId(id), dbf, numeros);
        DBFFechar(dbf);
    }
    verificaVersao();
}

// A kit without its version, or with one that is no competence, would load
// tables that the program cannot date.
void Importacao::verificaVersao()
{
    TArquivoDBF dbf;
    std::array<int, 32> c{};
    abre(S_CDN, dbf, c);
    bool achou = false;
    // Reads every record instead of stopping at the first match: every VERSAO row must be valid,
    // and at least one must exist. The table code is compared untrimmed and the item trimmed, the
    // same way carregaCodigos tests them.
    for (qint32 n = 1; n <= dbf.numeroRegistros; ++n) {
        DBFLerRegistro(dbf, n);
        if (DBFLerCampo(dbf, c[0]) != u"55"_s || apara(DBFLerCampo(dbf, c[1])) != u"VERSAO"_s)
            continue;
        const QString versao = descricaoCDN(DBFLerCampo(dbf, c[2]));
        if (!versaoValida(versao))
            throw FalhaKit(versaoInvalida(m_caminhos[S_CDN], versao));
        achou = true;
    }
    DBFFechar(dbf);
    if (!achou)
        throw FalhaKit(u"ARQUIVO "_s + QDir::toNativeSeparators(m_caminhos[S_CDN]) +
                       u" SEM A VERSÃO DO KIT (TABELA 55, ITEM VERSAO)!"_s);
}

// For example, S_PA has an interval of 200, so with 450 records the file is reported at 0, 200,
// 400 and a last time at 450, marked as the end. Events are processed at 200, at 400 and after the
// end.
template <typename F> void Importacao::percorre(ArquivoId id, std::optional<EtapaKit> barra, F &&linha)
{
    TArquivoDBF dbf;
    std::array<int, 32> c{};
    abre(id, dbf, c);
    const QString nome = nomeArquivo(id);
    const int total = dbf.numeroRegistros;
    if (barra)
        defineMaximo(*barra, total);
    const int intervalo = kArquivos[id].intervalo;
    // Reset before the first record, so that the count stored in m_resultado belongs to this file
    // alone.
    m_gravadosArquivo = 0;
    auto avisa = [&](int lidos, bool fim) {
        if (m_p.arquivo)
            m_p.arquivo(AndamentoArquivoKit{nome, lidos, total, m_gravadosArquivo, fim});
    };
    avisa(0, false);
    for (int n = 1; n <= total; ++n) {
        DBFLerRegistro(dbf, n);
        linha(dbf, c);
        if (n % intervalo == 0) {
            avisa(n, false);
            eventos();
        }
    }
    // An exception from DBFLerRegistro or from linha skips this close and the entry in
    // m_resultado.arquivos; the TArquivoDBF value still goes out of scope.
    DBFFechar(dbf);
    m_resultado.arquivos.append({nome, total, m_gravadosArquivo});
    avisa(total, true);
    eventos();
}

void Importacao::limpaTabelas()
{
    // The maximum is the number of DELETE statements, so the bar ends full after the last one.
    defineMaximo(EtapaKit::OrganizarTabelas, int(TDMKITQEP::QryLimpaTabelas.size()));
    defineValor(EtapaKit::OrganizarTabelas, 0);
    for (const QString &sql : TDMKITQEP::QryLimpaTabelas) {
        // The deletes run inside the batch transaction on the tables database, so nothing is
        // removed for good until the final confirm.
        m_transacao->executa(m_dm.BDJUVOTAB, sql);
        avanca(EtapaKit::OrganizarTabelas);
    }
}

void Importacao::carregaProcedimentos()
{
    InsercaoEmLote q(*m_transacao, m_dm.BDJUVOTAB, TDMKITQEP::QryImpProcedimento);
    // The parameter numbers and field indices are found once here, outside the per-record lambda;
    // N is the number of rows in kColunasProcedimento.
    constexpr int N = int(std::size(kColunasProcedimento));
    int parametro[N], campo[N];
    for (int k = 0; k < N; ++k) {
        parametro[k] = q.parametro(QString::fromUtf16(kColunasProcedimento[k].parametro));
        campo[k] = indiceCampo(S_PA, kColunasProcedimento[k].campo);
    }
    // PA_DV feeds no column of its own; only SeguidoDoDigito reads it.
    const int digito = indiceCampo(S_PA, u"PA_DV");

    percorre(S_PA, EtapaKit::Procedimento, [&](const TArquivoDBF &dbf, const std::array<int, 32> &c) {
        for (int k = 0; k < N; ++k) {
            const QString v = DBFLerCampo(dbf, c[campo[k]]);
            switch (kColunasProcedimento[k].conversao) {
            case Conversao::Nenhuma:
                q.texto(parametro[k], v);
                break;
            case Conversao::SeguidoDoDigito:
                // Both fields are joined untrimmed, so any padding in PA_ID stays between the code
                // and the digit.
                q.texto(parametro[k], v + DBFLerCampo(dbf, c[digito]));
                break;
            case Conversao::Apara:
                q.texto(parametro[k], apara(v));
                break;
            case Conversao::NomeMaiusculo:
                q.texto(parametro[k], maiuscula(apara(v)));
                break;
            case Conversao::Centavos:
                q.decimal(parametro[k], centavosKit(v), 2);
                break;
            case Conversao::Inteiro:
                q.inteiro(parametro[k], inteiroKit(v));
                break;
            case Conversao::Sinalizador:
                q.texto(parametro[k], sinalizadorKit(v));
                break;
            }
        }
        // A row the insertion refuses is neither counted nor shown on the bar.
        if (q.executa()) {
            ++m_gravadosArquivo;
            avanca(EtapaKit::Procedimento);
        }
    });
}

void Importacao::gravaVersao(const QString &versao)
{
    // Checked before anything was deleted; a file changed since then stops
    // the import here.
    if (!versaoValida(versao))
        throw FalhaKit(versaoInvalida(m_caminhos[S_CDN], versao));
    // The kit version is recorded in both databases so that the program can
    // tell whether they were filled from the same kit. It goes in the
    // import's one transaction: if either cannot be written, nothing of the
    // new kit stays.
    auto grava = [&](Banco &banco, const QString &sql, const QStringList &valores) {
        try {
            InsercaoEmLote q(*m_transacao, banco, sql);
            // Parameters are found by the names P0, P1 and so on, in the order of valores.
            for (int i = 0; i < valores.size(); ++i)
                q.texto(q.parametro(u"P"_s + QString::number(i)), valores[i]);
            // A row the insertion refuses becomes a FalhaVersao carrying the insertion's last
            // error text.
            if (!q.executa())
                throw FalhaVersao(banco.nomeConexao(), q.ultimoErro());
        } catch (const ErroBanco &e) {
            // A database error raised while building or running the insertion is also reported
            // with the connection's name.
            throw FalhaVersao(banco.nomeConexao(), e.texto());
        }
        // One step per database, so the bar's fixed maximum of 2 is reached once both are written.
        avanca(EtapaKit::ControleBDQEP);
    };
    // BDJUVO receives two values, built from the full version and from its first six characters;
    // BDJUVOTAB receives only the first.
    grava(m_dm.BDJUVO, TDMKITQEP::QryKitQEP, {Embaralha(versao), Embaralha(versao.left(6))});
    grava(m_dm.BDJUVOTAB, TDMKITQEP::QryKitQEPTab, {Embaralha(versao)});
    m_versao = versao;
}

void Importacao::carregaCodigos()
{
    constexpr int N = int(std::size(kListasCDN));
    // Aligned with kListasCDN by index. The empty entry is table 55, whose row goes to gravaVersao
    // instead, so it gets no insertion object.
    const QString sqls[N] = {TDMKITQEP::QryImpServico,
                             TDMKITQEP::QryImpServicoClassificacao,
                             TDMKITQEP::QryImpEncerramento,
                             TDMKITQEP::QryImpNacionalidade,
                             TDMKITQEP::QryImpCBO,
                             TDMKITQEP::QryImpRegistro,
                             TDMKITQEP::QryImpCaraterAtendimento,
                             TDMKITQEP::QryImpRacaCor,
                             QString(),
                             TDMKITQEP::QryImpEtnia,
                             TDMKITQEP::QryImpTipoLogradouro,
                             TDMKITQEP::QryImpOrigemPSI,
                             TDMKITQEP::QryImpDestinoPSI};
    std::unique_ptr<InsercaoEmLote> q[N];
    for (int i = 0; i < N; ++i)
        if (!sqls[i].isEmpty())
            q[i] = std::make_unique<InsercaoEmLote>(*m_transacao, m_dm.BDJUVOTAB, sqls[i]);
    // The file gives no count per list, so each bar takes its fixed maximum, and percorre is given
    // no bar of its own.
    for (const ListaCDN &l : kListasCDN)
        defineMaximo(l.etapa, l.maximo);

    percorre(S_CDN, std::nullopt, [&](const TArquivoDBF &dbf, const std::array<int, 32> &c) {
        const QString tabela = DBFLerCampo(dbf, c[0]);
        int i = 0;
        // For example, table "06" stops at i 1, while a table code that is not listed gives i ==
        // N, and the record is skipped without being counted.
        while (i < N && tabela != QStringView(kListasCDN[i].tabela))
            ++i;
        // Filling the previous bar relies on the records being grouped by table in ascending
        // order; each record of list i sets that bar again.
        if (i == N)
            return;
        // The list before this one is done: its bar shows full even when it
        // had fewer rows than its maximum.
        if (i > 0)
            defineValor(kListasCDN[i - 1].etapa, kListasCDN[i - 1].maximo);

        const QString codigo = apara(DBFLerCampo(dbf, c[1])).toString();
        const QString descricao = maiuscula(apara(RetiraAcentos(DBFLerCampo(dbf, c[2]))));
        // q[ListaVersao] is null, so this branch must return before the dereference below.
        if (i == ListaVersao) {
            if (codigo == u"VERSAO"_s)
                gravaVersao(descricao);
            return;
        }
        InsercaoEmLote &ins = *q[i];
        if (i == ListaClassificacao) {
            // A classification is written as service (3 characters) and
            // classification (3 characters) in one code.
            ins.texto(0, QStringView(codigo).left(3));
            // For example, the code "123456" gives service "123" and classification "456"; a code
            // shorter than six characters gives a shorter or empty part.
            ins.texto(1, QStringView(codigo).mid(3, 3));
            ins.texto(2, descricao);
        } else {
            ins.texto(0, codigo);
            ins.texto(1, descricao);
        }
        if (ins.executa()) {
            ++m_gravadosArquivo;
            avanca(kListasCDN[i].etapa);
        }
    });
}

void Importacao::carregaCID()
{
    InsercaoEmLote q(*m_transacao, m_dm.BDJUVOTAB, TDMKITQEP::QryImpCID);
    // The order of these names equals the order of S_CID's field list. A record is loaded only
    // when CMP_FIM holds exactly "999999", compared untrimmed.
    enum { COD, DESCR, CAT, SUBCAT, SEXO, OPC, RAD, ESTADIO, REPETE, INI, FIM };
    percorre(S_CID, EtapaKit::CID, [&](const TArquivoDBF &dbf, const std::array<int, 32> &c) {
        // Only diagnoses still in force; the bar counts every record.
        if (DBFLerCampo(dbf, c[FIM]) == u"999999"_s) {
            const QString cod = DBFLerCampo(dbf, c[COD]);
            q.texto(0, apara(cod));
            q.texto(1, maiuscula(apara(DBFLerCampo(dbf, c[DESCR]))));
            // The same k picks both the field and the parameter, so CAT to REPETE must stay where
            // :P2 to :P8 stand in the statement.
            for (int k = CAT; k <= REPETE; ++k)
                q.texto(k, DBFLerCampo(dbf, c[k]));
            // A refused row shows its code in a message, and the load goes on with the next
            // record.
            if (q.executa())
                ++m_gravadosArquivo;
            else
                MostraMensagem(u"JUVO"_s, cod);
        }
        avanca(EtapaKit::CID);
    });
}

// The relation files: competence, procedure (9 digits, the check digit
// computed here) and the related codes as the kit gives them.
void Importacao::carregaRelacoes()
{
    struct Relacao {
        ArquivoId arquivo;
        // A reference to a static query, which outlives the loop.
        const QString &sql;
        EtapaKit etapa;
    };
    const Relacao relacoes[] = {
        {S_PAPA, TDMKITQEP::QryImpCompatibilidade, EtapaKit::Compatibilidade},
        {S_PACBO, TDMKITQEP::QryImpProcCBO, EtapaKit::ProcedimentoCBO},
        {S_PACID, TDMKITQEP::QryImpProcCID, EtapaKit::ProcedimentoCID},
        {S_PASRV, TDMKITQEP::QryImpProcServClass, EtapaKit::ProcedimentoServicoClass},
    };
    for (const Relacao &r : relacoes) {
        // A new insertion for each file, created before percorre opens that file.
        InsercaoEmLote q(*m_transacao, m_dm.BDJUVOTAB, r.sql);
        const int campos = int(kArquivos[r.arquivo].campos.size());
        // S_PAPA carries two procedures: its fields 2 and 3 get check digits.
        const int ultimoProcedimento = r.arquivo == S_PAPA ? 2 : 1;
        percorre(r.arquivo, r.etapa, [&](const TArquivoDBF &dbf, const std::array<int, 32> &c) {
            // The field index k is also the parameter index, so the file's field list and the
            // statement's parameters must be in the same order. For example, S_PACBO gives k 0
            // (competence) raw, k 1 (procedure) with DigitoModulo11 appended, and k 2 (CBO) raw.
            for (int k = 0; k < campos; ++k) {
                const QString v = DBFLerCampo(dbf, c[k]);
                if (k >= 1 && k <= ultimoProcedimento)
                    q.texto(k, v + DigitoModulo11(v));
                else
                    q.texto(k, v);
            }
            if (q.executa()) {
                ++m_gravadosArquivo;
                avanca(r.etapa);
            }
        });
    }
}

void Importacao::carregaMunicipios()
{
    InsercaoEmLote q(*m_transacao, m_dm.BDJUVOTAB, TDMKITQEP::QryImpMunicipio);
    percorre(CADMUN, EtapaKit::Municipio, [&](const TArquivoDBF &dbf, const std::array<int, 32> &c) {
        // The raw fields are joined, so the width of CODUF decides where CODMUNIC begins, and the
        // state comes from the first two characters.
        const QString codigo = DBFLerCampo(dbf, c[0]) + DBFLerCampo(dbf, c[1]);
        q.texto(0, codigo);
        q.texto(1, apara(DBFLerCampo(dbf, c[2])));
        q.texto(2, UFDoCodigoIBGE(codigo.left(2)));
        if (q.executa()) {
            ++m_gravadosArquivo;
            avanca(EtapaKit::Municipio);
        }
    });
}

void Importacao::carregaFaixas()
{
    InsercaoEmLote q(*m_transacao, m_dm.BDJUVOTAB, TDMKITQEP::QryImpFaixaAPAC);
    percorre(S_FXAPAC, EtapaKit::FaixaAPAC, [&](const TArquivoDBF &dbf, const std::array<int, 32> &c) {
        // The range bounds are written as the file gives them, untrimmed.
        q.texto(0, DBFLerCampo(dbf, c[0]));
        q.texto(1, DBFLerCampo(dbf, c[1]));
        if (q.executa()) {
            ++m_gravadosArquivo;
            avanca(EtapaKit::FaixaAPAC);
        }
    });
}

void Importacao::carregaArquivos()
{
    // Each loader opens its own file through percorre, and any exception stops the loaders after
    // it and reaches executa.
    carregaProcedimentos();
    carregaCodigos();
    // m_versao is set only by gravaVersao, so a kit whose version row is gone since verificaVersao
    // stops here, before the transaction is confirmed.
    if (!m_versao)
        throw FalhaKit(u"ARQUIVO "_s + QDir::toNativeSeparators(m_caminhos[S_CDN]) +
                       u" SEM A VERSÃO DO KIT (TABELA 55, ITEM VERSAO)!"_s);
    carregaCID();
    carregaRelacoes();
    carregaMunicipios();
    carregaFaixas();
}

ResultadoKit Importacao::executa(const QString &pasta)
{
    // Cleaned and given forward slashes, so that m_pasta + '/' + name in verificaPresenca forms
    // one path on every platform.
    m_pasta = QDir::cleanPath(QDir::fromNativeSeparators(pasta));
    if (!verificaPresenca()) {
        m_resultado.situacao = ResultadoKit::ArquivoAusente;
        return m_resultado;
    }
    const QString pastaNativa = QDir::toNativeSeparators(m_pasta);
    // The folder is saved as soon as every file is found, even if the import fails later.
    m_dm.GravaChave(u"QEP"_s, u"KIT"_s, pastaNativa);
    m_dm.CaminhoKit = pastaNativa;

    if (m_p.iniciou)
        m_p.iniciou();
    // Every bar starts at 0, so that avanca counts from the start of this run.
    for (int e = 0; e < QuantidadeEtapasKit; ++e)
        defineValor(EtapaKit(e), 0);
    eventos();

    // Drops the batch transaction unconfirmed before reporting. The paths that already committed
    // the shared transactions call retomaTransacoes before it.
    auto falha = [&](const QString &texto) {
        m_transacao.reset();
        m_resultado.situacao = ResultadoKit::Falhou;
        m_resultado.mensagem = texto;
        if (m_p.terminou)
            m_p.terminou(false);
        Erro(texto);
        return m_resultado;
    };
    const QString mantido = u"O KIT ANTERIOR FOI MANTIDO."_s;

    // Nothing has been deleted or committed yet, so failures here need no transaction handling.
    try {
        verificaArquivos();
    } catch (const ErroDBF &e) {
        return falha(Linhas({u"ERRO AO IMPORTAR O KITQEP!"_s, semEncerramento(e.mensagem()), mantido}));
    } catch (const FalhaKit &e) {
        return falha(Linhas({u"ERRO AO IMPORTAR O KITQEP!"_s, e.texto(), mantido}));
    }

    // Work pending in the shared transactions is committed first, as a
    // commit at the end of the import would have done; they start again
    // afterwards so that they see the new kit.
    const bool producaoAtiva = m_dm.BDJUVO.transacaoAtiva();
    const bool referenciaAtiva = m_dm.BDJUVOTAB.transacaoAtiva();
    // Restarts only the transactions that were active before the import, and an error while
    // starting one is ignored.
    auto retomaTransacoes = [&] {
        try {
            if (producaoAtiva)
                m_dm.BDJUVO.iniciaTransacao();
            if (referenciaAtiva)
                m_dm.BDJUVOTAB.iniciaTransacao();
        } catch (const ErroBanco &) {
            // The next window that needs one starts it.
        }
    };

    try {
        // Both shared transactions are confirmed before the batch transaction is created over
        // BDJUVOTAB and BDJUVO.
        m_dm.BDJUVO.confirma();
        m_dm.BDJUVOTAB.confirma();
        m_transacao.emplace(QList<Banco *>{&m_dm.BDJUVOTAB, &m_dm.BDJUVO});
        limpaTabelas();
    } catch (const ErroBanco &e) {
        retomaTransacoes();
        return falha(Linhas(QStringList{u"ERRO AO IMPORTAR O KITQEP NA FASE 1!"_s} + causaDoBanco(e.texto()) +
                            QStringList{mantido}));
    }

    try {
        carregaArquivos();
        // The confirm is inside this try, so a failing confirm is reported as a phase 2 database
        // error.
        m_transacao->confirma();
        m_transacao.reset();
    } catch (const ErroDBF &e) {
        retomaTransacoes();
        return falha(Linhas({u"ERRO AO IMPORTAR O KITQEP!"_s, semEncerramento(e.mensagem()), mantido}));
    } catch (const FalhaKit &e) {
        retomaTransacoes();
        return falha(Linhas({u"ERRO AO IMPORTAR O KITQEP!"_s, e.texto(), mantido}));
    } catch (const FalhaVersao &e) {
        retomaTransacoes();
        return falha(Linhas(
            QStringList{u"ERRO AO IMPORTAR O KITQEP NA FASE 2!"_s} + causaDoBanco(e.texto()) +
            QStringList{u"NÃO FOI POSSÍVEL GRAVAR A VERSÃO DO KIT EM "_s + e.banco() + u'.', mantido}));
    } catch (const ErroBanco &e) {
        retomaTransacoes();
        return falha(Linhas(QStringList{u"ERRO AO IMPORTAR O KITQEP NA FASE 2!"_s} + causaDoBanco(e.texto()) +
                            QStringList{mantido}));
    } catch (const std::exception &e) {
        retomaTransacoes();
        return falha(Linhas({u"ERRO AO IMPORTAR O KITQEP!"_s, QString::fromLocal8Bit(e.what()), mantido}));
    }
    retomaTransacoes();
    // Runs after the transactions are restarted, and on the tables database only.
    AtualizaEstatisticasIndices(m_dm.BDJUVOTAB);

    // Committed with the tables: the session follows.
    m_dm.VersaoKit = *m_versao;
    // The first six of the version's seven characters become the current competence.
    m_dm.CompetenciaAtual = m_versao->left(6);
    m_dm.CompetenciaExibida = CompetenciaExibida(m_dm.CompetenciaAtual);
    m_dm.VersaoKitTabelas = *m_versao;

    m_resultado.situacao = ResultadoKit::Concluida;
    if (m_p.terminou)
        m_p.terminou(true);
    Sucesso(u"IMPORTAÇÃO CONCLUÍDA!"_s);
    return m_resultado;
}

} // namespace

QStringList CausaDoBancoImportacao(const QString &texto, const QString &outraEstacao)
{
    static const char16_t *const kConflitos[] = {
        u"lock conflict",
        u"update conflicts with concurrent update",
        u"concurrent transaction number",
        u"deadlock",
        u"lock time-out",
    };
    // Each text is searched case-insensitively anywhere in the database's message.
    for (const char16_t *c : kConflitos)
        if (texto.contains(QStringView(c), Qt::CaseInsensitive))
            return {u"O BANCO DE DADOS ESTÁ SENDO USADO POR OUTRO USUÁRIO!"_s, outraEstacao, texto};
    // A conflict gives three lines (the general notice, the caller's hint and the raw text); any
    // other error gives only the raw text.
    return {texto};
}

QString LegendaEtapaKit(EtapaKit etapa)
{
    const int i = int(etapa);
    // A stage out of range gives an empty string instead of reading past kLegendas.
    return i >= 0 && i < QuantidadeEtapasKit ? QString::fromUtf16(kLegendas[i]) : QString();
}

TDMKITQEP::TDMKITQEP(TDMJUVO &dm, QObject *parent) : QObject(parent), m_dm(dm)
{
    // The first one is the program's; a window may make one of its own
    // for a run without taking that name away.
    if (!DMKITQEP)
        DMKITQEP = this;
}

TDMKITQEP::~TDMKITQEP()
{
    // Only the registered instance clears the global, so a window's own instance leaves the
    // program's in place.
    if (DMKITQEP == this)
        DMKITQEP = nullptr;
}

QString TDMKITQEP::LocalizaArquivo(const QString &pasta, const QString &nome)
{
    // Tries the exact name first. Failing that, it lists regular files, hidden and system ones
    // included, in name order and takes the first that matches while ignoring case; if neither
    // finds the file, it returns an empty string.
    const QDir dir(pasta);
    const QFileInfo exato(dir.filePath(nome));
    if (exato.isFile())
        return exato.filePath();
    const QStringList entradas = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &e : entradas)
        if (e.compare(nome, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return QString();
}

QStringList TDMKITQEP::ArquivosVerificados()
{
    QStringList l;
    // The same order as the presence check, in upper case.
    for (ArquivoId id : kOrdemVerificacao)
        l << nomeArquivo(id).toUpper();
    return l;
}

ResultadoKit TDMKITQEP::ImportaKit(const QString &pasta, const ProgressoKit &progresso)
{
    // A new Importacao for each call, so no counts, paths or version carry over from an earlier
    // run.
    Importacao imp(m_dm, progresso);
    return imp.executa(pasta);
}
