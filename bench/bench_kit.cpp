// Speed and memory of the table-kit import on a kit of realistic size,
// against a bare insert loop of the same rows through the Firebird client.
//
//   bench_kit [ESCALA]    (ESCALA multiplies every file's record count; 1 by default)
//
// Prints the import's wall time, rows per second and peak memory, the same
// for a second import over the first (the usual case: a new competence
// replacing the last one), and the rate of the bare loop: one prepared
// statement per table executed once per row, in one transaction, on a new
// reference database with its keys and indexes in place.

#include "data/CriaBanco.h"
#include "data/Esquema.h"
#include "data/UDMJUVO.h"
#include "reference/UDMKITQEP.h"
#include "rules/Validacao.h"
#include "util/Mensagens.h"
#include "util/UFuncoes.h"

#include "Apoio.h"
#include "KitSintetico.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <ibase.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace KitSintetico;

namespace {

using Apoio::textoStatus;

// One stream on stdout is shared by every report line, so the flush calls after each block are
// what make a line appear before the next long measurement starts.
QTextStream &saida()
{
    static QTextStream s(stdout);
    return s;
}

long picoMemoriaKB()
{
    // On Linux ru_maxrss is the peak resident size in kilobytes since the process started, so it
    // never goes down; a later call can only report the same or a larger figure.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

long memoriaAtualKB()
{
    // The second field of statm is the resident size in pages; multiplying by the page size in KB
    // gives kilobytes. If the file cannot be read, or has fewer than two fields, the result is 0.
    QFile f(u"/proc/self/statm"_s);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> partes = f.readAll().split(' ');
    return partes.size() > 1 ? partes[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// ---------------------------------------------------------------------------
// The bare loop.

bool falhou(const ISC_STATUS *s)
{
    // In a Firebird status vector, element 0 equal to 1 with a nonzero element 1 marks an error; a
    // zero second element means success.
    return s[0] == 1 && s[1] != 0;
}

// One prepared INSERT with its parameters as UTF-8 text or 64-bit integers.
class InsercaoCrua
{
public:
    // Prepares the statement in the given transaction and builds one descriptor of n parameters.
    // Each slot starts as nullable UTF-8 VARYING text over its own 2+1024 byte buffer, with a zero
    // indicator meaning "not null". Any prepare failure ends the process.
    InsercaoCrua(isc_db_handle *db, isc_tr_handle *tr, const char *sql, int n) : m_tr(tr), m_n(n)
    {
        ISC_STATUS_ARRAY st{};
        isc_dsql_allocate_statement(st, db, &m_stmt);
        isc_dsql_prepare(st, tr, &m_stmt, 0, sql, SQL_DIALECT_V6, nullptr);
        if (falhou(st))
            qFatal("prepare: %s", qPrintable(textoStatus(st)));
        m_da = static_cast<XSQLDA *>(calloc(1, XSQLDA_LENGTH(n)));
        m_da->version = SQLDA_VERSION1;
        m_da->sqln = short(n);
        m_da->sqld = short(n);
        m_buf.assign(n, std::vector<char>(2 + 1024));
        m_ind.assign(n, 0);
        for (int i = 0; i < n; ++i) {
            XSQLVAR &v = m_da->sqlvar[i];
            v.sqltype = SQL_VARYING + 1;
            v.sqlsubtype = 4; // UTF-8
            v.sqllen = 1024;
            v.sqldata = m_buf[i].data();
            v.sqlind = &m_ind[i];
        }
    }
    // Drops the prepared statement and frees the descriptor allocated with calloc in the
    // constructor.
    ~InsercaoCrua()
    {
        ISC_STATUS_ARRAY st{};
        isc_dsql_free_statement(st, &m_stmt, DSQL_drop);
        free(m_da);
    }
    // VARYING layout: a 2-byte length, then the bytes. For "ABC" the buffer holds 3 followed by
    // 'A','B','C'. The text is used as given; there is no terminator.
    void texto(int i, const QByteArray &utf8)
    {
        const short n = short(utf8.size());
        std::memcpy(m_buf[i].data(), &n, 2);
        std::memcpy(m_buf[i].data() + 2, utf8.constData(), n);
    }
    // Turns the slot into a nullable INT64 with scale -escala, so the stored value is v /
    // 10^escala. For example, v = 12345 with escala 2 reaches the column as 123.45. The slot keeps
    // this type for every later row, and each caller here sets a given slot the same way on every
    // row.
    void inteiro(int i, qint64 v, int escala = 0)
    {
        XSQLVAR &x = m_da->sqlvar[i];
        x.sqltype = SQL_INT64 + 1;
        x.sqlscale = short(-escala);
        x.sqllen = 8;
        std::memcpy(m_buf[i].data(), &v, 8);
    }
    // A failed row, such as one that breaks a key, is counted and the loop goes on; only gravados
    // enter the row total, so rejected rows lower the measured rate.
    void executa()
    {
        ISC_STATUS_ARRAY st{};
        isc_dsql_execute(st, m_tr, &m_stmt, SQL_DIALECT_V6, m_da);
        if (falhou(st))
            ++recusados;
        else
            ++gravados;
    }
    // Both counters accumulate over the statement's whole life, across every execute.
    qint64 gravados = 0, recusados = 0;

private:
    isc_tr_handle *m_tr;
    int m_n;
    isc_stmt_handle m_stmt = 0;
    XSQLDA *m_da = nullptr;
    std::vector<std::vector<char>> m_buf;
    std::vector<short> m_ind;
};

// One timed load: wall seconds and the rows actually written.
struct Medida {
    double segundos = 0;
    qint64 linhas = 0;
};

// On a new database; or, substituindo, on the one a previous call filled,
// deleting its rows first in the same transaction as the import does.
Medida lacoCru(const QString &arquivo, const QList<ArquivoSintetico> &kit, bool substituindo)
{
    QString erro;
    // When substituindo, the schema is not created; the file written by the earlier call with the
    // same path is reused.
    if (!substituindo && !CriaBancoVazio(arquivo, EsquemaReferencia(), &erro))
        qFatal("banco: %s", qPrintable(erro));
    // Attached as Qt's driver attaches: UTF-8 as the connection's charset.
    QByteArray dpb;
    // DPB items are written as tag, one length byte, value; the single length byte keeps each
    // value under 256 bytes.
    auto poe = [&](char item, const QByteArray &v) {
        dpb += item;
        dpb += char(v.size());
        dpb += v;
    };
    // The buffer must start with the version byte before any item.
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

    // The clock starts after attach, so connecting is not counted, but the deletes, every insert
    // and the commit are.
    QElapsedTimer relogio;
    relogio.start();
    isc_tr_handle tr = 0;
    // A single transaction covers the deletes and all inserts, so a replacement is all or nothing.
    isc_start_transaction(st, &tr, 1, &db, 0, nullptr);
    if (substituindo)
        for (const QString &sql : TDMKITQEP::QryLimpaTabelas) {
            // Any failed delete ends the process; a row delete is not optional here, since
            // leftover rows would clash with the new keys.
            isc_dsql_execute_immediate(st, &db, &tr, 0, sql.toUtf8().constData(), SQL_DIALECT_V6, nullptr);
            if (falhou(st))
                qFatal("delete: %s", qPrintable(textoStatus(st)));
        }

    Medida m;
    auto u8 = [](const QString &s) { return s.toUtf8(); };
    for (const ArquivoSintetico &a : kit) {
        if (a.nome == u"S_PA.dbf"_s) {
            // 26 fields map to 25 parameters because fields 1 and 2 are joined into parameter 1.
            // After that, field k goes to parameter k-1; for example, field 4 goes to slot 3 as a
            // value with scale 2, and field 25 goes to slot 24.
            InsercaoCrua q(
                &db, &tr,
                "INSERT INTO TB_PROCEDIMENTO (DT_CMPT, CO_PROCEDIMENTO, NO_PROCEDIMENTO, VL_TOTAL, "
                "CO_RUBRICA, TP_CESSA_CREDITO, CO_COMPLEXIDADE, CO_CTF, TP_DOCUMENTO, NU_IDADE_MINIMA, "
                "NU_IDADE_MAXIMA, TP_SEXO, QT_MAXIMA, TP_LAUDO, ST_PRINCIPAL, ST_SECUNDARIO, ST_IDEBPA, "
                "ST_CNS_PACIENTE, ST_CNRAC, TP_SEMANAL, ST_ELETIVA, ST_APAC_CONTINUIDADE, ST_EXIGE_CBO, "
                "ST_CEO, ST_EXIGE_AUTORIZACAO) VALUES "
                "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                25);
            for (int i = 0; i < a.registros; ++i) {
                const QStringList r = a.registro(i);
                q.texto(0, u8(r[0]));
                q.texto(1, u8(r[1] + r[2]));
                q.texto(2, u8(r[3]));
                q.inteiro(3, r[4].toLongLong(), 2);
                for (int k = 5; k <= 9; ++k)
                    q.texto(k - 1, u8(r[k]));
                q.inteiro(9, r[10].toLongLong());
                q.inteiro(10, r[11].toLongLong());
                q.texto(11, u8(r[12]));
                q.inteiro(12, r[13].toLongLong());
                for (int k = 14; k <= 25; ++k)
                    q.texto(k - 1, u8(r[k]));
                q.executa();
            }
            m.linhas += q.gravados;
        } else if (a.nome == u"S_CDN.dbf"_s) {
            struct Destino {
                const char *tabela;
                const char *sql;
            };
            // Each record of this file is routed by its code in field 0 to one table. A record
            // whose code matches no entry is skipped.
            const Destino destinos[] = {
                {"05", "INSERT INTO TB_SERVICO VALUES (?,?)"},
                {"06", "INSERT INTO TB_SERVICO_CLASSIFICACAO VALUES (?,?,?)"},
                {"30", "INSERT INTO TB_ENCERRAMENTO VALUES (?,?)"},
                {"31", "INSERT INTO TB_NACIONALIDADE VALUES (?,?)"},
                {"50", "INSERT INTO TB_CBO VALUES (?,?)"},
                {"51", "INSERT INTO TB_REGISTRO VALUES (?,?)"},
                {"53", "INSERT INTO TB_CARATER_ATENDIMENTO VALUES (?,?)"},
                {"54", "INSERT INTO TB_RACA_COR VALUES (?,?)"},
                {"58", "INSERT INTO TB_ETNIA VALUES (?,?)"},
                {"61", "INSERT INTO TB_TIPO_LOGRADOURO VALUES (?,?)"},
                {"62", "INSERT INTO TB_ORIGEM_PSI VALUES (?,?)"},
                {"63", "INSERT INTO TB_DESTINO_PSI VALUES (?,?)"},
            };
            std::vector<std::unique_ptr<InsercaoCrua>> qs;
            for (const Destino &d : destinos)
                qs.push_back(std::make_unique<InsercaoCrua>(&db, &tr, d.sql, d.tabela[1] == '6' ? 3 : 2));
            for (int i = 0; i < a.registros; ++i) {
                const QStringList r = a.registro(i);
                for (size_t d = 0; d < std::size(destinos); ++d) {
                    if (r[0] != QLatin1StringView(destinos[d].tabela))
                        continue;
                    InsercaoCrua &q = *qs[d];
                    const QString desc = MaiusculaSemAcento(r[2]);
                    // Index 1 is the "06" entry: its code field is split into the first three
                    // characters and the rest, for example "123456" becomes "123" and "456".
                    if (d == 1) {
                        q.texto(0, u8(r[1].left(3)));
                        q.texto(1, u8(r[1].mid(3)));
                        q.texto(2, u8(desc));
                    } else {
                        q.texto(0, u8(r[1]));
                        q.texto(1, u8(desc));
                    }
                    q.executa();
                }
            }
            for (auto &q : qs)
                m.linhas += q->gravados;
        } else if (a.nome == u"S_CID.dbf"_s) {
            InsercaoCrua q(&db, &tr, "INSERT INTO TB_CID VALUES (?,?,?,?,?,?,?,?,?)", 9);
            for (int i = 0; i < a.registros; ++i) {
                const QStringList r = a.registro(i);
                // Only records whose field 10 is "999999" are loaded; all others are skipped
                // without counting as rejected.
                if (r[10] != u"999999"_s)
                    continue;
                q.texto(0, u8(r[0]));
                q.texto(1, u8(r[1].toUpper()));
                for (int k = 2; k <= 8; ++k)
                    q.texto(k, u8(r[k]));
                q.executa();
            }
            m.linhas += q.gravados;
        } else if (a.nome == u"CADMUN.dbf"_s) {
            InsercaoCrua q(&db, &tr, "INSERT INTO TB_MUNICIPIO VALUES (?,?,?)", 3);
            for (int i = 0; i < a.registros; ++i) {
                const QStringList r = a.registro(i);
                // The municipality key is fields 0 and 1 joined; the state comes from field 0
                // alone.
                q.texto(0, u8(r[0] + r[1]));
                q.texto(1, u8(r[2]));
                q.texto(2, u8(UFDoCodigoIBGE(r[0])));
                q.executa();
            }
            m.linhas += q.gravados;
        } else {
            // The relation files and the authorisation ranges: competence,
            // procedure with its check digit, codes.
            const char *sql =
                a.nome == u"S_PAPA.dbf"_s    ? "INSERT INTO TB_COMPATIBILIDADE VALUES (?,?,?,?,?)"
                : a.nome == u"S_PACBO.dbf"_s ? "INSERT INTO RL_PROCEDIMENTO_CBO VALUES (?,?,?)"
                : a.nome == u"S_PACID.dbf"_s ? "INSERT INTO RL_PROCEDIMENTO_CID VALUES (?,?,?,?)"
                : a.nome == u"S_PASRV.dbf"_s ? "INSERT INTO RL_PROCEDIMENTO_SERVICO_CLASS VALUES (?,?,?,?)"
                                             : "INSERT INTO TB_FAIXA_APAC VALUES (?,?)";
            // One parameter per field of the file, in field order.
            const int n = int(a.campos.size());
            // This is the number of leading columns after column 0 that get a modulo-11 check
            // digit appended: none for S_FXAPAC, columns 1 and 2 for S_PAPA, and column 1 for any
            // other file reaching this branch.
            const int procedimentos = a.nome == u"S_FXAPAC.dbf"_s ? 0 : a.nome == u"S_PAPA.dbf"_s ? 2 : 1;
            InsercaoCrua q(&db, &tr, sql, n);
            for (int i = 0; i < a.registros; ++i) {
                const QStringList r = a.registro(i);
                for (int k = 0; k < n; ++k)
                    q.texto(k, u8(k >= 1 && k <= procedimentos ? r[k] + DigitoModulo11(r[k]) : r[k]));
                q.executa();
            }
            m.linhas += q.gravados;
        }
    }
    // The commit is inside the timing, as it is for the import.
    isc_commit_transaction(st, &tr);
    if (falhou(st))
        qFatal("commit: %s", qPrintable(textoStatus(st)));
    m.segundos = relogio.nsecsElapsed() / 1e9;
    isc_detach_database(st, &db);
    return m;
}

// v is taken by value, so sorting does not change the caller's list. For an even count this gives
// the upper middle value: {4,1,3,2} sorts to {1,2,3,4} and returns v[2] = 3. An empty list gives
// 0.
double mediana(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // A missing, zero, negative or non-numeric argument gives 1. The second argument sets the
    // number of rounds, which defaults to 3.
    const int escala = argc > 1 ? std::max(1, atoi(argv[1])) : 1;
    const int rodadas = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    MensagensGravadas mensagens;
    UsaServicoMensagens usa(&mensagens);

    // The kit files and every database live in this folder, which is removed when main returns.
    QTemporaryDir pasta;
    const QString kit = pasta.filePath(u"KIT"_s);
    QDir().mkpath(kit);
    // The synthetic kit is generated once and written once; every round and both load kinds read
    // the same files.
    const QList<ArquivoSintetico> arquivos = kitSintetico(escala);
    qint64 registros = 0;
    for (const ArquivoSintetico &a : arquivos) {
        if (!gravaArquivo(kit, a))
            qFatal("cannot write %s", qPrintable(a.nome));
        registros += a.registros;
    }
    saida() << u"kit sintético: %1 registros em %2 arquivos (escala %3); %4 rodadas\n"_s.arg(registros)
                   .arg(arquivos.size())
                   .arg(escala)
                   .arg(rodadas);
    saida() << u"memória antes da importação: %1 MB\n"_s.arg(memoriaAtualKB() / 1024.0, 0, 'f', 1);
    saida().flush();

    // The machine is shared and its disk is not always quiet: every round
    // measures the three loads one after the other, and the medians are
    // compared.
    QList<double> taxaVazio, taxaSubstituindo, taxaCru, taxaCruSubstituindo;
    long picoImportacao = 0;
    for (int rodada = 1; rodada <= rodadas; ++rodada) {
        // Each round gets its own installation folder, so the "empty" import of round 2 never sees
        // the rows from round 1.
        const QString instalacao = pasta.filePath(u"INSTALACAO%1"_s.arg(rodada));
        {
            // This scope ends the installation objects before the raw loops of the same round run.
            TDMJUVO dm(instalacao);
            if (!dm.Inicia())
                qFatal("installation: %s", qPrintable(dm.UltimoErroConexao));
            TDMKITQEP dmkit(dm);
            ProgressoKit progresso;
            progresso.processaEventos = [] { QCoreApplication::processEvents(); };
            // Returns rows per second for one import. Any result other than Concluida ends the
            // process; the row count is the sum of gravados over the import's files.
            auto importa = [&](const QString &titulo) {
                QElapsedTimer relogio;
                relogio.start();
                const ResultadoKit r = dmkit.ImportaKit(kit, progresso);
                const double s = relogio.nsecsElapsed() / 1e9;
                if (r.situacao != ResultadoKit::Concluida)
                    qFatal("import failed: %s", qPrintable(r.mensagem));
                qint64 linhas = 0;
                for (const auto &a : r.arquivos)
                    linhas += a.gravados;
                saida() << u"[%1] %2: %3 linhas em %4 s = %5 linhas/s; pico de memória %6 MB\n"_s.arg(rodada)
                               .arg(titulo)
                               .arg(linhas)
                               .arg(s, 0, 'f', 2)
                               .arg(linhas / s, 0, 'f', 0)
                               .arg(picoMemoriaKB() / 1024.0, 0, 'f', 1);
                saida().flush();
                return linhas / s;
            };
            taxaVazio << importa(u"importação, banco vazio"_s);
            // Taken once, after the first import of the first round. Because ru_maxrss is a
            // running peak, it also covers kit generation and setup.
            if (rodada == 1)
                picoImportacao = picoMemoriaKB();
            taxaSubstituindo << importa(u"importação substituindo o kit anterior"_s);
        }
        // The false pass creates CRU<n>.FDB and fills it. The true pass then empties and refills
        // that same file, so the order must stay false then true.
        for (bool substituindo : {false, true}) {
            const Medida cru = lacoCru(pasta.filePath(u"CRU%1.FDB"_s.arg(rodada)), arquivos, substituindo);
            (substituindo ? taxaCruSubstituindo : taxaCru) << cru.linhas / cru.segundos;
            saida() << u"[%1] laço cru da API do cliente, %2: %3 linhas em %4 s = %5 linhas/s\n"_s.arg(rodada)
                           .arg(substituindo ? u"substituindo"_s : u"banco vazio"_s)
                           .arg(cru.linhas)
                           .arg(cru.segundos, 0, 'f', 2)
                           .arg(cru.linhas / cru.segundos, 0, 'f', 0);
            saida().flush();
        }
    }

    const double vazio = mediana(taxaVazio), substituindo = mediana(taxaSubstituindo);
    const double cru = mediana(taxaCru), cruSubstituindo = mediana(taxaCruSubstituindo);
    // The ratio is import over raw loop, as a percentage. For example, 40000 against 80000 rows/s
    // prints 50.0%.
    saida() << u"\nmedianas (linhas/s), banco vazio: importação %1, laço cru %2: razão %3%\n"_s
                   .arg(vazio, 0, 'f', 0)
                   .arg(cru, 0, 'f', 0)
                   .arg(100.0 * vazio / cru, 0, 'f', 1);
    saida() << u"medianas (linhas/s), substituindo o kit: importação %1, laço cru %2: razão %3%\n"_s
                   .arg(substituindo, 0, 'f', 0)
                   .arg(cruSubstituindo, 0, 'f', 0)
                   .arg(100.0 * substituindo / cruSubstituindo, 0, 'f', 1);
    saida() << u"pico de memória até o fim da primeira importação: %1 MB\n"_s.arg(picoImportacao / 1024.0, 0,
                                                                                  'f', 1);
    return 0;
}
