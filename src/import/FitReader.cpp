/*
 * Parses FIT bytes into a TTrackFile. TFitParser walks the buffer as one or more chained files,
 * verifying each file's header and check sum before reading its records. Each record is dispatched
 * by its header byte either to a definition, which fills one of 16 local-type slots, or to a data
 * message. A data message is decoded through its slot into TValues and, for the five message kinds
 * kept, turned by take into sport, samples, laps or sessions. finish then shares the laps and
 * samples out among the sessions. Definitions are cleared per file, while the last timestamp
 * carries over.
 */
#include "FitReader.h"

#include <QHash>
#include <array>

namespace
{
// Prefix of every structural refusal; the reason follows it.
const QString Broken = QStringLiteral("trasig FIT-fil: ");
const QString Truncated = QStringLiteral("trasig FIT-fil: filen slutar mitt i en post");

constexpr quint16 MsgFileId = 0;
constexpr quint16 MsgSport = 12;
constexpr quint16 MsgSession = 18;
constexpr quint16 MsgLap = 19;
constexpr quint16 MsgRecord = 20;
// Field 253 holds a message's own time and is the base that compressed-timestamp headers count
// from.
constexpr int FieldTimestamp = 253;

struct TField {
    quint8 Number = 0;
    quint8 Size = 0;
};

struct TDefinition {
    bool Defined = false;
    bool BigEndian = false;
    quint16 Global = 0;
    QList<TField> Fields;
    int DeveloperBytes = 0;
    // Lets a data message be stepped over whole, developer bytes included, even when none of its
    // fields are read.
    int Size = 0; // bytes of one data message after its header
};

// One data message's integer fields by number; a field whose size is not 1, 2 or 4 or whose
// value is the type's "invalid" is absent.
class TValues
{
public:
    // Only the count is reset, so the same array serves every data message without allocating.
    void Clear() { m_count = 0; }
    // Entries past 256 are dropped. A definition's field count is one byte, so at most 255 fields
    // plus the header timestamp added later fit.
    void Add(int number, quint64 value)
    {
        if (m_count < int(m_items.size()))
            m_items[m_count++] = {number, value};
    }
    bool Get(int number, quint64& value) const
    {
        // Linear search returning the first match, so a field number repeated in one definition
        // yields its first value.
        for (int i = 0; i < m_count; ++i)
            if (m_items[i].first == number) {
                value = m_items[i].second;
                return true;
            }
        return false;
    }
    // Values are unsigned and at most 32 bits, so they stay non-negative in qint64 and -1 can mark
    // absence.
    qint64 Int(int number, qint64 absent = -1) const
    {
        quint64 v = 0;
        return Get(number, v) ? qint64(v) : absent;
    }

private:
    std::array<std::pair<int, quint64>, 256> m_items{};
    int m_count = 0;
};

// Codes not listed come back as their number in text: code 4 gives "4".
QString SportName(qint64 code)
{
    switch (code) {
    case 1: return QStringLiteral("running");
    case 2: return QStringLiteral("cycling");
    case 5: return QStringLiteral("swimming");
    case 12: return QStringLiteral("cross_country_skiing");
    case 30: return QStringLiteral("inline_skating");
    case 11: return QStringLiteral("walking");
    case 15: return QStringLiteral("rowing");
    case 17: return QStringLiteral("hiking");
    case 0: return QStringLiteral("generic");
    default: return QString::number(code);
    }
}

class TFitParser
{
public:
    explicit TFitParser(const QByteArray& data) : m_data(data) {}

