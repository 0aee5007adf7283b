/*
 * Builds three dialog frames on one pattern: montaJanela puts a content widget above an empty
 * button bar, botao appends buttons that Enter does not press by default, and each constructor
 * wires its buttons to virtual handlers a window overrides. The registration frame tracks the
 * record's stage through the enabled buttons that estados sets, moving between stages as Novo,
 * Localizar, Cancelar and Gravar run, and binds F2 to F6 to its buttons. The import frame's window
 * flags ask for a title bar with no close-button hint, and it strips auto-default from its buttons
 * when shown.
 */
#include "ui/UPadroes.h"

#include "ui/Entrada.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The object name lets the button be found by name, and the shortcut names are built from it. The
// 40-pixel height leaves room for the two-line captions of MostraTeclasNosBotoes.
QPushButton *botao(QHBoxLayout *barra, const QString &nome, const QString &texto, const QString &dica)
{
    auto *b = new QPushButton(texto);
    b->setObjectName(nome);
    b->setToolTip(dica);
    b->setAutoDefault(false);
    b->setMinimumHeight(40);
    barra->addWidget(b);
    return b;
}

// barra is an out-parameter. The caller gets the still-empty button bar to fill, and the returned
// widget takes the window's fields along with all the stretch.
QWidget *montaJanela(QDialog *janela, QHBoxLayout *&barra)
{
    auto *conteudo = new QWidget;
    conteudo->setObjectName(u"Conteudo"_s);
    barra = new QHBoxLayout;
    auto *layout = new QVBoxLayout(janela);
    layout->addWidget(conteudo, 1);
    layout->addLayout(barra);
    return conteudo;
}

} // namespace

