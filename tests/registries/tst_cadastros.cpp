/*
 * Qt Test suite that drives the manager and professional registration windows, the error-list
 * window and the bare button frames through clicks, keys and direct calls, then checks the
 * database rows, captured messages, focus and button states that result. Every slot shares one
 * test installation, `inst`, whose database and message recorder persist between slots. `init`
 * clears the recorder before each slot, and `limpa` empties the professional and attendance tables
 * for the tests that need an empty grid. The two helpers `linha` and `conta` read query results
 * back for comparison, and `criaJanela` builds a window by name so the data-driven tests can reach
 * every window. The first two manager slots rely on TB_GESTOR still being empty, so they depend on
 * Qt running slots in their declared order.
 */
#include "app/UPrincipal.h"
#include "comum/Instalacao.h"
#include "comum/Janelas.h"
#include "data/ModeloConsulta.h"
#include "registries/UCadastroGestor.h"
#include "registries/UCadastroProfissional.h"
#include "ui/Aparencia.h"
#include "ui/Grades.h"
#include "ui/UErros.h"
#include "ui/UPadroes.h"
#include "util/UFuncoes.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QHeaderView>
#include <QRadioButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Values that pass the professional form's checks: `profissionalCnsDeOutro` saves `kCns1` with
// `kCpf1` without errors, and only reusing them later is refused.
const QString kCns1 = u"291417776310002"_s;
const QString kCns2 = u"349786907360018"_s;
const QString kCpf1 = u"52998224725"_s;

// Collects every column of the first result row, in column order. A query with no rows gives an
// empty list, so a comparison with an expected row fails visibly.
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

// Returns the first column of the first row as an int. It returns -1 when there is no row, so a
// query that returned nothing cannot pass for a count of 0.
int conta(Banco &b, const QString &sql)
{
    const QVariantList v = linha(b, sql);
    return v.isEmpty() ? -1 : v[0].toInt();
}

// The windows of this area by name, each with a bare field where the frame
// alone has none.
std::unique_ptr<QDialog> criaJanela(const QString &nome)
{
    // An unrecognised name leaves the pointer null, and null is what is returned.
    std::unique_ptr<QDialog> j;
    if (nome == u"gestor")
        j = std::make_unique<TFrmCadastroGestor>();
    else if (nome == u"profissional")
        j = std::make_unique<TFrmCadastroProfissional>();
    else if (nome == u"erros")
        j = std::make_unique<TFrmErros>(QStringList{u"LINHA"_s});
    else if (nome == u"processar")
        j = std::make_unique<TFrmPadraoProcessar>();
    else if (nome == u"importar")
        j = std::make_unique<TFrmPadraoImportar>();
    else if (nome == u"cadastro")
        j = std::make_unique<TFrmPadraoCadastro>();
    // The field is added only when "Conteudo" has no layout, so windows that lay out their own
    // content are left untouched. The new `QVBoxLayout` is parented to `conteudo` and takes the
    // line edit into it.
    if (QWidget *conteudo = j ? j->findChild<QWidget *>(u"Conteudo"_s) : nullptr; conteudo && !conteudo->layout()) {
        auto *campo = new QLineEdit(conteudo);
        campo->setObjectName(u"EdtCampo"_s);
        (new QVBoxLayout(conteudo))->addWidget(campo);
    }
    return j;
}

QStringList botoesPadrao(QWidget *janela)
{
    // Only buttons that are both default and visible are listed, in the order `findChildren`
    // returns them, so `botaoPadrao` compares names and count together.
    QStringList l;
    for (QPushButton *b : janela->findChildren<QPushButton *>())
        if (b->isDefault() && b->isVisible())
            l << b->objectName();
    return l;
}

// The `VALUES` list is positional, in the order sequence, CNS, CPF, name. The transaction is
// closed before returning, so a form built afterwards lists the row.
void insereProfissional(Banco &b, int sq, const QString &cns, const QString &cpf, const QString &nome)
{
    b.iniciaTransacao();
    b.executa(u"INSERT INTO TB_PROFISSIONAL VALUES (:SQ, :CNS, :CPF, :NOME)"_s,
              {{u"SQ"_s, sq}, {u"CNS"_s, cns}, {u"CPF"_s, cpf}, {u"NOME"_s, nome}});
    b.confirmaRetendo();
}

} // namespace

// Slots run in declaration order, and all of them share `inst` and its database. Tests that skip
// `limpa` therefore see whatever rows earlier tests left behind.
class TstCadastros : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void gestorSeisFaltas();
    void gestorInsereEDepoisAltera();
    void gestorLiberaMenusSemReiniciar();
    void errosEmJanela();
    void quadrosDeBotoes();

    void profissionalEstadosDosBotoes();
    void profissionalSoNome();
    void profissionalCnsDeOutro();
    void profissionalEdicaoNaoSondaNemMudaCpf();
    void profissionalGradeVazia();
    void profissionalVerificaAoSair();
    void profissionalExclusao();

    void enterNoBotaoPressiona_data();
    void enterNoBotaoPressiona();
    void botaoPadrao_data();
    void botaoPadrao();
    void gestorSoPeloTeclado();
    void teclasDeFuncaoNoQuadro_data();
    void teclasDeFuncaoNoQuadro();
    void profissionalTeclasDeFuncao_data();
    void profissionalTeclasDeFuncao();
    void profissionalAbreDaGrade_data();
    void profissionalAbreDaGrade();
    void profissionalZerosVazios();
    void profissionalColunas();
    void profissionalCampoErradoVerificaDeNovo_data();
    void profissionalCampoErradoVerificaDeNovo();
    void profissionalNomePeloTeclado();
    void profissionalIdentificadoresSoLeitura();

private:
    void limpa();
    // The installation all tests share: its data module holds the database and the values read
    // back after saving, and its message recorder captures texts, error lists and queued answers.
    InstalacaoTeste inst;
};

void TstCadastros::initTestCase()
{
    // The appearance is prepared before any window exists. A failing `QVERIFY` in `initTestCase`
    // stops the whole run, because nothing can work without the installation.
    PreparaAparencia();
    QVERIFY(inst.inicia());
}

void TstCadastros::init()
{
    // Re-points the global `DMJUVO` at the installation's data module and empties the recorded
    // messages and queued answers. Every assertion on texts or counts then sees only what the
    // current slot produced.
    DMJUVO = inst.dm.get();
    inst.mensagens.limpa();
    inst.mensagens.respostas.clear();
}

void TstCadastros::limpa()
{
    // Removes professionals and attendances inside one transaction. TB_GESTOR is left as it is, so
    // the manager row saved by earlier tests survives.
    Banco &b = inst.dm->BDJUVO;
    b.iniciaTransacao();
    b.executa(u"DELETE FROM TB_PROFISSIONAL"_s);
    b.executa(u"DELETE FROM TB_ATENDIMENTO"_s);
    b.confirmaRetendo();
}

