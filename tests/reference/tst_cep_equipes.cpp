/*
 * Tests, with Qt Test, the import of postal codes (TB_CEP) and of teams (TB_EQUIPE) from zipped
 * fixed-column text files into a reference database. The cases go from the bottom up: the parsers
 * of single lines and of the team header, the line reader over plain, long and failing devices,
 * the zip member lookup, then whole imports through TDMKITQEP, the command-line tool run as a
 * child process, and last a networked server when one is configured. initTestCase starts one
 * installation shared by every case and seeds the municipalities the fixtures point at, init
 * resets the recorded messages and the current competence before each case, and cleanup points
 * DMJUVO back at that installation's object. The import cases check that a refused, cancelled or
 * failed import leaves the earlier rows exactly as they were.
 */
#include "comum/Instalacao.h"
#include "reference/ArquivoZip.h"
#include "reference/ArquivosCNES.h"
#include "reference/UDMKITQEP.h"
#include "util/UFuncoes.h"

#include "BaseImportacoes.h"
#include "ZipTeste.h"

#include <QBuffer>
#include <QProcess>
#include <QtTest>

#include <QElapsedTimer>

#include <signal.h>

using namespace Qt::StringLiterals;
using namespace BaseImportacoes;

// Registers SituacaoLinha as a metatype so it can be a column type of the data-driven tables built
// with QTest::addColumn.
Q_DECLARE_METATYPE(SituacaoLinha)

namespace {

// Ordered by the key so that the before and after snapshots taken with linhas compare row by row;
// each row comes back as its columns joined by '|'.
const QString kTodosCEP = u"SELECT CO_CEP, CO_MUNICIPIO, SG_UF FROM TB_CEP ORDER BY CO_CEP"_s;
// Ordered by the whole key for stable snapshots; as the expected strings in importaEquipes show,
// NULL columns come back as "<null>".
const QString kTodasEquipes =
    u"SELECT DT_COMPETENCIA, CO_MUNICIPIO, CO_CNES, SQ_EQUIPE, CO_INE, CO_AREA, NO_EQUIPE, TP_EQUIPE, "
    u"DT_INICIAL, DT_FINAL FROM TB_EQUIPE ORDER BY DT_COMPETENCIA, CO_MUNICIPIO, CO_CNES, SQ_EQUIPE"_s;

// A device that gives some bytes and then fails, as a damaged archive does.
class DispositivoQueFalha : public QIODevice
{
public:
    // Opened at construction so the reader can read at once; Unbuffered makes every read reach
    // readData directly, with no QIODevice buffer reading ahead of the failure.
    explicit DispositivoQueFalha(const QByteArray &antes) : m_antes(antes) { open(ReadOnly | Unbuffered); }
    // Sequential, like a decompressing stream: no seeking and no known size.
    bool isSequential() const override { return true; }

protected:
    // Hands out the bytes of m_antes from m_pos onward, at most maximo per call, and once they are
    // used up returns -1 with an error string rather than 0, which would mean a clean end. With
    // the 33 bytes of leitorDispositivoQueFalha and a large maximo, the first call returns 33 and
    // the second fails.
    qint64 readData(char *dados, qint64 maximo) override
    {
        if (m_pos >= m_antes.size()) {
            setErrorString(u"DADOS DANIFICADOS"_s);
            return -1;
        }
        const qint64 n = std::min<qint64>(maximo, m_antes.size() - m_pos);
        memcpy(dados, m_antes.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    // Read-only device: every write is refused.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // The bytes given before the failure.
    QByteArray m_antes;
    // How many of m_antes have been handed out so far.
    qint64 m_pos = 0;
};

// The CEP.txt of most cases: an accented rest of line (not read), a blank
// line and three municipalities of TB_MUNICIPIO.
QStringList cepsPadrao()
{
    // Four lines, the second one blank, so an import of it reads 4 lines and saves 3; the three
    // municipality codes are the ones initTestCase puts in TB_MUNICIPIO.
    return {ZipTeste::cep(u"01001000"_s, u"SP"_s, u"355030"_s, u" PRAÇA DA SÉ - SÉ"_s), QString(),
            ZipTeste::cep(u"20040002"_s, u"RJ"_s, u"330455"_s, u" RUA DA ASSEMBLÉIA"_s),
            ZipTeste::cep(u"70040010"_s, u"DF"_s, u"530010"_s)};
}

} // namespace

// The postal-code and team imports: the readers of the two files as
// tables of lines, the archive, and the imports against a real reference
// database, where no failure may cost the rows that were there.
class TstCepEquipes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    // Runs after every case, including one that failed half-way, so DMJUVO points back at inst's
    // object even when a case that used a second installation did not reach its own reassignment.
    void cleanup() { DMJUVO = inst.dm.get(); }

    // Parsing cases with no database: each _data slot fills a table that the slot of the same name
    // runs once per row.
    void linhaCEP_data();
    void linhaCEP();
    void linhaEquipe_data();
    void linhaEquipe();
    void cabecalhoEquipes_data();
    void cabecalhoEquipes();
    void leitorLinhas_data();
    void leitorLinhas();
    void leitorLinhasLongas();
    void leitorDispositivoQueFalha();
    void entradaZip();

    // Import cases against inst's database; each one puts in place the rows it later checks.
    void importaCEP();
    void cepFalhaMantemAnteriores_data();
    void cepFalhaMantemAnteriores();
    void cepSemCaminhoOuSemConfirmacao();
    void importaEquipes();
    void equipesValidade_data();
    void equipesValidade();
    void equipesFalhaMantemAnteriores();
    void paginaDoSite_data();
    void paginaDoSite();

    // Cases with a second installation or a server; they set DMJUVO back to inst's object at their
    // end.
    void linhaDeComando();
    void processoInterrompido();
    void importacaoEmRede();

private:
    // Every archive of the cases on inst is written at the path inst.caminho gives for the name.
    QString arquivo(const QString &nome) const { return inst.caminho(nome); }
    // TB_CEP as a previous import left it.
    void cepsAnteriores();

