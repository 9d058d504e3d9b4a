/*
 * Collects personal records for every activity kind. Compute needs the names, factory, exercises
 * and programs to be set. It creates one session per kind name and hands time-distance sessions to
 * CourseRecords and workouts to the program and fixed exercise record searches. The limits those
 * searches use come from SetSettings, which refuses negative values. BestOf picks one record among
 * the candidates gathered for an exercise.
 */
#include "PersonalRecords.h"

#include "ActFactory.h"
#include "ActivityName.h"
#include "Exercises.h"
#include "OrvelUtilNumeric.h"
#include "OrvelUtilString.h"

namespace {
// For example, Error(5) gives "Personal Records 05".
EPersonalRecordsError Error(int number)
{
    return EPersonalRecordsError(QStringLiteral("Personal Records %1").arg(number, 2, 10, QLatin1Char('0')));
}
} // namespace

TPersonalRecords::TPersonalRecords() : m_kindNames(std::make_unique<QStringList>()) {}

TPersonalRecords::~TPersonalRecords() = default;

// All four are checked before any is stored, so refused settings leave the old limits in place.
void TPersonalRecords::SetSettings(const TVitrakSettingsRec& settings)
{
    if (settings.RecordNum < 0)
        throw Error(5);
    if (settings.RecordSets < 0)
        throw Error(6);
    if (settings.RecordReps < 0)
        throw Error(7);
    if (settings.RecordWNum < 0)
        throw Error(8);
    m_recordNum = settings.RecordNum;
    m_recordSets = settings.RecordSets;
    m_recordReps = settings.RecordReps;
    m_recordWNum = settings.RecordWNum;
}

// A candidate with a readable weight wins by a higher weight, or by an equal weight and a later
// date. A candidate without a weight can win only by a later date, and only while no weighted one
// has been chosen. On equal weight and date the earlier one stays. For example, an unweighted
// candidate, then one of 50, then one of 50 with the same date, gives the second. An empty list
// returns false. Count becomes the number of candidates as text without decimals, such as "3".
bool TPersonalRecords::BestOf(const QList<TWRecordItem>& candidates, TWRecordItem& best)
{
    double bestWeight = -999;
    bool weighted = false;
    QString bestDate;
    qsizetype chosen = -1;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const TWRecordItem& item = candidates[i];
        double weight = 0;
        const bool hasWeight = !item.Weight.trimmed().isEmpty() && TOrvelUtilNumeric::TryStrToFloat(item.Weight, weight);
        bool better = false;
        if (hasWeight)
            better = weight > bestWeight || (weight == bestWeight && item.Date > bestDate);
        else
            better = !weighted && item.Date > bestDate;
        if (!better)
            continue;
        chosen = i;
        bestDate = item.Date;
        if (hasWeight) {
            bestWeight = weight;
            weighted = true;
        }
    }
    if (chosen < 0)
        return false;
    best = candidates[chosen];
    best.Count = TOrvelUtilString::FloatToStrDec(double(candidates.size()), 0);
    return true;
}

void TPersonalRecords::programExerciseRecords(const TWorkout& workout, QList<TWRecordItem>& records) const
{
    TIntegerList programIds;
    m_programs->GetAllIds(programIds);
    QList<const TExerciseItem*> exercises;
    TWorkout::TProgramPositions positions;
    // Deleted exercises, and exercises no program uses, are skipped. The positions are stored
    // counted from 1, and that is also how found is looked up.
    for (const TExerciseItem& exercise : m_exercises->Items()) {
        if (exercise.State == isDeleted || !m_programs->UsesExercise(exercise.Id))
            continue;
        exercises.append(&exercise);
        for (int i = 0; i < programIds.Count(); ++i) {
            const qint32 program = programIds.Items(i);
            // PositionOf gives a negative value when the program does not hold the exercise.
            if (const int position = m_programs->PositionOf(program, exercise.Id); position >= 0)
                positions[program].append(position + 1);
        }
    }
    TWorkout::TProgramCandidates found;
    workout.ProgramsExerciseRecords(positions, m_recordReps, m_recordSets, found);
    for (const TExerciseItem* exercise : std::as_const(exercises)) {
        // The candidates program by program in the order of the program list, as the choice among
        // equal weights of the same day depends on it.
        QList<TWRecordItem> work;
        for (int i = 0; i < programIds.Count(); ++i) {
            const qint32 program = programIds.Items(i);
            const int position = m_programs->PositionOf(program, exercise->Id);
            if (position < 0)
                continue;
            for (TWRecordItem item : found.value({program, position + 1})) {
                item.Exercise = exercise->Name;
                work.append(item);
            }
        }
        TWRecordItem best;
        // The best candidate is kept only when the exercise has at least m_recordWNum candidates.
        if (BestOf(work, best) && work.size() >= m_recordWNum)
            records.append(best);
    }
}

void TPersonalRecords::Compute(QList<TTDRecordItem>& courseRecords, QList<TWRecordItem>& workoutRecords,
                               const std::function<void(const QString&)>& progress)
{
    if (!m_names)
        throw Error(1);
    if (!m_factory)
        throw Error(2);
    if (!m_exercises)
        throw Error(3);
    if (!m_programs)
        throw Error(4);
    courseRecords.clear();
    workoutRecords.clear();
    // Fills the kind-name list, which the loop below then walks.
    m_names->GetNames(m_kindNames.get());
    for (const QString& name : std::as_const(*m_kindNames)) {
        const std::unique_ptr<TActivity> session = m_factory->CreateActivity(name);
        session->SetDatabase(m_database);
        session->SetNames(m_names);
        // Kinds that are neither time-distance nor workout sessions are skipped, and the progress
        // callback is not called for them.
        if (const auto* timeDistance = dynamic_cast<const TTimeDistanceActivity*>(session.get())) {
            if (progress)
                progress(name);
            timeDistance->CourseRecords(courseRecords, m_recordNum);
        } else if (const auto* workout = dynamic_cast<const TWorkout*>(session.get())) {
            if (progress)
                progress(name);
            programExerciseRecords(*workout, workoutRecords);
            workout->FixedExerciseRecords(workoutRecords, m_recordSets, m_recordWNum, m_recordReps);
        }
    }
}
