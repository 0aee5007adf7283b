/*
 * Holds the patient registry's data rules: field checks that return a ResultadoCampo (valid,
 * messages, whether the cursor goes back), helpers that turn typed CPF, CNS and codes into their
 * stored form, and TDMPaciente, which searches, counts, reads, checks, writes and deletes
 * TB_PACIENTE rows through the shared TDMJUVO connections. Reading a patient keeps the whole row
 * in m_lido. Grava then writes with an UPDATE that only matches if every column still equals that
 * copy, so a row changed elsewhere comes back as kRegistroAlterado. Lists, reads, checks and the
 * attendance lookup first renew the shared transaction, so commits from other workstations are
 * seen.
 */
#include "registries/UDMPaciente.h"

#include "data/UDMJUVO.h"
#include "data/UFuncoesBanco.h"
#include "rules/Validacao.h"
#include "util/UFuncoes.h"

#include <QSqlQueryModel>

using namespace Qt::StringLiterals;

namespace
{

const QString kBase = u"SELECT * FROM TB_PACIENTE"_s;
const QString kOrdemNome = u"NO_PACIENTE"_s;
// The message Grava and Exclui raise when the row is gone or was changed. repassa also puts it in
// front of the server's concurrency conflict text.
const QString kRegistroAlterado = u"Record not found or changed by another user"_s;

ResultadoCampo aceito()
{
    // The accepted result: a default ResultadoCampo with no messages.
    return {};
}

// volta defaults to true: a refused field normally gets the cursor back.
ResultadoCampo recusado(const QString &mensagem, bool volta = true)
{
    ResultadoCampo r;
    r.mensagens << mensagem;
    r.valido = false;
    r.volta = volta;
    return r;
}

// A code of a national list: required or not, rewritten with its leading
// zeros and looked up. Something that is not a number cannot be such a code:
// it gets the list's own refusal.
ResultadoCampo verificaCodigo(const QString &digitado, int largura, bool obrigatorio, const QString &vazio,
                              const QString &invalido, bool (*existe)(const QString &), QString *completo)
{
    const QString t = digitado.trimmed();
    *completo = digitado;
    // For an empty entry, optional codes pass and required ones get the "vazio" message.
    if (t.isEmpty())
        return obrigatorio ? recusado(vazio) : aceito();
    if (!CodigoComZeros(t, largura, completo)) {
        *completo = digitado;
        return recusado(invalido);
    }
    // Example with width 3: "7" becomes "007" and that is the value existe looks up; completo
    // keeps it, so the caller can show the padded form.
    return existe(*completo) ? aceito() : recusado(invalido);
}

// An optional text: trimmed, and NULL when nothing is left.
QVariant textoOuNulo(const QString &texto)
{
    const QString t = texto.trimmed();
    // A null QVariant typed as QString, so the bound parameter is NULL with a string type instead
    // of an empty string.
    return t.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t);
}

