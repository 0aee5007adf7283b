/*
 * The main window: menus, a row of shortcut buttons, a painted background and status panels. Every
 * menu entry is registered through novoItem with the guards it needs and a function that opens its
 * dialog through ExecutaModal, and the buttons mirror and trigger those entries. On the first show
 * the window runs a pending database upgrade, then fills the panels and enables the menus
 * according to the managing body and the kit version. GestorCadastrado and AtualizaAposImportarKit
 * refresh that state later.
 */
#include "app/UPrincipal.h"

#include "app/UAtualiza_Banco.h"
#include "app/UBackup_Restore.h"
#include "app/UConfiguracao.h"
#include "attendance/UCadastroAtendimento.h"
#include "auth/USenha.h"
#include "consistency/UFiltroConsistencia.h"
#include "consistency/UVerificarPendencia.h"
#include "exchange/UExportarProducao.h"
#include "exchange/UImportarProducao.h"
#include "reference/UImportarCEP.h"
#include "reference/UImportarEquipesBrasil.h"
#include "reference/UImportarKitQEP.h"
#include "reference/UImportarTabelasJUVOAnterior.h"
#include "registries/UCadastroGestor.h"
#include "registries/UCadastroPaciente.h"
#include "registries/UCadastroProfissional.h"
#include "reports/UFiltroAtendimento.h"
#include "reports/UFiltroEspelhoAtendimento.h"
#include "ui/ULocaliza.h"
#include "data/AtualizaBanco.h"
#include "data/UDMJUVO.h"
#include "util/Mensagens.h"
#include "util/UFuncoes.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Tooltip for entries created without a function to run.
const QString kIndisponivel = u"DISPONÍVEL EM UMA PRÓXIMA VERSÃO DO JUVO"_s;

// The background of the main window.
class Fundo : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Paints a vertical gradient with a large translucent white title centred on it, at whatever
    // size the widget has.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
        g.setColorAt(1, QColor(0xdd, 0xe8, 0xf3));
        p.fillRect(rect(), g);
        QFont f = font();
        f.setPointSize(64);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(255, 255, 255, 90));
        p.drawText(rect(), Qt::AlignCenter, u"JUVO"_s);
    }
};

} // namespace

TFrmPrincipal::TFrmPrincipal(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(u"FrmPrincipal"_s);
    setWindowTitle(u"JUVO - JUVO"_s);
    // Every entry opens its dialog through ExecutaModal. The default is a plain exec, and it can
    // be replaced before any entry is used.
    ExecutaModal = [](QDialog &d) { return d.exec(); };
    criaMenus();
    criaBotoes();
    criaPaineis();
}

// Registers the action under its object name in m_acoes, and its guards and function in m_itens.
// An empty function leaves the action disabled with the unavailable tooltip. Returns the action so
// callers can adjust it further.
QAction *TFrmPrincipal::novoItem(QMenu *menu, const QString &nome, const QString &texto, int guardas,
                                 std::function<void()> abre)
{
    auto *acao = menu->addAction(texto);
    acao->setObjectName(nome);
    m_acoes.insert(nome, acao);
    const bool disponivel = static_cast<bool>(abre);
    m_itens.insert(acao, Item{acao, guardas, std::move(abre)});
    if (!disponivel) {
        acao->setEnabled(false);
        acao->setToolTip(kIndisponivel);
    }
    // Looks the item up at trigger time. Guards run before the function; a failing guard shows its
    // own warning and nothing opens.
    connect(acao, &QAction::triggered, this, [this, acao] {
        const Item &item = m_itens[acao];
        if (!item.abre || !PassaGuardas(item.guardas))
            return;
        item.abre();
    });
    return acao;
}

void TFrmPrincipal::emDesenvolvimento()
{
    MostraMensagem(u"AVISO"_s, u"EM DESENVOLVIMENTO"_s, Icone::Aviso);
}

