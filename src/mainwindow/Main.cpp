/*
 * Builds and runs the program's main window: menus, four top toolbars, a tab control with search,
 * edit, new and result pages, and a four-panel status bar. Every command is a QAction stored by
 * object name in m_commands; one built without a handler goes into m_unbuilt, and
 * UpdateCommandStates keeps those disabled while it enables the rest from TCommandStates::For,
 * given the current page and the result count. The application's observer notifications arrive in
 * Notified, which drives the status text, the progress bar and refreshes of the entry pages. The
 * diary is opened only after construction, through a posted event, and SwitchUser opens another
 * user's diary, falling back to the previous one if that fails. The toolbar layout is restored
 * from the registry while the window is built and saved again when it closes.
 */
#include "Main.h"
#include "CommandIcons.h"
#include "LumoUtils.h"
#include "About.h"
#include "CDialog.h"
#include "CompGrid.h"
#include "ComplexGridColumns.h"
#include "ControlGuard.h"
#include "DefReg.h"
#include "Exercise.h"
#include "Find.h"
#include "OrvelUtilGrid.h"
#include "OrvelUtilMisc.h"
#include "OrvelUtilString.h"
#include "Pulse.h"
#include "RegistryKeys.h"
#include "SessionEntry.h"
#include "EntryPage.h"
#include "LapEntry.h"
#include "SearchPage.h"
#include "Calendar.h"
#include "Course.h"
#include "CourseReplay.h"
#include "DbSelect.h"
#include "Frequency.h"
#include "Objectives.h"
#include "Records.h"
#include "Report.h"
#include "Summary.h"
#include "Settings.h"
#include "Sorting.h"
#include "VitrakCommon.h"
#include "Splash.h"
#include "VitrakApp.h"
#include "VitrakForms.h"
#include "WidgetInteraction.h"

#include <QAbstractItemView>
#include <algorithm>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The order matches m_toolbars, the toolbar menu items and tags 1 to 4, and each name forms the
// toolbar's menu item name and its registry key and value names in RestoreLayout and SaveLayout.
const QStringList TfrmMain::ToolbarNames = {QStringLiteral("Archive"), QStringLiteral("Edit"), QStringLiteral("Show"),
                                            QStringLiteral("ColSetting")};

namespace {
// The design size of the client area, which is also the smallest the window may be made.
constexpr int DesignWidth = 874;
// The constructor adds the menu bar's height to this, since the menu bar is outside the client
// area.
constexpr int DesignHeight = 570;
// Pixel widths of status panels 0 to 3: panel 1 takes this only as a minimum and stretches, panel
// 2 may widen to fit its text, and the others are fixed at it.
const int StatusWidths[4] = {300, 150, 110, 80};

// May be null when no widget of the application has the focus; the clipboard and grid-edit
// commands then do nothing.
QWidget* focusedControl()
{
    return QApplication::focusWidget();
}

} // namespace

// A pure function of its inputs. For example, pgNew with n = 0 gives Save and Clear only, while
// pgResult with n = 3 and no find text gives Remove, Export, Sort, Find, Print, Analysis and
// NextPrev but not FindAgain, Save or Clear.
TCommandStates TCommandStates::For(TMainPage page, int n, bool hasFindText, bool editShowsSession)
{
    TCommandStates s;
    const bool any = n > 0;
    s.EditPage = any;
    s.Remove = page == pgResult && any;
    s.Export = s.Remove;
    s.Sort = s.Remove;
    s.Find = s.Remove;
    s.FindAgain = s.Find && hasFindText;
    // "Ny" can always be saved; the edit page only while the result has a session to edit.
    s.Save = page == pgNew || (page == pgEdit && any);
    s.Search = page == pgSearch;
    s.Print = any && (page == pgEdit || page == pgResult);
    s.Analysis = any;
    s.Clear = page != pgResult;
    s.NextPrev = any && (page == pgResult || page == pgEdit);
    // Copying from Edit to New needs both a result and the edit page actually showing a session.
    s.CopyFromEdit = any && editShowsSession;
    return s;
}

// The order matters: the server check comes before anything is built, and buildMenus must run
// before the help menu and toolbars look commands up by name.
TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Kvistra"));
    setAcceptDrops(true);
    TVitrakApp* app = GetVitrakApp();
    try {
        // If this throws, the window stays empty: m_setUpOk is still false, so the destructor
        // skips its teardown, and m_terminating lets a close go through without the question in
        // closeEvent.
        app->CheckServer();
    } catch (const EVitrakError&) {
        ShowMsg(QStringLiteral("Interbase databas version 6 är inte installerad. Applikationen kommer nu att avslutas."),
                mkError, mbOk);
        m_terminating = true;
        return;
    }
    m_splash = new TfrmSplash(this);
    m_splash->show();

    buildMenus();
    TVitrakForms* forms = GetVitrakForms();
    forms->WindowsMenus().AddWindowMenu(this, menuBar());
    QAction* help = forms->HelpMenu().AddHelpMenu(this, menuBar());
    help->setIcon(CommandIcon(QStringLiteral("system-help")));
    connect(help, &QAction::triggered, this, [this] { guarded(&TfrmMain::HelpClick); });
    // The help menu is found by its caption among the menu bar's top entries; if it is not there,
    // the About item has nowhere to go and construction fails with an EUIError.
    QMenu* helpMenu = nullptr;
    for (QAction* top : menuBar()->actions())
        if (top->menu() && top->text() == QStringLiteral("&Hjälp"))
            helpMenu = top->menu();
    if (!helpMenu)
        throw EUIError(QStringLiteral("Invalid component. Main 09"));
    QAction* about = helpMenu->addAction(QStringLiteral("&Om..."));
    about->setIcon(CommandIcon(QStringLiteral("help-about")));
    about->setObjectName(QStringLiteral("mnuiAbout"));
    connect(about, &QAction::triggered, this, [this] { guarded(&TfrmMain::AboutClick); });
    // Help and About get their own connections, so they go into m_commands but not into m_unbuilt.
    m_commands.insert(help->objectName(), help);
    m_commands.insert(about->objectName(), about);
    app->Help().SetDisplay(&forms->HelpViewer());

    // SaveLayout writes nothing until RestoreLayout has run, so a window whose build fails midway
    // leaves the stored layout untouched.
    m_layoutRestored = false;
    {
        TBusyScope busy(QStringLiteral("Vitrak"));
        buildToolbars();
        // The tab control is built here, before the entry pages and the status bar that follow.
        buildPages();
        buildEntryPages();
        buildStatusBar();
        // The design size, or more where the desktop's font makes the pages need it.
        setMinimumSize(QSize(DesignWidth, DesignHeight + menuBar()->sizeHint().height())
                           .expandedTo(minimumSizeHint()));
        // Starts at the minimum; RestoreLayout below may put back a stored placement and size.
        resize(minimumSize());
        m_statusPanels[3]->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        // Selected before currentChanged is connected below, so this first page change does not
        // run pageChanged.
        m_pgctrlMain->setCurrentIndex(pgNew);

        m_observer.Enabled = true;
        m_observer.OnChange = [this](const TObservation& o) { Notified(o); };
        app->Attach(&m_observer);
        // Queued through the window's event loop, so diaryChecked runs after the handler has
        // returned, whichever thread calls it.
        app->SetDiaryCheckHandler([this] {
            QMetaObject::invokeMethod(this, [this] { diaryChecked(); }, Qt::QueuedConnection);
        });
        // An empty find text keeps Find again disabled until a search has been made.
        m_findText.clear();
        UpdateCommandStates();
        // Until a control has the focus there is nothing to cut, copy or paste into.
        for (const char* name : {"mnuiCut", "mnuiCopy", "mnuiPaste", "mnuiEditGrid"})
            m_commands.value(QString::fromLatin1(name))->setEnabled(false);
        // Returns early without a focus widget, so the four commands stay off until something has
        // the focus.
        UpdateClipboardStates();
        forms->WindowsMenus().UpdateWindowMenus();
        // RestoreLayout reorders the toolbars, so it needs them built; the menu checks are synced
        // afterwards because the restore may have hidden some of them.
        RestoreLayout();
        updateToolbarChecks();
        // A second, never shown grid with the same fixed rows and columns as the main one;
        // clearResult empties both.
        m_hiddenGrid = new TComplexGrid(this);
        m_hiddenGrid->setObjectName(QStringLiteral("cplxgrdHidden"));
        m_hiddenGrid->SetFixedCols(0);
        m_hiddenGrid->SetFixedRows(1);
        m_hiddenGrid->hide();
        buildResultGrid(m_pgctrlMain->widget(pgResult));
    }
    connect(m_pgctrlMain, &QTabWidget::currentChanged, this, [this] { pageChanged(); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateClipboardStates(); });
    // Installed on the whole application, so eventFilter sees the key and mouse releases of every
    // widget, in other windows too.
    qApp->installEventFilter(this);
    // Set last; the destructor and eventFilter act only once the whole build has succeeded.
    m_setUpOk = true;
    // Posted so the diary opens from the event loop once construction is complete; event() picks
    // it up.
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(WM_OPENDIARY)));
}

