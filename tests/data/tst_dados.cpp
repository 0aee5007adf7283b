/*
 * Starts one real installation in initTestCase and drives TDMJUVO and its helper functions against
 * its two database files: production and reference. The tests check what a first and a second
 * start create, the scrambled control rows, CHAR widths and Windows-1252 round trips, generators,
 * error classification, query assembly, code lookups, and refusals for missing, foreign or
 * network-only databases. Tests run in declaration order and share state. Rows committed by one
 * test stay for the next, so the municipalities inserted by containingIgnoraAcentoECaixa are the
 * ones executaConsultaLigaParametros later counts. init points the global DMJUVO at the shared
 * installation before every test, and tests that build their own TDMJUVO point it back before they
 * return.
 */
#include "comum/Instalacao.h"
#include "data/Banco.h"
#include "data/ModeloConsulta.h"
#include "data/UDMJUVO.h"
#include "data/UFuncoesBanco.h"
#include "util/ArquivoIni.h"
#include "util/UFuncoes.h"
#include "util/Win1252.h"

#include <QCryptographicHash>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Returns the first column of the first row as an int, or -1 when the query yields no row, so a
// missing row is told apart from a count of 0.
int conta(Banco &banco, const QString &sql, const QVariantMap &p = {})
{
    Consulta c(banco);
    c.executa(sql, p);
    return c.temLinha() ? c.valor(0).toInt() : -1;
}

// The stored bytes of a Windows-1252 column, read by the server itself.
QByteArray bytesGuardados(Banco &banco, const QString &tabela, const QString &coluna, int largura)
{
    // Reads one character per query, at positions 1 to largura, with ASCII_VAL. The server reports
    // the stored bytes, with no client-side conversion in between. Only the first row is read, so
    // the table is expected to hold a single row. The result is empty as soon as any query yields
    // no row.
    QByteArray out;
    for (int i = 1; i <= largura; ++i) {
        Consulta c(banco);
        c.executa(u"SELECT ASCII_VAL(SUBSTRING(%1 FROM %2 FOR 1)) FROM %3"_s.arg(coluna).arg(i).arg(tabela), {});
        if (!c.temLinha())
            return {};
        out.append(static_cast<char>(c.valor(0).toInt()));
    }
    return out;
}

// Returns the SHA-256 of the whole file, or an empty array when the file cannot be opened.
// bancoAusenteOuEstranho uses that empty result to mean the file is absent.
QByteArray hashArquivo(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class TstDados : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Other tests may repoint DMJUVO, so it is reset before each test.
    void init() { DMJUVO = inst.dm.get(); }

    void primeiraPartidaCriaTudo();
    void linhasDeControleEmbaralhadas();
    void segundaPartidaNaoInsereNada();
    void usuarioPadrao();
    void configuracaoDanificadaUsaPadroes();

    void larguraDosCamposChar();
    void containingIgnoraAcentoECaixa();
    void codigosComparamExatamente();
    void acoesSeguemOAtendimento();
    void valoresEmbaralhadosQuaisquerSobrevivem();

    void geradores();
    void geradorDoAnoNovoNaoConfirmaTrabalhoPendente();
    void nomeDeGeradorInvalido();

    void classificaErro_data();
    void classificaErro();
    void classificaErrosReais();
    void montaConsulta_data();
    void montaConsulta();
    void executaConsultaLigaParametros();

    void buscasDeCodigo();
    void procedimentos();

    void outroNomeDeArquivoMesmaPasta();
    void bancoAusenteOuEstranho_data();
    void bancoAusenteOuEstranho();
    void instalacaoEmRede();

private:
    InstalacaoTeste inst;
};

void TstDados::initTestCase()
{
    QVERIFY(inst.pasta.isValid());
    // On failure, the message shows the last connection error, when dm exists.
    QVERIFY2(inst.inicia(), qPrintable(inst.dm ? inst.dm->UltimoErroConexao : QString()));
}

