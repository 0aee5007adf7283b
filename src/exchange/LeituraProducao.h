#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

// Reading a production file back: its lines one by one, as Windows-1252
// bytes, and the fields the import takes from them by position (the same
// positions the writer uses, ArquivoProducao.h).

// The lines of a device, without their CR LF. Memory stays bounded whatever
// the file holds: of a line longer than any line of the layout only its
// beginning is kept (its length is still counted).
class LeitorLinhasProducao
{
public:
    explicit LeitorLinhasProducao(QIODevice &origem) : m_origem(origem) {}

    // False at the end of the device (or when it cannot be read: erro()).
    bool proxima();
    const QByteArray &linha() const { return m_linha; }
    // The line's length in the file, without its line end.
    qint64 comprimento() const { return m_comprimento; }
    // False for a last line that stops without its line end.
    bool terminada() const { return m_terminada; }
    qint64 numero() const { return m_numero; } // counted from 1
    QString erro() const { return m_erro; }

    // More than the widest line of the layout (407), less than a page.
    static constexpr qsizetype MaximoGuardado = 1024;

private:
    QIODevice &m_origem;
    QByteArray m_linha;
    qint64 m_comprimento = 0;
    bool m_terminada = true;
    qint64 m_numero = 0;
    QString m_erro;
};

// The line's type, its first two characters ("01", "15", "16").
QByteArrayView TipoLinhaProducao(QByteArrayView linha);
// "#ZUB#" at positions 3 to 7 (CabecalhoValido).
bool CabecalhoProducaoValido(QByteArrayView linha);
// Blank once its surrounding blanks are removed.
bool LinhaProducaoVazia(QByteArrayView linha);

// What the header line shows (step 1 of the import): the fields as they
// stand in the file, without their surrounding blanks.
struct CabecalhoProducao {
    QString competencia;                         // 8-13, the movement competence
    QString nomeGestor, siglaGestor, cnpjGestor; // 24-53, 54-59, 60-73
    QString nomeSecretaria, tipoSecretaria;      // 74-113, 114
    QString dataGeracao;                         // 115-122, YYYYMMDD
    QString versaoKit;                           // 138-144
};
CabecalhoProducao LeCabecalhoProducao(QByteArrayView linha);

// How the import treats the text at a field's positions.
enum class LeituraCampo {
    ComoLido,      // as it stands (blanks kept)
    Aparado,       // without surrounding blanks
    ZerosEsquerda, // without surrounding blanks, zeros put in front up to the width
    Data,          // YYYYMMDD that must be a date
    DataOpcional,  // the same, or blanks for no date
    UF,            // the state of the two-digit IBGE code (UFDoCodigoIBGE)
    SistemaOrigem, // "1" for "ZUB", "2" otherwise
    Inteiro,       // digits, blanks around them allowed
};

struct CampoLido {
    const char16_t *coluna; // the column it fills, or a name of its own
    int posicao;            // first character, counted from 1
    int largura;
    LeituraCampo leitura;

    QString nomeColuna() const { return QString::fromUtf16(coluna); }
};

// The fields of one line type the import reads, in the order of the table.
class LeituraLinhaProducao
{
public:
    LeituraLinhaProducao(int largura, QList<CampoLido> campos);

    // The attendance line "15" (407 characters) and the action line "16"
    // (110): their columns, and, for an action, the attendance's
    // identification it repeats (names starting with "ID_").
    static const LeituraLinhaProducao &Atendimento();
    static const LeituraLinhaProducao &Acao();

    int largura() const { return m_largura; }
    const QList<CampoLido> &campos() const { return m_campos; }
    int indice(QStringView coluna) const; // -1 when the line has no such field

    // Every field read and checked. False, with the reason in words for the
    // message, when the line is shorter than its layout, when a field read
    // holds a byte that is not text (a control byte, or one of the five
    // bytes Windows-1252 leaves undefined), when a date is not a date or a
    // number not a number. Dates come out as "yyyy-MM-dd", or empty for no
    // date; nothing else is converted.
    bool le(QByteArrayView linha, QStringList &valores, QString *causa) const;

private:
    int m_largura;
    QList<CampoLido> m_campos;
};

// The date of a file field (YYYYMMDD) the way the import takes it: its
// "DD/MM/YYYY" form must be a valid date (DataValida), so eight blanks, a
// 31st of April or a year 1799 are not dates.
QDate DataProducao(QStringView aaaammdd);
