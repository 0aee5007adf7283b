/*
 * Reads the production file back, the counterpart of the writer in ArquivoProducao.
 * LeitorLinhasProducao pulls one line per proxima() call. It keeps up to MaximoGuardado bytes of
 * the line but counts its full length and notes whether CR LF ended it. The small helpers classify
 * a line by its type, its header mark or its blankness, and LeCabecalhoProducao pulls the header's
 * fields by position. The two LeituraLinhaProducao tables give, for attendance and action lines,
 * each field's place and how it is read. le() applies a table: it checks the bytes, decodes them
 * from Windows-1252 and converts each field, stopping at the first bad field with its cause.
 */
#include "exchange/LeituraProducao.h"

#include "util/UFuncoes.h"
#include "util/Win1252.h"

#include <QIODevice>

using namespace Qt::StringLiterals;

bool LeitorLinhasProducao::proxima()
{
    // Each call starts a fresh line, so the text, length and ending of the previous line never
    // carry over.
    m_linha.clear();
    m_comprimento = 0;
    m_terminada = false;
    if (m_origem.atEnd())
        return false;
    // readLine stores at most size minus one bytes plus a terminating zero, so one chunk can carry
    // MaximoGuardado bytes and the newline.
    char buf[MaximoGuardado + 2];
    char ultimo = 0;
    bool leuAlgo = false;
    for (;;) {
        // A line longer than the buffer arrives in several chunks. The loop goes on until a chunk
        // ends in a newline or the device runs out.
        const qint64 n = m_origem.readLine(buf, sizeof buf);
        if (n <= 0) {
            // Running out at the end is not an error; only a failed read before the end records
            // the device's message. With nothing read in this call there is no line at all.
            if (n < 0 && !m_origem.atEnd())
                m_erro = m_origem.errorString();
            if (!leuAlgo)
                return false;
            break;
        }
        leuAlgo = true;
        const bool fim = buf[n - 1] == '\n';
        const qint64 conteudo = fim ? n - 1 : n;
        // Bytes beyond MaximoGuardado are dropped from the text but still counted in
        // m_comprimento. An overlong line therefore still shows its true length.
        const qsizetype cabe = std::max<qsizetype>(0, MaximoGuardado - m_linha.size());
        m_linha.append(buf, std::min<qsizetype>(cabe, conteudo));
        m_comprimento += conteudo;
        // The last content byte is tracked across chunks, so a CR that falls at a chunk boundary
        // is still seen.
        if (conteudo > 0)
            ultimo = buf[conteudo - 1];
        if (fim) {
            m_terminada = true;
            break;
        }
        // A final line without a newline is returned as it stands, with m_terminada left false.
        if (m_origem.atEnd())
            break;
    }
    // CR LF ends a line; a file cut between the two still ends it.
    if (m_comprimento > 0 && ultimo == '\r') {
        // For "AB\r\n": n is 4 and the content is 3 bytes, stored as "AB\r". The length drops to
        // 2, and the stored size 3 exceeds it, so the CR is chopped. A line stored only in part
        // never held the CR, so nothing is chopped from it.
        --m_comprimento;
        if (m_linha.size() > m_comprimento)
            m_linha.chop(1);
        m_terminada = true;
    }
    // Counts the lines returned, so the first line is number 1.
    ++m_numero;
    return true;
}

QByteArrayView TipoLinhaProducao(QByteArrayView linha)
{
    // A line shorter than two bytes yields what it has; an empty line gives an empty type.
    return linha.first(std::min<qsizetype>(2, linha.size()));
}

bool CabecalhoProducaoValido(QByteArrayView linha)
{
    // Only the mark at positions 3 to 7 is checked, not the type "01" in front of it.
    return linha.size() >= 7 && linha.sliced(2, 5) == QByteArrayView("#ZUB#");
}

bool LinhaProducaoVazia(QByteArrayView linha)
{
    return linha.trimmed().isEmpty();
}

namespace
{

QString trecho(QByteArrayView linha, int posicao, int largura)
{
    // A field that starts past the line's end reads as empty. A field cut by the line's end gives
    // the part that is present.
    const qsizetype inicio = posicao - 1;
    if (inicio >= linha.size())
        return QString();
    return Win1252::decodifica(
        linha.sliced(inicio, std::min<qsizetype>(largura, linha.size() - inicio)).toByteArray());
}

// A byte that stands for no text: the control bytes, and the five that
// Windows-1252 leaves undefined (the database cannot store them).
bool byteDeTexto(unsigned char b)
{
    if (b < 0x20 || b == 0x7F)
        return false;
    return b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D;
}

} // namespace

