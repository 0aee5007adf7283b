#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <stdexcept>

// A database error as the server reported it. The text keeps the server's
// own words, which the error classification reads.
class ErroBanco : public std::runtime_error
{
public:
    explicit ErroBanco(const QString &texto);
    QString texto() const { return m_texto; }

private:
    QString m_texto;
};

// One Firebird connection with the shared transaction that stays open:
// windows start it when it is not active, and end their work with a commit
// or rollback. Qt's driver has no retaining commit, so "retaining" commits
// and starts the transaction again.
class Banco
{
public:
    explicit Banco(const QString &nomeConexao);
    ~Banco();
    Banco(const Banco &) = delete;
    Banco &operator=(const Banco &) = delete;

    // An empty server opens the file through the embedded engine.
    bool abre(const QString &servidor, const QString &arquivo, QString *erro = nullptr);
    void fecha();
    bool aberto() const;
    QSqlDatabase db() const;
    QString nomeConexao() const { return m_nome; }
    QString servidor() const { return m_servidor; }
    QString arquivo() const { return m_arquivo; }
    // The connection name as "server:file", or the file alone when embedded.
    QString nomeCompleto() const;

    bool transacaoAtiva() const { return m_emTransacao; }
    void iniciaTransacao(); // only when none is active
    void confirma();
    void confirmaRetendo();
    void desfaz();          // never throws: used on error paths
    void desfazRetendo();

    // Runs one statement with named parameters (":P0" ...).
    void executa(const QString &sql, const QVariantMap &parametros = {});

private:
    QString m_nome;
    QString m_servidor;
    QString m_arquivo;
    bool m_emTransacao = false;
};

// Runs a unit of work in a connection's shared transaction and commits it,
// starting the transaction again; on any error everything the work did is
// rolled back (the transaction started again too) and the error goes on.
template <typename Trabalho> void NaTransacaoRetendo(Banco &banco, Trabalho &&trabalho)
{
    try {
        banco.iniciaTransacao();
        trabalho(banco);
        banco.confirmaRetendo();
    } catch (...) {
        banco.desfazRetendo();
        throw;
    }
}

// A statement on one connection. Values of CHAR columns come back at their
// declared width: the driver pads them with blanks up to the byte length of
// the connection's character set (four bytes a character under UTF8).
class Consulta
{
public:
    explicit Consulta(Banco &banco, const QString &sql = QString());
    void prepara(const QString &sql);
    Consulta &liga(const QString &parametro, const QVariant &valor);
    void executa();
    // Prepares, binds and executes in one call.
    void executa(const QString &sql, const QVariantMap &parametros);
    bool proximo();
    bool temLinha(); // moves to the first row; false when the result is empty

    QVariant valor(int coluna) const;
    QVariant valor(const QString &coluna) const;
    QString texto(const QString &coluna) const { return valor(coluna).toString(); }
    int inteiro(const QString &coluna) const { return valor(coluna).toInt(); }
    QSqlRecord registro() const { return m_registro; }
    int linhasAfetadas() const { return m_query.numRowsAffected(); }
    QSqlQuery &query() { return m_query; }

private:
    QSqlQuery m_query;
    QSqlRecord m_registro;
};

// The server's words for a failed statement (the driver's own when the
// server said nothing).
QString TextoErroBanco(const QSqlError &erro);

// Prepares, binds and executes a statement whose result a list buffer will
// take over; throws ErroBanco on failure.
QSqlQuery ExecutaParaLista(Banco &banco, const QString &sql, const QVariantMap &parametros);

// Cuts a CHAR value back to its declared width; anything else is returned
// as it is. The one place where the driver's padding is undone.
QVariant AjustaValorChar(const QSqlField &campo, const QVariant &valor);
