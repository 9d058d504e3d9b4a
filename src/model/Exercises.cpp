/*
 * Keeps the exercise catalogue and the exercise programs as in-memory lists that Load fills from
 * the database, the edit methods change, and Save writes back item by item according to each
 * item's state. Ids are found by linear search over the list, which still holds items marked
 * deleted until the next save, so lookups, Exists and new ids all see those items. The two classes
 * reach each other through the pointers set by SetPrograms and SetExercises: an exercise cannot be
 * deleted while an active program lists it, and a program's positions may only name exercises that
 * exist and are not marked deleted. Programs also keep a snapshot of the last loaded or saved
 * list, against which a change to a used program's positions is detected.
 */
#include "Exercises.h"
#include "DbMisc.h"
#include "LumoUtils.h"
#include "TextLength.h"

#include <limits>

namespace {
// One more than the highest id in the list, deleted items included; the maximum starts at 0, so an
// empty list, or one with only ids below 1, gives 1, and ids {3, 7} give 8. When the highest id is
// already the largest qint32, EIntOverflow is raised instead of wrapping.
template <typename Item> qint32 nextId(const std::vector<Item>& items)
{
    qint32 highest = 0;
    for (const Item& item : items)
        highest = qMax(highest, item.Id);
    if (highest == std::numeric_limits<qint32>::max())
        throw EIntOverflow(QStringLiteral("Integer overflow"));
    return highest + 1;
}

// Index of the first item with the id, or -1; items marked deleted are found like any other.
template <typename Item> int indexOf(const std::vector<Item>& items, qint32 id)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].Id == id)
            return int(i);
    return -1;
}

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// A position's exercise id; the platform's conversion error for a text that is not a number.
qint32 positionId(const QString& text)
{
    return TOrvelUtilNumeric::StrToInt(text);
}

// Parameter names bound in the statements; ":exnr" in the where lines refers to the first.
const QString exnr = QStringLiteral("exnr");
const QString exname = QStringLiteral("exname");
const QString exco = QStringLiteral("exco");
} // namespace

// ---------------------------------------------------------------- exercises

void TExercises::SetDatabase(TDatabase* database)
{
    // The list is emptied and nothing is read here, so Load must follow before the items mean
    // anything.
    m_database = database;
    m_query.Close();
    m_query.SetDatabase(database);
    m_items.clear();
}

// Every per-id method goes through here, so an id not in the list raises EExercises instead of
// indexing past the vector.
int TExercises::IndexOfId(qint32 id) const
{
    const int index = indexOf(m_items, id);
    if (index < 0)
        throw EExercises(QStringLiteral("Exercises 01"));
    return index;
}

QString TExercises::CleanName(const QString& text)
{
    // After RemoveChars with "&", carriage returns are dropped and line feeds and tabs become
    // spaces, so "Row\r\ning" becomes "Row ing". A name that is empty or only whitespace becomes
    // "X", and the result is cut to 60 by TextLength::Left; leading and trailing spaces are
    // otherwise kept.
    QString name = TOrvelUtilString::RemoveChars(text, QStringLiteral("&"), false);
    name.remove(QLatin1Char('\r'));
    name.replace(QLatin1Char('\n'), QLatin1Char(' '));
    name.replace(QLatin1Char('\t'), QLatin1Char(' '));
    if (isBlank(name))
        name = QStringLiteral("X");
    return TextLength::Left(name, 60);
}

// Names are compared exactly, so "Squat" and "squat" may both exist. Items marked deleted and the
// item with the given id are skipped, which lets Rename keep an item's own name; Add passes -1, an
// id nextId never hands out.
void TExercises::CheckName(qint32 id, const QString& cleanedName) const
{
    for (const TExerciseItem& item : m_items)
        if (item.State != isDeleted && item.Id != id && item.Name == cleanedName)
            throw EExercises(QStringLiteral("Exercises 03"));
    // "Vikt" is the weight column's heading in every list of workouts.
    if (cleanedName == QLatin1String("Vikt"))
        throw EExercises(QStringLiteral("Exercises 06"));
}

