/*
 * Builds the attendance window's typing pages and the helpers they share. FiltroTeclas watches
 * every key press in the application and swallows any character that a line edit (or an editable
 * combo's edit) of its own window refuses. CamposLigados ties line edits to record columns,
 * writing typed text into the record and showing the record back. The factory functions make sized
 * inputs, read-only displays, stretching descriptions and consultation buttons. TPaginaDigitacao
 * lays a page out as a labelled grid and collects focusable widgets in the order added; each page
 * constructor creates its fields, binds them, adds its rows, and calls Fecha last to chain the tab
 * order.
 */
#include "attendance/PaginasAtendimento.h"

#include "attendance/ModeloAcoes.h"
#include "attendance/RegistroAtendimento.h"
#include "attendance/UDMAtendimento.h"
#include "ui/Entrada.h"
#include "ui/Grades.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// Dynamic property names set on widgets: the first marks a field that accepts e-mail characters,
// the second marks a description that fechaLinha stretches.
const char *const kEmail = "teclasEmail";
const char *const kDescricao = "descricao";

// Width from that many 'M's, taken as the widest letter, plus 14 pixels for the frame; zero or
// fewer characters leave the width free.
void larguraEmCaracteres(QLineEdit *e, int caracteres)
{
    if (caracteres <= 0)
        return;
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(caracteres, u'M')) + 14);
}

} // namespace

// ------------------------------------------------------------------- keys

FiltroTeclas::FiltroTeclas(QWidget *janela) : QObject(janela), m_janela(janela)
{
    // Fields created later are reached through the application filter.
    qApp->installEventFilter(this);
}

bool FiltroTeclas::TeclaAceita(const QKeyEvent *tecla, bool email)
{
    // Shift and keypad flags are dropped, so Ctrl+Shift+C counts as Ctrl+C and keypad digits as
    // ordinary digits.
    const Qt::KeyboardModifiers mods = tecla->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods & Qt::ControlModifier) {
        // Copy and paste; the other control letters are characters too.
        if (tecla->key() >= Qt::Key_A && tecla->key() <= Qt::Key_Z)
            return tecla->key() == Qt::Key_C || tecla->key() == Qt::Key_V;
        // Ctrl with a non-letter key (arrows, Home, and so on) is not blocked.
        return true;
    }
    // Keys without a character (arrows, Tab, function keys) are not typing.
    for (QChar c : tecla->text()) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            continue; // Backspace, Enter, Esc, Tab, Delete
        // Each printable character of the key must pass CaractereAceito; the e-mail flag lets an
        // e-mail field admit its extra characters. A key whose text is empty falls through and is
        // accepted.
        if (!CaractereAceito(c, email))
            return false;
    }
    return true;
}

bool FiltroTeclas::eventFilter(QObject *objeto, QEvent *evento)
{
    // Anything but a key press passes untouched.
    if (evento->type() != QEvent::KeyPress)
        return false;
    auto *campo = qobject_cast<QLineEdit *>(objeto);
    if (!campo) {
        auto *lista = qobject_cast<QComboBox *>(objeto);
        // A non-editable combo has no edit to guard, so its keys pass.
        campo = lista && lista->isEditable() ? lista->lineEdit() : nullptr;
    }
    // The filter is application-wide, so this window check keeps other windows' fields unaffected.
    if (!campo || campo->window() != m_janela)
        return false;
    // Returning true consumes the key, so a refused character never reaches the field.
    return !TeclaAceita(static_cast<QKeyEvent *>(evento), campo->property(kEmail).toBool());
}

void AceitaTeclasDeEmail(QLineEdit *campo)
{
    // Read by eventFilter on each key press, so marking the field at any time takes effect on the
    // next key.
    campo->setProperty(kEmail, true);
}

// ---------------------------------------------------------------- binding

CamposLigados::CamposLigados(BufferAtendimento &registro, QObject *parent)
    : QObject(parent), m_registro(registro)
{
}

