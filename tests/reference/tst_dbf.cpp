/*
 * Tests the DBF reader functions (DBFAbrir, DBFLerRegistro, DBFLerCampo, DBFNumeroCampo,
 * DBFFechar) against files that EscritorDBF builds byte by byte in a temporary folder. Each test
 * writes a file with grava, opens it into a TArquivoDBF, reads a record, then reads its fields,
 * and closes it. Error cases capture the ErroDBF message through erroDe and compare its exact
 * text, which includes the full path. The one shared state is m_pasta. File names are reused
 * across data rows, so each row overwrites the last row's file. A value that failed to open is
 * expected to keep estado 0 and to open a sound file afterwards.
 */
#include "reference/LeDBF32.h"

#include "EscritorDBF.h"
#include "FifoVigiada.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>

using namespace Qt::StringLiterals;
using EscritorDBF::Campo;
using EscritorDBF::Opcoes;

namespace {

// Message of the ErroDBF raised by f, empty when none is raised.
template <typename F> QString erroDe(F f)
{
    // Only ErroDBF is caught. Any other exception leaves erroDe and reaches the test function.
    try {
        f();
    } catch (const ErroDBF &e) {
        return e.mensagem();
    }
    // An empty QString means no ErroDBF was raised. Callers compare against QString() or call
    // isEmpty.
    return QString();
}

// Record n of the block tests: its number first, then letters that also
// depend on n, so that a record taken from the wrong slot never matches.
QString textoDoRegistro(int n, int largura)
{
    // The number is padded to six digits, e.g. n = 42 gives "000042".
    QString t = QString::number(n).rightJustified(6, u'0');
    // Each added letter is 'A' + (n + current length) % 26. For n = 42 the first letter is at
    // length 6, giving (42 + 6) % 26 = 22, so 'W'; the next gives 23, so 'X'.
    while (t.size() < largura)
        t += QChar(char16_t(u'A' + (n + t.size()) % 26));
    // Cuts widths below six, so a short record keeps only the leading digits.
    return t.left(largura);
}

// Fields of at most 250 bytes filling a record of the given length.
QList<Campo> camposPara(int tamanhoRegistro)
{
    QList<Campo> campos;
    // One byte of each record belongs to no field, as the 4 + 6 bytes of fields and 11-byte
    // records below show. So fields fill tamanhoRegistro - 1 bytes. Example: 4001 leaves 4000,
    // which makes 16 fields of 250, named F1 to F16; 100 gives a single field of 99.
    for (int resto = tamanhoRegistro - 1; resto > 0; resto -= 250)
        campos.append({u"F"_s + QString::number(campos.size() + 1), 'C', qMin(resto, 250)});
    return campos;
}

// Cuts texto into consecutive pieces, one per field and as wide as that field, in field order.
// Widths past the end of texto give shorter or empty pieces.
QStringList divide(const QString &texto, const QList<Campo> &campos)
{
    QStringList partes;
    int pos = 0;
    for (const Campo &c : campos) {
        partes.append(texto.mid(pos, c.tamanho));
        pos += c.tamanho;
    }
    return partes;
}

// Two fields, five records: header 97 bytes, records of 11 bytes, 153 bytes
// with the end-of-file mark.
const QList<Campo> kCamposPequenos = {{u"CODIGO"_s, 'C', 4}, {u"VALOR"_s, 'N', 6}};
// Values grow from one to five digits, so the six-byte numeric field shows the right alignment,
// e.g. " 55555" for the fifth record.
const QList<QStringList> kRegistrosPequenos = {{u"A001"_s, u"1"_s},
                                               {u"A002"_s, u"22"_s},
                                               {u"A003"_s, u"333"_s},
                                               {u"A004"_s, u"4444"_s},
                                               {u"A005"_s, u"55555"_s}};

// Default Opcoes give the sound 153-byte file. Tests change one option at a time to build each
// defect.
QByteArray arquivoPequeno(const Opcoes &opcoes = {})
{
    return EscritorDBF::monta(kCamposPequenos, kRegistrosPequenos, opcoes);
}

// How the TArquivoDBF was used before the not-open check. It travels through data rows as an int.
enum SituacaoDoValor { Nunca, Fechado, FalhouAoAbrir };

// b arrives by value, so the caller's array stays untouched and only the returned copy has the
// changed byte.
QByteArray comByte(QByteArray b, int pos, quint8 valor)
{
    b[pos] = char(valor);
    return b;
}

// Writes a 16-bit value through the writer's own poe16. Offset 8 is the header-length field the
// rows below change.
QByteArray com16(QByteArray b, int pos, quint16 valor)
{
    EscritorDBF::poe16(b, pos, valor);
    return b;
}

} // namespace

// Each slot with a _data companion runs once per row added there. The private helpers all work
// inside one temporary folder.
class TstDBF : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void dataDaAtualizacao_data();
    void dataDaAtualizacao();
    void numeroDeCampos_data();
    void numeroDeCampos();
    void nomeDeDezCaracteres();
    void procuraCampo_data();
    void procuraCampo();
    void camposRepetidosLeOUltimo();
    void valoresCrus_data();
    void valoresCrus();
    void campoForaDoIntervaloEVazio();

    void leituraEmBlocos_data();
    void leituraEmBlocos();
    void registroForaDoIntervalo_data();
    void registroForaDoIntervalo();

    void arquivoInexistente_data();
    void arquivoInexistente();
    void caminhoLongoNaoECortado();
    void acessoNegado_data();
    void acessoNegado();
    void somenteLeituraAbre();
    void soArquivoComum_data();
    void soArquivoComum();

    void arquivoIncompleto_data();
    void arquivoIncompleto();
    void cabecalhoInvalido_data();
    void cabecalhoInvalido();
    void finalDoArquivo_data();
    void finalDoArquivo();
    void arquivoEncolhidoDepoisDeAberto();
    void naoAberto_data();
    void naoAberto();

