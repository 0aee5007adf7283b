/*
 * Imports one production file into the database as a single all-or-nothing run. Execucao first
 * counts the lines and checks the header, then reads the file again inside one batch transaction.
 * Each type "15" line becomes a patient insert or update plus an attendance, and the type "16"
 * lines that follow become that attendance's actions. Patients are matched through in-memory CPF
 * and CNS indexes loaded from TB_PACIENTE, duplicates through per-competence key sets, and both
 * are kept current as rows are written. Skipped attendances and refused actions go to an errors
 * file that takes its name just before the commit; any unreadable line or database error discards
 * everything. TDMImportacao holds the SQL, the errors-file layout, a header preview (LeArquivo)
 * and the remembered folder.
 */
#include "exchange/UDMImportacao.h"

#include "data/Banco.h"
#include "data/ChavesEmBloco.h"
#include "data/InsercaoEmLote.h"
#include "data/UDMJUVO.h"
#include "exchange/ArquivoProducao.h"
#include "reference/UDMKITQEP.h"
#include "util/Mensagens.h"
#include "util/UFuncoes.h"
#include "util/Win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>

#include <optional>

using namespace Qt::StringLiterals;

namespace
{

// These all-zero strings are what the import compares a CNS and a CPF against to tell that a line
// has no such identifier; blanks are not treated the same way.
const QString kCnsVazio = u"000000000000000"_s;
const QString kCpfVazio = u"00000000000"_s;

// Window events are let through every so many lines.
constexpr int IntervaloEventos = 200;
// Keys are taken from the generators in blocks of at most this many, and
// never more than the attendance lines still to come: what a run leaves
// unused is a small gap.
constexpr qint64 BlocoChavesMaximo = 500;

// The line cannot be read or stored: the import stops there and nothing of
// the file is kept.
class ErroLinha : public std::runtime_error
{
public:
    // what() is always the fixed text "linha"; the message shown to the user comes only from
    // causa().
    explicit ErroLinha(const QString &causa) : std::runtime_error("linha"), m_causa(causa) {}
    QString causa() const { return m_causa; }

private:
    QString m_causa;
};

// A header that is not a production header, after the first line.
class CabecalhoInvalido : public std::runtime_error
{
public:
    CabecalhoInvalido() : std::runtime_error("cabecalho") {}
};

// CHAR values compare without their trailing blanks, as the database
// compares them.
QString semBrancosAFinal(QString s)
{
    // Only trailing spaces are removed, so "123  " gives "123" while "  123" is kept as it is;
    // other whitespace is left alone.
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    s.truncate(n);
    return s;
}

// The columns of the patient registry the import writes, and where each
// comes from in the attendance line.
const QList<std::pair<const char16_t *, const char16_t *>> &colunasPaciente()
{
    // Each pair is (TB_PACIENTE column, field of the attendance line); only two pairs have
    // different names. The order matters: the k-th entry of m_parPaciente and
    // m_parPacienteAtualizado is bound with the column named here at index k.
    static const QList<std::pair<const char16_t *, const char16_t *>> c = {
        {u"NU_CNS", u"NU_PACIENTE_CNS"},
        {u"NU_CPF", u"NU_PACIENTE_CPF"},
        {u"NO_PACIENTE", u"NO_PACIENTE"},
        {u"NU_PRONTUARIO", u"NU_PRONTUARIO"},
        {u"DT_NASCIMENTO", u"DT_NASCIMENTO"},
        {u"TP_SEXO", u"TP_SEXO"},
        {u"CO_NACIONALIDADE", u"CO_NACIONALIDADE"},
        {u"CO_RACA_COR", u"CO_RACA_COR"},
        {u"CO_ETNIA", u"CO_ETNIA"},
        {u"NO_PACIENTE_MAE", u"NO_PACIENTE_MAE"},
        {u"NO_PACIENTE_RESPONSAVEL", u"NO_PACIENTE_RESPONSAVEL"},
        {u"CO_CEP", u"CO_CEP"},
        {u"CO_MUNICIPIO", u"CO_MUNICIPIO"},
        {u"SG_UF", u"SG_UF"},
        {u"CO_TIPO_LOGRADOURO", u"CO_TIPO_LOGRADOURO"},
        {u"DS_LOGRADOURO", u"DS_LOGRADOURO"},
        {u"NU_LOGRADOURO", u"NU_LOGRADOURO"},
        {u"DS_COMPLEMENTO", u"DS_COMPLEMENTO"},
        {u"DS_BAIRRO", u"DS_BAIRRO"},
        {u"NU_TELEFONE", u"NU_TELEFONE"},
        {u"NU_CELULAR", u"NU_CELULAR"},
        {u"DS_EMAIL", u"DS_EMAIL"},
        {u"ST_SITUACAO_RUA", u"ST_PACIENTE_SITUACAO_RUA"},
        {u"ST_SEM_CPF_REG_CIVIL", u"ST_PACIENTE_SEM_CPF_REGCIVIL"},
    };
    return c;
}

// Every column of an attendance, in the order of the table.
const QStringList &colunasAtendimento()
{
    // Index k of this list is the column of the k-th entry of m_parAtendimento, so
    // GravaAtendimentoImportado can tell which column a parameter set by the import belongs to.
    static const QStringList c = {
        u"SQ_ATENDIMENTO"_s,
        u"NU_CMPT_MOVIMENTO"_s,
        u"NU_CMPT_ATENDIMENTO"_s,
        u"TP_INSTRUMENTO"_s,
        u"CO_CNES"_s,
        u"DT_INICIAL"_s,
        u"SQ_PACIENTE"_s,
        u"ST_PACIENTE_SEM_CPF_REGCIVIL"_s,
        u"NU_PRONTUARIO"_s,
        u"NU_PACIENTE_CNS"_s,
        u"NU_PACIENTE_CPF"_s,
        u"NO_PACIENTE"_s,
        u"TP_SEXO"_s,
        u"CO_NACIONALIDADE"_s,
        u"DT_NASCIMENTO"_s,
        u"CO_RACA_COR"_s,
        u"CO_ETNIA"_s,
        u"NO_PACIENTE_MAE"_s,
        u"NO_PACIENTE_RESPONSAVEL"_s,
        u"CO_CEP"_s,
        u"CO_MUNICIPIO"_s,
        u"SG_UF"_s,
        u"CO_TIPO_LOGRADOURO"_s,
        u"DS_LOGRADOURO"_s,
        u"NU_LOGRADOURO"_s,
        u"DS_COMPLEMENTO"_s,
        u"DS_BAIRRO"_s,
        u"NU_CELULAR"_s,
        u"NU_TELEFONE"_s,
        u"DS_EMAIL"_s,
        u"ST_PACIENTE_SITUACAO_RUA"_s,
        u"CO_PACIENTE_ORIGEM"_s,
        u"ST_PACIENTE_USUARIO_DROGA"_s,
        u"TP_DROGA"_s,
        u"CO_CID_PRINCIPAL"_s,
        u"CO_CID_CAUSAS"_s,
        u"ST_COB_EST_SAUDE_FAMILIA"_s,
        u"CO_CNES_ESF"_s,
        u"CO_PACIENTE_DESTINO"_s,
        u"DT_ENCERRAMENTO"_s,
        u"NU_AUTORIZACAO"_s,
        u"CO_ENCERRAMENTO"_s,
        u"CO_CARATER_ATENDIMENTO"_s,
        u"DT_REGISTRO"_s,
        u"DT_EXPORTACAO"_s,
        u"CO_SISTEMA_ORIGEM"_s,
        u"ST_ATENDIMENTO"_s,
        u"ST_FASE"_s,
    };
    return c;
}

// The columns of TB_ATENDIMENTO_ACOES; index k pairs with m_parAcao[k] in the same way as for
// attendances.
const QStringList &colunasAcao()
{
    static const QStringList c = {
        u"SQ_ATENDIMENTO_ACOES"_s,
        u"NU_CMPT_MOVIMENTO_ACOES"_s,
        u"NU_LINHA"_s,
        u"CO_PROCEDIMENTO"_s,
        u"DT_REALIZACAO"_s,
        u"NU_QUANTIDADE"_s,
        u"CO_SERVICO"_s,
        u"CO_CLASSIFICACAO"_s,
        u"NU_CNS_PROFISSIONAL"_s,
        u"CO_CBO"_s,
        u"CO_INE"_s,
        u"CO_LOCAL_REALIZACAO"_s,
    };
    return c;
}

// Named parameters take the column names, so {"A","B"} on T gives "INSERT INTO T (A, B) VALUES
// (:A, :B)", and parametro(column) can find them.
QString insercao(const QString &tabela, const QStringList &colunas)
{
    QStringList parametros;
    for (const QString &c : colunas)
        parametros << u':' + c;
    return u"INSERT INTO "_s + tabela + u" ("_s + colunas.join(u", "_s) + u") VALUES ("_s +
           parametros.join(u", "_s) + u')';
}

// The patient key comes first and is bound by GravaPacienteImportado itself; the remaining columns
// follow colunasPaciente().
QStringList colunasDoPaciente()
{
    QStringList c{u"SQ_PACIENTE"_s};
    for (const auto &[coluna, origem] : colunasPaciente())
        c << QString::fromUtf16(coluna);
    return c;
}

// Every patient column is overwritten, SQ_PACIENTE only selects the row; an empty field in the
// line therefore replaces a stored value.
QString atualizacaoPaciente()
{
    QStringList sets;
    for (const auto &[coluna, origem] : colunasPaciente())
        sets << QString::fromUtf16(coluna) + u" = :"_s + QString::fromUtf16(coluna);
    return u"UPDATE TB_PACIENTE SET "_s + sets.join(u", "_s) + u" WHERE SQ_PACIENTE=:SQ_PACIENTE"_s;
}

// A value of the line into its parameter: a date column without a date is
// NULL, any other empty text is stored empty.
void liga(InsercaoEmLote &q, int parametro, const QString &coluna, const QString &valor)
{
    // For example an empty DT_NASCIMENTO is bound as NULL, while an empty DS_EMAIL is bound as an
    // empty string.
    if (valor.isEmpty() && coluna.startsWith(u"DT_"_s))
        q.nulo(parametro);
    else
        q.texto(parametro, valor);
}

// One run of the import.
class Execucao
{
public:
    // A new instance is built for each import, so caches, counters and key blocks never carry over
    // between runs.
    Execucao(TDMJUVO &dm, const ProgressoImportacao &p) : m_dm(dm), m_p(p) {}
    ResultadoImportacaoProducao executa(const QString &caminho);

private:
    // The attendance being imported: what its action lines are compared with.
    struct AtendimentoAtual {
        // The key written for the attendance; the type "16" lines are compared with the remaining
        // fields.
        qint64 sq = 0;
        QString cmpt, cnes, cns, cpf, dataArquivo;
        QDate inicial;
    };
    // The identifiers of the attendances of one attendance competence,
    // committed ones and those of this run, as the duplicate check looks
    // for them.
    struct Existentes {
        // Keys are "cnes|ISO date|CPF" and "cnes|ISO date|CNS"; the third set uses
        // chaveSemIdentificacao.
        QSet<QString> porCPF, porCNS, semIdentificacao;
    };

