#pragma once

#include <QStringList>
#include <QTextStream>

class TDMJUVO;

// The commands of juvo-cli. Each receives the started data module and the
// arguments after its name, and returns the exit status. Each subsystem
// keeps its commands in a file of its own here and adds a row to the
// table in main.cpp.
struct ComandoCli {
    const char16_t *nome;
    const char16_t *uso; // the usage line after the name
    int (*executa)(TDMJUVO &dm, const QStringList &argumentos);
};

QTextStream &SaidaCli();
QTextStream &ErroCli();

// Takes "--opcao VALOR" out of the arguments; empty when it is not there,
// and *faltou set when the option came without its value.
QString TiraOpcao(QStringList &argumentos, const QString &opcao, bool *faltou = nullptr);

// Commands of the table-kit import.
int ComandoSituacao(TDMJUVO &dm, const QStringList &argumentos);
int ComandoImportarKit(TDMJUVO &dm, const QStringList &argumentos);

// Commands of the postal-code, team and previous-version imports.
int ComandoImportarCEP(TDMJUVO &dm, const QStringList &argumentos);
int ComandoImportarEquipes(TDMJUVO &dm, const QStringList &argumentos);
int ComandoImportarAnterior(TDMJUVO &dm, const QStringList &argumentos);

// Commands of the pending verification and its error report.
int ComandoVerificar(TDMJUVO &dm, const QStringList &argumentos);
int ComandoRelatorioErros(TDMJUVO &dm, const QStringList &argumentos);

// Commands of the production export, backup and restore.
int ComandoExportar(TDMJUVO &dm, const QStringList &argumentos);
int ComandoBackup(TDMJUVO &dm, const QStringList &argumentos);
int ComandoRestaurar(TDMJUVO &dm, const QStringList &argumentos);
// The production import.
int ComandoImportarProducao(TDMJUVO &dm, const QStringList &argumentos);

// Commands of the attendance listing and the attendance mirror.
int ComandoRelatorioAtendimentos(TDMJUVO &dm, const QStringList &argumentos);
int ComandoEspelho(TDMJUVO &dm, const QStringList &argumentos);
