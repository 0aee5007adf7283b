#include "reference/LeDBF32.h"

#include "util/Win1252.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr int TamanhoCabecalhoFixo = 32;
constexpr int TamanhoDescritor = 32;
// FoxPro files carry a 263-byte backlink area after the descriptor
// terminator, which the header length includes.
constexpr quint8 VersaoFoxPro = 0x30;
constexpr int FolgaFoxPro = 264;

quint16 le16(const QByteArray &b, int pos)
{
    return static_cast<quint16>(static_cast<quint8>(b[pos]) | (static_cast<quint8>(b[pos + 1]) << 8));
}

qint32 le32(const QByteArray &b, int pos)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<quint8>(b[pos + i]);
    return static_cast<qint32>(v);
}

QString doisDigitos(int valor)
{
    const QString t = QString::number(valor);
    return t.size() == 1 ? u"0"_s + t : t;
}

void libera(TArquivoDBF &dbf)
{
    if (dbf.arquivo)
        dbf.arquivo->close();
    dbf.arquivo.reset();
    dbf.estado = 0;
    dbf.campos.clear();
    dbf.bloco = QByteArray();
    dbf.bytesNoBloco = 0;
    dbf.blocoAtual = -1;
    dbf.registroAtual = -1;
    dbf.numeroRegistroAtual = 0;
}

// A fault while opening leaves the value closed, so that a caller that
// catches it can neither read stale descriptors nor leak the handle.
[[noreturn]] void falhaAbertura(TArquivoDBF &dbf, const QString &mensagem)
{
    libera(dbf);
    throw ErroDBF(dbf.nome, mensagem);
}

} // namespace

ErroDBF::ErroDBF(const QString &arquivo, const QString &mensagem)
    : std::runtime_error(mensagem.toStdString()), m_arquivo(arquivo), m_mensagem(mensagem)
{
}

