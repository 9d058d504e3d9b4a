/*
 * Edits the diary's heart-rate zones in a two-column grid whose data rows follow m_ids: the zone
 * with id m_ids[i] is on grid row i + 1, and row 0 holds the headings. Prepare runs on each
 * showing: it reloads the zones, takes the active ids and fills the grid. New and Delete change
 * the application's zones at once and update the grid to match, while typed limits reach the
 * application only in OkClick, which then saves. done reloads the zones whatever the result, so
 * edits that were not saved are dropped. The column widths are recomputed whenever the dialog or
 * the grid's viewport is resized.
 */
#include "Pulse.h"
#include "BtnPanel.h"
#include "CDialog.h"
#include "CompGrid.h"
#include "ControlGuard.h"
#include "DefReg.h"
#include "OrvelUtilGrid.h"
#include "OrvelUtilNumeric.h"
#include "OrvelUtilString.h"
#include "RegistryKeys.h"
#include "VitrakApp.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace
{
// The registry key under which the window's position and size are kept from one run to the next.
const QString PlacementKey = RegKeys::Sub(QStringLiteral("PulseWindow"));
// Shown in both cells of a zone deleted during this showing, in place of its limits.
const QString Deleted = QStringLiteral("< Borttagen >");
constexpr int HelpTopic = 64;

// A limit formatted with no decimals, as the grid shows it.
QString limitText(qint32 value)
{
    return TOrvelUtilString::FloatToStrDec(value, 0);
}

// A cell that is not a whole number counts as 0.
qint32 cellValue(const QString& text)
{
    int value = 0;
    // Blanks around the number are dropped first, so " 150 " reads as 150; an empty cell gives 0.
    return TOrvelUtilNumeric::TryStrToInt(text.trimmed(), value) ? value : 0;
}
} // namespace

