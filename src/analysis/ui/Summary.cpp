/*
 * Builds and runs the "Summering" window: a season chosen by from and to month and day, a result
 * grid with one row per year and one column per selected summary kind, and a bold one-row total
 * grid kept in step below it. A search asks the summaries object for each kind's yearly values and
 * totals and writes them into the grids. Sorting, printing from a hidden copy with the totals
 * appended, and the settings page are File menu commands. The columns come from the selected kinds
 * and are rebuilt whenever the selection, the names or the summary settings change, with each
 * column's width saved under the kind's name before a rebuild and read back after it. Observer
 * notifications from the application drive those rebuilds, and the window starts over on every
 * show the application makes.
 */
#include "Summary.h"

#include "ActFactory.h"
#include "CDialog.h"
#include "CompGrid.h"
#include "ControlGuard.h"
#include "DefReg.h"
#include "NumericalEdit.h"
#include "OrvelUtilGrid.h"
#include "OrvelUtilString.h"
#include "OrvelUtilTimeDate.h"
#include "PrintCommand.h"
#include "RegistryKeys.h"
#include "Settings.h"
#include "Sorting.h"
#include "VitrakApp.h"
#include "VitrakForms.h"

#include <QDate>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Column widths are kept under a key of their own, apart from the window placement.
const QString PlacementKey = RegKeys::Sub(QStringLiteral("SummaryWindow"));
const QString ColumnsKey = RegKeys::Sub(QStringLiteral("SummaryColumns"));
const QString YearTitle = QStringLiteral("År");
const QString TotalTitle = QStringLiteral("Totalt");

// A month or day edit: whole, non-negative numbers from 1 up to the given maximum, 41 pixels wide.
TNumericalEdit* WholeNumberEdit(QWidget* parent, const QString& name, int maximum)
{
    auto* edit = new TNumericalEdit(parent);
    edit->setObjectName(name);
    edit->SetAllowSearchKeys(false);
    edit->SetNumDecimals(0);
    edit->SetNegValues(false);
    edit->SetMinValue(QStringLiteral("1"));
    edit->SetMaxValue(QString::number(maximum));
    edit->setFixedWidth(41);
    return edit;
}

// "Månad" and "Dag" side by side in a titled box.
QGroupBox* SeasonBox(QWidget* parent, const QString& title, TNumericalEdit* month, TNumericalEdit* day)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(8, 4, 8, 6);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(2);
    layout->addWidget(new QLabel(QStringLiteral("Månad"), box), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Dag"), box), 0, 1);
    month->setParent(box);
    day->setParent(box);
    layout->addWidget(month, 1, 0);
    layout->addWidget(day, 1, 1);
    return box;
}

// Two digits with a leading zero, as the report title needs: 3 gives "03", and 12 stays "12".
QString Two(int value)
{
    return TOrvelUtilString::PadLeft(QString::number(value), 2, QLatin1Char('0'));
}

// The edit's whole number; an empty edit becomes 1 first.
int SeasonValue(TNumericalEdit* edit)
{
    // The empty edit is filled, so the user also sees the 1 that the search will use; max() keeps
    // the result at 1 or more whatever IntValue returns.
    if (edit->text().trimmed().isEmpty())
        edit->SetValue(QStringLiteral("1"));
    return std::max(edit->IntValue(), 1);
}
} // namespace

