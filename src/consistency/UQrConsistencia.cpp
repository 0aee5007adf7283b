/*
 * Lays out the error report from a flat list of findings. A page header carries the competence, a
 * group band appears whenever the CNES changes, a second group band whenever the attendance
 * changes, and each finding gets one detail band. The helpers in the anonymous namespace turn raw
 * field values into printable text. The column constants keep the attendance header's headings
 * aligned with the detail bands printed under them.
 */
#include "consistency/UQrConsistencia.h"

using namespace Qt::StringLiterals;

namespace
{

// Zero fillers stand for "not given" and print as nothing.
QString semZeros(const QString &valor)
{
    // For example, "000" prints as nothing, "0012" stays as it is, and a blank value stays blank.
    const QString t = valor.trimmed();
    return !t.isEmpty() && t.count(u'0') == t.size() ? QString() : t;
}

QString data(const QDate &d)
{
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

// Any value other than "S" or "N" prints as nothing.
QString simNao(const QString &valor)
{
    if (valor == u"S"_s)
        return u"SIM"_s;
    if (valor == u"N"_s)
        return u"NÃO"_s;
    return QString();
}

constexpr EstiloTexto kNegrito{8, true};
constexpr qreal kLinha = 4.5;
// Columns of the findings.
constexpr qreal kNumeroX = 0, kNumeroL = 14;
constexpr qreal kMensagemX = 18, kMensagemL = 88;
constexpr qreal kComplementoX = 110;

} // namespace

TQrConsistencia::TQrConsistencia(const QList<LinhaRelatorioErros> &linhas, const QString &competenciaExibida)
    : DocumentoRelatorio(u"Relatório de Erros"_s, QPageLayout::Portrait)
{
    Banda cmpt(6);
    cmpt.texto(0, -1, u"CMPT: "_s + competenciaExibida, Qt::AlignHCenter, {9, true});
    CabecalhoPagina.append(cmpt);

    Grupo cnes;
    // Every lambda holds a reference to linhas, so they may only run while the list passed to the
    // constructor is alive.
    cnes.chave = [&linhas](int i) { return linhas[i].CNES; };
    cnes.cabecalho = [&linhas](int i) {
        Banda b(8);
        b.linha(1).texto(0, 100, u"CNES: "_s + linhas[i].CNES, Qt::AlignLeft, {9, true}, 2.5, 5);
        return b;
    };

    Grupo atendimento;
    atendimento.chave = [&linhas](int i) {
        const LinhaRelatorioErros &l = linhas[i];
        // The key joins CNES, sequence and movement competence, so the same sequence under another
        // CNES or competence starts a new group.
        return l.CNES + u'|' + QString::number(l.SqAtendimento) + u'|' + l.CmptMovimento;
    };
    atendimento.cabecalho = [&linhas](int i) {
        const LinhaRelatorioErros &l = linhas[i];
        // Four text rows plus margin, 4 × 4.5 + 3 = 21. The rows start at 1.5, 6, 10.5 and 15, and
        // the rule under the headings sits at 15 + 4.5 + 0.3 = 19.8.
        Banda b(4 * kLinha + 3);
        qreal y = 1.5;
        b.texto(0, 120, u"CNS/CPF: "_s + semZeros(l.CNSCPF), Qt::AlignLeft, {}, y, kLinha)
            .texto(100, -1, u"Pessoa sem CPF/Reg Civil: "_s + simNao(l.SemCpfRegCivil), Qt::AlignRight, {}, y,
                   kLinha);
        y += kLinha;
        b.texto(0, -1, (u"Paciente: "_s + semZeros(l.Prontuario) + u' ' + l.NomePaciente).simplified(),
                Qt::AlignLeft, {}, y, kLinha);
        y += kLinha;
        b.texto(0, 90, u"Data da Admissão: "_s + data(l.DataInicial), Qt::AlignLeft, {}, y, kLinha)
            .texto(95, -1, u"Data do Encerramento: "_s + data(l.DataEncerramento), Qt::AlignLeft, {}, y,
                   kLinha);
        y += kLinha;
        b.texto(kNumeroX, kNumeroL, u"Nº Erro"_s, Qt::AlignRight, kNegrito, y, kLinha)
            .texto(kMensagemX, kMensagemL, u"Mensagem"_s, Qt::AlignLeft, kNegrito, y, kLinha)
            .texto(kComplementoX, -1, u"Complemento"_s, Qt::AlignLeft, kNegrito, y, kLinha)
            .linha(y + kLinha + 0.3);
        return b;
    };
    atendimento.repeteNaNovaPagina = true;

    MontaPorLinhas(int(linhas.size()), {cnes, atendimento}, [&linhas](int i) {
        const LinhaRelatorioErros &l = linhas[i];
        Banda b(kLinha);
        // The number on the first line of its finding, level with the
        // wrapped texts beside it.
        b.texto(kNumeroX, kNumeroL, QString::number(l.SqConsistencia), Qt::AlignRight | Qt::AlignTop, {}, 0.4,
                kLinha - 0.4)
            .textoQuebrado(kMensagemX, kMensagemL, l.Mensagem, {}, 0.4)
            .textoQuebrado(kComplementoX, -1, l.Complemento, {}, 0.4);
        return QList<Banda>{b};
    });
}
