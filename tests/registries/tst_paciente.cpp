/*
 * Drives the patient registration window, its field checks, its search tab and the patient lookup
 * dialog with simulated keys and clicks against a test installation's databases, then checks the
 * recorded messages, focus, field colours and stored rows. initTestCase starts the installation
 * once and fills the reference tables (nationality, race/colour, ethnicity, street type,
 * municipality, postal code). Before each test, init points the global DMJUVO at it and clears
 * recorded messages and queued answers. Tests that count rows call limpa first, and novo opens a
 * window already on a new record. Lookup dialogs never run modally: ExecutaModal is replaced by a
 * callback that drives the dialog and returns its result.
 */
#include "app/UPrincipal.h"
#include "comum/Instalacao.h"
#include "comum/Janelas.h"
#include "data/ModeloConsulta.h"
#include "registries/UCadastroPaciente.h"
#include "registries/UDMPaciente.h"
#include "registries/UFrmLocalizaPaciente.h"
#include "rules/Validacao.h"
#include "ui/Aparencia.h"
#include "ui/Grades.h"
#include "ui/ULocaliza.h"
#include "util/UFuncoes.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace
{

// initTestCase asserts that these pass CPFValido and CNSValido, so a later refusal comes from the
// window and not from the sample numbers.
const QString kCpf1 = u"52998224725"_s;
const QString kCpf2 = u"11144477735"_s;
const QString kCpf3 = u"12345678909"_s;
const QString kCns1 = u"291417776310002"_s;
const QString kCns2 = u"349786907360018"_s;

// Runs a query and returns every column of its first row. If the query yields no row, the list is
// empty; later rows are ignored.
QVariantList linha(Banco &b, const QString &sql)
{
    Consulta c(b, sql);
    c.executa();
    QVariantList v;
    if (c.temLinha())
        for (int i = 0; i < c.registro().count(); ++i)
            v << c.valor(i);
    return v;
}

// Reads the first column of the first row as an integer. -1 separates "no row" from a real count,
// so a COUNT(*) query gives 0 or more.
int conta(Banco &b, const QString &sql)
{
    const QVariantList v = linha(b, sql);
    return v.isEmpty() ? -1 : v[0].toInt();
}

// Holds the values insere binds. prontuario and sem have defaults, so most tests give only
// sequence, identifiers and name. sem is the "no CPF/civil registry" flag, N unless a row is
// seeded as lacking one.
struct PacienteTeste {
    int sq;
    QString cns, cpf, nome, prontuario = u"0000000000"_s, sem = u"N"_s;
};

// Inserts one patient in its own transaction. Birth date, sex, nationality 010, race/colour 01 and
// ethnicity 0000 are fixed, so seeded patients pass the window's field checks and show
// descriptions from the reference tables.
void insere(Banco &b, const PacienteTeste &p)
{
    b.iniciaTransacao();
    b.executa(u"INSERT INTO TB_PACIENTE (SQ_PACIENTE, NU_CNS, NU_CPF, NO_PACIENTE, NU_PRONTUARIO, DT_NASCIMENTO, "
              u"TP_SEXO, CO_NACIONALIDADE, CO_RACA_COR, CO_ETNIA, ST_SITUACAO_RUA, ST_SEM_CPF_REG_CIVIL, "
              u"NU_CELULAR) VALUES (:SQ, :CNS, :CPF, :NOME, :PRONT, '1980-02-01', 'F', '010', '01', '0000', 'N', "
              u":SEM, '11987654321')"_s,
              {{u"SQ"_s, p.sq},
               {u"CNS"_s, p.cns},
               {u"CPF"_s, p.cpf},
               {u"NOME"_s, p.nome},
               {u"PRONT"_s, p.prontuario},
               {u"SEM"_s, p.sem}});
    b.confirmaRetendo();
}

// Types into a field and leaves it with Enter, as the clerk does.
void digitaESai(QLineEdit *campo, const QString &texto)
{
    // Select-all then Delete empties the field through the keyboard, so masks and edit handlers
    // react as they would to a clerk. An empty text then leaves the field blank before Return.
    campo->setFocus();
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Delete);
    if (!texto.isEmpty())
        QTest::keyClicks(campo, texto);
    QTest::keyClick(campo, Qt::Key_Return);
}

// The window marks a refused field by painting its Base palette role red, so tests compare that
// colour rather than reading a flag.
bool vermelho(QWidget *w)
{
    return w->palette().color(QPalette::Base) == QColor(Qt::red);
}

// A dialog shown as a modal one would be, from inside the call that shows
// it (no test macro may return from there).
void ativaDialogo(TFrmLocaliza &l)
{
    // Showing and activating stands in for exec. Waiting until Procurando turns false, for up to
    // 20 seconds, lets the first search fill the grid before rows are read or keys are sent.
    l.show();
    QApplication::setActiveWindow(&l);
    QTest::qWaitForWindowActive(&l);
    QTest::qWaitFor([&l] { return !l.Procurando(); }, 20000);
}

// A lookup answered by choosing the row whose first column is the code.
std::function<int(QDialog &)> escolhe(const QString &codigo, QStringList *abertas = nullptr)
{
    // When a list is given, the callback records the dialog's objectName, so a test can tell which
    // lookup a button or key opened.
    return [codigo, abertas](QDialog &d) -> int {
        auto &l = static_cast<TFrmLocaliza &>(d);
        if (abertas)
            *abertas << l.objectName();
        ativaDialogo(l);
        // An empty code means closing without a choice: Esc on the grid closes the dialog, and its
        // result is what the caller receives.
        if (codigo.isEmpty()) {
            QTest::keyClick(l.GrdLocaliza, Qt::Key_Escape);
            return l.result();
        }
        // Matches the code against the first column of the dialog's definition, trimmed. If
        // several rows match, the last one stays current. If none match, Return acts on whatever
        // row was current.
        const QString coluna = l.Definicao().colunas.first().campo;
        for (int i = 0; i < l.Linhas(); ++i)
            if (l.ValorNaLinha(i, coluna).toString().trimmed() == codigo)
                l.GrdLocaliza->setCurrentIndex(l.GrdLocaliza->model()->index(i, 0));
        // Return must reach the grid, which takes it as the choice and closes the dialog.
        l.GrdLocaliza->setFocus();
        QTest::keyClick(l.GrdLocaliza, Qt::Key_Return);
        return l.result();
    };
}

} // namespace

// Each private slot is a QtTest case. A slot ending in _data supplies rows that the slot of the
// same name reads with QFETCH, once per row.
class TstPaciente : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void regrasDeCodigo_data();
    void regrasDeCodigo();
    void cpfAoSair_data();
    void cpfAoSair();
    void cnsSempreVerificado();
    void racaCor_data();
    void racaCor();
    void codigoNaoNumerico_data();
    void codigoNaoNumerico();
    void etnia_data();
    void etnia();
    void cep_data();
    void cep();
    void outrosCampos_data();
    void outrosCampos();
    void conflitosNumerados_data();
    void conflitosNumerados();
    void gravaNovo();
    void editaListado();
    void duplicados_data();
    void duplicados();
    void duplicadoDeOutraEstacao();
    void gravacaoRecusadaMantemTela();
    void alteradoPorOutraEstacao_data();
    void alteradoPorOutraEstacao();
    void estadosDosBotoes();
    void cancelar_data();
    void cancelar();
    void procura_data();
    void procura();
    void procuraNaoColaTexto();
    void procuraTeclaATecla();
    void gradeMostraZerosVazios();
    void exclusao();
    void localizacoesDosCodigos_data();
    void localizacoesDosCodigos();
    void teclasDosCodigos();
    void ordemDeTabulacao();
    void localizaComoEscolha_data();
    void localizaComoEscolha();
    void localizaOpcoes_data();
    void localizaOpcoes();
    void localizaTeclaATecla();
    void menus();

private:
    // Commits its deletes through BDJUVO so counts and list sizes start from zero. Tests that
    // check only one field's exit do not call it.
    void limpa();
    // A window on its edit tab with a new record.
    std::unique_ptr<TFrmCadastroPaciente> novo();
    // The minimum that saves: CPF, name, sex, birth date.
    void preencheMinimo(TFrmCadastroPaciente &f, const QString &cpf = kCpf1);
    // Lives for the whole run: the data module, its connections, and the recorder of messages
    // shown and answers queued.
    InstalacaoTeste inst;
};

void TstPaciente::initTestCase()
{
    PreparaAparencia();
    QVERIFY(inst.inicia());
    // A fixed competence. menus sets another value to see the guard refuse, then restores this
    // one.
    inst.dm->CompetenciaAtual = u"202601"_s;
    // Asserts the sample identifiers are accepted, so rows meant to fail do so for the window's
    // reasons.
    for (const QString &c : {kCpf1, kCpf2, kCpf3})
        QVERIFY(CPFValido(c));
    for (const QString &c : {kCns1, kCns2})
        QVERIFY(CNSValido(c));
    // Reference rows go to BDJUVOTAB, a connection separate from BDJUVO, where patients are
    // stored.
    Banco &r = inst.dm->BDJUVOTAB;
    r.iniciaTransacao();
    // Inserts code/description pairs into TB_ plus the table name. The name is spliced into the
    // text with arg; the values are bound.
    const auto lista = [&r](const QString &tabela, const QList<QPair<QString, QString>> &linhas) {
        for (const auto &[codigo, descricao] : linhas)
            r.executa(u"INSERT INTO TB_%1 VALUES (:C, :D)"_s.arg(tabela), {{u"C"_s, codigo}, {u"D"_s, descricao}});
    };
    lista(u"NACIONALIDADE"_s, {{u"010"_s, u"BRASILEIRO"_s}, {u"020"_s, u"NATURALIZADO BRASILEIRO"_s}});
    // Race/colour 05 is the one etnia accepts with a real ethnicity. 77 is absent, so racaCor can
    // use it as an unknown code.
    lista(u"RACA_COR"_s, {{u"01"_s, u"BRANCA"_s},
                          {u"02"_s, u"PRETA"_s},
                          {u"03"_s, u"PARDA"_s},
                          {u"04"_s, u"AMARELA"_s},
                          {u"05"_s, u"INDÍGENA"_s},
                          {u"99"_s, u"SEM INFORMAÇÃO"_s}});
    // Only 0001 and 0002 exist, so etnia can use 0012 as an ethnicity that is not found.
    lista(u"ETNIA"_s, {{u"0001"_s, u"ACONA (WAKONAS, NACO, ...)"_s}, {u"0002"_s, u"AIKANA"_s}});
    lista(u"TIPO_LOGRADOURO"_s, {{u"081"_s, u"RUA"_s}, {u"008"_s, u"AVENIDA"_s}});
    // Two municipalities with one postal code each. cep needs both to show a second code replacing
    // the first; 99999999 has no row.
    r.executa(u"INSERT INTO TB_MUNICIPIO VALUES ('355030', 'SÃO PAULO', 'SP')"_s);
    r.executa(u"INSERT INTO TB_MUNICIPIO VALUES ('330455', 'RIO DE JANEIRO', 'RJ')"_s);
    r.executa(u"INSERT INTO TB_CEP VALUES ('01310100', '355030', 'SP')"_s);
    r.executa(u"INSERT INTO TB_CEP VALUES ('20040002', '330455', 'RJ')"_s);
    r.confirmaRetendo();
}

void TstPaciente::init()
{
    // Reset for every test, because alteradoPorOutraEstacao may point the global at a networked
    // installation and not get to restore it if a check fails.
    DMJUVO = inst.dm.get();
    // Clears shown messages and queued answers. A test queues answers only for questions it
    // expects.
    inst.mensagens.limpa();
    inst.mensagens.respostas.clear();
}

void TstPaciente::limpa()
{
    Banco &b = inst.dm->BDJUVO;
    b.iniciaTransacao();
    b.executa(u"DELETE FROM TB_PACIENTE"_s);
    b.executa(u"DELETE FROM TB_ATENDIMENTO"_s);
    b.confirmaRetendo();
}

