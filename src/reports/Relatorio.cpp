/*
 * Lays out a stream of bands on A4 pages and paints them on a paged device. Bands are built with
 * Banda's chained calls and appended to DocumentoRelatorio through acrescenta, which hands a
 * pending page break to the next item. Painting first measures every band on the target device
 * (Medidas). Then pagina splits the stream into pages of placements, keeping group headers with
 * what follows them and placing repeating headers again at the top of each new page. Desenha then
 * paints the shared header and those placements page by page. Paginas and Desenha each measure
 * again, so their page counts agree only on the same device and layout.
 */
#include "reports/Relatorio.h"

#include "util/Relogio.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// Margins of every page, and the shared header's height.
constexpr qreal kMargem = 10;
constexpr qreal kAlturaCabecalho = 12;
// Space between the header lines and the first band of a page.
constexpr qreal kIntervalo = 1.5;

// Used both to measure wrapped text and to draw it, so measured heights match what is painted.
QFont fonte(const EstiloTexto &estilo)
{
    QFont f(u"DejaVu Sans"_s);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(estilo.pontos);
    f.setBold(estilo.negrito);
    return f;
}

} // namespace

// Zero y and altura place the box at the band's top and, when drawn, stretch it to the band's
// bottom; returns the band so calls can be chained.
Banda &Banda::texto(qreal x, qreal largura, const QString &texto, Qt::Alignment alinhamento,
                    EstiloTexto estilo, qreal y, qreal altura)
{
    ElementoBanda e;
    e.x = x;
    e.y = y;
    e.altura = altura;
    e.largura = largura;
    e.texto = texto;
    e.alinhamento = alinhamento;
    e.estilo = estilo;
    m_elementos.append(e);
    return *this;
}

// Relies on texto appending at the end, so last() is the element just added.
Banda &Banda::textoQuebrado(qreal x, qreal largura, const QString &conteudo, EstiloTexto estilo, qreal y)
{
    texto(x, largura, conteudo, Qt::AlignLeft, estilo, y);
    m_elementos.last().quebra = true;
    return *this;
}

// The default largura of -1 is resolved by Medidas::larguraElemento to run from x to the printable
// width.
Banda &Banda::linha(qreal y, qreal x, qreal largura)
{
    ElementoBanda e;
    e.tipo = ElementoBanda::Linha;
    e.x = x;
    e.y = y;
    e.largura = largura;
    m_elementos.append(e);
    return *this;
}

DocumentoRelatorio::DocumentoRelatorio(const QString &titulo, QPageLayout::Orientation orientacao)
    : Titulo(titulo), Orientacao(orientacao), Data(Agora().date())
{
}

// A NovaPagina request is carried by the next item only and then cleared, so two NovaPagina calls
// in a row still give a single break.
void DocumentoRelatorio::acrescenta(Item item)
{
    item.novaPagina = m_novaPagina;
    m_novaPagina = false;
    m_itens.append(std::move(item));
}

void DocumentoRelatorio::CabecalhoGrupo(int nivel, const Banda &banda, bool repeteNaNovaPagina)
{
    // Negative levels become 0, because pagina resizes its list of open headers to the level.
    acrescenta(Item{Papel::CabecalhoGrupo, std::max(0, nivel), banda, repeteNaNovaPagina});
}

void DocumentoRelatorio::Detalhe(const Banda &banda)
{
    acrescenta(Item{Papel::Detalhe, 0, banda, false});
}

void DocumentoRelatorio::SubDetalhe(const Banda &banda)
{
    acrescenta(Item{Papel::SubDetalhe, 0, banda, false});
}

