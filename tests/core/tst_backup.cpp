/*
 * Tests the application's diary backup and restore, the automatic backups kept in their own folder
 * and rotated per diary, and the rule that a course change reaching many sessions is backed up
 * first. A generated diary is snapshotted, so a restore must give back exactly that snapshot and a
 * failed restore must leave it unchanged. The diary's folder is listed before and after to show
 * that no work files are left beside it. Heard attaches an observer to the application and records
 * the codes it announces, which shows whether the diary was closed and reopened. init clears the
 * automatic backup folder before each test, so backup counts start from zero.
 */
#include "DiaryBackup.h"
#include "DiaryFile.h"
#include "DiaryGenerator.h"
#include "RegistryKeys.h"
#include "TestAppDiary.h"
#include "TestSnapshot.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Lists files and folders, hidden ones included, sorted by name, so any leftover work file makes
// two listings differ.
QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// A file that cannot be opened gives an empty array here rather than a failure.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Every byte must be written. On failure QVERIFY and QCOMPARE return only from this helper, but
// the failure is still recorded for the test.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The codes the application object announces, in order.
struct Heard {
    TSubjectObserver observer;
    QList<int> codes;
    // The lambda captures this, so the codes go to the Heard that attached the observer, which
    // must outlive the calls it records.
    explicit Heard(TVitrakApp* app)
    {
        observer.Enabled = true;
        observer.OnChange = [this](const TObservation& o) { codes << o.Code; };
        app->Attach(&observer);
    }
};

} // namespace

class TstBackup : public QObject
{
    Q_OBJECT

    // One generated diary of every kind, backed up once for the whole suite.
    QTemporaryDir m_files;
    // Path of the backup made by the first test.
    QString m_backup;

private Q_SLOTS:
    void init()
    {
        // One test puts a file at the folder's path, so the path is removed both as a file and as
        // a folder.
        QFile::remove(RegKeys::AutomaticBackupFolder());
        QDir(RegKeys::AutomaticBackupFolder()).removeRecursively();
    }

