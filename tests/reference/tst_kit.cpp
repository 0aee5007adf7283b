/*
 * Tests the kit import of TDMKITQEP against a throwaway installation, through its API and through
 * the JUVO_CLI command-line program. Tests usually write a KitTeste into a fresh subfolder of
 * `kits`, run ImportaKit with a Registro that records every progress callback, and check the
 * result, the message boxes logged in `inst.mensagens`, and the database contents. retrato takes a
 * snapshot of kit row counts, stored version bytes and session values, so failure cases can assert
 * that nothing changed. initTestCase loads the default kit once, tests that load another kit call
 * restauraKitPadrao, and tests that use other installations point the global DMJUVO and DMKITQEP
 * back at this one's objects.
 */
#include "comum/Instalacao.h"
#include "data/InsercaoEmLote.h"
#include "reference/UDMKITQEP.h"
#include "util/ArquivoIni.h"
#include "util/UFuncoes.h"

#include "EscritorDBF.h"
#include "FifoVigiada.h"
#include "KitTeste.h"

#include <QProcess>
#include <QtTest>

using namespace Qt::StringLiterals;
using EscritorDBF::Campo;
using namespace KitFixture;

namespace {

// Returns -1 when the query yields no row, so a missing result is never mistaken for an empty
// table. The table name is pasted into the SQL as is, so a caller may append a WHERE clause, as
// insercaoEmLote does with TB_CEP.
int conta(Banco &banco, const QString &tabela)
{
    Consulta c(banco);
    c.executa(u"SELECT COUNT(*) FROM "_s + tabela, {});
    return c.temLinha() ? c.valor(0).toInt() : -1;
}

// Yields an invalid QVariant when there is no row; after toString that is an empty string, which
// fails any comparison with a non-empty expected text.
QVariant valor(Banco &banco, const QString &sql)
{
    Consulta c(banco);
    c.executa(sql, {});
    return c.temLinha() ? c.valor(0) : QVariant();
}

// The stored bytes of a Windows-1252 column, read by the server itself.
QByteArray bytesGuardados(Banco &banco, const QString &tabela, const QString &coluna, int largura)
{
    // Reads one byte per query with ASCII_VAL over a one-character SUBSTRING, so the comparison
    // sees the raw stored bytes rather than text decoded by the client. A width of 7 runs seven
    // queries, for positions 1 through 7. If any query yields no row, for example on an empty
    // table, the whole result is an empty array.
    QByteArray out;
    for (int i = 1; i <= largura; ++i) {
        const QVariant v = valor(
            banco, u"SELECT ASCII_VAL(SUBSTRING(%1 FROM %2 FOR 1)) FROM %3"_s.arg(coluna).arg(i).arg(tabela));
        if (!v.isValid())
            return {};
        // ASCII_VAL gives a value from 0 to 255, and char() keeps its low eight bits, so each
        // stored byte comes back unchanged.
        out.append(char(v.toInt()));
    }
    return out;
}

// The tables a kit replaces, in a fixed order so that two snapshots compare line by line. TB_CEP
// and TB_MENSAGEM are deliberately absent: novoKitSubstituiOAnterior checks that the import leaves
// them alone.
const QStringList kTabelasDoKit = {
    u"TB_PROCEDIMENTO"_s,
    u"RL_PROCEDIMENTO_CBO"_s,
    u"RL_PROCEDIMENTO_CID"_s,
    u"RL_PROCEDIMENTO_SERVICO_CLASS"_s,
    u"TB_COMPATIBILIDADE"_s,
    u"TB_FAIXA_APAC"_s,
    u"TB_CID"_s,
    u"TB_MUNICIPIO"_s,
    u"TB_SERVICO"_s,
    u"TB_SERVICO_CLASSIFICACAO"_s,
    u"TB_ENCERRAMENTO"_s,
    u"TB_NACIONALIDADE"_s,
    u"TB_CBO"_s,
    u"TB_REGISTRO"_s,
    u"TB_CARATER_ATENDIMENTO"_s,
    u"TB_RACA_COR"_s,
    u"TB_ETNIA"_s,
    u"TB_TIPO_LOGRADOURO"_s,
    u"TB_ORIGEM_PSI"_s,
    u"TB_DESTINO_PSI"_s,
};

// What a kit leaves in the databases and the session: row counts of every
// kit table, the stored version bytes and the session values.
QStringList retrato(TDMJUVO &dm)
{
    // Snapshots are compared whole with QCOMPARE. A table count of -1 or an empty hex string shows
    // up as a difference rather than as a failure inside this helper.
    QStringList r;
    for (const QString &t : kTabelasDoKit)
        r << t + u'=' + QString::number(conta(dm.BDJUVOTAB, t));
    // The widths 7, 7 and 6 match the lengths of a version such as 201503A and a competence such
    // as 201503, as checked in versaoDoKitNosDoisBancos. Hex encoding turns the bytes into
    // comparable text.
    r << QString::fromLatin1(bytesGuardados(dm.BDJUVOTAB, u"TB_CONTROLE"_s, u"BDQEP"_s, 7).toHex())
      << QString::fromLatin1(bytesGuardados(dm.BDJUVO, u"TB_CONTROLE"_s, u"CTR_IND_3"_s, 7).toHex())
      << QString::fromLatin1(bytesGuardados(dm.BDJUVO, u"TB_CONTROLE"_s, u"CTR_IND_4"_s, 6).toHex())
      << dm.VersaoKit << dm.CompetenciaAtual << dm.VersaoKitTabelas;
    return r;
}

// A trigger that makes a statement of the import fail, as a damaged or
// locked-down database would; dropped when the value goes.
class GatilhoQueFalha
{
public:
    // The message of the exception that the trigger raises. Tests search the error box for it to
    // prove that the database's own cause reached the user.
    static inline const QString Texto = u"FALHA PROVOCADA PELO TESTE"_s;

    // Creates the trigger at once, and the destructor drops it, so the failure lasts exactly as
    // long as the object. The Banco is held by reference and must outlive the object.
    GatilhoQueFalha(Banco &banco, const QString &tabela, const QString &evento) : m_banco(banco)
    {
        cria(banco, tabela, evento);
    }
    ~GatilhoQueFalha()
    {
        // Only the trigger is dropped. The exception stays, and the CREATE OR ALTER in cria lets
        // it be defined again. Errors are caught here, rolled back and logged as a warning, so the
        // destructor never throws during test cleanup.
        try {
            m_banco.iniciaTransacao();
            m_banco.executa(u"DROP TRIGGER TG_TESTE_KIT"_s);
            m_banco.confirma();
        } catch (const ErroBanco &e) {
            m_banco.desfaz();
            qWarning("could not drop the test trigger: %s", qPrintable(e.texto()));
        }
    }
    // For a database that another process will use: the trigger stays.
    static void cria(Banco &banco, const QString &tabela, const QString &evento)
    {
        // The exception is committed in its own transaction before the trigger that raises it is
        // created in a second one.
        banco.iniciaTransacao();
        banco.executa(u"CREATE OR ALTER EXCEPTION E_TESTE_KIT '"_s + Texto + u"'"_s);
        banco.confirma();
        banco.iniciaTransacao();
        // For example, TB_CONTROLE with BEFORE UPDATE gives "CREATE TRIGGER TG_TESTE_KIT FOR
        // TB_CONTROLE BEFORE UPDATE AS BEGIN EXCEPTION E_TESTE_KIT; END". The trigger name is
        // fixed, so only one such trigger can exist in a database at a time.
        banco.executa(u"CREATE TRIGGER TG_TESTE_KIT FOR "_s + tabela + u' ' + evento +
                      u" AS BEGIN EXCEPTION E_TESTE_KIT; END"_s);
        banco.confirma();
    }

private:
    Banco &m_banco;
};

// What a kit import in progress on another workstation holds: every kit
// table emptied in a transaction not yet committed.
class ImportacaoEmAndamento
{
public:
    // Opens a separate connection, named outra_estacao, to the same server and file as the
    // reference. If that fails, it throws ErroBanco so the test stops with the cause. It then runs
    // the import's own clearing statements without committing, which holds the deleted rows
    // against the next import's deletions.
    ImportacaoEmAndamento(const Banco &referencia) : m_banco(u"outra_estacao"_s)
    {
        QString erro;
        if (!m_banco.abre(referencia.servidor(), referencia.arquivo(), &erro))
            throw ErroBanco(erro);
        // The batch transaction is built only after the connection is open. Keeping it in an
        // optional lets the destructor end it explicitly before the connection closes.
        m_transacao.emplace(QList<Banco *>{&m_banco});
        for (const QString &sql : TDMKITQEP::QryLimpaTabelas)
            m_transacao->executa(m_banco, sql);
    }
    ~ImportacaoEmAndamento()
    {
        // Ends the uncommitted transaction first. As the insercaoEmLote test shows, a
        // TransacaoLote left without a commit rolls back, so the tables come back whole before the
        // connection closes.
        m_transacao.reset();
        m_banco.fecha();
    }

private:
    Banco m_banco;
    std::optional<TransacaoLote> m_transacao;
};

// The damages that kitDanificadoNaoMudaNada gives a kit file.
enum DefeitoKit {
    Truncado,
    SemCampo,
    RegistroZero,
    RegistroGrande,
    ContagemAlta,
    SomeNaCarga,
    ContagemZero,
    ContagemBaixa,
    CabecalhoMaior,
    SemTerminador,
    CampoVazio,
    Fifo,
};

struct Registro {
    // Indexed by int(EtapaKit). A later report for a stage overwrites the earlier one, so after an
    // import these arrays hold each stage's last value and maximum. Zero-initialized, so a stage
    // that never reports reads 0.
    int valor[QuantidadeEtapasKit] = {};
    int maximo[QuantidadeEtapasKit] = {};
    // Entries have the form "name written/total", for example "S_PA.dbf 3/4".
    QStringList arquivos; // files as they ended
    int eventos = 0;
    // Counts calls to the start callback. arquivosAusentes expects 0, showing that missing files
    // are caught before progress begins.
    int iniciou = 0;
    // A list rather than a flag, so that tests can assert the finish callback came exactly once
    // and with which outcome, for example {true}.
    QList<bool> terminou;

