/*
 * Keeps the courses a course window edits and answers course look-ups for the rest of the program.
 * A keeping search fills the held list from CourseDescription, with its description lines and lap
 * markers. The window then finds held courses by number, changes them, and saves or deletes them
 * one at a time. A separate lookup course, made by SetDatabase, serves LookupCourse and
 * LookupLaps, so look-ups never disturb held courses. SetDatabase must come first, many calls also
 * need the activity names, and saving a stored course needs the factory and the activity list too.
 */
#include "Courses.h"
#include "ActFactory.h"
#include "ActivityName.h"
#include "Activities.h"
#include "ClasshieTimeDist.h"
#include "DbMisc.h"
#include "LumoUtils.h"

#include <algorithm>

namespace {
// Builds the error text from a fixed word and the call site's number, padded to two places with
// '0'.
QString msg(int number)
{
    return QStringLiteral("Courses ") + TOrvelUtilString::PadLeft(QString::number(number), 2, QLatin1Char('0'));
}
} // namespace

void TCourses::SetDatabase(TDatabase* database)
{
    // Opening and closing once makes a database that cannot be opened fail here, before any member
    // is changed.
    if (!database)
        throw ECourses(msg(3));
    if (!database->Connected()) {
        database->Open();
        database->Close();
    }
    m_database = database;
    // Held courses belong to the previous database, so they are dropped along with the old lookup
    // course.
    m_courses.clear();
    m_lookup = std::make_unique<TTimeDistTempCourse>();
    m_lookup->SetDatabase(database);
}

TTimeDistTempCourse* TCourses::FindCourse(int number) const
{
    // Linear search of the held courses only; the pointer stays owned by the list and is invalid
    // after DeleteCourse, a keeping search or SetDatabase.
    for (const auto& course : m_courses)
        if (course->GetCourseNr() == number)
            return course.get();
    throw ECourses(msg(1));
}

int TCourses::NewCourse()
{
    auto course = std::make_unique<TTimeDistTempCourse>();
    course->SetDatabase(m_database);
    // The database's next free number is raised past unsaved held courses. With start 12 and held
    // 12 then 14, the loop gives 13 and then 15, so the result never equals a held number.
    int number = course->NextCourseNr();
    for (const auto& held : m_courses)
        if (held->GetCourseNr() >= number)
            number = held->GetCourseNr() + 1;
    course->SetCourseNr(number);
    m_courses.push_back(std::move(course));
    return number;
}

void TCourses::SetCourseData(int number, const QString& kindName, int difficulty, double distance, const QString& place)
{
    if (!m_names)
        throw ECourses(msg(7));
    FindCourse(number)->SetData(m_names->CodeOfName(kindName), place, difficulty, distance);
}

void TCourses::GetCourseData(int number, QString& kindName, QString& description, QString& difficulty,
                             QString& distance, QString& place) const
{
    if (!m_names)
        throw ECourses(msg(9));
    QString code;
    FindCourse(number)->GetData(code, place, description, difficulty, distance);
    kindName = m_names->NameOfCode(code);
}

int TCourses::SaveCourse(int number)
{
    TTimeDistTempCourse* course = FindCourse(number);
    // A course not yet stored has no bound sessions, so it is inserted and nothing else needs
    // updating.
    if (!course->GetStored()) {
        course->Insert();
        return 0;
    }
    if (!m_factory)
        throw ECourses(msg(4));
    if (!m_names)
        throw ECourses(msg(5));
    if (!m_activities)
        throw ECourses(msg(6));
    // The template is a fresh session of the course's kind. If the factory's object is not a
    // time-and-distance session, Update receives null.
    std::unique_ptr<TActivity> session = m_factory->CreateActivity(m_names->NameOfCode(course->GetKindCode()));
    auto* sessionTemplate = dynamic_cast<TTimeDistanceActivity*>(session.get());
    if (sessionTemplate) {
        sessionTemplate->SetDatabase(m_database);
        sessionTemplate->SetNames(m_names);
    }
    const int changed = course->Update(sessionTemplate);
    // Changed sessions make the objects in the activity list stale, so they are cleared to be read
    // again.
    if (changed > 0)
        m_activities->Clear();
    return changed;
}

void TCourses::DeleteCourse(int number)
{
    TTimeDistTempCourse* course = FindCourse(number);
    // Only a stored course has rows to delete; an unsaved one is just dropped from the list.
    if (course->GetStored())
        course->Delete();
    for (auto it = m_courses.begin(); it != m_courses.end(); ++it)
        if (it->get() == course) {
            m_courses.erase(it);
            return;
        }
    throw ECourses(msg(8));
}

int TCourses::UsageCount(int number) const
{
    TQuery q(m_database);
    // Counts the session bindings to the course, not distinct sessions.
    q.SQL() << QStringLiteral("select count(*) from TrainingsessionCourse") << QStringLiteral("where CourseNr = :cnr");
    q.SetParamInteger(QStringLiteral("cnr"), number);
    q.Open();
    return q.Fields(0).toInt();
}

