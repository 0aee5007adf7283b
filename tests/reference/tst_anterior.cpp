/*
 * Qt Test suite for TImportacaoJuvoAnterior, the import from the previous version's database.
 * initTestCase builds one old database from kEsquemaAnterior and dadosAnteriores and keeps its
 * path in m_anterior. Before each case, init clears the shown messages and resets the production
 * tables through registrosAtuais. After each case, cleanup points DMJUVO back at inst's data
 * module. The cases run the import with a ProgressoImportacao that collects the log, then compare
 * rows read with kGestor, kProfissionais and kPacientes, the messages shown and the counters. Some
 * cases build their own old databases, overwrite header bytes, hold a lock from a second
 * connection, or run the command-line program.
 */
#include "comum/Instalacao.h"
#include "data/CriaBanco.h"
#include "reference/ImportacaoAnterior.h"

#include "BaseImportacoes.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace BaseImportacoes;

namespace {

// The previous version's three tables with the columns the import reads;
// the mother's name without a character set, as the old databases had
// their text.
const QStringList kEsquemaAnterior = {
    u"CREATE TABLE S_CTR (CTR_NOME VARCHAR(60), CTR_UF CHAR(2), CTR_SIGL VARCHAR(10), CTR_CGC VARCHAR(18), "
    u"CTR_NMSS VARCHAR(60), CTR_IBGE VARCHAR(7), CTR_TIPO CHAR(1))"_s,
    u"CREATE TABLE CADMED (CADMED_CNS VARCHAR(15), CADMED_CPF VARCHAR(11), CADMED_NOME VARCHAR(60))"_s,
    u"CREATE TABLE CADCNS (CNS VARCHAR(15), CPF VARCHAR(11), NOME VARCHAR(100), DTNASC CHAR(8), SEXO CHAR(1), "
    u"NACIONALIDADE CHAR(3), RACA CHAR(2), ETNIA CHAR(4), MAEPCN VARCHAR(70) CHARACTER SET NONE, "
    u"NMRES VARCHAR(70), CEP VARCHAR(9), IBGE VARCHAR(7), CO_CDN_IT_LOGRADOURO CHAR(3), LOGPCN VARCHAR(30), "
    u"NUMPCN VARCHAR(5), CPLPCN VARCHAR(15), DS_BAIRRO VARCHAR(30), TEL_RES VARCHAR(15), TEL_CEL VARCHAR(15), "
    u"DS_EMAIL VARCHAR(40), FL_SITUACAO_RUA CHAR(1), DT_CONSULTA_CNS DATE)"_s,
};

// The columns are listed in a fixed order, so each row read through linhas() can be compared as
// one '|'-joined string.
const QString kGestor = u"SELECT SQ_GESTOR, NO_GESTOR, UF_GESTOR, CO_SIGLA, NU_CNPJ, NO_SECRETARIA, CO_IBGE, "
                        u"TP_SECRETARIA, TP_INSTRUMENTO FROM TB_GESTOR"_s;
// Sorting by name and then CPF keeps the order stable, even for two professionals who share a CNS.
const QString kProfissionais =
    u"SELECT NU_CNS, NU_CPF, NO_PROFISSIONAL FROM TB_PROFISSIONAL ORDER BY NO_PROFISSIONAL, NU_CPF"_s;
// Twenty-four columns. A patient inserted with only the first three filled shows the other
// twenty-one as "<null>" (see nulos in importaTudo).
const QString kPacientes =
    u"SELECT NU_CNS, NU_CPF, NO_PACIENTE, DT_NASCIMENTO, TP_SEXO, CO_NACIONALIDADE, CO_RACA_COR, CO_ETNIA, "
    u"NO_PACIENTE_MAE, NO_PACIENTE_RESPONSAVEL, CO_CEP, CO_MUNICIPIO, SG_UF, CO_TIPO_LOGRADOURO, DS_LOGRADOURO, "
    u"NU_LOGRADOURO, DS_COMPLEMENTO, DS_BAIRRO, NU_TELEFONE, NU_CELULAR, DS_EMAIL, ST_SITUACAO_RUA, "
    u"DT_CONSULTA_CNS, ST_SEM_CPF_REG_CIVIL FROM TB_PACIENTE ORDER BY NO_PACIENTE"_s;

// Fills an old database through a connection of its own, closed at the end
// so that the import (or the server) finds the file free.
bool preenche(const QString &arquivo, const QStringList &comandos, QString *erro)
{
    // A connection with its own name, apart from the installation's data module.
    Banco b(u"PREENCHE_ANTERIOR"_s);
    // When abre fails, the function returns false and leaves erro to whatever abre wrote.
    if (!b.abre(QString(), arquivo, erro))
        return false;
    // All commands run in one transaction. A failing command throws ErroBanco, and its text is
    // passed back through erro.
    try {
        b.iniciaTransacao();
        for (const QString &c : comandos)
            b.executa(c);
        b.confirma();
    } catch (const ErroBanco &e) {
        *erro = e.texto();
        return false;
    }
    b.fecha();
    return true;
}

// The registries of the previous version the cases need.
QStringList dadosAnteriores()
{
    // Six CADMED rows and six CADCNS rows, which is where importaTudo's 1 + 6 + 6 for maximo comes
    // from.
    return {
        // Two managing bodies: the one first in IBGE order is taken.
        u"INSERT INTO S_CTR VALUES ('  secretaria municipal de são paulo ', 'SP ', 'SMSSP', '1234567000190', "
        u"'fundo municipal de saúde', '355030', 'M')"_s,
        u"INSERT INTO S_CTR VALUES ('prefeitura do rio', 'RJ', 'SMSRJ', '98765432000110', 'secretaria rio', "
        u"'330455', 'M')"_s,
        u"INSERT INTO CADMED VALUES ('898001160000001', '12345678901', ' maria da silva ')"_s,
        // The CNS of a registered professional with another CPF: someone else.
        u"INSERT INTO CADMED VALUES ('898001160000002', '11111111111', 'joão cardoso')"_s,
        // Both identifiers of a registered professional: already there.
        u"INSERT INTO CADMED VALUES ('898001160000002', '22222222222', 'JOAO JA CADASTRADO')"_s,
        u"INSERT INTO CADMED VALUES ('', '123', 'ana só cpf')"_s,
        u"INSERT INTO CADMED VALUES (NULL, '', 'sem documento')"_s,
        u"INSERT INTO CADMED VALUES ('898001160000009', '', 'nome longo demais para a coluna do profissional')"_s,
        u"INSERT INTO CADCNS VALUES ('700000000000001', '33333333333', 'josé da silva', '19800215', 'M', '010', "
        u"'01', '', CAST('maria josé' AS VARCHAR(20) CHARACTER SET WIN1252), 'responsável', '01001000', "
        u"'3550308', '081', 'Rua Direita', '10', 'apto 1', 'Sé', '1133334444', '11999998888', "
        u"'jose@exemplo.test', 'N', '2014-03-02')"_s,
        u"INSERT INTO CADCNS VALUES ('700000000000002', NULL, 'ana sem cpf', '', 'F', '010', '03', NULL, NULL, "
        u"NULL, '20040002', '3304557', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"_s,
        // A registered patient by CPF only: already there.
        u"INSERT INTO CADCNS (CNS, CPF, NOME) VALUES ('700000000000099', '44444444444', 'cadastrada pelo cpf')"_s,
        // A postal code the column cannot hold: not imported, the run goes on.
        u"INSERT INTO CADCNS (CNS, CPF, NOME, CEP) VALUES ('700000000000003', '55555555555', 'cep com hífen', "
        u"'01001-000')"_s,
        u"INSERT INTO CADCNS (CNS, CPF, NOME) VALUES ('', '', 'paciente sem documento')"_s,
        u"INSERT INTO CADCNS (CNS, CPF, NOME, IBGE) VALUES ('700000000000004', '', 'zé de lugar nenhum', '9999999')"_s,
    };
}

} // namespace

