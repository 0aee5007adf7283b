#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

// The connection settings: a local installation (the two database files
// opened directly by this computer, no server) or a network one (a
// Firebird server). Confirming writes JUVO3.ibb and restarts the program;
// closing the window ends it.
class TFrmConfiguracao : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmConfiguracao(QWidget *parent = nullptr);

    QRadioButton *RbLocal;
    QRadioButton *RbRede;
    QLineEdit *EdtServidor;
    QLineEdit *EdtCaminho;
    QPushButton *BtnCaminho;
    QPushButton *BtnSelecionar;
    QPushButton *BtnFechar;

private:
    void mudaTipo();
    void escolheArquivo();
    void confirma();
    bool aplica();
};
