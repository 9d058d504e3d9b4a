/*
 * Drives the course-choosing dialog through a fixed diary of five courses. It checks which courses
 * the dialog lists for a kind, place and distance, how its track bar and OK button follow that
 * list, and what it hands back. Each test builds Courses before the dialog and calls SetCriteria
 * before show, since the list is expected to be in place once the dialog is shown. The last test
 * installs a modal runner so that the static Choose can be driven without a person. cleanup puts
 * the default modal behaviour back and destroys the forms after every test.
 */
#include "CDialog.h"
#include "ChooseCourse.h"
#include "TestAppDiary.h"
#include "TestQueries.h"
#include "VitrakForms.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace
{
const QString Run = QStringLiteral("Löpning");
const QString Bike = QStringLiteral("Cykling");

// A diary with courses of two kinds at places that share a word.
struct Courses {
    TestAppDiary diary;
    // Each field holds the number AddCourse returned, so it can be compared with
    // ChosenCourseNumber and TChosenCourse::Number.
    int slingan10, slingan5, bike10, ursvik10, norra10;
    Courses()
    {
        // Only slingan10 has lap markers, and it and norra10 alone have descriptions. The fourth
        // argument is the difficulty index; the tests below show 1 as "Lätt" and 0 as "Mycket
        // lätt". "Norra Slingan" contains "Slingan", so a place search for "Slingan" finds it too.
        slingan10 =
            diary.AddCourse(Run, QStringLiteral("Slingan"), 10, 1, {"2.5", "5", "7.5"}, {"Grus", "Backig"});
        slingan5 = diary.AddCourse(Run, QStringLiteral("Slingan"), 5, 2);
        bike10 = diary.AddCourse(Bike, QStringLiteral("Slingan"), 10, 3);
        ursvik10 = diary.AddCourse(Run, QStringLiteral("Ursvik"), 10, 4);
        norra10 = diary.AddCourse(Run, QStringLiteral("Norra Slingan"), 10, 0, {}, {"Asfalt"});
    }
};
} // namespace