    // Started once in initTestCase and shared by all cases, so each case must set up the table
    // rows it depends on.
    InstalacaoTeste inst;
    // Built from *inst.dm once inst has started; every import on inst goes through it.
    std::unique_ptr<TDMKITQEP> kit;
};

// Seeds TB_MUNICIPIO in one committed transaction with the three municipalities of cepsPadrao,
// which importaCEP joins TB_CEP against; no case deletes them, so they stay for the whole run.
void TstCepEquipes::initTestCase()
{
    QVERIFY(inst.inicia());
    // Needs inst.dm, so it can only be built after inst.inicia has succeeded.
    kit = std::make_unique<TDMKITQEP>(*inst.dm);
    Banco &b = inst.dm->BDJUVOTAB;
    b.iniciaTransacao();
    for (const auto &[codigo, nome, uf] : {std::tuple{u"355030"_s, u"SÃO PAULO"_s, u"SP"_s},
                                          std::tuple{u"330455"_s, u"RIO DE JANEIRO"_s, u"RJ"_s},
                                          std::tuple{u"530010"_s, u"BRASÍLIA"_s, u"DF"_s}})
        b.executa(u"INSERT INTO TB_MUNICIPIO VALUES (:C, :N, :U)"_s, {{u"C"_s, codigo}, {u"N"_s, nome}, {u"U"_s, uf}});
    b.confirma();
}

// Clears the shown messages and the queued answers so that mostradas.last() and the next answer
// belong to this case; 201503 is the competence the team files carry, and equipesValidade
// overrides it.
void TstCepEquipes::init()
{
    inst.mensagens.limpa();
    inst.mensagens.respostas.clear();
    inst.dm->CompetenciaAtual = u"201503"_s;
}

// Replaces TB_CEP with two codes that no archive carries, so finding exactly these rows after an
// import shows that nothing was deleted or added.
void TstCepEquipes::cepsAnteriores()
{
    Banco &b = inst.dm->BDJUVOTAB;
    b.iniciaTransacao();
    b.executa(u"DELETE FROM TB_CEP"_s);
    b.executa(u"INSERT INTO TB_CEP VALUES ('11111111', '355030', 'SP')"_s);
    b.executa(u"INSERT INTO TB_CEP VALUES ('22222222', '330455', 'RJ')"_s);
    b.confirma();
}

// As the rows show, the CEP sits at positions 1 to 8, the UF at 10 and 11 and the municipality at
// 13 to 18, the bytes between them are not checked, and anything past 18 is not read; a line
// shorter than 18 bytes is reported with its length.
void TstCepEquipes::linhaCEP_data()
{
    QTest::addColumn<QByteArray>("linha");
    QTest::addColumn<SituacaoLinha>("situacao");
    QTest::addColumn<QString>("esperado"); // "cep|uf|municipio", or a piece of the reason

    // The plain case: "01001000 SP 355030" is exactly 18 bytes.
    QTest::newRow("campos nas posições") << "01001000 SP 355030"_ba << SituacaoLinha::Valida << u"01001000|SP|355030"_s;
    // Bytes outside ASCII after position 18 do not matter, since they are never read.
    QTest::newRow("resto acentuado não lido")
        << "01001000 SP 355030 PRA\xc7" "A DA S\xc9"_ba << SituacaoLinha::Valida << u"01001000|SP|355030"_s;
    QTest::newRow("separadores quaisquer") << "01001000XSPY355030Z"_ba << SituacaoLinha::Valida
                                           << u"01001000|SP|355030"_s;
    QTest::newRow("tabulações") << "01001000\tSP\t355030"_ba << SituacaoLinha::Valida << u"01001000|SP|355030"_s;
    QTest::newRow("brancos no fim") << "01001000 SP 355030   \t"_ba << SituacaoLinha::Valida
                                    << u"01001000|SP|355030"_s;
    // An empty line and a line of blanks are both Vazia, not errors, so a blank line in the file
    // is skipped.
    QTest::newRow("vazia") << ""_ba << SituacaoLinha::Vazia << QString();
    QTest::newRow("só brancos") << "   \t  "_ba << SituacaoLinha::Vazia << QString();
    // 17 bytes, one short of the municipality's end, so the reason carries the length 17.
    QTest::newRow("curta") << "01001000 SP 35503"_ba << SituacaoLinha::Invalida << u"LINHA INCOMPLETA: 17"_s;
    // "01001000 SP" is 11 bytes long.
    QTest::newRow("sem município") << "01001000 SP"_ba << SituacaoLinha::Invalida << u"LINHA INCOMPLETA: 11"_s;
    // A leading blank moves every field one place right, and positions 1 to 8 become " 0100100",
    // which is not a CEP.
    QTest::newRow("deslocada por um branco") << " 01001000 SP 355030"_ba << SituacaoLinha::Invalida
                                             << u"CEP INVÁLIDO"_s;
    // The reason quotes the positions and the raw field between quotes.
    QTest::newRow("CEP com letra") << "0100100A SP 355030"_ba << SituacaoLinha::Invalida
                                   << u"CEP INVÁLIDO (POSIÇÕES 1 A 8): \"0100100A\""_s;
    QTest::newRow("CEP com hífen") << "01001-00 SP 355030"_ba << SituacaoLinha::Invalida << u"CEP INVÁLIDO"_s;
    // The length 18 is passed so the QByteArray keeps the embedded NUL, where a plain literal
    // would stop at it; the reason writes the NUL escaped as \x00.
    QTest::newRow("byte nulo no CEP") << QByteArray("0100\0" "000 SP 355030", 18) << SituacaoLinha::Invalida
                                      << u"\"0100\\x00000\""_s;
    // The UF is case-sensitive: lowercase letters are refused.
    QTest::newRow("UF minúscula") << "01001000 sp 355030"_ba << SituacaoLinha::Invalida << u"UF INVÁLIDA"_s;
    // A multibyte character puts two non-letter bytes in the UF positions.
    QTest::newRow("UF em UTF-8") << "01001000 \xc3\x89S 355030"_ba << SituacaoLinha::Invalida << u"UF INVÁLIDA"_s;
    // The line is 19 bytes, long enough, but positions 13 to 18 are "35503 " with a blank, so the
    // municipality is invalid rather than the line incomplete.
    QTest::newRow("município com 5 dígitos") << "01001000 SP 35503 X"_ba << SituacaoLinha::Invalida
                                             << u"MUNICÍPIO INVÁLIDO"_s;
    // A byte outside ASCII in a field is written escaped in the reason, so the message stays
    // readable.
    QTest::newRow("byte indefinido no município")
        << "01001000 SP 3550\x81" "0"_ba << SituacaoLinha::Invalida << u"\\x81"_s;
}

// Valid rows compare the three fields joined by '|', invalid rows check that the reason contains
// the expected piece, and Vazia rows check only the situation.
void TstCepEquipes::linhaCEP()
{
    QFETCH(QByteArray, linha);
    QFETCH(SituacaoLinha, situacao);
    QFETCH(QString, esperado);
    RegistroCEP r;
    QString motivo;
    QCOMPARE(LeLinhaCEP(linha, r, &motivo), situacao);
    if (situacao == SituacaoLinha::Valida)
        QCOMPARE(r.CEP().toString() + u'|' + r.UF().toString() + u'|' + r.Municipio().toString(), esperado);
    else if (situacao == SituacaoLinha::Invalida)
        QVERIFY2(motivo.contains(esperado), qPrintable(motivo));
}

// The lines come from ZipTeste::equipe encoded with Win1252::codifica, one byte per character. As
// the rows imply, the key is the municipality at 1 to 6, the CNES at 7 to 13 and the sequence at
// 14 to 21; then come area, a 60-byte name, type, the two dates as yyyymmdd and the INE, with the
// activation date at 88 to 95.
void TstCepEquipes::linhaEquipe_data()
{
    QTest::addColumn<QByteArray>("linha");
    QTest::addColumn<SituacaoLinha>("situacao");
    // "municipio|cnes|sequencia|area|nome|tipo|inicial|final|ine" or a piece of the reason
    QTest::addColumn<QString>("esperado");
    // Builds a full fixed-width line from its fields, so the cases need not count blanks.
    auto linha = [](const QString &mun, const QString &cnes, const QString &seq, const QString &area,
                    const QString &nome, const QString &tipo, const QString &ini, const QString &fim,
                    const QString &ine) {
        return Win1252::codifica(ZipTeste::equipe(mun, cnes, seq, area, nome, tipo, ini, fim, ine));
    };

    // Sequence and area come back zero-padded: "123" becomes "00000123" and "12" becomes "0012".
    QTest::newRow("completa, sequência e área com zeros")
        << linha(u"355030"_s, u"2023067"_s, u"123"_s, u"12"_s, u"EQUIPE SÃO JOÃO"_s, u"01"_s, u"20140115"_s,
                 u"20151231"_s, u"0000123456"_s)
        << SituacaoLinha::Valida
        << u"355030|2023067|00000123|0012|EQUIPE SÃO JOÃO|01|2014-01-15|2015-12-31|0000123456"_s;
    // An empty deactivation date is valid and gives a null QDate, which prints as an empty field.
    QTest::newRow("sem desativação")
        << linha(u"355030"_s, u"2023067"_s, u"00000001"_s, u"0001"_s, u"ESF CENTRO"_s, u"70"_s, u"20140115"_s,
                 QString(), u"0000000001"_s)
        << SituacaoLinha::Valida << u"355030|2023067|00000001|0001|ESF CENTRO|70|2014-01-15||0000000001"_s;
    // "00000000" in either date means no date; an empty area becomes "0000" and an empty INE stays
    // empty.
    QTest::newRow("datas zeradas")
        << linha(u"355030"_s, u"2023067"_s, u"1"_s, QString(), u"ESF"_s, u"01"_s, u"00000000"_s, u"00000000"_s,
                 QString())
        << SituacaoLinha::Valida << u"355030|2023067|00000001|0000|ESF|01|||"_s;
    // 21 bytes, exactly the key: the fields after it may be absent and come back empty, with area
    // "0000".
    QTest::newRow("termina na chave") << "3550302023067     123"_ba << SituacaoLinha::Valida
                                      << u"355030|2023067|00000123|0000|||||"_s;
    QTest::newRow("vazia") << "    "_ba << SituacaoLinha::Vazia << QString();
    // 17 bytes stops inside the sequence, so the line is incomplete.
    QTest::newRow("curta") << "3550302023067 123"_ba << SituacaoLinha::Invalida << u"LINHA INCOMPLETA: 17"_s;
    // The CNES positions 7 to 13 hold "202306 ", six digits and a blank.
    QTest::newRow("CNES curto") << "355030202306      123"_ba << SituacaoLinha::Invalida << u"CNES INVÁLIDO"_s;
    // 31 February has the right digits but is no calendar date, so the date is checked for
    // existence, not only for form.
    QTest::newRow("data impossível")
        << linha(u"355030"_s, u"2023067"_s, u"1"_s, u"1"_s, u"ESF"_s, u"01"_s, u"20150231"_s, QString(), QString())
        << SituacaoLinha::Invalida << u"DATA DE ATIVAÇÃO INVÁLIDA (POSIÇÕES 88 A 95): \"20150231\""_s;
    QTest::newRow("data de desativação com letra")
        << linha(u"355030"_s, u"2023067"_s, u"1"_s, u"1"_s, u"ESF"_s, u"01"_s, u"20150101"_s, u"2015O101"_s,
                 QString())
        << SituacaoLinha::Invalida << u"DATA DE DESATIVAÇÃO INVÁLIDA"_s;
    // The name is "ESF X" so that a byte inside it can be replaced.
    QByteArray nul = linha(u"355030"_s, u"2023067"_s, u"1"_s, u"1"_s, u"ESF X"_s, u"01"_s, QString(), QString(),
                           QString());
    // Index 26 counted from zero is the second byte of the name, since the name starts after the
    // 25 bytes of key and area.
    nul[26] = '\0'; // inside the name: "E\0F X"
    QTest::newRow("byte nulo no nome") << nul << SituacaoLinha::Invalida << u"NOME DA EQUIPE COM CARACTERE"_s;
    QTest::newRow("INE com letra")
        << linha(u"355030"_s, u"2023067"_s, u"1"_s, u"1"_s, u"ESF"_s, u"01"_s, QString(), QString(), u"00001X"_s)
        << SituacaoLinha::Invalida << u"INE INVÁLIDO"_s;
    // A UTF-8 name is two bytes longer: the fields after it move and the
    // dates stop being dates.
    QByteArray utf8 = "3550302023067       1   1" + u"EQUIPE SÃO JOÃO"_s.toUtf8().leftJustified(62, ' ') +
                      "01" "20140115" "        " "0000000001";
    // The piece "INVÁLID" matches both INVÁLIDO and INVÁLIDA, so the row holds whichever shifted
    // field the parser rejects first.
    QTest::newRow("nome em UTF-8 desloca os campos") << utf8 << SituacaoLinha::Invalida << u"INVÁLID"_s;
}

// Joins the nine parsed fields with '|'; a null date prints as an empty string, which gives the
// "||" of the rows without dates.
void TstCepEquipes::linhaEquipe()
{
    QFETCH(QByteArray, linha);
    QFETCH(SituacaoLinha, situacao);
    QFETCH(QString, esperado);
    RegistroEquipe r;
    QString motivo;
    QCOMPARE(LeLinhaEquipe(linha, r, &motivo), situacao);
    if (situacao == SituacaoLinha::Valida)
        QCOMPARE(QStringList({r.municipio, r.cnes, r.sequencia, r.area, r.nome, r.tipo,
                              r.inicial.toString(Qt::ISODate), r.final.toString(Qt::ISODate), r.ine})
                     .join(u'|'),
                 esperado);
    else if (situacao == SituacaoLinha::Invalida)
        QVERIFY2(motivo.contains(esperado), qPrintable(motivo));
}

// The competence is the first six bytes as yyyymm, with a month from 01 to 12, and what follows is
// ignored; an empty expected string means the header is refused.
void TstCepEquipes::cabecalhoEquipes_data()
{
    QTest::addColumn<QByteArray>("linha");
    QTest::addColumn<QString>("competencia");
    QTest::newRow("competência e texto") << "201503 EQUIPES"_ba << u"201503"_s;
    QTest::newRow("só a competência") << "201503"_ba << u"201503"_s;
    // Month 13 is refused even though the six bytes are digits.
    QTest::newRow("mês 13") << "201513 EQUIPES"_ba << QString();
    QTest::newRow("mês zero") << "201500"_ba << QString();
    QTest::newRow("curta") << "20150"_ba << QString();
    // A team line has six digits at the start, "355030", but month 30 makes it no header.
    QTest::newRow("uma equipe no lugar do cabeçalho") << "3550302023067     123"_ba << QString();
    QTest::newRow("vazia") << ""_ba << QString();
}

// LeCabecalhoEquipes gives the competence, or an empty string when the line is not a header.
void TstCepEquipes::cabecalhoEquipes()
{
    QFETCH(QByteArray, linha);
    QFETCH(QString, competencia);
    QCOMPARE(LeCabecalhoEquipes(linha), competencia);
}

// A line ends at LF, and a CR right before it is dropped; a CR at the very end of the data also
// closes the last line, and a last line with no end still counts. Blank lines count, an empty file
// has no lines, and a CR in the middle stays in the line.
void TstCepEquipes::leitorLinhas_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("linhas");
    QTest::newRow("CR LF") << "A\r\nB\r\n"_ba << QStringList{u"A"_s, u"B"_s};
    QTest::newRow("LF") << "A\nB\n"_ba << QStringList{u"A"_s, u"B"_s};
    QTest::newRow("última sem fim") << "A\r\nB"_ba << QStringList{u"A"_s, u"B"_s};
    QTest::newRow("última só com CR") << "A\r\nB\r"_ba << QStringList{u"A"_s, u"B"_s};
    QTest::newRow("vazias contam") << "\r\n\r\nC\r\n"_ba << QStringList{QString(), QString(), u"C"_s};
    QTest::newRow("arquivo vazio") << ""_ba << QStringList{};
    QTest::newRow("CR no meio fica") << "A\rB\n"_ba << QStringList{u"A\rB"_s};
}

