#pragma once

// The course replay: the listed sessions on one measured course race each other on a simulated
// clock. Each runner's position comes from its lap times at the course's markers, at constant
// speed between two markers; missing lap times are interpolated. Every text is read once when a
// runner is made: a tick is arithmetic on seconds, so a thousand runners move in well under a
// frame.

#include "VitrakExceptions.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class TTimeDistanceActivity;
class TActivity;
class TDatabase;
class TIntegerList;

// What a replay is loaded from: the diary, its courses and the sessions of the result list. The
// application object offers these; the replay does not depend on it, so it stays below it.
class TReplaySource
{
public:
    virtual ~TReplaySource() = default;
    virtual TDatabase* Database() = 0;
    virtual void ListCourses(QStringList* texts, TIntegerList* numbers) = 0;
    virtual TActivity* ListedActivity(int sessionNr) = 0;
    // Reads the laps of these listed sessions, together; every one of them is bound to a course.
    virtual void ReadListedLaps(const QList<int>& sessionNrs) = 0;
    virtual void LookupCourse(int nr, QString& kindName, QString& description, QString& difficulty,
                              QString& distance, QString& place) = 0;
    virtual void LookupLaps(int nr, QStringList* distances) = 0;
};

struct TReplayPoint {
    double Distance = 0;
    double Speed = 0;
    double KmTime = 0;
};

class TReplayItem
{
public:
    static constexpr int MaxLaps = 20;

    int SessionNr = 0;
    QString Date;
    std::array<QString, MaxLaps> LapTimes;
    std::array<bool, MaxLaps> Interpolated{};
    QString TotalTime;
    QString CourseNr;
    double Gap = 0;
    double Speed = 0;
    double KmTime = 0;
    bool Finished = false;
    double Distance = 0;
    QString StandingText;
    QString SpeedText;

private:
    friend class TReplay;
    // The lap texts read once: the number each reads as, its whole seconds (-1 for none), and
    // the message a lap that is no time raises.
    std::array<double, MaxLaps> m_lapValue{};
    std::array<int, MaxLaps> m_lapSeconds{};
    std::array<QString, MaxLaps> m_lapFault;
    double m_totalValue = 0;
    int m_totalSeconds = 0;
    int m_lapCount = 0; // the course's markers when the runner was made
    // Per segment k (before marker k; k == m_lapCount past the last): speed and km time.
    std::array<double, MaxLaps + 1> m_segSpeed{};
    std::array<double, MaxLaps + 1> m_segKmTime{};
    std::array<double, MaxLaps> m_lapKm{};
    double m_totalKm = 0;
};

// A course as the replay offers it, with its runners in the order of the result list.
struct TReplayCourse {
    int Nr = -1;
    QString Text;
    QString Distance;
    QStringList LapDistances;
    QList<TReplayItem*> Items;
    int LongestSeconds = 0;
    // Why the course cannot be replayed; empty when it can.
    QString Error;
};

enum TReplayState { rsStopped = 0, rsPaused = 1, rsForward = 2, rsBackward = 3, rsEnd = 4 };

// How a bar is drawn; the window maps the roles to its colours.
enum TReplayBarRole { brBlue, brSkyBlue, brGreen, brYellow, brRed };

struct TReplayBar {
    double Distance = 0;
    TReplayBarRole Role = brBlue;
    QString Label;
};

class TReplay
{
public:
    static constexpr int MaxLaps = TReplayItem::MaxLaps;
    static constexpr int MaxSpeedPosition = 10;

    TReplay();
    ~TReplay();
    TReplay(const TReplay&) = delete;
    TReplay& operator=(const TReplay&) = delete;

    // The course being computed.
    void Reset();
    void SetLapDistances(const QStringList& list);
    void SetTotalDistance(const QString& text);
    const QStringList& LapDistances() const { return m_lapDistances; }
    QString TotalDistance() const { return m_totalDistance; }
    static void CheckDistance(const QString& text);
    static void CheckTime(const QString& text);
    void CheckLapTimes(const TReplayItem& item) const;

