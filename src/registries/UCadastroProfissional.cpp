/*
 * Runs the professional registry window: a grid of every TB_PROFISSIONAL row on one tab and a CNS,
 * CPF and name form on the other, with only one tab shown at a time. The grid is read whole
 * through the shared data module and stands on its first row. A double click or Enter opens the
 * current row into the form, where the CNS and CPF are locked and only the name can change. Novo
 * clears the form and takes the next GEN_PROFISSIONAL value. Each field is checked when the cursor
 * leaves it and again in Gravar, which inserts a new row or renames an opened one, then starts a
 * fresh record.
 */
#include "registries/UCadastroProfissional.h"

#include "data/ModeloConsulta.h"
#include "data/UDMJUVO.h"
#include "data/UFuncoesBanco.h"
#include "rules/Validacao.h"
#include "ui/Entrada.h"
#include "ui/Grades.h"
#include "util/Mensagens.h"
#include "util/UFuncoes.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Positions in the SELECT * result of TB_PROFISSIONAL. AbreProfissional and Excluir read the key,
// CNS, CPF and name by these numbers, so the table's column order must match them.
enum Coluna { ColSq = 0, ColCns = 1, ColCpf = 2, ColNome = 3 };
}

TFrmCadastroProfissional::TFrmCadastroProfissional(QWidget *parent) : TFrmPadraoCadastro(parent)
{
    setObjectName(u"FrmCadastroProfissional"_s);
    setWindowTitle(u"Cadastro de Profissional"_s);
    setMinimumSize(620, 420);

    PgcProfissional = new QTabWidget;
    PgcProfissional->setObjectName(u"PgcProfissional"_s);
    TabPesquisa = new QWidget;
    TabPesquisa->setObjectName(u"TabPesquisa"_s);
    TabDigitacao = new QWidget;
    TabDigitacao->setObjectName(u"TabDigitacao"_s);
    PgcProfissional->addTab(TabPesquisa, u"[ Pesquisa ]"_s);
    PgcProfissional->addTab(TabDigitacao, u"[ Digitação ]"_s);

    Lista = new ModeloConsulta(this);
    GrdProfissional = new QTableView;
    GrdProfissional->setObjectName(u"GrdProfissional"_s);
    GrdProfissional->setModel(Lista);
    PreparaGrade(GrdProfissional);
    MostraZerosComoVazio(GrdProfissional, ColCns);
    MostraZerosComoVazio(GrdProfissional, ColCpf);
    DimensionaColunas(GrdProfissional, {-1, 15, 11, 0});
    // The filter goes on the view for key presses and on its viewport for double clicks, because
    // in Qt the mouse events of an item view arrive at the viewport, not at the view itself.
    GrdProfissional->installEventFilter(this);
    GrdProfissional->viewport()->installEventFilter(this);
    auto *lp = new QVBoxLayout(TabPesquisa);
    lp->addWidget(GrdProfissional);

    MskCNS = new QLineEdit;
    MskCNS->setObjectName(u"MskCNS"_s);
    // In a Qt input mask each 0 is a digit that may be left blank, and ";_" shows blanks as
    // underscores. cns() and cpf() strip the mask before the text is used.
    MskCNS->setInputMask(u"000000000000000;_"_s);
    MskCPF = new QLineEdit;
    MskCPF->setObjectName(u"MskCPF"_s);
    MskCPF->setInputMask(u"000.000.000-00;_"_s);
    EdtNome = new QLineEdit;
    EdtNome->setObjectName(u"EdtNome"_s);
    EdtNome->setMaxLength(30);
    ConverteCaixa(EdtNome);
    // The identifiers as wide as their digits, the name the rest.
    for (QLineEdit *e : {MskCNS, MskCPF})
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(e->inputMask().section(u';', 0, 0) + u"00"_s) + 12);
    auto *fd = new QFormLayout(TabDigitacao);
    fd->addRow(u"CNS:"_s, MskCNS);
    fd->addRow(u"CPF:"_s, MskCPF);
    fd->addRow(u"Nome:"_s, EdtNome);

    auto *layout = new QVBoxLayout(Conteudo);
    layout->addWidget(PgcProfissional);
    GravarAposUltimoCampo(EdtNome);

    for (QWidget *b : {static_cast<QWidget *>(BtnCancelar), static_cast<QWidget *>(BtnFechar),
                       static_cast<QWidget *>(BtnLocalizar)})
        Entrada->ignoraAoSairPara(b);
    // Each check returns false on a bad value. verificaIdentificador also sends the focus back to
    // the field, so the user cannot tab past a bad CNS or CPF.
    Entrada->verificaAoSair(MskCNS, [this] { return verificaCNS(); });
    Entrada->verificaAoSair(MskCPF, [this] { return verificaCPF(); });
    Entrada->verificaAoSair(EdtNome, [this] { return verificaNome(); });

    MostraTeclasNosBotoes();
    // The list is read before the search tab is shown, so the grid already stands on its first row
    // when it takes the focus.
    abreLista();
    mostraAba(TabPesquisa);
    estados(true, true, true, true, true);
    GrdProfissional->setFocus();
}