// Besides the lines themselves, numero() must equal the number of lines handed out, and
// ContaLinhas over the same buffer, rewound to the start, must count the same.
void TstCepEquipes::leitorLinhas()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, linhas);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    LeitorLinhas leitor(buffer);
    QStringList lidas;
    // A non-owning view of the bytes, copied into a QString before the next call moves the reader
    // on.
    QByteArrayView linha;
    while (leitor.proxima(linha))
        lidas << QString::fromLatin1(linha);
    QCOMPARE(lidas, linhas);
    QCOMPARE(leitor.numero(), qint64(linhas.size()));
    // ContaLinhas starts wherever the device stands, so the buffer goes back to byte 0 first.
    buffer.seek(0);
    QCOMPARE(ContaLinhas(buffer), qint64(linhas.size()));
}

// Lines that cross the reader's blocks come out whole; a "line" of more
// than a megabyte is no text file.
void TstCepEquipes::leitorLinhasLongas()
{
    QByteArray bytes;
    QList<QByteArray> esperadas;
    // Lengths run from 50 to 449 bytes by (i * 37) % 400, so lines start and end at shifting
    // offsets; for i = 11, 407 % 400 = 7 gives 57 bytes. The 5000 lines add up to about a
    // megabyte, many blocks.
    for (int i = 0; i < 5000; ++i) {
        const QByteArray l = QByteArray::number(i).leftJustified(50 + (i * 37) % 400, 'x');
        esperadas << l;
        bytes += l + "\r\n";
    }
    // A 700 KiB line ended by LF alone stays under the one megabyte limit and must come out whole.
    const QByteArray longa(700 * 1024, 'y');
    esperadas << longa;
    bytes += longa + "\n";
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    LeitorLinhas leitor(buffer);
    QByteArrayView linha;
    int n = 0;
    while (leitor.proxima(linha)) {
        // value(n) gives an empty array past the end instead of asserting, so an extra line fails
        // the compare rather than crashing.
        QVERIFY2(linha == esperadas.value(n), qPrintable(QString::number(n)));
        ++n;
    }
    QCOMPARE(n, esperadas.size());

    // 3 << 20 is 3 MiB with no line end, so the first call must throw instead of growing its
    // buffer without limit.
    QByteArray binario(3 << 20, 'z');
    QBuffer b2(&binario);
    b2.open(QIODevice::ReadOnly);
    LeitorLinhas l2(b2);
    try {
        l2.proxima(linha);
        QFAIL("uma linha de 3 MB foi aceita");
    } catch (const ErroLeituraTexto &e) {
        QVERIFY2(e.texto().contains(u"NÃO É UM ARQUIVO DE TEXTO"_s), qPrintable(e.texto()));
    }
}