TfrmSummary::TfrmSummary(QWidget* parent)
    : TAnalysisWindow(parent, QStringLiteral("frmSummary"), QStringLiteral("Summering"), PlacementKey, HelpTopicNr)
{
    // The summaries object gets the database, the activity names and the factory here, before
    // reloadKinds below asks it for kinds.
    TVitrakApp* app = GetVitrakApp();
    m_summaries.SetDatabase(app->Database());
    m_summaries.SetNames(app->ActivityNames());
    m_summaries.SetFactory(&TActivityFactory::GetFactory());

    // Each command goes into the File menu before Close, in this order, and runs through the
    // guarded handler that addCommand connects.
    mnuiSearch = addCommand(QStringLiteral("mnuiSearch"), QStringLiteral("&Sök"), QKeySequence(Qt::CTRL | Qt::Key_O),
                            &TfrmSummary::SearchClick);
    mnuiSort = addCommand(QStringLiteral("mnuiSort"), QStringLiteral("S&ortera..."),
                          QKeySequence(Qt::CTRL | Qt::Key_R), &TfrmSummary::SortClick);
    mnuiPrint = addCommand(QStringLiteral("mnuiPrint"), QStringLiteral("Skriv &ut"), QKeySequence(Qt::CTRL | Qt::Key_P),
                           &TfrmSummary::PrintClick);
    mnuiPreview = addCommand(QStringLiteral("mnuiPreview"), QStringLiteral("&Förhandsgranska"), {},
                             &TfrmSummary::PreviewClick);
    mnuiClear = addCommand(QStringLiteral("mnuiClear"), QStringLiteral("&Rensa"), {}, &TfrmSummary::ClearClick);
    // Only the summary page of the settings can be used from here.
    mnuiSettings = addCommand(QStringLiteral("mnuiSettings"), QStringLiteral("&Inställningar..."), {},
                              &TfrmSummary::SettingsClick);
    // Separates these commands from Close.
    FileMenu()->insertSeparator(CloseAction());

    auto* area = new QWidget(this);
    setCentralWidget(area);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(2);
    auto* top = new QWidget(area);
    top->setObjectName(QStringLiteral("pnlTop"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 2);
    numedtFromMonth = WholeNumberEdit(top, QStringLiteral("numedtFromMonth"), 12);
    numedtFromDay = WholeNumberEdit(top, QStringLiteral("numedtFromDay"), 31);
    numedtToMonth = WholeNumberEdit(top, QStringLiteral("numedtToMonth"), 12);
    numedtToDay = WholeNumberEdit(top, QStringLiteral("numedtToDay"), 31);
    topLayout->addWidget(SeasonBox(top, QStringLiteral("F&rån"), numedtFromMonth, numedtFromDay));
    topLayout->addWidget(SeasonBox(top, QStringLiteral("&Till"), numedtToMonth, numedtToDay));
    topLayout->addStretch();
    layout->addWidget(top);
    // Tab goes from-month, from-day, to-month, to-day across the two boxes.
    setTabOrder(numedtFromMonth, numedtFromDay);
    setTabOrder(numedtFromDay, numedtToMonth);
    setTabOrder(numedtToMonth, numedtToDay);
    // Only the month edits are watched, because the day's range depends only on the month beside
    // it.
    connect(numedtFromMonth, &TLumoCustomEdit::Exited, this,
            [this] { RunGuarded([this] { numedtMonthExit(numedtFromMonth, numedtFromDay); }); });
    connect(numedtToMonth, &TLumoCustomEdit::Exited, this,
            [this] { RunGuarded([this] { numedtMonthExit(numedtToMonth, numedtToDay); }); });

    cplxgrdSummary = new TComplexGrid(area);
    cplxgrdSummary->setObjectName(QStringLiteral("cplxgrdSummary"));
    cplxgrdSummary->SetColCount(1);
    cplxgrdSummary->SetFixedCols(0);
    cplxgrdSummary->SetFixedRows(1);
    // Two default rows high, so the header shows both the kind's name and its unit.
    cplxgrdSummary->SetRowHeights(0, 2 * cplxgrdSummary->DefaultRowHeight());
    cplxgrdSummary->SetOptions(goRowSelect);
    cplxgrdSummary->SetOptionsComplex(goSorting);
    layout->addWidget(cplxgrdSummary, 1);

    // The totals cannot be selected or scrolled on their own: they follow the result grid.
    auto* totalPanel = new QWidget(area);
    totalPanel->setObjectName(QStringLiteral("pnlTotal"));
    auto* totalLayout = new QVBoxLayout(totalPanel);
    totalLayout->setContentsMargins(0, 0, 0, 0);
    cplxgrdTotal = new TComplexGrid(totalPanel);
    cplxgrdTotal->setObjectName(QStringLiteral("cplxgrdTotal"));
    cplxgrdTotal->SetFixedRows(0);
    cplxgrdTotal->SetFixedCols(0);
    cplxgrdTotal->SetColCount(1);
    cplxgrdTotal->SetRowCount(1);
    QFont bold = cplxgrdTotal->font();
    bold.setBold(true);
    cplxgrdTotal->setFont(bold);
    cplxgrdTotal->SetDefaultRowHeight(cplxgrdSummary->DefaultRowHeight());
    // No scroll bars of its own: AdjustTotalCols copies the result grid's horizontal position, and
    // the height is one row plus the frame.
    cplxgrdTotal->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cplxgrdTotal->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cplxgrdTotal->setFixedHeight(cplxgrdTotal->DefaultRowHeight() + 2 * cplxgrdTotal->frameWidth());
    // The panel is disabled so the totals take no clicks or focus; copying the active colours into
    // the disabled group keeps the text from turning grey.
    QPalette palette = cplxgrdTotal->palette();
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::Base, QPalette::WindowText})
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    cplxgrdTotal->setPalette(palette);
    totalLayout->addWidget(cplxgrdTotal);
    totalPanel->setEnabled(false);
    layout->addWidget(totalPanel);

    // Scrolling the result grid or resizing one of its columns moves or resizes the total columns
    // with it.
    connect(cplxgrdSummary->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { AdjustTotalCols(); });
    connect(cplxgrdSummary->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { AdjustTotalCols(); });
    // The year of the current row is kept before a sort, so that the same year can be selected
    // again afterwards; the grid is told not to set a cursor, and the busy state is shown instead.
    connect(cplxgrdSummary, &TComplexGrid::BeforeSorted, this, [this](bool* cursor) {
        *cursor = false;
        GetVitrakForms()->BeginBusy(QStringLiteral("Vitrak"), true);
        m_sortedYear = cplxgrdSummary->Cells(0, cplxgrdSummary->Row());
    });
    connect(cplxgrdSummary, &TComplexGrid::AfterSorted, this, [this](bool* cursor) {
        *cursor = false;
        // The search starts at the first data row; an empty remembered year selects no row.
        for (int row = cplxgrdSummary->FixedRows(); row < cplxgrdSummary->RowCount(); ++row)
            if (!m_sortedYear.isEmpty() && cplxgrdSummary->Cells(0, row) == m_sortedYear) {
                cplxgrdSummary->SetRow(row);
                break;
            }
        GetVitrakForms()->EndBusy(QStringLiteral("Vitrak"));
    });

    // The first status panel stretches with the window; the second stays at its 50-pixel minimum.
    const int widths[2] = {250, 50};
    for (int i = 0; i < 2; ++i) {
        pnlStatus[i] = new QLabel(statusBar());
        pnlStatus[i]->setObjectName(QStringLiteral("pnlStatus%1").arg(i));
        pnlStatus[i]->setFrameShape(QFrame::StyledPanel);
        pnlStatus[i]->setMinimumWidth(widths[i]);
        statusBar()->addPermanentWidget(pnlStatus[i], i == 0 ? 1 : 0);
    }

    // Printing goes from a copy with the totals below the years.
    m_printGrid = new TComplexGrid(this);
    m_printGrid->setObjectName(QStringLiteral("cplxgrdPrint"));
    m_printGrid->hide();

    // Observation callbacks run guarded, like the menu commands, and reach observe().
    m_observer.Enabled = true;
    m_observer.OnChange = [this](const TObservation& o) { RunGuarded([this, &o] { observe(o); }); };
    app->Attach(&m_observer);

    // The order matters: kinds are loaded before the columns are built from them, and the columns
    // exist before loadSettings reads their titles from the header cells to size them.
    reloadKinds();
    buildColumns();
    resetResults();
    loadSettings();
    setMinimumSize(350, 200);
    resize(612, 407);
    // With no results yet, this leaves Sort, Print and Preview disabled.
    updateMenus();
}

