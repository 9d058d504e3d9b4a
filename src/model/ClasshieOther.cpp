/*
 * Stores, loads and searches three session kinds: workouts, body measurements and free-text other
 * sessions, each in its own table keyed by the session number. Setters normalise texts before they
 * are stored (repetitions, weights, decimals), so what is loaded goes through the same rules as
 * what is typed. A workout holds fifteen program positions plus four named extra exercises. It may
 * link to an exercise program through WorkoutExercisePrograms; SetRows drops that link and
 * SetProgram sets it, so code that sets both must call SetRows first. The record readers scan
 * workouts with or without a program and keep only the repetitions that RepsQualify accepts.
 */
#include "ClasshieOther.h"
#include "DbMisc.h"
#include "Exercises.h"
#include "LumoTexts.h"
#include "LumoUtils.h"
#include "SearchParams.h"
#include "TextLength.h"

#include <QSet>
#include <vector>

namespace {
using Num = TOrvelUtilNumeric;
using Str = TOrvelUtilString;

const QString Comma = QStringLiteral(",");
const QString Last = QStringLiteral(" ");
// The one session-number parameter shared by the workout's insert, update, load, delete and link
// statements.
const QString wonr = QStringLiteral("wonr");

bool isBlank(const QString& text)
{
    // Only whitespace, or nothing at all, counts as blank.
    return text.trimmed().isEmpty();
}

QString weightText(const QString& text)
{
    // A weight that normalises to "0.0" becomes empty, so a zero weight is stored as no weight.
    const QString w = TActivity::NormalizeDecimal(text);
    return w == QLatin1String("0.0") ? QString() : w;
}
} // namespace

// ---------------------------------------------------------------- workouts

QString TWorkout::NormalizeReps(const QString& text)
{
    // All whitespace is removed first, so "3 x 10" becomes "3x10".
    QString reps;
    for (const QChar c : text)
        if (!c.isSpace())
            reps += c;
    // A lone "x" has neither sets nor repetitions and is treated as none.
    if (reps == QLatin1String("x"))
        return QString();
    // A missing count on either side becomes 1: "x10" becomes "1x10" and "3x" becomes "3x1"; only
    // a lower-case x is completed this way.
    if (reps.startsWith(QLatin1Char('x')))
        reps.prepend(QLatin1Char('1'));
    if (reps.endsWith(QLatin1Char('x')))
        reps.append(QLatin1Char('1'));
    return reps;
}

// The rows after the fifteenth are the extra exercises, whose names the user types; the names of
// the fifteen program positions are not checked here.
void TWorkout::SetRows(const TWorkoutRows& rows)
{
    // The extra exercises' names are stored as they are, in columns of 60 characters.
    for (size_t i = 15; i < rows.size(); ++i)
        if (TextLength::Characters(rows[i].Name) > 60)
            throw EActivityError(TextLength::TooLong(QStringLiteral("Namnet på en extra övning"), 60));
    // The check runs before the rows are copied, so a name that is too long changes nothing.
    TWorkoutRows normalised = rows;
    for (TWorkoutRow& row : normalised) {
        row.Reps = NormalizeReps(row.Reps);
        row.Weight = weightText(row.Weight);
    }
    m_rows.Set(normalised);
    // Any new set of rows drops the program link; LoadKind and ReadFoundRow set the program again
    // after calling this.
    m_programId.clear();
}

void TWorkout::SetProgram(const QString& id)
{
    // A blank id is stored as it is, without consulting the program list, and means no program.
    if (isBlank(id)) {
        m_programId = id;
        return;
    }
    // A program can only be checked against a loaded program list.
    if (!m_programs)
        throw EActivityError(QStringLiteral("Classhie 07"));
    // Both an unknown program and an id that is not a number are reported as the same activity
    // error, and the old id stays because the throw comes before the assignment.
    int count = 0;
    try {
        count = m_programs->ExerciseCount(Num::StrToInt(id));
    } catch (const EExerciseProgram&) {
        throw EActivityError(QStringLiteral("Classhie 06"));
    } catch (const EConvertError&) {
        throw EActivityError(QStringLiteral("Classhie 06"));
    }
    // Positions the program does not use are cleared: a program with 8 exercises blanks rows 8 to
    // 14 (counted from zero), so none of their old values are saved with it.
    for (int row = count; row < 15; ++row)
        m_rows.Edit()[size_t(row)] = TWorkoutRow{QString(), QString(), QString()};
    m_programId = id;
}

