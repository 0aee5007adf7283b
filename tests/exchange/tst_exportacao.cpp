// The export run on a real installation: the file byte by byte, the
// refusals, the marking of exactly the attendances written, the delivery
// report, and juvo-cli exportar.

#include "Producao.h"
#include "exchange/ArquivoProducao.h"
#include "exchange/UDMExportacao.h"
#include "util/Relogio.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace producao;

namespace
{

// The check field of a line, from its definition: the byte sum mod 1111
// plus 1111 as four digits, each scrambled by its position.
QByteArray verificador(const QByteArray &linha)
{
    // Sums the bytes as unsigned, so characters encoded above 127 count from 128 to 255.
    int soma = 0;
    for (char c : linha)
        soma += static_cast<unsigned char>(c);
    // The value lies in 1111..2221, so digitos always has four characters and the loop below can
    // index 0..3 directly.
    const QByteArray digitos = QByteArray::number(soma % 1111 + 1111);
    QByteArray out;
    for (int i = 0; i < 4; ++i) {
        const int p = i + 1;
        // p % 2 is non-zero for odd positions, which take 113 + 7p; even positions take 113 + 3p.
        out += char((static_cast<unsigned char>(digitos[i]) + (p % 2 ? 113 + 7 * p : 113 + 3 * p)) % 256);
    }
    return out;
}

// An expected line, written field by field at the positions of the layout:
// a field given at the wrong position is reported.
struct LinhaEsperada {
    QByteArray bytes;
    QStringList erros;
    LinhaEsperada &campo(int posicao, const QByteArray &texto)
    {
        if (posicao != bytes.size() + 1)
            erros << u"campo da posição %1 começaria em %2"_s.arg(posicao).arg(bytes.size() + 1);
        bytes += texto;
        return *this;
    }
    LinhaEsperada &brancos(int posicao, int n) { return campo(posicao, QByteArray(n, ' ')); }
    // The check field is computed over every byte appended so far, so it must be added after the
    // last field. The width is checked after that.
    QByteArray fecha(int largura, bool comVerificador = true)
    {
        if (comVerificador)
            bytes += verificador(bytes);
        if (bytes.size() != largura)
            erros << u"largura %1 em vez de %2"_s.arg(bytes.size()).arg(largura);
        return bytes;
    }
};

// One attendance of the golden month: its columns, its actions, and the
// lines expected for it.
struct CasoOuro {
    // nome names the QTest row; cmpt is the attendance's competence (the movement is always
    // 201512); colunas overrides the minimal attendance; erros gathers the builders' position and
    // width errors.
    const char *nome;
    int sq;
    QString cmpt;
    QVariantMap colunas;
    QList<Acao> acoes;
    QByteArray atendimento;
    QList<QByteArray> linhasAcoes;
    QStringList erros;
};

// Turns a literal into QByteArray, so + joins it with other QByteArrays instead of adding char
// pointers.
QByteArray d(const char *s)
{
    return QByteArray(s);
}

// The three attendances are rebuilt on every call, so each test gets its own copies.
QList<CasoOuro> casosOuro()
{
    QList<CasoOuro> casos;
    // Typed null values for the columns that a case wants empty, one of string type and one of
    // date type.
    const QVariant nulo = QVariant(QMetaType::fromType<QString>());
    const QVariant dataNula = QVariant(QMetaType::fromType<QDate>());
    {
        // Accents, the prontuário and ethnicity zero fillers, no birth date.
        CasoOuro c{"acentos, zeros e sem nascimento", 1, u"201512"_s, {}, {}, {}, {}, {}};
        c.colunas = {
            {u"CO_CNES"_s, u"2023067"_s},
            {u"NU_PACIENTE_CNS"_s, u"898001234567890"_s},
            {u"NU_PACIENTE_CPF"_s, u"12345678909"_s},
            {u"NO_PACIENTE"_s, u"JOÃO D'ÁVILA"_s},
            {u"DT_INICIAL"_s, QDate(2015, 12, 3)},
            {u"NU_PRONTUARIO"_s, u"0000000000"_s},
            {u"NO_PACIENTE_MAE"_s, u"MARIA DA CONCEIÇÃO"_s},
            {u"DT_NASCIMENTO"_s, dataNula},
            {u"TP_SEXO"_s, u"M"_s},
            {u"CO_RACA_COR"_s, u"03"_s},
            {u"CO_ETNIA"_s, u"0000"_s},
            {u"CO_CEP"_s, u"01310100"_s},
            {u"CO_TIPO_LOGRADOURO"_s, u"008"_s},
            {u"DS_LOGRADOURO"_s, u"AVENIDA PAULISTA"_s},
            {u"NU_LOGRADOURO"_s, u"1578"_s},
            {u"DS_COMPLEMENTO"_s, u"APTO 12"_s},
            {u"DS_BAIRRO"_s, u"BELA VISTA"_s},
            {u"NU_CELULAR"_s, u"11987654321"_s},
            {u"NU_TELEFONE"_s, u"1133334444"_s},
            {u"DS_EMAIL"_s, u"joao@exemplo.com.br"_s},
            {u"CO_PACIENTE_ORIGEM"_s, u"01"_s},
            {u"ST_PACIENTE_USUARIO_DROGA"_s, u"S"_s},
            {u"TP_DROGA"_s, u"AC"_s},
            {u"CO_CID_PRINCIPAL"_s, u"F200"_s},
            {u"CO_CID_CAUSAS"_s, u"F102"_s},
            {u"ST_COB_EST_SAUDE_FAMILIA"_s, u"S"_s},
            {u"CO_CNES_ESF"_s, u"2077396"_s},
            {u"CO_CARATER_ATENDIMENTO"_s, u"01"_s},
            {u"CO_SISTEMA_ORIGEM"_s, u"1"_s},
        };
        c.acoes = {{1, u"0301080208"_s, QDate(2015, 12, 3), 1, u"115"_s, u"001"_s, u"980016287380843"_s,
                    u"225133"_s, u"C"_s},
                   {2, u"0301080232"_s, QDate(2015, 12, 10), 4, u"115"_s, u"002"_s, u"980016287380843"_s,
                    u"223905"_s, u"T"_s}};
        LinhaEsperada a;
        a.campo(1, "15").campo(3, "35").campo(5, "201512").campo(11, "2023067").campo(18, "898001234567890");
        // Position 41 takes the closing date, given in case 2. Here it is 8 blanks, and the
        // accented name is simplified to "JOAO D AVILA".
        a.campo(33, "20151203").brancos(41, 8).campo(49, d("JOAO D AVILA") + QByteArray(18, ' '));
        // The prontuário of ten zeros is written as 10 blanks.
        a.brancos(79, 10).campo(89, d("MARIA DA CONCEICAO") + QByteArray(12, ' '));
        a.campo(119, d("AVENIDA PAULISTA") + QByteArray(14, ' '))
            .campo(149, "1578 ")
            .campo(154, "   APTO 12");
        // The municipality "355030 " is not a column set here; the other cases write it too. The 8
        // blanks at 179 are the missing birth date.
        a.campo(164, "01310100").campo(172, "355030 ").brancos(179, 8).campo(187, "M").campo(188, "03");
        // The 4 blanks at 223 are ethnicity "0000" turned into blanks.
        a.brancos(190, 30)
            .campo(220, "010")
            .brancos(223, 4)
            .campo(227, "1133334444 ")
            .campo(238, "11987654321");
        a.brancos(249, 2)
            .brancos(251, 8)
            .campo(259, "F200")
            .brancos(263, 12)
            .campo(275, "F102")
            .campo(279, "01");
        // "00002" at 291 is the number of actions of this attendance.
        a.campo(281, "01").campo(283, "S").campo(284, "2077396").campo(291, "00002").brancos(296, 2);
        // "ZUB" at 298 comes with CO_SISTEMA_ORIGEM 1; case 2, with 2, has blanks there. At 301 is
        // the default "N", and at 302 the drug-user "S".
        a.campo(298, "ZUB").campo(301, "N").campo(302, "S").campo(303, "AC ").brancos(306, 13);
        a.campo(319, d("BELA VISTA") + QByteArray(20, ' ')).campo(349, "008");
        // The e-mail keeps its lower case, and the line ends with the CPF and the "N" at 403.
        a.campo(352, d("joao@exemplo.com.br") + QByteArray(21, ' '))
            .campo(392, "12345678909")
            .campo(403, "N");
        c.atendimento = a.fecha(407);
        // Only these six values change from one action line to the next; the other fields repeat
        // the attendance's identity.
        for (const auto &[proc, data, cbo, clas, qtd, local] :
             {std::tuple{"0301080208", "20151203", "225133", "001", "000001", "C"},
              std::tuple{"0301080232", "20151210", "223905", "002", "000004", "T"}}) {
            LinhaEsperada l;
            l.campo(1, "16")
                .campo(3, "35")
                .campo(5, "201512")
                .campo(11, "2023067")
                .campo(18, "898001234567890");
            l.campo(33, "20151203")
                .campo(41, proc)
                .campo(51, cbo)
                .campo(57, "980016287380843")
                .campo(72, data);
            // The quantity is zero-filled to six digits, and the action line also carries "ZUB" at
            // 92.
            l.campo(80, "115").campo(83, clas).campo(86, qtd).campo(92, "ZUB").campo(95, local);
            l.campo(96, "12345678909");
            c.linhasAcoes << l.fecha(110);
            c.erros << l.erros;
        }
        // Errors of the action builders come first and the attendance line's come after; the test
        // only checks that the list is empty.
        c.erros << a.erros;
        casos << c;
    }
    {
        // No CNS (its zero filler), another system's record, a closing.
        CasoOuro c{"sem CNS, outro sistema, encerrado", 2, u"201511"_s, {}, {}, {}, {}, {}};
        c.colunas = {
            {u"CO_CNES"_s, u"2023067"_s},
            {u"NU_PACIENTE_CNS"_s, u"000000000000000"_s},
            {u"NU_PACIENTE_CPF"_s, u"98765432100"_s},
            {u"NO_PACIENTE"_s, u"ANA LIMA"_s},
            {u"DT_INICIAL"_s, QDate(2015, 11, 20)},
            {u"NU_PRONTUARIO"_s, u"12345"_s},
            {u"NO_PACIENTE_MAE"_s, u"ROSA LIMA"_s},
            {u"DT_NASCIMENTO"_s, QDate(1980, 5, 17)},
            {u"TP_SEXO"_s, u"F"_s},
            {u"CO_RACA_COR"_s, u"01"_s},
            {u"CO_ETNIA"_s, nulo},
            {u"CO_CEP"_s, u"04001000"_s},
            {u"CO_TIPO_LOGRADOURO"_s, u"081"_s},
            {u"DS_LOGRADOURO"_s, u"RUA DOS PINHEIROS"_s},
            {u"NU_LOGRADOURO"_s, u"12"_s},
            {u"DS_BAIRRO"_s, u"PINHEIROS"_s},
            {u"ST_PACIENTE_SITUACAO_RUA"_s, u"S"_s},
            {u"CO_PACIENTE_ORIGEM"_s, u"02"_s},
            {u"CO_CID_PRINCIPAL"_s, u"F322"_s},
            {u"ST_COB_EST_SAUDE_FAMILIA"_s, u"N"_s},
            {u"CO_PACIENTE_DESTINO"_s, u"04"_s},
            {u"DT_ENCERRAMENTO"_s, QDate(2015, 12, 15)},
            {u"NU_AUTORIZACAO"_s, u"1234567890123"_s},
            {u"CO_ENCERRAMENTO"_s, u"31"_s},
            {u"CO_CARATER_ATENDIMENTO"_s, u"01"_s},
            {u"CO_SISTEMA_ORIGEM"_s, u"2"_s},
        };
        c.acoes = {{1, u"0301080208"_s, QDate(2015, 12, 15), 2, u"115"_s, u"001"_s, u"980016287380843"_s,
                    u"225133"_s, u"C"_s}};
        LinhaEsperada a;
        // A CNS of zeros is written as it is, unlike the prontuário and the ethnicity, which
        // become blanks.
        a.campo(1, "15").campo(3, "35").campo(5, "201511").campo(11, "2023067").campo(18, "000000000000000");
        a.campo(33, "20151120").campo(41, "20151215").campo(49, d("ANA LIMA") + QByteArray(22, ' '));
        // The prontuário "12345" is left-aligned with blanks, while the 10 blanks at 154 are the
        // missing complement.
        a.campo(79, "12345     ").campo(89, d("ROSA LIMA") + QByteArray(21, ' '));
        a.campo(119, d("RUA DOS PINHEIROS") + QByteArray(13, ' ')).campo(149, "12   ").brancos(154, 10);
        a.campo(164, "04001000")
            .campo(172, "355030 ")
            .campo(179, "19800517")
            .campo(187, "F")
            .campo(188, "01");
        // No phones: the 11 positions at 227 and the 11 at 238 are blank.
        a.brancos(190, 30).campo(220, "010").brancos(223, 4).brancos(227, 11).brancos(238, 11);
        // Closing code 31 at 249 and the closing date at 251.
        a.campo(249, "31").campo(251, "20151215").campo(259, "F322").brancos(263, 12).brancos(275, 4);
        a.campo(279, "01")
            .campo(281, "02")
            .campo(283, "N")
            .brancos(284, 7)
            .campo(291, "00001")
            .campo(296, "04");
        // System origin 2 leaves the three positions at 298 blank; the authorization number goes
        // at 306.
        a.brancos(298, 3).campo(301, "S").campo(302, "N").brancos(303, 3).campo(306, "1234567890123");
        a.campo(319, d("PINHEIROS") + QByteArray(21, ' ')).campo(349, "081").brancos(352, 40);
        a.campo(392, "98765432100").campo(403, "N");
        c.atendimento = a.fecha(407);
        LinhaEsperada l;
        l.campo(1, "16").campo(3, "35").campo(5, "201511").campo(11, "2023067").campo(18, "000000000000000");
        l.campo(33, "20151120").campo(41, "0301080208").campo(51, "225133").campo(57, "980016287380843");
        // The action line also leaves the origin blank for system 2.
        l.campo(72, "20151215").campo(80, "115").campo(83, "001").campo(86, "000002").brancos(92, 3);
        l.campo(95, "C").campo(96, "98765432100");
        c.linhasAcoes << l.fecha(110);
        c.erros << a.erros << l.erros;
        casos << c;
    }
    {
        // No CPF, an accented name with a cedilla, an action with its
        // optional columns empty.
        CasoOuro c{"sem CPF, ação com opcionais vazios", 3, u"201510"_s, {}, {}, {}, {}, {}};
        c.colunas = {
            {u"CO_CNES"_s, u"2077396"_s},
            {u"NU_PACIENTE_CNS"_s, u"700000000000005"_s},
            {u"NU_PACIENTE_CPF"_s, u"00000000000"_s},
            {u"NO_PACIENTE"_s, u"JOSÉ ÇÃO"_s},
            {u"DT_INICIAL"_s, QDate(2015, 10, 5)},
            {u"DT_NASCIMENTO"_s, QDate(2001, 2, 3)},
            {u"TP_SEXO"_s, u"M"_s},
            {u"ST_PACIENTE_SEM_CPF_REGCIVIL"_s, u"S"_s},
            {u"CO_SISTEMA_ORIGEM"_s, u"1"_s},
        };
        c.acoes = {{1, u"0301080216"_s, QDate(2015, 10, 5), 1, {}, {}, {}, {}, {}}};
        LinhaEsperada a;
        a.campo(1, "15").campo(3, "35").campo(5, "201510").campo(11, "2077396").campo(18, "700000000000005");
        // "JOSÉ ÇÃO" is simplified to "JOSE CAO", and most address and contact fields are blank
        // because the case sets no such column.
        a.campo(33, "20151005").brancos(41, 8).campo(49, d("JOSE CAO") + QByteArray(22, ' ')).brancos(79, 10);
        a.brancos(89, 30).brancos(119, 30).brancos(149, 5).brancos(154, 10).brancos(164, 8).campo(172,
                                                                                                  "355030 ");
        a.campo(179, "20010203").campo(187, "M").brancos(188, 2).brancos(190, 30).campo(220, "010");
        a.brancos(223, 4).brancos(227, 11).brancos(238, 11).brancos(249, 2).brancos(251, 8).brancos(259, 4);
        a.brancos(263, 12).brancos(275, 4).brancos(279, 2).brancos(281, 2).brancos(283, 1).brancos(284, 7);
        a.campo(291, "00001")
            .brancos(296, 2)
            .campo(298, "ZUB")
            .campo(301, "N")
            .campo(302, "N")
            .brancos(303, 3);
        // The CPF of zeros is written as it is, and "S" at 403 marks the patient without a CPF.
        a.brancos(306, 13).brancos(319, 30).brancos(349, 3).brancos(352, 40).campo(392, "00000000000");
        a.campo(403, "S");
        c.atendimento = a.fecha(407);
        LinhaEsperada l;
        l.campo(1, "16").campo(3, "35").campo(5, "201510").campo(11, "2077396").campo(18, "700000000000005");
        // The action's empty optional columns become blanks: CBO at 51 and professional CNS at 57.
        l.campo(33, "20151005").campo(41, "0301080216").brancos(51, 6).brancos(57, 15).campo(72, "20151005");
        // Service, classification and local are blank, while the quantity still reads "000001".
        l.brancos(80, 3).brancos(83, 3).campo(86, "000001").campo(92, "ZUB").brancos(95, 1);
        l.campo(96, "00000000000");
        c.linhasAcoes << l.fecha(110);
        c.erros << a.erros << l.erros;
        casos << c;
    }
    return casos;
}

// The lines of a file, each of which must end with CR LF.
QList<QByteArray> linhasDoArquivo(const QString &caminho)
{
    // An unreadable file gives an empty list, so size checks fail.
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray tudo = f.readAll();
    // Any LF not preceded by CR, or a missing final CR LF, returns one marker line. Comparisons
    // then fail showing that text instead of quietly splitting wrong lines.
    if (!tudo.endsWith("\r\n") || tudo.count('\n') != tudo.count("\r\n"))
        return {"LINHAS SEM CR LF"};
    // Dropping the last terminator keeps the split from adding an empty final line.
    tudo.chop(2);
    QList<QByteArray> linhas;
    for (qsizetype i = 0;;) {
        const qsizetype fim = tudo.indexOf("\r\n", i);
        // When no CR LF is left, mid(i, -1) takes the rest as the last line and the loop returns.
        linhas << tudo.mid(i, fim < 0 ? -1 : fim - i);
        if (fim < 0)
            return linhas;
        i = fim + 2;
    }
}

// One attendance of an execucao row; an empty cmpt makes atendimentoComAcoes use the movement
// 201512 as the competence.
struct Caso {
    int sq;
    QString cmpt;
    QString fase;
    QString situacao;
    QList<int> linhas;
};

} // namespace