bool TFrmCadastroProfissional::eventFilter(QObject *objeto, QEvent *evento)
{
    // A double click anywhere on the list, rows or the empty space below
    // them, opens the current row; so does Enter.
    if (objeto == GrdProfissional->viewport() && evento->type() == QEvent::MouseButtonDblClick) {
        // indexAt gives an invalid index for the empty space below the rows. In that case the
        // current row is kept and opened as it is.
        const QModelIndex clicado = GrdProfissional->indexAt(static_cast<QMouseEvent *>(evento)->position().toPoint());
        if (clicado.isValid())
            GrdProfissional->setCurrentIndex(clicado);
        abreLinhaAtual();
        // Returning true consumes the double click, so the view does not also react to it.
        return true;
    }
    if (objeto == GrdProfissional && evento->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        // Keypad Enter carries KeypadModifier. Masking that bit off lets both Return and keypad
        // Enter open the row, while Enter pressed with Shift, Ctrl or Alt goes to the default
        // handling.
        if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
            (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            abreLinhaAtual();
            return true;
        }
    }
    return TFrmPadraoCadastro::eventFilter(objeto, evento);
}

void TFrmCadastroProfissional::abreLinhaAtual()
{
    const QModelIndex atual = GrdProfissional->currentIndex();
    // With no current row, -1 is passed, and AbreProfissional answers it with its "nothing
    // selected" warning.
    AbreProfissional(atual.isValid() ? atual.row() : -1);
}

QString TFrmCadastroProfissional::cns() const
{
    return RetiraMascara(MskCNS->text());
}

QString TFrmCadastroProfissional::cpf() const
{
    return RetiraMascara(MskCPF->text());
}

void TFrmCadastroProfissional::abreLista()
{
    TDMJUVO &dm = *DMJUVO;
    // The shared module is pointed at this window's model. Its base SQL, filter, order and
    // parameters are then reset, so nothing left from an earlier query applies here.
    dm.DefineConsulta(Lista, &dm.BDJUVO);
    dm.SQLBase = u"SELECT * FROM TB_PROFISSIONAL"_s;
    dm.Filtro.clear();
    dm.Ordem.clear();
    dm.ParametrosFiltro.clear();
    try {
        dm.ExecutaConsulta();
    } catch (const ErroBanco &e) {
        Erro(e.texto());
        // On a database error the message is shown and the headers, hidden key column and current
        // row are not set.
        return;
    }
    // Every row is fetched up front, so rowCount is the full count and any row can be indexed by
    // AbreProfissional or Excluir.
    while (Lista->canFetchMore())
        Lista->fetchMore();
    Lista->setHeaderData(ColCns, Qt::Horizontal, u"CNS"_s);
    Lista->setHeaderData(ColCpf, Qt::Horizontal, u"CPF"_s);
    Lista->setHeaderData(ColNome, Qt::Horizontal, u"NOME"_s);
    // The key column stays in the model for AbreProfissional and Excluir to read, but the user
    // does not see it.
    GrdProfissional->setColumnHidden(ColSq, true);
    // The list stands on its first row, as Enter and Excluir expect.
    if (Lista->rowCount() > 0)
        GrdProfissional->setCurrentIndex(Lista->index(0, ColNome));
}

void TFrmCadastroProfissional::identificadoresEditaveis(bool sim)
{
    for (QLineEdit *e : {MskCNS, MskCPF}) {
        // The fields stay enabled even when locked, so they keep their place in the tab order and
        // their text can still be selected. setReadOnly is what stops typing.
        e->setEnabled(true);
        e->setReadOnly(!sim);
        PintaCampo(e, true);
        if (!sim) {
            // Read-only inputs look it: grey instead of white.
            QPalette p = e->palette();
            // Base, the input background, takes the Button colour of the same palette.
            p.setColor(QPalette::Base, p.color(QPalette::Button));
            e->setPalette(p);
        }
    }
}

void TFrmCadastroProfissional::mostraAba(QWidget *aba)
{
    const int i = PgcProfissional->indexOf(aba);
    MostraAba(PgcProfissional, i, true);
    // 1 - i is the other tab. This only works while there are exactly two tabs, at indices 0 and
    // 1.
    MostraAba(PgcProfissional, 1 - i, false);
    PgcProfissional->setCurrentIndex(i);
}