void TWorkout::BuildInsertKind(TQuery& q)
{
    // The table has 22 weight and repetition pairs and 4 extra triples, and every one is written
    // so the column and value lists line up.
    q.SQL() << QStringLiteral("insert into Workout") << QStringLiteral("(WoNr, ");
    for (int n = 1; n <= 22; ++n)
        q.SQL() << QStringLiteral("WoEx%1, WoRep%1, ").arg(n);
    for (int k = 1; k <= 4; ++k)
        q.SQL() << QStringLiteral("WoXText%1, WoXEx%1, WoXRep%1, ").arg(k);
    q.SQL() << QStringLiteral("WoComment)") << QStringLiteral("values(:wonr,");
    q.SetParamInteger(wonr, GetSessionNr());
    for (int n = 1; n <= 22; ++n) {
        // Only positions 1 to 15 carry values; 16 to 22 are written as a null weight and a single
        // blank, and row 0 is looked up for them only so the reference stays valid.
        const bool kept = n <= 15;
        const TWorkoutRow& row = m_rows.Get()[size_t(kept ? n - 1 : 0)];
        AddValueItem(&q, QStringLiteral("WoEx%1").arg(n), dvkFloat, QLatin1Char(','), true, kept ? row.Weight : QString());
        AddValueItem(&q, QStringLiteral("WoRep%1").arg(n), dvkText, QLatin1Char(','), false,
                     kept ? row.Reps : QStringLiteral(" "));
    }
    for (int k = 1; k <= 4; ++k) {
        // The four extras sit at row indexes 15 to 18.
        const TWorkoutRow& row = m_rows.Get()[size_t(14 + k)];
        AddValueItem(&q, QStringLiteral("WoXText%1").arg(k), dvkText, QLatin1Char(','), false, row.Name);
        AddValueItem(&q, QStringLiteral("WoXEx%1").arg(k), dvkFloat, QLatin1Char(','), true, row.Weight);
        AddValueItem(&q, QStringLiteral("WoXRep%1").arg(k), dvkText, QLatin1Char(','), false, row.Reps);
    }
    AddValueItem(&q, QStringLiteral("WoComment"), dvkText, QLatin1Char(')'), false, GetKindComment());
}

void TWorkout::BuildUpdateKind(TQuery& q)
{
    q.SQL() << QStringLiteral("update Workout set");
    for (int n = 1; n <= 22; ++n) {
        const bool kept = n <= 15;
        // The update writes the same layout as the insert, including the blanks for positions 16
        // to 22, so both leave a row in the same state.
        const TWorkoutRow& row = m_rows.Get()[size_t(kept ? n - 1 : 0)];
        AddSetItem(&q, QStringLiteral("WoEx%1").arg(n), QStringLiteral("WoEx%1").arg(n), Comma, true,
                   kept ? row.Weight : QString(), dvkFloat);
        AddSetItem(&q, QStringLiteral("WoRep%1").arg(n), QStringLiteral("WoRep%1").arg(n), Comma, false,
                   kept ? row.Reps : QStringLiteral(" "), dvkText);
    }
    for (int k = 1; k <= 4; ++k) {
        const TWorkoutRow& row = m_rows.Get()[size_t(14 + k)];
        AddSetItem(&q, QStringLiteral("WoXText%1").arg(k), QStringLiteral("WoXText%1").arg(k), Comma, false, row.Name,
                   dvkText);
        AddSetItem(&q, QStringLiteral("WoXEx%1").arg(k), QStringLiteral("WoXEx%1").arg(k), Comma, true, row.Weight,
                   dvkFloat);
        AddSetItem(&q, QStringLiteral("WoXRep%1").arg(k), QStringLiteral("WoXRep%1").arg(k), Comma, false, row.Reps,
                   dvkText);
    }
    AddSetItem(&q, QStringLiteral("WoComment"), QStringLiteral("Comment"), Last, false, GetKindComment(), dvkText);
    q.SQL() << QStringLiteral("where WoNr = :wonr");
    q.SetParamInteger(wonr, GetSessionNr());
}

