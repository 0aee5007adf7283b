// The postal-code and team imports of TDMKITQEP: archives of the national
// establishment registry, read straight out of the ZIP file.

#include "reference/UDMKITQEP.h"

#include "data/InsercaoEmLote.h"
#include "data/UDMJUVO.h"
#include "data/UFuncoesBanco.h"
#include "reference/ArquivoZip.h"
#include "reference/ArquivosCNES.h"
#include "util/Mensagens.h"
#include "util/ArquivoIni.h"
#include "util/UFuncoes.h"

#include <QDir>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kApagando = u"Apagando registro para importação, aguarde ..."_s;
// Rows between two updates of the bar and two looks at the window's events.
constexpr qint64 Intervalo = 2000;

// The import stops: the lines of its message after the heading.
class FalhaImportacao : public std::runtime_error
{
public:
    explicit FalhaImportacao(const QStringList &linhas)
        : std::runtime_error(linhas.join(u' ').toStdString()), m_linhas(linhas)
    {
    }
    QStringList linhas() const { return m_linhas; }

private:
    QStringList m_linhas;
};

// What the two imports share: the archive, its member, the first reading
// that checks every line before anything is deleted, and the closing
// messages.
class ImportacaoArquivo
{
public:
    ImportacaoArquivo(TDMJUVO &dm, const ProgressoImportacao &p, const QString &membro, const QString &mantidos)
        : m_dm(dm), m_p(p), m_membro(membro), m_mantidos(mantidos)
    {
    }

    // The path, the question and the archive: false (the result filled)
    // when the import does not go on.
    bool comeca(const QString &arquivo);
    // Opens the member again for one more reading.
    EntradaZip &abreMembro();
    // Reads every line, handing it to confere (which returns an empty text
    // or the reason the line is refused): false, with the message shown,
    // when a line is refused or the archive is damaged.
    template <typename Conferencia> bool confere(Conferencia &&confere);

    QString linhaDoArquivo(qint64 numero) const
    {
        return u"LINHA "_s + QString::number(numero) + u" DO ARQUIVO "_s + m_membro + u':';
    }

    void etapa(const QString &texto)
    {
        if (m_p.etapa)
            m_p.etapa(texto);
    }
    void aviso(const QString &texto)
    {
        if (m_p.aviso)
            m_p.aviso(texto);
    }
    void valor(qint64 v)
    {
        if (m_p.valor)
            m_p.valor(v);
    }
    void eventos()
    {
        if (m_p.processaEventos)
            m_p.processaEventos();
    }
    // Refused before anything was changed.
    ResultadoImportacao recusa(const QStringList &linhas, bool erro = true);
    // The load failed: everything was rolled back.
    ResultadoImportacao falha(const QString &cabecalho, const QStringList &causa);
    ResultadoImportacao sucesso(qint64 gravados);

    // Stores the member's lines in the run's transaction and commits it:
    // grava takes each line after the first `pula` with its number and
    // answers whether it stored a row; the progress moves every so many
    // lines. How many rows were stored.
    template <typename Grava> qint64 gravaLinhas(TransacaoLote &transacao, int pula, Grava &&grava);
    // The storing failed (the exception being handled): everything was
    // rolled back; a lock names the other station.
    ResultadoImportacao falhaAoGravar(const QString &outraEstacao);
    // After the commit: the index statistics refreshed, the success said.
    ResultadoImportacao conclui(Banco &banco, qint64 gravados);

    TDMJUVO &m_dm;
    const ProgressoImportacao &m_p;
    QString m_membro;
    QString m_mantidos;
    QString m_arquivo; // the archive's path as the user gave it, trimmed
    qint64 m_linhas = 0;
    ResultadoImportacao m_resultado;
    std::optional<EntradaZip> m_zip;
};

