/*
 * Agora calls the installed clock when one is set, and otherwise returns the system's local time.
 */
#include "util/Relogio.h"

namespace {
std::function<QDateTime()> &relogio()
{
    static std::function<QDateTime()> r;
    return r;
}
} // namespace

QDateTime Agora()
{
    return relogio() ? relogio()() : QDateTime::currentDateTime();
}

void DefineRelogio(std::function<QDateTime()> r)
{
    relogio() = std::move(r);
}
