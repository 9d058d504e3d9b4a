#include "CDialog.h"
#include "CourseReplay.h"
#include "CourseReplayInfo.h"
#include "NumericalEdit.h"
#include "TestAppDiary.h"
#include "TimeLabel.h"
#include "VitrakForms.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace
{
// A session on a course with a lap time (blank for a missing one) for each of its markers.
int AddRun(TestAppDiary& diary, const QString& date, const QString& duration, const QString& distance, int course,
           const QStringList& lapTimes)
{
    return diary.AddSession(QStringLiteral("Löpning"), date, duration, distance, QString::number(course), lapTimes);
}

const QString Run = QStringLiteral("Löpning");

QStringList Lines(const QListWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

// Two courses: a 10 km one with markers that replays, and one whose stored laps pass the time.
QList<int> Fill(TestAppDiary& diary)
{
    TVitrakApp* app = diary.app;
    const int good = diary.AddCourse(Run, "Ursvik", 10, 2, {"2.5", "5", "7.5"});
    const int bad = diary.AddCourse(Run, "Hellasgården", 5, 2, {"2.5"});
    AddRun(diary, "2006-05-01", "50.00", "10", good, {"12.00", "", "36.00"});
    AddRun(diary, "2006-05-02", "45.00", "10", good, {"", "", ""});
    const int broken = AddRun(diary, "2006-05-03", "30.00", "5", bad, {"12.00"});
    diary.Exec(QStringLiteral("update TrainingSessionLaps set LapTime = 31 where SessionNr = %1").arg(broken));
    // Opened again, as the next run of the program finds them: no course is held in memory.
    app->CloseDiary();
    app->OpenDiary();
    QList<int> found;
    app->SearchActivities({Run}, TSearchParams{}, found);
    return found;
}
} // namespace

class TstReplayWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        SetModalRunner({});
        DestroyVitrakForms();
    }

    void playedAsAUser()
    {
        TestAppDiary diary;
        const QList<int> found = Fill(diary);
        QStringList messages;
        const auto catchMessages = [&](QDialog& d) {
            for (const QObject* o : d.findChildren<QObject*>())
                for (const char* property : {"text", "plainText"})
                    if (const QString t = o->property(property).toString(); t.contains(QLatin1String("Replay")))
                        messages << t;
            return int(mrOk);
        };
        SetModalRunner(catchMessages);
        TfrmReplay w;
        w.ShowWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.LoadReplay(found);
        QCOMPARE(w.windowTitle(), QStringLiteral("Uppspelning"));
        QCOMPARE(w.cmbbxCourse->count(), 2);
        QVERIFY(w.cmbbxCourse->itemText(0).contains(QLatin1String("Ursvik")));
        // Stopped: the final result in the list, the clock at zero and the longest time beside it.
        QCOMPARE(w.tlblCurrent->text(), QStringLiteral("00.00"));
        QCOMPARE(w.tlblMax->text(), QStringLiteral("50.00"));
        QCOMPARE(Lines(w.lstbxPosition), QStringList({"2006-05-02: (45.00)", "2006-05-01: (50.00)"}));
        QVERIFY(w.bbtnForw->isEnabled() && !w.bbtnBack->isEnabled() && !w.bbtnPause->isEnabled() &&
                !w.bbtnStop->isEnabled());
        QVERIFY(!w.tmrControl->isActive());

        // The fastest speed by the keyboard: Ctrl+Alt+Ö from the default 5 up to 10, then no more.
        w.activateWindow();
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(&w, Qt::Key_Odiaeresis, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(w.trkbrSpeed->value(), 10);
        QCOMPARE(w.lblSpeed->text(), QStringLiteral("Uppspelnings&hastighet: 8000 ggr"));
        QVERIFY(!w.mnuiFaster->isEnabled());
        QCOMPARE(w.tmrControl->interval(), 50);

        // Forward plays on the timer; a tick moves the clock by 437 seconds.
        QTest::mouseClick(w.bbtnForw, Qt::LeftButton);
        QCOMPARE(w.Replay().State(), rsForward);
        QVERIFY(w.tmrControl->isActive());
        QVERIFY(w.bbtnPause->isEnabled() && !w.bbtnForw->isEnabled());
        QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(w.Replay().State(), rsPaused);
        QVERIFY(!w.tmrControl->isActive());
        const int paused = w.Replay().Clock();
        QCOMPARE(w.tlblCurrent->text(), TReplay::ClockText(paused));
        // One more tick of the timer.
        QTest::mouseClick(w.bbtnForw, Qt::LeftButton);
        QSignalSpy ticks(w.tmrControl, &QTimer::timeout);
        QVERIFY(ticks.wait(5000));
        QTest::mouseClick(w.bbtnPause, Qt::LeftButton);
        QVERIFY(w.Replay().Clock() >= paused + 437);

        // A click in the middle of the progress bar puts the clock at half the longest time, paused.
        QTest::mouseClick(w.pgsbrReplay, Qt::LeftButton, {}, QPoint(w.pgsbrReplay->width() / 2, 3));
        QCOMPARE(w.Replay().State(), rsPaused);
        const int half = w.Replay().Clock();
        QVERIFY(qAbs(half - 1500) <= 3000 / w.pgsbrReplay->width() + 1);
        QCOMPARE(w.tlblCurrent->text(), TReplay::ClockText(half));
        QCOMPARE(w.lstbxPosition->count(), 2);
        QVERIFY(w.lstbxPosition->item(0)->text().startsWith(QLatin1String("2006-05-02: ")));
        QVERIFY(w.lstbxPosition->item(0)->text().endsWith(QLatin1String(", 0")));
        QCOMPARE(w.pgsbrReplay->value(), half);
        // Both past two markers at 25 minutes.
        QCOMPARE(w.Replay().Bars()[0].Role, brBlue);
        QCOMPARE(w.Replay().Bars()[1].Role, brBlue);

        // The information window of the runner chosen in the list, pausing nothing it did not.
        QVERIFY(!w.mnuiInfo->isEnabled());
        const QRect second = w.lstbxPosition->visualItemRect(w.lstbxPosition->item(1));
        QTest::mouseClick(w.lstbxPosition->viewport(), Qt::LeftButton, {}, second.center());
        QVERIFY(w.mnuiInfo->isEnabled());
        QCOMPARE(w.Replay().Bars()[0].Role, brRed);
        QStringList laps;
        QString date;
        bool computed = false;
        bool noLaps = true;
        SetModalRunner([&](QDialog& d) {
            auto* info = qobject_cast<TfrmReplayInfo*>(&d);
            if (!info)
                return int(mrOk);
            info->show();
            date = info->edtDate->text();
            for (int i = 0; i < 20; ++i)
                if (info->numedtLaps[i]->isVisible())
                    laps << info->numedtLaps[i]->text();
            computed = info->numedtLapsC[1]->isChecked() && !info->numedtLapsC[0]->isChecked();
            noLaps = info->lblNoLaps->isVisible();
            QTest::keyClick(&d, Qt::Key_Enter);
            return d.result();
        });
        w.mnuiInfo->trigger();
        QCOMPARE(date, QStringLiteral("2006-05-01   -   50.00"));
        QCOMPARE(laps.size(), 3);
        QCOMPARE(laps[1], QStringLiteral("24.000"));
        QVERIFY(computed);
        QVERIFY(!noLaps);
        SetModalRunner(catchMessages);
        QCOMPARE(w.Replay().State(), rsPaused);

        // Stop: the clock to zero and the final result again.
        QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(w.Replay().State(), rsStopped);
        QCOMPARE(w.tlblCurrent->text(), QStringLiteral("00.00"));
        QVERIFY(!w.bbtnStop->isEnabled());

        // The course with a lap past its session's time says so and cannot be played; the first
        // one still can.
        QVERIFY(messages.isEmpty());
        w.cmbbxCourse->setFocus();
        QTest::keyClick(w.cmbbxCourse, Qt::Key_Down);
        QCOMPARE(w.cmbbxCourse->currentIndex(), 1);
        QCOMPARE(messages, QStringList({"Replay 12"}));
        QCOMPARE(w.lstbxPosition->count(), 0);
        QVERIFY(!w.bbtnForw->isEnabled() && !w.mnuiForw->isEnabled());
        QTest::mouseClick(w.bbtnForw, Qt::LeftButton);
        QCOMPARE(w.Replay().State(), rsStopped);
        QTest::keyClick(w.cmbbxCourse, Qt::Key_Up);
        QTest::mouseClick(w.bbtnForw, Qt::LeftButton);
        QCOMPARE(w.Replay().State(), rsForward);
        w.close();
        QVERIFY(!w.tmrControl->isActive());
    }

    void noCourseNoControls()
    {
        TestAppDiary diary;
        diary.AddSession(Run, "2006-05-05", "20.00", "5");
        QList<int> found;
        diary.app->SearchActivities({Run}, TSearchParams{}, found);
        TfrmReplay w;
        w.ShowWindow();
        w.LoadReplay(found);
        QCOMPARE(w.cmbbxCourse->count(), 0);
        QVERIFY(!w.pnlBottom->isEnabled() && !w.cmbbxCourse->isEnabled() && !w.chrtReplay->isEnabled());
        QVERIFY(!w.mnuiForw->isEnabled() && !w.mnuiFaster->isEnabled() && !w.mnuiSlower->isEnabled());
    }
};

QTEST_MAIN(TstReplayWindow)
#include "tst_replaywindow.moc"