TFrmPadraoCadastro::TFrmPadraoCadastro(QWidget *parent) : QDialog(parent)
{
    QHBoxLayout *barra;
    Conteudo = montaJanela(this, barra);
    BtnNovo = botao(barra, u"BtnNovo"_s, u"Novo"_s, u"Novo Registro"_s);
    BtnLocalizar = botao(barra, u"BtnLocalizar"_s, u"Localizar"_s, u"Localizar Registro"_s);
    BtnExcluir = botao(barra, u"BtnExcluir"_s, u"Excluir"_s, u"Excluir Registro"_s);
    BtnGravar = botao(barra, u"BtnGravar"_s, u"Gravar"_s, u"Gravar Inclusão ou Alteração"_s);
    BtnCancelar = botao(barra, u"BtnCancelar"_s, u"Cancelar"_s, u"Cancelar Operação"_s);
    barra->addStretch();
    BtnFechar = botao(barra, u"BtnFechar"_s, u"&Fechar"_s, u"Fechar Formulário"_s);
    Entrada = new ConvencoesEntrada(this);
    // The idle state: Novo, Gravar, Cancelar and Localizar are on, and Excluir is off.
    estados(true, true, true, false, true);
    connect(BtnNovo, &QPushButton::clicked, this, [this] { Novo(); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { Gravar(); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { Cancelar(); });
    connect(BtnExcluir, &QPushButton::clicked, this, [this] { Excluir(); });
    connect(BtnLocalizar, &QPushButton::clicked, this, [this] { Localizar(); });
    // Fechar goes straight to QDialog::reject, not through a virtual handler.
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::reject);

    // The keys the captions name ("Novo\n[F2]" ...), wherever the cursor is.
    const std::pair<Qt::Key, QPushButton *> teclas[] = {{Qt::Key_F2, BtnNovo},
                                                        {Qt::Key_F3, BtnLocalizar},
                                                        {Qt::Key_F4, BtnExcluir},
                                                        {Qt::Key_F5, BtnGravar},
                                                        {Qt::Key_F6, BtnCancelar}};
    for (const auto &[tecla, b] : teclas) {
        auto *atalho = new QShortcut(QKeySequence(tecla), this);
        // The shortcut is named after its button, e.g. AtalhoBtnNovo.
        atalho->setObjectName(u"Atalho"_s + b->objectName());
        // A shortcut fires whatever its button's state, so the lambda checks the button itself: a
        // disabled or hidden button ignores its key.
        connect(atalho, &QShortcut::activated, b, [b] {
            if (b->isEnabled() && b->isVisible())
                b->click();
        });
    }
}

void TFrmPadraoCadastro::keyPressEvent(QKeyEvent *evento)
{
    // Any Esc is swallowed, with or without modifiers, so QDialog never gets to reject the window.
    if (evento->key() == Qt::Key_Escape) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void TFrmPadraoCadastro::MostraTeclasNosBotoes()
{
    BtnNovo->setText(u"Novo\n[F2]"_s);
    BtnLocalizar->setText(u"Localizar\n[F3]"_s);
    BtnExcluir->setText(u"Excluir\n[F4]"_s);
    BtnGravar->setText(u"Gravar\n[F5]"_s);
    BtnCancelar->setText(u"Cancelar\n[F6]"_s);
}

void TFrmPadraoCadastro::GravarAposUltimoCampo(QWidget *ultimo)
{
    // Chains the tab order from the last field to Gravar, then Cancelar, then Fechar.
    setTabOrder(ultimo, BtnGravar);
    setTabOrder(BtnGravar, BtnCancelar);
    setTabOrder(BtnCancelar, BtnFechar);
}

void TFrmPadraoCadastro::estados(bool novo, bool gravar, bool cancelar, bool excluir, bool localizar)
{
    BtnNovo->setEnabled(novo);
    BtnGravar->setEnabled(gravar);
    BtnCancelar->setEnabled(cancelar);
    BtnExcluir->setEnabled(excluir);
    BtnLocalizar->setEnabled(localizar);
    // Fechar is on in every state, so the window can always be left.
    BtnFechar->setEnabled(true);
}

void TFrmPadraoCadastro::Novo()
{
    // A record being created has nothing to delete yet, so Excluir stays off. NovoRegistro marks
    // the record as new.
    estados(false, true, true, false, true);
    NovoRegistro = true;
}

void TFrmPadraoCadastro::Localizar()
{
    // After a lookup Gravar is off and NovoRegistro is cleared.
    estados(true, false, true, false, true);
    NovoRegistro = false;
}

void TFrmPadraoCadastro::Cancelar()
{
    // Cancelar returns to the same state as Localizar.
    estados(true, false, true, false, true);
    NovoRegistro = false;
}

void TFrmPadraoCadastro::Gravar()
{
    // After a save the frame goes straight into a new record. The call is virtual, so a window's
    // Novo override runs as well.
    Novo();
}

TFrmPadraoProcessar::TFrmPadraoProcessar(QWidget *parent) : QDialog(parent)
{
    QHBoxLayout *barra;
    Conteudo = montaJanela(this, barra);
    barra->addStretch();
    BtnConfirmar = botao(barra, u"BtnConfirmar"_s, u"Confirmar"_s, QString());
    BtnFechar = botao(barra, u"BtnFechar"_s, u"&Fechar"_s, u"Fechar Formulário"_s);
    // Unlike every other button built here, Confirmar is marked as the default one.
    BtnConfirmar->setDefault(true);
    Entrada = new ConvencoesEntrada(this);
    Entrada->ignoraAoSairPara(BtnFechar);
    connect(BtnConfirmar, &QPushButton::clicked, this, [this] { Confirmar(); });
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmPadraoImportar::TFrmPadraoImportar(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    QHBoxLayout *barra;
    Conteudo = montaJanela(this, barra);
    barra->addStretch();
    BtnImportar = botao(barra, u"BtnImportar"_s, u"Importar"_s, QString());
    BtnSalvar = botao(barra, u"BtnSalvar"_s, u"Salvar"_s, u"Salvar no arquivo"_s);
    BtnProtocolo = botao(barra, u"BtnProtocolo"_s, u"Protocolo"_s, QString());
    // Protocolo is built hidden and stays so unless a window shows it.
    BtnProtocolo->setVisible(false);
    BtnFechar = botao(barra, u"BtnFechar"_s, u"&Fechar"_s, QString());
    Entrada = new ConvencoesEntrada(this);
    Entrada->ignoraAoSairPara(BtnFechar);
    connect(BtnImportar, &QPushButton::clicked, this, [this] { Importar(); });
    connect(BtnSalvar, &QPushButton::clicked, this, [this] { Salvar(); });
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmPadraoImportar::showEvent(QShowEvent *evento)
{
    // Shown without a default button, Qt makes the first auto-default
    // button of the window the default one: a window's own button (a file
    // chooser) would then be pressed by Enter in a list or in the history.
    // Enter presses only the button it is on (the entry conventions).
    for (QPushButton *b : findChildren<QPushButton *>())
        if (!b->isDefault())
            b->setAutoDefault(false);
    QDialog::showEvent(evento);
}

QString TFrmPadraoImportar::EscolheArquivo(const QString &pastaInicial)
{
    // Each filter lists both letter cases. An empty string comes back when the user cancels the
    // chooser.
    return QFileDialog::getOpenFileName(this, QString(), pastaInicial,
                                        u"Documentos Zip (*.zip *.ZIP);;Documentos Txt (*.txt *.TXT)"_s);
}