CabecalhoProducao LeCabecalhoProducao(QByteArrayView linha)
{
    CabecalhoProducao c;
    // The positions are those of the header layout, and trimming turns a blank-padded field into
    // its bare value.
    c.competencia = trecho(linha, 8, 6).trimmed();
    c.nomeGestor = trecho(linha, 24, 30).trimmed();
    c.siglaGestor = trecho(linha, 54, 6).trimmed();
    c.cnpjGestor = trecho(linha, 60, 14).trimmed();
    c.nomeSecretaria = trecho(linha, 74, 40).trimmed();
    c.tipoSecretaria = trecho(linha, 114, 1).trimmed();
    c.dataGeracao = trecho(linha, 115, 8).trimmed();
    c.versaoKit = trecho(linha, 138, 7).trimmed();
    return c;
}

QDate DataProducao(QStringView aaaammdd)
{
    // Anything other than eight digits is rejected before any calendar check.
    if (aaaammdd.size() != 8 || !SoDigitos(aaaammdd))
        return QDate();
    const QString dma = DataAMDParaDMA(aaaammdd.toString());
    if (!DataValida(dma))
        return QDate();
    // The day-month-year text is taken apart by position: day at 1-2, month at 4-5, year at 7-10.
    return QDate(dma.mid(6, 4).toInt(), dma.mid(3, 2).toInt(), dma.left(2).toInt());
}

LeituraLinhaProducao::LeituraLinhaProducao(int largura, QList<CampoLido> campos)
    : m_largura(largura), m_campos(std::move(campos))
{
}

int LeituraLinhaProducao::indice(QStringView coluna) const
{
    for (qsizetype i = 0; i < m_campos.size(); ++i)
        if (coluna == QStringView(m_campos[i].coluna))
            return int(i);
    return -1;
}

// CO_MUNICIPIO and SG_UF both start at 172: the six-character municipality code, and the state
// derived from its first two digits.
const LeituraLinhaProducao &LeituraLinhaProducao::Atendimento()
{
    using L = LeituraCampo;
    // One field a line, in the order of the line. Not read: 3-4 (the
    // managing body's state), 251-258 (the closing date again), 263-274,
    // 291-295 (the action count), 403 and the check field.
    // clang-format off
    static const LeituraLinhaProducao l(407, {
        {u"NU_CMPT_ATENDIMENTO", 5, 6, L::ComoLido},
        {u"CO_CNES", 11, 7, L::ComoLido},
        {u"NU_PACIENTE_CNS", 18, 15, L::ZerosEsquerda},
        {u"DT_INICIAL", 33, 8, L::Data},
        {u"DT_ENCERRAMENTO", 41, 8, L::DataOpcional},
        {u"NO_PACIENTE", 49, 30, L::Aparado},
        {u"NU_PRONTUARIO", 79, 10, L::Aparado},
        {u"NO_PACIENTE_MAE", 89, 30, L::Aparado},
        {u"DS_LOGRADOURO", 119, 30, L::Aparado},
        {u"NU_LOGRADOURO", 149, 5, L::Aparado},
        {u"DS_COMPLEMENTO", 154, 10, L::Aparado},
        {u"CO_CEP", 164, 8, L::ComoLido},
        {u"CO_MUNICIPIO", 172, 6, L::Aparado},
        {u"SG_UF", 172, 2, L::UF},
        {u"DT_NASCIMENTO", 179, 8, L::Data},
        {u"TP_SEXO", 187, 1, L::ComoLido},
        {u"CO_RACA_COR", 188, 2, L::ComoLido},
        {u"NO_PACIENTE_RESPONSAVEL", 190, 30, L::Aparado},
        {u"CO_NACIONALIDADE", 220, 3, L::ComoLido},
        {u"CO_ETNIA", 223, 4, L::ZerosEsquerda},
        {u"NU_TELEFONE", 227, 11, L::Aparado},
        {u"NU_CELULAR", 238, 11, L::Aparado},
        {u"CO_ENCERRAMENTO", 249, 2, L::ComoLido},
        {u"CO_CID_PRINCIPAL", 259, 4, L::Aparado},
        {u"CO_CID_CAUSAS", 275, 4, L::Aparado},
        {u"CO_CARATER_ATENDIMENTO", 279, 2, L::ComoLido},
        {u"CO_PACIENTE_ORIGEM", 281, 2, L::ComoLido},
        {u"ST_COB_EST_SAUDE_FAMILIA", 283, 1, L::ComoLido},
        {u"CO_CNES_ESF", 284, 7, L::Aparado},
        {u"CO_PACIENTE_DESTINO", 296, 2, L::ComoLido},
        {u"CO_SISTEMA_ORIGEM", 298, 3, L::SistemaOrigem},
        {u"ST_PACIENTE_SITUACAO_RUA", 301, 1, L::ComoLido},
        {u"ST_PACIENTE_USUARIO_DROGA", 302, 1, L::ComoLido},
        {u"TP_DROGA", 303, 3, L::Aparado},
        {u"NU_AUTORIZACAO", 306, 13, L::Aparado},
        {u"DS_BAIRRO", 319, 30, L::Aparado},
        {u"CO_TIPO_LOGRADOURO", 349, 3, L::ComoLido},
        {u"DS_EMAIL", 352, 40, L::Aparado},
        {u"NU_PACIENTE_CPF", 392, 11, L::ZerosEsquerda},
    });
    // clang-format on
    return l;
}