    // An empty buffer is refused outright; otherwise files are read back to back until the data
    // runs out.
    TTrackFile Run()
    {
        if (m_data.isEmpty())
            throw ETrackError(QStringLiteral("tom fil"));
        qsizetype at = 0;
        while (at < m_data.size()) {
            // Padding after the last chained file is allowed, anything else must be a file.
            if (at > 0 && m_data.size() - at < 12)
                break;
            at = readFile(at);
        }
        // Runs once after all chained files, so laps and samples from every file are shared out
        // among all sessions together.
        finish();
        if (m_unknown > 0)
            m_file.Notes << QStringLiteral("%1 okända meddelanden hoppades över").arg(m_unknown);
        m_file.Format = QStringLiteral("FIT");
        return m_file;
    }

private:
    qsizetype readFile(qsizetype start)
    {
        const auto* p = reinterpret_cast<const quint8*>(m_data.constData()) + start;
        const qsizetype left = m_data.size() - start;
        if (left < 12)
            throw ETrackError(Broken + QStringLiteral("huvudet är för kort"));
        // Byte 0 is the header length. Only 12 and 14 are accepted, and the 14-byte form carries
        // its own check over the first 12 bytes.
        const int headerSize = p[0];
        if (headerSize != 12 && headerSize != 14)
            throw ETrackError(Broken + QStringLiteral("okänd storlek på huvudet (%1 byte)").arg(headerSize));
        if (left < headerSize)
            throw ETrackError(Broken + QStringLiteral("huvudet är för kort"));
        if (p[8] != '.' || p[9] != 'F' || p[10] != 'I' || p[11] != 'T')
            throw ETrackError(Broken + QStringLiteral("märket .FIT saknas i huvudet"));
        if (headerSize == 14) {
            const quint16 stored = quint16(p[12] | (p[13] << 8));
            // A stored header check of zero is not compared.
            if (stored != 0 && stored != FitCrc(0, reinterpret_cast<const char*>(p), 12))
                throw ETrackError(Broken + QStringLiteral("fel kontrollsumma i huvudet"));
        }
        // The data size is little-endian in bytes 4 to 7, whatever byte order later definitions
        // choose.
        const quint32 dataSize = quint32(p[4]) | (quint32(p[5]) << 8) | (quint32(p[6]) << 16) | (quint32(p[7]) << 24);
        // Header, data and the two check-sum bytes must all fit; the qint64 sum cannot overflow
        // even for a size near 4 GiB.
        if (qint64(dataSize) + headerSize + 2 > left)
            throw ETrackError(Truncated);
        const qsizetype end = start + headerSize + qsizetype(dataSize);
        // The check covers header and data together and is stored little-endian in the two bytes
        // after the data. The next chained file starts right after them.
        const quint16 crc = FitCrc(0, m_data.constData() + start, headerSize + qsizetype(dataSize));
        const auto* c = reinterpret_cast<const quint8*>(m_data.constData()) + end;
        if (crc != quint16(c[0] | (c[1] << 8)))
            throw ETrackError(Broken + QStringLiteral("fel kontrollsumma"));
        // Local types belong to one file, so a chained file cannot use the definitions of the one
        // before it.
        for (auto& d : m_defs)
            d = TDefinition();
        readRecords(start + headerSize, end);
        return end + 2;
    }

    void readRecords(qsizetype at, qsizetype end)
    {
        const auto* base = reinterpret_cast<const quint8*>(m_data.constData());
        while (at < end) {
            const quint8 header = base[at++];
            // Bit 7 marks a compressed-timestamp header: bits 5 and 6 give the local type (0 to
            // 3), and the low five bits give seconds.
            if (header & 0x80) {
                const int local = (header >> 5) & 0x03;
                const quint32 offset = header & 0x1F;
                if (m_lastTimestamp < 0)
                    throw ETrackError(Broken + QStringLiteral("komprimerad tid utan en tidigare tid"));
                // The offset replaces the low five bits of the last time and wraps forward when
                // smaller. With a last time of 1000 (low bits 8), offset 3 gives 992|3 = 995 plus
                // 32 = 1027, while offset 12 gives 1004.
                qint64 t = (m_lastTimestamp & ~qint64(0x1F)) | offset;
                if (offset < (m_lastTimestamp & 0x1F))
                    t += 0x20;
                m_lastTimestamp = t;
                at = readData(local, at, end, t);
            } else if (header & 0x40) {
                // Bit 6 marks a definition, bit 5 a developer-field block within it, and the low
                // four bits the local type.
                at = readDefinition(header & 0x0F, (header & 0x20) != 0, at, end);
            } else {
                at = readData(header & 0x0F, at, end, -1);
            }
        }
    }

