/*
 * Keeps the distance, course link and laps of time-and-distance sessions, and reads and writes
 * them along with the kind table of the simple variant. Laps are read lazily. Defer enrols a
 * session in a shared TLapSource and marks it pending. The first reader that needs laps goes
 * through ensureLaps, which asks the source to fill a batch of listed sessions through ReadLapsOf
 * and falls back to the session's own query if that leaves it pending. Saving runs BeforeSave,
 * which copies place, distance and lap markers from a linked course, then the detail builders,
 * which delete and rewrite the course link and lap rows. Course helpers give the days since the
 * last session on a course, its time statistics and per-course records, and push a course's
 * changes to the sessions bound to it in one transaction.
 */
#include "ClasshieTimeDist.h"

#include "DbMisc.h"
#include "OrvelUtilNumeric.h"
#include "OrvelUtilString.h"
#include "OrvelUtilTimeDate.h"
#include "Pulses.h"
#include "SearchParams.h"

#include <QHash>
#include <algorithm>
#include <limits>

namespace
{

using Num = TOrvelUtilNumeric;
using TD = TOrvelUtilTimeDate;

// The sessions bound to the course :cnr, as the tail of a where clause.
const QStringList BoundSessions = {QStringLiteral("SessionNr in (select SessionNr"),
                                   QStringLiteral("              from TrainingSessionCourse"),
                                   QStringLiteral("              where CourseNr = :cnr)")};

} // namespace

// ---- fields ----

void TTimeDistanceActivity::AddDistanceSeries(const TPeriod& period, TSeries& buckets) const
{
    // Each stored Distance text becomes a number through StrToFloat before AddColumnSeries puts it
    // into the period's buckets.
    AddColumnSeries(period, buckets, QStringLiteral("Distance"),
                    [](const QString& text) { return TOrvelUtilNumeric::StrToFloat(text); });
}

// A distance that reads as zero is stored as empty, so "0", " 0.0 " and "0,00" (if the parser
// accepts it) all mean no distance. Blank text and text that does not parse are stored as given.
void TTimeDistanceActivity::SetDistance(const QString& text)
{
    double value = 0;
    // The trimmed text is parsed only when it is not blank. Clearing needs both a successful parse
    // and a value of exactly 0, so "abc" stays "abc" and "0.5" stays "0.5".
    if (!IsBlank(text) && Num::TryStrToFloat(text.trimmed(), value) && value == 0) {
        m_distance.clear();
        return;
    }
    m_distance = text;
}

// An empty text means no course and skips the conversion. Any other text is run through StrToInt,
// whose result is dropped, so whatever that call does with a non-number happens before the field
// changes.
void TTimeDistanceActivity::SetCourseNr(const QString& text)
{
    if (!text.isEmpty())
        Num::StrToInt(text);
    m_courseNr = text;
}

QString TTimeDistanceActivity::GetSpeed() const
{
    // Uses the session's total duration with the stored distance text, which is empty when the
    // distance was zero.
    return TD::Speed(GetDuration(), m_distance);
}

QString TTimeDistanceActivity::GetKmTime() const
{
    return TD::KmTime(GetDuration(), m_distance);
}

// Only the count that GetZoneValues returns is wanted; the id and value lists it fills are thrown
// away.
int TTimeDistanceActivity::GetZoneCount() const
{
    QList<int> ids;
    QList<int> values;
    return GetZoneValues(ids, values);
}

bool TTimeDistanceActivity::ZoneExists(int pulseId) const
{
    // With no pulse table attached, every zone counts as absent.
    return Pulses() && Pulses()->IsActive(pulseId);
}

// ---- laps ----

void TTimeDistanceActivity::SetLaps(const QStringList* times, const QStringList* distances)
{
    // The check runs before anything is assigned, so the stored laps change only once it returns.
    // Clearing the pending flag keeps a later deferred read from overwriting laps set here.
    TLaps::CheckLaps(times, distances, GetDuration(), m_distance);
    m_lapTimes = *times;
    m_lapDistances = *distances;
    m_lapsPending = false;
}

int TTimeDistanceActivity::LapCount() const
{
    // Laps may still be unread for a found session, so the count forces the read first.
    ensureLaps();
    return int(m_lapTimes.size());
}

int TTimeDistanceActivity::GetLaps(QStringList* times, QStringList* distances) const
{
    // Both output pointers are checked, each with its own error, before any lap is read.
    if (!times)
        throw EActivityLapsError(QStringLiteral("Classhie 11"));
    if (!distances)
        throw EActivityLapsError(QStringLiteral("Classhie 12"));
    ensureLaps();
    *times = m_lapTimes;
    *distances = m_lapDistances;
    return int(m_lapTimes.size());
}

QString TTimeDistanceActivity::LapSpeed(int index) const
{
    // The index is checked against both lists because the distances can be fewer than the times
    // that LapCount counts. An index out of range gives an empty text rather than an error.
    if (index < 0 || index >= LapCount() || index >= m_lapDistances.size())
        return QString();
    return TD::Speed(m_lapTimes[index], m_lapDistances[index]);
}

QString TTimeDistanceActivity::LapKmTime(int index) const
{
    if (index < 0 || index >= LapCount() || index >= m_lapDistances.size())
        return QString();
    return TD::KmTime(m_lapTimes[index], m_lapDistances[index]);
}

