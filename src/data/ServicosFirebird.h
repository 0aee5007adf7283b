#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// Firebird's service manager, reached through the client library: the
// embedded engine's for a local installation (no server needed), the
// server's for a network one. The repair service is used at start-up; the
// backup and restore services use the same door.
class ServicoFirebird
{
public:
    // An empty server is the embedded engine. Throws ErroBanco when the
    // service manager cannot be reached.
    explicit ServicoFirebird(const QString &servidor);
    ~ServicoFirebird();
    ServicoFirebird(const ServicoFirebird &) = delete;
    ServicoFirebird &operator=(const ServicoFirebird &) = delete;

    // Starts an action described by a parameter block (its first byte the
    // action). Throws ErroBanco on refusal.
    void inicia(const QByteArray &pedido);
    // The output of the running action, line by line, until it ends.
    void leLinhas(const std::function<void(const QString &)> &linha);
    // Waits until the running action has ended.
    void aguardaFim();
    // One query item's whole answer (the cluster after the item's tag and
    // length), asked again until the service has given all of it.
    QByteArray consulta(char item);

    // Parameter-block pieces.
    static void texto(QByteArray &pedido, char tag, const QString &valor);
    static void inteiro(QByteArray &pedido, char tag, quint32 valor);
    static void inteiro64(QByteArray &pedido, char tag, quint64 valor);

private:
    unsigned int m_servico = 0;
};

// A transaction of one of our databases left prepared and neither committed
// nor rolled back: its process ended between the two phases of a commit
// that spanned both databases.
struct TransacaoEmLimbo {
    QString arquivo;       // the database it lies in
    quint64 id = 0;        // its number there
    bool confirmada = false; // how it was settled
};

// Settles the transactions in limbo of the given databases the way the
// process that started them would have: committed where any of their parts
// already committed, otherwise rolled back, so that both databases always
// agree. A transaction whose process is still running is left alone.
// Returns what was settled; throws ErroBanco when a database cannot be
// examined or settled.
QList<TransacaoEmLimbo> AcertaTransacoesEmLimbo(const QString &servidor, const QStringList &arquivos);

// Commits or rolls back one transaction left in limbo in one database.
void ResolveTransacaoEmLimbo(const QString &servidor, const QString &arquivo, quint64 id, bool confirma);