TfrmSummary::~TfrmSummary()
{
    // Widths are saved while the columns still match m_columnKinds.
    try {
        saveColumnWidths();
    } catch (const Exception&) {
        // The widths are a convenience; the stored ones stay.
    }
    // Detached so that no observation reaches the window after it is destroyed.
    GetVitrakApp()->Detach(&m_observer);
}

QAction* TfrmSummary::addCommand(const QString& name, const QString& caption, const QKeySequence& key,
                                 void (TfrmSummary::*handler)())
{
    auto* item = new QAction(caption, this);
    item->setObjectName(name);
    // An empty key sequence leaves the command without a shortcut.
    if (!key.isEmpty())
        item->setShortcut(key);
    FileMenu()->insertAction(CloseAction(), item);
    // A null handler gives a menu item that does nothing when chosen.
    if (handler)
        connect(item, &QAction::triggered, this, [this, handler] {
            RunGuarded([this, handler] {
                // The destructor of this local refreshes the menus whether the handler returns or
                // throws, so Sort, Print and Preview follow the result count after every command.
                struct Finally {
                    TfrmSummary* w;
                    ~Finally() { w->updateMenus(); }
                } finally{this};
                (this->*handler)();
            });
        });
    return item;
}

// ---------------------------------------------------------------- the season

