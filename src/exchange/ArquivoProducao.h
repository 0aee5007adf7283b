#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class QIODevice;

// The production file: one header line "01", then attendance lines "15",
// each followed by its action lines "16"; fixed-width fields, Windows-1252
// bytes, CR LF after every line. The layout below is the one place that
// knows the positions: the export writes with it, the import reads with it.

// How a field's text is fitted into its width.
enum class Preenchimento {
    Esquerda,    // trimmed, fill character put in front (the value ends right-aligned)
    Direita,     // trimmed, fill character appended (the value starts left-aligned)
    Literal,     // written as it is (blanks added up to the width)
    Verificador, // the line's check field, computed from the bytes before it
};

// What is done to the text before the fill.
enum class Tratamento {
    Nenhum,
    SemAcento,     // accented letters to plain ones
    ZerosEmBranco, // a text of zeros only, as wide as the field, is written as blanks
};

struct CampoProducao {
    const char16_t *nome; // the column it carries, or a name of its own
    int posicao;          // first character, counted from 1
    int largura;
    Preenchimento preenchimento;
    char16_t caractere; // fill character
    Tratamento tratamento;
    const char16_t *fixo; // a constant content ("15", "#ZUB#"), or null

    QString nomeCampo() const { return QString::fromUtf16(nome); }
};

// One line type: its fields in order, without gaps, and its width.
class LayoutProducao
{
public:
    LayoutProducao(QString tipo, QList<CampoProducao> campos);

    static const LayoutProducao &Cabecalho();   // 144 characters
    static const LayoutProducao &Atendimento(); // 407
    static const LayoutProducao &Acao();        // 110

    const QString &tipo() const { return m_tipo; }
    const QList<CampoProducao> &campos() const { return m_campos; }
    int largura() const { return m_largura; }
    // Index of a field by its name; -1 when the line has none.
    int indice(QStringView nome) const;
    // One empty text per field, to be filled by name or index.
    QStringList valoresVazios() const { return QStringList(m_campos.size()); }

private:
    QString m_tipo;
    QList<CampoProducao> m_campos;
    int m_largura = 0;
};

// A field's text fitted into its width. A value longer than the field is cut
// to the field (its first characters are kept), so no later field moves;
// control characters become blanks for the same reason.
QString PreencheCampo(const CampoProducao &campo, const QString &valor);

// The line's bytes (without CR LF): every field filled from the value of the
// same index, and the check field, when the line has one, computed.
QByteArray MontaLinhaProducao(const LayoutProducao &layout, const QStringList &valores);

// The four check bytes of a line built so far: the sum of its bytes mod 1111
// plus 1111, as four digits, scrambled.
QByteArray CampoVerificadorLinha(QByteArrayView linha);

// The fields of a line read back, by position, as they stand in the file
// (untrimmed; a short line gives short or empty fields).
QStringList LeLinhaProducao(const LayoutProducao &layout, QByteArrayView linha);

// Dates in the file: "YYYYMMDD", or empty for no date (the fill then writes
// eight blanks).
QString DataArquivo(const QDate &data);

// Writes lines to a device (a file, or a memory buffer in tests), each
// followed by CR LF.
class EscritorProducao
{
public:
    explicit EscritorProducao(QIODevice &destino) : m_destino(destino) {}

    // False once a write failed; the device's words are in erro().
    bool escreve(const LayoutProducao &layout, const QStringList &valores);
    bool escreveBytes(const QByteArray &linha);
    bool ok() const { return m_erro.isEmpty(); }
    QString erro() const { return m_erro; }
    qint64 linhas() const { return m_linhas; }

private:
    QIODevice &m_destino;
    QString m_erro;
    qint64 m_linhas = 0;
};

// The production file's name for a typed name and a competence: "AA" + name
// + "." + the competence's month abbreviation (AAUNID01.MAR). The name is
// trimmed and put in upper case.
QString NomeArquivoProducao(const QString &nome, const QString &competencia);
// A name that can stand in a file name: 1 to 6 letters, digits, "_" or "-".
bool NomeArquivoProducaoValido(const QString &nome);

// The header's control field over the action rows of the file, given in the
// order of the control query (CNES, CNS, CPF, procedure). Each group of rows
// with one CNES and CNS adds those two numbers to one sum and its procedures
// and quantities to another; the row that ends a group is passed over.
struct LinhaControle {
    QString cnes, cns, cpf, procedimento, quantidade;
};
QString CampoControleProducao(const QList<LinhaControle> &linhas);

// Accumulates the same computation row by row, for the export's query.
class SomaCampoControle
{
public:
    void adiciona(const QString &cnes, const QString &cns, const QString &procedimento,
                  const QString &quantidade);
    QString resultado() const; // "1111" to "2221"

private:
    long double m_a = 0, m_b = 0;
    QString m_cnes, m_cns;
    bool m_emGrupo = false;
};

// The value a text counts for in the control field: a fixed-point decimal
// with four places, within ±922337203685477.5807; 0 when the text is empty,
// not a number or out of that range.
long double NumeroControle(QStringView texto);
