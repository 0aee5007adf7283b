// The export window and the backup/restore form driven through their real
// widgets, and the main window's items that open them.

#include "Producao.h"
#include "app/UBackup_Restore.h"
#include "app/UPrincipal.h"
#include "comum/Janelas.h"
#include "data/CopiaSeguranca.h"
#include "exchange/UDMExportacao.h"
#include "exchange/UExportarProducao.h"
#include "ui/Reinicio.h"
#include "util/Relogio.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace producao;

namespace
{

QStringList linhasDoLog(const TFrmBackup_Restore &f)
{
    // Splitting at '\n' turns a log that ends with a line break into a list whose last entry is
    // empty.
    return f.MemLog->toPlainText().split(u'\n');
}

// A banner of 69 dashes above and below the prompt. The empty last entry matches the line break
// that ends the log.
const QStringList kInicioBackup = {QString(69, u'-'),
                                   u"   CLIQUE NO BOTÃO COPIAR PARA INICIAR A CÓPIA DA BASE DE DADOS"_s,
                                   QString(69, u'-'), QString()};
const QStringList kInicioRestauracao = {
    QString(69, u'-'), u"CLIQUE NO BOTÃO RESTAURAR PARA INICIAR A RESTAURAÇÃO DA BASE DE DADOS"_s,
    QString(69, u'-'), QString()};

} // namespace

// Drives the export window and the backup/restore form through their widgets. `abertos` collects
// the files the desktop would have opened. `reinicios` and `fechadasNoReinicio` are filled in by
// the restart hook installed in initTestCase.
class TstJanelasProducao : public QObject
{
    Q_OBJECT
public slots:
    // The desktop's handler of local files: records what would open.
    void abreArquivo(const QUrl &url) { abertos << url.toLocalFile(); }

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void exportacaoPelaJanela();
    void perguntaDoBackupAntesDaContagem();
    void nomeVazioRecusadoSemPerguntar();
    void nomeEmMaiusculas();
    void janelaDeBackup();
    void restauracaoCancelada();
    void restauracaoFalhaFicaNaJanela();
    void restauracaoReiniciaPrograma();
    void menuPrincipalAbreAsJanelas();

private:
    InstalacaoTeste inst;
    std::unique_ptr<QTemporaryDir> saida;
    QStringList abertos;
    int reinicios = 0;
    bool fechadasNoReinicio = false;
};

void TstJanelasProducao::initTestCase()
{
    QVERIFY(inst.inicia());
    preparaInstalacao(*inst.dm, u"201512"_s, u"SECRETARIA MUNICIPAL DE SAÚDE"_s);
    inst.dm->UsuarioLogado = u"MESTRE"_s;
    DefineRelogio([] { return QDateTime(QDate(2016, 1, 5), QTime(9, 3, 7)); });
    // With this handler, QDesktopServices sends local file URLs to abreArquivo, so no viewer is
    // launched during the test.
    QDesktopServices::setUrlHandler(u"file"_s, this, "abreArquivo");
    // The restart hook counts each call. It records whether both databases were closed at that
    // moment, then reconnects to BANCO/BDJUVO.FDB so the checks that follow can still query.
    DefineReinicio([this] {
        ++reinicios;
        fechadasNoReinicio = !inst.dm->BDJUVO.aberto() && !inst.dm->BDJUVOTAB.aberto();
        QVERIFY(inst.dm->ConectaBancos(inst.caminho(u"BANCO/BDJUVO.FDB"_s)));
    });
}

void TstJanelasProducao::cleanupTestCase()
{
    // Removes the file URL handler installed in initTestCase.
    QDesktopServices::unsetUrlHandler(u"file"_s);
    DefineRelogio({});
}

