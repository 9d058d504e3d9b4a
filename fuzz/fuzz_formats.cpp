// Every value parser and formatter of the value formats, with the rules that make them
// trustworthy: a written number reads back as itself, a time the checks accept has parts in
// range, a date read is the date written.
//
// Input: one byte choosing the operation, one parameter byte, then the operation's texts
// (separated by line feeds) or raw bytes.

#include "FuzzSupport.h"
#include "LumoUtils.h"

#include <QDate>
#include <cmath>
#include <limits>

namespace {
using Num = TOrvelUtilNumeric;
using Str = TOrvelUtilString;
using TD = TOrvelUtilTimeDate;

// True for empty text and for text made only of characters up to and including the space.
// IsInteger and IsFloat are expected to accept such text.
bool IsBlankText(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > ' ')
            return false;
    return true;
}

// The decimals of a number text the formatter wrote.
int DecimalsOf(const QString& text)
{
    // Counts the characters after the first '.'. A text with no point has zero decimals; for
    // example "12.340" gives 3.
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(text.size() - point - 1);
}

// Writes the value with FloatToStrDec. A NaN or infinite value must give empty text. Any other
// value must give exactly the clamped decimals, read back within the rounding allowance, stay the
// same when rewritten, and carry no negative zero.
void CheckFormatted(double value, int decimals)
{
    const QString text = Str::FloatToStrDec(value, decimals);
    if (!std::isfinite(value)) {
        FUZZ_CHECK(text.isEmpty(), "not finite gave %s", Show(text).constData());
        return;
    }
    // Negative decimals count as 0 and more than 340 count as 340. For example, decimals -3
    // expects a text with no decimals.
    const int wanted = std::clamp(decimals, 0, 340);
    FUZZ_CHECK(DecimalsOf(text) == wanted, "%s has not %d decimals", Show(text).constData(), wanted);
    double back = 0;
    FUZZ_CHECK(Num::TryStrToFloat(text, back), "%.17g with %d decimals wrote %s, which does not read back", value,
               decimals, Show(text).constData());
    FUZZ_CHECK(std::isfinite(back), "%s read back as infinity", Show(text).constData());
    // Fifteen significant digits, then halves away from zero at the decimals.
    const double allowed = std::fabs(value) * 1e-14 + 0.5 * std::pow(10.0, -wanted) * (1 + 1e-9);
    // For example, 2.345 at 2 decimals allows about 2.345e-14 + 0.005, so reading back either 2.34
    // or 2.35 passes.
    FUZZ_CHECK(std::fabs(back - value) <= allowed, "%.17g written as %s", value, Show(text).constData());
    // Rewriting the written text at the same decimals must give that same text.
    FUZZ_CHECK(Str::StrToStrDec(text, decimals) == text, "%s is not written again as itself", Show(text).constData());
    // A leading minus is allowed only when the value read back is not zero, so "-0.00" fails.
    FUZZ_CHECK(!text.startsWith(QLatin1String("-")) || back != 0, "signed zero %s", Show(text).constData());
}