// Although const, this replaces the cached lap lists and clears the pending flag; it is the read
// that ensureLaps, LoadLaps and LoadDetails share. The query must be empty when it is passed in,
// since lines are only appended to it.
void TTimeDistanceActivity::readLaps(TQuery& q) const
{
    q.SQL() << QStringLiteral("select * from TrainingSessionLaps") << QStringLiteral("where SessionNr = :snr")
            << QStringLiteral("order by LapNr");
    q.SetParamInteger(QStringLiteral("snr"), GetSessionNr());
    q.Open();
    QStringList times;
    QStringList distances;
    // Rows come in LapNr order, so list position i holds lap i+1, the numbering BuildInsertDetails
    // writes back.
    for (; !q.Eof(); q.Next()) {
        times << GetFieldText(&q, QStringLiteral("LapTime"), dvkFloat);
        distances << GetFieldText(&q, QStringLiteral("LapDistance"), dvkFloat);
    }
    q.Close();
    m_lapTimes = times;
    m_lapDistances = distances;
    m_lapsPending = false;
}

// Returns at once once laps are in memory. Otherwise the source gets the first try, because it
// reads many listed sessions in one query.
void TTimeDistanceActivity::ensureLaps() const
{
    if (!m_lapsPending)
        return;
    if (m_lapSource)
        m_lapSource->Fill(GetSessionNr());
    // Fill may not have reached this session, so the flag is tested again before the
    // single-session query.
    if (m_lapsPending) {
        // A copy of a found session, or one the source no longer lists: its own laps.
        TQuery q = NewQuery();
        readLaps(q);
    }
}

// Besides the base class's deferral, the session's number is enrolled in the lap source and marked
// pending. Its laps are then read on first need, often together with its neighbours.
void TTimeDistanceActivity::Defer(const TDeferredParts& parts)
{
    TTimeActivity::Defer(parts);
    if (parts.Laps) {
        parts.Laps->Add(GetSessionNr());
        m_lapSource = parts.Laps;
        m_lapsPending = true;
    }
}

// Each call counts one batch. For the first eight calls the count passed to Following is 64; from
// the ninth call on (++m_batches gives 9, which is more than 8) it is 0.
void TLapSource::Fill(int sessionNr)
{
    constexpr int Batch = 64;
    constexpr int FullPassAfter = 8;
    // Picks out listed sessions whose laps are still pending. The dynamic_cast lets other kinds
    // through as false.
    const auto unread = [](const TActivity& s) {
        const auto* td = dynamic_cast<const TTimeDistanceActivity*>(&s);
        return td && td->m_lapsPending;
    };
    read(Following(sessionNr, ++m_batches > FullPassAfter ? 0 : Batch, unread));
}

// Keeps, in the given order, only the numbers of listed time-and-distance sessions that still wait
// for their laps. Missing numbers, other kinds and sessions already read are dropped.
QList<int> TLapSource::Unread(const QList<int>& sessionNrs) const
{
    QList<int> wanted;
    for (int nr : sessionNrs)
        // Asked of every listed row each time a chart or an export goes through them: the
        // family says what a cast would, without the cast's cost.
        if (const TActivity* s = Listed(nr);
            s && s->Family() == TActivityFamily::TimeDistance && static_cast<const TTimeDistanceActivity*>(s)->m_lapsPending)
            wanted << nr;
    return wanted;
}

// Already-read sessions are filtered out first, so asking again for the same rows costs no query.
void TLapSource::FillSessions(const QList<int>& sessionNrs, bool onCourses)
{
    read(Unread(sessionNrs), onCourses);
}

// The static_cast relies on the numbers coming through Unread or through Following with the unread
// predicate, both of which select pending time-and-distance sessions.
void TLapSource::read(const QList<int>& sessionNrs, bool onCourses)
{
    if (sessionNrs.isEmpty())
        return;
    QList<TTimeDistanceActivity*> sessions;
    sessions.reserve(sessionNrs.size());
    for (int nr : sessionNrs)
        sessions << static_cast<TTimeDistanceActivity*>(Listed(nr));
    TTimeDistanceActivity::ReadLapsOf(m_database, sessions, onCourses);
}

void TTimeDistanceActivity::LoadLaps()
{
    TQuery q = NewQuery();
    readLaps(q);
}

