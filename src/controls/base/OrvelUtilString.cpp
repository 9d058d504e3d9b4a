#include "OrvelUtilString.h"

#include "Exception.h"
#include "LumoUtilsErrors.h"
#include "OrvelUtilNumeric.h"

#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <cmath>

QString TOrvelUtilString::RemoveChars(const QString& text, const QString& chars, bool replaceBySpace)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!chars.contains(c))
            result += c;
        else if (replaceBySpace)
            result += QLatin1Char(' ');
    }
    return result;
}

QString TOrvelUtilString::ReplaceFrom(const QString& text, const QString& oldText, const QString& newText,
                                      int startIndex)
{
    if (startIndex <= 0)
        throw EStringError(QStringLiteral("Ogiltigt index"));
    if (oldText.isEmpty())
        return text;
    QString result;
    qsizetype from = startIndex - 1;
    qsizetype copied = 0;
    while (from < text.size()) {
        const qsizetype hit = text.indexOf(oldText, from);
        if (hit < 0)
            break;
        result += QStringView(text).mid(copied, hit - copied);
        result += newText;
        copied = from = hit + oldText.size();
    }
    if (copied == 0)
        return text;
    result += QStringView(text).mid(copied);
    return result;
}

QString TOrvelUtilString::ReplaceAll(const QString& text, const QString& oldText, const QString& newText)
{
    return ReplaceFrom(text, oldText, newText, 1);
}

namespace
{
// The text FloatToStrDec writes, as Latin-1 characters; empty for a value that is not finite.
QVarLengthArray<char, 64> DecimalText(double value, int decimals)
{
    QVarLengthArray<char, 64> out;
    if (!std::isfinite(value))
        return out;
    // A caller asking for hundreds of decimals gets the most a double can carry, not megabytes.
    decimals = std::clamp(decimals, 0, 340);

    // Fifteen significant digits first: this is what makes 2.675 print as 2.68 although its
    // binary value lies just below the half.
    char sci[32];
    const auto res =
        std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific, 14);
    // sci = "d.dddddddddddddde±XX"
    int digits[16];
    int n = 0;
    digits[n++] = sci[0] - '0';
    for (int i = 2; i < 16; ++i)
        digits[n++] = sci[i] - '0';
    const char* expPos = std::find(sci, res.ptr, 'e');
    int exponent = 0;
    std::from_chars(expPos + (expPos[1] == '+' ? 2 : 1), res.ptr, exponent);

    // Near the largest double, rounding to fifteen digits would write a number no double holds
    // (1.79769313486232e308), which nothing could read back; those values are cut instead.
    static constexpr int TopDigits[15] = {1, 7, 9, 7, 6, 9, 3, 1, 3, 4, 8, 6, 2, 3, 1};
    if (exponent == 308 && !std::lexicographical_compare(digits, digits + 15, TopDigits, TopDigits + 15))
        std::copy(TopDigits, TopDigits + 15, digits);

    int intDigits = exponent + 1; // digits before the point, may be 0 or negative
    int keep = intDigits + decimals;
    int len = 15;
    if (keep < 0) {
        len = 0;
    } else if (keep < 15) {
        const bool up = digits[keep] >= 5;
        len = keep;
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[i] == 9)
                digits[i--] = 0;
            if (i >= 0) {
                ++digits[i];
            } else {
                // Carry out of the first digit: the number gains a leading 1.
                std::copy_backward(digits, digits + len, digits + len + 1);
                digits[0] = 1;
                ++len;
                ++intDigits;
            }
        }
    }
    auto digitAt = [&](int pos) { return pos >= 0 && pos < len ? digits[pos] : 0; };

    out.reserve(std::max(intDigits, 1) + decimals + 3);
    out.append('-'); // dropped below when the value is not negative or rounds to zero
    bool nonZero = false;
    if (intDigits <= 0) {
        out.append('0');
    } else {
        for (int p = 0; p < intDigits; ++p) {
            const int d = digitAt(p);
            nonZero |= d != 0;
            out.append(char('0' + d));
        }
    }
    if (decimals > 0) {
        out.append('.');
        for (int k = 0; k < decimals; ++k) {
            const int d = digitAt(intDigits + k);
            nonZero |= d != 0;
            out.append(char('0' + d));
        }
    }
    // A value that rounds to zero prints without a sign.
    if (!(value < 0 && nonZero))
        out.remove(0);
    return out;
}
} // namespace

QString TOrvelUtilString::FloatToStrDec(double value, int decimals)
{
    const QVarLengthArray<char, 64> text = DecimalText(value, decimals);
    return QString::fromLatin1(text.constData(), text.size());
}

double TOrvelUtilString::RoundDec(double value, int decimals)
{
    const QVarLengthArray<char, 64> text = DecimalText(value, decimals);
    if (text.isEmpty())
        return value;
    double rounded = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), rounded);
    return rounded;
}

QString TOrvelUtilString::StrToStrDec(const QString& text, int decimals)
{
    if (text.trimmed().isEmpty())
        return QString();
    double v = 0;
    if (!TOrvelUtilNumeric::TryStrToFloat(text, v))
        throw EConvertError(QStringLiteral("Kunde inte beräkna StrToStrDec för %1").arg(text));
    return FloatToStrDec(v, decimals);
}

QString TOrvelUtilString::SelectPlural(int count, const QString& templ)
{
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype p1 = templ.indexOf(QLatin1Char('#'), from);
        const qsizetype p2 = p1 < 0 ? -1 : templ.indexOf(QLatin1Char('\\'), p1 + 1);
        const qsizetype p3 = p2 < 0 ? -1 : templ.indexOf(QLatin1Char('#'), p2 + 1);
        if (p3 < 0) {
            result += QStringView(templ).mid(from);
            return result;
        }
        result += QStringView(templ).mid(from, p1 - from);
        if (count == 1)
            result += QStringView(templ).mid(p1 + 1, p2 - p1 - 1);
        else
            result += QStringView(templ).mid(p2 + 1, p3 - p2 - 1);
        from = p3 + 1;
    }
}

QString TOrvelUtilString::CountText(int count, const QString& templ)
{
    return QString::number(count) + QLatin1Char(' ') + SelectPlural(count, templ);
}

QString TOrvelUtilString::FirstLine(const QString& text)
{
    const qsizetype cr = text.indexOf(QLatin1Char('\r'));
    if (cr < 0 || cr == text.size() - 1)
        return text;
    return text.left(cr);
}

QString TOrvelUtilString::SecondLine(const QString& text)
{
    const qsizetype cr = text.indexOf(QLatin1Char('\r'));
    if (cr < 0)
        return QString();
    const qsizetype next = text.indexOf(QLatin1Char('\r'), cr + 1);
    return next < 0 ? text.mid(cr + 1) : text.mid(cr + 1, next - cr - 1);
}

QString TOrvelUtilString::PadLeft(const QString& text, int width, QChar fill)
{
    return text.size() >= width ? text : QString(width - text.size(), fill) + text;
}

QString TOrvelUtilString::BoolToText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

bool TOrvelUtilString::TextToBool(const QString& text)
{
    return text == QLatin1String("1");
}

QString TOrvelUtilString::LeftChars(const QString& text, qsizetype length)
{
    QString cut = text.left(std::max<qsizetype>(length, 0));
    // Half a pair would reach the database as a replacement mark, so a first half left at the
    // end (by this cut or by an edit that cut before) goes.
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}
