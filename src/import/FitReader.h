#pragma once

#include "TrackData.h"

#include <QByteArray>

// Reads a FIT activity file: the file header (12 or 14 bytes) and its check, definition and data
// messages under their local types in either byte order, compressed-timestamp headers, developer
// fields passed over by their size, and the file's check sum. Only file_id, session, lap, record
// and sport are read; other messages are passed over and counted in the notes. Chained files are
// read one after the other. ETrackError with the reason on anything it cannot trust.
TTrackFile ReadFit(const QByteArray& data);

// The 16-bit check sum FIT files carry, continued from crc over the bytes.
quint16 FitCrc(quint16 crc, const char* bytes, qsizetype size);

// Seconds from 1970 to the FIT epoch (1989-12-31 00:00 UTC).
constexpr qint64 FitEpoch = 631065600;
