#pragma once

#include "data/Banco.h"
#include "data/UFuncoesBanco.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <array>
#include <memory>

class InsercaoEmLote;
class TDMJUVO;
class TransacaoLote;

// What the rules read of one attendance: the stored column texts (CHAR
// values at their declared width, NULL as empty) and the closing date.
struct AtendimentoConsistencia {
    int SqAtendimento = 0;
    QString CmptMovimento;
    QString CaraterAtendimento;
    QString CNES;
    QString Autorizacao;
    QString CNS;
    QString CPF;
    QString Sexo;
    QString Nacionalidade;
    QString RacaCor;
    QString Etnia;
    QString TipoLogradouro;
    QString Bairro;
    QString Celular;
    QString Telefone;
    QString SituacaoRua;
    QString Origem;
    QString Destino;
    QDate DataEncerramento;
    QString CIDPrincipal;
    QString UsuarioDroga;
    QString TipoDroga;
};

// One line of the error report: a finding with its attendance, the text of
// its message and the patient's CNS (the CPF when there is no CNS).
struct LinhaRelatorioErros {
    QString CNES;
    int SqAtendimento = 0;
    QString CmptMovimento;
    QString Prontuario;
    QString CNS;
    QString CPF;
    QString NomePaciente;
    QDate DataInicial;
    QDate DataEncerramento;
    QString SemCpfRegCivil;
    int SqConsistencia = 0;
    QString CodigoMensagem;
    QString Complemento;
    QString Mensagem;
    QString CNSCPF;
};

// A finding as recorded: its number within the attendance, the message
// code and the complement.
struct Achado {
    int Numero = 0;
    QString CodigoMensagem;
    QString Complemento;
};

// The consistency engine's data: the seven code tables searched in memory,
// the message texts, and the statements of a verification run. A run works
// on a connection of its own, in one transaction of its own that waits for
// no lock (an attendance held by another workstation ends the run with the
// reason instead of freezing it): a stopped or failed run rolls back
// everything it did, deletions of old findings included. Its reads see what
// was committed up to the run's start.
class TDMConsistencia
{
public:
    enum Tabela {
        Nacionalidade,
        RacaCor,
        Etnia,
        TipoLogradouro,
        OrigemPSI,
        DestinoPSI,
        CID,
        QuantidadeTabelas
    };

    explicit TDMConsistencia(TDMJUVO &dm);
    ~TDMConsistencia();
    TDMConsistencia(const TDMConsistencia &) = delete;
    TDMConsistencia &operator=(const TDMConsistencia &) = delete;

    // Loads the seven code tables from the reference database; forgets the
    // procedures already looked up.
    void CarregaTabelas();
    bool TabelasCarregadas() const { return m_carregadas; }
    // Exact, case-sensitive search of a code; throws when the tables were
    // not loaded.
    bool ExisteCodigo(Tabela tabela, const QString &codigo) const;
    // ProcedimentoValido of the reference database, asked once per code and
    // competence in a run.
    ResultadoProcedimento Procedimento(const QString &codigo, const QString &competencia);

    // The run's transaction: started on the consistency connection, ended by
    // Confirma or Desfaz. Starting it commits what was pending in the shared
    // production transaction; ending it starts that one again.
    void IniciaTransacao();
    void Confirma();
    void Desfaz() noexcept;
    bool EmTransacao() const { return static_cast<bool>(m_transacao); }

    // The attendances of a movement competence in order of SQ_ATENDIMENTO:
    // all, or only those still in phase "0".
    QList<AtendimentoConsistencia> SelecionaAtendimentos(const QString &competencia, bool soNovos);
    // One attendance by its key; false when it does not exist.
    bool LeAtendimento(int sequencial, const QString &competencia, AtendimentoConsistencia &atendimento);
    // CO_PROCEDIMENTO of the attendance's first action (by line number);
    // false when it has no action.
    bool PrimeiraAcao(int sequencial, const QString &competencia, QString &procedimento);

    // The attendance whose findings GravarConsistencia records; its findings
    // are numbered from 1.
    void IniciaAtendimento(int sequencial, const QString &competencia);
    // Records one finding (complement trimmed, at most 100 characters).
    // A failed insert is ignored: the finding is simply absent.
    void GravarConsistencia(const QString &codigo, const QString &complemento);
    // Deletions of old findings, in the run's transaction (never committed
    // here: a stopped run keeps them).
    void ExcluirConsistenciaCompetencia(const QString &competencia);
    void ExcluirConsistenciaAtendimento(int sequencial, const QString &competencia);
    // The status of a checked attendance.
    void AtualizaAtendimento(int sequencial, const QString &competencia, const QString &situacao,
                             const QString &fase);

    // Text of a message code; empty for an unknown code.
    QString RetornaMensagem(const QString &codigo);
    // The findings of one attendance, in order of their numbers, as last
    // committed (the attendance form's error list).
    QList<Achado> AchadosAtendimento(int sequencial, const QString &competencia);
    // The error report of a competence, restricted to one CNES unless
    // cnes is empty.
    QList<LinhaRelatorioErros> LinhasRelatorioErros(const QString &competencia,
                                                    const QString &cnes = QString());
    // The distinct CNES of the attendances of a competence.
    QStringList ListaCNES(const QString &competencia);

    // The connection the engine reads and writes through.
    Banco &Conexao();

private:
    void reiniciaLeitura();
    void retomaCompartilhada() noexcept;
    void novaLeitura();
    InsercaoEmLote &comando(std::unique_ptr<InsercaoEmLote> &comando, const QString &sql);

    TDMJUVO &m_dm;
    std::unique_ptr<Banco> m_conexao;
    std::array<QSet<QString>, QuantidadeTabelas> m_tabelas;
    bool m_carregadas = false;
    QHash<QString, ResultadoProcedimento> m_procedimentos;

    std::unique_ptr<TransacaoLote> m_transacao;
    std::unique_ptr<InsercaoEmLote> m_grava;
    std::unique_ptr<InsercaoEmLote> m_atualiza;
    std::unique_ptr<InsercaoEmLote> m_excluiCompetencia;
    std::unique_ptr<InsercaoEmLote> m_excluiAtendimento;
    std::unique_ptr<Consulta> m_qryAtendimento;
    std::unique_ptr<Consulta> m_qryAcoes;

    bool m_retomaCompartilhada = false;
    int m_sequencialAtual = 0;
    QString m_competenciaAtual;
    int m_numeroAchado = 0;
};

// The first instance alive (the one of the window that is open), for the
// other windows' error lists; null when there is none.
extern TDMConsistencia *DMConsistencia;