    ResultadoImportacaoProducao termina(ResultadoImportacaoProducao::Situacao s, const QString &mensagem,
                                        Icone icone);
    void contaLinhas(QIODevice &arquivo);
    void leCabecalho(QByteArrayView linha);
    void garanteGerador(const QString &ano);
    void lePacientes();
    void preparaComandos(TransacaoLote &t);
    void processa(LeitorLinhasProducao &leitor);

    // A negative index stands for a field the layout does not have and yields an empty string
    // instead of indexing the list.
    QString valor(const QStringList &v, int indice) const { return indice < 0 ? QString() : v[indice]; }
    static QString chaveSemIdentificacao(const QString &cnes, const QString &dataIso, const QString &nome,
                                         const QString &nascimento);
    Existentes &existentes(const QString &competencia);
    bool AtendimentoJaExiste(const QStringList &a);
    void registraAtendimento(const QStringList &a);
    qint64 GravaPacienteImportado(const QStringList &a);
    qint64 GravaAtendimentoImportado(const QStringList &a, qint64 sqPaciente);
    void GravaAcaoImportada(const QStringList &acao, int linha);
    bool procedimentoDoInstrumento(const QString &procedimento, const QString &competencia);
    void acrescentaPaciente(const QString &cpf, const QString &cns, qint64 sq);
    void retiraPaciente(qint64 sq);
    qint64 primeiroPaciente(const QHash<QString, QList<qint64>> &mapa, const QString &id) const;
    // Any call makes the run end as ImportadaComRestricoes and causes the errors file to be
    // written.
    void problema(const QString &linha)
    {
        m_problema = true;
        m_erros << linha;
    }
    // The attendance line being written has already been subtracted, hence the +1: with 3 lines
    // still to come a block of 4 keys is taken, on the last line a block of 1, and never more than
    // 500.
    qint64 blocoDeChaves() const
    {
        return std::clamp<qint64>(m_atendimentosRestantes + 1, 1, BlocoChavesMaximo);
    }

    TDMJUVO &m_dm;
    const ProgressoImportacao &m_p;
    ResultadoImportacaoProducao m_r;
    // Set to the reader's line number for every line; descarta copies it into linhaErro, so a
    // failure reports the line being processed.
    qint64 m_linhaAtual = 1;
    // Filled by contaLinhas; it sets the maximum of the progress bar.
    qint64 m_totalLinhas = 0;
    qint64 m_atendimentosRestantes = 0; // attendance lines not yet read
    QString m_movimento;                // the header's competence
    // The session date in ISO form, or empty (stored as NULL) when the session has none.
    QString m_dataRegistro;
    bool m_problema = false;
    QStringList m_erros;

    // Per attendance competence, filled on first use by existentes().
    QHash<QString, Existentes> m_existentes;
    QHash<QString, QList<qint64>> m_pacCPF, m_pacCNS;         // identifier → patients, lowest key first
    // The identifiers each indexed patient was filed under, so that an update can remove the old
    // entries before adding the new ones.
    QHash<qint64, std::pair<QString, QString>> m_idsPaciente; // patient → CPF, CNS
    // Cache of procedimentoDoInstrumento, keyed "procedure|competence"; both found and not found
    // are kept.
    QHash<QString, bool> m_procedimentos;
    // Pointers into m_chaves, keyed by generator name; m_chaves owns the objects.
    QHash<QString, ChavesEmBloco *> m_chavesAtendimento;
    // Created in executa before the first line is processed; GravaPacienteImportado assumes it
    // exists.
    std::optional<ChavesEmBloco> m_chavesPaciente;
    std::vector<std::unique_ptr<ChavesEmBloco>> m_chaves;