// Reads the laps of many sessions at once and chooses among three plans by how densely the numbers
// fill their range. Each session's lists are emptied first, so a session with no lap rows ends
// with none. Its pending flag is cleared only after every query has succeeded.
void TTimeDistanceActivity::ReadLapsOf(TDatabase* database, const QList<TTimeDistanceActivity*>& sessions,
                                       bool onCourses)
{
    QHash<int, TTimeDistanceActivity*> byNr;
    QList<int> nrs;
    byNr.reserve(sessions.size());
    nrs.reserve(sessions.size());
    for (TTimeDistanceActivity* td : sessions) {
        td->m_lapTimes.clear();
        td->m_lapDistances.clear();
        byNr.insert(td->GetSessionNr(), td);
        nrs << td->GetSessionNr();
    }
    if (nrs.isEmpty())
        return;
    // Sorting gives the lowest and highest number for the range plans and keeps each IN chunk
    // within a narrow span.
    std::sort(nrs.begin(), nrs.end());
    // Shared by both plans whose rows come ordered by SessionNr. The map is looked up only when
    // the number changes, and rows of sessions in the range but not asked for are skipped through
    // a null current.
    const auto read = [&](TQuery& q) {
        q.Open();
        TTimeDistanceActivity* current = nullptr;
        // The starting value differs from any real session number, so the first row always
        // triggers a lookup.
        int currentNr = std::numeric_limits<int>::min();
        for (; !q.Eof(); q.Next()) {
            const int nr = int(q.FieldAsInteger(QStringLiteral("SessionNr")));
            if (nr != currentNr) {
                currentNr = nr;
                current = byNr.value(nr, nullptr);
            }
            if (!current)
                continue;
            current->m_lapTimes << GetFieldText(&q, QStringLiteral("LapTime"), dvkFloat);
            current->m_lapDistances << GetFieldText(&q, QStringLiteral("LapDistance"), dvkFloat);
        }
        q.Close();
    };
    TQuery q(database);
    // Computed in 64 bits so that a wide spread of numbers cannot overflow int. The plans compare
    // 32 times the count with it. For example, 100 sessions in 1000..3000 give a span of 2001, and
    // 3200 >= 2001 selects a range read. 10 sessions spread over 1..10000 give 320, which selects
    // the IN lists.
    const qint64 span = qint64(nrs.last()) - nrs.first() + 1;
    // Only sessions with a course link in the range get laps in this plan. A listed session
    // without a link ends with empty lists, so this plan is for lists of sessions on a course.
    if (onCourses && qint64(nrs.size()) * 32 >= span) {
        // Sessions on a course are a few of those in the range: the course links lead, and each
        // finds its laps by the key ("+ 0" keeps the engine from leading with the laps instead).
        // The rows come in no promised order; each session's laps are put in order here, which
        // costs less than the engine's sort of them all.
        struct TLapRow {
            // The lap number, kept only for sorting each session's laps.
            int Nr;
            QString Time, Distance;
        };
        QHash<TTimeDistanceActivity*, QList<TLapRow>> laps;
        q.SQL() << QStringLiteral("select c.SessionNr, l.LapNr, l.LapDistance, l.LapTime")
                << QStringLiteral("from TrainingSessionCourse c join TrainingSessionLaps l on l.SessionNr = c.SessionNr + 0")
                << QStringLiteral("where c.SessionNr between :lo and :hi");
        q.SetParamInteger(QStringLiteral("lo"), nrs.first());
        q.SetParamInteger(QStringLiteral("hi"), nrs.last());
        q.Open();
        // Column 0 is the session number and column 1 the lap number. Course sessions in the range
        // that were not asked for find no entry in the map and are dropped.
        for (; !q.Eof(); q.Next())
            if (TTimeDistanceActivity* td = byNr.value(int(q.Fields(0).toLongLong()), nullptr))
                laps[td] << TLapRow{q.Fields(1).toInt(), GetFieldText(&q, QStringLiteral("LapTime"), dvkFloat),
                                    GetFieldText(&q, QStringLiteral("LapDistance"), dvkFloat)};
        q.Close();
        for (auto it = laps.begin(); it != laps.end(); ++it) {
            // Sorting per session by lap number gives the same order the other plans get from the
            // order by.
            std::sort(it->begin(), it->end(), [](const TLapRow& a, const TLapRow& b) { return a.Nr < b.Nr; });
            for (const TLapRow& lap : std::as_const(*it)) {
                it.key()->m_lapTimes << lap.Time;
                it.key()->m_lapDistances << lap.Distance;
            }
        }
    } else if (qint64(nrs.size()) * 32 >= span) {
        // Laps belong to time-and-distance sessions only, and the found ones may be of several
        // kinds: one ordered pass over the range, keeping the laps of the sessions found.
        q.SQL() << QStringLiteral("select SessionNr, LapDistance, LapTime") << QStringLiteral("from TrainingSessionLaps")
                << QStringLiteral("where SessionNr between :lo and :hi") << QStringLiteral("order by SessionNr, LapNr");
        q.SetParamInteger(QStringLiteral("lo"), nrs.first());
        q.SetParamInteger(QStringLiteral("hi"), nrs.last());
        read(q);
    } else {
        // Each IN list holds at most 500 numbers. For example, 1200 sparse sessions give three
        // queries, of 500, 500 and 200 numbers.
        constexpr int Chunk = 500;
        for (qsizetype from = 0; from < nrs.size(); from += Chunk) {
            // The query object is reused, so each chunk starts from an empty statement and empty
            // parameters.
            q.Clear();
            q.SQL() << QStringLiteral("select SessionNr, LapDistance, LapTime")
                    << QStringLiteral("from TrainingSessionLaps")
                    << QStringLiteral("where SessionNr in ") + NumberParams(q, nrs.mid(from, Chunk))
                    << QStringLiteral("order by SessionNr, LapNr");
            read(q);
        }
    }
    // Only a whole read counts: a failed one leaves them all to be asked again.
    for (TTimeDistanceActivity* td : sessions)
        td->m_lapsPending = false;
}

// ---- persistence ----

