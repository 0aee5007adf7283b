#include "exchange/ArquivoProducao.h"

#include "util/UFuncoes.h"
#include "util/Win1252.h"

#include <QIODevice>

#include <cmath>

using namespace Qt::StringLiterals;

namespace
{

using P = Preenchimento;
using T = Tratamento;

// Shorthands for the tables below.
constexpr CampoProducao esq(const char16_t *nome, int pos, int largura, char16_t c, T t = T::Nenhum)
{
    return {nome, pos, largura, P::Esquerda, c, t, nullptr};
}
constexpr CampoProducao dir(const char16_t *nome, int pos, int largura, char16_t c = u' ', T t = T::Nenhum)
{
    return {nome, pos, largura, P::Direita, c, t, nullptr};
}
constexpr CampoProducao lit(const char16_t *nome, int pos, int largura, const char16_t *fixo = nullptr)
{
    return {nome, pos, largura, P::Literal, u' ', T::Nenhum, fixo};
}
constexpr CampoProducao verificador(int pos)
{
    return {u"CAMPO_VERIFICADOR", pos, 4, P::Verificador, u' ', T::Nenhum, nullptr};
}

} // namespace

LayoutProducao::LayoutProducao(QString tipo, QList<CampoProducao> campos)
    : m_tipo(std::move(tipo)), m_campos(std::move(campos))
{
    for (const CampoProducao &c : m_campos) {
        // The table is the file's definition: a gap or an overlap is a fault
        // of this source, caught by the first line ever written.
        Q_ASSERT(c.posicao == m_largura + 1);
        m_largura = c.posicao + c.largura - 1;
    }
}

int LayoutProducao::indice(QStringView nome) const
{
    for (qsizetype i = 0; i < m_campos.size(); ++i)
        if (nome == QStringView(m_campos[i].nome))
            return int(i);
    return -1;
}

const LayoutProducao &LayoutProducao::Cabecalho()
{
    // One field a line, as the layout of the file reads.
    // clang-format off
    static const LayoutProducao l(u"01"_s, {
        lit(u"TIPO", 1, 2, u"01"),
        lit(u"MAGICO", 3, 5, u"#ZUB#"),
        lit(u"NU_CMPT_MOVIMENTO", 8, 6),
        esq(u"QT_ATENDIMENTOS", 14, 6, u'0'),
        lit(u"CAMPO_CONTROLE", 20, 4),
        dir(u"NO_GESTOR", 24, 30),
        dir(u"CO_SIGLA", 54, 6),
        dir(u"NU_CNPJ", 60, 14),
        dir(u"NO_SECRETARIA", 74, 40),
        dir(u"TP_SECRETARIA", 114, 1),
        lit(u"DT_GERACAO", 115, 8),
        {u"VERSAO_PROGRAMA", 123, 15, P::Direita, u' ', T::Nenhum, u"03.03"},
        esq(u"VERSAO_KIT", 138, 7, u' '),
    });
    // clang-format on
    return l;
}

const LayoutProducao &LayoutProducao::Atendimento()
{
    // One field a line, as the layout of the file reads.
    // clang-format off
    static const LayoutProducao l(u"15"_s, {
        lit(u"TIPO", 1, 2, u"15"),
        esq(u"CO_UF_GESTOR", 3, 2, u'0'),
        esq(u"NU_CMPT_ATENDIMENTO", 5, 6, u'0'),
        esq(u"CO_CNES", 11, 7, u' '),
        esq(u"NU_PACIENTE_CNS", 18, 15, u' '),
        dir(u"DT_INICIAL", 33, 8),
        dir(u"DT_ENCERRAMENTO", 41, 8),
        dir(u"NO_PACIENTE", 49, 30, u' ', T::SemAcento),
        dir(u"NU_PRONTUARIO", 79, 10, u' ', T::ZerosEmBranco),
        dir(u"NO_PACIENTE_MAE", 89, 30, u' ', T::SemAcento),
        dir(u"DS_LOGRADOURO", 119, 30, u' ', T::SemAcento),
        dir(u"NU_LOGRADOURO", 149, 5),
        esq(u"DS_COMPLEMENTO", 154, 10, u' ', T::SemAcento),
        esq(u"CO_CEP", 164, 8, u' '),
        dir(u"CO_MUNICIPIO", 172, 7),
        dir(u"DT_NASCIMENTO", 179, 8),
        esq(u"TP_SEXO", 187, 1, u' '),
        esq(u"CO_RACA_COR", 188, 2, u' '),
        dir(u"NO_PACIENTE_RESPONSAVEL", 190, 30, u' ', T::SemAcento),
        dir(u"CO_NACIONALIDADE", 220, 3),
        dir(u"CO_ETNIA", 223, 4, u' ', T::ZerosEmBranco),
        dir(u"NU_TELEFONE", 227, 11),
        dir(u"NU_CELULAR", 238, 11),
        dir(u"CO_ENCERRAMENTO", 249, 2),
        dir(u"DT_ENCERRAMENTO_2", 251, 8), // the closing date again
        dir(u"CO_CID_PRINCIPAL", 259, 4),
        lit(u"BRANCOS", 263, 12, u""), // three empty four-character fields
        dir(u"CO_CID_CAUSAS", 275, 4),
        dir(u"CO_CARATER_ATENDIMENTO", 279, 2),
        dir(u"CO_PACIENTE_ORIGEM", 281, 2),
        dir(u"ST_COB_EST_SAUDE_FAMILIA", 283, 1),
        dir(u"CO_CNES_ESF", 284, 7),
        esq(u"QT_ACOES", 291, 5, u'0'),
        dir(u"CO_PACIENTE_DESTINO", 296, 2),
        lit(u"SISTEMA_ORIGEM", 298, 3), // "ZUB" for records of this program
        esq(u"ST_PACIENTE_SITUACAO_RUA", 301, 1, u'N'),
        dir(u"ST_PACIENTE_USUARIO_DROGA", 302, 1, u'N'),
        dir(u"TP_DROGA", 303, 3),
        dir(u"NU_AUTORIZACAO", 306, 13),
        dir(u"DS_BAIRRO", 319, 30, u' ', T::SemAcento),
        dir(u"CO_TIPO_LOGRADOURO", 349, 3),
        dir(u"DS_EMAIL", 352, 40),
        dir(u"NU_PACIENTE_CPF", 392, 11),
        esq(u"ST_PACIENTE_SEM_CPF_REGCIVIL", 403, 1, u'N'),
        verificador(404),
    });
    // clang-format on
    return l;
}

