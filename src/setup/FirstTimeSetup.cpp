#include "FirstTimeSetup.h"
#include "DbCreate.h"
#include "DefReg.h"
#include "RegistryKeys.h"
#include "Users.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

static void initSetupResources()
{
    Q_INIT_RESOURCE(setup);
}

QString DiarySchema()
{
    initSetupResources();
    QFile file(QStringLiteral(":/db/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw EDbCreate(QStringLiteral("Databasbeskrivningen saknas i programmet"));
    return QString::fromUtf8(file.readAll());
}

TSetupReport EnsureFirstTimeSetup(const QString& folder)
{
    TSetupReport report;
    TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
    machine.OpenKey(RegKeys::Base, true);
    if (machine.ValueExists(RegKeys::DiaryVersion)) {
        report.AlreadySetUp = true;
        return report;
    }
    // The program reads the folder from any working folder, so it is stored absolute and clean.
    report.Folder = RegKeys::AbsoluteDiaryFolder(folder);

    const QString schema = DiarySchema();
    for (int user = 1; user <= 4; ++user) {
        const QString path = report.Folder + TUsers::FileNameFor(user);
        const QFileInfo file(path);
        // The engine makes a new database through a link, at the place the link points to; a link
        // planted where a diary is to be made must not decide where a diary is written.
        if (file.isSymLink() && !file.exists())
            throw EDbCreate(QStringLiteral("Där dagboken %1 ska skapas finns en länk till en fil som inte finns. Ingen "
                                           "dagbok skapas genom länken: ta bort den och kör installationen igen.")
                                .arg(QDir::toNativeSeparators(path)));
        if (file.exists())
            continue;
        CreateDatabaseFile(path, schema);
        report.CreatedDiaries << path;
    }

    machine.OpenKey(RegKeys::DatabaseKey, true);
    machine.WriteString(RegKeys::Location, report.Folder);
    if (!machine.ValueExists(RegKeys::User))
        machine.WriteInteger(RegKeys::User, 1);
    machine.OpenKey(RegKeys::DbSelectNamesKey, true);
    for (int user = 1; user <= 4; ++user)
        if (!machine.ValueExists(QString::number(user)))
            machine.WriteString(QString::number(user), QStringLiteral("Användare ") + QString::number(user));
    machine.OpenKey(RegKeys::Base, true);
    machine.WriteString(RegKeys::DiaryVersion, RegKeys::RequiredDiaryVersion);
    return report;
}
