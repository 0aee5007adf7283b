/*
 * Text helpers for fixed-format fields: padding, stripping masks and accents, reading amounts,
 * checking and converting dates and month-year values, per-byte scrambling, a control sum, and
 * lookups between state abbreviations and codes. Most helpers trim their input, and on bad input
 * they return an empty string, "XX" or false instead of failing. The scrambling and the control
 * sum work on the text's Windows-1252 bytes.
 */
#include "util/UFuncoes.h"

#include "util/Win1252.h"

#include <QDate>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Integer of a trimmed text of digits with an optional sign; false otherwise.
bool inteiro(const QString &texto, qint64 &valor)
{
    // At most 18 digits are accepted, so the value always fits a qint64. A bare sign, an empty
    // text or inner spaces fail.
    const QString t = texto.trimmed();
    QStringView v(t);
    bool negativo = false;
    if (v.startsWith(u'-') || v.startsWith(u'+')) {
        negativo = v.front() == u'-';
        v = v.mid(1);
    }
    if (!SoDigitos(v) || v.size() > 18)
        return false;
    valor = v.toLongLong();
    if (negativo)
        valor = -valor;
    return true;
}

int chaveEmbaralha(qsizetype posicao)
{
    // Odd positions get 7*p+113 and even ones 3*p+113, with p the position modulo 256; e.g.
    // position 1 gives 120 and position 2 gives 119.
    const int p = static_cast<int>(posicao % 256);
    return (posicao % 2 == 0) ? 3 * p + 113 : 7 * p + 113;
}

struct ParUF {
    const char16_t *uf;
    const char16_t *codigo;
};
const ParUF kUFs[] = {
    {u"RO", u"11"}, {u"AC", u"12"}, {u"AM", u"13"}, {u"RR", u"14"}, {u"PA", u"15"}, {u"AP", u"16"},
    {u"TO", u"17"}, {u"MA", u"21"}, {u"PI", u"22"}, {u"CE", u"23"}, {u"RN", u"24"}, {u"PB", u"25"},
    {u"PE", u"26"}, {u"AL", u"27"}, {u"SE", u"28"}, {u"BA", u"29"}, {u"MG", u"31"}, {u"ES", u"32"},
    {u"RJ", u"33"}, {u"SP", u"35"}, {u"PR", u"41"}, {u"SC", u"42"}, {u"RS", u"43"}, {u"MS", u"50"},
    {u"MT", u"51"}, {u"GO", u"52"}, {u"DF", u"53"},
};

} // namespace

