#pragma once

#include "ActivityColumns.h"
#include "ActivityRowTexts.h"
#include "Exception.h"

#include <QList>
#include <QPointF>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TActivity;

// Errors of the chart data: bad calls, a column that cannot be charted, a cell that is not a value
// of its column.
KV_EXCEPTION(EGraphs, Exception)

// What chart data are read from: the all-columns list of the result, one row per session.
class TGraphTable
{
public:
    virtual ~TGraphTable() = default;
    // The column id of every column, in column order.
    virtual QList<int> ColumnIds() const = 0;
    virtual int RowCount() const = 0;
    // Rows are read in ascending runs; a table that fetches parts of its rows lazily gets the
    // chance to fetch a run at once.
    virtual void Prepare(int first, int last) const
    {
        Q_UNUSED(first)
        Q_UNUSED(last)
    }
    // The cell texts of a data row (from 0), one per column, in the program-wide formats.
    virtual QStringList Row(int row) const = 0;
    // The values of count cells of a data row, as TGraphs::ReadCell reads them: out[k] is the
    // cell at position positions[k] of type types[k]. False when a cell is not a value of its
    // column. A table that holds values rather than texts answers without writing the texts.
    virtual bool Values(int row, const int* positions, const int* types, int count, double* out) const;
};

// A table of texts held as given, for small lists.
class TGraphTextTable : public TGraphTable
{
public:
    TGraphTextTable(QList<int> columnIds, QList<QStringList> rows)
        : m_ids(std::move(columnIds)), m_rows(std::move(rows))
    {
    }
    QList<int> ColumnIds() const override { return m_ids; }
    int RowCount() const override { return int(m_rows.size()); }
    QStringList Row(int row) const override { return m_rows.at(row); }

private:
    QList<int> m_ids;
    QList<QStringList> m_rows;
};

// The listed sessions as the result list's hidden grid holds them: every column id, one row per
// session number in the order given. A number without a session gives an empty row.
class TSessionTable : public TGraphTable
{
public:
    using TLookup = std::function<const TActivity*(int sessionNr)>;
    using TReadParts = std::function<void(const QList<int>& sessionNrs)>;
    TSessionTable(QList<int> sessionNrs, TLookup lookup, TReadParts readParts, const TActivityRowTexts* texts)
        : m_nrs(std::move(sessionNrs)), m_lookup(std::move(lookup)), m_readParts(std::move(readParts)),
          m_texts(texts)
    {
    }
    QList<int> ColumnIds() const override;
    int RowCount() const override { return int(m_nrs.size()); }
    void Prepare(int first, int last) const override;
    QStringList Row(int row) const override;
    // Read from the sessions' stored values (column ids are positions here).
    bool Values(int row, const int* positions, const int* types, int count, double* out) const override;

private:
    QList<int> m_nrs;
    TLookup m_lookup;
    TReadParts m_readParts;
    const TActivityRowTexts* m_texts;
};

// The chart points of the listed sessions. Each chartable column's cells are read once into
// numbers by the column's type: dates as day numbers, durations and km times as seconds, other
// values as themselves; a blank cell is NaN. Rows without a date (the empty row an empty result
// leaves) are left out. A second view orders the rows by date and fills each column's gaps by a
// straight line between the values around them.
class TGraphs
{
public:
    TGraphs();
    ~TGraphs();
    TGraphs(const TGraphs&) = delete;
    TGraphs& operator=(const TGraphs&) = delete;

    void SetColumns(const TActivityColumns* columns) { m_columns = columns; }
    // Reads the table. The new data are built aside and take the place of the old only when the
    // whole table has been read: a failed load leaves the last good data as they were.
    void Load(const TGraphTable* table);
    // Forgets the loaded data.
    void Clear();

    // Titles (without line breaks) of the columns that can be charted, in column order.
    void GetChartTitles(QStringList* list) const;
    // The non-empty units of those columns, in the same order, repeated as they repeat.
    void GetChartUnits(QStringList* list) const;
    // The table indexes of those columns.
    QList<int> ChartColumns() const;

    // Rows loaded (sessions with a date).
    int RowCount() const { return m_data ? m_data->rows : 0; }
    // The stored value of a column in a row: a row of the loaded order, or with interpolated, of
    // the date order with the column's gaps filled. NaN for a blank cell.
    double Value(bool interpolated, int index, int row) const;

    // One (X, Y) point per row that holds both values, in chart units (ChartValue).
    QList<QPointF> Points(bool interpolated, int xIndex, int yIndex) const;

    // A stored value in the units a chart draws: a date as milliseconds since 1970-01-01 UTC,
    // durations and km times in hours, counted on past 24 (never wrapped into a day), other
    // values as they are. EGraphs for a type that cannot be charted.
    static double ChartValue(int colType, double stored);
    // A stored value read from a cell text: false for a text that is not a value of the type.
    // A blank text gives NaN.
    static bool ReadCell(int colType, const QString& text, double& value);
    // The straight line through (beforeDay, before) and (afterDay, after) at day, rounded as an
    // interpolated cell is written: times to tenths of a second (at most 59.9 within a minute),
    // other values to hundredths. Equal days give before unchanged.
    static double InterpolateValue(double before, double after, double beforeDay, double afterDay, double day,
                                   int colType);

private:
    struct TData {
        int rows = 0;
        // Per table index; empty for a column without any value or a text column.
        std::map<int, std::vector<double>> values;
        std::vector<int> byDate; // rows in date order (stable)
        QList<int> chartable;    // indexes, in column order
        QStringList titles;
        QStringList units;
        int dateIndex = -1;
        // Interpolated columns in date order, made when first asked for.
        mutable std::map<int, std::vector<double>> interpolated;
    };
    const std::vector<double>* column(const TData& data, bool interpolated, int index) const;
    void needColumns(const char* codeText) const;

    const TActivityColumns* m_columns = nullptr;
    std::unique_ptr<TData> m_data;
};
