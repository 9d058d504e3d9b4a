/*
 * Turns a table of session rows into numeric columns for charts. A TGraphTable supplies cell texts
 * or values. TSessionTable reads them from sessions found through a lookup callback, and Prepare
 * lets it fetch their lazily loaded parts in one call. Load reads each non-text column once into
 * doubles, with NaN for a blank, skips rows without a date, and keeps a date-ordered permutation
 * of the rows. column builds the interpolated, date-ordered view of a column on first use and
 * caches it. Value and Points read either view, and Points converts through ChartValue. SetColumns
 * must come before Load and Points.
 */
#include "Graphs.h"

#include "Classhie.h"
#include "LumoUtils.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Marks a missing cell. NaN never compares equal, so tests use std::isnan.
constexpr double Blank = std::numeric_limits<double>::quiet_NaN();

bool isTime(int colType)
{
    return colType == ctDuration || colType == ctKmTime;
}

bool isNumber(int colType)
{
    // Relies on the numeric types lying between ctTemperature and ctHandicap in the type
    // enumeration.
    return colType == ctSpeed || (colType >= ctTemperature && colType <= ctHandicap);
}

QString withoutLineBreaks(const QString& text)
{
    return TOrvelUtilString::RemoveChars(text, QStringLiteral("\r\n"), false);
}
} // namespace

// ---------------------------------------------------------------- session table

QList<int> TSessionTable::ColumnIds() const
{
    QList<int> ids;
    for (int id = 0; id < ActivityColumnCount; ++id)
        ids << id;
    return ids;
}

// Collects the session numbers of rows first to last, stopping at the list's end and skipping
// numbers of 0 or less. It calls readParts once for all of them, and does nothing without a
// callback or numbers.
void TSessionTable::Prepare(int first, int last) const
{
    if (!m_readParts)
        return;
    QList<int> nrs;
    for (int row = first; row <= last && row < m_nrs.size(); ++row)
        if (m_nrs.at(row) > 0)
            nrs << m_nrs.at(row);
    if (!nrs.isEmpty())
        m_readParts(nrs);
}

QStringList TSessionTable::Row(int row) const
{
    // A row without a session, or without row texts, gives ActivityColumnCount empty cells.
    const TActivity* session = m_lookup ? m_lookup(m_nrs.at(row)) : nullptr;
    if (!session || !m_texts)
        return QStringList(ActivityColumnCount);
    return m_texts->Texts(*session);
}

bool TSessionTable::Values(int row, const int* positions, const int* types, int count, double* out) const
{
    const TActivity* session = m_lookup ? m_lookup(m_nrs.at(row)) : nullptr;
    if (!session || !m_texts) {
        // All NaN with success, so Load sees no date and skips the row.
        std::fill(out, out + count, Blank);
        return true;
    }
    return m_texts->Values(*session, positions, types, count, out);
}

// The default reads the row's texts; a position past the row's end reads as an empty text. It
// stops at the first unreadable cell, leaving later outputs unwritten.
bool TGraphTable::Values(int row, const int* positions, const int* types, int count, double* out) const
{
    const QStringList cells = Row(row);
    for (int k = 0; k < count; ++k)
        if (!TGraphs::ReadCell(types[k], cells.value(positions[k]), out[k]))
            return false;
    return true;
}

// ---------------------------------------------------------------- values

bool TGraphs::ReadCell(int colType, const QString& text, double& value)
{
    // Only time, numeric and date types are read; any other type is refused.
    if (!isTime(colType) && !isNumber(colType) && colType != ctDate)
        return false;
    return TActivityRowTexts::ReadValue(colType, text, value);
}

// Times go from seconds to hours without wrapping: 5400 gives 1.5, and 100000 gives about 27.78. A
// date goes from a Julian day number to milliseconds at UTC midnight.
double TGraphs::ChartValue(int colType, double stored)
{
    if (isTime(colType))
        return stored / 3600.0;
    if (colType == ctDate) {
        const QDate date = QDate::fromJulianDay(qint64(stored));
        return double(date.startOfDay(Qt::UTC).toMSecsSinceEpoch());
    }
    if (isNumber(colType))
        return stored;
    throw EGraphs(QStringLiteral("Graphs 14"));
}

// A line through the two known points: before 10 on day 100 and after 20 on day 110 give 14 on day
// 104. A time is split into minutes and tenths of seconds: 125.37 s becomes 2 minutes and 5.4,
// that is 125.4. A rest that rounds to 60.0 is held at 59.9, so 119.96 gives 119.9, not 120.
// Negative times become 0.
double TGraphs::InterpolateValue(double before, double after, double beforeDay, double afterDay, double day,
                                 int colType)
{
    // Equal days would divide by zero.
    if (beforeDay == afterDay)
        return before;
    if (!isTime(colType) && !isNumber(colType))
        throw EGraphs(QStringLiteral("Graph 12"));
    const double slope = (after - before) / (afterDay - beforeDay);
    const double result = slope * day + (before - slope * beforeDay);
    if (isTime(colType)) {
        // Whole minutes and tenths of a second, as a minutes.seconds text with three decimals
        // holds them.
        const double s = std::max(0.0, result);
        const double minutes = std::trunc(s / 60);
        double rest = std::round((s - 60 * minutes) * 10) / 10;
        rest = std::min(rest, 59.9);
        return 60 * minutes + rest;
    }
    return std::round(result * 100) / 100;
}

