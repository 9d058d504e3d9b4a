/*
 * Reads number texts strictly, in steps. SplitDecimalView trims blanks and cuts the text into
 * sign, integer digits and fraction digits as views. DecimalValue turns those parts into a double,
 * TryStrToFloat chains the two, and SplitDecimal copies the views into strings. TryStrToInt reads
 * integers on its own path with an overflow bound. The StrTo functions raise EConvertError when a
 * Try fails, and the Is functions also accept blank text.
 */
#include "OrvelUtilNumeric.h"

#include "Exception.h"

#include <QVarLengthArray>
#include <charconv>
#include <limits>

namespace {

bool IsAsciiDigit(QChar c)
{
    // Only ASCII digits count, so other Unicode digits are not read as numbers.
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Trims spaces and control characters, as the blank test of every field does.
QStringView TrimSpaces(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    // Everything at or below code 32 counts as blank, so a non-breaking space is not trimmed.
    while (b < e && text[b].unicode() <= ' ')
        ++b;
    while (e > b && text[e - 1].unicode() <= ' ')
        --e;
    return text.mid(b, e - b);
}

bool IsBlank(const QString& text)
{
    return TrimSpaces(text).isEmpty();
}

} // namespace

bool TOrvelUtilNumeric::SplitDecimalView(QStringView text, TDecimalView& parts)
{
    const QStringView t = TrimSpaces(text);
    qsizetype i = 0;
    TDecimalView p;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        p.negative = t[i] == QLatin1Char('-');
        ++i;
    }
    const qsizetype intStart = i;
    while (i < t.size() && IsAsciiDigit(t[i]))
        ++i;
    p.intDigits = t.mid(intStart, i - intStart);
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        const qsizetype fracStart = i;
        while (i < t.size() && IsAsciiDigit(t[i]))
            ++i;
        p.fracDigits = t.mid(fracStart, i - fracStart);
    }
    // The whole trimmed text must be used and at least one digit present: "5." and ".5" pass,
    // while ".", "-" and "1e3" fail.
    if (i != t.size() || (p.intDigits.isEmpty() && p.fracDigits.isEmpty()))
        return false;
    parts = p;
    return true;
}

bool TOrvelUtilNumeric::SplitDecimal(const QString& text, TDecimalParts& parts)
{
    TDecimalView p;
    if (!SplitDecimalView(text, p))
        return false;
    parts.negative = p.negative;
    parts.intDigits = p.intDigits.toString();
    parts.fracDigits = p.fracDigits.toString();
    return true;
}

bool TOrvelUtilNumeric::DecimalValue(const TDecimalView& p, double& value)
{
    // Up to 15 digits the digits make an integer a double holds exactly, and up to 22 decimals
    // the power of ten is exact too, so one division rounds as correctly as the full reader.
    const qsizetype digits = p.intDigits.size() + p.fracDigits.size();
    if (digits <= 15) {
        qint64 mantissa = 0;
        for (const QChar c : p.intDigits)
            mantissa = mantissa * 10 + (c.unicode() - '0');
        for (const QChar c : p.fracDigits)
            mantissa = mantissa * 10 + (c.unicode() - '0');
        static constexpr double powers[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        // For "-12.345" the mantissa is 12345 and the divisor 1e3, giving -12.345. The index never
        // exceeds 15, because the fraction digits are part of the 15.
        const double v = double(mantissa) / powers[p.fracDigits.size()];
        value = p.negative ? -v : v;
        return true;
    }
    QVarLengthArray<char, 64> ascii;
    if (p.negative)
        ascii.append('-');
    // A text such as ".5" is rebuilt as "0.5".
    if (p.intDigits.isEmpty())
        ascii.append('0');
    for (const QChar c : p.intDigits)
        ascii.append(char(c.unicode()));
    if (!p.fracDigits.isEmpty()) {
        ascii.append('.');
        for (const QChar c : p.fracDigits)
            ascii.append(char(c.unicode()));
    }
    double v = 0;
    // Fixed format rejects exponents; a value beyond double range fails here and leaves value
    // untouched.
    const auto res = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), v,
                                     std::chars_format::fixed);
    if (res.ec != std::errc() || res.ptr != ascii.constData() + ascii.size())
        return false;
    value = v;
    return true;
}

bool TOrvelUtilNumeric::TryStrToFloat(const QString& text, double& value)
{
    TDecimalView p;
    return SplitDecimalView(text, p) && DecimalValue(p, value);
}

bool TOrvelUtilNumeric::TryStrToInt(const QString& text, int& value)
{
    const QStringView t = TrimSpaces(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    if (i == t.size())
        return false;
    qint64 v = 0;
    for (; i < t.size(); ++i) {
        if (!IsAsciiDigit(t[i]))
            return false;
        v = v * 10 + (t[i].unicode() - '0');
        // Stopping past int max + 1 keeps the 64-bit sum from overflowing and still admits
        // "-2147483648", whose digits make max + 1.
        if (v > qint64(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    if (negative)
        v = -v;
    // "2147483648" passes the loop but is rejected here.
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        return false;
    value = int(v);
    return true;
}

double TOrvelUtilNumeric::StrToFloat(const QString& text)
{
    double v = 0;
    if (!TryStrToFloat(text, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

int TOrvelUtilNumeric::StrToInt(const QString& text)
{
    int v = 0;
    if (!TryStrToInt(text, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

bool TOrvelUtilNumeric::IsInteger(const QString& text)
{
    int v;
    // Blank text returns true before any parsing.
    return IsBlank(text) || TryStrToInt(text, v);
}

bool TOrvelUtilNumeric::IsFloat(const QString& text)
{
    double v;
    return IsBlank(text) || TryStrToFloat(text, v);
}
