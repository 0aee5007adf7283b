#pragma once

#include "attendance/RegistroAtendimento.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class QSqlQueryModel;
class TDMConsistencia;
class TDMJUVO;
struct Achado;

// The attendance window's data: the search list and its filters, the key
// checks, the record with its lines, the patient it is pulled from and
// written back to, its save and the deletions. The window only collects
// what is typed and shows what this class answers; every value reaches the
// database as a bound parameter.

// The zero fillers of an absent identifier.
inline const QString CPFZerado = QStringLiteral("00000000000");
inline const QString CNSZerado = QStringLiteral("000000000000000");

// An identification shorter than 12 characters is a CPF, a longer one a
// CNS; searched and stored as such everywhere in the window.
enum class TipoIdentificacao { Nenhuma, CPF, CNS };
TipoIdentificacao TipoDaIdentificacao(const QString &identificacao);

// Leaving the identification of the key panel: a CNS (more than 11
// characters) checks "Pessoas sem CPF/Reg Civil" and is filled to 15, a
// CPF unchecks it and is filled to 11. An empty text changes nothing.
struct ResultadoIdentificacao {
    QString texto; // to be written back into the field
    bool semCpf = false;
    bool vazia = true;
    bool valida = true; // the cursor goes back, without a message, when not
};
ResultadoIdentificacao VerificaIdentificacao(const QString &digitada, bool semCpfAtual);
// Leaving the CNES: filled with zeros to 7; true when empty or valid.
bool VerificaCNESDaChave(const QString &digitado, QString *completo);

// Whether a typed character is kept by the entry fields of the window:
// letters A-Z and a-z, digits, the blank and "@"; an e-mail also takes
// ".", "-" and "_".
bool CaractereAceito(QChar c, bool email);

// The key of a record: typed on the search page, shown on the entry page's
// header strip.
struct ChaveAtendimento {
    QString mes; // MM/YYYY
    QString cnes;
    QString identificacao;
    bool semCpf = false;
    QString admissao;            // dd/mm/yyyy
    QString Competencia() const; // YYYYMM of the month
    QDate DataAdmissao() const;
    // The month holds its six digits; the date something besides its mask.
    bool MesPreenchido() const;
    bool AdmissaoPreenchida() const;
};

// The window's inputs that are not columns of the record: the telephones
// and the drug boxes.
struct ValoresDaTela {
    QString celular, telefone;
    bool alcool = false, crack = false, outrasDrogas = false;
};
// TP_DROGA from the boxes ("A", "C", "O" in that order) and back.
QString TipoDroga(bool alcool, bool crack, bool outras);
void CaixasDeDroga(const QString &usuarioDroga, const QString &tipoDroga, ValoresDaTela &tela);

// The error list of a record's findings: a 79-character heading, a rule of
// 147 hyphens, then number, message text and complement in columns.
QStringList LinhasDosAchados(const QList<Achado> &achados,
                             const std::function<QString(const QString &)> &mensagem);

// The options of the search page's filter group.
enum class FiltroErros { ComErros, SemErros, Todos };

class TDMAtendimento
{
public:
    explicit TDMAtendimento(TDMJUVO &dm);
    ~TDMAtendimento();
    TDMAtendimento(const TDMAtendimento &) = delete;
    TDMAtendimento &operator=(const TDMAtendimento &) = delete;

    TDMJUVO &DM() const { return m_dm; }

    // ---------------------------------------------------------------- list
    // The list buffer's statement (ClntPesqAtendimento): base, " WHERE "
    // filter, " ORDER BY " order; the filter's values bound from Parametros.
    QString SQLBase;
    QString Filtro;
    QString Ordem;
    QVariantMap Parametros;
    // The attendances of the current competence (the order kept once set).
    void ListaDaCompetencia();
    // Localizar: a condition for each key field that is not empty.
    void FiltraPorChave(const ChaveAtendimento &chave);
    // The filter group: false (nothing changed) while the month is empty.
    bool FiltraPorErros(FiltroErros opcao, const QString &mes);
    QString MontaConsulta() const;
    QString ConsultaContagem() const;
    // Opens the list with its first rows (what other workstations committed
    // included); ErroBanco when the server refuses.
    void AbreLista(QSqlQueryModel &lista);
    int ContaLista();
    // The action lines of a listed attendance (ClntPesqAcoes).
    QList<QVariantMap> AcoesDaLista(int sequencial, const QString &competencia);
    // The names of the procedures of the current competence, for the grids.
    void CarregaProcedimentos();
    QString NomeProcedimento(const QString &codigo) const;
    const QHash<QString, QString> &Procedimentos() const { return m_procedimentos; }

