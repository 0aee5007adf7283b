// The report engine on its own: pages laid out from a band stream and read
// back from the PDF it writes.

#include "comum/TextoPdf.h"
#include "reports/Relatorio.h"
#include "util/Relogio.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace
{

// Builds a single-text band at x 0, 4.5 mm high unless told otherwise. Because most tests use only
// this band, how many fit on a page depends only on how many are added.
Banda linha(const QString &texto, qreal altura = 4.5)
{
    Banda b(altura);
    b.texto(0, -1, texto);
    return b;
}

// The page (1-based) on which a text is printed, -1 when on none.
int paginaDe(const QStringList &paginas, const QString &texto)
{
    // Uses a substring match and returns the first page that matches. A text that is part of a
    // longer one therefore also matches the longer one. For example, "TERCEIRO" is found inside
    // "DEPOIS DO TERCEIRO".
    for (int i = 0; i < paginas.size(); ++i)
        if (paginas[i].contains(texto))
            return i + 1;
    return -1;
}

} // namespace

// Each slot builds its own DocumentoRelatorio, so no layout state carries between tests. The PDFs
// from all slots go into the one temporary folder `pasta`, which is why each call to `paginas`
// passes a distinct file name.
class TstRelatorio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void cabecalhoDePagina();
    void bandaNuncaDividida_data();
    void bandaNuncaDividida();
    void cabecalhoDeGrupoRepetido();
    void cabecalhoFicaComABandaSeguinte();
    void gruposPorLinhasComSubDetalhes();
    void textoQuebradoAumentaABanda();
    void paisagem();
    void novaPagina();
    void novaPaginaNaoPuxaOCabecalhoAnterior();
    void arquivoInacessivel();

private:
    QStringList paginas(const DocumentoRelatorio &doc, const QString &nome);
    QTemporaryDir pasta;
};

void TstRelatorio::initTestCase()
{
    QVERIFY(pasta.isValid());
    // Fixes the clock for the whole run, so the date printed in the shared page header is the same
    // on every run and can be compared literally.
    DefineRelogio([] { return QDateTime(QDate(2026, 2, 3), QTime(10, 0)); });
}

void TstRelatorio::cleanupTestCase()
{
    // Passing an empty function hands the clock back to its default source once the tests end.
    DefineRelogio({});
}

// Writes the document to `<nome>.pdf` in the temporary folder, then reads it back page by page.
// Page numbers go to `LinhasPdf` from 1 upwards, and each page's lines are joined with newlines.
// On a write failure it only warns and returns an empty list, so the caller's size or emptiness
// check fails instead of indexing past the end.
QStringList TstRelatorio::paginas(const DocumentoRelatorio &doc, const QString &nome)
{
    const QString arquivo = pasta.filePath(nome + u".pdf"_s);
    QString erro;
    if (!doc.GravaPdf(arquivo, &erro)) {
        qWarning("%s", qPrintable(erro));
        return {};
    }
    const int n = PaginasPdf(arquivo);
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << LinhasPdf(arquivo, i).join(u'\n');
    return l;
}

void TstRelatorio::cabecalhoDePagina()
{
    DocumentoRelatorio doc(u"Relatório de Teste"_s);
    Banda extra(6);
    extra.texto(0, -1, u"CMPT: 01/2026"_s, Qt::AlignHCenter);
    doc.CabecalhoPagina.append(extra);
    // Eighty 4.5 mm details are more than one page holds but fit within two, which the size check
    // below relies on.
    for (int i = 1; i <= 80; ++i)
        doc.Detalhe(linha(u"DETALHE %1"_s.arg(i)));
    const QStringList p = paginas(doc, u"cabecalho"_s);
    QCOMPARE(p.size(), 2);
    for (int i = 0; i < p.size(); ++i) {
        const QStringList l = p[i].split(u'\n');
        QVERIFY2(l.size() > 3, qPrintable(p[i]));
        // Left, centre and right of the shared header, then the report's line.
        QCOMPARE(l[0], u"KELMARO JUVO - JUVO PAG.: %1"_s.arg(i + 1));
        QCOMPARE(l[1], u"VERSÃO: 03.03 Relatório de Teste DATA: 03/02/2026"_s);
        QCOMPARE(l[2], u"CMPT: 01/2026"_s);
    }
    // Line index 3 is the first body line, right after the three header lines checked above.
    QCOMPARE(p[0].split(u'\n')[3], u"DETALHE 1"_s);
    // Nothing lost or repeated between the pages.
    const QString tudo = p.join(u'\n');
    // The pattern is anchored to whole lines with the multiline option. This keeps "DETALHE 1"
    // from also counting "DETALHE 10" to "DETALHE 19", so each of the 80 must appear exactly once.
    for (int i = 1; i <= 80; ++i)
        QCOMPARE(
            tudo.count(QRegularExpression(u"^DETALHE %1$"_s.arg(i), QRegularExpression::MultilineOption)), 1);
}

