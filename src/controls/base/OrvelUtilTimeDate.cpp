/*
 * Reads minutes.seconds time texts, km distance texts and "yyyy-mm-dd" date texts, and derives
 * speeds, per-km times, week numbers and time parts from them. SplitTime takes a time text apart
 * once into whole minutes, two-digit seconds and exact seconds, working from its decimal digits
 * rather than from a double. Its result and ReadDistance's feed RawSpeed and KmTimeParts, which
 * the text and numeric forms of Speed and KmTime share, so both round alike. Blank inputs give
 * empty texts or NaN, while invalid ones raise ETimeError, EDistError, ECalendarError or
 * EConvertError.
 */
#include "OrvelUtilTimeDate.h"

#include "LumoUtilsErrors.h"
#include "OrvelUtilNumeric.h"
#include "OrvelUtilString.h"

#include <QVarLengthArray>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

using TTimeParts = TOrvelUtilTimeDate::TTimeValue;

// More minutes than this are no training session; the cap only keeps the arithmetic finite.
constexpr qint64 MaxMinutes = qint64(1) << 40;

// The time taken apart from its decimal digits, so that "75.30" gives exactly 30 seconds and no
// binary rounding turns it into 29.
TTimeParts SplitTime(const QString& text)
{
    // The defaults are blank and valid, which is what a text of only blanks returns; a non-blank
    // text starts invalid and becomes valid only after every check below passes.
    TTimeParts t;
    t.text = text;
    if (QStringView(text).trimmed().isEmpty())
        return t;
    t.blank = false;
    t.valid = false;
    TOrvelUtilNumeric::TDecimalView p;
    if (!TOrvelUtilNumeric::SplitDecimalView(text, p))
        return t;
    // The decimals padded to at least four: minutes.ssff.
    QVarLengthArray<QChar, 32> frac(p.fracDigits.begin(), p.fracDigits.end());
    while (frac.size() < 4)
        frac.append(QLatin1Char('0'));
    // The first four decimals as one number ssff, rounded by the fifth: "75.3" gives 3000, while
    // "1.59995" gives 6000 and is refused below as sixty seconds.
    int four = 0;
    for (int i = 0; i < 4; ++i)
        four = four * 10 + (frac[i].unicode() - '0');
    if (p.fracDigits.size() > 4 && p.fracDigits[4].unicode() >= '5')
        ++four;
    qint64 minutes = 0;
    // Minutes stop growing at MaxMinutes, so a digit string of any length cannot overflow qint64.
    for (const QChar c : p.intDigits)
        minutes = std::min(minutes * 10 + (c.unicode() - '0'), MaxMinutes);
    // A zero with a minus sign, such as "-0.00", still counts as a valid zero time.
    const bool zero = minutes == 0 && p.fracDigits.count(QLatin1Char('0')) == p.fracDigits.size();
    if ((p.negative && !zero) || four >= 6000)
        return t;
    t.valid = true;
    t.minutes = minutes;
    // Seconds are the first two decimals taken as digits: "75.05" gives 5.
    t.seconds = (frac[0].unicode() - '0') * 10 + (frac[1].unicode() - '0');
    // "ss.rest" read as one decimal number keeps the fractions of a second exact to double precision.
    const QStringView padded(frac.constData(), frac.size());
    // The padded digits split after two: "75.305" pads to "3050" and reads as 30.50 seconds.
    TOrvelUtilNumeric::DecimalValue({false, padded.left(2), padded.mid(2)}, t.exactSeconds);
    if (!TOrvelUtilNumeric::DecimalValue(p, t.number))
        t.number = 0;
    return t;
}

TTimeParts CheckedTime(const QString& text, const char* part)
{
    // Only a truly empty text takes this shortcut; a text of blanks reaches SplitTime, stays blank
    // and valid, and also gives zero parts.
    if (text.isEmpty())
        return TTimeParts{};
    const TTimeParts t = SplitTime(text);
    if (!t.valid)
        throw ETimeError(QStringLiteral("Ogiltig tid för %1 (%2)").arg(QLatin1String(part), text));
    return t;
}