void TWorkout::LoadKind(TQuery& q)
{
    q.SQL() << QStringLiteral("select * from Workout") << QStringLiteral("where WoNr = :wonr");
    q.SetParamInteger(wonr, GetSessionNr());
    q.Open();
    TWorkoutRows rows;
    for (int n = 1; n <= 15; ++n) {
        TWorkoutRow& row = rows[size_t(n - 1)];
        // The fifteen program positions have no stored names; only the extras at indexes 15 to 18
        // do.
        row.Name.clear();
        row.Weight = GetFieldText(&q, QStringLiteral("WoEx%1").arg(n), dvkFloat);
        row.Reps = GetFieldText(&q, QStringLiteral("WoRep%1").arg(n), dvkText);
    }
    for (int k = 1; k <= 4; ++k) {
        TWorkoutRow& row = rows[size_t(14 + k)];
        row.Name = GetFieldText(&q, QStringLiteral("WoXText%1").arg(k), dvkText);
        row.Weight = GetFieldText(&q, QStringLiteral("WoXEx%1").arg(k), dvkFloat);
        row.Reps = GetFieldText(&q, QStringLiteral("WoXRep%1").arg(k), dvkText);
    }
    SetKindComment(GetFieldText(&q, QStringLiteral("WoComment"), dvkText));
    q.Close();
    q.Clear();
    // SetRows clears the program id, so it is saved and put back; going through SetRows also
    // normalises the loaded repetitions and weights again.
    const QString program = m_programId;
    SetRows(rows);
    m_programId = program;
}

bool TWorkout::RepsQualify(const QString& text, int minSets, int minReps)
{
    // With no minimum of sets or repetitions, every text qualifies, even an empty one.
    if (minSets == 0 && minReps == 0)
        return true;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("x"))
        return false;
    // A lower-case x is looked for first, then an upper-case one; "3X10" qualifies as well.
    qsizetype at = text.indexOf(QLatin1Char('x'));
    if (at < 0)
        at = text.indexOf(QLatin1Char('X'));
    if (at < 0)
        return false;
    // With minimums of 3 sets and 8 repetitions, "3x10" gives 3 >= 3 and 10 >= 8 and qualifies,
    // while "2x10" fails on the sets.
    const QString setsText = text.left(at).trimmed();
    const QString repsText = text.mid(at + 1).trimmed();
    if (setsText.isEmpty() || repsText.isEmpty())
        return false;
    // A stored text such as "3x10-12" is the user's own note; it is no record, but it must not
    // stop the records of every other exercise.
    int sets = 0;
    if (!Num::TryStrToInt(setsText, sets) || sets < minSets)
        return false;
    int reps = 0;
    return Num::TryStrToInt(repsText, reps) && reps >= minReps;
}

// Lists every distinct qualifying session of one program at one position, ordered by date, not
// only the best one; rows with neither a weight nor repetitions are excluded in SQL.
void TWorkout::ProgramExerciseRecords(QList<TWRecordItem>& list, const QString& exerciseName, int minReps,
                                      int minSets, qint32 programId, int position) const
{
    const QString ex = QStringLiteral("WoEx%1").arg(position);
    const QString rep = QStringLiteral("WoRep%1").arg(position);
    TQuery q = NewQuery();
    q.SQL() << QStringLiteral("select distinct SessionDate, SessionPlace, ExProgName, ") + ex + QStringLiteral(", ") + rep
            << QStringLiteral("from workout w, workoutexerciseprograms wp, trainingsession t, exerciseprograms ep")
            << QStringLiteral("where w.wonr = wp.wonr and") << QStringLiteral("      SessionNr = w.wonr and")
            << QStringLiteral("      ep.exprogid = wp.exprogid and") << QStringLiteral("      wp.exprogid = :exprogid and")
            << QStringLiteral("     (") + ex + QStringLiteral(" is not null or")
            << QStringLiteral("      ") + rep + QStringLiteral(" <> '')") << QStringLiteral("order by SessionDate");
    q.SetParamInteger(QStringLiteral("exprogid"), programId);
    q.Open();
    // The query is closed on every path, and any error is then passed on to the caller.
    try {
        for (; !q.Eof(); q.Next()) {
            const QString reps = GetFieldText(&q, rep, dvkText);
            if (!RepsQualify(reps, minSets, minReps))
                continue;
            TWRecordItem item;
            item.Date = GetFieldText(&q, QStringLiteral("SessionDate"), dvkDate);
            item.Place = GetFieldText(&q, QStringLiteral("SessionPlace"), dvkText);
            item.Program = GetFieldText(&q, QStringLiteral("ExProgName"), dvkText);
            item.Exercise = exerciseName;
            item.Weight = NormalizeDecimal(GetFieldText(&q, ex, dvkFloat));
            item.Reps = reps;
            list.append(item);
        }
    } catch (...) {
        q.Close();
        throw;
    }
    q.Close();
}

