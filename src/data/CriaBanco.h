#pragma once

#include <QString>
#include <QStringList>

// Creates a new database file holding the given definition. The file must
// not exist; on any failure the partly created file is removed again, so a
// failed creation leaves nothing behind.
bool CriaBancoVazio(const QString &arquivo, const QStringList &definicao, QString *erro);
