/*
 * Holds the data side of the consistency checks: in-memory code tables, a procedure cache, reads
 * of attendances and their actions, and the writes of a verification run. All of this goes through
 * a separate connection that Conexao opens from the production database's server and file.
 * IniciaTransacao commits the shared production transaction, takes a fresh snapshot and opens a
 * TransacaoLote; the batch statements prepared by comando belong to that run until Confirma or
 * Desfaz releases them. Outside a run, each read starts from a fresh snapshot, and report reads
 * roll the connection back afterwards. Message texts and code tables come from the reference
 * database BDJUVOTAB.
 */
#include "consistency/UDMConsistencia.h"

#include "data/InsercaoEmLote.h"
#include "data/UDMJUVO.h"

#include <QAtomicInt>

#include <stdexcept>

using namespace Qt::StringLiterals;

// Set by the first instance constructed and cleared only by that same instance's destructor, so a
// later instance never replaces it.
TDMConsistencia *DMConsistencia = nullptr;

namespace
{

// Names one code table and the column whose values CarregaTabelas loads from it.
struct DefinicaoTabela {
    const char16_t *tabela;
    const char16_t *coluna;
};
// In the order of TDMConsistencia::Tabela.
const DefinicaoTabela kTabelas[] = {
    {u"TB_NACIONALIDADE", u"CO_NACIONALIDADE"},
    {u"TB_RACA_COR", u"CO_RACA_COR"},
    {u"TB_ETNIA", u"CO_ETNIA"},
    {u"TB_TIPO_LOGRADOURO", u"CO_TIPO_LOGRADOURO"},
    {u"TB_ORIGEM_PSI", u"CO_ORIGEM_PSI"},
    {u"TB_DESTINO_PSI", u"CO_DESTINO_PSI"},
    {u"TB_CID", u"CO_CID"},
};

// The columns the rules read, by position in a "SELECT *" of TB_ATENDIMENTO.
struct ColunasAtendimento {
    // Each field is a column position from QSqlRecord::indexOf, or -1 when the result has no such
    // column. The positions are found once per result and then used for every row.
    int sq, cmpt, carater, cnes, autorizacao, cns, cpf, sexo, nacionalidade, raca, etnia, logradouro, bairro,
        celular, telefone, rua, origem, destino, encerramento, cid, usuario, droga;

    explicit ColunasAtendimento(const QSqlRecord &r)
        : sq(r.indexOf(u"SQ_ATENDIMENTO"_s)), cmpt(r.indexOf(u"NU_CMPT_MOVIMENTO"_s)),
          carater(r.indexOf(u"CO_CARATER_ATENDIMENTO"_s)), cnes(r.indexOf(u"CO_CNES"_s)),
          autorizacao(r.indexOf(u"NU_AUTORIZACAO"_s)), cns(r.indexOf(u"NU_PACIENTE_CNS"_s)),
          cpf(r.indexOf(u"NU_PACIENTE_CPF"_s)), sexo(r.indexOf(u"TP_SEXO"_s)),
          nacionalidade(r.indexOf(u"CO_NACIONALIDADE"_s)), raca(r.indexOf(u"CO_RACA_COR"_s)),
          etnia(r.indexOf(u"CO_ETNIA"_s)), logradouro(r.indexOf(u"CO_TIPO_LOGRADOURO"_s)),
          bairro(r.indexOf(u"DS_BAIRRO"_s)), celular(r.indexOf(u"NU_CELULAR"_s)),
          telefone(r.indexOf(u"NU_TELEFONE"_s)), rua(r.indexOf(u"ST_PACIENTE_SITUACAO_RUA"_s)),
          origem(r.indexOf(u"CO_PACIENTE_ORIGEM"_s)), destino(r.indexOf(u"CO_PACIENTE_DESTINO"_s)),
          encerramento(r.indexOf(u"DT_ENCERRAMENTO"_s)), cid(r.indexOf(u"CO_CID_PRINCIPAL"_s)),
          usuario(r.indexOf(u"ST_PACIENTE_USUARIO_DROGA"_s)), droga(r.indexOf(u"TP_DROGA"_s))
    {
    }