void TTimeDistanceActivity::BeforeSave()
{
    // A found session's laps are in the diary only until the save rewrites them.
    ensureLaps();
    // Without a course the session's own place, distance and laps are saved as entered.
    if (m_courseNr.isEmpty())
        return;
    // The course decides place, distance and lap markers; the lap times stay the session's.
    TQuery q = NewQuery();
    q.SQL() << QStringLiteral("select CoursePlace, CourseDistance") << QStringLiteral("from CourseDescription")
            << QStringLiteral("where CourseNr = :cnr");
    q.SetParamInteger(QStringLiteral("cnr"), Num::StrToInt(m_courseNr));
    q.Open();
    // An unknown course number aborts the save before any field has changed.
    if (q.Eof())
        throw ECourse(QStringLiteral("CourseCl 01"));
    const QString place = GetFieldText(&q, QStringLiteral("CoursePlace"), dvkText);
    const QString distance = GetFieldText(&q, QStringLiteral("CourseDistance"), dvkFloat);
    q.Clear();
    q.SQL() << QStringLiteral("select CourseDistance") << QStringLiteral("from CourseDescriptionLaps")
            << QStringLiteral("where CourseNr = :cnr") << QStringLiteral("order by CourseLapNr");
    q.SetParamInteger(QStringLiteral("cnr"), Num::StrToInt(m_courseNr));
    q.Open();
    QStringList laps;
    for (; !q.Eof(); q.Next())
        laps << GetFieldText(&q, QStringLiteral("CourseDistance"), dvkFloat);
    q.Close();
    // Only the place is replaced; date, comment and weight are passed back unchanged.
    SetMain(GetDate(), place, GetComment(), GetWeight());
    // Goes through SetDistance, so a course distance of zero becomes an empty distance.
    SetDistance(distance);
    // The markers replace the lap distances while the lap times stay. If the counts then differ,
    // BuildInsertDetails refuses the save.
    m_lapDistances = laps;
}

// Lap rows are executed here one at a time, numbered from 1. The course link insert is only built
// into q for the caller to run, and q is left empty when there is no course.
void TTimeDistanceActivity::BuildInsertDetails(TQuery& q)
{
    // Lap times are only written beside distances. A course whose markers were all removed
    // leaves none, and its times must not vanish with the save: the save is refused instead, as
    // for any other count of markers that does not fit the times.
    ensureLaps();
    // Times with no distances at all are an error only if some time is not blank, so an all-blank
    // list of times is dropped silently.
    if (m_lapDistances.isEmpty() &&
        std::any_of(m_lapTimes.cbegin(), m_lapTimes.cend(), [](const QString& t) { return !IsBlank(t); }))
        throw EActivityLapsError(QStringLiteral("Classhie 14"));
    if (!m_lapDistances.isEmpty()) {
        if (m_lapDistances.size() != m_lapTimes.size())
            throw EActivityLapsError(QStringLiteral("Classhie 14"));
        for (int i = 0; i < m_lapDistances.size(); ++i) {
            q.Clear();
            q.SQL() << QStringLiteral("insert into TrainingSessionLaps")
                    << QStringLiteral("(SessionNr, LapNr, LapDistance, LapTime)") << QStringLiteral("values(:snr, ");
            q.SetParamInteger(QStringLiteral("snr"), GetSessionNr());
            // The lap number is written from the position, so i = 0 becomes lap 1, matching the
            // LapNr order readLaps uses.
            AddValueItem(&q, QStringLiteral("lnr"), dvkInteger, QLatin1Char(','), false,
                         TOrvelUtilString::FloatToStrDec(i + 1, 0));
            AddValueItem(&q, QStringLiteral("dist"), dvkFloat, QLatin1Char(','), true, m_lapDistances[i].trimmed());
            AddValueItem(&q, QStringLiteral("time"), dvkFloat, QLatin1Char(')'), true, m_lapTimes[i].trimmed());
            ExecOneRow(q);
        }
        q.Clear();
    }
    if (!m_courseNr.isEmpty()) {
        q.SQL() << QStringLiteral("insert into TrainingSessionCourse") << QStringLiteral("(SessionNr, CourseNr)")
                << QStringLiteral("values(:snr, :cnr)");
        q.SetParamInteger(QStringLiteral("snr"), GetSessionNr());
        q.SetParamInteger(QStringLiteral("cnr"), Num::StrToInt(m_courseNr));
    }
}

void TTimeDistanceActivity::LoadDetails(TQuery& q)
{
    q.SQL() << QStringLiteral("select * from TrainingsessionCourse") << QStringLiteral("where SessionNr = :snr");
    q.SetParamInteger(QStringLiteral("snr"), GetSessionNr());
    q.Open();
    // A session without a link row gets an empty course number, which SetCourseNr accepts without
    // conversion.
    const QString course = q.Eof() ? QString() : GetFieldText(&q, QStringLiteral("CourseNr"), dvkInteger);
    // Clearing is needed because readLaps appends its statement to the same query.
    q.Clear();
    SetCourseNr(course);
    readLaps(q);
}

void TTimeDistanceActivity::UpdateDetails(TQuery& q)
{
    // The laps must be in memory before their rows are deleted. A deferred read after the delete
    // would find nothing, and the reinsert would write no laps.
    ensureLaps();
    // BuildDeleteDetails already executes the course-link delete and leaves the lap delete in q,
    // which ExecAny runs here.
    BuildDeleteDetails(q);
    ExecAny(q);
    q.Clear();
    BuildInsertDetails(q);
}

void TTimeDistanceActivity::BuildDeleteDetails(TQuery& q)
{
    // Executed at once, unlike the lap delete that follows, which is left in q for the caller.
    q.SQL() << QStringLiteral("delete from TrainingsessionCourse") << QStringLiteral("where SessionNr = :snr");
    q.SetParamInteger(QStringLiteral("snr"), GetSessionNr());
    q.ExecSQL();
    q.Clear();
    q.SQL() << QStringLiteral("delete from TrainingSessionLaps") << QStringLiteral("where SessionNr = :snr");
    q.SetParamInteger(QStringLiteral("snr"), GetSessionNr());
}

