#include "app/UPrincipal.h"
#include "comum/Instalacao.h"
#include "comum/Janelas.h"
#include "data/ModeloConsulta.h"
#include "registries/UCadastroGestor.h"
#include "registries/UCadastroProfissional.h"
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
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString kCns1 = u"291417776310002"_s;
const QString kCns2 = u"349786907360018"_s;
const QString kCpf1 = u"52998224725"_s;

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

int conta(Banco &b, const QString &sql)
{
    const QVariantList v = linha(b, sql);
    return v.isEmpty() ? -1 : v[0].toInt();
}

} // namespace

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

private:
    void limpa();
    InstalacaoTeste inst;
};

void TstCadastros::initTestCase()
{
    QVERIFY(inst.inicia());
}

void TstCadastros::init()
{
    DMJUVO = inst.dm.get();
    inst.mensagens.limpa();
    inst.mensagens.respostas.clear();
}

void TstCadastros::limpa()
{
    Banco &b = inst.dm->BDJUVO;
    b.iniciaTransacao();
    b.executa(u"DELETE FROM TB_PROFISSIONAL"_s);
    b.executa(u"DELETE FROM TB_ATENDIMENTO"_s);
    b.confirmaRetendo();
}

void TstCadastros::gestorSeisFaltas()
{
    TFrmCadastroGestor f;
    mostraAtiva(&f);
    QCOMPARE(QApplication::focusWidget(), f.EdtNomeGestor);
    f.LstUF->setEditable(true); // an empty state text, as an unfilled list would give
    f.LstUF->setEditText(QString());
    QTest::mouseClick(f.BtnConfirmar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.listasDeErros.size(), 1);
    QCOMPARE(inst.mensagens.listasDeErros[0],
             (QStringList{u"Nome do órgão responsável não informado"_s, u"UF não informada"_s,
                          u"Sigla não informada"_s, u"CNPJ não informado"_s, u"Nome da Secretaria não informado"_s,
                          u"IBGE não informado"_s}));
    QCOMPARE(conta(inst.dm->BDJUVO, u"SELECT COUNT(*) FROM TB_GESTOR"_s), 0);
    QVERIFY(f.isVisible());
}

