/*
 * Parses the two fixed-position Windows-1252 reference files line by line. LeitorLinhas pulls 256
 * KB blocks from any QIODevice into one reused buffer and hands out views of single lines, so
 * ContaLinhas and the import loops never hold the whole file. Each view lasts only until the next
 * proxima(). LeLinhaCEP and LeLinhaEquipe cut a line into 1-based fields and check each one with
 * the helpers here. They return Vazia for a blank line, or Invalida with a readable reason.
 * LeLinhaCEP fills its record only after every check, while LeLinhaEquipe writes its dates as it
 * checks them.
 */
#include "reference/ArquivosCNES.h"

#include "util/UFuncoes.h"
#include "util/Win1252.h"

#include <QIODevice>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Each read asks for this much; the buffer grows only when the free space after m_fim is smaller
// than one block.
constexpr qsizetype TamanhoBloco = 256 * 1024;

// Blanks as the system trims them: every byte up to the space.
bool branco(char c)
{
    // Tab, CR, NUL and the other control bytes count as blanks along with the space.
    return uchar(c) <= 0x20;
}

// Trims both ends without copying: the result is a view into the same bytes.
QByteArrayView apara(QByteArrayView v)
{
    qsizetype i = 0, f = v.size();
    while (i < f && branco(v[i]))
        ++i;
    while (f > i && branco(v[f - 1]))
        --f;
    return v.sliced(i, f - i);
}

// The field at 1-based positions [de, ate], cut short by the line's end.
QByteArrayView campo(QByteArrayView linha, qsizetype de, qsizetype ate)
{
    // A line that ends before the field starts gives an empty field; one that ends inside it gives
    // what is there. Example: a 20-byte line with positions 13 to 25 gives bytes 13 to 20,
    // trimmed.
    if (linha.size() < de)
        return {};
    return apara(linha.sliced(de - 1, std::min(ate, linha.size()) - de + 1));
}

// Empty is not digits: the callers that allow a blank field test isEmpty first.
bool digitos(QByteArrayView v)
{
    for (char c : v)
        if (c < '0' || c > '9')
            return false;
    return !v.isEmpty();
}

// Only ASCII capitals pass, so a lowercase state such as "sp" is refused.
bool letras(QByteArrayView v)
{
    for (char c : v)
        if (c < 'A' || c > 'Z')
            return false;
    return !v.isEmpty();
}

