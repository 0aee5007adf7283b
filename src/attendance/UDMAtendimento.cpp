/*
 * Holds the attendance window's rules and its data module. Free functions settle the key rules:
 * how long an identification must be to count as CPF or CNS, how CPF, CNS and CNES are padded and
 * checked, which characters a field accepts, how drug boxes map to letters and how findings are
 * listed. TDMAtendimento builds the list's filter and count from Filtro and Parametros, deletes
 * attendances, and keeps one record in ClntCadastroAtendimento from IniciaRegistro or
 * AbreRegistro, through GuardaAcao and ExcluiLinha, to Grava. Cabecalho, NumeroPaciente,
 * ContadorLinhas and NovoRegistro describe that record, and FechaRegistro resets them at the start
 * of each opening. Reads call renovaLeitura first, and each write runs in a transaction that is
 * either confirmed or undone.
 */
#include "attendance/UDMAtendimento.h"

#include "consistency/UDMConsistencia.h"
#include "data/Localizacoes.h"
#include "data/UDMJUVO.h"
#include "data/UFuncoesBanco.h"
#include "rules/Validacao.h"
#include "util/UFuncoes.h"

#include <QSqlField>
#include <QSqlQueryModel>

using namespace Qt::StringLiterals;

namespace
{

// FiltraPorErros replaces SQLBase with its own text. ListaDaCompetencia sets this query again.
const QString kBase = u"SELECT * FROM TB_ATENDIMENTO"_s;
const QString kOrdem = u"SQ_ATENDIMENTO"_s;
// Given to AbreListaLocaliza each time the list is opened.
const int kPacoteLista = 100;

// A null that is still typed as text, so it binds as a string parameter. Blank texts become this
// null.
QVariant nulo()
{
    return QVariant(QMetaType::fromType<QString>());
}

// A blank or whitespace-only text becomes nulo(). Any other text is trimmed, so " 99 " gives "99".
QVariant textoOuNulo(const QString &texto)
{
    const QString t = texto.trimmed();
    return t.isEmpty() ? nulo() : QVariant(t);
}

// The current row as a map keyed by upper-cased column names, so later lookups such as
// "NO_PACIENTE" do not depend on the case the driver reports.
QVariantMap leLinha(const Consulta &c)
{
    QVariantMap m;
    const QSqlRecord r = c.registro();
    for (int i = 0; i < r.count(); ++i)
        m.insert(r.fieldName(i).toUpper(), c.valor(i));
    return m;
}

// The patient's columns copied into a new record, registry's name first.
struct Copia {
    const char16_t *paciente;
    const char16_t *atendimento;
};
// IniciaRegistro copies each registry column (first name) into the record column (second name).
// The document numbers and the street and no-CPF flags go under the record's own names.
constexpr Copia kPuxadas[] = {
    {u"SQ_PACIENTE", u"SQ_PACIENTE"},
    {u"NU_CNS", u"NU_PACIENTE_CNS"},
    {u"NU_CPF", u"NU_PACIENTE_CPF"},
    {u"NO_PACIENTE", u"NO_PACIENTE"},
    {u"NU_PRONTUARIO", u"NU_PRONTUARIO"},
    {u"DT_NASCIMENTO", u"DT_NASCIMENTO"},
    {u"TP_SEXO", u"TP_SEXO"},
    {u"CO_NACIONALIDADE", u"CO_NACIONALIDADE"},
    {u"CO_RACA_COR", u"CO_RACA_COR"},
    {u"CO_ETNIA", u"CO_ETNIA"},
    {u"NO_PACIENTE_MAE", u"NO_PACIENTE_MAE"},
    {u"NO_PACIENTE_RESPONSAVEL", u"NO_PACIENTE_RESPONSAVEL"},
    {u"CO_CEP", u"CO_CEP"},
    {u"CO_MUNICIPIO", u"CO_MUNICIPIO"},
    {u"SG_UF", u"SG_UF"},
    {u"CO_TIPO_LOGRADOURO", u"CO_TIPO_LOGRADOURO"},
    {u"DS_LOGRADOURO", u"DS_LOGRADOURO"},
    {u"NU_LOGRADOURO", u"NU_LOGRADOURO"},
    {u"DS_COMPLEMENTO", u"DS_COMPLEMENTO"},
    {u"DS_BAIRRO", u"DS_BAIRRO"},
    {u"DS_EMAIL", u"DS_EMAIL"},
    {u"ST_SITUACAO_RUA", u"ST_PACIENTE_SITUACAO_RUA"},
    {u"ST_SEM_CPF_REG_CIVIL", u"ST_PACIENTE_SEM_CPF_REGCIVIL"},
};

// The record's texts the save writes back into the registry.
constexpr Copia kDevolvidas[] = {
    {u"NU_PRONTUARIO", u"NU_PRONTUARIO"},
    {u"NO_PACIENTE", u"NO_PACIENTE"},
    {u"CO_TIPO_LOGRADOURO", u"CO_TIPO_LOGRADOURO"},
    {u"DS_LOGRADOURO", u"DS_LOGRADOURO"},
    {u"NU_LOGRADOURO", u"NU_LOGRADOURO"},
    {u"DS_COMPLEMENTO", u"DS_COMPLEMENTO"},
    {u"DS_BAIRRO", u"DS_BAIRRO"},
    {u"CO_CEP", u"CO_CEP"},
    {u"CO_MUNICIPIO", u"CO_MUNICIPIO"},
    {u"SG_UF", u"SG_UF"},
    {u"TP_SEXO", u"TP_SEXO"},
    {u"NO_PACIENTE_MAE", u"NO_PACIENTE_MAE"},
    {u"NO_PACIENTE_RESPONSAVEL", u"NO_PACIENTE_RESPONSAVEL"},
    {u"CO_NACIONALIDADE", u"CO_NACIONALIDADE"},
    {u"CO_RACA_COR", u"CO_RACA_COR"},
    {u"CO_ETNIA", u"CO_ETNIA"},
    {u"DS_EMAIL", u"DS_EMAIL"},
    {u"ST_SITUACAO_RUA", u"ST_PACIENTE_SITUACAO_RUA"},
};

// A text column's reported length divided by four, or 0 when the column is not text or its length
// is unknown. A length of 200 gives 50, and 0 means "do not cut".
int larguraTexto(const QSqlField &campo)
{
    return campo.metaType().id() == QMetaType::QString && campo.length() > 0 ? int(campo.length() / 4) : 0;
}

// A number made only of zeros, or a blank one, becomes empty. With width 11, "00000000000" and ""
// both give "", while " 123 " gives "123".
QString zeradoOuVazio(const QString &texto, int largura)
{
    const QString t = texto.trimmed();
    return CompletaEsquerda(t, largura, u"0"_s) == QString(largura, u'0') ? QString() : t;
}

} // namespace