    // All four hold a reference to the batch transaction and are reset before it, on success and
    // in descarta alike.
    std::unique_ptr<InsercaoEmLote> m_insPaciente, m_updPaciente, m_insAtendimento, m_insAcao;
    // Parameter numbers, and for each the index of its value in the line
    // (-1 for a value the import sets).
    QList<std::pair<int, int>> m_parPaciente, m_parPacienteAtualizado, m_parAtendimento;
    QList<std::pair<int, int>> m_parAcao;
};

// Reports success to the terminou callback only for Importada and ImportadaComRestricoes, and
// picks the dialog title from the icon; an empty message shows no dialog.
ResultadoImportacaoProducao Execucao::termina(ResultadoImportacaoProducao::Situacao s,
                                              const QString &mensagem, Icone icone)
{
    m_r.situacao = s;
    m_r.mensagem = mensagem;
    if (m_p.terminou)
        m_p.terminou(s == ResultadoImportacaoProducao::Importada ||
                     s == ResultadoImportacaoProducao::ImportadaComRestricoes);
    if (!mensagem.isEmpty())
        MostraMensagem(icone == Icone::Informacao ? u"SUCESSO"_s
                       : icone == Icone::Aviso    ? u"AVISO"_s
                                                  : u"ERRO"_s,
                       mensagem, icone);
    return m_r;
}

// Counts every line plus the type "15" ones, which seed m_atendimentosRestantes for blocoDeChaves;
// the device is left at its end, and executa seeks back.
void Execucao::contaLinhas(QIODevice &arquivo)
{
    LeitorLinhasProducao leitor(arquivo);
    while (leitor.proxima()) {
        ++m_totalLinhas;
        if (TipoLinhaProducao(leitor.linha()) == QByteArrayView("15"))
            ++m_atendimentosRestantes;
    }
    // A read error of the reader stops the import before anything is written.
    if (!leitor.erro().isEmpty())
        throw ErroLinha(leitor.erro());
}

void Execucao::leCabecalho(QByteArrayView linha)
{
    // Reached for every type "01" line, including the first; a later one that fails the header
    // check aborts the run as an invalid header.
    if (!CabecalhoProducaoValido(linha))
        throw CabecalhoInvalido();
    // The width is checked before slicing, so sliced(7, 6) always stays inside the line.
    if (linha.size() < LayoutProducao::Cabecalho().largura())
        throw ErroLinha(u"LINHA COM %1 CARACTERES, MENOR QUE OS %2 DO LAYOUT"_s.arg(linha.size())
                            .arg(LayoutProducao::Cabecalho().largura()));
    // The competence is bytes 7 to 12 of the header, decoded from Windows-1252.
    const QString competencia = Win1252::decodifica(linha.sliced(7, 6).toByteArray());
    // The year names the generator of the attendances' keys.
    if (!SoDigitos(competencia) || !CompetenciaValida(competencia, u"AM"_s) || competencia.size() != 6)
        throw ErroLinha(u"COMPETÊNCIA INVÁLIDA NO CABEÇALHO: \""_s + competencia + u'"');
    // A later header replaces the competence, so the attendances after it get its movement
    // competence and year.
    m_movimento = competencia;
    // The first four characters are the year, for "YYYYMM" the generator GEN_ATENDIMENTO_YYYY.
    garanteGerador(competencia.left(4));
}

void Execucao::garanteGerador(const QString &ano)
{
    // One generator per year; a second header of the same year reuses the entry already made.
    const QString gerador = u"GEN_ATENDIMENTO_"_s + ano;
    if (m_chavesAtendimento.contains(gerador))
        return;
    bool existe = false;
    try {
        // GEN_ID with an increment of 0 reads the value without using up a key; a database error
        // here is taken to mean the generator does not exist.
        Consulta c(m_dm.BDJUVO, u"SELECT GEN_ID("_s + gerador + u", 0) FROM RDB$DATABASE"_s);
        c.executa();
        existe = c.temLinha();
    } catch (const ErroBanco &) {
        existe = false;
    }
    if (!existe) {
        // Outside the import's transaction (a generator is no part of one):
        // one left behind by a failed import is only an unused generator.
        m_dm.BDJUVO.executa(u"CREATE GENERATOR "_s + gerador);
    }
    // ChavesEmBloco objects live in m_chaves so the pointers in m_chavesAtendimento stay valid for
    // the whole run.
    m_chaves.push_back(std::make_unique<ChavesEmBloco>(m_dm.BDJUVO, gerador));
    m_chavesAtendimento.insert(gerador, m_chaves.back().get());
}

void Execucao::acrescentaPaciente(const QString &cpf, const QString &cns, qint64 sq)
{
    // Inserting at lower_bound keeps each list ascending, so primeiroPaciente returns the lowest
    // key filed under an identifier.
    auto poe = [sq](QHash<QString, QList<qint64>> &mapa, const QString &id) {
        QList<qint64> &l = mapa[id];
        l.insert(std::lower_bound(l.begin(), l.end(), sq), sq);
    };
    // An all-zero identifier is not indexed, so patients without it can never be matched through
    // it.
    if (cpf != kCpfVazio)
        poe(m_pacCPF, cpf);
    if (cns != kCnsVazio)
        poe(m_pacCNS, cns);
    // Recorded even with zero identifiers; retiraPaciente then finds no index entry for those and
    // removes nothing from the maps.
    m_idsPaciente.insert(sq, {cpf, cns});
}

void Execucao::retiraPaciente(qint64 sq)
{
    // A key that was never indexed is ignored.
    const auto it = m_idsPaciente.constFind(sq);
    if (it == m_idsPaciente.constEnd())
        return;
    auto tira = [sq](QHash<QString, QList<qint64>> &mapa, const QString &id) {
        auto m = mapa.find(id);
        if (m == mapa.end())
            return;
        // Removes every copy of the key; an identifier left with no patients is dropped from the
        // map.
        m->removeAll(sq);
        if (m->isEmpty())
            mapa.erase(m);
    };
    tira(m_pacCPF, it->first);
    tira(m_pacCNS, it->second);
    m_idsPaciente.erase(it);
}

qint64 Execucao::primeiroPaciente(const QHash<QString, QList<qint64>> &mapa, const QString &id) const
{
    const auto it = mapa.constFind(id);
    // Zero means no patient under this identifier.
    return it == mapa.constEnd() || it->isEmpty() ? 0 : it->first();
}

void Execucao::lePacientes()
{
    // Only the key, CPF and CNS of every patient are read, in key order.
    Consulta c(m_dm.BDJUVO, TDMImportacao::QryPacientes);
    c.executa();
    while (c.proximo())
        acrescentaPaciente(semBrancosAFinal(c.valor(1).toString()), semBrancosAFinal(c.valor(2).toString()),
                           c.valor(0).toLongLong());
}

void Execucao::preparaComandos(TransacaoLote &t)
{
    // Every index comes from the attendance layout; a missing field gives -1.
    const LeituraLinhaProducao &la = LeituraLinhaProducao::Atendimento();
    auto origem = [&](const QString &coluna) { return la.indice(coluna); };

    m_insPaciente = std::make_unique<InsercaoEmLote>(t, m_dm.BDJUVO, TDMImportacao::QryInserePaciente);
    m_updPaciente = std::make_unique<InsercaoEmLote>(t, m_dm.BDJUVO, TDMImportacao::QryAtualizaPaciente);
    m_insAtendimento = std::make_unique<InsercaoEmLote>(t, m_dm.BDJUVO, TDMImportacao::QryInsereAtendimento);
    m_insAcao = std::make_unique<InsercaoEmLote>(t, m_dm.BDJUVO, TDMImportacao::QryInsereAcao);

    // The columns the import sets itself come after the line's values, in
    // this order.
    for (const auto &[coluna, de] : colunasPaciente()) {
        const QString c = QString::fromUtf16(coluna), o = QString::fromUtf16(de);
        // ST_PACIENTE_SEM_CPF_REGCIVIL is no field of the layout: it is the extra value processa
        // appends after the last field, at index campos().size().
        const int i = o == u"ST_PACIENTE_SEM_CPF_REGCIVIL"_s ? int(la.campos().size()) : origem(o);
        // Every other patient column must exist in the layout, since GravaPacienteImportado
        // indexes the line with it directly.
        Q_ASSERT(i >= 0);
        m_parPaciente << std::pair{m_insPaciente->parametro(c), i};
        m_parPacienteAtualizado << std::pair{m_updPaciente->parametro(c), i};
    }
    for (const QString &c : colunasAtendimento()) {
        // A column missing from the layout gets -1 and its value is set in
        // GravaAtendimentoImportado.
        int i = origem(c);
        if (c == u"ST_PACIENTE_SEM_CPF_REGCIVIL"_s)
            i = int(la.campos().size());
        m_parAtendimento << std::pair{m_insAtendimento->parametro(c), i};
    }
    const LeituraLinhaProducao &lc = LeituraLinhaProducao::Acao();
    // SQ_ATENDIMENTO_ACOES, NU_CMPT_MOVIMENTO_ACOES and NU_LINHA are expected to be -1 here;
    // processa binds the first two once per attendance.
    for (const QString &c : colunasAcao())
        m_parAcao << std::pair{m_insAcao->parametro(c), lc.indice(c)};
}

QString Execucao::chaveSemIdentificacao(const QString &cnes, const QString &dataIso, const QString &nome,
                                        const QString &nascimento)
{
    // The unit loses trailing blanks and the name loses blanks at both ends, e.g. ("123 ", "D", "
    // ANA ", "B") gives "123|D|ANA|B".
    return semBrancosAFinal(cnes) + u'|' + dataIso + u'|' + nome.trimmed() + u'|' + nascimento;
}

Execucao::Existentes &Execucao::existentes(const QString &competencia)
{
    // Each competence is queried once per run; what registraAtendimento adds afterwards is seen by
    // later lookups.
    auto it = m_existentes.find(competencia);
    if (it != m_existentes.end())
        return *it;
    // The attendances of one competence, read once when the file first
    // names it; those of this run are added as they are written.
    Existentes e;
    Consulta c(m_dm.BDJUVO, TDMImportacao::QryAtendimentosCompetencia);
    c.liga(u"sNU_CMPT_ATENDIMENTO"_s, competencia);
    c.executa();
    while (c.proximo()) {
        const QString cnes = semBrancosAFinal(c.valor(0).toString());
        // The stored date is turned to ISO text, the form the line's DT_INICIAL has, so keys from
        // both sides compare equal.
        const QString data = c.valor(1).toDate().toString(Qt::ISODate);
        const QString cpf = semBrancosAFinal(c.valor(2).toString());
        const QString cns = semBrancosAFinal(c.valor(3).toString());
        e.porCPF.insert(cnes + u'|' + data + u'|' + cpf);
        e.porCNS.insert(cnes + u'|' + data + u'|' + cns);
        // Only attendances with neither identifier are filed by name and birth date, the case
        // where AtendimentoJaExiste looks there.
        if (cpf == kCpfVazio && cns == kCnsVazio)
            e.semIdentificacao.insert(chaveSemIdentificacao(cnes, data, c.valor(4).toString(),
                                                            c.valor(5).toDate().toString(Qt::ISODate)));
    }
    return *m_existentes.insert(competencia, std::move(e));
}

bool Execucao::AtendimentoJaExiste(const QStringList &a)
{
    const LeituraLinhaProducao &la = LeituraLinhaProducao::Atendimento();
    // The unit is trimmed at the end as in existentes, while the date and identifiers are used as
    // read from the line.
    const QString cnes = semBrancosAFinal(valor(a, la.indice(u"CO_CNES")));
    const QString data = valor(a, la.indice(u"DT_INICIAL"));
    const QString cpf = valor(a, la.indice(u"NU_PACIENTE_CPF"));
    const QString cns = valor(a, la.indice(u"NU_PACIENTE_CNS"));
    // May query the database the first time a competence appears in the file.
    Existentes &e = existentes(valor(a, la.indice(u"NU_CMPT_ATENDIMENTO")));
    // By the CPF when there is one, else by the CNS; without either, an
    // attendance of the same day and unit of a patient without either, of
    // the same name and birth date, is the same one.
    if (cpf != kCpfVazio)
        return e.porCPF.contains(cnes + u'|' + data + u'|' + cpf);
    if (cns != kCnsVazio)
        return e.porCNS.contains(cnes + u'|' + data + u'|' + cns);
    return e.semIdentificacao.contains(chaveSemIdentificacao(cnes, data, valor(a, la.indice(u"NO_PACIENTE")),
                                                             valor(a, la.indice(u"DT_NASCIMENTO"))));
}

void Execucao::registraAtendimento(const QStringList &a)
{
    const LeituraLinhaProducao &la = LeituraLinhaProducao::Atendimento();
    const QString cnes = semBrancosAFinal(valor(a, la.indice(u"CO_CNES")));
    const QString data = valor(a, la.indice(u"DT_INICIAL"));
    const QString cpf = valor(a, la.indice(u"NU_PACIENTE_CPF"));
    const QString cns = valor(a, la.indice(u"NU_PACIENTE_CNS"));
    Existentes &e = existentes(valor(a, la.indice(u"NU_CMPT_ATENDIMENTO")));
    // Both keys are added even when one of the identifiers is all zeros; AtendimentoJaExiste never
    // looks up a zero identifier.
    e.porCPF.insert(cnes + u'|' + data + u'|' + cpf);
    e.porCNS.insert(cnes + u'|' + data + u'|' + cns);
    if (cpf == kCpfVazio && cns == kCnsVazio)
        e.semIdentificacao.insert(chaveSemIdentificacao(cnes, data, valor(a, la.indice(u"NO_PACIENTE")),
                                                        valor(a, la.indice(u"DT_NASCIMENTO"))));
}

qint64 Execucao::GravaPacienteImportado(const QStringList &a)
{
    const LeituraLinhaProducao &la = LeituraLinhaProducao::Atendimento();
    const QString cpf = valor(a, la.indice(u"NU_PACIENTE_CPF"));
    const QString cns = valor(a, la.indice(u"NU_PACIENTE_CNS"));
    // By the CPF when there is one, else by the CNS. A line with neither
    // is a patient of its own: matching it by zeros would take over, and
    // overwrite, someone else's registration.
    qint64 sq = 0;
    // The CPF decides when present, even if the CNS would point at another patient.
    if (cpf != kCpfVazio)
        sq = primeiroPaciente(m_pacCPF, cpf);
    else if (cns != kCnsVazio)
        sq = primeiroPaciente(m_pacCNS, cns);

    // A match updates the registration found, and no match inserts a new one.
    InsercaoEmLote &q = sq ? *m_updPaciente : *m_insPaciente;
    const bool novo = sq == 0;
    if (novo)
        sq = m_chavesPaciente->proxima(blocoDeChaves());
    q.inteiro(q.parametro(u"SQ_PACIENTE"_s), sq);
    const QList<std::pair<int, int>> &parametros = novo ? m_parPaciente : m_parPacienteAtualizado;
    // The same line index serves both commands, since both lists were built in one loop over
    // colunasPaciente().
    for (qsizetype k = 0; k < parametros.size(); ++k) {
        const auto [parametro, indice] = parametros[k];
        liga(q, parametro, QString::fromUtf16(colunasPaciente()[k].first), a[indice]);
    }
    // A failed insert or update throws ErroLinha, which makes executa discard the whole run.
    if (!q.executa())
        throw ErroLinha(q.ultimoErro());
    if (novo) {
        ++m_r.pacientesNovos;
    } else {
        ++m_r.pacientesAtualizados;
        // The patient's old identifiers are removed so that the ones just written replace them in
        // the indexes.
        retiraPaciente(sq);
    }
    // A patient without either identifier stays unindexed, so each such line gets a patient of its
    // own.
    if (cpf != kCpfVazio || cns != kCnsVazio)
        acrescentaPaciente(cpf, cns, sq);
    return sq;
}

qint64 Execucao::GravaAtendimentoImportado(const QStringList &a, qint64 sqPaciente)
{
    // The key comes from the generator of the header's year, which leCabecalho has created
    // beforehand.
    const qint64 sq =
        m_chavesAtendimento.value(u"GEN_ATENDIMENTO_"_s + m_movimento.left(4))->proxima(blocoDeChaves());
    InsercaoEmLote &q = *m_insAtendimento;
    const QStringList &colunas = colunasAtendimento();
    for (qsizetype k = 0; k < m_parAtendimento.size(); ++k) {
        const auto [parametro, indice] = m_parAtendimento[k];
        const QString &coluna = colunas[k];
        // A value from the line; the branches below fill the columns the layout lacks.
        if (indice >= 0) {
            liga(q, parametro, coluna, a[indice]);
        } else if (coluna == u"SQ_ATENDIMENTO"_s) {
            q.inteiro(parametro, sq);
        } else if (coluna == u"SQ_PACIENTE"_s) {
            q.inteiro(parametro, sqPaciente);
        } else if (coluna == u"NU_CMPT_MOVIMENTO"_s) {
            q.texto(parametro, m_movimento);
        } else if (coluna == u"TP_INSTRUMENTO"_s) {
            // The instrument type is fixed for every imported attendance.
            q.texto(parametro, u"2");
        } else if (coluna == u"DT_REGISTRO"_s) {
            liga(q, parametro, coluna, m_dataRegistro);
        } else if (coluna == u"ST_ATENDIMENTO"_s || coluna == u"ST_FASE"_s) {
            q.texto(parametro, u"0");
        } else {
            // Any other column missing from the layout ends up here and is bound as NULL.
            q.nulo(parametro); // DT_EXPORTACAO
        }
    }
    if (!q.executa())
        throw ErroLinha(q.ultimoErro());
    ++m_r.atendimentos;
    return sq;
}

void Execucao::GravaAcaoImportada(const QStringList &acao, int linha)
{
    InsercaoEmLote &q = *m_insAcao;
    const QStringList &colunas = colunasAcao();
    // Columns missing from the layout other than NU_LINHA and CO_INE are left untouched, keeping
    // what processa bound for the current attendance.
    for (qsizetype k = 0; k < m_parAcao.size(); ++k) {
        const auto [parametro, indice] = m_parAcao[k];
        const QString &coluna = colunas[k];
        if (indice >= 0) {
            // The quantity is stored as a number; text that does not convert gives 0.
            if (coluna == u"NU_QUANTIDADE"_s)
                q.inteiro(parametro, acao[indice].toLongLong());
            else
                liga(q, parametro, coluna, acao[indice]);
        } else if (coluna == u"NU_LINHA"_s) {
            q.inteiro(parametro, linha);
        } else if (coluna == u"CO_INE"_s) {
            // CO_INE is filled with ten zeros when the layout has no such field.
            q.texto(parametro, u"0000000000");
        }
        // The attendance's key is bound once per attendance.
    }
    if (!q.executa())
        throw ErroLinha(q.ultimoErro());
    ++m_r.acoes;
}

bool Execucao::procedimentoDoInstrumento(const QString &procedimento, const QString &competencia)
{
    // The same procedure may be allowed in one competence and not in another, hence the combined
    // key.
    const QString chave = procedimento + u'|' + competencia;
    const auto it = m_procedimentos.constFind(chave);
    if (it != m_procedimentos.constEnd())
        return *it;
    // Looked up on BDJUVOTAB, not on the database the import writes to.
    Consulta c(m_dm.BDJUVOTAB, TDMImportacao::QryProcedimentoInstrumento);
    c.liga(u"CMPT"_s, competencia).liga(u"PROC"_s, procedimento);
    bool achou = false;
    try {
        c.executa();
        achou = c.temLinha();
    } catch (const ErroBanco &e) {
        // A code wider than the column names no procedure.
        if (!e.texto().contains(u"string right truncation"_s))
            throw;
    }
    // A not-found caused by truncation is cached too, so the query runs once per procedure and
    // competence.
    m_procedimentos.insert(chave, achou);
    return achou;
}

void Execucao::processa(LeitorLinhasProducao &leitor)
{
    const LeituraLinhaProducao &la = LeituraLinhaProducao::Atendimento();
    const LeituraLinhaProducao &lc = LeituraLinhaProducao::Acao();
    // Field indices are resolved once before the loop, not for every line.
    const int iCmpt = la.indice(u"NU_CMPT_ATENDIMENTO"), iCnes = la.indice(u"CO_CNES");
    const int iCns = la.indice(u"NU_PACIENTE_CNS"), iCpf = la.indice(u"NU_PACIENTE_CPF");
    const int iInicial = la.indice(u"DT_INICIAL");
    const int aCmpt = lc.indice(u"ID_CMPT_ATENDIMENTO"), aCnes = lc.indice(u"ID_CNES");
    const int aCns = lc.indice(u"ID_CNS"), aCpf = lc.indice(u"ID_CPF"), aData = lc.indice(u"ID_DT_INICIAL");
    const int aProc = lc.indice(u"CO_PROCEDIMENTO");
    // These two parameters of the action insert are bound when an attendance is written and stay
    // set for all its actions.
    const int pSqAcao = m_insAcao->parametro(u"SQ_ATENDIMENTO_ACOES"_s);
    const int pMovAcao = m_insAcao->parametro(u"NU_CMPT_MOVIMENTO_ACOES"_s);

    QStringList valores, acao;
    // Empty before the first attendance and after one that was skipped; actions read then are
    // dropped.
    std::optional<AtendimentoAtual> atual;
    // Set while the current attendance is a duplicate, so its action lines are skipped without
    // being parsed.
    bool salta = false;
    int contadorAcoes = 0;
    QString causa;
    while (leitor.proxima()) {
        m_linhaAtual = leitor.numero();
        const QByteArrayView linha = leitor.linha();
        const QByteArrayView tipo = TipoLinhaProducao(linha);
        // The progress value is sent every 50 lines.
        if (m_p.valor && m_linhaAtual % 50 == 0)
            m_p.valor(m_linhaAtual);
        if (m_p.processaEventos && m_linhaAtual % IntervaloEventos == 0)
            m_p.processaEventos();

        // A line of the layout is whole, read or not: a shorter one is a
        // damaged or cut file, of which nothing is kept.
        int largura = 0;
        // Only the three known types have a width; other lines are not checked for length.
        if (tipo == QByteArrayView("01"))
            largura = LayoutProducao::Cabecalho().largura();
        else if (tipo == QByteArrayView("15"))
            largura = la.largura();
        else if (tipo == QByteArrayView("16"))
            largura = lc.largura();
        if (largura > 0 && leitor.comprimento() < largura)
            throw ErroLinha(u"LINHA COM %1 CARACTERES, MENOR QUE OS %2 DO LAYOUT"_s.arg(leitor.comprimento())
                                .arg(largura));
        // An unknown line that is not blank must end with a line break; a final line without one
        // is taken as a truncated file.
        if (largura == 0 && !leitor.terminada() && !LinhaProducaoVazia(linha))
            throw ErroLinha(u"ARQUIVO INCOMPLETO: A ÚLTIMA LINHA NÃO TERMINA"_s);

        if (tipo == QByteArrayView("01")) {
            // Validates the header again and may switch the competence and generator for the lines
            // after it.
            leCabecalho(linha);
        } else if (tipo == QByteArrayView("15")) {
            // Decremented before any key is taken, so blocoDeChaves counts this line through its
            // +1.
            --m_atendimentosRestantes;
            salta = false;
            contadorAcoes = 0;
            atual.reset();
            // A field that cannot be read aborts the run with the reader's cause.
            if (!la.le(linha, valores, &causa))
                throw ErroLinha(causa);
            // The value the import derives: "S" when the line has a CNS.
            valores << (valores[iCns] != kCnsVazio ? u"S"_s : u"N"_s);
            const QDate inicial = QDate::fromString(valores[iInicial], Qt::ISODate);
            // A duplicate writes nothing, is listed in the errors file, and its actions are
            // skipped.
            if (AtendimentoJaExiste(valores)) {
                salta = true;
                ++m_r.atendimentosExistentes;
                problema(TDMImportacao::LinhaAtendimentoExistente(valores[iCmpt], valores[iCnes],
                                                                  valores[iCns], valores[iCpf], inicial));
                continue;
            }
            // The patient is written first because the attendance stores its key; registering
            // afterwards makes a repeat of this line later in the file count as existing.
            const qint64 sqPaciente = GravaPacienteImportado(valores);
            const qint64 sq = GravaAtendimentoImportado(valores, sqPaciente);
            registraAtendimento(valores);
            // The date kept for comparison drops the dashes, e.g. "YYYY-MM-DD" becomes "YYYYMMDD",
            // the form the action line carries.
            atual = AtendimentoAtual{sq,
                                     valores[iCmpt],
                                     valores[iCnes],
                                     valores[iCns],
                                     valores[iCpf],
                                     QString(valores[iInicial]).remove(u'-'),
                                     inicial};
            // Bound once here for all actions of this attendance; GravaAcaoImportada leaves these
            // two parameters alone.
            m_insAcao->inteiro(pSqAcao, sq);
            m_insAcao->texto(pMovAcao, m_movimento);
        } else if (tipo == QByteArrayView("16")) {
            if (salta)
                continue;
            // The action is parsed even when no attendance is current, so a damaged action line
            // still aborts the run.
            if (!lc.le(linha, acao, &causa))
                throw ErroLinha(causa);
            // The counter grows before the match test, so NU_LINHA is the position among all
            // action lines after the attendance, including dropped ones.
            ++contadorAcoes;
            if (!atual)
                continue;
            // An action belongs to the current attendance only if competence, unit and date all
            // equal it.
            bool pertence =
                acao[aCmpt] == atual->cmpt && acao[aCnes] == atual->cnes && acao[aData] == atual->dataArquivo;
            if (pertence) {
                // Here the CNS is compared first and the CPF only when the attendance has no CNS;
                // with neither, the action must also have neither.
                if (atual->cns != kCnsVazio)
                    pertence = acao[aCns] == atual->cns;
                else if (atual->cpf != kCpfVazio)
                    pertence = acao[aCpf] == atual->cpf;
                else
                    pertence = acao[aCns] == kCnsVazio && acao[aCpf] == kCpfVazio;
            }
            if (!pertence)
                continue; // dropped without notice
            // Actions whose procedure is not found for the competence are counted, listed and not
            // written.
            if (procedimentoDoInstrumento(acao[aProc], atual->cmpt)) {
                GravaAcaoImportada(acao, contadorAcoes);
            } else {
                ++m_r.acoesRecusadas;
                problema(TDMImportacao::LinhaAcaoRecusada(atual->cmpt, atual->cnes, atual->cns, atual->cpf,
                                                          atual->inicial, acao[aProc]));
            }
        }
        // Lines of any other type are not the import's.
    }
    if (!leitor.erro().isEmpty()) {
        // The failing line is the one after the last line read.
        m_linhaAtual = leitor.numero() + 1;
        throw ErroLinha(leitor.erro());
    }
}

ResultadoImportacaoProducao Execucao::executa(const QString &caminho)
{
    // A blank path is refused without opening anything.
    if (caminho.trimmed().isEmpty()) {
        m_r.situacao = ResultadoImportacaoProducao::Recusada;
        m_r.mensagem = u"ARQUIVO NÃO SELECIONADO!"_s;
        Aviso(m_r.mensagem);
        return m_r;
    }
    const QString arquivo = caminho.trimmed();
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        m_r.situacao = ResultadoImportacaoProducao::Recusada;
        m_r.mensagem = Linhas({u"NÃO FOI POSSÍVEL ABRIR O ARQUIVO!"_s, arquivo + u": "_s + f.errorString()});
        Erro(m_r.mensagem);
        return m_r;
    }
    // The errors file is a sibling of the imported file, see CaminhoErros.
    const QString erros = TDMImportacao::CaminhoErros(arquivo);

