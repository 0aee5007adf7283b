#include "data/CopiaSeguranca.h"

#include "data/Banco.h"
#include "data/ServicosFirebird.h"
#include "data/UDMJUVO.h"
#include "util/Mensagens.h"
#include "util/Relogio.h"
#include "util/UFuncoes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <ibase.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{

// While a restore runs, the process's console is out of the engine's reach:
// the embedded engine's restore, on a backup cut short, asks there for the
// next volume and would wait on standard input for an answer that never
// comes. Its input is an empty one and its prompt goes nowhere; the log
// tells what happened.
class ConsoleDesligado
{
public:
    ConsoleDesligado() : m_entrada(::dup(STDIN_FILENO)), m_saida(::dup(STDOUT_FILENO))
    {
        std::fflush(stdout);
        const int nulo = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (nulo >= 0) {
            ::dup2(nulo, STDIN_FILENO);
            ::dup2(nulo, STDOUT_FILENO);
            ::close(nulo);
        }
    }
    ~ConsoleDesligado()
    {
        std::fflush(stdout);
        for (auto [salvo, fd] : {std::pair{m_entrada, STDIN_FILENO}, std::pair{m_saida, STDOUT_FILENO}})
            if (salvo >= 0) {
                ::dup2(salvo, fd);
                ::close(salvo);
            }
    }
    ConsoleDesligado(const ConsoleDesligado &) = delete;
    ConsoleDesligado &operator=(const ConsoleDesligado &) = delete;

private:
    int m_entrada;
    int m_saida;
};

// The production database as the service manager reaches it.
struct BancoProducao {
    QString servidor; // empty: the embedded engine
    QString arquivo;
};

BancoProducao bancoProducao(const TDMJUVO &dm)
{
    if (!dm.BDJUVO.arquivo().isEmpty())
        return {dm.BDJUVO.servidor(), dm.BDJUVO.arquivo()};
    return {dm.SistemaLocal == 1 ? dm.Servidor : QString(), TDMJUVO::ArquivoProducao(dm.CaminhoBanco)};
}

// The database closed to every attachment (full shutdown), refused when any
// remains: another program or workstation still working on it.
void tiraDeUso(const QString &servidor, const QString &arquivo)
{
    QByteArray pedido;
    pedido += char(isc_action_svc_properties);
    ServicoFirebird::texto(pedido, isc_spb_dbname, arquivo);
    pedido += char(isc_spb_prp_shutdown_mode);
    pedido += char(isc_spb_prp_sm_full);
    ServicoFirebird::inteiro(pedido, isc_spb_prp_attachments_shutdown, 0);
    ServicoFirebird servico(servidor);
    servico.inicia(pedido);
    servico.aguardaFim();
}

void voltaAoUso(const QString &servidor, const QString &arquivo)
{
    QByteArray pedido;
    pedido += char(isc_action_svc_properties);
    ServicoFirebird::texto(pedido, isc_spb_dbname, arquivo);
    pedido += char(isc_spb_prp_online_mode);
    pedido += char(isc_spb_prp_sm_normal);
    ServicoFirebird servico(servidor);
    servico.inicia(pedido);
    servico.aguardaFim();
}

// A restored file is put in place only when the restore reached its end
// (until then the engine keeps the new database shut) and it holds this
// program's production tables.
void confereRestaurado(const QString &servidor, const QString &arquivo)
{
    Banco banco(u"JUVO_RESTAURADO_"_s + QString::number(QCoreApplication::applicationPid()));
    QString erro;
    if (!banco.abre(servidor, arquivo, &erro))
        throw ErroBanco(u"A CÓPIA RESTAURADA NÃO PODE SER ABERTA: "_s + erro);
    Consulta estado(banco, u"SELECT MON$SHUTDOWN_MODE FROM MON$DATABASE"_s);
    estado.executa();
    if (!estado.temLinha() || estado.valor(0).toInt() != 0)
        throw ErroBanco(
            u"O ARQUIVO DE BACKUP ESTÁ INCOMPLETO OU DANIFICADO: A RESTAURAÇÃO NÃO CHEGOU AO FIM"_s);
    try {
        Consulta controle(banco, u"SELECT CTR_IND_1 FROM TB_CONTROLE"_s);
        controle.executa();
        controle.temLinha();
        Consulta atendimentos(banco, u"SELECT FIRST 1 SQ_ATENDIMENTO FROM TB_ATENDIMENTO"_s);
        atendimentos.executa();
    } catch (const ErroBanco &) {
        throw ErroBanco(u"O ARQUIVO NÃO É UMA CÓPIA DO BANCO DE DADOS DE PRODUÇÃO DO JUVO"_s);
    }
}

// The dated name, or the first free one after it when a restore of the same
// day already kept a copy there.
QString nomeLivre(const QString &nome)
{
    if (!QFileInfo::exists(nome))
        return nome;
    const QString base = nome.left(nome.size() - 4);
    for (int n = 2;; ++n) {
        const QString outro = base + u'_' + QString::number(n) + nome.right(4);
        if (!QFileInfo::exists(outro))
            return outro;
    }
}

