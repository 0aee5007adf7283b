/*
 * Shows the patient lookup with its choice button visible and turns the chosen row into a
 * PacienteLocalizado, or gives nothing when closed without a choice.
 */
#include "registries/UFrmLocalizaPaciente.h"

#include "ui/ULocaliza.h"

#include <QPushButton>

std::optional<PacienteLocalizado> LocalizaPaciente(QWidget *pai, const std::function<int(QDialog &)> &executa)
{
    TFrmLocaliza f(MembroLocaliza::Paciente, pai);
    // Choosing is what the caller wants here: the button says so.
    f.BtnSelecionar->setText(QStringLiteral("&Selecionar"));
    f.BtnSelecionar->setVisible(true);
    const int resultado = executa ? executa(f) : f.exec();
    // An accepted dialog with no row chosen also gives nothing.
    if (resultado != QDialog::Accepted || f.Escolhido().isEmpty())
        return std::nullopt;
    return PacienteDaLinha(f.Escolhido());
}
