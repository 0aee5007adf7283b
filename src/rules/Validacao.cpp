/*
 * Check-digit and content rules for the national identifiers and for names; each function returns
 * a verdict or a digit. digito reads a 1-based position as a number, and anything out of range or
 * not a digit counts as 0; every weighted sum relies on this. The two phrase lists are used by
 * NomeValido and NomeNaoGenerico.
 */
#include "rules/Validacao.h"

#include "util/UFuncoes.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Positions are 1-based: digito("52", 1) is 5; position 0 or one past the end gives 0.
int digito(const QString &t, qsizetype posicao)
{
    if (posicao < 1 || posicao > t.size())
        return 0;
    const QChar c = t[posicao - 1];
    return (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
}

bool ehZero(const QString &t)
{
    for (QChar c : t)
        if (c != u'0')
            return false;
    // An empty string counts as all zeros.
    return true;
}

const QStringList &listaA()
{
    static const QStringList l = {
        u"NAO INFORMADO"_s, u"NAO INFORMADA"_s, u"NAO CADASTRADO"_s, u"NAO CADASTRADA"_s,
        u"A DECLARAR"_s,    u"NAO DECLARADO"_s, u"NADA CONSTA"_s,    u"NAO PREENCHIDO"_s,
        u"SEM NOME"_s,      u"INEXISTENTE"_s,   u"OMITIDO"_s,        u"OMITIDA"_s,
        u"DESCONHECIDO"_s,  u"DESCONHECIDA"_s,  u"IGNORADO"_s,       u"IGNORADA"_s,
    };
    return l;
}

const QStringList &listaB()
{
    static const QStringList l = {
        u"NAO INFORMADO"_s, u"NAO CADASTRADO"_s, u"INEXISTENTE"_s,
        u"OMITIDO"_s,       u"OMITIDA"_s,        u"A DECLARAR"_s,
        u"NAO DECLARADO"_s, u"NADA CONSTA"_s,    u"NAO PREENCHIDO"_s,
    };
    return l;
}

} // namespace

// Weights run from 15 down to 1; the number passes when the weighted sum is a multiple of 11.
bool CNSProvisorioValido(const QString &texto)
{
    if (texto.size() != 15 || !SoDigitos(texto))
        return false;
    int soma = 0;
    for (int i = 1; i <= 15; ++i)
        soma += digito(texto, i) * (16 - i);
    return soma % 11 == 0;
}

bool CNSValido(const QString &texto)
{
    if (!SoDigitos(texto) || ehZero(texto))
        return false;
    const QChar primeiro = texto[0];
    if (primeiro == u'0')
        return false;
    // Numbers starting with 5, 7, 8 or 9 get their length check inside CNSProvisorioValido.
    if (primeiro == u'5' || primeiro == u'7' || primeiro == u'8' || primeiro == u'9')
        return CNSProvisorioValido(texto);
    if (texto.size() != 15)
        return false;
    const QString pis = texto.left(11);
    int soma = 0;
    for (int i = 1; i <= 11; ++i)
        soma += digito(pis, i) * (16 - i);
    // The first 11 digits are weighted 15 down to 5; a result of 11 becomes 0.
    int dv = 11 - soma % 11;
    if (dv == 11)
        dv = 0;
    QString esperado;
    // A digit of 10 is avoided by adding 2 to the sum and writing "001" before the new digit;
    // otherwise "000" comes before dv, and the whole number must match.
    if (dv == 10) {
        const int dv2 = 11 - (soma + 2) % 11;
        esperado = pis + u"001"_s + QString::number(dv2);
    } else {
        esperado = pis + u"000"_s + QString::number(dv);
    }
    return texto == esperado;
}

bool CPFValido(const QString &texto)
{
    QString t = texto;
    // A 15-character value drops its first four characters, and the remaining 11 are checked.
    if (t.size() == 15)
        t = t.mid(4);
    if (t.size() != 11 || !SoDigitos(t))
        return false;
    // Eleven repeated digits, such as "11111111111", are refused whatever their check digits give.
    for (char c = '0'; c <= '9'; ++c)
        if (t == QString(11, QChar::fromLatin1(c)))
            return false;
    QString b = t.left(9);
    for (int rodada = 0; rodada < 2; ++rodada) {
        // Round one weights the nine digits 10 down to 2, round two weights the ten digits 11 down
        // to 2; a result of 10 or 11 becomes 0.
        const int n = b.size(); // 9, then 10
        int soma = 0;
        for (int i = 1; i <= n; ++i)
            soma += digito(b, i) * (n + 2 - i);
        const int r = 11 - soma % 11;
        b += (r >= 10) ? u"0"_s : QString::number(r);
    }
    return t == b;
}

