#pragma once

#include "data/Localizacoes.h"
#include "ui/UPadraoPesquisa.h"

#include <QTimer>
#include <QVariantMap>

#include <memory>
#include <optional>

class Banco;
class ModeloBusca;
class ModeloConsulta;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
class ColunasLocaliza;

// A lookup dialog: one class for every member, configured by the member's
// row (data/Localizacoes.h). The caller shows it modally; when exec()
// returns Accepted the chosen row is read by column name:
//
//     TFrmLocaliza f(MembroLocaliza::CID, this);
//     if (f.exec() == QDialog::Accepted)
//         codigo = f.Texto(u"CO_CID"_s);
class TFrmLocaliza : public TFrmPadraoPesquisa
{
    Q_OBJECT
public:
    explicit TFrmLocaliza(MembroLocaliza membro, QWidget *parent = nullptr);
    ~TFrmLocaliza() override;

    const DefinicaoLocaliza &Definicao() const { return m_definicao; }

    QLabel *LblSelecionar;
    QComboBox *LstSelecionar;
    QLabel *LblProcurar;
    QLineEdit *EdtProcurar;
    QTableView *GrdLocaliza;
    QWidget *NavLocaliza;
    QToolButton *BtnPrimeiro;
    QToolButton *BtnAnterior;
    QToolButton *BtnProximo;
    QToolButton *BtnUltimo;

    // The list query. A caller may narrow SQLBase before showing; changing
    // the option goes back to the base as it was shown.
    QString SQLBase;
    QString SQLBaseSalva;
    FiltroLocaliza Filtro;
    QString Ordem;

    // Opened from the consultation menu only to browse: there is nothing to
    // hand back, so Enter and double-click leave the list open.
    void DefineSomenteConsulta(bool sim) { m_somenteConsulta = sim; }
    bool SomenteConsulta() const { return m_somenteConsulta; }

    // The chosen row, every column of the statement by name; empty unless
    // a row was confirmed.
    QVariantMap Escolhido() const { return m_escolhido; }
    QVariant Valor(const QString &coluna) const;
    QString Texto(const QString &coluna) const;

    // The list as shown: rows fetched so far, and a value of one of them.
    int Linhas() const;
    QVariant ValorNaLinha(int linha, const QString &coluna) const;
    // A search waits for a pause in the typing or for the server.
    bool Procurando() const;

signals:
    // The list of the current search text and option is on the screen.
    void ListaAberta();

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void Selecionar() override;

private:
    void mudaTexto();
    void mudaOpcao(int opcao);
    void reabre();
    void abreAgora();
    void procuraAoLado();
    void chegouBusca();
    void mostraPrimeiraLinha();
    void vaiPara(int linha);
    void proximaLinha();
    void ultimaLinha();
    Banco &banco() const;
    ConsultaLocaliza consultaAtual() const;
    // The keys of the list on the screen when it came whole; nothing else.
    std::optional<QVariantList> chavesDaListaInteira() const;

    const DefinicaoLocaliza &m_definicao;
    ModeloConsulta *m_lista;
    ModeloBusca *m_busca = nullptr;
    ColunasLocaliza *m_colunas;
    QTimer m_pausa;
    bool m_aberto = false;
    bool m_somenteConsulta = false;
    bool m_irParaUltima = false;
    QVariantMap m_escolhido;
    FiltroLocaliza m_digitado; // the filter of the text typed, before FiltroEntre
};

// The lookup behind an item of the main window's CONSULTA menu, opened to
// browse; nullptr for items that are not lookups of this family.
std::unique_ptr<TFrmLocaliza> CriaLocalizaDoMenu(const QString &itemDoMenuConsulta, QWidget *pai);