void TWorkout::ProgramsExerciseRecords(const TProgramPositions& positions, int minReps, int minSets,
                                       TProgramCandidates& found) const
{
    // positions maps a program id to the positions it asks for; only 1 to 15 are used, and each
    // position is read once however many programs want it.
    found.clear();
    QList<int> columns; // every position some program asks for, each read once
    for (const QList<int>& wanted : positions)
        for (int position : wanted)
            if (position >= 1 && position <= 15 && !columns.contains(position))
                columns.append(position);
    if (columns.isEmpty())
        return;
    std::sort(columns.begin(), columns.end());
    // The four fixed fields come first, then one weight and repetitions pair per sorted column,
    // which gives the field indexes used below.
    QString select = QStringLiteral("select wp.ExProgId, ep.ExProgName, t.SessionDate, t.SessionPlace");
    for (int n : std::as_const(columns))
        select += QStringLiteral(", w.WoEx%1, w.WoRep%1").arg(n);
    TQuery q = NewQuery();
    q.SQL() << select << QStringLiteral("from Workout w")
            << QStringLiteral("join WorkoutExercisePrograms wp on wp.WoNr = w.WoNr")
            << QStringLiteral("join TrainingSession t on t.SessionNr = w.WoNr")
            << QStringLiteral("join ExercisePrograms ep on ep.ExProgId = wp.ExProgId");
    q.Open();
    // Each program's positions as field indexes of the weight; the repetitions follow it.
    QHash<qint32, QList<QPair<int, int>>> fields;
    // With columns [3, 7], position 7 is at index 1, so its weight is field 4 + 2 * 1 = 6 and its
    // repetitions field 7.
    for (auto it = positions.cbegin(); it != positions.cend(); ++it)
        for (int position : it.value())
            if (const qsizetype at = columns.indexOf(position); at >= 0)
                fields[it.key()].append({position, 4 + 2 * int(at)});
    // The statement per program and position read distinct rows: the same date, place, weight and
    // repetitions twice count once.
    QHash<QPair<qint32, int>, QSet<QString>> seen;
    try {
        for (; !q.Eof(); q.Next()) {
            const qint32 program = qint32(q.Fields(0).toInt());
            const auto wanted = fields.constFind(program);
            // Rows of programs that asked for nothing are skipped.
            if (wanted == fields.cend())
                continue;
            QString date;
            QString place;
            QString name;
            bool rowRead = false;
            for (const auto& [position, field] : *wanted) {
                const QVariant weight = q.Fields(field);
                const QString reps = ValueFieldText(q.Fields(field + 1), dvkText);
                // The engine compares texts without their trailing blanks, so blanks alone are empty.
                if (weight.isNull() && reps.isEmpty())
                    continue;
                if (!RepsQualify(reps, minSets, minReps))
                    continue;
                // The session fields are read only once a position of the row qualifies, and at
                // most once per row.
                if (!rowRead) {
                    date = GetFieldText(&q, QStringLiteral("SessionDate"), dvkDate);
                    place = GetFieldText(&q, QStringLiteral("SessionPlace"), dvkText);
                    name = GetFieldText(&q, QStringLiteral("ExProgName"), dvkText);
                    rowRead = true;
                }
                const QPair<qint32, int> key(program, position);
                // The key joins the fields with NUL characters and writes the weight with 17
                // significant digits, so different weights never share a key.
                const QString distinct = date + QChar(0) + place + QChar(0) + name + QChar(0) +
                                         (weight.isNull() ? QString() : QString::number(weight.toDouble(), 'g', 17)) +
                                         QChar(0) + reps;
                QSet<QString>& rows = seen[key];
                if (rows.contains(distinct))
                    continue;
                rows.insert(distinct);
                TWRecordItem item;
                item.Date = date;
                item.Place = place;
                item.Program = name;
                item.Weight = NormalizeDecimal(ValueFieldText(weight, dvkFloat));
                item.Reps = reps;
                // Results are grouped by program and position, in the order the query returns
                // rows; the statement has no order by.
                found[key].append(item);
            }
        }
    } catch (...) {
        q.Close();
        throw;
    }
    q.Close();
}

