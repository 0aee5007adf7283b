#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPair>
#include <QVariantMap>

// The action lines of an attendance as a grid shows them: the columns a
// grid names, in its order, with the procedure's name beside its code and
// an absent team (INE of ten zeros) shown empty.
class ModeloAcoes : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Coluna {
        Linha,
        Procedimento,
        NomeProcedimento,
        Quantidade,
        DataRealizacao,
        Equipe,
        CNSProfissional,
        CBO
    };

    // Each column with its title.
    ModeloAcoes(const QList<QPair<Coluna, QString>> &colunas, QObject *parent = nullptr);

    // The lines shown, and the names of the procedures by code.
    void DefineLinhas(const QList<QVariantMap> &linhas, const QHash<QString, QString> &nomes);
    void Limpa();
    const QVariantMap &LinhaAcao(int linha) const { return m_linhas.at(linha); }
    // Characters each column shows at most, for the grid's widths (the
    // name takes what is left).
    QList<int> Larguras() const;

    int rowCount(const QModelIndex &pai = QModelIndex()) const override;
    int columnCount(const QModelIndex &pai = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    QList<QPair<Coluna, QString>> m_colunas;
    QList<QVariantMap> m_linhas;
    QHash<QString, QString> m_nomes;
};