void TTimeDistanceActivity::ReadFoundRow(TQuery& q, TActivity* found) const
{
    TTimeActivity::ReadFoundRow(q, found);
    // The found object is cast to this class, so it must be a time-and-distance session. Its
    // distance goes through the zero rule of SetDistance.
    static_cast<TTimeDistanceActivity*>(found)->SetDistance(GetFieldText(&q, QStringLiteral("Distance"), dvkFloat));
}

// ---- courses ----

int TTimeDistanceActivity::DaysSinceCourse(const QString& courseNr, const QString& date) const
{
    // Gives the days from the latest session on the course, on or before the date, up to that
    // date, or -1 when there is none. For example, a last session three days earlier gives 3, and
    // a session on the date itself gives 0.
    const QDate until = TD::StrToDate(date);
    TQuery q = NewQuery();
    q.SQL() << QStringLiteral("select SessionDate from TrainingSession ts, TrainingSessionCourse tsc")
            << QStringLiteral("where ts.SessionNr = tsc.SessionNr") << QStringLiteral("and CourseNr = :cnr");
    // An empty course number is queried as course 0.
    q.SetParamInteger(QStringLiteral("cnr"), courseNr.isEmpty() ? 0 : Num::StrToInt(courseNr));
    AddSearch(&q, QStringLiteral("SessionDate"), dsoAtMost, false, date, dvkDate, QStringLiteral("sd"));
    q.SQL() << QStringLiteral("order by SessionDate desc");
    q.Open();
    const int days = q.Eof() ? -1 : int(q.FieldAsDate(QStringLiteral("SessionDate")).daysTo(until));
    q.Close();
    return days;
}

void TTimeDistanceActivity::GetCourseStats(const QString& courseNr, const QString& date, TCourseStats& stats) const
{
    // Starts from empty statistics so that nothing from an earlier call survives.
    stats = TCourseStats();
    TQuery q = NewQuery();
    q.SQL() << QStringLiteral("select ts.SessionDate, ta.Duration")
            << QStringLiteral("from TrainingSession ts, TrainingSessionCourse tsc, ") + m_tableName +
                   QStringLiteral(" ta")
            << QStringLiteral("where ts.SessionNr = tsc.SessionNr") << QStringLiteral("and ts.SessionNr = ta.nr")
            << QStringLiteral("and CourseNr = :cnr");
    q.SetParamInteger(QStringLiteral("cnr"), courseNr.isEmpty() ? 0 : Num::StrToInt(courseNr));
    AddSearch(&q, QStringLiteral("SessionDate"), dsoAtMost, false, date, dvkDate, QStringLiteral("sd"));
    // Newest first, so the first five timed rows fill the last-sessions slots, and ties in best or
    // worst keep the newer session because the comparisons are strict.
    q.SQL() << QStringLiteral("order by SessionDate desc");
    q.Open();
    int k = 0;
    qint64 total = 0;
    int best = 0;
    int worst = 0;
    for (; !q.Eof(); q.Next()) {
        const QString day = GetFieldText(&q, QStringLiteral("SessionDate"), dvkDate);
        const QString duration = GetFieldText(&q, QStringLiteral("Duration"), dvkFloat);
        int seconds = 0;
        if (!duration.isEmpty()) {
            // A time that does not convert is skipped entirely: no last slot, no best or worst, no
            // average.
            try {
                seconds = TD::TimeToSeconds(duration);
            } catch (const Exception&) {
                continue; // a stored time that is not a time counts nowhere, the rest still does
            }
        }
        if (k < 5) {
            // A row without a duration holds the pair only until the next row.
            stats.LastDate[k] = day;
            stats.LastTime[k] = duration;
        }
        if (duration.isEmpty())
            continue;
        if (stats.BestTime.isEmpty() || seconds < best) {
            best = seconds;
            stats.BestTime = duration;
            stats.BestDate = day;
        }
        if (stats.WorstTime.isEmpty() || seconds > worst) {
            worst = seconds;
            stats.WorstTime = duration;
            stats.WorstDate = day;
        }
        // k counts only rows with a duration, and the average uses integer division. For example,
        // 600, 620 and 700 seconds give 1920 / 3 = 640 seconds.
        total += seconds;
        ++k;
    }
    q.Close();
    if (k > 0)
        stats.AverageTime = TD::SecondsToTime(total / k);
}

// Relies on the kind's records query being ordered by course and then by duration. The first row
// of each course is its fastest, and the item is built from that row alone. The rest of the
// course's rows only add to the count.
void TTimeDistanceActivity::CourseRecords(QList<TTDRecordItem>& list, int minCount) const
{
    TQuery q = NewQuery();
    AddCourseRecordsQuery(q);
    q.Open();
    TTDRecordItem item;
    int count = 0;
    QString course;
    const auto finish = [&] {
        // A course is reported only with at least minCount sessions and at least one. For example,
        // three sessions with minCount 3 give an item with Count "3", while minCount 4 gives
        // nothing.
        if (count > 0 && count >= minCount) {
            item.Count = TOrvelUtilString::FloatToStrDec(count, 0);
            list.append(item);
        }
    };
    try {
        for (; !q.Eof(); q.Next()) {
            const QString nr = GetFieldText(&q, QStringLiteral("coursenr"), dvkInteger);
            // count is 0 only on the first row, so the first course always starts a new item,
            // after finish has appended nothing.
            if (count == 0 || nr != course) {
                finish();
                course = nr;
                count = 0;
                item = TTDRecordItem();
                item.Date = GetFieldText(&q, QStringLiteral("sessiondate"), dvkDate);
                item.ActivityName = GetActivityName();
                item.Place = GetFieldText(&q, QStringLiteral("sessionplace"), dvkText);
                item.Distance = GetFieldText(&q, QStringLiteral("distance"), dvkFloat);
                item.Duration = GetFieldText(&q, QStringLiteral("duration"), dvkFloat);
                item.Speed = TD::Speed(item.Duration, item.Distance);
                item.KmTime = TD::KmTime(item.Duration, item.Distance);
            }
            ++count;
        }
        finish();
    } catch (...) {
        q.Close();
        throw;
    }
    q.Close();
}

