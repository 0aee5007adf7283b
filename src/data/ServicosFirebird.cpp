/*
 * Uses the Firebird services manager and the client library to find and settle transactions left
 * in limbo in the program's databases. ServicoFirebird attaches to the services manager, starts an
 * action from a request built with texto and inteiro, and reads the action's output through
 * leLinhas, aguardaFim or consulta. AcertaTransacoesEmLimbo asks the repair action for each file's
 * limbo list and parses it with interpretaLista. It skips transactions that a live process still
 * holds or that touch a database outside the list, and settles the rest part by part through
 * ResolveTransacaoEmLimbo.
 */
#include "data/ServicosFirebird.h"

#include "data/Banco.h"
#include "data/MotorFirebird.h"
#include "data/StatusFirebird.h"

#include <QThread>

#include <ibase.h>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kUsuario = "SYSDBA";
const QByteArray kSenha = "qorbentil";

// Reads in the machine's byte order, as le64 does; le16 builds its two bytes as little-endian on
// any machine.
quint32 le32(const char *p)
{
    quint32 v;
    std::memcpy(&v, p, 4);
    return v;
}

quint64 le64(const char *p)
{
    quint64 v;
    std::memcpy(&v, p, 8);
    return v;
}

quint16 le16(const char *p)
{
    return quint16(quint8(p[0]) | (quint8(p[1]) << 8));
}

} // namespace

// Attaches to the server's services manager, or to the embedded engine's when servidor is empty.
// PreparaMotorFirebird runs first so that the engine reads the prepared folder.
ServicoFirebird::ServicoFirebird(const QString &servidor)
{
    PreparaMotorFirebird();
    // Parameter buffer: two version tags, then the user name and the password, each as a tag, a
    // one-byte length and its bytes.
    QByteArray spb;
    spb += char(isc_spb_version);
    spb += char(isc_spb_current_version);
    spb += char(isc_spb_user_name);
    spb += char(kUsuario.size());
    spb += kUsuario;
    spb += char(isc_spb_password);
    spb += char(kSenha.size());
    spb += kSenha;
    const QByteArray nome =
        servidor.isEmpty() ? QByteArray("service_mgr") : servidor.toUtf8() + QByteArray(":service_mgr");
    ISC_STATUS_ARRAY status{};
    isc_svc_handle h = 0;
    isc_service_attach(status, 0, nome.constData(), &h, short(spb.size()), spb.constData());
    if (FalhouFirebird(status))
        throw ErroBanco(TextoStatusFirebird(status));
    // Set only after a successful attach, so the destructor only ever detaches a real handle.
    m_servico = h;
}

ServicoFirebird::~ServicoFirebird()
{
    if (m_servico) {
        ISC_STATUS_ARRAY status{};
        isc_svc_handle h = m_servico;
        isc_service_detach(status, &h);
    }
}

// Appends a string item as the tag, a two-byte little-endian length and the UTF-8 bytes: "abc"
// becomes tag, 3, 0, 'a', 'b', 'c'.
void ServicoFirebird::texto(QByteArray &pedido, char tag, const QString &valor)
{
    const QByteArray v = valor.toUtf8();
    pedido += tag;
    pedido += char(v.size() & 0xFF);
    pedido += char((v.size() >> 8) & 0xFF);
    pedido += v;
}

// Appends the tag and the four bytes of valor as they lie in memory, in the machine's byte order.
void ServicoFirebird::inteiro(QByteArray &pedido, char tag, quint32 valor)
{
    pedido += tag;
    pedido.append(reinterpret_cast<const char *>(&valor), 4);
}

void ServicoFirebird::inteiro64(QByteArray &pedido, char tag, quint64 valor)
{
    pedido += tag;
    pedido.append(reinterpret_cast<const char *>(&valor), 8);
}

void ServicoFirebird::inicia(const QByteArray &pedido)
{
    ISC_STATUS_ARRAY status{};
    isc_svc_handle h = m_servico;
    isc_service_start(status, &h, nullptr, static_cast<unsigned short>(pedido.size()), pedido.constData());
    if (FalhouFirebird(status))
        throw ErroBanco(TextoStatusFirebird(status));
}

