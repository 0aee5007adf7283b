/*
 * Runs a Qt Test suite against the attendance data module, with every test sharing one
 * InstalacaoTeste that is started once and emptied before each test. Tests seed rows with the
 * Insere and InserePaciente helpers, build a TDMAtendimento over the installation's module, act
 * through it, then read the tables back with Valor, Linha and Linhas. Data-driven slots pair a
 * _data function that adds columns and rows with a body that reads them through QFETCH in the same
 * order. Tests that need a freshly started record go through novoRegistro.
 */
#include "BaseAtendimento.h"

#include "attendance/ModeloAcoes.h"
#include "attendance/UDMAtendimento.h"
#include "consistency/UDMConsistencia.h"
#include "data/UFuncoesBanco.h"
#include "util/UFuncoes.h"

#include <QSqlQueryModel>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace BaseAtendimento;

// The attendance window's core on real databases: the key rules, the record
// buffer with its lines, the patient pulled and written back, the save with
// its fixed values and refusals, the list statement and the deletions.
class TstAtendimento : public QObject
{
    Q_OBJECT
private slots:
    // Fails the whole case if the installation cannot start, since Qt Test runs no test slot after
    // a failed initTestCase.
    void initTestCase();
    // Runs before every test slot, so each test sees an empty database and the default competence.
    void init();

    void identificacao_data();
    void identificacao();
    void cnesDaChave_data();
    void cnesDaChave();
    void caracteres_data();
    void caracteres();
    void linhasDosAchados();

    void larguras();
    void datasDoRegistro_data();
    void datasDoRegistro();
    void geradorDoAno();
    void duplicado_data();
    void duplicado();
    void semIdentificacao();
    void pacientePuxadoCortado();
    void pacienteNovoNaPrimeiraLinha();
    void valoresFixos();
    void devolvePaciente_data();
    void devolvePaciente();
    void pacienteRecusadoNaoImpedeGravacao();
    void renumeraLinhas();
    void recusas_data();
    void recusas();
    void alteradoPorOutraEstacao_data();
    void alteradoPorOutraEstacao();

    void filtroLocalizar_data();
    void filtroLocalizar();
    void filtroDeErros_data();
    void filtroDeErros();
    void exclusoes();
    void acoesDaLista();

private:
    // Returns null when the record cannot be started, so callers test the pointer with QVERIFY
    // before use.
    std::unique_ptr<TDMAtendimento> novoRegistro(const QString &identificacao = CPF1);
    // Shared by all slots, so its database state carries across tests unless init clears it.
    InstalacaoTeste inst;
};

// Checks the fixture identifiers against the validators first, so a test expecting acceptance
// cannot fail because of a bad constant.
void TstAtendimento::initTestCase()
{
    QVERIFY(inst.inicia());
    inst.dm->CompetenciaAtual = Competencia;
    // Reference data is filled once here and is not touched by the per-test Limpa, so tests can
    // rely on procedure names and similar lookups.
    PreencheReferencia(*inst.dm);
    QVERIFY(CNESValido(CNES()));
    for (const QString &c : {CPF1, CPF2})
        QVERIFY(CPFValido(c));
    for (const QString &c : {CNS1, CNS2})
        QVERIFY(CNSValido(c));
}

void TstAtendimento::init()
{
    // The global pointer is set again before every test, not only once.
    DMJUVO = inst.dm.get();
    // geradorDoAno moves the current competence to 203112 and 203201, so it is restored here;
    // otherwise later tests would number and match records under the wrong year.
    inst.dm->CompetenciaAtual = Competencia;
    // Logged messages and queued answers are dropped so one test's replies cannot be consumed by
    // the next.
    inst.mensagens.limpa();
    inst.mensagens.respostas.clear();
    // Emptying the tables is what lets tests assert exact COUNT(*) values such as 0 or 1.
    Limpa(inst.dm->BDJUVO);
}

// Builds a new module over the installation's one and starts a record for month 01/2026, the
// fixture CNES and admission 10/01/2026; the screen values filled by IniciaRegistro are discarded.
std::unique_ptr<TDMAtendimento> TstAtendimento::novoRegistro(const QString &identificacao)
{
    auto dm = std::make_unique<TDMAtendimento>(*inst.dm);
    ChaveAtendimento c;
    c.mes = u"01/2026"_s;
    c.cnes = CNES();
    c.identificacao = identificacao;
    // The no-CPF box follows the identification length: an 11-character CPF gives false, a
    // 15-character CNS or an empty string gives true.
    c.semCpf = identificacao.size() > 11 || identificacao.isEmpty();
    c.admissao = u"10/01/2026"_s;
    ValoresDaTela tela;
    if (!dm->IniciaRegistro(c, tela))
        return nullptr;
    return dm;
}

// The required columns a record needs to be stored, as the entry pages fill
// them.
static void preencheObrigatorios(BufferAtendimento &r)
{
    r.DefineValor(u"NO_PACIENTE"_s, u"JOSE DA SILVA"_s);
    r.DefineValor(u"TP_SEXO"_s, u"M"_s);
    r.DefineValor(u"CO_NACIONALIDADE"_s, u"010"_s);
    r.DefineValor(u"CO_MUNICIPIO"_s, u"355030"_s);
    r.DefineValor(u"ST_PACIENTE_SITUACAO_RUA"_s, u"N"_s);
}

// Each call gives one complete action line dated 12/01/2026, two days after the admission used by
// novoRegistro; the parameter lets a test add a second, different procedure.
static QVariantMap acao(const QString &procedimento = Procedimento1)
{
    return {{u"CO_PROCEDIMENTO"_s, procedimento},
            {u"DT_REALIZACAO"_s, QDate(2026, 1, 12)},
            {u"NU_QUANTIDADE"_s, 1},
            {u"CO_SERVICO"_s, u"115"_s},
            {u"CO_CLASSIFICACAO"_s, u"001"_s},
            {u"NU_CNS_PROFISSIONAL"_s, CNSProfissional},
            {u"CO_CBO"_s, u"225133"_s},
            {u"CO_INE"_s, u"0000000000"_s},
            {u"CO_LOCAL_REALIZACAO"_s, u"C"_s}};
}

// ------------------------------------------------------------------- rules