    // A column missing from the result gives empty text, and for the closing date an invalid
    // QDate. ConsisteDestino reads an invalid date as no closing date.
    AtendimentoConsistencia le(const Consulta &c) const
    {
        auto t = [&c](int i) { return i < 0 ? QString() : c.valor(i).toString(); };
        AtendimentoConsistencia a;
        a.SqAtendimento = c.valor(sq).toInt();
        a.CmptMovimento = t(cmpt);
        a.CaraterAtendimento = t(carater);
        a.CNES = t(cnes);
        a.Autorizacao = t(autorizacao);
        a.CNS = t(cns);
        a.CPF = t(cpf);
        a.Sexo = t(sexo);
        a.Nacionalidade = t(nacionalidade);
        a.RacaCor = t(raca);
        a.Etnia = t(etnia);
        a.TipoLogradouro = t(logradouro);
        a.Bairro = t(bairro);
        a.Celular = t(celular);
        a.Telefone = t(telefone);
        a.SituacaoRua = t(rua);
        a.Origem = t(origem);
        a.Destino = t(destino);
        a.DataEncerramento = encerramento < 0 ? QDate() : c.valor(encerramento).toDate();
        a.CIDPrincipal = t(cid);
        a.UsuarioDroga = t(usuario);
        a.TipoDroga = t(droga);
        return a;
    }
};

// Both selections order by SQ_ATENDIMENTO, so a run visits attendances in sequence; kSelecaoNovos
// also keeps only rows whose ST_FASE is '0'.
const QString kSelecaoTodos = u"SELECT * FROM TB_ATENDIMENTO WHERE NU_CMPT_MOVIMENTO = :CMPT "
                              u"ORDER BY SQ_ATENDIMENTO"_s;
const QString kSelecaoNovos = u"SELECT * FROM TB_ATENDIMENTO WHERE NU_CMPT_MOVIMENTO = :CMPT "
                              u"AND ST_FASE='0' ORDER BY SQ_ATENDIMENTO"_s;

} // namespace

TDMConsistencia::TDMConsistencia(TDMJUVO &dm) : m_dm(dm)
{
    if (!DMConsistencia)
        DMConsistencia = this;
}

TDMConsistencia::~TDMConsistencia()
{
    // Rolls back any open run and restarts the shared transaction if the run had paused it. The
    // statements prepared on the connection are released afterwards.
    Desfaz();
    m_qryAtendimento.reset();
    m_qryAcoes.reset();
    if (DMConsistencia == this)
        DMConsistencia = nullptr;
}

Banco &TDMConsistencia::Conexao()
{
    // An open connection is reused. A closed or missing one is replaced, and the statements
    // prepared on the old connection are dropped first so that none stays tied to it.
    if (m_conexao && m_conexao->aberto())
        return *m_conexao;
    m_qryAtendimento.reset();
    m_qryAcoes.reset();
    // A name of its own per instance: two windows may hold one each.
    static QAtomicInt contador;
    // The counter is static and atomic and shared by all instances. With base name N, the first
    // connection is named N_CONSISTENCIA_0 and the next N_CONSISTENCIA_1.
    m_conexao = std::make_unique<Banco>(m_dm.BDJUVO.nomeConexao() + u"_CONSISTENCIA_"_s +
                                        QString::number(contador.fetchAndAddRelaxed(1)));
    QString erro;
    // On failure the unopened connection is discarded, so the next call tries again, and the
    // driver's message is thrown as ErroBanco.
    if (!m_conexao->abre(m_dm.BDJUVO.servidor(), m_dm.BDJUVO.arquivo(), &erro)) {
        m_conexao.reset();
        throw ErroBanco(erro);
    }
    return *m_conexao;
}

void TDMConsistencia::reiniciaLeitura()
{
    // The driver's statements keep the transaction they first ran in:
    // prepared again for the new one.
    m_qryAtendimento.reset();
    m_qryAcoes.reset();
    Banco &b = Conexao();
    // Rolling back and beginning again ends the previous transaction and starts a new one whose
    // reads see what is committed at this moment.
    b.desfaz();
    b.iniciaTransacao();
}

void TDMConsistencia::novaLeitura()
{
    // Outside a run every read starts from what is committed now.
    if (!EmTransacao())
        reiniciaLeitura();
}

