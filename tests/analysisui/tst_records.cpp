/*
 * Exercises the personal-records window against a test diary: sessions and a workout are added,
 * the window is shown and made active, and keystrokes drive its search, sort, find, print and
 * page-change commands. Grids are read back as one string per row with cells joined by '|', and
 * menu states as five booleans in a fixed order. Modal dialogs are answered through
 * SetModalRunner; each test either installs a handler and clears it, or relies on cleanup to clear
 * it. Sort choices and column widths are checked in the current user's registry after the window
 * writes them.
 */
#include "CDialog.h"
#include "ClasshieOther.h"
#include "CompGrid.h"
#include "DefReg.h"
#include "Find.h"
#include "PrintTtl.h"
#include "TestPdf.h"
#include "Records.h"
#include "RegistryKeys.h"
#include "Sorting.h"
#include "TestAppDiary.h"
#include "TestGridClicks.h"
#include "VitrakForms.h"
#include "VitrakHelp.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

namespace
{
// Kind names are shared by courses and sessions so that each session is filed under the same kind
// as its course.
const QString Run = QStringLiteral("Löpning");
const QString Bike = QStringLiteral("Cykling");

// Three courses of two kinds and one strength workout without a program.
void AddRecords(TestAppDiary& diary)
{
    // The three courses are kept by number because each session links to its course through the
    // number passed as text.
    const int loop = diary.AddCourse(Run, QStringLiteral("Slingan"), 5);
    const int hill = diary.AddCourse(Run, QStringLiteral("Backen"), 3);
    const int lake = diary.AddCourse(Bike, QStringLiteral("Runt sjön"), 20);
    diary.AddSession(Run, QStringLiteral("2024-01-01"), QStringLiteral("30.00"), QStringLiteral("5"),
                     QString::number(loop), {}, QStringLiteral("Slingan"));
    // A second, faster session on the same course: the records grid shows this one (25 min) and
    // counts 2 under "Antal".
    diary.AddSession(Run, QStringLiteral("2024-01-02"), QStringLiteral("25.00"), QStringLiteral("5"),
                     QString::number(loop), {}, QStringLiteral("Slingan"));
    diary.AddSession(Run, QStringLiteral("2023-09-01"), QStringLiteral("20.00"), QStringLiteral("3"),
                     QString::number(hill), {}, QStringLiteral("Backen"));
    diary.AddSession(Bike, QStringLiteral("2023-06-01"), QStringLiteral("40.00"), QStringLiteral("20"),
                     QString::number(lake), {}, QStringLiteral("Runt sjön"));
    const int nr = diary.app->NewActivity(QStringLiteral("Styrketräning"));
    auto* workout = dynamic_cast<TWorkout*>(diary.app->GetActivity(nr));
    workout->SetMain(QStringLiteral("2024-03-01"), QStringLiteral("Gym"), QString(), QString());
    // Every row is first filled with empty text, so only row 0 carries a set and weight.
    TWorkoutRows rows;
    rows.fill(TWorkoutRow{QString(), QString(), QString()});
    rows[0] = TWorkoutRow{QString(), QStringLiteral("3x10"), QStringLiteral("60")};
    workout->SetRows(rows);
    diary.app->SaveActivity(nr);
}

// Skips the fixed header rows and returns each data row with its cells joined by '|', e.g.
// "2024-03-01|Gym||Bröst1|60.0|3x10|1".
QStringList Rows(const TComplexGrid* grid)
{
    QStringList rows;
    for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
        rows << grid->Rows(row).join(QLatin1Char('|'));
    return rows;
}

// Order is sort, print, preview, find, find again; tests compare against lists in this order.
QList<bool> MenuStates(const TfrmRecords& w)
{
    return {w.mnuiSort->isEnabled(), w.mnuiPrint->isEnabled(), w.mnuiPreview->isEnabled(),
            w.mnuiFindText->isEnabled(), w.mnuiFindTextAgain->isEnabled()};
}

// The window, shown and active, so that its keys work as for a person.
class Shown
{
public:
    // Key clicks only reach the form once it is the active window, so construction waits for that
    // and fails the test otherwise.
    Shown()
    {
        w.ShowWindow();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
    // Ctrl+O starts the records search on both pages.
    void Search() { QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier); }
    TfrmRecords w;
};

// Answers the find dialog with the text and records every message.
struct Answers {
    QString text;
    QStringList messages;
    // The handler stands in for running each dialog modally: message dialogs are logged and closed
    // with mrOk, the find dialog gets the current text and is accepted, and any other dialog is
    // rejected.
    Answers()
    {
        SetModalRunner([this](QDialog& d) {
            if (auto* msg = qobject_cast<TMsgDialog*>(&d)) {
                messages << msg->MessageMemo()->toPlainText();
                return int(mrOk);
            }
            if (auto* find = qobject_cast<TfrmFind*>(&d)) {
                find->cmbbxSearch->setCurrentText(text);
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        });
    }
    // The handler captures this, so it is removed before the object goes away to leave no handler
    // pointing at a dead object.
    ~Answers() { SetModalRunner({}); }
};
} // namespace

class TstRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test, so a handler left by one test never answers dialogs in the next.
    void cleanup()
    {
        SetModalRunner({});
        DestroyVitrakForms();
    }