private:
    // Every test file lives inside m_pasta, so its paths start with that folder's path.
    QString caminho(const QString &nome) const { return m_pasta.filePath(nome); }
    QString grava(const QString &nome, const QByteArray &bytes)
    {
        const QString c = caminho(nome);
        // Restores owner read and write before writing. A file of the same name may have been left
        // read-only or write-only by acessoNegado or somenteLeituraAbre. A failure here on a
        // missing file is ignored.
        QFile::setPermissions(c, QFile::ReadOwner | QFile::WriteOwner);
        if (!EscritorDBF::grava(c, bytes))
            qFatal("cannot write the test file");
        return c;
    }
    void confereErroAoAbrir(const QByteArray &bytes, const QString &trecho);

    // The folder is removed with the test object. All tests share it and reuse names like
    // "bom.dbf".
    QTemporaryDir m_pasta;
};

void TstDBF::initTestCase()
{
    // Every other test writes into this folder, so they all depend on it being created.
    QVERIFY(m_pasta.isValid());
}

void TstDBF::dataDaAtualizacao_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("mes");
    QTest::addColumn<int>("dia");
    QTest::addColumn<QString>("esperado");
    // The rows expect a year byte up to 50 to mean 2000 + year, and 51 and above to mean 1900 +
    // year. So 124 gives 2024, and the result is formatted yyyymmdd.
    QTest::newRow("50 e deste seculo") << 50 << 3 << 7 << u"20500307"_s;
    QTest::newRow("51 e do seculo passado") << 51 << 3 << 7 << u"19510307"_s;
    QTest::newRow("0") << 0 << 12 << 31 << u"20001231"_s;
    QTest::newRow("99") << 99 << 10 << 1 << u"19991001"_s;
    QTest::newRow("124 como gravado pelo dBase atual") << 124 << 11 << 30 << u"20241130"_s;
}

void TstDBF::dataDaAtualizacao()
{
    QFETCH(int, ano);
    QFETCH(int, mes);
    QFETCH(int, dia);
    QFETCH(QString, esperado);
    Opcoes o;
    o.ano = quint8(ano);
    o.mes = quint8(mes);
    o.dia = quint8(dia);
    // Every row writes to the same name, overwriting the previous row's file.
    const QString c = grava(u"data.dbf"_s, arquivoPequeno(o));

    TArquivoDBF dbf;
    DBFAbrir(dbf, c);
    QCOMPARE(dbf.ultimaAtualizacao, esperado);
    DBFFechar(dbf);
}

void TstDBF::numeroDeCampos_data()
{
    QTest::addColumn<bool>("foxPro");
    QTest::addColumn<int>("versao");
    QTest::addColumn<int>("campos");
    QTest::addColumn<int>("tamanhoCabecalho");
    // The header length is 32 + 32 × fields + 1: 1 field gives 65, 2 give 97, 128 give 4129. The
    // 0x30 rows add 263 bytes, giving 65 + 263 = 328 and 161 + 263 = 424.
    QTest::newRow("dBase III, 2 campos") << false << 0x03 << 2 << 97;
    QTest::newRow("dBase III, 1 campo") << false << 0x03 << 1 << 65;
    QTest::newRow("dBase III, 128 campos") << false << 0x03 << 128 << 4129;
    QTest::newRow("dBase III com memo, 3 campos") << false << 0x83 << 3 << 129;
    QTest::newRow("0x30, 1 campo") << true << 0x30 << 1 << 328;
    QTest::newRow("0x30, 4 campos") << true << 0x30 << 4 << 424;
}

// Beyond the count, the values of the last record show that the first
// record starts at the header length (after the backlink area of 0x30).
void TstDBF::numeroDeCampos()
{
    QFETCH(bool, foxPro);
    QFETCH(int, versao);
    QFETCH(int, campos);
    QFETCH(int, tamanhoCabecalho);
    QList<Campo> lista;
    QStringList r1, r2;
    for (int k = 1; k <= campos; ++k) {
        // Widths run from 2 to 5 (2 + k % 4), so some values such as "b128" in a 2-byte field are
        // cut or padded by the writer.
        lista.append({u"CAMPO"_s + QString::number(k), 'C', 2 + k % 4});
        r1.append(u"a"_s + QString::number(k));
        r2.append(u"b"_s + QString::number(k));
    }
    Opcoes o;
    o.foxPro = foxPro;
    QByteArray bytes = EscritorDBF::monta(lista, {r1, r2}, o);
    // The version byte is overwritten after building. The foxPro option alone decides whether the
    // 263-byte area is written, and 0x83 must turn on temMemo.
    bytes[0] = char(versao);
    const QString c = grava(u"campos.dbf"_s, bytes);

    TArquivoDBF dbf;
    DBFAbrir(dbf, c);
    QCOMPARE(int(dbf.tamanhoCabecalho), tamanhoCabecalho);
    QCOMPARE(dbf.numeroCampos, campos);
    QCOMPARE(dbf.campos.size(), campos);
    QCOMPARE(dbf.temMemo, versao == 0x83);
    QCOMPARE(dbf.campos.last().nome, u"CAMPO"_s + QString::number(campos));
    DBFLerRegistro(dbf, 2);
    for (int k = 1; k <= campos; ++k)
        QCOMPARE(DBFLerCampo(dbf, k), Win1252::decodifica(EscritorDBF::valor(lista[k - 1], r2[k - 1])));
    DBFFechar(dbf);
}

