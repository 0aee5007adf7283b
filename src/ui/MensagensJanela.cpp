/*
 * Shows a Mensagem as a modal QMessageBox over the active window. Its icon, button set and default
 * answer are mapped onto standard buttons, and the pressed button is mapped back to a Resposta.
 * Error lists go to the TFrmErros dialog instead.
 */
#include "ui/MensagensJanela.h"

#include "ui/UErros.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

Resposta MensagensJanela::mostra(const Mensagem &m)
{
    QMessageBox caixa(QApplication::activeWindow());
    caixa.setWindowTitle(m.titulo);
    caixa.setText(m.texto);
    switch (m.icone) {
    case Icone::Aviso:
        caixa.setIcon(QMessageBox::Warning);
        break;
    case Icone::Erro:
        caixa.setIcon(QMessageBox::Critical);
        break;
    case Icone::Informacao:
        caixa.setIcon(QMessageBox::Information);
        break;
    case Icone::Pergunta:
        caixa.setIcon(QMessageBox::Question);
        break;
    case Icone::Nenhum:
        break;
    }
    QMessageBox::StandardButton padrao = QMessageBox::Ok;
    switch (m.botoes) {
    case Botoes::Ok:
        caixa.setStandardButtons(QMessageBox::Ok);
        break;
    case Botoes::OkCancelar:
        caixa.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        // Only Cancelar as m.padrao makes Cancel the default button; any other value leaves Ok as
        // the default.
        padrao = m.padrao == Resposta::Cancelar ? QMessageBox::Cancel : QMessageBox::Ok;
        break;
    case Botoes::SimNao:
        caixa.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Yes and No get Portuguese captions, while Ok and Cancel keep the standard ones.
        caixa.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
        caixa.button(QMessageBox::No)->setText(QStringLiteral("Não"));
        padrao = m.padrao == Resposta::Nao ? QMessageBox::No : QMessageBox::Yes;
        break;
    }
    caixa.setDefaultButton(padrao);
    switch (caixa.exec()) {
    case QMessageBox::Yes:
        return Resposta::Sim;
    case QMessageBox::No:
        return Resposta::Nao;
    case QMessageBox::Cancel:
        return Resposta::Cancelar;
    // Ok, and any result other than the three above, answers Ok.
    default:
        return Resposta::Ok;
    }
}

void MensagensJanela::mostraErros(const QStringList &linhas)
{
    TFrmErros janela(linhas, QApplication::activeWindow());
    janela.exec();
}
