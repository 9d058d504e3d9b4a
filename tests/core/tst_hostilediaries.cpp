/*
 * Tests that the app refuses files that are not a usable diary and leaves them as they were, and
 * that first-time setup does not create a diary through a symbolic link. The main data-driven slot
 * builds one hostile situation per row in a fresh folder and records the target's bytes and the
 * folder listing. It then opens through TVitrakApp with a TestUser and checks the kind of message,
 * that the file changed at most in the engine's bookkeeping, and that no entry appeared or
 * vanished in the folder. Folder rights changed for read-only rows are restored before any check,
 * so QTemporaryDir can still remove the folder.
 */
#include "DbCreate.h"
#include "DiaryFile.h"
#include "FirstTimeSetup.h"
#include "TestDiary.h"
#include "TestDiaryFile.h"
#include "TestOpening.h"
#include "VitrakApp.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Prefix of the message for a failed connection; the engine's reason follows after Info:.
const QString engineMessage =
    QStringLiteral("Interbase databas är inte startad. Starta Interbase innan du kör Kvistra. I Interbase Manager som "
                   "finns i kontrollpanelen, kan du ställa in så att Interbase startas automatiskt. Applikationen "
                   "kommer nu att avslutas. Info: ");

// A fixed seed gives the same bytes on every run, so failures repeat.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator rng(14);
    for (char& c : bytes)
        c = char(rng.bounded(256));
    return bytes;
}

QStringList entries(const QString& folder)
{
    // Includes folders, links, hidden and system entries but not . and .., so anything the app
    // adds or removes beside the diary changes the listing.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name);
}

} // namespace

