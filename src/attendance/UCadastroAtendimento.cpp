/*
 * Runs the attendance registration dialog, which has two pages: a search page that lists the
 * attendances of a competence with the action lines of the current row, and an entry page where
 * one record is typed across sub-pages. The constructor builds both pages, wires their buttons,
 * keys and field exit checks, and opens the list of the current competence. Incluir and Editar
 * open a record in DMAtendimento, whose buffer ClntCadastroAtendimento is bound to the inputs
 * through Campos, and switch to the entry page. Gravar moves the inputs into the buffer and saves
 * it. RetornaPesquisa closes the record and rebuilds the list. While a scoped Transicao holds
 * m_transicao, the verifica* checks accept anything at once, so focus moves made by the code do
 * not trigger them.
 */
#include "attendance/UCadastroAtendimento.h"

#include "attendance/ModeloAcoes.h"
#include "attendance/PaginasAtendimento.h"
#include "consistency/UDMConsistencia.h"
#include "data/ModeloConsulta.h"
#include "data/UDMJUVO.h"
#include "registries/UFrmLocalizaPaciente.h"
#include "ui/Entrada.h"
#include "ui/Grades.h"
#include "util/Mensagens.h"
#include "util/UFuncoes.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSqlRecord>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// Tooltip of the identification field and of the patient search button; F1 on the field runs the
// same search (see eventFilter).
const QString kDicaConsulta = u"TECLE F1 PARA CONSULTAR"_s;

// True only for a key press of k with no modifier other than the keypad one. Enter on the numeric
// keypad matches Key_Enter, but Shift+Enter matches nothing.
bool tecla(QEvent *evento, Qt::Key k)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    auto *t = static_cast<QKeyEvent *>(evento);
    return t->key() == k && (t->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// autoDefault is off, so the dialog never turns a focused button into the one Enter presses, and
// Enter stays with the fields and grids.
QPushButton *botao(const QString &nome, const QString &texto, const QString &dica = QString())
{
    auto *b = new QPushButton(texto);
    b->setObjectName(nome);
    b->setToolTip(dica);
    b->setAutoDefault(false);
    b->setMinimumHeight(32);
    b->setMinimumWidth(96);
    return b;
}

// The buddy links the label to its input for focus and accessibility.
QLabel *rotulo(const QString &texto, QWidget *campo)
{
    auto *l = new QLabel(texto);
    l->setBuddy(campo);
    return l;
}

// The attendance grid: competences as MM/YYYY, and the rows of attendances
// with findings white on red.
class ModeloGrade : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Must be called again after each list reopen, because column positions come from the query's
    // record. A column missing from the query yields -1: for ST_ATENDIMENTO this turns row
    // colouring off, and for the competences it can never match a real column.
    void defineColunas(const QSqlRecord &registro)
    {
        m_situacao = registro.indexOf(u"ST_ATENDIMENTO"_s);
        m_competencias = {registro.indexOf(u"NU_CMPT_MOVIMENTO"_s),
                          registro.indexOf(u"NU_CMPT_ATENDIMENTO"_s)};
    }

    // Every cell of a row takes its colours from that row's ST_ATENDIMENTO column. The trimmed
    // value "1" gives white text on red; any other value returns an empty QVariant, which also
    // hides any colour the source model might give. A competence stored as "202403" is shown as
    // "03/2024"; trimmed text of any other length is shown as it is.
    QVariant data(const QModelIndex &indice, int papel) const override
    {
        if ((papel == Qt::BackgroundRole || papel == Qt::ForegroundRole) && m_situacao >= 0) {
            // Reads the situation of the same row through the proxy's own index, whatever column
            // is being painted.
            const QString st = QIdentityProxyModel::data(index(indice.row(), m_situacao), Qt::DisplayRole)
                                   .toString()
                                   .trimmed();
            if (st == u"1")
                return papel == Qt::BackgroundRole ? QVariant(QColor(Qt::red)) : QVariant(QColor(Qt::white));
            return QVariant();
        }
        const QVariant v = QIdentityProxyModel::data(indice, papel);
        // Only the display role is reformatted, so any other role still carries the raw
        // six-character value.
        if (papel == Qt::DisplayRole && m_competencias.contains(indice.column())) {
            const QString t = v.toString().trimmed();
            return t.size() == 6 ? t.mid(4, 2) + u'/' + t.left(4) : t;
        }
        return v;
    }

private:
    int m_situacao = -1;
    QList<int> m_competencias;
};

// The columns of the attendance grid, in order: column, title, characters.
struct ColunaGrade {
    // Query column name; a name missing from the query is skipped by ajustaGrade.
    const char16_t *coluna;
    const char16_t *titulo;
    // Characters of width passed to DimensionaColunas.
    int largura;
};
// The order of this table is the visual order ajustaGrade gives the grid; any query column not
// listed here is hidden.
constexpr ColunaGrade kColunasGrade[] = {
    {u"NU_CMPT_MOVIMENTO", u"CMPT Mov.", 7},
    {u"NU_CMPT_ATENDIMENTO", u"CMPT Atend.", 7},
    {u"CO_CNES", u"CNES", 7},
    {u"NU_PACIENTE_CNS", u"CNS", 15},
    {u"NU_PACIENTE_CPF", u"CPF", 11},
    {u"DT_INICIAL", u"Dt. Início", 10},
    {u"DT_ENCERRAMENTO", u"Dt. Fim", 10},
    {u"NO_PACIENTE", u"Nome do Paciente", 30},
    {u"NO_PACIENTE_MAE", u"Nome da Mãe", 30},
    {u"DS_LOGRADOURO", u"Endereço", 0},
    {u"NU_LOGRADOURO", u"Número", 5},
};

} // namespace

