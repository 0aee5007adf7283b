#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class Banco;
class QSqlQueryModel;

// The lookup dialogs: one window over one table, narrowed as the user types
// and handing the chosen row back. They differ only in the data below, so
// each member is a row of a table and the statements are built here, never
// in the window.

enum class MembroLocaliza {
    Logradouro,
    Cbo,
    Procedimento,
    OrigemPSI,
    DestinoPSI,
    RacaCor,
    Etnia,
    Nacionalidade,
    CID,
    CEP,
    Profissional,
    CaraterAtendimento,
    Servico,
    ServicoClassificacao,
    Encerramento,
    Equipe,
    Paciente,
};

enum class BancoLocaliza { Producao, Referencia };

// How a stored value is shown in the grid.
enum class ExibicaoColuna {
    Valor,
    SimNao,    // "S" shown "SIM", "N" shown "NÃO"
    ZerosVazio // a run of zeros (an absent identifier) shown empty
};

struct ColunaLocaliza {
    QString campo;   // column name in the result
    QString titulo;  // grid title
    // Characters the column shows at most (a date is 10); 0 marks the
    // description, which takes the width the others leave.
    int largura = 0;
    ExibicaoColuna exibicao = ExibicaoColuna::Valor;
};

struct OpcaoLocaliza {
    QString texto;       // as listed under "SELECIONAR POR:"
    QString colunaBusca; // searched with CONTAINING
    QString ordem;       // ORDER BY when the option is chosen
    // The search column has no index: every search reads the whole table.
    bool semIndice = false;
    // A code of exactly this many digits is looked up by equality, which
    // finds the same rows as CONTAINING and uses the key; 0 when none.
    int digitosCodigo = 0;
    // A run of at least this many digits (not all zeros, which find every
    // zero filler) is found in few rows: reading the table once and sorting
    // those few beats walking the whole index in order for them; 0 when none.
    int digitosPoucos = 0;
};

struct DefinicaoLocaliza {
    MembroLocaliza membro;
    QString nome;   // window class, "TFrmLocalizaCID"
    QString titulo; // window caption
    BancoLocaliza banco = BancoLocaliza::Referencia;
    QString sqlBase;
    bool baseComCondicao = false; // the base has its own WHERE: the filter joins with AND
    bool usaCompetencia = false;  // the base has :CMPT, the current competence
    QList<ColunaLocaliza> colunas;
    QList<OpcaoLocaliza> opcoes;
    int opcaoInicial = 0;
    int pacote = 100; // rows fetched at a time; 0 fetches the whole list at once
    int larguraJanela = 720; // wide enough for every column to show what it holds
    // The key column: a search that only narrows a list that came whole
    // looks among its rows by their keys (FiltroEntre); empty for none.
    QString chave;
};

// The members, in a fixed order.
const QList<DefinicaoLocaliza> &Localizacoes();
const DefinicaoLocaliza &Localizacao(MembroLocaliza membro);
// The member with this window class name, or nullptr.
const DefinicaoLocaliza *LocalizacaoPorNome(const QString &nome);

// The search narrowing the list: a condition without keyword (empty for
// none) and the values it binds.
struct FiltroLocaliza {
    QString condicao;
    QVariantMap parametros;
    // Reads the whole table however short the result: the window waits for
    // a pause in the typing and runs it away from the typing.
    bool semIndice = false;
    // Few rows expected: the list is sorted rather than read in index order.
    bool poucasLinhas = false;
    int opcao = -1; // the option the text was typed under


    bool operator==(const FiltroLocaliza &) const = default;
};

// The longest text searched: wider than every column searched.
inline constexpr int TamanhoMaximoProcura = 250;

// The filter for a text typed under an option: the option's column
// CONTAINING the text trimmed, in capitals without accents, bound as :P.
// An empty text (or an option out of range) gives no filter.
FiltroLocaliza FiltroLocalizacao(const DefinicaoLocaliza &definicao, int opcao, const QString &texto);

// The longest whole list among whose rows a narrowing search looks.
inline constexpr int MaximoLinhasEntre = 500;

// A text that only grows the previous one, under the same option, finds
// some of the rows the previous one found. When those came whole (their
// keys given, at most MaximoLinhasEntre), the new filter looks for the text
// among them by key, bound, instead of reading the table again; otherwise
// it is the new filter as it is.
FiltroLocaliza FiltroEntre(const DefinicaoLocaliza &definicao, const FiltroLocaliza &novo,
                           const FiltroLocaliza &anterior, const QVariantList &chavesAnteriores);

struct ConsultaLocaliza {
    QString sql;
    QVariantMap parametros;
};

// The statement that opens the list: the base, the filter after " WHERE "
// (" AND " when the base has its own condition), then " ORDER BY " and the
// order (with the first column after it when few rows are expected, which
// keeps the server from walking the order's index). The base's :CMPT is
// bound to the competence.
ConsultaLocaliza MontaConsultaLocaliza(const DefinicaoLocaliza &definicao, const QString &base,
                                       const FiltroLocaliza &filtro, const QString &ordem,
                                       const QString &competencia);

// The same in one step, from the member's own base and the option's order.
ConsultaLocaliza ConsultaLocalizacao(const DefinicaoLocaliza &definicao, int opcao, const QString &texto,
                                     const QString &competencia);

// The connection a member reads (the production one for the professionals).
Banco &BancoDaLocalizacao(const DefinicaoLocaliza &definicao);

// Opens a list buffer with the statement and fetches its first packet
// (everything when the packet is 0). When the server refuses the
// statement, ErroBanco is thrown and the buffer keeps the list it had.
void AbreListaLocaliza(QSqlQueryModel &lista, Banco &banco, const ConsultaLocaliza &consulta, int pacote);

// The text the grid shows for a stored value of a column.
QVariant ValorExibido(const ColunaLocaliza &coluna, const QVariant &valor);
