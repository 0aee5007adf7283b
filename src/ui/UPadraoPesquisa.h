#pragma once

#include <QDialog>

class ConvencoesEntrada;
class QPushButton;

// The search frame: the lookups and the small windows that pick something
// and close. "Selecionar" closes with the confirmed result, "&Fechar" (and
// Esc) with the cancelled one; Enter moves to the next field. The windows
// put their fields into Conteudo and extend the two handlers.
class TFrmPadraoPesquisa : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPadraoPesquisa(QWidget *parent = nullptr);

    QWidget *Conteudo;
    QPushButton *BtnSelecionar;
    QPushButton *BtnFechar;
    ConvencoesEntrada *Entrada;

protected:
    virtual void Selecionar();
    virtual void Fechar();
    void keyPressEvent(QKeyEvent *evento) override;
    // The title-bar close is the same as "&Fechar".
    void reject() override;
};
