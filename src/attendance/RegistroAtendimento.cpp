/*
 * Holds one attendance record and its action lines in memory, read from TB_ATENDIMENTO and
 * TB_ATENDIMENTO_ACOES, and writes back only what changed. AbreVazio learns each table's columns,
 * character widths and types; Abre then loads a stored record, and Insere starts a new one. The
 * edits work on a copy of the record and of each line, while the as-read copies (m_linhaLida, each
 * line's lida, and m_excluidas for lines deleted since) are kept apart. Aplica first checks under
 * lock that the stored rows still match those copies, then updates or inserts, and
 * AplicacaoConfirmada makes the written state the new as-read state. Firebird conflict errors are
 * turned into the "changed by another user" message.
 */
#include "attendance/RegistroAtendimento.h"

#include "data/Banco.h"
#include "util/UFuncoes.h"

#include <QDate>
#include <QSqlField>

#include <ibase.h>

using namespace Qt::StringLiterals;

// Raised by verificaLido when the stored record or its lines differ from what was read, and by
// repassa in front of a database conflict's own text.
const QString TextoRegistroAlterado = u"Record not found or changed by another user"_s;

namespace
{

// Key columns: the action table repeats the record's two key values under its own column names,
// with NU_LINHA numbering the lines.
const QString kChaveSq = u"SQ_ATENDIMENTO"_s;
const QString kChaveCmpt = u"NU_CMPT_MOVIMENTO"_s;
const QString kAcaoSq = u"SQ_ATENDIMENTO_ACOES"_s;
const QString kAcaoCmpt = u"NU_CMPT_MOVIMENTO_ACOES"_s;
const QString kLinha = u"NU_LINHA"_s;

// One record's action lines in line order. AbreVazio runs it with null parameters, only to learn
// its columns.
const QString kSelecaoAcoes =
    u"SELECT * \nFROM TB_ATENDIMENTO_ACOES\nWHERE SQ_ATENDIMENTO_ACOES = :SQ_ATENDIMENTO\n"
    u"AND NU_CMPT_MOVIMENTO_ACOES = :NU_CMPT_MOVIMENTO ORDER BY NU_LINHA"_s;

// Characters of a text column: the driver gives its length in bytes of the
// connection's character set, four to a character under UTF8.
int larguraDe(const QSqlField &campo)
{
    // Firebird sets the low bit of the SQL type on a nullable column, so it is cleared before the
    // base type is compared. For example, a VARCHAR(40) under UTF8 reports 160 bytes, giving 40.
    const int tipo = campo.typeID() & ~1;
    if ((tipo != SQL_TEXT && tipo != SQL_VARYING) || campo.length() <= 0)
        return 0;
    return int(campo.length() / 4);
}

// Nulls and non-text values pass untouched. An empty text becomes a null string, so ValorNulo
// treats it as null and Marcador writes NULL. A width of 0 means no limit; with width 8,
// "ABCDEFGHIJ" becomes "ABCDEFGH".
QVariant textoCortado(const QVariant &valor, int largura)
{
    if (valor.isNull() || valor.typeId() != QMetaType::QString)
        return valor;
    const QString t = valor.toString();
    if (t.isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    return largura > 0 && t.size() > largura ? QVariant(t.left(largura)) : valor;
}

// Column names are upper-cased, so the map's keys match m_colunas and the key constants whatever
// case the driver reports.
QVariantMap leLinha(const Consulta &c)
{
    QVariantMap m;
    const QSqlRecord r = c.registro();
    for (int i = 0; i < r.count(); ++i)
        m.insert(r.fieldName(i).toUpper(), c.valor(i));
    return m;
}

// Two workstations writing one record: the later one meets the earlier
// one's committed version, which is a record changed by another user.
[[noreturn]] void repassa(const ErroBanco &e)
{
    // Matches Firebird's texts for an update conflict, a deadlock or a lock conflict. Any other
    // error is rethrown as it came.
    const QString t = e.texto();
    if (t.contains(u"update conflicts with concurrent update"_s) || t.contains(u"deadlock"_s) ||
        t.contains(u"lock conflict"_s))
        throw ErroBanco(TextoRegistroAlterado + u" ("_s + t + u')');
    throw e;
}

// A stored line by its key as read.
void excluiLinhaLida(Banco &banco, const QVariantMap &lida)
{
    // The key comes from the as-read copy, so a line whose NU_LINHA was renumbered in the buffer
    // still reaches its stored row.
    Consulta d(banco);
    d.executa(u"DELETE FROM TB_ATENDIMENTO_ACOES WHERE SQ_ATENDIMENTO_ACOES = :K_SQ "
              u"AND NU_CMPT_MOVIMENTO_ACOES = :K_CMPT AND NU_LINHA = :K_LINHA"_s,
              {{u"K_SQ"_s, lida.value(kAcaoSq)},
               {u"K_CMPT"_s, lida.value(kAcaoCmpt)},
               {u"K_LINHA"_s, lida.value(kLinha)}});
}

// A key present in only one map counts as equal when its value is null, because a missing key
// reads as an invalid QVariant and ValorNulo takes that as null.
bool mesmasLinhas(const QVariantMap &a, const QVariantMap &b)
{
    for (auto it = a.begin(); it != a.end(); ++it)
        if (!MesmoValor(it.value(), b.value(it.key())))
            return false;
    for (auto it = b.begin(); it != b.end(); ++it)
        if (!a.contains(it.key()) && !it.value().isNull())
            return false;
    return true;
}

// Nulls map to a marker that no ordinary text yields, so a null differs from an empty text. Dates
// compare by their ISO text. Trailing spaces are dropped, so a padded CHAR value such as "ABC  "
// equals "ABC".
QString comparavel(const QVariant &v)
{
    if (ValorNulo(v))
        return u"\x01"_s;
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODateWithMs);
    default:
        break;
    }
    QString s = v.toString();
    while (s.endsWith(u' '))
        s.chop(1);
    return s;
}

} // namespace

