/*
 * Checks one attendance against seventeen field rules and records each finding through the data
 * module TDMConsistencia. ConsistirRegistro points m_a at the attendance, looks up its first
 * action, restarts the finding numbering and then runs every Consiste method in a fixed order.
 * Each rule wraps its check in avalia, so a thrown error becomes finding "001", and reports each
 * failure through falha, which records a message code with a complement. The rules share m_a,
 * m_competencia, m_procedimento and m_temAcao, which hold meaning only while ConsistirRegistro
 * runs. The answer is true when any rule failed.
 */
#include "consistency/UConsistencia.h"

#include "rules/Validacao.h"
#include "util/UFuncoes.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace
{

// Brings the value to the given width with CompletaEsquerda, using "0" as filler; this is the form
// in which the CNES, CNS and CPF validators receive their values.
QString zeros(const QString &valor, int largura)
{
    return CompletaEsquerda(valor, largura, u"0"_s);
}

// A field counts as not given when its zero-filled form equals exactly largura zeros. For width 7,
// "0000000" counts as zeros and "0000001" does not.
bool soZeros(const QString &valor, int largura)
{
    return zeros(valor, largura) == QString(largura, u'0');
}

// Runs a rule; an error while evaluating it records "001" with the rule's
// own complement, and the rule counts as failed.
template <typename Regra> bool avalia(TDMConsistencia &dm, Regra regra, const QString &complemento001)
{
    // The whole rule runs inside the try, so any exception it raises is caught here. This includes
    // the throw for a non-numeric CNES and the one ExisteCodigo raises when the code tables are
    // not loaded.
    try {
        return regra();
    } catch (...) {
        dm.GravarConsistencia(u"001"_s, complemento001);
        return true;
    }
}

} // namespace

// Always answers true, so a rule can write cond && falha(...). The finding is recorded only when
// cond holds, and the whole expression takes the value of cond.
bool TConsistencia::falha(const QString &codigo, const QString &complemento)
{
    m_dm.GravarConsistencia(codigo, complemento);
    return true;
}

// The run's transaction is opened before the read, so the attendance comes from the run's
// snapshot; the same call in ConsistirRegistro then returns at once. A missing attendance returns
// false and leaves the transaction open for the caller to end.
bool TConsistencia::ConsistirAtendimento(int sequencial, const QString &competencia)
{
    m_dm.IniciaTransacao();
    AtendimentoConsistencia a;
    if (!m_dm.LeAtendimento(sequencial, competencia, a))
        return false;
    return ConsistirRegistro(a, competencia);
}

bool TConsistencia::ConsistirRegistro(const AtendimentoConsistencia &atendimento, const QString &competencia)
{
    // Repeated for callers that pass an attendance they already read; with a run already open it
    // does nothing.
    m_dm.IniciaTransacao();
    // m_a points at the caller's object and is cleared at the end. The Consiste methods therefore
    // dereference it only while this method runs.
    m_a = &atendimento;
    m_competencia = competencia;
    m_procedimento.clear();
    // With no action, m_temAcao is false and m_procedimento stays empty. ConsisteProcedimento
    // reports that case as finding 003.
    m_temAcao = m_dm.PrimeiraAcao(atendimento.SqAtendimento, atendimento.CmptMovimento, m_procedimento);
    // Restarts the data module's finding counter, so this attendance's findings are numbered from
    // 1.
    m_dm.IniciaAtendimento(atendimento.SqAtendimento, atendimento.CmptMovimento);
    // Every rule is evaluated, whatever the earlier ones gave.
    bool r = false;
    // On bool, |= does not short-circuit the way || would. A rule that fails therefore does not
    // keep the later rules from recording their own findings.
    r |= ConsisteCaraterAtendimento();
    r |= ConsisteCNES();
    r |= ConsisteProcedimento();
    r |= ConsisteCNS();
    r |= ConsisteCPF();
    r |= ConsisteSexo();
    r |= ConsisteNacionalidade();
    r |= ConsisteRacaCor();
    r |= ConsisteEtnia();
    r |= ConsisteTipoLogradouro();
    r |= ConsisteBairro();
    r |= ConsisteContato();
    r |= ConsisteSituacaoRua();
    r |= ConsisteOrigem();
    r |= ConsisteDestino();
    r |= ConsisteCIDPrincipal();
    r |= ConsisteDroga();
    m_a = nullptr;
    return r;
}

