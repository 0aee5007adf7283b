#pragma once

#include <QString>

// The start-up sequence of the program: data module, login, welcome window
// on a database without a managing body, then the main window until it is
// closed. Returns the process exit code.
int ExecutaJUVO(const QString &pastaSistema);
