// The consistency engine, the verification run, the error report and their
// juvo-cli commands, on real Firebird databases.

#include "BaseConsistencia.h"
#include "comum/TextoPdf.h"
#include "consistency/UConsistencia.h"
#include "consistency/UDMConsistencia.h"
#include "consistency/UQrConsistencia.h"
#include "consistency/VerificacaoPendencia.h"
#include "util/Relogio.h"

#include <QProcess>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace BaseConsistencia;

namespace
{

// A CNES whose check digit is wrong.
QString cnesErrado()
{
    // The last digit plus one, modulo 10, replaces the check digit: a check digit of 4 becomes 5,
    // and 9 becomes 0. The result always differs from the valid value.
    const QString v = CNESComDigito(u"202306"_s);
    return v.left(6) + QString::number((v.right(1).toInt() + 1) % 10);
}

// One run's output: linhas holds each text line, maximo the total announced by the run (-1 until
// announced), and posicoes every progress position reported.
struct Registro {
    QStringList linhas;
    int maximo = -1;
    QList<int> posicoes;
};

// The callbacks capture the Registro by reference, so it must outlive the run. Without a stop
// predicate the tests' runs go on to the end.
AcompanhamentoVerificacao acompanha(Registro &l, std::function<bool()> parar = {})
{
    AcompanhamentoVerificacao a;
    a.linha = [&l](const QString &t) { l.linhas << t; };
    a.maximo = [&l](int m) { l.maximo = m; };
    a.posicao = [&l](int p) { l.posicoes << p; };
    a.pararSolicitado = std::move(parar);
    return a;
}

// The transcript of a completed run: four opening lines, one per attendance, then the totals. With
// ok 2 and erro 1 they read 3, 2 and 1.
QStringList linhasConcluida(const QStringList &atendimentos, int ok, int erro)
{
    QStringList l = {u"Início"_s, QString(), u"Verificando Pendências..."_s, QString()};
    l << atendimentos;
    l << QString() << u"Total de Atendimentos: %1"_s.arg(ok + erro)
      << u"Total de Atendimentos - SEM ERRO: %1"_s.arg(ok)
      << u"Total de Atendimentos - COM ERRO: %1"_s.arg(erro) << QString()
      << u"Fim - Verificação Concluída!"_s;
    return l;
}

// status stays -1 when the process does not finish within the wait, and becomes -2 when it
// crashes.
struct SaidaCli {
    int status = -1;
    QString saida;
    QString erro;
};

} // namespace

// All tests share one installation; init brings production back to empty before each one.
class TstConsistencia : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void regras_data();
    void regras();
    void achadosNumeradosPorAtendimento();
    void tabelasNaoCarregadas();
    void atendimentoInexistente();
    void retornaMensagem_data();
    void retornaMensagem();

    void verificacaoTresAtendimentos();
    void verificacaoNovoAlterado();
    void semAtendimento_data();
    void semAtendimento();
    void paradaDeixaTudoComoEstava_data();
    void paradaDeixaTudoComoEstava();
    void erroDesfazAVerificacao();
    void registroBloqueadoNaoPrendeAVerificacao();
    void verificacaoEmRede();

    void relatorioLinhas();
    void relatorioPdf();

    void cliVerificar();
    void cliRelatorioErros();

private:
    void insereTres();
    SaidaCli cli(const QStringList &args);
    InstalacaoTeste inst;
    std::unique_ptr<TDMConsistencia> dmc;
};

void TstConsistencia::initTestCase()
{
    // One installation for the whole test case: reference lists and competence set once, before
    // any test.
    QVERIFY(inst.inicia());
    PreencheReferencia(*inst.dm);
    DefineCompetencia(*inst.dm, Competencia);
    // The clock is fixed at 03/02/2026 09:30; relatorioPdf expects this date in the page header.
    DefineRelogio([] { return QDateTime(QDate(2026, 2, 3), QTime(9, 30)); });
}

void TstConsistencia::init()
{
    // Points the global DMJUVO at the shared installation on every test; verificacaoEmRede also
    // restores it after using its own.
    DMJUVO = inst.dm.get();
    // The previous TDMConsistencia is destroyed before the new one is built, so two never exist at
    // once.
    dmc.reset();
    dmc = std::make_unique<TDMConsistencia>(*inst.dm);
    // Production is emptied and the recorded messages and queued answers are cleared, so no test
    // inherits rows or boxes.
    LimpaProducao(inst.dm->BDJUVO);
    inst.mensagens.limpa();
    inst.mensagens.respostas.clear();
}

