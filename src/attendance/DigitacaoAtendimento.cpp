// The attendance window's entry sub-pages: every field's check on leaving,
// its lookup and its keys. The checks themselves are VerificacaoCampos';
// here they are carried out on the screen.

#include "attendance/ModeloAcoes.h"
#include "attendance/PaginasAtendimento.h"
#include "attendance/UCadastroAtendimento.h"
#include "data/UDMJUVO.h"
#include "ui/Entrada.h"
#include "ui/ULocaliza.h"
#include "util/Mensagens.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace
{

using C = CampoAtendimento;

// Wires the attendance window's entry pages to the field checks and to the lookups. ligaDigitacao
// runs once: it gives each checked field its check through Entrada, records the lookup fields in
// m_campos for the key filter teclaDaDigitacao, and connects the lookup buttons, the description
// updates and the action editor. Leaving a field runs verifica, which gets a result from
// verificacao and hands it to aplica. aplica writes the result to the screen and the record, shows
// its messages and moves the cursor. abreConsulta runs a lookup modally, writes the chosen code,
// then checks and moves on the same way. While Transicao holds m_transicao set, verifica lets
// every field pass, so the window's own writes are not taken for the user leaving a field.
bool tecla(QEvent *evento, Qt::Key k)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    auto *t = static_cast<QKeyEvent *>(evento);
    return t->key() == k && (t->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The fields with a lookup (F1 and its button, Esc closing the window), the
// lookup each opens and the column taken from the chosen row.
struct ConsultaDoCampo {
    C campo;
    MembroLocaliza membro;
    // Column read from the row chosen in the lookup; both CID fields read the same column.
    const char16_t *coluna;
};
// consultaDe returns the first entry for a field, and ligaDigitacao walks every entry to install
// the key filter on each listed field.
constexpr ConsultaDoCampo kConsultas[] = {
    {C::Nacionalidade, MembroLocaliza::Nacionalidade, u"CO_NACIONALIDADE"},
    {C::RacaCor, MembroLocaliza::RacaCor, u"CO_RACA_COR"},
    {C::Etnia, MembroLocaliza::Etnia, u"CO_ETNIA"},
    {C::CEP, MembroLocaliza::CEP, u"CO_CEP"},
    {C::TipoLogradouro, MembroLocaliza::Logradouro, u"CO_TIPO_LOGRADOURO"},
    {C::Origem, MembroLocaliza::OrigemPSI, u"CO_ORIGEM_PSI"},
    {C::CIDPrincipal, MembroLocaliza::CID, u"CO_CID"},
    {C::CIDCausas, MembroLocaliza::CID, u"CO_CID"},
    {C::Destino, MembroLocaliza::DestinoPSI, u"CO_DESTINO_PSI"},
    {C::Procedimento, MembroLocaliza::Procedimento, u"CO_PROCEDIMENTO"},
    {C::CNSProfissional, MembroLocaliza::Profissional, u"NU_CNS"},
    {C::CBO, MembroLocaliza::Cbo, u"CO_CBO"},
    {C::Equipe, MembroLocaliza::Equipe, u"CO_INE"},
};

// Linear search over the thirteen entries; nullptr means the field has no lookup, so
// teclaDaDigitacao leaves F1 and Esc alone and abreConsulta does nothing.
const ConsultaDoCampo *consultaDe(C campo)
{
    for (const ConsultaDoCampo &c : kConsultas)
        if (c.campo == campo)
            return &c;
    return nullptr;
}

// Where the cursor goes once a lookup of the sub-pages has answered.
C depoisDaConsulta(C campo)
{
    // Any field not listed gives Nenhum, for which CampoDe returns nullptr.
    switch (campo) {
    case C::Nacionalidade:
        return C::RacaCor;
    case C::RacaCor:
        return C::Etnia;
    case C::Etnia:
        return C::Mae;
    case C::CEP:
        return C::TipoLogradouro;
    case C::TipoLogradouro:
        return C::Endereco;
    case C::Origem:
        return C::CIDPrincipal;
    case C::CIDCausas:
        return C::Cobertura;
    case C::Destino:
        return C::AvancarAtendimento;
    default:
        return C::Nenhum;
    }
}

bool doEditor(C campo)
{
    // Relies on the enumeration order: every value from Procedimento onward counts as a field of
    // the action editor.
    return campo >= C::Procedimento;
}

// The code fields and the tables of what they stand for.
struct Descricao {
    C campo;
    TabelaDescricao tabela;
};
// Each field here gets its description refreshed by descreve on every text change; CEP has a
// lookup but no table here, and its residence is shown by mostraResidencia instead.
constexpr Descricao kDescricoes[] = {
    {C::Nacionalidade, TabelaDescricao::Nacionalidade},
    {C::RacaCor, TabelaDescricao::RacaCor},
    {C::Etnia, TabelaDescricao::Etnia},
    {C::TipoLogradouro, TabelaDescricao::TipoLogradouro},
    {C::Origem, TabelaDescricao::OrigemPSI},
    {C::CIDPrincipal, TabelaDescricao::CID},
    {C::CIDCausas, TabelaDescricao::CID},
    {C::Destino, TabelaDescricao::DestinoPSI},
};

} // namespace

// Maps each field value to its widget on one of the three pages, so the pages must exist before
// any call; Nenhum, and any value outside the switch, gives nullptr.
QWidget *TFrmCadastroAtendimento::CampoDe(CampoAtendimento campo) const
{
    const TPagUsuario *u = PagUsuario;
    const TPagAtendimento *a = PagAtendimento;
    const TPagAcoes *e = PagAcoes;
    switch (campo) {
    case C::Nenhum:
        return nullptr;
    case C::Prontuario:
        return u->EdtProntuario;
    case C::Nome:
        return u->EdtNome;
    case C::Sexo:
        return u->EdtSexo;
    case C::Nascimento:
        return u->MskNascimento;
    case C::Nacionalidade:
        return u->EdtNacionalidade;
    case C::RacaCor:
        return u->EdtRacaCor;
    case C::Etnia:
        return u->EdtEtnia;
    case C::Mae:
        return u->EdtNomeMae;
    case C::Responsavel:
        return u->EdtNomeResponsavel;
    case C::CEP:
        return u->MskCEP;
    case C::TipoLogradouro:
        return u->EdtTipoLogradouro;
    case C::Endereco:
        return u->EdtEndereco;
    case C::Numero:
        return u->EdtNumero;
    case C::Complemento:
        return u->EdtComplemento;
    case C::Bairro:
        return u->EdtBairro;
    case C::Celular:
        return u->EdtCelular;
    case C::Telefone:
        return u->EdtTelefone;
    case C::Email:
        return u->EdtEmail;
    case C::SituacaoRua:
        return u->EdtSituacaoRua;
    case C::AvancarUsuario:
        return u->BtnAvancar;
    case C::Origem:
        return a->EdtOrigem;
    case C::CIDPrincipal:
        return a->EdtCIDPrincipal;
    case C::CIDCausas:
        return a->EdtCIDCausas;
    case C::Cobertura:
        return a->EdtCobertura;
    case C::CNESUSF:
        return a->EdtCNESUSF;
    case C::Destino:
        return a->EdtDestino;
    case C::DataConclusao:
        return a->MskDataConclusao;
    case C::AvancarAtendimento:
        return a->BtnAvancar;
    case C::Procedimento:
        return e->MskProcedimento;
    case C::DataRealizacao:
        return e->MskDataRealizacao;
    case C::Quantidade:
        return e->EdtQuantidade;
    case C::Servico:
        return e->LstServico;
    case C::Classificacao:
        return e->LstClassificacao;
    case C::CNSProfissional:
        return e->EdtCNSProfissional;
    case C::CBO:
        return e->EdtCBO;
    case C::Equipe:
        return e->EdtEquipe;
    case C::Local:
        return e->EdtLocal;
    case C::Autorizacao:
        return e->MskAutorizacao;
    case C::InserirLinha:
        return e->BtnInserirLinha;
    }
    return nullptr;
}

// Empty for any field whose widget is not a QLineEdit, and for Nenhum, so a check of such a field
// sees an empty string.
QString TFrmCadastroAtendimento::texto(CampoAtendimento campo) const
{
    auto *e = qobject_cast<QLineEdit *>(CampoDe(campo));
    return e ? e->text() : QString();
}

// Must run once, after the pages are built: filling m_campos is what tells teclaDaDigitacao that
// the wiring is done, and the editor is started last.
void TFrmCadastroAtendimento::ligaDigitacao()
{
    // Every field that is checked on leaving, with the check.
    const C verificados[] = {C::Nome,
                             C::Sexo,
                             C::Nascimento,
                             C::Nacionalidade,
                             C::RacaCor,
                             C::Etnia,
                             C::Mae,
                             C::CEP,
                             C::TipoLogradouro,
                             C::Endereco,
                             C::Bairro,
                             C::SituacaoRua,
                             C::Origem,
                             C::CIDPrincipal,
                             C::CIDCausas,
                             C::Cobertura,
                             C::CNESUSF,
                             C::Destino,
                             C::Procedimento,
                             C::DataRealizacao,
                             C::Quantidade,
                             C::Servico,
                             C::CNSProfissional,
                             C::CBO,
                             C::Equipe,
                             C::Local,
                             C::Autorizacao};
    // Each registered check calls verifica with the field captured by value, so every lambda keeps
    // its own field.
    for (C c : verificados)
        Entrada->verificaAoSair(CampoDe(c), [this, c] { return verifica(c); });

    // The window filters each lookup field's events, and m_campos tells teclaDaDigitacao which
    // field a key came from.
    for (const ConsultaDoCampo &c : kConsultas) {
        QWidget *w = CampoDe(c.campo);
        m_campos.insert(w, c.campo);
        w->installEventFilter(this);
    }
    // Nascimento has no lookup but is filtered as well, so the Up key can move back from it.
    m_campos.insert(PagUsuario->MskNascimento, C::Nascimento);
    PagUsuario->MskNascimento->installEventFilter(this);

    const std::pair<QToolButton *, C> botoes[] = {{PagUsuario->BtnNacionalidade, C::Nacionalidade},
                                                  {PagUsuario->BtnRacaCor, C::RacaCor},
                                                  {PagUsuario->BtnEtnia, C::Etnia},
                                                  {PagUsuario->BtnCEP, C::CEP},
                                                  {PagUsuario->BtnTipoLogradouro, C::TipoLogradouro},
                                                  {PagAtendimento->BtnOrigem, C::Origem},
                                                  {PagAtendimento->BtnCIDPrincipal, C::CIDPrincipal},
                                                  {PagAtendimento->BtnCIDCausas, C::CIDCausas},
                                                  {PagAtendimento->BtnDestino, C::Destino},
                                                  {PagAcoes->BtnProcedimento, C::Procedimento},
                                                  {PagAcoes->BtnProfissional, C::CNSProfissional},
                                                  {PagAcoes->BtnCBO, C::CBO},
                                                  {PagAcoes->BtnEquipe, C::Equipe}};
    // Each button opens the same lookup as F1 on its field; the profissional button fills
    // CNSProfissional.
    for (const auto &[b, campo] : botoes)
        connect(b, &QToolButton::clicked, this, [this, c = campo] { abreConsulta(c); });

    // The static_cast requires every field in kDescricoes to be a QLineEdit in CampoDe's mapping.
    for (const Descricao &d : kDescricoes)
        connect(static_cast<QLineEdit *>(CampoDe(d.campo)), &QLineEdit::textChanged, this,
                [this, c = d.campo] { descreve(c); });

    // The action editor.
    TPagAcoes *p = PagAcoes;
    // Editing a code empties the description beside it, so an old name never stands next to a
    // changed code; a lookup or the CBO check writes it again.
    connect(p->MskProcedimento, &QLineEdit::textChanged, p->EdtNomeProcedimento, &QLineEdit::clear);
    connect(p->EdtCBO, &QLineEdit::textChanged, p->EdtDsCBO, &QLineEdit::clear);
    connect(p->EdtLocal, &QLineEdit::textChanged, p->EdtDsCBO, &QLineEdit::clear);
    connect(p->EdtEquipe, &QLineEdit::textChanged, this, [p] {
        p->EdtNomeEquipe->clear();
        p->EdtTipoEquipe->clear();
    });
    connect(p->BtnInserirLinha, &QPushButton::clicked, this, [this] { InserirLinha(); });
    connect(p->BtnCancelarLinha, &QPushButton::clicked, this, [this] { CancelarLinha(); });
    // The grid's viewport is filtered apart from the grid, because mouse double clicks reach the
    // viewport and key presses reach the view.
    for (QObject *o : {static_cast<QObject *>(p->LstServico), static_cast<QObject *>(p->LstClassificacao),
                       static_cast<QObject *>(p->GrdAcoes), static_cast<QObject *>(p->GrdAcoes->viewport())})
        o->installEventFilter(this);
    iniciaEditor();
}

// ------------------------------------------------------------------ keys

bool TFrmCadastroAtendimento::teclaDaDigitacao(QObject *objeto, QEvent *evento)
{
    // Not yet while the window is being built.
    if (m_campos.isEmpty())
        return false;
    TPagAcoes *p = PagAcoes;
    // A line of the grid is opened by a double click or Enter, deleted by
    // the Delete key.
    if (objeto == p->GrdAcoes->viewport() && evento->type() == QEvent::MouseButtonDblClick) {
        const QModelIndex clicado =
            p->GrdAcoes->indexAt(static_cast<QMouseEvent *>(evento)->position().toPoint());
        if (clicado.isValid())
            AbreLinha(clicado.row());
        // The double click is consumed even off any row, so the view never handles it itself.
        return true;
    }
    if (objeto == p->GrdAcoes) {
        if (tecla(evento, Qt::Key_Delete)) {
            ExcluiLinha();
            return true;
        }
        // tecla ignores the keypad modifier, so the keypad Enter opens the current line as well;
        // any other key is left to the grid.
        if (tecla(evento, Qt::Key_Return) || tecla(evento, Qt::Key_Enter)) {
            const QModelIndex atual = p->GrdAcoes->currentIndex();
            if (atual.isValid())
                AbreLinha(atual.row());
            return true;
        }
        return false;
    }
    if ((objeto == p->LstServico || objeto == p->LstClassificacao) && tecla(evento, Qt::Key_Delete)) {
        // Delete leaves the box with no item chosen (index -1) instead of picking an entry.
        static_cast<QComboBox *>(objeto)->setCurrentIndex(-1);
        return true;
    }
    const auto it = m_campos.constFind(objeto);
    // Only key presses on a recorded field go on; any other object or event is left to Qt.
    if (it == m_campos.cend() || evento->type() != QEvent::KeyPress)
        return false;
    const C campo = it.value();
    const bool consulta = consultaDe(campo) != nullptr;
    if (consulta && tecla(evento, Qt::Key_F1)) {
        abreConsulta(campo);
        return true;
    }
    if (consulta && tecla(evento, Qt::Key_Escape)) {
        // Esc closes the whole window through its close button, so clicking it and Esc run the
        // same code.
        BtnFechar->click();
        return true;
    }
    // CBO and Equipe go back only by Shift+Tab.
    const bool sobe = (consulta && campo != C::CBO && campo != C::Equipe) || campo == C::Nascimento;
    if (sobe && tecla(evento, Qt::Key_Up)) {
        // Up is turned into a Shift+Tab press sent straight to the same field, so focus moves back
        // as with Shift+Tab and the Up itself is swallowed.
        QKeyEvent volta(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
        QApplication::sendEvent(objeto, &volta);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- checks

VerificacaoCampo TFrmCadastroAtendimento::verificacao(CampoAtendimento campo)
{
    const QDate admissao = DMAtendimento.Cabecalho.DataAdmissao();
    switch (campo) {
    case C::Nome:
        return Digitacao::VerificaNomePaciente(texto(C::Nome));
    case C::Sexo:
        return Digitacao::VerificaSexo(texto(C::Sexo));
    case C::Nascimento:
        return Digitacao::VerificaNascimento(texto(C::Nascimento), admissao);
    case C::Nacionalidade:
        return Digitacao::VerificaNacionalidade(texto(C::Nacionalidade));
    case C::RacaCor:
        return Digitacao::VerificaRacaCor(texto(C::RacaCor), texto(C::Etnia), admissao);
    case C::Etnia:
        return Digitacao::VerificaEtnia(texto(C::Etnia), texto(C::RacaCor), texto(C::Nacionalidade));
    case C::Mae:
        return Digitacao::VerificaMae(texto(C::Mae), texto(C::Nascimento), texto(C::Nome),
                                      texto(C::Responsavel), DMAtendimento.DM().DataSessao);
    case C::CEP:
        return Digitacao::VerificaCEP(texto(C::CEP));
    case C::TipoLogradouro:
        return Digitacao::VerificaTipoLogradouro(texto(C::TipoLogradouro));
    case C::Endereco:
        return Digitacao::VerificaEndereco(texto(C::Endereco));
    case C::Bairro:
        return Digitacao::VerificaBairro(texto(C::Bairro));
    case C::SituacaoRua:
        return Digitacao::VerificaSituacaoRua(texto(C::SituacaoRua));
    case C::Origem:
        return Digitacao::VerificaOrigem(texto(C::Origem));
    case C::CIDPrincipal:
        return Digitacao::VerificaCIDPrincipal(texto(C::CIDPrincipal));
    case C::CIDCausas:
        return Digitacao::VerificaCIDCausas(texto(C::CIDCausas));
    case C::Cobertura:
        return Digitacao::VerificaCobertura(texto(C::Cobertura));
    case C::CNESUSF:
        return Digitacao::VerificaCNESUSF(texto(C::CNESUSF));
    case C::Destino:
        return Digitacao::VerificaDestino(texto(C::Destino));
    case C::DataConclusao:
        return Digitacao::VerificaDataConclusao(texto(C::DataConclusao), admissao);
    case C::DataRealizacao:
        // The closing date comes from the current record, not from a field on the screen.
        return Digitacao::VerificaDataRealizacao(
            texto(C::DataRealizacao), admissao,
            DMAtendimento.ClntCadastroAtendimento.Valor(u"DT_ENCERRAMENTO"_s).toDate());
    case C::CNSProfissional:
        return Digitacao::VerificaCNSProfissional(texto(C::CNSProfissional));
    case C::CBO: {
        QString descricao;
        const VerificacaoCampo r = Digitacao::VerificaCBO(texto(C::CBO), ExigeCBO, texto(C::Procedimento),
                                                          DMAtendimento.Cabecalho.Competencia(), &descricao);
        // CBO is the one check that also writes to the screen: whatever description VerificaCBO
        // gives is shown, whether the check passes or not.
        PagAcoes->EdtDsCBO->setText(descricao);
        PagAcoes->EdtDsCBO->setCursorPosition(0);
        return r;
    }
    case C::Local:
        return Digitacao::VerificaLocal(texto(C::Local));
    case C::Autorizacao:
        return Digitacao::VerificaAutorizacao(texto(C::Autorizacao), ExigeAutorizacao,
                                              DMAtendimento.DM().CompetenciaAtual);
    default:
        // Fields with no check of their own get a default result; verifica handles Procedimento,
        // Servico, Quantidade and Equipe before reaching here.
        return {};
    }
}

bool TFrmCadastroAtendimento::verifica(CampoAtendimento campo)
{
    // While the window itself is changing fields, or with no record row, there is nothing to check
    // and every field passes.
    if (m_transicao || !DMAtendimento.ClntCadastroAtendimento.TemLinha())
        return true;
    switch (campo) {
    case C::Procedimento:
        return verificaProcedimento();
    case C::Servico:
        return verificaServico();
    case C::Quantidade:
        // An empty quantity is none.
        if (PagAcoes->EdtQuantidade->text().trimmed().isEmpty())
            PagAcoes->EdtQuantidade->setText(u"0"_s);
        return true;
    case C::Equipe:
        mostraEquipe();
        return true;
    case C::Nascimento:
        // The date goes into the record as it is left (when it is one).
        Campos->Recolhe(PagUsuario->MskNascimento);
        // break and not return: once the date is collected, the ordinary check still runs.
        break;
    default:
        break;
    }
    VerificacaoCampo r;
    try {
        r = verificacao(campo);
    } catch (const ErroBanco &e) {
        erroBanco(e.texto());
        // A database error during a check is reported and the field passes instead of holding the
        // cursor.
        return true;
    }
    // avancar is false here, so the cursor is sent to a following field only if the user already
    // went on to the next stop.
    return aplica(campo, r, false).valido;
}

bool TFrmCadastroAtendimento::avancando(CampoAtendimento campo) const
{
    // The cursor went on to the next stop of the page (Enter, Tab), not
    // somewhere the user chose.
    QWidget *w = CampoDe(campo);
    // Climbs from the field to its nearest TPaginaDigitacao; that first page alone decides.
    for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
        auto *pagina = qobject_cast<TPaginaDigitacao *>(p);
        if (!pagina)
            continue;
        const QList<QWidget *> ordem = pagina->OrdemDosCampos();
        // A field missing from the order gives indexOf+1 = 0 and the loop stops at once; disabled
        // fields and those without Tab focus are skipped. E.g. order [A, B disabled, C]: leaving A
        // counts as advancing only if C has the focus.
        for (qsizetype i = ordem.indexOf(w) + 1; i > 0 && i < ordem.size(); ++i) {
            QWidget *seguinte = ordem.at(i);
            if (seguinte->isEnabled() && (seguinte->focusPolicy() & Qt::TabFocus))
                return QApplication::focusWidget() == seguinte;
        }
        return false;
    }
    return false;
}

TFrmCadastroAtendimento::Aplicacao TFrmCadastroAtendimento::aplica(CampoAtendimento campo,
                                                                   const VerificacaoCampo &r, bool avancar)
{
    // Returns whether the check passed and whether the cursor was moved, which abreConsulta uses
    // to pick the next field.
    Aplicacao a;
    a.valido = r.valido;
    QWidget *w = CampoDe(campo);
    // Decided before any field is changed, while the focus still shows where the user went.
    const bool adiante = avancar || avancando(campo);
    {
        // The window rewrites and closes fields: none of that is the user
        // leaving one.
        Transicao t(m_transicao);
        auto *e = qobject_cast<QLineEdit *>(w);
        // The field is rewritten only when the check asks and the text differs, with the cursor at
        // the start so a long value shows from its beginning.
        if (r.reescreve && e && e->text() != r.texto) {
            e->setText(r.texto);
            e->setCursorPosition(0);
        }
        // Fields the check fills in are also collected into the record, and one left empty is
        // painted as valid.
        for (auto it = r.textos.begin(); it != r.textos.end(); ++it)
            if (auto *o = qobject_cast<QLineEdit *>(CampoDe(it.key()))) {
                o->setText(it.value());
                o->setCursorPosition(0);
                Campos->Recolhe(o);
                if (o->text().isEmpty())
                    PintaCampo(o, true);
            }
        // Columns set by the check change the residence, so UF and municipality are shown again,
        // but only when at least one column was set.
        if (!r.colunas.isEmpty()) {
            for (auto it = r.colunas.begin(); it != r.colunas.end(); ++it)
                DMAtendimento.ClntCadastroAtendimento.DefineValor(it.key(), it.value());
            mostraResidencia();
        }
        for (auto it = r.habilita.begin(); it != r.habilita.end(); ++it)
            if (QWidget *o = CampoDe(it.key()))
                o->setEnabled(it.value());
    }
    // The cursor goes back to the field the result names, or else to the checked field.
    QWidget *retorno = r.retorno == C::Nenhum ? w : CampoDe(r.retorno);
    if (!r.caixas.isEmpty() && retorno != w)
        PintaCampo(retorno, false);
    // Messages show in order; a question answered no sends the cursor back at once and skips the
    // remaining messages and the moves below, while a plain warning just shows.
    for (const CaixaCampo &caixa : r.caixas) {
        if (!caixa.pergunta) {
            Aviso(caixa.texto);
        } else if (!PerguntaSimNao(u"AVISO"_s, caixa.texto, Resposta::Nao)) {
            voltaPara(retorno);
            a.moveu = true;
            return a;
        }
    }
    // volta comes before seguinte, and seguinte is followed only when advancing, so a user who
    // clicked elsewhere is not pulled to the next field.
    if (r.volta) {
        voltaPara(retorno);
        a.moveu = true;
    } else if (r.seguinte != C::Nenhum && adiante) {
        voltaPara(CampoDe(r.seguinte));
        a.moveu = true;
    }
    return a;
}

// ------------------------------------------------------------- displays

void TFrmCadastroAtendimento::descreve(CampoAtendimento campo)
{
    // ds stays null only on the default path, which returns, so the loop below always has a box to
    // write to.
    QLineEdit *ds = nullptr;
    switch (campo) {
    case C::Nacionalidade:
        ds = PagUsuario->EdtDsNacionalidade;
        break;
    case C::RacaCor:
        ds = PagUsuario->EdtDsRacaCor;
        break;
    case C::Etnia:
        ds = PagUsuario->EdtDsEtnia;
        break;
    case C::TipoLogradouro:
        ds = PagUsuario->EdtDsTipoLogradouro;
        break;
    case C::Origem:
        ds = PagAtendimento->EdtDsOrigem;
        break;
    case C::CIDPrincipal:
        ds = PagAtendimento->EdtDsCIDPrincipal;
        break;
    case C::CIDCausas:
        ds = PagAtendimento->EdtDsCIDCausas;
        break;
    case C::Destino:
        ds = PagAtendimento->EdtDsDestino;
        break;
    default:
        return;
    }
    // The code is looked up in the field's own table; both CID fields use the CID table.
    for (const Descricao &d : kDescricoes)
        if (d.campo == campo) {
            ds->setText(DescricaoCodigo(d.tabela, texto(campo)));
            ds->setCursorPosition(0);
        }
}

void TFrmCadastroAtendimento::mostraResidencia()
{
    const BufferAtendimento &r = DMAtendimento.ClntCadastroAtendimento;
    // Without a record row both boxes are emptied; otherwise the municipality code is shown with
    // its name.
    const bool tem = r.TemLinha();
    PagUsuario->EdtUF->setText(tem ? r.Texto(u"SG_UF"_s) : QString());
    PagUsuario->EdtMunicipio->setText(tem ? MunicipioComNome(r.Texto(u"CO_MUNICIPIO"_s)) : QString());
    PagUsuario->EdtMunicipio->setCursorPosition(0);
}

// --------------------------------------------------------------- lookups

void TFrmCadastroAtendimento::abreConsulta(CampoAtendimento campo)
{
    const ConsultaDoCampo *consulta = consultaDe(campo);
    auto *e = qobject_cast<QLineEdit *>(CampoDe(campo));
    // Does nothing for a field with no lookup or not a line edit, while a lookup is open, outside
    // entry, on a disabled field or with no record row.
    if (!consulta || !e || m_localizando || !NaDigitacao() || !e->isEnabled() ||
        !DMAtendimento.ClntCadastroAtendimento.TemLinha())
        return;
    QVariantMap escolhido;
    {
        // m_localizando stops F1 or a button from opening a second lookup while this one runs, and
        // the dialog is scoped so it is gone before any field is written.
        m_localizando = true;
        TFrmLocaliza f(consulta->membro, this);
        const bool aceito = ExecutaModal(f) == QDialog::Accepted;
        m_localizando = false;
        if (aceito)
            escolhido = f.Escolhido();
    }
    const auto valor = [&escolhido](const QString &coluna) {
        // A column the chosen row lacks gives an empty string; every value is trimmed.
        return escolhido.value(coluna).toString().trimmed();
    };
    if (!escolhido.isEmpty()) {
        // Written under Transicao, so any check set off by these writes lets the field pass; the
        // field shows valid until its own check below.
        Transicao t(m_transicao);
        e->setText(valor(QString::fromUtf16(consulta->coluna)));
        e->setCursorPosition(0);
        PintaCampo(e, true);
        switch (campo) {
        case C::CEP:
            // The residence of the postal code chosen, as it is listed.
            DMAtendimento.ClntCadastroAtendimento.DefineValor(u"CO_MUNICIPIO"_s, valor(u"CO_MUNICIPIO"_s));
            DMAtendimento.ClntCadastroAtendimento.DefineValor(u"SG_UF"_s, valor(u"SG_UF"_s));
            mostraResidencia();
            break;
        case C::Procedimento:
            PagAcoes->EdtNomeProcedimento->setText(valor(u"NO_PROCEDIMENTO"_s));
            PagAcoes->EdtNomeProcedimento->setCursorPosition(0);
            break;
        case C::CBO:
            PagAcoes->EdtDsCBO->setText(valor(u"DS_CBO"_s));
            PagAcoes->EdtDsCBO->setCursorPosition(0);
            break;
        case C::Equipe:
            PagAcoes->EdtNomeEquipe->setText(valor(u"NO_EQUIPE"_s));
            PagAcoes->EdtNomeEquipe->setCursorPosition(0);
            PagAcoes->EdtTipoEquipe->setText(valor(u"TP_EQUIPE"_s));
            break;
        default:
            break;
        }
    }
    // The editor's fields keep the cursor, to be checked when left; so do
    // the CID of the diagnosis and a street type not chosen.
    if (doEditor(campo) || campo == C::CIDPrincipal || (campo == C::TipoLogradouro && escolhido.isEmpty())) {
        Transicao t(m_transicao);
        // Focus is moved under Transicao, so it sets off no check; the field is checked when the
        // user leaves it.
        e->setFocus();
        return;
    }
    // The window may come back to the front only later: the field is
    // checked here rather than by the cursor leaving it.
    VerificacaoCampo r;
    try {
        r = verificacao(campo);
    } catch (const ErroBanco &erro) {
        // On a database error the result stays at its default and is still applied.
        erroBanco(erro.texto());
    }
    // avancar true lets the result's seguinte move the cursor although the user did not tab;
    // failing that, e.g. after choosing a nationality, depoisDaConsulta sends it to RacaCor.
    const Aplicacao a = aplica(campo, r, true);
    // The lookup field's colour follows the outcome of its check.
    PintaCampo(e, a.valido);
    if (!a.moveu)
        voltaPara(CampoDe(depoisDaConsulta(campo)));
}
