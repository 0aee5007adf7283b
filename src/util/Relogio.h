#pragma once

#include <QDateTime>

#include <functional>

// "Now" for the session date and file stamps; tests replace it.
QDateTime Agora();
void DefineRelogio(std::function<QDateTime()> relogio); // empty restores the system clock