void DocumentoRelatorio::MontaPorLinhas(int quantidade, const QList<Grupo> &grupos,
                                        const std::function<QList<Banda>(int)> &detalhes,
                                        const std::function<QList<Banda>(int)> &subDetalhes)
{
    // The previous row's key for each group, by index.
    QStringList anteriores;
    for (int linha = 0; linha < quantidade; ++linha) {
        // The first row prints every group's header.
        bool mudou = linha == 0;
        for (int g = 0; g < grupos.size(); ++g) {
            // A group without a key function compares as an empty string, so its header appears
            // only on the first row unless an outer group changes. With groups (CNES, team) and
            // rows (A,1),(A,1),(A,2),(B,2): row 0 prints both headers, row 1 none, row 2 the team
            // header, and row 3 both.
            const QString chave = grupos[g].chave ? grupos[g].chave(linha) : QString();
            // A change in an outer group opens every inner one again.
            if (!mudou && (g >= anteriores.size() || anteriores[g] != chave))
                mudou = true;
            // Keys are stored even when unchanged, so the next row compares against this row.
            if (g < anteriores.size())
                anteriores[g] = chave;
            else
                anteriores.append(chave);
            if (mudou && grupos[g].cabecalho)
                CabecalhoGrupo(g, grupos[g].cabecalho(linha), grupos[g].repeteNaNovaPagina);
        }
        if (detalhes)
            for (const Banda &b : detalhes(linha))
                Detalhe(b);
        if (subDetalhes)
            for (const Banda &b : subDetalhes(linha))
                SubDetalhe(b);
    }
}

// Margins are in millimetres, matching every size in the engine.
QPageLayout DocumentoRelatorio::LayoutPagina() const
{
    return QPageLayout(QPageSize(QPageSize::A4), Orientacao, QMarginsF(kMargem, kMargem, kMargem, kMargem),
                       QPageLayout::Millimeter);
}

// What a device's page measures, and each band's height on it (wrapped
// texts depend on the device's fonts).
struct DocumentoRelatorio::Medidas {
    // Fonts are bound to this device when measuring, so wrapped heights follow its metrics.
    const QPaintDevice *dispositivo = nullptr;
    qreal dpiX = 72;
    qreal dpiY = 72;
    qreal largura = 0; // printable width, mm
    qreal altura = 0;  // printable height, mm
    qreal topo = 0;    // where the bands start, mm
    QList<qreal> alturas;
    QList<qreal> alturasCabecalho;

    // Millimetres to device units at 25.4 mm per inch; at 300 dpi, 10 mm gives about 118.1.
    qreal x(qreal mm) const { return mm * dpiX / 25.4; }
    qreal y(qreal mm) const { return mm * dpiY / 25.4; }
    qreal larguraElemento(const ElementoBanda &e) const { return e.largura < 0 ? largura - e.x : e.largura; }

    // The band's declared height, or more when a wrapped text needs it: the text is measured in a
    // box of its width and 1e6 units tall, converted back to mm, given 0.6 mm extra and counted
    // from the element's y. Three lines measuring 118 units at 300 dpi give about 10 + 0.6 mm,
    // which replaces a 4.5 mm band height.
    qreal alturaBanda(const Banda &b) const
    {
        qreal h = b.altura();
        for (const ElementoBanda &e : b.elementos()) {
            if (e.tipo != ElementoBanda::Texto || !e.quebra)
                continue;
            const QFontMetricsF fm(QFont(fonte(e.estilo), dispositivo));
            const QRectF r =
                fm.boundingRect(QRectF(0, 0, x(larguraElemento(e)), 1e6), Qt::TextWordWrap, e.texto);
            // A wrapped text never takes less than its own height, or the rest of the band below
            // its y.
            const qreal linhaMinima = e.altura > 0 ? e.altura : b.altura() - e.y;
            h = std::max(h, e.y + std::max(linhaMinima, r.height() * 25.4 / dpiY + 0.6));
        }
        return h;
    }

    // topo is the 12 mm shared header, plus each CabecalhoPagina band's measured height, plus the
    // 1.5 mm gap. alturas is indexed like the items, which pagina and Desenha rely on.
    Medidas(const QList<Item> &itens, const QList<Banda> &cabecalho, QPagedPaintDevice *d) : dispositivo(d)
    {
        // A non-positive dpi falls back to 72 so the conversions never divide by zero.
        dpiX = d->logicalDpiX() > 0 ? d->logicalDpiX() : 72;
        dpiY = d->logicalDpiY() > 0 ? d->logicalDpiY() : 72;
        // The printable size comes from the device, so LayoutPagina must be set on it before
        // measuring.
        largura = d->width() * 25.4 / dpiX;
        altura = d->height() * 25.4 / dpiY;
        topo = kAlturaCabecalho;
        for (const Banda &b : cabecalho) {
            alturasCabecalho.append(alturaBanda(b));
            topo += alturasCabecalho.last();
        }
        topo += kIntervalo;
        alturas.reserve(itens.size());
        for (const Item &i : itens)
            alturas.append(alturaBanda(i.banda));
    }
};

