/*
 * Each line is built from the layout's empty values, filled from a base map of named fields and
 * then from the caller's named changes, and formatted by MontaLinhaProducao. One attendance map
 * drives both its own line and its actions' lines: linhaAcao copies the identifying fields from
 * it, so a field changed through atendimento() reaches both at once. arquivo joins the lines and
 * grava writes them to disk. procedimentos, limpaPacientes and conta prepare and inspect the
 * databases through a TDMJUVO.
 */
#pragma once

// Production files for the import's tests, written line by line with the
// export's own writer (the layout table of ArquivoProducao.h): a complete
// attendance and action by default, any field changed by its name; damaged
// files are made from these bytes.

#include "Producao.h"
#include "exchange/ArquivoProducao.h"

#include <QFile>

namespace importacao
{

using Campos = QList<std::pair<QString, QString>>;

// Base names the layout does not know are skipped, so one map can feed layouts with different
// fields. A change naming an unknown field trips the assertion instead. Changes are applied after
// the base, so they win: base DT_INICIAL 20151203 with change DT_INICIAL 20151204 gives 20151204.
inline QStringList valores(const LayoutProducao &l, const QMap<QString, QString> &base,
                           const Campos &mudancas)
{
    QStringList v = l.valoresVazios();
    for (auto it = base.begin(); it != base.end(); ++it) {
        const int i = l.indice(it.key());
        if (i >= 0)
            v[i] = it.value();
    }
    // The loop goes through the list in order, so if a name repeats, its last value is the one
    // kept.
    for (const auto &[nome, valor] : mudancas) {
        const int i = l.indice(nome);
        Q_ASSERT_X(i >= 0, "valores", qPrintable(nome));
        v[i] = valor;
    }
    return v;
}

// A patient with both identifiers, full address and clinical data.
inline QMap<QString, QString> atendimentoPadrao()
{
    return {
        {QStringLiteral("CO_UF_GESTOR"), QStringLiteral("35")},
        {QStringLiteral("NU_CMPT_ATENDIMENTO"), QStringLiteral("201512")},
        {QStringLiteral("CO_CNES"), QStringLiteral("2023067")},
        {QStringLiteral("NU_PACIENTE_CNS"), QStringLiteral("898001234567890")},
        {QStringLiteral("DT_INICIAL"), QStringLiteral("20151203")},
        {QStringLiteral("NO_PACIENTE"), QStringLiteral("JOAO DA SILVA")},
        {QStringLiteral("NU_PRONTUARIO"), QStringLiteral("123")},
        {QStringLiteral("NO_PACIENTE_MAE"), QStringLiteral("MARIA DA SILVA")},
        {QStringLiteral("DS_LOGRADOURO"), QStringLiteral("AVENIDA PAULISTA")},
        {QStringLiteral("NU_LOGRADOURO"), QStringLiteral("1578")},
        {QStringLiteral("DS_COMPLEMENTO"), QStringLiteral("APTO 12")},
        {QStringLiteral("CO_CEP"), QStringLiteral("01310100")},
        {QStringLiteral("CO_MUNICIPIO"), QStringLiteral("355030")},
        {QStringLiteral("DT_NASCIMENTO"), QStringLiteral("19800515")},
        {QStringLiteral("TP_SEXO"), QStringLiteral("M")},
        {QStringLiteral("CO_RACA_COR"), QStringLiteral("03")},
        {QStringLiteral("NO_PACIENTE_RESPONSAVEL"), QStringLiteral("MARIA DA SILVA")},
        {QStringLiteral("CO_NACIONALIDADE"), QStringLiteral("010")},
        {QStringLiteral("NU_TELEFONE"), QStringLiteral("1133334444")},
        {QStringLiteral("NU_CELULAR"), QStringLiteral("11987654321")},
        {QStringLiteral("CO_CID_PRINCIPAL"), QStringLiteral("F200")},
        {QStringLiteral("CO_CID_CAUSAS"), QStringLiteral("F102")},
        {QStringLiteral("CO_CARATER_ATENDIMENTO"), QStringLiteral("01")},
        {QStringLiteral("CO_PACIENTE_ORIGEM"), QStringLiteral("01")},
        {QStringLiteral("ST_COB_EST_SAUDE_FAMILIA"), QStringLiteral("S")},
        {QStringLiteral("CO_CNES_ESF"), QStringLiteral("2077396")},
        {QStringLiteral("QT_ACOES"), QStringLiteral("2")},
        {QStringLiteral("SISTEMA_ORIGEM"), QStringLiteral("ZUB")},
        {QStringLiteral("ST_PACIENTE_SITUACAO_RUA"), QStringLiteral("N")},
        {QStringLiteral("ST_PACIENTE_USUARIO_DROGA"), QStringLiteral("S")},
        {QStringLiteral("TP_DROGA"), QStringLiteral("AC")},
        {QStringLiteral("DS_BAIRRO"), QStringLiteral("BELA VISTA")},
        {QStringLiteral("CO_TIPO_LOGRADOURO"), QStringLiteral("008")},
        {QStringLiteral("DS_EMAIL"), QStringLiteral("joao@exemplo.com.br")},
        {QStringLiteral("NU_PACIENTE_CPF"), QStringLiteral("12345678909")},
        {QStringLiteral("ST_PACIENTE_SEM_CPF_REGCIVIL"), QStringLiteral("N")},
    };
}

// An attendance's values: the default patient with some fields changed.
inline QMap<QString, QString> atendimento(const Campos &mudancas = {})
{
    // A name missing from the default is added to the map rather than rejected. It only reaches a
    // line if that line's layout has the field, since valores drops the rest.
    QMap<QString, QString> a = atendimentoPadrao();
    for (const auto &[nome, valor] : mudancas)
        a[nome] = valor;
    return a;
}

inline QByteArray linhaAtendimento(const QMap<QString, QString> &a)
{
    // No changes are passed here, so every field of the attendance line comes from the map a.
    return MontaLinhaProducao(LayoutProducao::Atendimento(), valores(LayoutProducao::Atendimento(), a, {}));
}

// An action of the attendance a: its identification repeated, an allowed
// procedure by default.
inline QByteArray linhaAcao(const QMap<QString, QString> &a, const Campos &mudancas = {})
{
    // DT_REALIZACAO follows the attendance's start date, so the action falls on DT_INICIAL unless
    // a change moves it.
    QMap<QString, QString> base = {
        {QStringLiteral("CO_PROCEDIMENTO"), QStringLiteral("0301080208")},
        {QStringLiteral("CO_CBO"), QStringLiteral("225133")},
        {QStringLiteral("NU_CNS_PROFISSIONAL"), QStringLiteral("980016287380843")},
        {QStringLiteral("DT_REALIZACAO"), a.value(QStringLiteral("DT_INICIAL"))},
        {QStringLiteral("CO_SERVICO"), QStringLiteral("115")},
        {QStringLiteral("CO_CLASSIFICACAO"), QStringLiteral("001")},
        {QStringLiteral("NU_QUANTIDADE"), QStringLiteral("1")},
        {QStringLiteral("CO_LOCAL_REALIZACAO"), QStringLiteral("C")},
    };
    // The identifying fields are copied from a after the defaults, so the action points at its
    // attendance. The changes are applied later inside valores, so a test can still make them
    // disagree on purpose.
    for (const QString &c :
         {QStringLiteral("CO_UF_GESTOR"), QStringLiteral("NU_CMPT_ATENDIMENTO"), QStringLiteral("CO_CNES"),
          QStringLiteral("NU_PACIENTE_CNS"), QStringLiteral("DT_INICIAL"), QStringLiteral("SISTEMA_ORIGEM"),
          QStringLiteral("NU_PACIENTE_CPF")})
        base[c] = a.value(c);
    return MontaLinhaProducao(LayoutProducao::Acao(), valores(LayoutProducao::Acao(), base, mudancas));
}

inline QByteArray linhaCabecalho(const QString &competencia = QStringLiteral("201512"),
                                 const Campos &mudancas = {})
{
    // VERSAO_KIT is derived from the competence: the default 201512 gives 201512A. QT_ATENDIMENTOS
    // stays 2 whatever number of lines the file really holds, unless a change sets it.
    const QMap<QString, QString> base = {
        {QStringLiteral("NU_CMPT_MOVIMENTO"), competencia},
        {QStringLiteral("QT_ATENDIMENTOS"), QStringLiteral("2")},
        {QStringLiteral("CAMPO_CONTROLE"), QStringLiteral("1234")},
        {QStringLiteral("NO_GESTOR"), QStringLiteral("SECRETARIA DE ORIGEM")},
        {QStringLiteral("CO_SIGLA"), QStringLiteral("SMO")},
        {QStringLiteral("NU_CNPJ"), QStringLiteral("46392130000118")},
        {QStringLiteral("NO_SECRETARIA"), QStringLiteral("SECRETARIA MUNICIPAL DA SAUDE")},
        {QStringLiteral("TP_SECRETARIA"), QStringLiteral("M")},
        {QStringLiteral("DT_GERACAO"), QStringLiteral("20160105")},
        {QStringLiteral("VERSAO_KIT"), competencia + QLatin1Char('A')},
    };
    return MontaLinhaProducao(LayoutProducao::Cabecalho(),
                              valores(LayoutProducao::Cabecalho(), base, mudancas));
}

// Lines joined as the file has them, CR LF after each.
inline QByteArray arquivo(const QList<QByteArray> &linhas)
{
    // The last line gets CR LF too. An empty list gives an empty array.
    QByteArray b;
    for (const QByteArray &l : linhas)
        b += l + "\r\n";
    return b;
}

inline bool grava(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    // WriteOnly truncates an existing file. The result is false if the open fails or if fewer
    // bytes are written than were given.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The procedures of this program's instrument in the reference database:
// two allowed in the competences the tests use; 0301010072 is of another
// instrument, and 0211070041 is not there at all.
inline void procedimentos(TDMJUVO &dm)
{
    // Three competences times three procedures gives nine rows. MATCHING on (DT_CMPT,
    // CO_PROCEDIMENTO) turns a repeated call into updates, so no duplicates are added.
    for (const QString &cmpt :
         {QStringLiteral("201511"), QStringLiteral("201512"), QStringLiteral("201601")}) {
        const QList<std::pair<QString, QString>> p = {{QStringLiteral("0301080208"), QStringLiteral("A")},
                                                      {QStringLiteral("0301080232"), QStringLiteral("A")},
                                                      {QStringLiteral("0301010072"), QStringLiteral("I")}};
        for (const auto &[codigo, tipo] : p)
            producao::executa(
                dm.BDJUVOTAB,
                QStringLiteral("UPDATE OR INSERT INTO TB_PROCEDIMENTO (DT_CMPT, CO_PROCEDIMENTO, "
                               "NO_PROCEDIMENTO, TP_DOCUMENTO) VALUES (:C, :P, 'PROCEDIMENTO', :T) "
                               "MATCHING (DT_CMPT, CO_PROCEDIMENTO)"),
                {{QStringLiteral("C"), cmpt}, {QStringLiteral("P"), codigo}, {QStringLiteral("T"), tipo}});
    }
}

inline void limpaPacientes(TDMJUVO &dm)
{
    // Only TB_PACIENTE in the production database is emptied. The reference database is left as it
    // is.
    producao::executa(dm.BDJUVO, QStringLiteral("DELETE FROM TB_PACIENTE"));
}

inline int conta(TDMJUVO &dm, const QString &tabela)
{
    // The table name is joined into the SQL text, not bound as a parameter. The count comes back
    // as text, and toInt gives 0 if that text is not a number.
    return producao::texto(dm.BDJUVO, QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt();
}

} // namespace importacao
