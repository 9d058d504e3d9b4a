/*
 * Drives the month calendar block directly, then the analysis windows of the main window through
 * keys, menus, toolbar buttons and mouse clicks, checking what each shows for the current result
 * list. One main window, made in theWindowOverTheResultList on a fake server probe, is shared by
 * every later case that uses m_main. The sessions and the course those cases save stay in the
 * diary, so later cases count on them and on Qt Test running the slots in the order they are
 * declared. Modal dialogs are answered with yes throughout, so none of them waits for a person.
 */
#include "CDialog.h"
#include "Calendar.h"
#include "ClasshieTimeDist.h"
#include "CourseReplay.h"
#include "Frequency.h"
#include "Report.h"
#include "Summary.h"
#include "Records.h"
#include "Objectives.h"
#include "NumericalEdit.h"
#include "CompGrid.h"
#include "DatePicker.h"
#include "DefReg.h"
#include "FirstTimeSetup.h"
#include "Main.h"
#include "OrvelCalendar.h"
#include "SearchPage.h"
#include "TimeLabel.h"
#include "TestSettings.h"
#include "VitrakHelp.h"
#include "VitrakApp.h"
#include "VitrakForms.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QDate>
#include <QTest>
#include <QToolButton>

namespace
{
// Answers every engine-version question with the same fixed text; it is handed to CreateVitrakApp
// below.
class FakeProbe : public IServerProbe
{
public:
    std::optional<QString> EngineVersion() override { return QStringLiteral("LI-V6.3.11.33637 Firebird 3.0"); }
};

// The middle of a day's cell, or of the title band for day 0.
QPoint CellCentre(int day)
{
    // Day 0 is a point in the title band; other days count cells left to right in rows of seven
    // below it, 10 pixels into the cell. For day 29, 28 % 7 gives column 0 and 28 / 7 gives row 4,
    // so x = 10 and y = TitleHeight + 4 * CellSize + 10.
    if (day == 0)
        return {70, TOrvelCalendar::TitleHeight / 2};
    return {(day - 1) % 7 * TOrvelCalendar::CellSize + 10,
            TOrvelCalendar::TitleHeight + (day - 1) / 7 * TOrvelCalendar::CellSize + 10};
}

// A click on a radio button's mark, where a person clicks it (its middle may lie right of a short text).
void ClickRadio(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// A from-date typed into the search page as a person does, and left by Tab.
void TypeFromDate(TfrmMain& main, const QString& date)
{
    // Clearing first leaves only the from-date to limit the next search.
    main.SearchPage()->Clear();
    main.ShowPage(pgSearch);
    TDatePicker* edit = main.SearchPage()->wwdtpSearchDate1;
    // Focus is given with the Tab reason, as when a person tabs into the field, before the keys
    // are typed.
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(edit, date);
    QTest::keyClick(edit, Qt::Key_Tab);
}

QStringList Lines(const QPlainTextEdit* memo)
{
    // split on an empty text would give one empty line, so an empty memo gives no lines instead.
    return memo->toPlainText().isEmpty() ? QStringList() : memo->toPlainText().split(QLatin1Char('\n'));
}
} // namespace

// The month block, and the calendar and frequency windows opened from the main window over its
// result list.
class TstAnalysisWindows : public QObject
{
    Q_OBJECT
private:
    // Holds the settings folder the test runs on; it is released last in cleanupTestCase.
    std::unique_ptr<TestSettings> m_settings;
    // Made by theWindowOverTheResultList and kept for the later cases, which first check that it
    // exists.
    std::unique_ptr<TfrmMain> m_main;

private Q_SLOTS:
    void initTestCase()
    {
        m_settings = std::make_unique<TestSettings>();
        EnsureFirstTimeSetup(m_settings->Folder() + QStringLiteral("/Databases/"));
        // Every modal dialog is answered mrYes at once, so no case stops on a message.
        SetModalRunner([](QDialog&) { return int(mrYes); });
    }
    void cleanupTestCase()
    {
        // The main window goes before the application and forms it uses, and the settings go only
        // after all of them.
        m_main.reset();
        SetModalRunner({});
        DestroyVitrakApp();
        DestroyVitrakForms();
        m_settings.reset();
    }

