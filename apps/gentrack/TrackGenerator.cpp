/*
 * Builds GPX, TCX and FIT bytes for one synthetic session described by TGenTrack. Samples turns
 * the track into timed points, one every Step seconds, with distance growing linearly and heart
 * rate from GenHeartRate. Each format walks that same list, so the three files agree on times,
 * distances and heart rates. FIT output goes through TFitWriter: each local number must be given
 * to Define before Data or Compressed use it, and File is called last to wrap the records in a
 * header and checksums.
 */
#include "TrackGenerator.h"

#include <QDateTime>


namespace
{
// This is the length of one degree of arc on a sphere of radius 6371000 m, about 111195 m; MakeGpx
// divides metres by it to turn distance into latitude.
constexpr double MetresPerDegree = 6371000.0 * 3.14159265358979323846 / 180.0;
constexpr qint64 FitEpochOffset = 631065600;

QString Iso(qint64 t)
{
    return QDateTime::fromSecsSinceEpoch(t, Qt::UTC).toString(Qt::ISODate);
}

struct TSample {
    qint64 Time;
    double Metres;
    int Hr;
};

// Samples run from second 0 up to and including Seconds, so 3600 seconds with Step 1 gives 3601
// points. Distance is Metres scaled by s/Seconds, which gives 6000 m at s = 1800 with the
// defaults. When WithSamples is false the list is empty.
QList<TSample> Samples(const TGenTrack& g)
{
    QList<TSample> list;
    if (!g.WithSamples)
        return list;
    for (int s = 0, i = 0; s <= g.Seconds; s += g.Step, ++i) {
        qint64 t = g.Start + s;
        // Only the sample at index BackwardsAt moves, to 30 s before the one before it. Index 0
        // never moves because the list is still empty then, and later samples go back to Start +
        // s.
        if (i == g.BackwardsAt && !list.isEmpty())
            t = list.last().Time - 30;
        list.append({t, g.Metres * s / g.Seconds, GenHeartRate(g, s)});
    }
    return list;
}

class TFitWriter
{
public:
    explicit TFitWriter(bool bigEndian) : m_big(bigEndian) {}

    // The header byte sets 0x40, adds 0x20 when there is developer data, and carries the local
    // number. A zero byte follows, then an architecture byte of 1 for big-endian, the global
    // number, and one number/size/type triple per field. The field list replaces any earlier one
    // for the same local number, so later records use the latest definition.
    void Define(int local, int global, const QList<std::pair<int, int>>& fields, int developerBytes = 0)
    {
        m_data.append(char(0x40 | (developerBytes > 0 ? 0x20 : 0) | local));
        m_data.append(char(0));
        m_data.append(char(m_big ? 1 : 0));
        put(quint64(global), 2);
        m_data.append(char(fields.size()));
        for (const auto& f : fields) {
            m_data.append(char(f.first));
            m_data.append(char(f.second));
            m_data.append(char(f.second == 1 ? 0x02 : f.second == 2 ? 0x84 : 0x86));
        }
        if (developerBytes > 0) {
            m_data.append(char(1));
            m_data.append(char(0));
            m_data.append(char(developerBytes));
            m_data.append(char(0));
        }
        m_sizes[local] = fields;
    }
    void Data(int local, const QList<quint64>& values, int developerBytes = 0)
    {
        m_data.append(char(local));
        body(local, values, developerBytes);
    }
    // The local number goes in the bits above the low five, so only local numbers 0 to 3 fit, and
    // only the low five bits of the FIT time are kept. For example, fitTime 1000 with local 1
    // gives 1000 & 0x1F = 8 and the header byte 0xA8.
    void Compressed(int local, qint64 fitTime, const QList<quint64>& values)
    {
        m_data.append(char(0x80 | (local << 5) | (fitTime & 0x1F)));
        body(local, values, 0);
    }
    // The header is always written little-endian, whatever m_big says: the size byte, three fixed
    // bytes, the data length, ".FIT" and, for a 14-byte header only, a CRC over those first 12
    // bytes. The file CRC then covers the whole header, including its own CRC, plus every record,
    // and is appended low byte first.
    QByteArray File(int headerSize) const
    {
        QByteArray h;
        h.append(char(headerSize));
        h.append(char(0x20));
        h.append(char(0x08));
        h.append(char(0x08));
        const quint32 n = quint32(m_data.size());
        for (int i = 0; i < 4; ++i)
            h.append(char((n >> (8 * i)) & 0xFF));
        h.append(".FIT");
        if (headerSize == 14) {
            const quint16 c = Crc(h);
            h.append(char(c & 0xFF));
            h.append(char(c >> 8));
        }
        QByteArray all = h + m_data;
        const quint16 c = Crc(all);
        all.append(char(c & 0xFF));
        all.append(char(c >> 8));
        return all;
    }
    // Each byte goes through the 16-entry table as two 4-bit halves, low half first, and the
    // running value shifts right by four each time; an empty array gives 0.
    static quint16 Crc(const QByteArray& bytes)
    {
        static constexpr quint16 table[16] = {0x0000, 0xCC01, 0xD801, 0x1400, 0xF001, 0x3C00, 0x2800, 0xE401,
                                              0xA001, 0x6C00, 0x7800, 0xB401, 0x5000, 0x9C01, 0x8801, 0x4400};
        quint16 crc = 0;
        for (char ch : bytes) {
            const quint8 b = quint8(ch);
            quint16 tmp = table[crc & 0xF];
            crc = ((crc >> 4) & 0x0FFF) ^ tmp ^ table[b & 0xF];
            tmp = table[crc & 0xF];
            crc = ((crc >> 4) & 0x0FFF) ^ tmp ^ table[(b >> 4) & 0xF];
        }
        return crc;
    }

private:
    // Values are written in the order and sizes of the local number's definition. A value missing
    // from the list is written as 0, and extra values are dropped.
    void body(int local, const QList<quint64>& values, int developerBytes)
    {
        const auto& fields = m_sizes[local];
        for (qsizetype i = 0; i < fields.size(); ++i)
            put(values.value(i), fields.at(i).second);
        m_data.append(QByteArray(developerBytes, char(0x5A)));
    }
    void put(quint64 v, int size)
    {
        for (int i = 0; i < size; ++i) {
            const int shift = m_big ? (size - 1 - i) * 8 : i * 8;
            m_data.append(char((v >> shift) & 0xFF));
        }
    }

