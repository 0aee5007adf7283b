/*
 * Runs a production export from checks to delivery report. Exporta checks the file name, reads the
 * gestor's data, counts the attendances of the window and refuses, asks or goes on.
 * GravaArquivoProducao then computes the control field, writes the header and each attendance
 * followed by its action lines, marks the exported attendances, puts the file in place and commits
 * the marking. Every read and the update run on one connection held in m_conexao, opened on first
 * use by Conexao and dropped when Exporta ends. CalculaCampoControle must run before the bar's
 * maximum is set, because it sets m_linhasControle, which serves as the action count.
 */
#include "exchange/UDMExportacao.h"

#include "data/Banco.h"
#include "data/UDMJUVO.h"
#include "exchange/ArquivoProducao.h"
#include "util/Mensagens.h"
#include "util/Relogio.h"
#include "util/UFuncoes.h"
#include "util/Win1252.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlField>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace
{

// Shared by several failure paths, each of which adds its own cause on a second line.
const QString kNaoFoiPossivel = u"NÃO FOI POSSÍVEL GERAR O ARQUIVO!"_s;
const QString kErroAtualizar = u"ERRO AO ATUALIZAR DATA DA EXPORTAÇÃO!"_s;

// Where each field of a line comes from in the row of the export query.
struct OrigemCampo {
    // Fixo fields keep the layout's empty value. Coluna and Data read a column of the current row.
    // UFGestor comes from the data module. QuantidadeAcoes is filled only when the attendance is
    // written out, once its actions are counted. SistemaOrigem is mapped from CO_SISTEMA_ORIGEM.
    enum Tipo { Fixo, Coluna, Data, UFGestor, QuantidadeAcoes, SistemaOrigem };
    Tipo tipo = Fixo;
    // Index in the query's record; set only for Coluna and Data.
    int coluna = -1;
};

} // namespace

// COUNT over a CASE without ELSE counts only the rows where the condition holds, since the others
// give NULL. ContaAtendimentos binds F1 and S1 to "0" and C1 to "1", and the window runs from M1
// (InicioJanela) to the movement competence M0.
const QString TDMExportacao::QryContagem =
    u"SELECT COUNT(*) TOTAL_ATENDIMENTO, COUNT(CASE WHEN (ST_FASE=:F1) THEN ST_ATENDIMENTO END) TOTAL_NOVO, "
    u"COUNT(CASE WHEN (ST_ATENDIMENTO=:S1) THEN ST_ATENDIMENTO END) TOTAL_SEM_ERRO, "
    u"COUNT(CASE WHEN (ST_ATENDIMENTO=:C1) THEN ST_ATENDIMENTO END) TOTAL_COM_ERRO FROM TB_ATENDIMENTO "
    u"WHERE NU_CMPT_MOVIMENTO =:M0 AND NU_CMPT_ATENDIMENTO >=:M1"_s;

// The order names the columns the national system's own computation sorts
// by; the last two only make it total, so that the same data always gives
// the same value.
const QString TDMExportacao::QryCampoControle =
    u"SELECT CO_CNES, NU_PACIENTE_CNS, NU_PACIENTE_CPF, CO_PROCEDIMENTO, NU_QUANTIDADE "
    u"FROM TB_ATENDIMENTO, TB_ATENDIMENTO_ACOES WHERE SQ_ATENDIMENTO = SQ_ATENDIMENTO_ACOES "
    u"AND NU_CMPT_MOVIMENTO = NU_CMPT_MOVIMENTO_ACOES AND NU_CMPT_MOVIMENTO = :P0 AND NU_CMPT_ATENDIMENTO "
    u">=:P1 "
    u"AND ST_ATENDIMENTO = :P2 AND ST_FASE > :P3 "
    u"ORDER BY CO_CNES, NU_PACIENTE_CNS, NU_PACIENTE_CPF, CO_PROCEDIMENTO, SQ_ATENDIMENTO, NU_LINHA"_s;

