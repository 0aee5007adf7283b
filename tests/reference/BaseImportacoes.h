#pragma once

// What the import tests share: reading tables back and a trigger that
// makes one row fail half-way through a load.

#include "data/Banco.h"

#include <QStringList>
#include <QVariant>

namespace BaseImportacoes {

inline int conta(Banco &banco, const QString &tabela)
{
    Consulta c(banco);
    c.executa(QStringLiteral("SELECT COUNT(*) FROM ") + tabela, {});
    return c.temLinha() ? c.valor(0).toInt() : -1;
}

inline QVariant valor(Banco &banco, const QString &sql)
{
    Consulta c(banco);
    c.executa(sql, {});
    return c.temLinha() ? c.valor(0) : QVariant();
}

// Every row of a statement, its columns joined by '|', nulls as "<null>".
inline QStringList linhas(Banco &banco, const QString &sql)
{
    Consulta c(banco);
    c.executa(sql, {});
    QStringList r;
    while (c.proximo()) {
        QStringList colunas;
        for (int i = 0; i < c.registro().count(); ++i) {
            const QVariant v = c.valor(i);
            QString t = v.isNull()                              ? QStringLiteral("<null>")
                        : v.metaType().id() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                                 : v.toString();
            // CHAR columns come back padded with blanks.
            while (t.endsWith(u' '))
                t.chop(1);
            colunas << t;
        }
        r << colunas.join(u'|');
    }
    return r;
}

// A trigger that raises an exception when its condition holds for a new
// row; dropped when the value goes.
class GatilhoQueFalha
{
public:
    static inline const QString Texto = QStringLiteral("FALHA PROVOCADA PELO TESTE");

    GatilhoQueFalha(Banco &banco, const QString &tabela, const QString &condicao) : m_banco(banco)
    {
        banco.iniciaTransacao();
        banco.executa(QStringLiteral("CREATE OR ALTER EXCEPTION E_TESTE_IMP '") + Texto + u'\'');
        banco.confirma();
        banco.iniciaTransacao();
        banco.executa(QStringLiteral("CREATE TRIGGER TG_TESTE_IMP FOR ") + tabela +
                      QStringLiteral(" BEFORE INSERT AS BEGIN IF (") + condicao +
                      QStringLiteral(") THEN EXCEPTION E_TESTE_IMP; END"));
        banco.confirma();
    }
    ~GatilhoQueFalha()
    {
        try {
            m_banco.iniciaTransacao();
            m_banco.executa(QStringLiteral("DROP TRIGGER TG_TESTE_IMP"));
            m_banco.confirma();
        } catch (const ErroBanco &e) {
            m_banco.desfaz();
            qWarning("could not drop the test trigger: %s", qPrintable(e.texto()));
        }
    }

private:
    Banco &m_banco;
};

} // namespace BaseImportacoes
