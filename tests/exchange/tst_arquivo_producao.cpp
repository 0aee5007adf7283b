// The production file's format without a database: fills, check fields,
// the header's control field and the names of the files.

#include "exchange/ArquivoProducao.h"
#include "exchange/UDMExportacao.h"

#include <QBuffer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace
{

// The scramble of a check field, computed here from its definition: the
// byte at position p gains 113 + 7p (p odd) or 113 + 3p (p even), mod 256.
QByteArray embaralhado(const QByteArray &digitos)
{
    // Builds one output byte per input byte; the key depends only on the 1-based position: p = 1
    // gives 113 + 7 = 120, p = 2 gives 113 + 6 = 119, p = 3 gives 134, p = 4 gives 125.
    QByteArray out;
    for (int i = 0; i < digitos.size(); ++i) {
        const int p = i + 1;
        const int k = (p % 2 == 1) ? 113 + 7 * p : 113 + 3 * p;
        // The cast makes bytes above 127 add as 128..255 rather than as negative chars, and % 256
        // wraps the sum back into one byte.
        out += char((static_cast<unsigned char>(digitos[i]) + k) % 256);
    }
    return out;
}

// Reimplements the check field independently of CampoVerificadorLinha, so the test does not rest
// on the code it checks. For "abc": 97 + 98 + 99 = 294, and 294 % 1111 + 1111 = 1405.
QByteArray verificadorEsperado(const QByteArray &linha)
{
    int soma = 0;
    for (char c : linha)
        soma += static_cast<unsigned char>(c);
    // soma % 1111 + 1111 always lies in 1111..2221, so the number always has four digits and the
    // scramble always gives four bytes.
    return embaralhado(QByteArray::number(soma % 1111 + 1111));
}

const CampoProducao &campo(const LayoutProducao &l, const char16_t *nome)
{
    return l.campos().at(l.indice(nome));
}

} // namespace

// Each slot with a _data twin runs once per row added there, and QFETCH reads that row's columns.
class TstArquivoProducao : public QObject
{
    Q_OBJECT
private slots:
    void layoutsSemLacunas_data();
    void layoutsSemLacunas();
    void preencheCampo_data();
    void preencheCampo();
    void verificador_data();
    void verificador();
    void valorLongoNaoDeslocaCampos();
    void linhaLidaDeVolta();
    void escritorTerminaLinhasComCrLf();
    void numeroControle_data();
    void numeroControle();
    void campoControle_data();
    void campoControle();
    void nomes_data();
    void nomes();
    void protocolo();
};

// tipo chooses the layout (0 header, 1 attendance, 2 action), with its total width and the record
// type that must open every line.
void TstArquivoProducao::layoutsSemLacunas_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("largura");
    QTest::addColumn<QString>("inicio");
    QTest::newRow("cabeçalho") << 0 << 144 << u"01"_s;
    QTest::newRow("atendimento") << 1 << 407 << u"15"_s;
    QTest::newRow("ação") << 2 << 110 << u"16"_s;
}

void TstArquivoProducao::layoutsSemLacunas()
{
    QFETCH(int, tipo);
    QFETCH(int, largura);
    QFETCH(QString, inicio);
    const LayoutProducao &l = tipo == 0   ? LayoutProducao::Cabecalho()
                              : tipo == 1 ? LayoutProducao::Atendimento()
                                          : LayoutProducao::Acao();
    // Fields are 1-based. Each one must start exactly where the previous one ended, so a gap or an
    // overlap fails on the first field out of place.
    int proxima = 1;
    for (const CampoProducao &c : l.campos()) {
        QCOMPARE(c.posicao, proxima);
        proxima += c.largura;
    }
    // After the loop proxima is one past the last position, so proxima - 1 is the width the fields
    // cover.
    QCOMPARE(proxima - 1, largura);
    QCOMPARE(l.largura(), largura);
    // An empty line still has every field at its place.
    const QByteArray vazia = MontaLinhaProducao(l, l.valoresVazios());
    QCOMPARE(vazia.size(), largura);
    // The record type is a fixed field, so it is written even when every value is empty.
    QVERIFY(vazia.startsWith(inicio.toLatin1()));
}

