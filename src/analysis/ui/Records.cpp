/*
 * Shows personal records on two tabbed pages of grids, time-and-distance activities and strength
 * training, filled when "Sök" asks the application to compute them. The constructor builds the
 * menus, pages and grids, attaches an observer to the application, then sets column styles, clears
 * the grids and loads the column widths; the destructor saves the widths and detaches the
 * observer. Every menu command runs inside RunGuarded, and those given a handler end with
 * updateMenus, which enables commands from the last computed record lists. Application
 * notifications clear the grids or show progress in the status panel, and column widths go to the
 * registry under one name per column.
 */
#include "Records.h"

#include "CDialog.h"
#include "CompGrid.h"
#include "ControlGuard.h"
#include "DefReg.h"
#include "Find.h"
#include "OrvelUtilGrid.h"
#include "PrintCommand.h"
#include "RegistryKeys.h"
#include "Settings.h"
#include "Sorting.h"
#include "VitrakApp.h"
#include "VitrakForms.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Shown in the status panel during a search; progress notifications append their own text to it.
const QString Fetching = QStringLiteral("Hämtar data...");
// Together with column 0, the date, this column identifies the row that must stay selected across
// a sort.
const int TDTKeyCol = 1;     // "Aktivitet"
const int WorkoutKeyCol = 3; // "Övning"
} // namespace

// One entry per grid column, in column order: the position in this list is the column index, so
// the eight entries match the eight titles of the activity grid.
const QList<TfrmRecords::TColumnWidth>& TfrmRecords::TDTWidths()
{
    static const QList<TColumnWidth> widths = {{"DateWidth", 80},     {"ActivityWidth", 100}, {"PlaceWidth", 130},
                                               {"DistanceWidth", 75}, {"TimeWidth", 60},      {"SpeedWidth", 105},
                                               {"KmTimeWidth", 105},  {"NumWidth", 60}};
    return widths;
}

// Seven entries for the seven titles of the strength grid, again indexed by column.
const QList<TfrmRecords::TColumnWidth>& TfrmRecords::WorkoutWidths()
{
    static const QList<TColumnWidth> widths = {{"WDateWidth", 80},     {"WPlaceWidth", 130},   {"WProgramWidth", 160},
                                               {"WExerciseWidth", 160}, {"WWeightWidth", 80}, {"WRepsWidth", 60},
                                               {"WNumWidth", 60}};
    return widths;
}

