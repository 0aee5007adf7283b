/*
 * Turns report attendances into 43 values each and writes them either as a one-sheet xlsx
 * spreadsheet or as a semicolon-separated Windows-1252 text file with CRLF lines. Both formats
 * take their values from the same builder, so the headings, the two number-format column indexes
 * and the text widths all rely on its order. The spreadsheet is built by libxlsxwriter in a
 * temporary file and then copied into the target device. The file-name variants write through
 * QSaveFile, so the named file is replaced only when everything was written. The optional progress
 * callback gets the count of attendances written so far.
 */
#include "reports/ExportacaoAtendimentos.h"

#include "util/UFuncoes.h"
#include "util/Win1252.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// Used both as the worksheet name and as the document title, passed to the library in UTF-8.
const QString kNomePlanilha = u"Planilha de Atendimentos"_s;
// Columns C and AL (from 0) carry the number format.
constexpr int kColunaCNES = 2;
constexpr int kColunaClassificacao = 37;
// The widths of the text file's first 23 values.
constexpr int kLarguras[23] = {6, 6, 7,  15, 11, 10, 30, 15, 1,  10, 7, 3,
                               2, 4, 30, 30, 30, 5,  10, 8,  11, 11, 10};

// An invalid date, such as an unset one, gives an empty value rather than text.
QString data(const QDate &d)
{
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

QString quantidade(const QVariant &q)
{
    // A null quantity gives an empty value; otherwise it is the integer as decimal text, for
    // example 3 gives "3".
    return q.isNull() ? QString() : QString::number(q.toLongLong());
}

// The 43 values in the order of the headings; the name is the registry's in
// the spreadsheet and the attendance's own in the text file.
QStringList valores(const AtendimentoRelatorio &a, bool nomeDoRegistro)
{
    // A default action stands in when the attendance has none, so the action columns take its
    // default-constructed members.
    static const AcaoRelatorio semAcao;
    const AcaoRelatorio &acao = a.PrimeiraAcao() ? *a.PrimeiraAcao() : semAcao;
    const bool temAcao = a.PrimeiraAcao() != nullptr;
    // Index 2 is CNES and index 37 the action's classification, matching kColunaCNES and
    // kColunaClassificacao; inserting a value here shifts those columns, the headings and the
    // kLarguras widths.
    return {a.CmptMovimento,
            a.CmptAtendimento,
            a.CNES,
            a.CNS,
            a.CPF,
            data(a.DataInicial),
            nomeDoRegistro ? a.NomeRegistro : a.NomePaciente,
            a.Prontuario,
            a.Sexo,
            data(a.DataNascimento),
            a.Municipio,
            a.Nacionalidade,
            a.RacaCor,
            a.Etnia,
            a.NomeMae,
            a.NomeResponsavel,
            a.Logradouro,
            a.NumeroLogradouro,
            a.Complemento,
            a.CEP,
            a.Celular,
            a.Telefone,
            data(a.DataEncerramento),
            a.Origem,
            a.Encerramento,
            a.CaraterAtendimento,
            a.CIDPrincipal,
            a.CIDCausas,
            a.CoberturaESF,
            a.CNESESF,
            a.Destino,
            a.Situacao,
            a.SituacaoRua,
            a.UsuarioDroga,
            acao.Procedimento,
            temAcao ? quantidade(acao.Quantidade) : QString(),
            acao.Servico,
            acao.Classificacao,
            acao.CNSProfissional,
            acao.CBO,
            acao.LocalRealizacao,
            a.Autorizacao,
            data(acao.Realizacao)};
}

// Copies a whole file into the device.
bool copia(const QString &origem, QIODevice *destino, QString *erro)
{
    QFile f(origem);
    if (!f.open(QIODevice::ReadOnly)) {
        if (erro)
            *erro = f.errorString();
        return false;
    }
    // 64 KiB blocks are read into a stack buffer until read returns 0 at the end of the file.
    char bloco[65536];
    for (;;) {
        const qint64 lidos = f.read(bloco, sizeof bloco);
        // A negative count is a read error, reported with the source file's message.
        if (lidos < 0) {
            if (erro)
                *erro = f.errorString();
            return false;
        }
        if (lidos == 0)
            return true;
        // A short write counts as a failure and takes the device's message.
        if (destino->write(bloco, lidos) != lidos) {
            if (erro)
                *erro = destino->errorString();
            return false;
        }
    }
}

// Writes through a device into a file that takes its name only when whole.
template <typename Escrita> bool gravaArquivo(const QString &arquivo, QString *erro, Escrita &&escrita)
{
    // QSaveFile writes to a temporary file and renames it onto the target only in commit.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly)) {
        if (erro)
            *erro = f.errorString();
        return false;
    }
    // When the writer fails it has already set erro; cancelWriting keeps any existing file as it
    // was.
    if (!escrita(&f)) {
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (erro)
            *erro = f.errorString();
        return false;
    }
    return true;
}

} // namespace

