#pragma once

#include "ActExport.h"
#include "Activities.h"
#include "ActivityColumns.h"
#include "ColumnSettings.h"
#include "Courses.h"
#include "DefReg.h"
#include "ExerciseColumnSettings.h"
#include "Exercises.h"
#include "Goals.h"
#include "GridActivityColumns.h"
#include "Pulses.h"
#include "Database.h"
#include "DiaryBackup.h"
#include "DiaryCheck.h"
#include "Observer.h"
#include "SecretStore.h"
#include "Startup.h"
#include "UserInteraction.h"
#include "Users.h"
#include "VitrakHelp.h"
#include "VitrakSettings.h"

#include <functional>
#include <memory>
#include <mutex>

class TPersonalRecords;
struct TTDRecordItem;
struct TWRecordItem;

// The one application object: it owns the open diary, the settings record and the diary user,
// and is the facade through which windows reach data. It tells attached observers about long
// operations and about changes other windows must follow.
class TVitrakApp : public TSubject
{
public:
    explicit TVitrakApp(std::shared_ptr<IServerProbe> probe = {});
    ~TVitrakApp() override;
    TVitrakApp(const TVitrakApp&) = delete;
    TVitrakApp& operator=(const TVitrakApp&) = delete;

    void CheckServer() const { m_startup->CheckServer(); }
    void CheckDiaryVersion() const { m_startup->CheckDiaryVersion(); }
    // True when the constructor's server check passed and the object owns its parts.
    bool ServerFound() const { return m_serverFound; }

    // The checks and the connection of a diary opening; false means the program must end (the
    // person has been told why, except when the engine vanished, which ends it silently).
    bool OpenDiaryInteractive(TUserInteraction& ui);
    // The opening reads every row of the diary once, so that a damaged file is named as such
    // before it shows as an empty diary or a failed search. The read runs after the opening on a
    // connection of its own: StartDiaryCheck starts it once the window has what it needs from
    // the diary (nothing happens when it has started or no opening asks for it).
    // FinishDiaryCheck starts it if need be, waits for it and settles its outcome as the opening
    // would have: a diary the read could not get through is closed and the person told through
    // ui, and false means the program must end.
    void StartDiaryCheck();
    bool FinishDiaryCheck(TUserInteraction& ui);
    // When reason, an engine's error met while the diary is open, says the file is damaged: the
    // diary is closed and the person told as a failed opening does, and the answer is true.
    bool CloseDamagedDiary(TUserInteraction& ui, const QString& reason);
    // True while the read is due or runs.
    bool DiaryCheckRunning() const;
    // Called once when the read has finished, from the thread that made it; the caller hands it
    // on to its own thread. Set before the opening; an empty handler removes it.
    void SetDiaryCheckHandler(std::function<void()> handler);
    // Sessions of the diary as the read counted them; -1 until it has passed.
    qint64 CheckedSessionCount() const { return m_checkedSessions; }
    // Connects the current user's diary with the login of the settings, a server diary with its
    // remembered password first; nobody is asked, so a refused login raises ELoginRefused.
    void OpenDiary();
    void CloseDiary();
    bool DiaryOpen() const;
    TDatabase* Database() { return m_database.get(); }

    void CloseForUserSwitch();
    void UserSwitched();

    // The login of the settings. The password is only read there (an old installation may have
    // one); the program never writes one to the settings.
    void ReadDbLogin(QString& userName, QString& password) const;

    // Where a server's password is kept between runs when the person asks for it; the desktop's
    // store unless another is set (never null: an empty one sets the null store).
    TSecretStore& SecretStore() { return *m_secrets; }
    void SetSecretStore(std::shared_ptr<TSecretStore> store);
    // The name under which the current user's server password is kept: one per diary user and
    // server folder.
    QString SecretKey() const;
    // The step that connects the database once its name and login are set; the default is the
    // database's own Open. Tests put a stand-in for a server here; an empty step restores the
    // default.
    using TConnector = std::function<void(TDatabase&)>;
    void SetConnector(TConnector connect) { m_connect = std::move(connect); }
    TDefRegistry& Registry();

