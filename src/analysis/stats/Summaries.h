#pragma once

// The yearly summary: for every selected kind, its total per calendar year within a season
// chosen by month and day, and its total over all years. Each kind's session class does the
// kind's own reading and formatting (TActivity::YearlySummary); this adds them up in the order of
// the kinds' display names, the order the summary window's columns take.

#include "Classhie.h"
#include "VitrakExceptions.h"
#include "VitrakSettings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TActivityFactory;
class TActivityNames;
class TDatabase;

// A kind as the summary lists it: its display name and its code.
struct TSummaryKind {
    QString Name;
    QString Code;
    bool operator==(const TSummaryKind&) const = default;
};

// Per summarised kind, its years in order; the lists belong to the TSummaries that computed them
// and stay valid until its next Compute or SetNames.
using TSummaryResults = QList<const QList<TSummary>*>;

class TSummaries
{
public:
    TSummaries();
    ~TSummaries();
    TSummaries(const TSummaries&) = delete;
    TSummaries& operator=(const TSummaries&) = delete;

    void SetDatabase(TDatabase* database) { m_database = database; }
    void SetFactory(TActivityFactory* factory) { m_factory = factory; }
    // Also makes one (empty) year list per kind.
    void SetNames(TActivityNames* names);

    // The codes of the kinds the summary takes ("Summaries 13" for no list).
    void GetSelectedKinds(QStringList* list) const;
    // A new selection, stored in the diary; true when it differs from the old one. "Summaries 12"
    // for no list, "Summaries 11" for a code the kind list does not know (nothing is changed).
    bool SetSelectedKinds(const QStringList* codes);

    // Every kind, sorted by display name without regard to letter case in the Swedish alphabet;
    // kinds whose names differ only in case keep the kind list's order. Compute walks this order.
    QList<TSummaryKind> SortedKinds() const;
    // The display names of the last Compute, in its order.
    const QStringList& KindNames() const { return *m_kindNames; }

    // Totals and results receive, for the selected kinds in SortedKinds order, the formatted total
    // of every year and the kind's list of years. The season runs from (fromMonth, fromDay) to
    // (toMonth, toDay), over the new year when it starts after it ends; every session is counted
    // in its own calendar year.
    void Compute(int fromMonth, int fromDay, const TVitrakSettingsRec& settings, QStringList* totals,
                 TSummaryResults* results, int toDay, int toMonth);

    // The earliest first (latest last) year of the non-empty lists; empty when there is none.
    // "Summaries 05"/"08" for no results, "06"/"09" for a missing list, "07"/"10" for a year that
    // is not a whole number.
    static void FirstSummaryYear(const TSummaryResults* results, QString& year);
    static void LastSummaryYear(const TSummaryResults* results, QString& year);

    // The unit line of a summary column title for a kind of the family: " (km)", " (tim)",
    // " (min)", or empty for a count.
    static QString UnitText(TActivityFamily family, const TVitrakSettingsRec& settings);

private:
    std::unique_ptr<TActivity> createSession(const TSummaryKind& kind) const;

    TDatabase* m_database = nullptr;
    TActivityNames* m_names = nullptr;
    TActivityFactory* m_factory = nullptr;
    std::unique_ptr<QStringList> m_kindNames;
    std::vector<QList<TSummary>> m_kindLists;
};