TFrmCadastroAtendimento::TFrmCadastroAtendimento(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      DMAtendimento(*DMJUVO)
{
    setObjectName(u"FrmCadastroAtendimento"_s);
    setWindowTitle(u"Cadastro de Atendimento Psicossocial"_s);
    // Modal dialogs started from localizaPaciente run through this function; by default it is a
    // plain exec().
    ExecutaModal = [](QDialog &d) { return d.exec(); };
    Entrada = new ConvencoesEntrada(this);
    m_teclas = new FiltroTeclas(this);
    // Every input of the entry sub-pages is bound through Campos to the single edit buffer of
    // DMAtendimento, so a value typed on any page reaches the same record.
    Campos = new CamposLigados(DMAtendimento.ClntCadastroAtendimento, this);

    PgcAtendimento = new QTabWidget;
    PgcAtendimento->setObjectName(u"PgcAtendimento"_s);
    TabPesquisa = new QWidget;
    TabPesquisa->setObjectName(u"TabPesquisa"_s);
    TabDigitacao = new QWidget;
    TabDigitacao->setObjectName(u"TabDigitacao"_s);
    PgcAtendimento->addTab(TabPesquisa, u"[ Pesquisar ]"_s);
    PgcAtendimento->addTab(TabDigitacao, u"[ Digitação ]"_s);
    // One page is shown at a time: its tab is no stop for the cursor.
    PgcAtendimento->tabBar()->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(PgcAtendimento);

    // Both builders must run before the exit-check wiring below, since BtnCancelar, PagAcoes and
    // PagAtendimento->MskDataConclusao are only created here.
    montaPesquisa();
    montaDigitacao();

    // Leaving a field for any of these cancel or close buttons skips the field's exit check, so an
    // invalid entry never blocks cancelling or closing.
    for (QWidget *b : {static_cast<QWidget *>(BtnCancelarPesquisa), static_cast<QWidget *>(BtnLocalizar),
                       static_cast<QWidget *>(BtnFecharPesquisa), static_cast<QWidget *>(BtnCancelar),
                       static_cast<QWidget *>(BtnFechar), static_cast<QWidget *>(PagAcoes->BtnCancelarLinha)})
        Entrada->ignoraAoSairPara(b);
    // Each check runs when the cursor leaves its field. On an invalid entry it warns and queues
    // the focus back through voltaPara.
    Entrada->verificaAoSair(EdtIdentificacao, [this] { return verificaIdentificacao(); });
    Entrada->verificaAoSair(EdtCNES, [this] { return verificaCNES(); });
    Entrada->verificaAoSair(MskAdmissao, [this] { return verificaAdmissao(); });
    Entrada->verificaAoSair(PagAtendimento->MskDataConclusao, [this] { return verificaDataConclusao(); });
    ligaDigitacao();

    // The entry page's size when the window is not maximised: the whole
    // record without scrolling on a 1366x768 screen, in its middle.
    const QSize minimo = minimumSizeHint();
    // Takes at least 1180x660, or the layout's minimum if that is larger, capped by the available
    // screen area. A minimum of 1100x600 on a 1366x728 area gives a 1180x660 window centred in
    // that area.
    QSize tamanho(std::max(1180, minimo.width()), std::max(660, minimo.height()));
    if (const QScreen *tela = screen()) {
        const QRect area = tela->availableGeometry();
        tamanho = tamanho.boundedTo(area.size());
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, tamanho, area));
    } else {
        resize(tamanho);
    }

    // Window start: the attendances of the current competence.
    Transicao t(m_transicao);
    // Selects the competence list and loads the procedures before abreLista and ContaLista, the
    // same order RetornaPesquisa uses; a failure here is only reported and the window still opens.
    DMAtendimento.ListaDaCompetencia();
    try {
        DMAtendimento.CarregaProcedimentos();
    } catch (const ErroBanco &e) {
        erroBanco(e.texto());
    }
    mostraPagina(TabPesquisa);
    // The month field starts at DMJUVO's current competence, converted to the screen's form.
    MskMes->setText(ConverteCompetencia(DMJUVO->CompetenciaAtual, u"MA"_s, false));
    abreLista();
    try {
        mostraTotal(DMAtendimento.ContaLista());
    } catch (const ErroBanco &e) {
        erroBanco(e.texto());
    }
    MskMes->setFocus();
}

TFrmCadastroAtendimento::~TFrmCadastroAtendimento()
{
    // The view drops the proxy before the record is closed, so it holds no model while the
    // dialog's child objects are torn down.
    GrdAtendimento->setModel(nullptr);
    DMAtendimento.FechaRegistro();
}

// ---------------------------------------------------------------- layout

