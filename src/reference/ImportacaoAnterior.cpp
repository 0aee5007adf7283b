/*
 * Copies the managing body, professionals and patients from a previous version's Firebird database
 * into the current one. Execucao::executa connects to the old database and builds one read per
 * selected table from its system tables. Missing columns read as empty, and NONE-charset text is
 * cast to Windows-1252. It counts the rows for the progress bar and loads the identifiers already
 * registered. Then every write goes into one TransacaoLote: the managing body is replaced, and
 * professionals and patients are added unless a duplicate probe finds them. An exception rolls the
 * whole batch back; the GEN_GESTOR generator is set and the session's managing body reread only
 * after the commit.
 */
#include "reference/ImportacaoAnterior.h"

#include "data/ChavesEmBloco.h"
#include "data/InsercaoEmLote.h"
#include "data/UDMJUVO.h"
#include "reference/UDMKITQEP.h"
#include "util/Mensagens.h"
#include "util/UFuncoes.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <optional>

using namespace Qt::StringLiterals;

// clang-format off
const QString TImportacaoJuvoAnterior::QryLimpaGestor = u"DELETE FROM TB_GESTOR"_s;
// The parameters are bound by index through parametro(); the last one, P9, is always written as
// "1".
const QString TImportacaoJuvoAnterior::QryImpGestor =
    u"INSERT INTO TB_GESTOR (SQ_GESTOR, NO_GESTOR, UF_GESTOR, CO_SIGLA, NU_CNPJ, NO_SECRETARIA, CO_IBGE, "
    u"TP_SECRETARIA, TP_INSTRUMENTO)  VALUES (:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9) "_s;
const QString TImportacaoJuvoAnterior::QryImpProfissional =
    u"INSERT INTO TB_PROFISSIONAL (SQ_PROFISSIONAL, NU_CNS, NU_CPF, NO_PROFISSIONAL) VALUES (:P0,:P1,:P2,:P3) "_s;
// P1 to P25 follow the column order; importaPacientes resolves them once into p[1] to p[25],
// before the row loop.
const QString TImportacaoJuvoAnterior::QryImpPaciente =
    u"INSERT INTO TB_PACIENTE (SQ_PACIENTE, NU_CNS, NU_CPF, NO_PACIENTE, DT_NASCIMENTO, TP_SEXO, "
    u"CO_NACIONALIDADE, CO_RACA_COR, CO_ETNIA, NO_PACIENTE_MAE, NO_PACIENTE_RESPONSAVEL,  CO_CEP, CO_MUNICIPIO, "
    u"SG_UF, CO_TIPO_LOGRADOURO, DS_LOGRADOURO, NU_LOGRADOURO, DS_COMPLEMENTO, DS_BAIRRO, NU_TELEFONE, "
    u"NU_CELULAR, DS_EMAIL, ST_SITUACAO_RUA, DT_CONSULTA_CNS, ST_SEM_CPF_REG_CIVIL)  VALUES (:P1,:P2,:P3,:P4,"
    u":P5,:P6,:P7,:P8,:P9,:P10,:P11,:P12,:P13,:P14,:P15,:P16,:P17,:P18,:P19,:P20,:P21,:P22,:P23,:P24,:P25) "_s;
// clang-format on