TfrmMain::~TfrmMain()
{
    // Nothing was attached or installed if the server check failed.
    if (!m_setUpOk)
        return;
    qApp->removeEventFilter(this);
    TVitrakApp* app = GetVitrakApp();
    // Cleared first, so a diary check that finishes during teardown does not queue a call into
    // this window.
    app->SetDiaryCheckHandler({});
    try {
        app->CloseDiary();
    } catch (const Exception&) {
        // Ending anyway; the diary file is closed by the engine with the process.
    }
    app->Detach(&m_observer);
    // Resets the help display only if it is still the one the constructor set.
    if (app->Help().Display() == &GetVitrakForms()->HelpViewer())
        app->Help().SetDisplay(nullptr);
    // Failures here are ignored because the window is going regardless.
    try {
        GetVitrakForms()->WindowsMenus().RemoveWindowMenu(this, menuBar());
        GetVitrakForms()->HelpMenu().RemoveHelpMenu(this, menuBar());
    } catch (const Exception&) {
        // The menus go with the window in any case.
    }
}

// ---------------------------------------------------------------- building

QAction* TfrmMain::addCommand(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& key,
                              void (TfrmMain::*handler)())
{
    // A command with a handler runs it through guarded; one without goes into m_unbuilt and stays
    // disabled, and callers that connect their own slot take it out again.
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    if (!key.isEmpty())
        item->setShortcut(key);
    if (handler)
        connect(item, &QAction::triggered, this, [this, handler] { guarded(handler); });
    else
        m_unbuilt.insert(item);
    m_commands.insert(name, item);
    return item;
}

