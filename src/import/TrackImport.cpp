/*
 * Turns GPS and watch recordings into diary sessions in two stages. Planning (PlanFiles, PlanFile,
 * PlanData, PlanSession) reads each file through the format readers and converts every track
 * session into a TPlannedSession of texts, laps and zone minutes, catching any error into the
 * file's plan. TTrackImporter::MarkDuplicates then compares the planned sessions with imported
 * ones already in the database. StoreAll writes the included sessions, one savepoint per file,
 * inside transactions committed about once a second. TSportMap maps a file's sport names to
 * activity codes, with registry values over built-in defaults.
 */
#include "TrackImport.h"

#include "ActFactory.h"
#include "ClasshieTimeDist.h"
#include "Database.h"
#include "DefReg.h"
#include "FitReader.h"
#include "OrvelUtilString.h"
#include "OrvelUtilTimeDate.h"
#include "Pulses.h"
#include "RegistryKeys.h"
#include "XmlTrackReader.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace
{
// Registry subkey whose value names are sport names and whose values are activity codes.
const QString SportsKey = RegKeys::Sub(QStringLiteral("ImportSports"));

// Samples further apart than this are a pause, not time spent in a zone.
constexpr qint64 ZoneGapSeconds = 60;
// A watch's clock may run a little ahead of the computer's.
constexpr qint64 FutureSlackSeconds = 3600;

// Metres to kilometres with three decimals, so whole metres keep their value in the text.
QString Km(double metres)
{
    return TOrvelUtilString::FloatToStrDec(metres / 1000.0, 3);
}

// UTC seconds to local wall time, which is what the diary's date and start time show.
QDateTime Local(qint64 t)
{
    return QDateTime::fromSecsSinceEpoch(t).toLocalTime();
}

// Keeps at most TLaps::MaxLaps markers, taking every n-th so they still span the session.
void Thin(QList<std::pair<qint64, double>>& markers)
{
    // For example, with a limit of 100 and 250 markers the step is 3, and indices 2, 5, …, 248 are
    // kept, 83 in all. Starting at step - 1 drops early markers rather than late ones.
    if (markers.size() <= TLaps::MaxLaps)
        return;
    const qsizetype step = (markers.size() + TLaps::MaxLaps - 1) / TLaps::MaxLaps;
    QList<std::pair<qint64, double>> kept;
    for (qsizetype i = step - 1; i < markers.size(); i += step)
        kept.append(markers.at(i));
    markers = kept;
}

// The session's refusals carry codes for the entry page; the report says them in words.
QString RefusalText(const Exception& e)
{
    // Known lap refusals get their own wording; anything else falls back to the exception's own
    // message.
    if (dynamic_cast<const EActivityLapsOrder*>(&e))
        return QStringLiteral("varvens distanser är inte i stigande ordning");
    if (dynamic_cast<const EActivityLapsDist*>(&e))
        return QStringLiteral("varvens distanser når passets distans");
    if (dynamic_cast<const EActivityLapsDurOrder*>(&e))
        return QStringLiteral("varvens tider är inte i stigande ordning");
    if (dynamic_cast<const EActivityLapsDur*>(&e))
        return QStringLiteral("varvens tider når passets tid");
    return e.Message();
}

int SecondsOf(const QString& hhmmss)
{
    // Returns -1 for text that is not hh:mm:ss, which MarkDuplicates skips when comparing.
    const QTime t = QTime::fromString(hhmmss, QStringLiteral("hh:mm:ss"));
    return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : -1;
}
} // namespace

TSportMap TSportMap::Defaults()
{
    TSportMap m;
    // Keys are lower case, as the readers give sport names, and several spellings map to one code.
    const char* pairs[][2] = {{"running", "RUN"},        {"run", "RUN"},
                              {"cycling", "BIK"},        {"biking", "BIK"},
                              {"bike", "BIK"},           {"cross_country_skiing", "SKI"},
                              {"skiing", "SKI"},         {"swimming", "SWI"},
                              {"inline_skating", "INL"}, {"inline", "INL"}};
    for (const auto& p : pairs)
        m.Set(QString::fromLatin1(p[0]), QString::fromLatin1(p[1]));
    return m;
}

