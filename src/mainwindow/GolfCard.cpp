/*
 * Builds and runs the golf panel of one entry page: an 18-hole card in a grid and numeric edits
 * for the course, handicaps and totals. In the grid, column 0 holds the headings, columns 1 to 18
 * the holes, and row 0 the hole numbers. Editing the grid, moving in it or leaving it re-sums par,
 * strokes and putts, and leaving par, CR, slope or previous HCP recomputes the received strokes.
 * CalculateScore needs those received strokes before it can turn the card into Stableford points.
 * WriteInto and LoadFrom move the card to and from a TGolf round, each hole stored as six texts in
 * card-row order.
 */
#include "GolfCard.h"
#include "CDialog.h"
#include "CompGrid.h"
#include "ControlGuard.h"
#include "EntryWidgets.h"
#include "GridMaskDelegate.h"
#include "LumoUtils.h"
#include "NumericalEdit.h"

#include <algorithm>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace
{
constexpr int Holes = 18;
// One heading per card row, in TCardRow order, so RowHeadings[r] labels row r.
const char* const RowHeadings[TGolfCard::crRows] = {"Hål nr", "Par",   "Distans (m)", "HCP",
                                                    "Slag",   "Poäng", "Puttar"};

// The card's row of a hole field: par, length, index, strokes, points, putts are rows 1 to 6.
int CardRow(int field)
{
    // Field 0 is par on row 1 (crPar) and field 5 is putts on row 6 (crPutts); the hole-number row
    // 0 has no field.
    return field + 1;
}

int CellValue(const QString& text)
{
    int value = 0;
    // Text that does not read as an integer, an empty cell included, counts as 0.
    return TOrvelUtilNumeric::TryStrToInt(text.trimmed(), value) ? value : 0;
}

QString Count(int value)
{
    return TOrvelUtilString::FloatToStrDec(value, 0);
}
} // namespace

