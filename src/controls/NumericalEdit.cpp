/*
 * Keeps a numeric edit's text a number within its limits. Typed keys pass FilterKey, and pasted or
 * dropped text goes through InsertFiltered, which applies the same filter to each character
 * against the text as it grows. ValidateText then clamps against the limits, formats to
 * NumDecimals decimals only when final, and records the text, the double and the int together in
 * Store. Limits are kept as texts and parsed on each use by Limit; changing the decimals or the
 * negative switch revalidates at once as if the edit were left.
 */
#include "NumericalEdit.h"

#include "OrvelUtilNumeric.h"
#include "OrvelUtilString.h"

#include <cmath>
#include <limits>

namespace {

// Only while not final are these kept as typed; a final validation sends them to the parse, where
// a lone minus empties the edit.
bool IsNumberPrefix(const QString& text)
{
    // What a number looks like halfway through typing it.
    return text == QLatin1String("-") || text == QLatin1String(".") || text == QLatin1String("-.");
}

} // namespace

TNumericalEdit::TNumericalEdit(QWidget* parent) : TLumoCustomEdit(parent)
{
    // The base setters are called by name, so these defaults skip the override's parse and cap.
    TLumoCustomEdit::SetMaxValue(QStringLiteral("999999999.9"));
    TLumoCustomEdit::SetMinValue(QStringLiteral("-999999999.9"));
}

void TNumericalEdit::SetNegValues(bool allow)
{
    m_negValues = allow;
    // With negatives refused, a negative minimum is raised to 0, and the final validation then
    // lifts a shown -5 to that minimum.
    if (!allow && Limit(MinValue()) < 0)
        SetMinValue(QStringLiteral("0"));
    ValidateFinal();
}

void TNumericalEdit::SetNumDecimals(int decimals)
{
    // A negative count becomes 0, and the shown value is reformatted to the new count at once.
    m_numDecimals = std::max(decimals, 0);
    ValidateFinal();
}

double TNumericalEdit::FloatValue()
{
    // Validating first resolves half-typed text such as "-" before the number is read.
    ValidateFinal();
    return m_floatValue;
}

void TNumericalEdit::SetMaxValue(const QString& value)
{
    double v = 0;
    if (!TOrvelUtilNumeric::TryStrToFloat(value, v))
        throw ENumError(value + QStringLiteral(" is not a valid numerical"));
    // A maximum above 2147483647, such as 3000000000, is stored as "2147483647.0"; a smaller one
    // keeps its text exactly as given.
    TLumoCustomEdit::SetMaxValue(v > 2147483647.0 ? QStringLiteral("2147483647.0") : value);
}

void TNumericalEdit::SetMinValue(const QString& value)
{
    double v = 0;
    if (!TOrvelUtilNumeric::TryStrToFloat(value, v))
        throw ENumError(value + QStringLiteral(" is not a valid numerical"));
    TLumoCustomEdit::SetMinValue(v < -2147483648.0 ? QStringLiteral("-2147483648.0") : value);
}

double TNumericalEdit::Limit(const QString& limit) const
{
    double v = 0;
    // A text that fails to parse reads as 0.
    TOrvelUtilNumeric::TryStrToFloat(limit, v);
    return v;
}

void TNumericalEdit::Store(const QString& value, const QString& shown)
{
    m_value = value;
    SetShownText(shown);
    double v = 0;
    TOrvelUtilNumeric::TryStrToFloat(value, v);
    m_floatValue = v;
    // Truncates toward zero, so -3.7 gives -3; a value outside the int range or not finite gives
    // 0.
    m_intValue = std::isfinite(v) && std::fabs(v) < 2147483648.0 ? int(std::trunc(v)) : 0;
}

void TNumericalEdit::ValidateText(const QString& text, bool final)
{
    // These are kept verbatim with both numbers zeroed, so a started "-" or "." survives typing.
    if (text.isEmpty() || IsSearchValue(text) || (!final && IsNumberPrefix(text))) {
        m_value = text;
        SetShownText(text);
        m_intValue = 0;
        m_floatValue = 0;
        return;
    }
    double v = 0;
    if (!TOrvelUtilNumeric::TryStrToFloat(text, v)) {
        Store(QString(), QString()); // a lone minus left behind, or text that is no number
        return;
    }
    QString t = text;
    bool maxHit = false;
    bool minHit = false;
    const double maxValue = Limit(MaxValue());
    const double minValue = Limit(MinValue());
    // The clamped value is read back from its formatted text, so v matches what is shown.
    if (v > maxValue) {
        t = TOrvelUtilString::FloatToStrDec(maxValue, m_numDecimals);
        v = TOrvelUtilNumeric::StrToFloat(t);
        maxHit = true;
    }
    // With minimum 0.1, typing "0" on the way to 0.4 is kept because the minimum is positive and
    // this is not final; with minimum -10, typing "-15" clamps at once.
    if (v < minValue && (final || minValue <= 0)) {
        t = TOrvelUtilString::FloatToStrDec(minValue, m_numDecimals);
        v = TOrvelUtilNumeric::StrToFloat(t);
        minHit = true;
    }
    // While typing, the typed or clamped text stays unformatted, so "12" does not jump to "12.00"
    // under the caret.
    const QString value = final ? TOrvelUtilString::FloatToStrDec(v, m_numDecimals) : t;
    Store(value, value);
    FireLimitEvents(maxHit, minHit);
}

bool TNumericalEdit::FilterKey(QChar& key, const QString& text)
{
    if (IsSearchValue(text))
        return false;
    if (key == QLatin1Char('.'))
        return m_numDecimals >= 1 && !text.contains(QLatin1Char('.'));
    if (key == QLatin1Char('!') || key == QLatin1Char('*'))
        return AllowSearchKeys() && text.isEmpty();
    // One minus at most, and only when negatives are on and the minimum allows them.
    if (key == QLatin1Char('-'))
        return m_negValues && Limit(MinValue()) < 0 && !text.contains(QLatin1Char('-'));
    // Every other character, letters and spaces included, is dropped.
    return key.unicode() >= '0' && key.unicode() <= '9';
}

void TNumericalEdit::InsertFiltered(const QString& source, QString& target, int position)
{
    int pos = std::clamp(position, 0, int(target.size()));
    for (QChar c : source) {
        QChar key = c;
        if (FilterKey(key, target)) {
            // Pasting "-12" into empty text prepends "-", moves pos to 1, then adds "1" and "2"
            // after it, giving "-12".
            if (key == QLatin1Char('-')) {
                target.prepend(key);
                ++pos;
            } else {
                target.insert(pos++, key);
            }
        } else if (m_numDecimals == 0 && c == QLatin1Char('.')) {
            break; // 12.75 pasted into an integer edit is 12, not 1275
        }
    }
}

void TNumericalEdit::InsertKey(QChar key)
{
    if (key != QLatin1Char('-')) {
        TLumoCustomEdit::InsertKey(key);
        return;
    }
    // The minus always stands first, wherever the caret is.
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    // With "12|3" and the caret at 2, the result is "-12|3" with the caret at 3, on the same
    // digit.
    const QString shown = QLatin1Char('-') + TextWithoutSelection();
    SetShownText(shown);
    setCursorPosition(std::min(caret + 1, int(text().size())));
}