TSportMap TSportMap::Load()
{
    // Registry values override the defaults by name, and a blank value keeps the default. A
    // missing key leaves only the defaults.
    TSportMap m = Defaults();
    TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
    if (!reg.OpenKey(SportsKey, false))
        return m;
    for (const QString& name : reg.GetValueNames()) {
        const QString code = reg.ReadStringDef(name, QString()).trimmed();
        if (!code.isEmpty())
            m.Set(name, code);
    }
    return m;
}

void TSportMap::Save() const
{
    TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
    // Every mapping is written, defaults included. If the key cannot be opened nothing is saved
    // and no error is raised.
    if (!reg.OpenKey(SportsKey, true))
        return;
    for (auto it = m_codes.cbegin(); it != m_codes.cend(); ++it)
        reg.WriteString(it.key(), it.value());
}

TTrackFile ReadTrackData(const QByteArray& data)
{
    if (data.isEmpty())
        throw ETrackError(QStringLiteral("tom fil"));
    // FIT is known by ".FIT" at bytes 8 to 11, so it is tested before the text formats.
    if (data.size() >= 12 && data.mid(8, 4) == ".FIT")
        return ReadFit(data);
    // The root element names the format; skip a byte-order mark, the declaration and comments.
    const QByteArray head = data.left(4096);
    const qsizetype gpx = head.indexOf("<gpx");
    const qsizetype tcx = head.indexOf("<TrainingCenterDatabase");
    // When both root elements appear within the first 4096 bytes, the earlier one decides.
    if (gpx >= 0 && (tcx < 0 || gpx < tcx))
        return ReadGpx(data);
    if (tcx >= 0)
        return ReadTcx(data);
    if (data.size() >= 1 && (quint8(data.at(0)) == 12 || quint8(data.at(0)) == 14))
        return ReadFit(data); // a FIT header whose mark is damaged: let the reader name it
    throw ETrackError(QStringLiteral("okänt filformat: varken GPX, TCX eller FIT"));
}

// The file's bytes, refused before reading when it is larger than any recording could be.
static QByteArray ReadLimited(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ETrackError(QStringLiteral("kunde inte öppna filen: ") + file.errorString());
    // The size is checked before reading, so an oversized file is never loaded. The message shows
    // whole megabytes, rounded down.
    if (file.size() > MaxTrackFileBytes)
        throw ETrackError(QStringLiteral("filen är för stor (%1 MB, högst %2 MB)")
                              .arg(file.size() / (1024 * 1024))
                              .arg(MaxTrackFileBytes / (1024 * 1024)));
    const QByteArray data = file.readAll();
    // A short read is refused rather than parsed as a truncated file.
    if (data.size() != file.size())
        throw ETrackError(QStringLiteral("kunde inte läsa hela filen"));
    return data;
}

TTrackFile ReadTrackFile(const QString& path)
{
    return ReadTrackData(ReadLimited(path));
}

