#include "RegistryKeys.h"

#include <QDir>
#include <QStandardPaths>

namespace RegKeys {

QString DefaultDatabaseFolder()
{
#ifdef Q_OS_WIN
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#else
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
#endif
    return QDir::cleanPath(base + QStringLiteral("/Orvel/Vitrak/Databases")) + QLatin1Char('/');
}

} // namespace RegKeys