// Each row alters a valid attendance and lists the expected findings as "code|complement"; an
// empty list means the attendance passes.
void TstConsistencia::regras_data()
{
    QTest::addColumn<QVariantMap>("alteracoes");
    QTest::addColumn<QStringList>("procedimentos");
    QTest::addColumn<QStringList>("esperados");

    const QStringList simples{ProcedimentoSimples};
    // Procedures default to the single simple one; a row passes its own list to test the actions.
    auto caso = [&](const char *nome, QVariantMap alteracoes, QStringList esperados,
                    QStringList procedimentos = {ProcedimentoSimples}) {
        QTest::newRow(nome) << alteracoes << procedimentos << esperados;
    };
    const QVariant nulo;
    caso("válido", {}, {});
    caso("caráter 02", {{u"CO_CARATER_ATENDIMENTO"_s, u"02"_s}}, {u"002|Carater Atend.: 02"_s});
    caso("caráter vazio", {{u"CO_CARATER_ATENDIMENTO"_s, nulo}}, {u"002|Carater Atend.:"_s});
    caso("CNES zerado", {{u"CO_CNES"_s, u"0000000"_s}}, {u"003|CNES: 0000000"_s});
    caso("CNES com dígito errado", {{u"CO_CNES"_s, cnesErrado()}}, {u"002|CNES: "_s + cnesErrado()});
    caso("CNES não numérico", {{u"CO_CNES"_s, u"12A4567"_s}}, {u"001|CNES: 12A4567"_s});
    // No action at all and a blank procedure code both give the same "003".
    caso("sem ações", {}, {u"003|PROCEDIMENTO"_s}, {});
    caso("procedimento em branco", {}, {u"003|PROCEDIMENTO"_s}, {u"          "_s});
    caso("procedimento fora da competência", {}, {u"010|PROCEDIMENTO: 0399999999 CMPT :202601"_s},
         {u"0399999999"_s});
    caso("procedimento exige autorização", {}, {u"013|PROCEDIMENTO: 0301080216"_s},
         {ProcedimentoComAutorizacao});
    caso("autorização zerada", {{u"NU_AUTORIZACAO"_s, u"0000000000000"_s}},
         {u"013|PROCEDIMENTO: 0301080216"_s}, {ProcedimentoComAutorizacao});
    caso("autorização informada", {{u"NU_AUTORIZACAO"_s, u"3526100000012"_s}}, {},
         {ProcedimentoComAutorizacao});
    // Only the first action's procedure is judged: an unknown code in second place is ignored, and
    // in first place it is reported.
    caso("a primeira ação decide", {}, {}, {ProcedimentoSimples, u"0399999999"_s});
    caso("a primeira ação decide (inexistente)", {}, {u"010|PROCEDIMENTO: 0399999999 CMPT :202601"_s},
         {u"0399999999"_s, ProcedimentoSimples});
    caso("CNS inválido", {{u"NU_PACIENTE_CNS"_s, u"291417776310003"_s}}, {u"002|CNS:291417776310003"_s});
    caso("CPF inválido", {{u"NU_PACIENTE_CPF"_s, u"52998224724"_s}}, {u"002|CPF:52998224724"_s});
    // Zeros in both CNS and CPF give no finding.
    caso("sem CNS nem CPF",
         {{u"NU_PACIENTE_CNS"_s, u"000000000000000"_s}, {u"NU_PACIENTE_CPF"_s, u"00000000000"_s}}, {});
    // Sex must be uppercase, yet the lowercase drug types "ac" further down pass.
    caso("sexo minúsculo", {{u"TP_SEXO"_s, u"m"_s}}, {u"002|Sexo do Paciente: m"_s});
    caso("sexo desconhecido", {{u"TP_SEXO"_s, u"X"_s}}, {u"002|Sexo do Paciente: X"_s});
    caso("sexo em branco", {{u"TP_SEXO"_s, u" "_s}}, {u"003|Sexo do Paciente"_s});
    caso("nacionalidade zerada", {{u"CO_NACIONALIDADE"_s, u"000"_s}}, {u"003|NACIONALIDADE"_s});
    caso("nacionalidade desconhecida", {{u"CO_NACIONALIDADE"_s, u"999"_s}}, {u"002|NACIONALIDADE: 999"_s});
    caso("raça/cor vazia", {{u"CO_RACA_COR"_s, nulo}}, {u"003|RAÇA/COR"_s});
    caso("raça/cor zerada", {{u"CO_RACA_COR"_s, u"00"_s}}, {u"003|RAÇA/COR"_s});
    caso("raça/cor desconhecida", {{u"CO_RACA_COR"_s, u"77"_s}}, {u"002|RAÇA/COR: 77"_s});
    caso("raça/cor 05 sem etnia", {{u"CO_RACA_COR"_s, u"05"_s}}, {u"016|RAÇA/COR: 05 - ETNIA:"_s});
    caso("raça/cor 05 com etnia 0000", {{u"CO_RACA_COR"_s, u"05"_s}, {u"CO_ETNIA"_s, u"0000"_s}},
         {u"016|RAÇA/COR: 05 - ETNIA: 0000"_s});
    caso("raça/cor 05 com etnia", {{u"CO_RACA_COR"_s, u"05"_s}, {u"CO_ETNIA"_s, u"0001"_s}}, {});
    caso("etnia com raça/cor 01", {{u"CO_ETNIA"_s, u"0001"_s}}, {u"016|RAÇA/COR: 01 - ETNIA: 0001"_s});
    caso("etnia desconhecida", {{u"CO_RACA_COR"_s, u"05"_s}, {u"CO_ETNIA"_s, u"9999"_s}},
         {u"002|ETNIA: 9999"_s});
    caso("tipo de logradouro vazio", {{u"CO_TIPO_LOGRADOURO"_s, nulo}}, {u"003|TIPO LOGRADOURO"_s});
    caso("tipo de logradouro desconhecido", {{u"CO_TIPO_LOGRADOURO"_s, u"999"_s}},
         {u"002|TIPO LOGRADOURO: 999"_s});
    caso("bairro em branco", {{u"DS_BAIRRO"_s, u"   "_s}}, {u"003|BAIRRO:"_s});
    caso("sem contato", {{u"NU_CELULAR"_s, nulo}}, {u"003|CELULAR/CONTATO"_s});
    caso("só telefone", {{u"NU_CELULAR"_s, nulo}, {u"NU_TELEFONE"_s, u"1133334444"_s}}, {});
    caso("situação de rua desconhecida", {{u"ST_PACIENTE_SITUACAO_RUA"_s, u"X"_s}},
         {u"002|SITUAÇÃO DE RUA: X"_s});
    caso("situação de rua em branco", {{u"ST_PACIENTE_SITUACAO_RUA"_s, u" "_s}}, {u"003|SITUAÇÃO DE RUA"_s});
    caso("origem vazia", {{u"CO_PACIENTE_ORIGEM"_s, nulo}}, {u"003|ORIGEM DO PACIENTE"_s});
    caso("origem desconhecida", {{u"CO_PACIENTE_ORIGEM"_s, u"77"_s}}, {u"002|ORIGEM: 77"_s});
    caso("destino vazio", {{u"CO_PACIENTE_DESTINO"_s, nulo}}, {u"002|DESTINO DO PACIENTE:"_s});
    caso("destino de um caractere", {{u"CO_PACIENTE_DESTINO"_s, u"1"_s}}, {u"002|DESTINO DO PACIENTE: 1"_s});
    caso("destino desconhecido", {{u"CO_PACIENTE_DESTINO"_s, u"77"_s}}, {u"002|DESTINO: 77"_s});
    caso("destino 00 com encerramento", {{u"DT_ENCERRAMENTO"_s, QDate(2026, 1, 20)}},
         {u"014|DATA ENCERRAMENTO: 20/01/2026"_s});
    caso("destino 01 sem encerramento", {{u"CO_PACIENTE_DESTINO"_s, u"01"_s}}, {u"015|DESTINO: 01"_s});
    caso("destino 01 com encerramento",
         {{u"CO_PACIENTE_DESTINO"_s, u"01"_s}, {u"DT_ENCERRAMENTO"_s, QDate(2026, 1, 20)}}, {});
    caso("CID vazio", {{u"CO_CID_PRINCIPAL"_s, nulo}}, {u"003|CID PRINCIPAL"_s});
    caso("CID desconhecido", {{u"CO_CID_PRINCIPAL"_s, u"Z999"_s}}, {u"002|CID PRINCIPAL: Z999"_s});
    caso("usuário de droga em branco", {{u"ST_PACIENTE_USUARIO_DROGA"_s, u" "_s}},
         {u"003|USUÁRIO DE DROGA DIFERENTE DE S OU N"_s});
    caso("usuário sem tipo de droga", {{u"ST_PACIENTE_USUARIO_DROGA"_s, u"S"_s}},
         {u"003|NÃO ESPECIFICADO TIPO DE DROGA"_s});
    caso("tipos para não usuário", {{u"TP_DROGA"_s, u"AC"_s}},
         {u"002|TIPO DE DROGA INFORMADO PARA NÃO USUÁRIO DE DROGA: AC"_s});
    caso("tipos A C X", {{u"ST_PACIENTE_USUARIO_DROGA"_s, u"S"_s}, {u"TP_DROGA"_s, u"ACX"_s}},
         {u"002|TIPO DE DROGA: X"_s});
    // The first wrong type is reported in uppercase, "X" for "x", and the rest of the string is
    // not checked.
    caso("o primeiro tipo errado decide",
         {{u"ST_PACIENTE_USUARIO_DROGA"_s, u"S"_s}, {u"TP_DROGA"_s, u"AxY"_s}}, {u"002|TIPO DE DROGA: X"_s});
    caso("tipos minúsculos", {{u"ST_PACIENTE_USUARIO_DROGA"_s, u"S"_s}, {u"TP_DROGA"_s, u"ac"_s}}, {});
    caso("tipos A C O", {{u"ST_PACIENTE_USUARIO_DROGA"_s, u"S"_s}, {u"TP_DROGA"_s, u"ACO"_s}}, {});
    // With an unknown indicator, a drug type raises no finding at all.
    caso("indicador de droga desconhecido",
         {{u"ST_PACIENTE_USUARIO_DROGA"_s, u"X"_s}, {u"TP_DROGA"_s, u"A"_s}}, {});
}

