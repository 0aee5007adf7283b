#include "data/UDMJUVO.h"

#include "data/CriaBanco.h"
#include "data/Esquema.h"
#include "util/Mensagens.h"
#include "util/Relogio.h"
#include "util/UFuncoes.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

TDMJUVO *DMJUVO = nullptr;

namespace {

int contadorInstancias = 0;

QString sufixo()
{
    // Tests open several data modules in one process; the program one.
    return contadorInstancias == 0 ? QString() : u"_"_s + QString::number(contadorInstancias);
}

const QString kArquivoProducao = u"BDJUVO.FDB"_s;
const QString kArquivoReferencia = u"BDJUVOTAB.FDB"_s;

} // namespace

TDMJUVO::TDMJUVO(const QString &pastaSistema, QObject *parent)
    : QObject(parent), PastaSistema(QDir::cleanPath(pastaSistema)), BDJUVO(u"BDJUVO"_s + sufixo()),
      BDJUVOTAB(u"BDJUVOTAB"_s + sufixo())
{
    ++contadorInstancias;
    CompetenciaExibida = ::CompetenciaExibida(CompetenciaAtual);
    DMJUVO = this;
}

TDMJUVO::~TDMJUVO()
{
    BDJUVO.fecha();
    BDJUVOTAB.fecha();
    if (DMJUVO == this)
        DMJUVO = nullptr;
}

QString TDMJUVO::PastaPadrao()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString TDMJUVO::ArquivoConfiguracao() const
{
    return PastaSistema + u"/JUVO3.ibb"_s;
}

void TDMJUVO::LeConfiguracao()
{
    QDir().mkpath(PastaSistema);
    ArquivoIni ini(ArquivoConfiguracao());
    ArquivoConfiguracaoNovo = !ini.existe();
    if (!ArquivoConfiguracaoNovo)
        ini.carrega(); // an unreadable file leaves every key at its default

    CaminhoBanco = ini.le(u"DB"_s, u"BANCO"_s, PastaSistema + u"/BANCO/BDJUVO.FDB"_s).trimmed();
    CaminhoBackup = ini.le(u"DB"_s, u"BACKUP"_s, PastaSistema + u"/BACKUP"_s).trimmed();
    Servidor = ini.le(u"DB"_s, u"IP"_s, u"localhost"_s).trimmed();
    CaminhoKit = ini.le(u"QEP"_s, u"KIT"_s, PastaSistema + u"/KITQEP"_s).trimmed();
    CaminhoImportacao = ini.le(u"QEP"_s, u"IMP"_s, PastaSistema).trimmed();
    SistemaLocal = ini.leInteiro(u"CONFIGURACAO"_s, u"SISTEMALOCAL"_s, 0);
    if (SistemaLocal != 1)
        SistemaLocal = 0;

    ini.escreve(u"DB"_s, u"BANCO"_s, CaminhoBanco);
    ini.escreve(u"DB"_s, u"BACKUP"_s, CaminhoBackup);
    ini.escreve(u"DB"_s, u"IP"_s, Servidor);
    ini.escreve(u"QEP"_s, u"KIT"_s, CaminhoKit);
    ini.escreve(u"QEP"_s, u"IMP"_s, CaminhoImportacao);
    ini.escreve(u"CONFIGURACAO"_s, u"SISTEMALOCAL"_s, QString::number(SistemaLocal));
    ini.grava();
}

bool TDMJUVO::GravaChave(const QString &secao, const QString &chave, const QString &valor)
{
    ArquivoIni ini(ArquivoConfiguracao());
    ini.carrega();
    ini.escreve(secao, chave, valor);
    return ini.grava();
}

bool TDMJUVO::GravaConfiguracao(const QString &banco, const QString &servidor, int sistemaLocal)
{
    ArquivoIni ini(ArquivoConfiguracao());
    ini.carrega();
    ini.escreve(u"DB"_s, u"BANCO"_s, banco.trimmed());
    ini.escreve(u"DB"_s, u"IP"_s, servidor.trimmed());
    ini.escreve(u"CONFIGURACAO"_s, u"SISTEMALOCAL"_s, QString::number(sistemaLocal));
    if (!ini.grava())
        return false;
    CaminhoBanco = banco.trimmed();
    Servidor = servidor.trimmed();
    SistemaLocal = sistemaLocal;
    return true;
}

QString TDMJUVO::PastaDoBanco(const QString &caminhoBanco)
{
    // Only the folder counts: both files lie there under their fixed names.
    // A server path may use either separator.
    const QString c = caminhoBanco.trimmed();
    const qsizetype barra = std::max(c.lastIndexOf(u'/'), c.lastIndexOf(u'\\'));
    if (barra < 0)
        return QString();
    return barra == 0 ? c.left(1) : c.left(barra);
}

