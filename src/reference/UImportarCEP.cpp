/*
 * Binds the shared registry-archive window to the postal-code import. The constructor supplies the
 * page, title, note, path label and "Importar" action text. Importa hands the chosen archive and
 * the progress callbacks unchanged to TDMKITQEP::ImportaCEP and returns that call's result.
 */
#include "reference/UImportarCEP.h"

using namespace Qt::StringLiterals;

TFrmImportarCEP::TFrmImportarCEP(QWidget *parent)
    : TFrmImportarArquivoCNES(PaginaCNES::CEP, u"Importar CEP"_s,
                              u"O arquivo CEP_Brasil.zip é publicado pelo Cadastro Nacional de Estabelecimentos de "
                              u"Saúde (CNES) no seu site, no menu \"Serviços - Recebimento de Arquivo - CEP Brasil\". "
                              u"Clique aqui para abrir a página."_s,
                              u"Indique o caminho do Arquivo de CEP (.zip)"_s, u"Importar"_s, parent)
{
    setObjectName(u"FrmImportarCEP"_s);
}

ResultadoImportacao TFrmImportarCEP::Importa(TDMKITQEP &kit, const QString &arquivo,
                                             const ProgressoImportacao &progresso)
{
    return kit.ImportaCEP(arquivo, progresso);
}