// The device gives one whole line and part of a second, then fails: the reader must return the
// whole line, then throw with the device's error string instead of handing out "02002000 SP 3" as
// a last line.
void TstCepEquipes::leitorDispositivoQueFalha()
{
    DispositivoQueFalha d("01001000 SP 355030\r\n02002000 SP 3"_ba);
    LeitorLinhas leitor(d);
    QByteArrayView linha;
    QVERIFY(leitor.proxima(linha));
    QCOMPARE(linha, "01001000 SP 355030"_ba);
    try {
        leitor.proxima(linha);
        QFAIL("a falha do dispositivo passou como fim do arquivo");
    } catch (const ErroLeituraTexto &e) {
        QCOMPARE(e.texto(), u"DADOS DANIFICADOS"_s);
    }
}

// EntradaZip looks a member up by name inside a zip archive and is then read as a device; the
// blocks check the found member, an absent member, a file that is not a zip, a missing file,
// damaged data and a truncated archive.
void TstCepEquipes::entradaZip()
{
    const QByteArray texto = ZipTeste::texto(cepsPadrao());
    const QString zip = arquivo(u"pasta.zip"_s);
    // LEIA-ME.txt comes first so the lookup has to pass over a member that does not match.
    QVERIFY(ZipTeste::grava(zip, {{u"LEIA-ME.txt"_s, "x"_ba}, {u"dados/cep.TXT"_s, texto}}));
    {
        // Any case, inside a folder.
        EntradaZip e;
        QVERIFY2(e.abre(zip, u"CEP.txt"_s), qPrintable(e.erro()));
        QCOMPARE(e.nomeMembro(), u"dados/cep.TXT"_s);
        QCOMPARE(e.tamanho(), qint64(texto.size()));
        QCOMPARE(e.readAll(), texto);
    }
    {
        // The archive opens fine but has no member of that name: semMembro tells this apart from a
        // broken archive.
        EntradaZip e;
        QVERIFY(!e.abre(zip, u"EQUIPESESFBRASIL.txt"_s));
        QVERIFY(e.semMembro());
    }
    {
        const QString naoZip = arquivo(u"nao-zip.zip"_s);
        QFile f(naoZip);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(texto);
        f.close();
        // Plain text under a .zip name fails with semMembro false and its own message.
        EntradaZip e;
        QVERIFY(!e.abre(naoZip, u"CEP.txt"_s));
        QVERIFY(!e.semMembro());
        QCOMPARE(e.erro(), u"O ARQUIVO NÃO É UM ARQUIVO ZIP."_s);
        // The same object is reused; a missing path gets the message that the file does not exist.
        QVERIFY(!e.abre(arquivo(u"nao-existe.zip"_s), u"CEP.txt"_s));
        QCOMPARE(e.erro(), u"O ARQUIVO NÃO EXISTE."_s);
    }
    {
        // Damaged compressed data: it opens, and the reading fails.
        QStringList muitas;
        // 20000 lines with codes from 10000000 in steps of 7 give a large compressed body for
        // ZipTeste::danifica to spoil.
        for (int i = 0; i < 20000; ++i)
            muitas << ZipTeste::cep(QString::number(10000000 + i * 7), u"SP"_s, u"355030"_s);
        const QString danificado = arquivo(u"danificado.zip"_s);
        QVERIFY(ZipTeste::gravaTexto(danificado, u"CEP.txt"_s, muitas));
        QVERIFY(ZipTeste::danifica(danificado));
        EntradaZip e;
        QVERIFY2(e.abre(danificado, u"CEP.txt"_s), qPrintable(e.erro()));
        try {
            // ContaLinhas reads every byte, so the damage surfaces as an ErroLeituraTexto whose
            // text starts with the damaged-archive message.
            ContaLinhas(e);
            QFAIL("um arquivo danificado foi lido até o fim");
        } catch (const ErroLeituraTexto &erro) {
            QVERIFY2(erro.texto().startsWith(u"O ARQUIVO ZIP ESTÁ DANIFICADO"_s), qPrintable(erro.texto()));
        }
    }
    {
        // Cut short (an interrupted download): refused when it opens.
        QFile f(zip);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray inteiro = f.readAll();
        f.close();
        const QString cortado = arquivo(u"cortado.zip"_s);
        QFile c(cortado);
        QVERIFY(c.open(QIODevice::WriteOnly));
        c.write(inteiro.left(inteiro.size() - 30));
        c.close();
        EntradaZip e;
        QVERIFY(!e.abre(cortado, u"CEP.txt"_s));
        QVERIFY(!e.erro().isEmpty());
    }
}

// A full successful CEP import: the earlier rows go, the new ones are read straight from the
// archive, and the progress callbacks and messages come in a fixed order.
void TstCepEquipes::importaCEP()
{
    cepsAnteriores();
    const QString zip = arquivo(u"CEP_Brasil.zip"_s);
    QVERIFY(ZipTeste::gravaTexto(zip, u"CEP.txt"_s, cepsPadrao()));
    QList<qint64> maximos, valores;
    QStringList avisos;
    ProgressoImportacao p;
    p.maximo = [&](qint64 m) { maximos << m; };
    p.valor = [&](qint64 v) { valores << v; };
    p.aviso = [&](const QString &a) { avisos << a; };
    // Blanks around the path are accepted.
    const ResultadoImportacao r = kit->ImportaCEP(u"  "_s + zip + u"  "_s, p);
    QCOMPARE(r.situacao, ResultadoImportacao::Concluida);
    // Four lines read, the blank one included; three rows saved.
    QCOMPARE(r.linhas, qint64(4));
    QCOMPARE(r.gravados, qint64(3));
    // Every line counts on the bar, the blank one too.
    QCOMPARE(maximos, QList<qint64>{4});
    QCOMPARE(valores.last(), qint64(4));
    // The deletion notice, then an empty notice.
    QCOMPARE(avisos, (QStringList{u"Apagando registro para importação, aguarde ..."_s, QString()}));
    // The confirmation question comes first, then the success message.
    QCOMPARE(inst.mensagens.textos(),
             (QStringList{u"PROCESSO DEMORADO, DESEJA IMPORTAR?"_s, u"ARQUIVO IMPORTADO COM SUCESSO!"_s}));
    QCOMPARE(inst.mensagens.mostradas.last().titulo, u"SUCESSO"_s);
    // The previous rows are gone; the new ones meet their municipalities.
    QCOMPARE(linhas(inst.dm->BDJUVOTAB,
                    u"SELECT C.CO_CEP, M.* FROM TB_CEP C, TB_MUNICIPIO M WHERE C.CO_MUNICIPIO = M.CO_MUNICIPIO "
                    u"ORDER BY C.CO_CEP"_s),
             (QStringList{u"01001000|355030|SÃO PAULO|SP"_s, u"20040002|330455|RIO DE JANEIRO|RJ"_s,
                          u"70040010|530010|BRASÍLIA|DF"_s}));
    // Read straight out of the archive: nothing was extracted beside it.
    QVERIFY(!QFile::exists(arquivo(u"CEP.txt"_s)));
}