void TstAtendimento::identificacao_data()
{
    QTest::addColumn<QString>("digitada");
    QTest::addColumn<bool>("semCpfAntes");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("semCpf");
    QTest::addColumn<bool>("valida");
    QTest::addColumn<int>("tipo");
    // An empty entry leaves the box as it was (true in, true out) and has no identification type.
    QTest::newRow("vazia mantém a caixa")
        << u""_s << true << u""_s << true << true << int(TipoIdentificacao::Nenhuma);
    QTest::newRow("CPF desmarca") << CPF1 << true << CPF1 << false << true << int(TipoIdentificacao::CPF);
    // A 10-digit CPF is padded on the left to 11: "1234567890" becomes "01234567890".
    QTest::newRow("CPF curto completado")
        << u"1234567890"_s << true << u"01234567890"_s << false << true << int(TipoIdentificacao::CPF);
    // A failing CPF keeps its text and the box state but is reported invalid.
    QTest::newRow("CPF inválido") << u"12345678900"_s << false << u"12345678900"_s << false << false
                                  << int(TipoIdentificacao::CPF);
    QTest::newRow("CNS marca") << CNS1 << false << CNS1 << true << true << int(TipoIdentificacao::CNS);
    // Any entry longer than 11 characters is treated as a CNS and padded to 15: "123456789012"
    // becomes "000123456789012", which marks the box and fails validation.
    QTest::newRow("12 caracteres é CNS")
        << u"123456789012"_s << false << u"000123456789012"_s << true << false << int(TipoIdentificacao::CNS);
    QTest::newRow("11 caracteres é CPF")
        << u"00000000191"_s << true << u"00000000191"_s << false << true << int(TipoIdentificacao::CPF);
}

void TstAtendimento::identificacao()
{
    QFETCH(QString, digitada);
    QFETCH(bool, semCpfAntes);
    QFETCH(QString, texto);
    QFETCH(bool, semCpf);
    QFETCH(bool, valida);
    QFETCH(int, tipo);
    // The type is recomputed from the returned text rather than the typed one, so the rows show
    // that padding moves an entry into the right class.
    const ResultadoIdentificacao r = VerificaIdentificacao(digitada, semCpfAntes);
    QCOMPARE(r.texto, texto);
    QCOMPARE(r.semCpf, semCpf);
    QCOMPARE(r.valida, valida);
    QCOMPARE(int(TipoDaIdentificacao(r.texto)), tipo);
}

void TstAtendimento::cnesDaChave_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("completo");
    QTest::addColumn<bool>("valido");
    // An empty CNES is accepted and stays empty.
    QTest::newRow("vazio") << u""_s << u""_s << true;
    // Padding to 7 digits happens before the check, so "0001234" is what is judged and written
    // back.
    QTest::newRow("1234 completado antes da verificação") << u"1234"_s << u"0001234"_s << false;
    QTest::newRow("válido") << CNES() << CNES() << true;
    // The valid CNES here starts with a zero, so typing it without that zero shows padding
    // restoring a valid value.
    const QString comZero = AcrescentaDigitoMod11(u"012345"_s, 6, u"765432"_s);
    QTest::newRow("válido sem zeros") << comZero.mid(1) << comZero << true;
}

void TstAtendimento::cnesDaChave()
{
    QFETCH(QString, digitado);
    QFETCH(QString, completo);
    QFETCH(bool, valido);
    QString c;
    // The completed text is written through the pointer whether or not the CNES is valid, as the
    // "1234" row shows.
    QCOMPARE(VerificaCNESDaChave(digitado, &c), valido);
    QCOMPARE(c, completo);
}

void TstAtendimento::caracteres_data()
{
    QTest::addColumn<QString>("caracteres");
    QTest::addColumn<bool>("email");
    QTest::addColumn<bool>("aceito");
    // Letters, digits, space and @ pass in ordinary fields.
    QTest::newRow("letras, dígitos, espaço, arroba") << u"AZaz09 @"_s << false << true;
    // Punctuation and accented letters, both cases, are refused in ordinary fields.
    for (const QString &c : {u"."_s, u"-"_s, u"_"_s, u"'"_s, u","_s, u"/"_s, u"Ç"_s, u"ã"_s, u"é"_s})
        QTest::newRow(qPrintable(u"campo comum: "_s + c)) << c << false << false;
    // The e-mail mode adds dot, hyphen, underscore and @ to what is accepted.
    for (const QString &c : {u"."_s, u"-"_s, u"_"_s, u"@"_s})
        QTest::newRow(qPrintable(u"e-mail: "_s + c)) << c << true << true;
    // The e-mail mode still refuses the apostrophe, ç and the semicolon.
    for (const QString &c : {u"'"_s, u"ç"_s, u";"_s})
        QTest::newRow(qPrintable(u"e-mail recusa: "_s + c)) << c << true << false;
}

void TstAtendimento::caracteres()
{
    QFETCH(QString, caracteres);
    QFETCH(bool, email);
    QFETCH(bool, aceito);
    // Each character of the row is checked on its own, so one row covers a whole group of
    // characters.
    for (QChar c : caracteres)
        QCOMPARE(CaractereAceito(c, email), aceito);
}

// Each finding becomes one line: its number padded to three digits plus six spaces, the looked-up
// message trimmed and padded to 50, a space, then the complement padded to 50. The findings keep
// their given order (1, 12, 3), and the two header lines come first.
void TstAtendimento::linhasDosAchados()
{
    const QList<Achado> achados = {
        {1, u"001"_s, u"CNS: 123"_s}, {12, u"999"_s, u"SEM TEXTO"_s}, {3, u"007"_s, QString(60, u'X')}};
    // The lookup returns an empty message for "999", which yields 50 blanks for that line, and a
    // 55-character message for "007" to test overlong values.
    const QStringList l = LinhasDosAchados(achados, [](const QString &c) {
        // The spaces around this message are trimmed before padding, as the expected third line
        // shows.
        return c == u"001" ? u" CNS DO PACIENTE INVÁLIDO "_s : c == u"007" ? QString(55, u'M') : QString();
    });
    QCOMPARE(l.size(), 5);
    QCOMPARE(l[0], u"Nº Erro  Mensagem de Erro                                   Complemento do Erro"_s);
    QCOMPARE(l[0].size(), 79);
    // The dashed line is longer than the header and is checked by exact length.
    QCOMPARE(l[1], QString(147, u'-'));
    QCOMPARE(l[2], u"001      "_s + u"CNS DO PACIENTE INVÁLIDO"_s.leftJustified(50) + u' ' +
                       u"CNS: 123"_s.leftJustified(50));
    // Number 12 is shown as "012", and a missing message becomes 50 spaces.
    QCOMPARE(l[3], u"012      "_s + QString(50, u' ') + u' ' + u"SEM TEXTO"_s.leftJustified(50));
    // A value at or beyond its width is neither filled nor cut.
    QCOMPARE(l[4], u"003      "_s + QString(55, u'M') + u' ' + QString(60, u'X'));
}

// ------------------------------------------------------------------ buffer

void TstAtendimento::larguras()
{
    // AbreVazio takes the column layout from the database without reading any row, so widths come
    // from the table definition.
    BufferAtendimento r;
    r.AbreVazio(inst.dm->BDJUVO);
    QCOMPARE(r.Largura(u"NO_PACIENTE"_s), 30);
    QCOMPARE(r.Largura(u"NU_PACIENTE_CNS"_s), 15);
    QCOMPARE(r.Largura(u"DS_COMPLEMENTO"_s), 10);
    // A non-text column reports width 0.
    QCOMPARE(r.Largura(u"SQ_ATENDIMENTO"_s), 0);
    QVERIFY(r.EhData(u"DT_ENCERRAMENTO"_s));
    // A row must be added before values can be set.
    r.Insere();
    // Text longer than the column is cut to the width: 40 letters are stored as 30.
    r.DefineValor(u"NO_PACIENTE"_s, QString(40, u'A'));
    QCOMPARE(r.Texto(u"NO_PACIENTE"_s), QString(30, u'A'));
    // An empty string is stored as null, not as an empty value.
    r.DefineValor(u"DS_EMAIL"_s, QString());
    QVERIFY(r.Valor(u"DS_EMAIL"_s).isNull());
}

