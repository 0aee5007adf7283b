#include "data/InsercaoEmLote.h"

#include "data/StatusFirebird.h"

#include <QSqlDriver>

#include <ibase.h>
#include <iberror.h>

#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The client's own character-set number for UTF-8.
constexpr short CharsetUTF8 = 4;
// Longest value a VARCHAR parameter can carry.
constexpr int MaximoTexto = 32765;

bool contem(const ISC_STATUS *status, std::initializer_list<ISC_STATUS> codigos)
{
    for (int i = 0; status[i] != isc_arg_end && i < ISC_STATUS_LENGTH - 1;) {
        const ISC_STATUS tipo = status[i];
        if (tipo == isc_arg_gds) {
            for (ISC_STATUS c : codigos)
                if (status[i + 1] == c)
                    return true;
        }
        i += tipo == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

// Only what is wrong with the row itself is a refused row; a conflict with
// another transaction or a broken connection ends the load.
bool recusaDaLinha(const ISC_STATUS *status)
{
    if (contem(status,
               {isc_lock_conflict, isc_update_conflict, isc_deadlock, isc_lock_timeout, isc_network_error,
                isc_net_read_err, isc_net_write_err, isc_lost_db_connection, isc_att_shutdown, isc_shutdown,
                isc_bad_db_handle, isc_bad_trans_handle, isc_io_error, isc_cancelled, isc_virmemexh}))
        return false;
    return contem(status, {isc_no_dup, isc_unique_key_violation, isc_not_valid, isc_arith_except,
                           isc_convert_error, isc_string_truncation, isc_transliteration_failed,
                           isc_malformed_string, isc_foreign_key, isc_check_constraint});
}

isc_db_handle handleDoBanco(Banco &banco)
{
    const QSqlDatabase db = banco.db();
    if (!db.isOpen() || !db.driver())
        throw ErroBanco(u"CONEXÃO "_s + banco.nomeConexao() + u" FECHADA"_s);
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || h.metaType().sizeOf() != int(sizeof(isc_db_handle)))
        throw ErroBanco(u"CONEXÃO "_s + banco.nomeConexao() + u" SEM HANDLE DO CLIENTE FIREBIRD"_s);
    return *static_cast<const isc_db_handle *>(h.constData());
}

// UTF-8 of the text into out (after the two length bytes of a VARCHAR).
// A lone surrogate becomes U+FFFD, which no column of the system can hold:
// the server refuses the row instead of storing something else.
int codificaUtf8(QStringView texto, std::vector<char> &out)
{
    // At least one byte of room: the declared length is never below 1, and
    // the client reads that many bytes after the two length bytes.
    const qsizetype maximo = std::max<qsizetype>(std::min<qsizetype>(texto.size() * 3, MaximoTexto), 1);
    if (out.size() < size_t(2 + maximo))
        out.resize(2 + maximo);
    char *p = out.data() + 2;
    char *const fim = out.data() + 2 + maximo;
    const char16_t *s = texto.utf16();
    const char16_t *const sfim = s + texto.size();
    while (s < sfim) {
        char32_t c = *s++;
        if (c >= 0xD800 && c <= 0xDBFF && s < sfim && *s >= 0xDC00 && *s <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (*s++ - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        const int n = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (fim - p < n)
            break; // too long for any column: the server reports the truncation
        switch (n) {
        case 1:
            *p++ = char(c);
            break;
        case 2:
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
            break;
        case 3:
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
            break;
        default:
            *p++ = char(0xF0 | (c >> 18));
            *p++ = char(0x80 | ((c >> 12) & 0x3F));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        }
    }
    const int n = int(p - (out.data() + 2));
    out[0] = char(n & 0xFF);
    out[1] = char(n >> 8);
    return n;
}

// The layout of one database's part of a transaction, as the client
// library reads it.
struct ParteTransacao {
    isc_db_handle *banco;
    int tamanhoTpb;
    const char *tpb;
};

// Snapshot, read-write, no waiting on locks. No automatic undo log: a load
// of hundreds of thousands of rows would keep one in memory; a rollback
// still discards everything, the rows of a rolled-back transaction being
// invisible to everyone.
const char kTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_nowait,
                     isc_tpb_no_auto_undo};

} // namespace

// ---------------------------------------------------------------------------

void (*TransacaoLote::AposPreparar)() = nullptr;

TransacaoLote::TransacaoLote(const QList<Banco *> &bancos) : m_bancos(bancos)
{
    std::vector<isc_db_handle> handles;
    handles.reserve(bancos.size());
    for (Banco *b : bancos)
        handles.push_back(handleDoBanco(*b));
    std::vector<ParteTransacao> partes;
    for (isc_db_handle &h : handles)
        partes.push_back({&h, int(sizeof kTpb), kTpb});
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = 0;
    isc_start_multiple(status, &tr, short(partes.size()), partes.data());
    if (FalhouFirebird(status))
        throw ErroBanco(TextoStatusFirebird(status));
    m_tr = tr;
}

TransacaoLote::~TransacaoLote()
{
    desfaz();
}

bool TransacaoLote::ativa() const
{
    return m_tr != 0;
}

unsigned int *TransacaoLote::handle()
{
    return &m_tr;
}

void TransacaoLote::executa(Banco &banco, const QString &sql)
{
    if (!m_tr)
        throw ErroBanco(u"TRANSAÇÃO ENCERRADA"_s);
    isc_db_handle db = handleDoBanco(banco);
    const QByteArray texto = sql.toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_dsql_execute_immediate(status, &db, &m_tr, 0, texto.constData(), SQL_DIALECT_V6, nullptr);
    if (FalhouFirebird(status))
        throw ErroBanco(TextoStatusFirebird(status));
}

void TransacaoLote::confirma()
{
    if (!m_tr)
        throw ErroBanco(u"TRANSAÇÃO ENCERRADA"_s);
    ISC_STATUS_ARRAY status{};
    // Across several databases the client commits in two phases; the first
    // is asked for here so that the moment between them can be reached.
    if (m_bancos.size() > 1) {
        isc_prepare_transaction(status, &m_tr);
        if (FalhouFirebird(status)) {
            const QString texto = TextoStatusFirebird(status);
            desfaz();
            throw ErroBanco(texto);
        }
        if (AposPreparar)
            AposPreparar();
    }
    isc_commit_transaction(status, &m_tr);
    if (FalhouFirebird(status)) {
        const QString texto = TextoStatusFirebird(status);
        desfaz();
        throw ErroBanco(texto);
    }
    m_tr = 0;
}

void TransacaoLote::desfaz() noexcept
{
    if (!m_tr)
        return;
    ISC_STATUS_ARRAY status{};
    isc_rollback_transaction(status, &m_tr);
    // A transaction whose connection is gone cannot be rolled back here; the
    // server discards it with the connection.
    m_tr = 0;
}

// ---------------------------------------------------------------------------

struct InsercaoEmLote::Estado {
    TransacaoLote &transacao;
    isc_db_handle db = 0;
    isc_stmt_handle stmt = 0;
    XSQLDA *sqlda = nullptr;
    QStringList nomes;                    // name of each distinct parameter
    QList<QList<int>> posicoes;           // positions of each name in the statement
    std::vector<std::vector<char>> dados; // value buffer of each position
    std::vector<short> indicadores;
    ISC_STATUS_ARRAY ultimo{};

    explicit Estado(TransacaoLote &t) : transacao(t) {}
    ~Estado()
    {
        if (stmt) {
            ISC_STATUS_ARRAY status{};
            isc_dsql_free_statement(status, &stmt, DSQL_drop);
        }
        std::free(sqlda);
    }

    XSQLVAR &var(int posicao) { return sqlda->sqlvar[posicao]; }

    void defineTexto(int posicao, QStringView valor)
    {
        std::vector<char> &buf = dados[posicao];
        codificaUtf8(valor, buf);
        XSQLVAR &v = var(posicao);
        v.sqltype = SQL_VARYING + 1;
        v.sqlsubtype = CharsetUTF8;
        v.sqlscale = 0;
        // A stable declared length keeps the client from rebuilding the
        // message layout on every row.
        v.sqllen = short(std::max<size_t>(buf.size() - 2, 1));
        v.sqldata = buf.data();
        indicadores[posicao] = 0;
    }

    void defineInt64(int posicao, qint64 valor, int escala)
    {
        std::vector<char> &buf = dados[posicao];
        if (buf.size() < sizeof(ISC_INT64))
            buf.resize(sizeof(ISC_INT64));
        const ISC_INT64 v64 = valor;
        std::memcpy(buf.data(), &v64, sizeof v64);
        XSQLVAR &v = var(posicao);
        v.sqltype = SQL_INT64 + 1;
        v.sqlsubtype = 0;
        v.sqlscale = short(-escala);
        v.sqllen = sizeof(ISC_INT64);
        v.sqldata = buf.data();
        indicadores[posicao] = 0;
    }
};

QString InsercaoEmLote::ConverteParametros(const QString &sql, QStringList *nomes)
{
    QString out;
    out.reserve(sql.size());
    QChar aspas;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!aspas.isNull()) {
            out += c;
            if (c == aspas)
                aspas = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            aspas = c;
            out += c;
            continue;
        }
        auto ehNome = [](QChar ch) { return ch.isLetterOrNumber() || ch == u'_'; };
        if (c == u':' && i + 1 < sql.size() && ehNome(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < sql.size() && ehNome(sql[j]))
                ++j;
            if (nomes)
                nomes->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += u'?';
            i = j - 1;
            continue;
        }
        out += c;
    }
    return out;
}