// Registers QList<Caso> so it can be a QTest column and be read with QFETCH.
Q_DECLARE_METATYPE(QList<Caso>)

class TstExportacao : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void linhasDoAtendimento_data();
    void linhasDoAtendimento();
    void mesPequenoByteAByte();
    void execucao_data();
    void execucao();
    void marcaSoOsEscritos();
    void atualizaExportacao();
    void exportarDeNovoRepeteOsExportados();
    void falhaAoMarcarNaoDeixaArquivo();
    void pastaInexistente();
    void linhaDeComando_data();
    void linhaDeComando();

private:
    // Each call builds a new TDMExportacao and writes into this test's temporary folder.
    ResultadoExportacao exporta(const QString &nome = u"X"_s);
    QString fase(int sq, const QString &mov = u"201512"_s);
    InstalacaoTeste inst;
    // Replaced in init(), so files from earlier tests never show up in the folder listings.
    std::unique_ptr<QTemporaryDir> saida;
};

void TstExportacao::initTestCase()
{
    // The installation and managing body are set up once for all tests.
    QVERIFY(inst.inicia());
    // The managing body's name is longer than its 30 header positions.
    preparaInstalacao(*inst.dm, u"201512"_s, u"SECRETARIA MUNICIPAL DE SAÚDE DE SÃO PAULO"_s);
    // The fixed clock makes the header date, DT_EXPORTACAO and the report's date and time
    // predictable.
    DefineRelogio([] { return QDateTime(QDate(2016, 1, 5), QTime(9, 3, 7)); });
}