// A null also covers a QString variant whose string is null, which is the form textoCortado gives
// to an empty text.
bool ValorNulo(const QVariant &valor)
{
    return !valor.isValid() || valor.isNull() ||
           (valor.typeId() == QMetaType::QString && valor.toString().isNull());
}

// A null value goes into the SQL as a literal NULL and is never bound. Every caller binds only
// non-null values, so the statement text and the parameter map agree.
QString Marcador(const QString &parametro, const QVariant &valor)
{
    return ValorNulo(valor) ? u"NULL"_s : u':' + parametro;
}

bool MesmoValor(const QVariant &a, const QVariant &b)
{
    return comparavel(a) == comparavel(b);
}

// Widths feed textoCortado through DefineValor. Type ids let Insere create typed nulls and let
// DefineTexto and EhData recognise date columns.
void BufferAtendimento::leColunas(const QSqlRecord &registro)
{
    m_colunas.clear();
    m_larguras.clear();
    m_tipos.clear();
    for (int i = 0; i < registro.count(); ++i) {
        const QSqlField f = registro.field(i);
        const QString nome = f.name().toUpper();
        m_colunas << nome;
        m_larguras.insert(nome, larguraDe(f));
        m_tipos.insert(nome, f.metaType().id());
    }
}

// Closes any record, then leaves the buffer Navegando with no row, but knowing both tables'
// columns.
void BufferAtendimento::AbreVazio(Banco &banco)
{
    Fecha();
    Consulta c(banco);
    // Only the result's columns are used here: leColunas reads them and no row is fetched.
    c.executa(u"SELECT * FROM TB_ATENDIMENTO WHERE SQ_ATENDIMENTO IS NULL ORDER BY SQ_ATENDIMENTO"_s, {});
    leColunas(c.registro());
    Consulta a(banco);
    // The null parameters carry their types, so the query can be bound and its columns read.
    a.executa(kSelecaoAcoes, {{u"SQ_ATENDIMENTO"_s, QVariant(QMetaType::fromType<int>())},
                              {u"NU_CMPT_MOVIMENTO"_s, QVariant(QMetaType::fromType<QString>())}});
    m_colunasAcao.clear();
    m_largurasAcao.clear();
    const QSqlRecord r = a.registro();
    for (int i = 0; i < r.count(); ++i) {
        m_colunasAcao << r.fieldName(i).toUpper();
        m_largurasAcao.insert(r.fieldName(i).toUpper(), larguraDe(r.field(i)));
    }
    m_estado = Estado::Navegando;
}