bool TDMJUVO::ConectaBancos(const QString &caminhoBanco, QString *erro)
{
    const QString pasta = PastaDoBanco(caminhoBanco);
    const QString separador = pasta.contains(u'\\') && !pasta.contains(u'/') ? u"\\"_s : u"/"_s;
    const QString producao = pasta + separador + kArquivoProducao;
    const QString referencia = pasta + separador + kArquivoReferencia;
    // A local installation opens the files through the embedded engine.
    const QString servidor = SistemaLocal == 1 ? Servidor : QString();
    QString falha;

    if (pasta.isEmpty()) {
        falha = u"CAMINHO DO BANCO DE DADOS NÃO INDICADO"_s;
    } else if (SistemaLocal != 1 && !QFileInfo::exists(producao) && !QFileInfo::exists(referencia)) {
        // A new local installation receives its two empty databases.
        QDir().mkpath(pasta);
        if (!CriaBancoVazio(referencia, EsquemaReferencia(), &falha)) {
            // nothing else to undo
        } else if (!CriaBancoVazio(producao, EsquemaProducao(), &falha)) {
            QFile::remove(referencia);
        } else {
            Banco ref(BDJUVOTAB.nomeConexao() + u"_CRIACAO"_s);
            try {
                if (!ref.abre(QString(), referencia, &falha))
                    throw ErroBanco(falha);
                ref.iniciaTransacao();
                for (const auto &m : MensagensConsistencia())
                    ref.executa(u"INSERT INTO TB_MENSAGEM (CO_MENSAGEM, DS_MENSAGEM) VALUES (:P0, :P1)"_s,
                                {{u"P0"_s, m.first}, {u"P1"_s, m.second}});
                ref.confirma();
                ref.fecha();
            } catch (const ErroBanco &e) {
                ref.fecha();
                falha = e.texto();
                QFile::remove(producao);
                QFile::remove(referencia);
            }
        }
    }

    bool ok = falha.isEmpty() && BDJUVOTAB.abre(servidor, referencia, &falha) &&
              BDJUVO.abre(servidor, producao, &falha);
    if (ok) {
        MomentoSessao = Agora();
        DataSessao = MomentoSessao.date();
    }
    if (!ok) {
        UltimoErroConexao = falha;
        if (erro)
            *erro = falha;
    }
    return ok;
}

void TDMJUVO::LeControles()
{
    // Reference control row: the kit version the reference tables hold.
    {
        Consulta c(BDJUVOTAB, u"SELECT * FROM TB_CONTROLE"_s);
        c.executa();
        if (c.temLinha()) {
            VersaoKitTabelas = Desembaralha(c.texto(u"BDQEP"_s));
        } else {
            BDJUVOTAB.iniciaTransacao();
            try {
                BDJUVOTAB.executa(u"INSERT INTO TB_CONTROLE VALUES (:P0)"_s,
                                  {{u"P0"_s, Embaralha(u"XXXXXXX"_s)}});
                BDJUVOTAB.confirma();
            } catch (...) {
                BDJUVOTAB.desfaz();
                throw;
            }
            VersaoKitTabelas = u"XXXXXXX"_s;
        }
    }
    // Production control row: schema version and the imported kit.
    {
        Consulta c(BDJUVO, u"SELECT * FROM TB_CONTROLE"_s);
        c.executa();
        if (c.temLinha()) {
            VersaoBanco = Desembaralha(c.texto(u"CTR_IND_1"_s));
            VersaoKit = Desembaralha(c.texto(u"CTR_IND_3"_s));
            CompetenciaAtual = Desembaralha(c.texto(u"CTR_IND_4"_s));
        } else {
            BDJUVO.iniciaTransacao();
            try {
                BDJUVO.executa(u"INSERT INTO TB_CONTROLE VALUES (:P0,:P1,:P2,:P3)"_s,
                               {{u"P0"_s, Embaralha(CompletaEsquerda(u"303"_s, 4, u"0"_s))},
                                {u"P1"_s, Embaralha(CompletaEsquerda(u"100"_s, 4, u"0"_s))},
                                {u"P2"_s, Embaralha(u"XXXXXXX"_s)},
                                {u"P3"_s, Embaralha(u"000000"_s)}});
                BDJUVO.confirma();
            } catch (...) {
                BDJUVO.desfaz();
                throw;
            }
            VersaoBanco = u"0303"_s;
            VersaoKit = u"XXXXXXX"_s;
            CompetenciaAtual = u"000000"_s;
        }
    }
    CompetenciaExibida = ::CompetenciaExibida(CompetenciaAtual);
}