// Positions 1-4, 92-94 and the check field are not read. ID_DT_INICIAL is kept as written, not
// converted like DT_REALIZACAO.
const LeituraLinhaProducao &LeituraLinhaProducao::Acao()
{
    using L = LeituraCampo;
    // clang-format off
    static const LeituraLinhaProducao l(110, {
        {u"ID_CMPT_ATENDIMENTO", 5, 6, L::ComoLido},
        {u"ID_CNES", 11, 7, L::ComoLido},
        {u"ID_CNS", 18, 15, L::ZerosEsquerda},
        {u"ID_DT_INICIAL", 33, 8, L::ComoLido},
        {u"CO_PROCEDIMENTO", 41, 10, L::ComoLido},
        {u"CO_CBO", 51, 6, L::ComoLido},
        {u"NU_CNS_PROFISSIONAL", 57, 15, L::ComoLido},
        {u"DT_REALIZACAO", 72, 8, L::Data},
        {u"CO_SERVICO", 80, 3, L::ComoLido},
        {u"CO_CLASSIFICACAO", 83, 3, L::ComoLido},
        {u"NU_QUANTIDADE", 86, 6, L::Inteiro},
        {u"CO_LOCAL_REALIZACAO", 95, 1, L::ComoLido},
        {u"ID_CPF", 96, 11, L::ZerosEsquerda},
    });
    // clang-format on
    return l;
}

bool LeituraLinhaProducao::le(QByteArrayView linha, QStringList &valores, QString *causa) const
{
    auto falha = [&](const QString &texto) {
        if (causa)
            *causa = texto;
        return false;
    };
    // Rejecting short lines up front keeps every slice below inside the line. Longer lines pass,
    // and their extra bytes are ignored.
    if (linha.size() < m_largura)
        return falha(
            u"LINHA COM %1 CARACTERES, MENOR QUE OS %2 DO LAYOUT"_s.arg(linha.size()).arg(m_largura));
    // The list is sized to the table. After a failure, the fields before the bad one hold new
    // values and the rest keep old ones.
    valores.resize(m_campos.size());
    for (qsizetype i = 0; i < m_campos.size(); ++i) {
        const CampoLido &c = m_campos[i];
        const QByteArrayView bytes = linha.sliced(c.posicao - 1, c.largura);
        // The reported position counts from 1 over the whole line: byte k of a field at position p
        // is p + k.
        for (qsizetype k = 0; k < bytes.size(); ++k)
            if (!byteDeTexto(static_cast<unsigned char>(bytes[k])))
                return falha(u"CARACTERE INVÁLIDO NA POSIÇÃO %1"_s.arg(c.posicao + k));
        const QString texto = Win1252::decodifica(bytes.toByteArray());
        QString &v = valores[i];
        switch (c.leitura) {
        case LeituraCampo::ComoLido:
            v = texto;
            break;
        case LeituraCampo::Aparado:
            v = texto.trimmed();
            break;
        case LeituraCampo::ZerosEsquerda:
            // Fills the field's width with leading zeros, so numbers written blank-padded compare
            // equal to zero-padded ones.
            v = CompletaEsquerda(texto, c.largura, u"0"_s);
            break;
        case LeituraCampo::Data:
        case LeituraCampo::DataOpcional: {
            // An optional date that is all blanks reads as empty; any other text must be a valid
            // date, as for Data.
            if (c.leitura == LeituraCampo::DataOpcional && texto.trimmed().isEmpty()) {
                v.clear();
                break;
            }
            const QDate d = DataProducao(texto);
            if (!d.isValid())
                return falha(u"DATA INVÁLIDA NAS POSIÇÕES %1 A %2: \"%3\""_s.arg(c.posicao)
                                 .arg(c.posicao + c.largura - 1)
                                 .arg(texto));
            // Dates leave as ISO text, yyyy-MM-dd.
            v = d.toString(Qt::ISODate);
            break;
        }
        case LeituraCampo::UF:
            v = UFDoCodigoIBGE(texto);
            break;
        case LeituraCampo::SistemaOrigem:
            // Only the exact text "ZUB" gives "1"; anything else, blanks included, gives "2".
            v = texto == u"ZUB"_s ? u"1"_s : u"2"_s;
            break;
        case LeituraCampo::Inteiro:
            v = texto.trimmed();
            // The quantity is trimmed first, so the check applies to the padded number itself.
            if (!SoDigitos(v))
                return falha(u"NÚMERO INVÁLIDO NAS POSIÇÕES %1 A %2: \"%3\""_s.arg(c.posicao)
                                 .arg(c.posicao + c.largura - 1)
                                 .arg(texto));
            break;
        }
    }
    return true;
}