void TfrmMain::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("mnuMain"));
    // Each top menu gets an object name so it can be found by name like the commands.
    const auto menu = [bar](const QString& name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(name);
        return m;
    };
    QMenu* archive = menu(QStringLiteral("mnuArchive"), QStringLiteral("&Arkiv"));
    addCommand(archive, QStringLiteral("mnuiSearch"), QStringLiteral("&Sök"), QKeySequence(Qt::CTRL | Qt::Key_O),
               &TfrmMain::SearchClick);
    addCommand(archive, QStringLiteral("mnuiSave"), QStringLiteral("S&para"), QKeySequence(Qt::CTRL | Qt::Key_S));
    addCommand(archive, QStringLiteral("mnuiRemove"), QStringLiteral("Tag &bort"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
               &TfrmMain::RemoveClick);
    archive->addSeparator();
    addCommand(archive, QStringLiteral("mnuiExport"), QStringLiteral("&Exportera aktiviteter..."), {},
               &TfrmMain::ExportClick);
    addCommand(archive, QStringLiteral("mnuiImport"), QStringLiteral("&Importera..."), {}, &TfrmMain::ImportClick);
    archive->addSeparator();
    addCommand(archive, QStringLiteral("mnuiBackup"), QStringLiteral("Säkerhets&kopiera..."), {}, &TfrmMain::BackupClick);
    addCommand(archive, QStringLiteral("mnuiRestore"), QStringLiteral("Å&terställ..."), {}, &TfrmMain::RestoreClick);
    archive->addSeparator();
    addCommand(archive, QStringLiteral("mnuiSort"), QStringLiteral("S&ortera..."), QKeySequence(Qt::CTRL | Qt::Key_R),
               &TfrmMain::SortClick);
    addCommand(archive, QStringLiteral("mnuiPrint"), QStringLiteral("Skriv &ut..."), QKeySequence(Qt::CTRL | Qt::Key_P),
               &TfrmMain::PrintClick);
    addCommand(archive, QStringLiteral("mnuiPreview"), QStringLiteral("&Förhandsgranska..."), {},
               &TfrmMain::PreviewClick);
    // Save above and Clear here get no handler, so they start in m_unbuilt.
    addCommand(archive, QStringLiteral("mnuiClear"), QStringLiteral("&Rensa"));
    addCommand(archive, QStringLiteral("mnuiSettings"), QStringLiteral("&Inställningar..."), {}, &TfrmMain::SettingsClick);
    archive->addSeparator();
    addCommand(archive, QStringLiteral("mnuiDb"), QStringLiteral("&Byt användare..."), {}, &TfrmMain::DbClick);
    archive->addSeparator();
    QAction* close = addCommand(archive, QStringLiteral("mnuiClose"), QStringLiteral("&Avsluta"),
                                QKeySequence(Qt::ALT | Qt::Key_F4));
    // Connected to close() rather than a handler, so ending from the menu also goes through
    // closeEvent and its question.
    m_unbuilt.remove(close);
    connect(close, &QAction::triggered, this, &QWidget::close);

    QMenu* edit = menu(QStringLiteral("mnuEdit"), QStringLiteral("&Redigera"));
    // Tags 1, 2 and 3 (cut, copy, paste) are stored on the action and passed to EditClick, which
    // hands them on to the shared clipboard command.
    const struct {
        const char* name;
        const char* caption;
        QKeyCombination key;
        int tag;
    } clipboard[] = {{"mnuiCut", "&Klipp", Qt::CTRL | Qt::Key_X, 1},
                     {"mnuiCopy", "K&opiera", Qt::CTRL | Qt::Key_C, 2},
                     {"mnuiPaste", "K&listra", Qt::CTRL | Qt::Key_V, 3}};
    for (const auto& c : clipboard) {
        QAction* item = addCommand(edit, QString::fromLatin1(c.name), QString::fromUtf8(c.caption), QKeySequence(c.key));
        m_unbuilt.remove(item);
        const int tag = c.tag;
        TOrvelUtilMisc::SetTag(item, tag);
        connect(item, &QAction::triggered, this, [this, tag] { RunGuarded([this, tag] { EditClick(tag); }); });
    }
    edit->addSeparator();
    addCommand(edit, QStringLiteral("mnuiFindText"), QStringLiteral("&Sök text..."), QKeySequence(Qt::CTRL | Qt::Key_F),
               &TfrmMain::FindTextClick);
    addCommand(edit, QStringLiteral("mnuiFindTextAgain"), QStringLiteral("Sök &igen"), QKeySequence(Qt::Key_F3),
               &TfrmMain::FindTextAgainClick);
    edit->addSeparator();
    QAction* copyFromEdit = addCommand(edit, QStringLiteral("mnuiCopyFromEdit"), QStringLiteral("&Kopiera från Ändra till Ny"));
    // The tooltip is the caption without its mnemonic mark, e.g. "&Kopiera från Ändra till Ny"
    // becomes "Kopiera från Ändra till Ny".
    copyFromEdit->setToolTip(copyFromEdit->text().remove(QLatin1Char('&')));
    addCommand(edit, QStringLiteral("mnuiEditGrid"), QStringLiteral("&Ändra i tabellen"), QKeySequence(Qt::Key_F2),
               &TfrmMain::EditGridClick);
    edit->addSeparator();
    QMenu* golf = edit->addMenu(QStringLiteral("&Golf"));
    golf->setObjectName(QStringLiteral("mnuiGolf"));
    m_commands.insert(golf->objectName(), golf->menuAction());
    // The submenu's own action is also registered and kept disabled as unbuilt.
    m_unbuilt.insert(golf->menuAction());
    addCommand(golf, QStringLiteral("mnuiGetLatestHCP"), QStringLiteral("&Hämta senaste HCP"));
    addCommand(golf, QStringLiteral("mnuiCalculateScore"), QStringLiteral("&Beräkna golfpoäng"));

    QMenu* show = menu(QStringLiteral("mnuShow"), QStringLiteral("&Visa"));
    const struct {
        const char* name;
        const char* caption;
        Qt::Key key;
    } pages[] = {{"mnuiShowSearch", "&Sök registrerade aktiviteter", Qt::Key_F4},
                 {"mnuiShowEdit", "&Ändra registrerad aktivitet", Qt::Key_F5},
                 {"mnuiShowNew", "Registrera &ny aktivitet", Qt::Key_F6},
                 {"mnuiShowResult", "S&ökresultat", Qt::Key_F7}};
    // ShowClick turns each item's object name back into a page index, so this table must stay in
    // TMainPage order.
    for (const auto& pg : pages) {
        QAction* item = addCommand(show, QString::fromLatin1(pg.name), QString::fromUtf8(pg.caption), QKeySequence(pg.key));
        m_unbuilt.remove(item);
        connect(item, &QAction::triggered, this, [this, item] { RunGuarded([this, item] { ShowClick(item); }); });
    }
    show->addSeparator();
    // false builds the previous item (Ctrl+Alt+P), true the next one (Ctrl+Alt+N).
    for (const bool next : {false, true}) {
        QAction* item = addCommand(show, QString::fromLatin1(next ? "mnuiNextAct" : "mnuiPrevAct"),
                                   next ? QStringLiteral("Näs&ta aktivitet") : QStringLiteral("&Föregående aktivitet"),
                                   QKeySequence(Qt::CTRL | Qt::ALT | (next ? Qt::Key_N : Qt::Key_P)));
        m_unbuilt.remove(item);
        connect(item, &QAction::triggered, this, [this, next] { RunGuarded([this, next] { NextPrevActClick(next); }); });
    }
    show->addSeparator();
    addCommand(show, QStringLiteral("mnuiRecord"), QStringLiteral("&Personbästa..."), QKeySequence(Qt::CTRL | Qt::Key_2),
               &TfrmMain::RecordClick);
    addCommand(show, QStringLiteral("mnuiSummary"), QStringLiteral("S&ummering..."), QKeySequence(Qt::CTRL | Qt::Key_3),
               &TfrmMain::SummaryClick);
    addCommand(show, QStringLiteral("mnuiFrequency"), QStringLiteral("&Aktivitetsfrekvens..."),
               QKeySequence(Qt::CTRL | Qt::Key_5), &TfrmMain::FrequencyClick);
    addCommand(show, QStringLiteral("mnuiReport"), QStringLiteral("&Rapport..."), QKeySequence(Qt::CTRL | Qt::Key_6),
               &TfrmMain::ReportClick);
    addCommand(show, QStringLiteral("mnuiCalendar"), QStringLiteral("Ka&lender..."), QKeySequence(Qt::CTRL | Qt::Key_7),
               &TfrmMain::CalendarClick);
    addCommand(show, QStringLiteral("mnuiColumnPresets"), QStringLiteral("&Kolumninställningar..."),
               QKeySequence(Qt::CTRL | Qt::Key_8), &TfrmMain::ColumnPresetsClick);
    addCommand(show, QStringLiteral("mnuiExercises"), QStringLiteral("S&tyrketräningsprogram..."), {},
               &TfrmMain::ExercisesClick);
    addCommand(show, QStringLiteral("mnuiReplay"), QStringLiteral("Uppsp&elning..."), {}, &TfrmMain::ReplayClick);
    addCommand(show, QStringLiteral("mnuiObjectives"), QStringLiteral("&Målsättningar..."), {},
               &TfrmMain::ObjectivesClick);
    addCommand(show, QStringLiteral("mnuiPulse"), QStringLiteral("Pulsintervall..."), {}, &TfrmMain::PulseClick);
    show->addSeparator();
    QMenu* toolbars = show->addMenu(QStringLiteral("&Verktygsfält"));
    toolbars->setObjectName(QStringLiteral("mnuToolbar"));
    const char* toolbarCaptions[4] = {"&Arkiv", "&Ändra", "&Visa", "&Kolumninställningar"};
    // Tag i + 1 is what Toolbar() takes, so item 0 toggles m_toolbars[0]; the check mark is kept
    // in step by updateToolbarChecks.
    for (int i = 0; i < 4; ++i) {
        QAction* item = addCommand(toolbars, QStringLiteral("mnuiToolbar") + ToolbarNames[i],
                                   QString::fromUtf8(toolbarCaptions[i]));
        m_unbuilt.remove(item);
        item->setCheckable(true);
        const int tag = i + 1;
        TOrvelUtilMisc::SetTag(item, tag);
        connect(item, &QAction::triggered, this, [this, tag] { RunGuarded([this, tag] { ToolbarClick(tag); }); });
        m_toolbarItems[i] = item;
    }

    QMenu* courses = menu(QStringLiteral("mnuCourses"), QStringLiteral("&Banbeskrivningar"));
    addCommand(courses, QStringLiteral("mnuiShowCourse"), QStringLiteral("&Banbeskrivningar..."),
               QKeySequence(Qt::CTRL | Qt::Key_4), &TfrmMain::ShowCourseClick);
    courses->addSeparator();
    // Checkable, so the menu can show whether a current course is in use.
    addCommand(courses, QStringLiteral("mnuiCurrentCourse"), QStringLiteral("Ak&tuell banbeskrivning..."), {},
               &TfrmMain::CurrentCourseClick)
        ->setCheckable(true);
    // The last two course items get no handler here and start in m_unbuilt.
    addCommand(courses, QStringLiteral("mnuiChooseCourse"), QStringLiteral("&Välj banbeskrivning..."),
               QKeySequence(Qt::CTRL | Qt::Key_9));
    addCommand(courses, QStringLiteral("mnuiDetachCourse"), QStringLiteral("&Frikoppla banbeskrivning"));
}

