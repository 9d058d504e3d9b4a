/*
 * Turns GPX and TCX documents into track files of sessions, laps and samples, streaming once
 * through the XML with QXmlStreamReader. Each reader checks the first start element and refuses
 * any other root. It keeps pointers to the session (and, in TCX, the lap) being filled, and
 * collects one sample per track point between its start and end tags, dropping points without a
 * readable time. After the stream ends, parser errors become ETrackError through Fail, and session
 * totals are derived: GPX distance from the running sum of point-to-point distances, TCX duration
 * and distance by summing laps.
 */
#include "XmlTrackReader.h"

#include <QDateTime>
#include <QXmlStreamReader>
#include <cmath>

namespace
{
const QString Malformed = QStringLiteral("trasig XML: ");

// Throws instead of returning, so the readers can call it after their loops with nothing
// following. The message joins the Malformed prefix, a Swedish description (a separate one for a
// document cut off inside an element) and the parser's line number.
[[noreturn]] void Fail(const QXmlStreamReader& xml)
{
    // The parser's own texts are English; the report names the fault in Swedish with its line.
    const QString what = xml.error() == QXmlStreamReader::PrematureEndOfDocumentError
                             ? QStringLiteral("filen slutar mitt i ett element")
                             : QStringLiteral("felaktig XML");
    throw ETrackError(Malformed + QStringLiteral("%1 på rad %2").arg(what).arg(xml.lineNumber()));
}

// Great-circle distance in metres.
double Haversine(double lat1, double lon1, double lat2, double lon2)
{
    // Mean earth radius in metres. a is the squared half-chord and 2R·atan2(√a, √(1−a)) the arc;
    // for example, two points 0.01 degrees of latitude apart on one meridian give about 1112 m.
    constexpr double R = 6371000.0;
    constexpr double rad = M_PI / 180.0;
    const double dLat = (lat2 - lat1) * rad;
    const double dLon = (lon2 - lon1) * rad;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * R * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

// -1 for text that is not a whole number or lies outside 1..299, so a missing or implausible
// reading stays apart from a real one; the TCX totals take only positive values.
int HeartRate(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok && v > 0 && v < 300 ? v : -1;
}

// -1 on failure, NaN or infinity included; a real value can also be -1 (a latitude, say), so
// callers that must tell the two apart pass ok.
double Number(const QString& text, bool* ok = nullptr)
{
    bool good = false;
    const double v = text.trimmed().toDouble(&good);
    if (ok)
        *ok = good && std::isfinite(v);
    return good && std::isfinite(v) ? v : -1;
}
} // namespace

qint64 ParseXmlTime(QStringView text)
{
    const QString t = text.trimmed().toString();
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid())
        return -1;
    // A time without a zone is taken as UTC, as the formats prescribe.
    if (dt.timeSpec() == Qt::LocalTime)
        dt.setTimeSpec(Qt::UTC);
    return dt.toSecsSinceEpoch();
}

TTrackFile ReadGpx(const QByteArray& data)
{
    QXmlStreamReader xml(data);
    TTrackFile file;
    file.Format = QStringLiteral("GPX");
    // The first start element decides the format; anything but gpx throws before any track is
    // read.
    bool sawRoot = false;
    TTrackSession* session = nullptr;
    // The running distance and previous position are reset at each trk, so every session's
    // distances start from zero.
    double lat = 0, lon = 0, prevLat = 0, prevLon = 0, total = 0;
    bool havePrev = false;
    TTrackSample sample;
    // Set between a trkpt's start and end tags; a type element inside a point is not taken as the
    // sport.
    bool inPoint = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (!sawRoot) {
                if (name != QLatin1String("gpx"))
                    throw ETrackError(QStringLiteral("inte en GPX-fil"));
                sawRoot = true;
            } else if (name == QLatin1String("trk")) {
                file.Sessions.append(TTrackSession());
                // Taken straight after the append, since appending may move the list's elements;
                // only the last session is ever filled.
                session = &file.Sessions.last();
                total = 0;
                havePrev = false;
            } else if (session && name == QLatin1String("type") && !inPoint) {
                // Trimmed and lower-cased, the same form TSportMap uses for its keys.
                session->Sport = xml.readElementText().trimmed().toLower();
            } else if (session && name == QLatin1String("trkpt")) {
                inPoint = true;
                sample = TTrackSample();
                // -1 marks a point whose time is not read yet; such points are dropped at the end
                // tag.
                sample.Time = -1;
                bool okLat = false, okLon = false;
                lat = Number(xml.attributes().value(QLatin1String("lat")).toString(), &okLat);
                lon = Number(xml.attributes().value(QLatin1String("lon")).toString(), &okLon);
                // A point with an unreadable position keeps its default distance and does not
                // break the chain: with a middle point missing its lat, the third point's distance
                // is measured straight from the first.
                if (okLat && okLon) {
                    if (havePrev)
                        total += Haversine(prevLat, prevLon, lat, lon);
                    prevLat = lat;
                    prevLon = lon;
                    havePrev = true;
                    sample.Distance = total;
                }
            } else if (inPoint && name == QLatin1String("time")) {
                // readElementText moves the reader to the element's end tag, so only the time and
                // hr inside the current point are read here.
                sample.Time = ParseXmlTime(xml.readElementText());
            } else if (inPoint && name == QLatin1String("hr")) {
                sample.HeartRate = HeartRate(xml.readElementText());
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("trkpt") && inPoint) {
            inPoint = false;
            if (sample.Time >= 0)
                session->Samples.append(sample);
        }
    }
    if (xml.hasError())
        Fail(xml);
    // An empty document reaches here without any start element.
    if (!sawRoot)
        throw ETrackError(QStringLiteral("inte en GPX-fil"));
    // The session's distance is the last sample's cumulative metres, when that is not negative.
    for (TTrackSession& s : file.Sessions)
        if (!s.Samples.isEmpty() && s.Samples.last().Distance >= 0)
            s.Distance = s.Samples.last().Distance;
    return file;
}

