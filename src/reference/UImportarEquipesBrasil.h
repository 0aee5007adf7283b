#pragma once

#include "reference/UImportarArquivoCNES.h"

// Loads the family-health teams of an EQUIPESESFBRASILAAAAMM.zip into
// TB_EQUIPE.
class TFrmImportarEquipesBrasil : public TFrmImportarArquivoCNES
{
    Q_OBJECT
public:
    explicit TFrmImportarEquipesBrasil(QWidget *parent = nullptr);

protected:
    ResultadoImportacao Importa(TDMKITQEP &kit, const QString &arquivo,
                                const ProgressoImportacao &progresso) override;
};