    // Settings record
    TVitrakSettingsRec GetSettings() const { return m_settings->Get(); }
    void SetSettings(const TVitrakSettingsRec& rec);
    TSettingsFlags SettingsChanges() const { return m_settings->Changes(); }
    void ReadRegistrySettings();
    void WriteRegistrySettings();
    void ReadColumnSettingId();
    void WriteColumnSettingId();
    int ColumnSettingId() const { return m_columnSettingId; }
    void SetColumnSettingId(int id) { m_columnSettingId = id; }
    QString HelpFolder() const { return m_helpFolder; }
    THelp& Help() { return m_help; }
    // The introduction once, at the first opening of a diary on this machine, even when showing
    // it failed.
    void ShowHelpAtStartup();

    // Diary user
    int UserNumber() const { return m_users->Number(); }
    void SetUserNumber(int n) { m_users->SetNumber(n); }
    QString UserName() const { return m_users->Name(); }
    void SetUserName(const QString& name) { m_users->SetName(name); }
    QString UserLocation() const { return m_users->Location(); }
    void SetUserLocation(const QString& folder) { m_users->SetLocation(folder); }
    QString UserFileName() const { return m_users->FileName(); }
    QString UserFullPath() const { return m_users->FullPath(); }
    QString UserPathFor(int n) const { return m_users->PathFor(n); }

    // Exercises and exercise programs
    qint32 AddExercise(const QString& name) { return m_exercises->Add(name); }
    void RenameExercise(qint32 id, const QString& name) { m_exercises->Rename(id, name); }
    QString ExerciseName(qint32 id) const { return m_exercises->GetName(id); }
    void DeleteExercise(qint32 id) { m_exercises->Delete(id); }
    bool ExerciseIsDeleted(qint32 id) const { return m_exercises->IsDeleted(id); }
    void GetActiveExercises(TIntegerList& ids, QStringList& names) const { m_exercises->GetActive(ids, names); }
    int ExerciseProgramUseCount(qint32 id) const { return m_exercises->ProgramUseCount(id); }
    qint32 AddExerciseProgram(const QString& name, const QString& comment) { return m_programs->Add(name, comment); }
    void RenameExerciseProgram(qint32 id, const QString& name) { m_programs->Rename(id, name); }
    QString ExerciseProgramName(qint32 id) const { return m_programs->GetName(id); }
    QString ExerciseProgramComment(qint32 id) const { return m_programs->GetComment(id); }
    void SetExerciseProgramComment(qint32 id, const QString& text) { m_programs->SetComment(id, text); }
    void DeleteExerciseProgram(qint32 id) { m_programs->Delete(id); }
    bool ExerciseProgramIsDeleted(qint32 id) const { return m_programs->IsDeleted(id); }
    void GetActiveExercisePrograms(TIntegerList& ids, QStringList& names) const { m_programs->GetActive(ids, names); }
    TProgramExerciseIds GetProgramExercises(qint32 id) const { return m_programs->GetProgramExercises(id); }
    void SetProgramExercises(qint32 id, const TProgramExerciseIds& ids) { m_programs->SetProgramExercises(id, ids); }
    int ExerciseProgramWorkoutCount(qint32 id) { return m_programs->WorkoutCount(id); }
    bool ExercisesChangedAndUsed(qint32 id) { return m_programs->ExercisesChangedAndUsed(id); }
    // The exercise columns name exercises, so they are written with them, without the ones
    // removed.
    void SaveExercises()
    {
        m_exercises->Save();
        m_exerciseColumnSettings->ReleaseRemoved();
        m_exerciseColumnSettings->Save();
    }
    // Saving the programs tells the windows that list them.
    void SaveExercisePrograms();
    void ReloadExercises();

    // Sessions. The result list owns the session objects; a pointer from GetActivity is valid
    // until the next search, removal or clearing.
    int NewActivity(const QString& kindName) { return m_activities->NewActivity(kindName); }
    TActivity* GetActivity(int sessionNr) const { return m_activities->FindSession(sessionNr); }
    TActivity* ListedActivity(int sessionNr) const { return m_activities->Listed(sessionNr); }
    void ReadListedParts(const QList<int>& sessionNrs, bool comments, bool laps, bool lapsOnCourses = false)
    {
        m_activities->ReadDeferredParts(sessionNrs, comments, laps, lapsOnCourses);
    }
    // Returns the number the session is saved under (see TActivities::Save).
    int SaveActivity(int sessionNr) { return m_activities->Save(sessionNr); }
    void ReloadActivity(int sessionNr) { m_activities->LoadSession(sessionNr); }
    void RemoveActivity(int sessionNr);
    int ResultCount() const { return m_activities->Count(); }
    int ActivityCount() const { return m_activities->StoredCount(); }
    int UnreadableCount() const { return m_activities->UnreadableCount(); }
    void ClearResult() { m_activities->Clear(); }
    void SearchActivities(const QStringList& kindNames, const TSearchParams& criteria, QList<int>& found);
    // The personal records of the open diary with the minimums of the settings; each kind read is
    // announced (ocRecords with its display name), and idle follows however it ends.
    void ComputePersonalRecords(QList<TTDRecordItem>& courseRecords, QList<TWRecordItem>& workoutRecords);
    // A session object of the kind on the open diary for a one-off question; the caller owns it.
    std::unique_ptr<TActivity> CreateActivity(const QString& kindName) const;