    void searchFillsBothPages()
    {
        TestAppDiary diary;
        AddRecords(diary);
        Shown s;
        TfrmRecords& w = s.w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Personbästa"));
        QCOMPARE(w.cplxgrdRecordsTDT->Rows(0),
                 QStringList({"Datum", "Aktivitet", "Plats", "Distans\r (km)", "Tid\r (min)", "Hastighet\r (km/tim)",
                              "Kilometertid\r (min/km)", "Antal"}));
        QCOMPARE(w.cplxgrdRecordsW->Rows(0),
                 QStringList({"Datum", "Plats", "Program", "Övning", "Vikt\r (kg)", "Reps", "Antal"}));
        QCOMPARE(w.cplxgrdRecordsTDT->ColSortKind(0), int(skDate));
        QCOMPARE(w.cplxgrdRecordsTDT->ColSortKind(2), int(skText));
        QCOMPARE(w.cplxgrdRecordsTDT->ColSortKind(3), int(skNumber));
        QCOMPARE(w.cplxgrdRecordsTDT->ColAlignment(2), int(caLeft));
        QCOMPARE(w.cplxgrdRecordsTDT->ColAlignment(3), int(caRight));
        QCOMPARE(w.cplxgrdRecordsW->ColSortKind(3), int(skText));
        QCOMPARE(w.cplxgrdRecordsW->ColSortKind(4), int(skNumber));
        QCOMPARE(w.cplxgrdRecordsW->ColAlignment(3), int(caLeft));
        QCOMPARE(w.cplxgrdRecordsW->ColAlignment(4), int(caRight));
        // Before any search, all five commands are off while search and settings stay available.
        QCOMPARE(MenuStates(w), QList<bool>(5, false));
        QVERIFY(w.mnuiSearch->isEnabled());
        QVERIFY(w.mnuiSettings->isEnabled());

        // The window names each kind while it is read, and the text goes when the search is done.
        QStringList shown;
        // The watcher is attached only around the search, so only the status texts shown while
        // records are read are collected.
        TSubjectObserver watch;
        watch.Enabled = true;
        watch.OnChange = [&](const TObservation& o) {
            if (o.Code == ocRecords)
                shown << w.StatusText();
        };
        diary.app->Attach(&watch);
        s.Search();
        diary.app->Detach(&watch);
        QVERIFY2(shown.contains(QStringLiteral("Hämtar data...Löpning")), qPrintable(shown.join(',')));
        QVERIFY(shown.contains(QStringLiteral("Hämtar data...Styrketräning")));
        // Once the search completes, the status line is empty.
        QCOMPARE(w.StatusText(), QString());

        // Rows come sorted by date; speed and pace are derived, e.g. Backen 3 km in 20 min gives
        // 9.00 km/h and 20/3 = 6 min 40 s per km, shown as 6.40.
        QCOMPARE(Rows(w.cplxgrdRecordsTDT),
                 QStringList({"2023-06-01|Cykling|Runt sjön|20.00|40.00|30.00|2.00|1",
                              "2023-09-01|Löpning|Backen|3.00|20.00|9.00|6.40|1",
                              "2024-01-02|Löpning|Slingan|5.00|25.00|12.00|5.00|2"}));
        QCOMPARE(Rows(w.cplxgrdRecordsW), QStringList({"2024-03-01|Gym||Bröst1|60.0|3x10|1"}));
        // Find again stays off until a find has been made.
        QCOMPARE(MenuStates(w), (QList<bool>{true, true, true, true, false}));
    }