void TCourses::CheckCourseLaps(int number, const QStringList& newDistances) const
{
    // An unused course may change its markers freely; only a used one is checked for lost or moved
    // laps.
    if (UsageCount(number) > 0)
        FindCourse(number)->CheckLapChange(newDistances);
}

void TCourses::SearchCourses(const QStringList& kindNames, const QString& place, QList<TCourseItem>& items,
                             const QStringList& difficulties, const QString& distanceTo, const QString& distanceFrom)
{
    search(kindNames, place, items, &difficulties, distanceTo, distanceFrom, true);
}

void TCourses::SearchCourseItems(const QStringList& kindNames, const QString& place, QList<TCourseItem>& items,
                                 const QString& distanceTo, const QString& distanceFrom)
{
    search(kindNames, place, items, nullptr, distanceTo, distanceFrom, false);
}

void TCourses::search(const QStringList& kindNames, const QString& place, QList<TCourseItem>& items,
                      const QStringList* difficulties, const QString& distanceTo, const QString& distanceFrom,
                      bool keep)
{
    if (!m_names)
        throw ECourses(msg(2));
    items.clear();
    // A keeping search always empties the held list, even when it then finds nothing. Without
    // kinds or difficulties it returns at once, because an empty list would add no condition and
    // would match every course.
    if (keep) {
        m_courses.clear();
        if (kindNames.isEmpty() || !difficulties || difficulties->isEmpty())
            return;
    }
    QStringList codes;
    // With no kind names (non-keeping search), codes stay empty, AddOneOf adds nothing, and
    // courses of all kinds are listed.
    for (const QString& name : kindNames)
        codes << m_names->CodeOfName(name);

    TQuery q(m_database);
    try {
        q.SQL() << QStringLiteral("select a.CourseNr, a.CourseActivity, a.CoursePlace,")
                << QStringLiteral("       a.CourseDistance, a.CourseDifficulty, b.CourseDescription")
                << QStringLiteral("from CourseDescription a left join CourseDescriptionText b")
                << QStringLiteral("on a.CourseNr = b.CourseNr") << QStringLiteral("where 1 = 1");
        AddOneOf(&q, QStringLiteral("CourseActivity"), QStringLiteral("cact"), &codes);
        AddSearch(&q, QStringLiteral("CoursePlace"), dsoContains, false, place, dvkText, QStringLiteral("cplace"));
        AddSearch(&q, QStringLiteral("CourseDistance"), dsoAtLeast, true, distanceFrom, dvkFloat, QStringLiteral("cdist1"));
        AddSearch(&q, QStringLiteral("CourseDistance"), dsoAtMost, true, distanceTo, dvkFloat, QStringLiteral("cdist2"));
        if (difficulties)
            AddOneOf(&q, QStringLiteral("CourseDifficulty"), QStringLiteral("cdiff"), difficulties);
        // The left join yields one row per description line, so a course with three lines arrives
        // as three consecutive rows. The ordering keeps them together and in line order.
        q.SQL() << QStringLiteral("order by a.CourseNr, b.CourseRowNr");

        // A stored course that no longer passes the checks (edited outside the program, say) is
        // left out with its reason, so the other courses still list.
        std::unique_ptr<TTimeDistTempCourse> course;
        QStringList lines;
        auto skip = [&](int number, const Exception& e) {
            m_skipped << QStringLiteral("%1: %2").arg(number).arg(e.Message());
        };
        // Closes the course being gathered: its lines become the description, its item is listed,
        // and a keeping search takes ownership. A failure here skips only that course.
        auto finish = [&] {
            if (!course)
                return;
            try {
                course->SetDescription(&lines);
                TCourseItem item;
                item.CourseNr = course->GetCourseNr();
                QString code;
                course->GetData(code, item.Place, item.Description, item.Difficulty, item.Distance);
                item.KindName = m_names->NameOfCode(code);
                items << item;
                if (keep)
                    m_courses.push_back(std::move(course));
            } catch (const Exception& e) {
                skip(course->GetCourseNr(), e);
            }
            course.reset();
        };
        m_skipped.clear();
        int skipping = -1;
        for (q.Open(); !q.Eof(); q.Next()) {
            const int number = int(q.FieldAsInteger(QStringLiteral("CourseNr")));
            const QString line = q.FieldAsString(QStringLiteral("CourseDescription"));
            // After a course's first row failed, its remaining description rows are passed over.
            if (number == skipping)
                continue;
            // A further row of the same course contributes only its description line.
            if (course && course->GetCourseNr() == number) {
                lines << line.trimmed();
                continue;
            }
            // A new number ends the previous course before this one is started.
            finish();
            try {
                course = std::make_unique<TTimeDistTempCourse>();
                course->SetDatabase(m_database);
                course->SetCourseNr(number);
                course->SetData(GetFieldText(&q, QStringLiteral("CourseActivity"), dvkText),
                                GetFieldText(&q, QStringLiteral("CoursePlace"), dvkText),
                                GetFieldText(&q, QStringLiteral("CourseDifficulty"), dvkInteger).toInt(),
                                q.FieldAsFloat(QStringLiteral("CourseDistance")));
                course->SetStored(true);
                lines = QStringList{line};
            } catch (const Exception& e) {
                skip(number, e);
                skipping = number;
                course.reset();
            }
        }
        finish();
        q.Close();

        // Only the courses this search keeps read their markers: rereading the others would drop
        // marker changes the course window has not saved yet.
        for (auto it = m_courses.begin(); keep && it != m_courses.end();) {
            const int number = (*it)->GetCourseNr();
            q.Clear();
            q.SQL() << QStringLiteral("select CourseNr, CourseLapNr, CourseDistance")
                    << QStringLiteral("from CourseDescriptionLaps") << QStringLiteral("where CourseNr = :cnr")
                    << QStringLiteral("order by CourseLapNr");
            q.SetParamInteger(QStringLiteral("cnr"), number);
            QStringList markers;
            for (q.Open(); !q.Eof(); q.Next())
                markers << GetFieldText(&q, QStringLiteral("CourseDistance"), dvkFloat);
            q.Close();
            try {
                (*it)->SetLaps(&markers);
                ++it;
            } catch (const Exception& e) {
                skip(number, e);
                items.erase(std::remove_if(items.begin(), items.end(),
                                           [number](const TCourseItem& item) { return item.CourseNr == number; }),
                            items.end());
                it = m_courses.erase(it);
            }
        }
    } catch (...) {
        // Any failure closes the query before rethrowing, so a half-read result is not left open.
        q.Close();
        throw;
    }
}

