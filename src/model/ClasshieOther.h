#pragma once

#include "Classhie.h"
#include "SharedValue.h"

#include <QHash>
#include <QMap>
#include <QPair>

#include <array>

class TExercisePrograms;

// One row of a workout: an exercise's name, the repetitions as sets x reps, and the weight in kg.
struct TWorkoutRow {
    QString Name = QStringLiteral("-");
    QString Reps = QStringLiteral("0x0");
    QString Weight = QStringLiteral("-1");
    bool operator==(const TWorkoutRow&) const = default;
};
// Rows 1 to 15 follow the program's exercises by position (or the fixed exercises when there is no
// program); rows 16 to 19 are freely named extra exercises.
using TWorkoutRows = std::array<TWorkoutRow, 19>;

// One exercise's heaviest qualifying lift: where and when, with which program (empty for a
// workout without one), the weight with one decimal, the repetitions as entered and how many
// qualifying workouts there were.
struct TWRecordItem {
    QString Date;
    QString Place;
    QString Program;
    QString Exercise;
    QString Weight;
    QString Reps;
    QString Count;
};

// A strength workout (WOR).
class TWorkout final : public TActivityKind<TWorkout, TActivity>
{
public:
    TWorkout() : TActivityKind(QStringLiteral("WOR"), QStringLiteral("Workout")) {}
    TActivityFamily Family() const override { return TActivityFamily::Workout; }

    void SetExercisePrograms(TExercisePrograms* programs) override { m_programs = programs; }
    TExercisePrograms* ExercisePrograms() const { return m_programs; }
    // Normalises repetitions and weights; clears the program choice.
    void SetRows(const TWorkoutRows& rows);
    TWorkoutRows GetRows() const { return m_rows.Get(); }
    // The rows without a copy, for readers that go through many workouts.
    const TWorkoutRows& Rows() const { return m_rows.Get(); }
    // Chooses a program: the rows beyond its exercises are cleared.
    void SetProgram(const QString& id);
    QString GetProgramId() const { return m_programId; }

    // "3 x 10" is 3x10, "x10" 1x10, "3x" 3x1, and "x" alone nothing.
    static QString NormalizeReps(const QString& text);

    void Search(const TSearchParams& criteria, QList<int>& foundNrs) override;

    // The qualifying workouts of the program whose position (1..15) holds the exercise, oldest
    // first, each as a record candidate without a count.
    void ProgramExerciseRecords(QList<TWRecordItem>& list, const QString& exerciseName, int minReps, int minSets,
                                qint32 programId, int position) const;
    // The positions (1..15) asked for in each program.
    using TProgramPositions = QMap<qint32, QList<int>>;
    // The candidates of one program's position, as ProgramExerciseRecords gives them without the
    // exercise's name, keyed by program and position.
    using TProgramCandidates = QHash<QPair<qint32, int>, QList<TWRecordItem>>;
    // ProgramExerciseRecords for every program and position asked for, from a single read of the
    // workouts with a program: a statement per exercise and program read each program's workouts
    // once for every exercise in it.
    void ProgramsExerciseRecords(const TProgramPositions& positions, int minReps, int minSets,
                                 TProgramCandidates& found) const;
    // The record of each of the fifteen fixed exercises of workouts without a program.
    void FixedExerciseRecords(QList<TWRecordItem>& list, int minSets, int minCount, int minReps) const;
    // The heaviest qualifying workout without a program at the position (1..15), the latest of
    // equal weights; appended when at least minCount (and at least one) workouts qualify.
    void FixedExerciseRecord(QList<TWRecordItem>& list, const QString& exerciseName, int position, int minSets,
                             int minCount, int minReps) const;
    // Whether a repetitions text ("3x10", " 4 X 8 ") has at least minSets sets and minReps
    // repetitions; any text when both minimums are 0. A text that does not read as two whole
    // numbers around the "x" does not qualify.
    static bool RepsQualify(const QString& text, int minSets, int minReps);

protected:
    void BuildInsertKind(TQuery& q) override;
    void LoadKind(TQuery& q) override;
    void BuildUpdateKind(TQuery& q) override;
    void BuildDeleteKind(TQuery& q) override;
    void BuildInsertLinks(TQuery& q) override;
    void UpdateLinks(TQuery& q) override;
    void BuildDeleteLinks(TQuery& q) override;
    void ReadFoundRow(TQuery& q, TActivity* found) const override;

private:
    void fixedExerciseRecords(QList<TWRecordItem>& list, int first, int last, int minSets, int minCount,
                              int minReps) const;