void CamposLigados::Liga(QLineEdit *campo, const QString &coluna)
{
    // m_campos keeps the binding order, which is the order Mostra fills and RecolheTodos
    // validates.
    m_campos << campo;
    m_colunas.insert(campo, coluna);
    connect(campo, &QLineEdit::textChanged, this, [this, campo] {
        // While Mostra fills the fields, m_mostrando stops the record from being written back.
        // Date columns are not written on each keystroke, because a half-typed date is incomplete;
        // they reach the record through Recolhe.
        if (m_mostrando || m_registro.EhData(m_colunas.value(campo)))
            return;
        m_registro.DefineTexto(m_colunas.value(campo), campo->text());
    });
    // A destroyed field is forgotten, so neither Mostra nor RecolheTodos touches a dangling
    // pointer.
    connect(campo, &QObject::destroyed, this, [this, campo] {
        m_campos.removeAll(campo);
        m_colunas.remove(campo);
    });
}

void CamposLigados::Mostra()
{
    // The flag is raised around the whole loop, so each setText below fires textChanged without
    // writing to the record.
    m_mostrando = true;
    for (QLineEdit *e : std::as_const(m_campos)) {
        // With no current line every bound field is cleared; otherwise it gets the column's
        // displayed text, scrolled to its start.
        e->setText(m_registro.TemLinha() ? m_registro.TextoExibido(m_colunas.value(e)) : QString());
        e->setCursorPosition(0);
    }
    m_mostrando = false;
}

bool CamposLigados::Recolhe(QLineEdit *campo)
{
    // Nothing to store, or a field not bound here, counts as accepted.
    if (!m_registro.TemLinha() || !m_colunas.contains(campo))
        return true;
    // DefineTexto's verdict: false means the record refused the text, so the caller can point at
    // this field.
    return m_registro.DefineTexto(m_colunas.value(campo), campo->text());
}

bool CamposLigados::RecolheTodos(QLineEdit **recusado)
{
    // Stops at the first refusal and hands back that field through recusado when the caller gives
    // a pointer; fields after it are not stored.
    for (QLineEdit *e : std::as_const(m_campos))
        if (!Recolhe(e)) {
            if (recusado)
                *recusado = e;
            return false;
        }
    return true;
}

// ------------------------------------------------------------------ pages

QLineEdit *CampoDeTexto(const QString &nome, int tamanho, bool maiusculas)
{
    // The name is set so the field can be found by objectName.
    auto *e = new QLineEdit;
    e->setObjectName(nome);
    if (tamanho > 0) {
        e->setMaxLength(tamanho);
        // maxLength keeps the full size, but the width is capped at 40 characters so long fields
        // do not widen the page.
        larguraEmCaracteres(e, std::min(tamanho, 40));
    }
    if (maiusculas)
        ConverteCaixa(e, Caixa::Maiuscula);
    return e;
}

QLineEdit *CampoComMascara(const QString &nome, const QString &mascara)
{
    auto *e = new QLineEdit;
    e->setObjectName(nome);
    e->setInputMask(mascara);
    // The width counts only the mask's pattern before ';'. For example, "00/00/0000;_" is sized to
    // ten '0's plus 18 pixels.
    const QString modelo = mascara.section(u';', 0, 0);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(modelo.size(), u'0')) + 18);
    return e;
}

QLineEdit *CampoDeExibicao(const QString &nome, int caracteres, bool digitos)
{
    auto *e = new QLineEdit;
    e->setObjectName(nome);
    // A display only: not editable, out of the Tab order, and painted with the window colour so it
    // does not read as an input.
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    e->setPalette(p);
    // Digit-only displays are sized by '0', which is narrower than 'M'. For example, the two-digit
    // team type gets two '0's plus 14 pixels.
    if (digitos && caracteres > 0)
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(caracteres, u'0')) + 14);
    else
        larguraEmCaracteres(e, caracteres);
    return e;
}