void TstAtendimento::datasDoRegistro_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("aceito");
    QTest::addColumn<QVariant>("guardado");
    // Date columns are preset to this date so a refused entry can be shown leaving the earlier
    // value in place.
    const QVariant antes = QDate(2026, 2, 1);
    // A null QDate variant, so the expected value has the same type as a cleared date column.
    const QVariant nula = QVariant(QMetaType::fromType<QDate>());
    QTest::newRow("conclusão completa")
        << u"DT_ENCERRAMENTO"_s << u"15/03/2026"_s << true << QVariant(QDate(2026, 3, 15));
    // A date made only of the mask's separators and blanks clears the column to null.
    QTest::newRow("conclusão vazia") << u"DT_ENCERRAMENTO"_s << u"  /  /    "_s << true << nula;
    QTest::newRow("conclusão só a máscara") << u"DT_ENCERRAMENTO"_s << u"//"_s << true << nula;
    // A position left blank is no longer dropped without a word.
    QTest::newRow("conclusão com dia de um dígito")
        << u"DT_ENCERRAMENTO"_s << u"1/03/2026"_s << false << antes;
    QTest::newRow("conclusão com lacuna") << u"DT_ENCERRAMENTO"_s << u"15/0 /2026"_s << false << antes;
    // 31 February does not exist, so the entry is refused and the old date stays.
    QTest::newRow("conclusão impossível") << u"DT_ENCERRAMENTO"_s << u"31/02/2026"_s << false << antes;
    QTest::newRow("nascimento") << u"DT_NASCIMENTO"_s << u"01/02/1980"_s << true
                                << QVariant(QDate(1980, 2, 1));
    // The hyphen is removed before storing: "01310-100" becomes "01310100".
    QTest::newRow("CEP sem hífen") << u"CO_CEP"_s << u"01310-100"_s << true << QVariant(u"01310100"_s);
    QTest::newRow("autorização sem hífen")
        << u"NU_AUTORIZACAO"_s << u"352600000001-2"_s << true << QVariant(u"3526000000012"_s);
}

void TstAtendimento::datasDoRegistro()
{
    QFETCH(QString, coluna);
    QFETCH(QString, digitado);
    QFETCH(bool, aceito);
    QFETCH(QVariant, guardado);
    BufferAtendimento r;
    r.AbreVazio(inst.dm->BDJUVO);
    r.Insere();
    // Only date columns get a starting value; text columns start null.
    if (r.EhData(coluna))
        r.DefineValor(coluna, QDate(2026, 2, 1));
    // DefineTexto reports whether it took the entry.
    QCOMPARE(r.DefineTexto(coluna, digitado), aceito);
    QVERIFY(MesmoValor(r.Valor(coluna), guardado));
    // Nullness is compared on its own as well as by MesmoValor.
    QCOMPARE(r.Valor(coluna).isNull(), guardado.isNull());
}

// ------------------------------------------------------------------ record

void TstAtendimento::geradorDoAno()
{
    // Year 2031 is used because no other data reaches it, so its generator is known to be absent
    // beforehand.
    inst.dm->CompetenciaAtual = u"203112"_s;
    QVERIFY(!ExisteGeradorAtendimento(u"2031"_s));
    // Starting a record is what creates the year's generator and takes the first number.
    auto dm = novoRegistro();
    QVERIFY(dm);
    QVERIFY(ExisteGeradorAtendimento(u"2031"_s));
    const BufferAtendimento &r = dm->ClntCadastroAtendimento;
    QCOMPARE(r.Valor(u"SQ_ATENDIMENTO"_s).toInt(), 1);
    // The movement competence comes from the current competence, while the attendance competence
    // comes from the typed month.
    QCOMPARE(r.Texto(u"NU_CMPT_MOVIMENTO"_s), u"203112"_s);
    // The typed month, not the current competence.
    QCOMPARE(r.Texto(u"NU_CMPT_ATENDIMENTO"_s), u"202601"_s);
    QCOMPARE(r.Texto(u"TP_INSTRUMENTO"_s), u"2"_s);
    QCOMPARE(r.Texto(u"ST_ATENDIMENTO"_s), u"0"_s);
    QCOMPARE(r.Texto(u"ST_FASE"_s), u"0"_s);
    QCOMPARE(r.Valor(u"DT_INICIAL"_s).toDate(), QDate(2026, 1, 10));
    QCOMPARE(r.Texto(u"NU_PACIENTE_CPF"_s), CPF1);
    QCOMPARE(r.Texto(u"NU_PACIENTE_CNS"_s), CNSZerado);
    QCOMPARE(r.Texto(u"ST_PACIENTE_SEM_CPF_REGCIVIL"_s), u"N"_s);
    // A started record is flagged as new and has no action lines yet.
    QVERIFY(dm->NovoRegistro);
    QCOMPARE(dm->ContadorLinhas, 0);
    // The next one of the same year follows; another year starts again.
    QCOMPARE(novoRegistro()->ClntCadastroAtendimento.Valor(u"SQ_ATENDIMENTO"_s).toInt(), 2);
    inst.dm->CompetenciaAtual = u"203201"_s;
    // A different year uses its own generator and starts again at 1.
    QCOMPARE(novoRegistro()->ClntCadastroAtendimento.Valor(u"SQ_ATENDIMENTO"_s).toInt(), 1);
}

// Each row stores one attendance with the given movement, month and identification, then looks it
// up with the typed month 01/2026.
void TstAtendimento::duplicado_data()
{
    QTest::addColumn<QString>("movimento");
    QTest::addColumn<QString>("mes");
    QTest::addColumn<QString>("identificacaoGuardada");
    QTest::addColumn<QString>("identificacaoDigitada");
    QTest::addColumn<bool>("existe");
    QTest::newRow("mesma chave por CPF") << u"202601"_s << u"202601"_s << CPF1 << CPF1 << true;
    QTest::newRow("outro CPF") << u"202601"_s << u"202601"_s << CPF1 << CPF2 << false;
    QTest::newRow("mesma chave por CNS") << u"202601"_s << u"202601"_s << CNS1 << CNS1 << true;
    QTest::newRow("CPF guardado, CNS digitado") << u"202601"_s << u"202601"_s << CPF1 << CNS1 << false;
    // The movement competence is compared with the typed month: a record
    // created under another current competence is not found.
    QTest::newRow("outro movimento, mesmo mês") << u"202602"_s << u"202601"_s << CPF1 << CPF1 << false;
    // The stored month is 202512 but the movement is 202601, and it is found: the typed month is
    // matched against the movement, not the stored month.
    QTest::newRow("movimento igual ao mês digitado") << u"202601"_s << u"202512"_s << CPF1 << CPF1 << true;
    // Without identification only competence, CNES and date count.
    QTest::newRow("sem identificação") << u"202601"_s << u"202601"_s << CPF1 << u""_s << true;
}

