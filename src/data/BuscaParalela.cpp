/*
 * Runs searches on a worker thread with its own connection and hands their rows back in packets to
 * a table model. BuscaParalela posts queued calls to a TrabalhadorBusca that lives on its own
 * QThread. The worker holds one forward-only result open between packets. The two threads share an
 * Estado whose search number is checked between steps, so older work stops without a report.
 * ModeloBusca keeps only the newest number, replaces its rows on the first packet and appends
 * later ones when the grid asks or when everything is wanted.
 */
#include "data/BuscaParalela.h"

#include "data/Banco.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

#include <ibase.h>

#include <atomic>
#include <climits>

using namespace Qt::StringLiterals;

// Held through a shared_ptr by both the owner and the worker. The owner's thread writes atual; the
// worker reads it before and during each step.
struct BuscaParalela::Estado {
    QString servidor, arquivo, conexao;
    std::atomic<quint64> atual{0};

    // The server is told to stop only while a call of the search thread is
    // under way; the lock keeps the connection handle alive meanwhile.
    QMutex mutex;
    bool emChamada = false;
    isc_db_handle handle = 0;

    // Runs on the owner's thread. The lock and the emCurso flag restrict the server cancel to the
    // worker's exec() or next() calls, and to a handle that encerra has not yet cleared.
    void cancela()
    {
        QMutexLocker trava(&mutex);
        if (!emChamada || !handle)
            return;
        ISC_STATUS_ARRAY status;
        fb_cancel_operation(status, &handle, fb_cancel_raise);
    }
    void emCurso(bool sim)
    {
        QMutexLocker trava(&mutex);
        emChamada = sim;
    }
};

namespace
{

// Gives each BuscaParalela its own Qt connection name, since Qt keys connections by name.
std::atomic<int> contadorConexoes{0};

// Returns 0 when the driver's handle is invalid or not the size of isc_db_handle; with 0, cancela
// does nothing.
isc_db_handle handleDe(const QSqlDatabase &db)
{
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || h.metaType().sizeOf() != int(sizeof(isc_db_handle)))
        return 0;
    return *static_cast<const isc_db_handle *>(h.constData());
}

// A cancellation is recognised only by the server's message text.
bool foiCancelada(const QSqlError &e)
{
    return e.databaseText().contains(u"cancelled"_s, Qt::CaseInsensitive);
}

// Lives on the search thread, with the connection and the open result.
class TrabalhadorBusca : public QObject
{
    Q_OBJECT
public:
    explicit TrabalhadorBusca(std::shared_ptr<BuscaParalela::Estado> estado) : m_estado(std::move(estado)) {}

    // Each stage returns silently once a newer search has taken over, so only the newest search
    // emits a signal.
    void executa(quint64 busca, const QString &sql, const QVariantMap &parametros, int pacote)
    {
        if (busca != m_estado->atual)
            return; // superseded before it began
        fechaResultado();
        QString erro;
        if (!abre(&erro)) {
            emit falhou(busca, erro);
            return;
        }
        // A cancellation meant for the previous search may reach this one
        // when that one ended just before it: one more try.
        for (int tentativa = 0; tentativa < 2; ++tentativa) {
            // A fresh forward-only query on every try, so rows are not kept on the client as they
            // are read.
            m_query = std::make_unique<QSqlQuery>(m_banco->db());
            m_query->setForwardOnly(true);
            m_busca = busca;
            bool ok = m_query->prepare(sql);
            if (ok) {
                for (auto it = parametros.begin(); it != parametros.end(); ++it)
                    m_query->bindValue(u':' + it.key(), it.value());
                // The flag is set only around exec(), so a cancel never targets a connection that
                // is idle or preparing.
                m_estado->emCurso(true);
                ok = m_query->exec();
                m_estado->emCurso(false);
            }
            if (ok)
                break;
            const QSqlError e = m_query->lastError();
            fechaResultado();
            if (busca != m_estado->atual)
                return;
            // Only a cancellation on the first try is retried; any other error, or a second
            // cancellation, is reported.
            if (tentativa == 0 && foiCancelada(e))
                continue;
            emit falhou(busca, TextoErroBanco(e));
            return;
        }
        m_registro = m_query->record();
        le(busca, pacote);
    }

    // Needs three things: the search is still the newest, its result is the one open here, and
    // that result has not been closed.
    void continua(quint64 busca, int pacote)
    {
        if (busca != m_estado->atual || busca != m_busca || !m_query)
            return;
        le(busca, pacote);
    }

