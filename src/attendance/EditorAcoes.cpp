// The attendance window's action editor: the line typed above the grid,
// stored into the record, opened again for alteration, deleted.

#include "attendance/ModeloAcoes.h"
#include "attendance/PaginasAtendimento.h"
#include "attendance/UCadastroAtendimento.h"
#include "data/UDMJUVO.h"
#include "ui/Entrada.h"
#include "util/Mensagens.h"
#include "util/UFuncoes.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;

void TFrmCadastroAtendimento::mostraAcoes()
{
    // Copies each action line's values out of the record buffer and hands them, with the procedure
    // names, to the grid model, which resets. Each change to the record's actions here is followed
    // by this call, so the grid matches the buffer.
    QList<QVariantMap> linhas;
    for (const LinhaAcao &l : DMAtendimento.ClntCadastroAtendimento.Acoes())
        linhas << l.valores;
    PagAcoes->Acoes->DefineLinhas(linhas, DMAtendimento.Procedimentos());
}

void TFrmCadastroAtendimento::LimpaEditor()
{
    // The Transicao on m_transicao stays alive until the method returns, so each change below
    // happens inside it.
    Transicao t(m_transicao);
    TPagAcoes *p = PagAcoes;
    // -1 means no grid line is open: the next InserirLinha appends instead of replacing, and the
    // buttons return to their inclusion captions.
    m_linhaAberta = -1;
    p->BtnInserirLinha->setText(u"Inserir Linha"_s);
    p->BtnCancelarLinha->setText(u"Cancelar &Inclusão"_s);
    // AbreLinha disables the procedure field and its button while a line is altered; they come
    // back here.
    p->MskProcedimento->setEnabled(true);
    p->BtnProcedimento->setEnabled(true);
    for (QLineEdit *e : {p->MskProcedimento, p->MskDataRealizacao, p->EdtQuantidade, p->EdtCNSProfissional,
                         p->EdtCBO, p->EdtEquipe, p->EdtLocal}) {
        e->clear();
        // Repainted as accepted, which undoes the refused colour that a rejection in InserirLinha
        // may have left on it.
        PintaCampo(e, true);
    }
    // Display-only descriptions are cleared but not repainted, since a rejection never targets
    // them.
    for (QLineEdit *e : {p->EdtNomeProcedimento, p->EdtDsCBO, p->EdtNomeEquipe, p->EdtTipoEquipe})
        e->clear();
    p->GrdAcoes->setEnabled(true);
    for (QComboBox *l : {p->LstServico, p->LstClassificacao}) {
        // Signals are blocked so clearing the lists does not run index-change handlers against
        // half-cleared state.
        const QSignalBlocker b(l);
        l->clear();
        l->setEnabled(false);
    }
    // With these keys empty, the next procedure check reloads the lists even for the same
    // procedure and competence.
    m_cmptServicos.clear();
    m_procedimentoDasListas.clear();
    m_servicoDasClassificacoes.clear();
}

void TFrmCadastroAtendimento::iniciaEditor()
{
    LimpaEditor();
    // A default-constructed DadosProcedimento replaces the previous procedure's requirements,
    // including the authorisation field's state.
    defineExigencias({});
}

void TFrmCadastroAtendimento::defineExigencias(const TDMAtendimento::DadosProcedimento &d)
{
    ExigeCBO = d.exigeCBO;
    ExigeAutorizacao = d.exigeAutorizacao;
    ExigeCNSPaciente = d.cnsPaciente;
    // The record's authorisation number is typed only for a procedure that
    // asks for one.
    PagAcoes->MskAutorizacao->setEnabled(ExigeAutorizacao);
}

// ------------------------------------------------------------- the lists