void TfrmSummary::numedtMonthExit(TNumericalEdit* month, TNumericalEdit* day)
{
    // The clamp only affects the day limit. 1996 is a leap year, so month 2 allows 29 days and
    // month 4 allows 30.
    const int m = std::clamp(SeasonValue(month), 1, 12);
    // Also brings a day typed before the month down to the month's last day.
    day->SetMaxValue(QString::number(TOrvelUtilTimeDate::DaysInMonth(1996, m)));
}

void TfrmSummary::ClearClick()
{
    // Resets the season to 1 January through today. Each month is set and its day limit applied
    // before its day, so today's day never exceeds the limit: on 31 March the to-day limit becomes
    // 31 before 31 is written.
    const QDate today = QDate::currentDate();
    numedtFromMonth->SetValue(QStringLiteral("1"));
    numedtMonthExit(numedtFromMonth, numedtFromDay);
    numedtFromDay->SetValue(QStringLiteral("1"));
    numedtToMonth->SetValue(QString::number(today.month()));
    numedtMonthExit(numedtToMonth, numedtToDay);
    numedtToDay->SetValue(QString::number(today.day()));
}

// ---------------------------------------------------------------- columns

void TfrmSummary::reloadKinds()
{
    // Every kind in column order, and the codes of those chosen for the summary.
    m_sortedKinds = m_summaries.SortedKinds();
    m_summaries.GetSelectedKinds(&m_selectedCodes);
}

void TfrmSummary::buildColumns()
{
    const TVitrakSettingsRec settings = GetVitrakApp()->GetSettings();
    m_columnKinds.clear();
    // Column 0 is always the year; one column follows for each selected kind, in sorted order,
    // with codes matched case-insensitively.
    QStringList titles{YearTitle};
    for (const TSummaryKind& kind : std::as_const(m_sortedKinds)) {
        if (!m_selectedCodes.contains(kind.Code, Qt::CaseInsensitive))
            continue;
        m_columnKinds << kind;
        QString unit;
        // The unit comes from the family of an activity newly created from the kind's class; a
        // code with no class or no creator gets a title without a unit.
        if (const TActivityClass cls = ActivityClassOfCode(kind.Code); cls && cls->Create)
            unit = TSummaries::UnitText(cls->Create()->Family(), settings);
        // The '\r' splits the title into the two header lines that loadSettings measures
        // separately.
        titles << (unit.isEmpty() ? kind.Name : kind.Name + QLatin1Char('\r') + unit);
    }
    const int columns = int(titles.size());
    // Both grids get the same column count, so AdjustTotalCols can pair them column for column.
    if (cplxgrdSummary->ColCount() != columns)
        cplxgrdSummary->SetColCount(columns);
    if (cplxgrdTotal->ColCount() != columns)
        cplxgrdTotal->SetColCount(columns);
    cplxgrdSummary->SetRows(0, titles);
    cplxgrdTotal->SetCells(0, 0, TotalTitle);
    // Kind columns sort as numbers and align right; column 0 keeps the grid's defaults.
    for (int col = 1; col < columns; ++col) {
        cplxgrdSummary->SetColSortKind(col, skNumber);
        cplxgrdSummary->SetColAlignment(col, caRight);
        cplxgrdTotal->SetColAlignment(col, caRight);
    }
    // Sort directions are forgotten because the columns may now show other kinds.
    cplxgrdSummary->ResetSortDirections();
}