void TFrmPrincipal::criaMenus()
{
    auto *barra = menuBar();
    // menu and sub differ only in the parent they add to; both register the menu by name for
    // aplicaEstadoGestor.
    auto menu = [&](QMenuBar *b, const QString &nome, const QString &texto) {
        QMenu *m = b->addMenu(texto);
        m->setObjectName(nome);
        m->setToolTipsVisible(true);
        m_menus.insert(nome, m);
        return m;
    };
    auto sub = [&](QMenu *pai, const QString &nome, const QString &texto) {
        QMenu *m = pai->addMenu(texto);
        m->setObjectName(nome);
        m->setToolTipsVisible(true);
        m_menus.insert(nome, m);
        return m;
    };
    const std::function<void()> nenhum;
    auto desenvolvimento = [this] { emDesenvolvimento(); };

    QMenu *cadastro = menu(barra, u"MnuCadastro"_s, u"CADASTRO"_s);
    // Only a saved managing body refreshes the window's state.
    novoItem(cadastro, u"MnuGestor"_s, u"GESTOR"_s, SemGuarda, [this] {
        TFrmCadastroGestor f(this);
        ExecutaModal(f);
        if (f.Gravado())
            GestorCadastrado();
    });
    novoItem(cadastro, u"MnuPaciente"_s, u"PACIENTE"_s, GuardaG, [this] {
        TFrmCadastroPaciente f(this);
        ExecutaModal(f);
    });
    novoItem(cadastro, u"MnuProfissional"_s, u"PROFISSIONAL"_s, GuardaG, [this] {
        TFrmCadastroProfissional f(this);
        ExecutaModal(f);
    });

    QMenu *producao = menu(barra, u"MnuProducao"_s, u"PRODUÇÃO"_s);
    novoItem(producao, u"MnuAtendimentoPsicossocial"_s, u"ATENDIMENTO PSICOSSOCIAL"_s, GuardaG | GuardaK, [this] {
        TFrmCadastroAtendimento f(this);
        ExecutaModal(f);
    });
    novoItem(producao, u"MnuVerificarPendencia"_s, u"VERIFICAR PENDÊNCIA"_s, GuardaG | GuardaK, [this] {
        TFrmVerificarPendencia f(this);
        ExecutaModal(f);
    });

    QMenu *relatorio = menu(barra, u"MnuRelatorio"_s, u"RELATÓRIO"_s);
    novoItem(relatorio, u"MnuEspelhoAtendimento"_s, u"ESPELHO DE ATENDIMENTO"_s, GuardaG, [this] {
        TFrmFiltroEspelhoAtendimento f(this);
        ExecutaModal(f);
    });
    novoItem(relatorio, u"MnuRelAtendimento"_s, u"ATENDIMENTO"_s, GuardaG, [this] {
        TFrmFiltroAtendimento f(this);
        ExecutaModal(f);
    });
    novoItem(relatorio, u"MnuRelErros"_s, u"ERROS"_s, GuardaG, [this] {
        TFrmFiltroConsistencia f(this);
        ExecutaModal(f);
    });

    QMenu *consulta = menu(barra, u"MnuConsulta"_s, u"CONSULTA"_s);
    const QStringList consultas = {
        u"CARATER DE ATENDIMENTO"_s, u"CBO"_s,          u"CID"_s,      u"DESTINO - PSI"_s,
        u"ENCERRAMENTO"_s,           u"EQUIPE CNES"_s,  u"ETNIA"_s,    u"ORIGEM - PSI"_s,
        u"NACIONALIDADE"_s,          u"PACIENTE"_s,     u"PROCEDIMENTO"_s, u"RAÇA/COR"_s,
        u"SERVIÇO"_s,                u"SERVIÇO/CLASSIFICAÇÃO"_s, u"TIPO DE LOGRADOURO"_s};
    // Each name becomes an object name by upper-casing through MaiusculaSemAcento and dropping
    // spaces, hyphens and slashes: "DESTINO - PSI" gives "MnuConsulta_DESTINOPSI".
    for (const QString &c : consultas) {
        const std::function<void()> abre = [this, c] {
            // A null window from CriaLocalizaDoMenu opens nothing.
            if (std::unique_ptr<TFrmLocaliza> f = CriaLocalizaDoMenu(c, this))
                ExecutaModal(*f);
        };
        novoItem(consulta, u"MnuConsulta_"_s + MaiusculaSemAcento(c).remove(u' ').remove(u'-').remove(u'/'), c,
                 GuardaG, abre);
    }

    QMenu *operacional = menu(barra, u"MnuOperacional"_s, u"OPERACIONAL"_s);
    QMenu *importar = sub(operacional, u"MnuImportar"_s, u"IMPORTAR"_s);
    novoItem(importar, u"MnuImportarArquivoJUVO"_s, u"ARQUIVO JUVO"_s, GuardaG, [this] {
        TFrmImportarProducao f(this);
        ExecutaModal(f);
    });
    novoItem(importar, u"MnuImportarKit"_s, u"KIT QEP - BDQEP"_s, SemGuarda, [this] {
        TFrmImportarKitQEP f(this);
        ExecutaModal(f);
        // Runs whatever the kit window's outcome, so the panels reflect the kit tables afterwards.
        AtualizaAposImportarKit();
    });
    novoItem(importar, u"MnuImportarCEP"_s, u"CEP"_s, GuardaG, [this] {
        TFrmImportarCEP f(this);
        ExecutaModal(f);
    });
    novoItem(importar, u"MnuImportarEquipe"_s, u"CNES - EQUIPE"_s, GuardaG, [this] {
        TFrmImportarEquipesBrasil f(this);
        ExecutaModal(f);
    });
    // Hidden but still created, so these entries exist in m_acoes and get the same enabling as the
    // others.
    novoItem(importar, u"MnuImportarProfissionaisCNES"_s, u"PROFISSIONAIS - CNES"_s, GuardaG, desenvolvimento)
        ->setVisible(false);
    novoItem(importar, u"MnuImportarCadastrosCNES"_s, u"CADASTROS - CNES"_s, GuardaG, desenvolvimento)
        ->setVisible(false);
    novoItem(importar, u"MnuImportarVersaoAnterior"_s, u"Tabelas JUVO - Inferior a versão 3.0"_s, GuardaG, [this] {
        TFrmImportarTabelasJuvoAterior f(this);
        ExecutaModal(f);
    });
    QMenu *exportar = sub(operacional, u"MnuExportar"_s, u"EXPORTAR PARA..."_s);
    novoItem(exportar, u"MnuExportarQEP"_s, u"QEP"_s, GuardaG | GuardaK, [this] {
        TFrmExportarProducao f(this);
        ExecutaModal(f);
    });
    novoItem(exportar, u"MnuExportarJUVO"_s, u"JUVO"_s, GuardaG, desenvolvimento);
    // GuardaRede refuses both entries when SistemaLocal is 1.
    novoItem(operacional, u"MnuBackup"_s, u"CÓPIA DE SEGURANÇA - BACKUP"_s, GuardaRede, [this] {
        TFrmBackup_Restore f(TFrmBackup_Restore::Backup, this);
        ExecutaModal(f);
    });
    novoItem(operacional, u"MnuRestaurar"_s, u"RESTAURAR BANCO DE DADOS"_s, GuardaRede, [this] {
        TFrmBackup_Restore f(TFrmBackup_Restore::Restauracao, this);
        ExecutaModal(f);
    });

    QMenu *configuracao = menu(barra, u"MnuConfiguracao"_s, u"CONFIGURAÇÃO"_s);
    novoItem(configuracao, u"MnuBancoDados"_s, u"BANCO DE DADOS"_s, SemGuarda, [this] {
        TFrmConfiguracao f(this);
        ExecutaModal(f);
    });
    novoItem(configuracao, u"MnuAlterarSenha"_s, u"ALTERAR SENHA"_s, SemGuarda, [this] {
        TFrmSenha f(this);
        ExecutaModal(f);
    });

    // "AJUDA" stands apart, at the right of the menu bar.
    auto *direita = new QMenuBar(barra);
    QMenu *ajuda = menu(direita, u"MnuAjuda"_s, u"AJUDA"_s);
    novoItem(ajuda, u"MnuLeiaMe"_s, u"LEIA-ME"_s, SemGuarda, desenvolvimento);
    novoItem(ajuda, u"MnuLayout"_s, u"LAYOUT"_s, SemGuarda, desenvolvimento);
    novoItem(ajuda, u"MnuSobre"_s, u"SOBRE"_s, SemGuarda, desenvolvimento);
    // The second menu bar sits in the top-right corner of the main one.
    barra->setCornerWidget(direita, Qt::TopRightCorner);
}

