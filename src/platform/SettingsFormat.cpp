#include "SettingsFormat.h"

#include <QIODevice>

// The files keep the layout of Qt's INI files, so settings written by earlier versions of the
// program, by an installer or by hand read as before: "[Section]" headings taken from the first
// part of a key, the rest of the key after it with "\" between its parts, "%XX" and "%UXXXX" for
// other characters in names, values in C-style escapes, quoted when they hold ";", "," or "=" or
// begin or end with a space, a text that begins with "@" written with a second "@" before it.
// What differs is that a value is only ever text: no "@Variant(", "@ByteArray(" or other tagged
// value is decoded, and an unquoted comma does not make a list.

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isOctal(char c)
{
    return c >= '0' && c <= '7';
}

// One logical line of the file from pos: quotes and escaped line ends keep it going, a ";"
// outside quotes ends it (a line that begins with ";" is a comment and is skipped whole).
// equals is the first "=" outside quotes, relative to the line, or -1.
bool nextLine(const QByteArray& data, qsizetype& pos, QByteArrayView& line, qsizetype& equals)
{
    const qsizetype size = data.size();
    for (;;) {
        while (pos < size && isSpace(data[pos]))
            ++pos;
        if (pos >= size)
            return false;
        if (data[pos] != ';')
            break;
        while (pos < size && data[pos] != '\n' && data[pos] != '\r')
            ++pos;
    }
    const qsizetype start = pos;
    bool quoted = false;
    equals = -1;
    while (pos < size) {
        const char c = data[pos];
        if ((c == '\n' || c == '\r' || c == ';') && !quoted)
            break;
        ++pos;
        if (c == '=' && !quoted && equals < 0)
            equals = pos - 1 - start;
        else if (c == '"')
            quoted = !quoted;
        else if (c == '\\' && pos < size) {
            const char next = data[pos++];
            if (pos < size && ((next == '\n' && data[pos] == '\r') || (next == '\r' && data[pos] == '\n')))
                ++pos;
        }
    }
    line = QByteArrayView(data).sliced(start, pos - start);
    return true;
}

QString unescapeName(QByteArrayView name)
{
    const QString text = QString::fromUtf8(name);
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\')) {
            result += QLatin1Char('/');
            ++i;
            continue;
        }
        if (c == QLatin1Char('%') && i + 1 < text.size()) {
            const bool wide = text[i + 1] == QLatin1Char('U');
            const qsizetype first = i + (wide ? 2 : 1);
            const qsizetype digits = wide ? 4 : 2;
            if (first + digits <= text.size()) {
                bool ok = false;
                const ushort code = QStringView(text).sliced(first, digits).toUShort(&ok, 16);
                if (ok) {
                    result += QChar(code);
                    i = first + digits;
                    continue;
                }
            }
        }
        result += c;
        ++i;
    }
    return result;
}

void chopTrailingBlanks(QString& text, qsizetype limit)
{
    qsizetype n = text.size();
    while (n > limit && (text[n - 1] == QLatin1Char(' ') || text[n - 1] == QLatin1Char('\t')))
        --n;
    text.truncate(n);
}

QString unescapeValue(QByteArrayView value)
{
    QString result;
    result.reserve(value.size());
    qsizetype i = 0;
    const qsizetype size = value.size();
    bool quoted = false;
    bool wasQuoted = false;
    // Blanks written with an escape are the value's own and are kept; a quoted value keeps all.
    qsizetype keepUpTo = 0;
    auto skipBlanks = [&] {
        while (i < size && (value[i] == ' ' || value[i] == '\t'))
            ++i;
    };
    skipBlanks();
    while (i < size) {
        const char c = value[i];
        if (c == '\\') {
            ++i;
            if (i >= size)
                break;
            const char e = value[i++];
            switch (e) {
            case 'a': result += QLatin1Char('\a'); break;
            case 'b': result += QLatin1Char('\b'); break;
            case 'f': result += QLatin1Char('\f'); break;
            case 'n': result += QLatin1Char('\n'); break;
            case 'r': result += QLatin1Char('\r'); break;
            case 't': result += QLatin1Char('\t'); break;
            case 'v': result += QLatin1Char('\v'); break;
            case '"':
            case '?':
            case '\'':
            case '\\': result += QLatin1Char(e); break;
            case 'x': {
                char16_t code = 0;
                bool any = false;
                for (int h; i < size && (h = hexValue(value[i])) >= 0; ++i, any = true)
                    code = char16_t((code << 4) + h);
                if (any)
                    result += QChar(code);
                break;
            }
            case '\n':
            case '\r':
                // An escaped line end continues the value on the next line.
                if (i < size && (value[i] == '\n' || value[i] == '\r') && value[i] != e)
                    ++i;
                break;
            default:
                if (isOctal(e)) {
                    char16_t code = char16_t(e - '0');
                    for (; i < size && isOctal(value[i]); ++i)
                        code = char16_t((code << 3) + (value[i] - '0'));
                    result += QChar(code);
                }
                break; // any other escaped character is dropped
            }
            keepUpTo = result.size();
        } else if (c == '"') {
            ++i;
            quoted = !quoted;
            wasQuoted = true;
            if (!quoted)
                skipBlanks();
        } else {
            qsizetype j = i + 1;
            while (j < size && value[j] != '\\' && value[j] != '"')
                ++j;
            result += QString::fromUtf8(value.sliced(i, j - i));
            i = j;
        }
    }
    if (!wasQuoted)
        chopTrailingBlanks(result, keepUpTo);
    if (result.startsWith(QLatin1String("@@")))
        return result.sliced(1);
    // Earlier writers kept a text with a NUL character in it as @String(...).
    if (result.startsWith(QLatin1String("@String(")) && result.endsWith(QLatin1Char(')')))
        return result.sliced(8, result.size() - 9);
    return result;
}

