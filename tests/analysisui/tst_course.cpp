/*
 * Exercises the course window and the current-course window against a test diary: searching and
 * listing, printing and previewing, finding text in the result grid, refusing or storing new and
 * changed courses, removal, and one course's statistics. No modal dialog waits for a person. Each
 * test that opens one installs a runner with SetModalRunner, often through Messages, which records
 * every message text and answers it from a queue. Results are checked on the widgets and also on
 * the diary's tables through RowCount, so a refused save is shown to leave the database untouched.
 */
#include "CDialog.h"
#include "CompGrid.h"
#include "Course.h"
#include "CurrentCourse.h"
#include "Find.h"
#include "NumericalEdit.h"
#include "OrvelUtilString.h"
#include "Preview.h"
#include "PrintTtl.h"
#include "TestAppDiary.h"
#include "TestPdf.h"
#include "TestQueries.h"
#include "VitrakForms.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

namespace
{
const QString Run = QStringLiteral("Löpning");

// Records every message and answers with the queued answers, then "&Ok".
struct Messages {
    QStringList seen;
    QList<int> answers;
    Messages()
    {
        // Only TMsgDialog is answered; any other dialog is rejected at once, so a test that
        // expects another dialog needs its own runner.
        SetModalRunner([this](QDialog& d) {
            if (auto* msg = qobject_cast<TMsgDialog*>(&d)) {
                seen << msg->MessageMemo()->toPlainText();
                // takeFirst uses the queued answers in order, one per message, so a single queued
                // answer applies only to the first question.
                return answers.isEmpty() ? int(mrOk) : answers.takeFirst();
            }
            return int(QDialog::Rejected);
        });
    }
    // cleanup in this file only destroys forms, so the runner is removed here when the Messages
    // object goes out of scope.
    ~Messages() { SetModalRunner({}); }
};

// Reads one column from row 1 to the last row, skipping row 0, which holds no course; three
// courses give three texts.
QStringList column(const TComplexGrid* grid, int col)
{
    QStringList texts;
    for (int r = 1; r < grid->RowCount(); ++r)
        texts << grid->Cells(col, r);
    return texts;
}

// Fills a course page as typing would: place, distance and lap count first.
void fill(TfrmCourse::TCourseFields& page, TfrmCourse& w, const QString& place, const QString& distance,
          const QStringList& laps)
{
    page.Location->setText(place);
    page.Distance->SetValue(distance);
    page.Laps->SetValue(QString::number(laps.size()));
    // LapsExit runs as leaving the lap-count edit would, before the loop, so the page has a lap
    // edit for each marker the loop writes into LapEdits.
    w.LapsExit(page);
    for (int i = 0; i < laps.size(); ++i)
        page.LapEdits[i]->SetValue(laps[i]);
}
} // namespace