void TstJanelasProducao::init()
{
    DMJUVO = inst.dm.get();
    // 0 is the setting under which the backup items open; menuPrincipalAbreAsJanelas shows that 1
    // makes them refuse.
    inst.dm->SistemaLocal = 0;
    inst.mensagens.limpa();
    inst.mensagens.respostas.clear();
    // Resets the shutdown state so a restart in one test is not still reported in the next.
    LimpaEncerramento();
    limpaAtendimentos(*inst.dm);
    saida = std::make_unique<QTemporaryDir>();
    abertos.clear();
    reinicios = 0;
}

void TstJanelasProducao::exportacaoPelaJanela()
{
    // Attendance 1 has two actions and attendance 2 has one, so there are three action lines.
    atendimentoComAcoes(*inst.dm, 1, u"201512"_s, u"1"_s, u"0"_s, {1, 2});
    atendimentoComAcoes(*inst.dm, 2, u"201512"_s, u"1"_s, u"0"_s, {1});
    TFrmExportarProducao w;
    QCOMPARE(w.windowTitle(), u"Exportar Produção"_s);
    QCOMPARE(w.BtnConfirmar->text(), u"Exportar"_s);
    QVERIFY(w.BtnConfirmar->isDefault());
    QCOMPARE(w.LblExtensao->text(), u".DEZ"_s);
    int backups = 0;
    w.AbreBackup = [&] { ++backups; };
    mostraAtiva(&w);
    w.SelecionaPasta(saida->path());
    QCOMPARE(w.PastaSelecionada(), saida->path());
    w.EdtNomeArquivo->setFocus();
    // Typed in lower case; the file found below is "AAUNID01.DEZ", with the extension taken from
    // competence 201512.
    QTest::keyClicks(w.EdtNomeArquivo, u"unid01"_s);
    // The queued Nao answers the backup question, so AbreBackup must not run.
    inst.mensagens.respostas = {Resposta::Nao}; // no backup first
    QTest::mouseClick(w.BtnConfirmar, Qt::LeftButton);

    QCOMPARE(inst.mensagens.textos(),
             (QStringList{u"ATENÇÃO: DESEJA FAZER O BACKUP?\nA EXPORTAÇÃO SERÁ EFETUADA APÓS O BACKUP."_s,
                          u"ARQUIVO DE EXPORTAÇÃO GERADO COM SUCESSO!"_s}));
    const Mensagem &pergunta = inst.mensagens.mostradas[0];
    QCOMPARE(pergunta.titulo, QString());
    QCOMPARE(pergunta.icone, Icone::Pergunta);
    QCOMPARE(pergunta.botoes, Botoes::SimNao);
    QCOMPARE(backups, 0);
    const QString arquivo = QDir(saida->path()).filePath(u"AAUNID01.DEZ"_s);
    QVERIFY(QFileInfo::exists(arquivo));
    // The report opens in the desktop's own viewer.
    QCOMPARE(abertos, QStringList{QDir(saida->path()).filePath(u"AAUNID01_PROTOCOLO.DEZ"_s)});
    // One step for the header and one per action line, all taken.
    QCOMPARE(w.PgbExportacao->maximum(), 4);
    QCOMPARE(w.PgbExportacao->value(), 4);
    QVERIFY(w.BtnConfirmar->isEnabled());
    QVERIFY(w.BtnFechar->isEnabled());
    QVERIFY(w.EdtNomeArquivo->isEnabled());
    // Both exported attendances end in phase '2'.
    QCOMPARE(texto(inst.dm->BDJUVO, u"SELECT COUNT(*) FROM TB_ATENDIMENTO WHERE ST_FASE = '2'"_s), u"2"_s);
}

void TstJanelasProducao::perguntaDoBackupAntesDaContagem()
{
    // Nothing to export: the backup is still offered first.
    TFrmExportarProducao w;
    qsizetype mensagensAoAbrir = -1;
    // Records how many messages were shown when the backup opens. Exactly 1 means the question
    // came before the "nothing to export" message.
    w.AbreBackup = [&] { mensagensAoAbrir = inst.mensagens.mostradas.size(); };
    mostraAtiva(&w);
    w.SelecionaPasta(saida->path());
    w.EdtNomeArquivo->setText(u"X"_s);
    inst.mensagens.respostas = {Resposta::Sim};
    QTest::mouseClick(w.BtnConfirmar, Qt::LeftButton);
    QCOMPARE(mensagensAoAbrir, 1);
    QCOMPARE(inst.mensagens.textos().last(), u"NÃO HÁ ATENDIMENTOS PARA EXPORTAR!"_s);
    // Nothing to export leaves the folder empty and opens no file.
    QVERIFY(QDir(saida->path()).isEmpty());
    QVERIFY(abertos.isEmpty());
    QVERIFY(w.BtnConfirmar->isEnabled());
}

