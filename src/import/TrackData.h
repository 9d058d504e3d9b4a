#pragma once

// What a GPS or watch file holds once read, before it becomes sessions: plain values in seconds,
// metres and beats per minute, times in UTC. Readers fill it; TTrackPlan turns it into texts.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include "Exception.h"

struct TTrackSample {
    qint64 Time = 0;       // seconds since 1970 (UTC)
    int HeartRate = -1;    // -1: none
    double Distance = -1;  // metres from the start, -1: none
};

struct TTrackLap {
    qint64 Start = -1;     // seconds since 1970, -1: not given
    double Duration = -1;  // seconds
    double Distance = -1;  // metres
};

struct TTrackSession {
    QString Sport;         // as the file names it, lower case ("running", "biking", "12")
    qint64 Start = -1;     // seconds since 1970, -1: not given
    double Duration = -1;  // seconds
    double Distance = -1;  // metres
    int AvgHeartRate = -1;
    int MaxHeartRate = -1;
    int Calories = -1;
    QList<TTrackLap> Laps;
    QList<TTrackSample> Samples;
};

struct TTrackFile {
    QString Format; // "GPX", "TCX" or "FIT"
    QList<TTrackSession> Sessions;
    QStringList Notes; // what was passed over without harm, for the report
};

// A file that cannot be read; the message is the report's reason, in Swedish.
class ETrackError : public Exception
{
public:
    using Exception::Exception;
};