void TstAtendimento::duplicado()
{
    QFETCH(QString, movimento);
    QFETCH(QString, mes);
    QFETCH(QString, identificacaoGuardada);
    QFETCH(QString, identificacaoDigitada);
    QFETCH(bool, existe);
    Atendimento a;
    a.movimento = movimento;
    a.mes = mes;
    // More than 11 characters is stored as a CNS with the zero CPF filler; otherwise the value is
    // stored as the CPF.
    if (identificacaoGuardada.size() > 11) {
        a.cns = identificacaoGuardada;
        a.cpf = CPFZerado;
    } else {
        a.cpf = identificacaoGuardada;
    }
    Insere(inst.dm->BDJUVO, a);
    TDMAtendimento dm(*inst.dm);
    ChaveAtendimento c;
    c.mes = u"01/2026"_s;
    c.cnes = CNES();
    c.identificacao = identificacaoDigitada;
    c.admissao = u"10/01/2026"_s;
    // Admission 10/01/2026 matches the default admission of inserted attendances, the one the
    // "admissão" list filter also finds.
    QCOMPARE(dm.ExisteAtendimento(c), existe);
    // Changing only the admission day never matches, whatever the identification.
    c.admissao = u"11/01/2026"_s;
    QVERIFY(!dm.ExisteAtendimento(c));
}

// With an empty identification the module must not attach the stored patient 100000, whose CPF and
// CNS are only fillers.
void TstAtendimento::semIdentificacao()
{
    // A registry patient with zero fillers is never taken for him.
    InserePaciente(inst.dm->BDJUVO, {100000, CPFZerado, CNSZerado, u"OUTRO SEM DOCUMENTO"_s, u"S"_s});
    auto dm = novoRegistro(QString());
    QVERIFY(dm);
    // No patient is chosen when the record starts.
    QCOMPARE(dm->NumeroPaciente, 0);
    BufferAtendimento &r = dm->ClntCadastroAtendimento;
    QCOMPARE(r.Texto(u"ST_PACIENTE_SEM_CPF_REGCIVIL"_s), u"S"_s);
    preencheObrigatorios(r);
    // The first stored action draws a new patient number, which must differ from the seeded
    // 100000.
    QVERIFY(dm->GuardaAcao(acao()));
    const int paciente = dm->NumeroPaciente;
    QVERIFY(paciente > 0 && paciente != 100000);
    // Default screen values are passed because no phone or drug data matters here.
    const auto g = dm->Grava({});
    QVERIFY2(g.gravado, qPrintable(g.erro));
    // Saving also writes the patient back, reported separately from the attendance.
    QVERIFY2(g.pacienteAtualizado, qPrintable(g.erroPaciente));
    Banco &b = inst.dm->BDJUVO;
    // The attendance keeps the filler CPF and CNS, the no-CPF flag and the new patient number.
    QCOMPARE(Linha(b, u"SELECT NU_PACIENTE_CPF, NU_PACIENTE_CNS, ST_PACIENTE_SEM_CPF_REGCIVIL, SQ_PACIENTE "
                      u"FROM TB_ATENDIMENTO"_s),
             (QVariantList{CPFZerado, CNSZerado, u"S"_s, paciente}));
    QCOMPARE(Linha(b,
                   u"SELECT NU_CPF, NU_CNS, ST_SEM_CPF_REG_CIVIL, NO_PACIENTE FROM TB_PACIENTE "
                   u"WHERE SQ_PACIENTE = :S"_s,
                   {{u"S"_s, paciente}}),
             (QVariantList{CPFZerado, CNSZerado, u"S"_s, u"JOSE DA SILVA"_s}));
    // The seeded patient keeps its own name, so it was neither matched nor overwritten.
    QCOMPARE(Valor(b, u"SELECT NO_PACIENTE FROM TB_PACIENTE WHERE SQ_PACIENTE = 100000"_s).toString(),
             u"OUTRO SEM DOCUMENTO"_s);
}

// The patient found by CPF is copied into the record, each text cut to its column width and then
// trimmed; the commented numbers are the source lengths.
void TstAtendimento::pacientePuxadoCortado()
{
    Paciente p;
    p.sq = 9;
    p.nome = u"MARIA APARECIDA DOS SANTOS OLIVEIRA DE ALBUQUERQUE"_s; // 50
    p.mae = u"JOANA APARECIDA DOS SANTOS OLIVEIRA"_s;                 // 35
    p.complemento = u"BLOCO B APTO 12"_s;                             // 15
    p.celular = u" 11987654321 "_s;
    p.telefone = u"1133334444"_s;
    InserePaciente(inst.dm->BDJUVO, p);
    TDMAtendimento dm(*inst.dm);
    // Fields in order: month, CNES, identification, no-CPF flag, admission.
    ChaveAtendimento c{u"01/2026"_s, CNES(), CPF1, false, u"10/01/2026"_s};
    ValoresDaTela tela;
    QVERIFY(dm.IniciaRegistro(c, tela));
    // The patient with sequence 9 is found by the CPF of the key.
    QCOMPARE(dm.NumeroPaciente, 9);
    const BufferAtendimento &r = dm.ClntCadastroAtendimento;
    QCOMPARE(r.Valor(u"SQ_PACIENTE"_s).toInt(), 9);
    // The 50-character name becomes its first 30 characters, trimmed in case the cut ends on a
    // space.
    QCOMPARE(r.Texto(u"NO_PACIENTE"_s), p.nome.left(30).trimmed());
    QCOMPARE(r.Texto(u"NO_PACIENTE_MAE"_s), p.mae.left(30).trimmed());
    // The complement column is only 10 wide, so "BLOCO B APTO 12" is cut to 10.
    QCOMPARE(r.Texto(u"DS_COMPLEMENTO"_s), p.complemento.left(10).trimmed());
    // The record number, birth date and e-mail here are the values stored with the seeded patient.
    QCOMPARE(r.Texto(u"NU_PRONTUARIO"_s), u"77"_s);
    QCOMPARE(r.Valor(u"DT_NASCIMENTO"_s).toDate(), QDate(1980, 2, 1));
    QCOMPARE(r.Texto(u"DS_EMAIL"_s), u"maria@exemplo.org"_s);
    QCOMPARE(r.Texto(u"ST_PACIENTE_SITUACAO_RUA"_s), u"N"_s);
    // Phone numbers go to the screen values, not the buffer, and the cell number arrives trimmed.
    QCOMPARE(tela.celular, u"11987654321"_s);
    QCOMPARE(tela.telefone, u"1133334444"_s);
}