InsercaoEmLote::InsercaoEmLote(TransacaoLote &transacao, Banco &banco, const QString &sql)
    : d(std::make_unique<Estado>(transacao))
{
    if (!transacao.ativa())
        throw ErroBanco(u"TRANSAÇÃO ENCERRADA"_s);
    d->db = handleDoBanco(banco);
    QStringList nomesPorPosicao;
    const QByteArray texto = ConverteParametros(sql, &nomesPorPosicao).toUtf8();

    ISC_STATUS_ARRAY status{};
    isc_dsql_allocate_statement(status, &d->db, &d->stmt);
    if (!FalhouFirebird(status))
        isc_dsql_prepare(status, transacao.handle(), &d->stmt, 0, texto.constData(), SQL_DIALECT_V6, nullptr);
    if (FalhouFirebird(status))
        throw ErroBanco(TextoStatusFirebird(status));

    const int n = int(nomesPorPosicao.size());
    d->sqlda = static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(std::max(n, 1))));
    d->sqlda->version = SQLDA_VERSION1;
    d->sqlda->sqln = short(std::max(n, 1));
    isc_dsql_describe_bind(status, &d->stmt, SQLDA_VERSION1, d->sqlda);
    if (FalhouFirebird(status))
        throw ErroBanco(TextoStatusFirebird(status));
    if (d->sqlda->sqld != n)
        throw ErroBanco(u"O COMANDO TEM %1 PARÂMETROS E NÃO %2: "_s.arg(d->sqlda->sqld).arg(n) + sql);

    d->dados.resize(n);
    d->indicadores.assign(n, -1);
    for (int i = 0; i < n; ++i) {
        const QString &nome = nomesPorPosicao[i];
        qsizetype k = d->nomes.indexOf(nome);
        if (k < 0) {
            d->nomes.append(nome);
            d->posicoes.append(QList<int>());
            k = d->nomes.size() - 1;
        }
        d->posicoes[k].append(i);
        // Unbound until a value comes: NULL text.
        d->defineTexto(i, QStringView());
        d->indicadores[i] = -1;
        d->var(i).sqlind = &d->indicadores[i];
    }
}

