/*
 * Reads attendances and their actions from the working database for the reports, and fills in
 * descriptions from the reference database. TDMRelatorio keeps its own connection to the same
 * server and file (Conexao). MontaCondicao builds one WHERE clause from the filter, and that
 * clause is used for both the attendance query and the action query so the two select the same
 * attendances. Reads on the working connection run inside a transaction that is rolled back
 * afterwards. Rows become AtendimentoRelatorio and AcaoRelatorio through column indexes looked up
 * once per result, and actions join their attendance by a movement|sequence key.
 */
#include "reports/UDMRelatorio.h"

#include "data/UDMJUVO.h"
#include "util/UFuncoes.h"

#include <QAtomicInt>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace
{

// ListaEquipes leaves out actions whose team code equals this ten-zero value.
const QString kZerosINE = u"0000000000"_s;

// The columns of a "SELECT A.*" of TB_ATENDIMENTO, found once per result.
struct ColunasAtendimento {
    // r must stay the first member: the index initializers below call i(), which reads r, and
    // members initialize in declaration order. A column absent from the result gives -1.
    QSqlRecord r;
    int i(const char16_t *nome) const { return r.indexOf(QString::fromUtf16(nome)); }
    int sq = i(u"SQ_ATENDIMENTO"), movimento = i(u"NU_CMPT_MOVIMENTO"), cmpt = i(u"NU_CMPT_ATENDIMENTO"),
        cnes = i(u"CO_CNES"), inicial = i(u"DT_INICIAL"), paciente = i(u"SQ_PACIENTE"),
        semCpf = i(u"ST_PACIENTE_SEM_CPF_REGCIVIL"), prontuario = i(u"NU_PRONTUARIO"),
        cns = i(u"NU_PACIENTE_CNS"), cpf = i(u"NU_PACIENTE_CPF"), nome = i(u"NO_PACIENTE"),
        sexo = i(u"TP_SEXO"), nacionalidade = i(u"CO_NACIONALIDADE"), nascimento = i(u"DT_NASCIMENTO"),
        raca = i(u"CO_RACA_COR"), etnia = i(u"CO_ETNIA"), mae = i(u"NO_PACIENTE_MAE"),
        responsavel = i(u"NO_PACIENTE_RESPONSAVEL"), cep = i(u"CO_CEP"), municipio = i(u"CO_MUNICIPIO"),
        logradouro = i(u"DS_LOGRADOURO"), numero = i(u"NU_LOGRADOURO"), complemento = i(u"DS_COMPLEMENTO"),
        celular = i(u"NU_CELULAR"), telefone = i(u"NU_TELEFONE"), rua = i(u"ST_PACIENTE_SITUACAO_RUA"),
        origem = i(u"CO_PACIENTE_ORIGEM"), usuario = i(u"ST_PACIENTE_USUARIO_DROGA"), droga = i(u"TP_DROGA"),
        cid = i(u"CO_CID_PRINCIPAL"), causas = i(u"CO_CID_CAUSAS"), esf = i(u"ST_COB_EST_SAUDE_FAMILIA"),
        cnesEsf = i(u"CO_CNES_ESF"), destino = i(u"CO_PACIENTE_DESTINO"),
        encerramento = i(u"DT_ENCERRAMENTO"), autorizacao = i(u"NU_AUTORIZACAO"),
        coEncerramento = i(u"CO_ENCERRAMENTO"), carater = i(u"CO_CARATER_ATENDIMENTO"),
        situacao = i(u"ST_ATENDIMENTO"), registro = i(u"NO_PACIENTE_REGISTRO");

    // Columns found missing yield an empty text or a null date through t and d; sq and paciente
    // are read without that check.
    AtendimentoRelatorio le(const Consulta &c) const
    {
        auto t = [&c](int k) { return k < 0 ? QString() : c.valor(k).toString(); };
        auto d = [&c](int k) { return k < 0 ? QDate() : c.valor(k).toDate(); };
        AtendimentoRelatorio a;
        a.SqAtendimento = c.valor(sq).toInt();
        a.CmptMovimento = t(movimento);
        a.CmptAtendimento = t(cmpt);
        a.CNES = t(cnes);
        a.DataInicial = d(inicial);
        a.SqPaciente = c.valor(paciente).toInt();
        a.SemCpfRegCivil = t(semCpf);
        a.Prontuario = t(prontuario);
        a.CNS = t(cns);
        a.CPF = t(cpf);
        a.NomePaciente = t(nome);
        a.Sexo = t(sexo);
        a.Nacionalidade = t(nacionalidade);
        a.DataNascimento = d(nascimento);
        a.RacaCor = t(raca);
        a.Etnia = t(etnia);
        a.NomeMae = t(mae);
        a.NomeResponsavel = t(responsavel);
        a.CEP = t(cep);
        a.Municipio = t(municipio);
        a.Logradouro = t(logradouro);
        a.NumeroLogradouro = t(numero);
        a.Complemento = t(complemento);
        a.Celular = t(celular);
        a.Telefone = t(telefone);
        a.SituacaoRua = t(rua);
        a.Origem = t(origem);
        a.UsuarioDroga = t(usuario);
        a.TipoDroga = t(droga);
        a.CIDPrincipal = t(cid);
        a.CIDCausas = t(causas);
        a.CoberturaESF = t(esf);
        a.CNESESF = t(cnesEsf);
        a.Destino = t(destino);
        a.DataEncerramento = d(encerramento);
        a.Autorizacao = t(autorizacao);
        a.Encerramento = t(coEncerramento);
        a.CaraterAtendimento = t(carater);
        a.Situacao = t(situacao);
        // A patient no longer in the registry keeps the name the attendance
        // was saved with.
        const QVariant doRegistro = registro < 0 ? QVariant() : c.valor(registro);
        // NO_PACIENTE_REGISTRO is null when the LEFT OUTER JOIN finds no patient row.
        a.NomeRegistro = doRegistro.isNull() ? a.NomePaciente : doRegistro.toString();
        return a;
    }
};

struct ColunasAcao {
    QSqlRecord r;
    int i(const char16_t *nome) const { return r.indexOf(QString::fromUtf16(nome)); }
    // Looked up by the same rule as ColunasAtendimento, so r must stay first.
    int sq = i(u"SQ_ATENDIMENTO_ACOES"), movimento = i(u"NU_CMPT_MOVIMENTO_ACOES"), linha = i(u"NU_LINHA"),
        procedimento = i(u"CO_PROCEDIMENTO"), realizacao = i(u"DT_REALIZACAO"),
        quantidade = i(u"NU_QUANTIDADE"), servico = i(u"CO_SERVICO"), classificacao = i(u"CO_CLASSIFICACAO"),
        cns = i(u"NU_CNS_PROFISSIONAL"), cbo = i(u"CO_CBO"), ine = i(u"CO_INE"),
        local = i(u"CO_LOCAL_REALIZACAO");

    // Only text columns go through the -1 check. Quantidade keeps the raw value as read.
    AcaoRelatorio le(const Consulta &c) const
    {
        auto t = [&c](int k) { return k < 0 ? QString() : c.valor(k).toString(); };
        AcaoRelatorio a;
        a.Linha = c.valor(linha).toInt();
        a.Procedimento = t(procedimento);
        a.Realizacao = c.valor(realizacao).toDate();
        a.Quantidade = c.valor(quantidade);
        a.Servico = t(servico);
        a.Classificacao = t(classificacao);
        a.CNSProfissional = t(cns);
        a.CBO = t(cbo);
        a.INE = t(ine);
        a.LocalRealizacao = t(local);
        return a;
    }
};

// The key that ties actions to attendances: movement "X" and sequence 17 give "X|17". Both queries
// must build it from the same two columns.
QString chave(const QString &movimento, int sq)
{
    return movimento + u'|' + QString::number(sq);
}

// Codes are trimmed to match keys that tabela also trimmed; an unknown or blank code gives an
// empty string.
QString busca(const QHash<QString, QString> &tabela, const QString &codigo)
{
    return tabela.value(codigo.trimmed());
}

} // namespace

