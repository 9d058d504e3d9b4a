/*
 * Checks an activity's lap texts and derives each lap's split distance, split time and the results
 * of Speed and KmTime. Lap distances and times must rise strictly and stay within the totals
 * given; splits are taken against the nearest earlier complete lap, or against the start. Values
 * stay texts throughout, and the platform's numeric and time utilities do all parsing, their
 * errors passing through. ComputeLapTable works in place on one flat array holding several columns
 * at fixed offsets.
 */
#include "Laps.h"

#include "OrvelUtilNumeric.h"
#include "OrvelUtilString.h"
#include "OrvelUtilTimeDate.h"
#include "VitrakExceptions.h"

namespace
{

bool IsBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

double Number(const QString& text)
{
    return TOrvelUtilNumeric::StrToFloat(text.trimmed());
}

// Seconds of a lap time read as a time of day; the hours were checked by the caller.
qint64 DaySeconds(const QString& time)
{
    if (IsBlank(time))
        return 0;
    using T = TOrvelUtilTimeDate;
    // Hours 1, minutes 2 and seconds 3 give 3723.
    return qint64(T::Hours(time)) * 3600 + T::Minutes(time) * 60 + T::Seconds(time);
}

const QString Classhie16 = QStringLiteral("Classhie 16");
const QString Classhie09 = QStringLiteral("Classhie 09");

} // namespace

// Blank entries are skipped; each other value must be strictly greater than the last nonblank one,
// so "1", "", "1" gives ofOrder. A given total below the last value gives ofTotal, as "1", "2"
// with total "1.5"; a total equal to it passes, and with no values the total is not checked.
TLaps::TOrderFault TLaps::CheckOrder(const QStringList& values, const QString& total)
{
    bool haveLast = false;
    double last = 0;
    for (const QString& text : values) {
        if (IsBlank(text))
            continue;
        const double value = Number(text);
        if (haveLast && !(value > last))
            return ofOrder;
        last = value;
        haveLast = true;
    }
    if (haveLast && !IsBlank(total) && Number(total) < last)
        return ofTotal;
    return ofNone;
}

void TLaps::CheckLaps(const QStringList* times, const QStringList* distances, const QString& duration,
                      const QString& distance)
{
    if (!times)
        throw EActivityLapsError(QStringLiteral("Classhie 13"));
    if (!distances)
        throw EActivityLapsError(QStringLiteral("Classhie 15"));
    if (times->size() != distances->size())
        throw EActivityLapsError(QStringLiteral("Classhie 10"));
    // The result is discarded; the call only raises the platform's error for a time it cannot
    // read, before any order is checked.
    for (const QString& time : *times)
        if (!IsBlank(time))
            TOrvelUtilTimeDate::Seconds(time.trimmed());
    // Distances are checked before times; the exception type tells distance faults from time
    // faults, as both share the two message texts.
    switch (CheckOrder(*distances, distance)) {
    case ofOrder:
        throw EActivityLapsOrder(Classhie16);
    case ofTotal:
        throw EActivityLapsDist(Classhie09);
    case ofNone:
        break;
    }
    switch (CheckOrder(*times, duration)) {
    case ofOrder:
        throw EActivityLapsDurOrder(Classhie16);
    case ofTotal:
        throw EActivityLapsDur(Classhie09);
    case ofNone:
        break;
    }
}

// An empty distance leaves the split empty; with no previous, the split is the distance as given;
// otherwise it is the difference with two decimals, so "5" after "3.5" gives "1.50". A distance
// not beyond the previous one, such as "3" after "3.5", is cleared in place.
void TLaps::LapSplitDistance(QString& distance, const QString& previous, QString& split)
{
    split.clear();
    if (distance.isEmpty())
        return;
    if (previous.isEmpty()) {
        split = distance;
        return;
    }
    const double diff = Number(distance) - Number(previous);
    if (diff > 0)
        split = TOrvelUtilString::FloatToStrDec(diff, 2);
    else
        distance.clear();
}

// Same rule as LapSplitDistance, on seconds of the day; an empty previous counts as 0 seconds, and
// only this time's hours are checked.
void TLaps::LapSplitTime(QString& time, const QString& previous, QString& split)
{
    split.clear();
    if (time.isEmpty())
        return;
    if (TOrvelUtilTimeDate::Hours(time) > 23)
        throw EActivityError(QStringLiteral("Classhie 20. Hours > 23 for GetSubTime(%1)").arg(time));
    const qint64 diff = DaySeconds(time) - DaySeconds(previous);
    if (diff > 0)
        split = TOrvelUtilTimeDate::SecondsToTime(diff);
    else
        time.clear();
}

void TLaps::ComputeLapTable(int lapCount, QString* texts, bool fromStart)
{
    // texts must hold an entry for every lap at each offset used below.
    lapCount = std::clamp(lapCount, 0, MaxLaps);
    for (int i = 0; i < lapCount; ++i) {
        QString& distance = texts[DistancePos + i];
        QString& time = texts[TimePos + i];
        // Results discarded; these calls only raise conversion errors.
        if (!distance.isEmpty())
            Number(distance);
        if (!time.isEmpty()) {
            TOrvelUtilTimeDate::Minutes(time);
            TOrvelUtilTimeDate::Seconds(time);
        }

        // The previous complete lap: the nearest earlier one with both a distance and a time.
        QString prevDistance;
        QString prevTime;
        bool complete = false;
        bool anyDistance = false;
        // Earlier laps have already passed through this loop and may have been cleared, since
        // texts change in place.
        for (int j = i - 1; j >= 0; --j) {
            const QString& d = texts[DistancePos + j];
            const QString& t = texts[TimePos + j];
            anyDistance = anyDistance || !d.isEmpty();
            if (!complete && !d.isEmpty() && !t.isEmpty()) {
                prevDistance = d;
                prevTime = t;
                complete = true;
            }
        }
        // With no complete earlier lap and no earlier distance at all, the nearest earlier time
        // alone serves as the previous time.
        if (!complete && !anyDistance)
            for (int j = i - 1; j >= 0; --j)
                if (!texts[TimePos + j].isEmpty()) {
                    prevTime = texts[TimePos + j];
                    break;
                }

        QString discarded;
        // This first pass only clears a distance or time that does not exceed the previous one;
        // its splits are dropped.
        LapSplitDistance(distance, prevDistance, discarded);
        LapSplitTime(time, prevTime, discarded);

        const QString zero = QStringLiteral("0");
        QString splitDistance;
        QString& splitTime = texts[SplitTimePos + i];
        // From the start, "0" is the previous value, so distance "5" gives a split of "5.00"; the
        // split time is written straight into the table through the reference.
        LapSplitDistance(distance, fromStart ? zero : prevDistance, splitDistance);
        LapSplitTime(time, fromStart ? zero : prevTime, splitTime);
        texts[SplitSpeedPos + i] = TOrvelUtilTimeDate::Speed(splitTime, splitDistance);
        texts[SplitKmTimePos + i] = TOrvelUtilTimeDate::KmTime(splitTime, splitDistance);
    }
}