bool SoDigitos(QStringView t)
{
    // An empty text does not count as digits, and only the ASCII characters 0 to 9 count.
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString CompletaEsquerda(const QString &texto, int largura, const QString &preenchimento)
{
    // The text is trimmed before it is measured, and it comes back trimmed and never cut when it
    // is already wide enough; e.g. ("  7", 3, "0") gives "007".
    const QString t = texto.trimmed();
    const qsizetype n = largura - t.size();
    return n > 0 ? preenchimento.repeated(n) + t : t;
}

QString CompletaDireita(const QString &texto, int largura, const QString &preenchimento)
{
    const QString t = texto.trimmed();
    const qsizetype n = largura - t.size();
    return n > 0 ? t + preenchimento.repeated(n) : t;
}

QString ZerosAEsquerda(int largura, const QString &texto)
{
    // Only the length is measured trimmed; the zeros go before the text as given, spaces included.
    // E.g. width 5 and "42" give "00042".
    const qsizetype n = largura - texto.trimmed().size();
    return n > 0 ? QString(n, u'0') + texto : texto;
}

QString FormataInteiro(qint64 valor, int digitos)
{
    // The magnitude through an unsigned value: the smallest 64-bit integer
    // has no positive counterpart.
    const quint64 magnitude = valor < 0 ? quint64(0) - quint64(valor) : quint64(valor);
    QString s = QString::number(magnitude);
    if (s.size() < digitos)
        s.prepend(QString(digitos - s.size(), u'0'));
    // The sign sits outside the width: (-7, 3) gives "-007".
    return valor < 0 ? u'-' + s : s;
}

QString RetiraMascara(const QString &texto)
{
    QString out;
    out.reserve(texto.size());
    // Drops spaces, apostrophes, commas, slashes, dots and hyphens anywhere in the text; e.g.
    // "12.345/678-9" gives "123456789".
    for (QChar c : texto)
        if (c != u' ' && c != u'\'' && c != u',' && c != u'/' && c != u'.' && c != u'-')
            out.append(c);
    return out;
}

namespace {

// Every letter of Windows-1252 with an accent (or another mark: cedilla,
// tilde, ring, stroke, caron) and its plain letter in the same case. The
// ligatures and the few letters without a plain form keep their first
// plain letter: a text keeps its length, so fixed-width fields stay whole.
constexpr std::pair<char16_t, char16_t> kLetrasAcentuadas[] = {
    {u'À', u'A'}, {u'Á', u'A'}, {u'Â', u'A'}, {u'Ã', u'A'}, {u'Ä', u'A'}, {u'Å', u'A'}, {u'Æ', u'A'},
    {u'à', u'a'}, {u'á', u'a'}, {u'â', u'a'}, {u'ã', u'a'}, {u'ä', u'a'}, {u'å', u'a'}, {u'æ', u'a'},
    {u'Ç', u'C'}, {u'ç', u'c'}, {u'Ð', u'D'}, {u'ð', u'd'},
    {u'È', u'E'}, {u'É', u'E'}, {u'Ê', u'E'}, {u'Ë', u'E'}, {u'è', u'e'}, {u'é', u'e'}, {u'ê', u'e'}, {u'ë', u'e'},
    {u'ƒ', u'f'},
    {u'Ì', u'I'}, {u'Í', u'I'}, {u'Î', u'I'}, {u'Ï', u'I'}, {u'ì', u'i'}, {u'í', u'i'}, {u'î', u'i'}, {u'ï', u'i'},
    {u'Ñ', u'N'}, {u'ñ', u'n'},
    {u'Ò', u'O'}, {u'Ó', u'O'}, {u'Ô', u'O'}, {u'Õ', u'O'}, {u'Ö', u'O'}, {u'Ø', u'O'}, {u'Œ', u'O'},
    {u'ò', u'o'}, {u'ó', u'o'}, {u'ô', u'o'}, {u'õ', u'o'}, {u'ö', u'o'}, {u'ø', u'o'}, {u'œ', u'o'},
    {u'Š', u'S'}, {u'š', u's'}, {u'ß', u's'}, {u'Þ', u'T'}, {u'þ', u't'},
    {u'Ù', u'U'}, {u'Ú', u'U'}, {u'Û', u'U'}, {u'Ü', u'U'}, {u'ù', u'u'}, {u'ú', u'u'}, {u'û', u'u'}, {u'ü', u'u'},
    {u'Ý', u'Y'}, {u'Ÿ', u'Y'}, {u'ý', u'y'}, {u'ÿ', u'y'},
    {u'Ž', u'Z'}, {u'ž', u'z'},
};

// The plain letter of an accented one; 0 for any other character.
char16_t letraSemAcento(QChar c)
{
    // This is a linear scan. 0 can mean no match because no plain letter in the table is 0.
    for (const auto &[acentuada, simples] : kLetrasAcentuadas)
        if (c.unicode() == acentuada)
            return simples;
    return 0;
}

} // namespace

QString RetiraAcentos(const QString &texto)
{
    QString out;
    out.reserve(texto.size());
    for (QChar c : texto) {
        // One character goes out for each one in, so the length is kept. Characters outside codes
        // 40 to 125 become spaces; e.g. "São Paulo!" gives "Sao Paulo ".
        if (const char16_t simples = letraSemAcento(c))
            out.append(QChar(simples));
        else if (c == u'ª')
            out.append(u'a');
        else if (c == u'º')
            out.append(u'o');
        else if (c.unicode() >= 40 && c.unicode() <= 125)
            out.append(c);
        else
            out.append(u' ');
    }
    return out;
}

QString MaiusculaSemAcento(const QString &texto)
{
    // Only the accented letters change (to capitals); the rest, plain
    // lower-case letters included, stays as it is.
    QString out = texto;
    // E.g. "ação" gives "aCAo".
    for (QChar &c : out)
        if (const char16_t simples = letraSemAcento(c))
            c = QChar(simples).toUpper();
    return out;
}

QString AparaTexto(const QString &texto)
{
    qsizetype ini = 0, fim = texto.size();
    // Only the space character is trimmed; tabs and line breaks stay, so TextoVazio of a tab is
    // false.
    while (ini < fim && texto[ini] == u' ')
        ++ini;
    while (fim > ini && texto[fim - 1] == u' ')
        --fim;
    return texto.mid(ini, fim - ini);
}

bool TextoVazio(const QString &texto)
{
    return AparaTexto(texto).isEmpty();
}

double TextoParaValor(const QString &texto)
{
    QString t = texto;
    // Dots and commas are dropped and the digits are read as hundredths: "1.234,56" gives 1234.56
    // and "12" gives 0.12. Any other character yields 0.0.
    t.remove(u'.');
    t.remove(u',');
    qint64 centesimos = 0;
    if (!inteiro(t, centesimos))
        return 0.0;
    return static_cast<double>(centesimos) / 100.0;
}

QByteArray EmbaralhaBytes(const QByteArray &bytes)
{
    QByteArray out(bytes.size(), Qt::Uninitialized);
    // Adds the offset of position i + 1 modulo 256, and DesembaralhaBytes subtracts the same
    // offset, so each undoes the other; e.g. byte 65 at the first position becomes 185.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = static_cast<char>((static_cast<unsigned char>(bytes[i]) + chaveEmbaralha(i + 1)) & 0xFF);
    return out;
}

QByteArray DesembaralhaBytes(const QByteArray &bytes)
{
    QByteArray out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = static_cast<char>((static_cast<unsigned char>(bytes[i]) - chaveEmbaralha(i + 1)) & 0xFF);
    return out;
}

QString Embaralha(const QString &texto)
{
    return Win1252::decodifica(EmbaralhaBytes(Win1252::codifica(texto)));
}

QString Desembaralha(const QString &texto)
{
    return Win1252::decodifica(DesembaralhaBytes(Win1252::codifica(texto)));
}

QString CalculaControle(const QString &texto)
{
    qint64 soma = 0;
    // The bytes are summed as unsigned values, so the result is always four digits from 1111 to
    // 2221; e.g. "AB" sums to 131 and gives "1242".
    for (char b : Win1252::codifica(texto))
        soma += static_cast<unsigned char>(b);
    return FormataInteiro(soma % 1111 + 1111, 4);
}

QString UFDoCodigoIBGE(const QString &codigo)
{
    // The match is exact and case-sensitive, so " 35" or "sp" (in the other lookup) gives "XX".
    for (const ParUF &p : kUFs)
        if (codigo == QStringView(p.codigo))
            return QString::fromUtf16(p.uf);
    return u"XX"_s;
}

QString CodigoIBGEDaUF(const QString &uf)
{
    for (const ParUF &p : kUFs)
        if (uf == QStringView(p.uf))
            return QString::fromUtf16(p.codigo);
    return u"XX"_s;
}

QString EncerramentoPorDestino(const QString &destino)
{
    static const char16_t *const kMotivos[] = {u"21", u"11", u"12", u"18", u"31", u"31", u"41"};
    qint64 d = -1;
    // The destination indexes the table: "0" to "6" pick an entry (e.g. "2" gives "12"), and
    // anything else gives "00".
    if (!inteiro(destino, d) || d < 0 || d > 6)
        return u"00"_s;
    return QString::fromUtf16(kMotivos[d]);
}

bool MesValido(const QString &mes)
{
    qint64 m = 0;
    // A sign and leading zeros are accepted, so "03" and "+3" pass, while "13" and "0" fail.
    return inteiro(mes, m) && m >= 1 && m <= 12;
}

bool AnoValido(const QString &ano)
{
    const QString t = ano.trimmed();
    if (!SoDigitos(t))
        return false;
    const int v = t.toInt();
    // The digit count picks the rule: two digits always pass, three pass up to 15, four pass from
    // 1800 to 2500, and any other count fails.
    switch (t.size()) {
    case 2:
        return true;
    case 3:
        return v <= 15;
    case 4:
        return v >= 1800 && v <= 2500;
    default:
        return false;
    }
}

bool DiaValido(int mes, int dia, int ano)
{
    int ultimo;
    switch (mes) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        ultimo = 31;
        break;
    case 4: case 6: case 9: case 11:
        ultimo = 30;
        break;
    // Every other month, February and any number outside 1 to 12 alike, gets the February limit
    // under the Gregorian leap rule; e.g. 2000 and 2024 allow day 29, but 1900 does not.
    default: {
        const bool bissexto = (ano % 400 == 0) || (ano % 4 == 0 && ano % 100 != 0);
        ultimo = bissexto ? 29 : 28;
    }
    }
    return dia >= 1 && dia <= ultimo;
}

