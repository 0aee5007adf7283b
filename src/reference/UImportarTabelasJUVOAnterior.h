#pragma once

#include "ui/UPadroes.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QToolButton;

// Takes the managing body, the professionals and the patients of the
// previous program version into this one; the import itself is the core's
// (TImportacaoJuvoAnterior), the window keeps its history.
class TFrmImportarTabelasJuvoAterior : public TFrmPadraoImportar
{
    Q_OBJECT
public:
    explicit TFrmImportarTabelasJuvoAterior(QWidget *parent = nullptr);

    QLineEdit *EdtCaminho;
    QToolButton *BtnLocalizar;
    QCheckBox *ChkGestor;
    QCheckBox *ChkPaciente;
    QCheckBox *ChkProfissional;
    QListWidget *LstHistorico;
    QProgressBar *BarraProgresso;

    // The file chooser, preset with the typed path.
    void Localizar();

protected:
    void Importar() override;
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void habilita(bool sim);
    bool m_importando = false;
};