// A new patient's number is drawn only on the first stored action, not when the record starts, and
// not again on later lines.
void TstAtendimento::pacienteNovoNaPrimeiraLinha()
{
    Banco &b = inst.dm->BDJUVO;
    // GEN_ID with step 0 reads the generator without advancing it.
    const int antes = Valor(b, u"SELECT GEN_ID(GEN_PACIENTE, 0) FROM RDB$DATABASE"_s).toInt();
    auto dm = novoRegistro(CPF2);
    QVERIFY(dm);
    QCOMPARE(dm->NumeroPaciente, 0);
    QVERIFY(dm->ClntCadastroAtendimento.Valor(u"SQ_PACIENTE"_s).isNull());
    QVERIFY(dm->GuardaAcao(acao()));
    QCOMPARE(dm->NumeroPaciente, antes + 1);
    QCOMPARE(dm->ClntCadastroAtendimento.Valor(u"SQ_PACIENTE"_s).toInt(), antes + 1);
    // The line counter and NU_LINHA of the first action both become 1.
    QCOMPARE(dm->ContadorLinhas, 1);
    QCOMPARE(dm->ClntCadastroAtendimento.Acoes().first().valores.value(u"NU_LINHA"_s).toInt(), 1);
    // The second line keeps the number.
    QVERIFY(dm->GuardaAcao(acao(Procedimento2)));
    QCOMPARE(dm->NumeroPaciente, antes + 1);
    QCOMPARE(dm->ContadorLinhas, 2);
    // Abandoned: a gap in the generator, no patient row.
    dm->FechaRegistro();
    QCOMPARE(Valor(b, u"SELECT GEN_ID(GEN_PACIENTE, 0) FROM RDB$DATABASE"_s).toInt(), antes + 1);
    QCOMPARE(Valor(b, u"SELECT COUNT(*) FROM TB_PACIENTE"_s).toInt(), 0);
    QCOMPARE(Valor(b, u"SELECT COUNT(*) FROM TB_ATENDIMENTO"_s).toInt(), 0);
}

// Saving fills the columns the module sets by itself from the identification, destination, screen
// values and session, besides what was typed.
void TstAtendimento::valoresFixos()
{
    auto dm = novoRegistro(CNS1);
    QVERIFY(dm);
    BufferAtendimento &r = dm->ClntCadastroAtendimento;
    preencheObrigatorios(r);
    r.DefineValor(u"CO_PACIENTE_DESTINO"_s, u"03"_s);
    QVERIFY(dm->GuardaAcao(acao()));
    ValoresDaTela tela;
    // The cell number is stored as its first 11 characters, giving "(11) 98765-".
    tela.celular = u"(11) 98765-4321 ramal"_s;
    // The two drug boxes make the patient flagged as a user with drug type "CO" in the expected
    // row.
    tela.crack = true;
    tela.outrasDrogas = true;
    const auto g = dm->Grava(tela);
    QVERIFY2(g.gravado, qPrintable(g.erro));
    // The CNS identification stores the zero CPF filler and the no-CPF flag "S"; an empty phone is
    // stored as null, the closure code is derived from destination "03", the registration date is
    // the session date and the export date is null.
    QCOMPARE(
        Linha(inst.dm->BDJUVO,
              u"SELECT NU_PACIENTE_CNS, NU_PACIENTE_CPF, ST_PACIENTE_SEM_CPF_REGCIVIL, NU_CELULAR, "
              u"NU_TELEFONE, "
              u"CO_ETNIA, CO_CARATER_ATENDIMENTO, CO_SISTEMA_ORIGEM, CO_ENCERRAMENTO, "
              u"ST_PACIENTE_USUARIO_DROGA, TP_DROGA, DT_REGISTRO, DT_EXPORTACAO, ST_FASE, ST_ATENDIMENTO, "
              u"TP_INSTRUMENTO FROM TB_ATENDIMENTO"_s),
        (QVariantList{CNS1, CPFZerado, u"S"_s, u"(11) 98765-"_s, QVariant(QMetaType::fromType<QString>()),
                      u"0000"_s, u"01"_s, u"1"_s, EncerramentoPorDestino(u"03"_s), u"S"_s, u"CO"_s,
                      inst.dm->DataSessao, QVariant(QMetaType::fromType<QDate>()), u"0"_s, u"0"_s, u"2"_s}));
}

// The registry may hold a longer name than the 30 characters the attendance keeps.
void TstAtendimento::devolvePaciente_data()
{
    QTest::addColumn<QString>("nomeRegistro");
    QTest::addColumn<QString>("nomeDigitado"); // empty: the record keeps what was pulled
    QTest::addColumn<QString>("nomeFinal");
    const QString longo = u"MARIA APARECIDA DOS SANTOS OLIVEIRA DE ALBUQUERQUE"_s;
    // When the name is left untouched, the cut copy in the attendance does not overwrite the
    // registry's long name.
    QTest::newRow("cópia cortada mantém o nome longo") << longo << QString() << longo;
    // A changed name, even a shorter one, replaces the registry's name.
    QTest::newRow("nome mudado substitui")
        << longo << u"MARIA APARECIDA DOS SANTOS"_s << u"MARIA APARECIDA DOS SANTOS"_s;
    QTest::newRow("nome curto") << u"ANA"_s << u"ANA MARIA"_s << u"ANA MARIA"_s;
}

void TstAtendimento::devolvePaciente()
{
    QFETCH(QString, nomeRegistro);
    QFETCH(QString, nomeDigitado);
    QFETCH(QString, nomeFinal);
    Paciente p;
    p.sq = 4;
    p.nome = nomeRegistro;
    InserePaciente(inst.dm->BDJUVO, p);
    Atendimento a;
    a.paciente = 4;
    // The attendance holds only the first 30 characters, as a pulled record would.
    a.nome = nomeRegistro.left(30);
    a.celular = u"11912345678"_s;
    Insere(inst.dm->BDJUVO, a);
    TDMAtendimento dm(*inst.dm);
    ValoresDaTela tela;
    // The screen values are filled from the stored attendance, which carries the cell number set
    // above.
    QVERIFY(dm.AbreRegistro(a.sq, a.movimento, tela));
    if (!nomeDigitado.isEmpty())
        dm.ClntCadastroAtendimento.DefineValor(u"NO_PACIENTE"_s, nomeDigitado);
    // Padded record number "  B-22 " is written back trimmed as "B-22".
    dm.ClntCadastroAtendimento.DefineValor(u"NU_PRONTUARIO"_s, u"  B-22 "_s);
    tela.telefone = u" 1133334444 "_s;
    const auto g = dm.Grava(tela);
    QVERIFY2(g.gravado, qPrintable(g.erro));
    // Fields not edited here, such as CPF, CNS, the consultation date and the mother's name, keep
    // the values stored with the patient.
    QCOMPARE(
        Linha(
            inst.dm->BDJUVO,
            u"SELECT NO_PACIENTE, NU_PRONTUARIO, NU_CELULAR, NU_TELEFONE, NU_CPF, NU_CNS, "
            u"ST_SEM_CPF_REG_CIVIL, DT_CONSULTA_CNS, NO_PACIENTE_MAE FROM TB_PACIENTE WHERE SQ_PACIENTE = 4"_s),
        (QVariantList{nomeFinal, u"B-22"_s, u"11912345678"_s, u"1133334444"_s, CPF1, CNSZerado, u"N"_s,
                      QDate(2020, 5, 5), u"JOANA DAS DORES"_s}));
}