void TstJanelasProducao::nomeVazioRecusadoSemPerguntar()
{
    atendimentoComAcoes(*inst.dm, 1, u"201512"_s, u"1"_s, u"0"_s, {1});
    TFrmExportarProducao w;
    int backups = 0;
    w.AbreBackup = [&] { ++backups; };
    mostraAtiva(&w);
    w.SelecionaPasta(saida->path());
    // No name was typed, so only this warning appears: no backup question and no call to
    // AbreBackup.
    QTest::mouseClick(w.BtnConfirmar, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"NOME DO ARQUIVO NÃO INFORMADO!"_s});
    QCOMPARE(inst.mensagens.mostradas[0].titulo, u"AVISO"_s);
    QCOMPARE(backups, 0);
    QVERIFY(QDir(saida->path()).isEmpty());
}

void TstJanelasProducao::nomeEmMaiusculas()
{
    TFrmExportarProducao w;
    mostraAtiva(&w);
    w.EdtNomeArquivo->setFocus();
    // Six characters at most, in upper case; what cannot stand in a file
    // name is not taken.
    QTest::keyClicks(w.EdtNomeArquivo, u"ab/c.d-e9z"_s);
    QCOMPARE(w.EdtNomeArquivo->text(), u"ABCD-E"_s);
}

void TstJanelasProducao::janelaDeBackup()
{
    const QString anterior = inst.dm->CaminhoBackup;
    // Backups go to the temporary folder, and the old path is put back right after the click.
    inst.dm->CaminhoBackup = saida->filePath(u"BACKUP"_s);
    TFrmBackup_Restore f(TFrmBackup_Restore::Backup);
    QCOMPARE(f.windowTitle(), u"Cópia de Segurança da Base de Dados"_s);
    QCOMPARE(f.BtnBackup_Restore->text(), u"&Copiar"_s);
    QCOMPARE(f.BtnFechar->text(), u"&Fechar"_s);
    // The title bar has no close button, so the form is left only through Fechar.
    QVERIFY(!(f.windowFlags() & Qt::WindowCloseButtonHint));
    mostraAtiva(&f);
    QCOMPARE(linhasDoLog(f), kInicioBackup);
    QTest::mouseClick(f.BtnBackup_Restore, Qt::LeftButton);
    inst.dm->CaminhoBackup = anterior;
    const QStringList log = linhasDoLog(f);
    QVERIFY(log.first().startsWith(u"gbak:"_s));
    QCOMPARE(log.last(), u"FIM DO BACKUP"_s);
    // The name carries the fixed clock's date and time, 20160105_0903.
    const QString arquivo = saida->filePath(u"BACKUP/BACKUP_JUVO3_20160105_0903_0303.FBK"_s);
    QVERIFY(log.contains(arquivo));
    QVERIFY(QFileInfo(arquivo).size() > 0);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"BACKUP CONCLUÍDO COM SUCESSO!"_s});
    QVERIFY(f.BtnBackup_Restore->isEnabled());
    QVERIFY(f.BtnFechar->isEnabled());
    QTest::mouseClick(f.BtnFechar, Qt::LeftButton);
    QVERIFY(!f.isVisible());
}

