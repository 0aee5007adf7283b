#pragma once

#include <QByteArray>
#include <QString>

// The one conversion between Windows-1252 bytes and text used by every
// file reader and writer and by the byte-level helpers.
//
// Decoding is total: the 27 printable characters of 0x80-0x9F map to their
// Windows-1252 characters, and the five bytes that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters
// U+0081 ... U+009D, so any byte (a scrambled value, for instance) survives
// a round trip through text.
//
// Encoding a character that Windows-1252 cannot hold never silently becomes
// another letter: it is written as '?' and the call reports it through `ok`,
// so that a writer can refuse the value instead of storing something else.
namespace Win1252 {
QString decodifica(const QByteArray &bytes);
QByteArray codifica(const QString &texto, bool *ok = nullptr);
// True when every character of the text has a Windows-1252 byte.
bool representavel(const QString &texto);
} // namespace Win1252
