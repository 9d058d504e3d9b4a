// The numerical edit, in the settings the windows give it (integers, decimals, minutes.seconds
// times, the lap times, negative ranges, search criteria), typed into key by key.
//
// Input: one configuration byte (low five bits choose the settings, bit 5 allows the search keys,
// bit 6 sets the limits from the texts that follow, separated by 0x0e), then the key script of
// FuzzKeys.h.

#include "FuzzKeys.h"
#include "LumoUtils.h"
#include "NumericalEdit.h"
#include "VitrakCommon.h"

#include <cmath>

namespace {
using Num = TOrvelUtilNumeric;
using Str = TOrvelUtilString;

struct TSetting {
    const char* minValue;
    const char* maxValue;
    int decimals;
    bool lapTime; // made by the lap rows' own helper
};

// The limits the program's windows use, and the edit's defaults.
const TSetting Settings[] = {
    {"-999999999.9", "999999999.9", 2, false}, // the edit's defaults
    {"0", "999", 2, false},                    // a session's time
    {"0", "999", 0, false},                    // minutes only
    {"0.01", "999", 2, true},                  // lap times
    {"0", "999.99", 2, false},                 // distances
    {"-99", "99", 0, false},                   // received strokes
    {"-50", "50", 1, false},                   // temperature
    {"0", "300", 0, false},                    // heart rates
    {"1", "1000", 0, false},                   // record counts
    {"0.1", "54", 1, false},                   // handicaps
    {"-15", "54", 1, false},                   // plus handicaps
    {"0", "2147483647", 0, false},             // the largest integers
    {"-2147483648", "0", 3, false},
    {"0", "999", 1, false},                    // weights
    {"12.5", "12.5", 2, false},                // a single value
    {"0", "0.05", 4, false},
};

bool ReadNumber(const QString& text, double& v)
{
    return Num::TryStrToFloat(text, v);
}

// What the edit may show at any moment.
void CheckShown(TNumericalEdit& edit, TFuzzStep step, bool ownLimits)
{
    const QString t = edit.text();
    if (t.isEmpty())
        return;
    if (TLumoCustomEdit::IsSearchValue(t)) {
        FUZZ_CHECK(edit.AllowSearchKeys() && (t == QLatin1String("!") || t == QLatin1String("*")),
                   "search text %s", Show(t).constData());
        FUZZ_CHECK(edit.IntValue() == 0, "search text with a value");
        return;
    }
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        const bool digit = c.unicode() >= '0' && c.unicode() <= '9';
        FUZZ_CHECK(digit || c == QLatin1Char('.') || (c == QLatin1Char('-') && i == 0), "shown %s",
                   Show(t).constData());
    }
    FUZZ_CHECK(t.count(QLatin1Char('.')) <= (edit.NumDecimals() > 0 ? 1 : 0), "points in %s with %d decimals",
               Show(t).constData(), edit.NumDecimals());
    double minValue = 0, maxValue = 0;
    ReadNumber(edit.MinValue(), minValue);
    ReadNumber(edit.MaxValue(), maxValue);
    if (t.startsWith(QLatin1Char('-')) && !ownLimits)
        FUZZ_CHECK(edit.NegValues() && minValue < 0, "minus in %s with minimum %s", Show(t).constData(),
                   Show(edit.MinValue()).constData());
    const bool final = step == TFuzzStep::Left || step == TFuzzStep::ValueRead;
    double v = 0;
    if (!ReadNumber(t, v)) {
        FUZZ_CHECK(!final && (t == QLatin1String("-") || t == QLatin1String(".") || t == QLatin1String("-.")),
                   "shown %s is no number", Show(t).constData());
        return;
    }
    // The limits as the edit writes them, with its decimals.
    double top = maxValue, bottom = minValue;
    ReadNumber(Str::FloatToStrDec(maxValue, edit.NumDecimals()), top);
    ReadNumber(Str::FloatToStrDec(minValue, edit.NumDecimals()), bottom);
    FUZZ_CHECK(v <= std::max(top, maxValue), "%s above the maximum %s", Show(t).constData(),
               Show(edit.MaxValue()).constData());
    if (final || minValue <= 0)
        FUZZ_CHECK(v >= std::min(bottom, minValue), "%s below the minimum %s", Show(t).constData(),
                   Show(edit.MinValue()).constData());
    if (final) {
        const qsizetype point = t.indexOf(QLatin1Char('.'));
        const int decimals = point < 0 ? 0 : int(t.size() - point - 1);
        FUZZ_CHECK(decimals == edit.NumDecimals(), "%s left with %d decimals", Show(t).constData(),
                   edit.NumDecimals());
        FUZZ_CHECK(edit.FloatValue() == v, "value %.17g shown %s", edit.FloatValue(), Show(t).constData());
        FUZZ_CHECK(edit.IntValue() == (std::fabs(v) < 2147483648.0 ? int(std::trunc(v)) : 0), "IntValue");
        // The windows read times from these edits; whatever they hold must not break the reading.
        try {
            TOrvelUtilTimeDate::TimeToSeconds(t);
        } catch (const ETimeError&) {
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EnsureFuzzApplication();
    InstallMessageRecorder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const uint8_t config = in.Byte();
    const TSetting& s = Settings[(config & 31) % (sizeof Settings / sizeof Settings[0])];
    TNumericalEdit edit;
    FuzzMessages().clear();
    if (s.lapTime) {
        TVitrakCommon::SetLapTimeEditProperties(&edit, 40, 0);
    } else {
        edit.SetNumDecimals(s.decimals);
        edit.SetMaxValue(QLatin1String(s.maxValue));
        edit.SetNegValues(QLatin1String(s.minValue).startsWith(QLatin1Char('-')));
        edit.SetMinValue(QLatin1String(s.minValue));
        edit.SetValue(QString());
    }
    edit.SetAllowSearchKeys(config & 32);
    if (config & 64) {
        // Limits from elsewhere: only numbers are limits, the rest is refused with ENumError.
        for (int i = 0; i < 2; ++i) {
            QByteArray bytes;
            while (!in.AtEnd()) {
                const uint8_t b = in.Byte();
                if (b == 0x0e)
                    break;
                bytes += char(b);
            }
            try {
                if (i == 0)
                    edit.SetMaxValue(QString::fromUtf8(bytes));
                else
                    edit.SetMinValue(QString::fromUtf8(bytes));
            } catch (const ENumError&) {
            }
        }
    }
    FUZZ_CHECK(FuzzMessages().isEmpty(), "setting up showed %s", Show(FuzzMessages().value(0)).constData());
    // No window sets a minimum above its maximum; the edit's answer to that is not defined.
    double minValue = 0, maxValue = 0;
    if (ReadNumber(edit.MinValue(), minValue) && ReadNumber(edit.MaxValue(), maxValue) && minValue > maxValue)
        return 0;
    const bool ownLimits = config & 64;
    RunKeyScript(edit, in, [&](TFuzzStep step) { CheckShown(edit, step, ownLimits); });
    return 0;
}
