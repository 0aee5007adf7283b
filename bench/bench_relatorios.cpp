// Speed of the attendance listing's outputs and of the attendance mirror on
// one competence of 10,000 attendances with two actions each, against a
// bare pass that only reads the same rows.
//
//   bench_relatorios [ATENDIMENTOS]
//
// Prints, from one run: the selection (attendances, actions and the names
// of their codes), then the time to write the spreadsheet, the text file
// and the printed listing as PDF, and the mirror's selection and PDF; each
// with its total (selection included) and the ratio of that total to the
// bare read.

#include "Atendimentos.h"
#include "data/InsercaoEmLote.h"
#include "reports/ExportacaoAtendimentos.h"
#include "reports/UDMRelatorio.h"
#include "reports/UQrAtendimento.h"
#include "reports/UQrEspelhoAtendimento.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

QTextStream &saida()
{
    // A single static stream on stdout serves all output. main flushes after the load line so that
    // line shows before the long passes that follow.
    static QTextStream s(stdout);
    return s;
}

double segundos(qint64 nanos)
{
    // Converts nanoseconds to seconds: 1,500,000,000 becomes 1.5.
    return nanos / 1e9;
}

QString s(double v)
{
    // Formats with three decimals: 1.5 becomes "1.500 s".
    return QString::number(v, 'f', 3) + u" s"_s;
}

// The competence, loaded as the production import would: one transaction,
// prepared inserts; every column the listing's files write has a value.
void carrega(TDMJUVO &dm, int quantidade)
{
    // The attendance, action and patient inserts share this transaction, which is confirmed after
    // the last row.
    TransacaoLote t({&dm.BDJUVO});
    // Every attendance gets the same fixed values except SQ, CNES, CNS and NOME. :SQ fills both
    // SQ_ATENDIMENTO and SQ_PACIENTE, tying each attendance to the patient with the same number.
    InsercaoEmLote a(
        t, dm.BDJUVO,
        u"INSERT INTO TB_ATENDIMENTO (SQ_ATENDIMENTO, NU_CMPT_MOVIMENTO, NU_CMPT_ATENDIMENTO, "
        u"TP_INSTRUMENTO, "
        u"CO_CNES, DT_INICIAL, SQ_PACIENTE, ST_PACIENTE_SEM_CPF_REGCIVIL, NU_PRONTUARIO, NU_PACIENTE_CNS, "
        u"NU_PACIENTE_CPF, NO_PACIENTE, TP_SEXO, CO_NACIONALIDADE, DT_NASCIMENTO, CO_RACA_COR, CO_ETNIA, "
        u"NO_PACIENTE_MAE, NO_PACIENTE_RESPONSAVEL, CO_CEP, CO_MUNICIPIO, SG_UF, CO_TIPO_LOGRADOURO, "
        u"DS_LOGRADOURO, NU_LOGRADOURO, DS_COMPLEMENTO, DS_BAIRRO, NU_CELULAR, NU_TELEFONE, "
        u"ST_PACIENTE_SITUACAO_RUA, CO_PACIENTE_ORIGEM, ST_PACIENTE_USUARIO_DROGA, TP_DROGA, "
        u"CO_CID_PRINCIPAL, "
        u"CO_CID_CAUSAS, ST_COB_EST_SAUDE_FAMILIA, CO_CNES_ESF, CO_PACIENTE_DESTINO, DT_ENCERRAMENTO, "
        u"NU_AUTORIZACAO, CO_ENCERRAMENTO, CO_CARATER_ATENDIMENTO, CO_SISTEMA_ORIGEM, ST_ATENDIMENTO, "
        u"ST_FASE) "
        u"VALUES (:SQ, '202601', '202601', '2', :CNES, '2026-01-05', :SQ, 'N', '12345', :CNS, '00000000000', "
        u":NOME, 'F', '010', '1980-05-17', '03', '0001', 'MARIA DA CONCEIÇÃO SILVA', 'JOSÉ DA SILVA', "
        u"'70040010', '530010', 'DF', '081', 'QUADRA 2 BLOCO C', '15', 'APTO 101', 'ASA NORTE', "
        u"'61999998888', "
        u"'6133334444', 'N', '01', 'S', 'AO', 'F102', 'F200', 'S', '2058391', '00', '2026-01-31', "
        u"'5326100000019', '21', '01', '1', '0', '1')"_s);
    InsercaoEmLote acao(
        t, dm.BDJUVO,
        u"INSERT INTO TB_ATENDIMENTO_ACOES (SQ_ATENDIMENTO_ACOES, NU_CMPT_MOVIMENTO_ACOES, NU_LINHA, "
        u"CO_PROCEDIMENTO, DT_REALIZACAO, NU_QUANTIDADE, CO_SERVICO, CO_CLASSIFICACAO, NU_CNS_PROFISSIONAL, "
        u"CO_CBO, CO_INE, CO_LOCAL_REALIZACAO) "
        u"VALUES (:SQ, '202601', :L, :P, '2026-01-12', :L, '115', '001', '898001160662738', '225133', :INE, 'C')"_s);
    InsercaoEmLote paciente(t, dm.BDJUVO,
                            u"INSERT INTO TB_PACIENTE (SQ_PACIENTE, NU_CNS, NU_CPF, NO_PACIENTE) "
                            u"VALUES (:SQ, :CNS, '00000000000', :NOME)"_s);
    for (int sq = 1; sq <= quantidade; ++sq) {
        // The CNS is "8980" plus sq * 7919 padded to eleven digits: sq = 1 gives 898000000007919.
        // The values are distinct and stay 15 characters while sq * 7919 fits in eleven digits.
        const QString cns = u"8980%1"_s.arg(qint64(sq) * 7919, 11, 10, QChar(u'0'));
        const QString nome = u"PACIENTE NÚMERO %1"_s.arg(sq);
        a.liga(u"SQ"_s, sq);
        // Every third attendance (sq 3, 6, 9 ...) goes to CNESB and the rest to CNESA.
        a.liga(u"CNES"_s, sq % 3 == 0 ? Atendimentos::CNESB : Atendimentos::CNESA);
        a.liga(u"CNS"_s, cns);
        a.liga(u"NOME"_s, nome);
        if (!a.executa())
            throw ErroBanco(a.ultimoErro());
        paciente.liga(u"SQ"_s, sq);
        paciente.liga(u"CNS"_s, cns);
        paciente.liga(u"NOME"_s, nome + u" DA SILVA SAURO"_s);
        if (!paciente.executa())
            throw ErroBanco(paciente.ultimoErro());
        for (int linha = 1; linha <= 2; ++linha) {
            acao.liga(u"SQ"_s, sq);
            acao.liga(u"L"_s, linha);
            acao.liga(u"P"_s, linha == 1 ? Atendimentos::ProcedimentoCurto : Atendimentos::ProcedimentoLongo);
            acao.liga(u"INE"_s, linha == 1 ? u"0000123456"_s : u"0000000000"_s);
            if (!acao.executa())
                throw ErroBanco(acao.ultimoErro());
        }
    }
    t.confirma();
}

