/*
 * Declares the kit-import dialog. Its widgets are public: a volume combo, a folder tree and a file
 * list. The bars in Barras are indexed by kit step, and m_importando marks a running import.
 */
#pragma once

#include <QDialog>
#include <QList>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class QTreeView;
class QSortFilterProxyModel;

// Loads a table-kit folder into the reference database, showing one
// progress row per table.
class TFrmImportarKitQEP : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmImportarKitQEP(QWidget *parent = nullptr);

    QString PastaSelecionada() const;
    void SelecionaPasta(const QString &pasta);

    QComboBox *CmbDrive;
    QTreeView *DirPastas;
    QListView *LstArquivos;
    QLabel *LblPasta;
    // One bar per EtapaKit, in step order, filled by the constructor.
    QList<QProgressBar *> Barras;
    QLabel *LblStatus;
    QPushButton *BtnImportar;
    QPushButton *BtnFechar;
    QPushButton *BtnParar;

private:
    void importa();
    void habilita(bool sim);
    QFileSystemModel *m_pastas;
    QFileSystemModel *m_arquivos;
    bool m_importando = false;
};