std::unique_ptr<TFrmCadastroPaciente> TstPaciente::novo()
{
    // Sized so every input is laid out. The window is shown and active before the click, because
    // focus assertions and key events need a visible window.
    auto f = std::make_unique<TFrmCadastroPaciente>();
    f->resize(1000, 640);
    mostraAtiva(f.get());
    QTest::mouseClick(f->BtnNovo, Qt::LeftButton);
    return f;
}

// Sets texts directly, so no field's exit check runs; only the save checks them. An empty cpf sets
// the sem-CPF flag to S, otherwise N, so the pair never triggers the save's CPF conflict lines.
void TstPaciente::preencheMinimo(TFrmCadastroPaciente &f, const QString &cpf)
{
    f.MskCPF->setText(cpf);
    f.EdtSemCPF->setText(cpf.isEmpty() ? u"S"_s : u"N"_s);
    f.EdtNome->setText(u"MARIA DAS DORES"_s);
    f.EdtSexo->setText(u"F"_s);
    // Entered as digits. The date mask shows them as 01/02/1980, which is also insere's birth
    // date.
    f.MskNascimento->setText(u"01021980"_s);
}

// ------------------------------------------------------------------- rules

void TstPaciente::regrasDeCodigo_data()
{
    // CodigoComZeros trims spaces and left-pads digits to the width. It drops surplus leading
    // zeros, keeps a number too long for the width whole, and refuses anything not all digits, a
    // minus sign included. Example: 0005 at width 2 gives 05, 10 at width 3 gives 010.
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<int>("largura");
    QTest::addColumn<bool>("numero");
    QTest::addColumn<QString>("codigo");
    QTest::newRow("5 em 2") << u"5"_s << 2 << true << u"05"_s;
    QTest::newRow("10 em 3") << u" 10 "_s << 3 << true << u"010"_s;
    QTest::newRow("zeros a mais") << u"0005"_s << 2 << true << u"05"_s;
    QTest::newRow("largo demais") << u"123"_s << 2 << true << u"123"_s;
    QTest::newRow("letra") << u"X"_s << 2 << false << QString();
    QTest::newRow("misto") << u"0A1"_s << 3 << false << QString();
    QTest::newRow("negativo") << u"-5"_s << 2 << false << QString();
}

void TstPaciente::regrasDeCodigo()
{
    QFETCH(QString, digitado);
    QFETCH(int, largura);
    QFETCH(bool, numero);
    QFETCH(QString, codigo);
    QString c;
    QCOMPARE(CodigoComZeros(digitado, largura, &c), numero);
    // The output is compared only when the code is accepted; for a refused one it is left
    // unchecked.
    if (numero)
        QCOMPARE(c, codigo);
    // The attendance form's key: the CPF unless absent, else the CNS.
    PacienteLocalizado p;
    // Identificacao prefers the CPF. The CPF filler counts as absent, so the CNS is returned. With
    // both absent the result is empty.
    p.cpf = CPFVazio;
    p.cns = kCns1;
    QCOMPARE(p.Identificacao(), kCns1);
    p.cpf = kCpf1;
    QCOMPARE(p.Identificacao(), kCpf1);
    p.cpf.clear();
    p.cns = CNSVazio;
    QCOMPARE(p.Identificacao(), QString());
}

// ------------------------------------------------------------ field checks

void TstPaciente::cpfAoSair_data()
{
    // Empty CPF sets the flag to S; a valid CPF sets N. 123 is padded to eleven digits and refused
    // with a warning, leaving the flag empty. The zeros row clears the field and sets S.
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("semCpf");
    QTest::addColumn<QString>("campo"); // the CPF field's digits afterwards
    QTest::addColumn<QStringList>("mensagens");
    QTest::newRow("vazio") << QString() << u"S"_s << QString() << QStringList();
    QTest::newRow("valido") << kCpf1 << u"N"_s << kCpf1 << QStringList();
    QTest::newRow("123") << u"123"_s << QString() << u"00000000123"_s << QStringList{u"CPF INVÁLIDO!"_s};
    QTest::newRow("zeros") << u"00000000000"_s << u"S"_s << QString() << QStringList();
}

void TstPaciente::cpfAoSair()
{
    QFETCH(QString, digitado);
    QFETCH(QString, semCpf);
    QFETCH(QString, campo);
    QFETCH(QStringList, mensagens);
    limpa();
    auto f = novo();
    // novo leaves the cursor on the CPF, the first input.
    QCOMPARE(QApplication::focusWidget(), f->MskCPF);
    digitaESai(f->MskCPF, digitado);
    QCOMPARE(f->EdtSemCPF->text(), semCpf);
    QCOMPARE(RetiraMascara(f->MskCPF->text()), campo);
    QCOMPARE(inst.mensagens.textos(), mensagens);
    // If accepted, Return moves on to the CNS and the field stays unpainted. If refused, there is
    // a warning titled AVISO, the field is painted red and gets focus back; QTRY_ polls because
    // focus may return only after pending events run.
    if (mensagens.isEmpty()) {
        QCOMPARE(QApplication::focusWidget(), f->EdtCNS);
        QVERIFY(!vermelho(f->MskCPF));
    } else {
        QCOMPARE(inst.mensagens.mostradas.first().titulo, u"AVISO"_s);
        QCOMPARE(inst.mensagens.mostradas.first().icone, Icone::Aviso);
        QTRY_COMPARE(QApplication::focusWidget(), f->MskCPF);
        QVERIFY(vermelho(f->MskCPF));
    }
}

void TstPaciente::cnsSempreVerificado()
{
    limpa();
    auto f = novo();
    // A valid CPF is set so the CNS's own check is the only one that can speak.
    f->MskCPF->setText(kCpf1);
    // A short CNS is padded only to be checked, and refused.
    digitaESai(f->EdtCNS, u"123"_s);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"CNS DO PACIENTE INVÁLIDO!"_s});
    QTRY_COMPARE(QApplication::focusWidget(), f->EdtCNS);
    QVERIFY(vermelho(f->EdtCNS));
    QCOMPARE(f->EdtCNS->text(), u"123"_s);
    // Even on the way to Cancelar, which skips every other check.
    inst.mensagens.limpa();
    f->BtnCancelar->setFocus(Qt::MouseFocusReason);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"CNS DO PACIENTE INVÁLIDO!"_s});
    QTRY_COMPARE(QApplication::focusWidget(), f->EdtCNS);
    // Leaving "sem CPF" checks the CNS too.
    f->EdtCNS->setText(kCns1);
    // The CNS is made invalid while focus sits on the sem-CPF flag, so leaving the flag, not the
    // CNS, is what raises the message.
    f->EdtSemCPF->setFocus();
    f->EdtCNS->setText(u"123"_s);
    inst.mensagens.limpa();
    f->EdtProntuario->setFocus();
    QCOMPARE(inst.mensagens.textos(), QStringList{u"CNS DO PACIENTE INVÁLIDO!"_s});
    QTRY_COMPARE(QApplication::focusWidget(), f->EdtCNS);
    // A valid one, or none, passes and whitens the field.
    inst.mensagens.limpa();
    digitaESai(f->EdtCNS, kCns1);
    QVERIFY(inst.mensagens.mostradas.isEmpty());
    QVERIFY(!vermelho(f->EdtCNS));
    // An empty CNS is accepted as absent: no message.
    digitaESai(f->EdtCNS, QString());
    QVERIFY(inst.mensagens.mostradas.isEmpty());
    // Other fields skip their check on the way to Cancelar.
    f->EdtNome->setFocus();
    f->BtnCancelar->setFocus(Qt::MouseFocusReason);
    QVERIFY(inst.mensagens.mostradas.isEmpty());
}

void TstPaciente::racaCor_data()
{
    // etniaAntes is the ethnicity before typing; pintado says whether the field turns red, volta
    // whether focus stays on it. Example: 1 with ethnicity 0001 gives 01 and keeps 0001. 01 with
    // none fills 0000. An empty code warns but is not painted and focus moves on.
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("etniaAntes");
    QTest::addColumn<QString>("raca");
    QTest::addColumn<QString>("etnia");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<bool>("pintado");
    QTest::addColumn<bool>("volta");
    QTest::addColumn<QString>("descricao");
    QTest::newRow("5 vira 05") << u"5"_s << QString() << u"05"_s << QString() << QStringList() << false << false
                               << u"INDÍGENA"_s;
    QTest::newRow("01 sem etnia") << u"01"_s << QString() << u"01"_s << u"0000"_s << QStringList() << false
                                  << false << u"BRANCA"_s;
    QTest::newRow("1 com etnia") << u"1"_s << u"0001"_s << u"01"_s << u"0001"_s << QStringList() << false << false
                                 << u"BRANCA"_s;
    QTest::newRow("vazia") << QString() << QString() << QString() << QString()
                           << QStringList{u"RAÇA/COR NÃO PREENCHIDA!"_s} << false << false << QString();
    QTest::newRow("inexistente") << u"77"_s << QString() << u"77"_s << QString()
                                 << QStringList{u"RAÇA/COR INVÁLIDA!"_s} << true << true << QString();
}

void TstPaciente::racaCor()
{
    QFETCH(QString, digitado);
    QFETCH(QString, etniaAntes);
    QFETCH(QString, raca);
    QFETCH(QString, etnia);
    QFETCH(QStringList, mensagens);
    QFETCH(bool, pintado);
    QFETCH(bool, volta);
    QFETCH(QString, descricao);
    auto f = novo();
    // Set directly so that only the race/colour exit check runs.
    f->EdtEtnia->setText(etniaAntes);
    digitaESai(f->EdtRacaCor, digitado);
    QCOMPARE(f->EdtRacaCor->text(), raca);
    QCOMPARE(f->EdtEtnia->text(), etnia);
    QCOMPARE(inst.mensagens.textos(), mensagens);
    QCOMPARE(vermelho(f->EdtRacaCor), pintado);
    QCOMPARE(f->EdtDsRacaCor->text(), descricao);
    // A code not found keeps the cursor; otherwise Return moves on to the ethnicity.
    if (volta)
        QTRY_COMPARE(QApplication::focusWidget(), f->EdtRacaCor);
    else
        QCOMPARE(QApplication::focusWidget(), f->EdtEtnia);
}

void TstPaciente::codigoNaoNumerico_data()
{
    // campo is an objectName found with findChild. The rows mix non-numeric text, an empty
    // nationality and numeric codes absent from the tables; each gives the field's own message.
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("nacionalidade") << u"EdtNacionalidade"_s << u"AB"_s << u"NACIONALIDADE INVÁLIDA!"_s;
    QTest::newRow("raca") << u"EdtRacaCor"_s << u"X"_s << u"RAÇA/COR INVÁLIDA!"_s;
    QTest::newRow("logradouro") << u"EdtTipoLogradouro"_s << u"R1"_s << u"CÓDIGO DE LOGRADOURO INVÁLIDO!"_s;
    QTest::newRow("nacionalidade vazia") << u"EdtNacionalidade"_s << QString()
                                         << u"NACIONALIDADE NÃO PREENCHIDA!"_s;
    QTest::newRow("nacionalidade inexistente") << u"EdtNacionalidade"_s << u"99"_s << u"NACIONALIDADE INVÁLIDA!"_s;
    QTest::newRow("logradouro inexistente") << u"EdtTipoLogradouro"_s << u"1"_s
                                            << u"CÓDIGO DE LOGRADOURO INVÁLIDO!"_s;
}

void TstPaciente::codigoNaoNumerico()
{
    // Not a number: the list's own refusal, in a warning box, with the
    // cursor back; never a conversion error.
    QFETCH(QString, campo);
    QFETCH(QString, digitado);
    QFETCH(QString, mensagem);
    auto f = novo();
    auto *e = f->findChild<QLineEdit *>(campo);
    digitaESai(e, digitado);
    QCOMPARE(inst.mensagens.textos(), QStringList{mensagem});
    QCOMPARE(inst.mensagens.mostradas.first().titulo, u"AVISO"_s);
    QCOMPARE(inst.mensagens.mostradas.first().icone, Icone::Aviso);
    QVERIFY(vermelho(e));
    QTRY_COMPARE(QApplication::focusWidget(), e);
}

