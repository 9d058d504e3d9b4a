#pragma once

#include <QString>

// Every settings key and value name the program uses, with the defaults that are not plain
// literals at the reading site. Keys are below the base key unless they start with "\".
namespace RegKeys {

inline const QString Base = QStringLiteral("\\Software\\Orvel\\Vitrak\\Settings");
inline QString Sub(const QString& name) { return Base + QLatin1Char('\\') + name; }

// Machine hive
inline const QString DiaryVersion = QStringLiteral("Version"); // in Base
inline const QString RequiredDiaryVersion = QStringLiteral("2.3.0");
inline const QString AppPath = QStringLiteral("AppPath");                     // in Base
inline const QString ShowHelpAtStartup = QStringLiteral("ShowHelpAtStartup"); // in Base
inline const QString DatabaseKey = Sub(QStringLiteral("Database"));
inline const QString User = QStringLiteral("User");
inline const QString Location = QStringLiteral("Location");
inline const QString DbSelectNamesKey = Sub(QStringLiteral("DbSelectNames"));
inline const QString DefaultStartUserName = QStringLiteral("Användare1");

// User hive
inline const QString SettingsKey = Sub(QStringLiteral("Settings"));
inline const QString RecordNum = QStringLiteral("RecordNum");
inline const QString RecordSets = QStringLiteral("RecordSets");
inline const QString RecordReps = QStringLiteral("RecordReps");
inline const QString RecordWNum = QStringLiteral("RecordWNum");
inline const QString SummaryTDT = QStringLiteral("SummaryTDT");
inline const QString SummaryTime = QStringLiteral("SummaryTime");
inline const QString SummaryGame = QStringLiteral("SummaryGame");
inline const QString SummaryDist = QStringLiteral("SummaryDist");
inline const QString LapCalc = QStringLiteral("LapCalc");
inline const QString SearchSort = QStringLiteral("SearchSort");
inline const QString SearchAtStart = QStringLiteral("SearchAtStart");
inline const QString BackupsKept = QStringLiteral("BackupsKept");
// The folder of the automatic backups, below the user's data folder.
QString AutomaticBackupFolder();
inline QString ColSetting(int user) { return QStringLiteral("ColSetting") + QString::number(user); }

inline const QString DbLoginKey = Sub(QStringLiteral("DbLogin"));
inline const QString DbUserName = QStringLiteral("UserName");
inline const QString DbPassword = QStringLiteral("PassWd");
inline const QString DefaultDbUserName = QStringLiteral("SYSDBA");
// The administrator password an installation configures for a database server. It lives in the
// machine hive (or the read-only installation layer), never in the program; embedded needs none.
inline const QString DefaultDbPasswordValue = QStringLiteral("DefaultPassWd"); // in DbLoginKey, machine

// Window layouts (user hive)
inline const QString MainWindowKey = Sub(QStringLiteral("MainWindow"));
inline const QString MainColumnsKey = Sub(QStringLiteral("MainColumns"));
inline const QString CurrentCourseWindowKey = Sub(QStringLiteral("CurrentCourseWindow"));
inline const QString CalendarWindowKey = SettingsKey + QStringLiteral("\\CalendarWindow");
inline const QString RecordWindowKey = Sub(QStringLiteral("RecordWindow"));
inline const QString RecordColumnsKey = Sub(QStringLiteral("RecordColumns"));
inline const QString ObjectivesWindowKey = SettingsKey + QStringLiteral("\\ObjectivesWindow");
inline const QString SettingWindowKey = Sub(QStringLiteral("SettingWindow"));
inline const QString DbSelectWindowKey = Sub(QStringLiteral("DbSelectWindow"));
inline const QString Visible = QStringLiteral("Visible");
// name + "Toolbar" holds name + "Visible", name + "Top" and name + "Left"
inline QString ToolbarKey(const QString& name) { return Sub(name + QStringLiteral("Toolbar")); }
inline const int DefaultToolbarTop = 100;
inline const int DefaultToolbarLeft = 100;

// The export window's choices (user hive)
inline const QString ExportKey = SettingsKey + QStringLiteral("\\Export");
inline const QString ExportStartFolder = QStringLiteral("StartFolder");
inline const QString ExportSeparator = QStringLiteral("Separator");
inline const QString ExportReplace = QStringLiteral("Replace");
inline const QString ExportReplaceText = QStringLiteral("ReplaceText");
inline const QString ExportHtml = QStringLiteral("Html");

// Remembered sort keys and find histories of the grids (user hive)
inline const QString MainSortKey = Sub(QStringLiteral("MainSort"));
inline const QString SummarySortKey = Sub(QStringLiteral("SummarySort"));
inline const QString CourseSortKey = Sub(QStringLiteral("CourseSort"));
inline const QString Record1SortKey = Sub(QStringLiteral("Record1Sort"));
inline const QString Record2SortKey = Sub(QStringLiteral("Record2Sort"));
inline const QString MainFindKey = Sub(QStringLiteral("MainFind"));
inline const QString CourseFindKey = Sub(QStringLiteral("CourseFind"));
inline const QString RecordsTDTFindKey = Sub(QStringLiteral("RecordsTDTFind"));
inline const QString RecordsWFindKey = Sub(QStringLiteral("RecordsWFind"));

// The diary the program has open (user hive, SettingsKey): written once it is open and removed
// when it is closed, so a value left standing tells the next opening that the program was ended
// in the middle of its work.
inline const QString OpenDiary = QStringLiteral("OpenDiary");

// The default diary folder of this platform, ending in a separator.
QString DefaultDatabaseFolder();
// The user's data folder, below which a relative diary folder is taken.
QString UserDataFolder();
// A diary folder as it is stored and used: absolute (a relative one lies below the user's data
// folder, never below wherever the program was started), "." and ".." resolved, ending in a
// separator. The empty text is the default folder.
QString AbsoluteDiaryFolder(const QString& folder);

} // namespace RegKeys
