#pragma once

#include "data/Banco.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <memory>

// Loads of many rows (the table kit, postal codes, teams, production files)
// talk to the Firebird client directly on the handles of the open
// connections. Qt's driver costs about twice as much per row: before each
// execution it closes a cursor that is not open, and the error it gets back
// makes the client read its message file.

// A transaction of its own, spanning one or more connections: a commit
// makes all of their changes visible or none (the client commits in two
// phases when there are several). It waits for no lock: a row held by
// another workstation fails at once instead of freezing the window. Rolls
// back when it goes out of scope without a commit, so an error on the way
// leaves every database as it was.
class TransacaoLote
{
public:
    explicit TransacaoLote(const QList<Banco *> &bancos);
    ~TransacaoLote();
    TransacaoLote(const TransacaoLote &) = delete;
    TransacaoLote &operator=(const TransacaoLote &) = delete;

    bool ativa() const;
    // One statement without parameters (a DELETE of a whole table).
    void executa(Banco &banco, const QString &sql);
    void confirma();
    void desfaz() noexcept;

    const QList<Banco *> &bancos() const { return m_bancos; }
    unsigned int *handle(); // the client's transaction handle

    // Called between the two phases of a commit across several databases,
    // when every part is prepared and none committed yet: tests end the
    // process there to see the start-up settle what was left in limbo.
    static void (*AposPreparar)();

private:
    QList<Banco *> m_bancos;
    unsigned int m_tr = 0;
};

// One statement with parameters, prepared once and executed row after row
// inside a TransacaoLote; meant for INSERTs, and usable for any statement
// that returns no rows. Parameters are named as in the rest of the system
// (":P0", ":CO_PROCEDIMENTO"), resolved to their numbers once with
// parametro() and then bound by number on every row.
//
// Text goes to the server as UTF-8, whatever the connection's character
// set, and the server converts it to the column's: a character that the
// column cannot hold or a value longer than the column is a refused row,
// never a silently changed one.
class InsercaoEmLote
{
public:
    InsercaoEmLote(TransacaoLote &transacao, Banco &banco, const QString &sql);
    ~InsercaoEmLote();
    InsercaoEmLote(const InsercaoEmLote &) = delete;
    InsercaoEmLote &operator=(const InsercaoEmLote &) = delete;

    // Number of the named parameter (with or without the colon), -1 if the
    // statement has none of that name.
    int parametro(const QString &nome) const;
    int quantidadeParametros() const;

    // A value stays bound until it is replaced; a parameter never bound is NULL.
    void texto(int parametro, QStringView valor);
    void inteiro(int parametro, qint64 valor);
    // An exact decimal: valor × 10^-casas (cents with casas = 2).
    void decimal(int parametro, qint64 valor, int casas);
    void nulo(int parametro);
    // Binds by name from a variant: text, integer or null; slower, for the
    // few statements that run once.
    void liga(const QString &nome, const QVariant &valor);

    // Executes with the values bound. False when the server refused this row
    // for its data (duplicate key, value too long or not convertible,
    // missing not-null value); the row is then simply not written and the
    // transaction goes on. Anything else (lost connection, a lock held by
    // another workstation) raises ErroBanco: the load cannot go on.
    bool executa();
    // The server's words for the last refused row.
    QString ultimoErro() const;

    qint64 gravados() const { return m_gravados; }
    qint64 recusados() const { return m_recusados; }

    // ":NOME" markers turned into "?" (outside quoted text) and the names
    // in the order they appear.
    static QString ConverteParametros(const QString &sql, QStringList *nomes);

private:
    struct Estado;
    std::unique_ptr<Estado> d;
    qint64 m_gravados = 0;
    qint64 m_recusados = 0;
};