void TfrmSummary::AdjustTotalCols()
{
    // The smaller count guards the moment between one grid's columns changing and the other's.
    const int columns = std::min(cplxgrdSummary->ColCount(), cplxgrdTotal->ColCount());
    for (int col = 0; col < columns; ++col)
        cplxgrdTotal->SetColWidths(col, cplxgrdSummary->ColWidths(col));
    cplxgrdTotal->horizontalScrollBar()->setValue(cplxgrdSummary->horizontalScrollBar()->value());
}

// ---------------------------------------------------------------- results

void TfrmSummary::resetResults()
{
    // Clears the results but keeps the header row and the Totalt label; an m_years of 0 makes
    // updateMenus disable Sort, Print and Preview.
    TOrvelUtilGrid::ClearGrid(cplxgrdSummary);
    cplxgrdTotal->ClearRows();
    cplxgrdTotal->SetCells(0, 0, TotalTitle);
    m_years = 0;
}

void TfrmSummary::updateMenus()
{
    const bool any = m_years > 0;
    mnuiSort->setEnabled(any);
    mnuiPrint->setEnabled(any);
    mnuiPreview->setEnabled(any);
}

void TfrmSummary::showEvent(QShowEvent* event)
{
    TAnalysisWindow::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimised window, and
    // keeps the results; a show by the application starts over with a fresh season, fresh columns
    // and an empty grid.
    if (event->spontaneous())
        return;
    RunGuarded([this] {
        ClearClick();
        buildColumns();
        resetResults();
        cplxgrdSummary->ResetSortDirections();
        updateMenus();
    });
}

void TfrmSummary::SearchClick()
{
    const TPanelText status(pnlStatus[0], QStringLiteral("Hämtar data..."));
    resetResults();
    // Runs on every way out, including the early return when nothing is found and any exception,
    // so the menus match m_years and the grid's sort directions are reset.
    struct Finally {
        TfrmSummary* w;
        ~Finally()
        {
            w->updateMenus();
            w->cplxgrdSummary->ResetSortDirections();
        }
    } finally{this};
    // The day edits are read here only so that an empty one is filled with 1; their values are
    // taken after numedtMonthExit has limited them to the chosen months.
    const int fromMonth = SeasonValue(numedtFromMonth);
    SeasonValue(numedtFromDay);
    const int toMonth = SeasonValue(numedtToMonth);
    SeasonValue(numedtToDay);
    numedtMonthExit(numedtFromMonth, numedtFromDay);
    numedtMonthExit(numedtToMonth, numedtToDay);
    const int fromDay = numedtFromDay->IntValue();
    const int toDay = numedtToDay->IntValue();

    // A selection changed since the columns were made gets its columns before the result.
    QStringList selected;
    // A change to the sorted kind list also counts. The old widths are saved under the old names
    // before the columns are rebuilt and the widths read back.
    m_summaries.GetSelectedKinds(&selected);
    if (selected != m_selectedCodes || m_summaries.SortedKinds() != m_sortedKinds) {
        saveColumnWidths();
        reloadKinds();
        buildColumns();
        loadSettings();
    }

    TBusyScope busy(QStringLiteral("Vitrak"));
    QStringList totals;
    TSummaryResults results;
    // Compute takes the to-day before the to-month, unlike the from pair, and fills one value list
    // and one total per kind, in column order.
    m_summaries.Compute(fromMonth, fromDay, GetVitrakApp()->GetSettings(), &totals, &results, toDay, toMonth);
    // Each result list and total is written by index into column index + 1, so their counts must
    // equal the number of kind columns; otherwise the search stops with an internal error code.
    if (results.size() != m_columnKinds.size() || totals.size() != results.size())
        throw EUIError(QStringLiteral("Summary 01"));
    // Kept for the report title only after Compute has succeeded.
    m_season = {fromMonth, fromDay, toMonth, toDay};
    QString firstText;
    TSummaries::FirstSummaryYear(&results, firstText);
    // When no year is found, the grid stays empty and m_years stays 0.
    if (firstText.isEmpty())
        return;
    QString lastText;
    TSummaries::LastSummaryYear(&results, lastText);
    // Rows cover every year from the first to the last, including years with no value: a first
    // year of 2018 and a last of 2021 give 4 years and 5 rows with the header, and a 2020 value
    // lands in row 3.
    const int first = firstText.toInt();
    const int years = lastText.toInt() - first + 1;
    cplxgrdSummary->BeginUpdate();
    cplxgrdSummary->SetRowCount(years + 1);
    for (int row = 1; row <= years; ++row)
        cplxgrdSummary->SetCells(0, row, QString::number(first + row - 1));
    for (qsizetype k = 0; k < results.size(); ++k) {
        for (const TSummary& s : *results[k])
            cplxgrdSummary->SetCells(int(k) + 1, s.Year.toInt() - first + 1, s.Value);
        cplxgrdTotal->SetCells(int(k) + 1, 0, totals[k]);
    }
    cplxgrdSummary->EndUpdate();
    // Set only after the grid is filled, so the finally object's updateMenus enables the commands.
    m_years = years;
    // The rows end up sorted by the year column, as numbers.
    TSortSpec byYear;
    byYear.Col1 = 0;
    byYear.Kind1 = skNumber;
    cplxgrdSummary->Sort(byYear);
}

