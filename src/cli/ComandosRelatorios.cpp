/*
 * Runs the attendance-report and attendance-mirror commands. Both parse --cmpt with competenciaDe,
 * fill a FiltroAtendimento and read the attendances with seleciona. relatorio-atendimentos writes
 * PDF, spreadsheet or text. espelho writes only PDF, with descriptions, in CPF order. gravaPdf and
 * semDados give the shared failure messages and status 1.
 */
#include "cli/Comandos.h"

#include "data/UDMJUVO.h"
#include "reports/ExportacaoAtendimentos.h"
#include "reports/UDMRelatorio.h"
#include "reports/UQrAtendimento.h"
#include "reports/UQrEspelhoAtendimento.h"
#include "util/Mensagens.h"
#include "util/UFuncoes.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace
{

// The competence of --cmpt (MMAAAA, or MM/AAAA) as YYYYMM; empty after
// saying it is not one.
QString competenciaDe(const QString &cmpt)
{
    // The slash is also removed, so both "03/2024" and "032024" reach the check as six digits.
    const QString digitos = RetiraMascara(cmpt).remove(u'/').trimmed();
    if (!CompetenciaValida(digitos, u"MA"_s)) {
        Aviso(u"COMPETÊNCIA INVÁLIDA!"_s);
        return QString();
    }
    return ConverteCompetencia(digitos, u"AM"_s, false);
}

// The selection as the windows read it; false after a database error.
bool seleciona(TDMJUVO &dm, const FiltroAtendimento &filtro, bool comDescricoes,
               QList<AtendimentoRelatorio> &atendimentos)
{
    try {
        TDMRelatorio relatorio(dm);
        // comDescricoes is false for the listing and true for the mirror.
        atendimentos = relatorio.SelecionaAtendimentos(filtro, comDescricoes);
        // The page headers show the managing body.
        dm.LeGestor();
    } catch (const ErroBanco &e) {
        Erro(Linhas({u"ERRO AO LER OS DADOS DO RELATÓRIO!"_s, e.texto()}));
        return false;
    }
    return true;
}

int gravaPdf(const DocumentoRelatorio &relatorio, const QString &arquivo)
{
    QString erro;
    // A relative path is resolved against the current directory.
    if (!relatorio.GravaPdf(QFileInfo(arquivo).absoluteFilePath(), &erro)) {
        Erro(Linhas({u"NÃO FOI POSSÍVEL GRAVAR O ARQUIVO PDF!"_s, erro}));
        return 1;
    }
    return 0;
}

int semDados()
{
    MostraMensagem(u"AVISO"_s, u"NÃO HÁ DADOS PARA O RELATÓRIO!"_s, Icone::Informacao);
    return 1;
}

} // namespace

int ComandoRelatorioAtendimentos(TDMJUVO &dm, const QStringList &argumentos)
{
    QStringList args = argumentos;
    bool faltou = false;
    const QString cmpt = TiraOpcao(args, u"--cmpt"_s, &faltou);
    const QString cnes = TiraOpcao(args, u"--cnes"_s, &faltou);
    const QString equipe = TiraOpcao(args, u"--equipe"_s, &faltou);
    const QString formato = TiraOpcao(args, u"--formato"_s, &faltou);
    // One faltou flag is shared by all four options, so any option left without its value is a
    // usage error. --cmpt and a known --formato are required; --cnes and --equipe may be empty.
    if (faltou || args.size() != 1 || cmpt.isEmpty() ||
        !QStringList{u"pdf"_s, u"xlsx"_s, u"txt"_s}.contains(formato))
        return 2;
    FiltroAtendimento filtro;
    filtro.Competencia = competenciaDe(cmpt);
    // An invalid competence has already been reported, so this is a failure (1), not a usage
    // error.
    if (filtro.Competencia.isEmpty())
        return 1;
    filtro.CNES = cnes;
    filtro.Equipe = equipe;
    QList<AtendimentoRelatorio> atendimentos;
    if (!seleciona(dm, filtro, false, atendimentos))
        return 1;
    const QString arquivo = QFileInfo(args[0]).absoluteFilePath();
    if (formato == u"pdf"_s) {
        // Unlike the xlsx and txt files, an empty PDF is not written.
        if (atendimentos.isEmpty())
            return semDados();
        return gravaPdf(TQrAtendimento(atendimentos, CabecalhoAtendimentos::DaSessao(dm)), arquivo);
    }
    // The files are written even without attendances: their heading alone.
    QString erro;
    const bool gravou = formato == u"xlsx"_s ? GravaPlanilhaAtendimentos(arquivo, atendimentos, &erro)
                                             : GravaTextoAtendimentos(arquivo, atendimentos, &erro);
    if (!gravou) {
        Erro(Linhas({u"NÃO FOI POSSÍVEL GRAVAR O ARQUIVO!"_s, erro}));
        return 1;
    }
    Sucesso(u"ARQUVIO GERADO COM SUCESSO!"_s);
    return 0;
}

int ComandoEspelho(TDMJUVO &dm, const QStringList &argumentos)
{
    QStringList args = argumentos;
    bool faltou = false;
    const QString cmpt = TiraOpcao(args, u"--cmpt"_s, &faltou);
    if (faltou || args.size() != 1 || cmpt.isEmpty())
        return 2;
    FiltroAtendimento filtro;
    filtro.Competencia = competenciaDe(cmpt);
    if (filtro.Competencia.isEmpty())
        return 1;
    // The window's preselected order.
    filtro.OrdemAtendimentos = FiltroAtendimento::Ordem::CPF;
    QList<AtendimentoRelatorio> atendimentos;
    if (!seleciona(dm, filtro, true, atendimentos))
        return 1;
    if (atendimentos.isEmpty())
        return semDados();
    // gravaPdf makes the path absolute.
    return gravaPdf(TQrEspelhoAtendimento(atendimentos, CabecalhoAtendimentos::DaSessao(dm)), args[0]);
}
