#pragma once

// From GPS and watch files to stored sessions: reading a file by its contents, planning the
// sessions it gives (texts in the program's formats, laps, time in each heart-rate zone), marking
// those the diary already holds, and storing each file in one transaction.

#include "TrackData.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TDatabase;
class TActivityNames;
class TPulses;

// Larger files are refused before they are read; an hour's recording is well under a megabyte.
constexpr qint64 MaxTrackFileBytes = 50 * 1024 * 1024;

// Which session kind (activity code) a file's sport becomes. Kept in the user's settings; the
// defaults cover the sports the formats name for the five time-and-distance kinds.
class TSportMap
{
public:
    static TSportMap Defaults();
    // The defaults overlaid with what the user chose before.
    static TSportMap Load();
    void Save() const;
    // Empty for a sport not mapped yet.
    QString CodeOf(const QString& sport) const { return m_codes.value(sport.trimmed().toLower()); }
    void Set(const QString& sport, const QString& code) { m_codes.insert(sport.trimmed().toLower(), code); }

private:
    QHash<QString, QString> m_codes;
};

struct TZoneRange {
    int Id = 0;
    int Low = 0;
    int High = 0;
};

struct TPlanSettings {
    TSportMap Sports = TSportMap::Defaults();
    QList<TZoneRange> Zones;
    qint64 Now = 0; // seconds since 1970; later starts are refused
};

struct TPlannedSession {
    QString Sport;
    QString Code; // empty: a sport not mapped to a kind
    qint64 Start = 0;
    QString Date;      // "yyyy-mm-dd", local time
    QString StartTime; // "hh:mm:ss", local time
    QString Duration;  // minutes.seconds
    QString Distance;  // km
    QString AvgPulse;
    QString MaxPulse;
    QString Calories;
    QStringList LapTimes;     // cumulative, minutes.seconds
    QStringList LapDistances; // cumulative, km
    QList<int> ZoneIds;
    QList<int> ZoneMinutes;
    bool Duplicate = false;
    bool Include = true;
};

struct TFilePlan {
    QString Path;
    QString Format;
    QString Error; // why nothing can be stored; empty when it can
    QStringList Notes;
    QList<TPlannedSession> Sessions;
    // After storing: what became of the file, and the numbers of its new sessions.
    QString Result;
    bool Stored = false;
    QList<int> StoredNrs;
};

// Reads by the contents, whatever the name's ending says. ETrackError with the reason.
TTrackFile ReadTrackData(const QByteArray& data);
TTrackFile ReadTrackFile(const QString& path);

// ETrackError for a session without time, with times going backwards or starting in the future.
TPlannedSession PlanSession(const TTrackSession& session, const TPlanSettings& settings);
// Never throws: a file that cannot be read has its Error set.
TFilePlan PlanFile(const QString& path, const TPlanSettings& settings);
TFilePlan PlanData(const QString& path, const QByteArray& data, const TPlanSettings& settings);

// The lap markers of a session: the file's laps, or one per kilometre from the samples when the
// file has one lap or none; never more than a session holds, never at or beyond the session's end.
void PlanLaps(const TTrackSession& session, double duration, double distance, QStringList& times,
              QStringList& distances);
// Whole minutes in each zone between start and end; zones without a minute are left out.
void PlanZones(const QList<TTrackSample>& samples, qint64 start, qint64 end, const QList<TZoneRange>& zones,
               QList<int>& ids, QList<int>& minutes);

// The comment an imported session carries; its start time is what duplicates are found by.
QString ImportComment(const QString& fileName, const QString& startTime);

class TTrackImporter
{
public:
    TTrackImporter(TDatabase* database, TActivityNames* names, TPulses* pulses)
        : m_database(database), m_names(names), m_pulses(pulses)
    {
    }

    // Marks sessions of the same kind starting within a minute of a stored session or of an
    // earlier one of the batch, and leaves them out.
    void MarkDuplicates(QList<TFilePlan>& plans) const;
    // Stores the file's included sessions as one unit; on any failure nothing of the file stays.
    // Result says what happened, in Swedish.
    void Store(TFilePlan& plan) const;
    // Stores the files in order, each as one unit as Store does. Files are committed together,
    // about once a second and at the end, since on a diary with forced writes every commit waits
    // for the disk several times; a file counts as stored only once its commit is done, and a
    // failed commit reports each of its files as not stored. progress(done, total) returning
    // false stops before the next file, and what was stored so far is committed. Returns the
    // number of files handled.
    qsizetype StoreAll(QList<TFilePlan>& plans, const std::function<bool(int, int)>& progress = {}) const;

    static QList<TZoneRange> ZonesOf(const TPulses& pulses);

private:
    // Within the open transaction, under a savepoint of the file's own.
    void storeInto(TFilePlan& plan) const;

    TDatabase* m_database;
    TActivityNames* m_names;
    TPulses* m_pulses;
};

// Reads, plans, marks duplicates; progress(done, total) returns false to stop, and the files not
// reached are left out.
QList<TFilePlan> PlanFiles(const QStringList& paths, const TPlanSettings& settings,
                           const std::function<bool(int, int)>& progress = {});
