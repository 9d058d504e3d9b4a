/*
 * Replays sessions run on the same measured course as a race on a simulated clock. Load groups the
 * listed sessions by course and turns each into a TReplayItem whose lap texts, seconds and
 * per-segment speeds are all parsed up front. SelectCourse makes one course current by setting its
 * total and lap distances. Tick and Compute then work only on those cached numbers to fill the
 * bars, the standings and the speed order. The lap distances and total distance belong to the
 * replay object and are shared by CreateItem, InterpolateLapTime and prepare, so they must be set
 * for a course before its runners are made.
 */
#include "Replay.h"

#include "ClasshieTimeDist.h"
#include "Laps.h"
#include "OrvelUtilNumeric.h"
#include "OrvelUtilString.h"
#include "OrvelUtilTimeDate.h"
#include "Database.h"
#include "IntegerList.h"

#include <QSet>

#include <QHash>
#include <algorithm>
#include <cmath>

namespace {
using TD = TOrvelUtilTimeDate;
using TS = TOrvelUtilString;

// Zeroes the value before parsing, so a failed parse leaves 0 rather than a partial result.
bool Number(const QString& text, double& value)
{
    value = 0;
    return TOrvelUtilNumeric::TryStrToFloat(text, value);
}

// 0 for any text that does not parse, including an empty one.
double NumberOr0(const QString& text)
{
    double v = 0;
    return Number(text, v) ? v : 0;
}

// The message CheckTime raises for the text; empty when it passes.
QString TimeFault(const QString& text)
{
    // The checks run in order (empty, not a number, negative), and the first one that fails gives
    // the message; zero passes.
    if (text.trimmed().isEmpty())
        return QStringLiteral("Tid är tom. Replay 08");
    double v = 0;
    if (!Number(text, v))
        return QStringLiteral("%1 är inte en giltig tid. Replay 09").arg(text);
    if (v < 0)
        return QStringLiteral("Tid %1 är < 0. Replay 11").arg(text);
    return QString();
}

// Whole seconds of a time text; -1 when it is none.
int SecondsOf(const QString& text)
{
    // A lap text can pass TimeFault but still fail here, for example a number that TD::IsValidTime
    // rejects; callers treat -1 as "no time".
    if (text.trimmed().isEmpty() || !TD::IsValidTime(text))
        return -1;
    try {
        return TD::TimeToSeconds(text);
    } catch (const Exception&) {
        return -1;
    }
}

// The clock as the number its minutes.seconds text reads as.
double ClockValue(int clock)
{
    // Worked example: clock 125 gives 2 + 5/100 = 2.05, the value the text "2.05" parses to, so a
    // clock can be compared with m_lapValue and m_totalValue.
    return clock / 60 + (clock % 60) / 100.0;
}

// Speed and km time of one segment, through the program's own formulas; 0 where they give none.
void SegmentOf(const QString& time, const QString& distance, double& speed, double& kmTime)
{
    // An empty speed text or any Exception from the formulas leaves both outputs at 0;
    // PositionAtSeconds then keeps that runner still within the segment.
    speed = kmTime = 0;
    try {
        const QString s = TD::Speed(time, distance);
        if (s.isEmpty())
            return;
        speed = NumberOr0(s);
        kmTime = NumberOr0(TD::KmTime(QStringLiteral("60"), s));
    } catch (const Exception&) {
        speed = kmTime = 0;
    }
}

// The course numbers of the sessions, read in one statement per few hundred sessions: one pass
// over the range of their numbers when they fill much of it, else lists of bound numbers.
QHash<int, int> CoursesOf(TDatabase* database, const QList<int>& sessionNrs)
{
    // A duplicate session number is only looked up once, and a session with no row in
    // TrainingSessionCourse is absent from the hash.
    QHash<int, int> courses;
    if (sessionNrs.isEmpty() || !database)
        return courses;
    const auto [lo, hi] = std::minmax_element(sessionNrs.cbegin(), sessionNrs.cend());
    const auto read = [&](TQuery& q, const QSet<int>* wanted) {
        q.Open();
        while (!q.Eof()) {
            const int nr = q.Fields(0).toInt();
            if (!wanted || wanted->contains(nr))
                courses.insert(nr, q.Fields(1).toInt());
            q.Next();
        }
    };
    // Uses the range query when the span of numbers is under four times their count. Example: 100
    // sessions numbered 1000..1300 span 300 < 400, so one statement runs and the wanted set
    // discards rows of unlisted sessions in that range.
    if (qint64(*hi) - *lo < 4 * qint64(sessionNrs.size())) {
        const QSet<int> wanted(sessionNrs.cbegin(), sessionNrs.cend());
        TQuery q(database);
        q.SQL() << QStringLiteral("select SessionNr, CourseNr from TrainingSessionCourse")
                << QStringLiteral("where SessionNr between :lo and :hi");
        q.SetParamInteger(QStringLiteral("lo"), *lo);
        q.SetParamInteger(QStringLiteral("hi"), *hi);
        read(q, &wanted);
        return courses;
    }
    // Otherwise at most 200 bound parameters go in each statement; 450 sessions take three
    // statements of 200, 200 and 50.
    constexpr int Chunk = 200;
    for (qsizetype from = 0; from < sessionNrs.size(); from += Chunk) {
        const qsizetype n = std::min<qsizetype>(Chunk, sessionNrs.size() - from);
        QStringList names;
        for (qsizetype i = 0; i < n; ++i)
            names << QStringLiteral(":n%1").arg(i);
        TQuery q(database);
        q.SQL() << QStringLiteral("select SessionNr, CourseNr from TrainingSessionCourse")
                << QStringLiteral("where SessionNr in (") + names.join(QLatin1Char(',')) + QLatin1Char(')');
        for (qsizetype i = 0; i < n; ++i)
            q.SetParamInteger(QStringLiteral("n%1").arg(i), sessionNrs[from + i]);
        read(q, nullptr);
    }
    return courses;
}

// Three tables of 11 entries each, indexed by speed position 0..MaxSpeedPosition through
// IntervalOf, StepOf and FactorOf; Steps gives the seconds the clock moves per Tick.
const int Intervals[] = {1000, 250, 100, 50, 50, 50, 50, 50, 50, 50, 50};
const int Steps[] = {1, 1, 1, 2, 6, 11, 23, 79, 111, 213, 437};
const int Factors[] = {1, 4, 10, 40, 100, 200, 400, 1000, 2000, 4000, 8000};
} // namespace

