#pragma once

#include "reports/UDMRelatorio.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

// The two files of the attendance listing: the spreadsheet (.xlsx, sheet
// "Planilha de Atendimentos") and the semicolon text file. Each attendance
// gives one row of 43 values, the action's values taken from its first
// action. Both writers take a file name, written under a temporary name and
// put in place only when whole, or any open device.

// Told after each attendance written, with how many are done.
using ProgressoGravacao = std::function<void(int gravados)>;

// The spreadsheet's headings, columns A to AQ.
const QStringList &TitulosPlanilhaAtendimentos();
// The number format of columns C and AL.
inline constexpr const char *kFormatoNumericoPlanilha = "0000000000000_);(0000000000000)";
// The 43 values of an attendance's row in the spreadsheet, as text; dates
// as dd/mm/yyyy, the patient's name as the registry has it.
QStringList ValoresPlanilhaAtendimento(const AtendimentoRelatorio &atendimento);

bool GravaPlanilhaAtendimentos(QIODevice *destino, const QList<AtendimentoRelatorio> &atendimentos,
                               QString *erro = nullptr, const ProgressoGravacao &progresso = {});
bool GravaPlanilhaAtendimentos(const QString &arquivo, const QList<AtendimentoRelatorio> &atendimentos,
                               QString *erro = nullptr, const ProgressoGravacao &progresso = {});

// The text file's heading line.
const QString &CabecalhoTextoAtendimentos();
// One line of the text file, without its line end: each value followed by
// ";", the first 23 right-filled with blanks to their widths, the others as
// stored.
QString LinhaTextoAtendimento(const AtendimentoRelatorio &atendimento);

// Windows-1252, lines ended by CR LF.
bool GravaTextoAtendimentos(QIODevice *destino, const QList<AtendimentoRelatorio> &atendimentos,
                            QString *erro = nullptr, const ProgressoGravacao &progresso = {});
bool GravaTextoAtendimentos(const QString &arquivo, const QList<AtendimentoRelatorio> &atendimentos,
                            QString *erro = nullptr, const ProgressoGravacao &progresso = {});