InsercaoEmLote::~InsercaoEmLote() = default;

int InsercaoEmLote::parametro(const QString &nome) const
{
    QString n = nome.toUpper();
    if (n.startsWith(u':'))
        n.remove(0, 1);
    return int(d->nomes.indexOf(n));
}

int InsercaoEmLote::quantidadeParametros() const
{
    return int(d->nomes.size());
}

void InsercaoEmLote::texto(int parametro, QStringView valor)
{
    for (int p : d->posicoes.at(parametro))
        d->defineTexto(p, valor);
}

void InsercaoEmLote::inteiro(int parametro, qint64 valor)
{
    for (int p : d->posicoes.at(parametro))
        d->defineInt64(p, valor, 0);
}

void InsercaoEmLote::decimal(int parametro, qint64 valor, int casas)
{
    for (int p : d->posicoes.at(parametro))
        d->defineInt64(p, valor, casas);
}

void InsercaoEmLote::nulo(int parametro)
{
    for (int p : d->posicoes.at(parametro))
        d->indicadores[p] = -1;
}

void InsercaoEmLote::liga(const QString &nome, const QVariant &valor)
{
    const int p = parametro(nome);
    if (p < 0)
        throw ErroBanco(u"PARÂMETRO INEXISTENTE: "_s + nome);
    if (valor.isNull())
        nulo(p);
    else if (valor.typeId() == QMetaType::Int || valor.typeId() == QMetaType::LongLong ||
             valor.typeId() == QMetaType::UInt || valor.typeId() == QMetaType::Short)
        inteiro(p, valor.toLongLong());
    else
        texto(p, valor.toString());
}

bool InsercaoEmLote::executa()
{
    if (!d->transacao.ativa())
        throw ErroBanco(u"TRANSAÇÃO ENCERRADA"_s);
    isc_dsql_execute(d->ultimo, d->transacao.handle(), &d->stmt, SQL_DIALECT_V6, d->sqlda);
    if (!FalhouFirebird(d->ultimo)) {
        ++m_gravados;
        return true;
    }
    if (!recusaDaLinha(d->ultimo))
        throw ErroBanco(TextoStatusFirebird(d->ultimo));
    ++m_recusados;
    return false;
}

QString InsercaoEmLote::ultimoErro() const
{
    return FalhouFirebird(d->ultimo) ? TextoStatusFirebird(d->ultimo) : QString();
}
