#pragma once

#include <QList>
#include <QPair>
#include <QString>

// INI profile files (JUVO3.ibb, ZUB.INI): sections and keys kept in the
// order read, Windows-1252 text with CR LF line ends. Lines that are not a
// section, a key or a comment are ignored, so a garbled file yields the keys
// it still holds and never fails to load.
class ArquivoIni
{
public:
    explicit ArquivoIni(const QString &caminho = QString());

    bool existe() const;
    bool carrega(); // false when the file cannot be read (keys stay empty)
    // Replaces the file whole: the new text is written beside it, flushed
    // and synced to the disk before it takes the old one's place. False on
    // any failure (a full disk, no permission), the old file then left as
    // it was and the cause in erro().
    bool grava() const;
    QString erro() const { return m_erro; }
    // The text grava() would write.
    QByteArray conteudo() const;

    QString le(const QString &secao, const QString &chave, const QString &padrao = QString()) const;
    int leInteiro(const QString &secao, const QString &chave, int padrao) const;
    bool tem(const QString &secao, const QString &chave) const;
    void escreve(const QString &secao, const QString &chave, const QString &valor);

    QString caminho() const { return m_caminho; }

private:
    struct Secao {
        QString nome;
        QList<QPair<QString, QString>> chaves;
    };
    const Secao *secao(const QString &nome) const;
    QString m_caminho;
    QList<Secao> m_secoes;
    mutable QString m_erro;
};
