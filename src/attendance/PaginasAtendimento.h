#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QWidget>

class BufferAtendimento;
class ModeloAcoes;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

// Pieces of the attendance window: the filter of the keys typed into its
// fields, the binding of its inputs to the record's columns, and the data
// sub-pages of the entry page, each its own widget.

// Sets a flag for as long as it lives: the window moving the cursor itself,
// during which no field is being left by the user.
class Transicao
{
public:
    explicit Transicao(bool &flag) : m_flag(flag), m_antes(flag) { m_flag = true; }
    ~Transicao() { m_flag = m_antes; }
    Transicao(const Transicao &) = delete;
    Transicao &operator=(const Transicao &) = delete;

private:
    bool &m_flag;
    bool m_antes;
};

// Keeps out of every entry field of a window the characters CaractereAceito
// refuses (punctuation, accented letters); Backspace, Enter, Ctrl+C and
// Ctrl+V pass, other control letters do not. A field marked with
// AceitaTeclasDeEmail also takes the e-mail's ".", "-" and "_".
class FiltroTeclas : public QObject
{
    Q_OBJECT
public:
    explicit FiltroTeclas(QWidget *janela);
    static bool TeclaAceita(const QKeyEvent *tecla, bool email);
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QWidget *m_janela;
};
void AceitaTeclasDeEmail(QLineEdit *campo);

// The inputs bound to columns of the record: shown from it when a record is
// started or opened, and written into it as they change; a date column is
// written when its input is left (or the record saved), where a date the
// record cannot take is refused.
class CamposLigados : public QObject
{
    Q_OBJECT
public:
    CamposLigados(BufferAtendimento &registro, QObject *parent = nullptr);

    void Liga(QLineEdit *campo, const QString &coluna);
    QString Coluna(const QLineEdit *campo) const { return m_colunas.value(campo); }
    const QList<QLineEdit *> &Campos() const { return m_campos; }

    // Every input from the record (empty when there is none).
    void Mostra();
    // One input into the record; false when the record refuses its text.
    bool Recolhe(QLineEdit *campo);
    // Every input; false with the first refused one in *recusado.
    bool RecolheTodos(QLineEdit **recusado = nullptr);

private:
    BufferAtendimento &m_registro;
    QList<QLineEdit *> m_campos;
    QHash<const QLineEdit *, QString> m_colunas;
    bool m_mostrando = false;
};

// A data sub-page of the entry page: a title bar, then its fields, each line
// a label in the first column and its inputs beside it, in tab order from
// top to bottom.
class TPaginaDigitacao : public QWidget
{
    Q_OBJECT
public:
    TPaginaDigitacao(const QString &nome, const QString &titulo, QWidget *parent = nullptr);

    QLabel *LblTitulo;
    // The first input, where the cursor goes when the page is brought up.
    virtual QWidget *PrimeiroCampo() const = 0;
    // Inputs of the page in tab order (Avançar included).
    QList<QWidget *> OrdemDosCampos() const { return m_ordem; }

protected:
    // A line of fields; each widget after the first may carry its own label
    // (rotulos: widget -> text shown before it).
    void Linha(const QString &rotulo, QWidget *primeiro, const QList<QWidget *> &resto = {},
               const QHash<QWidget *, QString> &rotulos = {});
    // A line across both columns, every label beside its input (for a label
    // too long for the first column).
    void LinhaInteira(const QList<QWidget *> &campos, const QHash<QWidget *, QString> &rotulos);
    // Widgets below the lines (a group, a grid), taking the rest of the page.
    void Abaixo(QWidget *w, int estica = 0);
    void Fecha(); // the page's last line: stretches and sets the tab order
    QGridLayout *m_grade;

private:
    void acrescenta(QHBoxLayout *h, QWidget *w, const QHash<QWidget *, QString> &rotulos, bool primeiro);
    static void fechaLinha(QHBoxLayout *h);
    QList<QWidget *> m_ordem;
    int m_linha = 0;
};

// "[ Identificação do Usuário ]": the patient's data.
class TPagUsuario : public TPaginaDigitacao
{
    Q_OBJECT
public:
    explicit TPagUsuario(CamposLigados &campos, QWidget *parent = nullptr);
    QWidget *PrimeiroCampo() const override;