TReplay::TReplay() = default;
TReplay::~TReplay() = default;

// Sets the total to zero km, so after Reset SetLapDistances refuses any positive lap ("Replay 06")
// until SetTotalDistance has run.
void TReplay::Reset()
{
    m_lapDistances.clear();
    m_lapKm.clear();
    m_totalDistance = QStringLiteral("0.0");
    m_totalKm = 0;
}

void TReplay::CheckDistance(const QString& text)
{
    // A distance must parse and be strictly above zero; each failure has its own message.
    if (text.trimmed().isEmpty())
        throw EReplay(QStringLiteral("Distans är tom. Replay 04"));
    double v = 0;
    if (!Number(text, v))
        throw EReplay(QStringLiteral("%1 är inte en giltig distans. Replay 05").arg(text));
    if (v < 0)
        throw EReplay(QStringLiteral("Distans %1 är < 0. Replay 10").arg(text));
    if (v == 0)
        throw EReplay(QStringLiteral("Distans är = 0. Replay 15"));
}

void TReplay::CheckTime(const QString& text)
{
    const QString fault = TimeFault(text);
    if (!fault.isEmpty())
        throw EReplay(fault);
}

void TReplay::SetLapDistances(const QStringList& list)
{
    // Lists longer than MaxLaps are refused outright, before any entry is checked.
    if (list.size() > MaxLaps)
        throw EReplay(QStringLiteral("Replay 01"));
    std::vector<double> km;
    for (const QString& text : list) {
        CheckDistance(text);
        const double v = NumberOr0(text);
        // Lap distances must rise strictly, so a duplicate marker distance is refused ("Replay
        // 03").
        if (!km.empty() && v <= km.back())
            throw EReplay(QStringLiteral("Replay 03"));
        // No marker may lie beyond the total distance, which is why the total is set first; on any
        // throw the previous laps are kept unchanged.
        if (v > m_totalKm)
            throw EReplay(QStringLiteral("Replay 06"));
        km.push_back(v);
    }
    m_lapDistances = list;
    m_lapKm = std::move(km);
}

void TReplay::SetTotalDistance(const QString& text)
{
    CheckDistance(text);
    const double v = NumberOr0(text);
    // A new total shorter than any marker already set is refused, so the two setters keep every
    // lap within the total in either order.
    for (double lap : m_lapKm)
        if (lap > v)
            throw EReplay(QStringLiteral("Replay 07"));
    m_totalDistance = text;
    m_totalKm = v;
}