void TfrmMain::addButton(QToolBar* bar, QAction* command, const QString& buttonName, const QString& hint)
{
    // Menus show no hints, so the command's hint is the button's.
    command->setToolTip(hint);
    // The button is the command's own action, so enabling or disabling the command does the same
    // to the button.
    bar->addAction(command);
    QWidget* button = bar->widgetForAction(command);
    button->setObjectName(buttonName);
    // The hint stays up for 10000 ms.
    button->setToolTipDuration(10000);
}

// Must run after buildMenus: every command named in the button table is looked up in m_commands
// and used without a null check.
void TfrmMain::buildToolbars()
{
    const struct {
        const char* name;
        const char* caption;
    } bars[4] = {{"tobarArchive", "Standard"}, {"tobarEdit", "Ändra"}, {"tobarShow", "Visa"},
                 {"tobarColSetting", "Kolumninställning"}};
    for (int i = 0; i < 4; ++i) {
        auto* bar = new QToolBar(QString::fromUtf8(bars[i].caption), this);
        bar->setObjectName(QString::fromLatin1(bars[i].name));
        bar->setMovable(true);
        bar->setFloatable(false);
        // Only the top area and no floating, which RestoreLayout relies on when it lays the
        // toolbars out in lines there.
        bar->setAllowedAreas(Qt::TopToolBarArea);
        bar->setIconSize(QSize(18, 18));
        addToolBar(Qt::TopToolBarArea, bar);
        // Keeps the toolbar menu's check marks right however a toolbar is shown or hidden, not
        // only through that menu.
        connect(bar, &QToolBar::visibilityChanged, this, [this] { updateToolbarChecks(); });
        m_toolbars[i] = bar;
    }
    const struct {
        int bar;
        const char* command;
        const char* button;
        const char* hint;
        const char* icon; // freedesktop name, or the name of the program's own picture
    } buttons[] = {
        {0, "mnuiSearch", "tbtnSearch", "Sök aktiviteter", "system-search"},
        {0, "mnuiSave", "tbtnSave", "Spara aktivitet", "document-save"},
        {0, "mnuiRemove", "tbtnRemove", "Tag bort aktivitet", "edit-delete"},
        {0, "mnuiSort", "tbtnSort", "Sortera aktiviteter", "view-sort-ascending"},
        {0, "mnuiPrint", "tbtnPrint", "Skriv ut aktiviteter", "document-print"},
        {0, "mnuiPreview", "tbtnPreview", "Förhandsgranska utskrift", "document-print-preview"},
        {0, "mnuiClear", "tbtnClear", "Rensa fält", "edit-clear"},
        {0, "mnuiSettings", "tbtnSettings", "Inställningar", "preferences-system"},
        {1, "mnuiCopy", "tbtnCopy", "Kopiera", "edit-copy"},
        {1, "mnuiCut", "tbtnCut", "Klipp", "edit-cut"},
        {1, "mnuiPaste", "tbtnPaste", "Klistra", "edit-paste"},
        {2, "mnuiRecord", "tbtnRecord", "Visa personbästadialogen", "starred"},
        {2, "mnuiSummary", "tbtnSummary", "Visa summeringsdialogen", "accessories-calculator"},
        {2, "mnuiFrequency", "tbtnFrequency", "Visa frekvensdialogen", "kvistra-frequency"},
        {2, "mnuiReport", "tbtnReport", "Visa rapportdialogen", "kvistra-report"},
        {2, "mnuiShowCourse", "tbtnCourse", "Lägg till, ändra och ta bort banbeskrivningar", "mark-location"},
        {2, "mnuiCalendar", "tbtnCalendar", "Visa Kalenderdialogen", "x-office-calendar"},
        {2, "mnuiColumnPresets", "tbtnColumnPresets", "Visa kolumndialogen", "view-list"},
        {2, "mnuiExercises", "tbtnExercises", "Visa Styrketräningsprogram", "kvistra-exercises"},
        {2, "mnuiReplay", "tbtnReplay", "Visa uppspelningsdialogen", "media-playback-start"},
        {2, "mnuiObjectives", "tbtnObjectives", "Visa målsättningsdialogen", "kvistra-objectives"},
        {2, "mnuiPulse", "tbtnPulse", "Visa pulsintervalldialogen", "emblem-favorite"},
    };
    for (const auto& b : buttons) {
        QAction* command = m_commands.value(QString::fromLatin1(b.command));
        command->setIcon(CommandIcon(QString::fromLatin1(b.icon)));
        addButton(m_toolbars[b.bar], command, QString::fromLatin1(b.button), QString::fromUtf8(b.hint));
    }
    // Commands only in the menus that desktop programs show with a picture too.
    const std::pair<const char*, const char*> menuIcons[] = {
        {"mnuiClose", "application-exit"}, {"mnuiNextAct", "go-next"}, {"mnuiPrevAct", "go-previous"}};
    // Skips a name that is not a command instead of failing.
    for (const auto& [command, icon] : menuIcons)
        if (QAction* item = m_commands.value(QString::fromLatin1(command)))
            item->setIcon(CommandIcon(QString::fromLatin1(icon)));
    auto* label = new QLabel(QStringLiteral(" Kolumninställning "), m_toolbars[3]);
    label->setObjectName(QStringLiteral("lblColumnPreset"));
    m_toolbars[3]->addWidget(label);
    m_cmbbxColumnPreset = new QComboBox(m_toolbars[3]);
    m_cmbbxColumnPreset->setObjectName(QStringLiteral("cmbbxColumnPreset"));
    m_cmbbxColumnPreset->setToolTip(QStringLiteral("Välj kolumninställning"));
    m_cmbbxColumnPreset->setMinimumWidth(200);
    // The presets arrive with the column settings; until then there is nothing to choose.
    m_cmbbxColumnPreset->setEnabled(false);
    m_toolbars[3]->addWidget(m_cmbbxColumnPreset);
}

// The tabs are added in the order the code indexes them by TMainPage, since widget(pgX),
// setTabEnabled and CurrentPage all use those values as tab indexes.
void TfrmMain::buildPages()
{
    m_pgctrlMain = new QTabWidget(this);
    m_pgctrlMain->setObjectName(QStringLiteral("pgctrlMain"));
    const struct {
        const char* name;
        const char* caption;
    } pages[4] = {{"tshSearch", "Sök"}, {"tshEdit", "Ändra"}, {"tshNew", "Ny"}, {"tshResult", "Sökresultat"}};
    for (const auto& pg : pages) {
        auto* page = new QWidget(m_pgctrlMain);
        page->setObjectName(QString::fromLatin1(pg.name));
        m_pgctrlMain->addTab(page, QString::fromUtf8(pg.caption));
    }
    buildSearchPage(m_pgctrlMain->widget(pgSearch));
    QWidget* result = m_pgctrlMain->widget(pgResult);
    auto* layout = new QVBoxLayout(result);
    layout->setContentsMargins(2, 2, 2, 2);
    m_cplxgrdMain = new TComplexGrid(result);
    m_cplxgrdMain->setObjectName(QStringLiteral("cplxgrdMain"));
    m_cplxgrdMain->SetFixedCols(0);
    m_cplxgrdMain->SetFixedRows(1);
    m_cplxgrdMain->SetOptions(goRowSelect);
    m_cplxgrdMain->SetOptionsComplex(goSorting);
    m_cplxgrdMain->SetDefaultRowHeight(15);
    // The headings have two lines.
    m_cplxgrdMain->SetRowHeights(0, 2 * m_cplxgrdMain->DefaultRowHeight());
    TOrvelUtilGrid::ClearGrid(m_cplxgrdMain);
    layout->addWidget(m_cplxgrdMain);
    // Selecting a cell updates the "row/count" text in status panel 2.
    connect(m_cplxgrdMain, &TComplexGrid::CellSelected, this, [this] { updateResultPosition(); });
    connect(m_cplxgrdMain, &TComplexGrid::FindSuccess, this, [this](int col, int row) {
        SetStatusText(QStringLiteral("Sökningen lyckades (") + m_findText + QLatin1Char(')'));
        // A hit moves the current cell to it, so the position text then shows the found row.
        m_cplxgrdMain->SetCell(col, row);
        updateResultPosition();
    });
    connect(m_cplxgrdMain, &TComplexGrid::FindNotSuccess, this, [this] {
        SetStatusText(QString());
        ShowMsg(QStringLiteral("Sökningen misslyckades (") + m_findText + QLatin1Char(')'), mkInfo, mbOk);
    });
    setCentralWidget(m_pgctrlMain);
}

