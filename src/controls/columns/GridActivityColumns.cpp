/*
 * Builds the fixed catalogue of activity columns: fixed fields, three blocks of lap columns, the
 * exercise columns, the golf and pulse fields and a hidden Id. It then lays the visible ones onto
 * a grid and reads their widths back by column id. Exercise columns get their titles from the
 * exercise settings, while the registry names captured at build time stay the same. SetColumns
 * must come before every other call, SetGrid before ApplyToGrid and ReadWidths, and
 * ApplyExerciseNames also needs the exercises and their settings. Each missing one raises
 * EGridActivityColumns with its own code.
 */
#include "GridActivityColumns.h"
#include "ActivityName.h"
#include "ColumnGrid.h"
#include "ExerciseColumnSettings.h"
#include "Exercises.h"
#include "LumoTexts.h"
#include "VitrakExceptions.h"

namespace
{
QString code(int n)
{
    return QStringLiteral("GridActivityColumns %1").arg(n, 2, 10, QLatin1Char('0'));
}

// A carriage return breaks a heading into lines; DefaultWidth splits on it to measure each line.
const QChar CR = QLatin1Char('\r');

QString exerciseTitle(const QString& name)
{
    // For example, "Bänkpress" becomes "Bänkpress\r (kg)", a two-line heading.
    return name + CR + QStringLiteral(" (kg)");
}
} // namespace

void TGridActivityColumns::needTable(int codeNr) const
{
    if (!m_columns)
        throw EGridActivityColumns(code(codeNr));
}

void TGridActivityColumns::BuildColumns()
{
    // Clearing first lets the catalogue be built again without doubling its columns.
    needTable(1);
    m_columns->Clear();
    struct Def {
        const char* name;
        QString title;
        int type;
        const char* format;
        bool text; // sorted as text, aligned left
    };
    // A definition's position in this list becomes the column's index and id. The order must
    // therefore match the ci constants used in nameOf and the special cases below.
    QList<Def> defs = {
        {"Date", QStringLiteral("Datum"), ctDate, "yyyy-mm-dd", false},
        {"Activity", QStringLiteral("Aktivitet"), ctText, "", true},
        {"Place", QStringLiteral("Plats"), ctText, "", true},
        {"Distance", QStringLiteral("Distans\r (km)"), ctDistance, "", false},
        {"Duration", QStringLiteral("Tid\r (min)"), ctDuration, "", false},
        {"KmTime", QStringLiteral("Kilometertid\r (min/km)"), ctKmTime, "nn:ss", false},
        {"Speed", QStringLiteral("Hastighet\r (km/tim)"), ctSpeed, "", false},
    };
    // The three lap blocks are added unnamed, and nameOf derives their names from their positions.
    for (int n = 1; n <= LapColumnCount; ++n)
        defs.append({nullptr, QStringLiteral("Mellantid %1\r (min)").arg(n), ctDuration, "", false});
    for (int n = 1; n <= LapColumnCount; ++n)
        defs.append({nullptr, QStringLiteral("Kilometertid %1\r (min/km)").arg(n), ctKmTime, "nn:ss", false});
    for (int n = 1; n <= LapColumnCount; ++n)
        defs.append({nullptr, QStringLiteral("Hastighet %1\r (km/tim)").arg(n), ctSpeed, "", false});
    defs.append({"Temp", QStringLiteral("Temperatur\r (º)"), ctTemperature, "#0.0", false});
    defs.append({"Performance", QStringLiteral("Prestation"), ctText, "", true});
    defs.append({"Game", QStringLiteral("Match"), ctText, "", true});
    defs.append({"ExerciseProgram", QStringLiteral("Program"), ctText, "", true});
    // Exercise columns start with generic titles, which ApplyExerciseNames later replaces.
    for (int n = 1; n <= ExerciseColumnCount; ++n)
        defs.append({nullptr, QStringLiteral("Övning%1\r (kg)").arg(n), ctWeight, "##0.0", false});
    defs.append({"Weight", QStringLiteral("Vikt\r (kg)"), ctWeight, "##0.00", false});
    defs.append({"Other", QStringLiteral("Detaljerad aktivitet"), ctText, "", true});
    defs.append({"Par", QStringLiteral("Par\r (slag)"), ctCount, "", false});
    defs.append({"Stroke", QStringLiteral("Slag\r (slag)"), ctCount, "", false});
    defs.append({"Score", QStringLiteral("Poäng"), ctCount, "", false});
    defs.append({"HCP", QStringLiteral("HCP\r (HCP)"), ctHandicap, "#0.0", false});
    defs.append({"NewHCP", QStringLiteral("Nytt HCP\r (HCP)"), ctHandicap, "#0.0", false});
    defs.append({"CardioMeasure", QStringLiteral("Konditionsvärde"), ctCount, "#0.0", false});
    defs.append({"Calorie", QStringLiteral("Förbränning\r (kcal)"), ctCount, "", false});
    defs.append({"RestPulse", QStringLiteral("Vilopuls\r (puls)"), ctCount, "", false});
    defs.append({"MaxPulse", QStringLiteral("Maxpuls\r (puls)"), ctCount, "", false});
    defs.append({"AveragePulse", QStringLiteral("Medelpuls\r (puls)"), ctCount, "", false});
    defs.append({"Comment", QStringLiteral("Kommentar"), ctText, "", true});
    // The Id column has no title.
    defs.append({"Id", QString(), ctText, "", false});

    // Names an unnamed definition by the range its index falls in: ciLapTime1 + 2 gives
    // "LapTime3". Any other unnamed index is taken as an exercise column, so ciExercise1 gives
    // "Exercise1".
    const auto nameOf = [](int index) -> QString {
        if (index >= ciLapTime1 && index < ciLapTime1 + LapColumnCount)
            return QStringLiteral("LapTime%1").arg(index - ciLapTime1 + 1);
        if (index >= ciKmLapTime1 && index < ciKmLapTime1 + LapColumnCount)
            return QStringLiteral("KmLapTime%1").arg(index - ciKmLapTime1 + 1);
        if (index >= ciLapAverage1 && index < ciLapAverage1 + LapColumnCount)
            return QStringLiteral("LapAverage%1").arg(index - ciLapAverage1 + 1);
        return QStringLiteral("Exercise%1").arg(index - ciExercise1 + 1);
    };
    for (int i = 0; i < defs.size(); ++i) {
        const Def& d = defs[i];
        TActivityColumn c;
        // Starting from the shared defaults means only what differs is set here.
        TActivityColumns::ResetColumn(c);
        c.Name = d.name ? QString::fromLatin1(d.name) : nameOf(i);
        c.Title = d.title;
        c.ColType = d.type;
        c.Format = QString::fromLatin1(d.format);
        c.Index = i;
        c.ColumnId = i;
        // Text columns get sort kind 0 and alignment 1; the date column below gets sort kind 2 and
        // also alignment 1.
        if (d.text) {
            c.SortKind = 0;
            c.Alignment = 1;
        }
        if (i == ciDate) {
            c.SortKind = 2;
            c.Alignment = 1;
            c.UnitText = QStringLiteral("Datum");
        }
        if (i == ciId) {
            // Holds the session number; shown only once a preset is applied, one pixel wide.
            c.Visible = false;
            c.UnitText = QStringLiteral("Id");
        }
        m_columns->Add(c);
    }
    // Registry names are captured here, one per catalogue position. ApplyExerciseNames later
    // clears exercise columns' names, but RegistryName keeps returning what was taken now, and
    // QList::value gives an empty text for an unknown id.
    m_registryNames.clear();
    for (const TActivityColumn& c : m_columns->Columns())
        m_registryNames << c.Name;
}

