#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The checks of the attendance window's entry sub-pages and action editor,
// each run when the cursor leaves its field. They take what the inputs and
// the record hold and answer what the window must do: the boxes to show,
// where the cursor goes, the texts and columns that change. The window only
// carries the answer out.

// The inputs the checks speak of.
enum class CampoAtendimento {
    Nenhum,
    // "[ Identificação do Usuário ]"
    Prontuario,
    Nome,
    Sexo,
    Nascimento,
    Nacionalidade,
    RacaCor,
    Etnia,
    Mae,
    Responsavel,
    CEP,
    TipoLogradouro,
    Endereco,
    Numero,
    Complemento,
    Bairro,
    Celular,
    Telefone,
    Email,
    SituacaoRua,
    AvancarUsuario,
    // "[ Identificação do Atendimento ]"
    Origem,
    CIDPrincipal,
    CIDCausas,
    Cobertura,
    CNESUSF,
    Destino,
    DataConclusao,
    AvancarAtendimento,
    // "[ Dados das Ações Realizadas ]"
    Procedimento,
    DataRealizacao,
    Quantidade,
    Servico,
    Classificacao,
    CNSProfissional,
    CBO,
    Equipe,
    Local,
    Autorizacao,
    InserirLinha,
};

// A box a check shows, titled "AVISO": a question ("Sim"/"Não", "Não" the
// default, which puts the cursor back) or a warning with its OK button.
struct CaixaCampo {
    QString texto; // lines separated by '\n'
    bool pergunta = false;
    bool operator==(const CaixaCampo &) const = default;
};

// What leaving a field answers.
struct VerificacaoCampo {
    // Shown in order; a question answered "Não" ends the walk.
    QList<CaixaCampo> caixas;
    // Painted red (the value is wrong or doubtful); white otherwise.
    bool valido = true;
    // After the warnings the cursor goes back.
    bool volta = false;
    // Where "Não" and a warning that returns put the cursor (painted red
    // too when it is another field); Nenhum is the field itself.
    CampoAtendimento retorno = CampoAtendimento::Nenhum;
    // Where the cursor goes on to when nothing holds it; Nenhum leaves it
    // where it was going.
    CampoAtendimento seguinte = CampoAtendimento::Nenhum;
    // The field's own text, rewritten (a code completed), when reescreve.
    bool reescreve = false;
    QString texto;
    // Other inputs taking a text (the ethnicity "0000", the responsible
    // person, the closing date cleared).
    QHash<CampoAtendimento, QString> textos;
    // Columns of the record without an input of their own (the postal
    // code's municipality and state).
    QVariantMap colunas;
    // Inputs enabled (true) or disabled (false).
    QHash<CampoAtendimento, bool> habilita;

    void pergunta(const QString &texto)
    {
        caixas.append({texto, true});
        valido = false;
    }
    void aviso(const QString &texto, bool voltar)
    {
        caixas.append({texto, false});
        valido = false;
        volta = volta || voltar;
    }
};

// The text of a question: the doubt, a line break, "DESEJA CONTINUAR?".
QString PerguntaContinuar(const QString &duvida);

// A numeric code rewritten with leading zeros to its width ("1" is "01",
// "10" is "010"); false, with the text untouched, when it is not a number.
bool CompletaNumerico(const QString &digitado, int largura, QString *codigo);

// Years between a birth and a day, counted by their calendar years alone
// (31/12/2008 is 18 on 01/01/2026).
int IdadeEmAnos(const QDate &nascimento, const QDate &dia);

// The warning of a code that is not a number, where a number is required.
extern const QString TextoCodigoNaoNumerico;

