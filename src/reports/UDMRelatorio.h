#pragma once

#include "data/Banco.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

class TDMJUVO;

// Which attendances the listing and the mirror take: one attendance
// competence, narrowed by the lists of the filter windows. An empty value
// takes every attendance ("TODOS", "TODAS").
struct FiltroAtendimento {
    enum class Situacao { Todos, SemErros, ComErro };
    enum class Ordem { Entrada, CPF, CNS, Nome };

    QString Competencia; // YYYYMM
    QString CNES;
    QString Equipe;  // INE of an action of the attendance
    QString Origem;  // CO_PACIENTE_ORIGEM, two characters
    QString Destino; // CO_PACIENTE_DESTINO, two characters
    Situacao SituacaoAtendimento = Situacao::Todos;
    Ordem OrdemAtendimentos = Ordem::Entrada;
};

// One action as stored (CHAR values at their width, NULL as empty), with
// the names its codes have in the reference tables.
struct AcaoRelatorio {
    int Linha = 0;
    QString Procedimento;
    QDate Realizacao;
    QVariant Quantidade; // null when not given
    QString Servico;
    QString Classificacao;
    QString CNSProfissional;
    QString CBO;
    QString INE;
    QString LocalRealizacao;
    QString NomeProcedimento;
    QString NomeCBO;
};

// One attendance of the selection as stored, its actions in the order of
// their line numbers, and the descriptions of its codes.
struct AtendimentoRelatorio {
    int SqAtendimento = 0;
    QString CmptMovimento;
    QString CmptAtendimento;
    QString CNES;
    QDate DataInicial;
    int SqPaciente = 0;
    QString SemCpfRegCivil;
    QString Prontuario;
    QString CNS;
    QString CPF;
    QString NomePaciente;
    QString Sexo;
    QString Nacionalidade;
    QDate DataNascimento;
    QString RacaCor;
    QString Etnia;
    QString NomeMae;
    QString NomeResponsavel;
    QString CEP;
    QString Municipio;
    QString Logradouro;
    QString NumeroLogradouro;
    QString Complemento;
    QString Celular;
    QString Telefone;
    QString SituacaoRua;
    QString Origem;
    QString UsuarioDroga;
    QString TipoDroga;
    QString CIDPrincipal;
    QString CIDCausas;
    QString CoberturaESF;
    QString CNESESF;
    QString Destino;
    QDate DataEncerramento;
    QString Autorizacao;
    QString Encerramento;
    QString CaraterAtendimento;
    QString Situacao; // ST_ATENDIMENTO
    QList<AcaoRelatorio> Acoes;

    // The patient's name in the registry (the attendance's own copy when the
    // registry no longer has the patient).
    QString NomeRegistro;
    // Descriptions of the codes, filled for the mirror only.
    QString NomeNacionalidade;
    QString NomeRacaCor;
    QString NomeEtnia;
    QString NomeMunicipio;
    QString NomeCIDPrincipal;
    QString NomeCIDCausas;
    QString NomeOrigem;
    QString NomeDestino;

    // The first action read, or null when the attendance has none.
    const AcaoRelatorio *PrimeiraAcao() const { return Acoes.isEmpty() ? nullptr : &Acoes.first(); }
};

// What the page headers of the listing and the mirror show of the session:
// the program's current competence as MM/YYYY and the managing body.
struct CabecalhoAtendimentos {
    QString Movimento;
    QString NomeGestor;
    QString SiglaGestor;
    QString CNPJGestor;

    static CabecalhoAtendimentos DaSessao(const TDMJUVO &dm);
};

// The report data module of the attendance listing and the attendance
// mirror: the lists of the filter windows, the selection and the code
// descriptions. It reads through a connection of its own, each selection
// in one read-only transaction, so the attendances and their actions come
// from the same committed state.
class TDMRelatorio
{
public:
    explicit TDMRelatorio(TDMJUVO &dm);
    ~TDMRelatorio();
    TDMRelatorio(const TDMRelatorio &) = delete;
    TDMRelatorio &operator=(const TDMRelatorio &) = delete;

    // The statement of the selection: every value of the filter bound as a
    // parameter. alias names TB_ATENDIMENTO in the conditions.
    struct Selecao {
        QString condicao; // after WHERE
        QVariantMap parametros;
    };
    static Selecao MontaCondicao(const FiltroAtendimento &filtro, const QString &alias = QStringLiteral("A"));
    static QString SqlAtendimentos(const FiltroAtendimento &filtro, QVariantMap *parametros);

    // The lists of the filter windows, without their first entry ("TODOS",
    // "TODAS"): the CNES of the competence's attendances, the teams of their
    // actions (zero filler left out), and the origins and destinations as
    // code + "-" + description.
    QStringList ListaCNES(const QString &competencia);
    QStringList ListaEquipes(const QString &competencia);
    QStringList ListaOrigens();
    QStringList ListaDestinos();

    // The attendance buffer: the selected attendances with their actions,
    // the registry's patient name, and the procedure and occupation names;
    // the mirror's other descriptions when comDescricoes. Throws ErroBanco.
    QList<AtendimentoRelatorio> SelecionaAtendimentos(const FiltroAtendimento &filtro,
                                                      bool comDescricoes = false);

private:
    Banco &Conexao();
    QStringList lista(const QString &sql, const QVariantMap &parametros);
    QHash<QString, QString> tabela(Banco &banco, const QString &sql);

    TDMJUVO &m_dm;
    std::unique_ptr<Banco> m_conexao;
};