qint32 TExercises::Add(const QString& name)
{
    // The name is cleaned and checked before an id is taken, so a refused name leaves the list
    // unchanged.
    const QString cleaned = CleanName(name);
    CheckName(-1, cleaned);
    TExerciseItem item;
    item.Id = nextId(m_items);
    item.Name = cleaned;
    // The row is inserted at the next Save; until then the item sits at the end of the list, not
    // in the name order Load gives.
    item.State = isNew;
    m_items.push_back(item);
    return item.Id;
}

void TExercises::Rename(qint32 id, const QString& name)
{
    // The name check runs before the id is looked up, so for an unknown id a clashing name raises
    // "Exercises 03" rather than "Exercises 01". The state is left alone: Save rewrites the name
    // of every stored item, and a new item is inserted with its current name.
    const QString cleaned = CleanName(name);
    CheckName(id, cleaned);
    m_items[IndexOfId(id)].Name = cleaned;
}

QString TExercises::GetName(qint32 id) const
{
    return m_items[IndexOfId(id)].Name;
}

void TExercises::Delete(qint32 id)
{
    // Looked up first, so an unknown id fails before the programs are asked; with no programs
    // attached, use in programs is not checked at all.
    const int index = IndexOfId(id);
    if (m_programs && m_programs->UsesExercise(id))
        throw EExercises(QStringLiteral("Exercises 02"));
    m_items[index].State = isDeleted;
}

void TExercises::GetActive(TIntegerList& ids, QStringList& names) const
{
    // Ids and names of items not marked deleted, at matching indices and in list order; both
    // outputs are emptied first.
    ids.Clear();
    names.clear();
    for (const TExerciseItem& item : m_items) {
        if (item.State == isDeleted)
            continue;
        ids.Add(item.Id);
        names << item.Name;
    }
}

void TExercises::GetNames(QStringList& names) const
{
    // Unlike GetActive, names of items marked deleted are included.
    names.clear();
    for (const TExerciseItem& item : m_items)
        names << item.Name;
}

qint32 TExercises::IdOfName(const QString& name) const
{
    // An empty name gives -1 without a search; any other name must match exactly, deleted items
    // included, and the first match wins.
    if (name.isEmpty())
        return -1;
    for (const TExerciseItem& item : m_items)
        if (item.Name == name)
            return item.Id;
    throw EExercises(QStringLiteral("Exercises 04"));
}

bool TExercises::IsDeleted(qint32 id) const
{
    return m_items[IndexOfId(id)].State == isDeleted;
}

bool TExercises::Exists(qint32 id) const
{
    // An item marked deleted still exists here; only an id absent from the list gives false.
    try {
        IndexOfId(id);
        return true;
    } catch (const EExercises&) {
        return false;
    }
}

int TExercises::ProgramUseCount(qint32 id) const
{
    // Counts programs not marked deleted whose positions name the exercise; a program listing it
    // twice counts once.
    if (!m_programs)
        throw EExercises(QStringLiteral("Exercises 05"));
    TIntegerList ids;
    QStringList names;
    m_programs->GetActive(ids, names);
    int count = 0;
    for (int i = 0; i < ids.Count(); ++i)
        if (m_programs->ContainsExercise(ids.Items(i), id))
            ++count;
    return count;
}

void TExercises::Load()
{
    // Replaces the whole list with the stored rows, sorted by name, each marked stored.
    m_items.clear();
    m_query.Clear();
    AddSql(&m_query, QStringLiteral("select ExerciseId, ExerciseName"));
    AddSql(&m_query, QStringLiteral("from Exercises"));
    AddSql(&m_query, QStringLiteral("order by ExerciseName"));
    m_query.Open();
    for (; !m_query.Eof(); m_query.Next()) {
        TExerciseItem item;
        item.Id = TOrvelUtilNumeric::StrToInt(GetFieldText(&m_query, QStringLiteral("ExerciseId"), dvkInteger));
        item.Name = GetFieldText(&m_query, QStringLiteral("ExerciseName"), dvkText);
        item.State = isStored;
        m_items.push_back(item);
    }
    m_query.Close();
}