constexpr char hexDigits[] = "0123456789ABCDEF";

void escapeName(const QString& name, QByteArray& out)
{
    for (const QChar qc : name) {
        const char16_t c = qc.unicode();
        if (c == u'/') {
            out += '\\';
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                   c == u'_' || c == u'-' || c == u'.') {
            out += char(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += hexDigits[c >> 4];
            out += hexDigits[c & 0xF];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hexDigits[(c >> shift) & 0xF];
        }
    }
}

void escapeValue(const QString& text, QByteArray& out)
{
    const qsizetype start = out.size();
    bool needsQuotes = false;
    // A hex escape would swallow a hex digit written right after it.
    bool hexJustWritten = false;
    auto hexEscape = [&](char16_t c) {
        out += "\\x" + QByteArray::number(c, 16);
        hexJustWritten = true;
    };
    const QString value = text.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + text : text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        if (c == u';' || c == u',' || c == u'=')
            needsQuotes = true;
        if (hexJustWritten && c < 0x80 && hexValue(char(c)) >= 0) {
            hexEscape(c);
            continue;
        }
        hexJustWritten = false;
        switch (c) {
        case u'\0': out += "\\0"; hexJustWritten = true; break; // so is an octal digit after \0
        case u'\a': out += "\\a"; break;
        case u'\b': out += "\\b"; break;
        case u'\f': out += "\\f"; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        case u'\v': out += "\\v"; break;
        case u'"':
        case u'\\':
            out += '\\';
            out += char(c);
            break;
        default:
            if (c <= 0x1F || c == 0x7F) {
                hexEscape(c);
            } else if (c < 0x80) {
                out += char(c);
            } else {
                // A surrogate pair is one character in UTF-8; a lone half cannot be, so it is escaped.
                if (QChar::isHighSurrogate(c) && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
                    out += value.sliced(i, 2).toUtf8();
                    ++i;
                } else if (QChar::isSurrogate(c)) {
                    hexEscape(c);
                } else {
                    out += QString(QChar(c)).toUtf8();
                }
            }
        }
    }
    if (needsQuotes || (out.size() > start && (out[start] == ' ' || out.back() == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

} // namespace

namespace SettingsFormat {

bool Read(QIODevice& device, QSettings::SettingsMap& map)
{
    QByteArray data = device.readAll();
    if (data.startsWith("\xef\xbb\xbf"))
        data.remove(0, 3);
    QString section;
    qsizetype pos = 0;
    QByteArrayView line;
    qsizetype equals = -1;
    // A damaged line is passed over and the rest of the file still read: the settings are a
    // convenience, and every read of them has a default.
    while (nextLine(data, pos, line, equals)) {
        if (line.startsWith('[')) {
            qsizetype close = line.indexOf(']');
            if (close < 0)
                close = line.size();
            const QByteArrayView name = line.sliced(1, close - 1).trimmed();
            if (name.compare("general", Qt::CaseInsensitive) == 0) {
                section.clear();
            } else {
                section = name.compare("%general", Qt::CaseInsensitive) == 0
                              ? QString::fromLatin1(name.sliced(1))
                              : unescapeName(name);
                section += QLatin1Char('/');
            }
            continue;
        }
        if (equals < 0)
            continue;
        const QString key = unescapeName(line.first(equals).trimmed());
        if (key.isEmpty())
            continue;
        map.insert(section + key, unescapeValue(line.sliced(equals + 1)));
    }
    return true;
}

bool Write(QIODevice& device, const QSettings::SettingsMap& map)
{
    // Keys are grouped under their first part, as the layout asks; keys without one go first.
    QMap<QString, QList<QSettings::SettingsMap::const_iterator>> sections;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        sections[slash < 0 ? QString() : it.key().left(slash)] << it;
    }
    bool first = true;
    for (auto s = sections.cbegin(); s != sections.cend(); ++s) {
        QByteArray block;
        if (!first)
            block += '\n';
        first = false;
        QByteArray name;
        escapeName(s.key(), name);
        if (name.isEmpty())
            block += "[General]\n";
        else if (name.compare("general", Qt::CaseInsensitive) == 0)
            block += "[%" + name + "]\n";
        else
            block += '[' + name + "]\n";
        const qsizetype skip = s.key().isEmpty() ? 0 : s.key().size() + 1;
        for (const auto& it : s.value()) {
            escapeName(it.key().sliced(skip), block);
            block += '=';
            const QVariant& value = it.value();
            escapeValue(value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                                 : value.toString(),
                        block);
            block += '\n';
        }
        if (device.write(block) != block.size())
            return false;
    }
    return true;
}

QSettings::Format Format()
{
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity keys = Qt::CaseInsensitive; // as the registry the files stand in for
#else
    constexpr Qt::CaseSensitivity keys = Qt::CaseSensitive;
#endif
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("ini"), Read, Write, keys);
    return format;
}

} // namespace SettingsFormat