void TFrmCadastroAtendimento::montaPesquisa()
{
    // Qt input mask: two digits, a slash, four digits, with '_' shown for blank positions;
    // chaveDigitada passes this text on unchanged.
    MskMes = CampoComMascara(u"MskMes"_s, u"00/0000;_"_s);
    EdtCNES = CampoDeTexto(u"EdtCNES"_s, 7);
    EdtIdentificacao = CampoDeTexto(u"EdtIdentificacao"_s, 15);
    EdtIdentificacao->setToolTip(kDicaConsulta);
    BtnLocalizaPaciente = new QToolButton;
    BtnLocalizaPaciente->setObjectName(u"BtnLocalizaPaciente"_s);
    BtnLocalizaPaciente->setText(u"..."_s);
    BtnLocalizaPaciente->setToolTip(kDicaConsulta);
    // F1 opens it from the keyboard; Enter walks past it.
    BtnLocalizaPaciente->setFocusPolicy(Qt::NoFocus);
    MskAdmissao = CampoComMascara(u"MskAdmissao"_s, u"00/00/0000;_"_s);
    BtnLocalizar = botao(u"BtnLocalizar"_s, u"Localizar"_s);
    // Set by the identification typed; Tab walks past it, Alt+P reaches it
    // for a person without any document.
    ChkSemCPF = new QCheckBox(u"&Pessoas sem CPF/Reg Civil"_s);
    ChkSemCPF->setObjectName(u"ChkSemCPF"_s);
    ChkSemCPF->setFocusPolicy(Qt::ClickFocus);

    RgFiltro = new QGroupBox(u"Filtro"_s);
    RgFiltro->setObjectName(u"RgFiltro"_s);
    RbComErros = new QRadioButton(u"Somente com erros"_s);
    RbComErros->setObjectName(u"RbComErros"_s);
    RbSemErros = new QRadioButton(u"Somente sem erros"_s);
    RbSemErros->setObjectName(u"RbSemErros"_s);
    RbTodos = new QRadioButton(u"Todos"_s);
    RbTodos->setObjectName(u"RbTodos"_s);
    RbTodos->setChecked(true);
    auto *filtro = new QHBoxLayout(RgFiltro);
    filtro->addWidget(RbComErros);
    filtro->addWidget(RbSemErros);
    filtro->addWidget(RbTodos);

    BtnIncluir = botao(u"BtnIncluir"_s, u"Incluir"_s, u"Incluir Atendimento"_s);
    BtnEditar = botao(u"BtnEditar"_s, u"Editar"_s, u"Editar Atendimento Selecionado"_s);
    BtnExcluir = botao(u"BtnExcluir"_s, u"Excluir"_s, u"Excluir Atendimento"_s);
    BtnCancelarPesquisa = botao(u"BtnCancelarPesquisa"_s, u"Cancelar"_s, u"Cancelar Operação"_s);
    BtnFecharPesquisa = botao(u"BtnFecharPesquisa"_s, u"&Fechar"_s, u"Fechar Formulário"_s);

    // The chain is query model, then ModeloGrade proxy, then GrdAtendimento. An identity proxy
    // keeps row numbers equal, so a row taken from the view also addresses
    // ClntPesqAtendimento->record().
    ClntPesqAtendimento = new ModeloConsulta(this);
    auto *grade = new ModeloGrade(this);
    grade->setSourceModel(ClntPesqAtendimento);
    m_grade = grade;
    GrdAtendimento = new QTableView;
    GrdAtendimento->setObjectName(u"GrdAtendimento"_s);
    GrdAtendimento->setModel(m_grade);
    PreparaGrade(GrdAtendimento);
    // The grid takes Enter and its viewport takes double clicks; both are handled in eventFilter
    // and open the current row.
    GrdAtendimento->installEventFilter(this);
    GrdAtendimento->viewport()->installEventFilter(this);
    // Each change of the current row reloads the action grid below it.
    connect(GrdAtendimento->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { mostraAcoesDaLinha(); });

    // Read-only list of the current attendance's action lines, with the columns and titles it
    // shows.
    ClntPesqAcoes = new ModeloAcoes({{ModeloAcoes::Linha, u"Linha"_s},
                                     {ModeloAcoes::Procedimento, u"Procedimento"_s},
                                     {ModeloAcoes::NomeProcedimento, u"Nome do Procedimento"_s},
                                     {ModeloAcoes::Quantidade, u"QTD"_s},
                                     {ModeloAcoes::DataRealizacao, u"Dt. Realização"_s},
                                     {ModeloAcoes::Equipe, u"Equipe"_s},
                                     {ModeloAcoes::CNSProfissional, u"CNS Profissional"_s},
                                     {ModeloAcoes::CBO, u"CBO"_s}},
                                    this);
    GrdPesqAcoes = new QTableView;
    GrdPesqAcoes->setObjectName(u"GrdPesqAcoes"_s);
    GrdPesqAcoes->setModel(ClntPesqAcoes);
    PreparaGrade(GrdPesqAcoes);
    DimensionaColunas(GrdPesqAcoes, ClntPesqAcoes->Larguras());

    LblTotal = new QLabel(u"0"_s);
    LblTotal->setObjectName(u"LblTotal"_s);
    // Wide enough for seven digits of total.
    LblTotal->setMinimumWidth(LblTotal->fontMetrics().horizontalAdvance(u"0000000"_s));
    QFont negrito = LblTotal->font();
    negrito.setBold(true);
    LblTotal->setFont(negrito);

    // The key panel, labels beside their inputs, then the options and the
    // buttons of the page.
    auto *chave = new QHBoxLayout;
    chave->setSpacing(6);
    chave->addWidget(rotulo(u"Mês de Atendimento"_s, MskMes));
    chave->addWidget(MskMes);
    chave->addSpacing(10);
    chave->addWidget(rotulo(u"CNES"_s, EdtCNES));
    chave->addWidget(EdtCNES);
    chave->addSpacing(10);
    chave->addWidget(rotulo(u"Identificação do indivíduo - CPF/CNS"_s, EdtIdentificacao));
    chave->addWidget(EdtIdentificacao);
    chave->addWidget(BtnLocalizaPaciente);
    chave->addSpacing(10);
    chave->addWidget(rotulo(u"Dt.Admissão"_s, MskAdmissao));
    chave->addWidget(MskAdmissao);
    chave->addSpacing(10);
    chave->addWidget(BtnLocalizar);
    chave->addStretch(1);
    auto *opcoes = new QHBoxLayout;
    opcoes->addWidget(ChkSemCPF);
    opcoes->addSpacing(16);
    opcoes->addWidget(RgFiltro);
    opcoes->addStretch(1);
    for (QPushButton *b : {BtnIncluir, BtnEditar, BtnExcluir, BtnCancelarPesquisa, BtnFecharPesquisa})
        opcoes->addWidget(b);
    auto *total = new QHBoxLayout;
    total->addStretch(1);
    total->addWidget(new QLabel(u"Total de Atendimentos:"_s));
    total->addWidget(LblTotal);

    auto *lp = new QVBoxLayout(TabPesquisa);
    lp->addLayout(chave);
    lp->addLayout(opcoes);
    // Stretch factors 3 and 1 give the attendance grid three quarters of the spare height and the
    // action grid one quarter.
    lp->addWidget(GrdAtendimento, 3);
    lp->addWidget(GrdPesqAcoes, 1);
    lp->addLayout(total);

    // Keyboard order of the search page. ChkSemCPF and BtnLocalizaPaciente are left out, matching
    // their focus policies.
    const QList<QWidget *> ordem = {MskMes,
                                    EdtCNES,
                                    EdtIdentificacao,
                                    MskAdmissao,
                                    BtnLocalizar,
                                    RbComErros,
                                    RbSemErros,
                                    RbTodos,
                                    BtnIncluir,
                                    BtnEditar,
                                    BtnExcluir,
                                    BtnCancelarPesquisa,
                                    BtnFecharPesquisa,
                                    GrdAtendimento,
                                    GrdPesqAcoes};
    for (int i = 0; i + 1 < ordem.size(); ++i)
        setTabOrder(ordem.at(i), ordem.at(i + 1));

    // Only the identification field is filtered here, for F1, Esc and Up.
    for (QWidget *w : {static_cast<QWidget *>(EdtIdentificacao)})
        w->installEventFilter(this);
    connect(BtnLocalizaPaciente, &QToolButton::clicked, this, [this] { localizaPaciente(); });
    connect(BtnLocalizar, &QPushButton::clicked, this, [this] { Localizar(); });
    connect(BtnIncluir, &QPushButton::clicked, this, [this] { Incluir(); });
    connect(BtnEditar, &QPushButton::clicked, this, [this] { Editar(); });
    connect(BtnExcluir, &QPushButton::clicked, this, [this] { Excluir(); });
    connect(BtnCancelarPesquisa, &QPushButton::clicked, this, [this] { RetornaPesquisa(); });
    // Closing goes through reject; keyPressEvent swallows Esc, so this button and Esc on
    // EdtIdentificacao are the keyboard ways out.
    connect(BtnFecharPesquisa, &QPushButton::clicked, this, &QDialog::reject);
    // toggled fires for both the button losing its check and the one gaining it; only the checked
    // one calls aplicaFiltro, so each choice reloads the list once.
    for (QRadioButton *r : {RbComErros, RbSemErros, RbTodos})
        connect(r, &QRadioButton::toggled, this, [this](bool marcado) {
            if (marcado)
                aplicaFiltro();
        });
}