void TExercises::Save()
{
    // Walks from the end so that erasing a deleted item at i shifts only items already written.
    // Each item has its own statement; if one fails, the items after it in the list have been
    // written and their states updated, while the rest keep their states.
    for (int i = int(m_items.size()) - 1; i >= 0; --i) {
        TExerciseItem& item = m_items[size_t(i)];
        const QString id = QString::number(item.Id);
        m_query.Clear();
        switch (item.State) {
        case isNew:
            AddSql(&m_query, QStringLiteral("insert into Exercises"));
            AddSql(&m_query, QStringLiteral("(ExerciseId, ExerciseName)"));
            AddSql(&m_query, QStringLiteral("values( "));
            // The id goes first with ',' after it and the name last with ')', closing the list
            // opened by "values( ".
            AddValueItem(&m_query, exnr, dvkInteger, QLatin1Char(','), false, id);
            AddValueItem(&m_query, exname, dvkText, QLatin1Char(')'), false, item.Name);
            m_query.ExecSQL();
            item.State = isStored;
            break;
        case isStored:
            AddSql(&m_query, QStringLiteral("update Exercises set"));
            // Every stored item is rewritten whether it changed or not; the " " suffix ends the
            // only assignment before the where line.
            AddSetItem(&m_query, QStringLiteral("ExerciseName"), exname, QStringLiteral(" "), false, item.Name, dvkText);
            AddSql(&m_query, QStringLiteral("where ExerciseId = :exnr"));
            SetParam(&m_query, exnr, dvkInteger, false, id);
            m_query.ExecSQL();
            break;
        case isDeleted:
            // A delete is issued even for an item that was added and marked deleted before any
            // save; the item then leaves the list.
            AddSql(&m_query, QStringLiteral("delete from Exercises"));
            AddSql(&m_query, QStringLiteral("where ExerciseId = :exnr"));
            SetParam(&m_query, exnr, dvkInteger, false, id);
            m_query.ExecSQL();
            m_items.erase(m_items.begin() + i);
            break;
        }
    }
}

// ---------------------------------------------------------------- programs

void TExercisePrograms::SetDatabase(TDatabase* database)
{
    // A diary that cannot be opened fails here rather than at the first read.
    if (database && !database->Connected()) {
        database->Open();
        database->Close();
    }
    // The item list is emptied, but m_snapshot keeps its contents until the next Load or Save.
    m_database = database;
    m_query.Close();
    m_query.SetDatabase(database);
    m_items.clear();
}

// As in TExercises::IndexOfId, an id not in the list raises here, with EExerciseProgram.
int TExercisePrograms::IndexOfId(qint32 id) const
{
    const int index = indexOf(m_items, id);
    if (index < 0)
        throw EExerciseProgram(QStringLiteral("ExerciseProgram 01"));
    return index;
}

void TExercisePrograms::CheckExerciseIds(const TProgramExerciseIds& ids) const
{
    // Positions must be filled from the first one on without gaps: trailing blanks pass, but a
    // filled position after a blank raises "ExerciseProgram 02", so {"4", "", "9", ...} is
    // refused. With exercises attached, each filled position must name an exercise in the list
    // that is not marked deleted, else "ExerciseProgram 03"; without them the texts are neither
    // converted nor looked up.
    bool blankSeen = false;
    for (const QString& text : ids) {
        if (isBlank(text)) {
            blankSeen = true;
            continue;
        }
        if (blankSeen)
            throw EExerciseProgram(QStringLiteral("ExerciseProgram 02"));
        if (m_exercises) {
            const qint32 id = positionId(text);
            if (!m_exercises->Exists(id) || m_exercises->IsDeleted(id))
                throw EExerciseProgram(QStringLiteral("ExerciseProgram 03"));
        }
    }
}

qint32 TExercisePrograms::Add(const QString& name, const QString& comment)
{
    // Unlike exercise names, program names are not checked for duplicates or the reserved name;
    // the comment is cut to 250 and all fifteen positions start empty.
    TExerciseProgramItem item;
    item.Id = nextId(m_items);
    item.Name = TExercises::CleanName(name);
    item.Comment = TextLength::Left(comment, 250);
    item.State = isNew;
    m_items.push_back(item);
    return item.Id;
}

void TExercisePrograms::SetProgramExercises(qint32 id, const TProgramExerciseIds& ids)
{
    // The check runs before the lookup and the assignment, so refused positions leave the program
    // as it was.
    CheckExerciseIds(ids);
    m_items[IndexOfId(id)].ExerciseIds = ids;
}

TProgramExerciseIds TExercisePrograms::GetProgramExercises(qint32 id) const
{
    // Returns a copy; a change reaches the program only through SetProgramExercises.
    return m_items[IndexOfId(id)].ExerciseIds;
}

