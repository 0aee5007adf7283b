/*
 * Keeps an INI file in memory as an ordered list of sections, each an ordered list of key and
 * value pairs, comparing every name without regard to case. carrega parses the file into this
 * list; le, leInteiro and tem read it, and escreve changes it. conteudo and grava turn it back
 * into Windows-1252 text with CR LF line ends. Nothing reaches the disk until grava is called, and
 * each load replaces whatever was held.
 */
#include "util/ArquivoIni.h"

#include "util/Win1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace Qt::StringLiterals;

ArquivoIni::ArquivoIni(const QString &caminho) : m_caminho(caminho) {}

bool ArquivoIni::existe() const
{
    return QFileInfo(m_caminho).isFile();
}

bool ArquivoIni::carrega()
{
    // The list is cleared first, so a file that cannot be opened leaves no keys from an earlier
    // load.
    m_secoes.clear();
    QFile f(m_caminho);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // A configuration file is small; anything huge is not ours.
    const QByteArray dados = f.read(1 << 20);
    const QStringList linhas = Win1252::decodifica(dados).split(u'\n');
    Secao *corrente = nullptr;
    for (QString linha : linhas) {
        // Trimming also drops the CR of a CR LF line end, since the text was split on LF alone.
        linha = linha.trimmed();
        if (linha.isEmpty() || linha.startsWith(u';') || linha.startsWith(u'#'))
            continue;
        if (linha.startsWith(u'[') && linha.endsWith(u']')) {
            const QString nome = linha.mid(1, linha.size() - 2).trimmed();
            corrente = nullptr;
            // A section repeated under any case merges into the first section of that name and
            // keeps that spelling; e.g. [Banco] followed later by [BANCO] makes one section named
            // Banco.
            for (Secao &s : m_secoes)
                if (s.nome.compare(nome, Qt::CaseInsensitive) == 0)
                    corrente = &s;
            if (!corrente) {
                m_secoes.append(Secao{nome, {}});
                corrente = &m_secoes.last();
            }
            continue;
        }
        const qsizetype igual = linha.indexOf(u'=');
        // Keys before the first section are skipped, as are lines with no '=' or with '=' first.
        // Only the first '=' splits the line, so a value may contain '='.
        if (!corrente || igual <= 0)
            continue;
        const QString chave = linha.left(igual).trimmed();
        const QString valor = linha.mid(igual + 1).trimmed();
        bool achou = false;
        // A repeated key keeps its first position and spelling but takes the later value.
        for (auto &par : corrente->chaves)
            if (par.first.compare(chave, Qt::CaseInsensitive) == 0) {
                par.second = valor;
                achou = true;
            }
        if (!achou)
            corrente->chaves.append({chave, valor});
    }
    return true;
}

QByteArray ArquivoIni::conteudo() const
{
    QString texto;
    for (const Secao &s : m_secoes) {
        // The text is written back section by section with a blank line after each. Comments and
        // skipped lines from the loaded file are not kept.
        texto += u'[' + s.nome + u"]\r\n"_s;
        for (const auto &par : s.chaves)
            texto += par.first + u'=' + par.second + u"\r\n"_s;
        texto += u"\r\n"_s;
    }
    return Win1252::codifica(texto);
}

bool ArquivoIni::grava() const
{
    // The error of an earlier call is cleared, so erro() describes this call only.
    m_erro.clear();
    const QByteArray dados = conteudo();
    QSaveFile f(m_caminho);
    // Each failure before commit cancels the writing, so the temporary copy never replaces the
    // file.
    auto falha = [&](const QString &causa) {
        m_erro = causa;
        f.cancelWriting();
        return false;
    };
    if (!f.open(QIODevice::WriteOnly))
        return falha(f.errorString());
    // QSaveFile alone would rename a file whose buffered bytes never reached
    // the disk: every step is checked before the old file is replaced.
    if (f.write(dados) != dados.size() || !f.flush())
        return falha(f.errorString());
    // The cause comes from errno, because this error comes from the system call and not from
    // QSaveFile.
    if (::fsync(f.handle()) != 0)
        return falha(QString::fromLocal8Bit(std::strerror(errno)));
    if (!f.commit()) {
        m_erro = f.errorString();
        return false;
    }
    return true;
}

const ArquivoIni::Secao *ArquivoIni::secao(const QString &nome) const
{
    for (const Secao &s : m_secoes)
        if (s.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

QString ArquivoIni::le(const QString &secao, const QString &chave, const QString &padrao) const
{
    if (const Secao *s = this->secao(secao))
        for (const auto &par : s->chaves)
            if (par.first.compare(chave, Qt::CaseInsensitive) == 0)
                return par.second;
    return padrao;
}

int ArquivoIni::leInteiro(const QString &secao, const QString &chave, int padrao) const
{
    bool ok = false;
    // A missing key reads as an empty string, which fails toInt and so yields padrao, as does any
    // value that is not an integer.
    const int v = le(secao, chave).toInt(&ok);
    return ok ? v : padrao;
}

bool ArquivoIni::tem(const QString &secao, const QString &chave) const
{
    // Unlike le, this tells a key set to an empty value (true) apart from an absent key (false).
    if (const Secao *s = this->secao(secao))
        for (const auto &par : s->chaves)
            if (par.first.compare(chave, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

void ArquivoIni::escreve(const QString &secao, const QString &chave, const QString &valor)
{
    Secao *alvo = nullptr;
    for (Secao &s : m_secoes)
        if (s.nome.compare(secao, Qt::CaseInsensitive) == 0)
            alvo = &s;
    // A new section or key goes at the end, so conteudo writes it after everything that was
    // loaded.
    if (!alvo) {
        m_secoes.append(Secao{secao, {}});
        alvo = &m_secoes.last();
    }
    // An existing key keeps its spelling and position; only its value changes.
    for (auto &par : alvo->chaves)
        if (par.first.compare(chave, Qt::CaseInsensitive) == 0) {
            par.second = valor;
            return;
        }
    alvo->chaves.append({chave, valor});
}
