#pragma once

#include <QDialog>

#include <functional>

class QPlainTextEdit;
class QPushButton;

// One form for both directions: backing the production database up into
// the backup folder, or restoring it from a backup file (after which the
// program starts again on the restored database). The opener chooses the
// mode; the form reports nothing back.
class TFrmBackup_Restore : public QDialog
{
    Q_OBJECT
public:
    enum Modo { Backup, Restauracao };
    explicit TFrmBackup_Restore(Modo modo, QWidget *parent = nullptr);

    Modo modo() const { return m_modo; }
    QPlainTextEdit *MemLog;
    QPushButton *BtnBackup_Restore;
    QPushButton *BtnFechar;

    // The backup file to restore (empty when cancelled); tests replace the
    // file dialog.
    std::function<QString()> EscolheArquivo;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void executa();
    void habilita(bool sim);
    void acrescenta(const QString &linha);
    Modo m_modo;
    bool m_trabalhando = false;
    bool m_mostrado = false;
};
