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

    // The values of count non-text columns of the session, as the cells Texts gives read by
    // ReadValue with the columns' types, but made from the session's stored values with no cell
    // text written: out[k] is the value of ids[k] of type types[k]. False when a stored value is
    // not a value of its column.
    bool Values(const TActivity& session, const int* ids, const int* types, int count, double* out) const;
    // A cell text read as the value of its column type: a date as its Julian day number,
    // durations and km times as seconds, other values as themselves; blank gives NaN. False for
    // a text that is not a value of the type, and for a text column.
    static bool ReadValue(int colType, const QString& text, double& value);

private:
    void fillWorkout(const TActivity& session, QStringList& cells) const;
    // The weight text of each exercise column of a workout, as its cells show them.
    std::array<QString, ExerciseColumnCount> exerciseTexts(const TActivity& session) const;

    const TExercisePrograms* m_programs = nullptr;
    std::array<int, ExerciseColumnCount> m_assigned{};
};