    // Kinds: display names in kind-list order, their codes, and the places used per kind.
    void LoadPlaces();
    void GetPlaces(const QString& kindName, QStringList* list) const;
    void GetTimeDistanceKinds(QStringList& list) const;
    void UpdateActivityNames(QStringList* names);
    void GetActivityNames(QStringList* list) const { m_names->GetNames(list); }
    void GetActivityCodes(QStringList* list) const { m_names->GetCodes(list); }
    int ActivityKindCount() const { return m_names->Count(); }
    QString NameOfCode(const QString& code) const { return m_names->NameOfCode(code); }
    QString CodeOfName(const QString& name) const { return m_names->CodeOfName(name); }
    // The kind list itself, for the summary, which reads and stores the kinds it takes.
    TActivityNames* ActivityNames() { return m_names.get(); }

    // Heart-rate zones; the session list hands the list to time-and-distance sessions.
    TPulses* Pulses() { return m_pulses.get(); }
    void LoadPulses() { m_pulses->Load(); }
    void SavePulses() { m_pulses->Save(); }
    qint32 NewPulse() { return m_pulses->Add(0, 0); }
    void ChangePulse(qint32 id, qint32 low, qint32 high) { m_pulses->Change(id, low, high); }
    void DeletePulse(qint32 id) { m_pulses->Delete(id); }
    QString PulseZoneName(qint32 id) const { return m_pulses->ZoneName(id); }
    qint32 GetPulseLow(qint32 id) const { return m_pulses->GetLow(id); }
    qint32 GetPulseHigh(qint32 id) const { return m_pulses->GetHigh(id); }
    int PulseActiveCount() const { return m_pulses->ActiveCount(); }
    bool PulseIsUsed(qint32 id) { return m_pulses->IsUsed(id); }
    bool PulseIsActive(qint32 id) const { return m_pulses->IsActive(id); }
    void GetActivePulseIds(TIntegerList& ids) const { m_pulses->GetActiveIds(ids); }

    // Column catalogue and presets of the result list.
    TActivityColumns& ActivityColumns() { return *m_activityColumns; }
    TColumnSettings& ColumnSettings() { return *m_columnSettings; }
    TExerciseColumnSettings& ExerciseColumnSettings() { return *m_exerciseColumnSettings; }
    TGridActivityColumns& GridActivityColumns() { return *m_gridActivityColumns; }
    const TExercises& Exercises() const { return *m_exercises; }
    const TExercisePrograms& ExercisePrograms() const { return *m_programs; }
    // A diary without a live preset gets "< Grundinställning >".
    void EnsureDefaultPreset();
    // Loads the presets again (dropping unsaved edits) and makes sure one exists.
    void LoadColumnPresets();