void TstDados::primeiraPartidaCriaTudo()
{
    TDMJUVO &dm = *inst.dm;
    QVERIFY(QFileInfo::exists(inst.caminho(u"BANCO/BDJUVO.FDB"_s)));
    QVERIFY(QFileInfo::exists(inst.caminho(u"BANCO/BDJUVOTAB.FDB"_s)));
    ArquivoIni ini(inst.caminho(u"JUVO3.ibb"_s));
    QVERIFY(ini.carrega());
    QCOMPARE(ini.le(u"DB"_s, u"BANCO"_s), inst.caminho(u"BANCO/BDJUVO.FDB"_s));
    QCOMPARE(ini.le(u"DB"_s, u"BACKUP"_s), inst.caminho(u"BACKUP"_s));
    QCOMPARE(ini.le(u"DB"_s, u"IP"_s), u"localhost"_s);
    QCOMPARE(ini.le(u"QEP"_s, u"KIT"_s), inst.caminho(u"KITQEP"_s));
    QCOMPARE(ini.le(u"QEP"_s, u"IMP"_s), inst.pasta.path());
    QCOMPARE(ini.le(u"CONFIGURACAO"_s, u"SISTEMALOCAL"_s), u"0"_s);
    QFile f(inst.caminho(u"JUVO3.ibb"_s));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Checks the raw bytes on disk: the section header and the next line are separated by CRLF.
    QVERIFY(f.readAll().contains("[DB]\r\nBANCO="));

    QCOMPARE(dm.VersaoBanco, u"0303"_s);
    // These values stay at their placeholders until a kit is imported.
    QCOMPARE(dm.VersaoKit, u"XXXXXXX"_s);
    QCOMPARE(dm.VersaoKitTabelas, u"XXXXXXX"_s);
    QCOMPARE(dm.CompetenciaAtual, u"000000"_s);
    QCOMPARE(dm.CompetenciaExibida, u"XXX/XXXX"_s);
    // No fixed clock is set in this file, so the session date is the real current date.
    QCOMPARE(dm.DataSessao, QDate::currentDate());
    // A first start loads eight rows into TB_MENSAGEM in the reference database.
    QCOMPARE(conta(dm.BDJUVOTAB, u"SELECT COUNT(*) FROM TB_MENSAGEM"_s), 8);
    QVERIFY(inst.mensagens.mostradas.isEmpty());
}

void TstDados::linhasDeControleEmbaralhadas()
{
    TDMJUVO &dm = *inst.dm;
    // The expected bytes are fixed constants, compared byte for byte as the server stores them.
    QCOMPARE(bytesGuardados(dm.BDJUVO, u"TB_CONTROLE"_s, u"CTR_IND_1"_s, 4), QByteArray::fromHex("A8AAB6B0"));
    QCOMPARE(bytesGuardados(dm.BDJUVO, u"TB_CONTROLE"_s, u"CTR_IND_2"_s, 4), QByteArray::fromHex("A8A8B6AD"));
    QCOMPARE(bytesGuardados(dm.BDJUVO, u"TB_CONTROLE"_s, u"CTR_IND_3"_s, 7),
             QByteArray::fromHex("D0CFDED5ECDBFA"));
    QCOMPARE(bytesGuardados(dm.BDJUVO, u"TB_CONTROLE"_s, u"CTR_IND_4"_s, 6),
             QByteArray::fromHex("A8A7B6ADC4B3"));
    // The reference database's BDQEP holds the same bytes as the production database's CTR_IND_3.
    QCOMPARE(bytesGuardados(dm.BDJUVOTAB, u"TB_CONTROLE"_s, u"BDQEP"_s, 7),
             QByteArray::fromHex("D0CFDED5ECDBFA"));
}

void TstDados::segundaPartidaNaoInsereNada()
{
    // Starts a second time on the same folder; a single row in each table shows that nothing was
    // inserted twice.
    QVERIFY(inst.reinicia());
    TDMJUVO &dm = *inst.dm;
    QCOMPARE(conta(dm.BDJUVO, u"SELECT COUNT(*) FROM TB_CONTROLE"_s), 1);
    QCOMPARE(conta(dm.BDJUVOTAB, u"SELECT COUNT(*) FROM TB_CONTROLE"_s), 1);
    QCOMPARE(conta(dm.BDJUVO, u"SELECT COUNT(*) FROM TB_USUARIO"_s), 1);
    QCOMPARE(dm.VersaoBanco, u"0303"_s);
    QCOMPARE(dm.CompetenciaAtual, u"000000"_s);
}

void TstDados::usuarioPadrao()
{
    Consulta c(inst.dm->BDJUVO, u"SELECT * FROM TB_USUARIO"_s);
    c.executa();
    QVERIFY(c.temLinha());
    QCOMPARE(c.texto(u"NO_LOGIN"_s), u"MESTRE"_s);
    // The password is trimmed before Desembaralha, because values read from these columns can come
    // back padded with blanks, as larguraDosCamposChar shows.
    QCOMPARE(Desembaralha(c.texto(u"DS_SENHA"_s).trimmed()), u"M"_s);
    // The first start creates exactly one user.
    QVERIFY(!c.proximo());
}