void TstDBF::nomeDeDezCaracteres()
{
    const QList<Campo> lista = {{u"PA_IDADEMN"_s, 'N', 4}, {u"PA_SEXO"_s, 'C', 1}};
    QByteArray bytes = EscritorDBF::monta(lista, {{u"12"_s, u"F"_s}});
    // A full name slot leaves no zero byte: put a letter where it would be.
    bytes[32 + 10] = 'X';
    const QString c = grava(u"dez.dbf"_s, bytes);

    TArquivoDBF dbf;
    DBFAbrir(dbf, c);
    QCOMPARE(dbf.campos[0].nome, u"PA_IDADEMN"_s);
    // The name is found whatever the case of the searched text.
    QCOMPARE(DBFNumeroCampo(dbf, u"pa_idademn"_s), 1);
    QCOMPARE(DBFNumeroCampo(dbf, u"PA_SEXO"_s), 2);
    DBFLerRegistro(dbf, 1);
    // Field values come back raw, with the numeric field's leading blanks kept and nothing
    // trimmed.
    QCOMPARE(DBFLerCampo(dbf, 1), u"  12"_s);
    QCOMPARE(DBFLerCampo(dbf, 2), u"F"_s);
    DBFFechar(dbf);
}

void TstDBF::procuraCampo_data()
{
    QTest::addColumn<QStringList>("nomes");
    QTest::addColumn<QString>("procurado");
    QTest::addColumn<int>("esperado");
    const QStringList kit = {u"PA_CMP"_s, u"PA_DC"_s, u"PA_TOTAL"_s};
    // Together the rows show the rule: the searched name is compared in upper case against the
    // stored name exactly. So stored lower-case names never match, blanks and prefixes do not
    // match, an empty name gives 0, and duplicates give the last position.
    QTest::newRow("minusculas") << kit << u"pa_cmp"_s << 1;
    QTest::newRow("misto") << kit << u"Pa_Total"_s << 3;
    QTest::newRow("exato") << kit << u"PA_DC"_s << 2;
    QTest::newRow("prefixo nao basta") << kit << u"PA_C"_s << 0;
    QTest::newRow("com brancos nao acha") << kit << u"PA_DC "_s << 0;
    QTest::newRow("inexistente") << kit << u"PA_XX"_s << 0;
    QTest::newRow("vazio") << kit << QString() << 0;
    QTest::newRow("gravado em minusculas nunca acha") << QStringList{u"pa_cmp"_s} << u"pa_cmp"_s << 0;
    QTest::newRow("repetido devolve o ultimo") << QStringList{u"A"_s, u"B"_s, u"A"_s} << u"a"_s << 3;
    QTest::newRow("tres iguais") << QStringList{u"X"_s, u"X"_s, u"X"_s} << u"X"_s << 3;
}

void TstDBF::procuraCampo()
{
    QFETCH(QStringList, nomes);
    QFETCH(QString, procurado);
    QFETCH(int, esperado);
    QList<Campo> lista;
    for (const QString &n : nomes)
        lista.append({n, 'C', 3});
    // No records are needed, since only the descriptors are searched.
    const QString c = grava(u"nomes.dbf"_s, EscritorDBF::monta(lista, {}));

    TArquivoDBF dbf;
    DBFAbrir(dbf, c);
    QCOMPARE(DBFNumeroCampo(dbf, procurado), esperado);
    DBFFechar(dbf);
}

void TstDBF::camposRepetidosLeOUltimo()
{
    const QList<Campo> lista = {{u"CO"_s, 'C', 2}, {u"NO"_s, 'C', 4}, {u"CO"_s, 'C', 3}};
    const QString c = grava(u"repetidos.dbf"_s, EscritorDBF::monta(lista, {{u"ab"_s, u"nome"_s, u"xyz"_s}}));

    TArquivoDBF dbf;
    DBFAbrir(dbf, c);
    DBFLerRegistro(dbf, 1);
    // Two fields are named CO; the third field, "xyz", must win over the first, "ab".
    QCOMPARE(DBFLerCampo(dbf, DBFNumeroCampo(dbf, u"co"_s)), u"xyz"_s);
    DBFFechar(dbf);
}

void TstDBF::valoresCrus_data()
{
    QTest::addColumn<char>("tipo");
    QTest::addColumn<int>("tamanho");
    QTest::addColumn<QString>("gravado");
    QTest::addColumn<QString>("lido");
    // Values are read as stored: text is decoded from Windows-1252 and padded with blanks to the
    // field width. "AÇÃO" is 4 bytes plus 6 blanks, and "€“ÿ" is 3 bytes plus one blank.
    QTest::newRow("texto com acentos e brancos") << 'C' << 10 << u"AÇÃO"_s << u"AÇÃO      "_s;
    QTest::newRow("brancos na frente ficam") << 'C' << 5 << u"  a"_s << u"  a  "_s;
    QTest::newRow("vazio e so brancos") << 'C' << 3 << QString() << u"   "_s;
    QTest::newRow("numero alinhado a direita") << 'N' << 10 << u"12.34"_s << u"     12.34"_s;
    QTest::newRow("numero com zeros") << 'N' << 10 << u"0000012,34"_s << u"0000012,34"_s;
    QTest::newRow("data fica como gravada") << 'D' << 8 << u"20240229"_s << u"20240229"_s;
    QTest::newRow("logico") << 'L' << 1 << u"T"_s << u"T"_s;
    QTest::newRow("bytes altos do Windows-1252") << 'C' << 4 << u"€“ÿ"_s << u"€“ÿ "_s;
}

void TstDBF::valoresCrus()
{
    QFETCH(char, tipo);
    QFETCH(int, tamanho);
    QFETCH(QString, gravado);
    QFETCH(QString, lido);
    // Fixed neighbours on both sides reveal a field read from the wrong offset or with the wrong
    // width.
    const QList<Campo> lista = {{u"ANTES"_s, 'C', 2}, {u"CAMPO"_s, tipo, tamanho}, {u"DEPOIS"_s, 'C', 2}};
    const QString c = grava(u"crus.dbf"_s, EscritorDBF::monta(lista, {{u"<<"_s, gravado, u">>"_s}}));

    TArquivoDBF dbf;
    DBFAbrir(dbf, c);
    DBFLerRegistro(dbf, 1);
    QCOMPARE(DBFLerCampo(dbf, 1), u"<<"_s);
    QCOMPARE(DBFLerCampo(dbf, 2), lido);
    QCOMPARE(DBFLerCampo(dbf, 3), u">>"_s);
    DBFFechar(dbf);
}