void TFrmCadastroAtendimento::montaDigitacao()
{
    // Read-only header of the entry page, filled by mostraCabecalho from the key the record was
    // opened or started with.
    EdtCabMes = CampoDeExibicao(u"EdtCabMes"_s, 7, true);
    EdtCabCNES = CampoDeExibicao(u"EdtCabCNES"_s, 7, true);
    EdtCabIdentificacao = CampoDeExibicao(u"EdtCabIdentificacao"_s, 15, true);
    EdtCabSemCPF = CampoDeExibicao(u"EdtCabSemCPF"_s, 3);
    EdtCabAdmissao = CampoDeExibicao(u"EdtCabAdmissao"_s, 10, true);
    auto *cabecalho = new QFrame;
    cabecalho->setObjectName(u"PanCabecalho"_s);
    cabecalho->setFrameShape(QFrame::StyledPanel);
    auto *hc = new QHBoxLayout(cabecalho);
    hc->setContentsMargins(8, 4, 8, 4);
    const std::pair<const char16_t *, QLineEdit *> campos[] = {
        {u"Mês de Atendimento", EdtCabMes},
        {u"CNES", EdtCabCNES},
        {u"Identificação do indivíduo - CPF/CNS", EdtCabIdentificacao},
        {u"Pessoa sem CPF/Reg Civil?", EdtCabSemCPF},
        {u"Dt.Admissão", EdtCabAdmissao}};
    for (const auto &[texto, campo] : campos) {
        hc->addWidget(rotulo(QString::fromUtf16(texto), campo));
        hc->addWidget(campo);
        hc->addSpacing(12);
    }
    hc->addStretch(1);

    // The three sub-pages share the one CamposLigados and its buffer.
    PagUsuario = new TPagUsuario(*Campos);
    PagAtendimento = new TPagAtendimento(*Campos);
    PagAcoes = new TPagAcoes(*Campos);
    TabErros = new QWidget;
    TabErros->setObjectName(u"TabErros"_s);
    LstErros = new QListWidget;
    LstErros->setObjectName(u"LstErros"_s);
    LstErros->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    LstErros->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *le = new QVBoxLayout(TabErros);
    le->addWidget(LstErros);

    PgcDigitacao = new QTabWidget;
    PgcDigitacao->setObjectName(u"PgcDigitacao"_s);
    PgcDigitacao->addTab(PagUsuario, u"[ Identificação do Usuário ]"_s);
    PgcDigitacao->addTab(PagAtendimento, u"[ Identificação do Atendimento ]"_s);
    PgcDigitacao->addTab(PagAcoes, u"[ Dados das Ações Realizadas ]"_s);
    PgcDigitacao->addTab(TabErros, u"[ Erros ]"_s);
    // The Erros tab stays hidden until mostraAchados has findings to list.
    MostraAba(PgcDigitacao, PgcDigitacao->indexOf(TabErros), false);

    // Shown only when Editar opens a record with pending findings; clicking it jumps to the Erros
    // tab.
    BtnPendencia = botao(u"BtnPendencia"_s, u"Pendência"_s, u"Erros encontrados na verificação"_s);
    BtnPendencia->setVisible(false);
    BtnGravar = botao(u"BtnGravar"_s, u"Gravar"_s, u"Gravar Inclusão ou Alteração"_s);
    BtnCancelar = botao(u"BtnCancelar"_s, u"Cancelar"_s, u"Cancelar Operação"_s);
    BtnFechar = botao(u"BtnFechar"_s, u"&Fechar"_s, u"Fechar Formulário"_s);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BtnPendencia);
    botoes->addStretch(1);
    botoes->addWidget(BtnGravar);
    botoes->addWidget(BtnCancelar);
    botoes->addWidget(BtnFechar);

    auto *ld = new QVBoxLayout(TabDigitacao);
    ld->addWidget(cabecalho);
    ld->addWidget(PgcDigitacao, 1);
    ld->addLayout(botoes);

    // Runs after every sub-page exists, since it reads each page's field order.
    OrdenaDigitacao();

    // Avançar goes to the next sub-page and puts the cursor on its first field.
    connect(PagUsuario->BtnAvancar, &QPushButton::clicked, this, [this] {
        PgcDigitacao->setCurrentWidget(PagAtendimento);
        PagAtendimento->PrimeiroCampo()->setFocus();
    });
    connect(PagAtendimento->BtnAvancar, &QPushButton::clicked, this, [this] {
        PgcDigitacao->setCurrentWidget(PagAcoes);
        PagAcoes->PrimeiroCampo()->setFocus();
    });
    connect(BtnPendencia, &QPushButton::clicked, this, [this] {
        // The tab is hidden when there are no findings; then the button does nothing.
        if (PgcDigitacao->isTabVisible(PgcDigitacao->indexOf(TabErros)))
            PgcDigitacao->setCurrentWidget(TabErros);
    });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { Gravar(); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { cancelarDigitacao(); });
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmCadastroAtendimento::OrdenaDigitacao()
{
    // The sub-pages one after the other (only the one in front is walked),
    // then the findings and the buttons: from a page's last field on to
    // the save.
    QList<QWidget *> ordem;
    for (TPaginaDigitacao *p :
         {static_cast<TPaginaDigitacao *>(PagUsuario), static_cast<TPaginaDigitacao *>(PagAtendimento),
          static_cast<TPaginaDigitacao *>(PagAcoes)})
        ordem << p->OrdemDosCampos();
    // From the last field of the Ações page, Tab goes on to the findings list and then the
    // buttons, ending at the save and close.
    ordem << LstErros << BtnPendencia << BtnGravar << BtnCancelar << BtnFechar;
    for (int i = 0; i + 1 < ordem.size(); ++i)
        setTabOrder(ordem.at(i), ordem.at(i + 1));
}

void TFrmCadastroAtendimento::mostraPagina(QWidget *pagina)
{
    Transicao t(m_transicao);
    // Only two pages exist, so 1 - i is the other one: index 0 hides 1 and index 1 hides 0. Hiding
    // the other tab means the user cannot switch pages through the tab bar.
    const int i = PgcAtendimento->indexOf(pagina);
    MostraAba(PgcAtendimento, i, true);
    MostraAba(PgcAtendimento, 1 - i, false);
    PgcAtendimento->setCurrentIndex(i);
    // The list takes the whole screen; a record is typed in a window.
    if (pagina == TabPesquisa)
        setWindowState(windowState() | Qt::WindowMaximized);
    else
        setWindowState(windowState() & ~Qt::WindowMaximized);
}

// Every search-page action returns at once while this is true, so a shortcut or click cannot act
// on the list while a record is being typed.
bool TFrmCadastroAtendimento::NaDigitacao() const
{
    return PgcAtendimento->currentWidget() == TabDigitacao;
}

// ------------------------------------------------------------------ list

