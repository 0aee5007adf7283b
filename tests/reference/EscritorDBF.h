#pragma once

// Minimal dBase III writer for test fixtures: small kit files and files with
// a damaged header. Values are written in Windows-1252 as the kit does,
// 'C' fields left-aligned and 'N' fields right-aligned, padded with blanks
// and cut to the field length.

#include "util/Win1252.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace EscritorDBF {

struct Campo {
    QString nome; // written as given (case kept), at most 10 bytes
    char tipo = 'C';
    int tamanho = 1;
    int decimais = 0;
};

struct Opcoes {
    bool foxPro = false; // version byte 0x30 and the 263-byte backlink area
    quint8 ano = 124;    // year byte of the last-update date
    quint8 mes = 1;
    quint8 dia = 1;
    quint8 marcaCodigo = 0;
    std::optional<qint32> numeroRegistros;   // header count instead of the real one
    std::optional<quint16> tamanhoRegistro;  // header record length instead of the real one
    std::optional<quint16> tamanhoCabecalho; // header length instead of the real one
    bool semTerminador = false;              // the 0x0D after the descriptors left out
    bool marcaFim = true;                    // the end-of-file byte 0x1A
    qint64 truncarEm = -1;                   // keep only the first bytes of the file
};

inline void poe16(QByteArray &b, int pos, quint16 v)
{
    b[pos] = char(v & 0xFF);
    b[pos + 1] = char(v >> 8);
}

inline void poe32(QByteArray &b, int pos, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[pos + i] = char((v >> (8 * i)) & 0xFF);
}

inline QByteArray valor(const Campo &campo, const QString &texto)
{
    QByteArray v = Win1252::codifica(texto).left(campo.tamanho);
    const QByteArray brancos(campo.tamanho - v.size(), ' ');
    return campo.tipo == 'N' ? brancos + v : v + brancos;
}

inline QByteArray monta(const QList<Campo> &campos, const QList<QStringList> &registros,
                        const Opcoes &opcoes = {})
{
    int tamanhoRegistro = 1;
    for (const Campo &c : campos)
        tamanhoRegistro += c.tamanho;
    const int tamanhoCabecalho = 32 + 32 * int(campos.size()) + 1 + (opcoes.foxPro ? 263 : 0);

    QByteArray b(32, '\0');
    b[0] = char(opcoes.foxPro ? 0x30 : 0x03);
    b[1] = char(opcoes.ano);
    b[2] = char(opcoes.mes);
    b[3] = char(opcoes.dia);
    poe32(b, 4, quint32(opcoes.numeroRegistros.value_or(qint32(registros.size()))));
    poe16(b, 8, opcoes.tamanhoCabecalho.value_or(quint16(tamanhoCabecalho)));
    poe16(b, 10, opcoes.tamanhoRegistro.value_or(quint16(tamanhoRegistro)));
    b[29] = char(opcoes.marcaCodigo);

    for (const Campo &c : campos) {
        QByteArray d(32, '\0');
        const QByteArray nome = Win1252::codifica(c.nome).left(10);
        d.replace(0, nome.size(), nome);
        d[11] = c.tipo;
        d[16] = char(c.tamanho);
        d[17] = char(c.decimais);
        b += d;
    }
    if (!opcoes.semTerminador)
        b += '\r';
    if (opcoes.foxPro)
        b += QByteArray(263, '\0');

    for (const QStringList &r : registros) {
        b += ' ';
        for (int k = 0; k < campos.size(); ++k)
            b += valor(campos[k], k < r.size() ? r[k] : QString());
    }
    if (opcoes.marcaFim)
        b += '\x1A';

    if (opcoes.truncarEm >= 0)
        b.truncate(opcoes.truncarEm);
    return b;
}

inline bool grava(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline bool grava(const QString &caminho, const QList<Campo> &campos, const QList<QStringList> &registros,
                  const Opcoes &opcoes = {})
{
    return grava(caminho, monta(campos, registros, opcoes));
}

} // namespace EscritorDBF