double TReplay::lapKm(int index) const
{
    // 0 for an index outside the markers, including a course with no laps.
    return index >= 0 && size_t(index) < m_lapKm.size() ? m_lapKm[size_t(index)] : 0;
}

void TReplay::CheckLapTimes(const TReplayItem& item) const
{
    // Checks only the current course's markers; for each one a cached parse fault is raised first,
    // then the ordering against the previous lap and the total, then a non-positive time.
    const int n = std::min(int(m_lapDistances.size()), MaxLaps);
    for (int i = 0; i < n; ++i) {
        if (!item.m_lapFault[i].isEmpty())
            throw EReplay(item.m_lapFault[i]);
        if (i > 0 && item.m_lapValue[i] <= item.m_lapValue[i - 1])
            throw EReplay(QStringLiteral("Replay 02"));
        if (item.m_lapValue[i] > item.m_totalValue)
            throw EReplay(QStringLiteral("Replay 12"));
        if (item.m_lapValue[i] <= 0)
            throw EReplay(QStringLiteral("Tid är = 0. Replay 16"));
    }
}

std::unique_ptr<TReplayItem> TReplay::CreateItem(const TTimeDistanceActivity& session) const
{
    // The session fills the lap-time texts; the other values come from its getters.
    QStringList times;
    QStringList distances;
    session.GetLaps(&times, &distances);
    return CreateItem(session.GetSessionNr(), session.GetDate(), session.GetDuration(), session.GetDistance(),
                      session.GetCourseNr(), times);
}

std::unique_ptr<TReplayItem> TReplay::CreateItem(int sessionNr, const QString& date, const QString& duration,
                                                 const QString& distance, const QString& courseNr,
                                                 const QStringList& lapTimes) const
{
    // Null is the "no runner" result; load skips such sessions rather than failing the course.
    if (duration.trimmed().isEmpty() || distance.trimmed().isEmpty() || courseNr.trimmed().isEmpty())
        return nullptr;
    double total = 0;
    // The duration must both parse as a number above zero and convert to seconds.
    if (!Number(duration, total) || total <= 0 || SecondsOf(duration) < 0)
        return nullptr;
    auto item = std::make_unique<TReplayItem>();
    item->SessionNr = sessionNr;
    item->Date = date;
    item->TotalTime = duration;
    item->CourseNr = courseNr;
    // Lap times beyond MaxLaps are dropped; trimming makes a blank lap count as empty.
    for (int i = 0; i < MaxLaps && i < lapTimes.size(); ++i)
        item->LapTimes[i] = lapTimes[i].trimmed();
    // Gaps are filled in marker order, so a lap interpolated here is a known neighbour for the
    // next empty one. A failed interpolation leaves the lap empty, and the cached fault then
    // raises in CheckLapTimes.
    const int n = std::min(int(m_lapDistances.size()), MaxLaps);
    for (int i = 0; i < n; ++i) {
        if (!item->LapTimes[i].isEmpty())
            continue;
        try {
            // The interpolated text is also marked in Interpolated so callers can tell it from a
            // recorded lap.
            item->LapTimes[i] = InterpolateLapTime(i, *item);
            item->Interpolated[i] = true;
        } catch (const Exception&) {
            // Left empty: the course reports the lap as missing.
        }
    }
    prepare(*item);
    return item;
}

