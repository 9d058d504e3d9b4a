/*
 * Qt Test cases for the help system and the menus around it: the table that maps topic numbers to
 * page addresses, the compiled help resource and the viewer that shows it, the message when the
 * help file is missing, the once-only startup help, the help and window menus put on a form's menu
 * bar, and two small dialogs. Help is driven through a THelp object whose display is either the
 * real THelpViewer or RecordingDisplay, which only notes each call. Tests that build the
 * application object first set up TestSettings. They rely on cleanup to clear the modal runner and
 * destroy the application, so each case starts fresh.
 */
#include "About.h"
#include "CDialog.h"
#include "GenericName.h"
#include "HelpMenu.h"
#include "HelpWindow.h"
#include "RegistryKeys.h"
#include "TestSettings.h"
#include "VitrakApp.h"
#include "VitrakForms.h"
#include "WindowsMenus.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextBrowser>

namespace {
// Answers the version query with the same fixed string on every call; each test that builds the
// application hands one to CreateVitrakApp.
class FakeProbe : public IServerProbe
{
public:
    std::optional<QString> EngineVersion() override { return QStringLiteral("LI-V6.3.11.33637 Firebird 3.0"); }
};

// Records what the help would show.
class RecordingDisplay : public THelpDisplay
{
public:
    // Stored as file, "::/", address, the form the startup test compares against, e.g.
    // "<helpFolder>/Vitrak.rcc::/introduction.htm".
    void ShowHelpTopic(const QString& file, const QString& address) override { topics << file + QStringLiteral("::/") + address; }
    // Kept verbatim and in order; tests compare the whole list, so a message shown twice fails
    // them.
    void ShowHelpMessage(const QString& text) override { messages << text; }
    QStringList topics;
    QStringList messages;
};

// Path of the built help resource, fixed at build time by the KVISTRA_HELP_FILE macro.
const QString HelpFile = QStringLiteral(KVISTRA_HELP_FILE);

// The folder that holds the built help file, given to SetHelpFolder or written as the program path
// so that the help looks for the file there.
QString helpFolder()
{
    return QFileInfo(HelpFile).absolutePath();
}

// Returns the first top-level submenu whose caption, mnemonic ampersand included, equals caption,
// or null when there is none; tests use the null to confirm that a menu was removed.
QMenu* topMenu(QMenuBar& bar, const QString& caption)
{
    for (QAction* a : bar.actions())
        if (a->menu() && a->text() == caption)
            return a->menu();
    return nullptr;
}

// A window of the program with a menu bar, as the window menus see it.
struct Window {
    // The object name is what the window menus go by: windowMenuEntriesAndShortcuts gets different
    // entries for "frmMain" and "frmSummary".
    explicit Window(const QString& name) { form.setObjectName(name); }
    QMainWindow form;
    // QMainWindow::menuBar creates the bar on first use, so every call after that returns the same
    // bar.
    QMenuBar* Menu() { return form.menuBar(); }
};
} // namespace