// A name the file lacks gives 0, which callers pass on unchecked.
void TstDBF::campoForaDoIntervaloEVazio()
{
    const QString c = grava(u"fora.dbf"_s, arquivoPequeno());
    TArquivoDBF dbf;
    DBFAbrir(dbf, c);
    QCOMPARE(DBFLerCampo(dbf, 1), QString()); // no record read yet
    DBFLerRegistro(dbf, 2);
    QCOMPARE(DBFLerCampo(dbf, DBFNumeroCampo(dbf, u"NAO_HA"_s)), QString());
    // Index 3 is past the two fields, so it returns empty like index 0 and -1.
    QCOMPARE(DBFLerCampo(dbf, 3), QString());
    QCOMPARE(DBFLerCampo(dbf, -1), QString());
    QCOMPARE(DBFLerCampo(dbf, 1), u"A002"_s);
    DBFFechar(dbf);
    QCOMPARE(DBFLerCampo(dbf, 1), QString());
}

void TstDBF::leituraEmBlocos_data()
{
    QTest::addColumn<int>("tamanhoRegistro");
    QTest::addColumn<int>("registros");
    QTest::addColumn<bool>("marcaFim");
    // The names and the rejection of 8002-byte records below put the read block at 8001 bytes. At
    // 100 bytes, 80 records fit a block and 160 fill two exactly; 7 × 1143 = 8001 fills one;
    // 4000-byte records fit two, 4001 only one.
    QTest::newRow("100 bytes, 80 por bloco") << 100 << 250 << true;
    QTest::newRow("100 bytes, ultimo bloco cheio") << 100 << 160 << true;
    QTest::newRow("100 bytes, sem marca de fim") << 100 << 161 << false;
    QTest::newRow("7 bytes, bloco de 8001 cheio") << 7 << 2500 << true;
    QTest::newRow("4000 bytes, 2 por bloco") << 4000 << 5 << true;
    QTest::newRow("4001 bytes, 1 por bloco") << 4001 << 3 << true;
    QTest::newRow("8001 bytes, do tamanho do bloco") << 8001 << 3 << false;
}

// Every record is checked in three orders: forwards, backwards, and
// alternating between the ends, which changes block on almost every read.
void TstDBF::leituraEmBlocos()
{
    QFETCH(int, tamanhoRegistro);
    QFETCH(int, registros);
    QFETCH(bool, marcaFim);
    const QList<Campo> lista = camposPara(tamanhoRegistro);
    QList<QStringList> valores;
    for (int n = 1; n <= registros; ++n)
        valores.append(divide(textoDoRegistro(n, tamanhoRegistro - 1), lista));
    QByteArray bytes = EscritorDBF::monta(lista, valores);
    // Removing the last byte drops the end-of-file mark, so the file ends right after the last
    // record.
    if (!marcaFim)
        bytes.chop(1);
    const QString c = grava(u"blocos.dbf"_s, bytes);

    QList<int> ordem;
    for (int n = 1; n <= registros; ++n)
        ordem.append(n);
    for (int n = registros; n >= 1; --n)
        ordem.append(n);
    // Alternates from the two ends inward. For 5 records this gives 1, 5, 2, 4, 3, and the i + 1
    // != j test keeps the middle record from being read twice.
    for (int i = 0, j = registros; i < j; ++i, --j) {
        ordem.append(i + 1);
        if (i + 1 != j)
            ordem.append(j);
    }

    TArquivoDBF dbf;
    DBFAbrir(dbf, c);
    QCOMPARE(int(dbf.tamanhoRegistro), tamanhoRegistro);
    QCOMPARE(dbf.numeroRegistros, registros);
    for (int n : ordem) {
        DBFLerRegistro(dbf, n);
        QCOMPARE(dbf.numeroRegistroAtual, n);
        for (int k = 1; k <= lista.size(); ++k)
            if (DBFLerCampo(dbf, k) != valores[n - 1][k - 1])
                QFAIL(qPrintable(u"registro %1, campo %2: %3"_s.arg(n).arg(k).arg(DBFLerCampo(dbf, k))));
    }
    DBFFechar(dbf);
}

void TstDBF::registroForaDoIntervalo_data()
{
    QTest::addColumn<int>("registros");
    QTest::addColumn<int>("registro");
    // The rows cover zero, negatives, one past the end, both int extremes, and a file with no
    // records at all.
    QTest::newRow("zero") << 3 << 0;
    QTest::newRow("negativo") << 3 << -1;
    QTest::newRow("um alem do fim") << 3 << 4;
    QTest::newRow("maior inteiro") << 3 << INT_MAX;
    QTest::newRow("menor inteiro") << 3 << INT_MIN;
    QTest::newRow("arquivo sem registros") << 0 << 1;
}

// The error leaves the file open and the reading goes on.
void TstDBF::registroForaDoIntervalo()
{
    QFETCH(int, registros);
    QFETCH(int, registro);
    // mid(0, registros) keeps the first records of the five, or none.
    const QString c =
        grava(u"intervalo.dbf"_s, EscritorDBF::monta(kCamposPequenos, kRegistrosPequenos.mid(0, registros)));

    TArquivoDBF dbf;
    DBFAbrir(dbf, c);
    QCOMPARE(erroDe([&] { DBFLerRegistro(dbf, registro); }),
             u"Read:Arquivo "_s + c + u" número de reg.inválido "_s + QString::number(registro) +
                 u"! O sistema será encerrado!"_s);
    // After the error, the same open value must still read the last valid record.
    if (registros > 0) {
        DBFLerRegistro(dbf, registros);
        QCOMPARE(DBFLerCampo(dbf, 1), kRegistrosPequenos[registros - 1][0]);
    }
    DBFFechar(dbf);
}

