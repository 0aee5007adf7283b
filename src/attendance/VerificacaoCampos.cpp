/*
 * Answers, for fields of the attendance entry pages and the action editor, a VerificacaoCampo that
 * the window carries out: boxes to show, where the cursor goes, texts rewritten, inputs enabled
 * and record columns filled. Checks build the answer through pergunta (a doubt the user may
 * accept) or aviso (a warning that may send the cursor back), so several boxes can pile up in one
 * answer. Codes are completed before being looked up by the Existe* functions or by direct queries
 * on DMJUVO->BDJUVOTAB, where a key too long for its column counts as not found. MontaAcao turns
 * an action line's texts into column values, and DescricaoCodigo and MunicipioComNome give the
 * texts shown beside codes.
 */
#include "attendance/VerificacaoCampos.h"

#include "data/Banco.h"
#include "data/UDMJUVO.h"
#include "data/UFuncoesBanco.h"
#include "rules/Validacao.h"
#include "util/UFuncoes.h"

using namespace Qt::StringLiterals;

// Defined outside the anonymous namespace so the extern declaration in the header reaches it;
// completaOuRecusa shows it for a code that fails CompletaNumerico.
const QString TextoCodigoNaoNumerico = u"CÓDIGO INVÁLIDO: DIGITE SOMENTE NÚMEROS!"_s;

namespace
{

// A mother's name equal to this text, after trimming, passes VerificaMae with no check and no
// responsible person filled.
const QString kMaeIsenta = u"IGNORADO PREENCHIDO DE ACORDO COM PORT QAX 84/97"_s;

QDate data(const QString &texto)
{
    // Parses only what DataValida accepts, as day/month/four-digit year after trimming; anything
    // else gives a null QDate, so callers only need isValid().
    return DataValida(texto) ? QDate::fromString(texto.trimmed(), u"dd/MM/yyyy"_s) : QDate();
}

// A value of the reference database by its key; a key longer than its
// column is no key of the table (the server says so with a truncation).
QVariant valorDaReferencia(const QString &sql, const QVariantMap &parametros)
{
    try {
        Consulta c(DMJUVO->BDJUVOTAB);
        c.executa(sql, parametros);
        // First column of the first row, or an invalid QVariant when the key matches nothing;
        // callers test isValid() or take its toString() as empty.
        return c.temLinha() ? c.valor(0) : QVariant();
    } catch (const ErroBanco &e) {
        if (e.texto().contains(u"string right truncation"_s))
            return QVariant();
        // Any other database error reaches the caller: VerificaCBO lets it through,
        // DescricaoCodigo swallows it.
        throw;
    }
}

// A code completed by numeric formatting: written back when it is a number,
// refused (the cursor stays) when it is not.
bool completaOuRecusa(const QString &codigo, int largura, VerificacaoCampo &r, QString *completo)
{
    // A failed completion gives a warning that sends the cursor back and leaves r.texto untouched,
    // so the field keeps what was typed.
    if (!CompletaNumerico(codigo, largura, completo)) {
        r.aviso(TextoCodigoNaoNumerico, true);
        return false;
    }
    // The completed code is written back even when it equals the typed text; for example "7" at
    // width 3 becomes "007".
    r.reescreve = true;
    r.texto = *completo;
    return true;
}

} // namespace

QString PerguntaContinuar(const QString &duvida)
{
    return duvida + u"\nDESEJA CONTINUAR?"_s;
}

bool CompletaNumerico(const QString &digitado, int largura, QString *codigo)
{
    const QString t = digitado.trimmed();
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    // Besides the conversion, the text must pass SoDigitos and not be negative; an empty text
    // already fails toLongLong.
    if (!ok || n < 0 || !SoDigitos(t)) {
        *codigo = digitado;
        return false;
    }
    *codigo = QString::number(n).rightJustified(largura, u'0');
    return true;
}

int IdadeEmAnos(const QDate &nascimento, const QDate &dia)
{
    return dia.year() - nascimento.year();
}

