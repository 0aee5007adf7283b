/*
 * Qt Test suite that pins down the expected behaviour of the Windows-1252 codec and of the text,
 * number, scrambling, code-table, date and billing-period helpers. Each slot ending in _data
 * declares columns and rows, and QtTest then runs the slot of the same base name once per row,
 * reading the columns back with QFETCH. The slots share no state and can run in any order. Round
 * trips tie paired routines together: encode and decode, scramble and unscramble. The last slot
 * feeds hostile strings to nearly every helper and mostly only demands that nothing crashes.
 */
#include "util/UFuncoes.h"
#include "util/Win1252.h"

#include <QtTest>
#include <limits>

using namespace Qt::StringLiterals;

// QtTest pairs each X_data slot with X by name, so renaming one of them without the other makes X
// run with no rows and fail at QFETCH.
class TstFuncoes : public QObject
{
    Q_OBJECT
private slots:
    void win1252_data();
    void win1252();
    void win1252TodosOsBytes();
    void win1252ForaDoConjunto();

    void completa_data();
    void completa();
    void zerosEFormata();
    void retiraMascara();
    void acentos_data();
    void acentos();
    void acentosDeTodasAsLetras();
    void apara();
    void textoParaValor_data();
    void textoParaValor();

    void embaralha_data();
    void embaralha();
    void desembaralhaTodosOsBytes();
    void calculaControle_data();
    void calculaControle();

    void ufs_data();
    void ufs();
    void encerramento_data();
    void encerramento();

    void mesEAno_data();
    void mesEAno();
    void diaValido_data();
    void diaValido();
    void dataValida_data();
    void dataValida();
    void conversoesDeData_data();
    void conversoesDeData();
    void converteCompetencia_data();
    void converteCompetencia();
    void competenciaValida_data();
    void competenciaValida();
    void somaMeses_data();
    void somaMeses();
    void competenciaExibida_data();
    void competenciaExibida();
    // Has no data slot, so it runs once and loops over its own inputs.
    void textosHostisNaoQuebram();
};

void TstFuncoes::win1252_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("bytes");
    // Each text here lies wholly inside Windows-1252, so ok must come back true.
    QTest::newRow("ascii") << u"ABC 123"_s << QByteArray("ABC 123");
    QTest::newRow("acentos") << u"SÃO JOSÉ"_s << QByteArray("S\xC3O JOS\xC9");
    // Covers bytes 0x80–0x9F, where Windows-1252 puts printable characters instead of the Latin-1
    // control codes.
    QTest::newRow("euro e aspas") << u"€“”"_s << QByteArray("\x80\x93\x94");
}

void TstFuncoes::win1252()
{
    QFETCH(QString, texto);
    QFETCH(QByteArray, bytes);
    // Starts false so the check proves codifica set the flag rather than leaving it untouched.
    bool ok = false;
    QCOMPARE(Win1252::codifica(texto, &ok), bytes);
    QVERIFY(ok);
    QCOMPARE(Win1252::decodifica(bytes), texto);
}

void TstFuncoes::win1252TodosOsBytes()
{
    QByteArray todos;
    for (int b = 0; b < 256; ++b)
        todos.append(static_cast<char>(b));
    // One byte must give exactly one QChar, even for byte values with no assigned character.
    const QString texto = Win1252::decodifica(todos);
    QCOMPARE(texto.size(), 256);
    bool ok = false;
    // Re-encoding must restore every byte, so decoding has to map the 256 values to 256 distinct
    // characters.
    QCOMPARE(Win1252::codifica(texto, &ok), todos);
    QVERIFY(ok);
}

void TstFuncoes::win1252ForaDoConjunto()
{
    // Starts true so the check proves codifica clears it.
    bool ok = true;
    // Six UTF-16 units go in, because the emoji is a surrogate pair, yet five bytes come out, so a
    // pair must become a single '?'.
    QCOMPARE(Win1252::codifica(u"A\u4E2DB\U0001F600C"_s, &ok), QByteArray("A?B?C"));
    QVERIFY(!ok);
    QVERIFY(!Win1252::representavel(u"Ł"_s));
    QVERIFY(Win1252::representavel(u"ÇÃ€"_s));
}