void TFrmCadastroAtendimento::abreLista()
{
    try {
        DMAtendimento.AbreLista(*ClntPesqAtendimento);
    } catch (const ErroBanco &e) {
        // The previous list stays.
        erroBanco(e.texto());
        return;
    }
    // Column positions and titles are set again for each freshly opened query.
    ajustaGrade();
    // The list stands on its first row, as Editar and Excluir expect.
    if (ClntPesqAtendimento->rowCount() > 0)
        GrdAtendimento->setCurrentIndex(
            m_grade->index(0, ClntPesqAtendimento->record().indexOf(u"NO_PACIENTE"_s)));
    else
        ClntPesqAcoes->Limpa();
}

void TFrmCadastroAtendimento::ajustaGrade()
{
    const QSqlRecord registro = ClntPesqAtendimento->record();
    static_cast<ModeloGrade *>(m_grade)->defineColunas(registro);
    QHeaderView *cabecalho = GrdAtendimento->horizontalHeader();
    // Every column starts at -1; only the columns listed in kColunasGrade get a width.
    QList<int> larguras(registro.count(), -1);
    QList<int> visiveis;
    for (const ColunaGrade &c : kColunasGrade) {
        const int i = registro.indexOf(QString::fromUtf16(c.coluna));
        if (i < 0)
            continue;
        visiveis << i;
        larguras[i] = c.largura;
        ClntPesqAtendimento->setHeaderData(i, Qt::Horizontal, QString::fromUtf16(c.titulo));
    }
    for (int i = 0; i < registro.count(); ++i)
        GrdAtendimento->setColumnHidden(i, !visiveis.contains(i));
    // Each listed column is moved to visual slot v in turn. The columns already placed sit before
    // slot v and are not shifted, so after the loop the grid shows them in table order.
    for (int v = 0; v < visiveis.size(); ++v)
        if (cabecalho->visualIndex(visiveis.at(v)) != v)
            cabecalho->moveSection(cabecalho->visualIndex(visiveis.at(v)), v);
    // CNS and CPF columns show zeros as empty, as the entry screen does.
    for (const char16_t *c : {u"NU_PACIENTE_CNS", u"NU_PACIENTE_CPF"})
        MostraZerosComoVazio(GrdAtendimento, registro.indexOf(QString::fromUtf16(c)));
    DimensionaColunas(GrdAtendimento, larguras);
}

void TFrmCadastroAtendimento::mostraTotal(int total)
{
    LblTotal->setText(QString::number(total));
}

int TFrmCadastroAtendimento::LinhasNaLista() const
{
    return ClntPesqAtendimento->rowCount();
}

int TFrmCadastroAtendimento::linhaAtual() const
{
    const QModelIndex atual = GrdAtendimento->currentIndex();
    // Returns -1 when there is no current index, or when the index is left over from rows that
    // clear() removed. A proxy row equals the source row.
    return atual.isValid() && atual.row() < ClntPesqAtendimento->rowCount() ? atual.row() : -1;
}

void TFrmCadastroAtendimento::mostraAcoesDaLinha()
{
    const int linha = linhaAtual();
    // On the entry page the list was cleared, so no lines are shown.
    if (linha < 0 || NaDigitacao()) {
        ClntPesqAcoes->Limpa();
        return;
    }
    const QSqlRecord r = ClntPesqAtendimento->record(linha);
    try {
        // The attendance's sequence number and trimmed movement competence select its lines; the
        // loaded procedures are passed along with them.
        ClntPesqAcoes->DefineLinhas(
            DMAtendimento.AcoesDaLista(r.value(u"SQ_ATENDIMENTO"_s).toInt(),
                                       r.value(u"NU_CMPT_MOVIMENTO"_s).toString().trimmed()),
            DMAtendimento.Procedimentos());
    } catch (const ErroBanco &) {
        // The lines of a row no longer readable are simply not shown.
        ClntPesqAcoes->Limpa();
    }
}

void TFrmCadastroAtendimento::Localizar()
{
    if (NaDigitacao())
        return;
    // The list is filtered by the key as typed; when the reopen finds no rows, the total is set to
    // 0 without asking the server to count.
    DMAtendimento.FiltraPorChave(chaveDigitada());
    abreLista();
    if (ClntPesqAtendimento->rowCount() == 0) {
        mostraTotal(0);
        Aviso(u"NÃO HÁ DADOS PARA SEREM EXIBIDOS!"_s);
        return;
    }
    try {
        mostraTotal(DMAtendimento.ContaLista());
    } catch (const ErroBanco &e) {
        erroBanco(e.texto());
    }
}

void TFrmCadastroAtendimento::aplicaFiltro()
{
    // The checked radio button selects the error filter; when FiltraPorErros returns false, the
    // list is left as it is.
    const FiltroErros opcao = RbComErros->isChecked()   ? FiltroErros::ComErros
                              : RbSemErros->isChecked() ? FiltroErros::SemErros
                                                        : FiltroErros::Todos;
    if (!DMAtendimento.FiltraPorErros(opcao, MskMes->text()))
        return;
    abreLista();
}

void TFrmCadastroAtendimento::Excluir()
{
    if (NaDigitacao())
        return;
    if (ClntPesqAtendimento->rowCount() == 0) {
        Aviso(u"NÃO EXISTE ATENDIMENTO PARA EXCLUIR"_s);
        return;
    }
    // With "Somente com erros" checked, ExcluiComErros is given the selected row's movement
    // competence; otherwise only the selected attendance is deleted. The question defaults to No.
    const bool todos = RbComErros->isChecked();
    if (!PerguntaSimNao(u"AVISO"_s,
                        todos ? u"DESEJA EXCLUIR TODOS OS ATENDIMENTOS COM ERRO?"_s
                              : u"DESEJA EXCLUIR O ATENDIMENTO SELECIONADO?"_s,
                        Resposta::Nao))
        return;
    // When no row is current the first row is used; the earlier rowCount check means row 0 exists.
    const int linha = std::max(linhaAtual(), 0);
    const QSqlRecord r = ClntPesqAtendimento->record(linha);
    const int sq = r.value(u"SQ_ATENDIMENTO"_s).toInt();
    const QString cmpt = r.value(u"NU_CMPT_MOVIMENTO"_s).toString().trimmed();
    try {
        const TDMAtendimento::ResultadoExclusao resultado =
            todos ? DMAtendimento.ExcluiComErros(cmpt) : DMAtendimento.ExcluiAtendimento(sq, cmpt);
        // A refusal shows the message for its class. In the bulk case, success is announced only
        // when something was deleted. The list and total are rebuilt in every case that does not
        // throw.
        if (resultado.recusada)
            Aviso(TDMJUVO::MensagemErroAtendimento(resultado.classe));
        else if (!todos)
            Sucesso(u"REGISTRO EXCLUÍDO COM SUCESSO"_s);
        else if (resultado.excluidos > 0)
            Sucesso(u"REGISTROS EXCLUÍDOS COM SUCESSO"_s);
        abreLista();
        mostraTotal(DMAtendimento.ContaLista());
    } catch (const ErroBanco &) {
        MostraMensagem(u"ERRO"_s, u"OPERAÇÃO CANCELADA. NÃO FOI POSSÍVEL EXCLUIR A AIH!"_s, Icone::Erro);
    }
}