void TstExportacao::cleanupTestCase()
{
    // Clears the fixed clock so it does not outlive these tests.
    DefineRelogio({});
}

void TstExportacao::init()
{
    // The global module points at this installation's data module before each test.
    DMJUVO = inst.dm.get();
    inst.mensagens.limpa();
    inst.mensagens.respostas.clear();
    // Only attendances and actions are cleared. The managing body and control rows from
    // initTestCase stay.
    limpaAtendimentos(*inst.dm);
    saida = std::make_unique<QTemporaryDir>();
}

ResultadoExportacao TstExportacao::exporta(const QString &nome)
{
    TDMExportacao e(*inst.dm);
    return e.Exporta(nome, saida->path());
}

QString TstExportacao::fase(int sq, const QString &mov)
{
    // texto commits any open transaction first, so the phase read is the one the export committed.
    return texto(inst.dm->BDJUVO,
                 u"SELECT ST_FASE FROM TB_ATENDIMENTO WHERE SQ_ATENDIMENTO = :S AND NU_CMPT_MOVIMENTO = :M"_s,
                 {{u"S"_s, sq}, {u"M"_s, mov}});
}

void TstExportacao::linhasDoAtendimento_data()
{
    QTest::addColumn<int>("caso");
    const QList<CasoOuro> casos = casosOuro();
    // Only the index goes into the row; the test rebuilds the cases, since CasoOuro is not
    // registered as a metatype.
    for (int i = 0; i < casos.size(); ++i)
        QTest::newRow(casos[i].nome) << i;
}