// The import from the previous version against real databases: the old
// one built here with its three tables, the registries mapped column by
// column, the duplicate probes, rows refused one by one, and failures that
// leave everything as it was.
class TstAnterior : public QObject
{
    Q_OBJECT
private slots:
    // Runs once. A failure here leaves m_anterior empty, and every case then imports from it.
    void initTestCase();
    void init();
    // After each case DMJUVO again points at inst's data module, whatever a case did with other
    // installations.
    void cleanup() { DMJUVO = inst.dm.get(); }

    void importaTudo();
    void segundaVezJaExiste();
    void soProfissionais();
    void nenhumaMarcada();
    void falhaNoMeioMantemTudo();
    void gestorPresoPorOutraEstacao();
    void bancoInexistente();
    void estruturaEmDiscoAntiga();
    // Each row gives versoesAntigas an old schema, whether professionals are selected, the
    // expected result and the expected cause text.
    void versoesAntigas_data();
    void versoesAntigas();
    void linhaDeComando();
    void importacaoEmRede();

private:
    // The production registries as a case begins: one managing body, one
    // professional and one patient already registered.
    void registrosAtuais(TDMJUVO &dm);
    // Returns the new file's path, or an empty string after logging the error; callers check it
    // with QVERIFY.
    QString criaAnterior(const QString &nome, const QStringList &esquema, const QStringList &dados);
    // Imports m_anterior into inst. A null log drops the lines.
    ResultadoImportacao importa(const SelecaoAnterior &s, QStringList *log = nullptr);

    // One installation shared by all cases; init resets its tables each time.
    InstalacaoTeste inst;
    // The path of the old database built in initTestCase, reused by every case that imports the
    // standard data.
    QString m_anterior;
};