void TFrmCadastroAtendimento::carregaServicos(const QString &competencia, const QString &procedimento,
                                              const QString &servico, const QString &classificacao)
{
    TPagAcoes *p = PagAcoes;
    // Remembered so verificaProcedimento can skip a reload when neither changed, and so
    // carregaClassificacoes queries with the same pair.
    m_cmptServicos = competencia;
    m_procedimentoDasListas = procedimento;
    QList<TDMAtendimento::ItemLista> itens;
    try {
        itens = DMAtendimento.Servicos(competencia, procedimento);
    } catch (const ErroBanco &e) {
        // After the error is reported, itens stays empty, so the list below ends empty and
        // disabled.
        erroBanco(e.texto());
    }
    {
        const QSignalBlocker b(p->LstServico);
        p->LstServico->clear();
        for (const TDMAtendimento::ItemLista &i : std::as_const(itens))
            p->LstServico->addItem(i.nome, i.codigo);
        // Example: a wanted service found at index 3 selects 3; one not found gives -1, which max
        // turns into 0, the first entry; an empty list gets -1, no selection.
        const int escolhido = servico.isEmpty() ? -1 : p->LstServico->findData(servico);
        p->LstServico->setCurrentIndex(itens.isEmpty() ? -1 : std::max(escolhido, 0));
    }
    p->LstServico->setEnabled(!itens.isEmpty());
    // The current service must already be set, because carregaClassificacoes reads it from the
    // list to build its query.
    carregaClassificacoes(classificacao);
}

void TFrmCadastroAtendimento::carregaClassificacoes(const QString &classificacao)
{
    TPagAcoes *p = PagAcoes;
    // The service as its entry reads: code, hyphen, description.
    m_servicoDasClassificacoes = p->LstServico->currentText().left(3).trimmed();
    QList<TDMAtendimento::ItemLista> itens;
    try {
        itens =
            DMAtendimento.Classificacoes(m_cmptServicos, m_servicoDasClassificacoes, m_procedimentoDasListas);
    } catch (const ErroBanco &e) {
        erroBanco(e.texto());
    }
    const QSignalBlocker b(p->LstClassificacao);
    p->LstClassificacao->clear();
    for (const TDMAtendimento::ItemLista &i : std::as_const(itens))
        p->LstClassificacao->addItem(i.nome, i.codigo);
    const int escolhida = classificacao.isEmpty() ? -1 : p->LstClassificacao->findData(classificacao);
    p->LstClassificacao->setCurrentIndex(itens.isEmpty() ? -1 : std::max(escolhida, 0));
    // Enabled whenever services exist, even if no classification came back for the chosen one.
    p->LstClassificacao->setEnabled(p->LstServico->count() > 0);
}

bool TFrmCadastroAtendimento::verificaServico()
{
    // Another service chosen: its classifications. Walking through keeps
    // the one chosen.
    if (PagAcoes->LstServico->currentText().left(3).trimmed() != m_servicoDasClassificacoes)
        carregaClassificacoes(QString());
    // Leaving the service list is never refused.
    return true;
}

// ------------------------------------------------------------- the fields

bool TFrmCadastroAtendimento::verificaProcedimento()
{
    TPagAcoes *p = PagAcoes;
    // Leaving for Gravar: the line is abandoned anyway.
    if (QApplication::focusWidget() == BtnGravar)
        return true;
    // RetiraMascara strips the mask's separators; a field left empty lets focus go with nothing
    // looked up.
    const QString procedimento = RetiraMascara(p->MskProcedimento->text()).trimmed();
    if (procedimento.isEmpty())
        return true;
    const QString competencia = DMAtendimento.Cabecalho.Competencia();
    TDMAtendimento::DadosProcedimento d;
    try {
        d = DMAtendimento.LeProcedimento(procedimento, competencia);
    } catch (const ErroBanco &e) {
        erroBanco(e.texto());
        // On a database error focus is still allowed to leave; the lists and requirements stay as
        // they were.
        return true;
    }
    if (!d.encontrado) {
        Aviso(u"PROCEDIMENTO NÃO ENCONTRADO!\nO PROCEDIMENTO PODE NÃO SER JUVO."_s);
        voltaPara(p->MskProcedimento);
        // Returning false, after voltaPara, keeps the user on the procedure field.
        return false;
    }
    // A procedure accepted here starts a new line, so the next insertion appends.
    m_linhaAberta = -1;
    {
        Transicao t(m_transicao);
        p->EdtNomeProcedimento->setText(d.nome);
        p->EdtNomeProcedimento->setCursorPosition(0);
        defineExigencias(d);
        // The lists of this procedure are already there when it was found
        // before (walking back with Up): the choices made stay.
        if (procedimento != m_procedimentoDasListas || competencia != m_cmptServicos)
            carregaServicos(competencia, procedimento, QString(), QString());
    }
    return true;
}