void TstCadastros::gestorSeisFaltas()
{
    // This expects an empty TB_GESTOR, which holds only because this slot runs first on a freshly
    // started installation.
    TFrmCadastroGestor f;
    mostraAtiva(&f);
    QCOMPARE(QApplication::focusWidget(), f.EdtNomeGestor);
    f.LstUF->setEditable(true); // an empty state text, as an unfilled list would give
    // Clearing the edit text leaves the UF combo with no state text, which makes the UF check fail
    // with the others.
    f.LstUF->setEditText(QString());
    QTest::mouseClick(f.BtnConfirmar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.listasDeErros.size(), 1);
    // Exactly one error list is shown, holding all six missing fields in form order instead of
    // stopping at the first.
    QCOMPARE(inst.mensagens.listasDeErros[0],
             (QStringList{u"Nome do órgão responsável não informado"_s, u"UF não informada"_s,
                          u"Sigla não informada"_s, u"CNPJ não informado"_s, u"Nome da Secretaria não informado"_s,
                          u"IBGE não informado"_s}));
    // Nothing is written and the window stays open, so the user can complete the fields.
    QCOMPARE(conta(inst.dm->BDJUVO, u"SELECT COUNT(*) FROM TB_GESTOR"_s), 0);
    QVERIFY(f.isVisible());
}

void TstCadastros::gestorInsereEDepoisAltera()
{
    // Each window lives in its own scope, so the first is destroyed before the second one reads
    // the saved row.
    Banco &b = inst.dm->BDJUVO;
    {
        TFrmCadastroGestor f;
        mostraAtiva(&f);
        // The defaults on an empty table are the first UF, municipal scope, and the PSI
        // instrument, which is locked.
        QCOMPARE(f.LstUF->currentText(), u"AC,ACRE"_s);
        QVERIFY(f.RbMunicipal->isChecked());
        QCOMPARE(f.LstInstrumento->currentText(), u"PSI"_s);
        QVERIFY(!f.LstInstrumento->isEnabled());
        QTest::keyClicks(f.EdtNomeGestor, u"  prefeitura  "_s);
        QCOMPARE(f.EdtNomeGestor->text(), u"  PREFEITURA  "_s);
        QTest::keyClick(f.EdtNomeGestor, Qt::Key_Return);
        // Return in a field moves focus to the next field instead of pressing a button.
        QCOMPARE(QApplication::focusWidget(), f.LstUF);
        // Entry 25 is the one the second window shows as "SP,SAO PAULO", and it is stored as "SP".
        f.LstUF->setCurrentIndex(25);
        f.EdtSigla->setText(u" SMS"_s);
        f.MskCNPJ->setText(u"11222333000181"_s);
        f.EdtNomeSecretaria->setText(u"SECRETARIA MUNICIPAL"_s);
        f.EdtIBGE->setText(u"355030"_s);
        f.RbEstadual->setChecked(true);
        QTest::mouseClick(f.BtnConfirmar, Qt::LeftButton);
        QVERIFY(inst.mensagens.listasDeErros.isEmpty());
        QVERIFY(f.Gravado());
        QVERIFY(!f.isVisible());
    }
    // Row check: the first sequence is 1 and the name is trimmed. The sigla " SMS" keeps its
    // leading space and is padded to six characters. `RbEstadual` is stored as "E".
    QCOMPARE(linha(b, u"SELECT * FROM TB_GESTOR"_s),
             (QVariantList{1, u"PREFEITURA"_s, u"SP"_s, u" SMS  "_s, u"11222333000181"_s, u"SECRETARIA MUNICIPAL"_s,
                           u"355030"_s, u"E"_s, u"1"_s}));
    // Saving also refreshes the data module's manager fields, without reopening anything.
    QCOMPARE(inst.dm->IBGEGestor, u"355030"_s);
    QCOMPARE(inst.dm->CodigoUFGestor, u"35"_s);
    {
        TFrmCadastroGestor f;
        // The second window loads the stored row: UF entry, scope radio, name, and the CNPJ with
        // its mask removed for the comparison.
        QCOMPARE(f.LstUF->currentText(), u"SP,SAO PAULO"_s);
        QVERIFY(f.RbEstadual->isChecked());
        QCOMPARE(f.EdtNomeGestor->text(), u"PREFEITURA"_s);
        QCOMPARE(RetiraMascara(f.MskCNPJ->text()), u"11222333000181"_s);
        f.EdtNomeGestor->setText(u"OUTRO NOME"_s);
        f.RbMunicipal->setChecked(true);
        QTest::mouseClick(f.BtnConfirmar, Qt::LeftButton);
        QVERIFY(f.Gravado());
    }
    // Confirming with a row already present updates it, so the count stays 1. Switching back to
    // `RbMunicipal` stores "M".
    QCOMPARE(conta(b, u"SELECT COUNT(*) FROM TB_GESTOR"_s), 1);
    const QVariantList depois = linha(b, u"SELECT SQ_GESTOR, NO_GESTOR, TP_SECRETARIA FROM TB_GESTOR"_s);
    QCOMPARE(depois, (QVariantList{1, u"OUTRO NOME"_s, u"M"_s}));
    QCOMPARE(inst.dm->NomeGestor, u"OUTRO NOME"_s);
}

void TstCadastros::gestorLiberaMenusSemReiniciar()
{
    Banco &b = inst.dm->BDJUVO;
    b.iniciaTransacao();
    // The manager row is deleted so the main window starts with the consultation menu disabled.
    b.executa(u"DELETE FROM TB_GESTOR"_s);
    b.confirmaRetendo();
    TFrmPrincipal w;
    w.show();
    QVERIFY(!w.Menu(u"MnuConsulta"_s)->menuAction()->isEnabled());
    // `ExecutaModal` is replaced so the manager dialog is filled and confirmed without a modal
    // loop. Its `result()` is what the main window receives. The `static_cast` assumes the only
    // dialog opened here is the manager one.
    w.ExecutaModal = [](QDialog &d) {
        auto &f = static_cast<TFrmCadastroGestor &>(d);
        f.EdtNomeGestor->setText(u"GESTOR"_s);
        f.EdtSigla->setText(u"SG"_s);
        f.MskCNPJ->setText(u"11222333000181"_s);
        f.EdtNomeSecretaria->setText(u"SECRETARIA"_s);
        f.EdtIBGE->setText(u"120040"_s);
        QTest::mouseClick(f.BtnConfirmar, Qt::LeftButton);
        return f.result();
    };
    // Triggering the menu action runs the lambda. The menus are checked afterwards on the same
    // `TFrmPrincipal`, with no new window. The UF was left at its default, so "AC" is expected.
    w.Acao(u"MnuGestor"_s)->trigger();
    QVERIFY(w.Menu(u"MnuConsulta"_s)->menuAction()->isEnabled());
    QVERIFY(w.Acao(u"MnuProfissional"_s)->isEnabled());
    QCOMPARE(w.PanAviso->text(), u"KELMARO"_s);
    QCOMPARE(inst.dm->UFGestor, u"AC"_s);
}

