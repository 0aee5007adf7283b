/*
 * Builds the password-change dialog for the logged-in user and carries out its confirmation. The
 * constructor puts the user's name in bold above three masked fields. Confirmar passes their texts
 * to ValidaTrocaSenha and, on a refusal, moves the cursor to the field it names. Otherwise it
 * stores the new password with GravaNovaSenha and ends the program so the user logs in again.
 */
#include "auth/USenha.h"

#include "auth/Usuarios.h"
#include "data/Banco.h"
#include "data/UDMJUVO.h"
#include "ui/Entrada.h"
#include "ui/Reinicio.h"
#include "util/Mensagens.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmSenha::TFrmSenha(QWidget *parent) : TFrmPadraoProcessar(parent)
{
    setObjectName(u"FrmSenha"_s);
    setWindowTitle(u"Alterar Senha"_s);
    // With no data module the label is simply left empty instead of dereferencing a null pointer.
    auto *usuario = new QLabel(DMJUVO ? DMJUVO->UsuarioLogado : QString());
    usuario->setObjectName(u"LblUsuario"_s);
    usuario->setAlignment(Qt::AlignCenter);
    QFont f = usuario->font();
    f.setBold(true);
    usuario->setFont(f);

    auto novoCampo = [](const QString &nome) {
        auto *e = new QLineEdit;
        e->setObjectName(nome);
        // Each of the three fields takes at most six characters and hides what is typed.
        e->setMaxLength(6);
        e->setEchoMode(QLineEdit::Password);
        ConverteCaixa(e);
        return e;
    };
    EdtSenhaAntiga = novoCampo(u"EdtSenhaAntiga"_s);
    EdtNovaSenha = novoCampo(u"EdtNovaSenha"_s);
    EdtNovaSenhaConfirma = novoCampo(u"EdtNovaSenhaConfirma"_s);
    auto *campos = new QFormLayout;
    campos->addRow(u"Senha anterior:"_s, EdtSenhaAntiga);
    campos->addRow(u"Nova senha:"_s, EdtNovaSenha);
    campos->addRow(u"Confirme a nova senha:"_s, EdtNovaSenhaConfirma);
    auto *layout = new QVBoxLayout(Conteudo);
    layout->addWidget(usuario);
    layout->addLayout(campos);
    // The cursor starts on the old password, the first value the user must give.
    EdtSenhaAntiga->setFocus();
}

void TFrmSenha::Confirmar()
{
    const ResultadoTrocaSenha r =
        ValidaTrocaSenha(EdtSenhaAntiga->text(), EdtNovaSenha->text(), EdtNovaSenhaConfirma->text());
    if (!r.ok) {
        MostraMensagem(u"AVISO"_s, r.mensagem, Icone::Aviso);
        // Every refusal from ValidaTrocaSenha names a field, so one of these three branches always
        // runs when ok is false.
        if (r.foco == ResultadoTrocaSenha::NovaSenha)
            EdtNovaSenha->setFocus();
        else if (r.foco == ResultadoTrocaSenha::Confirmacao)
            EdtNovaSenhaConfirma->setFocus();
        else if (r.foco == ResultadoTrocaSenha::SenhaAntiga)
            EdtSenhaAntiga->setFocus();
        return;
    }
    // A database failure leaves the old password stored, because GravaNovaSenha rolls back before
    // rethrowing, and the dialog stays open.
    try {
        GravaNovaSenha(EdtNovaSenha->text());
    } catch (const ErroBanco &) {
        MostraMensagem(u"ERRO"_s, u"ERRO AO ALTERAR SENHA!"_s, Icone::Erro);
        return;
    }
    MostraMensagem(u"SUCESSO"_s,
                   Linhas({u"SENHA ALTERADA COM SUCESSO!"_s, u"O SISTEMA SERÁ FECHADO PARA REFAZER O LOGIN."_s}),
                   Icone::Informacao);
    // The session still holds the old scrambled password in SenhaUsuario, which GravaNovaSenha
    // does not update. The program is therefore ended to force a fresh login.
    accept();
    EncerraPrograma();
}