void TFrmPrincipal::criaBotoes()
{
    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *linha = new QHBoxLayout;
    linha->setContentsMargins(6, 6, 6, 6);
    // Builds a text-only tool button. With an action, a click triggers the action, so the same
    // guards apply. The button copies the action's enabled state now and on every change.
    auto botao = [&](const QString &nome, const QString &dica, QAction *acao) {
        auto *b = new QToolButton;
        b->setObjectName(nome);
        b->setToolTip(dica);
        b->setMinimumSize(110, 48);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        if (acao) {
            connect(b, &QToolButton::clicked, acao, &QAction::trigger);
            b->setEnabled(acao->isEnabled());
            connect(acao, &QAction::changed, b, [b, acao] { b->setEnabled(acao->isEnabled()); });
        }
        linha->addWidget(b);
        return b;
    };
    BtnAtendimentoPsicossocial = botao(u"BtnAtendimentoPsicossocial"_s, u"Cadastrar Atendimento Psicossocial"_s,
                                       Acao(u"MnuAtendimentoPsicossocial"_s));
    BtnVerificarPendencia = botao(u"BtnVerificarPendencia"_s, u"Verificar Pendência antes de Gerar Remessa"_s,
                                  Acao(u"MnuVerificarPendencia"_s));
    BtnExportarArqQEP = botao(u"BtnExportarArqQEP"_s, u"Exportar Arquivo para o QEP"_s, Acao(u"MnuExportarQEP"_s));
    BtnImportarArqJUVO = botao(u"BtnImportarArqJUVO"_s, u"Importar JUVO"_s, Acao(u"MnuImportarArquivoJUVO"_s));
    BtnBackup = botao(u"BtnBackup"_s, u"Backup da Base de Dados"_s, Acao(u"MnuBackup"_s));
    // Has no action and always closes the window.
    BtnSair = botao(u"BtnSair"_s, u"Sair do Sistema"_s, nullptr);
    connect(BtnSair, &QToolButton::clicked, this, &QWidget::close);
    linha->addStretch();
    layout->addLayout(linha);
    // The background takes all the height left under the button row.
    layout->addWidget(new Fundo, 1);
    setCentralWidget(central);
}

