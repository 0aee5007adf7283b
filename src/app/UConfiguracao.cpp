/*
 * The connection settings dialog: local or network mode, a server and the database file. It starts
 * from the configuration file the data module points at. Confirmar checks the server field, asks
 * for confirmation, and writes the settings through the data module, first creating empty
 * databases for a local folder that has none. It then accepts and restarts the program; any
 * failure keeps the dialog open.
 */
#include "app/UConfiguracao.h"

#include "data/UDMJUVO.h"
#include "ui/Reinicio.h"
#include "util/ArquivoIni.h"
#include "util/Mensagens.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmConfiguracao::TFrmConfiguracao(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FrmConfiguracao"_s);
    setWindowTitle(u"Configuração"_s);
    setMinimumWidth(520);

    auto *grupo = new QGroupBox(u"[ Banco de Dados ]"_s);
    auto *tipo = new QGroupBox(u" [ Opções ] "_s);
    tipo->setObjectName(u"RgTipo"_s);
    RbLocal = new QRadioButton(u"Local"_s);
    RbLocal->setObjectName(u"RbLocal"_s);
    RbRede = new QRadioButton(u"Rede"_s);
    RbRede->setObjectName(u"RbRede"_s);
    auto *tipoLayout = new QHBoxLayout(tipo);
    tipoLayout->addWidget(RbLocal);
    tipoLayout->addWidget(RbRede);
    auto *explica = new QLabel(u"Local: os bancos de dados ficam neste computador e são abertos diretamente, "
                               u"sem servidor.\nRede: os bancos de dados estão num servidor Firebird."_s);
    explica->setObjectName(u"LblExplicaTipo"_s);
    explica->setWordWrap(true);

    EdtServidor = new QLineEdit;
    EdtServidor->setObjectName(u"EdtServidor"_s);
    EdtCaminho = new QLineEdit;
    EdtCaminho->setObjectName(u"EdtCaminho"_s);
    EdtCaminho->setReadOnly(true);
    EdtCaminho->setToolTip(u"Clique no botao ao lado para indicar o caminho"_s);
    BtnCaminho = new QPushButton(u"..."_s);
    BtnCaminho->setObjectName(u"BtnCaminho"_s);
    BtnCaminho->setToolTip(u"TECLE F1 PARA CONSULTAR"_s);
    BtnSelecionar = new QPushButton(u"&Confirmar"_s);
    BtnSelecionar->setObjectName(u"BtnSelecionar"_s);
    BtnSelecionar->setDefault(true);
    BtnFechar = new QPushButton(u"&Fechar"_s);
    BtnFechar->setObjectName(u"BtnFechar"_s);

    auto *caminho = new QHBoxLayout;
    caminho->addWidget(EdtCaminho);
    caminho->addWidget(BtnCaminho);
    auto *g = new QVBoxLayout(grupo);
    g->addWidget(tipo);
    g->addWidget(explica);
    g->addWidget(new QLabel(u"Servidor (IP ou Nome da Máquina)"_s));
    g->addWidget(EdtServidor);
    g->addWidget(new QLabel(u"Indique o arquivo de Banco de Dados (BDJUVO.FDB)"_s));
    g->addLayout(caminho);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnSelecionar);
    botoes->addWidget(BtnFechar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grupo);
    layout->addLayout(botoes);

    // With no data module, the ini gets an empty path.
    ArquivoIni ini(DMJUVO ? DMJUVO->ArquivoConfiguracao() : QString());
    const bool leu = ini.carrega();
    // SISTEMALOCAL 1 selects Rede and loads the server. Any other value, including a missing key
    // read as 0, selects Local.
    const int local = ini.leInteiro(u"CONFIGURACAO"_s, u"SISTEMALOCAL"_s, 0);
    if (local == 1) {
        RbRede->setChecked(true);
        EdtServidor->setText(ini.le(u"DB"_s, u"IP"_s));
    } else {
        RbLocal->setChecked(true);
    }
    // Without a readable file, the path falls back to the data module's CaminhoBanco, or "/" when
    // there is no data module.
    EdtCaminho->setText(leu ? ini.le(u"DB"_s, u"BANCO"_s) : (DMJUVO ? DMJUVO->CaminhoBanco : u"/"_s));
    // Called by hand because setChecked above ran before the toggled connection existed. With Rede
    // checked the field is still enabled, so the IP just loaded is kept.
    mudaTipo();

    // RbLocal toggles both when checked and when unchecked, so this one connection covers every
    // switch between the two modes.
    connect(RbLocal, &QRadioButton::toggled, this, &TFrmConfiguracao::mudaTipo);
    connect(BtnCaminho, &QPushButton::clicked, this, &TFrmConfiguracao::escolheArquivo);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            &TFrmConfiguracao::escolheArquivo);
    connect(BtnSelecionar, &QPushButton::clicked, this, &TFrmConfiguracao::confirma);
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