// The old database keeps a name of its own and the restored one takes its
// place. Where the file system allows a second name for a file, the
// database's name never stands empty: the old file is given its kept name
// too, then the restored one replaces it in one step. Elsewhere the two
// renames follow each other. False (with errno) when nothing was changed.
bool trocaArquivos(const QString &banco, const QString &mantida, const QString &restaurado)
{
    const QByteArray b = QFile::encodeName(banco), m = QFile::encodeName(mantida),
                     r = QFile::encodeName(restaurado);
    if (::link(b.constData(), m.constData()) == 0) {
        if (::rename(r.constData(), b.constData()) == 0)
            return true;
        const int e = errno;
        ::unlink(m.constData());
        errno = e;
        return false;
    }
    if (::rename(b.constData(), m.constData()) != 0)
        return false;
    if (::rename(r.constData(), b.constData()) == 0)
        return true;
    const int e = errno;
    ::rename(m.constData(), b.constData());
    errno = e;
    return false;
}

} // namespace

CopiaSeguranca::CopiaSeguranca(TDMJUVO &dm) : m_dm(dm) {}

QString CopiaSeguranca::NomeArquivoBackup(const QString &pasta, const QDateTime &momento)
{
    return QDir(pasta).filePath(u"BACKUP_JUVO3_"_s + momento.toString(u"yyyyMMdd_HHmm"_s) + u"_0303.FBK"_s);
}

QString CopiaSeguranca::NomeCopiaMantida(const QString &banco, const QDate &dia)
{
    return banco.left(banco.size() - 4) + RetiraMascara(dia.toString(u"yyyyMMdd"_s)) + u".FDB"_s;
}

void CopiaSeguranca::escreve(const QString &texto)
{
    if (linha)
        linha(texto);
    if (processaEventos)
        processaEventos();
}

ResultadoCopia CopiaSeguranca::FazBackup()
{
    ResultadoCopia r;
    const BancoProducao banco = bancoProducao(m_dm);
    const QString pasta = m_dm.CaminhoBackup.trimmed().isEmpty() ? m_dm.PastaSistema + u"/BACKUP"_s
                                                                 : m_dm.CaminhoBackup.trimmed();
    r.arquivo = NomeArquivoBackup(pasta, Agora());
    const QString parcial = r.arquivo + u".parcial"_s;
    try {
        // The server writes the file where it stands: the backup folder must
        // be the server's own, so the work is done on the server machine.
        if (!banco.servidor.isEmpty() && !QFileInfo::exists(banco.arquivo))
            throw ErroBanco(u"BACKUP SÓ PODE SER REALIZADO ATRAVÉS DO SERVIDOR!"_s);
        ServicoFirebird servico(banco.servidor);
        if (!QDir().mkpath(pasta))
            throw ErroBanco(u"NÃO FOI POSSÍVEL CRIAR A PASTA "_s + pasta);
        QFile::remove(parcial);
        QByteArray pedido;
        pedido += char(isc_action_svc_backup);
        ServicoFirebird::texto(pedido, isc_spb_dbname, banco.arquivo);
        ServicoFirebird::texto(pedido, isc_spb_bkp_file, parcial);
        pedido += char(isc_spb_verbose);
        ServicoFirebird::inteiro(pedido, isc_spb_options,
                                 isc_spb_bkp_ignore_limbo | isc_spb_bkp_non_transportable);
        servico.inicia(pedido);
        servico.leLinhas([this](const QString &l) { escreve(l.trimmed()); });
        servico.aguardaFim();
        if (!QFileInfo(parcial).isFile())
            throw ErroBanco(u"O ARQUIVO DE BACKUP NÃO FOI CRIADO: "_s + parcial);
        // Another backup of the same minute is replaced only by a whole one.
        QFile::remove(r.arquivo);
        if (!QFile::rename(parcial, r.arquivo))
            throw ErroBanco(u"NÃO FOI POSSÍVEL DAR O NOME "_s + r.arquivo);
    } catch (const ErroBanco &e) {
        QFile::remove(parcial);
        r.erro = e.texto();
        for (const QString &l :
             {u"ERRO NO BACKUP"_s, QString(), u"*** PROBLEMA AO TENTAR ABRIR O BANCO DE DADOS ***"_s,
              QString(), r.arquivo, QString(), r.erro})
            escreve(l);
        Erro(u"ERRO AO FAZER BACKUP!"_s);
        return r;
    }
    for (const QString &l :
         {QString(), QString(), u"*** ARQUIVO SALVO NA PASTA DE INSTALAÇÃO DO JUVO ***"_s, QString(),
          u"LOCAL E NOME DO ARQUIVO"_s, r.arquivo, QString(), QString(13, u'-'), u"FIM DO BACKUP"_s})
        escreve(l);
    r.ok = true;
    Sucesso(u"BACKUP CONCLUÍDO COM SUCESSO!"_s);
    return r;
}