QStringList TGridActivityColumns::TypicalTexts(const TActivityColumn& column)
{
    // Particular columns are matched by id first; any column not listed falls through to its type
    // below.
    switch (column.ColumnId) {
    case ciDate:
        return {QStringLiteral("0000-00-00")};
    case ciActivity: {
        QStringList names;
        // Every known activity's default name is a candidate, so the widest of them sets the
        // width.
        for (const TActivityCode& code : TActivityNames::KnownCodes())
            names << code.DefaultName;
        return names;
    }
    case ciPerformance:
        return FeelingTexts;
    // Free texts have no widest value; these are as long as such texts usually are.
    case ciGame:
        return {QStringLiteral("Hammarby - AIK")};
    case ciExerciseProgram:
        return {QStringLiteral("Överkropp och ben")};
    case ciOther:
        return {QStringLiteral("Orientering")};
    case ciComment:
        return {QStringLiteral("Lätt distanspass i skogen")};
    case ciId:
        return {};
    default:
        break;
    }
    // Digits are equally wide in the fonts a grid uses, so zeros stand for any value.
    switch (column.ColType) {
    case ctDuration:
    case ctDistance:
    case ctWeight:
        return {QStringLiteral("000.00")};
    case ctKmTime:
    case ctSpeed:
        return {QStringLiteral("00.00")};
    case ctTemperature:
    case ctHandicap:
        return {QStringLiteral("-00.0")};
    case ctCount:
        return {QStringLiteral("0000")};
    // Types not listed, such as plain text columns without a case above, give no sample, so only
    // their heading sets their width.
    default:
        return {};
    }
}

