/*
 * Builds the lap table of an entry page and keeps it in step. The table has a lap count, a column
 * of row headings and a horizontally scrolling box with one column per lap: two input rows,
 * distance and split time, over three read-only result rows. Leaving the count shows as many lap
 * columns as it asks for. Leaving a lap edit recomputes the result rows through
 * TTimeDistanceActivity::ComputeLapTable, as totals or lap by lap as the settings say. A refused
 * time holds back the checks of the other lap edits through EntryWidgets until it is corrected,
 * and GetLaps and SetLaps carry the laps as two parallel lists.
 */
#include "LapEntry.h"
#include "CDialog.h"
#include "ClasshieTimeDist.h"
#include "ControlGuard.h"
#include "EntryWidgets.h"
#include "LumoUtils.h"
#include "NumericalEdit.h"
#include "VitrakApp.h"
#include "VitrakCommon.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace
{
constexpr int EditHeight = 21;
constexpr int InputHeight = 68;
constexpr int ResultHeight = 72;
// Tops of the two input rows inside the first panel; the 20 pixels above the first row are for the
// lap's number label.
const int InputTops[2] = {20, 44};
// Tops of the three result rows inside the second panel, which sits InputHeight below the first.
const int ResultTops[3] = {0, 24, 48};

bool LapByLap()
{
    // Setting 1 means lap by lap, from the previous split time; any other value computes totals up
    // to each split time.
    return GetVitrakApp()->GetSettings().LapCalc == 1;
}
} // namespace

TLapEntry::TLapEntry(const QString& page, QWidget* panel) : QObject(panel)
{
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(6);
    layout->setVerticalSpacing(2);

    auto* top = new QHBoxLayout();
    m_count = EntryWidgets::NumEdit(panel, QStringLiteral("numedt") + page + QStringLiteral("Laps"),
                                    QStringLiteral("0"), QStringLiteral("20"), 0);
    // The count starts at "0", so no laps show until one is typed.
    m_count->SetValue(QStringLiteral("0"));
    m_count->setFixedWidth(40);
    auto* countLabel = new QLabel(QStringLiteral("A&ntal"), panel);
    countLabel->setObjectName(QStringLiteral("lbl") + page + QStringLiteral("Laps"));
    countLabel->setBuddy(m_count);
    m_lapCalc = new QLabel(panel);
    m_lapCalc->setObjectName(QStringLiteral("lblUsedLapCalc") + page);
    m_lapCalc->setVisible(false);
    top->addWidget(countLabel);
    top->addWidget(m_count);
    top->addSpacing(12);
    top->addWidget(m_lapCalc);
    top->addStretch(1);
    layout->addLayout(top, 0, 0, 1, 2);

    // Row headings beside the lap columns, lined up with the edits.
    m_headings = new QWidget(panel);
    m_headings->setObjectName(QStringLiteral("pnl") + page + QStringLiteral("LapHeadings"));
    const char* captions[Rows] = {"Distans (km)", "Mellantid (min)", "Deldistanstid (min)",
                                  "Hastighet (km/tim)", "Kilometertid (min/km)"};
    // The headings line up with the edits: 20 and 44 for the inputs, then 68, 92 and 116 for the
    // results, each label drawn 2 pixels lower.
    const int tops[Rows] = {InputTops[0], InputTops[1], InputHeight + ResultTops[0],
                            InputHeight + ResultTops[1], InputHeight + ResultTops[2]};
    int widest = 0;
    for (int r = 0; r < Rows; ++r) {
        auto* label = new QLabel(QString::fromUtf8(captions[r]), m_headings);
        widest = std::max(widest, label->sizeHint().width());
        label->move(0, tops[r] + 2);
        label->adjustSize();
    }
    // 140 pixels high, the two panels together.
    m_headings->setFixedSize(widest + 4, InputHeight + ResultHeight);
    layout->addWidget(m_headings, 1, 0, Qt::AlignTop);

    m_scroll = new QScrollArea(panel);
    m_scroll->setObjectName(QStringLiteral("scrbx") + page + QStringLiteral("Laps"));
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The scroll box only carries the lap edits; Tab goes straight to them.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The horizontal scroll bar gets its own height below the 140 pixels, so it covers no row.
    m_scroll->setFixedHeight(InputHeight + ResultHeight +
                             m_scroll->horizontalScrollBar()->sizeHint().height());
    // Made inside the scroll box's window at once, so the tab order below can link the lap
    // count to the first lap.
    auto* content = new QWidget(m_scroll);
    content->setObjectName(QStringLiteral("pnl") + page + QStringLiteral("LapsContent"));
    m_panel1 = new QWidget(content);
    m_panel1->setObjectName(QStringLiteral("pnl") + page + QStringLiteral("Laps1"));
    m_panel2 = new QWidget(content);
    m_panel2->setObjectName(QStringLiteral("pnl") + page + QStringLiteral("Laps2"));
    // The computed rows take the panel's colour, so they read as results rather than as input.
    m_panel2->setAutoFillBackground(true);
    // A width of 6 is only a start; CountExit widens both panels to fit the visible laps.
    m_panel1->setGeometry(0, 0, 6, InputHeight);
    m_panel2->setGeometry(0, InputHeight, 6, ResultHeight);

    for (int i = 0; i < MaxLaps; ++i) {
        m_labels[i] = new QLabel(m_panel1);
        m_labels[i]->setObjectName(QStringLiteral("lbl") + page + QStringLiteral("Laps") +
                                   QString::number(i + 1));
        m_labels[i]->resize(EditWidth, 17);
        TVitrakCommon::SetLapTimeLabelProperties(m_labels[i], EditWidth, QString::number(i + 1), i);
        for (int r = 0; r < Rows; ++r) {
            // Rows 0 and 1 are typed; rows 2 to 4 are results, read-only and out of the tab chain.
            QWidget* parent = r < 2 ? m_panel1 : m_panel2;
            auto* edit = new TNumericalEdit(parent);
            // Names run from "numedt" + page + "Laps0_0" upward, lap and row both counted from 0,
            // while the labels count laps from 1.
            edit->setObjectName(QStringLiteral("numedt") + page + QStringLiteral("Laps%1_%2").arg(i).arg(r));
            edit->move(0, r < 2 ? InputTops[r] : ResultTops[r - 2]);
            edit->resize(EditWidth, EditHeight);
            TVitrakCommon::SetLapTimeEditProperties(edit, EditWidth, i);
            if (r >= 2) {
                edit->setReadOnly(true);
                edit->setFocusPolicy(Qt::NoFocus);
            }
            m_edits[i][r] = edit;
        }
    }
    // Distance then time of each lap, lap after lap, is the order a person types a lap sheet in.
    for (int i = 0; i < MaxLaps; ++i) {
        // The first lap's distance follows the count; each later distance follows the previous
        // lap's time.
        QWidget::setTabOrder(i == 0 ? static_cast<QWidget*>(m_count) : m_edits[i - 1][1], m_edits[i][0]);
        QWidget::setTabOrder(m_edits[i][0], m_edits[i][1]);
        TNumericalEdit* distance = m_edits[i][0];
        TNumericalEdit* time = m_edits[i][1];
        connect(distance, &TNumericalEdit::Exited, this, [this, distance] { LapDistanceExit(distance); });
        connect(time, &TNumericalEdit::Exited, this, [this, time] { LapTimeExit(time); });
        // QLineEdit's textEdited comes from user edits, not from setText, so course changes are
        // reported only when the user types.
        connect(distance, &QLineEdit::textEdited, this, [this] { Q_EMIT CourseValueChanged(); });
    }
    content->resize(6, InputHeight + ResultHeight);
    m_scroll->setWidget(content);
    layout->addWidget(m_scroll, 1, 1);
    layout->setColumnStretch(1, 1);

    connect(m_count, &TNumericalEdit::Exited, this, [this] { CountExit(); });
    // The filter sees the count's Tab press before the focus moves and Exited fires.
    m_count->installEventFilter(this);
    connect(m_count, &QLineEdit::textEdited, this, [this] { Q_EMIT CourseValueChanged(); });
    ShowLapCalcText();
    m_headings->setVisible(false);
    m_scroll->setVisible(false);
}