    void hitTests_data()
    {
        // Each row gives a month, a point in a 141 by 120 block and the day expected there, with 0
        // for the title band and -1 for no day.
        QTest::addColumn<int>("month");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("day");
        QTest::newRow("title") << 5 << QPoint(100, 5) << 0;
        // The block places day 1 in the first column for any month, not under its weekday, so the
        // layout depends on the month alone.
        QTest::newRow("day 1, first column whatever the weekday") << 5 << QPoint(3, 21) << 1;
        QTest::newRow("day 7, last column") << 5 << QPoint(139, 39) << 7;
        QTest::newRow("day 8, second row") << 5 << QPoint(0, 40) << 8;
        QTest::newRow("31 May") << 5 << QPoint(45, 100) << 31;
        QTest::newRow("cell 32 is no day") << 5 << QPoint(65, 100) << -1;
        // No year is given to the block, so February always shows 29 days and cell 30 is the first
        // blank one.
        QTest::newRow("29 February in every year") << 2 << QPoint(5, 100) << 29;
        QTest::newRow("no 30 February") << 2 << QPoint(25, 100) << -1;
        QTest::newRow("31 April is no day") << 4 << QPoint(45, 100) << -1;
        // Right of the seventh column is no day, not the next row's first.
        QTest::newRow("right of the seventh column") << 1 << QPoint(140, 25) << -1;
    }
    void hitTests()
    {
        QFETCH(int, month);
        QFETCH(QPoint, at);
        QFETCH(int, day);
        TOrvelCalendar block;
        block.resize(141, 120);
        block.SetMonth(month);
        QCOMPARE(block.DayAt(at.x(), at.y()), day);
    }

    void marksDaysOverAllYears()
    {
        TOrvelCalendar block;
        block.SetMonth(5);
        // Only May dates count, from any year: 2007-06-05 falls out and the repeated 2007-05-05 is
        // one date, which leaves days 5 and 20 marked.
        const QStringList dates = {"2007-05-20", "2003-05-05", "2007-05-05", "2007-05-05", "2007-06-05"};
        block.SetDays(&dates);
        QCOMPARE(block.NrOfSelectedDays(), 2);
        QVERIFY(block.IsDaySelected(5) && block.IsDaySelected(20) && !block.IsDaySelected(6));
        QStringList list;
        // GetCurrentDates gives the month's distinct dates sorted; GetCurrentDates2 gives only
        // those on the given day.
        block.GetCurrentDates(&list);
        QCOMPARE(list, QStringList({"2003-05-05", "2007-05-05", "2007-05-20"}));
        block.GetCurrentDates2(5, &list);
        QCOMPARE(list, QStringList({"2003-05-05", "2007-05-05"}));
        QCOMPARE(block.MonthLabel(), QStringLiteral("Maj"));

        // A list with a date that is none is refused whole; the month keeps what it had.
        const QStringList bad = {"2008-05-01", "2008-02-30"};
        try {
            block.SetDays(&bad);
            QFAIL("a date that is none was taken");
        } catch (const EOrvelCalendar& e) {
            QCOMPARE(e.Message(), QStringLiteral("2008-02-30 is not a valid date"));
        }
        // Still 2, because the valid 2008-05-01 in the refused list marked nothing.
        QCOMPARE(block.NrOfSelectedDays(), 2);
        try {
            block.SetMonth(13);
            QFAIL("month 13 was taken");
        } catch (const EOrvelCalendar& e) {
            QCOMPARE(e.Message(), QStringLiteral("13 is not a valid month"));
        }
        // The refused month leaves the block on May.
        QCOMPARE(block.Month(), 5);
    }

    void clicksOnTheBlock()
    {
        TOrvelCalendar block;
        block.SetMonth(2);
        block.show();
        QSignalSpy header(&block, &TOrvelCalendar::HeaderClicked);
        QSignalSpy day(&block, &TOrvelCalendar::DayClicked);
        QTest::mouseClick(&block, Qt::LeftButton, {}, CellCentre(0));
        QCOMPARE(header.size(), 1);
        // A title click leaves 0 as the clicked mark.
        QCOMPARE(block.Clicked(), 0);
        QTest::mouseClick(&block, Qt::LeftButton, {}, CellCentre(29));
        QCOMPARE(day.size(), 1);
        // The day is the signal's second argument.
        QCOMPARE(day.at(0).at(1).toInt(), 29);
        // A blank cell fires nothing and only takes the clicked mark away.
        QTest::mouseClick(&block, Qt::LeftButton, {}, CellCentre(31));
        QCOMPARE(day.size(), 1);
        QCOMPARE(header.size(), 1);
        QCOMPARE(block.Clicked(), -1);
    }