void PlanLaps(const TTrackSession& session, double duration, double distance, QStringList& times,
              QStringList& distances)
{
    // Both lists are cleared first, so every early return leaves them empty. Markers come from the
    // file's laps when it has two or more, otherwise from whole kilometres in the samples.
    times.clear();
    distances.clear();
    // Cumulative seconds and metres from the start, at each lap's end but the last.
    QList<std::pair<qint64, double>> markers;
    // One lap over the whole session is no division of it.
    if (session.Laps.size() > 1) {
        double t = 0, d = 0;
        for (qsizetype i = 0; i + 1 < session.Laps.size(); ++i) {
            const TTrackLap& lap = session.Laps.at(i);
            if (lap.Duration <= 0 || lap.Distance <= 0)
                return; // a lap without time or distance cannot be marked; the session keeps none
            t += lap.Duration;
            d += lap.Distance;
            // Each marker is a lap's cumulative end: laps of 300 s over 1000 m and 310 s over 1000
            // m give (300, 1000) and (610, 2000). The last lap gives none, since its end is the
            // session's end.
            markers.append({qint64(std::llround(t)), d});
        }
    } else {
        // Kilometre splits count from the session's start, or from the first sample with a
        // distance when the start is unknown.
        qint64 start = session.Start;
        double nextKm = 1000;
        const TTrackSample* prev = nullptr;
        for (const TTrackSample& s : session.Samples) {
            // Samples without a distance neither mark a kilometre nor become prev.
            if (s.Distance < 0)
                continue;
            if (start < 0)
                start = s.Time;
            // A loop rather than an if, so a jump across several kilometres marks each one.
            while (s.Distance >= nextKm) {
                double at = double(s.Time - start);
                if (prev && s.Distance > prev->Distance) {
                    // The crossing time is interpolated: prev at 950 m and 300 s with this sample
                    // at 1050 m and 320 s give f = 0.5 and 310 s at 1000 m.
                    const double f = (nextKm - prev->Distance) / (s.Distance - prev->Distance);
                    at = double(prev->Time - start) + f * double(s.Time - prev->Time);
                }
                markers.append({qint64(std::llround(at)), nextKm});
                nextKm += 1000;
            }
            // prev points into session.Samples, which stays unchanged during the loop.
            prev = &s;
        }
    }
    // The markers must rise and stay short of the session's end, or the session would refuse them.
    // They are compared in whole metres, as they are written: two markers under a metre apart
    // would otherwise rise in the file and stand equal in the session.
    QList<std::pair<qint64, double>> rising;
    for (const auto& m : std::as_const(markers)) {
        const double metres = std::round(m.second);
        // A failing marker is dropped alone, and later ones are still compared with the last one
        // kept. For example, 999.6 m and 1000.4 m both round to 1000, so the second is dropped.
        const bool rises = rising.isEmpty() || (m.first > rising.last().first && metres > rising.last().second);
        // Each marker must also lie strictly inside the session: after zero and before the rounded
        // duration and the distance.
        if (rises && m.first > 0 && m.first < qint64(std::llround(duration)) && metres > 0 && metres < distance)
            rising.append({m.first, metres});
    }
    Thin(rising);
    for (const auto& m : std::as_const(rising)) {
        times << TOrvelUtilTimeDate::SecondsToTime(m.first);
        distances << Km(m.second);
    }
}

void PlanZones(const QList<TTrackSample>& samples, qint64 start, qint64 end, const QList<TZoneRange>& zones,
               QList<int>& ids, QList<int>& minutes)
{
    // Each pair of neighbouring samples credits the earlier sample's heart rate with the time
    // between them, clipped to start and end.
    ids.clear();
    minutes.clear();
    QList<qint64> seconds(zones.size(), 0);
    for (qsizetype i = 1; i < samples.size(); ++i) {
        const TTrackSample& a = samples.at(i - 1);
        // Only the session's own time counts, however long the recording runs on.
        const qint64 dt = std::min(samples.at(i).Time, end) - std::max(a.Time, start);
        // A pair further apart than ZoneGapSeconds adds nothing, even when its clipped share is
        // short.
        if (a.HeartRate <= 0 || dt <= 0 || samples.at(i).Time - a.Time > ZoneGapSeconds)
            continue;
        // Zones are tested independently, so a rate within overlapping ranges counts towards each
        // of them.
        for (qsizetype z = 0; z < zones.size(); ++z)
            if (a.HeartRate >= zones.at(z).Low && a.HeartRate <= zones.at(z).High)
                seconds[z] += dt;
    }
    for (qsizetype z = 0; z < zones.size(); ++z) {
        // Rounded to the nearest minute: 89 s gives 1, while 29 s gives 0 and leaves that zone out
        // of both lists.
        const int m = int((seconds.at(z) + 30) / 60);
        if (m > 0) {
            ids << zones.at(z).Id;
            minutes << m;
        }
    }
}

