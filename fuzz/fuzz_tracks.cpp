// The GPX, TCX and FIT readers and the planning of their sessions, fed damaged files. A file is
// either refused with a reason or gives sessions that keep the rules a session stores by: a
// duration under a day, laps rising and short of the session's end and distance, no more laps than
// a session holds, zone minutes within the session, a real date.
//
// Input: one flag byte, then the file. Flag bit 0 set: the FIT header's and file's check sums are
// made right first, so mutations reach the messages instead of stopping at the sum.

#include "FitReader.h"
#include "FuzzSupport.h"
#include "Laps.h"
#include "LumoUtils.h"
#include "TrackImport.h"

namespace {
void FixFitSums(QByteArray& data)
{
    if (data.size() < 14 || data.mid(8, 4) != ".FIT")
        return;
    const int header = quint8(data.at(0)) == 14 ? 14 : 12;
    if (header == 14) {
        const quint16 c = FitCrc(0, data.constData(), 12);
        data[12] = char(c & 0xFF);
        data[13] = char(c >> 8);
    }
    const qsizetype size = qsizetype(quint8(data[4])) | (qsizetype(quint8(data[5])) << 8) |
                           (qsizetype(quint8(data[6])) << 16) | (qsizetype(quint8(data[7])) << 24);
    if (size < 0 || header + size + 2 > data.size())
        return;
    const quint16 c = FitCrc(0, data.constData(), header + size);
    data[header + size] = char(c & 0xFF);
    data[header + size + 1] = char(c >> 8);
}

int Seconds(const QString& time)
{
    int s = -1;
    FUZZ_CHECK(TOrvelUtilTimeDate::TryTimeToSeconds(time, s), "time text %s", Show(time).constData());
    return s;
}

double Km(const QString& text)
{
    double v = -1;
    FUZZ_CHECK(TOrvelUtilNumeric::TryStrToFloat(text, v), "distance text %s", Show(text).constData());
    return v;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    QByteArray file(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (data[0] & 1)
        FixFitSums(file);
    TPlanSettings settings;
    settings.Now = 1900000000;
    settings.Zones = {{1, 0, 120}, {2, 100, 160}, {3, 150, 250}};
    TTrackFile track;
    try {
        track = ReadTrackData(file);
    } catch (const ETrackError& e) {
        FUZZ_CHECK(!e.Message().isEmpty(), "empty reason");
        return 0;
    }
    for (const TTrackSession& s : std::as_const(track.Sessions)) {
        TPlannedSession p;
        try {
            p = PlanSession(s, settings);
        } catch (const ETrackError& e) {
            FUZZ_CHECK(!e.Message().isEmpty(), "empty reason");
            continue;
        }
        FUZZ_CHECK(TOrvelUtilTimeDate::IsValidDateText(p.Date), "date %s", Show(p.Date).constData());
        const int duration = Seconds(p.Duration);
        FUZZ_CHECK(duration > 0 && duration < 24 * 3600, "duration %s", Show(p.Duration).constData());
        const double distance = p.Distance.isEmpty() ? 0 : Km(p.Distance);
        FUZZ_CHECK(distance >= 0, "distance %s", Show(p.Distance).constData());
        FUZZ_CHECK(p.LapTimes.size() == p.LapDistances.size() && p.LapTimes.size() <= TLaps::MaxLaps,
                   "%d lap times, %d lap distances", int(p.LapTimes.size()), int(p.LapDistances.size()));
        int previousTime = 0;
        double previousKm = 0;
        for (qsizetype i = 0; i < p.LapTimes.size(); ++i) {
            const int t = Seconds(p.LapTimes.at(i));
            const double d = Km(p.LapDistances.at(i));
            FUZZ_CHECK(t > previousTime && t < duration, "lap %d at %d s of %d s", int(i), t, duration);
            FUZZ_CHECK(d > previousKm && d < distance, "lap %d at %f km of %f km", int(i), d, distance);
            previousTime = t;
            previousKm = d;
        }
        for (int minutes : std::as_const(p.ZoneMinutes))
            FUZZ_CHECK(minutes > 0 && minutes * 60 <= duration + 30, "%d zone minutes in %d s", minutes, duration);
        if (!p.AvgPulse.isEmpty() && !p.MaxPulse.isEmpty())
            FUZZ_CHECK(p.AvgPulse.toInt() > 0 && p.MaxPulse.toInt() > 0, "pulse %s/%s",
                       Show(p.AvgPulse).constData(), Show(p.MaxPulse).constData());
    }
    return 0;
}
