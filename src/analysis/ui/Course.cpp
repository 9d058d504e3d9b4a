/*
 * Runs the course-description window: a tab widget with a search page, an edit page, a new page
 * and a result grid, plus menus and a two-panel status bar. A search fills the grid from the
 * application's courses, and each row carries its course number in a hidden last column. Picking a
 * row by double-click or Enter loads that course into the edit page. Saving writes the edit or new
 * page back through the application and then mirrors it into the grid. Every menu command runs
 * guarded and refreshes menu enabling afterwards. Window placement and column widths are read from
 * the registry at construction and written back at destruction.
 */
#include "Course.h"
#include "CDialog.h"
#include "CompGrid.h"
#include "ControlGuard.h"
#include "DefReg.h"
#include "Find.h"
#include "GenReport.h"
#include "LumoTexts.h"
#include "NumericalEdit.h"
#include "OrvelUtilCheckListBox.h"
#include "OrvelUtilGrid.h"
#include "OrvelUtilMisc.h"
#include "OrvelUtilNumeric.h"
#include "OrvelUtilString.h"
#include "PrintCommand.h"
#include "RegistryKeys.h"
#include "Sorting.h"
#include "VitrakApp.h"
#include "VitrakCommon.h"
#include "VitrakForms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{
// Registry subkeys for the window placement and for the widths of the five visible grid columns;
// loadSettings and saveSettings must use the same keys.
const QString PlacementKey = RegKeys::Sub(QStringLiteral("CourseWindow"));
const QString ColumnsKey = RegKeys::Sub(QStringLiteral("CourseColumns"));
// Usage label text for zero activities; it is also the edit page's starting text and the text
// ClearClick puts back.
const QString NotUsed = QStringLiteral("Används inte av någon aktivitet");
// Pixel width of each lap marker label and edit; LapsExit also uses it to size the edit page's lap
// panel.
constexpr int MarkerWidth = 40;
// Lap count put into both course pages at construction, so that many empty markers show at first.
constexpr int DefaultLaps = 4;
// Registry value name and minimum default width for each visible grid column, in column order;
// defaultColumnWidth can only widen these, never narrow them.
const struct {
    const char* name;
    int width;
} ColumnWidths[5] = {{"ActivityWidth", 80},
                     {"PlaceWidth", 80},
                     {"DistanceWidth", 65},
                     {"DifficultyWidth", 80},
                     {"DescriptionWidth", 250}};

// The five difficulty names start at DifficultyTexts' second entry, so index i here pairs with
// stored difficulty i, and the grid text for difficulty d is entry d + 1 of DifficultyTexts.
QStringList difficultyNames()
{
    return DifficultyTexts.mid(1, 5);
}

// Removes carriage returns and line feeds, so a multi-line description fits in one grid cell.
QString oneLine(const QString& text)
{
    return TOrvelUtilString::RemoveChars(text, QStringLiteral("\r\n"), true);
}

// Count wording from CountText for a positive count; zero or a negative count gives NotUsed.
QString usageText(int count)
{
    return count > 0 ? QStringLiteral("Används av ") +
                           TOrvelUtilString::CountText(count, QStringLiteral("aktivitet#\\er#"))
                     : NotUsed;
}

// Distance field for both search bounds and course distances: two decimals, no negatives, 0 to
// 9999 km, fixed at 70 pixels.
TNumericalEdit* distanceEdit(QWidget* parent, const QString& name)
{
    auto* edit = new TNumericalEdit(parent);
    edit->setObjectName(name);
    edit->SetNumDecimals(2);
    edit->SetNegValues(false);
    edit->SetAllowSearchKeys(false);
    edit->SetMinValue(QStringLiteral("0"));
    edit->SetMaxValue(QStringLiteral("9999"));
    edit->setFixedWidth(70);
    return edit;
}

// The items only become checkable when fillChecked adds them; the box itself is a plain list
// widget.
QListWidget* checkList(QWidget* parent, const QString& name)
{
    auto* box = new QListWidget(parent);
    box->setObjectName(name);
    return box;
}

// Replaces every item with one checkable item per text, each starting checked, so a fresh fill
// means that nothing is filtered out.
void fillChecked(QListWidget* box, const QStringList& texts)
{
    box->clear();
    for (const QString& text : texts) {
        auto* item = new QListWidgetItem(text, box);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

// Checks each existing item again without rebuilding the list, which keeps its order and count.
void checkAll(QListWidget* box)
{
    for (int i = 0; i < box->count(); ++i)
        box->item(i)->setCheckState(Qt::Checked);
}

} // namespace

// The addTab calls set the tab indexes in the order search, edit, new, result, and CurrentPage and
// ShowPage cast between those indexes and TCoursePage, so the build order has to follow that enum.
TfrmCourse::TfrmCourse(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmCourse"));
    setWindowTitle(QStringLiteral("Banbeskrivningar"));
    // The window is not deleted on close; closeEvent only hides it, so the search and its grid
    // survive until the run ends.
    setAttribute(Qt::WA_DeleteOnClose, false);
    pgctrlCourse = new QTabWidget(this);
    pgctrlCourse->setObjectName(QStringLiteral("pgctrlCourse"));
    buildSearchPage();
    auto* editPage = new QWidget(pgctrlCourse);
    editPage->setObjectName(QStringLiteral("tshEdit"));
    buildCoursePage(editPage, Edit, true);
    pgctrlCourse->addTab(editPage, QStringLiteral("Ändra"));
    auto* newPage = new QWidget(pgctrlCourse);
    newPage->setObjectName(QStringLiteral("tshNew"));
    buildCoursePage(newPage, New, false);
    pgctrlCourse->addTab(newPage, QStringLiteral("Ny"));
    buildResultPage();
    setCentralWidget(pgctrlCourse);

    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("sbarCourse"));
    // The first panel shows the status text and stretches from a 300-pixel minimum; the second
    // shows the course count and stays at 200.
    const int widths[2] = {550, 200};
    for (int i = 0; i < 2; ++i) {
        m_statusPanels[i] = new QLabel(bar);
        m_statusPanels[i]->setObjectName(QStringLiteral("pnlStatus%1").arg(i));
        m_statusPanels[i]->setFrameShape(QFrame::StyledPanel);
        m_statusPanels[i]->setFrameShadow(QFrame::Sunken);
        m_statusPanels[i]->setMinimumWidth(i == 0 ? 300 : widths[1]);
        bar->addPermanentWidget(m_statusPanels[i], i == 0 ? 1 : 0);
    }
    // The menus are built before RefillKinds and UpdateMenus run, because those look up commands
    // by name in m_commands.
    buildMenus();

    TVitrakForms* forms = GetVitrakForms();
    forms->WindowsMenus().AddWindowMenu(this, menuBar());
    QAction* help = forms->HelpMenu().AddHelpMenu(this, menuBar());
    connect(help, &QAction::triggered, this,
            [this] { RunGuarded([this] { GetVitrakApp()->Help().ShowTopic(HelpTopic()); }); });
    // When the application reports ocReopened, the kinds are listed again so the combo and search
    // list match the reopened data.
    m_observer.Enabled = true;
    m_observer.OnChange = [this](const TObservation& o) {
        if (o.Code == ocReopened)
            RunGuarded([this] { RefillKinds(); });
    };
    GetVitrakApp()->Attach(&m_observer);

    // Both difficulty combos and the search list get the same five names; index 2 is the default
    // for new or unreadable difficulties here and in ClearClick.
    const QStringList difficulties = difficultyNames();
    New.Difficulty->addItems(difficulties);
    New.Difficulty->setCurrentIndex(2);
    Edit.Difficulty->addItems(difficulties);
    Edit.Difficulty->setCurrentIndex(2);
    fillChecked(chklstbxSearchDifficulty, difficulties);
    RefillKinds();
    // Each page gets DefaultLaps as its count; ClearLapEdits then empties all markers and shows
    // just that many.
    for (TCourseFields* page : {&New, &Edit}) {
        page->Laps->SetValue(TOrvelUtilString::FloatToStrDec(DefaultLaps, 0));
        ClearLapEdits(*page);
    }
    // The currentChanged connection is made only after this call, so setting the starting page
    // does not run pageChanged.
    pgctrlCourse->setCurrentIndex(cpSearch);
    connect(pgctrlCourse, &QTabWidget::currentChanged, this,
            [this] { RunGuarded([this] { pageChanged(); }); });
    // The filter is application-wide so key and mouse releases anywhere refresh the clipboard
    // commands; updateEditMenu ignores widgets of other windows.
    qApp->installEventFilter(this);
    setMinimumSize(670, 300);
    resize(670, 420);
    // Column widths are loaded only after buildResultPage, because defaultColumnWidth measures the
    // grid's heading row and font.
    loadSettings();
    UpdateMenus();
    showCount();
}

