/*
 * Keeps the session list the main window works on. Sessions made by NewActivity or found by Search
 * are owned by m_sessions and indexed by number in m_byNr; Append, Remove and Clear keep the two
 * in step. Every session comes from the factory and is handed the shared names, database, exercise
 * programs and pulses before it joins the list. Save, LoadSession and Remove pick the session's
 * own insert, update, load or delete by its state: 0 is new and unsaved, 1 is found but not
 * loaded. Search checks the criteria, runs all kinds in one transaction, and leaves comments and
 * laps to shared sources that ReadDeferredParts fills later.
 */
#include "Activities.h"
#include "Database.h"

#include "ClasshieTimeDist.h"
#include "DbMisc.h"
#include "LumoUtils.h"

#include <limits>

namespace
{

// Builds the identifier of a numbered message, padded to two digits: 3 gives "Activities 03".
QString Msg(int number)
{
    return QStringLiteral("Activities ") + TOrvelUtilString::PadLeft(QString::number(number), 2, QLatin1Char('0'));
}

// A from-criterion may hold one of these two marks in place of a value, so CheckCriteria does not
// parse it as a number or duration.
bool IsMarker(const QString& text)
{
    return text == QLatin1String("!") || text == QLatin1String("*");
}

} // namespace

// When the database is not connected, it is opened and closed once to try the connection. If Open
// raises, m_database and the list stay as they were. The list is emptied because its sessions were
// wired to the previous database.
void TActivities::SetDatabase(TDatabase* database)
{
    if (database && !database->Connected()) {
        database->Open();
        database->Close();
    }
    m_database = database;
    Clear();
}

// A null max (empty table) counts as 0, so the first number is 1. The candidate is then raised
// past every listed number, since unsaved new sessions hold numbers not yet stored. Example:
// stored max 40 and listed 41 and 43 give 41, then 42, then 44. The sum is done in qint64 so
// highest + 1 cannot overflow before the range check.
int TActivities::nextSessionNr() const
{
    TQuery q(m_database);
    q.SQL() << QStringLiteral("select max(SessionNr) from TrainingSession");
    q.Open();
    const QVariant max = q.Fields(0);
    const qint64 highest = max.isNull() ? 0 : max.toLongLong();
    q.Close();
    qint64 candidate = highest + 1;
    for (const auto& s : m_sessions)
        if (s->GetSessionNr() >= candidate)
            candidate = qint64(s->GetSessionNr()) + 1;
    if (candidate > std::numeric_limits<int>::max())
        throw EIntOverflow(QStringLiteral("Integer overflow"));
    return int(candidate);
}

// The number is taken before the object is made. State 0 marks the session as unsaved, so Save
// inserts it. Only kinds that use pulses are given the pulse table.
int TActivities::NewActivity(const QString& name)
{
    if (!m_factory)
        throw EActivities(Msg(3));
    const int candidate = nextSessionNr();
    std::unique_ptr<TActivity> session = m_factory->CreateActivity(name);
    session->SetSessionNr(candidate);
    session->SetNames(m_names);
    session->SetDatabase(m_database);
    session->SetExercisePrograms(m_programs);
    if (session->UsesPulses())
        session->SetPulses(m_pulses);
    session->SetState(0);
    Append(std::move(session));
    return candidate;
}

// The map holds a raw pointer that stays valid while the vector's unique_ptr owns the object,
// which lasts until Remove or Clear. A second session with the same number replaces the map entry.
void TActivities::Append(std::unique_ptr<TActivity> item)
{
    m_byNr.insert(item->GetSessionNr(), item.get());
    m_sessions.push_back(std::move(item));
}

// Raises rather than returning null; Listed is the variant that does not raise.
TActivity* TActivities::FindSession(int sessionNr) const
{
    TActivity* s = m_byNr.value(sessionNr, nullptr);
    if (!s)
        throw EActivities(Msg(1));
    return s;
}

// The index is a position in list order: found sessions in search order, then the sessions
// appended after them.
TActivity* TActivities::SessionAt(int index) const
{
    if (index < 0)
        throw EActivities(Msg(6));
    if (index >= Count())
        throw EActivities(Msg(7));
    return m_sessions[size_t(index)].get();
}

// Counts every stored session, whatever the list holds.
int TActivities::StoredCount() const
{
    TQuery q(m_database);
    q.SQL() << QStringLiteral("select count(*) from TrainingSession");
    q.Open();
    return q.Fields(0).toInt();
}

