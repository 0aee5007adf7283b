#pragma once

// Small pieces the benchmarks share: random digits for synthetic
// identifications and the client library's error text.

#include <QRandomGenerator>
#include <QString>

#include <ibase.h>

namespace Apoio
{

inline QString digitos(QRandomGenerator &g, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + int(g.bounded(10)));
    return s;
}

// The messages of a client-library status vector, one after another.
inline QString textoStatus(const ISC_STATUS *status)
{
    QString texto;
    char buf[512];
    const ISC_STATUS *p = status;
    while (fb_interpret(buf, sizeof buf, &p))
        texto += QString::fromUtf8(buf) + u' ';
    return texto;
}

} // namespace Apoio