void TstCadastros::errosEmJanela()
{
    TFrmErros f({u"UM"_s, u"DOIS"_s, u"TRÊS"_s});
    mostraAtiva(&f);
    // Each message becomes one list item, in the order given.
    QCOMPARE(f.LstErros->count(), 3);
    QCOMPARE(f.LstErros->item(2)->text(), u"TRÊS"_s);
    QCOMPARE(QApplication::focusWidget(), f.BtnRetornar);
    // Focus starts on Retornar, so a single Return closes the window.
    QTest::keyClick(f.BtnRetornar, Qt::Key_Return);
    QVERIFY(!f.isVisible());
}

void TstCadastros::quadrosDeBotoes()
{
    TFrmPadraoProcessar processar;
    // Texts and tool tips are checked on a window that was never shown. Only `importar` and
    // `cadastro` need to be active for the Esc checks.
    QCOMPARE(processar.BtnConfirmar->text(), u"Confirmar"_s);
    QCOMPARE(processar.BtnFechar->toolTip(), u"Fechar Formulário"_s);

    TFrmPadraoImportar importar;
    mostraAtiva(&importar);
    QCOMPARE(importar.BtnSalvar->toolTip(), u"Salvar no arquivo"_s);
    QVERIFY(importar.BtnProtocolo->isHidden());
    // Esc closes an import frame but not a registration frame, as the next block shows.
    QTest::keyClick(&importar, Qt::Key_Escape);
    QVERIFY(!importar.isVisible());

    // A registration keeps its typed data: Esc does not close it.
    TFrmPadraoCadastro cadastro;
    mostraAtiva(&cadastro);
    QCOMPARE(cadastro.BtnGravar->toolTip(), u"Gravar Inclusão ou Alteração"_s);
    QVERIFY(!cadastro.BtnExcluir->isEnabled());
    QTest::keyClick(&cadastro, Qt::Key_Escape);
    QVERIFY(cadastro.isVisible());
}

void TstCadastros::profissionalEstadosDosBotoes()
{
    limpa();
    TFrmCadastroProfissional f;
    // The order is fixed as Novo, Gravar, Cancelar, Excluir, Localizar, Fechar, and every expected
    // list below follows it.
    auto estados = [&] {
        return QList<bool>{f.BtnNovo->isEnabled(), f.BtnGravar->isEnabled(), f.BtnCancelar->isEnabled(),
                           f.BtnExcluir->isEnabled(), f.BtnLocalizar->isEnabled(), f.BtnFechar->isEnabled()};
    };
    QCOMPARE(f.BtnNovo->text(), u"Novo\n[F2]"_s);
    QCOMPARE(f.BtnGravar->text(), u"Gravar\n[F5]"_s);
    QCOMPARE(f.PgcProfissional->currentWidget(), f.TabPesquisa);
    // The edit tab (index 1) has no visible tab header, so it can only be reached through the
    // buttons.
    QVERIFY(!f.PgcProfissional->isTabVisible(1));
    QTest::mouseClick(f.BtnNovo, Qt::LeftButton);
    QCOMPARE(estados(), (QList<bool>{false, true, true, false, true, true}));
    QCOMPARE(f.PgcProfissional->currentWidget(), f.TabDigitacao);
    QVERIFY(f.NovoRegistro);
    QTest::mouseClick(f.BtnLocalizar, Qt::LeftButton);
    QCOMPARE(estados(), (QList<bool>{true, false, true, true, true, true}));
    QCOMPARE(f.PgcProfissional->currentWidget(), f.TabPesquisa);
    QVERIFY(!f.NovoRegistro);
    // Cancelar on the list goes on listing; on the edit tab it starts anew.
    QTest::mouseClick(f.BtnCancelar, Qt::LeftButton);
    QCOMPARE(f.PgcProfissional->currentWidget(), f.TabPesquisa);
    QTest::mouseClick(f.BtnNovo, Qt::LeftButton);
    f.EdtNome->setText(u"DESCARTADO"_s);
    // Cancelar on the edit tab discards the typed name, stays on the tab and writes nothing, as
    // the count of 0 confirms.
    QTest::mouseClick(f.BtnCancelar, Qt::LeftButton);
    QCOMPARE(f.PgcProfissional->currentWidget(), f.TabDigitacao);
    QVERIFY(f.EdtNome->text().isEmpty());
    QCOMPARE(conta(inst.dm->BDJUVO, u"SELECT COUNT(*) FROM TB_PROFISSIONAL"_s), 0);
}

void TstCadastros::profissionalSoNome()
{
    limpa();
    TFrmCadastroProfissional f;
    mostraAtiva(&f);
    QTest::mouseClick(f.BtnNovo, Qt::LeftButton);
    f.EdtNome->setText(u"MARIA DA SILVA"_s);
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    QVERIFY(inst.mensagens.listasDeErros.isEmpty());
    QCOMPARE(inst.mensagens.textos(), QStringList{u"CONCLUÍDO COM SUCESSO!"_s});
    // A name alone is enough. The missing CNS and CPF are stored as 15 and 11 zeros.
    QCOMPARE(linha(inst.dm->BDJUVO, u"SELECT NU_CNS, NU_CPF, NO_PROFISSIONAL FROM TB_PROFISSIONAL"_s),
             (QVariantList{QString(15, u'0'), QString(11, u'0'), u"MARIA DA SILVA"_s}));
    // A fresh new record follows the save.
    QVERIFY(f.NovoRegistro);
    QVERIFY(f.EdtNome->text().isEmpty());
    QCOMPARE(f.PgcProfissional->currentWidget(), f.TabDigitacao);
}

void TstCadastros::profissionalCnsDeOutro()
{
    limpa();
    TFrmCadastroProfissional f;
    mostraAtiva(&f);
    QTest::mouseClick(f.BtnNovo, Qt::LeftButton);
    f.MskCNS->setText(kCns1);
    f.MskCPF->setText(kCpf1);
    f.EdtNome->setText(u"JOSE"_s);
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    QCOMPARE(conta(inst.dm->BDJUVO, u"SELECT COUNT(*) FROM TB_PROFISSIONAL"_s), 1);

    inst.mensagens.limpa();
    // After the first save the form stands on a new record, so reusing `kCns1` tries to insert a
    // second row. It is refused with the same message a malformed CNS gets.
    f.MskCNS->setText(kCns1);
    f.EdtNome->setText(u"ANTONIO"_s);
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.listasDeErros, QList<QStringList>{QStringList{u"CNS INVÁLIDO!"_s}});
    f.MskCNS->clear();
    // With the CNS cleared, the reused `kCpf1` is the only failure.
    f.MskCPF->setText(kCpf1);
    inst.mensagens.limpa();
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.listasDeErros, QList<QStringList>{QStringList{u"CPF INVÁLIDO!"_s}});
    // Several failures are listed together, in the order of the checks.
    inst.mensagens.limpa();
    f.EdtNome->setText(u"AA"_s);
    f.MskCNS->setText(u"123"_s);
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    // Here the name "AA", the CNS "123" and the still-reused `kCpf1` all fail. They are reported
    // as name, CPF, CNS, which is not the on-screen order CNS, CPF, name.
    const QList<QStringList> esperadas = {{u"Nome do Profissional INVÁLIDO!"_s, u"CPF INVÁLIDO!"_s, u"CNS INVÁLIDO!"_s}};
    QCOMPARE(inst.mensagens.listasDeErros, esperadas);
    QCOMPARE(conta(inst.dm->BDJUVO, u"SELECT COUNT(*) FROM TB_PROFISSIONAL"_s), 1);
}