// ---------------------------------------------------------------- record

ChaveAtendimento TFrmCadastroAtendimento::chaveDigitada() const
{
    ChaveAtendimento c;
    // The masked fields are passed with their mask text, blanks included; CNES and identification
    // are trimmed.
    c.mes = MskMes->text();
    c.cnes = EdtCNES->text().trimmed();
    c.identificacao = EdtIdentificacao->text().trimmed();
    c.semCpf = ChkSemCPF->isChecked();
    c.admissao = MskAdmissao->text();
    return c;
}

void TFrmCadastroAtendimento::Incluir()
{
    if (NaDigitacao())
        return;
    ChaveAtendimento chave = chaveDigitada();
    const bool semMes = !chave.MesPreenchido();
    const bool semCNES = chave.cnes.isEmpty();
    // A blank identification is acceptable only when ChkSemCPF is set.
    const bool semIdentificacao = chave.identificacao.isEmpty() && !chave.semCpf;
    // A missing key field moves the cursor to the first empty one of identification, CNES and
    // month, in that order; a missing admission date only gets the warning.
    if (semMes || semCNES || semIdentificacao || !chave.AdmissaoPreenchida()) {
        Aviso(u"OS CAMPOS DEVERÃO SER PREENCHIDOS!"_s);
        Transicao t(m_transicao);
        if (semIdentificacao)
            EdtIdentificacao->setFocus();
        else if (semCNES)
            EdtCNES->setFocus();
        else if (semMes)
            MskMes->setFocus();
        return;
    }
    // A key its fields' own checks refused (they said so when the cursor
    // left them) starts nothing.
    QString cnes;
    // The same checks as the fields' exit checks; their normalised CNES and identification replace
    // what was typed before the key is used.
    const ResultadoIdentificacao id = VerificaIdentificacao(chave.identificacao, chave.semCpf);
    QWidget *recusado = !VerificaCNESDaChave(chave.cnes, &cnes) ? static_cast<QWidget *>(EdtCNES)
                        : !id.valida                            ? EdtIdentificacao
                        : !DataValida(chave.admissao)           ? MskAdmissao
                                                                : nullptr;
    if (recusado) {
        Transicao t(m_transicao);
        recusado->setFocus();
        return;
    }
    chave.cnes = cnes;
    chave.identificacao = id.texto;
    try {
        if (DMAtendimento.ExisteAtendimento(chave)) {
            Aviso(u"JÁ EXISTE ATENDIMENTO!"_s);
            // Reading what others committed closed the list's reading too.
            abreLista();
            Transicao t(m_transicao);
            MskMes->setFocus();
            return;
        }
        ValoresDaTela tela;
        // When the record cannot be started, the list is reopened and the search page stays.
        if (!DMAtendimento.IniciaRegistro(chave, tela)) {
            abreLista();
            return;
        }
        Transicao t(m_transicao);
        // The search models are emptied while a record is typed; RetornaPesquisa reopens them.
        ClntPesqAtendimento->clear();
        ClntPesqAcoes->Limpa();
        limpaMarcas();
        mostraCabecalho();
        mostraTela(tela);
        Campos->Mostra();
        mostraResidencia();
        iniciaEditor();
        mostraAcoes();
        // A new record has no findings yet, so the Erros tab and the Pendência button are hidden.
        MostraAba(PgcDigitacao, PgcDigitacao->indexOf(TabErros), false);
        BtnPendencia->setVisible(false);
        LstErros->clear();
        PgcDigitacao->setCurrentWidget(PagUsuario);
        mostraPagina(TabDigitacao);
        PagUsuario->PrimeiroCampo()->setFocus();
    } catch (const ErroBanco &e) {
        // On any database failure the half-started record is closed, so DMAtendimento does not
        // keep it open behind the search page.
        DMAtendimento.FechaRegistro();
        erroBanco(e.texto());
        abreLista();
    }
}

void TFrmCadastroAtendimento::Editar()
{
    if (NaDigitacao())
        return;
    const int linha = linhaAtual();
    if (linha < 0) {
        Aviso(u"NENHUM REGISTRO FOI SELECIONADO!"_s);
        Transicao t(m_transicao);
        MskMes->setFocus();
        return;
    }
    limpaMarcas();
    const QSqlRecord r = ClntPesqAtendimento->record(linha);
    ValoresDaTela tela;
    try {
        // The row's SQ_ATENDIMENTO and trimmed NU_CMPT_MOVIMENTO identify the record. A false
        // return means it is gone, and it is reported as class 3, the class of a record changed by
        // another workstation.
        if (!DMAtendimento.AbreRegistro(r.value(u"SQ_ATENDIMENTO"_s).toInt(),
                                        r.value(u"NU_CMPT_MOVIMENTO"_s).toString().trimmed(), tela)) {
            // Deleted by another workstation since the list was read.
            Aviso(TDMJUVO::MensagemErroAtendimento(3));
            abreLista();
            mostraTotal(DMAtendimento.ContaLista());
            return;
        }
    } catch (const ErroBanco &e) {
        DMAtendimento.FechaRegistro();
        erroBanco(e.texto());
        abreLista();
        return;
    }
    Transicao t(m_transicao);
    ClntPesqAtendimento->clear();
    ClntPesqAcoes->Limpa();
    MostraAba(PgcDigitacao, PgcDigitacao->indexOf(TabErros), false);
    BtnPendencia->setVisible(false);
    LstErros->clear();
    // Findings are listed, and the Pendência button shown, only for a record that has them.
    if (DMAtendimento.ComPendencia()) {
        mostraAchados();
        BtnPendencia->setVisible(true);
    }
    MostraRegistro();
    // Runs after MostraRegistro, so the screen values from AbreRegistro replace the ones
    // MostraRegistro derived from the buffer.
    mostraTela(tela);
    iniciaEditor();
    PgcDigitacao->setCurrentWidget(PagUsuario);
    mostraPagina(TabDigitacao);
    PagUsuario->PrimeiroCampo()->setFocus();
}