void TstDBF::arquivoInexistente_data()
{
    QTest::addColumn<QString>("relativo");
    // The long row makes the error message carry a path well over 64 characters, uncut.
    QTest::newRow("curto") << u"S_PASRV.dbf"_s;
    QTest::newRow("caminho de mais de 64 caracteres")
        << u"uma_pasta_de_kit_com_um_nome_bem_comprido/outra_pasta_tambem_comprida/S_PASRV.dbf"_s;
}

void TstDBF::arquivoInexistente()
{
    QFETCH(QString, relativo);
    const QString c = caminho(relativo);
    const QString mensagem = u"OPEN:Arquivo "_s + c + u" não encontrado! O sistema será encerrado!"_s;

    TArquivoDBF dbf;
    try {
        DBFAbrir(dbf, c);
        QFAIL("opened a missing file");
    } catch (const std::runtime_error &e) {
        QCOMPARE(QString::fromUtf8(e.what()), mensagem);
        const auto *erro = dynamic_cast<const ErroDBF *>(&e);
        QVERIFY(erro);
        QCOMPARE(erro->arquivo(), c);
    }
    // A failed open must leave the value in its not-open state.
    QCOMPARE(dbf.estado, quint8(0));
}

// The first 64 characters of the path name another file: the one asked for
// must be read all the same.
void TstDBF::caminhoLongoNaoECortado()
{
    const QString longo = caminho(u"S_PA_"_s + QString(80, u'X') + u".dbf"_s);
    // cortado is the first 64 characters of the long path and names a second, real file.
    const QString cortado = longo.left(64);
    // If the folder path were too long, the 64-character prefix would fall outside S_PA_ and the
    // test would prove nothing.
    QVERIFY2(cortado.startsWith(m_pasta.path() + u"/S_PA_"_s),
             "temporary folder path too long for this test");
    EscritorDBF::grava(longo, kCamposPequenos, {{u"LONG"_s, u"1"_s}});
    // The different first field values, LONG and CURT, show which of the two files was actually
    // read.
    EscritorDBF::grava(cortado, kCamposPequenos, {{u"CURT"_s, u"2"_s}});

    TArquivoDBF dbf;
    DBFAbrir(dbf, longo);
    QCOMPARE(dbf.nome, longo);
    DBFLerRegistro(dbf, 1);
    QCOMPARE(DBFLerCampo(dbf, 1), u"LONG"_s);
    DBFFechar(dbf);
}

void TstDBF::acessoNegado_data()
{
    QTest::addColumn<bool>("pasta");
    QTest::newRow("pasta com nome de arquivo") << true;
    QTest::newRow("sem permissao de leitura") << false;
}

void TstDBF::acessoNegado()
{
    QFETCH(bool, pasta);
    QString c;
    if (pasta) {
        c = caminho(u"S_CID.dbf"_s);
        // A folder with a .dbf name exists at the path, so opening it must be refused as denied.
        QVERIFY(QDir().mkpath(c));
    } else {
        c = grava(u"negado.dbf"_s, arquivoPequeno());
        QVERIFY(QFile::setPermissions(c, QFile::WriteOwner));
        QFile teste(c);
        if (teste.open(QIODevice::ReadOnly))
            QSKIP("this user reads files without read permission");
    }

    TArquivoDBF dbf;
    QCOMPARE(erroDe([&] { DBFAbrir(dbf, c); }),
             u"OPEN:Arquivo "_s + c + u" com acesso negado! (somente leitura?), O sistema será encerrado!"_s);
    QCOMPARE(dbf.estado, quint8(0));
}