namespace Digitacao
{

// -------------------------------------------------- "Identificação do Usuário"

VerificacaoCampo VerificaNomePaciente(const QString &nome)
{
    VerificacaoCampo r;
    if (nome.trimmed().isEmpty()) {
        r.pergunta(PerguntaContinuar(u"NOME DO PACIENTE NÃO PREENCHIDO"_s));
        return r;
    }
    const QString semAcentos = RetiraAcentos(nome);
    // The field is rewritten only when RetiraAcentos changed something, so an unaccented name
    // leaves reescreve false.
    if (semAcentos != nome) {
        r.reescreve = true;
        r.texto = semAcentos;
    }
    return r;
}

VerificacaoCampo VerificaSexo(const QString &sexo)
{
    VerificacaoCampo r;
    const QString t = sexo.trimmed();
    if (t.isEmpty())
        r.pergunta(PerguntaContinuar(u"SEXO NÃO PREENCHIDO"_s));
    else if (t != u"M" && t != u"F" && t != u"I")
        r.pergunta(PerguntaContinuar(u"SEXO INVÁLIDO"_s));
    return r;
}

VerificacaoCampo VerificaNascimento(const QString &digitado, const QDate &admissao)
{
    VerificacaoCampo r;
    const QDate d = data(digitado);
    // An admission date that is not valid skips the comparison; a birth on the admission day
    // itself is accepted.
    if (!d.isValid())
        r.aviso(u"DATA DE NASCIMENTO INVÁLIDA!"_s, true);
    else if (admissao.isValid() && d > admissao)
        r.aviso(u"DATA DE NASCIMENTO MAIOR QUE A DATA DA INTERNAÇÃO!"_s, true);
    return r;
}

VerificacaoCampo VerificaNacionalidade(const QString &codigo)
{
    VerificacaoCampo r;
    // Both warnings here let the cursor go on (voltar false); only a non-numeric code sends it
    // back, through completaOuRecusa.
    if (codigo.trimmed().isEmpty()) {
        r.aviso(u"NACIONALIDADE NÃO PREENCHIDA!"_s, false);
        return r;
    }
    QString completo;
    if (!completaOuRecusa(codigo, 3, r, &completo))
        return r;
    if (!ExisteNacionalidade(completo))
        r.aviso(u"NACIONALIDADE INVÁLIDA!"_s, false);
    return r;
}

VerificacaoCampo VerificaRacaCor(const QString &codigo, const QString &etnia, const QDate &admissao)
{
    VerificacaoCampo r;
    if (codigo.trimmed().isEmpty()) {
        r.pergunta(PerguntaContinuar(u"RAÇA/COR NÃO PREENCHIDA"_s));
        return r;
    }
    QString completo;
    if (!completaOuRecusa(codigo, 2, r, &completo))
        return r;
    // "Sem informação" was withdrawn from April 2023 on.
    if (completo == u"99") {
        // An admission date that is not valid lets "99" stand, and "99" returns before
        // ExisteRacaCor and before the ethnicity default, so both are skipped for it.
        if (admissao.isValid() && admissao >= QDate(2023, 4, 1))
            r.pergunta(PerguntaContinuar(u"RAÇA/COR INVÁLIDA"_s));
        return r;
    }
    if (!ExisteRacaCor(completo)) {
        r.pergunta(PerguntaContinuar(u"RAÇA/COR INVÁLIDA"_s));
        return r;
    }
    // Only an indigenous patient has an ethnicity to type.
    if (completo != u"05" && etnia.trimmed().isEmpty()) {
        r.textos.insert(CampoAtendimento::Etnia, u"0000"_s);
        r.seguinte = CampoAtendimento::Mae;
    }
    return r;
}

VerificacaoCampo VerificaEtnia(const QString &etnia, const QString &racaCor, const QString &nacionalidade)
{
    VerificacaoCampo r;
    // The completed code is written back whatever the outcome; both questions below can pile up,
    // so "0012" with race "05", a nationality other than "010" and an unknown ethnicity shows two
    // boxes.
    const QString codigo = CompletaEsquerda(etnia.trimmed(), 4, u"0"_s);
    r.reescreve = true;
    r.texto = codigo;
    const QString raca = racaCor.trimmed();
    const QString nacao = nacionalidade.trimmed();
    if (codigo != u"0000" && raca == u"05") {
        if (nacao != u"010")
            r.pergunta(PerguntaContinuar(u"ETNIA INCOMPATIVEL COM NACIONALIDADE"_s));
        if (!ExisteEtnia(codigo))
            r.pergunta(PerguntaContinuar(u"ETNIA INVÁLIDA"_s));
    } else if (codigo != u"0000") {
        r.pergunta(PerguntaContinuar(u"ETNIA INCOMPATÍVEL COM RAÇA/COR"_s));
    } else if (nacao == u"010" && (raca == u"05" || raca.isEmpty())) {
        r.pergunta(PerguntaContinuar(u"ETNIA INCOMPATÍVEL COM RAÇA/COR"_s));
    }
    return r;
}

VerificacaoCampo VerificaMae(const QString &mae, const QString &nascimento, const QString &nome,
                             const QString &responsavel, const QDate &sessao)
{
    VerificacaoCampo r;
    const QString t = mae.trimmed();
    if (t.isEmpty() || t == kMaeIsenta)
        return r;
    if (!NomeValido(t, NomePessoa)) {
        r.pergunta(PerguntaContinuar(u"NOME DA MÃE INVÁLIDO"_s));
        return r;
    }
    const QDate d = data(nascimento);
    if (!d.isValid()) {
        // The doubt is the birth date's, where "Não" takes the cursor.
        r.pergunta(PerguntaContinuar(u"DATA DE NASCIMENTO INVÁLIDA"_s));
        // pergunta marked the answer invalid; setting valido back keeps the mother's field white,
        // while retorno sends "Não" to the birth date and paints that field instead.
        r.valido = true;
        r.retorno = CampoAtendimento::Nascimento;
        return r;
    }
    // Age counts calendar years only: born 15/06/2010, on a session of 01/01/2028 it is 2028 -
    // 2010 = 18, an adult.
    if (IdadeEmAnos(d, sessao) >= 18) {
        // An adult's responsible person is filled with the patient's own name only when empty,
        // whereas a minor's is always overwritten with the mother's name.
        if (responsavel.trimmed().isEmpty())
            r.textos.insert(CampoAtendimento::Responsavel, nome.trimmed());
    } else {
        r.textos.insert(CampoAtendimento::Responsavel, t);
    }
    return r;
}

VerificacaoCampo VerificaCEP(const QString &cep)
{
    VerificacaoCampo r;
    // A code that is empty once the mask is removed is not checked at all.
    const QString codigo = RetiraMascara(cep).trimmed();
    if (codigo.isEmpty())
        return r;
    // The query object lives outside the try so its row can still be read after it.
    Consulta c(DMJUVO->BDJUVOTAB);
    bool achou = false;
    try {
        c.executa(u"select CO_MUNICIPIO, SG_UF from TB_CEP where\nCO_CEP = :CEP"_s, {{u"CEP"_s, codigo}});
        achou = c.temLinha();
    } catch (const ErroBanco &e) {
        // A code too long for CO_CEP is treated like one not found; other database errors
        // propagate.
        if (!e.texto().contains(u"string right truncation"_s))
            throw;
    }
    if (!achou) {
        r.pergunta(PerguntaContinuar(u"CEP INVÁLIDO"_s));
        return r;
    }
    // Municipality and state go to record columns, not inputs, and the cursor moves straight on to
    // the street type.
    r.colunas.insert(u"CO_MUNICIPIO"_s, c.texto(u"CO_MUNICIPIO"_s).trimmed());
    r.colunas.insert(u"SG_UF"_s, c.texto(u"SG_UF"_s).trimmed());
    r.seguinte = CampoAtendimento::TipoLogradouro;
    return r;
}

VerificacaoCampo VerificaTipoLogradouro(const QString &codigo)
{
    VerificacaoCampo r;
    // The street type is optional: empty passes with no box.
    if (codigo.trimmed().isEmpty())
        return r;
    QString completo;
    if (!completaOuRecusa(codigo, 3, r, &completo))
        return r;
    if (!ExisteTipoLogradouro(completo))
        r.pergunta(PerguntaContinuar(u"CÓDIGO DE LOGRADOURO INVÁLIDO"_s));
    return r;
}

VerificacaoCampo VerificaEndereco(const QString &endereco)
{
    VerificacaoCampo r;
    const QString t = endereco.trimmed();
    if (!t.isEmpty() && !NomeValido(t, TextoLivre))
        r.pergunta(PerguntaContinuar(u"ENDEREÇO INVÁLIDO"_s));
    return r;
}

VerificacaoCampo VerificaBairro(const QString &bairro)
{
    VerificacaoCampo r;
    if (bairro.trimmed().isEmpty())
        r.pergunta(PerguntaContinuar(u"BAIRRO NÃO PREENCHIDO!"_s));
    return r;
}

VerificacaoCampo VerificaSituacaoRua(const QString &situacao)
{
    VerificacaoCampo r;
    const QString t = situacao.trimmed();
    // A blank value fails too, since only S or N passes.
    if (t != u"S" && t != u"N")
        r.pergunta(PerguntaContinuar(u"SITUAÇÃO DE RUA INVÁLIDA"_s));
    return r;
}

// ------------------------------------------------ "Identificação do Atendimento"

VerificacaoCampo VerificaOrigem(const QString &codigo)
{
    VerificacaoCampo r;
    // reescreve is set first so both branches write back: a blank origin becomes "00" in the field
    // and is still questioned.
    r.reescreve = true;
    if (codigo.trimmed().isEmpty()) {
        r.texto = u"00"_s;
        r.pergunta(PerguntaContinuar(u"ORIGEM NÃO PREENCHIDA"_s));
        return r;
    }
    r.texto = CompletaEsquerda(codigo.trimmed(), 2, u"0"_s);
    // The completed code is what gets looked up and written back.
    if (!ExisteOrigemPSI(r.texto))
        r.pergunta(PerguntaContinuar(u"CÓDIGO DA ORIGEM INVÁLIDO"_s));
    return r;
}

VerificacaoCampo VerificaCIDPrincipal(const QString &cid)
{
    VerificacaoCampo r;
    // The principal CID is required and both of its warnings send the cursor back; the causes CID
    // below is optional and its warning does not.
    if (cid.trimmed().isEmpty())
        r.aviso(u"CID NÃO PREENCHIDO!"_s, true);
    else if (!ExisteCID(cid))
        r.aviso(u"CID INVÁLIDO!"_s, true);
    return r;
}

VerificacaoCampo VerificaCIDCausas(const QString &cid)
{
    VerificacaoCampo r;
    if (!cid.trimmed().isEmpty() && !ExisteCID(cid))
        r.aviso(u"CID INVÁLIDO!"_s, false);
    return r;
}

VerificacaoCampo VerificaCobertura(const QString &cobertura)
{
    VerificacaoCampo r;
    const QString t = cobertura.trimmed();
    // Anything but S or N after trimming, blank included, is refused with a warning that sends the
    // cursor back.
    if (t == u"S") {
        r.habilita.insert(CampoAtendimento::CNESUSF, true);
        r.seguinte = CampoAtendimento::CNESUSF;
    } else if (t == u"N") {
        // What was typed stays, out of reach.
        r.habilita.insert(CampoAtendimento::CNESUSF, false);
        r.seguinte = CampoAtendimento::Destino;
    } else {
        r.aviso(u"COBERTURA DE ESTR.SAÚDE DA FAMÍLIA INVÁLIDA!"_s, true);
    }
    return r;
}

VerificacaoCampo VerificaCNESUSF(const QString &cnes)
{
    VerificacaoCampo r;
    // A blank CNES warns without holding the cursor.
    if (cnes.trimmed().isEmpty())
        r.aviso(u"CNES DA CESF NÃO PREENCHIDO!"_s, false);
    return r;
}

VerificacaoCampo VerificaDestino(const QString &codigo)
{
    VerificacaoCampo r;
    r.reescreve = true;
    r.texto = CompletaEsquerda(codigo.trimmed(), 2, u"0"_s);
    // "00": the patient stays, there is nothing to close.
    if (r.texto == u"00") {
        // The closing date is cleared and disabled together, and the cursor jumps past it.
        r.textos.insert(CampoAtendimento::DataConclusao, QString());
        r.habilita.insert(CampoAtendimento::DataConclusao, false);
        r.seguinte = CampoAtendimento::AvancarAtendimento;
    } else if (ExisteDestinoPSI(r.texto)) {
        r.habilita.insert(CampoAtendimento::DataConclusao, true);
        r.seguinte = CampoAtendimento::DataConclusao;
    } else {
        // An unknown destination only asks; the closing date's enabled state is left as it was.
        r.pergunta(PerguntaContinuar(u"CÓDIGO DO DESTINO INVÁLIDO"_s));
    }
    return r;
}

VerificacaoCampo VerificaDataConclusao(const QString &digitado, const QDate &admissao)
{
    VerificacaoCampo r;
    const QDate d = data(digitado);
    if (!d.isValid())
        r.aviso(u"DATA INVÁLIDA!"_s, true);
    else if (admissao.isValid() && d < admissao)
        r.pergunta(PerguntaContinuar(u"DATA DE CONCLUSÃO MENOR QUE DATA DE ADMISSÃO"_s));
    return r;
}

// ------------------------------------------------------------ action editor

VerificacaoCampo VerificaDataRealizacao(const QString &digitado, const QDate &admissao,
                                        const QDate &encerramento)
{
    VerificacaoCampo r;
    const QDate d = data(digitado);
    // Checks stop at the first failure, admission before closing; a bound that is not a valid date
    // is skipped.
    if (!d.isValid())
        r.aviso(u"DATA DE REALIZAÇÃO INVÁLIDA!"_s, true);
    else if (admissao.isValid() && d < admissao)
        r.aviso(u"DATA DE REALIZAÇÃO MENOR QUE A DATA DA ADMISSÃO!"_s, true);
    else if (encerramento.isValid() && d > encerramento)
        r.aviso(u"DATA DE REALIZAÇÃO MAIOR QUE A DATA DA CONCLUSÃO!"_s, true);
    return r;
}

VerificacaoCampo VerificaCNSProfissional(const QString &cns)
{
    VerificacaoCampo r;
    const QString t = cns.trimmed();
    if (t.isEmpty()) {
        r.aviso(u"CNS DO PROFISSIONAL NÃO PREENCHIDO!"_s, true);
        return r;
    }
    r.reescreve = true;
    // A typed CNS is written back in its completed fifteen-character form before CNSValido judges
    // it.
    r.texto = CompletaEsquerda(t, 15, u"0"_s);
    if (!CNSValido(r.texto))
        r.aviso(u"CNS DO PROFISSIONAL INVÁLIDO!"_s, true);
    return r;
}

VerificacaoCampo VerificaCBO(const QString &cbo, bool exigeCBO, const QString &procedimento,
                             const QString &competencia, QString *descricao)
{
    VerificacaoCampo r;
    // Cleared first, so every path that does not find the CBO leaves the description empty.
    descricao->clear();
    const QString t = cbo.trimmed();
    if (t.isEmpty()) {
        if (exigeCBO)
            r.aviso(u"PROCEDIMENTO EXIGE CBO!"_s, true);
        return r;
    }
    const QVariant ds =
        valorDaReferencia(u"SELECT DS_CBO FROM TB_CBO WHERE CO_CBO = :CBO"_s, {{u"CBO"_s, t}});
    // An invalid QVariant means no row or a code too long for CO_CBO; other database errors leave
    // this function as exceptions.
    if (!ds.isValid()) {
        r.aviso(u"CBO INVÁLIDO!"_s, true);
        return r;
    }
    *descricao = ds.toString().trimmed();
    if (!CBOCompativelProcedimento(RetiraMascara(procedimento).trimmed(), t, competencia))
        r.aviso(u"CBO INCOMPATÍVEL COM PROCEDIMENTO!"_s, true);
    return r;
}

VerificacaoCampo VerificaLocal(const QString &local)
{
    VerificacaoCampo r;
    const QString t = local.trimmed();
    if (t.isEmpty())
        r.pergunta(PerguntaContinuar(u"LOCAL DE REALIZAÇÃO NÃO INFORMADO!"_s));
    else if (t != u"C" && t != u"T")
        r.pergunta(PerguntaContinuar(u"LOCAL DE REALIZAÇÃO INVÁLIDO!"_s));
    return r;
}

VerificacaoCampo VerificaAutorizacao(const QString &numero, bool exigeAutorizacao, const QString &competencia)
{
    VerificacaoCampo r;
    const QString n = RetiraMascara(numero).trimmed();
    // Three refusals: required but empty, required but rejected by AutorizacaoValida for the
    // competence, or typed when not required; not required and empty passes.
    if (exigeAutorizacao && n.isEmpty())
        r.aviso(u"PROCEDIMENTO EXIGE NUMERAÇÃO DE APAC"_s, true);
    else if (exigeAutorizacao && !AutorizacaoValida(n, competencia))
        r.aviso(u"NÚMERO DE AUTORIZAÇÃO INVÁLIDO"_s, true);
    else if (!exigeAutorizacao && !n.isEmpty())
        r.aviso(u"PROCEDIMENTO NÃO EXIGE NUMERAÇÃO DE APAC"_s, true);
    return r;
}

} // namespace Digitacao