void TstCadastros::profissionalEdicaoNaoSondaNemMudaCpf()
{
    limpa();
    Banco &b = inst.dm->BDJUVO;
    b.iniciaTransacao();
    // Sequence 50 is written directly, so the grid has one row when the form opens.
    b.executa(u"INSERT INTO TB_PROFISSIONAL VALUES (50, :CNS, :CPF, 'JOSE')"_s,
              {{u"CNS"_s, kCns1}, {u"CPF"_s, kCpf1}});
    b.confirmaRetendo();
    TFrmCadastroProfissional f;
    mostraAtiva(&f);
    QCOMPARE(f.Lista->rowCount(), 1);
    // Column 0 holds the sequence and is hidden, and the name sits in column 3. The other tests
    // read names from that column.
    QCOMPARE(f.Lista->headerData(3, Qt::Horizontal).toString(), u"NOME"_s);
    QVERIFY(f.GrdProfissional->isColumnHidden(0));
    // Opens row 0 of the list on the edit tab as an existing record, so `NovoRegistro` is false.
    f.AbreProfissional(0);
    QCOMPARE(f.PgcProfissional->currentWidget(), f.TabDigitacao);
    QCOMPARE(RetiraMascara(f.MskCNS->text()), kCns1);
    QVERIFY(!f.NovoRegistro);
    f.MskCPF->setText(u"11144477735"_s);
    f.EdtNome->setText(u"JOSE NOVO"_s);
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    QVERIFY(inst.mensagens.listasDeErros.isEmpty());
    // The CPF typed on an existing record is not written: the row keeps `kCpf1` and only the name
    // changes. No error list appears either.
    QCOMPARE(linha(b, u"SELECT NU_CNS, NU_CPF, NO_PROFISSIONAL FROM TB_PROFISSIONAL"_s),
             (QVariantList{kCns1, kCpf1, u"JOSE NOVO"_s}));
}

void TstCadastros::profissionalGradeVazia()
{
    limpa();
    TFrmCadastroProfissional f;
    mostraAtiva(&f);
    QCOMPARE(f.Lista->rowCount(), 0);
    // Row -1 means no selection: the form shows a message and stays on the list.
    f.AbreProfissional(-1);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"NENHUM REGISTRO FOI SELECIONADO!"_s});
    QCOMPARE(f.PgcProfissional->currentWidget(), f.TabPesquisa);
    inst.mensagens.limpa();
    // Excluir is enabled on the list even with zero rows. Pressing it reports that there is
    // nothing to delete.
    QTest::mouseClick(f.BtnExcluir, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"NÃO HÁ DADOS PARA SEREM EXCLUÍDOS!"_s});
}

void TstCadastros::profissionalVerificaAoSair()
{
    limpa();
    TFrmCadastroProfissional f;
    mostraAtiva(&f);
    QTest::mouseClick(f.BtnNovo, Qt::LeftButton);
    // Novo puts the cursor on the CNS field first.
    QCOMPARE(QApplication::focusWidget(), f.MskCNS);
    QTest::keyClicks(f.MskCNS, u"123"_s);
    QTest::keyClick(f.MskCNS, Qt::Key_Return);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"CNS INVÁLIDO!"_s});
    // The typed digits are left-padded with zeros to fifteen, so "123" becomes "000000000000123".
    QCOMPARE(RetiraMascara(f.MskCNS->text()), u"000000000000123"_s);
    // `QTRY_COMPARE` keeps the event loop running until focus comes back to the field, because a
    // plain compare right after the key would not see it yet.
    QTRY_COMPARE(QApplication::focusWidget(), f.MskCNS);
    QVERIFY(f.MskCNS->property("invalido").toBool());

    // Leaving for Cancelar checks nothing.
    inst.mensagens.limpa();
    f.MskCNS->setText(u"999"_s);
    f.BtnCancelar->setFocus();
    // Moving focus to Cancelar triggers no validation, so no message is shown for "999".
    QVERIFY(inst.mensagens.mostradas.isEmpty());
}

void TstCadastros::profissionalExclusao()
{
    limpa();
    Banco &b = inst.dm->BDJUVO;
    b.iniciaTransacao();
    // Both rows use the zero CPF. Only the CNS of the first one is referenced by the action row
    // below.
    b.executa(u"INSERT INTO TB_PROFISSIONAL VALUES (60, :CNS, '00000000000', 'COM ACAO')"_s, {{u"CNS"_s, kCns1}});
    b.executa(u"INSERT INTO TB_PROFISSIONAL VALUES (61, :CNS, '00000000000', 'SEM ACAO')"_s, {{u"CNS"_s, kCns2}});
    // Adds an attendance with sequence 1 and competence "202601", which the action row inserted
    // next also names.
    InsereAtendimentoMinimo(b, 1, u"202601"_s);
    b.executa(u"INSERT INTO TB_ATENDIMENTO_ACOES (SQ_ATENDIMENTO_ACOES, NU_CMPT_MOVIMENTO_ACOES, NU_LINHA, "
              u"NU_CNS_PROFISSIONAL) VALUES (1, '202601', 1, :CNS)"_s,
              {{u"CNS"_s, kCns1}});
    b.confirmaRetendo();

    TFrmCadastroProfissional f;
    mostraAtiva(&f);
    QCOMPARE(f.Lista->rowCount(), 2);
    // Selects by the name in column 3, because the grid's row order is not assumed.
    auto seleciona = [&](const QString &nome) {
        for (int i = 0; i < f.Lista->rowCount(); ++i)
            if (f.Lista->data(f.Lista->index(i, 3)).toString() == nome)
                f.GrdProfissional->setCurrentIndex(f.Lista->index(i, 3));
    };
    seleciona(u"COM ACAO"_s);
    // A linked professional is refused before any confirmation is asked, so the only text is the
    // refusal.
    QTest::mouseClick(f.BtnExcluir, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"NÃO SERÁ POSSÍVEL EXCLUIR O PROFISSIONAL.\n"
                                                  u"EXISTE ATENDIMENTO VINCULADO AO PROFISSIONAL!"_s});
    QCOMPARE(conta(b, u"SELECT COUNT(*) FROM TB_PROFISSIONAL"_s), 2);

    seleciona(u"SEM ACAO"_s);
    inst.mensagens.limpa();
    // The queued answer is consumed by the confirmation question. "No" leaves both rows in place.
    inst.mensagens.respostas = {Resposta::Nao};
    QTest::mouseClick(f.BtnExcluir, Qt::LeftButton);
    QCOMPARE(conta(b, u"SELECT COUNT(*) FROM TB_PROFISSIONAL"_s), 2);

    inst.mensagens.limpa();
    inst.mensagens.respostas = {Resposta::Sim};
    seleciona(u"SEM ACAO"_s);
    QTest::mouseClick(f.BtnExcluir, Qt::LeftButton);
    // The answer "Yes" deletes the row and reloads the list, which leaves one row.
    QCOMPARE(inst.mensagens.textos(),
             (QStringList{u"DESEJA EXCLUIR O PROFISSIONAL?"_s, u"PROFISSONAL EXCLUÍDO COM SUCESSO!"_s}));
    QCOMPARE(conta(b, u"SELECT COUNT(*) FROM TB_PROFISSIONAL"_s), 1);
    QCOMPARE(f.Lista->rowCount(), 1);
}

