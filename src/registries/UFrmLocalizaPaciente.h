#pragma once

#include "registries/UDMPaciente.h"

#include <functional>
#include <optional>

class QDialog;
class QWidget;

// The patient lookup (TFrmLocalizaPaciente, a member of the lookup family)
// used as a picker: shown modally with its choice button, it hands back the
// row the clerk chose, or nothing when it was closed without a choice.
//
//     if (const auto p = LocalizaPaciente(this))
//         chave = p->Identificacao();
//
// executa shows the dialog (exec() unless given; tests answer it).
std::optional<PacienteLocalizado> LocalizaPaciente(QWidget *pai,
                                                   const std::function<int(QDialog &)> &executa = {});
