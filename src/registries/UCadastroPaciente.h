#pragma once

#include "data/Localizacoes.h"
#include "registries/UDMPaciente.h"
#include "ui/UPadroes.h"

#include <QTimer>

#include <functional>

class BuscaParalela;
class ModeloConsulta;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;
class QToolButton;

// The patient registry: a search tab and an edit tab, one shown at a time.
// The window collects what is typed; the list, the checks and the save are
// TDMPaciente's.
class TFrmCadastroPaciente : public TFrmPadraoCadastro
{
    Q_OBJECT
public:
    explicit TFrmCadastroPaciente(QWidget *parent = nullptr);
    ~TFrmCadastroPaciente() override;

    TDMPaciente DMPaciente;
    // How the lookups are shown (modally); tests answer them instead.
    std::function<int(QDialog &)> ExecutaModal;

    QTabWidget *PgcPaciente;
    QWidget *TabPesquisa;
    QWidget *TabDigitacao;

    // Search tab
    QComboBox *LstSelecionar;
    QLineEdit *EdtProcurar;
    QTableView *GrdPaciente;
    ModeloConsulta *Lista;
    QLabel *LblTotal;

    // Edit tab, in tab order
    QLabel *LblNumeroPaciente;
    QLineEdit *MskCPF;
    QLineEdit *EdtCNS;
    QLineEdit *EdtSemCPF;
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
    // What the codes stand for, beside them
    QLineEdit *EdtDsNacionalidade;
    QLineEdit *EdtDsRacaCor;
    QLineEdit *EdtDsEtnia;
    QLineEdit *EdtDsTipoLogradouro;
    QLineEdit *EdtUF;
    QLineEdit *EdtMunicipio;
    QToolButton *BtnNacionalidade;
    QToolButton *BtnRacaCor;
    QToolButton *BtnEtnia;
    QToolButton *BtnCEP;
    QToolButton *BtnTipoLogradouro;

    // Opens the patient of a grid row, as a double click does.
    void AbrePaciente(int linha);
    // The patient as typed.
    Paciente Registro() const;
    // "Total de Registro:" waits for its count, which is read alongside.
    bool Contando() const;

signals:
    // The count of the list on the screen is shown.
    void TotalMostrado();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void Novo() override;
    void Gravar() override;
    void Cancelar() override;
    void Excluir() override;
    void Localizar() override;

private:
    void montaPesquisa();
    void montaDigitacao();
    void abreLista();
    void ajustaGrade();
    void contaLista();
    void contaAoLado();
    void abreLinhaAtual();
    void mostraAba(QWidget *aba);
    void mostra(const Paciente &p);
    void limpaCampos();
    void mostraMunicipio();
    void descreve(QLineEdit *campo);
    void abreLocaliza(MembroLocaliza membro);
    void voltaPara(QWidget *campo);
    void focaCampo(CampoPaciente campo);
    bool aplica(const ResultadoCampo &r, QWidget *campo);
    void erroBanco(const QString &texto);

    bool verificaCNS();
    bool verificaCPF();
    bool verificaNome();
    bool verificaSexo();
    bool verificaNascimento();
    bool verificaNacionalidade();
    bool verificaRacaCor();
    bool verificaEtnia();
    bool verificaCEP();
    bool verificaTipoLogradouro();
    bool verificaEndereco();
    bool verificaSituacaoRua();

    // While the window itself moves the cursor (changing tabs, starting a
    // record) no field is being left by the user: nothing is checked.
    bool m_transicao = false;
    bool m_localizando = false;
    int m_sq = 0;
    QString m_municipio, m_uf;
    BuscaParalela *m_contagem = nullptr;
    QTimer m_pausaContagem;
    quint64 m_idContagem = 0;
    bool m_contando = false;
};