void TDMConsistencia::CarregaTabelas()
{
    // Marked as not loaded first, so a query that fails midway leaves ExisteCodigo throwing rather
    // than searching partly filled tables. Reloading also empties the procedure cache.
    m_carregadas = false;
    m_procedimentos.clear();
    for (int t = 0; t < QuantidadeTabelas; ++t) {
        QSet<QString> codigos;
        const QString coluna = QString::fromUtf16(kTabelas[t].coluna);
        Consulta c(m_dm.BDJUVOTAB, u"SELECT * FROM "_s + QString::fromUtf16(kTabelas[t].tabela));
        c.executa();
        const int i = c.registro().indexOf(coluna);
        // Codes are trimmed as they load, so callers must pass trimmed codes to ExisteCodigo for a
        // match.
        while (c.proximo())
            codigos.insert(c.valor(i).toString().trimmed());
        m_tabelas[t] = std::move(codigos);
    }
    m_carregadas = true;
}

bool TDMConsistencia::ExisteCodigo(Tabela tabela, const QString &codigo) const
{
    if (!m_carregadas)
        throw std::runtime_error("tabelas de códigos não carregadas");
    // An exact QSet lookup, with no trimming or case folding at this point.
    return m_tabelas[tabela].contains(codigo);
}

ResultadoProcedimento TDMConsistencia::Procedimento(const QString &codigo, const QString &competencia)
{
    // The key joins competence and code with '|'; competence C and code P give "C|P". The same
    // code is therefore cached separately for each competence.
    const QString chave = competencia + u'|' + codigo;
    const auto it = m_procedimentos.constFind(chave);
    if (it != m_procedimentos.constEnd())
        return *it;
    // A result is stored only after ProcedimentoValido returns. If it throws, nothing is cached
    // and the next call asks again.
    const ResultadoProcedimento r = ProcedimentoValido(codigo, competencia);
    m_procedimentos.insert(chave, r);
    return r;
}

void TDMConsistencia::IniciaTransacao()
{
    // Within a run, later calls return here, including the ones made by comando and by
    // ConsistirRegistro.
    if (EmTransacao())
        return;
    // Work pending in the shared transaction is committed first, as the
    // deletion of old findings always did; it starts again when the run
    // ends, so that the windows see what the run wrote.
    m_retomaCompartilhada = m_dm.BDJUVO.transacaoAtiva();
    m_dm.BDJUVO.confirma();
    // The reads of the run come from a snapshot taken now.
    reiniciaLeitura();
    Banco &b = *m_conexao;
    try {
        // If the batch transaction cannot be created, the snapshot transaction begun by
        // reiniciaLeitura is rolled back before the error is passed on.
        m_transacao = std::make_unique<TransacaoLote>(QList<Banco *>{&b});
    } catch (...) {
        b.desfaz();
        throw;
    }
}

void TDMConsistencia::Confirma()
{
    if (!EmTransacao())
        return;
    // The batch statements are released before the commit, so none outlives the transaction it was
    // prepared in; the next run's comando prepares them again.
    m_grava.reset();
    m_atualiza.reset();
    m_excluiCompetencia.reset();
    m_excluiAtendimento.reset();
    // Moved out first, so EmTransacao already answers false while the commit runs, and still does
    // if the commit throws.
    std::unique_ptr<TransacaoLote> t = std::move(m_transacao);
    m_qryAtendimento.reset();
    m_qryAcoes.reset();
    if (m_conexao)
        m_conexao->desfaz();
    try {
        t->confirma();
    } catch (...) {
        retomaCompartilhada(); // the run itself rolls back as it goes out of scope
        throw;
    }
    retomaCompartilhada();
}

void TDMConsistencia::retomaCompartilhada() noexcept
{
    // Runs at most once per run, because the flag is cleared before restarting. Nothing happens
    // when no shared transaction was active when the run began.
    if (!m_retomaCompartilhada)
        return;
    m_retomaCompartilhada = false;
    try {
        m_dm.BDJUVO.iniciaTransacao();
    } catch (const ErroBanco &) {
        // The next window that needs it starts it.
    }
}

