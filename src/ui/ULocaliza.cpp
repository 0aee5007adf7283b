/*
 * Runs a lookup window over one table member, whose DefinicaoLocaliza gives the columns, search
 * options, SQL and packet size. Typed text becomes a filter. A filter that can use an index
 * reopens the ModeloConsulta list at once. A filter marked semIndice waits for a pause in typing
 * and goes to a ModeloBusca read alongside, whose first rows then replace the list.
 * ColunasLocaliza sits between either buffer and the grid: it picks and titles columns by name and
 * fetches in the member's packets. Selecionar copies the current row, by column name, into
 * m_escolhido, which Valor and Texto read after the window closes.
 */
#include "ui/ULocaliza.h"

#include "data/BuscaParalela.h"
#include "data/ModeloConsulta.h"
#include "data/UDMJUVO.h"
#include "ui/Entrada.h"
#include "ui/Grades.h"
#include "util/Mensagens.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>

using namespace Qt::StringLiterals;

namespace
{

// A search that reads the whole table waits this long after the last key.
constexpr int kPausaDigitacao = 300;

} // namespace

// The grid's view of a list buffer: the member's columns in its order and
// with its titles, whatever the statement selects, and values shown as the
// member wants them. The buffer behind it changes between the list read on
// the window's thread and the one read alongside.
class ColunasLocaliza : public QIdentityProxyModel
{
public:
    ColunasLocaliza(const DefinicaoLocaliza &definicao, QObject *pai)
        : QIdentityProxyModel(pai), m_definicao(definicao)
    {
    }

    void setSourceModel(QAbstractItemModel *origem) override
    {
        // Setting the buffer already shown does nothing, so the column map and the connections
        // stay as they are.
        if (origem == sourceModel())
            return;
        for (const auto &c : std::as_const(m_conexoes))
            disconnect(c);
        m_conexoes.clear();
        // The new buffer may order its columns differently, so the map is built again on first
        // use.
        m_mapa.clear();
        if (origem) {
            // Before the base class's own connections: the columns are
            // looked up again before the views hear of the reset.
            const auto invalida = [this] { m_mapa.clear(); };
            m_conexoes << connect(origem, &QAbstractItemModel::modelAboutToBeReset, this, invalida);
            m_conexoes << connect(origem, &QAbstractItemModel::columnsInserted, this, invalida);
            m_conexoes << connect(origem, &QAbstractItemModel::columnsRemoved, this, invalida);
        }
        QIdentityProxyModel::setSourceModel(origem);
    }

    int columnCount(const QModelIndex &pai = QModelIndex()) const override
    {
        // The count is always the member's, even when the statement lacks some of those columns;
        // their cells map to no source index.
        return pai.isValid() ? 0 : int(m_definicao.colunas.size());
    }
    QModelIndex index(int linha, int coluna, const QModelIndex &pai = QModelIndex()) const override
    {
        // Row bounds come from the buffer, so rows appear as the buffer fetches them.
        if (pai.isValid() || !sourceModel() || linha < 0 || coluna < 0 || coluna >= columnCount() ||
            linha >= sourceModel()->rowCount())
            return QModelIndex();
        return createIndex(linha, coluna);
    }
    QModelIndex parent(const QModelIndex &) const override { return QModelIndex(); }
    QModelIndex sibling(int linha, int coluna, const QModelIndex &) const override
    {
        return index(linha, coluna);
    }