QString TReplay::InterpolateLapTime(int index, const TReplayItem& item) const
{
    // Refuses an out-of-range index or a lap that already has a time, so recorded laps are never
    // overwritten.
    if (index < 0 || index >= MaxLaps)
        throw EReplay(QStringLiteral("Replay 13"));
    if (!item.LapTimes[index].isEmpty())
        throw EReplay(QStringLiteral("Tid %1 är inte tom. Replay 13").arg(item.LapTimes[index]));
    if (item.TotalTime.isEmpty() || m_totalDistance.isEmpty())
        throw EReplay(QStringLiteral("Saknar distans eller tid. Replay 14"));
    const int n = std::min(int(m_lapDistances.size()), MaxLaps);
    // The anchor before the marker is the nearest earlier lap with a time, else the start at zero
    // time and distance.
    QString beforeTime = QStringLiteral("0.00");
    QString beforeDistance = QStringLiteral("0.00");
    for (int j = index - 1; j >= 0; --j)
        if (!item.LapTimes[j].isEmpty()) {
            beforeTime = item.LapTimes[j];
            beforeDistance = m_lapDistances[j];
            break;
        }
    QString afterTime = item.TotalTime;
    QString afterDistance = m_totalDistance;
    // The anchor after the marker is the nearest later lap with a time, else the finish with the
    // session's total time and the course distance.
    for (int k = index + 1; k < n; ++k)
        if (!item.LapTimes[k].isEmpty()) {
            afterTime = item.LapTimes[k];
            afterDistance = m_lapDistances[k];
            break;
        }
    QString splitTime;
    QString splitDistance;
    TTimeDistanceActivity::LapSplitTime(afterTime, beforeTime, splitTime);
    TTimeDistanceActivity::LapSplitDistance(afterDistance, beforeDistance, splitDistance);
    double speed = 0;
    const QString speedText = TD::Speed(splitTime, splitDistance);
    if (!speedText.isEmpty())
        speed = NumberOr0(speedText);
    // Times that do not increase (or a crawl that rounds to 0 km/h) give no speed to divide by:
    // the marker gets the time before it, and the lap check names the fault for the course.
    if (!(speed > 0))
        return beforeTime;
    // The time to the marker is the distance from the earlier anchor divided by the speed between
    // the two anchors. Worked example: anchor at 1 km and "5.00", marker at 1.5 km, speed 12 km/h:
    // d = 0.5 and h = 0.041666.
    const double d = lapKm(index) - NumberOr0(beforeDistance);
    const double h = d / speed;
    // Splitting h into whole hours, minutes and rounded seconds: for h = 0.041666 this gives 0 h,
    // 2 min and 30 s.
    qint64 hours = qint64(std::trunc(h));
    qint64 minutes = qint64(std::trunc((h - double(hours)) * 60));
    qint64 seconds = qint64(std::nearbyint((h - double(hours) - double(minutes) / 60.0) * 3600));
    // Rounding can reach 60 seconds, and the carry can reach 60 minutes; both are carried so the
    // parts stay in range.
    if (seconds == 60) {
        seconds = 0;
        ++minutes;
    }
    if (minutes == 60) {
        minutes = 0;
        ++hours;
    }
    // For the example, at = 300 + 150 = 450 seconds, returned as 7.30 in the minutes.seconds form
    // used by the lap texts.
    const qint64 at = qint64(TD::TimeToSeconds(beforeTime)) + hours * 3600 + minutes * 60 + seconds;
    if (at > TD::TimeToSeconds(item.TotalTime))
        return item.TotalTime + QLatin1Char('0');
    return TS::FloatToStrDec(double(at / 60) + double(at % 60) / 100.0, 3);
}

void TReplay::prepare(TReplayItem& item) const
{
    // Fills the cached numbers CheckLapTimes, PositionAtSeconds and LapEventAt rely on; it must
    // run again whenever the item's texts change.
    const int n = std::min(int(m_lapDistances.size()), MaxLaps);
    item.m_lapCount = n;
    item.m_totalValue = NumberOr0(item.TotalTime);
    item.m_totalSeconds = std::max(SecondsOf(item.TotalTime), 0);
    item.m_totalKm = m_totalKm;
    for (int i = 0; i < MaxLaps; ++i) {
        const QString& text = item.LapTimes[i];
        item.m_lapFault[i] = TimeFault(text);
        item.m_lapValue[i] = NumberOr0(text);
        item.m_lapSeconds[i] = SecondsOf(text);
        // A lap that is a non-negative number yet no valid time still gets a fault, so
        // CheckLapTimes refuses it.
        if (item.m_lapFault[i].isEmpty() && item.m_lapSeconds[i] < 0)
            item.m_lapFault[i] = QStringLiteral("%1 är inte en giltig tid. Replay 09").arg(text);
        item.m_lapKm[i] = lapKm(i);
    }
    // There are n + 1 segments: segment k runs from marker k - 1 (or the start) to marker k (or
    // the finish). With no markers, segment 0 is the whole course.
    for (int k = 0; k <= n; ++k) {
        QString time;
        QString distance;
        if (n == 0) {
            time = item.TotalTime;
            distance = m_totalDistance;
        } else if (k == n) {
            QString after = item.TotalTime;
            QString afterDistance = m_totalDistance;
            try {
                // An empty or unordered lap can make the split throw; the time is then cleared and
                // SegmentOf gives that segment speed 0.
                TTimeDistanceActivity::LapSplitTime(after, item.LapTimes[k - 1], time);
            } catch (const Exception&) {
                time.clear();
            }
            TTimeDistanceActivity::LapSplitDistance(afterDistance, m_lapDistances[k - 1], distance);
        } else if (k == 0) {
            time = item.LapTimes[0];
            distance = m_lapDistances[0];
        } else {
            QString after = item.LapTimes[k];
            QString afterDistance = m_lapDistances[k];
            try {
                TTimeDistanceActivity::LapSplitTime(after, item.LapTimes[k - 1], time);
            } catch (const Exception&) {
                time.clear();
            }
            TTimeDistanceActivity::LapSplitDistance(afterDistance, m_lapDistances[k - 1], distance);
        }
        SegmentOf(time, distance, item.m_segSpeed[k], item.m_segKmTime[k]);
    }
}