const QStringList &TitulosPlanilhaAtendimentos()
{
    // These are the spreadsheet's first-row headings, in the order of the values.
    static const QStringList t = {u"NU_CMPT_MOVIMENTO"_s,
                                  u"NU_CMPT_ATENDIMENTO"_s,
                                  u"CO_CNES"_s,
                                  u"NU_PACIENTE_CNS"_s,
                                  u"NU_PACIENTE_CPF"_s,
                                  u"DT_INICIAL"_s,
                                  u"NO_PACIENTE"_s,
                                  u"NU_PRONTUARIO"_s,
                                  u"TP_SEXO"_s,
                                  u"DT_NASCIMENTO"_s,
                                  u"CO_MUNICIPIO"_s,
                                  u"CO_NACIONALIDADE"_s,
                                  u"CO_RACA_COR"_s,
                                  u"CO_ETNIA"_s,
                                  u"NO_PACIENTE_MAE"_s,
                                  u"NO_PACIENTE_RESPONSAVEL"_s,
                                  u"DS_LOGRADOURO"_s,
                                  u"NU_LOGRADOURO"_s,
                                  u"DS_COMPLEMENTO"_s,
                                  u"CO_CEP"_s,
                                  u"NU_CELULAR"_s,
                                  u"NO_TELEFONE"_s,
                                  u"DT_ENCERRAMENTO"_s,
                                  u"CO_PACIENTE_ORIGEM"_s,
                                  u"CO_ENCERRAMENTO"_s,
                                  u"CO_CARACTER_ATENDIMENTO"_s,
                                  u"CO_CID_PRINCIPAL"_s,
                                  u"CO_CID_CAUSAS"_s,
                                  u"ST_COB_EST_SAUDE_FAMILIA"_s,
                                  u"CO_CNES_ESF"_s,
                                  u"CO_PACIENTE_DESTINO"_s,
                                  u"ST_ATENDIMENTO"_s,
                                  u"ST_PACIENTE_SITUACAO_RUA"_s,
                                  u"ST_PACIENTE_USUARIO_DROGA"_s,
                                  u"CO_PROCEDIMENTO"_s,
                                  u"NO_QUANTIDADE"_s,
                                  u"CO_SERVICO"_s,
                                  u"CO_CLASSIFICACAO"_s,
                                  u"NU_CNS_PROFISSIONAL"_s,
                                  u"CO_CBO"_s,
                                  u"CO_LOCAL_REALIZACAO"_s,
                                  u"NU_AUTORIZACAO"_s,
                                  u"DT_REALIZACAO"_s};
    return t;
}

QStringList ValoresPlanilhaAtendimento(const AtendimentoRelatorio &atendimento)
{
    // Trimming also drops the blanks of a value made only of blanks, so such a cell is written as
    // empty.
    QStringList v = valores(atendimento, true);
    // Cells hold the values without the blanks of the CHAR columns.
    for (QString &s : v)
        s = s.trimmed();
    return v;
}

