/*
 * Keeps the heart-rate zones in a list in memory. Load fills the list from the Pulse table and
 * marks each item stored. Add, Change and Delete edit only the list and the items' state marks,
 * and Save turns each mark into an insert, update or delete. Every statement runs through the one
 * query object, which gets its database only in SetDatabase, so that call has to come before Load,
 * Save or IsUsed. Items are found by id with a linear search.
 */
#include "Pulses.h"

#include "Database.h"
#include "DbMisc.h"
#include "IntegerList.h"
#include "OrvelUtilString.h"
#include "VitrakExceptions.h"

#include <algorithm>
#include <limits>
#include <utility>

TPulses::TPulses() : m_query(std::make_unique<TQuery>()) {}

TPulses::~TPulses() = default;

void TPulses::SetDatabase(TDatabase* database)
{
    if (!database)
        throw EPulse(QStringLiteral("Pulse 02"));
    // An unconnected database is opened and closed at once, so one that cannot be opened fails
    // here rather than at its first statement.
    if (!database->Connected()) {
        database->Open();
        database->Close();
    }
    m_database = database;
    m_query->SetDatabase(database);
}

TQuery& TPulses::query()
{
    // Each caller builds its statement on a cleared query, so no SQL text from the previous
    // statement is carried into it.
    m_query->Clear();
    return *m_query;
}

int TPulses::IndexOfId(qint32 id) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].Id == id)
            return i;
    // An unknown id throws instead of returning -1, so every caller gets either a valid index or
    // the exception.
    throw EPulse(QStringLiteral("Pulse 01"));
}

void TPulses::NormalizeRange(qint32& low, qint32& high)
{
    if (high < low)
        std::swap(low, high);
    // Both limits are clamped into 0 to 999, so a zone above the range becomes 999-999 and its
    // lower limit never ends above its upper one.
    low = std::clamp(low, 0, 999);
    high = std::clamp(high, 0, 999);
}

qint32 TPulses::Add(qint32 low, qint32 high)
{
    NormalizeRange(low, high);
    // The new id is one above the highest id in the list, counting items marked deleted but not
    // yet saved, so their ids are not reused before Save removes them. With ids 1 and 3 the new id
    // is 4; an empty list gives 1.
    qint32 highest = 0;
    for (const TPulseItem& item : m_items)
        highest = std::max(highest, item.Id);
    // Checked before the +1 so the id cannot wrap round.
    if (highest == std::numeric_limits<qint32>::max())
        throw EIntOverflow(QStringLiteral("Integer overflow"));
    TPulseItem item;
    item.Id = m_items.isEmpty() ? 1 : highest + 1;
    item.Low = low;
    item.High = high;
    item.State = isNew;
    m_items.append(item);
    return item.Id;
}

void TPulses::Change(qint32 id, qint32 low, qint32 high)
{
    NormalizeRange(low, high);
    // The state mark is left as it is: a stored item is updated by the next Save, and a new one is
    // still inserted.
    TPulseItem& item = m_items[IndexOfId(id)];
    item.Low = low;
    item.High = high;
}

QString TPulses::ZoneName(qint32 id) const
{
    const TPulseItem& item = m_items.at(IndexOfId(id));
    // Each limit is written with no decimals and padded on the left to three characters, so 5 and
    // 90 give "  5- 90".
    return TOrvelUtilString::PadLeft(TOrvelUtilString::FloatToStrDec(item.Low, 0), 3, QLatin1Char(' ')) +
           QLatin1Char('-') +
           TOrvelUtilString::PadLeft(TOrvelUtilString::FloatToStrDec(item.High, 0), 3, QLatin1Char(' '));
}

qint32 TPulses::GetLow(qint32 id) const
{
    return m_items.at(IndexOfId(id)).Low;
}

qint32 TPulses::GetHigh(qint32 id) const
{
    return m_items.at(IndexOfId(id)).High;
}

// Counts new and stored items alike.
int TPulses::ActiveCount() const
{
    int n = 0;
    for (const TPulseItem& item : m_items)
        if (item.State != isDeleted)
            ++n;
    return n;
}