void TFrmCadastroAtendimento::mostraEquipe()
{
    TDMAtendimento::Equipe equipe;
    try {
        // If the lookup throws, the default-constructed Equipe is shown, which clears the name and
        // type beside the code.
        equipe = DMAtendimento.LeEquipe(PagAcoes->EdtEquipe->text());
    } catch (const ErroBanco &) {
        // Only shown.
    }
    PagAcoes->EdtNomeEquipe->setText(equipe.nome);
    PagAcoes->EdtNomeEquipe->setCursorPosition(0);
    PagAcoes->EdtTipoEquipe->setText(equipe.tipo);
}

// ------------------------------------------------------------- the lines

void TFrmCadastroAtendimento::InserirLinha()
{
    TPagAcoes *p = PagAcoes;
    // Acts only while typing and when the record has a current line to add actions to.
    if (!NaDigitacao() || !DMAtendimento.ClntCadastroAtendimento.TemLinha())
        return;
    // Each rejection warns, paints the field as refused and moves focus there; LimpaEditor
    // repaints it as accepted later.
    const auto recusa = [this](const QString &aviso, QWidget *campo) {
        Aviso(aviso);
        PintaCampo(campo, false);
        Transicao t(m_transicao);
        campo->setFocus();
    };
    if (CampoVazio(p->MskProcedimento)) {
        recusa(u"PROCEDIMENTO NÃO INFORMADO!"_s, p->MskProcedimento);
        return;
    }
    if (p->EdtQuantidade->text().trimmed().isEmpty()) {
        recusa(u"QUANTIDADE NÃO INFORMADA!"_s, p->EdtQuantidade);
        return;
    }
    AcaoDigitada a;
    a.procedimento = p->MskProcedimento->text();
    a.data = p->MskDataRealizacao->text();
    a.quantidade = p->EdtQuantidade->text();
    a.servico = p->LstServico->currentText();
    a.classificacao = p->LstClassificacao->currentText();
    a.cnsProfissional = p->EdtCNSProfissional->text();
    a.cbo = p->EdtCBO->text();
    a.equipe = p->EdtEquipe->text();
    a.local = p->EdtLocal->text();
    // A date or a quantity the line cannot hold stores nothing.
    const AcaoMontada m = MontaAcao(a);
    if (!m.ok()) {
        recusa(m.aviso, CampoDe(m.recusado));
        return;
    }
    // Taken before LimpaEditor below, which resets m_linhaAberta to -1.
    const int linha = m_linhaAberta;
    if (!DMAtendimento.GuardaAcao(m.valores, linha))
        return; // no patient number could be drawn: said so
    mostraAcoes();
    LimpaEditor();
    // An altered row keeps its place, for example row 2 stays selected; an appended line is the
    // last row, so with five rows row 4 is selected.
    const int mostrada = linha >= 0 ? linha : p->Acoes->rowCount() - 1;
    p->GrdAcoes->setCurrentIndex(p->Acoes->index(mostrada, 0));
    Transicao t(m_transicao);
    p->MskProcedimento->setFocus();
}

void TFrmCadastroAtendimento::CancelarLinha()
{
    LimpaEditor();
    Transicao t(m_transicao);
    PagAcoes->MskProcedimento->setFocus();
}