AcaoMontada MontaAcao(const AcaoDigitada &a)
{
    AcaoMontada m;
    // Only the first input that cannot be stored is reported, the date before the quantity;
    // nothing else is refused here.
    const QDate realizacao = data(a.data);
    if (!realizacao.isValid()) {
        m.recusado = CampoAtendimento::DataRealizacao;
        m.aviso = u"DATA DE REALIZAÇÃO INVÁLIDA!"_s;
        return m;
    }
    bool numero = false;
    const QString qt = a.quantidade.trimmed();
    const int quantidade = qt.toInt(&numero);
    // Zero passes; a sign, a blank or a number too large for int fails.
    if (!numero || quantidade < 0 || !SoDigitos(qt)) {
        m.recusado = CampoAtendimento::Quantidade;
        m.aviso = u"QUANTIDADE INVÁLIDA!"_s;
        return m;
    }
    // Blank texts become a null QVariant that still carries the string type, instead of an empty
    // string.
    const auto texto = [](const QString &t) {
        return t.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t);
    };
    m.valores.insert(u"CO_PROCEDIMENTO"_s, texto(RetiraMascara(a.procedimento).trimmed()));
    m.valores.insert(u"DT_REALIZACAO"_s, realizacao);
    m.valores.insert(u"NU_QUANTIDADE"_s, quantidade);
    // Only the first three characters of the list's code-hyphen-description text are kept,
    // trimmed.
    m.valores.insert(u"CO_SERVICO"_s, texto(a.servico.left(3).trimmed()));
    m.valores.insert(u"CO_CLASSIFICACAO"_s, texto(a.classificacao.left(3).trimmed()));
    // The CNS goes as given, without trimming.
    m.valores.insert(u"NU_CNS_PROFISSIONAL"_s, texto(a.cnsProfissional));
    m.valores.insert(u"CO_CBO"_s, texto(a.cbo.trimmed()));
    // The team code is completed rather than passed through texto, so it is never null.
    m.valores.insert(u"CO_INE"_s, CompletaEsquerda(a.equipe.trimmed(), 10, u"0"_s));
    m.valores.insert(u"CO_LOCAL_REALIZACAO"_s, texto(a.local.trimmed()));
    return m;
}

