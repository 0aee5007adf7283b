#include "data/UFuncoesBanco.h"

#include "data/UDMJUVO.h"
#include "util/Mensagens.h"
#include "util/UFuncoes.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Generator and index names go into the statement text; only plain
// identifiers pass.
bool identificadorValido(const QString &nome)
{
    static const QRegularExpression re(u"^[A-Z][A-Z0-9_$]{0,62}$"_s);
    return re.match(nome).hasMatch();
}

bool anoValido(const QString &ano)
{
    static const QRegularExpression re(u"^[0-9]{4}$"_s);
    return re.match(ano).hasMatch();
}

// Runs a lookup on the reference database and moves to its first row;
// false when there is none. A code longer than its column cannot be in the
// table: the server says so with a truncation error when the first row is
// fetched, which for a lookup means "not found"; other errors go on to the
// caller.
bool primeiraLinha(Consulta &c, const QString &sql, const QVariantMap &parametros)
{
    try {
        c.executa(sql, parametros);
        return c.temLinha();
    } catch (const ErroBanco &e) {
        if (e.texto().contains(u"string right truncation"_s))
            return false;
        throw;
    }
}

bool existe(const QString &sql, const QVariantMap &parametros)
{
    Consulta c(DMJUVO->BDJUVOTAB);
    return primeiraLinha(c, sql, parametros);
}

bool existe(const QString &sql, const QString &codigo)
{
    return existe(sql, QVariantMap{{u"P0"_s, codigo}});
}

} // namespace

int ProximoValorGerador(const QString &gerador)
{
    try {
        if (!identificadorValido(gerador))
            throw ErroBanco(u"nome de gerador inválido"_s);
        Consulta c(DMJUVO->BDJUVO, u"SELECT GEN_ID("_s + gerador + u",1) SEQUENCIA FROM RDB$DATABASE"_s);
        c.executa();
        if (!c.temLinha())
            throw ErroBanco(u"sem valor"_s);
        return c.inteiro(u"SEQUENCIA"_s);
    } catch (const ErroBanco &) {
        MostraMensagem(u"ERRO"_s, u"ERRO AO CAPTURAR O ID!"_s, Icone::Erro, Botoes::OkCancelar);
        return 0;
    }
}

void ZeraGerador(const QString &gerador)
{
    try {
        if (!identificadorValido(gerador))
            throw ErroBanco(u"nome de gerador inválido"_s);
        DMJUVO->BDJUVO.executa(u" SET GENERATOR "_s + gerador + u" TO 0 "_s);
    } catch (const ErroBanco &) {
        MostraMensagem(u"ERRO"_s, u"ERRO AO ZERAR O ID!"_s, Icone::Erro, Botoes::OkCancelar);
    }
}

bool ExisteGeradorAtendimento(const QString &ano)
{
    // User generators carry a null system flag on old servers and 0 on
    // Firebird 3; both count.
    Consulta c(DMJUVO->BDJUVO, u"SELECT RDB$GENERATOR_NAME "
                               u"FROM RDB$GENERATORS "
                               u"WHERE (RDB$SYSTEM_FLAG IS NULL OR RDB$SYSTEM_FLAG = 0) "
                               u"  AND RDB$GENERATOR_NAME = :GEN"_s);
    c.liga(u"GEN"_s, u"GEN_ATENDIMENTO_"_s + ano);
    c.executa();
    if (c.temLinha())
        return true;
    // A generator created after the shared transaction started is not in
    // its snapshot of the catalogue, but the engine already knows it.
    if (!anoValido(ano))
        return false;
    try {
        Consulta g(DMJUVO->BDJUVO, u"SELECT GEN_ID(GEN_ATENDIMENTO_"_s + ano + u", 0) FROM RDB$DATABASE"_s);
        g.executa();
        return g.temLinha();
    } catch (const ErroBanco &) {
        return false;
    }
}

void CriaGeradorAtendimento(const QString &ano)
{
    if (!anoValido(ano))
        return;
    // Created and committed on a connection of its own, so that pending
    // work of the shared transaction is neither committed nor lost, and the
    // first attendance of the year receives its key at once.
    Banco ddl(DMJUVO->BDJUVO.nomeConexao() + u"_DDL"_s);
    if (!ddl.abre(DMJUVO->BDJUVO.servidor(), DMJUVO->BDJUVO.arquivo()))
        return;
    try {
        ddl.iniciaTransacao();
        ddl.executa(u"CREATE GENERATOR GEN_ATENDIMENTO_"_s + ano);
        ddl.confirma();
    } catch (const ErroBanco &) {
        // Already there (or created meanwhile by another workstation).
        ddl.desfaz();
    }
}

int ProximoSequencialAtendimento()
{
    const QString ano = DMJUVO->CompetenciaAtual.left(4);
    if (!ExisteGeradorAtendimento(ano))
        CriaGeradorAtendimento(ano);
    return ProximoValorGerador(u"GEN_ATENDIMENTO_"_s + ano);
}