QVariant dataOuNulo(const QString &digitada)
{
    const QDate d = QDate::fromString(digitada.trimmed(), u"dd/MM/yyyy"_s);
    // Both QDate's dd/MM/yyyy parse and DataValida must accept the text; otherwise a typed NULL
    // date is bound.
    return d.isValid() && DataValida(digitada) ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

// Every column the registry writes, in the table's order, with the value of
// a patient ready to be written. DT_CONSULTA_CNS is only filled by the
// import from the previous version and is left alone.
QList<QPair<QString, QVariant>> colunas(const Paciente &p)
{
    // NU_CNS and NU_CPF are bound as given and never NULL; Grava has padded them through
    // ParaGravar first. The name is trimmed but never turned into NULL.
    return {{u"NU_CNS"_s, p.cns},
            {u"NU_CPF"_s, p.cpf},
            {u"NO_PACIENTE"_s, p.nome.trimmed()},
            {u"NU_PRONTUARIO"_s, textoOuNulo(p.prontuario)},
            {u"DT_NASCIMENTO"_s, dataOuNulo(p.nascimento)},
            {u"TP_SEXO"_s, textoOuNulo(p.sexo)},
            {u"CO_NACIONALIDADE"_s, textoOuNulo(p.nacionalidade)},
            {u"CO_RACA_COR"_s, textoOuNulo(p.racaCor)},
            {u"CO_ETNIA"_s, textoOuNulo(p.etnia)},
            {u"NO_PACIENTE_MAE"_s, textoOuNulo(p.mae)},
            {u"NO_PACIENTE_RESPONSAVEL"_s, textoOuNulo(p.responsavel)},
            {u"CO_CEP"_s, textoOuNulo(p.cep)},
            {u"CO_MUNICIPIO"_s, textoOuNulo(p.municipio)},
            {u"SG_UF"_s, textoOuNulo(p.uf)},
            {u"CO_TIPO_LOGRADOURO"_s, textoOuNulo(p.tipoLogradouro)},
            {u"DS_LOGRADOURO"_s, textoOuNulo(p.logradouro)},
            {u"NU_LOGRADOURO"_s, textoOuNulo(p.numero)},
            {u"DS_COMPLEMENTO"_s, textoOuNulo(p.complemento)},
            {u"DS_BAIRRO"_s, textoOuNulo(p.bairro)},
            {u"NU_TELEFONE"_s, textoOuNulo(p.telefone)},
            {u"NU_CELULAR"_s, textoOuNulo(p.celular)},
            {u"DS_EMAIL"_s, textoOuNulo(p.email)},
            {u"ST_SITUACAO_RUA"_s, textoOuNulo(p.situacaoRua)},
            {u"ST_SEM_CPF_REG_CIVIL"_s, textoOuNulo(p.semCpf)}};
}

// Two workstations writing one row: the later one meets the earlier one's
// committed version; that is a row changed by another user.
[[noreturn]] void repassa(const ErroBanco &e)
{
    // The server's conflict is matched by substring and rethrown with kRegistroAlterado in front
    // and the original text in parentheses, so it reads like the other changed-row errors.
    if (e.texto().contains(u"update conflicts with concurrent update"_s))
        throw ErroBanco(kRegistroAlterado + u" ("_s + e.texto() + u')');
    // Any other error is rethrown as it came.
    throw e;
}

QString numerada(int n, const QString &texto)
{
    // Example: n = 3 gives "03" followed by the text. The texts start with ")", so the result
    // reads "03) NOME NÃO PREENCHIDO".
    return QString::number(n).rightJustified(2, u'0') + texto;
}

// A description by code; a code that cannot be in the table (too long for
// its column) has none.
QString descricao(Banco &banco, const QString &sql, const QString &codigo)
{
    if (codigo.trimmed().isEmpty())
        return QString();
    try {
        Consulta c(banco);
        c.executa(sql, {{u"C"_s, codigo.trimmed()}});
        // Returns the first column of the first row, trimmed. No row gives an empty string.
        return c.temLinha() ? c.valor(0).toString().trimmed() : QString();
    } catch (const ErroBanco &) {
        // Any database error, including one from a code too long for its column, gives no
        // description.
        return QString();
    }
}

} // namespace

QString CPFArmazenado(const QString &digitado)
{
    // The mask is removed, the text trimmed and left-padded with "0" to 11 characters. This is the
    // form compared with CPFVazio and written to NU_CPF.
    return CompletaEsquerda(RetiraMascara(digitado).trimmed(), 11, u"0"_s);
}

QString CNSArmazenado(const QString &digitado)
{
    // Same as CPFArmazenado, padded to 15 characters for NU_CNS and compared with CNSVazio.
    return CompletaEsquerda(RetiraMascara(digitado).trimmed(), 15, u"0"_s);
}

bool CodigoComZeros(const QString &digitado, int largura, QString *codigo)
{
    const QString t = digitado.trimmed();
    if (!SoDigitos(t))
        return false;
    // Leading zeros typed beyond the width go; a number wider than the
    // width stays as it is (and is then not found).
    QString sem = t;
    // Example with width 3: "0012" loses one zero and becomes "012". "1234" has no zero to drop,
    // so it stays four digits and is then not found.
    while (sem.size() > largura && sem.startsWith(u'0'))
        sem.remove(0, 1);
    *codigo = CompletaEsquerda(sem, largura, u"0"_s);
    return true;
}

ResultadoCampo VerificaCNS(const QString &cns)
{
    const QString completo = CNSArmazenado(cns);
    // A CNS equal to CNSVazio after padding is treated as absent and accepted.
    if (completo == CNSVazio || CNSValido(completo))
        return aceito();
    return recusado(u"CNS DO PACIENTE INVÁLIDO!"_s);
}