const LayoutProducao &LayoutProducao::Acao()
{
    // Positions 3 to 40 repeat the attendance's identification with fills
    // of their own; with values of full width both give the same text.
    // clang-format off
    static const LayoutProducao l(u"16"_s, {
        lit(u"TIPO", 1, 2, u"16"),
        dir(u"CO_UF_GESTOR", 3, 2, u'0'),
        dir(u"NU_CMPT_ATENDIMENTO", 5, 6),
        dir(u"CO_CNES", 11, 7),
        dir(u"NU_PACIENTE_CNS", 18, 15),
        dir(u"DT_INICIAL", 33, 8),
        dir(u"CO_PROCEDIMENTO", 41, 10),
        dir(u"CO_CBO", 51, 6),
        dir(u"NU_CNS_PROFISSIONAL", 57, 15),
        dir(u"DT_REALIZACAO", 72, 8),
        dir(u"CO_SERVICO", 80, 3),
        dir(u"CO_CLASSIFICACAO", 83, 3),
        esq(u"NU_QUANTIDADE", 86, 6, u'0'),
        lit(u"SISTEMA_ORIGEM", 92, 3),
        dir(u"CO_LOCAL_REALIZACAO", 95, 1),
        esq(u"NU_PACIENTE_CPF", 96, 11, u'0'),
        verificador(107),
    });
    // clang-format on
    return l;
}

QString PreencheCampo(const CampoProducao &campo, const QString &valor)
{
    QString t = campo.fixo ? QString::fromUtf16(campo.fixo) : valor;
    // A line break or tab inside a value would move every later field.
    for (QChar &c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    switch (campo.tratamento) {
    case Tratamento::SemAcento:
        t = RetiraAcentos(t);
        break;
    case Tratamento::ZerosEmBranco:
        if (t.trimmed() == QString(campo.largura, u'0'))
            t.clear();
        break;
    case Tratamento::Nenhum:
        break;
    }
    const QString preenche(1, QChar(campo.caractere));
    switch (campo.preenchimento) {
    case Preenchimento::Esquerda:
        t = CompletaEsquerda(t, campo.largura, preenche);
        break;
    case Preenchimento::Direita:
        t = CompletaDireita(t, campo.largura, preenche);
        break;
    case Preenchimento::Literal:
    case Preenchimento::Verificador:
        if (t.size() < campo.largura)
            t += QString(campo.largura - t.size(), u' ');
        break;
    }
    if (t.size() > campo.largura)
        t.truncate(campo.largura);
    return t;
}

QByteArray CampoVerificadorLinha(QByteArrayView linha)
{
    qint64 soma = 0;
    for (char b : linha)
        soma += static_cast<unsigned char>(b);
    // CalculaControle's digits, then their scramble: the raw bytes go into
    // the file, usually outside the ASCII range.
    return EmbaralhaBytes(FormataInteiro(soma % 1111 + 1111, 4).toLatin1());
}

QByteArray MontaLinhaProducao(const LayoutProducao &layout, const QStringList &valores)
{
    QString texto;
    texto.reserve(layout.largura());
    const QList<CampoProducao> &campos = layout.campos();
    bool temVerificador = false;
    for (qsizetype i = 0; i < campos.size(); ++i) {
        if (campos[i].preenchimento == Preenchimento::Verificador) {
            temVerificador = true;
            break; // always the last field
        }
        texto += PreencheCampo(campos[i], i < valores.size() ? valores[i] : QString());
    }
    QByteArray linha = Win1252::codifica(texto);
    if (temVerificador)
        linha += CampoVerificadorLinha(linha);
    return linha;
}

QStringList LeLinhaProducao(const LayoutProducao &layout, QByteArrayView linha)
{
    QStringList campos;
    campos.reserve(layout.campos().size());
    for (const CampoProducao &c : layout.campos()) {
        const qsizetype inicio = c.posicao - 1;
        if (inicio >= linha.size())
            campos << QString();
        else
            campos << Win1252::decodifica(
                linha.sliced(inicio, std::min<qsizetype>(c.largura, linha.size() - inicio)).toByteArray());
    }
    return campos;
}

QString DataArquivo(const QDate &data)
{
    return data.isValid() ? data.toString(u"yyyyMMdd"_s) : QString();
}

bool EscritorProducao::escreve(const LayoutProducao &layout, const QStringList &valores)
{
    return escreveBytes(MontaLinhaProducao(layout, valores));
}

bool EscritorProducao::escreveBytes(const QByteArray &linha)
{
    if (!ok())
        return false;
    const QByteArray completa = linha + "\r\n";
    if (m_destino.write(completa) != completa.size()) {
        m_erro = m_destino.errorString();
        if (m_erro.isEmpty())
            m_erro = u"ERRO DE GRAVAÇÃO"_s;
        return false;
    }
    ++m_linhas;
    return true;
}

bool NomeArquivoProducaoValido(const QString &nome)
{
    const QString t = nome.trimmed();
    if (t.isEmpty() || t.size() > 6)
        return false;
    for (QChar c : t)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
              c == u'-'))
            return false;
    return true;
}