void TstCadastros::enterNoBotaoPressiona_data()
{
    QTest::addColumn<QString>("janela");
    QTest::addColumn<QString>("botao");
    // When set, the key sent is keypad Enter with `KeypadModifier` instead of Return.
    QTest::addColumn<bool>("teclado"); // the keypad's Enter instead of Return
    QTest::newRow("gestor confirmar") << u"gestor"_s << u"BtnConfirmar"_s << false;
    QTest::newRow("gestor confirmar teclado") << u"gestor"_s << u"BtnConfirmar"_s << true;
    QTest::newRow("gestor fechar") << u"gestor"_s << u"BtnFechar"_s << false;
    QTest::newRow("processar confirmar") << u"processar"_s << u"BtnConfirmar"_s << false;
    QTest::newRow("importar importar") << u"importar"_s << u"BtnImportar"_s << false;
    QTest::newRow("importar salvar") << u"importar"_s << u"BtnSalvar"_s << true;
    QTest::newRow("cadastro gravar") << u"cadastro"_s << u"BtnGravar"_s << false;
    QTest::newRow("erros retornar") << u"erros"_s << u"BtnRetornar"_s << false;
    QTest::newRow("profissional novo") << u"profissional"_s << u"BtnNovo"_s << false;
    QTest::newRow("profissional localizar") << u"profissional"_s << u"BtnLocalizar"_s << true;
    QTest::newRow("profissional excluir") << u"profissional"_s << u"BtnExcluir"_s << false;
    QTest::newRow("profissional gravar") << u"profissional"_s << u"BtnGravar"_s << false;
    QTest::newRow("profissional cancelar") << u"profissional"_s << u"BtnCancelar"_s << false;
    QTest::newRow("profissional fechar") << u"profissional"_s << u"BtnFechar"_s << false;
}

void TstCadastros::enterNoBotaoPressiona()
{
    QFETCH(QString, janela);
    QFETCH(QString, botao);
    QFETCH(bool, teclado);
    limpa();
    std::unique_ptr<QDialog> j = criaJanela(janela);
    mostraAtiva(j.get());
    auto *b = j->findChild<QPushButton *>(botao);
    QVERIFY(b && b->isEnabled());
    // `Qt::TabFocusReason` gives the button focus the way keyboard navigation would.
    b->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), b);
    QList<QPair<QPushButton *, QSignalSpy *>> espioes;
    // Every push button in the window is spied on, so a key that also fired a default button or a
    // neighbour is caught.
    for (QPushButton *outro : j->findChildren<QPushButton *>())
        espioes << qMakePair(outro, new QSignalSpy(outro, &QAbstractButton::clicked));
    QTest::keyClick(b, teclado ? Qt::Key_Enter : Qt::Key_Return, teclado ? Qt::KeypadModifier : Qt::NoModifier);
    // That button, once, and no other.
    for (const auto &[dono, e] : std::as_const(espioes))
        QCOMPARE(qMakePair(dono->objectName(), int(e->count())), qMakePair(dono->objectName(), dono == b ? 1 : 0));
    for (const auto &par : std::as_const(espioes))
        delete par.second;
}

void TstCadastros::botaoPadrao_data()
{
    QTest::addColumn<QString>("janela");
    QTest::addColumn<QStringList>("padrao");
    QTest::newRow("gestor") << u"gestor"_s << QStringList{u"BtnConfirmar"_s};
    QTest::newRow("processar") << u"processar"_s << QStringList{u"BtnConfirmar"_s};
    QTest::newRow("erros") << u"erros"_s << QStringList{u"BtnRetornar"_s};
    // A registration has none: Enter walks the fields and presses the
    // button it reaches.
    QTest::newRow("profissional") << u"profissional"_s << QStringList();
    QTest::newRow("cadastro") << u"cadastro"_s << QStringList();
}

void TstCadastros::botaoPadrao()
{
    QFETCH(QString, janela);
    QFETCH(QStringList, padrao);
    std::unique_ptr<QDialog> j = criaJanela(janela);
    mostraAtiva(j.get());
    // The comparison is on the whole list, so order and count both have to match.
    QCOMPARE(botoesPadrao(j.get()), padrao);
}

void TstCadastros::gestorSoPeloTeclado()
{
    // A clerk without a mouse: every field typed and left with Enter; the
    // last Enter reaches Confirmar and the next one saves.
    Banco &b = inst.dm->BDJUVO;
    b.iniciaTransacao();
    b.executa(u"DELETE FROM TB_GESTOR"_s);
    b.confirmaRetendo();
    TFrmCadastroGestor f;
    mostraAtiva(&f);
    // Each step names the widget that must have focus and the text to type. Empty text means only
    // Enter, which keeps the combo at AC and the radio at municipal.
    const QList<QPair<QWidget *, QString>> passos = {{f.EdtNomeGestor, u"prefeitura"_s},
                                                     {f.LstUF, QString()},
                                                     {f.EdtSigla, u"sms"_s},
                                                     {f.MskCNPJ, u"11222333000181"_s},
                                                     {f.EdtNomeSecretaria, u"secretaria"_s},
                                                     {f.EdtIBGE, u"120040"_s},
                                                     {f.RbMunicipal, QString()}};
    for (const auto &[campo, texto] : passos) {
        // Focus is checked before typing, so a broken tab order fails at the exact step where it
        // breaks.
        QCOMPARE(QApplication::focusWidget(), campo);
        if (!texto.isEmpty())
            QTest::keyClicks(campo, texto);
        QTest::keyClick(campo, Qt::Key_Return);
    }
    QCOMPARE(QApplication::focusWidget(), f.BtnConfirmar);
    QVERIFY(!f.Gravado());
    // The first Return on Confirmar saves. The stored sigla "sms" is uppercased and padded to six
    // characters, giving "SMS   ".
    QTest::keyClick(f.BtnConfirmar, Qt::Key_Return);
    QVERIFY(inst.mensagens.listasDeErros.isEmpty());
    QVERIFY(f.Gravado());
    QCOMPARE(linha(b, u"SELECT NO_GESTOR, CO_SIGLA, CO_IBGE FROM TB_GESTOR"_s),
             (QVariantList{u"PREFEITURA"_s, u"SMS   "_s, u"120040"_s}));
}