namespace {

const QString kErroGeral = u"ERRO AO CONCLUIR O PROCESSO DE IMPORTAÇÃO!"_s;
// Ends every failure message: the run either changed nothing yet or was rolled back.
const QString kMantidos = u"OS CADASTROS FORAM MANTIDOS COMO ESTAVAM."_s;
// Keys are taken from their generators this many at a time.
constexpr int BlocoChaves = 100;
// Pending window events are let through once every this many rows read, whether written or not.
constexpr int IntervaloEventos = 200;

// Keeps the QString text, since what() holds only a std::string copy of it.
class FalhaAnterior : public std::runtime_error
{
public:
    explicit FalhaAnterior(const QString &texto) : std::runtime_error(texto.toStdString()), m_texto(texto) {}
    QString texto() const { return m_texto; }

private:
    QString m_texto;
};

// The managing body in place could not be removed (another workstation
// holds it).
class FalhaGestor : public FalhaAnterior
{
public:
    using FalhaAnterior::FalhaAnterior;
};

// One table of the old database as it is read: the columns the import
// uses, those the database has. Older databases lack some columns (read as
// empty); those without a character set (NONE) hold Windows-1252 bytes that
// the server would hand over untranslated, so they are read as
// Windows-1252 text.
struct LeituraAnterior {
    QString tabela;
    QString ordem; // must exist
    QStringList colunas;
    QString sql;      // SELECT DISTINCT ... ORDER BY
    QString contagem; // SELECT COUNT(*) of the same rows
};

// Reads the table's fields from Firebird's RDB$ system tables and selects only the requested
// columns that exist, in the order requested.
LeituraAnterior preparaLeitura(Banco &anterior, const QString &tabela, const QStringList &colunas,
                               const QString &ordem)
{
    Consulta meta(anterior);
    meta.executa(u"SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$CHARACTER_SET_ID, F.RDB$FIELD_LENGTH "
                 u"FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                 u"WHERE RF.RDB$RELATION_NAME = :TABELA"_s,
                 {{u"TABELA"_s, tabela}});
    struct Coluna {
        int tipo;
        int conjunto;
        int tamanho;
    };
    QHash<QString, Coluna> existentes;
    // Names are trimmed and upper-cased before they are matched, so the requested names must be
    // given in capitals.
    while (meta.proximo())
        existentes.insert(meta.valor(0).toString().trimmed().toUpper(),
                          {meta.valor(1).toInt(), meta.valor(2).isNull() ? 0 : meta.valor(2).toInt(),
                           meta.valor(3).toInt()});
    // No fields at all means the table does not exist in the old database.
    if (existentes.isEmpty())
        throw FalhaAnterior(u"O BANCO DE DADOS DA VERSÃO ANTERIOR NÃO TEM A TABELA "_s + tabela + u'.');
    if (!existentes.contains(ordem))
        throw FalhaAnterior(u"A TABELA "_s + tabela + u" DO BANCO DE DADOS DA VERSÃO ANTERIOR NÃO TEM A COLUNA "_s +
                            ordem + u'.');

    LeituraAnterior l{tabela, ordem, {}, {}, {}};
    QStringList lista;
    for (const QString &c : colunas) {
        const auto it = existentes.constFind(c);
        if (it == existentes.constEnd())
            continue;
        l.colunas << c;
        // 14 CHAR, 37 VARCHAR; character set 0 is NONE.
        const bool texto = it->tipo == 14 || it->tipo == 37;
        // A NONE text column is cast first to OCTETS, keeping its bytes, then to WIN1252 of the
        // same length, so the server hands it over decoded. Example: a column X of length 60
        // becomes CAST(CAST(X AS VARCHAR(60) CHARACTER SET OCTETS) AS VARCHAR(60) CHARACTER SET
        // WIN1252) AS X.
        if (texto && it->conjunto == 0 && it->tamanho > 0) {
            const QString n = QString::number(it->tamanho);
            lista << u"CAST(CAST("_s + c + u" AS VARCHAR("_s + n + u") CHARACTER SET OCTETS) AS VARCHAR("_s + n +
                         u") CHARACTER SET WIN1252) AS "_s + c;
        } else {
            lista << c;
        }
    }
    // DISTINCT drops rows that repeat exactly. The count runs over the same DISTINCT selection, so
    // the bar's maximum matches the rows the loops visit.
    const QString selecao = u"SELECT DISTINCT "_s + lista.join(u", "_s) + u" FROM "_s + tabela;
    l.sql = selecao + u" ORDER BY "_s + ordem;
    l.contagem = u"SELECT COUNT(*) FROM ("_s + selecao + u')';
    return l;
}

qint64 conta(Banco &anterior, const LeituraAnterior &l)
{
    Consulta c(anterior);
    c.executa(l.contagem, {});
    // A query that returns no row counts as 0.
    return c.temLinha() ? c.valor(0).toLongLong() : 0;
}

// A value of the old database as text, "" for NULL or a column it lacks.
QString texto(const Consulta &c, const QString &coluna)
{
    return c.valor(coluna).toString();
}
QString apara(const Consulta &c, const QString &coluna)
{
    return texto(c, coluna).trimmed();
}
QString maiuscula(const Consulta &c, const QString &coluna)
{
    return apara(c, coluna).toUpper();
}
QString completa(const Consulta &c, const QString &coluna, int largura)
{
    return CompletaEsquerda(apara(c, coluna), largura, u"0"_s);
}

// An empty identifier, or one made only of zeros after padding, counts as absent.
bool ausente(const QString &identificador)
{
    for (QChar ch : identificador)
        if (ch != u'0')
            return false;
    return true;
}

// One run.
class Execucao
{
public:
    // Execucao lives only inside Importa, so the references it holds stay valid for the whole run.
    Execucao(TDMJUVO &dm, const SelecaoAnterior &s, const ProgressoImportacao &p) : m_dm(dm), m_s(s), m_p(p) {}
    ResultadoImportacao executa(const QString &caminho);

private:
    void registra(const QString &linha)
    {
        if (m_p.registra)
            m_p.registra(linha);
    }
    // Counts a row that was written or found to exist already. Rows refused for lacking
    // identifiers or by the database are not counted, so the bar can stop short of its maximum.
    void avanca()
    {
        ++m_valor;
        if (m_p.valor)
            m_p.valor(m_valor);
    }
    void eventos()
    {
        if (m_p.processaEventos)
            m_p.processaEventos();
    }
    ResultadoImportacao termina(ResultadoImportacao::Situacao s, const QString &mensagem, Icone icone,
                                const QString &titulo = QString());