QString TExercisePrograms::GetName(qint32 id) const
{
    return m_items[IndexOfId(id)].Name;
}

void TExercisePrograms::Rename(qint32 id, const QString& name)
{
    m_items[IndexOfId(id)].Name = TExercises::CleanName(name);
}

QString TExercisePrograms::GetComment(qint32 id) const
{
    return m_items[IndexOfId(id)].Comment;
}

void TExercisePrograms::SetComment(qint32 id, const QString& text)
{
    m_items[IndexOfId(id)].Comment = TextLength::Left(text, 250);
}

void TExercisePrograms::GetActive(TIntegerList& ids, QStringList& names) const
{
    ids.Clear();
    names.clear();
    for (const TExerciseProgramItem& item : m_items) {
        if (item.State == isDeleted)
            continue;
        ids.Add(item.Id);
        names << item.Name;
    }
}

// Unlike GetActive, ids of programs marked deleted are included.
void TExercisePrograms::GetAllIds(TIntegerList& ids) const
{
    ids.Clear();
    for (const TExerciseProgramItem& item : m_items)
        ids.Add(item.Id);
}

void TExercisePrograms::Delete(qint32 id)
{
    // Stored workouts are counted before the id is looked up, so an unknown id runs the query and
    // then raises "ExerciseProgram 01"; a program that any counted workout refers to raises
    // "ExerciseProgram 04".
    if (WorkoutCount(id) > 0)
        throw EExerciseProgram(QStringLiteral("ExerciseProgram 04"));
    m_items[IndexOfId(id)].State = isDeleted;
}

bool TExercisePrograms::IsDeleted(qint32 id) const
{
    return m_items[IndexOfId(id)].State == isDeleted;
}

bool TExercisePrograms::UsesExercise(qint32 exerciseId) const
{
    // Programs marked deleted are skipped, so marking a program deleted lets its exercises be
    // deleted before any save.
    for (const TExerciseProgramItem& item : m_items)
        if (item.State != isDeleted && PositionOf(item.Id, exerciseId) >= 0)
            return true;
    return false;
}

int TExercisePrograms::PositionOf(qint32 programId, qint32 exerciseId) const
{
    // Index 0 to 14 of the first position naming the exercise, or -1 when none does.
    const TProgramExerciseIds& ids = m_items[IndexOfId(programId)].ExerciseIds;
    for (int i = 0; i < int(ids.size()); ++i) {
        int value = 0;
        // Stored data may hold anything; a position that is no number names no exercise.
        if (!isBlank(ids[size_t(i)]) && TOrvelUtilNumeric::TryStrToInt(ids[size_t(i)], value) && value == exerciseId)
            return i;
    }
    return -1;
}

int TExercisePrograms::ExerciseCount(qint32 programId) const
{
    int count = 0;
    // Counts filled positions without converting them.
    for (const QString& text : m_items[IndexOfId(programId)].ExerciseIds)
        if (!isBlank(text))
            ++count;
    return count;
}

int TExercisePrograms::WorkoutCount(qint32 programId)
{
    // Counts rows of WorkoutExercisePrograms for the program through the member query, which is
    // why the method is not const.
    m_query.Clear();
    AddSql(&m_query, QStringLiteral("select count(*) from WorkoutExercisePrograms"));
    AddSql(&m_query, QStringLiteral("where ExProgId = :exnr"));
    SetParam(&m_query, exnr, dvkInteger, false, QString::number(programId));
    m_query.Open();
    // count(*) yields one row; its first field is the count.
    const int count = m_query.Fields(0).toInt();
    m_query.Close();
    return count;
}

bool TExercisePrograms::ExercisesChangedAndUsed(qint32 programId)
{
    // An unused program may change freely. Otherwise positions are compared as texts with the
    // snapshot's, so "7" against " 7" counts as a change, while name and comment changes never do.
    if (WorkoutCount(programId) == 0)
        return false;
    const TExerciseProgramItem& item = m_items[IndexOfId(programId)];
    for (const TExerciseProgramItem& before : m_snapshot)
        if (before.Id == programId)
            return before.ExerciseIds != item.ExerciseIds;
    return true; // not in the last loaded or saved state: every position is new
}