namespace {

// A CNS or CPF typed without its leading zeros gets them back; a filled
// value that still does not pass is refused and the cursor returns to it.
bool verificaIdentificador(QLineEdit *campo, int largura, bool (*valido)(const QString &),
                           const QString &mensagem)
{
    // Example: "123" typed in the CPF field is padded to eleven characters with leading zeros
    // before CPFValido judges it.
    const QString t = RetiraMascara(campo->text()).trimmed();
    if (t.isEmpty())
        return true;
    const QString completo = CompletaEsquerda(t, largura, u"0"_s);
    // The padded value is written back into the field even when it is refused, so the user sees
    // exactly what was checked.
    campo->setText(completo);
    if (valido(completo))
        return true;
    MostraMensagem(u"AVISO"_s, mensagem, Icone::Aviso);
    // The focus is given back through a zero-delay timer, so it runs after the focus change that
    // started the check has finished and is not overridden by it.
    QTimer::singleShot(0, campo, qOverload<>(&QWidget::setFocus));
    return false;
}

} // namespace

bool TFrmCadastroProfissional::verificaCNS()
{
    return verificaIdentificador(MskCNS, 15, CNSValido, u"CNS INVÁLIDO!"_s);
}

bool TFrmCadastroProfissional::verificaCPF()
{
    return verificaIdentificador(MskCPF, 11, CPFValido, u"CPF INVÁLIDO!"_s);
}

bool TFrmCadastroProfissional::verificaNome()
{
    const QString t = EdtNome->text();
    // A blank name passes here. Gravar is where an empty name is refused.
    if (t.trimmed().isEmpty() || NomeValido(t, NomePessoa))
        return true;
    MostraMensagem(u"AVISO"_s, u"NOME DO PROFISSIONAL INVÁLIDO!"_s, Icone::Aviso);
    return false;
}

void TFrmCadastroProfissional::Novo()
{
    // The base reset runs first. The fields, colours, list and key are then set on top of it.
    TFrmPadraoCadastro::Novo();
    MskCNS->clear();
    MskCPF->clear();
    EdtNome->clear();
    identificadoresEditaveis(true);
    for (QWidget *w : {static_cast<QWidget *>(MskCNS), static_cast<QWidget *>(MskCPF),
                       static_cast<QWidget *>(EdtNome)})
        PintaCampo(w, true);
    // m_lido is emptied so that no row opened earlier stays behind this new record.
    m_lido = DadosProfissional();
    // The list is read again, so rows saved just before this call show in it.
    abreLista();
    // The key is taken now. Gravar fetches it again only if this call gave zero or less.
    m_sqNovo = ProximoValorGerador(u"GEN_PROFISSIONAL"_s);
    mostraAba(TabDigitacao);
    MskCNS->setFocus();
}

void TFrmCadastroProfissional::AbreProfissional(int linha)
{
    // -1, or a row whose name is blank, counts as nothing selected.
    const QString nome = linha >= 0 ? Lista->data(Lista->index(linha, ColNome)).toString() : QString();
    if (nome.trimmed().isEmpty()) {
        MostraMensagem(u"AVISO"_s, u"NENHUM REGISTRO FOI SELECIONADO!"_s, Icone::Informacao);
        return;
    }
    m_lido.sq = Lista->data(Lista->index(linha, ColSq)).toInt();
    m_lido.cns = Lista->data(Lista->index(linha, ColCns)).toString();
    m_lido.cpf = Lista->data(Lista->index(linha, ColCpf)).toString();
    m_lido.nome = nome;
    // An identifier stored as all zeros (15 for CNS, 11 for CPF) is shown as an empty field.
    MskCNS->setText(m_lido.cns == QString(15, u'0') ? QString() : m_lido.cns);
    MskCPF->setText(m_lido.cpf == QString(11, u'0') ? QString() : m_lido.cpf);
    EdtNome->setText(nome);
    // A listed professional keeps the CNS and CPF he was saved with: only
    // the name is written back.
    identificadoresEditaveis(false);
    PintaCampo(EdtNome, true);
    // With NovoRegistro false, Gravar takes the rename branch instead of inserting.
    NovoRegistro = false;
    estados(false, true, true, false, true);
    mostraAba(TabDigitacao);
    EdtNome->setFocus();
}