void TstDados::configuracaoDanificadaUsaPadroes()
{
    QTemporaryDir pasta;
    QFile f(pasta.filePath(u"JUVO3.ibb"_s));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Builds a damaged file: leading bytes that are not text, an embedded NUL, a key with blanks
    // around its value, a line with no key, and a number that does not parse.
    static const char lixo[] =
        "\xFF\xFE\x00lixo\r\n[QEP]\r\nKIT=  /media/kit  \r\n=sem chave\r\n[CONFIGURACAO]\r\nSISTEMALOCAL=xyz\r\n";
    // sizeof lixo - 1 keeps every byte, including the embedded \x00, and drops only the final
    // terminator.
    f.write(QByteArray(lixo, sizeof lixo - 1));
    f.close();
    TDMJUVO dm(pasta.path());
    dm.LeConfiguracao();
    // The file already existed, so it does not count as a new configuration file, even though it
    // is damaged.
    QVERIFY(!dm.ArquivoConfiguracaoNovo);
    // The value keeps its content but loses the blanks around it.
    QCOMPARE(dm.CaminhoKit, u"/media/kit"_s);
    // With no [DB] entry, the database path defaults to BANCO/BDJUVO.FDB inside the installation
    // folder.
    QCOMPARE(dm.CaminhoBanco, pasta.filePath(u"BANCO/BDJUVO.FDB"_s));
    QCOMPARE(dm.Servidor, u"localhost"_s);
    // The SISTEMALOCAL value xyz, which is not a number, is read as 0.
    QCOMPARE(dm.SistemaLocal, 0);
    ArquivoIni ini(pasta.filePath(u"JUVO3.ibb"_s));
    QVERIFY(ini.carrega());
    // The missing IP key is written back to the file with its default value.
    QCOMPARE(ini.le(u"DB"_s, u"IP"_s), u"localhost"_s);
}

void TstDados::larguraDosCamposChar()
{
    TDMJUVO &dm = *inst.dm;
    dm.BDJUVO.iniciaTransacao();
    // Row 900 is committed and stays in the shared database.
    dm.BDJUVO.executa(u"INSERT INTO TB_PROFISSIONAL VALUES (:P0, :P1, :P2, :P3)"_s,
                      {{u"P0"_s, 900}, {u"P1"_s, u"123"_s}, {u"P2"_s, u"Ç"_s}, {u"P3"_s, u"JOSÉ"_s}});
    dm.BDJUVO.confirmaRetendo();
    Consulta c(dm.BDJUVO, u"SELECT NU_CNS, NU_CPF, NO_PROFISSIONAL, 'A' AS LITERAL FROM TB_PROFISSIONAL "
                          u"WHERE SQ_PROFISSIONAL = 900"_s);
    c.executa();
    QVERIFY(c.temLinha());
    // "123" comes back with 12 blanks after it, so NU_CNS has a width of 15.
    QCOMPARE(c.texto(u"NU_CNS"_s), u"123            "_s);
    // "Ç" comes back with 10 blanks, 11 characters in all, so the width counts characters, not
    // encoded bytes.
    QCOMPARE(c.texto(u"NU_CPF"_s), u"Ç          "_s);
    // NO_PROFISSIONAL comes back with no padding, and so does the literal 'A' on the next line.
    QCOMPARE(c.texto(u"NO_PROFISSIONAL"_s), u"JOSÉ"_s);
    QCOMPARE(c.texto(u"LITERAL"_s), u"A"_s);

    ModeloConsulta modelo;
    dm.DefineConsulta(&modelo);
    // The same row, read through ModeloConsulta, keeps the padding seen with Consulta.
    dm.SQLBase = u"SELECT NU_CNS, NU_CPF FROM TB_PROFISSIONAL"_s;
    dm.Filtro = u"SQ_PROFISSIONAL = :SQ"_s;
    dm.ParametrosFiltro = {{u"SQ"_s, 900}};
    dm.Ordem.clear();
    dm.ExecutaConsulta();
    QCOMPARE(modelo.rowCount(), 1);
    QCOMPARE(modelo.data(modelo.index(0, 0)).toString(), u"123            "_s);
    QCOMPARE(modelo.data(modelo.index(0, 1)).toString().size(), 11);
}

void TstDados::containingIgnoraAcentoECaixa()
{
    TDMJUVO &dm = *inst.dm;
    dm.BDJUVOTAB.iniciaTransacao();
    // These two rows are committed and stay. executaConsultaLigaParametros later relies on them
    // being the only municipalities.
    dm.BDJUVOTAB.executa(u"INSERT INTO TB_MUNICIPIO VALUES ('355030', :N, 'SP')"_s, {{u"N"_s, u"SÃO PAULO"_s}});
    dm.BDJUVOTAB.executa(u"INSERT INTO TB_MUNICIPIO VALUES ('330455', :N, 'RJ')"_s, {{u"N"_s, u"RIO DE JANEIRO"_s}});
    dm.BDJUVOTAB.confirmaRetendo();
    // "sao", with no accent, and "são", in lower case, both find SÃO PAULO, so CONTAINING here
    // ignores both accent and case.
    for (const QString &busca : {u"são"_s, u"sao"_s, u"SÃO"_s, u"paulo"_s}) {
        Consulta c(dm.BDJUVOTAB, u"SELECT CO_MUNICIPIO FROM TB_MUNICIPIO WHERE NO_MUNICIPIO CONTAINING :P"_s);
        c.liga(u"P"_s, busca).executa();
        QVERIFY2(c.temLinha(), qPrintable(busca));
        QCOMPARE(c.texto(u"CO_MUNICIPIO"_s), u"355030"_s);
        QVERIFY(!c.proximo());
    }
}