    // A diary of every kind comes back from its backup session by session, table by table, while
    // the program goes on with it open; the windows hear the diary close and reopen.
    void restoreGivesBackTheDiaryAsBackedUp()
    {
        TestAppDiary f;
        TGenDiaryOptions options;
        options.Sessions = 500;
        options.Seed = 7;
        // 500 sessions with a fixed seed give the same diary on every run.
        const TGenDiaryResult made = GenerateDiary(f.Db(), options);
        // Every generated kind must be present, so the snapshot covers each of them.
        QCOMPARE(made.PerKind.size(), GeneratedKinds().size());
        const auto before = DiarySnapshot(f.Db());
        // The diary's own folder, listed now so it can be compared after the restore.
        const QString folder = QFileInfo(f.app->UserFullPath()).absolutePath();
        const QStringList entries = folderEntries(folder);

        const QString file = m_files.filePath(QStringLiteral("dagbok.kvbak"));
        QList<int> steps;
        // The callback receives progress values, which are expected to never go down and to end at
        // 100.
        f.app->BackupDiary(file, [&steps](int p) { steps << p; });
        QVERIFY(QFileInfo::exists(file));
        // The backup must not be readable by group or others, so the masked permissions must be
        // empty.
        QCOMPARE(QFileInfo(file).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
        QCOMPARE(steps.last(), 100);
        QVERIFY(std::is_sorted(steps.begin(), steps.end()));
        // Only the finished file is in the backup's folder, with no temporary file beside it.
        QCOMPARE(folderEntries(QFileInfo(file).absolutePath()), QStringList{QStringLiteral("dagbok.kvbak")});

        // What happens after the backup is what a restore takes away.
        f.Exec(QStringLiteral("delete from TrainingSessionLaps"));
        f.Exec(QStringLiteral("update TrainingSession set SessionPlace = 'Ändrad'"));
        f.Exec(QStringLiteral("delete from Pulse"));
        // The changes must show in the snapshot, or the restore below would prove nothing.
        QVERIFY(DiarySnapshot(f.Db()) != before);

        // Attached after the backup, so only the restore's announcements are recorded.
        Heard heard(f.app);
        // RestoreDiary returns the number of sessions restored, here the generator's count, and
        // leaves the diary open again.
        const qint64 sessions = f.app->RestoreDiary(file);
        QCOMPARE(sessions, qint64(made.Sessions));
        QVERIFY(f.app->DiaryOpen());
        QCOMPARE(DiarySnapshot(f.Db()), before);
        QVERIFY(heard.codes.contains(ocClosing));
        QCOMPARE(heard.codes.last(), int(ocIdle));
        // The diary is announced as closing before it is reopened, and the last code is idle.
        QVERIFY(heard.codes.indexOf(ocReopened) > heard.codes.indexOf(ocClosing));
        // Nothing of the work is left beside the diary, and the replaced diary is in the
        // automatic backups.
        QCOMPARE(folderEntries(folder), entries);
        // The restore keeps the diary it replaces as exactly one automatic backup.
        QCOMPARE(AutomaticBackups(RegKeys::AutomaticBackupFolder(), f.app->UserFullPath()).size(), 1);
        m_backup = file;
    }

    // A file that cannot be restored is told in Swedish and the open diary stays exactly as it was,
    // open, with nothing made beside it.
    void badBackupLeavesTheDiaryAsItWas_data()
    {
        // damage names how the good backup is spoiled, and told is a piece of text the error
        // message must contain.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("told");
        QTest::newRow("a text file") << "text" << "är ingen säkerhetskopia";
        QTest::newRow("an empty file") << "empty" << "är ingen säkerhetskopia";
        QTest::newRow("the engine's own backup") << "engine" << "är ingen säkerhetskopia";
        QTest::newRow("cut inside the head") << "head" << "ofullständig eller skadad";
        QTest::newRow("cut in the middle") << "half" << "ofullständig eller skadad";
        QTest::newRow("the last byte missing") << "last" << "ofullständig eller skadad";
        QTest::newRow("one byte changed in the data") << "flip" << "ofullständig eller skadad";
        // The message quotes the version found in the file.
        QTest::newRow("a newer diary version") << "version" << "nyare version av Kvistra (dagboksversion 2.4.0)";
        QTest::newRow("a newer file format") << "format" << "nyare version av Kvistra";
        QTest::newRow("an older diary version") << "older" << "äldre version av Kvistra";
        QTest::newRow("a file that is not there") << "missing" << "kunde inte läsas";
    }
    void badBackupLeavesTheDiaryAsItWas()
    {
        QFETCH(QString, damage);
        QFETCH(QString, told);
        TestAppDiary f;
        TGenDiaryOptions options;
        options.Sessions = 60;
        GenerateDiary(f.Db(), options);
        const QString good = m_files.filePath(QStringLiteral("god.kvbak"));
        QFile::remove(good);
        // A fresh good backup is made for each row and then damaged in memory.
        f.app->BackupDiary(good);
        QByteArray bytes = readAll(good);
        // The head: 16 bytes of mark, the format in two, the version's length in two, the version.
        const int head = 16 + 2 + 2 + 5;
        // Offsets follow from head = 25. Cutting to head - 2 = 23 bytes leaves part of the
        // version, the version itself occupies bytes 20 to 24, byte 17 is the second byte of the
        // format field, and byte head + 40 = 65 lies in the data.
        if (damage == QLatin1String("text"))
            bytes = "Träningsdagbok\n2024-01-01;Löpning;10 km\n";
        else if (damage == QLatin1String("empty"))
            bytes.clear();
        else if (damage == QLatin1String("engine")) {
            // The engine's own backup of the same diary must not be taken for one of these
            // backups.
            const QString fbk = m_files.filePath(QStringLiteral("motor.fbk"));
            QFile::remove(fbk);
            BackupDiaryWithEngine(f.app->UserFullPath(), fbk);
            bytes = readAll(fbk);
        } else if (damage == QLatin1String("head"))
            bytes.truncate(head - 2);
        else if (damage == QLatin1String("half"))
            bytes.truncate(bytes.size() / 2);
        else if (damage == QLatin1String("last"))
            bytes.chop(1);
        else if (damage == QLatin1String("flip"))
            bytes[head + 40] = char(bytes[head + 40] ^ 0x10);
        else if (damage == QLatin1String("version"))
            bytes.replace(20, 5, "2.4.0");
        else if (damage == QLatin1String("format"))
            bytes[17] = 2;
        else if (damage == QLatin1String("older"))
            bytes.replace(20, 5, "2.2.9");
        const QString file = m_files.filePath(QStringLiteral("trasig.kvbak"));
        QFile::remove(file);
        // For "missing" nothing is written, so the path does not exist.
        if (damage != QLatin1String("missing"))
            writeAll(file, bytes);
        // Taken after the damaged file is written. This is the state the failed restore must keep.
        const auto before = DiarySnapshot(f.Db());
        const QString folder = QFileInfo(f.app->UserFullPath()).absolutePath();
        const QStringList entries = folderEntries(folder);
        Heard heard(f.app);
        try {
            f.app->RestoreDiary(file);
            QFAIL("restored");
        } catch (const EBackup& e) {
            QVERIFY2(e.Message().contains(told), qPrintable(e.Message()));
            // Every refusal except an unreadable file must also say that the diary has not been
            // changed.
            QVERIFY2(damage == QLatin1String("missing") || e.Message().contains(QStringLiteral("Dagboken har inte ändrats")),
                     qPrintable(e.Message()));
        }
        // The diary is still open and identical, and nothing was left beside it.
        QVERIFY(f.app->DiaryOpen());
        QCOMPARE(DiarySnapshot(f.Db()), before);
        QCOMPARE(folderEntries(folder), entries);
        // The diary was never closed under the windows.
        QVERIFY(!heard.codes.contains(ocClosing));
    }

    // Only the newest automatic backups of a diary are kept; another diary's and other files are
    // left alone.
    void rotationKeepsTheNewest_data()
    {
        // made files are created and keep is the number to retain.
        QTest::addColumn<int>("made");
        QTest::addColumn<int>("keep");
        QTest::newRow("fewer than kept") << 3 << 5;
        QTest::newRow("as many as kept") << 5 << 5;
        QTest::newRow("two more than kept") << 7 << 5;
        QTest::newRow("keep one") << 4 << 1;
    }
    void rotationKeepsTheNewest()
    {
        QFETCH(int, made);
        QFETCH(int, keep);
        QTemporaryDir folder;
        const QString diary = QStringLiteral("/dagbok/Vitrak1.gdb");
        // Starting two seconds before midnight, each pair of files shares one timestamp, so names
        // must differ even within one second. Adding days crosses midnight and a month end.
        const QDateTime start(QDate(2026, 1, 30), QTime(23, 59, 58));
        QStringList names;
        for (int i = 0; i < made; ++i) {
            // Two in one second, and the days passing midnight and a month.
            const QString name = AutomaticBackupName(folder.path(), diary, start.addSecs(qint64(i / 2) * 24 * 3600));
            // Each file holds its own index, which later shows that a kept file is the right one
            // and was not overwritten.
            writeAll(name, QByteArray::number(i));
            names << name;
        }
        // Another diary's backup, a name without a timestamp, and a diary whose name starts the
        // same way. None of them may be listed or removed.
        const QStringList others = {folder.filePath(QStringLiteral("Vitrak2-20200101-000000.kvbak")),
                                    folder.filePath(QStringLiteral("Vitrak1-kopia.kvbak")),
                                    folder.filePath(QStringLiteral("Vitrak10-20200101-000000.kvbak"))};
        for (const QString& other : others)
            writeAll(other, "x");
        // Listed oldest first, in the order they were made.
        QCOMPARE(AutomaticBackups(folder.path(), diary), names);
        RotateAutomaticBackups(folder.path(), diary, keep);
        // The newest keep files remain: with 7 made and 5 kept that is files 2 to 6, and with
        // fewer made than kept it is all of them.
        QCOMPARE(AutomaticBackups(folder.path(), diary), names.mid(qMax(0, made - keep)));
        for (const QString& kept : names.mid(qMax(0, made - keep)))
            QCOMPARE(readAll(kept), QByteArray::number(names.indexOf(kept)));
        for (const QString& other : others)
            QVERIFY(QFileInfo::exists(other));
        // The latest time is that of the last file, (made - 1) / 2 days after the start, which is
        // 3 days for 7 files.
        QCOMPARE(LatestAutomaticBackup(folder.path(), diary), start.addSecs(qint64((made - 1) / 2) * 24 * 3600));
    }

    // The application keeps as many automatic backups as the setting says.
    void automaticBackupsFollowTheSetting()
    {
        TestAppDiary f;
        TVitrakSettingsRec rec = f.app->GetSettings();
        // With two kept, the third automatic backup removes the first.
        rec.BackupsKept = 2;
        f.app->SetSettings(rec);
        // A diary with no automatic backup yet is due for one.
        QVERIFY(f.app->WeeklyBackupDue());
        QStringList made;
        for (int i = 0; i < 3; ++i)
            made << f.app->AutomaticBackup();
        QCOMPARE(AutomaticBackups(TVitrakApp::BackupFolder(), f.app->UserFullPath()), made.mid(1));
        // After a backup the next one is due only once seven days have passed: six days later it
        // is not due, seven days and a minute later it is.
        QVERIFY(!f.app->WeeklyBackupDue());
        QVERIFY(!f.app->WeeklyBackupDue(QDateTime::currentDateTime().addDays(6)));
        QVERIFY(f.app->WeeklyBackupDue(QDateTime::currentDateTime().addDays(7).addSecs(60)));
    }

    // A course change that reaches many sessions is preceded by an automatic backup holding the
    // sessions as they were; one that reaches few is not.
    void largeCourseChangeIsBackedUpFirst_data()
    {
        QTest::addColumn<int>("sessions");
        QTest::addColumn<bool>("backedUp");
        // ManySessions sessions on the course trigger the backup, and one fewer must not.
        QTest::newRow("many sessions") << TVitrakApp::ManySessions << true;
        QTest::newRow("one fewer") << TVitrakApp::ManySessions - 1 << false;
    }
    void largeCourseChangeIsBackedUpFirst()
    {
        QFETCH(int, sessions);
        QFETCH(bool, backedUp);
        TestAppDiary f;
        QStringList kinds;
        f.app->GetTimeDistanceKinds(kinds);
        const QString kind = kinds.first();
        const int course = f.AddCourse(kind, QStringLiteral("Skogen"), 5.0);
        // Session dates cycle through days 1 to 28 of one month, zero-padded to two digits.
        for (int i = 0; i < sessions; ++i)
            f.AddSession(kind, QStringLiteral("2024-03-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')), QStringLiteral("25.00"),
                         QStringLiteral("5"), QString::number(course), {}, QStringLiteral("Skogen"));
        const auto before = DiarySnapshot(f.Db());
        f.app->SetCourseData(course, kind, 2, 7.5, QStringLiteral("Skogen"));
        // SaveCourse returns how many sessions it changed, expected here to be every session on
        // the course.
        const int changed = f.app->SaveCourse(course);
        QCOMPARE(changed, sessions);
        const QStringList backups = AutomaticBackups(TVitrakApp::BackupFolder(), f.app->UserFullPath());
        // At most one backup, the one made by the save itself.
        QCOMPARE(backups.size(), backedUp ? 1 : 0);
        if (!backedUp)
            return;
        QVERIFY(DiarySnapshot(f.Db()) != before);
        // Restoring that backup gives back the diary as it was before the change, which shows the
        // backup was made before the sessions were updated.
        f.app->RestoreDiary(backups.first());
        QCOMPARE(DiarySnapshot(f.Db()), before);
    }

    // When the backup before a large change cannot be made the change is not made.
    void largeCourseChangeWithoutBackupIsNotMade()
    {
        TestAppDiary f;
        QStringList kinds;
        f.app->GetTimeDistanceKinds(kinds);
        const QString kind = kinds.first();
        const int course = f.AddCourse(kind, QStringLiteral("Skogen"), 5.0);
        for (int i = 0; i < TVitrakApp::ManySessions; ++i)
            f.AddSession(kind, QStringLiteral("2024-04-01"), QStringLiteral("25.00"), QStringLiteral("5"),
                         QString::number(course), {}, QStringLiteral("Skogen"));
        // A file where the backup folder should be.
        QDir().mkpath(QFileInfo(RegKeys::AutomaticBackupFolder()).absolutePath());
        // A file at the backup folder's path makes the automatic backup fail. Its parent folder is
        // created first so the file can be written.
        writeAll(RegKeys::AutomaticBackupFolder(), "inte en mapp");
        const auto before = DiarySnapshot(f.Db());
        f.app->SetCourseData(course, kind, 2, 7.5, QStringLiteral("Skogen"));
        // The save must throw EBackup rather than change sessions without a backup.
        try {
            f.app->SaveCourse(course);
            QFAIL("changed without a backup");
        } catch (const EBackup& e) {
            QVERIFY2(e.Message().startsWith(QStringLiteral("Banan ändras inte")), qPrintable(e.Message()));
        }
        QCOMPARE(DiarySnapshot(f.Db()), before);
        // Removes the file so later tests can create the folder, and init removes it as well.
        QFile::remove(RegKeys::AutomaticBackupFolder());
    }
};

// QTEST_GUILESS_MAIN runs the tests with a QCoreApplication and no widgets.
QTEST_GUILESS_MAIN(TstBackup)
#include "tst_backup.moc"