class TstHostileDiaries : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // What the program meets where the diary should be. "engine" means the program's message for
    // a failed connection with the engine's own reason after "Info: "; "change" tells what may
    // differ in the file afterwards: nothing, or only the engine's bookkeeping (its header and
    // transaction pages), which it writes when it accepts a file as a database at all.
    void aHostileDiaryIsRefusedAndLeftAsItWas_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("change");
        QTest::newRow("empty file") << "empty" << "engine" << "none";
        QTest::newRow("random bytes") << "random" << "engine" << "none";
        QTest::newRow("diary cut inside a page") << "cut-inside" << "engine" << "none";
        QTest::newRow("diary cut at a page boundary") << "cut-boundary" << "engine" << "bookkeeping";
        QTest::newRow("another Firebird database") << "other-db" << "engine" << "bookkeeping";
        QTest::newRow("another Firebird database with large pages") << "other-db-8k" << "engine" << "bookkeeping";
        QTest::newRow("link to random bytes") << "link-random" << "engine" << "none";
        // A dangling link counts as a missing diary and leads to the browse prompt rather than an
        // engine error.
        QTest::newRow("link to nowhere") << "link-nowhere" << "missing" << "none";
        QTest::newRow("folder in the diary's place") << "folder" << "engine" << "none";
        QTest::newRow("read-only diary in a read-only folder") << "readonly-both" << "readonly" << "none";
        // This row must open: an older diary normally gets rewritten, but the folder cannot take a
        // new file, so the file keeps its page size, as checked at the end.
        QTest::newRow("older diary in a read-only folder") << "readonly-folder" << "opens" << "bookkeeping";
    }
    void aHostileDiaryIsRefusedAndLeftAsItWas()
    {
        QFETCH(QString, situation);
        QFETCH(QString, outcome);
        QFETCH(QString, change);
        TestSettings settings;
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/dagbok");
        QVERIFY(QDir().mkdir(folder));
        const QString path = folder + QStringLiteral("/Vitrak1.gdb");
        // For link rows this becomes the link's target, so the bytes compared are those of the
        // file actually reached.
        QString file = path; // what the diary's name leads to
        if (situation == QLatin1String("empty")) {
            TestDiaryFile::Write(path, QByteArray());
        } else if (situation == QLatin1String("random")) {
            TestDiaryFile::Write(path, randomBytes(65536));
        } else if (situation == QLatin1String("cut-inside") || situation == QLatin1String("cut-boundary")) {
            const QString whole = dir.path() + QStringLiteral("/whole.gdb");
            TestDiaryFile::MakeDiary(whole, DiaryPageSize, 200);
            const QByteArray bytes = TestDiaryFile::Bytes(whole);
            // cut-inside stops at 10000 bytes, not a multiple of 4096; cut-boundary keeps half the
            // file rounded down to whole 4096-byte pages, so 1000000 bytes give 500000 / 4096 =
            // 122 pages, or 499712 bytes.
            const qsizetype cut = situation == QLatin1String("cut-inside") ? 10000 : bytes.size() / 2 / 4096 * 4096;
            TestDiaryFile::Write(path, bytes.left(cut));
        } else if (situation.startsWith(QLatin1String("other-db"))) {
            // A real database with an unrelated table, made with the diary's page size or with
            // 8192-byte pages.
            CreateDatabaseFile(path, QStringLiteral("CREATE TABLE Kunder (Nr INTEGER NOT NULL, Namn VARCHAR(40));"), true,
                               situation.endsWith(QLatin1String("8k")) ? 8192 : DiaryPageSize);
        } else if (situation == QLatin1String("link-random")) {
            file = dir.path() + QStringLiteral("/annat.bin");
            TestDiaryFile::Write(file, randomBytes(20000));
            // The diary's name becomes a symbolic link to the random file.
            QVERIFY(QFile::link(file, path));
        } else if (situation == QLatin1String("link-nowhere")) {
            file = dir.path() + QStringLiteral("/finns-inte.gdb");
            QVERIFY(QFile::link(file, path));
        } else if (situation == QLatin1String("folder")) {
            // A directory takes the diary's file name.
            QVERIFY(QDir().mkdir(path));
        } else if (situation.startsWith(QLatin1String("readonly"))) {
            // readonly-folder uses 8192-byte pages, the older kind that is otherwise rewritten;
            // readonly-both uses the current size and also makes the file itself read-only.
            TestDiaryFile::MakeDiary(path, situation == QLatin1String("readonly-folder") ? 8192 : DiaryPageSize, 20);
            if (situation == QLatin1String("readonly-both"))
                QFile::setPermissions(path, QFileDevice::ReadOwner);
        }
        const QFile::Permissions folderRights = QFileInfo(folder).permissions();
        if (situation.startsWith(QLatin1String("readonly")))
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QByteArray before = TestDiaryFile::Bytes(file);
        const QStringList beforeEntries = entries(folder);
        SetDiaryFolder(folder);

        TVitrakApp app(std::make_shared<TestProbe>());
        TestUser ui;
        // The read of the whole diary may finish after the opening itself.
        const bool opened = app.OpenDiaryInteractive(ui) && app.FinishDiaryCheck(ui);
        if (opened)
            app.CloseDiary();
        // Restored before any check can return early, so cleanup can delete the folder.
        QFile::setPermissions(folder, folderRights);

        QCOMPARE(opened, outcome == QLatin1String("opens"));
        if (outcome == QLatin1String("opens")) {
            QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.messages.join(QLatin1Char('\n'))));
        } else {
            QVERIFY(!ui.messages.isEmpty());
            const QString message = ui.messages.last();
            if (outcome == QLatin1String("engine")) {
                QVERIFY2(message.startsWith(engineMessage), qPrintable(message));
                // More than five characters must follow the prefix, so a real reason comes after
                // Info:.
                QVERIFY2(message.size() > engineMessage.size() + 5, qPrintable(message));
            } else if (outcome == QLatin1String("missing")) {
                // A missing diary must first produce the browse prompt and last the message about
                // the missing database.
                QCOMPARE(ui.messages.first(), QStringLiteral("browse: Leta efter Vitrak1.gdb"));
                QVERIFY2(message.startsWith(QStringLiteral("Databasen ")), qPrintable(message));
                QVERIFY(message.endsWith(
                    QStringLiteral(" finns inte. Den måste finnas för att applikationen skall kunna användas.")));
            } else {
                QCOMPARE(message, QStringLiteral("Databasfilen ") + path +
                                      QStringLiteral(" är skrivskyddad. Applikationen kommer nu att avslutas."));
            }
        }
        const QByteArray after = TestDiaryFile::Bytes(file);
        // Rows marked bookkeeping accept changes only in the engine's header and transaction
        // pages, as judged by OnlyBookkeepingChanged.
        if (change == QLatin1String("none"))
            QVERIFY(after == before);
        else
            QVERIFY(TestDiaryFile::OnlyBookkeepingChanged(before, after));
        QCOMPARE(entries(folder), beforeEntries);
        // The link itself must survive rather than be replaced by a regular file.
        if (situation.startsWith(QLatin1String("link")))
            QVERIFY(QFileInfo(path).isSymLink());
        if (situation == QLatin1String("link-nowhere"))
            QVERIFY(!QFileInfo::exists(file));
        // An accepted foreign database, or an older diary that could not be rewritten, must keep
        // its page size.
        if (situation.startsWith(QLatin1String("other-db")) || situation == QLatin1String("readonly-folder"))
            QCOMPARE(DiaryFilePageSize(file), TestDiaryFile::PageSizeOf(before));
    }

    // A symbolic link in place of user 2's diary must not lead setup to write through it, whether
    // the target is missing or an existing file.
    void theFirstTimeSetupMakesNoDiaryThroughALink_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("link to nowhere") << false;
        QTest::newRow("link to another file") << true;
    }
    void theFirstTimeSetupMakesNoDiaryThroughALink()
    {
        QFETCH(bool, targetExists);
        TestSettings settings;
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/Databases/");
        QVERIFY(QDir().mkpath(folder));
        const QString target = dir.path() + QStringLiteral("/elsewhere.txt");
        if (targetExists)
            TestDiaryFile::Write(target, "precious\n");
        QVERIFY(QFile::link(target, folder + QStringLiteral("Vitrak2.gdb")));

        QString failure;
        try {
            // EDbCreate is caught and its message kept, so both rows can check it.
            EnsureFirstTimeSetup(folder);
        } catch (const EDbCreate& e) {
            failure = e.Message();
        }

        QVERIFY(QFileInfo(folder + QStringLiteral("Vitrak2.gdb")).isSymLink());
        if (targetExists) {
            QCOMPARE(TestDiaryFile::Bytes(target), QByteArray("precious\n"));
            // With an existing target, setup completes without error and leaves the target's bytes
            // alone.
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        } else {
            QVERIFY(!QFileInfo::exists(target));
            // With a dangling link, setup must fail, report the link and not create the target.
            QVERIFY2(failure.contains(QStringLiteral("länk")), qPrintable(failure));
            // The setup is not marked done, so it runs again once the link is gone.
            TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
            machine.OpenKey(RegKeys::Base, true);
            // DiaryVersion under the machine key marks setup as done; its absence lets setup run
            // again.
            QVERIFY(!machine.ValueExists(RegKeys::DiaryVersion));
        }
    }
};

QTEST_GUILESS_MAIN(TstHostileDiaries)
#include "tst_hostilediaries.moc"
