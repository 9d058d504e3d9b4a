#include "FirstTimeSetup.h"
#include "Database.h"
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

namespace {
// Whether the server has the diary at name; it makes it when it does not.
bool makeOnServer(const QString& name, const QString& schema, const TServerLogin& login)
{
    TDatabase db;
    db.SetDatabaseName(name);
    db.Params() << QStringLiteral("USER_NAME=") + login.UserName << QStringLiteral("PASSWORD=") + login.Password;
    try {
        db.Open();
        db.Close();
        return false;
    } catch (const EDatabaseMissing&) {
    } catch (const EIBInterBaseError& e) {
        db.Params().clear();
        throw EDbCreate(e.Message());
    }
    db.Params().clear();
    CreateServerDatabase(name, schema, login.UserName, login.Password);
    return true;
}

TSetupReport makeSetup(const QString& folder, bool repair, const TServerLogin& login)
{
    TSetupReport report;
    TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
    machine.OpenKey(RegKeys::Base, true);
    const bool finished = machine.ValueExists(RegKeys::DiaryVersion);
    if (finished && !repair) {
        report.AlreadySetUp = true;
        return report;
    }
    report.AlreadySetUp = finished;
    machine.OpenKey(RegKeys::DatabaseKey, true);
    const QString recorded = machine.ValueExists(RegKeys::Location) ? machine.ReadString(RegKeys::Location) : QString();
    // The program reads the folder from any working folder, so it is stored absolute and clean.
    report.Folder = RegKeys::AbsoluteDiaryFolder(finished && !recorded.isEmpty() ? recorded : folder);
    // A folder on a database server has its diaries made by the server, when a login is given.
    const bool local = !IsServerName(report.Folder);
    if (!local && finished && !recorded.isEmpty())
        report.Folder = recorded;
    const bool server = !local && !login.UserName.isEmpty();

    const QString schema = local || server ? DiarySchema() : QString();
    for (int user = 1; user <= 4 && server; ++user) {
        const QString name = report.Folder + TUsers::FileNameFor(user);
        if (makeOnServer(name, schema, login))
            report.CreatedDiaries << name;
        else
            report.KeptDiaries << name;
    }
    for (int user = 1; user <= 4 && local; ++user) {
        const QString path = report.Folder + TUsers::FileNameFor(user);
        const QFileInfo file(path);
        // The engine makes a new database through a link, at the place the link points to; a link
        // planted where a diary is to be made must not decide where a diary is written.
        if (file.isSymLink() && !file.exists())
            throw EDbCreate(QStringLiteral("Där dagboken %1 ska skapas finns en länk till en fil som inte finns. Ingen "
                                           "dagbok skapas genom länken: ta bort den och kör installationen igen.")
                                .arg(QDir::toNativeSeparators(path)));
        if (file.exists()) {
            report.KeptDiaries << path;
            continue;
        }
        CreateDatabaseFile(path, schema);
        report.CreatedDiaries << path;
    }

    if (!finished || recorded.isEmpty())
        machine.WriteString(RegKeys::Location, report.Folder);
    if (!machine.ValueExists(RegKeys::User))
        machine.WriteInteger(RegKeys::User, 1);
    machine.OpenKey(RegKeys::DbSelectNamesKey, true);
    for (int user = 1; user <= 4; ++user)
        if (!machine.ValueExists(QString::number(user)))
            machine.WriteString(QString::number(user), QStringLiteral("Användare ") + QString::number(user));
    machine.OpenKey(RegKeys::Base, true);
    if (!finished)
        machine.WriteString(RegKeys::DiaryVersion, RegKeys::RequiredDiaryVersion);
    return report;
}
} // namespace

TSetupReport EnsureFirstTimeSetup(const QString& folder, const TServerLogin& login)
{
    return makeSetup(folder, false, login);
}

TSetupReport RepairFirstTimeSetup(const QString& folder, const TServerLogin& login)
{
    return makeSetup(folder, true, login);
}