bool TConsistencia::ConsisteCaraterAtendimento()
{
    // Any value other than exactly "01", an empty one included, gives finding 002.
    const QString v = m_a->CaraterAtendimento;
    return avalia(
        m_dm, [&] { return v != u"01"_s && falha(u"002"_s, u"Carater Atend.: "_s + v); },
        u"Carater Atend.:"_s + v);
}

bool TConsistencia::ConsisteCNES()
{
    const QString v = m_a->CNES;
    return avalia(
        m_dm,
        [&] {
            // An all-zero CNES counts as missing and gives 003. The numeric and validity tests
            // below run only on a value that was given.
            if (soZeros(v, 7))
                return falha(u"003"_s, u"CNES: "_s + v);
            // A CNES with letters cannot be taken as a number.
            if (!SoDigitos(v.trimmed()))
                throw std::runtime_error("CNES não numérico");
            // Reached only for a value made of digits. CNESValido receives it zero-filled to seven
            // digits.
            return !CNESValido(zeros(v, 7)) && falha(u"002"_s, u"CNES: "_s + v);
        },
        u"CNES: "_s + v);
}

bool TConsistencia::ConsisteProcedimento()
{
    const QString p = m_procedimento;
    return avalia(
        m_dm,
        [&] {
            // An attendance with no action, and one whose first action has a blank code, both give
            // the same finding 003.
            if (!m_temAcao || p.trimmed().isEmpty())
                return falha(u"003"_s, u"PROCEDIMENTO"_s);
            // Looked up through the data module's cache, keyed by competence and code. Many
            // attendances sharing one procedure therefore ask the reference database only once.
            const ResultadoProcedimento r = m_dm.Procedimento(p, m_competencia);
            if (!r.valido)
                return falha(u"010"_s, u"PROCEDIMENTO: "_s + p + u" CMPT :"_s + m_competencia);
            // Finding 013 needs both conditions at once: the procedure requires an authorisation,
            // and the thirteen-digit authorisation field is all zeros.
            return r.exigeAutorizacao && soZeros(m_a->Autorizacao, 13) &&
                   falha(u"013"_s, u"PROCEDIMENTO: "_s + p);
        },
        u"PROC:"_s + p);
}

bool TConsistencia::ConsisteCNS()
{
    // CNS is optional: an all-zero value passes. Any other value is checked by CNSValido in its
    // fifteen-digit zero-filled form.
    const QString v = m_a->CNS;
    return avalia(
        m_dm, [&] { return !soZeros(v, 15) && !CNSValido(zeros(v, 15)) && falha(u"002"_s, u"CNS:"_s + v); },
        u"CNS:"_s + v);
}

bool TConsistencia::ConsisteCPF()
{
    // Follows the same pattern as the CNS rule, using eleven digits and CPFValido.
    const QString v = m_a->CPF;
    return avalia(
        m_dm, [&] { return !soZeros(v, 11) && !CPFValido(zeros(v, 11)) && falha(u"002"_s, u"CPF:"_s + v); },
        u"CPF:"_s + v);
}

bool TConsistencia::ConsisteSexo()
{
    const QString v = m_a->Sexo;
    return avalia(
        m_dm,
        [&] {
            // A blank value gives 003. Otherwise only exactly "M", "F" or "I" passes, compared
            // without trimming.
            if (v.trimmed().isEmpty())
                return falha(u"003"_s, u"Sexo do Paciente"_s);
            // Case-sensitive: "m" is not a sex code.
            if (v != u"M"_s && v != u"F"_s && v != u"I"_s)
                return falha(u"002"_s, u"Sexo do Paciente: "_s + v);
            return false;
        },
        v);
}