TGolfCard::TGolfCard(const QString& page, QWidget* panel) : QObject(panel)
{
    using namespace EntryWidgets;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* gridLabel = new QLabel(QStringLiteral("Scor&e"), panel);
    m_grid = new TComplexGrid(panel);
    m_grid->setObjectName(QStringLiteral("strgrd") + page + QStringLiteral("Golf"));
    gridLabel->setBuddy(m_grid);
    // One heading column plus one column per hole: 19 columns.
    m_grid->SetColCount(Holes + 1);
    m_grid->SetRowCount(crRows);
    m_grid->SetFixedRows(1);
    m_grid->SetFixedCols(1);
    m_grid->SetOptions(goEditing);
    m_grid->SetDefaultRowHeight(19);
    // Headings and three-digit hole lengths must be readable in the desktop's font: a cell's text
    // keeps two pixels from each side and one for the grid line.
    const QFontMetrics metrics = m_grid->fontMetrics();
    // 65 is a floor; a heading that is wider in the desktop font widens the column to its text
    // plus 8 pixels.
    int headingWidth = 65;
    for (const char* heading : RowHeadings)
        headingWidth = std::max(headingWidth, metrics.horizontalAdvance(QString::fromUtf8(heading)) + 8);
    m_grid->SetColWidths(0, headingWidth);
    // Example: if "888" is 20 pixels wide the hole columns are 25; at 18 pixels or less they stay
    // at the floor of 23.
    const int holeWidth = std::max(23, metrics.horizontalAdvance(QStringLiteral("888")) + 5);
    for (int c = 1; c <= Holes; ++c) {
        m_grid->SetColWidths(c, holeWidth);
        m_grid->SetColAlignment(c, caRight);
        // Row 0 of each hole column shows its number, "1" to "18"; Clear and CopyFrom leave this
        // row alone.
        m_grid->SetCells(c, crHole, Count(c));
    }
    // The page makes room for the whole card rather than cut its last holes.
    m_grid->setMinimumWidth(headingWidth + Holes * holeWidth + 2 * m_grid->frameWidth());
    for (int r = 0; r < crRows; ++r)
        m_grid->SetCells(0, r, QString::fromUtf8(RowHeadings[r]));
    // The patterns limit par to one digit, length to three, and index and strokes to two; putts,
    // points, the hole row and the heading column get an empty pattern and so no validator.
    m_grid->setItemDelegate(new TGridMaskDelegate(m_grid, [](int col, int row) -> QString {
        if (col < 1)
            return {};
        switch (row) {
        case crPar:
            return QStringLiteral("\\d?");
        case crLength:
            return QStringLiteral("\\d{0,3}");
        case crIndex:
        case crStrokes:
            return QStringLiteral("\\d{0,2}");
        default:
            return {};
        }
    }));
    // Seven rows of 19 pixels plus 8 for frame and lines: 141 pixels.
    m_grid->setFixedHeight(19 * crRows + 8);
    // The whole card is in view; it never scrolls.
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both moving to another cell and finishing an edit re-sum the card, so the par, strokes and
    // putts fields follow it as it is typed.
    connect(m_grid, &TComplexGrid::CellSelected, this, [this] { RecalculateTotals(); });
    connect(m_grid, &TComplexGrid::CellEdited, this, [this] { RecalculateTotals(); });
    layout->addWidget(gridLabel);
    layout->addWidget(m_grid);

    auto* fields = new QGridLayout();
    const auto name = [&page](const char* field) {
        return ControlName(QStringLiteral("numedt"), page, QString::fromLatin1(field));
    };
    m_par = NumEdit(panel, name("GolfPar"), QStringLiteral("0"), QStringLiteral("200"), 0);
    m_cr = NumEdit(panel, name("GolfCR"), QStringLiteral("0"), QStringLiteral("100"), 1);
    m_slope = NumEdit(panel, name("GolfSlope"), QStringLiteral("0"), QStringLiteral("155"), 0);
    m_prevHcp = NumEdit(panel, name("GolfPrevHCP"), QStringLiteral("-15"), QStringLiteral("54"), 1);
    m_received = NumEdit(panel, name("GolfStrokes"), QStringLiteral("-99"), QStringLiteral("99"), 0);
    // Received strokes are computed, never typed, and Tab passes them by.
    m_received->setReadOnly(true);
    m_received->setFocusPolicy(Qt::NoFocus);
    m_hcp = NumEdit(panel, name("GolfHcp"), QStringLiteral("-15"), QStringLiteral("54"), 1);
    m_stroke = NumEdit(panel, name("GolfStroke"), QStringLiteral("0"), QStringLiteral("9999"), 0);
    m_putt = NumEdit(panel, name("GolfPutt"), QStringLiteral("0"), QStringLiteral("999"), 0);
    m_bunker = NumEdit(panel, name("GolfBunker"), QStringLiteral("0"), QStringLiteral("999"), 0);
    m_score = NumEdit(panel, name("GolfScore"), QStringLiteral("0"), QStringLiteral("100"), 0);
    m_useGrid = new QCheckBox(QStringLiteral("Använd tabell"), panel);
    m_useGrid->setObjectName(QStringLiteral("chkbx") + page + QStringLiteral("GolfUseGrid"));
    // A new card starts in use, so its totals come from the grid.
    m_useGrid->setChecked(true);
    AddRow(fields, 0, 0, QStringLiteral("&Par"), m_par);
    AddRow(fields, 1, 0, QStringLiteral("CR"), m_cr);
    AddRow(fields, 2, 0, QStringLiteral("&Slope"), m_slope);
    AddRow(fields, 3, 0, QStringLiteral("H&CP"), m_prevHcp);
    AddRow(fields, 0, 2, QStringLiteral("Erh. slag"), m_received);
    AddRow(fields, 1, 2, QStringLiteral("Sla&g"), m_stroke);
    AddRow(fields, 2, 2, QStringLiteral("P&uttar"), m_putt);
    AddRow(fields, 3, 2, QStringLiteral("Bu&nker"), m_bunker);
    AddRow(fields, 0, 4, QStringLiteral("Poäng"), m_score);
    AddRow(fields, 1, 4, QStringLiteral("N&ytt HCP"), m_hcp);
    fields->addWidget(m_useGrid, 2, 4, 1, 2);
    // Columns 1, 3 and 5 hold the edits; column 6 takes the spare width, so the fields stay packed
    // at the left.
    for (int c : {1, 3, 5})
        fields->setColumnMinimumWidth(c, 55);
    fields->setColumnStretch(6, 1);
    layout->addLayout(fields);

    m_comment = AddKindComment(layout, panel, QStringLiteral("mo") + page + QStringLiteral("GolfComment"));

    // Leaving any of the four inputs of the playing handicap recomputes the received strokes.
    for (TNumericalEdit* edit : {m_par, m_cr, m_prevHcp, m_slope})
        connect(edit, &TNumericalEdit::Exited, this, [this] { CalculateAllowedStrokes(); });
    // Leaving the card sums it, as moving between its cells does.
    m_grid->installEventFilter(this);

    // Tab runs from the card down the first column of fields, then the second, then score, new
    // HCP, the check box and the comment; the received strokes are left out since they take no
    // focus.
    QWidget::setTabOrder(m_grid, m_par);
    QWidget::setTabOrder(m_par, m_cr);
    QWidget::setTabOrder(m_cr, m_slope);
    QWidget::setTabOrder(m_slope, m_prevHcp);
    QWidget::setTabOrder(m_prevHcp, m_stroke);
    QWidget::setTabOrder(m_stroke, m_putt);
    QWidget::setTabOrder(m_putt, m_bunker);
    QWidget::setTabOrder(m_bunker, m_score);
    QWidget::setTabOrder(m_score, m_hcp);
    QWidget::setTabOrder(m_hcp, m_useGrid);
    QWidget::setTabOrder(m_useGrid, m_comment);
}