    qsizetype readDefinition(int local, bool developer, qsizetype at, qsizetype end)
    {
        const auto* b = reinterpret_cast<const quint8*>(m_data.constData());
        // One passed-over byte, the architecture byte, the two-byte global number and the field
        // count make five bytes before the field list.
        if (end - at < 5)
            throw ETrackError(Truncated);
        TDefinition d;
        d.Defined = true;
        const quint8 arch = b[at + 1];
        if (arch > 1)
            throw ETrackError(Broken + QStringLiteral("okänd byteordning %1").arg(arch));
        d.BigEndian = arch == 1;
        // The global number follows the definition's own byte order, as do the values of all its
        // data messages.
        d.Global = d.BigEndian ? quint16((b[at + 2] << 8) | b[at + 3]) : quint16(b[at + 2] | (b[at + 3] << 8));
        const int fields = b[at + 4];
        at += 5;
        if (end - at < qsizetype(fields) * 3)
            throw ETrackError(Truncated);
        for (int i = 0; i < fields; ++i, at += 3) {
            // Each field takes three bytes. The third, the base type, is not kept, and all values
            // are read as unsigned.
            d.Fields.append({b[at], b[at + 1]});
            d.Size += b[at + 1];
        }
        if (developer) {
            if (end - at < 1)
                throw ETrackError(Truncated);
            const int count = b[at++];
            if (end - at < qsizetype(count) * 3)
                throw ETrackError(Truncated);
            // Developer fields are not decoded; only their sizes are summed so data messages can
            // be stepped over.
            for (int i = 0; i < count; ++i, at += 3)
                d.DeveloperBytes += b[at + 1];
            d.Size += d.DeveloperBytes;
        }
        m_defs[local] = d;
        return at;
    }

    qsizetype readData(int local, qsizetype at, qsizetype end, qint64 headerTime)
    {
        const TDefinition& d = m_defs[local];
        if (!d.Defined)
            throw ETrackError(Broken + QStringLiteral("data utan definition (lokal typ %1)").arg(local));
        if (end - at < d.Size)
            throw ETrackError(Truncated);
        const bool wanted = d.Global == MsgFileId || d.Global == MsgSport || d.Global == MsgSession ||
                            d.Global == MsgLap || d.Global == MsgRecord;
        const auto* b = reinterpret_cast<const quint8*>(m_data.constData()) + at;
        m_values.Clear();
        for (const TField& f : d.Fields) {
            quint64 v = 0;
            bool valid = true;
            // Only 1-, 2- and 4-byte fields become values; other sizes are stepped over and stay
            // absent.
            if (f.Size == 1 || f.Size == 2 || f.Size == 4) {
                // A value with every bit set is treated as absent.
                quint64 invalid = f.Size == 1 ? 0xFF : f.Size == 2 ? 0xFFFF : 0xFFFFFFFFu;
                for (int i = 0; i < f.Size; ++i) {
                    // Big-endian puts the first byte highest: bytes 01 02 give 0x0102, while
                    // little-endian gives 0x0201.
                    const int shift = d.BigEndian ? (f.Size - 1 - i) * 8 : i * 8;
                    v |= quint64(b[i]) << shift;
                }
                valid = v != invalid;
            } else {
                valid = false;
            }
            if (valid)
                m_values.Add(f.Number, v);
            b += f.Size;
        }
        // Developer bytes after the fields are skipped as part of d.Size.
        at += d.Size;
        // Any message's own timestamp is the base later compressed ones count from.
        quint64 ts = 0;
        // A message without its own timestamp takes the compressed header's time, so records from
        // either header form reach take with field 253.
        if (m_values.Get(FieldTimestamp, ts))
            m_lastTimestamp = qint64(ts);
        else if (headerTime >= 0)
            m_values.Add(FieldTimestamp, quint64(headerTime));
        // Unwanted messages are still decoded, so a timestamp in them moves the base for later
        // compressed headers.
        if (!wanted) {
            ++m_unknown;
            return at;
        }
        take(d.Global);
        return at;
    }

    // FIT times count from FitEpoch; an absent time (-1) stays -1.
    static qint64 UnixTime(qint64 fitTime) { return fitTime < 0 ? -1 : fitTime + FitEpoch; }

