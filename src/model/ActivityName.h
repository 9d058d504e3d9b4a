#pragma once

#include "Database.h"
#include "Exception.h"

#include <QList>
#include <QStringList>

KV_EXCEPTION(EActivityName, Exception)

// One of the activity codes the program knows, with the display name it supplies when the diary
// names none.
struct TActivityCode {
    QString Code;
    QString DefaultName;
};

// The activity codes with the user's display name of each and the codes chosen for the summary.
// Every look-up and uniqueness test ignores letter case.
class TActivityNames
{
public:
    TActivityNames();

    // The known codes in the order missing ones are appended.
    static const QList<TActivityCode>& KnownCodes();
    static bool IsKnownCode(const QString& code);

    void SetDatabase(TDatabase* database) { m_database = database; }
    TDatabase* Database() const { return m_database; }
    // Connects to the set database and loads; a second connection is refused.
    void Connect();
    void Disconnect();
    bool Connected() const { return m_connected; }
    void Load();
    void AddDefaults();
    // Rewrites the whole table in one transaction.
    void Save();

    QString NameOfCode(const QString& code) const;
    QString CodeOfName(const QString& name) const;
    void GetCodes(QStringList* list) const;
    void GetNames(QStringList* list) const;
    void GetSummaryCodes(QStringList* list) const;
    int Count() const { return int(m_codes.size()); }

    // New names in code order; names of 20 characters or more are cut to 19 (in names too). True
    // when an old name is no longer used. Nothing changes when the names are refused or the save
    // fails.
    bool SetNames(QStringList* names);
    // True when the selection changed.
    bool SetSummaryCodes(const QStringList* codes);

private:
    int IndexOfCode(const QString& code) const;
    bool IsSummaryCode(const QString& code) const;
    void AddSummaryCode(const QString& code);

    QStringList m_names;
    QStringList m_codes;
    QStringList m_summaryCodes; // sorted, no duplicates
    TDatabase* m_database = nullptr;
    bool m_connected = false;
};
