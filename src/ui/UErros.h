#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

// Says why a record could not be saved: the lines collected by the save's
// checks, all at once.
class TFrmErros : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmErros(const QStringList &linhas, QWidget *parent = nullptr);
    QListWidget *LstErros;
    QPushButton *BtnRetornar;
};