void TExercisePrograms::Load()
{
    m_items.clear();
    m_query.Clear();
    AddSql(&m_query, QStringLiteral("select *"));
    AddSql(&m_query, QStringLiteral("from ExercisePrograms"));
    AddSql(&m_query, QStringLiteral("order by ExProgName"));
    m_query.Open();
    for (; !m_query.Eof(); m_query.Next()) {
        TExerciseProgramItem item;
        item.Id = TOrvelUtilNumeric::StrToInt(GetFieldText(&m_query, QStringLiteral("ExProgId"), dvkInteger));
        item.Name = GetFieldText(&m_query, QStringLiteral("ExProgName"), dvkText);
        item.Comment = GetFieldText(&m_query, QStringLiteral("ExComment"), dvkText);
        // Columns Exercise1 to Exercise15 fill positions 0 to 14; a null column becomes an empty
        // position.
        for (int n = 1; n <= 15; ++n)
            item.ExerciseIds[size_t(n - 1)] = GetFieldText(&m_query, QStringLiteral("Exercise%1").arg(n), dvkInteger);
        item.State = isStored;
        m_items.push_back(item);
    }
    m_query.Close();
    // This snapshot is what ExercisesChangedAndUsed compares against.
    takeSnapshot();
}

void TExercisePrograms::Save()
{
    // Back to front for the same reason as in TExercises::Save.
    for (int i = int(m_items.size()) - 1; i >= 0; --i) {
        TExerciseProgramItem& item = m_items[size_t(i)];
        const QString id = QString::number(item.Id);
        m_query.Clear();
        switch (item.State) {
        case isNew:
            AddSql(&m_query, QStringLiteral("insert into ExercisePrograms"));
            // The column list and the value items below must stay in the same order: id, name,
            // Exercise1 to Exercise15 bound as ex1 to ex15, then the comment.
            AddSql(&m_query, QStringLiteral("(ExProgId, ExProgName, "));
            for (int n = 1; n <= 15; ++n)
                AddSql(&m_query, QStringLiteral("Exercise%1,").arg(n));
            AddSql(&m_query, QStringLiteral("ExComment)"));
            AddSql(&m_query, QStringLiteral("values( "));
            AddValueItem(&m_query, exnr, dvkInteger, QLatin1Char(','), false, id);
            AddValueItem(&m_query, exname, dvkText, QLatin1Char(','), false, item.Name);
            // Positions are the only items passed with null allowed, as an empty position is a
            // valid value.
            for (int n = 1; n <= 15; ++n)
                AddValueItem(&m_query, QStringLiteral("ex%1").arg(n), dvkInteger, QLatin1Char(','), true,
                             item.ExerciseIds[size_t(n - 1)]);
            AddValueItem(&m_query, exco, dvkText, QLatin1Char(')'), false, item.Comment);
            m_query.ExecSQL();
            item.State = isStored;
            break;
        case isStored:
            AddSql(&m_query, QStringLiteral("update ExercisePrograms set"));
            AddSetItem(&m_query, QStringLiteral("ExProgName"), exname, QStringLiteral(","), false, item.Name, dvkText);
            for (int n = 1; n <= 15; ++n)
                AddSetItem(&m_query, QStringLiteral("Exercise%1").arg(n), QStringLiteral("ex%1").arg(n),
                           QStringLiteral(","), true, item.ExerciseIds[size_t(n - 1)], dvkInteger);
            // The " " suffix ends the last assignment before the where line.
            AddSetItem(&m_query, QStringLiteral("ExComment"), exco, QStringLiteral(" "), false, item.Comment, dvkText);
            AddSql(&m_query, QStringLiteral("where ExProgId = :exnr"));
            SetParam(&m_query, exnr, dvkInteger, false, id);
            m_query.ExecSQL();
            break;
        case isDeleted:
            AddSql(&m_query, QStringLiteral("delete from ExercisePrograms"));
            AddSql(&m_query, QStringLiteral("where ExProgId = :exnr"));
            SetParam(&m_query, exnr, dvkInteger, false, id);
            m_query.ExecSQL();
            m_items.erase(m_items.begin() + i);
            break;
        }
    }
    // Reached only when every statement succeeded, so after a failure the snapshot still holds the
    // state before this save.
    takeSnapshot();
}