    // The first line must be the header before anything is done.
    QByteArray primeira;
    try {
        contaLinhas(f);
        if (!f.seek(0))
            throw ErroLinha(f.errorString());
        LeitorLinhasProducao leitor(f);
        // The first line is kept for the header checks below.
        if (leitor.proxima())
            primeira = leitor.linha();
        if (!f.seek(0))
            throw ErroLinha(f.errorString());
    } catch (const ErroLinha &e) {
        m_r.situacao = ResultadoImportacaoProducao::Falhou;
        m_r.linhaErro = 1;
        m_r.mensagem = Linhas({u"ERRO AO LER A LINHA: 1"_s, e.causa()});
        Erro(m_r.mensagem);
        return m_r;
    }
    // No lines, or a blank first line, counts as an empty file.
    if (m_totalLinhas == 0 || LinhaProducaoVazia(primeira)) {
        m_r.situacao = ResultadoImportacaoProducao::Recusada;
        m_r.mensagem = u"ARQUIVO VAZIO!"_s;
        Aviso(m_r.mensagem);
        return m_r;
    }
    // The header is checked here on the first line only; later headers are checked by leCabecalho
    // during processa.
    if (TipoLinhaProducao(primeira) != QByteArrayView("01") || !CabecalhoProducaoValido(primeira)) {
        m_r.situacao = ResultadoImportacaoProducao::Recusada;
        m_r.mensagem = u"ERRO: CABEÇALHO INVÁLIDO!"_s;
        Aviso(m_r.mensagem);
        return m_r;
    }