void TstConsistencia::regras()
{
    QFETCH(QVariantMap, alteracoes);
    QFETCH(QStringList, procedimentos);
    QFETCH(QStringList, esperados);
    QVariantMap a = AtendimentoValido(7);
    for (auto it = alteracoes.begin(); it != alteracoes.end(); ++it)
        a[it.key()] = it.value();
    InsereAtendimento(inst.dm->BDJUVO, a, procedimentos);

    // The code tables must be loaded before the rules run; tabelasNaoCarregadas shows what happens
    // otherwise.
    dmc->CarregaTabelas();
    TConsistencia regras(*dmc);
    const bool resultado = regras.ConsistirAtendimento(7, Competencia);
    // Findings are written through dmc and become visible to Achados only after Confirma.
    dmc->Confirma();
    QCOMPARE(Achados(inst.dm->BDJUVO, 7), esperados);
    // ConsistirAtendimento returns true exactly when it wrote at least one finding.
    QCOMPARE(resultado, !esperados.isEmpty());
    // A rule failure is recorded as a finding, never shown as a box.
    QVERIFY(inst.mensagens.mostradas.isEmpty());
}

// Numbers restart at 1 for each attendance and follow the order the rules run in: attendance 2,
// with no actions, gets PROCEDIMENTO as 1 and CELULAR/CONTATO as 2.
void TstConsistencia::achadosNumeradosPorAtendimento()
{
    QVariantMap tres = AtendimentoValido(1);
    tres[u"CO_CARATER_ATENDIMENTO"_s] = u"02"_s;
    tres[u"TP_SEXO"_s] = u"m"_s;
    tres[u"CO_CID_PRINCIPAL"_s] = QVariant();
    InsereAtendimento(inst.dm->BDJUVO, tres);
    QVariantMap dois = AtendimentoValido(2);
    dois[u"NU_CELULAR"_s] = QVariant();
    InsereAtendimento(inst.dm->BDJUVO, dois, {});

    dmc->CarregaTabelas();
    TConsistencia regras(*dmc);
    QVERIFY(regras.ConsistirAtendimento(1, Competencia));
    QVERIFY(regras.ConsistirAtendimento(2, Competencia));
    dmc->Confirma();
    QList<int> numeros;
    QCOMPARE(
        Achados(inst.dm->BDJUVO, 1, Competencia, &numeros),
        (QStringList{u"002|Carater Atend.: 02"_s, u"002|Sexo do Paciente: m"_s, u"003|CID PRINCIPAL"_s}));
    QCOMPARE(numeros, (QList<int>{1, 2, 3}));
    numeros.clear();
    QCOMPARE(Achados(inst.dm->BDJUVO, 2, Competencia, &numeros),
             (QStringList{u"003|PROCEDIMENTO"_s, u"003|CELULAR/CONTATO"_s}));
    QCOMPARE(numeros, (QList<int>{1, 2}));
}

// A lookup used before the code tables were loaded is an evaluation error:
// "001" with the field and its value, and the other rules go on.
void TstConsistencia::tabelasNaoCarregadas()
{
    QVariantMap a = AtendimentoValido(3);
    a[u"TP_SEXO"_s] = u"m"_s;
    InsereAtendimento(inst.dm->BDJUVO, a);
    // No CarregaTabelas call: every table lookup yields "001" with the field and its raw value,
    // after the sex finding, which needs no table.
    TConsistencia regras(*dmc);
    QVERIFY(regras.ConsistirAtendimento(3, Competencia));
    dmc->Confirma();
    QCOMPARE(Achados(inst.dm->BDJUVO, 3),
             (QStringList{u"002|Sexo do Paciente: m"_s, u"001|NACIONALIDADE:010"_s, u"001|RAÇA/COR:01"_s,
                          u"001|TIPO LOGRADOURO:081"_s, u"001|ORIGEM:01"_s, u"001|DESTINO:00"_s,
                          u"001|CIDPri:F200"_s}));
}

void TstConsistencia::atendimentoInexistente()
{
    dmc->CarregaTabelas();
    TConsistencia regras(*dmc);
    // An attendance that does not exist returns false and writes nothing.
    QVERIFY(!regras.ConsistirAtendimento(99, Competencia));
    dmc->Confirma();
    QVERIFY(Achados(inst.dm->BDJUVO, 99).isEmpty());
}

// The eight codes the rules emit each have a text; an unknown code, an empty code and a longer one
// give an empty string.
void TstConsistencia::retornaMensagem_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("existe");
    for (const auto &[codigo, existe] :
         std::initializer_list<std::pair<const char *, bool>>{{"001", true},
                                                              {"002", true},
                                                              {"003", true},
                                                              {"010", true},
                                                              {"013", true},
                                                              {"014", true},
                                                              {"015", true},
                                                              {"016", true},
                                                              {"999", false},
                                                              {"", false},
                                                              {"00100", false}})
        QTest::newRow(codigo) << QString::fromLatin1(codigo) << existe;
}