// There is one row per action, joined with its attendance. Sorting by SQ_ATENDIMENTO keeps an
// attendance's rows next to each other, and the grouping in GravaArquivoProducao depends on that:
// a split group would be written as two attendance lines.
const QString TDMExportacao::QryExportacao =
    u"SELECT * FROM TB_ATENDIMENTO, TB_ATENDIMENTO_ACOES WHERE SQ_ATENDIMENTO = SQ_ATENDIMENTO_ACOES "
    u"AND NU_CMPT_MOVIMENTO = NU_CMPT_MOVIMENTO_ACOES AND NU_CMPT_MOVIMENTO = :P0 AND NU_CMPT_ATENDIMENTO >= "
    u":P1 "
    u"AND ST_ATENDIMENTO = :P2 AND ST_FASE > :P3 "
    u"ORDER BY NU_CMPT_MOVIMENTO, NU_CMPT_ATENDIMENTO, SQ_ATENDIMENTO, NU_LINHA"_s;

// The header's record count: the attendances the file carries (those of the
// scope that have actions).
const QString TDMExportacao::QryTotalArquivo =
    u"SELECT COUNT(*) TOTAL FROM TB_ATENDIMENTO WHERE NU_CMPT_MOVIMENTO = :P0 AND NU_CMPT_ATENDIMENTO >= :P1 "
    u"AND ST_ATENDIMENTO = :P2 AND ST_FASE > :P3 AND EXISTS (SELECT 1 FROM TB_ATENDIMENTO_ACOES "
    u"WHERE SQ_ATENDIMENTO_ACOES = SQ_ATENDIMENTO AND NU_CMPT_MOVIMENTO_ACOES = NU_CMPT_MOVIMENTO)"_s;

// The file carries the attendances of the scope that have actions: exactly
// those are marked.
const QString TDMExportacao::QryAtualizaExportacao =
    u"UPDATE TB_ATENDIMENTO SET DT_EXPORTACAO =:P0, ST_FASE =:P1 WHERE NU_CMPT_MOVIMENTO = :P2 "
    u"AND NU_CMPT_ATENDIMENTO >= :P3 AND ST_ATENDIMENTO = :P4 AND ST_FASE > :P5 "
    u"AND EXISTS (SELECT 1 FROM TB_ATENDIMENTO_ACOES WHERE SQ_ATENDIMENTO_ACOES = SQ_ATENDIMENTO "
    u"AND NU_CMPT_MOVIMENTO_ACOES = NU_CMPT_MOVIMENTO)"_s;

// No connection is opened here; Conexao opens it on first need.
TDMExportacao::TDMExportacao(TDMJUVO &dm, QObject *parent) : QObject(parent), m_dm(dm) {}

TDMExportacao::~TDMExportacao()
{
    // Rolls back whatever the run's connection still holds uncommitted.
    Desfaz();
}

QString TDMExportacao::InicioJanela(const QString &competencia)
{
    // The window covers the given competence and the three before it, and the statements compare
    // NU_CMPT_ATENDIMENTO >= this value.
    return SomaMesesCompetencia(competencia, -3);
}

QString TDMExportacao::CaminhoProtocolo(const QString &arquivo)
{
    // With fewer than four characters there is no suffix to keep, so "AB" gives "AB_PROTOCOLO".
    // Otherwise the marker goes in before the last four characters.
    if (arquivo.size() < 4)
        return arquivo + u"_PROTOCOLO"_s;
    return arquivo.left(arquivo.size() - 4) + u"_PROTOCOLO"_s + arquivo.right(4);
}

Banco &TDMExportacao::Conexao()
{
    // An open connection is reused, so the pieces of one run share its transaction.
    if (m_conexao && m_conexao->aberto())
        return *m_conexao;
    // Each new connection gets a distinct name, even across instances, because the counter is
    // shared and atomic.
    static QAtomicInt contador;
    m_conexao = std::make_unique<Banco>(m_dm.BDJUVO.nomeConexao() + u"_EXPORTACAO_"_s +
                                        QString::number(contador.fetchAndAddRelaxed(1)));
    QString erro;
    if (!m_conexao->abre(m_dm.BDJUVO.servidor(), m_dm.BDJUVO.arquivo(), &erro)) {
        // Dropped on failure so that the next call tries to open it again rather than reusing a
        // closed one.
        m_conexao.reset();
        throw ErroBanco(erro);
    }
    return *m_conexao;
}

