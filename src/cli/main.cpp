// juvo-cli: the same core as the program, for batch work and tests.
#include "cli/Comandos.h"
#include "data/MotorFirebird.h"
#include "data/UDMJUVO.h"
#include "util/Mensagens.h"

#include <QGuiApplication>
#include <QDir>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// main looks the command name up in this table, and uso lists every row. The lookup does not stop
// at the first match, so with a repeated name the last row would win.
const ComandoCli kComandos[] = {
    {u"situacao", u"inicia os bancos e mostra a situação da instalação", ComandoSituacao},
    {u"importar-kit", u"PASTA  importa o kit de tabelas (arquivos DBF) da pasta", ComandoImportarKit},
    {u"importar-cep", u"ARQUIVO.zip  importa os CEPs (CEP.txt) do arquivo CEP_Brasil.zip", ComandoImportarCEP},
    {u"importar-equipes", u"ARQUIVO.zip  importa as equipes (EQUIPESESFBRASIL.txt) do arquivo do CNES",
     ComandoImportarEquipes},
    {u"importar-anterior",
     u"ARQUIVO.GDB [--gestor] [--profissionais] [--pacientes]  importa os cadastros da versão anterior "
     u"(sem opções, os três)",
     ComandoImportarAnterior},
    {u"verificar", u"[--modo todos|novos]  verifica as pendências da competência atual", ComandoVerificar},
    {u"relatorio-erros", u"[--cmpt MMAAAA] ARQUIVO.pdf  grava o relatório de erros da competência",
     ComandoRelatorioErros},
    {u"exportar", u"NOME PASTA [--backup]  grava PASTA/AA<NOME>.<MÊS> e seu protocolo de entrega", ComandoExportar},
    {u"backup", u"copia o banco de produção para a pasta BACKUP da instalação", ComandoBackup},
    {u"restaurar", u"ARQUIVO.FBK  restaura o banco de produção a partir da cópia", ComandoRestaurar},
    {u"importar-producao", u"ARQUIVO  importa o arquivo de produção (AA*.*) de outra instalação",
     ComandoImportarProducao},
    {u"relatorio-atendimentos",
     u"--cmpt MMAAAA [--cnes C] [--equipe INE] --formato pdf|xlsx|txt ARQUIVO  grava o relatório de atendimentos "
     u"da competência",
     ComandoRelatorioAtendimentos},
    {u"espelho", u"--cmpt MMAAAA ARQUIVO.pdf  grava o espelho dos atendimentos da competência", ComandoEspelho},
};

int uso()
{
    // Usage goes to standard error, and uso always returns 2.
    ErroCli() << u"uso: juvo-cli [--pasta DIR] [--sim|--nao] COMANDO [ARGUMENTOS]\n"
                 u"  --pasta DIR   pasta da instalação (JUVO3.ibb, bancos, cópias)\n"
                 u"  --sim, --nao  resposta às perguntas do sistema (sem elas, a resposta padrão)\n"
                 u"comandos:\n"_s;
    for (const ComandoCli &c : kComandos)
        ErroCli() << u"  "_s << QString::fromUtf16(c.nome) << u' ' << QString::fromUtf16(c.uso) << u'\n';
    ErroCli().flush();
    return 2;
}

} // namespace

QTextStream &SaidaCli()
{
    // Built on first use and shared by every command, so all standard output goes through one
    // stream.
    static QTextStream s(stdout);
    return s;
}

QTextStream &ErroCli()
{
    static QTextStream s(stderr);
    return s;
}

QString TiraOpcao(QStringList &argumentos, const QString &opcao, bool *faltou)
{
    // Only the first occurrence is taken. For example, [--cmpt, 032024, x.pdf] returns "032024"
    // and leaves [x.pdf].
    const qsizetype i = argumentos.indexOf(opcao);
    if (i < 0)
        return QString();
    // An option given last is removed and reported through *faltou, and an empty value is
    // returned, so callers can tell "absent" from "without value".
    if (i + 1 >= argumentos.size()) {
        argumentos.removeAt(i);
        if (faltou)
            *faltou = true;
        return QString();
    }
    const QString valor = argumentos.at(i + 1);
    argumentos.remove(i, 2);
    return valor;
}

int main(int argc, char *argv[])
{
    // Reports are drawn with the toolkit's fonts, which need a GUI
    // application; without a display it runs on the offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application is created after the platform variable is set, since the platform is chosen
    // at construction.
    QGuiApplication app(argc, argv);
    PreparaMotorFirebird();
    InstalaEncerramentoPorSinal();
    QCoreApplication::setApplicationName(u"juvo"_s);

    // The program name is dropped. Leading "--" options are consumed up to the first other word,
    // which is the command name.
    QStringList args = app.arguments().mid(1);
    QString pasta = TDMJUVO::PastaPadrao();
    MensagensTerminal mensagens;
    while (!args.isEmpty() && args[0].startsWith(u"--"_s)) {
        const QString opcao = args.takeFirst();
        // --pasta as the last word has no value, falls to the else and prints the usage.
        if (opcao == u"--pasta"_s && !args.isEmpty()) {
            pasta = QDir(args.takeFirst()).absolutePath();
        } else if (opcao == u"--sim"_s || opcao == u"--nao"_s) {
            // The answer is fixed for every question; if both are given, the last one wins.
            mensagens.respostaFixa = true;
            mensagens.respondeSim = opcao == u"--sim"_s;
        } else {
            return uso();
        }
    }
    if (args.isEmpty())
        return uso();
    const QString nome = args.takeFirst();
    const ComandoCli *comando = nullptr;
    for (const ComandoCli &c : kComandos)
        if (nome == QStringView(c.nome))
            comando = &c;
    if (!comando)
        return uso();

    // Declared before dm, so the message service is in place while dm starts and is released only
    // after dm.
    UsaServicoMensagens usa(&mensagens);
    TDMJUVO dm(pasta);
    try {
        // Inicia may report failure by returning false, with UltimoErroConexao set, or by throwing
        // ErroBanco; both give status 1.
        if (!dm.Inicia()) {
            ErroCli() << dm.UltimoErroConexao << u'\n';
            return 1;
        }
    } catch (const ErroBanco &e) {
        Erro(e.texto());
        return 1;
    }
    const int status = comando->executa(dm, args);
    // A command's 2 means bad arguments, so the usage text is printed and 2 is still returned.
    return status == 2 ? uso() : status;
}