QString AcrescentaDigitoMod11(const QString &base, int quantidade, const QString &pesos)
{
    int soma = 0;
    for (int i = 1; i <= quantidade; ++i)
        soma += digito(pesos, i) * digito(base, i);
    const int r = soma % 11;
    // A remainder of 0 or 1 appends "0"; otherwise 11 minus the remainder, so a remainder of 3
    // appends "8".
    return base + (r < 2 ? u"0"_s : QString::number(11 - r));
}

bool CNESValido(const QString &texto)
{
    if (texto.size() <= 5 || !SoDigitos(texto) || ehZero(texto))
        return false;
    // Only the first six digits are weighted, 7 down to 2; the text must equal those six plus the
    // digit, so any length other than seven fails.
    return texto == AcrescentaDigitoMod11(texto.left(6), 6, u"765432"_s);
}

QString DigitoModulo11(const QString &texto)
{
    int soma = 0;
    for (qsizetype i = 2; i <= texto.size(); ++i)
        soma += digito(texto, i) * static_cast<int>(11 - i);
    const int r = ((soma % 11) + 11) % 11;
    return r < 2 ? u"0"_s : QString::number(11 - r);
}

QString DigitoAutorizacao(const QString &texto)
{
    const QString doze = texto.left(12);
    if (!SoDigitos(doze))
        return u"X"_s;
    const qint64 r = doze.toLongLong() % 11;
    // The first twelve digits, read as one number, are divided by 11; remainders 0 and 10 both
    // give "0".
    return (r == 0 || r == 10) ? u"0"_s : QString::number(r);
}

bool AutorizacaoValida(const QString &numero, const QString &competencia)
{
    if (numero.size() != 13 || !SoDigitos(numero))
        return false;
    const QChar d5 = numero[4];
    const QString uf = numero.left(2);
    if (d5 == u'8' && uf != u"35"_s)
        return false;
    if (d5 == u'4' && uf != u"99"_s)
        return false;
    if (d5 == u'2' && uf == u"99"_s)
        return false;
    if (d5 == u'6' && uf == u"99"_s)
        return false;
    // The competence is compared as text, so it orders correctly only in the same year-month form
    // as "200809".
    if (d5 == u'6' && competencia < u"200809"_s)
        return false;
    // An all-zero number skips the check digit.
    if (!ehZero(numero) && DigitoAutorizacao(numero) != numero.mid(12, 1))
        return false;
    return true;
}

bool NomeValido(const QString &texto, int tipo)
{
    static const QString alfabetoPessoa = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ -."_s;
    static const QString alfabetoTexto = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ -.1234567890"_s;
    static const QString isento = u"IGNORADO PREENCHIDO DE ACORDO COM PORT QAX 84/97"_s;

    const bool pessoa = tipo == NomePessoa;
    const QString &alfabeto = pessoa ? alfabetoPessoa : alfabetoTexto;
    if (pessoa && texto.size() < 3)
        return false;
    // Text may not start with a space, "-" or "."; empty free text passes this and the alphabet
    // test.
    if (!texto.isEmpty() && (texto[0] == u' ' || texto[0] == u'-' || texto[0] == u'.'))
        return false;
    if (listaB().contains(texto.trimmed()))
        return false;
    // The fixed exempt phrase skips the alphabet test, which its digits and "/" would otherwise
    // fail for a person name.
    if (texto != isento)
        for (QChar c : texto)
            if (!alfabeto.contains(c))
                return false;
    if (pessoa)
        for (qsizetype i = 0; i + 2 < texto.size(); ++i) {
            const QChar c = texto[i];
            if (c == texto[i + 1] && c == texto[i + 2] && c != u'I' && c != u' ')
                return false;
        }
    return true;
}

bool NomeNaoGenerico(const QString &texto)
{
    // The match is exact, with no trimming, so " OMITIDO" is not taken as generic.
    return !listaA().contains(texto);
}