int Saturate(qint64 v)
{
    // Clamps rather than wrapping, so huge minute counts give the largest int.
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

using TDistanceParts = TOrvelUtilTimeDate::TDistanceValue;

// Common head of Speed and KmTime: blank texts end quietly, a bad time raises.
bool CheckTimeAndBlank(const TTimeParts& time, const TDistanceParts& distance)
{
    // Blankness is checked before validity, so an invalid time beside a blank distance raises
    // nothing.
    if (time.blank || distance.blank)
        return false;
    if (!time.valid)
        throw ETimeError(QStringLiteral("Ogiltig Tid (%1) < 0").arg(time.text));
    return true;
}

double CheckedDistance(const TDistanceParts& distance)
{
    if (!distance.number)
        throw EDistError(QStringLiteral("Distans ej numerisk: %1").arg(distance.text));
    if (distance.km < 0)
        throw EDistError(QStringLiteral("Distans (%1) < 0").arg(distance.text));
    return distance.km;
}

double TotalSeconds(const TTimeParts& t)
{
    return double(t.minutes) * 60.0 + t.exactSeconds;
}

void CheckDate(int year, int month, int day)
{
    // IsValidDate tests the month before calling DaysInMonth, so nothing throws from there; QDate
    // then adds its own range check.
    if (!TOrvelUtilTimeDate::IsValidDate(year, month, day) || !QDate(year, month, day).isValid())
        throw ECalendarError(
            QStringLiteral("Månad %1 har inte %2 dagar för år %3.").arg(month).arg(day).arg(year));
}

int DaysBefore(int year, int month)
{
    // March of a leap year gives 31 + 29 = 60.
    int d = 0;
    for (int m = 1; m < month; ++m)
        d += TOrvelUtilTimeDate::DaysInMonth(year, m);
    return d;
}

QDate DateOfText(const QString& text)
{
    // Callers of the date-part functions see one error kind, ECalendarError, carrying the
    // conversion message.
    try {
        return TOrvelUtilTimeDate::StrToDate(text);
    } catch (const EConvertError& e) {
        throw ECalendarError(e.Message());
    }
}

} // namespace

namespace {

// The unrounded km/h of a time and distance; false where Speed gives the empty text.
bool RawSpeed(const TTimeParts& time, const TDistanceParts& distanceText, double& speed)
{
    if (!CheckTimeAndBlank(time, distanceText))
        return false;
    // A time whose plain number is zero, including "-0.00", gives no speed instead of a division
    // by zero.
    if (time.number < 0.00001)
        return false;
    const double seconds = TotalSeconds(time);
    const double distance = CheckedDistance(distanceText);
    // Metres per second times 3.6: 10 km in "50.00" is 3000 s, and 10000 / 3000 * 3.6 = 12 km/h.
    speed = distance * 1000.0 / seconds * 3.6;
    return true;
}

// Whole minutes and whole seconds of the time per km; false where KmTime gives the empty text.
bool KmTimeParts(const TTimeParts& time, const TDistanceParts& distanceText, double& m, double& s)
{
    if (!CheckTimeAndBlank(time, distanceText))
        return false;
    const double distance = CheckedDistance(distanceText);
    if (distance < 0.00001)
        return false;
    double p = TotalSeconds(time) / distance;
    // Seconds that round up to 60 carry into the next minute, so "5.60" is never shown.
    if (std::nearbyint(p - std::trunc(p / 60.0) * 60.0) == 60.0)
        p += 0.5;
    // With p = 359.6 s/km, the remainder 59.6 rounds to 60, so p becomes 360.1, giving m 6 and s
    // 0. In the default rounding mode nearbyint sends halves to even, so 359.5 also takes that
    // path.
    m = std::trunc(p / 60.0);
    s = std::nearbyint(p - m * 60.0);
    return true;
}

} // namespace

TOrvelUtilTimeDate::TTimeValue TOrvelUtilTimeDate::ReadTime(const QString& text)
{
    return SplitTime(text);
}

TOrvelUtilTimeDate::TDistanceValue TOrvelUtilTimeDate::ReadDistance(const QString& text)
{
    TDistanceValue d;
    d.text = text;
    d.blank = QStringView(text).trimmed().isEmpty();
    // A blank text is never given to TryStrToFloat and stays not a number.
    d.number = !d.blank && TOrvelUtilNumeric::TryStrToFloat(text, d.km);
    return d;
}