CabecalhoAtendimentos CabecalhoAtendimentos::DaSessao(const TDMJUVO &dm)
{
    CabecalhoAtendimentos c;
    c.Movimento = ConverteCompetencia(dm.CompetenciaAtual, u"MA"_s, true);
    c.NomeGestor = dm.NomeGestor;
    c.SiglaGestor = dm.SiglaGestor;
    c.CNPJGestor = dm.CNPJGestor;
    return c;
}

TDMRelatorio::TDMRelatorio(TDMJUVO &dm) : m_dm(dm) {}

TDMRelatorio::~TDMRelatorio() = default;

Banco &TDMRelatorio::Conexao()
{
    // An open connection is reused; a closed or missing one is replaced.
    if (m_conexao && m_conexao->aberto())
        return *m_conexao;
    // A name of its own per instance: the two filter windows may be open
    // one over the other's preview.
    static QAtomicInt contador;
    // The counter is shared by all instances and never reset, so every connection opened gets a
    // new name, including one reopened after a failure.
    m_conexao = std::make_unique<Banco>(m_dm.BDJUVO.nomeConexao() + u"_RELATORIO_"_s +
                                        QString::number(contador.fetchAndAddRelaxed(1)));
    QString erro;
    if (!m_conexao->abre(m_dm.BDJUVO.servidor(), m_dm.BDJUVO.arquivo(), &erro)) {
        // Dropped on failure so the next call tries again instead of reusing a half-opened
        // connection.
        m_conexao.reset();
        throw ErroBanco(erro);
    }
    return *m_conexao;
}

