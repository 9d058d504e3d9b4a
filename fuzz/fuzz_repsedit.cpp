// The repetitions edit, typed into key by key with the caret anywhere: whatever happens, it shows
// sets and repetitions of at most two digits each, repetitions without a leading zero, and,
// once left, numbers inside its limits.
//
// Input: one configuration byte (low bits choose the limits, bit 5 allows the search keys), then
// the key script of FuzzKeys.h.

#include "FuzzKeys.h"
#include "RepsEdit.h"

#include <QRegularExpression>

namespace {
struct TLimits {
    const char* minValue;
    const char* maxValue;
};

const TLimits Limits[] = {
    {"0x0", "99x99"}, // the edit's defaults and the workout's free exercises
    {"1x5", "99x99"},
    {"0x0", "20x15"},
    {"5", "50"},
    {"10x10", "10x10"},
    {"0x0", "9x9"},
    {"1x1", "99"},
    {"", "99x99"},
};

void Parts(const QString& limit, int& first, int& second, int noSecond)
{
    const qsizetype x = limit.indexOf(QLatin1Char('x'));
    first = (x < 0 ? limit : limit.left(x)).toInt();
    second = x < 0 ? noSecond : limit.mid(x + 1).toInt();
}

void CheckShown(TRepsEdit& edit, TFuzzStep step)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2}(x(0|[1-9]\\d?)?)?)?$"));
    const QString t = edit.text();
    if (TLumoCustomEdit::IsSearchValue(t)) {
        FUZZ_CHECK(edit.AllowSearchKeys() && (t == QLatin1String("!") || t == QLatin1String("*")),
                   "search text %s", Show(t).constData());
        return;
    }
    FUZZ_CHECK(form.match(t).hasMatch(), "shown %s", Show(t).constData());
    if (step != TFuzzStep::Left && step != TFuzzStep::ValueRead)
        return;
    FUZZ_CHECK(edit.Value() == t, "value %s shown %s", Show(edit.Value()).constData(), Show(t).constData());
    if (t.isEmpty())
        return;
    int maxFirst, maxSecond, minFirst, minSecond;
    Parts(edit.MaxValue(), maxFirst, maxSecond, 9999);
    Parts(edit.MinValue(), minFirst, minSecond, 0);
    int first, second;
    Parts(t, first, second, 0);
    FUZZ_CHECK(first <= maxFirst && second <= maxSecond, "%s above %s", Show(t).constData(),
               Show(edit.MaxValue()).constData());
    FUZZ_CHECK(first >= minFirst, "%s below %s", Show(t).constData(), Show(edit.MinValue()).constData());
    if (t.contains(QLatin1Char('x')))
        FUZZ_CHECK(second >= minSecond, "%s below %s", Show(t).constData(), Show(edit.MinValue()).constData());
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
    const TLimits& limits = Limits[(config & 31) % (sizeof Limits / sizeof Limits[0])];
    TRepsEdit edit;
    FuzzMessages().clear();
    edit.SetMaxValue(QLatin1String(limits.maxValue));
    edit.SetMinValue(QLatin1String(limits.minValue));
    edit.SetAllowSearchKeys(config & 32);
    edit.SetValue(QString());
    RunKeyScript(edit, in, [&edit](TFuzzStep step) { CheckShown(edit, step); });
    return 0;
}