    void leIdentificadores();
    void importaGestor(TransacaoLote &t);
    void importaProfissionais(TransacaoLote &t);
    void importaPacientes(TransacaoLote &t);
    // A row that was not written: logged with its reason, the run goes on.
    void naoImportado(const QString &nome, const QString &motivo)
    {
        registra(u"NÃO IMPORTADO - "_s + nome);
        registra(u"    "_s + motivo);
    }

    TDMJUVO &m_dm;
    const SelecaoAnterior &m_s;
    const ProgressoImportacao &m_p;
    // Created only inside executa, once the path is known, and closed after the commit.
    std::optional<Banco> m_anterior;
    std::optional<LeituraAnterior> m_gestor, m_profissionais, m_pacientes;
    qint64 m_valor = 0;
    // Set only after the managing-body insert succeeds; after the commit it triggers the generator
    // reset.
    bool m_gestorGravado = false;
    // The line and row counts build up during the run; termina sets situacao and mensagem.
    ResultadoImportacao m_r;

    // The identifiers already in the production registries, and those
    // written by this run: what the duplicate probes look for.
    QSet<QString> m_profCNS, m_profCPF, m_profPar;
    QSet<QString> m_pacCNS, m_pacCPF;
};

// With an empty message no box is shown. The title follows the icon unless one is given: Aviso
// without a title shows AVISO.
ResultadoImportacao Execucao::termina(ResultadoImportacao::Situacao s, const QString &mensagem, Icone icone,
                                      const QString &titulo)
{
    m_r.situacao = s;
    m_r.mensagem = mensagem;
    if (m_p.terminou)
        m_p.terminou(s == ResultadoImportacao::Concluida);
    if (!mensagem.isEmpty())
        MostraMensagem(!titulo.isEmpty()               ? titulo
                       : icone == Icone::Informacao ? u"SUCESSO"_s
                       : icone == Icone::Aviso      ? u"AVISO"_s
                                                    : u"ERRO"_s,
                       mensagem, icone);
    return m_r;
}

// Identifiers are loaded as stored, with nulls as empty text. The pair set lets a professional
// match only when its CNS and CPF were registered together.
void Execucao::leIdentificadores()
{
    if (m_s.profissionais) {
        Consulta c(m_dm.BDJUVO);
        c.executa(u"SELECT NU_CNS, NU_CPF FROM TB_PROFISSIONAL"_s, {});
        while (c.proximo()) {
            const QString cns = c.valor(0).toString(), cpf = c.valor(1).toString();
            m_profCNS.insert(cns);
            m_profCPF.insert(cpf);
            m_profPar.insert(cns + u'/' + cpf);
        }
    }
    if (m_s.pacientes) {
        Consulta c(m_dm.BDJUVO);
        c.executa(u"SELECT NU_CNS, NU_CPF FROM TB_PACIENTE"_s, {});
        while (c.proximo()) {
            m_pacCNS.insert(c.valor(0).toString());
            m_pacCPF.insert(c.valor(1).toString());
        }
    }
}

void Execucao::importaGestor(TransacaoLote &t)
{
    Consulta c(*m_anterior);
    c.executa(m_gestor->sql, {});
    // The loops treat this first row as current and advance only at the end of each pass, hence
    // do-while.
    if (!c.temLinha()) {
        // Nothing to put in its place: the managing body stays.
        registra(u"Não há dados de Gestor!"_s);
        registra(QString());
        return;
    }
    registra(u"Importando Dados do Gestor..."_s);
    registra(QString());
    // Replaced in the run's transaction: it is gone only if the new one
    // is committed with everything else.
    try {
        // A failed delete becomes FalhaGestor, which executa reports with the database's cause and
        // the other-workstation wording.
        t.executa(m_dm.BDJUVO, TImportacaoJuvoAnterior::QryLimpaGestor);
    } catch (const ErroBanco &e) {
        throw FalhaGestor(e.texto());
    }
    // Only the first row is used: if the old table holds several distinct ones, the first by
    // CTR_IBGE wins.
    InsercaoEmLote q(t, m_dm.BDJUVO, TImportacaoJuvoAnterior::QryImpGestor);
    // The generator is set back to 0 and the one managing body takes 1;
    // the generator itself is set after the commit, since setting it is no
    // part of any transaction.
    q.inteiro(q.parametro(u"P1"_s), 1);
    q.texto(q.parametro(u"P2"_s), maiuscula(c, u"CTR_NOME"_s));
    q.texto(q.parametro(u"P3"_s), apara(c, u"CTR_UF"_s));
    q.texto(q.parametro(u"P4"_s), apara(c, u"CTR_SIGL"_s));
    // The CNPJ is padded on the left with zeros to 14 digits.
    q.texto(q.parametro(u"P5"_s), completa(c, u"CTR_CGC"_s, 14));
    q.texto(q.parametro(u"P6"_s), maiuscula(c, u"CTR_NMSS"_s));
    q.texto(q.parametro(u"P7"_s), apara(c, u"CTR_IBGE"_s));
    q.texto(q.parametro(u"P8"_s), apara(c, u"CTR_TIPO"_s));
    q.texto(q.parametro(u"P9"_s), u"1"_s);
    // Without its managing body the program cannot work: a managing body
    // that cannot be written ends the run, the old one kept.
    if (!q.executa())
        throw FalhaAnterior(u"NÃO FOI POSSÍVEL GRAVAR O GESTOR "_s + apara(c, u"CTR_NOME"_s) + u'.' +
                            u'\n' + q.ultimoErro());
    m_gestorGravado = true;
    ++m_r.gravados;
    registra(u"OK - "_s + apara(c, u"CTR_NOME"_s));
    avanca();
    registra(QString());
    registra(u"Fim do processo de Importação dos Dados do Gestor!"_s);
    registra(QString());
}

void Execucao::importaProfissionais(TransacaoLote &t)
{
    Consulta c(*m_anterior);
    c.executa(m_profissionais->sql, {});
    if (!c.temLinha()) {
        registra(u"Não há dados de Profissional!"_s);
        registra(QString());
        return;
    }
    registra(u"Importando Dados de Profissional..."_s);
    registra(QString());
    InsercaoEmLote q(t, m_dm.BDJUVO, TImportacaoJuvoAnterior::QryImpProfissional);
    const int p0 = q.parametro(u"P0"_s), p1 = q.parametro(u"P1"_s), p2 = q.parametro(u"P2"_s),
              p3 = q.parametro(u"P3"_s);
    // Keys are reserved from GEN_PROFISSIONAL in blocks of BlocoChaves; one is taken only for a
    // row about to be inserted.
    ChavesEmBloco chaves(m_dm.BDJUVO, u"GEN_PROFISSIONAL"_s);
    int n = 0;
    do {
        const QString nome = apara(c, u"CADMED_NOME"_s);
        const QString cns = completa(c, u"CADMED_CNS"_s, 15), cpf = completa(c, u"CADMED_CPF"_s, 11);
        const bool temCNS = !ausente(cns), temCPF = !ausente(cpf);
        // Counted before any skip, so events still flow through long runs of refused rows.
        if (++n % IntervaloEventos == 0)
            eventos();
        if (!temCNS && !temCPF) {
            naoImportado(nome, u"SEM CNS E SEM CPF."_s);
            continue;
        }
        // Present only when both identifiers match one professional.
        const bool existe = temCNS && temCPF ? m_profPar.contains(cns + u'/' + cpf)
                            : temCNS         ? m_profCNS.contains(cns)
                                             : m_profCPF.contains(cpf);
        // A row with both identifiers is new when its CNS is stored only with a different CPF;
        // with one identifier, that one alone decides.
        if (existe) {
            registra(u"JÁ EXISTE - "_s + nome);
            avanca();
            continue;
        }
        q.inteiro(p0, chaves.proxima(BlocoChaves));
        q.texto(p1, cns);
        q.texto(p2, cpf);
        q.texto(p3, nome.toUpper());
        // A refused insert is logged and skipped without ending the run, and its identifiers stay
        // out of the duplicate sets.
        if (!q.executa()) {
            naoImportado(nome, q.ultimoErro());
            continue;
        }
        // Written rows join the sets, so a later row in this run with the same identifiers is
        // reported as already existing.
        m_profCNS.insert(cns);
        m_profCPF.insert(cpf);
        m_profPar.insert(cns + u'/' + cpf);
        ++m_r.gravados;
        registra(u"OK - "_s + nome);
        avanca();
    } while (c.proximo());
    registra(QString());
    registra(u"Fim do processo de Importação dos Dados de Profissional!"_s);
    registra(QString());
}

// A date of the old database for a DATE parameter: ISO text, or null.
void liga(InsercaoEmLote &q, int parametro, const QVariant &v)
{
    // A DateTime keeps only its day. Any other value is passed trimmed, and empty text binds null.
    if (v.isNull() || !v.isValid()) {
        q.nulo(parametro);
    } else if (v.metaType().id() == QMetaType::QDate) {
        q.texto(parametro, v.toDate().toString(Qt::ISODate));
    } else if (v.metaType().id() == QMetaType::QDateTime) {
        q.texto(parametro, v.toDateTime().date().toString(Qt::ISODate));
    } else {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            q.nulo(parametro);
        else
            q.texto(parametro, t); // the server converts it or refuses the row
    }
}

void Execucao::importaPacientes(TransacaoLote &t)
{
    Consulta c(*m_anterior);
    c.executa(m_pacientes->sql, {});
    if (!c.temLinha()) {
        registra(u"Não há dados de Paciente"_s);
        registra(QString());
        return;
    }
    registra(u"Importando Dados de Paciente..."_s);
    registra(QString());
    InsercaoEmLote q(t, m_dm.BDJUVO, TImportacaoJuvoAnterior::QryImpPaciente);
    // Index 0 is unused so that p[i] is parameter Pi.
    int p[26];
    for (int i = 1; i <= 25; ++i)
        p[i] = q.parametro(u"P"_s + QString::number(i));
    ChavesEmBloco chaves(m_dm.BDJUVO, u"GEN_PACIENTE"_s);
    int n = 0;
    do {
        const QString nome = apara(c, u"NOME"_s);
        const QString cns = completa(c, u"CNS"_s, 15), cpf = completa(c, u"CPF"_s, 11);
        const bool temCNS = !ausente(cns), temCPF = !ausente(cpf);
        if (++n % IntervaloEventos == 0)
            eventos();
        if (!temCNS && !temCPF) {
            naoImportado(nome, u"SEM CNS E SEM CPF."_s);
            continue;
        }
        // Present when either identifier matches.
        const bool existe = (temCNS && m_pacCNS.contains(cns)) || (temCPF && m_pacCPF.contains(cpf));
        if (existe) {
            registra(u"JÁ EXISTE - "_s + nome);
            avanca();
            continue;
        }
        q.inteiro(p[1], chaves.proxima(BlocoChaves));
        q.texto(p[2], cns);
        q.texto(p[3], cpf);
        q.texto(p[4], nome.toUpper());
        // The birth date is a year-month-day text in the old registry.
        const QVariant nascimento = c.valor(u"DTNASC"_s);
        if (nascimento.metaType().id() == QMetaType::QDate || nascimento.metaType().id() == QMetaType::QDateTime) {
            liga(q, p[5], nascimento);
        } else {
            // The result is read as day at 0, month at 3 and year at 6, and rebuilt as YYYY-MM-DD;
            // an empty result binds null.
            const QString dma = ConverteData(nascimento.toString(), u"AMD"_s, true);
            if (dma.isEmpty())
                q.nulo(p[5]);
            else
                q.texto(p[5], dma.mid(6, 4) + u'-' + dma.mid(3, 2) + u'-' + dma.left(2));
        }
        q.texto(p[6], apara(c, u"SEXO"_s));
        q.texto(p[7], apara(c, u"NACIONALIDADE"_s));
        q.texto(p[8], apara(c, u"RACA"_s));
        q.texto(p[9], apara(c, u"ETNIA"_s));
        q.texto(p[10], maiuscula(c, u"MAEPCN"_s));
        q.texto(p[11], maiuscula(c, u"NMRES"_s));
        q.texto(p[12], apara(c, u"CEP"_s));
        const QString ibge = apara(c, u"IBGE"_s);
        // The municipality is the first six characters of the stored IBGE code, and the state
        // comes from its first two.
        q.texto(p[13], ibge.left(6).trimmed());
        q.texto(p[14], UFDoCodigoIBGE(ibge.left(2)));
        q.texto(p[15], apara(c, u"CO_CDN_IT_LOGRADOURO"_s));
        q.texto(p[16], apara(c, u"LOGPCN"_s));
        q.texto(p[17], apara(c, u"NUMPCN"_s));
        q.texto(p[18], apara(c, u"CPLPCN"_s));
        q.texto(p[19], apara(c, u"DS_BAIRRO"_s));
        q.texto(p[20], apara(c, u"TEL_RES"_s));
        q.texto(p[21], apara(c, u"TEL_CEL"_s));
        q.texto(p[22], apara(c, u"DS_EMAIL"_s));
        const QVariant rua = c.valor(u"FL_SITUACAO_RUA"_s);
        if (rua.isNull())
            q.nulo(p[23]);
        else
            q.texto(p[23], rua.toString());
        liga(q, p[24], c.valor(u"DT_CONSULTA_CNS"_s));
        // S exactly when the row has no CPF.
        q.texto(p[25], temCPF ? u"N"_s : u"S"_s);
        if (!q.executa()) {
            naoImportado(nome, q.ultimoErro());
            continue;
        }
        m_pacCNS.insert(cns);
        m_pacCPF.insert(cpf);
        ++m_r.gravados;
        registra(u"OK - "_s + nome);
        avanca();
    } while (c.proximo());
    registra(QString());
    registra(u"Fim do processo de Importação dos Dados de Paciente!"_s);
    registra(QString());
}

ResultadoImportacao Execucao::executa(const QString &caminho)
{
    // Refused before iniciou and without termina, so the window never disables its controls and
    // gets no terminou.
    if (!m_s.alguma()) {
        m_r.situacao = ResultadoImportacao::Recusada;
        m_r.mensagem = u"NENHUM DADO FOI SELECIONADO PARA IMPORTAÇÃO!"_s;
        Aviso(m_r.mensagem);
        return m_r;
    }
    if (m_p.iniciou)
        m_p.iniciou();
    registra(u"Início"_s);
    registra(QString());

    // Through the server in a network installation (the path as the server
    // sees it), through the embedded engine otherwise.
    const bool rede = m_dm.SistemaLocal == 1;
    // Only the local path is made absolute.
    const QString arquivo = rede ? caminho.trimmed() : QFileInfo(caminho.trimmed()).absoluteFilePath();
    m_anterior.emplace(u"JUVOANTERIOR"_s);
    QString erro;
    // An empty path is refused without trying to connect.
    if (caminho.trimmed().isEmpty() || !m_anterior->abre(rede ? m_dm.Servidor : QString(), arquivo, &erro)) {
        registra(u"Não foi possível conectar o banco de dados da versão anterior."_s);
        // An old on-disk structure gets a message explaining the conversion. Any other cause is
        // only logged, and the run ends with no message box.
        const QStringList estrutura = TImportacaoJuvoAnterior::MensagemEstruturaAntiga(arquivo, erro);
        if (!estrutura.isEmpty()) {
            for (const QString &l : estrutura)
                registra(l);
            return termina(ResultadoImportacao::Recusada,
                           Linhas(QStringList{u"NÃO FOI POSSÍVEL CONECTAR O BANCO DE DADOS DA VERSÃO ANTERIOR."_s} +
                                  estrutura),
                           Icone::Erro);
        }
        registra(caminho.trimmed().isEmpty() ? u"O caminho do banco de dados não foi informado."_s : erro);
        return termina(ResultadoImportacao::Recusada, QString(), Icone::Erro);
    }
    registra(u"Banco de Dados conectado."_s);
    registra(QString());
    // The bar stays at 0 of 0 while the tables are measured.
    if (m_p.maximo)
        m_p.maximo(0);
    if (m_p.valor)
        m_p.valor(0);

    // What is to be read, and the identifiers already registered (seen
    // after committing what was pending), before anything is written.
    const QString outraEstacao = u"OUTRA ESTAÇÃO ESTÁ ALTERANDO OS CADASTROS."_s;
    std::optional<TransacaoCompartilhada> compartilhada;
    qint64 maximo = 0;
    try {
        // If this throws, the optional stays empty and nothing is restarted. Once built, its
        // destructor restarts the shared transaction on every path out of executa.
        compartilhada.emplace(m_dm.BDJUVO);
        m_anterior->iniciaTransacao();
        if (m_s.gestor) {
            m_gestor = preparaLeitura(*m_anterior, u"S_CTR"_s,
                                      {u"CTR_NOME"_s, u"CTR_UF"_s, u"CTR_SIGL"_s, u"CTR_CGC"_s, u"CTR_NMSS"_s,
                                       u"CTR_IBGE"_s, u"CTR_TIPO"_s},
                                      u"CTR_IBGE"_s);
            // The managing body counts as one step, however many rows S_CTR holds.
            maximo += 1;
        }
        if (m_s.profissionais) {
            m_profissionais = preparaLeitura(*m_anterior, u"CADMED"_s,
                                             {u"CADMED_CNS"_s, u"CADMED_CPF"_s, u"CADMED_NOME"_s}, u"CADMED_NOME"_s);
            const qint64 n = conta(*m_anterior, *m_profissionais);
            maximo += n;
            // linhas reports the distinct rows counted; the managing body is not included.
            m_r.linhas += n;
        }
        if (m_s.pacientes) {
            m_pacientes = preparaLeitura(
                *m_anterior, u"CADCNS"_s,
                {u"CNS"_s,       u"CPF"_s,     u"NOME"_s,      u"DTNASC"_s,  u"SEXO"_s,
                 u"NACIONALIDADE"_s, u"RACA"_s, u"ETNIA"_s,    u"MAEPCN"_s,  u"NMRES"_s,
                 u"CEP"_s,       u"IBGE"_s,    u"CO_CDN_IT_LOGRADOURO"_s, u"LOGPCN"_s, u"NUMPCN"_s,
                 u"CPLPCN"_s,    u"DS_BAIRRO"_s, u"TEL_RES"_s, u"TEL_CEL"_s, u"DS_EMAIL"_s,
                 u"FL_SITUACAO_RUA"_s, u"DT_CONSULTA_CNS"_s},
                u"NOME"_s);
            const qint64 n = conta(*m_anterior, *m_pacientes);
            maximo += n;
            m_r.linhas += n;
        }
        leIdentificadores();
    } catch (const FalhaAnterior &e) {
        registra(e.texto());
        return termina(ResultadoImportacao::Recusada, Linhas({kErroGeral, e.texto(), kMantidos}), Icone::Erro);
    } catch (const ErroBanco &e) {
        registra(e.texto());
        return termina(ResultadoImportacao::Recusada, Linhas({kErroGeral, e.texto(), kMantidos}), Icone::Erro);
    }
    if (m_p.maximo)
        m_p.maximo(maximo);

    std::optional<TransacaoLote> transacao;
    try {
        // One batch on the production database holds the managing-body delete and every insert;
        // resetting it without confirma undoes them all.
        transacao.emplace(QList<Banco *>{&m_dm.BDJUVO});
        if (m_s.gestor) {
            importaGestor(*transacao);
            eventos();
        }
        if (m_s.profissionais) {
            importaProfissionais(*transacao);
            eventos();
        }
        if (m_s.pacientes) {
            importaPacientes(*transacao);
            eventos();
        }
        // Until here, a failure in any step loses the earlier steps too.
        transacao->confirma();
    } catch (const FalhaGestor &e) {
        // Nothing is imported.
        transacao.reset();
        registra(e.texto());
        // gravados counted rows of the rolled-back transaction, so it is cleared.
        m_r.gravados = 0;
        return termina(ResultadoImportacao::Falhou,
                       Linhas(QStringList{u"NÃO FOI POSSÍVEL ATUALIZAR O GESTOR!"_s} +
                              CausaDoBancoImportacao(e.texto(), outraEstacao) + QStringList{kMantidos}),
                       Icone::Aviso, u"ERRO"_s);
    } catch (const FalhaAnterior &e) {
        transacao.reset();
        registra(e.texto());
        m_r.gravados = 0;
        return termina(ResultadoImportacao::Falhou, Linhas({kErroGeral, e.texto(), kMantidos}), Icone::Erro);
    } catch (const ErroBanco &e) {
        transacao.reset();
        registra(e.texto());
        m_r.gravados = 0;
        return termina(ResultadoImportacao::Falhou,
                       Linhas(QStringList{kErroGeral} + CausaDoBancoImportacao(e.texto(), outraEstacao) +
                              QStringList{kMantidos}),
                       Icone::Erro);
    }
    // The batch is released first, then the shared transaction restarts and sees the new rows,
    // then the old database is closed.
    transacao.reset();
    compartilhada.reset();
    m_anterior->fecha();

    if (m_gestorGravado) {
        // The generator as the managing-body registration expects it after
        // one managing body; and the session takes the new one.
        try {
            // Runs only after the commit, so a rolled-back run never moves the generator.
            m_dm.BDJUVO.executa(u"SET GENERATOR GEN_GESTOR TO 1"_s);
            m_dm.LeGestor();
        } catch (const ErroBanco &) {
            // The rows are committed; the next start reads the managing body.
        }
    }
    registra(u"Fim!"_s);
    return termina(ResultadoImportacao::Concluida, u"IMPORTAÇÃO CONCLUÍDA COM SUCESSO!"_s, Icone::Informacao);
}

} // namespace

