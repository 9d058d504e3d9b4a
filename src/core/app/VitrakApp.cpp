/*
 * Holds the single application object that ties one open diary database to the domain objects, the
 * registry settings, the help, the backups and a background check of the diary. The constructor
 * probes the database server and builds and wires the objects only when a server is found.
 * OpenDiaryInteractive runs the checks, renews the file, logs in and leaves a registry mark of the
 * open diary. CloseDiary removes that mark, so a mark still present at the next start means the
 * last run was interrupted. Observers learn of progress through Observation and Notify.
 */
#include "VitrakApp.h"
#include "ClasshieGolf.h"
#include "ClasshieOther.h"
#include "Courses.h"
#include "DbCreate.h"
#include "DbMisc.h"
#include "DiaryFile.h"
#include "PersonalRecords.h"
#include "RegistryKeys.h"

#include <QDir>
#include <QFileInfo>
#include <thread>

namespace {
// GetVitrakApp creates the object lazily, CreateVitrakApp replaces it and DestroyVitrakApp ends
// it. Each replacement runs the old object's destructor, which closes its diary and writes its
// settings.
std::unique_ptr<TVitrakApp> g_app;

// What the person is told when the engine finds the diary file damaged; reason is the engine's.
QString damageMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("Dagboken ") + QDir::toNativeSeparators(path) +
           QStringLiteral(" är skadad: databasmotorn hittade fel i filen och kan inte läsa allt i den. Det kan hända "
                          "om datorn stängdes av eller ett program avbröts medan något skrevs i den. Kvistra har inte "
                          "ändrat något i dagboken. Gör en kopia av filen och återställ sedan dagboken från en "
                          "säkerhetskopia, eller låt någon som kan Firebird reparera kopian (med gfix och gbak) "
                          "innan du startar Kvistra igen. Applikationen kommer nu att avslutas. Info: ") +
           reason;
}

// The diary the settings say is open; a diary left standing there was not closed.
QString recordedOpenDiary()
{
    // Any registry failure reads as no mark, so the opening goes on as it would after a normal
    // close.
    try {
        TDefRegistry user(TRegistryRoot::HKEY_CURRENT_USER);
        user.OpenKey(RegKeys::SettingsKey, true);
        return user.ReadStringDef(RegKeys::OpenDiary, QString());
    } catch (const Exception&) {
        return QString();
    }
}

void recordOpenDiary(const QString& path)
{
    // An empty path removes the mark. The value is deleted only when it is present.
    try {
        TDefRegistry user(TRegistryRoot::HKEY_CURRENT_USER);
        user.OpenKey(RegKeys::SettingsKey, true);
        if (path.isEmpty()) {
            if (user.ValueExists(RegKeys::OpenDiary))
                user.DeleteValue(RegKeys::OpenDiary);
        } else {
            user.WriteString(RegKeys::OpenDiary, path);
        }
    } catch (const Exception&) {
        // Without the mark a later opening only misses the tidying after an interruption.
    }
}

} // namespace

TVitrakApp* GetVitrakApp()
{
    if (!g_app)
        g_app = std::make_unique<TVitrakApp>();
    return g_app.get();
}

// The new object is built before the assignment destroys the old one, so both exist for a moment.
TVitrakApp* CreateVitrakApp(std::shared_ptr<IServerProbe> probe)
{
    g_app = std::make_unique<TVitrakApp>(probe);
    return g_app.get();
}

void DestroyVitrakApp()
{
    g_app.reset();
}

// Holds one running weekly backup. The worker touches only these fields. m_weekly owns the struct
// until FinishWeeklyBackup joins the thread, and a std::thread destroyed while still joinable ends
// the program, so every path that drops this struct must join first.
struct TVitrakApp::TWeeklyBackup {
    QString Diary;
    QString Folder;
    QString File;
    QString Error; // written by the worker, read after it is joined
    std::thread Worker;
};

// Without a server, only m_startup exists, every other member stays null and m_serverFound stays
// false.
TVitrakApp::TVitrakApp(std::shared_ptr<IServerProbe> probe) : m_startup(std::make_unique<TStartup>(probe))
{
    try {
        m_startup->CheckServer();
    } catch (const EVitrakError&) {
        return;
    }
    m_serverFound = true;
    m_users = std::make_unique<TUsers>();
    m_settings = std::make_unique<TVitrakSettings>();
    m_registry = std::make_unique<TDefRegistry>();
    ReadRegistrySettings();
    m_database = std::make_unique<TDatabase>();
    m_exercises = std::make_unique<TExercises>();
    m_programs = std::make_unique<TExercisePrograms>();
    m_exercises->SetPrograms(m_programs.get());
    m_programs->SetExercises(m_exercises.get());
    m_pulses = std::make_unique<TPulses>();
    m_names = std::make_unique<TActivityNames>();
    m_activities = std::make_unique<TActivities>();
    m_activities->SetNames(m_names.get());
    m_activities->SetFactory(&TActivityFactory::GetFactory());
    m_activities->SetExercisePrograms(m_programs.get());
    m_activities->SetPulses(m_pulses.get());
    m_courses = std::make_unique<TCourses>();
    m_courses->SetNames(m_names.get());
    m_courses->SetFactory(&TActivityFactory::GetFactory());
    m_courses->SetActivities(m_activities.get());
    m_activityColumns = std::make_unique<TActivityColumns>();
    m_columnSettings = std::make_unique<TColumnSettings>();
    m_exerciseColumnSettings = std::make_unique<TExerciseColumnSettings>();
    m_exerciseColumnSettings->SetExercises(m_exercises.get());
    m_gridActivityColumns = std::make_unique<TGridActivityColumns>();
    m_gridActivityColumns->SetColumns(m_activityColumns.get());
    m_gridActivityColumns->SetExercises(m_exercises.get());
    m_gridActivityColumns->SetExerciseSettings(m_exerciseColumnSettings.get());
    // Built after its three sources are set. The exercise names are applied later, once a diary is
    // open.
    m_gridActivityColumns->BuildColumns();
    m_personalRecords = std::make_unique<TPersonalRecords>();
    m_personalRecords->SetDatabase(m_database.get());
    m_personalRecords->SetNames(m_names.get());
    m_personalRecords->SetFactory(&TActivityFactory::GetFactory());
    m_personalRecords->SetExercises(m_exercises.get());
    m_personalRecords->SetExercisePrograms(m_programs.get());
    // ReadRegistrySettings ran before this object existed, so the settings are handed over here.
    m_personalRecords->SetSettings(m_settings->Get());
    m_goals = std::make_unique<TGoals>();
    m_goals->SetNames(m_names.get());
    m_goals->SetFactory(&TActivityFactory::GetFactory());
    m_goals->SetCourses(m_courses.get());
    m_textExport = std::make_unique<TTextExport>();
    m_htmlExport = std::make_unique<THtmlExport>();
    // Text and HTML export read the same four sources. Only the exporter chosen in
    // ExportActivities gets its format set.
    for (TActExport* exporter : {static_cast<TActExport*>(m_textExport.get()), static_cast<TActExport*>(m_htmlExport.get())}) {
        exporter->SetActivities(m_activities.get());
        exporter->SetExercises(m_exercises.get());
        exporter->SetPrograms(m_programs.get());
        exporter->SetPulses(m_pulses.get());
    }
}