bool TConsistencia::ConsisteNacionalidade()
{
    // Trimmed to match the code table, which holds trimmed codes. A value that zero-fills to three
    // zeros counts as missing (003), not as unknown (002).
    const QString v = m_a->Nacionalidade.trimmed();
    return avalia(
        m_dm,
        [&] {
            if (soZeros(v, 3))
                return falha(u"003"_s, u"NACIONALIDADE"_s);
            return !m_dm.ExisteCodigo(TDMConsistencia::Nacionalidade, v) &&
                   falha(u"002"_s, u"NACIONALIDADE: "_s + v);
        },
        u"NACIONALIDADE:"_s + v);
}

bool TConsistencia::ConsisteRacaCor()
{
    const QString v = m_a->RacaCor.trimmed();
    return avalia(
        m_dm,
        [&] {
            if (soZeros(v, 2))
                return falha(u"003"_s, u"RAÇA/COR"_s);
            return !m_dm.ExisteCodigo(TDMConsistencia::RacaCor, v) && falha(u"002"_s, u"RAÇA/COR: "_s + v);
        },
        u"RAÇA/COR:"_s + v);
}

bool TConsistencia::ConsisteEtnia()
{
    const QString etnia = m_a->Etnia.trimmed();
    const QString raca = m_a->RacaCor;
    return avalia(
        m_dm,
        [&] {
            const QString complemento = u"RAÇA/COR: "_s + raca + u" - ETNIA: "_s + etnia;
            // A given ethnicity is looked up first. If it is unknown, only 002 is recorded and the
            // race/colour pairing is not checked; for example, etnia "X" with race "01" records
            // 002 alone.
            if (!soZeros(etnia, 4)) {
                if (!m_dm.ExisteCodigo(TDMConsistencia::Etnia, etnia))
                    return falha(u"002"_s, u"ETNIA: "_s + etnia);
                // An ethnicity is given only for race/colour "05" ...
                return raca.trimmed() != u"05"_s && falha(u"016"_s, complemento);
            }
            // ... and is required for it.
            return raca.trimmed() == u"05"_s && falha(u"016"_s, complemento);
        },
        u"ETNIA:"_s + etnia);
}

bool TConsistencia::ConsisteTipoLogradouro()
{
    const QString v = m_a->TipoLogradouro.trimmed();
    return avalia(
        m_dm,
        [&] {
            if (soZeros(v, 3))
                return falha(u"003"_s, u"TIPO LOGRADOURO"_s);
            return !m_dm.ExisteCodigo(TDMConsistencia::TipoLogradouro, v) &&
                   falha(u"002"_s, u"TIPO LOGRADOURO: "_s + v);
        },
        u"TIPO LOGRADOURO:"_s + v);
}

bool TConsistencia::ConsisteBairro()
{
    // Only a blank neighbourhood fails; no table lookup is made.
    const QString v = m_a->Bairro;
    return avalia(
        m_dm, [&] { return v.trimmed().isEmpty() && falha(u"003"_s, u"BAIRRO: "_s + v); }, u"BAIRRO: "_s + v);
}

bool TConsistencia::ConsisteContato()
{
    const QString celular = m_a->Celular;
    const QString telefone = m_a->Telefone;
    return avalia(
        m_dm,
        [&] {
            // Fails only when both numbers are blank; either number on its own is enough to pass.
            return celular.trimmed().isEmpty() && telefone.trimmed().isEmpty() &&
                   falha(u"003"_s, u"CELULAR/CONTATO"_s);
        },
        u"CELULAR/CONTATO: "_s + celular + u'/' + telefone);
}

bool TConsistencia::ConsisteSituacaoRua()
{
    const QString v = m_a->SituacaoRua;
    return avalia(
        m_dm,
        [&] {
            // A blank value gives 003. Otherwise only exactly "S" or "N" passes.
            if (v.trimmed().isEmpty())
                return falha(u"003"_s, u"SITUAÇÃO DE RUA"_s);
            return v != u"S"_s && v != u"N"_s && falha(u"002"_s, u"SITUAÇÃO DE RUA: "_s + v);
        },
        u"SITUAÇÃO DE RUA: "_s + v);
}

