/*
 * Wraps libzip so that one member of an archive reads as a sequential, read-only QIODevice. abre()
 * opens the archive with consistency checks and finds the member by case-insensitive name without
 * folders. It records the member's stored name and size, then opens the member and the device.
 * readData() pulls decompressed bytes straight from libzip. The private Estado holds both libzip
 * handles; close() releases the member before the archive, so abre() can be called again on the
 * same object.
 */
#include "reference/ArquivoZip.h"

#include <QFile>

#include <zip.h>

using namespace Qt::StringLiterals;

// Keeps the libzip handles behind an opaque pointer, so the header needs no libzip declarations;
// both are null whenever nothing is open.
struct EntradaZip::Estado {
    zip_t *arquivo = nullptr;
    zip_file_t *membro = nullptr;
};

// Codes of one kind share a message. The cases that quote textoBiblioteca keep libzip's own
// detail, and any code not listed falls back to that detail alone. ZIP_ER_COMPRESSED_DATA is
// matched only where the libzip headers define it.
QString TextoErroZip(int codigo, const QString &textoBiblioteca)
{
    switch (codigo) {
    case ZIP_ER_NOENT:
        return u"O ARQUIVO NÃO EXISTE."_s;
    case ZIP_ER_OPEN:
        return u"NÃO FOI POSSÍVEL ABRIR O ARQUIVO ("_s + textoBiblioteca + u")."_s;
    case ZIP_ER_NOZIP:
        return u"O ARQUIVO NÃO É UM ARQUIVO ZIP."_s;
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_EOF:
#ifdef ZIP_ER_COMPRESSED_DATA
    case ZIP_ER_COMPRESSED_DATA:
#endif
        return u"O ARQUIVO ZIP ESTÁ DANIFICADO ("_s + textoBiblioteca + u")."_s;
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        return u"ERRO DE LEITURA DO ARQUIVO ("_s + textoBiblioteca + u")."_s;
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_ENCRNOTSUPP:
        return u"O ARQUIVO ZIP ESTÁ PROTEGIDO POR SENHA."_s;
    case ZIP_ER_COMPNOTSUPP:
        return u"O ARQUIVO ZIP USA UM MÉTODO DE COMPACTAÇÃO NÃO SUPORTADO."_s;
    case ZIP_ER_MEMORY:
        return u"MEMÓRIA INSUFICIENTE."_s;
    default:
        return textoBiblioteca;
    }
}

namespace {

// The libzip code picks the case, and the library's own text, decoded in the local 8-bit encoding,
// supplies the detail.
QString textoErro(zip_error_t *erro)
{
    return TextoErroZip(zip_error_code_zip(erro), QString::fromLocal8Bit(zip_error_strerror(erro)));
}

} // namespace

EntradaZip::EntradaZip() : d(new Estado) {}

EntradaZip::~EntradaZip()
{
    close();
    delete d;
}

bool EntradaZip::abre(const QString &arquivo, const QString &nome)
{
    // Everything is reset first: a second abre() on the same object releases the previous archive
    // and leaves no stale error, name or size behind.
    close();
    m_erro.clear();
    m_semMembro = false;
    m_nomeMembro.clear();
    m_tamanho = 0;

    const QByteArray caminho = QFile::encodeName(arquivo);
    int codigo = 0;
    // The central directory is checked against the local headers when the
    // archive opens: a truncated or overwritten archive is refused before
    // anything is read from it.
    d->arquivo = zip_open(caminho.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
    // zip_open reports a failure only as a code, so a temporary zip_error_t is built from it to
    // get the library's text, then finalized.
    if (!d->arquivo) {
        zip_error_t e;
        zip_error_init_with_code(&e, codigo);
        m_erro = textoErro(&e);
        zip_error_fini(&e);
        return false;
    }
    const QByteArray procurado = nome.toUtf8();
    const zip_int64_t indice = zip_name_locate(d->arquivo, procurado.constData(), ZIP_FL_NOCASE | ZIP_FL_NODIR);
    if (indice < 0) {
        m_semMembro = true;
        m_erro = u"O ARQUIVO ZIP NÃO CONTÉM O ARQUIVO "_s + nome + u'.';
        close();
        m_semMembro = true;
        return false;
    }
    zip_stat_t info;
    zip_stat_init(&info);
    // The stat is best effort: if it fails, or a field is not marked valid, the name stays empty
    // and the size 0, and the member is still opened.
    if (zip_stat_index(d->arquivo, zip_uint64_t(indice), 0, &info) == 0) {
        if (info.valid & ZIP_STAT_NAME)
            m_nomeMembro = QString::fromUtf8(info.name);
        if (info.valid & ZIP_STAT_SIZE)
            m_tamanho = qint64(info.size);
    }
    // The cause is taken from the archive's error before close() discards the archive.
    d->membro = zip_fopen_index(d->arquivo, zip_uint64_t(indice), 0);
    if (!d->membro) {
        m_erro = textoErro(zip_get_error(d->arquivo));
        close();
        return false;
    }
    // Reads go straight to the decompressor: the readers keep their own buffer.
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    return true;
}

void EntradaZip::close()
{
    // The member handle belongs to the archive, so it is closed first.
    if (d->membro) {
        zip_fclose(d->membro);
        d->membro = nullptr;
    }
    if (d->arquivo) {
        // Opened read-only: nothing to write back.
        zip_discard(d->arquivo);
        d->arquivo = nullptr;
    }
    // The device is closed last and only when open, so a call from the destructor or from a failed
    // abre() does no second QIODevice::close.
    if (isOpen())
        QIODevice::close();
}

qint64 EntradaZip::readData(char *dados, qint64 maximo)
{
    if (!d->membro)
        return -1;
    // A negative count from libzip, including damaged data met mid-read, becomes -1, with the
    // cause stored both in erro() and in errorString(); 0 means the member has ended.
    const zip_int64_t lidos = zip_fread(d->membro, dados, zip_uint64_t(maximo));
    if (lidos < 0) {
        m_erro = textoErro(zip_file_get_error(d->membro));
        setErrorString(m_erro);
        return -1;
    }
    return lidos;
}