void TstArquivoProducao::preencheCampo_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("esperado");
    // These values feed the same choice as tipo in preencheCampo: H is the header, A the
    // attendance and C the action.
    const auto A = 1, C = 2, H = 0;
    // Left fills: the value ends right-aligned.
    QTest::newRow("UF com zero à esquerda") << A << u"CO_UF_GESTOR"_s << u"5"_s << u"05"_s;
    QTest::newRow("competência vazia vira zeros")
        << A << u"NU_CMPT_ATENDIMENTO"_s << QString() << u"000000"_s;
    // Surrounding blanks are trimmed first. The 5 digits are then padded with blanks on the left
    // to the 7 positions.
    QTest::newRow("CNES curto com brancos") << A << u"CO_CNES"_s << u" 12345 "_s << u"  12345"_s;
    QTest::newRow("complemento à direita") << A << u"DS_COMPLEMENTO"_s << u"AP 1"_s << u"      AP 1"_s;
    // A value of only blanks counts as empty and takes the default "N".
    QTest::newRow("situação de rua vazia vira N") << A << u"ST_PACIENTE_SITUACAO_RUA"_s << u" "_s << u"N"_s;
    QTest::newRow("sem CPF vazio vira N") << A << u"ST_PACIENTE_SEM_CPF_REGCIVIL"_s << QString() << u"N"_s;
    QTest::newRow("quantidade de ações") << A << u"QT_ACOES"_s << u"3"_s << u"00003"_s;
    // Right fills: the value starts left-aligned.
    QTest::newRow("nome à esquerda") << A << u"NO_PACIENTE"_s << u"  ANA "_s << u"ANA"_s + QString(27, u' ');
    QTest::newRow("droga vazia vira N") << A << u"ST_PACIENTE_USUARIO_DROGA"_s << QString() << u"N"_s;
    QTest::newRow("município com um branco") << A << u"CO_MUNICIPIO"_s << u"355030"_s << u"355030 "_s;
    QTest::newRow("data vazia, oito brancos") << A << u"DT_NASCIMENTO"_s << QString() << QString(8, u' ');
    // The same column name can be filled in a different way in another layout: in the action
    // layout the UF is zero-filled on the right.
    QTest::newRow("UF da ação à direita com zero") << C << u"CO_UF_GESTOR"_s << u"5"_s << u"50"_s;
    QTest::newRow("CPF da ação com zeros") << C << u"NU_PACIENTE_CPF"_s << u"123"_s << u"00000000123"_s;
    QTest::newRow("quantidade da ação") << C << u"NU_QUANTIDADE"_s << u"12"_s << u"000012"_s;
    // Plain texts.
    QTest::newRow("acentos retirados")
        << A << u"NO_PACIENTE"_s << u"JOÃO D'ÁVILA"_s << u"JOAO D AVILA"_s + QString(18, u' ');
    QTest::newRow("bairro sem cedilha")
        << A << u"DS_BAIRRO"_s << u"AÇUDE"_s << u"ACUDE"_s + QString(25, u' ');
    // The e-mail field keeps its accented letters: 9 characters plus 31 blanks, which makes 40.
    QTest::newRow("e-mail não é simplificado")
        << A << u"DS_EMAIL"_s << u"joão@x.br"_s << u"joão@x.br"_s + QString(31, u' ');
    // Zero fillers written as blanks, and only those.
    QTest::newRow("prontuário de zeros") << A << u"NU_PRONTUARIO"_s << u"0000000000"_s << QString(10, u' ');
    QTest::newRow("prontuário com um zero") << A << u"NU_PRONTUARIO"_s << u"0"_s << u"0"_s + QString(9, u' ');
    QTest::newRow("etnia de zeros") << A << u"CO_ETNIA"_s << u" 0000 "_s << QString(4, u' ');
    QTest::newRow("etnia") << A << u"CO_ETNIA"_s << u"0001"_s << u"0001"_s;
    // Literals and constants.
    QTest::newRow("origem ZUB") << A << u"SISTEMA_ORIGEM"_s << u"ZUB"_s << u"ZUB"_s;
    QTest::newRow("origem vazia") << A << u"SISTEMA_ORIGEM"_s << QString() << u"   "_s;
    QTest::newRow("doze brancos") << A << u"BRANCOS"_s << u"X"_s << QString(12, u' ');
    QTest::newRow("tipo fixo") << A << u"TIPO"_s << u"99"_s << u"15"_s;
    QTest::newRow("versão do programa")
        << H << u"VERSAO_PROGRAMA"_s << QString() << u"03.03"_s + QString(10, u' ');
    // The 7-wide kit version is right-aligned with blanks, so "20151" gets two leading blanks.
    QTest::newRow("versão do kit à esquerda") << H << u"VERSAO_KIT"_s << u"20151"_s << u"  20151"_s;
    QTest::newRow("magia") << H << u"MAGICO"_s << QString() << u"#ZUB#"_s;
    // Longer than the field: cut to it.
    QTest::newRow("gestor longo cortado")
        << H << u"NO_GESTOR"_s << u"SECRETARIA MUNICIPAL DE SAUDE DE SAO PAULO"_s
        << u"SECRETARIA MUNICIPAL DE SAUDE "_s;
    // Numbers that are too long are cut on the right, so the first six digits stay, not the last
    // six.
    QTest::newRow("quantidade de sete dígitos") << C << u"NU_QUANTIDADE"_s << u"1234567"_s << u"123456"_s;
    QTest::newRow("contagem de sete dígitos") << H << u"QT_ATENDIMENTOS"_s << u"1234567"_s << u"123456"_s;
    // A line break inside a value would move every later field.
    QTest::newRow("quebra de linha vira branco")
        << A << u"DS_LOGRADOURO"_s << u"RUA A\r\nB"_s << u"RUA A  B"_s + QString(22, u' ');
}

