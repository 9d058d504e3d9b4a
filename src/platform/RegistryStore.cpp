/*
 * Chooses where the settings files live: the paths pinned by OverrideFiles, otherwise paths under
 * the XDG config home and the XDG config directories. The override is process-wide state read on
 * every call.
 */
#include "RegistryStore.h"

#include <QDir>
#include <QStandardPaths>

namespace {
QString g_userFile;
QString g_machineFile;
QStringList g_machineDefaults;
bool g_overridden = false;

QString configHome()
{
    const QString env = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An empty XDG_CONFIG_HOME counts as unset.
    if (!env.isEmpty())
        return env;
    return QDir::homePath() + QStringLiteral("/.config");
}
} // namespace

namespace RegistryStore {

QString UserFile()
{
    if (g_overridden)
        return g_userFile;
    return configHome() + QStringLiteral("/Orvel/Vitrak.ini");
}

QString MachineFile()
{
    if (g_overridden)
        return g_machineFile;
    return configHome() + QStringLiteral("/Orvel/VitrakMachine.ini");
}

QStringList MachineDefaultFiles()
{
    if (g_overridden)
        return g_machineDefaults;
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/etc/xdg");
    QStringList files;
    // Empty entries from doubled or trailing colons are skipped.
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        files << dir + QStringLiteral("/Orvel/VitrakMachine.ini");
    return files;
}

void OverrideFiles(const QString& userFile, const QString& machineFile, const QStringList& machineDefaults)
{
    // Setting either file switches all three to the given values, so an empty machine file then
    // stays empty.
    g_overridden = !userFile.isEmpty() || !machineFile.isEmpty();
    g_userFile = userFile;
    g_machineFile = machineFile;
    g_machineDefaults = machineDefaults;
}

} // namespace RegistryStore