QString ImportComment(const QString& fileName, const QString& startTime)
{
    // MarkDuplicates finds imported sessions by this text's leading words and reads the start time
    // back with its own pattern, so the two must stay in step.
    return QStringLiteral("Importerad från %1, start %2").arg(fileName, startTime);
}

TPlannedSession PlanSession(const TTrackSession& s, const TPlanSettings& settings)
{
    // Times may repeat but never fall.
    for (qsizetype i = 1; i < s.Samples.size(); ++i)
        if (s.Samples.at(i).Time < s.Samples.at(i - 1).Time)
            throw ETrackError(QStringLiteral("tiderna i filen går bakåt"));
    // The session's own start, or else the first sample's time.
    const qint64 start = s.Start >= 0 ? s.Start : (s.Samples.isEmpty() ? -1 : s.Samples.first().Time);
    if (start < 0)
        throw ETrackError(QStringLiteral("ingen tid i filen"));
    // A missing duration becomes the span from the start to the last sample.
    double duration = s.Duration;
    if (duration <= 0 && !s.Samples.isEmpty())
        duration = double(s.Samples.last().Time - start);
    // Under half a second rounds to a session of no time at all, which the diary cannot hold.
    if (!(std::llround(std::max(duration, 0.0)) > 0))
        throw ETrackError(QStringLiteral("ingen tid i filen"));
    // The start is compared with settings.Now, allowing FutureSlackSeconds of clock drift.
    if (start > settings.Now + FutureSlackSeconds)
        throw ETrackError(QStringLiteral("passet börjar i framtiden (%1)")
                              .arg(Local(start).toString(QStringLiteral("yyyy-MM-dd hh:mm"))));
    // A day of training is the most a session holds; more is a broken file.
    if (duration >= 24 * 3600)
        throw ETrackError(QStringLiteral("passet är längre än ett dygn"));

    TPlannedSession p;
    // The placeholder text is only for showing; CodeOf still receives the empty sport.
    p.Sport = s.Sport.isEmpty() ? QStringLiteral("(ingen sport angiven)") : s.Sport;
    p.Code = settings.Sports.CodeOf(s.Sport);
    p.Start = start;
    const QDateTime local = Local(start);
    p.Date = TOrvelUtilTimeDate::DateToStr(local.date());
    p.StartTime = local.time().toString(QStringLiteral("hh:mm:ss"));
    p.Duration = TOrvelUtilTimeDate::SecondsToTime(std::llround(duration));
    double distance = s.Distance;
    // Without a session distance the largest sample distance is used. With no sample distances it
    // stays -1 and no distance is written.
    if (distance < 0)
        for (const TTrackSample& x : s.Samples)
            distance = std::max(distance, x.Distance);
    // Whole metres, as the session's distance is written, so the laps compare with what is stored.
    distance = distance > 0 ? std::round(distance) : distance;
    if (distance > 0)
        p.Distance = Km(distance);
    int avg = s.AvgHeartRate, max = s.MaxHeartRate;
    // Sample rates fill in whichever of average and maximum the file lacks. The average rounds
    // half up: a sum of 301 over 2 samples gives 151.
    if (avg <= 0 || max <= 0) {
        qint64 sum = 0, n = 0;
        int top = -1;
        for (const TTrackSample& x : s.Samples)
            if (x.HeartRate > 0) {
                sum += x.HeartRate;
                ++n;
                top = std::max(top, x.HeartRate);
            }
        if (avg <= 0 && n > 0)
            avg = int((sum + n / 2) / n);
        if (max <= 0)
            max = top;
    }
    if (avg > 0)
        p.AvgPulse = QString::number(avg);
    if (max > 0)
        p.MaxPulse = QString::number(max);
    if (s.Calories > 0)
        p.Calories = QString::number(s.Calories);
    // Laps are checked against the duration and rounded distance worked out here, not the file's
    // raw values.
    PlanLaps(s, duration, distance, p.LapTimes, p.LapDistances);
    // The zone window ends at the rounded duration, so samples recorded after the session's end do
    // not count.
    PlanZones(s.Samples, start, start + std::llround(duration), settings.Zones, p.ZoneIds, p.ZoneMinutes);
    return p;
}