void TDMJUVO::CriaUsuarioPadrao()
{
    try {
        Consulta c(BDJUVO, u"SELECT * FROM TB_USUARIO WHERE NO_LOGIN = :P0"_s);
        c.liga(u"P0"_s, u"MESTRE"_s);
        c.executa();
        const bool existe = c.temLinha();
        BDJUVO.iniciaTransacao();
        if (!existe) {
            // The initial password is the single letter M.
            BDJUVO.executa(u"INSERT INTO TB_USUARIO (NO_LOGIN, DS_SENHA) VALUES (:P0, :P1)"_s,
                           {{u"P0"_s, u"MESTRE"_s}, {u"P1"_s, Embaralha(u"M"_s)}});
            BDJUVO.confirmaRetendo();
        }
    } catch (const ErroBanco &) {
        BDJUVO.desfazRetendo();
        MostraMensagem(u"AVISO"_s, Linhas({u"ERRO NA CRIAÇÃO DO USUÁRIO!"_s, u"FAVOR TENTE NOVAMENTE"_s}),
                       Icone::Aviso);
    }
}

bool TDMJUVO::LeGestor()
{
    NomeGestor = CNPJGestor = SiglaGestor = IBGEGestor = UFGestor = CodigoUFGestor = QString();
    NomeSecretaria = TipoSecretaria = InstrumentoGestor = QString();
    Consulta c(BDJUVO, u"SELECT * FROM TB_GESTOR"_s);
    c.executa();
    if (!c.temLinha())
        return false;
    NomeGestor = c.texto(u"NO_GESTOR"_s);
    CNPJGestor = c.texto(u"NU_CNPJ"_s);
    SiglaGestor = c.texto(u"CO_SIGLA"_s);
    IBGEGestor = c.texto(u"CO_IBGE"_s);
    UFGestor = c.texto(u"UF_GESTOR"_s);
    CodigoUFGestor = CodigoIBGEDaUF(UFGestor);
    NomeSecretaria = c.texto(u"NO_SECRETARIA"_s);
    TipoSecretaria = c.texto(u"TP_SECRETARIA"_s);
    InstrumentoGestor = c.texto(u"TP_INSTRUMENTO"_s);
    return true;
}

bool TDMJUVO::Inicia(const std::function<bool()> &mostraConfiguracao)
{
    LeConfiguracao();
    // The configuration window may end the program (closed, or confirmed
    // and restarted): then nothing more is done here.
    if (ArquivoConfiguracaoNovo && mostraConfiguracao && !mostraConfiguracao())
        return false;

    QString erro;
    if (!ConectaBancos(CaminhoBanco, &erro)) {
        MostraMensagem(u"AVISO"_s, Linhas({u"NÃO FOI POSSÍVEL A CONEXÃO COM O BANCO DE DADOS."_s,
                                           u"FAVOR INDIQUE O CAMINHO DO BANCO DE DADOS NA TELA DE CONFIGURAÇÃO!"_s}));
        if (!mostraConfiguracao || !mostraConfiguracao())
            return false;
        if (!ConectaBancos(CaminhoBanco, &erro))
            return false;
    }
    LeControles();
    CriaUsuarioPadrao();
    return true;
}

QString TDMJUVO::MontaConsulta(const QString &base, const QString &filtro, const QString &ordem,
                              bool baseComCondicao)
{
    QString sql = base;
    if (!filtro.isEmpty())
        sql += (baseComCondicao ? u" AND "_s : u" WHERE "_s) + filtro;
    if (!ordem.isEmpty())
        sql += u" ORDER BY "_s + ordem;
    return sql;
}

void TDMJUVO::DefineConsulta(QSqlQueryModel *lista, Banco *banco)
{
    m_lista = lista;
    m_bancoLista = banco ? banco : &BDJUVO;
}

void TDMJUVO::ExecutaConsulta()
{
    if (!m_lista || !m_bancoLista)
        return;
    m_lista->clear();
    m_lista->setQuery(ExecutaParaLista(*m_bancoLista, MontaConsulta(SQLBase, Filtro, Ordem), ParametrosFiltro));
}

int TDMJUVO::ClassificaErro(const QString &textoErro)
{
    static const struct {
        const char16_t *fragmento;
        int codigo;
    } kFragmentos[] = {
        {u"validation error", 0},
        {u"violation of FOREIGN KEY", 2},
        {u"Key violation", 1},
        {u"violation of PRIMARY or UNIQUE KEY", 1},
        {u"Record not found or changed by another user", 3},
    };
    for (const auto &f : kFragmentos)
        if (textoErro.contains(QStringView(f.fragmento), Qt::CaseSensitive))
            return f.codigo;
    return 4;
}

QString TDMJUVO::MensagemErroAtendimento(int codigo)
{
    switch (codigo) {
    case 0:
        return u"INFORMAÇÕES OBRIGATÓRIAS NÃO FORAM PREENCHIDAS!"_s;
    case 1:
        return u"ATENDIMENTO JÁ CADASTRADO!"_s;
    case 2:
        return u"NÃO FOI POSSÍVEL EXCLUIR O REGISTRO!"_s;
    case 3:
        return u"O REGISTRO ESTÁ SENDO USADO POR OUTRO USUÁRIO!"_s;
    default:
        return u"HOUVE UM ERRO QUE NÃO FOI PREVISTO PELO SISTEMA!"_s;
    }
}
