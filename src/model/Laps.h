#pragma once

#include <QString>
#include <QStringList>

// The arithmetic of lap markers: the order rules a session's laps must keep and the lap table the
// session panels show. Lap times and distances are cumulative from the start, as typed.
class TLaps
{
public:
    TLaps() = delete;

    // Positions in the 100 texts of ComputeLapTable.
    static constexpr int MaxLaps = 20;
    static constexpr int DistancePos = 0;
    static constexpr int TimePos = 20;
    static constexpr int SplitTimePos = 40;
    static constexpr int SplitSpeedPos = 60;
    static constexpr int SplitKmTimePos = 80;
    static constexpr int TableSize = 100;

    // Checks lap markers against the session's total distance and duration; raises
    // EActivityLapsOrder/EActivityLapsDist for distances and EActivityLapsDurOrder/EActivityLapsDur
    // for times (messages "Classhie 16" and "Classhie 09"), so a window can point at the column.
    static void CheckLaps(const QStringList* times, const QStringList* distances, const QString& duration,
                          const QString& distance);

    // The lap's own distance from the previous marker. A distance that does not exceed the previous
    // one is cleared in the caller's data.
    static void LapSplitDistance(QString& distance, const QString& previous, QString& split);
    // The lap's own time from the previous marker as minutes.seconds; a time that does not exceed
    // the previous one is cleared. EActivityError "Classhie 20" for times of 24 hours or more.
    static void LapSplitTime(QString& time, const QString& previous, QString& split);

    // texts: distances at 0-19 and times at 20-39 in, split times, speeds and km times out at 40-59,
    // 60-79 and 80-99. fromStart measures every lap from the start instead of from the lap before.
    static void ComputeLapTable(int lapCount, QString* texts, bool fromStart);

private:
    enum TOrderFault { ofNone, ofOrder, ofTotal };
    static TOrderFault CheckOrder(const QStringList& values, const QString& total);
};