void TstAnterior::initTestCase()
{
    QVERIFY(inst.inicia());
    m_anterior = criaAnterior(u"JUVO.GDB"_s, kEsquemaAnterior, dadosAnteriores());
    QVERIFY(!m_anterior.isEmpty());
    // Read plainly, a column without character set comes back as its raw
    // Windows-1252 bytes, which are no UTF-8.
    Banco b(u"LE_ANTERIOR"_s);
    QVERIFY(b.abre(QString(), m_anterior));
    // Shows that MAEPCN cannot be read as text as it stands. importaTudo and importacaoEmRede
    // still expect "MARIA JOSÉ", so the import has to convert it.
    QVERIFY(valor(b, u"SELECT MAEPCN FROM CADCNS WHERE CNS = '700000000000001'"_s).toString() != u"maria josé"_s);
}

void TstAnterior::init()
{
    // Clears the messages so each case counts only its own; importaTudo expects exactly one.
    inst.mensagens.limpa();
    // Resets the production registries before each case.
    registrosAtuais(*inst.dm);
}

QString TstAnterior::criaAnterior(const QString &nome, const QStringList &esquema, const QStringList &dados)
{
    const QString arquivo = inst.caminho(nome);
    QString erro;
    // preenche runs only if the empty database was created, and erro holds the text from whichever
    // step failed.
    if (!CriaBancoVazio(arquivo, esquema, &erro) || !preenche(arquivo, dados, &erro)) {
        qWarning("%s", qPrintable(erro));
        return QString();
    }
    // A server reads it under its own account.
    QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                       QFileDevice::WriteOther | QFileDevice::ReadGroup | QFileDevice::WriteGroup);
    return arquivo;
}

// Clears the three tables and inserts one row in each, all in one transaction, so cases never see
// each other's imports.
void TstAnterior::registrosAtuais(TDMJUVO &dm)
{
    Banco &b = dm.BDJUVO;
    b.iniciaTransacao();
    for (const QString &t : {u"TB_GESTOR"_s, u"TB_PROFISSIONAL"_s, u"TB_PACIENTE"_s})
        b.executa(u"DELETE FROM "_s + t);
    // The current managing body has key 7. importaTudo expects it gone and key 1 in its place.
    b.executa(u"INSERT INTO TB_GESTOR VALUES (7, 'GESTOR ATUAL', 'MG', 'SMS', '11222333000144', 'SECRETARIA ATUAL', "
              u"'310620', 'M', '1')"_s);
    // The same CNS and CPF as the old "JOAO JA CADASTRADO" row, which is therefore logged JÁ
    // EXISTE. The old "joão cardoso" has this CNS with another CPF and is imported.
    b.executa(u"INSERT INTO TB_PROFISSIONAL VALUES (1, '898001160000002', '22222222222', 'JOÃO CADASTRADO')"_s);
    // The CNS is all zeros and only the CPF matches the old "cadastrada pelo cpf" row, so that row
    // is found by CPF alone.
    b.executa(u"INSERT INTO TB_PACIENTE (SQ_PACIENTE, NU_CNS, NU_CPF, NO_PACIENTE) "
              u"VALUES (1, '000000000000000', '44444444444', 'CADASTRADA')"_s);
    // Each generator is set to the largest key inserted above, so a GEN_ID step of one gives the
    // next free key.
    b.executa(u"SET GENERATOR GEN_GESTOR TO 7"_s);
    b.executa(u"SET GENERATOR GEN_PROFISSIONAL TO 1"_s);
    b.executa(u"SET GENERATOR GEN_PACIENTE TO 1"_s);
    b.confirma();
}

ResultadoImportacao TstAnterior::importa(const SelecaoAnterior &s, QStringList *log)
{
    ProgressoImportacao p;
    p.registra = [log](const QString &l) {
        if (log)
            *log << l;
    };
    TImportacaoJuvoAnterior imp(*inst.dm);
    return imp.Importa(m_anterior, s, p);
}

