#pragma once

#include "reference/UImportarArquivoCNES.h"

// Loads the postal codes of CEP_Brasil.zip into TB_CEP.
class TFrmImportarCEP : public TFrmImportarArquivoCNES
{
    Q_OBJECT
public:
    explicit TFrmImportarCEP(QWidget *parent = nullptr);

protected:
    ResultadoImportacao Importa(TDMKITQEP &kit, const QString &arquivo,
                                const ProgressoImportacao &progresso) override;
};
