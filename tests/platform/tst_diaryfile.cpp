/*
 * Checks the diary file functions against real databases made in temporary folders: the page size
 * read from a file's header, the decision whether a diary needs converting, and ConvertDiaryFile,
 * which must keep every session and lap, leave no working files behind and, when it fails, leave
 * the old diary as it was. The helper contents() turns a diary's rows into one ordered text, so a
 * diary can be compared before and after a conversion. Damage is recognised from the engine's
 * message text by IsDiaryDamage, checked both on fixed messages and on the error raised while
 * reading through a diary with a torn page.
 */
#include "Database.h"
#include "DbCreate.h"
#include "DiaryFile.h"
#include "TestDiaryFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

// Every session row with its place and comment, and every lap, as one text.
QString contents(const QString& path)
{
    TDatabase db;
    db.SetDatabaseName(path);
    db.Params() << QStringLiteral("USER_NAME=SYSDBA");
    db.Open();
    QStringList rows;
    TQuery q(&db);
    // Both queries sort their rows, so the text depends only on the rows and not on the order the
    // engine returns them in.
    q.SQL() << QStringLiteral("select SessionNr, SessionPlace, SessionComment from TrainingSession order by 1");
    for (q.Open(); !q.Eof(); q.Next())
        rows << q.FieldAsString(QStringLiteral("SessionNr")) + q.FieldAsString(QStringLiteral("SessionPlace")) +
                    q.FieldAsString(QStringLiteral("SessionComment"));
    // SQL() << appends a line to the statement, so the session query has to be cleared away before
    // the lap query is added.
    q.Clear();
    q.SQL() << QStringLiteral("select SessionNr, LapNr, LapDistance from TrainingSessionLaps order by 1, 2");
    for (q.Open(); !q.Eof(); q.Next())
        rows << q.FieldAsString(QStringLiteral("SessionNr")) + q.FieldAsString(QStringLiteral("LapNr")) +
                    q.FieldAsString(QStringLiteral("LapDistance"));
    return rows.join(QLatin1Char('\n'));
}

QStringList filesIn(const QString& folder)
{
    // System makes broken links and other special entries show and Hidden shows dot-files, so a
    // leftover working file of any kind appears; the names come sorted, ready to compare with a
    // fixed list.
    return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}

} // namespace

class TstDiaryFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newDiariesHavePagesNoLargerThanTheSystemsMemoryPages()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Vitrak1.gdb");
        CreateDatabaseFile(path, TestDiaryFile::SchemaText());
        // A diary made from the schema gets DiaryPageSize, that size fits in one memory page of
        // this system, and so a new diary is never flagged for conversion.
        QCOMPARE(DiaryFilePageSize(path), DiaryPageSize);
        QVERIFY(DiaryPageSize <= int(sysconf(_SC_PAGESIZE)));
        QVERIFY(!DiaryNeedsConversion(path, DiaryPageSize));
    }

    void thePageSizeIsReadFromTheHeaderOnly_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("pageSize");
        // Anything that isn't a recognised header, from an empty file to 800 bytes of text, must
        // read as page size 0.
        QTest::newRow("empty file") << QByteArray() << 0;
        QTest::newRow("text") << QByteArray("Kvistra\n").repeated(100) << 0;
        // One header that the expected result names as an 8 KB database; each row below changes
        // one byte of it or cuts it short, and every such change must give 0 rather than a wrong
        // size.
        QByteArray header(64, '\0');
        header[0] = 1;
        header[16] = char(0x00);
        header[17] = char(0x20);
        header[18] = char(0x0c);
        header[19] = char(0x80);
        QTest::newRow("header of an 8 KB database") << header << 8192;
        QByteArray odd = header;
        odd[17] = char(0x21);
        QTest::newRow("header with an impossible page size") << odd << 0;
        QByteArray alien = header;
        alien[18] = char(0x40);
        QTest::newRow("header of an unknown structure") << alien << 0;
        // Cutting after byte 16 drops the last three bytes set above, so the reader has to check
        // the length before it reads them.
        QTest::newRow("cut inside the header") << header.left(17) << 0;
    }
    void thePageSizeIsReadFromTheHeaderOnly()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, pageSize);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Vitrak1.gdb");
        TestDiaryFile::Write(path, bytes);
        QCOMPARE(DiaryFilePageSize(path), pageSize);
        // Reading the page size must not change the file: the bytes afterwards equal the bytes
        // written.
        QCOMPARE(TestDiaryFile::Bytes(path), bytes);
        // Conversion is wanted only for a recognised size that differs from DiaryPageSize; a
        // result of 0 never asks for one.
        QCOMPARE(DiaryNeedsConversion(path, DiaryPageSize), pageSize != 0 && pageSize != DiaryPageSize);
        // A name with a server prefix is never flagged, whatever the file after the prefix holds.
        QVERIFY(!DiaryNeedsConversion(QStringLiteral("server:") + path, DiaryPageSize));
    }

    void aConvertedDiaryKeepsEveryRowWithSmallerPages()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Vitrak1.gdb");
        TestDiaryFile::MakeDiary(path, 8192, 300);
        const QString before = contents(path);
        // The diary is made with 8192-byte pages and the target is 4096, so the check must say yes
        // before anything is done.
        QVERIFY(DiaryNeedsConversion(path, 4096));

        ConvertDiaryFile(path, 4096);

        // The header now gives the new size, and the rows, read in the same order, give the same
        // text.
        QCOMPARE(DiaryFilePageSize(path), 4096);
        QCOMPARE(contents(path), before);
        // The folder holds only the diary, so every working copy the conversion made is gone.
        QCOMPARE(filesIn(dir.path()), QStringList({QStringLiteral("Vitrak1.gdb")}));
        // 0x0077 covers the group and other permission bits of QFileDevice, so the converted file
        // must grant nothing to group or others.
        QCOMPARE(QFileInfo(path).permissions() & 0x0077, QFileDevice::Permissions());
        TDatabase db;
        db.SetDatabaseName(path);
        db.Params() << QStringLiteral("USER_NAME=SYSDBA");
        db.Open();
        TQuery q(&db);
        // The engine's monitoring table must report forced writes on for the converted file.
        q.SQL() << QStringLiteral("select MON$FORCED_WRITES as F from MON$DATABASE");
        q.Open();
        QCOMPARE(q.FieldAsInteger(QStringLiteral("F")), 1);
    }

    void whatAnInterruptedConversionLeftIsReplaced()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Vitrak1.gdb");
        TestDiaryFile::MakeDiary(path, 8192, 20);
        const QString before = contents(path);
        // Junk files already sit under the diary's name plus these two endings; the conversion
        // must get past them and leave neither behind.
        TestDiaryFile::Write(path + QStringLiteral(".konvertering"), QByteArray(5000, 'x'));
        TestDiaryFile::Write(path + QStringLiteral(".konvertering.fbk"), QByteArray(100, 'y'));

        ConvertDiaryFile(path, 4096);

        QCOMPARE(DiaryFilePageSize(path), 4096);
        QCOMPARE(contents(path), before);
        QCOMPARE(filesIn(dir.path()), QStringList({QStringLiteral("Vitrak1.gdb")}));
    }

    void aLinkedDiaryIsConvertedWhereItLies()
    {
        QTemporaryDir dir;
        QDir().mkdir(dir.path() + QStringLiteral("/real"));
        const QString real = dir.path() + QStringLiteral("/real/dagbok.gdb");
        const QString link = dir.path() + QStringLiteral("/Vitrak1.gdb");
        TestDiaryFile::MakeDiary(real, 8192, 10);
        // The diary is reached through a symbolic link; the real file lies in a subfolder under
        // another name.
        QVERIFY(QFile::link(real, link));

        ConvertDiaryFile(link, 4096);

        // The link stays a link to the same target, the target gets the new page size and its
        // folder holds no working files, so the conversion works beside the real file instead of
        // replacing the link with a file.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), real);
        QCOMPARE(DiaryFilePageSize(real), 4096);
        QCOMPARE(filesIn(dir.path() + QStringLiteral("/real")), QStringList({QStringLiteral("dagbok.gdb")}));
    }

    void aFailedConversionLeavesTheOldDiary_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("reason");
        // Each row sets up one way for the conversion to fail, paired with a text its
        // EDiaryConvert message must contain.
        QTest::newRow("read-only folder") << "readonly" << "skrivskyddad";
        QTest::newRow("damaged diary") << "damaged" << "consistency check";
        QTest::newRow("not a database") << "garbage" << "not a valid database";
        QTest::newRow("diary in use") << "in use" << "används av ett annat program";
    }
    void aFailedConversionLeavesTheOldDiary()
    {
        QFETCH(QString, situation);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Vitrak1.gdb");
        if (situation == QLatin1String("garbage")) {
            // Three 8192-byte pages of filler behind the same header bytes as the 8 KB row of the
            // header test, so the page size reads like a diary's while the file is no database.
            QByteArray header(8192 * 3, '\x55');
            header[0] = 1;
            header[16] = char(0x00);
            header[17] = char(0x20);
            header[18] = char(0x0c);
            header[19] = char(0x80);
            TestDiaryFile::Write(path, header);
        } else {
            TestDiaryFile::MakeDiary(path, 8192, 200);
        }
        if (situation == QLatin1String("damaged"))
            TestDiaryFile::TearTablePage(path, QStringLiteral("TrainingSession"));
        const QByteArray before = TestDiaryFile::Bytes(path);
        TDatabase user;
        // This second connection stays open until the test ends, through the conversion and the
        // checks.
        if (situation == QLatin1String("in use")) {
            user.SetDatabaseName(path);
            user.Params() << QStringLiteral("USER_NAME=SYSDBA");
            user.Open();
        }
        const QFile::Permissions folderRights = QFileInfo(dir.path()).permissions();
        // Owner read and search only: the diary can still be read, but nothing new can be made in
        // the folder.
        if (situation == QLatin1String("readonly"))
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);

        QString message;
        try {
            ConvertDiaryFile(path, 4096);
        } catch (const EDiaryConvert& e) {
            message = e.Message();
        }
        // The rights come back before any check, since a failing check returns at once and would
        // otherwise leave the folder unwritable when QTemporaryDir removes it.
        QFile::setPermissions(dir.path(), folderRights);
        // If no EDiaryConvert is thrown the message stays empty and this check fails, printing the
        // message.
        QVERIFY2(message.contains(reason), qPrintable(message));
        // The old and new bytes go through TestDiaryFile::OnlyBookkeepingChanged instead of a
        // plain equality test.
        QVERIFY(TestDiaryFile::OnlyBookkeepingChanged(before, TestDiaryFile::Bytes(path)));
        QCOMPARE(filesIn(dir.path()), QStringList({QStringLiteral("Vitrak1.gdb")}));
    }

    void damageIsToldApartFromOtherFailures_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("damage");
        // The first three rows, a consistency check, a corrupt file and a page of the wrong type,
        // count as damage; a lock time-out, a file that is no database and an unknown table don't.
        QTest::newRow("back version") << "internal Firebird consistency check (cannot find record back version (291), "
                                          "file: vio.cpp line: 5011)" << true;
        QTest::newRow("corrupt") << "database file appears corrupt (bad checksum)" << true;
        QTest::newRow("page type") << "page 181 is of wrong type (expected 5, found 7)" << true;
        QTest::newRow("lock") << "lock time-out on wait transaction" << false;
        QTest::newRow("not a database") << "file /x/Vitrak1.gdb is not a valid database" << false;
        QTest::newRow("missing table") << "Dynamic SQL Error\nSQL error code = -204\nTable unknown\nACTIVITYNAMES"
                                       << false;
    }
    void damageIsToldApartFromOtherFailures()
    {
        QFETCH(QString, message);
        QFETCH(bool, damage);
        QCOMPARE(IsDiaryDamage(message), damage);
    }

    void readingThroughADamagedDiaryRaisesTheEnginesError()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Vitrak1.gdb");
        TestDiaryFile::MakeDiary(path, 8192, 200);
        {
            // Reading the intact diary inside its own block shows that an undamaged diary doesn't
            // throw, and this TDatabase is destroyed before the page is torn.
            TDatabase db;
            db.SetDatabaseName(path);
            db.Params() << QStringLiteral("USER_NAME=SYSDBA");
            db.Open();
            ReadThroughDiary(&db);
        }
        TestDiaryFile::TearTablePage(path, QStringLiteral("TrainingSession"));
        TDatabase db;
        db.SetDatabaseName(path);
        db.Params() << QStringLiteral("USER_NAME=SYSDBA");
        db.Open();
        try {
            ReadThroughDiary(&db);
            // Reaching this line means ReadThroughDiary returned normally over the torn page.
            QFAIL("the damage went unnoticed");
        } catch (const EIBInterBaseError& e) {
            // The engine's own error must come out as EIBInterBaseError, with a message that
            // IsDiaryDamage counts as damage.
            QVERIFY2(IsDiaryDamage(e.Message()), qPrintable(e.Message()));
        }
    }
};

QTEST_GUILESS_MAIN(TstDiaryFile)
#include "tst_diaryfile.moc"