void TstAnterior::importaTudo()
{
    QStringList log;
    // maximo starts at -1, so a run that never reports its maximum fails the comparison.
    qint64 maximo = -1, avancado = 0;
    ProgressoImportacao p;
    p.registra = [&](const QString &l) { log << l; };
    p.maximo = [&](qint64 m) { maximo = m; };
    p.valor = [&](qint64 v) { avancado = v; };
    TImportacaoJuvoAnterior imp(*inst.dm);
    // Calls Importa directly rather than through importa(), so this case can also capture the
    // maximo and valor callbacks.
    const ResultadoImportacao r = imp.Importa(m_anterior, SelecaoAnterior{}, p);
    QCOMPARE(r.situacao, ResultadoImportacao::Concluida);
    QCOMPARE(inst.mensagens.mostradas.size(), 1);
    QCOMPARE(inst.mensagens.mostradas[0].titulo, u"SUCESSO"_s);
    QCOMPARE(inst.mensagens.mostradas[0].texto, u"IMPORTAÇÃO CONCLUÍDA COM SUCESSO!"_s);

    Banco &b = inst.dm->BDJUVO;
    // The managing body replaced by the first in IBGE order, key 1.
    QCOMPARE(linhas(b, kGestor), QStringList{u"1|PREFEITURA DO RIO|RJ|SMSRJ|98765432000110|SECRETARIA RIO|330455|M|1"_s});
    QCOMPARE(valor(b, u"SELECT GEN_ID(GEN_GESTOR, 0) FROM RDB$DATABASE"_s).toInt(), 1);
    QCOMPARE(inst.dm->NomeGestor, u"PREFEITURA DO RIO"_s);
    // One current row plus three imported. The CPF '123' is read back left-padded with zeros to 11
    // digits, the empty CNS as fifteen zeros, and the names are trimmed and upper-cased.
    QCOMPARE(linhas(b, kProfissionais),
             (QStringList{u"000000000000000|00000000123|ANA SÓ CPF"_s, u"898001160000002|22222222222|JOÃO CADASTRADO"_s,
                          u"898001160000002|11111111111|JOÃO CARDOSO"_s,
                          u"898001160000001|12345678901|MARIA DA SILVA"_s}));
    // The columns after NO_PACIENTE of the patient that registrosAtuais inserted with only four
    // columns.
    const QString nulos = QStringList(21, u"<null>"_s).join(u'|');
    // The old IBGE 3304557 becomes 330455 with state RJ, while 9999999 becomes 999999 with state
    // XX. An empty DTNASC gives a null date, and a patient with an empty or null CPF gets S in the
    // last column. The hyphenated postal code and the patient without documents are absent.
    QCOMPARE(linhas(b, kPacientes),
             (QStringList{
                 u"700000000000002|00000000000|ANA SEM CPF|<null>|F|010|03||||20040002|330455|RJ|||||||||<null>|"
                 u"<null>|S"_s,
                 u"000000000000000|44444444444|CADASTRADA|"_s + nulos,
                 u"700000000000001|33333333333|JOSÉ DA SILVA|1980-02-15|M|010|01||MARIA JOSÉ|RESPONSÁVEL|01001000|"
                 u"355030|SP|081|Rua Direita|10|apto 1|Sé|1133334444|11999998888|jose@exemplo.test|N|2014-03-02|N"_s,
                 u"700000000000004|00000000000|ZÉ DE LUGAR NENHUM|<null>||||||||999999|XX|||||||||<null>|<null>|S"_s}));

    // The history, registry by registry, in the old tables' name order; a
    // refused row is followed by its reason ("*" stands for the server's
    // words).
    const QStringList esperado = {
        u"Início"_s, QString(), u"Banco de Dados conectado."_s, QString(),
        u"Importando Dados do Gestor..."_s, QString(), u"OK - prefeitura do rio"_s, QString(),
        u"Fim do processo de Importação dos Dados do Gestor!"_s, QString(),
        u"Importando Dados de Profissional..."_s, QString(), u"OK - maria da silva"_s,
        u"JÁ EXISTE - JOAO JA CADASTRADO"_s, u"OK - ana só cpf"_s, u"OK - joão cardoso"_s,
        u"NÃO IMPORTADO - nome longo demais para a coluna do profissional"_s, u"*string right truncation"_s,
        u"NÃO IMPORTADO - sem documento"_s, u"    SEM CNS E SEM CPF."_s, QString(),
        u"Fim do processo de Importação dos Dados de Profissional!"_s, QString(),
        u"Importando Dados de Paciente..."_s, QString(), u"OK - ana sem cpf"_s,
        u"JÁ EXISTE - cadastrada pelo cpf"_s, u"NÃO IMPORTADO - cep com hífen"_s, u"*string right truncation"_s,
        u"OK - josé da silva"_s, u"NÃO IMPORTADO - paciente sem documento"_s, u"    SEM CNS E SEM CPF."_s,
        u"OK - zé de lugar nenhum"_s, QString(), u"Fim do processo de Importação dos Dados de Paciente!"_s,
        QString(), u"Fim!"_s};
    // Comparing the sizes first keeps the index loop below inside both lists.
    QCOMPARE(log.size(), esperado.size());
    for (int i = 0; i < esperado.size(); ++i) {
        // The server's wording may vary, so a "*" line checks only the four-blank indent and the
        // quoted fragment.
        if (esperado[i].startsWith(u'*'))
            QVERIFY2(log[i].startsWith(u"    "_s) && log[i].contains(esperado[i].mid(1)), qPrintable(log[i]));
        else
            QCOMPARE(log[i], esperado[i]);
    }
    // One for the managing body and one per row read; the refused rows do
    // not advance.
    QCOMPARE(maximo, qint64(1 + 6 + 6));
    // The rows that advance are OK and JÁ EXISTE: four professionals (three OK, one existing) and
    // four patients (three OK, one existing).
    QCOMPARE(avancado, qint64(1 + 4 + 4));
    // Only OK rows count as written, so JÁ EXISTE rows are left out: one managing body, three
    // professionals and three patients.
    QCOMPARE(r.gravados, qint64(1 + 3 + 3));
}