int TTimeDistanceActivity::PropagateCourseSameLaps(int courseNr, const QString& place,
                                                   const QStringList& lapDistances, const QString& distance)
{
    // Keeps each session's lap rows and only rewrites their distances.
    return propagate(courseNr, place, lapDistances, distance, false);
}

int TTimeDistanceActivity::PropagateCourseNewLaps(int courseNr, const QString& place,
                                                  const QStringList& lapDistances, const QString& distance)
{
    // Replaces the lap rows with the new markers and carries over each time whose distance still
    // matches a marker.
    return propagate(courseNr, place, lapDistances, distance, true);
}

int TTimeDistanceActivity::propagate(int courseNr, const QString& place, const QStringList& lapDistances,
                                     const QString& distance, bool newLaps)
{
    // Every value is read before anything is written, so a bad text changes nothing.
    QStringList laps;
    // Each marker is normalised to two decimals. A text that does not convert shows up as an empty
    // entry and stops everything before the transaction starts.
    for (const QString& lap : lapDistances)
        laps << TOrvelUtilString::StrToStrDec(lap, 2);
    if (laps.contains(QString()))
        throw EConvertError(QStringLiteral("Ogiltig mellandistans"));
    // The distance is converted only to check it; the update later binds the trimmed text.
    if (!IsBlank(distance))
        Num::StrToFloat(distance.trimmed());

    TQuery q = NewQuery();
    TDatabase* db = Database();
    // A transaction the caller has already opened is left to the caller to commit or roll back;
    // only one started here is ended here.
    const bool own = !db->InTransaction();
    if (own)
        db->StartTransaction();
    try {
        const auto bindCourse = [&] { q.SetParamInteger(QStringLiteral("cnr"), courseNr); };

        q.SQL() << QStringLiteral("update TrainingSession set");
        AddSetItem(&q, QStringLiteral("SessionPlace"), QStringLiteral("sp"), QStringLiteral(" "), false, place, dvkText);
        // Only sessions whose place differs are updated.
        q.SQL() << QStringLiteral("where SessionPlace <> :pl and") << BoundSessions;
        SetParam(&q, QStringLiteral("pl"), dvkText, false, place);
        bindCourse();
        q.ExecSQL();

        // "is distinct from" so that sessions stored without a distance get the course's too.
        q.Clear();
        q.SQL() << QStringLiteral("update ") + m_tableName + QStringLiteral(" set");
        AddSetItem(&q, QStringLiteral("Distance"), QStringLiteral("tdtd"), QStringLiteral(" "), true,
                   distance.trimmed(), dvkFloat);
        q.SQL() << QStringLiteral("where Distance is distinct from cast(:tdtdold as double precision) and")
                << QStringLiteral("Nr in (select SessionNr") << QStringLiteral("       from TrainingsessionCourse")
                << QStringLiteral("       where CourseNr = :cnr)");
        // A blank distance is compared with null, so only sessions that already have a distance
        // count as different.
        if (IsBlank(distance))
            q.SetParamNull(QStringLiteral("tdtdold"));
        else
            SetParam(&q, QStringLiteral("tdtdold"), dvkFloat, false, distance.trimmed());
        bindCourse();
        q.ExecSQL();

        // Only lap numbers 1 to n of the new markers are updated. Rows are neither added nor
        // removed, so a session keeps any laps beyond n.
        if (!laps.isEmpty() && !newLaps) {
            for (int i = 0; i < laps.size(); ++i) {
                q.Clear();
                q.SQL() << QStringLiteral("update TrainingSessionLaps set") << QStringLiteral("LapDistance = :dist")
                        << QStringLiteral("where LapNr = :lapnr and") << BoundSessions;
                SetParam(&q, QStringLiteral("dist"), dvkFloat, false, laps[i]);
                q.SetParamInteger(QStringLiteral("lapnr"), i + 1);
                bindCourse();
                q.ExecSQL();
            }
        } else if (!laps.isEmpty()) {
            q.Clear();
            // Moving the old laps above 100 lets them sit beside the new laps 1 to n. The old and
            // new rows stay apart only while lap numbers remain below 100.
            q.SQL() << QStringLiteral("update TrainingSessionLaps set") << QStringLiteral("LapNr = LapNr + 100")
                    << QStringLiteral("where ") + BoundSessions.join(QLatin1Char('\n'));
            bindCourse();
            q.ExecSQL();
            for (int i = 0; i < laps.size(); ++i) {
                q.Clear();
                // Inserts one row with an empty time for every session bound to the course, for
                // each new marker.
                q.SQL() << QStringLiteral("insert into TrainingSessionLaps")
                        << QStringLiteral("(SessionNr, LapNr, LapDistance, LapTime)")
                        << QStringLiteral("select SessionNr, cast(:lnr as integer), ")
                        << QStringLiteral("cast(:dist as double precision), null as LapTime")
                        << QStringLiteral("from TrainingSessionCourse") << QStringLiteral("     where CourseNr = :cnr");
                q.SetParamInteger(QStringLiteral("lnr"), i + 1);
                SetParam(&q, QStringLiteral("dist"), dvkFloat, false, laps[i]);
                bindCourse();
                q.ExecSQL();
            }
            q.Clear();
            // Pairs each old lap that has a positive time with the new lap of the same session and
            // the same distance. For example, old laps 1.00 at 300 s and 2.00 at 310 s, with new
            // markers 1.00, 1.50 and 2.00, give lap 1 300 s, lap 3 310 s and lap 2 no time.
            q.SQL() << QStringLiteral("select a.SessionNr, a.LapDistance, a.LapTime")
                    << QStringLiteral("from TrainingSessionLaps a, TrainingSessionLaps b")
                    << QStringLiteral("where a.LapNr > 100 and") << QStringLiteral("b.LapNr < 100 and")
                    << QStringLiteral("a.SessionNr = b.SessionNr and") << QStringLiteral("a.LapDistance = b.LapDistance and")
                    << QStringLiteral("a.LapTime > 0 and") << QStringLiteral("a.SessionNr in (select SessionNr")
                    << QStringLiteral("    from TrainingSessionCourse") << QStringLiteral("    where CourseNr = :cnr)");
            bindCourse();
            q.Open();
            // A second query is needed because q is still open on the pairs while each update
            // runs.
            TQuery u = NewQuery();
            for (; !q.Eof(); q.Next()) {
                u.Clear();
                u.SQL() << QStringLiteral("update TrainingSessionLaps set") << QStringLiteral("LapTime = :time")
                        << QStringLiteral("where SessionNr = :snr and") << QStringLiteral("LapNr < 100 and")
                        << QStringLiteral("LapDistance = :dist");
                u.SetParamFloat(QStringLiteral("time"), q.FieldAsFloat(QStringLiteral("LapTime")));
                u.SetParamInteger(QStringLiteral("snr"), q.FieldAsInteger(QStringLiteral("SessionNr")));
                u.SetParamFloat(QStringLiteral("dist"), q.FieldAsFloat(QStringLiteral("LapDistance")));
                u.ExecSQL();
            }
            q.Close();
            // Only the renumbered laps of this course's sessions: no other session is touched.
            q.Clear();
            q.SQL() << QStringLiteral("delete from TrainingSessionLaps") << QStringLiteral("where LapNr > 100 and")
                    << BoundSessions;
            bindCourse();
            q.ExecSQL();
        }

        q.Clear();
        // The result is the number of sessions bound to the course, whether or not any of them
        // changed.
        q.SQL() << QStringLiteral("select count(*) as n") << QStringLiteral("from TrainingSessionCourse")
                << QStringLiteral("     where CourseNr = :cnr");
        bindCourse();
        q.Open();
        const int bound = int(q.FieldAsInteger(QStringLiteral("n")));
        q.Close();
        if (own)
            db->Commit();
        return bound;
    } catch (...) {
        if (own)
            db->Rollback();
        throw;
    }
}

