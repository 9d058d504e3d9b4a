/*
 * Edits repetition values written as sets, an "x", then repetitions, such as "3x12", each part
 * with at most two digits. FilterKey admits digits, one "x" with "X" lowercased, and the search
 * keys. NormalizeReps brings raw text into that form, and ValidateText clamps each number against
 * the minimum and maximum split at their "x", fully when final and partly while typing, then moves
 * the caret past an inserted "x". TRepsCellValidator gives the same form to cells: three or four
 * digits get an "x", and a lone set count is completed by fixup.
 */
#include "RepsEdit.h"

#include "OrvelUtilNumeric.h"

#include <QRegularExpression>

namespace {

QString WithoutX(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char('x'));
    return t;
}

// s without "x", trimmed, as an integer; 0 when empty. EConvertError when it is no integer.
int Num(const QString& s)
{
    const QString t = WithoutX(s).trimmed();
    // A conversion failure propagates; ValidateText catches it and empties the edit.
    return t.isEmpty() ? 0 : TOrvelUtilNumeric::StrToInt(t);
}

int DigitCount(int n)
{
    return int(QString::number(n).size());
}

QString DropTrailingX(QString text)
{
    if (text.endsWith(QLatin1Char('x')))
        text.chop(1);
    return text;
}

} // namespace

TRepsEdit::TRepsEdit(QWidget* parent) : TLumoCustomEdit(parent)
{
    TLumoCustomEdit::SetMaxValue(QStringLiteral("99x99"));
    TLumoCustomEdit::SetMinValue(QStringLiteral("0x0"));
}

QString TRepsEdit::NormalizeReps(const QString& text)
{
    // Tracing: "3124" becomes "31x24", "x12" becomes "12", "123x4" becomes "12x34", and "5x07"
    // becomes "5x7".
    QString t = text.left(5);
    // The position of the "x" counted from 1, or 0 when there is none.
    int p = int(t.indexOf(QLatin1Char('x'))) + 1;
    int dummy = 0;
    // Text whose digits do not parse as an integer empties the result.
    if (!TOrvelUtilNumeric::TryStrToInt(WithoutX(t), dummy))
        t.clear();
    // An "x" at the front or past the third character is dropped so the digits regroup.
    if (p == 1 || p > 3) {
        t = WithoutX(t);
        p = 0;
    }
    // Over two digits without an "x", one is placed after the second digit, and at most two more
    // digits are kept.
    if (p == 0 && t.size() > 2)
        t = t.left(2) + QLatin1Char('x') + t.mid(2, 2);
    // An "x" typed in front of digits already there can leave three digits, or a zero, before
    // the repetitions; they keep at most two digits and no leading zero, as typed ones do.
    const qsizetype x = t.indexOf(QLatin1Char('x'));
    if (x >= 0) {
        QString reps = t.mid(x + 1);
        while (reps.size() > 1 && reps.startsWith(QLatin1Char('0')))
            reps.remove(0, 1);
        t = t.left(x + 1) + reps.left(2);
    }
    return t;
}

void TRepsEdit::SetMaxValue(const QString& value)
{
    const QString digits = WithoutX(value).trimmed();
    // A maximum needs at least one digit and nothing but digits besides its "x".
    const bool ok = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c.unicode() >= '0' && c.unicode() <= '9';
    });
    if (!ok)
        throw ERepsError(value + QStringLiteral(" is not a valid repetition value"));
    const QString normalized = DropTrailingX(NormalizeReps(value));
    const QString together = WithoutX(normalized);
    // Over four digits together or above 9999 falls back to "99x99".
    const bool tooLarge = together.size() > 4 || together.toInt() > 9999;
    TLumoCustomEdit::SetMaxValue(tooLarge ? QStringLiteral("99x99") : normalized);
}

void TRepsEdit::SetMinValue(const QString& value)
{
    // A minimum is never refused; text failing the parse becomes empty, which reads as 0.
    TLumoCustomEdit::SetMinValue(DropTrailingX(NormalizeReps(value)));
}

bool TRepsEdit::FilterKey(QChar& key, const QString& text)
{
    if (IsSearchValue(text))
        return false;
    if (key == QLatin1Char('!') || key == QLatin1Char('*'))
        return AllowSearchKeys() && text.isEmpty();
    // A zero after the "x" is refused, while a zero may start the sets.
    if (key == QLatin1Char('0') && text.endsWith(QLatin1Char('x')))
        return false; // no leading zero in the repetitions
    if (key.unicode() >= '0' && key.unicode() <= '9')
        return true;
    if (key == QLatin1Char('X'))
        key = QLatin1Char('x');
    // An uppercase "X" is lowercased before the check, and only one "x" is allowed.
    return key == QLatin1Char('x') && !text.contains(QLatin1Char('x'));
}

