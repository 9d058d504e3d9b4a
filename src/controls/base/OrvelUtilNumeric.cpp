#include "OrvelUtilNumeric.h"

#include "Exception.h"

#include <charconv>
#include <limits>

namespace {

bool IsAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Trims spaces and control characters, as the blank test of every field does.
QStringView TrimSpaces(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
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

bool TOrvelUtilNumeric::SplitDecimal(const QString& text, TDecimalParts& parts)
{
    const QStringView t = TrimSpaces(text);
    qsizetype i = 0;
    TDecimalParts p;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        p.negative = t[i] == QLatin1Char('-');
        ++i;
    }
    const qsizetype intStart = i;
    while (i < t.size() && IsAsciiDigit(t[i]))
        ++i;
    p.intDigits = t.mid(intStart, i - intStart).toString();
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        const qsizetype fracStart = i;
        while (i < t.size() && IsAsciiDigit(t[i]))
            ++i;
        p.fracDigits = t.mid(fracStart, i - fracStart).toString();
    }
    if (i != t.size() || (p.intDigits.isEmpty() && p.fracDigits.isEmpty()))
        return false;
    parts = p;
    return true;
}

bool TOrvelUtilNumeric::TryStrToFloat(const QString& text, double& value)
{
    TDecimalParts p;
    if (!SplitDecimal(text, p))
        return false;
    QByteArray ascii;
    ascii.reserve(p.intDigits.size() + p.fracDigits.size() + 3);
    if (p.negative)
        ascii += '-';
    ascii += p.intDigits.isEmpty() ? QByteArrayLiteral("0") : p.intDigits.toLatin1();
    if (!p.fracDigits.isEmpty()) {
        ascii += '.';
        ascii += p.fracDigits.toLatin1();
    }
    double v = 0;
    const auto res = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), v,
                                     std::chars_format::fixed);
    if (res.ec != std::errc() || res.ptr != ascii.constData() + ascii.size())
        return false;
    value = v;
    return true;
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
        if (v > qint64(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    if (negative)
        v = -v;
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
    return IsBlank(text) || TryStrToInt(text, v);
}

bool TOrvelUtilNumeric::IsFloat(const QString& text)
{
    double v;
    return IsBlank(text) || TryStrToFloat(text, v);
}