void TstArquivoProducao::preencheCampo()
{
    QFETCH(int, tipo);
    QFETCH(QString, nome);
    QFETCH(QString, valor);
    QFETCH(QString, esperado);
    const LayoutProducao &l = tipo == 0   ? LayoutProducao::Cabecalho()
                              : tipo == 1 ? LayoutProducao::Atendimento()
                                          : LayoutProducao::Acao();
    const int i = l.indice(nome);
    // An unknown name gives -1. The row fails here with the name in the message instead of
    // indexing out of range.
    QVERIFY2(i >= 0, qPrintable(nome));
    const QString texto = PreencheCampo(l.campos()[i], valor);
    QCOMPARE(texto, esperado);
    // Checks both the text and its width, so a filler of the right content but the wrong length is
    // caught.
    QCOMPARE(texto.size(), l.campos()[i].largura);
}

void TstArquivoProducao::verificador_data()
{
    QTest::addColumn<QByteArray>("linha");
    QTest::addColumn<QByteArray>("esperado");
    // Sums of known value: 1111 and its multiples give "1111"; 1110 the
    // highest, "2221". Bytes above 127 count as their Windows-1252 value.
    QTest::newRow("soma 1111") << QByteArray(11, char(101)) << QByteArray("\xa9\xa8\xb7\xae");
    QTest::newRow("soma 2222") << QByteArray(22, char(101)) << embaralhado("1111");
    // 10 × 111 = 1110 is the largest remainder, which gives 1110 + 1111 = 2221.
    QTest::newRow("soma 1110") << QByteArray(10, char(111)) << embaralhado("2221");
    // The sum is 0 for an empty line, so its field is the one for "1111".
    QTest::newRow("vazia") << QByteArray() << embaralhado("1111");
    QTest::newRow("abc") << QByteArray("abc") << embaralhado("1405");
    // 0xC7 + 0xC3 = 199 + 195 = 394, which gives 394 + 1111 = 1505.
    QTest::newRow("bytes altos") << QByteArray("\xc7\xc3")
                                 << embaralhado(QByteArray::number((0xC7 + 0xC3) + 1111));
}

void TstArquivoProducao::verificador()
{
    QFETCH(QByteArray, linha);
    QFETCH(QByteArray, esperado);
    QCOMPARE(CampoVerificadorLinha(linha), esperado);
    // The same line is checked against the fixed expectation and against the local formula, so a
    // wrong literal in the table also shows.
    QCOMPARE(CampoVerificadorLinha(linha), verificadorEsperado(linha));
}

// Every value is 5 characters longer than its field. The line must still have the layout's width,
// and each field must be cut to its own size.
void TstArquivoProducao::valorLongoNaoDeslocaCampos()
{
    // Every field too long at once: each stays in its place.
    for (const LayoutProducao *l :
         {&LayoutProducao::Cabecalho(), &LayoutProducao::Atendimento(), &LayoutProducao::Acao()}) {
        QStringList valores;
        for (const CampoProducao &c : l->campos())
            valores << QString(c.largura + 5, u'9');
        const QByteArray linha = MontaLinhaProducao(*l, valores);
        QCOMPARE(linha.size(), l->largura());
        const QStringList lidos = LeLinhaProducao(*l, linha);
        for (qsizetype i = 0; i < l->campos().size(); ++i) {
            const CampoProducao &c = l->campos()[i];
            // These fields never return the input as written: fixed fields write their own
            // content, the check field is computed, and all-nines could be read back differently
            // under the zero treatment. They are left out of the comparison.
            if (c.fixo || c.preenchimento == Preenchimento::Verificador ||
                c.tratamento == Tratamento::ZerosEmBranco)
                continue;
            QCOMPARE(lidos[i], QString(c.largura, u'9'));
        }
    }
}