void TstFuncoes::completa_data()
{
    QTest::addColumn<bool>("esquerda");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("largura");
    QTest::addColumn<QString>("preenche");
    QTest::addColumn<QString>("esperado");
    // Zero-padding on the left: "5" at width 4 gains three zeros.
    QTest::newRow("esq zeros") << true << u"5"_s << 4 << u"0"_s << u"0005"_s;
    // Blanks are trimmed before padding: "  7 " becomes "7" and then "007".
    QTest::newRow("esq apara") << true << u"  7 "_s << 3 << u"0"_s << u"007"_s;
    // Text longer than the width is returned whole, never truncated.
    QTest::newRow("esq cheio") << true << u"12345"_s << 4 << u"0"_s << u"12345"_s;
    QTest::newRow("dir brancos") << false << u"AB"_s << 5 << u" "_s << u"AB   "_s;
    QTest::newRow("dir longo") << false << u"ABCDEF"_s << 4 << u" "_s << u"ABCDEF"_s;
    // Empty text is made up entirely of the fill character.
    QTest::newRow("dir vazio") << false << u""_s << 3 << u"X"_s << u"XXX"_s;
    // A negative width leaves the text as it is.
    QTest::newRow("esq largura neg") << true << u"A"_s << -5 << u"0"_s << u"A"_s;
}

void TstFuncoes::completa()
{
    QFETCH(bool, esquerda);
    QFETCH(QString, texto);
    QFETCH(int, largura);
    QFETCH(QString, preenche);
    QFETCH(QString, esperado);
    QCOMPARE(esquerda ? CompletaEsquerda(texto, largura, preenche)
                      : CompletaDireita(texto, largura, preenche),
             esperado);
}

void TstFuncoes::zerosEFormata()
{
    QCOMPARE(ZerosAEsquerda(6, u" 12"_s), u"0000 12"_s);
    // As with padding, a longer text is kept whole.
    QCOMPARE(ZerosAEsquerda(3, u"1234"_s), u"1234"_s);
    QCOMPARE(FormataInteiro(303, 4), u"0303"_s);
    QCOMPARE(FormataInteiro(12345, 2), u"12345"_s);
    // The width counts digits only and the sign goes before the zeros: -5 at width 4 gives
    // "-0005".
    QCOMPARE(FormataInteiro(-5, 4), u"-0005"_s);
    // The smallest qint64 has no positive counterpart in qint64, yet it must still print in full.
    QCOMPARE(FormataInteiro(std::numeric_limits<qint64>::min(), 4), u"-9223372036854775808"_s);
}

void TstFuncoes::retiraMascara()
{
    // Dots, hyphens, slashes, apostrophes, commas and blanks are all dropped, and only letters and
    // digits remain.
    QCOMPARE(RetiraMascara(u"123.456.789-09"_s), u"12345678909"_s);
    QCOMPARE(RetiraMascara(u"03/2026"_s), u"032026"_s);
    QCOMPARE(RetiraMascara(u"D'A, B"_s), u"DAB"_s);
}