// ---- the kind table ----

void TSimpleTimeDistActivity::BuildInsertKind(TQuery& q)
{
    // The duration and distance are trimmed before binding; the comment is bound as it is.
    q.SQL() << QStringLiteral("insert into ") + m_tableName << QStringLiteral("(Nr, Duration, Distance, Comment)")
            << QStringLiteral("values(:tdtnr,");
    q.SetParamInteger(QStringLiteral("tdtnr"), GetSessionNr());
    AddValueItem(&q, QStringLiteral("tdtt"), dvkFloat, QLatin1Char(','), true, GetDuration().trimmed());
    AddValueItem(&q, QStringLiteral("tdtd"), dvkFloat, QLatin1Char(','), true, GetDistance().trimmed());
    AddValueItem(&q, QStringLiteral("tdtc"), dvkText, QLatin1Char(')'), false, GetKindComment());
}

void TSimpleTimeDistActivity::LoadKind(TQuery& q)
{
    q.SQL() << QStringLiteral("select * from ") + m_tableName << QStringLiteral("where Nr = :tdtnr");
    q.SetParamInteger(QStringLiteral("tdtnr"), GetSessionNr());
    q.Open();
    // The distance goes through SetDistance, so a stored 0 loads as an empty distance.
    SetDuration(GetFieldText(&q, QStringLiteral("Duration"), dvkFloat));
    SetDistance(GetFieldText(&q, QStringLiteral("Distance"), dvkFloat));
    SetKindComment(GetFieldText(&q, QStringLiteral("Comment"), dvkText));
    q.Close();
}