// A check constraint makes the registry refuse this name, so the attendance save must still
// succeed while the patient write fails on its own.
void TstAtendimento::pacienteRecusadoNaoImpedeGravacao()
{
    Banco &b = inst.dm->BDJUVO;
    // Fields in order: sequence 5, then the CPF; the rest keep their defaults.
    InserePaciente(b, {5, CPF1});
    Atendimento a;
    a.paciente = 5;
    a.nome = u"RECUSADO PELO CADASTRO"_s;
    Insere(b, a);
    // The registry refuses what the attendance takes.
    b.iniciaTransacao();
    b.executa(u"ALTER TABLE TB_PACIENTE ADD CONSTRAINT CK_TESTE_RECUSA CHECK (NOT (NO_PACIENTE STARTING WITH "
              u"'RECUSADO'))"_s);
    b.confirmaRetendo();
    TDMAtendimento dm(*inst.dm);
    ValoresDaTela tela;
    QVERIFY(dm.AbreRegistro(a.sq, a.movimento, tela));
    const auto g = dm.Grava(tela);
    // The constraint is dropped before any assertion, since a failing QVERIFY returns at once and
    // would leave it in place for later tests.
    b.iniciaTransacao();
    b.executa(u"ALTER TABLE TB_PACIENTE DROP CONSTRAINT CK_TESTE_RECUSA"_s);
    b.confirmaRetendo();
    QVERIFY2(g.gravado, qPrintable(g.erro));
    QVERIFY(!g.pacienteAtualizado);
    // The patient's error text is kept and names the violated check.
    QVERIFY2(g.erroPaciente.contains(u"CHECK"_s, Qt::CaseInsensitive), qPrintable(g.erroPaciente));
    QCOMPARE(Valor(b, u"SELECT ST_FASE FROM TB_ATENDIMENTO"_s).toString(), u"0"_s);
    // The registry keeps the patient's earlier name.
    QCOMPARE(Valor(b, u"SELECT NO_PACIENTE FROM TB_PACIENTE"_s).toString(), u"MARIA DAS DORES"_s);
}

// Removing a line renumbers the rest, new lines take the next number, and a line can be replaced
// in place by its position.
void TstAtendimento::renumeraLinhas()
{
    Atendimento a;
    a.linhas = {1, 2, 3};
    Insere(inst.dm->BDJUVO, a);
    InserePaciente(inst.dm->BDJUVO, {});
    TDMAtendimento dm(*inst.dm);
    ValoresDaTela tela;
    QVERIFY(dm.AbreRegistro(a.sq, a.movimento, tela));
    QCOMPARE(dm.ContadorLinhas, 3);
    dm.RetiraAcao(1);
    QCOMPARE(dm.ContadorLinhas, 2);
    QVERIFY(dm.GuardaAcao(acao(Procedimento2)));
    QCOMPARE(dm.ClntCadastroAtendimento.Acoes().last().valores.value(u"NU_LINHA"_s).toInt(), 3);
    // The third line altered in place.
    QVariantMap outra = acao();
    outra.insert(u"NU_QUANTIDADE"_s, 7);
    QVERIFY(dm.GuardaAcao(outra, 1));
    const auto g = dm.Grava(tela);
    QVERIFY2(g.gravado, qPrintable(g.erro));
    const QList<QVariantList> linhas =
        Linhas(inst.dm->BDJUVO, u"SELECT NU_LINHA, CO_PROCEDIMENTO, DT_REALIZACAO, NU_QUANTIDADE "
                                u"FROM TB_ATENDIMENTO_ACOES ORDER BY NU_LINHA"_s);
    // The surviving original lines keep their inserted date of 11/01/2026.
    QCOMPARE(linhas, (QList<QVariantList>{{1, Procedimento1, QDate(2026, 1, 11), 1},
                                          {2, Procedimento1, QDate(2026, 1, 12), 7},
                                          {3, Procedimento2, QDate(2026, 1, 12), 1}}));
}

void TstAtendimento::recusas_data()
{
    QTest::addColumn<int>("classe");
    // Class 0 is produced by clearing a required value.
    QTest::newRow("valor obrigatório ausente") << 0;
    // Class 1 is produced by storing the same key from outside the module.
    QTest::newRow("chave repetida") << 1;
}

void TstAtendimento::recusas()
{
    QFETCH(int, classe);
    Banco &b = inst.dm->BDJUVO;
    auto dm = novoRegistro(CPF2);
    QVERIFY(dm);
    BufferAtendimento &r = dm->ClntCadastroAtendimento;
    preencheObrigatorios(r);
    if (classe == 0)
        r.DefineValor(u"TP_SEXO"_s, QString());
    QVERIFY(dm->GuardaAcao(acao()));
    if (classe == 1) {
        // Another workstation stored the same key meanwhile.
        Atendimento a;
        // Same sequence as the record being saved, so its insert collides.
        a.sq = r.Valor(u"SQ_ATENDIMENTO"_s).toInt();
        Insere(b, a);
    }
    const int pacientes = Valor(b, u"SELECT COUNT(*) FROM TB_PACIENTE"_s).toInt();
    // The save fails as a whole, and the class tells which kind of refusal it was.
    const auto g = dm->Grava({});
    QVERIFY(!g.gravado);
    QCOMPARE(g.classe, classe);
    // Rolled back whole, the patient written back included; the record
    // stays as it is, to be mended and saved again.
    QCOMPARE(Valor(b, u"SELECT COUNT(*) FROM TB_PACIENTE"_s).toInt(), pacientes);
    // For class 1 the single attendance and action row are the ones inserted above, not this
    // record's.
    QCOMPARE(Valor(b, u"SELECT COUNT(*) FROM TB_ATENDIMENTO"_s).toInt(), classe == 1 ? 1 : 0);
    QCOMPARE(Valor(b, u"SELECT COUNT(*) FROM TB_ATENDIMENTO_ACOES"_s).toInt(), classe == 1 ? 1 : 0);
    // The buffer keeps its row and its one action after a refused save.
    QVERIFY(r.TemLinha());
    QCOMPARE(r.QuantidadeAcoes(), 1);
    if (classe == 0) {
        // Restoring the value is enough for a second save to store the record and its line.
        r.DefineValor(u"TP_SEXO"_s, u"M"_s);
        const auto g2 = dm->Grava({});
        QVERIFY2(g2.gravado, qPrintable(g2.erro));
        QCOMPARE(Valor(b, u"SELECT COUNT(*) FROM TB_ATENDIMENTO_ACOES"_s).toInt(), 1);
    }
}

