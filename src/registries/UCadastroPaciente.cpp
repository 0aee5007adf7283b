/*
 * Runs the patient register: a search tab whose grid lists patients, and a data-entry tab that
 * shows, validates and saves one patient through `DMPaciente`. The list is read into
 * `ModeloConsulta`. When the model cannot hold every row at once, the total is counted by a
 * `BuscaParalela` query started 200 ms after the last list change, and only the latest query's
 * answer is shown. Entry fields are checked as the cursor leaves them. `m_transicao`, held by the
 * `Transicao` guard, makes every check pass while the form itself moves the focus or switches
 * tabs. Code fields open a `TFrmLocaliza` lookup with F1 or their button, and `Gravar` runs
 * `ConfereParaGravar` before `Grava`.
 */
#include "registries/UCadastroPaciente.h"

#include "data/BuscaParalela.h"
#include "data/ModeloConsulta.h"
#include "data/UDMJUVO.h"
#include "ui/Entrada.h"
#include "ui/Grades.h"
#include "ui/ULocaliza.h"
#include "util/Mensagens.h"
#include "util/UFuncoes.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// Columns of "SELECT * FROM TB_PACIENTE" that the grid shows.
enum Coluna { ColSq = 0, ColCns = 1, ColCpf = 2, ColNome = 3, ColProntuario = 4, ColNascimento = 5 };

// Shown as the tooltip of the code fields and of the lookup buttons.
const QString kDicaConsulta = u"TECLE F1 PARA CONSULTAR"_s;

// Sets a flag for as long as it lives.
class Transicao
{
public:
    // Restores the value it found, not false, so guards can nest. With an outer guard (false to
    // true) and an inner one (saves true), the inner exit leaves true and only the outer exit
    // brings back false.
    explicit Transicao(bool &flag) : m_flag(flag), m_antes(flag) { m_flag = true; }
    ~Transicao() { m_flag = m_antes; }

private:
    bool &m_flag;
    bool m_antes;
};

// A size of zero or less leaves Qt's default maximum length; case conversion defaults to capitals.
QLineEdit *campo(const QString &nome, int tamanho, Caixa caixa = Caixa::Maiuscula)
{
    auto *e = new QLineEdit;
    e->setObjectName(nome);
    if (tamanho > 0)
        e->setMaxLength(tamanho);
    ConverteCaixa(e, caixa);
    return e;
}

// Masked inputs get no case conversion; the mask alone limits what can be typed.
QLineEdit *campoComMascara(const QString &nome, const QString &mascara)
{
    auto *e = new QLineEdit;
    e->setObjectName(nome);
    e->setInputMask(mascara);
    return e;
}

// An input as wide as what it holds, one character to spare: a sample of
// its widest content ("00000000000", "MMM", the mask itself).
void larguraDe(QLineEdit *e, const QString &amostra)
{
    // For the sample "MMM" the width is the advance of "MMM0" plus a fixed 18 pixels.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(amostra + u'0') + 18);
}

void larguraDaMascara(QLineEdit *e)
{
    // Takes the mask before its ';', so "000.000.000-00;_" measures as "000.000.000-00" without
    // the blank character.
    larguraDe(e, e->inputMask().section(u';', 0, 0));
}

// What a code stands for: shown, never typed into.
QLineEdit *exibicao(const QString &nome)
{
    auto *e = new QLineEdit;
    e->setObjectName(nome);
    e->setReadOnly(true);
    // With no focus, Tab and Enter pass over it; the base colour taken from the window makes it
    // read as text rather than an input.
    e->setFocusPolicy(Qt::NoFocus);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    e->setPalette(p);
    return e;
}