QString NomeArquivoProducao(const QString &nome, const QString &competencia)
{
    return u"AA"_s + nome.trimmed().toUpper() + u'.' + CompetenciaExibida(competencia).left(3);
}

// ---------------------------------------------------------------------------
// The header's control field. The national system checks this value and
// computes it the same way, including the row passed over after each group:
// it is reproduced here exactly, quirk and all, in the extended precision
// (64-bit mantissa) of the original sums.

long double NumeroControle(QStringView texto)
{
    QStringView t = texto.trimmed();
    bool negativo = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negativo = t.front() == u'-';
        t = t.mid(1);
    }
    const qsizetype separador = std::max(t.indexOf(u','), t.indexOf(u'.'));
    QStringView inteira = separador < 0 ? t : t.first(separador);
    QStringView fracao = separador < 0 ? QStringView() : t.mid(separador + 1);
    if (inteira.isEmpty() && fracao.isEmpty())
        return 0;
    if ((!inteira.isEmpty() && !SoDigitos(inteira)) || (!fracao.isEmpty() && !SoDigitos(fracao)) ||
        t.count(u',') + t.count(u'.') > 1)
        return 0;
    while (inteira.size() > 1 && inteira.front() == u'0')
        inteira = inteira.mid(1);
    // Four decimal places: the rest of the fraction is rounded away.
    QString quatro = fracao.left(5).toString();
    while (quatro.size() < 5)
        quatro += u'0';
    qint64 decimos = quatro.left(4).toLongLong();
    if (quatro[4] >= u'5')
        ++decimos;
    // The fixed-point range: ±922337203685477.5807.
    constexpr qint64 kMaximoInteiro = 922337203685477;
    if (inteira.size() > 15)
        return 0;
    qint64 inteiro = inteira.isEmpty() ? 0 : inteira.toLongLong();
    if (decimos >= 10000) {
        ++inteiro;
        decimos -= 10000;
    }
    if (inteiro > kMaximoInteiro || (inteiro == kMaximoInteiro && decimos > 5807 + (negativo ? 1 : 0)))
        return 0;
    const long double valor =
        static_cast<long double>(inteiro) + static_cast<long double>(decimos) / 10000.0L;
    return negativo ? -valor : valor;
}

void SomaCampoControle::adiciona(const QString &cnes, const QString &cns, const QString &procedimento,
                                 const QString &quantidade)
{
    if (!m_emGrupo) {
        // This row starts a group: its CNES and CNS count once for it.
        m_cnes = cnes;
        m_cns = cns;
        m_a += NumeroControle(cnes) + NumeroControle(cns);
        m_emGrupo = true;
    } else if (cnes != m_cnes || cns != m_cns) {
        // The row that ends a group is passed over: it adds nothing and
        // starts no group; the next row starts the next one.
        m_emGrupo = false;
        return;
    }
    m_b += NumeroControle(procedimento) + NumeroControle(quantidade);
}

QString SomaCampoControle::resultado() const
{
    const long double s = m_a + m_b;
    const long double r = s - std::trunc(s / 1111.0L) * 1111.0L;
    return QString::number(static_cast<qint64>(r) + 1111);
}

QString CampoControleProducao(const QList<LinhaControle> &linhas)
{
    SomaCampoControle soma;
    for (const LinhaControle &l : linhas)
        soma.adiciona(l.cnes, l.cns, l.procedimento, l.quantidade);
    return soma.resultado();
}
