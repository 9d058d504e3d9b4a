#include "FbClient.h"
#include "LibraryLoads.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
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

namespace {
// Where the installed engine keeps its message file and configuration.
QString systemEngineRoot()
{
    for (const char* dir : {"/usr/lib/x86_64-linux-gnu/firebird/3.0", "/usr/lib/aarch64-linux-gnu/firebird/3.0",
                            "/usr/lib/firebird/3.0", "/opt/firebird"}) {
        const QString root = QString::fromLatin1(dir);
        if (QFileInfo::exists(root + QStringLiteral("/firebird.msg")))
            return root;
    }
    return QString();
}

// A line of a setting this program decides (a comment or another setting is kept).
bool OwnSetting(const QByteArray& line)
{
    const QByteArray setting = line.trimmed().toLower();
    return setting.startsWith("gcpolicy") || setting.startsWith("defaultdbcachepages");
}

// The installed engine's settings with the ones the diaries rely on put last, in place of any
// earlier line for the same setting.
QByteArray engineConfiguration(const QString& systemRoot)
{
    QByteArray text;
    QFile installed(systemRoot + QStringLiteral("/firebird.conf"));
    if (installed.open(QIODevice::ReadOnly))
        for (const QByteArray& line : installed.readAll().split('\n'))
            if (!OwnSetting(line))
                text += line + '\n';
    text += "\n# Kvistra: old record versions are collected by the thread that meets them, never by a\n"
            "# collector thread beside it. With both writing, a kill could leave a record whose older\n"
            "# version was never written (measured: a broken chain in about 1 of 150 large changes).\n"
            "GCPolicy = cooperative\n"
            "# Kvistra: the pages the engine keeps of an open diary. The analyses read every session of a\n"
            "# kind and look its session row up by number; with the engine's default of 2048 pages (8 MB)\n"
            "# a diary of some tens of thousands of sessions no longer fits, and every kind read the\n"
            "# session table from the file again (measured: 200,000 page reads for one summary of a\n"
            "# 100,000-session diary of 60 MB, 5,000 with this). Pages are only taken as they are read.\n"
            "DefaultDbCachePages = 16384\n";
    return text;
}

// An engine root of the program's own: its firebird.conf, everything else the installed one's.
// The engine reads its configuration only from its root, so this is how a setting reaches the
// embedded engine without changing the machine's configuration for other programs.
void ensureEngineRoot(const QString& base)
{
    if (qEnvironmentVariableIsSet("FIREBIRD"))
        return; // chosen by whoever started the program (measurements, other engine builds)
    const QString system = systemEngineRoot();
    if (system.isEmpty())
        return; // an engine installed elsewhere keeps its own settings
    const QString root = base + QStringLiteral("/kvistra-engine");
    if (!QDir().mkpath(root))
        return;
    const QByteArray wanted = engineConfiguration(system);
    QFile current(root + QStringLiteral("/firebird.conf"));
    if (!current.open(QIODevice::ReadOnly) || current.readAll() != wanted) {
        current.close();
        QSaveFile conf(root + QStringLiteral("/firebird.conf"));
        if (!conf.open(QIODevice::WriteOnly) || conf.write(wanted) != wanted.size() || !conf.commit())
            return;
    }
    for (const char* name : {"firebird.msg", "plugins.conf", "databases.conf", "fbintl.conf", "plugins", "intl",
                             "lib", "UDF"}) {
        const QString target = system + QLatin1Char('/') + QLatin1String(name);
        const QString link = root + QLatin1Char('/') + QLatin1String(name);
        if (QFileInfo::exists(target) && QFileInfo(link).symLinkTarget() != QFileInfo(target).absoluteFilePath()) {
            QFile::remove(link);
            QFile::link(target, link);
        }
    }
    // Without its message file the engine's reasons would read as numbers only.
    if (QFileInfo::exists(root + QStringLiteral("/firebird.msg")))
        qputenv("FIREBIRD", QFile::encodeName(root));
}
} // namespace

void EnsureFirebirdEnvironment()
{
    // Also what links the program's answering of the engine's library requests into it: a
    // program that never names it gets the loader's own, and its search at every start.
    LibraryLoads::Prepare();
    const QString chosen = qEnvironmentVariable("FIREBIRD_LOCK");
    if (!chosen.isEmpty() && qEnvironmentVariableIsSet("FIREBIRD")) {
        // Called again: nothing to find out, and the per-user folder is not asked for (asking
        // makes it).
        QDir().mkpath(chosen);
        return;
    }
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    ensureEngineRoot(base);
    if (!chosen.isEmpty()) {
        // The engine makes the lock folder itself but not its parents.
        QDir().mkpath(chosen);
        return;
    }
    const QString dir = base + QStringLiteral("/kvistra-firebird");
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(dir));
}
