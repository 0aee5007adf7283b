#pragma once

#include "attendance/UDMAtendimento.h"
#include "attendance/VerificacaoCampos.h"

#include <QDialog>

#include <functional>

class CamposLigados;
class ConvencoesEntrada;
class FiltroTeclas;
class ModeloAcoes;
class ModeloConsulta;
class QCheckBox;
class QGroupBox;
class QIdentityProxyModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QToolButton;
class TPagAcoes;
class TPagAtendimento;
class TPagUsuario;

// The attendance window ("Cadastro de Atendimento Psicossocial"): a search
// page that lists, filters, counts and deletes the attendances and takes
// the key of a new one, and an entry page with the record's header strip,
// its data sub-pages and its findings. One page is shown at a time. The
// window collects what is typed; the list, the checks, the record and its
// save are TDMAtendimento's.
class TFrmCadastroAtendimento : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmCadastroAtendimento(QWidget *parent = nullptr);
    ~TFrmCadastroAtendimento() override;

    TDMAtendimento DMAtendimento;
    // How the patient lookup is shown (modally); tests answer it instead.
    std::function<int(QDialog &)> ExecutaModal;

    QTabWidget *PgcAtendimento;
    QWidget *TabPesquisa;
    QWidget *TabDigitacao;

    // Search page: the key panel, in tab order
    QLineEdit *MskMes;
    QLineEdit *EdtCNES;
    QLineEdit *EdtIdentificacao;
    QToolButton *BtnLocalizaPaciente;
    QLineEdit *MskAdmissao;
    QPushButton *BtnLocalizar;
    QCheckBox *ChkSemCPF;
    // the filter group and the buttons
    QGroupBox *RgFiltro;
    QRadioButton *RbComErros;
    QRadioButton *RbSemErros;
    QRadioButton *RbTodos;
    QPushButton *BtnIncluir;
    QPushButton *BtnEditar;
    QPushButton *BtnExcluir;
    QPushButton *BtnCancelarPesquisa;
    QPushButton *BtnFecharPesquisa;
    // the list and the selected attendance's lines
    QTableView *GrdAtendimento;
    ModeloConsulta *ClntPesqAtendimento;
    QTableView *GrdPesqAcoes;
    ModeloAcoes *ClntPesqAcoes;
    QLabel *LblTotal;

    // Entry page: the header strip
    QLineEdit *EdtCabMes;
    QLineEdit *EdtCabCNES;
    QLineEdit *EdtCabIdentificacao;
    QLineEdit *EdtCabSemCPF;
    QLineEdit *EdtCabAdmissao;
    // the sub-pages
    QTabWidget *PgcDigitacao;
    TPagUsuario *PagUsuario;
    TPagAtendimento *PagAtendimento;
    TPagAcoes *PagAcoes;
    QWidget *TabErros;
    QListWidget *LstErros;
    // the buttons
    QPushButton *BtnPendencia;
    QPushButton *BtnGravar;
    QPushButton *BtnCancelar;
    QPushButton *BtnFechar;

    ConvencoesEntrada *Entrada;
    CamposLigados *Campos;

    // The operations of the buttons, for the keyboard and for tests.
    void Incluir();
    void Editar();
    void Gravar();
    void Localizar();
    void Excluir();
    // Back to the search page, the record dropped.
    void RetornaPesquisa();
    // The record on the entry page's sub-pages again (after the core changed
    // it: lines stored, pending changes dropped).
    void MostraRegistro();
    // The telephones and drug boxes as the screen holds them.
    ValoresDaTela Tela() const;
    bool NaDigitacao() const;
    // The tab order of the entry page, from the sub-pages' own; again after
    // a sub-page gains fields.
    void OrdenaDigitacao();
    int LinhasNaLista() const;

    // The input of a field of the entry page (a button for Avançar and
    // Inserir Linha).
    QWidget *CampoDe(CampoAtendimento campo) const;

    // The action editor: stores the typed line (a new one, or the one
    // opened), abandons it, opens a stored line, deletes the selected one.
    void InserirLinha();
    void CancelarLinha();
    void AbreLinha(int linha);
    void ExcluiLinha();
    // The editor ready for a new line: fields, names and lists emptied, the
    // grid and the procedure open again.
    void LimpaEditor();
    bool ModoInsercao() const { return m_linhaAberta < 0; }
    // What the last procedure found requires; all false for a new record.
    bool ExigeCBO = false;
    bool ExigeAutorizacao = false;
    bool ExigeCNSPaciente = false;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void montaPesquisa();
    void montaDigitacao();
    void mostraPagina(QWidget *pagina);
    void abreLista();
    void mostraTotal(int total);
    void ajustaGrade();
    void mostraAcoesDaLinha();
    ChaveAtendimento chaveDigitada() const;
    void mostraCabecalho();
    void mostraTela(const ValoresDaTela &tela);
    void mostraAchados();
    void limpaMarcas();
    void aplicaFiltro();
    void cancelarDigitacao();
    void localizaPaciente();
    void voltaPara(QWidget *campo);
    void erroBanco(const QString &texto);
    bool verificaIdentificacao();
    bool verificaCNES();
    bool verificaAdmissao();
    bool verificaDataConclusao();
    int linhaAtual() const;

    // The entry sub-pages and the action editor (DigitacaoAtendimento.cpp,
    // EditorAcoes.cpp): checks, lookups and keys of their fields.
    void ligaDigitacao();
    bool teclaDaDigitacao(QObject *objeto, QEvent *evento);
    bool verifica(CampoAtendimento campo);
    VerificacaoCampo verificacao(CampoAtendimento campo);
    struct Aplicacao {
        bool valido = true;
        bool moveu = false; // the cursor was sent somewhere
    };
    Aplicacao aplica(CampoAtendimento campo, const VerificacaoCampo &r, bool avancando);
    bool avancando(CampoAtendimento campo) const;
    QString texto(CampoAtendimento campo) const;
    void abreConsulta(CampoAtendimento campo);
    void descreve(CampoAtendimento campo);
    void mostraResidencia();
    void mostraAcoes();
    void iniciaEditor();
    bool verificaProcedimento();
    void defineExigencias(const TDMAtendimento::DadosProcedimento &d);
    void carregaServicos(const QString &competencia, const QString &procedimento, const QString &servico,
                         const QString &classificacao);
    void carregaClassificacoes(const QString &classificacao);
    bool verificaServico();
    void mostraEquipe();

    FiltroTeclas *m_teclas;
    QIdentityProxyModel *m_grade;
    // While the window itself moves the cursor no field is being left by
    // the user: nothing is checked.
    bool m_transicao = false;
    bool m_localizando = false;
    QHash<const QObject *, CampoAtendimento> m_campos;
    // The editor: the line opened for alteration (-1 while inserting), and
    // what the service and classification lists were loaded for.
    int m_linhaAberta = -1;
    QString m_cmptServicos;
    QString m_procedimentoDasListas;
    QString m_servicoDasClassificacoes;
};