void TstArquivoProducao::linhaLidaDeVolta()
{
    const LayoutProducao &l = LayoutProducao::Acao();
    QStringList v = l.valoresVazios();
    v[l.indice(u"CO_PROCEDIMENTO")] = u"0301080208"_s;
    v[l.indice(u"NU_QUANTIDADE")] = u"4"_s;
    v[l.indice(u"CO_LOCAL_REALIZACAO")] = u"T"_s;
    const QByteArray linha = MontaLinhaProducao(l, v);
    const QStringList lidos = LeLinhaProducao(l, linha);
    QCOMPARE(lidos[l.indice(u"TIPO")], u"16"_s);
    QCOMPARE(lidos[l.indice(u"CO_PROCEDIMENTO")], u"0301080208"_s);
    // The quantity is read back as written, zero-filled to six digits, and not as the "4" that was
    // given.
    QCOMPARE(lidos[l.indice(u"NU_QUANTIDADE")], u"000004"_s);
    QCOMPARE(lidos[l.indice(u"CO_LOCAL_REALIZACAO")], u"T"_s);
    QCOMPARE(lidos[l.indice(u"CAMPO_VERIFICADOR")].size(), 4);
    // A line cut short gives short fields, never a read past its end.
    const QStringList curtos = LeLinhaProducao(l, linha.left(45));
    QCOMPARE(curtos[l.indice(u"CO_PROCEDIMENTO")], u"03010"_s);
    QCOMPARE(curtos[l.indice(u"CO_CBO")], QString());
}

void TstArquivoProducao::escritorTerminaLinhasComCrLf()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EscritorProducao e(buffer);
    const LayoutProducao &l = LayoutProducao::Acao();
    QVERIFY(e.escreve(l, l.valoresVazios()));
    QVERIFY(e.escreve(l, l.valoresVazios()));
    QCOMPARE(e.linhas(), 2);
    const QByteArray tudo = buffer.data();
    // Two action lines of 110 bytes, each followed by the 2-byte CR LF, make 224 bytes.
    QCOMPARE(tudo.size(), 2 * (110 + 2));
    QVERIFY(tudo.endsWith("\r\n"));
    // Bytes 110 and 111 (0-based) are the first line's terminator, which puts the second line
    // right after it.
    QCOMPARE(tudo.mid(110, 2), QByteArray("\r\n"));
    QVERIFY(!tudo.left(110).contains('\n'));

    // A device that refuses the write: the writer says so and stops.
    QBuffer fechado;
    // This buffer is never opened, so the device rejects the write and the writer must report the
    // failure through ok() and erro().
    EscritorProducao falha(fechado);
    QVERIFY(!falha.escreve(l, l.valoresVazios()));
    QVERIFY(!falha.ok());
    QVERIFY(!falha.erro().isEmpty());
}

void TstArquivoProducao::numeroControle_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("esperado");
    QTest::newRow("CNES") << u"2023067"_s << 2023067.0;
    QTest::newRow("brancos em volta") << u" 12 "_s << 12.0;
    QTest::newRow("vazio") << QString() << 0.0;
    QTest::newRow("só brancos") << u"   "_s << 0.0;
    QTest::newRow("letras") << u"F200"_s << 0.0;
    QTest::newRow("zeros de CNS") << u"000000000000000"_s << 0.0;
    // These rows fix the boundary: 922337203685477 converts, while 922337203685478, any larger
    // 15-digit value and any 16-digit value give 0.
    QTest::newRow("maior CNS que converte") << u"922337203685477"_s << 922337203685477.0;
    QTest::newRow("CNS que não converte") << u"923000000000000"_s << 0.0;
    QTest::newRow("logo acima do limite") << u"922337203685478"_s << 0.0;
    QTest::newRow("dezesseis dígitos") << u"1234567890123456"_s << 0.0;
    // A comma is read as the decimal separator. A second separator makes the text unreadable,
    // which gives 0.
    QTest::newRow("decimal com vírgula") << u"12,5"_s << 12.5;
    QTest::newRow("negativo") << u"-7"_s << -7.0;
    QTest::newRow("dois separadores") << u"1,2,3"_s << 0.0;
}