void TWorkout::FixedExerciseRecords(QList<TWRecordItem>& list, int minSets, int minCount, int minReps) const
{
    // Positions 1 to 15 are all looked at in one pass.
    fixedExerciseRecords(list, 1, 15, minSets, minCount, minReps);
}

void TWorkout::FixedExerciseRecord(QList<TWRecordItem>& list, const QString& exerciseName, int position,
                                   int minSets, int minCount, int minReps) const
{
    QList<TWRecordItem> found;
    // Only the one position is read, and its records take the caller's exercise name instead of
    // the short name from the table.
    fixedExerciseRecords(found, position, position, minSets, minCount, minReps);
    for (TWRecordItem& item : found) {
        item.Exercise = exerciseName;
        list.append(item);
    }
}

void TWorkout::fixedExerciseRecords(QList<TWRecordItem>& list, int first, int last, int minSets, int minCount,
                                    int minReps) const
{
    // One pass over the workouts without a program serves every position asked for: a statement
    // per position would read the whole table once for each of them.
    struct Best {
        QSet<QString> seen; // the distinct (date, place, weight, repetitions) that qualified
        TWRecordItem item;
        bool any = false;
        bool weighted = false;
        double weight = 0;
    };
    // Holds one entry per position, at index n - first.
    std::vector<Best> best(size_t(last - first + 1));
    TQuery q = NewQuery();
    QString columns;
    for (int n = first; n <= last; ++n)
        columns += QStringLiteral(", WoEx%1, WoRep%1").arg(n);
    q.SQL() << QStringLiteral("select SessionDate, SessionPlace") + columns
            << QStringLiteral("from Workout a, TrainingSession c") << QStringLiteral("where c.SessionNr = a.WoNr")
            << QStringLiteral("and not exists (select WoNr from WorkoutExercisePrograms where wonr = a.WoNr)");
    q.Open();
    try {
        for (; !q.Eof(); q.Next()) {
            const QString date = GetFieldText(&q, QStringLiteral("SessionDate"), dvkDate);
            QString place;
            bool placeRead = false;
            for (int n = first; n <= last; ++n) {
                const QString ex = QStringLiteral("WoEx%1").arg(n);
                // The engine compares texts without their trailing blanks.
                QString reps = GetFieldText(&q, QStringLiteral("WoRep%1").arg(n), dvkText);
                // Unused positions hold a single blank, which becomes empty here, as in the
                // engine's comparison.
                while (reps.endsWith(QLatin1Char(' ')))
                    reps.chop(1);
                const bool weighted = !q.FieldIsNull(ex);
                if ((!weighted && reps.isEmpty()) || !RepsQualify(reps, minSets, minReps))
                    continue;
                if (!placeRead) {
                    place = GetFieldText(&q, QStringLiteral("SessionPlace"), dvkText);
                    placeRead = true;
                }
                const QString weightText = GetFieldText(&q, ex, dvkFloat);
                Best& b = best[size_t(n - first)];
                const QString key = date + QChar(0) + place + QChar(0) + weightText + QChar(0) + reps;
                if (b.seen.contains(key))
                    continue;
                b.seen.insert(key);
                // A missing weight counts as 0 but is never compared with a real weight, because
                // of the weighted flags.
                const double weight = weighted ? q.Field(ex).toDouble() : 0;
                // The heaviest, the latest of equal weights; one without a weight only when none has.
                const bool better = !b.any || (weighted && !b.weighted) ||
                                    (weighted == b.weighted && (!weighted || weight == b.weight) && date > b.item.Date) ||
                                    (weighted && b.weighted && weight > b.weight);
                if (!better)
                    continue;
                b.any = true;
                b.weighted = weighted;
                b.weight = weight;
                b.item.Date = date;
                b.item.Place = place;
                b.item.Program.clear();
                // The exercise is named from ExerciseShortNames by its position counted from zero.
                b.item.Exercise = TableText(ExerciseShortNames, n - 1);
                b.item.Weight = NormalizeDecimal(weightText);
                b.item.Reps = reps;
            }
        }
    } catch (...) {
        q.Close();
        throw;
    }
    q.Close();
    for (Best& b : best) {
        // The count is the number of distinct qualifying rows seen, not only the best one, and
        // positions below minCount or with none are left out.
        const int count = int(b.seen.size());
        if (count > 0 && count >= minCount) {
            b.item.Count = Str::FloatToStrDec(count, 0);
            list.append(b.item);
        }
    }
}

