/*
 * Table-driven tests for the functions declared in rules/Validacao.h. Each `_data` slot adds named
 * rows of input and expected result. Its paired slot fetches one row at a time and compares a
 * single call against it. The tables cover the number checks with their check digits, the
 * digit-computing helpers, and the name rules under two `tipo` values. A final slot feeds extreme
 * strings to every function. Nothing is shared between slots.
 */
#include "rules/Validacao.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TstValidacao : public QObject
{
    Q_OBJECT
private slots:
    void cns_data();
    void cns();
    void cpf_data();
    void cpf();
    void cnes_data();
    void cnes();
    void autorizacao_data();
    void autorizacao();
    void digitos_data();
    void digitos();
    void nomeValido_data();
    void nomeValido();
    void nomeNaoGenerico_data();
    void nomeNaoGenerico();
    void textosHostisNaoQuebram();
};

void TstValidacao::cns_data()
{
    QTest::addColumn<QString>("cns");
    QTest::addColumn<bool>("valido");
    // Several rows differ from a valid row only in the last digit, so a check that looked only at
    // length or digits-only would fail here.
    QTest::newRow("definitivo") << u"291417776310002"_s << true;
    QTest::newRow("primeira passada 10 -> 001") << u"349786907360018"_s << true;
    QTest::newRow("passada 10 sem 001") << u"349786907360000"_s << false;
    QTest::newRow("digito errado") << u"291417776310003"_s << false;
    QTest::newRow("provisorio") << u"728921840110704"_s << true;
    QTest::newRow("provisorio errado") << u"728921840110705"_s << false;
    QTest::newRow("comeca com 5 pela regra provisoria") << u"500000000000001"_s << false;
    QTest::newRow("zeros") << u"000000000000000"_s << false;
    QTest::newRow("comeca com 0") << u"091417776310002"_s << false;
    QTest::newRow("letra") << u"29141777631000A"_s << false;
    QTest::newRow("curto") << u"29141777631000"_s << false;
    QTest::newRow("vazio") << QString() << false;
}

void TstValidacao::cns()
{
    QFETCH(QString, cns);
    QFETCH(bool, valido);
    QCOMPARE(CNSValido(cns), valido);
}

void TstValidacao::cpf_data()
{
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<bool>("valido");
    QTest::newRow("valido") << u"52998224725"_s << true;
    QTest::newRow("digito errado") << u"52998224724"_s << false;
    // An 11-digit value with four leading zeros is accepted, while 14 characters are not. Only the
    // two lengths shown here pass.
    QTest::newRow("15 com prefixo") << u"000052998224725"_s << true;
    QTest::newRow("14 caracteres") << u"00052998224725"_s << false;
    QTest::newRow("letra") << u"5299822472X"_s << false;
    QTest::newRow("vazio") << QString() << false;
    // Each of the ten strings made of one repeated digit must be rejected. The row name carries
    // the digit, so a failure shows which one.
    for (char c = '0'; c <= '9'; ++c)
        QTest::newRow(qPrintable(u"repetido "_s + QChar::fromLatin1(c))) << QString(11, QChar::fromLatin1(c)) << false;
}

void TstValidacao::cpf()
{
    QFETCH(QString, cpf);
    QFETCH(bool, valido);
    QCOMPARE(CPFValido(cpf), valido);
}

void TstValidacao::cnes_data()
{
    QTest::addColumn<QString>("cnes");
    QTest::addColumn<bool>("valido");
    QTest::newRow("valido") << u"2023067"_s << true;
    QTest::newRow("resto < 2 vira 0") << u"0000019"_s << true;
    // Changing only the last digit of the valid row must make it fail.
    QTest::newRow("digito errado") << u"2023068"_s << false;
    QTest::newRow("zeros") << u"0000000"_s << false;
    QTest::newRow("8 digitos") << u"20230670"_s << false;
    QTest::newRow("5 digitos") << u"20230"_s << false;
    QTest::newRow("letra") << u"202306A"_s << false;
}

