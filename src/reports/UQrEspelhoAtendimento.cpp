/*
 * Builds the portrait attendance mirror, with each attendance starting on a new page. For each
 * one, the constructor opens a level 0 group under the identification section title and adds
 * detail bands for the patient and the attendance. It then adds a level 1 group header with the
 * action captions, and for every action a level 2 header (its first line) followed by a sub-detail
 * holding the other three lines. Helpers lay out the shapes that recur: captioned rows, section
 * titles, the action block and the drug line. Only the movement band is a page header.
 */
#include "reports/UQrEspelhoAtendimento.h"

#include "reports/UQrAtendimento.h"
#include "util/UFuncoes.h"

using namespace Qt::StringLiterals;

namespace
{

constexpr EstiloTexto kRotulo{6.5, true};
constexpr EstiloTexto kValor{8, false};
constexpr EstiloTexto kSecao{9, true};
constexpr qreal kAlturaRotulo = 3.5;
constexpr qreal kAlturaValor = 4.5;
// A captioned row is a 3.5 mm caption over a 4.5 mm value plus 0.8 mm of spacing, 8.8 mm in all.
constexpr qreal kAlturaLinha = kAlturaRotulo + kAlturaValor + 0.8;

QString data(const QDate &d)
{
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

// Only a trimmed "S" counts as yes; an empty or any other value prints NÃO.
QString simNao(const QString &valor)
{
    return valor.trimmed() == u"S"_s ? u"SIM"_s : u"NÃO"_s;
}

// Code + " - " + description; empty for no code or for the code's zero
// filler.
QString codigoDescricao(const QString &codigo, const QString &descricao, int largura = 0)
{
    const QString c = codigo.trimmed();
    // With largura given, a code that ZerosAEsquerda turns into largura zeros, such as "0" or "00"
    // for width 2, counts as absent; without largura, only an empty code does.
    if (c.isEmpty() || (largura > 0 && ZerosAEsquerda(largura, c) == QString(largura, u'0')))
        return QString();
    return descricao.isEmpty() ? c : c + u" - "_s + descricao;
}

// Same rule as the listing's: text made only of zeros prints as empty.
QString semZeros(const QString &valor)
{
    const QString t = valor.trimmed();
    return !t.isEmpty() && t.count(u'0') == t.size() ? QString() : t;
}

// A caption with its value below, in a column of the row. A value that may
// not fit its column (a description) wraps within it.
struct Campo {
    qreal x, largura;
    QString rotulo;
    QString valor;
    // quebra asks for the value to wrap; alinhamento applies only to a value that does not wrap.
    bool quebra = false;
    Qt::Alignment alinhamento = Qt::AlignLeft;
};

// One row of captions with their values below them; the row grows to hold
// a wrapped value.
Banda linhaCampos(const QList<Campo> &campos)
{
    Banda b(kAlturaLinha);
    for (const Campo &c : campos) {
        b.texto(c.x, c.largura, c.rotulo, Qt::AlignLeft, kRotulo, 0, kAlturaRotulo);
        // An empty value is never wrapped, so it takes the plain text call at the row's fixed
        // value height.
        if (c.quebra && !c.valor.isEmpty())
            b.textoQuebrado(c.x, c.largura, c.valor, kValor, kAlturaRotulo);
        else
            b.texto(c.x, c.largura, c.valor, c.alinhamento, kValor, kAlturaRotulo, kAlturaValor);
    }
    return b;
}

Banda secao(const QString &titulo)
{
    Banda b(7);
    // The title starts 1 mm down and is 5 mm tall; the rule at 6.3 mm underlines it.
    b.texto(0, -1, titulo, Qt::AlignLeft, kSecao, 1, 5).linha(6.3);
    return b;
}

// The columns of the action blocks.
constexpr qreal kAcaoX = 0, kDescricaoX = 26, kQtdeX = 150, kDataX = 168;
constexpr qreal kEquipeX = 40;

Banda titulosAcoes()
{
    // 7 mm for the section title and its rule, four caption lines of 3.5 mm and 1 mm for the
    // closing rule: 22 mm in all.
    Banda b(7 + 4 * kAlturaRotulo + 1);
    b.texto(0, -1, u"Ações Realizadas"_s, Qt::AlignLeft, kSecao, 1, 5).linha(6.3);
    // y walks down the four caption lines, starting under the section rule; each caption line
    // matches one value line of an action block.
    qreal y = 7;
    b.texto(kAcaoX, 25, u"Codigo da Ação"_s, Qt::AlignLeft, kRotulo, y, kAlturaRotulo)
        .texto(kDescricaoX, 120, u"Descrição"_s, Qt::AlignLeft, kRotulo, y, kAlturaRotulo)
        .texto(kQtdeX, 16, u"QTDE."_s, Qt::AlignLeft, kRotulo, y, kAlturaRotulo)
        .texto(kDataX, 22, u"Dt.Realiz."_s, Qt::AlignLeft, kRotulo, y, kAlturaRotulo);
    y += kAlturaRotulo;
    b.texto(kAcaoX, 25, u"CBO"_s, Qt::AlignLeft, kRotulo, y, kAlturaRotulo)
        .texto(kDescricaoX, 120, u"Descrição"_s, Qt::AlignLeft, kRotulo, y, kAlturaRotulo)
        .texto(kQtdeX, 16, u"SRV."_s, Qt::AlignLeft, kRotulo, y, kAlturaRotulo)
        .texto(kDataX, 22, u"CLASS."_s, Qt::AlignLeft, kRotulo, y, kAlturaRotulo);
    y += kAlturaRotulo;
    // The team caption takes the rest of the line (width -1), as the team value does in
    // demaisLinhasAcao.
    b.texto(kAcaoX, 38, u"CNS Prof.Executante"_s, Qt::AlignLeft, kRotulo, y, kAlturaRotulo)
        .texto(kEquipeX, -1, u"Codigo de Identificação Nacional da Equipe / Descrição / Tipo"_s,
               Qt::AlignLeft, kRotulo, y, kAlturaRotulo);
    y += kAlturaRotulo;
    b.texto(kAcaoX, 60, u"Local da Realização?"_s, Qt::AlignLeft, kRotulo, y, kAlturaRotulo);
    b.linha(y + kAlturaRotulo + 0.5);
    return b;
}

// The first line of an action: the procedure (wrapping when its name is
// long), the quantity and the date.
Banda primeiraLinhaAcao(const AcaoRelatorio &a)
{
    Banda b(kAlturaValor + 0.5);
    // The procedure wraps within the space left of the quantity column (kQtdeX - 2, i.e. 148 mm);
    // quantity and date are aligned to the top, so they stay level with its first line.
    b.textoQuebrado(kAcaoX, kQtdeX - 2, codigoDescricao(a.Procedimento, a.NomeProcedimento), kValor, 0.5)
        .texto(kQtdeX, 16, a.Quantidade.isNull() ? QString() : QString::number(a.Quantidade.toLongLong()),
               Qt::AlignLeft | Qt::AlignTop, kValor, 0.5, kAlturaValor)
        .texto(kDataX, 22, data(a.Realizacao), Qt::AlignLeft | Qt::AlignTop, kValor, 0.5, kAlturaValor);
    return b;
}

Banda demaisLinhasAcao(const AcaoRelatorio &a)
{
    // Three value lines of 4.5 mm plus 1.5 mm for the closing rule: 15 mm.
    Banda b(3 * kAlturaValor + 1.5);
    qreal y = 0;
    b.texto(kAcaoX, kQtdeX - 2, codigoDescricao(a.CBO, a.NomeCBO), Qt::AlignLeft, kValor, y, kAlturaValor)
        .texto(kQtdeX, 16, a.Servico.trimmed(), Qt::AlignLeft, kValor, y, kAlturaValor)
        .texto(kDataX, 22, a.Classificacao.trimmed(), Qt::AlignLeft, kValor, y, kAlturaValor);
    y += kAlturaValor;
    b.texto(kAcaoX, 38, a.CNSProfissional.trimmed(), Qt::AlignLeft, kValor, y, kAlturaValor)
        .texto(kEquipeX, -1, semZeros(a.INE), Qt::AlignLeft, kValor, y, kAlturaValor);
    y += kAlturaValor;
    // Only "C" prints Casa; anything else, empty included, prints Território.
    b.texto(kAcaoX, 60, a.LocalRealizacao.trimmed() == u"C"_s ? u"Casa"_s : u"Território"_s, Qt::AlignLeft,
            kValor, y, kAlturaValor);
    y += kAlturaValor;
    // The closing rule sits 0.7 mm under the third line, at 14.2 mm, inside the 15 mm band.
    b.linha(y + 0.7);
    return b;
}

// The drug line: the authorisation, the drug-use flag and a box for each
// kind of drug, marked when the patient uses it. Captions and values share
// one line, level at their bottoms.
Banda linhaDrogas(const AtendimentoRelatorio &a)
{
    Banda b(kAlturaValor + 1.5);
    const qreal y = 0.5;
    const Qt::Alignment base = Qt::AlignLeft | Qt::AlignBottom;
    b.texto(0, 28, u"Nº da Autorização:"_s, base, kRotulo, y, kAlturaValor)
        .texto(28, 26, a.Autorizacao.trimmed(), base, kValor, y, kAlturaValor)
        .texto(56, 56, u"Usuário de Álcool e/ou Outras Drogas?"_s, base, kRotulo, y, kAlturaValor)
        .texto(112, 9, simNao(a.UsuarioDroga), base, kValor, y, kAlturaValor);
    // The boxes are marked only when the patient is flagged as a user, whatever TipoDroga holds.
    const bool usuario = a.UsuarioDroga.trimmed() == u"S"_s;
    const struct {
        qreal x;
        const char16_t *rotulo;
        QChar letra;
    } tipos[] = {{123, u"Alcool", u'A'}, {146, u"Crack", u'C'}, {168, u"Outros", u'O'}};
    for (const auto &t : tipos) {
        // TipoDroga may hold several letters; "AC" marks both Alcool and Crack.
        const bool marcado = usuario && a.TipoDroga.contains(t.letra);
        b.texto(t.x, 11, QString::fromUtf16(t.rotulo), base, kRotulo, y, kAlturaValor)
            .texto(t.x + 11, 2, u"["_s, base, kValor, y, kAlturaValor)
            .texto(t.x + 13, 4, marcado ? u"X"_s : QString(), Qt::AlignHCenter | Qt::AlignBottom, kValor, y,
                   kAlturaValor)
            .texto(t.x + 17, 2, u"]"_s, base, kValor, y, kAlturaValor);
    }
    return b;
}

} // namespace

QString TelefoneEspelho(const QString &numero)
{
    const QString t = numero.trimmed();
    if (t.isEmpty())
        return QString();
    // The first two characters go in brackets and at most nine more follow, so "1133334444" gives
    // "(11)33334444"; anything beyond eleven characters is cut off.
    return u'(' + t.left(2) + u')' + t.mid(2, 9);
}

TQrEspelhoAtendimento::TQrEspelhoAtendimento(const QList<AtendimentoRelatorio> &atendimentos,
                                             const CabecalhoAtendimentos &c)
    : DocumentoRelatorio(u"Espelho do Atendimento"_s, QPageLayout::Portrait)
{
    Banda movimento(6);
    movimento.texto(0, 80, u"Movimento: "_s + c.Movimento, Qt::AlignLeft, {8, true}, 0.5, 5);
    CabecalhoPagina << movimento;

    for (const AtendimentoRelatorio &a : atendimentos) {
        // NovaPagina comes before each attendance, so none shares a page with the one before it.
        NovaPagina();
        CabecalhoGrupo(0, secao(u"Identificação do Usuário do SUS"_s));
        Banda identificacao = linhaCampos({{0, 28, u"NºProntuário"_s, semZeros(a.Prontuario)},
                                           {30, 32, u"CNS/CPF"_s, CNSOuCPF(a)},
                                           {64, 76, u"Nome Paciente"_s, a.NomePaciente.trimmed()}});
        // The sem CPF/RegCivil flag is added to the identification row after its three fields,
        // with caption and value side by side within the caption height.
        identificacao
            .texto(142, 34, u"Pessoa sem CPF/RegCivil?"_s, Qt::AlignLeft | Qt::AlignBottom, kRotulo, 0,
                   kAlturaRotulo)
            .texto(177, -1, simNao(a.SemCpfRegCivil), Qt::AlignLeft | Qt::AlignBottom, kValor, 0,
                   kAlturaRotulo);
        Detalhe(identificacao);
        // The width given to codigoDescricao blanks each filler code: three zeros for nationality,
        // two for race/colour, four for ethnicity.
        Detalhe(linhaCampos(
            {{0, 14, u"Sexo"_s, a.Sexo.trimmed(), false, Qt::AlignHCenter},
             {16, 24, u"Dt.Nascimento"_s, data(a.DataNascimento)},
             {42, 48, u"Nacionalidade"_s, codigoDescricao(a.Nacionalidade, a.NomeNacionalidade, 3), true},
             {92, 44, u"Raça/Cor"_s, codigoDescricao(a.RacaCor, a.NomeRacaCor, 2), true},
             {138, 52, u"Etnia Indigena"_s, codigoDescricao(a.Etnia, a.NomeEtnia, 4), true}}));
        Detalhe(linhaCampos({{0, 93, u"Nome da Mãe"_s, a.NomeMae.trimmed()},
                             {95, 95, u"Nome do Responsável"_s, a.NomeResponsavel.trimmed()}}));
        Detalhe(linhaCampos(
            {{0, 80, u"Munício de Residência"_s, codigoDescricao(a.Municipio, a.NomeMunicipio), true},
             {82, 20, u"CEP"_s, a.CEP.trimmed()},
             {104, 86, u"Endereço"_s, a.Logradouro.trimmed()}}));
        Detalhe(linhaCampos({{0, 60, u"Complemento"_s, a.Complemento.trimmed()},
                             {62, 40, u"Telefone Celular"_s, TelefoneEspelho(a.Celular)},
                             {104, 86, u"Telefone de Contato"_s, TelefoneEspelho(a.Telefone)}}));
        Detalhe(secao(u"Dados do Atendimento"_s));
        Detalhe(
            linhaCampos({{0, 24, u"Data de Inicio"_s, data(a.DataInicial)},
                         {26, 22, u"Competência"_s, ConverteCompetencia(a.CmptAtendimento, u"MA"_s, true)},
                         {50, 108, u"Origem do Paciente"_s, codigoDescricao(a.Origem, a.NomeOrigem), true},
                         {160, 30, u"CNES.Exec."_s, a.CNES.trimmed()}}));
        Detalhe(linhaDrogas(a));
        Detalhe(linhaCampos(
            {{0, 190, u"CID Principal"_s, codigoDescricao(a.CIDPrincipal, a.NomeCIDPrincipal), true}}));
        Detalhe(linhaCampos(
            {{0, 190, u"CID Causas Assoc."_s, codigoDescricao(a.CIDCausas, a.NomeCIDCausas), true}}));
        // Built by hand because the coverage flag and the ESF's CNES share one value line under a
        // single caption, which linhaCampos cannot lay out.
        Banda esf(kAlturaLinha);
        esf.texto(0, 60, u"Existe cobertura de ESF ?"_s, Qt::AlignLeft, kRotulo, 0, kAlturaRotulo)
            .texto(0, 12, simNao(a.CoberturaESF), Qt::AlignLeft, kValor, kAlturaRotulo, kAlturaValor)
            .texto(14, 40, a.CNESESF.trimmed(), Qt::AlignLeft, kValor, kAlturaRotulo, kAlturaValor);
        Detalhe(esf);
        Detalhe(
            linhaCampos({{0, 140, u"Destino do Paciente"_s, codigoDescricao(a.Destino, a.NomeDestino), true},
                         {142, 48, u"Data de Fim"_s, data(a.DataEncerramento)}}));
        // The action captions come back at the top of a page the actions
        // overflow into.
        CabecalhoGrupo(1, titulosAcoes(), true);
        for (const AcaoRelatorio &acao : a.Acoes) {
            // The first line stays with the other three.
            CabecalhoGrupo(2, primeiraLinhaAcao(acao));
            // The three remaining lines follow as the sub-detail of the level 2 header.
            SubDetalhe(demaisLinhasAcao(acao));
        }
    }
}
