#pragma once

#include <QDate>
#include <QList>
#include <QPageLayout>
#include <QString>

#include <functional>

class QIODevice;
class QPagedPaintDevice;
class QPainter;

// The banded report engine shared by every printed report. A report is a
// DocumentoRelatorio: the shared page header (KELMARO, version, "JUVO -
// JUVO" and the title, page and date), the report's own header lines, and a
// stream of bands (group headers, details, sub-details). The engine lays the
// bands out on A4 pages, never splitting one, repeats the group headers that
// ask for it at the top of a new page, and paints the pages on any paged
// device: the print preview's printer, a printer, or a PDF file. Sizes are
// millimetres; the drawing works only with QtGui.

struct EstiloTexto {
    qreal pontos = 8;
    bool negrito = false;
};

// One thing drawn in a band, placed from the band's top-left corner.
struct ElementoBanda {
    enum Tipo { Texto, Linha };
    Tipo tipo = Texto;
    qreal x = 0;
    qreal y = 0;
    qreal largura = 0; // negative: up to the right margin
    qreal altura = 0;  // a text's line; zero: to the bottom of the band
    QString texto;
    Qt::Alignment alinhamento = Qt::AlignLeft;
    EstiloTexto estilo;
    bool quebra = false; // wraps within its width; the band grows to hold it
};

// A horizontal strip of a page, printed whole on one page.
class Banda
{
public:
    explicit Banda(qreal altura = 4.5) : m_altura(altura) {}

    // A one-line text in the box (x, y, largura, altura); a zero height
    // reaches the bottom of the band.
    Banda &texto(qreal x, qreal largura, const QString &texto, Qt::Alignment alinhamento = Qt::AlignLeft,
                 EstiloTexto estilo = {}, qreal y = 0, qreal altura = 0);
    // A text wrapped at word boundaries within its width.
    Banda &textoQuebrado(qreal x, qreal largura, const QString &texto, EstiloTexto estilo = {}, qreal y = 0);
    // A horizontal rule at height y, from x over largura (negative: to the
    // right margin).
    Banda &linha(qreal y, qreal x = 0, qreal largura = -1);

    qreal altura() const { return m_altura; }
    const QList<ElementoBanda> &elementos() const { return m_elementos; }

private:
    qreal m_altura;
    QList<ElementoBanda> m_elementos;
};

class DocumentoRelatorio
{
public:
    enum class Papel { CabecalhoGrupo, Detalhe, SubDetalhe };

    explicit DocumentoRelatorio(const QString &titulo = QStringLiteral("TITULO DO RELATORIO"),
                                QPageLayout::Orientation orientacao = QPageLayout::Portrait);
    virtual ~DocumentoRelatorio() = default;

    QString Titulo;
    QPageLayout::Orientation Orientacao;
    QString Versao = QStringLiteral("03.03");
    QDate Data; // "DATA:" of the page header; today unless set
    // The report's own lines under the shared header, on every page.
    QList<Banda> CabecalhoPagina;

    // The band stream. A group header of level n ends the groups of level n
    // and deeper; a header that repeats is printed again at the top of each
    // new page while its group lasts. Group headers stay on the page of the
    // band that follows them.
    void CabecalhoGrupo(int nivel, const Banda &banda, bool repeteNaNovaPagina = false);
    void Detalhe(const Banda &banda);
    void SubDetalhe(const Banda &banda);
    // The next band starts a new page (unless nothing is printed yet on the
    // page it would start).
    void NovaPagina() { m_novaPagina = true; }

    // A group of a row-driven report: its header is printed before the first
    // row and whenever the key differs from the previous row's (or an outer
    // group's header was printed).
    struct Grupo {
        std::function<QString(int linha)> chave;
        std::function<Banda(int linha)> cabecalho;
        bool repeteNaNovaPagina = false;
    };
    // Walks rows 0..quantidade-1: the headers of the groups whose key
    // changed (outermost first), the row's detail bands, then its
    // sub-detail bands (the nested rows).
    void MontaPorLinhas(int quantidade, const QList<Grupo> &grupos,
                        const std::function<QList<Banda>(int linha)> &detalhes,
                        const std::function<QList<Banda>(int linha)> &subDetalhes = {});

    bool Vazio() const { return m_itens.isEmpty(); }
    int QuantidadeBandas() const { return int(m_itens.size()); }

    // A4 in the report's orientation with its margins.
    QPageLayout LayoutPagina() const;
    // Number of pages on a device already set to LayoutPagina().
    int Paginas(QPagedPaintDevice *dispositivo) const;
    // Paints every page on the device (the caller's painter must be active
    // on it); false when the painter could not start.
    bool Desenha(QPagedPaintDevice *dispositivo) const;
    void Desenha(QPainter &painter, QPagedPaintDevice *dispositivo) const;
    // Writes the report as a PDF file, replacing the file only once it is
    // whole; false (with the reason) when it could not be written.
    bool GravaPdf(const QString &arquivo, QString *erro = nullptr) const;
    bool GravaPdf(QIODevice *destino) const;

private:
    struct Item {
        Papel papel;
        int nivel;
        Banda banda;
        bool repete;
        bool novaPagina = false;
    };
    struct Colocacao {
        int item;
        qreal y; // mm from the top of the body
    };
    struct Pagina {
        QList<Colocacao> colocacoes;
    };
    struct Medidas;

    QList<Pagina> pagina(const Medidas &m) const;
    void desenhaCabecalho(QPainter &p, const Medidas &m, int numero) const;
    void desenhaBanda(QPainter &p, const Medidas &m, const Banda &banda, qreal y) const;

    void acrescenta(Item item);

    QList<Item> m_itens;
    bool m_novaPagina = false;
};
