#pragma once

#include "ActivityColumns.h"

#include <QList>
#include <functional>

class TColumnGrid;
class TExercises;
class TExerciseColumnSettings;

// Builds the column catalogue and lays a grid out by it. It remembers which catalogue column
// each grid column shows, so rows are filled and widths read by column id, never by heading text.
class TGridActivityColumns
{
public:
    void SetColumns(TActivityColumns* columns) { m_columns = columns; }
    void SetGrid(TColumnGrid* grid) { m_grid = grid; }
    TColumnGrid* Grid() const { return m_grid; }
    void SetExercises(const TExercises* exercises) { m_exercises = exercises; }
    void SetExerciseSettings(const TExerciseColumnSettings* settings) { m_exerciseSettings = settings; }

    void BuildColumns();
    void ApplyToGrid();
    void ReadWidths();
    void ApplyExerciseNames();
    // Every column of the catalogue, visible or not, in table order.
    void WriteTitles(TColumnGrid* grid) const;
    // Visibility by a preset's set, then the grid's columns again.
    void ApplyPreset(const TColumnIdSet& columns);
    // The column id shown in each grid column since the last ApplyToGrid.
    const QList<int>& GridColumnIds() const { return m_gridIds; }
    // Measures a text in the font the grid draws it with.
    using TTextWidth = std::function<int(const QString&)>;
    // The default width of a column: room for its longer heading line beside the sort arrow and
    // for the widest value it typically shows, and never below 75, 100 and 120 for the first three.
    static int DefaultWidth(const TActivityColumn& column, const TTextWidth& headingWidth,
                            const TTextWidth& cellWidth);
    // The widest values a column typically shows; for a free text one of a usual length.
    static QStringList TypicalTexts(const TActivityColumn& column);
    // The name a column's width is stored under; it stays when an exercise title changes.
    QString RegistryName(int columnId) const { return m_registryNames.value(columnId); }

private:
    void needTable(int codeNr) const;

    TActivityColumns* m_columns = nullptr;
    TColumnGrid* m_grid = nullptr;
    const TExercises* m_exercises = nullptr;
    const TExerciseColumnSettings* m_exerciseSettings = nullptr;
    QList<int> m_gridIds;
    QStringList m_registryNames;
};
