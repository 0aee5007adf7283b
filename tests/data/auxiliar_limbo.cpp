// Imports a kit and dies between the two phases of its commit, as a power
// cut would: auxiliar_limbo PASTA KIT
#include "data/InsercaoEmLote.h"
#include "data/UDMJUVO.h"
#include "reference/UDMKITQEP.h"
#include "util/Mensagens.h"

#include <QCoreApplication>

#include <csignal>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    MensagensTerminal mensagens;
    UsaServicoMensagens usa(&mensagens);
    TDMJUVO dm(QString::fromLocal8Bit(argv[1]));
    if (!dm.Inicia())
        return 1;
    TransacaoLote::AposPreparar = [] { ::raise(SIGKILL); };
    TDMKITQEP kit(dm);
    kit.ImportaKit(QString::fromLocal8Bit(argv[2]));
    return 3; // never reached when the commit spans both databases
}
