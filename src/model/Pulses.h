#pragma once

#include "ItemState.h"

#include <QList>
#include <QString>
#include <memory>

class TDatabase;
class TQuery;
class TIntegerList;

struct TPulseItem {
    qint32 Id = 0;
    qint32 Low = 0;  // never below 0 after Add and Change
    qint32 High = 0; // never above 999 after Add and Change
    TItemState State = isNew;
};

// The heart-rate zones of the diary, edited in memory and written back by Save. Sessions refer to
// zones by id, so a zone that a session uses cannot be deleted.
class TPulses
{
public:
    TPulses();
    ~TPulses();
    TPulses(const TPulses&) = delete;
    TPulses& operator=(const TPulses&) = delete;

    // EPulse "Pulse 02" without a database; a database that cannot be opened fails here.
    void SetDatabase(TDatabase* database);

    // EPulse "Pulse 01" when no item has the id.
    int IndexOfId(qint32 id) const;
    // Swaps reversed limits, then clamps both into 0 to 999.
    static void NormalizeRange(qint32& low, qint32& high);
    qint32 Add(qint32 low, qint32 high);
    void Change(qint32 id, qint32 low, qint32 high);
    // The two limits padded to three characters and joined by "-": " 60-140".
    QString ZoneName(qint32 id) const;
    qint32 GetLow(qint32 id) const;
    qint32 GetHigh(qint32 id) const;
    int ActiveCount() const;
    bool IsUsed(qint32 id);
    // EPulse "Pulse 03" when a session uses the zone; otherwise marked for the next Save.
    void Delete(qint32 id);
    void GetActiveIds(TIntegerList& ids) const;
    bool IsActive(qint32 id) const;
    void Clear() { m_items.clear(); }

    void Load();
    void Save();

    int Count() const { return int(m_items.size()); }
    const TPulseItem& Item(int index) const { return m_items.at(index); }

private:
    TQuery& query();

    QList<TPulseItem> m_items;
    std::unique_ptr<TQuery> m_query;
    TDatabase* m_database = nullptr;
};
