/*
 * Runs the postal-code, team and previous-version import commands, turning each importer's
 * progress callbacks into terminal output. BarraTerminal maps ProgressoImportacao onto printed
 * lines and a bar redrawn in place: each text line erases the bar, prints, then redraws it. maximo
 * starts a new bar at zero, valor moves it, and terminou closes it with a newline. resultado turns
 * the importer's outcome into the exit status and a one-line summary.
 */
#include "cli/Comandos.h"

#include "data/UDMJUVO.h"
#include "reference/ImportacaoAnterior.h"
#include "reference/UDMKITQEP.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// On a terminal a bar that grows in place under the printed lines; on a
// pipe or a file one line per step and nothing in between.
class BarraTerminal
{
public:
    // Checked once. Whether standard output is a terminal decides whether the bar is ever drawn.
    BarraTerminal() : m_terminal(isatty(STDOUT_FILENO) == 1) {}

    void linha(const QString &texto)
    {
        // The bar is erased first so the text does not land on the bar's line, and the bar is
        // redrawn beneath it.
        apaga();
        SaidaCli() << texto << u'\n';
        SaidaCli().flush();
        desenha(true);
    }
    void maximo(qint64 m)
    {
        m_maximo = m;
        m_valor = 0;
        // Forced, so a new stage shows its empty bar at once.
        desenha(true);
    }
    void valor(qint64 v)
    {
        m_valor = v;
        // Not forced, so rapid value updates are throttled to one redraw per 100 ms.
        desenha(false);
    }
    void fim()
    {
        // Draws the final state and ends the bar's line. If no bar is showing, as on a pipe,
        // nothing is printed.
        if (m_visivel) {
            desenha(true);
            SaidaCli() << u'\n';
            SaidaCli().flush();
            m_visivel = false;
        }
        // Clearing the maximum stops later lines from drawing a bar until the next maximo.
        m_maximo = 0;
    }

    ProgressoImportacao progresso()
    {
        ProgressoImportacao p;
        p.etapa = [this](const QString &e) { linha(e); };
        p.registra = [this](const QString &l) { linha(l); };
        p.maximo = [this](qint64 m) { maximo(m); };
        p.valor = [this](qint64 v) { valor(v); };
        p.processaEventos = [] { QCoreApplication::processEvents(); };
        p.terminou = [this](bool) { fim(); };
        return p;
    }

private:
    void apaga()
    {
        if (m_visivel) {
            // A carriage return plus the ANSI erase-to-end-of-line sequence clears the bar where
            // it stands.
            SaidaCli() << u"\r\x1b[K"_s;
            m_visivel = false;
        }
    }
    void desenha(bool sempre)
    {
        // No bar is drawn on a pipe or before a positive maximum, which also keeps the divisions
        // below away from zero.
        if (!m_terminal || m_maximo <= 0)
            return;
        // A few redraws a second are enough for the eye.
        if (!sempre && m_relogio.isValid() && m_relogio.elapsed() < 100)
            return;
        m_relogio.start();
        constexpr int largura = 30;
        // Values past the maximum are clamped. For example, 250 of 1000 gives 250*30/1000 = 7 '#'
        // and 23 '.', followed by " 25% 250/1000".
        const qint64 v = std::min(m_valor, m_maximo);
        const int cheio = int(v * largura / m_maximo);
        SaidaCli() << u"\r\x1b[K["_s << QString(cheio, u'#') << QString(largura - cheio, u'.') << u"] "_s
                   << QString::number(v * 100 / m_maximo).rightJustified(3) << u"% "_s << v << u'/' << m_maximo;
        SaidaCli().flush();
        m_visivel = true;
    }

    bool m_terminal;
    bool m_visivel = false;
    qint64 m_maximo = 0;
    qint64 m_valor = 0;
    QElapsedTimer m_relogio;
};

int resultado(const ResultadoImportacao &r, const QString &unidade)
{
    // Only a finished import prints its counts and returns 0; every other situation returns 1
    // silently.
    if (r.situacao != ResultadoImportacao::Concluida)
        return 1;
    SaidaCli() << r.linhas << u" linhas lidas, "_s << r.gravados << u' ' << unidade << u'\n';
    SaidaCli().flush();
    return 0;
}

} // namespace

int ComandoImportarCEP(TDMJUVO &dm, const QStringList &argumentos)
{
    if (argumentos.size() != 1)
        return 2;
    TDMKITQEP kit(dm);
    BarraTerminal barra;
    // A relative argument is resolved against the current directory.
    const ResultadoImportacao r = kit.ImportaCEP(QDir(argumentos[0]).absolutePath(), barra.progresso());
    return resultado(r, u"CEPs gravados"_s);
}

int ComandoImportarEquipes(TDMJUVO &dm, const QStringList &argumentos)
{
    if (argumentos.size() != 1)
        return 2;
    TDMKITQEP kit(dm);
    BarraTerminal barra;
    const ResultadoImportacao r = kit.ImportaEquipes(QDir(argumentos[0]).absolutePath(), barra.progresso());
    // The competence is taken from the result, so it is known only after the import.
    return resultado(r, u"equipes gravadas da competência "_s + r.competencia);
}

int ComandoImportarAnterior(TDMJUVO &dm, const QStringList &argumentos)
{
    QStringList args = argumentos;
    // Each option present sets its flag; removeAll also drops repeated copies, so leftovers are
    // only real arguments.
    SelecaoAnterior s{false, false, false};
    for (const auto &[opcao, marca] : {std::pair{u"--gestor"_s, &s.gestor},
                                       std::pair{u"--profissionais"_s, &s.profissionais},
                                       std::pair{u"--pacientes"_s, &s.pacientes}})
        *marca = args.removeAll(opcao) > 0;
    // The one remaining argument must be the path, not an unknown option.
    if (args.size() != 1 || args[0].startsWith(u"--"_s))
        return 2;
    // None named: all three, as the window opens with its boxes checked.
    if (!s.alguma())
        s = SelecaoAnterior{};
    // In a network installation the path is the server's, taken as given.
    const QString caminho = dm.SistemaLocal == 1 ? args[0] : QDir(args[0]).absolutePath();
    TImportacaoJuvoAnterior importacao(dm);
    BarraTerminal barra;
    const ResultadoImportacao r = importacao.Importa(caminho, s, barra.progresso());
    return resultado(r, u"registros gravados"_s);
}
