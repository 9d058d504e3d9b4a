/*
 * Unit tests for the core model that need no database: the subject/observer list and the error
 * codes it raises on misuse, the per-user numbering and diary folder rules of TUsers, the change
 * flags TVitrakSettings reports after Set, its refusal of negative counts, the mapping from stored
 * text forms to setting values, and TIntegerList's parsing and appending. Each slot builds its own
 * objects, so slots share no state except the process working directory, which users() changes and
 * then restores. Data-driven slots pair an index from their _data table with the expected error
 * message or flag value, and that index selects a branch in the test body.
 */
#include "IntegerList.h"
#include "Observer.h"
#include "Users.h"
#include "VitrakSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QDir>
#include <QFileInfo>
#include <QTest>

class TstCoreModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row's action picks one branch of the switch in observerMisuse, so rows and branches
    // must stay in step; action 3 reaches the default branch.
    void observerMisuse_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("error");
        QTest::newRow("detach one never attached") << 0 << "Observer 01";
        QTest::newRow("detach null") << 1 << "Observer 02";
        QTest::newRow("attach null") << 2 << "Observer 03";
        QTest::newRow("attach twice") << 3 << "Observer 04";
    }
    void observerMisuse()
    {
        QFETCH(int, action);
        QFETCH(QString, error);
        TSubject subject;
        TSubjectObserver a;
        // Every branch must throw, so reaching QFAIL means the misuse went unnoticed; only
        // EObserver is caught, and any other exception fails the test through QTest.
        try {
            switch (action) {
            case 0: subject.Detach(&a); break;
            case 1: subject.Detach(nullptr); break;
            case 2: subject.Attach(nullptr); break;
            // The first Attach must succeed; only the repeated attach of the same observer is the
            // misuse.
            default: subject.Attach(&a); subject.Attach(&a); break;
            }
            QFAIL("no error raised");
        } catch (const EObserver& e) {
            QCOMPARE(e.Message(), error);
        }
    }

    // Notify must skip a disabled observer, keep attach order, and tolerate an observer that
    // detaches itself from inside its own callback.
    void notifyReachesEnabledObserversInOrder()
    {
        TSubject subject;
        QStringList heard;
        TSubjectObserver first, off, second;
        first.Enabled = true;
        first.OnChange = [&](const TObservation& o) { heard << QStringLiteral("1:%1").arg(o.Code); };
        off.Enabled = false;
        off.OnChange = [&](const TObservation&) { heard << QStringLiteral("off"); };
        second.Enabled = true;
        second.OnChange = [&](const TObservation& o) {
            heard << QStringLiteral("2:%1").arg(o.Code);
            subject.Detach(&second); // leaving while being told must not disturb the others
        };
        subject.Attach(&first);
        subject.Attach(&off);
        subject.Attach(&second);
        // Each callback formats this shared code into its entry, so every expected entry carries
        // ocCourse's numeric value.
        subject.Observation().Code = ocCourse;
        // Two rounds: the first reaches first and second, skipping off, and second detaches
        // itself; the second round reaches only first, which gives the three expected entries.
        subject.Notify();
        subject.Notify();
        QCOMPARE(heard, QStringList({"1:8", "2:8", "1:8"}));
    }

    void users()
    {
        // QTemporaryDir removes the folder and everything in it when the slot ends.
        QTemporaryDir dir;
        TUsers users;
        // A fresh TUsers starts at user number 1, as the file name shows.
        QCOMPARE(users.FileName(), QStringLiteral("Vitrak1.gdb"));
        users.SetName(QStringLiteral("Eva"));
        users.SetNumber(1);
        QCOMPARE(users.Name(), QStringLiteral("Eva")); // the same number keeps a chosen name
        // Moving to another number replaces the chosen name with the default built from that
        // number, and the file name follows the number.
        users.SetNumber(3);
        QCOMPARE(users.Name(), QStringLiteral("Användare 3"));
        QCOMPARE(users.FileName(), QStringLiteral("Vitrak3.gdb"));
        // 0 and 5 lie just outside the accepted range of 1 to 4, and each side raises its own
        // code.
        for (int bad : {0, 5}) {
            try {
                users.SetNumber(bad);
                QFAIL("accepted a user number outside 1 to 4");
            } catch (const EUsers& e) {
                QCOMPARE(e.Message(), bad == 0 ? QStringLiteral("Users 01") : QStringLiteral("Users 02"));
            }
        }
        // A refused number leaves the previous number in place.
        QCOMPARE(users.Number(), 3);

        const QString folder = dir.path() + QLatin1Char('/');
        // The folder exists but holds no file for the current user, so the location is refused and
        // stays empty.
        QVERIFY_THROWS_EXCEPTION(EUsers, users.SetLocation(folder));
        QCOMPARE(users.Location(), QString());
        QFile f(folder + QStringLiteral("Vitrak3.gdb"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // Once the current user's file exists, the same folder is accepted; PathFor builds paths
        // for other numbers without needing their files.
        users.SetLocation(folder);
        QCOMPARE(users.FullPath(), folder + QStringLiteral("Vitrak3.gdb"));
        QCOMPARE(users.PathFor(2), folder + QStringLiteral("Vitrak2.gdb"));
        QCOMPARE(users.Number(), 3);

        // a folder read from wherever the program was started is never taken, file or not
        const QString previous = QDir::currentPath();
        // Running from inside the temporary folder makes each relative form below resolve to the
        // folder that does hold the file. A refusal can therefore only come from the path being
        // relative: empty, dot, or up and back in by name.
        QDir::setCurrent(dir.path());
        bool refused = true;
        const QStringList relatives{QString(), QStringLiteral("./"),
                                    QStringLiteral("../") + QFileInfo(dir.path()).fileName() + QLatin1Char('/')};
        for (const QString& relative : relatives) {
            try {
                users.SetLocation(relative);
                refused = false;
            } catch (const EUsers& e) {
                QCOMPARE(e.Message(), QStringLiteral("Users 04"));
            }
        }
        // The directory is restored before the checks, so a failing check cannot leave it changed
        // for later slots.
        QDir::setCurrent(previous);
        QVERIFY(refused);
        // Each refusal keeps the earlier absolute location.
        QCOMPARE(users.Location(), folder);
    }

    // Field values select a case in settingsFlags' switch, and -1 falls to the default, which
    // changes nothing. The flags column is what Changes() should report after Set with that single
    // edit.
    void settingsFlags_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("flags");
        QTest::newRow("unchanged") << -1 << int(sfUnchanged);
        QTest::newRow("record count") << 0 << int(sfRecords);
        QTest::newRow("summary unit") << 1 << int(sfSummary);
        QTest::newRow("summary kinds changed") << 2 << int(sfSummary);
        QTest::newRow("lap entry") << 3 << int(sfLapCalc);
        QTest::newRow("search order") << 4 << int(sfSearch);
        QTest::newRow("search at start") << 5 << int(sfSearch);
        // CurrentCourse is stored by Set but must raise no change flag.
        QTest::newRow("current course is no setting change") << 6 << int(sfUnchanged);
    }
    void settingsFlags()
    {
        QFETCH(int, field);
        QFETCH(int, flags);
        TVitrakSettings settings;
        // Starting from Get() means only the one field edited below differs from what is stored.
        TVitrakSettingsRec rec = settings.Get();
        switch (field) {
        case 0: rec.RecordWNum = 4; break;
        case 1: rec.SummaryDist = 1; break;
        case 2: rec.SummaryKindsChanged = true; break;
        case 3: rec.LapCalc = 0; break;
        case 4: rec.SearchSort = 1; break;
        case 5: rec.SearchAtStart = true; break;
        case 6: rec.CurrentCourse = 12; break;
        default: break;
        }
        settings.Set(rec);
        QCOMPARE(int(settings.Changes()), flags);
        // Set must store every field, including those that raise no flag.
        QVERIFY(settings.Get() == rec);
    }

    // Each row sets one count field to -1, and the error code names the field, numbered in the
    // order of the counts array.
    void negativeCountsAreRefusedAndNothingStored_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("error");
        QTest::newRow("RecordNum") << 0 << "VitrakSettings 01";
        QTest::newRow("RecordSets") << 1 << "VitrakSettings 02";
        QTest::newRow("RecordReps") << 2 << "VitrakSettings 03";
        QTest::newRow("RecordWNum") << 3 << "VitrakSettings 04";
    }
    void negativeCountsAreRefusedAndNothingStored()
    {
        QFETCH(int, field);
        QFETCH(QString, error);
        TVitrakSettings settings;
        TVitrakSettingsRec rec;
        // SearchSort also differs from the default, so the final comparison would catch any part
        // of the record stored before the throw.
        rec.SearchSort = 1;
        // Pointers into rec let the row index choose the field; their order must match the _data
        // rows.
        qint32* counts[] = {&rec.RecordNum, &rec.RecordSets, &rec.RecordReps, &rec.RecordWNum};
        *counts[field] = -1;
        try {
            settings.Set(rec);
            QFAIL("stored a negative count");
        } catch (const EVitrakSettingsError& e) {
            QCOMPARE(e.Message(), error);
        }
        // Nothing from the rejected record may be kept: the settings must still equal a
        // default-built record.
        QVERIFY(settings.Get() == TVitrakSettingsRec());
    }

    // Each row gives a stored text and the value each of the five converters should return for it.
    // A text a converter does not know yields that converter's fallback; the Kilometer row expects
    // the same values as the Number row.
    void storedFormsReadBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tdt");
        QTest::addColumn<int>("time");
        QTest::addColumn<int>("dist");
        QTest::addColumn<int>("lap");
        QTest::addColumn<int>("sort");
        QTest::newRow("Distance") << "Distance" << 0 << 2 << 0 << 0 << 1;
        QTest::newRow("Hour") << "Hour" << 1 << 0 << 1 << 0 << 1;
        QTest::newRow("Minute") << "Minute" << 2 << 1 << 1 << 0 << 1;
        QTest::newRow("Number") << "Number" << 3 << 2 << 1 << 0 << 1;
        QTest::newRow("unknown text Kilometer") << "Kilometer" << 3 << 2 << 1 << 0 << 1;
        QTest::newRow("LapByLap") << "LapByLap" << 3 << 2 << 1 << 1 << 1;
        QTest::newRow("Date") << "Date" << 3 << 2 << 1 << 0 << 0;
    }
    void storedFormsReadBack()
    {
        QFETCH(QString, text);
        QFETCH(int, tdt);
        QFETCH(int, time);
        QFETCH(int, dist);
        QFETCH(int, lap);
        QFETCH(int, sort);
        // Every converter is tried with every text, so a text meant for one setting must fall back
        // in all the others.
        QCOMPARE(int(TVitrakSettings::SummaryTDTFromText(text)), tdt);
        QCOMPARE(int(TVitrakSettings::SummaryTimeFromText(text)), time);
        QCOMPARE(int(TVitrakSettings::SummaryDistFromText(text)), dist);
        QCOMPARE(int(TVitrakSettings::LapCalcFromText(text)), lap);
        QCOMPARE(int(TVitrakSettings::SearchSortFromText(text)), sort);
    }

    void integerList()
    {
        TIntegerList list;
        list.Add(5);
        list.Add(12);
        // AddText parses the text, appends the value and returns its index; the list already holds
        // two items, so the index is 2.
        QCOMPARE(list.AddText(QStringLiteral("-7")), 2);
        QCOMPARE(list.IndexOfText(QStringLiteral("12")), 1);
        QCOMPARE(list.IndexOf(99), -1);
        // Non-numeric text raises EConvertError and appends nothing, which the count of four after
        // one more append confirms.
        QVERIFY_THROWS_EXCEPTION(EConvertError, list.AddText(QStringLiteral("tolv")));
        TIntegerList other;
        other.Add(1);
        // AddList appends the other list's items after the existing ones, so its single item lands
        // at index 3.
        list.AddList(other);
        QCOMPARE(list.Count(), 4);
        QCOMPARE(list.Items(3), 1);
    }
};

// Runs without a GUI application object, since none of these tests needs one.
QTEST_GUILESS_MAIN(TstCoreModel)
#include "tst_coremodel.moc"