void TstFuncoes::acentos_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("semAcento");
    QTest::addColumn<QString>("maiuscula");
    // RetiraAcentos turns the apostrophe into a blank, while MaiusculaSemAcento keeps it.
    QTest::newRow("jose") << u"JOSÉ D'ÁVILA"_s << u"JOSE D AVILA"_s << u"JOSE D'AVILA"_s;
    // MaiusculaSemAcento capitalises only the letters it strips: "Ação" becomes "ACAo", and the
    // plain lowercase o stays lowercase.
    QTest::newRow("acao") << u"Ação São João"_s << u"Acao Sao Joao"_s << u"ACAo SAo JoAo"_s;
    QTest::newRow("indigena") << u"Indígena"_s << u"Indigena"_s << u"IndIgena"_s;
    QTest::newRow("patricia") << u"PATRÍCIA"_s << u"PATRICIA"_s << u"PATRICIA"_s;
    // In RetiraAcentos "!", "&" and "§" each become one blank and "ª" becomes "a", so eight
    // characters stay eight; the capitals routine leaves these signs alone.
    QTest::newRow("i agudo e sinais") << u"Íris!&ª§"_s << u"Iris  a "_s << u"Iris!&ª§"_s;
    QTest::newRow("trema e til") << u"äëïñöüÑÿ"_s << u"aeinouNy"_s << u"AEINOUNY"_s;
    QTest::newRow("grave e circunflexo") << u"èìòùÈÌÒÙîûÎÛ"_s << u"eiouEIOUiuIU"_s << u"EIOUEIOUIUIU"_s;
    QTest::newRow("y agudo e anel") << u"ÝýÅåØø"_s << u"YyAaOo"_s << u"YYAAOO"_s;
    QTest::newRow("caron") << u"ŠšŽžŸ"_s << u"SsZzY"_s << u"SSZZY"_s;
    // One character for one: the production file's fixed widths stay.
    QTest::newRow("ligaduras") << u"ÆæŒœß"_s << u"AaOos"_s << u"AAOOS"_s;
    // Each non-letter symbol becomes exactly one blank in RetiraAcentos, which keeps field widths,
    // and the capitals routine leaves it as it is.
    QTest::newRow("nao letras") << u"a°b´c¨d·e×f÷"_s << u"a b c d e f "_s << u"a°b´c¨d·e×f÷"_s;
    // Marks the edges of the kept range: '(' (40) and '}' (125) survive, while the apostrophe (39)
    // and '~' (126) turn into blanks.
    QTest::newRow("limites 40 e 125") << u"'()}~"_s << u" ()} "_s << u"'()}~"_s;
}

void TstFuncoes::acentos()
{
    QFETCH(QString, texto);
    QFETCH(QString, semAcento);
    QFETCH(QString, maiuscula);
    QCOMPARE(RetiraAcentos(texto), semAcento);
    QCOMPARE(MaiusculaSemAcento(texto), maiuscula);
}

void TstFuncoes::acentosDeTodasAsLetras()
{
    // Every letter that Windows-1252 holds beyond ASCII becomes a plain
    // letter of the same case, never a blank; the capitals routine gives a
    // capital. The ordinals keep their own rule; the micro sign and the
    // spacing circumflex (a modifier) are no accented letters.
    for (int b = 0x80; b <= 0xFF; ++b) {
        const QString c = Win1252::decodifica(QByteArray(1, char(b)));
        const QChar letra = c.at(0);
        // Skips non-letters and the exceptions named above; every other high byte is a letter that
        // must map to one ASCII letter.
        if (!letra.isLetter() || letra.category() == QChar::Letter_Modifier || letra == u'ª' ||
            letra == u'º' || letra == u'µ')
            continue;
        const QString simples = RetiraAcentos(c);
        // Exactly one character comes back, below 128 and a letter, so an accented letter can
        // never turn into a blank or grow longer.
        QVERIFY2(simples.size() == 1 && simples.at(0).unicode() < 128 && simples.at(0).isLetter(), qPrintable(c));
        QVERIFY2(simples.at(0).isUpper() == letra.isUpper(), qPrintable(c));
        const QString maiuscula = MaiusculaSemAcento(c);
        QVERIFY2(maiuscula.size() == 1 && maiuscula.at(0) >= u'A' && maiuscula.at(0) <= u'Z', qPrintable(c));
        // The capitals routine must agree with the plain letter in upper case, so the two routines
        // cannot drift apart.
        QCOMPARE(maiuscula, simples.toUpper());
    }
}