// Returns the first marker whose lap value is still ahead of the clock, which is the segment the
// runner is in; past every marker it returns m_lapCount, the final segment.
int TReplay::lapIndexAt(int clock, const TReplayItem& item) const
{
    const double value = ClockValue(clock);
    for (int i = 0; i < item.m_lapCount; ++i)
        if (item.m_lapValue[i] > value)
            return i;
    return item.m_lapCount;
}

TReplayPoint TReplay::PositionAt(const QString& time, const TReplayItem& item) const
{
    CheckTime(time);
    const int clock = SecondsOf(time);
    if (clock < 0)
        throw EReplay(QStringLiteral("%1 är inte en giltig tid. Replay 09").arg(time));
    return PositionAtSeconds(clock, item);
}

TReplayPoint TReplay::PositionAtSeconds(int clock, const TReplayItem& item) const
{
    CheckLapTimes(item);
    TReplayPoint point;
    // At or after the total time the runner stands at the course distance with speed 0. The 0.0005
    // margin absorbs floating-point error in the parsed minutes.seconds value.
    if (ClockValue(clock) > item.m_totalValue - 0.0005) {
        point.Distance = item.m_totalKm;
        return point;
    }
    const int k = lapIndexAt(clock, item);
    // Example: marker 0 at 1 km reached at 300 s, segment speed 12 km/h and clock 330 give k = 1
    // and elapsed = 30, so the distance is 1 + 12/3600 * 30 = 1.1 km.
    const double base = k > 0 ? item.m_lapKm[k - 1] : 0;
    const int elapsed = k > 0 ? std::max(clock - item.m_lapSeconds[k - 1], 0) : clock;
    point.Speed = item.m_segSpeed[k];
    point.KmTime = item.m_segKmTime[k];
    point.Distance = base + point.Speed / 3600.0 * elapsed;
    return point;
}

bool TReplay::IsFinished(const QString& time, TReplayItem& item) const
{
    CheckTime(time);
    const int clock = SecondsOf(time);
    if (clock < 0)
        throw EReplay(QStringLiteral("%1 är inte en giltig tid. Replay 09").arg(time));
    return IsFinishedAt(clock, item);
}

bool TReplay::IsFinishedAt(int clock, TReplayItem& item) const
{
    CheckLapTimes(item);
    // Stores the result in the item; StandingsAt sorts on the Finished flag set here.
    item.Finished = clock >= item.m_totalSeconds;
    return item.Finished;
}

void TReplay::Standings(const QString& time, const QList<TReplayItem*>* items, QList<TReplayItem*>* result) const
{
    if (!items)
        throw EReplay(QStringLiteral("Replay 17"));
    if (!result)
        throw EReplay(QStringLiteral("Replay 18"));
    CheckTime(time);
    StandingsAt(SecondsOf(time), *items, *result);
}

void TReplay::StandingsAt(int clock, const QList<TReplayItem*>& items, QList<TReplayItem*>& result) const
{
    // The first pass finds the leader's distance over every runner, finished ones included, before
    // any gap is computed; an empty list leaves the result empty.
    result.clear();
    double leader = -1;
    for (TReplayItem* item : items) {
        item->Distance = PositionAtSeconds(clock, *item).Distance;
        leader = std::max(leader, item->Distance);
    }
    // A finished runner shows its total time with gap 0. Any other runner shows its distance and
    // the gap to the leader, converted from km to whole metres.
    for (TReplayItem* item : items) {
        if (IsFinishedAt(clock, *item)) {
            item->Gap = 0;
            item->StandingText = item->Date + QStringLiteral(": (") + item->TotalTime + QLatin1Char(')');
        } else {
            item->Gap = leader - item->Distance;
            item->StandingText = item->Date + QStringLiteral(": ") + TS::FloatToStrDec(item->Distance, 3) +
                                 QStringLiteral(", ") + TS::FloatToStrDec(item->Gap * 1000, 0);
        }
        result << item;
    }
    // Finished runners come first, ordered by total time; then the others by distance, furthest
    // first.
    std::sort(result.begin(), result.end(), [](const TReplayItem* a, const TReplayItem* b) {
        if (a->Finished != b->Finished)
            return a->Finished;
        if (a->Finished)
            return a->m_totalSeconds < b->m_totalSeconds;
        return a->Distance > b->Distance;
    });
}

