/*
 * Checks the frame of the main window: its pages, toolbars, menus, status panels and
 * command-enabling rules, plus sort, find, help, the window menus and how the layout is stored in
 * the registry. commandStateRules tests TCommandStates::For on its own, comparing a 13-character
 * flag string. The other tests open a main window with openMain, fill the result grid with
 * fillResult when they need rows, and drive commands through their actions. Every modal window
 * goes to the runner set in initTestCase: messages are recorded in m_messages and answered with
 * m_answer, and other dialogs go to the per-test handler m_dialogs or are rejected. init and
 * cleanup reset these fields, delete the user settings file and destroy the app around each test.
 */
#include "CDialog.h"
#include "CompGrid.h"
#include "FirstTimeSetup.h"
#include "Find.h"
#include "Main.h"
#include "RegistryKeys.h"
#include "Sorting.h"
#include "TestSettings.h"
#include "VitrakApp.h"
#include "VitrakForms.h"

#include <QComboBox>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolBar>

namespace {
// Reports the fixed version when found is true and no version otherwise;
// layoutIsWrittenOnlyAfterItWasRestored uses false to make the main window's setup fail.
class FakeProbe : public IServerProbe
{
public:
    explicit FakeProbe(bool found) : m_found(found) {}
    std::optional<QString> EngineVersion() override
    {
        return m_found ? std::optional<QString>(QStringLiteral("LI-V6.3.11.33637 Firebird 3.0")) : std::nullopt;
    }

private:
    bool m_found;
};

// The absolute folder of the file path given by KVISTRA_HELP_FILE; initTestCase stores it as
// AppPath under the local-machine base key.
const QString HelpFolder = QFileInfo(QStringLiteral(KVISTRA_HELP_FILE)).absolutePath();

// Gives one character per flag, '1' when set, in the column order listed in
// commandStateRules_data; for example, only Search and Clear set gives 0000000100100, their eighth
// and eleventh places.
QString flags(const TCommandStates& s)
{
    QString out;
    for (bool b : {s.EditPage, s.Remove, s.Export, s.Sort, s.Find, s.FindAgain, s.Save, s.Search, s.Print, s.Analysis,
                   s.Clear, s.NextPrev, s.CopyFromEdit})
        out += b ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

// A result of four sessions, and their rows as the result list shows them: date, place, distance.
void fillResult(TComplexGrid* grid)
{
    // Adds four activities to the app to match the four data rows below; the status panel later
    // reads them as the 4 in 3/4 aktiviteter.
    for (int i = 0; i < 4; ++i)
        GetVitrakApp()->NewActivity(QStringLiteral("Tennis"));
    // Row 0 holds the headers, and rows 1 to 4 hold the sessions as date, place and distance.
    grid->SetColCount(3);
    grid->SetRowCount(5);
    grid->SetRows(0, {QStringLiteral("Datum"), QStringLiteral("Plats"), QStringLiteral("Distans\r (km)")});
    grid->SetRows(1, {QStringLiteral("2026-03-01"), QStringLiteral("Täby"), QStringLiteral("10.2")});
    grid->SetRows(2, {QStringLiteral("2026-03-04"), QStringLiteral("Vallentuna"), QStringLiteral("21.1")});
    grid->SetRows(3, {QStringLiteral("2026-03-09"), QStringLiteral("Täby"), QStringLiteral("5.0")});
    grid->SetRows(4, {QStringLiteral("2026-03-12"), QStringLiteral("Solna"), QStringLiteral("8.4")});
}

// Returns the cells of one column below the header row, top to bottom, so sorted order can be
// compared as a list.
QStringList column(const TComplexGrid* grid, int col)
{
    QStringList cells;
    for (int row = 1; row < grid->RowCount(); ++row)
        cells << grid->Cells(col, row);
    return cells;
}
} // namespace

class TstMainFrame : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSettings> m_settings;
    // Text of each message dialog run, in order.
    QStringList m_messages;
    // Set by a test before running a command and cleared by init, so a handler never carries over
    // to the next test.
    std::function<int(QDialog&)> m_dialogs; // answers the dialogs other than messages
    // What message dialogs return; init resets it to mrYes.
    int m_answer = mrYes;

