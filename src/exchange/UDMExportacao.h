#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Banco;
class TDMJUVO;

// The counts taken before an export, over the movement competence and the
// three months before it.
struct ContagemExportacao {
    int total = 0;   // TOTAL_ATENDIMENTO: attendances in the window
    int novos = 0;   // TOTAL_NOVO: not checked since their last change
    int semErro = 0; // TOTAL_SEM_ERRO
    int comErro = 0; // TOTAL_COM_ERRO
};

// What the export window (or the command-line tool) is told during a run.
// Every member may be left empty.
struct ProgressoExportacao {
    // Offered before anything is counted: the window asks whether to back
    // the database up first and opens the backup; juvo-cli backs up when
    // asked to. The export goes on whatever the backup gave.
    std::function<void()> ofereceBackup;
    // Writing starts (the buttons are disabled, the bar reset) and ends.
    std::function<void()> iniciou;
    std::function<void()> terminou;
    // The bar: one step for the header, one per action line.
    std::function<void(int maximo)> maximo;
    std::function<void(int valor)> valor;
    std::function<void()> processaEventos;
    // The delivery report is written: open it for reading.
    std::function<void(const QString &protocolo)> abreProtocolo;
};

struct ResultadoExportacao {
    enum Situacao {
        Concluida,       // the file is in place and its attendances are marked
        Recusada,        // a refusal or a "No": nothing was written or changed
        Falhou,          // the counts, the file or the marking failed: nothing changed, no file left
        ProtocoloFalhou, // file and marking done, the delivery report could not be written
    };
    Situacao situacao = Falhou;
    QString arquivo;       // the production file's path
    QString protocolo;     // the delivery report's path
    QString campoControle; // the header's control field
    int atendimentos = 0;  // attendance lines written
    int acoes = 0;         // action lines written
    qint64 somaQuantidades = 0;
    QString mensagem; // text of the closing box
};

// What the delivery report shows.
struct DadosProtocolo {
    QDateTime momento;
    QString competencia;
    QString nomeGestor, siglaGestor, cnpjGestor;
    QString nomeSecretaria, tipoSecretaria;
    QString arquivo;
    int atendimentos = 0;
    int acoes = 0;
    qint64 somaQuantidades = 0;
    QString campoControle;
};

// Data module of the production export: the statements, the file writing,
// the marking of the exported attendances and the delivery report.
//
// A run reads and marks in one transaction of a connection of its own, so
// that every count, the control field, the file and the marking come from
// the same committed state. The file is written under a temporary name in
// its folder and takes its name only when it is whole; the marking is
// committed right after, and a failed commit removes the file again: a run
// leaves either the file and its marked attendances or neither.
class TDMExportacao : public QObject
{
    Q_OBJECT
public:
    explicit TDMExportacao(TDMJUVO &dm, QObject *parent = nullptr);
    ~TDMExportacao() override;

    // The whole run of the button "Exportar", with its message boxes.
    ResultadoExportacao Exporta(const QString &nome, const QString &pasta,
                                const ProgressoExportacao &progresso = {});

    // Pieces of the run, on the run's connection and transaction (started
    // when needed). The competence is the current one.
    ContagemExportacao ContaAtendimentos();
    QString CalculaCampoControle();
    // Sets the attendances the file carries (those of the current
    // competence's window, checked, without findings and with actions) to
    // phase "2" with the session date as export date, and returns how many.
    // When esperados is given, another number throws ErroBanco. The caller
    // commits.
    int AtualizaExportacao(int esperados = -1);
    void Confirma();
    void Desfaz() noexcept;

    // The 56 lines of the delivery report.
    static QStringList LinhasProtocolo(const DadosProtocolo &dados);
    // Writes the report (replacing one of that name); false with the cause.
    static bool GravaProtocolo(const QString &caminho, const DadosProtocolo &dados, QString *erro = nullptr);
    // AAUNID01.MAR gives AAUNID01_PROTOCOLO.MAR.
    static QString CaminhoProtocolo(const QString &arquivo);
    // The first competence of the export window: three months before.
    static QString InicioJanela(const QString &competencia);

    // The statements, with the names the system gives them.
    static const QString QryContagem;
    static const QString QryCampoControle;
    static const QString QryExportacao;
    static const QString QryTotalArquivo;
    static const QString QryAtualizaExportacao;

private:
    Banco &Conexao();
    void IniciaTransacao();
    ResultadoExportacao GravaArquivoProducao(const QString &caminho, const ProgressoExportacao &progresso);

    TDMJUVO &m_dm;
    std::unique_ptr<Banco> m_conexao;
    int m_linhasControle = 0; // action rows read by the last control computation
};