    void theWindowOverTheResultList()
    {
        // The application is created on the fake probe before the main window is made.
        CreateVitrakApp(std::make_shared<FakeProbe>());
        m_main = std::make_unique<TfrmMain>();
        QSignalSpy opened(m_main.get(), &TfrmMain::DiaryOpened);
        m_main->show();
        // Showing the window opens the diary; the case waits up to 20 seconds for DiaryOpened
        // before it saves anything.
        QVERIFY(opened.wait(20000));
        TVitrakApp* app = GetVitrakApp();
        // Five Tennis sessions on four dates: two share 2007-05-20, and the leap day falls in
        // February of 2012.
        for (const char* date : {"2003-05-05", "2007-05-05", "2007-05-20", "2007-05-20", "2012-02-29"}) {
            const int nr = app->NewActivity(QStringLiteral("Tennis"));
            app->GetActivity(nr)->SetMain(QString::fromLatin1(date), QString(), QString(), QString());
            app->SaveActivity(nr);
        }
        m_main->SearchPage()->Clear();
        m_main->RunSearch();
        // A cleared search page lists every session, which is 5 here.
        QCOMPARE(m_main->ResultCount(), 5);

        // Opened by its key, as a person would.
        m_main->activateWindow();
        // Ctrl+7 goes to the active window, so the main window is made active first.
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        QTest::keyClick(m_main.get(), Qt::Key_7, Qt::ControlModifier);
        TfrmCalendar* calendar = m_main->CalendarWindow();
        QVERIFY(calendar && calendar->isVisible());
        QCOMPARE(calendar->windowTitle(), QStringLiteral("Kalender"));
        QCOMPARE(calendar->size(), QSize(595, 595));
        QCOMPARE(THelp::TopicAddress(calendar->HelpTopic()), QStringLiteral("calendar.htm"));
        // No day has been clicked yet, so the count is 0 even though days are marked.
        QCOMPARE(calendar->lblCount->text(), QStringLiteral("0 aktiviteter"));
        // May has days 5 and 20 marked from three dates, February has day 29, and January has
        // none.
        QCOMPARE(calendar->Block(5)->NrOfSelectedDays(), 2);
        QCOMPARE(calendar->Block(2)->NrOfSelectedDays(), 1);
        QCOMPARE(calendar->Block(1)->NrOfSelectedDays(), 0);

        QTest::mouseClick(calendar->Block(5), Qt::LeftButton, {}, CellCentre(0));
        QCOMPARE(calendar->lblDates->text(), QStringLiteral("Datum i Maj"));
        QCOMPARE(Lines(calendar->moDates), QStringList({"2003-05-05", "2007-05-05", "2007-05-20"}));
        // The count follows the listed dates: the two sessions of 2007-05-20 make one line, and
        // the label says 3.
        QCOMPARE(calendar->lblCount->text(), QStringLiteral("3 aktiviteter"));

        // A day in another block: only that cell stays marked as clicked.
        QTest::mouseClick(calendar->Block(2), Qt::LeftButton, {}, CellCentre(29));
        QCOMPARE(calendar->lblDates->text(), QStringLiteral("Datum för 29 Februari"));
        QCOMPARE(Lines(calendar->moDates), QStringList({"2012-02-29"}));
        QCOMPARE(calendar->lblCount->text(), QStringLiteral("1 aktivitet"));
        // Clicking a day in February takes the clicked mark off May's title.
        QCOMPARE(calendar->Block(5)->Clicked(), -1);
        QCOMPARE(calendar->Block(2)->Clicked(), 29);

        QTest::mouseClick(calendar->Block(5), Qt::LeftButton, {}, CellCentre(5));
        QCOMPARE(calendar->lblDates->text(), QStringLiteral("Datum för 5 Maj"));
        // Day 5 of May lists its two years, 2003 and 2007.
        QCOMPARE(Lines(calendar->moDates), QStringList({"2003-05-05", "2007-05-05"}));
        QCOMPARE(calendar->lblCount->text(), QStringLiteral("2 aktiviteter"));

        // Closed, it is only hidden and the same window comes back, filled anew from the list.
        calendar->close();
        QVERIFY(!calendar->isVisible());
        // The result is cleared before the next search, which from 2010-01-01 finds only
        // 2012-02-29.
        app->ClearResult();
        TypeFromDate(*m_main, QStringLiteral("2010-01-01"));
        m_main->RunSearch();
        QCOMPARE(m_main->ResultCount(), 1);
        m_main->CalendarClick();
        // After CalendarClick the main window still holds the same calendar object the key made.
        QCOMPARE(m_main->CalendarWindow(), calendar);
        QVERIFY(calendar->isVisible());
        // The window is refilled from the one-session list: May is now empty, February's day is
        // still marked, and the old clicked mark and date list are gone.
        QCOMPARE(calendar->Block(5)->NrOfSelectedDays(), 0);
        QCOMPARE(calendar->Block(2)->NrOfSelectedDays(), 1);
        QCOMPARE(calendar->Block(2)->Clicked(), -1);
        QVERIFY(calendar->moDates->toPlainText().isEmpty());
    }