bool TLapEntry::eventFilter(QObject* watched, QEvent* event)
{
    // Tab picks the next control before the count is left, so the laps the typed count asks for
    // must be there already, or Tab would pass them by.
    if (watched == m_count && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only a bare Tab does this; Shift+Tab and chorded keys move on without first showing the
        // laps.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                               Qt::AltModifier | Qt::MetaModifier)))
            RunGuarded([this] {
                m_count->ValidateFinal();
                CountExit();
            });
    }
    // The key is passed on, so Tab still moves the focus, now to the first lap when one shows.
    return QObject::eventFilter(watched, event);
}

int TLapEntry::Count() const
{
    int n = 0;
    // Text that is not an integer counts as no laps, and a larger count is cut to MaxLaps.
    if (!TOrvelUtilNumeric::TryStrToInt(m_count->text().trimmed(), n))
        return 0;
    return std::clamp(n, 0, int(MaxLaps));
}

void TLapEntry::ShowLapCalcText()
{
    // The text comes from the same setting Recalculate reads, so the label names the method the
    // results use.
    m_lapCalc->setText(LapByLap() ? QStringLiteral("Beräkning sker från föregående mellantid")
                                  : QStringLiteral("Beräkning sker totalt till mellantiden"));
    m_lapCalc->adjustSize();
}