// Each query returns one item: isc_info_svc_line, a two-byte little-endian length, then the text
// starting at the fourth byte. Lines are read even without a callback, and a reply that starts
// with any other item also ends the loop.
void ServicoFirebird::leLinhas(const std::function<void(const QString &)> &linha)
{
    isc_svc_handle h = m_servico;
    const char item = isc_info_svc_line;
    std::vector<char> buf(16384);
    for (;;) {
        ISC_STATUS_ARRAY status{};
        isc_service_query(status, &h, nullptr, 0, nullptr, 1, &item, short(buf.size()), buf.data());
        if (FalhouFirebird(status))
            throw ErroBanco(TextoStatusFirebird(status));
        if (buf[0] != isc_info_svc_line)
            return;
        const quint16 n = le16(buf.data() + 1);
        if (n == 0)
            return; // the action has ended
        if (linha)
            linha(QString::fromUtf8(buf.data() + 3, n));
    }
}

void ServicoFirebird::aguardaFim()
{
    // A repair writes nothing; its end is the service no longer running.
    isc_svc_handle h = m_servico;
    const char item = isc_info_svc_running;
    // Polls with a growing pause: none before the first query, then 10 ms, 20 ms and so on, held
    // at 200 ms. The reply is the item followed by a four-byte flag; a zero flag or a different
    // item means the action has stopped.
    for (int espera = 0;; espera = std::min(espera + 10, 200)) {
        char buf[16] = {};
        ISC_STATUS_ARRAY status{};
        isc_service_query(status, &h, nullptr, 0, nullptr, 1, &item, sizeof buf, buf);
        if (FalhouFirebird(status))
            throw ErroBanco(TextoStatusFirebird(status));
        if (buf[0] != isc_info_svc_running || le32(buf + 1) == 0)
            return;
        QThread::msleep(espera);
    }
}

// Gathers the whole answer for one item over as many queries as it takes. Each reply is the item,
// a two-byte length and that many bytes; a reply with another item or a zero length ends the loop.
QByteArray ServicoFirebird::consulta(char item)
{
    isc_svc_handle h = m_servico;
    QByteArray tudo;
    std::vector<char> buf(65536);
    for (;;) {
        ISC_STATUS_ARRAY status{};
        // The buffer length argument is a short, so at most 32767 of the 65536 bytes are offered.
        isc_service_query(status, &h, nullptr, 0, nullptr, 1, &item, short(std::min<size_t>(buf.size(), 32767)),
                          buf.data());
        if (FalhouFirebird(status))
            throw ErroBanco(TextoStatusFirebird(status));
        if (buf[0] != item)
            return tudo;
        const quint16 n = le16(buf.data() + 1);
        if (n == 0)
            return tudo;
        tudo.append(buf.data() + 3, n);
    }
}

// ---------------------------------------------------------------------------

