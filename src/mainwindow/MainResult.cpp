// The page "Sökresultat": the result grid filled by the current column preset, the hidden grid
// with every column, removal, stepping, sorting that keeps the selected session, and the presets.

#include "CDialog.h"
#include "ColumnPresets.h"
#include "CompGrid.h"
#include "CompGridModel.h"
#include "ComplexGridColumns.h"
#include "ControlGuard.h"
#include "DefReg.h"
#include "LumoUtils.h"
#include "Main.h"
#include "OrvelUtilGrid.h"
#include "RegistryKeys.h"
#include "VitrakApp.h"
#include "VitrakForms.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStatusBar>

namespace
{
// Clears status panel 0 when the operation ends, however it ends.
class TStatusScope
{
public:
    explicit TStatusScope(TfrmMain* window) : m_window(window) {}
    ~TStatusScope() { m_window->SetStatusText(QString()); }
    TStatusScope(const TStatusScope&) = delete;
    TStatusScope& operator=(const TStatusScope&) = delete;

private:
    TfrmMain* m_window;
};

} // namespace

void TfrmMain::buildResultGrid(QWidget* page)
{
    Q_UNUSED(page)
    // Find looks through what the person sees, not the session numbers of the hidden last column.
    m_cplxgrdMain->SetFindSkipsLastCols(1);
    m_mainColumns = std::make_unique<TComplexGridColumns>(m_cplxgrdMain);
    m_hiddenColumns = std::make_unique<TComplexGridColumns>(m_hiddenGrid);
    GetVitrakApp()->GridActivityColumns().SetGrid(m_mainColumns.get());
    m_cplxgrdMain->Model().SetCellProvider([this](int col, int nr) {
        const QList<int>& ids = GetVitrakApp()->GridActivityColumns().GridColumnIds();
        return col < ids.size() ? resultText(ids.at(col), nr) : QString();
    });
    m_hiddenGrid->Model().SetCellProvider([this](int col, int nr) { return resultText(col, nr); });
    connect(m_cplxgrdMain, &TComplexGrid::RowsAboutToBePainted, this,
            [this](int first, int last) { readShownParts(first, last); });
    connect(m_cplxgrdMain, &QAbstractItemView::doubleClicked, this,
            [this] { RunGuarded([this] { openResultRow(); }); });
    connect(m_cplxgrdMain, &TComplexGrid::CellSelected, this, [this](int col, int row) {
        // The session number column is never the selected one.
        if (col > 0 && col == m_cplxgrdMain->ColCount() - 1)
            m_cplxgrdMain->SetCell(col - 1, row);
    });
    connect(m_cplxgrdMain, &TComplexGrid::BeforeSorted, this, [this](bool* cursor) { beforeSorted(cursor); });
    connect(m_cplxgrdMain, &TComplexGrid::AfterSorted, this, [this](bool* cursor) { afterSorted(cursor); });
    connect(m_cplxgrdMain->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int col, int, int size) {
                if (col == m_cplxgrdMain->ColCount() - 1 && col > 0 && size != 1)
                    m_cplxgrdMain->SetColWidths(col, 1);
            });
    // A saved session joins the result or has its rows rewritten.
    connect(this, &TfrmMain::SessionSaved, this, [this](int sessionNr, bool) {
        RunGuarded([this, sessionNr] { ResultSessionSaved(sessionNr); });
    });
    connect(m_cmbbxColumnPreset, &QComboBox::activated, this,
            [this](int index) { RunGuarded([this, index] { ColumnPresetChange(index); }); });
}

// ---------------------------------------------------------------- rows

void TfrmMain::readShownParts(int first, int last) const
{
    // A screen sorted by date mixes every kind, and each session would otherwise read its
    // comment and laps in a statement (and, on a diary with forced writes, a synchronous write of
    // its header page) of its own kind's batch: the rows shown read theirs together.
    bool comments = false;
    bool laps = false;
    for (int id : GetVitrakApp()->GridActivityColumns().GridColumnIds()) {
        // Every other column's text is made with the session's whole row, comment and laps included.
        const bool wholeRow = !TActivityRowTexts::Direct(id);
        comments = comments || wholeRow || id == ciComment;
        laps = laps || wholeRow;
    }
    if (!comments)
        return;
    QList<int> nrs;
    for (int row = first; row <= last && row < m_cplxgrdMain->RowCount(); ++row)
        if (const int nr = m_cplxgrdMain->Model().RowKey(row); nr > 0)
            nrs << nr;
    try {
        GetVitrakApp()->ReadListedParts(nrs, comments, laps);
    } catch (const Exception&) {
        // Painting goes on; each cell then asks for its own, as resultText handles.
    }
}

