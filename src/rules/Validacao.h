#pragma once

#include <QString>

// Checks of the national identifiers and of person names, shared by the
// registration forms, the attendance form and the consistency rules.
// Callers trim the text and choose the message.

bool CNSValido(const QString &texto);
bool CNSProvisorioValido(const QString &texto);
bool CPFValido(const QString &texto);
bool CNESValido(const QString &texto);
bool AutorizacaoValida(const QString &numero, const QString &competencia);
QString DigitoAutorizacao(const QString &texto);
QString DigitoModulo11(const QString &texto);
QString AcrescentaDigitoMod11(const QString &base, int quantidade, const QString &pesos);

// Kind 1 checks a person name; any other kind an address or free text.
enum { NomePessoa = 1, TextoLivre = 3 };
bool NomeValido(const QString &texto, int tipo);
bool NomeNaoGenerico(const QString &texto);
