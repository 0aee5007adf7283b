// Child processes for the tests that end a process on purpose:
//   auxiliar_processos limbo PASTA KIT      imports a kit and dies between the
//                                           two phases of its commit
//   auxiliar_processos alheio PASTA OUTRO   the same, with a commit that spans
//                                           the production database and another
//   auxiliar_processos espera PASTA         leaves a change pending, prints
//                                           PRONTO and waits to be signalled
//   auxiliar_processos escreve-kit PASTA    writes the tests' small table kit
//                                           (for the test script)
#include "data/CriaBanco.h"
#include "data/InsercaoEmLote.h"
#include "data/UDMJUVO.h"
#include "reference/KitTeste.h"
#include "reference/UDMKITQEP.h"
#include "util/Mensagens.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return 2;
    if (args[0] == u"escreve-kit"_s) {
        KitFixture::KitTeste::padrao().grava(args[1]);
        return 0;
    }
    MensagensTerminal mensagens;
    UsaServicoMensagens usa(&mensagens);
    TDMJUVO dm(args[1]);
    if (!dm.Inicia())
        return 1;
    TransacaoLote::AposPreparar = [] { ::raise(SIGKILL); };

    if (args[0] == u"limbo"_s && args.size() == 3) {
        TDMKITQEP kit(dm);
        kit.ImportaKit(args[2]);
    } else if (args[0] == u"alheio"_s && args.size() == 3) {
        QString erro;
        if (!CriaBancoVazio(args[2], {u"CREATE TABLE T (X INTEGER)"_s}, &erro))
            return 1;
        Banco outro(u"OUTRO"_s);
        if (!outro.abre(QString(), args[2], &erro))
            return 1;
        TransacaoLote t({&dm.BDJUVO, &outro});
        t.executa(dm.BDJUVO, u"UPDATE TB_CONTROLE SET CTR_IND_2 = CTR_IND_2"_s);
        t.executa(outro, u"INSERT INTO T VALUES (1)"_s);
        t.confirma();
    } else if (args[0] == u"espera"_s) {
        dm.BDJUVO.iniciaTransacao();
        dm.BDJUVO.executa(u"INSERT INTO TB_USUARIO (NO_LOGIN, DS_SENHA) VALUES ('PENDENTE', 'X')"_s);
        std::printf("PRONTO\n");
        std::fflush(stdout);
        return app.exec();
    } else {
        return 2;
    }
    return 3; // never reached when the commit spans two databases
}