// Local forces "localhost" and locks the field. Going to Rede clears the field only when it was
// locked, so the forced "localhost" is not left as the server, while a name already present stays.
void TFrmConfiguracao::mudaTipo()
{
    if (RbLocal->isChecked()) {
        EdtServidor->setText(u"localhost"_s);
        EdtServidor->setEnabled(false);
    } else {
        if (!EdtServidor->isEnabled())
            EdtServidor->clear();
        EdtServidor->setEnabled(true);
    }
}

void TFrmConfiguracao::escolheArquivo()
{
    const QString arquivo = QFileDialog::getOpenFileName(this, u"Localização"_s, EdtCaminho->text(),
                                                         u"Banco de Dados (*.fdb *.FDB)"_s);
    if (!arquivo.isEmpty())
        EdtCaminho->setText(arquivo);
}

void TFrmConfiguracao::confirma()
{
    // The server check and the question both come before anything is written, and the restart
    // happens only after aplica succeeds.
    if (RbRede->isChecked() && EdtServidor->text().trimmed().isEmpty()) {
        MostraMensagem(u"AVISO"_s, u"CAMPO SERVIDOR NÃO PREENCHIDO!"_s, Icone::Aviso);
        return;
    }
    if (!PerguntaSimNao(u"AVISO"_s, Linhas({u"O SISTEMA SERÁ FECHADO APÓS A APLICAÇÃO DAS CONFIGURAÇÕES!"_s,
                                           u"CONFIRMA A CONFIGURAÇÃO?"_s})))
        return;
    // With no data module nothing is written, but the dialog still accepts and restarts.
    if (DMJUVO && !aplica())
        return;
    accept();
    ReiniciaPrograma();
}

// Returns false after telling the user why, which keeps the dialog open in confirma.
bool TFrmConfiguracao::aplica()
{
    const QString caminho = EdtCaminho->text().trimmed();
    // A local installation whose folder holds no database: empty ones are
    // made only for a new installation or when the user says so, never in
    // place of a database that is merely out of reach.
    if (RbLocal->isChecked() && TDMJUVO::BancosAusentes(caminho)) {
        // A new configuration file skips the question; otherwise refusing it stops before anything
        // is created.
        if (!DMJUVO->ArquivoConfiguracaoNovo &&
            !PerguntaSimNao(u"AVISO"_s,
                            Linhas({u"NÃO EXISTE BANCO DE DADOS NA PASTA "_s + TDMJUVO::PastaDoBanco(caminho) + u'.',
                                    u"SERÃO CRIADOS BANCOS DE DADOS NOVOS, VAZIOS."_s, u"DESEJA CONTINUAR?"_s}),
                            Resposta::Nao))
            return false;
        QString erro;
        // erro receives the reason shown to the user when creation fails.
        if (!DMJUVO->CriaBancosVazios(caminho, &erro)) {
            Erro(Linhas({u"NÃO FOI POSSÍVEL CRIAR O BANCO DE DADOS!"_s, erro}));
            return false;
        }
    }
    // Writes 1 for Rede and 0 for Local, the same values the constructor reads back from
    // SISTEMALOCAL.
    if (!DMJUVO->GravaConfiguracao(caminho, EdtServidor->text(), RbRede->isChecked() ? 1 : 0)) {
        Erro(Linhas({u"NÃO FOI POSSÍVEL GRAVAR O ARQUIVO DE CONFIGURAÇÃO!"_s, DMJUVO->ArquivoConfiguracao(),
                     DMJUVO->ErroConfiguracao}));
        return false;
    }
    return true;
}