    QModelIndex mapToSource(const QModelIndex &indice) const override
    {
        if (!indice.isValid() || !sourceModel())
            return QModelIndex();
        const int c = colunaOrigem(indice.column());
        // colunaOrigem gives -1 for a member column that the statement did not select, and the
        // cell is then empty.
        return c < 0 ? QModelIndex() : sourceModel()->index(indice.row(), c);
    }
    QModelIndex mapFromSource(const QModelIndex &origem) const override
    {
        if (!origem.isValid())
            return QModelIndex();
        mapeia();
        // A buffer column that the member does not show maps to an invalid index, so changes to it
        // are not passed on.
        const int c = int(m_mapa.indexOf(origem.column()));
        return c < 0 ? QModelIndex() : createIndex(origem.row(), c);
    }

    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override
    {
        if (!indice.isValid())
            return QVariant();
        const QVariant v = QIdentityProxyModel::data(indice, papel);
        // Only the shown text goes through ValorExibido; EditRole and the other roles keep the
        // buffer's values.
        if (papel == Qt::DisplayRole)
            return ValorExibido(m_definicao.colunas.at(indice.column()), v);
        return v;
    }
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override
    {
        if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < columnCount())
            return m_definicao.colunas.at(secao).titulo;
        return QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex &indice) const override
    {
        return indice.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    // A packet is at least the member's rows (Qt's own packets are 255).
    void fetchMore(const QModelIndex &pai) override
    {
        QAbstractItemModel *origem = sourceModel();
        if (pai.isValid() || !origem)
            return;
        // alvo is the row count to reach: with pacote 100 and 40 rows loaded it is 140. A pacote
        // of 0 or less makes the target INT_MAX, so fetching goes on until the buffer has no more.
        // It is written as INT_MAX minus the count so that the sum cannot overflow.
        const int alvo = origem->rowCount() + (pacote > 0 ? pacote : INT_MAX - origem->rowCount());
        // At least one fetch always runs. The loop ends when the buffer is exhausted or the target
        // is reached, whichever comes first.
        do {
            origem->fetchMore(QModelIndex());
        } while (origem->canFetchMore(QModelIndex()) && origem->rowCount() < alvo);
    }

    // Every column of a row, by name, as the data layer gives it.
    QVariantMap linha(int linha) const
    {
        QVariantMap r;
        QAbstractItemModel *origem = sourceModel();
        if (!origem || linha < 0 || linha >= origem->rowCount())
            return r;
        // Keys are the buffer's column titles in upper case, so ValorNaLinha and Valor match names
        // regardless of case. EditRole gives the stored values, not the shown text.
        for (int c = 0; c < origem->columnCount(); ++c)
            r.insert(origem->headerData(c, Qt::Horizontal).toString().toUpper(),
                     origem->data(origem->index(linha, c), Qt::EditRole));
        return r;
    }

    // TFrmLocaliza replaces this with the member's packet size.
    int pacote = 100;

private:
    int colunaOrigem(int coluna) const
    {
        mapeia();
        return coluna >= 0 && coluna < m_mapa.size() ? m_mapa.at(coluna) : -1;
    }
    void mapeia() const
    {
        // Built on demand, and cleared by the connections made in setSourceModel whenever the
        // buffer resets or its columns change.
        if (!m_mapa.isEmpty() || !sourceModel())
            return;
        QHash<QString, int> porNome;
        for (int c = 0; c < sourceModel()->columnCount(); ++c)
            porNome.insert(sourceModel()->headerData(c, Qt::Horizontal).toString().toUpper(), c);
        for (const ColunaLocaliza &c : m_definicao.colunas)
            m_mapa << porNome.value(c.campo.toUpper(), -1);
    }

    // A reference to the window's own definition, which lives as long as the window that owns this
    // proxy.
    const DefinicaoLocaliza &m_definicao;
    mutable QList<int> m_mapa;
    QList<QMetaObject::Connection> m_conexoes;
};

