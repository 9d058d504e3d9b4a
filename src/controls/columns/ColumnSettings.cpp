/*
 * Keeps the column presets in memory and moves them to and from two diary tables.
 * ColumnSettingNames has one row per preset id and name, and ColumnSettings has one row per
 * visible column, stored as its identifier text under the preset id. A database must be set before
 * Save, and Load replaces the whole list. Deleted presets keep their place with id -1 and are
 * skipped by lookups, counts and Save, while the current id moves to a live neighbour. Load, Add
 * and Change each force the Id column into the preset's set.
 */
#include "ColumnSettings.h"
#include "Database.h"
#include "IntegerList.h"
#include "TextLength.h"
#include "VitrakExceptions.h"

#include <array>

namespace
{
QString code(int n)
{
    // Example: code(4) gives "ColumnSettings 04", with the number zero-padded to two digits.
    return QStringLiteral("ColumnSettings %1").arg(n, 2, 10, QLatin1Char('0'));
}

const std::array<QString, ActivityColumnCount>& identifiers()
{
    // Built once on first use. Each identifier sits at its column id; for example, id 13
    // (ciKmLapTime1 + 2) is "cLapDistTime3".
    static const std::array<QString, ActivityColumnCount> ids = [] {
        std::array<QString, ActivityColumnCount> t;
        const char* fixed[] = {"cDate", "cAct", "cPlace", "cDistance", "cTime", "cDistTime", "cSpeed"};
        for (int i = 0; i < 7; ++i)
            t[size_t(i)] = QString::fromLatin1(fixed[i]);
        for (int n = 1; n <= LapColumnCount; ++n) {
            t[size_t(ciLapTime1 + n - 1)] = QStringLiteral("cLapTime%1").arg(n);
            t[size_t(ciKmLapTime1 + n - 1)] = QStringLiteral("cLapDistTime%1").arg(n);
            t[size_t(ciLapAverage1 + n - 1)] = QStringLiteral("cLapSpeed%1").arg(n);
        }
        t[ciTemp] = QStringLiteral("cTemp");
        t[ciPerformance] = QStringLiteral("cPerf");
        t[ciGame] = QStringLiteral("cGame");
        t[ciExerciseProgram] = QStringLiteral("cExerciseProg");
        for (int n = 1; n <= ExerciseColumnCount; ++n)
            t[size_t(ciExercise1 + n - 1)] = QStringLiteral("cExercise%1").arg(n);
        const char* rest[] = {"cWeight",   "cOther",    "cPar",           "cStroke",  "cScore",
                              "cHCP",      "cNewHCP",   "cCardioMeasure", "cCalorie", "cRestPulse",
                              "cMaxpulse", "cAvgPulse", "cComment",       "cId"};
        // Ids 43..56 are assigned in order, so rest must follow the enum from ciWeight onward.
        for (int i = 0; i < 14; ++i)
            t[size_t(ciWeight + i)] = QString::fromLatin1(rest[i]);
        return t;
    }();
    return ids;
}
} // namespace

QString TColumnSettings::PresetIdentifier(int columnId)
{
    return columnId >= 0 && columnId < ActivityColumnCount ? identifiers()[size_t(columnId)] : QString();
}

QString TColumnSettings::CleanName(const QString& name)
{
    // Example: " &Run\tfast " becomes "Run fast". A name that ends up empty becomes "X", and the
    // result is cut to 30 characters.
    QString clean = name;
    clean.remove(QLatin1Char('&'));
    clean.replace(QLatin1Char('\n'), QLatin1Char(' '));
    clean.replace(QLatin1Char('\t'), QLatin1Char(' '));
    clean.remove(QLatin1Char('\r'));
    clean = clean.trimmed();
    if (clean.isEmpty())
        clean = QStringLiteral("X");
    return TextLength::Left(clean, MaxNameLength);
}

void TColumnSettings::SetDatabase(TDatabase* database)
{
    if (!database)
        throw EColumnSettings(code(1));
    // If Open throws, the exception propagates and m_database keeps its old value.
    if (!database->Connected()) {
        // Only checks that the diary can be reached; the connection belongs to the caller.
        database->Open();
        database->Close();
    }
    m_database = database;
}

int TColumnSettings::positionOf(int id) const
{
    // Ids of 0 or below are never found, which hides deleted presets from every lookup.
    if (id <= 0)
        return -1;
    for (int i = 0; i < m_sets.size(); ++i)
        if (m_sets[i].ColumnId == id)
            return i;
    return -1;
}

void TColumnSettings::Load()
{
    m_sets.clear();
    m_currentId = -1;
    try {
        TQuery q(m_database);
        // The list comes back in name order, so the current preset after loading is the last one
        // by name.
        q.SQL() << QStringLiteral("select ColumnId, ColumnSettingName from ColumnSettingNames")
                << QStringLiteral("order by ColumnSettingName");
        q.Open();
        for (; !q.Eof(); q.Next()) {
            TColumnSet set;
            set.ColumnId = int(q.FieldAsInteger(QStringLiteral("ColumnId")));
            set.Name = q.FieldAsString(QStringLiteral("ColumnSettingName")).trimmed();
            m_sets.append(set);
        }
        q.Close();
        for (TColumnSet& set : m_sets) {
            q.Clear();
            q.SQL() << QStringLiteral("select ColumnSetting from ColumnSettings")
                    << QStringLiteral("where ColumnId = :id");
            q.SetParamInteger(QStringLiteral("id"), set.ColumnId);
            q.Open();
            QStringList names;
            for (; !q.Eof(); q.Next())
                names << q.FieldAsString(QStringLiteral("ColumnSetting")).trimmed();
            q.Close();
            NamesToSet(&names, set.Columns);
            set.Columns.set(ciId);
        }
    } catch (...) {
        // A failed load leaves an empty list with no current preset, and the error still reaches
        // the caller.
        m_sets.clear();
        throw;
    }
    if (!m_sets.isEmpty())
        m_currentId = m_sets.last().ColumnId;
}