namespace {

// One part of a transaction that spans several databases, as the repair
// service describes it.
struct Parte {
    QString caminho;
    quint64 id = 0;
    int estado = 0; // isc_spb_tra_state_*
};

struct Limbo {
    quint64 id = 0; // in the database examined
    QList<Parte> partes;
};

// The repair service's list: each transaction opens with its own number
// (single or multi-database) followed by the parts it spans.
QList<Limbo> interpretaLista(const QByteArray &dados)
{
    QList<Limbo> lista;
    const char *p = dados.constData();
    const char *const fim = p + dados.size();
    // Throws unless n bytes remain, so a cut-off list fails instead of reading past the end.
    auto cabe = [&](qsizetype n) {
        if (fim - p < n)
            throw ErroBanco(u"RESPOSTA INCOMPLETA DO SERVIÇO DE REPARO DO FIREBIRD"_s);
    };
    while (p < fim) {
        const quint8 tag = quint8(*p++);
        switch (tag) {
        // A transaction number opens a new entry; the part tags that follow belong to it until the
        // next number.
        case isc_spb_single_tra_id:
        case isc_spb_multi_tra_id:
            cabe(4);
            lista.append(Limbo{le32(p), {}});
            p += 4;
            break;
        case isc_spb_single_tra_id_64:
        case isc_spb_multi_tra_id_64:
            cabe(8);
            lista.append(Limbo{le64(p), {}});
            p += 8;
            break;
        case isc_spb_tra_id:
        case isc_spb_tra_id_64: {
            const int n = tag == isc_spb_tra_id ? 4 : 8;
            cabe(n);
            // A part that comes before any transaction number has nothing to belong to.
            if (lista.isEmpty())
                throw ErroBanco(u"RESPOSTA INESPERADA DO SERVIÇO DE REPARO DO FIREBIRD"_s);
            lista.last().partes.append(Parte{QString(), n == 4 ? le32(p) : le64(p), 0});
            p += n;
            break;
        }
        case isc_spb_tra_state:
        // State and advice each carry one byte; only the state is kept, on the last part.
        case isc_spb_tra_advise:
            cabe(1);
            if (tag == isc_spb_tra_state && !lista.isEmpty() && !lista.last().partes.isEmpty())
                lista.last().partes.last().estado = quint8(*p);
            ++p;
            break;
        // Site names and the path carry a two-byte length; only the database path is kept, on the
        // last part.
        case isc_spb_tra_host_site:
        case isc_spb_tra_remote_site:
        case isc_spb_tra_db_path: {
            cabe(2);
            const quint16 n = le16(p);
            p += 2;
            cabe(n);
            if (tag == isc_spb_tra_db_path && !lista.isEmpty() && !lista.last().partes.isEmpty())
                lista.last().partes.last().caminho = QString::fromUtf8(p, n);
            p += n;
            break;
        }
        case isc_info_end:
        case isc_info_truncated:
            return lista;
        // An unknown tag has no known length, so the rest of the list cannot be walked.
        default:
            throw ErroBanco(u"RESPOSTA INESPERADA DO SERVIÇO DE REPARO DO FIREBIRD"_s);
        }
    }
    return lista;
}

QByteArray pedidoReparo(const QString &arquivo)
{
    QByteArray pedido;
    pedido += char(isc_action_svc_repair);
    ServicoFirebird::texto(pedido, isc_spb_dbname, arquivo);
    return pedido;
}

QList<Limbo> listaLimbo(ServicoFirebird &servico, const QString &arquivo)
{
    QByteArray pedido = pedidoReparo(arquivo);
    // Asks the repair action for its limbo list, which is then read whole through the service
    // query.
    ServicoFirebird::inteiro(pedido, isc_spb_options, isc_spb_rpr_list_limbo_trans);
    servico.inicia(pedido);
    return interpretaLista(servico.consulta(isc_info_svc_limbo_trans));
}

// Settles one part through the client library: the limbo transaction is
// taken up again on its database and committed or rolled back there. (The
// repair service settles a transaction of several databases by its own
// rule, not by the one asked.)
} // namespace

// Attaches as the same user and names the database as server:file, or as the bare file when
// servidor is empty. It then reconnects to the limbo transaction and commits or rolls it back. The
// first failure after the attach is kept, the connection is detached with a separate status, and
// only then is the error thrown.
void ResolveTransacaoEmLimbo(const QString &servidor, const QString &arquivo, quint64 id, bool confirma)
{
    PreparaMotorFirebird();
    QByteArray dpb;
    dpb += char(isc_dpb_version1);
    dpb += char(isc_dpb_user_name);
    dpb += char(kUsuario.size());
    dpb += kUsuario;
    dpb += char(isc_dpb_password);
    dpb += char(kSenha.size());
    dpb += kSenha;
    const QByteArray nome = (servidor.isEmpty() ? arquivo : servidor + u':' + arquivo).toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_attach_database(status, 0, nome.constData(), &db, short(dpb.size()), dpb.constData());
    if (FalhouFirebird(status))
        throw ErroBanco(TextoStatusFirebird(status));
    isc_tr_handle tr = 0;
    QByteArray numero;
    // A number that fits in 32 bits is passed in four bytes, a larger one in eight, both in the
    // machine's byte order.
    if (id <= 0xFFFFFFFFu) {
        const quint32 v = quint32(id);
        numero.append(reinterpret_cast<const char *>(&v), 4);
    } else {
        numero.append(reinterpret_cast<const char *>(&id), 8);
    }
    isc_reconnect_transaction(status, &db, &tr, short(numero.size()), numero.data());
    if (!FalhouFirebird(status)) {
        if (confirma)
            isc_commit_transaction(status, &tr);
        else
            isc_rollback_transaction(status, &tr);
    }
    const QString texto = FalhouFirebird(status) ? TextoStatusFirebird(status) : QString();
    ISC_STATUS_ARRAY outro{};
    isc_detach_database(outro, &db);
    if (!texto.isEmpty())
        throw ErroBanco(texto);
}