void TstFuncoes::apara()
{
    QCOMPARE(AparaTexto(u"  A B  "_s), u"A B"_s);
    // Blank-only text and a null QString both count as empty.
    QVERIFY(TextoVazio(u"    "_s));
    QVERIFY(TextoVazio(QString()));
    QVERIFY(!TextoVazio(u" x "_s));
}

void TstFuncoes::textoParaValor_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("valor");
    // A dot separates thousands and a comma marks decimals.
    QTest::newRow("milhar e virgula") << u"1.234,56"_s << 1234.56;
    // Bare digits carry two implied decimals: "123456" reads as 1234.56.
    QTest::newRow("so digitos") << u"123456"_s << 1234.56;
    // A dot decimal with leading zeros gives the same value as the comma form below it.
    QTest::newRow("ponto decimal") << u"0000012.34"_s << 12.34;
    QTest::newRow("virgula decimal") << u"0000012,34"_s << 12.34;
    // Blank text and text containing any letter both give 0.
    QTest::newRow("branco") << u"          "_s << 0.0;
    QTest::newRow("letras") << u"12A4"_s << 0.0;
    QTest::newRow("negativo") << u"-5,00"_s << -5.0;
}

void TstFuncoes::textoParaValor()
{
    QFETCH(QString, texto);
    QFETCH(double, valor);
    // QCOMPARE on doubles compares fuzzily, so 1234.56 need not match bit for bit.
    QCOMPARE(TextoParaValor(texto), valor);
}

void TstFuncoes::embaralha_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("bytes");
    // Fixed reference bytes, so any change to the scrambling breaks these rows.
    QTest::newRow("abc") << u"abc"_s << QByteArray::fromHex("D9D9E9");
    QTest::newRow("0303") << u"0303"_s << QByteArray::fromHex("A8AAB6B0");
    QTest::newRow("0100") << u"0100"_s << QByteArray::fromHex("A8A8B6AD");
    QTest::newRow("000000") << u"000000"_s << QByteArray::fromHex("A8A7B6ADC4B3");
    QTest::newRow("XXXXXXX") << u"XXXXXXX"_s << QByteArray::fromHex("D0CFDED5ECDBFA");
    // A null string scrambles to an empty array.
    QTest::newRow("vazio") << QString() << QByteArray();
}

void TstFuncoes::embaralha()
{
    QFETCH(QString, texto);
    QFETCH(QByteArray, bytes);
    // Three paths must agree on the same bytes: scramble the text then encode it, encode then
    // scramble the bytes, and decode then unscramble.
    QCOMPARE(Win1252::codifica(Embaralha(texto)), bytes);
    QCOMPARE(EmbaralhaBytes(Win1252::codifica(texto)), bytes);
    QCOMPARE(Desembaralha(Win1252::decodifica(bytes)), texto);
}

void TstFuncoes::desembaralhaTodosOsBytes()
{
    // Every byte value at every position (keys repeat after 256 positions).
    for (int inicio = 0; inicio < 300; inicio += 37) {
        // The run of 'A's shifts the 256 byte values, so each value meets a different key position
        // on each pass.
        QByteArray bytes(inicio, 'A');
        for (int b = 0; b < 256; ++b)
            bytes.append(static_cast<char>(b));
        QCOMPARE(DesembaralhaBytes(EmbaralhaBytes(bytes)), bytes);
        const QString texto = Win1252::decodifica(bytes);
        QCOMPARE(Desembaralha(Embaralha(texto)), texto);
        // Scrambling keeps the length, one character for one.
        QCOMPARE(Embaralha(texto).size(), texto.size());
    }
}

void TstFuncoes::calculaControle_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("controle");
    QTest::newRow("abc") << u"abc"_s << u"1405"_s;
    // Empty input still yields a four-character control.
    QTest::newRow("vazio") << QString() << u"1111"_s;
    // 1111 bytes of value 1 must give the same control as empty input, the case the row's name
    // ties to a multiple of 1111.
    QTest::newRow("multiplo de 1111") << QString(1111, QChar(u'\x01')) << u"1111"_s;
    QTest::newRow("acentuado usa bytes") << u"É"_s << u"1312"_s; // 0xC9 = 201
}