bool GravaPlanilhaAtendimentos(QIODevice *destino, const QList<AtendimentoRelatorio> &atendimentos,
                               QString *erro, const ProgressoGravacao &progresso)
{
    // The library writes a named file: a temporary one, copied whole into
    // the device.
    QTemporaryFile temporario;
    // The temporary file is only created here and then closed so the library can open it by name;
    // the QTemporaryFile object keeps it until the function returns.
    if (!temporario.open()) {
        if (erro)
            *erro = temporario.errorString();
        return false;
    }
    temporario.close();
    // The name is converted to the local 8-bit encoding that the C library expects.
    const QByteArray caminho = QFile::encodeName(temporario.fileName());

    // Rows go out as they are written (the workbook is not held in memory).
    lxw_workbook_options opcoes{};
    // In constant-memory mode the rows must go out in increasing order, which is why the header is
    // written first and then each row in turn.
    opcoes.constant_memory = LXW_TRUE;
    lxw_workbook *livro = workbook_new_opt(caminho.constData(), &opcoes);
    if (!livro) {
        if (erro)
            *erro = u"não foi possível criar a planilha"_s;
        return false;
    }
    const QByteArray nome = kNomePlanilha.toUtf8();
    lxw_doc_properties propriedades{};
    propriedades.title = const_cast<char *>(nome.constData());
    workbook_set_properties(livro, &propriedades);
    lxw_worksheet *folha = workbook_add_worksheet(livro, nome.constData());
    // One format is shared by both number-format columns.
    lxw_format *numerico = workbook_add_format(livro);
    format_set_num_format(numerico, kFormatoNumericoPlanilha);

    // Columns wide enough for their heading and the longest value.
    const QStringList &titulos = TitulosPlanilhaAtendimentos();
    // Each width starts at its heading's length and grows to the longest value; the cap is 60 plus
    // 2 margin. A 15-character CNS under a 7-character heading gives 17; a 100-character name
    // gives 62.
    QList<int> larguras(titulos.size());
    for (int c = 0; c < titulos.size(); ++c)
        larguras[c] = int(titulos[c].size());
    // Every row's values are built before any cell is written, so the widths are known first.
    QList<QStringList> linhas;
    linhas.reserve(atendimentos.size());
    for (const AtendimentoRelatorio &a : atendimentos) {
        linhas.append(ValoresPlanilhaAtendimento(a));
        for (int c = 0; c < titulos.size(); ++c)
            larguras[c] = std::max(larguras[c], int(linhas.last()[c].size()));
    }
    for (int c = 0; c < titulos.size(); ++c)
        worksheet_set_column(folha, lxw_col_t(c), lxw_col_t(c), std::min(larguras[c], 60) + 2, nullptr);

    // The first failure stops all further writes, but the workbook is still closed below.
    lxw_error falha = LXW_NO_ERROR;
    for (int c = 0; c < titulos.size() && falha == LXW_NO_ERROR; ++c)
        falha = worksheet_write_string(folha, 0, lxw_col_t(c), titulos[c].toUtf8().constData(), nullptr);
    for (int l = 0; l < linhas.size() && falha == LXW_NO_ERROR; ++l) {
        const lxw_row_t linha = lxw_row_t(l + 1);
        for (int c = 0; c < titulos.size() && falha == LXW_NO_ERROR; ++c) {
            lxw_format *formato = c == kColunaCNES || c == kColunaClassificacao ? numerico : nullptr;
            const QString &v = linhas[l][c];
            // Empty values are skipped, except in the two numeric columns, where a blank cell
            // carries the format.
            if (v.isEmpty()) {
                if (formato)
                    falha = worksheet_write_blank(folha, linha, lxw_col_t(c), formato);
                continue;
            }
            // Every value, numbers included, is written as a UTF-8 string.
            falha = worksheet_write_string(folha, linha, lxw_col_t(c), v.toUtf8().constData(), formato);
        }
        // Progress counts data rows from 1 and leaves out the header.
        if (progresso)
            progresso(l + 1);
    }
    // Closing is always done; its error is kept only when writing went well, so the first error is
    // the one reported.
    const lxw_error fechamento = workbook_close(livro);
    if (falha == LXW_NO_ERROR)
        falha = fechamento;
    if (falha != LXW_NO_ERROR) {
        if (erro)
            *erro = QString::fromUtf8(lxw_strerror(falha));
        return false;
    }
    // The device gets the file only after the workbook has been closed without error.
    return copia(temporario.fileName(), destino, erro);
}

bool GravaPlanilhaAtendimentos(const QString &arquivo, const QList<AtendimentoRelatorio> &atendimentos,
                               QString *erro, const ProgressoGravacao &progresso)
{
    // erro is filled either by the inner writer or by gravaArquivo when opening or committing
    // fails.
    return gravaArquivo(arquivo, erro, [&](QIODevice *d) {
        return GravaPlanilhaAtendimentos(d, atendimentos, erro, progresso);
    });
}

