/*
 * Keeps a collection of activity column descriptions, each carrying an Index and a ColumnId, and
 * finds them by index, id, name or title. Add and Update both pass a column through Complete,
 * which derives its name, caption, unit and format from its title and from the other columns.
 * Complete refuses a column that clashes with the others, and only a column that passes is stored.
 * Failures raise EActivityColumns or its MultipleId and NoId kinds, with a message from code()
 * tagged by a two-digit number.
 */
#include "ActivityColumns.h"
#include "VitrakExceptions.h"

namespace
{
QString code(int n)
{
    // The number is padded to two digits: 4 gives "ActivityColumns 04".
    return QStringLiteral("ActivityColumns %1").arg(n, 2, 10, QLatin1Char('0'));
}

QString withoutLineBreaks(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}
} // namespace

QString TActivityColumns::DefaultFormat(int colType)
{
    switch (colType) {
    case ctDuration:
        // The process-wide long time format the main window sets.
        return QStringLiteral("h:nn:ss");
    case ctKmTime:
        return QStringLiteral("nn:ss");
    case ctCount:
        return QStringLiteral("###0");
    case ctText:
        return QString();
    default:
        return QStringLiteral("#####0.00");
    }
}

void TActivityColumns::ResetColumn(TActivityColumn& column)
{
    // Assigning a fresh column first clears every field not set below.
    column = TActivityColumn();
    column.ColType = ctText;
    column.SortKind = 1;
    column.Alignment = 0;
    column.Visible = true;
    column.Width = 25;
    column.ColumnId = 1;
    column.Index = -1;
}

int TActivityColumns::PositionOfIndex(int index) const
{
    // A linear search on the Index field; -1 when no column has it.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].Index == index)
            return i;
    return -1;
}

void TActivityColumns::Complete(TActivityColumn& c) const
{
    if (c.Index < 0)
        throw EActivityColumns(code(4));
    if (c.Name.isEmpty())
        c.Name = withoutLineBreaks(c.Title);
    // The title is split at carriage returns: "Distans\r (km)" gives the caption "Distans" and,
    // once " (" and ")" are removed, the unit "km".
    const QStringList lines = c.Title.split(QLatin1Char('\r'));
    c.Caption = lines.value(0);
    if (c.UnitText.isEmpty()) {
        QString unit = lines.value(1);
        unit.remove(QStringLiteral(" ("));
        unit.remove(QLatin1Char(')'));
        c.UnitText = unit.trimmed();
    }
    if (c.Name.isEmpty())
        throw EActivityColumns(code(11));
    // Columns of one measured type must share a unit, and a column without a format takes the
    // first one found among them. Skipping equal Index leaves out the stored copy of this column
    // during Update.
    if (c.ColType != ctCount && c.ColType != ctText) {
        for (const TActivityColumn& other : m_columns) {
            if (other.Index == c.Index || other.ColType != c.ColType)
                continue;
            if (c.Format.isEmpty())
                c.Format = other.Format;
            if (other.UnitText != c.UnitText)
                throw EActivityColumns(code(10) +
                                       QStringLiteral(". %1 != %2").arg(other.UnitText, c.UnitText));
        }
    }
    if (c.Format.isEmpty())
        c.Format = DefaultFormat(c.ColType);
    // Text columns never keep a format, even one that was given.
    if (c.ColType == ctText)
        c.Format.clear();
    // ColumnId must be unique across the stored columns other than this one.
    for (const TActivityColumn& other : m_columns)
        if (other.Index != c.Index && other.ColumnId == c.ColumnId)
            throw EActivityColumns(code(12));
}

void TActivityColumns::Add(TActivityColumn column)
{
    // Complete works on this copy, so nothing is stored when it throws.
    if (PositionOfIndex(column.Index) >= 0)
        throw EActivityColumnsMultipleId(code(3));
    Complete(column);
    m_columns.append(column);
}

const TActivityColumn& TActivityColumns::GetByIndex(int index) const
{
    const int pos = PositionOfIndex(index);
    if (pos < 0)
        throw EActivityColumns(code(1));
    return m_columns[pos];
}

const TActivityColumn& TActivityColumns::GetById(int columnId) const
{
    // The whole list is scanned, so a duplicated id is reported instead of returning the first
    // match.
    const TActivityColumn* found = nullptr;
    for (const TActivityColumn& c : m_columns) {
        if (c.ColumnId != columnId)
            continue;
        if (found)
            throw EActivityColumnsMultipleId(code(13));
        found = &c;
    }
    if (!found)
        throw EActivityColumnsNoId(code(5));
    return *found;
}

const TActivityColumn& TActivityColumns::FindByName(const QString& text) const
{
    const TActivityColumn* found = nullptr;
    for (const TActivityColumn& c : m_columns) {
        // A column matches by either its Name or its full Title.
        if (c.Name != text && c.Title != text)
            continue;
        if (found)
            throw EActivityColumnsMultipleId(code(6));
        found = &c;
    }
    if (!found)
        throw EActivityColumnsNoId(code(5));
    return *found;
}

const TActivityColumn& TActivityColumns::FindByTitle(const QString& text) const
{
    const TActivityColumn* found = nullptr;
    for (const TActivityColumn& c : m_columns) {
        // Line breaks are removed from the stored title only, not from the searched text.
        if (withoutLineBreaks(c.Title) != text)
            continue;
        if (found)
            throw EActivityColumnsMultipleId(code(14));
        found = &c;
    }
    if (!found)
        throw EActivityColumnsNoId(code(15));
    return *found;
}

void TActivityColumns::Update(TActivityColumn column)
{
    const int pos = PositionOfIndex(column.Index);
    if (pos < 0)
        throw EActivityColumns(code(2));
    Complete(column);
    m_columns[pos] = column;
}

void TActivityColumns::NamesByUnit(const QString& unitText, QStringList* list) const
{
    if (!list)
        throw EActivityColumns(code(7));
    // The list is cleared first, so a caller's list ends empty when nothing matches and code 08 is
    // raised.
    list->clear();
    for (const TActivityColumn& c : m_columns)
        if (c.UnitText == unitText)
            list->append(c.Name);
    if (list->isEmpty())
        throw EActivityColumnsNoId(code(8));
}

int TActivityColumns::VisibleCount() const
{
    int n = 0;
    for (const TActivityColumn& c : m_columns)
        n += c.Visible ? 1 : 0;
    return n;
}