TFilePlan PlanData(const QString& path, const QByteArray& data, const TPlanSettings& settings)
{
    TFilePlan plan;
    plan.Path = path;
    // Any Exception, from reading or from planning any one session, leaves the file with an error
    // and no sessions, so each file is planned whole or not at all.
    try {
        const TTrackFile file = ReadTrackData(data);
        plan.Format = file.Format;
        plan.Notes = file.Notes;
        if (file.Sessions.isEmpty())
            throw ETrackError(QStringLiteral("inga pass i filen"));
        for (const TTrackSession& s : file.Sessions)
            plan.Sessions.append(PlanSession(s, settings));
    } catch (const Exception& e) {
        plan.Error = e.Message();
        plan.Sessions.clear();
    }
    return plan;
}

TFilePlan PlanFile(const QString& path, const TPlanSettings& settings)
{
    QByteArray data;
    try {
        // A file that cannot be opened, is too large or reads short gets a plan carrying only its
        // error.
        data = ReadLimited(path);
    } catch (const Exception& e) {
        TFilePlan plan;
        plan.Path = path;
        plan.Error = e.Message();
        return plan;
    }
    return PlanData(path, data, settings);
}

QList<TFilePlan> PlanFiles(const QStringList& paths, const TPlanSettings& settings,
                           const std::function<bool(int, int)>& progress)
{
    QList<TFilePlan> plans;
    plans.reserve(paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // Progress is asked before each file with its index and the total. False stops there, and
        // only files already reached get plans.
        if (progress && !progress(int(i), int(paths.size())))
            break;
        plans.append(PlanFile(paths.at(i), settings));
    }
    return plans;
}

QList<TZoneRange> TTrackImporter::ZonesOf(const TPulses& pulses)
{
    QList<TZoneRange> zones;
    for (int i = 0; i < pulses.Count(); ++i) {
        const TPulseItem& item = pulses.Item(i);
        // Deleted items are left out; Id, Low and High are taken as they stand.
        if (item.State != isDeleted)
            zones.append({item.Id, item.Low, item.High});
    }
    return zones;
}