QString TfrmMain::resultText(int columnId, int sessionNr) const
{
    if (columnId == ciId)
        return QString::number(sessionNr);
    const TActivity* session = GetVitrakApp()->ListedActivity(sessionNr);
    if (!session)
        return QString();
    try {
        if (TActivityRowTexts::Direct(columnId))
            return m_rowTexts.Text(*session, columnId);
        if (m_cachedNr != sessionNr) {
            m_cachedTexts = m_rowTexts.Texts(*session);
            m_cachedNr = sessionNr;
        }
        return m_cachedTexts.value(columnId);
    } catch (const Exception&) {
        // A comment the diary cannot give now (a lost connection) shows as empty; painting goes
        // on, and the next look asks again.
        return QString();
    }
}

int TfrmMain::rowOfSession(const TComplexGrid* grid, int sessionNr)
{
    const TComplexGridModel& model = grid->Model();
    for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
        if (model.RowKey(row) == sessionNr)
            return row;
    return -1;
}

void TfrmMain::FillResult(const QList<int>& sessionNrs)
{
    TVitrakApp* app = GetVitrakApp();
    m_rowTexts.Prepare(&app->ExerciseColumnSettings(), &app->ExercisePrograms());
    forgetResultTexts();
    const int n = int(sessionNrs.size());
    m_cplxgrdMain->BeginUpdate();
    m_hiddenGrid->BeginUpdate();
    TOrvelUtilGrid::SetDataRowCount(m_cplxgrdMain, n);
    TOrvelUtilGrid::SetDataRowCount(m_hiddenGrid, n);
    // Rows are session numbers; their texts are made when they are looked at.
    for (int i = 0; i < n; ++i) {
        m_cplxgrdMain->Model().SetRowKey(i + 1, sessionNrs[i]);
        m_hiddenGrid->Model().SetRowKey(i + 1, sessionNrs[i]);
    }
    m_cplxgrdMain->Model().CellsChanged(1, n);
    m_hiddenGrid->Model().CellsChanged(1, n);
    m_hiddenGrid->EndUpdate();
    m_cplxgrdMain->EndUpdate();
}

int TfrmMain::FindRowOfSession(int sessionNr) const
{
    return rowOfSession(m_hiddenGrid, sessionNr);
}

TfrmMain::TSessionRef TfrmMain::SelectedSession() const
{
    TSessionRef ref;
    const int row = m_cplxgrdMain->Row();
    if (row < 1 || row >= m_cplxgrdMain->RowCount() || m_cplxgrdMain->ColCount() < 1)
        return ref;
    // The row's key is its session; an empty result's placeholder row has none.
    const int key = m_cplxgrdMain->Model().RowKey(row);
    ref.Nr = key > 0 ? key : -1;
    if (ref.Nr > 0) {
        if (const TActivity* session = GetVitrakApp()->GetActivity(ref.Nr))
            ref.Code = session->GetCode();
    }
    return ref;
}

void TfrmMain::ResultSessionSaved(int sessionNr)
{
    TVitrakApp* app = GetVitrakApp();
    if (!app->ListedActivity(sessionNr))
        return;
    m_rowTexts.Prepare(&app->ExerciseColumnSettings(), &app->ExercisePrograms());
    forgetResultTexts();
    if (FindRowOfSession(sessionNr) > 0) {
        // Its rows show the saved values the next time they are painted.
        m_cplxgrdMain->viewport()->update();
        m_hiddenGrid->viewport()->update();
    } else {
        const int count = std::max(app->ResultCount(), 1);
        TOrvelUtilGrid::SetDataRowCount(m_cplxgrdMain, count);
        TOrvelUtilGrid::SetDataRowCount(m_hiddenGrid, count);
        m_cplxgrdMain->Model().SetRowKey(count, sessionNr);
        m_hiddenGrid->Model().SetRowKey(count, sessionNr);
        m_cplxgrdMain->Model().CellsChanged(count, count);
        m_hiddenGrid->Model().CellsChanged(count, count);
        TOrvelUtilGrid::GotoDataRow(m_cplxgrdMain, count);
        TOrvelUtilGrid::GotoDataRow(m_hiddenGrid, count);
    }
    UpdateCommandStates();
}

// ---------------------------------------------------------------- commands