TTrackFile ReadTcx(const QByteArray& data)
{
    QXmlStreamReader xml(data);
    TTrackFile file;
    file.Format = QStringLiteral("TCX");
    bool sawRoot = false;
    TTrackSession* session = nullptr;
    TTrackLap* lap = nullptr;
    TTrackSample sample;
    bool inPoint = false;
    // Lap totals, summed into the session when it ends.
    double hrWeighted = 0, hrSeconds = 0;
    // TCX wraps each heart rate in a Value child; this says which element the next Value belongs
    // to, and it is reset after each Value.
    enum { None, InAvg, InMax, InPointHr } hrContext = None;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (!sawRoot) {
                if (name != QLatin1String("TrainingCenterDatabase"))
                    throw ETrackError(QStringLiteral("inte en TCX-fil"));
                sawRoot = true;
            } else if (name == QLatin1String("Activity")) {
                file.Sessions.append(TTrackSession());
                session = &file.Sessions.last();
                session->Sport = xml.attributes().value(QLatin1String("Sport")).toString().trimmed().toLower();
                // A new Activity starts without a lap and with empty heart-rate sums.
                lap = nullptr;
                hrWeighted = hrSeconds = 0;
            } else if (session && name == QLatin1String("Id")) {
                // An unreadable Id gives -1; after the loop the first lap's StartTime is used
                // instead.
                session->Start = ParseXmlTime(xml.readElementText());
            } else if (session && name == QLatin1String("Lap")) {
                session->Laps.append(TTrackLap());
                lap = &session->Laps.last();
                lap->Start = ParseXmlTime(xml.attributes().value(QLatin1String("StartTime")));
            } else if (session && name == QLatin1String("Trackpoint")) {
                inPoint = true;
                sample = TTrackSample();
                sample.Time = -1;
            } else if (inPoint && name == QLatin1String("Time")) {
                sample.Time = ParseXmlTime(xml.readElementText());
            } else if (inPoint && name == QLatin1String("DistanceMeters")) {
                sample.Distance = Number(xml.readElementText());
            } else if (inPoint && name == QLatin1String("HeartRateBpm")) {
                hrContext = InPointHr;
            } else if (lap && !inPoint && name == QLatin1String("TotalTimeSeconds")) {
                lap->Duration = Number(xml.readElementText());
            } else if (lap && !inPoint && name == QLatin1String("DistanceMeters")) {
                lap->Distance = Number(xml.readElementText());
            } else if (lap && !inPoint && name == QLatin1String("Calories")) {
                const double c = Number(xml.readElementText());
                if (c >= 0)
                    session->Calories = std::max(session->Calories, 0) + int(std::lround(c));
            } else if (lap && !inPoint && name == QLatin1String("AverageHeartRateBpm")) {
                hrContext = InAvg;
            } else if (lap && !inPoint && name == QLatin1String("MaximumHeartRateBpm")) {
                hrContext = InMax;
            } else if (name == QLatin1String("Value") && hrContext != None) {
                const int v = HeartRate(xml.readElementText());
                if (hrContext == InPointHr)
                    sample.HeartRate = v;
                else if (hrContext == InMax && v > 0)
                    session->MaxHeartRate = std::max(session->MaxHeartRate, v);
                else if (hrContext == InAvg && v > 0 && lap->Duration > 0) {
                    hrWeighted += v * lap->Duration;
                    hrSeconds += lap->Duration;
                    session->AvgHeartRate = int(std::lround(hrWeighted / hrSeconds));
                }
                hrContext = None;
            }
        } else if (xml.isEndElement()) {
            const QStringView name = xml.name();
            if (name == QLatin1String("Trackpoint") && inPoint) {
                inPoint = false;
                if (sample.Time >= 0)
                    session->Samples.append(sample);
            } else if (name == QLatin1String("Lap")) {
                // After a lap closes, no further element is taken as one of its totals.
                lap = nullptr;
            }
        }
    }
    if (xml.hasError())
        Fail(xml);
    if (!sawRoot)
        throw ETrackError(QStringLiteral("inte en TCX-fil"));
    for (TTrackSession& s : file.Sessions) {
        double duration = 0, distance = 0;
        bool anyDuration = false, anyDistance = false;
        // Laps without a value are skipped; with none at all the session keeps its own. For
        // example, laps of 600 s and 300 s give 900 s.
        for (const TTrackLap& l : std::as_const(s.Laps)) {
            if (l.Duration >= 0) {
                duration += l.Duration;
                anyDuration = true;
            }
            if (l.Distance >= 0) {
                distance += l.Distance;
                anyDistance = true;
            }
        }
        if (anyDuration)
            s.Duration = duration;
        if (anyDistance)
            s.Distance = distance;
        if (s.Start < 0 && !s.Laps.isEmpty())
            s.Start = s.Laps.first().Start;
    }
    return file;
}