QLineEdit *CampoDeDescricao(const QString &nome, int caracteres)
{
    QLineEdit *e = CampoDeExibicao(nome);
    // A minimum rather than a fixed width: it may grow, and the property below makes fechaLinha
    // give it the rest of its row.
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(caracteres, u'M')) + 14);
    e->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    e->setProperty(kDescricao, true);
    return e;
}

QToolButton *BotaoConsulta(const QString &nome)
{
    auto *b = new QToolButton;
    b->setObjectName(nome);
    b->setText(u"..."_s);
    b->setToolTip(u"TECLE F1 PARA CONSULTAR"_s);
    // Kept out of the Tab order; the tooltip points the user to F1 instead.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

TPaginaDigitacao::TPaginaDigitacao(const QString &nome, const QString &titulo, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(nome);
    LblTitulo = new QLabel(titulo);
    LblTitulo->setObjectName(u"LblTitulo"_s);
    LblTitulo->setAlignment(Qt::AlignCenter);
    LblTitulo->setAutoFillBackground(true);
    QPalette p = LblTitulo->palette();
    // The page title is drawn as white bold text on a dark blue band.
    p.setColor(QPalette::Window, QColor(0x40, 0x40, 0x80));
    p.setColor(QPalette::WindowText, Qt::white);
    LblTitulo->setPalette(p);
    QFont f = LblTitulo->font();
    f.setBold(true);
    LblTitulo->setFont(f);
    LblTitulo->setContentsMargins(0, 4, 0, 4);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LblTitulo);
    m_grade = new QGridLayout;
    m_grade->setHorizontalSpacing(8);
    m_grade->setVerticalSpacing(6);
    // Column 0 holds the right-aligned labels and column 1 the inputs; only the inputs' column
    // takes spare width.
    m_grade->setColumnStretch(1, 1);
    layout->addLayout(m_grade, 1);
}

void TPaginaDigitacao::acrescenta(QHBoxLayout *h, QWidget *w, const QHash<QWidget *, QString> &rotulos,
                                  bool primeiro)
{
    // A label is added only for widgets named in rotulos. Except for the first widget of the row,
    // it gets a 12-pixel left gap so it separates from what precedes it.
    if (rotulos.contains(w)) {
        auto *r = new QLabel(rotulos.value(w));
        r->setBuddy(w);
        if (!primeiro)
            r->setContentsMargins(12, 0, 0, 0);
        h->addWidget(r);
    }
    h->addWidget(w);
    // Only focusable widgets join the tab chain, so buttons and displays with NoFocus are skipped.
    if (w->focusPolicy() != Qt::NoFocus)
        m_ordem << w;
}

void TPaginaDigitacao::Linha(const QString &rotulo, QWidget *primeiro, const QList<QWidget *> &resto,
                             const QHash<QWidget *, QString> &rotulos)
{
    // Right-aligned, so that every label ends beside its input however long
    // the column's longest one is.
    if (!rotulo.isEmpty()) {
        auto *l = new QLabel(rotulo);
        // The buddy gives an '&' in the label a shortcut that lands on the field.
        l->setBuddy(primeiro);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grade->addWidget(l, m_linha, 0);
    }
    auto *h = new QHBoxLayout;
    h->setSpacing(6);
    h->addWidget(primeiro);
    // The row's first widget joins the tab chain whatever its focus policy.
    m_ordem << primeiro;
    for (QWidget *w : resto)
        acrescenta(h, w, rotulos, false);
    fechaLinha(h);
    m_grade->addLayout(h, m_linha, 1);
    ++m_linha;
}

void TPaginaDigitacao::LinhaInteira(const QList<QWidget *> &campos, const QHash<QWidget *, QString> &rotulos)
{
    auto *h = new QHBoxLayout;
    h->setSpacing(6);
    for (QWidget *w : campos)
        acrescenta(h, w, rotulos, w == campos.first());
    fechaLinha(h);
    // Spans both grid columns, so a row without a left label starts at the page's edge.
    m_grade->addLayout(h, m_linha, 0, 1, 2);
    ++m_linha;
}