// ------------------------------------------------------------------- rules

TipoIdentificacao TipoDaIdentificacao(const QString &identificacao)
{
    const QString t = identificacao.trimmed();
    if (t.isEmpty())
        return TipoIdentificacao::Nenhuma;
    // Only the length decides, and the digits are not checked here. Up to 11 characters is a CPF,
    // so "12345678901" is one. Twelve or more is a CNS.
    return t.size() < 12 ? TipoIdentificacao::CPF : TipoIdentificacao::CNS;
}

// A blank input is returned before vazia is cleared, with semCpfAtual unchanged. Otherwise the
// text is padded and checked with the same 11-character boundary that TipoDaIdentificacao uses.
ResultadoIdentificacao VerificaIdentificacao(const QString &digitada, bool semCpfAtual)
{
    ResultadoIdentificacao r;
    r.texto = digitada.trimmed();
    r.semCpf = semCpfAtual;
    if (r.texto.isEmpty())
        return r;
    r.vazia = false;
    // A CNS sets semCpf and is padded with zeros to 15, so 13 digits gain two leading zeros. A CPF
    // clears semCpf and is padded to 11, so "123" becomes "00000000123".
    if (r.texto.size() > 11) {
        r.semCpf = true;
        r.texto = CompletaEsquerda(r.texto, 15, u"0"_s);
        r.valida = CNSValido(r.texto);
    } else {
        r.semCpf = false;
        r.texto = CompletaEsquerda(r.texto, 11, u"0"_s);
        r.valida = CPFValido(r.texto);
    }
    return r;
}

// completo is written unconditionally, so it must point to a string. A blank CNES is accepted and
// leaves the trimmed blank there. Otherwise "1234" becomes "0001234" and CNESValido decides.
bool VerificaCNESDaChave(const QString &digitado, QString *completo)
{
    const QString t = digitado.trimmed();
    *completo = t;
    if (t.isEmpty())
        return true;
    *completo = CompletaEsquerda(t, 7, u"0"_s);
    return CNESValido(*completo);
}

// ASCII letters, digits, space and '@' are always accepted, and accented letters never are. '.',
// '-' and '_' pass only in an e-mail field.
bool CaractereAceito(QChar c, bool email)
{
    const char16_t u = c.unicode();
    if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u' ' ||
        u == u'@')
        return true;
    return email && (u == u'.' || u == u'-' || u == u'_');
}

QString ChaveAtendimento::Competencia() const
{
    const QString t = RetiraMascara(mes);
    // A six-character month swaps its first two characters to the end, so "123456" becomes
    // "345612". Any other length is returned unmasked as it is.
    return t.size() == 6 ? t.mid(2, 4) + t.left(2) : t;
}

QDate ChaveAtendimento::DataAdmissao() const
{
    // Gives a null QDate when DataValida rejects the text; otherwise the trimmed text is read as
    // dd/MM/yyyy.
    return DataValida(admissao) ? QDate::fromString(admissao.trimmed(), u"dd/MM/yyyy"_s) : QDate();
}

bool ChaveAtendimento::MesPreenchido() const
{
    // Requires exactly six digits after the mask is removed. ItensObrigatorios reports the month
    // as missing otherwise.
    const QString t = RetiraMascara(mes);
    return t.size() == 6 && SoDigitos(t);
}

bool ChaveAtendimento::AdmissaoPreenchida() const
{
    // Anything typed counts, even an impossible date. For that reason FiltraPorChave binds a null
    // date when DataAdmissao is invalid.
    return !RetiraMascara(admissao).trimmed().isEmpty();
}

// The letters always come in the order A, C, O, so alcohol plus others gives "AO". No box gives
// "", which valoresFixos stores as a drug user flag of "N" and a null TP_DROGA.
QString TipoDroga(bool alcool, bool crack, bool outras)
{
    QString t;
    if (alcool)
        t += u'A';
    if (crack)
        t += u'C';
    if (outras)
        t += u'O';
    return t;
}

// Reverses TipoDroga. All boxes are cleared first, and the letters are read, in any case, only
// when the flag is "S". With "S" and "ca", crack and alcohol are checked; unknown letters are
// ignored.
void CaixasDeDroga(const QString &usuarioDroga, const QString &tipoDroga, ValoresDaTela &tela)
{
    tela.alcool = tela.crack = tela.outrasDrogas = false;
    if (usuarioDroga.trimmed() != u"S")
        return;
    for (QChar c : tipoDroga.toUpper()) {
        if (c == u'A')
            tela.alcool = true;
        else if (c == u'C')
            tela.crack = true;
        else if (c == u'O')
            tela.outrasDrogas = true;
    }
}

// Lists a title and a 147-dash rule, then one line per finding. Each line holds the number padded
// to three digits (7 gives "007"), six spaces, the message completed to 50, one space and the
// complement completed to 50.
QStringList LinhasDosAchados(const QList<Achado> &achados,
                             const std::function<QString(const QString &)> &mensagem)
{
    QStringList linhas;
    linhas << u"Nº Erro  Mensagem de Erro"_s + QString(35, u' ') + u"Complemento do Erro"_s;
    linhas << QString(147, u'-');
    for (const Achado &a : achados)
        linhas << CompletaEsquerda(QString::number(a.Numero), 3, u"0"_s) + QString(6, u' ') +
                      CompletaDireita(mensagem(a.CodigoMensagem).trimmed(), 50, u" "_s) + u' ' +
                      CompletaDireita(a.Complemento.trimmed(), 50, u" "_s);
    return linhas;
}

// ------------------------------------------------------------ data module