// The competence is always filtered; other filters apply only when not blank and compare trimmed
// values. The parameter names are fixed, so the same Selecao serves both the attendance and the
// action queries. The alias prefixes every column, and the caller's query must use it.
TDMRelatorio::Selecao TDMRelatorio::MontaCondicao(const FiltroAtendimento &f, const QString &alias)
{
    const QString a = alias + u'.';
    Selecao s;
    s.condicao = a + u"NU_CMPT_ATENDIMENTO = :CMPT"_s;
    s.parametros.insert(u"CMPT"_s, f.Competencia.trimmed());
    if (!f.CNES.trimmed().isEmpty()) {
        s.condicao += u" AND "_s + a + u"CO_CNES = :CNES"_s;
        s.parametros.insert(u"CNES"_s, f.CNES.trimmed());
    }
    if (!f.Origem.trimmed().isEmpty()) {
        s.condicao += u" AND "_s + a + u"CO_PACIENTE_ORIGEM = :ORIGEM"_s;
        // Origin and destination list entries read "code-description" (see ListaOrigens), so only
        // the first two characters are kept.
        s.parametros.insert(u"ORIGEM"_s, f.Origem.trimmed().left(2));
    }
    if (!f.Destino.trimmed().isEmpty()) {
        s.condicao += u" AND "_s + a + u"CO_PACIENTE_DESTINO = :DESTINO"_s;
        s.parametros.insert(u"DESTINO"_s, f.Destino.trimmed().left(2));
    }
    if (!f.Equipe.trimmed().isEmpty()) {
        // A team filter keeps attendances having at least one action with that INE, matched on
        // both key columns.
        s.condicao +=
            u" AND EXISTS (SELECT 1 FROM TB_ATENDIMENTO_ACOES EQ WHERE EQ.SQ_ATENDIMENTO_ACOES = "_s + a +
            u"SQ_ATENDIMENTO AND EQ.NU_CMPT_MOVIMENTO_ACOES = "_s + a +
            u"NU_CMPT_MOVIMENTO AND EQ.CO_INE = :INE)"_s;
        s.parametros.insert(u"INE"_s, f.Equipe.trimmed());
    }
    if (f.SituacaoAtendimento != FiltroAtendimento::Situacao::Todos) {
        s.condicao += u" AND "_s + a + u"ST_ATENDIMENTO = :SITUACAO"_s;
        s.parametros.insert(u"SITUACAO"_s,
                            f.SituacaoAtendimento == FiltroAtendimento::Situacao::ComErro ? u"1"_s : u"0"_s);
    }
    return s;
}

QString TDMRelatorio::SqlAtendimentos(const FiltroAtendimento &filtro, QVariantMap *parametros)
{
    // Callers run the SQL with the parameters filled here, so the two must come from the same
    // call.
    const Selecao s = MontaCondicao(filtro, u"A"_s);
    if (parametros)
        *parametros = s.parametros;
    QString ordem;
    switch (filtro.OrdemAtendimentos) {
    case FiltroAtendimento::Ordem::CPF:
        ordem = u"A.NU_PACIENTE_CPF, "_s;
        break;
    case FiltroAtendimento::Ordem::CNS:
        ordem = u"A.NU_PACIENTE_CNS, "_s;
        break;
    case FiltroAtendimento::Ordem::Nome:
        ordem = u"A.NO_PACIENTE, "_s;
        break;
    case FiltroAtendimento::Ordem::Entrada:
        break;
    }
    // Otherwise in the order they were entered.
    ordem += u"A.NU_CMPT_MOVIMENTO, A.SQ_ATENDIMENTO"_s;
    // The LEFT OUTER JOIN keeps attendances whose patient has no registry row.
    return u"SELECT A.*, P.NO_PACIENTE NO_PACIENTE_REGISTRO FROM TB_ATENDIMENTO A "
           u"LEFT OUTER JOIN TB_PACIENTE P ON P.SQ_PACIENTE = A.SQ_PACIENTE WHERE "_s +
           s.condicao + u" ORDER BY "_s + ordem;
}