int TGridActivityColumns::DefaultWidth(const TActivityColumn& column, const TTextWidth& headingWidth,
                                       const TTextWidth& cellWidth)
{
    // A heading is centred beside the sort arrow, which takes the last 10 pixels of the cell; a
    // value keeps 2 pixels to either edge.
    constexpr int HeadingRoom = 14;
    constexpr int CellRoom = 6;
    // The widest of each trimmed heading line plus 14 and each typical text plus 6 wins. For
    // example, "Tid" at 20 pixels, "(min)" at 30 and "000.00" at 40 give max(34, 44, 46) = 46.
    int width = 0;
    for (const QString& line : column.Title.split(CR))
        width = std::max(width, headingWidth(line.trimmed()) + HeadingRoom);
    for (const QString& text : TypicalTexts(column))
        width = std::max(width, cellWidth(text) + CellRoom);
    // Only the first three catalogue positions have floors; a measured 60 at index 1 returns 100.
    switch (column.Index) {
    case 0:
        return std::max(width, 75);
    case 1:
        return std::max(width, 100);
    case 2:
        return std::max(width, 120);
    default:
        return width;
    }
}

void TGridActivityColumns::ApplyToGrid()
{
    if (!m_grid)
        throw EGridActivityColumns(code(2));
    needTable(3);
    // The grid is widened first so each heading set below lands on an existing column, then cut to
    // exactly the visible count.
    m_grid->SetColCount(100);
    m_gridIds.clear();
    int col = 0;
    for (const TActivityColumn& c : m_columns->Columns()) {
        if (!c.Visible)
            continue;
        m_grid->SetHeading(col, c.Title);
        m_grid->SetColWidth(col, c.Width);
        m_grid->SetColSortKind(col, c.SortKind);
        m_grid->SetColAlignment(col, c.Alignment);
        // m_gridIds maps each grid position to the catalogue id it shows; ReadWidths and
        // GridColumnIds rely on it matching this layout.
        m_gridIds.append(c.ColumnId);
        ++col;
    }
    m_grid->SetColCount(m_columns->VisibleCount());
    // Sort directions are reset because a position may now show a different column.
    m_grid->ResetSortDirections();
}

void TGridActivityColumns::ReadWidths()
{
    if (!m_grid)
        throw EGridActivityColumns(code(4));
    needTable(5);
    // Only positions present both in the grid and in the last layout are read, which covers a grid
    // whose column count changed since ApplyToGrid.
    const int n = std::min(m_grid->ColCount(), int(m_gridIds.size()));
    for (int col = 0; col < n; ++col) {
        // GetById returns a copy, and the new width is stored with Update.
        TActivityColumn c = m_columns->GetById(m_gridIds[col]);
        if (c.ColumnId == ciId)
            continue; // always one pixel; its stored width stays
        c.Width = m_grid->ColWidth(col);
        m_columns->Update(c);
    }
}

void TGridActivityColumns::ApplyExerciseNames()
{
    needTable(6);
    if (!m_exercises)
        throw EGridActivityColumns(code(7));
    if (!m_exerciseSettings)
        throw EGridActivityColumns(code(8));
    for (int n = 1; n <= ExerciseColumnCount; ++n) {
        // Exercise column n has id ciExercise1 + n - 1.
        TActivityColumn c = m_columns->GetById(ciExercise1 + n - 1);
        const int id = m_exerciseSettings->Assignment(n);
        QString name;
        // An unassigned or unknown exercise, or one with an empty name, falls back to the generic
        // title, for example "Övning3\r (kg)" for column 3.
        if (id != -1 && m_exercises->Exists(id))
            name = m_exercises->GetName(id);
        c.Title = exerciseTitle(name.isEmpty() ? QStringLiteral("Övning%1").arg(n) : name);
        // Clearing the name does not move the stored width, because RegistryName still returns the
        // name taken at build time.
        c.Name.clear();
        m_columns->Update(c);
    }
    // The grid is laid out again only when one is set, so titles can be prepared without a grid.
    if (m_grid)
        ApplyToGrid();
}

void TGridActivityColumns::WriteTitles(TColumnGrid* grid) const
{
    if (!grid)
        throw EGridActivityColumns(code(9));
    needTable(9);
    // Writes every catalogue column, hidden ones included, to the given grid and leaves m_gridIds
    // as it was.
    grid->SetColCount(m_columns->Count());
    int col = 0;
    for (const TActivityColumn& c : m_columns->Columns())
        grid->SetHeading(col++, c.Title);
}

void TGridActivityColumns::ApplyPreset(const TColumnIdSet& columns)
{
    needTable(3);
    for (TActivityColumn c : m_columns->Columns()) {
        // Visibility follows the preset's bit at each column id, so a preset can show the Id
        // column that BuildColumns hides.
        c.Visible = columns.test(size_t(c.ColumnId));
        m_columns->Update(c);
    }
    ApplyToGrid();
}