void TstDados::codigosComparamExatamente()
{
    TDMJUVO &dm = *inst.dm;
    dm.BDJUVOTAB.iniciaTransacao();
    dm.BDJUVOTAB.executa(u"INSERT INTO TB_CID (CO_CID, NO_CID) VALUES ('F20', 'ESQUIZOFRENIA')"_s);
    dm.BDJUVOTAB.confirmaRetendo();
    QVERIFY(ExisteCID(u"F20"_s));
    // Blanks around the code are ignored. Case is not ignored, and neither is an extra character.
    QVERIFY(ExisteCID(u" F20 "_s));
    QVERIFY(!ExisteCID(u"f20"_s));
    QVERIFY(!ExisteCID(u"F200"_s));
}

void TstDados::acoesSeguemOAtendimento()
{
    TDMJUVO &dm = *inst.dm;
    Banco &b = dm.BDJUVO;
    // All the work runs in one transaction that is undone at the end, so none of these rows stay.
    b.iniciaTransacao();
    InsereAtendimentoMinimo(b, 1, u"202601"_s);
    for (int linha = 1; linha <= 2; ++linha)
        b.executa(u"INSERT INTO TB_ATENDIMENTO_ACOES (SQ_ATENDIMENTO_ACOES, NU_CMPT_MOVIMENTO_ACOES, NU_LINHA) "
                  u"VALUES (1, '202601', :L)"_s,
                  {{u"L"_s, linha}});
    b.executa(u"INSERT INTO TB_CONSISTENCIA VALUES (1, '202601', 1, '003', '')"_s);
    // Renumbering the attendance carries both action rows to sequence 7, and deleting it then
    // removes them both.
    b.executa(u"UPDATE TB_ATENDIMENTO SET SQ_ATENDIMENTO = 7 WHERE SQ_ATENDIMENTO = 1"_s);
    QCOMPARE(conta(b, u"SELECT COUNT(*) FROM TB_ATENDIMENTO_ACOES WHERE SQ_ATENDIMENTO_ACOES = 7"_s), 2);
    b.executa(u"DELETE FROM TB_ATENDIMENTO WHERE SQ_ATENDIMENTO = 7"_s);
    QCOMPARE(conta(b, u"SELECT COUNT(*) FROM TB_ATENDIMENTO_ACOES"_s), 0);
    // Findings stay until the next verification removes them, and an empty
    // complement is stored empty, not null.
    QCOMPARE(conta(b, u"SELECT COUNT(*) FROM TB_CONSISTENCIA WHERE DS_COMPLEMENTO = ''"_s), 1);
    b.desfazRetendo();
}

void TstDados::valoresEmbaralhadosQuaisquerSobrevivem()
{
    // Every Windows-1252 byte a scrambled value may hold survives the trip
    // through the database; the five bytes Windows-1252 leaves undefined are
    // refused by the server, never stored as something else.
    TDMJUVO &dm = *inst.dm;
    // Inserts the bytes as a password, reads them back as Windows-1252 and always rolls back. It
    // returns "recusado" when the server raises ErroBanco on the insert.
    auto grava = [&](const QByteArray &bytes) {
        dm.BDJUVO.iniciaTransacao();
        try {
            dm.BDJUVO.executa(u"INSERT INTO TB_USUARIO VALUES ('BYTES', :S)"_s,
                              {{u"S"_s, Win1252::decodifica(bytes)}});
        } catch (const ErroBanco &) {
            dm.BDJUVO.desfazRetendo();
            return QByteArray("recusado");
        }
        Consulta c(dm.BDJUVO, u"SELECT DS_SENHA FROM TB_USUARIO WHERE NO_LOGIN = 'BYTES'"_s);
        c.executa();
        const QByteArray lido = c.temLinha() ? Win1252::codifica(c.texto(u"DS_SENHA"_s)) : QByteArray();
        dm.BDJUVO.desfazRetendo();
        return lido;
    };
    const QByteArray definidos = QByteArray::fromHex("80 82 9C 9F A0 C3 D0 FF 41 20");
    QCOMPARE(grava(definidos), definidos);
    // A single undefined byte, 0x81, in the middle makes the whole insert fail rather than storing
    // a changed value.
    QCOMPARE(grava(QByteArray::fromHex("41 81 42")), QByteArray("recusado"));

    // Passwords of capitals and digits, and every control value, never
    // scramble into one of those bytes nor into a blank or a zero.
    const QByteArray indefinidos = QByteArray::fromHex("81 8D 8F 90 9D 20 00");
    const QString permitidos = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"_s;
    for (int posicao = 0; posicao < 7; ++posicao)
        for (QChar c : permitidos) {
            // Each password is posicao A's followed by c. Only the last scrambled byte is checked,
            // so every allowed character is tried at each of seven positions.
            const QByteArray e = EmbaralhaBytes(Win1252::codifica(QString(posicao, u'A') + c));
            QVERIFY(!indefinidos.contains(e.back()));
        }
}