    // A runner of the session on the current course; none for a session without duration,
    // distance or course, or with a duration that is no time above zero.
    std::unique_ptr<TReplayItem> CreateItem(const TTimeDistanceActivity& session) const;
    // The same from the session's texts (lap times by marker index).
    std::unique_ptr<TReplayItem> CreateItem(int sessionNr, const QString& date, const QString& duration,
                                            const QString& distance, const QString& courseNr,
                                            const QStringList& lapTimes) const;
    QString InterpolateLapTime(int index, const TReplayItem& item) const;

    TReplayPoint PositionAt(const QString& time, const TReplayItem& item) const;
    bool IsFinished(const QString& time, TReplayItem& item) const;
    void Standings(const QString& time, const QList<TReplayItem*>* items, QList<TReplayItem*>* result) const;
    void SpeedList(const QString& time, const QList<TReplayItem*>* items, QList<TReplayItem*>* result) const;
    bool LapEventWithin(const QString& time, const TReplayItem& item, int tick) const;

    // The same on a clock in whole seconds, without reading any text.
    TReplayPoint PositionAtSeconds(int clock, const TReplayItem& item) const;
    bool IsFinishedAt(int clock, TReplayItem& item) const;
    void StandingsAt(int clock, const QList<TReplayItem*>& items, QList<TReplayItem*>& result) const;
    void SpeedListAt(int clock, const QList<TReplayItem*>& items, QList<TReplayItem*>& result) const;
    bool LapEventAt(int clock, const TReplayItem& item, int tick) const;

    // --- The race of the listed sessions ---

    // Runners of the listed sessions (in list order), grouped by course. The listed sessions'
    // laps are read together, each course once. progress is called once per session and pass.
    void Load(TReplaySource& app, const QList<int>& sessionNrs, const std::function<void()>& progress = {});
    const std::vector<TReplayCourse>& Courses() const { return m_courses; }
    int RunnerCount() const { return int(m_items.size()); }
    // Makes a course current (-1 for none): clock and state to zero, its lists in creation
    // order. False when the course cannot be replayed; its Error says why.
    bool SelectCourse(int index);
    int CourseIndex() const { return m_courseIndex; }
    const TReplayCourse* Course() const;
    int LongestSeconds() const;

    TReplayState State() const { return m_state; }
    void SetState(TReplayState state);
    int Clock() const { return m_clock; }
    // Set by a click on the progress bar: within 0 and the longest time.
    void SetClock(int seconds);
    static QString ClockText(int seconds);

    int SpeedPosition() const { return m_speedPosition; }
    void SetSpeedPosition(int position);
    static int IntervalOf(int position);
    static int StepOf(int position);
    static int FactorOf(int position);

    bool PauseAtLaps() const { return m_pauseAtLaps; }
    void SetPauseAtLaps(bool on) { m_pauseAtLaps = on; }
    // The runner drawn as selected; 0 for none.
    void SetSelectedSession(int sessionNr) { m_selected = sessionNr; }

    // One timer tick: the clock moves by the step in the direction of the state, the course is
    // computed with pause checks, and the state follows (end, start, pause at a marker).
    void Tick();
    // Bars, standings and speeds at the clock; with pauseChecks a runner at a marker or the
    // finish pauses the replay (when pausing at laps is on). Raises the course's error.
    void Compute(bool pauseChecks);
    const std::vector<TReplayBar>& Bars() const { return m_bars; }
    const QList<TReplayItem*>& StandingOrder() const { return m_standing; }
    const QList<TReplayItem*>& SpeedOrder() const { return m_speed; }

private:
    void load(TReplaySource& app, const QList<int>& sessionNrs, const std::function<void()>& progress);
    void prepare(TReplayItem& item) const;
    double lapKm(int index) const;
    int lapIndexAt(int clock, const TReplayItem& item) const;

    QStringList m_lapDistances;
    QString m_totalDistance = QStringLiteral("0.0");
    std::vector<double> m_lapKm;
    double m_totalKm = 0;

    std::vector<std::unique_ptr<TReplayItem>> m_items;
    std::vector<TReplayCourse> m_courses;
    int m_courseIndex = -1;
    TReplayState m_state = rsStopped;
    int m_clock = 0;
    int m_speedPosition = 5;
    bool m_pauseAtLaps = false;
    int m_selected = 0;
    std::vector<TReplayBar> m_bars;
    QList<TReplayItem*> m_standing;
    QList<TReplayItem*> m_speed;
};