void TstCadastros::teclasDeFuncaoNoQuadro_data()
{
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("botao"); // empty: none is pressed
    QTest::newRow("F2") << int(Qt::Key_F2) << u"BtnNovo"_s;
    QTest::newRow("F3") << int(Qt::Key_F3) << u"BtnLocalizar"_s;
    // F4 belongs to Excluir, which is disabled on a bare frame, so nothing is clicked. F7 presses
    // nothing either.
    QTest::newRow("F4 desligado") << int(Qt::Key_F4) << QString();
    QTest::newRow("F5") << int(Qt::Key_F5) << u"BtnGravar"_s;
    QTest::newRow("F6") << int(Qt::Key_F6) << u"BtnCancelar"_s;
    QTest::newRow("F7") << int(Qt::Key_F7) << QString();
}

void TstCadastros::teclasDeFuncaoNoQuadro()
{
    QFETCH(int, tecla);
    QFETCH(QString, botao);
    // The frame itself binds the keys: every registration built on it has them.
    std::unique_ptr<QDialog> j = criaJanela(u"cadastro"_s);
    // Safe to cast because `criaJanela("cadastro")` builds a `TFrmPadraoCadastro`.
    auto &f = static_cast<TFrmPadraoCadastro &>(*j);
    mostraAtiva(&f);
    QVERIFY(!f.BtnExcluir->isEnabled());
    // The field comes from `criaJanela`. The keys go to a child widget, so the bindings must reach
    // the window from its fields.
    auto *campo = f.findChild<QLineEdit *>(u"EdtCampo"_s);
    campo->setFocus();
    QMap<QString, QSignalSpy *> espioes;
    // Fechar is spied on too, and no key may press it.
    for (QPushButton *b : {f.BtnNovo, f.BtnLocalizar, f.BtnExcluir, f.BtnGravar, f.BtnCancelar, f.BtnFechar})
        espioes.insert(b->objectName(), new QSignalSpy(b, &QAbstractButton::clicked));
    QTest::keyClick(campo, Qt::Key(tecla));
    for (auto i = espioes.cbegin(); i != espioes.cend(); ++i)
        QCOMPARE(qMakePair(i.key(), int(i.value()->count())), qMakePair(i.key(), i.key() == botao ? 1 : 0));
    // The window has to stay open after every key, including F6.
    QVERIFY(f.isVisible());
    qDeleteAll(espioes);
}

void TstCadastros::profissionalTeclasDeFuncao_data()
{
    // When set, F2 from the grid opens a new record before the key under test is sent.
    QTest::addColumn<bool>("naDigitacao"); // starts on the edit tab (after Novo)
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("aba");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<QStringList>("erros");
    // Every row expects the single stored professional to survive, because the queued answer is
    // always "No".
    QTest::newRow("F2 novo") << false << int(Qt::Key_F2) << u"TabDigitacao"_s << QStringList() << QStringList();
    QTest::newRow("F3 localizar") << true << int(Qt::Key_F3) << u"TabPesquisa"_s << QStringList() << QStringList();
    QTest::newRow("F4 excluir") << false << int(Qt::Key_F4) << u"TabPesquisa"_s
                                << QStringList{u"DESEJA EXCLUIR O PROFISSIONAL?"_s} << QStringList();
    QTest::newRow("F4 desligado na digitacao") << true << int(Qt::Key_F4) << u"TabDigitacao"_s << QStringList()
                                               << QStringList();
    QTest::newRow("F5 gravar") << true << int(Qt::Key_F5) << u"TabDigitacao"_s << QStringList()
                               << QStringList{u"Nome do Profissional não informado!"_s};
    QTest::newRow("F6 cancelar na lista") << false << int(Qt::Key_F6) << u"TabPesquisa"_s << QStringList()
                                          << QStringList();
    QTest::newRow("F6 cancelar na digitacao") << true << int(Qt::Key_F6) << u"TabDigitacao"_s << QStringList()
                                              << QStringList();
}

void TstCadastros::profissionalTeclasDeFuncao()
{
    QFETCH(bool, naDigitacao);
    QFETCH(int, tecla);
    QFETCH(QString, aba);
    QFETCH(QStringList, mensagens);
    QFETCH(QStringList, erros);
    limpa();
    insereProfissional(inst.dm->BDJUVO, 70, kCns1, kCpf1, u"JOSE"_s);
    TFrmCadastroProfissional f;
    mostraAtiva(&f);
    // Row 0, column 3, so F4 on the list has a record to ask about.
    f.GrdProfissional->setCurrentIndex(f.GrdProfissional->model()->index(0, 3));
    if (naDigitacao) {
        QTest::keyClick(f.GrdProfissional, Qt::Key_F2);
        f.EdtNome->setFocus();
        // The name is typed and then cleared, leaving an empty name on the new record. That is why
        // F5 reports a missing name.
        QTest::keyClicks(f.EdtNome, u"rascunho"_s);
        f.EdtNome->clear();
    }
    inst.mensagens.limpa();
    inst.mensagens.respostas = {Resposta::Nao};
    // The key goes to whichever widget holds focus, the way a user's key press would.
    QWidget *foco = QApplication::focusWidget();
    QVERIFY(foco);
    QTest::keyClick(foco, Qt::Key(tecla));
    QCOMPARE(f.PgcProfissional->currentWidget()->objectName(), aba);
    QCOMPARE(inst.mensagens.textos(), mensagens);
    // `value(0)` gives an empty list when no error list was shown, which matches the empty
    // expectation.
    QCOMPARE(inst.mensagens.listasDeErros.value(0), erros);
    QCOMPARE(conta(inst.dm->BDJUVO, u"SELECT COUNT(*) FROM TB_PROFISSIONAL"_s), 1);
    QVERIFY(f.isVisible());
}

void TstCadastros::profissionalAbreDaGrade_data()
{
    QTest::addColumn<int>("profissionais");
    // "enter sem escolher" is accepted here too: the test opens row 0 without choosing a row
    // first.
    QTest::addColumn<QString>("como"); // "linha", "abaixo" (empty space below the rows), "enter"
    QTest::addColumn<QString>("aberto"); // name opened; empty: none
    QTest::newRow("grade vazia") << 0 << u"abaixo"_s << QString();
    QTest::newRow("grade vazia enter") << 0 << u"enter"_s << QString();
    QTest::newRow("na linha") << 2 << u"linha"_s << u"SEGUNDO"_s;
    QTest::newRow("abaixo das linhas") << 2 << u"abaixo"_s << u"PRIMEIRO"_s;
    QTest::newRow("enter") << 2 << u"enter"_s << u"PRIMEIRO"_s;
    QTest::newRow("enter na primeira linha") << 2 << u"enter sem escolher"_s << QString(u"*"_s);
}