void TTrackImporter::MarkDuplicates(QList<TFilePlan>& plans) const
{
    static const QRegularExpression startPattern(QStringLiteral("start (\\d\\d:\\d\\d:\\d\\d)"));
    // Start times already taken, by kind and day, in seconds of the day. Only imported sessions
    // carry a start time, so one read of those within the batch's days finds them all.
    QHash<QString, QList<int>> taken;
    // Kind and date are joined, so the same start on another day or for another kind is no
    // duplicate.
    auto key = [](const QString& code, const QString& date) -> QString { return code + QLatin1Char('|') + date; };
    QString first, last;
    for (const TFilePlan& plan : std::as_const(plans))
        for (const TPlannedSession& s : plan.Sessions) {
            if (first.isEmpty() || s.Date < first)
                first = s.Date;
            if (last.isEmpty() || s.Date > last)
                last = s.Date;
        }
    // With no planned sessions in the batch there is nothing to compare, and the database is not
    // queried.
    if (first.isEmpty())
        return;
    TQuery q(m_database);
    q.SQL() << QStringLiteral("select SessionActivity, SessionDate, SessionComment from TrainingSession")
            << QStringLiteral("where SessionDate between :first and :last and SessionComment starting with :mark");
    q.SetParamDate(QStringLiteral("first"), TOrvelUtilTimeDate::StrToDate(first));
    q.SetParamDate(QStringLiteral("last"), TOrvelUtilTimeDate::StrToDate(last));
    // ImportComment with empty parts begins "Importerad från", and its first two words are the
    // prefix every imported comment starts with.
    q.SetParamString(QStringLiteral("mark"), ImportComment(QString(), QString()).section(QLatin1Char(' '), 0, 1));
    q.Open();
    for (; !q.Eof(); q.Next()) {
        const auto m = startPattern.match(q.FieldAsString(QStringLiteral("SessionComment")));
        // Rows whose comment holds no start time add nothing.
        if (m.hasMatch())
            taken[key(q.FieldAsString(QStringLiteral("SessionActivity")),
                      q.FieldAsString(QStringLiteral("SessionDate")))]
                << SecondsOf(m.captured(1));
    }
    q.Close();
    for (TFilePlan& plan : plans) {
        for (TPlannedSession& s : plan.Sessions) {
            // Sessions without a code are left unmarked; storeInto refuses them later.
            if (s.Code.isEmpty())
                continue;
            QList<int>& starts = taken[key(s.Code, s.Date)];
            const int mine = SecondsOf(s.StartTime);
            // A start within 60 seconds either way of a taken one is a duplicate: 10:00:00 against
            // 10:00:45 is, against 10:01:01 is not. Taken starts that failed to parse (-1) never
            // match.
            s.Duplicate = std::any_of(starts.cbegin(), starts.cend(),
                                      [mine](int other) { return other >= 0 && std::abs(other - mine) <= 60; });
            // Include is set afresh from Duplicate, replacing any earlier value.
            s.Include = !s.Duplicate;
            // Each planned start joins the taken list, so a second file in the same batch holding
            // the same session is marked too.
            starts << mine;
        }
    }
}

void TTrackImporter::Store(TFilePlan& plan) const
{
    // Runs the batch path on a one-element copy and copies the result back, so a single file gets
    // the same transaction and commit handling.
    QList<TFilePlan> one{plan};
    StoreAll(one);
    plan = one.first();
}

qsizetype TTrackImporter::StoreAll(QList<TFilePlan>& plans, const std::function<bool(int, int)>& progress) const
{
    QList<qsizetype> pending; // stored in the open transaction, not yet committed
    QElapsedTimer sinceCommit;
    // Marks every plan stored since the last commit as unsaved with the reason, since their rows
    // went with the rollback.
    auto fail = [&](const QString& reason) {
        for (qsizetype i : std::as_const(pending)) {
            plans[i].Stored = false;
            plans[i].StoredNrs.clear();
            plans[i].Result = QStringLiteral("inget sparat: ") + reason;
        }
        pending.clear();
    };
    // Does nothing outside a transaction. A failed commit is rolled back, and every pending plan
    // is marked unsaved.
    auto commit = [&] {
        if (!m_database->InTransaction())
            return;
        try {
            m_database->Commit();
            pending.clear();
        } catch (const Exception& e) {
            try {
                m_database->Rollback();
            } catch (const Exception&) {
                // The commit's failure is the one the report names.
            }
            fail(e.Message());
        }
    };
    qsizetype done = 0;
    for (; done < plans.size(); ++done) {
        if (progress && !progress(int(done), int(plans.size())))
            break;
        try {
            if (!m_database->InTransaction()) {
                m_database->StartTransaction();
                // The timer restarts with each new transaction, so commits come about once a
                // second of storing rather than once per file.
                sinceCommit.start();
            }
            storeInto(plans[done]);
        } catch (const Exception& e) {
            // The transaction itself is gone (the connection broke): the files stored in it
            // since the last commit went with it.
            try {
                if (m_database->InTransaction())
                    m_database->Rollback();
            } catch (const Exception&) {
            }
            // The failing file is added first so that fail gives it the reason as well.
            pending << done;
            fail(e.Message());
            continue;
        }
        // Only plans that stored something become pending; refused ones have nothing a rollback
        // could undo.
        if (plans[done].Stored)
            pending << done;
        if (sinceCommit.isValid() && sinceCommit.elapsed() >= 1000)
            commit();
    }
    // The final commit also runs after a stop from progress, so what was stored is kept.
    commit();
    // Counts the files handled before any stop, failed ones included.
    return done;
}