    // Each callback captures `this`, so the Registro must outlive every use of the returned
    // ProgressoKit. importa keeps its local Registro alive until ImportaKit returns.
    ProgressoKit progresso()
    {
        ProgressoKit p;
        p.iniciou = [this] { ++iniciou; };
        p.maximo = [this](EtapaKit e, int m) { maximo[int(e)] = m; };
        p.valor = [this](EtapaKit e, int v) { valor[int(e)] = v; };
        p.arquivo = [this](const AndamentoArquivoKit &a) {
            if (a.fim)
                arquivos << u"%1 %2/%3"_s.arg(a.nome).arg(a.gravados).arg(a.total);
        };
        p.processaEventos = [this] { ++eventos; };
        p.terminou = [this](bool ok) { terminou << ok; };
        return p;
    }
};

} // namespace

// QtTest runs the private slots in declaration order. initTestCase runs once first, and init runs
// before each test function.
class TstKit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void valoresGravados_data();
    void valoresGravados();
    void versaoDoKitNosDoisBancos();
    void mensagensEPastaGravada();
    void painelDeProgresso();

    void arquivosAusentes_data();
    void arquivosAusentes();
    void nomesEmQualquerCaixa();
    void kitDanificadoNaoMudaNada_data();
    void kitDanificadoNaoMudaNada();
    void versaoVerificadaAntesDeApagar_data();
    void versaoVerificadaAntesDeApagar();
    void versaoNaoGravadaDesfazTudo_data();
    void versaoNaoGravadaDesfazTudo();
    void causaDaFalhaNaFase1_data();
    void causaDaFalhaNaFase1();
    void primeirosValoresEmBranco_data();
    void primeirosValoresEmBranco();
    void novoKitSubstituiOAnterior();
    void insercaoEmLote_data();
    void insercaoEmLote();
    void linhaDeComando();
    void linhaDeComandoSemSucesso();
    void importacaoEmRede();

private:
    // Writes the kit into a subfolder of `kits` and imports it from there. Without a Registro, a
    // local one absorbs the callbacks.
    ResultadoKit importa(const KitTeste &kit, Registro *registro = nullptr, const QString &subpasta = {});
    void restauraKitPadrao();
    // The import of kit failed with one error box, whose text is returned,
    // and left the databases and the session as they were.
    QString confereFalhaSemMudanca(const KitTeste &kit, int *valorOrganizar = nullptr);

    // `inst` is the installation the tests import into. `dmkit` is built from `*inst.dm` and is
    // rebuilt whenever `inst` restarts. `contadorPastas` makes each kit folder name unique.
    InstalacaoTeste inst;
    std::unique_ptr<TDMKITQEP> dmkit;
    QTemporaryDir kits;
    int contadorPastas = 0;
};

ResultadoKit TstKit::importa(const KitTeste &kit, Registro *registro, const QString &subpasta)
{
    // An empty subpasta takes the next counter value: the third such call writes to "kit3". A
    // named subpasta is used as given and does not advance the counter.
    const QString pasta =
        kits.filePath(subpasta.isEmpty() ? u"kit"_s + QString::number(++contadorPastas) : subpasta);
    kit.grava(pasta);
    Registro local;
    Registro &r = registro ? *registro : local;
    return dmkit->ImportaKit(pasta, r.progresso());
}

void TstKit::restauraKitPadrao()
{
    // Loads the default kit so later tests again find its rows. A failed QCOMPARE here returns
    // only from this helper, but the calling test is still marked as failed.
    const ResultadoKit r = importa(KitTeste::padrao());
    QCOMPARE(r.situacao, ResultadoKit::Concluida);
}

QString TstKit::confereFalhaSemMudanca(const KitTeste &kit, int *valorOrganizar)
{
    // Clears the message log so that only the boxes shown by this import are checked.
    inst.mensagens.limpa();
    const QStringList antes = retrato(*inst.dm);
    Registro reg;
    const ResultadoKit r = importa(kit, &reg);
    // The QtTest macros return from the function they are in, which a QString-returning function
    // cannot do. The checks therefore run inside a void lambda, and a failure skips only the
    // remaining checks before the message is returned.
    [&] {
        QCOMPARE(r.situacao, ResultadoKit::Falhou);
        QCOMPARE(reg.terminou, QList<bool>{false});
        QVERIFY(!inst.mensagens.mostradas.isEmpty());
        const Mensagem &m = inst.mensagens.mostradas.last();
        // Earlier boxes, such as a refused-diagnosis notice, are allowed, but none may be a
        // success, and only the last may be an error.
        for (const Mensagem &outra : inst.mensagens.mostradas)
            QVERIFY(outra.titulo != u"SUCESSO"_s && (&outra == &m || outra.titulo != u"ERRO"_s));
        QCOMPARE(m.titulo, u"ERRO"_s);
        QCOMPARE(m.icone, Icone::Erro);
        QCOMPARE(r.mensagem, m.texto);
        QVERIFY2(m.texto.endsWith(u"\nO KIT ANTERIOR FOI MANTIDO."_s), qPrintable(m.texto));
        QCOMPARE(retrato(*inst.dm), antes);
    }();
    // Passes back the last value reported for the table-clearing stage.
    // versaoVerificadaAntesDeApagar expects 0, showing that no table was cleared before the
    // version was checked.
    if (valorOrganizar)
        *valorOrganizar = reg.valor[int(EtapaKit::OrganizarTabelas)];
    return r.mensagem;
}

void TstKit::initTestCase()
{
    QVERIFY(inst.pasta.isValid() && kits.isValid());
    // If startup fails, the connection error is printed, but only when `inst.dm` exists.
    QVERIFY2(inst.inicia(), qPrintable(inst.dm ? inst.dm->UltimoErroConexao : QString()));
    dmkit = std::make_unique<TDMKITQEP>(*inst.dm);
    // valoresGravados and versaoDoKitNosDoisBancos read the rows and version that this default kit
    // stores.
    restauraKitPadrao();
}

void TstKit::init()
{
    // Some tests point the global at other installations. Resetting it before each test keeps one
    // test's leftovers from reaching the next.
    DMJUVO = inst.dm.get();
    inst.mensagens.limpa();
}

