// Throughput of the value formats: one million Speed, KmTime and decimal formattings, and one
// million strict parses.
#include "LumoUtils.h"

#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>

namespace {

// Runs f for i from 0 to count - 1 and prints the total time and the time per call; 1,000,000
// calls in 250 ms print 250 ns/call.
template <class F> void Measure(const char* what, int count, F f)
{
    QElapsedTimer timer;
    timer.start();
    // Each call's return value is summed here and printed at the end, so every result is used.
    qsizetype sink = 0;
    for (int i = 0; i < count; ++i)
        sink += f(i);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    std::printf("%-28s %9d calls %9.1f ms %8.0f ns/call  (%lld)\n", what, count, ms, ms * 1e6 / count,
                static_cast<long long>(sink));
}

} // namespace

int main()
{
    constexpr int N = 1000000;
    // A spread of realistic inputs, made before timing.
    QStringList times, distances, decimals;
    // A thousand inputs of each kind, cycled by i % 1000 in every measurement; for i = 5 the time
    // is "25.05", the distance "6.5" and the decimal "35.617284".
    for (int i = 0; i < 1000; ++i) {
        // Minutes run 20 to 119 and seconds 00 to 59, padded to two digits: i = 123 gives "43.03".
        times.append(QString::number(20 + i % 100) + QLatin1Char('.') +
                     TOrvelUtilString::PadLeft(QString::number(i % 60), 2, QLatin1Char('0')));
        distances.append(QString::number(1 + i % 40) + QLatin1Char('.') + QString::number(i % 10));
        decimals.append(QString::number(i * 7.123456789, 'f', 6));
    }
    Measure("Speed", N, [&](int i) { return TOrvelUtilTimeDate::Speed(times[i % 1000], distances[i % 1000]).size(); });
    Measure("KmTime", N, [&](int i) { return TOrvelUtilTimeDate::KmTime(times[i % 1000], distances[i % 1000]).size(); });
    Measure("FloatToStrDec(x, 2)", N, [&](int i) { return TOrvelUtilString::FloatToStrDec(i * 0.0137, 2).size(); });
    Measure("TryStrToFloat", N, [&](int i) {
        double v = 0;
        return qsizetype(TOrvelUtilNumeric::TryStrToFloat(decimals[i % 1000], v));
    });
    Measure("TimeToSeconds", N, [&](int i) { return qsizetype(TOrvelUtilTimeDate::TimeToSeconds(times[i % 1000])); });
    return 0;
}
