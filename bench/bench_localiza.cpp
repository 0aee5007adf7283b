// Search-as-you-type of the postal-code lookup on a reference database of
// national size: 1,000,000 postal codes over 5,570 municipalities. For each
// option, 20 searches typed key by key into the real window; the time of a
// search runs from its last key to its first rows painted in the grid.
//
//     bench_localiza            (a fresh installation in a temporary folder)

#include "data/UDMJUVO.h"
#include "ui/ULocaliza.h"
#include "util/Mensagens.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace
{

constexpr int kMunicipios = 5570;
constexpr int kCeps = 1000000;

void fala(const QString &texto)
{
    std::printf("%s\n", texto.toUtf8().constData());
    std::fflush(stdout);
}

// Names as the kit has them: accents, a few hundred shared words.
QStringList nomesDeMunicipios()
{
    const QStringList primeiro = {
        u"São"_s,   u"Santa"_s, u"Santo"_s, u"Nova"_s,   u"Bom Jesus do"_s, u"Porto"_s,       u"Rio"_s,
        u"Campo"_s, u"Água"_s,  u"Lagoa"_s, u"Serra"_s,  u"Vila"_s,         u"Barra do"_s,    u"Monte"_s,
        u"Ponte"_s, u"Passo"_s, u"Alto"_s,  u"Riacho"_s, u"Conceição do"_s, u"Boa Vista do"_s};
    const QStringList segundo = {u"Paulo"_s,   u"José"_s,    u"Maria"_s,  u"Grande"_s, u"Alegre"_s,
                                 u"Bonito"_s,  u"Verde"_s,   u"Branco"_s, u"Azul"_s,   u"Formoso"_s,
                                 u"Antônio"_s, u"Bárbara"_s, u"Luzia"_s,  u"Cruz"_s,   u"Fé"_s,
                                 u"Amparo"_s,  u"Itaú"_s,    u"Jacuí"_s,  u"Araçá"_s,  u"Piauí"_s,
                                 u"Tietê"_s,   u"Xingu"_s,   u"Mearim"_s, u"Paraná"_s, u"Sertão"_s,
                                 u"Ipê"_s,     u"Jatobá"_s,  u"Buriti"_s, u"Cedro"_s,  u"Oeste"_s};
    const QStringList terceiro = {QString(),       u"do Sul"_s,   u"do Norte"_s, u"de Minas"_s, u"da Serra"_s,
                                  u"das Flores"_s, u"do Oeste"_s, u"Velho"_s,    u"Novo"_s,     u"d'Oeste"_s};
    QStringList nomes;
    for (const QString &c : terceiro)
        for (const QString &b : segundo)
            for (const QString &a : primeiro)
                nomes << (c.isEmpty() ? a + u' ' + b : a + u' ' + b + u' ' + c);
    // Shuffled, so that name order and code order differ.
    std::shuffle(nomes.begin(), nomes.end(), *QRandomGenerator::global());
    return nomes.mid(0, kMunicipios);
}

void executa(Banco &b, const QString &sql)
{
    // A PSQL block keeps its own ":variables": executed directly, with no
    // placeholder parsing on the way.
    QSqlQuery q(b.db());
    if (!q.exec(sql))
        throw ErroBanco(q.lastError().databaseText());
}

// What a load of the tables must do at its end: the optimizer knows the
// indexes only by the selectivity measured when they were built (on empty
// tables, in a new installation).
void atualizaEstatisticas(Banco &r)
{
    for (const QString &indice : {u"PK_TB_CEP"_s, u"IX_CEP_MUNICIPIO"_s, u"PK_TB_MUNICIPIO"_s,
                                  u"IX_MUNICIPIO_NOME"_s, u"IX_MUNICIPIO_UF"_s})
        executa(r, u"SET STATISTICS INDEX "_s + indice);
    r.confirmaRetendo();
}

void preenche(TDMJUVO &dm)
{
    static const int ufs[] = {11, 12, 13, 14, 15, 16, 17, 21, 22, 23, 24, 25, 26, 27,
                              28, 29, 31, 32, 33, 35, 41, 42, 43, 50, 51, 52, 53};
    static const char16_t *siglas[] = {u"RO", u"AC", u"AM", u"RR", u"PA", u"AP", u"TO", u"MA", u"PI",
                                       u"CE", u"RN", u"PB", u"PE", u"AL", u"SE", u"BA", u"MG", u"ES",
                                       u"RJ", u"SP", u"PR", u"SC", u"RS", u"MS", u"MT", u"GO", u"DF"};
    Banco &r = dm.BDJUVOTAB;
    QElapsedTimer t;
    t.start();
    r.iniciaTransacao();
    {
        QSqlQuery q(r.db());
        q.prepare(u"INSERT INTO TB_MUNICIPIO VALUES (:C, :N, :U)"_s);
        const QStringList nomes = nomesDeMunicipios();
        for (int i = 0; i < kMunicipios; ++i) {
            const int e = i % 27;
            q.bindValue(u":C"_s, QString::number(ufs[e] * 10000 + (i / 27) * 10 + 1).rightJustified(6, u'0'));
            q.bindValue(u":N"_s, nomes.at(i));
            q.bindValue(u":U"_s, QString::fromUtf16(siglas[e]));
            if (!q.exec())
                throw ErroBanco(q.lastError().databaseText());
        }
    }
    // The postal codes are spread over the municipalities, 179 or 180 each,
    // and their digits scattered (a bijection of 0..99,999,999).
    executa(r, uR"(EXECUTE BLOCK AS
        DECLARE I INTEGER = 0;
        DECLARE K INTEGER = 0;
        DECLARE N INTEGER;
        DECLARE J INTEGER;
        DECLARE M CHAR(6);
        DECLARE U CHAR(2);
        BEGIN
          FOR SELECT CO_MUNICIPIO, SG_UF FROM TB_MUNICIPIO INTO :M, :U DO
          BEGIN
            N = IIF(K < %1, 180, 179);
            J = 0;
            WHILE (J < N) DO
            BEGIN
              INSERT INTO TB_CEP VALUES (LPAD(MOD(CAST(:I AS BIGINT) * 48271, 100000000), 8, '0'), :M, :U);
              I = I + 1;
              J = J + 1;
            END
            K = K + 1;
          END
        END)"_s.arg(kCeps - 179 * kMunicipios));
    r.confirmaRetendo();
    QSqlQuery q(r.db());
    q.exec(u"SELECT COUNT(*) FROM TB_CEP"_s);
    q.next();
    fala(u"base: %1 CEPs, %2 municípios, carregada em %3 s"_s.arg(q.value(0).toInt())
             .arg(kMunicipios)
             .arg(t.elapsed() / 1000.0, 0, 'f', 1));
}

// Waits for the window's list of the current text, then paints the grid.
void esperaLista(TFrmLocaliza &f)
{
    if (f.Procurando()) {
        QEventLoop laco;
        QObject::connect(&f, &TFrmLocaliza::ListaAberta, &laco, &QEventLoop::quit);
        QTimer::singleShot(60000, &laco, &QEventLoop::quit);
        laco.exec();
    }
    f.GrdLocaliza->viewport()->repaint();
}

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

// The window's thread never stops longer than this while the search runs.
class Vigia : public QObject
{
public:
    Vigia()
    {
        m_relogio.start();
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 agora = m_relogio.elapsed();
            m_maior = std::max(m_maior, agora - m_ultimo);
            m_ultimo = agora;
        });
        m_timer.start();
    }
    void zera()
    {
        m_ultimo = m_relogio.elapsed();
        m_maior = 0;
    }
    qint64 maior() const { return m_maior; }