void TPaginaDigitacao::fechaLinha(QHBoxLayout *h)
{
    // A description takes the rest of the line; a line without one keeps
    // its inputs at the left.
    bool estica = false;
    // Each description in the row gets stretch factor 1.
    for (int i = 0; i < h->count(); ++i)
        if (QWidget *w = h->itemAt(i)->widget(); w && w->property(kDescricao).toBool()) {
            h->setStretchFactor(w, 1);
            estica = true;
        }
    if (!estica)
        h->addStretch(1);
}

void TPaginaDigitacao::Abaixo(QWidget *w, int estica)
{
    m_grade->addWidget(w, m_linha, 0, 1, 2);
    // A stretch above zero lets this row take vertical space; the action grid is added with 1.
    m_grade->setRowStretch(m_linha, estica);
    if (w->focusPolicy() != Qt::NoFocus)
        m_ordem << w;
    for (QWidget *filho : w->findChildren<QWidget *>())
        if (filho->focusPolicy() != Qt::NoFocus)
            m_ordem << filho;
    ++m_linha;
}

void TPaginaDigitacao::Fecha()
{
    // If the last row was not made to stretch, an empty row after it takes the spare height, so
    // the fields stay at the top of the page.
    if (m_grade->rowStretch(m_linha - 1) == 0)
        m_grade->setRowStretch(m_linha, 1);
    // Chains each collected widget to the next, so Tab follows the order in which the rows were
    // added.
    for (int i = 0; i + 1 < m_ordem.size(); ++i)
        setTabOrder(m_ordem.at(i), m_ordem.at(i + 1));
}

namespace
{

QPushButton *botaoDaPagina(const QString &nome, const QString &texto)
{
    auto *b = new QPushButton(texto);
    b->setObjectName(nome);
    // Not auto-default, so Enter in a field does not press the page's button.
    b->setAutoDefault(false);
    b->setMinimumWidth(110);
    return b;
}

} // namespace