    // The person's row stays selected through a title click and through the sort dialog, whose
    // choice is kept per page.
    void sortingKeepsTheRow()
    {
        TestAppDiary diary;
        AddRecords(diary);
        Shown s;
        TfrmRecords& w = s.w;
        s.Search();
        TComplexGrid* grid = w.cplxgrdRecordsTDT;
        // Row 1 is the cycling record, the earliest date.
        ClickRow(grid, 1);
        QCOMPARE(grid->Cells(1, grid->Row()), QStringLiteral("Cykling"));
        // Sorting by place moves the cycling row from row 1 to row 2, and the selection moves with
        // it.
        ClickHeader(grid, 2); // "Plats", ascending: Backen, Runt sjön, Slingan
        QCOMPARE(grid->Cells(2, 1), QStringLiteral("Backen"));
        QCOMPARE(grid->Row(), 2);
        QCOMPARE(grid->Cells(1, grid->Row()), QStringLiteral("Cykling"));
        ClickRow(grid, 3);
        // The sort dialog is shown and filled in as a person would: first key date, descending,
        // second key cleared, then OK.
        SetModalRunner([](QDialog& d) {
            auto* sort = qobject_cast<TfrmSort*>(&d);
            if (!sort)
                return int(QDialog::Rejected);
            sort->show();
            sort->cmbbxSortCol[0]->setCurrentText(QStringLiteral("Datum"));
            sort->cmbbxSortMode[0]->setCurrentText(QStringLiteral("Datum"));
            sort->cmbbxSortDir[0]->setCurrentText(QStringLiteral("Fallande"));
            sort->cmbbxSortCol[1]->setCurrentIndex(0);
            sort->btnOk->click();
            return sort->result();
        });
        QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
        SetModalRunner({});
        QCOMPARE(grid->Cells(0, 1), QStringLiteral("2024-01-02"));
        // Row 3 (Slingan) was selected; after the descending date sort it sits in row 1 and is
        // still the selected row.
        QCOMPARE(grid->Cells(2, grid->Row()), QStringLiteral("Slingan"));
        TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
        QVERIFY(reg.OpenKey(RegKeys::Record1SortKey, false));
        QCOMPARE(reg.ReadString(QStringLiteral("SortDir1")), QStringLiteral("Fallande"));
        // Only the running-and-cycling page was sorted, so no key exists for the workout page.
        QVERIFY(!reg.KeyExists(RegKeys::Record2SortKey));
    }