// y counts millimetres from the top of the body. The list starts with one page, so an empty stream
// still gives one page with no placements.
QList<DocumentoRelatorio::Pagina> DocumentoRelatorio::pagina(const Medidas &m) const
{
    const qreal corpo = m.altura - m.topo;
    QList<Pagina> paginas(1);
    qreal y = 0;
    bool comConteudo = false; // a band of the stream (not a repeated header) is on the page
    QList<int> ativos;        // the open group header of each level, -1 for none
    const int n = int(m_itens.size());
    for (int i = 0; i < n; ++i) {
        const Item &item = m_itens[i];
        // The space this item must find on the current page before it is placed.
        qreal necessario = m.alturas[i];
        const bool cabecalho = item.papel == Papel::CabecalhoGrupo;
        if (cabecalho) {
            // A header goes with the headers under it and the first band
            // (none when the next band starts a page of its own).
            for (int j = i + 1; j < n; ++j) {
                if (m_itens[j].novaPagina)
                    break;
                necessario += m.alturas[j];
                if (m_itens[j].papel != Papel::CabecalhoGrupo)
                    break;
            }
            // A header of level n closes levels n and deeper, so this item's own level is not
            // repeated if it starts a new page.
            ativos.resize(std::min<qsizetype>(ativos.size(), item.nivel));
        }
        // A break happens only once a stream band is on the page, so a forced break or an
        // oversized band never leaves a blank page. The 1e-6 lets a band ending exactly at the
        // bottom fit.
        if (comConteudo && (item.novaPagina || y + necessario > corpo + 1e-6)) {
            paginas.append(Pagina());
            y = 0;
            comConteudo = false;
            // Repeated headers take their measured height but do not set comConteudo.
            for (int a : std::as_const(ativos))
                if (a >= 0 && m_itens[a].repete) {
                    paginas.last().colocacoes.append({a, y});
                    y += m.alturas[a];
                }
        }
        // A band taller than a whole page is printed cut rather than never.
        paginas.last().colocacoes.append({i, y});
        y += m.alturas[i];
        comConteudo = true;
        // The header becomes the open one at its level; missing outer levels are padded with -1.
        if (cabecalho) {
            while (ativos.size() < item.nivel)
                ativos.append(-1);
            ativos.append(i);
        }
    }
    return paginas;
}

// Measures and paginates from scratch, so the count depends on the device's dpi and fonts.
int DocumentoRelatorio::Paginas(QPagedPaintDevice *dispositivo) const
{
    return int(pagina(Medidas(m_itens, CabecalhoPagina, dispositivo)).size());
}

// The band height is measured again so boxes that reach the bottom match the height used in
// pagination.
void DocumentoRelatorio::desenhaBanda(QPainter &p, const Medidas &m, const Banda &banda, qreal y) const
{
    const qreal altura = m.alturaBanda(banda);
    for (const ElementoBanda &e : banda.elementos()) {
        const qreal largura = m.larguraElemento(e);
        if (e.tipo == ElementoBanda::Linha) {
            QPen caneta(Qt::black);
            caneta.setWidthF(m.y(0.2));
            p.setPen(caneta);
            p.drawLine(QPointF(m.x(e.x), m.y(y + e.y)), QPointF(m.x(e.x + largura), m.y(y + e.y)));
            continue;
        }
        p.setPen(Qt::black);
        p.setFont(fonte(e.estilo));
        // Only a fixed-height, non-wrapping text keeps its own height; other texts fill from their
        // y to the band's bottom.
        const qreal h = e.altura > 0 && !e.quebra ? e.altura : altura - e.y;
        const QRectF caixa(m.x(e.x), m.y(y + e.y), m.x(largura), m.y(h));
        // One line is centred in its box unless it asks for another place.
        const Qt::Alignment vertical =
            (e.alinhamento & Qt::AlignVertical_Mask) ? Qt::Alignment() : Qt::Alignment(Qt::AlignVCenter);
        // Wrapped text ignores the element's alignment and is always set at the top left.
        const int bandeiras = e.quebra ? int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap)
                                       : int(e.alinhamento | vertical | Qt::TextSingleLine);
        p.drawText(caixa, bandeiras, e.texto);
    }
}