void TRepsEdit::ValidateText(const QString& text, bool final)
{
    if (text.isEmpty() || IsSearchValue(text)) {
        m_value = text;
        SetShownText(text);
        return;
    }
    // Taken before SetShownText moves the caret.
    const int caret = cursorPosition();
    bool maxHit = false;
    bool minHit = false;
    QString result;
    try {
        const QString n = NormalizeReps(text);
        int p = int(n.indexOf(QLatin1Char('x'))) + 1;
        // A trailing "x", as in "12x", is treated as a single number.
        if (p == n.size())
            p = 0;
        const bool single = p == 0;
        const bool nHasX = n.contains(QLatin1Char('x'));
        // The numbers are read from the normalised text, so a fifth digit typed is dropped
        // instead of turning the repetitions into the maximum.
        const int first = single ? Num(n) : Num(n.left(p - 1));
        const int second = single ? 0 : Num(n.mid(p));
        const int l1 = DigitCount(first);
        const int l2 = DigitCount(second);

        // A limit without an "x" is all sets; its repetitions then range from 0 to 9999.
        const auto splitLimit = [](const QString& limit, QString& before, QString& after) {
            const qsizetype x = limit.indexOf(QLatin1Char('x'));
            before = x < 0 ? limit : limit.left(x);
            after = x < 0 ? QString() : limit.mid(x + 1);
            return x >= 0;
        };
        QString maxFirstText, maxSecondText, minFirstText, minSecondText;
        const bool maxHasX = splitLimit(MaxValue(), maxFirstText, maxSecondText);
        const bool minHasX = splitLimit(MinValue(), minFirstText, minSecondText);
        const int maxFirst = Num(maxFirstText);
        const int minFirst = Num(minFirstText);
        const int maxSecond = maxHasX ? Num(maxSecondText) : 9999;
        const int minSecond = minHasX ? Num(minSecondText) : 0;

        QString firstText = QString::number(first);
        // While typing, the maximum is cut to the typed digit count: with maximum "20x10", typing
        // "30" shows "20".
        if (first > maxFirst) {
            maxHit = true;
            firstText = final ? QString::number(maxFirst) : QString::number(maxFirst).left(l1);
        } else if (first < minFirst) {
            // While typing a single number shorter than the minimum it is left alone, so with
            // minimum "10x1" a typed "1" can still grow to "12".
            if (final || !single || nHasX || l1 >= DigitCount(minFirst)) {
                minHit = true;
                firstText = QString::number(minFirst);
            }
        }

        QString secondText = QString::number(second);
        if (second > maxSecond) {
            maxHit = true;
            secondText = final ? QString::number(maxSecond) : QString::number(maxSecond).left(l2);
        } else if (second < minSecond) {
            // With minimum "1x5", typing "3x2" clamps to "3x5" because both have one digit; with
            // minimum "1x10", "3x1" is kept so it can grow to "3x12".
            if (final) {
                minHit = true;
                secondText = QString::number(minSecond);
            } else if (!single &&
                       !(DigitCount(minSecond) >= l2 && int(minSecondText.size()) != l2)) {
                minHit = true;
                secondText = QString::number(minSecond).left(l2);
            }
        }

        // With no limit hit, the normalised text is kept; otherwise final or split text is
        // rebuilt, and a single number keeps only its sets plus any typed "x".
        if (!maxHit && !minHit)
            result = n;
        else if (final || !single)
            result = firstText + QLatin1Char('x') + secondText;
        else
            result = nHasX ? firstText + QLatin1Char('x') : firstText;
    } catch (const EConvertError&) {
        m_value.clear();
        SetShownText(QString());
        return;
    }
    m_value = result;
    SetShownText(result);
    // Step over the "x" that normalisation put in front of the caret.
    int newCaret = caret;
    // With "12" remembered and "3" typed at caret 3, the result is "12x3" and the caret moves to
    // 4, after the "3".
    if ((caret == 2 || caret == 3) && result.size() > m_lastValue.size())
        ++newCaret;
    setCursorPosition(std::min(newCaret, int(result.size())));
    FireLimitEvents(maxHit, minHit);
}

void TRepsEdit::DoChange()
{
    TLumoCustomEdit::DoChange();
    // ValidateText's caret step compares against this, which is kept only while the caret is past
    // the first character.
    if (cursorPosition() > 1)
        m_lastValue = m_value;
}

QValidator::State TRepsCellValidator::validate(QString& input, int& pos) const
{
    // "1234" becomes "12x34" and is Acceptable, and a caret after the second character moves one
    // right; "5" and "x" are Intermediate; a third character after the "x" is Invalid.
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]{3,4}$"));
    static const QRegularExpression setsOnly(QStringLiteral("^[0-9]{1,2}$"));
    static const QRegularExpression form(QStringLiteral("^[0-9]{0,2}x[0-9]{0,2}$"));
    input.replace(QLatin1Char('X'), QLatin1Char('x'));
    if (digitsOnly.match(input).hasMatch()) {
        input.insert(2, QLatin1Char('x'));
        if (pos > 2)
            ++pos;
    }
    if (input.isEmpty() || (input != QLatin1String("x") && form.match(input).hasMatch()))
        return Acceptable;
    if (input == QLatin1String("x") || setsOnly.match(input).hasMatch())
        return Intermediate;
    return Invalid;
}

void TRepsCellValidator::fixup(QString& input) const
{
    static const QRegularExpression setsOnly(QStringLiteral("^[0-9]{1,2}$"));
    // A lone "x" is cleared, and "5" becomes "5x".
    if (input == QLatin1String("x"))
        input.clear();
    else if (setsOnly.match(input).hasMatch())
        input += QLatin1Char('x');
}