// Builds the widgets in code and wires up typing, option changes, double-click and navigation.
// Nothing is queried until the first show.
TFrmLocaliza::TFrmLocaliza(MembroLocaliza membro, QWidget *parent)
    : TFrmPadraoPesquisa(parent), m_definicao(Localizacao(membro))
{
    setObjectName(m_definicao.nome.mid(1)); // "FrmLocalizaCID"
    setWindowTitle(m_definicao.titulo);
    resize(m_definicao.larguraJanela, 440);
    BtnSelecionar->hide();
    // showEvent keeps a copy of this statement in SQLBaseSalva, and mudaOpcao restores it from
    // there.
    SQLBase = m_definicao.sqlBase;

    LblSelecionar = new QLabel(u"SELECIONAR POR:"_s);
    LblSelecionar->setObjectName(u"LblSelecionar"_s);
    LstSelecionar = new QComboBox;
    LstSelecionar->setObjectName(u"LstSelecionar"_s);
    for (const OpcaoLocaliza &o : m_definicao.opcoes)
        LstSelecionar->addItem(o.texto);
    LstSelecionar->setCurrentIndex(m_definicao.opcaoInicial);
    LblSelecionar->setBuddy(LstSelecionar);
    LblProcurar = new QLabel(u"PROCURAR:"_s);
    LblProcurar->setObjectName(u"LblProcurar"_s);
    EdtProcurar = new QLineEdit;
    EdtProcurar->setObjectName(u"EdtProcurar"_s);
    EdtProcurar->setMaxLength(100);
    LblProcurar->setBuddy(EdtProcurar);
    ConverteCaixa(EdtProcurar);

    m_lista = new ModeloConsulta(this);
    m_colunas = new ColunasLocaliza(m_definicao, this);
    // The proxy fetches in the member's packets rather than Qt's default size.
    m_colunas->pacote = m_definicao.pacote;
    m_colunas->setSourceModel(m_lista);

    GrdLocaliza = new QTableView;
    GrdLocaliza->setObjectName(u"GrdLocaliza"_s);
    GrdLocaliza->setModel(m_colunas);
    // Set up as every grid; each column fitted to what the member's table
    // says it holds.
    PreparaGrade(GrdLocaliza);
    QList<int> larguras;
    for (const ColunaLocaliza &c : m_definicao.colunas)
        larguras << c.largura;
    DimensionaColunas(GrdLocaliza, larguras);
    // The filter turns plain Enter on the grid into Selecionar before the base class sees the key.
    GrdLocaliza->installEventFilter(this);

    NavLocaliza = new QWidget;
    NavLocaliza->setObjectName(u"NavLocaliza"_s);
    auto *nav = new QHBoxLayout(NavLocaliza);
    nav->setContentsMargins(0, 0, 0, 0);
    const auto botao = [nav](const QString &nome, const QString &texto, const QString &dica) {
        auto *b = new QToolButton;
        b->setObjectName(nome);
        b->setText(texto);
        b->setToolTip(dica);
        // Navigation buttons never take the focus, so the focus stays in the field or the grid
        // while they are clicked.
        b->setFocusPolicy(Qt::NoFocus);
        nav->addWidget(b);
        return b;
    };
    BtnPrimeiro = botao(u"BtnPrimeiro"_s, u"|<"_s, u"Primeiro Registro"_s);
    BtnAnterior = botao(u"BtnAnterior"_s, u"<"_s, u"Registro Anterior"_s);
    BtnProximo = botao(u"BtnProximo"_s, u">"_s, u"Próximo Registro"_s);
    BtnUltimo = botao(u"BtnUltimo"_s, u">|"_s, u"Último Registro"_s);
    nav->addStretch();

    auto *procura = new QHBoxLayout;
    procura->addWidget(LblSelecionar);
    procura->addWidget(LstSelecionar);
    procura->addSpacing(12);
    procura->addWidget(LblProcurar);
    procura->addWidget(EdtProcurar, 1);
    auto *layout = new QVBoxLayout(Conteudo);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(procura);
    layout->addWidget(GrdLocaliza, 1);
    layout->addWidget(NavLocaliza);
    setTabOrder(LstSelecionar, EdtProcurar);
    setTabOrder(EdtProcurar, GrdLocaliza);
    setTabOrder(GrdLocaliza, BtnFechar);

    // A single-shot pause: each restart in reabre pushes the search back by kPausaDigitacao
    // milliseconds.
    m_pausa.setSingleShot(true);
    m_pausa.setInterval(kPausaDigitacao);
    connect(&m_pausa, &QTimer::timeout, this, &TFrmLocaliza::procuraAoLado);
    connect(EdtProcurar, &QLineEdit::textChanged, this, &TFrmLocaliza::mudaTexto);
    connect(LstSelecionar, &QComboBox::currentIndexChanged, this, &TFrmLocaliza::mudaOpcao);
    connect(GrdLocaliza, &QAbstractItemView::doubleClicked, this, [this] { Selecionar(); });
    connect(BtnPrimeiro, &QToolButton::clicked, this, [this] { vaiPara(0); });
    connect(BtnAnterior, &QToolButton::clicked, this,
            [this] { vaiPara(std::max(GrdLocaliza->currentIndex().row() - 1, 0)); });
    connect(BtnProximo, &QToolButton::clicked, this, &TFrmLocaliza::proximaLinha);
    connect(BtnUltimo, &QToolButton::clicked, this, &TFrmLocaliza::ultimaLinha);
}

