#pragma once

#include "reference/Importacao.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class TDMJUVO;

// The rows of the progress panel of the kit import, in the panel's order.
enum class EtapaKit : int {
    OrganizarTabelas,
    Procedimento,
    Servico,
    ServicoClassificacao,
    Encerramento,
    Nacionalidade,
    CBO,
    InstrRegistro,
    CaraterAtendimento,
    RacaCor,
    ControleBDQEP,
    Etnia,
    TipoLogradouro,
    OrigemPSI,
    DestinoPSI,
    CID,
    Compatibilidade,
    ProcedimentoCBO,
    ProcedimentoCID,
    ProcedimentoServicoClass,
    Municipio,
    FaixaAPAC,
};
inline constexpr int QuantidadeEtapasKit = 22;

// Caption of a row of the panel ("Organizar Tabelas", "> Procedimento....").
QString LegendaEtapaKit(EtapaKit etapa);

// Where the reading of one kit file stands.
struct AndamentoArquivoKit {
    QString nome; // the file's name in the kit ("S_PA.dbf"), whatever its case on disk
    int lidos = 0;
    int total = 0;    // records in the file
    int gravados = 0; // rows written from it so far
    bool fim = false; // the file was read to its end
};

// What the window (or the command-line tool) is told while a kit loads.
// Every member may be left empty.
struct ProgressoKit {
    // The import is under way (the files are all present and the folder is
    // recorded): disable the controls, show the busy pointer. Every bar is
    // then set to 0 and the events are let through once.
    std::function<void()> iniciou;
    // A bar's range is 0..maximo; the value is how many rows it counts so
    // far (it can pass the maximum of a code list: the window clamps).
    std::function<void(EtapaKit etapa, int maximo)> maximo;
    std::function<void(EtapaKit etapa, int valor)> valor;
    // A kit file is read: called when it opens, at every event point and
    // once more (fim) when it ends.
    std::function<void(const AndamentoArquivoKit &andamento)> arquivo;
    // Let the pending window events through: every 200, 500 or 1000 records
    // according to the file, and once after each file.
    std::function<void()> processaEventos;
    // The databases were committed (true) or left as they were (false);
    // called before the closing message box, so that the window shows its
    // status text and restores the pointer first.
    std::function<void(bool sucesso)> terminou;
};

struct ResultadoKit {
    enum Situacao {
        Concluida,      // the new kit and its version are committed in both databases
        ArquivoAusente, // a kit file is missing: nothing was done
        Falhou,         // a file, the kit version or the database failed: nothing was changed
    };
    Situacao situacao = Falhou;
    QString mensagem; // text of the error box, empty on success

    struct Arquivo {
        QString nome; // the file as found in the folder
        int registros = 0;
        int gravados = 0; // rows written from it
    };
    QList<Arquivo> arquivos;
};

// Data module of the table-kit import: the statements that empty and fill
// the reference tables and record the kit version, and the import itself.
// The reader's faults, missing fields, a missing or malformed kit version
// and database errors (the version's included) all end in one rollback: an
// import either replaces the whole kit and its version or changes nothing.
class TDMKITQEP : public QObject
{
    Q_OBJECT
public:
    explicit TDMKITQEP(TDMJUVO &dm, QObject *parent = nullptr);
    ~TDMKITQEP() override;

    // The whole import of a kit folder, with its message boxes.
    ResultadoKit ImportaKit(const QString &pasta, const ProgressoKit &progresso = {});

    // The postal codes of a CEP_Brasil.zip (its CEP.txt) replace TB_CEP
    // whole; the teams of an EQUIPESESFBRASILAAAAMM.zip (its
    // EQUIPESESFBRASIL.txt) replace those of the file's competence and of
    // the competences more than three months older. Each is read straight
    // out of the archive, checked whole before anything is deleted, and
    // deleted and loaded in one transaction: a failure leaves the previous
    // rows whole. With their questions and message boxes.
    ResultadoImportacao ImportaCEP(const QString &arquivoZip, const ProgressoImportacao &progresso = {});
    ResultadoImportacao ImportaEquipes(const QString &arquivoZip, const ProgressoImportacao &progresso = {});

    // Kit files come from Windows media with names in any case: the file of
    // the folder whose name equals nome regardless of case (an exact match
    // wins), or an empty text.
    static QString LocalizaArquivo(const QString &pasta, const QString &nome);
    // The names the presence check looks for, in its order.
    static QStringList ArquivosVerificados();

    // The statements, with the names the system gives them.
    static const QStringList QryLimpaTabelas;
    static const QString QryImpProcedimento;
    static const QString QryImpServico;
    static const QString QryImpServicoClassificacao;
    static const QString QryImpEncerramento;
    static const QString QryImpNacionalidade;
    static const QString QryImpCBO;
    static const QString QryImpRegistro;
    static const QString QryImpCaraterAtendimento;
    static const QString QryImpRacaCor;
    static const QString QryImpEtnia;
    static const QString QryImpTipoLogradouro;
    static const QString QryImpOrigemPSI;
    static const QString QryImpDestinoPSI;
    static const QString QryKitQEP;
    static const QString QryKitQEPTab;
    static const QString QryImpCID;
    static const QString QryImpCompatibilidade;
    static const QString QryImpProcCBO;
    static const QString QryImpProcCID;
    static const QString QryImpProcServClass;
    static const QString QryImpMunicipio;
    static const QString QryImpFaixaAPAC;
    static const QString QryLimpaCEP;
    static const QString QryImpCEP;
    static const QString QryLimpaEquipeAnterior;   // competences before :P0
    static const QString QryLimpaEquipeCompetencia; // the competence :P0
    static const QString QryImpEquipe;

private:
    TDMJUVO &m_dm;
};

// The national establishment registry's download pages of the two
// archives. No address is built in: the site's host is the key SITECNES of
// the section CONFIGURACAO of JUVO3.ibb (empty unless someone sets it), and
// the page is invalid while it is empty.
enum class PaginaCNES { CEP, Equipes };
QString SiteCNES(const TDMJUVO &dm);
QUrl EnderecoPaginaCNES(const QString &site, PaginaCNES pagina);

// The server's words for a failed statement of an import, preceded, when
// another workstation holds the rows, by the same in the system's words
// and outraEstacao, what the other workstation is probably doing.
QStringList CausaDoBancoImportacao(const QString &texto, const QString &outraEstacao);

// The program's instance: the first one constructed.
extern TDMKITQEP *DMKITQEP;