void TstKit::valoresGravados_data()
{
    // Each row holds a query whose single value is read from BDJUVOTAB after the default kit
    // loads, plus that value as text.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("esperado");

    auto linha = [](const char *nome, const QString &sql, const QString &esperado) {
        QTest::newRow(nome) << sql << esperado;
    };
    const QString proc =
        u"SELECT %1 FROM TB_PROCEDIMENTO WHERE DT_CMPT = '201503' AND CO_PROCEDIMENTO = '%2'"_s;
    linha("nome sem brancos, maiúsculo", proc.arg(u"NO_PROCEDIMENTO"_s, u"0301010013"_s),
          u"CONSULTA EM SAÚDE MENTAL"_s);
    linha("total com ponto", proc.arg(u"VL_TOTAL"_s, u"0301010013"_s), u"12.34"_s);
    linha("total com vírgula", proc.arg(u"VL_TOTAL"_s, u"0301010021"_s), u"12.34"_s);
    linha("total em branco", proc.arg(u"VL_TOTAL"_s, u"0301010030"_s), u"0"_s);
    linha("CNRAC de um caractere", proc.arg(u"ST_CNRAC"_s, u"0301010013"_s), u"S"_s);
    linha("CNRAC em branco", proc.arg(u"ST_CNRAC"_s, u"0301010021"_s), u"N"_s);
    linha("CNRAC de dois caracteres", proc.arg(u"ST_CNRAC"_s, u"0301010030"_s), u"N"_s);
    linha("eletiva em branco", proc.arg(u"ST_ELETIVA"_s, u"0301010013"_s), u"N"_s);
    linha("eletiva com branco depois", proc.arg(u"ST_ELETIVA"_s, u"0301010030"_s), u"S"_s);
    linha("CEO de dois caracteres", proc.arg(u"ST_CEO"_s, u"0301010013"_s), u"N"_s);
    linha("CEO com branco antes", proc.arg(u"ST_CEO"_s, u"0301010030"_s), u"S"_s);
    linha("idade com brancos", proc.arg(u"NU_IDADE_MINIMA"_s, u"0301010013"_s), u"12"_s);
    linha("idade que não é número", proc.arg(u"NU_IDADE_MINIMA"_s, u"0301010021"_s), u"0"_s);
    linha("idade em branco", proc.arg(u"NU_IDADE_MINIMA"_s, u"0301010030"_s), u"0"_s);
    linha("complexidade sem brancos", proc.arg(u"'[' || CO_COMPLEXIDADE || ']'"_s, u"0301010013"_s),
          u"[2]"_s);
    linha("quantidade máxima", proc.arg(u"QT_MAXIMA"_s, u"0301010013"_s), u"30"_s);
    linha("CNS do paciente", proc.arg(u"ST_CNS_PACIENTE"_s, u"0301010013"_s), u"S"_s);
    // Counting the rows for 0301010013 gives 1, so a second record with the same code in S_PA was
    // refused, not stored over the first.
    linha("duplicado não substitui o primeiro", proc.arg(u"COUNT(*)"_s, u"0301010013"_s), u"1"_s);

    linha("serviço sem brancos, sem acentos", u"SELECT CO_SERVICO || '|' || DS_SERVICO FROM TB_SERVICO"_s,
          u"123|ACAO SAO JOAO"_s);
    linha("classificação partida em serviço e classificação",
          u"SELECT CO_SERVICO || '|' || CO_CLASSIFICACAO || '|' || DS_SERVICO_CLASSIFICACAO "
          u"FROM TB_SERVICO_CLASSIFICACAO"_s,
          u"123|456|CLASSIFICACAO"_s);
    linha("ocupação sem acentos", u"SELECT DS_CBO FROM TB_CBO WHERE CO_CBO = '225133'"_s,
          u"MEDICO PSIQUIATRA"_s);
    linha("raça em maiúsculas", u"SELECT DS_RACA_COR FROM TB_RACA_COR"_s, u"BRANCA"_s);
    // The twelve code tables together hold 12 rows. Summing subqueries over RDB$DATABASE returns
    // them as one value.
    linha("tabelas 07 e '5,' ignoradas",
          u"SELECT (SELECT COUNT(*) FROM TB_SERVICO) + (SELECT COUNT(*) FROM TB_SERVICO_CLASSIFICACAO) + "
          u"(SELECT COUNT(*) FROM TB_ENCERRAMENTO) + (SELECT COUNT(*) FROM TB_NACIONALIDADE) + "
          u"(SELECT COUNT(*) FROM TB_CBO) + (SELECT COUNT(*) FROM TB_REGISTRO) + "
          u"(SELECT COUNT(*) FROM TB_CARATER_ATENDIMENTO) + (SELECT COUNT(*) FROM TB_RACA_COR) + "
          u"(SELECT COUNT(*) FROM TB_ETNIA) + (SELECT COUNT(*) FROM TB_TIPO_LOGRADOURO) + "
          u"(SELECT COUNT(*) FROM TB_ORIGEM_PSI) + (SELECT COUNT(*) FROM TB_DESTINO_PSI) FROM RDB$DATABASE"_s,
          u"12"_s);

    // The inner ORDER BY fixes the order that LIST joins the codes in, so the expected text
    // "F20,F200" is stable.
    linha("CID só os vigentes",
          u"SELECT LIST(CO_CID, ',') FROM (SELECT CO_CID FROM TB_CID ORDER BY CO_CID)"_s, u"F20,F200"_s);
    linha("CID de três caracteres sem brancos",
          u"SELECT CHAR_LENGTH(CO_CID) FROM TB_CID WHERE CO_CID = 'F20'"_s, u"3"_s);
    linha("CID: o primeiro de dois iguais",
          u"SELECT NO_CID || '|' || ST_CAMPOS_RAD FROM TB_CID WHERE CO_CID = 'F200'"_s,
          u"ESQUIZOFRENIA PARANÓIDE|ABC"_s);

    linha("compatibilidade com os dois dígitos",
          u"SELECT CO_PROCEDIMENTO_PRINCIPAL || '|' || CO_PROCEDIMENTO_SECUNDARIO || '|' || QT_MAXIMA "
          u"FROM TB_COMPATIBILIDADE"_s,
          u"0301010013|0301010021|0001"_s);
    linha("procedimento x CBO",
          u"SELECT LIST(CO_PROCEDIMENTO || '-' || CO_CBO, ',') FROM (SELECT * FROM RL_PROCEDIMENTO_CBO "
          u"ORDER BY CO_PROCEDIMENTO)"_s,
          u"0301010013-225133,0301010021-225133"_s);
    linha("procedimento x CID",
          u"SELECT DT_CMPT || CO_PROCEDIMENTO || CO_CID || ST_PRINCIPAL FROM RL_PROCEDIMENTO_CID"_s,
          u"2015030301010013F200S"_s);
    linha("procedimento x serviço",
          u"SELECT CO_PROCEDIMENTO || CO_SERVICO || CO_CLASSIFICACAO FROM RL_PROCEDIMENTO_SERVICO_CLASS"_s,
          u"0301010013123456"_s);

    linha("município de SP",
          u"SELECT NO_MUNICIPIO || '|' || SG_UF FROM TB_MUNICIPIO WHERE CO_MUNICIPIO = '355030'"_s,
          u"São Paulo|SP"_s);
    linha("município de estado desconhecido",
          u"SELECT SG_UF FROM TB_MUNICIPIO WHERE CO_MUNICIPIO = '990001'"_s, u"XX"_s);
    linha("município do DF", u"SELECT SG_UF FROM TB_MUNICIPIO WHERE CO_MUNICIPIO = '530010'"_s, u"DF"_s);
    linha("faixa APAC", u"SELECT NU_FAIXA_INICIAL || '-' || NU_FAIXA_FINAL FROM TB_FAIXA_APAC"_s,
          u"3515000000001-3515000099999"_s);
}

// A missing row gives an empty string, which fails against every expected value listed above.
void TstKit::valoresGravados()
{
    QFETCH(QString, sql);
    QFETCH(QString, esperado);
    QCOMPARE(valor(inst.dm->BDJUVOTAB, sql).toString(), esperado);
}

void TstKit::versaoDoKitNosDoisBancos()
{
    TDMJUVO &dm = *inst.dm;
    // The expected bytes come from EmbaralhaBytes applied to the plain version. Comparing raw
    // bytes checks how the version is stored, not just how it reads back.
    const QByteArray versao = EmbaralhaBytes("201503A");
    QCOMPARE(bytesGuardados(dm.BDJUVOTAB, u"TB_CONTROLE"_s, u"BDQEP"_s, 7), versao);
    QCOMPARE(bytesGuardados(dm.BDJUVO, u"TB_CONTROLE"_s, u"CTR_IND_3"_s, 7), versao);
    QCOMPARE(bytesGuardados(dm.BDJUVO, u"TB_CONTROLE"_s, u"CTR_IND_4"_s, 6), EmbaralhaBytes("201503"));
    QCOMPARE(conta(dm.BDJUVOTAB, u"TB_CONTROLE"_s), 1);
    QCOMPARE(dm.VersaoKit, u"201503A"_s);
    QCOMPARE(dm.VersaoKitTabelas, u"201503A"_s);
    QCOMPARE(dm.CompetenciaAtual, u"201503"_s);
    QCOMPARE(dm.CompetenciaExibida, u"MAR/2015"_s);

    // The next start reads the same from the databases.
    QVERIFY(inst.reinicia());
    dmkit = std::make_unique<TDMKITQEP>(*inst.dm);
    QCOMPARE(inst.dm->VersaoKit, u"201503A"_s);
    QCOMPARE(inst.dm->VersaoKitTabelas, u"201503A"_s);
    QCOMPARE(inst.dm->CompetenciaAtual, u"201503"_s);
}