// Returns false and leaves the buffer closed when no record has this key. Otherwise the row and
// each line are held twice, as the edited copy and as read, and m_gravado makes Aplica update
// rather than insert.
bool BufferAtendimento::Abre(Banco &banco, int sequencial, const QString &competencia)
{
    AbreVazio(banco);
    Consulta c(banco);
    c.executa(u" SELECT * FROM TB_ATENDIMENTO  WHERE  SQ_ATENDIMENTO = :SQ AND NU_CMPT_MOVIMENTO = :CMPT "
              u"ORDER BY  NU_CMPT_MOVIMENTO, SQ_ATENDIMENTO"_s,
              {{u"SQ"_s, sequencial}, {u"CMPT"_s, competencia}});
    if (!c.temLinha()) {
        Fecha();
        return false;
    }
    m_linha = leLinha(c);
    m_linhaLida = m_linha;
    Consulta a(banco);
    a.executa(kSelecaoAcoes, {{u"SQ_ATENDIMENTO"_s, sequencial}, {u"NU_CMPT_MOVIMENTO"_s, competencia}});
    while (a.proximo()) {
        const QVariantMap v = leLinha(a);
        m_acoes.append(LinhaAcao{v, v});
    }
    m_acoesLidas = m_acoes;
    m_temLinha = true;
    m_gravado = true;
    return true;
}

void BufferAtendimento::Fecha()
{
    m_linha.clear();
    m_linhaLida.clear();
    m_linhaInicial.clear();
    m_acoes.clear();
    m_acoesLidas.clear();
    m_excluidas.clear();
    m_estado = Estado::Fechado;
    m_temLinha = false;
    m_gravado = false;
}

// Needs AbreVazio or Abre first, since the columns come from m_colunas. Every column starts as a
// null of its own type. m_linhaInicial keeps that empty row for DescartaAlteracoes, and m_gravado
// false makes Aplica insert.
void BufferAtendimento::Insere()
{
    m_linha.clear();
    for (const QString &c : std::as_const(m_colunas))
        m_linha.insert(c, QVariant(QMetaType(m_tipos.value(c))));
    m_linhaLida.clear();
    m_linhaInicial = m_linha;
    m_acoes.clear();
    m_acoesLidas.clear();
    m_excluidas.clear();
    m_temLinha = true;
    m_gravado = false;
    m_estado = Estado::Inserindo;
}

// Only a held row can enter Editando. Posta below only leaves Inserindo or Editando for Navegando
// and writes nothing.
void BufferAtendimento::Edita()
{
    if (m_temLinha)
        m_estado = Estado::Editando;
}

void BufferAtendimento::Posta()
{
    if (m_estado == Estado::Inserindo || m_estado == Estado::Editando)
        m_estado = Estado::Navegando;
}

bool BufferAtendimento::TemColuna(const QString &coluna) const
{
    return m_larguras.contains(coluna);
}

int BufferAtendimento::Largura(const QString &coluna) const
{
    return m_larguras.value(coluna, 0);
}

bool BufferAtendimento::EhData(const QString &coluna) const
{
    return m_tipos.value(coluna) == QMetaType::QDate;
}

QVariant BufferAtendimento::Valor(const QString &coluna) const
{
    return m_linha.value(coluna);
}

