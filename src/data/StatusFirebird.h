#pragma once

#include <QString>

#include <ibase.h>

// Reading a status vector of the Firebird client library, for the few
// places that call the library directly (database creation, bulk loads).

inline bool FalhouFirebird(const ISC_STATUS *status)
{
    return status[0] == isc_arg_gds && status[1] != 0;
}

// The server's message, its lines joined as Qt's driver joins them.
inline QString TextoStatusFirebird(const ISC_STATUS *status)
{
    QString texto;
    char buf[1024];
    const ISC_STATUS *p = status;
    while (fb_interpret(buf, sizeof buf, &p)) {
        if (!texto.isEmpty())
            texto += QStringLiteral(" - ");
        texto += QString::fromUtf8(buf);
    }
    return texto;
}