// Reads the competence's attendances and their actions, every column, on a
// connection of its own: the least any of the outputs has to do.
double leituraCrua(TDMJUVO &dm)
{
    QElapsedTimer relogio;
    // The measured time includes opening the connection and the transaction, as well as both
    // queries.
    relogio.start();
    Banco b(u"LEITURA_CRUA"_s);
    // The read uses a separate connection to the same server and file, so it shares no state with
    // dm's connection.
    if (!b.abre(dm.BDJUVO.servidor(), dm.BDJUVO.arquivo()))
        throw ErroBanco(u"conexão"_s);
    b.iniciaTransacao();
    qsizetype soma = 0;
    for (const QString &sql :
         {u"SELECT * FROM TB_ATENDIMENTO WHERE NU_CMPT_ATENDIMENTO = :C"_s,
          u"SELECT E.* FROM TB_ATENDIMENTO_ACOES E JOIN TB_ATENDIMENTO A ON (A.SQ_ATENDIMENTO = "
          u"E.SQ_ATENDIMENTO_ACOES AND A.NU_CMPT_MOVIMENTO = E.NU_CMPT_MOVIMENTO_ACOES) WHERE "
          u"A.NU_CMPT_ATENDIMENTO = :C"_s}) {
        Consulta c(b, sql);
        c.liga(u"C"_s, Atendimentos::Competencia);
        c.executa();
        // The column count is taken once per query, before the rows are read.
        const int colunas = c.registro().count();
        while (c.proximo())
            for (int i = 0; i < colunas; ++i)
                soma += c.query().value(i).toString().size();
    }
    Q_UNUSED(soma);
    // Nothing was written, so the transaction is undone.
    b.desfaz();
    return segundos(relogio.nsecsElapsed());
}

template <typename Trabalho> double mede(Trabalho &&trabalho)
{
    // Wall time of any callable, in seconds.
    QElapsedTimer relogio;
    relogio.start();
    trabalho();
    return segundos(relogio.nsecsElapsed());
}

} // namespace

