/*
 * Checks logins and password changes against TB_USUARIO, keeping the session in the data module.
 * VerificaLogin fills UsuarioLogado and SenhaUsuario. ValidaTrocaSenha and GravaNovaSenha later
 * read these, so a successful login has to come first.
 */
#include "auth/Usuarios.h"

#include "data/UDMJUVO.h"
#include "util/UFuncoes.h"

using namespace Qt::StringLiterals;

ResultadoLogin VerificaLogin(const QString &usuario, const QString &senha)
{
    const QString login = usuario.trimmed();
    const QString digitada = senha.trimmed();
    // The login is bound as parameter P1, not pasted into the query text.
    Consulta c(DMJUVO->BDJUVO, u"SELECT * FROM TB_USUARIO WHERE NO_LOGIN =:P1"_s);
    c.liga(u"P1"_s, login);
    c.executa();
    if (!c.temLinha())
        return ResultadoLogin::UsuarioNaoCadastrado;
    // The stored value is trimmed and unscrambled before the comparison, so a password typed as
    // "abc " matches a stored "abc".
    if (Desembaralha(c.texto(u"DS_SENHA"_s).trimmed()) != digitada)
        return ResultadoLogin::SenhaInvalida;
    DMJUVO->UsuarioLogado = login;
    // The session keeps the password scrambled, as the table does; ValidaTrocaSenha unscrambles it
    // again.
    DMJUVO->SenhaUsuario = Embaralha(digitada);
    return ResultadoLogin::Entrou;
}

ResultadoTrocaSenha ValidaTrocaSenha(const QString &antiga, const QString &nova, const QString &confirmacao)
{
    const QString a = antiga.trimmed(), n = nova.trimmed(), c = confirmacao.trimmed();
    ResultadoTrocaSenha r;
    // The first failing check wins. For example, an empty new password is refused before the old
    // password is ever compared, so a wrong old password is reported only when the other three
    // checks pass.
    if (n.isEmpty()) {
        r.mensagem = u"NOVA SENHA É OBRIGATÓRIA!"_s;
        r.foco = ResultadoTrocaSenha::NovaSenha;
    } else if (n == a) {
        r.mensagem = u"NOVA SENHA DEVE SER DIFERENTE DA ANTERIOR!"_s;
        r.foco = ResultadoTrocaSenha::NovaSenha;
    } else if (n != c) {
        r.mensagem = u"NOVA SENHA DIFERENTE DA SENHA DE CONFIRMAÇÃO!"_s;
        r.foco = ResultadoTrocaSenha::Confirmacao;
    } else if (Desembaralha(DMJUVO->SenhaUsuario.trimmed()) != a) {
        r.mensagem = u"SENHA ANTERIOR INVÁLIDA!"_s;
        r.foco = ResultadoTrocaSenha::SenhaAntiga;
    } else {
        r.ok = true;
    }
    return r;
}

void GravaNovaSenha(const QString &nova)
{
    Banco &b = DMJUVO->BDJUVO;
    // Any exception, not only a database one, rolls the transaction back and is rethrown, so a
    // failed update is never committed.
    try {
        b.iniciaTransacao();
        b.executa(u"UPDATE TB_USUARIO SET DS_SENHA=:P0 WHERE NO_LOGIN=:P1"_s,
                  {{u"P0"_s, Embaralha(nova.trimmed())}, {u"P1"_s, DMJUVO->UsuarioLogado}});
        b.confirma();
    } catch (...) {
        b.desfaz();
        throw;
    }
}
