/*
 * Keeps one database's goals in memory as owned goal objects and mirrors them to the Goal table.
 * Load replaces the list with the table's rows, each built by MakeGoal from its stored type and
 * marked stored. NewGoal, RenameGoal, SetGoal and MarkDeleted change only the list, and each
 * goal's state records whether it is new, stored or marked for deletion. Save turns those states
 * into inserts, updates and deletes inside one transaction, then drops the deleted goals and marks
 * the rest stored. Every per-goal call finds its goal by number through goal, and SetDatabase
 * empties the list, so the new database's goals appear only after Load.
 */
#include "Goals.h"

#include "ActivityName.h"
#include "Classhie.h"
#include "Database.h"
#include "DbMisc.h"
#include "IntegerList.h"

#include <QDate>
#include <algorithm>
#include <cmath>

namespace {
// Codes are padded to two digits: Error(4) gives "Goals 04".
EGoals Error(int number)
{
    return EGoals(QStringLiteral("Goals %1").arg(number, 2, 10, QLatin1Char('0')));
}
} // namespace

// One query object serves both Load and Save; SetDatabase points it at the current database.
TGoals::TGoals() : m_query(std::make_unique<TQuery>()) {}

TGoals::~TGoals() = default;

void TGoals::SetDatabase(TDatabase* database)
{
    m_database = database;
    m_query->SetDatabase(database);
    // Without this, Save would write the previous database's goals into the new one.
    m_goals.clear();
}

// A linear search by GoalNr. It returns a mutable goal from a const method because the list holds
// the goals through unique_ptr. An unknown number throws "Goals 01", the same code Save uses when
// no database is set.
TGoal& TGoals::goal(int nr) const
{
    for (const auto& g : m_goals)
        if (g->GoalNr == nr)
            return *g;
    throw Error(1);
}

std::unique_ptr<TGoal> TGoals::MakeGoal(int type)
{
    switch (type) {
    case gtWeek:
        return std::make_unique<TWeekGoal>();
    case gtMonth:
        return std::make_unique<TMonthGoal>();
    case gtWeight:
        return std::make_unique<TWeightGoal>();
    default:
        return nullptr;
    }
}

// Rows are collected in a local vector that replaces m_goals only after the last row. A throw part
// way through therefore leaves the old list in place, and the query is closed before that throw.
void TGoals::Load()
{
    TQuery& q = *m_query;
    q.Clear();
    q.SQL() << QStringLiteral("select GoalNr, GoalName, ActivityShortName, GoalType, GoalFromDate, GoalToDate,")
            << QStringLiteral(" GoalAmount, GoalAmountType, GoalComment") << QStringLiteral("from Goal")
            << QStringLiteral("order by GoalNr");
    std::vector<std::unique_ptr<TGoal>> goals;
    for (q.Open(); !q.Eof(); q.Next()) {
        // The stored GoalType picks the goal's class; it is not copied into a field, because Save
        // reads the type back through GoalType().
        std::unique_ptr<TGoal> g = MakeGoal(int(q.FieldAsInteger(QStringLiteral("GoalType"))));
        if (!g) {
            q.Close();
            throw Error(4);
        }
        g->GoalNr = int(q.FieldAsInteger(QStringLiteral("GoalNr")));
        g->GoalName = GetFieldText(&q, QStringLiteral("GoalName"), dvkText);
        g->ActivityShortName = GetFieldText(&q, QStringLiteral("ActivityShortName"), dvkText);
        g->GoalFromDate = GetFieldText(&q, QStringLiteral("GoalFromDate"), dvkDate);
        g->GoalToDate = GetFieldText(&q, QStringLiteral("GoalToDate"), dvkDate);
        g->GoalAmount = GetFieldText(&q, QStringLiteral("GoalAmount"), dvkFloat);
        g->GoalAmountType = quint8(q.FieldAsInteger(QStringLiteral("GoalAmountType")));
        g->GoalComment = GetFieldText(&q, QStringLiteral("GoalComment"), dvkText);
        // Loaded rows count as stored, so Save updates them instead of inserting them again.
        g->State = gsStored;
        goals.push_back(std::move(g));
    }
    q.Close();
    m_goals = std::move(goals);
}