QStringList TDMRelatorio::lista(const QString &sql, const QVariantMap &parametros)
{
    Banco &b = Conexao();
    // A snapshot of what is committed now, for this read only.
    b.desfaz();
    b.iniciaTransacao();
    QStringList l;
    try {
        Consulta c(b);
        c.executa(sql, parametros);
        while (c.proximo()) {
            const QString valor = c.valor(0).toString().trimmed();
            // Blank values are left out of the list.
            if (!valor.isEmpty())
                l << valor;
        }
    } catch (...) {
        // On any failure the transaction is ended before the error goes on.
        b.desfaz();
        throw;
    }
    b.desfaz();
    return l;
}

QStringList TDMRelatorio::ListaCNES(const QString &competencia)
{
    return lista(u"SELECT DISTINCT CO_CNES FROM TB_ATENDIMENTO WHERE NU_CMPT_ATENDIMENTO = :CMPT "
                 u"ORDER BY CO_CNES"_s,
                 {{u"CMPT"_s, competencia}});
}

QStringList TDMRelatorio::ListaEquipes(const QString &competencia)
{
    return lista(u"SELECT DISTINCT E.CO_INE FROM TB_ATENDIMENTO_ACOES E JOIN TB_ATENDIMENTO A "
                 u"ON (A.SQ_ATENDIMENTO = E.SQ_ATENDIMENTO_ACOES AND A.NU_CMPT_MOVIMENTO = "
                 u"E.NU_CMPT_MOVIMENTO_ACOES) WHERE A.NU_CMPT_ATENDIMENTO = :CMPT AND E.CO_INE <> :ZEROS "
                 u"ORDER BY E.CO_INE"_s,
                 {{u"CMPT"_s, competencia}, {u"ZEROS"_s, kZerosINE}});
}

QStringList TDMRelatorio::ListaOrigens()
{
    // Read from the reference database; each entry is "code-description", which MontaCondicao cuts
    // back to the code.
    Consulta c(m_dm.BDJUVOTAB, u"SELECT * FROM TB_ORIGEM_PSI ORDER BY CO_ORIGEM_PSI"_s);
    c.executa();
    QStringList l;
    while (c.proximo())
        l << c.texto(u"CO_ORIGEM_PSI"_s).trimmed() + u'-' + c.texto(u"DS_ORIGEM_PSI"_s).trimmed();
    return l;
}

QStringList TDMRelatorio::ListaDestinos()
{
    Consulta c(m_dm.BDJUVOTAB, u"SELECT * FROM TB_DESTINO_PSI ORDER BY CO_DESTINO_PSI"_s);
    c.executa();
    QStringList l;
    while (c.proximo())
        l << c.texto(u"CO_DESTINO_PSI"_s).trimmed() + u'-' + c.texto(u"DS_DESTINO_PSI"_s).trimmed();
    return l;
}

QHash<QString, QString> TDMRelatorio::tabela(Banco &banco, const QString &sql)
{
    // Code in the first column, description in the second; the first row
    // of a code wins.
    Consulta c(banco, sql);
    c.executa();
    QHash<QString, QString> t;
    while (c.proximo())
        t.insert(c.valor(0).toString().trimmed(), c.valor(1).toString().trimmed());
    return t;
}