TPagUsuario::TPagUsuario(CamposLigados &campos, QWidget *parent)
    : TPaginaDigitacao(u"PagUsuario"_s, u"IDENTIFICAÇÃO DO USUÁRIO"_s, parent)
{
    // The record number is kept as typed.
    EdtProntuario = CampoDeTexto(u"EdtProntuario"_s, 10, false);
    EdtNome = CampoDeTexto(u"EdtNome"_s, 30);
    EdtSexo = CampoDeTexto(u"EdtSexo"_s, 1);
    MskNascimento = CampoComMascara(u"MskNascimento"_s, u"00/00/0000;_"_s);
    EdtNacionalidade = CampoDeTexto(u"EdtNacionalidade"_s, 3);
    EdtRacaCor = CampoDeTexto(u"EdtRacaCor"_s, 2);
    EdtEtnia = CampoDeTexto(u"EdtEtnia"_s, 4);
    EdtNomeMae = CampoDeTexto(u"EdtNomeMae"_s, 30);
    EdtNomeResponsavel = CampoDeTexto(u"EdtNomeResponsavel"_s, 30);
    MskCEP = CampoComMascara(u"MskCEP"_s, u"00000-000;_"_s);
    EdtTipoLogradouro = CampoDeTexto(u"EdtTipoLogradouro"_s, 3);
    EdtEndereco = CampoDeTexto(u"EdtEndereco"_s, 30);
    EdtNumero = CampoDeTexto(u"EdtNumero"_s, 5);
    EdtComplemento = CampoDeTexto(u"EdtComplemento"_s, 10);
    EdtBairro = CampoDeTexto(u"EdtBairro"_s, 30);
    EdtCelular = CampoDeTexto(u"EdtCelular"_s, 15);
    EdtTelefone = CampoDeTexto(u"EdtTelefone"_s, 15);
    EdtEmail = CampoDeTexto(u"EdtEmail"_s, 40, false);
    // E-mail goes to lowercase and is marked so the key filter admits its characters.
    ConverteCaixa(EdtEmail, Caixa::Minuscula);
    AceitaTeclasDeEmail(EdtEmail);
    EdtSituacaoRua = CampoDeTexto(u"EdtSituacaoRua"_s, 1);
    BtnAvancar = botaoDaPagina(u"BtnAvancarUsuario"_s, u"Avançar"_s);

    BtnNacionalidade = BotaoConsulta(u"BtnNacionalidade"_s);
    BtnRacaCor = BotaoConsulta(u"BtnRacaCor"_s);
    BtnEtnia = BotaoConsulta(u"BtnEtnia"_s);
    BtnCEP = BotaoConsulta(u"BtnCEP"_s);
    BtnTipoLogradouro = BotaoConsulta(u"BtnTipoLogradouro"_s);
    EdtDsNacionalidade = CampoDeDescricao(u"EdtDsNacionalidade"_s, 40);
    EdtDsRacaCor = CampoDeDescricao(u"EdtDsRacaCor"_s, 40);
    EdtDsEtnia = CampoDeDescricao(u"EdtDsEtnia"_s, 40);
    EdtUF = CampoDeExibicao(u"EdtUF"_s, 2);
    EdtMunicipio = CampoDeDescricao(u"EdtMunicipio"_s, 40);
    EdtDsTipoLogradouro = CampoDeDescricao(u"EdtDsTipoLogradouro"_s, 40);

    // Each field paired with its record column; Liga below makes CamposLigados write typing there
    // and show the record back.
    const std::pair<QLineEdit *, const char16_t *> ligados[] = {
        {EdtProntuario, u"NU_PRONTUARIO"},
        {EdtNome, u"NO_PACIENTE"},
        {EdtSexo, u"TP_SEXO"},
        {MskNascimento, u"DT_NASCIMENTO"},
        {EdtNacionalidade, u"CO_NACIONALIDADE"},
        {EdtRacaCor, u"CO_RACA_COR"},
        {EdtEtnia, u"CO_ETNIA"},
        {EdtNomeMae, u"NO_PACIENTE_MAE"},
        {EdtNomeResponsavel, u"NO_PACIENTE_RESPONSAVEL"},
        {MskCEP, u"CO_CEP"},
        {EdtTipoLogradouro, u"CO_TIPO_LOGRADOURO"},
        {EdtEndereco, u"DS_LOGRADOURO"},
        {EdtNumero, u"NU_LOGRADOURO"},
        {EdtComplemento, u"DS_COMPLEMENTO"},
        {EdtBairro, u"DS_BAIRRO"},
        {EdtEmail, u"DS_EMAIL"},
        {EdtSituacaoRua, u"ST_PACIENTE_SITUACAO_RUA"},
    };
    for (const auto &[campo, coluna] : ligados)
        campos.Liga(campo, QString::fromUtf16(coluna));
    for (QLineEdit *e : {EdtNacionalidade, EdtRacaCor, EdtEtnia, MskCEP, EdtTipoLogradouro})
        e->setToolTip(u"TECLE F1 PARA CONSULTAR"_s);

    Linha(u"Prontuário"_s, EdtProntuario, {EdtNome}, {{EdtNome, u"Nome do Paciente"_s}});
    Linha(u"Sexo"_s, EdtSexo, {MskNascimento}, {{MskNascimento, u"Data Nascimento"_s}});
    Linha(u"Nacionalidade"_s, EdtNacionalidade, {BtnNacionalidade, EdtDsNacionalidade});
    Linha(u"Raça/Cor"_s, EdtRacaCor, {BtnRacaCor, EdtDsRacaCor});
    Linha(u"Etnia"_s, EdtEtnia, {BtnEtnia, EdtDsEtnia});
    Linha(u"Nome da Mãe"_s, EdtNomeMae);
    Linha(u"Nome do Responsável"_s, EdtNomeResponsavel);
    Linha(u"CEP"_s, MskCEP, {BtnCEP, EdtUF, EdtMunicipio},
          {{EdtUF, u"UF"_s}, {EdtMunicipio, u"Município"_s}});
    Linha(u"Tipo de Logradouro"_s, EdtTipoLogradouro, {BtnTipoLogradouro, EdtDsTipoLogradouro});
    Linha(u"Endereço"_s, EdtEndereco, {EdtNumero}, {{EdtNumero, u"Número"_s}});
    Linha(u"Complemento"_s, EdtComplemento, {EdtBairro}, {{EdtBairro, u"Bairro"_s}});
    Linha(u"Tel. Celular"_s, EdtCelular, {EdtTelefone}, {{EdtTelefone, u"Tel. Contato"_s}});
    Linha(u"E-mail"_s, EdtEmail, {EdtSituacaoRua}, {{EdtSituacaoRua, u"Em situação de rua?(S/N)"_s}});
    // An empty label leaves column 0 blank, so the button lines up under the inputs.
    Linha(QString(), BtnAvancar);
    Fecha();
}