// Every kind of change is tried both with the old snapshot and after the reading transaction was
// renewed.
void TstAtendimento::alteradoPorOutraEstacao_data()
{
    QTest::addColumn<QString>("mudanca");
    QTest::addColumn<bool>("leituraNova"); // the snapshot renewed after the other's commit
    for (bool nova : {false, true}) {
        const QString s = nova ? u", leitura nova"_s : u", leitura antiga"_s;
        QTest::newRow(qPrintable(u"nome"_s + s)) << u"nome"_s << nova;
        QTest::newRow(qPrintable(u"linha"_s + s)) << u"linha"_s << nova;
        QTest::newRow(qPrintable(u"excluído"_s + s)) << u"excluido"_s << nova;
    }
}

// A second connection commits a change to the opened record before this module saves; the save
// must be refused with class 3 in every case, writing nothing.
void TstAtendimento::alteradoPorOutraEstacao()
{
    QFETCH(QString, mudanca);
    QFETCH(bool, leituraNova);
    Banco &b = inst.dm->BDJUVO;
    InserePaciente(b, {});
    Atendimento a;
    a.linhas = {1, 2};
    Insere(b, a);
    TDMAtendimento dm(*inst.dm);
    ValoresDaTela tela;
    // Opening reads the attendance with its two lines and the patient.
    QVERIFY(dm.AbreRegistro(a.sq, a.movimento, tela));
    {
        // The connection lives only in this block, so it is closed once its change is committed.
        Banco outra(u"OUTRA_ESTACAO"_s);
        QVERIFY(outra.abre(b.servidor(), b.arquivo()));
        outra.iniciaTransacao();
        if (mudanca == u"nome")
            outra.executa(u"UPDATE TB_ATENDIMENTO SET NO_PACIENTE = 'DA OUTRA'"_s);
        else if (mudanca == u"linha")
            outra.executa(u"UPDATE TB_ATENDIMENTO_ACOES SET NU_QUANTIDADE = 9 WHERE NU_LINHA = 2"_s);
        else
            outra.executa(u"DELETE FROM TB_ATENDIMENTO"_s);
        outra.confirma();
    }
    // Commit-retaining renews the snapshot, so the other station's change becomes visible to this
    // connection.
    if (leituraNova)
        b.confirmaRetendo();
    dm.ClntCadastroAtendimento.DefineValor(u"NO_PACIENTE"_s, u"DESTA"_s);
    // Local edits on both the header and the lines, so a refused save has something to lose.
    dm.RetiraAcao(0);
    const auto g = dm.Grava(tela);
    QVERIFY(!g.gravado);
    QCOMPARE(g.classe, 3);
    // Nothing of this one written; its pending changes are gone.
    if (mudanca == u"excluido") {
        QCOMPARE(Valor(b, u"SELECT COUNT(*) FROM TB_ATENDIMENTO"_s).toInt(), 0);
    } else {
        // The stored name is the other station's for the name case and the original otherwise;
        // both lines remain.
        QCOMPARE(Valor(b, u"SELECT NO_PACIENTE FROM TB_ATENDIMENTO"_s).toString(),
                 mudanca == u"nome" ? u"DA OUTRA"_s : u"MARIA DAS DORES"_s);
        QCOMPARE(Valor(b, u"SELECT COUNT(*) FROM TB_ATENDIMENTO_ACOES"_s).toInt(), 2);
    }
    // The patient's record number is unchanged, so the patient was not written back either.
    QCOMPARE(Valor(b, u"SELECT NU_PRONTUARIO FROM TB_PACIENTE"_s).toString(), u"77"_s);
    // The buffer shows the name read when the record was opened, not the other station's, and both
    // lines are back.
    QCOMPARE(dm.ClntCadastroAtendimento.Texto(u"NO_PACIENTE"_s), u"MARIA DAS DORES"_s);
    QCOMPARE(dm.ClntCadastroAtendimento.QuantidadeAcoes(), 2);
}

// -------------------------------------------------------------------- list

void TstAtendimento::filtroLocalizar_data()
{
    // "/" and "//" are the empty month and admission masks and mean no filter on that field.
    QTest::addColumn<QString>("mes");
    QTest::addColumn<QString>("cnes");
    QTest::addColumn<QString>("identificacao");
    QTest::addColumn<QString>("admissao");
    QTest::addColumn<QList<int>>("encontrados");
    QTest::newRow("tudo vazio lista todas as competências")
        << u"/"_s << u""_s << u""_s << u"//"_s << QList<int>{1, 2, 3, 4};
    QTest::newRow("mês") << u"01/2026"_s << u""_s << u""_s << u"//"_s << QList<int>{1, 2, 4};
    QTest::newRow("CNES") << u"/"_s << CNES() << u""_s << u"//"_s << QList<int>{1, 2, 3};
    QTest::newRow("CPF") << u"/"_s << u""_s << CPF2 << u"//"_s << QList<int>{2};
    QTest::newRow("CNS") << u"/"_s << u""_s << CNS1 << u"//"_s << QList<int>{3};
    QTest::newRow("admissão") << u"/"_s << u""_s << u""_s << u"10/01/2026"_s << QList<int>{1, 3, 4};
    QTest::newRow("admissão impossível") << u"/"_s << u""_s << u""_s << u"31/02/2026"_s << QList<int>{};
    // A CNES with quotes matches nothing and does not break the statement.
    QTest::newRow("aspas são só um valor") << u"/"_s << u"12'34'5"_s << u""_s << u"//"_s << QList<int>{};
}

void TstAtendimento::filtroLocalizar()
{
    QFETCH(QString, mes);
    QFETCH(QString, cnes);
    QFETCH(QString, identificacao);
    QFETCH(QString, admissao);
    QFETCH(QList<int>, encontrados);
    Banco &b = inst.dm->BDJUVO;
    // Four attendances: 1 with defaults; 2 with CPF2 admitted 11/01; 3 in month 202512 by CNS; 4
    // back in the default month under another CNES.
    Atendimento a;
    Insere(b, a);
    a.sq = 2;
    a.cpf = CPF2;
    a.admissao = QDate(2026, 1, 11);
    Insere(b, a);
    a.sq = 3;
    a.mes = u"202512"_s;
    a.cpf = CPFZerado;
    a.cns = CNS1;
    a.admissao = QDate(2026, 1, 10);
    Insere(b, a);
    a.sq = 4;
    // Competencia is the month matched by "01/2026", as the "mês" row shows.
    a.mes = Competencia;
    a.cnes = u"7654321"_s;
    a.cpf = CPF1;
    a.cns = CNSZerado;
    Insere(b, a);
    TDMAtendimento dm(*inst.dm);
    // The no-CPF flag is passed as false in every row.
    dm.FiltraPorChave({mes, cnes, identificacao, false, admissao});
    // The values are bound, never part of the statement.
    for (const QString &v : {cnes, identificacao})
        if (!v.isEmpty())
            QVERIFY(!dm.MontaConsulta().contains(v));
    QSqlQueryModel lista;
    dm.AbreLista(lista);
    // QSqlQueryModel fetches rows in batches, so all are fetched before counting.
    while (lista.canFetchMore())
        lista.fetchMore();
    QList<int> achados;
    for (int i = 0; i < lista.rowCount(); ++i)
        achados << lista.record(i).value(u"SQ_ATENDIMENTO"_s).toInt();
    QCOMPARE(achados, encontrados);
    // The separate count must agree with the rows listed.
    QCOMPARE(dm.ContaLista(), int(encontrados.size()));
    QVERIFY(dm.ConsultaContagem().startsWith(u"select COUNT(*) REGISTROS from TB_ATENDIMENTO \nWhere "_s));
}

