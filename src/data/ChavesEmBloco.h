#pragma once

#include "data/Banco.h"

#include <QString>

// Keys of a generator drawn a block at a time, one GEN_ID call a block, for
// the bulk loads: values left unused at the end are only a gap, as after any
// rolled-back insert.
class ChavesEmBloco
{
public:
    ChavesEmBloco(Banco &banco, const QString &gerador) : m_banco(banco), m_gerador(gerador) {}

    // The next key; when the block drawn is spent, a new one of `bloco`
    // keys is drawn.
    qint64 proxima(qint64 bloco)
    {
        if (m_proxima > m_ultima) {
            Consulta c(m_banco);
            c.executa(QStringLiteral("SELECT GEN_ID(") + m_gerador + QStringLiteral(", ") +
                          QString::number(bloco) + QStringLiteral(") FROM RDB$DATABASE"),
                      {});
            if (!c.temLinha())
                throw ErroBanco(QStringLiteral("ERRO AO CAPTURAR O ID!"));
            m_ultima = c.valor(0).toLongLong();
            m_proxima = m_ultima - bloco + 1;
        }
        return m_proxima++;
    }

private:
    Banco &m_banco;
    QString m_gerador;
    qint64 m_proxima = 1;
    qint64 m_ultima = 0;
};