void TstPaciente::etnia_data()
{
    // Messages are listed in the order shown. Example: 0012 with race 05 and nationality 020 gives
    // the nationality conflict first, then "not found", and focus returns. 12 is padded to 0012
    // before the lookup. An empty ethnicity becomes 0000 and, with race 05 or none, still warns
    // about race/colour while focus moves on.
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("raca");
    QTest::addColumn<QString>("nacionalidade");
    QTest::addColumn<QString>("etnia");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<bool>("volta");
    const QString racaCor = u"ETNIA INCOMPATÍVEL COM RAÇA/COR!"_s;
    const QString nacao = u"ETNIA INCOMPATIVEL COM NACIONALIDADE!"_s;
    const QString invalida = u"ETNIA INVÁLIDA!"_s;
    QTest::newRow("0012 05 020") << u"0012"_s << u"05"_s << u"020"_s << u"0012"_s << QStringList{nacao, invalida}
                                 << true;
    QTest::newRow("0012 05 010") << u"12"_s << u"05"_s << u"010"_s << u"0012"_s << QStringList{invalida} << true;
    QTest::newRow("1 05 010") << u"1"_s << u"05"_s << u"010"_s << u"0001"_s << QStringList() << false;
    QTest::newRow("0001 01 010") << u"0001"_s << u"01"_s << u"010"_s << u"0001"_s << QStringList{racaCor} << false;
    QTest::newRow("0001 05 020") << u"0001"_s << u"05"_s << u"020"_s << u"0001"_s << QStringList{nacao} << false;
    QTest::newRow("vazia 05 010") << QString() << u"05"_s << u"010"_s << u"0000"_s << QStringList{racaCor} << false;
    QTest::newRow("vazia sem raca 010") << QString() << QString() << u"010"_s << u"0000"_s << QStringList{racaCor}
                                        << false;
    QTest::newRow("0000 01 010") << u"0000"_s << u"01"_s << u"010"_s << u"0000"_s << QStringList() << false;
    QTest::newRow("0000 05 020") << u"0000"_s << u"05"_s << u"020"_s << u"0000"_s << QStringList() << false;
}

void TstPaciente::etnia()
{
    QFETCH(QString, digitado);
    QFETCH(QString, raca);
    QFETCH(QString, nacionalidade);
    QFETCH(QString, etnia);
    QFETCH(QStringList, mensagens);
    QFETCH(bool, volta);
    auto f = novo();
    f->EdtRacaCor->setText(raca);
    f->EdtNacionalidade->setText(nacionalidade);
    digitaESai(f->EdtEtnia, digitado);
    QCOMPARE(f->EdtEtnia->text(), etnia);
    QCOMPARE(inst.mensagens.textos(), mensagens);
    // Every message shown, even the second of two, must be a warning.
    for (const Mensagem &m : std::as_const(inst.mensagens.mostradas))
        QCOMPARE(m.titulo, u"AVISO"_s);
    // The field is red exactly when any message was shown, including the compatibility warnings
    // that let focus move on.
    QCOMPARE(vermelho(f->EdtEtnia), !mensagens.isEmpty());
    if (volta)
        QTRY_COMPARE(QApplication::focusWidget(), f->EdtEtnia);
    else
        QCOMPARE(QApplication::focusWidget(), f->EdtNomeMae);
}

void TstPaciente::cep_data()
{
    // municipio is shown as code-name. Registro keeps only its first six characters, the code.
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("municipio");
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QStringList>("mensagens");
    QTest::newRow("existente") << u"01310100"_s << u"355030-SÃO PAULO"_s << u"SP"_s << QStringList();
    // The municipality of an earlier postal code stays.
    QTest::newRow("inexistente") << u"99999999"_s << u"330455-RIO DE JANEIRO"_s << u"RJ"_s
                                 << QStringList{u"CEP INVÁLIDO!"_s};
    QTest::newRow("vazio") << QString() << u"330455-RIO DE JANEIRO"_s << u"RJ"_s << QStringList();
}

void TstPaciente::cep()
{
    QFETCH(QString, digitado);
    QFETCH(QString, municipio);
    QFETCH(QString, uf);
    QFETCH(QStringList, mensagens);
    auto f = novo();
    // A known postal code is entered first, so each row starts from Rio de Janeiro's municipality
    // and state; the inexistente and vazio rows expect these to remain.
    digitaESai(f->MskCEP, u"20040002"_s);
    QCOMPARE(f->EdtMunicipio->text(), u"330455-RIO DE JANEIRO"_s);
    // Drops the first entry's messages so only the row's are compared.
    inst.mensagens.limpa();
    digitaESai(f->MskCEP, digitado);
    QCOMPARE(inst.mensagens.textos(), mensagens);
    QCOMPARE(f->EdtMunicipio->text(), municipio);
    QCOMPARE(f->EdtUF->text(), uf);
    QCOMPARE(vermelho(f->MskCEP), !mensagens.isEmpty());
    // Found or not, the cursor goes on to the street type.
    QCOMPARE(QApplication::focusWidget(), f->EdtTipoLogradouro);
    // The record being edited holds the same municipality code and state as the screen.
    QCOMPARE(f->Registro().municipio, municipio.left(6));
    QCOMPARE(f->Registro().uf, uf);
    // Left for another field with the mouse, a postal code found brings the
    // cursor to the street type all the same; one not found leaves it be.
    f->MskCEP->setFocus();
    f->EdtBairro->setFocus(Qt::MouseFocusReason);
    // An empty code counts as not found here: the field the mouse chose keeps focus.
    if (mensagens.isEmpty() && !digitado.isEmpty())
        QTRY_COMPARE(QApplication::focusWidget(), f->EdtTipoLogradouro);
    else
        QCOMPARE(QApplication::focusWidget(), f->EdtBairro);
}

void TstPaciente::outrosCampos_data()
{
    // Each row types one value into one field and expects its exit message, if any. Example:
    // 31042025 is refused because April has 30 days, and 0102 is half a date. An empty date passes
    // here but is required on save (see conflitosNumerados). Lower-case i and n are accepted.
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QStringList>("mensagens");
    QTest::newRow("nome vazio") << u"EdtNome"_s << QString() << QStringList{u"NOME DO PACIENTE NÃO PREENCHIDO!"_s};
    QTest::newRow("nome curto") << u"EdtNome"_s << u"AB"_s << QStringList{u"NOME DO PACIENTE INVÁLIDO!"_s};
    QTest::newRow("nome generico") << u"EdtNome"_s << u"IGNORADO"_s << QStringList{u"NOME DO PACIENTE INVÁLIDO!"_s};
    QTest::newRow("nome valido") << u"EdtNome"_s << u"ANA PAULA"_s << QStringList();
    QTest::newRow("sexo vazio") << u"EdtSexo"_s << QString() << QStringList{u"SEXO NÃO PREENCHIDO!"_s};
    QTest::newRow("sexo x") << u"EdtSexo"_s << u"x"_s << QStringList{u"SEXO INVÁLIDO!"_s};
    QTest::newRow("sexo i") << u"EdtSexo"_s << u"i"_s << QStringList();
    QTest::newRow("data 31/04") << u"MskNascimento"_s << u"31042025"_s
                                << QStringList{u"DATA DE NASCIMENTO INVÁLIDA!"_s};
    QTest::newRow("data pela metade") << u"MskNascimento"_s << u"0102"_s
                                      << QStringList{u"DATA DE NASCIMENTO INVÁLIDA!"_s};
    QTest::newRow("data vazia") << u"MskNascimento"_s << QString() << QStringList();
    QTest::newRow("endereco") << u"EdtEndereco"_s << u"-RUA"_s << QStringList{u"ENDEREÇO INVÁLIDO!"_s};
    QTest::newRow("endereco valido") << u"EdtEndereco"_s << u"RUA 7 DE SETEMBRO"_s << QStringList();
    QTest::newRow("rua vazia") << u"EdtSituacaoRua"_s << QString() << QStringList{u"SITUAÇÃO DE RUA INVÁLIDA!"_s};
    QTest::newRow("rua x") << u"EdtSituacaoRua"_s << u"x"_s << QStringList{u"SITUAÇÃO DE RUA INVÁLIDA!"_s};
    QTest::newRow("rua n") << u"EdtSituacaoRua"_s << u"n"_s << QStringList();
}

void TstPaciente::outrosCampos()
{
    QFETCH(QString, campo);
    QFETCH(QString, digitado);
    QFETCH(QStringList, mensagens);
    auto f = novo();
    auto *e = f->findChild<QLineEdit *>(campo);
    digitaESai(e, digitado);
    QCOMPARE(inst.mensagens.textos(), mensagens);
    QCOMPARE(vermelho(e), !mensagens.isEmpty());
    if (!mensagens.isEmpty())
        QTRY_COMPARE(QApplication::focusWidget(), e);
    // A valid name is also the responsible person's, while that is blank.
    if (campo == u"EdtNome" && mensagens.isEmpty()) {
        QCOMPARE(f->EdtNomeResponsavel->text(), u"ANA PAULA"_s);
        f->EdtNomeResponsavel->setText(u"JOSE"_s);
        // A second valid name no longer reaches the responsible field, which now holds its own
        // text.
        digitaESai(e, u"ANA"_s);
        QCOMPARE(f->EdtNomeResponsavel->text(), u"JOSE"_s);
    }
}

// -------------------------------------------------------------------- save

void TstPaciente::conflitosNumerados_data()
{
    // Fields are set without leaving them, then saved with F5. The error list is numbered 01), 02)
    // and so on, with the CPF conflict before name and sex. An invalid CPF typed but never left is
    // caught only by the save.
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<QString>("semCpf");
    QTest::addColumn<bool>("nome");
    QTest::addColumn<bool>("sexo");
    QTest::addColumn<bool>("data");
    QTest::addColumn<QStringList>("linhas");
    QTest::newRow("sem cpf com N")
        << QString() << u"N"_s << true << true << true
        << QStringList{u"01) CONFLITO: CPF NÃO PREENCHIDO - NÃO P/ PESSOA SEM CPF"_s};
    QTest::newRow("sem cpf com N, sem nome nem sexo")
        << QString() << u"N"_s << false << false << true
        << QStringList{u"01) CONFLITO: CPF NÃO PREENCHIDO - NÃO P/ PESSOA SEM CPF"_s, u"02) NOME NÃO PREENCHIDO"_s,
                       u"03) SEXO NÃO PREENCHIDO"_s};
    QTest::newRow("cpf com S") << kCpf1 << u"S"_s << true << true << true
                               << QStringList{u"01) CONFLITO: CPF PREENCHIDO - SIM P/ PESSOA SEM CPF"_s};
    QTest::newRow("sem data") << kCpf1 << u"N"_s << true << true << false
                              << QStringList{u"01) DATA DE NASCIMENTO NÃO PREENCHIDA"_s};
    // What the function keys could save without leaving the field.
    QTest::newRow("cpf invalido") << u"123"_s << u"N"_s << true << true << true
                                  << QStringList{u"01) CPF INVÁLIDO"_s};
}

void TstPaciente::conflitosNumerados()
{
    QFETCH(QString, cpf);
    QFETCH(QString, semCpf);
    QFETCH(bool, nome);
    QFETCH(bool, sexo);
    QFETCH(bool, data);
    QFETCH(QStringList, linhas);
    limpa();
    auto f = novo();
    f->MskCPF->setText(cpf);
    f->EdtSemCPF->setText(semCpf);
    if (nome)
        f->EdtNome->setText(u"JOANA"_s);
    if (sexo)
        f->EdtSexo->setText(u"F"_s);
    if (data)
        f->MskNascimento->setText(u"01021980"_s);
    // F5 on a field never left: the save runs its own checks instead of relying on exit checks.
    QTest::keyClick(f->EdtNomeMae, Qt::Key_F5);
    // Errors arrive as one list, not as message boxes. Nothing is written and the edit tab stays.
    QCOMPARE(inst.mensagens.listasDeErros, QList<QStringList>{linhas});
    QVERIFY(inst.mensagens.mostradas.isEmpty());
    QCOMPARE(conta(inst.dm->BDJUVO, u"SELECT COUNT(*) FROM TB_PACIENTE"_s), 0);
    QCOMPARE(f->PgcPaciente->currentWidget(), f->TabDigitacao);
    // When the first error concerns the CPF, the cursor is put back on the CPF field.
    if (linhas.first().contains(u"CPF"_s))
        QCOMPARE(QApplication::focusWidget(), f->MskCPF);
}

