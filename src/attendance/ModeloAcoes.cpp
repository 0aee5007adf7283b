/*
 * A table model over a list of action-line maps. The constructor fixes which columns appear, in
 * what order and with what titles. DefineLinhas swaps in the rows and a code-to-name lookup under
 * a model reset, and data() turns each row map into cell text according to the column's Coluna
 * kind. Limpa empties the rows but keeps the names. Larguras gives one character width per column,
 * in the same order as the columns.
 */
#include "attendance/ModeloAcoes.h"

using namespace Qt::StringLiterals;

ModeloAcoes::ModeloAcoes(const QList<QPair<Coluna, QString>> &colunas, QObject *parent)
    : QAbstractTableModel(parent), m_colunas(colunas)
{
}

void ModeloAcoes::DefineLinhas(const QList<QVariantMap> &linhas, const QHash<QString, QString> &nomes)
{
    // The reset brackets the swap, so attached views discard their old indexes and current row
    // before reading the new list.
    beginResetModel();
    m_linhas = linhas;
    m_nomes = nomes;
    endResetModel();
}

void ModeloAcoes::Limpa()
{
    // Only the rows go; m_nomes keeps the last names until the next DefineLinhas.
    beginResetModel();
    m_linhas.clear();
    endResetModel();
}

QList<int> ModeloAcoes::Larguras() const
{
    // One width per entry of m_colunas, in the same order. The action grid's columns (Linha,
    // Procedimento, NomeProcedimento, Quantidade, Equipe, DataRealizacao, CNSProfissional, CBO)
    // yield 3, 10, 0, 4, 10, 10, 15, 6.
    QList<int> l;
    for (const auto &[coluna, titulo] : m_colunas) {
        switch (coluna) {
        case Linha:
            l << 3;
            break;
        case Procedimento:
        case Equipe:
            l << 10;
            break;
        case NomeProcedimento:
            l << 0;
            break;
        case Quantidade:
            l << 4;
            break;
        case DataRealizacao:
            l << 10;
            break;
        case CNSProfissional:
            l << 15;
            break;
        case CBO:
            l << 6;
            break;
        }
    }
    return l;
}

int ModeloAcoes::rowCount(const QModelIndex &pai) const
{
    // A flat table: a valid parent has no children.
    return pai.isValid() ? 0 : int(m_linhas.size());
}

int ModeloAcoes::columnCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : int(m_colunas.size());
}

QVariant ModeloAcoes::data(const QModelIndex &indice, int papel) const
{
    // An index beyond the rows or columns held, which can happen just after a reset, yields an
    // empty value rather than an out-of-range access.
    if (!indice.isValid() || indice.row() >= m_linhas.size() || indice.column() >= m_colunas.size())
        return QVariant();
    // Only display and edit roles carry data; alignment, font and the other roles fall to the
    // view's defaults.
    if (papel != Qt::DisplayRole && papel != Qt::EditRole)
        return QVariant();
    const QVariantMap &l = m_linhas.at(indice.row());
    const auto texto = [&l](const char16_t *coluna) {
        const QVariant v = l.value(QString::fromUtf16(coluna));
        return v.isNull() ? QString() : v.toString().trimmed();
    };
    switch (m_colunas.at(indice.column()).first) {
    case Linha:
        return l.value(u"NU_LINHA"_s);
    case Procedimento:
        return texto(u"CO_PROCEDIMENTO");
    case NomeProcedimento:
        // The name is looked up by the trimmed code, so a code with trailing blanks still matches;
        // an unknown code shows empty.
        return m_nomes.value(texto(u"CO_PROCEDIMENTO"));
    case Quantidade:
        return l.value(u"NU_QUANTIDADE"_s);
    case DataRealizacao:
        // The date is handed over as the stored value, and the view formats it.
        return l.value(u"DT_REALIZACAO"_s);
    case Equipe: {
        const QString ine = texto(u"CO_INE");
        // Matches what the editor shows for the same line, so the grid and the opened line agree
        // on an absent team.
        return ine == u"0000000000" ? QString() : ine;
    }
    case CNSProfissional:
        return texto(u"NU_CNS_PROFISSIONAL");
    case CBO:
        return texto(u"CO_CBO");
    }
    return QVariant();
}

QVariant ModeloAcoes::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    // Only horizontal display titles come from m_colunas; row numbers and other roles are the base
    // class's.
    if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < m_colunas.size())
        return m_colunas.at(secao).second;
    return QAbstractTableModel::headerData(secao, orientacao, papel);
}
