/*
 * Builds a login dialog with a user field of 15 characters and a masked password of 6, both passed
 * through ConverteCaixa and watched by the dialog's own event filter. Enter moves focus to the
 * other field and, once a password is typed, runs verifica, which asks VerificaLogin and either
 * warns and refocuses the wrong field or sets m_entrou and accepts. Esc, reject and closing
 * without a successful login all end Rejected, so Entrou() is true only after VerificaLogin
 * answered Entrou.
 */
#include "auth/ULogin.h"

#include "auth/Usuarios.h"
#include "data/Banco.h"
#include "ui/Entrada.h"
#include "util/Mensagens.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmLogin::TFrmLogin(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(u"FrmLogin"_s);
    setWindowTitle(u"JUVO"_s);
    auto *banner = new QLabel(u"JUVO\nVERSÃO: 03.03"_s);
    banner->setObjectName(u"PanBanner"_s);
    banner->setAlignment(Qt::AlignCenter);
    banner->setStyleSheet(u"font-size: 18pt; font-weight: bold; color: white; background: #1f4e79; padding: 16px;"_s);

    EdtUsuario = new QLineEdit;
    EdtUsuario->setObjectName(u"EdtUsuario"_s);
    EdtUsuario->setMaxLength(15);
    ConverteCaixa(EdtUsuario);
    EdtSenha = new QLineEdit;
    EdtSenha->setObjectName(u"EdtSenha"_s);
    EdtSenha->setMaxLength(6);
    EdtSenha->setEchoMode(QLineEdit::Password);
    ConverteCaixa(EdtSenha);
    for (QLineEdit *e : {EdtUsuario, EdtSenha})
        e->installEventFilter(this);

    auto *campos = new QFormLayout;
    campos->addRow(u"Usuário:"_s, EdtUsuario);
    campos->addRow(u"Senha:"_s, EdtSenha);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(banner);
    layout->addLayout(campos);
    EdtUsuario->setFocus();
}

bool TFrmLogin::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    auto *tecla = static_cast<QKeyEvent *>(evento);
    if (tecla->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
        (objeto == EdtUsuario ? EdtSenha : EdtUsuario)->setFocus();
        // Enter in the user field also checks when a password is already there.
        if (!EdtSenha->text().trimmed().isEmpty())
            verifica();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFrmLogin::verifica()
{
    ResultadoLogin r;
    try {
        r = VerificaLogin(EdtUsuario->text(), EdtSenha->text());
    } catch (const ErroBanco &e) {
        Erro(e.texto());
        return;
    }
    switch (r) {
    case ResultadoLogin::UsuarioNaoCadastrado:
        MostraMensagem(u"AVISO"_s, u"USUÁRIO NÃO CADASTRADO!"_s, Icone::Aviso);
        EdtUsuario->setFocus();
        break;
    case ResultadoLogin::SenhaInvalida:
        MostraMensagem(u"AVISO"_s, u"SENHA INVÁLIDA!"_s, Icone::Aviso);
        EdtSenha->setFocus();
        break;
    case ResultadoLogin::Entrou:
        m_entrou = true;
        accept();
        break;
    }
}

void TFrmLogin::closeEvent(QCloseEvent *evento)
{
    // A close that did not follow a successful login leaves the result Rejected.
    if (!m_entrou)
        setResult(QDialog::Rejected);
    QDialog::closeEvent(evento);
}

void TFrmLogin::reject()
{
    m_entrou = false;
    QDialog::reject();
}
