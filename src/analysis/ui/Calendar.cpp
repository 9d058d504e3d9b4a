/*
 * Builds the calendar window: twelve month blocks in a three-wide grid, a date list, a count label
 * and a progress bar. FillDates resets every block, drops blank dates, parses the rest once and
 * gives the same parsed list to every block. A click on a block's header or on a day asks that
 * block for its matching dates and shows them in the date list and count label. The other blocks
 * drop their clicked marks, and every click handler runs through RunGuarded.
 */
#include "Calendar.h"

#include "ControlGuard.h"
#include "OrvelCalendar.h"
#include "OrvelUtilString.h"
#include "RegistryKeys.h"
#include "VitrakForms.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

namespace {
const QString CountTemplate = QStringLiteral("aktivitet#\\er#");
const char* const BlockNames[12] = {"calJan", "calFeb", "calMar", "calApr", "calMay", "calJun",
                                    "calJul", "calAug", "calSep", "calOct", "calNov", "calDec"};
} // namespace

TfrmCalendar::TfrmCalendar(QWidget* parent)
    : TAnalysisWindow(parent, QStringLiteral("frmCalendar"), QStringLiteral("Kalender"), RegKeys::CalendarWindowKey,
                      HelpTopicNr)
{
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("pnlCalendar"));
    setCentralWidget(area);
    const QColor buttonFace = palette().color(QPalette::Button);
    const QColor skyBlue(0xa6, 0xca, 0xf0);
    const QColor moneyGreen(0xc0, 0xdc, 0xc0);
    for (int m = 0; m < 12; ++m) {
        auto* block = new TOrvelCalendar(area);
        block->setObjectName(QString::fromLatin1(BlockNames[m]));
        block->SetMonth(m + 1);
        block->SetColors(palette().color(QPalette::Text), buttonFace, palette().color(QPalette::Base), skyBlue,
                         moneyGreen);
        // Three columns 148 px apart and four rows 128 px apart. May (m = 4) lands in column 1,
        // row 1, at x = 152, y = 132.
        block->setGeometry(4 + (m % 3) * 148, 4 + (m / 3) * 128, m == 0 ? 141 : 140, 120);
        connect(block, &TOrvelCalendar::HeaderClicked, this,
                [this](TOrvelCalendar* b) { RunGuarded([this, b] { headerClicked(b); }); });
        connect(block, &TOrvelCalendar::DayClicked, this,
                [this](TOrvelCalendar* b, int day) { RunGuarded([this, b, day] { dayClicked(b, day); }); });
        m_blocks[m] = block;
    }
    lblDates = new QLabel(QStringLiteral("Datum"), area);
    lblDates->setObjectName(QStringLiteral("lblDates"));
    lblDates->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    lblDates->setGeometry(452, 4, 135, 18);
    moDates = new QPlainTextEdit(area);
    moDates->setObjectName(QStringLiteral("moDates"));
    moDates->setReadOnly(true);
    moDates->setLineWrapMode(QPlainTextEdit::NoWrap);
    moDates->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    moDates->setGeometry(452, 24, 135, 460);
    lblCount = new QLabel(area);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->setGeometry(452, 490, 135, 18);
    // CountText fits CountTemplate to the number; the window starts at zero.
    lblCount->setText(TOrvelUtilString::CountText(0, CountTemplate));
    pgsbrCalendar = new QProgressBar(area);
    pgsbrCalendar->setObjectName(QStringLiteral("pgsbrCalendar"));
    pgsbrCalendar->setTextVisible(false);
    pgsbrCalendar->setGeometry(4, 520, 583, 14);
    pgsbrCalendar->hide();
    // The blocks are laid out to the pixel; the window does not grow or shrink.
    setFixedSize(595, 595);
}

void TfrmCalendar::FillDates(const QStringList& dates)
{
    // Clears both days and clicked marks, so no block still shows the previous list.
    for (TOrvelCalendar* block : m_blocks) {
        block->ClearDays();
        block->ClearClicked();
    }
    moDates->clear();
    // The range counts every given date, blanks included.
    pgsbrCalendar->setRange(0, int(dates.size()));
    pgsbrCalendar->setValue(0);
    pgsbrCalendar->show();
    pgsbrCalendar->repaint();
    // The guard hides and zeroes the bar however the method ends, also when ReadDates throws.
    struct Finish {
        QProgressBar* bar;
        ~Finish()
        {
            bar->hide();
            bar->setValue(0);
        }
    } finish{pgsbrCalendar};
    TBusyScope busy(QStringLiteral("Vitrak"));
    QStringList list;
    list.reserve(dates.size());
    for (const QString& date : dates) {
        if (!date.trimmed().isEmpty())
            list << date;
    }
    // Jumps straight to full, since parsing is not done step by step.
    pgsbrCalendar->setValue(int(dates.size()));
    // Read once for all twelve blocks; a date that cannot be read refuses the list before any
    // block takes a part of it.
    const QList<QDate> read = TOrvelCalendar::ReadDates(list);
    // Each block gets the whole parsed list, not a month's share of it.
    for (TOrvelCalendar* block : m_blocks)
        block->SetDates(read);
}

void TfrmCalendar::showDates(TOrvelCalendar* block, const QString& title, const QStringList& dates)
{
    // Only the clicked block keeps its clicked mark.
    for (TOrvelCalendar* other : m_blocks)
        if (other != block)
            other->ClearClicked();
    lblDates->setText(title);
    lblCount->setText(TOrvelUtilString::CountText(int(dates.size()), CountTemplate));
    moDates->setPlainText(dates.join(QLatin1Char('\n')));
}

void TfrmCalendar::headerClicked(TOrvelCalendar* block)
{
    QStringList dates;
    block->GetCurrentDates(&dates);
    showDates(block, QStringLiteral("Datum i ") + block->MonthLabel(), dates);
}

void TfrmCalendar::dayClicked(TOrvelCalendar* block, int day)
{
    QStringList dates;
    // Asks the block for the dates of the clicked day. The title then shows the day number and the
    // block's month label.
    block->GetCurrentDates2(day, &dates);
    showDates(block, QStringLiteral("Datum för %1 ").arg(day) + block->MonthLabel(), dates);
}
