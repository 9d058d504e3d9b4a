/*
 * Turns a session into the cell texts and the numeric values of the result list. Prepare must run
 * first: it records the exercise-program catalogue and, for each of the 20 exercise columns, the
 * exercise assigned to it. Texts builds a whole row by filling the direct columns from the
 * session's own fields and then the columns of the session's family, while Text answers direct
 * columns without building the row. Values derives numbers for chosen columns from the stored
 * values, reading duration, distance, laps and exercise weights at most once per call. ReadValue
 * parses one cell text by its column type.
 */
#include "ActivityRowTexts.h"
#include "ClasshieGolf.h"
#include "ClasshieOther.h"
#include "ClasshieTimeDist.h"
#include "ExerciseColumnSettings.h"
#include "Exercises.h"
#include "LumoUtils.h"

#include <QDate>
#include <cmath>
#include <limits>

namespace
{
using Num = TOrvelUtilNumeric;

// Stored -1 stands for a value not given; such a value shows as an empty cell.
QString given(const QString& text)
{
    // Only the exact text "-1" is blanked; forms such as "-1.0" or " -1" are passed through
    // unchanged.
    return text == QLatin1String("-1") ? QString() : text;
}

// A workout row's weight; a negative or unreadable one was never given.
QString weightOf(const QString& text)
{
    double value = 0;
    // A value of 0 is kept as given; a negative value, or text TryStrToFloat rejects, shows as an
    // empty cell.
    return Num::TryStrToFloat(text, value) && value >= 0 ? text : QString();
}
} // namespace

void TActivityRowTexts::Prepare(const TExerciseColumnSettings* exerciseSettings,
                                const TExercisePrograms* programs)
{
    // With no settings every column gets -1, which makes exerciseTexts fall back to row positions.
    // Column n is stored at index n - 1.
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
    // The lambdas capture nothing, so they convert to plain function pointers. Columns that depend
    // on the session's family get nullptr, which is what Direct and Text test.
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
    // A non-direct id builds the whole row and keeps one cell, so it costs as much as Texts. An id
    // outside 0..56 gives an empty text.
    return id >= 0 && id < ActivityColumnCount ? Texts(s).at(id) : QString();
}