void TReplay::SpeedList(const QString& time, const QList<TReplayItem*>* items, QList<TReplayItem*>* result) const
{
    if (!items)
        throw EReplay(QStringLiteral("Replay 19"));
    if (!result)
        throw EReplay(QStringLiteral("Replay 20"));
    CheckTime(time);
    SpeedListAt(SecondsOf(time), *items, *result);
}

void TReplay::SpeedListAt(int clock, const QList<TReplayItem*>& items, QList<TReplayItem*>& result) const
{
    result.clear();
    // Finished runners get speed 0 from PositionAtSeconds and so sink to the end of the speed
    // order.
    for (TReplayItem* item : items) {
        const TReplayPoint point = PositionAtSeconds(clock, *item);
        item->Speed = point.Speed;
        item->KmTime = point.KmTime;
        item->SpeedText = item->Date + QStringLiteral(": ") + TS::FloatToStrDec(point.Speed, 2) +
                          QStringLiteral(", ") + TS::FloatToStrDec(point.KmTime, 2);
        result << item;
    }
    // Speed only, highest first; equal speeds keep no particular order.
    std::sort(result.begin(), result.end(),
              [](const TReplayItem* a, const TReplayItem* b) { return a->Speed > b->Speed; });
}

bool TReplay::LapEventWithin(const QString& time, const TReplayItem& item, int tick) const
{
    CheckTime(time);
    return LapEventAt(SecondsOf(time), item, tick);
}

bool TReplay::LapEventAt(int clock, const TReplayItem& item, int tick) const
{
    CheckLapTimes(item);
    if (tick < 1)
        throw EReplay(QStringLiteral("Tick = 0. Replay 18"));
    // Within tick - 1 seconds and half a second of a marker: in whole seconds, at most tick - 1.
    for (int i = 0; i < item.m_lapCount; ++i) {
        const int lap = item.m_lapSeconds[i];
        // A marker counts as an event when the clock lies from its lap second up to tick - 1
        // seconds later. With tick 11 and a lap at 300 s, clocks 300..310 match, so a forward step
        // of the same size meets each marker once.
        if (lap >= 0 && clock >= lap && clock - lap <= tick - 1)
            return true;
    }
    // The finish counts as an event in the same way as a marker.
    return clock >= item.m_totalSeconds && clock - item.m_totalSeconds <= tick - 1;
}

// --- The race ---

void TReplay::Load(TReplaySource& app, const QList<int>& sessionNrs, const std::function<void()>& progress)
{
    // One transaction for every read: on a diary with forced writes each transaction of its own
    // costs a synchronous write, and a course alone takes three reads.
    TDatabase* database = app.Database();
    // Without a connected database the reads run with no transaction around them.
    if (database && database->Connected())
        InOneTransaction(database, [&] { load(app, sessionNrs, progress); });
    else
        load(app, sessionNrs, progress);
}