bool ImportacaoArquivo::comeca(const QString &arquivo)
{
    m_arquivo = arquivo.trimmed();
    if (m_arquivo.isEmpty()) {
        Aviso(u"ARQUIVO A SER IMPORTADO NÃO FOI INFORMADO!"_s);
        m_resultado.situacao = ResultadoImportacao::Recusada;
        m_resultado.mensagem = u"ARQUIVO A SER IMPORTADO NÃO FOI INFORMADO!"_s;
        return false;
    }
    if (!PerguntaSimNao(u"AVISO"_s, u"PROCESSO DEMORADO, DESEJA IMPORTAR?"_s)) {
        m_resultado.situacao = ResultadoImportacao::Cancelada;
        return false;
    }
    if (m_p.iniciou)
        m_p.iniciou();
    EntradaZip zip;
    if (!zip.abre(m_arquivo, m_membro)) {
        if (zip.semMembro())
            m_resultado = recusa({u"ARQUIVO "_s + m_membro + u" NÃO ENCONTRADO EM "_s +
                                  QDir::toNativeSeparators(m_arquivo) + u'!'});
        else
            m_resultado = recusa(
                {u"NÃO FOI POSSÍVEL ABRIR O ARQUIVO "_s + QDir::toNativeSeparators(m_arquivo) + u'!', zip.erro()});
        return false;
    }
    return true;
}

EntradaZip &ImportacaoArquivo::abreMembro()
{
    m_zip.emplace();
    if (!m_zip->abre(m_arquivo, m_membro))
        throw FalhaImportacao({u"NÃO FOI POSSÍVEL ABRIR O ARQUIVO "_s + QDir::toNativeSeparators(m_arquivo) + u'!',
                               m_zip->erro()});
    return *m_zip;
}

template <typename Conferencia> bool ImportacaoArquivo::confere(Conferencia &&confere)
{
    etapa(u"Conferindo "_s + m_membro);
    try {
        EntradaZip &zip = abreMembro();
        LeitorLinhas leitor(zip);
        QByteArrayView linha;
        while (leitor.proxima(linha)) {
            const QString motivo = confere(leitor.numero(), linha);
            if (!motivo.isEmpty()) {
                // A damaged archive yields garbage before its checksum
                // fails: the damage, if any, is what the user must hear.
                const qint64 numero = leitor.numero();
                while (leitor.proxima(linha)) {
                }
                m_resultado = recusa(
                    {u"NÃO FOI POSSÍVEL IMPORTAR O ARQUIVO!"_s, linhaDoArquivo(numero) + u' ' + motivo, m_mantidos});
                return false;
            }
            if (leitor.numero() % (Intervalo * 10) == 0)
                eventos();
        }
        m_linhas = leitor.numero();
    } catch (const ErroLeituraTexto &e) {
        m_resultado = recusa({u"NÃO FOI POSSÍVEL IMPORTAR O ARQUIVO!"_s, e.texto(), m_mantidos});
        return false;
    } catch (const FalhaImportacao &e) {
        m_resultado = recusa(e.linhas());
        return false;
    }
    m_resultado.linhas = m_linhas;
    if (m_p.maximo)
        m_p.maximo(m_linhas);
    valor(0);
    return true;
}

ResultadoImportacao ImportacaoArquivo::recusa(const QStringList &linhas, bool erro)
{
    m_resultado.situacao = ResultadoImportacao::Recusada;
    m_resultado.mensagem = Linhas(linhas);
    if (m_p.terminou)
        m_p.terminou(false);
    if (erro)
        Erro(m_resultado.mensagem);
    else
        Aviso(m_resultado.mensagem);
    return m_resultado;
}

ResultadoImportacao ImportacaoArquivo::falha(const QString &cabecalho, const QStringList &causa)
{
    aviso(QString());
    m_resultado.situacao = ResultadoImportacao::Falhou;
    m_resultado.gravados = 0;
    m_resultado.mensagem = Linhas(QStringList{cabecalho} + causa + QStringList{m_mantidos});
    if (m_p.terminou)
        m_p.terminou(false);
    Erro(m_resultado.mensagem);
    return m_resultado;
}

ResultadoImportacao ImportacaoArquivo::sucesso(qint64 gravados)
{
    m_resultado.situacao = ResultadoImportacao::Concluida;
    m_resultado.gravados = gravados;
    m_resultado.mensagem = u"ARQUIVO IMPORTADO COM SUCESSO!"_s;
    if (m_p.terminou)
        m_p.terminou(true);
    Sucesso(m_resultado.mensagem);
    return m_resultado;
}

