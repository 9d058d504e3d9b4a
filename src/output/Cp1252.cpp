#include "Cp1252.h"

namespace {
// 0x80..0x9F: the code page's own characters; 0 where it has none (0x81, 0x8D, 0x8F, 0x90, 0x9D).
constexpr char16_t HighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
} // namespace

namespace Cp1252 {

int ByteOf(char32_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return int(ch);
    if (ch > 0xFFFF)
        return -1;
    for (int i = 0; i < 32; ++i)
        if (HighControls[i] != 0 && HighControls[i] == ch)
            return 0x80 + i;
    return -1;
}

void Append(QByteArray& out, const QString& text, TUnmapped unmapped)
{
    const qsizetype n = text.size();
    const QChar* data = text.constData();
    // Most characters are one byte: the bytes go straight into room made for all of them, and the
    // rare reference is appended after what has been written so far.
    qsizetype at = out.size();
    out.resize(at + n);
    char* bytes = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = data[i].unicode();
        if (u < 0x80) {
            bytes[at++] = char(u);
            continue;
        }
        char32_t ch = u;
        // A pair of surrogates is one character; a lone one cannot be written as anything else.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(data[i + 1].unicode())) {
            ch = QChar::surrogateToUcs4(u, data[i + 1].unicode());
            ++i;
        }
        const int byte = QChar::isSurrogate(ch) ? -1 : ByteOf(ch);
        if (byte >= 0) {
            bytes[at++] = char(byte);
        } else if (unmapped == TUnmapped::NumericReference) {
            const QByteArray reference =
                "&#" + QByteArray::number(quint32(QChar::isSurrogate(ch) ? 0xFFFD : ch)) + ';';
            out.resize(at);
            out.append(reference);
            at = out.size();
            out.resize(at + (n - i - 1));
            bytes = out.data();
        } else {
            bytes[at++] = '?';
        }
    }
    out.resize(at);
}

QString ToUnicode(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = quint8(c);
        if (byte >= 0x80 && byte < 0xA0)
            text += QChar(HighControls[byte - 0x80] ? HighControls[byte - 0x80] : char16_t(0xFFFD));
        else
            text += QChar(char16_t(byte));
    }
    return text;
}

} // namespace Cp1252
