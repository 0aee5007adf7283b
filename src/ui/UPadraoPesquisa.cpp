/*
 * Builds the search frame's layout and button bar, then routes every way of closing through two
 * virtual handlers: Selecionar accepts, while Fechar, the title-bar close and Esc all end in
 * QDialog::reject.
 */
#include "ui/UPadraoPesquisa.h"

#include "ui/Entrada.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmPadraoPesquisa::TFrmPadraoPesquisa(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(u"Pesquisa"_s);
    Conteudo = new QWidget;
    Conteudo->setObjectName(u"Conteudo"_s);
    auto *barra = new QHBoxLayout;
    barra->addStretch();
    BtnSelecionar = new QPushButton(u"Selecionar"_s);
    BtnSelecionar->setObjectName(u"BtnSelecionar"_s);
    BtnFechar = new QPushButton(u"&Fechar"_s);
    BtnFechar->setObjectName(u"BtnFechar"_s);
    for (QPushButton *b : {BtnSelecionar, BtnFechar}) {
        // Enter belongs to the fields: it presses only the button it is on.
        b->setAutoDefault(false);
        b->setMinimumHeight(32);
        barra->addWidget(b);
    }
    // The default button: its frame tells the confirming button apart.
    BtnSelecionar->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Conteudo, 1);
    layout->addLayout(barra);
    Entrada = new ConvencoesEntrada(this);
    Entrada->ignoraAoSairPara(BtnFechar);
    // The lambdas call the virtual handlers, so a window's override runs on the click.
    connect(BtnSelecionar, &QPushButton::clicked, this, [this] { Selecionar(); });
    connect(BtnFechar, &QPushButton::clicked, this, [this] { Fechar(); });
}

void TFrmPadraoPesquisa::Selecionar()
{
    accept();
}

void TFrmPadraoPesquisa::Fechar()
{
    // Calls the base reject directly: reject() is overridden to call Fechar, so calling
    // this->reject() here would recurse.
    QDialog::reject();
}

void TFrmPadraoPesquisa::reject()
{
    Fechar();
}

void TFrmPadraoPesquisa::keyPressEvent(QKeyEvent *evento)
{
    // Only a bare Esc is taken, and it clicks the button instead of rejecting, so it runs the same
    // Fechar a window may extend.
    if (evento->key() == Qt::Key_Escape && evento->modifiers() == Qt::NoModifier) {
        evento->accept();
        BtnFechar->click();
        return;
    }
    QDialog::keyPressEvent(evento);
}