TfrmRecords::TfrmRecords(QWidget* parent)
    : TAnalysisWindow(parent, QStringLiteral("frmRecords"), QStringLiteral("Personbästa"), RegKeys::RecordWindowKey,
                      HelpTopicTDT)
{
    QMenu* file = FileMenu();
    // addCommand inserts File-menu items before the Close action, so Close stays last.
    mnuiSearch = addCommand(file, QStringLiteral("mnuiSearch"), QStringLiteral("&Sök"), QKeySequence(Qt::CTRL | Qt::Key_O),
                            &TfrmRecords::SearchClick);
    mnuiSort = addCommand(file, QStringLiteral("mnuiSort"), QStringLiteral("S&ortera..."),
                          QKeySequence(Qt::CTRL | Qt::Key_R), &TfrmRecords::SortClick);
    mnuiPrint = addCommand(file, QStringLiteral("mnuiPrint"), QStringLiteral("Skriv &ut"),
                           QKeySequence(Qt::CTRL | Qt::Key_U), &TfrmRecords::PrintClick);
    mnuiPreview = addCommand(file, QStringLiteral("mnuiPreview"), QStringLiteral("&Förhandsgranska"), {},
                             &TfrmRecords::PreviewClick);
    // Only the records page of the settings can be used from here.
    mnuiSettings = addCommand(file, QStringLiteral("mnuiSettings"), QStringLiteral("&Inställningar..."), {},
                              &TfrmRecords::SettingsClick);
    // Separates the commands added above from Close.
    file->insertSeparator(CloseAction());

    // The window menu and the help menu are already on the bar; these go before them.
    QMenu* edit = new QMenu(QStringLiteral("&Redigera"), menuBar());
    edit->setObjectName(QStringLiteral("mnuEdit"));
    mnuiFindText = addCommand(edit, QStringLiteral("mnuiFindText"), QStringLiteral("&Sök text..."),
                              QKeySequence(Qt::CTRL | Qt::Key_F), &TfrmRecords::FindTextClick);
    mnuiFindTextAgain = addCommand(edit, QStringLiteral("mnuiFindTextAgain"), QStringLiteral("Sök igen"),
                                   QKeySequence(Qt::Key_F3), &TfrmRecords::FindTextAgainClick);
    QMenu* show = new QMenu(QStringLiteral("&Visa"), menuBar());
    show->setObjectName(QStringLiteral("mnuShow"));
    // No handler is passed, so addCommand only creates these actions; they are connected below
    // because ShowPage takes a page and a handler must take nothing.
    mnuiShowTDT = addCommand(show, QStringLiteral("mnuiShowTDT"), QStringLiteral("&Tidsaktiviteter"),
                             QKeySequence(Qt::Key_F4), nullptr);
    mnuiShowWorkout = addCommand(show, QStringLiteral("mnuiShowWorkout"), QStringLiteral("&Styrketräning"),
                                 QKeySequence(Qt::Key_F5), nullptr);
    connect(mnuiShowTDT, &QAction::triggered, this, [this] { RunGuarded([this] { ShowPage(rpTDT); }); });
    connect(mnuiShowWorkout, &QAction::triggered, this, [this] { RunGuarded([this] { ShowPage(rpWorkout); }); });
    const QList<QAction*> bar = menuBar()->actions();
    // Takes the bar's second entry as the insertion point, so Redigera and Visa land right after
    // the first menu; with only one entry, nullptr makes insertMenu append them at the end.
    QAction* before = bar.size() > 1 ? bar.at(1) : nullptr;
    menuBar()->insertMenu(before, edit);
    menuBar()->insertMenu(before, show);

    auto* area = new QWidget(this);
    setCentralWidget(area);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(4, 4, 4, 0);
    pgctrlRecords = new QTabWidget(area);
    pgctrlRecords->setObjectName(QStringLiteral("pgctrlRecords"));
    tshTDT = new QWidget(pgctrlRecords);
    tshTDT->setObjectName(QStringLiteral("tshTDT"));
    tshWorkout = new QWidget(pgctrlRecords);
    tshWorkout->setObjectName(QStringLiteral("tshWorkout"));
    pgctrlRecords->addTab(tshTDT, QStringLiteral("&Tid- och distansaktiviteter"));
    pgctrlRecords->addTab(tshWorkout, QStringLiteral("&Styrketräning"));
    layout->addWidget(pgctrlRecords);
    // Each grid gets a header row twice the default height, holding these titles.
    cplxgrdRecordsTDT = makeGrid(tshTDT, QStringLiteral("cplxgrdRecordsTDT"),
                                 {QStringLiteral("Datum"), QStringLiteral("Aktivitet"), QStringLiteral("Plats"),
                                  QStringLiteral("Distans\r (km)"), QStringLiteral("Tid\r (min)"),
                                  QStringLiteral("Hastighet\r (km/tim)"), QStringLiteral("Kilometertid\r (min/km)"),
                                  QStringLiteral("Antal")});
    cplxgrdRecordsW = makeGrid(tshWorkout, QStringLiteral("cplxgrdRecordsW"),
                               {QStringLiteral("Datum"), QStringLiteral("Plats"), QStringLiteral("Program"),
                                QStringLiteral("Övning"), QStringLiteral("Vikt\r (kg)"), QStringLiteral("Reps"),
                                QStringLiteral("Antal")});
    // Both grids keep the selected record selected when the user sorts them.
    keepRowAcrossSort(cplxgrdRecordsTDT, TDTKeyCol);
    keepRowAcrossSort(cplxgrdRecordsW, WorkoutKeyCol);
    // The help topic and the enabled commands follow the page being shown.
    connect(pgctrlRecords, &QTabWidget::currentChanged, this, [this] {
        SetHelpTopic(CurrentPage() == rpTDT ? HelpTopicTDT : HelpTopicWorkout);
        updateMenus();
    });

    pnlStatus = new QLabel(statusBar());
    pnlStatus->setObjectName(QStringLiteral("pnlStatus0"));
    pnlStatus->setFrameShape(QFrame::StyledPanel);
    statusBar()->addPermanentWidget(pnlStatus, 1);

    m_observer.Enabled = true;
    // Notifications run observe inside RunGuarded; the destructor detaches this observer, which
    // must outlive its attachment.
    m_observer.OnChange = [this](const TObservation& o) { RunGuarded([this, &o] { observe(o); }); };
    GetVitrakApp()->Attach(&m_observer);

    // At construction both record lists are still empty, so updateMenus leaves sorting, printing
    // and searching disabled until a search has run.
    setColumnStyles();
    resetGrids();
    loadSettings();
    setMinimumSize(400, 250);
    resize(760, 420);
    updateMenus();
}