// Checks that the integer and float readers agree with their throwing counterparts, with each
// other and with the Is tests on the same text.
void Numbers(const QString& text)
{
    int i = 0;
    const bool isInt = Num::TryStrToInt(text, i);
    if (isInt) {
        int again = 0;
        // The integer read must survive a round trip through QString::number.
        FUZZ_CHECK(Num::TryStrToInt(QString::number(i), again) && again == i, "%d", i);
        FUZZ_CHECK(Num::StrToInt(text) == i, "StrToInt differs");
    } else {
        // Whenever TryStrToInt refuses a text, StrToInt must throw EConvertError on it.
        bool raised = false;
        try {
            Num::StrToInt(text);
        } catch (const EConvertError&) {
            raised = true;
        }
        FUZZ_CHECK(raised, "StrToInt took %s", Show(text).constData());
    }
    double d = 0;
    const bool isFloat = Num::TryStrToFloat(text, d);
    if (isFloat) {
        FUZZ_CHECK(std::isfinite(d), "%s read as not finite", Show(text).constData());
        FUZZ_CHECK(Num::StrToFloat(text) == d, "StrToFloat differs");
        // Each accepted float is also written and checked at 0, 1, 2 and 5 decimals.
        for (int decimals : {0, 1, 2, 5})
            CheckFormatted(d, decimals);
        const QString rewritten = Str::StrToStrDec(text, 2);
        FUZZ_CHECK(!rewritten.isEmpty(), "StrToStrDec of %s is empty", Show(text).constData());
    }
    // Every integer text must also read as a float of the same value.
    if (isInt)
        FUZZ_CHECK(isFloat && d == i, "integer %s is not the same decimal", Show(text).constData());
    // Blank text counts as integer and float for the Is tests, even though the Try readers need
    // not accept it.
    FUZZ_CHECK(Num::IsInteger(text) == (IsBlankText(text) || isInt), "IsInteger of %s", Show(text).constData());
    FUZZ_CHECK(Num::IsFloat(text) == (IsBlankText(text) || isFloat), "IsFloat of %s", Show(text).constData());
    TOrvelUtilNumeric::TDecimalParts parts;
    // A text may have the form of a number and still lie beyond what a double holds.
    FUZZ_CHECK(Num::SplitDecimal(text, parts) || !isFloat, "SplitDecimal refused the number %s",
               Show(text).constData());
    // Non-blank text that is not a float must make StrToStrDec throw EConvertError.
    if (!isFloat && !IsBlankText(text)) {
        bool raised = false;
        try {
            Str::StrToStrDec(text, 2);
        } catch (const EConvertError&) {
            raised = true;
        }
        FUZZ_CHECK(raised, "StrToStrDec took %s", Show(text).constData());
    }
}

// If the part readers return, the text must be valid or empty and the parts in range; if they
// throw ETimeError, the text must be invalid.
void Times(const QString& text)
{
    const bool valid = TD::IsValidTime(text);
    try {
        const int h = TD::Hours(text);
        const int m = TD::Minutes(text);
        const int s = TD::Seconds(text);
        FUZZ_CHECK(valid || text.isEmpty(), "parts of an invalid time %s", Show(text).constData());
        FUZZ_CHECK(h >= 0 && m >= 0 && m < 60 && s >= 0 && s < 60, "%s gives %d %d %d", Show(text).constData(), h, m,
                   s);
        const int total = TD::TimeToSeconds(text);
        FUZZ_CHECK(total >= 0, "%s gives %d seconds", Show(text).constData(), total);
        const double minutes = TD::TimeToMinutes(text);
        const double hours = TD::TimeToHours(text);
        FUZZ_CHECK(std::isfinite(minutes) && std::isfinite(hours) && minutes >= 0 && hours >= 0, "%s",
                   Show(text).constData());
        // Hours below 500000 keep the total at most 1,800,003,599 seconds (500000 × 3600 minus one
        // second), inside the int range, so the round trip through SecondsToTime is checked only
        // there.
        if (h < 500000) {
            const QString again = TD::SecondsToTime(total);
            FUZZ_CHECK(TD::IsValidTime(again) && TD::TimeToSeconds(again) == total, "%d seconds written as %s", total,
                       Show(again).constData());
        }
    } catch (const ETimeError&) {
        FUZZ_CHECK(!valid, "valid time %s raised", Show(text).constData());
    }
}

// Any 64-bit count, negative ones included, must be written as a valid time. The round trip back
// to the same count is checked only where the count fits a non-negative int.
void SecondsText(qint64 seconds)
{
    const QString text = TD::SecondsToTime(seconds);
    FUZZ_CHECK(TD::IsValidTime(text), "%lld seconds written as %s", static_cast<long long>(seconds),
               Show(text).constData());
    if (seconds >= 0 && seconds <= std::numeric_limits<int>::max())
        FUZZ_CHECK(TD::TimeToSeconds(text) == seconds, "%lld seconds written as %s",
                   static_cast<long long>(seconds), Show(text).constData());
}