void DBFAbrir(TArquivoDBF &dbf, const QString &caminho)
{
    dbf = TArquivoDBF();
    dbf.nome = caminho;

    const QString naoEncontrado =
        u"OPEN:Arquivo "_s + dbf.nome + u" não encontrado! O sistema será encerrado!"_s;
    const QString acessoNegado = u"OPEN:Arquivo "_s + dbf.nome +
                                 u" com acesso negado! (somente leitura?), O sistema será encerrado!"_s;
    const QString naoComum = u"OPEN:ARQUIVO "_s + dbf.nome + u" NÃO É UM ARQUIVO COMUM!"_s;

    // Unbuffered: the block buffer is the cache, and each block is one read
    // of the file as it is now.
    dbf.arquivo = std::make_unique<QFile>();
    qint64 tamanhoArquivo = 0;
#ifdef Q_OS_UNIX
    // Opened without waiting and checked on the open handle: a FIFO or a
    // device named like a kit file would otherwise block the read forever,
    // and a check by name could be fooled by a file swapped in between.
    const int fd = ::open(QFile::encodeName(dbf.nome).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        falhaAbertura(dbf, errno == ENOENT || errno == ENOTDIR ? naoEncontrado : acessoNegado);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool pasta = S_ISDIR(st.st_mode);
        ::close(fd);
        falhaAbertura(dbf, pasta ? acessoNegado : naoComum);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!dbf.arquivo->open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        falhaAbertura(dbf, acessoNegado);
    }
    tamanhoArquivo = qint64(st.st_size);
#else
    const QFileInfo info(dbf.nome);
    if (!info.exists())
        falhaAbertura(dbf, naoEncontrado);
    if (!info.isFile())
        falhaAbertura(dbf, info.isDir() ? acessoNegado : naoComum);
    dbf.arquivo->setFileName(dbf.nome);
    if (!dbf.arquivo->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        falhaAbertura(dbf, acessoNegado);
    tamanhoArquivo = dbf.arquivo->size();
#endif

    const QByteArray cab = dbf.arquivo->read(TamanhoCabecalhoFixo);
    if (cab.size() < TamanhoCabecalhoFixo)
        falhaAbertura(dbf, u"OPEN:ARQUIVO "_s + dbf.nome + u" INCOMPLETO: CABEÇALHO COM "_s +
                               QString::number(cab.size()) + u" DE 32 BYTES!"_s);

    const quint8 versao = static_cast<quint8>(cab[0]);
    dbf.temMemo = versao == 0x83;

    // Two-digit years: the kit was born after 2000, so a small year byte
    // belongs to this century.
    const int anoByte = static_cast<quint8>(cab[1]);
    const int ano = anoByte <= 50 ? 2000 + anoByte : 1900 + anoByte;
    dbf.ultimaAtualizacao = QString::number(ano) + doisDigitos(static_cast<quint8>(cab[2])) +
                            doisDigitos(static_cast<quint8>(cab[3]));

    dbf.numeroRegistros = le32(cab, 4);
    dbf.tamanhoCabecalho = le16(cab, 8);
    dbf.tamanhoRegistro = le16(cab, 10);
    dbf.marcaCodigo = static_cast<quint8>(cab[29]);

    const QString invalido = u"OPEN:ARQUIVO "_s + dbf.nome + u" COM CABEÇALHO INVÁLIDO: "_s;

    if (dbf.tamanhoRegistro == 0 || dbf.tamanhoRegistro > TamanhoBlocoDBF)
        falhaAbertura(dbf, u"OPEN:ARQUIVO "_s + dbf.nome + u" COM TAMANHO DE REGISTRO INVÁLIDO ("_s +
                               QString::number(dbf.tamanhoRegistro) + u" BYTES)!"_s);
    if (dbf.numeroRegistros < 0)
        falhaAbertura(dbf, u"OPEN:ARQUIVO "_s + dbf.nome + u" COM NÚMERO DE REGISTROS INVÁLIDO ("_s +
                               QString::number(dbf.numeroRegistros) + u")!"_s);

    // The header length counts the terminator byte (and the backlink area
    // of FoxPro) after the descriptors.
    const int folga = versao == VersaoFoxPro ? FolgaFoxPro : 1;
    const int campos = (dbf.tamanhoCabecalho - folga) / TamanhoDescritor - 1;
    if (campos < 1 || campos > 255)
        falhaAbertura(dbf, u"OPEN:ARQUIVO "_s + dbf.nome + u" COM TAMANHO DE CABEÇALHO INVÁLIDO ("_s +
                               QString::number(dbf.tamanhoCabecalho) + u" BYTES)!"_s);
    if (tamanhoArquivo < dbf.tamanhoCabecalho)
        falhaAbertura(dbf, u"OPEN:ARQUIVO "_s + dbf.nome + u" INCOMPLETO: O CABEÇALHO TEM "_s +
                               QString::number(dbf.tamanhoCabecalho) + u" BYTES E O ARQUIVO "_s +
                               QString::number(tamanhoArquivo) + u"!"_s);
    dbf.numeroCampos = campos;

    const QByteArray descritores = dbf.arquivo->read(dbf.tamanhoCabecalho - TamanhoCabecalhoFixo);
    if (descritores.size() < dbf.tamanhoCabecalho - TamanhoCabecalhoFixo)
        falhaAbertura(dbf, u"OPEN:ARQUIVO "_s + dbf.nome + u" COM ERRO NA LEITURA DOS CAMPOS!"_s);

    // The descriptors end with 0x0D right after the last one, and the
    // header ends there (FoxPro: after its backlink area). A header length
    // off by a byte or a lost terminator would shift every record read.
    const int terminador = campos * TamanhoDescritor;
    for (int k = 0; k < campos; ++k)
        if (static_cast<quint8>(descritores[k * TamanhoDescritor]) == 0x0D)
            falhaAbertura(dbf, invalido + u"OS CAMPOS TERMINAM NO "_s + QString::number(k + 1) +
                                   u"º DESCRITOR, MAS O CABEÇALHO DE "_s +
                                   QString::number(dbf.tamanhoCabecalho) + u" BYTES INDICA "_s +
                                   QString::number(campos) + u" CAMPOS!"_s);
    if (static_cast<quint8>(descritores[terminador]) != 0x0D)
        falhaAbertura(dbf, invalido + u"FALTA O TERMINADOR DOS CAMPOS (0x0D) NA POSIÇÃO "_s +
                               QString::number(TamanhoCabecalhoFixo + terminador) + u'!');
    const int cabecalhoEsperado = TamanhoCabecalhoFixo + terminador + folga;
    if (dbf.tamanhoCabecalho != cabecalhoEsperado)
        falhaAbertura(dbf, invalido + u"O CABEÇALHO TEM "_s + QString::number(dbf.tamanhoCabecalho) +
                               u" BYTES, MAS "_s + QString::number(campos) + u" CAMPOS OCUPAM "_s +
                               QString::number(cabecalhoEsperado) + u'!');

    dbf.campos.reserve(campos);
    int deslocamento = 1;
    for (int k = 0; k < campos; ++k) {
        const QByteArray d = descritores.mid(k * TamanhoDescritor, TamanhoDescritor);
        TCampoDBF c;
        // A name of 10 characters fills its slot with no terminating zero.
        QByteArray nome = d.left(10);
        const qsizetype zero = nome.indexOf('\0');
        if (zero >= 0)
            nome.truncate(zero);
        c.nome = Win1252::decodifica(nome);
        c.tipo = QChar(static_cast<char16_t>(static_cast<quint8>(d[11])));
        c.tamanho = static_cast<quint8>(d[16]);
        c.decimais = static_cast<quint8>(d[17]);
        c.deslocamento = static_cast<quint16>(deslocamento);
        // A field of no bytes is no field: the ones after it would be read
        // where the writer did not put them.
        if (c.tamanho == 0)
            falhaAbertura(dbf, invalido + u"O CAMPO "_s + c.nome + u" ("_s + QString::number(k + 1) +
                                   u"º) TEM TAMANHO 0!"_s);
        deslocamento += c.tamanho;
        dbf.campos.append(c);
    }
    // The record is the deletion mark and the fields, nothing more nor less.
    if (deslocamento != dbf.tamanhoRegistro)
        falhaAbertura(dbf, invalido + u"OS CAMPOS SOMAM "_s + QString::number(deslocamento) +
                               u" BYTES E O REGISTRO TEM "_s + QString::number(dbf.tamanhoRegistro) + u'!');

    const qint64 dados = tamanhoArquivo - dbf.tamanhoCabecalho;
    const qint64 necessario = qint64(dbf.numeroRegistros) * dbf.tamanhoRegistro;
    if (dados < necessario)
        falhaAbertura(dbf, u"OPEN:ARQUIVO "_s + dbf.nome + u" INCOMPLETO: O CABEÇALHO INDICA "_s +
                               QString::number(dbf.numeroRegistros) + u" REGISTROS, MAS O ARQUIVO SÓ TEM "_s +
                               QString::number(dados / dbf.tamanhoRegistro) + u"!"_s);
    // After the records only the end-of-file mark may come. More is a count
    // that leaves records out (they would be dropped without a word) or a
    // record length that does not fit the file.
    qint64 sobra = dados - necessario;
    if (sobra > 0) {
        char ultimo = 0;
        if (dbf.arquivo->seek(tamanhoArquivo - 1) && dbf.arquivo->read(&ultimo, 1) == 1 && ultimo == 0x1A)
            --sobra;
    }
    if (sobra > 0) {
        const qint64 registros = sobra / dbf.tamanhoRegistro;
        const qint64 bytes = sobra % dbf.tamanhoRegistro;
        if (registros > 0)
            falhaAbertura(
                dbf,
                invalido + u"O CABEÇALHO INDICA "_s + QString::number(dbf.numeroRegistros) +
                    u" REGISTROS, MAS O ARQUIVO TEM "_s + QString::number(dbf.numeroRegistros + registros) +
                    (bytes > 0 ? u" E MAIS "_s + QString::number(bytes) + u" BYTES"_s : QString()) + u'!');
        falhaAbertura(dbf, invalido + u"O ARQUIVO TEM "_s + QString::number(bytes) + u" BYTES ALÉM DOS "_s +
                               QString::number(dbf.numeroRegistros) + u" REGISTROS INDICADOS!"_s);
    }

    dbf.bloco = QByteArray(TamanhoBlocoDBF, '\0');
    dbf.blocoAtual = -1;
    dbf.estado = 1;
}

void DBFLerRegistro(TArquivoDBF &dbf, qint32 registro)
{
    if (dbf.estado == 0)
        throw ErroDBF(dbf.nome, u"Read:Arquivo "_s + dbf.nome + u" não Aberto! O sistema será encerrado!"_s);
    if (registro < 1 || registro > dbf.numeroRegistros)
        throw ErroDBF(dbf.nome, u"Read:Arquivo "_s + dbf.nome + u" número de reg.inválido "_s +
                                    QString::number(registro) + u"! O sistema será encerrado!"_s);

    const qint32 porBloco = TamanhoBlocoDBF / dbf.tamanhoRegistro;
    const qint32 bloco = (registro - 1) / porBloco;
    const qint64 inicio = qint64((registro - 1) % porBloco) * dbf.tamanhoRegistro;

    if (bloco != dbf.blocoAtual) {
        dbf.blocoAtual = -1;
        dbf.registroAtual = -1;
        const qint64 tamanho = qint64(dbf.tamanhoRegistro) * porBloco;
        const qint64 posicao = dbf.tamanhoCabecalho + tamanho * bloco;
        const qint64 lidos = dbf.arquivo->seek(posicao) ? dbf.arquivo->read(dbf.bloco.data(), tamanho) : -1;
        dbf.bytesNoBloco = qMax<qint64>(lidos, 0);
        if (lidos >= 0)
            dbf.blocoAtual = bloco;
    }
    // The size was checked at opening; a short block now means the file
    // changed under us or the disk failed.
    if (dbf.blocoAtual < 0 || inicio + dbf.tamanhoRegistro > dbf.bytesNoBloco) {
        dbf.blocoAtual = -1;
        dbf.registroAtual = -1;
        throw ErroDBF(dbf.nome, u"READ:ARQUIVO "_s + dbf.nome + u" COM FALHA NA LEITURA DO REGISTRO "_s +
                                    QString::number(registro) + u"!"_s);
    }
    dbf.registroAtual = inicio;
    dbf.numeroRegistroAtual = registro;
}

int DBFNumeroCampo(const TArquivoDBF &dbf, const QString &nomeCampo)
{
    // The stored names are compared as they are: the kit writes them in
    // upper case.
    const QString procurado = nomeCampo.toUpper();
    int achado = 0;
    for (int k = 0; k < dbf.campos.size(); ++k)
        if (dbf.campos[k].nome == procurado)
            achado = k + 1;
    return achado;
}

QString DBFLerCampo(const TArquivoDBF &dbf, int campo)
{
    if (dbf.estado == 0 || dbf.registroAtual < 0 || campo < 1 || campo > dbf.campos.size())
        return QString();
    const TCampoDBF &c = dbf.campos[campo - 1];
    return Win1252::decodifica(dbf.bloco.mid(dbf.registroAtual + c.deslocamento, c.tamanho));
}

void DBFFechar(TArquivoDBF &dbf)
{
    if (dbf.estado == 0)
        throw ErroDBF(dbf.nome, u"CLOSE:Arquivo "_s + dbf.nome + u" não aberto! O sistema será encerrado!"_s);
    libera(dbf);
}