    // F4 and F5 change the page; the menus and the help topic follow the page shown.
    void pagesAndMenus()
    {
        TestAppDiary diary;
        // Only a cycling session, so the workout page has no rows and all its commands are off.
        const int lake = diary.AddCourse(Bike, QStringLiteral("Runt sjön"), 20);
        diary.AddSession(Bike, QStringLiteral("2023-06-01"), QStringLiteral("40.00"), QStringLiteral("20"),
                         QString::number(lake));
        Shown s;
        TfrmRecords& w = s.w;
        s.Search();
        QCOMPARE(w.CurrentPage(), TfrmRecords::rpTDT);
        QCOMPARE(THelp::TopicAddress(w.HelpTopic()), QStringLiteral("personal.htm#TDT"));
        QVERIFY(w.mnuiSort->isEnabled());
        QTest::keyClick(&w, Qt::Key_F5);
        QCOMPARE(w.pgctrlRecords->currentWidget(), w.tshWorkout);
        QCOMPARE(w.HelpTopic(), 36);
        QCOMPARE(THelp::TopicAddress(w.HelpTopic()), QStringLiteral("personal.htm#Workout"));
        QCOMPARE(MenuStates(w), QList<bool>(5, false));
        QTest::keyClick(&w, Qt::Key_F4);
        QCOMPARE(w.pgctrlRecords->currentWidget(), w.tshTDT);
        QCOMPARE(w.HelpTopic(), 35);
        QCOMPARE(MenuStates(w), (QList<bool>{true, true, true, true, false}));

        // Changed kind names or record settings empty the grids; the menus follow the last search.
        diary.app->Observation().Code = ocNames;
        diary.app->Notify();
        diary.app->Observation().Code = ocIdle;
        QCOMPARE(Rows(w.cplxgrdRecordsTDT), QStringList{QStringLiteral("|||||||")});
        QVERIFY(w.mnuiSort->isEnabled());
        s.Search();
        QCOMPARE(Rows(w.cplxgrdRecordsTDT).size(), 1);
        QVERIFY(!w.cplxgrdRecordsTDT->Cells(0, 1).isEmpty());
        TVitrakSettingsRec rec = diary.app->GetSettings();
        // Changing the record settings also empties the grid; after a new search with this setting
        // the grid stays empty and the sort command is off.
        rec.RecordNum = 2;
        diary.app->SetSettings(rec);
        QVERIFY(w.cplxgrdRecordsTDT->Cells(0, 1).isEmpty());
        QVERIFY(w.mnuiSort->isEnabled());
        s.Search();
        QVERIFY(w.cplxgrdRecordsTDT->Cells(0, 1).isEmpty());
        QVERIFY(!w.mnuiSort->isEnabled());
    }

    void findText()
    {
        TestAppDiary diary;
        AddRecords(diary);
        Shown s;
        TfrmRecords& w = s.w;
        s.Search();
        Answers answers;
        // The search starts from column 0 of the first data row.
        w.cplxgrdRecordsTDT->setFocus();
        w.cplxgrdRecordsTDT->SetCell(0, 1);
        answers.text = QStringLiteral("Slingan");
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(w.StatusText(), QStringLiteral("Sökningen lyckades 'Slingan'"));
        QCOMPARE(w.cplxgrdRecordsTDT->Cells(w.cplxgrdRecordsTDT->Col(), w.cplxgrdRecordsTDT->Row()),
                 QStringLiteral("Slingan"));
        QVERIFY(answers.messages.isEmpty());
        QVERIFY(w.mnuiFindTextAgain->isEnabled());
        // Once more from there: nothing after it.
        QTest::keyClick(&w, Qt::Key_F3);
        QCOMPARE(answers.messages, QStringList{QStringLiteral("Sökningen misslyckades (Slingan)")});
        QCOMPARE(w.StatusText(), QString());

        answers.messages.clear();
        answers.text = QStringLiteral("Tennis");
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(answers.messages, QStringList{QStringLiteral("Sökningen misslyckades (Tennis)")});
        QCOMPARE(w.StatusText(), QString());

        // Each page has its own search text.
        QTest::keyClick(&w, Qt::Key_F5);
        QVERIFY(w.mnuiFindText->isEnabled());
        QVERIFY(!w.mnuiFindTextAgain->isEnabled());
        answers.text = QStringLiteral("Bröst1");
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(w.StatusText(), QStringLiteral("Sökningen lyckades 'Bröst1'"));
        // The match is in the exercise column, index 3 of the workout grid.
        QCOMPARE(w.cplxgrdRecordsW->Col(), 3);
    }