bool TPulses::IsUsed(qint32 id)
{
    // Only rows already in the database are counted, so an unsaved session's use of the zone is
    // not seen here.
    TQuery& q = query();
    q.SQL() << QStringLiteral("select count(*) from TrainingSessionPulse")
            << QStringLiteral("where PulseId = :pid");
    q.SetParamInteger(QStringLiteral("pid"), id);
    q.Open();
    const bool used = !q.Eof() && q.FieldAsInteger(QStringLiteral("count")) > 0;
    q.Close();
    return used;
}

void TPulses::Delete(qint32 id)
{
    // The id is looked up first, so an unknown id throws "Pulse 01" before any query runs.
    const int index = IndexOfId(id);
    if (IsUsed(id))
        throw EPulse(QStringLiteral("Pulse 03"));
    m_items[index].State = isDeleted;
}

void TPulses::GetActiveIds(TIntegerList& ids) const
{
    ids.Clear();
    for (const TPulseItem& item : m_items)
        if (item.State != isDeleted)
            ids.Add(item.Id);
}

bool TPulses::IsActive(qint32 id) const
{
    // Unlike IndexOfId, an unknown id gives false rather than an exception.
    for (const TPulseItem& item : m_items)
        if (item.Id == id)
            return item.State != isDeleted;
    return false;
}

void TPulses::Load()
{
    // Any unsaved edits in the list are dropped. The query orders rows by their limits, so Item(0)
    // is the lowest zone.
    m_items.clear();
    TQuery& q = query();
    q.SQL() << QStringLiteral("select PulseId, PulseLow, PulseHigh") << QStringLiteral("from Pulse")
            << QStringLiteral("order by PulseLow, PulseHigh");
    q.Open();
    while (!q.Eof()) {
        TPulseItem item;
        item.Id = GetFieldText(&q, QStringLiteral("PulseId"), dvkInteger).toInt();
        item.Low = GetFieldText(&q, QStringLiteral("PulseLow"), dvkInteger).toInt();
        item.High = GetFieldText(&q, QStringLiteral("PulseHigh"), dvkInteger).toInt();
        item.State = isStored;
        m_items.append(item);
        q.Next();
    }
    q.Close();
}

void TPulses::Save()
{
    // From the last item to the first, so removing a deleted item never moves one still to come.
    for (int i = int(m_items.size()) - 1; i >= 0; --i) {
        TPulseItem& item = m_items[i];
        const QString id = QString::number(item.Id);
        const QString low = QString::number(item.Low);
        const QString high = QString::number(item.High);
        TQuery& q = query();
        switch (item.State) {
        case isNew:
            q.SQL() << QStringLiteral("insert into Pulse") << QStringLiteral("(PulseId, PulseLow, PulseHigh)")
                    << QStringLiteral("values( ");
            AddValueItem(&q, QStringLiteral("psid"), dvkInteger, QLatin1Char(','), false, id);
            AddValueItem(&q, QStringLiteral("psl"), dvkInteger, QLatin1Char(','), false, low);
            AddValueItem(&q, QStringLiteral("psh"), dvkInteger, QLatin1Char(')'), false, high);
            q.ExecSQL();
            // A saved new item becomes stored, so a second Save updates the row instead of
            // inserting it again.
            item.State = isStored;
            break;
        // Every stored item is updated on each Save, whether it was changed or not.
        case isStored:
            q.SQL() << QStringLiteral("update Pulse set");
            // The "," goes after the first set item, and the " " after the last one comes before
            // the where clause.
            AddSetItem(&q, QStringLiteral("PulseLow"), QStringLiteral("psl"), QStringLiteral(","), false, low,
                       dvkInteger);
            AddSetItem(&q, QStringLiteral("PulseHigh"), QStringLiteral("psh"), QStringLiteral(" "), false, high,
                       dvkInteger);
            q.SQL() << QStringLiteral("where PulseId = :psid");
            q.SetParamInteger(QStringLiteral("psid"), item.Id);
            q.ExecSQL();
            break;
        case isDeleted:
            q.SQL() << QStringLiteral("delete from Pulse") << QStringLiteral("where PulseId = :psid");
            q.SetParamInteger(QStringLiteral("psid"), item.Id);
            q.ExecSQL();
            // The item leaves the list only after its delete statement has run.
            m_items.removeAt(i);
            break;
        }
    }
}