bool ExisteEtnia(const QString &codigo)
{
    return existe(u"SELECT * FROM TB_ETNIA WHERE CO_ETNIA =:P0"_s, codigo);
}

bool ExisteRacaCor(const QString &codigo)
{
    return existe(u"SELECT * FROM TB_RACA_COR WHERE CO_RACA_COR =:P0"_s, codigo);
}

bool ExisteNacionalidade(const QString &codigo)
{
    return existe(u"SELECT * FROM TB_NACIONALIDADE WHERE CO_NACIONALIDADE =:P0"_s, codigo);
}

bool ExisteTipoLogradouro(const QString &codigo)
{
    return existe(u"SELECT * FROM TB_TIPO_LOGRADOURO WHERE CO_TIPO_LOGRADOURO =:P0"_s, codigo);
}

bool ExisteCID(const QString &codigo)
{
    return existe(u"SELECT * FROM TB_CID WHERE CO_CID =:P0"_s, codigo.trimmed());
}

bool ExisteCEP(const QString &codigo)
{
    return existe(u"SELECT * FROM TB_CEP WHERE CO_CEP =:P0"_s, codigo);
}

bool ExisteCBO(const QString &codigo)
{
    return existe(u"SELECT * FROM TB_CBO WHERE CO_CBO =:P0"_s, codigo);
}

bool ExisteOrigemPSI(const QString &codigo)
{
    return existe(u"SELECT * FROM TB_ORIGEM_PSI WHERE CO_ORIGEM_PSI =:P0"_s, codigo);
}

bool ExisteDestinoPSI(const QString &codigo)
{
    return existe(u"SELECT * FROM TB_DESTINO_PSI WHERE CO_DESTINO_PSI =:P0"_s, codigo);
}

bool CBOCompativelProcedimento(const QString &procedimento, const QString &cbo, const QString &competencia)
{
    Consulta c(DMJUVO->BDJUVOTAB);
    // No occupation listed for the procedure (or no such procedure): no
    // restriction.
    if (!primeiraLinha(c, u"SELECT CO_CBO FROM RL_PROCEDIMENTO_CBO WHERE CO_PROCEDIMENTO =:P0 AND DT_CMPT =:P1"_s,
                       {{u"P0"_s, procedimento}, {u"P1"_s, competencia}}))
        return true;
    do {
        if (c.texto(u"CO_CBO"_s) == cbo)
            return true;
    } while (c.proximo());
    return false;
}

bool ProcedimentoDoInstrumento(const QString &procedimento, const QString &competencia)
{
    return existe(u"SELECT TP_DOCUMENTO \n"
                  u"FROM TB_PROCEDIMENTO\n"
                  u"WHERE TP_DOCUMENTO ='A'\n"
                  u"AND DT_CMPT =:CMPT\n"
                  u"AND CO_PROCEDIMENTO  =:PROC"_s,
                  QVariantMap{{u"CMPT"_s, competencia}, {u"PROC"_s, procedimento}});
}

ResultadoProcedimento ProcedimentoValido(const QString &procedimento, const QString &competencia)
{
    ResultadoProcedimento r;
    // Answered from the keyed row (a code may be given by its beginning);
    // an empty code names no procedure.
    const QString codigo = procedimento.trimmed();
    if (!codigo.isEmpty()) {
        Consulta c(DMJUVO->BDJUVOTAB);
        if (primeiraLinha(c,
                         u"SELECT FIRST 1 ST_EXIGE_AUTORIZACAO FROM TB_PROCEDIMENTO "
                         u"WHERE DT_CMPT = :CMPT AND CO_PROCEDIMENTO STARTING WITH :PROC "
                         u"ORDER BY CO_PROCEDIMENTO"_s,
                          {{u"CMPT"_s, competencia}, {u"PROC"_s, codigo.toUpper()}})) {
            r.valido = true;
            r.exigeAutorizacao = CompletaDireita(c.texto(u"ST_EXIGE_AUTORIZACAO"_s), 1, u"N"_s) == u"S"_s;
        }
    }
    if (DMJUVO)
        DMJUVO->ExigeAutorizacao = r.exigeAutorizacao;
    return r;
}

void AtualizaEstatisticasIndices(Banco &banco)
{
    QStringList indices;
    try {
        Consulta c(banco, u"SELECT RDB$INDEX_NAME FROM RDB$INDICES "
                          u"WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"_s);
        c.executa();
        while (c.proximo())
            indices << c.valor(0).toString().trimmed();
    } catch (const ErroBanco &) {
        return;
    }
    const bool emTransacao = banco.transacaoAtiva();
    for (const QString &indice : std::as_const(indices)) {
        if (!identificadorValido(indice))
            continue;
        try {
            banco.iniciaTransacao();
            banco.executa(u"SET STATISTICS INDEX "_s + indice);
            banco.confirma();
        } catch (const ErroBanco &) {
            banco.desfaz();
        }
    }
    if (emTransacao) {
        try {
            banco.iniciaTransacao();
        } catch (const ErroBanco &) {
        }
    }
}
