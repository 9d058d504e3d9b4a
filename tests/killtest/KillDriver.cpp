// The kill test's driver: it prepares a diary, works on it through the application object as the
// program does (saving, changing and removing sessions of every kind, changing courses that reach
// their sessions) while journaling what it has seen committed, and checks a diary against that
// journal after the process was killed. killtest.sh runs it.
//
//   kvistra-killdriver prepare DIARY JOURNAL CAMPAIGN SEED [BASE HEAVY [PAGESIZE]]
//   kvistra-killdriver run DIARY JOURNAL CAMPAIGN SEED
//   kvistra-killdriver check DIARY JOURNAL
//   kvistra-killdriver reopen DIARY JOURNAL
//
// CAMPAIGN is "mixed" (every kind of change, courses now and then), "course" (mostly course
// changes, each reaching hundreds of sessions) or "samecourse" (nothing but one course changed
// again and again, each change rewriting every session bound to it and their laps, the previous
// change's rows among them). "reopen" opens the diary as the program does after
// a kill (which tidies what the kill left) and closes it again before checking; it ends with 4
// when the program would not open the diary. The settings folders come from the environment.

#include "ClasshieGolf.h"
#include "ClasshieOther.h"
#include "ClasshieTimeDist.h"
#include "DbCreate.h"
#include "DiaryFile.h"
#include "DefReg.h"
#include "DiaryGenerator.h"
#include "FirstTimeSetup.h"
#include "KillJournal.h"
#include "RegistryKeys.h"
#include "VitrakApp.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