QWidget *TPagUsuario::PrimeiroCampo() const
{
    // The field focus goes to when this page is shown first.
    return EdtProntuario;
}

TPagAtendimento::TPagAtendimento(CamposLigados &campos, QWidget *parent)
    : TPaginaDigitacao(u"PagAtendimento"_s, u"IDENTIFICAÇÃO DO ATENDIMENTO"_s, parent)
{
    EdtOrigem = CampoDeTexto(u"EdtOrigem"_s, 2);
    EdtCIDPrincipal = CampoDeTexto(u"EdtCIDPrincipal"_s, 4);
    EdtCIDCausas = CampoDeTexto(u"EdtCIDCausas"_s, 4);
    EdtCobertura = CampoDeTexto(u"EdtCobertura"_s, 1);
    EdtCNESUSF = CampoDeTexto(u"EdtCNESUSF"_s, 7);
    EdtDestino = CampoDeTexto(u"EdtDestino"_s, 2);
    MskDataConclusao = CampoComMascara(u"MskDataConclusao"_s, u"00/00/0000;_"_s);
    BtnAvancar = botaoDaPagina(u"BtnAvancarAtendimento"_s, u"Avançar"_s);
    BtnOrigem = BotaoConsulta(u"BtnOrigem"_s);
    BtnCIDPrincipal = BotaoConsulta(u"BtnCIDPrincipal"_s);
    BtnCIDCausas = BotaoConsulta(u"BtnCIDCausas"_s);
    BtnDestino = BotaoConsulta(u"BtnDestino"_s);
    EdtDsOrigem = CampoDeDescricao(u"EdtDsOrigem"_s, 40);
    EdtDsCIDPrincipal = CampoDeDescricao(u"EdtDsCIDPrincipal"_s, 50);
    EdtDsCIDCausas = CampoDeDescricao(u"EdtDsCIDCausas"_s, 50);
    EdtDsDestino = CampoDeDescricao(u"EdtDsDestino"_s, 40);
    const std::pair<QLineEdit *, const char16_t *> ligados[] = {
        {EdtOrigem, u"CO_PACIENTE_ORIGEM"},     {EdtCIDPrincipal, u"CO_CID_PRINCIPAL"},
        {EdtCIDCausas, u"CO_CID_CAUSAS"},       {EdtCobertura, u"ST_COB_EST_SAUDE_FAMILIA"},
        {EdtCNESUSF, u"CO_CNES_ESF"},           {EdtDestino, u"CO_PACIENTE_DESTINO"},
        {MskDataConclusao, u"DT_ENCERRAMENTO"},
    };
    for (const auto &[campo, coluna] : ligados)
        campos.Liga(campo, QString::fromUtf16(coluna));
    for (QLineEdit *e : {EdtOrigem, EdtCIDPrincipal, EdtCIDCausas, EdtDestino})
        e->setToolTip(u"TECLE F1 PARA CONSULTAR"_s);

    // The three checkboxes sit in one group that is not bound to the record here.
    GrpDrogas = new QGroupBox(u"Usuário de Álcool e/ou Outras Drogas?"_s);
    GrpDrogas->setObjectName(u"GrpDrogas"_s);
    ChkAlcool = new QCheckBox(u"Alcool"_s);
    ChkAlcool->setObjectName(u"ChkAlcool"_s);
    ChkCrack = new QCheckBox(u"Crack"_s);
    ChkCrack->setObjectName(u"ChkCrack"_s);
    ChkOutrasDrogas = new QCheckBox(u"Outras Drogas"_s);
    ChkOutrasDrogas->setObjectName(u"ChkOutrasDrogas"_s);
    auto *h = new QHBoxLayout(GrpDrogas);
    h->addWidget(ChkAlcool);
    h->addWidget(ChkCrack);
    h->addWidget(ChkOutrasDrogas);
    h->addStretch(1);

    Linha(u"Origem do Usuário"_s, EdtOrigem, {BtnOrigem, EdtDsOrigem});
    Linha(u"CID Principal"_s, EdtCIDPrincipal, {BtnCIDPrincipal, EdtDsCIDPrincipal});
    Linha(u"CID Causas Associadas"_s, EdtCIDCausas, {BtnCIDCausas, EdtDsCIDCausas});
    Linha(u"Cobertura de Estratégia Saúde da Família? (S/N)"_s, EdtCobertura, {EdtCNESUSF},
          {{EdtCNESUSF, u"CNES da USF"_s}});
    Linha(u"Destino do Usuário"_s, EdtDestino, {BtnDestino, EdtDsDestino});
    Linha(u"Data Conclusão"_s, MskDataConclusao);
    Linha(QString(), BtnAvancar);
    // The group goes below every labelled row, spanning the page, with its checkboxes added to the
    // tab chain.
    Abaixo(GrpDrogas);
    Fecha();
}