void TstFuncoes::calculaControle()
{
    QFETCH(QString, texto);
    QFETCH(QString, controle);
    QCOMPARE(CalculaControle(texto), controle);
}

void TstFuncoes::ufs_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("uf");
    QTest::newRow("SP") << u"35"_s << u"SP"_s;
    QTest::newRow("RO") << u"11"_s << u"RO"_s;
    QTest::newRow("DF") << u"53"_s << u"DF"_s;
    QTest::newRow("MS") << u"50"_s << u"MS"_s;
}

void TstFuncoes::ufs()
{
    QFETCH(QString, codigo);
    QFETCH(QString, uf);
    // The two tables must agree in both directions for every row.
    QCOMPARE(UFDoCodigoIBGE(codigo), uf);
    QCOMPARE(CodigoIBGEDaUF(uf), codigo);
    // An unknown code, a lowercase UF and a code padded with a blank all give "XX", so there is no
    // trimming or case folding.
    QCOMPARE(UFDoCodigoIBGE(u"99"_s), u"XX"_s);
    QCOMPARE(CodigoIBGEDaUF(u"sp"_s), u"XX"_s);
    QCOMPARE(UFDoCodigoIBGE(u" 35"_s), u"XX"_s);
}

void TstFuncoes::encerramento_data()
{
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("motivo");
    // Indexed by destination 0 to 6; destinations 4 and 5 share the reason "31".
    const char *esperados[] = {"21", "11", "12", "18", "31", "31", "41"};
    for (int d = 0; d <= 6; ++d)
        QTest::newRow(qPrintable(QString::number(d))) << QString::number(d) << QString::fromLatin1(esperados[d]);
    // Anything outside 0–6, including letters, empty text and negatives, gives "00".
    QTest::newRow("7") << u"7"_s << u"00"_s;
    // A leading zero is accepted: "04" behaves like "4".
    QTest::newRow("04") << u"04"_s << u"31"_s;
    QTest::newRow("letra") << u"A"_s << u"00"_s;
    QTest::newRow("vazio") << QString() << u"00"_s;
    QTest::newRow("negativo") << u"-1"_s << u"00"_s;
}

void TstFuncoes::encerramento()
{
    QFETCH(QString, destino);
    QFETCH(QString, motivo);
    QCOMPARE(EncerramentoPorDestino(destino), motivo);
}

void TstFuncoes::mesEAno_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("mes");
    QTest::addColumn<bool>("ano");
    QTest::newRow("1") << u"1"_s << true << false;
    QTest::newRow("12") << u"12"_s << true << true;
    QTest::newRow("13") << u"13"_s << false << true;
    QTest::newRow("0") << u"0"_s << false << false;
    QTest::newRow("015") << u"015"_s << false << true;
    QTest::newRow("05") << u"05"_s << true << true;
    QTest::newRow("016") << u"016"_s << false << false;
    // Four-digit years are accepted from 1800 to 2500 inclusive, as the neighbouring rows bracket.
    QTest::newRow("1800") << u"1800"_s << false << true;
    QTest::newRow("1799") << u"1799"_s << false << false;
    QTest::newRow("2500") << u"2500"_s << false << true;
    QTest::newRow("2501") << u"2501"_s << false << false;
    // Five digits are rejected as both month and year.
    QTest::newRow("20261") << u"20261"_s << false << false;
    QTest::newRow("letras") << u"AB"_s << false << false;
    QTest::newRow("vazio") << QString() << false << false;
}

void TstFuncoes::mesEAno()
{
    QFETCH(QString, texto);
    QFETCH(bool, mes);
    QFETCH(bool, ano);
    QCOMPARE(MesValido(texto), mes);
    QCOMPARE(AnoValido(texto), ano);
}