// The same registries again: nothing new, the managing body replaced again
// with key 1.
void TstAnterior::segundaVezJaExiste()
{
    // The first run leaves the imported rows, and the second run repeats them.
    QCOMPARE(importa(SelecaoAnterior{}).situacao, ResultadoImportacao::Concluida);
    const QStringList profissionais = linhas(inst.dm->BDJUVO, kProfissionais);
    const QStringList pacientes = linhas(inst.dm->BDJUVO, kPacientes);
    QStringList log;
    QCOMPARE(importa(SelecaoAnterior{}, &log).situacao, ResultadoImportacao::Concluida);
    QCOMPARE(linhas(inst.dm->BDJUVO, kProfissionais), profissionais);
    QCOMPARE(linhas(inst.dm->BDJUVO, kPacientes), pacientes);
    QCOMPARE(valor(inst.dm->BDJUVO, u"SELECT SQ_GESTOR FROM TB_GESTOR"_s).toInt(), 1);
    // The managing body is always replaced, so it is the only OK line in the second run.
    QCOMPARE(log.filter(u"OK - "_s), QStringList{u"OK - prefeitura do rio"_s});
    // Every row that advanced in the first run is found again: four professionals and four
    // patients.
    QCOMPARE(log.filter(u"JÁ EXISTE - "_s).size(), 4 + 4);
}

void TstAnterior::soProfissionais()
{
    const QStringList gestor = linhas(inst.dm->BDJUVO, kGestor);
    const QStringList pacientes = linhas(inst.dm->BDJUVO, kPacientes);
    QStringList log;
    // The flags are in the order managing body, professionals, patients, as the log checks below
    // confirm.
    QCOMPARE(importa(SelecaoAnterior{false, true, false}, &log).situacao, ResultadoImportacao::Concluida);
    QCOMPARE(linhas(inst.dm->BDJUVO, kGestor), gestor);
    QCOMPARE(linhas(inst.dm->BDJUVO, kPacientes), pacientes);
    // One current professional plus the three that importaTudo also writes.
    QCOMPARE(conta(inst.dm->BDJUVO, u"TB_PROFISSIONAL"_s), 4);
    QVERIFY(!log.contains(u"Importando Dados do Gestor..."_s));
    QVERIFY(!log.contains(u"Importando Dados de Paciente..."_s));
}

void TstAnterior::nenhumaMarcada()
{
    QStringList log;
    // A selection with nothing marked is refused before any log line is written.
    QCOMPARE(importa(SelecaoAnterior{false, false, false}, &log).situacao, ResultadoImportacao::Recusada);
    QVERIFY(log.isEmpty());
    QCOMPARE(inst.mensagens.mostradas.size(), 1);
    QCOMPARE(inst.mensagens.mostradas[0].titulo, u"AVISO"_s);
    QCOMPARE(inst.mensagens.mostradas[0].texto, u"NENHUM DADO FOI SELECIONADO PARA IMPORTAÇÃO!"_s);
}

// A failure of the database half-way through the patients: the managing
// body and the professionals of the run go too, the old ones stay.
void TstAnterior::falhaNoMeioMantemTudo()
{
    Banco &b = inst.dm->BDJUVO;
    // A snapshot of all three tables taken before the run, to compare against afterwards.
    const QStringList antes = linhas(b, kGestor) + linhas(b, kProfissionais) + linhas(b, kPacientes);
    ResultadoImportacao r;
    {
        // The condition uses the upper-cased name as the import writes it. The block scope drops
        // the trigger before the tables are read again.
        GatilhoQueFalha gatilho(b, u"TB_PACIENTE"_s, u"NEW.NO_PACIENTE = 'JOSÉ DA SILVA'"_s);
        r = importa(SelecaoAnterior{});
    }
    QCOMPARE(r.situacao, ResultadoImportacao::Falhou);
    // Equal to the snapshot, so the managing body and professionals written earlier in the same
    // run were undone as well.
    QCOMPARE(linhas(b, kGestor) + linhas(b, kProfissionais) + linhas(b, kPacientes), antes);
    const Mensagem &m = inst.mensagens.mostradas.last();
    QCOMPARE(m.titulo, u"ERRO"_s);
    const QStringList texto = m.texto.split(u'\n');
    QCOMPARE(texto.first(), u"ERRO AO CONCLUIR O PROCESSO DE IMPORTAÇÃO!"_s);
    // The second line carries the database's error, which includes the trigger exception's text.
    QVERIFY2(texto.value(1).contains(GatilhoQueFalha::Texto), qPrintable(m.texto));
    QCOMPARE(texto.last(), u"OS CADASTROS FORAM MANTIDOS COMO ESTAVAM."_s);
}

