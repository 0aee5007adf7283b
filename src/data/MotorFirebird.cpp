#include "data/MotorFirebird.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <ibase.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Where the client library's own installation lies (its messages and the
// character-set module).
QString raizFirebird()
{
    const QStringList candidatas = {
#ifdef JUVO_FIREBIRD_RAIZ
        QStringLiteral(JUVO_FIREBIRD_RAIZ),
#endif
        u"/usr/lib/x86_64-linux-gnu/firebird/3.0"_s, u"/usr/lib/aarch64-linux-gnu/firebird/3.0"_s,
        u"/usr/lib/firebird/3.0"_s, u"/opt/firebird"_s};
    for (const QString &c : candidatas)
        if (QFileInfo::exists(c + u"/intl/libfbintl.so"_s))
            return c;
    return QString();
}

// Shared mode: each attachment keeps its own page cache and the processes
// meet in the lock table. The cache is raised to what the exclusive mode
// would give one process, for the kit and production loads.
const QByteArray kConfiguracao = "# Written by JUVO at every start.\n"
                                 "ServerMode = SuperClassic\n"
                                 "DefaultDbCachePages = 2048\n";

bool escreveSeDiferente(const QString &caminho, const QByteArray &conteudo)
{
    {
        QFile f(caminho);
        if (f.open(QIODevice::ReadOnly) && f.readAll() == conteudo)
            return true;
    }
    // Replaced whole: another process starting now reads the old or the new.
    QSaveFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size() && f.commit();
}

// The engine loads the character-set module only from a real file under its
// root; a link to the machine's copy is not taken.
bool copiaSeDiferente(const QString &origem, const QString &destino)
{
    const QFileInfo o(origem), d(destino);
    if (d.exists() && !d.isSymLink() && d.size() == o.size() && d.lastModified() >= o.lastModified())
        return true;
    const QString temporario = destino + u".novo"_s + QString::number(::getpid());
    QFile::remove(temporario);
    if (!QFile::copy(origem, temporario))
        return false;
    return ::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(destino).constData()) == 0;
}

bool prepara(QString *erro)
{
    const QString pasta = PastaMotorFirebird();
    const QString raiz = raizFirebird();
    auto falha = [&](const QString &texto) {
        if (erro)
            *erro = texto;
        return false;
    };
    if (raiz.isEmpty())
        return falha(u"INSTALAÇÃO DO FIREBIRD NÃO ENCONTRADA"_s);
    for (const QString &sub : {u"intl"_s, u"bloqueio"_s, u"temp"_s})
        if (!QDir().mkpath(pasta + u'/' + sub))
            return falha(u"NÃO FOI POSSÍVEL CRIAR A PASTA "_s + pasta + u'/' + sub);
    QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!escreveSeDiferente(pasta + u"/firebird.conf"_s, kConfiguracao) ||
        !copiaSeDiferente(raiz + u"/intl/fbintl.conf"_s, pasta + u"/intl/fbintl.conf"_s) ||
        !copiaSeDiferente(raiz + u"/intl/libfbintl.so"_s, pasta + u"/intl/libfbintl.so"_s))
        return falha(u"NÃO FOI POSSÍVEL PREPARAR A PASTA "_s + pasta);
    const QString mensagens = pasta + u"/firebird.msg"_s;
    if (!QFileInfo(mensagens).exists()) {
        QFile::remove(mensagens);
        QFile::link(raiz + u"/firebird.msg"_s, mensagens);
    }
    qputenv("FIREBIRD", QFile::encodeName(pasta));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(pasta + u"/bloqueio"_s));
    qputenv("FIREBIRD_TMP", QFile::encodeName(pasta + u"/temp"_s));
    return true;
}

int tuboSinais[2] = {-1, -1};

extern "C" void aoReceberSinal(int sinal)
{
    const unsigned char n = static_cast<unsigned char>(sinal);
    // Only the write is safe here; the thread below does the rest.
    [[maybe_unused]] const ssize_t r = ::write(tuboSinais[1], &n, 1);
}

void esperaSinal()
{
    unsigned char sinal = 0;
    while (::read(tuboSinais[0], &sinal, 1) != 1) {
    }
    // Rolls back every transaction and detaches every connection of the
    // process, whatever the other threads are doing with them.
    fb_shutdown(5000, fb_shutrsn_signal);
    ::_exit(128 + sinal);
}

} // namespace

QString PastaMotorFirebird()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath() + u"/juvo-"_s + QString::number(::getuid());
    return base + u"/juvo/firebird"_s;
}

bool PreparaMotorFirebird(QString *erro)
{
    static std::once_flag uma;
    static bool ok = false;
    static QString falha;
    std::call_once(uma, [] { ok = prepara(&falha); });
    if (!ok && erro)
        *erro = falha;
    return ok;
}

void InstalaEncerramentoPorSinal()
{
    static std::once_flag uma;
    std::call_once(uma, [] {
        PreparaMotorFirebird();
        // The client library puts in its own handlers the first time it is
        // used; an attach that cannot succeed makes it do so now, so that
        // ours come after and stay.
        ISC_STATUS_ARRAY status{};
        isc_db_handle nenhum = 0;
        const char dpb[] = {isc_dpb_version1};
        isc_attach_database(status, 0, "", &nenhum, sizeof dpb, dpb);
        if (::pipe2(tuboSinais, O_CLOEXEC) != 0)
            return;
        std::thread(esperaSinal).detach();
    });
    if (tuboSinais[1] < 0)
        return;
    struct sigaction acao {};
    acao.sa_handler = aoReceberSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        sigaction(s, &acao, nullptr);
}