// Recusada means the file was refused before TB_CEP changed: damaged archive, short line, missing
// CEP.txt, not a zip. Falhou means the database failed during the load: a duplicate key or a
// failing trigger. The first string is compared as a prefix of the message's first line, the
// others as pieces anywhere in it.
void TstCepEquipes::cepFalhaMantemAnteriores_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("situacao");
    QTest::addColumn<QStringList>("mensagem"); // first line, then pieces of the rest
    QTest::newRow("arquivo danificado") << u"danificado"_s << int(ResultadoImportacao::Recusada)
                                        << QStringList{u"NÃO FOI POSSÍVEL IMPORTAR O ARQUIVO!"_s,
                                                       u"O ARQUIVO ZIP ESTÁ DANIFICADO"_s,
                                                       u"OS CEPS ANTERIORES FORAM MANTIDOS."_s};
    QTest::newRow("linha curta") << u"curta"_s << int(ResultadoImportacao::Recusada)
                                 << QStringList{u"NÃO FOI POSSÍVEL IMPORTAR O ARQUIVO!"_s,
                                                u"LINHA 1502 DO ARQUIVO CEP.txt: LINHA INCOMPLETA"_s};
    QTest::newRow("sem CEP.txt") << u"sem-membro"_s << int(ResultadoImportacao::Recusada)
                                 << QStringList{u"ARQUIVO CEP.txt NÃO ENCONTRADO EM "_s};
    QTest::newRow("não é zip") << u"nao-zip"_s << int(ResultadoImportacao::Recusada)
                               << QStringList{u"NÃO FOI POSSÍVEL ABRIR O ARQUIVO "_s,
                                              u"O ARQUIVO NÃO É UM ARQUIVO ZIP."_s};
    QTest::newRow("CEP repetido no fim") << u"repetido"_s << int(ResultadoImportacao::Falhou)
                                         << QStringList{u"NÃO FOI POSSÍVEL IMPORTAR O ARQUIVO!"_s,
                                                        u"LINHA 3001 DO ARQUIVO CEP.txt: CEP 10000000 REPETIDO"_s,
                                                        u"PK_TB_CEP"_s, u"OS CEPS ANTERIORES FORAM MANTIDOS."_s};
    QTest::newRow("falha do banco no meio") << u"gatilho"_s << int(ResultadoImportacao::Falhou)
                                            << QStringList{u"NÃO FOI POSSÍVEL IMPORTAR O ARQUIVO!"_s,
                                                           GatilhoQueFalha::Texto,
                                                           u"OS CEPS ANTERIORES FORAM MANTIDOS."_s};
}

// Whatever fails, and wherever (before the deletion or half-way through
// the load), TB_CEP keeps the rows it had, and the message explains it.
void TstCepEquipes::cepFalhaMantemAnteriores()
{
    QFETCH(QString, caso);
    QFETCH(int, situacao);
    QFETCH(QStringList, mensagem);
    cepsAnteriores();
    const QStringList antes = linhas(inst.dm->BDJUVOTAB, kTodosCEP);

    QStringList ceps;
    // Codes 10000000 to 10002999, all distinct and all pointing at a seeded municipality.
    for (int i = 0; i < 3000; ++i)
        ceps << ZipTeste::cep(QString::number(10000000 + i), u"SP"_s, u"355030"_s);
    const QString zip = arquivo(caso + u".zip"_s);
    std::unique_ptr<GatilhoQueFalha> gatilho;
    if (caso == u"danificado"_s) {
        QVERIFY(ZipTeste::gravaTexto(zip, u"CEP.txt"_s, ceps));
        QVERIFY(ZipTeste::danifica(zip));
    } else if (caso == u"curta"_s) {
        // 16 bytes, short of the 18 a CEP line needs.
        ceps[1501] = u"10001501 SP 3550"_s;
        QVERIFY(ZipTeste::gravaTexto(zip, u"CEP.txt"_s, ceps));
    } else if (caso == u"sem-membro"_s) {
        QVERIFY(ZipTeste::gravaTexto(zip, u"CEPS.txt"_s, ceps));
    } else if (caso == u"nao-zip"_s) {
        // The plain text goes into a file named .zip; f closes at the end of this block, so the
        // bytes are on disk before the import.
        QFile f(zip);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ZipTeste::texto(ceps));
    } else if (caso == u"repetido"_s) {
        ceps << ceps.first();
        QVERIFY(ZipTeste::gravaTexto(zip, u"CEP.txt"_s, ceps));
    } else if (caso == u"gatilho"_s) {
        QVERIFY(ZipTeste::gravaTexto(zip, u"CEP.txt"_s, ceps));
        // A trigger on TB_CEP that fails on code 10002000, the 2001st line, once the deletion and
        // 2000 inserts have run in the transaction.
        gatilho = std::make_unique<GatilhoQueFalha>(inst.dm->BDJUVOTAB, u"TB_CEP"_s,
                                                    u"NEW.CO_CEP = '10002000'"_s);
    }

    const ResultadoImportacao r = kit->ImportaCEP(zip);
    // Released right after the import, so the trigger does not outlive this row's case.
    gatilho.reset();
    QCOMPARE(int(r.situacao), situacao);
    QCOMPARE(linhas(inst.dm->BDJUVOTAB, kTodosCEP), antes);
    const Mensagem &m = inst.mensagens.mostradas.last();
    // Refusals and failures may carry either title; both count as not importing.
    QVERIFY2(m.titulo == u"ERRO"_s || m.titulo == u"AVISO"_s, qPrintable(m.titulo));
    // The shown message and the result's message are the same text.
    QCOMPARE(m.texto, r.mensagem);
    const QStringList texto = m.texto.split(u'\n');
    // Only the length of the expected first line is compared, because some first lines go on with
    // the archive's path.
    QCOMPARE(texto.first().left(mensagem.first().size()), mensagem.first());
    for (const QString &trecho : mensagem.mid(1))
        QVERIFY2(m.texto.contains(trecho), qPrintable(m.texto));
}

// A blank path is refused with a warning alone, and a "no" to the confirmation cancels before the
// import starts; in both cases TB_CEP stays as it was.
void TstCepEquipes::cepSemCaminhoOuSemConfirmacao()
{
    cepsAnteriores();
    const QStringList antes = linhas(inst.dm->BDJUVOTAB, kTodosCEP);
    bool iniciou = false;
    ProgressoImportacao p;
    // Set when the import starts; the cancelled case must never call it.
    p.iniciou = [&] { iniciou = true; };

    QCOMPARE(kit->ImportaCEP(u"   "_s, p).situacao, ResultadoImportacao::Recusada);
    QCOMPARE(inst.mensagens.mostradas.size(), 1);
    QCOMPARE(inst.mensagens.mostradas[0].titulo, u"AVISO"_s);
    QCOMPARE(inst.mensagens.mostradas[0].texto, u"ARQUIVO A SER IMPORTADO NÃO FOI INFORMADO!"_s);

    // Clears the blank-path warning so that the next count sees only the confirmation question.
    inst.mensagens.limpa();
    const QString zip = arquivo(u"CEP_Brasil.zip"_s);
    QVERIFY(ZipTeste::gravaTexto(zip, u"CEP.txt"_s, cepsPadrao()));
    // The next question is answered "no".
    inst.mensagens.respostas = {Resposta::Nao};
    QCOMPARE(kit->ImportaCEP(zip, p).situacao, ResultadoImportacao::Cancelada);
    QCOMPARE(inst.mensagens.mostradas.size(), 1);
    QCOMPARE(inst.mensagens.mostradas[0].botoes, Botoes::SimNao);
    QVERIFY(!iniciou);
    QCOMPARE(linhas(inst.dm->BDJUVOTAB, kTodosCEP), antes);
}