TfrmCourse::~TfrmCourse()
{
    // The application-wide filter goes first, so no events reach this window while it is torn
    // down.
    qApp->removeEventFilter(this);
    try {
        saveSettings();
    } catch (const Exception&) {
        // The layout is a convenience; the old one stays.
    }
    // Detached so the application stops calling the observer lambda, which captures this window.
    GetVitrakApp()->Detach(&m_observer);
    try {
        GetVitrakForms()->WindowsMenus().RemoveWindowMenu(this, menuBar());
        GetVitrakForms()->HelpMenu().RemoveHelpMenu(this, menuBar());
    } catch (const Exception&) {
        // The menus go with the window in any case.
    }
}

// ---------------------------------------------------------------- building

QAction* TfrmCourse::addCommand(QMenu* menu, const QString& name, const QString& caption,
                                const QKeySequence& key, void (TfrmCourse::*handler)())
{
    // Every command is registered by name in m_commands, where Command, UpdateMenus and
    // updateEditMenu find it. With a handler, the action runs it guarded, and the Finally
    // destructor calls UpdateMenus on the way out even when the handler throws, for example EAbort
    // from a refusal. Without a handler, the caller connects the action itself.
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    if (!key.isEmpty())
        item->setShortcut(key);
    if (handler)
        connect(item, &QAction::triggered, this, [this, handler] {
            RunGuarded([this, handler] {
                struct Finally {
                    TfrmCourse* w;
                    ~Finally() { w->UpdateMenus(); }
                } finally{this};
                (this->*handler)();
            });
        });
    m_commands.insert(name, item);
    return item;
}

void TfrmCourse::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("mnuCourse"));
    QMenu* archive = bar->addMenu(QStringLiteral("&Arkiv"));
    addCommand(archive, QStringLiteral("mnuiSearch"), QStringLiteral("&Sök"), Qt::CTRL | Qt::Key_O,
               &TfrmCourse::SearchClick);
    addCommand(archive, QStringLiteral("mnuiSave"), QStringLiteral("S&para"), Qt::CTRL | Qt::Key_S,
               &TfrmCourse::SaveClick);
    addCommand(archive, QStringLiteral("mnuiRemove"), QStringLiteral("Tag &bort"), Qt::CTRL | Qt::Key_Delete,
               &TfrmCourse::RemoveClick);
    archive->addSeparator();
    addCommand(archive, QStringLiteral("mnuiSort"), QStringLiteral("S&ortera..."), Qt::CTRL | Qt::Key_R,
               &TfrmCourse::SortClick);
    addCommand(archive, QStringLiteral("mnuiPrint"), QStringLiteral("Skriv &ut"), Qt::CTRL | Qt::Key_P,
               &TfrmCourse::PrintClick);
    addCommand(archive, QStringLiteral("mnuiPreview"), QStringLiteral("&Förhandsgranska"), {},
               &TfrmCourse::PreviewClick);
    addCommand(archive, QStringLiteral("mnuiClear"), QStringLiteral("&Rensa"), {}, &TfrmCourse::ClearClick);
    archive->addSeparator();
    // Close has no handler, so it skips the UpdateMenus wrapper and only hides the window through
    // QWidget::close.
    QAction* close = addCommand(archive, QStringLiteral("mnuiClose"), QStringLiteral("Stä&ng"),
                                Qt::ALT | Qt::Key_F4, nullptr);
    connect(close, &QAction::triggered, this, &QWidget::close);

    QMenu* edit = bar->addMenu(QStringLiteral("&Redigera"));
    // Each clipboard command carries its tag on the action and passes it to editClick, which hands
    // it to RunClipboardCommand; updateEditMenu enables these three by selection and clipboard
    // state.
    const struct {
        const char* name;
        const char* caption;
        QKeyCombination key;
        int tag;
    } clipboard[] = {{"mnuiCut", "&Klipp", Qt::CTRL | Qt::Key_X, 1},
                     {"mnuiCopy", "K&opiera", Qt::CTRL | Qt::Key_C, 2},
                     {"mnuiPaste", "K&listra", Qt::CTRL | Qt::Key_V, 3}};
    for (const auto& c : clipboard) {
        QAction* item = addCommand(edit, QString::fromLatin1(c.name), QString::fromUtf8(c.caption),
                                   QKeySequence(c.key), nullptr);
        const int tag = c.tag;
        TOrvelUtilMisc::SetTag(item, tag);
        connect(item, &QAction::triggered, this,
                [this, tag] { RunGuarded([this, tag] { editClick(tag); }); });
    }
    edit->addSeparator();
    addCommand(edit, QStringLiteral("mnuiFindText"), QStringLiteral("&Sök text..."), Qt::CTRL | Qt::Key_F,
               &TfrmCourse::FindTextClick);
    addCommand(edit, QStringLiteral("mnuiFindTextAgain"), QStringLiteral("Sök &igen"), Qt::Key_F3,
               &TfrmCourse::FindTextAgainClick);

    QMenu* show = bar->addMenu(QStringLiteral("&Visa"));
    // The array order matches the page indexes, so the loop counter is cast straight to
    // TCoursePage; F4 shows search and F7 shows the result grid.
    const struct {
        const char* name;
        const char* caption;
        Qt::Key key;
    } pages[] = {{"mnuiShowSearch", "&Sök registrerade banbeskrivningar", Qt::Key_F4},
                 {"mnuiShowEdit", "&Ändra registrerad banbeskrivning", Qt::Key_F5},
                 {"mnuiShowNew", "Registrera &ny banbeskrivning", Qt::Key_F6},
                 {"mnuiShowResult", "S&ökresultat", Qt::Key_F7}};
    for (int page = 0; page < 4; ++page) {
        QAction* item =
            addCommand(show, QString::fromLatin1(pages[page].name), QString::fromUtf8(pages[page].caption),
                       QKeySequence(pages[page].key), nullptr);
        connect(item, &QAction::triggered, this,
                [this, page] { RunGuarded([this, page] { ShowPage(TCoursePage(page)); }); });
    }
}