bool TGolfCard::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed and then passed on, so the grid still handles its own loss of
    // focus.
    if (watched == m_grid && event->type() == QEvent::FocusOut)
        RunGuarded([this] { RecalculateTotals(); });
    return QObject::eventFilter(watched, event);
}

QWidget* TGolfCard::FirstControl() const
{
    // The grid is the start of the tab chain set up in the constructor.
    return m_grid;
}

void TGolfCard::RecalculateTotals()
{
    // With the check box off, the three totals are typed by hand and left as they are.
    if (!m_useGrid->isChecked())
        return;
    int par = 0;
    int strokes = 0;
    int putts = 0;
    for (int c = 1; c <= Holes; ++c) {
        if (!m_grid->Cells(c, crPar).trimmed().isEmpty())
            par += CellValue(m_grid->Cells(c, crPar));
        // A stroke cell that reads as 0 becomes "1" on the card before it is counted, so it adds
        // 1; an empty cell adds nothing and stays empty.
        const QString stroke = m_grid->Cells(c, crStrokes).trimmed();
        if (!stroke.isEmpty()) {
            // A hole is never played in no strokes.
            if (CellValue(stroke) == 0)
                m_grid->SetCells(c, crStrokes, QStringLiteral("1"));
            strokes += CellValue(m_grid->Cells(c, crStrokes));
        }
        if (!m_grid->Cells(c, crPutts).trimmed().isEmpty())
            putts += CellValue(m_grid->Cells(c, crPutts));
    }
    // Example: par 4 on every hole gives 72; the sums are written with no decimals.
    m_par->SetValue(Count(par));
    m_stroke->SetValue(Count(strokes));
    m_putt->SetValue(Count(putts));
}

void TGolfCard::CalculateAllowedStrokes()
{
    // The four texts go in as they are, empty ones included, and the received strokes show
    // whatever PlayingHandicap returns for them.
    m_received->SetValue(
        TGolf::PlayingHandicap(m_cr->Value(), m_slope->Value(), m_prevHcp->Value(), m_par->Value()));
}

TGolfHoleValues TGolfCard::HoleValues(int row) const
{
    TGolfHoleValues values{};
    for (int h = 0; h < Holes; ++h)
        values[size_t(h)] = CellValue(m_grid->Cells(h + 1, row));
    return values;
}

