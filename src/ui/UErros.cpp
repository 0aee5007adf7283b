/*
 * Builds the error dialog in code: a bold title, the lines in a list, a red footer, and a Retornar
 * button that accepts the dialog.
 */
#include "ui/UErros.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// These window hints leave the title bar without a close button. Retornar is the default button
// and holds the focus, so Enter closes the dialog.
TFrmErros::TFrmErros(const QStringList &linhas, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(u"FrmErros"_s);
    setWindowTitle(u"JUVO"_s);
    setMinimumWidth(440);
    auto *titulo = new QLabel(u"ERROS ENCONTRADOS"_s);
    titulo->setObjectName(u"LblTitulo"_s);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    LstErros = new QListWidget;
    LstErros->setObjectName(u"LstErros"_s);
    LstErros->addItems(linhas);
    auto *rodape = new QLabel(u"NÃO FOI POSSÍVEL SALVAR O REGISTRO!"_s);
    rodape->setStyleSheet(u"color: red;"_s);
    BtnRetornar = new QPushButton(u"Retornar"_s);
    BtnRetornar->setObjectName(u"BtnRetornar"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(titulo);
    layout->addWidget(LstErros);
    layout->addWidget(rodape);
    layout->addWidget(BtnRetornar, 0, Qt::AlignRight);
    connect(BtnRetornar, &QPushButton::clicked, this, &QDialog::accept);
    BtnRetornar->setDefault(true);
    BtnRetornar->setFocus();
}