// The checks, one per field (named apart from the patient registry's own).
namespace Digitacao
{

// ------------------------------------------------ "Identificação do Usuário"
VerificacaoCampo VerificaNomePaciente(const QString &nome);
VerificacaoCampo VerificaSexo(const QString &sexo);
// Against the admission date of the header.
VerificacaoCampo VerificaNascimento(const QString &digitado, const QDate &admissao);
VerificacaoCampo VerificaNacionalidade(const QString &codigo);
// "99" stands until March 2023 (by the admission date); a valid code other
// than "05" with no ethnicity gives the ethnicity "0000" and skips it.
VerificacaoCampo VerificaRacaCor(const QString &codigo, const QString &etnia, const QDate &admissao);
VerificacaoCampo VerificaEtnia(const QString &etnia, const QString &racaCor, const QString &nacionalidade);
// The responsible person follows from the mother's name and the age on the
// session date: a minor's is the mother, an adult's (when empty) himself.
VerificacaoCampo VerificaMae(const QString &mae, const QString &nascimento, const QString &nome,
                             const QString &responsavel, const QDate &sessao);
// A postal code found gives the residence its municipality and state.
VerificacaoCampo VerificaCEP(const QString &cep);
VerificacaoCampo VerificaTipoLogradouro(const QString &codigo);
VerificacaoCampo VerificaEndereco(const QString &endereco);
VerificacaoCampo VerificaBairro(const QString &bairro);
VerificacaoCampo VerificaSituacaoRua(const QString &situacao);

// ---------------------------------------------- "Identificação do Atendimento"
VerificacaoCampo VerificaOrigem(const QString &codigo);
VerificacaoCampo VerificaCIDPrincipal(const QString &cid);
VerificacaoCampo VerificaCIDCausas(const QString &cid);
// "S" opens "CNES da USF" and goes to it; "N" closes it and goes on to the
// destination.
VerificacaoCampo VerificaCobertura(const QString &cobertura);
VerificacaoCampo VerificaCNESUSF(const QString &cnes);
// "00" (none, also for an empty field) clears and closes the closing date;
// a destination found opens it.
VerificacaoCampo VerificaDestino(const QString &codigo);
VerificacaoCampo VerificaDataConclusao(const QString &digitado, const QDate &admissao);

// ------------------------------------------------------------ action editor
// The procedure itself is looked up by TDMAtendimento::DadosProcedimento.
VerificacaoCampo VerificaDataRealizacao(const QString &digitado, const QDate &admissao,
                                        const QDate &encerramento);
VerificacaoCampo VerificaCNSProfissional(const QString &cns);
// Found, the CBO's description comes in *descricao (empty otherwise).
VerificacaoCampo VerificaCBO(const QString &cbo, bool exigeCBO, const QString &procedimento,
                             const QString &competencia, QString *descricao);
VerificacaoCampo VerificaLocal(const QString &local);
// Against the current competence.
VerificacaoCampo VerificaAutorizacao(const QString &numero, bool exigeAutorizacao,
                                     const QString &competencia);

} // namespace Digitacao

// An action line as the editor's inputs hold it.
struct AcaoDigitada {
    QString procedimento; // with or without its mask
    QString data;         // dd/mm/yyyy
    QString quantidade;
    QString servico;       // the service list's text: code, hyphen, description
    QString classificacao; // the same for the classification
    QString cnsProfissional;
    QString cbo;
    QString equipe;
    QString local;
};

// The line's columns from the inputs, or the input that cannot be stored
// with its warning (a date that is no date, a quantity that is no number).
struct AcaoMontada {
    QVariantMap valores;
    CampoAtendimento recusado = CampoAtendimento::Nenhum;
    QString aviso;
    bool ok() const { return recusado == CampoAtendimento::Nenhum; }
};
AcaoMontada MontaAcao(const AcaoDigitada &digitada);

// Descriptions shown beside the codes, from the reference database; empty
// for a code not found.
enum class TabelaDescricao {
    Nacionalidade,
    RacaCor,
    Etnia,
    TipoLogradouro,
    OrigemPSI,
    DestinoPSI,
    CID,
    CBO,
    Municipio,
};
QString DescricaoCodigo(TabelaDescricao tabela, const QString &codigo);
// "code-name" of a municipality (the code alone when it is unknown, empty
// for none).
QString MunicipioComNome(const QString &municipio);