namespace {

// The database of ours a part lies in, by the file's name.
QString nossoArquivo(const QString &caminho, const QStringList &arquivos)
{
    // Strips directories under either separator and any prefix before a colon:
    // "srv:C:\DADOS\BASE.FDB" gives "BASE.FDB". This is matched against each file's name without
    // regard to case, and the result is empty when none matches.
    const QString nome = caminho.section(u'/', -1).section(u'\\', -1).section(u':', -1);
    for (const QString &a : arquivos)
        if (a.section(u'/', -1).section(u'\\', -1).compare(nome, Qt::CaseInsensitive) == 0)
            return a;
    return QString();
}

// A transaction still attached to a live process (another program or
// juvo-cli committing right now) is that process's to finish.
bool emAndamento(const QString &servidor, const QString &arquivo, quint64 id)
{
    // Opens its own connection to the file, under a name made from the address of id, and throws
    // when the connection cannot be opened.
    Banco banco(u"JUVO_LIMBO_"_s + QString::number(quintptr(&id)));
    QString erro;
    if (!banco.abre(servidor, arquivo, &erro))
        throw ErroBanco(erro);
    // The monitoring table lists the active transactions; a row with this number means its owner
    // is still running.
    Consulta c(banco, u"SELECT 1 FROM MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = :ID"_s);
    c.liga(u"ID"_s, qint64(id));
    c.executa();
    const bool vivo = c.temLinha();
    return vivo;
}

} // namespace

QList<TransacaoEmLimbo> AcertaTransacoesEmLimbo(const QString &servidor, const QStringList &arquivos)
{
    QList<TransacaoEmLimbo> acertadas;
    // One service attachment serves the lists of all the files.
    ServicoFirebird servico(servidor);
    for (const QString &arquivo : arquivos) {
        for (const Limbo &t : listaLimbo(servico, arquivo)) {
            if (emAndamento(servidor, arquivo, t.id))
                continue;
            // A part no longer in limbo was committed or rolled back by the
            // process that started it: the rest follows a commit. A part in
            // a database not ours makes the transaction not ours to settle.
            bool confirma = false, nossa = true;
            for (const Parte &p : t.partes) {
                // A single committed part makes every limbo part commit; with no committed part
                // they are all rolled back.
                if (p.estado == isc_spb_tra_state_commit)
                    confirma = true;
                if (nossoArquivo(p.caminho, arquivos).isEmpty())
                    nossa = false;
            }
            if (!nossa)
                continue;
            // Every part still in limbo is settled the same way, so the
            // other database need not wait for its own turn.
            for (const Parte &p : t.partes) {
                if (p.estado != isc_spb_tra_state_limbo)
                    continue;
                const QString onde = nossoArquivo(p.caminho, arquivos);
                ResolveTransacaoEmLimbo(servidor, onde, p.id, confirma);
                acertadas.append(TransacaoEmLimbo{onde, p.id, confirma});
            }
            if (t.partes.isEmpty()) { // a transaction of this database alone
                // With no parts listed there is no commit to follow, so the transaction is rolled
                // back.
                ResolveTransacaoEmLimbo(servidor, arquivo, t.id, false);
                acertadas.append(TransacaoEmLimbo{arquivo, t.id, false});
            }
        }
    }
    // Each settled part, with its file, its number and whether it was committed.
    return acertadas;
}
