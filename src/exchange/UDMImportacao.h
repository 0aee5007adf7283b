#pragma once

#include "exchange/LeituraProducao.h"
#include "reference/Importacao.h"

#include <QObject>
#include <QString>
#include <QStringList>

class TDMJUVO;

// Step 1 of the import: the chosen file's header and line count.
struct ArquivoProducaoLido {
    enum Situacao {
        Lido,              // a production file: its header is shown
        NaoSelecionado,    // no file name
        Vazio,             // no line before the first blank one
        CabecalhoInvalido, // the first line is not a production header
        NaoAberto,         // the file cannot be read
    };
    Situacao situacao = NaoAberto;
    QString caminho;
    qint64 linhas = 0; // lines up to the first blank one
    CabecalhoProducao cabecalho;
    QString erro; // why it could not be read

    // The texts the window and juvo-cli show.
    QString textoNome() const;        // "Nome do Arquivo: " + path
    QString textoCompetencia() const; // "Competência: DEZ/2015" ("XXX/XXXX" when not a month)
    QString textoRegistros() const;   // "Registros gravados: 12  Data: 05/01/2016"
    QString textoNomeGestor() const;  // "Nome: " + 24-53
    QString textoSigla() const;       // "Sigla: " + 54-59
    QString textoCNPJ() const;        // "CNPJ: " + 60-73
    QString textoSecretaria() const;  // "Nome: " + 74-113
    QString textoOrgao() const;       // "Orgão (M)unicipal ou (E)stadual: " + 114
};

struct ResultadoImportacaoProducao {
    enum Situacao {
        Importada,              // every attendance and action of the file is in
        ImportadaComRestricoes, // committed, some left out and listed in the error file
        Recusada,               // nothing selected, empty file or invalid header: nothing done
        Falhou,                 // a line could not be read or stored: everything rolled back
    };
    Situacao situacao = Falhou;
    QString mensagem;     // text of the closing box
    QString arquivoErros; // the error file, when written
    qint64 linhaErro = 0; // the line that stopped the import
    int atendimentos = 0; // attendances inserted
    int acoes = 0;        // actions inserted
    int pacientesNovos = 0;
    int pacientesAtualizados = 0;
    int atendimentosExistentes = 0; // listed "JA EXISTE NO BANCO"
    int acoesRecusadas = 0;         // listed "NAO PERMITIDO PARA O JUVO"
};

// Data module of the production import: reads a production file written by
// another installation and adds its attendances, their actions and their
// patients to the production database.
//
// The whole file is one transaction (the bulk-insert interface's own, on
// the production connection): committed at its end, rolled back at the
// first line that cannot be read or stored, so that a damaged file leaves
// the database as it was. Attendances already present and actions whose
// procedure is not of this program's instrument are left out and listed in
// the error file beside the imported one, written only when the rows are
// committed with it.
class TDMImportacao : public QObject
{
    Q_OBJECT
public:
    explicit TDMImportacao(TDMJUVO &dm, QObject *parent = nullptr);
    ~TDMImportacao() override;

    // Step 1: the file's line count and header, with the refusals' boxes.
    // Remembers the file's folder as the next dialog's starting folder when
    // lembrarPasta is set.
    ArquivoProducaoLido LeArquivo(const QString &caminho, bool lembrarPasta = false);
    // Step 2: the whole run, with its closing box.
    ResultadoImportacaoProducao ImportaArquivoProducao(const QString &caminho,
                                                       const ProgressoImportacao &progresso = {});

    // The folder the file dialog starts in; where a chosen file's folder is
    // kept (JUVO3.ibb, section QEP, key IMP).
    QString PastaInicial() const;
    bool LembraPasta(const QString &arquivo);

    static bool CabecalhoValido(QByteArrayView linha) { return CabecalhoProducaoValido(linha); }
    // AAUNID01.MAR gives AAUNID01_ERRO.MAR.
    static QString CaminhoErros(const QString &arquivo);
    // The error file's heading and its two kinds of entry.
    static QStringList CabecalhoErros();
    static QString LinhaAtendimentoExistente(const QString &competencia, const QString &cnes,
                                             const QString &cns, const QString &cpf, const QDate &inicial);
    static QString LinhaAcaoRecusada(const QString &competencia, const QString &cnes, const QString &cns,
                                     const QString &cpf, const QDate &inicial, const QString &procedimento);

    // The statements, with the names the system gives them.
    static const QString
        QryAtendimentosCompetencia;    // the duplicate check's rows of one attendance competence
    static const QString QryPacientes; // the registry's identifiers
    static const QString QryProcedimentoInstrumento; // ProcedimentoDoInstrumento
    static const QString QryInserePaciente;
    static const QString QryAtualizaPaciente;
    static const QString QryInsereAtendimento;
    static const QString QryInsereAcao;

private:
    TDMJUVO &m_dm;
};