void TstExportacao::linhasDoAtendimento()
{
    QFETCH(int, caso);
    const CasoOuro c = casosOuro().at(caso);
    // A misplaced field in the expectation is reported first, apart from any fault in the export.
    QVERIFY2(c.erros.isEmpty(), qPrintable(c.erros.join(u"; "_s)));
    // Phase 1 with status 0 is the state the export accepts without asking.
    atendimento(*inst.dm, c.sq, u"201512"_s, c.cmpt, u"1"_s, u"0"_s, c.colunas);
    for (const Acao &a : c.acoes)
        acao(*inst.dm, c.sq, u"201512"_s, a);
    const ResultadoExportacao r = exporta();
    QCOMPARE(r.situacao, ResultadoExportacao::Concluida);
    const QList<QByteArray> linhas = linhasDoArquivo(r.arquivo);
    // One header, one attendance line and one line per action.
    QCOMPARE(linhas.size(), 2 + c.acoes.size());
    QCOMPARE(linhas[1], c.atendimento);
    for (int i = 0; i < c.linhasAcoes.size(); ++i)
        QCOMPARE(linhas[2 + i], c.linhasAcoes[i]);
}

void TstExportacao::mesPequenoByteAByte()
{
    const QList<CasoOuro> casos = casosOuro();
    for (const CasoOuro &c : casos) {
        atendimento(*inst.dm, c.sq, u"201512"_s, c.cmpt, u"1"_s, u"0"_s, c.colunas);
        for (const Acao &a : c.acoes)
            acao(*inst.dm, c.sq, u"201512"_s, a);
    }
    // " x " is trimmed and uppercased to AAX, and the competence 201512 gives the extension DEZ.
    const ResultadoExportacao r = exporta(u" x "_s);
    QCOMPARE(r.situacao, ResultadoExportacao::Concluida);
    QCOMPARE(r.arquivo, QDir(saida->path()).filePath(u"AAX.DEZ"_s));
    QCOMPARE(r.protocolo, QDir(saida->path()).filePath(u"AAX_PROTOCOLO.DEZ"_s));

    // The control rows in their order (CNES, CNS, CPF, procedure): the
    // patient without CNS (one row) starts the first group; the first row of
    // JOÃO's attendance ends it and is passed over; its second row starts a
    // group, ended by the one row of the other CNES, passed over too.
    const qint64 soma =
        (2023067LL + 0) + (301080208LL + 2) + (2023067LL + 898001234567890LL) + (301080232LL + 4);
    const QByteArray controle = QByteArray::number(soma % 1111 + 1111);
    QCOMPARE(r.campoControle, QString::fromLatin1(controle));

    LinhaEsperada h;
    // The record count goes at 14 and the control field at 20. The managing body's name is cut to
    // its 30 positions and written one byte per accented letter.
    h.campo(1, "01").campo(3, "#ZUB#").campo(8, "201512").campo(14, "000003").campo(20, controle);
    // The acronym is padded to 6 and the CNPJ takes its 14 digits.
    h.campo(24, d("SECRETARIA MUNICIPAL DE SA\xDA") + "DE ").campo(54, "SMS   ").campo(60, "46392130000118");
    h.campo(74, d("SECRETARIA MUNICIPAL DA SA\xDA") + "DE" + QByteArray(11, ' ')).campo(114, "M");
    // The program version "03.03" is padded to 15, and the kit version "201512A" comes from the
    // control row set by preparaInstalacao.
    h.campo(115, "20160105").campo(123, d("03.03") + QByteArray(10, ' ')).campo(138, "201512A");
    // The header is closed without a check field: its 144 positions end with the kit version.
    const QByteArray cabecalho = h.fecha(144, false);
    QVERIFY2(h.erros.isEmpty(), qPrintable(h.erros.join(u"; "_s)));

    // Ordered by the attendance's competence: 201510, 201511, 201512.
    QList<QByteArray> esperadas{cabecalho};
    // Attendances are written in order of their competence, so the cases go in reverse: 201510,
    // 201511, 201512, each followed by its actions.
    for (int i : {2, 1, 0})
        esperadas << casos[i].atendimento << casos[i].linhasAcoes;
    QFile f(r.arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The whole file is compared at once, including the CR LF after the last line.
    QCOMPARE(f.readAll(), esperadas.join("\r\n") + "\r\n");

    QCOMPARE(r.atendimentos, 3);
    QCOMPARE(r.acoes, 4);
    // The quantities are 1 + 4 (case 1), 2 (case 2) and 1 (case 3), which makes 8.
    QCOMPARE(r.somaQuantidades, 8);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"ARQUIVO DE EXPORTAÇÃO GERADO COM SUCESSO!"_s});
    QCOMPARE(inst.mensagens.mostradas.first().titulo, u"SUCESSO"_s);

    // The delivery report: Windows-1252, CR LF, 56 lines.
    QFile p(r.protocolo);
    QVERIFY(p.open(QIODevice::ReadOnly));
    const QByteArray relatorio = p.readAll();
    QVERIFY(relatorio.endsWith("\r\n"));
    // After the final CR LF is removed, the split on LF leaves a CR at the end of each line but
    // the last.
    QList<QByteArray> linhas = relatorio.left(relatorio.size() - 2).split('\n');
    QCOMPARE(linhas.size(), 56);
    for (QByteArray &l : linhas) {
        QVERIFY(l.endsWith('\r') || &l == &linhas.last());
        if (l.endsWith('\r'))
            l.chop(1);
    }
    QCOMPARE(linhas[2],
             d("05/01/2016  09:03:07    RELATORIO DE OCORRENCIA NA EXPORTA\xC7\xC3O DO JUVO        201512"));
    // The report carries the managing body's full name, not the 30-position cut of the header.
    QCOMPARE(linhas[9], d("     NOME : SECRETARIA MUNICIPAL DE SA\xDA") + "DE DE S\xC3O PAULO");
    QCOMPARE(linhas[26], "     NOME: " + QFile::encodeName(r.arquivo));
    QCOMPARE(linhas[27], d("     ATENDIMENTOS EXPORTADOS : 3"));
    QCOMPARE(linhas[28], d("     TOTAL DE A\xC7\xD5"
                           "ES          : 4"));
    QCOMPARE(linhas[29], d("     SOMA DAS QUANT DAS A\xC7\xD5"
                           "ES: 8"));
    QCOMPARE(linhas[44], "CAMPO DE CONTROLE : " + controle);

    // Each exported attendance moves to phase 2 and gets the clock's date as DT_EXPORTACAO.
    for (int sq : {1, 2, 3})
        QCOMPARE(fase(sq), u"2"_s);
    QCOMPARE(
        texto(inst.dm->BDJUVO, u"SELECT COUNT(*) FROM TB_ATENDIMENTO WHERE DT_EXPORTACAO = '2016-01-05'"_s),
        u"3"_s);
    // Nothing else is left in the folder (no temporary file).
    QCOMPARE(QDir(saida->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{u"AAX.DEZ"_s, u"AAX_PROTOCOLO.DEZ"_s}));
}