void TDMExportacao::IniciaTransacao()
{
    Banco &b = Conexao();
    // A transaction is started only when none is active, so successive pieces of a run read the
    // same snapshot.
    if (!b.transacaoAtiva())
        b.iniciaTransacao();
}

void TDMExportacao::Confirma()
{
    // Does nothing when no connection has been opened.
    if (m_conexao)
        m_conexao->confirma();
}

void TDMExportacao::Desfaz() noexcept
{
    // Also called from the destructor, so it must not throw.
    if (m_conexao)
        m_conexao->desfaz();
}

ContagemExportacao TDMExportacao::ContaAtendimentos()
{
    IniciaTransacao();
    const QString cmpt = m_dm.CompetenciaAtual;
    Consulta c(Conexao(), QryContagem);
    // F1 "0" counts the attendances in phase 0, S1 "0" those without findings and C1 "1" those
    // with findings.
    c.liga(u"F1"_s, u"0"_s).liga(u"S1"_s, u"0"_s).liga(u"C1"_s, u"1"_s);
    c.liga(u"M0"_s, cmpt).liga(u"M1"_s, InicioJanela(cmpt));
    c.executa();
    ContagemExportacao r;
    // With no row every count stays 0, and Exporta then refuses with "nothing to export".
    if (c.temLinha()) {
        r.total = c.inteiro(u"TOTAL_ATENDIMENTO"_s);
        r.novos = c.inteiro(u"TOTAL_NOVO"_s);
        r.semErro = c.inteiro(u"TOTAL_SEM_ERRO"_s);
        r.comErro = c.inteiro(u"TOTAL_COM_ERRO"_s);
    }
    return r;
}

namespace
{

// Binds the scope shared by QryCampoControle, QryExportacao and QryTotalArquivo: the competence,
// the window start, status "0" and a phase above "0". So all three see the same attendances.
void ligaEscopo(Consulta &c, const QString &competencia)
{
    c.liga(u"P0"_s, competencia).liga(u"P1"_s, TDMExportacao::InicioJanela(competencia));
    c.liga(u"P2"_s, u"0"_s).liga(u"P3"_s, u"0"_s);
}

} // namespace

QString TDMExportacao::CalculaCampoControle()
{
    IniciaTransacao();
    Consulta c(Conexao(), QryCampoControle);
    ligaEscopo(c, m_dm.CompetenciaAtual);
    c.executa();
    SomaCampoControle soma;
    // Reset first, so the count reflects this computation only.
    m_linhasControle = 0;
    while (c.proximo()) {
        // Column 2 (CPF) only takes part in the order; the sum receives CNES, CNS, procedure and
        // quantity.
        soma.adiciona(c.valor(0).toString(), c.valor(1).toString(), c.valor(3).toString(),
                      c.valor(4).toString());
        ++m_linhasControle;
    }
    return soma.resultado();
}

int TDMExportacao::AtualizaExportacao(int esperados)
{
    IniciaTransacao();
    const QString cmpt = m_dm.CompetenciaAtual;
    Consulta c(Conexao(), QryAtualizaExportacao);
    // The scope is the same as in ligaEscopo but bound as P2 to P5, because P0 and P1 carry the
    // new values: the session date and phase "2".
    c.liga(u"P0"_s, m_dm.DataSessao).liga(u"P1"_s, u"2"_s).liga(u"P2"_s, cmpt);
    c.liga(u"P3"_s, InicioJanela(cmpt)).liga(u"P4"_s, u"0"_s).liga(u"P5"_s, u"0"_s);
    c.executa();
    // Read and marked in one snapshot: the attendances of the scope that
    // have actions are exactly those the file carries, and a row changed
    // meanwhile by another workstation is an update conflict, never a
    // silent difference.
    const int marcados = c.linhasAfetadas();
    // -1 skips the check. Exporta passes the attendances written, so 10 written but 9 marked
    // throws, and the caller rolls back.
    if (esperados >= 0 && marcados != esperados)
        throw ErroBanco(u"ATENDIMENTOS ALTERADOS DURANTE A EXPORTAÇÃO"_s);
    return marcados;
}