bool TConsistencia::ConsisteOrigem()
{
    const QString v = m_a->Origem.trimmed();
    return avalia(
        m_dm,
        [&] {
            // Zero-filled to two digits: an all-zero origin counts as missing (003); any other
            // value must appear in the origin table.
            if (soZeros(v, 2))
                return falha(u"003"_s, u"ORIGEM DO PACIENTE"_s);
            return !m_dm.ExisteCodigo(TDMConsistencia::OrigemPSI, v) && falha(u"002"_s, u"ORIGEM: "_s + v);
        },
        u"ORIGEM:"_s + v);
}

bool TConsistencia::ConsisteDestino()
{
    const QString d = m_a->Destino.trimmed();
    const QDate encerramento = m_a->DataEncerramento;
    return avalia(
        m_dm,
        [&] {
            // The checks run in order and the first failure decides: fewer than two characters, a
            // code not in the table, "00" with a closing date (014), or any other code without one
            // (015). For example, "03" found in the table with no closing date records 015.
            if (d.size() < 2)
                return falha(u"002"_s, u"DESTINO DO PACIENTE: "_s + d);
            if (!m_dm.ExisteCodigo(TDMConsistencia::DestinoPSI, d))
                return falha(u"002"_s, u"DESTINO: "_s + d);
            if (d == u"00"_s && encerramento.isValid())
                return falha(u"014"_s, u"DATA ENCERRAMENTO: "_s + encerramento.toString(u"dd/MM/yyyy"_s));
            if (d != u"00"_s && !encerramento.isValid())
                return falha(u"015"_s, u"DESTINO: "_s + d);
            return false;
        },
        u"DESTINO:"_s + d);
}

bool TConsistencia::ConsisteCIDPrincipal()
{
    const QString v = m_a->CIDPrincipal.trimmed();
    return avalia(
        m_dm,
        [&] {
            // Only an empty CID counts as missing; unlike the coded fields, it has no zero test.
            if (v.isEmpty())
                return falha(u"003"_s, u"CID PRINCIPAL"_s);
            return !m_dm.ExisteCodigo(TDMConsistencia::CID, v) && falha(u"002"_s, u"CID PRINCIPAL: "_s + v);
        },
        u"CIDPri:"_s + v);
}

bool TConsistencia::ConsisteDroga()
{
    const QString usuario = m_a->UsuarioDroga.trimmed();
    const QString guardado = m_a->TipoDroga;
    const QString tipos = guardado.trimmed();
    return avalia(
        m_dm,
        [&] {
            // A blank answer gives 003; any answer that is not blank, not only S or N, goes on to
            // the checks below.
            if (usuario.isEmpty())
                return falha(u"003"_s, u"USUÁRIO DE DROGA DIFERENTE DE S OU N"_s);
            // With no drug types given, only a user marked "S" fails; any other answer passes.
            // With types given, a user marked "N" fails, and the stored value goes into the
            // complement.
            if (soZeros(tipos, 3))
                return usuario == u"S"_s && falha(u"003"_s, u"NÃO ESPECIFICADO TIPO DE DROGA"_s);
            if (usuario == u"N"_s)
                return falha(u"002"_s, u"TIPO DE DROGA INFORMADO PARA NÃO USUÁRIO DE DROGA: "_s + guardado);
            // The letters are taken from the stored value, as many as the
            // trimmed value holds; the first that is not A, C or O decides.
            for (qsizetype i = 0; i < tipos.size(); ++i) {
                const QString c = guardado.mid(i, 1).trimmed().toUpper();
                if (c != u"A"_s && c != u"C"_s && c != u"O"_s)
                    return falha(u"002"_s, u"TIPO DE DROGA: "_s + c);
            }
            return false;
        },
        usuario);
}