TFrmLocaliza::~TFrmLocaliza()
{
    // The grid lets go of the buffers before they go.
    GrdLocaliza->setModel(nullptr);
}

Banco &TFrmLocaliza::banco() const
{
    return BancoDaLocalizacao(m_definicao);
}

ConsultaLocaliza TFrmLocaliza::consultaAtual() const
{
    // The competence is read at every opening.
    return MontaConsultaLocaliza(m_definicao, SQLBase, Filtro, Ordem, DMJUVO->CompetenciaAtual);
}

void TFrmLocaliza::showEvent(QShowEvent *evento)
{
    TFrmPadraoPesquisa::showEvent(evento);
    // Only the first show resets the search. Until then, mudaTexto and mudaOpcao do nothing.
    if (m_aberto)
        return;
    m_aberto = true;
    {
        // Blocked so that setting the option does not run mudaOpcao and open the list a second
        // time.
        const QSignalBlocker bloqueio(LstSelecionar);
        LstSelecionar->setCurrentIndex(m_definicao.opcaoInicial);
    }
    // QList::value gives a default option if opcaoInicial is out of range.
    Ordem = m_definicao.opcoes.value(m_definicao.opcaoInicial).ordem;
    SQLBaseSalva = SQLBase;
    Filtro = FiltroLocaliza();
    // m_digitado holds the last filter built from typing; mudaTexto compares each new filter with
    // it.
    m_digitado = FiltroLocaliza();
    {
        const QSignalBlocker bloqueio(EdtProcurar);
        EdtProcurar->clear();
    }
    // Opens with an empty filter; reabre sends it either straight to the list or to the paused
    // search.
    reabre();
    EdtProcurar->setFocus();
}

void TFrmLocaliza::mudaTexto()
{
    if (!m_aberto)
        return;
    const FiltroLocaliza novo =
        FiltroLocalizacao(m_definicao, LstSelecionar->currentIndex(), EdtProcurar->text());
    // Converting to capitals changes the text once more without changing
    // the search.
    if (novo == m_digitado)
        return;
    // When the current list is complete, its keys go to FiltroEntre together with the new and the
    // old filter. Otherwise the new filter is used as it stands.
    const std::optional<QVariantList> chaves = chavesDaListaInteira();
    Filtro = chaves ? FiltroEntre(m_definicao, novo, m_digitado, *chaves) : novo;
    m_digitado = novo;
    reabre();
}

std::optional<QVariantList> TFrmLocaliza::chavesDaListaInteira() const
{
    // Only a list read here and fetched to its end says which rows exist.
    if (m_definicao.chave.isEmpty() || Procurando() || m_colunas->sourceModel() != m_lista ||
        m_lista->canFetchMore() || m_lista->rowCount() > MaximoLinhasEntre)
        return std::nullopt;
    // The key column is looked up by name in the list's record; a statement without it gives no
    // keys.
    const int coluna = m_lista->record().indexOf(m_definicao.chave);
    if (coluna < 0)
        return std::nullopt;
    QVariantList chaves;
    // EditRole reads the stored keys, not the text the grid shows.
    for (int i = 0; i < m_lista->rowCount(); ++i)
        chaves << m_lista->data(m_lista->index(i, coluna), Qt::EditRole);
    return chaves;
}

void TFrmLocaliza::mudaOpcao(int opcao)
{
    // Ignores changes made before the first show, and the -1 that an emptied combo box sends.
    if (!m_aberto || opcao < 0 || opcao >= m_definicao.opcoes.size())
        return;
    Ordem = m_definicao.opcoes.at(opcao).ordem;
    // Restores the saved base statement; the typed filter stays in Filtro.
    SQLBase = SQLBaseSalva;
    reabre();
}

