#pragma once

#include "Database.h"
#include "IntegerList.h"
#include "ItemState.h"
#include "VitrakExceptions.h"

#include <QStringList>
#include <array>
#include <vector>

class TExercisePrograms;

struct TExerciseItem {
    qint32 Id = 0;
    QString Name;
    TItemState State = isNew;
};

// Fifteen program positions; each the decimal id of an exercise, or empty.
using TProgramExerciseIds = std::array<QString, 15>;

struct TExerciseProgramItem {
    qint32 Id = 0;
    QString Name;
    TProgramExerciseIds ExerciseIds;
    TItemState State = isNew;
    QString Comment;
};

// The user's catalogue of strength exercises, edited in memory and written back on request.
// Deleting only marks an item; its row goes at the next save.
class TExercises
{
public:
    void SetDatabase(TDatabase* database);
    void SetPrograms(TExercisePrograms* programs) { m_programs = programs; }

    int IndexOfId(qint32 id) const;
    static QString CleanName(const QString& text);
    void CheckName(qint32 id, const QString& cleanedName) const;
    qint32 Add(const QString& name);
    void Rename(qint32 id, const QString& name);
    QString GetName(qint32 id) const;
    void Delete(qint32 id);
    void GetActive(TIntegerList& ids, QStringList& names) const;
    void GetNames(QStringList& names) const;
    qint32 IdOfName(const QString& name) const;
    bool IsDeleted(qint32 id) const;
    bool Exists(qint32 id) const;
    int ProgramUseCount(qint32 id) const;

    void Load();
    void Save();

    const std::vector<TExerciseItem>& Items() const { return m_items; }

private:
    std::vector<TExerciseItem> m_items;
    TDatabase* m_database = nullptr;
    TQuery m_query;
    TExercisePrograms* m_programs = nullptr;
};

// The user's exercise programs: up to fifteen exercises in order, and a comment. Positions are
// also the rows of the workouts that follow the program, so changing a used program is noticed.
class TExercisePrograms
{
public:
    void SetDatabase(TDatabase* database);
    void SetExercises(TExercises* exercises) { m_exercises = exercises; }

    int IndexOfId(qint32 id) const;
    void CheckExerciseIds(const TProgramExerciseIds& ids) const;
    qint32 Add(const QString& name, const QString& comment);
    void SetProgramExercises(qint32 id, const TProgramExerciseIds& ids);
    TProgramExerciseIds GetProgramExercises(qint32 id) const;
    QString GetName(qint32 id) const;
    void Rename(qint32 id, const QString& name);
    QString GetComment(qint32 id) const;
    void SetComment(qint32 id, const QString& text);
    void GetActive(TIntegerList& ids, QStringList& names) const;
    void GetAllIds(TIntegerList& ids) const;
    void Delete(qint32 id);
    bool IsDeleted(qint32 id) const;
    bool UsesExercise(qint32 exerciseId) const;
    int PositionOf(qint32 programId, qint32 exerciseId) const;
    bool ContainsExercise(qint32 programId, qint32 exerciseId) const { return PositionOf(programId, exerciseId) >= 0; }
    int ExerciseCount(qint32 programId) const;
    int WorkoutCount(qint32 programId);
    bool ExercisesChangedAndUsed(qint32 programId);

    void Load();
    void Save();

    const std::vector<TExerciseProgramItem>& Items() const { return m_items; }

private:
    void takeSnapshot() { m_snapshot = m_items; }

    std::vector<TExerciseProgramItem> m_items;
    std::vector<TExerciseProgramItem> m_snapshot;
    TDatabase* m_database = nullptr;
    TQuery m_query;
    TExercises* m_exercises = nullptr;
};
