#include "ServerProbe.h"
#include "FbClient.h"

#include <QDir>
#include <QSqlDatabase>
#include <QTemporaryDir>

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
    QTemporaryDir dir;
    if (!dir.isValid())
        return std::nullopt;
    const QByteArray path = QDir(dir.path()).filePath(QStringLiteral("probe.fdb")).toUtf8();
    const char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A'};
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    if (fb->create_database(status, short(path.size()), path.constData(), &db, short(sizeof dpb), dpb, 0))
        return std::nullopt;
    const char items[] = {isc_info_isc_version, isc_info_end};
    char buffer[512] = {};
    std::optional<QString> version;
    if (!fb->database_info(status, &db, short(sizeof items), items, short(sizeof buffer), buffer) &&
        buffer[0] == isc_info_isc_version) {
        // item, 2-byte length, count of texts, then each text with a one-byte length
        const int length = static_cast<unsigned char>(buffer[4]);
        if (length > 0 && 5 + length <= int(sizeof buffer))
            version = QString::fromLatin1(buffer + 5, length);
    }
    ISC_STATUS_ARRAY ignored{};
    fb->drop_database(ignored, &db);
    return version;
}
} // namespace

std::optional<QString> TFirebirdProbe::EngineVersion()
{
    static const std::optional<QString> cached = askEngine();
    return cached;
}