void TfrmMain::openResultRow()
{
    if (SelectedSession().Nr <= 0)
        return;
    if (CurrentPage() == pgEdit)
        LoadSelectedSession();
    else
        ShowPage(pgEdit);
}

void TfrmMain::selectionMoved()
{
    updateResultPosition();
}

void TfrmMain::RemoveClick()
{
    if (!isActiveWindow() || ResultCount() <= 0)
        return;
    const int nr = SelectedSession().Nr;
    if (nr <= 0)
        return;
    if (ShowMsg(QStringLiteral("Vill du verkligen ta bort aktiviteten?"), mkQuestion, mbYesNo) != mrYes)
        return;
    TStatusScope status(this);
    SetStatusText(QStringLiteral("Tar bort..."));
    TBusyScope busy(QStringLiteral("Vitrak"));
    TVitrakApp* app = GetVitrakApp();
    app->RemoveActivity(nr);
    m_cplxgrdMain->DeleteRow(m_cplxgrdMain->Row());
    const int hiddenRow = FindRowOfSession(nr);
    if (hiddenRow > 0)
        m_hiddenGrid->DeleteRow(hiddenRow);
    TOrvelUtilGrid::SetDataRowCount(m_cplxgrdMain, app->ResultCount());
    TOrvelUtilGrid::SetDataRowCount(m_hiddenGrid, app->ResultCount());
    UpdateCommandStates();
    if (CurrentPage() == pgEdit)
        LoadSelectedSession();
}

void TfrmMain::NextPrevActClick(bool next)
{
    if (!isActiveWindow())
        return;
    const int row = next ? TOrvelUtilGrid::NextRow(m_cplxgrdMain) : TOrvelUtilGrid::PriorRow(m_cplxgrdMain);
    m_cplxgrdMain->SetRow(row);
    updateResultPosition();
    // The session is shown on "Ändra" from any page the command is offered on.
    if (CurrentPage() != pgEdit && m_pgctrlMain->isTabEnabled(pgEdit))
        ShowPage(pgEdit); // the page change loads it
    else
        LoadSelectedSession();
}

void TfrmMain::beforeSorted(bool* cursor)
{
    *cursor = false;
    SetStatusText(QStringLiteral("Sorterar..."));
    m_sortSessionNr = SelectedSession().Nr;
    statusBar()->repaint();
    GetVitrakForms()->BeginBusy(QStringLiteral("Vitrak"), true);
}

void TfrmMain::afterSorted(bool* cursor)
{
    *cursor = false;
    if (m_sortSessionNr > 0)
        if (const int row = rowOfSession(m_cplxgrdMain, m_sortSessionNr); row > 0)
            m_cplxgrdMain->SetRow(row);
    SetStatusText(QString());
    GetVitrakForms()->EndBusy(QStringLiteral("Vitrak"));
    updateResultPosition();
}

// ---------------------------------------------------------------- column presets

void TfrmMain::FillColumnPresets()
{
    TColumnSettings& presets = GetVitrakApp()->ColumnSettings();
    presets.ListIds(&m_columnPresetIds);
    const QSignalBlocker block(m_cmbbxColumnPreset);
    m_cmbbxColumnPreset->clear();
    for (int i = 0; i < m_columnPresetIds.Count(); ++i) {
        QString name;
        TColumnIdSet columns;
        presets.Get(m_columnPresetIds.Items(i), name, columns);
        m_cmbbxColumnPreset->addItem(name);
    }
    m_cmbbxColumnPreset->setEnabled(m_columnPresetIds.Count() > 0);
    int index = m_columnPresetIds.IndexOf(GetVitrakApp()->ColumnSettingId());
    // A grid without columns shows nothing, so the current preset stands in for a lost choice.
    if (index < 0)
        index = m_columnPresetIds.IndexOf(presets.CurrentId());
    if (index < 0)
        return;
    m_cmbbxColumnPreset->setCurrentIndex(index);
    ColumnPresetChange(index);
}