private:
    QElapsedTimer m_relogio;
    QTimer m_timer;
    qint64 m_ultimo = 0;
    qint64 m_maior = 0;
};

void digita(QWidget *w, QChar c)
{
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Types each text key by key (as fast as the keys come) and measures from
// the last key to the first rows painted; also the slowest key on the way.
void mede(TFrmLocaliza &f, const QString &opcao, const QStringList &textos, const QString &rotulo)
{
    f.LstSelecionar->setCurrentIndex(f.LstSelecionar->findText(opcao));
    Medida ultimas, teclas;
    qint64 linhas = 0;
    for (const QString &texto : textos) {
        f.EdtProcurar->clear();
        esperaLista(f);
        for (int i = 0; i < texto.size(); ++i) {
            QElapsedTimer t;
            t.start();
            digita(f.EdtProcurar, texto.at(i));
            const bool ultima = i == texto.size() - 1;
            if (!ultima && f.Procurando()) {
                teclas.ms << t.elapsed(); // the key itself: the search waits for the pause
                continue;
            }
            esperaLista(f);
            const qint64 ms = t.elapsed();
            teclas.ms << ms;
            if (ultima)
                ultimas.ms << ms;
        }
        linhas += f.Linhas();
    }
    fala(u"  %1: mediana %2 ms, pior %3 ms (tecla mais lenta %4 ms; %5 linhas em média na 1ª página)"_s
             .arg(rotulo, -28)
             .arg(ultimas.mediana(), 4)
             .arg(ultimas.pior(), 4)
             .arg(teclas.pior())
             .arg(linhas / std::max<qsizetype>(textos.size(), 1)));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MensagensTerminal mensagens;
    UsaServicoMensagens usa(&mensagens);
    QTemporaryDir pasta;
    TDMJUVO dm(pasta.path());
    if (!dm.Inicia()) {
        fala(u"não foi possível criar a instalação"_s);
        return 1;
    }
    try {
        preenche(dm);
    } catch (const ErroBanco &e) {
        fala(u"erro na carga: "_s + e.texto());
        return 1;
    }

    // Texts of the searches: parts of names, of IBGE codes, of postal codes
    // and whole postal codes that exist.
    QStringList nomes, ibge, partes, inteiros;
    nomes << u"são"_s << u"santa"_s << u"nova"_s << u"josé"_s << u"rio"_s << u"bom jesus"_s << u"lagoa"_s
          << u"serra"_s << u"porto alegre"_s << u"do sul"_s << u"bárbara"_s << u"d'oeste"_s << u"ipe"_s
          << u"conceicao"_s << u"piaui"_s << u"xingu"_s << u"vila verde"_s << u"das flores"_s << u"minas"_s
          << u"zzz"_s;
    ibge << u"35"_s << u"3550"_s << u"11"_s << u"5300"_s << u"290"_s << u"33"_s << u"4300"_s << u"21"_s
         << u"1"_s << u"52"_s << u"310"_s << u"41"_s << u"2600"_s << u"0001"_s << u"27"_s << u"150"_s
         << u"42"_s << u"5101"_s << u"99"_s << u"2301"_s;
    partes << u"1"_s << u"12"_s << u"123"_s << u"1234"_s << u"12345"_s << u"123456"_s << u"1234567"_s
           << u"0000"_s << u"9876"_s << u"5555"_s << u"31415"_s << u"2718"_s << u"80000"_s << u"246"_s
           << u"13579"_s << u"24680"_s << u"0101"_s << u"777"_s << u"4002892"_s << u"99999"_s;
    {
        QSqlQuery q(dm.BDJUVOTAB.db());
        q.exec(u"SELECT FIRST 20 SKIP 50000 CO_CEP FROM TB_CEP"_s);
        while (q.next())
            inteiros << q.value(0).toString().left(5) + u'-' + q.value(0).toString().mid(5, 3);
    }

    const auto abre = [](const QString &quando) {
        auto f = std::make_unique<TFrmLocaliza>(MembroLocaliza::CEP);
        QElapsedTimer abertura;
        abertura.start();
        f->show();
        f->GrdLocaliza->viewport()->repaint();
        fala(u"abertura da janela, lista inteira, %1: %2 ms (%3 linhas na 1ª página)"_s.arg(quando)
                 .arg(abertura.elapsed())
                 .arg(f->Linhas()));
        return f;
    };
    abre(u"índices sem estatísticas"_s);
    atualizaEstatisticas(dm.BDJUVOTAB);
    std::unique_ptr<TFrmLocaliza> janela = abre(u"estatísticas em dia"_s);
    TFrmLocaliza &f = *janela;

    fala(u"tempo da última tecla às primeiras linhas na grade (20 buscas por opção):"_s);
    mede(f, u"MUNICIPIO"_s, nomes, u"MUNICIPIO"_s);
    mede(f, u"IBGE"_s, ibge, u"IBGE"_s);
    mede(f, u"CEP"_s, inteiros, u"CEP, código inteiro"_s);
    // What this machine gives as the window's longest stop when nothing
    // happens at all: the yardstick for the stops below.
    Vigia vigia;
    QTest::qWait(3000);
    fala(u"  (maior parada da janela em repouso, 3 s sem nada a fazer: %1 ms)"_s.arg(vigia.maior()));
    vigia.zera();
    mede(f, u"CEP"_s, partes, u"CEP, parte do código"_s);
    fala(u"  maior parada da janela durante as buscas por parte do CEP: %1 ms"_s.arg(vigia.maior()));

    // A code typed quickly (a key every 60 ms) and one typed slowly (a key
    // every 400 ms, past the pause: each search starts and the next key
    // cancels it on the server). Either way only the last text is answered,
    // soon after the last key, and the window stays free meanwhile.
    int listas = 0;
    QObject::connect(&f, &TFrmLocaliza::ListaAberta, &f, [&listas] { ++listas; });
    for (const int intervalo : {60, 400}) {
        f.EdtProcurar->clear();
        esperaLista(f);
        listas = 0;
        vigia.zera();
        QElapsedTimer t;
        const QString palavra = u"8642097"_s;
        for (QChar c : palavra) {
            digita(f.EdtProcurar, c);
            t.start();
            if (c != palavra.back())
                QTest::qWait(intervalo);
        }
        esperaLista(f);
        const qint64 ms = t.elapsed();
        fala(u"CEP \"%1\" com uma tecla a cada %2 ms: %3 lista(s) mostrada(s), da última tecla às linhas %4 "
             u"ms, "
             u"maior parada da janela %5 ms"_s.arg(palavra)
                 .arg(intervalo)
                 .arg(listas)
                 .arg(ms)
                 .arg(vigia.maior()));
    }
    // "Último Registro" on the whole list reads every row: the one way to
    // bring the million rows over, and only on demand.
    f.LstSelecionar->setCurrentIndex(f.LstSelecionar->findText(u"MUNICIPIO"_s));
    f.EdtProcurar->clear();
    esperaLista(f);
    QElapsedTimer u;
    u.start();
    f.BtnUltimo->click();
    fala(u"\"Último Registro\" na lista inteira: %1 ms, %2 linhas lidas"_s.arg(u.elapsed()).arg(f.Linhas()));
    return 0;
}