bool TOrvelUtilTimeDate::TimeSeconds(const TTimeValue& time, int& seconds)
{
    if (!time.valid || time.blank)
        return false;
    // The product is formed in qint64 before Saturate clamps it to int; fractions of a second are
    // dropped.
    seconds = Saturate(60 * time.minutes + time.seconds);
    return true;
}

QString TOrvelUtilTimeDate::Speed(const QString& timeText, const QString& distanceText)
{
    double speed = 0;
    if (!RawSpeed(ReadTime(timeText), ReadDistance(distanceText), speed))
        return QString();
    return TOrvelUtilString::FloatToStrDec(speed, 2);
}

double TOrvelUtilTimeDate::SpeedValue(const QString& timeText, const QString& distanceText)
{
    return SpeedValue(ReadTime(timeText), ReadDistance(distanceText));
}

double TOrvelUtilTimeDate::SpeedValue(const TTimeValue& time, const TDistanceValue& distance)
{
    double speed = 0;
    if (!RawSpeed(time, distance, speed))
        return std::numeric_limits<double>::quiet_NaN();
    // RoundDec yields the number that FloatToStrDec's two-decimal text reads as, so this value
    // equals Speed's text read back.
    return TOrvelUtilString::RoundDec(speed, 2);
}

QString TOrvelUtilTimeDate::KmTime(const QString& timeText, const QString& distanceText)
{
    double m = 0;
    double s = 0;
    if (!KmTimeParts(ReadTime(timeText), ReadDistance(distanceText), m, s))
        return QString();
    // Minutes and seconds are joined as minutes.seconds: 6 and 7 give 6.07, written "6.07".
    return TOrvelUtilString::FloatToStrDec(m + s / 100.0, 2);
}

double TOrvelUtilTimeDate::KmTimeSeconds(const QString& timeText, const QString& distanceText)
{
    return KmTimeSeconds(ReadTime(timeText), ReadDistance(distanceText));
}

double TOrvelUtilTimeDate::KmTimeSeconds(const TTimeValue& time, const TDistanceValue& distance)
{
    double m = 0;
    double s = 0;
    if (!KmTimeParts(time, distance, m, s))
        return std::numeric_limits<double>::quiet_NaN();
    // As TimeToSeconds reads the text back: an int count of seconds.
    return double(Saturate(qint64(std::min(m, double(MaxMinutes))) * 60 + qint64(s)));
}

int TOrvelUtilTimeDate::WeekNo(int year, int month, int day)
{
    CheckDate(year, month, day);
    const QDate date(year, month, day);
    if (const int week = date.weekNumber(); week > 0)
        return week;
    // A week's number is its Thursday's; in the last or first days of the years QDate can hold,
    // that Thursday lies in a year it cannot, and it answers 0. Late December is then week 1.
    if (month == 12)
        return 1;
    // Early January belongs to the previous year's last week: 53 when that year ended on a
    // Thursday, or on a Friday in a leap year.
    const int newYear = QDate(year, 1, 1).dayOfWeek();
    // The weekday of the previous 31 December, wrapping Monday (1) back to Sunday (7). For
    // example, 1 January on a Friday means that day was a Thursday, giving week 53.
    const int lastDay = newYear == 1 ? 7 : newYear - 1;
    // Taken in qint64 so that year - 1 cannot overflow at the smallest int.
    const qint64 previous = qint64(year) - 1;
    const bool leap = (previous % 4 == 0 && previous % 100 != 0) || previous % 400 == 0;
    return lastDay == 4 || (leap && lastDay == 5) ? 53 : 52;
}

int TOrvelUtilTimeDate::WeekNoSunday(int year, int month, int day)
{
    CheckDate(year, month, day);
    const int j = QDate(year, 1, 1).dayOfWeek() % 7 + 1; // Sunday = 1 .. Saturday = 7
    // Weeks turn on Sunday: with 1 January a Saturday (j = 7), that day gives (7 + 1 - 2) / 7 + 1
    // = 1, and Sunday 2 January gives 2.
    return (j + DaysBefore(year, month) + day - 2) / 7 + 1;
}

int TOrvelUtilTimeDate::DayOfWeekMonday(const QDate& date)
{
    return date.dayOfWeek();
}

