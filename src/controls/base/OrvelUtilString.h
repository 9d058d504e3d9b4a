#pragma once

#include <QString>

// Text operations and the one decimal formatter of the program. Decimal texts always use a point.
class TOrvelUtilString
{
public:
    TOrvelUtilString() = delete;

    // Drops (or blanks out) every character of text that occurs in chars.
    static QString RemoveChars(const QString& text, const QString& chars, bool replaceBySpace);
    // Replaces every occurrence of oldText at or after the 1-based startIndex; inserted text is
    // never scanned again. startIndex <= 0 raises EStringError.
    static QString ReplaceFrom(const QString& text, const QString& oldText, const QString& newText,
                               int startIndex);
    static QString ReplaceAll(const QString& text, const QString& oldText, const QString& newText);

    // Fixed notation with max(decimals, 0) decimals: the value is taken to 15 significant digits,
    // then rounded with halves away from zero. A value that is not finite gives the empty text.
    // The text always reads back as a double: the few values whose fifteen digits would round
    // past the largest double keep fifteen digits cut instead.
    static QString FloatToStrDec(double value, int decimals);
    // The number FloatToStrDec's text reads as, without making the text.
    static double RoundDec(double value, int decimals);
    // Blank gives empty; otherwise read strictly and rewritten. Unreadable raises EConvertError.
    static QString StrToStrDec(const QString& text, int decimals);

    // "aktivitet#\er#": the singular part for count 1, the plural part otherwise.
    static QString SelectPlural(int count, const QString& templ);
    // "3 aktiviteter".
    static QString CountText(int count, const QString& templ);

    // The two display lines of a column title split by one carriage return.
    static QString FirstLine(const QString& text);
    static QString SecondLine(const QString& text);

    static QString PadLeft(const QString& text, int width, QChar fill);

    static QString BoolToText(bool value);
    static bool TextToBool(const QString& text);

    // At most the first length units of text, ending on a character boundary: a character
    // outside the basic plane is kept whole or left out, never cut in half.
    static QString LeftChars(const QString& text, qsizetype length);
};
