/*
 * Holds, for each exercise column, the id of the exercise it shows or -1, checks ids against the
 * exercise list, and reads and writes them in the ExerciseColumns table. SetAssignments,
 * ReleaseRemoved and Load raise EExerciseColumnSettings when no exercise list is set, and Save
 * raises when no database is set.
 */
#include "ExerciseColumnSettings.h"
#include "Database.h"
#include "Exercises.h"
#include "VitrakExceptions.h"

#include <QSet>

namespace
{
QString code(int n)
{
    // Codes are padded to two digits, so 7 gives "ExerciseColumnSettings 07".
    return QStringLiteral("ExerciseColumnSettings %1").arg(n, 2, 10, QLatin1Char('0'));
}
} // namespace

void TExerciseColumnSettings::SetDatabase(TDatabase* database)
{
    if (!database)
        throw EExerciseColumnSettings(code(1));
    // A database that is not yet connected is opened once and closed again, so a failing open
    // shows up when the database is set rather than at Load or Save.
    if (!database->Connected()) {
        database->Open();
        database->Close();
    }
    m_database = database;
}

void TExerciseColumnSettings::SetExercises(const TExercises* exercises)
{
    if (!exercises)
        throw EExerciseColumnSettings(code(5));
    m_exercises = exercises;
}

void TExerciseColumnSettings::Reset()
{
    m_ids.fill(-1);
}

void TExerciseColumnSettings::GetAssignments(QList<int>* list) const
{
    if (!list)
        throw EExerciseColumnSettings(code(2));
    list->clear();
    for (int id : m_ids)
        list->append(id);
}

void TExerciseColumnSettings::SetAssignments(const QList<int>* list)
{
    if (!list)
        throw EExerciseColumnSettings(code(3));
    if (list->size() != ExerciseColumnCount)
        throw EExerciseColumnSettings(code(4));
    if (!m_exercises)
        throw EExerciseColumnSettings(code(6));
    // Every id is checked before any column changes, so a rejected list leaves all assignments as
    // they were. -1 may repeat, but a real id may appear only once: a list starting {3, -1, 3}
    // raises code 9.
    QSet<int> seen;
    for (int id : *list) {
        if (id == -1)
            continue;
        if (!m_exercises->Exists(id) || m_exercises->IsDeleted(id))
            throw EExerciseColumnSettings(code(7));
        if (seen.contains(id))
            throw EExerciseColumnSettings(code(9));
        seen.insert(id);
    }
    for (int i = 0; i < ExerciseColumnCount; ++i)
        m_ids[size_t(i)] = (*list)[i];
}

void TExerciseColumnSettings::ReleaseRemoved()
{
    if (!m_exercises)
        throw EExerciseColumnSettings(code(6));
    for (int& id : m_ids)
        if (id != -1 && (!m_exercises->Exists(id) || m_exercises->IsDeleted(id)))
            id = -1;
}

void TExerciseColumnSettings::Load()
{
    // Columns without a stored row stay -1, and the reset still happens when the exercise check
    // below then raises.
    Reset();
    if (!m_exercises)
        throw EExerciseColumnSettings(code(8));
    TQuery q(m_database);
    q.SQL() << QStringLiteral("select ExerciseNr, ExerciseId from ExerciseColumns")
            << QStringLiteral("order by ExerciseNr");
    q.Open();
    for (; !q.Eof(); q.Next()) {
        const qint64 nr = q.FieldAsInteger(QStringLiteral("ExerciseNr"));
        const int id = int(q.FieldAsInteger(QStringLiteral("ExerciseId")));
        // Rows whose ExerciseNr lies outside 1..ExerciseColumnCount are skipped, and row 1 fills
        // m_ids[0]. A stored id whose exercise is gone or deleted loads as -1.
        if (nr < 1 || nr > ExerciseColumnCount)
            continue;
        m_ids[size_t(nr - 1)] = m_exercises->Exists(id) && !m_exercises->IsDeleted(id) ? id : -1;
    }
}

void TExerciseColumnSettings::Save()
{
    if (!m_database)
        throw EExerciseColumnSettings(code(1));
    Transacted(m_database, [&] {
        TQuery q(m_database);
        // All rows are deleted and only assigned columns are written back, so an unassigned column
        // has no row, which Load reads as -1.
        q.SQL() << QStringLiteral("delete from ExerciseColumns");
        q.ExecSQL();
        for (int n = 1; n <= ExerciseColumnCount; ++n) {
            if (m_ids[size_t(n - 1)] == -1)
                continue;
            // The text is emptied before each insert because SQL() is added to with <<.
            q.Clear();
            q.SQL() << QStringLiteral("insert into ExerciseColumns (ExerciseNr, ExerciseId)")
                    << QStringLiteral("values (:nr, :id)");
            q.SetParamInteger(QStringLiteral("nr"), n);
            q.SetParamInteger(QStringLiteral("id"), m_ids[size_t(n - 1)]);
            q.ExecSQL();
        }
    });
}