void TWorkout::BuildDeleteKind(TQuery& q)
{
    q.SQL() << QStringLiteral("delete from Workout") << QStringLiteral("where WoNr = :wonr");
    q.SetParamInteger(wonr, GetSessionNr());
}

void TWorkout::BuildInsertLinks(TQuery& q)
{
    // "-1" and a blank id both mean no program, and no link row is written.
    if (m_programId == QLatin1String("-1") || isBlank(m_programId))
        return;
    q.SQL() << QStringLiteral("insert into WorkoutExercisePrograms") << QStringLiteral("(WoNr, ExProgId)")
            << QStringLiteral("values(:wonr, ");
    q.SetParamInteger(wonr, GetSessionNr());
    AddValueItem(&q, QStringLiteral("exid"), dvkInteger, QLatin1Char(')'), false, m_programId);
}

void TWorkout::UpdateLinks(TQuery& q)
{
    // The delete runs at once; the query is then cleared and left holding the insert, if any, for
    // the caller to execute, so with no program it stays empty.
    BuildDeleteLinks(q);
    ExecAny(q);
    q.Clear();
    BuildInsertLinks(q);
}

void TWorkout::BuildDeleteLinks(TQuery& q)
{
    q.SQL() << QStringLiteral("delete from WorkoutExercisePrograms") << QStringLiteral("where WoNr = :wonr");
    q.SetParamInteger(wonr, GetSessionNr());
}

void TWorkout::ReadFoundRow(TQuery& q, TActivity* found) const
{
    TActivity::ReadFoundRow(q, found);
    auto* workout = static_cast<TWorkout*>(found);
    // Named once: making the fifteen names anew for every found row cost more than reading them.
    static const QStringList weightColumns = [] {
        QStringList names;
        for (int n = 1; n <= 15; ++n)
            names << QStringLiteral("WoEx%1").arg(n);
        return names;
    }();
    // Found rows carry only the fifteen weights; names and repetitions stay empty.
    TWorkoutRows rows;
    for (int n = 1; n <= 15; ++n)
        rows[size_t(n - 1)].Weight = GetFieldText(&q, weightColumns[n - 1], dvkFloat);
    workout->SetRows(rows);
    // The program list must be set before SetProgram, because SetProgram refuses an id when no
    // list is present.
    workout->SetExercisePrograms(m_programs);
    const QString program = GetFieldText(&q, QStringLiteral("ExProgId"), dvkInteger);
    try {
        workout->SetProgram(program);
    } catch (const EActivityError&) {
        // A program the list does not know (not loaded yet) must not stop the search.
        workout->m_programId = program;
    }
}

void TWorkout::Search(const TSearchParams& criteria, QList<int>& foundNrs)
{
    TQuery q = NewQuery();
    AddSelectList(q);
    q.SQL() << QStringLiteral(", ");
    for (int n = 1; n <= 15; ++n)
        q.SQL() << QStringLiteral("WoEx%1, ").arg(n);
    // The left join keeps workouts that have no program, whose ExProgId reads empty, and the
    // program criterion matches on equality.
    q.SQL() << QStringLiteral("ExProgId")
            << QStringLiteral("from TrainingSession, Workout w left join Workoutexerciseprograms wp")
            << QStringLiteral("on w.wonr = wp.wonr") << QStringLiteral("where SessionNr = w.WoNr");
    AddCommonConditions(q, criteria);
    AddSearch(&q, QStringLiteral("exprogid"), dsoEqual, false, criteria.ProgramId, dvkInteger, QStringLiteral("pid"));
    RunSearch(q, foundNrs);
}

// ---------------------------------------------------------------- body measurements

void TCardioMeasure::SetMeasure(const QString& text)
{
    // The value is normalised and stored as is; a zero is not dropped here, unlike in the distance
    // kinds.
    m_measure = NormalizeDecimal(text);
}

