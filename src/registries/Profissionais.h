#pragma once

#include <QString>

// The professional registry (TB_PROFISSIONAL).

// Duplicate probe of a new professional: a CPF (up to 11 characters) or a
// CNS already registered.
bool ProfissionalJaCadastrado(const QString &cpfOuCns);

// A professional counts as linked to attendances while any action records
// his CNS; then he is not deleted.
bool ProfissionalTemAtendimento(const QString &cns);

struct DadosProfissional {
    int sq = 0;
    QString cns, cpf, nome;
};

// A new professional: CNS and CPF zero-filled to their widths (zeros when
// empty). Commits; throws ErroBanco on failure (rolled back).
void InsereProfissional(const DadosProfissional &novo);
// A listed professional: only the name changes. The row is found by all its
// columns as read, so a row changed by someone else meanwhile is reported
// as such instead of being overwritten.
void AlteraNomeProfissional(const DadosProfissional &lido, const QString &nome);
void ExcluiProfissional(int sq);
