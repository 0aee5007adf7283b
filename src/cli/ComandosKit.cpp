/*
 * Runs situacao, which prints the installation's versions, competences, folder and database names,
 * and importar-kit, which imports the table kit from a folder. ProgressoTerminal takes one
 * AndamentoArquivoKit report at a time and prints a line per file: a padded name and the counts.
 * On a terminal that line is redrawn with a bar until the file's final report ends it with a
 * newline.
 */
#include "cli/Comandos.h"

#include "data/UDMJUVO.h"
#include "reference/UDMKITQEP.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <unistd.h>

using namespace Qt::StringLiterals;

int ComandoSituacao(TDMJUVO &dm, const QStringList &argumentos)
{
    // situacao takes no arguments; any argument is a usage error.
    if (!argumentos.isEmpty())
        return 2;
    SaidaCli() << u"VersaoBanco: "_s << dm.VersaoBanco << u'\n'
               << u"VersaoKit: "_s << dm.VersaoKit << u'\n'
               << u"VersaoKitTabelas: "_s << dm.VersaoKitTabelas << u'\n'
               << u"CompetenciaAtual: "_s << dm.CompetenciaAtual << u'\n'
               << u"CompetenciaExibida: "_s << dm.CompetenciaExibida << u'\n'
               << u"PastaSistema: "_s << dm.PastaSistema << u'\n'
               << u"SistemaLocal: "_s << dm.SistemaLocal << u'\n'
               << u"BDJUVO: "_s << dm.BDJUVO.nomeCompleto() << u'\n'
               << u"BDJUVOTAB: "_s << dm.BDJUVOTAB.nomeCompleto() << u'\n';
    SaidaCli().flush();
    return 0;
}

namespace {

// One line per kit file; on a terminal the line grows as the file is read.
class ProgressoTerminal
{
public:
    ProgressoTerminal() : m_terminal(isatty(STDOUT_FILENO) == 1) {}

    void mostra(const AndamentoArquivoKit &a)
    {
        // On a pipe only each file's final report is printed, giving exactly one line per file.
        if (!m_terminal && !a.fim)
            return;
        // A few redraws a second are enough for the eye.
        if (m_terminal && !a.fim && a.lidos > 0 && m_relogio.isValid() && m_relogio.elapsed() < 100)
            return;
        m_relogio.start();
        // Names are padded to 14 columns so the counts line up.
        QString linha = a.nome.leftJustified(14);
        if (m_terminal) {
            constexpr int largura = 30;
            // A total of zero shows a full bar at 100% and avoids dividing by zero. For example,
            // 1200 of 4800 gives 1200*30/4800 = 7 '#' and 25%.
            const int cheio = a.total > 0 ? int(qint64(a.lidos) * largura / a.total) : largura;
            const int pct = a.total > 0 ? int(qint64(a.lidos) * 100 / a.total) : 100;
            linha += u'[' + QString(cheio, u'#') + QString(largura - cheio, u'.') + u"] "_s +
                     QString::number(pct).rightJustified(3) + u"% "_s;
        }
        linha += u"%1/%2 registros, %3 gravados"_s.arg(a.lidos).arg(a.total).arg(a.gravados);
        if (m_terminal)
            SaidaCli() << u"\r\x1b[K"_s << linha;
        else
            SaidaCli() << linha;
        // The line is closed only at the file's end, so the terminal redraws stay on one line.
        if (a.fim)
            SaidaCli() << u'\n';
        SaidaCli().flush();
    }

private:
    bool m_terminal;
    QElapsedTimer m_relogio;
};

} // namespace

int ComandoImportarKit(TDMJUVO &dm, const QStringList &argumentos)
{
    if (argumentos.size() != 1)
        return 2;
    TDMKITQEP kit(dm);
    ProgressoTerminal terminal;
    ProgressoKit progresso;
    progresso.arquivo = [&](const AndamentoArquivoKit &a) { terminal.mostra(a); };
    progresso.processaEventos = [] { QCoreApplication::processEvents(); };
    const ResultadoKit r = kit.ImportaKit(QDir(argumentos[0]).absolutePath(), progresso);
    // Concluida only after the one commit of the tables and their version.
    return r.situacao == ResultadoKit::Concluida ? 0 : 1;
}