// -------------------------------------------------------------- descriptions

QString DescricaoCodigo(TabelaDescricao tabela, const QString &codigo)
{
    const QString t = codigo.trimmed();
    // No code or no DMJUVO gives an empty description without touching the database.
    if (t.isEmpty() || !DMJUVO)
        return QString();
    QString sql;
    // Every TabelaDescricao value has a case, each binding the trimmed code as :C.
    switch (tabela) {
    case TabelaDescricao::Nacionalidade:
        sql = u"SELECT DS_NACIONALIDADE FROM TB_NACIONALIDADE WHERE CO_NACIONALIDADE = :C"_s;
        break;
    case TabelaDescricao::RacaCor:
        sql = u"SELECT DS_RACA_COR FROM TB_RACA_COR WHERE CO_RACA_COR = :C"_s;
        break;
    case TabelaDescricao::Etnia:
        sql = u"SELECT DS_ETNIA FROM TB_ETNIA WHERE CO_ETNIA = :C"_s;
        break;
    case TabelaDescricao::TipoLogradouro:
        sql = u"SELECT DS_TIPO_LOGRADOURO FROM TB_TIPO_LOGRADOURO WHERE CO_TIPO_LOGRADOURO = :C"_s;
        break;
    case TabelaDescricao::OrigemPSI:
        sql = u"SELECT DS_ORIGEM_PSI FROM TB_ORIGEM_PSI WHERE CO_ORIGEM_PSI = :C"_s;
        break;
    case TabelaDescricao::DestinoPSI:
        sql = u"SELECT DS_DESTINO_PSI FROM TB_DESTINO_PSI WHERE CO_DESTINO_PSI = :C"_s;
        break;
    case TabelaDescricao::CID:
        sql = u"SELECT NO_CID FROM TB_CID WHERE CO_CID = :C"_s;
        break;
    case TabelaDescricao::CBO:
        sql = u"SELECT DS_CBO FROM TB_CBO WHERE CO_CBO = :C"_s;
        break;
    case TabelaDescricao::Municipio:
        sql = u"SELECT NO_MUNICIPIO FROM TB_MUNICIPIO WHERE CO_MUNICIPIO = :C"_s;
        break;
    }
    // Only shown: a database that cannot answer leaves it empty.
    try {
        // A code not found gives an invalid QVariant, whose toString() is empty.
        return valorDaReferencia(sql, {{u"C"_s, t}}).toString().trimmed();
    } catch (const ErroBanco &) {
        return QString();
    }
}

QString MunicipioComNome(const QString &municipio)
{
    const QString codigo = municipio.trimmed();
    if (codigo.isEmpty())
        return QString();
    const QString nome = DescricaoCodigo(TabelaDescricao::Municipio, codigo);
    // Code and name are joined by a hyphen and the whole is cut to 100 characters; an unknown code
    // or an unreachable database gives the code alone.
    return (nome.isEmpty() ? codigo : codigo + u'-' + nome).left(100);
}
