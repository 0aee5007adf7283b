#include "consistency/VerificacaoPendencia.h"

#include "consistency/UConsistencia.h"
#include "consistency/UDMConsistencia.h"
#include "util/Mensagens.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

ResultadoVerificacao VerificaPendencia(TDMConsistencia &dm, const QString &competencia, ModoVerificacao modo,
                                       const AcompanhamentoVerificacao &a)
{
    // These wrappers let any unset callback be skipped rather than called empty.
    auto linha = [&a](const QString &texto) {
        if (a.linha)
            a.linha(texto);
    };
    auto parar = [&a] { return a.pararSolicitado && a.pararSolicitado(); };

    ResultadoVerificacao r;
    bool falhou = false;
    linha(u"Início"_s);
    linha(QString());
    try {
        // Tables load before the transaction starts; the selection and every write after it share
        // that one transaction.
        dm.CarregaTabelas();
        dm.IniciaTransacao();
        const QList<AtendimentoConsistencia> atendimentos =
            dm.SelecionaAtendimentos(competencia, modo == ModoVerificacao::NovoAlterado);
        r.total = int(atendimentos.size());
        if (a.maximo)
            a.maximo(r.total);
        if (atendimentos.isEmpty()) {
            // Nothing has been written yet, but the open transaction is still rolled back before
            // returning.
            dm.Desfaz();
            linha(QString());
            linha(u"SEM REGISTRO PARA VERIFICAR PENDÊNCIA!"_s);
            Aviso(u"COMPETÊNCIA INFORMADA SEM ATENDIMENTO!"_s);
            r.situacao = ResultadoVerificacao::SemAtendimento;
            return r;
        }
        if (modo == ModoVerificacao::Todos)
            dm.ExcluirConsistenciaCompetencia(competencia);
        linha(u"Verificando Pendências..."_s);
        linha(QString());

        TConsistencia regras(dm);
        int feitos = 0;
        for (const AtendimentoConsistencia &at : atendimentos) {
            if (parar())
                break;
            if (modo == ModoVerificacao::NovoAlterado)
                dm.ExcluirConsistenciaAtendimento(at.SqAtendimento, competencia);
            const bool comErro = regras.ConsistirRegistro(at, competencia);
            const QString numero = u"Nº do Atendimento: "_s + QString::number(at.SqAtendimento);
            if (comErro) {
                ++r.comErro;
                linha(numero + u" - ERRO"_s);
            } else {
                ++r.semErro;
                linha(numero + u" - OK"_s);
            }
            // The third argument is the result, "1" with error and "0" without; the fourth is the
            // phase the header describes.
            dm.AtualizaAtendimento(at.SqAtendimento, at.CmptMovimento, comErro ? u"1"_s : u"0"_s, u"1"_s);
            if (a.posicao)
                a.posicao(++feitos);
            if (a.processaEventos)
                a.processaEventos();
        }

        // A stop asked for at any moment of the run, even after the last
        // attendance, leaves everything as it was.
        if (parar()) {
            dm.Desfaz();
            linha(QString());
            linha(u"Fim"_s);
            linha(QString());
            linha(u"PROCESSO INTERROMPIDO PELO USUÁRIO!"_s);
            linha(QString());
            r.situacao = ResultadoVerificacao::Interrompida;
            return r;
        }
        dm.Confirma();
    } catch (const ErroBanco &e) {
        falhou = true;
        r.erro = e.texto();
    } catch (const std::exception &e) {
        falhou = true;
        r.erro = QString::fromLocal8Bit(e.what());
    }
    // Reached for any ErroBanco or std::exception thrown between loading the tables and the
    // commit; the counts in r may be partial.
    if (falhou) {
        dm.Desfaz();
        linha(QString());
        linha(u"Fim"_s);
        linha(QString());
        linha(u"PROCESSO INTERROMPIDO POR ERRO! NADA FOI GRAVADO."_s);
        linha(QString());
        Erro(Linhas({u"ERRO NA VERIFICAÇÃO DE PENDÊNCIA!"_s, r.erro}));
        r.situacao = ResultadoVerificacao::Falhou;
        return r;
    }
    // For example, 10 attendances with 3 errors print totals of 10, 7 and 3.
    linha(QString());
    linha(u"Total de Atendimentos: "_s + QString::number(r.total));
    linha(u"Total de Atendimentos - SEM ERRO: "_s + QString::number(r.semErro));
    linha(u"Total de Atendimentos - COM ERRO: "_s + QString::number(r.comErro));
    linha(QString());
    linha(u"Fim - Verificação Concluída!"_s);
    r.situacao = ResultadoVerificacao::Concluida;
    return r;
}