TVitrakApp::~TVitrakApp()
{
    // Joined first, even without a server, so the worker thread cannot outlive the object.
    // Registry and database errors after this point are swallowed.
    FinishWeeklyBackup();
    if (!m_serverFound)
        return;
    try {
        if (DiaryOpen())
            CloseDiary();
        WriteRegistrySettings();
    } catch (const Exception&) {
        // Nothing is left to show a message with at this point; the settings keep their old values.
    }
}

TDefRegistry& TVitrakApp::Registry()
{
    // Closes any key an earlier caller left open, so the caller always starts from the root.
    m_registry->CloseKey();
    return *m_registry;
}

void TVitrakApp::ReadRegistrySettings()
{
    // Registry errors here propagate to the constructor. Only an out-of-range user and a rejected
    // location are caught.
    TDefRegistry user(TRegistryRoot::HKEY_CURRENT_USER);
    user.OpenKey(RegKeys::SettingsKey, true);
    TVitrakSettingsRec rec;
    rec.RecordNum = user.ReadIntegerDef(RegKeys::RecordNum, 1);
    rec.RecordSets = user.ReadIntegerDef(RegKeys::RecordSets, 0);
    rec.RecordReps = user.ReadIntegerDef(RegKeys::RecordReps, 0);
    rec.RecordWNum = user.ReadIntegerDef(RegKeys::RecordWNum, 1);
    rec.SummaryTDT = TVitrakSettings::SummaryTDTFromText(user.ReadStringDef(RegKeys::SummaryTDT, QStringLiteral("Distance")));
    rec.SummaryTime = TVitrakSettings::SummaryTimeFromText(user.ReadStringDef(RegKeys::SummaryTime, QStringLiteral("Hour")));
    // Ball games are stored with the same texts as the time kinds.
    rec.SummaryGame = TVitrakSettings::SummaryTimeFromText(user.ReadStringDef(RegKeys::SummaryGame, QStringLiteral("Hour")));
    rec.SummaryDist = TVitrakSettings::SummaryDistFromText(user.ReadStringDef(RegKeys::SummaryDist, QStringLiteral("Distance")));
    rec.LapCalc = TVitrakSettings::LapCalcFromText(user.ReadStringDef(RegKeys::LapCalc, QStringLiteral("LapByLap")));
    rec.SearchSort = TVitrakSettings::SearchSortFromText(user.ReadStringDef(RegKeys::SearchSort, QStringLiteral("Date")));
    rec.SearchAtStart = user.ReadBoolDef(RegKeys::SearchAtStart, false);
    rec.BackupsKept = user.ReadIntegerDef(RegKeys::BackupsKept, 5);
    rec.SummaryKindsChanged = false;
    // The current course is not stored; it starts as 0 at each start.
    rec.CurrentCourse = 0;
    // A damaged count (a wrong type reads as -1) must not stop the program: keep the defaults.
    const TVitrakSettingsRec defaults;
    // Set throws on these values, so they are corrected first. For example, RecordNum read as -1
    // becomes 1, and BackupsKept read as 0 becomes 5.
    if (rec.RecordNum < 0)
        rec.RecordNum = defaults.RecordNum;
    if (rec.RecordSets < 0)
        rec.RecordSets = defaults.RecordSets;
    if (rec.RecordReps < 0)
        rec.RecordReps = defaults.RecordReps;
    if (rec.RecordWNum < 0)
        rec.RecordWNum = defaults.RecordWNum;
    if (rec.BackupsKept < 1)
        rec.BackupsKept = defaults.BackupsKept;
    m_settings->Set(rec);
    if (m_personalRecords)
        m_personalRecords->SetSettings(rec);
    user.CloseKey();

    TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
    machine.OpenKey(RegKeys::DatabaseKey, true);
    try {
        m_users->SetNumber(machine.ReadIntegerDef(RegKeys::User, 1));
    } catch (const EUsers&) {
        m_users->SetNumber(1); // an out-of-range stored user falls back to the first
    }
    machine.CloseKey();
    // Read only after the user number is known, because the value's name depends on it.
    ReadColumnSettingId();

    machine.OpenKey(RegKeys::DbSelectNamesKey, true);
    m_users->SetName(machine.ReadStringDef(QString::number(m_users->Number()), RegKeys::DefaultStartUserName));
    machine.CloseKey();

    machine.OpenKey(RegKeys::DatabaseKey, true);
    // Kept as stored even when SetLocation rejects it, so the missing-diary message can name the
    // place that was looked at.
    m_storedLocation = RegKeys::AbsoluteDiaryFolder(machine.ReadStringDef(RegKeys::Location, QString()));
    machine.CloseKey();
    try {
        m_users->SetLocation(m_storedLocation);
    } catch (const EUsers&) {
        // No diary there: the opening asks for the folder.
    }

    machine.OpenKey(RegKeys::Base, true);
    m_helpFolder = machine.ReadStringDef(RegKeys::AppPath, QString());
    machine.CloseKey();
    m_help.SetHelpFolder(m_helpFolder);
}

