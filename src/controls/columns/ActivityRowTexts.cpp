#include "ActivityRowTexts.h"
#include "ClasshieGolf.h"
#include "ClasshieOther.h"
#include "ClasshieTimeDist.h"
#include "ExerciseColumnSettings.h"
#include "Exercises.h"
#include "LumoUtils.h"

namespace
{
using Num = TOrvelUtilNumeric;

// Stored -1 stands for a value not given; such a value shows as an empty cell.
QString given(const QString& text)
{
    return text == QLatin1String("-1") ? QString() : text;
}

// A workout row's weight; a negative or unreadable one was never given.
QString weightOf(const QString& text)
{
    double value = 0;
    return Num::TryStrToFloat(text, value) && value >= 0 ? text : QString();
}
} // namespace

void TActivityRowTexts::Prepare(const TExerciseColumnSettings* exerciseSettings,
                                const TExercisePrograms* programs)
{
    m_programs = programs;
    for (int n = 1; n <= ExerciseColumnCount; ++n)
        m_assigned[size_t(n - 1)] = exerciseSettings ? exerciseSettings->Assignment(n) : -1;
}

namespace
{
using TDirectText = QString (*)(const TActivity&);

// The columns read straight from the session's own fields, each by its one reader.
TDirectText directText(int id)
{
    switch (id) {
    case ciDate: return [](const TActivity& s) { return s.GetDate(); };
    case ciActivity: return [](const TActivity& s) { return s.GetActivityName(); };
    case ciPlace: return [](const TActivity& s) { return s.GetPlace(); };
    case ciTemp: return [](const TActivity& s) { return s.GetTemperature(); };
    case ciWeight: return [](const TActivity& s) { return s.GetWeight(); };
    case ciCalorie: return [](const TActivity& s) { return s.GetCalories(); };
    case ciRestPulse: return [](const TActivity& s) { return s.GetRestPulse(); };
    case ciMaxPulse: return [](const TActivity& s) { return s.GetMaxPulse(); };
    case ciAveragePulse: return [](const TActivity& s) { return s.GetAvgPulse(); };
    case ciComment: return [](const TActivity& s) { return s.GetComment(); };
    case ciId: return [](const TActivity& s) { return QString::number(s.GetSessionNr()); };
    default: return nullptr;
    }
}
} // namespace

bool TActivityRowTexts::Direct(int id)
{
    return directText(id) != nullptr;
}

QString TActivityRowTexts::Text(const TActivity& s, int id) const
{
    if (const TDirectText read = directText(id))
        return read(s);
    return id >= 0 && id < ActivityColumnCount ? Texts(s).at(id) : QString();
}

QStringList TActivityRowTexts::Texts(const TActivity& s) const
{
    QStringList cells(ActivityColumnCount);
    for (int id = 0; id < ActivityColumnCount; ++id)
        if (const TDirectText read = directText(id))
            cells[id] = read(s);

    switch (s.Family()) {
    case TActivityFamily::TimeDistance: {
        const auto& td = static_cast<const TTimeDistanceActivity&>(s);
        cells[ciDuration] = given(td.GetDuration());
        cells[ciDistance] = given(td.GetDistance());
        if (!cells[ciDuration].isEmpty() && !cells[ciDistance].isEmpty()) {
            cells[ciKmTime] = td.GetKmTime();
            cells[ciSpeed] = td.GetSpeed();
        }
        QStringList times;
        QStringList distances;
        const int laps = std::min(td.GetLaps(&times, &distances), LapColumnCount);
        for (int i = 0; i < laps; ++i) {
            cells[ciLapTime1 + i] = times.value(i);
            cells[ciKmLapTime1 + i] = td.LapKmTime(i);
            cells[ciLapAverage1 + i] = td.LapSpeed(i);
        }
        break;
    }
    case TActivityFamily::Time:
        cells[ciDuration] = given(static_cast<const TTimeActivity&>(s).GetDuration());
        break;
    case TActivityFamily::Game: {
        const auto& game = static_cast<const TGame&>(s);
        cells[ciDuration] = given(game.GetDuration());
        cells[ciPerformance] = FeelingTexts.value(game.GetPerformance() + 1);
        cells[ciGame] = game.GetGameName();
        break;
    }
    case TActivityFamily::Distance:
        cells[ciDistance] = given(static_cast<const TDistanceActivity&>(s).GetDistance());
        break;
    case TActivityFamily::Golf: {
        const auto& golf = static_cast<const TGolf&>(s);
        cells[ciPar] = golf.GetPar();
        cells[ciStroke] = golf.GetStrokes();
        cells[ciScore] = golf.GetScore();
        cells[ciHCP] = golf.GetPrevHcp();
        cells[ciNewHCP] = golf.GetNewHcp();
        break;
    }
    case TActivityFamily::Workout:
        fillWorkout(s, cells);
        break;
    case TActivityFamily::Other:
        cells[ciOther] = static_cast<const TOther&>(s).GetOtherActivity();
        break;
    case TActivityFamily::CardioMeasure:
        cells[ciCardioMeasure] = given(static_cast<const TCardioMeasure&>(s).GetMeasure());
        break;
    case TActivityFamily::Simple:
        break;
    }
    return cells;
}

void TActivityRowTexts::fillWorkout(const TActivity& s, QStringList& cells) const
{
    const auto& workout = static_cast<const TWorkout&>(s);
    const TWorkoutRows rows = workout.GetRows();
    int programId = -1;
    TProgramExerciseIds programExercises;
    bool hasProgram = false;
    if (m_programs && Num::TryStrToInt(workout.GetProgramId(), programId) && programId >= 0) {
        try {
            programExercises = m_programs->GetProgramExercises(programId);
            cells[ciExerciseProgram] = m_programs->GetName(programId);
            hasProgram = true;
        } catch (const EExerciseProgram&) {
            // A program no longer in the list: the workout shows as one without a program.
        }
    }
    for (int p = 0; p < ExerciseColumnCount; ++p) {
        const int exercise = m_assigned[size_t(p)];
        QString text;
        if (exercise != -1) {
            if (hasProgram) {
                for (size_t i = 0; i < programExercises.size() && !programExercises[i].trimmed().isEmpty();
                     ++i) {
                    int id = -1;
                    if (Num::TryStrToInt(programExercises[i], id) && id == exercise && i < rows.size())
                        text = weightOf(rows[i].Weight); // the later row wins
                }
            }
        } else if (p < 16 && size_t(p) < rows.size()) {
            text = weightOf(rows[size_t(p)].Weight);
        }
        cells[ciExercise1 + p] = text;
    }
}