void TDMConsistencia::Desfaz() noexcept
{
    // With no run open, only the connection rollback and the conditional shared restart take
    // effect, which lets the destructor call it at any time.
    m_grava.reset();
    m_atualiza.reset();
    m_excluiCompetencia.reset();
    m_excluiAtendimento.reset();
    if (m_transacao) {
        m_transacao->desfaz();
        m_transacao.reset();
    }
    m_qryAtendimento.reset();
    m_qryAcoes.reset();
    if (m_conexao)
        m_conexao->desfaz();
    retomaCompartilhada();
}

InsercaoEmLote &TDMConsistencia::comando(std::unique_ptr<InsercaoEmLote> &comando, const QString &sql)
{
    // Makes sure a run is open. The command is prepared on its first use in the run, against the
    // run's transaction and connection, and reused for every later row.
    IniciaTransacao();
    if (!comando)
        comando = std::make_unique<InsercaoEmLote>(*m_transacao, *m_conexao, sql);
    return *comando;
}

QList<AtendimentoConsistencia> TDMConsistencia::SelecionaAtendimentos(const QString &competencia,
                                                                      bool soNovos)
{
    novaLeitura();
    Consulta c(Conexao(), soNovos ? kSelecaoNovos : kSelecaoTodos);
    c.liga(u"CMPT"_s, competencia);
    c.executa();
    const ColunasAtendimento colunas(c.registro());
    QList<AtendimentoConsistencia> lista;
    while (c.proximo())
        lista.append(colunas.le(c));
    return lista;
}

bool TDMConsistencia::LeAtendimento(int sequencial, const QString &competencia,
                                    AtendimentoConsistencia &atendimento)
{
    novaLeitura();
    if (!m_qryAtendimento)
        m_qryAtendimento = std::make_unique<Consulta>(
            Conexao(),
            u"SELECT * FROM TB_ATENDIMENTO WHERE SQ_ATENDIMENTO=:SEQ AND NU_CMPT_MOVIMENTO=:CMPT"_s);
    m_qryAtendimento->liga(u"SEQ"_s, sequencial).liga(u"CMPT"_s, competencia);
    m_qryAtendimento->executa();
    if (!m_qryAtendimento->proximo())
        return false;
    atendimento = ColunasAtendimento(m_qryAtendimento->registro()).le(*m_qryAtendimento);
    return true;
}

bool TDMConsistencia::PrimeiraAcao(int sequencial, const QString &competencia, QString &procedimento)
{
    novaLeitura();
    if (!m_qryAcoes)
        m_qryAcoes =
            std::make_unique<Consulta>(Conexao(), u"SELECT * FROM TB_ATENDIMENTO_ACOES "
                                                  u"WHERE SQ_ATENDIMENTO_ACOES = :SQ_ATENDIMENTO "
                                                  u"AND NU_CMPT_MOVIMENTO_ACOES = :NU_CMPT_MOVIMENTO "
                                                  u"ORDER BY NU_LINHA"_s);
    m_qryAcoes->liga(u"SQ_ATENDIMENTO"_s, sequencial).liga(u"NU_CMPT_MOVIMENTO"_s, competencia);
    m_qryAcoes->executa();
    if (!m_qryAcoes->proximo())
        return false;
    procedimento = m_qryAcoes->texto(u"CO_PROCEDIMENTO"_s);
    // The rest of the rows is not needed; the next execution closes them.
    return true;
}

void TDMConsistencia::IniciaAtendimento(int sequencial, const QString &competencia)
{
    m_sequencialAtual = sequencial;
    m_competenciaAtual = competencia;
    m_numeroAchado = 0;
}

void TDMConsistencia::GravarConsistencia(const QString &codigo, const QString &complemento)
{
    // Numbered whether or not the insert succeeds, as a generator would.
    const int numero = ++m_numeroAchado;
    // Only ErroBanco is swallowed. Any other exception leaves this method, and inside a rule's
    // lambda avalia then records 001.
    try {
        // The values are positional: attendance, competence, finding number, message code and
        // complement, in that order.
        InsercaoEmLote &i = comando(m_grava, u"INSERT INTO TB_CONSISTENCIA VALUES (:SQ,:CMPT,:SC,:CM,:CP)"_s);
        i.inteiro(0, m_sequencialAtual);
        i.texto(1, m_competenciaAtual);
        i.inteiro(2, numero);
        i.texto(3, codigo);
        i.texto(4, complemento.trimmed().left(100));
        i.executa();
    } catch (const ErroBanco &) {
    }
}