QString BufferAtendimento::Texto(const QString &coluna) const
{
    const QVariant v = m_linha.value(coluna);
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Ignored without a row or for an unknown column. An invalid value becomes a null of the column's
// type, and text is cut to the column's width.
void BufferAtendimento::DefineValor(const QString &coluna, const QVariant &valor)
{
    if (!m_temLinha || !TemColuna(coluna))
        return;
    QVariant v = valor;
    if (!v.isValid())
        v = QVariant(QMetaType(m_tipos.value(coluna)));
    m_linha.insert(coluna, textoCortado(v, Largura(coluna)));
}

// Dates show as dd/MM/yyyy, and a prontuário of ten zeros shows as empty.
QString BufferAtendimento::TextoExibido(const QString &coluna) const
{
    const QVariant v = Valor(coluna);
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate().toString(u"dd/MM/yyyy"_s);
    const QString t = v.toString().trimmed();
    if (coluna == u"NU_PRONTUARIO" && t == u"0000000000")
        return QString();
    return t;
}

bool BufferAtendimento::DefineTexto(const QString &coluna, const QString &texto)
{
    if (!m_temLinha || !TemColuna(coluna))
        return false;
    const int tipo = m_tipos.value(coluna);
    // Spaces are removed first, so a blank mask leaves only separators and becomes null. A text
    // like "1/3/90" is 6 characters and is refused, keeping the old value.
    if (tipo == QMetaType::QDate) {
        QString t = texto;
        t.remove(u' ');
        // Only the mask's separators: nothing typed.
        if (RetiraMascara(t).isEmpty()) {
            DefineValor(coluna, QVariant());
            return true;
        }
        // A date with a position left blank, or that is no date, would be
        // dropped without a word: refused instead, and the column keeps its
        // value.
        if (t.size() != 10 || !DataValida(t))
            return false;
        DefineValor(coluna, QDate::fromString(t, u"dd/MM/yyyy"_s));
        return true;
    }
    // These two columns are stored without the mask's characters.
    if (coluna == u"CO_CEP" || coluna == u"NU_AUTORIZACAO") {
        DefineValor(coluna, RetiraMascara(texto).trimmed());
        return true;
    }
    DefineValor(coluna, texto);
    return true;
}

// Every action column starts null except the key, which is copied from the record.
QVariantMap BufferAtendimento::NovaAcao() const
{
    QVariantMap v;
    for (const QString &c : std::as_const(m_colunasAcao))
        v.insert(c, QVariant());
    v.insert(kAcaoSq, m_linha.value(kChaveSq));
    v.insert(kAcaoCmpt, m_linha.value(kChaveCmpt));
    return v;
}

// Values are cut to each column's width. The line is added with an empty as-read copy, so it
// counts as new until AplicacaoConfirmada.
void BufferAtendimento::AcrescentaAcao(const QVariantMap &valores)
{
    QVariantMap v = NovaAcao();
    for (auto it = valores.begin(); it != valores.end(); ++it)
        v.insert(it.key(), textoCortado(it.value(), m_largurasAcao.value(it.key(), 0)));
    // The key again, just before the line is stored.
    v.insert(kAcaoSq, m_linha.value(kChaveSq));
    v.insert(kAcaoCmpt, m_linha.value(kChaveCmpt));
    m_acoes.append(LinhaAcao{v, {}});
}

// Out-of-range indices are ignored. Only the keys given are replaced, and the record's key is
// written again over whatever valores held.
void BufferAtendimento::AlteraAcao(int indice, const QVariantMap &valores)
{
    if (indice < 0 || indice >= m_acoes.size())
        return;
    QVariantMap &v = m_acoes[indice].valores;
    for (auto it = valores.begin(); it != valores.end(); ++it)
        v.insert(it.key(), textoCortado(it.value(), m_largurasAcao.value(it.key(), 0)));
    v.insert(kAcaoSq, m_linha.value(kChaveSq));
    v.insert(kAcaoCmpt, m_linha.value(kChaveCmpt));
}

// A stored line keeps its as-read copy in m_excluidas so that Aplica or AplicaExclusoes deletes
// it. A line never stored is simply dropped.
void BufferAtendimento::ExcluiAcao(int indice)
{
    if (indice < 0 || indice >= m_acoes.size())
        return;
    const LinhaAcao l = m_acoes.takeAt(indice);
    if (l.gravada())
        m_excluidas.append(l.lida);
}

void BufferAtendimento::RenumeraAcoes()
{
    for (int i = 0; i < m_acoes.size(); ++i)
        if (m_acoes[i].valores.value(kLinha).toInt() != i + 1)
            m_acoes[i].valores.insert(kLinha, i + 1);
}

// A record not yet stored, or one with pending deletions, always counts as changed. Otherwise the
// row and every line are compared with their as-read copies.
bool BufferAtendimento::TemAlteracoes() const
{
    if (!m_temLinha)
        return false;
    if (!m_gravado || !m_excluidas.isEmpty())
        return true;
    if (!mesmasLinhas(m_linha, m_linhaLida))
        return true;
    for (const LinhaAcao &l : m_acoes)
        if (!l.gravada() || !mesmasLinhas(l.valores, l.lida))
            return true;
    return false;
}

// The record is read WITH LOCK, so the check and the writes that follow it see the same row. The
// stored lines must each match some as-read line, and their count must match. For example, if 3
// lines were read and one deleted here, lidas still has 3; a fourth stored by another user gives 4
// and fails.
void BufferAtendimento::verificaLido(Banco &banco)
{
    const QVariantMap chave{{u"SQ"_s, m_linhaLida.value(kChaveSq)},
                            {u"CMPT"_s, m_linhaLida.value(kChaveCmpt)}};
    Consulta c(banco);
    c.executa(u"SELECT * FROM TB_ATENDIMENTO WHERE SQ_ATENDIMENTO = :SQ AND NU_CMPT_MOVIMENTO = :CMPT "
              u"WITH LOCK"_s,
              chave);
    if (!c.temLinha() || !mesmasLinhas(leLinha(c), m_linhaLida))
        throw ErroBanco(TextoRegistroAlterado);
    // The lines as read: those still in the buffer and those deleted since.
    QList<QVariantMap> lidas = m_excluidas;
    for (const LinhaAcao &l : std::as_const(m_acoes))
        if (l.gravada())
            lidas.append(l.lida);
    Consulta a(banco);
    a.executa(kSelecaoAcoes, {{u"SQ_ATENDIMENTO"_s, chave.value(u"SQ"_s)},
                              {u"NU_CMPT_MOVIMENTO"_s, chave.value(u"CMPT"_s)}});
    int guardadas = 0;
    while (a.proximo()) {
        const QVariantMap v = leLinha(a);
        ++guardadas;
        const bool conhecida = std::any_of(lidas.begin(), lidas.end(),
                                           [&v](const QVariantMap &l) { return mesmasLinhas(l, v); });
        if (!conhecida)
            throw ErroBanco(TextoRegistroAlterado);
    }
    if (guardadas != lidas.size())
        throw ErroBanco(TextoRegistroAlterado);
}

// Any ErroBanco raised inside passes through repassa. The as-read copies stay untouched until
// AplicacaoConfirmada, so a failed write can be retried.
void BufferAtendimento::Aplica(Banco &banco)
{
    if (!m_temLinha)
        return;
    try {
        Consulta c(banco);
        if (m_gravado) {
            verificaLido(banco);
            QStringList atribuicoes;
            // The WHERE uses the key as read, so the UPDATE still finds the row if the key columns
            // were edited.
            QVariantMap parametros{{u"K_SQ"_s, m_linhaLida.value(kChaveSq)},
                                   {u"K_CMPT"_s, m_linhaLida.value(kChaveCmpt)}};
            for (const QString &coluna : std::as_const(m_colunas)) {
                const QVariant v = m_linha.value(coluna);
                // Unchanged columns are left out. When nothing changed, no UPDATE runs, yet the
                // lines are still processed.
                if (MesmoValor(v, m_linhaLida.value(coluna)))
                    continue;
                atribuicoes << coluna + u" = "_s + Marcador(coluna, v);
                if (!ValorNulo(v))
                    parametros.insert(coluna, v);
            }
            if (!atribuicoes.isEmpty())
                c.executa(u"UPDATE TB_ATENDIMENTO SET "_s + atribuicoes.join(u", "_s) +
                              u" WHERE SQ_ATENDIMENTO = :K_SQ AND NU_CMPT_MOVIMENTO = :K_CMPT"_s,
                          parametros);
        } else {
            QStringList nomes, marcadores;
            QVariantMap parametros;
            for (const QString &coluna : std::as_const(m_colunas)) {
                const QVariant v = m_linha.value(coluna);
                nomes << coluna;
                marcadores << Marcador(coluna, v);
                if (!ValorNulo(v))
                    parametros.insert(coluna, v);
            }
            c.executa(u"INSERT INTO TB_ATENDIMENTO ("_s + nomes.join(u", "_s) + u") VALUES ("_s +
                          marcadores.join(u", "_s) + u')',
                      parametros);
        }
        // Lines: those gone and those changed are removed by their key as
        // read, then the changed and the new ones are stored; renumbered
        // lines never meet an old number still in place.
        const auto exclui = [&](const QVariantMap &lida) { excluiLinhaLida(banco, lida); };
        // All deletions run before any insert, so a renumbered line never collides with an old
        // number still stored.
        for (const QVariantMap &lida : std::as_const(m_excluidas))
            exclui(lida);
        QList<const LinhaAcao *> gravar;
        for (const LinhaAcao &l : std::as_const(m_acoes)) {
            if (!l.gravada()) {
                gravar << &l;
            } else if (!mesmasLinhas(l.valores, l.lida)) {
                // A changed stored line is deleted by its old key and inserted again, rather than
                // updated. This way two lines that swap numbers never meet each other's key.
                exclui(l.lida);
                gravar << &l;
            }
        }
        for (const LinhaAcao *l : std::as_const(gravar)) {
            QStringList nomes, marcadores;
            QVariantMap parametros;
            for (const QString &coluna : std::as_const(m_colunasAcao)) {
                const QVariant v = l->valores.value(coluna);
                nomes << coluna;
                marcadores << Marcador(coluna, v);
                if (!ValorNulo(v))
                    parametros.insert(coluna, v);
            }
            Consulta i(banco);
            i.executa(u"INSERT INTO TB_ATENDIMENTO_ACOES ("_s + nomes.join(u", "_s) + u") VALUES ("_s +
                          marcadores.join(u", "_s) + u')',
                      parametros);
        }
    } catch (const ErroBanco &e) {
        repassa(e);
    }
}

// Writes only the line deletions, after the same check. Nothing is done for a record that was
// never stored.
void BufferAtendimento::AplicaExclusoes(Banco &banco)
{
    if (!m_temLinha || !m_gravado)
        return;
    try {
        verificaLido(banco);
        for (const QVariantMap &lida : std::as_const(m_excluidas))
            excluiLinhaLida(banco, lida);
    } catch (const ErroBanco &e) {
        repassa(e);
    }
}

// The deleted lines also leave m_acoesLidas, so a later DescartaAlteracoes cannot bring them back.
void BufferAtendimento::ExclusoesConfirmadas()
{
    for (const QVariantMap &lida : std::as_const(m_excluidas))
        m_acoesLidas.removeIf([&lida](const LinhaAcao &l) { return mesmasLinhas(l.lida, lida); });
    m_excluidas.clear();
}

// Every edited copy becomes its as-read copy, and the record now counts as stored.
void BufferAtendimento::AplicacaoConfirmada()
{
    if (!m_temLinha)
        return;
    m_linhaLida = m_linha;
    for (LinhaAcao &l : m_acoes)
        l.lida = l.valores;
    m_acoesLidas = m_acoes;
    m_excluidas.clear();
    m_gravado = true;
}

// A stored record returns to its as-read row and lines, and a new one to its empty initial row
// with no lines. An editing state becomes Editando or Inserindo to match m_gravado.
void BufferAtendimento::DescartaAlteracoes()
{
    if (!m_temLinha)
        return;
    if (m_gravado) {
        m_linha = m_linhaLida;
        m_acoes = m_acoesLidas;
    } else {
        m_linha = m_linhaInicial;
        m_acoes.clear();
    }
    m_excluidas.clear();
    if (m_estado == Estado::Inserindo || m_estado == Estado::Editando)
        m_estado = m_gravado ? Estado::Editando : Estado::Inserindo;
}