void TTrackImporter::storeInto(TFilePlan& plan) const
{
    plan.Stored = false;
    plan.StoredNrs.clear();
    // A plan with a planning error is not stored, and that error becomes its result.
    if (!plan.Error.isEmpty()) {
        plan.Result = plan.Error;
        return;
    }
    QList<const TPlannedSession*> chosen;
    for (const TPlannedSession& s : std::as_const(plan.Sessions))
        if (s.Include)
            chosen << &s;
    if (chosen.isEmpty()) {
        plan.Result = QStringLiteral("inget sparat: passet finns redan i dagboken");
        return;
    }
    // Sports are checked for every chosen session first, so one unknown sport keeps the whole file
    // from being stored.
    for (const TPlannedSession* s : chosen)
        if (s->Code.isEmpty() || !ActivityClassOfCode(s->Code)) {
            plan.Result = QStringLiteral("okänd sport: ") + s->Sport;
            return;
        }
    const QString fileName = QFileInfo(plan.Path).fileName();
    QList<int> numbers;
    TQuery q(m_database);
    auto statement = [&q](const QString& sql) {
        q.Clear();
        q.SQL() << sql;
        q.ExecSQL();
    };
    // Throws only when the transaction itself is lost; the caller handles that.
    statement(QStringLiteral("savepoint KvFile"));
    try {
        q.Clear();
        q.SQL() << QStringLiteral("select max(SessionNr) from TrainingSession");
        q.Open();
        // New numbers continue from the highest in the table; an empty table starts at 1.
        int nr = q.Fields(0).isNull() ? 1 : q.Fields(0).toInt() + 1;
        q.Close();
        for (const TPlannedSession* s : chosen) {
            std::unique_ptr<TActivity> made = ActivityClassOfCode(s->Code)->Create();
            auto* session = dynamic_cast<TTimeDistanceActivity*>(made.get());
            if (!session)
                throw ETrackError(QStringLiteral("okänd sport: ") + s->Sport);
            session->SetSessionNr(nr);
            session->SetDatabase(m_database);
            session->SetNames(m_names);
            session->SetPulses(m_pulses);
            session->SetMain(s->Date, QString(), ImportComment(fileName, s->StartTime), QString());
            session->SetDuration(s->Duration);
            session->SetDistance(s->Distance);
            session->SetPulse(QString(), s->AvgPulse, s->MaxPulse);
            session->SetCalories(s->Calories);
            session->SetLaps(&s->LapTimes, &s->LapDistances);
            // Zone minutes are set only when m_pulses is present.
            if (m_pulses)
                session->SetZoneValues(&s->ZoneIds, &s->ZoneMinutes);
            session->Insert();
            // Numbers rise per session within the file: two sessions after a highest number of 41
            // take 42 and 43.
            numbers << nr++;
        }
        statement(QStringLiteral("release savepoint KvFile only"));
    } catch (const Exception& e) {
        // A lost connection is passed up to StoreAll, which handles the whole transaction. Any
        // other refusal rolls back to the savepoint, undoing only this file's sessions.
        if (m_database->ConnectionLost())
            throw;
        statement(QStringLiteral("rollback to savepoint KvFile"));
        plan.Result = QStringLiteral("inget sparat: ") + RefusalText(e);
        return;
    }
    plan.Stored = true;
    plan.StoredNrs = numbers;
    // Sessions not chosen are counted in the result as already present in the diary.
    const int left = int(plan.Sessions.size() - chosen.size());
    plan.Result = numbers.size() == 1 ? QStringLiteral("1 pass sparat") : QStringLiteral("%1 pass sparade").arg(numbers.size());
    if (left > 0)
        plan.Result += QStringLiteral(", %1 fanns redan").arg(left);
}