    QLineEdit *EdtProntuario;
    QLineEdit *EdtNome;
    QLineEdit *EdtSexo;
    QLineEdit *MskNascimento;
    QLineEdit *EdtNacionalidade;
    QLineEdit *EdtRacaCor;
    QLineEdit *EdtEtnia;
    QLineEdit *EdtNomeMae;
    QLineEdit *EdtNomeResponsavel;
    QLineEdit *MskCEP;
    QLineEdit *EdtTipoLogradouro;
    QLineEdit *EdtEndereco;
    QLineEdit *EdtNumero;
    QLineEdit *EdtComplemento;
    QLineEdit *EdtBairro;
    QLineEdit *EdtCelular;
    QLineEdit *EdtTelefone;
    QLineEdit *EdtEmail;
    QLineEdit *EdtSituacaoRua;
    QPushButton *BtnAvancar;
    // The lookups, and what the codes stand for beside them.
    QToolButton *BtnNacionalidade;
    QToolButton *BtnRacaCor;
    QToolButton *BtnEtnia;
    QToolButton *BtnCEP;
    QToolButton *BtnTipoLogradouro;
    QLineEdit *EdtDsNacionalidade;
    QLineEdit *EdtDsRacaCor;
    QLineEdit *EdtDsEtnia;
    QLineEdit *EdtUF;
    QLineEdit *EdtMunicipio;
    QLineEdit *EdtDsTipoLogradouro;
};

// "[ Identificação do Atendimento ]": the care episode's data.
class TPagAtendimento : public TPaginaDigitacao
{
    Q_OBJECT
public:
    explicit TPagAtendimento(CamposLigados &campos, QWidget *parent = nullptr);
    QWidget *PrimeiroCampo() const override;

    QLineEdit *EdtOrigem;
    QLineEdit *EdtCIDPrincipal;
    QLineEdit *EdtCIDCausas;
    QLineEdit *EdtCobertura;
    QLineEdit *EdtCNESUSF;
    QLineEdit *EdtDestino;
    QLineEdit *MskDataConclusao;
    QPushButton *BtnAvancar;
    QGroupBox *GrpDrogas;
    QCheckBox *ChkAlcool;
    QCheckBox *ChkCrack;
    QCheckBox *ChkOutrasDrogas;
    QToolButton *BtnOrigem;
    QToolButton *BtnCIDPrincipal;
    QToolButton *BtnCIDCausas;
    QToolButton *BtnDestino;
    QLineEdit *EdtDsOrigem;
    QLineEdit *EdtDsCIDPrincipal;
    QLineEdit *EdtDsCIDCausas;
    QLineEdit *EdtDsDestino;
};

// "[ Dados das Ações Realizadas ]": the line editor above, the record's
// action lines below.
class TPagAcoes : public TPaginaDigitacao
{
    Q_OBJECT
public:
    explicit TPagAcoes(CamposLigados &campos, QWidget *parent = nullptr);
    QWidget *PrimeiroCampo() const override;

    QLineEdit *MskProcedimento;
    QToolButton *BtnProcedimento;
    QLineEdit *EdtNomeProcedimento;
    QLineEdit *MskDataRealizacao;
    QLineEdit *EdtQuantidade;
    QComboBox *LstServico;
    QComboBox *LstClassificacao;
    QLineEdit *EdtCNSProfissional;
    QToolButton *BtnProfissional;
    QLineEdit *EdtCBO;
    QToolButton *BtnCBO;
    QLineEdit *EdtDsCBO;
    QLineEdit *EdtEquipe;
    QToolButton *BtnEquipe;
    QLineEdit *EdtNomeEquipe;
    QLineEdit *EdtTipoEquipe;
    QLineEdit *EdtLocal;
    QLineEdit *MskAutorizacao;
    QPushButton *BtnInserirLinha;
    QPushButton *BtnCancelarLinha;
    QTableView *GrdAcoes;
    ModeloAcoes *Acoes;
};

// An input of a column, as wide as the characters it takes.
QLineEdit *CampoDeTexto(const QString &nome, int tamanho, bool maiusculas = true);
QLineEdit *CampoComMascara(const QString &nome, const QString &mascara);
// What a value stands for: shown, never typed into; as wide as so many
// letters, or digits.
QLineEdit *CampoDeExibicao(const QString &nome, int caracteres = 0, bool digitos = false);
// What a code stands for beside it: at least so many letters wide, and
// taking whatever its line leaves, so that a long name (a procedure's runs
// to 250 letters) shows whole on a wide screen.
QLineEdit *CampoDeDescricao(const QString &nome, int caracteres);
// The button of a lookup: F1 opens it from its field, so the cursor walks
// past it.
QToolButton *BotaoConsulta(const QString &nome);