    // Closes the result before the connection. It clears the handle under the lock, so a cancel
    // from the owner can never use a closed connection.
    void encerra()
    {
        fechaResultado();
        {
            QMutexLocker trava(&m_estado->mutex);
            m_estado->handle = 0;
        }
        m_banco.reset();
    }

signals:
    void chegaram(quint64 busca, const QSqlRecord &registro, const QList<QVariantList> &linhas, bool fim);
    void falhou(quint64 busca, const QString &erro);

private:
    // Reuses a connection that is still open. The handle is published under the lock that cancela
    // reads it under.
    bool abre(QString *erro)
    {
        if (m_banco && m_banco->aberto())
            return true;
        m_banco = std::make_unique<Banco>(m_estado->conexao);
        if (!m_banco->abre(m_estado->servidor, m_estado->arquivo, erro)) {
            m_banco.reset();
            return false;
        }
        QMutexLocker trava(&m_estado->mutex);
        m_estado->handle = handleDe(m_banco->db());
        return true;
    }

    // Reads at most pacote rows and checks the search number before each row. For example, with
    // pacote 300 and 120 rows left, next() fails after row 120; then fim is true, the result is
    // closed and chegaram carries 120 rows.
    void le(quint64 busca, int pacote)
    {
        QList<QVariantList> linhas;
        const int colunas = m_registro.count();
        bool fim = false;
        m_estado->emCurso(true);
        while (linhas.size() < pacote) {
            if (busca != m_estado->atual)
                break;
            if (!m_query->next()) {
                fim = true;
                break;
            }
            QVariantList linha;
            linha.reserve(colunas);
            for (int i = 0; i < colunas; ++i)
                linha << AjustaValorChar(m_registro.field(i), m_query->value(i));
            linhas << linha;
        }
        m_estado->emCurso(false);
        // A newer search began during the read: the packet is dropped with no signal.
        if (busca != m_estado->atual) {
            fechaResultado();
            return;
        }
        const QSqlError e = m_query->lastError();
        // A failed next() counts as an error only if the driver recorded one; otherwise it is the
        // normal end of the rows.
        if (fim && e.isValid() && e.type() != QSqlError::NoError) {
            fechaResultado();
            emit falhou(busca, TextoErroBanco(e));
            return;
        }
        if (fim)
            fechaResultado();
        emit chegaram(busca, m_registro, linhas, fim);
    }

    // With m_busca at 0, later continua calls for this result are ignored.
    void fechaResultado()
    {
        m_query.reset();
        m_busca = 0;
    }

    std::shared_ptr<BuscaParalela::Estado> m_estado;
    std::unique_ptr<Banco> m_banco;
    std::unique_ptr<QSqlQuery> m_query;
    quint64 m_busca = 0;
    QSqlRecord m_registro;
};

} // namespace

BuscaParalela::BuscaParalela(const Banco &banco, QObject *parent)
    : QObject(parent), m_estado(std::make_shared<Estado>())
{
    m_estado->servidor = banco.servidor();
    m_estado->arquivo = banco.arquivo();
    // For example, a connection named "P" gives the worker "P_BUSCA_1" for the first instance of
    // the process.
    m_estado->conexao = banco.nomeConexao() + u"_BUSCA_"_s + QString::number(++contadorConexoes);
    auto *t = new TrabalhadorBusca(m_estado);
    t->moveToThread(&m_thread);
    connect(t, &TrabalhadorBusca::chegaram, this, &BuscaParalela::chegaram);
    connect(t, &TrabalhadorBusca::falhou, this, &BuscaParalela::falhou);
    m_trabalhador = t;
    m_thread.setObjectName(u"BuscaParalela"_s);
    m_thread.start();
}