    // ------------------------------------------------------------ deletion
    struct ResultadoExclusao {
        bool recusada = false; // the database refused: class and words below
        int classe = -1;
        QString erro;
        int excluidos = 0;
    };
    // Each commits what it deleted, or rolls back and reports the refusal;
    // other failures throw ErroBanco (rolled back). The lines go with their
    // attendance through the cascading key; the findings stay.
    ResultadoExclusao ExcluiAtendimento(int sequencial, const QString &competencia);
    ResultadoExclusao ExcluiComErros(const QString &competencia);

    // -------------------------------------------------------------- record
    BufferAtendimento ClntCadastroAtendimento;
    ChaveAtendimento Cabecalho;
    int NumeroPaciente = 0;
    int ContadorLinhas = 0;
    bool NovoRegistro = false;

    // Another attendance with this key: same movement competence (compared
    // with the typed month), CNES, admission date and identification; for a
    // record without identification, the first three only.
    bool ExisteAtendimento(const ChaveAtendimento &chave);
    // The registry's patient of an identification; 0 when none (always for
    // an empty identification: such a record gets a patient of its own).
    int ProcuraPaciente(const QString &identificacao);
    // A new record from the key, with the patient pulled from the registry
    // when there is one (his telephones into tela). False when no sequence
    // number could be drawn (the message was shown).
    bool IniciaRegistro(const ChaveAtendimento &chave, ValoresDaTela &tela);
    // Opens a stored record for editing; false when it is gone.
    bool AbreRegistro(int sequencial, const QString &competencia, ValoresDaTela &tela);
    void FechaRegistro();
    // The record was found with findings by the last verification.
    bool ComPendencia() const;
    // Its findings as last committed.
    QList<Achado> AchadosDoRegistro();
    QString MensagemDoAchado(const QString &codigo);

    // Stores a line typed in the action editor into the record: a new one
    // (alterada < 0) takes the next number; the patient gets his number
    // from GEN_PACIENTE the first time. False when no number could be drawn.
    bool GuardaAcao(const QVariantMap &valores, int alterada = -1);
    // Removes a line from the record and numbers the rest 1..n.
    void RetiraAcao(int indice);
    // The Delete key on a line: a record never saved only loses it on the
    // screen; a stored record loses the stored line in the database at once
    // (committed), its other changes staying for the save. The rest are
    // numbered 1..n. False, with the server's words and the record as it
    // was, when the database refused.
    bool ExcluiLinha(int indice, QString *erro = nullptr);

    // The action editor's reference data, for a competence.
    struct DadosProcedimento {
        bool encontrado = false;
        QString nome;
        bool exigeCBO = false;
        bool exigeAutorizacao = false;
        bool cnsPaciente = false; // kept, not used
    };
    // QryDadosProcedimento: a procedure this form may record (document "A").
    DadosProcedimento LeProcedimento(const QString &procedimento, const QString &competencia);
    // An entry of the service and classification lists: "code-description"
    // and the code.
    struct ItemLista {
        QString nome;
        QString codigo;
        bool operator==(const ItemLista &) const = default;
    };
    QList<ItemLista> Servicos(const QString &competencia, const QString &procedimento);
    QList<ItemLista> Classificacoes(const QString &competencia, const QString &servico,
                                    const QString &procedimento);
    // The family-health team of an INE (its latest competence).
    struct Equipe {
        bool encontrada = false;
        QString nome;
        QString tipo;
    };
    Equipe LeEquipe(const QString &ine);

    // The messages of what a save requires, in the order of the checks.
    QStringList ItensObrigatorios() const;

    struct ResultadoGravacao {
        bool gravado = false;
        int classe = -1; // ClassificaErro of a refusal
        QString erro;
        bool pacienteAtualizado = true;
        QString erroPaciente;
    };
    // Renumbers the lines, writes the patient back, sets the values fixed
    // on every save and applies the record in the production transaction:
    // committed, or rolled back with the record left as it is (a record
    // changed by another workstation loses its pending changes).
    ResultadoGravacao Grava(const ValoresDaTela &tela);

    // The patient row as the save writes it back (for the registry's
    // columns wider than the attendance's, the registry's text is kept when
    // the record holds only its cut copy). Throws ErroBanco.
    void EscrevePaciente(const ValoresDaTela &tela);

private:
    void renovaLeitura();
    // The patient's identification columns from the header's: the one
    // typed, the other's zero filler and, for a CPF or a CNS, the flag of a
    // person without CPF/civil registry; without any document both are
    // fillers and the flag stays as the record has it.
    void defineIdentificacao();
    void valoresFixos(const ValoresDaTela &tela);
    TDMConsistencia &consistencia();

    TDMJUVO &m_dm;
    QHash<QString, QString> m_procedimentos;
    std::unique_ptr<TDMConsistencia> m_consistencia;
};