void TVitrakApp::ShowHelpAtStartup()
{
    TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
    machine.OpenKey(RegKeys::Base, true);
    // The flag defaults to true. Once the help has been shown, the flag is written as false, so
    // later starts skip the help.
    if (machine.ReadBoolDef(RegKeys::ShowHelpAtStartup, true))
        m_help.ShowStartupHelp();
    if (m_help.TakeStartupShown())
        machine.WriteBool(RegKeys::ShowHelpAtStartup, false);
}

void TVitrakApp::WriteRegistrySettings()
{
    // Mirrors ReadRegistrySettings: enumerations are written as texts, and CurrentCourse and
    // SummaryKindsChanged are not stored.
    const TVitrakSettingsRec rec = m_settings->Get();
    TDefRegistry user(TRegistryRoot::HKEY_CURRENT_USER);
    user.OpenKey(RegKeys::SettingsKey, true);
    user.WriteInteger(RegKeys::RecordNum, rec.RecordNum);
    user.WriteInteger(RegKeys::RecordSets, rec.RecordSets);
    user.WriteInteger(RegKeys::RecordReps, rec.RecordReps);
    user.WriteInteger(RegKeys::RecordWNum, rec.RecordWNum);
    user.WriteString(RegKeys::SummaryTDT, TVitrakSettings::SummaryTDTText(rec.SummaryTDT));
    user.WriteString(RegKeys::SummaryTime, TVitrakSettings::SummaryTimeText(rec.SummaryTime));
    user.WriteString(RegKeys::SummaryGame, TVitrakSettings::SummaryTimeText(rec.SummaryGame));
    user.WriteString(RegKeys::SummaryDist, TVitrakSettings::SummaryDistText(rec.SummaryDist));
    user.WriteString(RegKeys::LapCalc, TVitrakSettings::LapCalcText(rec.LapCalc));
    user.WriteString(RegKeys::SearchSort, TVitrakSettings::SearchSortText(rec.SearchSort));
    user.WriteBool(RegKeys::SearchAtStart, rec.SearchAtStart);
    user.WriteInteger(RegKeys::BackupsKept, rec.BackupsKept);
    user.CloseKey();
    WriteColumnSettingId();

    TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
    machine.OpenKey(RegKeys::DatabaseKey, true);
    machine.WriteInteger(RegKeys::User, m_users->Number());
    // A start that never found its diary (a disk not mounted, a folder renamed) keeps the folder
    // it was given, so the next start looks there again.
    if (!m_users->Location().isEmpty())
        machine.WriteString(RegKeys::Location, m_users->Location());
    machine.CloseKey();
}

void TVitrakApp::ReadColumnSettingId()
{
    TDefRegistry user(TRegistryRoot::HKEY_CURRENT_USER);
    user.OpenKey(RegKeys::SettingsKey, true);
    // One value per user number, or -1 when none is stored. openDiaryAs uses it only if this diary
    // has a preset with that id.
    m_columnSettingId = user.ReadIntegerDef(RegKeys::ColSetting(m_users->Number()), -1);
}

void TVitrakApp::WriteColumnSettingId()
{
    TDefRegistry user(TRegistryRoot::HKEY_CURRENT_USER);
    user.OpenKey(RegKeys::SettingsKey, true);
    user.WriteInteger(RegKeys::ColSetting(m_users->Number()), m_columnSettingId);
}

void TVitrakApp::SetSettings(const TVitrakSettingsRec& rec)
{
    // The personal records get the validated stored copy. Observers hear of the change only when
    // some group changed, and a rejected record throws before anything changes.
    m_settings->Set(rec);
    m_personalRecords->SetSettings(m_settings->Get());
    if (m_settings->Changes() != TSettingsFlags(sfUnchanged))
        Announce(ocSettings);
}

void TVitrakApp::ReadDbLogin(QString& userName, QString& password) const
{
    // The machine-wide configured password is the default for the user's own password. Each
    // failing registry read falls back on its own.
    QString configured;
    try {
        TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
        machine.OpenKey(RegKeys::DbLoginKey, true);
        configured = machine.ReadStringDef(RegKeys::DefaultDbPasswordValue, QString());
    } catch (const Exception&) {
        configured.clear();
    }
    try {
        TDefRegistry user(TRegistryRoot::HKEY_CURRENT_USER);
        user.OpenKey(RegKeys::DbLoginKey, true);
        userName = user.ReadStringDef(RegKeys::DbUserName, RegKeys::DefaultDbUserName);
        password = user.ReadStringDef(RegKeys::DbPassword, configured);
    } catch (const Exception&) {
        userName = RegKeys::DefaultDbUserName;
        password = configured;
    }
}

bool TVitrakApp::DiaryOpen() const
{
    return m_database && m_database->Connected();
}

void TVitrakApp::SetSecretStore(std::shared_ptr<TSecretStore> store)
{
    // A null store is replaced by one that does nothing, so m_secrets is never null after this
    // call.
    m_secrets = store ? std::move(store) : std::make_shared<TNullSecretStore>();
}

QString TVitrakApp::SecretKey() const
{
    // One key per user number and diary location, so each diary location keeps its own remembered
    // password.
    return QStringLiteral("diary%1@%2").arg(UserNumber()).arg(UserLocation());
}

void TVitrakApp::OpenDiary()
{
    QString userName;
    QString password;
    ReadDbLogin(userName, password);
    // Only a server location uses the remembered password. Unlike in logIn, a refusal propagates
    // to the caller.
    if (IsServerName(UserLocation())) {
        bool found = false;
        const QString remembered = m_secrets->Read(SecretKey(), found);
        if (found)
            password = remembered;
    }
    openDiaryAs(userName, password);
}

