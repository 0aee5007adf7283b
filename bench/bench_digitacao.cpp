// Leaving the attendance window's fields whose check looks something up
// (procedure with its services and classifications, CBO, CID, postal code)
// and the professional's CNS (checked by its digits alone, a yardstick),
// on a reference database of realistic size: the synthetic table kit of
// bench_kit and 1,000,000 postal codes, with 400 professionals. For each
// field, CONSULTAS random existing and missing codes, timed twice: the core
// check alone, and the whole step in the real window (the text set in its
// input and the cursor moved out with Tab, the events processed until the
// cursor has settled). Prints the median, the 95th percentile and the worst
// of each, whether the worst is within 50 ms, and two yardsticks of the
// machine's own stray delays: a bare round trip to the database and 1 ms of
// work spun on the processor. With JUVO_SERVIDOR_TESTE set, the same again
// with the databases reached through that Firebird server.
//
//     bench_digitacao [CONSULTAS]          (200 by default; offscreen)
//     bench_digitacao --capturas PASTA     (on a display: xvfb-run -s "-screen 0 1366x768x24")
//
// The second form opens the window at the screen's size on a small filled
// record with three action lines and a line being typed, saves a PNG of
// each entry sub-page into PASTA and prints, for each, its tab order and
// what a look would catch: an input or label cut, two widgets overlapping,
// a label away from its input, a stop out of order.

#include "BaseAtendimento.h"
#include "KitSintetico.h"

#include "attendance/ModeloAcoes.h"
#include "attendance/PaginasAtendimento.h"
#include "attendance/UCadastroAtendimento.h"
#include "attendance/VerificacaoCampos.h"
#include "data/InsercaoEmLote.h"
#include "data/UDMJUVO.h"
#include "data/UFuncoesBanco.h"
#include "reference/UDMKITQEP.h"
#include "rules/Validacao.h"
#include "ui/Aparencia.h"
#include "util/Mensagens.h"
#include "util/UFuncoes.h"