    // The progress callbacks are called only when set, and only once the file has passed the
    // checks above.
    if (m_p.iniciou)
        m_p.iniciou();
    if (m_p.maximo)
        m_p.maximo(m_totalLinhas);
    if (m_p.valor)
        m_p.valor(0);
    // A list left by an earlier import of this file would describe another run.
    QFile::remove(erros);
    // Every attendance of this run gets the same registration date.
    m_dataRegistro = m_dm.DataSessao.isValid() ? m_dm.DataSessao.toString(Qt::ISODate) : QString();

    const QString outraEstacao = u"OUTRA ESTAÇÃO ESTÁ ALTERANDO OS ATENDIMENTOS OU OS PACIENTES."_s;
    // With the direct-write fallback off, the errors file is written only through a temporary file
    // renamed on commit, so a partial file never takes its name.
    QSaveFile arquivoErros(erros);
    arquivoErros.setDirectWriteFallback(false);
    // Pending work of the shared transaction is committed first; it starts
    // again at the end of the scope, and then sees the rows committed here
    // on the import's own transaction.
    std::optional<TransacaoCompartilhada> compartilhada;
    std::optional<TransacaoLote> transacao;
    // What a failed run leaves: nothing.
    auto descarta = [&] {
        // The order matters: the commands go before the transaction they use, and the transaction
        // before the shared one; the failing line is saved because m_r is cleared.
        m_insPaciente.reset();
        m_updPaciente.reset();
        m_insAtendimento.reset();
        m_insAcao.reset();
        transacao.reset();
        compartilhada.reset();
        const qint64 linha = m_linhaAtual;
        m_r = ResultadoImportacaoProducao{};
        m_r.linhaErro = linha;
    };
    try {
        // Started before anything is read, so the patients and existing attendances seen here
        // include the pending work it commits.
        compartilhada.emplace(m_dm.BDJUVO);
        // The patient indexes are filled once; GravaPacienteImportado keeps them current after
        // that.
        lePacientes();
        m_chavesPaciente.emplace(m_dm.BDJUVO, u"GEN_PACIENTE"_s);
        // The import's own transaction; every insert and update of the run goes through it.
        transacao.emplace(QList<Banco *>{&m_dm.BDJUVO});
        preparaComandos(*transacao);
        LeitorLinhasProducao leitor(f);
        processa(leitor);
        if (m_p.valor)
            m_p.valor(m_totalLinhas);
        // The file is closed before the errors file is written.
        f.close();
        // The errors file is written only when something was skipped or refused.
        if (m_problema) {
            // Written whole under a temporary name; it takes its name just
            // before the commit and is taken away again if the commit fails.
            QByteArray bytes;
            for (const QString &l : TDMImportacao::CabecalhoErros() + m_erros)
                bytes += Win1252::codifica(l) + "\r\n";
            // A failed open, short write or failed rename abandons the whole import rather than
            // commit without the list.
            if (!arquivoErros.open(QIODevice::WriteOnly) || arquivoErros.write(bytes) != bytes.size() ||
                !arquivoErros.commit()) {
                const QString causa = erros + u": "_s + arquivoErros.errorString();
                // Drops the temporary file so that nothing is left behind.
                arquivoErros.cancelWriting();
                descarta();
                return termina(ResultadoImportacaoProducao::Falhou,
                               Linhas({u"NÃO FOI POSSÍVEL GRAVAR O ARQUIVO DE ERROS!"_s, causa,
                                       u"NENHUM ATENDIMENTO FOI IMPORTADO."_s}),
                               Icone::Erro);
            }
            // Set before the commit so that a failing commit, caught below, knows to remove the
            // list it already renamed.
            m_r.arquivoErros = erros;
        }
        // The commands are released before confirming the transaction they belong to.
        m_insPaciente.reset();
        m_updPaciente.reset();
        m_insAtendimento.reset();
        m_insAcao.reset();
        transacao->confirma();
        transacao.reset();
        compartilhada.reset();
    } catch (const CabecalhoInvalido &) {
        descarta();
        return termina(ResultadoImportacaoProducao::Falhou, u"ERRO: CABEÇALHO INVÁLIDO!"_s, Icone::Aviso);
    } catch (const ErroLinha &e) {
        // Checked before descarta, which clears m_r and with it arquivoErros.
        if (!m_r.arquivoErros.isEmpty())
            QFile::remove(erros);
        descarta();
        return termina(ResultadoImportacaoProducao::Falhou,
                       Linhas({u"ERRO AO LER A LINHA: "_s + QString::number(m_r.linhaErro), e.causa()}),
                       Icone::Erro);
    } catch (const ErroBanco &e) {
        if (!m_r.arquivoErros.isEmpty())
            QFile::remove(erros);
        descarta();
        // The database text is turned into the user's message by CausaDoBancoImportacao, with the
        // fixed text used when another station is changing the same rows.
        return termina(ResultadoImportacaoProducao::Falhou,
                       Linhas(QStringList{u"ERRO AO LER A LINHA: "_s + QString::number(m_r.linhaErro)} +
                              CausaDoBancoImportacao(e.texto(), outraEstacao)),
                       Icone::Erro);
    }
    // Reached only after the commit.
    if (m_problema)
        return termina(ResultadoImportacaoProducao::ImportadaComRestricoes,
                       Linhas({u"ALGUNS ATENDIMENTOS NÃO FORAM IMPORTADOS."_s, u"VERIFIQUE O ARQUIVO"_s}),
                       Icone::Aviso);
    return termina(ResultadoImportacaoProducao::Importada,
                   Linhas({u"ARQUIVO IMPORTADO COM SUCESSO."_s, u"PRÓXIMO PASSO: VERIFICAR PENDÊNCIA"_s}),
                   Icone::Informacao);
}

} // namespace