    TExercisePrograms* m_programs = nullptr;
    TSharedValue<TWorkoutRows> m_rows;
    QString m_programId = QStringLiteral("-1");
};

// A body measurement (CAM): a condition value and nine girths in cm, each with one decimal.
class TCardioMeasure final : public TActivityKind<TCardioMeasure, TActivity>
{
public:
    TCardioMeasure() : TActivityKind(QStringLiteral("CAM"), QStringLiteral("CardioMeasure")) {}
    TActivityFamily Family() const override { return TActivityFamily::CardioMeasure; }

    void SetMeasure(const QString& text);
    void SetGirths(const QString& neck, const QString& shoulder, const QString& calf, const QString& thigh,
                   const QString& hip, const QString& waist, const QString& arm, const QString& biceps,
                   const QString& chest);
    QString GetMeasure() const { return m_measure; }
    QString GetNeck() const { return m_neck; }
    QString GetShoulder() const { return m_shoulder; }
    QString GetChest() const { return m_chest; }
    QString GetBiceps() const { return m_biceps; }
    QString GetArm() const { return m_arm; }
    QString GetWaist() const { return m_waist; }
    QString GetHip() const { return m_hip; }
    QString GetThigh() const { return m_thigh; }
    QString GetCalf() const { return m_calf; }

    // Waist divided by hip with two decimals; empty when it cannot be computed.
    static QString WaistHipRatio(const QString& waist, const QString& hip);

    void Search(const TSearchParams& criteria, QList<int>& foundNrs) override;

protected:
    void BuildInsertKind(TQuery& q) override;
    void LoadKind(TQuery& q) override;
    void BuildUpdateKind(TQuery& q) override;
    void BuildDeleteKind(TQuery& q) override;
    void ReadFoundRow(TQuery& q, TActivity* found) const override;

private:
    QString m_measure = QStringLiteral("-1");
    QString m_neck = QStringLiteral("-1");
    QString m_shoulder = QStringLiteral("-1");
    QString m_chest = QStringLiteral("-1");
    QString m_biceps = QStringLiteral("-1");
    QString m_arm = QStringLiteral("-1");
    QString m_waist = QStringLiteral("-1");
    QString m_hip = QStringLiteral("-1");
    QString m_thigh = QStringLiteral("-1");
    QString m_calf = QStringLiteral("-1");
};

// Any other session (OTH): only the name of the activity.
class TOther final : public TActivityKind<TOther, TActivity>
{
public:
    TOther() : TActivityKind(QStringLiteral("OTH"), QStringLiteral("Other")) {}
    TActivityFamily Family() const override { return TActivityFamily::Other; }

    // At most 100 characters, the column's length.
    void SetOtherActivity(const QString& text);
    QString GetOtherActivity() const { return m_otherActivity; }

    void Search(const TSearchParams& criteria, QList<int>& foundNrs) override;

protected:
    void BuildInsertKind(TQuery& q) override;
    void LoadKind(TQuery& q) override;
    void BuildUpdateKind(TQuery& q) override;
    void BuildDeleteKind(TQuery& q) override;
    void ReadFoundRow(TQuery& q, TActivity* found) const override;

private:
    QString m_otherActivity;
};