void TstKit::mensagensEPastaGravada()
{
    // The folder is named explicitly so that the path expected in the INI file and in the session
    // is known in advance.
    const QString pasta = kits.filePath(u"mensagens"_s);
    const ResultadoKit r = importa(KitTeste::padrao(), nullptr, u"mensagens"_s);
    QCOMPARE(r.situacao, ResultadoKit::Concluida);

    // The refused diagnosis is shown by its raw code, then the success.
    const auto &m = inst.mensagens.mostradas;
    QCOMPARE(m.size(), 2);
    QCOMPARE(m[0].texto, u"F200"_s);
    QCOMPARE(m[0].icone, Icone::Nenhum);
    QCOMPARE(m[1].titulo, u"SUCESSO"_s);
    QCOMPARE(m[1].texto, u"IMPORTAÇÃO CONCLUÍDA!"_s);
    QCOMPARE(m[1].icone, Icone::Informacao);

    // The kit folder is saved in JUVO3.ibb, under section QEP and key KIT, and in the session's
    // CaminhoKit, and both must equal the folder just imported.
    ArquivoIni ini(inst.caminho(u"JUVO3.ibb"_s));
    QVERIFY(ini.carrega());
    QCOMPARE(ini.le(u"QEP"_s, u"KIT"_s), pasta);
    QCOMPARE(inst.dm->CaminhoKit, pasta);

    // The files in the order the import reads them, which painelDeProgresso also expects in its
    // per-file lines.
    const QStringList arquivos = {u"S_PA.dbf"_s,    u"S_CDN.dbf"_s,   u"S_CID.dbf"_s,
                                  u"S_PAPA.dbf"_s,  u"S_PACBO.dbf"_s, u"S_PACID.dbf"_s,
                                  u"S_PASRV.dbf"_s, u"CADMUN.dbf"_s,  u"S_FXAPAC.dbf"_s};
    QCOMPARE(r.arquivos.size(), arquivos.size());
    for (int i = 0; i < arquivos.size(); ++i)
        QCOMPARE(r.arquivos[i].nome, arquivos[i]);
}

void TstKit::painelDeProgresso()
{
    Registro reg;
    const ResultadoKit r = importa(KitTeste::padrao(), &reg);
    QCOMPARE(r.situacao, ResultadoKit::Concluida);
    QCOMPARE(reg.iniciou, 1);
    QCOMPARE(reg.terminou, QList<bool>{true});

    struct Esperado {
        EtapaKit etapa;
        int valor, maximo;
    };
    // The code lists show full once the next list begins, whatever their
    // count; the last one shows its own count.
    const Esperado esperado[QuantidadeEtapasKit] = {
        {EtapaKit::OrganizarTabelas, 20, 20}, {EtapaKit::Procedimento, 3, 4},
        {EtapaKit::Servico, 170, 170},        {EtapaKit::ServicoClassificacao, 620, 620},
        {EtapaKit::Encerramento, 20, 20},     {EtapaKit::Nacionalidade, 980, 980},
        {EtapaKit::CBO, 4250, 4250},          {EtapaKit::InstrRegistro, 16, 16},
        {EtapaKit::CaraterAtendimento, 6, 6}, {EtapaKit::RacaCor, 5, 5},
        {EtapaKit::ControleBDQEP, 2, 2},      {EtapaKit::Etnia, 473, 473},
        {EtapaKit::TipoLogradouro, 420, 420}, {EtapaKit::OrigemPSI, 6, 6},
        {EtapaKit::DestinoPSI, 1, 5},         {EtapaKit::CID, 4, 4},
        {EtapaKit::Compatibilidade, 1, 1},    {EtapaKit::ProcedimentoCBO, 2, 2},
        {EtapaKit::ProcedimentoCID, 1, 1},    {EtapaKit::ProcedimentoServicoClass, 1, 1},
        {EtapaKit::Municipio, 3, 3},          {EtapaKit::FaixaAPAC, 1, 1},
    };
    // One check per stage whose message names the stage and its actual value/maximum, so a failure
    // says which stage differs.
    for (const Esperado &e : esperado) {
        const int i = int(e.etapa);
        QVERIFY2(
            reg.valor[i] == e.valor && reg.maximo[i] == e.maximo,
            qPrintable(u"%1: %2/%3"_s.arg(LegendaEtapaKit(e.etapa)).arg(reg.valor[i]).arg(reg.maximo[i])));
    }
    QCOMPARE(LegendaEtapaKit(EtapaKit::OrganizarTabelas), u"Organizar Tabelas"_s);
    QCOMPARE(LegendaEtapaKit(EtapaKit::FaixaAPAC), u"> Faixa APAC......................"_s);

    // Entries appear only when a file reports its end, in read order. Each gives the records
    // written out of those in the file.
    QCOMPARE(reg.arquivos, (QStringList{u"S_PA.dbf 3/4"_s, u"S_CDN.dbf 12/16"_s, u"S_CID.dbf 2/4"_s,
                                        u"S_PAPA.dbf 1/1"_s, u"S_PACBO.dbf 2/2"_s, u"S_PACID.dbf 1/1"_s,
                                        u"S_PASRV.dbf 1/1"_s, u"CADMUN.dbf 3/3"_s, u"S_FXAPAC.dbf 1/1"_s}));
    // Once at the start and once after every file at least.
    QVERIFY(reg.eventos >= 10);
}

void TstKit::arquivosAusentes_data()
{
    // `ausentes` are the kit files to delete. `avisos` are the names the warnings must give, in
    // upper case and in the checker's order: S_PA comes before CADMUN even though the first row
    // lists them the other way round.
    QTest::addColumn<QStringList>("ausentes");
    QTest::addColumn<QStringList>("avisos");
    QTest::newRow("S_PA e CADMUN") << QStringList{u"CADMUN.dbf"_s, u"S_PA.dbf"_s}
                                   << QStringList{u"S_PA.DBF"_s, u"CADMUN.DBF"_s};
    QTest::newRow("S_PASRV") << QStringList{u"S_PASRV.dbf"_s} << QStringList{u"S_PASRV.DBF"_s};
    // With every file removed, every name returned by ArquivosVerificados is expected, in that
    // order.
    QTest::newRow("pasta vazia") << kCampos.keys() << TDMKITQEP::ArquivosVerificados();
}

void TstKit::arquivosAusentes()
{
    QFETCH(QStringList, ausentes);
    QFETCH(QStringList, avisos);
    const QStringList antes = retrato(*inst.dm);
    const QString kitAntes = inst.dm->CaminhoKit;
    KitTeste kit = KitTeste::seguinte();
    for (const QString &a : ausentes)
        kit.registros.remove(a);
    // The full path is built here to form the expected warnings. Only its last component is passed
    // to importa, which rebuilds the same path from `kits`.
    const QString pasta = kits.filePath(u"ausentes"_s + QString::number(++contadorPastas));
    Registro reg;
    const ResultadoKit r = importa(kit, &reg, QFileInfo(pasta).fileName());

    QCOMPARE(r.situacao, ResultadoKit::ArquivoAusente);
    QStringList esperados;
    for (const QString &a : avisos)
        esperados << u"ARQUIVO"_s + pasta + u'/' + a + u" NÃO ENCONTRADO!"_s;
    QCOMPARE(inst.mensagens.textos(), esperados);
    for (const Mensagem &m : inst.mensagens.mostradas) {
        QCOMPARE(m.titulo, u"AVISO"_s);
        QCOMPARE(m.icone, Icone::Aviso);
    }
    // No progress start, an unchanged snapshot and an unchanged CaminhoKit together show that the
    // missing files stopped the import before any work.
    QCOMPARE(reg.iniciou, 0);
    QCOMPARE(retrato(*inst.dm), antes);
    QCOMPARE(inst.dm->CaminhoKit, kitAntes);
}

