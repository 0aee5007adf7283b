#pragma once

#include <QList>
#include <QPair>
#include <QStringList>

// The definition of the two delivered databases, from which the empty ones
// are created: every table, key, generator and index, in the order they must
// be executed. Text is Windows-1252; descriptive columns use an accent- and
// case-insensitive collation so searches find "SÃO PAULO" from "são", while
// codes keep exact comparison.
QStringList EsquemaProducao();
QStringList EsquemaReferencia();
// The index that keeps a control table (of either database) to one row.
QString IndiceControleUnico();

// The texts of the consistency findings (code, text), delivered filled in
// the reference database.
QList<QPair<QString, QString>> MensagensConsistencia();

// The schema version of a newly created production database.
inline constexpr int VersaoEsquema = 303;