TDMAtendimento::TDMAtendimento(TDMJUVO &dm) : SQLBase(kBase), Ordem(kOrdem), m_dm(dm) {}

TDMAtendimento::~TDMAtendimento() = default;

// A DMConsistencia set from outside takes precedence. Otherwise one TDMConsistencia is built on
// first use and kept in m_consistencia for every later call.
TDMConsistencia &TDMAtendimento::consistencia()
{
    if (DMConsistencia)
        return *DMConsistencia;
    if (!m_consistencia)
        m_consistencia = std::make_unique<TDMConsistencia>(m_dm);
    return *m_consistencia;
}

void TDMAtendimento::renovaLeitura()
{
    // The shared transaction reads as of its start; this window leaves
    // nothing pending in it, so ending it only brings in what other
    // workstations have committed since.
    Banco &b = m_dm.BDJUVO;
    // With no active transaction there is nothing to end, and the call does nothing.
    if (b.transacaoAtiva())
        b.confirmaRetendo();
}

// Sets the base query back, after FiltraPorErros replaced it, and lists the current competence.
// The order is reset only if it was emptied.
void TDMAtendimento::ListaDaCompetencia()
{
    SQLBase = kBase;
    Filtro = u" NU_CMPT_ATENDIMENTO=:CMPT"_s;
    Parametros = {{u"CMPT"_s, m_dm.CompetenciaAtual}};
    if (Ordem.isEmpty())
        Ordem = kOrdem;
}

// The always-true first condition lets every part be joined with AND. A blank part adds nothing,
// so an empty key lists every attendance. With only a CNES of " 123 ", the filter gains "AND
// CO_CNES = :CNES" bound to "123". The identification is trimmed but not padded.
void TDMAtendimento::FiltraPorChave(const ChaveAtendimento &chave)
{
    Filtro = u" SQ_ATENDIMENTO = SQ_ATENDIMENTO"_s;
    // Clears the parameters so that names bound by an earlier filter are never sent with this one.
    Parametros.clear();
    if (!RetiraMascara(chave.mes).trimmed().isEmpty()) {
        Filtro += u" AND NU_CMPT_ATENDIMENTO = :MES"_s;
        Parametros.insert(u"MES"_s, chave.Competencia());
    }
    if (!chave.cnes.trimmed().isEmpty()) {
        Filtro += u" AND CO_CNES = :CNES"_s;
        Parametros.insert(u"CNES"_s, chave.cnes.trimmed());
    }
    switch (TipoDaIdentificacao(chave.identificacao)) {
    case TipoIdentificacao::CPF:
        Filtro += u" AND NU_PACIENTE_CPF = :IDENT"_s;
        Parametros.insert(u"IDENT"_s, chave.identificacao.trimmed());
        break;
    case TipoIdentificacao::CNS:
        Filtro += u" AND NU_PACIENTE_CNS = :IDENT"_s;
        Parametros.insert(u"IDENT"_s, chave.identificacao.trimmed());
        break;
    case TipoIdentificacao::Nenhuma:
        break;
    }
    if (chave.AdmissaoPreenchida()) {
        // A date that is no date finds nothing.
        Filtro += u" AND DT_INICIAL = :ADMISSAO"_s;
        const QDate d = chave.DataAdmissao();
        Parametros.insert(u"ADMISSAO"_s, d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>()));
    }
}

// A blank month returns false and leaves the filter as it was. RbTodos adds no status condition.
// '1' is the status that ComPendencia also reads as a record with findings.
bool TDMAtendimento::FiltraPorErros(FiltroErros opcao, const QString &mes)
{
    if (RetiraMascara(mes).trimmed().isEmpty())
        return false;
    ChaveAtendimento c;
    c.mes = mes;
    SQLBase = u" SELECT * FROM TB_ATENDIMENTO "_s;
    Ordem = u" SQ_ATENDIMENTO"_s;
    Filtro = u" NU_CMPT_ATENDIMENTO = :MES"_s;
    Parametros = {{u"MES"_s, c.Competencia()}};
    if (opcao == FiltroErros::ComErros)
        Filtro += u" AND ST_ATENDIMENTO = '1'"_s;
    else if (opcao == FiltroErros::SemErros)
        Filtro += u" AND ST_ATENDIMENTO <> '1'"_s;
    return true;
}

QString TDMAtendimento::MontaConsulta() const
{
    return TDMJUVO::MontaConsulta(SQLBase, Filtro, Ordem);
}

// Counts with the same Filtro and Parametros as the list but always from TB_ATENDIMENTO, whatever
// SQLBase holds. ContaLista reads the count through the alias REGISTROS.
QString TDMAtendimento::ConsultaContagem() const
{
    QString sql = u"select COUNT(*) REGISTROS from TB_ATENDIMENTO "_s;
    if (!Filtro.isEmpty())
        sql += u"\nWhere "_s + Filtro;
    return sql;
}

void TDMAtendimento::AbreLista(QSqlQueryModel &lista)
{
    // Renews the read before opening, so the list shows attendances that other workstations
    // committed.
    renovaLeitura();
    AbreListaLocaliza(lista, m_dm.BDJUVO, {MontaConsulta(), Parametros}, kPacoteLista);
}

int TDMAtendimento::ContaLista()
{
    Consulta c(m_dm.BDJUVO);
    c.executa(ConsultaContagem(), Parametros);
    // No row gives a total of 0.
    return c.temLinha() ? c.inteiro(u"REGISTROS"_s) : 0;
}

// Returns the stored lines of one attendance in NU_LINHA order, each one as a leLinha map.
QList<QVariantMap> TDMAtendimento::AcoesDaLista(int sequencial, const QString &competencia)
{
    QList<QVariantMap> linhas;
    Consulta c(m_dm.BDJUVO);
    c.executa(u"SELECT * \nFROM TB_ATENDIMENTO_ACOES\nWHERE SQ_ATENDIMENTO_ACOES = :SQ_ATENDIMENTO\n"
              u"AND NU_CMPT_MOVIMENTO_ACOES = :NU_CMPT_MOVIMENTO ORDER BY NU_LINHA"_s,
              {{u"SQ_ATENDIMENTO"_s, sequencial}, {u"NU_CMPT_MOVIMENTO"_s, competencia}});
    while (c.proximo())
        linhas << leLinha(c);
    return linhas;
}