void TFrmCadastroAtendimento::AbreLinha(int linha)
{
    TPagAcoes *p = PagAcoes;
    const BufferAtendimento &r = DMAtendimento.ClntCadastroAtendimento;
    // Out-of-range rows, such as -1 from an invalid grid index, are ignored.
    if (!NaDigitacao() || linha < 0 || linha >= r.QuantidadeAcoes())
        return;
    const QVariantMap v = r.Acoes().at(linha).valores;
    // Null values read as empty, others are trimmed, so fixed-width stored codes fit the fields.
    const auto texto = [&v](const char16_t *coluna) {
        const QVariant valor = v.value(QString::fromUtf16(coluna));
        return valor.isNull() ? QString() : valor.toString().trimmed();
    };
    // The clearing must come before setting m_linhaAberta, since LimpaEditor sets it back to -1.
    LimpaEditor();
    Transicao t(m_transicao);
    m_linhaAberta = linha;
    p->BtnInserirLinha->setText(u"Alterar Linha"_s);
    p->BtnCancelarLinha->setText(u"Cancelar &Alteração"_s);
    const QString procedimento = texto(u"CO_PROCEDIMENTO");
    p->MskProcedimento->setText(procedimento);
    const QDate realizacao = v.value(u"DT_REALIZACAO"_s).toDate();
    // An invalid or absent date leaves the masked field blank instead of showing placeholders.
    p->MskDataRealizacao->setText(realizacao.isValid() ? realizacao.toString(u"dd/MM/yyyy"_s) : QString());
    p->EdtQuantidade->setText(texto(u"NU_QUANTIDADE"));
    p->EdtCNSProfissional->setText(texto(u"NU_CNS_PROFISSIONAL"));
    p->EdtCBO->setText(texto(u"CO_CBO"));
    // An absent team is shown empty, as everywhere.
    const QString ine = texto(u"CO_INE");
    p->EdtEquipe->setText(ine == u"0000000000" ? QString() : ine);
    p->EdtLocal->setText(texto(u"CO_LOCAL_REALIZACAO"));
    TDMAtendimento::DadosProcedimento d;
    try {
        // What the line's own procedure requires, not the last one typed.
        d = DMAtendimento.LeProcedimento(procedimento, DMAtendimento.Cabecalho.Competencia());
    } catch (const ErroBanco &e) {
        // After the error is reported, d stays default-constructed, so defineExigencias clears the
        // requirements.
        erroBanco(e.texto());
    }
    defineExigencias(d);
    // When the lookup fails or finds nothing, the name falls back to NomeProcedimento by code.
    p->EdtNomeProcedimento->setText(d.encontrado ? d.nome : DMAtendimento.NomeProcedimento(procedimento));
    p->EdtNomeProcedimento->setCursorPosition(0);
    p->EdtDsCBO->setText(DescricaoCodigo(TabelaDescricao::CBO, texto(u"CO_CBO")));
    p->EdtDsCBO->setCursorPosition(0);
    mostraEquipe();
    // The line's own service and classification, in the lists of the
    // competence it was entered in.
    carregaServicos(texto(u"NU_CMPT_MOVIMENTO_ACOES"), procedimento, texto(u"CO_SERVICO"),
                    texto(u"CO_CLASSIFICACAO"));
    // Focus starts at the date, because the procedure field is disabled next.
    p->MskDataRealizacao->setFocus();
    p->MskProcedimento->setEnabled(false);
    p->BtnProcedimento->setEnabled(false);
    // The line being altered stays where it is until stored or abandoned.
    p->GrdAcoes->setCurrentIndex(p->Acoes->index(linha, 0));
    // While a line is open, the grid refuses other selections; LimpaEditor re-enables it on store
    // or cancel.
    p->GrdAcoes->setEnabled(false);
}

void TFrmCadastroAtendimento::ExcluiLinha()
{
    TPagAcoes *p = PagAcoes;
    // Deletion acts only while typing and in ModoInsercao.
    if (!NaDigitacao() || !ModoInsercao())
        return;
    if (DMAtendimento.ClntCadastroAtendimento.QuantidadeAcoes() == 0) {
        Aviso(u"NÃO EXISTE REGISTRO PARA SER EXCLUÍDO!"_s);
        return;
    }
    if (!PerguntaSimNao(u"AVISO"_s, u"DESEJA EXCLUIR O REGISTRO SELECIONADO?"_s, Resposta::Sim))
        return;
    const QModelIndex atual = p->GrdAcoes->currentIndex();
    // With no current row, the first line is the one deleted.
    const int posicao = atual.isValid() ? atual.row() : 0;
    if (!DMAtendimento.ExcluiLinha(posicao)) {
        MostraMensagem(u"AVISO"_s, u"NÃO FOI POSSÍVEL EXCLUIR O REGISTRO!"_s, Icone::Erro);
        return;
    }
    mostraAcoes();
    const int restantes = p->Acoes->rowCount();
    // The selection stays at the same position if a row remains there; deleting the last row
    // leaves nothing selected.
    if (restantes > 0 && posicao < restantes)
        p->GrdAcoes->setCurrentIndex(p->Acoes->index(posicao, 0));
}
