// Speed of the production import: a file of ATENDIMENTOS attendances with
// two actions each (half of them of patients already registered, half of
// new ones) into a database that already holds 50,000 attendances and
// 20,000 patients, against a bare loop of the client API writing the same
// rows into a copy of the same database: the same patient inserts and
// updates, attendance and action inserts, prepared once, one transaction,
// the values already in memory and no look-up at all.
//
//   bench_importacao [ATENDIMENTOS] [RODADAS]   (10,000 and 1 by default)
//
// Prints per round the import's time, its rate in lines per second and the
// bare loop's, and their ratio (the medians when there are several rounds).

#include "ArquivosImportacao.h"
#include "data/InsercaoEmLote.h"
#include "exchange/LeituraProducao.h"
#include "exchange/UDMImportacao.h"

#include "Apoio.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <ibase.h>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;
using namespace producao;
using namespace importacao;

namespace
{

using Apoio::textoStatus;

// Patients in the registry before the import. A registered patient k has CNS 800000000000000+k and
// CPF 20000000000+k. GEN_PACIENTE is set to this count, so new patients are numbered after it.
constexpr int kPacientes = 20000;
// Attendances already in the database. The bare loop numbers the file's attendances from
// kAtendimentos+1, and GEN_ATENDIMENTO_2015 is set to the same count.
constexpr int kAtendimentos = 50000;

// One stream on stdout for every report line. Each report is flushed so a round's progress shows
// while the next step runs.
QTextStream &saida()
{
    static QTextStream s(stdout);
    return s;
}

// The registry and the attendances already there: four competences, their
// patients among the 20,000.
void preenche(TDMJUVO &dm)
{
    // The patients, attendances and actions all go into a single transaction, committed once after
    // both loops.
    TransacaoLote t({&dm.BDJUVO});
    InsercaoEmLote p(
        t, dm.BDJUVO,
        u"INSERT INTO TB_PACIENTE (SQ_PACIENTE, NU_CNS, NU_CPF, NO_PACIENTE, DT_NASCIMENTO, TP_SEXO, "
        u"CO_NACIONALIDADE, CO_MUNICIPIO, SG_UF) VALUES (:SQ, :CNS, :CPF, :NOME, '1970-01-01', 'F', "
        u"'010', '355030', 'SP')"_s);
    for (int k = 1; k <= kPacientes; ++k) {
        // Parameters are bound by position, in the order the named placeholders appear in the SQL:
        // 0 is :SQ, 1 :CNS, 2 :CPF, 3 :NOME.
        p.inteiro(0, k);
        p.texto(1, QString::number(800000000000000LL + k));
        p.texto(2, QString::number(20000000000LL + k));
        p.texto(3, u"PACIENTE REGISTRADO %1"_s.arg(k));
        if (!p.executa())
            qFatal("paciente: %s", qPrintable(p.ultimoErro()));
    }
    InsercaoEmLote a(
        t, dm.BDJUVO,
        u"INSERT INTO TB_ATENDIMENTO (SQ_ATENDIMENTO, NU_CMPT_MOVIMENTO, NU_CMPT_ATENDIMENTO, "
        u"TP_INSTRUMENTO, "
        u"CO_CNES, DT_INICIAL, SQ_PACIENTE, ST_PACIENTE_SEM_CPF_REGCIVIL, NU_PACIENTE_CNS, NU_PACIENTE_CPF, "
        u"NO_PACIENTE, TP_SEXO, CO_NACIONALIDADE, CO_MUNICIPIO, ST_PACIENTE_SITUACAO_RUA, "
        u"ST_PACIENTE_USUARIO_DROGA, CO_SISTEMA_ORIGEM, ST_ATENDIMENTO, ST_FASE) VALUES (:SQ, :MOV, :CMPT, "
        u"'2', "
        u"'2023067', :DT, :PAC, 'S', :CNS, :CPF, :NOME, 'F', '010', '355030', 'N', 'N', '1', '0', '1')"_s);
    InsercaoEmLote c(
        t, dm.BDJUVO,
        u"INSERT INTO TB_ATENDIMENTO_ACOES (SQ_ATENDIMENTO_ACOES, NU_CMPT_MOVIMENTO_ACOES, NU_LINHA, "
        u"CO_PROCEDIMENTO, DT_REALIZACAO, NU_QUANTIDADE, CO_INE) VALUES (:SQ, :MOV, 1, '0301080208', "
        u":DT, 1, '0000000000')"_s);
    const QString competencias[] = {u"201509"_s, u"201510"_s, u"201511"_s, u"201512"_s};
    for (int k = 1; k <= kAtendimentos; ++k) {
        // k % 4 spreads the attendances evenly over the four months; k=1 gives 201510 and k=4
        // gives 201509.
        const QString cmpt = competencias[k % 4];
        // The patient cycles through the registry: k=19999 gives 20000 and k=20000 gives 1, so
        // each patient has two or three attendances.
        const int pac = 1 + k % kPacientes;
        // ISO date within the competence, with the day kept in 1..28 so it exists in every month.
        // For k=30: competencias[2] is 201511 and the day is 3, giving "2015-11-03".
        const QString data =
            cmpt.left(4) + u'-' + cmpt.mid(4, 2) + u'-' + u"%1"_s.arg(1 + k % 28, 2, 10, QLatin1Char('0'));
        a.inteiro(0, k);
        a.texto(1, cmpt);
        a.texto(2, cmpt);
        a.texto(3, data);
        a.inteiro(4, pac);
        a.texto(5, QString::number(800000000000000LL + pac));
        a.texto(6, QString::number(20000000000LL + pac));
        a.texto(7, u"PACIENTE REGISTRADO %1"_s.arg(pac));
        if (!a.executa())
            qFatal("atendimento: %s", qPrintable(a.ultimoErro()));
        // Each preloaded attendance gets exactly one action, with the same sequence number and
        // competence.
        c.inteiro(0, k);
        c.texto(1, cmpt);
        c.texto(2, data);
        if (!c.executa())
            qFatal("ação: %s", qPrintable(c.ultimoErro()));
    }
    t.confirma();
    // Generators change only when committed.
    executa(dm.BDJUVO, u"SET GENERATOR GEN_PACIENTE TO %1"_s.arg(kPacientes));
    // Created and then set, so values drawn from it after the preload follow the 50,000
    // attendances already stored.
    executa(dm.BDJUVO, u"CREATE GENERATOR GEN_ATENDIMENTO_2015"_s);
    executa(dm.BDJUVO, u"SET GENERATOR GEN_ATENDIMENTO_2015 TO %1"_s.arg(kAtendimentos));
}

// Attendance i of the file: even ones of a registered patient, odd ones of
// a new patient; another unit than the attendances already there.
QMap<QString, QString> atendimentoDoArquivo(int i)
{
    // Even i refers to a registered patient: i=0 gives 1, i=2 gives 2, and i=40000 wraps back to
    // 1. Odd i gets a CNS of 900000000000000+i and a CPF of 30000000000+i, outside the registry's
    // ranges, so each odd attendance creates a distinct new patient.
    const bool registrado = i % 2 == 0;
    const qint64 pac = registrado ? 1 + (i / 2) % kPacientes : 0;
    return atendimento({
        {u"CO_CNES"_s, u"7654321"_s},
        {u"NU_PACIENTE_CPF"_s, QString::number(registrado ? 20000000000LL + pac : 30000000000LL + i)},
        {u"NU_PACIENTE_CNS"_s, QString::number(registrado ? 800000000000000LL + pac : 900000000000000LL + i)},
        {u"NO_PACIENTE"_s, u"PACIENTE DO ARQUIVO %1"_s.arg(i)},
        {u"DT_INICIAL"_s, u"201512%1"_s.arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
    });
}

// A header, then one attendance line and two action lines per attendance. For n=10000 that is
// 30001 lines, the count both rates are divided by.
QList<QByteArray> linhasDoArquivo(int n)
{
    QList<QByteArray> l{linhaCabecalho()};
    l.reserve(1 + 3 * n);
    for (int i = 0; i < n; ++i) {
        const QMap<QString, QString> a = atendimentoDoArquivo(i);
        l << linhaAtendimento(a) << linhaAcao(a) << linhaAcao(a, {{u"CO_PROCEDIMENTO"_s, u"0301080232"_s}});
    }
    return l;
}

// ---------------------------------------------------------------------------
// The bare loop.

bool falhou(const ISC_STATUS *s)
{
    // Firebird status vector rule: an error shows as 1 in the first slot followed by a nonzero
    // code.
    return s[0] == 1 && s[1] != 0;
}

// One prepared statement whose parameters are all UTF-8 texts (NULL for a
// null string).
class Comando
{
public:
    // The named parameters are turned into positional ones, and their names are kept in nomes in
    // order. Every parameter is described by hand as nullable UTF-8 text of at most 256 bytes,
    // with no describe of the bind; the server converts each text to its column's type.
    Comando(isc_db_handle *db, isc_tr_handle *tr, const QString &sql) : m_tr(tr)
    {
        const QString convertido = InsercaoEmLote::ConverteParametros(sql, &nomes);
        ISC_STATUS_ARRAY st{};
        isc_dsql_allocate_statement(st, db, &m_stmt);
        isc_dsql_prepare(st, tr, &m_stmt, 0, convertido.toUtf8().constData(), SQL_DIALECT_V6, nullptr);
        if (falhou(st))
            qFatal("prepare: %s", qPrintable(textoStatus(st)));
        const int n = int(nomes.size());
        // calloc zeroes the descriptor, sized for n variables; the destructor frees it. sqln and
        // sqld both equal n, so the descriptor covers exactly the statement's inputs.
        m_da = static_cast<XSQLDA *>(calloc(1, XSQLDA_LENGTH(n)));
        m_da->version = SQLDA_VERSION1;
        m_da->sqln = m_da->sqld = short(n);
        m_buf.resize(n);
        m_ind.assign(n, 0);
        for (int i = 0; i < n; ++i) {
            // Each buffer is laid out as a VARYING value: a 2-byte length, then the bytes.
            m_buf[i].resize(2 + 256);
            XSQLVAR &v = m_da->sqlvar[i];
            // The +1 flags the variable as nullable, so the server reads sqlind.
            v.sqltype = SQL_VARYING + 1;
            v.sqlsubtype = 4; // UTF-8
            v.sqllen = 256;
            v.sqldata = m_buf[i].data();
            v.sqlind = &m_ind[i];
        }
    }
    ~Comando()
    {
        ISC_STATUS_ARRAY st{};
        isc_dsql_free_statement(st, &m_stmt, DSQL_drop);
        free(m_da);
    }
    // Writes the length, then the bytes. For "SP" that is length 2 followed by 'S','P'. With nulo
    // the indicator becomes -1 and the server ignores the buffer contents.
    void liga(int i, const QByteArray &utf8, bool nulo = false)
    {
        m_ind[i] = nulo ? -1 : 0;
        const short n = short(utf8.size());
        std::memcpy(m_buf[i].data(), &n, 2);
        std::memcpy(m_buf[i].data() + 2, utf8.constData(), size_t(n));
    }
    // Runs with whatever the buffers hold now. Any failure ends the process, so a bad row cannot
    // be silently skipped in the timing.
    void executa()
    {
        ISC_STATUS_ARRAY st{};
        isc_dsql_execute(st, m_tr, &m_stmt, SQL_DIALECT_V6, m_da);
        if (falhou(st))
            qFatal("execute: %s", qPrintable(textoStatus(st)));
    }
    // Parameter names in binding order; linhasParaOLaco lays out each execution's values by these
    // names.
    QStringList nomes;

private:
    isc_tr_handle *m_tr;
    isc_stmt_handle m_stmt = 0;
    XSQLDA *m_da = nullptr;
    std::vector<std::vector<char>> m_buf;
    std::vector<short> m_ind;
};

// The rows the import writes, already made: one list of parameter values
// (UTF-8, empty for NULL) per statement execution, in order.
struct Execucoes {
    // valores and nulos run parallel to the nomes of that command, one entry per parameter.
    int comando; // 0 patient insert, 1 patient update, 2 attendance, 3 action
    QList<QByteArray> valores;
    QList<bool> nulos;
};

// Parses each line with the production readers and decides every write in advance. A type "15"
// line gives a patient insert or update, then an attendance insert; a type "16" line gives an
// action insert. The header matches neither type and is skipped.
QList<Execucoes> linhasParaOLaco(const QList<QByteArray> &linhas, const QList<QStringList> &nomes,
                                 const QDate &sessao)
{
    const LeituraLinhaProducao &la = LeituraLinhaProducao::Atendimento();
    const LeituraLinhaProducao &lc = LeituraLinhaProducao::Acao();
    // The patient statements name columns as TB_PACIENTE does. This maps them to the attendance
    // line's field names; any name not listed is looked up as it stands.
    const QMap<QString, QString> deParaPaciente = {
        {u"NU_CNS"_s, u"NU_PACIENTE_CNS"_s},
        {u"NU_CPF"_s, u"NU_PACIENTE_CPF"_s},
        {u"ST_SITUACAO_RUA"_s, u"ST_PACIENTE_SITUACAO_RUA"_s},
        {u"ST_SEM_CPF_REG_CIVIL"_s, u"ST_PACIENTE_SEM_CPF_REGCIVIL"_s}};
    QList<Execucoes> r;
    // Starting at the preloaded counts, the first attendance written gets 50001 and the first new
    // patient 20001.
    qint64 sqAtendimento = kAtendimentos, sqPaciente = kPacientes;
    qint64 atual = 0;
    int linhaAcao = 0;
    QStringList v, acao;
    QString causa;
    for (const QByteArray &l : linhas) {
        const QByteArrayView tipo = TipoLinhaProducao(l);
        if (tipo == QByteArrayView("15")) {
            if (!la.le(l, v, &causa))
                qFatal("linha: %s", qPrintable(causa));
            auto valor = [&](const QString &coluna) {
                const int i = la.indice(coluna);
                return i >= 0 ? v[i] : QString();
            };
            const QString cns = valor(u"NU_PACIENTE_CNS"_s);
            // Registered patients are recognised by a CNS starting with '8', and their sequence is
            // recovered from it: 800000000000007 gives patient 7. New patients take the next
            // number instead.
            const bool registrado = cns.startsWith(u'8');
            const qint64 pac = registrado ? cns.toLongLong() - 800000000000000LL : ++sqPaciente;
            // Values the import computes rather than reads. They win over any field of the same
            // name in the line.
            const QMap<QString, QString> derivados = {
                {u"SQ_PACIENTE"_s, QString::number(pac)},
                {u"ST_PACIENTE_SEM_CPF_REGCIVIL"_s, u"S"_s},
                {u"SQ_ATENDIMENTO"_s, QString::number(++sqAtendimento)},
                {u"NU_CMPT_MOVIMENTO"_s, u"201512"_s},
                {u"TP_INSTRUMENTO"_s, u"2"_s},
                {u"DT_REGISTRO"_s, sessao.toString(Qt::ISODate)},
                {u"ST_ATENDIMENTO"_s, u"0"_s},
                {u"ST_FASE"_s, u"0"_s},
            };
            // Each parameter takes its value from derivados first, then from the line; a field
            // absent from the line gives an empty string. Only empty DT_ columns are sent as NULL;
            // other empty values go as empty text.
            auto monta = [&](int comando, bool paciente) {
                Execucoes e{comando, {}, {}};
                for (const QString &nome : nomes[comando]) {
                    const QString coluna = paciente ? deParaPaciente.value(nome, nome) : nome;
                    const QString t = derivados.contains(coluna) ? derivados.value(coluna) : valor(coluna);
                    e.valores << t.toUtf8();
                    e.nulos << (t.isEmpty() && coluna.startsWith(u"DT_"_s));
                }
                return e;
            };
            // The patient write comes before the attendance that references it: an update for a
            // registered patient, an insert for a new one.
            r << monta(registrado ? 1 : 0, true) << monta(2, false);
            // atual carries the attendance number to the action lines that follow it, and
            // resetting linhaAcao numbers each attendance's actions 1, 2.
            atual = sqAtendimento;
            linhaAcao = 0;
        } else if (tipo == QByteArrayView("16")) {
            if (!lc.le(l, acao, &causa))
                qFatal("linha: %s", qPrintable(causa));
            ++linhaAcao;
            Execucoes e{3, {}, {}};
            for (const QString &nome : nomes[3]) {
                const int i = lc.indice(nome);
                // Keys and competence come from the enclosing attendance and CO_INE is fixed.
                // NU_QUANTIDADE is reparsed so leading zeros drop ("0001" becomes "1"); every
                // other field is copied from the line.
                const QString t = nome == u"SQ_ATENDIMENTO_ACOES"_s      ? QString::number(atual)
                                  : nome == u"NU_CMPT_MOVIMENTO_ACOES"_s ? u"201512"_s
                                  : nome == u"NU_LINHA"_s                ? QString::number(linhaAcao)
                                  : nome == u"CO_INE"_s                  ? u"0000000000"_s
                                  : nome == u"NU_QUANTIDADE"_s ? QString::number(acao[i].toLongLong())
                                                               : acao[i];
                e.valores << t.toUtf8();
                e.nulos << false;
            }
            r << e;
        }
    }
    return r;
}

// Attaches straight to the database copy with the UTF8 character set and one default transaction,
// and prepares the import's four statements. Only binding, execution and commit are timed. For
// n=10000, escritas becomes 10000 patient writes, 10000 attendances and 20000 actions, 40000 in
// all.
double lacoCru(const QString &arquivo, const QList<QByteArray> &linhas, const QDate &sessao, qint64 *escritas)
{
    QByteArray dpb;
    // Each parameter block item is laid out as its tag byte, a one-byte length, then the value.
    auto poe = [&](char item, const QByteArray &v) {
        dpb += item;
        dpb += char(v.size());
        dpb += v;
    };
    dpb += char(isc_dpb_version1);
    poe(isc_dpb_user_name, "SYSDBA");
    poe(isc_dpb_password, "qorbentil");
    poe(isc_dpb_lc_ctype, "UTF8");
    ISC_STATUS_ARRAY st{};
    isc_db_handle db = 0;
    const QByteArray nome = QFile::encodeName(arquivo);
    isc_attach_database(st, 0, nome.constData(), &db, short(dpb.size()), dpb.constData());
    if (falhou(st))
        qFatal("attach: %s", qPrintable(textoStatus(st)));
    isc_tr_handle tr = 0;
    isc_start_transaction(st, &tr, 1, &db, 0, nullptr);
    if (falhou(st))
        qFatal("transaction: %s", qPrintable(textoStatus(st)));
    {
        Comando comandos[] = {{&db, &tr, TDMImportacao::QryInserePaciente},
                              {&db, &tr, TDMImportacao::QryAtualizaPaciente},
                              {&db, &tr, TDMImportacao::QryInsereAtendimento},
                              {&db, &tr, TDMImportacao::QryInsereAcao}};
        // The names come from the prepared commands, so each value list lines up with its
        // statement's parameter positions.
        const QList<Execucoes> execucoes = linhasParaOLaco(
            linhas, {comandos[0].nomes, comandos[1].nomes, comandos[2].nomes, comandos[3].nomes}, sessao);
        *escritas = execucoes.size();
        // The timer starts after preparation and the conversion of the lines, leaving out the work
        // the import has to do itself.
        QElapsedTimer relogio;
        relogio.start();
        for (const Execucoes &e : execucoes) {
            Comando &c = comandos[e.comando];
            for (int i = 0; i < e.valores.size(); ++i)
                c.liga(i, e.valores[i], e.nulos[i]);
            c.executa();
        }
        isc_commit_transaction(st, &tr);
        if (falhou(st))
            qFatal("commit: %s", qPrintable(textoStatus(st)));
        // The elapsed time is taken before the detach, so the detach is not counted.
        const double s = relogio.nsecsElapsed() / 1e9;
        isc_detach_database(st, &db);
        return s;
    }
}

// Sorts a copy and takes the upper middle: {1,2,3,4} gives 3. An empty list gives 0.
double mediana(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // atoi returns 0 for non-numeric text, which std::max raises to 1.
    const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int rodadas = argc > 2 ? std::max(1, atoi(argv[2])) : 1;
    MensagensGravadas mensagens;
    UsaServicoMensagens usa(&mensagens);

    QTemporaryDir pasta;
    // The file is built once and read by every round; each round gets its own installation.
    const QList<QByteArray> linhas = linhasDoArquivo(n);
    const QString arquivoProducao = pasta.filePath(u"AABENCH.DEZ"_s);
    if (!grava(arquivoProducao, arquivo(linhas)))
        qFatal("cannot write the production file");
    saida() << u"arquivo: %1 atendimentos, %2 linhas, %3 MB; banco com %4 atendimentos e %5 pacientes\n"_s
                   .arg(n)
                   .arg(linhas.size())
                   .arg(QFileInfo(arquivoProducao).size() / 1048576.0, 0, 'f', 1)
                   .arg(kAtendimentos)
                   .arg(kPacientes);
    saida().flush();

    QList<double> taxaImportacao, taxaCru;
    for (int rodada = 1; rodada <= rodadas; ++rodada) {
        const QString instalacao = pasta.filePath(u"INSTALACAO%1"_s.arg(rodada));
        QDate sessao;
        {
            TDMJUVO dm(instalacao);
            if (!dm.Inicia())
                qFatal("installation: %s", qPrintable(dm.UltimoErroConexao));
            preparaInstalacao(dm, u"201512"_s, u"SECRETARIA DE DESTINO"_s);
            procedimentos(dm);
            QElapsedTimer preparo;
            preparo.start();
            preenche(dm);
            // The session date is kept so the reopened installation and the bare loop both stamp
            // DT_REGISTRO with the same date.
            sessao = dm.DataSessao;
            saida() << u"[%1] banco preenchido em %2 s\n"_s.arg(rodada).arg(preparo.nsecsElapsed() / 1e9, 0,
                                                                            'f', 1);
            saida().flush();
        }
        // The same database for the bare loop, copied while closed.
        const QString banco = QDir(instalacao).filePath(u"BANCO/BDJUVO.FDB"_s);
        const QString copia = pasta.filePath(u"CRU%1.FDB"_s.arg(rodada));
        if (!QFile::copy(banco, copia))
            qFatal("cannot copy the database");

        double tempoImportacao = 0;
        {
            TDMJUVO dm(instalacao);
            if (!dm.Inicia())
                qFatal("installation: %s", qPrintable(dm.UltimoErroConexao));
            // The installation is reopened as the application would open it, with the session date
            // of the first opening restored.
            dm.LeGestor();
            dm.DataSessao = sessao;
            TDMImportacao importacao(dm);
            ProgressoImportacao p;
            p.processaEventos = [] { QCoreApplication::processEvents(); };
            QElapsedTimer relogio;
            relogio.start();
            const ResultadoImportacaoProducao r = importacao.ImportaArquivoProducao(arquivoProducao, p);
            // This covers the whole import call, including reading the file and every look-up.
            tempoImportacao = relogio.nsecsElapsed() / 1e9;
            if (r.situacao != ResultadoImportacaoProducao::Importada)
                qFatal("import failed: %s", qPrintable(r.mensagem));
            saida()
                << u"[%1] importação: %2 s, %3 linhas/s (%4 atendimentos, %5 ações, %6 pacientes novos, %7 "
                   u"atualizados)\n"_s.arg(rodada)
                       .arg(tempoImportacao, 0, 'f', 2)
                       .arg(linhas.size() / tempoImportacao, 0, 'f', 0)
                       .arg(r.atendimentos)
                       .arg(r.acoes)
                       .arg(r.pacientesNovos)
                       .arg(r.pacientesAtualizados);
            saida().flush();
        }
        qint64 escritas = 0;
        // The bare loop runs on the untouched copy, not on the database the import has just
        // changed.
        const double tempoCru = lacoCru(copia, linhas, sessao, &escritas);
        saida() << u"[%1] laço cru da API do cliente: %2 s para as mesmas %3 escritas, %4 linhas/s\n"_s
                       .arg(rodada)
                       .arg(tempoCru, 0, 'f', 2)
                       .arg(escritas)
                       .arg(linhas.size() / tempoCru, 0, 'f', 0);
        saida().flush();
        // Both rates divide the same line count, so their ratio is simply tempoCru /
        // tempoImportacao.
        taxaImportacao << linhas.size() / tempoImportacao;
        taxaCru << linhas.size() / tempoCru;
        QFile::remove(copia);
    }
    const double imp = mediana(taxaImportacao), cru = mediana(taxaCru);
    // For example, an import at 3000 lines/s against a bare loop at 6000 prints 50.0%.
    saida() << u"\n%1importação %2 linhas/s, laço cru %3 linhas/s: razão %4%\n"_s
                   .arg(rodadas > 1 ? u"medianas: "_s : QString())
                   .arg(imp, 0, 'f', 0)
                   .arg(cru, 0, 'f', 0)
                   .arg(100 * imp / cru, 0, 'f', 1);
    return 0;
}