void TstConsistencia::retornaMensagem()
{
    QFETCH(QString, codigo);
    QFETCH(bool, existe);
    const QString texto = dmc->RetornaMensagem(codigo);
    QCOMPARE(!texto.isEmpty(), existe);
}

// Attendances 1 and 3 pass; 2 has a lowercase sex, one "002" finding.
void TstConsistencia::insereTres()
{
    InsereAtendimento(inst.dm->BDJUVO, AtendimentoValido(1));
    QVariantMap dois = AtendimentoValido(2);
    dois[u"TP_SEXO"_s] = u"m"_s;
    InsereAtendimento(inst.dm->BDJUVO, dois);
    InsereAtendimento(inst.dm->BDJUVO, AtendimentoValido(3));
}

void TstConsistencia::verificacaoTresAtendimentos()
{
    insereTres();
    // Findings of an earlier run and of another competence.
    inst.dm->BDJUVO.iniciaTransacao();
    // A stale finding of this competence, which the run must replace, and one of 202512, which it
    // must leave alone.
    inst.dm->BDJUVO.executa(u"INSERT INTO TB_CONSISTENCIA VALUES (1, '202601', 1, '003', 'VELHO')"_s);
    inst.dm->BDJUVO.executa(u"INSERT INTO TB_CONSISTENCIA VALUES (1, '202512', 1, '003', 'OUTRA')"_s);
    inst.dm->BDJUVO.confirmaRetendo();

    Registro l;
    const ResultadoVerificacao r = VerificaPendencia(*dmc, Competencia, ModoVerificacao::Todos, acompanha(l));
    QCOMPARE(r.situacao, ResultadoVerificacao::Concluida);
    QCOMPARE(l.linhas, linhasConcluida({u"Nº do Atendimento: 1 - OK"_s, u"Nº do Atendimento: 2 - ERRO"_s,
                                        u"Nº do Atendimento: 3 - OK"_s},
                                       2, 1));
    // The maximum is the number of attendances to check, and each one reports its position,
    // starting at 1.
    QCOMPARE(l.maximo, 3);
    QCOMPARE(l.posicoes, (QList<int>{1, 2, 3}));
    // The shared transaction started again after the run: it sees the new
    // statuses at once.
    QVERIFY(inst.dm->BDJUVO.transacaoAtiva());
    {
        Consulta c(inst.dm->BDJUVO, u"SELECT COUNT(*) FROM TB_ATENDIMENTO WHERE ST_FASE = '1'"_s);
        c.executa();
        QVERIFY(c.temLinha());
        // All three attendances leave phase "0" after the run, whether they passed or failed.
        QCOMPARE(c.valor(0).toInt(), 3);
    }
    // Status "1" marks the attendance with findings; the 202512 finding survives and the stale
    // 202601 one is gone.
    QCOMPARE(Estado(inst.dm->BDJUVO),
             (QStringList{u"A 1 202601 0 1"_s, u"A 2 202601 1 1"_s, u"A 3 202601 0 1"_s,
                          u"C 1 202512 1 003 OUTRA"_s, u"C 2 202601 1 002 Sexo do Paciente: m"_s}));
    QVERIFY(inst.mensagens.mostradas.isEmpty());
}

// Only the attendances in phase "0" are checked; the findings of the others
// stay as the last run left them.
void TstConsistencia::verificacaoNovoAlterado()
{
    insereTres();
    Registro primeira;
    QCOMPARE(VerificaPendencia(*dmc, Competencia, ModoVerificacao::Todos, acompanha(primeira)).situacao,
             ResultadoVerificacao::Concluida);
    // Attendance 2 corrected in the form, 3 broken: both back in phase "0".
    Banco &b = inst.dm->BDJUVO;
    // Fresh transaction: attendances 2 and 3 go back to phase "0", while 1 is changed but left in
    // phase "1".
    LeituraNova(b);
    b.executa(u"UPDATE TB_ATENDIMENTO SET TP_SEXO = 'M', ST_FASE = '0' WHERE SQ_ATENDIMENTO = 2"_s);
    b.executa(u"UPDATE TB_ATENDIMENTO SET CO_CID_PRINCIPAL = NULL, ST_FASE = '0' WHERE SQ_ATENDIMENTO = 3"_s);
    b.executa(u"UPDATE TB_ATENDIMENTO SET CO_CARATER_ATENDIMENTO = '02' WHERE SQ_ATENDIMENTO = 1"_s);
    b.confirmaRetendo();

    Registro l;
    const ResultadoVerificacao r =
        VerificaPendencia(*dmc, Competencia, ModoVerificacao::NovoAlterado, acompanha(l));
    QCOMPARE(r.situacao, ResultadoVerificacao::Concluida);
    // Only 2 and 3 are checked; 1 keeps status "0" despite its new error, because it was not
    // rechecked.
    QCOMPARE(l.linhas,
             linhasConcluida({u"Nº do Atendimento: 2 - OK"_s, u"Nº do Atendimento: 3 - ERRO"_s}, 1, 1));
    QCOMPARE(Estado(b), (QStringList{u"A 1 202601 0 1"_s, u"A 2 202601 0 1"_s, u"A 3 202601 1 1"_s,
                                     u"C 3 202601 1 003 CID PRINCIPAL"_s}));
}

// Two ways to have nothing to check: a competence with no attendances, or every attendance already
// in phase "1".
void TstConsistencia::semAtendimento_data()
{
    QTest::addColumn<bool>("novos");
    QTest::addColumn<QString>("competencia");
    QTest::newRow("todos, competência vazia") << false << u"202602"_s;
    QTest::newRow("novo/alterado, todos já verificados") << true << Competencia;
}