ResultadoExportacao TDMExportacao::Exporta(const QString &nome, const QString &pasta,
                                           const ProgressoExportacao &progresso)
{
    ResultadoExportacao r;
    // Starts as a refusal, so every early return before writing reports Recusada.
    r.situacao = ResultadoExportacao::Recusada;
    // The run's connection is not kept after it, whatever its end: a
    // restore needs the database free.
    struct FechaConexao {
        std::unique_ptr<Banco> &conexao;
        ~FechaConexao() { conexao.reset(); }
    } fecha{m_conexao};
    // Rolls back, keeps the text for the caller, shows it as a warning and returns r as it stands.
    auto recusa = [&](const QString &texto) {
        Desfaz();
        r.mensagem = texto;
        Aviso(texto);
        return r;
    };
    // " ab1 " becomes "AB1" before validation and naming.
    const QString n = nome.trimmed().toUpper();
    if (n.isEmpty())
        return recusa(u"NOME DO ARQUIVO NÃO INFORMADO!"_s);
    // The name becomes part of a file name in the chosen folder.
    if (!NomeArquivoProducaoValido(n))
        return recusa(Linhas({u"NOME DO ARQUIVO INVÁLIDO!"_s, u"USE ATÉ 6 LETRAS OU NÚMEROS."_s}));
    // The report's path derives from the file's, so both land in the same folder.
    r.arquivo = QDir(pasta).absoluteFilePath(NomeArquivoProducao(n, m_dm.CompetenciaAtual));
    r.protocolo = CaminhoProtocolo(r.arquivo);

    if (progresso.ofereceBackup)
        progresso.ofereceBackup();

    ContagemExportacao contagem;
    try {
        // Loads the gestor's fields used later by the header and the report. A database error here
        // ends the run as Falhou, not Recusada.
        m_dm.LeGestor();
        // Every read of the run comes from one snapshot taken now.
        Desfaz();
        contagem = ContaAtendimentos();
    } catch (const ErroBanco &e) {
        Desfaz();
        r.situacao = ResultadoExportacao::Falhou;
        r.mensagem = Linhas({kNaoFoiPossivel, e.texto()});
        Erro(r.mensagem);
        return r;
    }
    // Checked in this order: nothing to export, then unchecked attendances, then findings, which
    // only prompt a question.
    if (contagem.total == 0)
        return recusa(u"NÃO HÁ ATENDIMENTOS PARA EXPORTAR!"_s);
    if (contagem.novos > 0)
        return recusa(u"EXISTE ATENDIMENTO SEM VERIFICAÇÃO DE PENDÊNCIA!"_s);
    if (contagem.comErro > 0 &&
        MostraMensagem(
            u"AVISO"_s,
            Linhas({u"O MOVIMENTO A SER EXPORTADO POSSUI ATENDIMENTO COM ERRO."_s,
                    u"O ATENDIMENTO COM ERRO NÃO SERÁ EXPORTADO."_s, QString(), u"DESEJA CONTINUAR?"_s}),
            Icone::Aviso, Botoes::SimNao, Resposta::Nao) != Resposta::Sim) {
        // Any answer other than Sim (the default is Nao) rolls back and leaves the run Recusada.
        Desfaz();
        return r;
    }

    if (progresso.iniciou)
        progresso.iniciou();
    // arquivo and protocolo are kept from r; the counts and the outcome come from the writing.
    const ResultadoExportacao gravado = GravaArquivoProducao(r.arquivo, progresso);
    r.situacao = gravado.situacao;
    r.campoControle = gravado.campoControle;
    r.atendimentos = gravado.atendimentos;
    r.acoes = gravado.acoes;
    r.somaQuantidades = gravado.somaQuantidades;
    r.mensagem = gravado.mensagem;
    // The report is written only for a complete export.
    if (r.situacao == ResultadoExportacao::Concluida) {
        DadosProtocolo d;
        d.momento = Agora();
        d.competencia = m_dm.CompetenciaAtual;
        d.nomeGestor = m_dm.NomeGestor;
        d.siglaGestor = m_dm.SiglaGestor;
        d.cnpjGestor = m_dm.CNPJGestor;
        d.nomeSecretaria = m_dm.NomeSecretaria;
        d.tipoSecretaria = m_dm.TipoSecretaria;
        d.arquivo = r.arquivo;
        d.atendimentos = r.atendimentos;
        d.acoes = r.acoes;
        d.somaQuantidades = r.somaQuantidades;
        d.campoControle = r.campoControle;
        QString erro;
        if (GravaProtocolo(r.protocolo, d, &erro)) {
            if (progresso.abreProtocolo)
                progresso.abreProtocolo(r.protocolo);
        } else {
            // The file and its marking stand; only the report is missing.
            r.situacao = ResultadoExportacao::ProtocoloFalhou;
            r.mensagem = Linhas({kNaoFoiPossivel, r.protocolo, erro});
            Erro(r.mensagem);
        }
    }
    // Dropped before terminou runs, so the database is already free when the window is told the
    // run ended.
    m_conexao.reset();
    if (progresso.terminou)
        progresso.terminou();
    return r;
}

