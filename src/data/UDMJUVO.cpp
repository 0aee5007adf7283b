#include "data/UDMJUVO.h"

#include "data/CriaBanco.h"
#include "data/Esquema.h"
#include "data/MotorFirebird.h"
#include "data/ServicosFirebird.h"
#include "util/Mensagens.h"
#include "util/Relogio.h"
#include "util/UFuncoes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardPaths>
#include <QThread>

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
    QByteArray lido;
    if (!ArquivoConfiguracaoNovo) {
        ini.carrega(); // an unreadable file leaves every key at its default
        lido = ini.conteudo();
    }

    CaminhoBanco = ini.le(u"DB"_s, u"BANCO"_s, PastaSistema + u"/BANCO/BDJUVO.FDB"_s).trimmed();
    CaminhoBackup = ini.le(u"DB"_s, u"BACKUP"_s, PastaSistema + u"/BACKUP"_s).trimmed();
    Servidor = ini.le(u"DB"_s, u"IP"_s, u"localhost"_s).trimmed();
    CaminhoKit = ini.le(u"QEP"_s, u"KIT"_s, PastaSistema + u"/KITQEP"_s).trimmed();
    CaminhoImportacao = ini.le(u"QEP"_s, u"IMP"_s, PastaSistema).trimmed();
    SistemaLocal = ini.leInteiro(u"CONFIGURACAO"_s, u"SISTEMALOCAL"_s, 0);
    if (SistemaLocal != 1)
        SistemaLocal = 0;

    // A new installation's file is written once its databases exist (or the
    // configuration window confirms them), so that an installation that
    // failed half-way starts again as a new one. An existing file is
    // written back only when a key was missing or untrimmed.
    if (ArquivoConfiguracaoNovo)
        return;
    escreveChaves(ini);
    if (ini.conteudo() != lido && !ini.grava())
        AvisaFalhaConfiguracao(ini.erro());
}

void TDMJUVO::escreveChaves(ArquivoIni &ini) const
{
    ini.escreve(u"DB"_s, u"BANCO"_s, CaminhoBanco);
    ini.escreve(u"DB"_s, u"BACKUP"_s, CaminhoBackup);
    ini.escreve(u"DB"_s, u"IP"_s, Servidor);
    ini.escreve(u"QEP"_s, u"KIT"_s, CaminhoKit);
    ini.escreve(u"QEP"_s, u"IMP"_s, CaminhoImportacao);
    ini.escreve(u"CONFIGURACAO"_s, u"SISTEMALOCAL"_s, QString::number(SistemaLocal));
}

void TDMJUVO::AvisaFalhaConfiguracao(const QString &causa)
{
    ErroConfiguracao = causa;
    MostraMensagem(u"ERRO"_s,
                   Linhas({u"NÃO FOI POSSÍVEL GRAVAR O ARQUIVO DE CONFIGURAÇÃO!"_s, ArquivoConfiguracao(), causa}),
                   Icone::Erro);
}

bool TDMJUVO::GravaChave(const QString &secao, const QString &chave, const QString &valor)
{
    ArquivoIni ini(ArquivoConfiguracao());
    ini.carrega();
    ini.escreve(secao, chave, valor);
    if (ini.grava())
        return true;
    ErroConfiguracao = ini.erro();
    return false;
}