    // Courses. Saving, removing and choosing the current course tell the windows that show courses.
    int NewCourse() { return m_courses->NewCourse(); }
    void SetCourseData(int nr, const QString& kindName, int difficulty, double distance, const QString& place)
    {
        m_courses->SetCourseData(nr, kindName, difficulty, distance, place);
    }
    void GetCourseData(int nr, QString& kindName, QString& description, QString& difficulty, QString& distance,
                       QString& place) const
    {
        m_courses->GetCourseData(nr, kindName, description, difficulty, distance, place);
    }
    void SetCourseDescription(int nr, const QStringList* lines) { m_courses->SetCourseDescription(nr, lines); }
    void GetCourseDescription(int nr, QStringList* lines) const { m_courses->GetCourseDescription(nr, lines); }
    void SetCourseLaps(int nr, const QStringList* distances) { m_courses->SetCourseLaps(nr, distances); }
    void GetCourseLaps(int nr, QStringList* distances) const { m_courses->GetCourseLaps(nr, distances); }
    int CourseCount() const { return m_courses->Count(); }
    int SaveCourse(int courseNr);
    void DeleteCourse(int courseNr);
    int CourseUsageCount(int nr) const { return m_courses->UsageCount(nr); }
    void CheckCourseLaps(int nr, const QStringList& distances) const { m_courses->CheckCourseLaps(nr, distances); }
    void SearchCourses(const QStringList& kindNames, const QString& place, QList<TCourseItem>& items,
                       const QStringList& difficulties, const QString& distanceTo, const QString& distanceFrom)
    {
        m_courses->SearchCourses(kindNames, place, items, difficulties, distanceTo, distanceFrom);
    }
    void SearchCourseItems(const QStringList& kindNames, const QString& place, QList<TCourseItem>& items,
                           const QString& distanceTo, const QString& distanceFrom)
    {
        m_courses->SearchCourseItems(kindNames, place, items, distanceTo, distanceFrom);
    }
    void ListCourses(const QStringList* kindNames, const QString& place, QStringList* texts, TIntegerList* numbers,
                     const QString& distanceTo, const QString& distanceFrom) const
    {
        m_courses->ListCourses(kindNames, place, texts, numbers, distanceTo, distanceFrom);
    }
    void LookupCourse(int nr, QString& kindName, QString& description, QString& difficulty, QString& distance,
                      QString& place)
    {
        m_courses->LookupCourse(nr, kindName, description, difficulty, distance, place);
    }
    void LookupLaps(int nr, QStringList* distances) const { m_courses->LookupLaps(nr, distances); }
    const QStringList& SkippedCourses() const { return m_courses->SkippedCourses(); }
    void SetCurrentCourse(int courseNr);

    // Goals: kept in memory until SaveGoals; LoadGoals drops unsaved changes.
    void LoadGoals() { m_goals->Load(); }
    int NewGoal(const QString& name, int type) { return m_goals->NewGoal(name, type); }
    void RenameGoal(int nr, const QString& name) { m_goals->RenameGoal(nr, name); }
    void MarkGoalDeleted(int nr) { m_goals->MarkDeleted(nr); }
    bool GoalIsDeleted(int nr) const { return m_goals->IsDeleted(nr); }
    void GetGoalList(TIntegerList& numbers, QStringList& names) const { m_goals->GetGoalList(numbers, names); }
    void SetGoal(int nr, const QString& kindName, const QString& comment, int amountType, const QString& amount,
                 const QString& toDate, const QString& fromDate)
    {
        m_goals->SetGoal(nr, kindName, comment, amountType, amount, toDate, fromDate);
    }
    void GetGoal(int nr, TGoalItem& item) const { m_goals->GetGoal(nr, item); }
    void GetGoalFollowUp(int nr, TGoalFollowUpItem& item) const { m_goals->GetFollowUp(nr, item); }
    void SaveGoals() { m_goals->Save(); }

    // The handicap after the latest golf round on or before date, offered for a new round.
    QString GetPreviousHcp(const QString& date, int sessionNr) const;
    QString WaistHipRatio(const QString& waist, const QString& hip) const;

    // The sessions of the result list, in list order, written to fileName as delimited text
    // (separator number 0 tab, 1 ";", 2 ":", 3 ",") or as an HTML table. The file is replaced only
    // when it was written whole; EExport when it could not be.
    struct TExportChoice {
        bool Html = false;
        int Separator = 0;
        bool Replace = false;
        QString ReplaceText;
    };
    void ExportActivities(const QString& title, const QString& fileName, const TExportChoice& choice,
                          const TExportStep& step = {});

