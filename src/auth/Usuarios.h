#pragma once

#include <QString>

// Login and password change against TB_USUARIO. Passwords are stored
// scrambled; every comparison is made on trimmed texts.

enum class ResultadoLogin { Entrou, UsuarioNaoCadastrado, SenhaInvalida };

// On success records UsuarioLogado and SenhaUsuario in the data module.
ResultadoLogin VerificaLogin(const QString &usuario, const QString &senha);

struct ResultadoTrocaSenha {
    enum Campo { Nenhum, SenhaAntiga, NovaSenha, Confirmacao };
    bool ok = false;
    QString mensagem; // the refusal, empty when ok
    Campo foco = Nenhum;
};

// The four checks, in order, of a password change for the logged-in user.
ResultadoTrocaSenha ValidaTrocaSenha(const QString &antiga, const QString &nova, const QString &confirmacao);
// Stores the new password (one commit); throws ErroBanco on failure.
void GravaNovaSenha(const QString &nova);