void TstJanelasProducao::restauracaoCancelada()
{
    TFrmBackup_Restore f(TFrmBackup_Restore::Restauracao);
    QCOMPARE(f.windowTitle(), u"Restaurar Base de Dados"_s);
    QCOMPARE(f.BtnBackup_Restore->text(), u"&Restaurar"_s);
    int escolhas = 0;
    // An empty path from the chooser means cancel. The log, the BANCO files and the open database
    // must all stay as they were, with no restart.
    f.EscolheArquivo = [&] {
        ++escolhas;
        return QString();
    };
    mostraAtiva(&f);
    const QStringList banco = QDir(inst.caminho(u"BANCO"_s)).entryList(QDir::Files);
    QTest::mouseClick(f.BtnBackup_Restore, Qt::LeftButton);
    QCOMPARE(escolhas, 1);
    QCOMPARE(linhasDoLog(f), kInicioRestauracao);
    QVERIFY(inst.mensagens.mostradas.isEmpty());
    QCOMPARE(QDir(inst.caminho(u"BANCO"_s)).entryList(QDir::Files), banco);
    QVERIFY(inst.dm->BDJUVO.aberto());
    QCOMPARE(reinicios, 0);
}

void TstJanelasProducao::restauracaoFalhaFicaNaJanela()
{
    const QString ruim = saida->filePath(u"RUIM.FBK"_s);
    {
        QFile f(ruim);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 4096 bytes of 'z' are not a backup, so the restore must fail.
        f.write(QByteArray(4096, 'z'));
    }
    TFrmBackup_Restore f(TFrmBackup_Restore::Restauracao);
    f.EscolheArquivo = [&] { return ruim; };
    mostraAtiva(&f);
    QTest::mouseClick(f.BtnBackup_Restore, Qt::LeftButton);
    const QStringList log = linhasDoLog(f);
    QCOMPARE(log.first(), u"RESTAURANDO ARQUIVO "_s + ruim);
    QVERIFY(log.contains(u"ATENÇÃO: NÃO FOI POSSÍVEL RESTAURAR O SISTEMA"_s));
    QCOMPARE(log.last(), QString(77, u'-'));
    // Restore errors are told by the log only.
    QVERIFY(inst.mensagens.mostradas.isEmpty());
    QCOMPARE(reinicios, 0);
    QVERIFY(f.BtnBackup_Restore->isEnabled());
    QVERIFY(f.BtnFechar->isEnabled());
    // After the failure the database is still open and still answers queries.
    QVERIFY(inst.dm->BDJUVO.aberto());
    QCOMPARE(texto(inst.dm->BDJUVO, u"SELECT COUNT(*) FROM TB_USUARIO"_s), u"1"_s);
}

void TstJanelasProducao::restauracaoReiniciaPrograma()
{
    atendimentoComAcoes(*inst.dm, 1, u"201512"_s, u"1"_s, u"0"_s, {1});
    const QString anterior = inst.dm->CaminhoBackup;
    inst.dm->CaminhoBackup = saida->filePath(u"BACKUP"_s);
    CopiaSeguranca copia(*inst.dm);
    // The backup holds one attendance; a second one is added after it.
    const ResultadoCopia b = copia.FazBackup();
    inst.dm->CaminhoBackup = anterior;
    QVERIFY(b.ok);
    atendimentoComAcoes(*inst.dm, 2, u"201512"_s, u"1"_s, u"0"_s, {1});
    inst.mensagens.limpa();

    TFrmBackup_Restore f(TFrmBackup_Restore::Restauracao);
    f.EscolheArquivo = [&] { return b.arquivo; };
    mostraAtiva(&f);
    QTest::mouseClick(f.BtnBackup_Restore, Qt::LeftButton);
    QCOMPARE(inst.mensagens.textos(), QStringList{u"O JUVO SERÁ REINICIALIZADO."_s});
    QCOMPARE(inst.mensagens.mostradas[0].titulo, u"ATENÇÃO"_s);
    QCOMPARE(inst.mensagens.mostradas[0].icone, Icone::Informacao);
    // The restart ran once, with both databases closed, and the program is marked as ending.
    QCOMPARE(reinicios, 1);
    QVERIFY(fechadasNoReinicio);
    QVERIFY(ProgramaEncerrando());
    QCOMPARE(linhasDoLog(f).mid(linhasDoLog(f).size() - 3),
             (QStringList{QString(18, u'-'), u"FIM DA RESTAURAÇÃO"_s, QString(18, u'-')}));
    // Started again on the restored database.
    QCOMPARE(texto(inst.dm->BDJUVO, u"SELECT COUNT(*) FROM TB_ATENDIMENTO"_s), u"1"_s);
    // Deletes the files matching BDJUVO2*.FDB in BANCO so they are not left there after this test.
    for (const QString &a : QDir(inst.caminho(u"BANCO"_s)).entryList({u"BDJUVO2*.FDB"_s}, QDir::Files))
        QFile::remove(inst.caminho(u"BANCO/"_s + a));
}

