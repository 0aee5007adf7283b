// The attendance window on a production database of 50,000 attendances (five
// movement competences of 10,000, the last one current), three actions
// each, on 20,000 patients. Twenty times each: opening the window until its
// list of the current competence is painted; Localizar with every key field
// empty (all 50,000) and with a patient's identification (the CPF or CNS the
// patient lookup hands over when the patient is chosen by name) until the
// first rows are painted; the save of an opened attendance of three actions,
// the database work alone and the whole click until the search page is back.
//
//     bench_atendimento            (a fresh installation in a temporary folder)

#include "attendance/UCadastroAtendimento.h"
#include "data/InsercaoEmLote.h"
#include "data/ModeloConsulta.h"
#include "data/UDMJUVO.h"
#include "data/UFuncoesBanco.h"
#include "util/Mensagens.h"

#include "Apoio.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace
{

using Apoio::digitos;

// Attendances per competence; with five competences that is 50,000 in all.
constexpr int kPorCompetencia = 10000;
constexpr int kPacientes = 20000;
// The five movement competences, in order; the last is the current one, `kAtual`.
const QStringList kCompetencias = {u"202509"_s, u"202510"_s, u"202511"_s, u"202512"_s, u"202601"_s};
const QString kAtual = u"202601"_s;

// Flushes after every line, so progress shows at once even when the output is piped.
void fala(const QString &texto)
{
    std::printf("%s\n", texto.toUtf8().constData());
    std::fflush(stdout);
}

// Kept in memory so that attendance rows copy the patient's own data and the lookups later search
// for identifiers that exist.
struct PacienteBase {
    QString cpf, cns, nome, mae;
};

// Procedures go into `BDJUVOTAB` first, in a transaction of their own; then patients, attendances
// and actions go into `BDJUVO` in one batch transaction through prepared inserts. Any failed
// insert throws `ErroBanco` before that transaction is confirmed.
void carrega(TDMJUVO &dm, QList<PacienteBase> &pacientes)
{
    const QStringList nomes = {u"MARIA"_s,   u"ANA"_s,       u"JOSE"_s,     u"JOAO"_s,
                               u"ANTONIO"_s, u"FRANCISCA"_s, u"CARLOS"_s,   u"PAULO"_s,
                               u"LUCAS"_s,   u"JULIANA"_s,   u"FERNANDA"_s, u"PEDRO"_s};
    const QStringList sobrenomes = {u"SILVA"_s,    u"SANTOS"_s,  u"OLIVEIRA"_s, u"SOUZA"_s,    u"RODRIGUES"_s,
                                    u"FERREIRA"_s, u"ALVES"_s,   u"PEREIRA"_s,  u"LIMA"_s,     u"GOMES"_s,
                                    u"COSTA"_s,    u"RIBEIRO"_s, u"MARTINS"_s,  u"CARVALHO"_s, u"ALMEIDA"_s};
    // Fixed seed, so every run builds the same base.
    QRandomGenerator g(20260111);
    const auto um = [&g](const QStringList &l) { return l.at(int(g.bounded(qsizetype(l.size())))); };
    const auto pessoa = [&] { return um(nomes) + u' ' + um(sobrenomes) + u' ' + um(sobrenomes); };
    QElapsedTimer t;
    t.start();
    {
        Banco &r = dm.BDJUVOTAB;
        r.iniciaTransacao();
        // Forty procedure codes, 0301080200 to 0301080239; the actions draw from these same codes.
        for (int p = 0; p < 40; ++p)
            r.executa(
                u"INSERT INTO TB_PROCEDIMENTO (DT_CMPT, CO_PROCEDIMENTO, NO_PROCEDIMENTO, TP_DOCUMENTO) "
                u"VALUES (:C, :P, :N, 'A')"_s,
                {{u"C"_s, kAtual},
                 {u"P"_s, u"03010802"_s + QString::number(p).rightJustified(2, u'0')},
                 {u"N"_s, u"PROCEDIMENTO DE ATENÇÃO PSICOSSOCIAL "_s + QString::number(p)}});
        r.confirmaRetendo();
    }
    TransacaoLote transacao({&dm.BDJUVO});
    InsercaoEmLote pac(
        transacao, dm.BDJUVO,
        u"INSERT INTO TB_PACIENTE (SQ_PACIENTE, NU_CNS, NU_CPF, NO_PACIENTE, NU_PRONTUARIO, "
        u"DT_NASCIMENTO, TP_SEXO, CO_NACIONALIDADE, CO_RACA_COR, CO_ETNIA, NO_PACIENTE_MAE, "
        u"CO_MUNICIPIO, SG_UF, ST_SITUACAO_RUA, ST_SEM_CPF_REG_CIVIL, NU_CELULAR) VALUES (:SQ, :CNS, "
        u":CPF, :NOME, :PRONT, '1980-02-01', 'F', '010', '01', '0000', :MAE, '355030', 'SP', 'N', "
        u":SEM, '11987654321')"_s);
    for (int i = 1; i <= kPacientes; ++i) {
        PacienteBase p;
        // About one patient in three has no CPF: the CPF is all zeros and the CNS has 15 digits
        // starting with 7. The others have a CPF and a zero CNS. The "000000" prefix test below
        // depends on this split.
        const bool semCpf = g.bounded(3) == 0;
        p.cpf = semCpf ? u"00000000000"_s : digitos(g, 11);
        p.cns = semCpf ? u"7"_s + digitos(g, 14) : u"000000000000000"_s;
        p.nome = pessoa();
        p.mae = pessoa();
        // Patient keys run from 1 to 20,000; the attendances refer to the patient at list index n
        // as n + 1.
        pac.liga(u"SQ"_s, i);
        pac.liga(u"CNS"_s, p.cns);
        pac.liga(u"CPF"_s, p.cpf);
        pac.liga(u"NOME"_s, p.nome);
        pac.liga(u"PRONT"_s, QString::number(i));
        pac.liga(u"MAE"_s, p.mae);
        pac.liga(u"SEM"_s, semCpf ? u"S"_s : u"N"_s);
        if (!pac.executa())
            throw ErroBanco(pac.ultimoErro());
        pacientes << p;
    }
    InsercaoEmLote at(
        transacao, dm.BDJUVO,
        u"INSERT INTO TB_ATENDIMENTO (SQ_ATENDIMENTO, NU_CMPT_MOVIMENTO, NU_CMPT_ATENDIMENTO, "
        u"TP_INSTRUMENTO, CO_CNES, DT_INICIAL, SQ_PACIENTE, ST_PACIENTE_SEM_CPF_REGCIVIL, NU_PRONTUARIO, "
        u"NU_PACIENTE_CNS, NU_PACIENTE_CPF, NO_PACIENTE, TP_SEXO, CO_NACIONALIDADE, DT_NASCIMENTO, "
        u"CO_RACA_COR, CO_ETNIA, NO_PACIENTE_MAE, CO_MUNICIPIO, SG_UF, DS_LOGRADOURO, NU_LOGRADOURO, "
        u"DS_BAIRRO, NU_CELULAR, ST_PACIENTE_SITUACAO_RUA, CO_PACIENTE_ORIGEM, "
        u"ST_PACIENTE_USUARIO_DROGA, CO_CID_PRINCIPAL, ST_COB_EST_SAUDE_FAMILIA, CO_PACIENTE_DESTINO, "
        u"CO_ENCERRAMENTO, CO_CARATER_ATENDIMENTO, DT_REGISTRO, CO_SISTEMA_ORIGEM, ST_ATENDIMENTO, "
        u"ST_FASE) VALUES (:SQ, :MOV, :MES, '2', '2023067', :INI, :PAC, :SEM, :PRONT, :CNS, :CPF, "
        u":NOME, 'F', '010', '1980-02-01', '01', '0000', :MAE, '355030', 'SP', 'RUA DAS FLORES', "
        u"'120', 'CENTRO', '11987654321', 'N', '01', 'N', 'F200', 'N', '00', '21', '01', :REG, '1', "
        u":ST, '1')"_s);
    InsercaoEmLote ac(
        transacao, dm.BDJUVO,
        u"INSERT INTO TB_ATENDIMENTO_ACOES (SQ_ATENDIMENTO_ACOES, NU_CMPT_MOVIMENTO_ACOES, NU_LINHA, "
        u"CO_PROCEDIMENTO, DT_REALIZACAO, NU_QUANTIDADE, CO_SERVICO, CO_CLASSIFICACAO, "
        u"NU_CNS_PROFISSIONAL, CO_CBO, CO_INE, CO_LOCAL_REALIZACAO) VALUES (:SQ, :MOV, :L, :P, :D, 1, "
        u"'115', '001', '980016287380843', '225133', '0000000000', 'C')"_s);
    // The attendance key restarts at 1 in each competence, so a row is identified by its key
    // together with its competence.
    for (const QString &mov : kCompetencias) {
        const QDate inicio = QDate::fromString(mov + u"01"_s, u"yyyyMMdd"_s);
        for (int sq = 1; sq <= kPorCompetencia; ++sq) {
            // Patients are drawn with repetition, so one patient can have several attendances.
            const int n = int(g.bounded(kPacientes));
            const PacienteBase &p = pacientes.at(n);
            // The start date falls on one of the month's first 28 days; each action is dated 1 to
            // 3 days later.
            const QDate ini = inicio.addDays(int(g.bounded(28)));
            at.liga(u"SQ"_s, sq);
            at.liga(u"MOV"_s, mov);
            at.liga(u"MES"_s, mov);
            at.liga(u"INI"_s, ini.toString(u"yyyy-MM-dd"_s));
            at.liga(u"REG"_s, ini.toString(u"yyyy-MM-dd"_s));
            at.liga(u"PAC"_s, n + 1);
            at.liga(u"SEM"_s, p.cpf.startsWith(u"000000"_s) ? u"S"_s : u"N"_s);
            at.liga(u"PRONT"_s, QString::number(n + 1));
            at.liga(u"CNS"_s, p.cns);
            at.liga(u"CPF"_s, p.cpf);
            at.liga(u"NOME"_s, p.nome.left(30));
            at.liga(u"MAE"_s, p.mae.left(30));
            // About one attendance in ten gets status "1".
            at.liga(u"ST"_s, g.bounded(10) == 0 ? u"1"_s : u"0"_s);
            if (!at.executa())
                throw ErroBanco(at.ultimoErro());
            // Exactly three actions per attendance; the save loop in `main` stops if an opened
            // record does not have three.
            for (int l = 1; l <= 3; ++l) {
                ac.liga(u"SQ"_s, sq);
                ac.liga(u"MOV"_s, mov);
                ac.liga(u"L"_s, l);
                ac.liga(u"P"_s, u"03010802"_s + QString::number(int(g.bounded(40))).rightJustified(2, u'0'));
                ac.liga(u"D"_s, ini.addDays(l).toString(u"yyyy-MM-dd"_s));
                if (!ac.executa())
                    throw ErroBanco(ac.ultimoErro());
            }
        }
    }
    transacao.confirma();
    // Runs after the commit, so the queries being measured see statistics that cover every loaded
    // row.
    AtualizaEstatisticasIndices(dm.BDJUVO);
    fala(u"base: %1 atendimentos (%2 na competência atual), %3 ações, %4 pacientes, carregada em %5 s"_s
             .arg(kCompetencias.size() * kPorCompetencia)
             .arg(kPorCompetencia)
             .arg(kCompetencias.size() * kPorCompetencia * 3)
             .arg(kPacientes)
             .arg(t.elapsed() / 1000.0, 0, 'f', 1));
}

// `mediana` sorts a copy and takes index size / 2, so with 20 samples it is the 11th smallest. An
// empty list gives 0, in both methods.
struct Medida {
    QList<qint64> ms;
    qint64 mediana() const
    {
        QList<qint64> v = ms;
        std::sort(v.begin(), v.end());
        return v.isEmpty() ? 0 : v.at(v.size() / 2);
    }
    qint64 pior() const { return ms.isEmpty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

// A negative field width left-justifies the label in 58 columns, so the times line up.
void informa(const QString &rotulo, const Medida &m, const QString &extra = QString())
{
    fala(u"  %1 mediana %2 ms, pior %3 ms%4"_s.arg(rotulo, -58)
             .arg(m.mediana(), 4)
             .arg(m.pior(), 4)
             .arg(extra));
}

// `repaint` paints at once, so a timing that ends here includes drawing both grids, not just
// scheduling it.
void pinta(TFrmCadastroAtendimento &f)
{
    f.GrdAtendimento->viewport()->repaint();
    f.GrdPesqAcoes->viewport()->repaint();
}

} // namespace

int main(int argc, char **argv)
{
    // Runs without a display by default; a platform the user has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Messages are recorded instead of shown, so nothing waits for a click, and the save loop can
    // check the text produced.
    MensagensGravadas mensagens;
    UsaServicoMensagens usa(&mensagens);
    QTemporaryDir pasta;
    // Declared after the folder, so the installation is destroyed before the temporary folder is
    // removed.
    TDMJUVO dm(pasta.path());
    if (!dm.Inicia()) {
        fala(u"não foi possível criar a instalação"_s);
        return 1;
    }
    // Makes the window's first list show the competence 202601.
    dm.CompetenciaAtual = kAtual;
    QList<PacienteBase> pacientes;
    try {
        carrega(dm, pacientes);
    } catch (const ErroBanco &e) {
        fala(u"erro na carga: "_s + e.texto());
        return 1;
    }
    constexpr int kVezes = 20;
    fala(u"tempos de %1 repetições:"_s.arg(kVezes));

    Medida abertura;
    QString total;
    // Each round builds, shows and paints a new window and destroys it at the end of the round;
    // `total` keeps the last round's label.
    for (int i = 0; i < kVezes; ++i) {
        QElapsedTimer t;
        t.start();
        TFrmCadastroAtendimento f;
        f.show();
        pinta(f);
        abertura.ms << t.elapsed();
        total = f.LblTotal->text();
    }
    informa(u"abrir a janela (lista da competência atual pintada):"_s, abertura,
            u" (Total de Atendimentos: %1)"_s.arg(total));

    TFrmCadastroAtendimento f;
    f.show();
    pinta(f);
    Medida tudo, porIdentificacao;
    for (int i = 0; i < kVezes; ++i) {
        // With every key field empty, the search covers all competences.
        f.MskMes->clear();
        f.EdtCNES->clear();
        f.EdtIdentificacao->clear();
        f.MskAdmissao->clear();
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(f.BtnLocalizar, Qt::LeftButton);
        pinta(f);
        tudo.ms << t.elapsed();
        total = f.LblTotal->text();
    }
    informa(u"Localizar sem filtro (todas as competências):"_s, tudo, u" (Total: %1)"_s.arg(total));
    // Fixed seed, so every run searches for the same patients.
    QRandomGenerator g(7);
    int linhas = 0;
    for (int i = 0; i < kVezes; ++i) {
        const PacienteBase &p = pacientes.at(int(g.bounded(kPacientes)));
        // Only the month is cleared here; the other fields were already emptied by the previous
        // loop.
        f.MskMes->clear();
        // Patients without a CPF are searched by their CNS.
        f.EdtIdentificacao->setText(p.cpf.startsWith(u"000000"_s) ? p.cns : p.cpf);
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(f.BtnLocalizar, Qt::LeftButton);
        pinta(f);
        porIdentificacao.ms << t.elapsed();
        // Summed over the rounds and divided by `kVezes` in the report.
        linhas += f.LinhasNaLista();
    }
    informa(u"Localizar pelo CPF/CNS do paciente escolhido pelo nome:"_s, porIdentificacao,
            u" (%1 atendimentos em média)"_s.arg(double(linhas) / kVezes, 0, 'f', 1));

    // Saves of opened attendances of three actions.
    QTest::mouseClick(f.BtnCancelarPesquisa, Qt::LeftButton);
    // Even rounds time `Grava` alone, odd rounds the whole click, giving 20 samples of each.
    Medida banco, clique;
    for (int i = 0; i < 2 * kVezes; ++i) {
        // Opens rows 1 to 40 in turn, a different attendance each round.
        f.GrdAtendimento->setCurrentIndex(f.GrdAtendimento->model()->index(i + 1, 0));
        f.Editar();
        if (!f.NaDigitacao() || f.DMAtendimento.ClntCadastroAtendimento.QuantidadeAcoes() != 3) {
            fala(u"registro não aberto"_s);
            return 1;
        }
        // Cleared so the check after the click sees only this save's messages.
        mensagens.limpa();
        QElapsedTimer t;
        t.start();
        if (i % 2 == 0) {
            const auto r = f.DMAtendimento.Grava(f.Tela());
            banco.ms << t.elapsed();
            if (!r.gravado) {
                fala(u"gravação recusada: "_s + r.erro);
                return 1;
            }
            // Leaves editing outside the timing, so the next round starts from the search page
            // just as it does after a click.
            f.RetornaPesquisa();
        } else {
            QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
            pinta(f);
            clique.ms << t.elapsed();
            // A click counts as saved only if the single recorded message is the success text.
            if (mensagens.textos() != QStringList{u"CONCLUÍDO COM SUCESSO!"_s}) {
                fala(u"gravação recusada: "_s + mensagens.textos().join(u' '));
                return 1;
            }
        }
    }
    informa(u"gravar um atendimento de três ações (o banco):"_s, banco);
    informa(u"Gravar, do clique à pesquisa de volta e pintada:"_s, clique);
    return 0;
}