// Panel 0 holds the status text, panel 1 the progress bar, panel 2 the result position and panel 3
// the date.
void TfrmMain::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("sbrMain"));
    bar->setSizeGripEnabled(true);
    for (int i = 0; i < 4; ++i) {
        m_statusPanels[i] = new QLabel(bar);
        m_statusPanels[i]->setObjectName(QStringLiteral("pnlStatus%1").arg(i));
        m_statusPanels[i]->setFrameShape(QFrame::StyledPanel);
        m_statusPanels[i]->setFrameShadow(QFrame::Sunken);
        if (i == 2) {
            // The position text of a large result ("12345/99999 aktiviteter") must fit whatever
            // font the desktop uses.
            const int needed = m_statusPanels[i]->fontMetrics().horizontalAdvance(
                                   QStringLiteral("99999/99999 aktiviteter")) + 12;
            m_statusPanels[i]->setFixedWidth(std::max(StatusWidths[i], needed));
        } else if (i != 1)
            m_statusPanels[i]->setFixedWidth(StatusWidths[i]);
        else
            m_statusPanels[i]->setMinimumWidth(StatusWidths[i]);
        // Only panel 1 stretches, taking whatever width the other three leave.
        bar->addPermanentWidget(m_statusPanels[i], i == 1 ? 1 : 0);
    }
    auto* layout = new QVBoxLayout(m_statusPanels[1]);
    layout->setContentsMargins(2, 2, 2, 2);
    // Sits inside panel 1's label through a layout, so it grows with that panel.
    m_pgsbrMain = new QProgressBar(m_statusPanels[1]);
    m_pgsbrMain->setObjectName(QStringLiteral("pgsbrMain"));
    // The usual range; diaryOpenedPlaces changes the maximum only while places load, then sets it
    // back to 100.
    m_pgsbrMain->setRange(0, 100);
    m_pgsbrMain->setValue(0);
    m_pgsbrMain->setTextVisible(false);
    layout->addWidget(m_pgsbrMain);
}

// ---------------------------------------------------------------- state

QAction* TfrmMain::Command(const QString& name) const
{
    return m_commands.value(name);
}

QToolBar* TfrmMain::Toolbar(int tag) const
{
    // Tags outside 1 to 4 give null, which ToolbarClick turns into an EUIError.
    return tag >= 1 && tag <= 4 ? m_toolbars[tag - 1] : nullptr;
}

TMainPage TfrmMain::CurrentPage() const
{
    return TMainPage(m_pgctrlMain->currentIndex());
}

void TfrmMain::ShowPage(TMainPage page)
{
    // A disabled tab, such as the edit page without results, is not selected and nothing is
    // reported.
    if (m_pgctrlMain->isTabEnabled(page))
        m_pgctrlMain->setCurrentIndex(page);
}

int TfrmMain::ResultCount() const
{
    return GetVitrakApp()->ResultCount();
}

void TfrmMain::SetStatusText(const QString& text)
{
    if (m_statusPanels[0])
        m_statusPanels[0]->setText(text);
}

QString TfrmMain::StatusText() const
{
    return StatusPanelText(0);
}

QString TfrmMain::StatusPanelText(int panel) const
{
    // Out-of-range panels, and panels before buildStatusBar, give an empty string.
    return panel >= 0 && panel < 4 && m_statusPanels[panel] ? m_statusPanels[panel]->text() : QString();
}

// New and Edit have topics of their own; the search and result pages share one.
int TfrmMain::HelpTopic() const
{
    switch (CurrentPage()) {
    case pgNew:
        return 2;
    case pgEdit:
        return 4;
    default:
        return 3;
    }
}

// Reads the result count from the application, derives the states and applies them to the commands
// and the edit tab.
void TfrmMain::UpdateCommandStates()
{
    const int n = ResultCount();
    const TCommandStates s =
        TCommandStates::For(CurrentPage(), n, !m_findText.isEmpty(), m_entry && m_entry->EditShowsSession());
    m_pgctrlMain->setTabEnabled(pgEdit, s.EditPage);
    const auto set = [this](const char* name, bool on) {
        QAction* item = m_commands.value(QString::fromLatin1(name));
        // A command in m_unbuilt stays off even when its state allows it.
        item->setEnabled(on && !m_unbuilt.contains(item));
    };
    set("mnuiRemove", s.Remove);
    set("mnuiExport", s.Export);
    set("mnuiSort", s.Sort);
    set("mnuiFindText", s.Find);
    set("mnuiFindTextAgain", s.FindAgain);
    set("mnuiSave", s.Save);
    set("mnuiSearch", s.Search);
    set("mnuiPrint", s.Print);
    set("mnuiPreview", s.Print);
    for (const char* name : {"mnuiFrequency", "mnuiReport", "mnuiCalendar", "mnuiReplay"})
        set(name, s.Analysis);
    set("mnuiClear", s.Clear);
    set("mnuiNextAct", s.NextPrev);
    set("mnuiPrevAct", s.NextPrev);
    set("mnuiCopyFromEdit", s.CopyFromEdit);
    set("mnuiShowEdit", s.EditPage);
    updateEntryCommands();
    // Done after updateEntryCommands, so unbuilt items end up disabled whatever that call set.
    for (QAction* item : std::as_const(m_unbuilt))
        item->setEnabled(false);
    updateResultPosition();
}

// With no results the panel shows only the count text; with 250 results and the cursor on row 12
// it shows "12/" followed by the count text.
void TfrmMain::updateResultPosition()
{
    const int n = ResultCount();
    const QString count = TOrvelUtilString::CountText(n, QStringLiteral("aktivitet#\\er#"));
    m_statusPanels[2]->setText(n <= 0 ? count : QString::number(m_cplxgrdMain->Row()) + QLatin1Char('/') + count);
}

void TfrmMain::UpdateClipboardStates()
{
    // Without a focus widget the states are left as they were.
    QWidget* control = focusedControl();
    if (!control)
        return;
    const bool selected = TVitrakCommon::HasTextSelection(control);
    m_commands.value(QStringLiteral("mnuiCut"))->setEnabled(selected);
    m_commands.value(QStringLiteral("mnuiCopy"))->setEnabled(selected);
    // Paste depends only on the clipboard holding text, not on a selection.
    m_commands.value(QStringLiteral("mnuiPaste"))->setEnabled(TVitrakCommon::ClipboardHasText());
    auto* grid = qobject_cast<TComplexGrid*>(control);
    // Editing in the grid is offered only when the focused widget is a grid that has editing
    // turned on.
    m_commands.value(QStringLiteral("mnuiEditGrid"))->setEnabled(grid && (grid->Options() & goEditing));
}

