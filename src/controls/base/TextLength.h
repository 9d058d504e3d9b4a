#pragma once

#include <QString>

// Lengths of texts as the diary's database counts them: in characters, where a character outside
// the basic plane (an emoji, say) is one character although the program holds it as two UTF-16
// units. A column of n characters takes n such characters, and a text is never cut in the middle
// of one, which would leave half a character that cannot be written as UTF-8.
namespace TextLength {

inline int Characters(const QString& text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

// The first n characters of text.
inline QString Left(const QString& text, int n)
{
    qsizetype i = 0;
    for (int count = 0; i < text.size() && count < n; ++count) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++i;
    }
    return text.left(i);
}

// The message of a text that does not fit: "what" names the field as a sentence begins
// ("Platsen"), and the limit is in characters.
inline QString TooLong(const QString& what, int limit)
{
    return QStringLiteral("%1 får innehålla högst %2 tecken.").arg(what).arg(limit);
}

} // namespace TextLength
