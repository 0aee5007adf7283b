// Search-as-you-type of the patient registry and of the patient lookup on a
// registry of 100,000 patients. For each option (name, CPF, CNS), 20
// searches typed key by key into the real windows; the time of a search
// runs from its last key to its first rows painted in the grid. The
// registry's "Total de Registro:" is read alongside: its arrival is shown
// apart.
//
//     bench_paciente            (a fresh installation in a temporary folder)

#include "data/InsercaoEmLote.h"
#include "data/ModeloConsulta.h"
#include "data/UDMJUVO.h"
#include "data/UFuncoesBanco.h"
#include "registries/UCadastroPaciente.h"
#include "ui/ULocaliza.h"
#include "util/Mensagens.h"

#include "Apoio.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace Qt::StringLiterals;

namespace
{

using Apoio::digitos;

constexpr int kPacientes = 100000;

void fala(const QString &texto)
{
    std::printf("%s\n", texto.toUtf8().constData());
    std::fflush(stdout);
}

// Nine random digits and their two check digits.
QString cpfValido(QRandomGenerator &g)
{
    // The check digits are computed in turn: for n = 9 the nine digits are weighted 10 down to 2,
    // and for n = 10 the ten digits, the first check digit included, are weighted 11 down to 2.
    // Each check digit is soma * 10 % 11, with 10 becoming 0. For 111111111 the first sum is 54,
    // and 540 % 11 = 1; the next sum is 65, and 650 % 11 = 1; the result is 11111111111.
    QString c = digitos(g, 9);
    for (int n = 9; n <= 10; ++n) {
        int soma = 0;
        for (int i = 0; i < n; ++i)
            soma += (c.at(i).unicode() - u'0') * (n + 1 - i);
        const int resto = soma * 10 % 11;
        c += QChar(u'0' + (resto == 10 ? 0 : resto));
    }
    return c;
}

// Names as a unit's registry has them: common first names and surnames,
// two or three surnames each, a third of the patients without CPF and a
// quarter without CNS.
void preenche(TDMJUVO &dm, QStringList *cpfs, QStringList *cnss)
{
    const QStringList femininos = {u"MARIA"_s,     u"ANA"_s,    u"FRANCISCA"_s, u"ANTONIA"_s,  u"ADRIANA"_s,
                                   u"JULIANA"_s,   u"MARCIA"_s, u"FERNANDA"_s,  u"PATRICIA"_s, u"ALINE"_s,
                                   u"SANDRA"_s,    u"CAMILA"_s, u"RAIMUNDA"_s,  u"CLAUDIA"_s,  u"VERA"_s,
                                   u"APARECIDA"_s, u"LUCIA"_s,  u"HELENA"_s,    u"JOSEFA"_s,   u"PAULA"_s};
    const QStringList masculinos = {u"JOSE"_s,     u"JOAO"_s,    u"ANTONIO"_s, u"FRANCISCO"_s, u"CARLOS"_s,
                                    u"PAULO"_s,    u"PEDRO"_s,   u"LUCAS"_s,   u"LUIZ"_s,      u"MARCOS"_s,
                                    u"LUIS"_s,     u"GABRIEL"_s, u"RAFAEL"_s,  u"SEBASTIAO"_s, u"BENEDITO"_s,
                                    u"FERNANDO"_s, u"EDUARDO"_s, u"RICARDO"_s, u"MANOEL"_s,    u"DANIEL"_s};
    const QStringList sobrenomes = {
        u"SILVA"_s,   u"SANTOS"_s,   u"OLIVEIRA"_s,  u"SOUZA"_s,   u"RODRIGUES"_s,  u"FERREIRA"_s,
        u"ALVES"_s,   u"PEREIRA"_s,  u"LIMA"_s,      u"GOMES"_s,   u"COSTA"_s,      u"RIBEIRO"_s,
        u"MARTINS"_s, u"CARVALHO"_s, u"ALMEIDA"_s,   u"LOPES"_s,   u"SOARES"_s,     u"FERNANDES"_s,
        u"VIEIRA"_s,  u"BARBOSA"_s,  u"ROCHA"_s,     u"DIAS"_s,    u"NASCIMENTO"_s, u"ANDRADE"_s,
        u"MOREIRA"_s, u"NUNES"_s,    u"MARQUES"_s,   u"MACHADO"_s, u"MENDES"_s,     u"FREITAS"_s,
        u"CARDOSO"_s, u"RAMOS"_s,    u"GONCALVES"_s, u"SANTANA"_s, u"TEIXEIRA"_s,   u"ARAUJO"_s};
    // A fixed seed makes each run build the same base and sample the same identifiers, so timings
    // from different runs search the same data.
    QRandomGenerator g(20260101);
    QElapsedTimer t;
    t.start();
    // All 100,000 inserts share one transaction, confirmed only after the loop; a throw from
    // executa leaves the loop before confirma.
    TransacaoLote transacao({&dm.BDJUVO});
    InsercaoEmLote ins(
        transacao, dm.BDJUVO,
        u"INSERT INTO TB_PACIENTE (SQ_PACIENTE, NU_CNS, NU_CPF, NO_PACIENTE, NU_PRONTUARIO, "
        u"DT_NASCIMENTO, TP_SEXO, CO_NACIONALIDADE, CO_RACA_COR, CO_ETNIA, NO_PACIENTE_MAE, "
        u"ST_SITUACAO_RUA, ST_SEM_CPF_REG_CIVIL) VALUES (:SQ, :CNS, :CPF, :NOME, :PRONT, :NASC, "
        u":SEXO, '010', '01', '0000', :MAE, 'N', :SEM)"_s);
    // The parameter indices are looked up once, so the loop binds by index instead of by name on
    // every row.
    const int pSq = ins.parametro(u"SQ"_s), pCns = ins.parametro(u"CNS"_s), pCpf = ins.parametro(u"CPF"_s),
              pNome = ins.parametro(u"NOME"_s), pPront = ins.parametro(u"PRONT"_s),
              pNasc = ins.parametro(u"NASC"_s), pSexo = ins.parametro(u"SEXO"_s),
              pMae = ins.parametro(u"MAE"_s), pSem = ins.parametro(u"SEM"_s);
    // One given name, or two (MARIA JOSE, JOSE CARLOS), and two or three
    // surnames.
    const auto pessoa = [&](bool feminino) {
        const QStringList &dados = feminino ? femininos : masculinos;
        // Picks one entry of a list uniformly at random.
        const auto um = [&g](const QStringList &l) { return l.at(int(g.bounded(qsizetype(l.size())))); };
        QString n = um(dados);
        // 40% of people get a second given name; a quarter of those take it from the other sex's
        // list (MARIA JOSE, JOSE CARLOS).
        if (g.bounded(10) < 4)
            n += u' ' + um(g.bounded(4) == 0 ? (feminino ? masculinos : femininos) : dados);
        const int quantos = 2 + int(g.bounded(2));
        for (int i = 0; i < quantos; ++i)
            n += u' ' + um(sobrenomes);
        return n;
    };
    for (int i = 1; i <= kPacientes; ++i) {
        // One patient in three has no CPF: the column gets eleven zeros and ST_SEM_CPF_REG_CIVIL
        // gets 'S'. One in four gets fifteen zeros as CNS; the others get '7' plus 14 random
        // digits, also 15 characters.
        const bool semCpf = g.bounded(3) == 0;
        const QString cpf = semCpf ? u"00000000000"_s : cpfValido(g);
        const QString cns = g.bounded(4) == 0 ? u"000000000000000"_s : u"7"_s + digitos(g, 14);
        const bool feminino = g.bounded(2) == 0;
        ins.inteiro(pSq, i);
        ins.texto(pCns, cns);
        ins.texto(pCpf, cpf);
        ins.texto(pNome, pessoa(feminino));
        // The record number is the sequence padded to ten digits: 42 becomes "0000000042".
        ins.texto(pPront, QString::number(i).rightJustified(10, u'0'));
        // Years run from 1930 to 2019 and days stop at 28, so every generated date exists in every
        // month.
        ins.texto(pNasc, u"%1-%2-%3"_s.arg(1930 + g.bounded(90))
                             .arg(1 + g.bounded(12), 2, 10, QChar(u'0'))
                             .arg(1 + g.bounded(28), 2, 10, QChar(u'0')));
        ins.texto(pSexo, feminino ? u"F"_s : u"M"_s);
        ins.texto(pMae, pessoa(true));
        ins.texto(pSem, semCpf ? u"S"_s : u"N"_s);
        if (!ins.executa())
            throw ErroBanco(ins.ultimoErro());
        // Patients 5000, 10000, ..., 100000 are the 20 candidates for sampling. An identifier is
        // kept only when the patient has one, so each list can end with fewer than 20 entries.
        if (i % 5000 == 0) {
            if (!semCpf)
                *cpfs << cpf;
            // Only the all-zero CNS starts with '0', because real ones start with '7'.
            if (!cns.startsWith(u'0'))
                *cnss << cns;
        }
    }
    transacao.confirma();
    // Runs after the commit, once the whole table is in place.
    AtualizaEstatisticasIndices(dm.BDJUVO);
    fala(u"base: %1 pacientes, carregada em %2 s"_s.arg(kPacientes).arg(t.elapsed() / 1000.0, 0, 'f', 1));
}

// Processor time of the whole process (the embedded server works in it):
// what the search costs, whatever else the machine is doing meanwhile.
qint64 cpuMs()
{
    // CLOCK_PROCESS_CPUTIME_ID sums the processor time of every thread of the process. The
    // nanoseconds are truncated to milliseconds: 2 s and 750,000,000 ns give 2750.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

struct Medida {
    QList<qint64> ms;
    // Returns the upper middle value for even sizes: with 20 measures it returns index 10, the
    // eleventh smallest. An empty list gives 0.
    qint64 mediana() const
    {
        QList<qint64> v = ms;
        std::sort(v.begin(), v.end());
        return v.isEmpty() ? 0 : v.at(v.size() / 2);
    }
    // Gives 0 when nothing was measured, the same as mediana.
    qint64 pior() const { return ms.isEmpty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

void digita(QWidget *w, QChar c)
{
    // The key carries the character as text with an unknown key code, so the line edit inserts it
    // whatever the keyboard layout.
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// What the two windows have in common for the measure.
struct Janela {
    QComboBox *opcoes;
    QLineEdit *procura;
    QTableView *grade;
    std::function<bool()> procurando; // rows still on their way
    std::function<void()> aguarda;    // waits for them
    // Rows currently held by the grid's model; used to report the first page's size.
    std::function<int()> linhas;
};

void espera(const Janela &j)
{
    // Waits only when the window says a search is still in flight. The synchronous repaint then
    // puts the painting of the first rows inside the measured time.
    if (j.procurando())
        j.aguarda();
    j.grade->viewport()->repaint();
}

// Types each text key by key (as fast as the keys come) and measures from
// the last key to the first rows painted; also the slowest key on the way.
void mede(const Janela &j, const QString &opcao, const QStringList &textos, const QString &rotulo,
          const std::function<qint64()> &depois = {})
{
    j.opcoes->setCurrentIndex(j.opcoes->findText(opcao));
    Medida ultimas, teclas, extras, cpu;
    qint64 linhas = 0;
    QString maisLento;
    for (const QString &texto : textos) {
        // Clearing and settling before each text keeps the rows of the previous search out of the
        // next timing.
        j.procura->clear();
        espera(j);
        for (int i = 0; i < texto.size(); ++i) {
            QElapsedTimer t;
            t.start();
            // Wall clock and processor clock both start before the key is sent and stop after the
            // repaint.
            const qint64 cpu0 = cpuMs();
            digita(j.procura, texto.at(i));
            espera(j);
            const qint64 ms = t.elapsed();
            const qint64 cpuTecla = cpuMs() - cpu0;
            teclas.ms << ms;
            // Every key's time goes into teclas; only the last key's time goes into ultimas, cpu
            // and extras.
            if (i == texto.size() - 1) {
                if (qEnvironmentVariableIsSet("JUVO_BENCH_DETALHE"))
                    fala(u"    %1: %2 ms (processador %3 ms), %4 linhas"_s.arg(texto)
                             .arg(ms)
                             .arg(cpuTecla)
                             .arg(j.linhas()));
                // The comparison runs before the time is appended and uses a strict >, so
                // maisLento names the first text that reached the maximum.
                if (ms > ultimas.pior())
                    maisLento = texto;
                ultimas.ms << ms;
                cpu.ms << cpuTecla;
                if (depois)
                    extras.ms << ms + depois();
            }
        }
        // Rows are read after the last key and summed over the texts; the max with 1 keeps an
        // empty list from dividing by zero.
        linhas += j.linhas();
    }
    // QString::arg fills the lowest-numbered placeholder first, so the chain fills %1 to %6 in
    // order and the text lands in %6 at the end. rotulo is left-aligned in 4 columns and the times
    // are right-aligned in 4.
    QString linha =
        u"  %1: mediana %2 ms, pior %3 ms (\"%6\"; tecla mais lenta %4 ms; %5 linhas em média na 1ª "
        u"página)"_s.arg(rotulo, -4)
            .arg(ultimas.mediana(), 4)
            .arg(ultimas.pior(), 4)
            .arg(teclas.pior())
            .arg(linhas / std::max<qsizetype>(textos.size(), 1))
            .arg(maisLento);
    linha += u"; processador: mediana %1 ms, pior %2 ms"_s.arg(cpu.mediana()).arg(cpu.pior());
    if (depois)
        linha += u"; total mostrado: mediana %1 ms, pior %2 ms"_s.arg(extras.mediana()).arg(extras.pior());
    fala(linha);
}

} // namespace

int main(int argc, char **argv)
{
    // Uses offscreen unless a platform is already set, so the windows open with no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MensagensTerminal mensagens;
    UsaServicoMensagens usa(&mensagens);
    // The installation lives in this folder, which is removed when pasta goes out of scope at the
    // end of main.
    QTemporaryDir pasta;
    TDMJUVO dm(pasta.path());
    if (!dm.Inicia()) {
        fala(u"não foi possível criar a instalação"_s);
        return 1;
    }
    QStringList cpfs, cnss;
    try {
        preenche(dm, &cpfs, &cnss);
    } catch (const ErroBanco &e) {
        fala(u"erro na carga: "_s + e.texto());
        return 1;
    }

    // Parts of names (one found nowhere), parts of identifiers of every
    // length, whole identifiers that exist and one that does not.
    const QStringList nomes = {
        u"maria"_s,    u"silva"_s,     u"jose"_s,    u"santos"_s,          u"ana paula"_s,
        u"oliveira"_s, u"souza"_s,     u"antônio"_s, u"fernanda"_s,        u"lima costa"_s,
        u"pereira"_s,  u"rodrigues"_s, u"almeida"_s, u"nascimento"_s,      u"carvalho"_s,
        u"gomes"_s,    u"martins"_s,   u"araujo"_s,  u"sebastiao rocha"_s, u"zzz"_s};
    QStringList cpf = {u"1"_s,        u"12"_s,        u"123"_s,        u"1234"_s,
                       u"98765"_s,    u"000"_s,       u"314159"_s,     u"2718281"_s,
                       u"55555555"_s, u"123456789"_s, u"9999999999"_s, u"99999999999"_s};
    // The 12 fixed CPF prefixes are topped up with sampled real CPFs until the list holds 20. The
    // CNS list below starts with 10 fixed entries and is topped up the same way.
    for (const QString &c : std::as_const(cpfs))
        if (cpf.size() < 20)
            cpf << c;
    QStringList cns = {u"7"_s,      u"70"_s,      u"123"_s,       u"4567"_s,           u"00000"_s,
                       u"314159"_s, u"2718281"_s, u"123456789"_s, u"99999999999999"_s, u"799999999999999"_s};
    for (const QString &c : std::as_const(cnss))
        if (cns.size() < 20)
            cns << c;

    {
        // The timer starts before construction, so the registry's opening time includes building
        // the window and its first paint.
        QElapsedTimer abertura;
        abertura.start();
        TFrmCadastroPaciente f;
        f.show();
        f.GrdPaciente->viewport()->repaint();
        fala(u"cadastro de pacientes: aberto com a lista inteira em %1 ms"_s.arg(abertura.elapsed()));
        // Waits up to a minute for the background count to finish before reading the total.
        if (!QTest::qWaitFor([&f] { return !f.Contando(); }, 60000))
            fala(u"  (a contagem não terminou em 60 s)"_s);
        fala(u"  (\"Total de Registro:\" %1, mostrado %2 ms após a abertura)"_s.arg(f.LblTotal->text())
                 .arg(abertura.elapsed()));
        // The registry reports no search in flight and has nothing to wait for, so each key counts
        // as done once it has been handled and the grid repainted; rows are counted in f.Lista.
        Janela j{f.LstSelecionar,      f.EdtProcurar, f.GrdPaciente,
                 [] { return false; }, [] {},         [&f] { return f.Lista->rowCount(); }};
        // Starts when called, after the last key's paint, and ends when the count finishes; mede
        // adds it to the last key's time.
        const auto total = [&f]() -> qint64 {
            QElapsedTimer t;
            t.start();
            // A count still running after a minute shows as -1.
            if (!QTest::qWaitFor([&f] { return !f.Contando(); }, 60000))
                return qint64(-1);
            return t.elapsed();
        };
        fala(u"cadastro: tempo da última tecla às primeiras linhas na grade (20 buscas por opção):"_s);
        mede(j, u"NOME"_s, nomes, u"NOME"_s, total);
        mede(j, u"CPF"_s, cpf, u"CPF"_s, total);
        mede(j, u"CNS"_s, cns, u"CNS"_s, total);
    }
    {
        TFrmLocaliza f(MembroLocaliza::Paciente);
        QElapsedTimer abertura;
        // Here the timer starts after construction, so the lookup's opening time leaves out
        // building the window, unlike the registry's.
        abertura.start();
        f.show();
        f.GrdLocaliza->viewport()->repaint();
        fala(u"localiza paciente: aberto com a lista inteira em %1 ms"_s.arg(abertura.elapsed()));
        Janela j{f.LstSelecionar,
                 f.EdtProcurar,
                 f.GrdLocaliza,
                 [&f] { return f.Procurando(); },
                 [&f] {
                     // A nested event loop runs until the window emits ListaAberta or 60 seconds
                     // pass, whichever comes first.
                     QEventLoop laco;
                     QObject::connect(&f, &TFrmLocaliza::ListaAberta, &laco, &QEventLoop::quit);
                     QTimer::singleShot(60000, &laco, &QEventLoop::quit);
                     laco.exec();
                 },
                 [&f] { return f.Linhas(); }};
        fala(u"localiza: tempo da última tecla às primeiras linhas na grade (20 buscas por opção):"_s);
        mede(j, u"NOME"_s, nomes, u"NOME"_s);
        mede(j, u"CPF"_s, cpf, u"CPF"_s);
        mede(j, u"CNS"_s, cns, u"CNS"_s);
    }
    return 0;
}