class TstChooseCourse : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function and data row, so no runner set by one test and no form shown
    // by it reaches the next.
    void cleanup()
    {
        SetModalRunner({});
        DestroyVitrakForms();
    }

    void listsOnlyCoursesOfTheKindPlaceAndDistance_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("distance");
        QTest::addColumn<QStringList>("places");
        // Places are expected in the order Courses added the courses. With no place, the 10 km
        // runs Slingan, Ursvik and Norra Slingan all match. "10.00" finds the same courses as
        // "10", so the distance is not compared as plain text.
        QTest::newRow("kind, place and distance") << Run << "Slingan"
                                                  << "10" << QStringList{"Slingan", "Norra Slingan"};
        QTest::newRow("distance written with decimals") << Run << "Slingan"
                                                        << "10.00" << QStringList{"Slingan", "Norra Slingan"};
        QTest::newRow("another kind") << Bike << "Slingan"
                                      << "10" << QStringList{"Slingan"};
        QTest::newRow("no place sets no condition")
            << Run << ""
            << "10" << QStringList{"Slingan", "Ursvik", "Norra Slingan"};
        QTest::newRow("no distance sets no condition")
            << Run << "Slingan"
            << "" << QStringList{"Slingan", "Slingan", "Norra Slingan"};
        QTest::newRow("another distance") << Run << "Slingan"
                                          << "5" << QStringList{"Slingan"};
    }
    void listsOnlyCoursesOfTheKindPlaceAndDistance()
    {
        QFETCH(QString, kind);
        QFETCH(QString, place);
        QFETCH(QString, distance);
        QFETCH(QStringList, places);
        Courses c;
        TfrmChooseCourse d;
        d.SetCriteria(kind, place, distance);
        d.show();
        QStringList found;
        // Items() is the list the dialog built from the criteria; only its places are compared, in
        // order.
        for (const TCourseItem& item : d.Items())
            found << item.Place;
        QCOMPARE(found, places);
        QVERIFY(d.btnOK->isEnabled());
        // The track bar shows only when there is more than one course to step through, and its
        // maximum is the last index, e.g. 2 for the three places of "no place sets no condition".
        QCOMPARE(d.trkbrCourse->isVisible(), places.size() > 1);
        QCOMPARE(d.trkbrCourse->maximum(), int(places.size()) - 1);
        QCOMPARE(d.edtLocation->text(), places.first());
    }

    void withoutAMatchOnlyCancelCanClose()
    {
        Courses c;
        TfrmChooseCourse d;
        // No 7 km run exists, so the list is empty: OK is disabled, the track bar is hidden and
        // disabled, and its maximum stays 1 rather than count minus one.
        d.SetCriteria(Run, QStringLiteral("Slingan"), QStringLiteral("7"));
        d.show();
        QCOMPARE(d.moDescription->toPlainText(), QStringLiteral("< Ingen banbeskrivning passar >"));
        QCOMPARE(d.edtDifficulty->text(), QString());
        QVERIFY(!d.btnOK->isEnabled());
        QVERIFY(!d.trkbrCourse->isVisible());
        QVERIFY(!d.trkbrCourse->isEnabled());
        QCOMPARE(d.trkbrCourse->maximum(), 1);
        d.OkClick(); // even when reached another way, nothing is chosen
        QCOMPARE(d.ChosenCourseNumber(), QString());
        QCOMPARE(d.ChosenPlace(), QString());
    }

    void theTrackBarStepsThroughTheCoursesAndOkTakesTheShownOne()
    {
        Courses c;
        TfrmChooseCourse d;
        d.SetCriteria(Run, QStringLiteral("Slingan"), QStringLiteral("10"));
        d.show();
        QCOMPARE(d.edtDifficulty->text(), QStringLiteral("Lätt"));
        QCOMPARE(d.moDescription->toPlainText(), QStringLiteral("Grus\nBackig"));
        // Moving the track bar refills every shown field from that course: place, distance with
        // two decimals, difficulty and description.
        d.trkbrCourse->setValue(1);
        QCOMPARE(d.edtLocation->text(), QStringLiteral("Norra Slingan"));
        QCOMPARE(d.edtDistance->text(), QStringLiteral("10.00"));
        QCOMPARE(d.edtDifficulty->text(), QStringLiteral("Mycket lätt"));
        QCOMPARE(d.moDescription->toPlainText(), QStringLiteral("Asfalt"));
        d.trkbrCourse->setValue(0);
        d.btnOK->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.ChosenCourseNumber(), QString::number(c.slingan10));
        QCOMPARE(d.ChosenPlace(), QStringLiteral("Slingan"));
        QCOMPARE(d.ChosenDistance(), QStringLiteral("10.00"));
        // The list starts with an entry that must not survive: ChosenLaps replaces the content and
        // gives each marker with two decimals, 2.5 becoming "2.50".
        QStringList laps = {QStringLiteral("left over")};
        d.ChosenLaps(&laps);
        QCOMPARE(laps, QStringList({"2.50", "5.00", "7.50"}));
        // A null list raises EUIError with the code "ChooseCourse 01" instead of being written to.
        QCOMPARE(ErrorOf<EUIError>([&] { d.ChosenLaps(nullptr); }), QStringLiteral("ChooseCourse 01"));
    }

    // With only the kind set, bike10 alone matches and OkClick chooses it. A second showing with a
    // place no bike course has must clear that choice and the shown place.
    void aShowingForgetsTheEarlierChoice()
    {
        Courses c;
        TfrmChooseCourse d;
        d.SetCriteria(Bike, QString(), QString());
        d.show();
        d.OkClick();
        QCOMPARE(d.ChosenCourseNumber(), QString::number(c.bike10));
        d.hide();
        d.SetCriteria(Bike, QStringLiteral("Ursvik"), QString());
        d.show();
        QCOMPARE(d.ChosenCourseNumber(), QString());
        QCOMPARE(d.edtLocation->text(), QString());
    }

    void movingTheTrackBarBeforeAnyListIsAProgrammingError()
    {
        Courses c;
        TfrmChooseCourse d;
        // With no criteria set and no showing there is no list to step through, so TrackBarChange
        // raises EUIError "ChooseCourse 02".
        QCOMPARE(ErrorOf<EUIError>([&] { d.TrackBarChange(0); }), QStringLiteral("ChooseCourse 02"));
    }

    void chooseRunsTheSharedDialogThroughTheSeam_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }
    void chooseRunsTheSharedDialogThroughTheSeam()
    {
        QFETCH(bool, ok);
        Courses c;
        // The runner stands in for the modal loop. It must show the dialog itself so the list is
        // built, move to the second course and press OK or Cancel; its return value is the result
        // Choose sees. A dialog of any other class is rejected.
        SetModalRunner([ok](QDialog& dialog) {
            auto* d = qobject_cast<TfrmChooseCourse*>(&dialog);
            if (!d)
                return int(QDialog::Rejected);
            d->show();
            d->trkbrCourse->setValue(1);
            (ok ? d->btnOK : d->btnCancel)->click();
            return d->result();
        });
        TChosenCourse chosen;
        // With no place, the 10 km runs are Slingan, Ursvik and Norra Slingan, so index 1 is
        // ursvik10, which has no lap markers. Shared() gives the same dialog on both calls.
        QCOMPARE(TfrmChooseCourse::Choose(Run, QString(), QStringLiteral("10"), chosen), ok);
        QCOMPARE(TfrmChooseCourse::Shared(), TfrmChooseCourse::Shared());
        if (ok) {
            QCOMPARE(chosen.Number, QString::number(c.ursvik10));
            QCOMPARE(chosen.Place, QStringLiteral("Ursvik"));
            QCOMPARE(chosen.Distance, QStringLiteral("10.00"));
            QVERIFY(chosen.Laps.isEmpty());
        } else {
            // After Cancel, chosen is left without a number.
            QCOMPARE(chosen.Number, QString());
        }
    }
};

QTEST_MAIN(TstChooseCourse)
#include "tst_choosecourse.moc"