// ---------------------------------------------------------------------------

const QString TDMImportacao::QryAtendimentosCompetencia =
    u"SELECT CO_CNES, DT_INICIAL, NU_PACIENTE_CPF, NU_PACIENTE_CNS, NO_PACIENTE, DT_NASCIMENTO "
    u"FROM TB_ATENDIMENTO WHERE NU_CMPT_ATENDIMENTO= :sNU_CMPT_ATENDIMENTO"_s;

// Ordered by key so that acrescentaPaciente builds each list in ascending order.
const QString TDMImportacao::QryPacientes =
    u"SELECT SQ_PACIENTE, NU_CPF, NU_CNS FROM TB_PACIENTE ORDER BY SQ_PACIENTE"_s;

// The procedure counts as allowed only when a row of type 'A' exists for that competence and code.
const QString TDMImportacao::QryProcedimentoInstrumento = u"SELECT TP_DOCUMENTO \n"
                                                          u"FROM TB_PROCEDIMENTO\n"
                                                          u"WHERE TP_DOCUMENTO ='A'\n"
                                                          u"AND DT_CMPT =:CMPT\n"
                                                          u"AND CO_PROCEDIMENTO  =:PROC"_s;

// The four commands are derived from the column lists above, so the SQL and the parameters looked
// up by name stay in step.
const QString TDMImportacao::QryInserePaciente = insercao(u"TB_PACIENTE"_s, colunasDoPaciente());
const QString TDMImportacao::QryAtualizaPaciente = atualizacaoPaciente();
const QString TDMImportacao::QryInsereAtendimento = insercao(u"TB_ATENDIMENTO"_s, colunasAtendimento());
const QString TDMImportacao::QryInsereAcao = insercao(u"TB_ATENDIMENTO_ACOES"_s, colunasAcao());

