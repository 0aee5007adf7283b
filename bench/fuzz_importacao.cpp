// Fuzz targets of the production import (libFuzzer; built by
// bench/fuzz_importacao.sh, never by the ordinary build).
//
// fuzz_linha_producao: any bytes through the line reader and the field
// reading of the header, attendance and action lines.
//
// fuzz_importacao: any bytes imported as a production file into a real
// installation (embedded engine, in a temporary folder), empty before each
// input. A run either fails and leaves the database and the folder as they
// were, or commits the whole file: every attendance line either inserted or
// listed as existing, the rows in the database exactly those it counts, the
// error file present exactly when something was left out. Anything else
// aborts, and libFuzzer keeps the input.
//
// With JUVO_FUZZ_SEMENTES set to a folder, a few files written with the
// export's writer are put there first, as the corpus to start from.

#include "ArquivosImportacao.h"
#include "exchange/LeituraProducao.h"
#include "exchange/UDMImportacao.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;
using namespace producao;
using namespace importacao;

namespace
{

// Prints the broken rule and its detail to stderr, then aborts. libFuzzer reports the abort as a
// crash and keeps the input that caused it.
void falha(const char *o_que, const QString &detalhe = QString())
{
    std::fprintf(stderr, "INVARIANTE VIOLADA: %s %s\n", o_que, qPrintable(detalhe));
    std::abort();
}

// Writes the four seed files semente0 to semente3 into the folder, creating the folder first. Each
// file is built line by line with the export's line writers, joined by arquivo, then written by
// grava.
void gravaSementes(const QString &pasta)
{
    QDir().mkpath(pasta);
    // a is the default attendance. b and n change only the fields listed: b has another name, a
    // CPF, another start date and no CNS; n has neither CNS, CPF nor SISTEMA_ORIGEM.
    const QMap<QString, QString> a = atendimento();
    const QMap<QString, QString> b = atendimento({{u"NO_PACIENTE"_s, u"ANA SOUZA"_s},
                                                  {u"NU_PACIENTE_CNS"_s, QString()},
                                                  {u"NU_PACIENTE_CPF"_s, u"98765432100"_s},
                                                  {u"DT_INICIAL"_s, u"20151210"_s}});
    const QMap<QString, QString> n = atendimento({{u"NO_PACIENTE"_s, u"SEM NADA"_s},
                                                  {u"NU_PACIENTE_CNS"_s, QString()},
                                                  {u"NU_PACIENTE_CPF"_s, QString()},
                                                  {u"SISTEMA_ORIGEM"_s, QString()}});
    // The seeds cover, in order: two attendances with their actions, one action with a second
    // procedure; the same attendance twice; several actions of a plus one of b, whose attendance
    // is not in the file; and a header with competence 201601, an attendance for n, an empty line
    // and a line beginning "99".
    const QList<QList<QByteArray>> arquivos = {
        {linhaCabecalho(), linhaAtendimento(a), linhaAcao(a),
         linhaAcao(a, {{u"CO_PROCEDIMENTO"_s, u"0301080232"_s}}), linhaAtendimento(b), linhaAcao(b)},
        {linhaCabecalho(), linhaAtendimento(a), linhaAcao(a), linhaAtendimento(a), linhaAcao(a)},
        {linhaCabecalho(), linhaAtendimento(a), linhaAcao(a),
         linhaAcao(a, {{u"CO_PROCEDIMENTO"_s, u"0301010072"_s}}), linhaAcao(b), linhaAcao(a)},
        {linhaCabecalho(u"201601"_s), linhaAtendimento(n), linhaAcao(n), "", linhaAtendimento(a), "99 OUTRA"},
    };
    for (int i = 0; i < arquivos.size(); ++i)
        grava(QDir(pasta).filePath(u"semente%1"_s.arg(i)), arquivo(arquivos[i]));
}

#ifdef JUVO_FUZZ_LINHA

// Feeds the bytes through LeitorLinhasProducao from an in-memory QBuffer. Each line it yields goes
// through the header reading and both line layouts, and any accepted value that breaks a rule
// below aborts.
void leLinhas(const uint8_t *dados, size_t tamanho)
{
    QByteArray bytes(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    LeitorLinhasProducao leitor(b);
    QStringList valores;
    QString causa;
    qint64 total = 0;
    while (leitor.proxima()) {
        const QByteArray &l = leitor.linha();
        // The stored line may hold fewer bytes than comprimento() reports, but never more, and
        // never more than MaximoGuardado.
        if (l.size() > LeitorLinhasProducao::MaximoGuardado || l.size() > leitor.comprimento())
            falha("linha guardada maior que o permitido");
        // Summed over all lines, this may not exceed the input size, which is checked after the
        // loop; a reader that counted bytes twice would trip it.
        total += leitor.comprimento();
        // The results are discarded: these two calls run here only so that any crash inside them
        // on arbitrary lines surfaces.
        LeCabecalhoProducao(l);
        CabecalhoProducaoValido(l);
        for (const LeituraLinhaProducao *layout :
             {&LeituraLinhaProducao::Atendimento(), &LeituraLinhaProducao::Acao()}) {
            // Each line is tried against both layouts, and valores and causa are reused between
            // tries.
            if (layout->le(l, valores, &causa)) {
                // An accepted line must yield exactly one value per layout field. The loop below
                // relies on this to pair value i with campos()[i].
                if (valores.size() != layout->campos().size())
                    falha("valores a menos");
                for (qsizetype i = 0; i < valores.size(); ++i) {
                    const CampoLido &c = layout->campos()[i];
                    // A Data field must always parse as an ISO date; a DataOpcional field may be
                    // empty but otherwise must parse too.
                    if ((c.leitura == LeituraCampo::Data ||
                         (c.leitura == LeituraCampo::DataOpcional && !valores[i].isEmpty())) &&
                        !QDate::fromString(valores[i], Qt::ISODate).isValid())
                        falha("data aceita que não é data", valores[i]);
                    // No accepted value may hold C0 controls (below 0x20), DEL (0x7F) or C1
                    // controls (0x80 to 0x9F).
                    for (QChar ch : valores[i])
                        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F ||
                            (ch.unicode() >= 0x80 && ch.unicode() < 0xA0))
                            falha("byte que não é texto aceito", valores[i]);
                }
            } else if (causa.isEmpty()) {
                // A refused line must come with a cause.
                falha("recusa sem causa");
            }
        }
    }
    if (total > qint64(tamanho))
        falha("mais bytes lidos que os dados");
}

#else

// Holds the single installation that every input is imported into: a temporary folder, a message
// recorder put in place as the message service, the data module opened on that folder, and the
// path the input is written to. usa is declared after mensagens, so the recorder it points at is
// constructed first.
struct Instalacao {
    QTemporaryDir pasta;
    MensagensGravadas mensagens;
    UsaServicoMensagens usa{&mensagens};
    std::unique_ptr<TDMJUVO> dm;
    QString arquivo;
};
// Created once in LLVMFuzzerInitialize and used by every call of importa.
Instalacao *g = nullptr;

// How the inputs ended, printed at exit.
qint64 g_situacoes[4] = {};

// Runs at exit through std::atexit. The array is indexed by the numeric value of situacao, so the
// four labels follow that order.
void imprimeSituacoes()
{
    std::fprintf(stderr, "importadas: %lld, com restrições: %lld, recusadas: %lld, desfeitas: %lld\n",
                 g_situacoes[0], g_situacoes[1], g_situacoes[2], g_situacoes[3]);
}

// Splits on '\n' only, so a line ending in "\r\n" still counts, and an empty trailing piece never
// matches the prefix.
qint64 contaLinhasDoTipo(const QByteArray &bytes, const char *tipo)
{
    qint64 n = 0;
    for (const QByteArray &l : bytes.split('\n'))
        if (l.startsWith(tipo))
            ++n;
    return n;
}

// Writes the input to the fixed file, imports it through TDMImportacao, then checks the database
// and the error file against the returned result. Because the tables are emptied after each input,
// the row counts read after the import are exactly what this one run left.
void importa(const uint8_t *dados, size_t tamanho)
{
    const QByteArray bytes(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
    TDMJUVO &dm = *g->dm;
    if (!grava(g->arquivo, bytes))
        falha("não gravou a entrada");
    // Taken before the import, so its existence afterwards tells whether this run wrote an error
    // file.
    const QString erros = TDMImportacao::CaminhoErros(g->arquivo);
    // Cleared so that the count of shown messages below belongs to this input alone.
    g->mensagens.limpa();
    TDMImportacao i(dm);
    const ResultadoImportacaoProducao r = i.ImportaArquivoProducao(g->arquivo);
    const int atendimentos = conta(dm, u"TB_ATENDIMENTO"_s);
    const int acoes = conta(dm, u"TB_ATENDIMENTO_ACOES"_s);
    const int pacientes = conta(dm, u"TB_PACIENTE"_s);
    const bool temErros = QFileInfo::exists(erros);
    ++g_situacoes[int(r.situacao)];
    // Every outcome must show exactly one message box.
    if (g->mensagens.mostradas.size() != 1)
        falha("caixas de mensagem", QString::number(g->mensagens.mostradas.size()));
    switch (r.situacao) {
    case ResultadoImportacaoProducao::Importada:
    case ResultadoImportacaoProducao::ImportadaComRestricoes: {
        if (atendimentos != r.atendimentos || acoes != r.acoes || pacientes != r.pacientesNovos)
            falha("linhas no banco diferentes das contadas", u"%1/%2 %3/%4 %5/%6"_s.arg(atendimentos)
                                                                 .arg(r.atendimentos)
                                                                 .arg(acoes)
                                                                 .arg(r.acoes)
                                                                 .arg(pacientes)
                                                                 .arg(r.pacientesNovos));
        // Each line starting with "15" is accounted for exactly once. For example, three such
        // lines with one already present must give atendimentos 2 and atendimentosExistentes 1.
        if (r.atendimentos + r.atendimentosExistentes != contaLinhasDoTipo(bytes, "15"))
            falha("linhas de atendimento não contadas");
        // Inserted and refused actions together may fall short of the lines starting with "16",
        // but may never exceed them.
        if (r.acoes + r.acoesRecusadas > contaLinhasDoTipo(bytes, "16"))
            falha("ações demais");
        // Something was left out exactly when an attendance already existed or an action was
        // refused. Both the error file and the ImportadaComRestricoes situation must agree with
        // that.
        const bool restricoes = r.atendimentosExistentes + r.acoesRecusadas > 0;
        if (temErros != restricoes ||
            (r.situacao == ResultadoImportacaoProducao::ImportadaComRestricoes) != restricoes)
            falha("arquivo de erros");
        if (restricoes) {
            QFile f(erros);
            f.open(QIODevice::ReadOnly);
            // The error file must hold four more "\r\n" line ends than the items left out; one
            // existing attendance and two refused actions give 7.
            if (f.readAll().count("\r\n") != 4 + r.atendimentosExistentes + r.acoesRecusadas)
                falha("linhas do arquivo de erros");
        }
        break;
    }
    case ResultadoImportacaoProducao::Recusada:
    case ResultadoImportacaoProducao::Falhou:
        // A refused or failed import must leave the tables empty and write no error file.
        if (atendimentos || acoes || pacientes)
            falha("importação desfeita deixou linhas no banco");
        if (temErros)
            falha("importação desfeita deixou arquivo de erros");
        break;
    }
    // Empty again for the next input.
    if (atendimentos || acoes || pacientes) {
        // Reached only when a row remains. The three tables are emptied so that the next input
        // starts on the empty database the checks above assume.
        executa(dm.BDJUVO, u"DELETE FROM TB_ATENDIMENTO_ACOES"_s);
        executa(dm.BDJUVO, u"DELETE FROM TB_ATENDIMENTO"_s);
        executa(dm.BDJUVO, u"DELETE FROM TB_PACIENTE"_s);
    }
    // Removed every time, so a leftover file cannot satisfy the next input's temErros check.
    QFile::remove(erros);
}

#endif

} // namespace

// Runs once before any input. The QCoreApplication is static, so it lives for the whole process.
// Seeds are written when JUVO_FUZZ_SEMENTES names a folder, and for the import target the
// installation is built and prepared here, once.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    const QString sementes = qEnvironmentVariable("JUVO_FUZZ_SEMENTES");
    if (!sementes.isEmpty())
        gravaSementes(sementes);
#ifndef JUVO_FUZZ_LINHA
    g = new Instalacao;
    g->dm = std::make_unique<TDMJUVO>(g->pasta.path());
    // A data module that cannot start aborts with its last connection error, before any input
    // runs.
    if (!g->dm->Inicia())
        falha("instalação", g->dm->UltimoErroConexao);
    // Prepared with competence 201512 and a destination name, then the procedures are loaded.
    preparaInstalacao(*g->dm, u"201512"_s, u"SECRETARIA DE DESTINO"_s);
    procedimentos(*g->dm);
    // Every input overwrites this one file.
    g->arquivo = g->pasta.filePath(u"AAFUZZ.DEZ"_s);
    std::atexit(imprimeSituacoes);
#endif
    return 0;
}

// Picks the target at compile time through JUVO_FUZZ_LINHA and always returns 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
#ifdef JUVO_FUZZ_LINHA
    leLinhas(dados, tamanho);
#else
    importa(dados, tamanho);
#endif
    return 0;
}