    // "Frekvens" over the same result: opened by its key, a kind chosen with the mouse, the
    // choices kept under their key and a damaged stored choice taken as the first.
    void theFrequencyWindow()
    {
        QVERIFY(m_main);
        // The earlier case left a one-session list; clearing the result and the page brings back
        // all 5.
        GetVitrakApp()->ClearResult();
        m_main->SearchPage()->Clear();
        m_main->RunSearch();
        QCOMPARE(m_main->ResultCount(), 5);
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        QTest::keyClick(m_main.get(), Qt::Key_5, Qt::ControlModifier);
        TfrmFrequency* frequency = m_main->FrequencyWindow();
        QVERIFY(frequency && frequency->isVisible());
        QCOMPARE(THelp::TopicAddress(frequency->HelpTopic()), QStringLiteral("frequency.htm"));
        // The kind is chosen with the mouse through ClickRadio rather than by setting the button.
        ClickRadio(frequency->rgCalcType->button(TFrequency::fkMonth));
        QCOMPARE(frequency->CalcType(), int(TFrequency::fkMonth));
        // 2003-05-05, 2007-05-05, 2007-05-20 (twice) and 2012-02-29: May 2007 is the busiest month.
        QCOMPARE(frequency->lblMax->text(), QStringLiteral("2007-05"));
        QCOMPARE(frequency->lblMaxValue->text(), QStringLiteral("(3)"));
        QCOMPARE(frequency->lblFirstDate->text(), QStringLiteral("2003-05-05"));
        QCOMPARE(frequency->lblLastDate->text(), QStringLiteral("2012-02-29"));
        // Month bars start at January, whatever months the list covers.
        QCOMPARE(frequency->AxisLabel(0), QStringLiteral("Jan"));
        QVERIFY(frequency->grpShow->isEnabled());
        // Years: no averages, no separate years.
        ClickRadio(frequency->rgCalcType->button(TFrequency::fkYear));
        QCOMPARE(frequency->CalcType(), int(TFrequency::fkYear));
        QVERIFY(!frequency->grpShow->isEnabled());
        QVERIFY(!frequency->grpIndYears->isEnabled());
        QVERIFY(!frequency->lblMax->isVisible());
        // The first year bar is the earliest session's year, 2003.
        QCOMPARE(frequency->AxisLabel(0), QStringLiteral("2003"));
        ClickRadio(frequency->rgCalcType->button(TFrequency::fkWeekDay));
        // Button 1 of the separate-years group turns SeparateYears on; the week-day axis then
        // starts on Monday.
        ClickRadio(frequency->rgIndYears->button(1));
        QVERIFY(frequency->SeparateYears());
        QCOMPARE(frequency->AxisLabel(0), QStringLiteral("Måndag"));
        frequency->close();
        QVERIFY(!frequency->isVisible());
    }