// Writes one line to standard output and flushes at once, so whatever reads the output sees
// "prepared", "ready" or the summary line even if the process is killed right after.
void say(const QString& text)
{
    std::fprintf(stdout, "%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

// Same as say, but on the error output; problems, messages and usage text go here.
void complain(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

// Messages of the opening go to the error output; nothing waits for an answer.
struct TQuietUser : TUserInteraction {
    // Every message is logged with a "message: " prefix and answered with 1 at once, so opening
    // the diary never stops for input.
    quint16 ShowMessage(const QString& text, int, int, const QString&) override
    {
        complain(QStringLiteral("message: ") + text);
        return 1;
    }
    // An empty folder answer and a status sink that drops its text; the opening can go on without
    // either.
    QString BrowseForFolder(const QString&, const QString&) override { return QString(); }
    void ShowStatus(const QString&) override {}
};

// Called by openApp before the application object is created. It writes, under the local-machine
// root, the diary version the program requires and turns off help at startup. It then points the
// database location at the diary's folder, as an absolute path ending in '/', with user 1.
void writeSettings(const QString& diary)
{
    TDefRegistry machine(TRegistryRoot::HKEY_LOCAL_MACHINE);
    machine.OpenKey(RegKeys::Base, true);
    machine.WriteString(RegKeys::DiaryVersion, RegKeys::RequiredDiaryVersion);
    machine.WriteBool(RegKeys::ShowHelpAtStartup, false);
    machine.OpenKey(RegKeys::DatabaseKey, true);
    machine.WriteString(RegKeys::Location, QFileInfo(diary).absolutePath() + QLatin1Char('/'));
    machine.WriteInteger(RegKeys::User, 1);
}

// The kind table of each activity code, its key and its kind comment column.
struct TKindTable {
    // Table is the kind table's name; Key and Comment are its session-number and kind-comment
    // columns, used to build the checker's queries.
    QString Table, Key, Comment;
};
// Built once, from GeneratedKinds(), on the first call. Codes whose table name is empty get no
// entry, so later code tests count(code) > 0 to learn whether a session's code should have a kind
// row.
const std::map<QString, TKindTable>& kindTables()
{
    static const std::map<QString, TKindTable> tables = [] {
        std::map<QString, TKindTable> t;
        for (const auto& [code, table] : GeneratedKinds()) {
            // A code without a kind table stores only the session row; skipping it here keeps
            // checkKindRows from expecting a row for it.
            if (table.isEmpty())
                continue;
            // Golf, workout and other use their own column names; every remaining code uses Nr and
            // Comment, which is why checkCourseBindings can read "Nr" from the time-and-distance
            // tables.
            if (code == QLatin1String("GOL"))
                t[code] = {table, QStringLiteral("GolfNr"), QStringLiteral("GolfComment")};
            else if (code == QLatin1String("WOR"))
                t[code] = {table, QStringLiteral("WoNr"), QStringLiteral("WoComment")};
            else if (code == QLatin1String("OTH"))
                t[code] = {table, QStringLiteral("OtherNr"), QStringLiteral("OtherComment")};
            else
                t[code] = {table, QStringLiteral("Nr"), QStringLiteral("Comment")};
        }
        return t;
    }();
    return tables;
}

// The codes whose sessions can hold laps, zone values and a course binding; the checker flags such
// rows on any other session.
bool isTimeDistance(const QString& code)
{
    static const QSet<QString> codes = {QStringLiteral("RUN"), QStringLiteral("BIK"), QStringLiteral("SKI"),
                                        QStringLiteral("SWI"), QStringLiteral("INL")};
    return codes.contains(code);
}

// Two decimals, so distances compare as strings: 2.5 and 2.50 both become "2.50".
QString dec2(double v)
{
    return QString::number(v, 'f', 2);
}

// A lap list in one journal field; "-" stands for no markers so the field is never empty, and
// resolveOpen turns "-" back into an empty list.
QString lapsText(const QStringList& laps)
{
    return laps.isEmpty() ? QStringLiteral("-") : laps.join(QLatin1Char(','));
}

// ---- the worker ----

enum class TCampaign { Mixed, Course, SameCourse };

// Any name other than "course" or "samecourse", an empty one included, gives the mixed campaign.
TCampaign campaignOf(const QString& name)
{
    if (name == QLatin1String("course"))
        return TCampaign::Course;
    if (name == QLatin1String("samecourse"))
        return TCampaign::SameCourse;
    return TCampaign::Mixed;
}

// A session the worker knows to be stored: its number, activity code and date, enough for
// findStored to look it up again.
struct TKnownSession {
    int Nr = 0;
    QString Code;
    QString Date;
};

// Drives the application object with seeded random operations. Each journaled operation writes a
// "B" line before the save, and a "K" line after it returns. A thrown Exception writes an "X" line
// instead, so after a kill the journal tells which operations may be half done. Load must run
// before Step, because Step picks sessions, courses, zones and programs from what Load read.
class TWorker
{
public:
    // The seed both starts the random generator and goes into every token, so two runs with the
    // same seed on the same diary make the same choices.
    TWorker(TVitrakApp* app, TKillJournal& journal, TCampaign campaign, quint32 seed)
        : m_app(app), m_journal(journal), m_campaign(campaign), m_rng(seed), m_seed(seed)
    {
    }

    // Reads what the diary holds now: every session with its trimmed code and date, every course
    // with its activity, and the active pulse-zone ids and exercise programs that fill later draws
    // on.
    void Load()
    {
        TQuery q(m_app->Database());
        q.SQL() << QStringLiteral("select SessionNr, SessionActivity, SessionDate from TrainingSession");
        for (q.Open(); !q.Eof(); q.Next())
            m_sessions.push_back({int(q.FieldAsInteger(QStringLiteral("SessionNr"))),
                                  q.FieldAsString(QStringLiteral("SessionActivity")).trimmed(),
                                  q.FieldAsString(QStringLiteral("SessionDate"))});
        q.Close();
        q.Clear();
        // Courses by the number of sessions they reach, most first.
        q.SQL() << QStringLiteral("select c.CourseNr, c.CourseActivity,")
                << QStringLiteral("  (select count(*) from TrainingSessionCourse t where t.CourseNr = c.CourseNr) as n")
                << QStringLiteral("from CourseDescription c order by 3 desc, 1");
        for (q.Open(); !q.Eof(); q.Next())
            m_courses.push_back({int(q.FieldAsInteger(QStringLiteral("CourseNr"))),
                                 q.FieldAsString(QStringLiteral("CourseActivity")).trimmed()});
        q.Close();
        TIntegerList zones;
        // Zone ids and program numbers come through the application object, as the session window
        // would offer them, and are copied into plain lists.
        m_app->GetActivePulseIds(zones);
        for (int i = 0; i < zones.Count(); ++i)
            m_zones << zones.Items(i);
        TIntegerList programs;
        QStringList names;
        m_app->GetActiveExercisePrograms(programs, names);
        for (int i = 0; i < programs.Count(); ++i)
            m_programs << programs.Items(i);
    }

    // One random operation; called in a loop by run until the process is killed or the count in
    // KVISTRA_KILLDRIVER_OPS is reached.
    void Step()
    {
        // The same-course campaign always takes the first course of the list, the one reaching the
        // most sessions; with no courses changeCourse gets 0 and does nothing.
        if (m_campaign == TCampaign::SameCourse) {
            changeCourse(m_courses.isEmpty() ? 0 : m_courses.first().first);
            return;
        }
        // r is 0..99. In the course campaign it gives 65% course changes, 20% new running sessions
        // on a heavy course, 10% session changes and 5% removals.
        const int r = pick(100);
        if (m_campaign == TCampaign::Course) {
            // The three courses that reach the most sessions take the changes.
            if (r < 65)
                changeCourse(heavyCourse());
            else if (r < 85)
                newSession(QStringLiteral("RUN"), heavyCourse());
            else if (r < 95)
                changeSession();
            else
                removeSession();
            return;
        }
        // Mixed split: 40% new session of any kind without a course, 25% change, 15% removal, 10%
        // change of a random course, 10% new running session possibly bound to a running course.
        if (r < 40)
            newSession(anyCode(), 0);
        else if (r < 65)
            changeSession();
        else if (r < 80)
            removeSession();
        else if (r < 90)
            changeCourse(m_courses.isEmpty() ? 0 : m_courses[pick(int(m_courses.size()))].first);
        else
            newSession(QStringLiteral("RUN"), anyCourseOf(QStringLiteral("RUN")));
    }

    // Sessions bound to a few courses, for the course-heavy campaign.
    void BindSessions(int courseNr, int count)
    {
        // Used only in prepare, with journaling off: these sessions are listed afterwards as "S"
        // lines, and a failure is thrown on to main. A course not added by AddCourse falls back to
        // running.
        for (int i = 0; i < count; ++i)
            newSession(m_courseCodes.value(courseNr, QStringLiteral("RUN")), courseNr, false);
    }

    // Creates and saves a course with difficulty 2, a one-line description and the given lap
    // markers, and returns its number for BindSessions.
    int AddCourse(const QString& code, const QString& place, double distance, const QStringList& laps)
    {
        const int nr = m_app->NewCourse();
        m_app->SetCourseData(nr, m_app->NameOfCode(code), 2, distance, place);
        const QStringList description{QStringLiteral("Bana för dödstest")};
        m_app->SetCourseDescription(nr, &description);
        m_app->SetCourseLaps(nr, &laps);
        m_app->SaveCourse(nr);
        // Prepended so that heavyCourse, which takes from the front, picks this course within the
        // same process.
        m_courses.prepend({nr, code});
        m_courseCodes.insert(nr, code);
        return nr;
    }

    int Operations() const { return m_ops; }

private:
    // Uniform in 0..n-1; n of 0 or 1 gives 0, so callers may pass an empty list's size without a
    // division error.
    int pick(int n) { return n <= 1 ? 0 : int(m_rng.bounded(quint32(n))); }
    bool chance(int percent) { return pick(100) < percent; }

    QString anyCode()
    {
        const QList<TActivityCode>& codes = TActivityNames::KnownCodes();
        return codes[pick(int(codes.size()))].Code;
    }

    // One of the first three courses, which Load ordered by sessions reached; 0, meaning no
    // course, when the list is empty.
    int heavyCourse()
    {
        const int n = int(qMin<qsizetype>(3, m_courses.size()));
        return n == 0 ? 0 : m_courses[pick(n)].first;
    }

    // A random course of that activity; 0, meaning no course, when there is none, and also one
    // time in five when there are some.
    int anyCourseOf(const QString& code)
    {
        QList<int> of;
        for (const auto& [nr, c] : std::as_const(m_courses))
            if (c == code)
                of << nr;
        // With no matching course the || stops before chance, so no random draw is used.
        return of.isEmpty() || chance(20) ? 0 : of[pick(int(of.size()))];
    }

    // The text a change writes into the comments or course place; the checker reads it back to see
    // whether the change reached the diary.
    QString token() { return QStringLiteral("t%1o%2").arg(m_seed).arg(m_journal.NextOp()); }

    // A random date within about fourteen years from 2012-01-01, in the diary's yyyy-MM-dd form.
    QString randomDate()
    {
        return QDate(2012, 1, 1).addDays(pick(14 * 365)).toString(QStringLiteral("yyyy-MM-dd"));
    }

    // Whole minutes, a dot and two-digit seconds: 30.75 minutes gives 30 and lround(45) = 45, so
    // "30.45".
    QString minutes(double m)
    {
        const int whole = int(m);
        // The % 60 keeps the seconds within two digits when the fraction rounds up to a full
        // minute.
        const int seconds = int(std::lround((m - whole) * 60)) % 60;
        return QStringLiteral("%1.%2").arg(whole).arg(seconds, 2, 10, QLatin1Char('0'));
    }

    // The distances of the course's lap markers in order; fill needs only their count to make one
    // lap per marker.
    QStringList courseLaps(int courseNr)
    {
        TQuery q(m_app->Database());
        q.SQL() << QStringLiteral("select CourseDistance from CourseDescriptionLaps where CourseNr = :c order by CourseLapNr");
        q.SetParamInteger(QStringLiteral("c"), courseNr);
        QStringList laps;
        for (q.Open(); !q.Eof(); q.Next())
            laps << dec2(q.FieldAsFloat(QStringLiteral("CourseDistance")));
        return laps;
    }

    // Sets every field a session window would, with random values. The dynamic_cast chain picks
    // the fields of the session's kind, and the order of tests decides which branch a class
    // matching several of them takes.
    void fill(TActivity* s, int courseNr, const QString& tok)
    {
        s->SetMain(randomDate(), QStringLiteral("Plats %1").arg(pick(40)), tok,
                   chance(50) ? QStringLiteral("%1.%2").arg(60 + pick(40)).arg(pick(10)) : QString());
        s->SetKindComment(tok);
        s->SetPulse(QString::number(40 + pick(20)), QString::number(120 + pick(40)), QString::number(165 + pick(30)));
        // pick(15) - 1 and pick(10) - 1 run from -1 up, so the lowest value of each weather choice
        // is drawn too.
        s->SetWeather(pick(15) - 1, pick(10) - 1, QStringLiteral("%1.5").arg(pick(12)));
        // Time-and-distance sessions get a duration, a distance, laps and zone values; lap times
        // split the duration evenly, so with duration 60 and three laps they are 15.00, 30.00 and
        // 45.00.
        if (auto* td = dynamic_cast<TTimeDistanceActivity*>(s)) {
            const double duration = 30 + pick(90);
            td->SetDuration(minutes(duration));
            td->SetDistance(dec2(5 + pick(200) / 10.0));
            QStringList times, distances;
            // A bound session gets one lap per course marker with empty distances, leaving the
            // distances to the course's markers.
            if (courseNr > 0) {
                td->SetCourseNr(QString::number(courseNr));
                const int n = int(courseLaps(courseNr).size());
                for (int i = 1; i <= n; ++i)
                    times << minutes(duration * i / (n + 1));
                distances = QStringList(n, QString());
            } else if (chance(60)) {
                const int n = 1 + pick(6);
                for (int i = 1; i <= n; ++i) {
                    times << minutes(duration * i / (n + 1));
                    distances << dec2(i * 0.5);
                }
                td->SetDistance(dec2(n * 0.5 + 1));
            }
            td->SetLaps(&times, &distances);
            // Each zone draws from what is left of 100, so the values never sum past 100: with
            // three zones, 40 leaves 60 and the next draws from 0..60.
            if (!m_zones.isEmpty()) {
                QList<int> ids, values;
                int left = 100;
                for (int id : std::as_const(m_zones)) {
                    const int v = pick(left + 1);
                    ids << id;
                    values << v;
                    left -= v;
                }
                td->SetZoneValues(&ids, &values);
            }
        } else if (auto* golf = dynamic_cast<TGolf*>(s)) {
            TGolfHoles holes;
            // Half the rounds have all 18 holes filled (par 3, 4, 5 in turn, with lengths rising
            // by 10); the others give only totals with an empty hole table.
            if (chance(50)) {
                for (int h = 0; h < 18; ++h)
                    holes[h] = {QString::number(3 + h % 3), QString::number(300 + 10 * h), QString::number(h + 1),
                                QString::number(4 + pick(4)), QString::number(pick(4)), QString::number(1 + pick(3))};
                golf->SetRound(QStringLiteral("72"), QString(), true, holes, QString(), QStringLiteral("2"),
                               QString(), QStringLiteral("125"), QStringLiteral("71.2"), QString(),
                               QStringLiteral("18.3"));
            } else {
                golf->SetRound(QStringLiteral("72"), QString::number(80 + pick(30)), false, holes,
                               QString::number(20 + pick(20)), QString::number(pick(5)), QString::number(28 + pick(10)),
                               QStringLiteral("125"), QStringLiteral("71.2"), QStringLiteral("18.5"),
                               QStringLiteral("18.3"));
            }
        } else if (auto* workout = dynamic_cast<TWorkout*>(s)) {
            TWorkoutRows rows;
            // Each of 19 exercise rows is filled with 60% chance; rows from 15 on get a named
            // extra exercise, the others "-".
            for (int i = 0; i < 19; ++i)
                if (chance(60))
                    rows[size_t(i)] = {i >= 15 ? QStringLiteral("Extra %1").arg(i) : QStringLiteral("-"),
                                       QStringLiteral("%1x%2").arg(1 + pick(5)).arg(1 + pick(12)),
                                       QString::number(10 + pick(90))};
            workout->SetRows(rows);
            // A program is linked only when Load found active programs, and then seven times in
            // ten.
            if (!m_programs.isEmpty() && chance(70))
                workout->SetProgram(QString::number(m_programs[pick(int(m_programs.size()))]));
        } else if (auto* measure = dynamic_cast<TCardioMeasure*>(s)) {
            measure->SetMeasure(QString::number(40 + pick(20)));
            measure->SetGirths(QStringLiteral("38.5"), QStringLiteral("120"), QStringLiteral("39"), QStringLiteral("58"),
                               QStringLiteral("100"), QString::number(80 + pick(20)), QStringLiteral("30"),
                               QStringLiteral("35"), QStringLiteral("105"));
        } else if (auto* other = dynamic_cast<TOther*>(s)) {
            other->SetOtherActivity(QStringLiteral("Yoga"));
        } else if (auto* game = dynamic_cast<TGame*>(s)) {
            game->SetDuration(minutes(45 + pick(60)));
            game->SetGame(pick(6) - 1, QStringLiteral("Match %1").arg(pick(9)));
        } else if (auto* timed = dynamic_cast<TTimeActivity*>(s)) {
            timed->SetDuration(minutes(20 + pick(100)));
        } else if (auto* distance = dynamic_cast<TDistanceActivity*>(s)) {
            distance->SetDistance(QStringLiteral("%1.%2").arg(3 + pick(30)).arg(pick(10)));
        }
    }

    // Records the failure as an "X" line with the encoded message and clears the application's
    // result so the next operation starts clean.
    void failed(int op, const Exception& e)
    {
        m_journal.Write({QStringLiteral("X"), QString::number(op), TKillJournal::Encode(e.Message())});
        m_app->ClearResult();
    }

    // Numbers are taken before the session exists: op for the journal lines, tok for the comments
    // fill writes.
    void newSession(const QString& code, int courseNr, bool journaled = true)
    {
        // NewActivity runs outside the try, so a failure there ends the run through main rather
        // than being journaled.
        const int op = m_journal.NextOp();
        const QString tok = token();
        const int nr = m_app->NewActivity(m_app->NameOfCode(code));
        try {
            TActivity* s = m_app->GetActivity(nr);
            fill(s, courseNr, tok);
            // The "B" line carries everything the checker needs to decide later: kind "new", the
            // number, the code and the token.
            if (journaled)
                m_journal.Write({QStringLiteral("B"), QString::number(op), QStringLiteral("new"), QString::number(nr),
                                 code, TKillJournal::Encode(tok)});
            // A kill between this save and the "K" line leaves the operation open; the checker
            // then looks in the diary to see whether it committed.
            m_app->SaveActivity(nr);
            if (journaled)
                m_journal.Write({QStringLiteral("K"), QString::number(op)});
            m_sessions.push_back({nr, code, s->GetDate()});
            ++m_ops;
        } catch (const Exception& e) {
            // Unjournaled sessions belong to prepare, which must not go on with a diary it cannot
            // account for.
            if (!journaled)
                throw;
            failed(op, e);
        }
        m_app->ClearResult();
    }

    // A stored session in the result list, found as the search page finds it.
    int findStored(TKnownSession& known)
    {
        // Searches only the session's own date and activity name, and answers with its number only
        // if the result list holds it, else 0.
        TSearchParams p;
        p.DateFrom = known.Date;
        p.DateTo = known.Date;
        QList<int> found;
        m_app->SearchActivities({m_app->NameOfCode(known.Code)}, p, found);
        return found.contains(known.Nr) ? known.Nr : 0;
    }

    // Writes a new token into a known session's comment and kind comment, and for
    // time-and-distance sessions new zone values, then saves it under a journaled operation.
    void changeSession()
    {
        if (m_sessions.empty())
            return;
        const size_t index = size_t(pick(int(m_sessions.size())));
        TKnownSession known = m_sessions[index];
        // A session the search no longer shows is dropped from the list, so later picks do not
        // choose it again.
        if (!findStored(known)) {
            m_sessions.erase(m_sessions.begin() + qsizetype(index));
            return;
        }
        const int op = m_journal.NextOp();
        const QString tok = token();
        try {
            // Reloading first discards whatever the application still held for this session, so
            // only this change is saved.
            m_app->ReloadActivity(known.Nr);
            TActivity* s = m_app->GetActivity(known.Nr);
            // Date, place and weight are written back as they are; only the comment changes, which
            // is what the "chg" line records.
            s->SetMain(s->GetDate(), s->GetPlace(), tok, s->GetWeight());
            s->SetKindComment(tok);
            if (auto* td = dynamic_cast<TTimeDistanceActivity*>(s); td && !m_zones.isEmpty()) {
                QList<int> ids, values;
                for (int id : std::as_const(m_zones)) {
                    ids << id;
                    // Each zone draws below 100 divided by the zone count, so four zones give
                    // 0..24 each and a sum of at most 96.
                    values << pick(100 / int(m_zones.size()));
                }
                td->SetZoneValues(&ids, &values);
            }
            m_journal.Write({QStringLiteral("B"), QString::number(op), QStringLiteral("chg"), QString::number(known.Nr),
                             TKillJournal::Encode(tok)});
            m_app->SaveActivity(known.Nr);
            m_journal.Write({QStringLiteral("K"), QString::number(op)});
            ++m_ops;
        } catch (const Exception& e) {
            failed(op, e);
        }
        m_app->ClearResult();
    }

    void removeSession()
    {
        if (m_sessions.empty())
            return;
        // The list entry is erased only after RemoveActivity returns, so a failed removal leaves
        // the session known.
        const size_t index = size_t(pick(int(m_sessions.size())));
        TKnownSession known = m_sessions[index];
        if (!findStored(known)) {
            m_sessions.erase(m_sessions.begin() + qsizetype(index));
            return;
        }
        const int op = m_journal.NextOp();
        try {
            // The "del" line is written before the removal; the checker counts it done when the
            // session is gone.
            m_journal.Write({QStringLiteral("B"), QString::number(op), QStringLiteral("del"), QString::number(known.Nr)});
            m_app->RemoveActivity(known.Nr);
            m_journal.Write({QStringLiteral("K"), QString::number(op)});
            m_sessions.erase(m_sessions.begin() + qsizetype(index));
            ++m_ops;
        } catch (const Exception& e) {
            failed(op, e);
        }
        m_app->ClearResult();
    }

    // A new place, length and lap markers for the course: the markers keep their number, or one
    // is added or dropped as the course window allows, so every bound session follows it.
    void changeCourse(int courseNr)
    {
        // 0 comes from an empty course list, or from a draw that chose no course; nothing is
        // changed then.
        if (courseNr <= 0)
            return;
        // The course's activity code from the loaded list; an unknown number gives an empty code.
        const QString code = [&] {
            for (const auto& [nr, c] : std::as_const(m_courses))
                if (nr == courseNr)
                    return c;
            return QString();
        }();
        QList<TCourseItem> items;
        const QStringList difficulties = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                          QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")};
        // The course is searched as the course page would find it, over difficulties 0 to 5; a
        // course the search does not show is left alone.
        m_app->SearchCourses({m_app->NameOfCode(code)}, QString(), items, difficulties, QString(), QString());
        // difficulty starts as a not-found marker at -1; it is set to the stored value only after
        // the search shows the course.
        int difficulty = -1;
        for (const TCourseItem& item : std::as_const(items))
            if (item.CourseNr == courseNr)
                difficulty = 2;
        if (difficulty < 0)
            return;
        {
            // The stored difficulty is read straight from the table, so SetCourseData below writes
            // it back unchanged.
            TQuery q(m_app->Database());
            q.SQL() << QStringLiteral("select CourseDifficulty from CourseDescription where CourseNr = :c");
            q.SetParamInteger(QStringLiteral("c"), courseNr);
            q.Open();
            difficulty = int(q.FieldAsInteger(QStringLiteral("CourseDifficulty")));
        }
        QStringList laps;
        m_app->GetCourseLaps(courseNr, &laps);
        int count = int(laps.size());
        if (m_campaign == TCampaign::SameCourse) {
            // Every change adds or drops a marker: the bound sessions' laps are renumbered,
            // rewritten and the old ones removed, which leaves the most for the next change.
            if (count < 8 && (count < 4 || pick(2) == 0))
                ++count;
            else if (count > 1)
                --count;
        } else {
            // Outside the same-course campaign the marker count grows one time in five (below 8)
            // and shrinks one time in ten (above 1), or shrinks for draws 0..2 when it is already
            // 8.
            const int how = pick(10);
            if (how < 2 && count < 8)
                ++count;
            else if (how < 3 && count > 1)
                --count;
        }
        // The new length runs from 5.0 to 34.9 km in 0.1 km steps.
        const double distance = 5 + pick(300) / 10.0;
        QStringList newLaps;
        double at = 0;
        for (int i = 0; i < count; ++i) {
            // Each marker moves 50% to 99% of an even share of what is left, so markers rise and
            // stay below the length. For 10 km, three markers and factor 0.5 they are 1.25, 2.70
            // and 4.53 after flooring to cents.
            at += (distance - at) / (count - i + 1) * (0.5 + pick(50) / 100.0);
            newLaps << dec2(std::floor(at * 100) / 100);
        }
        // Two markers that floor to the same cents merge, so the list can end shorter than count.
        newLaps.removeDuplicates();
        const QString tok = token();
        const QString place = QStringLiteral("Bana ") + tok;
        const int op = m_journal.NextOp();
        try {
            m_app->SetCourseData(courseNr, m_app->NameOfCode(code), difficulty, distance, place);
            m_app->SetCourseLaps(courseNr, &newLaps);
            // The "crs" line holds place, length and markers as the checker will compare them:
            // dec2 text, and "-" for no markers.
            m_journal.Write({QStringLiteral("B"), QString::number(op), QStringLiteral("crs"), QString::number(courseNr),
                             TKillJournal::Encode(place), dec2(distance), lapsText(newLaps)});
            // SaveCourse returns a count of sessions reached, kept on the "K" line beside the
            // operation number.
            const int reached = m_app->SaveCourse(courseNr);
            m_journal.Write({QStringLiteral("K"), QString::number(op), QString::number(reached)});
            ++m_ops;
        } catch (const Exception& e) {
            failed(op, e);
        }
        m_app->ClearResult();
    }

    // Owned elsewhere and destroyed by DestroyVitrakApp, not by the worker.
    TVitrakApp* m_app;
    TKillJournal& m_journal;
    TCampaign m_campaign;
    QRandomGenerator m_rng;
    quint32 m_seed;
    // Sessions the worker believes stored; entries leave when removed or when findStored no longer
    // finds them.
    std::vector<TKnownSession> m_sessions;
    // Pairs of course number and activity code, in the order Load read them, with courses from
    // AddCourse put in front.
    QList<QPair<int, QString>> m_courses;
    // Codes of courses added by AddCourse in this process, read by BindSessions.
    QHash<int, QString> m_courseCodes;
    QList<int> m_zones;
    QList<int> m_programs;
    // Counts only operations that completed; the run loop's limit compares against it.
    int m_ops = 0;
};

// Settings come first because the application reads them when it opens the diary. Any failure is
// thrown as an Exception, which main turns into an exit code.
TVitrakApp* openApp(const QString& diary)
{
    writeSettings(diary);
    TVitrakApp* app = CreateVitrakApp();
    if (!app->ServerFound())
        throw Exception(QStringLiteral("no database engine"));
    TQuietUser ui;
    // FinishDiaryCheck runs only when opening succeeded; either answer false stops the driver.
    if (!app->OpenDiaryInteractive(ui) || !app->FinishDiaryCheck(ui))
        throw Exception(QStringLiteral("the diary did not open"));
    return app;
}

// Arguments are diary, journal, campaign, seed, then optional session count, sessions per heavy
// course and page size.
int prepare(const QStringList& a)
{
    const QString diary = a.value(0);
    const QString journalPath = a.value(1);
    const TCampaign campaign = campaignOf(a.value(2));
    const bool heavy = campaign != TCampaign::Mixed;
    const quint32 seed = a.value(3).toUInt();
    // 500 generated sessions for the course campaigns, 1500 for mixed, unless given.
    const int base = a.size() > 4 ? a.value(4).toInt() : (heavy ? 500 : 1500);
    const int perCourse = a.size() > 5 ? a.value(5).toInt() : 300;
    const int pageSize = a.size() > 6 ? a.value(6).toInt() : 0;
    // The diary is created and filled through a direct database connection that closes at the end
    // of the block, before the application opens the same file.
    CreateDatabaseFile(diary, DiarySchema(), false);
    {
        TDatabase db;
        db.SetDatabaseName(diary);
        db.Params() << QStringLiteral("USER_NAME=SYSDBA");
        db.Open();
        TGenDiaryOptions options;
        options.Sessions = base;
        options.Seed = seed;
        GenerateDiary(&db, options);
    }
    TVitrakApp* app = openApp(diary);
    {
        TKillJournal journal(journalPath);
        TWorker worker(app, journal, campaign, seed);
        worker.Load();
        // The same-course campaign binds perCourse sessions (300 by default) to one 10 km course
        // with five markers.
        if (campaign == TCampaign::SameCourse) {
            worker.BindSessions(worker.AddCourse(QStringLiteral("RUN"), QStringLiteral("Tungbana"), 10,
                                                 {QStringLiteral("2.00"), QStringLiteral("4.00"), QStringLiteral("6.00"),
                                                  QStringLiteral("8.00"), QStringLiteral("9.00")}),
                                perCourse);
        } else if (heavy) {
            worker.BindSessions(worker.AddCourse(QStringLiteral("RUN"), QStringLiteral("Tungbana 1"), 10,
                                                 {QStringLiteral("2.50"), QStringLiteral("5.00"), QStringLiteral("7.50")}),
                                perCourse);
            // The course campaign adds three running courses, bound to 300, 200 and 150 sessions
            // with the default count; the third has no markers.
            worker.BindSessions(worker.AddCourse(QStringLiteral("RUN"), QStringLiteral("Tungbana 2"), 21.1,
                                                 {QStringLiteral("5.00"), QStringLiteral("10.00")}),
                                perCourse * 2 / 3);
            worker.BindSessions(worker.AddCourse(QStringLiteral("RUN"), QStringLiteral("Tungbana 3"), 5, {}),
                                perCourse / 2);
        }
        // Every session now in the diary goes into the journal as an "S" line with token "*",
        // which the checker accepts beside any comment.
        TQuery q(app->Database());
        q.SQL() << QStringLiteral("select SessionNr, SessionActivity from TrainingSession order by SessionNr");
        QList<QStringList> present;
        for (q.Open(); !q.Eof(); q.Next())
            present.append({QStringLiteral("S"), q.FieldAsString(QStringLiteral("SessionNr")),
                            q.FieldAsString(QStringLiteral("SessionActivity")).trimmed(), QStringLiteral("*")});
        journal.WriteAll(present);
    }
    // The journal is closed at the end of the block above, before the application goes.
    DestroyVitrakApp();
    // A diary as an older version made it: the program's first opening will have to convert it.
    if (pageSize > 0 && pageSize != DiaryPageSize)
        ConvertDiaryFile(diary, pageSize);
    say(QStringLiteral("prepared"));
    return 0;
}

// Arguments are diary, journal, campaign and seed; the worker reads the diary again, so course
// order comes from Load, not from prepare.
int run(const QStringList& a)
{
    const QString diary = a.value(0);
    TKillJournal journal(a.value(1));
    TVitrakApp* app = openApp(diary);
    TWorker worker(app, journal, campaignOf(a.value(2)), a.value(3).toUInt());
    worker.Load();
    // "ready" tells the watching side that the diary is open and operations are about to start.
    say(QStringLiteral("ready"));
    // Until killed; a count keeps a run that is never killed from going on for ever.
    const int limit = qEnvironmentVariableIntValue("KVISTRA_KILLDRIVER_OPS");
    while (limit <= 0 || worker.Operations() < limit)
        worker.Step();
    DestroyVitrakApp();
    return 0;
}

// ---- the checker ----

class TChecker
{
public:
    // The expectation is copied, since resolveOpen adds to it and removes from it.
    TChecker(TDatabase* db, const TKillExpectation& expected) : m_db(db), m_expected(expected) {}

    QStringList Problems() const { return m_problems; }
    QStringList Resolved() const { return m_resolved; }
    int Lost() const { return m_lost; }
    int Sessions() const { return int(m_comment.size()); }

    // The order matters: readSessions fills the maps the later steps read. resolveOpen settles
    // open operations before the comparisons use the expectation, and checkLaps fills m_laps
    // before checkCourseBindings compares laps.
    void Run()
    {
        readSessions();
        resolveOpen();
        compareSessions();
        compareCourses();
        checkKindRows();
        checkGolfHoles();
        checkLaps();
        checkCourseBindings();
        checkOtherLinks();
    }

private:
    void problem(const QString& text) { m_problems << text; }

    // Runs the query and hands each row's query object to each, moving to the next row after each
    // call.
    template <typename F> void rows(const QString& sql, F each)
    {
        TQuery q(m_db);
        q.SQL() << sql;
        for (q.Open(); !q.Eof(); q.Next())
            each(q);
    }

    // Loads sessions (code, place, comment), courses and their lap markers. Markers must be
    // numbered 1, 2, 3… per course, and a marker whose course is missing is reported.
    void readSessions()
    {
        rows(QStringLiteral("select SessionNr, SessionActivity, SessionPlace, SessionComment from TrainingSession"),
             [&](TQuery& q) {
                 const int nr = int(q.FieldAsInteger(QStringLiteral("SessionNr")));
                 m_code.insert(nr, q.FieldAsString(QStringLiteral("SessionActivity")).trimmed());
                 m_place.insert(nr, q.FieldAsString(QStringLiteral("SessionPlace")).trimmed());
                 m_comment.insert(nr, q.FieldAsString(QStringLiteral("SessionComment")).trimmed());
             });
        rows(QStringLiteral("select CourseNr, CourseActivity, CoursePlace, CourseDistance from CourseDescription"),
             [&](TQuery& q) {
                 const int nr = int(q.FieldAsInteger(QStringLiteral("CourseNr")));
                 TCourseState c;
                 c.Place = q.FieldAsString(QStringLiteral("CoursePlace")).trimmed();
                 c.Distance = q.FieldAsFloat(QStringLiteral("CourseDistance"));
                 m_courses.insert(nr, c);
             });
        rows(QStringLiteral("select CourseNr, CourseLapNr, CourseDistance from CourseDescriptionLaps "
                            "order by CourseNr, CourseLapNr"),
             [&](TQuery& q) {
                 const int nr = int(q.FieldAsInteger(QStringLiteral("CourseNr")));
                 const int lap = int(q.FieldAsInteger(QStringLiteral("CourseLapNr")));
                 // A marker without a course is reported and skipped, so m_courses gets no entry
                 // for that course.
                 if (!m_courses.contains(nr)) {
                     problem(QStringLiteral("lap marker %1 of course %2 without its course").arg(lap).arg(nr));
                     return;
                 }
                 QStringList& laps = m_courses[nr].Laps;
                 // Reads in CourseLapNr order, so a gap or a repeat shows as a number other than
                 // one past the markers read so far.
                 if (lap != laps.size() + 1)
                     problem(QStringLiteral("course %1: lap marker %2 after %3").arg(nr).arg(lap).arg(laps.size()));
                 laps << dec2(q.FieldAsFloat(QStringLiteral("CourseDistance")));
             });
    }

    // True when the session exists and its comment is the token, or the token is "*".
    bool sessionAs(int nr, const QString& token) const
    {
        return m_comment.contains(nr) && (token == QLatin1String("*") || m_comment.value(nr) == token);
    }

    // An operation the kill interrupted: the diary shows whether it was committed.
    void resolveOpen()
    {
        for (const TOpenOp& open : m_expected.Open) {
            // The fields are the "B" line as the worker wrote it: 2 is the kind, 3 the number,
            // then code and token for "new", the token for "chg", or place, length and markers for
            // "crs".
            const QStringList& b = open.Fields;
            const QString kind = b.value(2);
            const int nr = b.value(3).toInt();
            bool done = false;
            // A new session counts as committed when it holds its token; it then joins the
            // expected sessions with its code.
            if (kind == QLatin1String("new")) {
                done = sessionAs(nr, TKillJournal::Decode(b.value(5)));
                if (done)
                    m_expected.Sessions.insert(nr, {b.value(4), TKillJournal::Decode(b.value(5))});
            } else if (kind == QLatin1String("chg")) {
                done = sessionAs(nr, TKillJournal::Decode(b.value(4)));
                if (done)
                    m_expected.Sessions[nr].Token = TKillJournal::Decode(b.value(4));
            } else if (kind == QLatin1String("del")) {
                // A removal is done when the session is gone; the expectation then drops it.
                done = !m_comment.contains(nr);
                if (done)
                    m_expected.Sessions.remove(nr);
            } else if (kind == QLatin1String("crs")) {
                TCourseState c;
                c.Place = TKillJournal::Decode(b.value(4));
                c.Distance = b.value(5).toDouble();
                if (b.value(6) != QLatin1String("-"))
                    c.Laps = b.value(6).split(QLatin1Char(','));
                done = sameCourse(m_courses.value(nr), c);
                if (done)
                    m_expected.Courses.insert(nr, c);
            }
            // One "R" line per open operation with 1 for committed and 0 for not; check writes
            // these to the journal.
            m_resolved << QStringLiteral("R\t%1\t%2").arg(open.Op).arg(done ? 1 : 0);
        }
    }

    // Lengths within 0.005 count as equal, matching two-decimal storage; markers compare as dec2
    // strings.
    static bool sameCourse(const TCourseState& a, const TCourseState& b)
    {
        return a.Place == b.Place && std::abs(a.Distance - b.Distance) < 0.005 && a.Laps == b.Laps;
    }

    // A missing session or a changed comment counts as lost data. A wrong code is reported but not
    // counted lost, and diary sessions the journal never expected are also reported.
    void compareSessions()
    {
        for (auto it = m_expected.Sessions.cbegin(); it != m_expected.Sessions.cend(); ++it) {
            const int nr = it.key();
            if (!m_comment.contains(nr)) {
                ++m_lost;
                problem(QStringLiteral("session %1 (%2) reported saved is missing").arg(nr).arg(it->Token));
            } else if (m_code.value(nr) != it->Code) {
                problem(QStringLiteral("session %1 is %2, saved as %3").arg(nr).arg(m_code.value(nr), it->Code));
            } else if (it->Token != QLatin1String("*") && m_comment.value(nr) != it->Token) {
                ++m_lost;
                problem(QStringLiteral("session %1 holds \"%2\", saved as \"%3\"")
                            .arg(nr)
                            .arg(m_comment.value(nr).left(40), it->Token));
            }
        }
        // A session in the diary that the expectation lacks was either never saved or was removed.
        for (auto it = m_comment.cbegin(); it != m_comment.cend(); ++it)
            if (!m_expected.Sessions.contains(it.key()))
                problem(QStringLiteral("session %1 (\"%2\") was never saved or was removed")
                            .arg(it.key())
                            .arg(it.value().left(40)));
    }

    void compareCourses()
    {
        for (auto it = m_expected.Courses.cbegin(); it != m_expected.Courses.cend(); ++it) {
            if (!m_courses.contains(it.key()))
                problem(QStringLiteral("course %1 is missing").arg(it.key()));
            else if (!sameCourse(m_courses.value(it.key()), it.value()))
                problem(QStringLiteral("course %1 is \"%2\" %3 km, laps %4; saved as \"%5\" %6 km, laps %7")
                            .arg(it.key())
                            .arg(m_courses[it.key()].Place)
                            .arg(m_courses[it.key()].Distance)
                            .arg(lapsText(m_courses[it.key()].Laps), it->Place)
                            .arg(it->Distance)
                            .arg(lapsText(it->Laps)));
        }
    }

    // Every kind row must belong to a session of that code. Every session whose code has a table
    // must have exactly one row. Where the session comment matches the expected token, the kind
    // comment must match too, since both were saved together.
    void checkKindRows()
    {
        QHash<int, int> kindRows;
        for (const auto& [code, t] : kindTables()) {
            rows(QStringLiteral("select %1 as k, %2 as c from %3").arg(t.Key, t.Comment, t.Table), [&](TQuery& q) {
                const int nr = int(q.FieldAsInteger(QStringLiteral("k")));
                ++kindRows[nr];
                // A row whose number is no session of this code is reported and skipped, so its
                // comment is not checked.
                if (m_code.value(nr) != code) {
                    problem(QStringLiteral("%1 row %2 without its %3 session").arg(t.Table).arg(nr).arg(code));
                    return;
                }
                const QString token = m_expected.Sessions.value(nr).Token;
                const QString kindComment = q.FieldAsString(QStringLiteral("c")).trimmed();
                // Only sessions whose comment already holds the expected token are checked, so a
                // comment mismatch is not reported twice here.
                if (!token.isEmpty() && token != QLatin1String("*") && m_comment.value(nr) == token &&
                    kindComment != token)
                    problem(QStringLiteral("session %1: kind comment \"%2\" beside \"%3\"").arg(nr).arg(kindComment, token));
            });
        }
        // kindRows counts rows from all kind tables per number, so 0 means a missing row and 2 or
        // more a duplicate.
        for (auto it = m_code.cbegin(); it != m_code.cend(); ++it) {
            const bool hasTable = kindTables().count(it.value()) > 0;
            const int n = kindRows.value(it.key());
            if (hasTable && n != 1)
                problem(QStringLiteral("session %1 (%2) has %3 kind rows").arg(it.key()).arg(it.value()).arg(n));
        }
    }

    // A golf round must have hole rows 1 to 18 exactly, in order; holes whose number is no golf
    // session are reported.
    void checkGolfHoles()
    {
        QHash<int, QList<int>> holes;
        rows(QStringLiteral("select GolfNr, GolfHoleNr from GolfHole order by GolfNr, GolfHoleNr"),
             [&](TQuery& q) { holes[int(q.FieldAsInteger(QStringLiteral("GolfNr")))] << int(q.FieldAsInteger(QStringLiteral("GolfHoleNr"))); });
        QList<int> expected;
        for (int h = 1; h <= 18; ++h)
            expected << h;
        // Holes of a number that is not a golf session are reported once per number.
        for (auto it = holes.cbegin(); it != holes.cend(); ++it)
            if (m_code.value(it.key()) != QLatin1String("GOL"))
                problem(QStringLiteral("golf holes of %1 without its round").arg(it.key()));
        for (auto it = m_code.cbegin(); it != m_code.cend(); ++it)
            if (it.value() == QLatin1String("GOL") && holes.value(it.key()) != expected)
                problem(QStringLiteral("golf round %1 has %2 holes").arg(it.key()).arg(holes.value(it.key()).size()));
    }

    // Collects each session's laps into m_laps, with null distances as empty strings, as fill
    // wrote them for bound sessions.
    void checkLaps()
    {
        rows(QStringLiteral("select SessionNr, LapNr, LapDistance from TrainingSessionLaps order by SessionNr, LapNr"),
             [&](TQuery& q) {
                 const int nr = int(q.FieldAsInteger(QStringLiteral("SessionNr")));
                 const int lap = int(q.FieldAsInteger(QStringLiteral("LapNr")));
                 QStringList& laps = m_laps[nr];
                 // Laps arrive in LapNr order, so any number but one past the count read shows a
                 // gap or a repeat.
                 if (lap != laps.size() + 1)
                     problem(QStringLiteral("session %1: lap %2 after %3").arg(nr).arg(lap).arg(laps.size()));
                 laps << (q.FieldIsNull(QStringLiteral("LapDistance"))
                              ? QString()
                              : dec2(q.FieldAsFloat(QStringLiteral("LapDistance"))));
             });
        // Laps may belong only to time-and-distance sessions.
        for (auto it = m_laps.cbegin(); it != m_laps.cend(); ++it)
            if (!isTimeDistance(m_code.value(it.key())))
                problem(QStringLiteral("laps of %1 without a time-and-distance session").arg(it.key()));
    }

    // A bound session must carry its course's place, its length within 0.005 and laps equal to its
    // markers; only the first ten mismatches are listed, then a count of the rest.
    void checkCourseBindings()
    {
        QHash<int, std::optional<double>> distance;
        for (const auto& [code, t] : kindTables()) {
            if (!isTimeDistance(code))
                continue;
            // The time-and-distance tables use Nr and Distance, so one query shape serves all
            // five; a null distance is kept as no value.
            rows(QStringLiteral("select Nr, Distance from %1").arg(t.Table), [&](TQuery& q) {
                distance.insert(int(q.FieldAsInteger(QStringLiteral("Nr"))),
                                q.FieldIsNull(QStringLiteral("Distance"))
                                    ? std::nullopt
                                    : std::optional<double>(q.FieldAsFloat(QStringLiteral("Distance"))));
            });
        }
        int mismatched = 0;
        rows(QStringLiteral("select SessionNr, CourseNr from TrainingSessionCourse"), [&](TQuery& q) {
            const int nr = int(q.FieldAsInteger(QStringLiteral("SessionNr")));
            const int course = int(q.FieldAsInteger(QStringLiteral("CourseNr")));
            if (!isTimeDistance(m_code.value(nr))) {
                problem(QStringLiteral("course binding of %1 without a time-and-distance session").arg(nr));
                return;
            }
            if (!m_courses.contains(course)) {
                problem(QStringLiteral("session %1 bound to missing course %2").arg(nr).arg(course));
                return;
            }
            const TCourseState& c = m_courses[course];
            const std::optional<double> d = distance.value(nr);
            QString wrong;
            // The first difference found is the one reported, checked in the order place,
            // distance, laps.
            if (m_place.value(nr) != c.Place)
                wrong = QStringLiteral("place \"%1\" not \"%2\"").arg(m_place.value(nr), c.Place);
            else if (!d || std::abs(*d - c.Distance) > 0.005)
                wrong = QStringLiteral("distance %1 not %2").arg(d ? dec2(*d) : QStringLiteral("null"), dec2(c.Distance));
            else if (m_laps.value(nr) != c.Laps)
                wrong = QStringLiteral("laps %1 not %2").arg(lapsText(m_laps.value(nr)), lapsText(c.Laps));
            // mismatched counts every mismatch, so the summary below can tell how many were left
            // out.
            if (!wrong.isEmpty() && ++mismatched <= 10)
                problem(QStringLiteral("session %1 on course %2: %3").arg(nr).arg(course).arg(wrong));
        });
        if (mismatched > 10)
            problem(QStringLiteral("%1 more sessions do not match their course").arg(mismatched - 10));
    }

    // Zone values need an existing session and zone. Program links need a workout session, and
    // course description rows an existing course.
    void checkOtherLinks()
    {
        QSet<int> zones;
        rows(QStringLiteral("select PulseId from Pulse"), [&](TQuery& q) { zones << int(q.FieldAsInteger(QStringLiteral("PulseId"))); });
        rows(QStringLiteral("select SessionNr, PulseId from TrainingSessionPulse"), [&](TQuery& q) {
            const int nr = int(q.FieldAsInteger(QStringLiteral("SessionNr")));
            if (!m_code.contains(nr))
                problem(QStringLiteral("zone values of missing session %1").arg(nr));
            if (!zones.contains(int(q.FieldAsInteger(QStringLiteral("PulseId")))))
                problem(QStringLiteral("zone values of %1 name a missing zone").arg(nr));
        });
        rows(QStringLiteral("select WoNr from WorkoutExercisePrograms"), [&](TQuery& q) {
            const int nr = int(q.FieldAsInteger(QStringLiteral("WoNr")));
            if (m_code.value(nr) != QLatin1String("WOR"))
                problem(QStringLiteral("program link of %1 without its workout").arg(nr));
        });
        rows(QStringLiteral("select CourseNr, CourseRowNr from CourseDescriptionText"), [&](TQuery& q) {
            if (!m_courses.contains(int(q.FieldAsInteger(QStringLiteral("CourseNr")))))
                problem(QStringLiteral("description of missing course %1").arg(q.FieldAsInteger(QStringLiteral("CourseNr"))));
        });
    }

    TDatabase* m_db;
    TKillExpectation m_expected;
    QHash<int, QString> m_code, m_place, m_comment;
    QHash<int, TCourseState> m_courses;
    QHash<int, QStringList> m_laps;
    QStringList m_problems;
    QStringList m_resolved;
    int m_lost = 0;
};

// Arguments are diary and journal. It returns 2 when the diary cannot be read, 1 when the checker
// found problems and 0 otherwise.
int check(const QStringList& a)
{
    const QString diary = a.value(0);
    const QString journalPath = a.value(1);
    // The journal is read before the diary is opened; the "R" lines for this check are written
    // only after the checker is done.
    const TKillExpectation expected = ReadExpectation(journalPath);
    TDatabase db;
    db.SetDatabaseName(diary);
    db.Params() << QStringLiteral("USER_NAME=SYSDBA");
    QStringList problems;
    QStringList resolved;
    int lost = 0;
    int sessions = 0;
    // Any Exception while opening or checking means the diary is unreadable; nothing is written to
    // the journal then.
    try {
        db.Open();
        TChecker checker(&db, expected);
        checker.Run();
        problems = checker.Problems();
        resolved = checker.Resolved();
        lost = checker.Lost();
        sessions = checker.Sessions();
        db.Close();
    } catch (const Exception& e) {
        complain(QStringLiteral("unreadable: ") + e.Message().simplified());
        return 2;
    }
    {
        // Each "R" line is split back into fields so WriteAll writes it in the journal's own
        // format.
        TKillJournal journal(journalPath);
        QList<QStringList> lines;
        for (const QString& line : std::as_const(resolved))
            lines.append(line.split(QLatin1Char('\t')));
        if (!lines.isEmpty())
            journal.WriteAll(lines);
    }
    // At most 25 problems are printed; the summary line still gives the full count.
    for (const QString& p : std::as_const(problems).mid(0, 25))
        complain(p);
    say(QStringLiteral("sessions %1 committed %2 failed %3 open %4 lost %5 problems %6")
            .arg(sessions)
            .arg(expected.Committed)
            .arg(expected.Failed)
            .arg(expected.Open.size())
            .arg(lost)
            .arg(problems.size()));
    // Only problems decide the result; lost and open counts are reported but do not change it.
    return problems.isEmpty() ? 0 : 1;
}

} // namespace

// Exit codes: 0 done, 1 problems found, 2 usage error or unreadable diary, 3 an Exception in a
// mode, 4 the program would not open the diary in reopen.
int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    // The program name is dropped, so args[0] is the mode and the mode's arguments follow.
    const QStringList args = qapp.arguments().mid(1);
    const QString mode = args.value(0);
    try {
        // prepare and run need the mode plus diary, journal, campaign and seed; check and reopen
        // need the mode plus diary and journal.
        if (mode == QLatin1String("prepare") && args.size() >= 5)
            return prepare(args.mid(1));
        if (mode == QLatin1String("run") && args.size() >= 5)
            return run(args.mid(1));
        if (mode == QLatin1String("check") && args.size() >= 3)
            return check(args.mid(1));
        // reopen opens the diary through the application as after a kill, closes it, and only then
        // checks it directly.
        if (mode == QLatin1String("reopen") && args.size() >= 3) {
            try {
                openApp(args.value(1));
            } catch (const Exception& e) {
                complain(e.Message());
                DestroyVitrakApp();
                return 4;
            }
            DestroyVitrakApp();
            // The application is destroyed before checking, so the check opens the diary on its
            // own.
            return check(args.mid(1));
        }
    } catch (const Exception& e) {
        // DestroyVitrakApp runs here too, so an application created before the failure is torn
        // down before exit.
        complain(mode + QStringLiteral(": ") + e.Message());
        DestroyVitrakApp();
        return 3;
    }
    // Reached for an unknown mode or too few arguments.
    complain(QStringLiteral("usage: kvistra-killdriver prepare|run|check|reopen DIARY JOURNAL [CAMPAIGN SEED ...]"));
    return 2;
}