QList<AtendimentoRelatorio> TDMRelatorio::SelecionaAtendimentos(const FiltroAtendimento &filtro,
                                                                bool comDescricoes)
{
    // A value longer than its column is in no attendance (the server would
    // refuse to compare it).
    if (filtro.Competencia.trimmed().size() > 6 || filtro.CNES.trimmed().size() > 7 ||
        filtro.Equipe.trimmed().size() > 10)
        return {};
    // Conexao may throw before any transaction starts.
    Banco &b = Conexao();
    // One snapshot for the attendances and their actions.
    b.desfaz();
    b.iniciaTransacao();
    QList<AtendimentoRelatorio> atendimentos;
    try {
        QVariantMap parametros;
        Consulta c(b);
        c.executa(SqlAtendimentos(filtro, &parametros), parametros);
        const ColunasAtendimento colunas{c.registro()};
        // Maps each key to the attendance's index, which stays valid because the list is only
        // appended to.
        QHash<QString, qsizetype> posicao;
        while (c.proximo()) {
            atendimentos.append(colunas.le(c));
            const AtendimentoRelatorio &a = atendimentos.last();
            posicao.insert(chave(a.CmptMovimento, a.SqAtendimento), atendimentos.size() - 1);
        }
        if (!atendimentos.isEmpty()) {
            // The same condition under the same alias A selects exactly the selected attendances'
            // actions. Ordering by NU_LINHA puts each Acoes list in line order, so the first
            // action has the lowest line.
            const Selecao s = MontaCondicao(filtro, u"A"_s);
            Consulta acoes(b);
            acoes.executa(u"SELECT E.* FROM TB_ATENDIMENTO_ACOES E JOIN TB_ATENDIMENTO A "
                          u"ON (A.SQ_ATENDIMENTO = E.SQ_ATENDIMENTO_ACOES AND A.NU_CMPT_MOVIMENTO = "
                          u"E.NU_CMPT_MOVIMENTO_ACOES) WHERE "_s +
                              s.condicao +
                              u" ORDER BY E.NU_CMPT_MOVIMENTO_ACOES, E.SQ_ATENDIMENTO_ACOES, E.NU_LINHA"_s,
                          s.parametros);
            const ColunasAcao ca{acoes.registro()};
            while (acoes.proximo()) {
                const auto it = posicao.constFind(
                    chave(acoes.valor(ca.movimento).toString(), acoes.valor(ca.sq).toInt()));
                // Actions whose key has no attendance in posicao are skipped.
                if (it != posicao.constEnd())
                    atendimentos[*it].Acoes.append(ca.le(acoes));
            }
        }
    } catch (...) {
        b.desfaz();
        throw;
    }
    // Ended once its statements are gone.
    b.desfaz();
    // An empty result returns before any reference table is read.
    if (atendimentos.isEmpty())
        return atendimentos;

    // The descriptions live in the reference database: whole tables, looked
    // up by code. A procedure's name is that of its latest competence.
    Banco &ref = m_dm.BDJUVOTAB;
    QHash<QString, QString> procedimentos;
    {
        Consulta c(ref,
                   u"SELECT CO_PROCEDIMENTO, NO_PROCEDIMENTO FROM TB_PROCEDIMENTO ORDER BY DT_CMPT DESC"_s);
        c.executa();
        while (c.proximo()) {
            const QString codigo = c.valor(0).toString().trimmed();
            // Rows arrive newest competence first, so the first row seen for a code is the one
            // kept.
            if (!procedimentos.contains(codigo))
                procedimentos.insert(codigo, c.valor(1).toString().trimmed());
        }
    }
    const QHash<QString, QString> cbo = tabela(ref, u"SELECT CO_CBO, DS_CBO FROM TB_CBO"_s);
    // Procedure and CBO names are always filled; the patient's descriptions only when
    // comDescricoes is set.
    for (AtendimentoRelatorio &a : atendimentos)
        for (AcaoRelatorio &acao : a.Acoes) {
            acao.NomeProcedimento = busca(procedimentos, acao.Procedimento);
            acao.NomeCBO = busca(cbo, acao.CBO);
        }
    if (!comDescricoes)
        return atendimentos;

    const QHash<QString, QString> nacionalidade =
        tabela(ref, u"SELECT CO_NACIONALIDADE, DS_NACIONALIDADE FROM TB_NACIONALIDADE"_s);
    const QHash<QString, QString> raca = tabela(ref, u"SELECT CO_RACA_COR, DS_RACA_COR FROM TB_RACA_COR"_s);
    const QHash<QString, QString> etnia = tabela(ref, u"SELECT CO_ETNIA, DS_ETNIA FROM TB_ETNIA"_s);
    const QHash<QString, QString> municipio =
        tabela(ref, u"SELECT CO_MUNICIPIO, NO_MUNICIPIO FROM TB_MUNICIPIO"_s);
    const QHash<QString, QString> cid = tabela(ref, u"SELECT CO_CID, NO_CID FROM TB_CID"_s);
    const QHash<QString, QString> origem =
        tabela(ref, u"SELECT CO_ORIGEM_PSI, DS_ORIGEM_PSI FROM TB_ORIGEM_PSI"_s);
    const QHash<QString, QString> destino =
        tabela(ref, u"SELECT CO_DESTINO_PSI, DS_DESTINO_PSI FROM TB_DESTINO_PSI"_s);
    for (AtendimentoRelatorio &a : atendimentos) {
        a.NomeNacionalidade = busca(nacionalidade, a.Nacionalidade);
        a.NomeRacaCor = busca(raca, a.RacaCor);
        a.NomeEtnia = busca(etnia, a.Etnia);
        a.NomeMunicipio = busca(municipio, a.Municipio);
        a.NomeCIDPrincipal = busca(cid, a.CIDPrincipal);
        // Both CID fields are looked up in the same table.
        a.NomeCIDCausas = busca(cid, a.CIDCausas);
        a.NomeOrigem = busca(origem, a.Origem);
        a.NomeDestino = busca(destino, a.Destino);
    }
    return atendimentos;
}