TfrmRecords::~TfrmRecords()
{
    // Saving may throw; it is caught here so that Detach below still runs.
    try {
        saveSettings();
    } catch (const Exception&) {
        // The widths are a convenience; the stored ones stay.
    }
    GetVitrakApp()->Detach(&m_observer);
}

QAction* TfrmRecords::addCommand(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& key,
                                 void (TfrmRecords::*handler)())
{
    auto* item = new QAction(caption, this);
    item->setObjectName(name);
    if (!key.isEmpty())
        item->setShortcut(key);
    // File-menu commands go before Close; any other menu gets them appended.
    if (menu == FileMenu())
        menu->insertAction(CloseAction(), item);
    else
        menu->addAction(item);
    // A null handler leaves the action unconnected; the caller wires it up.
    if (handler)
        connect(item, &QAction::triggered, this, [this, handler] {
            RunGuarded([this, handler] {
                // The destructor of this local runs updateMenus after the handler, also when the
                // handler throws, so the menus match the outcome of every command.
                struct Finally {
                    TfrmRecords* w;
                    ~Finally() { w->updateMenus(); }
                } finally{this};
                (this->*handler)();
            });
        });
    return item;
}

// Builds a grid with one column per title, one fixed header row holding the titles, no fixed
// columns, row selection and sorting enabled.
TComplexGrid* TfrmRecords::makeGrid(QWidget* page, const QString& name, const QStringList& titles)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* grid = new TComplexGrid(page);
    grid->setObjectName(name);
    grid->SetColCount(int(titles.size()));
    grid->SetFixedCols(0);
    grid->SetFixedRows(1);
    grid->SetRowHeights(0, 2 * grid->DefaultRowHeight());
    grid->SetOptions(goRowSelect | goRangeSelect);
    grid->SetOptionsComplex(goSorting);
    grid->SetRows(0, titles);
    layout->addWidget(grid);
    return grid;
}

void TfrmRecords::keepRowAcrossSort(TComplexGrid* grid, int keyCol)
{
    // Before a sort the date and key cells of the current row are remembered; after it the first
    // data row with both values equal is selected, and if none matches this handler leaves the
    // selection alone.
    connect(grid, &TComplexGrid::BeforeSorted, this, [this, grid, keyCol](bool* cursor) {
        *cursor = false;
        m_sortedDate = grid->Cells(0, grid->Row());
        m_sortedKey = grid->Cells(keyCol, grid->Row());
    });
    connect(grid, &TComplexGrid::AfterSorted, this, [this, grid, keyCol](bool* cursor) {
        *cursor = false;
        for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
            if (grid->Cells(0, row) == m_sortedDate && grid->Cells(keyCol, row) == m_sortedKey) {
                grid->SetRow(row);
                break;
            }
    });
    // A successful search names the text in the status panel and moves the grid's cursor to the
    // found cell; a failed one clears the panel and shows a message.
    connect(grid, &TComplexGrid::FindSuccess, this, [this, grid](int col, int row) {
        pnlStatus->setText(QStringLiteral("Sökningen lyckades '") + findText() + QLatin1Char('\''));
        grid->SetCell(col, row);
    });
    connect(grid, &TComplexGrid::FindNotSuccess, this, [this] {
        pnlStatus->clear();
        ShowMsg(QStringLiteral("Sökningen misslyckades (") + findText() + QLatin1Char(')'), mkInfo, mbOk);
    });
}

void TfrmRecords::setColumnStyles()
{
    // Column 0 sorts as a date, columns below textCols as text and the rest as numbers; text
    // columns align left. With textCols 3 in the activity grid, Datum is a left-aligned date,
    // Aktivitet and Plats are text, and Distans through Antal sort as numbers, aligned right.
    const auto style = [](TComplexGrid* grid, int textCols) {
        for (int col = 0; col < grid->ColCount(); ++col) {
            grid->SetColSortKind(col, col == 0 ? skDate : col < textCols ? skText : skNumber);
            grid->SetColAlignment(col, col < textCols ? caLeft : caRight);
        }
        grid->ResetSortDirections();
    };
    style(cplxgrdRecordsTDT, 3);
    style(cplxgrdRecordsW, 4);
}

// ---------------------------------------------------------------- pages and menus

