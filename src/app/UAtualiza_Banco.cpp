/*
 * A modal window that runs the database upgrade on request and shows its progress. The constructor
 * builds a title, a fixed-width log and two buttons. Atualizar runs AtualizacaoBanco over the
 * global data module, passing each progress line into the log, and records the outcome that
 * Atualizado() returns to the opener. Fechar only accepts the dialog, whatever happened.
 */
#include "app/UAtualiza_Banco.h"

#include "data/AtualizaBanco.h"
#include "data/UDMJUVO.h"
#include "util/Mensagens.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The window flags leave a title bar without the usual close and minimise buttons.
TFrmAtualiza_Banco::TFrmAtualiza_Banco(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(u"FrmAtualiza_Banco"_s);
    setWindowTitle(u"Atualização do Banco de Dados"_s);
    setMinimumSize(620, 360);
    PanTitulo = new QLabel(u"BANCO DE DADOS NÃO ATUALIZADO."_s);
    PanTitulo->setObjectName(u"PanTitulo"_s);
    PanTitulo->setAlignment(Qt::AlignCenter);
    MemLog = new QPlainTextEdit;
    MemLog->setObjectName(u"MemLog"_s);
    MemLog->setReadOnly(true);
    MemLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The banner is 71 dashes above and below a prompt indented by 23 spaces; the fixed-width font
    // set above keeps it aligned.
    const QString tracos(71, u'-');
    MemLog->setPlainText(tracos + u'\n' + QString(23, u' ') + u"CLIQUE NO BOTÃO ATUALIZAR\n"_s + tracos + u"\n"_s);
    BtnOK = new QPushButton(u"&Atualizar"_s);
    BtnOK->setObjectName(u"BtnOK"_s);
    BtnFechar = new QPushButton(u"&Fechar"_s);
    BtnFechar->setObjectName(u"BtnFechar"_s);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnOK);
    botoes->addWidget(BtnFechar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PanTitulo);
    layout->addWidget(MemLog);
    layout->addLayout(botoes);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmAtualiza_Banco::atualiza);
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmAtualiza_Banco::registra(const QString &linha)
{
    MemLog->appendPlainText(linha);
}

void TFrmAtualiza_Banco::atualiza()
{
    // The button is never enabled again, so the upgrade runs at most once per window, whether it
    // succeeds or fails.
    BtnOK->setEnabled(false);
    PanTitulo->setText(u"ATUALIZANDO BANCO DE DADOS, AGUARDE..."_s);
    // Reset before the run, so a failure leaves Atualizado() false.
    m_atualizado = false;
    AtualizacaoBanco atualizacao(*DMJUVO);
    // Executa hands each progress line to registra as it goes and returns whether the upgrade
    // succeeded.
    if (atualizacao.Executa([this](const QString &l) { registra(l); })) {
        m_atualizado = true;
        PanTitulo->setText(u"BANCO DE DADOS ATUALIZADO COM SUCESSO"_s);
        MostraMensagem(u"SUCESSO"_s,
                       Linhas({u"BANCO DE DADOS ATUALIZADO COM SUCESSO."_s,
                               u"CLIQUE NO BOTÃO FECHAR PARA INICIAR O JUVO."_s}),
                       Icone::Informacao);
        // Each empty QString adds a blank line to the log.
        for (const QString &l : {QString(), u"-> ATUALIZADO COM SUCESSO."_s, QString(),
                                 u"-> CLIQUE NO BOTÃO FECHAR PARA INICIAR O JUVO."_s})
            registra(l);
        return;
    }
    PanTitulo->setText(u"ATENÇÃO! BANCO DE DADOS NÃO FOI ATUALIZADO"_s);
    MostraMensagem(u"ATENÇÃO"_s,
                   Linhas({u"BANCO DE DADOS NÃO FOI ATUALIZADO."_s, u"CLIQUE NO BOTÃO FECHAR PARA REINICIAR O JUVO."_s}),
                   Icone::Erro);
    for (const QString &l : {QString(), u"-> NÃO ATUALIZADO."_s, QString(),
                             u"-> CLIQUE NO BOTÃO FECHAR PARA REINICIAR O JUVO."_s})
        registra(l);
}
