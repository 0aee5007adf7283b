#pragma once

#include <QList>
#include <QString>

class QTableView;

// The grids of every window, set up alike: whole rows selected, nothing
// edited in place, Tab leaving the grid, odd rows white and even rows the
// light 3-D colour, dates shown as dd/mm/yyyy.
void PreparaGrade(QTableView *grade);

// Each column as wide as what it shows, given in characters (a CNS is 15,
// a date 10) and never narrower than its title; the column given 0 is the
// description, which takes the width that remains. A negative width leaves
// the column to the grid. The widths hold when the list is opened again.
void DimensionaColunas(QTableView *grade, const QList<int> &caracteres);

// A column of identifiers whose absence is stored as a run of zeros
// (CNS, CPF, INE): such a value is shown empty.
void MostraZerosComoVazio(QTableView *grade, int coluna);

// The text a cell shows, after the grid's display rules.
QString TextoExibido(const QTableView *grade, int linha, int coluna);
