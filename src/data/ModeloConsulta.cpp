/*
 * Display and edit values pass through AjustaValorChar with their column's description, which
 * queryChange reads from each new result.
 */
#include "data/ModeloConsulta.h"

#include "data/Banco.h"

#include <QSqlField>

QVariant ModeloConsulta::data(const QModelIndex &item, int role) const
{
    const QVariant v = QSqlQueryModel::data(item, role);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return v;
    return AjustaValorChar(m_registro.field(item.column()), v);
}

void ModeloConsulta::queryChange()
{
    m_registro = query().record();
}