void TstKit::nomesEmQualquerCaixa()
{
    KitTeste kit = KitTeste::seguinte();
    // Maps kit names to mixed-case names on disk. A successful import with the next kit's version
    // and its fourth municipality shows that the files were found whatever their case.
    kit.nomeNoDisco = {{u"S_PA.dbf"_s, u"s_pa.dbf"_s},
                       {u"S_CDN.dbf"_s, u"S_CDN.DBF"_s},
                       {u"S_CID.dbf"_s, u"S_Cid.Dbf"_s},
                       {u"CADMUN.dbf"_s, u"cadmun.DBF"_s},
                       {u"S_PASRV.dbf"_s, u"s_pasrv.DBF"_s}};
    const ResultadoKit r = importa(kit);
    QCOMPARE(r.situacao, ResultadoKit::Concluida);
    QCOMPARE(inst.dm->VersaoKitTabelas, u"201504B"_s);
    QCOMPARE(conta(inst.dm->BDJUVOTAB, u"TB_MUNICIPIO"_s), 4);
    QCOMPARE(conta(inst.dm->BDJUVOTAB, u"RL_PROCEDIMENTO_SERVICO_CLASS"_s), 1);
    // The next kit is loaded now, so the default one is put back for the tests that follow.
    restauraKitPadrao();
}

void TstKit::kitDanificadoNaoMudaNada_data()
{
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<int>("defeito");
    QTest::newRow("S_PACID truncado") << u"S_PACID.dbf"_s << int(Truncado);
    QTest::newRow("S_PA sem PA_TOTAL") << u"S_PA.dbf"_s << int(SemCampo);
    QTest::newRow("CADMUN com registro de 0 bytes") << u"CADMUN.dbf"_s << int(RegistroZero);
    QTest::newRow("S_CID com registro maior que o bloco") << u"S_CID.dbf"_s << int(RegistroGrande);
    QTest::newRow("S_PAPA com mais registros que o arquivo") << u"S_PAPA.dbf"_s << int(ContagemAlta);
    QTest::newRow("S_FXAPAC cortado durante a carga") << u"S_FXAPAC.dbf"_s << int(SomeNaCarga);
    // Read as they were, these would have emptied or shifted a table.
    QTest::newRow("S_PA com contagem 0") << u"S_PA.dbf"_s << int(ContagemZero);
    QTest::newRow("CADMUN com um registro a menos na contagem") << u"CADMUN.dbf"_s << int(ContagemBaixa);
    QTest::newRow("S_CID com cabeçalho de um byte a mais") << u"S_CID.dbf"_s << int(CabecalhoMaior);
    QTest::newRow("S_CDN sem o terminador dos campos") << u"S_CDN.dbf"_s << int(SemTerminador);
    QTest::newRow("S_PAPA com campo de tamanho 0") << u"S_PAPA.dbf"_s << int(CampoVazio);
    QTest::newRow("S_PASRV é um FIFO") << u"S_PASRV.dbf"_s << int(Fifo);
}

void TstKit::kitDanificadoNaoMudaNada()
{
    QFETCH(QString, arquivo);
    QFETCH(int, defeito);

    // Snapshot taken before the damaged kit is written, so any change the failed import leaves is
    // caught at the end.
    const QStringList antes = retrato(*inst.dm);
    KitTeste kit = KitTeste::seguinte();
    switch (defeito) {
    case Truncado:
        // 32 + 4 * 32 + 1 + 9 = 170: a 32-byte header, four 32-byte field descriptors, the
        // one-byte terminator, then 9 bytes into the first record.
        kit.opcoes[arquivo].truncarEm = 32 + 4 * 32 + 1 + 9; // into the first record
        break;
    case SemCampo:
        // Field 4 is removed from the descriptors and from every record alike, so the file stays
        // consistent but lacks that column.
        kit.campos[arquivo].removeAt(4);
        for (QStringList &r : kit.registros[arquivo])
            r.removeAt(4);
        break;
    case RegistroZero:
        kit.opcoes[arquivo].tamanhoRegistro = 0;
        break;
    case RegistroGrande:
        kit.opcoes[arquivo].tamanhoRegistro = 9000;
        break;
    case ContagemAlta:
        kit.opcoes[arquivo].numeroRegistros = 1000;
        break;
    case ContagemZero:
        kit.opcoes[arquivo].numeroRegistros = 0;
        break;
    case ContagemBaixa:
        // Declares one record fewer than the file holds; with 3 records the header says 2.
        kit.opcoes[arquivo].numeroRegistros = int(kit.registros[arquivo].size()) - 1;
        break;
    case CabecalhoMaior:
        // A header holds 32 bytes, 32 per field, and one terminator byte. Adding 2 instead of 1
        // declares one byte too many: with 3 fields, 130 instead of 129.
        kit.opcoes[arquivo].tamanhoCabecalho = quint16(32 + 32 * kit.campos[arquivo].size() + 2);
        break;
    case SemTerminador:
        kit.opcoes[arquivo].semTerminador = true;
        break;
    case CampoVazio:
        // A zero-length character field at position 2, with an empty value inserted into every
        // record so the rows stay aligned with the fields.
        kit.campos[arquivo].insert(2, Campo{u"PAPA_VAZIO"_s, 'C', 0});
        for (QStringList &r : kit.registros[arquivo])
            r.insert(2, QString());
        break;
    }
    const QString pasta = kits.filePath(u"danificado"_s + QString::number(++contadorPastas));
    kit.grava(pasta);
    std::unique_ptr<FifoVigiada> fifo;
    // The FIFO takes the place of the file written for the kit. The check after the import fails
    // if the FIFO reports that the import waited on it.
    if (defeito == Fifo) {
        fifo = std::make_unique<FifoVigiada>(pasta + u'/' + arquivo);
        QVERIFY(fifo->criada());
    }

    Registro reg;
    ProgressoKit p = reg.progresso();
    bool cortado = false;
    // The file-end handler is wrapped so the kit can be damaged in the middle of the load, after
    // the clearing stage has run.
    if (defeito == SomeNaCarga) {
        // The medium fails while the first file loads: the tables are by
        // then emptied and partly refilled inside the transaction.
        // The previous handler by value: it outlives this block.
        p.arquivo = [&, anterior = p.arquivo](const AndamentoArquivoKit &a) {
            anterior(a);
            if (a.fim && a.nome == u"S_PA.dbf"_s) {
                QFile f(pasta + u'/' + arquivo);
                // S_FXAPAC is cut to 100 bytes once S_PA has finished. It is the last file in read
                // order, so it is read after the cut. `cortado` records whether the resize
                // succeeded.
                cortado = f.resize(100);
            }
        };
    }
    const ResultadoKit r = dmkit->ImportaKit(pasta, p);
    if (fifo)
        QVERIFY2(!fifo->termina(), "the import waited on the FIFO");
    if (defeito == SomeNaCarga) {
        QVERIFY(cortado);
        // The clearing stage reached 20, so the tables were already emptied inside the
        // transaction. The unchanged snapshot then proves that the rollback restored them.
        QCOMPARE(reg.valor[int(EtapaKit::OrganizarTabelas)], 20);
    }

    QCOMPARE(r.situacao, ResultadoKit::Falhou);
    QCOMPARE(reg.terminou, QList<bool>{false});
    // One error box, the last one (a refused diagnosis may come before it).
    QVERIFY(!inst.mensagens.mostradas.isEmpty());
    const Mensagem &m = inst.mensagens.mostradas.last();
    for (const Mensagem &outra : inst.mensagens.mostradas)
        QVERIFY(&outra == &m || outra.titulo != u"ERRO"_s);
    QCOMPARE(m.titulo, u"ERRO"_s);
    QCOMPARE(m.icone, Icone::Erro);
    // The box opens with the header without a phase, names the damaged file by its full path, and
    // must not contain "encerrado".
    QVERIFY2(m.texto.startsWith(u"ERRO AO IMPORTAR O KITQEP!\n"_s), qPrintable(m.texto));
    QVERIFY2(m.texto.contains(pasta + u'/' + arquivo), qPrintable(m.texto));
    QVERIFY2(!m.texto.contains(u"encerrado"_s), qPrintable(m.texto));
    QCOMPARE(r.mensagem, m.texto);
    QCOMPARE(retrato(*inst.dm), antes);
}

