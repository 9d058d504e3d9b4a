/*
 * Works out the folders that hold diaries and automatic backups, below the platform's user data
 * folder.
 */
#include "RegistryKeys.h"
#include "Database.h"

#include <QDir>
#include <QStandardPaths>

namespace RegKeys {

QString UserDataFolder()
{
#ifdef Q_OS_WIN
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#else
    // Other platforms use the XDG data home when it is set and absolute, and otherwise
    // ~/.local/share.
    const QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // The base directory specification ignores a relative value.
    if (!base.isEmpty() && QDir::isAbsolutePath(base))
        return QDir::cleanPath(base);
    return QDir::homePath() + QStringLiteral("/.local/share");
#endif
}

QString DefaultDatabaseFolder()
{
    return QDir::cleanPath(UserDataFolder() + QStringLiteral("/Orvel/Vitrak/Databases")) + QLatin1Char('/');
}

QString AutomaticBackupFolder()
{
    return QDir::cleanPath(UserDataFolder() + QStringLiteral("/Orvel/Vitrak/Backups"));
}

QString AbsoluteDiaryFolder(const QString& folder)
{
    if (folder.isEmpty())
        return DefaultDatabaseFolder();
    // A server folder is passed through as written, only given a trailing slash.
    if (IsServerName(folder))
        return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    // A relative folder is taken below the user data folder and cleaned, so "Diaries/../Mine"
    // becomes the data folder plus "/Mine/".
    const QString absolute = QDir::isRelativePath(folder) ? UserDataFolder() + QLatin1Char('/') + folder : folder;
    const QString clean = QDir::cleanPath(absolute);
    return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

} // namespace RegKeys