void TstConsistencia::semAtendimento()
{
    QFETCH(bool, novos);
    QFETCH(QString, competencia);
    insereTres();
    Banco &b = inst.dm->BDJUVO;
    b.iniciaTransacao();
    b.executa(u"UPDATE TB_ATENDIMENTO SET ST_FASE = '1'"_s);
    // An orphan finding in 202602; the unchanged state afterwards shows that a run with nothing to
    // check deletes nothing, even in that competence.
    b.executa(u"INSERT INTO TB_CONSISTENCIA VALUES (9, '202602', 1, '003', 'ÓRFÃO')"_s);
    b.confirmaRetendo();
    const QStringList antes = Estado(b);

    Registro l;
    const ResultadoVerificacao r = VerificaPendencia(
        *dmc, competencia, novos ? ModoVerificacao::NovoAlterado : ModoVerificacao::Todos, acompanha(l));
    QCOMPARE(r.situacao, ResultadoVerificacao::SemAtendimento);
    // Two empty lines between "Início" and the notice, and no totals.
    QCOMPARE(l.linhas,
             (QStringList{u"Início"_s, QString(), QString(), u"SEM REGISTRO PARA VERIFICAR PENDÊNCIA!"_s}));
    // The warning box is recorded once, with title AVISO and the warning icon.
    QCOMPARE(inst.mensagens.textos(), QStringList{u"COMPETÊNCIA INFORMADA SEM ATENDIMENTO!"_s});
    QCOMPARE(inst.mensagens.mostradas[0].titulo, u"AVISO"_s);
    QVERIFY(inst.mensagens.mostradas[0].icone == Icone::Aviso);
    QCOMPARE(Estado(b), antes);
}

void TstConsistencia::paradaDeixaTudoComoEstava_data()
{
    QTest::addColumn<bool>("novos");
    QTest::addColumn<int>("paraApos");
    for (bool novos : {false, true})
        for (int apos : {0, 1, 2, 3}) {
            // Eight rows: each mode combined with stops after 0 to 3 attendances.
            const QByteArray nome =
                (novos ? "novo/alterado" : "todos") + QByteArray(", parada após ") + QByteArray::number(apos);
            QTest::newRow(nome.constData()) << novos << apos;
        }
}

// A stop answered Yes, before any attendance, in the middle or after the
// last one: attendances and findings exactly as before the run, in both
// modes (the old findings were deleted inside the run's transaction).
void TstConsistencia::paradaDeixaTudoComoEstava()
{
    QFETCH(bool, novos);
    QFETCH(int, paraApos);
    insereTres();
    Banco &b = inst.dm->BDJUVO;
    b.iniciaTransacao();
    // Status "1" and phase "0" for all, plus one old finding each, so both modes pick all three
    // and a run that got through would change the state.
    b.executa(u"UPDATE TB_ATENDIMENTO SET ST_ATENDIMENTO = '1', ST_FASE = '0'"_s);
    for (int sq : {1, 2, 3})
        b.executa(u"INSERT INTO TB_CONSISTENCIA VALUES (:S, '202601', 1, '002', 'ANTERIOR')"_s,
                  {{u"S"_s, sq}});
    b.confirmaRetendo();
    const QStringList antes = Estado(b);

    Registro l;
    const ResultadoVerificacao r =
        VerificaPendencia(*dmc, Competencia, novos ? ModoVerificacao::NovoAlterado : ModoVerificacao::Todos,
                          acompanha(l, [&l, paraApos] { return l.posicoes.size() >= paraApos; }));
    QCOMPARE(r.situacao, ResultadoVerificacao::Interrompida);
    // Four opening lines, one per attendance checked, then five closing lines: with paraApos 2
    // that makes 11.
    QCOMPARE(l.linhas.size(), 4 + paraApos + 5);
    QCOMPARE(l.linhas.mid(4 + paraApos), (QStringList{QString(), u"Fim"_s, QString(),
                                                      u"PROCESSO INTERROMPIDO PELO USUÁRIO!"_s, QString()}));
    QCOMPARE(Estado(b), antes);
}

// An error that escapes the run (here a status update refused by the
// database) rolls back everything the run did and is shown; nothing of it
// is left pending for another window to commit.
void TstConsistencia::erroDesfazAVerificacao()
{
    insereTres();
    Banco &b = inst.dm->BDJUVO;
    b.iniciaTransacao();
    b.executa(u"INSERT INTO TB_CONSISTENCIA VALUES (1, '202601', 1, '002', 'ANTERIOR')"_s);
    b.confirmaRetendo();
    b.iniciaTransacao();
    // The exception is created and committed on its own before the trigger that raises it is
    // created.
    b.executa(u"CREATE OR ALTER EXCEPTION E_TESTE_CONSISTENCIA 'FALHA PROVOCADA PELO TESTE'"_s);
    b.confirma();
    b.iniciaTransacao();
    // The trigger refuses any update of attendance 2, so the run fails after it has already
    // changed attendance 1.
    b.executa(u"CREATE TRIGGER TG_TESTE_CONSISTENCIA FOR TB_ATENDIMENTO BEFORE UPDATE AS BEGIN "
              u"IF (NEW.SQ_ATENDIMENTO = 2) THEN EXCEPTION E_TESTE_CONSISTENCIA; END"_s);
    b.confirma();
    // The reference state is taken after the DDL, so only data is compared.
    const QStringList antes = Estado(b);

    Registro l;
    const ResultadoVerificacao r = VerificaPendencia(*dmc, Competencia, ModoVerificacao::Todos, acompanha(l));
    QCOMPARE(r.situacao, ResultadoVerificacao::Falhou);
    QVERIFY2(r.erro.contains(u"FALHA PROVOCADA PELO TESTE"_s), qPrintable(r.erro));
    // The transcript ends with the error notice and an empty line.
    QCOMPARE(l.linhas.last(), QString());
    QVERIFY(l.linhas.contains(u"PROCESSO INTERROMPIDO POR ERRO! NADA FOI GRAVADO."_s));
    // The error is shown once, titled ERRO, with the database message from r.erro after the fixed
    // prefix.
    QCOMPARE(inst.mensagens.mostradas.size(), 1);
    QCOMPARE(inst.mensagens.mostradas[0].titulo, u"ERRO"_s);
    QVERIFY(inst.mensagens.mostradas[0].texto.startsWith(u"ERRO NA VERIFICAÇÃO DE PENDÊNCIA!"_s));

    QVERIFY(b.transacaoAtiva());
    // A commit of the shared transaction now (another window's save) brings
    // nothing of the run with it.
    b.confirma();
    b.iniciaTransacao();
    // The trigger is dropped because the installation is shared: left in place, it would refuse
    // updates in later tests.
    b.executa(u"DROP TRIGGER TG_TESTE_CONSISTENCIA"_s);
    b.confirma();
    QCOMPARE(Estado(b), antes);
}