// The number is one above the highest in the list, marked goals included, so a number is not
// reused before Save. For example, goals 1, 3 and 7 give 8, and an empty list gives 1. Only the
// list is consulted, not the table.
int TGoals::NewGoal(const QString& name, int type)
{
    std::unique_ptr<TGoal> g = MakeGoal(type);
    if (!g)
        throw Error(2);
    int highest = 0;
    for (const auto& other : m_goals)
        highest = std::max(highest, other->GoalNr);
    g->GoalNr = highest + 1;
    g->GoalName = CleanName(name);
    g->State = gsNew;
    m_goals.push_back(std::move(g));
    return highest + 1;
}

// Removes '&' and carriage returns, turns line feeds and tabs into spaces, and cuts the result to
// TGoal::MaxNameLength. For example, "A&B\r\nC" becomes "AB C". Blankness is tested on the trimmed
// text, but a non-blank name keeps its outer spaces.
QString TGoals::CleanName(const QString& text)
{
    QString name = text;
    name.remove(QLatin1Char('&'));
    name.remove(QLatin1Char('\r'));
    name.replace(QLatin1Char('\n'), QLatin1Char(' '));
    name.replace(QLatin1Char('\t'), QLatin1Char(' '));
    if (name.trimmed().isEmpty())
        name = QStringLiteral("X");
    return name.left(TGoal::MaxNameLength);
}

void TGoals::RenameGoal(int nr, const QString& name)
{
    goal(nr).GoalName = CleanName(name);
}

// Only a flag: the row is deleted, and the goal dropped from the list, at the next Save.
void TGoals::MarkDeleted(int nr)
{
    goal(nr).State = gsDeleted;
}

bool TGoals::IsDeleted(int nr) const
{
    return goal(nr).State == gsDeleted;
}

void TGoals::GetGoalList(TIntegerList& numbers, QStringList& names) const
{
    numbers.Clear();
    names.clear();
    for (const auto& g : m_goals) {
        numbers.Add(g->GoalNr);
        names << g->GoalName;
    }
}

void TGoals::SetGoal(int nr, const QString& kindName, const QString& comment, int amountType, const QString& amount,
                     const QString& toDate, const QString& fromDate)
{
    TGoal& g = goal(nr);
    // A blank amount is handed on as "1".
    const QString given = amount.trimmed().isEmpty() ? QStringLiteral("1") : amount;
    g.SetData(m_names, m_factory, comment, amountType, given, toDate, fromDate, kindName, m_courses);
    // The activity the goal holds after SetData is pointed at the goals' database.
    g.Activity()->SetDatabase(m_database);
}

void TGoals::GetGoal(int nr, TGoalItem& item) const
{
    const TGoal& g = goal(nr);
    // SetNames must have been called first, otherwise "Goals 03".
    if (!m_names)
        throw Error(3);
    g.GetItem(item, *m_names);
}

// FollowUp fills the values, then this pass takes their minimum and maximum (both 0 when there are
// none) and counts entries whose percent is exactly 100. Percents.value gives 0 past its end. The
// share divides by item.Count, not by the number of values: 1 of 8 gives 12.5, which becomes 12,
// and 3 of 8 gives 37.5, which becomes 38.
void TGoals::GetFollowUp(int nr, TGoalFollowUpItem& item) const
{
    goal(nr).FollowUp(item);
    item.MaxValue = 0;
    item.MinValue = 0;
    int reached = 0;
    for (qsizetype i = 0; i < item.Values.size(); ++i) {
        const double value = item.Values[i];
        item.MaxValue = i == 0 ? value : std::max(item.MaxValue, value);
        item.MinValue = i == 0 ? value : std::min(item.MinValue, value);
        if (item.Percents.value(i) == 100)
            ++reached;
    }
    // Rounded to the nearest whole number, a half to the even one.
    item.ReachedPercent = item.Count > 0 ? int(std::nearbyint(reached * 100.0 / item.Count)) : 0;
}

