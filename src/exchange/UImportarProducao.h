#pragma once

#include "ui/UPadroes.h"

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

// "Importar Produção JUVO": a production file written by another
// installation, chosen and shown by its header (step 1), then imported
// (step 2). The window collects the file and shows the run; the reading and
// the writing are the data module's (exchange/UDMImportacao.h).
class TFrmImportarProducao : public TFrmPadraoImportar
{
    Q_OBJECT
public:
    explicit TFrmImportarProducao(QWidget *parent = nullptr);

    // Step 1 for a chosen file: its header shown, or the refusal's box.
    void SelecionaArquivo(const QString &caminho);
    QString ArquivoSelecionado() const { return m_arquivo; }

    QLabel *LblSelecionar;
    QToolButton *BtnArquivo;
    QGroupBox *GrpArquivoJuvo;
    QLabel *LblNomeArquivo;
    QGroupBox *GrpArquivo;
    QLabel *LblCompetencia;
    QLabel *LblRegistros;
    QLineEdit *EdtCampoControle;
    QGroupBox *GrpOrgao;
    QLabel *LblNomeGestor;
    QLabel *LblSigla;
    QLabel *LblCNPJ;
    QGroupBox *GrpSecretaria;
    QLabel *LblNomeSecretaria;
    QLabel *LblOrgao;
    QProgressBar *PgbImportacao;

    // The file dialog, opened in the remembered folder; an empty text when
    // it was cancelled. Tests replace it.
    std::function<QString(const QString &pastaInicial)> EscolheArquivoProducao;

protected:
    void Importar() override;

private:
    void escolhe();
    void limpa();
    void habilita(bool sim);
    QString m_arquivo;
    bool m_importando = false;
};