// Rebuilds the code-to-name cache for the current competence on every call. NomeProcedimento then
// returns "" for any code that is not in it.
void TDMAtendimento::CarregaProcedimentos()
{
    m_procedimentos.clear();
    Consulta c(m_dm.BDJUVOTAB);
    c.executa(u"SELECT CO_PROCEDIMENTO, NO_PROCEDIMENTO FROM TB_PROCEDIMENTO WHERE DT_CMPT = :CMPT"_s,
              {{u"CMPT"_s, m_dm.CompetenciaAtual}});
    while (c.proximo())
        m_procedimentos.insert(c.valor(0).toString().trimmed(), c.valor(1).toString().trimmed());
}

QString TDMAtendimento::NomeProcedimento(const QString &codigo) const
{
    return m_procedimentos.value(codigo.trimmed());
}

// ----------------------------------------------------------------- deletion

namespace
{

// Runs one DELETE in its own transaction. A database error never leaves this function: the work is
// undone and recusada, erro and classe are filled in. A failed commit is undone and rethrown.
// excluidos is the affected row count, which is 0 when nothing matched.
TDMAtendimento::ResultadoExclusao exclui(Banco &b, const QString &sql, const QVariantMap &parametros)
{
    TDMAtendimento::ResultadoExclusao r;
    b.iniciaTransacao();
    try {
        Consulta c(b);
        c.executa(sql, parametros);
        r.excluidos = c.linhasAfetadas();
    } catch (const ErroBanco &e) {
        QString texto = e.texto();
        // Conflicts with another workstation's change are reported with TextoRegistroAlterado,
        // with the server's text in parentheses.
        if (texto.contains(u"update conflicts with concurrent update"_s) || texto.contains(u"deadlock"_s) ||
            texto.contains(u"lock conflict"_s))
            texto = TextoRegistroAlterado + u" ("_s + texto + u')';
        b.desfazRetendo();
        r.recusada = true;
        r.erro = texto;
        r.classe = TDMJUVO::ClassificaErro(texto);
        return r;
    }
    try {
        b.confirmaRetendo();
    } catch (...) {
        b.desfazRetendo();
        throw;
    }
    return r;
}

} // namespace

TDMAtendimento::ResultadoExclusao TDMAtendimento::ExcluiAtendimento(int sequencial,
                                                                    const QString &competencia)
{
    return exclui(m_dm.BDJUVO,
                  u"DELETE FROM TB_ATENDIMENTO WHERE SQ_ATENDIMENTO = :SQ AND NU_CMPT_MOVIMENTO  = :CMPT"_s,
                  {{u"SQ"_s, sequencial}, {u"CMPT"_s, competencia}});
}

// Deletes every attendance of the competence whose status is '1', in one statement.
TDMAtendimento::ResultadoExclusao TDMAtendimento::ExcluiComErros(const QString &competencia)
{
    return exclui(m_dm.BDJUVO,
                  u"DELETE FROM TB_ATENDIMENTO WHERE NU_CMPT_MOVIMENTO = :CMPT AND ST_ATENDIMENTO = '1'"_s,
                  {{u"CMPT"_s, competencia}});
}

// ------------------------------------------------------------------ record

bool TDMAtendimento::ExisteAtendimento(const ChaveAtendimento &chave)
{
    // Renews the read so that a duplicate committed elsewhere is found.
    renovaLeitura();
    // The competence, CNES and admission date always take part. The CPF or CNS column is added
    // according to the identification's length, so with no identification any patient matches.
    QString sql =
        u"SELECT * FROM TB_ATENDIMENTO WHERE NU_CMPT_MOVIMENTO=:P0 AND CO_CNES=:P1 AND DT_INICIAL=:P2"_s;
    QVariantMap parametros{
        {u"P0"_s, chave.Competencia()}, {u"P1"_s, chave.cnes.trimmed()}, {u"P2"_s, chave.DataAdmissao()}};
    switch (TipoDaIdentificacao(chave.identificacao)) {
    case TipoIdentificacao::CPF:
        sql += u" AND\nNU_PACIENTE_CPF=:P3"_s;
        parametros.insert(u"P3"_s, chave.identificacao.trimmed());
        break;
    case TipoIdentificacao::CNS:
        sql += u" AND\nNU_PACIENTE_CNS=:P3"_s;
        parametros.insert(u"P3"_s, chave.identificacao.trimmed());
        break;
    case TipoIdentificacao::Nenhuma:
        break;
    }
    Consulta c(m_dm.BDJUVO);
    c.executa(sql, parametros);
    return c.temLinha();
}

int TDMAtendimento::ProcuraPaciente(const QString &identificacao)
{
    QString sql;
    // A blank identification gives 0 at once. COALESCE turns a null sequence into 0, and no
    // registry row also gives 0.
    switch (TipoDaIdentificacao(identificacao)) {
    case TipoIdentificacao::CPF:
        sql = u"SELECT COALESCE(SQ_PACIENTE,0) SEQ FROM TB_PACIENTE WHERE NU_CPF=:P0"_s;
        break;
    case TipoIdentificacao::CNS:
        sql = u"SELECT COALESCE(SQ_PACIENTE,0) SEQ FROM TB_PACIENTE WHERE NU_CNS=:P0"_s;
        break;
    case TipoIdentificacao::Nenhuma:
        return 0;
    }
    Consulta c(m_dm.BDJUVO);
    c.executa(sql, {{u"P0"_s, identificacao.trimmed()}});
    return c.temLinha() ? c.inteiro(u"SEQ"_s) : 0;
}

