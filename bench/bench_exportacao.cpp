// Speed of the production export on one competence of 10,000 attendances
// with two actions each, against a bare pass that only reads the same rows
// in the export's order; and of the backup and restore of that database,
// next to gbak doing the same on it.
//
//   bench_exportacao [ATENDIMENTOS]
//
// Prints, from one run: the export's whole time (counts, control field,
// file, marking, delivery report) with the time of each step, the bare
// pass and their ratio; the backup and the restore through the core, and
// gbak's backup and restore with the same options.

#include "Producao.h"
#include "data/CopiaSeguranca.h"
#include "data/InsercaoEmLote.h"
#include "exchange/UDMExportacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace producao;

namespace
{

const QString kCompetencia = u"202601"_s;

QTextStream &saida()
{
    static QTextStream s(stdout);
    return s;
}

double segundos(qint64 nanos)
{
    return nanos / 1e9;
}

QString s(double v)
{
    return QString::number(v, 'f', 3) + u" s"_s;
}

// The competence, loaded as the production import would: one transaction,
// prepared inserts; every column an export writes has a value.
void carrega(TDMJUVO &dm, int quantidade)
{
    TransacaoLote t({&dm.BDJUVO});
    InsercaoEmLote a(
        t, dm.BDJUVO,
        u"INSERT INTO TB_ATENDIMENTO (SQ_ATENDIMENTO, NU_CMPT_MOVIMENTO, NU_CMPT_ATENDIMENTO, "
        u"TP_INSTRUMENTO, CO_CNES, "
        u"DT_INICIAL, SQ_PACIENTE, ST_PACIENTE_SEM_CPF_REGCIVIL, NU_PRONTUARIO, NU_PACIENTE_CNS, "
        u"NU_PACIENTE_CPF, "
        u"NO_PACIENTE, TP_SEXO, CO_NACIONALIDADE, DT_NASCIMENTO, CO_RACA_COR, CO_ETNIA, NO_PACIENTE_MAE, "
        u"NO_PACIENTE_RESPONSAVEL, CO_CEP, CO_MUNICIPIO, SG_UF, CO_TIPO_LOGRADOURO, DS_LOGRADOURO, "
        u"NU_LOGRADOURO, "
        u"DS_COMPLEMENTO, DS_BAIRRO, NU_CELULAR, NU_TELEFONE, DS_EMAIL, ST_PACIENTE_SITUACAO_RUA, "
        u"CO_PACIENTE_ORIGEM, "
        u"ST_PACIENTE_USUARIO_DROGA, TP_DROGA, CO_CID_PRINCIPAL, CO_CID_CAUSAS, ST_COB_EST_SAUDE_FAMILIA, "
        u"CO_CNES_ESF, CO_PACIENTE_DESTINO, CO_CARATER_ATENDIMENTO, CO_SISTEMA_ORIGEM, ST_ATENDIMENTO, "
        u"ST_FASE) "
        u"VALUES (:SQ, :MOV, :CMPT, '2', :CNES, '2026-01-05', :SQ, 'N', '0000000000', :CNS, '00000000000', "
        u":NOME, 'F', '010', '1980-05-17', '01', '0000', 'MARIA DA CONCEIÇÃO SILVA', 'JOSÉ DA SILVA', "
        u"'01310100', '355030', 'SP', '008', 'AVENIDA PAULISTA', '1578', 'APTO 12', 'BELA VISTA', "
        u"'11987654321', "
        u"'1133334444', 'paciente@exemplo.com.br', 'N', '01', 'S', 'AC', 'F200', 'F102', 'S', '2077396', "
        u"'04', "
        u"'01', '1', '0', '1')"_s);
    InsercaoEmLote acao(
        t, dm.BDJUVO,
        u"INSERT INTO TB_ATENDIMENTO_ACOES (SQ_ATENDIMENTO_ACOES, NU_CMPT_MOVIMENTO_ACOES, NU_LINHA, "
        u"CO_PROCEDIMENTO, DT_REALIZACAO, NU_QUANTIDADE, CO_SERVICO, CO_CLASSIFICACAO, "
        u"NU_CNS_PROFISSIONAL, CO_CBO, CO_INE, CO_LOCAL_REALIZACAO) VALUES (:SQ, :MOV, :L, :P, "
        u"'2026-01-12', :Q, '115', '001', '980016287380843', '225133', '0000000000', 'C')"_s);
    for (int sq = 1; sq <= quantidade; ++sq) {
        a.liga(u"SQ"_s, sq);
        a.liga(u"MOV"_s, kCompetencia);
        a.liga(u"CMPT"_s, kCompetencia);
        // A few establishments and distinct patients, as a month of a CAPS.
        a.liga(u"CNES"_s, sq % 3 == 0 ? u"2077396"_s : u"2023067"_s);
        a.liga(u"CNS"_s, u"8980%1"_s.arg(sq * 7919, 11, 10, QChar(u'0')));
        a.liga(u"NOME"_s, u"PACIENTE NÚMERO %1"_s.arg(sq));
        if (!a.executa())
            throw ErroBanco(a.ultimoErro());
        for (int linha = 1; linha <= 2; ++linha) {
            acao.liga(u"SQ"_s, sq);
            acao.liga(u"MOV"_s, kCompetencia);
            acao.liga(u"L"_s, linha);
            acao.liga(u"P"_s, linha == 1 ? u"0301080208"_s : u"0301080232"_s);
            acao.liga(u"Q"_s, linha);
            if (!acao.executa())
                throw ErroBanco(acao.ultimoErro());
        }
    }
    t.confirma();
}

// Reads every row the export reads, in its order, every column, on a
// connection of its own: the least an export has to do.
double passagemCrua(TDMJUVO &dm)
{
    QElapsedTimer relogio;
    relogio.start();
    Banco b(u"PASSAGEM_CRUA"_s);
    if (!b.abre(dm.BDJUVO.servidor(), dm.BDJUVO.arquivo()))
        throw ErroBanco(u"conexão"_s);
    b.iniciaTransacao();
    Consulta c(b, TDMExportacao::QryExportacao);
    c.liga(u"P0"_s, kCompetencia).liga(u"P1"_s, TDMExportacao::InicioJanela(kCompetencia));
    c.liga(u"P2"_s, u"0"_s).liga(u"P3"_s, u"0"_s);
    c.executa();
    const int colunas = c.registro().count();
    qsizetype soma = 0;
    while (c.proximo())
        for (int i = 0; i < colunas; ++i)
            soma += c.query().value(i).toString().size();
    Q_UNUSED(soma);
    b.desfaz();
    return segundos(relogio.nsecsElapsed());
}

double gbak(const QStringList &argumentos)
{
    QElapsedTimer relogio;
    relogio.start();
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(u"gbak"_s, QStringList{u"-user"_s, u"SYSDBA"_s, u"-password"_s, u"qorbentil"_s} + argumentos);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return -1;
    return segundos(relogio.nsecsElapsed());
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
    preparaInstalacao(dm, kCompetencia, u"SECRETARIA MUNICIPAL DE SAÚDE"_s);
    QElapsedTimer relogio;
    relogio.start();
    carrega(dm, quantidade);
    saida() << u"competência %1: %2 atendimentos com 2 ações cada, carregados em %3\n"_s.arg(kCompetencia)
                   .arg(quantidade)
                   .arg(s(segundos(relogio.nsecsElapsed())));
    saida().flush();

    passagemCrua(dm); // the first pass brings the pages into the cache
    const double crua = passagemCrua(dm);

    // The export, with the moment each step ends.
    QTemporaryDir pasta;
    qint64 inicio = 0, contagens = 0, controle = 0, linhas = 0, protocolo = 0, fim = 0;
    ProgressoExportacao p;
    p.iniciou = [&] { contagens = relogio.nsecsElapsed(); };
    p.maximo = [&](int) { controle = relogio.nsecsElapsed(); };
    p.valor = [&](int) { linhas = relogio.nsecsElapsed(); };
    p.abreProtocolo = [&](const QString &) { protocolo = relogio.nsecsElapsed(); };
    TDMExportacao exportacao(dm);
    relogio.restart();
    inicio = relogio.nsecsElapsed();
    const ResultadoExportacao r = exportacao.Exporta(u"BENCH"_s, pasta.path(), p);
    fim = relogio.nsecsElapsed();
    if (r.situacao != ResultadoExportacao::Concluida) {
        saida() << u"a exportação falhou: "_s << r.mensagem << u'\n';
        return 1;
    }
    const double total = segundos(fim - inicio);
    saida() << u"\nexportação: %1 atendimentos, %2 ações, arquivo de %3 bytes\n"_s.arg(r.atendimentos)
                   .arg(r.acoes)
                   .arg(QFileInfo(r.arquivo).size());
    saida() << u"  contagens                     "_s << s(segundos(contagens - inicio)) << u'\n';
    saida() << u"  campo de controle e totais    "_s << s(segundos(controle - contagens)) << u'\n';
    saida() << u"  linhas do arquivo             "_s << s(segundos(linhas - controle)) << u'\n';
    saida() << u"  marcação, confirmação e protocolo "_s << s(segundos(protocolo - linhas)) << u'\n';
    saida() << u"  total                         "_s << s(total) << u"  ("_s
            << QString::number(r.atendimentos / total, 'f', 0) << u" atendimentos/s)\n"_s;
    saida() << u"passagem crua (lê as mesmas linhas na mesma ordem): "_s << s(crua) << u'\n';
    saida() << u"razão exportação / passagem crua: "_s << QString::number(total / crua, 'f', 2) << u'\n';
    saida().flush();

    // The marking and its commit apart: the same statement run again on
    // the attendances set back to their checked phase.
    {
        executa(dm.BDJUVO, u"UPDATE TB_ATENDIMENTO SET ST_FASE = '1', DT_EXPORTACAO = NULL"_s);
        TDMExportacao e(dm);
        e.ContaAtendimentos(); // the connection and its snapshot
        QElapsedTimer t;
        t.start();
        const int marcados = e.AtualizaExportacao();
        const double marcacao = segundos(t.nsecsElapsed());
        t.restart();
        e.Confirma();
        const double confirmacao = segundos(t.nsecsElapsed());
        Consulta fw(dm.BDJUVO, u"SELECT MON$FORCED_WRITES FROM MON$DATABASE"_s);
        fw.executa();
        const bool sincrono = fw.temLinha() && fw.valor(0).toInt() == 1;
        saida()
            << u"  dos quais: marcação de %1 atendimentos %2, sua confirmação %3 (gravação síncrona %4)\n\n"_s
                   .arg(marcados)
                   .arg(s(marcacao), s(confirmacao), sincrono ? u"ligada"_s : u"desligada"_s);
        saida().flush();
    }

    // Backup and restore of the same database, then gbak with the same options.
    CopiaSeguranca copia(dm);
    relogio.restart();
    const ResultadoCopia b = copia.FazBackup();
    const double backup = segundos(relogio.nsecsElapsed());
    if (!b.ok) {
        saida() << u"o backup falhou: "_s << b.erro << u'\n';
        return 1;
    }
    relogio.restart();
    const ResultadoCopia rest = copia.Restaura(b.arquivo);
    const double restauracao = segundos(relogio.nsecsElapsed());
    if (!rest.ok) {
        saida() << u"a restauração falhou: "_s << rest.erro << u'\n';
        return 1;
    }
    const QString fbk = pasta.filePath(u"gbak.fbk"_s);
    const double gbakBackup = gbak({u"-b"_s, u"-v"_s, u"-nt"_s, u"-limbo"_s, dm.BDJUVO.arquivo(), fbk});
    const double gbakRestauracao = gbak({u"-c"_s, u"-v"_s, u"-use_all_space"_s, u"-p"_s, u"4096"_s, u"-bu"_s,
                                         u"3000"_s, fbk, pasta.filePath(u"gbak.fdb"_s)});
    saida() << u"backup (%1 bytes):     núcleo %2   gbak %3\n"_s.arg(QFileInfo(b.arquivo).size())
                   .arg(s(backup), s(gbakBackup));
    saida() << u"restauração:               núcleo %1   gbak %2\n"_s.arg(s(restauracao), s(gbakRestauracao));
    saida() << u"(a restauração do núcleo inclui a conferência da cópia e a troca dos arquivos)\n"_s;
    return 0;
}