// Builds the search page: activity and difficulty check lists in the outer columns, with place and
// a distance range between them. Both distance edits are bounds; SearchClick passes the second
// before the first, as SearchCourses takes them.
void TfrmCourse::buildSearchPage()
{
    auto* page = new QWidget(pgctrlCourse);
    page->setObjectName(QStringLiteral("tshSearch"));
    auto* grid = new QGridLayout(page);
    chklstbxSearchActivity = checkList(page, QStringLiteral("chklstbxSearchActivity"));
    edtSearchLocation = new QLineEdit(page);
    edtSearchLocation->setObjectName(QStringLiteral("edtSearchLocation"));
    // Same 55-character limit as a course's place, so any stored place can be typed as a search
    // text.
    edtSearchLocation->setMaxLength(55);
    numedtSearchDistance1 = distanceEdit(page, QStringLiteral("numedtSearchDistance1"));
    numedtSearchDistance2 = distanceEdit(page, QStringLiteral("numedtSearchDistance2"));
    chklstbxSearchDifficulty = checkList(page, QStringLiteral("chklstbxSearchDifficulty"));
    const auto label = [page](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, page);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(QStringLiteral("A&ktivitet"), chklstbxSearchActivity), 0, 0);
    grid->addWidget(chklstbxSearchActivity, 1, 0, 4, 1);
    grid->addWidget(label(QStringLiteral("P&lats"), edtSearchLocation), 0, 1);
    grid->addWidget(edtSearchLocation, 1, 1);
    grid->addWidget(label(QStringLiteral("Di&stans (km)"), numedtSearchDistance1), 2, 1);
    auto* range = new QHBoxLayout;
    range->addWidget(numedtSearchDistance1);
    range->addWidget(new QLabel(QStringLiteral("-"), page));
    range->addWidget(numedtSearchDistance2);
    range->addStretch(1);
    grid->addLayout(range, 3, 1);
    grid->addWidget(label(QStringLiteral("Sv&årighet"), chklstbxSearchDifficulty), 0, 2);
    grid->addWidget(chklstbxSearchDifficulty, 1, 2, 4, 1);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    pgctrlCourse->addTab(page, QStringLiteral("Sök"));
}

// Fills f with the edit or new page's controls, using side in every object name. On the edit page
// the kind sits read-only in a disabled frame, since saveEdit passes the stored kind back
// unchanged; the new page uses a combo that RefillKinds fills.
void TfrmCourse::buildCoursePage(QWidget* page, TCourseFields& f, bool edit)
{
    const QString side = edit ? QStringLiteral("Edit") : QStringLiteral("New");
    auto* grid = new QGridLayout(page);
    const auto label = [page](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, page);
        if (buddy)
            l->setBuddy(buddy);
        return l;
    };
    QWidget* kind = nullptr;
    if (edit) {
        auto* panel = new QFrame(page);
        panel->setEnabled(false);
        auto* inner = new QVBoxLayout(panel);
        inner->setContentsMargins(0, 0, 0, 0);
        edtEditActivity = new QLineEdit(panel);
        edtEditActivity->setObjectName(QStringLiteral("edtEditActivity"));
        edtEditActivity->setReadOnly(true);
        inner->addWidget(edtEditActivity);
        kind = panel;
        grid->addWidget(label(QStringLiteral("Aktivitet"), nullptr), 0, 0);
    } else {
        cmbbxNewActivity = new QComboBox(page);
        cmbbxNewActivity->setObjectName(QStringLiteral("cmbbxNewActivity"));
        kind = cmbbxNewActivity;
        grid->addWidget(label(QStringLiteral("A&ktivitet"), cmbbxNewActivity), 0, 0);
    }
    grid->addWidget(kind, 1, 0);
    f.Location = new QLineEdit(page);
    f.Location->setObjectName(QStringLiteral("edt%1Location").arg(side));
    f.Location->setMaxLength(55);
    grid->addWidget(label(QStringLiteral("P&lats"), f.Location), 0, 1);
    grid->addWidget(f.Location, 1, 1);
    f.Distance = distanceEdit(page, QStringLiteral("numedt%1Distance").arg(side));
    grid->addWidget(label(QStringLiteral("Di&stans (km)"), f.Distance), 0, 2);
    grid->addWidget(f.Distance, 1, 2);
    f.Difficulty = new QComboBox(page);
    f.Difficulty->setObjectName(QStringLiteral("cmbbx%1Difficulty").arg(side));
    grid->addWidget(label(QStringLiteral("Sv&årighet"), f.Difficulty), 0, 3);
    grid->addWidget(f.Difficulty, 1, 3);
    f.Description = new QPlainTextEdit(page);
    f.Description->setObjectName(QStringLiteral("mo%1Description").arg(side));
    // Tab is typed into the description instead of moving focus.
    f.Description->setTabChangesFocus(false);
    f.Description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->addWidget(label(QStringLiteral("&Beskrivning"), f.Description), 2, 0, 1, 4);
    grid->addWidget(f.Description, 3, 0, 1, 4);

    // The lap count runs from 0 to 20 with no decimals; leaving the field runs LapsExit, which
    // also clamps the count to MarkerCount and shows that many markers.
    f.Laps = new TNumericalEdit(page);
    f.Laps->setObjectName(QStringLiteral("numedt%1Laps").arg(side));
    f.Laps->SetNumDecimals(0);
    f.Laps->SetNegValues(false);
    f.Laps->SetMinValue(QStringLiteral("0"));
    f.Laps->SetMaxValue(QStringLiteral("20"));
    f.Laps->setFixedWidth(40);
    // f is captured by reference; it is always the New or Edit member, so it lives as long as the
    // window and the connection.
    connect(f.Laps, &TLumoCustomEdit::Exited, this, [this, &f] { RunGuarded([this, &f] { LapsExit(f); }); });
    auto* lapHeader = new QHBoxLayout;
    lapHeader->addWidget(label(QStringLiteral("A&ntal"), f.Laps));
    lapHeader->addWidget(f.Laps);
    lapHeader->addSpacing(12);
    lapHeader->addWidget(new QLabel(QStringLiteral("Distans (km)"), page));
    lapHeader->addStretch(1);
    // Only the edit page shows how many activities use the course; LoadEditPage, saveEdit and
    // ClearClick update this label.
    if (edit) {
        lblNrUsedByActivities = new QLabel(NotUsed, page);
        lblNrUsedByActivities->setObjectName(QStringLiteral("lblNrUsedByActivities"));
        lapHeader->addWidget(lblNrUsedByActivities);
    }
    grid->addLayout(lapHeader, 4, 0, 1, 4);
    // The markers sit in a box that scrolls only sideways; the panel height is fixed, and LapsExit
    // sets its width to fit the visible markers.
    f.LapBox = new QScrollArea(page);
    f.LapBox->setObjectName(QStringLiteral("scrbx%1Laps").arg(side));
    f.LapBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    f.LapBox->setFixedHeight(62);
    f.LapPanel = new QWidget;
    f.LapPanel->setObjectName(QStringLiteral("pnl%1Laps1").arg(side));
    f.LapPanel->setFixedHeight(44);
    // Every marker is a numbered label above an edit placed at y 20, accepting values up to
    // 99999.99.
    for (int i = 0; i < MarkerCount; ++i) {
        auto* l = new QLabel(f.LapPanel);
        TVitrakCommon::SetLapTimeLabelProperties(l, MarkerWidth, TOrvelUtilString::FloatToStrDec(i + 1, 0),
                                                 i);
        auto* e = new TNumericalEdit(f.LapPanel);
        e->setObjectName(QStringLiteral("numedt%1Laps%2").arg(side).arg(i));
        e->setGeometry(0, 20, MarkerWidth, 20);
        TVitrakCommon::SetLapTimeEditProperties(e, MarkerWidth, i);
        e->SetMinValue(QStringLiteral("0"));
        e->SetMaxValue(QStringLiteral("99999.99"));
        f.LapLabels[i] = l;
        f.LapEdits[i] = e;
    }
    f.LapBox->setWidget(f.LapPanel);
    grid->addWidget(f.LapBox, 5, 0, 1, 4);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
}