class TstCourse : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Only forms are destroyed here. Tests that install a runner remove it themselves, through the
    // Messages destructor or with SetModalRunner({}) at their end.
    void cleanup() { DestroyVitrakForms(); }

    void searchListsTheFoundCoursesWithTheNewestSelected()
    {
        TestAppDiary diary;
        // The first course has difficulty 3 and a two-line description; the course added last gets
        // the highest number.
        const int first = diary.AddCourse(Run, QStringLiteral("Ursvik"), 10, 3, {}, {"Backig", "Grus"});
        diary.AddCourse(QStringLiteral("Cykling"), QStringLiteral("Ursvik"), 30, 1);
        const int newest = diary.AddCourse(Run, QStringLiteral("Hellasgården"), 5, 0);
        TfrmCourse w;
        w.show();
        QCOMPARE(w.CurrentPage(), TfrmCourse::cpSearch);
        w.Command(QStringLiteral("mnuiSearch"))->trigger();
        QCOMPARE(w.CurrentPage(), TfrmCourse::cpResult);
        // Rows come in this order: the Cykling course first, then the runs, with Hellasgården
        // before Ursvik. That puts the first course in row 3.
        QCOMPARE(column(w.cplxgrdCourse, 0), QStringList({"Cykling", "Löpning", "Löpning"}));
        QCOMPARE(column(w.cplxgrdCourse, 1), QStringList({"Ursvik", "Hellasgården", "Ursvik"}));
        QCOMPARE(column(w.cplxgrdCourse, 3), QStringList({"Lätt", "Mycket lätt", "Jobbig"}));
        // Column 4 joins the description lines with a space, and column 5 holds the course number.
        QCOMPARE(w.cplxgrdCourse->Cells(4, 3), QStringLiteral("Backig Grus"));
        QCOMPARE(w.cplxgrdCourse->Cells(5, 3), QString::number(first));
        // the course with the highest number stays selected wherever the sort puts it
        QCOMPARE(w.cplxgrdCourse->Cells(5, w.cplxgrdCourse->Row()), QString::number(newest));
        QCOMPARE(w.StatusPanelText(1), QStringLiteral("3 banbeskrivningar"));
        QVERIFY(w.Command(QStringLiteral("mnuiRemove"))->isEnabled());
        QVERIFY(w.Command(QStringLiteral("mnuiSort"))->isEnabled());
        QVERIFY(w.Command(QStringLiteral("mnuiPrint"))->isEnabled());

        // the edit page shows the selected course
        w.ShowPage(TfrmCourse::cpEdit);
        // The edit page shows the selected course, here the newest: distance with two decimals,
        // and difficulty 0 as "Mycket lätt".
        QCOMPARE(w.edtEditActivity->text(), Run);
        QCOMPARE(w.Edit.Location->text(), QStringLiteral("Hellasgården"));
        QCOMPARE(w.Edit.Distance->text(), QStringLiteral("5.00"));
        QCOMPARE(w.Edit.Difficulty->currentText(), QStringLiteral("Mycket lätt"));
        QCOMPARE(w.lblNrUsedByActivities->text(), QStringLiteral("Används inte av någon aktivitet"));
    }

    // The list prints as a table under a chosen title, the course on "Ändra" as a page.
    void printAndPreview()
    {
        TestAppDiary diary;
        diary.AddCourse(Run, QStringLiteral("Ursvik"), 10, 3, {}, {"Backig", "Grus"});
        diary.AddCourse(Run, QStringLiteral("Hellasgården"), 5, 0);
        QTemporaryDir dir;
        QString pdf;
        QStringList shown;
        QStringList suggestions;
        QString statusAtDialog;
        TfrmCourse w;
        // Every dialog's class name is recorded. The title dialog is accepted after its
        // suggestions are copied. Any other dialog, here the print dialog, goes to
        // TestPdf::AnswerPrintDialog with the path held in pdf at that moment, and the status text
        // is read while that dialog is open.
        SetModalRunner([&](QDialog& d) {
            shown << QString::fromLatin1(d.metaObject()->className());
            if (auto* title = qobject_cast<TfrmPrintTitle*>(&d)) {
                suggestions = title->Suggestions();
                return int(QDialog::Accepted);
            }
            statusAtDialog = w.StatusPanelText(0);
            return TestPdf::AnswerPrintDialog(d, pdf);
        });
        w.show();
        QAction* print = w.Command(QStringLiteral("mnuiPrint"));
        QAction* preview = w.Command(QStringLiteral("mnuiPreview"));
        // Print and preview stay disabled until a search has filled the list.
        QVERIFY(!print->isEnabled() && !preview->isEnabled());
        w.Command(QStringLiteral("mnuiSearch"))->trigger();
        QVERIFY(print->isEnabled() && preview->isEnabled());

        // pdf is captured by reference, so setting it before each trigger chooses where that
        // printout is written.
        pdf = dir.filePath(QStringLiteral("banor.pdf"));
        print->trigger();
        // Printing the list asks for a title first and then for the printer. The status shows
        // "Skriver ut..." only while the print dialog is open and is empty afterwards.
        QCOMPARE(shown, QStringList({"TfrmPrintTitle", "QPrintDialog"}));
        QCOMPARE(suggestions.mid(0, 3), QStringList({"Banbeskrivningar", "Löpning", "Banbeskrivningar - Löpning"}));
        QCOMPARE(statusAtDialog, QStringLiteral("Skriver ut..."));
        QCOMPARE(w.StatusPanelText(0), QString());
        QString text = TestPdf::Text(pdf);
        for (const char* expected : {"Banbeskrivningar", "Ursvik", "Hellasgården", "Backig Grus", "Sida: 1"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);

        // On the edit page the course prints without the title dialog; only the print dialog
        // appears.
        w.ShowPage(TfrmCourse::cpEdit);
        QVERIFY(print->isEnabled());
        shown.clear();
        pdf = dir.filePath(QStringLiteral("bana.pdf"));
        print->trigger();
        QCOMPARE(shown, QStringList({"QPrintDialog"}));
        text = TestPdf::Text(pdf);
        QVERIFY2(text.contains(Run), qPrintable(text));
        QVERIFY(text.contains(w.Edit.Location->text()));

        // Preview opens a TfrmPreview among the course window's children, and one course fills one
        // page.
        preview->trigger();
        TfrmPreview* window = w.findChild<TfrmPreview*>();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->StatusText(), QStringLiteral("Sida 1 av 1"));
        window->close();
        SetModalRunner({});
    }

    void aSearchWithoutKindOrDifficultyFindsNothing_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("no kind") << "chklstbxSearchActivity";
        QTest::newRow("no difficulty") << "chklstbxSearchDifficulty";
    }
    void aSearchWithoutKindOrDifficultyFindsNothing()
    {
        QFETCH(QString, list);
        TestAppDiary diary;
        diary.AddCourse(Run, QStringLiteral("Ursvik"), 10);
        TfrmCourse w;
        w.show();
        // The list named by the data row is found by object name and all its items are unchecked,
        // leaving the search no kind or no difficulty to match.
        auto* box = w.findChild<QListWidget*>(list);
        for (int i = 0; i < box->count(); ++i)
            box->item(i)->setCheckState(Qt::Unchecked);
        w.Command(QStringLiteral("mnuiSearch"))->trigger();
        // With nothing found, the edit tab is disabled and every command that needs a listed
        // course is off, find and preview included.
        QCOMPARE(w.StatusPanelText(1), QStringLiteral("0 banbeskrivningar"));
        QVERIFY(!w.pgctrlCourse->isTabEnabled(TfrmCourse::cpEdit));
        for (const char* name : {"mnuiRemove", "mnuiSort", "mnuiFindText", "mnuiPrint", "mnuiPreview"})
            QVERIFY2(!w.Command(QString::fromLatin1(name))->isEnabled(), name);
    }

    void findLooksOnlyAtTheShownColumns()
    {
        TestAppDiary diary;
        diary.AddCourse(Run, QStringLiteral("Ursvik"), 10);
        const int second = diary.AddCourse(Run, QStringLiteral("Täby"), 5);
        TfrmCourse w;
        w.show();
        // The window must be active for the Ctrl+F and End key clicks to reach the grid.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Command(QStringLiteral("mnuiSearch"))->trigger();
        QCOMPARE(w.CurrentPage(), TfrmCourse::cpResult);
        // The second course's number stands only in the hidden number column.
        const QString number = QString::number(second);
        // The second course's number appears in no column before NumberCol, so a search hit on it
        // could only come from the hidden number column.
        for (int col = 0; col < TfrmCourse::NumberCol; ++col)
            QVERIFY(!column(w.cplxgrdCourse, col).join(QLatin1Char('|')).contains(number));
        QString text;
        QStringList seen;
        // text is captured by reference, so the runner types whatever it holds when the find
        // dialog opens; messages are recorded and answered Ok.
        SetModalRunner([&](QDialog& d) {
            if (auto* msg = qobject_cast<TMsgDialog*>(&d)) {
                seen << msg->MessageMemo()->toPlainText();
                return int(mrOk);
            }
            auto* find = qobject_cast<TfrmFind*>(&d);
            if (!find)
                return int(QDialog::Rejected);
            find->findChild<QComboBox*>()->setCurrentText(text);
            return int(QDialog::Accepted);
        });
        // The grid is focused so that the shortcut reaches it, and the search starts from column 0
        // of row 1, the first course row.
        w.cplxgrdCourse->setFocus();
        w.cplxgrdCourse->SetCell(0, 1);
        text = number;
        // Searching for the number fails with a message that has the searched text in brackets,
        // and the cursor stays on a shown column.
        QTest::keyClick(w.cplxgrdCourse, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(seen, QStringList{QStringLiteral("Sökningen misslyckades (") + number + QLatin1Char(')')});
        QVERIFY(w.cplxgrdCourse->Col() < TfrmCourse::NumberCol);
        // A text that is shown is found as before.
        text = QStringLiteral("Täby");
        // The second search finds "Täby" in the place column, reports it in status panel 0 and
        // makes its row current.
        QTest::keyClick(w.cplxgrdCourse, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(w.StatusPanelText(0), QStringLiteral("Sökningen lyckades 'Täby'"));
        QCOMPARE(w.cplxgrdCourse->Cells(1, w.cplxgrdCourse->Row()), QStringLiteral("Täby"));
        // Nor does the keyboard reach the number column.
        QTest::keyClick(w.cplxgrdCourse, Qt::Key_End);
        QVERIFY(w.cplxgrdCourse->Col() < TfrmCourse::NumberCol);
        SetModalRunner({});
    }

    void aRefusedNewCourseSaysWhyAndLeavesNothing_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("distance");
        QTest::addColumn<QStringList>("laps");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Each row gives the expected message and the object name of the widget that must have
        // focus after the refusal.
        QTest::newRow("no place") << ""
                                  << "5" << QStringList{} << "Plats saknas"
                                  << "edtNewLocation";
        // A place of blanks counts as no place, and a distance of 0 counts as no distance.
        QTest::newRow("blank place") << "   "
                                     << "5" << QStringList{} << "Plats saknas"
                                     << "edtNewLocation";
        QTest::newRow("no distance") << "Ursvik"
                                     << "" << QStringList{} << "Distans saknas"
                                     << "numedtNewDistance";
        QTest::newRow("distance 0") << "Ursvik"
                                    << "0" << QStringList{} << "Distans saknas"
                                    << "numedtNewDistance";
        // Markers out of order and a missing marker both put focus on the first lap edit,
        // numedtNewLaps0, even when the second marker is the one at fault. A marker past the
        // distance, 6 of 5, puts focus on the distance.
        QTest::newRow("markers out of order")
            << "Ursvik"
            << "5" << QStringList{"2", "1"} << "Distanser för mellantider måste vara i stigande ordning"
            << "numedtNewLaps0";
        QTest::newRow("a marker missing") << "Ursvik"
                                          << "5" << QStringList{"2", ""} << "Distans för mellantid saknas"
                                          << "numedtNewLaps0";
        QTest::newRow("markers beyond the distance")
            << "Ursvik"
            << "5" << QStringList{"3", "6"} << "Distansen måste vara längre än distanserna för mellantider"
            << "numedtNewDistance";
    }
    void aRefusedNewCourseSaysWhyAndLeavesNothing()
    {
        QFETCH(QString, place);
        QFETCH(QString, distance);
        QFETCH(QStringList, laps);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestAppDiary diary;
        TfrmCourse w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.ShowPage(TfrmCourse::cpNew);
        fill(w.New, w, place, distance, laps);
        Messages messages;
        w.Command(QStringLiteral("mnuiSave"))->trigger();
        QCOMPARE(messages.seen, QStringList({message}));
        // Neither the application's count nor the CourseDescription table gains a course.
        QCOMPARE(diary.app->CourseCount(), 0);
        QCOMPARE(RowCount(diary.Db(), QStringLiteral("CourseDescription")), 0);
        // The focus check relies on the window having been made active above.
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(w.StatusPanelText(0), QString());
        // the typed values stay for the correction
        QCOMPARE(w.New.Location->text(), place);
    }

    void aNewCourseIsStoredAndListed()
    {
        TestAppDiary diary;
        TfrmCourse w;
        w.show();
        w.ShowPage(TfrmCourse::cpNew);
        w.cmbbxNewActivity->setCurrentText(QStringLiteral("Cykling"));
        fill(w.New, w, QStringLiteral("Lida"), QStringLiteral("21.1"), {"7", "14"});
        // Difficulty index 4 shows as "Mycket jobbig" in the grid, where the two description lines
        // are joined by a space.
        w.New.Difficulty->setCurrentIndex(4);
        w.New.Description->setPlainText(QStringLiteral("Skogsväg\nTvå backar"));
        Messages messages;
        w.Command(QStringLiteral("mnuiSave"))->trigger();
        QVERIFY(messages.seen.isEmpty());
        QCOMPARE(RowCount(diary.Db(), QStringLiteral("CourseDescription")), 1);
        // Each marker is a row of CourseDescriptionLaps, here two, for 7 and 14.
        QCOMPARE(RowCount(diary.Db(), QStringLiteral("CourseDescriptionLaps")), 2);
        // The grid shows 21.1 as "21.10". After the save the list holds the new course and the
        // edit tab is enabled.
        QCOMPARE(w.cplxgrdCourse->Rows(1).mid(0, 5),
                 QStringList({"Cykling", "Lida", "21.10", "Mycket jobbig", "Skogsväg Två backar"}));
        QCOMPARE(w.StatusPanelText(1), QStringLiteral("1 banbeskrivning"));
        QVERIFY(w.pgctrlCourse->isTabEnabled(TfrmCourse::cpEdit));
    }

    void changingTheMarkersOfAUsedCourseAsksFirst_data()
    {
        QTest::addColumn<QStringList>("laps");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("storedLaps");
        // The stored course has markers at 3 and 6, and one session has a split for each. Going
        // down to one marker would lose splits, so the window asks: "Ja" stores one marker and
        // "Nej" keeps both. Adding a marker while moving 3 to 2 is refused outright. Keeping 3 and
        // 6 and adding 8 saves without a word, giving three rows.
        QTest::newRow("fewer markers, yes")
            << QStringList{"3"} << int(mrYes)
            << "Det finns aktiviteter som har mellantider som kommer att förloras om du "
               "sparar. Vill du verkligen spara banbeskrivningen?"
            << 1;
        QTest::newRow("fewer markers, no")
            << QStringList{"3"} << int(mrNo)
            << "Det finns aktiviteter som har mellantider som kommer att förloras om du "
               "sparar. Vill du verkligen spara banbeskrivningen?"
            << 2;
        QTest::newRow("more markers, one moved")
            << QStringList{"2", "4", "6"} << int(mrOk)
            << "Du kan inte både förändra antalet delsträckor och distansen för "
               "dem. Utför detta i två steg"
            << 2;
        QTest::newRow("more markers, all kept") << QStringList{"3", "6", "8"} << int(mrOk) << QString() << 3;
    }
    void changingTheMarkersOfAUsedCourseAsksFirst()
    {
        QFETCH(QStringList, laps);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(int, storedLaps);
        TestAppDiary diary;
        const int nr = diary.AddCourse(Run, QStringLiteral("Ursvik"), 10, 2, {"3", "6"});
        // The session is tied to the course by its number and has the two split times 15.00 and
        // 30.00.
        diary.AddSession(Run, QStringLiteral("2024-05-01"), QStringLiteral("50.00"), QStringLiteral("10"),
                         QString::number(nr), {"15.00", "30.00"});
        TfrmCourse w;
        w.show();
        w.Command(QStringLiteral("mnuiSearch"))->trigger();
        w.ShowPage(TfrmCourse::cpEdit);
        QCOMPARE(w.lblNrUsedByActivities->text(), QStringLiteral("Används av 1 aktivitet"));
        QCOMPARE(w.Edit.Laps->text(), QStringLiteral("2"));
        // Place and distance are typed as stored, so only the markers change.
        fill(w.Edit, w, QStringLiteral("Ursvik"), QStringLiteral("10"), laps);
        Messages messages;
        messages.answers = {answer};
        w.Command(QStringLiteral("mnuiSave"))->trigger();
        // An empty message in the data means that no dialog appears at all.
        QCOMPARE(messages.seen, message.isEmpty() ? QStringList() : QStringList({message}));
        QCOMPARE(RowCount(diary.Db(), QStringLiteral("CourseDescriptionLaps")), storedLaps);
    }

    void aRefusedChangeKeepsTheStoredCourse()
    {
        TestAppDiary diary;
        diary.AddCourse(Run, QStringLiteral("Ursvik"), 10, 2, {"3", "6"});
        TfrmCourse w;
        w.show();
        w.Command(QStringLiteral("mnuiSearch"))->trigger();
        w.ShowPage(TfrmCourse::cpEdit);
        // 6 before 3 is out of order, so the save is refused with one message and the grid keeps
        // the stored place.
        fill(w.Edit, w, QStringLiteral("Lida"), QStringLiteral("10"), {"6", "3"});
        Messages messages;
        w.Command(QStringLiteral("mnuiSave"))->trigger();
        QCOMPARE(messages.seen, QStringList({"Distanser för mellantider måste vara i stigande ordning"}));
        QCOMPARE(w.cplxgrdCourse->Cells(1, 1), QStringLiteral("Ursvik"));
        // back on the list and in again: the course as stored, not the refused change
        w.ShowPage(TfrmCourse::cpResult);
        w.ShowPage(TfrmCourse::cpEdit);
        QCOMPARE(w.Edit.Location->text(), QStringLiteral("Ursvik"));
        QCOMPARE(w.Edit.LapEdits[0]->text(), QStringLiteral("3.00"));
        // With the markers in order the same change saves: the grid shows Lida and no second
        // message appears.
        fill(w.Edit, w, QStringLiteral("Lida"), QStringLiteral("10"), {"3", "6"});
        w.Command(QStringLiteral("mnuiSave"))->trigger();
        QCOMPARE(w.cplxgrdCourse->Cells(1, 1), QStringLiteral("Lida"));
        QCOMPARE(messages.seen.size(), 1);
    }

    void removingAskesAndKeepsAUsedCourse_data()
    {
        QTest::addColumn<bool>("used");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("seen");
        QTest::addColumn<int>("left");
        // Removal always asks first. For a course used by a session, "Ja" is followed by a second
        // message and nothing is removed.
        QTest::newRow("unused, yes") << false << int(mrYes)
                                     << QStringList{"Vill du verkligen ta bort banbeskrivningen?"} << 1;
        QTest::newRow("unused, no") << false << int(mrNo)
                                    << QStringList{"Vill du verkligen ta bort banbeskrivningen?"} << 2;
        QTest::newRow("used") << true << int(mrYes)
                              << QStringList{"Vill du verkligen ta bort banbeskrivningen?",
                                             "Banbeskrivningen används av aktiviteter"}
                              << 2;
    }
    void removingAskesAndKeepsAUsedCourse()
    {
        QFETCH(bool, used);
        QFETCH(int, answer);
        QFETCH(QStringList, seen);
        QFETCH(int, left);
        TestAppDiary diary;
        diary.AddCourse(Run, QStringLiteral("Ursvik"), 10);
        const int nr = diary.AddCourse(Run, QStringLiteral("Lida"), 8);
        if (used)
            diary.AddSession(Run, QStringLiteral("2024-05-01"), QStringLiteral("40.00"), QStringLiteral("8"),
                             QString::number(nr));
        TfrmCourse w;
        w.show();
        w.Command(QStringLiteral("mnuiSearch"))->trigger();
        // Lida, added last, is the selected course, so in the "used" row the removal aims at the
        // course that has the session.
        QCOMPARE(w.cplxgrdCourse->Cells(5, w.cplxgrdCourse->Row()), QString::number(nr));
        Messages messages;
        messages.answers = {answer};
        w.Command(QStringLiteral("mnuiRemove"))->trigger();
        QCOMPARE(messages.seen, seen);
        QCOMPARE(RowCount(diary.Db(), QStringLiteral("CourseDescription")), left);
        QCOMPARE(column(w.cplxgrdCourse, 1).size(), left);
        // The expected count text is built with CountText from the number of courses left, so one
        // line serves for both one and two.
        QCOMPARE(w.StatusPanelText(1),
                 TOrvelUtilString::CountText(left, QStringLiteral("banbeskrivning#\\ar#")));
    }

    void theCurrentCourseShowsItsStatistics()
    {
        TestAppDiary diary;
        const int nr = diary.AddCourse(Run, QStringLiteral("Ursvik"), 10, 3, {}, {"Backig"});
        // Seven runs of the course, on 1 to 7 May, with these times in that order.
        const QStringList times = {"50.00", "48.30", "52.10", "47.00", "49.00", "51.00", "46.00"};
        for (int i = 0; i < times.size(); ++i)
            diary.AddSession(Run, QStringLiteral("2024-05-%1").arg(i + 1, 2, 10, QLatin1Char('0')), times[i],
                             QStringLiteral("10"), QString::number(nr));
        TfrmCurrentCourse w;
        w.ShowCourse(QString::number(nr), QStringLiteral("2024-05-31"));
        QCOMPARE(w.moDescription->toPlainText(), QString()); // hidden: nothing happens
        w.show();
        // With 2024-05-06 as the date, only sessions up to that day count for best and worst: best
        // 47.00 on 4 May and worst 52.10 on 3 May, while the 46.00 of 7 May is left out.
        w.ShowCourse(QString::number(nr), QStringLiteral("2024-05-06"));
        QCOMPARE(w.moDescription->toPlainText(), QStringLiteral("Backig"));
        QCOMPARE(w.edtDifficulty->text(), QStringLiteral("Jobbig"));
        QCOMPARE(w.numedtBestTime->text(), QStringLiteral("47.00"));
        QCOMPARE(w.edtBestDate->text(), QStringLiteral("2024-05-04"));
        QCOMPARE(w.numedtWorstTime->text(), QStringLiteral("52.10"));
        QCOMPARE(w.edtWorstDate->text(), QStringLiteral("2024-05-03"));
        // The recent-session rows start with the newest counted session. edtStatDur holds its date
        // and numedtStatDate its time: 51.00 on 6 May at index 0, down to 2 May at index 4.
        QCOMPARE(w.edtStatDur[0]->text(), QStringLiteral("2024-05-06"));
        QCOMPARE(w.numedtStatDate[0]->text(), QStringLiteral("51.00"));
        QCOMPARE(w.edtStatDur[4]->text(), QStringLiteral("2024-05-02"));
        QVERIFY(!w.numedtAverageTime->text().isEmpty());
        // The usage count takes in all seven sessions, including the one after the date.
        QCOMPARE(w.lblNrUsedByActivities->text(), QStringLiteral("Används av 7 aktiviteter"));

        // -1 names no course. The window shows the placeholder text, disables the description,
        // leaves the figures empty and reports no usage.
        w.ShowCourse(QStringLiteral("-1"), QStringLiteral("2024-05-06"));
        QCOMPARE(w.moDescription->toPlainText(), QStringLiteral("< Ingen banbeskrivning passar >"));
        QCOMPARE(w.edtDifficulty->text(), QStringLiteral("< Ingen banbeskrivning passar >"));
        QVERIFY(!w.moDescription->isEnabled());
        QCOMPARE(w.numedtBestTime->text(), QString());
        QCOMPARE(w.edtStatDur[0]->text(), QString());
        QCOMPARE(w.lblNrUsedByActivities->text(), QStringLiteral("Används inte av någon aktivitet"));
    }
};

QTEST_MAIN(TstCourse)
#include "tst_course.moc"