TfrmRecords::TRecordsPage TfrmRecords::CurrentPage() const
{
    // Any index other than 1 counts as the activity page.
    return pgctrlRecords->currentIndex() == 1 ? rpWorkout : rpTDT;
}

TComplexGrid* TfrmRecords::ActiveGrid() const
{
    return CurrentPage() == rpTDT ? cplxgrdRecordsTDT : cplxgrdRecordsW;
}

QString TfrmRecords::StatusText() const
{
    return pnlStatus->text();
}

void TfrmRecords::ShowPage(TRecordsPage page)
{
    // The page value is used directly as the tab index, so the enum must follow the tab order set
    // up in the constructor.
    pgctrlRecords->setCurrentIndex(int(page));
    ActiveGrid()->setFocus();
    updateMenus();
}

void TfrmRecords::updateMenus()
{
    // The menus follow the last computation, not what the grids show after a reset.
    const bool any = CurrentPage() == rpTDT ? !m_courseRecords.isEmpty() : !m_workoutRecords.isEmpty();
    mnuiSort->setEnabled(any);
    mnuiPrint->setEnabled(any);
    mnuiPreview->setEnabled(any);
    mnuiFindText->setEnabled(any);
    // Searching again also needs an earlier search text.
    mnuiFindTextAgain->setEnabled(any && !findText().isEmpty());
}

void TfrmRecords::SettingsClick()
{
    RunSettingsDialog(4);
}

void TfrmRecords::resetGrids()
{
    TOrvelUtilGrid::ClearGrid(cplxgrdRecordsTDT);
    TOrvelUtilGrid::ClearGrid(cplxgrdRecordsW);
}

void TfrmRecords::showEvent(QShowEvent* event)
{
    TAnalysisWindow::showEvent(event);
    // Window-system show events, such as a restore, keep the window as it is; only a show from the
    // program resets the page, clears the grids and reloads the widths.
    if (event->spontaneous())
        return;
    RunGuarded([this] {
        setColumnStyles();
        pgctrlRecords->setCurrentIndex(rpTDT);
        resetGrids();
        updateMenus();
        loadSettings();
    });
}

// ---------------------------------------------------------------- commands

void TfrmRecords::SearchClick()
{
    const TPanelText status(pnlStatus, Fetching);
    // Painted at once so the text appears before the computation holds up the event loop.
    pnlStatus->repaint();
    TBusyScope busy(QStringLiteral("Vitrak"));
    resetGrids();
    // Fills both member lists; the row counts and updateMenus both go by these lists afterwards.
    GetVitrakApp()->ComputePersonalRecords(m_courseRecords, m_workoutRecords);
    TOrvelUtilGrid::SetDataRowCount(cplxgrdRecordsTDT, int(m_courseRecords.size()));
    TOrvelUtilGrid::SetDataRowCount(cplxgrdRecordsW, int(m_workoutRecords.size()));
    cplxgrdRecordsTDT->BeginUpdate();
    for (qsizetype i = 0; i < m_courseRecords.size(); ++i) {
        const TTDRecordItem& r = m_courseRecords[i];
        // Data starts at row 1 because row 0 holds the titles.
        cplxgrdRecordsTDT->SetRows(int(i) + 1, {r.Date, r.ActivityName, r.Place, r.Distance, r.Duration, r.Speed,
                                                r.KmTime, r.Count});
    }
    cplxgrdRecordsTDT->EndUpdate();
    cplxgrdRecordsW->BeginUpdate();
    for (qsizetype i = 0; i < m_workoutRecords.size(); ++i) {
        const TWRecordItem& r = m_workoutRecords[i];
        cplxgrdRecordsW->SetRows(int(i) + 1, {r.Date, r.Place, r.Program, r.Exercise, r.Weight, r.Reps, r.Count});
    }
    cplxgrdRecordsW->EndUpdate();
    // After filling, both grids are sorted by the date column and their sort directions reset, as
    // setColumnStyles does.
    TSortSpec byDate;
    byDate.Col1 = 0;
    byDate.Kind1 = skDate;
    for (TComplexGrid* grid : {cplxgrdRecordsTDT, cplxgrdRecordsW}) {
        grid->Sort(byDate);
        grid->ResetSortDirections();
    }
}

