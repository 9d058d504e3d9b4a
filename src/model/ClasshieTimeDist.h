#pragma once

// Running, biking, skiing, swimming and inline skating: sessions with a duration and a distance,
// lap markers, an optional measured course and heart-rate zone values.

#include "Classhie.h"
#include "Laps.h"

#include <QList>
#include <QString>
#include <QStringList>

// The times of one course up to a date; the five last sessions most recent first.
struct TCourseStats {
    QString BestTime;
    QString BestDate;
    QString WorstTime;
    QString WorstDate;
    QString AverageTime;
    QString LastDate[5];
    QString LastTime[5];
};

// The fastest session of a kind on one course.
struct TTDRecordItem {
    QString Date;
    QString ActivityName;
    QString Place;
    QString Distance;
    QString Duration;
    QString Speed;
    QString KmTime;
    QString Count;
};

class TTimeDistanceActivity : public TTimeActivity
{
public:
    TActivityFamily Family() const override { return TActivityFamily::TimeDistance; }
    bool UsesPulses() const override { return true; }

    // A non-blank text equal to 0 means not given; otherwise kept as typed.
    void SetDistance(const QString& text);
    QString GetDistance() const { return m_distance; }
    // Goals follow these sessions by distance as well as by time.
    void AddDistanceSeries(const TPeriod& period, TSeries& buckets) const override;
    // Empty for no course; otherwise it must be an integer.
    void SetCourseNr(const QString& text);
    QString GetCourseNr() const { return m_courseNr; }
    QString GetSpeed() const;
    QString GetKmTime() const;
    int GetZoneCount() const;

    // Replaces the lap markers after checking them against Duration and Distance (see TLaps).
    void SetLaps(const QStringList* times, const QStringList* distances);
    int GetLaps(QStringList* times, QStringList* distances) const;
    int LapCount() const;
    // Speed and km time of a lap marker, measured from the start; empty beyond the last lap.
    QString LapSpeed(int index) const;
    QString LapKmTime(int index) const;
    // Reads only the laps, for a session found by a search.
    void LoadLaps();

    static void ComputeLapTable(int lapCount, QString* texts, bool fromStart)
    {
        TLaps::ComputeLapTable(lapCount, texts, fromStart);
    }
    static void LapSplitTime(QString& time, const QString& previous, QString& split)
    {
        TLaps::LapSplitTime(time, previous, split);
    }
    static void LapSplitDistance(QString& distance, const QString& previous, QString& split)
    {
        TLaps::LapSplitDistance(distance, previous, split);
    }

    // Whole days from the latest session on the course on or before date; -1 when there is none.
    int DaysSinceCourse(const QString& courseNr, const QString& date) const;
    void GetCourseStats(const QString& courseNr, const QString& date, TCourseStats& stats) const;
    // One item per course with at least minCount sessions of this kind: its fastest session.
    void CourseRecords(QList<TTDRecordItem>& list, int minCount) const;

    // Carry a changed course into the sessions bound to it: place, distance and lap distances
    // (lapDistances as number texts). SameLaps keeps the lap numbers; NewLaps renumbers and keeps a
    // lap's time where the new course has a marker at the same distance. Run in the caller's
    // transaction when one is active, else in their own. Return 0 when no session is bound.
    int PropagateCourseSameLaps(int courseNr, const QString& place, const QStringList& lapDistances,
                                const QString& distance);
    int PropagateCourseNewLaps(int courseNr, const QString& place, const QStringList& lapDistances,
                               const QString& distance);

    void Defer(const TDeferredParts& parts) override;
    // Reads the laps of found sessions in a few statements: one ordered pass over the range of
    // their numbers when they fill much of it, else lists of their numbers. onCourses: every one
    // of the sessions is bound to a course, and the pass goes over the course links only.
    static void ReadLapsOf(TDatabase* database, const QList<TTimeDistanceActivity*>& sessions,
                           bool onCourses = false);

protected:
    using TTimeActivity::TTimeActivity;

    void BuildInsertDetails(TQuery& q) override;
    void BeforeSave() override;
    void LoadDetails(TQuery& q) override;
    void UpdateDetails(TQuery& q) override;
    void BuildDeleteDetails(TQuery& q) override;
    void ReadFoundRow(TQuery& q, TActivity* found) const override;
    bool ZoneExists(int pulseId) const override;
    virtual void AddCourseRecordsQuery(TQuery& q) const = 0;

private:
    friend class TLapSource;
    void readLaps(TQuery& q) const;
    // A found session reads its laps when they are first asked for.
    void ensureLaps() const;
    int propagate(int courseNr, const QString& place, const QStringList& lapDistances, const QString& distance,
                  bool newLaps);

    QString m_distance = QStringLiteral("-1");
    QString m_courseNr; // empty: not bound to a course
    mutable QStringList m_lapTimes;
    mutable QStringList m_lapDistances;
    mutable bool m_lapsPending = false;
    std::shared_ptr<TLapSource> m_lapSource;
};

// The laps of the time-and-distance sessions a search lists. A screen of rows takes a batch near
// the row asked for; a sort, an export or a chart goes through every row, and after a few batches
// the rest are read in one pass, as a search that read them all would have.
class TLapSource : public TFoundOrder
{
public:
    using TFoundOrder::TFoundOrder;
    void Fill(int sessionNr);
    // Those of the listed sessions that have laps and have not read them.
    QList<int> Unread(const QList<int>& sessionNrs) const;
    // The laps of those of the sessions that have not read theirs, in one statement; onCourses as
    // for ReadLapsOf.
    void FillSessions(const QList<int>& sessionNrs, bool onCourses = false);

private:
    void read(const QList<int>& sessionNrs, bool onCourses = false);
    int m_batches = 0;
};

// The five kinds share one table layout: Nr, Duration, Distance, Comment.
class TSimpleTimeDistActivity : public TTimeDistanceActivity
{
public:
    void Search(const TSearchParams& criteria, QList<int>& foundNrs) override;

protected:
    using TTimeDistanceActivity::TTimeDistanceActivity;
    void BuildInsertKind(TQuery& q) override;
    void LoadKind(TQuery& q) override;
    void BuildUpdateKind(TQuery& q) override;
    void BuildDeleteKind(TQuery& q) override;
    void AddSummaryQuery(TQuery& q, const TVitrakSettingsRec& settings) override;
    double SummaryValue(const QString& text, const TVitrakSettingsRec& settings) const override;
    void FormatSummary(const QString& numberText, const TVitrakSettingsRec& settings, QString& result) const override;
    void AddCourseRecordsQuery(TQuery& q) const override;
};

#define KV_TIME_DIST_KIND(Name, Code, Table)                                                                         \
    class Name final : public TActivityKind<Name, TSimpleTimeDistActivity>                                           \
    {                                                                                                                \
    public:                                                                                                          \
        Name() : TActivityKind(QStringLiteral(Code), QStringLiteral(Table)) {}                                       \
    };
KV_TIME_DIST_KIND(TRunning, "RUN", "Running")
KV_TIME_DIST_KIND(TBiking, "BIK", "Biking")
KV_TIME_DIST_KIND(TSkiing, "SKI", "Skiing")
KV_TIME_DIST_KIND(TSwimming, "SWI", "Swimming")
KV_TIME_DIST_KIND(TInlines, "INL", "Inlines")
#undef KV_TIME_DIST_KIND
