/*
 * Exercises the main window's search page, result grid and hidden grid against a real diary.
 * initTestCase runs first-time setup once, keeps a copy of the empty Vitrak1.gdb as ".empty", and
 * installs one modal runner. The runner records TMsgDialog texts and answers them with m_answer,
 * and hands every other dialog to m_dialogs. init restores the copy and resets those three fields,
 * so each test starts from an empty diary. openMain creates the app with FakeProbe, waits for the
 * diary to open and the window to activate, and adds the six Sessions unless asked not to. Tests
 * then drive the page through its controls or methods and check Params, both grids and the status
 * bar.
 */
#include "CDialog.h"
#include "ClasshieTimeDist.h"
#include "CompGrid.h"
#include "DatePicker.h"
#include "EntryPage.h"
#include "Find.h"
#include "FirstTimeSetup.h"
#include "Main.h"
#include "NumericalEdit.h"
#include "OrvelUtilGrid.h"
#include "RegistryKeys.h"
#include "SearchPage.h"
#include "SessionEntry.h"
#include "TestSettings.h"
#include "VitrakApp.h"
#include "VitrakForms.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

namespace
{
// Always returns a version string, so setup in every test passes the engine check.
class FakeProbe : public IServerProbe
{
public:
    std::optional<QString> EngineVersion() override
    {
        return QStringLiteral("LI-V6.3.11.33637 Firebird 3.0");
    }
};

// The 21 fields in their order.
QStringList fieldsOf(const TSearchParams& p)
{
    // Index order matches the `field` column of criteriaComeFromTheControls_data: 4 is
    // DurationFrom, 17 ProgramId, 20 CourseNr.
    return {p.DateFrom,     p.DateTo,          p.Place,         p.Comment,         p.DurationFrom,
            p.DurationTo,   p.TDTDurationFrom, p.TDTDurationTo, p.TDTDistanceFrom, p.TDTDistanceTo,
            p.DistanceFrom, p.DistanceTo,      p.Game,          p.HcpFrom,         p.HcpTo,
            p.StrokesFrom,  p.StrokesTo,       p.ProgramId,     p.WeightFrom,      p.WeightTo,
            p.CourseNr};
}

// One session to save. A null distance means the session gets no duration or distance.
struct Session {
    const char* kind;
    const char* date;
    const char* place;
    const char* distance; // time-and-distance kinds only
};

// Saved in this order, so session numbers are 1, 2, ...
const Session Sessions[] = {
    {"Tennis", "2025-03-05", "Hallen", nullptr}, {"Löpning", "2025-03-02", "Ursvik", "10.5"},
    {"Löpning", "2025-03-09", "Täby", "5"},      {"Dans", "2025-03-03", "Studion", nullptr},
    {"Cykling", "2025-03-04", "Ursvik", "40"},   {"Tennis", "2025-03-01", "Hallen", nullptr},
};
// Equals the number of entries in Sessions. Since row 0 of a grid holds headings, it is also the
// row of the last result.
constexpr int SessionCount = 6;

// Starts at row 1 to skip the heading row, so entry i belongs to grid row i + 1.
QStringList columnOf(const TComplexGrid* grid, int col)
{
    QStringList cells;
    for (int row = 1; row < grid->RowCount(); ++row)
        cells << grid->Cells(col, row);
    return cells;
}
} // namespace