    // Also waits for the window to become active, because some tests here send keys to it. Returns
    // an empty pointer if the diary does not open within 20 seconds or activation fails.
    std::unique_ptr<TfrmMain> openMain()
    {
        CreateVitrakApp(std::make_shared<FakeProbe>(true));
        auto main = std::make_unique<TfrmMain>();
        QSignalSpy opened(main.get(), &TfrmMain::DiaryOpened);
        main->show();
        if (!opened.wait(20000))
            return {};
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main.get()))
            return {};
        return main;
    }

    // True only when the key exists and holds at least one value, so an existing but empty key
    // counts as not written. The lambda runs only after KeyExists succeeds, since && stops at a
    // false left side.
    bool userKeyExists(const QString& key)
    {
        TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
        return reg.KeyExists(key) && [&] {
            reg.OpenKey(key, false);
            return !reg.GetValueNames().isEmpty();
        }();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_settings = std::make_unique<TestSettings>();
        EnsureFirstTimeSetup(m_settings->Folder() + QStringLiteral("/Databases/"));
        // Gives the help viewer's application path before any main window opens.
        TestSettings::Write(TRegistryRoot::HKEY_LOCAL_MACHINE, RegKeys::Base, RegKeys::AppPath, HelpFolder);
        SetModalRunner([this](QDialog& d) {
            // A message dialog is recorded and answered with m_answer. Other dialogs go to the
            // test's m_dialogs handler, or are rejected when the test set none.
            if (auto* msg = qobject_cast<TMsgDialog*>(&d)) {
                m_messages << msg->MessageMemo()->toPlainText();
                return m_answer;
            }
            return m_dialogs ? m_dialogs(d) : int(QDialog::Rejected);
        });
    }
    void init()
    {
        // Each test starts without the user settings the one before wrote, so registry checks see
        // only what this test stored.
        QFile::remove(m_settings->UserFile());
        m_messages.clear();
        m_dialogs = {};
        m_answer = mrYes;
    }
    // The app is destroyed after every test, and the next openMain creates it again.
    void cleanup() { DestroyVitrakApp(); }
    void cleanupTestCase()
    {
        SetModalRunner({});
        DestroyVitrakForms();
        m_settings.reset();
    }

    void commandStateRules_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("sessions");
        QTest::addColumn<bool>("findText");
        QTest::addColumn<bool>("editShows");
        // edit page, remove, export, sort, find, find again, save, search, print, analysis, clear,
        // next/previous, copy from Ändra
        QTest::addColumn<QString>("states");
        // Read through flags(): with no sessions on Sök, only Search and Clear are on.
        QTest::newRow("empty result, Sök") << int(pgSearch) << 0 << false << false << QStringLiteral("0000000100100");
        QTest::newRow("empty result, Ny") << int(pgNew) << 0 << false << false << QStringLiteral("0000001000100");
        QTest::newRow("empty result, Sökresultat") << int(pgResult) << 0 << true << false << QStringLiteral("0000000000000");
        QTest::newRow("result, Sök") << int(pgSearch) << 12 << false << false << QStringLiteral("1000000101100");
        QTest::newRow("result, Ändra") << int(pgEdit) << 12 << true << true << QStringLiteral("1000001011111");
        QTest::newRow("result, Ny") << int(pgNew) << 12 << true << true << QStringLiteral("1000001001101");
        QTest::newRow("result, Sökresultat") << int(pgResult) << 12 << false << false << QStringLiteral("1111100011010");
        // Differs from the row above only in the sixth character, FindAgain, which findText turns
        // on for the result page.
        QTest::newRow("result, Sökresultat, searched") << int(pgResult) << 12 << true << false << QStringLiteral("1111110011010");
    }
    void commandStateRules()
    {
        QFETCH(int, page);
        QFETCH(int, sessions);
        QFETCH(bool, findText);
        QFETCH(bool, editShows);
        QFETCH(QString, states);
        // No window is opened here; the rule is checked as a plain function of page, session count
        // and the two booleans.
        QCOMPARE(flags(TCommandStates::For(TMainPage(page), sessions, findText, editShows)), states);
    }

    void theFrameHasItsPagesToolbarsAndPanels()
    {
        auto main = openMain();
        QVERIFY(main);
        auto* pages = main->findChild<QTabWidget*>(QStringLiteral("pgctrlMain"));
        QStringList captions;
        for (int i = 0; i < pages->count(); ++i)
            captions << pages->tabText(i);
        QCOMPARE(captions, QStringList({QStringLiteral("Sök"), QStringLiteral("Ändra"), QStringLiteral("Ny"),
                                        QStringLiteral("Sökresultat")}));
        // The main window opens on Ny, the third tab.
        QCOMPARE(main->CurrentPage(), pgNew);
        QStringList bars;
        // Toolbar tags run from 1 to 4.
        for (int tag = 1; tag <= 4; ++tag)
            bars << main->Toolbar(tag)->windowTitle();
        QCOMPARE(bars, QStringList({QStringLiteral("Standard"), QStringLiteral("Ändra"), QStringLiteral("Visa"),
                                    QStringLiteral("Kolumninställning")}));
        QStringList menus;
        for (QAction* a : main->menuBar()->actions())
            menus << a->text();
        QCOMPARE(menus, QStringList({QStringLiteral("&Arkiv"), QStringLiteral("&Redigera"), QStringLiteral("&Visa"),
                                     QStringLiteral("&Banbeskrivningar"), QStringLiteral("&Fönster"),
                                     QStringLiteral("&Hjälp")}));
        QCOMPARE(main->Command(QStringLiteral("mnuiAbout"))->text(), QStringLiteral("&Om..."));
        // Status panel 3 shows today's date as yyyy-MM-dd.
        QCOMPARE(main->StatusPanelText(3), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        // The hidden grid keeps one fixed header row and no fixed column.
        QVERIFY(main->HiddenGrid()->isHidden());
        QCOMPARE(main->HiddenGrid()->FixedCols(), 0);
        QCOMPARE(main->HiddenGrid()->FixedRows(), 1);
        // a command whose window belongs to another part of the program is there but cannot be used
        for (const char* name : {"mnuiRemove"})
            QVERIFY2(!main->Command(QString::fromLatin1(name))->isEnabled(), name);
    }

    void commandsFollowTheResultAndThePage()
    {
        auto main = openMain();
        QVERIFY(main);
        auto* pages = main->findChild<QTabWidget*>(QStringLiteral("pgctrlMain"));
        QAction* sort = main->Command(QStringLiteral("mnuiSort"));
        QAction* find = main->Command(QStringLiteral("mnuiFindText"));
        QWidget* sortButton = main->findChild<QWidget*>(QStringLiteral("tbtnSort"));
        // With nothing found, sort (menu and button), find and the Ändra tab are off, and status
        // panel 2 counts 0.
        main->ShowPage(pgResult);
        QVERIFY(!sort->isEnabled());
        QVERIFY(!sortButton->isEnabled());
        QVERIFY(!find->isEnabled());
        QVERIFY(!pages->isTabEnabled(pgEdit));
        QCOMPARE(main->StatusPanelText(2), QStringLiteral("0 aktiviteter"));
        // Ändra is disabled, so asking for it leaves the result page current.
        main->ShowPage(pgEdit);
        QCOMPARE(main->CurrentPage(), pgResult);

        fillResult(main->ResultGrid());
        // Row 3 of four sessions shows as 3/4 in status panel 2. UpdateCommandStates is called
        // because the grid was filled directly rather than through a search.
        main->ResultGrid()->SetRow(3);
        main->UpdateCommandStates();
        QVERIFY(sort->isEnabled());
        QVERIFY(sortButton->isEnabled());
        QVERIFY(find->isEnabled());
        // Find again stays off until a find has succeeded.
        QVERIFY(!main->Command(QStringLiteral("mnuiFindTextAgain"))->isEnabled());
        QVERIFY(pages->isTabEnabled(pgEdit));
        QCOMPARE(main->StatusPanelText(2), QStringLiteral("3/4 aktiviteter"));

        // Changing page clears the status text set here, and sort and find go off outside the
        // result page.
        main->SetStatusText(QStringLiteral("Sparad"));
        main->ShowPage(pgNew);
        QVERIFY(!sort->isEnabled());
        QVERIFY(!find->isEnabled());
        QCOMPARE(main->StatusText(), QString());

        // changed kind names empty the result and the grids
        main->Notified({ocNames, QString()});
        QCOMPARE(GetVitrakApp()->ResultCount(), 0);
        QCOMPARE(main->ResultGrid()->Cells(0, 1), QString());
        QVERIFY(!pages->isTabEnabled(pgEdit));
        QCOMPARE(main->StatusPanelText(2), QStringLiteral("0 aktiviteter"));
    }

    void f1ShowsTheTopicOfThePage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("topic");
        QTest::addColumn<QString>("source");
        QTest::newRow("Sök") << int(pgSearch) << 3 << QStringLiteral("qrc:/vitrakhelp/activities.htm#Search");
        QTest::newRow("Ändra") << int(pgEdit) << 4 << QStringLiteral("qrc:/vitrakhelp/activities.htm#Edit");
        QTest::newRow("Ny") << int(pgNew) << 2 << QStringLiteral("qrc:/vitrakhelp/activities.htm#Add");
        QTest::newRow("Sökresultat") << int(pgResult) << 3 << QStringLiteral("qrc:/vitrakhelp/activities.htm#Search");
    }
    void f1ShowsTheTopicOfThePage()
    {
        QFETCH(int, page);
        QFETCH(int, topic);
        QFETCH(QString, source);
        auto main = openMain();
        QVERIFY(main);
        // The result is filled so that Ändra is enabled; otherwise ShowPage(pgEdit) would not
        // switch pages and the topic would not be that page's.
        fillResult(main->ResultGrid());
        main->UpdateCommandStates();
        main->ShowPage(TMainPage(page));
        // Sök and Sökresultat share topic 3 and the same anchor.
        QCOMPARE(main->HelpTopic(), topic);
        QAction* help = main->Command(QStringLiteral("mnuiIntHelp"));
        QCOMPARE(help->shortcut(), QKeySequence(Qt::Key_F1));
        help->trigger();
        // The help window is not run modally, so it is reached through the forms object after the
        // trigger returns.
        TfrmHelp* window = GetVitrakForms()->HelpViewer().Window();
        QVERIFY(window);
        QCOMPARE(window->Browser()->source(), QUrl(source));
        // No message dialog was run while help opened.
        QVERIFY(m_messages.isEmpty());
        window->close();
    }

    void sortCommandSortsTheResultAndRemembers()
    {
        auto main = openMain();
        QVERIFY(main);
        fillResult(main->ResultGrid());
        main->ShowPage(pgResult);
        main->UpdateCommandStates();
        int kinds = 0;
        // Acts only on the sort dialog: it shows it, picks the distance column, numeric mode and
        // descending order, and presses OK. It also captures how many sort modes the first level
        // offers.
        m_dialogs = [&kinds](QDialog& d) {
            auto* sort = qobject_cast<TfrmSort*>(&d);
            if (!sort)
                return int(QDialog::Rejected);
            sort->show();
            kinds = sort->cmbbxSortMode[0]->count();
            sort->cmbbxSortCol[0]->setCurrentText(QStringLiteral("Distans  (km)"));
            sort->cmbbxSortMode[0]->setCurrentText(QStringLiteral("Numeriskt"));
            sort->cmbbxSortDir[0]->setCurrentText(QStringLiteral("Fallande"));
            sort->btnOk->click();
            return sort->result();
        };
        main->Command(QStringLiteral("mnuiSort"))->trigger();
        QCOMPARE(kinds, 3); // dates are offered for the result list
        // Column 2 in numeric descending order: 21.1, 10.2, 8.4, 5.0.
        QCOMPARE(column(main->ResultGrid(), 2),
                 QStringList({QStringLiteral("21.1"), QStringLiteral("10.2"), QStringLiteral("8.4"), QStringLiteral("5.0")}));
        // The first sort level's column and direction are stored as SortCol1 and SortDir1 under
        // the main sort key.
        TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
        reg.OpenKey(RegKeys::MainSortKey, false);
        QCOMPARE(reg.ReadString(QStringLiteral("SortCol1")), QStringLiteral("Distans  (km)"));
        QCOMPARE(reg.ReadString(QStringLiteral("SortDir1")), QStringLiteral("Fallande"));
    }

    void findCommandReportsAndRemembers()
    {
        auto main = openMain();
        QVERIFY(main);
        fillResult(main->ResultGrid());
        main->ShowPage(pgResult);
        main->UpdateCommandStates();
        QString text = QStringLiteral("Täby");
        // text is captured by reference, so changing it later makes the next find type the new
        // value.
        m_dialogs = [&text](QDialog& d) {
            auto* find = qobject_cast<TfrmFind*>(&d);
            if (!find)
                return int(QDialog::Rejected);
            find->show();
            find->cmbbxSearch->setEditText(text);
            find->btnSearch->click();
            return find->result();
        };
        main->Command(QStringLiteral("mnuiFindText"))->trigger();
        QCOMPARE(main->StatusText(), QStringLiteral("Sökningen lyckades (Täby)"));
        // The first Täby is in row 1; find again moves to the next one, row 3.
        QCOMPARE(main->ResultGrid()->Row(), 1);
        QAction* again = main->Command(QStringLiteral("mnuiFindTextAgain"));
        QVERIFY(again->isEnabled());
        again->trigger();
        QCOMPARE(main->ResultGrid()->Row(), 3);
        TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
        reg.OpenKey(RegKeys::MainFindKey, false);
        // The find history is kept newest first under numbered values: after the second search, 0
        // holds Uppsala and 1 still holds Täby.
        QCOMPARE(reg.ReadString(QStringLiteral("0")), QStringLiteral("Täby"));

        text = QStringLiteral("Uppsala");
        main->Command(QStringLiteral("mnuiFindText"))->trigger();
        // A failed find reports through a message and leaves the status text empty.
        QCOMPARE(m_messages, QStringList({QStringLiteral("Sökningen misslyckades (Uppsala)")}));
        QCOMPARE(main->StatusText(), QString());
        QCOMPARE(reg.ReadString(QStringLiteral("0")), QStringLiteral("Uppsala"));
        QCOMPARE(reg.ReadString(QStringLiteral("1")), QStringLiteral("Täby"));
    }

    void windowMenuEntriesFollowClosedWindows()
    {
        auto main = openMain();
        QVERIFY(main);
        // A plain main window named frmSummary is registered so the window menus gain an entry for
        // it.
        QMainWindow summary;
        summary.setObjectName(QStringLiteral("frmSummary"));
        TWindowsMenus& menus = GetVitrakForms()->WindowsMenus();
        menus.AddWindowMenu(&summary, summary.menuBar());
        summary.show();
        menus.UpdateWindowMenus();
        // The main menu's entry for it has no shortcut, while the registered window's menu gets a
        // way back to the main window on Ctrl+1.
        auto* entry = main->menuBar()->findChild<QAction*>(QStringLiteral("mnuiSummaryWindow"));
        QVERIFY(entry);
        QVERIFY(entry->shortcut().isEmpty());
        QVERIFY(entry->isEnabled());
        auto* back = summary.menuBar()->findChild<QAction*>(QStringLiteral("mnuiMainWindow"));
        QCOMPARE(back->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
        QVERIFY(back->isEnabled());

        summary.close();
        // QTRY_VERIFY retries until the entry turns off, leaving room for the menus to update
        // after close() returns.
        QTRY_VERIFY(!entry->isEnabled());
        // Unregisters the window before the stack-allocated summary is destroyed at the end of the
        // test.
        menus.RemoveWindowMenu(&summary, summary.menuBar());
    }

    void toolbarsKeepTheirStoredStateAndDesignPlace()
    {
        // Stored before openMain so the restored layout starts with the Ändra bar hidden.
        TestSettings::Write(TRegistryRoot::HKEY_CURRENT_USER, RegKeys::ToolbarKey(QStringLiteral("Edit")),
                            QStringLiteral("EditVisible"), QStringLiteral("0"));
        // no place stored: the default place, a line below the design line
        TestSettings::Write(TRegistryRoot::HKEY_CURRENT_USER, RegKeys::ToolbarKey(QStringLiteral("Show")),
                            QStringLiteral("ShowVisible"), QStringLiteral("1"));
        auto main = openMain();
        QVERIFY(main);
        QVERIFY(main->LayoutRestored());
        QVERIFY(!main->Toolbar(1)->isHidden());
        // Toolbar 2 is the one the stored setting hides; the other three are shown.
        QVERIFY(main->Toolbar(2)->isHidden());
        QVERIFY(!main->Toolbar(3)->isHidden());
        QVERIFY(!main->Toolbar(4)->isHidden());
        QVERIFY(!main->Command(QStringLiteral("mnuiToolbarEdit"))->isChecked());
        QVERIFY(main->Command(QStringLiteral("mnuiToolbarArchive"))->isChecked());
        // the toolbars without a key stay at their design places, the stored one comes after them
        QVERIFY(main->toolBarBreak(main->Toolbar(4)));
        QCOMPARE(main->Toolbar(4)->x(), 0);
        QVERIFY(main->Toolbar(4)->y() > main->Toolbar(1)->y());
        QVERIFY(main->Toolbar(3)->y() > main->Toolbar(4)->y());

        // Toggling Ändra shows it and checks its item; toggling Visa then hides that bar, as the
        // registry check after close expects.
        main->Command(QStringLiteral("mnuiToolbarEdit"))->trigger();
        QVERIFY(!main->Toolbar(2)->isHidden());
        QVERIFY(main->Command(QStringLiteral("mnuiToolbarEdit"))->isChecked());
        main->Command(QStringLiteral("mnuiToolbarShow"))->trigger();
        try {
            // Tags outside 1 to 4 have no toolbar and throw EUIError.
            main->ToolbarClick(5);
            QFAIL("no error for tag 5");
        } catch (const EUIError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Invalid toolbar menu. Main 06"));
        }
        // Closing writes a Visible and a Top value for every toolbar name; Show is the only one
        // stored as hidden.
        QVERIFY(main->close());
        TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
        for (const QString& name : TfrmMain::ToolbarNames) {
            QVERIFY2(reg.OpenKey(RegKeys::ToolbarKey(name), false), qPrintable(name));
            QCOMPARE(reg.ReadBool(name + QStringLiteral("Visible")), name != QStringLiteral("Show"));
            QVERIFY(reg.ValueExists(name + QStringLiteral("Top")));
        }
    }

    void layoutIsWrittenOnlyAfterItWasRestored()
    {
        // A probe that finds no server makes the window's setup fail, so no layout is restored.
        CreateVitrakApp(std::make_shared<FakeProbe>(false));
        {
            TfrmMain main;
            QVERIFY(!main.SetUpOk());
            QVERIFY(!main.LayoutRestored());
            // Closing a window whose layout was never restored writes neither the window key nor a
            // toolbar key.
            main.close();
        }
        QVERIFY(!userKeyExists(RegKeys::MainWindowKey));
        QVERIFY(!userKeyExists(RegKeys::ToolbarKey(QStringLiteral("Archive"))));
        DestroyVitrakApp();

        auto main = openMain();
        QVERIFY(main);
        // Even after a good restore, nothing is written until the window closes.
        QVERIFY(!userKeyExists(RegKeys::MainWindowKey));
        QVERIFY(main->close());
        QVERIFY(userKeyExists(RegKeys::MainWindowKey));
    }

    void pageCommandsComeOnlyFromTheirItems()
    {
        auto main = openMain();
        QVERIFY(main);
        // Page items switch pages; F7 is the result page's shortcut.
        main->Command(QStringLiteral("mnuiShowSearch"))->trigger();
        QCOMPARE(main->CurrentPage(), pgSearch);
        QCOMPARE(main->Command(QStringLiteral("mnuiShowResult"))->shortcut(), QKeySequence(Qt::Key_F7));
        try {
            // ShowClick accepts only page items; any other action, here sort, throws EUIError.
            main->ShowClick(main->Command(QStringLiteral("mnuiSort")));
            QFAIL("no error for a foreign item");
        } catch (const EUIError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Invalid menu item. Main 04"));
        }
    }
};

QTEST_MAIN(TstMainFrame)
#include "tst_mainframe.moc"
