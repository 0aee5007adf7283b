#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// Brings an old production schema up to date; the program ends when the
// window closes without a successful upgrade.
class TFrmAtualiza_Banco : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAtualiza_Banco(QWidget *parent = nullptr);
    bool Atualizado() const { return m_atualizado; }

    QLabel *PanTitulo;
    QPlainTextEdit *MemLog;
    QPushButton *BtnOK;
    QPushButton *BtnFechar;

private:
    void atualiza();
    void registra(const QString &linha);
    bool m_atualizado = false;
};
