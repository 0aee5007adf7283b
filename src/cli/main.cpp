// juvo-cli: the same core as the program, for batch work and tests.
#include "data/UDMJUVO.h"
#include "reference/UDMKITQEP.h"
#include "util/Mensagens.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStringList>
#include <QTextStream>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QTextStream &saida()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream &erro()
{
    static QTextStream s(stderr);
    return s;
}

int uso()
{
    erro() << u"uso: juvo-cli [--pasta DIR] [--sim|--nao] COMANDO [ARGUMENTOS]\n"
              u"  --pasta DIR   pasta da instalação (JUVO3.ibb, bancos, cópias)\n"
              u"  --sim, --nao  resposta às perguntas do sistema (sem elas, a resposta padrão)\n"
              u"comandos:\n"
              u"  situacao              inicia os bancos e mostra a situação da instalação\n"
              u"  importar-kit PASTA    importa o kit de tabelas (arquivos DBF) da pasta\n"_s;
    erro().flush();
    return 2;
}

int situacao(TDMJUVO &dm)
{
    saida() << u"VersaoBanco: "_s << dm.VersaoBanco << u'\n'
            << u"VersaoKit: "_s << dm.VersaoKit << u'\n'
            << u"VersaoKitTabelas: "_s << dm.VersaoKitTabelas << u'\n'
            << u"CompetenciaAtual: "_s << dm.CompetenciaAtual << u'\n'
            << u"CompetenciaExibida: "_s << dm.CompetenciaExibida << u'\n'
            << u"PastaSistema: "_s << dm.PastaSistema << u'\n'
            << u"SistemaLocal: "_s << dm.SistemaLocal << u'\n'
            << u"BDJUVO: "_s << dm.BDJUVO.nomeCompleto() << u'\n'
            << u"BDJUVOTAB: "_s << dm.BDJUVOTAB.nomeCompleto() << u'\n';
    saida().flush();
    return 0;
}

// One line per kit file; on a terminal the line grows as the file is read.
class ProgressoTerminal
{
public:
    ProgressoTerminal() : m_terminal(isatty(STDOUT_FILENO) == 1) {}

    void mostra(const AndamentoArquivoKit &a)
    {
        if (!m_terminal && !a.fim)
            return;
        // A few redraws a second are enough for the eye.
        if (m_terminal && !a.fim && a.lidos > 0 && m_relogio.isValid() && m_relogio.elapsed() < 100)
            return;
        m_relogio.start();
        QString linha = a.nome.leftJustified(14);
        if (m_terminal) {
            constexpr int largura = 30;
            const int cheio = a.total > 0 ? int(qint64(a.lidos) * largura / a.total) : largura;
            const int pct = a.total > 0 ? int(qint64(a.lidos) * 100 / a.total) : 100;
            linha += u'[' + QString(cheio, u'#') + QString(largura - cheio, u'.') + u"] "_s +
                     QString::number(pct).rightJustified(3) + u"% "_s;
        }
        linha += u"%1/%2 registros, %3 gravados"_s.arg(a.lidos).arg(a.total).arg(a.gravados);
        if (m_terminal)
            saida() << u"\r\x1b[K"_s << linha;
        else
            saida() << linha;
        if (a.fim)
            saida() << u'\n';
        saida().flush();
    }

private:
    bool m_terminal;
    QElapsedTimer m_relogio;
};

int importarKit(TDMJUVO &dm, const QStringList &args)
{
    TDMKITQEP kit(dm);
    ProgressoTerminal terminal;
    ProgressoKit progresso;
    progresso.arquivo = [&](const AndamentoArquivoKit &a) { terminal.mostra(a); };
    progresso.processaEventos = [] { QCoreApplication::processEvents(); };
    const ResultadoKit r = kit.ImportaKit(QDir(args[0]).absolutePath(), progresso);
    // A kit whose version could not be recorded is loaded but not usable as
    // the current competence: that is no success either.
    return r.situacao == ResultadoKit::Concluida && !r.fechaJanela ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"juvo"_s);

    QStringList args = app.arguments().mid(1);
    QString pasta = TDMJUVO::PastaPadrao();
    MensagensTerminal mensagens;
    while (!args.isEmpty() && args[0].startsWith(u"--"_s)) {
        const QString opcao = args.takeFirst();
        if (opcao == u"--pasta"_s && !args.isEmpty()) {
            pasta = QDir(args.takeFirst()).absolutePath();
        } else if (opcao == u"--sim"_s || opcao == u"--nao"_s) {
            mensagens.respostaFixa = true;
            mensagens.respondeSim = opcao == u"--sim"_s;
        } else {
            return uso();
        }
    }
    if (args.isEmpty())
        return uso();
    const QString comando = args.takeFirst();
    if (comando != u"situacao"_s && comando != u"importar-kit"_s)
        return uso();
    if (comando == u"importar-kit"_s && args.size() != 1)
        return uso();

    UsaServicoMensagens usa(&mensagens);
    TDMJUVO dm(pasta);
    try {
        if (!dm.Inicia()) {
            erro() << dm.UltimoErroConexao << u'\n';
            return 1;
        }
    } catch (const ErroBanco &e) {
        Erro(e.texto());
        return 1;
    }
    if (comando == u"situacao"_s)
        return situacao(dm);
    if (comando == u"importar-kit"_s)
        return importarKit(dm, args);
    return uso();
}