void TDMConsistencia::ExcluirConsistenciaCompetencia(const QString &competencia)
{
    InsercaoEmLote &e =
        comando(m_excluiCompetencia, u"DELETE FROM TB_CONSISTENCIA WHERE NU_CMPT_MOVIMENTO=:CMPT"_s);
    e.texto(0, competencia);
    // Unlike GravarConsistencia, a failed deletion throws ErroBanco carrying the statement's last
    // error.
    if (!e.executa())
        throw ErroBanco(e.ultimoErro());
}

void TDMConsistencia::ExcluirConsistenciaAtendimento(int sequencial, const QString &competencia)
{
    InsercaoEmLote &e =
        comando(m_excluiAtendimento,
                u"DELETE FROM TB_CONSISTENCIA WHERE SQ_ATENDIMENTO=:SEQ AND NU_CMPT_MOVIMENTO=:MOV"_s);
    e.inteiro(0, sequencial);
    e.texto(1, competencia);
    if (!e.executa())
        throw ErroBanco(e.ultimoErro());
}

void TDMConsistencia::AtualizaAtendimento(int sequencial, const QString &competencia, const QString &situacao,
                                          const QString &fase)
{
    // Sets both the status and the phase of one attendance, found by its key; a failure throws
    // ErroBanco.
    InsercaoEmLote &u = comando(m_atualiza, u"UPDATE TB_ATENDIMENTO SET ST_ATENDIMENTO=:ST, ST_FASE = :FS "
                                            u"WHERE SQ_ATENDIMENTO=:SQ AND NU_CMPT_MOVIMENTO = :CMPT"_s);
    u.texto(0, situacao);
    u.texto(1, fase);
    u.inteiro(2, sequencial);
    u.texto(3, competencia);
    if (!u.executa())
        throw ErroBanco(u.ultimoErro());
}

QString TDMConsistencia::RetornaMensagem(const QString &codigo)
{
    // Read from the reference database, not from the run's connection, so it takes no part in the
    // run's transaction.
    Consulta c(m_dm.BDJUVOTAB, u"SELECT * FROM TB_MENSAGEM WHERE CO_MENSAGEM = :P0"_s);
    c.liga(u"P0"_s, codigo);
    try {
        c.executa();
        // temLinha decides between the stored text and an empty string for an unknown code.
        return c.temLinha() ? c.texto(u"DS_MENSAGEM"_s) : QString();
    } catch (const ErroBanco &e) {
        // A code longer than the column is simply not there.
        if (e.texto().contains(u"string right truncation"_s))
            return QString();
        throw;
    }
}

QList<Achado> TDMConsistencia::AchadosAtendimento(int sequencial, const QString &competencia)
{
    novaLeitura();
    QList<Achado> achados;
    {
        // The query is scoped so that it is closed before the rollback that ends a read outside a
        // run.
        Consulta c(Conexao(),
                   u"SELECT * FROM TB_CONSISTENCIA WHERE SQ_ATENDIMENTO = :P0 AND NU_CMPT_MOVIMENTO = :P1 "
                   u"ORDER BY SQ_CONSISTENCIA"_s);
        c.liga(u"P0"_s, sequencial).liga(u"P1"_s, competencia);
        c.executa();
        while (c.proximo())
            achados.append(
                {c.inteiro(u"SQ_CONSISTENCIA"_s), c.texto(u"CO_MENSAGEM"_s), c.texto(u"DS_COMPLEMENTO"_s)});
    }
    // Outside a run, the read transaction is rolled back so the connection keeps no snapshot
    // between reads. Inside a run, the run's transaction is left as it is.
    if (!EmTransacao())
        m_conexao->desfaz();
    return achados;
}

