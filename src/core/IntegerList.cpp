/*
 * Keeps the ids behind list-box rows in order. Add returns the new row's index, and text goes
 * through a strict conversion first.
 */
#include "IntegerList.h"
#include "VitrakExceptions.h"

namespace {
qint32 toInteger(const QString& text)
{
    bool ok = false;
    // Surrounding spaces are ignored; any other text that is not a decimal qint32 raises.
    const qint32 value = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}
} // namespace

int TIntegerList::Add(qint32 value)
{
    m_items.append(value);
    return int(m_items.size()) - 1;
}

int TIntegerList::AddText(const QString& text)
{
    return Add(toInteger(text));
}

int TIntegerList::IndexOfText(const QString& text) const
{
    return IndexOf(toInteger(text));
}