// An attendance held by another transaction (a save not yet committed on
// this or another workstation) ends the run at once with the reason,
// instead of freezing it; nothing is written.
void TstConsistencia::registroBloqueadoNaoPrendeAVerificacao()
{
    insereTres();
    Banco &b = inst.dm->BDJUVO;
    const QStringList antes = Estado(b);
    // A second, independent connection to the same server and file stands for another workstation.
    Banco outra(u"outra_estacao"_s);
    QVERIFY(outra.abre(b.servidor(), b.arquivo()));
    outra.iniciaTransacao();
    // Left uncommitted, this update keeps attendance 3 held while the run tries to update it.
    outra.executa(u"UPDATE TB_ATENDIMENTO SET NO_PACIENTE = 'EM EDIÇÃO' WHERE SQ_ATENDIMENTO = 3"_s);
    Registro l;
    QElapsedTimer relogio;
    relogio.start();
    const ResultadoVerificacao r = VerificaPendencia(*dmc, Competencia, ModoVerificacao::Todos, acompanha(l));
    QCOMPARE(r.situacao, ResultadoVerificacao::Falhou);
    QVERIFY2(r.erro.contains(u"lock"_s, Qt::CaseInsensitive) ||
                 r.erro.contains(u"conflict"_s, Qt::CaseInsensitive),
             qPrintable(r.erro));
    // Under 20 seconds shows that the run gave up on the held row instead of waiting for it.
    QVERIFY(relogio.elapsed() < 20000);
    // The row is released before the comparison, so Estado reads without conflict.
    outra.desfaz();
    QCOMPARE(Estado(b), antes);
}

// A network installation: the run opens its own connection through the
// server as the shared ones do.
void TstConsistencia::verificacaoEmRede()
{
    // Runs only when the environment names a Firebird server; otherwise the test is skipped.
    const QString servidor = qEnvironmentVariable("JUVO_SERVIDOR_TESTE");
    if (servidor.isEmpty())
        QSKIP("JUVO_SERVIDOR_TESTE não definido: sem servidor Firebird para o teste de rede");
    // The shared data module's consistency object is dropped for this test; init builds a new one
    // for the next.
    dmc.reset();
    InstalacaoTeste rede;
    // On failure the message is the last connection error, when the data module exists.
    QVERIFY2(rede.iniciaEmRede(servidor), qPrintable(rede.dm ? rede.dm->UltimoErroConexao : QString()));
    TDMJUVO &dm = *rede.dm;
    QCOMPARE(dm.BDJUVO.servidor(), servidor);
    PreencheReferencia(dm);
    DefineCompetencia(dm, Competencia);
    InsereAtendimento(dm.BDJUVO, AtendimentoValido(1));
    QVariantMap dois = AtendimentoValido(2);
    dois[u"CO_PACIENTE_DESTINO"_s] = u"01"_s;
    InsereAtendimento(dm.BDJUVO, dois);
    {
        TDMConsistencia consistencia(dm);
        Registro l;
        const ResultadoVerificacao r =
            VerificaPendencia(consistencia, Competencia, ModoVerificacao::Todos, acompanha(l));
        QVERIFY2(r.situacao == ResultadoVerificacao::Concluida, qPrintable(r.erro));
        // The run's own connection goes through the same server as BDJUVO.
        QCOMPARE(consistencia.Conexao().servidor(), servidor);
        QCOMPARE(l.linhas,
                 linhasConcluida({u"Nº do Atendimento: 1 - OK"_s, u"Nº do Atendimento: 2 - ERRO"_s}, 1, 1));
        // Attendance 2, with destino "01" and no closing date, yields its one "015" line.
        QCOMPARE(consistencia.LinhasRelatorioErros(Competencia).size(), 1);
    }
    QCOMPARE(Estado(dm.BDJUVO),
             (QStringList{u"A 1 202601 0 1"_s, u"A 2 202601 1 1"_s, u"C 2 202601 1 015 DESTINO: 01"_s}));
    // The network installation's shared transaction is rolled back before rede is destroyed on
    // return, and the global points back to the test case's installation.
    dm.BDJUVO.desfaz();
    DMJUVO = inst.dm.get();
}

void TstConsistencia::relatorioLinhas()
{
    // A second valid CNES, to test grouping and the CNES filter.
    const QString outroCnes = CNESComDigito(u"765432"_s);
    QVariantMap a1 = AtendimentoValido(1);
    // With a zeroed CNS the report's CNSCPF column falls back to the CPF.
    a1[u"TP_SEXO"_s] = u"m"_s;
    a1[u"NU_PACIENTE_CNS"_s] = u"000000000000000"_s;
    a1[u"ST_PACIENTE_SEM_CPF_REGCIVIL"_s] = u"N"_s;
    InsereAtendimento(inst.dm->BDJUVO, a1);
    QVariantMap a2 = AtendimentoValido(2);
    a2[u"CO_CNES"_s] = outroCnes;
    a2[u"CO_CID_PRINCIPAL"_s] = QVariant();
    InsereAtendimento(inst.dm->BDJUVO, a2, {});
    InsereAtendimento(inst.dm->BDJUVO, AtendimentoValido(3));

    // Before any run there are no findings, so the report is empty.
    QVERIFY(dmc->LinhasRelatorioErros(Competencia).isEmpty());
    QCOMPARE(VerificaPendencia(*dmc, Competencia, ModoVerificacao::Todos).situacao,
             ResultadoVerificacao::Concluida);
    // A finding whose attendance no longer exists is not reported.
    Banco &b = inst.dm->BDJUVO;
    b.iniciaTransacao();
    // A finding for attendance 8, which does not exist; the report joins findings to attendances
    // and leaves it out.
    b.executa(u"INSERT INTO TB_CONSISTENCIA VALUES (8, '202601', 1, '003', 'SEM ATENDIMENTO')"_s);
    b.confirmaRetendo();

    const QList<LinhaRelatorioErros> l = dmc->LinhasRelatorioErros(Competencia);
    // One line for attendance 1 and two for 2 (PROCEDIMENTO and CID PRINCIPAL); attendance 3 has
    // none.
    QCOMPARE(l.size(), 3);
    QCOMPARE(l[0].SqAtendimento, 1);
    QCOMPARE(l[0].CNSCPF, CPF);
    QCOMPARE(l[0].CodigoMensagem, u"002"_s);
    QCOMPARE(l[0].Mensagem, dmc->RetornaMensagem(u"002"_s));
    QCOMPARE(l[0].Complemento, u"Sexo do Paciente: m"_s);
    QCOMPARE(l[1].SqAtendimento, 2);
    QCOMPARE(l[1].CNSCPF, CNS);
    QCOMPARE(l[1].CNES, outroCnes);
    QCOMPARE((QList<int>{l[1].SqConsistencia, l[2].SqConsistencia}), (QList<int>{1, 2}));
    // The same findings one attendance at a time, as its form lists them.
    const QList<Achado> achados = dmc->AchadosAtendimento(2, Competencia);
    QCOMPARE(achados.size(), 2);
    QCOMPARE(achados[0].Numero, 1);
    QCOMPARE(achados[0].CodigoMensagem, u"003"_s);
    QCOMPARE(achados[0].Complemento, u"PROCEDIMENTO"_s);
    QCOMPARE(achados[1].Complemento, u"CID PRINCIPAL"_s);
    QVERIFY(dmc->AchadosAtendimento(3, Competencia).isEmpty());
    // A chosen CNES restricts the report to it.
    const QList<LinhaRelatorioErros> so = dmc->LinhasRelatorioErros(Competencia, outroCnes);
    QCOMPARE(so.size(), 2);
    QVERIFY(
        std::all_of(so.begin(), so.end(), [&](const LinhaRelatorioErros &x) { return x.CNES == outroCnes; }));
    QVERIFY(dmc->LinhasRelatorioErros(Competencia, u"9999999"_s).isEmpty());
    QVERIFY(dmc->LinhasRelatorioErros(Competencia, u"CNES LONGO DEMAIS"_s).isEmpty());
    QVERIFY(dmc->LinhasRelatorioErros(u"202602"_s).isEmpty());
}