QList<LinhaRelatorioErros> TDMConsistencia::LinhasRelatorioErros(const QString &competencia,
                                                                 const QString &cnes)
{
    QHash<QString, QString> mensagens;
    {
        // All message texts are loaded once into a hash, so each report line looks up its text in
        // memory; an unknown code gives an empty Mensagem.
        Consulta m(m_dm.BDJUVOTAB, u"SELECT * FROM TB_MENSAGEM"_s);
        m.executa();
        while (m.proximo())
            mensagens.insert(m.texto(u"CO_MENSAGEM"_s), m.texto(u"DS_MENSAGEM"_s));
    }
    novaLeitura();
    QString sql =
        u"SELECT A.CO_CNES, A.SQ_ATENDIMENTO, A.NU_CMPT_MOVIMENTO, A.NU_PRONTUARIO, A.NU_PACIENTE_CNS, "
        u"A.NU_PACIENTE_CPF, A.NO_PACIENTE, A.DT_INICIAL, A.DT_ENCERRAMENTO, "
        u"A.ST_PACIENTE_SEM_CPF_REGCIVIL, C.SQ_CONSISTENCIA, C.CO_MENSAGEM, C.DS_COMPLEMENTO "
        u"FROM TB_CONSISTENCIA C LEFT JOIN TB_ATENDIMENTO A ON (C.SQ_ATENDIMENTO = A.SQ_ATENDIMENTO "
        u"AND C.NU_CMPT_MOVIMENTO = A.NU_CMPT_MOVIMENTO) WHERE A.NU_CMPT_MOVIMENTO=:CMPT"_s;
    // The CNES condition and its binding are both added only for a non-empty cnes, which keeps
    // placeholders and bindings matched.
    if (!cnes.isEmpty())
        sql += u" AND A.CO_CNES = :CNES"_s;
    sql += u" ORDER BY A.SQ_ATENDIMENTO, C.SQ_CONSISTENCIA"_s;
    QList<LinhaRelatorioErros> linhas;
    try {
        Consulta c(Conexao(), sql);
        c.liga(u"CMPT"_s, competencia);
        if (!cnes.isEmpty())
            c.liga(u"CNES"_s, cnes);
        c.executa();
        while (c.proximo()) {
            LinhaRelatorioErros l;
            l.CNES = c.texto(u"CO_CNES"_s);
            l.SqAtendimento = c.inteiro(u"SQ_ATENDIMENTO"_s);
            l.CmptMovimento = c.texto(u"NU_CMPT_MOVIMENTO"_s);
            l.Prontuario = c.texto(u"NU_PRONTUARIO"_s);
            l.CNS = c.texto(u"NU_PACIENTE_CNS"_s);
            l.CPF = c.texto(u"NU_PACIENTE_CPF"_s);
            l.NomePaciente = c.texto(u"NO_PACIENTE"_s);
            l.DataInicial = c.valor(u"DT_INICIAL"_s).toDate();
            l.DataEncerramento = c.valor(u"DT_ENCERRAMENTO"_s).toDate();
            l.SemCpfRegCivil = c.texto(u"ST_PACIENTE_SEM_CPF_REGCIVIL"_s);
            l.SqConsistencia = c.inteiro(u"SQ_CONSISTENCIA"_s);
            l.CodigoMensagem = c.texto(u"CO_MENSAGEM"_s);
            l.Complemento = c.texto(u"DS_COMPLEMENTO"_s);
            l.Mensagem = mensagens.value(l.CodigoMensagem);
            // A CNS of fifteen zeros means no CNS was given, so the CPF value is shown instead;
            // any other CNS is shown as it stands.
            l.CNSCPF = l.CNS == u"000000000000000"_s ? l.CPF : l.CNS;
            linhas.append(l);
        }
    } catch (const ErroBanco &e) {
        // A CNES longer than its column matches no attendance.
        if (!e.texto().contains(u"string right truncation"_s))
            throw;
        // Rows gathered before the error are dropped, so the report comes back empty rather than
        // partial.
        linhas.clear();
    }
    if (!EmTransacao())
        m_conexao->desfaz();
    return linhas;
}

QStringList TDMConsistencia::ListaCNES(const QString &competencia)
{
    novaLeitura();
    QStringList lista;
    {
        // DISTINCT together with ORDER BY gives each CNES once, in sorted order.
        Consulta c(Conexao(), u"SELECT DISTINCT CO_CNES FROM TB_ATENDIMENTO WHERE NU_CMPT_MOVIMENTO = :P0 "
                              u"ORDER BY CO_CNES"_s);
        c.liga(u"P0"_s, competencia);
        c.executa();
        while (c.proximo())
            lista << c.texto(u"CO_CNES"_s);
    }
    if (!EmTransacao())
        m_conexao->desfaz();
    return lista;
}
