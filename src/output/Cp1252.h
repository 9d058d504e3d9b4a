#pragma once

#include <QByteArray>
#include <QString>

// The Western European Windows code page, written without the platform's codecs: a Qt built
// without ICU has no "windows-1252", and an export must come out the same on every machine.
namespace Cp1252 {

// What happens to a character the code page cannot hold.
enum class TUnmapped {
    Question,          // one "?" per character
    NumericReference,  // "&#8364;" style, so an HTML page keeps the exact text
};

// The byte of a character, or -1 when the code page has none for it.
int ByteOf(char32_t ch);

// Appends text in the code page to out.
void Append(QByteArray& out, const QString& text, TUnmapped unmapped);

// The text of bytes in the code page; a byte it leaves unassigned reads as U+FFFD.
QString ToUnicode(const QByteArray& bytes);

} // namespace Cp1252
