#include "FbClient.h"
#include "LibraryLoads.h"

#include <QDir>
#include <QLibrary>
#include <QStandardPaths>

namespace {
template <typename F> bool resolve(QLibrary& lib, F& target, const char* name)
{
    target = reinterpret_cast<F>(lib.resolve(name));
    return target != nullptr;
}

FbClient* load()
{
    static QLibrary lib;
    // The name with its version is given as such: a whole file name makes the library loader
    // try it with ".so" appended in every library folder first.
    bool loaded = false;
#ifndef Q_OS_WIN
    lib.setFileNameAndVersion(QStringLiteral("fbclient"), 2);
    loaded = lib.load();
#endif
    if (!loaded) {
        lib.setFileName(QStringLiteral("fbclient"));
        loaded = lib.load();
    }
    if (!loaded)
        return nullptr;
    static FbClient client;
    const bool ok = resolve(lib, client.create_database, "isc_create_database") &&
                    resolve(lib, client.attach_database, "isc_attach_database") &&
                    resolve(lib, client.detach_database, "isc_detach_database") &&
                    resolve(lib, client.drop_database, "isc_drop_database") &&
                    resolve(lib, client.database_info, "isc_database_info") &&
                    resolve(lib, client.start_multiple, "isc_start_multiple") &&
                    resolve(lib, client.commit_transaction, "isc_commit_transaction") &&
                    resolve(lib, client.rollback_transaction, "isc_rollback_transaction") &&
                    resolve(lib, client.dsql_execute_immediate, "isc_dsql_execute_immediate") &&
                    resolve(lib, client.interpret, "fb_interpret") &&
                    resolve(lib, client.service_attach, "isc_service_attach") &&
                    resolve(lib, client.service_detach, "isc_service_detach") &&
                    resolve(lib, client.service_start, "isc_service_start") &&
                    resolve(lib, client.service_query, "isc_service_query") &&
                    resolve(lib, client.client_version, "isc_get_client_version") &&
                    resolve(lib, client.cancel_operation, "fb_cancel_operation");
    return ok ? &client : nullptr;
}
} // namespace

const FbClient* FbClient::Instance()
{
    EnsureFirebirdEnvironment();
    static const FbClient* instance = load();
    return instance;
}

QString FbClient::ErrorText(const ISC_STATUS* status) const
{
    QStringList lines;
    char buffer[1024];
    const ISC_STATUS* cursor = status;
    while (interpret(buffer, sizeof buffer, &cursor) > 0)
        lines << QString::fromUtf8(buffer);
    return lines.join(QLatin1Char('\n'));
}

void EnsureFirebirdEnvironment()
{
    LibraryLoads::Prepare();
    const QString chosen = qEnvironmentVariable("FIREBIRD_LOCK");
    if (!chosen.isEmpty()) {
        // The engine makes the lock folder itself but not its parents.
        QDir().mkpath(chosen);
        return;
    }
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString dir = base + QStringLiteral("/kvistra-firebird");
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(dir));
}