void TstKit::versaoVerificadaAntesDeApagar_data()
{
    // The rows cover a missing item, a blank value, wrong lengths, months 13 and 00, and a letter
    // inside the competence. The error text states the rule: seven characters, the first six
    // AAAAMM.
    QTest::addColumn<bool>("temVersao");
    QTest::addColumn<QString>("versao");
    QTest::newRow("sem o item VERSAO") << false << QString();
    QTest::newRow("em branco") << true << QString();
    QTest::newRow("ABC") << true << u"ABC"_s;
    QTest::newRow("2015") << true << u"2015"_s;
    QTest::newRow("mês 13") << true << u"201513A"_s;
    QTest::newRow("mês 00") << true << u"201500A"_s;
    QTest::newRow("letra na competência") << true << u"2015O3A"_s;
    QTest::newRow("8 caracteres") << true << u"201504BB"_s;
    QTest::newRow("11 caracteres") << true << u"201504ABCDE"_s;
}

// A kit that cannot say its competence is refused before anything is
// deleted, with the version it brought.
void TstKit::versaoVerificadaAntesDeApagar()
{
    QFETCH(bool, temVersao);
    QFETCH(QString, versao);
    KitTeste kit = KitTeste::seguinte();
    QList<QStringList> &cdn = kit.registros[u"S_CDN.dbf"_s];
    // Walks backwards so that removeAt does not skip the entry that follows a removed one. Column
    // 1 holds the item name and column 2 its value.
    for (qsizetype i = cdn.size() - 1; i >= 0; --i)
        if (cdn[i][1] == u"VERSAO"_s) {
            if (temVersao)
                cdn[i][2] = versao;
            else
                cdn.removeAt(i);
        }
    // Another item of table 55, and VERSAO in another table, are no version.
    cdn.append({u"55"_s, u"OUTRO"_s, u"201504A"_s});
    cdn.append({u"54"_s, u"VERSAO"_s, u"201504A"_s});

    int organizadas = -1;
    const QString texto = confereFalhaSemMudanca(kit, &organizadas);
    QCOMPARE(organizadas, 0);
    const QStringList linhas = texto.split(u'\n');
    QCOMPARE(linhas.value(0), u"ERRO AO IMPORTAR O KITQEP!"_s);
    // importa has already advanced the counter, so its current value names the folder just used; a
    // counter of 7 gives "kit7".
    const QString arquivo =
        u"ARQUIVO "_s + kits.filePath(u"kit"_s + QString::number(contadorPastas)) + u"/S_CDN.dbf"_s;
    if (temVersao) {
        QCOMPARE(linhas.value(1), arquivo + u" COM A VERSÃO DO KIT INVÁLIDA: \""_s + versao + u"\"!"_s);
        QCOMPARE(linhas.value(2),
                 u"A VERSÃO TEM 7 CARACTERES, OS 6 PRIMEIROS A COMPETÊNCIA DO KIT (AAAAMM)."_s);
    } else {
        QCOMPARE(linhas.value(1), arquivo + u" SEM A VERSÃO DO KIT (TABELA 55, ITEM VERSAO)!"_s);
    }
}

void TstKit::versaoNaoGravadaDesfazTudo_data()
{
    QTest::addColumn<bool>("producao");
    QTest::newRow("controle do banco de produção") << true;
    QTest::newRow("controle do banco de tabelas") << false;
}

// The versions go in the import's one transaction: when either cannot be
// written, the tables of the new kit go too, and no success is shown.
void TstKit::versaoNaoGravadaDesfazTudo()
{
    QFETCH(bool, producao);
    // The trigger fails the update of TB_CONTROLE in the chosen database, which is where the
    // import writes the version in phase 2.
    Banco &banco = producao ? inst.dm->BDJUVO : inst.dm->BDJUVOTAB;
    QString texto;
    {
        // The block ends before the retry below, so the trigger is dropped by then.
        GatilhoQueFalha gatilho(banco, u"TB_CONTROLE"_s, u"BEFORE UPDATE"_s);
        texto = confereFalhaSemMudanca(KitTeste::seguinte());
    }
    const QStringList linhas = texto.split(u'\n');
    QCOMPARE(linhas.value(0), u"ERRO AO IMPORTAR O KITQEP NA FASE 2!"_s);
    QVERIFY2(linhas.value(1).contains(GatilhoQueFalha::Texto), qPrintable(texto));
    QCOMPARE(linhas.value(2), u"NÃO FOI POSSÍVEL GRAVAR A VERSÃO DO KIT EM "_s + banco.nomeConexao() + u'.');
    QCOMPARE(inst.dm->VersaoKit, u"201503A"_s);
    // Still the default kit's 3 municipalities, not the next kit's 4: the tables written before
    // the version failed were rolled back too.
    QCOMPARE(conta(inst.dm->BDJUVOTAB, u"TB_MUNICIPIO"_s), 3);

    // The next import goes through.
    const ResultadoKit r = importa(KitTeste::seguinte());
    QCOMPARE(r.situacao, ResultadoKit::Concluida);
    QCOMPARE(inst.dm->VersaoKitTabelas, u"201504B"_s);
    restauraKitPadrao();
}

void TstKit::causaDaFalhaNaFase1_data()
{
    QTest::addColumn<bool>("bloqueio");
    QTest::addColumn<QString>("segundaLinha");
    QTest::newRow("tabelas presas por outra importação")
        << true << u"O BANCO DE DADOS ESTÁ SENDO USADO POR OUTRO USUÁRIO!"_s;
    QTest::newRow("exclusão recusada pelo banco") << false << GatilhoQueFalha::Texto;
}

// The deletions fail: the box keeps its first line and gives the cause on
// the next one.
void TstKit::causaDaFalhaNaFase1()
{
    QFETCH(bool, bloqueio);
    QFETCH(QString, segundaLinha);
    QString texto;
    {
        // Only one of the two is ever built. Both are destroyed at the end of the block, releasing
        // the lock or dropping the trigger before the retry.
        std::optional<ImportacaoEmAndamento> outra;
        std::optional<GatilhoQueFalha> gatilho;
        if (bloqueio)
            outra.emplace(inst.dm->BDJUVOTAB);
        else
            gatilho.emplace(inst.dm->BDJUVOTAB, u"TB_CID"_s, u"BEFORE DELETE"_s);
        texto = confereFalhaSemMudanca(KitTeste::seguinte());
    }
    const QStringList linhas = texto.split(u'\n');
    QCOMPARE(linhas.value(0), u"ERRO AO IMPORTAR O KITQEP NA FASE 1!"_s);
    QVERIFY2(linhas.value(1).contains(segundaLinha), qPrintable(texto));
    if (bloqueio)
        QVERIFY2(linhas.value(3).contains(u"update conflicts with concurrent update"_s), qPrintable(texto));
    QVERIFY(linhas.size() >= 3);

    // Once the other workstation is done, the import goes through.
    const ResultadoKit r = importa(KitTeste::seguinte());
    QCOMPARE(r.situacao, ResultadoKit::Concluida);
    restauraKitPadrao();
}

void TstKit::primeirosValoresEmBranco_data()
{
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<int>("campo");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("esperado");
    // The first row of each statement brings the blank text; the second
    // row, with a longer text, must come whole after it.
    const QString proc = u"SELECT '[' || TRIM(CO_CTF) || '|' || NO_PROCEDIMENTO || ']' FROM TB_PROCEDIMENTO "
                         u"WHERE CO_PROCEDIMENTO IN ('0301010013', '0301010021') ORDER BY CO_PROCEDIMENTO"_s;
    QTest::newRow("S_PA: PA_CTF e PA_DC") << u"S_PA.dbf"_s << 3 << proc << u"[|];[|ACOLHIMENTO]"_s;
    QTest::newRow("S_CDN: descrição do serviço")
        << u"S_CDN.dbf"_s << 2
        << u"SELECT '[' || CO_SERVICO || '|' || DS_SERVICO || ']' FROM TB_SERVICO"_s << u"[123|]"_s;
    QTest::newRow("S_CID: descrição")
        << u"S_CID.dbf"_s << 1
        << u"SELECT '[' || CO_CID || '|' || NO_CID || ']' FROM TB_CID ORDER BY CO_CID DESC"_s
        << u"[F200|];[F20|ESQUIZOFRENIA]"_s;
    QTest::newRow("CADMUN: nome")
        << u"CADMUN.dbf"_s << 2
        << u"SELECT '[' || CO_MUNICIPIO || '|' || NO_MUNICIPIO || ']' FROM TB_MUNICIPIO "
           u"WHERE CO_MUNICIPIO IN ('355030', '990001') ORDER BY CO_MUNICIPIO"_s
        << u"[355030|];[990001|Lugar Nenhum]"_s;
}