void TGoals::Save()
{
    // Checked before the transaction opens, so nothing is written and no state changes.
    if (!m_database)
        throw Error(1);
    Transacted(m_database, [this] {
        // From the last goal to the first, as the rows were written before; the list itself
        // changes only once every row is written.
        for (auto it = m_goals.rbegin(); it != m_goals.rend(); ++it) {
            const TGoal& g = **it;
            const QString nr = QString::number(g.GoalNr);
            TQuery& q = *m_query;
            q.Clear();
            switch (g.State) {
            case gsNew:
                q.SQL() << QStringLiteral("insert into Goal")
                        << QStringLiteral(
                               "(GoalNr, GoalName, ActivityShortName, GoalType, GoalFromDate, GoalToDate,")
                        << QStringLiteral(" GoalAmount, GoalAmountType, GoalComment)") << QStringLiteral("values( ");
                // Each value goes in as a named parameter of its kind. The separators build the
                // values list: commas between the items and ')' after the last.
                AddValueItem(&q, QStringLiteral("glnr"), dvkInteger, QLatin1Char(','), false, nr);
                AddValueItem(&q, QStringLiteral("glname"), dvkText, QLatin1Char(','), false, g.GoalName);
                AddValueItem(&q, QStringLiteral("actname"), dvkText, QLatin1Char(','), false, g.ActivityShortName);
                AddValueItem(&q, QStringLiteral("gltype"), dvkInteger, QLatin1Char(','), false,
                             QString::number(g.GoalType()));
                AddValueItem(&q, QStringLiteral("glfdate"), dvkDate, QLatin1Char(','), false, g.GoalFromDate);
                AddValueItem(&q, QStringLiteral("gltdate"), dvkDate, QLatin1Char(','), false, g.GoalToDate);
                AddValueItem(&q, QStringLiteral("glam"), dvkFloat, QLatin1Char(','), false, g.GoalAmount);
                AddValueItem(&q, QStringLiteral("glamtype"), dvkInteger, QLatin1Char(','), false,
                             QString::number(g.GoalAmountType));
                AddValueItem(&q, QStringLiteral("glcom"), dvkText, QLatin1Char(')'), false, g.GoalComment);
                q.ExecSQL();
                break;
            case gsStored:
                q.SQL() << QStringLiteral("update Goal set");
                // Every stored goal is rewritten on each Save, changed or not. GoalNr and the type
                // are never updated. The last item's separator is a space, so no comma comes
                // before the where clause.
                AddSetItem(&q, QStringLiteral("GoalName"), QStringLiteral("glname"), QStringLiteral(","), false,
                           g.GoalName, dvkText);
                AddSetItem(&q, QStringLiteral("ActivityShortName"), QStringLiteral("actname"), QStringLiteral(","),
                           false, g.ActivityShortName, dvkText);
                AddSetItem(&q, QStringLiteral("GoalFromDate"), QStringLiteral("glfdate"), QStringLiteral(","), false,
                           g.GoalFromDate, dvkDate);
                AddSetItem(&q, QStringLiteral("GoalToDate"), QStringLiteral("gltdate"), QStringLiteral(","), false,
                           g.GoalToDate, dvkDate);
                AddSetItem(&q, QStringLiteral("GoalAmount"), QStringLiteral("glam"), QStringLiteral(","), false,
                           g.GoalAmount, dvkFloat);
                AddSetItem(&q, QStringLiteral("GoalAmountType"), QStringLiteral("glamtype"), QStringLiteral(","),
                           false, QString::number(g.GoalAmountType), dvkInteger);
                AddSetItem(&q, QStringLiteral("GoalComment"), QStringLiteral("glcom"), QStringLiteral(" "), false,
                           g.GoalComment, dvkText);
                q.SQL() << QStringLiteral("where GoalNr = :glnr");
                q.SetParamInteger(QStringLiteral("glnr"), g.GoalNr);
                q.ExecSQL();
                break;
            case gsDeleted:
                q.SQL() << QStringLiteral("delete from Goal") << QStringLiteral("where GoalNr = :glnr");
                q.SetParamInteger(QStringLiteral("glnr"), g.GoalNr);
                q.ExecSQL();
                break;
            // Any other state writes nothing.
            default:
                break;
            }
        }
    });
    // Reached only once Transacted has returned, so an exception from it skips this cleanup and
    // leaves the list and its states for another try.
    std::erase_if(m_goals, [](const std::unique_ptr<TGoal>& g) { return g->State == gsDeleted; });
    for (const auto& g : m_goals)
        g->State = gsStored;
}