ResultadoCampo VerificaCPF(const QString &cpf, QString *cpfCompleto, QString *semCpf)
{
    const QString completo = CPFArmazenado(cpf);
    // CPFVazio means no CPF: the CPF out-value is cleared and the patient is marked "S", without
    // CPF.
    if (completo == CPFVazio) {
        *cpfCompleto = QString();
        *semCpf = u"S"_s;
        return aceito();
    }
    *cpfCompleto = completo;
    // cpfCompleto is already set, so the field shows the padded value even when it is refused.
    // semCpf is only set to "N" for a valid CPF.
    if (!CPFValido(completo))
        return recusado(u"CPF INVÁLIDO!"_s);
    *semCpf = u"N"_s;
    return aceito();
}

ResultadoCampo VerificaNome(const QString &nome, const QString &responsavel, QString *novoResponsavel)
{
    const QString t = nome.trimmed();
    *novoResponsavel = responsavel;
    if (t.isEmpty())
        return recusado(u"NOME DO PACIENTE NÃO PREENCHIDO!"_s);
    if (!NomeValido(t, NomePessoa) || !NomeNaoGenerico(t))
        return recusado(u"NOME DO PACIENTE INVÁLIDO!"_s);
    // A valid name with no responsible person fills the responsible field with the patient's own
    // name.
    if (responsavel.trimmed().isEmpty())
        *novoResponsavel = t;
    return aceito();
}

ResultadoCampo VerificaSexo(const QString &sexo)
{
    const QString t = sexo.trimmed();
    if (t.isEmpty())
        return recusado(u"SEXO NÃO PREENCHIDO!"_s);
    if (t != u"M" && t != u"F" && t != u"I")
        return recusado(u"SEXO INVÁLIDO!"_s);
    return aceito();
}

ResultadoCampo VerificaNascimento(const QString &digitado)
{
    // An empty date, once the mask is removed, is accepted here. ConfereParaGravar is where a
    // missing date is refused.
    if (RetiraMascara(digitado).trimmed().isEmpty() || DataValida(digitado))
        return aceito();
    return recusado(u"DATA DE NASCIMENTO INVÁLIDA!"_s);
}

ResultadoCampo VerificaNacionalidade(const QString &codigo, QString *completo)
{
    return verificaCodigo(codigo, 3, true, u"NACIONALIDADE NÃO PREENCHIDA!"_s, u"NACIONALIDADE INVÁLIDA!"_s,
                          ExisteNacionalidade, completo);
}

ResultadoCampo VerificaRacaCor(const QString &codigo, const QString &etnia, QString *completo, QString *novaEtnia)
{
    *novaEtnia = etnia;
    if (codigo.trimmed().isEmpty()) {
        // Told, but neither painted nor held.
        *completo = codigo;
        ResultadoCampo r;
        r.mensagens << u"RAÇA/COR NÃO PREENCHIDA!"_s;
        return r;
    }
    // The empty case was handled above, so the "vazio" message passed here is never used.
    ResultadoCampo r = verificaCodigo(codigo, 2, true, QString(), u"RAÇA/COR INVÁLIDA!"_s, ExisteRacaCor, completo);
    // Example: a valid "1" becomes "01", which is not "05", so an empty ethnicity is set to
    // "0000".
    if (r.valido && *completo != u"05" && etnia.trimmed().isEmpty())
        *novaEtnia = u"0000"_s;
    return r;
}

ResultadoCampo VerificaTipoLogradouro(const QString &codigo, QString *completo)
{
    // The logradouro type is optional: an empty entry passes.
    return verificaCodigo(codigo, 3, false, QString(), u"CÓDIGO DE LOGRADOURO INVÁLIDO!"_s, ExisteTipoLogradouro,
                          completo);
}

ResultadoCampo VerificaEndereco(const QString &endereco)
{
    const QString t = endereco.trimmed();
    // Free text is checked with TextoLivre rules, not the stricter personal-name rules.
    if (t.isEmpty() || NomeValido(t, TextoLivre))
        return aceito();
    return recusado(u"ENDEREÇO INVÁLIDO!"_s);
}

ResultadoCampo VerificaSituacaoRua(const QString &situacao)
{
    const QString t = situacao.trimmed();
    // Required: only S or N pass, and empty is refused.
    if (t == u"S" || t == u"N")
        return aceito();
    return recusado(u"SITUAÇÃO DE RUA INVÁLIDA!"_s);
}