void TstArquivoProducao::numeroControle()
{
    QFETCH(QString, texto);
    QFETCH(double, esperado);
    // The result is cast to double, so the comparison works whatever numeric type NumeroControle
    // returns.
    QCOMPARE(double(NumeroControle(texto)), esperado);
}

void TstArquivoProducao::campoControle_data()
{
    QTest::addColumn<QList<LinhaControle>>("linhas");
    QTest::addColumn<QString>("esperado");
    // Builds a LinhaControle from CNES, CNS, procedure and quantity; the third member is always
    // left empty in these rows.
    auto l = [](const char *cnes, const char *cns, const char *proc, const char *qtd) {
        return LinhaControle{QString::fromLatin1(cnes), QString::fromLatin1(cns), QString(),
                             QString::fromLatin1(proc), QString::fromLatin1(qtd)};
    };
    // With no rows the sum is 0, which gives 0 + 1111 = "1111".
    QTest::newRow("nenhuma linha") << QList<LinhaControle>{} << u"1111"_s;
    // One group: A = CNES + CNS, B = procedures + quantities.
    // 1000 + 100 + 5 + 1 + 3 + 2 = 1111: a multiple of 1111 gives "1111".
    QTest::newRow("múltiplo de 1111")
        << QList<LinhaControle>{l("1000", "100", "5", "1"), l("1000", "100", "3", "2")} << u"1111"_s;
    // 10 + 20 + 30 + 1 = 61.
    QTest::newRow("um grupo") << QList<LinhaControle>{l("10", "20", "30", "1")} << QString::number(61 + 1111);
    // Two groups, the second of one row: that row ends the first group and
    // is passed over, so it adds nothing. Sum 10 + 20 + 30 + 1 + 40 + 2 = 103.
    QTest::newRow("segundo grupo de uma linha")
        << QList<LinhaControle>{l("10", "20", "30", "1"), l("10", "20", "40", "2"), l("99", "88", "77", "66")}
        << QString::number(103 + 1111);
    // Three groups of two rows: the first row of the second group is passed
    // over, its second row starts the group; the third group's first row
    // is passed over, its second starts it.
    // A = (10+20) + (11+21) + (12+22); B = (1+1)+(2+1) + (4+1) + (6+1).
    QTest::newRow("grupos de duas linhas")
        << QList<LinhaControle>{l("10", "20", "1", "1"), l("10", "20", "2", "1"), l("11", "21", "3", "1"),
                                l("11", "21", "4", "1"), l("12", "22", "5", "1"), l("12", "22", "6", "1")}
        << QString::number((10 + 20 + 11 + 21 + 12 + 22 + 2 + 3 + 5 + 7) % 1111 + 1111);
    // A CNS too large to convert and an empty one count 0.
    QTest::newRow("CNS grande e CNS vazio")
        << QList<LinhaControle>{l("100", "923000000000000", "7", "1"), l("200", "", "9", "9"),
                                l("200", "", "8", "1")}
        << QString::number((100 + 7 + 1 + 200 + 8 + 1) + 1111);
    // Sums past 1111 wrap: 2023067 + 898001234567890 + 301080208 + 4.
    QTest::newRow("valores reais") << QList<LinhaControle>{l("2023067", "898001234567890", "0301080208", "4")}
                                   << QString::number(
                                          (2023067LL + 898001234567890LL + 301080208LL + 4) % 1111 + 1111);
}

void TstArquivoProducao::campoControle()
{
    QFETCH(QList<LinhaControle>, linhas);
    QFETCH(QString, esperado);
    QCOMPARE(CampoControleProducao(linhas), esperado);
}

// The name is trimmed and uppercased, prefixed with "AA", and given the competence's month as a
// three-letter extension (12 → DEZ, 03 → MAR, 01 → JAN).
void TstArquivoProducao::nomes_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("competencia");
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<bool>("valido");
    QTest::newRow("X em 201512") << u"X"_s << u"201512"_s << u"AAX.DEZ"_s << true;
    QTest::newRow("UNID01 em 201503") << u"UNID01"_s << u"201503"_s << u"AAUNID01.MAR"_s << true;
    QTest::newRow("minúsculas e brancos") << u" caps1 "_s << u"202601"_s << u"AACAPS1.JAN"_s << true;
    // Seven characters is one over the limit, since "UNID01" with six passes.
    QTest::newRow("sete caracteres") << u"ABCDEFG"_s << u"202601"_s << u"AAABCDEFG.JAN"_s << false;
    QTest::newRow("barra") << u"A/B"_s << u"202601"_s << u"AAA/B.JAN"_s << false;
    QTest::newRow("vazio") << u"  "_s << u"202601"_s << u"AA.JAN"_s << false;
}