void TFrmPrincipal::criaPaineis()
{
    auto painel = [this](const QString &nome, int largura) {
        auto *l = new QLabel;
        l->setObjectName(nome);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setMinimumWidth(largura);
        // Only PanAviso stretches; the other panels keep their minimum width.
        statusBar()->addWidget(l, nome == u"PanAviso"_s ? 1 : 0);
        return l;
    };
    PanKitQEP = painel(u"PanKitQEP"_s, 140);
    PanCmpt = painel(u"PanCmpt"_s, 90);
    PanCmpt->setToolTip(u"Competência do Movimento"_s);
    PanAviso = painel(u"PanAviso"_s, 300);
    PanVersaoSistema = painel(u"PanVersaoSistema"_s, 100);
    PanLogin = painel(u"PanLogin"_s, 100);
}

// Besides the style sheet, stores the colour as the dynamic property "vermelho", so it can be read
// back without parsing styles.
void TFrmPrincipal::pinta(QLabel *painel, bool vermelho)
{
    painel->setStyleSheet(vermelho ? u"color: red;"_s : u"color: black;"_s);
    painel->setProperty("vermelho", vermelho);
}

void TFrmPrincipal::showEvent(QShowEvent *evento)
{
    QMainWindow::showEvent(evento);
    // Only the first show runs primeiraExibicao; later shows after minimising or hiding do not.
    if (!m_exibida) {
        m_exibida = true;
        primeiraExibicao();
    }
}