void TstFuncoes::diaValido_data()
{
    // Columns follow the argument order of DiaValido: month first, then day, then year.
    QTest::addColumn<int>("mes");
    QTest::addColumn<int>("dia");
    QTest::addColumn<int>("ano");
    QTest::addColumn<bool>("valido");
    QTest::newRow("29/02/2024") << 2 << 29 << 2024 << true;
    // Century rule: 2000 is a leap year, while 1900 is not.
    QTest::newRow("29/02/2000") << 2 << 29 << 2000 << true;
    QTest::newRow("29/02/2023") << 2 << 29 << 2023 << false;
    QTest::newRow("29/02/1900") << 2 << 29 << 1900 << false;
    QTest::newRow("00/02/2024") << 2 << 0 << 2024 << false;
    QTest::newRow("31/01") << 1 << 31 << 2025 << true;
    QTest::newRow("31/04") << 4 << 31 << 2025 << false;
    QTest::newRow("30/11") << 11 << 30 << 2025 << true;
}

void TstFuncoes::diaValido()
{
    QFETCH(int, mes);
    QFETCH(int, dia);
    QFETCH(int, ano);
    QFETCH(bool, valido);
    QCOMPARE(DiaValido(mes, dia, ano), valido);
}

void TstFuncoes::dataValida_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("valida");
    QTest::newRow("normal") << u"15/03/2026"_s << true;
    QTest::newRow("29 fev bissexto") << u"29/02/2024"_s << true;
    QTest::newRow("31 abril") << u"31/04/2025"_s << false;
    QTest::newRow("mes 13") << u"15/13/2025"_s << false;
    QTest::newRow("1799") << u"01/01/1799"_s << false;
    // The date mask with blanks in place of digits is invalid, as is text without slashes.
    QTest::newRow("mascara vazia") << u"  /  /    "_s << false;
    QTest::newRow("vazia") << QString() << false;
    QTest::newRow("letras") << u"AB/CD/EFGH"_s << false;
    QTest::newRow("sem barras") << u"15032026"_s << false;
}

void TstFuncoes::dataValida()
{
    QFETCH(QString, data);
    QFETCH(bool, valida);
    QCOMPARE(DataValida(data), valida);
}

void TstFuncoes::conversoesDeData_data()
{
    QTest::addColumn<QString>("funcao");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("saida");
    // DataDMAParaAMD keeps the slashes and turns 15/03/2026 into 2026/03/15.
    QTest::newRow("DMA->AMD") << u"DMAAMD"_s << u"15/03/2026"_s << u"2026/03/15"_s;
    // Eight bare digits pass through unchanged, and an impossible day or month gives an empty
    // result.
    QTest::newRow("DMA->AMD 8") << u"DMAAMD"_s << u"20260315"_s << u"20260315"_s;
    QTest::newRow("DMA->AMD erro") << u"DMAAMD"_s << u"99/99/2026"_s << QString();
    QTest::newRow("AMD->DMA") << u"AMDDMA"_s << u"20260315"_s << u"15/03/2026"_s;
    // DataAMDParaDMA passes a ten-character date through unchanged and rejects seven digits.
    QTest::newRow("AMD->DMA 10") << u"AMDDMA"_s << u"15/03/2026"_s << u"15/03/2026"_s;
    QTest::newRow("AMD->DMA erro") << u"AMDDMA"_s << u"2026031"_s << QString();
    // For ConverteData the first three letters name the input's order and a trailing slash asks
    // for slashes: AMD 20260315 gives 15/03/2026.
    QTest::newRow("Converte AMD barras") << u"AMD/"_s << u"20260315"_s << u"15/03/2026"_s;
    // Surrounding blanks are trimmed before the length check.
    QTest::newRow("Converte AMD") << u"AMD"_s << u" 20260315 "_s << u"15032026"_s;
    QTest::newRow("Converte DMA barras") << u"DMA/"_s << u"20260315"_s << u"2026/03/15"_s;
    // An order other than AMD or DMA, or a wrong length, gives an empty result.
    QTest::newRow("Converte ordem ruim") << u"XYZ"_s << u"20260315"_s << QString();
    QTest::newRow("Converte tamanho") << u"AMD"_s << u"2026031"_s << QString();
}