void TfrmRecords::SortClick()
{
    TComplexGrid* grid = ActiveGrid();
    TfrmSort* dialog = GetVitrakForms()->SortDialog();
    // The sort and find dialogs are shared, so each use sets the registry key of the current page
    // before running them.
    dialog->SetRegistryKey(CurrentPage() == rpTDT ? RegKeys::Record1SortKey : RegKeys::Record2SortKey);
    dialog->SetDateAllowed(true);
    dialog->SetGrid(grid);
    if (RunModal(*dialog) == QDialog::Accepted)
        grid->Sort(dialog->GetSortSpec());
}

void TfrmRecords::FindTextClick()
{
    TfrmFind* dialog = GetVitrakForms()->FindDialog();
    dialog->SetRegistryKey(CurrentPage() == rpTDT ? RegKeys::RecordsTDTFindKey : RegKeys::RecordsWFindKey);
    if (RunModal(*dialog) != QDialog::Accepted)
        return;
    // The stored text is what FindTextAgainClick repeats and what updateMenus checks.
    findText() = dialog->GetSearchText();
    pnlStatus->setText(QStringLiteral("Söker efter ") + findText() + QStringLiteral("..."));
    ActiveGrid()->Find(findText(), dialog->GetFromCursor(), dialog->GetMatchCase(), dialog->GetBackwards(), false);
}

void TfrmRecords::FindTextAgainClick()
{
    // Without an earlier search there is nothing to repeat.
    if (findText().isEmpty())
        return;
    pnlStatus->setText(QStringLiteral("Söker efter ") + findText() + QStringLiteral("..."));
    ActiveGrid()->FindNext();
}

void TfrmRecords::printPreview(bool print)
{
    TComplexGrid* grid = ActiveGrid();
    TPrintCommand command;
    command.Window = this;
    command.SetStatus = [this](const QString& text) { pnlStatus->setText(text); };
    command.Grid = grid;
    // The printout covers every column of the grid on the current page.
    command.ColumnLimit = grid->ColCount();
    command.ReportTitle = CurrentPage() == rpTDT ? QStringLiteral("Personbästa tidsaktiviteter")
                                                 : QStringLiteral("Personbästa styrketräning");
    RunPrintCommand(command, print);
}

void TfrmRecords::PrintClick()
{
    printPreview(true);
}

void TfrmRecords::PreviewClick()
{
    printPreview(false);
}

// ---------------------------------------------------------------- notifications

void TfrmRecords::observe(const TObservation& o)
{
    switch (o.Code) {
    case ocRecords:
        pnlStatus->setText(Fetching + o.Text);
        pnlStatus->repaint();
        break;
    case ocSettings:
        // Settings notifications clear the grids only when the records settings changed;
        // otherwise, like unknown codes, they return without touching the menus.
        if (!(GetVitrakApp()->SettingsChanges() & sfRecords))
            return;
        resetGrids();
        break;
    case ocNames:
        resetGrids();
        break;
    case ocClosing:
        // Widths are saved before the grids are cleared on closing.
        saveSettings();
        resetGrids();
        break;
    default:
        return;
    }
    updateMenus();
}

// ---------------------------------------------------------------- settings

void TfrmRecords::loadSettings()
{
    TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
    // When the key cannot be opened, every column gets its default width.
    const bool open = reg.OpenKey(RegKeys::RecordColumnsKey, false);
    const auto load = [&](TComplexGrid* grid, const QList<TColumnWidth>& widths) {
        for (qsizetype col = 0; col < widths.size(); ++col) {
            int width = widths[col].Default;
            if (open) {
                try {
                    // A stored width below MinimumWidth is raised to MinimumWidth; a missing value
                    // yields the default.
                    width = std::max(reg.ReadIntegerDef(QString::fromLatin1(widths[col].Name), width), MinimumWidth);
                } catch (const Exception&) {
                    // A width that cannot be read is the default one.
                }
            }
            grid->SetColWidths(int(col), width);
        }
    };
    load(cplxgrdRecordsTDT, TDTWidths());
    load(cplxgrdRecordsW, WorkoutWidths());
}

void TfrmRecords::saveSettings()
{
    TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
    // Widths are written by column position under the names of the width lists, so those lists
    // must keep the grids' column order.
    reg.OpenKey(RegKeys::RecordColumnsKey, true);
    const auto save = [&](TComplexGrid* grid, const QList<TColumnWidth>& widths) {
        for (qsizetype col = 0; col < widths.size(); ++col)
            reg.WriteIntegerMin(QString::fromLatin1(widths[col].Name), grid->ColWidths(int(col)), MinimumWidth);
    };
    save(cplxgrdRecordsTDT, TDTWidths());
    save(cplxgrdRecordsW, WorkoutWidths());
}
