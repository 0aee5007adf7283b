#pragma once

#include <QSqlQueryModel>
#include <QSqlRecord>

// A list buffer: a read-only result list shown in a grid, fetched in
// packets as the grid scrolls. CHAR values come back at their declared
// width, as everywhere else in the data layer.
class ModeloConsulta : public QSqlQueryModel
{
    Q_OBJECT
public:
    using QSqlQueryModel::QSqlQueryModel;
    QVariant data(const QModelIndex &item, int role = Qt::DisplayRole) const override;

protected:
    void queryChange() override;

private:
    QSqlRecord m_registro;
};