void TstExportacao::execucao_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QList<Caso>>("casos");
    QTest::addColumn<QList<Resposta>>("respostas");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<int>("situacao");
    QTest::addColumn<QStringList>("fases"); // of the cases, after the run
    QTest::addColumn<QString>("contagem");  // header's record count, when written

    const QString pergunta =
        u"O MOVIMENTO A SER EXPORTADO POSSUI ATENDIMENTO COM ERRO.\nO ATENDIMENTO COM ERRO NÃO "
        u"SERÁ EXPORTADO.\n\nDESEJA CONTINUAR?"_s;
    const QString sucesso = u"ARQUIVO DE EXPORTAÇÃO GERADO COM SUCESSO!"_s;
    const int concluida = ResultadoExportacao::Concluida, recusada = ResultadoExportacao::Recusada;

    // A blank name is refused before anything is checked or asked, and phases stay as they were.
    QTest::newRow("nome vazio") << u"  "_s << QList<Caso>{{1, u"201512"_s, u"1"_s, u"0"_s, {1}}}
                                << QList<Resposta>{} << QStringList{u"NOME DO ARQUIVO NÃO INFORMADO!"_s}
                                << recusada << QStringList{u"1"_s} << QString();
    QTest::newRow("nenhum atendimento")
        << u"X"_s << QList<Caso>{} << QList<Resposta>{}
        << QStringList{u"NÃO HÁ ATENDIMENTOS PARA EXPORTAR!"_s} << recusada << QStringList{} << QString();
    // 201508 is four months before 201512: outside the window.
    QTest::newRow("só de quatro meses antes")
        << u"X"_s << QList<Caso>{{1, u"201508"_s, u"1"_s, u"0"_s, {1}}} << QList<Resposta>{}
        << QStringList{u"NÃO HÁ ATENDIMENTOS PARA EXPORTAR!"_s} << recusada << QStringList{u"1"_s}
        << QString();
    // One attendance in phase 0 refuses the whole export without a question.
    QTest::newRow("um na fase 0") << u"X"_s
                                  << QList<Caso>{{1, u"201512"_s, u"1"_s, u"0"_s, {1}},
                                                 {2, u"201512"_s, u"0"_s, u"0"_s, {1}}}
                                  << QList<Resposta>{}
                                  << QStringList{u"EXISTE ATENDIMENTO SEM VERIFICAÇÃO DE PENDÊNCIA!"_s}
                                  << recusada << QStringList{u"1"_s, u"0"_s} << QString();
    // Status 1 marks an attendance with an error. The question's default is Não, so answering Não
    // or giving no scripted answer both refuse.
    QTest::newRow("com erro, resposta Não")
        << u"X"_s << QList<Caso>{{1, u"201512"_s, u"1"_s, u"0"_s, {1}}, {2, u"201512"_s, u"1"_s, u"1"_s, {1}}}
        << QList<Resposta>{Resposta::Nao} << QStringList{pergunta} << recusada << QStringList{u"1"_s, u"1"_s}
        << QString();
    QTest::newRow("com erro, resposta padrão")
        << u"X"_s << QList<Caso>{{1, u"201512"_s, u"1"_s, u"0"_s, {1}}, {2, u"201512"_s, u"1"_s, u"1"_s, {1}}}
        << QList<Resposta>{} << QStringList{pergunta} << recusada << QStringList{u"1"_s, u"1"_s} << QString();
    // With Sim only attendance 1 is written. Attendance 2 (error) and attendance 3 (outside the
    // window) stay in phase 1, and the count is 000001.
    QTest::newRow("com erro, resposta Sim")
        << u"X"_s
        << QList<Caso>{{1, u"201512"_s, u"1"_s, u"0"_s, {1}},
                       {2, u"201512"_s, u"1"_s, u"1"_s, {1}},
                       {3, u"201508"_s, u"1"_s, u"0"_s, {1}}}
        << QList<Resposta>{Resposta::Sim} << QStringList{pergunta, sucesso} << concluida
        << QStringList{u"2"_s, u"1"_s, u"1"_s} << u"000001"_s;
    // With every attendance in error, Sim gives a file with only the header, count 000000, and no
    // attendance marked.
    QTest::newRow("todos com erro, Sim: só o cabeçalho")
        << u"X"_s << QList<Caso>{{1, u"201512"_s, u"1"_s, u"1"_s, {1}}} << QList<Resposta>{Resposta::Sim}
        << QStringList{pergunta, sucesso} << concluida << QStringList{u"1"_s} << u"000000"_s;
    // An attendance already in phase 2 is written again alongside one from 201510, inside the
    // window. Both end in phase 2.
    QTest::newRow("já exportado e verificado")
        << u"X"_s
        << QList<Caso>{{1, u"201512"_s, u"2"_s, u"0"_s, {1}}, {2, u"201510"_s, u"1"_s, u"0"_s, {1, 2}}}
        << QList<Resposta>{} << QStringList{sucesso} << concluida << QStringList{u"2"_s, u"2"_s}
        << u"000002"_s;
}