bool TVitrakApp::logIn(TUserInteraction& ui)
{
    QString userName;
    QString password;
    ReadDbLogin(userName, password);
    // A local file is opened with the registry login alone, and its errors propagate.
    if (!IsServerName(UserLocation())) {
        openDiaryAs(userName, password);
        return true;
    }
    const QString key = SecretKey();
    bool remembered = false;
    const QString kept = m_secrets->Read(key, remembered);
    if (remembered)
        password = kept;
    TUserInteraction::TPasswordRequest request;
    request.UserName = userName;
    request.Diary = QDir::toNativeSeparators(UserFullPath());
    bool remember = false;
    // Each pass tries the current password. A refusal leads to a prompt, and any other exception
    // leaves the loop and reaches the caller. For example, a stale stored password is refused and
    // removed from the store; the person types a new one, the server accepts it, and it is written
    // back if remember was ticked.
    for (;;) {
        try {
            openDiaryAs(userName, password);
            break;
        } catch (const ELoginRefused&) {
            // A password the server no longer takes is not offered again at the next opening.
            if (remembered) {
                m_secrets->Remove(key);
                remembered = false;
            }
        }
        request.CanRemember = m_secrets->Available();
        if (!ui.AskPassword(request, password, remember)) {
            ui.ShowMessage(QStringLiteral("Dagboken ") + request.Diary +
                               QStringLiteral(" öppnas inte utan lösenord till databasservern. "
                                              "Applikationen kommer nu att avslutas."),
                           MsgKind::Error, MsgButtons::Ok);
            return false;
        }
        // Marks the next prompt as a retry. After success, it also shows that the password came
        // from the person.
        request.Again = true;
    }
    // Only a password the person gave and the server took is kept; one from the store is there.
    if (remember && request.Again)
        m_secrets->Write(key, password);
    return true;
}

void TVitrakApp::openDiaryAs(const QString& userName, const QString& password)
{
    // Without a folder the name alone would be looked for wherever the program was started.
    if (UserLocation().isEmpty())
        throw EUsers(QStringLiteral("Users 04"));
    // Any earlier connection is closed first, so the new name and parameters take effect.
    if (m_database->Connected())
        m_database->Close();
    m_database->SetDatabaseName(UserFullPath());
    m_database->SetSQLDialect(3);
    m_database->Params().clear();
    // The password stays in the parameters only during the connect and is removed on success and
    // on failure. m_checkPassword keeps it for StartDiaryCheck.
    m_database->Params() << QStringLiteral("USER_NAME=") + userName << QStringLiteral("PASSWORD=") + password;
    try {
        // When m_connect is set, it does the connecting instead of Open.
        if (m_connect)
            m_connect(*m_database);
        else
            m_database->Open();
    } catch (...) {
        m_database->Params().clear();
        throw;
    }
    m_database->Params().clear(); // the password is not kept once connected
    m_checkPassword = password;
    if (m_names->Connected())
        m_names->Disconnect();
    m_names->SetDatabase(m_database.get());
    m_names->Connect();
    // Gives one empty place list per kind until LoadPlaces fills them.
    m_placeLists = QList<QStringList>(m_names->Count());
    // Classes are unregistered under the old names and registered again under this diary's names.
    UnregisterActivityClasses();
    RegisterActivityClasses();
    m_courses->SetDatabase(m_database.get());
    m_activities->SetDatabase(m_database.get());
    m_exercises->SetDatabase(m_database.get());
    m_programs->SetDatabase(m_database.get());
    m_pulses->SetDatabase(m_database.get());
    m_columnSettings->SetDatabase(m_database.get());
    m_exerciseColumnSettings->SetDatabase(m_database.get());
    m_goals->SetDatabase(m_database.get());
    LoadColumnPresets();
    // The stored preset becomes current only if this diary has it.
    if (m_columnSettings->Exists(m_columnSettingId))
        m_columnSettings->SetCurrent(m_columnSettingId);
    // Exercises load before the exercise column settings and the grid's exercise names, which are
    // loaded after them.
    ReloadExercises();
    m_exerciseColumnSettings->Load();
    m_gridActivityColumns->ApplyExerciseNames();
    m_pulses->Load();
}

void TVitrakApp::EnsureDefaultPreset()
{
    // Adds the base preset only when the diary has no live preset. Its six columns are date,
    // activity, place, weight, comment and id.
    if (m_columnSettings->LiveCount() > 0)
        return;
    TColumnIdSet columns;
    for (int id : {ciDate, ciActivity, ciPlace, ciWeight, ciComment, ciId})
        columns.set(size_t(id));
    m_columnSettings->Add(m_columnSettings->NextId(), QStringLiteral("< Grundinställning >"), columns);
}

void TVitrakApp::LoadColumnPresets()
{
    m_columnSettings->Load();
    EnsureDefaultPreset();
}

void TVitrakApp::ReloadExercises()
{
    m_exercises->Load();
    m_programs->Load();
}

void TVitrakApp::SaveExercisePrograms()
{
    m_programs->Save();
    Announce(ocPrograms);
}

void TVitrakApp::CloseDiary()
{
    // A backup under way is let finish: it reads the file this closes and may replace.
    FinishWeeklyBackup();
    // The read of a diary being closed has nothing left to tell.
    stopDiaryCheck();
    // The check password is dropped even if the check never started.
    m_checkPassword.clear();
    // Guarded because a constructor that found no server leaves these members null.
    if (m_names) {
        UnregisterActivityClasses();
        m_activities->Clear();
        m_names->Disconnect();
        m_placeLists.clear();
    }
    if (m_database) {
        const bool wasOpen = m_database->Connected();
        m_database->Close();
        // The mark is removed only when this diary was open and the mark names it, so a mark that
        // names another diary stays.
        if (wasOpen && recordedOpenDiary() == m_database->DatabaseName())
            recordOpenDiary(QString());
    }
    // Written even when no diary was open.
    WriteColumnSettingId();
}

bool TVitrakApp::renewDiaryFile(TUserInteraction& ui)
{
    const QString path = UserFullPath();
    // Conversion covers a file whose page size needs changing. Otherwise, a mark that names this
    // file, together with a nonzero page size, means the last run ended without closing it. Both
    // cases rewrite the file through ConvertDiaryFile. Exceptions other than the two caught here
    // propagate.
    const bool convert = DiaryNeedsConversion(path, DiaryPageSize);
    const bool interrupted = !convert && recordedOpenDiary() == path && DiaryFilePageSize(path) != 0;
    if (!convert && !interrupted)
        return true;
    ui.ShowStatus(convert ? QStringLiteral("Dagboken skrivs om så att den tål avbrott...")
                          : QStringLiteral("Dagboken gås igenom efter att Kvistra avbröts..."));
    try {
        ConvertDiaryFile(path, DiaryPageSize);
    } catch (const EDiaryDamaged& e) {
        ui.ShowMessage(damageMessage(path, e.Message()), MsgKind::Error, MsgButtons::Ok);
        return false;
    } catch (const EDiaryConvert&) {
        // The old file is as it was and opens as before; the next opening tries again.
    }
    return true;
}