// The insert is retried only on a unique-key clash on TrainingSession, at most 10 times. Any other
// error, or the tenth clash, is raised again.
int TActivities::Save(int sessionNr)
{
    TActivity* s = FindSession(sessionNr);
    switch (s->GetState()) {
    case 0:
        for (int attempt = 1;; ++attempt) {
            try {
                s->Insert();
                break;
            } catch (const EIBInterBaseError& e) {
                // Another program on the same diary saved a new session under the number chosen
                // here; the session takes the next free one.
                if (attempt >= 10 || !e.Message().contains(QLatin1String("PRIMARY or UNIQUE KEY")) ||
                    !e.Message().contains(QLatin1String("TRAININGSESSION"), Qt::CaseInsensitive))
                    throw;
            }
            // The clash means the number is now stored, so the next free number is above it.
            // Example: 42 chosen, another program stored 42, the new max is 42 and the session
            // becomes 43. The map is re-keyed around the change so the old number no longer finds
            // the session.
            const int renumbered = nextSessionNr();
            m_byNr.remove(s->GetSessionNr());
            s->SetSessionNr(renumbered);
            m_byNr.insert(renumbered, s);
        }
        break;
    case 1:
        // A found session holds only the search columns, and its comment is still pending, so it
        // must be loaded before it can be saved.
        throw EActivities(Msg(5));
    default:
        // Any other state, such as 2 after an insert or load, is an update.
        s->Update();
        break;
    }
    return s->GetSessionNr();
}

// Pulses are attached before loading. Only a found session (state 1) is read, so a new or already
// loaded session keeps its unsaved edits.
void TActivities::LoadSession(int sessionNr)
{
    TActivity* s = FindSession(sessionNr);
    if (s->UsesPulses())
        s->SetPulses(m_pulses);
    if (s->GetState() == 1)
        s->Load();
}

// A state-0 session was never stored, so it only leaves the list. If Delete raises, the session
// stays listed.
void TActivities::Remove(int sessionNr)
{
    TActivity* s = FindSession(sessionNr);
    if (s->GetState() != 0)
        s->Delete();
    m_byNr.remove(sessionNr);
    // The map entry is removed before erase destroys the object, so m_byNr never holds a dangling
    // pointer.
    for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it) {
        if (it->get() == s) {
            m_sessions.erase(it);
            break;
        }
    }
}

// Destroys every session object; the map is cleared with the list so no pointer in it outlives its
// object.
void TActivities::Clear()
{
    m_byNr.clear();
    m_sessions.clear();
}

// Parses each criterion as the search will and discards the result, only so that a bad value
// raises here. Dates are checked only when given; the from-durations skip the marks.
void TActivities::CheckCriteria(const TSearchParams& c)
{
    using TD = TOrvelUtilTimeDate;
    using Num = TOrvelUtilNumeric;
    if (!c.DateFrom.isEmpty())
        TD::StrToDate(c.DateFrom);
    if (!c.DateTo.isEmpty())
        TD::StrToDate(c.DateTo);
    if (!IsMarker(c.DurationFrom))
        TD::Minutes(c.DurationFrom);
    if (!IsMarker(c.TDTDurationFrom))
        TD::Minutes(c.TDTDurationFrom);
    // The to-durations are passed without an emptiness or mark test, so this allows only what
    // TD::Minutes accepts.
    TD::Minutes(c.DurationTo);
    TD::Minutes(c.TDTDurationTo);
    // Every number is read here as its condition will bind it, named as there, so that a criterion
    // that is no number (a "-" or "." left in an edit) stops the search before any kind is searched
    // and with the message the binding gives, not halfway with part of a result.
    const auto refuse = [](const QString& name, const QString& text) {
        throw EDbMiscErrorInvalidValue(
            QStringLiteral("Parameter %1 tillåter ej detta värde (%2)").arg(name, text));
    };
    // An empty text passes, and a mark passes only where markers is true. Example: "-" in
    // StrokesFrom fails TryStrToFloat and raises naming "gs1".
    const auto number = [&](const QString& text, const char* name, bool markers) {
        double value = 0;
        if (!text.isEmpty() && !(markers && IsMarker(text)) && !Num::TryStrToFloat(text, value))
            refuse(QString::fromLatin1(name), text);
    };
    number(c.TDTDistanceFrom, "tdtd1", true);
    number(c.TDTDistanceTo, "tdtd2", false);
    number(c.StrokesFrom, "gs1", true);
    number(c.StrokesTo, "gs2", false);
    number(c.DistanceFrom, "tdtd1", true);
    number(c.DistanceTo, "tdtd2", true);
    number(c.HcpFrom, "gh1", true);
    number(c.HcpTo, "gh2", true);
    number(c.WeightFrom, "sew1", true);
    number(c.WeightTo, "sew2", true);
    // The course number must parse as an integer; a decimal such as "3.5" is refused.
    int courseNr = 0;
    if (!c.CourseNr.isEmpty() && !Num::TryStrToInt(c.CourseNr, courseNr))
        refuse(QStringLiteral("cnr"), c.CourseNr);
}