void TstValidacao::cnes()
{
    QFETCH(QString, cnes);
    QFETCH(bool, valido);
    QCOMPARE(CNESValido(cnes), valido);
}

void TstValidacao::autorizacao_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("competencia");
    QTest::addColumn<bool>("valida");
    QTest::newRow("comum") << u"3500000000013"_s << u"202603"_s << true;
    QTest::newRow("dv errado") << u"3500000000014"_s << u"202603"_s << false;
    QTest::newRow("zeros") << u"0000000000000"_s << u"202603"_s << true;
    // The paired rows keep the fifth digit and change only the first two digits. The allowed fifth
    // digits therefore depend on that prefix.
    QTest::newRow("d5=8 em SP") << u"3500800000016"_s << u"202603"_s << true;
    QTest::newRow("d5=8 fora de SP") << u"3300800000016"_s << u"202603"_s << false;
    QTest::newRow("d5=4 em 99") << u"9900400000018"_s << u"202603"_s << true;
    QTest::newRow("d5=4 fora de 99") << u"3500400000010"_s << u"202603"_s << false;
    QTest::newRow("d5=2 em 99") << u"9900200000010"_s << u"202603"_s << false;
    QTest::newRow("d5=6 em 99") << u"9900600000015"_s << u"202603"_s << false;
    // The same number is rejected for the earlier competence and accepted from the later one. The
    // competence therefore works as a cutoff for this fifth digit.
    QTest::newRow("d5=6 antes de 200809") << u"3500600000018"_s << u"200808"_s << false;
    QTest::newRow("d5=6 em 200809") << u"3500600000018"_s << u"200809"_s << true;
    QTest::newRow("letra") << u"35000000000A3"_s << u"202603"_s << false;
    QTest::newRow("12 digitos") << u"350000000001"_s << u"202603"_s << false;
}

void TstValidacao::autorizacao()
{
    QFETCH(QString, numero);
    QFETCH(QString, competencia);
    QFETCH(bool, valida);
    QCOMPARE(AutorizacaoValida(numero, competencia), valida);
}

void TstValidacao::digitos_data()
{
    QTest::addColumn<QString>("funcao");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("digito");
    QTest::newRow("autorizacao") << u"aut"_s << u"350000000001"_s << u"3"_s;
    QTest::newRow("autorizacao resto 0") << u"aut"_s << u"000000000011"_s << u"0"_s;
    QTest::newRow("autorizacao resto 10") << u"aut"_s << u"000000000010"_s << u"0"_s;
    // A non-digit input yields the marker "X" instead of a digit.
    QTest::newRow("autorizacao nao numero") << u"aut"_s << u"35000000000A"_s << u"X"_s;
    QTest::newRow("modulo 11 procedimento") << u"m11"_s << u"030108001"_s << u"1"_s;
    QTest::newRow("modulo 11 resto < 2") << u"m11"_s << u"000000000"_s << u"0"_s;
    // Changing only the first character leaves the digit as it was, so that character does not
    // enter the sum.
    QTest::newRow("modulo 11 ignora 1o") << u"m11"_s << u"930108001"_s << u"1"_s;
}

void TstValidacao::digitos()
{
    QFETCH(QString, funcao);
    QFETCH(QString, entrada);
    QFETCH(QString, digito);
    QCOMPARE(funcao == u"aut"_s ? DigitoAutorizacao(entrada) : DigitoModulo11(entrada), digito);
    // Modulo 11 with the given weights: 2,0,2,3,0,6 weighted by 7,6,5,4,3,2 sums to 48. Then 48
    // mod 11 is 4, and 11 − 4 gives the appended 7.
    QCOMPARE(AcrescentaDigitoMod11(u"202306"_s, 6, u"765432"_s), u"2023067"_s);
}

