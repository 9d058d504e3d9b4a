#pragma once

#include "ActivityColumns.h"

#include <QList>
#include <array>

class TDatabase;
class TExercises;

// Which of the person's exercises each of the 20 strength-exercise columns shows; -1 leaves a
// column with its generic title.
class TExerciseColumnSettings
{
public:
    TExerciseColumnSettings() { Reset(); }

    void SetDatabase(TDatabase* database);
    void SetExercises(const TExercises* exercises);
    void Reset();
    void GetAssignments(QList<int>* list) const;
    void SetAssignments(const QList<int>* list);
    // Gives back every column whose exercise is gone or marked for removal. A removed exercise's
    // id can be given to the next new one, which the column must not take over.
    void ReleaseRemoved();
    // The exercise id of column n (1..20), or -1.
    int Assignment(int n) const { return n >= 1 && n <= ExerciseColumnCount ? m_ids[size_t(n - 1)] : -1; }
    void Load();
    // Rewrites every row in one transaction, so a failure leaves the stored columns as they were.
    void Save();

private:
    TDatabase* m_database = nullptr;
    const TExercises* m_exercises = nullptr;
    std::array<int, ExerciseColumnCount> m_ids{};
};
