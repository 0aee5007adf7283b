#pragma once

#include "data/Localizacoes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QSqlQueryModel;
class TDMJUVO;

// The patient registry (TB_PACIENTE): the list the registry window searches,
// the record being typed, the rules of its fields and its save. The window
// only collects what is typed and shows what this class answers.

// One patient as typed. Texts as the inputs hold them (the CPF may carry
// its mask); an empty optional text is stored as NULL.
struct Paciente {
    int sq = 0;
    QString cns, cpf, semCpf, prontuario, nome, sexo;
    QString nascimento; // dd/mm/yyyy as typed
    QString nacionalidade, racaCor, etnia, mae, responsavel;
    QString cep, municipio, uf, tipoLogradouro, logradouro, numero, complemento, bairro;
    QString celular, telefone, email, situacaoRua;
};

// The zero fillers that stand for an absent identifier.
inline const QString CPFVazio = QStringLiteral("00000000000");
inline const QString CNSVazio = QStringLiteral("000000000000000");

// CPF and CNS as stored: digits only, zero-padded to 11 and 15.
QString CPFArmazenado(const QString &digitado);
QString CNSArmazenado(const QString &digitado);

// A code typed with or without its leading zeros, rewritten to its width
// ("5" is "05"); false when what was typed is not a number.
bool CodigoComZeros(const QString &digitado, int largura, QString *codigo);

// The inputs a check refers to, for the window to put the cursor back.
enum class CampoPaciente {
    Nenhum,
    CPF,
    CNS,
    SemCPF,
    Nome,
    Sexo,
    Nascimento,
    Nacionalidade,
    RacaCor,
    Etnia,
    CEP,
    TipoLogradouro,
    Endereco,
    SituacaoRua
};

// What leaving a field answers: the messages in order (each a warning box),
// whether the field is wrong (painted red) and whether the cursor goes back.
struct ResultadoCampo {
    QStringList mensagens;
    bool valido = true;
    bool volta = false;
};

// The checks run when a field is left, each on the text as typed. Those
// that rewrite the field give back the text to put in it.
ResultadoCampo VerificaCNS(const QString &cns);
// An empty CPF means "without CPF" ("S"); a valid one "with" ("N").
ResultadoCampo VerificaCPF(const QString &cpf, QString *cpfCompleto, QString *semCpf);
// A valid name is also the responsible person's when that is blank.
ResultadoCampo VerificaNome(const QString &nome, const QString &responsavel, QString *novoResponsavel);
ResultadoCampo VerificaSexo(const QString &sexo);
ResultadoCampo VerificaNascimento(const QString &digitado);
ResultadoCampo VerificaNacionalidade(const QString &codigo, QString *completo);
// A race/colour other than "05" with no ethnicity typed gives the
// ethnicity "0000" (none).
ResultadoCampo VerificaRacaCor(const QString &codigo, const QString &etnia, QString *completo,
                               QString *novaEtnia);
ResultadoCampo VerificaTipoLogradouro(const QString &codigo, QString *completo);
ResultadoCampo VerificaEndereco(const QString &endereco);
ResultadoCampo VerificaSituacaoRua(const QString &situacao);
// The ethnicity rule: the code is put back zero-padded to 4 ("0000" when
// empty) and weighed against race/colour and nationality as typed.
ResultadoCampo VerificaEtnia(const QString &etnia, const QString &racaCor, const QString &nacionalidade,
                             QString *etniaCompleta);

// A line of the error list of a save, numbered "01) ..." in the order of the
// checks, with the input it concerns.
struct FalhaPaciente {
    QString linha;
    CampoPaciente campo = CampoPaciente::Nenhum;
};

// The messages of a database refusal, by the class ClassificaErro gives.
QString MensagemErroPaciente(int classe);

