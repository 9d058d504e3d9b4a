#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <bitset>

// The identities of the result list's columns; presets store them and rows are filled by them.
enum TColumnId : int {
    ciDate = 0,
    ciActivity = 1,
    ciPlace = 2,
    ciDistance = 3,
    ciDuration = 4,
    ciKmTime = 5,
    ciSpeed = 6,
    ciLapTime1 = 7,     // .. 10
    ciKmLapTime1 = 11,  // .. 14
    ciLapAverage1 = 15, // .. 18
    ciTemp = 19,
    ciPerformance = 20,
    ciGame = 21,
    ciExerciseProgram = 22,
    ciExercise1 = 23, // .. 42
    ciWeight = 43,
    ciOther = 44,
    ciPar = 45,
    ciStroke = 46,
    ciScore = 47,
    ciHCP = 48,
    ciNewHCP = 49,
    ciCardioMeasure = 50,
    ciCalorie = 51,
    ciRestPulse = 52,
    ciMaxPulse = 53,
    ciAveragePulse = 54,
    ciComment = 55,
    ciId = 56,
};
inline constexpr int ActivityColumnCount = 57;
inline constexpr int ExerciseColumnCount = 20;
inline constexpr int LapColumnCount = 4;

// A set of column ids, as a preset holds it.
using TColumnIdSet = std::bitset<ActivityColumnCount>;

// Value types of a column; a type without a format of its own gets the type's default.
enum TColumnType : int {
    ctDuration = 0,
    ctKmTime = 1,
    ctSpeed = 2,
    ctDate = 3,
    ctTemperature = 4,
    ctDistance = 5,
    ctWeight = 6,
    ctCount = 7,
    ctHandicap = 8,
    ctText = 9,
};

struct TActivityColumn {
    QString Name;
    QString Format;
    QString Title; // may hold one carriage return between two heading lines
    int ColType = ctText;
    QString Caption;
    QString UnitText;
    int SortKind = 1;
    int Alignment = 0;
    bool Visible = true;
    int ColumnId = 1;
    int Width = 25;
    int Index = -1;
};

// The catalogue of the result list's columns, in table order.
class TActivityColumns
{
public:
    void Clear() { m_columns.clear(); }
    int Count() const { return int(m_columns.size()); }
    void Add(TActivityColumn column);
    const TActivityColumn& GetByIndex(int index) const;
    const TActivityColumn& GetById(int columnId) const;
    const TActivityColumn& FindByName(const QString& text) const;
    const TActivityColumn& FindByTitle(const QString& text) const;
    void Update(TActivityColumn column);
    void NamesByUnit(const QString& unitText, QStringList* list) const;
    int VisibleCount() const;
    // The columns in table order.
    const QList<TActivityColumn>& Columns() const { return m_columns; }
    static void ResetColumn(TActivityColumn& column);
    // The default format of a value type; empty for text.
    static QString DefaultFormat(int colType);

private:
    void Complete(TActivityColumn& column) const;
    int PositionOfIndex(int index) const;

    QList<TActivityColumn> m_columns;
};