// Redisplays the open buffer; Gravar also calls it after a class-3 refusal. The phone numbers are
// compared with CPFZerado after left-padding to 11 with '0', and a match is shown empty. The drug
// check boxes are derived from the two drug columns by CaixasDeDroga.
void TFrmCadastroAtendimento::MostraRegistro()
{
    Transicao t(m_transicao);
    mostraCabecalho();
    Campos->Mostra();
    const BufferAtendimento &r = DMAtendimento.ClntCadastroAtendimento;
    ValoresDaTela tela;
    tela.celular = r.Texto(u"NU_CELULAR"_s);
    tela.telefone = r.Texto(u"NU_TELEFONE"_s);
    for (QString *t : {&tela.celular, &tela.telefone})
        if (CompletaEsquerda(*t, 11, u"0"_s) == CPFZerado)
            t->clear();
    CaixasDeDroga(r.Texto(u"ST_PACIENTE_USUARIO_DROGA"_s), r.Texto(u"TP_DROGA"_s), tela);
    mostraTela(tela);
    mostraResidencia();
    mostraAcoes();
}

void TFrmCadastroAtendimento::mostraCabecalho()
{
    const ChaveAtendimento &c = DMAtendimento.Cabecalho;
    EdtCabMes->setText(c.mes);
    EdtCabCNES->setText(c.cnes);
    EdtCabIdentificacao->setText(c.identificacao);
    EdtCabSemCPF->setText(c.semCpf ? u"SIM"_s : u"NÃO"_s);
    EdtCabAdmissao->setText(c.admissao);
}

// mostraTela and Tela carry the values that are not bound through Campos: the phones and the drug
// check boxes. Tela reads them back for Grava.
void TFrmCadastroAtendimento::mostraTela(const ValoresDaTela &tela)
{
    PagUsuario->EdtCelular->setText(tela.celular);
    PagUsuario->EdtTelefone->setText(tela.telefone);
    PagAtendimento->ChkAlcool->setChecked(tela.alcool);
    PagAtendimento->ChkCrack->setChecked(tela.crack);
    PagAtendimento->ChkOutrasDrogas->setChecked(tela.outrasDrogas);
}

ValoresDaTela TFrmCadastroAtendimento::Tela() const
{
    ValoresDaTela t;
    t.celular = PagUsuario->EdtCelular->text();
    t.telefone = PagUsuario->EdtTelefone->text();
    t.alcool = PagAtendimento->ChkAlcool->isChecked();
    t.crack = PagAtendimento->ChkCrack->isChecked();
    t.outrasDrogas = PagAtendimento->ChkOutrasDrogas->isChecked();
    return t;
}

void TFrmCadastroAtendimento::mostraAchados()
{
    QList<Achado> achados;
    QStringList linhas;
    try {
        achados = DMAtendimento.AchadosDoRegistro();
        linhas = LinhasDosAchados(
            achados, [this](const QString &codigo) { return DMAtendimento.MensagemDoAchado(codigo); });
    } catch (const ErroBanco &e) {
        erroBanco(e.texto());
        return;
    }
    // With no findings, or on a database error, the list and the tab keep their current state.
    if (achados.isEmpty())
        return;
    LstErros->clear();
    LstErros->addItems(linhas);
    const QColor face = palette().color(QPalette::Button);
    for (int i = 0; i < LstErros->count(); ++i) {
        QListWidgetItem *item = LstErros->item(i);
        // The first two lines are styled as a heading, bold white on grey. After that, even
        // indexes are white and odd ones take the button colour, so item 2 is white and item 3 is
        // shaded.
        if (i < 2) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
            item->setBackground(Qt::gray);
            item->setForeground(Qt::white);
        } else {
            item->setBackground(i % 2 == 0 ? QColor(Qt::white) : face);
        }
    }
    MostraAba(PgcDigitacao, PgcDigitacao->indexOf(TabErros), true);
}

// Clears the error colour of every editable input on the entry page; the read-only header fields
// are left alone.
void TFrmCadastroAtendimento::limpaMarcas()
{
    for (QLineEdit *e : TabDigitacao->findChildren<QLineEdit *>())
        if (!e->isReadOnly())
            PintaCampo(e, true);
}

void TFrmCadastroAtendimento::Gravar()
{
    if (!NaDigitacao() || !DMAtendimento.ClntCadastroAtendimento.TemLinha())
        return;
    // A true return from MostraErros means required items are missing, and it has already shown
    // them.
    if (MostraErros(DMAtendimento.ItensObrigatorios()))
        return;
    // A line typed into the editor and never stored does not go with it.
    LimpaEditor();
    // What the inputs hold goes into the record; a date it cannot take
    // stops the save where it was typed.
    QLineEdit *recusado = nullptr;
    // On a refused input: warn unless the input is already flagged "invalido", mark it, bring its
    // sub-page to the front, and focus it.
    if (!Campos->RecolheTodos(&recusado)) {
        if (!recusado->property("invalido").toBool())
            Aviso(u"DATA INVÁLIDA!"_s);
        PintaCampo(recusado, false);
        Transicao t(m_transicao);
        // Walking up the parents finds the one ancestor that is a tab of PgcDigitacao; indexOf
        // gives -1 for every other ancestor.
        for (QWidget *p = recusado->parentWidget(); p; p = p->parentWidget())
            if (PgcDigitacao->indexOf(p) >= 0)
                PgcDigitacao->setCurrentWidget(p);
        recusado->setFocus();
        return;
    }
    // Tela() adds the unbound screen values to the buffer's contents for the save.
    const TDMAtendimento::ResultadoGravacao resultado = DMAtendimento.Grava(Tela());
    if (!resultado.gravado) {
        Aviso(TDMJUVO::MensagemErroAtendimento(resultado.classe));
        // Changed by another workstation: the pending changes are gone and
        // the record is shown as it was read.
        if (resultado.classe == 3)
            MostraRegistro();
        return;
    }
    // The attendance is saved even when the patient record was not updated; the user is only
    // warned.
    if (!resultado.pacienteAtualizado)
        Aviso(Linhas({u"O CADASTRO DO PACIENTE NÃO FOI ATUALIZADO!"_s, u"O ATENDIMENTO SERÁ GRAVADO."_s}));
    MostraMensagem(u"SUCESSO"_s, u"CONCLUÍDO COM SUCESSO!"_s, Icone::Informacao);
    RetornaPesquisa();
}

void TFrmCadastroAtendimento::cancelarDigitacao()
{
    // Defaults to No, so Enter on the question keeps the record open.
    if (PerguntaSimNao(u"AVISO"_s, u"DESEJA CANCELAR O ATENDIMENTO?"_s, Resposta::Nao))
        RetornaPesquisa();
}