void TfrmMain::updateToolbarChecks()
{
    for (int i = 0; i < 4; ++i)
        if (m_toolbarItems[i] && m_toolbars[i])
            m_toolbarItems[i]->setChecked(!m_toolbars[i]->isHidden());
}

void TfrmMain::stepProgress()
{
    // Wraps round: with a maximum of 7, 6 becomes 7 and 7 becomes 0, so the bar keeps moving
    // however many steps come.
    m_pgsbrMain->setValue(m_pgsbrMain->value() >= m_pgsbrMain->maximum() ? 0 : m_pgsbrMain->value() + 1);
}

void TfrmMain::clearResult()
{
    // Shrinking first leaves one row to empty, however large the result was.
    TOrvelUtilGrid::SetDataRowCount(m_cplxgrdMain, 0);
    TOrvelUtilGrid::SetDataRowCount(m_hiddenGrid, 0);
    // The edit page no longer shows a session from the result, which also switches off copying
    // from Edit to New.
    m_editShowsSession = false;
    GetVitrakApp()->ClearResult();
    if (m_entry)
        m_entry->ClearEditPage();
}

void TfrmMain::Notified(const TObservation& o)
{
    // The last code is kept whatever the case below.
    m_lastCode = o.Code;
    switch (o.Code) {
    case ocSearching:
        SetStatusText(QStringLiteral("Söker...") + o.Text);
        stepProgress();
        // Repainted at once so the text and the bar move while the search runs, before control
        // returns to the event loop.
        statusBar()->repaint();
        break;
    case ocPlaces:
        stepProgress();
        break;
    case ocNames:
    // Both a new list of names and a closing diary make the current result invalid; only the names
    // also refill the kinds and commands.
    case ocClosing:
        clearResult();
        if (o.Code == ocNames) {
            m_entry->RefillKinds();
            diaryOpenedKinds();
            UpdateCommandStates();
        }
        break;
    case ocPrograms:
        m_entry->RefillPrograms();
        diaryOpenedPrograms();
        break;
    case ocSettings:
        // Only a changed lap-calculation setting refreshes the laps, and on both entry pages,
        // because each page has its own lap rows.
        if (GetVitrakApp()->SettingsChanges() & sfLapCalc)
            for (TEntryPage* page : {m_entry->NewPage(), m_entry->EditPage()}) {
                page->Laps()->ShowLapCalcText();
                page->Laps()->Recalculate();
            }
        break;
    case ocCourse:
        if (const int course = GetVitrakApp()->GetSettings().CurrentCourse; course >= 0) {
            clearResult();
            // A changed course no longer holds what "Ny" took from it.
            if (m_entry->NewPage()->Course() == TOrvelUtilString::FloatToStrDec(course, 0))
                m_entry->NewPage()->SetCourse(QString());
        }
        // Guarded on its own, so a failure there still lets the search courses, commands and
        // current course be refreshed.
        RunGuarded([this] { m_entry->DropRemovedCourses(); });
        m_searchPage->UpdateSearchCourses();
        UpdateCommandStates();
        RefreshCurrentCourse();
        break;
    case ocReopened:
        UpdateCommandStates();
        break;
    default:
        break;
    }
    QAction* switchUser = m_commands.value(QStringLiteral("mnuiDb"));
    // Switching user is allowed only while the last notification was ocIdle; any other code
    // disables it until the next idle one.
    switchUser->setEnabled(o.Code == ocIdle && !m_unbuilt.contains(switchUser));
}

// ---------------------------------------------------------------- commands

void TfrmMain::guarded(void (TfrmMain::*handler)())
{
    // Lets a member handler with no arguments be connected through RunGuarded.
    RunGuarded([this, handler] { (this->*handler)(); });
}

void TfrmMain::pageChanged()
{
    RunGuarded([this] {
        SetStatusText(QString());
        // Runs before UpdateCommandStates, which then sees the newly selected page.
        entryPageChanged();
        RefreshCurrentCourse();
        UpdateCommandStates();
    });
}

void TfrmMain::ShowClick(QAction* item)
{
    // Shortcuts reaching this window while another window is active do nothing.
    if (!isActiveWindow())
        return;
    static const QStringList names = {QStringLiteral("mnuiShowSearch"), QStringLiteral("mnuiShowEdit"),
                                      QStringLiteral("mnuiShowNew"), QStringLiteral("mnuiShowResult")};
    // Finds the page by the item's object name; an unknown item or a null one is reported as an
    // EUIError.
    const int page = item ? int(names.indexOf(item->objectName())) : -1;
    if (page < 0)
        throw EUIError(QStringLiteral("Invalid menu item. Main 04"));
    ShowPage(TMainPage(page));
}

void TfrmMain::ToolbarClick(int tag)
{
    QToolBar* bar = Toolbar(tag);
    if (!bar)
        throw EUIError(QStringLiteral("Invalid toolbar menu. Main 06"));
    // Flips visibility: a hidden toolbar is shown, a shown one hidden.
    bar->setVisible(bar->isHidden());
    updateToolbarChecks();
}

void TfrmMain::SortClick()
{
    if (!isActiveWindow())
        return;
    // The sort dialog is shared by the program's windows, so its key, date option and grid are set
    // each time before it is run.
    TfrmSort* dialog = GetVitrakForms()->SortDialog();
    dialog->SetRegistryKey(RegKeys::MainSortKey);
    dialog->SetDateAllowed(true);
    dialog->SetGrid(m_cplxgrdMain);
    if (RunModal(*dialog) == QDialog::Accepted)
        m_cplxgrdMain->Sort(dialog->GetSortSpec());
}

void TfrmMain::FindTextClick()
{
    if (!isActiveWindow())
        return;
    TfrmFind* dialog = GetVitrakForms()->FindDialog();
    dialog->SetRegistryKey(RegKeys::MainFindKey);
    if (RunModal(*dialog) != QDialog::Accepted)
        return;
    m_findText = dialog->GetSearchText();
    SetStatusText(QStringLiteral("Söker efter ") + m_findText + QStringLiteral("..."));
    // The main grid searches from the dialog's options and reports through FindSuccess or
    // FindNotSuccess.
    m_cplxgrdMain->Find(m_findText, dialog->GetFromCursor(), dialog->GetMatchCase(), dialog->GetBackwards(), false);
    // Find again depends on a find text existing, so the states are refreshed once one is stored.
    UpdateCommandStates();
}

void TfrmMain::FindTextAgainClick()
{
    // Without an earlier search there is nothing to search for again.
    if (!isActiveWindow() || m_findText.isEmpty())
        return;
    SetStatusText(QStringLiteral("Söker efter ") + m_findText + QStringLiteral("..."));
    m_cplxgrdMain->FindNext();
}

void TfrmMain::ExercisesClick()
{
    // Made on first use and kept, so later openings reuse the same dialog.
    if (!m_frmExercise)
        m_frmExercise = new TfrmExercise(this);
    if (RunModal(*m_frmExercise) == QDialog::Accepted)
        ExerciseNamesChanged();
}

void TfrmMain::PulseClick()
{
    if (!m_frmPulse)
        m_frmPulse = new TfrmPulse(this);
    RunModal(*m_frmPulse);
}

void TfrmMain::SettingsClick()
{
    RunSettingsDialog(15);
}

void TfrmMain::HelpClick()
{
    GetVitrakApp()->Help().ShowTopic(HelpTopic());
}