int main(int argc, char *argv[])
{
    // The reports are drawn with the toolkit's fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A non-numeric or non-positive argument becomes 1 through max; with no argument the count is
    // 10000.
    const int quantidade = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;

    InstalacaoTeste inst;
    if (!inst.inicia()) {
        saida() << u"não foi possível criar a instalação\n"_s;
        return 1;
    }
    TDMJUVO &dm = *inst.dm;
    // Reference data, competence and manager are set up before the load and outside every timed
    // step.
    Atendimentos::PreencheReferencia(dm);
    Atendimentos::DefineCompetencia(dm);
    Atendimentos::GravaGestor(dm);
    const double carga = mede([&] { carrega(dm, quantidade); });
    saida() << u"competência %1: %2 atendimentos com 2 ações cada, carregados em %3\n\n"_s
                   .arg(Atendimentos::Competencia)
                   .arg(quantidade)
                   .arg(s(carga));
    saida().flush();

    leituraCrua(dm); // the first pass brings the pages into the cache
    // Only the second pass is kept, so crua measures a read from a warm cache.
    const double crua = leituraCrua(dm);

    FiltroAtendimento filtro;
    filtro.Competencia = Atendimentos::Competencia;
    TDMRelatorio relatorio(dm);
    QList<AtendimentoRelatorio> atendimentos;
    const double selecao = mede([&] { atendimentos = relatorio.SelecionaAtendimentos(filtro); });
    // Every later output and ratio assumes the selection returned every loaded attendance; any
    // other count ends the run with 1.
    if (atendimentos.size() != quantidade) {
        saida() << u"a seleção leu %1 atendimentos\n"_s.arg(atendimentos.size());
        return 1;
    }
    const CabecalhoAtendimentos cabecalho = CabecalhoAtendimentos::DaSessao(dm);

    QTemporaryDir pasta;
    const QString xlsx = pasta.filePath(u"atendimentos.xlsx"_s);
    const QString txt = pasta.filePath(u"atendimentos.txt"_s);
    const QString pdf = pasta.filePath(u"atendimentos.pdf"_s);
    const QString espelhoPdf = pasta.filePath(u"espelho.pdf"_s);
    bool ok = true;
    // The write runs before && is evaluated, so each file is always written; ok turns false on the
    // first failure and stays false.
    const double planilha = mede([&] { ok = GravaPlanilhaAtendimentos(xlsx, atendimentos) && ok; });
    const double texto = mede([&] { ok = GravaTextoAtendimentos(txt, atendimentos) && ok; });
    const double listagem = mede([&] { ok = TQrAtendimento(atendimentos, cabecalho).GravaPdf(pdf) && ok; });
    QList<AtendimentoRelatorio> comDescricoes;
    // The mirror gets its own timed selection, in CPF order and with the second argument true, and
    // that time is used as its selection term.
    filtro.OrdemAtendimentos = FiltroAtendimento::Ordem::CPF;
    const double selecaoEspelho =
        mede([&] { comDescricoes = relatorio.SelecionaAtendimentos(filtro, true); });
    const double espelho =
        mede([&] { ok = TQrEspelhoAtendimento(comDescricoes, cabecalho).GravaPdf(espelhoPdf) && ok; });
    if (!ok) {
        saida() << u"um dos arquivos não foi gravado\n"_s;
        return 1;
    }

    auto linha = [&](const QString &nome, double leitura, double escrita, const QString &arquivo) {
        // Example: a selection of 0.400 s plus a write of 0.800 s gives 1.200 s, and with a bare
        // read of 0.300 s the ratio is 4.00.
        const double total = leitura + escrita;
        // leftJustified(32) pads the names so the columns line up.
        saida() << nome.leftJustified(32) << u"seleção "_s << s(leitura) << u" + escrita "_s << s(escrita)
                << u" = "_s << s(total) << u"   razão "_s << QString::number(total / crua, 'f', 2)
                << u"   ("_s << QFileInfo(arquivo).size() << u" bytes)\n"_s;
    };
    saida() << u"leitura crua (as mesmas linhas, todas as colunas): "_s << s(crua) << u"\n"_s;
    saida() << u"(razão: total / leitura crua)\n\n"_s;
    linha(u"planilha (.xlsx)"_s, selecao, planilha, xlsx);
    linha(u"texto (;)"_s, selecao, texto, txt);
    linha(u"listagem impressa (PDF)"_s, selecao, listagem, pdf);
    linha(u"espelho (PDF, uma página cada)"_s, selecaoEspelho, espelho, espelhoPdf);
    return 0;
}