void TstCadastros::gestorInsereEDepoisAltera()
{
    Banco &b = inst.dm->BDJUVO;
    {
        TFrmCadastroGestor f;
        mostraAtiva(&f);
        QCOMPARE(f.LstUF->currentText(), u"AC,ACRE"_s);
        QVERIFY(f.RbMunicipal->isChecked());
        QCOMPARE(f.LstInstrumento->currentText(), u"PSI"_s);
        QVERIFY(!f.LstInstrumento->isEnabled());
        QTest::keyClicks(f.EdtNomeGestor, u"  prefeitura  "_s);
        QCOMPARE(f.EdtNomeGestor->text(), u"  PREFEITURA  "_s);
        QTest::keyClick(f.EdtNomeGestor, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.LstUF);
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
    QCOMPARE(linha(b, u"SELECT * FROM TB_GESTOR"_s),
             (QVariantList{1, u"PREFEITURA"_s, u"SP"_s, u" SMS  "_s, u"11222333000181"_s, u"SECRETARIA MUNICIPAL"_s,
                           u"355030"_s, u"E"_s, u"1"_s}));
    QCOMPARE(inst.dm->IBGEGestor, u"355030"_s);
    QCOMPARE(inst.dm->CodigoUFGestor, u"35"_s);
    {
        TFrmCadastroGestor f;
        QCOMPARE(f.LstUF->currentText(), u"SP,SAO PAULO"_s);
        QVERIFY(f.RbEstadual->isChecked());
        QCOMPARE(f.EdtNomeGestor->text(), u"PREFEITURA"_s);
        QCOMPARE(RetiraMascara(f.MskCNPJ->text()), u"11222333000181"_s);
        f.EdtNomeGestor->setText(u"OUTRO NOME"_s);
        f.RbMunicipal->setChecked(true);
        QTest::mouseClick(f.BtnConfirmar, Qt::LeftButton);
        QVERIFY(f.Gravado());
    }
    QCOMPARE(conta(b, u"SELECT COUNT(*) FROM TB_GESTOR"_s), 1);
    const QVariantList depois = linha(b, u"SELECT SQ_GESTOR, NO_GESTOR, TP_SECRETARIA FROM TB_GESTOR"_s);
    QCOMPARE(depois, (QVariantList{1, u"OUTRO NOME"_s, u"M"_s}));
    QCOMPARE(inst.dm->NomeGestor, u"OUTRO NOME"_s);
}

void TstCadastros::gestorLiberaMenusSemReiniciar()
{
    Banco &b = inst.dm->BDJUVO;
    b.iniciaTransacao();
    b.executa(u"DELETE FROM TB_GESTOR"_s);
    b.confirmaRetendo();
    TFrmPrincipal w;
    w.show();
    QVERIFY(!w.Menu(u"MnuConsulta"_s)->menuAction()->isEnabled());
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
    QCOMPARE(f.LstErros->count(), 3);
    QCOMPARE(f.LstErros->item(2)->text(), u"TRÊS"_s);
    QCOMPARE(QApplication::focusWidget(), f.BtnRetornar);
    QTest::keyClick(f.BtnRetornar, Qt::Key_Return);
    QVERIFY(!f.isVisible());
}

void TstCadastros::quadrosDeBotoes()
{
    TFrmPadraoProcessar processar;
    QCOMPARE(processar.BtnConfirmar->text(), u"Confirmar"_s);
    QCOMPARE(processar.BtnFechar->toolTip(), u"Fechar Formulário"_s);

    TFrmPadraoImportar importar;
    mostraAtiva(&importar);
    QCOMPARE(importar.BtnSalvar->toolTip(), u"Salvar no arquivo"_s);
    QVERIFY(importar.BtnProtocolo->isHidden());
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
    auto estados = [&] {
        return QList<bool>{f.BtnNovo->isEnabled(), f.BtnGravar->isEnabled(), f.BtnCancelar->isEnabled(),
                           f.BtnExcluir->isEnabled(), f.BtnLocalizar->isEnabled(), f.BtnFechar->isEnabled()};
    };
    QCOMPARE(f.BtnNovo->text(), u"Novo\n[F2]"_s);
    QCOMPARE(f.BtnGravar->text(), u"Gravar\n[F5]"_s);
    QCOMPARE(f.PgcProfissional->currentWidget(), f.TabPesquisa);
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
    f.MskCNS->setText(kCns1);
    f.EdtNome->setText(u"ANTONIO"_s);
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.listasDeErros, QList<QStringList>{QStringList{u"CNS INVÁLIDO!"_s}});
    f.MskCNS->clear();
    f.MskCPF->setText(kCpf1);
    inst.mensagens.limpa();
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.listasDeErros, QList<QStringList>{QStringList{u"CPF INVÁLIDO!"_s}});
    // Several failures are listed together, in the order of the checks.
    inst.mensagens.limpa();
    f.EdtNome->setText(u"AA"_s);
    f.MskCNS->setText(u"123"_s);
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    const QList<QStringList> esperadas = {{u"Nome do Profissional INVÁLIDO!"_s, u"CPF INVÁLIDO!"_s, u"CNS INVÁLIDO!"_s}};
    QCOMPARE(inst.mensagens.listasDeErros, esperadas);
    QCOMPARE(conta(inst.dm->BDJUVO, u"SELECT COUNT(*) FROM TB_PROFISSIONAL"_s), 1);
}

void TstCadastros::profissionalEdicaoNaoSondaNemMudaCpf()
{
    limpa();
    Banco &b = inst.dm->BDJUVO;
    b.iniciaTransacao();
    b.executa(u"INSERT INTO TB_PROFISSIONAL VALUES (50, :CNS, :CPF, 'JOSE')"_s,
              {{u"CNS"_s, kCns1}, {u"CPF"_s, kCpf1}});
    b.confirmaRetendo();
    TFrmCadastroProfissional f;
    mostraAtiva(&f);
    QCOMPARE(f.Lista->rowCount(), 1);
    QCOMPARE(f.Lista->headerData(3, Qt::Horizontal).toString(), u"NOME"_s);
    QVERIFY(f.GrdProfissional->isColumnHidden(0));
    f.AbreProfissional(0);
    QCOMPARE(f.PgcProfissional->currentWidget(), f.TabDigitacao);
    QCOMPARE(RetiraMascara(f.MskCNS->text()), kCns1);
    QVERIFY(!f.NovoRegistro);
    f.MskCPF->setText(u"11144477735"_s);
    f.EdtNome->setText(u"JOSE NOVO"_s);
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    QVERIFY(inst.mensagens.listasDeErros.isEmpty());
    QCOMPARE(linha(b, u"SELECT NU_CNS, NU_CPF, NO_PROFISSIONAL FROM TB_PROFISSIONAL"_s),
             (QVariantList{kCns1, kCpf1, u"JOSE NOVO"_s}));
}

