#pragma once

#include <QProxyStyle>

// What every window of the program shares beyond its own code: the
// toolkit's own texts (file dialogs, standard buttons) in Brazilian
// Portuguese, password fields echoing "*", and window titles exactly as the
// windows set them. Called once, right after the application object is made.
void PreparaAparencia();

// Loads Qt's Brazilian Portuguese translations; false when they are not
// installed (the toolkit's texts then stay in English).
bool CarregaTraducoesQt();

// The platform's style with the program's own touches.
class EstiloJUVO : public QProxyStyle
{
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint dica, const QStyleOption *opcao = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *retorno = nullptr) const override;
};