void TSimpleTimeDistActivity::BuildUpdateKind(TQuery& q)
{
    q.SQL() << QStringLiteral("update ") + m_tableName + QStringLiteral(" set");
    AddSetItem(&q, QStringLiteral("Duration"), QStringLiteral("tdtt"), QStringLiteral(","), true,
               GetDuration().trimmed(), dvkFloat);
    AddSetItem(&q, QStringLiteral("Distance"), QStringLiteral("tdtd"), QStringLiteral(","), true,
               GetDistance().trimmed(), dvkFloat);
    AddSetItem(&q, QStringLiteral("Comment"), QStringLiteral("tdtc"), QStringLiteral(" "), false, GetKindComment(),
               dvkText);
    q.SQL() << QStringLiteral("where Nr = :tdtnr");
    q.SetParamInteger(QStringLiteral("tdtnr"), GetSessionNr());
}

void TSimpleTimeDistActivity::BuildDeleteKind(TQuery& q)
{
    q.SQL() << QStringLiteral("delete from ") + m_tableName << QStringLiteral("where Nr = :tdtnr");
    q.SetParamInteger(QStringLiteral("tdtnr"), GetSessionNr());
}

void TSimpleTimeDistActivity::Search(const TSearchParams& criteria, QList<int>& foundNrs)
{
    TQuery q = NewQuery();
    // An empty course number searches all sessions of the kind without joining the course table.
    const bool byCourse = !criteria.CourseNr.isEmpty();
    // With the course table joined, SessionNr is in two tables and must be qualified.
    AddSelectList(q, byCourse ? QStringLiteral("ts.SessionNr") : QStringLiteral("SessionNr"));
    q.SQL() << QStringLiteral(", Distance, Duration");
    if (byCourse) {
        q.SQL() << QStringLiteral("from TrainingSession ts, TrainingSessionCourse tc, ") + m_tableName
                << QStringLiteral("where ts.SessionNr = Nr and") << QStringLiteral("      ts.SessionNr = tc.SessionNr and")
                << QStringLiteral("      CourseNr = :cnr");
        q.SetParamInteger(QStringLiteral("cnr"), Num::StrToInt(criteria.CourseNr));
    } else {
        q.SQL() << QStringLiteral("from TrainingSession, ") + m_tableName << QStringLiteral("where SessionNr = Nr");
    }
    AddCommonConditions(q, criteria);
    AddSearch(&q, QStringLiteral("Distance"), dsoAtLeast, true, criteria.TDTDistanceFrom, dvkFloat,
              QStringLiteral("tdtd1"));
    AddSearch(&q, QStringLiteral("Distance"), dsoAtMost, true, criteria.TDTDistanceTo, dvkFloat,
              QStringLiteral("tdtd2"));
    AddSearch(&q, QStringLiteral("Duration"), dsoAtLeast, true, criteria.TDTDurationFrom, dvkFloat,
              QStringLiteral("tdtt1"));
    AddSearch(&q, QStringLiteral("Duration"), dsoAtMost, true, criteria.TDTDurationTo, dvkFloat,
              QStringLiteral("tdtt2"));
    // Course searches pass their own order of date and then session number, since the qualified
    // ts.sessionnr is needed once two tables hold the column.
    if (byCourse)
        RunSearch(q, foundNrs, QStringLiteral("order by sessiondate, ts.sessionnr"));
    else
        RunSearch(q, foundNrs);
}

void TSimpleTimeDistActivity::AddSummaryQuery(TQuery& q, const TVitrakSettingsRec& settings)
{
    // Mode 0 sums distances with two decimals and modes 1 and 2 sum durations. Any other value
    // counts sessions with no decimals.
    switch (settings.SummaryTDT) {
    case 0:
        AddKindValueQuery(q, QStringLiteral("Distance"));
        SetSummaryDecimals(2);
        break;
    case 1:
    case 2:
        AddKindValueQuery(q, QStringLiteral("Duration"));
        break;
    default:
        AddCountQuery(q);
        SetSummaryDecimals(0);
        break;
    }
}

// SummaryTDT counts 0 distance, 1 hours, 2 minutes, 3 sessions; the time family's helpers count
// 0 hours, 1 minutes and anything else as a plain number.
static int TimeMode(int summaryTDT)
{
    // Traced: 1 gives 0, 2 gives 1, and 0 or 3 give 2. A distance sum (mode 0) is therefore read
    // as a plain number by TimeSummaryValue.
    return summaryTDT == 1 ? 0 : summaryTDT == 2 ? 1 : 2;
}

double TSimpleTimeDistActivity::SummaryValue(const QString& text, const TVitrakSettingsRec& settings) const
{
    return TimeSummaryValue(text, TimeMode(settings.SummaryTDT));
}

void TSimpleTimeDistActivity::FormatSummary(const QString& numberText, const TVitrakSettingsRec& settings,
                                            QString& result) const
{
    // A distance sum is shown with two decimals. Every other mode goes through the time family's
    // text with the mapped mode.
    if (settings.SummaryTDT == 0)
        result = TOrvelUtilString::FloatToStrDec(Num::StrToFloat(numberText), 2);
    else
        result = TimeSummaryText(numberText, TimeMode(settings.SummaryTDT));
}

void TSimpleTimeDistActivity::AddCourseRecordsQuery(TQuery& q) const
{
    // Sessions without a duration are left out, so they can neither lead a course's rows nor be
    // counted in its records.
    q.SQL() << QStringLiteral("select sessiondate, sessionplace, distance, duration, coursenr")
            << QStringLiteral("from trainingsession a, trainingsessioncourse b, ") + m_tableName + QStringLiteral(" c")
            << QStringLiteral("where a.sessionnr = b.sessionnr and")
            << QStringLiteral("a.sessionnr = c.nr and duration is not null") << QStringLiteral("order by coursenr, duration");
}