void TstPaciente::gravaNovo()
{
    limpa();
    auto f = novo();
    // Novo already reserved a positive sequence number shown on the label; it must be the stored
    // SQ_PACIENTE.
    const int sq = f->LblNumeroPaciente->text().toInt();
    QVERIFY(sq > 0);
    // No CPF, so the S flag and the CPF filler are stored.
    preencheMinimo(*f, QString());
    f->EdtSemCPF->setText(u"S"_s);
    f->EdtCNS->setText(kCns1);
    f->EdtProntuario->setText(u"123"_s);
    f->EdtNacionalidade->setText(u"010"_s);
    f->EdtRacaCor->setText(u"01"_s);
    f->MskCEP->setText(u"01310100"_s);
    // Focus into and out of the postal code runs its exit check, which fills municipality 355030
    // and state SP from TB_CEP.
    f->MskCEP->setFocus();
    f->EdtTipoLogradouro->setFocus(); // the postal code fills municipality and state
    f->EdtTipoLogradouro->setText(u"081"_s);
    f->EdtEndereco->setText(u"AVENIDA PAULISTA"_s);
    f->EdtCelular->setText(u"11987654321"_s);
    // Typed key by key so the field's own handling applies; the stored value is lower-cased.
    QTest::keyClicks(f->EdtEmail, u"Maria@Exemplo.com"_s);
    f->EdtSituacaoRua->setText(u"N"_s);
    QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
    QVERIFY(inst.mensagens.listasDeErros.isEmpty());
    QCOMPARE(inst.mensagens.textos(), QStringList{u"CONCLUÍDO COM SUCESSO!"_s});
    QCOMPARE(inst.mensagens.mostradas.first().titulo, u"SUCESSO"_s);
    // Saved whole: identifiers padded, no ethnicity stored as "0000".
    QCOMPARE(linha(inst.dm->BDJUVO,
                   u"SELECT SQ_PACIENTE, NU_CNS, NU_CPF, NO_PACIENTE, NU_PRONTUARIO, DT_NASCIMENTO, TP_SEXO, "
                   u"CO_ETNIA, CO_CEP, CO_MUNICIPIO, SG_UF, DS_EMAIL, NU_CELULAR, NU_TELEFONE, ST_SEM_CPF_REG_CIVIL, "
                   u"NO_PACIENTE_RESPONSAVEL FROM TB_PACIENTE"_s),
             (QVariantList{sq, kCns1, CPFVazio, u"MARIA DAS DORES"_s, u"123"_s, QDate(1980, 2, 1), u"F"_s,
                           u"0000"_s, u"01310100"_s, u"355030"_s, u"SP"_s, u"maria@exemplo.com"_s,
                           u"11987654321"_s, QVariant(QMetaType::fromType<QString>()), u"S"_s, QVariant(QMetaType::fromType<QString>())}));
    // Back to the search tab, the new patient listed.
    QCOMPARE(f->PgcPaciente->currentWidget(), f->TabPesquisa);
    // Exactly the new patient, since limpa emptied the table.
    QCOMPARE(f->Lista->rowCount(), 1);
    // The total label can be filled after the list, so it is polled.
    QTRY_COMPARE(f->LblTotal->text(), u"1"_s);
    QVERIFY(f->BtnExcluir->isEnabled());
    QVERIFY(!f->BtnGravar->isEnabled());
}

void TstPaciente::editaListado()
{
    limpa();
    // Seeded with no CNS (the filler) and the default record number.
    insere(inst.dm->BDJUVO, {7, CNSVazio, kCpf1, u"JOAO DA SILVA"_s});
    TFrmCadastroPaciente f;
    f.resize(1000, 640);
    mostraAtiva(&f);
    QCOMPARE(f.Lista->rowCount(), 1);
    // Double-clicks the centre of the name cell in row 0, which opens that patient for editing.
    const QRect r = f.GrdPaciente->visualRect(f.Lista->index(0, 3));
    QTest::mouseDClick(f.GrdPaciente->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(f.PgcPaciente->currentWidget(), f.TabDigitacao);
    // While a record is edited, the search tab is hidden.
    QVERIFY(!f.PgcPaciente->isTabVisible(f.PgcPaciente->indexOf(f.TabPesquisa)));
    QCOMPARE(QApplication::focusWidget(), f.MskCPF);
    QCOMPARE(f.LblNumeroPaciente->text(), u"7"_s);
    QCOMPARE(RetiraMascara(f.MskCPF->text()), kCpf1);
    QVERIFY(f.EdtCNS->text().isEmpty()); // the zero filler shown empty
    // The record number is shown as stored, zeros included.
    QVERIFY(f.EdtProntuario->text() == u"0000000000"_s);
    QCOMPARE(f.MskNascimento->text(), u"01/02/1980"_s);
    QCOMPARE(f.EdtCelular->text(), u"11987654321"_s);
    // Descriptions come from the reference tables for the stored codes 010 and 01.
    QCOMPARE(f.EdtDsNacionalidade->text(), u"BRASILEIRO"_s);
    QCOMPARE(f.EdtDsRacaCor->text(), u"BRANCA"_s);
    QVERIFY(!f.NovoRegistro);
    f.EdtNome->setText(u"JOAO DA SILVA SAURO"_s);
    f.EdtCNS->setText(kCns2);
    // Saving an existing record updates it: the count stays 1 and the sequence stays 7.
    QTest::keyClick(f.EdtNome, Qt::Key_F5);
    QVERIFY(inst.mensagens.listasDeErros.isEmpty());
    QCOMPARE(conta(inst.dm->BDJUVO, u"SELECT COUNT(*) FROM TB_PACIENTE"_s), 1);
    QCOMPARE(linha(inst.dm->BDJUVO, u"SELECT SQ_PACIENTE, NO_PACIENTE, NU_CNS, NU_CPF, CO_ETNIA FROM TB_PACIENTE"_s),
             (QVariantList{7, u"JOAO DA SILVA SAURO"_s, kCns2, kCpf1, u"0000"_s}));
}

void TstPaciente::duplicados_data()
{
    // Row 1 holds kCpf1 and kCns1; row 2 holds only the fillers. A new patient with either
    // identifier of row 1 is refused, with the CPF line before the CNS line. With fillers alone it
    // saves despite row 2.
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<QString>("cns");
    QTest::addColumn<QStringList>("linhas");
    QTest::newRow("cpf de outro") << kCpf1 << QString()
                                  << QStringList{u"01) CPF JÁ CADASTRADO PARA OUTRO PACIENTE"_s};
    QTest::newRow("cns de outro") << kCpf2 << kCns1
                                  << QStringList{u"01) CNS JÁ CADASTRADO PARA OUTRO PACIENTE"_s};
    QTest::newRow("os dois") << kCpf1 << kCns1
                             << QStringList{u"01) CPF JÁ CADASTRADO PARA OUTRO PACIENTE"_s,
                                            u"02) CNS JÁ CADASTRADO PARA OUTRO PACIENTE"_s};
    // The zero fillers are nobody's identifiers.
    QTest::newRow("sem cpf nem cns") << QString() << QString() << QStringList();
    QTest::newRow("outros") << kCpf2 << kCns2 << QStringList();
}

void TstPaciente::duplicados()
{
    QFETCH(QString, cpf);
    QFETCH(QString, cns);
    QFETCH(QStringList, linhas);
    limpa();
    insere(inst.dm->BDJUVO, {1, kCns1, kCpf1, u"PRIMEIRA"_s});
    insere(inst.dm->BDJUVO, {2, CNSVazio, CPFVazio, u"SEM DOCUMENTOS"_s, u"0000000000"_s, u"S"_s});
    auto f = novo();
    preencheMinimo(*f, cpf);
    f->EdtCNS->setText(cns);
    QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
    // value(0) is an empty list when no error list was raised, which matches rows expected to
    // save.
    QCOMPARE(inst.mensagens.listasDeErros.value(0), linhas);
    // Two seeded rows, plus one when the save succeeds.
    QCOMPARE(conta(inst.dm->BDJUVO, u"SELECT COUNT(*) FROM TB_PACIENTE"_s), linhas.isEmpty() ? 3 : 2);
    // The patient who holds them saves with them.
    if (!linhas.isEmpty()) {
        inst.mensagens.limpa();
        // Localizar returns to the search tab. AbrePaciente(0) opens the first listed row,
        // PRIMEIRA in name order, which owns the identifiers.
        QTest::mouseClick(f->BtnLocalizar, Qt::LeftButton);
        f->AbrePaciente(0);
        QCOMPARE(f->EdtNome->text(), u"PRIMEIRA"_s);
        f->EdtSexo->setText(u"M"_s);
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        QVERIFY(inst.mensagens.listasDeErros.isEmpty());
        // Only PRIMEIRA changed sex, so exactly one M row proves the update went through.
        QCOMPARE(conta(inst.dm->BDJUVO, u"SELECT COUNT(*) FROM TB_PACIENTE WHERE TP_SEXO = 'M'"_s), 1);
    }
}

void TstPaciente::duplicadoDeOutraEstacao()
{
    // The registry window has been open a while; meanwhile another
    // workstation saves the same person. The save here still sees it.
    limpa();
    auto f = novo();
    Banco &b = inst.dm->BDJUVO;
    // A second connection to the same server and file commits its row independently of the
    // window's connection.
    Banco outra(u"OUTRA_DUPLICADO"_s);
    QVERIFY(outra.abre(b.servidor(), b.arquivo()));
    insere(outra, {900, CNSVazio, kCpf1, u"DA OUTRA ESTACAO"_s});
    // Filled after the other station's commit, so only a check that reads the database at save
    // time can see the duplicate.
    preencheMinimo(*f, kCpf1);
    QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.listasDeErros.value(0),
             QStringList{u"01) CPF JÁ CADASTRADO PARA OUTRO PACIENTE"_s});
    // Only the other station's row exists.
    QCOMPARE(conta(b, u"SELECT COUNT(*) FROM TB_PACIENTE"_s), 1);
}

void TstPaciente::gravacaoRecusadaMantemTela()
{
    limpa();
    // A rule of the database that the window knows nothing of.
    Banco &b = inst.dm->BDJUVO;
    // The exception is committed before the trigger that raises it is created.
    b.iniciaTransacao();
    b.executa(u"CREATE EXCEPTION EX_TESTE_PACIENTE 'RECUSADO PELO BANCO'"_s);
    b.confirmaRetendo();
    // Refuses any insert or update naming the patient RECUSADO, a failure the window's checks
    // cannot foresee.
    b.executa(u"CREATE TRIGGER TG_TESTE_PACIENTE FOR TB_PACIENTE BEFORE INSERT OR UPDATE AS BEGIN "
              u"IF (NEW.NO_PACIENTE = 'RECUSADO') THEN EXCEPTION EX_TESTE_PACIENTE; END"_s);
    b.confirmaRetendo();
    auto f = novo();
    preencheMinimo(*f);
    f->EdtNome->setText(u"RECUSADO"_s);
    QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
    // An unexpected database error is reported with the generic message, title ERRO and the error
    // icon.
    QCOMPARE(inst.mensagens.textos(), QStringList{u"HOUVE UM ERRO QUE NÃO FOI PREVISTO PELO SISTEMA!"_s});
    QCOMPARE(inst.mensagens.mostradas.first().titulo, u"ERRO"_s);
    QCOMPARE(inst.mensagens.mostradas.first().icone, Icone::Erro);
    // Nothing written, everything typed still there, still savable.
    QCOMPARE(conta(b, u"SELECT COUNT(*) FROM TB_PACIENTE"_s), 0);
    QCOMPARE(f->PgcPaciente->currentWidget(), f->TabDigitacao);
    QCOMPARE(f->EdtNome->text(), u"RECUSADO"_s);
    QCOMPARE(RetiraMascara(f->MskCPF->text()), kCpf1);
    QVERIFY(f->BtnGravar->isEnabled());
    // The connection still has an active transaction after the failed save, and the retry below
    // succeeds on it.
    QVERIFY(b.transacaoAtiva());
    inst.mensagens.limpa();
    f->EdtNome->setText(u"ACEITO"_s);
    QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"CONCLUÍDO COM SUCESSO!"_s});
    QCOMPARE(conta(b, u"SELECT COUNT(*) FROM TB_PACIENTE WHERE NO_PACIENTE = 'ACEITO'"_s), 1);
    // The window is destroyed before cleanup. The trigger is dropped before the exception it
    // raises, the reverse of creation, so later tests run without them.
    f.reset();
    b.executa(u"DROP TRIGGER TG_TESTE_PACIENTE"_s);
    b.confirmaRetendo();
    b.executa(u"DROP EXCEPTION EX_TESTE_PACIENTE"_s);
    b.confirmaRetendo();
}

