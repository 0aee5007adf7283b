/*
 * Wraps one named Qt SQL connection to a Firebird database. Banco opens and closes the connection
 * and tracks a single transaction flag. Consulta prepares, binds and runs statements on it,
 * turning every driver failure into ErroBanco with the server's text when there is one. Values
 * read through Consulta pass through AjustaValorChar, which trims CHAR columns to their declared
 * width.
 */
#include "data/Banco.h"

#include "data/MotorFirebird.h"

#include <QSqlError>
#include <QSqlField>

#include <ibase.h>

using namespace Qt::StringLiterals;

namespace {
const QString kUsuario = u"SYSDBA"_s;
const QString kSenha = u"qorbentil"_s;

} // namespace

// Prefers the server's message and falls back to Qt's text when the server gave none.
QString TextoErroBanco(const QSqlError &e)
{
    const QString banco = e.databaseText().trimmed();
    return banco.isEmpty() ? e.text() : banco;
}

// Returns the executed query positioned before its first row. Unlike Consulta, it is not set
// forward-only, and each key is bound with a ':' prefix added.
QSqlQuery ExecutaParaLista(Banco &banco, const QString &sql, const QVariantMap &parametros)
{
    QSqlQuery q(banco.db());
    if (!q.prepare(sql))
        throw ErroBanco(TextoErroBanco(q.lastError()));
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.bindValue(u':' + it.key(), it.value());
    if (!q.exec())
        throw ErroBanco(TextoErroBanco(q.lastError()));
    return q;
}

// The text is kept as a QString alongside the UTF-8 copy that what() returns.
ErroBanco::ErroBanco(const QString &texto) : std::runtime_error(texto.toStdString()), m_texto(texto) {}

Banco::Banco(const QString &nomeConexao) : m_nome(nomeConexao) {}

Banco::~Banco()
{
    fecha();
}

bool Banco::abre(const QString &servidor, const QString &arquivo, QString *erro)
{
    // Closing first lets abre be called on an open Banco: the old connection of the same name is
    // rolled back and removed.
    fecha();
    PreparaMotorFirebird();
    m_servidor = servidor;
    m_arquivo = arquivo;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QIBASE"_s, m_nome);
        db.setHostName(servidor);
        db.setDatabaseName(arquivo);
        db.setUserName(kUsuario);
        db.setPassword(kSenha);
        if (db.open())
            return true;
        if (erro)
            *erro = TextoErroBanco(db.lastError());
    }
    QSqlDatabase::removeDatabase(m_nome);
    return false;
}

void Banco::fecha()
{
    if (!QSqlDatabase::contains(m_nome))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_nome, false);
        // An open transaction is rolled back, never committed, when the connection closes.
        if (m_emTransacao)
            db.rollback();
        db.close();
    }
    m_emTransacao = false;
    QSqlDatabase::removeDatabase(m_nome);
}

bool Banco::aberto() const
{
    return QSqlDatabase::contains(m_nome) && QSqlDatabase::database(m_nome, false).isOpen();
}

QSqlDatabase Banco::db() const
{
    return QSqlDatabase::database(m_nome, false);
}

QString Banco::nomeCompleto() const
{
    return m_servidor.isEmpty() ? m_arquivo : m_servidor + u':' + m_arquivo;
}

void Banco::iniciaTransacao()
{
    // Nested calls do nothing: only one transaction is tracked, and the first confirma or desfaz
    // ends it.
    if (m_emTransacao)
        return;
    QSqlDatabase d = db();
    if (!d.transaction())
        throw ErroBanco(TextoErroBanco(d.lastError()));
    m_emTransacao = true;
}

void Banco::confirma()
{
    if (!m_emTransacao)
        return;
    QSqlDatabase d = db();
    const bool ok = d.commit();
    // After a failed commit the driver has already dropped the handle.
    m_emTransacao = false;
    if (!ok)
        throw ErroBanco(TextoErroBanco(d.lastError()));
}

void Banco::confirmaRetendo()
{
    // If the commit throws, no new transaction is started.
    confirma();
    iniciaTransacao();
}

void Banco::desfaz()
{
    if (!m_emTransacao)
        return;
    db().rollback();
    m_emTransacao = false;
}

void Banco::desfazRetendo()
{
    desfaz();
    // A failure to start is swallowed here, which leaves m_emTransacao false.
    try {
        iniciaTransacao();
    } catch (const ErroBanco &) {
        // The next operation starts it again when it needs one.
    }
}

void Banco::executa(const QString &sql, const QVariantMap &parametros)
{
    Consulta c(*this);
    c.executa(sql, parametros);
}

Consulta::Consulta(Banco &banco, const QString &sql) : m_query(banco.db())
{
    // Forward-only, so rows can be read once, in order.
    m_query.setForwardOnly(true);
    if (!sql.isEmpty())
        prepara(sql);
}

void Consulta::prepara(const QString &sql)
{
    m_registro = QSqlRecord();
    if (!m_query.prepare(sql))
        throw ErroBanco(TextoErroBanco(m_query.lastError()));
}

Consulta &Consulta::liga(const QString &parametro, const QVariant &valor)
{
    // Accepts the parameter name with or without its ':'.
    m_query.bindValue(parametro.startsWith(u':') ? parametro : u':' + parametro, valor);
    return *this;
}

void Consulta::executa()
{
    if (!m_query.exec())
        throw ErroBanco(TextoErroBanco(m_query.lastError()));
    // The record is kept only for SELECTs; valor needs it for column names and field types.
    m_registro = m_query.isSelect() ? m_query.record() : QSqlRecord();
}

void Consulta::executa(const QString &sql, const QVariantMap &parametros)
{
    prepara(sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        liga(it.key(), it.value());
    executa();
}

bool Consulta::proximo()
{
    if (m_query.next())
        return true;
    // A row that cannot be fetched (a lock, a record left in limbo, a lost
    // connection) is an error, never the end of the rows.
    if (m_query.lastError().isValid())
        throw ErroBanco(TextoErroBanco(m_query.lastError()));
    return false;
}

bool Consulta::temLinha()
{
    // Advances the cursor just as proximo does, so afterwards the first row is current; calling
    // proximo next would skip that row.
    return proximo();
}

QVariant Consulta::valor(int coluna) const
{
    return AjustaValorChar(m_registro.field(coluna), m_query.value(coluna));
}

QVariant Consulta::valor(const QString &coluna) const
{
    const int i = m_registro.indexOf(coluna);
    // An unknown column name gives a null value instead of an error.
    if (i < 0)
        return QVariant();
    return valor(i);
}

QVariant AjustaValorChar(const QSqlField &campo, const QVariant &valor)
{
    // Masking the low bit, which is Firebird's nullable flag, makes both CHAR and nullable CHAR
    // match. Other types, nulls and unknown lengths pass through unchanged.
    if ((campo.typeID() & ~1) != SQL_TEXT || valor.isNull() || campo.length() <= 0)
        return valor;
    // Under a UTF8 attachment the driver reports four bytes per character.
    const int largura = campo.length() / 4;
    // For example, a CHAR(10) reported as 40 gives a width of 10, and any longer string is cut to
    // 10 characters.
    const QString s = valor.toString();
    if (s.size() <= largura)
        return valor;
    return s.left(largura);
}
