#pragma once

#include "ActFactory.h"
#include "ActivityName.h"
#include "Classhie.h"
#include "SearchParams.h"

#include <QHash>
#include <functional>
#include <memory>
#include <vector>

class TExercisePrograms;

// Receives the display name of the kind about to be searched.
using TProgressCallback = std::function<void(const QString&)>;

// The session list the main window works on: the current search result plus sessions created
// since. It owns every session object in it.
class TActivities
{
public:
    // Tries the connection when it is closed; empties the list.
    void SetDatabase(TDatabase* database);
    TDatabase* Database() const { return m_database; }
    void SetNames(TActivityNames* names) { m_names = names; }
    void SetFactory(TActivityFactory* factory) { m_factory = factory; }
    void SetExercisePrograms(TExercisePrograms* programs) { m_programs = programs; }
    void SetPulses(TPulses* pulses) { m_pulses = pulses; }

    // Creates an unsaved session of the kind and returns its number: the highest stored number +
    // 1, raised above every number the list holds.
    int NewActivity(const QString& name);
    TActivity* FindSession(int sessionNr) const;
    // The listed session of the number, or null; never raises.
    TActivity* Listed(int sessionNr) const { return m_byNr.value(sessionNr, nullptr); }
    TActivity* SessionAt(int index) const;
    int Count() const { return int(m_sessions.size()); }
    int StoredCount() const;

    // Insert for a new session, update for a loaded one; a found, unloaded one is refused.
    // Saves the session; returns the number it is saved under, which for a new session differs
    // from the one given when another program on the diary saved one under that number first.
    int Save(int sessionNr);
    void LoadSession(int sessionNr);
    void Remove(int sessionNr);
    void Clear();

    // Kinds in the given order, each in date and number order. The list then holds the found
    // sessions (state 1); found receives their numbers.
    void Search(const QStringList& names, const TSearchParams& criteria, const TProgressCallback& progress,
                QList<int>& found);
    // Reads, together, what the search left unread of the listed sessions given: their comments,
    // and the laps of those that have laps.
    // lapsOnCourses: every one of the sessions is bound to a course (see ReadLapsOf).
    void ReadDeferredParts(const QList<int>& sessionNrs, bool comments, bool laps, bool lapsOnCourses = false);
    // Stored sessions the last search matched but could not read, and so left out of the list.
    int UnreadableCount() const { return m_unreadable; }
    // Raises for a criterion the search could not read, before anything is searched.
    static void CheckCriteria(const TSearchParams& criteria);

private:
    void AddFound(std::unique_ptr<TActivity> item);
    void Append(std::unique_ptr<TActivity> item);

    TDatabase* m_database = nullptr;
    TActivityNames* m_names = nullptr;
    TActivityFactory* m_factory = nullptr;
    TExercisePrograms* m_programs = nullptr;
    TPulses* m_pulses = nullptr;
    // The number a new session gets: above every stored and every listed one.
    int nextSessionNr() const;

    std::vector<std::unique_ptr<TActivity>> m_sessions;
    QHash<int, TActivity*> m_byNr;
    QList<int> m_foundNrs;
    TDeferredParts m_deferred;
    int m_unreadable = 0;
};