void TstDBF::somenteLeituraAbre()
{
    const QString c = grava(u"somente_leitura.dbf"_s, arquivoPequeno());
    // With read permission only, the open must not ask for write access.
    QVERIFY(QFile::setPermissions(c, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray antes = arquivoPequeno();

    TArquivoDBF dbf;
    DBFAbrir(dbf, c);
    DBFLerRegistro(dbf, 5);
    QCOMPARE(DBFLerCampo(dbf, 2), u" 55555"_s);
    DBFFechar(dbf);

    QFile f(c);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file must be unchanged byte for byte. The builder is deterministic, so a second build
    // serves as the reference.
    QCOMPARE(f.readAll(), antes);
}

void TstDBF::soArquivoComum_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("abre");
    QTest::newRow("FIFO") << u"fifo"_s << false;
    QTest::newRow("link para um FIFO") << u"link-fifo"_s << false;
    QTest::newRow("dispositivo") << u"dispositivo"_s << false;
    QTest::newRow("link para um arquivo comum") << u"link-arquivo"_s << true;
}

// A FIFO named like a kit file once blocked the import for good: only a
// regular file is opened, and anything else is refused at once.
void TstDBF::soArquivoComum()
{
    QFETCH(QString, tipo);
    QFETCH(bool, abre);
    const QString c = caminho(u"S_PA.dbf"_s);
    // Clears whatever the previous row left at the same path.
    QFile::remove(c);
    std::unique_ptr<FifoVigiada> fifo;
    if (tipo == u"fifo"_s || tipo == u"link-fifo"_s) {
        // For the link case the FIFO gets its own name, and S_PA.dbf becomes a link to it.
        fifo = std::make_unique<FifoVigiada>(tipo == u"fifo"_s ? c : caminho(u"fila"_s));
        QVERIFY(fifo->criada());
    }
    if (tipo == u"link-fifo"_s)
        QVERIFY(QFile::link(caminho(u"fila"_s), c));
    else if (tipo == u"dispositivo"_s)
        QVERIFY(QFile::link(u"/dev/zero"_s, c));
    else if (tipo == u"link-arquivo"_s)
        QVERIFY(QFile::link(grava(u"verdadeiro.dbf"_s, arquivoPequeno()), c));

    TArquivoDBF dbf;
    QElapsedTimer relogio;
    relogio.start();
    const QString mensagem = erroDe([&] { DBFAbrir(dbf, c); });
    // The failure message reads a true result of termina() as the open having waited for a writer.
    const bool bloqueou = fifo && fifo->termina();
    QVERIFY2(!bloqueou, "the open waited for a writer");
    // The open must return within 2000 ms; the elapsed time is printed on failure.
    QVERIFY2(relogio.elapsed() < 2000, qPrintable(QString::number(relogio.elapsed())));
    if (abre) {
        QCOMPARE(mensagem, QString());
        DBFLerRegistro(dbf, 5);
        QCOMPARE(DBFLerCampo(dbf, 1), u"A005"_s);
        DBFFechar(dbf);
    } else {
        // This message is in upper case, unlike the "OPEN:Arquivo" message for a missing file.
        QCOMPARE(mensagem, u"OPEN:ARQUIVO "_s + c + u" NÃO É UM ARQUIVO COMUM!"_s);
        QCOMPARE(dbf.estado, quint8(0));
    }
    QFile::remove(c);
}

// Checks that opening bytes fails with a message starting "OPEN:ARQUIVO <path> " and containing
// trecho. The value must stay not open, so reading gives the not-open error. The same value must
// then open and read a sound file, proving the failure left nothing behind.
void TstDBF::confereErroAoAbrir(const QByteArray &bytes, const QString &trecho)
{
    const QString c = grava(u"defeituoso.dbf"_s, bytes);
    TArquivoDBF dbf;
    const QString mensagem = erroDe([&] { DBFAbrir(dbf, c); });
    QVERIFY2(mensagem.startsWith(u"OPEN:ARQUIVO "_s + c + u" "_s), qPrintable(mensagem));
    QVERIFY2(mensagem.contains(trecho), qPrintable(mensagem));
    QCOMPARE(dbf.estado, quint8(0));
    QCOMPARE(erroDe([&] { DBFLerRegistro(dbf, 1); }),
             u"Read:Arquivo "_s + c + u" não Aberto! O sistema será encerrado!"_s);

    // The same value opens a sound file afterwards.
    const QString bom = grava(u"bom.dbf"_s, arquivoPequeno());
    DBFAbrir(dbf, bom);
    DBFLerRegistro(dbf, 5);
    QCOMPARE(DBFLerCampo(dbf, 1), u"A005"_s);
    DBFFechar(dbf);
}

void TstDBF::arquivoIncompleto_data()
{
    QTest::addColumn<qint64>("tamanho");
    QTest::addColumn<QString>("trecho");
    // The sound file has 153 bytes: 32 of header, 64 of descriptors, the
    // terminator, 5 records of 11 bytes and the end mark.
    QTest::newRow("vazio") << qint64(0) << u"INCOMPLETO: CABEÇALHO COM 0 DE 32 BYTES"_s;
    QTest::newRow("cabecalho pela metade") << qint64(16) << u"INCOMPLETO: CABEÇALHO COM 16 DE 32 BYTES"_s;
    // 60 bytes cover the 32-byte header, so the check moves on to the declared header of 97 bytes.
    QTest::newRow("descritores pela metade")
        << qint64(60) << u"INCOMPLETO: O CABEÇALHO TEM 97 BYTES E O ARQUIVO 60"_s;
    QTest::newRow("sem o terminador")
        << qint64(96) << u"INCOMPLETO: O CABEÇALHO TEM 97 BYTES E O ARQUIVO 96"_s;
    // 97 bytes hold the full header but none of the five records.
    QTest::newRow("sem registros") << qint64(97)
                                   << u"INCOMPLETO: O CABEÇALHO INDICA 5 REGISTROS, MAS O ARQUIVO SÓ TEM 0"_s;
    // 151 = 97 + 4 × 11 + 10, so four whole records remain and the fifth lacks its last byte.
    QTest::newRow("ultimo registro sem um byte")
        << qint64(151) << u"INCOMPLETO: O CABEÇALHO INDICA 5 REGISTROS, MAS O ARQUIVO SÓ TEM 4"_s;
}

void TstDBF::arquivoIncompleto()
{
    QFETCH(qint64, tamanho);
    QFETCH(QString, trecho);
    Opcoes o;
    // truncarEm cuts the built file at this many bytes.
    o.truncarEm = tamanho;
    confereErroAoAbrir(arquivoPequeno(o), trecho);
}

void TstDBF::cabecalhoInvalido_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("trecho");
    Opcoes o;
    o.tamanhoRegistro = 0;
    QTest::newRow("registro de 0 bytes") << arquivoPequeno(o) << u"TAMANHO DE REGISTRO INVÁLIDO (0 BYTES)"_s;
    o.tamanhoRegistro = 8002;
    QTest::newRow("registro maior que o bloco")
        << arquivoPequeno(o) << u"TAMANHO DE REGISTRO INVÁLIDO (8002 BYTES)"_s;
    o.tamanhoRegistro = 10;
    QTest::newRow("campos maiores que o registro")
        << arquivoPequeno(o) << u"OS CAMPOS SOMAM 11 BYTES E O REGISTRO TEM 10"_s;
    o = {};
    // The header claims one record more than the five present.
    o.numeroRegistros = 6;
    QTest::newRow("um registro a mais no cabecalho")
        << arquivoPequeno(o) << u"O CABEÇALHO INDICA 6 REGISTROS, MAS O ARQUIVO SÓ TEM 5"_s;
    o.numeroRegistros = INT_MAX;
    QTest::newRow("contagem enorme") << arquivoPequeno(o) << u"O CABEÇALHO INDICA 2147483647 REGISTROS"_s;
    // A count read as -1 gets its own message, separate from the too-large case.
    o.numeroRegistros = -1;
    QTest::newRow("contagem negativa") << arquivoPequeno(o) << u"NÚMERO DE REGISTROS INVÁLIDO (-1)"_s;
    // 40 is shorter than the 32-byte header plus one descriptor.
    QTest::newRow("cabecalho menor que um descritor")
        << com16(arquivoPequeno(), 8, 40) << u"TAMANHO DE CABEÇALHO INVÁLIDO (40 BYTES)"_s;
    QTest::newRow("cabecalho maior que o arquivo")
        << com16(arquivoPequeno(), 8, 1000) << u"O CABEÇALHO TEM 1000 BYTES E O ARQUIVO 153"_s;
    // (8257 - 33) / 32 = 257 descriptors, which is over 255.
    QTest::newRow("mais de 255 campos")
        << com16(arquivoPequeno(), 8, 8257) << u"TAMANHO DE CABEÇALHO INVÁLIDO (8257 BYTES)"_s;
    // Version 0x30 requires the 263-byte area, which a 97-byte header lacks.
    QTest::newRow("0x30 sem a area de retorno")
        << comByte(arquivoPequeno(), 0, 0x30) << u"TAMANHO DE CABEÇALHO INVÁLIDO (97 BYTES)"_s;

    // Each of these once made every record read a byte or a field off, or
    // dropped records, without a word.
    const QString invalido = u"COM CABEÇALHO INVÁLIDO: "_s;
    o = {};
    // Two fields fill 32 + 64 + 1 = 97 bytes, so a declared 98 leaves one byte unexplained.
    o.tamanhoCabecalho = 98;
    QTest::newRow("cabecalho com um byte a mais")
        << arquivoPequeno(o) << invalido + u"O CABEÇALHO TEM 98 BYTES, MAS 2 CAMPOS OCUPAM 97!"_s;
    // A 96-byte header fits only one whole descriptor. The message puts the missing terminator at
    // 64, where that descriptor ends.
    o.tamanhoCabecalho = 96;
    QTest::newRow("cabecalho com um byte a menos")
        << arquivoPequeno(o) << invalido + u"FALTA O TERMINADOR DOS CAMPOS (0x0D) NA POSIÇÃO 64!"_s;
    o = {};
    // Without the terminator, the records start one byte early, at 96.
    o.semTerminador = true;
    QTest::newRow("sem o terminador, registros um byte antes")
        << arquivoPequeno(o) << invalido + u"FALTA O TERMINADOR DOS CAMPOS (0x0D) NA POSIÇÃO 96!"_s;
    QTest::newRow("terminador trocado por branco")
        << comByte(arquivoPequeno(), 96, ' ')
        << invalido + u"FALTA O TERMINADOR DOS CAMPOS (0x0D) NA POSIÇÃO 96!"_s;
    // A 129-byte header declares 3 fields, but the third descriptor's slot at 96 holds the
    // terminator.
    QTest::newRow("terminador no lugar do 3o campo")
        << com16(arquivoPequeno(), 8, 129)
        << invalido + u"OS CAMPOS TERMINAM NO 3º DESCRITOR, MAS O CABEÇALHO DE 129 BYTES INDICA 3 CAMPOS!"_s;
    o = {};
    o.foxPro = true;
    // The 0x30 layout needs 32 + 64 + 1 + 263 = 360 bytes, so 361 is one too many.
    o.tamanhoCabecalho = 32 + 64 + 1 + 263 + 1;
    QTest::newRow("0x30 com um byte a mais")
        << arquivoPequeno(o) << invalido + u"O CABEÇALHO TEM 361 BYTES, MAS 2 CAMPOS OCUPAM 360!"_s;
    // The zero-width field is named VAZIO and sits second, as the message must report.
    QTest::newRow("campo de tamanho 0")
        << EscritorDBF::monta({kCamposPequenos[0], {u"VAZIO"_s, 'C', 0}, kCamposPequenos[1]},
                              {{u"A001"_s, QString(), u"1"_s}})
        << invalido + u"O CAMPO VAZIO (2º) TEM TAMANHO 0!"_s;
    o = {};
    o.tamanhoRegistro = 12;
    QTest::newRow("registro maior que os campos")
        << arquivoPequeno(o) << invalido + u"OS CAMPOS SOMAM 11 BYTES E O REGISTRO TEM 12!"_s;
    o = {};
    // Records beyond the count are rejected rather than ignored, whether the count is 3 or 0.
    o.numeroRegistros = 3;
    QTest::newRow("contagem menor que os registros")
        << arquivoPequeno(o) << invalido + u"O CABEÇALHO INDICA 3 REGISTROS, MAS O ARQUIVO TEM 5!"_s;
    o.numeroRegistros = 0;
    QTest::newRow("contagem zero com registros")
        << arquivoPequeno(o) << invalido + u"O CABEÇALHO INDICA 0 REGISTROS, MAS O ARQUIVO TEM 5!"_s;
    // Without the end mark, the fifth record is plain extra data beyond the count of 4.
    o.numeroRegistros = 4;
    o.marcaFim = false;
    QTest::newRow("um registro a mais, sem marca de fim")
        << arquivoPequeno(o) << invalido + u"O CABEÇALHO INDICA 4 REGISTROS, MAS O ARQUIVO TEM 5!"_s;
    // The mark plus "XY" make the 3 bytes beyond the counted records.
    QTest::newRow("bytes depois da marca de fim")
        << arquivoPequeno() + "XY" << invalido + u"O ARQUIVO TEM 3 BYTES ALÉM DOS 5 REGISTROS INDICADOS!"_s;
    o = {};
    o.marcaFim = false;
    // "A006 " puts 5 bytes between the last record and the mark.
    QTest::newRow("meio registro antes da marca de fim")
        << arquivoPequeno(o) + "A006 " + '\x1A'
        << invalido + u"O ARQUIVO TEM 5 BYTES ALÉM DOS 5 REGISTROS INDICADOS!"_s;
    // " A006     6" is a whole 11-byte record, and "A007 " adds 5 more bytes before the mark.
    QTest::newRow("registro e meio a mais")
        << arquivoPequeno(o) + " A006     6" + "A007 " + '\x1A'
        << invalido + u"O CABEÇALHO INDICA 5 REGISTROS, MAS O ARQUIVO TEM 6 E MAIS 5 BYTES!"_s;
}

