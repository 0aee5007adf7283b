#pragma once

#include "data/Banco.h"
#include "util/ArquivoIni.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QVariantMap>

#include <functional>

class QSqlQueryModel;

// The shared data module: configuration, the two connections with their
// shared transactions, the control rows, the default user and the session
// state that every window reads. One instance lives for the whole run.
class TDMJUVO : public QObject
{
    Q_OBJECT
public:
    explicit TDMJUVO(const QString &pastaSistema, QObject *parent = nullptr);
    ~TDMJUVO() override;

    // Session state
    QString PastaSistema;
    QString CaminhoBanco;
    QString CaminhoBackup;
    QString Servidor;
    QString CaminhoKit;
    QString CaminhoImportacao;
    int SistemaLocal = 0;
    QDate DataSessao;
    QDateTime MomentoSessao;
    QString VersaoBanco; // plain schema version of the production control row
    QString VersaoKit = QStringLiteral("XXXXXXX");
    QString CompetenciaAtual = QStringLiteral("000000");
    QString CompetenciaExibida;
    QString VersaoKitTabelas = QStringLiteral("XXXXXXX");
    QString UsuarioLogado;
    QString SenhaUsuario;
    // The managing body, read when the main window is shown.
    QString NomeGestor, CNPJGestor, SiglaGestor, IBGEGestor, UFGestor, CodigoUFGestor;
    QString NomeSecretaria, TipoSecretaria, InstrumentoGestor;
    // Set by ProcedimentoValido for the consistency rules.
    bool ExigeAutorizacao = false;
    // The pieces of the statement with which a list buffer is re-opened;
    // values of the filter are bound from ParametrosFiltro, never pasted.
    QString SQLBase, Filtro, Ordem;
    QVariantMap ParametrosFiltro;

    bool ArquivoConfiguracaoNovo = false;
    QString UltimoErroConexao; // the server's words for the last failed connection
    QString ErroConfiguracao;  // why the configuration file could not be written

    Banco BDJUVO;    // production
    Banco BDJUVOTAB; // reference

    // Start-up of the data module: configuration file, connections (with the
    // configuration window in between when the file is new or the first
    // connection fails), control rows and default user. False when the
    // program is to end: the databases could not be connected, or the
    // configuration window (which returns whether to go on) ended it.
    bool Inicia(const std::function<bool()> &mostraConfiguracao = {});

    QString ArquivoConfiguracao() const;
    void LeConfiguracao();
    // Writes the three connection keys chosen in the configuration window.
    bool GravaConfiguracao(const QString &banco, const QString &servidor, int sistemaLocal);
    bool GravaChave(const QString &secao, const QString &chave, const QString &valor);

    // Opens both databases of the folder of caminhoBanco; never creates them.
    bool ConectaBancos(const QString &caminhoBanco, QString *erro = nullptr);
    // The two files of the folder of a configured database path.
    static QString ArquivoProducao(const QString &caminhoBanco);
    static QString ArquivoReferencia(const QString &caminhoBanco);
    // True when the folder holds neither database.
    static bool BancosAusentes(const QString &caminhoBanco);
    // Creates the two empty databases of a new local installation in the
    // folder of caminhoBanco, whole or not at all.
    bool CriaBancosVazios(const QString &caminhoBanco, QString *erro = nullptr);
    void LeControles();
    void CriaUsuarioPadrao();
    // Reads the managing body into the session values; false when there is none.
    bool LeGestor();

    // The list query: base, " WHERE " filter (" AND " when the base already
    // has its condition), " ORDER BY " order.
    static QString MontaConsulta(const QString &base, const QString &filtro, const QString &ordem,
                                 bool baseComCondicao = false);
    void DefineConsulta(QSqlQueryModel *lista, Banco *banco = nullptr);
    void ExecutaConsulta();

    static int ClassificaErro(const QString &textoErro);
    static QString MensagemErroAtendimento(int codigo);

    static QString PastaDoBanco(const QString &caminhoBanco);
    static QString PastaPadrao();

private:
    void escreveChaves(ArquivoIni &ini) const;
    void AvisaFalhaConfiguracao(const QString &causa);
    QSqlQueryModel *m_lista = nullptr;
    Banco *m_bancoLista = nullptr;
};

// The one instance the windows read; set by the constructor.
extern TDMJUVO *DMJUVO;