template <typename Grava> qint64 ImportacaoArquivo::gravaLinhas(TransacaoLote &transacao, int pula, Grava &&grava)
{
    qint64 gravados = 0;
    LeitorLinhas leitor(abreMembro());
    QByteArrayView linha;
    for (int i = 0; i < pula; ++i)
        leitor.proxima(linha);
    while (leitor.proxima(linha)) {
        if (grava(linha, leitor.numero()))
            ++gravados;
        if (leitor.numero() % Intervalo == 0) {
            valor(leitor.numero());
            eventos();
        }
    }
    valor(leitor.numero());
    etapa(u"Confirmando"_s);
    transacao.confirma();
    return gravados;
}

ResultadoImportacao ImportacaoArquivo::falhaAoGravar(const QString &outraEstacao)
{
    const QString cabecalho = u"NÃO FOI POSSÍVEL IMPORTAR O ARQUIVO!"_s;
    try {
        throw;
    } catch (const FalhaImportacao &e) {
        return falha(cabecalho, e.linhas());
    } catch (const ErroLeituraTexto &e) {
        return falha(cabecalho, {e.texto()});
    } catch (const ErroBanco &e) {
        return falha(cabecalho, CausaDoBancoImportacao(e.texto(), outraEstacao));
    }
}

ResultadoImportacao ImportacaoArquivo::conclui(Banco &banco, qint64 gravados)
{
    // Indexes filled in one go keep the selectivity they had empty, with
    // which the server plans the postal-code joins badly.
    etapa(u"Atualizando estatísticas dos índices"_s);
    AtualizaEstatisticasIndices(banco);
    return sucesso(gravados);
}

// A refused row: a duplicate key in words, then the server's reason.
QStringList linhaRecusada(const QString &linhaDoArquivo, const QString &chave, const QString &erroServidor)
{
    if (erroServidor.contains(u"PRIMARY or UNIQUE KEY"_s, Qt::CaseInsensitive))
        return {linhaDoArquivo + u' ' + chave + u" REPETIDO NO ARQUIVO."_s, erroServidor};
    return {linhaDoArquivo + u' ' + erroServidor};
}

} // namespace

ResultadoImportacao TDMKITQEP::ImportaCEP(const QString &arquivoZip, const ProgressoImportacao &progresso)
{
    ImportacaoArquivo imp(m_dm, progresso, u"CEP.txt"_s, u"OS CEPS ANTERIORES FORAM MANTIDOS."_s);
    if (!imp.comeca(arquivoZip))
        return imp.m_resultado;

    RegistroCEP r;
    QString motivo;
    if (!imp.confere([&](qint64, QByteArrayView linha) {
            return LeLinhaCEP(linha, r, &motivo) == SituacaoLinha::Invalida ? motivo : QString();
        }))
        return imp.m_resultado;

    Banco &banco = m_dm.BDJUVOTAB;
    std::optional<TransacaoCompartilhada> compartilhada;
    std::optional<TransacaoLote> transacao;
    try {
        compartilhada.emplace(banco);
        transacao.emplace(QList<Banco *>{&banco});
        imp.etapa(kApagando);
        imp.aviso(kApagando);
        transacao->executa(banco, QryLimpaCEP);
        imp.aviso(QString());
    } catch (const ErroBanco &e) {
        transacao.reset();
        return imp.falha(u"PROCESSO DE IMPORTAÇÃO DO ARQUIVO INTERROMPIDO!"_s,
                         CausaDoBancoImportacao(e.texto(), u"OUTRA ESTAÇÃO ESTÁ IMPORTANDO OS CEPS."_s));
    }

    qint64 gravados = 0;
    try {
        imp.etapa(u"Gravando TB_CEP"_s);
        InsercaoEmLote q(*transacao, banco, QryImpCEP);
        const int pCep = q.parametro(u"P1"_s), pMunicipio = q.parametro(u"P2"_s), pUF = q.parametro(u"P3"_s);
        gravados = imp.gravaLinhas(*transacao, 0, [&](QByteArrayView linha, qint64 numero) {
            const SituacaoLinha s = LeLinhaCEP(linha, r, &motivo);
            // Checked in the first reading: a file changed since then.
            if (s == SituacaoLinha::Invalida)
                throw FalhaImportacao({imp.linhaDoArquivo(numero) + u' ' + motivo});
            if (s != SituacaoLinha::Valida)
                return false;
            q.texto(pCep, r.CEP());
            q.texto(pMunicipio, r.Municipio());
            q.texto(pUF, r.UF());
            if (!q.executa())
                throw FalhaImportacao(
                    linhaRecusada(imp.linhaDoArquivo(numero), u"CEP "_s + r.CEP().toString(), q.ultimoErro()));
            return true;
        });
    } catch (...) {
        transacao.reset();
        return imp.falhaAoGravar(u"OUTRA ESTAÇÃO ESTÁ IMPORTANDO OS CEPS."_s);
    }
    transacao.reset();
    compartilhada.reset();
    return imp.conclui(banco, gravados);
}