// Two 5 mm lines and a rule at 11 mm fill the 12 mm kAlturaCabecalho. The report's header bands
// are stacked below with the heights from Medidas, so the body starts at m.topo. The middle boxes
// start at 40 mm and end 40 mm before the right edge.
void DocumentoRelatorio::desenhaCabecalho(QPainter &p, const Medidas &m, int numero) const
{
    const qreal l = m.largura;
    Banda cima(5);
    cima.texto(0, 60, u"KELMARO"_s, Qt::AlignLeft, {10, true})
        .texto(40, l - 80, u"JUVO - JUVO"_s, Qt::AlignHCenter, {12, true})
        .texto(l - 50, 50, u"PAG.: "_s + QString::number(numero), Qt::AlignRight, {8, false});
    Banda baixo(5);
    baixo.texto(0, 60, u"VERSÃO: "_s + Versao, Qt::AlignLeft, {8, false})
        .texto(40, l - 80, Titulo, Qt::AlignHCenter, {10, true})
        .texto(l - 50, 50, u"DATA: "_s + Data.toString(u"dd/MM/yyyy"_s), Qt::AlignRight, {8, false});
    Banda regua(2);
    regua.linha(1);
    desenhaBanda(p, m, cima, 0);
    desenhaBanda(p, m, baixo, 5);
    desenhaBanda(p, m, regua, 10);
    qreal y = kAlturaCabecalho;
    for (int i = 0; i < CabecalhoPagina.size(); ++i) {
        desenhaBanda(p, m, CabecalhoPagina[i], y);
        y += m.alturasCabecalho[i];
    }
}

void DocumentoRelatorio::Desenha(QPainter &p, QPagedPaintDevice *dispositivo) const
{
    const Medidas m(m_itens, CabecalhoPagina, dispositivo);
    const QList<Pagina> paginas = pagina(m);
    for (int k = 0; k < paginas.size(); ++k) {
        // newPage goes between pages, never before the first, which the painter already holds.
        if (k > 0)
            dispositivo->newPage();
        desenhaCabecalho(p, m, k + 1);
        for (const Colocacao &c : paginas[k].colocacoes)
            desenhaBanda(p, m, m_itens[c.item].banda, m.topo + c.y);
    }
}

// Returns false only when begin fails; otherwise it returns what end reports.
bool DocumentoRelatorio::Desenha(QPagedPaintDevice *dispositivo) const
{
    QPainter p;
    if (!p.begin(dispositivo))
        return false;
    Desenha(p, dispositivo);
    return p.end();
}

bool DocumentoRelatorio::GravaPdf(QIODevice *destino) const
{
    QPdfWriter pdf(destino);
    pdf.setPageLayout(LayoutPagina());
    // The layout is set before painting, so Medidas reads the right page size.
    pdf.setResolution(300);
    pdf.setTitle(Titulo);
    pdf.setCreator(u"JUVO"_s);
    return Desenha(&pdf);
}

bool DocumentoRelatorio::GravaPdf(const QString &arquivo, QString *erro) const
{
    // QSaveFile writes to a temporary file. cancelWriting leaves any existing file untouched, and
    // only commit replaces it.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly)) {
        if (erro)
            *erro = f.errorString();
        return false;
    }
    if (!GravaPdf(&f)) {
        f.cancelWriting();
        if (erro)
            *erro = u"falha ao desenhar as páginas"_s;
        return false;
    }
    if (!f.commit()) {
        if (erro)
            *erro = f.errorString();
        return false;
    }
    return true;
}