void TstDados::geradores()
{
    TDMJUVO &dm = *inst.dm;
    dm.CompetenciaAtual = u"202601"_s;
    // The generator is chosen by the year in the first four digits of CompetenciaAtual, and it is
    // created on first use.
    QVERIFY(!ExisteGeradorAtendimento(u"2026"_s));
    QCOMPARE(ProximoSequencialAtendimento(), 1);
    QVERIFY(ExisteGeradorAtendimento(u"2026"_s));
    QCOMPARE(ProximoSequencialAtendimento(), 2);
    CriaGeradorAtendimento(u"2026"_s); // harmless a second time
    QCOMPARE(ProximoSequencialAtendimento(), 3);
    dm.CompetenciaAtual = u"202701"_s;
    // A competence in another year uses a separate generator, so numbering starts again at 1.
    QCOMPARE(ProximoSequencialAtendimento(), 1);

    QCOMPARE(ProximoValorGerador(u"GEN_CONSISTENCIA_SEQ"_s), 1);
    QCOMPARE(ProximoValorGerador(u"GEN_CONSISTENCIA_SEQ"_s), 2);
    // After ZeraGerador, the next value is 1.
    ZeraGerador(u"GEN_CONSISTENCIA_SEQ"_s);
    QCOMPARE(ProximoValorGerador(u"GEN_CONSISTENCIA_SEQ"_s), 1);
    QVERIFY(inst.mensagens.mostradas.isEmpty());
    // Puts the default competence back, for the tests that follow.
    dm.CompetenciaAtual = u"000000"_s;
}

void TstDados::geradorDoAnoNovoNaoConfirmaTrabalhoPendente()
{
    TDMJUVO &dm = *inst.dm;
    dm.BDJUVO.iniciaTransacao();
    dm.BDJUVO.executa(u"INSERT INTO TB_PROFISSIONAL VALUES (901, '1', '1', 'PENDENTE')"_s);
    dm.CompetenciaAtual = u"202801"_s;
    // Creating the 2028 generator happens while a transaction is pending. After the rollback, row
    // 901 is gone but the generator still exists, so its creation did not commit the pending
    // insert.
    QCOMPARE(ProximoSequencialAtendimento(), 1);
    dm.BDJUVO.desfazRetendo();
    QCOMPARE(conta(dm.BDJUVO, u"SELECT COUNT(*) FROM TB_PROFISSIONAL WHERE SQ_PROFISSIONAL = 901"_s), 0);
    QVERIFY(ExisteGeradorAtendimento(u"2028"_s));
    dm.CompetenciaAtual = u"000000"_s;
}

void TstDados::nomeDeGeradorInvalido()
{
    inst.mensagens.limpa();
    // A name carrying SQL text returns 0 and shows an error instead of being run.
    QCOMPARE(ProximoValorGerador(u"GEN_X,1) FROM RDB$DATABASE; --"_s), 0);
    QCOMPARE(ProximoValorGerador(u"GEN_QUE_NAO_EXISTE"_s), 0);
    // One message is shown per failed call.
    QCOMPARE(inst.mensagens.mostradas.size(), 2);
    QCOMPARE(inst.mensagens.mostradas[0].texto, u"ERRO AO CAPTURAR O ID!"_s);
    QCOMPARE(inst.mensagens.mostradas[0].titulo, u"ERRO"_s);
    QVERIFY(inst.mensagens.mostradas[0].botoes == Botoes::OkCancelar);
    inst.mensagens.limpa();
    ZeraGerador(u"GEN_QUE_NAO_EXISTE"_s);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"ERRO AO ZERAR O ID!"_s});
    inst.mensagens.limpa();
}

void TstDados::classificaErro_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("codigo");
    // The codes are: 0 validation, 1 key violation or primary or unique key, 2 foreign key, 3
    // record changed, 4 anything else.
    QTest::newRow("validation") << u"validation error for column X, value \"*** null ***\""_s << 0;
    QTest::newRow("fk") << u"violation of FOREIGN KEY constraint \"FK\""_s << 2;
    QTest::newRow("key violation") << u"Key violation"_s << 1;
    QTest::newRow("pk") << u"violation of PRIMARY or UNIQUE KEY constraint"_s << 1;
    QTest::newRow("changed") << u"Record not found or changed by another user"_s << 3;
    QTest::newRow("outro") << u"lock conflict on no wait transaction"_s << 4;
    // Matching is case-sensitive: upper-case text falls through to 4.
    QTest::newRow("caixa importa") << u"VALIDATION ERROR"_s << 4;
    // When both texts appear, validation is checked first and wins.
    QTest::newRow("ordem: validation antes de fk") << u"violation of FOREIGN KEY; validation error"_s << 0;
}

void TstDados::classificaErro()
{
    QFETCH(QString, texto);
    QFETCH(int, codigo);
    QCOMPARE(TDMJUVO::ClassificaErro(texto), codigo);
}