TDMImportacao::TDMImportacao(TDMJUVO &dm, QObject *parent) : QObject(parent), m_dm(dm) {}

TDMImportacao::~TDMImportacao() = default;

// The suffix goes before the last four characters, so "PROD.TXT" gives "PROD_ERRO.TXT"; a name
// shorter than four characters just gets "_ERRO" appended.
QString TDMImportacao::CaminhoErros(const QString &arquivo)
{
    if (arquivo.size() < 4)
        return arquivo + u"_ERRO"_s;
    return arquivo.left(arquivo.size() - 4) + u"_ERRO"_s + arquivo.right(4);
}

QStringList TDMImportacao::CabecalhoErros()
{
    // Four lines, two of them empty, written before the listed lines.
    return {u"LISTAGEM DOS ATENDIMENTOS QUE NÃO FORAM IMPORTADOS"_s, QString(),
            u"COMPETENCIA CNES    CNS PACIENTE      CPF PACIENTE  DT.INICIO"_s, QString()};
}

QString TDMImportacao::LinhaAtendimentoExistente(const QString &competencia, const QString &cnes,
                                                 const QString &cns, const QString &cpf, const QDate &inicial)
{
    // The competence "YYYYMM" is shown as "MM/YYYY"; the values are joined with fixed spacing
    // under the column titles of CabecalhoErros.
    return u"  "_s + competencia.mid(4, 2) + u'/' + competencia.left(4) + u"   "_s + cnes + u' ' + cns +
           u"   "_s + cpf + u"   "_s + inicial.toString(u"dd/MM/yyyy"_s) + u"-JA EXISTE NO BANCO"_s;
}