void TstValidacao::nomeValido_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("valido");
    QTest::newRow("ANNA") << u"ANNA"_s << 1 << true;
    // A letter tripled is rejected in "SSS" but accepted in "III", and "AAA" passes with `tipo` 3.
    QTest::newRow("JOAO SSS") << u"JOAO SSS"_s << 1 << false;
    QTest::newRow("JOAO III") << u"JOAO III"_s << 1 << true;
    QTest::newRow("tres brancos") << u"JOAO   SILVA"_s << 1 << true;
    QTest::newRow("AB pessoa") << u"AB"_s << 1 << false;
    QTest::newRow("AB endereco") << u"AB"_s << 3 << true;
    QTest::newRow("-JOAO") << u"-JOAO"_s << 1 << false;
    QTest::newRow(".RUA") << u".RUA"_s << 3 << false;
    QTest::newRow("NAO INFORMADO") << u"NAO INFORMADO"_s << 1 << false;
    // The trailing blanks are removed before the comparison, so the padded form is rejected as
    // well.
    QTest::newRow("NAO INFORMADO aparado") << u"NAO INFORMADO  "_s << 3 << false;
    QTest::newRow("IGNORADO") << u"IGNORADO"_s << 1 << true;
    QTest::newRow("cedilha") << u"CONCEIÇAO"_s << 1 << false;
    QTest::newRow("minusculas") << u"Maria"_s << 1 << false;
    QTest::newRow("digito em nome") << u"MARIA 2"_s << 1 << false;
    QTest::newRow("digito em endereco") << u"RUA 2"_s << 3 << true;
    QTest::newRow("endereco AAA") << u"AAA"_s << 3 << true;
    QTest::newRow("isento") << u"IGNORADO PREENCHIDO DE ACORDO COM PORT QAX 84/97"_s << 1 << true;
    // The empty string passes with `tipo` 3 but not with `tipo` 1. The same split holds for two
    // letters and for digits.
    QTest::newRow("vazio texto") << QString() << 3 << true;
    QTest::newRow("vazio pessoa") << QString() << 1 << false;
}

void TstValidacao::nomeValido()
{
    QFETCH(QString, nome);
    QFETCH(int, tipo);
    QFETCH(bool, valido);
    QCOMPARE(NomeValido(nome, tipo), valido);
}

void TstValidacao::nomeNaoGenerico_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("resultado");
    QTest::newRow("IGNORADA") << u"IGNORADA"_s << false;
    QTest::newRow("SEM NOME") << u"SEM NOME"_s << false;
    // The leading space defeats the match, so this check does not trim, unlike `NomeValido`.
    QTest::newRow(" IGNORADA") << u" IGNORADA"_s << true;
    QTest::newRow("MARIA") << u"MARIA"_s << true;
}

void TstValidacao::nomeNaoGenerico()
{
    QFETCH(QString, nome);
    QFETCH(bool, resultado);
    QCOMPARE(NomeNaoGenerico(nome), resultado);
}

void TstValidacao::textosHostisNaoQuebram()
{
    // The inputs are empty, blanks only, 10000 identical characters, characters outside ASCII, and
    // 26 nines.
    const QString hostis[] = {QString(), u"   "_s, QString(10000, u'1'), QString(10000, u'Z'),
                              u"\u00FF\u0080\u4E2D"_s, u"99999999999999999999999999"_s};
    for (const QString &t : hostis) {
        // A number may pass only at its exact length. Calls whose results are not checked pass
        // just by returning.
        QVERIFY(!CNSValido(t) || t.size() == 15);
        QVERIFY(!CPFValido(t) || t.size() == 11);
        CNESValido(t);
        AutorizacaoValida(t, u"202603"_s);
        DigitoAutorizacao(t);
        DigitoModulo11(t);
        // The string is also used as its own weights, with a count of 20. Shorter inputs therefore
        // ask for more positions than they have.
        AcrescentaDigitoMod11(t, 20, t);
        NomeValido(t, 1);
        NomeValido(t, 3);
        NomeNaoGenerico(t);
    }
}

// No application object is created, since these functions are called with plain strings only.
QTEST_APPLESS_MAIN(TstValidacao)
#include "tst_validacao.moc"
