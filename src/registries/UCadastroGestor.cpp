/*
 * Builds the dialog for the managing body and the destination health secretariat, fills it from
 * the stored record when `LeGestorRegistrado` finds one, and on confirmation validates and saves.
 * `Confirmar` reads the widgets into a `DadosGestor` and passes it to `VerificaGestor`. Only an
 * error-free record reaches `GravaGestor`. `Gravado()` then reports whether that write succeeded
 * before the dialog was accepted.
 */
#include "registries/UCadastroGestor.h"

#include "data/Banco.h"
#include "registries/Gestor.h"
#include "ui/Entrada.h"
#include "util/Mensagens.h"
#include "util/UFuncoes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmCadastroGestor::TFrmCadastroGestor(QWidget *parent) : TFrmPadraoProcessar(parent)
{
    setObjectName(u"FrmCadastroGestor"_s);
    setWindowTitle(u"Cadastro do Gestor"_s);
    setMinimumWidth(560);

    // Builds each plain text input with the given object name and maximum length, then hands it to
    // `ConverteCaixa`.
    auto campo = [](const QString &nome, int tamanho) {
        auto *e = new QLineEdit;
        e->setObjectName(nome);
        e->setMaxLength(tamanho);
        ConverteCaixa(e);
        return e;
    };
    EdtNomeGestor = campo(u"EdtNomeGestor"_s, 60);
    LstUF = new QComboBox;
    LstUF->setObjectName(u"LstUF"_s);
    LstUF->addItems(EstadosGestor());
    EdtSigla = campo(u"EdtSigla"_s, 6);
    MskCNPJ = new QLineEdit;
    MskCNPJ->setObjectName(u"MskCNPJ"_s);
    MskCNPJ->setInputMask(u"00.000.000/0000-00;_"_s);
    EdtNomeSecretaria = campo(u"EdtNomeSecretaria"_s, 40);
    EdtIBGE = campo(u"EdtIBGE"_s, 6);
    RbMunicipal = new QRadioButton(u"Municipal"_s);
    RbMunicipal->setObjectName(u"RbMunicipal"_s);
    RbEstadual = new QRadioButton(u"Estadual"_s);
    RbEstadual->setObjectName(u"RbEstadual"_s);
    // Municipal is preselected, so a record with no stored type still has one when confirmed.
    RbMunicipal->setChecked(true);
    LstInstrumento = new QComboBox;
    LstInstrumento->setObjectName(u"LstInstrumento"_s);
    LstInstrumento->addItems({u"AD"_s, u"PSI"_s, u"AD E PSI"_s});
    // Index 1 is "PSI". Being disabled, the list shows that choice and cannot be changed.
    LstInstrumento->setCurrentIndex(1);
    LstInstrumento->setEnabled(false);

    auto *orgao = new QGroupBox(u"[ Orgão Responsável pela Informação ]"_s);
    auto *fo = new QFormLayout(orgao);
    fo->addRow(u"Nome"_s, EdtNomeGestor);
    fo->addRow(u"Estado"_s, LstUF);
    fo->addRow(u"Sigla"_s, EdtSigla);
    fo->addRow(u"CNPJ"_s, MskCNPJ);
    auto *secretaria = new QGroupBox(u"[ Secretária de Saúde de Destino ]"_s);
    auto *fs = new QFormLayout(secretaria);
    fs->addRow(u"Nome"_s, EdtNomeSecretaria);
    fs->addRow(u"IBGE"_s, EdtIBGE);
    auto *tipo = new QHBoxLayout;
    tipo->addWidget(RbMunicipal);
    tipo->addWidget(RbEstadual);
    fs->addRow(u"Orgão"_s, tipo);
    auto *instrumento = new QGroupBox(u"[ Tipo de Instrumento ]"_s);
    auto *fi = new QHBoxLayout(instrumento);
    fi->addWidget(LstInstrumento);
    auto *layout = new QVBoxLayout(Conteudo);
    layout->addWidget(orgao);
    layout->addWidget(secretaria);
    layout->addWidget(instrumento);

    DadosGestor d;
    try {
        if (LeGestorRegistrado(d)) {
            EdtNomeGestor->setText(d.nome);
            EdtNomeSecretaria->setText(d.secretaria);
            EdtSigla->setText(d.sigla);
            MskCNPJ->setText(d.cnpj);
            EdtIBGE->setText(d.ibge);
            (d.tipoSecretaria == u"E"_s ? RbEstadual : RbMunicipal)->setChecked(true);
            LstUF->setCurrentIndex(PosicaoEstado(d.uf));
        }
    } catch (const ErroBanco &e) {
        Erro(e.texto());
    }
    EdtNomeGestor->setFocus();
}

void TFrmCadastroGestor::Confirmar()
{
    DadosGestor d;
    d.nome = EdtNomeGestor->text();
    d.uf = LstUF->currentText();
    d.sigla = EdtSigla->text();
    // The CNPJ is stored without its mask punctuation.
    d.cnpj = RetiraMascara(MskCNPJ->text());
    d.secretaria = EdtNomeSecretaria->text();
    d.ibge = EdtIBGE->text();
    // The inverse of the mapping used when loading: "M" for Municipal, "E" otherwise.
    d.tipoSecretaria = RbMunicipal->isChecked() ? u"M"_s : u"E"_s;

    QList<int> campos;
    const QStringList erros = VerificaGestor(d, &campos);
    if (!erros.isEmpty()) {
        // `VerificaGestor` reports field positions as indices into this array, so its order must
        // match. The last reported field gets the focus, which assumes `campos` is non-empty
        // whenever `erros` is.
        QWidget *entradas[] = {EdtNomeGestor, LstUF, EdtSigla, MskCNPJ, EdtNomeSecretaria, EdtIBGE};
        entradas[campos.last()]->setFocus();
        MostraErros(erros);
        return;
    }
    try {
        GravaGestor(d);
    } catch (const ErroBanco &) {
        MostraMensagem(u"ERRO"_s, u"ERRO AO ATUALIZAR CADASTRO DO GESTOR"_s, Icone::Erro);
        return;
    }
    // Read through `Gravado()` once the dialog has closed.
    m_gravado = true;
    accept();
}