bool TDMJUVO::GravaConfiguracao(const QString &banco, const QString &servidor, int sistemaLocal)
{
    ArquivoIni ini(ArquivoConfiguracao());
    ini.carrega();
    // A file written for the first time receives every key.
    const QString bancoAnterior = CaminhoBanco, servidorAnterior = Servidor;
    const int localAnterior = SistemaLocal;
    CaminhoBanco = banco.trimmed();
    Servidor = servidor.trimmed();
    SistemaLocal = sistemaLocal;
    escreveChaves(ini);
    if (!ini.grava()) {
        ErroConfiguracao = ini.erro();
        CaminhoBanco = bancoAnterior;
        Servidor = servidorAnterior;
        SistemaLocal = localAnterior;
        return false;
    }
    ArquivoConfiguracaoNovo = false;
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

QString TDMJUVO::ArquivoProducao(const QString &caminhoBanco)
{
    const QString pasta = PastaDoBanco(caminhoBanco);
    const QString separador = pasta.contains(u'\\') && !pasta.contains(u'/') ? u"\\"_s : u"/"_s;
    return pasta.isEmpty() ? QString() : pasta + separador + kArquivoProducao;
}

QString TDMJUVO::ArquivoReferencia(const QString &caminhoBanco)
{
    const QString pasta = PastaDoBanco(caminhoBanco);
    const QString separador = pasta.contains(u'\\') && !pasta.contains(u'/') ? u"\\"_s : u"/"_s;
    return pasta.isEmpty() ? QString() : pasta + separador + kArquivoReferencia;
}

bool TDMJUVO::BancosAusentes(const QString &caminhoBanco)
{
    return !QFileInfo::exists(ArquivoProducao(caminhoBanco)) && !QFileInfo::exists(ArquivoReferencia(caminhoBanco));
}

bool TDMJUVO::CriaBancosVazios(const QString &caminhoBanco, QString *erro)
{
    const QString producao = ArquivoProducao(caminhoBanco);
    const QString referencia = ArquivoReferencia(caminhoBanco);
    QString falha;
    if (producao.isEmpty() || !QFileInfo(PastaDoBanco(caminhoBanco)).isAbsolute())
        falha = u"CAMINHO DO BANCO DE DADOS INVÁLIDO: "_s + caminhoBanco;
    else if (!BancosAusentes(caminhoBanco))
        falha = u"JÁ EXISTE UM BANCO DE DADOS EM "_s + PastaDoBanco(caminhoBanco);
    else if (!QDir().mkpath(PastaDoBanco(caminhoBanco)))
        falha = u"NÃO FOI POSSÍVEL CRIAR A PASTA "_s + PastaDoBanco(caminhoBanco);
    if (!falha.isEmpty()) {
        if (erro)
            *erro = falha;
        return false;
    }

    // Both files are made whole under names of their own and only then take
    // their real names: a creation that fails (a full disk) leaves nothing
    // that a later start would take for a database.
    const QString marca = u"."_s + QString::number(QCoreApplication::applicationPid()) + u".novo"_s;
    const QString refNova = referencia + marca;
    const QString prodNova = producao + marca;
    auto desfaz = [&] {
        QFile::remove(refNova);
        QFile::remove(prodNova);
    };
    bool ok = CriaBancoVazio(refNova, EsquemaReferencia(), &falha) &&
              CriaBancoVazio(prodNova, EsquemaProducao(), &falha);
    if (ok) {
        Banco ref(BDJUVOTAB.nomeConexao() + u"_CRIACAO"_s);
        try {
            if (!ref.abre(QString(), refNova, &falha))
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
            ok = false;
        }
    }
    if (ok && !QFile::rename(refNova, referencia)) {
        falha = u"NÃO FOI POSSÍVEL DAR O NOME "_s + referencia;
        ok = false;
    }
    if (ok && !QFile::rename(prodNova, producao)) {
        falha = u"NÃO FOI POSSÍVEL DAR O NOME "_s + producao;
        QFile::remove(referencia);
        ok = false;
    }
    if (!ok) {
        desfaz();
        if (erro)
            *erro = falha;
    }
    return ok;
}

bool TDMJUVO::ConectaBancos(const QString &caminhoBanco, QString *erro)
{
    const QString producao = ArquivoProducao(caminhoBanco);
    const QString referencia = ArquivoReferencia(caminhoBanco);
    // A local installation opens the files through the embedded engine.
    const QString servidor = SistemaLocal == 1 ? Servidor : QString();
    QString falha;

    if (producao.isEmpty()) {
        falha = u"CAMINHO DO BANCO DE DADOS NÃO INDICADO"_s;
    } else if (SistemaLocal != 1 && !QFileInfo::exists(producao)) {
        falha = u"BANCO DE DADOS NÃO ENCONTRADO: "_s + producao;
    } else if (SistemaLocal != 1 && !QFileInfo::exists(referencia)) {
        falha = u"BANCO DE DADOS NÃO ENCONTRADO: "_s + referencia;
    } else {
        // A commit across both databases cut between its two phases left
        // transactions in limbo: they are settled before anything is read.
        try {
            AcertaTransacoesEmLimbo(servidor, {referencia, producao});
        } catch (const ErroBanco &) {
            // Reported, if it matters, by the connection or the first read.
        }
    }

    bool ok = falha.isEmpty();
    // Right after a restart the previous instance may still be letting go
    // of the files: a few short waits before giving up.
    for (int tentativa = 0; ok; ++tentativa) {
        ok = BDJUVOTAB.abre(servidor, referencia, &falha) && BDJUVO.abre(servidor, producao, &falha);
        if (ok || tentativa >= 10 || !falha.contains(u"lock"_s, Qt::CaseInsensitive))
            break;
        BDJUVOTAB.fecha();
        ok = true;
        QThread::msleep(300);
    }
    if (ok) {
        MomentoSessao = Agora();
        DataSessao = MomentoSessao.date();
        InstalaEncerramentoPorSinal();
    }
    if (!ok) {
        UltimoErroConexao = falha;
        if (erro)
            *erro = falha;
    }
    return ok;
}

namespace {

// A control table holds one row; databases made before that was enforced
// may hold copies (a start that could not read its row inserted another):
// the oldest row is kept, and the unique index forbids any second row.
void GaranteControleUnico(Banco &banco)
{
    Consulta existe(banco, u"SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'UQ_TB_CONTROLE'"_s);
    existe.executa();
    if (existe.temLinha())
        return;
    try {
        banco.iniciaTransacao();
        banco.executa(u"DELETE FROM TB_CONTROLE WHERE RDB$DB_KEY <> "
                      u"(SELECT FIRST 1 RDB$DB_KEY FROM TB_CONTROLE ORDER BY RDB$DB_KEY)"_s);
        banco.executa(IndiceControleUnico());
        banco.confirma();
    } catch (const ErroBanco &) {
        banco.desfaz();
        // Another process may have created it meanwhile.
        Consulta de_novo(banco, u"SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'UQ_TB_CONTROLE'"_s);
        de_novo.executa();
        if (!de_novo.temLinha())
            throw;
    }
}

} // namespace

void TDMJUVO::LeControles()
{
    // A row that cannot be read is an error, never a missing row: inserting
    // another would hide the real one.
    GaranteControleUnico(BDJUVOTAB);
    GaranteControleUnico(BDJUVO);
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
    if (ArquivoConfiguracaoNovo) {
        // A new local installation receives its two empty databases, and
        // only then its configuration file. Empty databases are never made
        // in place of configured ones that cannot be found.
        if (SistemaLocal != 1 && BancosAusentes(CaminhoBanco) && !CriaBancosVazios(CaminhoBanco, &erro)) {
            UltimoErroConexao = erro;
            MostraMensagem(u"ERRO"_s, Linhas({u"NÃO FOI POSSÍVEL CRIAR O BANCO DE DADOS!"_s, erro}), Icone::Erro);
            return false;
        }
        ArquivoIni ini(ArquivoConfiguracao());
        escreveChaves(ini);
        if (ini.grava())
            ArquivoConfiguracaoNovo = false;
        else
            AvisaFalhaConfiguracao(ini.erro());
    }

    if (!ConectaBancos(CaminhoBanco, &erro)) {
        MostraMensagem(u"AVISO"_s, Linhas({u"NÃO FOI POSSÍVEL A CONEXÃO COM O BANCO DE DADOS."_s,
                                           u"FAVOR INDIQUE O CAMINHO DO BANCO DE DADOS NA TELA DE CONFIGURAÇÃO!"_s}));
        if (!mostraConfiguracao || !mostraConfiguracao())
            return false;
        if (!ConectaBancos(CaminhoBanco, &erro))
            return false;
    }
    try {
        LeControles();
    } catch (const ErroBanco &e) {
        UltimoErroConexao = e.texto();
        MostraMensagem(u"ERRO"_s,
                       Linhas({u"NÃO FOI POSSÍVEL LER O CONTROLE DO BANCO DE DADOS!"_s, e.texto()}), Icone::Erro);
        BDJUVO.fecha();
        BDJUVOTAB.fecha();
        return false;
    }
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