void TGolfCard::CalculateScore()
{
    if (!m_useGrid->isChecked())
        return;
    // The score is emptied first, so an abort below leaves it empty rather than stale.
    m_score->SetValue(QString());
    if (m_received->text().trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("CR, Slope, Par och HCP måste ha värden"), mkError, mbOk);
        throw EAbort();
    }
    TGolfHoleValues allowed{};
    TGolfHoleValues points{};
    // DistributeStrokes fills allowed from the index and par rows and the received count;
    // StablefordPoints then fills points per hole from allowed and the strokes row and returns the
    // total as text.
    TGolf::DistributeStrokes(HoleValues(crIndex), HoleValues(crPar), allowed, CellValue(m_received->text()));
    const QString total = TGolf::StablefordPoints(allowed, HoleValues(crStrokes), points);
    m_score->SetValue(total);
    for (int h = 0; h < Holes; ++h)
        m_grid->SetCells(h + 1, crPoints, points[size_t(h)] > 0 ? Count(points[size_t(h)]) : QString());
}

void TGolfCard::WriteInto(TGolf& round)
{
    // The score is recomputed only when one is already shown, and an empty score is saved empty.
    // Should CalculateScore abort, it throws before any part of round is set.
    if (!m_score->Value().isEmpty())
        CalculateScore();
    round.SetKindComment(m_comment->toPlainText());
    TGolfHoles holes;
    for (int h = 0; h < Holes; ++h)
        for (int f = 0; f < 6; ++f)
            holes[size_t(h)][size_t(f)] = m_grid->Cells(h + 1, CardRow(f)).trimmed();
    round.SetRound(m_par->Value(), m_stroke->Value(), m_useGrid->isChecked(), holes, m_score->Value(),
                   m_bunker->Value(), m_putt->Value(), m_slope->Value(), m_cr->Value(), m_hcp->Value(),
                   m_prevHcp->Value());
}

void TGolfCard::LoadFrom(const TGolf& round)
{
    // The received strokes are not read from round; CalculateAllowedStrokes sets them.
    m_par->SetValue(round.GetPar());
    m_stroke->SetValue(round.GetStrokes());
    m_useGrid->setChecked(round.GetUseGrid());
    const TGolfHoles holes = round.GetHoles();
    for (int h = 0; h < Holes; ++h)
        for (int f = 0; f < 6; ++f)
            m_grid->SetCells(h + 1, CardRow(f), holes[size_t(h)][size_t(f)]);
    m_score->SetValue(round.GetScore());
    m_bunker->SetValue(round.GetBunker());
    m_putt->SetValue(round.GetPutts());
    m_slope->SetValue(round.GetSlope());
    m_cr->SetValue(round.GetCourseRating());
    m_hcp->SetValue(round.GetNewHcp());
    m_prevHcp->SetValue(round.GetPrevHcp());
    m_comment->setPlainText(round.GetKindComment());
}

void TGolfCard::Clear()
{
    m_useGrid->setChecked(true);
    // Starts at crPar, so the hole numbers of row 0 stay.
    for (int r = crPar; r < crRows; ++r)
        for (int c = 1; c <= Holes; ++c)
            m_grid->SetCells(c, r, QString());
    for (TNumericalEdit* edit :
         {m_par, m_cr, m_prevHcp, m_slope, m_hcp, m_stroke, m_bunker, m_putt, m_score, m_received})
        edit->SetValue(QString());
    m_comment->clear();
}

void TGolfCard::CopyFrom(const TGolfCard& other)
{
    m_par->SetValue(other.m_par->text());
    m_cr->SetValue(other.m_cr->text());
    m_slope->SetValue(other.m_slope->text());
    m_bunker->SetValue(other.m_bunker->text());
    m_putt->SetValue(other.m_putt->text());
    m_prevHcp->SetValue(other.m_prevHcp->text());
    m_comment->setPlainText(other.m_comment->toPlainText());
    // Every card row except the hole numbers is copied, points included.
    for (int r = crPar; r < crRows; ++r)
        for (int c = 1; c <= Holes; ++c)
            m_grid->SetCells(c, r, other.m_grid->Cells(c, r));
    // The received strokes are recomputed from the copied course rather than copied. The totals
    // follow only if this card's own check box is on.
    CalculateAllowedStrokes();
    RecalculateTotals();
}