void TVitrakApp::RegisterActivityClasses()
{
    QStringList names;
    m_names->GetNames(&names);
    TActivityFactory& factory = TActivityFactory::GetFactory();
    for (const QString& name : std::as_const(names)) {
        const QString code = m_names->CodeOfName(name);
        // A code without a class throws only when the code is unknown. A throw leaves the names
        // before it registered.
        const TActivityClass cls = ActivityClassOfCode(code);
        if (cls)
            factory.Register(name, cls);
        else if (!TActivityNames::IsKnownCode(code))
            throw EVitrakError(QStringLiteral("The activity %1 has not been registered").arg(code));
        // A known kind whose session class the program does not have yet stays unregistered.
    }
}

void TVitrakApp::UnregisterActivityClasses()
{
    QStringList names;
    m_names->GetNames(&names);
    TActivityFactory& factory = TActivityFactory::GetFactory();
    for (const QString& name : std::as_const(names)) {
        try {
            factory.Unregister(name);
        } catch (const EFactory&) {
            // Not registered (yet): nothing to undo.
        }
    }
}

void TVitrakApp::ReportProgress(const QString& text)
{
    // Only the text changes; the code set by the running operation stays.
    Observation().Text = text;
    Notify();
}

void TVitrakApp::RemoveActivity(int sessionNr)
{
    // Observers see ocRemoving and then ocIdle, whether the removal succeeds or throws.
    Observation().Code = ocRemoving;
    Notify();
    try {
        m_activities->Remove(sessionNr);
    } catch (...) {
        Observation().Code = ocIdle;
        Notify();
        throw;
    }
    Observation().Code = ocIdle;
    Notify();
}