void TCardioMeasure::SetGirths(const QString& neck, const QString& shoulder, const QString& calf, const QString& thigh,
                               const QString& hip, const QString& waist, const QString& arm, const QString& biceps,
                               const QString& chest)
{
    // All are read before any is stored, so a refused text changes nothing.
    const QString values[] = {NormalizeDecimal(neck),  NormalizeDecimal(shoulder), NormalizeDecimal(calf),
                              NormalizeDecimal(thigh), NormalizeDecimal(hip),      NormalizeDecimal(waist),
                              NormalizeDecimal(arm),   NormalizeDecimal(biceps),   NormalizeDecimal(chest)};
    m_neck = values[0];
    m_shoulder = values[1];
    m_calf = values[2];
    m_thigh = values[3];
    m_hip = values[4];
    m_waist = values[5];
    m_arm = values[6];
    m_biceps = values[7];
    m_chest = values[8];
}

QString TCardioMeasure::WaistHipRatio(const QString& waist, const QString& hip)
{
    double w = 0;
    double h = 0;
    // Blank, unreadable or near-zero hip values give empty, which keeps a tiny divisor out of the
    // ratio.
    if (isBlank(waist) || isBlank(hip) || !Num::TryStrToFloat(waist, w) || !Num::TryStrToFloat(hip, h) || h < 0.1)
        return QString();
    // For example, waist 80 and hip 100 give "0.80".
    return Str::FloatToStrDec(w / h, 2);
}

void TCardioMeasure::BuildInsertKind(TQuery& q)
{
    q.SQL() << QStringLiteral("insert into ") + m_tableName
            << QStringLiteral("(Nr, Measure, Neck, Shoulder, Chest, Biceps, Arm, Waist, Hip, Thigh, Calf, Comment)")
            << QStringLiteral("values(:cmnr, ");
    q.SetParamInteger(QStringLiteral("cmnr"), GetSessionNr());
    // The names and values line up index by index with the columns after Nr, from Measure to Calf.
    const QString names[] = {"cmva", "cmne", "cmsh", "cmce", "cmbi", "cmar", "cmwa", "cmhi", "cmth", "cmca"};
    const QString values[] = {m_measure, m_neck, m_shoulder, m_chest, m_biceps, m_arm, m_waist, m_hip, m_thigh, m_calf};
    for (int i = 0; i < 10; ++i)
        AddValueItem(&q, names[i], dvkFloat, QLatin1Char(','), true, values[i]);
    AddValueItem(&q, QStringLiteral("cmco"), dvkText, QLatin1Char(')'), false, GetKindComment());
}

void TCardioMeasure::BuildUpdateKind(TQuery& q)
{
    q.SQL() << QStringLiteral("update ") + m_tableName + QStringLiteral(" set");
    const QString columns[] = {"Measure", "Neck", "Shoulder", "Chest", "Biceps", "Arm", "Waist", "Hip", "Thigh", "Calf"};
    const QString names[] = {"cmva", "cmne", "cmsh", "cmce", "cmbi", "cmar", "cmwa", "cmhi", "cmth", "cmca"};
    // Same order as the insert, so each column keeps its own parameter name.
    const QString values[] = {m_measure, m_neck, m_shoulder, m_chest, m_biceps, m_arm, m_waist, m_hip, m_thigh, m_calf};
    for (int i = 0; i < 10; ++i)
        AddSetItem(&q, columns[i], names[i], Comma, true, values[i], dvkFloat);
    AddSetItem(&q, QStringLiteral("Comment"), QStringLiteral("cmco"), Last, false, GetKindComment(), dvkText);
    q.SQL() << QStringLiteral("where nr = :cmnr");
    q.SetParamInteger(QStringLiteral("cmnr"), GetSessionNr());
}

void TCardioMeasure::LoadKind(TQuery& q)
{
    q.SQL() << QStringLiteral("select * from ") + m_tableName << QStringLiteral("where Nr = :stnr");
    q.SetParamInteger(QStringLiteral("stnr"), GetSessionNr());
    q.Open();
    auto value = [&q](const char* column) { return GetFieldText(&q, QString::fromLatin1(column), dvkFloat); };
    SetMeasure(value("Measure"));
    // The arguments follow SetGirths' own order (neck, shoulder, calf, thigh, hip, waist, arm,
    // biceps, chest), not the order of the table's columns.
    SetGirths(value("Neck"), value("Shoulder"), value("Calf"), value("Thigh"), value("Hip"), value("Waist"),
              value("Arm"), value("Biceps"), value("Chest"));
    SetKindComment(GetFieldText(&q, QStringLiteral("Comment"), dvkText));
    q.Close();
    q.Clear();
}

