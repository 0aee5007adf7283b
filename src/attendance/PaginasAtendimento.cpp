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
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

const char *const kEmail = "teclasEmail";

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
    const Qt::KeyboardModifiers mods = tecla->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods & Qt::ControlModifier) {
        // Copy and paste; the other control letters are characters too.
        if (tecla->key() >= Qt::Key_A && tecla->key() <= Qt::Key_Z)
            return tecla->key() == Qt::Key_C || tecla->key() == Qt::Key_V;
        return true;
    }
    // Keys without a character (arrows, Tab, function keys) are not typing.
    for (QChar c : tecla->text()) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            continue; // Backspace, Enter, Esc, Tab, Delete
        if (!CaractereAceito(c, email))
            return false;
    }
    return true;
}

bool FiltroTeclas::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    auto *campo = qobject_cast<QLineEdit *>(objeto);
    if (!campo) {
        auto *lista = qobject_cast<QComboBox *>(objeto);
        campo = lista && lista->isEditable() ? lista->lineEdit() : nullptr;
    }
    if (!campo || campo->window() != m_janela)
        return false;
    return !TeclaAceita(static_cast<QKeyEvent *>(evento), campo->property(kEmail).toBool());
}

void AceitaTeclasDeEmail(QLineEdit *campo)
{
    campo->setProperty(kEmail, true);
}

// ---------------------------------------------------------------- binding

CamposLigados::CamposLigados(BufferAtendimento &registro, QObject *parent)
    : QObject(parent), m_registro(registro)
{
}

void CamposLigados::Liga(QLineEdit *campo, const QString &coluna)
{
    m_campos << campo;
    m_colunas.insert(campo, coluna);
    connect(campo, &QLineEdit::textChanged, this, [this, campo] {
        if (m_mostrando || m_registro.EhData(m_colunas.value(campo)))
            return;
        m_registro.DefineTexto(m_colunas.value(campo), campo->text());
    });
    connect(campo, &QObject::destroyed, this, [this, campo] {
        m_campos.removeAll(campo);
        m_colunas.remove(campo);
    });
}

void CamposLigados::Mostra()
{
    m_mostrando = true;
    for (QLineEdit *e : std::as_const(m_campos)) {
        e->setText(m_registro.TemLinha() ? m_registro.TextoExibido(m_colunas.value(e)) : QString());
        e->setCursorPosition(0);
    }
    m_mostrando = false;
}

bool CamposLigados::Recolhe(QLineEdit *campo)
{
    if (!m_registro.TemLinha() || !m_colunas.contains(campo))
        return true;
    return m_registro.DefineTexto(m_colunas.value(campo), campo->text());
}

bool CamposLigados::RecolheTodos(QLineEdit **recusado)
{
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
    auto *e = new QLineEdit;
    e->setObjectName(nome);
    if (tamanho > 0) {
        e->setMaxLength(tamanho);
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
    const QString modelo = mascara.section(u';', 0, 0);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(modelo.size(), u'0')) + 18);
    return e;
}

QLineEdit *CampoDeExibicao(const QString &nome, int caracteres, bool digitos)
{
    auto *e = new QLineEdit;
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    e->setPalette(p);
    if (digitos && caracteres > 0)
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(caracteres, u'0')) + 14);
    else
        larguraEmCaracteres(e, caracteres);
    return e;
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
    m_grade->setColumnStretch(1, 1);
    layout->addLayout(m_grade, 1);
}

void TPaginaDigitacao::Linha(const QString &rotulo, QWidget *primeiro, const QList<QWidget *> &resto,
                             const QHash<QWidget *, QString> &rotulos)
{
    auto *l = new QLabel(rotulo);
    l->setBuddy(primeiro);
    m_grade->addWidget(l, m_linha, 0);
    auto *h = new QHBoxLayout;
    h->setSpacing(6);
    h->addWidget(primeiro);
    m_ordem << primeiro;
    for (QWidget *w : resto) {
        if (rotulos.contains(w)) {
            auto *r = new QLabel(rotulos.value(w));
            r->setBuddy(w);
            r->setContentsMargins(12, 0, 0, 0);
            h->addWidget(r);
        }
        h->addWidget(w);
        if (w->focusPolicy() != Qt::NoFocus)
            m_ordem << w;
    }
    h->addStretch(1);
    m_grade->addLayout(h, m_linha, 1);
    ++m_linha;
}

void TPaginaDigitacao::Abaixo(QWidget *w, int estica)
{
    m_grade->addWidget(w, m_linha, 0, 1, 2);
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
    m_grade->setRowStretch(m_linha, 1);
    for (int i = 0; i + 1 < m_ordem.size(); ++i)
        setTabOrder(m_ordem.at(i), m_ordem.at(i + 1));
}

TPagUsuario::TPagUsuario(CamposLigados &campos, QWidget *parent)
    : TPaginaDigitacao(u"PagUsuario"_s, u"IDENTIFICAÇÃO DO USUÁRIO"_s, parent)
{
    // The record number is kept as typed.
    EdtProntuario = CampoDeTexto(u"EdtProntuario"_s, 10, false);
    EdtCelular = CampoDeTexto(u"EdtCelular"_s, 15);
    EdtTelefone = CampoDeTexto(u"EdtTelefone"_s, 15);
    EdtEmail = CampoDeTexto(u"EdtEmail"_s, 40, false);
    ConverteCaixa(EdtEmail, Caixa::Minuscula);
    AceitaTeclasDeEmail(EdtEmail);
    BtnAvancar = new QPushButton(u"Avançar"_s);
    BtnAvancar->setObjectName(u"BtnAvancarUsuario"_s);
    BtnAvancar->setAutoDefault(false);
    campos.Liga(EdtProntuario, u"NU_PRONTUARIO"_s);
    campos.Liga(EdtEmail, u"DS_EMAIL"_s);

    Linha(u"Prontuário"_s, EdtProntuario);
    Linha(u"Tel. Celular"_s, EdtCelular, {EdtTelefone}, {{EdtTelefone, u"Tel. Contato"_s}});
    Linha(u"E-mail"_s, EdtEmail);
    Linha(QString(), BtnAvancar);
    Fecha();
}

QWidget *TPagUsuario::PrimeiroCampo() const
{
    return EdtProntuario;
}

TPagAtendimento::TPagAtendimento(CamposLigados &campos, QWidget *parent)
    : TPaginaDigitacao(u"PagAtendimento"_s, u"IDENTIFICAÇÃO DO ATENDIMENTO"_s, parent)
{
    MskDataConclusao = CampoComMascara(u"MskDataConclusao"_s, u"00/00/0000;_"_s);
    campos.Liga(MskDataConclusao, u"DT_ENCERRAMENTO"_s);
    BtnAvancar = new QPushButton(u"Avançar"_s);
    BtnAvancar->setObjectName(u"BtnAvancarAtendimento"_s);
    BtnAvancar->setAutoDefault(false);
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

    Linha(u"Data Conclusão"_s, MskDataConclusao);
    Linha(QString(), BtnAvancar);
    Abaixo(GrpDrogas);
    Fecha();
}

QWidget *TPagAtendimento::PrimeiroCampo() const
{
    return MskDataConclusao;
}

TPagAcoes::TPagAcoes(QWidget *parent)
    : TPaginaDigitacao(u"PagAcoes"_s, u"DADOS DAS AÇÕES REALIZADAS"_s, parent)
{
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
    Abaixo(GrdAcoes, 1);
    Fecha();
}

QWidget *TPagAcoes::PrimeiroCampo() const
{
    return GrdAcoes;
}
