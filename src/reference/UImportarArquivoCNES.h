#pragma once

#include "reference/Importacao.h"
#include "reference/UDMKITQEP.h"
#include "ui/UPadraoPesquisa.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The postal-code and team imports: an archive of the national
// establishment registry chosen by the user, a note that opens the
// registry's download page, and the import itself, which the data module
// runs (the window only shows its progress).
class TFrmImportarArquivoCNES : public TFrmPadraoPesquisa
{
    Q_OBJECT
public:
    QLabel *LblSite;
    QLabel *LblCaminho;
    QLineEdit *EdtArquivo;
    QPushButton *BtnLocalizarArquivo;
    QLabel *LblApagando;
    QProgressBar *BarraProgresso;

    // Opens the registry's page in the system's browser, or says that it
    // could not.
    void AbreSite();
    // The result of the last import.
    ResultadoImportacao UltimoResultado() const { return m_resultado; }

protected:
    TFrmImportarArquivoCNES(PaginaCNES pagina, const QString &titulo, const QString &nota,
                            const QString &rotulo, const QString &acao, QWidget *parent);
    virtual ResultadoImportacao Importa(TDMKITQEP &kit, const QString &arquivo,
                                        const ProgressoImportacao &progresso) = 0;

    void Selecionar() override;

private:
    void localiza();
    void habilita(bool sim);
    PaginaCNES m_pagina;
    bool m_importando = false;
    ResultadoImportacao m_resultado;
};