void TstExportacao::execucao()
{
    QFETCH(QString, nome);
    QFETCH(QList<Caso>, casos);
    QFETCH(QList<Resposta>, respostas);
    QFETCH(QStringList, mensagens);
    QFETCH(int, situacao);
    QFETCH(QStringList, fases);
    QFETCH(QString, contagem);

    for (const Caso &c : casos)
        atendimentoComAcoes(*inst.dm, c.sq, u"201512"_s, c.fase, c.situacao, c.linhas, c.cmpt);
    // Scripted answers are consumed by the questions in order; with none, the question's default
    // is taken.
    inst.mensagens.respostas = respostas;
    const ResultadoExportacao r = exporta(nome);
    QCOMPARE(inst.mensagens.textos(), mensagens);
    QCOMPARE(int(r.situacao), situacao);
    for (int i = 0; i < casos.size(); ++i)
        QCOMPARE(fase(casos[i].sq), fases[i]);
    // Only the error question is checked for its Sim/Não buttons and its Não default.
    if (!mensagens.isEmpty() && mensagens.first().startsWith(u"O MOVIMENTO"_s)) {
        const Mensagem &m = inst.mensagens.mostradas.first();
        QCOMPARE(m.titulo, u"AVISO"_s);
        QCOMPARE(m.botoes, Botoes::SimNao);
        QCOMPARE(m.padrao, Resposta::Nao);
    } else if (situacao == ResultadoExportacao::Recusada) {
        QCOMPARE(inst.mensagens.mostradas.first().titulo, u"AVISO"_s);
        QCOMPARE(inst.mensagens.mostradas.first().icone, Icone::Aviso);
    }
    const QStringList arquivos = QDir(saida->path()).entryList(QDir::Files | QDir::Hidden);
    if (situacao != ResultadoExportacao::Concluida) {
        // A refusal leaves no file at all, not even a report or a partial file.
        QVERIFY2(arquivos.isEmpty(), qPrintable(arquivos.join(u' ')));
        return;
    }
    const QList<QByteArray> linhas = linhasDoArquivo(r.arquivo);
    // mid(13, 6) is header positions 14–19, the record count.
    QCOMPARE(linhas.first().mid(13, 6), contagem.toLatin1());
    // Every attendance line is followed by its actions only.
    int atendimentos = 0, acoes = 0;
    // The header is skipped and every other line is counted by its record type.
    for (const QByteArray &l : linhas.mid(1)) {
        atendimentos += l.startsWith("15");
        acoes += l.startsWith("16");
    }
    QCOMPARE(QByteArray::number(atendimentos).rightJustified(6, '0'), contagem.toLatin1());
    QCOMPARE(r.atendimentos, atendimentos);
    QCOMPARE(r.acoes, acoes);
    QVERIFY(QFileInfo::exists(r.protocolo));
}

