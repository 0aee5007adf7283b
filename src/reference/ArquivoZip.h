#pragma once

#include <QIODevice>
#include <QString>

// One file of a ZIP archive read straight out of it, decompressed as it is
// read: nothing is extracted to disk (the archive may sit on read-only
// media) and the archive is never held whole in memory. A damaged archive
// (bad compressed data, a checksum that does not match) fails the read
// that meets the damage, at the latest the one that reaches the end.
class EntradaZip : public QIODevice
{
public:
    EntradaZip();
    ~EntradaZip() override;

    // Opens the archive and its member whose name, without folders, equals
    // nome regardless of case ("CEP.txt" finds "cep/CEP.TXT"). False, with
    // the cause in erro(), when the archive cannot be read or has no such
    // member.
    bool abre(const QString &arquivo, const QString &nome);
    void close() override;

    QString erro() const { return m_erro; }
    // True when the archive opened but holds no member of that name.
    bool semMembro() const { return m_semMembro; }
    // The member's name as stored and its size once decompressed.
    QString nomeMembro() const { return m_nomeMembro; }
    qint64 tamanho() const { return m_tamanho; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *dados, qint64 maximo) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    struct Estado;
    Estado *d;
    QString m_erro;
    QString m_nomeMembro;
    qint64 m_tamanho = 0;
    bool m_semMembro = false;
};

// The cause of a libzip error code in the system's words.
QString TextoErroZip(int codigo, const QString &textoBiblioteca);