void TReplay::load(TReplaySource& app, const QList<int>& sessionNrs, const std::function<void()>& progress)
{
    // The bars, the standings, the speed order and the courses hold pointers into m_items, so they
    // are cleared before the runners that own the items are destroyed.
    m_bars.clear();
    m_standing.clear();
    m_speed.clear();
    m_courses.clear();
    m_items.clear();
    m_courseIndex = -1;
    m_state = rsStopped;
    m_clock = 0;

    QStringList texts;
    TIntegerList numbers;
    app.ListCourses(&texts, &numbers);
    QHash<int, QString> textOf;
    // Pairs numbers with texts up to the shorter list, giving each listed course its display text.
    for (int i = 0; i < numbers.Count() && i < texts.size(); ++i)
        textOf.insert(numbers.Items(i), texts[i]);

    // The listed time-and-distance sessions and, read together, their courses.
    QList<TTimeDistanceActivity*> listed;
    QList<int> listedNrs;
    // First pass: progress is called for every session number, even ones that are skipped for not
    // being time-and-distance or having no duration.
    for (int nr : sessionNrs) {
        if (progress)
            progress();
        auto* session = dynamic_cast<TTimeDistanceActivity*>(app.ListedActivity(nr));
        if (!session || session->GetDuration().isEmpty())
            continue;
        listed << session;
        listedNrs << nr;
    }
    // One batch read for all listed sessions instead of one query per session.
    const QHash<int, int> courseOf = CoursesOf(app.Database(), listedNrs);

    // The courses in the order their first session is listed, and the sessions of each.
    QHash<int, int> courseIndex;
    std::vector<QList<TTimeDistanceActivity*>> runners;
    QList<int> withLaps;
    // Courses are numbered by the first session that lists them, so the course order follows the
    // result list.
    for (TTimeDistanceActivity* session : std::as_const(listed)) {
        const auto found = courseOf.constFind(session->GetSessionNr());
        if (found == courseOf.cend())
            continue;
        const int course = *found;
        session->SetCourseNr(QString::number(course));
        // The course number is written into the session even when the course is skipped for being
        // negative or not listed.
        if (course < 0 || !textOf.contains(course))
            continue;
        // A new course gets an empty runner list at the same index, keeping runners and m_courses
        // parallel.
        auto it = courseIndex.find(course);
        if (it == courseIndex.end()) {
            it = courseIndex.insert(course, int(m_courses.size()));
            TReplayCourse c;
            c.Nr = course;
            c.Text = textOf.value(course);
            m_courses.push_back(c);
            runners.emplace_back();
        }
        runners[size_t(*it)] << session;
        withLaps << session->GetSessionNr();
    }
    // The laps must be read before CreateItem, which takes the lap times from each session.
    app.ReadListedLaps(withLaps);

    for (size_t c = 0; c < m_courses.size(); ++c) {
        TReplayCourse& course = m_courses[c];
        QString kind, description, difficulty, place;
        try {
            // Read from the diary: the courses the program holds are only those a course search found.
            app.LookupCourse(course.Nr, kind, description, difficulty, course.Distance, place);
            app.LookupLaps(course.Nr, &course.LapDistances);
            // Sets this course's distances on the replay, which CreateItem and prepare use for its
            // runners; any lookup or check exception becomes the course's Error.
            Reset();
            SetTotalDistance(course.Distance);
            SetLapDistances(course.LapDistances);
        } catch (const Exception& e) {
            course.Error = e.Message();
        }
        for (TTimeDistanceActivity* session : std::as_const(runners[c])) {
            if (progress)
                progress();
            if (!course.Error.isEmpty())
                continue;
            std::unique_ptr<TReplayItem> item = CreateItem(*session);
            if (!item)
                continue;
            // A runner with bad lap times is still kept, but its message marks the course as not
            // replayable.
            try {
                CheckLapTimes(*item);
            } catch (const Exception& e) {
                course.Error = e.Message();
            }
            course.LongestSeconds = std::max(course.LongestSeconds, item->m_totalSeconds);
            course.Items << item.get();
            m_items.push_back(std::move(item));
        }
        // A course with an error offers no runners; their items stay owned by m_items.
        if (!course.Error.isEmpty())
            course.Items.clear();
    }
    // Leaves no course's distances applied; SelectCourse sets them again.
    Reset();
}

const TReplayCourse* TReplay::Course() const
{
    return m_courseIndex >= 0 && size_t(m_courseIndex) < m_courses.size() ? &m_courses[size_t(m_courseIndex)]
                                                                            : nullptr;
}

int TReplay::LongestSeconds() const
{
    const TReplayCourse* course = Course();
    return course ? course->LongestSeconds : 0;
}

bool TReplay::SelectCourse(int index)
{
    m_bars.clear();
    m_standing.clear();
    m_speed.clear();
    m_state = rsStopped;
    m_clock = 0;
    Reset();
    // An index out of range selects no course and returns false.
    m_courseIndex = index >= 0 && size_t(index) < m_courses.size() ? index : -1;
    const TReplayCourse* course = Course();
    if (!course || !course->Error.isEmpty())
        return false;
    SetTotalDistance(course->Distance);
    SetLapDistances(course->LapDistances);
    return true;
}

void TReplay::SetState(TReplayState state)
{
    // Setting the current state again does nothing and does not recompute.
    if (state == m_state)
        return;
    m_state = state;
    // Stopping also rewinds the clock. Compute runs without pause checks and can throw the
    // course's error.
    if (state == rsStopped)
        m_clock = 0;
    Compute(false);
}