void TstCadastros::profissionalGradeVazia()
{
    limpa();
    TFrmCadastroProfissional f;
    mostraAtiva(&f);
    QCOMPARE(f.Lista->rowCount(), 0);
    f.AbreProfissional(-1);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"NENHUM REGISTRO FOI SELECIONADO!"_s});
    QCOMPARE(f.PgcProfissional->currentWidget(), f.TabPesquisa);
    inst.mensagens.limpa();
    QTest::mouseClick(f.BtnExcluir, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"NÃO HÁ DADOS PARA SEREM EXCLUÍDOS!"_s});
}

void TstCadastros::profissionalVerificaAoSair()
{
    limpa();
    TFrmCadastroProfissional f;
    mostraAtiva(&f);
    QTest::mouseClick(f.BtnNovo, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), f.MskCNS);
    QTest::keyClicks(f.MskCNS, u"123"_s);
    QTest::keyClick(f.MskCNS, Qt::Key_Return);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"CNS INVÁLIDO!"_s});
    QCOMPARE(RetiraMascara(f.MskCNS->text()), u"000000000000123"_s);
    QTRY_COMPARE(QApplication::focusWidget(), f.MskCNS);
    QVERIFY(f.MskCNS->property("invalido").toBool());

    // Leaving for Cancelar checks nothing.
    inst.mensagens.limpa();
    f.MskCNS->setText(u"999"_s);
    f.BtnCancelar->setFocus();
    QVERIFY(inst.mensagens.mostradas.isEmpty());
}

void TstCadastros::profissionalExclusao()
{
    limpa();
    Banco &b = inst.dm->BDJUVO;
    b.iniciaTransacao();
    b.executa(u"INSERT INTO TB_PROFISSIONAL VALUES (60, :CNS, '00000000000', 'COM ACAO')"_s, {{u"CNS"_s, kCns1}});
    b.executa(u"INSERT INTO TB_PROFISSIONAL VALUES (61, :CNS, '00000000000', 'SEM ACAO')"_s, {{u"CNS"_s, kCns2}});
    InsereAtendimentoMinimo(b, 1, u"202601"_s);
    b.executa(u"INSERT INTO TB_ATENDIMENTO_ACOES (SQ_ATENDIMENTO_ACOES, NU_CMPT_MOVIMENTO_ACOES, NU_LINHA, "
              u"NU_CNS_PROFISSIONAL) VALUES (1, '202601', 1, :CNS)"_s,
              {{u"CNS"_s, kCns1}});
    b.confirmaRetendo();

    TFrmCadastroProfissional f;
    mostraAtiva(&f);
    QCOMPARE(f.Lista->rowCount(), 2);
    auto seleciona = [&](const QString &nome) {
        for (int i = 0; i < f.Lista->rowCount(); ++i)
            if (f.Lista->data(f.Lista->index(i, 3)).toString() == nome)
                f.GrdProfissional->setCurrentIndex(f.Lista->index(i, 3));
    };
    seleciona(u"COM ACAO"_s);
    QTest::mouseClick(f.BtnExcluir, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"NÃO SERÁ POSSÍVEL EXCLUIR O PROFISSIONAL.\n"
                                                  u"EXISTE ATENDIMENTO VINCULADO AO PROFISSIONAL!"_s});
    QCOMPARE(conta(b, u"SELECT COUNT(*) FROM TB_PROFISSIONAL"_s), 2);

    seleciona(u"SEM ACAO"_s);
    inst.mensagens.limpa();
    inst.mensagens.respostas = {Resposta::Nao};
    QTest::mouseClick(f.BtnExcluir, Qt::LeftButton);
    QCOMPARE(conta(b, u"SELECT COUNT(*) FROM TB_PROFISSIONAL"_s), 2);

    inst.mensagens.limpa();
    inst.mensagens.respostas = {Resposta::Sim};
    seleciona(u"SEM ACAO"_s);
    QTest::mouseClick(f.BtnExcluir, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(),
             (QStringList{u"DESEJA EXCLUIR O PROFISSIONAL?"_s, u"PROFISSONAL EXCLUÍDO COM SUCESSO!"_s}));
    QCOMPARE(conta(b, u"SELECT COUNT(*) FROM TB_PROFISSIONAL"_s), 1);
    QCOMPARE(f.Lista->rowCount(), 1);
}

QTEST_MAIN(TstCadastros)
#include "tst_cadastros.moc"