void TLapEntry::CountExit()
{
    const int n = Count();
    m_lapCalc->setVisible(n > 0);
    // Without laps the lap rows take no room: an empty box of headings says nothing.
    m_headings->setVisible(n > 0);
    m_scroll->setVisible(n > 0);
    // Each lap takes EditWidth plus 2 pixels, with 6 more added: 3 laps give 3 × (EditWidth + 2) +
    // 6.
    int width = n * (EditWidth + 2) + 6;
    // When the method label shows and is wider, the panels take its width plus 12 instead.
    if (!m_lapCalc->isHidden() && m_lapCalc->sizeHint().width() > width)
        width = m_lapCalc->sizeHint().width() + 12;
    m_panel1->resize(width, m_panel1->height());
    m_panel2->resize(width, m_panel2->height());
    m_scroll->widget()->resize(width, m_scroll->widget()->height());
    // Laps beyond the count are hidden but keep their texts, which Recalculate and GetLaps then
    // ignore.
    for (int i = 0; i < MaxLaps; ++i) {
        m_labels[i]->setVisible(i < n);
        for (int r = 0; r < Rows; ++r)
            m_edits[i][r]->setVisible(i < n);
    }
    Recalculate();
}

void TLapEntry::Recalculate()
{
    const int n = Count();
    // Laps beyond n are passed as empty texts.
    QString texts[TLaps::TableSize];
    for (int i = 0; i < n; ++i) {
        texts[TLaps::DistancePos + i] = m_edits[i][0]->text().trimmed();
        texts[TLaps::TimePos + i] = m_edits[i][1]->text().trimmed();
    }
    // The last argument is true for totals up to each split time and false for lap by lap.
    TTimeDistanceActivity::ComputeLapTable(n, texts, !LapByLap());
    for (int i = 0; i < n; ++i)
        for (int r = 0; r < Rows; ++r)
            m_edits[i][r]->SetValue(texts[r * MaxLaps + i]);
}

void TLapEntry::LapDistanceExit(TNumericalEdit* edit)
{
    // Returns before any check or recalculation while a different edit holds a refused time.
    if (EntryWidgets::AnotherEditRefused(edit))
        return;
    if (!edit->text().trimmed().isEmpty())
        TOrvelUtilNumeric::StrToFloat(edit->text());
    Recalculate();
}

void TLapEntry::LapTimeExit(TNumericalEdit* edit)
{
    if (EntryWidgets::AnotherEditRefused(edit))
        return;
    try {
        // Both parses must succeed. An ETimeError from either goes to RefuseTime, which throws
        // EAbort, so neither Accepted nor Recalculate runs.
        TOrvelUtilTimeDate::Minutes(edit->text());
        TOrvelUtilTimeDate::Seconds(edit->text());
    } catch (const ETimeError&) {
        EntryWidgets::RefuseTime(edit);
    }
    // Only a time that parsed frees the slot, which lets the other lap edits check themselves
    // again.
    EntryWidgets::Accepted(edit);
    Recalculate();
}

void TLapEntry::Clear()
{
    // With the count at 0 and every edit empty, CountExit hides the table and Recalculate has no
    // lap to compute.
    m_count->SetValue(QStringLiteral("0"));
    for (auto& lap : m_edits)
        for (TNumericalEdit* edit : lap)
            edit->SetValue(QString());
    CountExit();
}

void TLapEntry::GetLaps(QStringList& times, QStringList& distances) const
{
    times.clear();
    distances.clear();
    // Only the shown laps are returned, distances and times paired by index.
    for (int i = 0; i < Count(); ++i) {
        distances << m_edits[i][0]->text().trimmed();
        times << m_edits[i][1]->text().trimmed();
    }
}

void TLapEntry::SetLaps(const QStringList& times, const QStringList& distances)
{
    // Example: 3 times and 2 distances give 3 laps, the third distance empty through
    // QStringList::value; entries beyond MaxLaps are dropped.
    const int n = int(std::min<qsizetype>(std::max(times.size(), distances.size()), MaxLaps));
    m_count->SetValue(QString::number(n));
    for (auto& lap : m_edits)
        for (TNumericalEdit* edit : lap)
            edit->SetValue(QString());
    // This first CountExit shows n lap columns; the second one, after the values are in,
    // recomputes the result rows from them.
    CountExit();
    for (int i = 0; i < n; ++i) {
        m_edits[i][0]->SetValue(distances.value(i));
        m_edits[i][1]->SetValue(times.value(i));
    }
    CountExit();
}

void TLapEntry::CopyFrom(const TLapEntry& other)
{
    QStringList times, distances;
    other.GetLaps(times, distances);
    // Goes through the lists, so only the shown laps of other are copied and every other edit here
    // is emptied.
    SetLaps(times, distances);
}

void TLapEntry::SetEditable(bool editable)
{
    // A course fixes where the laps are, not how long they took: the times stay open.
    m_count->setEnabled(editable);
    // Only row 0, the distances, follows editable; the time and result rows keep their state.
    for (auto& lap : m_edits)
        lap[0]->setEnabled(editable);
}

QWidget* TLapEntry::LapArea() const
{
    // The scroll box holds the whole lap table, inputs and results.
    return m_scroll;
}