    void take(quint16 global)
    {
        const TValues& v = m_values;
        switch (global) {
        case MsgSport:
            // Field 0 of the sport message gives the file-wide sport, used by finish for sessions
            // that name none.
            if (v.Int(0) >= 0)
                m_sport = SportName(v.Int(0));
            break;
        case MsgRecord: {
            TTrackSample s;
            s.Time = UnixTime(v.Int(FieldTimestamp));
            if (s.Time < 0)
                break; // a record without a time cannot be placed
            s.HeartRate = int(v.Int(3));
            // Distances arrive in centimetres: 123456 becomes 1234.56 metres.
            const qint64 dist = v.Int(5);
            s.Distance = dist >= 0 ? dist / 100.0 : -1;
            m_samples.append(s);
            break;
        }
        case MsgLap: {
            TTrackLap lap;
            lap.Start = UnixTime(v.Int(2));
            // Field 8 is taken, else field 7. Both are in milliseconds, so 1830500 gives 1830.5
            // seconds.
            const qint64 timer = v.Int(8) >= 0 ? v.Int(8) : v.Int(7);
            lap.Duration = timer >= 0 ? timer / 1000.0 : -1;
            lap.Distance = v.Int(9) >= 0 ? v.Int(9) / 100.0 : -1;
            m_laps.append(lap);
            break;
        }
        case MsgSession: {
            TTrackSession s;
            s.Start = UnixTime(v.Int(2));
            const qint64 timer = v.Int(8) >= 0 ? v.Int(8) : v.Int(7);
            s.Duration = timer >= 0 ? timer / 1000.0 : -1;
            s.Distance = v.Int(9) >= 0 ? v.Int(9) / 100.0 : -1;
            // Absent fields give -1 through int(), the "none" value of the track types.
            s.Calories = int(v.Int(11));
            s.AvgHeartRate = int(v.Int(16));
            s.MaxHeartRate = int(v.Int(17));
            if (v.Int(5) >= 0)
                s.Sport = SportName(v.Int(5));
            m_sessions.append(s);
            break;
        }
        default:
            break;
        }
    }

    // Laps and samples go to the session whose time holds them; a file of records without a
    // session message is one session.
    void finish()
    {
        // A file with records or laps but no session message gets one empty session so its data is
        // kept; a file with neither yields no sessions.
        if (m_sessions.isEmpty() && (!m_samples.isEmpty() || !m_laps.isEmpty()))
            m_sessions.append(TTrackSession());
        for (qsizetype i = 0; i < m_sessions.size(); ++i) {
            TTrackSession& s = m_sessions[i];
            if (s.Sport.isEmpty())
                s.Sport = m_sport;
            const bool last = i + 1 == m_sessions.size();
            // Session i takes what begins from its Start up to the next session's Start; the last
            // session runs to the end of time.
            const qint64 next = last ? std::numeric_limits<qint64>::max() : m_sessions[i + 1].Start;
            // A single session takes every lap and sample, even those before its Start.
            const bool only = m_sessions.size() == 1;
            for (const TTrackSample& x : std::as_const(m_samples))
                if (only || (x.Time >= s.Start && x.Time < next))
                    s.Samples.append(x);
            for (const TTrackLap& l : std::as_const(m_laps))
                if (only || (l.Start >= s.Start && l.Start < next))
                    s.Laps.append(l);
        }
        m_file.Sessions = m_sessions;
    }

    const QByteArray& m_data;
    std::array<TDefinition, 16> m_defs;
    TValues m_values;
    qint64 m_lastTimestamp = -1;
    int m_unknown = 0;
    QString m_sport;
    QList<TTrackSession> m_sessions;
    QList<TTrackLap> m_laps;
    QList<TTrackSample> m_samples;
    TTrackFile m_file;
};
} // namespace

// Each byte is fed in as two four-bit halves, low half first, through the 16-entry table. Passing
// an earlier result as crc continues one check across several pieces.
quint16 FitCrc(quint16 crc, const char* bytes, qsizetype size)
{
    static constexpr quint16 table[16] = {0x0000, 0xCC01, 0xD801, 0x1400, 0xF001, 0x3C00, 0x2800, 0xE401,
                                          0xA001, 0x6C00, 0x7800, 0xB401, 0x5000, 0x9C01, 0x8801, 0x4400};
    for (qsizetype i = 0; i < size; ++i) {
        const quint8 byte = quint8(bytes[i]);
        quint16 tmp = table[crc & 0xF];
        crc = (crc >> 4) & 0x0FFF;
        crc = crc ^ tmp ^ table[byte & 0xF];
        tmp = table[crc & 0xF];
        crc = (crc >> 4) & 0x0FFF;
        crc = crc ^ tmp ^ table[(byte >> 4) & 0xF];
    }
    return crc;
}

TTrackFile ReadFit(const QByteArray& data)
{
    // A fresh parser per call, so definitions, timestamp base and lists start empty.
    return TFitParser(data).Run();
}