// Empty texts in the first rows once had the bulk insert declare a length
// that its buffer did not have; they are stored as empty texts.
void TstKit::primeirosValoresEmBranco()
{
    QFETCH(QString, arquivo);
    QFETCH(int, campo);
    QFETCH(QString, sql);
    QFETCH(QString, esperado);
    KitTeste kit = KitTeste::padrao();
    // Blanks field `campo` of the first record only. For S_PA, field 8 also gets two spaces, which
    // the TRIM in the query reduces to nothing.
    QStringList &primeiro = kit.registros[arquivo][0];
    primeiro[campo] = QString();
    if (arquivo == u"S_PA.dbf"_s)
        primeiro[8] = u"  "_s; // PA_CTF
    const ResultadoKit r = importa(kit);
    QCOMPARE(r.situacao, ResultadoKit::Concluida);
    // The default kit was used, so the version stays 201503A and only the blank values differ.
    QCOMPARE(inst.dm->VersaoKitTabelas, u"201503A"_s);

    Consulta c(inst.dm->BDJUVOTAB);
    c.executa(sql, {});
    QStringList linhas;
    // Reads every row, joined with ';' for a single comparison, for example "[|];[|ACOLHIMENTO]".
    while (c.proximo())
        linhas << c.valor(0).toString();
    QCOMPARE(linhas.join(u';'), esperado);
    restauraKitPadrao();
}

void TstKit::novoKitSubstituiOAnterior()
{
    TDMJUVO &dm = *inst.dm;
    // Postal codes and messages are not the kit's.
    dm.BDJUVOTAB.iniciaTransacao();
    dm.BDJUVOTAB.executa(u"INSERT INTO TB_CEP (CO_CEP, CO_MUNICIPIO, SG_UF) VALUES (:P0, :P1, :P2)"_s,
                         {{u"P0"_s, u"01001000"_s}, {u"P1"_s, u"355030"_s}, {u"P2"_s, u"SP"_s}});
    dm.BDJUVOTAB.confirma();
    const int mensagens = conta(dm.BDJUVOTAB, u"TB_MENSAGEM"_s);

    // Windows keep the shared transactions open; they see the new kit
    // after the import, and their pending work is kept.
    dm.BDJUVO.iniciaTransacao();
    // A pending, uncommitted update on BDJUVO. The byte check after the import shows it was kept,
    // and it is committed only at the end.
    dm.BDJUVO.executa(u"UPDATE TB_CONTROLE SET CTR_IND_2 = :P0"_s, {{u"P0"_s, Embaralha(u"0101"_s)}});
    dm.BDJUVOTAB.iniciaTransacao();
    QCOMPARE(conta(dm.BDJUVOTAB, u"TB_MUNICIPIO"_s), 3);

    KitTeste kit = KitTeste::seguinte();
    // With the first S_PA record gone, the test expects three procedures, with 0301010013 named
    // REPETIDO.
    kit.registros[u"S_PA.dbf"_s].removeFirst();
    const ResultadoKit r = importa(kit);
    QCOMPARE(r.situacao, ResultadoKit::Concluida);
    // Both connections still have their transactions open after the import. The new municipality
    // count is read inside the one opened before the import.
    QVERIFY(dm.BDJUVO.transacaoAtiva());
    QVERIFY(dm.BDJUVOTAB.transacaoAtiva());
    QCOMPARE(conta(dm.BDJUVOTAB, u"TB_MUNICIPIO"_s), 4);
    QCOMPARE(valor(dm.BDJUVOTAB, u"SELECT NO_PROCEDIMENTO FROM TB_PROCEDIMENTO WHERE CO_PROCEDIMENTO = "
                                 u"'0301010013'"_s)
                 .toString(),
             u"REPETIDO"_s);
    QCOMPARE(conta(dm.BDJUVOTAB, u"TB_PROCEDIMENTO"_s), 3);
    QCOMPARE(conta(dm.BDJUVOTAB, u"TB_CEP"_s), 1);
    QCOMPARE(conta(dm.BDJUVOTAB, u"TB_MENSAGEM"_s), mensagens);
    QCOMPARE(bytesGuardados(dm.BDJUVO, u"TB_CONTROLE"_s, u"CTR_IND_2"_s, 4), EmbaralhaBytes("0101"));
    QCOMPARE(dm.VersaoKit, u"201504B"_s);
    dm.BDJUVO.confirma();
    dm.BDJUVOTAB.confirma();
    restauraKitPadrao();
}

void TstKit::insercaoEmLote_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("aceito");
    // `aceito` is false for a character outside Windows-1252 and for a name of 61 characters. An
    // empty name is accepted.
    QTest::newRow("acentos") << u"São João d'Aliança"_s << true;
    QTest::newRow("euro e travessão") << u"Preço € – 10"_s << true;
    QTest::newRow("fora do Windows-1252") << u"Łódź"_s << false;
    QTest::newRow("longo demais") << QString(61, u'A') << false;
    QTest::newRow("vazio") << QString() << true;
}

void TstKit::insercaoEmLote()
{
    QFETCH(QString, nome);
    QFETCH(bool, aceito);
    TDMJUVO &dm = *inst.dm;
    const int antes = conta(dm.BDJUVOTAB, u"TB_MUNICIPIO"_s);
    {
        // The first block covers one connection. Parameters are looked up as ":cod", "NOME" and
        // "UF" against the SQL's :COD, :NOME and :UF, so the lookup works with or without the
        // colon and in either case.
        TransacaoLote t({&dm.BDJUVOTAB});
        InsercaoEmLote q(t, dm.BDJUVOTAB, u"INSERT INTO TB_MUNICIPIO VALUES (:COD, :NOME, :UF)"_s);
        q.texto(q.parametro(u":cod"_s), u"000001"_s);
        q.texto(q.parametro(u"NOME"_s), nome);
        q.texto(q.parametro(u"UF"_s), u"XX"_s);
        // executa and an empty ultimoErro must agree with `aceito`, so a refused value reports an
        // error text rather than failing silently.
        QCOMPARE(q.executa(), aceito);
        QCOMPARE(q.ultimoErro().isEmpty(), aceito);
        // Left without a commit: rolled back.
    }
    // Unchanged after the block ends, as the transaction was never confirmed.
    QCOMPARE(conta(dm.BDJUVOTAB, u"TB_MUNICIPIO"_s), antes);
    QCOMPARE(conta(dm.BDJUVOTAB, u"TB_CEP WHERE CO_CEP = '99999999'"_s), 0);

    if (aceito) {
        // The second block spans both connections, binds by name, commits, and reads the name
        // back, so accented and euro characters must survive the round trip unchanged. The row is
        // then deleted, leaving the table as the count above found it.
        TransacaoLote t({&dm.BDJUVOTAB, &dm.BDJUVO});
        InsercaoEmLote q(t, dm.BDJUVOTAB, u"INSERT INTO TB_MUNICIPIO VALUES (:P0, :P1, 'XX')"_s);
        q.liga(u"P0"_s, u"000001"_s);
        q.liga(u"P1"_s, nome);
        QVERIFY(q.executa());
        t.confirma();
        QCOMPARE(valor(dm.BDJUVOTAB, u"SELECT NO_MUNICIPIO FROM TB_MUNICIPIO WHERE CO_MUNICIPIO = '000001'"_s)
                     .toString(),
                 nome);
        dm.BDJUVOTAB.iniciaTransacao();
        dm.BDJUVOTAB.executa(u"DELETE FROM TB_MUNICIPIO WHERE CO_MUNICIPIO = '000001'"_s);
        dm.BDJUVOTAB.confirma();
    }
}

void TstKit::linhaDeComando()
{
    // An empty installation folder, so the command-line program starts from nothing and runs on
    // its own databases.
    QTemporaryDir instalacao;
    const QString kit = kits.filePath(u"cli"_s);
    KitTeste::padrao().grava(kit);

    QProcess p;
    p.start(QStringLiteral(JUVO_CLI), {u"--pasta"_s, instalacao.path(), u"importar-kit"_s, kit});
    QVERIFY(p.waitForFinished(60000));
    const QString saida = QString::fromUtf8(p.readAllStandardOutput());
    const QString erros = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 0);
    const QStringList linhas = saida.split(u'\n', Qt::SkipEmptyParts);
    // Ten lines: one per file, in read order, then the success line. S_PA reports four records
    // read and three written.
    QCOMPARE(linhas.size(), 10);
    QVERIFY2(linhas[0].startsWith(u"S_PA.dbf"_s) && linhas[0].contains(u"4/4 registros, 3 gravados"_s),
             qPrintable(linhas[0]));
    QVERIFY(linhas[8].startsWith(u"S_FXAPAC.dbf"_s));
    QCOMPARE(linhas[9], u"SUCESSO: IMPORTAÇÃO CONCLUÍDA!"_s);
    // The refused-diagnosis notice goes to standard error, not to standard output.
    QVERIFY2(erros.contains(u"F200"_s), qPrintable(erros));

    p.start(QStringLiteral(JUVO_CLI), {u"--pasta"_s, instalacao.path(), u"situacao"_s});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains(u"CompetenciaAtual: 201503\n"_s));

    // The installation folder holds no kit files, so the import exits with 1 and warns about
    // S_PA.DBF first.
    p.start(QStringLiteral(JUVO_CLI),
            {u"--pasta"_s, instalacao.path(), u"importar-kit"_s, instalacao.path()});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(QString::fromUtf8(p.readAllStandardError())
                .contains(u"AVISO: ARQUIVO"_s + instalacao.path() + u"/S_PA.DBF NÃO ENCONTRADO!"_s));
}