void TstExportacao::marcaSoOsEscritos()
{
    // 1: actions numbered 2 and 3 only; 2: no action at all; 3: action 1.
    atendimentoComAcoes(*inst.dm, 1, u"201512"_s, u"1"_s, u"0"_s, {2, 3});
    atendimentoComAcoes(*inst.dm, 2, u"201512"_s, u"1"_s, u"0"_s, {});
    atendimentoComAcoes(*inst.dm, 3, u"201512"_s, u"1"_s, u"0"_s, {1});
    const ResultadoExportacao r = exporta();
    QCOMPARE(r.situacao, ResultadoExportacao::Concluida);
    const QList<QByteArray> linhas = linhasDoArquivo(r.arquivo);
    QStringList tipos;
    for (const QByteArray &l : linhas)
        tipos << QString::fromLatin1(l.left(2));
    // The attendance line comes before its first action whatever its number.
    QCOMPARE(tipos, (QStringList{u"01"_s, u"15"_s, u"16"_s, u"16"_s, u"15"_s, u"16"_s}));
    // Positions 291–295 hold 00002 for attendance 1: the count of its actions, not their highest
    // number.
    QCOMPARE(linhas[1].mid(290, 5), QByteArray("00002"));
    QCOMPARE(linhas[0].mid(13, 6), QByteArray("000002"));
    QCOMPARE(r.atendimentos, 2);
    QCOMPARE(r.acoes, 3);
    // Marked: exactly the attendances written.
    QCOMPARE(fase(1), u"2"_s);
    QCOMPARE(fase(2), u"1"_s);
    QCOMPARE(fase(3), u"2"_s);
    // Attendance 2 keeps a null DT_EXPORTACAO, which texto returns as an empty string.
    QCOMPARE(texto(inst.dm->BDJUVO, u"SELECT DT_EXPORTACAO FROM TB_ATENDIMENTO WHERE SQ_ATENDIMENTO = 2"_s),
             QString());
}

void TstExportacao::atualizaExportacao()
{
    atendimentoComAcoes(*inst.dm, 1, u"201512"_s, u"1"_s, u"0"_s, {1});
    atendimentoComAcoes(*inst.dm, 2, u"201512"_s, u"1"_s, u"0"_s, {});  // no action: not in the file
    atendimentoComAcoes(*inst.dm, 3, u"201512"_s, u"2"_s, u"0"_s, {2}); // exported before
    atendimentoComAcoes(*inst.dm, 4, u"201512"_s, u"1"_s, u"1"_s, {1}); // with findings
    atendimentoComAcoes(*inst.dm, 5, u"201512"_s, u"0"_s, u"0"_s, {1}); // changed since its check
    atendimentoComAcoes(*inst.dm, 6, u"201512"_s, u"1"_s, u"0"_s, {1}, u"201508"_s); // before the window
    {
        TDMExportacao e(*inst.dm);
        // Only 1 and 3 qualify: 2 has no action, 4 has an error, 5 is in phase 0 and 6 is outside
        // the window. Confirma commits the marking.
        QCOMPARE(e.AtualizaExportacao(), 2);
        e.Confirma();
    }
    const QStringList fases{u"2"_s, u"1"_s, u"2"_s, u"1"_s, u"0"_s, u"1"_s};
    for (int sq = 1; sq <= 6; ++sq)
        QCOMPARE(fase(sq), fases[sq - 1]);
    const QString data = u"SELECT DT_EXPORTACAO FROM TB_ATENDIMENTO WHERE SQ_ATENDIMENTO = :S"_s;
    QCOMPARE(QDate::fromString(texto(inst.dm->BDJUVO, data, {{u"S"_s, 1}}), Qt::ISODate), QDate(2016, 1, 5));
    QCOMPARE(QDate::fromString(texto(inst.dm->BDJUVO, data, {{u"S"_s, 3}}), Qt::ISODate), QDate(2016, 1, 5));
    for (int sq : {2, 4, 5, 6})
        QCOMPARE(texto(inst.dm->BDJUVO, data, {{u"S"_s, sq}}), QString());

    // Another number than the file's: nothing is marked.
    executa(inst.dm->BDJUVO,
            u"UPDATE TB_ATENDIMENTO SET ST_FASE = '1', DT_EXPORTACAO = NULL WHERE ST_FASE = '2'"_s);
    {
        TDMExportacao e(*inst.dm);
        // Expecting 3 when only 2 qualify throws ErroBanco. After Desfaz the phases are still 1.
        QVERIFY_THROWS_EXCEPTION(ErroBanco, e.AtualizaExportacao(3));
        e.Desfaz();
    }
    QCOMPARE(fase(1), u"1"_s);
    QCOMPARE(fase(3), u"1"_s);
}