ResultadoExportacao TDMExportacao::GravaArquivoProducao(const QString &caminho,
                                                        const ProgressoExportacao &progresso)
{
    ResultadoExportacao r;
    // Starts as Falhou; only the path that reaches the end sets Concluida.
    r.situacao = ResultadoExportacao::Falhou;
    const QString cmpt = m_dm.CompetenciaAtual;
    // Written under a temporary name in the same folder; it takes its own
    // name only once whole.
    QSaveFile arquivo(caminho);
    // Without the fallback, a folder where no temporary file can be made makes open fail rather
    // than write the final file in place.
    arquivo.setDirectWriteFallback(false);
    // Cancelling discards the temporary file, so a failure leaves no file and no marking.
    auto falha = [&](const QString &titulo, const QString &causa) {
        arquivo.cancelWriting();
        Desfaz();
        r.situacao = ResultadoExportacao::Falhou;
        r.mensagem = causa.isEmpty() ? titulo : Linhas({titulo, causa});
        Erro(r.mensagem);
        return r;
    };
    if (!arquivo.open(QIODevice::WriteOnly))
        return falha(kNaoFoiPossivel, caminho + u": "_s + arquivo.errorString());

    try {
        // Must come first: it sets m_linhasControle, read on the next line.
        r.campoControle = CalculaCampoControle();
        const int totalAcoes = m_linhasControle; // the control query reads every action row
        int totalArquivo = 0;
        {
            // Counts only attendances that have actions, which is the number the grouping loop
            // below writes.
            Consulta t(Conexao(), QryTotalArquivo);
            ligaEscopo(t, cmpt);
            t.executa();
            if (t.temLinha())
                totalArquivo = t.valor(0).toInt();
        }
        // One step for the header plus one per action: 3 actions give a maximum of 4, with the
        // header at 1 and the actions at 2 to 4.
        if (progresso.maximo)
            progresso.maximo(1 + totalAcoes);
        if (progresso.valor)
            progresso.valor(0);

        EscritorProducao escritor(arquivo);
        const LayoutProducao &cab = LayoutProducao::Cabecalho();
        QStringList h = cab.valoresVazios();
        h[cab.indice(u"NU_CMPT_MOVIMENTO")] = cmpt;
        h[cab.indice(u"QT_ATENDIMENTOS")] = QString::number(totalArquivo);
        h[cab.indice(u"CAMPO_CONTROLE")] = r.campoControle;
        h[cab.indice(u"NO_GESTOR")] = m_dm.NomeGestor;
        h[cab.indice(u"CO_SIGLA")] = m_dm.SiglaGestor;
        h[cab.indice(u"NU_CNPJ")] = m_dm.CNPJGestor;
        h[cab.indice(u"NO_SECRETARIA")] = m_dm.NomeSecretaria;
        h[cab.indice(u"TP_SECRETARIA")] = m_dm.TipoSecretaria;
        h[cab.indice(u"DT_GERACAO")] = DataArquivo(m_dm.DataSessao);
        h[cab.indice(u"VERSAO_KIT")] = m_dm.VersaoKit;
        escritor.escreve(cab, h);
        if (progresso.valor)
            progresso.valor(1);

        Consulta c(Conexao(), QryExportacao);
        ligaEscopo(c, cmpt);
        c.executa();
        // The fields are kept for AjustaValorChar, and each index is looked up once rather than
        // per row.
        const QSqlRecord registro = c.registro();
        QList<QSqlField> colunas;
        for (int i = 0; i < registro.count(); ++i)
            colunas << registro.field(i);
        const int iSq = registro.indexOf(u"SQ_ATENDIMENTO"_s);
        const int iQtd = registro.indexOf(u"NU_QUANTIDADE"_s);
        const int iSistema = registro.indexOf(u"CO_SISTEMA_ORIGEM"_s);

        // Each field's source, resolved once.
        auto origens = [&](const LayoutProducao &l) {
            QList<OrigemCampo> o;
            for (const CampoProducao &campo : l.campos()) {
                const QString nome = campo.nomeCampo();
                OrigemCampo f;
                // Fixed fields and check-digit fields stay as the layout's empty value; the writer
                // is left to fill them.
                if (campo.fixo || campo.preenchimento == Preenchimento::Verificador)
                    f.tipo = OrigemCampo::Fixo;
                else if (nome == u"CO_UF_GESTOR"_s)
                    f.tipo = OrigemCampo::UFGestor;
                else if (nome == u"QT_ACOES"_s)
                    f.tipo = OrigemCampo::QuantidadeAcoes;
                else if (nome == u"SISTEMA_ORIGEM"_s)
                    f.tipo = OrigemCampo::SistemaOrigem;
                else {
                    // DT_ENCERRAMENTO_2 reads the same column as DT_ENCERRAMENTO. A name with no
                    // column throws, and the catch below turns that into Falhou before any line is
                    // written.
                    f.coluna = registro.indexOf(nome == u"DT_ENCERRAMENTO_2"_s ? u"DT_ENCERRAMENTO"_s : nome);
                    if (f.coluna < 0)
                        throw ErroBanco(u"COLUNA AUSENTE NA EXPORTAÇÃO: "_s + nome);
                    // Any field whose name starts with "DT_" is converted as a date; the rest go
                    // through AjustaValorChar.
                    f.tipo = nome.startsWith(u"DT_"_s) ? OrigemCampo::Data : OrigemCampo::Coluna;
                }
                o << f;
            }
            return o;
        };
        const LayoutProducao &la = LayoutProducao::Atendimento();
        const LayoutProducao &lc = LayoutProducao::Acao();
        const QList<OrigemCampo> origemAtendimento = origens(la);
        const QList<OrigemCampo> origemAcao = origens(lc);
        const int iQtAcoes = la.indice(u"QT_ACOES");

        // Reads the current row of c, so it must be called while that row is current.
        auto valores = [&](const LayoutProducao &l, const QList<OrigemCampo> &o) {
            QStringList v = l.valoresVazios();
            for (qsizetype i = 0; i < o.size(); ++i) {
                switch (o[i].tipo) {
                case OrigemCampo::Fixo:
                case OrigemCampo::QuantidadeAcoes:
                    break;
                case OrigemCampo::Coluna:
                    v[i] = AjustaValorChar(colunas[o[i].coluna], c.query().value(o[i].coluna)).toString();
                    break;
                case OrigemCampo::Data:
                    v[i] = DataArquivo(c.query().value(o[i].coluna).toDate());
                    break;
                case OrigemCampo::UFGestor:
                    v[i] = m_dm.CodigoUFGestor;
                    break;
                case OrigemCampo::SistemaOrigem:
                    // "1" (blanks around it allowed) gives "ZUB"; anything else gives an empty
                    // field.
                    v[i] = c.query().value(iSistema).toString().trimmed() == u"1"_s ? u"ZUB"_s : QString();
                    break;
                }
            }
            return v;
        };

        // The rows of one attendance are gathered, then written: its line
        // first, whatever the number of its first action, then its actions.
        int sqAtual = -1;
        QStringList atendimento;
        // The action lines are kept as finished bytes, because QT_ACOES must be known before the
        // attendance line is written.
        QList<QByteArray> acoes;
        auto descarrega = [&] {
            // Before the first row there is nothing gathered, so the first call writes nothing.
            if (sqAtual < 0)
                return;
            // An attendance with 3 gathered actions gets "3" in QT_ACOES.
            atendimento[iQtAcoes] = QString::number(acoes.size());
            escritor.escreve(la, atendimento);
            for (const QByteArray &a : acoes)
                escritor.escreveBytes(a);
            ++r.atendimentos;
            r.acoes += int(acoes.size());
            acoes.clear();
        };
        int lidas = 0;
        while (c.proximo()) {
            const int sq = c.query().value(iSq).toInt();
            // A new SQ_ATENDIMENTO writes out the previous attendance and takes the new one's
            // fields from its first row.
            if (sq != sqAtual) {
                descarrega();
                sqAtual = sq;
                atendimento = valores(la, origemAtendimento);
            }
            acoes << MontaLinhaProducao(lc, valores(lc, origemAcao));
            // Summed per action row, for the result and the report.
            r.somaQuantidades += c.query().value(iQtd).toLongLong();
            ++lidas;
            if (progresso.valor)
                progresso.valor(1 + lidas);
            // Gives the window a chance to repaint every 200 rows.
            if (progresso.processaEventos && lidas % 200 == 0)
                progresso.processaEventos();
            // Stops reading once writing has failed; the error is reported after the final
            // write-out.
            if (!escritor.ok())
                break;
        }
        // Writes the last attendance, which no later SQ change would trigger.
        descarrega();
        if (!escritor.ok())
            return falha(kNaoFoiPossivel, caminho + u": "_s + escritor.erro());
    } catch (const ErroBanco &e) {
        return falha(kNaoFoiPossivel, e.texto());
    }

    try {
        // A count that differs from the attendances written throws and fails the run under
        // kErroAtualizar.
        AtualizaExportacao(r.atendimentos);
    } catch (const ErroBanco &e) {
        return falha(kErroAtualizar, e.texto());
    }
    // The file takes its name, then the marking is committed; a commit that
    // fails takes the file away again.
    if (!arquivo.commit()) {
        const QString causa = caminho + u": "_s + arquivo.errorString();
        Desfaz();
        r.mensagem = Linhas({kNaoFoiPossivel, causa});
        Erro(r.mensagem);
        return r;
    }
    try {
        Confirma();
    } catch (const ErroBanco &e) {
        // The file is already in place, so a failed commit removes it, and neither the file nor
        // the marking remains.
        QFile::remove(caminho);
        Desfaz();
        r.mensagem = Linhas({kErroAtualizar, e.texto()});
        Erro(r.mensagem);
        return r;
    }
    // The marking was committed on the export's own connection: the shared
    // transaction starts again so that the windows read it.
    try {
        // The failure is ignored because the marking is already committed.
        if (m_dm.BDJUVO.transacaoAtiva())
            m_dm.BDJUVO.confirmaRetendo();
    } catch (const ErroBanco &) {
        // The next window that needs it starts it again.
    }
    r.situacao = ResultadoExportacao::Concluida;
    r.mensagem = u"ARQUIVO DE EXPORTAÇÃO GERADO COM SUCESSO!"_s;
    Sucesso(r.mensagem);
    return r;
}

