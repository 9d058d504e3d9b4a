#pragma once

// The personal records: for every time-and-distance kind the fastest session on every measured
// course, and for every strength exercise the heaviest qualifying lift. Each kind's session class
// reads its own records; this walks the kinds and the exercise programs and picks the best.
// Nothing is stored; the records are computed when asked for.

#include "ClasshieOther.h"
#include "ClasshieTimeDist.h"
#include "VitrakExceptions.h"
#include "VitrakSettings.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

class TActivityFactory;
class TActivityNames;
class TDatabase;
class TExercisePrograms;
class TExercises;

class TPersonalRecords
{
public:
    TPersonalRecords();
    ~TPersonalRecords();
    TPersonalRecords(const TPersonalRecords&) = delete;
    TPersonalRecords& operator=(const TPersonalRecords&) = delete;

    void SetDatabase(TDatabase* database) { m_database = database; }
    void SetFactory(TActivityFactory* factory) { m_factory = factory; }
    void SetNames(TActivityNames* names) { m_names = names; }
    void SetExercises(const TExercises* exercises) { m_exercises = exercises; }
    void SetExercisePrograms(const TExercisePrograms* programs) { m_programs = programs; }

    // The four minimums of the settings record; a negative one is refused ("Personal Records 05"
    // to "08" in the record's order) and nothing changes.
    void SetSettings(const TVitrakSettingsRec& settings);
    int RecordNum() const { return m_recordNum; }
    int RecordSets() const { return m_recordSets; }
    int RecordReps() const { return m_recordReps; }
    int RecordWNum() const { return m_recordWNum; }

    // Fills both lists anew, kind by kind in the order of the kind list; progress (when given)
    // hears the display name of each kind that has records before it is read.
    void Compute(QList<TTDRecordItem>& courseRecords, QList<TWRecordItem>& workoutRecords,
                 const std::function<void(const QString&)>& progress = {});

    // The display names of the last Compute.
    const QStringList& KindNames() const { return *m_kindNames; }

    // The record among a work list of one exercise's candidates, oldest first: the heaviest, the
    // latest of equal weights, one without a weight only while none with a weight is chosen. Its
    // Count is the number of candidates. False for an empty list.
    static bool BestOf(const QList<TWRecordItem>& candidates, TWRecordItem& best);

private:
    void programExerciseRecords(const TWorkout& workout, QList<TWRecordItem>& records) const;

    TDatabase* m_database = nullptr;
    TActivityFactory* m_factory = nullptr;
    TActivityNames* m_names = nullptr;
    const TExercises* m_exercises = nullptr;
    const TExercisePrograms* m_programs = nullptr;
    std::unique_ptr<QStringList> m_kindNames;
    int m_recordNum = 1;
    int m_recordSets = 0;
    int m_recordReps = 0;
    int m_recordWNum = 1;
};