ResultadoCampo VerificaEtnia(const QString &etnia, const QString &racaCor, const QString &nacionalidade,
                             QString *etniaCompleta)
{
    // The ethnicity is padded to four digits, so an empty one becomes "0000", which the branches
    // below treat as none.
    const QString codigo = CompletaEsquerda(etnia.trimmed(), 4, u"0"_s);
    *etniaCompleta = codigo;
    const QString raca = racaCor.trimmed();
    const QString nacao = nacionalidade.trimmed();
    ResultadoCampo r;
    // A real ethnicity needs race "05" and then nationality "010". A mismatch adds one message,
    // but only an unknown code sets volta.
    if (codigo != u"0000") {
        if (raca != u"05")
            r.mensagens << u"ETNIA INCOMPATÍVEL COM RAÇA/COR!"_s;
        else if (nacao != u"010")
            r.mensagens << u"ETNIA INCOMPATIVEL COM NACIONALIDADE!"_s;
        if (!ExisteEtnia(codigo)) {
            r.mensagens << u"ETNIA INVÁLIDA!"_s;
            r.volta = true;
        }
    } else if (nacao == u"010" && (raca == u"05" || raca.isEmpty())) {
        r.mensagens << u"ETNIA INCOMPATÍVEL COM RAÇA/COR!"_s;
    }
    // The result is valid only when no message was added.
    r.valido = r.mensagens.isEmpty();
    return r;
}

QString MensagemErroPaciente(int classe)
{
    // classe is a category chosen by the caller. Any value outside 0 to 3 gives the generic
    // message.
    switch (classe) {
    case 0:
        return u"INFORMAÇÕES OBRIGATÓRIAS NÃO FORAM PREENCHIDAS!"_s;
    case 1:
        return u"PACIENTE JÁ CADASTRADA!"_s;
    case 2:
        return u"NÃO FOI POSSÍVEL EXCLUIR O REGISTRO!\nPOIS ESTÁ VINCLUADO A OUTRO DADO."_s;
    case 3:
        return u"O REGITRO FOI MODIFICADO OU ALTERADO POR OUTRO USUÁRIO!\n"
               u"O SISTEMA ATUALIZARÁ OS DADOS PARA POSSÍVEL CORREÇÃO."_s;
    default:
        return u"HOUVE UM ERRO QUE NÃO FOI PREVISTO PELO SISTEMA!"_s;
    }
}

QString PacienteLocalizado::Identificacao() const
{
    // The CPF is preferred, the CNS is used only when there is no CPF, and neither gives an empty
    // string.
    const QString c = CPFArmazenado(cpf);
    if (c != CPFVazio)
        return c;
    const QString n = CNSArmazenado(cns);
    return n != CNSVazio ? n : QString();
}

PacienteLocalizado PacienteDaLinha(const QVariantMap &linha)
{
    PacienteLocalizado p;
    // The whole row map is kept as well, beside the fields read from it by column name.
    p.linha = linha;
    p.sq = linha.value(u"SQ_PACIENTE"_s).toInt();
    p.cpf = linha.value(u"NU_CPF"_s).toString().trimmed();
    p.cns = linha.value(u"NU_CNS"_s).toString().trimmed();
    p.nome = linha.value(u"NO_PACIENTE"_s).toString().trimmed();
    p.prontuario = linha.value(u"NU_PRONTUARIO"_s).toString().trimmed();
    p.semCpf = linha.value(u"ST_SEM_CPF_REG_CIVIL"_s).toString().trimmed();
    return p;
}

// The starting base SQL and name order are the same defaults that LimpaProcura restores.
TDMPaciente::TDMPaciente(TDMJUVO &dm) : SQLBase(kBase), Ordem(kOrdemNome), m_dm(dm) {}

const QStringList &TDMPaciente::OpcoesProcura()
{
    static const QStringList opcoes = {u"NOME"_s, u"CPF"_s, u"CNS"_s};
    return opcoes;
}

const DefinicaoLocaliza &TDMPaciente::definicaoLista()
{
    // Built once, on first use. The CPF and CNS options carry their full digit counts, 11 and 15.
    static const DefinicaoLocaliza d = [] {
        DefinicaoLocaliza l;
        l.nome = u"TFrmCadastroPaciente"_s;
        l.chave = u"SQ_PACIENTE"_s;
        l.banco = BancoLocaliza::Producao;
        l.sqlBase = kBase;
        OpcaoLocaliza nome{u"NOME"_s, u"NO_PACIENTE"_s, u"NO_PACIENTE"_s};
        OpcaoLocaliza cpf{u"CPF"_s, u"NU_CPF"_s, u"NU_CPF"_s};
        cpf.digitosCodigo = 11;
        cpf.digitosPoucos = 4;
        OpcaoLocaliza cns{u"CNS"_s, u"NU_CNS"_s, u"NU_CNS"_s};
        cns.digitosCodigo = 15;
        cns.digitosPoucos = 4;
        l.opcoes = {nome, cpf, cns};
        return l;
    }();
    return d;
}