void TFrmPrincipal::primeiraExibicao()
{
    // The upgrade check comes before anything reads the managing body.
    TDMJUVO &dm = *DMJUVO;
    AtualizacaoBanco atualizacao(dm);
    if (atualizacao.Necessaria()) {
        TFrmAtualiza_Banco f(this);
        ExecutaModal(f);
        m_atualizado = f.Atualizado();
        if (!m_atualizado) {
            // Closed after the show completes: the program ends.
            QTimer::singleShot(0, this, &QWidget::close);
            return;
        }
    }
    // A placeholder until MostraCompetencia writes the real competence.
    PanCmpt->setText(u"XXX/XXXX"_s);
    PanAviso->setText(u"KELMARO"_s);
    pinta(PanAviso, false);

    // Defaults to false here, so a read error leaves the gated menus off.
    bool temGestor = false;
    try {
        temGestor = dm.LeGestor();
    } catch (const ErroBanco &e) {
        Erro(e.texto());
    }
    aplicaEstadoGestor(temGestor);
    if (!temGestor) {
        // "000000" is taken as no competence; with it unset, the notice also asks for the kit
        // import.
        PanAviso->setText(dm.CompetenciaAtual == u"000000"_s ? u"NECESSÁRIO CADASTRAR O GESTOR E IMPORTAR O BDQEP"_s
                                                           : u"NECESSÁRIO CADASTRAR O GESTOR"_s);
        pinta(PanAviso, true);
    } else if (dm.CompetenciaAtual != u"000000"_s) {
        MostraCompetencia();
    } else {
        PanAviso->setText(u"BDQEP NAO IMPORTADO"_s);
        pinta(PanAviso, true);
    }
    PanKitQEP->setText(u"BDQEP: "_s + dm.VersaoKitTabelas);
    pinta(PanKitQEP, false);
    // Checked last, so a kit mismatch replaces any notice written above, including the one asking
    // for a managing body, and both panels turn red.
    if (dm.VersaoKit != dm.VersaoKitTabelas) {
        PanAviso->setText(u"KIT BDQEP ESTÁ DIFERENTE DA COMPETÊNCIA. FAVOR ATUALIZAR O BDQEP."_s);
        pinta(PanAviso, true);
        pinta(PanKitQEP, true);
    }
    PanVersaoSistema->setText(u"Versão:03.03"_s);
    PanLogin->setText(dm.UsuarioLogado);
    // Button texts are set only here, so the buttons are blank until the first show.
    BtnAtendimentoPsicossocial->setText(u"Atendimento\nPsicossocial"_s);
    BtnVerificarPendencia->setText(u"Verificar\nPendência"_s);
    BtnExportarArqQEP->setText(u"Exportar\np/ QEP"_s);
    BtnImportarArqJUVO->setText(u"Importar\nArq. JUVO"_s);
    BtnBackup->setText(u"Cópia de\nSegurança"_s);
    BtnSair->setText(u"Sair"_s);
}