void TstFuncoes::conversoesDeData()
{
    QFETCH(QString, funcao);
    QFETCH(QString, entrada);
    QFETCH(QString, saida);
    QString r;
    // The funcao column picks the routine; every other value goes to ConverteData, with the first
    // three letters as the order and the trailing slash as the slash flag.
    if (funcao == u"DMAAMD"_s)
        r = DataDMAParaAMD(entrada);
    else if (funcao == u"AMDDMA"_s)
        r = DataAMDParaDMA(entrada);
    else
        r = ConverteData(entrada, funcao.left(3), funcao.endsWith(u'/'));
    QCOMPARE(r, saida);
}

void TstFuncoes::converteCompetencia_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("ordem");
    QTest::addColumn<bool>("barra");
    QTest::addColumn<QString>("saida");
    // Here the order names the output: "202603" with MA becomes "03/2026", and the input layout is
    // worked out from the text itself.
    QTest::newRow("AAAAMM MA /") << u"202603"_s << u"MA"_s << true << u"03/2026"_s;
    QTest::newRow("AAAAMM MA") << u"202603"_s << u"MA"_s << false << u"032026"_s;
    QTest::newRow("MMAAAA AM /") << u"032026"_s << u"AM"_s << true << u"2026/03"_s;
    QTest::newRow("MMAAAA AM") << u"032026"_s << u"AM"_s << false << u"202603"_s;
    // Inputs that already have a slash are accepted in either layout.
    QTest::newRow("MM/AAAA AM") << u"03/2026"_s << u"AM"_s << false << u"202603"_s;
    QTest::newRow("MM/AAAA AM /") << u"03/2026"_s << u"AM"_s << true << u"2026/03"_s;
    QTest::newRow("AAAA/MM MA /") << u"2026/03"_s << u"MA"_s << true << u"03/2026"_s;
    // Blank input or an unknown order gives an empty result.
    QTest::newRow("vazio") << u"   "_s << u"MA"_s << true << QString();
    QTest::newRow("ordem ruim") << u"202603"_s << u"XX"_s << true << QString();
}

void TstFuncoes::converteCompetencia()
{
    QFETCH(QString, entrada);
    QFETCH(QString, ordem);
    QFETCH(bool, barra);
    QFETCH(QString, saida);
    QCOMPARE(ConverteCompetencia(entrada, ordem, barra), saida);
}

void TstFuncoes::competenciaValida_data()
{
    QTest::addColumn<QString>("competencia");
    QTest::addColumn<QString>("ordem");
    QTest::addColumn<bool>("valida");
    // Here the order names the input layout, so "202603" is valid as AM but invalid as MA.
    QTest::newRow("AM ok") << u"202603"_s << u"AM"_s << true;
    QTest::newRow("MA ok") << u"032026"_s << u"MA"_s << true;
    QTest::newRow("AM mes 13") << u"202613"_s << u"AM"_s << false;
    QTest::newRow("AM mes 00") << u"202600"_s << u"AM"_s << false;
    QTest::newRow("MA invertida") << u"202603"_s << u"MA"_s << false;
    QTest::newRow("curta") << u"20263"_s << u"AM"_s << false;
    QTest::newRow("ordem ruim") << u"202603"_s << u"MM"_s << false;
    // All zeros fail, because month 00 is invalid.
    QTest::newRow("000000") << u"000000"_s << u"AM"_s << false;
}

void TstFuncoes::competenciaValida()
{
    QFETCH(QString, competencia);
    QFETCH(QString, ordem);
    QFETCH(bool, valida);
    QCOMPARE(CompetenciaValida(competencia, ordem), valida);
}