void TstRelatorio::bandaNuncaDividida_data()
{
    QTest::addColumn<int>("antes");
    // Details of 4.5 mm before a band of 30 mm with a line at its top and
    // one at its bottom: some leave room for it, some do not.
    for (int antes : {10, 50, 52, 53, 54, 55, 56, 57})
        QTest::addRow("%d antes", antes) << antes;
}

void TstRelatorio::bandaNuncaDividida()
{
    QFETCH(int, antes);
    DocumentoRelatorio doc;
    for (int i = 0; i < antes; ++i)
        doc.Detalhe(linha(u"D%1"_s.arg(i)));
    Banda alta(30);
    alta.texto(0, 80, u"TOPO DA BANDA"_s, Qt::AlignLeft, {}, 0, 4.5);
    alta.texto(0, 80, u"BASE DA BANDA"_s, Qt::AlignLeft, {}, 25, 4.5);
    doc.Detalhe(alta);
    doc.Detalhe(linha(u"DEPOIS"_s));
    const QStringList p = paginas(doc, u"alta%1"_s.arg(antes));
    QVERIFY(!p.isEmpty());
    // The two texts sit at offsets 0 and 25 inside the 30 mm band. Finding both on one page means
    // the band was placed whole.
    QCOMPARE(paginaDe(p, u"TOPO DA BANDA"_s), paginaDe(p, u"BASE DA BANDA"_s));
    // The detail added after the tall band must not land on an earlier page, so the order of bands
    // is kept.
    QVERIFY(paginaDe(p, u"DEPOIS"_s) >= paginaDe(p, u"BASE DA BANDA"_s));
}

void TstRelatorio::cabecalhoDeGrupoRepetido()
{
    DocumentoRelatorio doc;
    doc.CabecalhoGrupo(0, linha(u"GRUPO EXTERNO"_s));
    doc.CabecalhoGrupo(1, linha(u"GRUPO INTERNO REPETIDO"_s), true);
    for (int i = 0; i < 130; ++i)
        doc.Detalhe(linha(u"LINHA %1"_s.arg(i)));
    const QStringList p = paginas(doc, u"repetido"_s);
    // 130 details of 4.5 mm need three pages here.
    QCOMPARE(p.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QStringList l = p[i].split(u'\n');
        // The repeated header opens every page's body; the other does not.
        QCOMPARE(l.count(u"GRUPO INTERNO REPETIDO"_s), 1);
        QCOMPARE(l.count(u"GRUPO EXTERNO"_s), i == 0 ? 1 : 0);
        // On the first page, the two page-header lines and "GRUPO EXTERNO" come first, so the
        // repeated header is at index 3. On later pages it follows the two page-header lines
        // directly, at index 2.
        QCOMPARE(l[i == 0 ? 3 : 2], u"GRUPO INTERNO REPETIDO"_s);
    }
    // A new group ends the repetition of the old one.
    DocumentoRelatorio outro;
    outro.CabecalhoGrupo(0, linha(u"REPETE"_s), true);
    outro.Detalhe(linha(u"UM"_s));
    outro.CabecalhoGrupo(0, linha(u"NAO REPETE"_s), false);
    for (int i = 0; i < 70; ++i)
        outro.Detalhe(linha(u"L%1"_s.arg(i)));
    const QStringList q = paginas(outro, u"fim-repeticao"_s);
    QCOMPARE(q.size(), 2);
    // This is a substring check, so it also rules out "NAO REPETE". Neither header of the group
    // may appear on the second page.
    QVERIFY(!q[1].contains(u"REPETE"_s));
}