QStringList TImportacaoJuvoAnterior::MensagemEstruturaAntiga(const QString &arquivo, const QString &erroServidor)
{
    // Only the on-disk structure error is explained. Any other error gives an empty list, which
    // executa takes as the cue to log the raw error instead.
    if (!erroServidor.contains(u"unsupported on-disk structure"_s, Qt::CaseInsensitive))
        return {};
    // The versions are quoted when the server's message carries them; otherwise the text only says
    // that the file is older.
    static const QRegularExpression versoes(u"found ([0-9]+\\.[0-9]+), support ([0-9]+\\.[0-9]+)"_s);
    const QRegularExpressionMatch m = versoes.match(erroServidor);
    const QString antiga = m.hasMatch() ? u" (ESTRUTURA EM DISCO "_s + m.captured(1) + u')' : QString();
    const QString atual = m.hasMatch() ? u" (ESTRUTURA "_s + m.captured(2) + u')' : QString();
    return {u"O ARQUIVO "_s + arquivo + u" FOI GRAVADO POR UMA VERSÃO ANTIGA DO FIREBIRD"_s + antiga +
                u", QUE O FIREBIRD DESTA INSTALAÇÃO"_s + atual + u" NÃO ABRE."_s,
            u"PARA CONVERTÊ-LO, FAÇA UMA CÓPIA DE SEGURANÇA DELE COM O FIREBIRD ANTIGO (GBAK -B) E RESTAURE ESSA "
            u"CÓPIA COM O FIREBIRD DESTA INSTALAÇÃO (GBAK -C); DEPOIS INDIQUE O BANCO RESTAURADO."_s};
}

// Each call runs a new Execucao, so no state carries over from one import to the next.
ResultadoImportacao TImportacaoJuvoAnterior::Importa(const QString &caminho, const SelecaoAnterior &selecao,
                                                     const ProgressoImportacao &progresso)
{
    Execucao e(m_dm, selecao, progresso);
    return e.executa(caminho);
}