void TstCadastros::profissionalAbreDaGrade()
{
    QFETCH(int, profissionais);
    QFETCH(QString, como);
    QFETCH(QString, aberto);
    limpa();
    if (profissionais > 0) {
        insereProfissional(inst.dm->BDJUVO, 1, kCns1, kCpf1, u"PRIMEIRO"_s);
        insereProfissional(inst.dm->BDJUVO, 2, kCns2, QString(11, u'0'), u"SEGUNDO"_s);
    }
    TFrmCadastroProfissional f;
    f.resize(700, 500);
    mostraAtiva(&f);
    QTableView *g = f.GrdProfissional;
    QCOMPARE(g->model()->rowCount(), profissionais);
    // The row index of PRIMEIRO, or -1 when the grid is empty.
    int primeira = -1;
    for (int i = 0; i < profissionais; ++i)
        if (f.Lista->data(f.Lista->index(i, 3)).toString() == u"PRIMEIRO")
            primeira = i;
    if (como == u"enter sem escolher") {
        // Freshly opened, the list stands on its first row.
        QVERIFY(g->currentIndex().isValid());
        QCOMPARE(g->currentIndex().row(), 0);
        QVERIFY(g->selectionModel()->isRowSelected(0, QModelIndex()));
        // Nothing is chosen here: the expected name becomes row 0's name, and the step continues
        // as a plain Enter.
        aberto = f.Lista->data(f.Lista->index(0, 3)).toString();
        como = u"enter"_s;
    } else if (primeira >= 0) {
        // PRIMEIRO is made current so that "abaixo" and "enter" have a known row to open.
        g->setCurrentIndex(g->model()->index(primeira, 3));
    }
    if (como == u"enter") {
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Return);
    } else if (como == u"linha") {
        // `1 - primeira` picks the other row: 0 gives 1 and 1 gives 0. The double-click therefore
        // lands on SEGUNDO.
        const QRect r = g->visualRect(g->model()->index(1 - primeira, 3));
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
    } else {
        const QPoint abaixo(g->viewport()->width() / 2, g->viewport()->height() - 5);
        QVERIFY(!g->indexAt(abaixo).isValid());
        // A double-click below the rows opens the current row if there is one. On an empty grid it
        // reports that nothing is selected.
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, abaixo);
    }
    if (aberto.isEmpty()) {
        QCOMPARE(inst.mensagens.textos(), QStringList{u"NENHUM REGISTRO FOI SELECIONADO!"_s});
        QCOMPARE(f.PgcProfissional->currentWidget(), f.TabPesquisa);
    } else {
        QVERIFY(inst.mensagens.mostradas.isEmpty());
        QCOMPARE(f.PgcProfissional->currentWidget(), f.TabDigitacao);
        QCOMPARE(f.EdtNome->text(), aberto);
    }
}

void TstCadastros::profissionalZerosVazios()
{
    limpa();
    insereProfissional(inst.dm->BDJUVO, 1, QString(15, u'0'), QString(11, u'0'), u"SEM DOCUMENTOS"_s);
    insereProfissional(inst.dm->BDJUVO, 2, kCns1, kCpf1, u"COM DOCUMENTOS"_s);
    TFrmCadastroProfissional f;
    mostraAtiva(&f);
    QMap<QString, QStringList> exibidos;
    // Names are the map keys because the grid's row order is not assumed.
    for (int i = 0; i < 2; ++i)
        exibidos.insert(TextoExibido(f.GrdProfissional, i, 3),
                        {TextoExibido(f.GrdProfissional, i, 1), TextoExibido(f.GrdProfissional, i, 2)});
    // All-zero identifiers are shown as empty cells.
    QCOMPARE(exibidos.value(u"SEM DOCUMENTOS"_s), (QStringList{QString(), QString()}));
    QCOMPARE(exibidos.value(u"COM DOCUMENTOS"_s), (QStringList{kCns1, kCpf1}));
    // Only shown so: the list keeps the stored values.
    QSet<QString> guardados;
    for (int i = 0; i < 2; ++i)
        guardados << f.Lista->data(f.Lista->index(i, 1)).toString();
    QVERIFY(guardados.contains(QString(15, u'0')));
}

void TstCadastros::profissionalColunas()
{
    limpa();
    insereProfissional(inst.dm->BDJUVO, 1, u"898000000000003"_s, u"99999999999"_s,
                       u"MARIA APARECIDA DOS SANTOS SIL"_s);
    TFrmCadastroProfissional f;
    f.resize(620, 420);
    mostraAtiva(&f);
    QTableView *g = f.GrdProfissional;
    QHeaderView *h = g->horizontalHeader();
    // CNS and CPF whole, titles whole; the name takes what remains.
    for (int c : {1, 2}) {
        // Each identifier column is at least as wide as its widest cell and its header. The row
        // number is attached to the failure message.
        QVERIFY2(g->columnWidth(c) >= static_cast<QAbstractItemView *>(g)->sizeHintForColumn(c), qPrintable(QString::number(c)));
        QVERIFY(g->columnWidth(c) >= h->sectionSizeHint(c));
    }
    // Fifteen '8' characters in the grid's font have to fit in the CNS column.
    QVERIFY(g->columnWidth(1) >= g->fontMetrics().horizontalAdvance(QString(15, u'8')));
    QCOMPARE(h->sectionResizeMode(3), QHeaderView::Stretch);
    // Columns 1 to 3 fill the viewport exactly, with column 0 hidden and column 3 stretching.
    QCOMPARE(g->columnWidth(1) + g->columnWidth(2) + g->columnWidth(3), g->viewport()->width());
    // Still so after the list is opened again.
    QTest::mouseClick(f.BtnLocalizar, Qt::LeftButton);
    QVERIFY(g->columnWidth(1) >= static_cast<QAbstractItemView *>(g)->sizeHintForColumn(1));
    QCOMPARE(h->sectionResizeMode(3), QHeaderView::Stretch);
}

void TstCadastros::profissionalCampoErradoVerificaDeNovo_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("seguinte");
    // Each row gives the field, a value that fails its check, the message expected, and the field
    // Enter moves to once the value is valid or empty.
    QTest::newRow("cns") << u"MskCNS"_s << u"123"_s << u"CNS INVÁLIDO!"_s << u"MskCPF"_s;
    QTest::newRow("cpf") << u"MskCPF"_s << u"11111111111"_s << u"CPF INVÁLIDO!"_s << u"EdtNome"_s;
}