void TstDBF::cabecalhoInvalido()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, trecho);
    confereErroAoAbrir(bytes, trecho);
}

// What may follow the counted records: the end-of-file mark or nothing.
void TstDBF::finalDoArquivo_data()
{
    QTest::addColumn<bool>("foxPro");
    QTest::addColumn<int>("registros");
    QTest::addColumn<bool>("marcaFim");
    QTest::newRow("com marca de fim") << false << 5 << true;
    QTest::newRow("sem marca de fim") << false << 5 << false;
    QTest::newRow("sem registros, com marca") << false << 0 << true;
    QTest::newRow("sem registros, sem marca") << false << 0 << false;
    QTest::newRow("0x30 com marca de fim") << true << 5 << true;
    // Version 0x30 with a single record and no mark must also open.
    QTest::newRow("0x30 sem marca de fim") << true << 1 << false;
}

void TstDBF::finalDoArquivo()
{
    QFETCH(bool, foxPro);
    QFETCH(int, registros);
    QFETCH(bool, marcaFim);
    Opcoes o;
    o.foxPro = foxPro;
    o.marcaFim = marcaFim;
    const QString c =
        grava(u"final.dbf"_s, EscritorDBF::monta(kCamposPequenos, kRegistrosPequenos.mid(0, registros), o));
    TArquivoDBF dbf;
    DBFAbrir(dbf, c);
    QCOMPARE(dbf.numeroRegistros, registros);
    if (registros > 0) {
        DBFLerRegistro(dbf, registros);
        QCOMPARE(DBFLerCampo(dbf, 1), kRegistrosPequenos[registros - 1][0]);
    }
    DBFFechar(dbf);
}