void TFrmLocaliza::reabre()
{
    // Any new opening cancels a pending jump to the last row of an earlier search.
    m_irParaUltima = false;
    if (Filtro.semIndice) {
        // Whatever was on its way is for a text that has changed.
        if (m_busca)
            m_busca->abandona();
        // start() on a running timer restarts it, so procuraAoLado runs only after a pause in
        // typing.
        m_pausa.start();
        GrdLocaliza->viewport()->setCursor(Qt::BusyCursor);
        return;
    }
    // An indexed filter stops the pending pause and the search, so neither can replace this list
    // later.
    m_pausa.stop();
    if (m_busca)
        m_busca->abandona();
    GrdLocaliza->viewport()->unsetCursor();
    abreAgora();
}

void TFrmLocaliza::abreAgora()
{
    try {
        AbreListaLocaliza(*m_lista, banco(), consultaAtual(), m_definicao.pacote);
    } catch (const ErroBanco &e) {
        // The previous list stays.
        Erro(e.texto());
        return;
    }
    // Hands the grid back to the list in case a search buffer was showing; if the list is already
    // shown, setSourceModel does nothing.
    m_colunas->setSourceModel(m_lista);
    mostraPrimeiraLinha();
}

void TFrmLocaliza::procuraAoLado()
{
    // The search buffer is created once and reused, and its signals are connected only at that
    // moment.
    if (!m_busca) {
        m_busca = new ModeloBusca(banco(), this);
        connect(m_busca, &ModeloBusca::chegouPrimeiro, this, &TFrmLocaliza::chegouBusca);
        connect(m_busca, &ModeloBusca::chegaramMais, this, [this] {
            // Set by ultimaLinha; the jump happens once the search has every row.
            if (m_irParaUltima && m_busca->completo()) {
                m_irParaUltima = false;
                vaiPara(m_busca->rowCount() - 1);
            }
        });
        connect(m_busca, &ModeloBusca::falhou, this, [this](const QString &erro) {
            GrdLocaliza->viewport()->unsetCursor();
            Erro(erro);
        });
    }
    const ConsultaLocaliza c = consultaAtual();
    // Each call to procura starts over with the current filter and order.
    m_busca->procura(c.sql, c.parametros, m_definicao.pacote);
}

void TFrmLocaliza::chegouBusca()
{
    GrdLocaliza->viewport()->unsetCursor();
    // The search's first rows replace the list in the grid.
    m_colunas->setSourceModel(m_busca);
    mostraPrimeiraLinha();
}

void TFrmLocaliza::mostraPrimeiraLinha()
{
    // The list buffer stands on its first row after opening.
    if (m_colunas->rowCount() > 0)
        GrdLocaliza->setCurrentIndex(m_colunas->index(0, 0));
    // Emitted after every opening, whether it came from the list or from a search.
    emit ListaAberta();
}

void TFrmLocaliza::vaiPara(int linha)
{
    // Rows out of range, including -1 from an empty list, leave the current row as it is.
    if (linha < 0 || linha >= m_colunas->rowCount())
        return;
    // Keeps the current column; with no current cell, -1 becomes column 0.
    const int coluna = std::max(GrdLocaliza->currentIndex().column(), 0);
    GrdLocaliza->setCurrentIndex(m_colunas->index(linha, coluna));
    GrdLocaliza->scrollTo(GrdLocaliza->currentIndex());
}

void TFrmLocaliza::proximaLinha()
{
    const int seguinte = GrdLocaliza->currentIndex().row() + 1;
    // At the end of the fetched rows one more packet is fetched first, so the next row exists to
    // move to.
    if (seguinte >= m_colunas->rowCount() && m_colunas->canFetchMore(QModelIndex()))
        m_colunas->fetchMore(QModelIndex());
    vaiPara(seguinte);
}