void TstExportacao::exportarDeNovoRepeteOsExportados()
{
    atendimentoComAcoes(*inst.dm, 1, u"201512"_s, u"1"_s, u"0"_s, {1});
    const ResultadoExportacao primeira = exporta();
    QCOMPARE(primeira.situacao, ResultadoExportacao::Concluida);
    QFile f(primeira.arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray antes = f.readAll();
    f.close();
    atendimentoComAcoes(*inst.dm, 2, u"201512"_s, u"1"_s, u"0"_s, {1});
    // Exporting again under the same name rewrites the file with attendance 1, already in phase 2,
    // plus the new attendance 2.
    const ResultadoExportacao segunda = exporta();
    QCOMPARE(segunda.situacao, ResultadoExportacao::Concluida);
    QCOMPARE(segunda.atendimentos, 2);
    // Reopens the same path, so the larger size is the rewritten file.
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray depois = f.readAll();
    QVERIFY(depois.size() > antes.size());
    QCOMPARE(fase(2), u"2"_s);
}

void TstExportacao::falhaAoMarcarNaoDeixaArquivo()
{
    atendimentoComAcoes(*inst.dm, 1, u"201512"_s, u"1"_s, u"0"_s, {1});
    // The database refuses the marking.
    executa(inst.dm->BDJUVO, u"CREATE EXCEPTION EX_TESTE_EXPORTACAO 'MARCACAO RECUSADA'"_s);
    // The trigger makes the database refuse any update that sets phase 2, so marking fails after
    // the file would have been written.
    executa(inst.dm->BDJUVO, u"CREATE TRIGGER TG_TESTE_EXPORTACAO FOR TB_ATENDIMENTO BEFORE UPDATE AS "
                             u"BEGIN IF (NEW.ST_FASE = '2') THEN EXCEPTION EX_TESTE_EXPORTACAO; END"_s);
    // A file of a previous export stays as it was.
    const QString anterior = QDir(saida->path()).filePath(u"AAX.DEZ"_s);
    {
        QFile f(anterior);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("ANTERIOR\r\n");
    }
    const ResultadoExportacao r = exporta();
    // Dropped before the assertions, so a failing check cannot leave the trigger behind for the
    // later tests.
    executa(inst.dm->BDJUVO, u"DROP TRIGGER TG_TESTE_EXPORTACAO"_s);
    executa(inst.dm->BDJUVO, u"DROP EXCEPTION EX_TESTE_EXPORTACAO"_s);

    QCOMPARE(r.situacao, ResultadoExportacao::Falhou);
    QCOMPARE(inst.mensagens.mostradas.size(), 1);
    QCOMPARE(inst.mensagens.mostradas[0].titulo, u"ERRO"_s);
    QVERIFY(inst.mensagens.mostradas[0].texto.startsWith(u"ERRO AO ATUALIZAR DATA DA EXPORTAÇÃO!"_s));
    QVERIFY(inst.mensagens.mostradas[0].texto.contains(u"MARCACAO RECUSADA"_s));
    QCOMPARE(fase(1), u"1"_s);
    QFile f(anterior);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("ANTERIOR\r\n"));
    // The earlier AAX.DEZ is untouched, and no report or other file is left next to it.
    QCOMPARE(QDir(saida->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"AAX.DEZ"_s});
}

void TstExportacao::pastaInexistente()
{
    atendimentoComAcoes(*inst.dm, 1, u"201512"_s, u"1"_s, u"0"_s, {1});
    TDMExportacao e(*inst.dm);
    // The output folder does not exist, so the file cannot be created; nothing is marked.
    const ResultadoExportacao r = e.Exporta(u"X"_s, saida->filePath(u"nao/existe"_s));
    QCOMPARE(r.situacao, ResultadoExportacao::Falhou);
    QCOMPARE(inst.mensagens.mostradas.size(), 1);
    QCOMPARE(inst.mensagens.mostradas[0].titulo, u"ERRO"_s);
    QVERIFY(inst.mensagens.mostradas[0].texto.startsWith(u"NÃO FOI POSSÍVEL GERAR O ARQUIVO!"_s));
    QCOMPARE(fase(1), u"1"_s);
}

void TstExportacao::linhaDeComando_data()
{
    QTest::addColumn<QStringList>("opcoes");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("arquivo");
    // With an attendance in error the command line also asks; it exits with 1 unless --sim is
    // given.
    QTest::newRow("com erro, padrão Não") << QStringList{} << 1 << false;
    QTest::newRow("com erro, --nao") << QStringList{u"--nao"_s} << 1 << false;
    QTest::newRow("com erro, --sim") << QStringList{u"--sim"_s} << 0 << true;
}

void TstExportacao::linhaDeComando()
{
    QFETCH(QStringList, opcoes);
    QFETCH(int, status);
    QFETCH(bool, arquivo);
    atendimentoComAcoes(*inst.dm, 1, u"201512"_s, u"1"_s, u"0"_s, {1});
    atendimentoComAcoes(*inst.dm, 2, u"201512"_s, u"1"_s, u"1"_s, {1});
    QProcess cli;
    // JUVO_CLI is the command's path; --pasta selects the test installation, and the options come
    // before the exportar command, the name and the folder.
    cli.start(QStringLiteral(JUVO_CLI), QStringList{u"--pasta"_s, inst.pasta.path()} + opcoes +
                                            QStringList{u"exportar"_s, u"cli1"_s, saida->path()});
    QVERIFY(cli.waitForFinished(60000));
    const QString out = QString::fromUtf8(cli.readAllStandardOutput());
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    QCOMPARE(cli.exitCode(), status);
    // The question is written to the error output whatever the answer.
    QVERIFY2(err.contains(u"DESEJA CONTINUAR?"_s), qPrintable(err));
    // The name cli1 is uppercased into AACLI1, and the competence gives DEZ.
    const QString caminho = QDir(saida->path()).filePath(u"AACLI1.DEZ"_s);
    QCOMPARE(QFileInfo::exists(caminho), arquivo);
    QCOMPARE(QFileInfo::exists(TDMExportacao::CaminhoProtocolo(caminho)), arquivo);
    if (arquivo) {
        QVERIFY2(out.contains(u"ARQUIVO: "_s + caminho), qPrintable(out));
        QVERIFY2(out.contains(u"PROTOCOLO: "_s + TDMExportacao::CaminhoProtocolo(caminho)), qPrintable(out));
        QCOMPARE(fase(1), u"2"_s);
    } else {
        QCOMPARE(fase(1), u"1"_s);
    }
    // The attendance in error is never marked, even with --sim.
    QCOMPARE(fase(2), u"1"_s);
}

QTEST_GUILESS_MAIN(TstExportacao)
#include "tst_exportacao.moc"