// The order matters: the old record is closed, the key is stored, the patient is looked up, and an
// empty buffer is opened and inserted. When the next sequence is 0 or less, the record is closed
// again and false is returned. Then the initial values, the identification, the registry copy and
// the telephones are set.
bool TDMAtendimento::IniciaRegistro(const ChaveAtendimento &chave, ValoresDaTela &tela)
{
    FechaRegistro();
    Cabecalho = chave;
    Cabecalho.identificacao = chave.identificacao.trimmed();
    NumeroPaciente = ProcuraPaciente(Cabecalho.identificacao);
    BufferAtendimento &r = ClntCadastroAtendimento;
    r.AbreVazio(m_dm.BDJUVO);
    r.Insere();
    const int sequencial = ProximoSequencialAtendimento();
    if (sequencial <= 0) {
        FechaRegistro();
        return false;
    }
    r.DefineValor(u"NU_CMPT_MOVIMENTO"_s, m_dm.CompetenciaAtual);
    r.DefineValor(u"SQ_ATENDIMENTO"_s, sequencial);
    r.DefineValor(u"TP_INSTRUMENTO"_s, u"2"_s);
    r.DefineValor(u"ST_ATENDIMENTO"_s, u"0"_s);
    r.DefineValor(u"ST_FASE"_s, u"0"_s);
    r.DefineValor(u"NU_CMPT_ATENDIMENTO"_s, Cabecalho.Competencia());
    r.DefineValor(u"CO_CNES"_s, Cabecalho.cnes.trimmed());
    r.DefineValor(u"DT_INICIAL"_s, Cabecalho.DataAdmissao());
    defineIdentificacao();
    // A person without any document: the flag that says so.
    if (TipoDaIdentificacao(Cabecalho.identificacao) == TipoIdentificacao::Nenhuma)
        r.DefineValor(u"ST_PACIENTE_SEM_CPF_REGCIVIL"_s, u"S"_s);
    // The first stored line is then numbered 1.
    ContadorLinhas = 0;
    // Resets the screen values, so a patient who is not in the registry starts with no telephones
    // and no drug boxes.
    tela = ValoresDaTela();
    if (NumeroPaciente != 0) {
        Consulta c(m_dm.BDJUVO);
        c.executa(u"select * from TB_PACIENTE where SQ_PACIENTE = :SQ_PACIENTE"_s,
                  {{u"SQ_PACIENTE"_s, NumeroPaciente}});
        if (c.temLinha()) {
            for (const Copia &copia : kPuxadas)
                r.DefineValor(QString::fromUtf16(copia.atendimento),
                              c.valor(QString::fromUtf16(copia.paciente)));
            tela.celular = c.texto(u"NU_CELULAR"_s).trimmed();
            tela.telefone = c.texto(u"NU_TELEFONE"_s).trimmed();
        }
    }
    // Called only after every initial value has been set.
    r.GuardaInicio();
    NovoRegistro = true;
    return true;
}

// Returns false when the buffer cannot be opened. The key is then rebuilt from the stored record:
// the month in its display form, CPF before CNS, and all-zero numbers shown as blank. When the CPF
// is all zeros and the CNS is filled in, the identification is the CNS.
bool TDMAtendimento::AbreRegistro(int sequencial, const QString &competencia, ValoresDaTela &tela)
{
    FechaRegistro();
    renovaLeitura();
    BufferAtendimento &r = ClntCadastroAtendimento;
    if (!r.Abre(m_dm.BDJUVO, sequencial, competencia))
        return false;
    // Continues the numbering after the stored lines: with 4 lines, the next new one is 5.
    ContadorLinhas = r.QuantidadeAcoes();
    NumeroPaciente = r.Valor(u"SQ_PACIENTE"_s).toInt();
    r.Edita();
    Cabecalho = ChaveAtendimento();
    Cabecalho.mes = ConverteCompetencia(r.Texto(u"NU_CMPT_ATENDIMENTO"_s), u"MA"_s, true);
    Cabecalho.cnes = r.Texto(u"CO_CNES"_s);
    const QString cpf = zeradoOuVazio(r.Texto(u"NU_PACIENTE_CPF"_s), 11);
    const QString cns = zeradoOuVazio(r.Texto(u"NU_PACIENTE_CNS"_s), 15);
    Cabecalho.identificacao = !cpf.isEmpty() ? cpf : cns;
    Cabecalho.semCpf = r.Texto(u"ST_PACIENTE_SEM_CPF_REGCIVIL"_s) == u"S";
    Cabecalho.admissao = r.TextoExibido(u"DT_INICIAL"_s);
    tela = ValoresDaTela();
    tela.celular = zeradoOuVazio(r.Texto(u"NU_CELULAR"_s), 11);
    tela.telefone = zeradoOuVazio(r.Texto(u"NU_TELEFONE"_s), 11);
    CaixasDeDroga(r.Texto(u"ST_PACIENTE_USUARIO_DROGA"_s), r.Texto(u"TP_DROGA"_s), tela);
    NovoRegistro = false;
    return true;
}

// IniciaRegistro and AbreRegistro call this first, so nothing from the previous record carries
// over.
void TDMAtendimento::FechaRegistro()
{
    ClntCadastroAtendimento.Fecha();
    Cabecalho = ChaveAtendimento();
    NumeroPaciente = 0;
    ContadorLinhas = 0;
    NovoRegistro = false;
}

bool TDMAtendimento::ComPendencia() const
{
    // False while no record is open.
    return ClntCadastroAtendimento.TemLinha() && ClntCadastroAtendimento.Texto(u"ST_ATENDIMENTO"_s) == u"1";
}

QList<Achado> TDMAtendimento::AchadosDoRegistro()
{
    const BufferAtendimento &r = ClntCadastroAtendimento;
    // The findings are looked up by the open record's sequence and movement competence.
    return consistencia().AchadosAtendimento(r.Valor(u"SQ_ATENDIMENTO"_s).toInt(),
                                             r.Valor(u"NU_CMPT_MOVIMENTO"_s).toString());
}

QString TDMAtendimento::MensagemDoAchado(const QString &codigo)
{
    return consistencia().RetornaMensagem(codigo);
}

// Returns false when no record is open or the generator gives 0 or less. An unregistered patient
// takes a number from GEN_PACIENTE once, and every later line reuses it. With alterada below 0 the
// line is appended with the next NU_LINHA (counter 2 gives 3); otherwise the line at that index is
// replaced.
bool TDMAtendimento::GuardaAcao(const QVariantMap &valores, int alterada)
{
    BufferAtendimento &r = ClntCadastroAtendimento;
    if (!r.TemLinha())
        return false;
    if (NumeroPaciente == 0) {
        const int n = ProximoValorGerador(u"GEN_PACIENTE"_s);
        if (n <= 0)
            return false;
        NumeroPaciente = n;
    }
    r.DefineValor(u"SQ_PACIENTE"_s, NumeroPaciente);
    if (alterada < 0) {
        QVariantMap v = valores;
        v.insert(u"NU_LINHA"_s, ++ContadorLinhas);
        r.AcrescentaAcao(v);
    } else {
        r.AlteraAcao(alterada, valores);
    }
    return true;
}