QString TDMImportacao::LinhaAcaoRecusada(const QString &competencia, const QString &cnes, const QString &cns,
                                         const QString &cpf, const QDate &inicial,
                                         const QString &procedimento)
{
    // The same layout as LinhaAtendimentoExistente, except that one space separates CNS and CPF
    // and the procedure code closes the line.
    return u"  "_s + competencia.mid(4, 2) + u'/' + competencia.left(4) + u"   "_s + cnes + u' ' + cns +
           u' ' + cpf + u"   "_s + inicial.toString(u"dd/MM/yyyy"_s) + u"-PROCEDIMENTO "_s + procedimento +
           u" NAO PERMITIDO PARA O JUVO"_s;
}

QString TDMImportacao::PastaInicial() const
{
    // The remembered import folder, or the system folder when none is set.
    const QString p = m_dm.CaminhoImportacao.trimmed();
    return p.isEmpty() ? m_dm.PastaSistema : p;
}

bool TDMImportacao::LembraPasta(const QString &arquivo)
{
    // Only the folder of the chosen file is remembered, in native separators.
    const QString pasta = QDir::toNativeSeparators(QFileInfo(arquivo.trimmed()).absolutePath());
    // The folder in memory changes only if saving it succeeded.
    if (!m_dm.GravaChave(u"QEP"_s, u"IMP"_s, pasta))
        return false;
    m_dm.CaminhoImportacao = pasta;
    return true;
}

ArquivoProducaoLido TDMImportacao::LeArquivo(const QString &caminho, bool lembrarPasta)
{
    ArquivoProducaoLido r;
    r.caminho = caminho.trimmed();
    if (r.caminho.isEmpty()) {
        r.situacao = ArquivoProducaoLido::NaoSelecionado;
        Aviso(u"SELECIONE O ARQUIVO!"_s);
        return r;
    }
    // The folder is remembered even if the file then fails to open.
    if (lembrarPasta)
        LembraPasta(r.caminho);
    QFile f(r.caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        r.situacao = ArquivoProducaoLido::NaoAberto;
        r.erro = f.errorString();
        Erro(Linhas({u"NÃO FOI POSSÍVEL ABRIR O ARQUIVO!"_s, r.caminho + u": "_s + r.erro}));
        return r;
    }
    LeitorLinhasProducao leitor(f);
    QByteArray primeira;
    // The lines up to the first blank one (the import itself reads on).
    while (leitor.proxima() && !LinhaProducaoVazia(leitor.linha())) {
        // Lines are counted up to the first blank one, and the first line is kept for the header
        // check.
        if (r.linhas == 0)
            primeira = leitor.linha();
        ++r.linhas;
    }
    if (!leitor.erro().isEmpty()) {
        r.situacao = ArquivoProducaoLido::NaoAberto;
        r.erro = leitor.erro();
        Erro(Linhas({u"NÃO FOI POSSÍVEL ABRIR O ARQUIVO!"_s, r.caminho + u": "_s + r.erro}));
        return r;
    }
    if (r.linhas == 0) {
        r.situacao = ArquivoProducaoLido::Vazio;
        Aviso(u"ARQUIVO VAZIO!"_s);
        return r;
    }
    // The preview uses CabecalhoValido, while the import uses CabecalhoProducaoValido and a type
    // check.
    if (!CabecalhoValido(primeira)) {
        r.situacao = ArquivoProducaoLido::CabecalhoInvalido;
        Aviso(Linhas({u"HEADER PADRÃO DO APAC INVÁLIDO."_s, u"ARQUIVO NÃO IMPORTADO!"_s}));
        return r;
    }
    // Only a header that passed the check is parsed into the preview.
    r.cabecalho = LeCabecalhoProducao(primeira);
    r.situacao = ArquivoProducaoLido::Lido;
    return r;
}

ResultadoImportacaoProducao TDMImportacao::ImportaArquivoProducao(const QString &caminho,
                                                                  const ProgressoImportacao &progresso)
{
    // Each call builds a fresh Execucao, so no state is shared between imports.
    Execucao e(m_dm, progresso);
    return e.executa(caminho);
}

// ---------------------------------------------------------------------------

QString ArquivoProducaoLido::textoNome() const
{
    return u"Nome do Arquivo: "_s + caminho;
}

QString ArquivoProducaoLido::textoCompetencia() const
{
    return u"Competência: "_s + CompetenciaExibida(cabecalho.competencia);
}

QString ArquivoProducaoLido::textoRegistros() const
{
    // linhas is the count LeArquivo made up to the first blank line; the generation date is read
    // as year, month, day.
    return u"Registros gravados: "_s + QString::number(linhas) + u"  Data: "_s +
           ConverteData(cabecalho.dataGeracao, u"AMD"_s, true);
}

QString ArquivoProducaoLido::textoNomeGestor() const
{
    return u"Nome: "_s + cabecalho.nomeGestor;
}

QString ArquivoProducaoLido::textoSigla() const
{
    return u"Sigla: "_s + cabecalho.siglaGestor;
}

QString ArquivoProducaoLido::textoCNPJ() const
{
    return u"CNPJ: "_s + cabecalho.cnpjGestor;
}

QString ArquivoProducaoLido::textoSecretaria() const
{
    return u"Nome: "_s + cabecalho.nomeSecretaria;
}

QString ArquivoProducaoLido::textoOrgao() const
{
    // tipoSecretaria is shown as read from the header.
    return u"Orgão (M)unicipal ou (E)stadual: "_s + cabecalho.tipoSecretaria;
}