ResultadoCopia CopiaSeguranca::Restaura(const QString &arquivoBackup)
{
    ResultadoCopia r;
    r.arquivo = arquivoBackup;
    for (const QString &l : {u"RESTAURANDO ARQUIVO "_s + arquivoBackup, QString(),
                             u"AGUARDE, RESTAURANDO BASE DE DADOS..."_s, QString()})
        escreve(l);
    const BancoProducao banco = bancoProducao(m_dm);
    const QString temporario =
        banco.arquivo + u'.' + QString::number(QCoreApplication::applicationPid()) + u".restaurando"_s;
    bool desconectado = false;
    try {
        if (!QFileInfo(arquivoBackup).isFile())
            throw ErroBanco(u"ARQUIVO DE BACKUP NÃO ENCONTRADO: "_s + arquivoBackup);
        // The files are exchanged here, beside the database: a server's
        // database is restored on the server machine.
        if (!QFileInfo::exists(banco.arquivo))
            throw ErroBanco(banco.servidor.isEmpty() ? u"BANCO DE DADOS NÃO ENCONTRADO: "_s + banco.arquivo
                                                     : u"A RESTAURAÇÃO SÓ PODE SER REALIZADA NO SERVIDOR!"_s);
        QFile::remove(temporario);
        {
            ConsoleDesligado console;
            ServicoFirebird servico(banco.servidor);
            QByteArray pedido;
            pedido += char(isc_action_svc_restore);
            ServicoFirebird::texto(pedido, isc_spb_bkp_file, arquivoBackup);
            ServicoFirebird::texto(pedido, isc_spb_dbname, temporario);
            pedido += char(isc_spb_verbose);
            ServicoFirebird::inteiro(pedido, isc_spb_options, isc_spb_res_create | isc_spb_res_use_all_space);
            ServicoFirebird::inteiro(pedido, isc_spb_res_page_size, 4096);
            ServicoFirebird::inteiro(pedido, isc_spb_res_buffers, 3000);
            servico.inicia(pedido);
            servico.leLinhas([this](const QString &l) { escreve(l.trimmed()); });
            servico.aguardaFim();
        }
        confereRestaurado(banco.servidor, temporario);

        // The restored copy is whole: the live database gives way to it.
        m_dm.BDJUVO.fecha();
        desconectado = true;
        try {
            tiraDeUso(banco.servidor, banco.arquivo);
        } catch (const ErroBanco &e) {
            throw ErroBanco(u"O BANCO DE DADOS ESTÁ ABERTO EM OUTRO PROGRAMA OU ESTAÇÃO: "_s + e.texto());
        }
        const QString mantida = nomeLivre(NomeCopiaMantida(banco.arquivo, Agora().date()));
        if (!trocaArquivos(banco.arquivo, mantida, temporario)) {
            try {
                voltaAoUso(banco.servidor, banco.arquivo);
            } catch (const ErroBanco &) {
            }
            throw ErroBanco(u"NÃO FOI POSSÍVEL COLOCAR A CÓPIA RESTAURADA EM "_s + banco.arquivo + u": "_s +
                            QString::fromLocal8Bit(std::strerror(errno)));
        }
        r.copiaMantida = mantida;
        // The kept copy opens again as it was; the new database is in place
        // whatever happens to this.
        try {
            voltaAoUso(banco.servidor, mantida);
        } catch (const ErroBanco &e) {
            escreve(u"A CÓPIA GUARDADA FICOU FORA DE USO: "_s + e.texto());
        }
    } catch (const ErroBanco &e) {
        QFile::remove(temporario);
        r.erro = e.texto();
        for (const QString &l :
             {QString(), u"ATENÇÃO: NÃO FOI POSSÍVEL RESTAURAR O SISTEMA"_s, r.erro, QString(),
              QString(77, u'-'), u"POSSÍVEIS PROBLEMAS: "_s, QString(),
              u"1. VERIFIQUE SE O SISTEMA ESTÁ ABERTO EM OUTRO MÓDULO!"_s, QString(),
              u"2. VERIFIQUE SE A VERSÃO DO FIREBIRD ESTÁ COMPATÍVEL COM A DO BACKUP GERADO!"_s,
              QString(77, u'-')})
            escreve(l);
        // The program goes on with the database it had.
        if (desconectado || !m_dm.BDJUVO.aberto())
            m_dm.BDJUVO.abre(banco.servidor, banco.arquivo);
        return r;
    }
    for (const QString &l : {QString(), u"BANCO DE DADOS SUBSTITUÍDO GUARDADO EM "_s + r.copiaMantida,
                             QString(), QString(18, u'-'), u"FIM DA RESTAURAÇÃO"_s, QString(18, u'-')})
        escreve(l);
    m_dm.BDJUVO.abre(banco.servidor, banco.arquivo);
    r.ok = true;
    return r;
}