void TstPaciente::alteradoPorOutraEstacao_data()
{
    // Four combinations: local file or networked server, with the other station updating or
    // deleting the row.
    QTest::addColumn<bool>("rede");
    QTest::addColumn<bool>("excluido"); // the other workstation deletes instead of changing
    QTest::newRow("local, alterado") << false << false;
    QTest::newRow("local, excluido") << false << true;
    QTest::newRow("rede, alterado") << true << false;
    QTest::newRow("rede, excluido") << true << true;
}

void TstPaciente::alteradoPorOutraEstacao()
{
    QFETCH(bool, rede);
    QFETCH(bool, excluido);
    // emRede exists only for this test; instalacao points at whichever installation is in use.
    std::optional<InstalacaoTeste> emRede;
    InstalacaoTeste *instalacao = &inst;
    if (rede) {
        const QString servidor = qEnvironmentVariable("JUVO_SERVIDOR_TESTE");
        // Without a server named in JUVO_SERVIDOR_TESTE, the network rows are skipped rather than
        // failed.
        if (servidor.isEmpty())
            QSKIP("JUVO_SERVIDOR_TESTE não definido: sem servidor Firebird para o teste de rede");
        emRede.emplace();
        QVERIFY(emRede->iniciaEmRede(servidor));
        instalacao = &*emRede;
        // The window reads the global DMJUVO, so it is switched to the network installation. It is
        // restored at the end, and init restores it again.
        DMJUVO = emRede->dm.get();
    }
    MensagensGravadas &mensagens = instalacao->mensagens;
    Banco &b = instalacao->dm->BDJUVO;
    b.iniciaTransacao();
    b.executa(u"DELETE FROM TB_PACIENTE"_s);
    b.confirmaRetendo();
    insere(b, {5, CNSVazio, kCpf1, u"ANTES"_s});
    {
        TFrmCadastroPaciente f;
        mostraAtiva(&f);
        f.AbrePaciente(0);
        QCOMPARE(f.EdtNome->text(), u"ANTES"_s);
        // Another workstation, through its own connection, meanwhile.
        Banco outra(u"OUTRA_ESTACAO"_s);
        QVERIFY(outra.abre(b.servidor(), b.arquivo()));
        outra.iniciaTransacao();
        outra.executa(excluido ? u"DELETE FROM TB_PACIENTE WHERE SQ_PACIENTE = 5"_s
                               : u"UPDATE TB_PACIENTE SET NO_PACIENTE = 'DA OUTRA' WHERE SQ_PACIENTE = 5"_s);
        // Committed before the clerk saves, so the save meets a changed or missing row.
        outra.confirma();
        f.EdtNome->setText(u"DESTA"_s);
        QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
        QCOMPARE(mensagens.textos(),
                 QStringList{u"O REGITRO FOI MODIFICADO OU ALTERADO POR OUTRO USUÁRIO!\n"
                             u"O SISTEMA ATUALIZARÁ OS DADOS PARA POSSÍVEL CORREÇÃO."_s});
        QCOMPARE(mensagens.mostradas.first().titulo, u"ERRO"_s);
        // Nothing overwritten silently; what was typed stays.
        QCOMPARE(conta(b, u"SELECT COUNT(*) FROM TB_PACIENTE"_s), excluido ? 0 : 1);
        if (!excluido)
            QCOMPARE(linha(b, u"SELECT NO_PACIENTE FROM TB_PACIENTE"_s), QVariantList{u"DA OUTRA"_s});
        QCOMPARE(f.EdtNome->text(), u"DESTA"_s);
        QCOMPARE(f.PgcPaciente->currentWidget(), f.TabDigitacao);
        // Told, the clerk saves again: his version is stored.
        mensagens.limpa();
        // The retry succeeds either way: an update over the other station's version, or the row
        // stored again under sequence 5 after a delete.
        QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
        QCOMPARE(mensagens.textos(), QStringList{u"CONCLUÍDO COM SUCESSO!"_s});
        QCOMPARE(linha(b, u"SELECT SQ_PACIENTE, NO_PACIENTE FROM TB_PACIENTE"_s), (QVariantList{5, u"DESTA"_s}));
    }
    DMJUVO = inst.dm.get();
}

// ------------------------------------------------------------------ states

void TstPaciente::estadosDosBotoes()
{
    limpa();
    TFrmCadastroPaciente f;
    mostraAtiva(&f);
    // Button order in the list: Novo, Gravar, Fechar, Localizar, Excluir, Cancelar.
    const auto estados = [&f] {
        return QList<bool>{f.BtnNovo->isEnabled(),     f.BtnGravar->isEnabled(),   f.BtnFechar->isEnabled(),
                           f.BtnLocalizar->isEnabled(), f.BtnExcluir->isEnabled(), f.BtnCancelar->isEnabled()};
    };
    QCOMPARE(f.windowTitle(), u"Cadastro de Paciente"_s);
    QCOMPARE(f.BtnNovo->text(), u"Novo\n[F2]"_s);
    QCOMPARE(f.BtnLocalizar->text(), u"Localizar\n[F3]"_s);
    QCOMPARE(f.BtnExcluir->text(), u"Excluir\n[F4]"_s);
    QCOMPARE(f.BtnGravar->text(), u"Gravar\n[F5]"_s);
    QCOMPARE(f.BtnCancelar->text(), u"Cancelar\n[F6]"_s);
    QCOMPARE(f.PgcPaciente->tabText(0), u"[ Pesquisar ]"_s);
    QCOMPARE(f.PgcPaciente->tabText(1), u"[ Digitação ]"_s);
    QCOMPARE(f.PgcPaciente->currentWidget(), f.TabPesquisa);
    QVERIFY(!f.PgcPaciente->isTabVisible(1));
    QCOMPARE(QApplication::focusWidget(), f.EdtProcurar);
    QCOMPARE(f.LstSelecionar->currentText(), u"NOME"_s);
    // On the search tab only Gravar is disabled. Excluir stays enabled even with an empty list and
    // answers with a message instead.
    QCOMPARE(estados(), (QList<bool>{true, false, true, true, true, true}));
    QTest::keyClick(f.EdtProcurar, Qt::Key_F4);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"NÃO EXISTE REGISTRO PARA SER EXCLUÍDO!"_s});
    QTest::keyClick(f.EdtProcurar, Qt::Key_F2);
    // While editing, Novo and Excluir are disabled, Gravar is enabled and the search tab is
    // hidden.
    QCOMPARE(estados(), (QList<bool>{false, true, true, true, false, true}));
    QCOMPARE(f.PgcPaciente->currentWidget(), f.TabDigitacao);
    QVERIFY(!f.PgcPaciente->isTabVisible(0));
    QCOMPARE(QApplication::focusWidget(), f.MskCPF);
    // Localizar leaves the record without checking the field it was on.
    inst.mensagens.limpa();
    // F3 is pressed from the name field, which is empty and would be refused if checked.
    f.EdtNome->setFocus();
    QTest::keyClick(f.EdtNome, Qt::Key_F3);
    QVERIFY(inst.mensagens.mostradas.isEmpty());
    QCOMPARE(f.PgcPaciente->currentWidget(), f.TabPesquisa);
    QCOMPARE(estados(), (QList<bool>{true, false, true, true, false, true}));
    // After F3, Excluir stays disabled until a list is shown. Clicking Localizar lists the newly
    // inserted row and enables it.
    insere(inst.dm->BDJUVO, {1, kCns1, kCpf1, u"ALGUEM"_s});
    QTest::mouseClick(f.BtnLocalizar, Qt::LeftButton);
    QCOMPARE(estados(), (QList<bool>{true, false, true, true, true, true}));
    f.GrdPaciente->setFocus();
    // Return on the grid opens the current row for editing.
    QTest::keyClick(f.GrdPaciente, Qt::Key_Return);
    QCOMPARE(f.PgcPaciente->currentWidget(), f.TabDigitacao);
    QCOMPARE(estados(), (QList<bool>{false, true, true, true, false, true}));
    // Esc does not close a registration, except from a code field.
    QTest::keyClick(f.EdtNome, Qt::Key_Escape);
    QVERIFY(f.isVisible());
}

void TstPaciente::cancelar_data()
{
    // With an empty CPF, Cancelar asks nothing and keeps the typed data. With a CPF it asks, and
    // only Sim discards.
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<bool>("sim"); // the answer to the question
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<bool>("descartado");
    QTest::newRow("cpf vazio") << QString() << false << QStringList() << false;
    QTest::newRow("nao") << kCpf1 << false << QStringList{u"DESEJA CANCELAR O CADASTRO?"_s} << false;
    QTest::newRow("sim") << kCpf1 << true << QStringList{u"DESEJA CANCELAR O CADASTRO?"_s} << true;
}

void TstPaciente::cancelar()
{
    QFETCH(QString, cpf);
    QFETCH(bool, sim);
    QFETCH(QStringList, mensagens);
    QFETCH(bool, descartado);
    limpa();
    auto f = novo();
    const QString numero = f->LblNumeroPaciente->text();
    preencheMinimo(*f, cpf);
    f->EdtNome->setFocus();
    // The queued answer is consumed by the question, if one is shown.
    inst.mensagens.respostas = {sim ? Resposta::Sim : Resposta::Nao};
    QTest::keyClick(f->EdtNome, Qt::Key_F6);
    QCOMPARE(inst.mensagens.textos(), mensagens);
    if (!mensagens.isEmpty()) {
        QCOMPARE(inst.mensagens.mostradas.first().titulo, u"AVISO"_s);
        // The question offers Sim/Não with Não as the default, so a stray Enter keeps the data.
        QCOMPARE(inst.mensagens.mostradas.first().botoes, Botoes::SimNao);
        QCOMPARE(inst.mensagens.mostradas.first().padrao, Resposta::Nao);
    }
    QCOMPARE(f->PgcPaciente->currentWidget(), f->TabDigitacao);
    QCOMPARE(QApplication::focusWidget(), f->MskCPF);
    QCOMPARE(f->EdtNome->text().isEmpty(), descartado);
    // Discarding starts a fresh record under a new number; keeping leaves the old number.
    QCOMPARE(f->LblNumeroPaciente->text() != numero, descartado);
    // Kept, the record can still be saved.
    QVERIFY(f->BtnGravar->isEnabled());
    if (!descartado) {
        inst.mensagens.limpa();
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        QVERIFY(inst.mensagens.listasDeErros.isEmpty());
        QCOMPARE(conta(inst.dm->BDJUVO, u"SELECT COUNT(*) FROM TB_PACIENTE"_s), 1);
    }
    // On the search tab, Cancelar lists again.
    QTest::mouseClick(f->BtnLocalizar, Qt::LeftButton);
    f->EdtProcurar->setText(u"X"_s);
    QTest::mouseClick(f->BtnCancelar, Qt::LeftButton);
    QVERIFY(f->EdtProcurar->text().isEmpty());
    QCOMPARE(f->PgcPaciente->currentWidget(), f->TabPesquisa);
}

// ------------------------------------------------------------------ search

