/*
 * Binds the shared registry-archive window to the team import. The constructor supplies the page,
 * title, note and path label, and uses "Selecionar" rather than "Importar" as the action text.
 * Importa passes the chosen archive and the progress callbacks unchanged to
 * TDMKITQEP::ImportaEquipes and returns that call's result.
 */
#include "reference/UImportarEquipesBrasil.h"

using namespace Qt::StringLiterals;

TFrmImportarEquipesBrasil::TFrmImportarEquipesBrasil(QWidget *parent)
    : TFrmImportarArquivoCNES(PaginaCNES::Equipes, u"Importar Equipes"_s,
                              u"O arquivo EQUIPESESFBRASILAAAAMM.zip (AAAAMM: ano e mês da competência) é publicado "
                              u"pelo Cadastro Nacional de Estabelecimentos de Saúde (CNES) na área de arquivos "
                              u"(downloads) do seu site. Clique aqui para abrir a página."_s,
                              u"Indique o caminho do Arquivo EQUIPESESFBRASILAAAAMM(.zip)"_s, u"Selecionar"_s, parent)
{
    setObjectName(u"FrmImportarEquipesBrasil"_s);
}

ResultadoImportacao TFrmImportarEquipesBrasil::Importa(TDMKITQEP &kit, const QString &arquivo,
                                                       const ProgressoImportacao &progresso)
{
    return kit.ImportaEquipes(arquivo, progresso);
}