void TstJanelasProducao::menuPrincipalAbreAsJanelas()
{
    TFrmPrincipal w;
    QStringList abertas;
    w.ExecutaModal = [&](QDialog &d) {
        QString nome = d.objectName();
        // For the backup form the mode is added to the name, so backup and restore can be told
        // apart.
        if (auto *b = qobject_cast<TFrmBackup_Restore *>(&d))
            nome += b->modo() == TFrmBackup_Restore::Backup ? u":backup"_s : u":restauracao"_s;
        abertas << nome;
        return 0;
    };
    w.show();
    for (const QString &item : {u"MnuExportarQEP"_s, u"MnuBackup"_s, u"MnuRestaurar"_s}) {
        QVERIFY2(w.Acao(item)->isEnabled(), qPrintable(item));
        w.Acao(item)->trigger();
    }
    QVERIFY(w.BtnExportarArqQEP->isEnabled());
    QVERIFY(w.BtnBackup->isEnabled());
    QTest::mouseClick(w.BtnExportarArqQEP, Qt::LeftButton);
    QTest::mouseClick(w.BtnBackup, Qt::LeftButton);
    // The three menu items come first, then the two buttons: export, backup, restore, export,
    // backup.
    QCOMPARE(abertas, (QStringList{u"FrmExportarProducao"_s, u"FrmBackup_Restore:backup"_s,
                                   u"FrmBackup_Restore:restauracao"_s, u"FrmExportarProducao"_s,
                                   u"FrmBackup_Restore:backup"_s}));
    QVERIFY(inst.mensagens.mostradas.isEmpty());

    // A network installation refuses both backup items, not the export.
    abertas.clear();
    // With 1, each of the three backup requests (two menu items and the button) shows the refusal
    // and opens nothing; the export still opens.
    inst.dm->SistemaLocal = 1;
    w.Acao(u"MnuBackup"_s)->trigger();
    w.Acao(u"MnuRestaurar"_s)->trigger();
    QTest::mouseClick(w.BtnBackup, Qt::LeftButton);
    w.Acao(u"MnuExportarQEP"_s)->trigger();
    inst.dm->SistemaLocal = 0;
    QCOMPARE(abertas, QStringList{u"FrmExportarProducao"_s});
    QCOMPARE(inst.mensagens.textos(), QStringList(3, u"BACKUP SÓ PODE SER REALIZADO ATRAVÉS DO SERVIDOR!"_s));

    // The export keeps the kit guard.
    abertas.clear();
    inst.mensagens.limpa();
    inst.dm->VersaoKitTabelas = u"201601A"_s;
    w.Acao(u"MnuExportarQEP"_s)->trigger();
    // The kit is restored right after the trigger, so later checks see matching versions.
    inst.dm->VersaoKitTabelas = inst.dm->VersaoKit;
    QVERIFY(abertas.isEmpty());
    QCOMPARE(inst.mensagens.textos(),
             QStringList{u"KIT BDQEP ESTÁ DIFERENTE DA COMPETÊNCIA. \nFAVOR ATUALIZAR O BDQEP."_s});
}

QTEST_MAIN(TstJanelasProducao)
#include "tst_janelas_producao.moc"
