/*
 * Runs the pending-verification and error-report commands on the started data module. Both read
 * their options with TiraOpcao and return 2 for bad usage and 1 for any other failure. verificar
 * streams the verification's lines to standard output as they arrive. relatorio-erros reads the
 * error lines of one competence and writes them to a PDF.
 */
#include "cli/Comandos.h"

#include "consistency/UDMConsistencia.h"
#include "consistency/UQrConsistencia.h"
#include "consistency/VerificacaoPendencia.h"
#include "data/UDMJUVO.h"
#include "util/Mensagens.h"
#include "util/UFuncoes.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace Qt::StringLiterals;

int ComandoVerificar(TDMJUVO &dm, const QStringList &argumentos)
{
    QStringList args = argumentos;
    bool faltou = false;
    const QString modo = TiraOpcao(args, u"--modo"_s, &faltou);
    // An option left without its value, or any argument besides --modo, is a usage error.
    if (faltou || !args.isEmpty())
        return 2;
    ModoVerificacao m = ModoVerificacao::Todos;
    if (modo == u"novos"_s)
        m = ModoVerificacao::NovoAlterado;
    else if (!modo.isEmpty() && modo != u"todos"_s)
        return 2;

    TDMConsistencia consistencia(dm);
    AcompanhamentoVerificacao a;
    // The same lines the window shows, as they come.
    a.linha = [](const QString &linha) {
        SaidaCli() << linha << u'\n';
        SaidaCli().flush();
    };
    // Lets the application's event loop run while the verification goes on.
    a.processaEventos = [] { QCoreApplication::processEvents(); };
    const ResultadoVerificacao r = VerificaPendencia(consistencia, dm.CompetenciaAtual, m, a);
    // Any situation other than Concluida gives status 1.
    return r.situacao == ResultadoVerificacao::Concluida ? 0 : 1;
}

int ComandoRelatorioErros(TDMJUVO &dm, const QStringList &argumentos)
{
    QStringList args = argumentos;
    bool faltou = false;
    const QString cmpt = TiraOpcao(args, u"--cmpt"_s, &faltou);
    // Exactly one argument must remain after --cmpt is taken out: the PDF path.
    if (faltou || args.size() != 1)
        return 2;
    QString competencia = dm.CompetenciaAtual;
    if (!cmpt.isEmpty()) {
        // --cmpt is validated month-first ("MA") and converted year-first ("AM") for the query.
        // Without --cmpt the current competence is used as it is.
        const QString digitos = RetiraMascara(cmpt).trimmed();
        if (!CompetenciaValida(digitos, u"MA"_s)) {
            Aviso(u"COMPETÊNCIA INVÁLIDA!"_s);
            return 1;
        }
        competencia = ConverteCompetencia(digitos, u"AM"_s, false);
    }
    QList<LinhaRelatorioErros> linhas;
    try {
        TDMConsistencia consistencia(dm);
        linhas = consistencia.LinhasRelatorioErros(competencia);
    } catch (const ErroBanco &e) {
        Erro(Linhas({u"ERRO AO LER OS DADOS DO RELATÓRIO!"_s, e.texto()}));
        return 1;
    }
    // An empty report is not written and counts as a failure.
    if (linhas.isEmpty()) {
        MostraMensagem(u"AVISO"_s, u"NÃO EXISTEM DADOS PARA ESTE RELATÓRIO!"_s, Icone::Informacao);
        return 1;
    }
    // The report's heading shows the competence converted back to month-first form.
    const TQrConsistencia relatorio(linhas, ConverteCompetencia(competencia, u"MA"_s, true));
    QString erro;
    if (!relatorio.GravaPdf(QFileInfo(args[0]).absoluteFilePath(), &erro)) {
        Erro(Linhas({u"NÃO FOI POSSÍVEL GRAVAR O ARQUIVO PDF!"_s, erro}));
        return 1;
    }
    return 0;
}