ResultadoImportacao TDMKITQEP::ImportaEquipes(const QString &arquivoZip, const ProgressoImportacao &progresso)
{
    ImportacaoArquivo imp(m_dm, progresso, u"EQUIPESESFBRASIL.txt"_s, u"AS EQUIPES ANTERIORES FORAM MANTIDAS."_s);
    if (!imp.comeca(arquivoZip))
        return imp.m_resultado;

    // The header first: the file's competence decides, before anything
    // else, whether it may be imported at all.
    QString competencia;
    try {
        LeitorLinhas leitor(imp.abreMembro());
        QByteArrayView linha;
        if (leitor.proxima(linha))
            competencia = LeCabecalhoEquipes(linha);
    } catch (const ErroLeituraTexto &e) {
        return imp.recusa({u"NÃO FOI POSSÍVEL IMPORTAR O ARQUIVO!"_s, e.texto(), imp.m_mantidos});
    } catch (const FalhaImportacao &e) {
        return imp.recusa(e.linhas());
    }
    if (competencia.isEmpty())
        return imp.recusa({u"NÃO FOI POSSÍVEL IMPORTAR O ARQUIVO!"_s,
                           u"A PRIMEIRA LINHA DO ARQUIVO EQUIPESESFBRASIL.txt NÃO TRAZ A COMPETÊNCIA (AAAAMM) "
                           u"NAS POSIÇÕES 1 A 6."_s,
                           imp.m_mantidos});
    imp.m_resultado.competencia = competencia;
    // A file older than the current competence less three months would
    // bring back teams that no attendance of the current work may use.
    const QString atual = m_dm.CompetenciaAtual;
    if (!CompetenciaValida(atual, u"AM"_s))
        return imp.recusa({u"GESTOR E/OU COMPETÊNCIA NÃO INFORMADA(O)"_s}, false);
    if (competencia < SomaMesesCompetencia(atual, -3))
        return imp.recusa({u"A COMPETÊNCIA DESTE ARQUIVO ESTÁ FORA DA VALIDADE!"_s, QString(),
                           u"A COMPETÊNCIA VÁLIDA DEVE SER ATUAL A 3 PARA TRÁS"_s},
                          false);

    RegistroEquipe r;
    QString motivo;
    if (!imp.confere([&](qint64 numero, QByteArrayView linha) {
            if (numero == 1)
                return QString();
            return LeLinhaEquipe(linha, r, &motivo) == SituacaoLinha::Invalida ? motivo : QString();
        }))
        return imp.m_resultado;

    // The table keeps the competences from three months before the newest
    // file up to it; importing a file again replaces its own competence.
    const QString limite = SomaMesesCompetencia(competencia, -3);
    Banco &banco = m_dm.BDJUVOTAB;
    const QString outraEstacao = u"OUTRA ESTAÇÃO ESTÁ IMPORTANDO AS EQUIPES."_s;
    std::optional<TransacaoCompartilhada> compartilhada;
    std::optional<TransacaoLote> transacao;
    const QString limpezas[] = {QryLimpaEquipeAnterior, QryLimpaEquipeCompetencia};
    const QString valores[] = {limite, competencia};
    int passo = 0;
    try {
        compartilhada.emplace(banco);
        transacao.emplace(QList<Banco *>{&banco});
        imp.etapa(kApagando);
        imp.aviso(kApagando);
        for (passo = 0; passo < 2; ++passo) {
            InsercaoEmLote q(*transacao, banco, limpezas[passo]);
            q.texto(q.parametro(u"P0"_s), valores[passo]);
            if (!q.executa())
                throw ErroBanco(q.ultimoErro());
        }
        imp.aviso(QString());
    } catch (const ErroBanco &e) {
        transacao.reset();
        return imp.falha(u"ERRO AO TENTAR ATUALIZAR TABELA DE EQUIPE ("_s + QString::number(std::max(passo, 0) + 1) +
                             u")!"_s,
                         CausaDoBancoImportacao(e.texto(), outraEstacao));
    }

    qint64 gravados = 0;
    try {
        imp.etapa(u"Gravando TB_EQUIPE"_s);
        InsercaoEmLote q(*transacao, banco, QryImpEquipe);
        int p[11];
        for (int i = 1; i <= 10; ++i)
            p[i] = q.parametro(u"P"_s + QString::number(i));
        auto data = [&](int parametro, const QDate &d) {
            if (d.isValid())
                q.texto(parametro, d.toString(Qt::ISODate));
            else
                q.nulo(parametro);
        };
        q.texto(p[1], competencia);
        gravados = imp.gravaLinhas(*transacao, 1, [&](QByteArrayView linha, qint64 numero) {
            const SituacaoLinha s = LeLinhaEquipe(linha, r, &motivo);
            if (s == SituacaoLinha::Invalida)
                throw FalhaImportacao({imp.linhaDoArquivo(numero) + u' ' + motivo});
            if (s != SituacaoLinha::Valida)
                return false;
            q.texto(p[2], r.municipio);
            q.texto(p[3], r.cnes);
            q.texto(p[4], r.sequencia);
            q.texto(p[5], r.ine);
            q.texto(p[6], r.area);
            q.texto(p[7], r.nome);
            q.texto(p[8], r.tipo);
            data(p[9], r.inicial);
            data(p[10], r.final);
            if (!q.executa())
                throw FalhaImportacao(linhaRecusada(imp.linhaDoArquivo(numero),
                                                    u"EQUIPE "_s + r.municipio + u'/' + r.cnes + u'/' + r.sequencia,
                                                    q.ultimoErro()));
            return true;
        });
    } catch (...) {
        transacao.reset();
        return imp.falhaAoGravar(outraEstacao);
    }
    transacao.reset();
    compartilhada.reset();
    return imp.conclui(banco, gravados);
}

QString SiteCNES(const TDMJUVO &dm)
{
    ArquivoIni ini(dm.ArquivoConfiguracao());
    ini.carrega();
    return ini.le(u"CONFIGURACAO"_s, u"SITECNES"_s).trimmed();
}

QUrl EnderecoPaginaCNES(const QString &site, PaginaCNES pagina)
{
    if (site.trimmed().isEmpty())
        return QUrl();
    // The key may hold the host alone or an address with its scheme.
    const QUrl base = QUrl::fromUserInput(site.trimmed());
    if (!base.isValid() || base.host().isEmpty())
        return QUrl();
    QUrl u;
    u.setHost(base.host());
    if (base.port() > 0)
        u.setPort(base.port());
    if (pagina == PaginaCNES::CEP) {
        u.setScheme(site.contains(u"://"_s) ? base.scheme() : u"http"_s);
        u.setPath(u"/Mod_DownLoad_CEP.asp"_s);
        u.setQuery(u"ftp=ftp"_s);
    } else {
        // The file area is reached over a secure connection only.
        u.setScheme(u"https"_s);
        u.setPath(u"/pages/downloads/arquivosOutros.jsp"_s);
    }
    return u;
}