void TCourses::ListCourses(const QStringList* kindNames, const QString& place, QStringList* texts,
                           TIntegerList* numbers, const QString& distanceTo, const QString& distanceFrom) const
{
    if (!m_names)
        throw ECourses(msg(15));
    if (!numbers)
        throw ECourses(msg(16));
    if (!texts)
        throw ECourses(msg(17));
    TQuery q(m_database);
    q.SQL() << QStringLiteral("select CourseNr, CourseActivity, CoursePlace, CourseDistance")
            << QStringLiteral("from CourseDescription") << QStringLiteral("where 1 = 1");
    AddSearch(&q, QStringLiteral("CoursePlace"), dsoContains, false, place, dvkText, QStringLiteral("cplace"));
    AddSearch(&q, QStringLiteral("CourseDistance"), dsoAtLeast, true, distanceFrom, dvkFloat, QStringLiteral("cdist1"));
    AddSearch(&q, QStringLiteral("CourseDistance"), dsoAtMost, true, distanceTo, dvkFloat, QStringLiteral("cdist2"));
    q.SQL() << QStringLiteral("order by CourseActivity, CoursePlace, CourseDistance");
    for (q.Open(); !q.Eof(); q.Next()) {
        const QString kind = m_names->NameOfCode(GetFieldText(&q, QStringLiteral("CourseActivity"), dvkText));
        // The kind filter is applied after mapping each code to its display name, ignoring case.
        // Difficulty is not filtered here.
        if (kindNames && !kindNames->contains(kind, Qt::CaseInsensitive))
            continue;
        // numbers and texts grow together, so the same index in each refers to one course.
        numbers->Add(int(q.FieldAsInteger(QStringLiteral("CourseNr"))));
        texts->append(kind + QStringLiteral(" - ") + GetFieldText(&q, QStringLiteral("CoursePlace"), dvkText) +
                      QStringLiteral(" - ") + GetFieldText(&q, QStringLiteral("CourseDistance"), dvkFloat) +
                      QStringLiteral(" (km)"));
    }
    q.Close();
}

void TCourses::LookupCourse(int number, QString& kindName, QString& description, QString& difficulty,
                            QString& distance, QString& place)
{
    if (!m_lookup)
        throw ECourses(msg(18));
    if (!m_names)
        throw ECourses(msg(19));
    // Look-ups load into the separate lookup course, leaving any held course with unsaved edits
    // untouched.
    m_lookup->Load(number);
    m_lookup->SetStored(true);
    QString code;
    // A stored course always has a difficulty; its text is passed on as it is.
    m_lookup->GetData(code, place, description, difficulty, distance);
    kindName = m_names->NameOfCode(code);
}

void TCourses::LookupLaps(int number, QStringList* distances) const
{
    if (!m_lookup)
        throw ECourses(msg(20));
    // LookupLaps serves only the course the last LookupCourse loaded. The lookup course starts at
    // -1, so asking before any load, or for another number, is refused.
    if (number <= 0 || m_lookup->GetCourseNr() != number)
        throw ECourses(msg(21));
    m_lookup->GetLaps(distances);
}