void TstDados::classificaErrosReais()
{
    Banco &b = inst.dm->BDJUVO;
    // Returns the class of the error raised, or -1 when the statement succeeds. Either way the
    // work is rolled back.
    auto codigoDe = [&](const QString &sql) {
        b.iniciaTransacao();
        try {
            b.executa(sql);
        } catch (const ErroBanco &e) {
            b.desfazRetendo();
            return TDMJUVO::ClassificaErro(e.texto());
        }
        b.desfazRetendo();
        return -1;
    };
    // MESTRE already exists, so this is a key violation: 1.
    QCOMPARE(codigoDe(u"INSERT INTO TB_USUARIO VALUES ('MESTRE', 'X')"_s), 1);
    // A NULL password gives a validation error: 0.
    QCOMPARE(codigoDe(u"INSERT INTO TB_USUARIO VALUES ('NOVO', NULL)"_s), 0);
    // An action row with no matching attendance violates the foreign key: 2.
    QCOMPARE(codigoDe(u"INSERT INTO TB_ATENDIMENTO_ACOES (SQ_ATENDIMENTO_ACOES, NU_CMPT_MOVIMENTO_ACOES, "
                      u"NU_LINHA) VALUES (99, '209901', 1)"_s),
             2);
    QCOMPARE(TDMJUVO::MensagemErroAtendimento(1), u"ATENDIMENTO JÁ CADASTRADO!"_s);
    // A code with no specific message gets the generic one.
    QCOMPARE(TDMJUVO::MensagemErroAtendimento(9), u"HOUVE UM ERRO QUE NÃO FOI PREVISTO PELO SISTEMA!"_s);
}

void TstDados::montaConsulta_data()
{
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("ordem");
    QTest::addColumn<QString>("sql");
    // WHERE is added only for a non-empty filter and ORDER BY only for a non-empty order, each
    // with one space before it.
    QTest::newRow("so base") << QString() << QString() << u"SELECT * FROM T"_s;
    QTest::newRow("filtro") << u"A = 1"_s << QString() << u"SELECT * FROM T WHERE A = 1"_s;
    QTest::newRow("ordem") << QString() << u"B"_s << u"SELECT * FROM T ORDER BY B"_s;
    QTest::newRow("ambos") << u"A = 1"_s << u"B"_s << u"SELECT * FROM T WHERE A = 1 ORDER BY B"_s;
}

void TstDados::montaConsulta()
{
    QFETCH(QString, filtro);
    QFETCH(QString, ordem);
    QFETCH(QString, sql);
    QCOMPARE(TDMJUVO::MontaConsulta(u"SELECT * FROM T"_s, filtro, ordem), sql);
}

void TstDados::executaConsultaLigaParametros()
{
    TDMJUVO &dm = *inst.dm;
    ModeloConsulta modelo;
    // The second argument makes the query run on the reference database.
    dm.DefineConsulta(&modelo, &dm.BDJUVOTAB);
    dm.SQLBase = u"SELECT NO_MUNICIPIO FROM TB_MUNICIPIO"_s;
    dm.Filtro = u"NO_MUNICIPIO CONTAINING :P"_s;
    // The text is bound as a parameter, so its quote and OR are matched as literal text and find
    // nothing.
    dm.ParametrosFiltro = {{u"P"_s, u"D'OESTE' OR 1=1 --"_s}};
    dm.Ordem = u"NO_MUNICIPIO"_s;
    dm.ExecutaConsulta();
    QCOMPARE(modelo.rowCount(), 0);
    dm.ParametrosFiltro = {{u"P"_s, u"o"_s}};
    dm.ExecutaConsulta();
    // "o" matches SÃO PAULO and RIO DE JANEIRO from containingIgnoraAcentoECaixa; ordered by name,
    // RIO DE JANEIRO comes first.
    QCOMPARE(modelo.rowCount(), 2);
    QCOMPARE(modelo.data(modelo.index(0, 0)).toString(), u"RIO DE JANEIRO"_s);
}

void TstDados::buscasDeCodigo()
{
    Banco &r = inst.dm->BDJUVOTAB;
    r.iniciaTransacao();
    r.executa(u"INSERT INTO TB_ETNIA VALUES ('0012', 'X')"_s);
    r.executa(u"INSERT INTO TB_RACA_COR VALUES ('05', 'INDIGENA')"_s);
    r.executa(u"INSERT INTO TB_NACIONALIDADE VALUES ('010', 'BRASILEIRO')"_s);
    r.executa(u"INSERT INTO TB_TIPO_LOGRADOURO VALUES ('008', 'AVENIDA')"_s);
    r.executa(u"INSERT INTO TB_CEP VALUES ('01001000', '355030', 'SP')"_s);
    r.executa(u"INSERT INTO TB_CBO VALUES ('225125', 'MEDICO')"_s);
    r.executa(u"INSERT INTO TB_ORIGEM_PSI VALUES ('03', 'X')"_s);
    r.executa(u"INSERT INTO TB_DESTINO_PSI VALUES ('04', 'X')"_s);
    r.confirmaRetendo();
    // Codes must match with their leading zeros; a shorter form is not padded.
    QVERIFY(ExisteEtnia(u"0012"_s) && !ExisteEtnia(u"12"_s));
    QVERIFY(ExisteRacaCor(u"05"_s) && !ExisteRacaCor(u"5"_s));
    QVERIFY(ExisteNacionalidade(u"010"_s) && !ExisteNacionalidade(u"10"_s));
    QVERIFY(ExisteTipoLogradouro(u"008"_s));
    QVERIFY(ExisteCEP(u"01001000"_s) && !ExisteCEP(u"01001-000"_s));
    QVERIFY(ExisteCBO(u"225125"_s) && !ExisteCBO(u"225124"_s));
    QVERIFY(ExisteOrigemPSI(u"03"_s) && !ExisteOrigemPSI(u"04"_s));
    QVERIFY(ExisteDestinoPSI(u"04"_s));
}