void TFrmCadastroAtendimento::RetornaPesquisa()
{
    Transicao t(m_transicao);
    // The total is zeroed first, so a failing count does not leave the old figure shown.
    mostraTotal(0);
    DMAtendimento.FechaRegistro();
    MostraAba(PgcDigitacao, PgcDigitacao->indexOf(TabErros), false);
    BtnPendencia->setVisible(false);
    LstErros->clear();
    PagAcoes->Acoes->Limpa();
    // After FechaRegistro, the bound inputs and the residence fields are refreshed, so they do not
    // keep the last record's values.
    Campos->Mostra();
    mostraResidencia();
    LimpaEditor();
    // The same start sequence as the constructor, then the key fields are emptied and unmarked,
    // except the month, which is reset to the current competence.
    DMAtendimento.ListaDaCompetencia();
    mostraPagina(TabPesquisa);
    try {
        DMAtendimento.CarregaProcedimentos();
    } catch (const ErroBanco &e) {
        erroBanco(e.texto());
    }
    MskMes->setText(ConverteCompetencia(DMJUVO->CompetenciaAtual, u"MA"_s, false));
    abreLista();
    try {
        mostraTotal(DMAtendimento.ContaLista());
    } catch (const ErroBanco &e) {
        erroBanco(e.texto());
    }
    EdtCNES->clear();
    EdtIdentificacao->clear();
    MskAdmissao->clear();
    ChkSemCPF->setChecked(false);
    for (QLineEdit *e : {MskMes, EdtCNES, EdtIdentificacao, MskAdmissao})
        PintaCampo(e, true);
    MskMes->setFocus();
}

// ---------------------------------------------------------------- checks

void TFrmCadastroAtendimento::voltaPara(QWidget *campo)
{
    // Queued to run after the focus change now in progress, so this is the last focus move. Tying
    // the timer to the field drops it if the field is destroyed first.
    QTimer::singleShot(0, campo, [this, campo] {
        // The page may have changed meanwhile.
        if (!campo->isVisible())
            return;
        Transicao t(m_transicao);
        campo->setFocus();
    });
}

bool TFrmCadastroAtendimento::verificaIdentificacao()
{
    // Code-driven focus moves and page changes skip the check.
    if (m_transicao)
        return true;
    const ResultadoIdentificacao r = VerificaIdentificacao(EdtIdentificacao->text(), ChkSemCPF->isChecked());
    if (r.vazia)
        return true;
    // The normalised identification and its SemCPF state are written back even when they are
    // invalid, so the user sees what was checked.
    EdtIdentificacao->setText(r.texto);
    ChkSemCPF->setChecked(r.semCpf);
    if (!r.valida)
        voltaPara(EdtIdentificacao);
    return r.valida;
}

bool TFrmCadastroAtendimento::verificaCNES()
{
    if (m_transicao)
        return true;
    QString completo;
    const bool valido = VerificaCNESDaChave(EdtCNES->text(), &completo);
    // The field takes the completed CNES whether or not it passed.
    EdtCNES->setText(completo);
    if (!valido) {
        Aviso(u"CNES INVÁLIDO!"_s);
        voltaPara(EdtCNES);
    }
    return valido;
}

bool TFrmCadastroAtendimento::verificaAdmissao()
{
    if (m_transicao)
        return true;
    // The mark is cleared first, so a corrected date loses its error colour.
    PintaCampo(MskAdmissao, true);
    if (DataValida(MskAdmissao->text()))
        return true;
    PintaCampo(MskAdmissao, false);
    Aviso(u"DATA DA ADMISSÃO INVÁLIDA!"_s);
    voltaPara(MskAdmissao);
    return false;
}

bool TFrmCadastroAtendimento::verificaDataConclusao()
{
    if (m_transicao)
        return true;
    // A date the record cannot take leaves the column as it was; nothing
    // typed is lost without a word, since such a date is no date below.
    Campos->Recolhe(PagAtendimento->MskDataConclusao);
    const VerificacaoCampo r = Digitacao::VerificaDataConclusao(PagAtendimento->MskDataConclusao->text(),
                                                                DMAtendimento.Cabecalho.DataAdmissao());
    return aplica(CampoAtendimento::DataConclusao, r, false).valido;
}

// ---------------------------------------------------------------- lookups

void TFrmCadastroAtendimento::localizaPaciente()
{
    // m_localizando stops a second search from starting while the modal one is still running, for
    // example by F1 again.
    if (m_localizando || NaDigitacao())
        return;
    m_localizando = true;
    const std::optional<PacienteLocalizado> p = LocalizaPaciente(this, ExecutaModal);
    m_localizando = false;
    Transicao t(m_transicao);
    // Only a chosen patient changes the field; in every case the cursor returns to it, under
    // Transicao so no exit check runs.
    if (p) {
        const QString identificacao = p->Identificacao();
        EdtIdentificacao->setText(identificacao);
        PintaCampo(EdtIdentificacao, true);
    }
    EdtIdentificacao->setFocus();
}

void TFrmCadastroAtendimento::erroBanco(const QString &texto)
{
    // The server text is classified first (TextoRegistroAlterado is class 3), and the message
    // shown is the one for that class.
    MostraMensagem(u"ERRO"_s, TDMJUVO::MensagemErroAtendimento(TDMJUVO::ClassificaErro(texto)), Icone::Erro);
}

// ------------------------------------------------------------------ keys

bool TFrmCadastroAtendimento::eventFilter(QObject *objeto, QEvent *evento)
{
    // Entry-page keys are checked first and take precedence over the search-page handling below.
    if (teclaDaDigitacao(objeto, evento))
        return true;
    // A double click on the list, or Enter on it, opens the current row.
    if (objeto == GrdAtendimento->viewport() && evento->type() == QEvent::MouseButtonDblClick) {
        const QModelIndex clicado =
            GrdAtendimento->indexAt(static_cast<QMouseEvent *>(evento)->position().toPoint());
        // A double click outside any cell keeps the current row; Editar then warns if there is
        // none.
        if (clicado.isValid())
            GrdAtendimento->setCurrentIndex(clicado);
        Editar();
        return true;
    }
    if (objeto == GrdAtendimento && (tecla(evento, Qt::Key_Return) || tecla(evento, Qt::Key_Enter))) {
        Editar();
        return true;
    }
    if (objeto == EdtIdentificacao) {
        if (tecla(evento, Qt::Key_F1)) {
            localizaPaciente();
            return true;
        }
        if (tecla(evento, Qt::Key_Escape)) {
            BtnFecharPesquisa->click();
            return true;
        }
        if (tecla(evento, Qt::Key_Up)) {
            // Up on the identification field is turned into Shift+Tab, moving to the previous
            // field in the tab order.
            QKeyEvent volta(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
            QApplication::sendEvent(EdtIdentificacao, &volta);
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFrmCadastroAtendimento::keyPressEvent(QKeyEvent *evento)
{
    // Esc closes the window only from the fields that say so: elsewhere it
    // would lose a record being typed.
    if (evento->key() == Qt::Key_Escape) {
        // Esc is accepted and dropped here, so QDialog never rejects on it.
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}
