/*
 * Sorts the data rows of a grid by up to three columns, leaving the fixed rows in place. Sort
 * first turns each key cell into a TCellKey, once per row and according to the column's kind. It
 * then stable-sorts a vector of row indices by those keys and hands the resulting order to the
 * model's PermuteRows. The GridCompare functions hold the ASCII case folding and the
 * leading-number parse that the keys are built with, plus a folded substring match.
 */
#include "GridSorting.h"

#include "CompGrid.h"
#include "CompGridModel.h"
#include "OrvelUtilTimeDate.h"

#include <algorithm>
#include <charconv>
#include <numeric>

namespace {

// Cells without a leading number sort after every number.
constexpr double NoNumber = 9999999999.0;

inline ushort FoldChar(ushort c)
{
    return c >= 'a' && c <= 'z' ? ushort(c - 'a' + 'A') : c;
}

// One row's comparable form of one key's cell, computed once per sort.
struct TCellKey {
    double number = 0;
    QString text;
};

// The number part orders first and the text second; kinds other than number and date sort as text
// with number 0. Example: "12 kg" gives number 12 and text " kg", while "kg" gives NoNumber and,
// when case is not matched, the text "KG".
TCellKey MakeKey(const QString& cell, int kind, bool matchCase)
{
    TCellKey key;
    switch (kind) {
    case skNumber: {
        QString rest;
        if (!GridCompare::LeadingNumber(cell, key.number, rest)) {
            key.number = NoNumber;
            rest = cell;
        }
        key.text = matchCase ? rest : GridCompare::FoldAsciiCase(rest);
        break;
    }
    case skDate: {
        // Dates compare as their year-month-day text; a cell that is no date compares as text.
        // Both live in the one text key, so the order stays strict whatever the column holds.
        QDate date;
        if (TOrvelUtilTimeDate::TryStrToDate(cell, date))
            key.text = date.toString(QStringLiteral("yyyy-MM-dd"));
        else
            key.text = matchCase ? cell : GridCompare::FoldAsciiCase(cell);
        break;
    }
    default:
        key.text = matchCase ? cell : GridCompare::FoldAsciiCase(cell);
        break;
    }
    return key;
}

// The texts are compared by their UTF-16 code units rather than by locale, so the order is the
// same on every machine.
int CompareKeys(const TCellKey& a, const TCellKey& b)
{
    if (a.number < b.number)
        return -1;
    if (a.number > b.number)
        return 1;
    return QStringView(a.text).compare(QStringView(b.text), Qt::CaseSensitive);
}

} // namespace