void TstDados::procedimentos()
{
    Banco &r = inst.dm->BDJUVOTAB;
    r.iniciaTransacao();
    // Each insert joins the transaction opened just above; it is committed after the CBO link.
    auto insere = [&](const QString &cod, const QString &doc, const QVariant &exige) {
        r.executa(u"INSERT INTO TB_PROCEDIMENTO (DT_CMPT, CO_PROCEDIMENTO, NO_PROCEDIMENTO, TP_DOCUMENTO, "
                  u"ST_EXIGE_AUTORIZACAO) VALUES ('202601', :C, 'P', :D, :E)"_s,
                  {{u"C"_s, cod}, {u"D"_s, doc}, {u"E"_s, exige}});
    };
    insere(u"0301080011"_s, u"A"_s, u"S"_s);
    insere(u"0301080020"_s, u"B"_s, QVariant());
    // Only 0301080011 is linked to a CBO.
    r.executa(u"INSERT INTO RL_PROCEDIMENTO_CBO VALUES ('202601', '0301080011', '225125')"_s);
    r.confirmaRetendo();

    QVERIFY(CBOCompativelProcedimento(u"0301080011"_s, u"225125"_s, u"202601"_s));
    QVERIFY(!CBOCompativelProcedimento(u"0301080011"_s, u"225124"_s, u"202601"_s));
    // A procedure with no linked CBO accepts any CBO.
    QVERIFY(CBOCompativelProcedimento(u"0301080020"_s, u"999999"_s, u"202601"_s));

    // 0301080011, with document A, counts for the instrument; 0301080020, with document B, does
    // not; and another competence finds nothing.
    QVERIFY(ProcedimentoDoInstrumento(u"0301080011"_s, u"202601"_s));
    QVERIFY(!ProcedimentoDoInstrumento(u"0301080020"_s, u"202601"_s));
    QVERIFY(!ProcedimentoDoInstrumento(u"0301080011"_s, u"202602"_s));

    ResultadoProcedimento p = ProcedimentoValido(u"0301080011"_s, u"202601"_s);
    // ProcedimentoValido also sets dm.ExigeAutorizacao to the value it returns: S gives true, and
    // NULL gives false.
    QVERIFY(p.valido && p.exigeAutorizacao && inst.dm->ExigeAutorizacao);
    p = ProcedimentoValido(u"0301080020"_s, u"202601"_s);
    QVERIFY(p.valido && !p.exigeAutorizacao && !inst.dm->ExigeAutorizacao);
    QVERIFY(ProcedimentoValido(u"030108002"_s, u"202601"_s).valido); // partial key
    QVERIFY(!ProcedimentoValido(u"0301080011"_s, u"202602"_s).valido);
    // A blank code is refused, and so is an 11-digit code on the next line.
    QVERIFY(!ProcedimentoValido(u"   "_s, u"202601"_s).valido);
    QVERIFY(!ProcedimentoValido(u"03010800111"_s, u"202601"_s).valido);
    QVERIFY(!ProcedimentoDoInstrumento(u"03010800111"_s, u"202601"_s));
    // The 11-digit code has no CBO links, so it passes the compatibility check, as 0301080020 did.
    QVERIFY(CBOCompativelProcedimento(u"03010800111"_s, u"2251250"_s, u"202601"_s));
}

void TstDados::outroNomeDeArquivoMesmaPasta()
{
    // Only the folder of the configured path counts: both databases are
    // opened there under their own names.
    InstalacaoTeste outra;
    QVERIFY(outra.inicia());
    ArquivoIni ini(outra.caminho(u"JUVO3.ibb"_s));
    QVERIFY(ini.carrega());
    // Points BANCO at another file name in the same folder.
    ini.escreve(u"DB"_s, u"BANCO"_s, outra.caminho(u"BANCO/QUALQUER.FDB"_s));
    QVERIFY(ini.grava());
    QVERIFY(outra.reinicia());
    QCOMPARE(outra.dm->BDJUVO.nomeCompleto(), outra.caminho(u"BANCO/BDJUVO.FDB"_s));
    QCOMPARE(outra.dm->BDJUVOTAB.nomeCompleto(), outra.caminho(u"BANCO/BDJUVOTAB.FDB"_s));
    // The other name is never created; only the folder of the configured path is used.
    QVERIFY(!QFileInfo::exists(outra.caminho(u"BANCO/QUALQUER.FDB"_s)));
}