void TstArquivoProducao::nomes()
{
    QFETCH(QString, nome);
    QFETCH(QString, competencia);
    QFETCH(QString, arquivo);
    QFETCH(bool, valido);
    // The name is built even for an invalid input, so both checks run on every row and do not
    // depend on each other.
    QCOMPARE(NomeArquivoProducao(nome, competencia), arquivo);
    QCOMPARE(NomeArquivoProducaoValido(nome), valido);
}

void TstArquivoProducao::protocolo()
{
    // "_PROTOCOLO" goes before the extension and the directory is kept.
    QCOMPARE(TDMExportacao::CaminhoProtocolo(u"/tmp/AAUNID01.MAR"_s), u"/tmp/AAUNID01_PROTOCOLO.MAR"_s);
    QCOMPARE(TDMExportacao::CaminhoProtocolo(u"AAX.DEZ"_s), u"AAX_PROTOCOLO.DEZ"_s);
    // The window starts three months before the competence and crosses the year: 202602 gives
    // 202511.
    QCOMPARE(TDMExportacao::InicioJanela(u"202602"_s), u"202511"_s);

    DadosProtocolo d;
    d.momento = QDateTime(QDate(2016, 1, 5), QTime(9, 3, 7));
    d.competencia = u"201512"_s;
    d.nomeGestor = u"SECRETARIA"_s;
    d.tipoSecretaria = u"E"_s;
    d.arquivo = u"/srv/AAX.DEZ"_s;
    d.atendimentos = 3;
    d.acoes = 4;
    d.somaQuantidades = 12;
    d.campoControle = u"1500"_s;
    const QStringList l = TDMExportacao::LinhasProtocolo(d);
    // The report always has 56 lines, and filled values appear after fixed labels.
    QCOMPARE(l.size(), 56);
    // Lines are numbered from 1 as the report is read.
    auto linha = [&](int n) { return l.at(n - 1); };
    QCOMPARE(linha(1), QString(85, u'*'));
    QCOMPARE(linha(2), QString(26, u' ') + u"JUVO      03.03"_s);
    QCOMPARE(linha(3),
             u"05/01/2016  09:03:07    RELATORIO DE OCORRENCIA NA EXPORTAÇÃO DO JUVO        201512"_s);
    QCOMPARE(linha(10), u"     NOME : SECRETARIA"_s);
    QCOMPARE(linha(21), u"     ORGAO : ESTADUAL"_s);
    QCOMPARE(linha(27), u"     NOME: /srv/AAX.DEZ"_s);
    QCOMPARE(linha(28), u"     ATENDIMENTOS EXPORTADOS : 3"_s);
    QCOMPARE(linha(29), u"     TOTAL DE AÇÕES          : 4"_s);
    QCOMPARE(linha(30), u"     SOMA DAS QUANT DAS AÇÕES: 12"_s);
    QCOMPARE(linha(45), u"CAMPO DE CONTROLE : 1500"_s);
    QCOMPARE(linha(56),
             u"(ENCAMINHAR ESTE RELATORIO JUNTAMENTE COM O DISQUETE DE ATENDIMENTOS GERADOS).       "_s);
    // The fixed lines are 85 characters wide.
    for (int n : {1,  4,  5,  6,  7,  8,  9,  13, 14, 15, 16, 17, 18, 19, 22, 23, 24, 25, 26, 31, 32, 33,
                  34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56})
        QVERIFY2(linha(n).size() == 85, qPrintable(QString::number(n)));
    d.tipoSecretaria = u"M"_s;
    QCOMPARE(TDMExportacao::LinhasProtocolo(d).at(20), u"     ORGAO : MUNICIPAL"_s);
}

// QTEST_GUILESS_MAIN runs the slots without a GUI application, and the .moc include is needed
// because Q_OBJECT is declared in this .cpp.
QTEST_GUILESS_MAIN(TstArquivoProducao)
#include "tst_arquivo_producao.moc"
