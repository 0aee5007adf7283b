/*
 * Runs the export, backup, restore and production-import commands, each on an engine built over
 * the data module. Export and production import first apply the window's guards: LeGestor must
 * succeed and fill IBGEGestor, and the competence must not be "000000". Export also needs the two
 * kit versions to match. A failed guard stops with status 1 after a message.
 */
#include "cli/Comandos.h"

#include "data/CopiaSeguranca.h"
#include "data/UDMJUVO.h"
#include "exchange/UDMExportacao.h"
#include "exchange/UDMImportacao.h"
#include "util/Mensagens.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace
{

// The engine's verbose output is long: it is printed only when the
// operation failed, to show where.
struct LogGuardado {
    QStringList linhas;
    void imprime()
    {
        for (const QString &l : linhas)
            ErroCli() << l << u'\n';
        ErroCli().flush();
    }
};

// The guards of the main window's menu item: a managing body, a current
// competence, and the same kit in both databases.
bool PodeExportar(TDMJUVO &dm)
{
    try {
        // LeGestor fills IBGEGestor, which is checked next; a database error stops here.
        dm.LeGestor();
    } catch (const ErroBanco &e) {
        Erro(e.texto());
        return false;
    }
    if (dm.IBGEGestor.trimmed().isEmpty() || dm.CompetenciaAtual == u"000000"_s) {
        Aviso(u"GESTOR E/OU COMPETÊNCIA NÃO INFORMADA(O)"_s);
        return false;
    }
    // VersaoKit and VersaoKitTabelas must be equal, otherwise the user is asked to update the kit.
    if (dm.VersaoKit != dm.VersaoKitTabelas) {
        Aviso(Linhas({u"KIT BDQEP ESTÁ DIFERENTE DA COMPETÊNCIA. "_s, u"FAVOR ATUALIZAR O BDQEP."_s}));
        return false;
    }
    return true;
}

} // namespace

int ComandoExportar(TDMJUVO &dm, const QStringList &argumentos)
{
    QStringList args = argumentos;
    // --backup may stand anywhere; the two arguments left are NOME and PASTA, in that order.
    const bool backup = args.removeAll(u"--backup"_s) > 0;
    if (args.size() != 2)
        return 2;
    if (!PodeExportar(dm))
        return 1;
    ProgressoExportacao p;
    // The callback is handed to Exporta, which decides when it runs. Without --backup it does
    // nothing, and the export proceeds either way.
    p.ofereceBackup = [&] {
        if (!backup)
            return;
        CopiaSeguranca copia(dm);
        LogGuardado log;
        copia.linha = [&](const QString &l) { log.linhas << l; };
        const ResultadoCopia r = copia.FazBackup();
        if (r.ok) {
            SaidaCli() << u"BACKUP: "_s << r.arquivo << u'\n';
            SaidaCli().flush();
        } else {
            // As in the window, the export goes on whatever the backup gave.
            log.imprime();
        }
    };
    TDMExportacao exportacao(dm);
    const ResultadoExportacao r = exportacao.Exporta(args[0], QDir(args[1]).absolutePath(), p);
    // With ProtocoloFalhou the file was still written, so its path is printed even though the
    // status is 1.
    if (r.situacao == ResultadoExportacao::Concluida || r.situacao == ResultadoExportacao::ProtocoloFalhou)
        SaidaCli() << u"ARQUIVO: "_s << r.arquivo << u'\n';
    if (r.situacao == ResultadoExportacao::Concluida)
        SaidaCli() << u"PROTOCOLO: "_s << r.protocolo << u'\n';
    SaidaCli().flush();
    return r.situacao == ResultadoExportacao::Concluida ? 0 : 1;
}

int ComandoBackup(TDMJUVO &dm, const QStringList &argumentos)
{
    if (!argumentos.isEmpty())
        return 2;
    CopiaSeguranca copia(dm);
    LogGuardado log;
    copia.linha = [&](const QString &l) { log.linhas << l; };
    const ResultadoCopia r = copia.FazBackup();
    if (!r.ok) {
        log.imprime();
        return 1;
    }
    SaidaCli() << u"BACKUP: "_s << r.arquivo << u'\n';
    SaidaCli().flush();
    return 0;
}

int ComandoRestaurar(TDMJUVO &dm, const QStringList &argumentos)
{
    if (argumentos.size() != 1)
        return 2;
    CopiaSeguranca copia(dm);
    LogGuardado log;
    copia.linha = [&](const QString &l) { log.linhas << l; };
    // The copy's path is made absolute before the restore.
    const ResultadoCopia r = copia.Restaura(QDir(argumentos[0]).absolutePath());
    if (!r.ok) {
        log.imprime();
        return 1;
    }
    // On success both the restored file and the saved copy of the replaced database are reported.
    SaidaCli() << u"RESTAURADO DE: "_s << r.arquivo << u'\n' << u"BANCO ANTERIOR GUARDADO EM: "_s
               << r.copiaMantida << u'\n';
    SaidaCli().flush();
    return 0;
}

int ComandoImportarProducao(TDMJUVO &dm, const QStringList &argumentos)
{
    if (argumentos.size() != 1)
        return 2;
    // The guard of the main window's item: a managing body and a current
    // competence.
    try {
        dm.LeGestor();
    } catch (const ErroBanco &e) {
        Erro(e.texto());
        return 1;
    }
    if (dm.IBGEGestor.trimmed().isEmpty() || dm.CompetenciaAtual == u"000000"_s) {
        Aviso(u"GESTOR E/OU COMPETÊNCIA NÃO INFORMADA(O)"_s);
        return 1;
    }
    TDMImportacao importacao(dm);
    // The header is read first. A file that cannot be read stops with status 1 before anything is
    // imported.
    const QString arquivo = QFileInfo(argumentos[0]).absoluteFilePath();
    const ArquivoProducaoLido lido = importacao.LeArquivo(arquivo);
    if (lido.situacao != ArquivoProducaoLido::Lido)
        return 1;
    // What the window shows of the header.
    SaidaCli() << lido.textoNome() << u'\n'
               << lido.textoCompetencia() << u'\n'
               << lido.textoRegistros() << u'\n'
               << u"ORGÃO RESPONSÁVEL PELA DIGITAÇÃO"_s << u'\n'
               << u"  "_s << lido.textoNomeGestor() << u'\n'
               << u"  "_s << lido.textoSigla() << u'\n'
               << u"  "_s << lido.textoCNPJ() << u'\n'
               << u"SECRETARIA DE SAÚDE DE DESTINO"_s << u'\n'
               << u"  "_s << lido.textoSecretaria() << u'\n'
               << u"  "_s << lido.textoOrgao() << u'\n';
    SaidaCli().flush();
    // The import reads the same absolute path whose header was just printed.
    const ResultadoImportacaoProducao r = importacao.ImportaArquivoProducao(arquivo);
    // The error file is printed whenever the import names one, whatever its situation.
    if (!r.arquivoErros.isEmpty())
        SaidaCli() << u"ARQUIVO DE ERROS: "_s << r.arquivoErros << u'\n';
    SaidaCli().flush();
    // Status 3 sets an import with restrictions apart from a clean one (0) and from a failure (1);
    // 2 stays reserved for usage errors.
    switch (r.situacao) {
    case ResultadoImportacaoProducao::Importada:
        return 0;
    case ResultadoImportacaoProducao::ImportadaComRestricoes:
        return 3;
    default:
        return 1;
    }
}