const QString &CabecalhoTextoAtendimentos()
{
    // The heading line is joined with semicolons and has no trailing separator, unlike the data
    // lines.
    static const QString c =
        u"NU_CMPT_MOVIMENTO;NU_CMPT_ATENDIMENTO;CO_CNES;NU_PACIENTE_CNS;NU_PACIENTE_CPF;DT_INICIAL;NO_"
        u"PACIENTE;"
        u"NU_PRONTUARIO;TP_SEXO;DT_NASCIMENTO;CO_MUNICIPIO;CO_NACIONALIDADE;CO_RACA_COR;CO_ETNIA;NO_PACIENTE_"
        u"MAE;"
        u"NO_PACIENTE_RESPONSAVEL;DS_LOGRADOURO;NU_LOGRADOURO;DS_COMPLEMENTO;CO_CEP;NU_CELULAR;NU_TELEFONE;"
        u"DT_ENCERRAMENTO;CO_PACIENTE_ORIGEM;CO_ENCERRAMENTO;CO_CARACTER_ATENDIMENTO;CO_CID_PRINCIPAL;"
        u"CO_CID_CAUSAS;ST_COB_EST_SAUDE_FAMILIA;CO_CNES_ESF;CO_PACIENTE_DESTINO;ST_ATENDIMENTO;"
        u"ST_PACIENTE_SITUACAO_RUA;ST_PACIENTE_USUARIO_DROGA;CO_PROCEDIMENTO;NU_QUANTIDADE;CO_SERVICO;"
        u"CO_CLASSIFICACAO;CO_CNS_PROFISSIONAL;CO_CBO;CO_LOCAL_REALIZACAO;NU_AUTORIZACAO;DT_REALIZACAO"_s;
    return c;
}

QString LinhaTextoAtendimento(const AtendimentoRelatorio &atendimento)
{
    // The text file carries the attendance's own patient name, not the registry's.
    const QStringList v = valores(atendimento, false);
    QString linha;
    linha.reserve(400);
    for (int i = 0; i < v.size(); ++i) {
        // Values 0 to 22 are filled by CompletaDireita to their kLarguras width with blanks; for
        // example, the CPF at index 4 goes to 11 and the name at index 6 to 30. The rest are
        // written as they are.
        linha += i < 23 ? CompletaDireita(v[i], kLarguras[i], u" "_s) : v[i];
        // Every value, the last one included, is followed by ';'.
        linha += u';';
    }
    return linha;
}

bool GravaTextoAtendimentos(QIODevice *destino, const QList<AtendimentoRelatorio> &atendimentos,
                            QString *erro, const ProgressoGravacao &progresso)
{
    auto escreve = [&](const QString &linha) {
        bool representavel = true;
        // Each line is encoded together with its CRLF ending.
        const QByteArray bytes = Win1252::codifica(linha, &representavel) + "\r\n";
        if (!representavel) {
            // The database holds Windows-1252 text: anything else is not
            // turned into another letter.
            if (erro)
                *erro = u"caractere sem representação em Windows-1252: "_s + linha.trimmed();
            return false;
        }
        if (destino->write(bytes) != bytes.size()) {
            if (erro)
                *erro = destino->errorString();
            return false;
        }
        return true;
    };
    // The header goes first; if it fails, no attendance is written.
    if (!escreve(CabecalhoTextoAtendimentos()))
        return false;
    int gravados = 0;
    for (const AtendimentoRelatorio &a : atendimentos) {
        if (!escreve(LinhaTextoAtendimento(a)))
            return false;
        // Progress gets the count of attendance lines written, after each one.
        if (progresso)
            progresso(++gravados);
    }
    return true;
}

bool GravaTextoAtendimentos(const QString &arquivo, const QList<AtendimentoRelatorio> &atendimentos,
                            QString *erro, const ProgressoGravacao &progresso)
{
    // The same text writer runs through QSaveFile, so a failed line leaves the target file
    // untouched.
    return gravaArquivo(arquivo, erro, [&](QIODevice *d) {
        return GravaTextoAtendimentos(d, atendimentos, erro, progresso);
    });
}
