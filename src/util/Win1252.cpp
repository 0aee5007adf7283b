/*
 * Converts between Windows-1252 bytes and QString, one UTF-16 unit per byte. Bytes below 0x80 and
 * from 0xA0 to 0xFF keep their value as the code point, and 0x80-0x9F go through the 32-entry
 * table. Encoding searches that same table in reverse. codifica and representavel both rely on
 * byteDe, so they always agree on which characters have a byte.
 */
#include "util/Win1252.h"

namespace {
// Characters of 0x80-0x9F; the undefined bytes keep their C1 code point.
const char16_t kAlto[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Gives the byte for one UTF-16 unit, or -1 when there is none. The table is searched linearly, so
// a match at index i gives byte 0x80 + i. A lone surrogate half is outside every range and gives
// -1.
int byteDe(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kAlto[i] == c)
            return 0x80 + i;
    return -1;
}
} // namespace

namespace Win1252 {

// Each byte becomes exactly one QChar at the same index, so the text is as long as the input and
// no byte is rejected.
QString decodifica(const QByteArray &bytes)
{
    QString s(bytes.size(), Qt::Uninitialized);
    QChar *out = s.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = (b >= 0x80 && b < 0xA0) ? QChar(kAlto[b - 0x80]) : QChar(char16_t(b));
    }
    return s;
}

// Writes one byte per character and '?' for each one that has no byte. If any is replaced, it
// clears *ok; ok may be null.
QByteArray codifica(const QString &texto, bool *ok)
{
    QByteArray out;
    out.reserve(texto.size());
    bool todos = true;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const int b = byteDe(texto[i].unicode());
        if (b >= 0) {
            out.append(static_cast<char>(b));
            continue;
        }
        todos = false;
        out.append('?');
        // A character beyond the basic plane is one '?', not two.
        if (texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate())
            ++i;
    }
    if (ok)
        *ok = todos;
    return out;
}

bool representavel(const QString &texto)
{
    for (QChar c : texto)
        if (byteDe(c.unicode()) < 0)
            return false;
    return true;
}

} // namespace Win1252
