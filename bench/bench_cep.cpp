// Speed and memory of the postal-code import on an archive of realistic
// size, against a bare insert loop of the same rows through the Firebird
// client.
//
//   bench_cep [LINHAS] [RODADAS]    (1,000,000 lines and 3 rounds by default)
//
// Writes a CEP_Brasil.zip whose CEP.txt has LINHAS lines (postal code,
// state, municipality and a street name, as the national file has them),
// then per round: the import into an empty TB_CEP, the import replacing
// those rows (the usual case), and the bare loop on a new reference
// database, empty and replacing: one prepared INSERT executed once per row
// in one transaction, the rows made in memory without any file. Prints rows
// per second, the ratio of the medians and the process's peak memory.

#include "data/CriaBanco.h"
#include "data/Esquema.h"
#include "data/UDMJUVO.h"
#include "reference/UDMKITQEP.h"
#include "util/Mensagens.h"

#include "Apoio.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <ibase.h>
#include <sys/resource.h>
#include <zip.h>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace
{

using Apoio::textoStatus;

QTextStream &saida()
{
    static QTextStream s(stdout);
    return s;
}

long picoMemoriaKB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

long memoriaAtualKB()
{
    QFile f(u"/proc/self/statm"_s);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> partes = f.readAll().split(' ');
    return partes.size() > 1 ? partes[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

const char *const kUFs[] = {"SP", "RJ", "MG", "BA", "RS", "PR", "PE", "CE", "PA", "SC", "GO", "MA", "DF"};

// n decimal digits of v, zero-padded, and the terminating zero.
void digitos(char *saida, qint64 v, int n)
{
    saida[n] = '\0';
    for (int k = n - 1; k >= 0; --k, v /= 10)
        saida[k] = char('0' + v % 10);
}

// Row i: distinct postal codes (up to ten million rows), a state and a
// municipality.
void linha(qint64 i, char cep[9], const char *&uf, char municipio[7])
{
    digitos(cep, 1000000LL + i * 7, 8);
    uf = kUFs[i % 13];
    digitos(municipio, 110000LL + (i % 5570) * 9, 6);
}

// CEP.txt written as a stream to a file, and the archive made from that
// file: libzip compresses it at the close, reading it in blocks.
bool gravaArquivo(const QString &pasta, qint64 linhas, QString &zip)
{
    const QString txt = pasta + u"/CEP.txt"_s;
    {
        QFile f(txt);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        QByteArray bloco;
        char cep[9], municipio[7];
        const char *uf;
        for (qint64 i = 0; i < linhas; ++i) {
            linha(i, cep, uf, municipio);
            bloco += cep;
            bloco += ' ';
            bloco += uf;
            bloco += ' ';
            bloco += municipio;
            // The logradouro and neighbourhood that follow in the national file.
            bloco += " RUA DOUTOR JO\xc3O BATISTA DE ALMEIDA N\xbA ";
            bloco += QByteArray::number(i % 997);
            bloco += " - JARDIM S\xc3O JOS\xc9\r\n";
            if (bloco.size() > (1 << 20)) {
                f.write(bloco);
                bloco.clear();
            }
        }
        if (f.write(bloco) != bloco.size())
            return false;
    }
    zip = pasta + u"/CEP_Brasil.zip"_s;
    int erro = 0;
    zip_t *z = zip_open(QFile::encodeName(zip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!z)
        return false;
    zip_source_t *fonte = zip_source_file(z, QFile::encodeName(txt).constData(), 0, -1);
    if (!fonte || zip_file_add(z, "CEP.txt", fonte, 0) < 0 || zip_close(z) != 0)
        return false;
    QFile::remove(txt);
    return true;
}

bool falhou(const ISC_STATUS *s)
{
    return s[0] == 1 && s[1] != 0;
}

// The bare loop: one prepared INSERT of three UTF-8 texts per row, one
// transaction; on a new database, or (substituindo) on the one the previous
// call filled, deleting its rows first in the same transaction.
double lacoCru(const QString &arquivo, qint64 linhas, bool substituindo)
{
    QString erro;
    if (!substituindo && !CriaBancoVazio(arquivo, EsquemaReferencia(), &erro))
        qFatal("banco: %s", qPrintable(erro));
    QByteArray dpb;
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

    QElapsedTimer relogio;
    relogio.start();
    isc_tr_handle tr = 0;
    isc_start_transaction(st, &tr, 1, &db, 0, nullptr);
    if (substituindo) {
        isc_dsql_execute_immediate(st, &db, &tr, 0, "DELETE FROM TB_CEP", SQL_DIALECT_V6, nullptr);
        if (falhou(st))
            qFatal("delete: %s", qPrintable(textoStatus(st)));
    }
    isc_stmt_handle stmt = 0;
    isc_dsql_allocate_statement(st, &db, &stmt);
    isc_dsql_prepare(st, &tr, &stmt, 0, "INSERT INTO TB_CEP (CO_CEP, CO_MUNICIPIO, SG_UF) VALUES (?,?,?)",
                     SQL_DIALECT_V6, nullptr);
    if (falhou(st))
        qFatal("prepare: %s", qPrintable(textoStatus(st)));
    auto *da = static_cast<XSQLDA *>(calloc(1, XSQLDA_LENGTH(3)));
    da->version = SQLDA_VERSION1;
    da->sqln = da->sqld = 3;
    char buf[3][2 + 16];
    short ind[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        XSQLVAR &v = da->sqlvar[i];
        v.sqltype = SQL_VARYING + 1;
        v.sqlsubtype = 4; // UTF-8
        v.sqllen = 16;
        v.sqldata = buf[i];
        v.sqlind = &ind[i];
    }
    auto texto = [&](int i, const char *s, short n) {
        std::memcpy(buf[i], &n, 2);
        std::memcpy(buf[i] + 2, s, size_t(n));
    };
    char cep[9], municipio[7];
    const char *uf;
    for (qint64 i = 0; i < linhas; ++i) {
        linha(i, cep, uf, municipio);
        texto(0, cep, 8);
        texto(1, municipio, 6);
        texto(2, uf, 2);
        isc_dsql_execute(st, &tr, &stmt, SQL_DIALECT_V6, da);
        if (falhou(st))
            qFatal("insert: %s", qPrintable(textoStatus(st)));
    }
    isc_dsql_free_statement(st, &stmt, DSQL_drop);
    free(da);
    isc_commit_transaction(st, &tr);
    if (falhou(st))
        qFatal("commit: %s", qPrintable(textoStatus(st)));
    const double s = relogio.nsecsElapsed() / 1e9;
    isc_detach_database(st, &db);
    return linhas / s;
}

double mediana(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const qint64 linhas = argc > 1 ? std::max(1LL, atoll(argv[1])) : 1000000;
    const int rodadas = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    MensagensGravadas mensagens; // the question takes its default answer
    UsaServicoMensagens usa(&mensagens);

    QTemporaryDir pasta;
    QString zip;
    if (!gravaArquivo(pasta.path(), linhas, zip))
        qFatal("cannot write the archive");
    saida() << u"CEP_Brasil.zip: %1 linhas em CEP.txt, %2 MB compactado; %3 rodadas\n"_s.arg(linhas)
                   .arg(QFile(zip).size() / 1048576.0, 0, 'f', 1)
                   .arg(rodadas);
    saida() << u"memória antes da importação: %1 MB (pico até aqui %2 MB)\n"_s
                   .arg(memoriaAtualKB() / 1024.0, 0, 'f', 1)
                   .arg(picoMemoriaKB() / 1024.0, 0, 'f', 1);
    saida().flush();

    // The machine is shared: every round measures the four loads one after
    // the other, and the medians are compared.
    QList<double> taxaVazio, taxaSubstituindo, taxaCru, taxaCruSubstituindo;
    for (int rodada = 1; rodada <= rodadas; ++rodada) {
        {
            TDMJUVO dm(pasta.filePath(u"INSTALACAO%1"_s.arg(rodada)));
            if (!dm.Inicia())
                qFatal("installation: %s", qPrintable(dm.UltimoErroConexao));
            TDMKITQEP kit(dm);
            // Where the time goes: the steps the import announces, and what
            // follows the commit (the index statistics).
            QElapsedTimer relogio;
            QStringList etapas;
            QString etapaAtual;
            qint64 inicioEtapa = 0;
            auto fechaEtapa = [&] {
                if (!etapaAtual.isEmpty())
                    etapas << u"%1 %2 s"_s.arg(etapaAtual)
                                  .arg((relogio.nsecsElapsed() - inicioEtapa) / 1e9, 0, 'f', 2);
                inicioEtapa = relogio.nsecsElapsed();
            };
            ProgressoImportacao progresso;
            progresso.processaEventos = [] { QCoreApplication::processEvents(); };
            progresso.etapa = [&](const QString &e) {
                fechaEtapa();
                etapaAtual = e.section(u' ', 0, 0);
            };
            progresso.terminou = [&](bool) {
                fechaEtapa();
                etapaAtual = u"Estatísticas"_s;
            };
            auto importa = [&](const QString &titulo) {
                etapas.clear();
                etapaAtual.clear();
                relogio.start();
                const ResultadoImportacao r = kit.ImportaCEP(zip, progresso);
                const double s = relogio.nsecsElapsed() / 1e9;
                fechaEtapa();
                if (r.situacao != ResultadoImportacao::Concluida)
                    qFatal("import failed: %s", qPrintable(r.mensagem));
                saida() << u"[%1] %2: %3 linhas em %4 s = %5 linhas/s; pico de memória %6 MB\n"_s.arg(rodada)
                               .arg(titulo)
                               .arg(r.gravados)
                               .arg(s, 0, 'f', 2)
                               .arg(r.gravados / s, 0, 'f', 0)
                               .arg(picoMemoriaKB() / 1024.0, 0, 'f', 1)
                        << u"    ("_s << etapas.join(u", "_s) << u")\n"_s;
                saida().flush();
                return r.gravados / s;
            };
            taxaVazio << importa(u"importação, TB_CEP vazia"_s);
            taxaSubstituindo << importa(u"importação substituindo os CEPs anteriores"_s);
        }
        for (bool substituindo : {false, true}) {
            const double taxa = lacoCru(pasta.filePath(u"CRU%1.FDB"_s.arg(rodada)), linhas, substituindo);
            (substituindo ? taxaCruSubstituindo : taxaCru) << taxa;
            saida() << u"[%1] laço cru da API do cliente, %2: %3 linhas/s\n"_s.arg(rodada)
                           .arg(substituindo ? u"substituindo"_s : u"banco vazio"_s)
                           .arg(taxa, 0, 'f', 0);
            saida().flush();
        }
    }
    const double vazio = mediana(taxaVazio), substituindo = mediana(taxaSubstituindo);
    const double cru = mediana(taxaCru), cruSubstituindo = mediana(taxaCruSubstituindo);
    saida() << u"\nmedianas (linhas/s), TB_CEP vazia: importação %1, laço cru %2: razão %3%\n"_s
                   .arg(vazio, 0, 'f', 0)
                   .arg(cru, 0, 'f', 0)
                   .arg(100 * vazio / cru, 0, 'f', 1)
            << u"medianas (linhas/s), substituindo: importação %1, laço cru %2: razão %3%\n"_s
                   .arg(substituindo, 0, 'f', 0)
                   .arg(cruSubstituindo, 0, 'f', 0)
                   .arg(100 * substituindo / cruSubstituindo, 0, 'f', 1)
            << u"pico de memória do processo: %1 MB\n"_s.arg(picoMemoriaKB() / 1024.0, 0, 'f', 1);
    return 0;
}
