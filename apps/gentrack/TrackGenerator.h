#pragma once

// Writes GPX, TCX and FIT files of a session with known values, for tests, fuzz seeds and
// benchmarks: a steady pace along a meridian, one sample per step, heart rate in two halves.

#include <QByteArray>
#include <QList>
#include <QString>

struct TGenLap {
    int Seconds = 0;
    double Metres = 0;
};

struct TGenTrack {
    QString Sport = QStringLiteral("running"); // GPX type, TCX Sport (capitalised) and FIT sport
    qint64 Start = 1777622400;                 // 2026-05-01 08:00:00 UTC
    int Seconds = 3600;
    double Metres = 12000;
    int Step = 1;
    int FirstHalfHr = 130;
    int SecondHalfHr = 160;
    int Calories = 700;
    QList<TGenLap> Laps; // empty: the file has none
    bool WithSamples = true;
    int BackwardsAt = -1; // a sample index whose time is set 30 s before the previous one
};

struct TFitOptions {
    bool BigEndian = false;
    bool Compressed = false;  // records after the first carry compressed timestamps
    bool Developer = false;   // records carry a developer field
    bool Unknown = false;     // messages of a number the reader does not know
    bool SessionMessage = true;
    int HeaderSize = 14;
};

int GenHeartRate(const TGenTrack& track, int second);

QByteArray MakeGpx(const TGenTrack& track);
QByteArray MakeTcx(const TGenTrack& track);
QByteArray MakeFit(const TGenTrack& track, const TFitOptions& options = {});
// FIT sport numbers of the names the generator knows; 0 (generic) for any other.
int GenFitSport(const QString& sport);
