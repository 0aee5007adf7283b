#pragma once

#include <QString>

// Helpers that touch the databases of the shared data module DMJUVO:
// generators of the production database and code lookups in the reference
// database. Errors not handled here travel as ErroBanco to the caller's
// transaction handling.

// Keys
int ProximoValorGerador(const QString &gerador); // 0 after "ERRO AO CAPTURAR O ID!"
void ZeraGerador(const QString &gerador);
bool ExisteGeradorAtendimento(const QString &ano);
void CriaGeradorAtendimento(const QString &ano);
// Next attendance number of the year of the current competence, creating
// that year's generator first when needed.
int ProximoSequencialAtendimento();

// Code lookups (the code is passed as given; ExisteCID trims it)
bool ExisteEtnia(const QString &codigo);
bool ExisteRacaCor(const QString &codigo);
bool ExisteNacionalidade(const QString &codigo);
bool ExisteTipoLogradouro(const QString &codigo);
bool ExisteCID(const QString &codigo);
bool ExisteCEP(const QString &codigo);
bool ExisteCBO(const QString &codigo);
bool ExisteOrigemPSI(const QString &codigo);
bool ExisteDestinoPSI(const QString &codigo);

// Procedures of a competence
bool CBOCompativelProcedimento(const QString &procedimento, const QString &cbo, const QString &competencia);
bool ProcedimentoDoInstrumento(const QString &procedimento, const QString &competencia);

struct ResultadoProcedimento {
    bool valido = false;
    bool exigeAutorizacao = false;
};
// Also sets DMJUVO->ExigeAutorizacao, which the consistency rules read.
ResultadoProcedimento ProcedimentoValido(const QString &procedimento, const QString &competencia);

class Banco;
// Recomputes the selectivity of every index of a database. Indexes created
// on empty tables keep a selectivity of zero, with which the server plans
// joins over a reloaded table badly; the imports call this after loading.
// Failures are ignored: the data are already committed.
void AtualizaEstatisticasIndices(Banco &banco);