void TDMAtendimento::RetiraAcao(int indice)
{
    BufferAtendimento &r = ClntCadastroAtendimento;
    r.ExcluiAcao(indice);
    r.RenumeraAcoes();
    ContadorLinhas = r.QuantidadeAcoes();
}

bool TDMAtendimento::ExcluiLinha(int indice, QString *erro)
{
    BufferAtendimento &r = ClntCadastroAtendimento;
    // Returns false when no record is open or the index is outside the stored lines.
    if (!r.TemLinha() || indice < 0 || indice >= r.QuantidadeAcoes())
        return false;
    // Never saved: nothing of it is in the database, and nothing half-made
    // is written there now.
    if (!r.Gravado()) {
        RetiraAcao(indice);
        return true;
    }
    // Keeps a copy of the whole buffer. If the delete or the commit fails, the copy restores the
    // buffer exactly, the text goes to erro when it is given, and a failing rollback is ignored.
    const BufferAtendimento antes = r;
    Banco &b = m_dm.BDJUVO;
    try {
        renovaLeitura();
        b.iniciaTransacao();
        r.ExcluiAcao(indice);
        r.AplicaExclusoes(b);
        b.confirmaRetendo();
    } catch (const ErroBanco &e) {
        if (erro)
            *erro = e.texto();
        try {
            b.desfazRetendo();
        } catch (const ErroBanco &) {
        }
        r = antes;
        return false;
    }
    // Runs only after the commit, so the buffer drops a line only when the database has dropped it
    // too.
    r.ExclusoesConfirmadas();
    r.RenumeraAcoes();
    ContadorLinhas = r.QuantidadeAcoes();
    return true;
}

// The mask is removed first. A blank code, no row among the 'A' documents, or a code too long for
// the column gives encontrado false. Any other database error propagates. Each requirement is true
// only for "S".
TDMAtendimento::DadosProcedimento TDMAtendimento::LeProcedimento(const QString &procedimento,
                                                                 const QString &competencia)
{
    DadosProcedimento d;
    const QString codigo = RetiraMascara(procedimento).trimmed();
    if (codigo.isEmpty())
        return d;
    Consulta c(m_dm.BDJUVOTAB);
    try {
        c.executa(u"SELECT NO_PROCEDIMENTO, ST_EXIGE_CBO, ST_EXIGE_AUTORIZACAO, ST_CNS_PACIENTE "
                  u"FROM TB_PROCEDIMENTO WHERE DT_CMPT = :CMPT AND CO_PROCEDIMENTO = :PROC "
                  u"AND TP_DOCUMENTO = 'A'"_s,
                  {{u"CMPT"_s, competencia}, {u"PROC"_s, codigo}});
        if (!c.temLinha())
            return d;
    } catch (const ErroBanco &e) {
        // Longer than any code: no procedure.
        if (e.texto().contains(u"string right truncation"_s))
            return d;
        throw;
    }
    d.encontrado = true;
    d.nome = c.texto(u"NO_PROCEDIMENTO"_s).trimmed();
    d.exigeCBO = c.texto(u"ST_EXIGE_CBO"_s).trimmed() == u"S";
    d.exigeAutorizacao = c.texto(u"ST_EXIGE_AUTORIZACAO"_s).trimmed() == u"S";
    d.cnsPaciente = c.texto(u"ST_CNS_PACIENTE"_s).trimmed() == u"S";
    return d;
}

// A blank code, or one over 10 characters, gives an empty list without a query. Each item pairs
// the "code-description" text with the bare service code, ordered by description.
QList<TDMAtendimento::ItemLista> TDMAtendimento::Servicos(const QString &competencia,
                                                          const QString &procedimento)
{
    QList<ItemLista> l;
    const QString codigo = RetiraMascara(procedimento).trimmed();
    if (codigo.isEmpty() || codigo.size() > 10)
        return l;
    Consulta c(m_dm.BDJUVOTAB);
    c.executa(u"SELECT DISTINCT (P.CO_SERVICO||'-'||S.DS_SERVICO) NOME, S.CO_SERVICO FROM "
              u"RL_PROCEDIMENTO_SERVICO_CLASS P, TB_SERVICO S WHERE P.CO_SERVICO = S.CO_SERVICO AND "
              u"P.DT_CMPT = :CMPT AND P.CO_PROCEDIMENTO = :PROC ORDER BY S.DS_SERVICO"_s,
              {{u"CMPT"_s, competencia}, {u"PROC"_s, codigo}});
    while (c.proximo())
        l.append({c.texto(u"NOME"_s).trimmed(), c.texto(u"CO_SERVICO"_s).trimmed()});
    return l;
}

// Works like Servicos but also needs a service of 1 to 3 characters. The items pair
// "code-description" with the classification code.
QList<TDMAtendimento::ItemLista> TDMAtendimento::Classificacoes(const QString &competencia,
                                                                const QString &servico,
                                                                const QString &procedimento)
{
    QList<ItemLista> l;
    const QString codigo = RetiraMascara(procedimento).trimmed();
    const QString serv = servico.trimmed();
    if (codigo.isEmpty() || codigo.size() > 10 || serv.isEmpty() || serv.size() > 3)
        return l;
    Consulta c(m_dm.BDJUVOTAB);
    c.executa(u"SELECT DISTINCT (C.CO_CLASSIFICACAO||'-'||C.DS_SERVICO_CLASSIFICACAO) NOME, "
              u"C.CO_CLASSIFICACAO FROM RL_PROCEDIMENTO_SERVICO_CLASS P, TB_SERVICO_CLASSIFICACAO C "
              u"WHERE P.CO_SERVICO = C.CO_SERVICO AND P.CO_CLASSIFICACAO = C.CO_CLASSIFICACAO AND "
              u"P.DT_CMPT = :CMPT AND C.CO_SERVICO = :SERV AND P.CO_PROCEDIMENTO = :PROC "
              u"ORDER BY C.DS_SERVICO_CLASSIFICACAO"_s,
              {{u"CMPT"_s, competencia}, {u"SERV"_s, serv}, {u"PROC"_s, codigo}});
    while (c.proximo())
        l.append({c.texto(u"NOME"_s).trimmed(), c.texto(u"CO_CLASSIFICACAO"_s).trimmed()});
    return l;
}