QStringList TActivityRowTexts::Texts(const TActivity& s) const
{
    // The list starts with 57 empty strings, so every column that no branch below fills stays
    // empty.
    QStringList cells(ActivityColumnCount);
    for (int id = 0; id < ActivityColumnCount; ++id)
        if (const TDirectText read = directText(id))
            cells[id] = read(s);

    switch (s.Family()) {
    case TActivityFamily::TimeDistance: {
        const auto& td = static_cast<const TTimeDistanceActivity&>(s);
        cells[ciDuration] = given(td.GetDuration());
        cells[ciDistance] = given(td.GetDistance());
        // Km time and speed are shown only when both duration and distance survive the -1
        // blanking.
        if (!cells[ciDuration].isEmpty() && !cells[ciDistance].isEmpty()) {
            cells[ciKmTime] = td.GetKmTime();
            cells[ciSpeed] = td.GetSpeed();
        }
        QStringList times;
        QStringList distances;
        // At most four laps are shown. times.value gives an empty text where fewer times than laps
        // come back.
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
        // The stored performance is shifted by one to index FeelingTexts, so a stored -1 picks
        // entry 0; an index outside the list gives an empty text.
        cells[ciPerformance] = FeelingTexts.value(game.GetPerformance() + 1);
        cells[ciGame] = game.GetGameName();
        break;
    }
    case TActivityFamily::Distance:
        cells[ciDistance] = given(static_cast<const TDistanceActivity&>(s).GetDistance());
        break;
    case TActivityFamily::Golf: {
        const auto& golf = static_cast<const TGolf&>(s);
        // Golf cells are shown as stored, without the -1 blanking that the other families get.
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
    // A simple session shows only the direct columns.
    case TActivityFamily::Simple:
        break;
    }
    return cells;
}

void TActivityRowTexts::fillWorkout(const TActivity& s, QStringList& cells) const
{
    const auto& workout = static_cast<const TWorkout&>(s);
    int programId = -1;
    // GetProgramExercises is called only to check that the program exists; if it throws
    // EExerciseProgram, the program cell stays empty.
    if (m_programs && Num::TryStrToInt(workout.GetProgramId(), programId) && programId >= 0) {
        try {
            m_programs->GetProgramExercises(programId);
            cells[ciExerciseProgram] = m_programs->GetName(programId);
        } catch (const EExerciseProgram&) {
            // A program no longer in the list: the workout shows as one without a program.
        }
    }
    // The 20 weights go to ids 23..42 in column order.
    const std::array<QString, ExerciseColumnCount> weights = exerciseTexts(s);
    for (int p = 0; p < ExerciseColumnCount; ++p)
        cells[ciExercise1 + p] = weights[size_t(p)];
}

std::array<QString, ExerciseColumnCount> TActivityRowTexts::exerciseTexts(const TActivity& s) const
{
    const auto& workout = static_cast<const TWorkout&>(s);
    const TWorkoutRows& rows = workout.Rows();
    int programId = -1;
    TProgramExerciseIds programExercises;
    bool hasProgram = false;
    // The same existence check as fillWorkout, so the exercise cells and the program cell agree on
    // whether the workout has a program.
    if (m_programs && Num::TryStrToInt(workout.GetProgramId(), programId) && programId >= 0) {
        try {
            programExercises = m_programs->GetProgramExercises(programId);
            m_programs->GetName(programId);
            hasProgram = true;
        } catch (const EExerciseProgram&) {
            // A program no longer in the list: the workout shows as one without a program.
        }
    }
    std::array<QString, ExerciseColumnCount> texts;
    for (int p = 0; p < ExerciseColumnCount; ++p) {
        // The exercise id assigned to column p + 1, or -1 for none.
        const int exercise = m_assigned[size_t(p)];
        QString text;
        if (exercise != -1) {
            if (hasProgram) {
                // Row i holds the weight of program exercise i. The scan stops at the first blank
                // entry. Example: program entries "5", "9", "5", a column assigned 5 and three
                // rows show row 2's weight. Entries beyond the last row are skipped.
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
        texts[size_t(p)] = text;
    }
    return texts;
}

// ---------------------------------------------------------------- values

namespace
{
// NaN marks a cell with no value; callers test it with std::isnan.
constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// The caller has already checked that these positions hold digits.
int digitsOf(const QString& text, int from, int count)
{
    int v = 0;
    for (int i = from; i < from + count; ++i)
        v = v * 10 + (text[i].unicode() - '0');
    return v;
}

// The fast path refuses a year below 1 before QDate judges the date, and QDate rejects impossible
// months and days. Both paths give the Julian day number.
bool readDate(const QString& text, double& value)
{
    // The stored form "yyyy-mm-dd" is read in place; anything else goes the long way.
    if (text.size() == 10 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-') && isDigit(text[0]) &&
        isDigit(text[1]) && isDigit(text[2]) && isDigit(text[3]) && isDigit(text[5]) && isDigit(text[6]) &&
        isDigit(text[8]) && isDigit(text[9])) {
        const int year = digitsOf(text, 0, 4);
        const QDate date(year, digitsOf(text, 5, 2), digitsOf(text, 8, 2));
        if (year < 1 || !date.isValid())
            return false;
        value = double(date.toJulianDay());
        return true;
    }
    QDate date;
    if (!TOrvelUtilTimeDate::TryStrToDate(text, date))
        return false;
    value = double(date.toJulianDay());
    return true;
}
} // namespace

bool TActivityRowTexts::ReadValue(int colType, const QString& text, double& value)
{
    // Blank or whitespace-only text is a valid "no value" for every type, text columns included.
    if (QStringView(text).trimmed().isEmpty()) {
        value = NoValue;
        return true;
    }
    switch (colType) {
    case ctDuration:
    case ctKmTime: {
        int seconds = 0;
        // Durations and km times are both counted in seconds, so the two types sort alike.
        if (!TOrvelUtilTimeDate::TryTimeToSeconds(text, seconds))
            return false;
        value = double(seconds);
        return true;
    }
    case ctDate:
        return readDate(text, value);
    case ctSpeed:
    case ctTemperature:
    case ctDistance:
    case ctWeight:
    case ctCount:
    case ctHandicap:
        // Text that parses to an infinity or NaN is refused, so NaN keeps meaning only "blank".
        return Num::TryStrToFloat(text, value) && std::isfinite(value);
    default:
        // Text columns and unknown types never have a value.
        return false;
    }
}

namespace
{
using TD = TOrvelUtilTimeDate;

bool isTimeType(int colType)
{
    return colType == ctDuration || colType == ctKmTime;
}

bool isNumberType(int colType)
{
    switch (colType) {
    case ctSpeed:
    case ctTemperature:
    case ctDistance:
    case ctWeight:
    case ctCount:
    case ctHandicap:
        return true;
    default:
        return false;
    }
}

// ReadValue of a time text read before: the same value, or false where it would give false.
bool readTime(int colType, const TD::TTimeValue& time, double& value)
{
    // A time column under a non-time type is reparsed from its text, so the result stays equal to
    // ReadValue's.
    if (!isTimeType(colType))
        return TActivityRowTexts::ReadValue(colType, time.text, value);
    if (time.blank) {
        value = NoValue;
        return true;
    }
    int seconds = 0;
    if (!TD::TimeSeconds(time, seconds))
        return false;
    value = double(seconds);
    return true;
}

// ReadValue of a distance text read before.
bool readDistance(int colType, const TD::TDistanceValue& distance, double& value)
{
    // distance.km becomes the value, so a number column reads the distance in the unit
    // ReadDistance gives it.
    if (!isNumberType(colType))
        return TActivityRowTexts::ReadValue(colType, distance.text, value);
    if (distance.blank) {
        value = NoValue;
        return true;
    }
    if (!distance.number || !std::isfinite(distance.km))
        return false;
    value = distance.km;
    return true;
}
} // namespace

bool TActivityRowTexts::Values(const TActivity& s, const int* ids, const int* types, int count, double* out) const
{
    const TActivityFamily family = s.Family();
    // td is non-null only for time-distance sessions, the only family with laps, km time and
    // speed.
    const auto* td = family == TActivityFamily::TimeDistance ? static_cast<const TTimeDistanceActivity*>(&s) : nullptr;
    // Duration and distance are read once; the km time and speed are made of the numbers read.
    TD::TTimeValue duration;
    switch (family) {
    case TActivityFamily::TimeDistance:
    case TActivityFamily::Time:
    case TActivityFamily::Game:
        // The cast relies on these three families reading their duration through TTimeActivity.
        // Other families leave duration as default-constructed.
        duration = TD::ReadTime(given(static_cast<const TTimeActivity&>(s).GetDuration()));
        break;
    default:
        break;
    }
    TD::TDistanceValue distance;
    if (td)
        distance = TD::ReadDistance(given(td->GetDistance()));
    else if (family == TActivityFamily::Distance)
        distance = TD::ReadDistance(given(static_cast<const TDistanceActivity&>(s).GetDistance()));
    // Mirrors the condition Texts uses, so a km time or speed value exists exactly where its cell
    // has text.
    const bool bothGiven = td && !duration.text.isEmpty() && !distance.text.isEmpty();
    int laps = -1; // read when first asked for
    std::array<TD::TTimeValue, LapColumnCount> lapTimes;
    std::array<TD::TDistanceValue, LapColumnCount> lapDistances;
    std::array<bool, LapColumnCount> lapHasDistance{};
    std::array<QString, ExerciseColumnCount> exercises;
    bool exercisesRead = false;

    try {
        for (int k = 0; k < count; ++k) {
            const int id = ids[k];
            double& v = out[k];
            // Every out entry starts as NaN, so a continue leaves a column that does not apply as
            // "no value".
            v = NoValue;
            // The session's own stored text of the column, read as the cell would be.
            const auto stored = [&](const QString& text) { return ReadValue(types[k], text, v); };
            bool ok = true;
            // Ids 7..18 are the three groups of four lap columns.
            if (id >= ciLapTime1 && id < ciLapAverage1 + LapColumnCount) {
                if (!td)
                    continue;
                if (laps < 0) {
                    QStringList times;
                    QStringList distances;
                    laps = std::min(td->GetLaps(&times, &distances), LapColumnCount);
                    for (int i = 0; i < laps; ++i) {
                        lapTimes[size_t(i)] = TD::ReadTime(times.value(i));
                        // A lap with no distance text gets only a time value, with no km time or
                        // speed.
                        lapHasDistance[size_t(i)] = i < distances.size();
                        if (lapHasDistance[size_t(i)])
                            lapDistances[size_t(i)] = TD::ReadDistance(distances[i]);
                    }
                }
                // Example: id 12 (second km lap time) gives (12 - 7) % 4 = 1, the second lap. Id
                // 16 gives 9 % 4 = 1 as well.
                const size_t lap = size_t((id - ciLapTime1) % LapColumnCount);
                if (int(lap) >= laps)
                    continue;
                if (id < ciKmLapTime1)
                    ok = readTime(types[k], lapTimes[lap], v);
                else if (lapHasDistance[lap])
                    v = id < ciLapAverage1 ? TD::KmTimeSeconds(lapTimes[lap], lapDistances[lap])
                                           : TD::SpeedValue(lapTimes[lap], lapDistances[lap]);
            } else if (id >= ciExercise1 && id < ciExercise1 + ExerciseColumnCount) {
                if (family != TActivityFamily::Workout)
                    continue;
                if (!exercisesRead) {
                    exercises = exerciseTexts(s);
                    exercisesRead = true;
                }
                // Weights are read through the column's type, exactly as their cells would be.
                ok = stored(exercises[size_t(id - ciExercise1)]);
            } else {
                switch (id) {
                case ciDate: ok = stored(s.GetDate()); break;
                case ciTemp: ok = stored(s.GetTemperature()); break;
                case ciWeight: ok = stored(s.GetWeight()); break;
                case ciCalorie: ok = stored(s.GetCalories()); break;
                case ciRestPulse: ok = stored(s.GetRestPulse()); break;
                case ciMaxPulse: ok = stored(s.GetMaxPulse()); break;
                case ciAveragePulse: ok = stored(s.GetAvgPulse()); break;
                case ciDuration: ok = readTime(types[k], duration, v); break;
                case ciDistance: ok = readDistance(types[k], distance, v); break;
                case ciKmTime:
                    if (bothGiven)
                        v = TD::KmTimeSeconds(duration, distance);
                    break;
                case ciSpeed:
                    if (bothGiven)
                        v = TD::SpeedValue(duration, distance);
                    break;
                case ciPar:
                case ciStroke:
                case ciScore:
                case ciHCP:
                case ciNewHCP:
                    if (family == TActivityFamily::Golf) {
                        const auto& golf = static_cast<const TGolf&>(s);
                        ok = stored(id == ciPar      ? golf.GetPar()
                                    : id == ciStroke ? golf.GetStrokes()
                                    : id == ciScore  ? golf.GetScore()
                                    : id == ciHCP    ? golf.GetPrevHcp()
                                                     : golf.GetNewHcp());
                    }
                    break;
                case ciCardioMeasure:
                    if (family == TActivityFamily::CardioMeasure)
                        ok = stored(given(static_cast<const TCardioMeasure&>(s).GetMeasure()));
                    break;
                default:
                    // A text column, or one no session fills.
                    ok = stored(Text(s, id));
                    break;
                }
            }
            // The first failing column ends the call. Entries after it keep whatever they held
            // before.
            if (!ok)
                return false;
        }
    } catch (const Exception&) {
        // A stored time or distance the km time or speed cannot be made of.
        return false;
    }
    return true;
}