// The exit status and the printed lines follow the one commit: a kit whose
// version is malformed or cannot be written prints no success and exits 1,
// and the previous kit stays.
void TstKit::linhaDeComandoSemSucesso()
{
    // A second installation, so that the command-line program never touches `inst`'s databases.
    InstalacaoTeste outra;
    QVERIFY(outra.inicia());
    {
        TDMKITQEP kit(*outra.dm);
        const QString pasta = kits.filePath(u"cli-anterior"_s);
        KitTeste::padrao().grava(pasta);
        QCOMPARE(kit.ImportaKit(pasta).situacao, ResultadoKit::Concluida);
        // Created through the static method, so the trigger outlives this block and stays in
        // BDJUVOTAB for the command-line process to hit.
        GatilhoQueFalha::cria(outra.dm->BDJUVOTAB, u"TB_CONTROLE"_s, u"BEFORE UPDATE"_s);
    }
    // The other installation's objects are released before the program opens its databases, and
    // the globals are pointed back at this test's objects.
    outra.dm.reset();
    DMJUVO = inst.dm.get();
    DMKITQEP = dmkit.get();

    KitTeste malformado = KitTeste::seguinte();
    for (QStringList &r : malformado.registros[u"S_CDN.dbf"_s])
        if (r[1] == u"VERSAO"_s)
            r[2] = u"201513A"_s;
    struct Caso {
        KitTeste kit;
        QString nome;
        QStringList erros;
    };
    // One kit whose version has month 13, and one that fails while its version is written to
    // BDJUVOTAB. Each lists fragments its standard error must contain.
    const Caso casos[] = {
        {malformado, u"cli-malformado"_s,
         {u"ERRO: ERRO AO IMPORTAR O KITQEP! ARQUIVO "_s, u"COM A VERSÃO DO KIT INVÁLIDA: \"201513A\"!"_s}},
        {KitTeste::seguinte(), u"cli-gatilho"_s,
         {u"ERRO: ERRO AO IMPORTAR O KITQEP NA FASE 2! "_s, GatilhoQueFalha::Texto,
          u"NÃO FOI POSSÍVEL GRAVAR A VERSÃO DO KIT EM BDJUVOTAB. O KIT ANTERIOR FOI MANTIDO."_s}},
    };
    for (const Caso &caso : casos) {
        const QString pasta = kits.filePath(caso.nome);
        caso.kit.grava(pasta);
        QProcess p;
        p.start(QStringLiteral(JUVO_CLI), {u"--pasta"_s, outra.pasta.path(), u"importar-kit"_s, pasta});
        QVERIFY(p.waitForFinished(60000));
        const QString saida = QString::fromUtf8(p.readAllStandardOutput());
        const QString erros = QString::fromUtf8(p.readAllStandardError());
        // A normal exit with code 1 rules out a crash passing as a failure. A missing "SUCESSO"
        // shows that no success was printed.
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 1, qPrintable(caso.nome + erros));
        QVERIFY2(!saida.contains(u"SUCESSO"_s), qPrintable(saida));
        for (const QString &trecho : caso.erros)
            QVERIFY2(erros.contains(trecho), qPrintable(erros));

        // After each failure, the program's status still reports the default kit's version and
        // competence.
        p.start(QStringLiteral(JUVO_CLI), {u"--pasta"_s, outra.pasta.path(), u"situacao"_s});
        QVERIFY(p.waitForFinished(60000));
        const QString situacao = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(situacao.contains(u"VersaoKit: 201503A\n"_s) &&
                     situacao.contains(u"VersaoKitTabelas: 201503A\n"_s) &&
                     situacao.contains(u"CompetenciaAtual: 201503\n"_s),
                 qPrintable(situacao));
    }
    // Started again only to count municipalities: 3, the default kit's, so neither failed run
    // replaced the tables.
    QVERIFY(outra.inicia());
    QCOMPARE(conta(outra.dm->BDJUVOTAB, u"TB_MUNICIPIO"_s), 3);
    outra.dm.reset();
    DMJUVO = inst.dm.get();
    DMKITQEP = dmkit.get();
}

void TstKit::importacaoEmRede()
{
    // Without this variable the test is skipped rather than failed.
    const QString servidor = qEnvironmentVariable("JUVO_SERVIDOR_TESTE");
    if (servidor.isEmpty())
        QSKIP("JUVO_SERVIDOR_TESTE não definido: sem servidor Firebird para o teste de rede");

    // Both databases through the server: the load's one transaction spans
    // two attachments and is committed in two phases.
    InstalacaoTeste rede;
    QVERIFY2(rede.iniciaEmRede(servidor), qPrintable(rede.dm ? rede.dm->UltimoErroConexao : QString()));

    TDMKITQEP kitRede(*rede.dm);
    const QString pasta = kits.filePath(u"rede"_s);
    KitTeste::padrao().grava(pasta);
    const ResultadoKit r = kitRede.ImportaKit(pasta);
    QCOMPARE(r.situacao, ResultadoKit::Concluida);
    QCOMPARE(conta(rede.dm->BDJUVOTAB, u"TB_PROCEDIMENTO"_s), 3);
    QCOMPARE(valor(rede.dm->BDJUVOTAB, u"SELECT DS_SERVICO FROM TB_SERVICO"_s).toString(),
             u"ACAO SAO JOAO"_s);
    QCOMPARE(rede.dm->VersaoKit, u"201503A"_s);

    // A damaged kit through the server changes nothing either.
    const QStringList antes = retrato(*rede.dm);
    KitTeste danificado = KitTeste::seguinte();
    // Declares 50 records in S_PASRV, more than the file holds, as the ContagemAlta case does
    // locally.
    danificado.opcoes[u"S_PASRV.dbf"_s].numeroRegistros = 50;
    const QString outra = kits.filePath(u"rede2"_s);
    danificado.grava(outra);
    QCOMPARE(kitRede.ImportaKit(outra).situacao, ResultadoKit::Falhou);
    QCOMPARE(retrato(*rede.dm), antes);

    // A second import through the server while another workstation's is
    // under way: refused with the cause in words, the kit kept.
    {
        // A third connection through the same server holds the kit tables while this import runs.
        // It rolls back when the block ends.
        ImportacaoEmAndamento outraEstacao(rede.dm->BDJUVOTAB);
        rede.mensagens.limpa();
        const ResultadoKit r2 = kitRede.ImportaKit(pasta);
        QCOMPARE(r2.situacao, ResultadoKit::Falhou);
        const QStringList linhas = r2.mensagem.split(u'\n');
        QCOMPARE(linhas.value(0), u"ERRO AO IMPORTAR O KITQEP NA FASE 1!"_s);
        QCOMPARE(linhas.value(1), u"O BANCO DE DADOS ESTÁ SENDO USADO POR OUTRO USUÁRIO!"_s);
        QCOMPARE(linhas.last(), u"O KIT ANTERIOR FOI MANTIDO."_s);
        // Exactly one box: the phase-1 error, with no notices or success before it.
        QCOMPARE(rede.mensagens.mostradas.size(), 1);
        QCOMPARE(rede.mensagens.mostradas[0].titulo, u"ERRO"_s);
    }
    QCOMPARE(retrato(*rede.dm), antes);
    // The other one gone, the same kit loads.
    QCOMPARE(kitRede.ImportaKit(pasta).situacao, ResultadoKit::Concluida);
    // The network installation goes out of scope next, so the globals are pointed back at this
    // test's objects.
    DMJUVO = inst.dm.get();
    DMKITQEP = dmkit.get();
}

// Builds a main that runs TstKit without a GUI application object.
QTEST_GUILESS_MAIN(TstKit)
#include "tst_kit.moc"