    // The page shown prints under its own title.
    void printsThePageShown()
    {
        TestAppDiary diary;
        AddRecords(diary);
        Shown s;
        TfrmRecords& w = s.w;
        s.Search();
        // F5 switches to the workout page, so its grid and title are the ones printed.
        QTest::keyClick(&w, Qt::Key_F5);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("styrka.pdf"));
        QStringList shown;
        QStringList suggestions;
        // Records the class name of each dialog in order; the title dialog is accepted with its
        // suggestions kept, and every other dialog is answered with the PDF path.
        SetModalRunner([&](QDialog& d) {
            shown << QString::fromLatin1(d.metaObject()->className());
            if (auto* title = qobject_cast<TfrmPrintTitle*>(&d)) {
                suggestions = title->Suggestions();
                return int(QDialog::Accepted);
            }
            return TestPdf::AnswerPrintDialog(d, pdf);
        });
        QTest::keyClick(&w, Qt::Key_U, Qt::ControlModifier);
        SetModalRunner({});
        // The title dialog comes first, then the print dialog; nothing else is opened.
        QCOMPARE(shown, QStringList({"TfrmPrintTitle", "QPrintDialog"}));
        QCOMPARE(suggestions.value(0), QStringLiteral("Personbästa styrketräning"));
        QCOMPARE(w.StatusText(), QString());
        // The printed PDF must hold the page's title, a column header and the workout row's
        // values.
        const QString text = TestPdf::Text(pdf);
        for (const char* expected : {"Personbästa styrketräning", "Övning", "Bröst1", "60.0", "3x10"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }

    // A typical course name shows whole in the place column of both pages as first opened.
    void placeFitsCourseName()
    {
        TestAppDiary diary;
        // The form is never shown, so the widths checked are those it has on construction.
        TfrmRecords w;
        const QString place = QStringLiteral("Hellasgården");
        for (auto [grid, column] : {std::pair{w.cplxgrdRecordsTDT, 2}, std::pair{w.cplxgrdRecordsW, 1}}) {
            // The cell's text keeps a few pixels of margin either side.
            const int needed = grid->fontMetrics().horizontalAdvance(place) + 8;
            QVERIFY2(grid->ColWidths(column) >= needed,
                     qPrintable(QStringLiteral("%1 < %2").arg(grid->ColWidths(column)).arg(needed)));
        }
    }

    void columnWidths()
    {
        TestAppDiary diary;
        {
            TfrmRecords w;
            QCOMPARE(w.cplxgrdRecordsTDT->ColWidths(0), 80);
            QCOMPARE(w.cplxgrdRecordsTDT->ColWidths(5), 105);
            QCOMPARE(w.cplxgrdRecordsW->ColWidths(2), 160);
            QCOMPARE(w.cplxgrdRecordsW->ColWidths(6), 60);
            // A width of 5 comes back from the registry as 20, not as 5.
            w.cplxgrdRecordsTDT->SetColWidths(1, 5);
            w.cplxgrdRecordsW->SetColWidths(3, 123);
        }
        TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
        QVERIFY(reg.OpenKey(RegKeys::RecordColumnsKey, false));
        QCOMPARE(reg.ReadInteger(QStringLiteral("ActivityWidth")), 20);
        QCOMPARE(reg.ReadInteger(QStringLiteral("WExerciseWidth")), 123);
        QCOMPARE(reg.ReadInteger(QStringLiteral("KmTimeWidth")), 105);
        // A width written straight to the registry is picked up by the next form, showing that
        // widths are read back on construction.
        reg.WriteInteger(QStringLiteral("WNumWidth"), 77);
        reg.CloseKey();
        TfrmRecords again;
        QCOMPARE(again.cplxgrdRecordsTDT->ColWidths(1), 20);
        QCOMPARE(again.cplxgrdRecordsW->ColWidths(3), 123);
        QCOMPARE(again.cplxgrdRecordsW->ColWidths(6), 77);
    }
};

// QTEST_MAIN creates the application object and runs every private slot as a test, with cleanup
// after each one.
QTEST_MAIN(TstRecords)
#include "tst_records.moc"