#include "Apoio.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace
{

using Apoio::digitos;

constexpr qint64 kCEPs = 1000000;
constexpr int kProfissionais = 400;
constexpr double kLimiteMs = 50.0;

void fala(const QString &texto)
{
    std::printf("%s\n", texto.toUtf8().constData());
    std::fflush(stdout);
}

// ------------------------------------------------------------ the database

// The postal code of row i, as bench_cep numbers them: distinct, and a code
// in between is one that does not exist.
QString cepDaLinha(qint64 i)
{
    return QString::number(1000000LL + i * 7).rightJustified(8, u'0');
}

// The municipalities of the synthetic kit's CADMUN.
QString municipioDoKit(int i)
{
    static const char *const ufs[] = {"11", "12", "13", "14", "15", "16", "17", "21", "22",
                                      "23", "24", "25", "26", "27", "28", "29", "31", "32",
                                      "33", "35", "41", "42", "43", "50", "51", "52", "53"};
    return QString::fromLatin1(ufs[i % 27]) + QString::number(i % 5600).rightJustified(4, u'0');
}

// A definitive CNS (first digit 1 or 2) built from the eleven digits of a
// PIS, with the check digits the card number carries.
QString cnsDoPIS(const QString &pis)
{
    int soma = 0;
    for (int i = 0; i < 11; ++i)
        soma += pis.at(i).digitValue() * (15 - i);
    int dv = 11 - soma % 11;
    if (dv == 11)
        dv = 0;
    if (dv == 10)
        return pis + u"001"_s + QString::number((11 - (soma + 2) % 11) % 11);
    return pis + u"000"_s + QString::number(dv);
}

QString cnsAleatorio(QRandomGenerator &g)
{
    for (;;) {
        const QString cns = cnsDoPIS(QString::number(1 + g.bounded(2)) + digitos(g, 10));
        if (CNSValido(cns))
            return cns;
    }
}

// The occupations the kit's procedures list (S_PACBO) are not among its
// general codes: the reference gets them, as a real kit has them.
QString cboDoKit(int i)
{
    return QString::number(225100 + i % 60);
}

bool carregaReferencia(TDMJUVO &dm, const QString &pasta, QStringList &profissionais)
{
    QElapsedTimer relogio;
    relogio.start();
    const QString kit = pasta + u"/KIT"_s;
    QDir().mkpath(kit);
    qint64 registros = 0;
    for (const KitSintetico::ArquivoSintetico &a : KitSintetico::kitSintetico(1)) {
        if (!KitSintetico::gravaArquivo(kit, a)) {
            fala(u"não foi possível gravar "_s + a.nome);
            return false;
        }
        registros += a.registros;
    }
    TDMKITQEP dmkit(dm);
    ProgressoKit progresso;
    progresso.processaEventos = [] { QCoreApplication::processEvents(); };
    const ResultadoKit r = dmkit.ImportaKit(kit, progresso);
    if (r.situacao != ResultadoKit::Concluida) {
        fala(u"importação do kit: "_s + r.mensagem);
        return false;
    }
    fala(u"kit sintético: %1 registros importados em %2 s (competência %3)"_s.arg(registros)
             .arg(relogio.elapsed() / 1000.0, 0, 'f', 1)
             .arg(dm.CompetenciaAtual));

    relogio.restart();
    {
        TransacaoLote t({&dm.BDJUVOTAB});
        InsercaoEmLote cep(t, dm.BDJUVOTAB,
                           u"INSERT INTO TB_CEP (CO_CEP, CO_MUNICIPIO, SG_UF) VALUES (:C, :M, :U)"_s);
        const int c = cep.parametro(u"C"_s), m = cep.parametro(u"M"_s), u = cep.parametro(u"U"_s);
        for (qint64 i = 0; i < kCEPs; ++i) {
            const QString municipio = municipioDoKit(int(i % 5600));
            cep.texto(c, cepDaLinha(i));
            cep.texto(m, municipio);
            cep.texto(u, UFDoCodigoIBGE(municipio.left(2)));
            if (!cep.executa()) {
                fala(u"CEP recusado: "_s + cep.ultimoErro());
                return false;
            }
        }
        InsercaoEmLote cbo(t, dm.BDJUVOTAB, u"INSERT INTO TB_CBO (CO_CBO, DS_CBO) VALUES (:C, :D)"_s);
        for (int i = 0; i < 60; ++i) {
            cbo.liga(u"C"_s, cboDoKit(i));
            cbo.liga(u"D"_s, u"OCUPAÇÃO DE SAÚDE MENTAL %1"_s.arg(i));
            cbo.executa();
        }
        t.confirma();
    }
    AtualizaEstatisticasIndices(dm.BDJUVOTAB);
    fala(u"TB_CEP: %1 CEPs carregados em %2 s"_s.arg(kCEPs).arg(relogio.elapsed() / 1000.0, 0, 'f', 1));

    QRandomGenerator g(5150);
    TransacaoLote t({&dm.BDJUVO});
    InsercaoEmLote prof(t, dm.BDJUVO,
                        u"INSERT INTO TB_PROFISSIONAL (SQ_PROFISSIONAL, NU_CNS, NU_CPF, NO_PROFISSIONAL) "
                        u"VALUES (:SQ, :CNS, '00000000000', :NOME)"_s);
    for (int i = 1; i <= kProfissionais; ++i) {
        const QString cns = cnsAleatorio(g);
        prof.liga(u"SQ"_s, i);
        prof.liga(u"CNS"_s, cns);
        prof.liga(u"NOME"_s, u"PROFISSIONAL %1"_s.arg(i));
        if (prof.executa())
            profissionais << cns;
    }
    t.confirma();
    return true;
}

// ------------------------------------------------------------- the timing

struct Tempos {
    QList<double> ms;
    double mediana() const
    {
        QList<double> v = ms;
        std::sort(v.begin(), v.end());
        return v.isEmpty() ? 0 : v.at(v.size() / 2);
    }
    // The time 95 lookups in 100 stay within: the worst apart from a few
    // stray ones on a busy machine.
    double p95() const
    {
        QList<double> v = ms;
        std::sort(v.begin(), v.end());
        return v.isEmpty() ? 0 : v.at(std::min(v.size() - 1, v.size() * 95 / 100));
    }
    double pior() const { return ms.isEmpty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    // Which lookup was the worst, counted from 1 (the first meets the
    // caches cold).
    int qualPior() const { return int(std::max_element(ms.begin(), ms.end()) - ms.begin()) + 1; }
};

// A code typed into a check: existing or not.
struct Codigo {
    QString texto;
    bool existe;
};

struct Campo {
    QString nome;
    QList<Codigo> codigos;
    // The core check alone: true when it takes the code without a box.
    std::function<bool(const QString &)> nucleo;
    QWidget *pagina;
    QLineEdit *entrada;
};

double ms(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

// The whole step of leaving a field: the cursor is put in it first (leaving
// the field it was in, whose check is not timed), then the code is set and
// Tab pressed; the clock stops once the events are through, the cursor sent
// back by a failed check included. False when the cursor could not be put
// in the field.
bool saiDoCampo(QLineEdit *campo, const QString &texto, double &tempo)
{
    for (int tentativa = 0; tentativa < 3 && QApplication::focusWidget() != campo; ++tentativa) {
        campo->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }
    if (QApplication::focusWidget() != campo)
        return false;
    QElapsedTimer t;
    t.start();
    campo->setText(texto);
    QTest::keyClick(campo, Qt::Key_Tab);
    QCoreApplication::processEvents();
    tempo = ms(t);
    return true;
}

// Besides the times: how many codes exist, how many the core check took
// without a box, and how many boxes the window showed in all.
QString linhaDoRelatorio(const QString &nome, const Tempos &nucleo, const Tempos &janela, int existentes,
                         int aceitos, int caixas)
{
    const bool dentro = nucleo.pior() <= kLimiteMs && janela.pior() <= kLimiteMs;
    const auto pior = [](const Tempos &t) { return u"%1 (%2)"_s.arg(t.pior(), 0, 'f', 2).arg(t.qualPior()); };
    return u"  %1 %2 %3 %4 %5 %6 %7 %8 %9 %10   %11"_s.arg(nome, -16)
        .arg(nucleo.mediana(), 8, 'f', 2)
        .arg(nucleo.p95(), 6, 'f', 2)
        .arg(pior(nucleo), 12)
        .arg(janela.mediana(), 8, 'f', 2)
        .arg(janela.p95(), 6, 'f', 2)
        .arg(pior(janela), 12)
        .arg(existentes, 10)
        .arg(aceitos, 8)
        .arg(caixas, 7)
        .arg(dentro ? u"sim"_s : u"NÃO"_s);
}

// The five fields timed on the installation as it is connected.
int mede(TDMJUVO &dm, MensagensGravadas &mensagens, const QStringList &profissionais, int consultas)
{
    const QString cmpt = dm.CompetenciaAtual;
    TFrmCadastroAtendimento f;
    f.show();
    QApplication::setActiveWindow(&f);
    if (!QTest::qWaitForWindowActive(&f)) {
        fala(u"a janela não ficou ativa"_s);
        return 1;
    }
    f.GrdAtendimento->setCurrentIndex(f.GrdAtendimento->model()->index(0, 0));
    f.Editar();
    if (!f.NaDigitacao()) {
        fala(u"o atendimento não abriu: "_s + mensagens.textos().join(u" / "_s));
        return 1;
    }
    TPagUsuario *usuario = f.PagUsuario;
    TPagAtendimento *atendimento = f.PagAtendimento;
    TPagAcoes *acoes = f.PagAcoes;
    const QString realizacao = f.DMAtendimento.Cabecalho.DataAdmissao().addDays(8).toString(u"dd/MM/yyyy"_s);

    QRandomGenerator g(20150302);
    const auto procedimentoDoKit = [](int k) {
        const QString id = KitSintetico::nove(k);
        return id + DigitoModulo11(id);
    };
    const QString procedimentoFixo = procedimentoDoKit(1234);
    const auto sorteia = [&](const std::function<QString()> &existente,
                             const std::function<QString()> &ausente) {
        QList<Codigo> l;
        for (int i = 0; i < consultas; ++i) {
            const bool existe = g.bounded(2) == 0;
            l.append({existe ? existente() : ausente(), existe});
        }
        return l;
    };

    QList<Campo> campos;
    campos.append({u"CEP"_s,
                   sorteia([&] { return cepDaLinha(qint64(g.bounded(kCEPs))); },
                           // Between two codes of the table, or beyond it.
                           [&] {
                               return g.bounded(2) ? QString::number(1000000LL + g.bounded(kCEPs) * 7 + 3)
                                                         .rightJustified(8, u'0')
                                                   : u"9"_s + digitos(g, 7);
                           }),
                   [](const QString &c) { return Digitacao::VerificaCEP(c).caixas.isEmpty(); }, usuario,
                   usuario->MskCEP});
    campos.append({u"CID"_s,
                   sorteia(
                       [&] {
                           int i = int(g.bounded(14000));
                           if (i % 10 == 9)
                               --i; // one in ten is out of force: not imported
                           return KitSintetico::codigoCID(i);
                       },
                       [&] {
                           return g.bounded(2) ? KitSintetico::codigoCID(int(g.bounded(1400)) * 10 + 9)
                                               : u"Z9"_s + digitos(g, 2);
                       }),
                   [](const QString &c) { return Digitacao::VerificaCIDPrincipal(c).caixas.isEmpty(); },
                   atendimento, atendimento->EdtCIDPrincipal});
    campos.append({u"procedimento"_s,
                   sorteia([&] { return procedimentoDoKit(int(g.bounded(5000))); },
                           [&] {
                               // Another group, or a kit's code with a wrong check digit.
                               if (g.bounded(2))
                                   return u"04"_s + digitos(g, 8);
                               const QString p = procedimentoDoKit(int(g.bounded(5000)));
                               return p.left(9) + QString::number((p.at(9).digitValue() + 1) % 10);
                           }),
                   [&](const QString &p) {
                       // What leaving the field looks up: the procedure, its
                       // services and the first service's classifications.
                       const TDMAtendimento::DadosProcedimento d = f.DMAtendimento.LeProcedimento(p, cmpt);
                       if (!d.encontrado)
                           return false;
                       const auto servicos = f.DMAtendimento.Servicos(cmpt, p);
                       if (!servicos.isEmpty())
                           f.DMAtendimento.Classificacoes(cmpt, servicos.first().codigo, p);
                       return true;
                   },
                   acoes, acoes->MskProcedimento});
    campos.append({u"CBO"_s,
                   sorteia(
                       [&] {
                           // Listed for the procedure, or only in the table.
                           return g.bounded(2) ? cboDoKit(int(g.bounded(60)))
                                               : QString::number(g.bounded(4250)).rightJustified(6, u'0');
                       },
                       [&] { return u"9"_s + digitos(g, 5); }),
                   [&](const QString &c) {
                       QString descricao;
                       // Found in the table, listed for the procedure or not.
                       Digitacao::VerificaCBO(c, true, procedimentoFixo, cmpt, &descricao);
                       return !descricao.isEmpty();
                   },
                   acoes, acoes->EdtCBO});
    campos.append({u"CNS profissional"_s,
                   sorteia([&] { return profissionais.at(int(g.bounded(qsizetype(profissionais.size())))); },
                           [&] { return g.bounded(2) ? cnsAleatorio(g) : u"1"_s + digitos(g, 14); }),
                   [](const QString &c) { return Digitacao::VerificaCNSProfissional(c).caixas.isEmpty(); },
                   acoes, acoes->EdtCNSProfissional});

    fala(u"%1 consultas por campo, metade de códigos existentes; tempos em ms"_s.arg(consultas));
    fala(u"  %1 %2 %3 %4 %5 %6 %7 %8 %9 %10   dentro de %11 ms"_s.arg(u"campo"_s, -16)
             .arg(u"núcleo"_s, 8)
             .arg(u"p95"_s, 6)
             .arg(u"pior (nº)"_s, 12)
             .arg(u"janela"_s, 8)
             .arg(u"p95"_s, 6)
             .arg(u"pior (nº)"_s, 12)
             .arg(u"existentes"_s, 10)
             .arg(u"aceitos"_s, 8)
             .arg(u"caixas"_s, 7)
             .arg(kLimiteMs, 0, 'f', 0));
    fala(u"  %1 %2 %3 %4"_s.arg(QString(), -16).arg(u"mediana"_s, 8).arg(QString(), 19).arg(u"mediana"_s, 8));
    // Two yardsticks for the stray worst cases of a shared machine: a bare
    // round trip to the reference database, and 1 ms of work spun on the
    // processor (anything above it is the process kept waiting).
    {
        Tempos idaEVolta, processador;
        for (int i = 0; i < consultas; ++i) {
            QElapsedTimer t;
            t.start();
            Consulta c(dm.BDJUVOTAB);
            c.executa(u"SELECT 1 FROM RDB$DATABASE"_s, {});
            c.temLinha();
            idaEVolta.ms << ms(t);
            t.restart();
            while (t.nsecsElapsed() < 1000000) {
            }
            processador.ms << ms(t);
        }
        const auto linha = [](const QString &nome, const Tempos &t) {
            return u"  %1 %2 %3 %4   (controle)"_s.arg(nome, -16)
                .arg(t.mediana(), 8, 'f', 2)
                .arg(t.p95(), 6, 'f', 2)
                .arg(u"%1 (%2)"_s.arg(t.pior(), 0, 'f', 2).arg(t.qualPior()), 12);
        };
        fala(linha(u"ida e volta"_s, idaEVolta));
        fala(linha(u"1 ms de cálculo"_s, processador));
    }
    bool todos = true;
    for (const Campo &c : std::as_const(campos)) {
        // The core check alone.
        Tempos nucleo;
        int existentes = 0, aceitos = 0, caixas = 0;
        try {
            for (const Codigo &codigo : c.codigos) {
                QElapsedTimer t;
                t.start();
                aceitos += c.nucleo(codigo.texto);
                nucleo.ms << ms(t);
                existentes += codigo.existe;
            }
        } catch (const ErroBanco &e) {
            fala(c.nome + u": erro do banco: "_s + e.texto());
            return 1;
        }
        // The whole step in the window, its neighbours holding values that
        // pass when the cursor comes back from them.
        f.PgcDigitacao->setCurrentWidget(c.pagina);
        QCoreApplication::processEvents();
        if (c.pagina == acoes) {
            acoes->MskProcedimento->setFocus();
            acoes->MskProcedimento->setText(procedimentoFixo);
            QTest::keyClick(acoes->MskProcedimento, Qt::Key_Tab);
            QCoreApplication::processEvents();
            acoes->MskDataRealizacao->setText(realizacao);
            acoes->EdtQuantidade->setText(u"1"_s);
            acoes->EdtCBO->setText(cboDoKit(0));
            acoes->EdtCNSProfissional->setText(profissionais.first());
        }
        Tempos janela;
        for (const Codigo &codigo : c.codigos) {
            mensagens.limpa();
            double tempo = 0;
            if (!saiDoCampo(c.entrada, codigo.texto, tempo)) {
                QWidget *foco = QApplication::focusWidget();
                fala(u"%1: o cursor não voltou ao campo (está em %2; %3)"_s.arg(
                    c.nome, foco ? foco->objectName() : u"nenhum"_s, mensagens.textos().join(u" / "_s)));
                return 1;
            }
            janela.ms << tempo;
            caixas += int(mensagens.mostradas.size());
        }
        // Left as it was found for the next field's page.
        c.entrada->setText(c.pagina == acoes && c.entrada == acoes->MskProcedimento ? procedimentoFixo
                                                                                    : QString());
        if (c.entrada == acoes->EdtCBO)
            c.entrada->setText(cboDoKit(0));
        if (c.entrada == acoes->EdtCNSProfissional)
            c.entrada->setText(profissionais.first());
        if (c.entrada == usuario->MskCEP)
            c.entrada->setText(cepDaLinha(0));
        if (c.entrada == atendimento->EdtCIDPrincipal)
            c.entrada->setText(KitSintetico::codigoCID(0));
        fala(linhaDoRelatorio(c.nome, nucleo, janela, existentes, aceitos, caixas));
        todos = todos && nucleo.pior() <= kLimiteMs && janela.pior() <= kLimiteMs;
    }
    fala(todos ? u"todos os campos respondem dentro de %1 ms"_s.arg(kLimiteMs, 0, 'f', 0)
               : u"ALGUM CAMPO PASSA DE %1 ms"_s.arg(kLimiteMs, 0, 'f', 0));
    f.DMAtendimento.FechaRegistro();
    return todos ? 0 : 2;
}

int benchmark(int consultas)
{
    InstalacaoTeste inst; // every question takes its default answer
    if (!inst.inicia()) {
        fala(u"não foi possível criar a instalação: "_s + inst.dm->UltimoErroConexao);
        return 1;
    }
    QStringList profissionais;
    try {
        if (!carregaReferencia(*inst.dm, inst.pasta.path(), profissionais))
            return 1;
        // One attendance of the kit's competence, to be opened.
        BaseAtendimento::Atendimento a;
        a.movimento = a.mes = inst.dm->CompetenciaAtual;
        a.admissao = QDate::fromString(a.mes + u"02"_s, u"yyyyMMdd"_s);
        a.linhas = {1, 2};
        BaseAtendimento::Insere(inst.dm->BDJUVO, a);
    } catch (const ErroBanco &e) {
        fala(u"erro na carga: "_s + e.texto());
        return 1;
    }
    fala(u"\nlocal, pelo motor embarcado:"_s);
    int r = mede(*inst.dm, inst.mensagens, profissionais, consultas);
    // The same databases shared through a server, as a network installation
    // reaches them.
    const QString servidor = qEnvironmentVariable("JUVO_SERVIDOR_TESTE");
    if (r != 1 && !servidor.isEmpty()) {
        if (!inst.iniciaEmRede(servidor)) {
            fala(u"não foi possível abrir a instalação pelo servidor "_s + servidor);
            return 1;
        }
        fala(u"\nem rede, pelo servidor %1:"_s.arg(servidor));
        r = std::max(r, mede(*inst.dm, inst.mensagens, profissionais, consultas));
    }
    return r;
}

// ------------------------------------------------------------ the look

QString descreveWidget(QWidget *w)
{
    if (!w)
        return u"(nenhum)"_s;
    QString nome = w->objectName();
    if (nome.isEmpty())
        nome = QString::fromLatin1(w->metaObject()->className());
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        nome += u" \""_s + b->text().remove(u'&') + u'"';
    return nome;
}

// The label whose buddy the widget is.
QLabel *rotuloDe(QWidget *w)
{
    for (QLabel *l : w->window()->findChildren<QLabel *>())
        if (l->buddy() == w)
            return l;
    return nullptr;
}

QRect naPagina(QWidget *w, QWidget *pagina)
{
    return QRect(w->mapTo(pagina, QPoint(0, 0)), w->size());
}

// What a look at the page would catch, one line each.
QStringList inspeciona(QWidget *pagina)
{
    QStringList achados;
    QList<QWidget *> folhas;
    for (QWidget *w : pagina->findChildren<QWidget *>()) {
        if (!w->isVisible() || qobject_cast<QTableView *>(w->parentWidget()) ||
            qobject_cast<QAbstractScrollArea *>(w->parentWidget()) ||
            w->parentWidget()->inherits("QTableView") || w->inherits("QHeaderView") ||
            w->inherits("QScrollBar") || w->objectName().startsWith(u"qt_"_s))
            continue;
        if (qobject_cast<QLabel *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractButton *>(w) ||
            qobject_cast<QComboBox *>(w) || qobject_cast<QTableView *>(w)) {
            if (qobject_cast<QLineEdit *>(w) && qobject_cast<QComboBox *>(w->parentWidget()))
                continue;
            folhas << w;
        }
    }
    const QRect area = pagina->rect();
    for (QWidget *w : std::as_const(folhas)) {
        const QRect r = naPagina(w, pagina);
        if (!area.contains(r))
            achados << u"fora da página: %1 em (%2,%3 %4x%5)"_s.arg(descreveWidget(w))
                           .arg(r.x())
                           .arg(r.y())
                           .arg(r.width())
                           .arg(r.height());
        if (auto *l = qobject_cast<QLabel *>(w); l && !l->text().isEmpty()) {
            if (l->width() < l->sizeHint().width() || l->height() < l->fontMetrics().height())
                achados << u"rótulo cortado: \"%1\" (%2 px de %3)"_s.arg(l->text())
                               .arg(l->width())
                               .arg(l->sizeHint().width());
            if (QWidget *b = l->buddy(); b && b->isVisible()) {
                // Where the text ends, by the label's alignment.
                const int texto = l->fontMetrics().horizontalAdvance(l->text()) + l->contentsMargins().left();
                const int fim =
                    l->alignment() & Qt::AlignRight ? r.right() : std::min(r.right(), r.left() + texto);
                const QRect rb = naPagina(b, pagina);
                const int distancia = rb.left() - fim;
                const bool aoLado =
                    distancia >= 0 && distancia <= 24 && std::abs(rb.center().y() - r.center().y()) <= 4;
                if (!aoLado)
                    achados
                        << u"rótulo longe da entrada: \"%1\" termina em x=%2, %3 começa em x=%4 (y %5 e %6)"_s
                               .arg(l->text())
                               .arg(fim)
                               .arg(descreveWidget(b))
                               .arg(rb.left())
                               .arg(r.center().y())
                               .arg(rb.center().y());
            }
        } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            // The text shown (or as many of the widest digits as it takes).
            QString modelo = e->displayText();
            if (e->maxLength() < 100 && !e->isReadOnly() && e->inputMask().isEmpty())
                modelo = QString(e->maxLength(), u'0');
            QStyleOptionFrame opcao;
            opcao.initFrom(e);
            const QRect conteudo = e->style()->subElementRect(QStyle::SE_LineEditContents, &opcao, e);
            const int precisa = e->fontMetrics().horizontalAdvance(modelo) + 4;
            if (precisa > conteudo.width())
                achados << u"entrada estreita: %1 mostra %2 px em %3 px (\"%4\")"_s.arg(descreveWidget(e))
                               .arg(precisa)
                               .arg(conteudo.width())
                               .arg(e->displayText());
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            if (b->width() < b->sizeHint().width() && !qobject_cast<QToolButton *>(b))
                achados << u"botão cortado: %1 (%2 px de %3)"_s.arg(descreveWidget(b))
                               .arg(b->width())
                               .arg(b->sizeHint().width());
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            const int precisa = c->fontMetrics().horizontalAdvance(c->currentText()) + 30;
            if (precisa > c->width())
                achados << u"lista estreita: %1 mostra \"%2\" em %3 px"_s
                               .arg(descreveWidget(c), c->currentText())
                               .arg(c->width());
        }
    }
    for (qsizetype i = 0; i < folhas.size(); ++i)
        for (qsizetype j = i + 1; j < folhas.size(); ++j) {
            QWidget *a = folhas.at(i), *b = folhas.at(j);
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            const QRect ra = naPagina(a, pagina), rb = naPagina(b, pagina);
            if (ra.intersects(rb))
                achados << u"sobrepostos: %1 e %2"_s.arg(descreveWidget(a), descreveWidget(b));
        }
    return achados;
}

// The stops of the page in the window's focus chain, from its first input
// to the first stop that is not on the page; every stop is printed, and one
// above the one before it is out of order.
QList<QWidget *> ordemDeTab(TPaginaDigitacao *pagina, QStringList &achados)
{
    QList<QWidget *> ordem;
    QWidget *w = pagina->PrimeiroCampo();
    for (int passo = 0; w && passo < 200; ++passo, w = w->nextInFocusChain()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisible() ||
            (w->focusProxy() && w->focusProxy() != w))
            continue;
        if (ordem.contains(w))
            break;
        ordem << w;
        if (!pagina->isAncestorOf(w))
            break; // the first stop after the page
    }
    for (qsizetype i = 1; i < ordem.size(); ++i) {
        QWidget *a = ordem.at(i - 1), *b = ordem.at(i);
        if (!pagina->isAncestorOf(b))
            break;
        const QRect ra = naPagina(a, pagina), rb = naPagina(b, pagina);
        const bool mesmaLinha = std::abs(ra.center().y() - rb.center().y()) <= 6;
        if ((mesmaLinha && rb.left() < ra.left()) || (!mesmaLinha && rb.center().y() < ra.center().y()))
            achados << u"fora de ordem: %1 depois de %2"_s.arg(descreveWidget(b), descreveWidget(a));
    }
    return ordem;
}

// The same walk with the Tab key itself, each field's check on leaving
// running as the clerk would meet it.
QList<QWidget *> caminhoDoTab(TPaginaDigitacao *pagina, int paradas)
{
    QList<QWidget *> caminho;
    QWidget *w = pagina->PrimeiroCampo();
    w->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    for (int i = 0; i < paradas; ++i) {
        QWidget *foco = QApplication::focusWidget();
        caminho << foco;
        if (!foco || !pagina->isAncestorOf(foco))
            break;
        QTest::keyClick(foco, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    return caminho;
}

void digitaESai(QLineEdit *campo, const QString &texto)
{
    campo->setFocus();
    campo->setText(texto);
    QTest::keyClick(campo, Qt::Key_Tab);
    QCoreApplication::processEvents();
}

int capturas(const QString &destino)
{
    using namespace BaseAtendimento;
    PreparaAparencia();
    QDir().mkpath(destino);
    MensagensGravadas mensagens;
    UsaServicoMensagens usa(&mensagens);
    QTemporaryDir pasta;
    TDMJUVO dm(pasta.path());
    if (!dm.Inicia()) {
        fala(u"não foi possível criar a instalação"_s);
        return 1;
    }
    dm.CompetenciaAtual = Competencia;
    PreencheReferencia(dm);
    {
        // Names as long as the national table has them.
        Banco &r = dm.BDJUVOTAB;
        r.iniciaTransacao();
        const QString nome = u"UPDATE TB_PROCEDIMENTO SET NO_PROCEDIMENTO = :N WHERE CO_PROCEDIMENTO = :P"_s;
        r.executa(nome, {{u"P"_s, ProcedimentoExigente},
                         {u"N"_s, u"FORTALECIMENTO DO PROTAGONISMO DE USUARIOS DE CENTRO DE ATENCAO "
                                  u"PSICOSSOCIAL E SEUS FAMILIARES"_s}});
        r.executa(nome,
                  {{u"P"_s, Procedimento2},
                   {u"N"_s, u"ATENDIMENTO INDIVIDUAL DE PACIENTE EM CENTRO DE ATENCAO PSICOSSOCIAL"_s}});
        r.executa(u"UPDATE TB_CID SET NO_CID = 'TRANST MENTAIS COMPORT DEV USO ALCOOL - SIND DEPEN' "
                  u"WHERE CO_CID = 'F102'"_s);
        r.confirmaRetendo();
    }
    Atendimento a;
    a.linhas = {1, 2, 3};
    a.nome = u"MARIA APARECIDA DOS SANTOS OLI"_s;
    a.mae = u"JOANA DAS DORES DOS SANTOS OLI"_s;
    a.celular = u"11987654321"_s;
    a.telefone = u"1133334444"_s;
    a.usuarioDroga = u"S"_s;
    a.tipoDroga = u"AO"_s;
    a.destino = u"02"_s;
    Insere(dm.BDJUVO, a);
    {
        Banco &b = dm.BDJUVO;
        b.iniciaTransacao();
        b.executa(u"UPDATE TB_ATENDIMENTO SET CO_CEP = :CEP, CO_TIPO_LOGRADOURO = '081', CO_ETNIA = '0000', "
                  u"NO_PACIENTE_RESPONSAVEL = :RESP, DS_COMPLEMENTO = 'APTO 12 B', "
                  u"DS_EMAIL = 'maria.aparecida.santos@exemplo.org.br', CO_CID_CAUSAS = 'F102', "
                  u"ST_COB_EST_SAUDE_FAMILIA = 'S', CO_CNES_ESF = '2023067', DT_ENCERRAMENTO = '2026-01-28', "
                  u"DS_LOGRADOURO = 'RUA DOUTOR JOAO BATISTA DE ALM', NU_LOGRADOURO = '12345', "
                  u"DS_BAIRRO = 'JARDIM SAO JOSE DA BOA VISTA', NU_AUTORIZACAO = :AUT"_s,
                  {{u"CEP"_s, CEPSe},
                   {u"RESP"_s, a.nome},
                   {u"AUT"_s, u"352610001234"_s + DigitoAutorizacao(u"352610001234"_s)}});
        b.confirmaRetendo();
    }

    TFrmCadastroAtendimento f;
    {
        // The search page's hidden entry page is not reached by Ctrl+Tab.
        f.show();
        QApplication::setActiveWindow(&f);
        (void)QTest::qWaitForWindowActive(&f);
        f.MskMes->setFocus();
        QTest::keyClick(f.MskMes, Qt::Key_Tab, Qt::ControlModifier);
        QCoreApplication::processEvents();
        fala(u"Ctrl+Tab na pesquisa: "_s + f.PgcAtendimento->tabText(f.PgcAtendimento->currentIndex()));
        f.RetornaPesquisa();
    }
    // No window manager under Xvfb: the maximised window is the screen's
    // available area, set by hand.
    f.show();
    if (QScreen *tela = f.screen())
        f.setGeometry(tela->availableGeometry());
    QApplication::setActiveWindow(&f);
    (void)QTest::qWaitForWindowActive(&f);
    QCoreApplication::processEvents();
    f.GrdAtendimento->setCurrentIndex(f.GrdAtendimento->model()->index(0, 0));
    f.Editar();
    if (!f.NaDigitacao()) {
        fala(u"o atendimento não abriu: "_s + mensagens.textos().join(u" / "_s));
        return 1;
    }
    fala(u"janela %1x%2 na tela %3x%4"_s.arg(f.width())
             .arg(f.height())
             .arg(f.screen()->size().width())
             .arg(f.screen()->size().height()));

    // The names and descriptions beside the codes, as typing shows them.
    TPagAcoes *p = f.PagAcoes;
    f.PgcDigitacao->setCurrentWidget(p);
    QCoreApplication::processEvents();
    digitaESai(p->MskProcedimento, ProcedimentoExigente);
    digitaESai(p->MskDataRealizacao, u"15/01/2026"_s);
    digitaESai(p->EdtQuantidade, u"30"_s);
    p->LstServico->setFocus();
    QTest::keyClick(p->LstServico, Qt::Key_Tab);
    QTest::keyClick(p->LstClassificacao, Qt::Key_Tab);
    QCoreApplication::processEvents();
    digitaESai(p->EdtCNSProfissional, CNSProfissional);
    digitaESai(p->EdtCBO, CBOPsiquiatra);
    digitaESai(p->EdtEquipe, INE);
    p->EdtLocal->setFocus();
    p->EdtLocal->setText(u"C"_s);
    QCoreApplication::processEvents();
    const QStringList avisos = mensagens.textos();
    if (!avisos.isEmpty())
        fala(u"mensagens ao digitar: "_s + avisos.join(u" / "_s));

    struct Pagina {
        TPaginaDigitacao *pagina;
        const char *arquivo;
    };
    const Pagina paginas[] = {{f.PagUsuario, "atendimento-usuario.png"},
                              {f.PagAtendimento, "atendimento-identificacao.png"},
                              {f.PagAcoes, "atendimento-acoes.png"}};
    int problemas = 0;
    for (const Pagina &pg : paginas) {
        f.PgcDigitacao->setCurrentWidget(pg.pagina);
        QCoreApplication::processEvents();
        QWidget *foco =
            pg.pagina == f.PagAcoes ? static_cast<QWidget *>(p->EdtLocal) : pg.pagina->PrimeiroCampo();
        foco->setFocus();
        QCoreApplication::processEvents();
        const QString arquivo = destino + u'/' + QString::fromLatin1(pg.arquivo);
        if (!f.grab().save(arquivo))
            fala(u"não foi possível gravar "_s + arquivo);
        const QString aba = f.PgcDigitacao->tabText(f.PgcDigitacao->indexOf(pg.pagina));
        fala(u"\n%1 -> %2"_s.arg(aba, arquivo));
        QStringList achados = inspeciona(pg.pagina);
        const QList<QWidget *> ordem = ordemDeTab(pg.pagina, achados);
        QStringList paradas;
        for (QWidget *w : ordem) {
            const QLabel *r = rotuloDe(w);
            paradas << descreveWidget(w) + (r ? u" ["_s + r->text() + u']' : QString());
        }
        fala(u"  ordem do Tab: "_s + paradas.join(u" -> "_s));
        for (QWidget *w : pg.pagina->OrdemDosCampos())
            if (w->isEnabled() && !ordem.contains(w) && (w->focusPolicy() & Qt::TabFocus))
                achados << u"fora do Tab: "_s + descreveWidget(w);
        for (const QString &a : std::as_const(achados))
            fala(u"  "_s + a);
        problemas += int(achados.size());
    }
    // The walk with the key itself (Tab only moves: the line being typed is
    // not stored).
    for (TPaginaDigitacao *pg :
         {static_cast<TPaginaDigitacao *>(f.PagUsuario), static_cast<TPaginaDigitacao *>(f.PagAtendimento),
          static_cast<TPaginaDigitacao *>(f.PagAcoes)}) {
        f.PgcDigitacao->setCurrentWidget(pg);
        QCoreApplication::processEvents();
        mensagens.limpa();
        QStringList passos;
        for (QWidget *w : caminhoDoTab(pg, 40))
            passos << descreveWidget(w);
        fala(u"\nTab pressionado em %1: %2"_s.arg(pg->objectName(), passos.join(u" -> "_s)));
        if (!mensagens.textos().isEmpty())
            fala(u"  mensagens: "_s + mensagens.textos().join(u" / "_s));
    }
    // The sub-pages from the keyboard alone.
    f.PgcDigitacao->setCurrentWidget(f.PagUsuario);
    QCoreApplication::processEvents();
    f.PagUsuario->PrimeiroCampo()->setFocus();
    QCoreApplication::processEvents();
    QStringList abas;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCoreApplication::processEvents();
        abas << f.PgcDigitacao->tabText(f.PgcDigitacao->currentIndex()) + u" ("_s +
                    descreveWidget(QApplication::focusWidget()) + u')';
    }
    fala(u"\nCtrl+Tab: "_s + abas.join(u" -> "_s));
    fala(u"tamanho mínimo da janela: %1x%2"_s.arg(f.minimumSizeHint().width())
             .arg(f.minimumSizeHint().height()));
    // The whole screen, as the clerk sees it.
    QScreen *tela = f.screen();
    if (tela) {
        f.PgcDigitacao->setCurrentWidget(f.PagAcoes);
        QCoreApplication::processEvents();
        tela->grabWindow(0).save(destino + u"/atendimento-tela.png"_s);
    }
    // At the smallest size the window takes (a screen with a panel and a
    // title bar leaves less than 768 lines): the same look, and the pages.
    f.setGeometry(QRect(QPoint(0, 0), f.minimumSizeHint()));
    QCoreApplication::processEvents();
    for (const Pagina &pg : paginas) {
        f.PgcDigitacao->setCurrentWidget(pg.pagina);
        QCoreApplication::processEvents();
        const QString arquivo =
            destino + u'/' + QString::fromLatin1(pg.arquivo).replace(u".png"_s, u"-minima.png"_s);
        f.grab().save(arquivo);
        const QStringList achados = inspeciona(pg.pagina);
        fala(u"%1x%2 -> %3: %4 achado(s)"_s.arg(f.width()).arg(f.height()).arg(arquivo).arg(achados.size()));
        for (const QString &a : achados)
            fala(u"  "_s + a);
        problemas += int(achados.size());
    }
    fala(u"\n%1 achado(s)"_s.arg(problemas));
    f.DMAtendimento.FechaRegistro();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const bool capturando = argc > 2 && qstrcmp(argv[1], "--capturas") == 0;
    if (!capturando && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (capturando)
        return capturas(QString::fromLocal8Bit(argv[2]));
    return benchmark(argc > 1 ? std::max(1, atoi(argv[1])) : 200);
}