TfrmPulse::TfrmPulse(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPulse"));
    setWindowTitle(QStringLiteral("Pulsintervall"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);
    auto* body = new QGridLayout;
    lblPulse = new QLabel(QStringLiteral("&Pulsintervall"), this);
    lblPulse->setObjectName(QStringLiteral("lblPulse"));
    cplxgrdPulse = new TComplexGrid(this);
    cplxgrdPulse->setObjectName(QStringLiteral("cplxgrdPulse"));
    // Two columns and two rows, the first of them a fixed heading row, so the grid starts with a
    // single blank data row for fillGrid or NewClick to use.
    cplxgrdPulse->SetColCount(2);
    cplxgrdPulse->SetFixedCols(0);
    cplxgrdPulse->SetFixedRows(1);
    cplxgrdPulse->SetRowCount(2);
    cplxgrdPulse->SetRows(0, {QStringLiteral("Nedre gräns"), QStringLiteral("Övre gräns")});
    // 70 pixels is only the starting width; layOutColumns later splits the viewport's width
    // between the two columns.
    cplxgrdPulse->SetColWidths(0, 70);
    cplxgrdPulse->SetColWidths(1, 70);
    cplxgrdPulse->SetDefaultRowHeight(15);
    // The vertical scroll bar is always shown, so the viewport keeps the same width however many
    // rows there are, and the minimum width below counts the bar in.
    cplxgrdPulse->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cplxgrdPulse->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Editing is on from the start; UpdateButtons turns it off while the cursor is on a deleted
    // zone.
    cplxgrdPulse->SetOptions(goEditing);
    // The label's mnemonic moves focus to the grid.
    lblPulse->setBuddy(cplxgrdPulse);
    btnNew = new QPushButton(QStringLiteral("&Ny"), this);
    btnNew->setObjectName(QStringLiteral("btnNew"));
    btnDelete = new QPushButton(QStringLiteral("&Tag bort"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    body->addWidget(lblPulse, 0, 0);
    body->addWidget(cplxgrdPulse, 1, 0, 3, 1);
    body->addWidget(btnNew, 1, 1);
    body->addWidget(btnDelete, 2, 1);
    body->setRowStretch(3, 1);
    layout->addLayout(body, 1);
    auto* buttons = new TBtnPanel(this);
    buttons->setObjectName(QStringLiteral("btnpnlPulse"));
    buttons->setMinimumHeight(36);
    btnOK = buttons->AddButton(QStringLiteral("&OK"), QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = buttons->AddButton(QStringLiteral("&Avbryt"), QStringLiteral("btnCancel"));
    btnHelp = buttons->AddButton(QStringLiteral("&Hjälp"), QStringLiteral("btnHelp"));
    layout->addWidget(buttons);

    connect(btnNew, &QPushButton::clicked, this, [this] { RunGuarded([this] { NewClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { RunGuarded([this] { DeleteClick(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { RunGuarded([this] { OkClick(); }); });
    // Cancel goes straight to reject, which passes through done and so reloads the zones.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this,
            [] { RunGuarded([] { GetVitrakApp()->Help().ShowTopic(HelpTopic); }); });
    // Each move of the cursor re-evaluates Delete and editability for the new row; the column is
    // ignored.
    connect(cplxgrdPulse, &TComplexGrid::CellSelected, this,
            [this](int, int row) { RunGuarded([this, row] { UpdateButtons(row); }); });

    // A column holds its heading and three digits in the desktop's font; the grid keeps room for
    // both columns beside its scroll bar, and the window for the grid.
    const QFontMetrics header = cplxgrdPulse->horizontalHeader()->fontMetrics();
    // The widest of the two headings and of "999" in the cell font, plus 6 pixels of margin. For
    // example, headings of 62 and 58 pixels and digits of 21 give 68.
    m_columnMinimum = std::max({header.horizontalAdvance(QStringLiteral("Nedre gräns")),
                                header.horizontalAdvance(QStringLiteral("Övre gräns")),
                                cplxgrdPulse->fontMetrics().horizontalAdvance(QStringLiteral("999"))}) +
                      6;
    // Room for two minimum columns, the frame on both sides and the scroll bar.
    cplxgrdPulse->setMinimumWidth(2 * m_columnMinimum + 2 * cplxgrdPulse->frameWidth() +
                                  cplxgrdPulse->verticalScrollBar()->sizeHint().width());
    // The filter lets layOutColumns run whenever the viewport itself changes size, not only when
    // the dialog does.
    cplxgrdPulse->viewport()->installEventFilter(this);
    // The window is never smaller than 250×200 or than its layout needs; the maximum and starting
    // sizes are widened to that lower bound so that they never fall below it.
    const QSize smallest = QSize(250, 200).expandedTo(minimumSizeHint());
    setMinimumSize(smallest);
    setMaximumSize(QSize(300, 500).expandedTo(smallest));
    resize(QSize(268, 200).expandedTo(smallest));
    // The stored placement is applied after the limits have been set, so it is held to them.
    TDefRegistry::LoadFormPlacement(PlacementKey, this);
}

TfrmPulse::~TfrmPulse()
{
    // The placement is stored under the same key that the constructor reads.
    TDefRegistry::SaveFormPlacementQuietly(PlacementKey, this);
}

void TfrmPulse::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The zones are reloaded on every showing, not only the first.
    RunGuarded([this] { Prepare(); });
}

void TfrmPulse::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layOutColumns();
}

void TfrmPulse::Prepare()
{
    TVitrakApp* app = GetVitrakApp();
    // The zones are reloaded before the active ids are taken; m_ids then fixes the order of the
    // grid's data rows.
    app->LoadPulses();
    app->GetActivePulseIds(m_ids);
    fillGrid();
    layOutColumns();
}

void TfrmPulse::fillGrid()
{
    TVitrakApp* app = GetVitrakApp();
    cplxgrdPulse->ClearRows();
    // One data row per active zone, replacing whatever rows the grid had.
    TOrvelUtilGrid::SetDataRowCount(cplxgrdPulse, m_ids.Count());
    for (int i = 0; i < m_ids.Count(); ++i) {
        const qint32 id = m_ids.Items(i);
        // Data rows start below the heading, so the zone at index i of m_ids goes on row i + 1.
        cplxgrdPulse->SetRows(i + 1, {limitText(app->GetPulseLow(id)), limitText(app->GetPulseHigh(id))});
    }
    // The buttons follow whatever row the cursor is on after the refill.
    UpdateButtons(cplxgrdPulse->Row());
    // Focus goes only to an enabled grid; UpdateButtons disables the grid when no zone is active.
    if (cplxgrdPulse->isEnabled())
        cplxgrdPulse->setFocus();
}

bool TfrmPulse::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport is what the scroll bar leaves of the grid; the columns share it.
    if (cplxgrdPulse && watched == cplxgrdPulse->viewport() && event->type() == QEvent::Resize)
        layOutColumns();
    // The base filter's answer is returned, so the resize still reaches the viewport.
    return QDialog::eventFilter(watched, event);
}

void TfrmPulse::layOutColumns()
{
    if (!cplxgrdPulse)
        return;
    // The width is split evenly, with the odd pixel going to the second column: 141 pixels gives
    // 70 and 71. Each column keeps at least m_columnMinimum even when the viewport is narrower.
    const int room = std::max(cplxgrdPulse->viewport()->width(), 2 * m_columnMinimum);
    cplxgrdPulse->SetColWidths(0, room / 2);
    cplxgrdPulse->SetColWidths(1, room - room / 2);
}

void TfrmPulse::UpdateButtons(int row)
{
    TVitrakApp* app = GetVitrakApp();
    // With no active zone at all, the grid cannot be used.
    cplxgrdPulse->setEnabled(app->PulseActiveCount() > 0);
    // Delete is offered only on a data row within m_ids whose zone is still active: on row 3 the
    // zone is m_ids[2]. A row deleted during this showing stays listed but is inactive, so it
    // cannot be deleted twice.
    const bool deletable =
        m_ids.Count() > 0 && row >= 1 && row <= m_ids.Count() && app->PulseIsActive(m_ids.Items(row - 1));
    btnDelete->setEnabled(deletable);
    // The cells of a deleted zone cannot be edited.
    cplxgrdPulse->SetOptions(deletable ? goEditing : 0);
}

void TfrmPulse::NewClick()
{
    // With no zones listed, the grid's single data row is blank and is used; otherwise a row is
    // added below the last one.
    if (m_ids.Count() > 0)
        cplxgrdPulse->SetRowCount(cplxgrdPulse->RowCount() + 1);
    const int row = cplxgrdPulse->RowCount() - 1;
    // NewPulse adds the zone to the application straight away and returns its id; both limits
    // start at 0 until OK writes the typed ones.
    m_ids.Add(GetVitrakApp()->NewPulse());
    cplxgrdPulse->SetRows(row, {limitText(0), limitText(0)});
    UpdateButtons(row);
    // The cursor goes to the first column of the new row, so the lower limit can be typed at once.
    cplxgrdPulse->SetCell(0, row);
    UpdateButtons(row);
    cplxgrdPulse->setFocus();
    layOutColumns();
}

void TfrmPulse::DeleteClick()
{
    if (m_ids.Count() == 0)
        return;
    // The zone to delete is the one on the cursor's row.
    const int row = cplxgrdPulse->Row();
    if (row < 1 || row > m_ids.Count())
        return;
    try {
        // The application throws EPulse while activities still use the zone. The message then says
        // so, and EAbort ends the click with the row left as it was.
        GetVitrakApp()->DeletePulse(m_ids.Items(row - 1));
    } catch (const EPulse&) {
        ShowMsg(QStringLiteral("Pulsintervallet används av aktiviter och kan inte tas bort"), mkError, mbOk);
        throw EAbort();
    }
    // The row stays in place, showing the deleted marker, so that grid rows and m_ids stay
    // aligned; UpdateButtons then disables Delete and editing on it.
    cplxgrdPulse->SetRows(row, {Deleted, Deleted});
    UpdateButtons(row);
}

void TfrmPulse::OkClick()
{
    TVitrakApp* app = GetVitrakApp();
    // Each active zone's two cells are written back in m_ids order, passing through cellValue, so
    // a cell that is not a whole number gives 0.
    for (int i = 0; i < m_ids.Count(); ++i) {
        const qint32 id = m_ids.Items(i);
        // A deleted zone keeps its limits; its cells only say that it goes.
        if (!app->PulseIsActive(id))
            continue;
        app->ChangePulse(id, cellValue(cplxgrdPulse->Cells(0, i + 1)),
                         cellValue(cplxgrdPulse->Cells(1, i + 1)));
    }
    // All zone changes are saved before the dialog closes as accepted.
    app->SavePulses();
    accept();
}

void TfrmPulse::done(int result)
{
    // Runs after OK and after Cancel alike, once the dialog has closed.
    QDialog::done(result);
    // Unsaved edits are dropped, saved ones come back in the order of the diary.
    RunGuarded([] { GetVitrakApp()->LoadPulses(); });
}