void TstAnterior::gestorPresoPorOutraEstacao()
{
    Banco &b = inst.dm->BDJUVO;
    const QStringList antes = linhas(b, kGestor) + linhas(b, kProfissionais);
    // A second connection to the same file, standing in for another workstation.
    Banco outra(u"OUTRA_ESTACAO_GESTOR"_s);
    QVERIFY(outra.abre(QString(), b.arquivo()));
    outra.iniciaTransacao();
    // The update is not committed, so that connection keeps its lock on the TB_GESTOR rows while
    // the import runs.
    outra.executa(u"UPDATE TB_GESTOR SET NO_GESTOR = 'EM EDIÇÃO'"_s);
    const ResultadoImportacao r = importa(SelecaoAnterior{});
    // The rollback releases the lock before the tables are compared.
    outra.desfaz();
    outra.fecha();
    QCOMPARE(r.situacao, ResultadoImportacao::Falhou);
    QCOMPARE(linhas(b, kGestor) + linhas(b, kProfissionais), antes);
    const QStringList texto = r.mensagem.split(u'\n');
    QCOMPARE(texto.value(0), u"NÃO FOI POSSÍVEL ATUALIZAR O GESTOR!"_s);
    QCOMPARE(texto.value(1), u"O BANCO DE DADOS ESTÁ SENDO USADO POR OUTRO USUÁRIO!"_s);
    QCOMPARE(texto.value(2), u"OUTRA ESTAÇÃO ESTÁ ALTERANDO OS CADASTROS."_s);
}

void TstAnterior::bancoInexistente()
{
    QStringList log;
    ProgressoImportacao p;
    p.registra = [&](const QString &l) { log << l; };
    TImportacaoJuvoAnterior imp(*inst.dm);
    // A path inside the installation folder where no file was created.
    const ResultadoImportacao r = imp.Importa(inst.caminho(u"NAO-EXISTE.GDB"_s), SelecaoAnterior{}, p);
    QCOMPARE(r.situacao, ResultadoImportacao::Recusada);
    QCOMPARE(log.mid(0, 3), (QStringList{u"Início"_s, QString(),
                                         u"Não foi possível conectar o banco de dados da versão anterior."_s}));
    // The fourth line names the missing file.
    QVERIFY2(log.value(3).contains(u"NAO-EXISTE.GDB"_s), qPrintable(log.value(3)));
    // Unlike the old on-disk structure case, a missing file shows no message and is reported only
    // in the log.
    QVERIFY(inst.mensagens.mostradas.isEmpty());
    // Still the one managing body from registrosAtuais.
    QCOMPARE(conta(inst.dm->BDJUVO, u"TB_GESTOR"_s), 1);
}

// A database written by a much older engine: explained, with the way to
// convert it, never the engine's raw words alone.
void TstAnterior::estruturaEmDiscoAntiga()
{
    // The schema only, with no rows; the header is changed next.
    const QString arquivo = criaAnterior(u"JUVO-ODS10.GDB"_s, kEsquemaAnterior, {});
    QVERIFY(!arquivo.isEmpty());
    {
        // The header page's on-disk structure: 10.1, as a 1.5 engine wrote it.
        QFile f(arquivo);
        // The bytes are overwritten in place. The file closes at the end of the block, before the
        // import opens it.
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(18));
        f.write(QByteArray("\x0a\x80", 2));
        QVERIFY(f.seek(64));
        f.write(QByteArray("\x01\x00", 2));
    }
    QStringList log;
    ProgressoImportacao p;
    p.registra = [&](const QString &l) { log << l; };
    TImportacaoJuvoAnterior imp(*inst.dm);
    const ResultadoImportacao r = imp.Importa(arquivo, SelecaoAnterior{}, p);
    QCOMPARE(r.situacao, ResultadoImportacao::Recusada);
    QCOMPARE(inst.mensagens.mostradas.size(), 1);
    const Mensagem &m = inst.mensagens.mostradas[0];
    QCOMPARE(m.titulo, u"ERRO"_s);
    const QStringList texto = m.texto.split(u'\n');
    // Exactly three lines: the connection failure, the explanation naming the file, and the way to
    // convert it.
    QCOMPARE(texto.size(), 3);
    QCOMPARE(texto[0], u"NÃO FOI POSSÍVEL CONECTAR O BANCO DE DADOS DA VERSÃO ANTERIOR."_s);
    QVERIFY2(texto[1].startsWith(u"O ARQUIVO "_s + arquivo +
                                 u" FOI GRAVADO POR UMA VERSÃO ANTIGA DO FIREBIRD (ESTRUTURA EM DISCO 10.1)"_s),
             qPrintable(texto[1]));
    QVERIFY2(texto[2].contains(u"GBAK -B"_s) && texto[2].contains(u"GBAK -C"_s), qPrintable(texto[2]));
    QVERIFY(!m.texto.contains(u"unsupported"_s));
    // After "Início" and a blank line, the log holds the connection line followed by the same
    // explanation lines as the message.
    QCOMPARE(log.mid(2), QStringList{u"Não foi possível conectar o banco de dados da versão anterior."_s} +
                             texto.mid(1));
    QCOMPARE(conta(inst.dm->BDJUVO, u"TB_GESTOR"_s), 1);
    // An unrelated engine error gets no explanation. Only an old on-disk structure produces these
    // lines.
    QCOMPARE(TImportacaoJuvoAnterior::MensagemEstruturaAntiga(u"X"_s, u"I/O error during \"open\""_s), QStringList());
}

