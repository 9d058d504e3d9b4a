#include "ServerProbe.h"
#include "FbClient.h"

#include <QSqlDatabase>

namespace {
// The diaries are reached through Qt's driver for the engine; a machine without it cannot open
// one any more than a machine without the engine.
bool driverLoads()
{
    const QString connection = QStringLiteral("kvistra-driver-probe");
    const bool valid = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connection).isValid();
    QSqlDatabase::removeDatabase(connection);
    return valid;
}

std::optional<QString> askEngine()
{
    const FbClient* fb = FbClient::Instance();
    if (!fb || !driverLoads())
        return std::nullopt;
    // The embedded engine is built with its client library and answers a database's version
    // question with the same text; the library's own answer needs no database, so nothing is
    // made on disk and the engine is not started before the diary is opened.
    char buffer[256] = {};
    fb->client_version(buffer);
    buffer[sizeof buffer - 1] = '\0';
    const QString version = QString::fromLatin1(buffer).trimmed();
    if (version.isEmpty())
        return std::nullopt;
    return version;
}
} // namespace

std::optional<QString> TFirebirdProbe::EngineVersion()
{
    static const std::optional<QString> cached = askEngine();
    return cached;
}