// ---------------------------------------------------------------- loading

TGraphs::TGraphs() = default;
TGraphs::~TGraphs() = default;

// Throws the caller's code when SetColumns has not been called.
void TGraphs::needColumns(const char* codeText) const
{
    if (!m_columns)
        throw EGraphs(QString::fromLatin1(codeText));
}

void TGraphs::Clear()
{
    m_data.reset();
}

void TGraphs::Load(const TGraphTable* table)
{
    if (!table)
        throw EGraphs(QStringLiteral("Graphs 01"));
    needColumns("Graph 03");

    const QList<int> ids = table->ColumnIds();
    struct TSource {
        int position; // in the table's rows
        const TActivityColumn* column;
    };
    // The columns worth reading: every non-text column; the date column decides which rows count.
    std::vector<TSource> sources;
    int datePosition = -1;
    for (int pos = 0; pos < ids.size(); ++pos) {
        const TActivityColumn& c = m_columns->GetById(ids.at(pos));
        // Types above ctText are refused with "Graphs 04", and text columns are skipped.
        if (c.ColType > ctText)
            throw EGraphs(QStringLiteral("Graphs 04"));
        if (c.ColType == ctText)
            continue;
        // Only the first date column in table order decides which rows are kept.
        if (c.ColType == ctDate && datePosition < 0)
            datePosition = pos;
        sources.push_back({pos, &c});
    }

    // The date is read first, so a row without one is passed over whatever else it holds.
    if (datePosition >= 0) {
        const auto date = std::find_if(sources.begin(), sources.end(),
                                       [datePosition](const TSource& s) { return s.position == datePosition; });
        // Moves the date source to the front and keeps the others in order: positions [0, 2, 5]
        // with the date at 5 become [5, 0, 2]. row[0] is then the date, and a read of count 1
        // reads only the date.
        std::rotate(sources.begin(), date, date + 1);
    }
    std::vector<int> positions;
    std::vector<int> types;
    for (const TSource& s : sources) {
        positions.push_back(s.position);
        types.push_back(s.column->ColType);
    }

    auto data = std::make_unique<TData>();
    const int rowCount = table->RowCount();
    const int count = int(sources.size());
    // A column's storage is made, filled with NaN, only at its first value, so an all-blank column
    // stays empty and is never stored.
    std::vector<std::vector<double>> values(sources.size());
    std::vector<int> counts(sources.size(), 0);
    std::vector<double> row(sources.size());
    int rows = 0;
    // One run over the whole table, so what it reads lazily is read in as few statements as it can.
    if (rowCount > 0)
        table->Prepare(0, rowCount - 1);
    for (int r = 0; r < rowCount; ++r) {
        // On a failed read only the date is read again: a row with a blank date is dropped
        // whatever its other cells hold, and any other row fails the load.
        if (!table->Values(r, positions.data(), types.data(), count, row.data())) {
            // A damaged cell of a row without a date goes with the row.
            double date = 0;
            if (datePosition >= 0 && table->Values(r, positions.data(), types.data(), 1, &date) &&
                std::isnan(date))
                continue;
            throw EGraphs(QStringLiteral("Graphs 05"));
        }
        // A row without a date is no session (an empty result leaves one such row).
        if (datePosition >= 0 && std::isnan(row[0]))
            continue;
        for (size_t s = 0; s < sources.size(); ++s) {
            const double v = row[s];
            if (std::isnan(v))
                continue;
            std::vector<double>& column = values[s];
            if (column.empty())
                column.assign(size_t(rowCount), Blank);
            // Indexed by kept rows, not table rows. If table row 1 is skipped, table row 2 fills
            // slot 1, so kept rows leave no gaps.
            column[size_t(rows)] = v;
            ++counts[s];
        }
        ++rows;
    }
    data->rows = rows;
    for (size_t s = 0; s < sources.size(); ++s) {
        const TActivityColumn& c = *sources[s].column;
        if (values[s].empty())
            continue;
        // Cut to the rows kept.
        values[s].resize(size_t(rows));
        values[s].shrink_to_fit();
        // A column needs at least two values to be chartable. A column with one value is still
        // stored and readable through Value.
        if (counts[s] >= 2) {
            data->chartable << c.Index;
            data->titles << withoutLineBreaks(c.Title);
            if (!c.UnitText.isEmpty())
                data->units << c.UnitText;
        }
        data->values.emplace(c.Index, std::move(values[s]));
    }

    // The first date column of the catalogue orders the interpolated view.
    for (const TActivityColumn& c : m_columns->Columns())
        if (c.ColType == ctDate) {
            data->dateIndex = c.Index;
            break;
        }
    data->byDate.resize(size_t(rows));
    for (int r = 0; r < rows; ++r)
        data->byDate[size_t(r)] = r;
    const auto dates = data->values.find(data->dateIndex);
    if (dates != data->values.end()) {
        const std::vector<double>& d = dates->second;
        // Stable, so rows of the same date keep their loaded order.
        std::stable_sort(data->byDate.begin(), data->byDate.end(),
                         [&d](int a, int b) { return d[size_t(a)] < d[size_t(b)]; });
    }
    // Replaced only here, after the whole table has been read.
    m_data = std::move(data);
}