void TstAnterior::versoesAntigas_data()
{
    QTest::addColumn<QStringList>("esquema");
    QTest::addColumn<bool>("profissionais");
    QTest::addColumn<int>("situacao");
    QTest::addColumn<QString>("causa");
    // There is no CADMED table, but professionals are not selected, so the run completes with the
    // patient columns it finds.
    QTest::newRow("pacientes sem a data de consulta")
        << QStringList{kEsquemaAnterior[0],
                       u"CREATE TABLE CADCNS (CNS VARCHAR(15), CPF VARCHAR(11), NOME VARCHAR(70), DTNASC CHAR(8))"_s}
        << false << int(ResultadoImportacao::Concluida) << QString();
    QTest::newRow("sem a tabela de profissionais")
        << QStringList{kEsquemaAnterior[0], kEsquemaAnterior[2]} << true << int(ResultadoImportacao::Recusada)
        << u"O BANCO DE DADOS DA VERSÃO ANTERIOR NÃO TEM A TABELA CADMED."_s;
    QTest::newRow("profissionais sem o nome")
        << QStringList{kEsquemaAnterior[0], u"CREATE TABLE CADMED (CADMED_CNS VARCHAR(15))"_s, kEsquemaAnterior[2]}
        << true << int(ResultadoImportacao::Recusada)
        << u"A TABELA CADMED DO BANCO DE DADOS DA VERSÃO ANTERIOR NÃO TEM A COLUNA CADMED_NOME."_s;
}

// Older releases of the previous version lack columns: those read as empty;
// a missing table or ordering column is explained and changes nothing.
void TstAnterior::versoesAntigas()
{
    QFETCH(QStringList, esquema);
    QFETCH(bool, profissionais);
    QFETCH(int, situacao);
    QFETCH(QString, causa);
    // A new file name for each data row (ANTIGO1.GDB, ANTIGO2.GDB, …), since the files stay in the
    // installation folder.
    static int n = 0;
    QStringList dados = {u"INSERT INTO CADCNS (CNS, CPF, NOME, DTNASC) VALUES ('700000000000005', '', 'velho', "
                         u"'19500101')"_s};
    const QString arquivo = criaAnterior(u"ANTIGO%1.GDB"_s.arg(++n), esquema, dados);
    QVERIFY(!arquivo.isEmpty());
    TImportacaoJuvoAnterior imp(*inst.dm);
    // The managing body is not selected, so its table stays as registrosAtuais left it.
    const ResultadoImportacao r = imp.Importa(arquivo, SelecaoAnterior{false, profissionais, true});
    QCOMPARE(int(r.situacao), situacao);
    if (causa.isEmpty()) {
        // A CHAR(8) '19500101' becomes 1950-01-01, and the missing DT_CONSULTA_CNS column reads as
        // null.
        QCOMPARE(valor(inst.dm->BDJUVO,
                       u"SELECT DT_NASCIMENTO FROM TB_PACIENTE WHERE NO_PACIENTE = 'VELHO' AND DT_CONSULTA_CNS IS NULL"_s)
                     .toDate(),
                 QDate(1950, 1, 1));
        return;
    }
    // The same three-line form as a failure during the run, with the cause as the middle line.
    QCOMPARE(r.mensagem, u"ERRO AO CONCLUIR O PROCESSO DE IMPORTAÇÃO!\n"_s + causa +
                             u"\nOS CADASTROS FORAM MANTIDOS COMO ESTAVAM."_s);
    // Only the patient from registrosAtuais remains, so the old row was not written.
    QCOMPARE(conta(inst.dm->BDJUVO, u"TB_PACIENTE"_s), 1);
}

