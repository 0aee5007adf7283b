/*
 * Routes every message box through one replaceable service. The free functions build a Mensagem
 * and hand it to the current service, falling back to a terminal printer when none is installed.
 * The terminal service prints each box and answers by rule; the recording service stores each box
 * and replays a queue of answers. UsaServicoMensagens swaps the current service for the length of
 * one scope.
 */
#include "util/Mensagens.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {
MensagensTerminal terminalPadrao;
ServicoMensagens *atual = nullptr;
} // namespace

ServicoMensagens &Mensagens()
{
    // A null pointer, as after DefineServicoMensagens(nullptr), means the terminal service.
    return atual ? *atual : terminalPadrao;
}

void DefineServicoMensagens(ServicoMensagens *servico)
{
    atual = servico;
}

QString Linhas(const QStringList &linhas)
{
    return linhas.join(u'\n');
}

Resposta MostraMensagem(const QString &titulo, const QString &texto, Icone icone, Botoes botoes,
                        Resposta padrao)
{
    return Mensagens().mostra(Mensagem{titulo, texto, icone, botoes, padrao});
}

void Aviso(const QString &texto)
{
    MostraMensagem(u"AVISO"_s, texto, Icone::Aviso);
}

void Erro(const QString &texto)
{
    MostraMensagem(u"ERRO"_s, texto, Icone::Erro);
}

void Sucesso(const QString &texto)
{
    MostraMensagem(u"SUCESSO"_s, texto, Icone::Informacao);
}

bool PerguntaSimNao(const QString &titulo, const QString &texto, Resposta padrao)
{
    return MostraMensagem(titulo, texto, Icone::Pergunta, Botoes::SimNao, padrao) == Resposta::Sim;
}

bool MostraErros(const QStringList &linhas)
{
    // An empty list shows nothing and returns false, so the caller goes on with the save.
    if (linhas.isEmpty())
        return false;
    Mensagens().mostraErros(linhas);
    return true;
}

void MensagensTerminal::mostraErros(const QStringList &linhas)
{
    QTextStream saida(stderr);
    saida << u"ERROS ENCONTRADOS"_s << Qt::endl;
    for (const QString &l : linhas)
        saida << u"  "_s << l << Qt::endl;
    saida << u"NÃO FOI POSSÍVEL SALVAR O REGISTRO!"_s << Qt::endl;
}

void MensagensGravadas::mostraErros(const QStringList &linhas)
{
    listasDeErros.append(linhas);
}

Resposta MensagensTerminal::mostra(const Mensagem &m)
{
    QTextStream saida(m.titulo == u"SUCESSO"_s ? stdout : stderr);
    // Line breaks become spaces, so each box is one line of output.
    saida << m.titulo << u": "_s << QString(m.texto).replace(u'\n', u' ') << Qt::endl;
    if (m.botoes == Botoes::SimNao) {
        if (respostaFixa)
            return respondeSim ? Resposta::Sim : Resposta::Nao;
        // Without a fixed answer, a question gets Nao only when Nao is its default; any other
        // default, Ok included, answers Sim.
        return m.padrao == Resposta::Nao ? Resposta::Nao : Resposta::Sim;
    }
    return m.padrao == Resposta::Cancelar ? Resposta::Cancelar : Resposta::Ok;
}

Resposta MensagensGravadas::mostra(const Mensagem &m)
{
    mostradas.append(m);
    // Answers are taken in order, one per box, without any check that they fit the box's buttons.
    if (!respostas.isEmpty())
        return respostas.takeFirst();
    return m.padrao;
}

QStringList MensagensGravadas::textos() const
{
    QStringList l;
    for (const Mensagem &m : mostradas)
        l << m.texto;
    return l;
}

UsaServicoMensagens::UsaServicoMensagens(ServicoMensagens *servico) : anterior(atual)
{
    atual = servico;
}

UsaServicoMensagens::~UsaServicoMensagens()
{
    atual = anterior;
}