// ---------------------------------------------------------------- reading

void TGraphs::GetChartTitles(QStringList* list) const
{
    if (!list)
        throw EGraphs(QStringLiteral("Graph 06"));
    *list = m_data ? m_data->titles : QStringList();
}

void TGraphs::GetChartUnits(QStringList* list) const
{
    if (!list)
        throw EGraphs(QStringLiteral("Graph 07"));
    *list = m_data ? m_data->units : QStringList();
}

QList<int> TGraphs::ChartColumns() const
{
    return m_data ? m_data->chartable : QList<int>();
}

// The raw view is the stored vector. The interpolated view is built once into the mutable cache;
// date columns are copied into date order without filling. The returned pointers are valid only
// until the data are replaced by Load or cleared by Clear.
const std::vector<double>* TGraphs::column(const TData& data, bool interpolated, int index) const
{
    const auto found = data.values.find(index);
    if (found == data.values.end())
        return nullptr;
    if (!interpolated)
        return &found->second;
    if (const auto done = data.interpolated.find(index); done != data.interpolated.end())
        return &done->second;
    needColumns("Graph 03");
    const TActivityColumn& c = m_columns->GetByIndex(index);
    const std::vector<double>& raw = found->second;
    std::vector<double> sorted(size_t(data.rows));
    for (size_t r = 0; r < sorted.size(); ++r)
        sorted[r] = raw[size_t(data.byDate[r])];
    if (c.ColType != ctDate && c.ColType != ctText) {
        // Types above ctText are refused with "Graph 11".
        if (c.ColType > ctText)
            throw EGraphs(QStringLiteral("Graph 11"));
        const auto dates = data.values.find(data.dateIndex);
        if (dates != data.values.end()) {
            const std::vector<double>& d = dates->second;
            const auto dayOf = [&](size_t r) { return d[size_t(data.byDate[r])]; };
            long before = -1;
            for (size_t r = 0; r < sorted.size(); ++r) {
                if (std::isnan(sorted[r]))
                    continue;
                // Fills the blanks between two known values with their days. Values [NaN, 5, NaN,
                // NaN, 8] on days 1 to 5 become [NaN, 5, 6, 7, 8]. Blanks before the first value
                // and after the last value stay NaN.
                if (before >= 0 && size_t(before) + 1 < r) {
                    const double v0 = sorted[size_t(before)];
                    const double v1 = sorted[r];
                    const double d0 = dayOf(size_t(before));
                    const double d1 = dayOf(r);
                    for (size_t g = size_t(before) + 1; g < r; ++g)
                        sorted[g] = InterpolateValue(v0, v1, d0, d1, dayOf(g), c.ColType);
                }
                before = long(r);
            }
        }
    }
    return &data.interpolated.emplace(index, std::move(sorted)).first->second;
}

double TGraphs::Value(bool interpolated, int index, int row) const
{
    // A row outside the loaded range, or no data at all, gives NaN.
    if (!m_data || row < 0 || row >= m_data->rows)
        return Blank;
    const std::vector<double>* values = column(*m_data, interpolated, index);
    return values ? (*values)[size_t(row)] : Blank;
}

QList<QPointF> TGraphs::Points(bool interpolated, int xIndex, int yIndex) const
{
    needColumns("Graph 03");
    const TActivityColumn& xc = m_columns->GetByIndex(xIndex);
    const TActivityColumn& yc = m_columns->GetByIndex(yIndex);
    // Both types are checked before the data, so a text column is refused even when nothing is
    // loaded.
    if (xc.ColType >= ctText)
        throw EGraphs(QStringLiteral("Graphs 14"));
    if (yc.ColType >= ctText)
        throw EGraphs(QStringLiteral("Graphs 15"));
    QList<QPointF> points;
    if (!m_data)
        return points;
    const std::vector<double>* xs = column(*m_data, interpolated, xIndex);
    const std::vector<double>* ys = column(*m_data, interpolated, yIndex);
    if (!xs || !ys)
        return points;
    // Pairs X and Y from the same row of the chosen view, and leaves out a row where either is
    // blank.
    for (size_t r = 0; r < xs->size(); ++r) {
        const double x = (*xs)[r];
        const double y = (*ys)[r];
        if (!std::isnan(x) && !std::isnan(y))
            points.append(QPointF(ChartValue(xc.ColType, x), ChartValue(yc.ColType, y)));
    }
    return points;
}