void TfrmMain::ColumnPresetChange(int index)
{
    if (index < 0 || index >= m_columnPresetIds.Count())
        return;
    TStatusScope status(this);
    SetStatusText(QStringLiteral("Byter kolumninställningar"));
    statusBar()->repaint();
    TBusyScope busy(QStringLiteral("Vitrak"));
    UpdateCommandStates();
    TVitrakApp* app = GetVitrakApp();
    const int id = m_columnPresetIds.Items(index);
    app->ColumnSettings().SetCurrent(id);
    app->SetColumnSettingId(id);
    QString name;
    TColumnIdSet columns;
    app->ColumnSettings().Get(id, name, columns);

    // The sessions in their present order; the rows are keyed by session number, so the new
    // columns need no texts made until they are painted.
    std::vector<int> order;
    order.reserve(size_t(m_cplxgrdMain->RowCount()));
    for (int row = 1; row < m_cplxgrdMain->RowCount(); ++row)
        order.push_back(m_cplxgrdMain->Model().RowKey(row));

    const int selected = m_cplxgrdMain->Row();
    m_cplxgrdMain->BeginUpdate();
    // Columns change on an empty grid: every row would otherwise be resized twice.
    TOrvelUtilGrid::SetDataRowCount(m_cplxgrdMain, 0);
    app->GridActivityColumns().ApplyPreset(columns);
    TOrvelUtilGrid::SetDataRowCount(m_cplxgrdMain, int(order.size()));
    m_cplxgrdMain->SetColWidths(m_cplxgrdMain->ColCount() - 1, 1);
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] > 0)
            m_cplxgrdMain->Model().SetRowKey(int(i) + 1, order[i]);
    m_cplxgrdMain->Model().CellsChanged(0, int(order.size()));
    m_cplxgrdMain->EndUpdate();
    if (selected >= 1 && selected < m_cplxgrdMain->RowCount())
        m_cplxgrdMain->SetRow(selected);
    ShowPage(pgResult);
}

void TfrmMain::RebuildHiddenColumns()
{
    TVitrakApp* app = GetVitrakApp();
    app->GridActivityColumns().WriteTitles(m_hiddenColumns.get());
    // The exercise columns' texts follow the assignments.
    m_rowTexts.Prepare(&app->ExerciseColumnSettings(), &app->ExercisePrograms());
    forgetResultTexts();
    m_hiddenGrid->Model().CellsChanged(0, m_hiddenGrid->RowCount() - 1);
    m_cplxgrdMain->Model().CellsChanged(0, m_cplxgrdMain->RowCount() - 1);
}

TfrmColumnPresets* TfrmMain::ColumnPresetsDialog()
{
    if (!m_columnPresets) {
        TVitrakApp* app = GetVitrakApp();
        m_columnPresets = new TfrmColumnPresets(this);
        m_columnPresets->SetData(&app->ColumnSettings(), &app->ExerciseColumnSettings(), &app->Exercises(),
                                 [app] { app->LoadColumnPresets(); });
        m_columnPresets->OnHelp = [app](int topic) { app->Help().ShowTopic(topic); };
    }
    return m_columnPresets;
}

void TfrmMain::ColumnPresetsClick()
{
    if (RunModal(*ColumnPresetsDialog()) == QDialog::Accepted)
        ExerciseNamesChanged();
}

void TfrmMain::ExerciseNamesChanged()
{
    GetVitrakApp()->GridActivityColumns().ApplyExerciseNames();
    RebuildHiddenColumns();
    FillColumnPresets();
}

// ---------------------------------------------------------------- layout

void TfrmMain::restoreColumnWidths()
{
    TGridActivityColumns& grid = GetVitrakApp()->GridActivityColumns();
    TActivityColumns& columns = GetVitrakApp()->ActivityColumns();
    const QFontMetrics heading = m_cplxgrdMain->horizontalHeader()->fontMetrics();
    const QFontMetrics cells = m_cplxgrdMain->fontMetrics();
    const auto headingWidth = [&heading](const QString& text) { return heading.horizontalAdvance(text); };
    const auto cellWidth = [&cells](const QString& text) { return cells.horizontalAdvance(text); };
    TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
    reg.OpenKey(RegKeys::MainColumnsKey, true);
    for (TActivityColumn c : columns.Columns()) {
        c.Width = reg.ReadIntegerDef(grid.RegistryName(c.ColumnId),
                                     TGridActivityColumns::DefaultWidth(c, headingWidth, cellWidth));
        columns.Update(c);
    }
}

void TfrmMain::saveColumnWidths()
{
    TGridActivityColumns& grid = GetVitrakApp()->GridActivityColumns();
    grid.ReadWidths();
    TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
    reg.OpenKey(RegKeys::MainColumnsKey, true);
    for (const TActivityColumn& c : GetVitrakApp()->ActivityColumns().Columns())
        reg.WriteIntegerMin(grid.RegistryName(c.ColumnId), c.Width, 20);
}
