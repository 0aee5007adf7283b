#pragma once

#include <QString>

#include <functional>

// Ending the program and starting it again (after a configuration change,
// a password change, a restore or a failed upgrade): the running program's
// own executable is started anew with the same installation folder, and the
// running one leaves its event loop without touching the databases again.
void ReiniciaPrograma();
void EncerraPrograma();
bool ProgramaEncerrando();
// Tests replace the restart to observe it, and clear the request to end
// between cases.
void DefineReinicio(std::function<void()> reinicio);
void LimpaEncerramento();