// op 0 computes the speed and op 1 the time per km. A non-empty result must read as a non-negative
// number with two decimals, and a km time must also be a valid time. ETimeError is allowed only
// for an invalid time; EDistError is always allowed.
void SpeedAndKmTime(const QString& time, const QString& distance)
{
    for (int op = 0; op < 2; ++op) {
        try {
            const QString text = op == 0 ? TD::Speed(time, distance) : TD::KmTime(time, distance);
            if (!text.isEmpty()) {
                double v = 0;
                FUZZ_CHECK(Num::TryStrToFloat(text, v) && DecimalsOf(text) == 2, "%s", Show(text).constData());
                FUZZ_CHECK(v >= 0, "negative %s", Show(text).constData());
                if (op == 1)
                    FUZZ_CHECK(TD::IsValidTime(text), "km time %s is no time", Show(text).constData());
            }
        } catch (const ETimeError&) {
            FUZZ_CHECK(!TD::IsValidTime(time), "valid time %s raised", Show(time).constData());
        } catch (const EDistError&) {
        }
    }
}

// TryStrToDate and IsValidDateText must agree. An accepted date must be valid, read back as itself
// after DateToStr, give its year, month and day from the text, and have a week number of at least
// 1. A refused text must make YearOfText throw.
void Dates(const QString& text, int year, int month, int day)
{
    QDate date;
    const bool ok = TD::TryStrToDate(text, date);
    FUZZ_CHECK(TD::IsValidDateText(text) == ok, "%s", Show(text).constData());
    if (ok) {
        FUZZ_CHECK(date.isValid(), "%s", Show(text).constData());
        const QString written = TD::DateToStr(date);
        QDate back;
        FUZZ_CHECK(TD::TryStrToDate(written, back) && back == date, "%s written as %s", Show(text).constData(),
                   Show(written).constData());
        FUZZ_CHECK(TD::YearOfText(text) == date.year() && TD::MonthOfText(text) == date.month() &&
                       TD::DayOfText(text) == date.day(),
                   "%s", Show(text).constData());
        FUZZ_CHECK(TD::WeekNo(date.year(), date.month(), date.day()) >= 1, "%s", Show(text).constData());
    } else {
        bool raised = false;
        try {
            TD::YearOfText(text);
        } catch (const ECalendarError&) {
            raised = true;
        }
        FUZZ_CHECK(raised, "YearOfText took %s", Show(text).constData());
    }
    const bool validDate = TD::IsValidDate(year, month, day);
    // The week functions may throw ECalendarError. If they return, the date must be valid, with
    // weeks in 1..53 and Sunday weeks in 1..54.
    try {
        const int week = TD::WeekNo(year, month, day);
        const int sundayWeek = TD::WeekNoSunday(year, month, day);
        FUZZ_CHECK(validDate && week >= 1 && week <= 53 && sundayWeek >= 1 && sundayWeek <= 54, "%d-%d-%d: %d %d",
                   year, month, day, week, sundayWeek);
    } catch (const ECalendarError&) {
    }
    // DaysInMonth must give 28 to 31 days, and may throw only for a month outside 1..12.
    try {
        const int days = TD::DaysInMonth(year, month);
        FUZZ_CHECK(days >= 28 && days <= 31, "%d-%d has %d days", year, month, days);
    } catch (const ECalendarError&) {
        FUZZ_CHECK(month < 1 || month > 12, "month %d raised", month);
    }
}

