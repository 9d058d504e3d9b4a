/*
 * Keeps a time as a fraction of a day and shows it as text in one of five layouts. Setters turn
 * hours, minutes and seconds into seconds within one day, divide by a day and call ShowTime.
 * Getters round the fraction back to whole seconds. Added time is not wrapped, so the held value
 * can pass one day, and GetHours then exceeds 23.
 */
#include "TimeLabel.h"

#include "OrvelUtilString.h"

#include <cmath>

namespace {

constexpr int SecondsPerDay = 24 * 60 * 60;

// Hours wrap at a day, as a time of day does; negative parts count as zero.
int NormalizedSeconds(int h, int m, int s)
{
    // 64-bit sums keep large hours from overflowing: 25:00:00 gives 90000, and 90000 % 86400 is
    // 3600, one o'clock.
    const qint64 total = qint64(std::max(h, 0)) * 3600 + qint64(std::max(m, 0)) * 60 + std::max(s, 0);
    return int(total % SecondsPerDay);
}

QString Two(int n)
{
    return TOrvelUtilString::PadLeft(QString::number(n), 2, QLatin1Char('0'));
}

} // namespace

TTimeLabel::TTimeLabel(QWidget* parent) : QLabel(parent)
{
    ShowTime();
}

void TTimeLabel::SetDisplayStyle(TDisplayStyle style)
{
    m_displayStyle = style;
    ShowTime();
}

void TTimeLabel::SetTimeSeparator(const QString& separator)
{
    m_timeSeparator = separator;
    ShowTime();
}

void TTimeLabel::SetTime(int h, int m, int s)
{
    m_time = double(NormalizedSeconds(h, m, s)) / SecondsPerDay;
    ShowTime();
}

void TTimeLabel::AddTime(int h, int m, int s)
{
    m_time += double(NormalizedSeconds(h, m, s)) / SecondsPerDay;
    ShowTime();
}

void TTimeLabel::SubtractTime(int h, int m, int s)
{
    m_time = std::max(0.0, m_time - double(NormalizedSeconds(h, m, s)) / SecondsPerDay);
    ShowTime();
}

void TTimeLabel::Reset()
{
    SetTime(0, 0, 0);
}

int TTimeLabel::TotalSeconds() const
{
    // Rounded, because a day fraction cannot hold most seconds exactly.
    return int(std::llround(m_time * SecondsPerDay));
}

int TTimeLabel::GetHours() const
{
    return TotalSeconds() / 3600;
}

int TTimeLabel::GetMinutes() const
{
    // 3725 seconds gives hours 1, minutes 2, seconds 5.
    return TotalSeconds() / 60 % 60;
}

int TTimeLabel::GetSeconds() const
{
    return TotalSeconds() % 60;
}

bool TTimeLabel::IsNotAfter(int h, int m, int s) const
{
    return TotalSeconds() <= NormalizedSeconds(h, m, s);
}

void TTimeLabel::SetTimeValue(double value)
{
    // NaN and infinities become 0, as do negatives; values above one day are kept.
    m_time = std::isfinite(value) ? std::max(value, 0.0) : 0.0;
    ShowTime();
}

void TTimeLabel::ShowTime()
{
    const int h = GetHours();
    const int m = GetMinutes();
    const int s = GetSeconds();
    const QString& sep = m_timeSeparator;
    switch (m_displayStyle) {
    case hhmmss:
        setText(Two(h) + sep + Two(m) + sep + Two(s));
        break;
    case hmmss:
        setText(QString::number(h) + sep + Two(m) + sep + Two(s));
        break;
    case hmss:
        setText(QString::number(h) + sep + QString::number(m) + sep + Two(s));
        break;
    case mmss:
        // Hours fold into minutes here: 1:02:05 shows as 62:05.
        setText(Two(h * 60 + m) + sep + Two(s));
        break;
    case mss:
        setText(QString::number(h * 60 + m) + sep + Two(s));
        break;
    }
}