void TActivities::ReadDeferredParts(const QList<int>& sessionNrs, bool comments, bool laps, bool lapsOnCourses)
{
    // Painting asks again and again for rows that have read everything; they cost no statement.
    const QList<int> unreadComments =
        comments && m_deferred.Comments ? m_deferred.Comments->Unread(sessionNrs) : QList<int>();
    const QList<int> unreadLaps = laps && m_deferred.Laps ? m_deferred.Laps->Unread(sessionNrs) : QList<int>();
    // With no connection the parts stay unread, and a later call asks for them again.
    if ((unreadComments.isEmpty() && unreadLaps.isEmpty()) || !m_database || !m_database->Connected())
        return;
    // Both reads share one transaction; the comment and lap sources do the statements.
    InOneTransaction(m_database, [&] {
        if (!unreadComments.isEmpty())
            m_deferred.Comments->FillSessions(unreadComments);
        if (!unreadLaps.isEmpty())
            m_deferred.Laps->FillSessions(unreadLaps, lapsOnCourses);
    });
}

// Found sessions get state 1 and are registered with the comment source only when a search has
// made one. Programs and pulses are not set here; LoadSession attaches pulses later.
void TActivities::AddFound(std::unique_ptr<TActivity> item)
{
    item->SetNames(m_names);
    item->SetDatabase(m_database);
    item->SetState(1);
    if (m_deferred.Comments)
        item->Defer(m_deferred);
    Append(std::move(item));
}

// The output list and the session list are emptied before CheckCriteria, so a refused criterion
// leaves both empty.
void TActivities::Search(const QStringList& names, const TSearchParams& criteria, const TProgressCallback& progress,
                         QList<int>& found)
{
    if (!m_factory)
        throw EActivities(Msg(4));
    found.clear();
    Clear();
    CheckCriteria(criteria);
    m_unreadable = 0;
    const auto listed = [this](int nr) { return Listed(nr); };
    // New sources are made for each search. They look sessions up through Listed, so a session
    // removed from the list is skipped when they read.
    m_deferred.Comments = std::make_shared<TCommentSource>(m_database, listed);
    m_deferred.Laps = std::make_shared<TLapSource>(m_database, listed);
    const auto searchKinds = [&] {
        // Every kind's rows are asked for first, so that the engine reads the next kinds while
        // the sessions of this one are made.
        for (const QString& name : names) {
            std::unique_ptr<TActivity> model = m_factory->CreateActivity(name);
            model->SetDatabase(m_database);
            // Any callback, even this no-op, makes RunSearch leave out the order-by clause, as the
            // second pass does, so both passes build the same statement text.
            model->SetOnFound([](std::unique_ptr<TActivity>) {});
            model->SetPrefetchOnly(true);
            QList<int> none;
            model->Search(criteria, none);
        }
        for (const QString& name : names) {
            if (progress)
                progress(name);
            std::unique_ptr<TActivity> model = m_factory->CreateActivity(name);
            model->SetDatabase(m_database);
            model->SetNames(m_names);
            model->SetExercisePrograms(m_programs);
            if (model->UsesPulses())
                model->SetPulses(m_pulses);
            model->SetOnFound([this](std::unique_ptr<TActivity> item) { AddFound(std::move(item)); });
            // m_foundNrs is refilled for each kind and appended to found, so found keeps the kinds
            // in the order given.
            m_foundNrs.clear();
            model->Search(criteria, m_foundNrs);
            // Rows a kind could not read are summed over all kinds for UnreadableCount.
            m_unreadable += model->UnreadableRows();
            found << m_foundNrs;
        }
    };
    // One transaction for every kind, not one per kind's statement; one snapshot also lists all
    // kinds as of one moment.
    if (m_database && m_database->Connected())
        InOneTransaction(m_database, searchKinds);
    else
        searchKinds(); // which reports the missing connection
}