void TColumnSettings::DeleteAll()
{
    TQuery q(m_database);
    q.SQL() << QStringLiteral("delete from ColumnSettings");
    q.ExecSQL();
    q.Clear();
    q.SQL() << QStringLiteral("delete from ColumnSettingNames");
    q.ExecSQL();
}

void TColumnSettings::Save()
{
    if (!m_database)
        throw EColumnSettings(code(1));
    Transacted(m_database, [&] {
        // The tables are cleared inside the transaction, so presets marked -1 disappear from the
        // diary here.
        DeleteAll();
        TQuery q(m_database);
        for (const TColumnSet& set : std::as_const(m_sets)) {
            if (set.ColumnId <= 0)
                continue;
            q.Clear();
            q.SQL() << QStringLiteral("insert into ColumnSettingNames (ColumnId, ColumnSettingName)")
                    << QStringLiteral("values (:id, :name)");
            q.SetParamInteger(QStringLiteral("id"), set.ColumnId);
            // Names are cut again because Load keeps stored names without CleanName.
            q.SetParamString(QStringLiteral("name"), TextLength::Left(set.Name, MaxNameLength));
            q.ExecSQL();
            QStringList names;
            SetToNames(set.Columns, &names);
            for (const QString& name : std::as_const(names)) {
                q.Clear();
                q.SQL() << QStringLiteral("insert into ColumnSettings (ColumnId, ColumnSetting)")
                        << QStringLiteral("values (:id, :setting)");
                q.SetParamInteger(QStringLiteral("id"), set.ColumnId);
                q.SetParamString(QStringLiteral("setting"), name);
                q.ExecSQL();
            }
        }
    });
}

void TColumnSettings::Add(int id, const QString& name, TColumnIdSet columns)
{
    if (id <= 0)
        throw EColumnSettings(code(5));
    if (positionOf(id) >= 0)
        throw EColumnSettingsMultipleId(code(4));
    columns.set(ciId);
    m_sets.append(TColumnSet{id, CleanName(name), columns});
    // The new preset becomes the current one.
    m_currentId = id;
}

void TColumnSettings::Get(int id, QString& name, TColumnIdSet& columns) const
{
    const int pos = positionOf(id);
    if (pos < 0)
        throw EColumnSettingsNoId(code(3));
    name = m_sets[pos].Name;
    columns = m_sets[pos].Columns;
}

void TColumnSettings::Change(int id, const QString& name, TColumnIdSet columns)
{
    const int pos = positionOf(id);
    if (pos < 0)
        throw EColumnSettingsNoId(code(6));
    columns.set(ciId);
    m_sets[pos].Name = CleanName(name);
    m_sets[pos].Columns = columns;
}

void TColumnSettings::Delete(int id)
{
    const int pos = positionOf(id);
    if (pos < 0)
        throw EColumnSettingsNoId(code(9));
    // The preset is marked rather than removed, so positions of the other presets stay put.
    m_sets[pos].ColumnId = -1;
    m_currentId = -1;
    // The nearest earlier live preset becomes current, else the nearest later one, else none.
    // Example: ids 2, 5, 7 and deleting 5 makes 2 current.
    for (int i = pos - 1; i >= 0 && m_currentId < 0; --i)
        if (m_sets[i].ColumnId > 0)
            m_currentId = m_sets[i].ColumnId;
    for (int i = pos + 1; i < m_sets.size() && m_currentId < 0; ++i)
        if (m_sets[i].ColumnId > 0)
            m_currentId = m_sets[i].ColumnId;
}

void TColumnSettings::SetCurrent(int id)
{
    if (id <= 0)
        throw EColumnSettings(code(5));
    if (positionOf(id) < 0)
        throw EColumnSettingsNoId(code(10));
    m_currentId = id;
}

int TColumnSettings::NextId() const
{
    // Marked presets count as -1, so their old ids can be handed out again. Example: ids 3 and 4
    // with 4 deleted give 4, and an empty list gives 1.
    int highest = 0;
    for (const TColumnSet& set : m_sets)
        highest = std::max(highest, set.ColumnId);
    return highest + 1;
}

int TColumnSettings::LiveCount() const
{
    int n = 0;
    for (const TColumnSet& set : m_sets)
        n += set.ColumnId > 0 ? 1 : 0;
    return n;
}

void TColumnSettings::ListIds(TIntegerList* list) const
{
    if (!list)
        throw EColumnSettings(code(2));
    list->Clear();
    for (const TColumnSet& set : m_sets)
        if (set.ColumnId > 0)
            list->Add(set.ColumnId);
}

bool TColumnSettings::Exists(int id) const
{
    return positionOf(id) >= 0;
}

void TColumnSettings::SetToNames(const TColumnIdSet& columns, QStringList* list)
{
    if (!list)
        throw EColumnSettings(code(7));
    list->clear();
    // Names come out in column-id order, whatever order the bits were set in.
    for (int id = 0; id < ActivityColumnCount; ++id)
        if (columns.test(size_t(id)))
            list->append(PresetIdentifier(id));
}

void TColumnSettings::NamesToSet(const QStringList* list, TColumnIdSet& columns)
{
    if (!list)
        throw EColumnSettings(code(8));
    columns.reset();
    const auto& ids = identifiers();
    // Duplicate names set the same bit once, and names matching no identifier are skipped.
    for (const QString& name : *list)
        for (int id = 0; id < ActivityColumnCount; ++id)
            if (ids[size_t(id)] == name)
                columns.set(size_t(id));
}