void TstFuncoes::somaMeses_data()
{
    QTest::addColumn<QString>("competencia");
    QTest::addColumn<int>("meses");
    QTest::addColumn<QString>("resultado");
    // Going back one month from January rolls to December of the previous year.
    QTest::newRow("-1 vira ano") << u"202601"_s << -1 << u"202512"_s;
    QTest::newRow("-3") << u"202602"_s << -3 << u"202511"_s;
    QTest::newRow("+1 vira ano") << u"202512"_s << 1 << u"202601"_s;
    // November 2025 plus 25 months: month index 10 + 25 = 35, which is 2 years and 11, so month 12
    // of 2027.
    QTest::newRow("+25") << u"202511"_s << 25 << u"202712"_s;
    QTest::newRow("-24") << u"202603"_s << -24 << u"202403"_s;
    QTest::newRow("zero") << u"202603"_s << 0 << u"202603"_s;
    // A period that cannot be parsed gives an empty result.
    QTest::newRow("lixo") << u"ABC"_s << 1 << QString();
}

void TstFuncoes::somaMeses()
{
    QFETCH(QString, competencia);
    QFETCH(int, meses);
    QFETCH(QString, resultado);
    QCOMPARE(SomaMesesCompetencia(competencia, meses), resultado);
}

void TstFuncoes::competenciaExibida_data()
{
    QTest::addColumn<QString>("competencia");
    QTest::addColumn<QString>("exibida");
    // The month appears as its three-letter abbreviation in capitals, followed by the four-digit
    // year.
    QTest::newRow("jan") << u"202601"_s << u"JAN/2026"_s;
    QTest::newRow("jun") << u"202606"_s << u"JUN/2026"_s;
    QTest::newRow("dez") << u"202612"_s << u"DEZ/2026"_s;
    // Zeros or garbage give the placeholder "XXX/XXXX" rather than an empty string.
    QTest::newRow("sem kit") << u"000000"_s << u"XXX/XXXX"_s;
    QTest::newRow("lixo") << u"ABCDEF"_s << u"XXX/XXXX"_s;
}

void TstFuncoes::competenciaExibida()
{
    QFETCH(QString, competencia);
    QFETCH(QString, exibida);
    QCOMPARE(CompetenciaExibida(competencia), exibida);
}

void TstFuncoes::textosHostisNaoQuebram()
{
    // Null, blanks, 10,000-character runs, a NUL byte and unassigned Windows-1252 bytes, too many
    // slashes, a lone minus and a number beyond qint64.
    const QString hostis[] = {QString(),
                              u"          "_s,
                              QString(10000, u'9'),
                              QString(10000, u'x'),
                              Win1252::decodifica(QByteArray("\xFF\x80\x81\x00\x7F", 5)),
                              u"12/34/56/78"_s,
                              u"-"_s,
                              u"99999999999999999999999"_s};
    for (const QString &t : hostis) {
        // Most results are discarded: these calls only have to return without crashing or
        // asserting.
        TextoParaValor(t);
        MesValido(t);
        AnoValido(t);
        DataValida(t);
        DataDMAParaAMD(t);
        DataAMDParaDMA(t);
        ConverteData(t, u"AMD"_s, true);
        ConverteCompetencia(t, u"AM"_s, true);
        CompetenciaValida(t, u"AM"_s);
        SomaMesesCompetencia(t, -7);
        CompetenciaExibida(t);
        EncerramentoPorDestino(t);
        // Two properties must hold for every input: unscrambling restores the text, and the
        // control is always four characters long.
        QCOMPARE(Desembaralha(Embaralha(t)), t);
        QCOMPARE(CalculaControle(t).size(), 4);
        RetiraAcentos(t);
        MaiusculaSemAcento(t);
    }
}

// Generates a main that runs the slots without creating a QApplication object.
QTEST_APPLESS_MAIN(TstFuncoes)
#include "tst_funcoes.moc"
