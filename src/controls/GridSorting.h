#pragma once

#include "Exception.h"

#include <QtGlobal>

class TComplexGrid;

KV_EXCEPTION(EInvalidRow, Exception)
KV_EXCEPTION(EInvalidCol, Exception)
KV_EXCEPTION(EComplexGrid, Exception)

// Kinds of column for sorting: what ColSortKind holds.
enum TColSortKind : int { skText = 0, skNumber = 1, skDate = 2 };

// Up to three sort keys; a column of -1 means no such key. The first key's match-case flag
// applies to all three.
struct TSortSpec {
    int Col1 = -1;
    int Col2 = -1;
    int Col3 = -1;
    quint8 Kind1 = 0, Kind2 = 0, Kind3 = 0;
    quint8 Descending1 = 0, Descending2 = 0, Descending3 = 0;
    quint8 MatchCase1 = 0, MatchCase2 = 0, MatchCase3 = 0;

    bool operator==(const TSortSpec&) const = default;
};

// Sorts the data rows of a grid in place. The sort is stable, and its comparison is a strict
// order for every mix of cells (a date column holding non-dates included), so equal rows keep
// their order and the previous sort serves as a tie-breaker.
class TSorting
{
public:
    explicit TSorting(TComplexGrid* grid) : m_grid(grid) {}

    // key is 1, 2 or 3.
    void SetSortKind(int key, int kind);
    void SetSortDescending(int key, bool descending);
    void SetMatchCase(int key, bool matchCase);

    void Sort(TComplexGrid* grid, const TSortSpec& sortSpec);
    void Sort(const TSortSpec& sortSpec) { Sort(m_grid, sortSpec); }

private:
    TComplexGrid* m_grid;
    int m_cols[3] = {0, -1, -1};
    int m_kinds[3] = {0, 0, 0};
    bool m_descending[3] = {false, false, false};
    bool m_matchCase[3] = {false, false, false};
};

// The comparison rules of the sort, open for reuse and testing.
namespace GridCompare {
// Upper-cases the letters a-z only, as every case-insensitive rule of the grid does.
QString FoldAsciiCase(const QString& text);
// The number a cell starts with, and the text after it; false when the cell starts with none.
bool LeadingNumber(const QString& cell, double& number, QString& rest);
// True when needle occurs in haystack, with only A-Z folded when matchCase is false.
bool ContainsText(QStringView haystack, QStringView needle, bool matchCase);
} // namespace GridCompare