void TfrmMain::AboutClick()
{
    // Built afresh on the stack each time and gone when the dialog closes.
    TfrmAbout about(this);
    RunModal(about);
}

void TfrmMain::EditClick(int tag)
{
    QWidget* control = focusedControl();
    // Nothing happens while another window is active or nothing has the focus.
    if (!isActiveWindow() || !control)
        return;
    TVitrakCommon::RunClipboardCommand(control, tag);
    // Cutting or pasting changes the selection or the clipboard, so the states are read again.
    UpdateClipboardStates();
}

void TfrmMain::EditGridClick()
{
    auto* grid = qobject_cast<TComplexGrid*>(focusedControl());
    // Opens the cell editor at the grid's current index.
    if (grid && (grid->Options() & goEditing))
        grid->edit(grid->currentIndex());
}

// ---------------------------------------------------------------- layout

void TfrmMain::RestoreLayout()
{
    // Column widths and the window placement come first, then the toolbars are rebuilt line by
    // line from their stored positions.
    restoreColumnWidths();
    TDefRegistry::LoadFormPlacement(RegKeys::MainWindowKey, this);
    struct Place {
        QToolBar* bar;
        int top;
        int left;
        bool visible;
    };
    QList<Place> places;
    TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
    int designLeft = 0;
    for (int i = 0; i < 4; ++i) {
        const QString name = ToolbarNames[i];
        // A toolbar without a key keeps its design place: the command toolbars side by side on
        // the first line, the column presets on the second, where the list has room.
        const bool secondLine = i == 3;
        // By design, toolbars 0 to 2 lie on one line at lefts 0, w0 and w0 + w1, and toolbar 3
        // lies one toolbar height down at left 0, so it sorts into a second line.
        Place place{m_toolbars[i], secondLine ? m_toolbars[0]->sizeHint().height() : 0, secondLine ? 0 : designLeft, true};
        designLeft += m_toolbars[i]->sizeHint().width();
        // A toolbar with a key takes its stored values, and the registry defaults only fill values
        // missing from it.
        if (reg.KeyExists(RegKeys::ToolbarKey(name))) {
            reg.OpenKey(RegKeys::ToolbarKey(name), false);
            place.visible = reg.ReadBoolDef(name + QStringLiteral("Visible"), true);
            place.top = reg.ReadIntegerDef(name + QStringLiteral("Top"), RegKeys::DefaultToolbarTop);
            place.left = reg.ReadIntegerDef(name + QStringLiteral("Left"), RegKeys::DefaultToolbarLeft);
        }
        places << place;
    }
    // Toolbars sharing a top edge share a line; lines and toolbars follow their stored order.
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    // All are removed first, so adding them again in sorted order sets the lines and their order.
    for (const Place& p : places)
        removeToolBar(p.bar);
    for (int i = 0; i < places.size(); ++i) {
        // Each change of top edge after the first starts a new line.
        if (i > 0 && places[i].top != places[i - 1].top)
            addToolBarBreak(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, places[i].bar);
        places[i].bar->setVisible(places[i].visible);
    }
    restoreCurrentCourse();
    // From here on SaveLayout may write the layout back.
    m_layoutRestored = true;
}

void TfrmMain::SaveLayout()
{
    // Without a restore, the toolbars and columns were never set from the registry, so writing
    // them now could lose the stored layout.
    if (!m_layoutRestored)
        return;
    saveColumnWidths();
    TDefRegistry::SaveFormPlacement(RegKeys::MainWindowKey, this);
    saveCurrentCourse();
    // Tops are stored from just below the menu bar: with a menu bar whose bottom is at y = 21 the
    // origin is 22, so a toolbar at y = 22 is stored as top 0, like the design place of the first
    // line.
    const int origin = menuWidget() ? menuWidget()->geometry().bottom() + 1 : 0;
    TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
    for (int i = 0; i < 4; ++i) {
        const QString name = ToolbarNames[i];
        reg.OpenKey(RegKeys::ToolbarKey(name), true);
        reg.WriteBool(name + QStringLiteral("Visible"), !m_toolbars[i]->isHidden());
        reg.WriteInteger(name + QStringLiteral("Top"), m_toolbars[i]->y() - origin);
        reg.WriteInteger(name + QStringLiteral("Left"), m_toolbars[i]->x());
    }
}

// ---------------------------------------------------------------- events

bool TfrmMain::event(QEvent* e)
{
    // The event posted by the constructor opens the diary.
    if (e->type() == QEvent::Type(WM_OPENDIARY)) {
        openDiary();
        return true;
    }
    // Another window has closed, so every window menu is rebuilt.
    if (e->type() == QEvent::Type(TWindowsMenus::WM_WINDOWCLOSED)) {
        GetVitrakForms()->WindowsMenus().UpdateWindowMenus();
        return true;
    }
    // Coming back to the window may find a different selection or clipboard.
    if (e->type() == QEvent::WindowActivate)
        UpdateClipboardStates();
    return QMainWindow::event(e);
}

// Runs for every object in the application, not only this window's widgets.
bool TfrmMain::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
        // Events that arrive before setup is complete do not touch the commands.
        if (m_setUpOk)
            UpdateClipboardStates();
        // A column resized with the mouse keeps its width.
        if (e->type() == QEvent::MouseButtonRelease && m_cplxgrdMain &&
            watched == m_cplxgrdMain->horizontalHeader()->viewport())
            RunGuarded([] { GetVitrakApp()->GridActivityColumns().ReadWidths(); });
        break;
    case QEvent::KeyPress:
        if (watched == m_cplxgrdMain) {
            const auto* key = static_cast<QKeyEvent*>(e);
            // The keypad's Enter carries the keypad mark and opens the row like Return.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                RunGuarded([this] { openResultRow(); });
                // Consumed, so the grid does not also act on the key.
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, e);
}

void TfrmMain::openDiary()
{
    TVitrakApp* app = GetVitrakApp();
    bool opened = false;
    {
        TBusyScope busy(QStringLiteral("Vitrak"));
        // Messages during the opening go to the status text, repainted at once because the event
        // loop does not run while the diary loads.
        TWidgetInteraction ui([this](const QString& text) {
            SetStatusText(text);
            repaint();
        });
        opened = loadDiary(ui);
    }
    if (!opened) {
        // A diary that could not be opened ends the program with exit code 1.
        terminate(1);
        return;
    }
    WeeklyBackup();
    // The window has what it needs from the diary; the read of the rest runs beside it.
    app->StartDiaryCheck();
    RunGuarded([app] { app->ShowHelpAtStartup(); });
    Q_EMIT DiaryOpened();
    // With a screenshot file set, the window is grabbed after 200 ms, saved, its title printed and
    // the program ended with code 0.
    if (!m_screenshotFile.isEmpty()) {
        QTimer::singleShot(200, this, [this] {
            if (m_splash)
                m_splash->close();
            grab().save(m_screenshotFile);
            QTextStream(stdout) << windowTitle() << Qt::endl;
            terminate(0);
        });
    }
}

