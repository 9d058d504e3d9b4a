#pragma once

#include "ActivityColumns.h"

#include <QStringList>
#include <array>

class TActivity;
class TExerciseColumnSettings;
class TExercisePrograms;

// The texts a result row shows for a session, one per column id of the catalogue. Values keep the
// program-wide formats the session holds them in; a column that does not apply to the session's
// family stays empty.
class TActivityRowTexts
{
public:
    // Takes the exercise-column assignments as they are now; call again after they change.
    void Prepare(const TExerciseColumnSettings* exerciseSettings, const TExercisePrograms* programs);
    // All ActivityColumnCount texts, indexed by column id.
    QStringList Texts(const TActivity& session) const;
    // The text of one column id, as Texts would give it; the columns every session has are read
    // straight from the session, so a sort or find over them does not build whole rows.
    QString Text(const TActivity& session, int columnId) const;
    // Whether Text reads the column straight from the session.
    static bool Direct(int columnId);

private:
    void fillWorkout(const TActivity& session, QStringList& cells) const;

    const TExercisePrograms* m_programs = nullptr;
    std::array<int, ExerciseColumnCount> m_assigned{};
};
