#pragma once

#include "Database.h"
#include "Exception.h"

#include <QFile>

// The database server the database tests run against a second time. KVISTRA_TEST_SERVER names it
// ("127.0.0.1/PORT"), KVISTRA_TEST_SERVER_SECRET the file that holds its SYSDBA password; without
// them the tests use the embedded engine. The password is read from the file, never passed on.
namespace TestServer
{

inline QString Address()
{
    return qEnvironmentVariable("KVISTRA_TEST_SERVER");
}

inline bool Active()
{
    return !Address().isEmpty();
}

inline QString Password()
{
    QFile file(qEnvironmentVariable("KVISTRA_TEST_SERVER_SECRET"));
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("the test server's password file cannot be read"));
    return QString::fromUtf8(file.readAll()).trimmed();
}

// The name a local file or folder has through the server, or the path itself without one.
inline QString Name(const QString& path)
{
    return Active() ? Address() + QLatin1Char(':') + path : path;
}

// The login for a connection to the diary at path, through the server when there is one.
inline void Connect(TDatabase& db, const QString& path)
{
    db.SetDatabaseName(Name(path));
    db.Params() << QStringLiteral("USER_NAME=SYSDBA");
    if (Active())
        db.Params() << QStringLiteral("PASSWORD=") + Password();
}

} // namespace TestServer
