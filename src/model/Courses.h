#pragma once

#include "CourseCl.h"
#include "IntegerList.h"

#include <QList>
#include <memory>
#include <vector>

class TActivityNames;
class TActivityFactory;
class TActivities;

// One line of a course list.
struct TCourseItem {
    int CourseNr = -1;
    QString KindName;
    QString Place;
    QString Distance;
    QString Difficulty;
    QString Description;
};

// The courses the course windows work on, kept after a search, and the look-ups the session
// panels and goals use.
class TCourses
{
public:
    void SetDatabase(TDatabase* database);
    void SetNames(TActivityNames* names) { m_names = names; }
    void SetFactory(TActivityFactory* factory) { m_factory = factory; }
    void SetActivities(TActivities* activities) { m_activities = activities; }

    TTimeDistTempCourse* FindCourse(int number) const;
    int NewCourse();
    void SetCourseData(int number, const QString& kindName, int difficulty, double distance, const QString& place);
    void GetCourseData(int number, QString& kindName, QString& description, QString& difficulty, QString& distance,
                       QString& place) const;
    void SetCourseDescription(int number, const QStringList* lines) { FindCourse(number)->SetDescription(lines); }
    void GetCourseDescription(int number, QStringList* lines) const { FindCourse(number)->GetDescription(lines); }
    void SetCourseLaps(int number, const QStringList* distances) { FindCourse(number)->SetLaps(distances); }
    void GetCourseLaps(int number, QStringList* distances) const { FindCourse(number)->GetLaps(distances); }
    int Count() const { return int(m_courses.size()); }

    // Above 0 when sessions bound to the course were brought up to date (the session list is then
    // cleared, its objects being stale).
    int SaveCourse(int number);
    void DeleteCourse(int number);
    int UsageCount(int number) const;
    void CheckCourseLaps(int number, const QStringList& newDistances) const;

    // Courses of the given kinds (display names) and difficulties; they are kept for editing.
    void SearchCourses(const QStringList& kindNames, const QString& place, QList<TCourseItem>& items,
                       const QStringList& difficulties, const QString& distanceTo, const QString& distanceFrom);
    // The same items without keeping the courses and without a difficulty condition.
    void SearchCourseItems(const QStringList& kindNames, const QString& place, QList<TCourseItem>& items,
                           const QString& distanceTo, const QString& distanceFrom);
    // "Löpning - Ursvik - 5.00 (km)" per course, with the numbers beside; kindNames null for all kinds.
    void ListCourses(const QStringList* kindNames, const QString& place, QStringList* texts, TIntegerList* numbers,
                     const QString& distanceTo, const QString& distanceFrom) const;
    void LookupCourse(int number, QString& kindName, QString& description, QString& difficulty, QString& distance,
                      QString& place);
    void LookupLaps(int number, QStringList* distances) const;
    // Courses the last search left out because their stored data no longer passes the checks,
    // as "number: reason".
    const QStringList& SkippedCourses() const { return m_skipped; }

private:
    void search(const QStringList& kindNames, const QString& place, QList<TCourseItem>& items,
                const QStringList* difficulties, const QString& distanceTo, const QString& distanceFrom, bool keep);

    TDatabase* m_database = nullptr;
    std::vector<std::unique_ptr<TTimeDistTempCourse>> m_courses;
    std::unique_ptr<TTimeDistTempCourse> m_lookup;
    TActivityNames* m_names = nullptr;
    TActivityFactory* m_factory = nullptr;
    TActivities* m_activities = nullptr;
    QStringList m_skipped;
};