namespace GridCompare {

QString FoldAsciiCase(const QString& text)
{
    const auto lower = std::find_if(text.begin(), text.end(),
                                    [](QChar c) { return c.unicode() >= 'a' && c.unicode() <= 'z'; });
    if (lower == text.end())
        return text; // shared, no copy
    QString folded = text;
    for (QChar& c : folded)
        c = QChar(FoldChar(c.unicode()));
    return folded;
}

bool LeadingNumber(const QString& cell, double& number, QString& rest)
{
    qsizetype i = 0;
    const qsizetype n = cell.size();
    // Only spaces are skipped before the number; a tab or other blank first makes the cell count
    // as having no number.
    while (i < n && cell[i] == QLatin1Char(' '))
        ++i;
    QByteArray digits;
    const auto isDigit = [&](qsizetype k) { return k < n && cell[k].unicode() >= '0' && cell[k].unicode() <= '9'; };
    // A sign counts only when a digit follows it at once. A plus is dropped and a minus kept,
    // since from_chars reads no leading plus.
    if ((cell.size() > i) && (cell[i] == QLatin1Char('+') || cell[i] == QLatin1Char('-')) && isDigit(i + 1)) {
        if (cell[i] == QLatin1Char('-'))
            digits += '-';
        ++i;
    }
    bool point = false;
    bool anyDigit = false;
    for (; i < n; ++i) {
        const ushort c = cell[i].unicode();
        if (c >= '0' && c <= '9') {
            digits += char(c);
            anyDigit = true;
        } else if (c == '.' && !point) {
            digits += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return false;
    // A trailing point is dropped and a leading one gets a 0 in front, so ".5" reads as 0.5 and
    // "7." as 7.
    if (digits.endsWith('.'))
        digits.chop(1);
    if (digits.startsWith('.') || digits.startsWith("-."))
        digits.insert(digits.indexOf('.'), '0');
    double v = 0;
    const auto res = std::from_chars(digits.constData(), digits.constData() + digits.size(), v,
                                     std::chars_format::fixed);
    // A value too large for a double becomes NoNumber; any other parse failure leaves 0.
    if (res.ec != std::errc())
        v = res.ec == std::errc::result_out_of_range ? NoNumber : 0;
    number = v;
    rest = cell.mid(i);
    return true;
}

bool ContainsText(QStringView haystack, QStringView needle, bool matchCase)
{
    if (matchCase)
        return haystack.contains(needle, Qt::CaseSensitive);
    const qsizetype n = needle.size();
    const qsizetype last = haystack.size() - n;
    // The empty needle is caught before needle[0] is read. A needle longer than the haystack makes
    // last negative, so the loop does not run and the result is false.
    if (n == 0)
        return true;
    const ushort first = FoldChar(needle[0].unicode());
    // i stops at last, so haystack[i + k] stays inside the haystack for every k below n.
    for (qsizetype i = 0; i <= last; ++i) {
        if (FoldChar(haystack[i].unicode()) != first)
            continue;
        qsizetype k = 1;
        while (k < n && FoldChar(haystack[i + k].unicode()) == FoldChar(needle[k].unicode()))
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

} // namespace GridCompare

void TSorting::SetSortKind(int key, int kind)
{
    if (key < 1 || key > 3)
        throw EInvalidCol(QStringLiteral("Invalid column number for sort style"));
    // Keys 1 to 3 map to slots 0 to 2. Sort overwrites every slot from its TSortSpec, so values
    // set here last only until the next Sort.
    m_kinds[key - 1] = kind;
}

void TSorting::SetSortDescending(int key, bool descending)
{
    if (key < 1 || key > 3)
        throw EInvalidCol(QStringLiteral("Invalid column number for sort direction"));
    m_descending[key - 1] = descending;
}

void TSorting::SetMatchCase(int key, bool matchCase)
{
    if (key < 1 || key > 3)
        throw EInvalidCol(QStringLiteral("Invalid column number for sort direction"));
    m_matchCase[key - 1] = matchCase;
}

void TSorting::Sort(TComplexGrid* grid, const TSortSpec& sortSpec)
{
    if (!grid)
        return;
    TComplexGridModel& model = grid->Model();
    const int fixedRows = model.FixedRows();
    const int dataRows = model.RowCount() - fixedRows;
    if (dataRows < 2)
        return;
    const int cols = model.ColCount();
    if (sortSpec.Col1 < 0 || sortSpec.Col1 >= cols)
        throw EInvalidCol(QStringLiteral("Can't sort on first column"));
    // Only the first key must name a column; a negative second or third column means no such key.
    if (sortSpec.Col2 >= cols)
        throw EInvalidCol(QStringLiteral("Can't sort on second column"));
    if (sortSpec.Col3 >= cols)
        throw EInvalidCol(QStringLiteral("Can't sort on third column"));

    m_cols[0] = sortSpec.Col1;
    m_cols[1] = sortSpec.Col2 < 0 ? -1 : sortSpec.Col2;
    m_cols[2] = sortSpec.Col3 < 0 ? -1 : sortSpec.Col3;
    m_kinds[0] = sortSpec.Kind1;
    m_kinds[1] = sortSpec.Kind2;
    m_kinds[2] = sortSpec.Kind3;
    m_descending[0] = sortSpec.Descending1;
    m_descending[1] = sortSpec.Descending2;
    m_descending[2] = sortSpec.Descending3;
    m_matchCase[0] = m_matchCase[1] = m_matchCase[2] = sortSpec.MatchCase1;

    int keyCount = 1;
    // Keys count only while their columns follow without a gap. Example: Col1 2, Col2 -1 and Col3
    // 4 give one key, and column 4 is not used.
    while (keyCount < 3 && m_cols[keyCount] >= 0)
        ++keyCount;
    const auto rowCount = static_cast<size_t>(dataRows);
    // Keys are built once per row and key, so the comparison does not parse cells again on each of
    // its calls.
    std::vector<std::vector<TCellKey>> keys(static_cast<size_t>(keyCount), std::vector<TCellKey>(rowCount));
    for (int k = 0; k < keyCount; ++k) {
        for (int r = 0; r < dataRows; ++r)
            keys[size_t(k)][size_t(r)] = MakeKey(model.Cell(m_cols[k], r + fixedRows), m_kinds[k], m_matchCase[k]);
    }

    std::vector<int> order(rowCount);
    std::iota(order.begin(), order.end(), 0);
    // Rows with equal keys return false, and stable_sort keeps them in their present order; the
    // descending flag flips the sign of its own key only.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (int k = 0; k < keyCount; ++k) {
            int c = CompareKeys(keys[size_t(k)][size_t(a)], keys[size_t(k)][size_t(b)]);
            if (m_descending[k])
                c = -c;
            if (c != 0)
                return c < 0;
        }
        return false;
    });

    // order holds positions counted from the first data row, hence the fixedRows offset.
    model.PermuteRows(fixedRows, order);
}