QString TDMPaciente::MontaConsulta() const
{
    // Few rows expected: sorted by the server after one reading of the
    // table, rather than found by walking the whole index in order.
    const QString ordem = m_poucasLinhas && !Ordem.isEmpty() ? Ordem + u", SQ_PACIENTE"_s : Ordem;
    // SQ_PACIENTE is appended after the chosen order only in the few-rows case.
    return TDMJUVO::MontaConsulta(SQLBase, Condicao, ordem);
}

void TDMPaciente::LimpaProcura()
{
    SQLBase = kBase;
    Condicao.clear();
    Parametros.clear();
    Ordem = kOrdemNome;
    m_poucasLinhas = false;
    m_digitado = FiltroLocaliza();
    m_anterior = Anterior();
}

// Unlike LimpaProcura, this keeps the base SQL, the order and the remembered previous list.
void TDMPaciente::LimpaCondicao()
{
    Condicao.clear();
    Parametros.clear();
    m_poucasLinhas = false;
    m_digitado = FiltroLocaliza();
}

bool TDMPaciente::Procura(int opcao, const QString &texto)
{
    // Options other than NOME and CPF search the CNS.
    const int o = opcao == PorNome || opcao == PorCPF ? opcao : PorCNS;
    const FiltroLocaliza digitado = FiltroLocalizacao(definicaoLista(), o, texto);
    // The same filter as the one in effect returns false, so the caller can skip reading again.
    if (digitado == m_digitado)
        return false;
    // A text that only narrows a whole short list on the screen is looked
    // up among its rows, instead of reading the registry again per key.
    const FiltroLocaliza f =
        m_anterior.completa ? FiltroEntre(definicaoLista(), digitado, m_anterior.filtro, m_anterior.chaves)
                            : digitado;
    Condicao = f.condicao;
    Parametros = f.parametros;
    m_poucasLinhas = f.poucasLinhas;
    m_digitado = digitado;
    // true tells the caller that the condition changed.
    return true;
}

void TDMPaciente::OrdenaPor(int opcao)
{
    // Any option other than CPF or CNS sorts by name.
    Ordem = opcao == PorCPF ? u"NU_CPF"_s : opcao == PorCNS ? u"NU_CNS"_s : kOrdemNome;
}

void TDMPaciente::renovaLeitura() const
{
    // The shared transaction reads the registry as it was when it began;
    // the registry's operations leave nothing pending in it, so ending it
    // here only brings in what other workstations have committed since.
    Banco &b = m_dm.BDJUVO;
    if (b.transacaoAtiva())
        b.confirmaRetendo();
}

void TDMPaciente::AbreLista(QSqlQueryModel &lista)
{
    renovaLeitura();
    AbreListaLocaliza(lista, m_dm.BDJUVO, {MontaConsulta(), Parametros}, 100);
    // m_anterior is reset before the decision, so a large or unfiltered list leaves no keys behind
    // from an earlier list.
    m_anterior = Anterior();
    // Rows are remembered for narrowing only when a condition was typed and the whole result is on
    // hand: nothing left to fetch and at most MaximoLinhasEntre rows.
    if (m_digitado.condicao.isEmpty() || lista.canFetchMore() || lista.rowCount() > MaximoLinhasEntre)
        return;
    m_anterior.completa = true;
    m_anterior.filtro = m_digitado;
    // Each row's column-0 edit value becomes one of the keys that FiltroEntre searches among.
    for (int i = 0; i < lista.rowCount(); ++i)
        m_anterior.chaves << lista.data(lista.index(i, 0), Qt::EditRole);
}

QString TDMPaciente::ConsultaContagem() const
{
    // Uses the same condition and parameters as the list, without an order, so the count matches
    // the filtered list.
    return TDMJUVO::MontaConsulta(u"SELECT COUNT(*) FROM TB_PACIENTE"_s, Condicao, QString());
}

