#pragma once

#include <QDialog>

class QPushButton;

// Shown on a database without a managing body: offers the import of the
// registries of the previous version.
class TFrmBemVindo : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmBemVindo(QWidget *parent = nullptr);
    bool ImportarEscolhido() const { return m_importar; }

    QPushButton *BtnImportar;
    QPushButton *BtnFechar;

private:
    bool m_importar = false;
};
