#pragma once

#include <QString>

// The criteria of a session search, as typed. An empty field sets no condition; a "from" field
// may hold "!" (value not given) or "*" (value given) instead of a value.
struct TSearchParams {
    QString DateFrom;
    QString DateTo;
    QString Place;
    QString Comment;
    QString DurationFrom;
    QString DurationTo;
    QString TDTDurationFrom;
    QString TDTDurationTo;
    QString TDTDistanceFrom;
    QString TDTDistanceTo;
    QString DistanceFrom;
    QString DistanceTo;
    QString Game;
    QString HcpFrom;
    QString HcpTo;
    QString StrokesFrom;
    QString StrokesTo;
    QString ProgramId;
    QString WeightFrom;
    QString WeightTo;
    QString CourseNr;
};