void TstAtendimento::filtroDeErros_data()
{
    QTest::addColumn<int>("opcao");
    QTest::addColumn<QString>("mes");
    QTest::addColumn<QList<int>>("encontrados");
    // Attendance 2 has status "1" and is the one counted as having errors; attendance 3 has errors
    // too but in month 202512.
    QTest::newRow("com erros") << int(FiltroErros::ComErros) << u"01/2026"_s << QList<int>{2};
    QTest::newRow("sem erros") << int(FiltroErros::SemErros) << u"01/2026"_s << QList<int>{1};
    QTest::newRow("todos") << int(FiltroErros::Todos) << u"01/2026"_s << QList<int>{1, 2};
    QTest::newRow("outro mês") << int(FiltroErros::ComErros) << u"12/2025"_s << QList<int>{3};
}

void TstAtendimento::filtroDeErros()
{
    QFETCH(int, opcao);
    QFETCH(QString, mes);
    QFETCH(QList<int>, encontrados);
    Banco &b = inst.dm->BDJUVO;
    Atendimento a;
    Insere(b, a);
    a.sq = 2;
    a.situacao = u"1"_s;
    Insere(b, a);
    a.sq = 3;
    a.mes = u"202512"_s;
    Insere(b, a);
    TDMAtendimento dm(*inst.dm);
    // An empty month mask is refused, whatever the option.
    QVERIFY(!dm.FiltraPorErros(FiltroErros(opcao), u"/"_s));
    QVERIFY(dm.FiltraPorErros(FiltroErros(opcao), mes));
    QSqlQueryModel lista;
    dm.AbreLista(lista);
    QList<int> achados;
    for (int i = 0; i < lista.rowCount(); ++i)
        achados << lista.record(i).value(u"SQ_ATENDIMENTO"_s).toInt();
    QCOMPARE(achados, encontrados);
}

// Deleting by errors removes only attendances of the given movement that are marked with errors,
// taking their lines with them.
void TstAtendimento::exclusoes()
{
    Banco &b = inst.dm->BDJUVO;
    Atendimento a;
    a.linhas = {1, 2};
    Insere(b, a); // 1: without findings
    a.sq = 2;
    a.situacao = u"1"_s;
    Insere(b, a); // 2: with findings
    a.sq = 3;
    Insere(b, a); // 3: with findings
    a.sq = 2;
    a.movimento = u"202512"_s;
    // Same sequence 2 under movement 202512, so deletion must also be bounded by movement.
    Insere(b, a); // 2 of another movement, with findings
    // One finding stored for attendance 2 of the current competence.
    InsereAchado(b, 2, Competencia, 1, u"001"_s, u"CNS"_s);
    TDMAtendimento dm(*inst.dm);
    auto r = dm.ExcluiComErros(Competencia);
    QVERIFY(!r.recusada);
    QCOMPARE(r.excluidos, 2);
    QCOMPARE(Linhas(b, u"SELECT SQ_ATENDIMENTO, NU_CMPT_MOVIMENTO FROM TB_ATENDIMENTO "
                       u"ORDER BY NU_CMPT_MOVIMENTO"_s),
             (QList<QVariantList>{{2, u"202512"_s}, {1, Competencia}}));
    // The lines went with their attendances; the findings stay.
    QCOMPARE(Valor(b, u"SELECT COUNT(*) FROM TB_ATENDIMENTO_ACOES"_s).toInt(), 4);
    QCOMPARE(Valor(b, u"SELECT COUNT(*) FROM TB_CONSISTENCIA"_s).toInt(), 1);
    // Nothing marked remains, so a repeat deletes none.
    r = dm.ExcluiComErros(Competencia);
    QCOMPARE(r.excluidos, 0);
    // Deletes a single attendance by sequence and movement.
    r = dm.ExcluiAtendimento(1, Competencia);
    QVERIFY(!r.recusada);
    QCOMPARE(r.excluidos, 1);
    // Already gone: nothing refused.
    r = dm.ExcluiAtendimento(1, Competencia);
    QVERIFY(!r.recusada);
    QCOMPARE(r.excluidos, 0);
    QCOMPARE(Valor(b, u"SELECT COUNT(*) FROM TB_ATENDIMENTO"_s).toInt(), 1);
    // A value with quotes is only a value.
    r = dm.ExcluiComErros(u"2' OR '1'='1"_s);
    QVERIFY(r.recusada || r.excluidos == 0);
    QCOMPARE(Valor(b, u"SELECT COUNT(*) FROM TB_ATENDIMENTO"_s).toInt(), 1);
}

// Lines of attendance 1 are shown through the action model, with procedure names taken from the
// loaded list.
void TstAtendimento::acoesDaLista()
{
    Atendimento a;
    a.linhas = {1, 2};
    Insere(inst.dm->BDJUVO, a);
    TDMAtendimento dm(*inst.dm);
    // Procedure names must be loaded before Procedimentos is passed to the model.
    dm.CarregaProcedimentos();
    // Each column pairs a role with its header text, in display order.
    ModeloAcoes m({{ModeloAcoes::Linha, u"Linha"_s},
                   {ModeloAcoes::NomeProcedimento, u"Nome"_s},
                   {ModeloAcoes::Equipe, u"Equipe"_s},
                   {ModeloAcoes::DataRealizacao, u"Dt"_s}});
    m.DefineLinhas(dm.AcoesDaLista(1, Competencia), dm.Procedimentos());
    QCOMPARE(m.rowCount(), 2);
    QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), u"Nome"_s);
    QCOMPARE(m.index(0, 0).data().toInt(), 1);
    QCOMPARE(m.index(0, 1).data().toString(), u"ACOLHIMENTO DIURNO DE PACIENTE EM CAPS"_s);
    QCOMPARE(m.index(1, 1).data().toString(), u"ATENDIMENTO INDIVIDUAL EM CAPS"_s);
    // The team column reads empty for these lines.
    QCOMPARE(m.index(0, 2).data().toString(), QString());
    // The second line carries the default action date 12/01/2026.
    QCOMPARE(m.index(1, 3).data().toDate(), QDate(2026, 1, 12));
}

// Builds a main with a QCoreApplication, so no GUI is created; the moc include is needed because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstAtendimento)
#include "tst_atendimento.moc"