    // "Summering" by its key and by its toolbar button: made once, kept when closed, and empty again
    // with the season reset each time it is shown.
    void theSummaryWindow()
    {
        QVERIFY(m_main);
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        QTest::keyClick(m_main.get(), Qt::Key_3, Qt::ControlModifier);
        TfrmSummary* summary = m_main->SummaryWindow();
        QVERIFY(summary && summary->isVisible());
        QCOMPARE(summary->windowTitle(), QStringLiteral("Summering"));
        QCOMPARE(summary->size(), QSize(612, 407));
        QCOMPARE(THelp::TopicAddress(summary->HelpTopic()), QStringLiteral("summary.htm"));
        QCOMPARE(summary->cplxgrdSummary->Cells(0, 0), QStringLiteral("År"));
        summary->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(summary));
        // The to-month edit is focused and its text selected, so the typed 2 replaces it.
        summary->numedtToMonth->setFocus(Qt::TabFocusReason);
        summary->numedtToMonth->selectAll();
        QTest::keyClicks(summary->numedtToMonth, QStringLiteral("2"));
        QTest::keyClick(summary->numedtToMonth, Qt::Key_Tab);
        // The typed month stays as long as the window is open.
        QCOMPARE(summary->numedtToMonth->text(), QStringLiteral("2"));
        summary->close();
        QVERIFY(!summary->isVisible());

        auto* button = m_main->findChild<QToolButton*>(QStringLiteral("tbtnSummary"));
        QVERIFY(button);
        QCOMPARE(button->toolTip(), QStringLiteral("Visa summeringsdialogen"));
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(m_main->SummaryWindow(), summary);
        QVERIFY(summary->isVisible());
        // Shown again from the button, the to-month is back at the current month, not the 2 typed
        // before.
        QCOMPARE(summary->numedtToMonth->text(), QString::number(QDate::currentDate().month()));
        summary->close();
    }

    // "Personbästa" by its key and by its toolbar button: made once and kept when closed.
    void theRecordsWindow()
    {
        QVERIFY(m_main);
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        QTest::keyClick(m_main.get(), Qt::Key_2, Qt::ControlModifier);
        TfrmRecords* records = m_main->RecordWindow();
        QVERIFY(records && records->isVisible());
        QCOMPARE(records->windowTitle(), QStringLiteral("Personbästa"));
        QCOMPARE(THelp::TopicAddress(records->HelpTopic()), QStringLiteral("personal.htm#TDT"));
        records->close();
        QVERIFY(!records->isVisible());

        auto* button = m_main->findChild<QToolButton*>(QStringLiteral("tbtnRecord"));
        QVERIFY(button);
        QCOMPARE(button->toolTip(), QStringLiteral("Visa personbästadialogen"));
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        // The button shows the window the key made.
        QCOMPARE(m_main->RecordWindow(), records);
        QVERIFY(records->isVisible());
        records->close();
    }

