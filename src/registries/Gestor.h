#pragma once

#include <QString>
#include <QStringList>

// The managing body: the one row of TB_GESTOR.
struct DadosGestor {
    int sq = 0; // 0 while the table is empty
    QString nome, uf, sigla, cnpj, secretaria, ibge, tipoSecretaria = QStringLiteral("M");
};

// The 27 states as the drop-down lists them ("AC,ACRE" ...).
const QStringList &EstadosGestor();
// Position of a state in that list; an unknown one is AC (0).
int PosicaoEstado(const QString &uf);

// The stored row, if any.
bool LeGestorRegistrado(DadosGestor &dados);

// The presence checks, in order: one line per missing item, and for each
// line the index of its input (0 name, 1 state, 2 acronym, 3 CNPJ,
// 4 secretariat, 5 IBGE).
QStringList VerificaGestor(const DadosGestor &dados, QList<int> *campos = nullptr);

// Inserts the row on an empty table, or updates the one there, and commits;
// then reloads the managing body's session values. Throws ErroBanco when
// the statement fails (the transaction is rolled back).
void GravaGestor(const DadosGestor &dados);
