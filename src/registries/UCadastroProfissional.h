#pragma once

#include "registries/Profissionais.h"
#include "ui/UPadroes.h"

class ModeloConsulta;
class QLineEdit;
class QTabWidget;
class QTableView;

// The professional registry: a list tab and an edit tab, one shown at a
// time.
class TFrmCadastroProfissional : public TFrmPadraoCadastro
{
    Q_OBJECT
public:
    explicit TFrmCadastroProfissional(QWidget *parent = nullptr);

    QTabWidget *PgcProfissional;
    QWidget *TabPesquisa;
    QWidget *TabDigitacao;
    QTableView *GrdProfissional;
    QLineEdit *MskCNS;
    QLineEdit *MskCPF;
    QLineEdit *EdtNome;
    ModeloConsulta *Lista;

    // Opens the professional of a grid row, as a double click does.
    void AbreProfissional(int linha);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void Novo() override;
    void Gravar() override;
    void Cancelar() override;
    void Excluir() override;
    void Localizar() override;

private:
    void abreLista();
    void abreLinhaAtual();
    void identificadoresEditaveis(bool sim);
    void mostraAba(QWidget *aba);
    bool verificaCNS();
    bool verificaCPF();
    bool verificaNome();
    QString cns() const;
    QString cpf() const;
    DadosProfissional m_lido; // the row opened from the list
    int m_sqNovo = 0;
};