bool DataValida(const QString &data)
{
    const QString t = data.trimmed();
    // Only dd/mm/yyyy with both slashes in place passes; e.g. "31/04/2024" fails on the day and
    // "29/02/2023" on the leap rule.
    if (t.size() != 10 || t[2] != u'/' || t[5] != u'/')
        return false;
    const QString dia = t.mid(0, 2), mes = t.mid(3, 2), ano = t.mid(6, 4);
    if (!SoDigitos(dia) || !SoDigitos(mes) || !SoDigitos(ano))
        return false;
    return MesValido(mes) && AnoValido(ano) && DiaValido(mes.toInt(), dia.toInt(), ano.toInt());
}

bool DataNaoPosterior(const QString &data1, const QString &data2)
{
    const QDate d1 = QDate::fromString(data1.trimmed(), u"dd/MM/yyyy"_s);
    const QDate d2 = QDate::fromString(data2.trimmed(), u"dd/MM/yyyy"_s);
    if (!d1.isValid() || !d2.isValid())
        return false;
    return d1 <= d2;
}

QString DataDMAParaAMD(const QString &data)
{
    // Any eight-character text comes back untouched, valid or not. Otherwise "15/03/2024" gives
    // "2024/03/15", and an invalid date gives an empty string.
    if (data.size() == 8)
        return data;
    if (!DataValida(data))
        return QString();
    const QString t = data.trimmed();
    return t.mid(6, 4) + u'/' + t.mid(3, 2) + u'/' + t.mid(0, 2);
}