void TFrmLocaliza::ultimaLinha()
{
    // A search buffer that is not yet complete is asked for everything, and the jump waits for
    // chegaramMais.
    if (m_busca && m_colunas->sourceModel() == m_busca) {
        if (!m_busca->completo()) {
            // The rest arrives from the search thread.
            m_irParaUltima = true;
            m_busca->buscaTudo();
            return;
        }
    } else {
        // The list read on this thread is fetched to its end before the jump, which may take many
        // packets.
        while (m_lista->canFetchMore())
            m_lista->fetchMore();
    }
    vaiPara(m_colunas->rowCount() - 1);
}

bool TFrmLocaliza::Procurando() const
{
    // True while the pause is counting or the search still has rows to come; chavesDaListaInteira
    // and Selecionar both refuse a result while it holds.
    return m_pausa.isActive() || (m_busca && m_busca->pendente());
}

int TFrmLocaliza::Linhas() const
{
    return m_colunas->rowCount();
}

QVariant TFrmLocaliza::ValorNaLinha(int linha, const QString &coluna) const
{
    // Gives an empty QVariant for an unknown column or a row out of range.
    return m_colunas->linha(linha).value(coluna.toUpper());
}

QVariant TFrmLocaliza::Valor(const QString &coluna) const
{
    // Empty until Selecionar has copied a row.
    return m_escolhido.value(coluna.toUpper());
}

QString TFrmLocaliza::Texto(const QString &coluna) const
{
    return Valor(coluna).toString();
}

void TFrmLocaliza::Selecionar()
{
    // A row of a list about to be replaced is no answer to the text typed.
    if (Procurando())
        return;
    const QModelIndex atual = GrdLocaliza->currentIndex();
    if (!atual.isValid())
        return;
    // Browsing from the menu: the choice closes the list and hands nothing back.
    if (!m_somenteConsulta)
        m_escolhido = m_colunas->linha(atual.row());
    // Accepts in browsing mode too, which closes the window.
    accept();
}

bool TFrmLocaliza::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == GrdLocaliza && evento->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        // Only Enter without modifiers selects; any other key, or Enter with a modifier, goes on
        // to the base class.
        if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
            tecla->modifiers() == Qt::NoModifier) {
            Selecionar();
            return true;
        }
    }
    return TFrmPadraoPesquisa::eventFilter(objeto, evento);
}

std::unique_ptr<TFrmLocaliza> CriaLocalizaDoMenu(const QString &itemDoMenuConsulta, QWidget *pai)
{
    // Captions are compared without the ampersand, ignoring case and surrounding blanks. A caption
    // not in this table gives null.
    static const struct {
        const char16_t *item;
        MembroLocaliza membro;
    } kItens[] = {
        {u"CARATER DE ATENDIMENTO", MembroLocaliza::CaraterAtendimento},
        {u"CBO", MembroLocaliza::Cbo},
        {u"CID", MembroLocaliza::CID},
        {u"DESTINO - PSI", MembroLocaliza::DestinoPSI},
        {u"ENCERRAMENTO", MembroLocaliza::Encerramento},
        {u"EQUIPE CNES", MembroLocaliza::Equipe},
        {u"ETNIA", MembroLocaliza::Etnia},
        {u"ORIGEM - PSI", MembroLocaliza::OrigemPSI},
        {u"NACIONALIDADE", MembroLocaliza::Nacionalidade},
        {u"PACIENTE", MembroLocaliza::Paciente},
        {u"PROCEDIMENTO", MembroLocaliza::Procedimento},
        {u"RAÇA/COR", MembroLocaliza::RacaCor},
        {u"SERVIÇO", MembroLocaliza::Servico},
        {u"SERVIÇO/CLASSIFICAÇÃO", MembroLocaliza::ServicoClassificacao},
        {u"TIPO DE LOGRADOURO", MembroLocaliza::Logradouro},
    };
    // Menu captions may carry the accelerator marker.
    const QString item = QString(itemDoMenuConsulta).remove(u'&').trimmed();
    for (const auto &i : kItens) {
        if (item.compare(QStringView(i.item), Qt::CaseInsensitive) != 0)
            continue;
        // Windows opened from the menu only browse: Selecionar closes them without keeping a row.
        auto f = std::make_unique<TFrmLocaliza>(i.membro, pai);
        f->DefineSomenteConsulta(true);
        return f;
    }
    return nullptr;
}