void TstRelatorio::cabecalhoFicaComABandaSeguinte()
{
    // Fill the first page but for one line, then open a group: its header
    // would be the page's last line, so it goes over with its first detail.
    DocumentoRelatorio medida;
    for (int i = 0; i < 200; ++i)
        medida.Detalhe(linha(u"M"_s));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    // The measuring document only supplies its page layout, so the probe below lays out pages
    // exactly as the real documents will.
    pdf.setPageLayout(medida.LayoutPagina());
    pdf.setResolution(300);
    int cabem = 0;
    {
        DocumentoRelatorio d;
        // Adds one line at a time until `Paginas` reports a second page. For example, if 50 lines
        // fit, the loop stops with 51 lines and `cabem` at 51, and the decrement leaves 50. This
        // relies on an empty document counting as one page; otherwise the loop never runs and the
        // check below fails.
        while (d.Paginas(&pdf) == 1) {
            d.Detalhe(linha(u"M"_s));
            ++cabem;
        }
        --cabem; // lines on a full first page
    }
    QVERIFY(cabem > 40);
    DocumentoRelatorio doc;
    // Leaves room for exactly one more line on the first page, which is where the group header
    // would go.
    for (int i = 0; i < cabem - 1; ++i)
        doc.Detalhe(linha(u"ANTES %1"_s.arg(i)));
    doc.CabecalhoGrupo(0, linha(u"CABECALHO DO GRUPO"_s));
    doc.Detalhe(linha(u"PRIMEIRO DO GRUPO"_s));
    const QStringList p = paginas(doc, u"junto"_s);
    QCOMPARE(p.size(), 2);
    QCOMPARE(paginaDe(p, u"CABECALHO DO GRUPO"_s), 2);
    QCOMPARE(paginaDe(p, u"PRIMEIRO DO GRUPO"_s), 2);
}

void TstRelatorio::gruposPorLinhasComSubDetalhes()
{
    struct Linha {
        QString unidade;
        int atendimento;
        QStringList acoes;
    };
    const QList<Linha> linhas = {
        {u"U1"_s, 1, {u"A11"_s, u"A12"_s}},
        {u"U1"_s, 1, {u"A13"_s}},
        {u"U1"_s, 2, {}},
        {u"U2"_s, 2, {u"A21"_s}},
    };
    DocumentoRelatorio doc;
    DocumentoRelatorio::Grupo unidade;
    unidade.chave = [&](int i) { return linhas[i].unidade; };
    unidade.cabecalho = [&](int i) { return linha(u"UNIDADE "_s + linhas[i].unidade); };
    DocumentoRelatorio::Grupo atendimento;
    atendimento.chave = [&](int i) { return QString::number(linhas[i].atendimento); };
    atendimento.cabecalho = [&](int i) { return linha(u"ATENDIMENTO %1"_s.arg(linhas[i].atendimento)); };
    // The groups are given outermost first. The first builder gives a row's detail bands and the
    // second its sub-detail bands. Row 2 has no actions, so it adds only its detail.
    doc.MontaPorLinhas(
        int(linhas.size()), {unidade, atendimento},
        [&](int i) { return QList<Banda>{linha(u"DETALHE %1"_s.arg(i))}; },
        [&](int i) {
            QList<Banda> b;
            for (const QString &a : linhas[i].acoes)
                b << linha(u"ACAO "_s + a);
            return b;
        });
    const QStringList p = paginas(doc, u"linhas"_s);
    QCOMPARE(p.size(), 1);
    // Skips the two page-header lines, so the list that follows is the body alone, in print order.
    const QStringList corpo = p[0].split(u'\n').mid(2);
    // The same attendance number under another unit opens its group again.
    const QStringList esperado = {u"UNIDADE U1"_s, u"ATENDIMENTO 1"_s, u"DETALHE 0"_s,     u"ACAO A11"_s,
                                  u"ACAO A12"_s,   u"DETALHE 1"_s,     u"ACAO A13"_s,      u"ATENDIMENTO 2"_s,
                                  u"DETALHE 2"_s,  u"UNIDADE U2"_s,    u"ATENDIMENTO 2"_s, u"DETALHE 3"_s,
                                  u"ACAO A21"_s};
    QCOMPARE(corpo, esperado);
}

void TstRelatorio::textoQuebradoAumentaABanda()
{
    const QString longo = u"PALAVRA "_s.repeated(40).trimmed();
    DocumentoRelatorio curto, quebrado;
    for (int i = 0; i < 60; ++i) {
        curto.Detalhe(linha(u"X"_s));
        Banda b(4.5);
        // Each band is declared 4.5 mm high but carries 40 words wrapped into a narrow column, so
        // it has to grow to hold them.
        b.texto(0, 10, QString::number(i)).textoQuebrado(20, 60, longo);
        quebrado.Detalhe(b);
    }
    const QStringList p = paginas(quebrado, u"quebrado"_s);
    // The same 60 bands with one short text fill two pages. The wrapped version needing at least
    // six shows the bands grew past their declared height.
    QCOMPARE(paginas(curto, u"curto"_s).size(), 2);
    QVERIFY2(p.size() >= 6, qPrintable(QString::number(p.size())));
    // Every word is printed: nothing cut at the band's edge.
    QCOMPARE(p.join(u'\n').count(u"PALAVRA"_s), 60 * 40);
}