QToolButton *botaoConsulta(const QString &nome)
{
    auto *b = new QToolButton;
    b->setObjectName(nome);
    b->setText(u"..."_s);
    b->setToolTip(kDicaConsulta);
    // F1 opens it from the keyboard; Enter walks past it to the next field.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel *rotulo(const QString &texto, QWidget *campo)
{
    auto *l = new QLabel(texto);
    l->setBuddy(campo);
    return l;
}

// The keypad flag is ignored, so keypad Enter counts as Enter. Any other modifier, such as Shift
// or Ctrl, makes the key not match.
bool tecla(QEvent *evento, Qt::Key k)
{
    return evento->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(evento)->key() == k &&
           (static_cast<QKeyEvent *>(evento)->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

TFrmCadastroPaciente::TFrmCadastroPaciente(QWidget *parent)
    : TFrmPadraoCadastro(parent), DMPaciente(*DMJUVO)
{
    setObjectName(u"FrmCadastroPaciente"_s);
    setWindowTitle(u"Cadastro de Paciente"_s);
    // Every lookup dialog is run through this callable, so the way it is shown can be replaced. By
    // default it is a plain `exec()`.
    ExecutaModal = [](QDialog &d) { return d.exec(); };
    // Single-shot and restarted by each `contaLista`, so a count starts only after 200 ms with no
    // newer list.
    m_pausaContagem.setSingleShot(true);
    m_pausaContagem.setInterval(200);
    connect(&m_pausaContagem, &QTimer::timeout, this, &TFrmCadastroPaciente::contaAoLado);

    PgcPaciente = new QTabWidget;
    PgcPaciente->setObjectName(u"PgcPaciente"_s);
    TabPesquisa = new QWidget;
    TabPesquisa->setObjectName(u"TabPesquisa"_s);
    TabDigitacao = new QWidget;
    TabDigitacao->setObjectName(u"TabDigitacao"_s);
    PgcPaciente->addTab(TabPesquisa, u"[ Pesquisar ]"_s);
    PgcPaciente->addTab(TabDigitacao, u"[ Digitação ]"_s);
    auto *layout = new QVBoxLayout(Conteudo);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PgcPaciente);

    montaPesquisa();
    montaDigitacao();
    MostraTeclasNosBotoes();
    // Room for a page of the list and for the longest names typed.
    resize(1040, 620);

    {
        // Opening the first list and switching tabs move the focus, so the guard stops the leaving
        // checks from running on an empty form.
        Transicao t(m_transicao);
        DMPaciente.LimpaProcura();
        abreLista();
        mostraAba(TabPesquisa);
    }
    estados(true, false, true, true, true);
    EdtProcurar->setFocus();
}

TFrmCadastroPaciente::~TFrmCadastroPaciente()
{
    // Detaches the grid from `Lista` first, so the view holds no pointer to the model while the
    // form's children are destroyed.
    GrdPaciente->setModel(nullptr);
}

void TFrmCadastroPaciente::montaPesquisa()
{
    LstSelecionar = new QComboBox;
    LstSelecionar->setObjectName(u"LstSelecionar"_s);
    LstSelecionar->addItems(TDMPaciente::OpcoesProcura());
    // The list starts ordered and searched by name.
    LstSelecionar->setCurrentIndex(TDMPaciente::PorNome);
    EdtProcurar = campo(u"EdtProcurar"_s, 70);

    Lista = new ModeloConsulta(this);
    GrdPaciente = new QTableView;
    GrdPaciente->setObjectName(u"GrdPaciente"_s);
    GrdPaciente->setModel(Lista);
    PreparaGrade(GrdPaciente);
    for (int c : {ColCns, ColCpf, ColProntuario})
        MostraZerosComoVazio(GrdPaciente, c);
    // One width per column, in `Coluna` order.
    DimensionaColunas(GrdPaciente, {-1, 15, 11, 0, 10, 10});
    GrdPaciente->installEventFilter(this);
    // Key presses reach the table itself, but mouse double clicks reach its viewport, so both are
    // filtered.
    GrdPaciente->viewport()->installEventFilter(this);

    LblTotal = new QLabel(u"0"_s);
    LblTotal->setObjectName(u"LblTotal"_s);
    // Room for a seven-digit total.
    LblTotal->setMinimumWidth(LblTotal->fontMetrics().horizontalAdvance(u"0000000"_s));

    auto *procura = new QHBoxLayout;
    procura->addWidget(rotulo(u"SELECIONAR POR:"_s, LstSelecionar));
    procura->addWidget(LstSelecionar);
    procura->addSpacing(12);
    procura->addWidget(rotulo(u"PROCURAR:"_s, EdtProcurar));
    procura->addWidget(EdtProcurar, 1);
    auto *total = new QHBoxLayout;
    total->addStretch();
    total->addWidget(new QLabel(u"Total de Registro:"_s));
    total->addWidget(LblTotal);
    auto *lp = new QVBoxLayout(TabPesquisa);
    lp->addLayout(procura);
    lp->addWidget(GrdPaciente, 1);
    lp->addLayout(total);
    setTabOrder(LstSelecionar, EdtProcurar);
    setTabOrder(EdtProcurar, GrdPaciente);

    connect(EdtProcurar, &QLineEdit::textChanged, this, [this] {
        // Converting to capitals changes the text once more, not the search.
        if (DMPaciente.Procura(LstSelecionar->currentIndex(), EdtProcurar->text()))
            abreLista();
    });
    // Unlike typing, a new option always reopens the list, because the order changes even when the
    // search text does not.
    connect(LstSelecionar, &QComboBox::currentIndexChanged, this, [this](int opcao) {
        DMPaciente.OrdenaPor(opcao);
        DMPaciente.Procura(opcao, EdtProcurar->text());
        abreLista();
    });
}

void TFrmCadastroPaciente::montaDigitacao()
{
    LblNumeroPaciente = new QLabel;
    LblNumeroPaciente->setObjectName(u"LblNumeroPaciente"_s);
    MskCPF = campoComMascara(u"MskCPF"_s, u"000.000.000-00;_"_s);
    EdtCNS = campo(u"EdtCNS"_s, 15);
    // One letter, S or N, as its label asks.
    EdtSemCPF = campo(u"EdtSemCPF"_s, 1);
    EdtProntuario = campo(u"EdtProntuario"_s, 10);
    EdtNome = campo(u"EdtNome"_s, 70);
    EdtSexo = campo(u"EdtSexo"_s, 1);
    MskNascimento = campoComMascara(u"MskNascimento"_s, u"00/00/0000;_"_s);
    EdtNacionalidade = campo(u"EdtNacionalidade"_s, 3);
    EdtRacaCor = campo(u"EdtRacaCor"_s, 2);
    EdtEtnia = campo(u"EdtEtnia"_s, 4);
    EdtNomeMae = campo(u"EdtNomeMae"_s, 70);
    EdtNomeResponsavel = campo(u"EdtNomeResponsavel"_s, 70);
    MskCEP = campoComMascara(u"MskCEP"_s, u"00000-000;_"_s);
    EdtTipoLogradouro = campo(u"EdtTipoLogradouro"_s, 3);
    EdtEndereco = campo(u"EdtEndereco"_s, 30);
    EdtNumero = campo(u"EdtNumero"_s, 5);
    EdtComplemento = campo(u"EdtComplemento"_s, 15);
    EdtBairro = campo(u"EdtBairro"_s, 30);
    EdtCelular = campo(u"EdtCelular"_s, 11);
    EdtTelefone = campo(u"EdtTelefone"_s, 11);
    EdtEmail = campo(u"EdtEmail"_s, 40, Caixa::Minuscula);
    EdtSituacaoRua = campo(u"EdtSituacaoRua"_s, 1);
    EdtDsNacionalidade = exibicao(u"EdtDsNacionalidade"_s);
    EdtDsRacaCor = exibicao(u"EdtDsRacaCor"_s);
    EdtDsEtnia = exibicao(u"EdtDsEtnia"_s);
    EdtDsTipoLogradouro = exibicao(u"EdtDsTipoLogradouro"_s);
    EdtUF = exibicao(u"EdtUF"_s);
    EdtMunicipio = exibicao(u"EdtMunicipio"_s);
    BtnNacionalidade = botaoConsulta(u"BtnNacionalidade"_s);
    BtnRacaCor = botaoConsulta(u"BtnRacaCor"_s);
    BtnEtnia = botaoConsulta(u"BtnEtnia"_s);
    BtnCEP = botaoConsulta(u"BtnCEP"_s);
    BtnTipoLogradouro = botaoConsulta(u"BtnTipoLogradouro"_s);

    // Masked fields are as wide as their mask, and code fields as wide as four digits.
    for (QLineEdit *e : {MskCPF, MskNascimento, MskCEP})
        larguraDaMascara(e);
    larguraDe(EdtCNS, QString(15, u'0'));
    for (QLineEdit *e : {EdtSemCPF, EdtSexo, EdtSituacaoRua})
        larguraDe(e, u"M"_s);
    larguraDe(EdtProntuario, QString(10, u'0'));
    for (QLineEdit *e : {EdtNacionalidade, EdtRacaCor, EdtEtnia, EdtTipoLogradouro})
        larguraDe(e, u"0000"_s);
    for (QLineEdit *e : {EdtCelular, EdtTelefone})
        larguraDe(e, QString(11, u'0'));
    larguraDe(EdtUF, u"MM"_s);
    larguraDe(EdtNumero, u"00000"_s);
    for (QLineEdit *e : {EdtNacionalidade, EdtRacaCor, EdtEtnia, MskCEP, EdtTipoLogradouro})
        e->setToolTip(kDicaConsulta);

    // Each line of the form: its label in the first column, then the inputs
    // of the line with their own labels beside them.
    auto *grade = new QGridLayout(TabDigitacao);
    grade->setHorizontalSpacing(8);
    grade->setVerticalSpacing(6);
    grade->setColumnStretch(1, 1);
    int linha = 0;
    // `rotulo` also ties each label to its input as a buddy. Label widgets get no stretch. A
    // `QLineEdit` with no fixed width (maximum still `QWIDGETSIZE_MAX`) takes the spare room. With
    // no such member and a fixed-width first input, a trailing stretch packs the row to the left.
    // Example: in the record-number row, `EdtProntuario` is fixed and `EdtNome` is not, so
    // `EdtNome` widens and no stretch is added.
    const auto linhaDe = [&](QWidget *primeiro, const QString &texto, const QList<QObject *> &resto) {
        grade->addWidget(rotulo(texto, primeiro), linha, 0);
        auto *h = new QHBoxLayout;
        h->setSpacing(6);
        h->addWidget(primeiro);
        bool estica = false;
        // Items that are not widgets are skipped; the list holds `QObject` pointers only because
        // `r` returns one.
        for (QObject *o : resto) {
            if (auto *w = qobject_cast<QWidget *>(o)) {
                const bool largo = qobject_cast<QLineEdit *>(w) &&
                                   w->maximumWidth() == QWIDGETSIZE_MAX;
                h->addWidget(w, largo ? 1 : 0);
                estica = estica || largo;
            }
        }
        if (!estica && !(primeiro->maximumWidth() == QWIDGETSIZE_MAX))
            h->addStretch(1);
        grade->addLayout(h, linha, 1);
        ++linha;
    };
    // The 12-pixel left margin separates an inline label from the input before it.
    const auto r = [](const QString &texto, QWidget *campo) -> QObject * {
        auto *l = rotulo(texto, campo);
        l->setContentsMargins(12, 0, 0, 0);
        return l;
    };
    linhaDe(LblNumeroPaciente, u"Nº Paciente:"_s, {});
    linhaDe(MskCPF, u"Identificação do indivíduo - CPF"_s,
            {r(u"Identificação do indivíduo - CNS"_s, EdtCNS), EdtCNS,
             r(u"Pessoa sem CPF/Registro Civil? (S/N)"_s, EdtSemCPF), EdtSemCPF});
    linhaDe(EdtProntuario, u"Prontuário"_s, {r(u"Nome do Paciente"_s, EdtNome), EdtNome});
    linhaDe(EdtSexo, u"Sexo"_s, {r(u"Data Nascimento"_s, MskNascimento), MskNascimento});
    linhaDe(EdtNacionalidade, u"Nacionalidade"_s, {BtnNacionalidade, EdtDsNacionalidade});
    linhaDe(EdtRacaCor, u"Raça/Cor"_s, {BtnRacaCor, EdtDsRacaCor});
    linhaDe(EdtEtnia, u"Etnia"_s, {BtnEtnia, EdtDsEtnia});
    linhaDe(EdtNomeMae, u"Nome da Mãe"_s, {});
    linhaDe(EdtNomeResponsavel, u"Nome do Responsável"_s, {});
    linhaDe(MskCEP, u"CEP"_s, {BtnCEP, r(u"UF"_s, EdtUF), EdtUF, r(u"Município"_s, EdtMunicipio), EdtMunicipio});
    linhaDe(EdtTipoLogradouro, u"Tipo de Logradouro"_s, {BtnTipoLogradouro, EdtDsTipoLogradouro});
    linhaDe(EdtEndereco, u"Endereço"_s, {r(u"Número"_s, EdtNumero), EdtNumero});
    linhaDe(EdtComplemento, u"Complemento"_s, {r(u"Bairro"_s, EdtBairro), EdtBairro});
    linhaDe(EdtCelular, u"Tel. Celular"_s, {r(u"Tel. Contato"_s, EdtTelefone), EdtTelefone});
    linhaDe(EdtEmail, u"E-mail"_s, {r(u"Em situação de rua?(S/N)"_s, EdtSituacaoRua), EdtSituacaoRua});
    // An empty last row absorbs extra height, keeping the lines at the top.
    grade->setRowStretch(linha, 1);

    // Buttons and description fields are left out; being unfocusable, they are passed over anyway.
    const QList<QWidget *> ordem = {MskCPF,          EdtCNS,        EdtSemCPF,         EdtProntuario,
                                    EdtNome,         EdtSexo,       MskNascimento,     EdtNacionalidade,
                                    EdtRacaCor,      EdtEtnia,      EdtNomeMae,        EdtNomeResponsavel,
                                    MskCEP,          EdtTipoLogradouro, EdtEndereco,   EdtNumero,
                                    EdtComplemento,  EdtBairro,     EdtCelular,        EdtTelefone,
                                    EdtEmail,        EdtSituacaoRua};
    for (int i = 0; i + 1 < ordem.size(); ++i)
        setTabOrder(ordem.at(i), ordem.at(i + 1));
    GravarAposUltimoCampo(EdtSituacaoRua);

    // Leaving a field for these buttons does not run its leaving check.
    for (QWidget *b : {static_cast<QWidget *>(BtnCancelar), static_cast<QWidget *>(BtnFechar),
                       static_cast<QWidget *>(BtnLocalizar)})
        Entrada->ignoraAoSairPara(b);
    // Each check returns true at once while `m_transicao` is set, so moves made by the form never
    // raise messages.
    Entrada->verificaAoSair(MskCPF, [this] { return verificaCPF(); });
    Entrada->verificaAoSair(EdtNome, [this] { return verificaNome(); });
    Entrada->verificaAoSair(EdtSexo, [this] { return verificaSexo(); });
    Entrada->verificaAoSair(MskNascimento, [this] { return verificaNascimento(); });
    Entrada->verificaAoSair(EdtNacionalidade, [this] { return verificaNacionalidade(); });
    Entrada->verificaAoSair(EdtRacaCor, [this] { return verificaRacaCor(); });
    Entrada->verificaAoSair(EdtEtnia, [this] { return verificaEtnia(); });
    Entrada->verificaAoSair(MskCEP, [this] { return verificaCEP(); });
    Entrada->verificaAoSair(EdtTipoLogradouro, [this] { return verificaTipoLogradouro(); });
    Entrada->verificaAoSair(EdtEndereco, [this] { return verificaEndereco(); });
    Entrada->verificaAoSair(EdtSituacaoRua, [this] { return verificaSituacaoRua(); });
    // The CNS is checked whichever way the cursor leaves it, here.
    connect(EdtCNS, &QLineEdit::textChanged, this, [this] {
        // A CNS flagged invalid loses the flag as soon as it is emptied, without waiting for the
        // cursor to leave.
        if (EdtCNS->property("invalido").toBool() && CampoVazio(EdtCNS))
            PintaCampo(EdtCNS, true);
    });

    // These fields need F1, Escape, Up arrow or focus-out handling in `eventFilter`.
    for (QWidget *w : {static_cast<QWidget *>(EdtNacionalidade), static_cast<QWidget *>(EdtRacaCor),
                       static_cast<QWidget *>(EdtEtnia), static_cast<QWidget *>(MskCEP),
                       static_cast<QWidget *>(EdtTipoLogradouro), static_cast<QWidget *>(MskCPF),
                       static_cast<QWidget *>(EdtCNS), static_cast<QWidget *>(EdtSemCPF)})
        w->installEventFilter(this);

    const std::pair<QToolButton *, MembroLocaliza> consultas[] = {
        {BtnNacionalidade, MembroLocaliza::Nacionalidade}, {BtnRacaCor, MembroLocaliza::RacaCor},
        {BtnEtnia, MembroLocaliza::Etnia},                 {BtnCEP, MembroLocaliza::CEP},
        {BtnTipoLogradouro, MembroLocaliza::Logradouro}};
    for (const auto &[b, membro] : consultas)
        connect(b, &QToolButton::clicked, this, [this, m = membro] { abreLocaliza(m); });
    for (QLineEdit *e : {EdtNacionalidade, EdtRacaCor, EdtEtnia, EdtTipoLogradouro})
        connect(e, &QLineEdit::textChanged, this, [this, e] { descreve(e); });
}

// ---------------------------------------------------------------- list

void TFrmCadastroPaciente::abreLista()
{
    try {
        DMPaciente.AbreLista(*Lista);
    } catch (const ErroBanco &e) {
        // The previous list stays.
        Erro(e.texto());
        // Skips resizing and counting, so the grid and total keep describing the old list.
        return;
    }
    ajustaGrade();
    // The list stands on its first row, as Enter and Excluir expect.
    if (Lista->rowCount() > 0)
        GrdPaciente->setCurrentIndex(Lista->index(0, ColNome));
    contaLista();
}

void TFrmCadastroPaciente::ajustaGrade()
{
    const struct {
        int coluna;
        const char16_t *titulo;
    } titulos[] = {{ColProntuario, u"Prontuário"},
                   {ColCns, u"CNS"},
                   {ColCpf, u"CPF"},
                   {ColNome, u"Nome do Paciente"},
                   {ColNascimento, u"Dt Nasc."}};
    for (int c = 0; c < Lista->columnCount(); ++c)
        GrdPaciente->setColumnHidden(c, c < ColCns || c > ColNascimento);
    for (const auto &t : titulos)
        Lista->setHeaderData(t.coluna, Qt::Horizontal, QString::fromUtf16(t.titulo));
    // The record number first, as the clerk reads it on the folder.
    QHeaderView *cabecalho = GrdPaciente->horizontalHeader();
    // `ColSq`, hidden, stays at visual position 0, so position 1 makes the record number the first
    // visible column. The count test skips the move when the model has too few columns, such as
    // after a failed read.
    if (cabecalho->visualIndex(ColProntuario) != 1 && cabecalho->count() > ColProntuario)
        cabecalho->moveSection(cabecalho->visualIndex(ColProntuario), 1);
}

void TFrmCadastroPaciente::contaLista()
{
    // Stops any pending or running count and clears the expected id, so answers from an older
    // count no longer match.
    m_pausaContagem.stop();
    if (m_contagem)
        m_contagem->abandona();
    m_idContagem = 0;
    // A model that cannot fetch more already holds every row, so its row count is the total.
    if (!Lista->canFetchMore()) {
        // The whole list is already here.
        m_contando = false;
        LblTotal->setText(QString::number(Lista->rowCount()));
        emit TotalMostrado();
        return;
    }
    // Counting a long list reads the table through: done alongside, so the
    // first rows and the next key never wait for it.
    if (!m_contagem) {
        // Created once, on the first long list, and reused for every later count.
        m_contagem = new BuscaParalela(DMJUVO->BDJUVO, this);
        connect(m_contagem, &BuscaParalela::chegaram, this,
                [this](quint64 busca, const QSqlRecord &, const QList<QVariantList> &linhas, bool) {
                    if (busca != m_idContagem)
                        return;
                    m_contando = false;
                    // The count is the first value of the first row. An empty answer yields 0
                    // through the defaults of `value()`.
                    LblTotal->setText(QString::number(linhas.value(0).value(0).toLongLong()));
                    emit TotalMostrado();
                });
        connect(m_contagem, &BuscaParalela::falhou, this, [this](quint64 busca, const QString &) {
            if (busca != m_idContagem)
                return;
            m_contando = false;
            // A failed count leaves the total blank rather than showing a wrong number.
            LblTotal->clear();
            emit TotalMostrado();
        });
    }
    m_contando = true;
    // Blank while the count is pending.
    LblTotal->clear();
    // Counted once the typing pauses: a count per key would only take the
    // processor from the next key's list.
    m_pausaContagem.start();
}

void TFrmCadastroPaciente::contaAoLado()
{
    // Does nothing when a newer list was fully loaded before the pause ended.
    if (!m_contando || !m_contagem)
        return;
    // Keeps the id of this query so `chegaram` and `falhou` ignore answers to earlier ones.
    m_idContagem = m_contagem->procura(DMPaciente.ConsultaContagem(), DMPaciente.Parametros, 1);
}

bool TFrmCadastroPaciente::Contando() const
{
    // True from the start of a deferred count until its answer or failure arrives.
    return m_contando;
}

void TFrmCadastroPaciente::mostraAba(QWidget *aba)
{
    // Switching tabs moves the focus out of the current field, which must not trigger its check.
    Transicao t(m_transicao);
    const int i = PgcPaciente->indexOf(aba);
    MostraAba(PgcPaciente, i, true);
    // With two tabs, `1 - i` is the other one, which gets false.
    MostraAba(PgcPaciente, 1 - i, false);
    PgcPaciente->setCurrentIndex(i);
}

bool TFrmCadastroPaciente::eventFilter(QObject *objeto, QEvent *evento)
{
    // A double click anywhere on the list opens the current row; so does
    // Enter.
    if (objeto == GrdPaciente->viewport() && evento->type() == QEvent::MouseButtonDblClick) {
        // A double click on empty space keeps the current row and still opens it.
        const QModelIndex clicado =
            GrdPaciente->indexAt(static_cast<QMouseEvent *>(evento)->position().toPoint());
        if (clicado.isValid())
            GrdPaciente->setCurrentIndex(clicado);
        abreLinhaAtual();
        return true;
    }
    if (objeto == GrdPaciente && (tecla(evento, Qt::Key_Return) || tecla(evento, Qt::Key_Enter))) {
        abreLinhaAtual();
        return true;
    }
    auto *w = qobject_cast<QWidget *>(objeto);
    const bool codigo = w == EdtNacionalidade || w == EdtRacaCor || w == EdtEtnia || w == MskCEP ||
                        w == EdtTipoLogradouro;
    if (codigo && tecla(evento, Qt::Key_F1)) {
        abreLocaliza(w == EdtNacionalidade ? MembroLocaliza::Nacionalidade
                     : w == EdtRacaCor     ? MembroLocaliza::RacaCor
                     : w == EdtEtnia       ? MembroLocaliza::Etnia
                     : w == MskCEP         ? MembroLocaliza::CEP
                                           : MembroLocaliza::Logradouro);
        return true;
    }
    if (codigo && tecla(evento, Qt::Key_Escape)) {
        // Escape in a code field closes the form through the Fechar button.
        BtnFechar->click();
        return true;
    }
    if ((codigo || w == MskCPF || w == EdtCNS || w == EdtSemCPF) && tecla(evento, Qt::Key_Up)) {
        // Sends Shift+Backtab to the field itself, which moves the focus back like Shift+Tab.
        QKeyEvent volta(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
        QApplication::sendEvent(w, &volta);
        return true;
    }
    // The CNS is checked on leaving it, and on leaving "sem CPF" after it,
    // even on the way to the buttons that skip the other checks.
    if ((w == EdtCNS || w == EdtSemCPF) && evento->type() == QEvent::FocusOut) {
        const auto razao = static_cast<QFocusEvent *>(evento)->reason();
        // Focus lost to another window or a popup, or moved by the form itself, does not count as
        // leaving. The event is not consumed and still reaches the base filter.
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason && !m_transicao)
            PintaCampo(EdtCNS, verificaCNS());
    }
    return TFrmPadraoCadastro::eventFilter(objeto, evento);
}

void TFrmCadastroPaciente::abreLinhaAtual()
{
    const QModelIndex atual = GrdPaciente->currentIndex();
    // With no current row, -1 is passed, and `AbrePaciente` ignores it.
    AbrePaciente(atual.isValid() ? atual.row() : -1);
}

// ---------------------------------------------------------------- record

void TFrmCadastroPaciente::limpaCampos()
{
    // Description fields are cleared too, but only inputs the clerk can edit have their error
    // colouring reset.
    for (QLineEdit *e : TabDigitacao->findChildren<QLineEdit *>()) {
        e->clear();
        if (!e->isReadOnly())
            PintaCampo(e, true);
    }
    LblNumeroPaciente->clear();
    // The municipality and state are held as members, not fields, so they are cleared here and
    // their display refreshed.
    m_municipio.clear();
    m_uf.clear();
    mostraMunicipio();
}

void TFrmCadastroPaciente::mostra(const Paciente &p)
{
    // Clears first, so no colouring or description from the previous patient remains.
    limpaCampos();
    m_sq = p.sq;
    LblNumeroPaciente->setText(QString::number(p.sq));
    EdtSemCPF->setText(p.semCpf);
    MskCPF->setText(p.cpf);
    EdtCNS->setText(p.cns);
    EdtProntuario->setText(p.prontuario);
    EdtNome->setText(p.nome);
    EdtSexo->setText(p.sexo);
    MskNascimento->setText(p.nascimento);
    EdtNacionalidade->setText(p.nacionalidade);
    EdtRacaCor->setText(p.racaCor);
    EdtEtnia->setText(p.etnia);
    EdtNomeMae->setText(p.mae);
    EdtNomeResponsavel->setText(p.responsavel);
    MskCEP->setText(p.cep);
    EdtTipoLogradouro->setText(p.tipoLogradouro);
    EdtEndereco->setText(p.logradouro);
    EdtNumero->setText(p.numero);
    EdtComplemento->setText(p.complemento);
    EdtBairro->setText(p.bairro);
    EdtCelular->setText(p.celular);
    EdtTelefone->setText(p.telefone);
    EdtEmail->setText(p.email);
    EdtSituacaoRua->setText(p.situacaoRua);
    // The municipality is kept as a code; the display shows it with its name through
    // `mostraMunicipio`.
    m_municipio = p.municipio;
    m_uf = p.uf;
    mostraMunicipio();
}

Paciente TFrmCadastroPaciente::Registro() const
{
    Paciente p;
    p.sq = m_sq;
    // CPF and CEP are taken without their mask.
    p.cpf = RetiraMascara(MskCPF->text());
    p.cns = EdtCNS->text();
    p.semCpf = EdtSemCPF->text();
    p.prontuario = EdtProntuario->text();
    p.nome = EdtNome->text();
    p.sexo = EdtSexo->text();
    // A blank date mask becomes a null string; a filled one keeps its slashes, for example
    // "01/02/2003".
    p.nascimento = RetiraMascara(MskNascimento->text()).isEmpty() ? QString() : MskNascimento->text();
    p.nacionalidade = EdtNacionalidade->text();
    p.racaCor = EdtRacaCor->text();
    p.etnia = EdtEtnia->text();
    p.mae = EdtNomeMae->text();
    p.responsavel = EdtNomeResponsavel->text();
    p.cep = RetiraMascara(MskCEP->text());
    p.municipio = m_municipio;
    p.uf = m_uf;
    p.tipoLogradouro = EdtTipoLogradouro->text();
    p.logradouro = EdtEndereco->text();
    p.numero = EdtNumero->text();
    p.complemento = EdtComplemento->text();
    p.bairro = EdtBairro->text();
    p.celular = EdtCelular->text();
    p.telefone = EdtTelefone->text();
    p.email = EdtEmail->text();
    p.situacaoRua = EdtSituacaoRua->text();
    return p;
}

void TFrmCadastroPaciente::mostraMunicipio()
{
    EdtUF->setText(m_uf);
    // The state is shown as stored, and the municipality as `MunicipioComNome` writes it from its
    // code.
    EdtMunicipio->setText(DMPaciente.MunicipioComNome(m_municipio));
}

void TFrmCadastroPaciente::descreve(QLineEdit *campo)
{
    // Only the four code fields connected to `descreve` reach here; anything that is not one of
    // the first three maps to the street type.
    QLineEdit *ds = campo == EdtNacionalidade ? EdtDsNacionalidade
                    : campo == EdtRacaCor     ? EdtDsRacaCor
                    : campo == EdtEtnia       ? EdtDsEtnia
                                              : EdtDsTipoLogradouro;
    const TabelaCodigo tabela = campo == EdtNacionalidade ? TabelaCodigo::Nacionalidade
                                : campo == EdtRacaCor     ? TabelaCodigo::RacaCor
                                : campo == EdtEtnia       ? TabelaCodigo::Etnia
                                                          : TabelaCodigo::TipoLogradouro;
    // Only a code of its full width is looked up: "5" is not yet "05".
    const QString codigo = campo->text().trimmed();
    // `EdtRacaCor` allows 2 characters. "5" is one character, so its description is cleared; "05"
    // is looked up. Spaces are trimmed before the length is compared.
    ds->setText(codigo.size() == campo->maxLength() ? DMPaciente.Descricao(tabela, codigo) : QString());
    // Shows the start of a description longer than its field.
    ds->setCursorPosition(0);
}

void TFrmCadastroPaciente::AbrePaciente(int linha)
{
    const QVariant sq = linha >= 0 ? Lista->data(Lista->index(linha, ColSq)) : QVariant();
    // A null value from the table, or no valid row, leaves the form as it is.
    if (sq.isNull() || !sq.isValid())
        return;
    Paciente p;
    try {
        if (!DMPaciente.LePaciente(sq.toInt(), p)) {
            // Deleted by another workstation since the list was read.
            MostraMensagem(u"ERRO"_s, MensagemErroPaciente(3), Icone::Erro);
            abreLista();
            return;
        }
    } catch (const ErroBanco &e) {
        erroBanco(e.texto());
        return;
    }
    // Filling the fields and moving to the entry tab must not run the leaving checks.
    Transicao t(m_transicao);
    mostra(p);
    // Saving this patient now updates the existing row.
    NovoRegistro = false;
    estados(false, true, true, false, true);
    mostraAba(TabDigitacao);
    MskCPF->setFocus();
}

void TFrmCadastroPaciente::Novo()
{
    Transicao t(m_transicao);
    // The sequence number is taken before anything is cleared, so a failure leaves the form
    // untouched.
    const int sq = DMPaciente.NovoSequencial();
    if (sq <= 0)
        return; // "ERRO AO CAPTURAR O ID!" was shown
    TFrmPadraoCadastro::Novo();
    limpaCampos();
    m_sq = sq;
    LblNumeroPaciente->setText(QString::number(sq));
    mostraAba(TabDigitacao);
    MskCPF->setFocus();
}

void TFrmCadastroPaciente::focaCampo(CampoPaciente campo)
{
    QWidget *w = nullptr;
    switch (campo) {
    case CampoPaciente::CPF:
        w = MskCPF;
        break;
    case CampoPaciente::CNS:
        w = EdtCNS;
        break;
    case CampoPaciente::SemCPF:
        w = EdtSemCPF;
        break;
    case CampoPaciente::Nome:
        w = EdtNome;
        break;
    case CampoPaciente::Sexo:
        w = EdtSexo;
        break;
    case CampoPaciente::Nascimento:
        w = MskNascimento;
        break;
    case CampoPaciente::Nacionalidade:
        w = EdtNacionalidade;
        break;
    case CampoPaciente::RacaCor:
        w = EdtRacaCor;
        break;
    case CampoPaciente::Etnia:
        w = EdtEtnia;
        break;
    case CampoPaciente::CEP:
        w = MskCEP;
        break;
    case CampoPaciente::TipoLogradouro:
        w = EdtTipoLogradouro;
        break;
    case CampoPaciente::Endereco:
        w = EdtEndereco;
        break;
    case CampoPaciente::SituacaoRua:
        w = EdtSituacaoRua;
        break;
    case CampoPaciente::Nenhum:
        break;
    }
    if (w) {
        // Moving the focus here must not run the check of the field being left.
        Transicao t(m_transicao);
        w->setFocus();
    }
}

void TFrmCadastroPaciente::Gravar()
{
    // Does nothing on the search tab.
    if (PgcPaciente->currentWidget() != TabDigitacao)
        return;
    // Identifiers typed without their leading zeros get them back.
    const QString cpf = RetiraMascara(MskCPF->text()).trimmed();
    if (!cpf.isEmpty())
        MskCPF->setText(CPFArmazenado(cpf));
    if (!EdtCNS->text().trimmed().isEmpty())
        EdtCNS->setText(CNSArmazenado(EdtCNS->text()));
    // Read after the padding above, so the record holds the padded identifiers.
    const Paciente p = Registro();
    QList<FalhaPaciente> falhas;
    try {
        falhas = DMPaciente.ConfereParaGravar(p);
    } catch (const ErroBanco &e) {
        erroBanco(e.texto());
        return;
    }
    if (!falhas.isEmpty()) {
        // The cursor goes to the first failure, while every failure's line is shown together.
        focaCampo(falhas.first().campo);
        QStringList linhas;
        for (const FalhaPaciente &f : std::as_const(falhas))
            linhas << f.linha;
        MostraErros(linhas);
        return;
    }
    try {
        // `NovoRegistro` tells `Grava` whether this is a patient started by `Novo` or one opened
        // from the list.
        DMPaciente.Grava(p, NovoRegistro);
    } catch (const ErroBanco &e) {
        const int classe = TDMJUVO::ClassificaErro(e.texto());
        MostraMensagem(u"ERRO"_s, MensagemErroPaciente(classe), Icone::Erro);
        // What was typed stays on the screen. Changed elsewhere meanwhile:
        // what is stored now becomes the row as read, so saving again,
        // having been told, writes this version; deleted elsewhere: saving
        // again stores it anew.
        if (classe == 3 && !NovoRegistro) {
            try {
                // If the row is gone, `RelePaciente` returns false and the record is treated as
                // new.
                if (!DMPaciente.RelePaciente(m_sq))
                    NovoRegistro = true;
            } catch (const ErroBanco &) {
            }
        }
        return;
    }
    MostraMensagem(u"SUCESSO"_s, u"CONCLUÍDO COM SUCESSO!"_s, Icone::Informacao);
    // After a save the form returns to a fresh search list.
    Localizar();
}

void TFrmCadastroPaciente::Cancelar()
{
    // On the search tab, Cancelar resets the search instead.
    if (PgcPaciente->currentWidget() != TabDigitacao) {
        Localizar();
        return;
    }
    // Nothing typed yet: only back to the start of the record. Otherwise
    // the record is dropped only when the clerk says so; kept, it can still
    // be saved.
    if (CampoVazio(MskCPF)) {
        focaCampo(CampoPaciente::CPF);
        return;
    }
    // Defaults to No. Yes starts a new record with a fresh number; No keeps what was typed.
    if (PerguntaSimNao(u"AVISO"_s, u"DESEJA CANCELAR O CADASTRO?"_s, Resposta::Nao))
        Novo();
    else
        focaCampo(CampoPaciente::CPF);
}

void TFrmCadastroPaciente::Localizar()
{
    // Resetting the filters and the tab moves the focus, which must not trigger checks.
    Transicao t(m_transicao);
    TFrmPadraoCadastro::Localizar();
    m_sq = 0;
    {
        // Blocked so that resetting the option and the text does not run two searches; the single
        // reopen comes after `LimpaProcura`.
        const QSignalBlocker b1(LstSelecionar);
        const QSignalBlocker b2(EdtProcurar);
        LstSelecionar->setCurrentIndex(TDMPaciente::PorNome);
        EdtProcurar->clear();
    }
    DMPaciente.LimpaProcura();
    abreLista();
    // Excluir is enabled only while the list has rows.
    BtnExcluir->setEnabled(Lista->rowCount() > 0);
    mostraAba(TabPesquisa);
    EdtProcurar->setFocus();
}

void TFrmCadastroPaciente::Excluir()
{
    if (Lista->rowCount() == 0) {
        MostraMensagem(u"AVISO"_s, u"NÃO EXISTE REGISTRO PARA SER EXCLUÍDO!"_s, Icone::Aviso);
        return;
    }
    const QModelIndex atual = GrdPaciente->currentIndex();
    // With no current row, the first row is the one deleted.
    const int linha = atual.isValid() ? atual.row() : 0;
    const QVariant sq = Lista->data(Lista->index(linha, ColSq));
    try {
        // A patient with any attendance is refused before the clerk is asked.
        if (DMPaciente.TemAtendimento(sq.toInt())) {
            MostraMensagem(u"AVISO"_s,
                           Linhas({u"NÃO FOI POSSÍVEL EXCLUIR O REGISTRO!"_s,
                                   u"EXISTE ATENDIMENTO PARA O PACIENTE!"_s}),
                           Icone::Aviso);
            return;
        }
    } catch (const ErroBanco &e) {
        erroBanco(e.texto());
        return;
    }
    if (!PerguntaSimNao(u"AVISO"_s, u"CONFIRMA EXCLUSÃO?"_s))
        return;
    try {
        DMPaciente.Exclui(sq.toInt());
    } catch (const ErroBanco &e) {
        // After a failed delete the list is still reread and shown.
        erroBanco(e.texto());
    }
    {
        // The search text is cleared without triggering a search; the selected option stays.
        const QSignalBlocker b(EdtProcurar);
        EdtProcurar->clear();
    }
    DMPaciente.LimpaCondicao();
    abreLista();
    BtnExcluir->setEnabled(Lista->rowCount() > 0);
}

void TFrmCadastroPaciente::erroBanco(const QString &texto)
{
    // Turns a database error text into the patient message of its class.
    MostraMensagem(u"ERRO"_s, MensagemErroPaciente(TDMJUVO::ClassificaErro(texto)), Icone::Erro);
}

// ---------------------------------------------------------------- lookups

void TFrmCadastroPaciente::abreLocaliza(MembroLocaliza membro)
{
    // Blocks a second lookup while one is open, and any lookup outside the entry tab.
    if (m_localizando || PgcPaciente->currentWidget() != TabDigitacao)
        return;
    QLineEdit *campo = membro == MembroLocaliza::Nacionalidade ? EdtNacionalidade
                       : membro == MembroLocaliza::RacaCor     ? EdtRacaCor
                       : membro == MembroLocaliza::Etnia       ? EdtEtnia
                       : membro == MembroLocaliza::CEP         ? MskCEP
                                                               : EdtTipoLogradouro;
    // The field after the code and its button in tab order; the cursor goes there after a valid
    // choice.
    QWidget *seguinte = membro == MembroLocaliza::Nacionalidade ? static_cast<QWidget *>(EdtRacaCor)
                        : membro == MembroLocaliza::RacaCor     ? EdtEtnia
                        : membro == MembroLocaliza::Etnia       ? EdtNomeMae
                        : membro == MembroLocaliza::CEP         ? EdtTipoLogradouro
                                                                : EdtEndereco;
    QVariantMap escolhido;
    {
        m_localizando = true;
        // The dialog lives only in this block; the choice is copied out before it is destroyed.
        TFrmLocaliza f(membro, this);
        const bool aceito = ExecutaModal(f) == QDialog::Accepted;
        m_localizando = false;
        if (aceito)
            escolhido = f.Escolhido();
    }
    // A cancelled dialog and an accepted one with an empty choice both end here.
    if (escolhido.isEmpty()) {
        // No choice: back to the field the lookup was opened from.
        Transicao t(m_transicao);
        campo->setFocus();
        return;
    }
    if (membro == MembroLocaliza::CEP) {
        // A postal code fills the municipality and state directly; the CEP check below never runs,
        // so it stays valid.
        MskCEP->setText(escolhido.value(u"CO_CEP"_s).toString().trimmed());
        m_municipio = escolhido.value(u"CO_MUNICIPIO"_s).toString().trimmed();
        m_uf = escolhido.value(u"SG_UF"_s).toString().trimmed();
        mostraMunicipio();
    } else {
        // For the other lookups, the first column listed by `Localizacao` names the code to copy.
        campo->setText(escolhido.value(Localizacao(membro).colunas.first().campo).toString().trimmed());
    }
    // The window may come back to the front only later: the chosen code is
    // checked here rather than by the cursor leaving its field.
    bool valido = true;
    if (campo == EdtNacionalidade)
        valido = verificaNacionalidade();
    else if (campo == EdtRacaCor)
        valido = verificaRacaCor();
    else if (campo == EdtEtnia)
        valido = verificaEtnia();
    else if (campo == EdtTipoLogradouro)
        valido = verificaTipoLogradouro();
    // A valid code moves the cursor on; an invalid one keeps it in the field.
    PintaCampo(campo, valido);
    Transicao t(m_transicao);
    (valido ? seguinte : static_cast<QWidget *>(campo))->setFocus();
}

// ---------------------------------------------------------------- checks

void TFrmCadastroPaciente::voltaPara(QWidget *campo)
{
    // Deferred to the event loop, so it runs after the focus change under way, which would
    // otherwise undo it. Tied to `campo`, it is dropped if that widget is destroyed first.
    QTimer::singleShot(0, campo, [this, campo] {
        // The record may have been left meanwhile (saved, cancelled).
        if (!campo->isVisible())
            return;
        Transicao t(m_transicao);
        campo->setFocus();
    });
}

bool TFrmCadastroPaciente::aplica(const ResultadoCampo &r, QWidget *campo)
{
    // Each message is shown in its own box, in order.
    for (const QString &m : r.mensagens)
        MostraMensagem(u"AVISO"_s, m, Icone::Aviso);
    if (r.volta)
        voltaPara(campo);
    // The result also decides the field's colouring for callers that paint it.
    return r.valido;
}

bool TFrmCadastroPaciente::verificaCNS()
{
    if (m_transicao)
        return true;
    return aplica(VerificaCNS(EdtCNS->text()), EdtCNS);
}

bool TFrmCadastroPaciente::verificaCPF()
{
    if (m_transicao)
        return true;
    // The "sem CPF" answer goes in and comes back, since `VerificaCPF` may rewrite both it and the
    // CPF.
    QString completo, sem = EdtSemCPF->text();
    const ResultadoCampo r = VerificaCPF(MskCPF->text(), &completo, &sem);
    MskCPF->setText(completo);
    EdtSemCPF->setText(sem);
    return aplica(r, MskCPF);
}

bool TFrmCadastroPaciente::verificaNome()
{
    if (m_transicao)
        return true;
    QString responsavel;
    // The check may fill in or change the responsible person's name, so that field is rewritten
    // from `responsavel`.
    const ResultadoCampo r = VerificaNome(EdtNome->text(), EdtNomeResponsavel->text(), &responsavel);
    EdtNomeResponsavel->setText(responsavel);
    return aplica(r, EdtNome);
}

bool TFrmCadastroPaciente::verificaSexo()
{
    return m_transicao || aplica(VerificaSexo(EdtSexo->text()), EdtSexo);
}

bool TFrmCadastroPaciente::verificaNascimento()
{
    return m_transicao || aplica(VerificaNascimento(MskNascimento->text()), MskNascimento);
}

bool TFrmCadastroPaciente::verificaNacionalidade()
{
    if (m_transicao)
        return true;
    try {
        QString completo;
        const ResultadoCampo r = VerificaNacionalidade(EdtNacionalidade->text(), &completo);
        EdtNacionalidade->setText(completo);
        return aplica(r, EdtNacionalidade);
    } catch (const ErroBanco &e) {
        Erro(e.texto());
        // A database error is reported but accepted, so the cursor is not held in the field.
        return true;
    }
}

bool TFrmCadastroPaciente::verificaRacaCor()
{
    if (m_transicao)
        return true;
    try {
        QString completo, etnia;
        // The race check also returns an ethnicity, which replaces the one typed.
        const ResultadoCampo r = VerificaRacaCor(EdtRacaCor->text(), EdtEtnia->text(), &completo, &etnia);
        EdtRacaCor->setText(completo);
        EdtEtnia->setText(etnia);
        return aplica(r, EdtRacaCor);
    } catch (const ErroBanco &e) {
        Erro(e.texto());
        return true;
    }
}

bool TFrmCadastroPaciente::verificaEtnia()
{
    if (m_transicao)
        return true;
    try {
        QString completo;
        const ResultadoCampo r =
            VerificaEtnia(EdtEtnia->text(), EdtRacaCor->text(), EdtNacionalidade->text(), &completo);
        EdtEtnia->setText(completo);
        return aplica(r, EdtEtnia);
    } catch (const ErroBanco &e) {
        Erro(e.texto());
        return true;
    }
}

bool TFrmCadastroPaciente::verificaCEP()
{
    // An empty postal code is accepted.
    if (m_transicao || CampoVazio(MskCEP))
        return true;
    try {
        QString municipio, uf;
        if (!DMPaciente.LeCEP(MskCEP->text(), &municipio, &uf)) {
            MostraMensagem(u"AVISO"_s, u"CEP INVÁLIDO!"_s, Icone::Aviso);
            // An unknown postal code fails without `voltaPara`, so the cursor is not sent back by
            // this check.
            return false;
        }
        m_municipio = municipio;
        m_uf = uf;
        mostraMunicipio();
        // On to the street type, whichever way the postal code was left.
        if (QApplication::focusWidget() != EdtTipoLogradouro)
            voltaPara(EdtTipoLogradouro);
    } catch (const ErroBanco &e) {
        Erro(e.texto());
    }
    // A database error during the lookup is shown, but the code is still accepted.
    return true;
}

bool TFrmCadastroPaciente::verificaTipoLogradouro()
{
    if (m_transicao)
        return true;
    try {
        QString completo;
        const ResultadoCampo r = VerificaTipoLogradouro(EdtTipoLogradouro->text(), &completo);
        EdtTipoLogradouro->setText(completo);
        return aplica(r, EdtTipoLogradouro);
    } catch (const ErroBanco &e) {
        Erro(e.texto());
        return true;
    }
}

bool TFrmCadastroPaciente::verificaEndereco()
{
    return m_transicao || aplica(VerificaEndereco(EdtEndereco->text()), EdtEndereco);
}

bool TFrmCadastroPaciente::verificaSituacaoRua()
{
    return m_transicao || aplica(VerificaSituacaoRua(EdtSituacaoRua->text()), EdtSituacaoRua);
}