void TstPaciente::procura_data()
{
    // Uses the four patients seeded in procura. NOME matches anywhere in the name, ignoring case
    // and accents, so jose finds MARIA JOSÉ; blank text lists all by name. CPF and CNS match any
    // part of the number and list in that identifier's order. Example: 4 occurs in kCpf1, kCpf2
    // and kCpf3, and 0002 only in kCns1.
    QTest::addColumn<QString>("opcao");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QStringList>("nomes"); // in the grid's order
    QTest::newRow("nome maria") << u"NOME"_s << u"maria"_s
                                << QStringList{u"ANA MARIA"_s, u"MARIA JOSÉ"_s, u"ROSA MARIA"_s};
    QTest::newRow("nome sem acento") << u"NOME"_s << u"jose"_s << QStringList{u"MARIA JOSÉ"_s};
    QTest::newRow("nome vazio") << u"NOME"_s << u"  "_s
                                << QStringList{u"ANA MARIA"_s, u"JOAO"_s, u"MARIA JOSÉ"_s, u"ROSA MARIA"_s};
    // By CPF the list goes in CPF order, the zero filler first.
    QTest::newRow("cpf vazio") << u"CPF"_s << QString()
                               << QStringList{u"ROSA MARIA"_s, u"JOAO"_s, u"MARIA JOSÉ"_s, u"ANA MARIA"_s};
    QTest::newRow("cpf parte") << u"CPF"_s << u"4"_s << QStringList{u"JOAO"_s, u"MARIA JOSÉ"_s, u"ANA MARIA"_s};
    QTest::newRow("cpf inteiro") << u"CPF"_s << kCpf2 << QStringList{u"JOAO"_s};
    QTest::newRow("cns") << u"CNS"_s << u"0002"_s << QStringList{u"ANA MARIA"_s};
    QTest::newRow("cns inteiro") << u"CNS"_s << kCns2 << QStringList{u"MARIA JOSÉ"_s};
    QTest::newRow("nada") << u"NOME"_s << u"zzz"_s << QStringList();
}

void TstPaciente::procura()
{
    QFETCH(QString, opcao);
    QFETCH(QString, digitado);
    QFETCH(QStringList, nomes);
    limpa();
    Banco &b = inst.dm->BDJUVO;
    insere(b, {1, CNSVazio, CPFVazio, u"ROSA MARIA"_s});
    insere(b, {2, kCns1, kCpf1, u"ANA MARIA"_s});
    insere(b, {3, kCns2, kCpf3, u"MARIA JOSÉ"_s});
    insere(b, {4, CNSVazio, kCpf2, u"JOAO"_s});
    TFrmCadastroPaciente f;
    mostraAtiva(&f);
    QTRY_COMPARE(f.LblTotal->text(), u"4"_s);
    f.LstSelecionar->setCurrentIndex(f.LstSelecionar->findText(opcao));
    // keyClicks sends each character separately, so the list reacts to typing as it would for a
    // clerk.
    QTest::keyClicks(f.EdtProcurar, digitado);
    QStringList vistos;
    // Column 3 of the model holds the name.
    for (int i = 0; i < f.Lista->rowCount(); ++i)
        vistos << f.Lista->data(f.Lista->index(i, 3)).toString();
    QCOMPARE(vistos, nomes);
    // The total is counted separately. Once Contando is false, the label must equal the number of
    // rows listed.
    QTRY_VERIFY(!f.Contando());
    QCOMPARE(f.LblTotal->text(), QString::number(nomes.size()));
    QVERIFY(inst.mensagens.mostradas.isEmpty());
    // Excluir stays enabled on the search tab even when nothing matches.
    QCOMPARE(f.BtnExcluir->isEnabled(), true);
}

void TstPaciente::procuraNaoColaTexto()
{
    // A quote in the search is a letter like any other: the text is bound,
    // never pasted into the statement.
    limpa();
    insere(inst.dm->BDJUVO, {1, CNSVazio, CPFVazio, u"JOANA D'ARC"_s});
    insere(inst.dm->BDJUVO, {2, CNSVazio, CPFVazio, u"JOANA DARC"_s});
    TFrmCadastroPaciente f;
    mostraAtiva(&f);
    // Typed in lower case. The parameter holds D'A, so the text is upper-cased before it is bound.
    QTest::keyClicks(f.EdtProcurar, u"d'a"_s);
    QVERIFY(inst.mensagens.mostradas.isEmpty());
    QCOMPARE(f.Lista->rowCount(), 1);
    QCOMPARE(f.Lista->data(f.Lista->index(0, 3)).toString(), u"JOANA D'ARC"_s);
    // MontaConsulta returns the statement text; the typed text must be absent there and present
    // only as parameter P.
    QVERIFY(!f.DMPaciente.MontaConsulta().contains(u"D'A"_s));
    QVERIFY(f.DMPaciente.MontaConsulta().startsWith(u"SELECT * FROM TB_PACIENTE WHERE NO_PACIENTE CONTAINING"_s));
    QVERIFY(f.DMPaciente.MontaConsulta().contains(u" ORDER BY NO_PACIENTE"_s));
    QCOMPARE(f.DMPaciente.Parametros.value(u"P"_s).toString(), u"D'A"_s);
}

void TstPaciente::procuraTeclaATecla()
{
    // Each key gives the list of the whole text, whether it grows, shrinks
    // or changes in the middle.
    limpa();
    Banco &b = inst.dm->BDJUVO;
    insere(b, {1, CNSVazio, CPFVazio, u"ROSA MARIA"_s});
    insere(b, {2, kCns1, kCpf1, u"ANA MARIA"_s});
    insere(b, {3, kCns2, kCpf3, u"MARIA JOSÉ"_s});
    insere(b, {4, CNSVazio, kCpf2, u"JOAO"_s});
    TFrmCadastroPaciente f;
    mostraAtiva(&f);
    QLineEdit *e = f.EdtProcurar;
    const auto nomes = [&f] {
        QStringList l;
        for (int i = 0; i < f.Lista->rowCount(); ++i)
            l << f.Lista->data(f.Lista->index(i, 3)).toString();
        return l;
    };
    QTest::keyClicks(e, u"maria"_s);
    QCOMPARE(nomes(), (QStringList{u"ANA MARIA"_s, u"MARIA JOSÉ"_s, u"ROSA MARIA"_s}));
    QTest::keyClicks(e, u" j"_s);
    QCOMPARE(nomes(), QStringList{u"MARIA JOSÉ"_s});
    // Two backspaces remove " J". The field shows upper case, so MARIA is what remains.
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClick(e, Qt::Key_Backspace);
    QCOMPARE(e->text(), u"MARIA"_s);
    QCOMPARE(nomes(), (QStringList{u"ANA MARIA"_s, u"MARIA JOSÉ"_s, u"ROSA MARIA"_s}));
    // clear(), which is not a key press, also lists again: all four.
    e->clear();
    QCOMPARE(nomes().size(), 4);
    QTest::keyClicks(e, u"jo"_s);
    QCOMPARE(nomes(), (QStringList{u"JOAO"_s, u"MARIA JOSÉ"_s}));
    QTest::keyClicks(e, u"a"_s);
    QCOMPARE(nomes(), QStringList{u"JOAO"_s});
    QTest::keyClicks(e, u"x"_s);
    QCOMPARE(nomes(), QStringList());
    // Home then Delete removes the first letter of JOAX, a change at the front rather than the
    // end. The list must follow the whole new text, OAX.
    QTest::keyClick(e, Qt::Key_Home);
    QTest::keyClick(e, Qt::Key_Delete);
    QCOMPARE(e->text(), u"OAX"_s);
    QCOMPARE(nomes(), QStringList());
    // setText also searches, with no key involved.
    e->setText(u"ROSA"_s);
    QCOMPARE(nomes(), QStringList{u"ROSA MARIA"_s});
    // Another option searches anew.
    f.LstSelecionar->setCurrentIndex(f.LstSelecionar->findText(u"CPF"_s));
    // Under CPF, 1 occurs in kCpf2 and kCpf3, listed in CPF order; 12 occurs only in kCpf3.
    e->setText(u"1"_s);
    QCOMPARE(nomes(), (QStringList{u"JOAO"_s, u"MARIA JOSÉ"_s}));
    QTest::keyClicks(e, u"2"_s);
    QCOMPARE(nomes(), QStringList{u"MARIA JOSÉ"_s});
    QTRY_COMPARE(f.LblTotal->text(), u"1"_s);
}

void TstPaciente::gradeMostraZerosVazios()
{
    limpa();
    insere(inst.dm->BDJUVO, {1, CNSVazio, CPFVazio, u"SEM DOCUMENTOS"_s});
    insere(inst.dm->BDJUVO, {2, kCns1, kCpf1, u"TEM DOCUMENTOS"_s, u"0000012345"_s});
    TFrmCadastroPaciente f;
    f.resize(1000, 640);
    mostraAtiva(&f);
    QTableView *g = f.GrdPaciente;
    QHeaderView *h = g->horizontalHeader();
    // Prontuário, CNS, CPF, name, birth date, in this order; nothing else.
    QStringList titulos;
    // Visits columns in visual order and skips hidden ones, so titles follow what the clerk sees,
    // not the model's order.
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (!g->isColumnHidden(c))
            titulos << f.Lista->headerData(c, Qt::Horizontal).toString();
    }
    QCOMPARE(titulos, (QStringList{u"Prontuário"_s, u"CNS"_s, u"CPF"_s, u"Nome do Paciente"_s, u"Dt Nasc."_s}));
    // Ordered by name: SEM first.
    QCOMPARE(TextoExibido(g, 0, 4), QString());
    QCOMPARE(TextoExibido(g, 0, 1), QString());
    QCOMPARE(TextoExibido(g, 0, 2), QString());
    QCOMPARE(TextoExibido(g, 1, 1), kCns1);
    QCOMPARE(TextoExibido(g, 1, 4), u"0000012345"_s);
    QCOMPARE(TextoExibido(g, 1, 5), u"01/02/1980"_s);
    // Identifiers and dates whole; the name takes the rest.
    for (int c : {1, 2, 4, 5})
        QVERIFY2(g->columnWidth(c) >= static_cast<QAbstractItemView *>(g)->sizeHintForColumn(c),
                 qPrintable(QString::number(c)));
    QVERIFY(g->columnWidth(1) >= g->fontMetrics().horizontalAdvance(kCns1));
    QCOMPARE(h->sectionResizeMode(3), QHeaderView::Stretch);
    // Odd rows white, even rows the light 3-D colour.
    QVERIFY(g->alternatingRowColors());
    QCOMPARE(g->palette().color(QPalette::Base), QColor(Qt::white));
}