// Builds the result grid: one heading row and six columns, the last holding the course number at
// width 1. The Sorted signals keep the selected course across a sort, and the Find signals report
// to the status bar or a message.
void TfrmCourse::buildResultPage()
{
    auto* page = new QWidget(pgctrlCourse);
    page->setObjectName(QStringLiteral("tshResult"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    cplxgrdCourse = new TComplexGrid(page);
    cplxgrdCourse->setObjectName(QStringLiteral("cplxgrdCourse"));
    cplxgrdCourse->SetColCount(6);
    cplxgrdCourse->SetFixedCols(0);
    cplxgrdCourse->SetFixedRows(1);
    cplxgrdCourse->SetDefaultRowHeight(15);
    // The heading row is twice the data row height, so the two-part distance heading split at \r
    // fits.
    cplxgrdCourse->SetRowHeights(0, 2 * cplxgrdCourse->DefaultRowHeight());
    cplxgrdCourse->SetOptions(goRowSelect);
    cplxgrdCourse->SetOptionsComplex(goSorting);
    cplxgrdCourse->SetRows(0, {QStringLiteral("Aktivitet"), QStringLiteral("Plats"),
                               QStringLiteral("Distans\r (km)"), QStringLiteral("Svårighet"),
                               QStringLiteral("Beskrivning"), QString()});
    cplxgrdCourse->SetColAlignment(2, caRight);
    cplxgrdCourse->SetColWidths(NumberCol, 1);
    // The course number is the row's key, not something to read or widen.
    cplxgrdCourse->horizontalHeader()->setSectionResizeMode(NumberCol, QHeaderView::Fixed);
    // Find looks through what the person sees, not the course numbers of the hidden last column.
    cplxgrdCourse->SetFindSkipsLastCols(1);
    // The grid starts empty; SearchClick and saveNew set its data row count.
    TOrvelUtilGrid::ClearGrid(cplxgrdCourse);
    layout->addWidget(cplxgrdCourse);
    pgctrlCourse->addTab(page, QStringLiteral("Sökresultat"));

    connect(cplxgrdCourse, &QAbstractItemView::doubleClicked, this,
            [this] { RunGuarded([this] { LoadEditPage(); }); });
    cplxgrdCourse->installEventFilter(this);
    // Remembers the selected course number so AfterSorted can select it again. The BeginBusy here
    // is paired with the EndBusy in AfterSorted.
    connect(cplxgrdCourse, &TComplexGrid::BeforeSorted, this, [this](bool* cursor) {
        *cursor = false;
        setStatus(QStringLiteral("Sorterar..."));
        GetVitrakForms()->BeginBusy(QStringLiteral("Vitrak"), true);
        m_sortedNumber = currentNumber();
    });
    connect(cplxgrdCourse, &TComplexGrid::AfterSorted, this, [this](bool* cursor) {
        *cursor = false;
        setStatus(QString());
        // The scan starts at row 1, past the heading. With m_sortedNumber at -1, meaning no valid
        // row was selected, no row is reselected.
        for (int row = 1; row < cplxgrdCourse->RowCount(); ++row)
            if (m_sortedNumber >= 0 &&
                cplxgrdCourse->Cells(NumberCol, row) == QString::number(m_sortedNumber)) {
                cplxgrdCourse->SetRow(row);
                break;
            }
        GetVitrakForms()->EndBusy(QStringLiteral("Vitrak"));
    });
    connect(cplxgrdCourse, &TComplexGrid::CellSelected, this, [this](int col, int row) {
        // The course number column is never the selected one.
        if (col == NumberCol)
            cplxgrdCourse->SetCell(col - 1, row);
    });
    // The find text shown is m_findText, set by FindTextClick before the grid searches.
    connect(cplxgrdCourse, &TComplexGrid::FindSuccess, this, [this](int col, int row) {
        setStatus(QStringLiteral("Sökningen lyckades '") + m_findText + QLatin1Char('\''));
        cplxgrdCourse->SetCell(col, row);
    });
    connect(cplxgrdCourse, &TComplexGrid::FindNotSuccess, this, [this] {
        setStatus(QString());
        ShowMsg(QStringLiteral("Sökningen misslyckades (") + m_findText + QLatin1Char(')'), mkInfo, mbOk);
    });
}

// ---------------------------------------------------------------- state

TfrmCourse::TCoursePage TfrmCourse::CurrentPage() const
{
    return TCoursePage(pgctrlCourse->currentIndex());
}

// A disabled tab is ignored, as is edit when there are no courses. If the page is already current,
// currentChanged would not fire, so pageChanged runs directly; that reloads the edit page from the
// selected row.
void TfrmCourse::ShowPage(TCoursePage page)
{
    if (!pgctrlCourse->isTabEnabled(page))
        return;
    if (pgctrlCourse->currentIndex() == page)
        pageChanged();
    else
        pgctrlCourse->setCurrentIndex(page);
}

QString TfrmCourse::StatusPanelText(int panel) const
{
    // Any panel index other than 0 or 1 gives an empty string, not a crash.
    return panel >= 0 && panel < 2 ? m_statusPanels[panel]->text() : QString();
}

QAction* TfrmCourse::Command(const QString& name) const
{
    return m_commands.value(name);
}

// Help topic for the current page; search and result share the default topic.
int TfrmCourse::HelpTopic() const
{
    switch (CurrentPage()) {
    case cpNew:
        return 16;
    case cpEdit:
        return 18;
    default:
        return 17;
    }
}

void TfrmCourse::setStatus(const QString& text)
{
    m_statusPanels[0]->setText(text);
}

void TfrmCourse::showCount()
{
    m_statusPanels[1]->setText(
        TOrvelUtilString::CountText(GetVitrakApp()->CourseCount(), QStringLiteral("banbeskrivning#\\ar#")));
}

// Ties each command to the page and the course count. For example, with no courses on the result
// page, Remove, Sort, Find and Print are off and the edit tab is disabled. Find again also needs a
// remembered find text.
void TfrmCourse::UpdateMenus()
{
    const int count = GetVitrakApp()->CourseCount();
    const TCoursePage page = CurrentPage();
    pgctrlCourse->setTabEnabled(cpEdit, count > 0);
    const auto set = [this](const char* name, bool on) {
        m_commands.value(QString::fromLatin1(name))->setEnabled(on);
    };
    set("mnuiSave", (page == cpEdit && count > 0) || page == cpNew);
    set("mnuiSearch", page == cpSearch);
    const bool onResult = page == cpResult && count > 0;
    set("mnuiRemove", onResult);
    set("mnuiSort", onResult);
    set("mnuiFindText", onResult);
    const bool printable = count > 0 && (page == cpEdit || page == cpResult);
    set("mnuiPrint", printable);
    set("mnuiPreview", printable);
    set("mnuiFindTextAgain", onResult && !m_findText.isEmpty());
    set("mnuiShowEdit", count > 0);
}

// Entering the edit page always reloads it from the current grid row, so edits that were never
// saved are lost.
void TfrmCourse::pageChanged()
{
    if (CurrentPage() == cpEdit)
        LoadEditPage();
    UpdateMenus();
}

// Empties the grid, which leaves no row to edit. It refills the new page's kinds, choosing the
// first or none, refills the search activities all checked, and checks every difficulty again. If
// the edit page was showing it moves to search, then refreshes the count and menus.
void TfrmCourse::RefillKinds()
{
    TOrvelUtilGrid::ClearGrid(cplxgrdCourse);
    QStringList kinds;
    GetVitrakApp()->GetTimeDistanceKinds(kinds);
    cmbbxNewActivity->clear();
    cmbbxNewActivity->addItems(kinds);
    cmbbxNewActivity->setCurrentIndex(kinds.isEmpty() ? -1 : 0);
    fillChecked(chklstbxSearchActivity, kinds);
    checkAll(chklstbxSearchDifficulty);
    if (CurrentPage() == cpEdit)
        pgctrlCourse->setCurrentIndex(cpSearch);
    showCount();
    UpdateMenus();
}

void TfrmCourse::LapsExit(TCourseFields& page)
{
    // The count is clamped to 0 through MarkerCount before use. The panel width differs by page:
    // the new page with 4 markers gets 42*4+4 = 172 pixels, the edit page 4*(40+2)+6 = 174.
    // Markers past the count are hidden, not cleared.
    const int n = std::clamp(page.Laps->IntValue(), 0, int(MarkerCount));
    page.LapPanel->setFixedWidth(&page == &New ? 42 * n + 4 : n * (MarkerWidth + 2) + 6);
    for (int i = 0; i < MarkerCount; ++i) {
        page.LapLabels[i]->setVisible(i < n);
        page.LapEdits[i]->setVisible(i < n);
    }
}

// Every marker is emptied, not just the visible ones; the count is validated and then decides how
// many show.
void TfrmCourse::ClearLapEdits(TCourseFields& page)
{
    for (TNumericalEdit* edit : page.LapEdits)
        edit->SetValue(QString());
    page.Laps->ValidateFinal();
    LapsExit(page);
}

// Only the first n marker values are read, with n clamped as in LapsExit. With the count at 3,
// three strings come back whatever the hidden edits hold.
QStringList TfrmCourse::markers(const TCourseFields& page) const
{
    QStringList list;
    const int n = std::clamp(page.Laps->IntValue(), 0, int(MarkerCount));
    for (int i = 0; i < n; ++i)
        list << page.LapEdits[i]->Value();
    return list;
}

// Gives -1 when the selected row's number cell is empty or not an integer, as with the heading row
// or an empty grid; callers return on a negative number.
int TfrmCourse::currentNumber() const
{
    int number = -1;
    if (!TOrvelUtilNumeric::TryStrToInt(cplxgrdCourse->Cells(NumberCol, cplxgrdCourse->Row()), number))
        return -1;
    return number;
}

// The five visible cells in grid column order; saveNew appends the course number for a new row,
// and saveEdit leaves the existing number cell alone.
QStringList TfrmCourse::rowTexts(const TCourseFields& page, const QString& kind) const
{
    return {kind, page.Location->text(), page.Distance->Value(), page.Difficulty->currentText(),
            oneLine(page.Description->toPlainText())};
}

// ---------------------------------------------------------------- commands

void TfrmCourse::SearchClick()
{
    // The Finally destructor restores the count, clears the status and ends the busy state,
    // whether the search finishes or throws.
    struct Finally {
        TfrmCourse* w;
        ~Finally()
        {
            w->showCount();
            w->setStatus(QString());
            GetVitrakForms()->EndBusy(QStringLiteral("Vitrak"));
        }
    };
    setStatus(QStringLiteral("Söker..."));
    GetVitrakForms()->BeginBusy(QStringLiteral("Vitrak"), true);
    Finally finally{this};
    // Painted at once so "Söker..." shows before the search blocks.
    repaint();
    TOrvelUtilGrid::ClearGrid(cplxgrdCourse);
    QStringList kinds;
    TOrvelUtilCheckListBox::GetCheckedItems(chklstbxSearchActivity, &kinds);
    QStringList difficulties;
    // Checked difficulties go as their indexes in text, "0" to "4", the form SetCourseData is
    // given as currentIndex.
    for (int i = 0; i < chklstbxSearchDifficulty->count(); ++i)
        if (chklstbxSearchDifficulty->item(i)->checkState() == Qt::Checked)
            difficulties << QString::number(i);
    QList<TCourseItem> items;
    TVitrakApp* app = GetVitrakApp();
    app->SearchCourses(kinds, edtSearchLocation->text(), items, difficulties, numedtSearchDistance2->Value(),
                       numedtSearchDistance1->Value());
    TOrvelUtilGrid::SetDataRowCount(cplxgrdCourse, int(items.size()));
    cplxgrdCourse->BeginUpdate();
    for (int i = 0; i < items.size(); ++i) {
        const TCourseItem& item = items.at(i);
        int difficulty = -1;
        // An unreadable difficulty stays -1, so the cell shows entry 0 of DifficultyTexts.
        TOrvelUtilNumeric::TryStrToInt(item.Difficulty, difficulty);
        cplxgrdCourse->SetRows(i + 1, {item.KindName, item.Place, item.Distance,
                                       TableText(DifficultyTexts, difficulty + 1), oneLine(item.Description),
                                       QString::number(item.CourseNr)});
    }
    cplxgrdCourse->EndUpdate();
    // Distance sorts as a number, so 10 comes after 9.
    cplxgrdCourse->SetColSortKind(2, skNumber);
    pgctrlCourse->setCurrentIndex(cpResult);
    cplxgrdCourse->setFocus();
    TOrvelUtilGrid::SetDataRowCount(cplxgrdCourse, app->CourseCount());
    TOrvelUtilGrid::GotoDataRow(cplxgrdCourse, app->CourseCount());
    cplxgrdCourse->ResetSortDirections();
    // Sorts by activity, then place, then distance, using each column's own sort kind; with no
    // courses at all the sort is skipped.
    TSortSpec sortSpec;
    sortSpec.Col1 = 0;
    sortSpec.Col2 = 1;
    sortSpec.Col3 = 2;
    sortSpec.Kind1 = quint8(cplxgrdCourse->ColSortKind(0));
    sortSpec.Kind2 = quint8(cplxgrdCourse->ColSortKind(1));
    sortSpec.Kind3 = quint8(cplxgrdCourse->ColSortKind(2));
    // Each column's direction as a heading click would take it: after the reset, ascending.
    sortSpec.Descending1 = cplxgrdCourse->ColDescending(0) ? 0 : 1;
    sortSpec.Descending2 = cplxgrdCourse->ColDescending(1) ? 0 : 1;
    sortSpec.Descending3 = cplxgrdCourse->ColDescending(2) ? 0 : 1;
    if (app->CourseCount() > 0)
        cplxgrdCourse->Sort(sortSpec);
}

// Loads the selected row's course into the edit page. Nothing happens with no courses, a disabled
// edit tab or a row without a valid number.
void TfrmCourse::LoadEditPage()
{
    TVitrakApp* app = GetVitrakApp();
    if (app->CourseCount() == 0 || !pgctrlCourse->isTabEnabled(cpEdit))
        return;
    const int number = currentNumber();
    if (number < 0)
        return;
    if (CurrentPage() != cpEdit) {
        // Signals are blocked while switching tabs, so currentChanged does not run pageChanged and
        // call LoadEditPage again.
        const QSignalBlocker quiet(pgctrlCourse);
        pgctrlCourse->setCurrentIndex(cpEdit);
    }
    QString kind, description, difficulty, distance, place;
    app->GetCourseData(number, kind, description, difficulty, distance, place);
    QStringList lines;
    app->GetCourseDescription(number, &lines);
    QStringList laps;
    app->GetCourseLaps(number, &laps);
    edtEditActivity->setText(kind);
    Edit.Location->setText(place);
    Edit.Distance->SetValue(distance);
    // An unreadable difficulty falls back to 2, and any value is clamped to 0 through 4, the
    // combo's five entries.
    int d = 2;
    TOrvelUtilNumeric::TryStrToInt(difficulty, d);
    Edit.Difficulty->setCurrentIndex(std::clamp(d, 0, 4));
    Edit.Description->setPlainText(lines.join(QLatin1Char('\n')));
    ClearLapEdits(Edit);
    // Laps past MarkerCount are dropped. The count becomes the number actually loaded, so 6 stored
    // laps give a count of 6 and six visible markers.
    for (int i = 0; i < laps.size() && i < MarkerCount; ++i)
        Edit.LapEdits[i]->SetValue(laps.at(i));
    Edit.Laps->SetValue(TOrvelUtilString::FloatToStrDec(std::min(int(laps.size()), int(MarkerCount)), 0));
    LapsExit(Edit);
    TOrvelUtilMisc::ValidateEdits(pgctrlCourse->widget(cpEdit));
    lblNrUsedByActivities->setText(usageText(app->CourseUsageCount(number)));
}

// Must only be called inside a catch handler: the bare throw rethrows the active exception so it
// can be matched. Each known refusal focuses its control if visible, shows a message and throws
// EAbort. The last branch rethrows, as does any exception not listed, so this never returns
// normally.
void TfrmCourse::reportRefusal(const TCourseFields& page)
{
    const auto refuse = [](QWidget* control, const QString& text) {
        if (control->isVisible())
            control->setFocus();
        ShowMsg(text, mkError, mbOk);
        throw EAbort();
    };
    try {
        throw;
    } catch (const ECourseLapsMissing&) {
        refuse(page.LapEdits[0], QStringLiteral("Distans för mellantid saknas"));
    } catch (const ECourseLapsOrder&) {
        refuse(page.LapEdits[0], QStringLiteral("Distanser för mellantider måste vara i stigande ordning"));
    } catch (const ECourseLapsDist&) {
        refuse(page.Distance, QStringLiteral("Distansen måste vara längre än distanserna för mellantider"));
    } catch (const ECourseDist&) {
        refuse(page.Distance, QStringLiteral("Distans saknas"));
    } catch (const ECoursePlace&) {
        refuse(page.Location, QStringLiteral("Plats saknas"));
    } catch (const ECourse& e) {
        // The plain class repeats codes across its checks, so only these two are the person's input.
        if (typeid(e) == typeid(ECourse) && e.Message() == QStringLiteral("CourseCl 04"))
            refuse(page.Location, QStringLiteral("Plats saknas"));
        if (typeid(e) == typeid(ECourse) && e.Message() == QStringLiteral("CourseCl 12"))
            refuse(page.Distance, QStringLiteral("Distans saknas"));
        throw;
    }
}

// Saves the new or edit page; on other pages it returns before setting the busy state, so the
// Finally object only exists once BeginBusy has run.
void TfrmCourse::SaveClick()
{
    struct Finally {
        TfrmCourse* w;
        ~Finally()
        {
            w->setStatus(QString());
            GetVitrakForms()->EndBusy(QStringLiteral("Vitrak"));
        }
    };
    const TCoursePage page = CurrentPage();
    if (page != cpNew && page != cpEdit)
        return;
    setStatus(QStringLiteral("Sparar..."));
    GetVitrakForms()->BeginBusy(QStringLiteral("Vitrak"), true);
    Finally finally{this};
    repaint();
    // A count just typed takes effect before the markers are read.
    if (auto* edit = qobject_cast<TNumericalEdit*>(QApplication::focusWidget());
        edit == New.Laps || edit == Edit.Laps) {
        edit->ValidateFinal();
        LapsExit(edit == New.Laps ? New : Edit);
    }
    if (page == cpNew)
        saveNew();
    else
        saveEdit();
}

// The new course's number is taken before any data is set. Any failure deletes it again, then
// reportRefusal throws, so the grid lines after the try only run when the save succeeded.
void TfrmCourse::saveNew()
{
    TOrvelUtilMisc::ValidateEdits(pgctrlCourse->widget(cpNew));
    const QStringList laps = markers(New);
    TVitrakApp* app = GetVitrakApp();
    const int number = app->NewCourse();
    const QString kind = cmbbxNewActivity->currentText();
    try {
        app->SetCourseData(number, kind, New.Difficulty->currentIndex(), New.Distance->FloatValue(),
                           New.Location->text());
        const QStringList lines = New.Description->toPlainText().split(QLatin1Char('\n'));
        app->SetCourseDescription(number, &lines);
        app->SetCourseLaps(number, &laps);
        app->SaveCourse(number);
    } catch (...) {
        try {
            app->DeleteCourse(number); // no half-made course stays behind
        } catch (const Exception&) {
        }
        reportRefusal(New);
    }
    // AddNewRow: the new course becomes the last row of the result.
    const int count = app->CourseCount();
    TOrvelUtilGrid::SetDataRowCount(cplxgrdCourse, count);
    QStringList cells = rowTexts(New, kind);
    cells << QString::number(number);
    cplxgrdCourse->SetRows(count, cells);
    TOrvelUtilGrid::GotoDataRow(cplxgrdCourse, count);
    showCount();
}

// Checks the markers against the activities that use the course before changing anything. Losing
// lap times needs a yes, and changing the lap count together with lap distances is refused; both
// refusals throw EAbort.
void TfrmCourse::saveEdit()
{
    TOrvelUtilMisc::ValidateEdits(pgctrlCourse->widget(cpEdit));
    const QStringList laps = markers(Edit);
    const int number = currentNumber();
    if (number < 0)
        return;
    TVitrakApp* app = GetVitrakApp();
    try {
        app->CheckCourseLaps(number, laps);
    } catch (const ECourseDataLoss&) {
        if (ShowMsg(QStringLiteral(
                        "Det finns aktiviteter som har mellantider som kommer att förloras om du sparar. "
                        "Vill du verkligen spara banbeskrivningen?"),
                    mkQuestion, mbYesNo) != mrYes)
            throw EAbort();
    } catch (const ECourseDataDiff&) {
        ShowMsg(QStringLiteral("Du kan inte både förändra antalet delsträckor och distansen för dem. Utför "
                               "detta i två steg"),
                mkError, mbOk);
        throw EAbort();
    }
    // What the course held before, so a refused change leaves it as stored.
    QString kind, description, difficulty, distance, place;
    app->GetCourseData(number, kind, description, difficulty, distance, place);
    QStringList oldLines, oldLaps;
    app->GetCourseDescription(number, &oldLines);
    app->GetCourseLaps(number, &oldLaps);
    // On failure the stored values read above are put back. Difficulty falls back to 0 here if
    // unreadable, then reportRefusal throws, so the grid is not touched.
    try {
        app->SetCourseData(number, edtEditActivity->text(), Edit.Difficulty->currentIndex(),
                           Edit.Distance->FloatValue(), Edit.Location->text());
        const QStringList lines = Edit.Description->toPlainText().split(QLatin1Char('\n'));
        app->SetCourseDescription(number, &lines);
        app->SetCourseLaps(number, &laps);
        app->SaveCourse(number);
    } catch (...) {
        try {
            int d = 0;
            TOrvelUtilNumeric::TryStrToInt(difficulty, d);
            app->SetCourseData(number, kind, d, TOrvelUtilNumeric::StrToFloat(distance), place);
            app->SetCourseDescription(number, &oldLines);
            app->SetCourseLaps(number, &oldLaps);
        } catch (const Exception&) {
        }
        reportRefusal(Edit);
    }
    // UpdateCurrentRow
    const int row = cplxgrdCourse->Row();
    const QStringList cells = rowTexts(Edit, edtEditActivity->text());
    for (int col = 0; col < cells.size(); ++col)
        cplxgrdCourse->SetCells(col, row, cells.at(col));
    lblNrUsedByActivities->setText(usageText(app->CourseUsageCount(number)));
}

// Removes the selected course after a yes. A course still used by activities is refused with
// EAbort, and the grid row stays.
void TfrmCourse::RemoveClick()
{
    TVitrakApp* app = GetVitrakApp();
    if (app->CourseCount() <= 0)
        return;
    if (ShowMsg(QStringLiteral("Vill du verkligen ta bort banbeskrivningen?"), mkQuestion, mbYesNo) != mrYes)
        return;
    struct Finally {
        TfrmCourse* w;
        ~Finally() { w->setStatus(QString()); }
    } finally{this};
    setStatus(QStringLiteral("Tar bort..."));
    try {
        app->DeleteCourse(currentNumber());
    } catch (const ECourseUsed&) {
        ShowMsg(QStringLiteral("Banbeskrivningen används av aktiviteter"), mkError, mbOk);
        throw EAbort();
    }
    // The grid row is deleted only after DeleteCourse succeeded; then the data row count is set
    // from the new course count.
    cplxgrdCourse->DeleteRow(cplxgrdCourse->Row());
    showCount();
    TOrvelUtilGrid::SetDataRowCount(cplxgrdCourse, app->CourseCount());
}

// Resets the fields of the current page only; on the result page it does nothing. On the edit page
// the stored course changes only if Save follows. A count of 0 leaves no markers showing.
void TfrmCourse::ClearClick()
{
    switch (CurrentPage()) {
    case cpSearch:
        edtSearchLocation->clear();
        numedtSearchDistance1->SetValue(QString());
        numedtSearchDistance2->SetValue(QString());
        checkAll(chklstbxSearchActivity);
        checkAll(chklstbxSearchDifficulty);
        break;
    case cpEdit:
    case cpNew: {
        TCourseFields& page = CurrentPage() == cpEdit ? Edit : New;
        if (&page == &New && cmbbxNewActivity->count() > 0)
            cmbbxNewActivity->setCurrentIndex(0);
        page.Location->clear();
        page.Distance->SetValue(QString());
        page.Difficulty->setCurrentIndex(2);
        page.Description->clear();
        page.Laps->SetValue(QStringLiteral("0"));
        ClearLapEdits(page);
        if (&page == &Edit)
            lblNrUsedByActivities->setText(NotUsed);
        break;
    }
    case cpResult:
        break;
    }
}

// The shared sort dialog is set up for this grid on every call, with dates not allowed; a cancel
// leaves the order as it was.
void TfrmCourse::SortClick()
{
    TfrmSort* dialog = GetVitrakForms()->SortDialog();
    dialog->SetRegistryKey(RegKeys::CourseSortKey);
    dialog->SetDateAllowed(false);
    dialog->SetGrid(cplxgrdCourse);
    if (RunModal(*dialog) == QDialog::Accepted)
        cplxgrdCourse->Sort(dialog->GetSortSpec());
}

// The accepted text is kept in m_findText for Find again, which UpdateMenus enables once the
// command wrapper runs it. The result comes back through the grid's FindSuccess or FindNotSuccess
// signal.
void TfrmCourse::FindTextClick()
{
    TfrmFind* dialog = GetVitrakForms()->FindDialog();
    dialog->SetRegistryKey(RegKeys::CourseFindKey);
    if (RunModal(*dialog) != QDialog::Accepted)
        return;
    m_findText = dialog->GetSearchText();
    setStatus(QStringLiteral("Söker efter ") + m_findText + QStringLiteral("..."));
    cplxgrdCourse->Find(m_findText, dialog->GetFromCursor(), dialog->GetMatchCase(), dialog->GetBackwards(),
                        false);
}

void TfrmCourse::FindTextAgainClick()
{
    if (m_findText.isEmpty())
        return;
    setStatus(QStringLiteral("Söker efter ") + m_findText + QStringLiteral("..."));
    cplxgrdCourse->FindNext();
}

// Only a focus widget in this window counts. Cut and copy need selected text, and paste needs text
// on the clipboard.
void TfrmCourse::updateEditMenu()
{
    QWidget* control = QApplication::focusWidget();
    if (!control || control->window() != this)
        return;
    const bool selected = TVitrakCommon::HasTextSelection(control);
    m_commands.value(QStringLiteral("mnuiCut"))->setEnabled(selected);
    m_commands.value(QStringLiteral("mnuiCopy"))->setEnabled(selected);
    m_commands.value(QStringLiteral("mnuiPaste"))->setEnabled(TVitrakCommon::ClipboardHasText());
}

// Runs the tagged clipboard command on the focused widget, then refreshes the edit menu, since a
// cut changes the selection.
void TfrmCourse::editClick(int tag)
{
    QWidget* control = QApplication::focusWidget();
    if (!control)
        return;
    TVitrakCommon::RunClipboardCommand(control, tag);
    updateEditMenu();
}

// ---------------------------------------------------------------- events and settings

bool TfrmCourse::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
        updateEditMenu();
        break;
    case QEvent::KeyPress:
        if (watched == cplxgrdCourse) {
            auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                key->modifiers() == Qt::NoModifier) {
                RunGuarded([this] { LoadEditPage(); });
                UpdateMenus();
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmCourse::PrintClick()
{
    previewPrint(true);
}

void TfrmCourse::PreviewClick()
{
    previewPrint(false);
}

// Builds one print command for both printing and preview. The edit page and its kind go in only
// when the edit page is current; the grid always goes in.
void TfrmCourse::previewPrint(bool print)
{
    TPrintCommand command;
    command.Window = this;
    command.SetStatus = [this](const QString& text) { setStatus(text); };
    if (CurrentPage() == cpEdit) {
        command.EditPage = pgctrlCourse->widget(cpEdit);
        command.EditTitle = edtEditActivity->text();
    }
    command.Grid = cplxgrdCourse;
    command.ReportTitle = QStringLiteral("Banbeskrivningar");
    RunPrintCommand(command, print);
}

void TfrmCourse::closeEvent(QCloseEvent* event)
{
    // Only hidden: the window and its search stay for the run. The window menus follow by the
    // message the menu manager posts when a registered window hides.
    event->accept();
}

// Each visible column gets its stored width, or the measured default when no value is stored; the
// number column keeps width 1.
void TfrmCourse::loadSettings()
{
    TDefRegistry::LoadFormPlacement(PlacementKey, this);
    TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
    reg.OpenKey(ColumnsKey, true);
    for (int col = 0; col < 5; ++col)
        cplxgrdCourse->SetColWidths(
            col, reg.ReadIntegerDef(QString::fromLatin1(ColumnWidths[col].name), defaultColumnWidth(col)));
}

int TfrmCourse::defaultColumnWidth(int col) const
{
    // Wide enough for the heading beside its sort arrow and for the widest value the column
    // usually holds, in the grid's own font; a value keeps 2 pixels to either edge.
    const QFontMetrics fm = cplxgrdCourse->fontMetrics();
    int width = ColumnWidths[col].width;
    // A heading is split at \r and its widest line is measured with 14 pixels to spare, so
    // "Distans\r (km)" is measured as "Distans" and "(km)". Values get 6 pixels, and column 4 uses
    // only its heading and the 250 minimum.
    for (const QString& line : cplxgrdCourse->Cells(col, 0).split(QLatin1Char('\r')))
        width = std::max(width, fm.horizontalAdvance(line.trimmed()) + 14);
    QStringList values;
    switch (col) {
    case 0:
        GetVitrakApp()->GetTimeDistanceKinds(values);
        break;
    case 1:
        // A place is typed freely; sixteen characters hold most.
        values << QString(16, QLatin1Char('n'));
        break;
    case 2:
        values << QStringLiteral("999.99");
        break;
    case 3:
        values = difficultyNames();
        break;
    default:
        break;
    }
    for (const QString& value : std::as_const(values))
        width = std::max(width, fm.horizontalAdvance(value) + 6);
    return width;
}

// Writes the five visible widths under the same names loadSettings reads, with WriteIntegerMin and
// a bound of 20; the number column is not stored.
void TfrmCourse::saveSettings()
{
    TDefRegistry::SaveFormPlacement(PlacementKey, this);
    TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
    reg.OpenKey(ColumnsKey, true);
    for (int col = 0; col < 5; ++col)
        reg.WriteIntegerMin(QString::fromLatin1(ColumnWidths[col].name), cplxgrdCourse->ColWidths(col), 20);
}
