#pragma once

#include <QString>

// The embedded engine of this process. A local installation opens its two
// database files directly, and the program and juvo-cli (a backup, a
// verification) may have them open at the same time: the engine therefore
// runs in its shared mode, with its lock table and temporary files in a
// folder of the user's own, and a configuration of ours beside them.
//
// Runs before the first call into the client library; later calls do
// nothing. False (with the cause) when the folder cannot be prepared: the
// engine then keeps the machine's own configuration.
bool PreparaMotorFirebird(QString *erro = nullptr);

// The folder holding the engine's configuration, lock and temporary files.
QString PastaMotorFirebird();

// Ends the process cleanly on SIGTERM, SIGINT and SIGHUP: every open
// transaction rolled back and every connection closed by the client
// library, then exit with 128 + the signal's number. The handlers replace
// the client library's own, which would close the connections and leave the
// program running on them. Called first thing by the programs, and again
// once the databases are open.
void InstalaEncerramentoPorSinal();