void TstAnterior::linhaDeComando()
{
    // A second installation for the child process, so inst's database stays untouched by the
    // command-line runs.
    InstalacaoTeste outra;
    QVERIFY(outra.inicia());
    registrosAtuais(*outra.dm);
    // The data module is released before the child process works in that folder, and DMJUVO points
    // back at inst.
    outra.dm.reset();
    DMJUVO = inst.dm.get();

    QProcess p;
    // The program path comes from the JUVO_CLI build macro, with only professionals selected.
    p.start(QStringLiteral(JUVO_CLI),
            {u"--pasta"_s, outra.pasta.path(), u"importar-anterior"_s, m_anterior, u"--profissionais"_s});
    QVERIFY(p.waitForFinished(60000));
    const QStringList saida = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(saida.contains(u"OK - maria da silva"_s), qPrintable(saida.join(u'\n')));
    QVERIFY(saida.contains(u"NÃO IMPORTADO - sem documento"_s));
    QVERIFY(!saida.contains(u"Importando Dados do Gestor..."_s));
    QVERIFY(saida.contains(u"SUCESSO: IMPORTAÇÃO CONCLUÍDA COM SUCESSO!"_s));
    // Six CADMED rows are read and three are written: maria, ana and joão cardoso.
    QVERIFY(saida.contains(u"6 linhas lidas, 3 registros gravados"_s));

    p.start(QStringLiteral(JUVO_CLI),
            {u"--pasta"_s, outra.pasta.path(), u"importar-anterior"_s, outra.caminho(u"NAO-EXISTE.GDB"_s)});
    QVERIFY(p.waitForFinished(60000));
    // A database that cannot be opened exits with 1.
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(QString::fromUtf8(p.readAllStandardOutput())
                .contains(u"Não foi possível conectar o banco de dados da versão anterior.\n"_s));
    // With no old database path the program exits with 2, which is distinct from the 1 for a
    // failed connection.
    p.start(QStringLiteral(JUVO_CLI), {u"--pasta"_s, outra.pasta.path(), u"importar-anterior"_s, u"--gestor"_s});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 2);

    // Reopens the installation to read what the child process wrote.
    QVERIFY(outra.inicia());
    QCOMPARE(conta(outra.dm->BDJUVO, u"TB_PROFISSIONAL"_s), 4);
    // The managing body is unchanged, because only --profissionais was given.
    QCOMPARE(linhas(outra.dm->BDJUVO, u"SELECT NO_GESTOR FROM TB_GESTOR"_s), QStringList{u"GESTOR ATUAL"_s});
    outra.dm.reset();
}

// A network installation reads the old database through the server, with
// the path as the server sees it.
void TstAnterior::importacaoEmRede()
{
    const QString servidor = qEnvironmentVariable("JUVO_SERVIDOR_TESTE");
    // Skipped when JUVO_SERVIDOR_TESTE is unset, since the case needs a running server.
    if (servidor.isEmpty())
        QSKIP("JUVO_SERVIDOR_TESTE não definido: sem servidor Firebird para o teste de rede");
    InstalacaoTeste rede;
    // On failure, the connection error is shown when a data module exists.
    QVERIFY2(rede.iniciaEmRede(servidor), qPrintable(rede.dm ? rede.dm->UltimoErroConexao : QString()));
    registrosAtuais(*rede.dm);
    QStringList log;
    ProgressoImportacao p;
    p.registra = [&](const QString &l) { log << l; };
    // In a folder the server's account can read.
    const QString copia = rede.caminho(u"JUVO.GDB"_s);
    QVERIFY(QFile::copy(m_anterior, copia));
    QFile::setPermissions(copia, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                     QFileDevice::WriteOther | QFileDevice::ReadGroup | QFileDevice::WriteGroup);
    TImportacaoJuvoAnterior imp(*rede.dm);
    const ResultadoImportacao r = imp.Importa(copia, SelecaoAnterior{}, p);
    QVERIFY2(r.situacao == ResultadoImportacao::Concluida, qPrintable(log.join(u'\n') + r.mensagem));
    QCOMPARE(linhas(rede.dm->BDJUVO, u"SELECT NO_GESTOR FROM TB_GESTOR"_s), QStringList{u"PREFEITURA DO RIO"_s});
    QCOMPARE(conta(rede.dm->BDJUVO, u"TB_PACIENTE"_s), 4);
    // The mother's name comes through the server as "MARIA JOSÉ" as well.
    QCOMPARE(valor(rede.dm->BDJUVO, u"SELECT NO_PACIENTE_MAE FROM TB_PACIENTE WHERE NU_CPF = '33333333333'"_s)
                 .toString(),
             u"MARIA JOSÉ"_s);

    // The server's words for an old on-disk structure are explained too.
    const QString antigo = rede.caminho(u"JUVO-ODS11.GDB"_s);
    QVERIFY(QFile::copy(copia, antigo));
    {
        QFile f(antigo);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(18));
        // Only the two bytes at offset 18 are changed. The check below looks only for the "11."
        // prefix.
        f.write(QByteArray("\x0b\x80", 2));
    }
    rede.mensagens.limpa();
    QCOMPARE(imp.Importa(antigo, SelecaoAnterior{}).situacao, ResultadoImportacao::Recusada);
    QCOMPARE(rede.mensagens.mostradas.size(), 1);
    QVERIFY2(rede.mensagens.mostradas[0].texto.contains(u"(ESTRUTURA EM DISCO 11."_s),
             qPrintable(rede.mensagens.mostradas[0].texto));
    // The refused import leaves the managing body from the first run.
    QCOMPARE(linhas(rede.dm->BDJUVO, u"SELECT NO_GESTOR FROM TB_GESTOR"_s), QStringList{u"PREFEITURA DO RIO"_s});
}

// Builds the test's main function without a GUI application.
QTEST_GUILESS_MAIN(TstAnterior)
#include "tst_anterior.moc"
