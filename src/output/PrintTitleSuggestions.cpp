/*
 * Builds title suggestions from grid cells read through a callback, in a fixed order: the default
 * title, each column's single shared value, pairs and then triples of those values, and last
 * "first - second" for each column with two distinct values. A separate check reports whether some
 * column is blank in every row.
 */
#include "PrintTitleSuggestions.h"

namespace
{
bool fits(const QString& text)
{
    // Strictly shorter: 49 characters fit, 50 do not.
    return text.size() < TPrintTitleSuggestions::MaxLength;
}
} // namespace

QStringList TPrintTitleSuggestions::FromGrid(int firstCol, int lastCol, int rowCount, const TCellReader& cell,
                                             const QString& defaultTitle)
{
    QStringList result;
    // The default title goes in whatever its length.
    if (!defaultTitle.trimmed().isEmpty())
        result << defaultTitle;
    if (rowCount > 0) {
        for (int col = firstCol; col <= lastCol; ++col) {
            const QString first = cell(col, 0);
            bool same = true;
            for (int row = 1; row < rowCount && same; ++row)
                same = cell(col, row) == first;
            if (same && !first.trimmed().isEmpty() && fits(first))
                result << first;
        }
    }
    // Pairs and triples combine only a copy taken before any are added; 4 singles give up to 6
    // pairs and 4 triples.
    const QStringList singles = result;
    const qsizetype n = singles.size();
    const QString dash = QStringLiteral(" - ");
    for (qsizetype i = 0; i < n; ++i)
        for (qsizetype j = i + 1; j < n; ++j)
            if (const QString pair = singles[i] + dash + singles[j]; fits(pair))
                result << pair;
    for (qsizetype i = 0; i < n; ++i)
        for (qsizetype j = i + 1; j < n; ++j)
            for (qsizetype k = j + 1; k < n; ++k)
                if (const QString triple = singles[i] + dash + singles[j] + dash + singles[k]; fits(triple))
                    result << triple;
    for (int col = firstCol; col <= lastCol; ++col) {
        QString values[2];
        int found = 0;
        // found reaches 3 on a third distinct value, which rules the column out: A, blank, B, A
        // gives "A - B"; A, B, C gives nothing.
        for (int row = 0; row < rowCount && found <= 2; ++row) {
            const QString text = cell(col, row);
            if (text.trimmed().isEmpty() || (found > 0 && text == values[0]) ||
                (found > 1 && text == values[1]))
                continue;
            if (found < 2)
                values[found] = text;
            ++found;
        }
        if (found == 2 && fits(values[0]) && fits(values[1]))
            result << values[0] + dash + values[1];
    }
    return result;
}

bool TPrintTitleSuggestions::AnyEmptyColumn(int firstCol, int lastCol, int rowCount, const TCellReader& cell)
{
    for (int col = firstCol; col <= lastCol; ++col) {
        bool empty = true;
        // With rowCount 0 the loop never runs, so any column counts as empty.
        for (int row = 0; row < rowCount && empty; ++row)
            empty = cell(col, row).trimmed().isEmpty();
        if (empty)
            return true;
    }
    return false;
}
