#pragma once

#include <QDialog>

class ConvencoesEntrada;
class QHBoxLayout;
class QPushButton;

// The frames most windows are built on: each fixes a button bar and the
// keyboard behaviour (Enter moves to the next field and presses a button
// it is on); the windows put their fields into Conteudo and extend the
// button handlers.

// Registration: Novo, Gravar, Cancelar, Excluir, Localizar and Fechar,
// with the enabled states of the record's life; F2 to F6 press Novo,
// Localizar, Excluir, Gravar and Cancelar.
class TFrmPadraoCadastro : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPadraoCadastro(QWidget *parent = nullptr);

    QWidget *Conteudo;
    QPushButton *BtnNovo;
    QPushButton *BtnLocalizar;
    QPushButton *BtnExcluir;
    QPushButton *BtnGravar;
    QPushButton *BtnCancelar;
    QPushButton *BtnFechar;
    bool NovoRegistro = false;
    ConvencoesEntrada *Entrada;

    // Captions that name the function keys, as the registrations show them.
    void MostraTeclasNosBotoes();
    // Enter on the last field of the record goes on to Gravar, not round
    // to the buttons that would leave the record.
    void GravarAposUltimoCampo(QWidget *ultimo);

protected:
    // Esc does not close a registration: typed data would be lost.
    void keyPressEvent(QKeyEvent *evento) override;
    virtual void Novo();
    virtual void Gravar();
    virtual void Cancelar();
    virtual void Excluir() {}
    virtual void Localizar();
    void estados(bool novo, bool gravar, bool cancelar, bool excluir, bool localizar);
};

// Process: Confirmar (the default button) and Fechar.
class TFrmPadraoProcessar : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPadraoProcessar(QWidget *parent = nullptr);

    QWidget *Conteudo;
    QPushButton *BtnConfirmar;
    QPushButton *BtnFechar;
    ConvencoesEntrada *Entrada;

protected:
    virtual void Confirmar() {}
};

// Import: Importar, Fechar, Salvar and a hidden Protocolo; Esc closes.
class TFrmPadraoImportar : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPadraoImportar(QWidget *parent = nullptr);

    QWidget *Conteudo;
    QPushButton *BtnImportar;
    QPushButton *BtnFechar;
    QPushButton *BtnSalvar;
    QPushButton *BtnProtocolo;
    ConvencoesEntrada *Entrada;

    // The file chooser of the imports (zip archives or text files).
    QString EscolheArquivo(const QString &pastaInicial);

protected:
    virtual void Importar() {}
    virtual void Salvar() {}
    // No default button unless a window names one.
    void showEvent(QShowEvent *evento) override;
};