void TFrmCadastroProfissional::Gravar()
{
    const QString nome = EdtNome->text();
    const QString textoCpf = cpf().trimmed();
    const QString textoCns = cns().trimmed();
    QStringList erros;
    // Errors are collected so that MostraErros can show them all at once. Only the empty-name case
    // moves the focus.
    if (nome.trimmed().isEmpty()) {
        erros << u"Nome do Profissional não informado!"_s;
        EdtNome->setFocus();
    } else if (!NomeValido(nome, NomePessoa)) {
        erros << u"Nome do Profissional INVÁLIDO!"_s;
    }
    try {
        // A listed professional's identifiers are shown, not written: a
        // value stored long ago that no longer passes never blocks a new
        // name.
        if (NovoRegistro && !textoCpf.isEmpty() &&
            (!CPFValido(CompletaEsquerda(textoCpf, 11, u"0"_s)) || ProfissionalJaCadastrado(textoCpf)))
            erros << u"CPF INVÁLIDO!"_s;
        if (NovoRegistro && !textoCns.isEmpty() &&
            (!CNSValido(CompletaEsquerda(textoCns, 15, u"0"_s)) ||
             ProfissionalJaCadastrado(CompletaEsquerda(textoCns, 15, u"0"_s))))
            erros << u"CNS INVÁLIDO!"_s;
    } catch (const ErroBanco &) {
        MostraMensagem(u"ERROR"_s, u"OPERAÇÃO CANCELADA. OS DADOS NÃO FORAM SALVOS!"_s, Icone::Erro);
        return;
    }
    if (MostraErros(erros))
        return;

    try {
        if (NovoRegistro) {
            // A key that Novo did not obtain is asked for once more. Zero or less after that
            // aborts the save as a database error.
            if (m_sqNovo <= 0)
                m_sqNovo = ProximoValorGerador(u"GEN_PROFISSIONAL"_s);
            if (m_sqNovo <= 0)
                throw ErroBanco(u"ERRO AO CAPTURAR O ID!"_s);
            // The CNS and CPF are passed with the mask removed and trimmed, without the leading
            // zeros that the checks added.
            InsereProfissional(DadosProfissional{m_sqNovo, textoCns, textoCpf, nome});
        } else {
            // Only the name changes. m_lido carries the row as it was opened from the list.
            AlteraNomeProfissional(m_lido, nome);
        }
    } catch (const ErroBanco &) {
        MostraMensagem(u"ERROR"_s, u"OPERAÇÃO CANCELADA. OS DADOS NÃO FORAM SALVOS!"_s, Icone::Erro);
        return;
    }
    MostraMensagem(u"SUCESSO"_s, u"CONCLUÍDO COM SUCESSO!"_s, Icone::Informacao);
    // After a successful save, Novo clears the form, reads the list again and takes the next key.
    Novo();
}

void TFrmCadastroProfissional::Cancelar()
{
    // On the edit tab, Cancelar discards the form and starts a fresh record. On the search tab it
    // resets through Localizar.
    if (PgcProfissional->currentWidget() == TabDigitacao)
        Novo();
    else
        Localizar();
}

void TFrmCadastroProfissional::Localizar()
{
    TFrmPadraoCadastro::Localizar();
    BtnExcluir->setEnabled(true);
    MskCNS->clear();
    MskCPF->clear();
    // This unlocks the identifiers that opening a row had locked.
    identificadoresEditaveis(true);
    m_lido = DadosProfissional();
    abreLista();
    mostraAba(TabPesquisa);
    GrdProfissional->setFocus();
}

void TFrmCadastroProfissional::Excluir()
{
    const QModelIndex atual = GrdProfissional->currentIndex();
    const int linha = atual.isValid() ? atual.row() : -1;
    // Excluir works from the grid's current row, not from a record open in the form.
    const QVariant sq = linha >= 0 ? Lista->data(Lista->index(linha, ColSq)) : QVariant();
    const QString cnsLinha = linha >= 0 ? Lista->data(Lista->index(linha, ColCns)).toString() : QString();
    try {
        // Attendances are looked up by the row's CNS. When there is no current row, cnsLinha is
        // empty and this lookup still runs before the missing key is reported.
        if (ProfissionalTemAtendimento(cnsLinha)) {
            MostraMensagem(u"AVISO"_s, Linhas({u"NÃO SERÁ POSSÍVEL EXCLUIR O PROFISSIONAL."_s,
                                               u"EXISTE ATENDIMENTO VINCULADO AO PROFISSIONAL!"_s}),
                           Icone::Aviso);
            return;
        }
    } catch (const ErroBanco &e) {
        Erro(e.texto());
        return;
    }
    if (sq.isNull() || !sq.isValid()) {
        MostraMensagem(u"AVISO"_s, u"NÃO HÁ DADOS PARA SEREM EXCLUÍDOS!"_s, Icone::Aviso);
        return;
    }
    if (!PerguntaSimNao(u"AVISO"_s, u"DESEJA EXCLUIR O PROFISSIONAL?"_s))
        return;
    try {
        ExcluiProfissional(sq.toInt());
    } catch (const ErroBanco &) {
        MostraMensagem(u"ERRO"_s, u"NÃO FOI POSSÍVEL EXCLUIR O PROFISSIONAL"_s, Icone::Erro);
        return;
    }
    // The list is read again, so the deleted row disappears and the grid goes back to its first
    // row.
    abreLista();
    MostraMensagem(u"SUCESSO"_s, u"PROFISSONAL EXCLUÍDO COM SUCESSO!"_s, Icone::Informacao);
}