TDMAtendimento::Equipe TDMAtendimento::LeEquipe(const QString &ine)
{
    Equipe e;
    // The INE is padded to 10, so "123" becomes "0000000123". A blank INE, one longer than 10
    // characters or one made only of zeros is not found. Otherwise the row from the latest
    // competence is used.
    const QString codigo = CompletaEsquerda(ine.trimmed(), 10, u"0"_s);
    if (ine.trimmed().isEmpty() || codigo.size() > 10 || codigo == u"0000000000")
        return e;
    Consulta c(m_dm.BDJUVOTAB);
    c.executa(u"SELECT FIRST 1 NO_EQUIPE, TP_EQUIPE FROM TB_EQUIPE WHERE CO_INE = :INE "
              u"ORDER BY DT_COMPETENCIA DESC"_s,
              {{u"INE"_s, codigo}});
    if (!c.temLinha())
        return e;
    e.encontrada = true;
    e.nome = c.texto(u"NO_EQUIPE"_s).trimmed();
    e.tipo = c.texto(u"TP_EQUIPE"_s).trimmed();
    return e;
}

// Each entry is one missing item, in the order month, admission, line. An empty list means Grava
// may proceed.
QStringList TDMAtendimento::ItensObrigatorios() const
{
    QStringList itens;
    if (!Cabecalho.MesPreenchido())
        itens << u"COMPETÊNCIA NÃO INFORMADA!"_s;
    if (!Cabecalho.AdmissaoPreenchida())
        itens << u"DATA DE ADMISSÃO NÃO INFORMADA!"_s;
    if (ClntCadastroAtendimento.QuantidadeAcoes() == 0)
        itens << u"PROCEDIMENTO NÃO INFORMADO!"_s;
    return itens;
}

// Writes the record's patient data into TB_PACIENTE at the record's SQ_PACIENTE: an UPDATE when
// that row exists, an INSERT otherwise. The values are the returned texts, the birth date, the
// telephones and the identification columns.
void TDMAtendimento::EscrevePaciente(const ValoresDaTela &tela)
{
    const BufferAtendimento &r = ClntCadastroAtendimento;
    const int sq = r.Valor(u"SQ_PACIENTE"_s).toInt();
    Consulta c(m_dm.BDJUVO);
    c.executa(u"select * from TB_PACIENTE where SQ_PACIENTE = :SQ_PACIENTE"_s, {{u"SQ_PACIENTE"_s, sq}});
    const bool existe = c.temLinha();
    const QSqlRecord registro = c.registro();
    const QVariantMap lido = existe ? leLinha(c) : QVariantMap();
    const auto largura = [&registro](const QString &coluna) { return larguraTexto(registro.field(coluna)); };

    QList<QPair<QString, QVariant>> valores;
    // Trims and cuts each text to its column's width, so 60 characters in a 50-wide column keep
    // the first 50. A blank text becomes nulo().
    const auto texto = [&](const QString &coluna, const QString &valor) {
        QString t = valor.trimmed();
        const int l = largura(coluna);
        if (l > 0 && t.size() > l)
            t = t.left(l);
        valores.append({coluna, t.isEmpty() ? nulo() : QVariant(t)});
    };
    for (const Copia &copia : kDevolvidas) {
        const QString coluna = QString::fromUtf16(copia.paciente);
        const QString origem = QString::fromUtf16(copia.atendimento);
        QString valor = r.Texto(origem);
        // The record holds the first characters of a longer registry text:
        // the whole text stays.
        const int curta = r.Largura(origem);
        const QString registrado = lido.value(coluna).toString().trimmed();
        // For example, the record holds "ABCDEFGHIJ" in a 10-wide column and the registry holds
        // "ABCDEFGHIJKLM": the registry's text is written back.
        if (curta > 0 && !valor.isEmpty() && registrado.size() > curta &&
            registrado.left(curta).trimmed() == valor)
            valor = registrado;
        texto(coluna, valor);
    }
    valores.append({u"DT_NASCIMENTO"_s, r.Valor(u"DT_NASCIMENTO"_s).isNull()
                                            ? QVariant(QMetaType::fromType<QDate>())
                                            : QVariant(r.Valor(u"DT_NASCIMENTO"_s).toDate())});
    texto(u"NU_CELULAR"_s, tela.celular);
    texto(u"NU_TELEFONE"_s, tela.telefone);
    // A CPF zeros the CNS and sets the no-CPF flag to "N", and a CNS does the reverse with "S".
    // With no document, an existing registry row keeps its numbers and flag.
    switch (TipoDaIdentificacao(Cabecalho.identificacao)) {
    case TipoIdentificacao::CPF:
        valores.append({u"NU_CNS"_s, CNSZerado});
        valores.append({u"NU_CPF"_s, Cabecalho.identificacao});
        valores.append({u"ST_SEM_CPF_REG_CIVIL"_s, u"N"_s});
        break;
    case TipoIdentificacao::CNS:
        valores.append({u"NU_CNS"_s, Cabecalho.identificacao});
        valores.append({u"NU_CPF"_s, CPFZerado});
        valores.append({u"ST_SEM_CPF_REG_CIVIL"_s, u"S"_s});
        break;
    case TipoIdentificacao::Nenhuma:
        // A new patient without any document is never taken for another.
        if (!existe) {
            valores.append({u"NU_CNS"_s, CNSZerado});
            valores.append({u"NU_CPF"_s, CPFZerado});
            valores.append({u"ST_SEM_CPF_REG_CIVIL"_s, u"S"_s});
        }
        break;
    }
    // Only non-null values are bound as parameters. Marcador gives the text that each column's
    // value takes in the statement.
    QVariantMap parametros{{u"SQ_PACIENTE"_s, sq}};
    for (const auto &[coluna, valor] : std::as_const(valores))
        if (!ValorNulo(valor))
            parametros.insert(coluna, valor);
    Consulta g(m_dm.BDJUVO);
    if (existe) {
        QStringList atribuicoes;
        for (const auto &[coluna, valor] : std::as_const(valores))
            atribuicoes << coluna + u" = "_s + Marcador(coluna, valor);
        g.executa(u"UPDATE TB_PACIENTE SET "_s + atribuicoes.join(u", "_s) +
                      u" WHERE SQ_PACIENTE = :SQ_PACIENTE"_s,
                  parametros);
    } else {
        QStringList nomes{u"SQ_PACIENTE"_s}, marcadores{u":SQ_PACIENTE"_s};
        for (const auto &[coluna, valor] : std::as_const(valores)) {
            nomes << coluna;
            marcadores << Marcador(coluna, valor);
        }
        g.executa(u"INSERT INTO TB_PACIENTE ("_s + nomes.join(u", "_s) + u") VALUES ("_s +
                      marcadores.join(u", "_s) + u')',
                  parametros);
    }
}