void TstPaciente::exclusao()
{
    limpa();
    Banco &b = inst.dm->BDJUVO;
    insere(b, {10, kCns1, kCpf1, u"COM ATENDIMENTO"_s});
    insere(b, {11, kCns2, kCpf2, u"SEM ATENDIMENTO"_s});
    b.iniciaTransacao();
    // Adds one attendance, then ties every attendance to patient 10.
    InsereAtendimentoMinimo(b, 1, u"202601"_s);
    b.executa(u"UPDATE TB_ATENDIMENTO SET SQ_PACIENTE = 10"_s);
    b.confirmaRetendo();
    TFrmCadastroPaciente f;
    mostraAtiva(&f);
    // Makes current the row whose name matches, through the grid's current index.
    const auto seleciona = [&f](const QString &nome) {
        for (int i = 0; i < f.Lista->rowCount(); ++i)
            if (f.Lista->data(f.Lista->index(i, 3)).toString() == nome)
                f.GrdPaciente->setCurrentIndex(f.Lista->index(i, 3));
    };
    seleciona(u"COM ATENDIMENTO"_s);
    // A patient with an attendance is refused before any question is asked.
    QTest::mouseClick(f.BtnExcluir, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"NÃO FOI POSSÍVEL EXCLUIR O REGISTRO!\n"
                                                  u"EXISTE ATENDIMENTO PARA O PACIENTE!"_s});
    QCOMPARE(inst.mensagens.mostradas.first().titulo, u"AVISO"_s);
    QCOMPARE(conta(b, u"SELECT COUNT(*) FROM TB_PACIENTE"_s), 2);

    inst.mensagens.limpa();
    seleciona(u"SEM ATENDIMENTO"_s);
    // Answering Não leaves both patients.
    inst.mensagens.respostas = {Resposta::Nao};
    QTest::mouseClick(f.BtnExcluir, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"CONFIRMA EXCLUSÃO?"_s});
    QCOMPARE(conta(b, u"SELECT COUNT(*) FROM TB_PACIENTE"_s), 2);

    inst.mensagens.limpa();
    // Narrowed to the single row SEM ATENDIMENTO, the one Excluir then removes.
    f.EdtProcurar->setText(u"SEM"_s);
    QCOMPARE(f.Lista->rowCount(), 1);
    inst.mensagens.respostas = {Resposta::Sim};
    QTest::mouseClick(f.BtnExcluir, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"CONFIRMA EXCLUSÃO?"_s});
    QCOMPARE(linha(b, u"SELECT SQ_PACIENTE FROM TB_PACIENTE"_s), QVariantList{10});
    // The list again without condition.
    QCOMPARE(f.Lista->rowCount(), 1);
    QTRY_COMPARE(f.LblTotal->text(), u"1"_s);
    QVERIFY(f.BtnExcluir->isEnabled());

    // Deleted meanwhile by another workstation: said so, and listed again.
    inst.mensagens.limpa();
    b.iniciaTransacao();
    // Attendances go first so patient 10 could be deleted. The other station then deletes it
    // before the window does.
    b.executa(u"DELETE FROM TB_ATENDIMENTO"_s);
    b.confirmaRetendo();
    Banco outra(u"OUTRA_EXCLUSAO"_s);
    QVERIFY(outra.abre(b.servidor(), b.arquivo()));
    outra.iniciaTransacao();
    outra.executa(u"DELETE FROM TB_PACIENTE"_s);
    outra.confirma();
    inst.mensagens.respostas = {Resposta::Sim};
    QTest::mouseClick(f.BtnExcluir, Qt::LeftButton);
    // The confirmation question is the first message and the concurrency error the second, hence
    // value(1).
    QCOMPARE(inst.mensagens.textos().value(1),
             u"O REGITRO FOI MODIFICADO OU ALTERADO POR OUTRO USUÁRIO!\n"
             u"O SISTEMA ATUALIZARÁ OS DADOS PARA POSSÍVEL CORREÇÃO."_s);
    // After the refresh the list is empty and Excluir is disabled.
    QCOMPARE(f.Lista->rowCount(), 0);
    QVERIFY(!f.BtnExcluir->isEnabled());
}

// ----------------------------------------------------------------- lookups

void TstPaciente::localizacoesDosCodigos_data()
{
    // Each row clicks a lookup button and chooses a code through escolhe. valor is the field's
    // text afterwards (the postal code with its mask), and seguinte is the objectName that must
    // then have focus. With no choice, the field stays empty and keeps focus.
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("codigo"); // chosen; empty: closed without a choice
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("seguinte");
    QTest::newRow("nacionalidade") << u"BtnNacionalidade"_s << u"010"_s << u"EdtNacionalidade"_s << u"010"_s
                                   << u"EdtRacaCor"_s;
    QTest::newRow("raca") << u"BtnRacaCor"_s << u"05"_s << u"EdtRacaCor"_s << u"05"_s << u"EdtEtnia"_s;
    QTest::newRow("etnia") << u"BtnEtnia"_s << u"0001"_s << u"EdtEtnia"_s << u"0001"_s << u"EdtNomeMae"_s;
    QTest::newRow("logradouro") << u"BtnTipoLogradouro"_s << u"081"_s << u"EdtTipoLogradouro"_s << u"081"_s
                                << u"EdtEndereco"_s;
    QTest::newRow("cep") << u"BtnCEP"_s << u"20040002"_s << u"MskCEP"_s << u"20040-002"_s
                         << u"EdtTipoLogradouro"_s;
    QTest::newRow("logradouro sem escolha") << u"BtnTipoLogradouro"_s << QString() << u"EdtTipoLogradouro"_s
                                            << QString() << u"EdtTipoLogradouro"_s;
    QTest::newRow("nacionalidade sem escolha") << u"BtnNacionalidade"_s << QString() << u"EdtNacionalidade"_s
                                               << QString() << u"EdtNacionalidade"_s;
}

void TstPaciente::localizacoesDosCodigos()
{
    QFETCH(QString, botao);
    QFETCH(QString, codigo);
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, seguinte);
    auto f = novo();
    // Race/colour and nationality that suit the ethnicity.
    f->EdtRacaCor->setText(u"05"_s);
    f->EdtNacionalidade->setText(u"010"_s);
    f->findChild<QLineEdit *>(campo)->clear();
    QStringList abertas;
    // Replacing ExecutaModal lets escolhe drive the dialog synchronously instead of in a modal
    // loop.
    f->ExecutaModal = escolhe(codigo, &abertas);
    auto *b = f->findChild<QToolButton *>(botao);
    QCOMPARE(b->toolTip(), u"TECLE F1 PARA CONSULTAR"_s);
    QTest::mouseClick(b, Qt::LeftButton);
    // Exactly one dialog opens per click.
    QCOMPARE(abertas.size(), 1);
    QCOMPARE(f->findChild<QLineEdit *>(campo)->text(), valor);
    QCOMPARE(f->focusWidget()->objectName(), seguinte);
    QVERIFY(inst.mensagens.mostradas.isEmpty());
    // Choosing a postal code also runs its lookup of municipality and state.
    if (campo == u"MskCEP" && !codigo.isEmpty()) {
        QCOMPARE(f->EdtUF->text(), u"RJ"_s);
        QCOMPARE(f->EdtMunicipio->text(), u"330455-RIO DE JANEIRO"_s);
    }
    if (campo == u"EdtEtnia" && !codigo.isEmpty())
        QCOMPARE(f->EdtDsEtnia->text(), u"ACONA (WAKONAS, NACO, ...)"_s);
}

void TstPaciente::teclasDosCodigos()
{
    auto f = novo();
    QStringList abertas;
    // Chooses 02 in whatever lookup opens; the list records which one it was.
    f->ExecutaModal = escolhe(u"02"_s, &abertas);
    // F1 opens the field's lookup.
    f->EdtRacaCor->setFocus();
    QTest::keyClick(f->EdtRacaCor, Qt::Key_F1);
    QCOMPARE(abertas, QStringList{u"FrmLocalizaRacaCor"_s});
    QCOMPARE(f->EdtRacaCor->text(), u"02"_s);
    QCOMPARE(f->EdtDsRacaCor->text(), u"PRETA"_s);
    mostraAtiva(f.get()); // back to the front, as after a modal dialog
    QCOMPARE(QApplication::focusWidget(), f->EdtEtnia);
    // Leaving race/colour with no ethnicity fills 0000, as in racaCor.
    QCOMPARE(f->EdtEtnia->text(), u"0000"_s);
    // Up goes back a field, in the code fields and in the identifiers.
    QTest::keyClick(f->EdtEtnia, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), f->EdtRacaCor);
    // Up from the sem-CPF flag goes to the CNS, and from the CNS to the CPF: the reverse of the
    // Enter order checked in ordemDeTabulacao.
    f->EdtSemCPF->setFocus();
    QTest::keyClick(f->EdtSemCPF, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), f->EdtCNS);
    QTest::keyClick(f->EdtCNS, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), f->MskCPF);
    // Esc in a code field closes the window.
    f->MskCEP->setFocus();
    QTest::keyClick(f->MskCEP, Qt::Key_Escape);
    QVERIFY(!f->isVisible());
}

void TstPaciente::ordemDeTabulacao()
{
    // The clerk without a mouse: top to bottom with Enter, and the last
    // Enter lands on Gravar, which the next one presses.
    limpa();
    auto f = novo();
    // Each pair is the field that must have focus and the text to type; empty text just presses
    // Enter. Short codes 10 and 81 are padded on exit, the valid CPF fills the sem-CPF flag with
    // N, and the responsible name copies the name.
    const QList<QPair<QLineEdit *, QString>> passos = {
        {f->MskCPF, kCpf1},           {f->EdtCNS, kCns1},
        {f->EdtSemCPF, QString()},    {f->EdtProntuario, u"77"_s},
        {f->EdtNome, u"maria"_s},     {f->EdtSexo, u"f"_s},
        {f->MskNascimento, u"01021980"_s}, {f->EdtNacionalidade, u"10"_s},
        {f->EdtRacaCor, u"1"_s},      {f->EdtEtnia, QString()},
        {f->EdtNomeMae, u"ana"_s},    {f->EdtNomeResponsavel, QString()},
        {f->MskCEP, u"01310100"_s},   {f->EdtTipoLogradouro, u"81"_s},
        {f->EdtEndereco, u"rua um"_s}, {f->EdtNumero, u"12"_s},
        {f->EdtComplemento, QString()}, {f->EdtBairro, u"centro"_s},
        {f->EdtCelular, u"11987654321"_s}, {f->EdtTelefone, QString()},
        {f->EdtEmail, u"a@b.com"_s},  {f->EdtSituacaoRua, u"n"_s}};
    for (const auto &[campo, texto] : passos) {
        QCOMPARE(QApplication::focusWidget(), campo);
        if (!texto.isEmpty())
            QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Return);
        // No field may complain on the way; the object name tells which one did.
        QVERIFY2(inst.mensagens.mostradas.isEmpty(), qPrintable(campo->objectName()));
    }
    QCOMPARE(f->EdtSemCPF->text(), u"N"_s);
    QCOMPARE(f->EdtNacionalidade->text(), u"010"_s);
    QCOMPARE(f->EdtTipoLogradouro->text(), u"081"_s);
    // The name typed in lower case is kept in upper case and copied to the responsible field.
    QCOMPARE(f->EdtNomeResponsavel->text(), u"MARIA"_s);
    QCOMPARE(QApplication::focusWidget(), f->BtnGravar);
    QTest::keyClick(f->BtnGravar, Qt::Key_Return);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"CONCLUÍDO COM SUCESSO!"_s});
    QCOMPARE(linha(inst.dm->BDJUVO, u"SELECT NO_PACIENTE, CO_NACIONALIDADE, CO_RACA_COR, CO_ETNIA, CO_MUNICIPIO, "
                                    u"CO_TIPO_LOGRADOURO, ST_SITUACAO_RUA FROM TB_PACIENTE"_s),
             (QVariantList{u"MARIA"_s, u"010"_s, u"01"_s, u"0000"_s, u"355030"_s, u"081"_s, u"N"_s}));
    // Labels beside their inputs, on the same line.
    for (QLabel *l : f->TabDigitacao->findChildren<QLabel *>()) {
        // Only labels tied to an input as buddy are checked.
        if (!l->buddy())
            continue;
        // Both rectangles are in window coordinates, so a label and an input in different
        // containers still compare. The label must end left of its input, with vertical centres at
        // most 4 pixels apart.
        const QRect rl(l->mapTo(f.get(), QPoint(0, 0)), l->size());
        const QRect rc(l->buddy()->mapTo(f.get(), QPoint(0, 0)), l->buddy()->size());
        QVERIFY2(rl.right() <= rc.left() && qAbs(rl.center().y() - rc.center().y()) <= 4, qPrintable(l->text()));
    }
}

void TstPaciente::localizaComoEscolha_data()
{
    QTest::addColumn<QString>("nome"); // chosen; empty: closed without a choice
    QTest::addColumn<QString>("identificacao");
    QTest::newRow("com cpf") << u"COM CPF"_s << kCpf1;
    QTest::newRow("so cns") << u"SO CNS"_s << kCns2;
    QTest::newRow("sem escolha") << QString() << QString();
}