// Competences around the file's: before its three months, inside them, and its own (replaced).
void TstCepEquipes::importaEquipes()
{
    // Competences around the file's: before its three months, inside them,
    // and its own (replaced).
    Banco &b = inst.dm->BDJUVOTAB;
    b.iniciaTransacao();
    b.executa(u"DELETE FROM TB_EQUIPE"_s);
    // Six competences with the same key, from 201410 to 201503.
    for (const QString &c : {u"201410"_s, u"201411"_s, u"201412"_s, u"201501"_s, u"201502"_s, u"201503"_s})
        b.executa(u"INSERT INTO TB_EQUIPE (DT_COMPETENCIA, CO_MUNICIPIO, CO_CNES, SQ_EQUIPE, NO_EQUIPE) "
                  u"VALUES (:C, '355030', '2023067', '00000009', 'ANTIGA')"_s,
                  {{u"C"_s, c}});
    b.confirma();

    const QString zip = arquivo(u"EQUIPESESFBRASIL201503.zip"_s);
    QVERIFY(ZipTeste::gravaTexto(
        zip, u"EQUIPESESFBRASIL.txt"_s,
        {ZipTeste::cabecalho(u"201503"_s),
         ZipTeste::equipe(u"355030"_s, u"2023067"_s, u"123"_s, u"12"_s, u"EQUIPE SÃO JOÃO"_s, u"01"_s,
                          u"20140115"_s, QString(), u"0000123456"_s),
         QString(),
         ZipTeste::equipe(u"355030"_s, u"2023067"_s, u"124"_s, u"1"_s, u"ESF VILA"_s, u"70"_s, u"20140201"_s,
                          u"20150228"_s, u"0000123457"_s)}));
    // The file has four lines, header and blank included, and two teams, so the bar maximum is 4
    // and two rows are saved.
    QList<qint64> maximos;
    qint64 ultimo = -1;
    ProgressoImportacao p;
    p.maximo = [&](qint64 m) { maximos << m; };
    p.valor = [&](qint64 v) { ultimo = v; };
    const ResultadoImportacao r = kit->ImportaEquipes(zip, p);
    QCOMPARE(r.situacao, ResultadoImportacao::Concluida);
    QCOMPARE(r.competencia, u"201503"_s);
    QCOMPARE(r.gravados, qint64(2));
    QCOMPARE(maximos, QList<qint64>{4});
    QCOMPARE(ultimo, qint64(4));
    QCOMPARE(inst.mensagens.textos().last(), u"ARQUIVO IMPORTADO COM SUCESSO!"_s);
    // With the file's 201503 less three months at 201412, the rows of 201410 and 201411 are gone,
    // 201412 to 201502 are kept, and the old 201503 row gives way to the file's two teams, with
    // the padded fields and null deactivation date.
    QCOMPARE(linhas(b, kTodasEquipes),
             (QStringList{u"201412|355030|2023067|00000009|<null>|<null>|ANTIGA|<null>|<null>|<null>"_s,
                          u"201501|355030|2023067|00000009|<null>|<null>|ANTIGA|<null>|<null>|<null>"_s,
                          u"201502|355030|2023067|00000009|<null>|<null>|ANTIGA|<null>|<null>|<null>"_s,
                          u"201503|355030|2023067|00000123|0000123456|0012|EQUIPE SÃO JOÃO|01|2014-01-15|<null>"_s,
                          u"201503|355030|2023067|00000124|0000123457|0001|ESF VILA|70|2014-02-01|2015-02-28"_s}));

    // The same file again replaces its own competence only.
    QCOMPARE(kit->ImportaEquipes(zip).situacao, ResultadoImportacao::Concluida);
    // Three kept competences plus the two teams, so the second import removed and added only the
    // 201503 rows.
    QCOMPARE(conta(b, u"TB_EQUIPE"_s), 5);
}

// A file is accepted when its competence is no older than the current one less three months: from
// 201503 the limit is 201412, so 201411 is refused; from 201502 across the year it is 201411,
// accepted. Later competences are accepted; a current competence of 000000 refuses every file with
// its own message.
void TstCepEquipes::equipesValidade_data()
{
    QTest::addColumn<QString>("atual");
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<bool>("aceito");
    QTest::newRow("três meses antes da atual") << u"201503"_s << u"201412"_s << true;
    QTest::newRow("quatro meses antes") << u"201503"_s << u"201411"_s << false;
    QTest::newRow("um ano antes") << u"201503"_s << u"201403"_s << false;
    QTest::newRow("a atual") << u"201503"_s << u"201503"_s << true;
    QTest::newRow("posterior à atual") << u"201503"_s << u"201506"_s << true;
    QTest::newRow("virada do ano") << u"201502"_s << u"201411"_s << true;
    QTest::newRow("sem competência atual") << u"000000"_s << u"201503"_s << false;
}

// A file older than the current competence less three months is refused
// before anything changes, with the system's message.
void TstCepEquipes::equipesValidade()
{
    QFETCH(QString, atual);
    QFETCH(QString, arquivo);
    QFETCH(bool, aceito);
    Banco &b = inst.dm->BDJUVOTAB;
    b.iniciaTransacao();
    b.executa(u"DELETE FROM TB_EQUIPE"_s);
    // A long-expired row that an accepted import is free to drop but a refusal must leave.
    b.executa(u"INSERT INTO TB_EQUIPE (DT_COMPETENCIA, CO_MUNICIPIO, CO_CNES, SQ_EQUIPE) "
              u"VALUES ('201001', '355030', '2023067', '00000009')"_s);
    b.confirma();
    inst.dm->CompetenciaAtual = atual;
    // this-> is needed because the local QString arquivo hides the member function.
    const QString zip = this->arquivo(u"EQUIPES"_s + arquivo + u".zip"_s);
    QVERIFY(ZipTeste::gravaTexto(zip, u"EQUIPESESFBRASIL.txt"_s,
                                 {ZipTeste::cabecalho(arquivo),
                                  ZipTeste::equipe(u"355030"_s, u"2023067"_s, u"1"_s, u"1"_s, u"ESF"_s, u"01"_s,
                                                   QString(), QString(), u"0000000001"_s)}));
    bool iniciou = false;
    ProgressoImportacao p;
    p.iniciou = [&] { iniciou = true; };
    const ResultadoImportacao r = kit->ImportaEquipes(zip, p);
    // iniciou is true in both outcomes: the validity check comes after the import has started.
    QVERIFY(iniciou);
    const Mensagem &m = inst.mensagens.mostradas.last();
    if (aceito) {
        QCOMPARE(r.situacao, ResultadoImportacao::Concluida);
        // Accepted: exactly the file's single team in its competence.
        QCOMPARE(valor(b, u"SELECT COUNT(*) FROM TB_EQUIPE WHERE DT_COMPETENCIA = '"_s + arquivo + u"'"_s).toInt(),
                 1);
        return;
    }
    QCOMPARE(r.situacao, ResultadoImportacao::Recusada);
    QCOMPARE(m.titulo, u"AVISO"_s);
    QCOMPARE(m.icone, Icone::Aviso);
    if (atual == u"000000"_s)
        QCOMPARE(m.texto, u"GESTOR E/OU COMPETÊNCIA NÃO INFORMADA(O)"_s);
    else
        QCOMPARE(m.texto, u"A COMPETÊNCIA DESTE ARQUIVO ESTÁ FORA DA VALIDADE!\n\n"
                          u"A COMPETÊNCIA VÁLIDA DEVE SER ATUAL A 3 PARA TRÁS"_s);
    // Not even the long-expired competence was deleted.
    QCOMPARE(linhas(b, u"SELECT DT_COMPETENCIA FROM TB_EQUIPE"_s), QStringList{u"201001"_s});
}