int TDMPaciente::ContaLista() const
{
    Consulta c(m_dm.BDJUVO);
    c.executa(ConsultaContagem(), Parametros);
    // No row counts as zero. A database error is not caught here.
    return c.temLinha() ? c.valor(0).toInt() : 0;
}

int TDMPaciente::NovoSequencial()
{
    // A new record has no row read, so m_lido is emptied and the form cannot be saved as an update
    // against an earlier patient.
    m_lido.clear();
    return ProximoValorGerador(u"GEN_PACIENTE"_s);
}

bool TDMPaciente::LePaciente(int sq, Paciente &p)
{
    renovaLeitura();
    Consulta c(m_dm.BDJUVO);
    c.executa(u"select * from TB_PACIENTE where SQ_PACIENTE = :SQ_PACIENTE"_s, {{u"SQ_PACIENTE"_s, sq}});
    if (!c.temLinha())
        return false;
    m_lido.clear();
    const QSqlRecord r = c.registro();
    // Every column is kept under its upper-cased name. Grava's UPDATE compares each written column
    // against these values.
    for (int i = 0; i < r.count(); ++i)
        m_lido.insert(r.fieldName(i).toUpper(), c.valor(i));
    const auto t = [&c](const char16_t *coluna) { return c.texto(QString::fromUtf16(coluna)).trimmed(); };
    p = Paciente();
    p.sq = sq;
    p.semCpf = t(u"ST_SEM_CPF_REG_CIVIL");
    // A stored CPF equal to CPFVazio, or a CNS equal to CNSVazio, is shown as an empty field.
    p.cpf = t(u"NU_CPF") == CPFVazio ? QString() : t(u"NU_CPF");
    p.cns = t(u"NU_CNS") == CNSVazio ? QString() : t(u"NU_CNS");
    p.prontuario = t(u"NU_PRONTUARIO");
    p.nome = t(u"NO_PACIENTE");
    p.sexo = t(u"TP_SEXO");
    const QDate nascimento = c.valor(u"DT_NASCIMENTO"_s).toDate();
    // A NULL or invalid date gives empty text. Otherwise it is shown as dd/MM/yyyy, the form
    // dataOuNulo parses back.
    p.nascimento = nascimento.isValid() ? nascimento.toString(u"dd/MM/yyyy"_s) : QString();
    p.nacionalidade = t(u"CO_NACIONALIDADE");
    p.racaCor = t(u"CO_RACA_COR");
    p.etnia = t(u"CO_ETNIA");
    p.mae = t(u"NO_PACIENTE_MAE");
    p.responsavel = t(u"NO_PACIENTE_RESPONSAVEL");
    p.cep = t(u"CO_CEP");
    p.municipio = t(u"CO_MUNICIPIO");
    p.uf = t(u"SG_UF");
    p.tipoLogradouro = t(u"CO_TIPO_LOGRADOURO");
    p.logradouro = t(u"DS_LOGRADOURO");
    p.numero = t(u"NU_LOGRADOURO");
    p.complemento = t(u"DS_COMPLEMENTO");
    p.bairro = t(u"DS_BAIRRO");
    p.celular = t(u"NU_CELULAR");
    p.telefone = t(u"NU_TELEFONE");
    p.email = t(u"DS_EMAIL");
    p.situacaoRua = t(u"ST_SITUACAO_RUA");
    return true;
}

bool TDMPaciente::RelePaciente(int sq)
{
    Paciente descartado;
    if (LePaciente(sq, descartado))
        return true;
    // If the row is gone, m_lido is emptied, so a later update is refused at once.
    m_lido.clear();
    return false;
}

Paciente TDMPaciente::ParaGravar(const Paciente &paciente)
{
    // Gives the stored form: padded CPF and CNS, a trimmed semCpf, and "0000" for an empty
    // ethnicity.
    Paciente g = paciente;
    g.semCpf = paciente.semCpf.trimmed();
    g.cpf = CPFArmazenado(paciente.cpf);
    g.cns = CNSArmazenado(paciente.cns);
    if (g.etnia.trimmed().isEmpty())
        g.etnia = u"0000"_s;
    return g;
}

