#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QThread>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class Banco;

// A search that reads a whole table however few rows it finds (a
// containment on a column without index) runs on a thread of its own, over
// a connection of its own to the same database, so that typing never waits
// for it. Only the newest search counts: starting one cancels the one still
// running on the server, and rows of an older one never arrive.
class BuscaParalela : public QObject
{
    Q_OBJECT
public:
    // The connection is opened on first use, with the server and file of
    // the given one.
    explicit BuscaParalela(const Banco &banco, QObject *parent = nullptr);
    ~BuscaParalela() override;

    // Starts a search and returns its number; the first packet of rows
    // arrives through chegaram().
    quint64 procura(const QString &sql, const QVariantMap &parametros, int pacote);
    // The next packet of the newest search.
    void proximoPacote(quint64 busca, int pacote);
    // Nothing more of the current search is wanted.
    void abandona();
    quint64 atual() const;

    // What this thread and the search thread share.
    struct Estado;

signals:
    // Values come at their declared width (CHAR columns cut, as everywhere).
    void chegaram(quint64 busca, const QSqlRecord &registro, const QList<QVariantList> &linhas, bool fim);
    void falhou(quint64 busca, const QString &erro);

private:
    std::shared_ptr<Estado> m_estado;
    QThread m_thread;
    QObject *m_trabalhador = nullptr;
};

// A list buffer fed by a BuscaParalela: the previous rows stay shown until
// the first packet of the new search arrives, and further packets are asked
// for as the grid scrolls.
class ModeloBusca : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ModeloBusca(const Banco &banco, QObject *parent = nullptr);

    void procura(const QString &sql, const QVariantMap &parametros, int pacote);
    void abandona();
    bool pendente() const { return m_aguardaPrimeiro; }
    int pacote() const { return m_pacote; }
    QSqlRecord record() const { return m_registro; }
    QSqlRecord record(int linha) const;
    // Asks for everything still on the server (for "last row").
    void buscaTudo();
    bool completo() const { return m_fim; }

    int rowCount(const QModelIndex &pai = QModelIndex()) const override;
    int columnCount(const QModelIndex &pai = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &pai) const override;
    void fetchMore(const QModelIndex &pai) override;

signals:
    void chegouPrimeiro(); // the new search's first rows are shown
    void chegaramMais();   // a further packet was appended
    void falhou(const QString &erro);

private:
    void recebe(quint64 busca, const QSqlRecord &registro, const QList<QVariantList> &linhas, bool fim);
    BuscaParalela m_busca;
    quint64 m_atual = 0;
    int m_pacote = 300;
    bool m_aguardaPrimeiro = false;
    bool m_pedindo = false;
    bool m_fim = true;
    bool m_tudo = false;
    QSqlRecord m_registro;
    QList<QVariantList> m_linhas;
};