void TstDBF::arquivoEncolhidoDepoisDeAberto()
{
    const QString c = grava(u"encolhido.dbf"_s, arquivoPequeno());
    TArquivoDBF dbf;
    DBFAbrir(dbf, c);
    // Shrinks the file after opening to 97 + 3 × 11 = 130 bytes, leaving three records.
    QVERIFY(QFile::resize(c, 97 + 3 * 11));

    QCOMPARE(erroDe([&] { DBFLerRegistro(dbf, 5); }),
             u"READ:ARQUIVO "_s + c + u" COM FALHA NA LEITURA DO REGISTRO 5!"_s);
    // The failed read leaves no current record, so fields come back empty.
    QCOMPARE(DBFLerCampo(dbf, 1), QString());
    // Record 3 still lies within the file and reads, so the error did not close it.
    DBFLerRegistro(dbf, 3);
    QCOMPARE(DBFLerCampo(dbf, 1), u"A003"_s);
    QVERIFY(!erroDe([&] { DBFLerRegistro(dbf, 4); }).isEmpty());
    DBFFechar(dbf);
}

void TstDBF::naoAberto_data()
{
    QTest::addColumn<int>("situacao");
    QTest::addColumn<bool>("fechar");
    QTest::addColumn<QString>("esperado");
    // %1 is the path of the file; a value never opened has none.
    QTest::newRow("ler sem abrir") << int(Nunca) << false
                                   << u"Read:Arquivo  não Aberto! O sistema será encerrado!"_s;
    QTest::newRow("fechar sem abrir")
        << int(Nunca) << true << u"CLOSE:Arquivo  não aberto! O sistema será encerrado!"_s;
    QTest::newRow("ler depois de fechar")
        << int(Fechado) << false << u"Read:Arquivo %1 não Aberto! O sistema será encerrado!"_s;
    QTest::newRow("fechar duas vezes")
        << int(Fechado) << true << u"CLOSE:Arquivo %1 não aberto! O sistema será encerrado!"_s;
    QTest::newRow("ler depois de falhar ao abrir")
        << int(FalhouAoAbrir) << false << u"Read:Arquivo %1 não Aberto! O sistema será encerrado!"_s;
    QTest::newRow("fechar depois de falhar ao abrir")
        << int(FalhouAoAbrir) << true << u"CLOSE:Arquivo %1 não aberto! O sistema será encerrado!"_s;
}

void TstDBF::naoAberto()
{
    QFETCH(int, situacao);
    QFETCH(bool, fechar);
    QFETCH(QString, esperado);
    TArquivoDBF dbf;
    QString c;
    // Nunca leaves c empty, so the expected text keeps two blanks where the path would be.
    if (situacao == Fechado) {
        c = grava(u"fechado.dbf"_s, arquivoPequeno());
        DBFAbrir(dbf, c);
        DBFFechar(dbf);
    } else if (situacao == FalhouAoAbrir) {
        c = caminho(u"nao_existe.dbf"_s);
        QVERIFY(!erroDe([&] { DBFAbrir(dbf, c); }).isEmpty());
    }
    const QString mensagem =
        fechar ? erroDe([&] { DBFFechar(dbf); }) : erroDe([&] { DBFLerRegistro(dbf, 1); });
    // The path is filled in only for values that once had a file.
    QCOMPARE(mensagem, c.isEmpty() ? esperado : esperado.arg(c));
}

// No application object is created; the tests use only Qt Core and QtTest.
QTEST_APPLESS_MAIN(TstDBF)
#include "tst_dbf.moc"
