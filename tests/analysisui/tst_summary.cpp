/*
 * Tests the summary window by driving it as a person would. A diary is filled through the
 * application, a season is typed into the four month and day edits, and Ctrl+O searches; the year
 * grid, its separate total grid, the menu states, the registry entries and the printed PDF are
 * then checked. Modal dialogs are answered by SetModalRunner callbacks, and the Shown helper shows
 * and activates the window so that its shortcuts reach it. Each test builds its own TestAppDiary
 * and window, and cleanup removes everything a test leaves behind.
 */
#include "ActivityName.h"
#include "CDialog.h"
#include "CompGrid.h"
#include "DefReg.h"
#include "NumericalEdit.h"
#include "PrintTtl.h"
#include "RegistryKeys.h"
#include "Sorting.h"
#include "Summary.h"
#include "TestAppDiary.h"
#include "TestGridClicks.h"
#include "TestPdf.h"
#include "VitrakForms.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace
{
const QString ColumnsKey = QStringLiteral("\\Software\\Orvel\\Vitrak\\Settings\\SummaryColumns");

// Sessions of three kinds over four years, 2020 holding none: tennis summed in hours, canoeing
// in km and skating (never trained) in hours.
void AddSessions(TestAppDiary& diary)
{
    // The session gets only its date; the value goes to the first of the three casts that
    // succeeds, as a distance or a duration, and a kind matching none of them gets no value.
    const auto add = [&](const QString& kind, const QString& date, const QString& value) {
        const int nr = diary.app->NewActivity(kind);
        TActivity* session = diary.app->GetActivity(nr);
        session->SetMain(date, QString(), QString(), QString());
        if (auto* run = dynamic_cast<TTimeDistanceActivity*>(session))
            run->SetDistance(value);
        else if (auto* time = dynamic_cast<TTimeActivity*>(session))
            time->SetDuration(value);
        else if (auto* distance = dynamic_cast<TDistanceActivity*>(session))
            distance->SetDistance(value);
        diary.app->SaveActivity(nr);
    };
    // The two 45-minute tennis sessions of 2018 sum to 90 minutes, which the grid shows as 1.30 in
    // hours and minutes; with the 30 minutes of 2021 the tennis total is 2.00.
    add(QStringLiteral("Tennis"), QStringLiteral("2018-03-01"), QStringLiteral("45"));
    add(QStringLiteral("Tennis"), QStringLiteral("2018-06-01"), QStringLiteral("45"));
    // The 20 December trip is the one that a season ending on 14 December leaves out, which drops
    // canoeing from 7.5 to 2.0 km in the printed totals.
    add(QStringLiteral("Kanot"), QStringLiteral("2019-12-20"), QStringLiteral("5.5"));
    add(QStringLiteral("Kanot"), QStringLiteral("2019-02-20"), QStringLiteral("2"));
    add(QStringLiteral("Tennis"), QStringLiteral("2021-01-10"), QStringLiteral("30"));
    add(QStringLiteral("Löpning"), QStringLiteral("2021-05-01"), QStringLiteral("10"));
    const QStringList codes{"TEN", "CAN", "SKA", "RUN"};
    diary.app->ActivityNames()->SetSummaryCodes(&codes);
}

// A month or day typed as a person does: the old text selected, the new typed, Tab to leave.
void Type(TNumericalEdit* edit, const QString& text)
{
    // The old text is selected first so that typing replaces it, and the final Tab moves the focus
    // out, which is when the window checks and corrects the value.
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    // keyClicks with an empty string would type nothing and leave the selection in place, so
    // Delete is used to clear it.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

// The order is from-month, from-day, to-month, to-day; {"12", "1", "2", "28"} means 1 December to
// 28 February, and each month is left before its day is typed.
void TypeSeason(TfrmSummary& w, const QStringList& season)
{
    Type(w.numedtFromMonth, season[0]);
    Type(w.numedtFromDay, season[1]);
    Type(w.numedtToMonth, season[2]);
    Type(w.numedtToDay, season[3]);
}

// Every row of the grid, cells joined by "|".
QStringList Rows(const TComplexGrid* grid, int from)
{
    // from is the first row read; passing 1 skips the title row.
    QStringList rows;
    for (int row = from; row < grid->RowCount(); ++row)
        rows << grid->Rows(row).join(QLatin1Char('|'));
    return rows;
}

// Title cells hold the name, "\r" and the unit, so only the part before the first "\r" is
// compared; "Tennis\r (tim)" matches "Tennis", and -1 means no such column.
int ColumnOf(const TComplexGrid* grid, const QString& firstLine)
{
    for (int col = 0; col < grid->ColCount(); ++col)
        if (grid->Cells(col, 0).section(QLatin1Char('\r'), 0, 0) == firstLine)
            return col;
    return -1;
}

// The window, shown and active, so that its keys and the edits' leaving work as for a person.
class Shown
{
public:
    // The member window is already constructed when this body runs; the wait makes the key clicks
    // sent to the window act as its shortcuts.
    Shown()
    {
        w.ShowWindow();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
    TfrmSummary w;
};
} // namespace

class TstSummary : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Clearing the runner matters because the callbacks capture locals of the finished test by
    // reference and would dangle if a later dialog called them.
    void cleanup()
    {
        SetModalRunner({});
        DestroyVitrakForms();
    }

    // Before any search the grid holds its title row and one empty row, skating has a column
    // although it was never trained, and the season runs from 1 January to today.
    void opensEmptyWithItsColumns()
    {
        TestAppDiary diary;
        AddSessions(diary);
        Shown s;
        TfrmSummary& w = s.w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Summering"));
        QCOMPARE(w.HelpTopic(), 39);
        QCOMPARE(w.cplxgrdSummary->Rows(0),
                 QStringList({"År", "Kanot\r (km)", "Löpning\r (km)", "Skridskor\r (tim)", "Tennis\r (tim)"}));
        QCOMPARE(w.cplxgrdTotal->Rows(0), QStringList({"Totalt", "", "", "", ""}));
        QCOMPARE(w.cplxgrdSummary->RowCount(), 2);
        const QDate today = QDate::currentDate();
        QCOMPARE(QStringList({w.numedtFromMonth->text(), w.numedtFromDay->text(), w.numedtToMonth->text(),
                              w.numedtToDay->text()}),
                 QStringList({"1", "1", QString::number(today.month()), QString::number(today.day())}));
        QVERIFY(w.mnuiSearch->isEnabled() && w.mnuiClear->isEnabled());
        QVERIFY(!w.mnuiSort->isEnabled() && !w.mnuiPrint->isEnabled() && !w.mnuiPreview->isEnabled());
        QVERIFY(w.mnuiSettings->isEnabled());
    }

    // Leaving a month edit limits the day beside it to that month's days in a leap year.
    void monthCapsTheDay_data()
    {
        // dayFirst decides whether the day is typed before the month; leaving the month must then
        // cap a day that is already there.
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("day");
        QTest::addColumn<bool>("dayFirst");
        QTest::addColumn<QString>("shownMonth");
        QTest::addColumn<QString>("shownDay");
        // February allows 29 whatever the current year, because the cap follows a leap year.
        QTest::newRow("February has 29 days") << "2" << "31" << false << "2" << "29";
        QTest::newRow("April has 30") << "4" << "31" << false << "4" << "30";
        QTest::newRow("December has 31") << "12" << "31" << false << "12" << "31";
        // Out-of-range months are moved to the nearest month: 13 becomes 12, while 0 and an empty
        // month both become 1.
        QTest::newRow("month 13 is December") << "13" << "31" << false << "12" << "31";
        QTest::newRow("month 0 is January") << "0" << "31" << false << "1" << "31";
        QTest::newRow("an empty month is January") << "" << "31" << false << "1" << "31";
        QTest::newRow("a day typed before the month") << "2" << "30" << true << "2" << "29";
        // A day of 0 becomes 1.
        QTest::newRow("day 0 is the first") << "6" << "0" << false << "6" << "1";
    }
    void monthCapsTheDay()
    {
        QFETCH(QString, month);
        QFETCH(QString, day);
        QFETCH(bool, dayFirst);
        QFETCH(QString, shownMonth);
        QFETCH(QString, shownDay);
        TestAppDiary diary;
        Shown s;
        TfrmSummary& w = s.w;
        if (dayFirst)
            Type(w.numedtToDay, day);
        Type(w.numedtToMonth, month);
        if (!dayFirst)
            Type(w.numedtToDay, day);
        QCOMPARE(w.numedtToMonth->text(), shownMonth);
        QCOMPARE(w.numedtToDay->text(), shownDay);
    }

    // "&Sök" by its key: a row for every year from the first to the last, years without sessions
    // included, and the bold totals below.
    void searchShowsTheYears_data()
    {
        // rows holds the grid rows from row 1 with cells joined by "|"; totals holds the single
        // row of the total grid.
        QTest::addColumn<QStringList>("season");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("totals");
        // 2020 gets an empty row because the years run from the first year found to the last;
        // skating, empty in every year, totals 0.00 once anything was found.
        QTest::newRow("the whole year") << QStringList{"1", "1", "12", "31"}
                                        << QStringList{"2018||||1.30", "2019|7.5|||", "2020||||",
                                                       "2021||10.00||0.30"}
                                        << "Totalt|7.5|10.00|0.00|2.00";
        // A season running past the new year takes both ends within each calendar year: 2019 keeps
        // its February and its December trip, so the row reads 7.5; 2018 drops out, since its
        // tennis was in March and June.
        QTest::newRow("1 December to 28 February")
            << QStringList{"12", "1", "2", "28"} << QStringList{"2019|7.5|||", "2020||||", "2021||||0.30"}
            << "Totalt|7.5|0.00|0.00|0.30";
        // When nothing is found, a single empty row and an empty total row are shown.
        QTest::newRow("no session in the season") << QStringList{"7", "1", "8", "31"} << QStringList{"||||"}
                                                   << "Totalt||||";
    }
    void searchShowsTheYears()
    {
        QFETCH(QStringList, season);
        QFETCH(QStringList, rows);
        QFETCH(QString, totals);
        TestAppDiary diary;
        AddSessions(diary);
        Shown s;
        TfrmSummary& w = s.w;
        TypeSeason(w, season);
        QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(Rows(w.cplxgrdSummary, 1), rows);
        QCOMPARE(w.cplxgrdTotal->Rows(0).join(QLatin1Char('|')), totals);
        // Whether anything was found is read from the expected first row; the year count and the
        // sort, print and preview items all follow it, while the settings item stays enabled.
        const bool any = rows.first() != QStringLiteral("||||");
        QCOMPARE(w.YearCount() > 0, any);
        QCOMPARE(w.mnuiSort->isEnabled(), any);
        QCOMPARE(w.mnuiPrint->isEnabled(), any);
        QCOMPARE(w.mnuiPreview->isEnabled(), any);
        QVERIFY(w.mnuiSettings->isEnabled());
    }

    // Sorting by a title click or through the dialog keeps the year the person selected.
    void sortingKeepsTheSelectedYear()
    {
        TestAppDiary diary;
        AddSessions(diary);
        Shown s;
        TfrmSummary& w = s.w;
        TypeSeason(w, {"1", "1", "12", "31"});
        QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
        TComplexGrid* grid = w.cplxgrdSummary;
        // Row 1 holds 2018, so row 2 selects 2019, which the following checks track through every
        // sort.
        ClickRow(grid, 2);
        QCOMPARE(grid->Cells(0, grid->Row()), QStringLiteral("2019"));

        // The first header click sorts ascending: 0.30 in 2021 before 1.30 in 2018, then the years
        // without tennis in their earlier order.
        const int tennis = ColumnOf(grid, QStringLiteral("Tennis"));
        ClickHeader(grid, tennis);
        QCOMPARE(Rows(grid, 1), QStringList({"2021||10.00||0.30", "2018||||1.30", "2019|7.5|||", "2020||||"}));
        QCOMPARE(grid->Cells(0, grid->Row()), QStringLiteral("2019"));
        // Again: descending, the years without tennis (no number) first, in the order before.
        ClickHeader(grid, tennis);
        QCOMPARE(Rows(grid, 1), QStringList({"2019|7.5|||", "2020||||", "2018||||1.30", "2021||10.00||0.30"}));
        QCOMPARE(grid->Cells(0, grid->Row()), QStringLiteral("2019"));

        // The dialog: years descending; the choice is remembered under the window's key.
        SetModalRunner([](QDialog& d) {
            auto* sort = qobject_cast<TfrmSort*>(&d);
            if (!sort)
                return int(QDialog::Rejected);
            sort->show();
            sort->cmbbxSortCol[0]->setCurrentText(QStringLiteral("År"));
            sort->cmbbxSortMode[0]->setCurrentText(QStringLiteral("Numeriskt"));
            sort->cmbbxSortDir[0]->setCurrentText(QStringLiteral("Fallande"));
            sort->cmbbxSortCol[1]->setCurrentIndex(0);
            sort->btnOk->click();
            return sort->result();
        });
        // Ctrl+R opens the sort dialog.
        QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(Rows(grid, 1).size(), 4);
        QCOMPARE(grid->Cells(0, 1), QStringLiteral("2021"));
        QCOMPARE(grid->Cells(0, 4), QStringLiteral("2018"));
        QCOMPARE(grid->Cells(0, grid->Row()), QStringLiteral("2019"));
        TDefRegistry reg;
        QVERIFY(reg.OpenKey(RegKeys::SummarySortKey, false));
        QCOMPARE(reg.ReadString(QStringLiteral("SortCol1")), QStringLiteral("År"));
        QCOMPARE(reg.ReadString(QStringLiteral("SortDir1")), QStringLiteral("Fallande"));
    }

    // A kind's column width is kept under its display name, which the person may write with "/"
    // or "\": neither may make a key of its own, and the width comes back under the new name.
    void widthsKeptUnderAnyKindName()
    {
        TestAppDiary diary;
        AddSessions(diary);
        // The name holds both "/" and "\\", the two characters that would otherwise split a
        // registry value name into keys.
        const QString odd = QStringLiteral("Löp/ning\\x");
        {
            Shown s;
            TfrmSummary& w = s.w;
            QStringList names;
            diary.app->GetActivityNames(&names);
            // The rename goes through the application while the window is open, and the column
            // title follows it.
            names[names.indexOf(QStringLiteral("Löpning"))] = odd;
            diary.app->UpdateActivityNames(&names);
            const int col = ColumnOf(w.cplxgrdSummary, odd);
            QVERIFY(col > 0);
            QCOMPARE(w.cplxgrdSummary->Cells(col, 0), odd + QStringLiteral("\r (km)"));
            // By default the title and a five-digit total fit.
            const int fresh = w.cplxgrdSummary->ColWidths(col);
            QVERIFY(fresh >= 70);
            QVERIFY(fresh > QFontMetrics(w.cplxgrdSummary->horizontalHeader()->font()).horizontalAdvance(odd));
            QVERIFY(fresh > QFontMetrics(w.cplxgrdTotal->font()).horizontalAdvance(QStringLiteral("00000.00")));
            // A width set on the year grid is copied to the total grid's column; the year column
            // set to 5 is later found stored as 20.
            w.cplxgrdSummary->SetColWidths(col, 123);
            w.cplxgrdSummary->SetColWidths(0, 5);
            QCOMPARE(w.cplxgrdTotal->ColWidths(col), 123);
        }
        TDefRegistry reg;
        QVERIFY(reg.OpenKey(ColumnsKey, false));
        // "/" is stored as %2F and "\\" as %5C, followed by "Width"; the check below confirms that
        // no subkey named after the part before the slash was made.
        QVERIFY(reg.GetValueNames().contains(QStringLiteral("Löp%2Fning%5CxWidth")));
        QCOMPARE(reg.ReadInteger(QStringLiteral("Löp%2Fning%5CxWidth")), 123);
        QCOMPARE(reg.ReadInteger(QStringLiteral("ÅrWidth")), 20);
        QVERIFY(!reg.KeyExists(ColumnsKey + QStringLiteral("\\Löp")));

        // A new window reads the stored widths at construction, before it is shown.
        TfrmSummary again;
        const int col = ColumnOf(again.cplxgrdSummary, odd);
        QCOMPARE(again.cplxgrdSummary->ColWidths(col), 123);
        QCOMPARE(again.cplxgrdSummary->ColWidths(0), 20);
        QCOMPARE(again.cplxgrdTotal->ColWidths(col), 123);
    }

    // A changed unit rebuilds the titles and empties the result; the diary closing empties it too.
    void followsTheApplication()
    {
        TestAppDiary diary;
        AddSessions(diary);
        Shown s;
        TfrmSummary& w = s.w;
        TypeSeason(w, {"1", "1", "12", "31"});
        QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(w.YearCount(), 4);
        // Changing the settings rebuilds the titles with the new time unit and empties the result,
        // leaving two rows.
        TVitrakSettingsRec rec = diary.app->GetSettings();
        rec.SummaryTime = 1;
        diary.app->SetSettings(rec);
        QCOMPARE(w.YearCount(), 0);
        QCOMPARE(w.cplxgrdSummary->Cells(ColumnOf(w.cplxgrdSummary, QStringLiteral("Tennis")), 0),
                 QStringLiteral("Tennis\r (min)"));
        QCOMPARE(w.cplxgrdSummary->RowCount(), 2);
        QVERIFY(!w.mnuiSort->isEnabled());
        // A search after the change gives tennis in minutes: 90 for 2018 and 120 in total.
        QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(w.cplxgrdSummary->Rows(1).last(), QStringLiteral("90"));
        QCOMPARE(w.cplxgrdTotal->Rows(0).last(), QStringLiteral("120"));

        // Closing the diary for a user switch clears the result and disables printing, leaving the
        // title row and one blank row.
        diary.app->CloseForUserSwitch();
        QCOMPARE(w.YearCount(), 0);
        QVERIFY(!w.mnuiPrint->isEnabled());
        QCOMPARE(w.cplxgrdSummary->RowCount(), 2);
        QCOMPARE(w.cplxgrdSummary->Rows(1).join(QString()), QString());
    }

    // The totals stay under their years when the person moves right through a table wider than
    // the window, and a widened column widens its total.
    void totalsFollowTheYears()
    {
        TestAppDiary diary;
        AddSessions(diary);
        Shown s;
        TfrmSummary& w = s.w;
        // At 350 pixels wide the table is wider than the window, so four Right presses from the
        // first column must scroll it; the total grid's scroll bar has to match.
        w.resize(350, 300);
        TypeSeason(w, {"1", "1", "12", "31"});
        QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
        TComplexGrid* grid = w.cplxgrdSummary;
        ClickRow(grid, 1);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(grid, Qt::Key_Right);
        QVERIFY(grid->horizontalScrollBar()->value() > 0);
        QCOMPARE(w.cplxgrdTotal->horizontalScrollBar()->value(), grid->horizontalScrollBar()->value());
        const int tennis = ColumnOf(grid, QStringLiteral("Tennis"));
        const int before = grid->ColWidths(tennis);
        QHeaderView* header = grid->horizontalHeader();
        // The press lands on the last pixel of the tennis header section, where a drag resizes the
        // column; moving 30 pixels right widens it.
        const int edge = header->sectionViewportPosition(tennis) + header->sectionSize(tennis) - 1;
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, header->height() / 2));
        QTest::mouseMove(header->viewport(), QPoint(edge + 30, header->height() / 2));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 30, header->height() / 2));
        QVERIFY(grid->ColWidths(tennis) > before);
        QCOMPARE(w.cplxgrdTotal->ColWidths(tennis), grid->ColWidths(tennis));
    }

    // The print goes from the years with the totals a row below them, under the searched season.
    void printsWithTheTotals()
    {
        TestAppDiary diary;
        AddSessions(diary);
        Shown s;
        TfrmSummary& w = s.w;
        // Ending on 14 December leaves out the 20 December canoe trip.
        TypeSeason(w, {"1", "1", "12", "14"});
        QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
        // Typed after the search: the title still names the season shown.
        Type(w.numedtToMonth, QStringLiteral("3"));
        QCOMPARE(w.ReportTitle(), QStringLiteral("Summering (01 - 01 till 12 - 14)"));
        w.FillPrintGrid();
        const TComplexGrid* grid = w.PrintGrid();
        // The print grid holds the title row, four year rows, an empty row at 5 and the totals at
        // 6.
        QCOMPARE(grid->RowCount(), 7);
        QCOMPARE(grid->Rows(5).join(QLatin1Char('|')), QStringLiteral("||||"));
        // Skating has no year: its total stays out, so an empty column can be left out whole.
        QCOMPARE(grid->Rows(6).join(QLatin1Char('|')), QStringLiteral("Totalt|2.0|10.00||2.00"));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("summering.pdf"));
        QStringList shown;
        QStringList suggestions;
        // The title dialog is accepted after its suggestions are recorded; any other dialog is
        // answered by TestPdf::AnswerPrintDialog, which prints to the temporary file.
        SetModalRunner([&](QDialog& d) {
            shown << QString::fromLatin1(d.metaObject()->className());
            if (auto* title = qobject_cast<TfrmPrintTitle*>(&d)) {
                suggestions = title->Suggestions();
                return int(QDialog::Accepted);
            }
            return TestPdf::AnswerPrintDialog(d, pdf);
        });
        QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
        // The title dialog comes first and the print dialog second.
        QCOMPARE(shown, QStringList({"TfrmPrintTitle", "QPrintDialog"}));
        QCOMPARE(suggestions.value(0), QStringLiteral("Summering (01 - 01 till 12 - 14)"));
        const QString text = TestPdf::Text(pdf);
        for (const char* expected : {"Summering (01 - 01 till 12 - 14)", "Kanot", "(km)", "2020", "Totalt", "2.00"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }
};

QTEST_MAIN(TstSummary)
#include "tst_summary.moc"