    // "Målsättningar" from the toolbar, made once and kept, on the diary's goals.
    void theObjectivesWindow()
    {
        QVERIFY(m_main);
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        auto* button = m_main->findChild<QToolButton*>(QStringLiteral("tbtnObjectives"));
        QVERIFY(button);
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        TfrmObjectives* objectives = m_main->ObjectivesWindow();
        QVERIFY(objectives && objectives->isVisible());
        QCOMPARE(objectives->windowTitle(), QStringLiteral("Målsättningar"));
        QCOMPARE(THelp::TopicAddress(objectives->HelpTopic()), QStringLiteral("objectives.htm"));
        objectives->close();
        QVERIFY(!objectives->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(m_main->ObjectivesWindow(), objectives);
        QVERIFY(objectives->isVisible());
        objectives->close();
    }

    // "Uppspelning" from the menu item, by the keyboard as a person opens it, and from its toolbar
    // button: made once, and every opening races the result list as it stands then.
    void theReplayWindow()
    {
        QVERIFY(m_main);
        TVitrakApp* app = GetVitrakApp();
        const QString run = QStringLiteral("Löpning");
        // A course named after the run's kind, with markers at 2.5, 5 and 7.5; both runs are tied
        // to it by its number.
        const int course = app->NewCourse();
        app->SetCourseData(course, run, 2, 10, QStringLiteral("Ursvik"));
        const QStringList markers{"2.5", "5", "7.5"};
        app->SetCourseLaps(course, &markers);
        app->SaveCourse(course);
        // Each call saves one session of distance 10 on the course; the sessions differ only in
        // date and duration.
        const auto addRun = [&](const char* date, const char* duration) {
            const int nr = app->NewActivity(run);
            auto* session = dynamic_cast<TTimeDistanceActivity*>(app->GetActivity(nr));
            session->SetMain(QString::fromLatin1(date), QStringLiteral("Ursvik"), QString(), QString());
            session->SetDuration(QString::fromLatin1(duration));
            session->SetDistance(QStringLiteral("10"));
            session->SetCourseNr(QString::number(course));
            // A run on a course has a lap for each marker; without times they are computed.
            const QStringList blank(markers.size(), QString());
            session->SetLaps(&blank, &blank);
            app->SaveActivity(nr);
        };
        addRun("2006-05-01", "50.00");
        addRun("2006-05-02", "45.00");
        app->ClearResult();
        m_main->SearchPage()->Clear();
        m_main->RunSearch();
        // The five Tennis sessions and the two runs.
        QCOMPARE(m_main->ResultCount(), 7);

        // Visa, then the item's letter.
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        // No replay window exists until the menu opens it.
        QVERIFY(!m_main->ReplayWindow());
        // Alt+V opens the Visa menu as the active popup, and E in it picks the replay item.
        QTest::keyClick(m_main.get(), Qt::Key_V, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QTest::keyClick(menu, Qt::Key_E);
        TfrmReplay* replay = m_main->ReplayWindow();
        QVERIFY(replay && replay->isVisible());
        QCOMPARE(replay->windowTitle(), QStringLiteral("Uppspelning"));
        QCOMPARE(THelp::TopicAddress(replay->HelpTopic()), QStringLiteral("replay.htm"));
        // One course is offered, the one saved above, and both runs are listed on it.
        QCOMPARE(replay->cmbbxCourse->count(), 1);
        QVERIFY(replay->cmbbxCourse->currentText().contains(QLatin1String("Ursvik")));
        QCOMPARE(replay->lstbxPosition->count(), 2);
        QCOMPARE(replay->lstbxPosition->item(0)->text(), QStringLiteral("2006-05-02: (45.00)"));
        QVERIFY(replay->bbtnForw->isEnabled());
        replay->close();
        QVERIFY(!replay->isVisible());

        // A list from the second run on, opened by the button: the same window, one runner.
        app->ClearResult();
        TypeFromDate(*m_main, QStringLiteral("2006-05-02"));
        m_main->RunSearch();
        // From 2006-05-02 on, the list holds the second run and four Tennis sessions.
        QCOMPARE(m_main->ResultCount(), 5);
        auto* button = m_main->findChild<QToolButton*>(QStringLiteral("tbtnReplay"));
        QVERIFY(button);
        QCOMPARE(button->toolTip(), QStringLiteral("Visa uppspelningsdialogen"));
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(m_main->ReplayWindow(), replay);
        QVERIFY(replay->isVisible());
        QCOMPARE(replay->lstbxPosition->count(), 1);
        QCOMPARE(replay->lstbxPosition->item(0)->text(), QStringLiteral("2006-05-02: (45.00)"));
        // With one runner, tlblMax shows that runner's 45.00.
        QCOMPARE(replay->tlblMax->text(), QStringLiteral("45.00"));
        replay->close();
    }

    // "Rapport" by its key and by its toolbar button: one window, kept when closed, and read anew
    // from the result list as it stands each time it is opened.
    void theReportWindow()
    {
        QVERIFY(m_main);
        TVitrakApp* app = GetVitrakApp();
        app->ClearResult();
        m_main->SearchPage()->Clear();
        m_main->RunSearch();
        // Earlier cases may have added sessions to the diary; the window charts whatever is listed.
        const int listed = m_main->ResultCount();
        QVERIFY(listed >= 5);
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        QTest::keyClick(m_main.get(), Qt::Key_6, Qt::ControlModifier);
        TfrmReport* report = m_main->ReportWindow();
        QVERIFY(report && report->isVisible());
        QCOMPARE(report->windowTitle(), QStringLiteral("Rapport"));
        QCOMPARE(THelp::TopicAddress(report->HelpTopic()), QStringLiteral("chart.htm"));
        // The chart has one row per listed session.
        QCOMPARE(report->Graphs().RowCount(), listed);
        QVERIFY(report->lstbxChart->count() > 0);
        report->close();
        QVERIFY(!report->isVisible());

        app->ClearResult();
        // From 2007-05-06 on, the list holds the two sessions of 2007-05-20 and the one of
        // 2012-02-29.
        TypeFromDate(*m_main, QStringLiteral("2007-05-06"));
        m_main->RunSearch();
        QCOMPARE(m_main->ResultCount(), 3);
        auto* button = m_main->findChild<QToolButton*>(QStringLiteral("tbtnReport"));
        QVERIFY(button);
        QCOMPARE(button->toolTip(), QStringLiteral("Visa rapportdialogen"));
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(m_main->ReportWindow(), report);
        QVERIFY(report->isVisible());
        QCOMPARE(report->Graphs().RowCount(), 3);
        // The first row's date is held as a Julian day number; 2007-05-20 is the earliest listed
        // date.
        QCOMPARE(report->Graphs().Value(false, ciDate, 0), double(QDate(2007, 5, 20).toJulianDay()));
        report->close();
    }

    // The three choices are kept under "\ActivityStyle"; one that cannot be read, or lies outside
    // its group, is the first.
    void storedChoices_data()
    {
        // Each row writes a stored CalcType text and names the kind the window must start with.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("kind");
        QTest::newRow("days") << "3" << 3;
        QTest::newRow("not a number") << "Dag" << 0;
        // A value outside the group, above or below it, falls back to kind 0 just as an unreadable
        // one does.
        QTest::newRow("past the last") << "9" << 0;
        QTest::newRow("below the first") << "-1" << 0;
    }
    void storedChoices()
    {
        QFETCH(QString, stored);
        QFETCH(int, kind);
        TestSettings::Write(TRegistryRoot::HKEY_CURRENT_USER, QStringLiteral("\\ActivityStyle"),
                            QStringLiteral("CalcType"), stored);
        {
            // A window of its own, not the main window's, so it reads the stored value as it is
            // made.
            TfrmFrequency frequency;
            QCOMPARE(frequency.CalcType(), kind);
            frequency.show();
            ClickRadio(frequency.rgCalcType->button(TFrequency::fkWeekNr));
            QCOMPARE(frequency.CalcType(), int(TFrequency::fkWeekNr));
        }
        TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
        QVERIFY(reg.OpenKey(QStringLiteral("\\ActivityStyle"), false));
        // The click on the week-number kind replaced the stored text in every row.
        QCOMPARE(reg.ReadInteger(QStringLiteral("CalcType")), int(TFrequency::fkWeekNr));
    }

    // An empty result list opens the window empty, without a message.
    void anEmptyResultOpensEmpty()
    {
        QVERIFY(m_main);
        GetVitrakApp()->ClearResult();
        // From 2030-01-01 nothing is found, so the calendar opens over an empty list.
        TypeFromDate(*m_main, QStringLiteral("2030-01-01"));
        m_main->RunSearch();
        QCOMPARE(m_main->ResultCount(), 0);
        int messages = 0;
        // This runner counts every modal dialog opened while the calendar opens.
        SetModalRunner([&](QDialog&) {
            ++messages;
            return int(mrYes);
        });
        m_main->CalendarClick();
        // The plain mrYes runner is put back before the checks, so a failed compare does not leave
        // the counting runner in place.
        SetModalRunner([](QDialog&) { return int(mrYes); });
        QCOMPARE(messages, 0);
        // All twelve month blocks have no marked day.
        for (int m = 1; m <= 12; ++m)
            QCOMPARE(m_main->CalendarWindow()->Block(m)->NrOfSelectedDays(), 0);
    }
};

// QTEST_MAIN makes the program's main, which creates the application object and runs the slots in
// declared order.
QTEST_MAIN(TstAnalysisWindows)
#include "tst_analysiswindows.moc"
