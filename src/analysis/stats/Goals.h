#pragma once

// The diary's goals: loaded from the Goal table, changed in memory, written back by Save.

#include "Goal.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TActivityFactory;
class TActivityNames;
class TCourses;
class TDatabase;
class TIntegerList;
class TQuery;

class TGoals
{
public:
    TGoals();
    ~TGoals();
    TGoals(const TGoals&) = delete;
    TGoals& operator=(const TGoals&) = delete;

    // Also empties the list: its goals belong to the diary before.
    void SetDatabase(TDatabase* database);
    void SetNames(TActivityNames* names) { m_names = names; }
    void SetFactory(TActivityFactory* factory) { m_factory = factory; }
    void SetCourses(TCourses* courses) { m_courses = courses; }

    // Drops the list and reads the table; a row of an unknown type raises "Goals 04" and the
    // list stays as it was.
    void Load();
    // The new goal's number; "Goals 02" for an unknown type.
    int NewGoal(const QString& name, int type);
    static QString CleanName(const QString& text);
    void RenameGoal(int nr, const QString& name);
    void MarkDeleted(int nr);
    bool IsDeleted(int nr) const;
    // Every goal in list order, marked ones included.
    void GetGoalList(TIntegerList& numbers, QStringList& names) const;
    // A refused change leaves the goal as it was.
    void SetGoal(int nr, const QString& kindName, const QString& comment, int amountType, const QString& amount,
                 const QString& toDate, const QString& fromDate);
    void GetGoal(int nr, TGoalItem& item) const;
    void GetFollowUp(int nr, TGoalFollowUpItem& item) const;
    // Writes every change in one transaction: all of it or, on a failure, none of it, with the
    // goals' states as they were.
    void Save();

    int Count() const { return int(m_goals.size()); }

private:
    TGoal& goal(int nr) const;
    static std::unique_ptr<TGoal> MakeGoal(int type);

    std::vector<std::unique_ptr<TGoal>> m_goals;
    TDatabase* m_database = nullptr;
    std::unique_ptr<TQuery> m_query;
    TActivityNames* m_names = nullptr;
    TActivityFactory* m_factory = nullptr;
    TCourses* m_courses = nullptr;
};
