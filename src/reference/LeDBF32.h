#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <memory>
#include <stdexcept>

// Reader of the dBase files of the national table kit (dBase III and the
// FoxPro 0x30 variant): record by record, field values as raw text. It only
// reads; field types and the deleted-record mark are the caller's business.
//
// Every fault (missing or unreadable file, something that is not a regular
// file, damaged header, bad record number) raises ErroDBF naming the file;
// the caller decides whether the import stops. The header is checked whole
// at opening (descriptors, terminator, record length, file size), so a file
// that opens is read as its writer laid it out. The value closes its file
// when it goes out of scope.

// Records are read in blocks of as many whole records as fit in this many
// bytes, so a kit file read from the first record to the last costs a few
// thousand reads instead of one per record.
inline constexpr int TamanhoBlocoDBF = 8001;

class ErroDBF : public std::runtime_error
{
public:
    ErroDBF(const QString &arquivo, const QString &mensagem);
    const QString &arquivo() const { return m_arquivo; }
    const QString &mensagem() const { return m_mensagem; }

private:
    QString m_arquivo;
    QString m_mensagem;
};

struct TCampoDBF {
    QString nome;
    QChar tipo; // kept, never interpreted
    quint8 tamanho = 0;
    quint8 decimais = 0;      // kept, never used
    quint16 deslocamento = 0; // within the record, the deletion mark being byte 0
};

struct TArquivoDBF {
    QString nome;      // the path as given, shown in every message
    quint8 estado = 0; // 0 closed, 1 open for reading
    bool temMemo = false;
    QString ultimaAtualizacao; // YYYYMMDD
    qint32 numeroRegistros = 0;
    quint16 tamanhoCabecalho = 0;
    quint16 tamanhoRegistro = 0;
    int numeroCampos = 0;
    QList<TCampoDBF> campos; // field k is campos[k - 1]
    quint8 marcaCodigo = 0;
    qsizetype registroAtual = -1; // offset in bloco of the record read last, -1 none
    qint32 numeroRegistroAtual = 0;
    QByteArray bloco;
    qint64 bytesNoBloco = 0; // the last block of a file is read short
    qint32 blocoAtual = -1;
    std::unique_ptr<QFile> arquivo;
};

// Opens the file read-only and loads header and field descriptors. A value
// that was open is closed first. Only a regular file is opened: a FIFO or a
// device is refused at once instead of blocking.
void DBFAbrir(TArquivoDBF &dbf, const QString &caminho);
// Makes record n (1 .. numeroRegistros) the current record.
void DBFLerRegistro(TArquivoDBF &dbf, qint32 registro);
// Number of the field (1-based; the last one when names repeat), 0 if none.
int DBFNumeroCampo(const TArquivoDBF &dbf, const QString &nomeCampo);
// Raw text of field k of the current record, exactly its length; empty for
// a field number out of range (0 comes from a name not found) or when no
// record was read.
QString DBFLerCampo(const TArquivoDBF &dbf, int campo);
void DBFFechar(TArquivoDBF &dbf);
