#pragma once

// A month of production in a fresh installation: the managing body, the
// current competence and kit version in both control rows, and attendances
// with their actions and statuses written straight into the tables, as the
// verification leaves them.

#include "comum/Instalacao.h"
#include "util/UFuncoes.h"

#include <QDate>
#include <QVariantMap>

namespace producao
{

inline void executa(Banco &b, const QString &sql, const QVariantMap &p = {})
{
    b.iniciaTransacao();
    b.executa(sql, p);
    b.confirmaRetendo();
}

// The managing body and the kit of a competence, as after a kit import and
// the managing body's registration.
inline void preparaInstalacao(TDMJUVO &dm, const QString &competencia, const QString &nomeGestor)
{
    executa(dm.BDJUVO, QStringLiteral("DELETE FROM TB_GESTOR"));
    executa(dm.BDJUVO,
            QStringLiteral(
                "INSERT INTO TB_GESTOR (SQ_GESTOR, NO_GESTOR, UF_GESTOR, CO_SIGLA, NU_CNPJ, NO_SECRETARIA, "
                "CO_IBGE, TP_SECRETARIA, TP_INSTRUMENTO) VALUES (1, :NOME, 'SP', 'SMS', '46392130000118', "
                ":SEC, '355030', 'M', '1')"),
            {{QStringLiteral("NOME"), nomeGestor},
             {QStringLiteral("SEC"), QStringLiteral("SECRETARIA MUNICIPAL DA SAÚDE")}});
    const QString versao = competencia + QLatin1Char('A');
    executa(dm.BDJUVO, QStringLiteral("UPDATE TB_CONTROLE SET CTR_IND_3 = :V, CTR_IND_4 = :C"),
            {{QStringLiteral("V"), Embaralha(versao)}, {QStringLiteral("C"), Embaralha(competencia)}});
    executa(dm.BDJUVOTAB, QStringLiteral("UPDATE TB_CONTROLE SET BDQEP = :V"),
            {{QStringLiteral("V"), Embaralha(versao)}});
    dm.LeControles();
    dm.LeGestor();
    dm.DataSessao = QDate(2016, 1, 5);
}

inline void limpaAtendimentos(TDMJUVO &dm)
{
    executa(dm.BDJUVO, QStringLiteral("DELETE FROM TB_ATENDIMENTO_ACOES"));
    executa(dm.BDJUVO, QStringLiteral("DELETE FROM TB_ATENDIMENTO"));
}

// An attendance: the minimal one with the given statuses, then any column
// changed by name.
inline void atendimento(TDMJUVO &dm, int sq, const QString &movimento, const QString &cmptAtendimento,
                        const QString &fase, const QString &situacao, const QVariantMap &colunas = {})
{
    dm.BDJUVO.iniciaTransacao();
    InsereAtendimentoMinimo(dm.BDJUVO, sq, movimento);
    QVariantMap p = colunas;
    p.insert(QStringLiteral("NU_CMPT_ATENDIMENTO"), cmptAtendimento);
    p.insert(QStringLiteral("ST_FASE"), fase);
    p.insert(QStringLiteral("ST_ATENDIMENTO"), situacao);
    QStringList sets;
    QVariantMap valores{{QStringLiteral("SQ"), sq}, {QStringLiteral("MOV"), movimento}};
    int i = 0;
    for (auto it = p.begin(); it != p.end(); ++it, ++i) {
        const QString nome = QStringLiteral("V%1").arg(i);
        sets << it.key() + QStringLiteral(" = :") + nome;
        valores.insert(nome, it.value());
    }
    dm.BDJUVO.executa(QStringLiteral("UPDATE TB_ATENDIMENTO SET ") + sets.join(QStringLiteral(", ")) +
                          QStringLiteral(" WHERE SQ_ATENDIMENTO = :SQ AND NU_CMPT_MOVIMENTO = :MOV"),
                      valores);
    dm.BDJUVO.confirmaRetendo();
}

struct Acao {
    int linha;
    QString procedimento;
    QDate realizacao;
    QVariant quantidade;
    QString servico, classificacao, cnsProfissional, cbo, local;
};

inline void acao(TDMJUVO &dm, int sq, const QString &movimento, const Acao &a)
{
    executa(dm.BDJUVO,
            QStringLiteral(
                "INSERT INTO TB_ATENDIMENTO_ACOES (SQ_ATENDIMENTO_ACOES, NU_CMPT_MOVIMENTO_ACOES, NU_LINHA, "
                "CO_PROCEDIMENTO, DT_REALIZACAO, NU_QUANTIDADE, CO_SERVICO, CO_CLASSIFICACAO, "
                "NU_CNS_PROFISSIONAL, CO_CBO, CO_INE, CO_LOCAL_REALIZACAO) VALUES (:SQ, :MOV, :L, :P, :D, "
                ":Q, :S, :C, :CNS, :CBO, '0000000000', :LOCAL)"),
            {{QStringLiteral("SQ"), sq},
             {QStringLiteral("MOV"), movimento},
             {QStringLiteral("L"), a.linha},
             {QStringLiteral("P"), a.procedimento},
             {QStringLiteral("D"), a.realizacao},
             {QStringLiteral("Q"), a.quantidade},
             {QStringLiteral("S"), a.servico},
             {QStringLiteral("C"), a.classificacao},
             {QStringLiteral("CNS"), a.cnsProfissional},
             {QStringLiteral("CBO"), a.cbo},
             {QStringLiteral("LOCAL"), a.local}});
}

// A checked attendance of the movement with simple actions numbered as given.
inline void atendimentoComAcoes(TDMJUVO &dm, int sq, const QString &movimento, const QString &fase,
                                const QString &situacao, const QList<int> &linhas,
                                const QString &cmpt = QString())
{
    atendimento(dm, sq, movimento, cmpt.isEmpty() ? movimento : cmpt, fase, situacao);
    for (int l : linhas)
        acao(dm, sq, movimento,
             Acao{l, QStringLiteral("0301080208"), QDate(2015, 12, 1), 1, QStringLiteral("115"),
                  QStringLiteral("001"), QStringLiteral("980016287380843"), QStringLiteral("225133"),
                  QStringLiteral("C")});
}

// Reads what is committed now (the shared transaction's snapshot is renewed).
inline QString texto(Banco &b, const QString &sql, const QVariantMap &p = {})
{
    if (b.transacaoAtiva())
        b.confirmaRetendo();
    Consulta c(b);
    c.executa(sql, p);
    return c.temLinha() ? c.valor(0).toString() : QString();
}

} // namespace producao