void TstPaciente::localizaComoEscolha()
{
    QFETCH(QString, nome);
    QFETCH(QString, identificacao);
    limpa();
    insere(inst.dm->BDJUVO, {1, kCns1, kCpf1, u"COM CPF"_s});
    insere(inst.dm->BDJUVO, {2, kCns2, CPFVazio, u"SO CNS"_s, u"0000000000"_s, u"S"_s});
    bool selecionarVisivel = false;
    // LocalizaPaciente runs the patient lookup through the given callback instead of exec. It
    // returns the chosen patient, or nothing when the dialog is closed without a choice.
    const std::optional<PacienteLocalizado> p = LocalizaPaciente(nullptr, [&](QDialog &d) -> int {
        auto &l = static_cast<TFrmLocaliza &>(d);
        ativaDialogo(l);
        // Read while the dialog is shown: when opened to choose, its select button is visible.
        selecionarVisivel = l.BtnSelecionar->isVisible();
        if (nome.isEmpty()) {
            QTest::keyClick(l.EdtProcurar, Qt::Key_Escape);
            return l.result();
        }
        // The name typed matches only that patient. Once the search settles, Return on the grid
        // picks the current row.
        QTest::keyClicks(l.EdtProcurar, nome);
        QTest::qWaitFor([&l] { return !l.Procurando(); }, 20000);
        l.GrdLocaliza->setFocus();
        QTest::keyClick(l.GrdLocaliza, Qt::Key_Return);
        return l.result();
    });
    QVERIFY(selecionarVisivel);
    QCOMPARE(p.has_value(), !nome.isEmpty());
    if (p) {
        QCOMPARE(p->nome, nome);
        QCOMPARE(p->Identificacao(), identificacao);
        // linha carries the whole database row, so the sequence number shows which patient came
        // back.
        QCOMPARE(p->linha.value(u"SQ_PACIENTE"_s).toInt(), nome == u"COM CPF" ? 1 : 2);
    }
    // From the CONSULTA menu it only browses: no choice button, nothing
    // handed back.
    std::unique_ptr<TFrmLocaliza> menu = CriaLocalizaDoMenu(u"PACIENTE"_s, nullptr);
    QVERIFY(menu);
    QCOMPARE(menu->windowTitle(), u"Localiza Paciente"_s);
    mostraAtiva(menu.get());
    QVERIFY(!menu->BtnSelecionar->isVisible());
    QCOMPARE(menu->LstSelecionar->currentText(), u"NOME"_s);
    QCOMPARE(menu->Linhas(), 2);
    QTest::keyClick(menu->GrdLocaliza, Qt::Key_Return);
    QVERIFY(menu->Escolhido().isEmpty());
}

void TstPaciente::localizaOpcoes_data()
{
    // ANA has no CPF and record 123; BIA has no CNS and the default record; CAIO has both.
    // exibidos is row 0's CPF, CNS and record number, with absent identifiers and the default
    // record showing empty. Under CPF or CNS the list follows that identifier's order. PRONTUARIO
    // 12 matches only ANA.
    QTest::addColumn<QString>("opcao");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QStringList>("nomes");
    QTest::addColumn<QStringList>("exibidos"); // CPF, CNS, PRONTUÁRIO of the first row
    QTest::newRow("nome") << u"NOME"_s << u"a"_s << QStringList{u"ANA"_s, u"BIA"_s, u"CAIO"_s}
                          << QStringList{QString(), kCns1, u"0000000123"_s};
    QTest::newRow("cpf") << u"CPF"_s << QString() << QStringList{u"ANA"_s, u"BIA"_s, u"CAIO"_s}
                         << QStringList{QString(), kCns1, u"0000000123"_s};
    QTest::newRow("cpf inteiro") << u"CPF"_s << kCpf2 << QStringList{u"BIA"_s}
                                 << QStringList{kCpf2, QString(), QString()};
    QTest::newRow("cns") << u"CNS"_s << QString() << QStringList{u"BIA"_s, u"ANA"_s, u"CAIO"_s}
                         << QStringList{kCpf2, QString(), QString()};
    QTest::newRow("prontuario") << u"PRONTUARIO"_s << u"12"_s << QStringList{u"ANA"_s}
                                << QStringList{QString(), kCns1, u"0000000123"_s};
}

void TstPaciente::localizaOpcoes()
{
    QFETCH(QString, opcao);
    QFETCH(QString, digitado);
    QFETCH(QStringList, nomes);
    QFETCH(QStringList, exibidos);
    limpa();
    insere(inst.dm->BDJUVO, {1, kCns1, CPFVazio, u"ANA"_s, u"0000000123"_s, u"S"_s});
    insere(inst.dm->BDJUVO, {2, CNSVazio, kCpf2, u"BIA"_s});
    insere(inst.dm->BDJUVO, {3, kCns2, kCpf1, u"CAIO"_s, u"0000000456"_s});
    // A standalone lookup of the Paciente kind, shown directly; nothing is chosen, so no callback
    // is needed.
    TFrmLocaliza f(MembroLocaliza::Paciente);
    mostraAtiva(&f);
    QStringList opcoes;
    for (int i = 0; i < f.LstSelecionar->count(); ++i)
        opcoes << f.LstSelecionar->itemText(i);
    // The options come in a fixed order, CPF first, while the menu lookup opens on NOME.
    QCOMPARE(opcoes, (QStringList{u"CPF"_s, u"CNS"_s, u"NOME"_s, u"PRONTUARIO"_s}));
    f.LstSelecionar->setCurrentIndex(f.LstSelecionar->findText(opcao));
    QTest::keyClicks(f.EdtProcurar, digitado);
    QTRY_VERIFY(!f.Procurando());
    QStringList vistos;
    for (int i = 0; i < f.Linhas(); ++i)
        vistos << f.ValorNaLinha(i, u"NO_PACIENTE"_s).toString();
    QCOMPARE(vistos, nomes);
    QStringList titulos;
    for (int c = 0; c < f.GrdLocaliza->model()->columnCount(); ++c)
        titulos << f.GrdLocaliza->model()->headerData(c, Qt::Horizontal).toString();
    // Six model columns. The first row's text is read from columns 0, 1 and 3: CPF, CNS and record
    // number.
    QCOMPARE(titulos, (QStringList{u"CPF"_s, u"CNS"_s, u"Nome do Paciente"_s, u"PRONTUÁRIO"_s, u"Nome da Mãe"_s,
                                   u"SEM CPF/REG CIVIL"_s}));
    QCOMPARE((QStringList{TextoExibido(f.GrdLocaliza, 0, 0), TextoExibido(f.GrdLocaliza, 0, 1),
                          TextoExibido(f.GrdLocaliza, 0, 3)}),
             exibidos);
}

void TstPaciente::localizaTeclaATecla()
{
    // The lookup narrows a whole short list among its own rows: each key
    // still gives the list of the whole text, the record number's option
    // (no index, searched alongside) included.
    limpa();
    insere(inst.dm->BDJUVO, {1, kCns1, CPFVazio, u"ANA MARIA"_s, u"0000000123"_s, u"S"_s});
    insere(inst.dm->BDJUVO, {2, CNSVazio, kCpf2, u"MARIA JOSÉ"_s, u"0000001234"_s});
    insere(inst.dm->BDJUVO, {3, kCns2, kCpf1, u"JOAO"_s, u"0000000456"_s});
    TFrmLocaliza f(MembroLocaliza::Paciente);
    mostraAtiva(&f);
    const auto nomes = [&f] {
        QStringList l;
        for (int i = 0; i < f.Linhas(); ++i)
            l << f.ValorNaLinha(i, u"NO_PACIENTE"_s).toString();
        return l;
    };
    QLineEdit *e = f.EdtProcurar;
    // mar matches ANA MARIA and MARIA JOSÉ; adding ia j narrows the list to MARIA JOSÉ.
    QTest::keyClicks(e, u"mar"_s);
    QCOMPARE(nomes(), (QStringList{u"ANA MARIA"_s, u"MARIA JOSÉ"_s}));
    QTest::keyClicks(e, u"ia j"_s);
    QCOMPARE(nomes(), QStringList{u"MARIA JOSÉ"_s});
    // The filter condition restricts by a set of SQ_PACIENTE values while the text keeps growing.
    QVERIFY(f.Filtro.condicao.contains(u"SQ_PACIENTE IN"_s));
    QTest::keyClicks(e, u"x"_s);
    QCOMPARE(nomes(), QStringList());
    // Two deletions widen the text back to MARIA, so both matching rows return, not only the
    // narrowed one.
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClick(e, Qt::Key_Backspace);
    QCOMPARE(nomes(), (QStringList{u"ANA MARIA"_s, u"MARIA JOSÉ"_s}));
    // Home then ANA inserts at the front, giving ANA MARIA, which only ANA MARIA contains.
    QTest::keyClick(e, Qt::Key_Home);
    QTest::keyClicks(e, u"ANA "_s);
    QCOMPARE(e->text(), u"ANA MARIA "_s);
    QCOMPARE(nomes(), QStringList{u"ANA MARIA"_s});
    e->clear();
    QCOMPARE(nomes().size(), 3);
    // Record 12 matches 0000000123 and 0000001234; 123 still matches both; 1234 matches only MARIA
    // JOSÉ. Procurando is polled after each key because this option searches anew.
    f.LstSelecionar->setCurrentIndex(f.LstSelecionar->findText(u"PRONTUARIO"_s));
    QTest::keyClicks(e, u"12"_s);
    QTRY_VERIFY(!f.Procurando());
    QCOMPARE(nomes(), (QStringList{u"ANA MARIA"_s, u"MARIA JOSÉ"_s}));
    QTest::keyClicks(e, u"3"_s);
    QTRY_VERIFY(!f.Procurando());
    QCOMPARE(nomes(), (QStringList{u"ANA MARIA"_s, u"MARIA JOSÉ"_s}));
    QTest::keyClicks(e, u"4"_s);
    QTRY_VERIFY(!f.Procurando());
    QCOMPARE(nomes(), QStringList{u"MARIA JOSÉ"_s});
}

// -------------------------------------------------------------------- menu

void TstPaciente::menus()
{
    // TB_GESTOR gets a single manager row, so only the competence decides the guard.
    Banco &b = inst.dm->BDJUVO;
    b.iniciaTransacao();
    b.executa(u"DELETE FROM TB_GESTOR"_s);
    b.executa(u"INSERT INTO TB_GESTOR VALUES (1, 'GESTOR', 'SP', 'SMS', '11222333000181', 'SECRETARIA', "
              u"'355030', 'M', '1')"_s);
    b.confirmaRetendo();
    TFrmPrincipal w;
    w.show();
    QStringList abertas;
    // Windows opened from the menu are recorded by objectName and return 0 at once instead of
    // running modally.
    w.ExecutaModal = [&abertas](QDialog &d) {
        abertas << d.objectName();
        return 0;
    };
    // Without a competence the guard answers and nothing opens.
    inst.dm->CompetenciaAtual = u"000000"_s;
    // Actions are found by objectName through Acao. Both stay enabled, so the refusal comes from
    // the guard, not from a disabled item.
    for (const QString &a : {u"MnuPaciente"_s, u"MnuConsulta_PACIENTE"_s}) {
        inst.mensagens.limpa();
        QVERIFY(w.Acao(a)->isEnabled());
        w.Acao(a)->trigger();
        QCOMPARE(inst.mensagens.textos(), QStringList{u"GESTOR E/OU COMPETÊNCIA NÃO INFORMADA(O)"_s});
        QCOMPARE(inst.mensagens.mostradas.first().titulo, u"AVISO"_s);
    }
    QVERIFY(abertas.isEmpty());
    inst.mensagens.limpa();
    inst.dm->CompetenciaAtual = u"202601"_s;
    // With the competence restored, each action opens its window once, in trigger order.
    w.Acao(u"MnuPaciente"_s)->trigger();
    w.Acao(u"MnuConsulta_PACIENTE"_s)->trigger();
    QCOMPARE(abertas, (QStringList{u"FrmCadastroPaciente"_s, u"FrmLocalizaPaciente"_s}));
    QVERIFY(inst.mensagens.mostradas.isEmpty());
}

// QTEST_MAIN creates the application object the widgets need and runs every slot, each _data row
// in turn.
QTEST_MAIN(TstPaciente)
#include "tst_paciente.moc"
