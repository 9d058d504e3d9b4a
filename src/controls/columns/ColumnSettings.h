#pragma once

#include "ActivityColumns.h"

#include <QList>
#include <QString>
#include <QStringList>

class TDatabase;
class TIntegerList;

// A named choice of visible columns. A preset deleted in the dialog keeps its place with id -1
// until the next load and is never saved.
struct TColumnSet {
    int ColumnId = -1;
    QString Name;
    TColumnIdSet Columns;
};

// The person's column presets, stored in the diary. Edits change the list in memory; Save writes
// the whole list in one transaction.
class TColumnSettings
{
public:
    static constexpr int MaxNameLength = 30;

    void SetDatabase(TDatabase* database);
    void Load();
    void Save();
    void Add(int id, const QString& name, TColumnIdSet columns);
    void Get(int id, QString& name, TColumnIdSet& columns) const;
    void Change(int id, const QString& name, TColumnIdSet columns);
    void Delete(int id);
    void SetCurrent(int id);
    int CurrentId() const { return m_currentId; }
    int NextId() const;
    int LiveCount() const;
    void ListIds(TIntegerList* list) const;
    bool Exists(int id) const;
    void DeleteAll();

    static void SetToNames(const TColumnIdSet& columns, QStringList* list);
    static void NamesToSet(const QStringList* list, TColumnIdSet& columns);
    // The text stored for a column in a preset ("cDistance"), by column id.
    static QString PresetIdentifier(int columnId);
    static QString CleanName(const QString& name);

    const QList<TColumnSet>& Sets() const { return m_sets; }

private:
    int positionOf(int id) const;

    TDatabase* m_database = nullptr;
    QList<TColumnSet> m_sets;
    int m_currentId = -1;
};