// The printed report: groups by CNES and by attendance, the attendance's
// header repeated on a new page, the CPF when there is no CNS.
void TstConsistencia::relatorioPdf()
{
    const QString cnes1 = CNESComDigito(u"202306"_s);
    const QString cnes2 = CNESComDigito(u"765432"_s);
    // Attendances with many findings each, enough for several pages.
    for (int sq = 1; sq <= 8; ++sq) {
        QVariantMap a = AtendimentoValido(sq);
        // Attendances 1 to 5 under the first CNES and 6 to 8 under the second; attendance 6 has no
        // CNS and is flagged as without CPF/registry, so its header shows the CPF and "SIM".
        a[u"CO_CNES"_s] = sq <= 5 ? cnes1 : cnes2;
        a[u"NO_PACIENTE"_s] = u"PACIENTE %1"_s.arg(sq);
        if (sq == 6) {
            a[u"NU_PACIENTE_CNS"_s] = u"000000000000000"_s;
            a[u"ST_PACIENTE_SEM_CPF_REGCIVIL"_s] = u"S"_s;
        }
        // Nine emptied fields, the lowercase sex, drug type X and no actions: twelve findings per
        // attendance, 8 × 12 = 96 report lines.
        for (const char *c :
             {"CO_CARATER_ATENDIMENTO", "CO_NACIONALIDADE", "CO_RACA_COR", "CO_TIPO_LOGRADOURO", "DS_BAIRRO",
              "NU_CELULAR", "CO_PACIENTE_ORIGEM", "CO_PACIENTE_DESTINO", "CO_CID_PRINCIPAL"})
            a[QString::fromLatin1(c)] = QVariant();
        a[u"TP_SEXO"_s] = u"m"_s;
        a[u"DT_ENCERRAMENTO"_s] = QDate(2026, 1, 31);
        a[u"ST_PACIENTE_USUARIO_DROGA"_s] = u"S"_s;
        a[u"TP_DROGA"_s] = u"ACX"_s;
        InsereAtendimento(inst.dm->BDJUVO, a, {});
    }
    QCOMPARE(VerificaPendencia(*dmc, Competencia, ModoVerificacao::Todos).situacao,
             ResultadoVerificacao::Concluida);
    const QList<LinhaRelatorioErros> linhas = dmc->LinhasRelatorioErros(Competencia);
    QCOMPARE(linhas.size(), 8 * 12);

    // The competence goes to the report already formatted as MM/AAAA.
    const TQrConsistencia relatorio(linhas, u"01/2026"_s);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"erros.pdf"_s);
    QVERIFY(relatorio.GravaPdf(arquivo));
    const int paginas = PaginasPdf(arquivo);
    QVERIFY2(paginas >= 3, qPrintable(QString::number(paginas)));

    QStringList todas;
    // Page numbers run from 1; each page must have its three header lines plus an attendance
    // header.
    for (int p = 1; p <= paginas; ++p) {
        const QStringList l = LinhasPdf(arquivo, p);
        QVERIFY(l.size() > 4);
        // The date in the second line is the fixed clock's 03/02/2026.
        QCOMPARE(l[0], u"KELMARO JUVO - JUVO PAG.: %1"_s.arg(p));
        QCOMPARE(l[1], u"VERSÃO: 03.03 Relatório de Erros DATA: 03/02/2026"_s);
        QCOMPARE(l[2], u"CMPT: 01/2026"_s);
        // Every page's body opens with an attendance's header, repeated or
        // new, or with a CNES header followed by one.
        const int i = l[3].startsWith(u"CNES: "_s) ? 4 : 3;
        QVERIFY2(l[i].startsWith(u"CNS/CPF: "_s), qPrintable(l.join(u'\n')));
        QVERIFY(l[i + 1].startsWith(u"Paciente: "_s));
        QVERIFY(l[i + 2].startsWith(u"Data da Admissão: "_s));
        QCOMPARE(l[i + 3], u"Nº Erro Mensagem Complemento"_s);
        todas << l.mid(3);
    }
    // Attendances cut by a page break have their header again on the next
    // page: more patient lines than attendances.
    QVERIFY2(todas.filter(QRegularExpression(u"^Paciente: "_s)).size() > 8, qPrintable(todas.join(u'\n')));
    // Each CNES header once, where the CNES changes.
    QCOMPARE(todas.filter(QRegularExpression(u"^CNES: "_s)),
             (QStringList{u"CNES: "_s + cnes1, u"CNES: "_s + cnes2}));
    // The second CNES header falls between patient 5 and patient 6, where the CNES changes.
    QVERIFY(todas.indexOf(u"CNES: "_s + cnes2) > todas.indexOf(u"Paciente: 0000012345 PACIENTE 5"_s));
    QVERIFY(todas.indexOf(u"CNES: "_s + cnes2) < todas.indexOf(u"Paciente: 0000012345 PACIENTE 6"_s));
    QVERIFY(todas.contains(u"CNS/CPF: "_s + CPF + u" Pessoa sem CPF/Reg Civil: SIM"_s));
    QVERIFY(todas.contains(u"CNS/CPF: "_s + CNS + u" Pessoa sem CPF/Reg Civil: NÃO"_s));
    QVERIFY(todas.contains(u"Data da Admissão: 10/01/2026 Data do Encerramento: 31/01/2026"_s));
    // Findings numbered 1 to 12 under each attendance, with their texts.
    const QString texto = todas.join(u'\n');
    QVERIFY(texto.contains(u"TIPO DE DROGA: X"_s));
    QVERIFY(texto.contains(u"DESTINO DO PACIENTE:"_s));
    // Exactly eight lines start with "12 ", one per attendance, so no finding numbering passes 12.
    QCOMPARE(todas.filter(QRegularExpression(u"^12 "_s)).size(), 8);
}