// A field as the message shows it: its bytes in Windows-1252, control
// bytes as \xNN so that the user sees what is wrong.
QString mostra(QByteArrayView v)
{
    QString s;
    for (char c : v) {
        const uchar b = uchar(c);
        // A tab (0x09) shows as \x09; every other byte is decoded one at a time.
        if (b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            s += u"\\x"_s + QString::number(b, 16).toUpper().rightJustified(2, u'0');
        else
            s += Win1252::decodifica(QByteArray(1, c));
    }
    return u'"' + s + u'"';
}

// Text fields hold no control characters: a byte below the space inside a
// name means a file that is not what it says.
bool textoLimpo(QByteArrayView v)
{
    for (char c : v) {
        const uchar b = uchar(c);
        if (b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            return false;
    }
    return true;
}

// Used only on fields already checked to be ASCII digits, which read the same in Latin-1.
QString latin(QByteArrayView v)
{
    return QString::fromLatin1(v);
}

// A date field: blank or zeros is no date; anything else must be a real
// YYYYMMDD day.
bool data(QByteArrayView v, QDate &d)
{
    d = QDate();
    // Blank and all zeros both pass with a null date. QDate refuses impossible days, so 20230230
    // fails.
    if (v.isEmpty() || v == "00000000")
        return true;
    if (v.size() != 8 || !digitos(v))
        return false;
    const int ano = v.sliced(0, 4).toInt(), mes = v.sliced(4, 2).toInt(), dia = v.sliced(6, 2).toInt();
    d = QDate(ano, mes, dia);
    return d.isValid();
}

} // namespace

LeitorLinhas::LeitorLinhas(QIODevice &dispositivo) : m_dispositivo(dispositivo) {}

bool LeitorLinhas::encheBuffer()
{
    // Once the device has returned 0, no further read is tried.
    if (m_acabou)
        return false;
    // What is left of the last block moves to the front.
    if (m_inicio > 0) {
        // Compacting keeps only the unconsumed tail, which is the line in progress, so the buffer
        // does not grow with the file. It also moves the bytes that earlier views pointed at.
        std::memmove(m_buffer.data(), m_buffer.constData() + m_inicio, size_t(m_fim - m_inicio));
        m_fim -= m_inicio;
        m_inicio = 0;
    }
    // With a long line in progress, the buffer can reach MaximoLinha plus one block, since the
    // length check runs before each refill.
    if (m_buffer.size() - m_fim < TamanhoBloco)
        m_buffer.resize(m_fim + TamanhoBloco);
    const qint64 lidos = m_dispositivo.read(m_buffer.data() + m_fim, TamanhoBloco);
    // A device error ends the whole read with an exception; a device with no message of its own
    // gets a generic one.
    if (lidos < 0) {
        const QString causa = m_dispositivo.errorString();
        throw ErroLeituraTexto(causa.isEmpty() ? u"ERRO DE LEITURA DO ARQUIVO."_s : causa);
    }
    if (lidos == 0) {
        m_acabou = true;
        return false;
    }
    m_fim += lidos;
    return true;
}

bool LeitorLinhas::proxima(QByteArrayView &linha)
{
    qsizetype procura = m_inicio;
    for (;;) {
        // The search starts at procura rather than m_inicio, so bytes already scanned in an
        // earlier pass are not scanned again after a refill.
        const char *p = m_fim > procura ? static_cast<const char *>(std::memchr(
                                              m_buffer.constData() + procura, '\n', size_t(m_fim - procura)))
                                        : nullptr;
        if (p) {
            const qsizetype fimLinha = p - m_buffer.constData();
            qsizetype tamanho = fimLinha - m_inicio;
            // Only a CR right before the LF is dropped; a CR elsewhere stays in the line.
            if (tamanho > 0 && m_buffer[fimLinha - 1] == '\r')
                --tamanho;
            linha = QByteArrayView(m_buffer.constData() + m_inicio, tamanho);
            m_inicio = fimLinha + 1;
            ++m_numero;
            return true;
        }
        // With no LF in more than MaximoLinha bytes, the input is refused rather than buffered
        // without end. The number reported is that of the line being read, hence m_numero + 1.
        if (m_fim - m_inicio > MaximoLinha)
            throw ErroLeituraTexto(u"A LINHA "_s + QString::number(m_numero + 1) +
                                   u" PASSA DE 1 MB: O ARQUIVO NÃO É UM ARQUIVO DE TEXTO."_s);
        // The search position is kept relative to m_inicio, because the refill moves the data to
        // offset 0.
        const qsizetype jaProcurado = m_fim - m_inicio;
        if (!encheBuffer()) {
            // The last line, without its end.
            if (m_fim == m_inicio)
                return false;
            qsizetype tamanho = m_fim - m_inicio;
            if (m_buffer[m_fim - 1] == '\r')
                --tamanho;
            linha = QByteArrayView(m_buffer.constData() + m_inicio, tamanho);
            m_inicio = m_fim;
            ++m_numero;
            return true;
        }
        procura = m_inicio + jaProcurado;
    }
}

// Reads to the end only to count; the lines are discarded, and a read error or an over-long line
// propagates as ErroLeituraTexto.
qint64 ContaLinhas(QIODevice &dispositivo)
{
    LeitorLinhas leitor(dispositivo);
    QByteArrayView linha;
    while (leitor.proxima(linha)) {
    }
    return leitor.numero();
}

SituacaoLinha LeLinhaCEP(QByteArrayView linha, RegistroCEP &r, QString *motivo)
{
    // The blank test uses the trimmed view, but the fields below are cut from the untrimmed line.
    const QByteArrayView util = apara(linha);
    if (util.isEmpty())
        return SituacaoLinha::Vazia;
    auto recusa = [&](const QString &texto) {
        if (motivo)
            *motivo = texto;
        return SituacaoLinha::Invalida;
    };
    // Leading blanks would shift every field: the positions count from the
    // line's first byte.
    qsizetype tamanho = linha.size();
    while (tamanho > 0 && branco(linha[tamanho - 1]))
        --tamanho;
    // Only trailing blanks are left out of the length. Example: 17 characters followed by spaces
    // are refused as incomplete.
    if (tamanho < 18)
        return recusa(u"LINHA INCOMPLETA: "_s + QString::number(tamanho) +
                      u" CARACTERES, O CEP, A UF E O MUNICÍPIO VÃO ATÉ A POSIÇÃO 18."_s);
    const QByteArrayView cep = campo(linha, 1, 8);
    const QByteArrayView uf = campo(linha, 10, 11);
    const QByteArrayView municipio = campo(linha, 13, 18);
    if (cep.size() != 8 || !digitos(cep))
        return recusa(u"CEP INVÁLIDO (POSIÇÕES 1 A 8): "_s + mostra(cep) + u'.');
    if (uf.size() != 2 || !letras(uf))
        return recusa(u"UF INVÁLIDA (POSIÇÕES 10 E 11): "_s + mostra(uf) + u'.');
    if (municipio.size() != 6 || !digitos(municipio))
        return recusa(u"MUNICÍPIO INVÁLIDO (POSIÇÕES 13 A 18): "_s + mostra(municipio) + u'.');
    // Each byte widens directly to one UTF-16 unit, since every one was checked above to be a
    // digit or a capital letter.
    for (int i = 0; i < 8; ++i)
        r.cep[i] = char16_t(cep[i]);
    for (int i = 0; i < 2; ++i)
        r.uf[i] = char16_t(uf[i]);
    for (int i = 0; i < 6; ++i)
        r.municipio[i] = char16_t(municipio[i]);
    return SituacaoLinha::Valida;
}

QString LeCabecalhoEquipes(QByteArrayView linha)
{
    const QByteArrayView c = campo(linha, 1, 6);
    if (c.size() != 6 || !digitos(c))
        return QString();
    const QString competencia = latin(c);
    // Six digits that CompetenciaValida refuses also give an empty result.
    return CompetenciaValida(competencia, u"AM"_s) ? competencia : QString();
}

SituacaoLinha LeLinhaEquipe(QByteArrayView linha, RegistroEquipe &r, QString *motivo)
{
    if (apara(linha).isEmpty())
        return SituacaoLinha::Vazia;
    auto recusa = [&](const QString &texto) {
        if (motivo)
            *motivo = texto;
        return SituacaoLinha::Invalida;
    };
    qsizetype tamanho = linha.size();
    while (tamanho > 0 && branco(linha[tamanho - 1]))
        --tamanho;
    // The key (municipality, establishment, sequence) must be whole; the
    // fields after it may be blank at the end of the line.
    if (tamanho < 21)
        return recusa(u"LINHA INCOMPLETA: "_s + QString::number(tamanho) +
                      u" CARACTERES, A CHAVE DA EQUIPE VAI ATÉ A POSIÇÃO 21."_s);

    // A line of exactly 21 bytes passes with area, name, type, dates and INE all empty.
    const QByteArrayView municipio = campo(linha, 1, 6), cnes = campo(linha, 7, 13),
                         sequencia = campo(linha, 14, 21), area = campo(linha, 22, 25), nome = campo(linha, 26, 85),
                         tipo = campo(linha, 86, 87), inicial = campo(linha, 88, 95), final = campo(linha, 96, 103),
                         ine = campo(linha, 104, 113);
    if (municipio.size() != 6 || !digitos(municipio))
        return recusa(u"MUNICÍPIO INVÁLIDO (POSIÇÕES 1 A 6): "_s + mostra(municipio) + u'.');
    if (cnes.size() != 7 || !digitos(cnes))
        return recusa(u"CNES INVÁLIDO (POSIÇÕES 7 A 13): "_s + mostra(cnes) + u'.');
    // The sequence may be shorter than 8 digits once trimmed and is padded below; a blank one
    // fails, since digitos refuses empty.
    if (!digitos(sequencia))
        return recusa(u"SEQUÊNCIA DA EQUIPE INVÁLIDA (POSIÇÕES 14 A 21): "_s + mostra(sequencia) + u'.');
    if (!area.isEmpty() && !digitos(area))
        return recusa(u"ÁREA INVÁLIDA (POSIÇÕES 22 A 25): "_s + mostra(area) + u'.');
    if (!textoLimpo(nome))
        return recusa(u"NOME DA EQUIPE COM CARACTERE INVÁLIDO (POSIÇÕES 26 A 85): "_s + mostra(nome) + u'.');
    if (!textoLimpo(tipo))
        return recusa(u"TIPO DA EQUIPE INVÁLIDO (POSIÇÕES 86 E 87): "_s + mostra(tipo) + u'.');
    // Each date goes into the record as it is checked; the text fields are written only after
    // every check has passed.
    if (!data(inicial, r.inicial))
        return recusa(u"DATA DE ATIVAÇÃO INVÁLIDA (POSIÇÕES 88 A 95): "_s + mostra(inicial) + u'.');
    if (!data(final, r.final))
        return recusa(u"DATA DE DESATIVAÇÃO INVÁLIDA (POSIÇÕES 96 A 103): "_s + mostra(final) + u'.');
    if (!ine.isEmpty() && !digitos(ine))
        return recusa(u"INE INVÁLIDO (POSIÇÕES 104 A 113): "_s + mostra(ine) + u'.');

    r.municipio = latin(municipio);
    r.cnes = latin(cnes);
    // Padding restores the fixed width after trimming: "123" becomes "00000123".
    r.sequencia = CompletaEsquerda(latin(sequencia), 8, u"0"_s);
    r.area = CompletaEsquerda(latin(area), 4, u"0"_s);
    // The name and type are the only fields that may hold non-ASCII bytes, so they are decoded as
    // Windows-1252.
    r.nome = Win1252::decodifica(nome.toByteArray());
    r.tipo = Win1252::decodifica(tipo.toByteArray());
    r.ine = latin(ine);
    return SituacaoLinha::Valida;
}