QString DataAMDParaDMA(const QString &data)
{
    // Any ten-character text comes back untouched. Otherwise "20240315" gives "15/03/2024", and
    // anything that is not eight digits gives an empty string.
    if (data.size() == 10)
        return data;
    const QString t = data.trimmed();
    if (t.size() != 8 || !SoDigitos(t))
        return QString();
    return t.mid(6, 2) + u'/' + t.mid(4, 2) + u'/' + t.mid(0, 4);
}

QString ConverteData(const QString &data, const QString &ordem, bool comBarras)
{
    QString t = data.trimmed();
    if (t.size() == 10)
        t.remove(u'/').remove(u'-');
    if (t.size() != 8)
        return QString();
    QString a, b, c;
    if (ordem == u"AMD"_s) {
        // With AMD the last two, middle two and first four digits come out in that order:
        // "20240315" gives "15/03/2024".
        a = t.mid(6, 2), b = t.mid(4, 2), c = t.mid(0, 4);
    } else if (ordem == u"DMA"_s) {
        a = t.mid(0, 4), b = t.mid(4, 2), c = t.mid(6, 2);
    } else {
        return QString();
    }
    return comBarras ? a + u'/' + b + u'/' + c : a + b + c;
}

QString ConverteCompetencia(const QString &competencia, const QString &ordem, bool comBarra)
{
    const QString t = competencia.trimmed();
    if (t.isEmpty())
        return QString();
    QString primeiro, segundo;
    // Six characters or fewer are read without a separator, and longer ones with one separator;
    // e.g. AM turns "032024" or "03/2024" into "2024/03" with comBarra.
    const bool curta = t.size() <= 6;
    if (ordem == u"AM"_s) {
        primeiro = curta ? t.mid(2, 4) : t.mid(3, 4);
        segundo = t.mid(0, 2);
    } else if (ordem == u"MA"_s) {
        // MA does the reverse: "202403" or "2024/03" gives "03/2024".
        primeiro = curta ? t.mid(4, 2) : t.mid(5, 2);
        segundo = t.mid(0, 4);
    } else {
        return QString();
    }
    return comBarra ? primeiro + u'/' + segundo : primeiro + segundo;
}

bool CompetenciaValida(const QString &competencia, const QString &ordem)
{
    const QString t = competencia.trimmed();
    if (t.size() != 6)
        return false;
    // Here the order names the layout of the input: AM reads yyyymm and MA reads mmyyyy.
    if (ordem == u"AM"_s)
        return AnoValido(t.mid(0, 4)) && MesValido(t.mid(4, 2));
    if (ordem == u"MA"_s)
        return AnoValido(t.mid(2, 4)) && MesValido(t.mid(0, 2));
    return false;
}

QString SomaMesesCompetencia(const QString &competencia, int meses)
{
    // Zero months returns the input untouched, even when it is untrimmed or invalid.
    if (meses == 0)
        return competencia;
    const QString t = competencia.trimmed();
    if (t.size() != 6 || !SoDigitos(t))
        return QString();
    // Whole years first, then the remaining months one by one.
    qint64 indice = t.mid(0, 4).toLongLong() * 12 + (t.mid(4, 2).toLongLong() - 1) + meses;
    if (indice < 0)
        return QString();
    return FormataInteiro(indice / 12, 4) + FormataInteiro(indice % 12 + 1, 2);
}

QString AbreviaturaMes(int mes)
{
    static const QString meses = u"..JANFEVMARABRMAIJUNJULAGOSETOUTNOVDEZ"_s;
    if (mes < 1 || mes > 12)
        return QString();
    // The letters follow a two-character pad, three per month, so month m starts at 3m-1; e.g.
    // month 1 reads from index 2 and gives JAN.
    return meses.mid(3 * mes - 1, 3);
}

QString CompetenciaExibida(const QString &competencia)
{
    const QString t = competencia.trimmed();
    const QString ano = t.mid(0, 4);
    const QString mes = t.mid(4, 2);
    // Only the month is checked, not the year's range; e.g. "202403" gives "MAR/2024".
    if (t.size() != 6 || !SoDigitos(t) || !MesValido(mes))
        return u"XXX/XXXX"_s;
    return AbreviaturaMes(mes.toInt()) + u'/' + ano;
}
