/*
 * Builds the landscape attendance listing from a list of attendances and a header record. The
 * constructor stacks five bands into the page header: the movement, the managing body, its CNPJ, a
 * centred title and the column captions between two rules. MontaPorLinhas then asks the lambda for
 * one band per attendance, drawn only from that attendance's first action. The column constants
 * place both the captions and the rows, so the two line up.
 */
#include "reports/UQrAtendimento.h"

#include "util/UFuncoes.h"

using namespace Qt::StringLiterals;

namespace
{

constexpr EstiloTexto kTexto{7.5, false};
constexpr EstiloTexto kNegrito{7.5, true};
// Height in millimetres of one listing line; the header's captions use the same height.
constexpr qreal kLinha = 4.5;

// The columns (x, width) in millimetres, across the 277 of a landscape page.
struct Coluna {
    qreal x, largura;
};
// Each column ends a millimetre or two before the next begins, e.g. kRealizacao spans 0 to 19 and
// kCNES starts at 20; kEquipe ends at 277.
constexpr Coluna kRealizacao{0, 19}, kCNES{20, 15}, kCNS{36, 28}, kNome{65, 58}, kAcao{125, 84},
    kCBO{211, 48}, kEquipe{260, 17};

QString semZeros(const QString &valor)
{
    const QString t = valor.trimmed();
    // A value made only of zeros, such as "0000", prints as empty; an empty or blank value stays
    // empty.
    return !t.isEmpty() && t.count(u'0') == t.size() ? QString() : t;
}

QString codigoNome(const QString &codigo, const QString &nome)
{
    const QString c = codigo.trimmed();
    if (c.isEmpty())
        return QString();
    // No code means no text, even when a name is present; code "123" with name "X" gives "123-X".
    return nome.isEmpty() ? c : c + u'-' + nome;
}

} // namespace

QString CNSOuCPF(const AtendimentoRelatorio &a)
{
    // The CNS, after ZerosAEsquerda to 15 characters, is compared with fifteen zeros; only a
    // different value prints the trimmed CNS, otherwise the CPF is used, blanked by semZeros when
    // it is all zeros.
    const QString cns = ZerosAEsquerda(15, a.CNS.trimmed());
    return cns != u"000000000000000"_s ? a.CNS.trimmed() : semZeros(a.CPF);
}

TQrAtendimento::TQrAtendimento(const QList<AtendimentoRelatorio> &atendimentos,
                               const CabecalhoAtendimentos &c)
    : DocumentoRelatorio(u"Relatório de Atendimentos"_s, QPageLayout::Landscape)
{
    Banda movimento(5);
    movimento.texto(0, 80, u"Movimento: "_s + c.Movimento, Qt::AlignLeft, {8, true});
    Banda gestor(5);
    gestor.texto(0, 200, u"Nome: "_s + c.NomeGestor, Qt::AlignLeft, {8, false})
        .texto(200, -1, u"Sigla: "_s + c.SiglaGestor, Qt::AlignRight, {8, false});
    Banda cnpj(5);
    cnpj.texto(0, 120, u"C.N.P.J.: "_s + c.CNPJGestor, Qt::AlignLeft, {8, false});
    Banda titulo(8);
    titulo.linha(1).texto(0, -1, u"Relação de Atendimentos - PSI"_s, Qt::AlignHCenter, {9, true}, 2, 5.5);
    Banda colunas(6);
    colunas.linha(0.5)
        .texto(kRealizacao.x, kRealizacao.largura, u"Realização "_s, Qt::AlignLeft, kNegrito, 1, kLinha)
        .texto(kCNES.x, kCNES.largura, u"CNES"_s, Qt::AlignLeft, kNegrito, 1, kLinha)
        .texto(kCNS.x, kCNS.largura, u"CNS"_s, Qt::AlignLeft, kNegrito, 1, kLinha)
        .texto(kNome.x, kNome.largura, u"Nome Paciente"_s, Qt::AlignLeft, kNegrito, 1, kLinha)
        .texto(kAcao.x, kAcao.largura, u"Ação Realizada"_s, Qt::AlignLeft, kNegrito, 1, kLinha)
        .texto(kCBO.x, kCBO.largura, u"CBO Profissional"_s, Qt::AlignLeft, kNegrito, 1, kLinha)
        .texto(kEquipe.x, kEquipe.largura, u"Equipe"_s, Qt::AlignLeft, kNegrito, 1, kLinha)
        .linha(5.8);
    CabecalhoPagina << movimento << gestor << cnpj << titulo << colunas;

    MontaPorLinhas(int(atendimentos.size()), {}, [&atendimentos](int i) {
        const AtendimentoRelatorio &a = atendimentos[i];
        const AcaoRelatorio *acao = a.PrimeiraAcao();
        QString realizacao, procedimento, cbo, equipe;
        // An attendance without actions still gets a line, with the date, procedure, occupation
        // and team columns left empty.
        if (acao) {
            realizacao = acao->Realizacao.isValid() ? acao->Realizacao.toString(u"dd/MM/yyyy"_s) : QString();
            procedimento = codigoNome(acao->Procedimento, acao->NomeProcedimento);
            cbo = codigoNome(acao->CBO, acao->NomeCBO);
            equipe = semZeros(acao->INE);
        }
        Banda b(kLinha);
        // Long procedure and occupation names wrap within their columns;
        // the other values stay level with their first line.
        b.texto(kRealizacao.x, kRealizacao.largura, realizacao, Qt::AlignLeft | Qt::AlignTop, kTexto, 0.5, 4)
            .texto(kCNES.x, kCNES.largura, a.CNES.trimmed(), Qt::AlignLeft | Qt::AlignTop, kTexto, 0.5, 4)
            .texto(kCNS.x, kCNS.largura, CNSOuCPF(a), Qt::AlignLeft | Qt::AlignTop, kTexto, 0.5, 4)
            .textoQuebrado(kNome.x, kNome.largura, a.NomePaciente.trimmed(), kTexto, 0.5)
            .textoQuebrado(kAcao.x, kAcao.largura, procedimento, kTexto, 0.5)
            .textoQuebrado(kCBO.x, kCBO.largura, cbo, kTexto, 0.5)
            .texto(kEquipe.x, kEquipe.largura, equipe, Qt::AlignLeft | Qt::AlignTop, kTexto, 0.5, 4);
        // The row function returns a list, and this report always gives exactly one band per
        // attendance.
        return QList<Banda>{b};
    });
}
