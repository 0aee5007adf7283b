/*
 * Reads, checks and stores the managing-body row of TB_GESTOR, and supplies the state list its
 * form uses. LeGestorRegistrado fills a DadosGestor from the first row returned, and
 * VerificaGestor lists the blank required fields. GravaGestor reads the current row to choose
 * between insert and update inside one NaTransacaoRetendo call, then calls DMJUVO->LeGestor.
 * EstadosGestor and PosicaoEstado map between a two-letter UF and its line in the list.
 */
#include "registries/Gestor.h"

#include "data/UDMJUVO.h"
#include "data/UFuncoesBanco.h"
#include "util/UFuncoes.h"

using namespace Qt::StringLiterals;

const QStringList &EstadosGestor()
{
    // Each entry is the UF, a comma, then the state name without accents; the list is built once,
    // on the first call.
    static const QStringList estados = {
        u"AC,ACRE"_s,           u"AL,ALAGOAS"_s,        u"AM,AMAZONAS"_s,          u"AP,AMAPA"_s,
        u"BA,BAHIA"_s,          u"CE,CEARA"_s,          u"DF,DISTRITO FEDERAL"_s,  u"ES,ESPIRITO SANTO"_s,
        u"GO,GOIAS"_s,          u"MA,MARANHAO"_s,       u"MG,MINAS GERAIS"_s,      u"MS,MATO GROSSO DO SUL"_s,
        u"MT,MATO GROSSO"_s,    u"PA,PARA"_s,           u"PB,PARAIBA"_s,           u"PE,PERNAMBUCO"_s,
        u"PI,PIAUI"_s,          u"PR,PARANA"_s,         u"RJ,RIO DE JANEIRO"_s,    u"RN,RIO GRANDE DO NORTE"_s,
        u"RO,RONDONIA"_s,       u"RR,RORAIMA"_s,        u"RS,RIO GRANDE DO SUL"_s, u"SC,SANTA CATARINA"_s,
        u"SE,SERGIPE"_s,        u"SP,SAO PAULO"_s,      u"TO,TOCANTINS"_s,
    };
    return estados;
}

int PosicaoEstado(const QString &uf)
{
    const QStringList &e = EstadosGestor();
    for (int i = 0; i < e.size(); ++i)
        if (e[i].left(2) == uf)
            return i;
    return 0;
}

bool LeGestorRegistrado(DadosGestor &d)
{
    // The query has no WHERE or ORDER BY, so with several rows the first one returned is taken.
    Consulta c(DMJUVO->BDJUVO, u"SELECT * FROM TB_GESTOR "_s);
    c.executa();
    // On an empty table, d keeps whatever it already held.
    if (!c.temLinha())
        return false;
    d.sq = c.inteiro(u"SQ_GESTOR"_s);
    d.nome = c.texto(u"NO_GESTOR"_s);
    d.uf = c.texto(u"UF_GESTOR"_s);
    d.sigla = c.texto(u"CO_SIGLA"_s);
    d.cnpj = c.texto(u"NU_CNPJ"_s);
    d.secretaria = c.texto(u"NO_SECRETARIA"_s);
    d.ibge = c.texto(u"CO_IBGE"_s);
    d.tipoSecretaria = c.texto(u"TP_SECRETARIA"_s);
    return true;
}

QStringList VerificaGestor(const DadosGestor &d, QList<int> *campos)
{
    QStringList erros;
    // Adds the message and its input index only when the condition holds, so the two lists stay
    // paired in the same order.
    auto falta = [&](bool condicao, int campo, const QString &linha) {
        if (!condicao)
            return;
        erros << linha;
        if (campos)
            campos->append(campo);
    };
    falta(d.nome.trimmed().isEmpty(), 0, u"Nome do órgão responsável não informado"_s);
    falta(d.uf.trimmed().isEmpty(), 1, u"UF não informada"_s);
    falta(d.sigla.trimmed().isEmpty(), 2, u"Sigla não informada"_s);
    falta(d.cnpj.trimmed().isEmpty(), 3, u"CNPJ não informado"_s);
    falta(d.secretaria.trimmed().isEmpty(), 4, u"Nome da Secretaria não informado"_s);
    falta(d.ibge.isEmpty(), 5, u"IBGE não informado"_s);
    return erros;
}

void GravaGestor(const DadosGestor &d)
{
    NaTransacaoRetendo(DMJUVO->BDJUVO, [&](Banco &b) {
        DadosGestor atual;
        // Whether a row exists decides between INSERT and UPDATE; the existing row's key is reused
        // for the update.
        const bool existe = LeGestorRegistrado(atual);
        // Both statements share P2..P9. left(2) cuts a list entry such as "SP,SAO PAULO" to "SP",
        // any type other than exactly "M" becomes "E" (so "m" is stored as "E"), and
        // TP_INSTRUMENTO is always "1".
        QVariantMap p = {
            {u"P2"_s, d.nome.trimmed()},
            {u"P3"_s, d.uf.left(2)},
            {u"P4"_s, d.sigla},
            {u"P5"_s, RetiraMascara(d.cnpj).trimmed()},
            {u"P6"_s, d.secretaria.trimmed()},
            {u"P7"_s, d.ibge.trimmed()},
            {u"P8"_s, d.tipoSecretaria == u"M"_s ? u"M"_s : u"E"_s},
            {u"P9"_s, u"1"_s},
        };
        if (!existe) {
            // A non-positive value from the generator throws before anything is written.
            const int sq = ProximoValorGerador(u"GEN_GESTOR"_s);
            if (sq <= 0)
                throw ErroBanco(u"ERRO AO CAPTURAR O ID!"_s);
            p.insert(u"P1"_s, sq);
            // The VALUES list is positional, so it relies on TB_GESTOR's columns being in the
            // order P1..P9.
            b.executa(u"INSERT INTO TB_GESTOR VALUES (:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9) "_s, p);
        } else {
            // The update finds the row by its existing key; P1 is not bound here.
            p.insert(u"SQ"_s, atual.sq);
            b.executa(u"UPDATE TB_GESTOR SET \n"
                      u"NO_GESTOR\t    = :P2, \n"
                      u"UF_GESTOR     = :P3, \n"
                      u"CO_SIGLA\t    = :P4, \n"
                      u"NU_CNPJ       = :P5, \n"
                      u"NO_SECRETARIA = :P6, \n"
                      u"CO_IBGE       = :P7, \n"
                      u"TP_SECRETARIA = :P8, \n"
                      u"TP_INSTRUMENTO= :P9  \n"
                      u"WHERE SQ_GESTOR = :SQ"_s,
                      p);
        }
    });
    // Reached only when NaTransacaoRetendo returns normally; a throw from it skips the reload.
    DMJUVO->LeGestor();
}
