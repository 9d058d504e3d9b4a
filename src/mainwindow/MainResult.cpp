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

int sessionNrOf(const QString& text)
{
    int nr = -1;
    return TOrvelUtilNumeric::TryStrToInt(text, nr) && nr > 0 ? nr : -1;
}
} // namespace

void TfrmMain::buildResultGrid(QWidget* page)
{
    Q_UNUSED(page)
    // Find looks through what the person sees, not the session numbers of the hidden last column.
    m_cplxgrdMain->SetFindSkipsLastCols(1);
    m_mainColumns = std::make_unique<TComplexGridColumns>(m_cplxgrdMain);
    m_hiddenColumns = std::make_unique<TComplexGridColumns>(m_hiddenGrid);
    GetVitrakApp()->GridActivityColumns().SetGrid(m_mainColumns.get());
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

QStringList TfrmMain::visibleRow(const QStringList& all) const
{
    const QList<int>& ids = GetVitrakApp()->GridActivityColumns().GridColumnIds();
    QStringList row;
    row.reserve(ids.size());
    // The texts are shared with the hidden grid's row, not copied.
    for (const int id : ids)
        row.append(id < all.size() ? all.at(id) : QString());
    return row;
}

void TfrmMain::FillResult(const QList<int>& sessionNrs)
{
    TVitrakApp* app = GetVitrakApp();
    m_rowTexts.Prepare(&app->ExerciseColumnSettings(), &app->ExercisePrograms());
    const int n = int(sessionNrs.size());
    m_cplxgrdMain->BeginUpdate();
    m_hiddenGrid->BeginUpdate();
    TOrvelUtilGrid::SetDataRowCount(m_cplxgrdMain, n);
    TOrvelUtilGrid::SetDataRowCount(m_hiddenGrid, n);
    std::vector<QStringList>& shown = m_cplxgrdMain->Model().Rows();
    std::vector<QStringList>& all = m_hiddenGrid->Model().Rows();
    for (int i = 0; i < n; ++i) {
        const TActivity* session = app->GetActivity(sessionNrs[i]);
        QStringList texts = session ? m_rowTexts.Texts(*session) : QStringList(ActivityColumnCount);
        texts[ciId] = QString::number(sessionNrs[i]);
        shown[size_t(i + 1)] = visibleRow(texts);
        all[size_t(i + 1)] = std::move(texts);
    }
    m_cplxgrdMain->Model().CellsChanged(1, n);
    m_hiddenGrid->Model().CellsChanged(1, n);
    m_hiddenGrid->EndUpdate();
    m_cplxgrdMain->EndUpdate();
}

int TfrmMain::FindRowOfSession(int sessionNr) const
{
    const QString text = QString::number(sessionNr);
    const int last = m_hiddenGrid->ColCount() - 1;
    for (int row = 1; row < m_hiddenGrid->RowCount(); ++row)
        if (m_hiddenGrid->Cells(last, row) == text)
            return row;
    return -1;
}

TfrmMain::TSessionRef TfrmMain::SelectedSession() const
{
    TSessionRef ref;
    const int row = m_cplxgrdMain->Row();
    if (row < 1 || row >= m_cplxgrdMain->RowCount() || m_cplxgrdMain->ColCount() < 1)
        return ref;
    ref.Nr = sessionNrOf(m_cplxgrdMain->Cells(m_cplxgrdMain->ColCount() - 1, row));
    if (ref.Nr > 0) {
        if (const TActivity* session = GetVitrakApp()->GetActivity(ref.Nr))
            ref.Code = session->GetCode();
    }
    return ref;
}

void TfrmMain::ResultSessionSaved(int sessionNr)
{
    TVitrakApp* app = GetVitrakApp();
    const TActivity* session = app->GetActivity(sessionNr);
    if (!session)
        return;
    m_rowTexts.Prepare(&app->ExerciseColumnSettings(), &app->ExercisePrograms());
    QStringList texts = m_rowTexts.Texts(*session);
    const int hiddenRow = FindRowOfSession(sessionNr);
    if (hiddenRow > 0) {
        const QString nr = QString::number(sessionNr);
        const int last = m_cplxgrdMain->ColCount() - 1;
        int row = m_cplxgrdMain->Row();
        if (m_cplxgrdMain->Cells(last, row) != nr)
            for (row = 1; row < m_cplxgrdMain->RowCount() && m_cplxgrdMain->Cells(last, row) != nr; ++row) {
            }
        if (row < m_cplxgrdMain->RowCount())
            m_cplxgrdMain->SetRows(row, visibleRow(texts));
        m_hiddenGrid->SetRows(hiddenRow, texts);
    } else {
        const int count = std::max(app->ResultCount(), 1);
        TOrvelUtilGrid::SetDataRowCount(m_cplxgrdMain, count);
        TOrvelUtilGrid::SetDataRowCount(m_hiddenGrid, count);
        m_cplxgrdMain->SetRows(count, visibleRow(texts));
        m_hiddenGrid->SetRows(count, texts);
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
    if (m_sortSessionNr > 0) {
        const QString nr = QString::number(m_sortSessionNr);
        const int last = m_cplxgrdMain->ColCount() - 1;
        for (int row = 1; row < m_cplxgrdMain->RowCount(); ++row)
            if (m_cplxgrdMain->Cells(last, row) == nr) {
                m_cplxgrdMain->SetRow(row);
                break;
            }
    }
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

    // The sessions in their present order, by the session number column.
    std::vector<int> order;
    order.reserve(size_t(m_cplxgrdMain->RowCount()));
    const int idCol = int(app->GridActivityColumns().GridColumnIds().indexOf(ciId));
    const int col = idCol >= 0 ? idCol : m_cplxgrdMain->ColCount() - 1;
    int highest = 0;
    for (int row = 1; row < m_cplxgrdMain->RowCount(); ++row) {
        order.push_back(sessionNrOf(m_cplxgrdMain->Cells(col, row)));
        highest = std::max(highest, order.back());
    }

    const int selected = m_cplxgrdMain->Row();
    m_cplxgrdMain->BeginUpdate();
    // Columns change on an empty grid: every row would otherwise be resized twice.
    TOrvelUtilGrid::SetDataRowCount(m_cplxgrdMain, 0);
    app->GridActivityColumns().ApplyPreset(columns);
    TOrvelUtilGrid::SetDataRowCount(m_cplxgrdMain, int(order.size()));
    m_cplxgrdMain->SetColWidths(m_cplxgrdMain->ColCount() - 1, 1);

    // Every row is taken again from the hidden grid, which holds all columns of each session;
    // session numbers index its rows directly.
    std::vector<int> rowOfNr(size_t(highest) + 1, -1);
    const int last = m_hiddenGrid->ColCount() - 1;
    std::vector<QStringList>& all = m_hiddenGrid->Model().Rows();
    for (int row = 1; row < m_hiddenGrid->RowCount(); ++row)
        if (const int nr = sessionNrOf(all[size_t(row)].value(last)); nr > 0 && nr <= highest)
            rowOfNr[size_t(nr)] = row;
    std::vector<QStringList>& shown = m_cplxgrdMain->Model().Rows();
    for (size_t i = 0; i < order.size(); ++i) {
        const int hiddenRow = order[i] > 0 ? rowOfNr[size_t(order[i])] : -1;
        shown[i + 1] = hiddenRow > 0 ? visibleRow(all[size_t(hiddenRow)]) : QStringList();
    }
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
    // The exercise columns' texts follow the assignments, so the rows are computed again.
    QList<int> nrs;
    const int last = m_hiddenGrid->ColCount() - 1;
    for (int row = 1; row < m_hiddenGrid->RowCount(); ++row)
        if (const int nr = sessionNrOf(m_hiddenGrid->Cells(last, row)); nr > 0)
            nrs << nr;
    m_rowTexts.Prepare(&app->ExerciseColumnSettings(), &app->ExercisePrograms());
    std::vector<QStringList>& all = m_hiddenGrid->Model().Rows();
    for (int i = 0; i < nrs.size(); ++i)
        if (const TActivity* session = app->GetActivity(nrs[i]))
            all[size_t(i + 1)] = m_rowTexts.Texts(*session);
    m_hiddenGrid->Model().CellsChanged(0, int(nrs.size()));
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