int TOrvelUtilTimeDate::DaysInMonth(int year, int month)
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        throw ECalendarError(QStringLiteral("Månad måste vara mellan 1 och 12: %1").arg(month));
    // The Gregorian rule: 1900 is not a leap year, 2000 is.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

bool TOrvelUtilTimeDate::IsValidDate(int year, int month, int day)
{
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

bool TOrvelUtilTimeDate::TryStrToDate(const QString& text, QDate& date)
{
    // The year part must be exactly four characters, and the month and day one or two each.
    const QStringList parts = text.trimmed().split(QLatin1Char('-'));
    if (parts.size() != 3 || parts[0].size() != 4 || parts[1].isEmpty() || parts[1].size() > 2 ||
        parts[2].isEmpty() || parts[2].size() > 2)
        return false;
    int v[3];
    for (int i = 0; i < 3; ++i) {
        // Only ASCII digits pass, so signs and inner blanks are refused before toInt reads the
        // part.
        for (const QChar c : parts[i])
            if (c.unicode() < '0' || c.unicode() > '9')
                return false;
        v[i] = parts[i].toInt();
    }
    const QDate d(v[0], v[1], v[2]);
    // A year of "0000" is refused here.
    if (v[0] < 1 || !d.isValid())
        return false;
    date = d;
    return true;
}

QDate TOrvelUtilTimeDate::StrToDate(const QString& text)
{
    QDate d;
    if (!TryStrToDate(text, d))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    return d;
}

QString TOrvelUtilTimeDate::DateToStr(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

int TOrvelUtilTimeDate::YearOfText(const QString& text)
{
    return DateOfText(text).year();
}

int TOrvelUtilTimeDate::MonthOfText(const QString& text)
{
    return DateOfText(text).month();
}

int TOrvelUtilTimeDate::DayOfText(const QString& text)
{
    return DateOfText(text).day();
}

bool TOrvelUtilTimeDate::IsValidDateText(const QString& text)
{
    QDate d;
    return TryStrToDate(text, d);
}

bool TOrvelUtilTimeDate::IsValidTime(const QString& text)
{
    return SplitTime(text).valid;
}

int TOrvelUtilTimeDate::Hours(const QString& text)
{
    // "75.30" gives Hours 1, Minutes 15 and Seconds 30.
    return Saturate(CheckedTime(text, "timmar").minutes / 60);
}

int TOrvelUtilTimeDate::Minutes(const QString& text)
{
    return int(CheckedTime(text, "minuter").minutes % 60);
}

int TOrvelUtilTimeDate::Seconds(const QString& text)
{
    return CheckedTime(text, "sekunder").seconds;
}

double TOrvelUtilTimeDate::TimeToHours(const QString& text)
{
    // Each part reads the text again; an invalid text throws at Hours before the others run.
    const int h = Hours(text);
    return h + Minutes(text) / 60.0 + Seconds(text) / 3600.0;
}

double TOrvelUtilTimeDate::TimeToMinutes(const QString& text)
{
    const int h = Hours(text);
    return 60.0 * h + Minutes(text) + Seconds(text) / 60.0;
}

int TOrvelUtilTimeDate::TimeToSeconds(const QString& text)
{
    // qint64 keeps 3600 * h from overflowing before Saturate: "75.30" gives 3600 + 900 + 30 =
    // 4530.
    const qint64 h = Hours(text);
    return Saturate(3600 * h + 60 * qint64(Minutes(text)) + Seconds(text));
}

bool TOrvelUtilTimeDate::TryTimeToSeconds(const QString& text, int& seconds)
{
    // Unlike TimeToSeconds, which gives 0 for a blank text, this gives false for one.
    return TimeSeconds(SplitTime(text), seconds);
}

QString TOrvelUtilTimeDate::SecondsToTime(qint64 seconds)
{
    // A negative count prints as "0.00"; 65 gives "1.05" because PadLeft fills the seconds to two
    // digits.
    if (seconds < 0)
        seconds = 0;
    return QString::number(seconds / 60) + QLatin1Char('.') +
           TOrvelUtilString::PadLeft(QString::number(seconds % 60), 2, QLatin1Char('0'));
}
