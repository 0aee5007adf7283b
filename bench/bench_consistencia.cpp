// Speed of the pending verification on one competence of 10,000 attendances
// with two actions each (one in ten with a finding), against a bare pass
// that only reads the same attendances and actions and writes their status
// in one transaction.
//
//   bench_consistencia [ATENDIMENTOS]
//
// Prints, from one run: the verification through the core (as the window
// runs it) and through juvo-cli verificar (a process of its own), in
// attendances per second; the bare pass; their ratio; and where the
// verification's time goes, measured phase by phase with the same pieces.

#include "BaseConsistencia.h"
#include "consistency/UConsistencia.h"
#include "consistency/UDMConsistencia.h"
#include "consistency/VerificacaoPendencia.h"
#include "data/InsercaoEmLote.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace BaseConsistencia;

namespace
{

QTextStream &saida()
{
    static QTextStream s(stdout);
    return s;
}

double segundos(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e9;
}

QString taxa(int n, double s)
{
    return QString::number(n / s, 'f', 0);
}

// The competence, loaded as the production import would: one transaction,
// prepared inserts.
void carrega(TDMJUVO &dm, int quantidade)
{
    TransacaoLote t({&dm.BDJUVO});
    const QVariantMap modelo = AtendimentoValido(1);
    QStringList nomes, marcas;
    for (auto it = modelo.begin(); it != modelo.end(); ++it) {
        nomes << it.key();
        marcas << u':' + it.key();
    }
    InsercaoEmLote a(
        t, dm.BDJUVO,
        u"INSERT INTO TB_ATENDIMENTO (%1) VALUES (%2)"_s.arg(nomes.join(u','), marcas.join(u',')));
    InsercaoEmLote acao(
        t, dm.BDJUVO,
        u"INSERT INTO TB_ATENDIMENTO_ACOES (SQ_ATENDIMENTO_ACOES, NU_CMPT_MOVIMENTO_ACOES, NU_LINHA, "
        u"CO_PROCEDIMENTO, DT_REALIZACAO, NU_QUANTIDADE) VALUES (:SQ, :CMPT, :L, :P, '2026-01-12', 1)"_s);
    for (int sq = 1; sq <= quantidade; ++sq) {
        QVariantMap v = modelo;
        v[u"SQ_ATENDIMENTO"_s] = sq;
        v[u"NO_PACIENTE"_s] = u"PACIENTE %1"_s.arg(sq);
        if (sq % 10 == 0)
            v[u"TP_SEXO"_s] = u"m"_s;
        for (auto it = v.begin(); it != v.end(); ++it)
            a.liga(it.key(), it.value());
        if (!a.executa())
            throw ErroBanco(a.ultimoErro());
        for (int linha = 1; linha <= 2; ++linha) {
            acao.liga(u"SQ"_s, sq);
            acao.liga(u"CMPT"_s, Competencia);
            acao.liga(u"L"_s, linha);
            acao.liga(u"P"_s, linha == 1 ? ProcedimentoSimples : ProcedimentoComAutorizacao);
            if (!acao.executa())
                throw ErroBanco(acao.ultimoErro());
        }
    }
    t.confirma();
}

// Reads every attendance of the competence and its actions and writes its
// status, on a connection of its own, in one transaction: the least a
// verification has to do.
double passagemCrua(TDMJUVO &dm)
{
    QElapsedTimer relogio;
    relogio.start();
    Banco b(u"PASSAGEM_CRUA"_s);
    if (!b.abre(dm.BDJUVO.servidor(), dm.BDJUVO.arquivo()))
        throw ErroBanco(u"conexão"_s);
    b.iniciaTransacao();
    qsizetype lidas = 0;
    {
        TransacaoLote t({&b});
        InsercaoEmLote u(t, b,
                         u"UPDATE TB_ATENDIMENTO SET ST_ATENDIMENTO=:ST, ST_FASE = :FS "
                         u"WHERE SQ_ATENDIMENTO=:SQ AND NU_CMPT_MOVIMENTO = :CMPT"_s);
        QList<QPair<int, QString>> chaves;
        {
            Consulta a(
                b, u"SELECT * FROM TB_ATENDIMENTO WHERE NU_CMPT_MOVIMENTO = :CMPT ORDER BY SQ_ATENDIMENTO"_s);
            a.liga(u"CMPT"_s, Competencia);
            a.executa();
            // Every row comes whole from the server; only the key is taken.
            while (a.proximo())
                chaves.append({a.valor(0).toInt(), a.valor(1).toString()});
        }
        Consulta acoes(b, u"SELECT * FROM TB_ATENDIMENTO_ACOES WHERE SQ_ATENDIMENTO_ACOES = :SQ "
                          u"AND NU_CMPT_MOVIMENTO_ACOES = :CMPT ORDER BY NU_LINHA"_s);
        for (const auto &[sq, cmpt] : chaves) {
            acoes.liga(u"SQ"_s, sq).liga(u"CMPT"_s, cmpt);
            acoes.executa();
            while (acoes.proximo())
                lidas += acoes.texto(u"CO_PROCEDIMENTO"_s).size();
            u.texto(0, u"0");
            u.texto(1, u"1");
            u.inteiro(2, sq);
            u.texto(3, cmpt);
            u.executa();
        }
        b.desfaz();
        t.confirma();
    }
    Q_UNUSED(lidas);
    return segundos(relogio);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int quantidade = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;

    InstalacaoTeste inst;
    if (!inst.inicia()) {
        saida() << u"não foi possível criar a instalação\n"_s;
        return 1;
    }
    TDMJUVO &dm = *inst.dm;
    PreencheReferencia(dm);
    DefineCompetencia(dm, Competencia);
    QElapsedTimer relogio;
    relogio.start();
    carrega(dm, quantidade);
    saida() << u"competência %1: %2 atendimentos com 2 ações cada, carregados em %3 s\n"_s.arg(Competencia)
                   .arg(quantidade)
                   .arg(segundos(relogio), 0, 'f', 2);
    saida().flush();

    // No snapshot of the bench's own stays open: it would keep every old
    // version of the rows alive, and the first reader after it ends would
    // pay for collecting them all.
    dm.BDJUVO.desfaz();
    dm.BDJUVOTAB.desfaz();
    auto verifica = [&](ResultadoVerificacao &r) {
        TDMConsistencia dmc(dm);
        QElapsedTimer t;
        t.start();
        r = VerificaPendencia(dmc, Competencia, ModoVerificacao::Todos);
        return segundos(t);
    };
    auto processo = [&](int &status, qsizetype &linhas) {
        QProcess cli;
        QElapsedTimer t;
        t.start();
        cli.start(QStringLiteral(JUVO_CLI), {u"--pasta"_s, inst.pasta.path(), u"verificar"_s});
        cli.waitForFinished(-1);
        const double s = segundos(t);
        status = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
        linhas = cli.readAllStandardOutput().count('\n');
        return s;
    };
    auto mediana = [](QList<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    auto lista = [](const QList<double> &v) {
        QStringList l;
        for (double x : v)
            l << QString::number(x, 'f', 3);
        return l.join(u" "_s);
    };

    // One round of each warms the cache; then three rounds, each pass
    // finding the old versions left by exactly one pass before it.
    ResultadoVerificacao r;
    int status = 0;
    qsizetype linhas = 0;
    passagemCrua(dm);
    verifica(r);
    QList<double> cruas, nucleos, processos;
    for (int rodada = 0; rodada < 3; ++rodada) {
        cruas << passagemCrua(dm);
        nucleos << verifica(r);
        if (r.situacao != ResultadoVerificacao::Concluida) {
            saida() << u"a verificação falhou: %1\n"_s.arg(r.erro);
            return 1;
        }
        processos << processo(status, linhas);
        if (status != 0) {
            saida() << u"juvo-cli verificar terminou com status %1\n"_s.arg(status);
            return 1;
        }
    }
    const double crua = mediana(cruas), nucleo = mediana(nucleos), cli = mediana(processos);
    saida()
        << u"passagem crua (lê atendimentos e ações, grava a situação): mediana %1 s = %2 atendimentos/s [%3]\n"_s
               .arg(crua, 0, 'f', 3)
               .arg(taxa(quantidade, crua))
               .arg(lista(cruas));
    saida() << u"verificação pelo núcleo (como a janela, modo Todos): mediana %1 s = %2 atendimentos/s [%3]; "
               u"%4 sem erro, %5 com erro\n"_s.arg(nucleo, 0, 'f', 3)
                   .arg(taxa(quantidade, nucleo))
                   .arg(lista(nucleos))
                   .arg(r.semErro)
                   .arg(r.comErro);
    saida() << u"juvo-cli verificar (o processo inteiro, partida incluída): mediana %1 s = %2 atendimentos/s "
               u"[%3]; "
               u"%4 linhas impressas\n"_s.arg(cli, 0, 'f', 3)
                   .arg(taxa(quantidade, cli))
                   .arg(lista(processos))
                   .arg(linhas);
    saida() << u"razão sobre a passagem crua: núcleo %1x, juvo-cli %2x\n"_s.arg(nucleo / crua, 0, 'f', 2)
                   .arg(cli / crua, 0, 'f', 2);
    saida().flush();

    // Where the time goes: the run's steps, one by one, with the same pieces.
    {
        TDMConsistencia dmc(dm);
        QElapsedTimer t;
        t.start();
        dmc.CarregaTabelas();
        const double tabelas = segundos(t);
        t.start();
        dmc.IniciaTransacao();
        const QList<AtendimentoConsistencia> lista = dmc.SelecionaAtendimentos(Competencia, false);
        const double selecao = segundos(t);
        t.start();
        dmc.ExcluirConsistenciaCompetencia(Competencia);
        const double exclusao = segundos(t);
        t.start();
        QString procedimento;
        for (const AtendimentoConsistencia &a : lista)
            dmc.PrimeiraAcao(a.SqAtendimento, a.CmptMovimento, procedimento);
        const double acoes = segundos(t);
        TConsistencia regras(dmc);
        QList<bool> resultados;
        resultados.reserve(lista.size());
        t.start();
        for (const AtendimentoConsistencia &a : lista)
            resultados << regras.ConsistirRegistro(a, Competencia);
        const double consistir = segundos(t);
        t.start();
        for (int i = 0; i < lista.size(); ++i)
            dmc.AtualizaAtendimento(lista[i].SqAtendimento, lista[i].CmptMovimento,
                                    resultados[i] ? u"1"_s : u"0"_s, u"1"_s);
        const double situacao = segundos(t);
        t.start();
        dmc.Confirma();
        const double confirma = segundos(t);
        const double total = tabelas + selecao + exclusao + consistir + situacao + confirma;
        auto parte = [&](const QString &nome, double s) {
            saida() << u"  %1 %2 s (%3%)\n"_s.arg(nome.leftJustified(58))
                           .arg(s, 0, 'f', 3)
                           .arg(100 * s / total, 0, 'f', 0);
        };
        saida() << u"onde vai o tempo (passos medidos em separado, total %1 s):\n"_s.arg(total, 0, 'f', 3);
        parte(u"as sete tabelas de códigos"_s, tabelas);
        parte(u"seleção dos atendimentos (SELECT *, lidos para a memória)"_s, selecao);
        parte(u"exclusão dos achados antigos da competência"_s, exclusao);
        parte(u"regras (com a leitura da primeira ação e os achados)"_s, consistir);
        parte(u"  das quais: leitura da primeira ação de cada atendimento"_s, acoes);
        parte(u"atualização da situação"_s, situacao);
        parte(u"confirmação"_s, confirma);
    }
    saida().flush();
    return 0;
}
