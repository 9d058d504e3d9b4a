#pragma once

#include <QStringList>
#include <functional>

// The titles the print-title dialog offers for a grid, computed from its data cells.
class TPrintTitleSuggestions
{
public:
    TPrintTitleSuggestions() = delete;
    static constexpr int MaxLength = 50; // a suggestion is shorter than this

    using TCellReader = std::function<QString(int col, int row)>;
    // Columns firstCol .. lastCol, data rows 0 .. rowCount - 1: the default title, every value a
    // column holds in all rows, their pairs and triples joined by " - ", and "first - second" for
    // each column whose non-blank cells hold exactly two values.
    static QStringList FromGrid(int firstCol, int lastCol, int rowCount, const TCellReader& cell,
                                const QString& defaultTitle);
    // True when one of the columns firstCol .. lastCol has no data in any row.
    static bool AnyEmptyColumn(int firstCol, int lastCol, int rowCount, const TCellReader& cell);
};