    bool m_big;
    QByteArray m_data;
    QList<std::pair<int, int>> m_sizes[16];
};
} // namespace

// The switch point is the integer half of Seconds: with 3600 seconds, seconds 0 to 1799 get
// FirstHalfHr and second 1800 onward gets SecondHalfHr.
int GenHeartRate(const TGenTrack& track, int second)
{
    return second < track.Seconds / 2 ? track.FirstHalfHr : track.SecondHalfHr;
}

int GenFitSport(const QString& sport)
{
    if (sport == QLatin1String("running"))
        return 1;
    if (sport == QLatin1String("cycling"))
        return 2;
    if (sport == QLatin1String("swimming"))
        return 5;
    if (sport == QLatin1String("cross_country_skiing"))
        return 12;
    if (sport == QLatin1String("inline_skating"))
        return 30;
    if (sport == QLatin1String("rowing"))
        return 15;
    return 0;
}

QByteArray MakeGpx(const TGenTrack& g)
{
    QByteArray out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gpx version=\"1.1\" creator=\"gentrack\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
           "xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v1\">\n"
           " <metadata><time>" +
           Iso(g.Start).toUtf8() + "</time></metadata>\n <trk>\n  <name>Pass</name>\n  <type>" + g.Sport.toUtf8() +
           "</type>\n  <trkseg>\n";
    // Only latitude changes, as 59 degrees plus distance over MetresPerDegree, so 12000 m ends
    // near 59.1079; longitude and elevation stay fixed.
    for (const TSample& s : Samples(g)) {
        out += "   <trkpt lat=\"" + QByteArray::number(59.0 + s.Metres / MetresPerDegree, 'f', 9) +
               "\" lon=\"18.0\"><ele>10.0</ele><time>" + Iso(s.Time).toUtf8() +
               "</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:hr>" + QByteArray::number(s.Hr) +
               "</gpxtpx:hr></gpxtpx:TrackPointExtension></extensions></trkpt>\n";
    }
    out += "  </trkseg>\n </trk>\n</gpx>\n";
    return out;
}