// Reads three line-separated texts. The parameter byte serves as flag, index, count, width and
// table index.
void Texts(FuzzInput& in, int parameter)
{
    const QString text = in.Text();
    const QString a = in.Text();
    const QString b = in.Text();
    const QString removed = Str::RemoveChars(text, a, parameter & 1);
    FUZZ_CHECK(removed.size() <= text.size(), "RemoveChars grew");
    try {
        // The index is parameter minus 8. Parameters 0 to 8 give indexes of 0 or less, which must
        // throw EStringError; parameters from 9 on must be accepted.
        const QString replaced = Str::ReplaceFrom(text, a, b, parameter - 8);
        FUZZ_CHECK(parameter - 8 > 0, "index %d accepted", parameter - 8);
        // With index 1 (parameter 9), a one-character a that b does not contain must be gone from
        // the result.
        if (!a.isEmpty() && !b.contains(a) && parameter == 9)
            FUZZ_CHECK(!replaced.contains(a) || a.size() > 1, "ReplaceAll left %s", Show(a).constData());
    } catch (const EStringError&) {
        FUZZ_CHECK(parameter - 8 <= 0, "index %d refused", parameter - 8);
    }
    // Counts from -2 to 253 reach SelectPlural and CountText; their results are not checked.
    const int count = parameter - 2;
    Str::SelectPlural(count, text);
    Str::CountText(count, text);
    const QString first = Str::FirstLine(text);
    const QString second = Str::SecondLine(text);
    FUZZ_CHECK(first.size() <= text.size() && second.size() <= text.size(), "lines grew");
    // The padded text must keep the text as its tail and have length max(text length, parameter).
    // For example, "7" padded to 3 ends in "7" and has length 3.
    const QString padded = Str::PadLeft(text, parameter, QLatin1Char('0'));
    FUZZ_CHECK(padded.size() == std::max<qsizetype>(text.size(), parameter) && padded.endsWith(text), "PadLeft");
    FUZZ_CHECK(Str::TextToBool(Str::BoolToText(parameter & 1)) == bool(parameter & 1), "bool");
    Str::TextToBool(text);
    // Indexes from -128 to 127 reach TableText on each table; the results are not checked.
    for (const QStringList* table : {&WeatherTexts, &WindTexts, &RestTexts, &FeelingTexts, &DifficultyTexts,
                                     &ExerciseShortNames, &MonthAbbreviations, &WeekdayNames, &PeriodNames})
        TableText(*table, parameter - 128);
}
} // namespace

// Returns 0 for every input; a broken rule aborts inside FUZZ_CHECK instead.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    // The first byte picks one of eight operations by its value mod 8, so 7, 15 and so on go to
    // the text checks. Missing bytes read as 0.
    const int op = in.Byte() % 8;
    const int parameter = in.Byte();
    switch (op) {
    case 0:
        Numbers(in.Rest());
        break;
    case 1:
        // The raw bits of a double, so every value including the extremes is reachable.
        CheckFormatted(in.Raw<double>(), parameter - 8);
        break;
    case 2: {
        const QString text = in.Rest();
        try {
            // Only a text that StrToStrDec writes is read back and checked at the same decimals; a
            // refused text is skipped.
            const QString written = Str::StrToStrDec(text, parameter - 8);
            if (!written.isEmpty())
                CheckFormatted(Num::StrToFloat(written), parameter - 8);
        } catch (const EConvertError&) {
        }
        break;
    }
    case 3:
        Times(in.Rest());
        break;
    case 4:
        SecondsText(in.Raw<qint64>());
        break;
    case 5: {
        const QString time = in.Text();
        SpeedAndKmTime(time, in.Rest());
        break;
    }
    case 6: {
        // The year takes four raw bytes and the month and day one signed byte each, so negative
        // and out-of-range parts are reached; the rest of the input is the date text.
        const int year = in.Raw<int>();
        const int month = in.Raw<int8_t>();
        const int day = in.Raw<int8_t>();
        Dates(in.Rest(), year, month, day);
        break;
    }
    default:
        Texts(in, parameter);
        break;
    }
    return 0;
}