// A failure inside the load and a file without header both leave TB_EQUIPE as it was, with an
// error or a refusal.
void TstCepEquipes::equipesFalhaMantemAnteriores()
{
    Banco &b = inst.dm->BDJUVOTAB;
    b.iniciaTransacao();
    b.executa(u"DELETE FROM TB_EQUIPE"_s);
    for (const QString &c : {u"201410"_s, u"201503"_s})
        b.executa(u"INSERT INTO TB_EQUIPE (DT_COMPETENCIA, CO_MUNICIPIO, CO_CNES, SQ_EQUIPE, NO_EQUIPE) "
                  u"VALUES (:C, '355030', '2023067', '00000009', 'ANTIGA')"_s,
                  {{u"C"_s, c}});
    b.confirma();
    const QStringList antes = linhas(b, kTodasEquipes);

    // Two lines with one key: the second fails after both deletions and the
    // first insert, inside the same transaction.
    const QString linha = ZipTeste::equipe(u"355030"_s, u"2023067"_s, u"1"_s, u"1"_s, u"ESF"_s, u"01"_s, QString(),
                                           QString(), u"0000000001"_s);
    const QString zip = arquivo(u"EQUIPES-REPETIDA.zip"_s);
    QVERIFY(ZipTeste::gravaTexto(zip, u"EQUIPESESFBRASIL.txt"_s, {ZipTeste::cabecalho(u"201503"_s), linha, linha}));
    const ResultadoImportacao r = kit->ImportaEquipes(zip);
    QCOMPARE(r.situacao, ResultadoImportacao::Falhou);
    QCOMPARE(linhas(b, kTodasEquipes), antes);
    const QStringList texto = inst.mensagens.mostradas.last().texto.split(u'\n');
    QCOMPARE(texto.value(0), u"NÃO FOI POSSÍVEL IMPORTAR O ARQUIVO!"_s);
    // The key in the message uses the padded sequence, "1" becoming 00000001.
    QCOMPARE(texto.value(1), u"LINHA 3 DO ARQUIVO EQUIPESESFBRASIL.txt: EQUIPE 355030/2023067/00000001 REPETIDO NO "
                             u"ARQUIVO."_s);
    QVERIFY2(texto.value(2).contains(u"PK_TB_EQUIPE"_s), qPrintable(texto.value(2)));
    QCOMPARE(texto.last(), u"AS EQUIPES ANTERIORES FORAM MANTIDAS."_s);
    QCOMPARE(inst.mensagens.mostradas.last().titulo, u"ERRO"_s);

    // A header without competence: refused before anything is read further.
    const QString semCabecalho = arquivo(u"EQUIPES-SEM-CABECALHO.zip"_s);
    QVERIFY(ZipTeste::gravaTexto(semCabecalho, u"EQUIPESESFBRASIL.txt"_s, {linha}));
    QCOMPARE(kit->ImportaEquipes(semCabecalho).situacao, ResultadoImportacao::Recusada);
    QVERIFY(inst.mensagens.mostradas.last().texto.contains(u"NÃO TRAZ A COMPETÊNCIA"_s));
    QCOMPARE(linhas(b, kTodasEquipes), antes);
}

// A blank site gives an invalid URL, compared as an empty string; a bare host gets http, a given
// scheme is kept with its path replaced, and the teams page is always https.
void TstCepEquipes::paginaDoSite_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<int>("pagina");
    QTest::addColumn<QString>("endereco");
    QTest::newRow("vazio") << QString() << int(PaginaCNES::CEP) << QString();
    QTest::newRow("brancos") << u"   "_s << int(PaginaCNES::Equipes) << QString();
    QTest::newRow("CEP pelo nome") << u"cnes.exemplo.test"_s << int(PaginaCNES::CEP)
                                   << u"http://cnes.exemplo.test/Mod_DownLoad_CEP.asp?ftp=ftp"_s;
    QTest::newRow("CEP com esquema") << u"https://cnes.exemplo.test/qualquer"_s << int(PaginaCNES::CEP)
                                     << u"https://cnes.exemplo.test/Mod_DownLoad_CEP.asp?ftp=ftp"_s;
    QTest::newRow("equipes sempre seguro") << u"http://cnes.exemplo.test"_s << int(PaginaCNES::Equipes)
                                           << u"https://cnes.exemplo.test/pages/downloads/arquivosOutros.jsp"_s;
}

void TstCepEquipes::paginaDoSite()
{
    QFETCH(QString, site);
    QFETCH(int, pagina);
    QFETCH(QString, endereco);
    // An invalid URL becomes an empty string so the blank cases compare.
    const QUrl u = EnderecoPaginaCNES(site, PaginaCNES(pagina));
    QCOMPARE(u.isValid() ? u.toString() : QString(), endereco);
}

// Runs the command-line tool on a second installation: a successful CEP import, a team import, a
// refused file, a "no" answer and a missing argument, each with its exit code and output.
void TstCepEquipes::linhaDeComando()
{
    InstalacaoTeste outra;
    QVERIFY(outra.inicia());
    // The current competence, as a kit import records it.
    outra.dm->BDJUVO.iniciaTransacao();
    // The control row gets the current competence through Embaralha, as the kit's imports record
    // it, so the tool accepts the 201503 team file.
    outra.dm->BDJUVO.executa(u"UPDATE TB_CONTROLE SET CTR_IND_3 = :V, CTR_IND_4 = :C"_s,
                             {{u"V"_s, Embaralha(u"201503A"_s)}, {u"C"_s, Embaralha(u"201503"_s)}});
    outra.dm->BDJUVO.confirma();
    // outra's object is dropped before the child process works on the same folder, and
    // outra.inicia at the end builds it again to read what the tool wrote.
    outra.dm.reset();

    const QString cep = outra.caminho(u"CEP_Brasil.zip"_s);
    QVERIFY(ZipTeste::gravaTexto(cep, u"CEP.txt"_s, cepsPadrao()));
    QProcess p;
    p.start(QStringLiteral(JUVO_CLI), {u"--pasta"_s, outra.pasta.path(), u"importar-cep"_s, cep});
    QVERIFY(p.waitForFinished(60000));
    QString saida = QString::fromUtf8(p.readAllStandardOutput());
    QCOMPARE(p.exitCode(), 0);
    // Standard output lists the steps in order, then the success line and the counts: 4 lines
    // read, 3 saved.
    QCOMPARE(saida.split(u'\n', Qt::SkipEmptyParts),
             (QStringList{u"Conferindo CEP.txt"_s, u"Apagando registro para importação, aguarde ..."_s,
                          u"Gravando TB_CEP"_s, u"Confirmando"_s, u"Atualizando estatísticas dos índices"_s,
                          u"SUCESSO: ARQUIVO IMPORTADO COM SUCESSO!"_s,
                          u"4 linhas lidas, 3 CEPs gravados"_s}));

    const QString equipes = outra.caminho(u"EQUIPESESFBRASIL201503.zip"_s);
    QVERIFY(ZipTeste::gravaTexto(equipes, u"EQUIPESESFBRASIL.txt"_s,
                                 {ZipTeste::cabecalho(u"201503"_s),
                                  ZipTeste::equipe(u"355030"_s, u"2023067"_s, u"1"_s, u"1"_s, u"ESF"_s, u"01"_s,
                                                   QString(), QString(), u"0000000001"_s)}));
    p.start(QStringLiteral(JUVO_CLI), {u"--pasta"_s, outra.pasta.path(), u"importar-equipes"_s, equipes});
    QVERIFY(p.waitForFinished(60000));
    saida = QString::fromUtf8(p.readAllStandardOutput());
    QCOMPARE(p.exitCode(), 0);
    // Header and one team make 2 lines and 1 team.
    QVERIFY2(saida.endsWith(u"2 linhas lidas, 1 equipes gravadas da competência 201503\n"_s), qPrintable(saida));

    // A refused file: exit 1, the message on standard error, no success.
    QStringList repetidos = cepsPadrao();
    repetidos << repetidos.first();
    const QString ruim = outra.caminho(u"CEP-REPETIDO.zip"_s);
    QVERIFY(ZipTeste::gravaTexto(ruim, u"CEP.txt"_s, repetidos));
    p.start(QStringLiteral(JUVO_CLI), {u"--pasta"_s, outra.pasta.path(), u"importar-cep"_s, ruim});
    QVERIFY(p.waitForFinished(60000));
    const QString erros = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(!QString::fromUtf8(p.readAllStandardOutput()).contains(u"SUCESSO"_s));
    QVERIFY2(erros.contains(u"ERRO: NÃO FOI POSSÍVEL IMPORTAR O ARQUIVO! LINHA 5 DO ARQUIVO CEP.txt: CEP 01001000 "
                            u"REPETIDO NO ARQUIVO."_s),
             qPrintable(erros));

    // Answered "no": nothing done, exit 1. A missing argument: usage, 2.
    p.start(QStringLiteral(JUVO_CLI), {u"--pasta"_s, outra.pasta.path(), u"--nao"_s, u"importar-cep"_s, ruim});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 1);
    // No path after the command: usage and exit 2.
    p.start(QStringLiteral(JUVO_CLI), {u"--pasta"_s, outra.pasta.path(), u"importar-equipes"_s});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 2);

    // Only the first import's rows are there: the refused file and the cancelled run changed
    // nothing.
    QVERIFY(outra.inicia());
    QCOMPARE(linhas(outra.dm->BDJUVOTAB, kTodosCEP),
             (QStringList{u"01001000|355030|SP"_s, u"20040002|330455|RJ"_s, u"70040010|530010|DF"_s}));
    outra.dm.reset();
    DMJUVO = inst.dm.get();
}

