#pragma once

#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class Banco;

// The server's words for a row that another workstation changed or removed
// between reading and saving; ClassificaErro knows them as class 3.
extern const QString TextoRegistroAlterado;

// One action line of an attendance (TB_ATENDIMENTO_ACOES): its values as
// they are now, and as they were read from the database (empty for a line
// that is not stored yet).
struct LinhaAcao {
    QVariantMap valores;
    QVariantMap lida;
    bool gravada() const { return !lida.isEmpty(); }
};

// The edit buffer of the attendance window (ClntCadastroAtendimento): one
// TB_ATENDIMENTO row with its action lines nested (ClntAcoes). Changes stay
// in memory until Aplica writes them, whole, in the caller's transaction;
// the caller commits and then calls AplicacaoConfirmada, or rolls back and
// keeps the changes pending (or drops them with DescartaAlteracoes).
//
// Rows are located by their key columns only. Before an opened record is
// written, its row and lines are read again under lock and compared with
// the values as read: a record another workstation changed or removed
// meanwhile is refused with TextoRegistroAlterado, and nothing of it is
// written.
class BufferAtendimento
{
public:
    enum class Estado { Fechado, Navegando, Inserindo, Editando };

    Estado estado() const { return m_estado; }
    bool Aberto() const { return m_estado != Estado::Fechado; }
    bool TemLinha() const { return m_temLinha; }
    // The row exists in the database (opened, or applied and committed).
    bool Gravado() const { return m_gravado; }

    // Opens the buffer without rows, for a new record, learning the columns
    // of the table ("... WHERE SQ_ATENDIMENTO IS NULL").
    void AbreVazio(Banco &banco);
    // Opens one attendance with its lines; false when it does not exist.
    bool Abre(Banco &banco, int sequencial, const QString &competencia);
    void Fecha();

    // A new row: every column empty.
    void Insere();
    void Edita();
    // The row being inserted or edited goes back to browsing, its changes
    // still pending.
    void Posta();
    // A new record as it stands once started: what DescartaAlteracoes goes
    // back to while it is not stored.
    void GuardaInicio() { m_linhaInicial = m_linha; }

    // The row. Texts are kept as given, cut to the column's width; an empty
    // text is NULL.
    QStringList Colunas() const { return m_colunas; }
    bool TemColuna(const QString &coluna) const;
    int Largura(const QString &coluna) const; // characters of a text column, 0 otherwise
    bool EhData(const QString &coluna) const;
    QVariant Valor(const QString &coluna) const;
    QString Texto(const QString &coluna) const; // trimmed, empty for NULL
    void DefineValor(const QString &coluna, const QVariant &valor);

    // The display and entry rules of the columns on the screen: dates as
    // dd/mm/yyyy, the postal code and the authorisation number without
    // their separators, an empty record number for its zero filler. An
    // entry that cannot be stored as it is (a date with a blank position or
    // that is no date) is refused: the column keeps its value.
    QString TextoExibido(const QString &coluna) const;
    bool DefineTexto(const QString &coluna, const QString &texto);

    // The nested action lines, in buffer order.
    const QList<LinhaAcao> &Acoes() const { return m_acoes; }
    int QuantidadeAcoes() const { return int(m_acoes.size()); }
    // A line started from the attendance: its key columns.
    QVariantMap NovaAcao() const;
    void AcrescentaAcao(const QVariantMap &valores);
    void AlteraAcao(int indice, const QVariantMap &valores);
    void ExcluiAcao(int indice);
    // Line i (from 1) is written into every line whose NU_LINHA differs.
    void RenumeraAcoes();

    bool TemAlteracoes() const;
    // Writes the row and the line changes in the connection's current
    // transaction. Throws ErroBanco with the server's words; a conflict with
    // another workstation carries TextoRegistroAlterado.
    void Aplica(Banco &banco);
    // After the commit: what was applied is now the record as read.
    void AplicacaoConfirmada();
    // Only the stored lines deleted since read are removed from the
    // database (the record checked as for Aplica); after the commit,
    // ExclusoesConfirmadas makes them gone from the record as read too.
    void AplicaExclusoes(Banco &banco);
    void ExclusoesConfirmadas();
    // Every pending change is dropped: the row and lines as read again (a
    // new record as it was started).
    void DescartaAlteracoes();

private:
    void leColunas(const QSqlRecord &registro);
    void verificaLido(Banco &banco);
    QVariantMap m_linha;
    QVariantMap m_linhaLida;
    QVariantMap m_linhaInicial;
    QList<LinhaAcao> m_acoes;
    QList<LinhaAcao> m_acoesLidas;  // as read, for DescartaAlteracoes
    QList<QVariantMap> m_excluidas; // stored lines deleted since read
    QStringList m_colunas;
    QHash<QString, int> m_larguras;
    QHash<QString, int> m_tipos;
    QStringList m_colunasAcao;
    QHash<QString, int> m_largurasAcao;
    Estado m_estado = Estado::Fechado;
    bool m_temLinha = false;
    bool m_gravado = false;
};

// A value in a statement: its named parameter, or NULL written out. The
// client library gives a parameter of a NOT NULL column a value of its own
// (blank, zero) when bound as NULL; written out, the server refuses it as
// a missing required value.
bool ValorNulo(const QVariant &valor);
QString Marcador(const QString &parametro, const QVariant &valor);

// Values compared as the database compares them: CHAR padding and NULL
// against NULL do not count as a difference.
bool MesmoValor(const QVariant &a, const QVariant &b);