void TFrmPrincipal::aplicaEstadoGestor(bool temGestor)
{
    // The four gated top-level menus follow temGestor; CADASTRO, CONFIGURAÇÃO and AJUDA are not
    // touched.
    for (const QString &m : {u"MnuProducao"_s, u"MnuRelatorio"_s, u"MnuConsulta"_s, u"MnuOperacional"_s})
        m_menus.value(m)->menuAction()->setEnabled(temGestor);
    // Every entry first returns to its availability, undoing any earlier disabling.
    for (auto it = m_itens.begin(); it != m_itens.end(); ++it)
        it->acao->setEnabled(static_cast<bool>(it->abre));
    if (!temGestor) {
        // Without a managing body, three entries of the untouched menus and five shortcut buttons
        // are turned off. GESTOR, BANCO DE DADOS and Sair stay usable.
        for (const QString &a : {u"MnuPaciente"_s, u"MnuProfissional"_s, u"MnuAlterarSenha"_s})
            Acao(a)->setEnabled(false);
        for (QToolButton *b : {BtnAtendimentoPsicossocial, BtnVerificarPendencia, BtnExportarArqQEP,
                               BtnImportarArqJUVO, BtnBackup})
            b->setEnabled(false);
    }
}

// Called after a managing body is saved. Re-reads it, ignoring a read error, then enables
// everything as though it exists, clears the notice, and shows the competence when one is set.
void TFrmPrincipal::GestorCadastrado()
{
    try {
        DMJUVO->LeGestor();
    } catch (const ErroBanco &) {
    }
    aplicaEstadoGestor(true);
    PanAviso->setText(u"KELMARO"_s);
    pinta(PanAviso, false);
    if (DMJUVO->CompetenciaAtual != u"000000"_s)
        MostraCompetencia();
}

// Checks the guards in a fixed order, G, then K, then Rede, and stops at the first that fails, so
// at most one warning appears. For example, an entry with GuardaG | GuardaK, an empty IBGEGestor
// and a kit mismatch shows only the managing-body warning.
bool TFrmPrincipal::PassaGuardas(int guardas)
{
    const TDMJUVO &dm = *DMJUVO;
    if ((guardas & GuardaG) && (dm.IBGEGestor.trimmed().isEmpty() || dm.CompetenciaAtual == u"000000"_s)) {
        MostraMensagem(u"AVISO"_s, u"GESTOR E/OU COMPETÊNCIA NÃO INFORMADA(O)"_s, Icone::Aviso);
        return false;
    }
    if ((guardas & GuardaK) && dm.VersaoKit != dm.VersaoKitTabelas) {
        MostraMensagem(u"AVISO"_s, Linhas({u"KIT BDQEP ESTÁ DIFERENTE DA COMPETÊNCIA. "_s, u"FAVOR ATUALIZAR O BDQEP."_s}),
                       Icone::Aviso);
        return false;
    }
    if ((guardas & GuardaRede) && dm.SistemaLocal == 1) {
        MostraMensagem(u"AVISO"_s, u"BACKUP SÓ PODE SER REALIZADO ATRAVÉS DO SERVIDOR!"_s, Icone::Aviso);
        return false;
    }
    return true;
}

void TFrmPrincipal::MostraCompetencia()
{
    // Stores the display form in the data module as well as on the panel, and returns the notice
    // to its normal text and colour.
    DMJUVO->CompetenciaExibida = CompetenciaExibida(DMJUVO->CompetenciaAtual);
    PanCmpt->setText(DMJUVO->CompetenciaExibida);
    PanAviso->setText(u"KELMARO"_s);
    pinta(PanAviso, false);
}

// Refreshes the kit panel after a kit import. When the competence is set, MostraCompetencia runs
// last and resets the notice panel, so on a mismatch only the kit panel then stays red.
void TFrmPrincipal::AtualizaAposImportarKit()
{
    const TDMJUVO &dm = *DMJUVO;
    PanKitQEP->setText(u"BDQEP: "_s + dm.VersaoKitTabelas);
    PanAviso->setText(u"KELMARO"_s);
    pinta(PanKitQEP, false);
    pinta(PanAviso, false);
    if (dm.VersaoKit != dm.VersaoKitTabelas) {
        PanAviso->setText(u"KIT BDQEP ESTÁ DIFERENTE DA COMPETÊNCIA. FAVOR ATUALIZAR O BDQEP."_s);
        pinta(PanKitQEP, true);
        pinta(PanAviso, true);
    }
    if (dm.CompetenciaAtual != u"000000"_s)
        MostraCompetencia();
}