QList<FalhaPaciente> TDMPaciente::ConfereParaGravar(const Paciente &p)
{
    // Another workstation's patients count too.
    renovaLeitura();
    const QString cpf = CPFArmazenado(p.cpf);
    const QString cns = CNSArmazenado(p.cns);
    const QString sem = p.semCpf.trimmed();
    QList<FalhaPaciente> falhas;
    // Each failure is numbered in the order it is found and names the field to focus.
    const auto falha = [&falhas](const QString &texto, CampoPaciente campo) {
        falhas << FalhaPaciente{numerada(int(falhas.size()) + 1, texto), campo};
    };
    // An "S" flag with a CPF, or an "N" flag without one, contradicts the without-CPF flag.
    if (cpf != CPFVazio && sem == u"S")
        falha(u") CONFLITO: CPF PREENCHIDO - SIM P/ PESSOA SEM CPF"_s, CampoPaciente::CPF);
    if (cpf == CPFVazio && sem == u"N")
        falha(u") CONFLITO: CPF NÃO PREENCHIDO - NÃO P/ PESSOA SEM CPF"_s, CampoPaciente::CPF);
    if (p.nome.trimmed().isEmpty())
        falha(u") NOME NÃO PREENCHIDO"_s, CampoPaciente::Nome);
    if (p.sexo.trimmed().isEmpty())
        falha(u") SEXO NÃO PREENCHIDO"_s, CampoPaciente::Sexo);
    const bool semData = RetiraMascara(p.nascimento).trimmed().isEmpty();
    if (semData)
        falha(u") DATA DE NASCIMENTO NÃO PREENCHIDA"_s, CampoPaciente::Nascimento);
    // What cannot be stored as typed is refused here too: the function keys
    // save without the cursor leaving the field that would have said so.
    const bool cpfValido = cpf == CPFVazio || CPFValido(cpf);
    const bool cnsValido = cns == CNSVazio || CNSValido(cns);
    if (!cpfValido)
        falha(u") CPF INVÁLIDO"_s, CampoPaciente::CPF);
    if (!cnsValido)
        falha(u") CNS DO PACIENTE INVÁLIDO"_s, CampoPaciente::CNS);
    if (!semData && !DataValida(p.nascimento))
        falha(u") DATA DE NASCIMENTO INVÁLIDA"_s, CampoPaciente::Nascimento);
    // Looks for a different SQ_PACIENTE holding the same value. coluna is joined into the SQL
    // text, so only fixed column names are passed to it.
    const auto deOutro = [this, &p](const QString &coluna, const QString &valor) {
        Consulta c(m_dm.BDJUVO);
        c.executa(u"SELECT FIRST 1 SQ_PACIENTE FROM TB_PACIENTE WHERE "_s + coluna +
                      u" = :V AND SQ_PACIENTE <> :SQ"_s,
                  {{u"V"_s, valor}, {u"SQ"_s, p.sq}});
        return c.temLinha();
    };
    // Duplicates are looked up only for filled, valid values, so an invalid CPF gets one message,
    // not two.
    if (cpf != CPFVazio && cpfValido && deOutro(u"NU_CPF"_s, cpf))
        falha(u") CPF JÁ CADASTRADO PARA OUTRO PACIENTE"_s, CampoPaciente::CPF);
    if (cns != CNSVazio && cnsValido && deOutro(u"NU_CNS"_s, cns))
        falha(u") CNS JÁ CADASTRADO PARA OUTRO PACIENTE"_s, CampoPaciente::CNS);
    return falhas;
}

void TDMPaciente::Grava(const Paciente &paciente, bool novo)
{
    const Paciente g = ParaGravar(paciente);
    const QList<QPair<QString, QVariant>> valores = colunas(g);
    // An update needs the row as it was read. With m_lido empty (never read, or gone on the last
    // reread), the save is refused before the database is touched.
    if (!novo && m_lido.isEmpty())
        throw ErroBanco(kRegistroAlterado);
    try {
        NaTransacaoRetendo(m_dm.BDJUVO, [&](Banco &b) {
            Consulta c(b);
            QVariantMap parametros{{u"SQ_PACIENTE"_s, g.sq}};
            // Both the INSERT and the UPDATE bind this one map: SQ_PACIENTE plus one parameter per
            // column.
            for (const auto &[coluna, valor] : valores)
                parametros.insert(coluna, valor);
            if (novo) {
                QStringList nomes{u"SQ_PACIENTE"_s}, marcadores{u":SQ_PACIENTE"_s};
                for (const auto &[coluna, valor] : valores) {
                    nomes << coluna;
                    marcadores << u':' + coluna;
                }
                c.executa(u"INSERT INTO TB_PACIENTE ("_s + nomes.join(u", "_s) + u") VALUES ("_s +
                              marcadores.join(u", "_s) + u')',
                          parametros);
                return;
            }
            QStringList atribuicoes, condicoes{u"SQ_PACIENTE = :SQ_PACIENTE"_s};
            for (const auto &[coluna, valor] : valores) {
                atribuicoes << coluna + u" = :"_s + coluna;
                // Every written column must still equal what LePaciente read. IS NOT DISTINCT FROM
                // makes NULL match NULL.
                condicoes << coluna + u" IS NOT DISTINCT FROM :L_"_s + coluna;
                parametros.insert(u"L_"_s + coluna, m_lido.value(coluna));
            }
            c.executa(u"UPDATE TB_PACIENTE SET "_s + atribuicoes.join(u", "_s) + u" WHERE "_s +
                          condicoes.join(u" AND "_s),
                      parametros);
            // Zero rows affected means the row was deleted or changed elsewhere since it was read.
            if (c.linhasAfetadas() != 1)
                throw ErroBanco(kRegistroAlterado);
        });
    } catch (const ErroBanco &e) {
        // repassa always throws, so RelePaciente is reached only after a successful write.
        repassa(e);
    }
    // The row is read again, so m_lido matches what was just written and the next save compares
    // against it.
    RelePaciente(g.sq);
}