// juvo-cli killed in the middle of the load: the transaction dies with it
// and the previous postal codes are all there at the next start.
void TstCepEquipes::processoInterrompido()
{
    InstalacaoTeste outra;
    QVERIFY(outra.inicia());
    Banco &b = outra.dm->BDJUVOTAB;
    b.iniciaTransacao();
    b.executa(u"INSERT INTO TB_CEP VALUES ('11111111', '355030', 'SP')"_s);
    b.confirma();
    outra.dm.reset();

    QStringList ceps;
    // 400000 lines so the load lasts long enough to be killed while it is writing.
    for (int i = 0; i < 400000; ++i)
        ceps << ZipTeste::cep(QString::number(20000000 + i), u"SP"_s, u"355030"_s, u" LOGRADOURO QUALQUER"_s);
    const QString zip = outra.caminho(u"CEP_Brasil.zip"_s);
    QVERIFY(ZipTeste::gravaTexto(zip, u"CEP.txt"_s, ceps));

    QProcess p;
    p.start(QStringLiteral(JUVO_CLI), {u"--pasta"_s, outra.pasta.path(), u"importar-cep"_s, zip});
    QVERIFY(p.waitForStarted());
    QString saida;
    QElapsedTimer relogio;
    relogio.start();
    // Polls standard output for up to 60 seconds, stopping early if the process ends, until the
    // tool reports it is writing TB_CEP.
    while (!saida.contains(u"Gravando TB_CEP"_s) && relogio.elapsed() < 60000 && p.state() == QProcess::Running) {
        p.waitForReadyRead(100);
        saida += QString::fromUtf8(p.readAllStandardOutput());
    }
    QVERIFY2(saida.contains(u"Gravando TB_CEP"_s), qPrintable(saida));
    // Lets the load run a little after the notice so rows are being written when it is killed.
    QTest::qWait(300);
    // A load that ended by itself would prove nothing about an interruption.
    QVERIFY2(p.state() == QProcess::Running, "a importação terminou antes de ser interrompida");
    ::kill(pid_t(p.processId()), SIGKILL);
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);

    QVERIFY(outra.inicia());
    // Only the row committed before the run is left.
    QCOMPARE(linhas(outra.dm->BDJUVOTAB, kTodosCEP), QStringList{u"11111111|355030|SP"_s});
    outra.dm.reset();
    DMJUVO = inst.dm.get();
}

// Against a server named by JUVO_SERVIDOR_TESTE: a successful import, a failed one, a concurrent
// workstation, and a team import with non-ASCII text.
void TstCepEquipes::importacaoEmRede()
{
    const QString servidor = qEnvironmentVariable("JUVO_SERVIDOR_TESTE");
    if (servidor.isEmpty())
        QSKIP("JUVO_SERVIDOR_TESTE não definido: sem servidor Firebird para o teste de rede");
    InstalacaoTeste rede;
    // On failure, the connection's last error is shown when the object exists.
    QVERIFY2(rede.iniciaEmRede(servidor), qPrintable(rede.dm ? rede.dm->UltimoErroConexao : QString()));
    rede.dm->CompetenciaAtual = u"201503"_s;
    TDMKITQEP kitRede(*rede.dm);

    // The archive is read by this workstation; the rows go through the server.
    const QString zip = rede.caminho(u"CEP_Brasil.zip"_s);
    QVERIFY(ZipTeste::gravaTexto(zip, u"CEP.txt"_s, cepsPadrao()));
    QCOMPARE(kitRede.ImportaCEP(zip).situacao, ResultadoImportacao::Concluida);
    const QStringList importados = linhas(rede.dm->BDJUVOTAB, kTodosCEP);
    QCOMPARE(importados.size(), 3);

    // Half-way through the load a row fails: nothing of it stays.
    QStringList repetidos = cepsPadrao();
    // 99999999 as the second line and the first code repeated at the end, so the duplicate fails
    // after rows were already sent to the server.
    repetidos.insert(1, ZipTeste::cep(u"99999999"_s, u"SP"_s, u"355030"_s));
    repetidos << repetidos.first();
    const QString ruim = rede.caminho(u"CEP-REPETIDO.zip"_s);
    QVERIFY(ZipTeste::gravaTexto(ruim, u"CEP.txt"_s, repetidos));
    QCOMPARE(kitRede.ImportaCEP(ruim).situacao, ResultadoImportacao::Falhou);
    QCOMPARE(linhas(rede.dm->BDJUVOTAB, kTodosCEP), importados);

    // Another workstation importing at the same time: refused in words.
    {
        // A second connection to the same database deletes TB_CEP in a transaction left open
        // during the import.
        Banco outraEstacao(u"OUTRA_ESTACAO_CEP"_s);
        QVERIFY(outraEstacao.abre(servidor, rede.dm->BDJUVOTAB.arquivo()));
        outraEstacao.iniciaTransacao();
        outraEstacao.executa(u"DELETE FROM TB_CEP"_s);
        const ResultadoImportacao r = kitRede.ImportaCEP(zip);
        // The other workstation's deletion is undone, so the rows counted next are the ones of the
        // first import.
        outraEstacao.desfaz();
        QCOMPARE(r.situacao, ResultadoImportacao::Falhou);
        const QStringList texto = r.mensagem.split(u'\n');
        // The message has three lines, the last saying that another workstation is importing.
        QCOMPARE(texto.value(0), u"PROCESSO DE IMPORTAÇÃO DO ARQUIVO INTERROMPIDO!"_s);
        QCOMPARE(texto.value(1), u"O BANCO DE DADOS ESTÁ SENDO USADO POR OUTRO USUÁRIO!"_s);
        QCOMPARE(texto.value(2), u"OUTRA ESTAÇÃO ESTÁ IMPORTANDO OS CEPS."_s);
    }
    QCOMPARE(linhas(rede.dm->BDJUVOTAB, kTodosCEP), importados);

    const QString equipes = rede.caminho(u"EQUIPESESFBRASIL201503.zip"_s);
    QVERIFY(ZipTeste::gravaTexto(equipes, u"EQUIPESESFBRASIL.txt"_s,
                                 {ZipTeste::cabecalho(u"201503"_s),
                                  ZipTeste::equipe(u"355030"_s, u"2023067"_s, u"1"_s, u"1"_s, u"ESF SÃO JOSÉ"_s,
                                                   u"01"_s, QString(), QString(), u"0000000001"_s)}));
    QCOMPARE(kitRede.ImportaEquipes(equipes).situacao, ResultadoImportacao::Concluida);
    // The accented name has to come back from the server as it was written.
    QCOMPARE(valor(rede.dm->BDJUVOTAB, u"SELECT NO_EQUIPE FROM TB_EQUIPE"_s).toString(), u"ESF SÃO JOSÉ"_s);
    DMJUVO = inst.dm.get();
}

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TstCepEquipes)
#include "tst_cep_equipes.moc"