// The chosen row of the patient lookup as its callers use it.
struct PacienteLocalizado {
    int sq = 0;
    QString cpf, cns, nome, prontuario, semCpf;
    QVariantMap linha; // every column of the row, by name
    // The key the attendance form types: the CPF unless it is the zero
    // filler, otherwise the CNS unless it is the zero filler; else empty.
    QString Identificacao() const;
};
PacienteLocalizado PacienteDaLinha(const QVariantMap &linha);

// Tables whose descriptions are shown beside the codes.
enum class TabelaCodigo { Nacionalidade, RacaCor, Etnia, TipoLogradouro };

class TDMPaciente
{
public:
    explicit TDMPaciente(TDMJUVO &dm);

    // The registry's search options, as "SELECIONAR POR:" lists them.
    enum Opcao { PorNome = 0, PorCPF = 1, PorCNS = 2 };
    static const QStringList &OpcoesProcura();

    // The statement that feeds the grid, in three parts, joined as base,
    // " WHERE " condition, " ORDER BY " order (each only when not empty).
    // The searched text is bound from Parametros, never pasted.
    QString SQLBase;
    QString Condicao;
    QString Ordem;
    QVariantMap Parametros;
    QString MontaConsulta() const;
    // The whole registry by name.
    void LimpaProcura();
    // The whole registry in the current order.
    void LimpaCondicao();
    // The text typed under an option: the option's column CONTAINING the
    // text in capitals without accents (a whole CPF or CNS is looked up by
    // equality, which finds the same rows through the index); an empty
    // text clears the condition. False when the search is the one already
    // set (the same text in other case).
    bool Procura(int opcao, const QString &texto);
    // Choosing an option orders by its column.
    void OrdenaPor(int opcao);
    // Opens the list with its first rows; ErroBanco when the server refuses.
    void AbreLista(QSqlQueryModel &lista);
    // The statement counting what the list holds, for "Total de Registro:".
    QString ConsultaContagem() const;
    int ContaLista() const;

    // The record. A listed patient is read, and kept as read so that his
    // save finds the row only as it was read.
    int NovoSequencial();
    bool LePaciente(int sq, Paciente &paciente);
    // The row as read is no longer there (deleted meanwhile) or has changed:
    // keep what is stored now as the row as read. False when it is gone.
    bool RelePaciente(int sq);
    // The before-save checks, each failing one a numbered line. A CPF or CNS
    // (other than the zero fillers) that belongs to another patient is
    // refused, so the attendance form never finds two people under one key.
    QList<FalhaPaciente> ConfereParaGravar(const Paciente &paciente);
    // Inserts a new patient or updates the listed one, in one transaction
    // committed here. A listed patient's row is found by every column as
    // read: changed or deleted by another workstation meanwhile, the save
    // is refused with the server's "Record not found or changed by another
    // user" instead of overwriting. Throws ErroBanco (rolled back).
    void Grava(const Paciente &paciente, bool novo);
    bool TemAtendimento(int sq);
    void Exclui(int sq);

    // Reference data shown beside the codes.
    QString Descricao(TabelaCodigo tabela, const QString &codigo) const;
    // "code-name" of a municipality (the code alone when it is unknown).
    QString MunicipioComNome(const QString &municipio) const;
    // Municipality and state of a postal code; false when it is unknown.
    bool LeCEP(const QString &cep, QString *municipio, QString *uf) const;

    // The patient as it will be written: identifiers padded, ethnicity
    // "0000" when none, the "without CPF" flag trimmed.
    static Paciente ParaGravar(const Paciente &paciente);

private:
    static const DefinicaoLocaliza &definicaoLista();
    void renovaLeitura() const;
    TDMJUVO &m_dm;
    QVariantMap m_lido;
    bool m_poucasLinhas = false;
    FiltroLocaliza m_digitado; // the filter of the text typed, before FiltroEntre
    // The list last opened, when it came whole and short.
    struct Anterior {
        bool completa = false;
        FiltroLocaliza filtro;
        QVariantList chaves;
    } m_anterior;
};
