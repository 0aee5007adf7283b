#pragma once

#include "data/Banco.h"

#include <QString>

#include <functional>

// What a window (or juvo-cli) is told while the postal codes, the teams or
// the registries of the previous version are imported. Every member may be
// left empty.
struct ProgressoImportacao {
    // The import is under way (the user confirmed it): disable the controls.
    std::function<void()> iniciou;
    // A step begins ("Conferindo CEP.txt", "Gravando TB_CEP"): one line each.
    std::function<void(const QString &etapa)> etapa;
    // The notice shown while the old rows are deleted; empty hides it.
    std::function<void(const QString &aviso)> aviso;
    // The bar's range is 0..maximo and valor is where it stands.
    std::function<void(qint64 maximo)> maximo;
    std::function<void(qint64 valor)> valor;
    // A line of the history (the previous-version import keeps one).
    std::function<void(const QString &linha)> registra;
    // Let the pending window events through, every so many rows.
    std::function<void()> processaEventos;
    // Committed (true) or left as it was (false); called before the
    // closing message box, so that the window is restored first.
    std::function<void(bool sucesso)> terminou;
};

struct ResultadoImportacao {
    enum Situacao {
        Concluida, // the new rows are committed
        Cancelada, // the user said no: nothing was done
        Recusada,  // a missing path, a file outside its validity, an unreadable archive: nothing was changed
        Falhou,    // the load or the database failed: rolled back, the previous rows whole
    };
    Situacao situacao = Falhou;
    QString mensagem; // text of the closing box (success or error)
    qint64 linhas = 0;   // lines of the text file, or rows read from the old database
    qint64 gravados = 0; // rows written
    QString competencia; // the team file's
};

// Work pending in a connection's shared transaction is committed before an
// import's own transaction starts (as a commit at its end would have done),
// and the shared one starts again afterwards, so that it sees the new rows.
class TransacaoCompartilhada
{
public:
    explicit TransacaoCompartilhada(Banco &banco) : m_banco(banco), m_ativa(banco.transacaoAtiva())
    {
        banco.confirma();
    }
    ~TransacaoCompartilhada()
    {
        if (!m_ativa)
            return;
        try {
            m_banco.iniciaTransacao();
        } catch (const ErroBanco &) {
            // The next window that needs one starts it.
        }
    }
    TransacaoCompartilhada(const TransacaoCompartilhada &) = delete;
    TransacaoCompartilhada &operator=(const TransacaoCompartilhada &) = delete;

private:
    Banco &m_banco;
    bool m_ativa;
};