QWidget *TPagAtendimento::PrimeiroCampo() const
{
    // The field focus goes to when this page is shown first.
    return EdtOrigem;
}

TPagAcoes::TPagAcoes(CamposLigados &campos, QWidget *parent)
    : TPaginaDigitacao(u"PagAcoes"_s, u"DADOS DAS AÇÕES REALIZADAS"_s, parent)
{
    // The procedure's mask has ten digit positions around its separators.
    MskProcedimento = CampoComMascara(u"MskProcedimento"_s, u"00.00.00.000-0;_"_s);
    BtnProcedimento = BotaoConsulta(u"BtnProcedimento"_s);
    EdtNomeProcedimento = CampoDeDescricao(u"EdtNomeProcedimento"_s, 60);
    MskDataRealizacao = CampoComMascara(u"MskDataRealizacao"_s, u"00/00/0000;_"_s);
    EdtQuantidade = CampoDeTexto(u"EdtQuantidade"_s, 6);
    LstServico = new QComboBox;
    LstServico->setObjectName(u"LstServico"_s);
    LstClassificacao = new QComboBox;
    LstClassificacao->setObjectName(u"LstClassificacao"_s);
    for (QComboBox *l : {LstServico, LstClassificacao}) {
        // "code-description", up to 44 characters.
        l->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        l->setMinimumContentsLength(40);
    }
    EdtCNSProfissional = CampoDeTexto(u"EdtCNSProfissional"_s, 15);
    BtnProfissional = BotaoConsulta(u"BtnProfissional"_s);
    EdtCBO = CampoDeTexto(u"EdtCBO"_s, 6);
    BtnCBO = BotaoConsulta(u"BtnCBO"_s);
    EdtDsCBO = CampoDeDescricao(u"EdtDsCBO"_s, 40);
    EdtEquipe = CampoDeTexto(u"EdtEquipe"_s, 10);
    BtnEquipe = BotaoConsulta(u"BtnEquipe"_s);
    EdtNomeEquipe = CampoDeDescricao(u"EdtNomeEquipe"_s, 40);
    EdtTipoEquipe = CampoDeExibicao(u"EdtTipoEquipe"_s, 2, true);
    EdtLocal = CampoDeTexto(u"EdtLocal"_s, 1);
    MskAutorizacao = CampoComMascara(u"MskAutorizacao"_s, u"000000000000-0;_"_s);
    // Of the action fields, only the authorisation number is bound to the record; the others are
    // read by the editor and stored as a line.
    campos.Liga(MskAutorizacao, u"NU_AUTORIZACAO"_s);
    for (QLineEdit *e : {MskProcedimento, EdtCNSProfissional, EdtCBO, EdtEquipe})
        e->setToolTip(u"TECLE F1 PARA CONSULTAR"_s);
    BtnInserirLinha = botaoDaPagina(u"BtnInserirLinha"_s, u"Inserir Linha"_s);
    // Tab walks past it; Alt+I reaches it.
    BtnCancelarLinha = botaoDaPagina(u"BtnCancelarLinha"_s, u"Cancelar &Inclusão"_s);
    BtnCancelarLinha->setFocusPolicy(Qt::ClickFocus);

    // The order of this list is the order of the grid's columns; Larguras follows it, so the
    // widths below match column for column.
    Acoes = new ModeloAcoes({{ModeloAcoes::Linha, u"Linha"_s},
                             {ModeloAcoes::Procedimento, u"Procedimento"_s},
                             {ModeloAcoes::NomeProcedimento, u"Nome do Procedimento"_s},
                             {ModeloAcoes::Quantidade, u"QTD"_s},
                             {ModeloAcoes::Equipe, u"Equipe"_s},
                             {ModeloAcoes::DataRealizacao, u"Dt Realização"_s},
                             {ModeloAcoes::CNSProfissional, u"CNS Profissional"_s},
                             {ModeloAcoes::CBO, u"CBO"_s}},
                            this);
    GrdAcoes = new QTableView;
    GrdAcoes->setObjectName(u"GrdAcoes"_s);
    GrdAcoes->setModel(Acoes);
    PreparaGrade(GrdAcoes);
    DimensionaColunas(GrdAcoes, Acoes->Larguras());
    // The tooltip names the Delete key as the way to remove the selected line.
    GrdAcoes->setToolTip(u"Para apagar a linha, basta selecioná-la e pressionar a tecla \"delete\""_s);

    Linha(u"Procedimento"_s, MskProcedimento, {BtnProcedimento, EdtNomeProcedimento});
    Linha(u"Data Realização"_s, MskDataRealizacao, {EdtQuantidade}, {{EdtQuantidade, u"Quantidade"_s}});
    Linha(u"Serviço"_s, LstServico, {LstClassificacao}, {{LstClassificacao, u"Classificação"_s}});
    Linha(u"CNS Profissional"_s, EdtCNSProfissional, {BtnProfissional, EdtCBO, BtnCBO, EdtDsCBO},
          {{EdtCBO, u"CBO"_s}});
    Linha(u"Equipe"_s, EdtEquipe, {BtnEquipe, EdtNomeEquipe, EdtTipoEquipe},
          {{EdtNomeEquipe, u"Tipo da Equipe"_s}});
    LinhaInteira({EdtLocal, MskAutorizacao},
                 {{EdtLocal, u"Local de Realização da Ação [ C ] - CAPs [ T ] - Território"_s},
                  {MskAutorizacao, u"Nº da Autorização"_s}});
    // The insert and cancel buttons share a row with no label, aligned under the inputs.
    Linha(QString(), BtnInserirLinha, {BtnCancelarLinha});
    // The grid takes the stretch row, so it absorbs the page's spare height.
    Abaixo(GrdAcoes, 1);
    Fecha();
}

QWidget *TPagAcoes::PrimeiroCampo() const
{
    // The field focus goes to when this page is shown first.
    return MskProcedimento;
}