void TCardioMeasure::BuildDeleteKind(TQuery& q)
{
    q.SQL() << QStringLiteral("delete from ") + m_tableName << QStringLiteral("where Nr = :cmnr");
    q.SetParamInteger(QStringLiteral("cmnr"), GetSessionNr());
}

void TCardioMeasure::ReadFoundRow(TQuery& q, TActivity* found) const
{
    TActivity::ReadFoundRow(q, found);
    // Found rows carry only the measure; the girths are read by LoadKind.
    static_cast<TCardioMeasure*>(found)->SetMeasure(GetFieldText(&q, QStringLiteral("Measure"), dvkFloat));
}

void TCardioMeasure::Search(const TSearchParams& criteria, QList<int>& foundNrs)
{
    TQuery q = NewQuery();
    AddSelectList(q);
    q.SQL() << QStringLiteral(", Measure") << QStringLiteral("from TrainingSession, ") + m_tableName
            << QStringLiteral("where SessionNr = Nr");
    AddCommonConditions(q, criteria);
    RunSearch(q, foundNrs);
}

// ---------------------------------------------------------------- other sessions

void TOther::BuildInsertKind(TQuery& q)
{
    q.SQL() << QStringLiteral("insert into ") + m_tableName << QStringLiteral("(Othernr, OtherActivity, Othercomment)")
            << QStringLiteral("values(:onr,");
    q.SetParamInteger(QStringLiteral("onr"), GetSessionNr());
    // The text is written as it is held; its length is checked by SetOtherActivity, not here.
    AddValueItem(&q, QStringLiteral("od"), dvkText, QLatin1Char(','), false, m_otherActivity);
    AddValueItem(&q, QStringLiteral("oc"), dvkText, QLatin1Char(')'), false, GetKindComment());
}

void TOther::BuildUpdateKind(TQuery& q)
{
    q.SQL() << QStringLiteral("update ") + m_tableName + QStringLiteral(" set");
    AddSetItem(&q, QStringLiteral("OtherActivity"), QStringLiteral("oa"), Comma, false, m_otherActivity, dvkText);
    AddSetItem(&q, QStringLiteral("OtherComment"), QStringLiteral("oc"), Last, false, GetKindComment(), dvkText);
    q.SQL() << QStringLiteral("where OtherNr = :onr");
    q.SetParamInteger(QStringLiteral("onr"), GetSessionNr());
}

void TOther::LoadKind(TQuery& q)
{
    q.SQL() << QStringLiteral("select * from ") + m_tableName << QStringLiteral("where OtherNr = :onr");
    q.SetParamInteger(QStringLiteral("onr"), GetSessionNr());
    q.Open();
    // The stored text is assigned directly, without SetOtherActivity's length check.
    m_otherActivity = GetFieldText(&q, QStringLiteral("OtherActivity"), dvkText);
    SetKindComment(GetFieldText(&q, QStringLiteral("OtherComment"), dvkText));
    q.Close();
    q.Clear();
}

void TOther::BuildDeleteKind(TQuery& q)
{
    q.SQL() << QStringLiteral("delete from ") + m_tableName << QStringLiteral("where OtherNr = :onr");
    q.SetParamInteger(QStringLiteral("onr"), GetSessionNr());
}

void TOther::ReadFoundRow(TQuery& q, TActivity* found) const
{
    TActivity::ReadFoundRow(q, found);
    // Found rows also skip the length check and take the stored text as it is.
    static_cast<TOther*>(found)->m_otherActivity = GetFieldText(&q, QStringLiteral("OtherActivity"), dvkText);
}

void TOther::Search(const TSearchParams& criteria, QList<int>& foundNrs)
{
    TQuery q = NewQuery();
    AddSelectList(q);
    q.SQL() << QStringLiteral(", OtherActivity") << QStringLiteral("from TrainingSession, ") + m_tableName
            << QStringLiteral("where SessionNr = OtherNr");
    AddCommonConditions(q, criteria);
    RunSearch(q, foundNrs);
}

void TOther::SetOtherActivity(const QString& text)
{
    // The length is checked before the assignment, so a refused text leaves the old one.
    if (TextLength::Characters(text) > 100)
        throw EActivityError(TextLength::TooLong(QStringLiteral("Den detaljerade aktiviteten"), 100));
    m_otherActivity = text;
}