class TstHelp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function: clearing the runner drops lambdas that captured locals of
    // the finished test, and the application object is destroyed for the tests that created one.
    void cleanup()
    {
        SetModalRunner({});
        DestroyVitrakApp();
    }

    // Spot checks of the topic table: each row is a topic index and the page, with its optional
    // #anchor, that it must map to. Indices left out are not checked here, and the last index is
    // checked in topicsOutsideTheTableAreRefused.
    void topicAddresses_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("address");
        const QList<QPair<int, const char*>> rows = {
            {0, "introduction.htm"},       {1, "activities.htm"},         {2, "activities.htm#Add"},
            {3, "activities.htm#Search"},  {4, "activities.htm#Edit"},    {14, "activities.htm#Quit"},
            {15, "courses.htm"},           {23, "courses.htm#Print"},     {24, "columns.htm"},
            {30, "columns.htm#Choose"},    {31, "workoutprogram.htm"},    {33, "workoutprogram.htm#Program"},
            {35, "personal.htm#TDT"},      {38, "personal.htm#Print"},    {40, "summary.htm#Search"},
            {44, "frequency.htm#Zoom"},    {48, "chart.htm#Print"},       {49, "calendar.htm"},
            {51, "replay.htm#Control"},    {57, "replay.htm#Info"},       {58, "objectives.htm"},
            {63, "objectives.htm#Monitor"}, {67, "pulse.htm#Delete"},     {68, "export.htm"},
            {69, "user.htm"},              {70, "settings.htm"},          {74, "settings.htm#Names"},
            {75, "about.htm"},
            {78, "backup.htm#Restore"}};
        // The address also names the row, so a failure reports which page went wrong.
        for (const auto& [index, address] : rows)
            QTest::newRow(address) << index << QString::fromLatin1(address);
    }
    void topicAddresses()
    {
        QFETCH(int, index);
        QFETCH(QString, address);
        QCOMPARE(THelp::TopicAddress(index), address);
    }

    void topicsOutsideTheTableAreRefused()
    {
        // Both sides of the valid range 0..TopicCount-1 must throw EHelp rather than return a
        // page.
        QVERIFY_THROWS_EXCEPTION(EHelp, THelp::TopicAddress(-1));
        QVERIFY_THROWS_EXCEPTION(EHelp, THelp::TopicAddress(THelp::TopicCount));
        QCOMPARE(THelp::TopicAddress(THelp::TopicCount - 1), QStringLiteral("import.htm"));
    }

    // Every topic of the table has its page in the built help file, and its anchor on the page.
    void everyTopicHasItsPageAndAnchor()
    {
        // LoadResource makes the pages readable under ":" + ResourceRoot; on failure the message
        // shows which file path was tried.
        QVERIFY2(THelp::LoadResource(HelpFile), qPrintable(HelpFile));
        for (int i = 0; i < THelp::TopicCount; ++i) {
            const QString address = THelp::TopicAddress(i);
            // "activities.htm#Add" gives page "activities.htm" and anchor "Add"; "about.htm" has
            // no '#', so section(…, 1) yields an empty anchor and only the page is checked.
            const QString page = address.section(QLatin1Char('#'), 0, 0);
            const QString anchor = address.section(QLatin1Char('#'), 1);
            QFile file(QStringLiteral(":") + THelp::ResourceRoot + QLatin1Char('/') + page);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(address));
            const QString html = QString::fromUtf8(file.readAll());
            // Every page must declare Swedish as its language.
            QVERIFY2(html.contains(QStringLiteral("lang=\"sv\"")), qPrintable(page));
            // Anchors are looked for as name="..." attributes on the page.
            if (!anchor.isEmpty())
                QVERIFY2(html.contains(QStringLiteral("name=\"%1\"").arg(anchor)), qPrintable(address));
        }
    }

    void theHelpWindowOpensThePageAtItsAnchor()
    {
        THelp help;
        THelpViewer viewer;
        help.SetDisplay(&viewer);
        help.SetHelpFolder(helpFolder());
        // The first ShowTopic creates and shows the viewer window; before it, Window() is null.
        help.ShowTopic(13); // activities.htm#Print
        QVERIFY(viewer.Window());
        QVERIFY(viewer.Window()->isVisible());
        QTextBrowser* browser = viewer.Window()->Browser();
        // The page is loaded through the qrc: scheme, with the anchor kept as the URL fragment.
        QCOMPARE(browser->source(), QUrl(QStringLiteral("qrc:/vitrakhelp/activities.htm#Print")));
        QCOMPARE(browser->documentTitle(), QStringLiteral("Huvudfönstret – aktiviteter"));
        // The same browser pointer is checked after the second topic, so the window from the first
        // call is reused rather than replaced.
        help.ShowTopic(75);
        QCOMPARE(browser->source(), QUrl(QStringLiteral("qrc:/vitrakhelp/about.htm")));
        QVERIFY(browser->toPlainText().contains(QStringLiteral("Om Kvistra")));
    }

    // The print windows open their own page, which the print sections of the topics lead to.
    void thePrintPageOpensAtItsAnchors_data()
    {
        // Three anchors of print.htm, each with a heading that must appear on the page.
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("heading");
        QTest::newRow("title dialog") << "print.htm#Title" << "Utskriftstitel";
        QTest::newRow("preview") << "print.htm#Preview" << "Förhandsgranska";
        QTest::newRow("printer and PDF") << "print.htm#Printer" << "Skrivare och PDF-fil";
    }
    void thePrintPageOpensAtItsAnchors()
    {
        QFETCH(QString, address);
        QFETCH(QString, heading);
        THelp help;
        THelpViewer viewer;
        help.SetDisplay(&viewer);
        help.SetHelpFolder(helpFolder());
        // ShowAddress opens a page address directly, without a topic number.
        help.ShowAddress(address);
        QTextBrowser* browser = viewer.Window()->Browser();
        QCOMPARE(browser->source(), QUrl(QStringLiteral("qrc:/vitrakhelp/") + address));
        QVERIFY(browser->toHtml().contains(QStringLiteral("name=\"%1\"").arg(address.section(QLatin1Char('#'), 1))));
        QVERIFY(browser->toPlainText().contains(heading));
        // Topics 13 (activities.htm#Print) and 23 (courses.htm#Print) must both link to print.htm.
        for (const int topic : {13, 23}) {
            help.ShowTopic(topic);
            QVERIFY2(browser->toHtml().contains(QStringLiteral("print.htm")), qPrintable(THelp::TopicAddress(topic)));
        }
    }

    void aMissingHelpFileIsReported()
    {
        TestSettings settings;
        // TestSettings gives empty settings, so the application is built with no program folder.
        CreateVitrakApp(std::make_shared<FakeProbe>());
        THelp& help = GetVitrakApp()->Help();
        // no program folder in the settings: the file is looked for at the root
        QCOMPARE(help.HelpFile(), QStringLiteral("/Vitrak.rcc"));
        QStringList shown;
        // Catches the message dialog the viewer raises, records "title: text" and closes it with
        // OK; other dialogs are answered OK without being recorded.
        SetModalRunner([&shown](QDialog& d) {
            if (auto* msg = qobject_cast<TMsgDialog*>(&d))
                shown << msg->windowTitle() + QStringLiteral(": ") + msg->MessageMemo()->toPlainText();
            return int(mrOk);
        });
        THelpViewer viewer;
        help.SetDisplay(&viewer);
        help.ShowTopic(3);
        // With THelpViewer as display, the missing-file message comes as a modal information box,
        // exactly once.
        QCOMPARE(shown, QStringList({QStringLiteral("Information: Hjälpfilen finns inte på denna plats: /Vitrak.rcc")}));
        // No viewer window is created when the file is missing.
        QVERIFY(!viewer.Window());
        // The application's help outlives this local viewer, so the display is cleared before the
        // viewer is destroyed at the end of the function.
        help.SetDisplay(nullptr);
    }

    void startupHelpShowsOnceEvenWhenItFails()
    {
        TestSettings settings;
        CreateVitrakApp(std::make_shared<FakeProbe>());
        RecordingDisplay display;
        GetVitrakApp()->Help().SetDisplay(&display);
        // With no help file, the first call passes the missing-file message to the display through
        // ShowHelpMessage.
        GetVitrakApp()->ShowHelpAtStartup();
        QCOMPARE(display.messages, QStringList({QStringLiteral("Hjälpfilen finns inte på denna plats: /Vitrak.rcc")}));
        TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
        machine.OpenKey(RegKeys::Base, false);
        // Even this failed showing turns the startup flag off in the machine part of the registry.
        QCOMPARE(machine.ReadBool(RegKeys::ShowHelpAtStartup), false);
        // A second call shows nothing more: the message count stays 1.
        GetVitrakApp()->ShowHelpAtStartup();
        QCOMPARE(display.messages.size(), 1);
        QVERIFY(!GetVitrakApp()->Help().TakeStartupShown());
    }

    void startupHelpOpensTheIntroduction()
    {
        TestSettings settings;
        // Makes the program folder the help folder, so the help file is found there.
        TestSettings::Write(TRegistryRoot::HKEY_LOCAL_MACHINE, RegKeys::Base, RegKeys::AppPath, helpFolder());
        CreateVitrakApp(std::make_shared<FakeProbe>());
        RecordingDisplay display;
        GetVitrakApp()->Help().SetDisplay(&display);
        GetVitrakApp()->ShowHelpAtStartup();
        // Startup help opens the introduction page of the file in that folder and shows no
        // message.
        QCOMPARE(display.topics, QStringList({helpFolder() + QStringLiteral("/Vitrak.rcc::/introduction.htm")}));
        QVERIFY(display.messages.isEmpty());
    }

    void helpMenuGivesF1AndGoesAgain()
    {
        THelpMenu builder;
        Window w(QStringLiteral("frmSummary"));
        // A null form or a null menu bar is refused with EHelpMenu.
        QVERIFY_THROWS_EXCEPTION(EHelpMenu, builder.AddHelpMenu(nullptr, w.Menu()));
        QVERIFY_THROWS_EXCEPTION(EHelpMenu, builder.AddHelpMenu(&w.form, nullptr));
        // Adds the "&Hjälp" top menu (object name mnuiHelp) with one item on F1 and returns that
        // item.
        QAction* item = builder.AddHelpMenu(&w.form, w.Menu());
        QCOMPARE(item->text(), QStringLiteral("H&jälp..."));
        QCOMPARE(item->objectName(), QStringLiteral("mnuiIntHelp"));
        QCOMPARE(item->shortcut(), QKeySequence(Qt::Key_F1));
        QMenu* menu = topMenu(*w.Menu(), QStringLiteral("&Hjälp"));
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QStringLiteral("mnuiHelp"));
        // After removal the top menu is gone from the bar.
        builder.RemoveHelpMenu(&w.form, w.Menu());
        QVERIFY(!topMenu(*w.Menu(), QStringLiteral("&Hjälp")));
        try {
            builder.RemoveHelpMenu(&w.form, w.Menu());
            QFAIL("a second removal must fail");
        } catch (const EHelpMenu& e) {
            // Removing from a bar that no longer has the menu fails with the code "HelpMenu 03".
            QCOMPARE(e.Message(), QStringLiteral("HelpMenu 03"));
        }
    }

    // Each entry is "caption|shortcut", with the shortcut empty when none is set. A window never
    // lists itself. The main window's entries have no shortcuts; in the other windows each target
    // has a fixed Ctrl+digit, so the summary window's list goes Ctrl+1, Ctrl+2, Ctrl+4: Ctrl+3 is
    // its own and is left out.
    void windowMenuEntriesAndShortcuts_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("entries"); // caption and shortcut
        QTest::newRow("main window, no shortcuts")
            << QStringLiteral("frmMain")
            << QStringList{QStringLiteral("&Personbästadialogen|"),       QStringLiteral("&Summeringsdialogen|"),
                           QStringLiteral("&Banbeskrivningsdialogen|"),   QStringLiteral("&Aktivitetsfrekvensdialogen|"),
                           QStringLiteral("&Rapportdialogen|"),           QStringLiteral("&Kalenderdialogen|"),
                           QStringLiteral("&Uppspelningsdialogen|"),      QStringLiteral("&Målsättningsdialogen|")};
        QTest::newRow("summary window, without its own")
            << QStringLiteral("frmSummary")
            << QStringList{QStringLiteral("&Huvuddialogen|Ctrl+1"),            QStringLiteral("&Personbästadialogen|Ctrl+2"),
                           QStringLiteral("&Banbeskrivningsdialogen|Ctrl+4"),  QStringLiteral("&Aktivitetsfrekvensdialogen|Ctrl+5"),
                           QStringLiteral("&Rapportdialogen|Ctrl+6"),          QStringLiteral("&Kalenderdialogen|Ctrl+7"),
                           QStringLiteral("&Uppspelningsdialogen|Ctrl+8"),     QStringLiteral("&Målsättningsdialogen|Ctrl+9")};
    }
    void windowMenuEntriesAndShortcuts()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, entries);
        TWindowsMenus menus;
        Window w(form);
        menus.AddWindowMenu(&w.form, w.Menu());
        QMenu* menu = topMenu(*w.Menu(), QStringLiteral("&Fönster"));
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QStringLiteral("mnuiWindow"));
        QStringList shown;
        // PortableText gives "Ctrl+1" on every platform, so the expected strings do not depend on
        // the desktop.
        for (QAction* a : menu->actions())
            shown << a->text() + QLatin1Char('|') + a->shortcut().toString(QKeySequence::PortableText);
        QCOMPARE(shown, entries);
    }

    void windowMenusFollowTheVisibleWindows()
    {
        TWindowsMenus menus;
        Window main(QStringLiteral("frmMain"));
        Window summary(QStringLiteral("frmSummary"));
        menus.AddWindowMenu(&main.form, main.Menu());
        menus.AddWindowMenu(&summary.form, summary.Menu());
        main.form.show();
        summary.form.show();
        // Entries follow the visibility of the registered windows only after UpdateWindowMenus.
        menus.UpdateWindowMenus();
        QMenu* mainMenu = topMenu(*main.Menu(), QStringLiteral("&Fönster"));
        QMenu* summaryMenu = topMenu(*summary.Menu(), QStringLiteral("&Fönster"));
        auto entry = [](QMenu* m, const char* name) { return m->findChild<QAction*>(QString::fromLatin1(name)); };
        QVERIFY(entry(mainMenu, "mnuiSummaryWindow")->isEnabled());
        // The records window was never shown, so its entry stays disabled.
        QVERIFY(!entry(mainMenu, "mnuiRecordsWindow")->isEnabled());
        QVERIFY(entry(summaryMenu, "mnuiMainWindow")->isEnabled());
        QVERIFY(mainMenu->isEnabled());

        summary.form.hide();
        menus.UpdateWindowMenus();
        QVERIFY(!entry(mainMenu, "mnuiSummaryWindow")->isEnabled());
        // With the summary window hidden, the main window has no visible window left to go to, and
        // its whole "&Fönster" menu is disabled.
        QVERIFY(!mainMenu->isEnabled());

        // Once removed, the summary window is no longer tracked: showing it again does not
        // re-enable its entry in the main window's menu.
        menus.RemoveWindowMenu(&summary.form, summary.Menu());
        QVERIFY(!topMenu(*summary.Menu(), QStringLiteral("&Fönster")));
        summary.form.show();
        menus.UpdateWindowMenus();
        QVERIFY(!entry(mainMenu, "mnuiSummaryWindow")->isEnabled());
    }

    // Each row pairs a call number with the error code the thrown EWindowsMenu must carry.
    void windowMenusRefuseWrongArguments_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<QString>("code");
        QTest::newRow("add without form") << 0 << QStringLiteral("WindowsMenu 01");
        QTest::newRow("add without menu") << 1 << QStringLiteral("WindowsMenu 02");
        QTest::newRow("remove without form") << 2 << QStringLiteral("WindowsMenu 03");
        QTest::newRow("remove without menu") << 3 << QStringLiteral("WindowsMenu 04");
        QTest::newRow("remove unregistered") << 4 << QStringLiteral("WindowsMenu 07");
        QTest::newRow("remove from another menu") << 5 << QStringLiteral("WindowsMenu 05");
    }
    void windowMenusRefuseWrongArguments()
    {
        QFETCH(int, call);
        QFETCH(QString, code);
        TWindowsMenus menus;
        Window w(QStringLiteral("frmRecords"));
        Window other(QStringLiteral("frmReport"));
        try {
            switch (call) {
            case 0: menus.AddWindowMenu(nullptr, w.Menu()); break;
            case 1: menus.AddWindowMenu(&w.form, nullptr); break;
            case 2: menus.RemoveWindowMenu(nullptr, w.Menu()); break;
            case 3: menus.RemoveWindowMenu(&w.form, nullptr); break;
            case 4: menus.RemoveWindowMenu(&w.form, w.Menu()); break;
            // The form is registered first, so the only fault left is the other window's menu bar,
            // which gives "WindowsMenu 05" rather than the "unregistered" code.
            case 5:
                menus.AddWindowMenu(&w.form, w.Menu());
                menus.RemoveWindowMenu(&w.form, other.Menu());
                break;
            }
            // Reached only when the call under test throws nothing.
            QFAIL("no error raised");
        } catch (const EWindowsMenu& e) {
            QCOMPARE(e.Message(), code);
        }
    }

    void aboutShowsTheVersionAndF1Help()
    {
        TestSettings settings;
        CreateVitrakApp(std::make_shared<FakeProbe>());
        RecordingDisplay display;
        GetVitrakApp()->Help().SetDisplay(&display);
        TfrmAbout about;
        QCOMPARE(about.windowTitle(), QStringLiteral("Om Kvistra"));
        QCOMPARE(about.lblAppVersion->text(), QStringLiteral("Version 2.3.0"));
        // Help answers a released F1, and only when no modifier is held: Ctrl+F1 does nothing.
        QTest::keyRelease(&about, Qt::Key_F1, Qt::ControlModifier);
        QVERIFY(display.messages.isEmpty());
        QTest::keyRelease(&about, Qt::Key_F1);
        // Plain F1 asks for help, which with no help file shows the missing-file message.
        QCOMPARE(display.messages, QStringList({QStringLiteral("Hjälpfilen finns inte på denna plats: /Vitrak.rcc")}));
    }

    void nameDialogHandsTheEditItsText()
    {
        TfrmGenericName dialog;
        dialog.SetTexts(QStringLiteral("Kolumninställningsnamn"), QStringLiteral("&Kolumninställning"));
        // 30 is the longest name the edit takes.
        dialog.SetNameText(QStringLiteral("Ny kolumninställning"), 30);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Kolumninställningsnamn"));
        QCOMPARE(dialog.lblSetName->buddy(), dialog.edtSetName);
        dialog.show();
        // The edit must have the focus once the dialog is active, so the user can type at once.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(QApplication::focusWidget(), dialog.edtSetName);
        // 35 characters are typed; the edit keeps the first 30.
        QTest::keyClicks(dialog.edtSetName, QStringLiteral("Vintersasongen 2026 med intervaller"));
        QCOMPARE(dialog.GetNameText().size(), 30);
        dialog.btnOk->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TstHelp)
#include "tst_help.moc"