bool TDMPaciente::TemAtendimento(int sq)
{
    renovaLeitura();
    Consulta c(m_dm.BDJUVO);
    c.executa(u"SELECT * FROM TB_ATENDIMENTO WHERE SQ_PACIENTE=:P0"_s, {{u"P0"_s, sq}});
    // True when at least one TB_ATENDIMENTO row names this patient.
    return c.temLinha();
}

void TDMPaciente::Exclui(int sq)
{
    try {
        NaTransacaoRetendo(m_dm.BDJUVO, [&](Banco &b) {
            Consulta c(b);
            c.executa(u"DELETE FROM TB_PACIENTE WHERE SQ_PACIENTE = :SQ"_s, {{u"SQ"_s, sq}});
            // Gone already: another workstation deleted it.
            if (c.linhasAfetadas() != 1)
                throw ErroBanco(kRegistroAlterado);
        });
    } catch (const ErroBanco &e) {
        repassa(e);
    }
}

QString TDMPaciente::Descricao(TabelaCodigo tabela, const QString &codigo) const
{
    QString nome;
    switch (tabela) {
    case TabelaCodigo::Nacionalidade:
        nome = u"NACIONALIDADE"_s;
        break;
    case TabelaCodigo::RacaCor:
        nome = u"RACA_COR"_s;
        break;
    case TabelaCodigo::Etnia:
        nome = u"ETNIA"_s;
        break;
    case TabelaCodigo::TipoLogradouro:
        nome = u"TIPO_LOGRADOURO"_s;
        break;
    }
    // The table name fills every %1. Example: Etnia gives SELECT DS_ETNIA FROM TB_ETNIA WHERE
    // CO_ETNIA = :C.
    return descricao(m_dm.BDJUVOTAB, u"SELECT DS_%1 FROM TB_%1 WHERE CO_%1 = :C"_s.arg(nome), codigo);
}

QString TDMPaciente::MunicipioComNome(const QString &municipio) const
{
    const QString codigo = municipio.trimmed();
    if (codigo.isEmpty())
        return QString();
    const QString nome =
        descricao(m_dm.BDJUVOTAB, u"SELECT NO_MUNICIPIO FROM TB_MUNICIPIO WHERE CO_MUNICIPIO = :C"_s, codigo);
    // Without a name, the bare code is returned. Otherwise the result is "code-name", cut to 100
    // characters.
    return nome.isEmpty() ? codigo : (codigo + u'-' + nome).left(100);
}

bool TDMPaciente::LeCEP(const QString &cep, QString *municipio, QString *uf) const
{
    const QString codigo = RetiraMascara(cep).trimmed();
    // ExisteCEP is asked first. The out-values are set only when TB_CEP also returns a row.
    if (codigo.isEmpty() || !ExisteCEP(codigo))
        return false;
    Consulta c(m_dm.BDJUVOTAB);
    c.executa(u"select CO_MUNICIPIO, SG_UF from TB_CEP where\nCO_CEP = :CEP"_s, {{u"CEP"_s, codigo}});
    if (!c.temLinha())
        return false;
    *municipio = c.texto(u"CO_MUNICIPIO"_s).trimmed();
    *uf = c.texto(u"SG_UF"_s).trimmed();
    return true;
}
