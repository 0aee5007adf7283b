#pragma once

#include "ui/UPadroes.h"

#include <functional>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTreeView;

// "Exportar Produção": the checked attendances of the current movement
// competence written as the production file AA<name>.<month> in the chosen
// folder, with its delivery report, which then opens in the desktop's text
// viewer. The window collects the folder and the name; the run is the data
// module's (exchange/UDMExportacao.h).
class TFrmExportarProducao : public TFrmPadraoProcessar
{
    Q_OBJECT
public:
    explicit TFrmExportarProducao(QWidget *parent = nullptr);

    QString PastaSelecionada() const;
    void SelecionaPasta(const QString &pasta);

    QComboBox *CmbDrive;
    QTreeView *DirPastas;
    QLabel *LblPasta;
    QLineEdit *EdtNomeArquivo;
    QLabel *LblExtensao;
    QProgressBar *PgbExportacao;

    // Opens the backup form when the user wants a backup before the export;
    // tests replace it.
    std::function<void()> AbreBackup;

protected:
    void Confirmar() override;

private:
    void habilita(bool sim);
    void pastaCarregada(const QString &carregada);
    QFileSystemModel *m_pastas;
    QString m_pastaPendente;
    bool m_exportando = false;
};