void TstRelatorio::paisagem()
{
    DocumentoRelatorio doc(u"Paisagem"_s, QPageLayout::Landscape);
    Banda larga(5);
    // The text is right-aligned, so it sits at the far edge of the wider page. It must still come
    // out in the PDF text.
    larga.texto(0, -1, u"DIREITA"_s, Qt::AlignRight);
    doc.Detalhe(larga);
    const QString arquivo = pasta.filePath(u"paisagem.pdf"_s);
    QVERIFY(doc.GravaPdf(arquivo));
    QString tamanho;
    QCOMPARE(PaginasPdf(arquivo, &tamanho), 1);
    // The reported size is compared by its start only, so whatever follows it is ignored.
    QVERIFY2(tamanho.startsWith(u"842 x 595"_s), qPrintable(tamanho));
    QVERIFY(TextoPdf(arquivo).contains(u"DIREITA"_s));
}

void TstRelatorio::arquivoInacessivel()
{
    DocumentoRelatorio doc;
    doc.Detalhe(linha(u"X"_s));
    // The subfolder is never created, so the file cannot be opened for writing.
    const QString arquivo = pasta.filePath(u"nao-existe/relatorio.pdf"_s);
    QString erro;
    QVERIFY(!doc.GravaPdf(arquivo, &erro));
    QVERIFY(!erro.isEmpty());
    // A failed write must leave no partial file behind.
    QVERIFY(!QFile::exists(arquivo));
}

void TstRelatorio::novaPagina()
{
    DocumentoRelatorio doc;
    // On a page still empty it starts nothing.
    doc.NovaPagina();
    doc.Detalhe(linha(u"PRIMEIRO"_s));
    doc.Detalhe(linha(u"AINDA NA PRIMEIRA"_s));
    doc.NovaPagina();
    doc.Detalhe(linha(u"SEGUNDO"_s));
    doc.NovaPagina();
    // After a forced page break, a group header opens the third page, and its first detail goes
    // with it.
    doc.CabecalhoGrupo(0, linha(u"TERCEIRO"_s));
    doc.Detalhe(linha(u"DEPOIS DO TERCEIRO"_s));
    const QStringList p = paginas(doc, u"novapagina"_s);
    QCOMPARE(p.size(), 3);
    QCOMPARE(paginaDe(p, u"PRIMEIRO"_s), 1);
    QCOMPARE(paginaDe(p, u"AINDA NA PRIMEIRA"_s), 1);
    QCOMPARE(paginaDe(p, u"SEGUNDO"_s), 2);
    QCOMPARE(paginaDe(p, u"TERCEIRO"_s), 3);
    QCOMPARE(paginaDe(p, u"DEPOIS DO TERCEIRO"_s), 3);
}

void TstRelatorio::novaPaginaNaoPuxaOCabecalhoAnterior()
{
    // A header with nothing under it before a band that starts its own
    // page stays where it is, and is not repeated on that page.
    DocumentoRelatorio doc;
    for (int i = 0; i < 40; ++i)
        doc.Detalhe(linha(u"LINHA %1"_s.arg(i)));
    // The 40 lines leave room on the first page, so this header fits there even though nothing
    // follows it in its group.
    doc.CabecalhoGrupo(0, linha(u"GRUPO SEM LINHAS"_s), true);
    doc.NovaPagina();
    Banda alta(200);
    alta.texto(0, 80, u"BANDA DA PAGINA NOVA"_s, Qt::AlignLeft, {}, 0, 4.5);
    // The 200 mm band is a new group header at the same level, placed after the forced break.
    doc.CabecalhoGrupo(0, alta);
    const QStringList p = paginas(doc, u"semlinhas"_s);
    QCOMPARE(p.size(), 2);
    QCOMPARE(paginaDe(p, u"GRUPO SEM LINHAS"_s), 1);
    QCOMPARE(p[1].count(u"GRUPO SEM LINHAS"_s), 0);
    QCOMPARE(paginaDe(p, u"BANDA DA PAGINA NOVA"_s), 2);
}

// Builds an application object before running the slots, as the painting and font work behind the
// PDF output needs one.
QTEST_MAIN(TstRelatorio)
#include "tst_relatorio.moc"
