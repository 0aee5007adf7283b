// juvo-cli: the same core as the program, for batch work and tests.
#include "data/UDMJUVO.h"
#include "util/Mensagens.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTextStream>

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
    erro() << u"uso: juvo-cli [--pasta DIR] COMANDO [ARGUMENTOS]\n"
              u"comandos:\n"
              u"  situacao              inicia os bancos e mostra a situação da instalação\n"_s;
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"juvo"_s);

    QStringList args = app.arguments().mid(1);
    QString pasta = TDMJUVO::PastaPadrao();
    if (args.size() >= 2 && args[0] == u"--pasta"_s) {
        pasta = QDir(args[1]).absolutePath();
        args = args.mid(2);
    }
    if (args.isEmpty())
        return uso();
    const QString comando = args.takeFirst();
    if (comando != u"situacao"_s)
        return uso();

    MensagensTerminal mensagens;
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
    return uso();
}