// No search has number 0, so every check in the worker now fails. The blocking call waits until
// encerra has run on the worker thread. The worker is deleted only after that thread has stopped.
BuscaParalela::~BuscaParalela()
{
    m_estado->atual = 0;
    m_estado->cancela();
    auto *t = static_cast<TrabalhadorBusca *>(m_trabalhador);
    // The connection belongs to the search thread: it is closed there.
    QMetaObject::invokeMethod(
        t, [t] { t->encerra(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete t;
}

quint64 BuscaParalela::procura(const QString &sql, const QVariantMap &parametros, int pacote)
{
    // The number changes before the cancel, so the interrupted search sees that it was superseded
    // and stays silent instead of retrying.
    const quint64 busca = m_estado->atual + 1;
    m_estado->atual = busca;
    m_estado->cancela();
    auto *t = static_cast<TrabalhadorBusca *>(m_trabalhador);
    QMetaObject::invokeMethod(
        t, [t, busca, sql, parametros, pacote] { t->executa(busca, sql, parametros, pacote); },
        Qt::QueuedConnection);
    return busca;
}

void BuscaParalela::proximoPacote(quint64 busca, int pacote)
{
    auto *t = static_cast<TrabalhadorBusca *>(m_trabalhador);
    QMetaObject::invokeMethod(
        t, [t, busca, pacote] { t->continua(busca, pacote); }, Qt::QueuedConnection);
}

void BuscaParalela::abandona()
{
    // Makes the current search obsolete without starting a new one, so its late rows are
    // discarded.
    m_estado->atual = m_estado->atual + 1;
    m_estado->cancela();
}

quint64 BuscaParalela::atual() const
{
    return m_estado->atual;
}

// ModeloBusca

ModeloBusca::ModeloBusca(const Banco &banco, QObject *parent) : QAbstractTableModel(parent), m_busca(banco)
{
    connect(&m_busca, &BuscaParalela::chegaram, this, &ModeloBusca::recebe);
    // Failures of older searches are ignored. A failure ends the current search and clears every
    // pending state.
    connect(&m_busca, &BuscaParalela::falhou, this, [this](quint64 busca, const QString &erro) {
        if (busca != m_atual)
            return;
        m_aguardaPrimeiro = m_pedindo = m_tudo = false;
        m_fim = true;
        emit falhou(erro);
    });
}

void ModeloBusca::procura(const QString &sql, const QVariantMap &parametros, int pacote)
{
    // A packet size of zero or less means everything in one packet.
    m_pacote = pacote > 0 ? pacote : INT_MAX;
    m_aguardaPrimeiro = true;
    m_pedindo = true;
    m_tudo = false;
    m_atual = m_busca.procura(sql, parametros, m_pacote);
}

void ModeloBusca::abandona()
{
    m_busca.abandona();
    // The new number belongs to no search, so any late packet fails the check in recebe.
    m_atual = m_busca.atual();
    m_aguardaPrimeiro = m_pedindo = m_tudo = false;
    m_fim = true;
}

void ModeloBusca::buscaTudo()
{
    m_tudo = true;
    // If a request is already under way, recebe asks for the rest when that request's packet
    // arrives.
    if (!m_pedindo && !m_fim) {
        m_pedindo = true;
        m_busca.proximoPacote(m_atual, INT_MAX);
    }
}

void ModeloBusca::recebe(quint64 busca, const QSqlRecord &registro, const QList<QVariantList> &linhas,
                         bool fim)
{
    if (busca != m_atual)
        return;
    m_pedindo = false;
    m_fim = fim;
    // The first packet replaces the rows in one reset. The previous search's rows stayed visible
    // until this point.
    if (m_aguardaPrimeiro) {
        m_aguardaPrimeiro = false;
        beginResetModel();
        m_registro = registro;
        m_linhas = linhas;
        endResetModel();
        emit chegouPrimeiro();
    } else if (!linhas.isEmpty()) {
        // For example, with 300 rows shown and 300 arriving, rows 300 to 599 are inserted.
        beginInsertRows(QModelIndex(), int(m_linhas.size()), int(m_linhas.size() + linhas.size() - 1));
        m_linhas += linhas;
        endInsertRows();
        emit chegaramMais();
    } else {
        emit chegaramMais();
    }
    // While everything is wanted, each packet asks for the next until fim arrives.
    if (m_tudo && !m_fim) {
        m_pedindo = true;
        m_busca.proximoPacote(m_atual, INT_MAX);
    }
}

// Returns the column layout filled with that row's values. For a row out of range it returns the
// layout unfilled.
QSqlRecord ModeloBusca::record(int linha) const
{
    QSqlRecord r = m_registro;
    if (linha < 0 || linha >= m_linhas.size())
        return r;
    const QVariantList &valores = m_linhas.at(linha);
    for (int i = 0; i < r.count() && i < valores.size(); ++i)
        r.setValue(i, valores.at(i));
    return r;
}

int ModeloBusca::rowCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : int(m_linhas.size());
}

int ModeloBusca::columnCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : m_registro.count();
}

QVariant ModeloBusca::data(const QModelIndex &indice, int papel) const
{
    if (!indice.isValid() || (papel != Qt::DisplayRole && papel != Qt::EditRole))
        return QVariant();
    if (indice.row() >= m_linhas.size())
        return QVariant();
    const QVariantList &linha = m_linhas.at(indice.row());
    return indice.column() < linha.size() ? linha.at(indice.column()) : QVariant();
}

QVariant ModeloBusca::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < m_registro.count())
        return m_registro.fieldName(secao);
    return QAbstractTableModel::headerData(secao, orientacao, papel);
}

bool ModeloBusca::canFetchMore(const QModelIndex &pai) const
{
    // Only one request is in flight at a time. Nothing is fetched before the first packet or after
    // the end.
    return !pai.isValid() && !m_fim && !m_pedindo && !m_aguardaPrimeiro;
}

void ModeloBusca::fetchMore(const QModelIndex &pai)
{
    if (!canFetchMore(pai))
        return;
    m_pedindo = true;
    m_busca.proximoPacote(m_atual, m_pacote);
}

#include "BuscaParalela.moc"