void TfrmSummary::SortClick()
{
    TfrmSort* dialog = GetVitrakForms()->SortDialog();
    // The grid holds only years and numbers, so the dialog offers no date sort; the grid is sorted
    // only when the dialog is accepted.
    dialog->SetRegistryKey(RegKeys::SummarySortKey);
    dialog->SetDateAllowed(false);
    dialog->SetGrid(cplxgrdSummary);
    if (RunModal(*dialog) == QDialog::Accepted)
        cplxgrdSummary->Sort(dialog->GetSortSpec());
}

// ---------------------------------------------------------------- printing

QString TfrmSummary::ReportTitle() const
{
    // Month comes before day in each pair: a season from 3 May to 20 September reads "Summering
    // (05 - 03 till 09 - 20)".
    return QStringLiteral("Summering (") + Two(m_season[0]) + QStringLiteral(" - ") + Two(m_season[1]) +
           QStringLiteral(" till ") + Two(m_season[2]) + QStringLiteral(" - ") + Two(m_season[3]) +
           QLatin1Char(')');
}

void TfrmSummary::FillPrintGrid()
{
    // The copy gets one blank row and then the totals: a grid of 5 rows grows to 7, row 5 stays
    // blank and row 6 holds the totals.
    TOrvelUtilGrid::CopyGrid(m_printGrid, cplxgrdSummary);
    const int rows = m_printGrid->RowCount();
    m_printGrid->SetRowCount(rows + 2);
    for (int col = 0; col < m_printGrid->ColCount(); ++col) {
        bool any = false;
        // A total is copied only into a column that has a non-blank value in some data row; column
        // 0 holds the years, so Totalt is copied whenever years are shown.
        for (int row = m_printGrid->FixedRows(); row < rows && !any; ++row)
            any = !m_printGrid->Cells(col, row).trimmed().isEmpty();
        if (any)
            m_printGrid->SetCells(col, rows + 1, cplxgrdTotal->Cells(col, 0));
    }
}

void TfrmSummary::printPreview(bool print)
{
    // Refilled each time, so the printout matches the grid as it is sorted and filled now.
    FillPrintGrid();
    TPrintCommand command;
    command.Window = this;
    // Status text from the print command goes to the first status panel.
    command.SetStatus = [this](const QString& text) { pnlStatus[0]->setText(text); };
    command.Grid = m_printGrid;
    // Every column is printed.
    command.ColumnLimit = m_printGrid->ColCount();
    command.ReportTitle = ReportTitle();
    RunPrintCommand(command, print);
}

void TfrmSummary::SettingsClick()
{
    RunSettingsDialog(2);
}

void TfrmSummary::PrintClick()
{
    printPreview(true);
}

void TfrmSummary::PreviewClick()
{
    printPreview(false);
}

// ---------------------------------------------------------------- notifications