void TDMAtendimento::defineIdentificacao()
{
    BufferAtendimento &r = ClntCadastroAtendimento;
    // With no document the no-CPF flag is left as it was. IniciaRegistro sets it to "S" itself.
    switch (TipoDaIdentificacao(Cabecalho.identificacao)) {
    case TipoIdentificacao::CPF:
        r.DefineValor(u"NU_PACIENTE_CPF"_s, Cabecalho.identificacao);
        r.DefineValor(u"NU_PACIENTE_CNS"_s, CNSZerado);
        r.DefineValor(u"ST_PACIENTE_SEM_CPF_REGCIVIL"_s, u"N"_s);
        break;
    case TipoIdentificacao::CNS:
        r.DefineValor(u"NU_PACIENTE_CNS"_s, Cabecalho.identificacao);
        r.DefineValor(u"NU_PACIENTE_CPF"_s, CPFZerado);
        r.DefineValor(u"ST_PACIENTE_SEM_CPF_REGCIVIL"_s, u"S"_s);
        break;
    case TipoIdentificacao::Nenhuma:
        r.DefineValor(u"NU_PACIENTE_CNS"_s, CNSZerado);
        r.DefineValor(u"NU_PACIENTE_CPF"_s, CPFZerado);
        break;
    }
}

// Sets these values on every save, whatever the screen shows. The identification is set again from
// Cabecalho, telephones are cut to 11 and blank ones become null, and an empty ethnicity becomes
// "0000". The closing follows the destination, the drug fields follow the boxes, the registration
// date is the session's, the export date is cleared and the phase goes back to "0".
void TDMAtendimento::valoresFixos(const ValoresDaTela &tela)
{
    BufferAtendimento &r = ClntCadastroAtendimento;
    defineIdentificacao();
    r.DefineValor(u"NU_CELULAR"_s, textoOuNulo(tela.celular.trimmed().left(11)));
    r.DefineValor(u"NU_TELEFONE"_s, textoOuNulo(tela.telefone.trimmed().left(11)));
    if (r.Texto(u"CO_ETNIA"_s).isEmpty())
        r.DefineValor(u"CO_ETNIA"_s, u"0000"_s);
    r.DefineValor(u"CO_CARATER_ATENDIMENTO"_s, u"01"_s);
    r.DefineValor(u"CO_SISTEMA_ORIGEM"_s, u"1"_s);
    r.DefineValor(u"CO_ENCERRAMENTO"_s, EncerramentoPorDestino(r.Texto(u"CO_PACIENTE_DESTINO"_s)));
    const QString droga = TipoDroga(tela.alcool, tela.crack, tela.outrasDrogas);
    r.DefineValor(u"ST_PACIENTE_USUARIO_DROGA"_s, droga.isEmpty() ? u"N"_s : u"S"_s);
    r.DefineValor(u"TP_DROGA"_s, textoOuNulo(droga));
    r.DefineValor(u"DT_REGISTRO"_s, m_dm.DataSessao);
    r.DefineValor(u"DT_EXPORTACAO"_s, QVariant(QMetaType::fromType<QDate>()));
    r.DefineValor(u"ST_FASE"_s, u"0"_s);
}

// The steps run in order: renew the read, begin the transaction, post the record, write the
// registry, set the fixed values, post again, apply and commit. A failure at the start or at the
// end undoes everything and returns gravado false.
TDMAtendimento::ResultadoGravacao TDMAtendimento::Grava(const ValoresDaTela &tela)
{
    ResultadoGravacao resultado;
    BufferAtendimento &r = ClntCadastroAtendimento;
    Banco &b = m_dm.BDJUVO;
    // Undoes the transaction and puts the buffer back in edit. Only errors of class 3 also discard
    // the buffer's pending changes.
    const auto recusa = [&](const QString &texto) {
        resultado.erro = texto;
        resultado.classe = TDMJUVO::ClassificaErro(texto);
        b.desfazRetendo();
        if (resultado.classe == 3)
            r.DescartaAlteracoes();
        r.Edita();
    };
    try {
        // Compared with what is committed now, not with what the shared
        // transaction saw when it began: a change another workstation made
        // meanwhile is always found, whatever it touched.
        renovaLeitura();
        b.iniciaTransacao();
    } catch (const ErroBanco &e) {
        recusa(e.texto());
        return resultado;
    }
    // A new record becomes a row before its lines are stored with it.
    r.Posta();
    r.Edita();
    r.RenumeraAcoes();
    // The registry follows the record; a patient row that cannot be
    // written does not keep the attendance from being saved.
    try {
        EscrevePaciente(tela);
    } catch (const ErroBanco &e) {
        // The failure is reported in erroPaciente while the save goes on.
        resultado.pacienteAtualizado = false;
        resultado.erroPaciente = e.texto();
    }
    valoresFixos(tela);
    r.Posta();
    try {
        r.Aplica(b);
        b.confirmaRetendo();
    } catch (const ErroBanco &e) {
        recusa(e.texto());
        return resultado;
    }
    // The buffer returns to edit after success, so the same record can be changed and saved again.
    // The line counter follows the stored lines.
    r.AplicacaoConfirmada();
    r.Edita();
    ContadorLinhas = r.QuantidadeAcoes();
    resultado.gravado = true;
    return resultado;
}