void TVitrakApp::SearchActivities(const QStringList& kindNames, const TSearchParams& criteria, QList<int>& found)
{
    // The code is set without a notification. The first notification comes with the first kind's
    // progress text, and finish clears the text and notifies ocIdle on both exits.
    Observation().Code = ocSearching;
    auto finish = [this] {
        Observation().Text.clear();
        Observation().Code = ocIdle;
        Notify();
    };
    try {
        m_activities->Search(kindNames, criteria, [this](const QString& kind) { ReportProgress(kind); }, found);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TVitrakApp::ExportActivities(const QString& title, const QString& fileName, const TExportChoice& choice,
                                  const TExportStep& step)
{
    // HTML is the default. The text exporter gets its separator and replacement only when text is
    // chosen, and it keeps them for later exports.
    TActExport* exporter = m_htmlExport.get();
    if (!choice.Html) {
        m_textExport->SetSeparator(choice.Separator);
        m_textExport->SetReplace(choice.Replace, choice.ReplaceText);
        exporter = m_textExport.get();
    }
    exporter->SetTitle(title);
    exporter->Export(fileName, step);
}

void TVitrakApp::ComputePersonalRecords(QList<TTDRecordItem>& courseRecords, QList<TWRecordItem>& workoutRecords)
{
    // Follows the same pattern as SearchActivities: the code is set, progress is reported per
    // kind, and ocIdle follows on every exit.
    Observation().Code = ocRecords;
    auto finish = [this] {
        Observation().Text.clear();
        Observation().Code = ocIdle;
        Notify();
    };
    try {
        m_personalRecords->Compute(courseRecords, workoutRecords,
                                   [this](const QString& kind) { ReportProgress(kind); });
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

std::unique_ptr<TActivity> TVitrakApp::CreateActivity(const QString& kindName) const
{
    // The caller owns the session, which is bound to the open diary and its names.
    std::unique_ptr<TActivity> session = TActivityFactory::GetFactory().CreateActivity(kindName);
    session->SetDatabase(m_database.get());
    session->SetNames(m_names.get());
    return session;
}

void TVitrakApp::SetCurrentCourse(int courseNr)
{
    QString kind, description, difficulty, distance, place;
    try {
        // The lookup only tests that the course exists, and the looked-up texts are discarded. An
        // unknown course changes nothing and announces nothing.
        m_courses->LookupCourse(courseNr, kind, description, difficulty, distance, place);
    } catch (const ECourse&) {
        return; // no such course: nothing becomes current
    }
    TVitrakSettingsRec rec = m_settings->Get();
    rec.CurrentCourse = courseNr;
    m_settings->Set(rec);
    Announce(ocCourse);
}

int TVitrakApp::SaveCourse(int courseNr)
{
    // A change that rewrites many sessions can be undone from the backup; without one it is not made.
    if (m_courses->UsageCount(courseNr) >= ManySessions) {
        try {
            AutomaticBackup();
        } catch (const EBackup& e) {
            throw EBackup(QStringLiteral("Banan ändras inte, eftersom den automatiska säkerhetskopian av dagboken före "
                                         "ändringen inte kunde göras. ") +
                          e.Message());
        }
    }
    const int changed = m_courses->SaveCourse(courseNr);
    // Sessions that were brought up to date now run on this course, so it becomes the current
    // one (which announces the change itself).
    if (changed > 0)
        SetCurrentCourse(courseNr);
    else
        Announce(ocCourse);
    return changed;
}

void TVitrakApp::DeleteCourse(int courseNr)
{
    m_courses->DeleteCourse(courseNr);
    Announce(ocCourse);
}

QString TVitrakApp::GetPreviousHcp(const QString& date, int sessionNr) const
{
    // Asks for the kind name of the code GOL. The cast takes the class registered under that name
    // to be TGolf.
    const std::unique_ptr<TActivity> session = CreateActivity(NameOfCode(QStringLiteral("GOL")));
    return static_cast<const TGolf&>(*session).GetPreviousHcp(date, sessionNr);
}

QString TVitrakApp::WaistHipRatio(const QString& waist, const QString& hip) const
{
    return TCardioMeasure::WaistHipRatio(waist, hip);
}

void TVitrakApp::LoadPlaces()
{
    // Observers see ocPlaces, then one notification per kind, then ocIdle, which also comes on
    // failure.
    Observation().Code = ocPlaces;
    Notify();
    auto finish = [this] {
        Observation().Code = ocIdle;
        Notify();
    };
    try {
        QStringList codes;
        m_names->GetCodes(&codes);
        // The places belong to the code, so no session object is needed to ask for them. One
        // pass over the sessions serves every kind: the engine sorts the pairs, so each kind's
        // places come in the order a question for that kind alone gives them.
        QHash<QString, QStringList> byCode;
        TQuery q(m_database.get());
        q.SQL() << QStringLiteral("select distinct SessionActivity, SessionPlace from TrainingSession")
                << QStringLiteral("where SessionPlace <> ''");
        for (q.Open(); !q.Eof(); q.Next())
            byCode[GetFieldText(&q, QStringLiteral("SessionActivity"), dvkText)]
                << GetFieldText(&q, QStringLiteral("SessionPlace"), dvkText);
        // Replaced only after the query has succeeded, so a failed read keeps the old lists. The
        // lists follow code order, and a code without places gets an empty list. GetPlaces takes
        // index i of the names to match index i of these lists, just as GetTimeDistanceKinds pairs
        // names with codes.
        m_placeLists = QList<QStringList>(codes.size());
        for (qsizetype i = 0; i < codes.size(); ++i) {
            Notify();
            m_placeLists[i] = byCode.value(codes[i]);
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TVitrakApp::GetPlaces(const QString& kindName, QStringList* list) const
{
    // A null list throws. An unknown kind leaves the list untouched, and a kind past the loaded
    // lists gets an empty one.
    if (!list)
        throw EVitrakError(QStringLiteral("VitrakApp 01"));
    QStringList names;
    m_names->GetNames(&names);
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(kindName, Qt::CaseInsensitive) == 0) {
            *list = i < m_placeLists.size() ? m_placeLists[i] : QStringList();
            return;
        }
    }
}

void TVitrakApp::GetTimeDistanceKinds(QStringList& list) const
{
    list.clear();
    QStringList names;
    m_names->GetNames(&names);
    QStringList codes;
    m_names->GetCodes(&codes);
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const TActivityClass cls = ActivityClassOfCode(codes[i]);
        // A session is created for each code only to ask its family, then dropped.
        if (cls && cls->Create()->Family() == TActivityFamily::TimeDistance)
            list << names[i];
    }
}

void TVitrakApp::UpdateActivityNames(QStringList* names)
{
    // Factory entries are removed under the old names before the names change. They are registered
    // again under the current names afterwards, also when SetNames throws.
    UnregisterActivityClasses();
    bool changed = false;
    try {
        changed = m_names->SetNames(names);
    } catch (...) {
        RegisterActivityClasses();
        throw;
    }
    RegisterActivityClasses();
    if (changed)
        Announce(ocNames);
}

void TVitrakApp::CloseForUserSwitch()
{
    // The first half of a user switch: observers hear ocClosing before the diary closes, and
    // UserSwitched announces ocReopened once the new user's diary is open.
    Observation().Code = ocClosing;
    Notify();
    CloseDiary();
}

void TVitrakApp::UserSwitched()
{
    Announce(ocReopened);
}

bool TVitrakApp::OpenDiaryInteractive(TUserInteraction& ui)
{
    try {
        // A missing server ends the opening without a message from this method.
        CheckServer();
    } catch (const EVitrakError&) {
        return false;
    }
    const QString ends = QStringLiteral(" Applikationen kommer nu att avslutas.");
    // A server's diary is the server's to find and to guard; the checks of a local file below
    // have nothing to look at.
    const bool server = IsServerName(UserLocation());
    // Without a folder there is nothing to look in; the working folder is never one.
    if (!server && (UserLocation().isEmpty() || !QFileInfo::exists(UserFullPath()))) {
        // When the location is empty, the stored location, rejected at start, names the place that
        // was looked at.
        const QString lookedAt = (UserLocation().isEmpty() ? m_storedLocation : UserLocation()) + UserFileName();
        const QString folder = ui.BrowseForFolder(QStringLiteral("Leta efter ") + UserFileName(), UserFileName());
        bool placed = false;
        if (!folder.isEmpty()) {
            try {
                // SetUserLocation throws EUsers when it rejects the chosen folder, and that counts
                // as not found.
                SetUserLocation(RegKeys::AbsoluteDiaryFolder(folder));
                placed = true;
            } catch (const EUsers&) {
            }
        }
        if (!placed) {
            ui.ShowMessage(QStringLiteral("Databasen ") + QDir::toNativeSeparators(lookedAt) +
                               QStringLiteral(" finns inte. Den måste finnas för att applikationen skall kunna användas."),
                           MsgKind::Error, MsgButtons::Ok);
            return false;
        }
    }
    const QFileInfo file(UserFullPath());
    // The owner's write bit is the file's read-only mark; checking it as well keeps the rule the
    // same for an administrator, whom the file system would let write anyway.
    if (!server && (!file.isWritable() || !(file.permissions() & QFileDevice::WriteOwner))) {
        ui.ShowMessage(QStringLiteral("Databasfilen ") + QDir::toNativeSeparators(file.filePath()) +
                           QStringLiteral(" är skrivskyddad.") + ends,
                       MsgKind::Error, MsgButtons::Ok);
        return false;
    }
    try {
        // Each version error ends the opening with its own message. Other exceptions propagate
        // from here.
        CheckDiaryVersion();
    } catch (const EVersionNotUpgraded&) {
        ui.ShowMessage(QStringLiteral("Du måste uppgradera till version 2.3.0.") + ends, MsgKind::Error, MsgButtons::Ok);
        return false;
    } catch (const EVersionNotValid&) {
        ui.ShowMessage(QStringLiteral("Endast version 2.3.0 kan köras.") + ends, MsgKind::Error, MsgButtons::Ok);
        return false;
    }
    // A damaged file ends the opening here, before any login.
    if (!renewDiaryFile(ui))
        return false;
    try {
        ui.ShowStatus(QStringLiteral("Initierar databas..."));
        // False means the person declined to give a password; logIn has already shown the message.
        if (!logIn(ui))
            return false;
    } catch (const EDatabaseMissing&) {
        // Only the server can tell that its diary is not there; it is told as a missing file is.
        if (DiaryOpen())
            CloseDiary();
        ui.ShowMessage(QStringLiteral("Databasen ") + QDir::toNativeSeparators(UserFullPath()) +
                           QStringLiteral(" finns inte. Den måste finnas för att applikationen skall kunna användas."),
                       MsgKind::Error, MsgButtons::Ok);
        return false;
    } catch (const EIBInterBaseError& e) {
        // A partly opened connection is closed before the refusal is shown.
        if (DiaryOpen())
            CloseDiary();
        showEngineRefusal(ui, UserFullPath(), e.Message());
        return false;
    } catch (const Exception& e) {
        ui.ShowMessage(e.Message(), MsgKind::Error, MsgButtons::Ok);
        return false;
    }
    // The mark is written only after a successful login and stays until CloseDiary removes it. The
    // check is only marked pending here; StartDiaryCheck starts it later.
    recordOpenDiary(m_database->DatabaseName());
    m_checkedSessions = -1;
    m_checkPending = true;
    return true;
}

void TVitrakApp::StartDiaryCheck()
{
    // Runs once per opening: the pending flag is cleared first, and a closed diary starts nothing.
    if (!m_checkPending || !DiaryOpen())
        return;
    m_checkPending = false;
    stopDiaryCheck();
    QString userName;
    QString configured;
    ReadDbLogin(userName, configured);
    // A server asks the check's connection for the password the opening's was taken with; it is
    // kept no longer than that.
    m_checkedSessions = -1;
    // The callback holds its own copy of m_checkHandler and reads Call under its Lock, so
    // SetDiaryCheckHandler can change or clear the handler while the worker runs.
    m_diaryCheck = std::make_unique<TDiaryCheck>(m_database->DatabaseName(), userName, m_checkPassword, [handler = m_checkHandler] {
        std::lock_guard guard(handler->Lock);
        if (handler->Call)
            handler->Call();
    });
    m_checkPassword.clear();
}

void TVitrakApp::stopDiaryCheck()
{
    // Clearing the pending flag keeps a check that never started from starting after a close or a
    // restore.
    m_checkPending = false;
    // The destructor stops the engine's read and waits for the worker.
    m_diaryCheck.reset();
}

bool TVitrakApp::DiaryCheckRunning() const
{
    // A pending check counts as running.
    return m_checkPending || (m_diaryCheck && m_diaryCheck->Outcome() == TDiaryCheck::Running);
}

void TVitrakApp::SetDiaryCheckHandler(std::function<void()> handler)
{
    std::lock_guard guard(m_checkHandler->Lock);
    m_checkHandler->Call = std::move(handler);
}

bool TVitrakApp::FinishDiaryCheck(TUserInteraction& ui)
{
    // Starts a pending check and blocks until it ends. Passed and Cancelled keep the diary open;
    // any other outcome closes it and shows the reason. The result tells whether the diary is
    // still open.
    StartDiaryCheck();
    if (!m_diaryCheck)
        return DiaryOpen();
    const TDiaryCheck::TOutcome outcome = m_diaryCheck->Wait();
    const QString reason = m_diaryCheck->Message();
    const QString path = m_database->DatabaseName();
    // The session count is read before stopDiaryCheck destroys the check.
    m_checkedSessions = m_diaryCheck->Sessions();
    stopDiaryCheck();
    if (outcome == TDiaryCheck::Passed || outcome == TDiaryCheck::Cancelled)
        return DiaryOpen();
    if (DiaryOpen())
        CloseDiary();
    showEngineRefusal(ui, path, reason);
    return false;
}

bool TVitrakApp::CloseDamagedDiary(TUserInteraction& ui, const QString& reason)
{
    // Only a reason recognized as damage closes the diary. Any other reason leaves it open and
    // returns false.
    if (!IsDiaryDamage(reason))
        return false;
    const QString path = m_database->DatabaseName();
    if (DiaryOpen())
        CloseDiary();
    showEngineRefusal(ui, path, reason);
    return true;
}

void TVitrakApp::showEngineRefusal(TUserInteraction& ui, const QString& path, const QString& reason)
{
    // Every reason that is not damage is shown as the database engine not running.
    if (IsDiaryDamage(reason)) {
        ui.ShowMessage(damageMessage(path, reason), MsgKind::Error, MsgButtons::Ok);
        return;
    }
    ui.ShowMessage(QStringLiteral("Interbase databas är inte startad. Starta Interbase innan du kör Kvistra. "
                                  "I Interbase Manager som finns i kontrollpanelen, kan du ställa in så att "
                                  "Interbase startas automatiskt. Applikationen kommer nu att avslutas. Info: ") +
                       reason,
                   MsgKind::Error, MsgButtons::Ok);
}

QString TVitrakApp::BackupFolder()
{
    const QString folder = RegKeys::AutomaticBackupFolder();
    // A folder that already exists keeps its permissions.
    if (!QFileInfo(folder).isDir()) {
        QDir().mkpath(folder);
        // The backups hold the diaries' data: the folder is the owner's alone.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return folder;
}

void TVitrakApp::BackupDiary(const QString& file, const TBackupProgress& progress)
{
    // Runs on the caller's thread and reports through progress.
    if (!DiaryOpen())
        throw EBackup(QStringLiteral("Ingen dagbok är öppen."));
    WriteDiaryBackup(m_database->DatabaseName(), file, RegKeys::RequiredDiaryVersion, progress);
}

bool TVitrakApp::StartWeeklyBackup(std::function<void()> finished)
{
    // Refused while a weekly backup is held or when none is due. WeeklyBackupDue also requires an
    // open local diary, so DatabaseName below names the open file.
    if (m_weekly || !WeeklyBackupDue())
        return false;
    auto weekly = std::make_unique<TWeeklyBackup>();
    weekly->Diary = m_database->DatabaseName();
    weekly->Folder = BackupFolder();
    weekly->File = AutomaticBackupName(weekly->Folder, weekly->Diary, QDateTime::currentDateTime());
    TWeeklyBackup* w = weekly.get();
    // The worker gets a raw pointer, which stays valid because m_weekly owns the struct until
    // FinishWeeklyBackup joins. finished runs on the worker thread after any Error is set, and
    // rotation is left to FinishWeeklyBackup.
    w->Worker = std::thread([w, finished = std::move(finished)] {
        try {
            WriteDiaryBackup(w->Diary, w->File, RegKeys::RequiredDiaryVersion);
        } catch (const Exception& e) {
            w->Error = e.Message();
        } catch (const std::exception& e) {
            w->Error = QString::fromLocal8Bit(e.what());
        }
        if (finished)
            finished();
    });
    m_weekly = std::move(weekly);
    return true;
}

QString TVitrakApp::FinishWeeklyBackup()
{
    if (!m_weekly)
        return {};
    // Moved out first, so m_weekly is empty on every exit, and join blocks until the worker ends.
    // Rotation runs only after a successful backup. Errors are returned rather than thrown; an
    // empty result means success or that nothing ran.
    const std::unique_ptr<TWeeklyBackup> weekly = std::move(m_weekly);
    weekly->Worker.join();
    if (!weekly->Error.isEmpty())
        return weekly->Error;
    try {
        RotateAutomaticBackups(weekly->Folder, weekly->Diary, m_settings->Get().BackupsKept);
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

QString TVitrakApp::AutomaticBackup(const TBackupProgress& progress)
{
    // Waits for a weekly backup and discards its result, so two backups never write at once.
    FinishWeeklyBackup();
    if (!DiaryOpen())
        throw EBackup(QStringLiteral("Ingen dagbok är öppen."));
    const QString diary = m_database->DatabaseName();
    const QString folder = BackupFolder();
    const QString file = AutomaticBackupName(folder, diary, QDateTime::currentDateTime());
    WriteDiaryBackup(diary, file, RegKeys::RequiredDiaryVersion, progress);
    // Rotation uses BackupsKept from the current settings and runs after the new file is written.
    RotateAutomaticBackups(folder, diary, m_settings->Get().BackupsKept);
    return file;
}

bool TVitrakApp::WeeklyBackupDue(const QDateTime& now) const
{
    // Never due for a server diary. Due when there is no backup, when the latest is 7 × 24 × 3600
    // = 604800 seconds old or older, or when it lies in the future. For example, a backup made six
    // days ago is not due.
    if (!DiaryOpen() || IsServerName(m_database->DatabaseName()))
        return false;
    const QDateTime latest = LatestAutomaticBackup(RegKeys::AutomaticBackupFolder(), m_database->DatabaseName());
    return !latest.isValid() || latest.secsTo(now) >= 7 * 24 * 3600 || latest > now;
}

qint64 TVitrakApp::RestoreDiary(const QString& file, const TBackupProgress& progress)
{
    if (!DiaryOpen())
        throw EBackup(QStringLiteral("Ingen dagbok är öppen."));
    const QString diary = m_database->DatabaseName();
    // Maps a step's 0–100 onto the from–to span of the whole run: the backup gets 0–30 and the
    // preparation 30–95. For example, 50% of the preparation gives 30 + 65 × 50 / 100 = 62 in
    // integer arithmetic. The inner lambda holds progress by reference, which is valid for the
    // length of this call.
    const auto part = [&progress](int from, int to) -> TBackupProgress {
        if (!progress)
            return {};
        return [&progress, from, to](int percent) { progress(from + (to - from) * percent / 100); };
    };
    // A file that is no backup is told before anything is made.
    ReadBackupHead(file, RegKeys::RequiredDiaryVersion);
    // The week's backup reads the diary through a connection of its own.
    FinishWeeklyBackup();
    // Another program on the diary would go on writing into the file that is replaced; this
    // program's own read of the diary has nothing left to tell.
    stopDiaryCheck();
    // Counted after this program's own check has stopped, so that connection is not counted as
    // another program.
    if (OtherDiaryConnections(m_database.get()) > 0)
        throw EBackup(QStringLiteral("Dagboken %1 används av ett annat program. Avsluta det först.")
                          .arg(QDir::toNativeSeparators(diary)));
    try {
        // The current diary is backed up first; without that copy nothing is restored.
        AutomaticBackup(part(0, 30));
    } catch (const EBackup& e) {
        throw EBackup(QStringLiteral("Dagboken återställs inte, eftersom den automatiska säkerhetskopian av dagboken som "
                                     "den är nu inte kunde göras. ") +
                      e.Message());
    }
    // Prepared while the diary is still open, so a failure here throws before anything is closed.
    TRestoredDiary restored = PrepareRestoredDiary(file, diary, RegKeys::RequiredDiaryVersion, part(30, 95));
    // Reopens the diary as it now stands after a failed step and tells observers. It can throw
    // itself.
    const auto reopen = [this, diary] {
        OpenDiary();
        recordOpenDiary(diary);
        Announce(ocReopened);
    };
    Observation().Code = ocClosing;
    Notify();
    CloseDiary();
    QString kept;
    try {
        kept = SwapInRestoredDiary(restored, diary);
    } catch (const EBackup&) {
        // A failed swap removes the prepared file and reopens the diary that was there.
        QFile::remove(restored.Path);
        reopen();
        throw;
    }
    try {
        OpenDiary();
    } catch (const Exception& e) {
        // If the restored diary will not open, the replaced diary is put back and reopened, and
        // the error is rethrown as EBackup.
        if (DiaryOpen())
            CloseDiary();
        PutBackReplacedDiary(kept, diary);
        reopen();
        throw EBackup(QStringLiteral("Den återställda dagboken kunde inte öppnas, så den gamla används som förut. Info: ") +
                      e.Message());
    }
    // Only after a successful open is the replaced file dropped.
    DropReplacedDiary(kept);
    recordOpenDiary(diary);
    Announce(ocReopened);
    if (progress)
        progress(100);
    // Returns the session count that the preparation reported for the restored diary.
    return restored.Sessions;
}
