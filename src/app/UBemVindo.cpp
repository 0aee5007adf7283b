/*
 * A frameless welcome dialog that offers to import the registries of the previous version. The
 * constructor stacks an enlarged bold title, word-wrapped paragraphs and two buttons. Importar
 * sets the flag that ImportarEscolhido() reports and accepts the dialog; Fechar rejects it. The
 * opener reads the flag after exec returns.
 */
#include "app/UBemVindo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmBemVindo::TFrmBemVindo(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(u"FrmBemVindo"_s);
    setMinimumWidth(560);
    auto *layout = new QVBoxLayout(this);
    auto titulo = new QLabel(u"Olá, Seja bem-vindo(a)!"_s);
    QFont f = titulo->font();
    // The title is six points larger than the default label font.
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    titulo->setFont(f);
    layout->addWidget(titulo);
    for (const QString &t :
         {u"Esta é a versão do sistema JUVO 3.0 !!!"_s,
          u"Deve ser sua primeira vez em contato com a nova versão, por isso a tela apareceu. Esta versão permite "
          u"importar algumas tabelas da versão anterior, tais como: "_s,
          u">> Dados do Paciente"_s, u">> Dados do Profissional"_s, u">> Dados do Gestor"_s,
          u"Caso deseje importar esses dados, basta clicar no botão importar. Uma tela se abrirá para indicar o "
          u"banco de dados anterior.  "_s,
          u"Bom trabalho!"_s}) {
        auto *l = new QLabel(t);
        l->setWordWrap(true);
        layout->addWidget(l);
    }
    BtnImportar = new QPushButton(u"&Importar"_s);
    BtnImportar->setObjectName(u"BtnImportar"_s);
    BtnFechar = new QPushButton(u"&Fechar"_s);
    BtnFechar->setObjectName(u"BtnFechar"_s);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnImportar);
    botoes->addWidget(BtnFechar);
    layout->addLayout(botoes);
    connect(BtnImportar, &QPushButton::clicked, this, [this] {
        // Set before accept, so the flag is already true when exec returns.
        m_importar = true;
        accept();
    });
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::reject);
}
