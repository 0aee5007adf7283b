/*
 * Reads the schema version from TB_CONTROLE and writes each later version in turn, one committed
 * transaction per step. The data module's VersaoBanco is updated after each commit.
 */
#include "data/AtualizaBanco.h"

#include "data/UDMJUVO.h"
#include "util/UFuncoes.h"

using namespace Qt::StringLiterals;

int AtualizacaoBanco::VersaoAtual() const
{
    try {
        Consulta c(m_dm.BDJUVO, u"SELECT CTR_IND_1 FROM TB_CONTROLE"_s);
        c.executa();
        if (!c.temLinha())
            return -1;
        bool ok = false;
        // A missing row, a database error, or text that is not a number all give -1.
        const int v = Desembaralha(c.texto(u"CTR_IND_1"_s)).trimmed().toInt(&ok);
        return ok ? v : -1;
    } catch (const ErroBanco &) {
        return -1;
    }
}

bool AtualizacaoBanco::Necessaria() const
{
    const int v = VersaoAtual();
    return v < 0 || v <= 302;
}

bool AtualizacaoBanco::Executa(const std::function<void(const QString &)> &registra)
{
    const int v = VersaoAtual();
    // An unreadable version runs no step at all.
    if (v < 0)
        return false;
    struct Passo {
        int limite;
        const char16_t *versao;
        bool subVersao;
    };
    static const Passo passos[] = {{300, u"0300", true}, {301, u"0301", false}, {302, u"0302", false},
                                   {303, u"0303", false}};
    Banco &b = m_dm.BDJUVO;
    for (const Passo &p : passos) {
        // Every step compares against the version read once at the start. From 301, for example,
        // only the steps writing "0302" and "0303" run, in that order.
        if (v >= p.limite)
            continue;
        const QString versao = QString::fromUtf16(p.versao);
        try {
            b.iniciaTransacao();
            if (p.subVersao)
                b.executa(u"UPDATE TB_CONTROLE SET CTR_IND_1=:P0, CTR_IND_2=:P1"_s,
                          {{u"P0"_s, Embaralha(versao)}, {u"P1"_s, Embaralha(u"0100"_s)}});
            else
                b.executa(u"UPDATE TB_CONTROLE SET CTR_IND_1=:P0"_s, {{u"P0"_s, Embaralha(versao)}});
            b.confirma();
        } catch (const ErroBanco &) {
            // Only the failing step is undone; steps committed before it stay, and no later step
            // runs.
            b.desfaz();
            return false;
        }
        m_dm.VersaoBanco = versao;
        if (registra)
            registra(u"-> ALTERANDO O BANCO PARA VERSÃO "_s + versao);
    }
    return true;
}