class TstSearch : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSettings> m_settings;
    // Text of every message dialog, in order, cleared by init.
    QStringList m_messages;
    // Button returned to message dialogs; init resets it to mrYes.
    int m_answer = mrYes;
    // Per-test handler for dialogs that are not messages, such as the find dialog; empty means
    // reject.
    std::function<int(QDialog&)> m_dialogs;

    // Returns null if the diary does not open within 20 s or the window never becomes active, so
    // callers QVERIFY the pointer. Activation matters because later tests send keys to
    // QApplication::focusWidget(). Sessions are added only when the diary holds no activity, which
    // is the case after init. ClearResult runs before returning whether or not sessions were
    // added.
    std::unique_ptr<TfrmMain> openMain(bool withSessions = true)
    {
        CreateVitrakApp(std::make_shared<FakeProbe>());
        auto main = std::make_unique<TfrmMain>();
        QSignalSpy opened(main.get(), &TfrmMain::DiaryOpened);
        main->show();
        if (!opened.wait(20000))
            return {};
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main.get()))
            return {};
        if (withSessions && GetVitrakApp()->ActivityCount() == 0)
            addSessions();
        GetVitrakApp()->ClearResult();
        return main;
    }

    // Saves the sessions in array order. Kinds with a distance are cast to TTimeDistanceActivity,
    // which relies on those kinds creating that class, and get duration 45.30 plus their distance.
    // Every session gets the comment "Bra pass".
    static void addSessions()
    {
        TVitrakApp* app = GetVitrakApp();
        for (const Session& s : Sessions) {
            const int nr = app->NewActivity(QString::fromUtf8(s.kind));
            TActivity* session = app->GetActivity(nr);
            session->SetMain(QString::fromLatin1(s.date), QString::fromUtf8(s.place),
                             QStringLiteral("Bra pass"), QString());
            if (s.distance) {
                auto* td = static_cast<TTimeDistanceActivity*>(session);
                td->SetDuration(QStringLiteral("45.30"));
                td->SetDistance(QString::fromLatin1(s.distance));
                td->SetCourseNr(QString());
            }
            app->SaveActivity(nr);
        }
        app->ClearResult();
    }

    // The first diary made by setup; init and initTestCase copy it to and from ".empty".
    QString diaryPath() const { return m_settings->Folder() + QStringLiteral("/Databases/Vitrak1.gdb"); }

    // Clear empties all 21 criteria and checks every kind, as programAndCourseAreTheirNumbers
    // shows, so RunSearch finds every saved session.
    static void search(TfrmMain& main)
    {
        main.SearchPage()->Clear();
        main.RunSearch();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_settings = std::make_unique<TestSettings>();
        EnsureFirstTimeSetup(m_settings->Folder() + QStringLiteral("/Databases/"));
        // The copy made right after setup is the state init restores before each test.
        QVERIFY(QFile::copy(diaryPath(), diaryPath() + QStringLiteral(".empty")));
        SetModalRunner([this](QDialog& d) {
            if (auto* msg = qobject_cast<TMsgDialog*>(&d)) {
                m_messages << msg->MessageMemo()->toPlainText();
                return m_answer;
            }
            // Non-message dialogs go to the current test's handler, or are rejected when none is
            // set.
            return m_dialogs ? m_dialogs(d) : int(QDialog::Rejected);
        });
    }
    void init()
    {
        // Every test starts from the empty diary.
        QFile::remove(diaryPath());
        QVERIFY(QFile::copy(diaryPath() + QStringLiteral(".empty"), diaryPath()));
        // Owner read and write are set on the restored copy so the diary can be opened for
        // writing.
        QFile::setPermissions(diaryPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_messages.clear();
        m_answer = mrYes;
        m_dialogs = {};
    }
    // Only the app is destroyed per test; the settings folder and runner live until
    // cleanupTestCase.
    void cleanup() { DestroyVitrakApp(); }
    void cleanupTestCase()
    {
        SetModalRunner({});
        // Forms reached through GetVitrakForms, such as the find dialog, last across tests and are
        // destroyed only here.
        DestroyVitrakForms();
        m_settings.reset();
    }

    void aDiaryWithoutPresetsGetsTheDefault()
    {
        // openMain(false) leaves the diary without sessions or presets. The only preset is the
        // default, with six columns whose last heading is empty and whose "\r" splits a heading
        // into lines.
        auto main = openMain(false);
        QVERIFY(main);
        auto* presets = main->findChild<QComboBox*>(QStringLiteral("cmbbxColumnPreset"));
        QCOMPARE(presets->count(), 1);
        QCOMPARE(presets->itemText(0), QStringLiteral("< Grundinställning >"));
        QStringList headings;
        for (int col = 0; col < main->ResultGrid()->ColCount(); ++col)
            headings << main->ResultGrid()->Cells(col, 0);
        QCOMPARE(headings, (QStringList{"Datum", "Aktivitet", "Plats", "Vikt\r (kg)", "Kommentar", ""}));
        // The opening ends on "Ny".
        QCOMPARE(main->CurrentPage(), pgNew);
    }

    // Each row fills one named control and expects only the field at `field` to be set, with every
    // other field empty. Numeric edits reformat what is typed: time "30" gives "30.00", while
    // distance "20" gives "20.0". The from edits pass "!" and "*" through as typed, the weight to
    // edit leaves "!" empty, and time 1200 becomes 999.00.
    void criteriaComeFromTheControls_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("from date") << "wwdtpSearchDate1"
                                   << "2025-01-31" << 0 << "2025-01-31";
        QTest::newRow("to date") << "wwdtpSearchDate2"
                                 << "2025-12-01" << 1 << "2025-12-01";
        QTest::newRow("place") << "edtSearchLocation"
                               << "Ursvik" << 2 << "Ursvik";
        QTest::newRow("comment") << "edtSearchComment"
                                 << "tungt" << 3 << "tungt";
        QTest::newRow("time from") << "numedtSearchTTime1"
                                   << "30" << 4 << "30.00";
        QTest::newRow("time from without value") << "numedtSearchTTime1"
                                                 << "!" << 4 << "!";
        QTest::newRow("time to") << "numedtSearchTTime2"
                                 << "60.3" << 5 << "60.30";
        QTest::newRow("td time from, any value") << "numedtSearchTDTime1"
                                                 << "*" << 6 << "*";
        QTest::newRow("td time to") << "numedtSearchTDTime2"
                                    << "50" << 7 << "50.00";
        QTest::newRow("td distance from") << "numedtSearchTDDist1"
                                          << "5.25" << 8 << "5.25";
        QTest::newRow("td distance to") << "numedtSearchTDDist2"
                                        << "12" << 9 << "12.00";
        QTest::newRow("distance from") << "numedtSearchDDist1"
                                       << "3.5" << 10 << "3.5";
        QTest::newRow("distance to") << "numedtSearchDDist2"
                                     << "20" << 11 << "20.0";
        QTest::newRow("game") << "edtSearchGameGame"
                              << "AIK" << 12 << "AIK";
        QTest::newRow("handicap from, plus") << "numedtSearchGolfHCP1"
                                             << "-2.5" << 13 << "-2.5";
        QTest::newRow("handicap to") << "numedtSearchGolfHCP2"
                                     << "36" << 14 << "36.0";
        QTest::newRow("strokes from") << "numedtSearchGolfStroke1"
                                      << "80" << 15 << "80";
        QTest::newRow("strokes to") << "numedtSearchGolfStroke2"
                                    << "100" << 16 << "100";
        QTest::newRow("weight from") << "numedtSearchWeight1"
                                     << "70" << 18 << "70.00";
        QTest::newRow("weight to") << "numedtSearchWeight2"
                                   << "80.5" << 19 << "80.50";
        QTest::newRow("to edits refuse the search keys") << "numedtSearchWeight2"
                                                         << "!" << 19 << "";
        QTest::newRow("time above the limit") << "numedtSearchTTime2"
                                              << "1200" << 5 << "999.00";
    }
    void criteriaComeFromTheControls()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(int, field);
        auto main = openMain(false);
        QVERIFY(main);
        TSearchPage* page = main->SearchPage();
        // Controls are found by object name, so a renamed widget makes this QVERIFY fail.
        QWidget* widget = page->findChild<QWidget*>(control);
        QVERIFY(widget);
        // Date pickers take their text directly. Numeric edits are focused, typed into key by key
        // and finished with ValidateFinal before Params is read. Anything else is expected to be a
        // QLineEdit.
        if (auto* date = qobject_cast<TDatePicker*>(widget))
            date->SetText(text);
        else if (auto* numeric = qobject_cast<TNumericalEdit*>(widget)) {
            numeric->setFocus();
            QTest::keyClicks(numeric, text);
            numeric->ValidateFinal();
        } else
            qobject_cast<QLineEdit*>(widget)->setText(text);
        // Starts with 21 empty strings; only this row's field gets a value.
        QStringList expected(21);
        QFETCH(QString, value);
        expected[field] = value;
        QCOMPARE(fieldsOf(page->Params()), expected);
    }

    // One saved course gives the course combo a second entry after its empty one. FillPrograms
    // with ids 7 and 9 puts "Bas" at index 1 and "Ben" at index 2, so index 2 yields ProgramId
    // "9". Both ids come back as number text. Clear then empties every field and checks every
    // kind.
    void programAndCourseAreTheirNumbers()
    {
        auto main = openMain(false);
        QVERIFY(main);
        TVitrakApp* app = GetVitrakApp();
        const int course = app->NewCourse();
        app->SetCourseData(course, QStringLiteral("Löpning"), 1, 10, QStringLiteral("Ursvik"));
        app->SaveCourse(course);
        TSearchPage* page = main->SearchPage();
        page->UpdateSearchCourses();
        QCOMPARE(page->cmbbxSearchCourse->count(), 2);
        page->cmbbxSearchCourse->setCurrentIndex(1);
        TIntegerList programs;
        programs.Add(7);
        programs.Add(9);
        page->FillPrograms(programs, {QStringLiteral("Bas"), QStringLiteral("Ben")});
        page->cmbbxSearchWorkProgram->setCurrentIndex(2);
        const TSearchParams p = page->Params();
        QCOMPARE(p.ProgramId, QStringLiteral("9"));
        QCOMPARE(p.CourseNr, QString::number(course));
        page->Clear();
        QCOMPARE(fieldsOf(page->Params()), QStringList(21));
        QCOMPARE(page->CheckedKinds().size(), page->chklstbxSearchActivity->count());
    }

    void theCourseListKeepsTheChosenCourseByName()
    {
        auto main = openMain(false);
        QVERIFY(main);
        TVitrakApp* app = GetVitrakApp();
        // Two running courses, Ursvik 10 km and Täby 5 km, give three combo entries counting the
        // empty one.
        for (const auto& [place, km] : {std::pair{"Ursvik", 10.0}, std::pair{"Täby", 5.0}}) {
            const int nr = app->NewCourse();
            app->SetCourseData(nr, QStringLiteral("Löpning"), 1, km, QString::fromUtf8(place));
            app->SaveCourse(nr);
        }
        TSearchPage* page = main->SearchPage();
        page->UpdateSearchCourses();
        QCOMPARE(page->cmbbxSearchCourse->count(), 3);
        // MatchContains is used because the entry's text need not be the place name alone.
        const int ursvik = page->cmbbxSearchCourse->findText(QStringLiteral("Ursvik"), Qt::MatchContains);
        page->cmbbxSearchCourse->setCurrentIndex(ursvik);
        const QString chosen = page->cmbbxSearchCourse->currentText();
        // A narrower place still fits the chosen course: it stays chosen though its position moves.
        page->edtSearchLocation->setText(QStringLiteral("Urs"));
        page->UpdateSearchCourses();
        QCOMPARE(page->cmbbxSearchCourse->count(), 2);
        QCOMPARE(page->cmbbxSearchCourse->currentText(), chosen);
        // A place that no longer fits leaves the list on its empty entry.
        page->edtSearchLocation->setText(QStringLiteral("Täby"));
        page->UpdateSearchCourses();
        QCOMPARE(page->cmbbxSearchCourse->currentIndex(), 0);
        // Unchecking every kind leaves only the empty entry.
        page->edtSearchLocation->clear();
        // With every kind unchecked, no course qualifies, and the combo is rebuilt without a call
        // to UpdateSearchCourses.
        page->SelectAll(false);
        QCOMPARE(page->cmbbxSearchCourse->count(), 1);
    }

    // Checking a kind switches pgctrlSearch to its group's tab. Weight checks and "Övrig" have no
    // tab of their own, so the golf tab set beforehand stays.
    void checkingAKindChoosesItsTab_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("tab");
        QTest::newRow("workout") << "Styrketräning" << int(stWorkout);
        QTest::newRow("running") << "Löpning" << int(stTimeDistance);
        QTest::newRow("floorball") << "Innebandy" << int(stGame);
        QTest::newRow("tennis") << "Tennis" << int(stTime);
        QTest::newRow("trekking") << "Vandring" << int(stDistance);
        QTest::newRow("golf") << "Golf" << int(stGolf);
        QTest::newRow("weight check keeps the tab") << "Viktmätning" << int(stGolf);
        QTest::newRow("other keeps the tab") << "Övrig" << int(stGolf);
    }
    void checkingAKindChoosesItsTab()
    {
        QFETCH(QString, kind);
        auto main = openMain(false);
        QVERIFY(main);
        TSearchPage* page = main->SearchPage();
        // All kinds start unchecked, and the golf tab is preselected, so a switch to any other tab
        // is visible.
        page->SelectAll(false);
        page->pgctrlSearch->setCurrentIndex(stGolf);
        const auto items = page->chklstbxSearchActivity->findItems(kind, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        items.first()->setCheckState(Qt::Checked);
        QTEST(page->pgctrlSearch->currentIndex(), "tab");
        // Unchecking never moves the tab.
        page->pgctrlSearch->setCurrentIndex(stTime);
        items.first()->setCheckState(Qt::Unchecked);
        QCOMPARE(page->pgctrlSearch->currentIndex(), int(stTime));
    }

    // With no kind checked, nothing is found, yet the grid keeps two rows: the headings and one
    // empty row. Remove is disabled.
    void aSearchWithoutKindsFindsNothing()
    {
        auto main = openMain();
        QVERIFY(main);
        main->SearchPage()->Clear();
        main->SearchPage()->SelectAll(false);
        main->RunSearch();
        QCOMPARE(main->ResultCount(), 0);
        QCOMPARE(main->ResultGrid()->RowCount(), 2);
        QCOMPARE(main->CurrentPage(), pgResult);
        QCOMPARE(main->StatusPanelText(2), QStringLiteral("0 aktiviteter"));
        QVERIFY(!main->Command(QStringLiteral("mnuiRemove"))->isEnabled());
    }

    // 0 sorts by date; 1 sorts by kind name, and within one kind by date, e.g. Löpning 03-02
    // before 03-09.
    void theResultIsSortedByTheSetting_data()
    {
        QTest::addColumn<int>("searchSort");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QStringList>("dates");
        QTest::newRow("by date") << 0
                                 << QStringList{"Tennis", "Löpning", "Dans", "Cykling", "Tennis", "Löpning"}
                                 << QStringList{"2025-03-01", "2025-03-02", "2025-03-03",
                                                "2025-03-04", "2025-03-05", "2025-03-09"};
        QTest::newRow("by kind name")
            << 1 << QStringList{"Cykling", "Dans", "Löpning", "Löpning", "Tennis", "Tennis"}
            << QStringList{"2025-03-04", "2025-03-03", "2025-03-02",
                           "2025-03-09", "2025-03-01", "2025-03-05"};
    }
    void theResultIsSortedByTheSetting()
    {
        QFETCH(int, searchSort);
        auto main = openMain();
        QVERIFY(main);
        // The settings record is copied, changed and written back before the search reads it.
        TVitrakSettingsRec settings = GetVitrakApp()->GetSettings();
        settings.SearchSort = quint8(searchSort);
        GetVitrakApp()->SetSettings(settings);
        search(*main);
        TComplexGrid* grid = main->ResultGrid();
        QCOMPARE(main->ResultCount(), SessionCount);
        QTEST(columnOf(grid, 1), "kinds");
        QTEST(columnOf(grid, 0), "dates");
        // The newest row is the selected one, in both grids.
        QCOMPARE(grid->Row(), SessionCount);
        QCOMPARE(main->HiddenGrid()->Row(), SessionCount);
        QCOMPARE(main->StatusPanelText(2), QStringLiteral("6/6 aktiviteter"));
        // The hidden grid keeps the order the sessions were found in and has every column.
        QCOMPARE(main->HiddenGrid()->ColCount(), ActivityColumnCount);
        QCOMPARE(main->HiddenGrid()->RowCount(), SessionCount + 1);
    }

    // A seven-column preset, ending with ciId, gives six visible headings and an id column with an
    // empty heading and width 1. The hidden grid is indexed by column id, so it still holds
    // duration and comment though the preset leaves them out.
    void bothGridsAreFilledByThePreset()
    {
        auto main = openMain();
        QVERIFY(main);
        TVitrakApp* app = GetVitrakApp();
        TColumnIdSet columns;
        for (int id : {ciDate, ciActivity, ciPlace, ciDistance, ciKmTime, ciSpeed, ciId})
            columns.set(size_t(id));
        const int id = app->ColumnSettings().NextId();
        app->ColumnSettings().Add(id, QStringLiteral("Löpning"), columns);
        app->SetColumnSettingId(id);
        main->FillColumnPresets();
        search(*main);
        TComplexGrid* grid = main->ResultGrid();
        QStringList headings;
        for (int col = 0; col < grid->ColCount(); ++col)
            headings << grid->Cells(col, 0);
        QCOMPARE(headings, (QStringList{"Datum", "Aktivitet", "Plats", "Distans\r (km)",
                                        "Kilometertid\r (min/km)", "Hastighet\r (km/tim)", ""}));
        QCOMPARE(grid->ColWidths(grid->ColCount() - 1), 1);
        // indexOf counts from the first result row, so adding 1 gives the grid row. Session 3 is
        // the Täby run, the third in Sessions.
        const int row = int(columnOf(grid, 2).indexOf(QStringLiteral("Täby"))) + 1;
        QVERIFY(row > 0);
        // The distance saved as "5" is shown with two decimals.
        QCOMPARE(grid->Cells(3, row), QStringLiteral("5.00"));
        const auto* run = static_cast<const TTimeDistanceActivity*>(app->GetActivity(3));
        QCOMPARE(grid->Cells(4, row), run->GetKmTime());
        QCOMPARE(grid->Cells(5, row), run->GetSpeed());
        QCOMPARE(grid->Cells(6, row), QStringLiteral("3"));
        const int hiddenRow = main->FindRowOfSession(3);
        QVERIFY(hiddenRow > 0);
        QCOMPARE(main->HiddenGrid()->Cells(ciDuration, hiddenRow), QStringLiteral("45.30"));
        QCOMPARE(main->HiddenGrid()->Cells(ciComment, hiddenRow), QStringLiteral("Bra pass"));
        QCOMPARE(main->HiddenGrid()->Cells(0, 0), QStringLiteral("Datum"));
        // A number that matches no session gives -1.
        QCOMPARE(main->FindRowOfSession(999), -1);
    }

    void defaultWidthsShowHeadingsAndValues()
    {
        auto main = openMain();
        QVERIFY(main);
        TVitrakApp* app = GetVitrakApp();
        // A long ride with values as wide as they come.
        const int nr = app->NewActivity(QStringLiteral("Cykling"));
        auto* ride = static_cast<TTimeDistanceActivity*>(app->GetActivity(nr));
        ride->SetMain(QStringLiteral("2025-03-10"), QStringLiteral("Ursvik"), QString(),
                      QStringLiteral("102.50"));
        ride->SetDuration(QStringLiteral("162.12"));
        ride->SetDistance(QStringLiteral("162.10"));
        ride->SetCourseNr(QString());
        ride->SetTemperature(QStringLiteral("-12.5"));
        ride->SetPulse(QStringLiteral("48"), QStringLiteral("152"), QStringLiteral("188"));
        ride->SetCalories(QStringLiteral("4100"));
        app->SaveActivity(nr);
        TColumnIdSet columns;
        // set() with no argument sets every bit, so this preset shows all ActivityColumnCount
        // columns.
        columns.set();
        const int id = app->ColumnSettings().NextId();
        app->ColumnSettings().Add(id, QStringLiteral("Alla"), columns);
        app->SetColumnSettingId(id);
        main->FillColumnPresets();
        search(*main);
        TComplexGrid* grid = main->ResultGrid();
        QCOMPARE(grid->ColCount(), ActivityColumnCount);
        const QFontMetrics heading = grid->horizontalHeader()->fontMetrics();
        const QFontMetrics cells = grid->fontMetrics();
        // A heading is centred beside the sort arrow at the right edge; a value keeps 2 pixels
        // to either edge.
        for (int col = 0; col < grid->ColCount() - 1; ++col) {
            const int width = grid->ColWidths(col);
            // Headings are split at '\r' and each line is measured trimmed, since a heading may
            // span lines.
            for (const QString& line : grid->Cells(col, 0).split(QLatin1Char('\r'))) {
                const QString shown = line.trimmed();
                QVERIFY2(heading.horizontalAdvance(shown) + 12 <= width, qPrintable(shown));
            }
            for (int row = 1; row < grid->RowCount(); ++row) {
                const QString text = grid->Cells(col, row);
                QVERIFY2(cells.horizontalAdvance(text) + 4 <= width,
                         qPrintable(grid->Cells(col, 0) + QStringLiteral(": ") + text));
            }
        }
    }

    // A four-column preset shows four columns. After a sort and selecting row 3, switching to the
    // default preset must keep the rows. Both presets end in the id column, so comparing that
    // column before and after shows the row order held. The default then shows six columns with
    // Plats at 2, the row and result page are kept, and the app's chosen id matches the settings'
    // current id.
    void switchingThePresetKeepsTheRows()
    {
        auto main = openMain();
        QVERIFY(main);
        TVitrakApp* app = GetVitrakApp();
        TColumnIdSet columns;
        for (int id : {ciDate, ciActivity, ciComment, ciId})
            columns.set(size_t(id));
        const int id = app->ColumnSettings().NextId();
        app->ColumnSettings().Add(id, QStringLiteral("Kort"), columns);
        app->SetColumnSettingId(id);
        main->FillColumnPresets();
        QCOMPARE(main->ResultGrid()->ColCount(), 4);
        search(*main);
        TComplexGrid* grid = main->ResultGrid();
        grid->Sort(TSortSpec{2, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        grid->SetRow(3);
        const QStringList before = columnOf(grid, grid->ColCount() - 1);
        auto* presets = main->findChild<QComboBox*>(QStringLiteral("cmbbxColumnPreset"));
        const int other = presets->findText(QStringLiteral("< Grundinställning >"));
        main->ColumnPresetChange(other);
        QCOMPARE(columnOf(grid, grid->ColCount() - 1), before);
        QCOMPARE(grid->ColCount(), 6);
        QCOMPARE(grid->Cells(2, 0), QStringLiteral("Plats"));
        QCOMPARE(grid->Row(), 3);
        QCOMPARE(main->CurrentPage(), pgResult);
        QCOMPARE(app->ColumnSettingId(), app->ColumnSettings().CurrentId());
    }

    // Clicking heading 2 re-sorts the grid; the selection follows the session number, not the row,
    // and no status text is set.
    void aSortKeepsTheSelectedSession()
    {
        auto main = openMain();
        QVERIFY(main);
        search(*main);
        TComplexGrid* grid = main->ResultGrid();
        grid->SetRow(2);
        const int nr = main->SelectedSession().Nr;
        QCOMPARE(main->SelectedSession().Code.isEmpty(), false);
        grid->HeadingClicked(2);
        QCOMPARE(main->SelectedSession().Nr, nr);
        QVERIFY(main->StatusText().isEmpty());
    }

    void findLooksOnlyAtTheShownColumns()
    {
        auto main = openMain();
        QVERIFY(main);
        search(*main);
        TfrmFind* find = GetVitrakForms()->FindDialog();
        QString text;
        // Fills the find dialog's combo with the current `text` and accepts it; any other dialog
        // is rejected.
        m_dialogs = [&](QDialog& d) {
            if (&d != find)
                return int(QDialog::Rejected);
            find->findChild<QComboBox*>()->setCurrentText(text);
            return int(QDialog::Accepted);
        };
        // "4" is only a session number; no shown cell holds it.
        text = QStringLiteral("Hallen");
        // A hit is reported in the status text only.
        main->FindTextClick();
        QCOMPARE(main->StatusText(), QStringLiteral("Sökningen lyckades (Hallen)"));
        text = QStringLiteral("6");
        const int messages = int(m_messages.size());
        // The search starts from row 1. A miss is reported through a message dialog, adding
        // exactly one entry.
        main->ResultGrid()->SetRow(1);
        main->FindTextClick();
        QCOMPARE(m_messages.size(), messages + 1);
        QCOMPARE(m_messages.last(), QStringLiteral("Sökningen misslyckades (6)"));
    }

    // The search leaves the last row selected. Next there stays put, previous moves up one and the
    // status shows "5/6", and previous at row 1 stays put.
    void nextAndPreviousStopAtTheEnds()
    {
        auto main = openMain();
        QVERIFY(main);
        search(*main);
        TComplexGrid* grid = main->ResultGrid();
        QCOMPARE(grid->Row(), SessionCount);
        main->NextPrevActClick(true);
        QCOMPARE(grid->Row(), SessionCount);
        main->NextPrevActClick(false);
        QCOMPARE(grid->Row(), SessionCount - 1);
        QCOMPARE(main->StatusPanelText(2), QStringLiteral("5/6 aktiviteter"));
        grid->SetRow(1);
        main->NextPrevActClick(false);
        QCOMPARE(grid->Row(), 1);
    }

    // With leave true, Tab moves focus out of the picker before the search key. A date typed as
    // digits is shown with separators. A partial date gives no date, so all six sessions are
    // found. Both bounds include their own day: from 03-05 keeps 03-05 and 03-09, to 03-02 keeps
    // 03-01 and 03-02.
    void typedDatesLimitTheSearch_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("leave");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("dates");
        QTest::newRow("from-date with separators, left by Tab")
            << "wwdtpSearchDate1"
            << "2025-03-05" << true << "2025-03-05" << QStringList{"2025-03-05", "2025-03-09"};
        QTest::newRow("from-date of digits, searched from the edit")
            << "wwdtpSearchDate1"
            << "20250305" << false << "2025-03-05" << QStringList{"2025-03-05", "2025-03-09"};
        QTest::newRow("to-date of digits, left by Tab")
            << "wwdtpSearchDate2"
            << "20250302" << true << "2025-03-02" << QStringList{"2025-03-01", "2025-03-02"};
        QTest::newRow("a part of a date is no date")
            << "wwdtpSearchDate1"
            << "2025-03-0" << false << "" << QStringList{"2025-03-01", "2025-03-02", "2025-03-03",
                                                         "2025-03-04", "2025-03-05", "2025-03-09"};
    }
    void typedDatesLimitTheSearch()
    {
        QFETCH(QString, control);
        QFETCH(QString, typed);
        QFETCH(bool, leave);
        auto main = openMain();
        QVERIFY(main);
        main->SearchPage()->Clear();
        main->ShowPage(pgSearch);
        auto* date = main->SearchPage()->findChild<TDatePicker*>(control);
        QVERIFY(date);
        date->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(date, typed);
        if (leave) {
            QTest::keyClick(date, Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget() != date);
        }
        // Ctrl+O goes to whichever widget has focus. With leave false that is still the picker, so
        // the search must take the typed text before the edit is left.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(main->CurrentPage(), pgResult);
        QStringList dates = columnOf(main->ResultGrid(), 0);
        // Sorted because the grid's order depends on the sort setting, not on the dates alone.
        dates.sort();
        QTEST(dates, "dates");
        // The search used the date the edit shows.
        QTEST(date->Text(), "shown");
        QTEST(date->findChild<QLineEdit*>()->text().trimmed(), "shown");
        QVERIFY(m_messages.isEmpty());
    }

    // Each row types an unfinished number into a from edit on the given tab. The expected message
    // names the search parameter and repeats the text as typed.
    void aRefusedSearchKeepsThePreviousResult_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("handicap from, a minus") << "numedtSearchGolfHCP1" << int(stGolf) << "-"
                                                << "Parameter gh1 tillåter ej detta värde (-)";
        QTest::newRow("handicap from, minus and point") << "numedtSearchGolfHCP1" << int(stGolf) << "-."
                                                        << "Parameter gh1 tillåter ej detta värde (-.)";
        QTest::newRow("course distance from, a point") << "numedtSearchTDDist1" << int(stTimeDistance) << "."
                                                       << "Parameter tdtd1 tillåter ej detta värde (.)";
        QTest::newRow("distance from, a point") << "numedtSearchDDist1" << int(stDistance) << "."
                                                << "Parameter tdtd1 tillåter ej detta värde (.)";
        QTest::newRow("weight from, a point") << "numedtSearchWeight1" << int(stTime) << "."
                                              << "Parameter sew1 tillåter ej detta värde (.)";
        QTest::newRow("time from, a point") << "numedtSearchTTime1" << int(stTime) << "."
                                            << "Ogiltig tid för minuter (.)";
    }
    void aRefusedSearchKeepsThePreviousResult()
    {
        QFETCH(QString, control);
        QFETCH(int, tab);
        QFETCH(QString, typed);
        auto main = openMain();
        QVERIFY(main);
        // A full search with row 2 selected sets up the result that the refused search must leave
        // alone.
        search(*main);
        TComplexGrid* grid = main->ResultGrid();
        grid->SetRow(2);
        const QStringList before = columnOf(grid, grid->ColCount() - 1);
        const int selected = main->SelectedSession().Nr;

        main->ShowPage(pgSearch);
        TSearchPage* page = main->SearchPage();
        // The advanced search button is clicked so the tab's edits can be shown; the test checks
        // the edit is visible before typing.
        QTest::mouseClick(page->btnAdvancedSearch, Qt::LeftButton);
        page->pgctrlSearch->setCurrentIndex(tab);
        auto* edit = page->findChild<TNumericalEdit*>(control);
        QVERIFY(edit);
        QVERIFY(edit->isVisible());
        edit->setFocus();
        QTest::keyClicks(edit, typed);
        // The edit keeps the raw text; nothing reformats it before Ctrl+O.
        QCOMPARE(edit->text(), typed);
        QTest::keyClick(edit, Qt::Key_O, Qt::ControlModifier);

        QFETCH(QString, message);
        QCOMPARE(m_messages, QStringList{message});
        // The previous result stays, in memory and in the grids, with the same row selected.
        QCOMPARE(main->ResultCount(), SessionCount);
        QCOMPARE(columnOf(grid, grid->ColCount() - 1), before);
        QCOMPARE(main->HiddenGrid()->RowCount(), SessionCount + 1);
        QCOMPARE(main->SelectedSession().Nr, selected);
        // "2/6" is the selected row over the result count, unchanged by the refusal.
        QCOMPARE(main->StatusPanelText(2), QStringLiteral("2/6 aktiviteter"));
        QCOMPARE(main->CurrentPage(), pgSearch);
        auto* pages = main->findChild<QTabWidget*>(QStringLiteral("pgctrlMain"));
        QVERIFY(pages->isTabEnabled(pgEdit));
        // The session still opens on "Ändra".
        main->ShowPage(pgEdit);
        QCOMPARE(main->Entry()->EditPage()->DateEdit()->Text(), grid->Cells(0, 2));
    }

    // Ctrl+Alt+P from the grid selects the previous session and opens it on the edit page with its
    // date. Ctrl+Alt+N, sent to the widget that now has focus, goes back to the last row.
    void nextAndPreviousShowTheSessionOnAndra()
    {
        auto main = openMain();
        QVERIFY(main);
        search(*main);
        TComplexGrid* grid = main->ResultGrid();
        QCOMPARE(main->CurrentPage(), pgResult);
        QCOMPARE(grid->Row(), SessionCount);
        TDatePicker* date = main->Entry()->EditPage()->DateEdit();
        // "Föregående aktivitet" and "Nästa aktivitet" by their keys.
        QTest::keyClick(grid, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(main->CurrentPage(), pgEdit);
        QCOMPARE(grid->Row(), SessionCount - 1);
        QCOMPARE(date->Text(), grid->Cells(0, SessionCount - 1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(main->CurrentPage(), pgEdit);
        QCOMPARE(grid->Row(), SessionCount);
        QCOMPARE(date->Text(), grid->Cells(0, SessionCount));
    }

    // Return and keypad Enter open the selected row; with Shift, neither does.
    void enterOpensTheSelectedRow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opens");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("Shift and Return") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
        QTest::newRow("Shift and keypad Enter")
            << int(Qt::Key_Enter) << int(Qt::ShiftModifier | Qt::KeypadModifier) << false;
    }
    void enterOpensTheSelectedRow()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, opens);
        auto main = openMain();
        QVERIFY(main);
        search(*main);
        TComplexGrid* grid = main->ResultGrid();
        grid->setFocus();
        grid->SetRow(2);
        // Modifiers travel as int through the data table and are cast back here.
        QTest::keyClick(grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(main->CurrentPage(), opens ? pgEdit : pgResult);
        if (opens)
            QCOMPARE(main->Entry()->EditPage()->DateEdit()->Text(), grid->Cells(0, 2));
    }

    // Answered mrNo, the confirmation leaves all six sessions. Answered mrYes, the session leaves
    // the diary, the result and both grids, and the selection stays on row 2, shown as "2/5".
    // Removing the rest, with each confirmation answered mrYes, leaves the headings plus one empty
    // row, remove disabled and the edit tab disabled.
    void removalUpdatesTheGridsAndTheCount()
    {
        auto main = openMain();
        QVERIFY(main);
        search(*main);
        main->ShowPage(pgResult);
        TComplexGrid* grid = main->ResultGrid();
        grid->SetRow(2);
        const int nr = main->SelectedSession().Nr;
        m_answer = mrNo;
        main->RemoveClick();
        QCOMPARE(main->ResultCount(), SessionCount);
        QCOMPARE(m_messages.last(), QStringLiteral("Vill du verkligen ta bort aktiviteten?"));

        m_answer = mrYes;
        main->RemoveClick();
        QCOMPARE(main->ResultCount(), SessionCount - 1);
        QCOMPARE(GetVitrakApp()->ActivityCount(), SessionCount - 1);
        QCOMPARE(grid->RowCount(), SessionCount);
        QCOMPARE(main->HiddenGrid()->RowCount(), SessionCount);
        QCOMPARE(main->FindRowOfSession(nr), -1);
        QVERIFY(!columnOf(grid, grid->ColCount() - 1).contains(QString::number(nr)));
        QCOMPARE(main->StatusPanelText(2), QStringLiteral("2/5 aktiviteter"));
        QVERIFY(main->StatusText().isEmpty());

        while (main->ResultCount() > 0)
            main->RemoveClick();
        QCOMPARE(grid->RowCount(), 2);
        QCOMPARE(main->StatusPanelText(2), QStringLiteral("0 aktiviteter"));
        QVERIFY(!main->Command(QStringLiteral("mnuiRemove"))->isEnabled());
        auto* pages = main->findChild<QTabWidget*>(QStringLiteral("pgctrlMain"));
        QVERIFY(!pages->isTabEnabled(pgEdit));
    }

    void sessionsThatCannotBeReadAreCountedInTheStatusBar()
    {
        auto main = openMain();
        QVERIFY(main);
        // Values the windows would never store: 75 seconds, and a weather code past the table.
        for (const QString& sql : {QStringLiteral("update Running set Duration = 10.75 where Nr = 2"),
                                   QStringLiteral("update TrainingSession set SessionWeather = 20 where SessionNr = 4")}) {
            TQuery q(GetVitrakApp()->Database());
            q.SQL() << sql;
            q.ExecSQL();
        }
        main->ShowPage(pgSearch);
        main->SearchPage()->Clear();
        // Ctrl+O sent to the window itself triggers the search, as the "&Sök" shortcut.
        QTest::keyClick(main.get(), Qt::Key_O, Qt::ControlModifier); // "&Sök"
        QCOMPARE(main->CurrentPage(), pgResult);
        // The unreadable sessions are left out of the result and both grids, and they are counted
        // in the status text instead of a message.
        QCOMPARE(main->ResultCount(), SessionCount - 2);
        QCOMPARE(main->FindRowOfSession(2), -1);
        QCOMPARE(main->FindRowOfSession(4), -1);
        QVERIFY(main->FindRowOfSession(3) > 0);
        QCOMPARE(main->StatusText(), QStringLiteral("2 aktiviteter kunde inte läsas"));
        QCOMPARE(m_messages, QStringList());

        // One left to skip: the singular.
        {
            TQuery q(GetVitrakApp()->Database());
            // Restoring a valid weather code leaves only session 2 unreadable, which gives the
            // singular wording.
            q.SQL() << QStringLiteral("update TrainingSession set SessionWeather = 3 where SessionNr = 4");
            q.ExecSQL();
        }
        main->ShowPage(pgSearch);
        main->Command(QStringLiteral("mnuiSearch"))->trigger();
        QCOMPARE(main->ResultCount(), SessionCount - 1);
        QCOMPARE(main->StatusText(), QStringLiteral("1 aktivitet kunde inte läsas"));

        // A search that reads everything says nothing of the kind.
        main->ShowPage(pgSearch);
        // With no kind checked nothing is read, so the unreadable count text is cleared.
        main->SearchPage()->SelectAll(false);
        main->Command(QStringLiteral("mnuiSearch"))->trigger();
        QCOMPARE(main->ResultCount(), 0);
        QVERIFY(main->StatusText().isEmpty());
    }

    void aSavedSessionJoinsTheResult()
    {
        auto main = openMain();
        QVERIFY(main);
        search(*main);
        TVitrakApp* app = GetVitrakApp();
        const int nr = app->NewActivity(QStringLiteral("Dans"));
        app->GetActivity(nr)->SetMain(QStringLiteral("2025-04-01"), QStringLiteral("Salen"), QString(),
                                      QString());
        app->SaveActivity(nr);
        // A newly saved session is added as a new last row and selected: 8 rows are the headings,
        // 6 sessions and the new one.
        main->ResultSessionSaved(nr);
        TComplexGrid* grid = main->ResultGrid();
        QCOMPARE(grid->RowCount(), SessionCount + 2);
        QCOMPARE(grid->Row(), SessionCount + 1);
        QCOMPARE(main->SelectedSession().Nr, nr);
        QCOMPARE(main->FindRowOfSession(nr), SessionCount + 1);
        // A changed session is rewritten where it stands.
        app->GetActivity(nr)->SetMain(QStringLiteral("2025-04-01"), QStringLiteral("Torget"), QString(),
                                      QString());
        // Saving an existing session again rewrites its row in both grids without adding one.
        main->ResultSessionSaved(nr);
        QCOMPARE(grid->RowCount(), SessionCount + 2);
        QCOMPARE(grid->Cells(2, SessionCount + 1), QStringLiteral("Torget"));
        QCOMPARE(main->HiddenGrid()->Cells(ciPlace, SessionCount + 1), QStringLiteral("Torget"));
    }
};

QTEST_MAIN(TstSearch)
#include "tst_search.moc"