    // Backups of the open diary, which must be a local one. A backup into file, a name and place
    // of the person's choosing; EBackup with the person's message when it could not be made.
    void BackupDiary(const QString& file, const TBackupProgress& progress = {});
    // The open diary replaced by the one in file. The backup's head and content are checked and
    // the restored diary made and read through beside the open one, after an automatic backup of
    // the open one, before anything changes; the windows are told around the swap (ocClosing,
    // then ocReopened). Any failure leaves the diary that was open as it was, open, and raises
    // EBackup with the person's message. Answers the sessions of the restored diary.
    qint64 RestoreDiary(const QString& file, const TBackupProgress& progress = {});
    // One automatic backup of the open diary into the backup folder, the oldest beyond the kept
    // number removed; answers the file made.
    QString AutomaticBackup(const TBackupProgress& progress = {});
    // Whether a week has passed since the newest automatic backup of the open diary, or none exists.
    bool WeeklyBackupDue(const QDateTime& now = QDateTime::currentDateTime()) const;
    // The week's automatic backup, made beside the work in the windows (the engine's backup reads
    // one snapshot of the diary through a connection of its own), when one is due and none runs.
    // finished is called on the backup's own thread when it ends; the owner then calls
    // FinishWeeklyBackup on its own. Answers whether a backup was started.
    bool StartWeeklyBackup(std::function<void()> finished = {});
    bool WeeklyBackupRunning() const { return m_weekly != nullptr; }
    // Waits for a running weekly backup to end and removes the oldest beyond the kept number;
    // answers why it failed, empty when it was made or none ran. Anything that closes, replaces
    // or backs up the diary calls this first.
    QString FinishWeeklyBackup();
    // Where the automatic backups are kept, made when missing.
    static QString BackupFolder();
    // A course change that reaches at least this many sessions is preceded by an automatic backup.
    static constexpr int ManySessions = 20;

private:
    // Rewrites an older diary with pages the kernel writes whole, and a diary the program did not
    // close with the engine's backup and restore, which leaves behind what the interruption left;
    // false when the diary turned out damaged (the person has been told).
    bool renewDiaryFile(TUserInteraction& ui);
    void RegisterActivityClasses();
    void UnregisterActivityClasses();
    void ReportProgress(const QString& text);

    // The program's message when the engine could not read the diary: the damage message when
    // the engine says the file is damaged.
    static void showEngineRefusal(TUserInteraction& ui, const QString& path, const QString& reason);
    void stopDiaryCheck();
    // Connects with the login given and loads what the windows need from the diary.
    void openDiaryAs(const QString& userName, const QString& password);
    // The opening's login: for a server diary a remembered password first, then the person's
    // until the server takes one or the person cancels (false, the person has been told).
    bool logIn(TUserInteraction& ui);

    std::unique_ptr<TStartup> m_startup;
    std::shared_ptr<TSecretStore> m_secrets = CreateDesktopSecretStore();
    TConnector m_connect;
    // The password the server took, until the read of the whole diary has connected with it.
    QString m_checkPassword;
    std::unique_ptr<TDiaryCheck> m_diaryCheck;
    struct TWeeklyBackup;
    std::unique_ptr<TWeeklyBackup> m_weekly;
    qint64 m_checkedSessions = -1;
    bool m_checkPending = false; // opened, read not yet started
    // Shared with the check's worker, which calls the handler under the lock.
    struct CheckHandler {
        std::mutex Lock;
        std::function<void()> Call;
    };
    std::shared_ptr<CheckHandler> m_checkHandler = std::make_shared<CheckHandler>();
    bool m_serverFound = false;
    std::unique_ptr<TVitrakSettings> m_settings;
    std::unique_ptr<TUsers> m_users;
    QString m_storedLocation; // the diary folder the settings name, absolute, even when no diary is there
    int m_columnSettingId = -1;
    QString m_helpFolder;
    THelp m_help;
    std::unique_ptr<TDefRegistry> m_registry;
    std::unique_ptr<TDatabase> m_database;
    std::unique_ptr<TExercises> m_exercises;
    std::unique_ptr<TExercisePrograms> m_programs;
    std::unique_ptr<TPulses> m_pulses;
    std::unique_ptr<TActivityNames> m_names;
    std::unique_ptr<TActivities> m_activities;
    std::unique_ptr<TCourses> m_courses;
    std::unique_ptr<TActivityColumns> m_activityColumns;
    std::unique_ptr<TColumnSettings> m_columnSettings;
    std::unique_ptr<TExerciseColumnSettings> m_exerciseColumnSettings;
    std::unique_ptr<TGridActivityColumns> m_gridActivityColumns;
    std::unique_ptr<TPersonalRecords> m_personalRecords;
    std::unique_ptr<TGoals> m_goals;
    std::unique_ptr<TTextExport> m_textExport;
    std::unique_ptr<THtmlExport> m_htmlExport;
    QList<QStringList> m_placeLists; // one per kind, in kind-list order
};

// The process's application object. The program makes it at start (CreateVitrakApp) and frees it
// before the window system goes (DestroyVitrakApp); GetVitrakApp makes one on first use otherwise.
TVitrakApp* GetVitrakApp();
TVitrakApp* CreateVitrakApp(std::shared_ptr<IServerProbe> probe = {});
void DestroyVitrakApp();
