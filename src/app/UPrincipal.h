#pragma once

#include <QHash>
#include <QMainWindow>

#include <functional>

class QAction;
class QDialog;
class QLabel;
class QMenu;
class QToolButton;

// The main window: menus, quick buttons and status panels, with the guards
// that keep functions closed until the managing body and the table kit are
// in place. Every function opens a modal window.
class TFrmPrincipal : public QMainWindow
{
    Q_OBJECT
public:
    enum Guarda { SemGuarda = 0, GuardaG = 1, GuardaK = 2, GuardaRede = 4 };

    explicit TFrmPrincipal(QWidget *parent = nullptr);

    QAction *Acao(const QString &nome) const { return m_acoes.value(nome); }
    QMenu *Menu(const QString &nome) const { return m_menus.value(nome); }

    // Runs a modal window; tests replace it to observe what would open.
    std::function<int(QDialog &)> ExecutaModal;

    // Shows the guard's message and returns false when a guard fails.
    bool PassaGuardas(int guardas);
    void MostraCompetencia();
    // Panels after the table-kit import window closes.
    void AtualizaAposImportarKit();
    // After the first save of the managing body: everything opens at once.
    void GestorCadastrado();
    bool Atualizado() const { return m_atualizado; }

    QLabel *PanKitQEP;
    QLabel *PanCmpt;
    QLabel *PanAviso;
    QLabel *PanVersaoSistema;
    QLabel *PanLogin;
    QToolButton *BtnAtendimentoPsicossocial;
    QToolButton *BtnVerificarPendencia;
    QToolButton *BtnExportarArqQEP;
    QToolButton *BtnImportarArqJUVO;
    QToolButton *BtnBackup;
    QToolButton *BtnSair;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    struct Item {
        QAction *acao = nullptr;
        int guardas = SemGuarda;
        std::function<void()> abre; // empty: its window is not available yet
    };
    QAction *novoItem(QMenu *menu, const QString &nome, const QString &texto, int guardas,
                      std::function<void()> abre);
    void criaMenus();
    void criaBotoes();
    void criaPaineis();
    void primeiraExibicao();
    void aplicaEstadoGestor(bool temGestor);
    void pinta(QLabel *painel, bool vermelho);
    void emDesenvolvimento();

    QHash<QString, QAction *> m_acoes;
    QHash<QString, QMenu *> m_menus;
    QHash<QAction *, Item> m_itens;
    bool m_exibida = false;
    bool m_atualizado = true;
};
