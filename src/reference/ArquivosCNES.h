#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringView>

#include <stdexcept>

class QIODevice;

// The two text files that the national establishment registry publishes in
// ZIP archives: CEP.txt (postal codes) and EQUIPESESFBRASIL.txt (family-
// health teams). Both are Windows-1252 text with fields at fixed positions;
// the readers take any QIODevice (a member of an archive, a memory buffer)
// and never hold the file whole.

// A read that failed (a damaged archive): the import cannot go on.
class ErroLeituraTexto : public std::runtime_error
{
public:
    explicit ErroLeituraTexto(const QString &texto) : std::runtime_error(texto.toStdString()), m_texto(texto) {}
    QString texto() const { return m_texto; }

private:
    QString m_texto;
};

// Splits what a device gives into lines, reading it in blocks.
class LeitorLinhas
{
public:
    explicit LeitorLinhas(QIODevice &dispositivo);

    // The next line without its end (LF or CR LF); false after the last.
    // The view lasts until the next call. Throws ErroLeituraTexto when the
    // device fails or a line passes MaximoLinha bytes (not a text file).
    bool proxima(QByteArrayView &linha);
    // Number, from 1, of the line last returned.
    qint64 numero() const { return m_numero; }

    static constexpr qsizetype MaximoLinha = 1 << 20;

private:
    bool encheBuffer();
    QIODevice &m_dispositivo;
    QByteArray m_buffer;
    qsizetype m_inicio = 0;
    qsizetype m_fim = 0;
    qint64 m_numero = 0;
    bool m_acabou = false;
};

// Counts the lines a device holds (a last line without its end counts),
// reading it to the end: a damaged archive fails here, before anything is
// changed.
qint64 ContaLinhas(QIODevice &dispositivo);

enum class SituacaoLinha {
    Vazia,    // blank: skipped
    Valida,   // the fields are filled
    Invalida, // the motivo says why
};

// A CEP.txt line: postal code at 1-8, state at 10-11, IBGE municipality
// code at 13-18 (positions 9 and 12 and whatever follows 18 are not read).
// Kept in fixed arrays: a million lines cost no allocation.
struct RegistroCEP {
    char16_t cep[8];
    char16_t uf[2];
    char16_t municipio[6];
    QStringView CEP() const { return QStringView(cep, 8); }
    QStringView UF() const { return QStringView(uf, 2); }
    QStringView Municipio() const { return QStringView(municipio, 6); }
};
SituacaoLinha LeLinhaCEP(QByteArrayView linha, RegistroCEP &registro, QString *motivo);

// The first line of EQUIPESESFBRASIL.txt: the file's competence (YYYYMM)
// at positions 1-6. Empty when it holds none.
QString LeCabecalhoEquipes(QByteArrayView linha);

// A team line of EQUIPESESFBRASIL.txt, converted as it is stored:
// sequence number padded to 8 and area to 4 with zeros, dates null when
// blank or zeros.
struct RegistroEquipe {
    QString municipio; // 1-6
    QString cnes;      // 7-13
    QString sequencia; // 14-21
    QString area;      // 22-25
    QString nome;      // 26-85
    QString tipo;      // 86-87
    QDate inicial;     // 88-95, YYYYMMDD
    QDate final;       // 96-103
    QString ine;       // 104-113
};
SituacaoLinha LeLinhaEquipe(QByteArrayView linha, RegistroEquipe &registro, QString *motivo);