void TstCadastros::profissionalCampoErradoVerificaDeNovo()
{
    QFETCH(QString, campo);
    QFETCH(QString, digitado);
    QFETCH(QString, mensagem);
    QFETCH(QString, seguinte);
    limpa();
    TFrmCadastroProfissional f;
    mostraAtiva(&f);
    // F2 from the grid starts a new record.
    QTest::keyClick(f.GrdProfissional, Qt::Key_F2);
    auto *e = f.findChild<QLineEdit *>(campo);
    e->setFocus();
    QTest::keyClicks(e, digitado);
    // Every Enter on the still wrong value checks it again and brings the
    // cursor back.
    for (int vez = 1; vez <= 3; ++vez) {
        QTest::keyClick(e, Qt::Key_Return);
        // `QStringList(vez, mensagem)` holds `vez` copies, so the messages pile up one per Enter:
        // 1, 2, then 3.
        QCOMPARE(inst.mensagens.textos(), QStringList(vez, mensagem));
        QTRY_COMPARE(QApplication::focusWidget(), e);
        QVERIFY(e->property("invalido").toBool());
        // A wrong value is marked with the "invalido" property and a red base colour.
        QCOMPARE(e->palette().color(QPalette::Base), QColor(Qt::red));
    }
    // Emptied, it is white at once, before the cursor leaves.
    e->selectAll();
    // Deleting the text clears the mark at once, before any Enter or focus change.
    QTest::keyClick(e, Qt::Key_Delete);
    QVERIFY(!e->property("invalido").toBool());
    QCOMPARE(e->palette().color(QPalette::Base), QColor(Qt::white));
    QTest::keyClick(e, Qt::Key_Return);
    // An empty field passes: Enter moves on without a new message, so the count stays at 3.
    QCOMPARE(QApplication::focusWidget()->objectName(), seguinte);
    QCOMPARE(inst.mensagens.textos().size(), 3);
    // Wrong again, then left for Cancelar with the mouse: no check, and
    // emptying it still whitens it.
    e->setFocus();
    QTest::keyClicks(e, digitado);
    QTest::keyClick(e, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), e);
    QVERIFY(e->property("invalido").toBool());
    QTest::mouseClick(f.BtnCancelar, Qt::LeftButton);
    // The last wrong value gives the fourth message. Clicking Cancelar adds none and clears the
    // field's mark.
    QCOMPARE(inst.mensagens.textos().size(), 4);
    QVERIFY(!e->property("invalido").toBool());
}

void TstCadastros::profissionalNomePeloTeclado()
{
    limpa();
    TFrmCadastroProfissional f;
    mostraAtiva(&f);
    QTest::keyClick(f.GrdProfissional, Qt::Key_F2);
    QCOMPARE(QApplication::focusWidget(), f.MskCNS);
    // Empty CNS and CPF pass on Enter with no message.
    QTest::keyClick(f.MskCNS, Qt::Key_Return);
    QTest::keyClick(f.MskCPF, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.EdtNome);
    QTest::keyClicks(f.EdtNome, u"aa"_s);
    // Leaving the name with Enter checks it, and goes on to Gravar.
    QTest::keyClick(f.EdtNome, Qt::Key_Return);
    // Leaving the name shows the message in capitals, yet focus still moves on to Gravar, while a
    // wrong CNS or CPF keeps the cursor.
    QCOMPARE(inst.mensagens.textos(), QStringList{u"NOME DO PROFISSIONAL INVÁLIDO!"_s});
    QVERIFY(f.EdtNome->property("invalido").toBool());
    QCOMPARE(QApplication::focusWidget(), f.BtnGravar);
    QTest::keyClick(f.BtnGravar, Qt::Key_Return);
    // Gravar reports the same failure in its error list, with mixed-case text.
    QCOMPARE(inst.mensagens.listasDeErros,
             QList<QStringList>{QStringList{u"Nome do Profissional INVÁLIDO!"_s}});
    // Back to the name with Shift+Tab, mended, and saved from the keyboard.
    inst.mensagens.limpa();
    f.BtnGravar->setFocus();
    // Shift+Tab from Gravar goes back to the name.
    QTest::keyClick(f.BtnGravar, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), f.EdtNome);
    // Left again while still wrong: checked again.
    QTest::keyClick(f.EdtNome, Qt::Key_Return);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"NOME DO PROFISSIONAL INVÁLIDO!"_s});
    inst.mensagens.limpa();
    // Focus had moved on to Gravar again, so a second Shift+Tab returns to the name before
    // retyping it.
    QTest::keyClick(f.BtnGravar, Qt::Key_Backtab, Qt::ShiftModifier);
    f.EdtNome->selectAll();
    QTest::keyClicks(f.EdtNome, u"maria da silva"_s);
    QTest::keyClick(f.EdtNome, Qt::Key_Return);
    QVERIFY(!f.EdtNome->property("invalido").toBool());
    // After a valid name, focus is on Gravar. Return there saves the uppercased name.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"CONCLUÍDO COM SUCESSO!"_s});
    QCOMPARE(linha(inst.dm->BDJUVO, u"SELECT NO_PROFISSIONAL FROM TB_PROFISSIONAL"_s),
             QVariantList{u"MARIA DA SILVA"_s});
}

void TstCadastros::profissionalIdentificadoresSoLeitura()
{
    limpa();
    // A CNS that no longer passes the check, stored long ago.
    const QString cnsAntigo = u"123456789012345"_s;
    insereProfissional(inst.dm->BDJUVO, 80, cnsAntigo, kCpf1, u"JOSE"_s);
    TFrmCadastroProfissional f;
    mostraAtiva(&f);
    f.AbreProfissional(0);
    // On an existing record the CNS and CPF are read-only and only the name can be edited.
    QVERIFY(f.MskCNS->isReadOnly());
    QVERIFY(f.MskCPF->isReadOnly());
    QVERIFY(!f.EdtNome->isReadOnly());
    // Nothing typed there changes them, and leaving them checks nothing.
    f.MskCPF->setFocus();
    QTest::keyClicks(f.MskCPF, u"111"_s);
    // The typed digits are ignored, so the stored CPF is still displayed.
    QCOMPARE(RetiraMascara(f.MskCPF->text()), kCpf1);
    f.MskCNS->setFocus(Qt::TabFocusReason);
    f.EdtNome->setFocus(Qt::TabFocusReason);
    QVERIFY(inst.mensagens.mostradas.isEmpty());
    // Nor do they stop a new name: they are not written.
    f.EdtNome->setText(u"JOSE DA SILVA"_s);
    // F5 saves without checking the read-only identifiers. The stored CNS that would fail the
    // check is kept unchanged.
    QTest::keyClick(f.EdtNome, Qt::Key_F5);
    QVERIFY(inst.mensagens.listasDeErros.isEmpty());
    QCOMPARE(linha(inst.dm->BDJUVO, u"SELECT NU_CNS, NU_CPF, NO_PROFISSIONAL FROM TB_PROFISSIONAL"_s),
             (QVariantList{cnsAntigo, kCpf1, u"JOSE DA SILVA"_s}));
    inst.mensagens.limpa();
    f.AbreProfissional(0);
    // A new record (Cancelar on the edit tab starts one) opens them again.
    QTest::keyClick(f.EdtNome, Qt::Key_F6);
    QVERIFY(f.NovoRegistro);
    QVERIFY(!f.MskCNS->isReadOnly());
    QVERIFY(!f.MskCPF->isReadOnly());
    QTest::keyClicks(f.MskCNS, kCns2);
    QCOMPARE(RetiraMascara(f.MskCNS->text()), kCns2);
}

QTEST_MAIN(TstCadastros)
#include "tst_cadastros.moc"