QByteArray MakeTcx(const TGenTrack& g)
{
    QString sport = g.Sport;
    if (sport == QLatin1String("running"))
        sport = QStringLiteral("Running");
    else if (sport == QLatin1String("cycling") || sport == QLatin1String("biking"))
        sport = QStringLiteral("Biking");
    QByteArray out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<TrainingCenterDatabase xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2\">\n"
           " <Activities>\n  <Activity Sport=\"" +
           sport.toUtf8() + "\">\n   <Id>" + Iso(g.Start).toUtf8() + "</Id>\n";
    QList<TGenLap> laps = g.Laps;
    // With no laps the whole session becomes one lap, so every sample still lands inside a Lap
    // element.
    if (laps.isEmpty())
        laps.append({g.Seconds, g.Metres});
    const QList<TSample> samples = Samples(g);
    qint64 lapStart = 0;
    qsizetype next = 0;
    // Calories are split by integer division and the remainder is not written: 700 over 3 laps
    // gives 233 each, 699 in all.
    const int perLapCalories = g.Calories / int(laps.size());
    for (qsizetype li = 0; li < laps.size(); ++li) {
        const TGenLap& lap = laps.at(li);
        out += "   <Lap StartTime=\"" + Iso(g.Start + lapStart).toUtf8() + "\">\n    <TotalTimeSeconds>" +
               QByteArray::number(lap.Seconds) + "</TotalTimeSeconds>\n    <DistanceMeters>" +
               QByteArray::number(lap.Metres, 'f', 1) + "</DistanceMeters>\n    <Calories>" +
               QByteArray::number(perLapCalories) + "</Calories>\n    <Track>\n";
        const qint64 end = lapStart + lap.Seconds;
        // Samples are handed out in list order while their offset from Start is below the lap's
        // end. The last lap takes every sample still left, including the one at exactly Seconds.
        // For example, two 1800 s laps over 3600 s give 1800 samples to the first lap and 1801 to
        // the second.
        for (; next < samples.size() && (samples.at(next).Time - g.Start < end || li + 1 == laps.size()); ++next) {
            const TSample& s = samples.at(next);
            out += "     <Trackpoint><Time>" + Iso(s.Time).toUtf8() + "</Time><DistanceMeters>" +
                   QByteArray::number(s.Metres, 'f', 2) + "</DistanceMeters><HeartRateBpm><Value>" +
                   QByteArray::number(s.Hr) + "</Value></HeartRateBpm></Trackpoint>\n";
        }
        out += "    </Track>\n   </Lap>\n";
        lapStart = end;
    }
    out += "  </Activity>\n </Activities>\n</TrainingCenterDatabase>\n";
    return out;
}

QByteArray MakeFit(const TGenTrack& g, const TFitOptions& o)
{
    TFitWriter w(o.BigEndian);
    const auto fit = [](qint64 unix) { return quint64(unix - FitEpochOffset); };
    w.Define(0, 0, {{0, 1}, {1, 2}, {4, 4}});
    w.Data(0, {4, 255, fit(g.Start)});
    const int dev = o.Developer ? 2 : 0;
    w.Define(2, 20, {{253, 4}, {3, 1}, {5, 4}}, dev);
    // Local 1 maps to the same global message as local 2 but has no timestamp field, because the
    // time travels in the compressed record header.
    if (o.Compressed)
        w.Define(1, 20, {{3, 1}, {5, 4}});
    if (o.Unknown) {
        w.Define(5, 0xFF01, {{0, 4}, {1, 2}});
        w.Data(5, {12345, 7});
    }
    const QList<TSample> samples = Samples(g);
    for (qsizetype i = 0; i < samples.size(); ++i) {
        const TSample& s = samples.at(i);
        const quint64 dist = quint64(std::llround(s.Metres * 100));
        // The first sample always goes out as a full record with its timestamp, which gives the
        // later compressed headers a reference time; only full records carry developer bytes.
        if (o.Compressed && i > 0)
            w.Compressed(1, qint64(fit(s.Time)), {quint64(s.Hr), dist});
        else
            w.Data(2, {fit(s.Time), quint64(s.Hr), dist}, dev);
        if (o.Unknown && i == samples.size() / 2)
            w.Data(5, {1, 2});
    }
    w.Define(3, 19, {{253, 4}, {2, 4}, {7, 4}, {8, 4}, {9, 4}});
    qint64 lapStart = 0;
    // Unlike MakeTcx, no lap is invented here, so an empty Laps list gives a lap definition with
    // no lap records. Times are written in milliseconds and distances in centimetres.
    for (const TGenLap& lap : g.Laps) {
        w.Data(3, {fit(g.Start + lapStart + lap.Seconds), fit(g.Start + lapStart), quint64(lap.Seconds) * 1000,
                   quint64(lap.Seconds) * 1000, quint64(std::llround(lap.Metres * 100))});
        lapStart += lap.Seconds;
    }
    if (o.SessionMessage) {
        w.Define(4, 18, {{253, 4}, {2, 4}, {7, 4}, {8, 4}, {9, 4}, {11, 2}, {16, 1}, {17, 1}, {5, 1}});
        const int avg = (g.FirstHalfHr + g.SecondHalfHr) / 2;
        const int max = std::max(g.FirstHalfHr, g.SecondHalfHr);
        w.Data(4, {fit(g.Start + g.Seconds), fit(g.Start), quint64(g.Seconds) * 1000, quint64(g.Seconds) * 1000,
                   quint64(std::llround(g.Metres * 100)), quint64(g.Calories), quint64(avg), quint64(max),
                   quint64(GenFitSport(g.Sport))});
    }
    return w.File(o.HeaderSize);
}