void TReplay::SetClock(int seconds)
{
    // With no course current the longest time is 0, so the clock is pinned to 0.
    m_clock = std::clamp(seconds, 0, LongestSeconds());
}

QString TReplay::ClockText(int seconds)
{
    // Example: 125 seconds gives "02.05".
    const int minutes = seconds / 60;
    return TS::PadLeft(QString::number(minutes), 2, QLatin1Char('0')) + QLatin1Char('.') +
           TS::PadLeft(QString::number(seconds % 60), 2, QLatin1Char('0'));
}

void TReplay::SetSpeedPosition(int position)
{
    m_speedPosition = std::clamp(position, 0, MaxSpeedPosition);
}

int TReplay::IntervalOf(int position)
{
    // An out-of-range position is clamped to the ends of the table, never read past it.
    return Intervals[std::clamp(position, 0, MaxSpeedPosition)];
}

int TReplay::StepOf(int position)
{
    return Steps[std::clamp(position, 0, MaxSpeedPosition)];
}

int TReplay::FactorOf(int position)
{
    return Factors[std::clamp(position, 0, MaxSpeedPosition)];
}

void TReplay::Tick()
{
    const int longest = LongestSeconds();
    if (m_state == rsForward) {
        // Forward steps stop exactly at the longest time; the state becomes rsEnd after that last
        // Compute, replacing any pause it set.
        m_clock += StepOf(m_speedPosition);
        const bool end = m_clock >= longest;
        if (end)
            m_clock = longest;
        Compute(true);
        if (end)
            m_state = rsEnd;
    } else if (m_state == rsBackward) {
        // Backward steps stop at zero; reaching it stops the replay, and a Compute without pause
        // checks redraws the bars in their stopped labels.
        m_clock = std::max(m_clock - StepOf(m_speedPosition), 0);
        Compute(true);
        if (m_clock == 0) {
            m_state = rsStopped;
            Compute(false);
        }
    }
}

void TReplay::Compute(bool pauseChecks)
{
    m_bars.clear();
    m_standing.clear();
    m_speed.clear();
    const TReplayCourse* course = Course();
    if (!course)
        return;
    // The error is raised on every Compute, so a course that cannot be replayed never draws bars.
    if (!course->Error.isEmpty())
        throw EReplay(course->Error);
    const int step = StepOf(m_speedPosition);
    bool pause = false;
    m_bars.resize(size_t(course->Items.size()));
    // Bars are indexed like the course's Items, one bar per runner.
    for (qsizetype i = course->Items.size() - 1; i >= 0; --i) {
        TReplayItem& item = *course->Items[i];
        const TReplayPoint point = PositionAtSeconds(m_clock, item);
        TReplayBar& bar = m_bars[size_t(i)];
        bar.Distance = point.Distance;
        // A finished runner is green; a running one alternates blue and sky blue by segment
        // parity; when stopped, every unfinished runner is blue with its total time.
        if (IsFinishedAt(m_clock, item)) {
            bar.Role = brGreen;
            bar.Label = item.Date + QStringLiteral(": ") + item.TotalTime + QStringLiteral(" (min)");
        } else if (m_state != rsStopped) {
            bar.Role = lapIndexAt(m_clock, item) % 2 == 0 ? brBlue : brSkyBlue;
            bar.Label = item.Date + QStringLiteral(": ") + TS::FloatToStrDec(point.Distance, 3) + QStringLiteral(" (km)");
        } else {
            bar.Role = brBlue;
            bar.Label = item.Date + QStringLiteral(": ") + item.TotalTime + QStringLiteral(" (min)");
        }
        // A runner at a marker or the finish within one step is yellow; it pauses the replay only
        // when pauseChecks is set.
        if (m_pauseAtLaps && LapEventAt(m_clock, item, step)) {
            pause = pause || pauseChecks;
            bar.Role = brYellow;
        }
        // The selected session's bar is red whatever its other role.
        if (m_selected != 0 && item.SessionNr == m_selected)
            bar.Role = brRed;
    }
    // When stopped, the lists are taken at the longest time, so they show the final order.
    const int at = m_state == rsStopped ? course->LongestSeconds : m_clock;
    StandingsAt(at, course->Items, m_standing);
    SpeedListAt(at, course->Items, m_speed);
    if (pause)
        m_state = rsPaused;
}
