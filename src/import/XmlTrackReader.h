#pragma once

#include "TrackData.h"

#include <QByteArray>

// GPX 1.1 (tracks, points with time, heart rate from the track-point extension, distance from the
// positions) and TCX (activities with their sport, laps and track points). ETrackError with the
// reason for malformed XML or a document of neither kind.
TTrackFile ReadGpx(const QByteArray& data);
TTrackFile ReadTcx(const QByteArray& data);

// An ISO 8601 time ("2026-05-01T07:00:00Z", with or without fraction or offset) as seconds since
// 1970; -1 when it is not one.
qint64 ParseXmlTime(QStringView text);