QStringList TDMExportacao::LinhasProtocolo(const DadosProtocolo &d)
{
    // Every separator line is 85 characters wide.
    const QString asteriscos(85, u'*');
    const QString brancos(85, u' ');
    const QString hifens(85, u'-');
    // tipoSecretaria "M" shows MUNICIPAL; any other value shows ESTADUAL.
    return {
        asteriscos,
        QString(26, u' ') + u"JUVO"_s + QString(6, u' ') + u"03.03"_s,
        d.momento.toString(u"dd/MM/yyyy  HH:mm:ss"_s) +
            u"    RELATORIO DE OCORRENCIA NA EXPORTAÇÃO DO JUVO        "_s + d.competencia,
        asteriscos,
        brancos,
        hifens,
        u"                          ORGAO RESPONSAVEL PELA INFORMACAO                          "_s,
        hifens,
        brancos,
        u"     NOME : "_s + d.nomeGestor,
        u"     SIGLA: "_s + d.siglaGestor,
        u"     CGC  : "_s + d.cnpjGestor,
        brancos,
        u"     Carimbo e Assinatura: ________________________                                  "_s,
        brancos,
        hifens,
        u"                   SECRETARIA DE SAUDE DE DESTINO DOS ATENDIMENTOS                   "_s,
        hifens,
        brancos,
        u"     NOME  : "_s + d.nomeSecretaria,
        u"     ORGAO : "_s + (d.tipoSecretaria == u"M"_s ? u"MUNICIPAL"_s : u"ESTADUAL"_s),
        brancos,
        hifens,
        u"                                   ARQUIVO GERADO                                    "_s,
        hifens,
        brancos,
        u"     NOME: "_s + d.arquivo,
        u"     ATENDIMENTOS EXPORTADOS : "_s + QString::number(d.atendimentos),
        u"     TOTAL DE AÇÕES          : "_s + QString::number(d.acoes),
        u"     SOMA DAS QUANT DAS AÇÕES: "_s + QString::number(d.somaQuantidades),
        brancos,
        hifens,
        u"                                TIPO DE PROCESSAMENTO                                "_s,
        hifens,
        brancos,
        u"     NORMAL[  ] - CORRECAO [  ] - SUBSTITUICAO [  ]                                  "_s,
        brancos,
        brancos,
        u"     CAMPO DE CONTROLE DA REMESSA A SUBSTITUIR: __________                           "_s,
        brancos,
        brancos,
        u"     DATA GERACAO DA REMESSA A SUBSTITUIR     : __/__/____                           "_s,
        brancos,
        hifens,
        u"CAMPO DE CONTROLE : "_s + d.campoControle,
        hifens,
        brancos,
        brancos,
        u"Setor de Recebimento: _____________________________________________ Data: __/__/____ "_s,
        brancos,
        brancos,
        u"Carimbo e Assinatura: _____________________________________________                  "_s,
        brancos,
        brancos,
        brancos,
        u"(ENCAMINHAR ESTE RELATORIO JUNTAMENTE COM O DISQUETE DE ATENDIMENTOS GERADOS).       "_s,
    };
}

bool TDMExportacao::GravaProtocolo(const QString &caminho, const DadosProtocolo &dados, QString *erro)
{
    QByteArray bytes;
    // Each line is encoded as Windows-1252 and ended with CR LF, like the production file.
    for (const QString &l : LinhasProtocolo(dados))
        bytes += Win1252::codifica(l) + "\r\n";
    // Replaced whole, like the production file.
    QSaveFile f(caminho);
    f.setDirectWriteFallback(false);
    // Stops at the first failing step; a short write is never committed, and QSaveFile discards an
    // uncommitted temporary file.
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit())
        return true;
    // erro may be null when the caller needs only the outcome.
    if (erro)
        *erro = f.errorString();
    return false;
}