void TfrmSummary::observe(const TObservation& o)
{
    switch (o.Code) {
    case ocNames:
    case ocSettings:
        // Settings changes matter only when they touch the summary, while name changes always do.
        // Both clear the results and rebuild the columns, saving the widths under the old kind
        // names first.
        if (o.Code == ocSettings && !(GetVitrakApp()->SettingsChanges() & sfSummary))
            return;
        resetResults();
        ClearClick();
        saveColumnWidths();
        reloadKinds();
        buildColumns();
        loadSettings();
        break;
    case ocClosing:
        // Widths are saved while the columns still match. With the kinds cleared, the grid keeps
        // its old columns, so later saves are skipped until the columns are rebuilt.
        saveColumnWidths();
        m_sortedKinds.clear();
        m_selectedCodes.clear();
        resetResults();
        break;
    case ocReopened:
        // Kinds, columns and widths are read again, and the grid stays empty until the next
        // search.
        reloadKinds();
        buildColumns();
        loadSettings();
        break;
    default:
        // Other observations change nothing, so the menus are left as they are.
        return;
    }
    updateMenus();
}

// ---------------------------------------------------------------- settings

QString TfrmSummary::WidthValueName(const QString& kindName)
{
    // The '%' is escaped first so the '%' of the later escapes is not escaped again: "50% / h"
    // gives "50%25 %2F hWidth".
    QString name = kindName;
    name.replace(QLatin1Char('%'), QStringLiteral("%25"));
    name.replace(QLatin1Char('/'), QStringLiteral("%2F"));
    name.replace(QLatin1Char('\\'), QStringLiteral("%5C"));
    return name + QStringLiteral("Width");
}

void TfrmSummary::loadSettings()
{
    TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
    // The key is opened without being created; when it is missing, every column gets its default
    // width.
    const bool open = reg.OpenKey(ColumnsKey, false);
    const auto width = [&](const QString& name, int def) {
        if (!open)
            return def;
        try {
            // A stored width below MinimumWidth is raised to it.
            return std::max(reg.ReadIntegerDef(WidthValueName(name), def), MinimumWidth);
        } catch (const Exception&) {
            return def; // a width that cannot be read is the default one
        }
    };
    cplxgrdSummary->SetColWidths(0, width(YearTitle, DefaultYearWidth));
    // Seven pixels a character of the longer title line, and never so narrow that the title (with
    // room for the sort arrow) or a five-digit total in bold is cut in this font.
    const QFontMetrics titleFont(cplxgrdSummary->horizontalHeader()->font());
    const int number = QFontMetrics(cplxgrdTotal->font()).horizontalAdvance(QStringLiteral("00000.00")) + 6;
    // The computed fit is only the default: a width stored under the kind's name wins over it. A
    // title line of 12 characters, for example, asks for at least 84 pixels.
    for (qsizetype i = 0; i < m_columnKinds.size(); ++i) {
        const QString title = cplxgrdSummary->Cells(int(i) + 1, 0);
        int fit = std::max(number, MinimumWidth);
        for (const QString& line : {TOrvelUtilString::FirstLine(title), TOrvelUtilString::SecondLine(title)})
            fit = std::max({fit, int(line.size()) * 7, titleFont.horizontalAdvance(line.trimmed()) + 14});
        cplxgrdSummary->SetColWidths(int(i) + 1, width(m_columnKinds[i].Name, fit));
    }
    // The total grid takes the new widths.
    AdjustTotalCols();
}

void TfrmSummary::saveColumnWidths()
{
    // Skipped unless the grid has the year column plus one column per column kind, so widths are
    // never stored under the names of other kinds.
    if (cplxgrdSummary->ColCount() != m_columnKinds.size() + 1)
        return;
    TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
    // Opened with creation, unlike in loadSettings.
    reg.OpenKey(ColumnsKey, true);
    // Stored under the year title's value name, which is the name loadSettings reads.
    reg.WriteIntegerMin(WidthValueName(YearTitle), cplxgrdSummary->ColWidths(0), MinimumWidth);
    for (qsizetype i = 0; i < m_columnKinds.size(); ++i)
        reg.WriteIntegerMin(WidthValueName(m_columnKinds[i].Name), cplxgrdSummary->ColWidths(int(i) + 1),
                            MinimumWidth);
}