bool TfrmMain::loadDiary(TUserInteraction& ui)
{
    TVitrakApp* app = GetVitrakApp();
    // The steps below need an open diary; each one is guarded, so one failing does not stop the
    // next.
    bool opened = app->OpenDiaryInteractive(ui);
    {
        if (opened) {
            setWindowTitle(QStringLiteral("Kvistra - ") + app->UserName());
            RunGuarded([this] {
                m_entry->RefillKinds();
                m_entry->RefillPrograms();
            });
            // opened is captured by reference so a damaged diary can turn the result to false; if
            // the diary cannot be closed as damaged, the error is rethrown into RunGuarded.
            RunGuarded([this, app, &ui, &opened] {
                try {
                    diaryOpenedPlaces();
                } catch (const EIBInterBaseError& e) {
                    // The places are read from every session: damage there is the diary's.
                    if (!app->CloseDamagedDiary(ui, e.Message()))
                        throw;
                    opened = false;
                }
            });
        }
        if (opened) {
            RunGuarded([this] { diaryOpenedLists(); });
            UpdateCommandStates();
            // The count comes with the read of the whole diary, which runs on after the opening.
            SetStatusText(QString());
            // diaryChecked replaces the status text only while it still equals this.
            m_openedStatus = StatusText();
        }
    }
    return opened;
}

namespace {
// The opening's messages during a switch: the program goes on with the diary that was open, so
// the note that it ends becomes one that says so.
class TSwitchInteraction : public TWidgetInteraction
{
public:
    TSwitchInteraction(std::function<void(const QString&)> status, bool goesBack)
        : TWidgetInteraction(std::move(status)), m_goesBack(goesBack)
    {
    }
    // Without m_goesBack the message is shown unchanged, since then the old diary could not be
    // reopened either and the program does end.
    quint16 ShowMessage(const QString& text, int kind, int buttons, const QString& code) override
    {
        QString shown = text;
        if (m_goesBack)
            shown.replace(QStringLiteral("Applikationen kommer nu att avslutas."),
                          QStringLiteral("Dagboken som var öppen öppnas igen."));
        return TWidgetInteraction::ShowMessage(shown, kind, buttons, code);
    }
    // The user dialog offered only users whose diary is there; one that has gone since is not
    // looked for elsewhere, which would move every user's folder.
    QString BrowseForFolder(const QString&, const QString&) override { return QString(); }

private:
    bool m_goesBack;
};
} // namespace

void TfrmMain::DbClick()
{
    if (!m_frmDbSelect)
        m_frmDbSelect = new TfrmDbSelect(this);
    // A cancelled dialog or user 0 leaves the current diary open.
    if (RunModal(*m_frmDbSelect) != QDialog::Accepted || m_frmDbSelect->SelectedUser() == 0)
        return;
    SwitchUser(m_frmDbSelect->SelectedUser(), m_frmDbSelect->SelectedName());
}

// Returns true when the new user's diary opened and false when the old one was opened again; if
// neither opens, the program ends with code 1.
bool TfrmMain::SwitchUser(int user, const QString& name)
{
    TVitrakApp* app = GetVitrakApp();
    const int oldUser = app->UserNumber();
    const QString oldName = app->UserName();
    const auto status = [this](const QString& text) {
        SetStatusText(text);
        repaint();
    };
    bool opened = false;
    {
        TBusyScope busy(QStringLiteral("Vitrak"));
        // The old user's number and name were saved above, because the application is given the
        // new user before the diary is loaded.
        app->CloseForUserSwitch();
        app->SetUserNumber(user);
        app->SetUserName(name);
        app->ReadColumnSettingId();
        TSwitchInteraction ui(status, true);
        opened = loadDiary(ui);
        if (!opened) {
            // A failed load may have left the diary open, so it is closed before the old user is
            // put back.
            if (app->DiaryOpen())
                app->CloseDiary();
            app->SetUserNumber(oldUser);
            app->SetUserName(oldName);
            app->ReadColumnSettingId();
            TSwitchInteraction again(status, false);
            if (!loadDiary(again)) {
                terminate(1);
                return false;
            }
        }
    }
    // Reached with either user's diary open, so the check, the switch notice and the window
    // closing below apply to both outcomes.
    app->StartDiaryCheck();
    app->UserSwitched();
    // The windows that study the diary showed the other user's sessions.
    closeDiaryWindows();
    UpdateCommandStates();
    return opened;
}

void TfrmMain::closeDiaryWindows()
{
    // Takes each window pointer by reference; a window never opened is skipped.
    const auto closeWindow = [](auto& window) {
        if (window)
            window->close();
    };
    closeWindow(m_frmCourse);
    closeWindow(m_frmSummary);
    closeWindow(m_frmRecords);
    closeWindow(m_frmFrequency);
    closeWindow(m_frmReport);
    closeWindow(m_frmCalendar);
    closeWindow(m_frmReplay);
    closeWindow(m_frmObjectives);
}

void TfrmMain::diaryChecked()
{
    TVitrakApp* app = GetVitrakApp();
    // A read of a diary opened since has its own call coming.
    if (app->DiaryCheckRunning() || m_terminating)
        return;
    TWidgetInteraction ui;
    // A failed check ends the program with exit code 1 and closes the splash screen first.
    if (!app->FinishDiaryCheck(ui)) {
        if (m_splash)
            m_splash->close();
        terminate(1);
        return;
    }
    // A negative count has nothing to show, and a status text changed since the opening is left
    // alone.
    if (app->CheckedSessionCount() < 0 || StatusText() != m_openedStatus)
        return;
    const QString registered = QStringLiteral("aktivitet#\\er# är registrerad#\\e#");
    SetStatusText(TOrvelUtilString::CountText(int(app->CheckedSessionCount()),
                                              app->GetSettings().SearchAtStart
                                                  ? registered + QStringLiteral(", sökt årets aktiviteter")
                                                  : registered));
    // Stored again, so a later check can still replace the count text.
    m_openedStatus = StatusText();
}

void TfrmMain::diaryOpenedPlaces()
{
    TVitrakApp* app = GetVitrakApp();
    SetStatusText(QStringLiteral("Hämtar platser..."));
    statusBar()->repaint();
    QStringList kinds;
    app->GetActivityNames(&kinds);
    // Every notification of the loading steps the bar by one: one to begin, then one per kind.
    m_pgsbrMain->setValue(0);
    // With 6 kinds the maximum is 7: one step for the start and one per kind.
    m_pgsbrMain->setMaximum(int(kinds.size()) + 1);
    // Fills the bar, then sets it back to the usual 0 to 100; run on both success and failure
    // before the error is passed on.
    const auto done = [this] {
        m_pgsbrMain->setValue(m_pgsbrMain->maximum());
        m_pgsbrMain->setMaximum(100);
        m_pgsbrMain->setValue(0);
    };
    try {
        app->LoadPlaces();
    } catch (...) {
        done();
        throw;
    }
    done();
    // The "Ny" page is reloaded only after the places loaded without an error.
    m_entry->NewPage()->ReloadPlaces();
}

void TfrmMain::EndWithoutAsking()
{
    // Set first, so closeEvent does not ask whether to end.
    m_terminating = true;
    close();
    // Other windows may be open, and a dialog may be waiting for an answer nobody will give.
    QCoreApplication::exit(0);
}

// Ends the event loop with the given code without closing the window; m_terminating keeps a later
// close from asking.
void TfrmMain::terminate(int code)
{
    m_terminating = true;
    QCoreApplication::exit(code);
}

void TfrmMain::closeEvent(QCloseEvent* e)
{
    // The user is asked only for an ordinary close; answering no keeps the window open.
    if (!m_terminating && ShowMsg(QStringLiteral("Avsluta Kvistra?"), mkQuestion, mbYesNo) == mrNo) {
        e->ignore();
        return;
    }
    // Guarded, so a failure writing the layout still lets the window close.
    RunGuarded([this] { SaveLayout(); });
    if (m_splash)
        m_splash->close();
    e->accept();
}