void TstDados::bancoAusenteOuEstranho_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("so producao") << u"so producao"_s;
    QTest::newRow("so referencia") << u"so referencia"_s;
    QTest::newRow("arquivo estranho") << u"estranho"_s;
}

void TstDados::bancoAusenteOuEstranho()
{
    QFETCH(QString, caso);
    QTemporaryDir pasta;
    QDir().mkpath(pasta.filePath(u"BANCO"_s));
    const QString prod = pasta.filePath(u"BANCO/BDJUVO.FDB"_s);
    const QString ref = pasta.filePath(u"BANCO/BDJUVOTAB.FDB"_s);
    auto escreve = [](const QString &c, const QByteArray &d) {
        QFile f(c);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(d);
    };
    // Writes text where a database file is expected; each case leaves one, the other or both files
    // in place.
    if (caso == u"so producao"_s || caso == u"estranho"_s)
        escreve(prod, QByteArray("nao sou um banco de dados\r\n").repeated(100));
    if (caso == u"so referencia"_s || caso == u"estranho"_s)
        escreve(ref, QByteArray("tambem nao\r\n").repeated(100));
    // An empty hash stands for an absent file.
    const QByteArray antesProd = hashArquivo(prod), antesRef = hashArquivo(ref);

    MensagensGravadas msgs;
    UsaServicoMensagens usa(&msgs);
    TDMJUVO dm(pasta.path());
    int configuracoes = 0;
    // The callback counts calls to the configuration step and returns true each time, so the start
    // goes on to its retry.
    QVERIFY(!dm.Inicia([&] {
        ++configuracoes;
        return true;
    }));
    QCOMPARE(configuracoes, 2); // first run, then the retry after the failure
    QCOMPARE(msgs.textos(), QStringList{u"NÃO FOI POSSÍVEL A CONEXÃO COM O BANCO DE DADOS.\n"
                                        u"FAVOR INDIQUE O CAMINHO DO BANCO DE DADOS NA TELA DE CONFIGURAÇÃO!"_s});
    QCOMPARE(msgs.mostradas[0].titulo, u"AVISO"_s);
    // Neither file is overwritten, and neither absent file is created.
    QCOMPARE(hashArquivo(prod), antesProd);
    QCOMPARE(hashArquivo(ref), antesRef);
    QCOMPARE(QFileInfo::exists(prod), !antesProd.isEmpty());
    QCOMPARE(QFileInfo::exists(ref), !antesRef.isEmpty());
    // Points DMJUVO back at the shared installation before the local dm is destroyed.
    DMJUVO = inst.dm.get();
}

void TstDados::instalacaoEmRede()
{
    const QString servidor = qEnvironmentVariable("JUVO_SERVIDOR_TESTE");
    if (servidor.isEmpty())
        QSKIP("JUVO_SERVIDOR_TESTE não definido: sem servidor Firebird para o teste de rede");

    // The databases are delivered by a local start, then reached through
    // the server as a network installation would.
    InstalacaoTeste rede;
    QVERIFY2(rede.iniciaEmRede(servidor), qPrintable(rede.dm ? rede.dm->UltimoErroConexao : QString()));
    ArquivoIni ini(rede.caminho(u"JUVO3.ibb"_s));
    QVERIFY(ini.carrega());
    TDMJUVO &dm = *rede.dm;
    QCOMPARE(dm.SistemaLocal, 1);
    // Over the network, the full name is the server, a colon, then the file path.
    QCOMPARE(dm.BDJUVO.nomeCompleto(), servidor + u':' + rede.caminho(u"BANCO/BDJUVO.FDB"_s));
    QCOMPARE(dm.BDJUVOTAB.nomeCompleto(), servidor + u':' + rede.caminho(u"BANCO/BDJUVOTAB.FDB"_s));
    QCOMPARE(dm.VersaoBanco, u"0303"_s);
    QCOMPARE(dm.VersaoKitTabelas, u"XXXXXXX"_s);
    QCOMPARE(conta(dm.BDJUVO, u"SELECT COUNT(*) FROM TB_USUARIO"_s), 1);
    dm.CompetenciaAtual = u"202603"_s;
    // The year generator also works through the server.
    QCOMPARE(ProximoSequencialAtendimento(), 1);
    QVERIFY(rede.mensagens.mostradas.isEmpty());

    // A network installation never creates databases: an empty folder fails.
    QTemporaryDir vazia;
    // Points the configuration at an empty folder.
    ini.escreve(u"DB"_s, u"BANCO"_s, vazia.filePath(u"BDJUVO.FDB"_s));
    QVERIFY(ini.grava());
    QVERIFY(!rede.reinicia());
    // The failed network start creates no database file.
    QVERIFY(!QFileInfo::exists(vazia.filePath(u"BDJUVO.FDB"_s)));
    // Points DMJUVO back at the shared installation before rede is destroyed.
    DMJUVO = inst.dm.get();
}

QTEST_GUILESS_MAIN(TstDados)
#include "tst_dados.moc"
