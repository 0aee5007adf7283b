#pragma once

// What a PDF file says, read back as a person would read the printed page
// (poppler's pdftotext, with the page layout kept).

#include <QProcess>
#include <QString>
#include <QStringList>

// The text of one page (1-based), or of every page when pagina is 0; the
// pages are separated by form feeds. Empty when the tool failed.
inline QString TextoPdf(const QString &arquivo, int pagina = 0)
{
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (pagina > 0)
        args << QStringLiteral("-f") << QString::number(pagina) << QStringLiteral("-l")
             << QString::number(pagina);
    args << arquivo << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The non-empty lines of a page's text, each with its runs of blanks
// reduced to one.
inline QStringList LinhasPdf(const QString &arquivo, int pagina)
{
    QStringList linhas;
    for (const QString &l : TextoPdf(arquivo, pagina).split(QLatin1Char('\n'))) {
        const QString s = l.simplified();
        if (!s.isEmpty())
            linhas << s;
    }
    return linhas;
}

// Number of pages, from pdfinfo; -1 when it could not be read.
inline int PaginasPdf(const QString &arquivo, QString *tamanho = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {arquivo});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return -1;
    int paginas = -1;
    for (const QString &l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (l.startsWith(QStringLiteral("Pages:")))
            paginas = l.mid(6).trimmed().toInt();
        if (tamanho && l.startsWith(QStringLiteral("Page size:")))
            *tamanho = l.mid(10).trimmed();
    }
    return paginas;
}
