#pragma once

// ZIP archives written by the tests themselves (libzip), the text files
// inside them in Windows-1252 with CR LF, and the registry's two files
// built line by line at their fixed positions.

#include "util/Win1252.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <zip.h>

namespace ZipTeste {

// Writes the archive with its members (name, bytes), deflated; false on failure.
inline bool grava(const QString &arquivo, const QList<QPair<QString, QByteArray>> &membros)
{
    QFile::remove(arquivo);
    int erro = 0;
    zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!z)
        return false;
    for (const auto &[nome, dados] : membros) {
        // libzip reads the buffer when the archive is closed: a copy it frees.
        void *copia = malloc(size_t(std::max<qsizetype>(dados.size(), 1)));
        memcpy(copia, dados.constData(), size_t(dados.size()));
        zip_source_t *fonte = zip_source_buffer(z, copia, zip_uint64_t(dados.size()), 1);
        if (!fonte || zip_file_add(z, nome.toUtf8().constData(), fonte, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(fonte);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

// Text lines as a file of the registry: Windows-1252, CR LF after each.
inline QByteArray texto(const QStringList &linhas)
{
    QByteArray b;
    for (const QString &l : linhas)
        b += Win1252::codifica(l) + "\r\n";
    return b;
}

inline bool gravaTexto(const QString &arquivo, const QString &membro, const QStringList &linhas)
{
    return grava(arquivo, {{membro, texto(linhas)}});
}

// A CEP.txt line: postal code, state, municipality and whatever follows.
inline QString cep(const QString &codigo, const QString &uf, const QString &municipio, const QString &resto = {})
{
    return codigo + u' ' + uf + u' ' + municipio + resto;
}

// An EQUIPESESFBRASIL.txt team line at its positions.
inline QString equipe(const QString &municipio, const QString &cnes, const QString &sequencia,
                      const QString &area, const QString &nome, const QString &tipo, const QString &inicial,
                      const QString &final, const QString &ine)
{
    return municipio.leftJustified(6) + cnes.leftJustified(7) + sequencia.rightJustified(8) +
           area.rightJustified(4) + nome.leftJustified(60) + tipo.rightJustified(2) + inicial.leftJustified(8) +
           final.leftJustified(8) + ine;
}

// The header line: the competence, then text the import does not read.
inline QString cabecalho(const QString &competencia)
{
    return competencia + QStringLiteral(" EQUIPES DE SAUDE DA FAMILIA");
}

// Overwrites bytes in the middle of the first member's compressed data: the
// archive still opens, and its reading fails.
inline bool danifica(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray b = f.readAll();
    // The local header is 30 bytes plus the name; the data follow.
    const int nome = uchar(b[26]) | (uchar(b[27]) << 8);
    const int extra = uchar(b[28]) | (uchar(b[29]) << 8);
    const qsizetype inicio = 30 + nome + extra;
    const qsizetype tamanho = qsizetype(uchar(b[18]) | (uchar(b[19]) << 8) | (uchar(b[20]) << 16) |
                                        (quint32(uchar(b[21])) << 24));
    if (tamanho < 8)
        return false;
    for (qsizetype i = inicio + tamanho / 2; i < inicio + tamanho / 2 + 4; ++i)
        b[i] = char(~uchar(b[i]));
    f.seek(0);
    return f.write(b) == b.size();
}

} // namespace ZipTeste