SaidaCli TstConsistencia::cli(const QStringList &args)
{
    QProcess p;
    // JUVO_CLI is the path of the juvo-cli program; --pasta points it at this installation's
    // folder, so it works on the same databases as the test.
    p.start(QStringLiteral(JUVO_CLI), QStringList{u"--pasta"_s, inst.pasta.path()} + args);
    SaidaCli s;
    // On a timeout the result keeps status -1 and empty output.
    if (!p.waitForFinished(120000))
        return s;
    s.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    s.saida = QString::fromUtf8(p.readAllStandardOutput());
    s.erro = QString::fromUtf8(p.readAllStandardError());
    return s;
}

void TstConsistencia::cliVerificar()
{
    insereTres();
    SaidaCli s = cli({u"verificar"_s});
    QVERIFY2(s.status == 0, qPrintable(s.erro));
    // Each transcript line ends with a newline, so splitting yields one extra empty string at the
    // end.
    QCOMPARE(s.saida.split(u'\n'),
             linhasConcluida({u"Nº do Atendimento: 1 - OK"_s, u"Nº do Atendimento: 2 - ERRO"_s,
                              u"Nº do Atendimento: 3 - OK"_s},
                             2, 1) +
                 QStringList{QString()});
    QCOMPARE(Estado(inst.dm->BDJUVO),
             (QStringList{u"A 1 202601 0 1"_s, u"A 2 202601 1 1"_s, u"A 3 202601 0 1"_s,
                          u"C 2 202601 1 002 Sexo do Paciente: m"_s}));

    // Nothing new or changed since: the run finds nothing and says so.
    s = cli({u"verificar"_s, u"--modo"_s, u"novos"_s});
    // Nothing to check gives exit status 1, the notice on standard output and the warning on
    // standard error.
    QCOMPARE(s.status, 1);
    QCOMPARE(s.saida, u"Início\n\n\nSEM REGISTRO PARA VERIFICAR PENDÊNCIA!\n"_s);
    QVERIFY2(s.erro.contains(u"COMPETÊNCIA INFORMADA SEM ATENDIMENTO!"_s), qPrintable(s.erro));

    s = cli({u"verificar"_s, u"--modo"_s, u"todos"_s});
    QCOMPARE(s.status, 0);
    s = cli({u"verificar"_s, u"--modo"_s, u"outros"_s});
    // An unknown mode value and a missing mode value both give status 2.
    QCOMPARE(s.status, 2);
    s = cli({u"verificar"_s, u"--modo"_s});
    QCOMPARE(s.status, 2);
}

void TstConsistencia::cliRelatorioErros()
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"erros.pdf"_s);
    insereTres();
    SaidaCli s = cli({u"relatorio-erros"_s, arquivo});
    // Before any verification there are no findings: status 1, and no file is created.
    QCOMPARE(s.status, 1);
    QVERIFY2(s.erro.contains(u"NÃO EXISTEM DADOS PARA ESTE RELATÓRIO!"_s), qPrintable(s.erro));
    QVERIFY(!QFile::exists(arquivo));

    QCOMPARE(cli({u"verificar"_s}).status, 0);
    s = cli({u"relatorio-erros"_s, arquivo});
    QVERIFY2(s.status == 0, qPrintable(s.erro));
    const QStringList l = LinhasPdf(arquivo, 1);
    QVERIFY2(l.size() > 8, qPrintable(l.join(u'\n')));
    QCOMPARE(l.mid(2, 6), (QStringList{u"CMPT: 01/2026"_s, u"CNES: "_s + CNESComDigito(u"202306"_s),
                                       u"CNS/CPF: "_s + CNS + u" Pessoa sem CPF/Reg Civil: NÃO"_s,
                                       u"Paciente: 0000012345 MARIA DA SILVA"_s,
                                       u"Data da Admissão: 10/01/2026 Data do Encerramento:"_s,
                                       u"Nº Erro Mensagem Complemento"_s}));
    // The one finding: its number, the message (wrapped in its column) and
    // the complement.
    QVERIFY2(l[8].startsWith(u"1 VALOR INVÁLIDO"_s) && l[8].endsWith(u" Sexo do Paciente: m"_s),
             qPrintable(l[8]));
    // The message text wraps inside its column, so each of its words is looked for in the joined
    // lines rather than as one string.
    const QString detalhe = l.mid(8).join(u' ');
    for (const QString &palavra : dmc->RetornaMensagem(u"002"_s).split(u' '))
        QVERIFY2(detalhe.contains(palavra), qPrintable(palavra));

    // Another competence by its MMAAAA: nothing there.
    s = cli({u"relatorio-erros"_s, u"--cmpt"_s, u"122025"_s, pasta.filePath(u"outra.pdf"_s)});
    QCOMPARE(s.status, 1);
    QVERIFY(s.erro.contains(u"NÃO EXISTEM DADOS PARA ESTE RELATÓRIO!"_s));
    s = cli({u"relatorio-erros"_s, u"--cmpt"_s, u"012026"_s, pasta.filePath(u"mesma.pdf"_s)});
    QCOMPARE(s.status, 0);
    QVERIFY(TextoPdf(pasta.filePath(u"mesma.pdf"_s)).contains(u"Sexo do Paciente: m"_s));
    // Month 13 is rejected as an invalid competence, with status 1.
    s = cli({u"relatorio-erros"_s, u"--cmpt"_s, u"132015"_s, pasta.filePath(u"invalida.pdf"_s)});
    QCOMPARE(s.status, 1);
    QVERIFY(s.erro.contains(u"COMPETÊNCIA INVÁLIDA!"_s));
    // A target folder that does not exist makes the PDF write fail, with status 1.
    s = cli({u"relatorio-erros"_s, pasta.filePath(u"sem-pasta/erros.pdf"_s)});
    QCOMPARE(s.status, 1);
    QVERIFY(s.erro.contains(u"NÃO FOI POSSÍVEL GRAVAR O ARQUIVO PDF!"_s));
    // Without an output file the command fails with status 2, as a missing mode value does.
    s = cli({u"relatorio-erros"_s});
    QCOMPARE(s.status, 2);
}

// Creates the application object that the window helpers need and runs every private slot in
// order.
QTEST_MAIN(TstConsistencia)
#include "tst_consistencia.moc"
