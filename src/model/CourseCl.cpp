/*
 * Reads, checks, inserts, updates and deletes courses: a kind, place, distance and difficulty in
 * CourseDescription, plus numbered description lines and lap distances in CourseDescriptionText
 * and CourseDescriptionLaps. TCourse holds the checks shared by all courses, and
 * TTimeDistTempCourse adds the distance and lap-marker checks. Insert and Update write the main
 * row and then the detail rows, inside one Transacted call, so a failure leaves no partial course.
 * Update also passes the new data to the bound sessions through a session template. It picks
 * same-laps or new-laps propagation by comparing the lap count before the last successful SetLaps
 * with the current one, so SetLaps must come before Update.
 */
#include "CourseCl.h"
#include "ClasshieTimeDist.h"
#include "DbMisc.h"
#include "LumoUtils.h"
#include "TextLength.h"

#include <limits>

namespace {
using Num = TOrvelUtilNumeric;
using Str = TOrvelUtilString;

// Parameter name shared by every statement here that binds :cnr.
const QString cnr = QStringLiteral("cnr");

// Error text carries a two-digit code, e.g. 8 gives "CourseCl 08".
QString msg(int number)
{
    return QStringLiteral("CourseCl ") + Str::PadLeft(QString::number(number), 2, QLatin1Char('0'));
}

// Rewrites a number text with two decimals, so that lap distances typed differently can be
// compared as texts in CheckLapChange.
QString twoDecimals(const QString& text)
{
    return Str::StrToStrDec(text, 2);
}

} // namespace

// ---------------------------------------------------------------- TCourse

void TCourse::Validate() const
{
    // The checks run in order, and the first one that fails throws: number, kind, then place,
    // where an empty place fails only after a place of "Default".
    if (m_courseNr <= 0)
        throw ECourse(msg(8));
    if (m_kindCode == QLatin1String("Default"))
        throw ECourse(msg(9));
    if (m_place == QLatin1String("Default"))
        throw ECoursePlace(msg(10));
    if (m_place.isEmpty())
        throw ECoursePlace(msg(13));
    // Compared as a number: a stored "10" is above 4 whatever its first character says.
    int difficulty = 0;
    // A difficulty that is not an integer, or is negative, gives code 11. Anything above 4 gives
    // code 14, so only 0 to 4 passes.
    if (!Num::TryStrToInt(m_difficulty, difficulty) || difficulty < 0)
        throw ECourse(msg(11));
    if (difficulty > 4)
        throw ECourse(msg(14));
}

void TCourse::SetCourseNr(int number)
{
    // The stored number is left unchanged when the call throws.
    if (number <= 0)
        throw ECourse(msg(6));
    m_courseNr = number;
}

void TCourse::SetDescription(const QStringList* lines)
{
    // Each line may hold at most 1000 characters. A list made of a single empty line is stored as
    // no description, so Insert and Update then write no description rows.
    if (!lines)
        throw ECourse(msg(17));
    for (const QString& line : *lines)
        if (TextLength::Characters(line) > 1000)
            throw ECourse(TextLength::TooLong(QStringLiteral("En rad i beskrivningen"), 1000));
    if (lines->size() == 1 && lines->first().isEmpty())
        m_description.clear();
    else
        m_description = *lines;
}

void TCourse::GetDescription(QStringList* lines) const
{
    if (!lines)
        throw ECourse(msg(19));
    *lines = m_description;
}

// Lines are joined with newlines, and only the whitespace at the two ends of the whole text is
// trimmed.
QString TCourse::DescriptionText() const
{
    return m_description.join(QLatin1Char('\n')).trimmed();
}

void TCourse::SetDatabase(TDatabase* database)
{
    m_database = database;
}

// ---------------------------------------------------------------- TTimeDistTempCourse

void TTimeDistTempCourse::Validate() const
{
    // After the base checks, the distance must be a positive number. Each lap marker must be
    // non-blank, positive and above the one before it. The last marker may pass the distance by up
    // to 0.001, e.g. distance 10.00 accepts 10.0005 but rejects 10.01 with code 20.
    TCourse::Validate();
    double distance = 0;
    if (!Num::TryStrToFloat(m_distance, distance) || distance <= 0)
        throw ECourseDist(msg(12));
    double previous = 0;
    for (int i = 0; i < m_lapDistances.size(); ++i) {
        const QString& text = m_lapDistances.at(i);
        if (text.trimmed().isEmpty())
            throw ECourseLapsMissing(msg(2));
        const double marker = Num::StrToFloat(text);
        if (marker <= 0)
            throw ECourseLapsOrder(msg(18));
        if (i > 0 && marker <= previous)
            throw ECourseLapsOrder(msg(4));
        previous = marker;
    }
    if (!m_lapDistances.isEmpty() && previous > distance + 0.001)
        throw ECourseLapsDist(msg(20));
}

// Gives one more than the highest stored course number, or 1 when the table is empty and max
// returns null. The check comes before the addition, because a highest value equal to the int
// maximum would wrap.
int TTimeDistTempCourse::NextCourseNr() const
{
    TQuery q(m_database);
    q.SQL() << QStringLiteral("select max( CourseNr ) from CourseDescription");
    q.Open();
    const qint64 highest = q.Fields(0).isNull() ? 0 : q.Fields(0).toLongLong();
    q.Close();
    if (highest >= std::numeric_limits<qint32>::max())
        throw EIntOverflow(QStringLiteral("Integer overflow"));
    return int(highest) + 1;
}

void TTimeDistTempCourse::SetData(const QString& kindCode, const QString& place, int difficulty, double distance)
{
    // All checks run before any field is assigned, so a rejected call leaves the course as it was.
    // A distance below 0.01 is refused before it is stored with two decimals. Once the course is
    // stored, its kind cannot change (code 16).
    if (difficulty < -1 || difficulty > 4)
        throw ECourse(msg(2));
    if (place.trimmed().isEmpty())
        throw ECourse(msg(4));
    if (distance < 0.01)
        throw ECourse(msg(12));
    if (TextLength::Characters(place) > 100)
        throw ECoursePlace(TextLength::TooLong(QStringLiteral("Platsen"), 100));
    if (m_stored && kindCode != m_kindCode)
        throw ECourse(msg(16));
    m_kindCode = kindCode;
    m_place = place;
    m_distance = Str::FloatToStrDec(distance, 2);
    m_difficulty = QString::number(difficulty);
}

void TTimeDistTempCourse::GetData(QString& kindCode, QString& place, QString& description, QString& difficulty,
                                  QString& distance) const
{
    // Refuses a difficulty that is not a non-negative integer, such as -1, which SetData accepts.
    int value = -1;
    if (!Num::TryStrToInt(m_difficulty, value) || value < 0)
        throw ECourse(msg(3));
    kindCode = m_kindCode;
    place = m_place;
    description = DescriptionText();
    difficulty = m_difficulty;
    distance = m_distance;
}

void TTimeDistTempCourse::SetLaps(const QStringList* distances)
{
    if (!distances)
        throw ECourse(msg(5));
    // The whole course is validated with the new markers. On any exception the old list is put
    // back and the exception rethrown. On success the old list becomes m_prevLapDistances, e.g. 3
    // old markers and 4 new ones lead Update to PropagateCourseNewLaps.
    const QStringList before = m_lapDistances;
    m_lapDistances = *distances;
    try {
        Validate();
    } catch (...) {
        m_lapDistances = before;
        throw;
    }
    m_prevLapDistances = before;
}

void TTimeDistTempCourse::GetLaps(QStringList* distances) const
{
    if (!distances)
        throw ECourse(msg(5));
    *distances = m_lapDistances;
}

void TTimeDistTempCourse::CheckLapChange(const QStringList& newDistances) const
{
    // An unsaved course accepts any change. For a stored course, fewer markers throw data loss,
    // and the same count is accepted as is.
    if (!m_stored)
        return;
    if (newDistances.size() < m_lapDistances.size())
        throw ECourseDataLoss(QString());
    if (newDistances.size() == m_lapDistances.size())
        return;
    // With more markers, every old marker must reappear when both are rounded to two decimals. For
    // old {2.5, 5}, the new list {2.50, 4, 5.00} passes, while {2.5, 4, 6} throws ECourseDataDiff.
    QStringList fresh;
    for (const QString& d : newDistances)
        fresh << twoDecimals(d);
    for (const QString& d : m_lapDistances)
        if (!fresh.contains(twoDecimals(d)))
            throw ECourseDataDiff(QString());
}

// One query object runs three statements in turn: the main row, then the description lines by row
// number, then the lap distances by lap number. A missing main row throws code 1 before any field
// changes. On a later failure the query is closed and the fields already read stay set.
void TTimeDistTempCourse::Load(int number)
{
    TQuery q(m_database);
    try {
        q.SQL() << QStringLiteral("select CourseNr, CourseActivity, CoursePlace,")
                << QStringLiteral("       CourseDistance, CourseDifficulty") << QStringLiteral("from CourseDescription")
                << QStringLiteral("where CourseNr = :cnr") << QStringLiteral("order by CourseNr");
        q.SetParamInteger(cnr, number);
        q.Open();
        if (q.Eof())
            throw ECourse(msg(1));
        m_courseNr = number;
        m_kindCode = GetFieldText(&q, QStringLiteral("CourseActivity"), dvkText);
        m_place = GetFieldText(&q, QStringLiteral("CoursePlace"), dvkText);
        m_distance = GetFieldText(&q, QStringLiteral("CourseDistance"), dvkFloat);
        m_difficulty = GetFieldText(&q, QStringLiteral("CourseDifficulty"), dvkInteger);
        q.Close();
        q.Clear();
        q.SQL() << QStringLiteral("select CourseDescription") << QStringLiteral("from CourseDescriptionText b")
                << QStringLiteral("where CourseNr = :cnr") << QStringLiteral("order by CourseRowNr");
        q.SetParamInteger(cnr, number);
        m_description.clear();
        for (q.Open(); !q.Eof(); q.Next())
            m_description << GetFieldText(&q, QStringLiteral("CourseDescription"), dvkText);
        q.Close();
        q.Clear();
        q.SQL() << QStringLiteral("select CourseNr, CourseLapNr, CourseDistance")
                << QStringLiteral("from CourseDescriptionLaps") << QStringLiteral("where CourseNr = :cnr")
                << QStringLiteral("order by CourseLapNr");
        q.SetParamInteger(cnr, number);
        m_lapDistances.clear();
        for (q.Open(); !q.Eof(); q.Next())
            m_lapDistances << GetFieldText(&q, QStringLiteral("CourseDistance"), dvkFloat);
        q.Close();
    } catch (...) {
        q.Close();
        throw;
    }
}

// Every insert, and the main update and delete, must touch exactly one row; any other count throws
// with that count.
void TTimeDistTempCourse::execOneRow(TQuery& q)
{
    q.ExecSQL();
    if (q.RowsAffected() != 1)
        throw ECourse(QStringLiteral("[%1] rader lades till").arg(q.RowsAffected()));
}

// Rows are numbered from 1 in list order, so the ordered reads in Load return them in the same
// order.
void TTimeDistTempCourse::insertDetails(TQuery& q, bool nullDistance)
{
    for (int i = 0; i < m_description.size(); ++i) {
        q.Clear();
        q.SQL() << QStringLiteral("insert into CourseDescriptionText")
                << QStringLiteral("( CourseNr, CourseRowNr, CourseDescription)") << QStringLiteral("values( :cnr, :crow, ");
        q.SetParamInteger(cnr, m_courseNr);
        q.SetParamInteger(QStringLiteral("crow"), i + 1);
        AddValueItem(&q, QStringLiteral("cdesc"), dvkText, QLatin1Char(')'), false, m_description.at(i));
        execOneRow(q);
    }
    for (int i = 0; i < m_lapDistances.size(); ++i) {
        q.Clear();
        q.SQL() << QStringLiteral("insert into CourseDescriptionLaps")
                << QStringLiteral("( CourseNr, CourseLapNr, CourseDistance)") << QStringLiteral("values( :cnr, :clap, ");
        q.SetParamInteger(cnr, m_courseNr);
        q.SetParamInteger(QStringLiteral("clap"), i + 1);
        AddValueItem(&q, QStringLiteral("cdist"), dvkFloat, QLatin1Char(')'), nullDistance, m_lapDistances.at(i));
        execOneRow(q);
    }
}

void TTimeDistTempCourse::Insert()
{
    // The stored check comes after validation and before the transaction. m_stored is set only
    // once the transaction has returned, so the course number must already be set, e.g. from
    // NextCourseNr.
    if (!m_database)
        throw ECourse(msg(7));
    Validate();
    if (m_stored)
        throw ECourse(msg(21));
    Transacted(m_database, [this] {
        TQuery q(m_database);
        q.SQL() << QStringLiteral("insert into CourseDescription") << QStringLiteral("(CourseNr, CourseActivity, CoursePlace,")
                << QStringLiteral(" CourseDistance, CourseDifficulty)") << QStringLiteral("values(:cnr,");
        q.SetParamInteger(cnr, m_courseNr);
        AddValueItem(&q, QStringLiteral("cact"), dvkText, QLatin1Char(','), false, m_kindCode);
        AddValueItem(&q, QStringLiteral("cplace"), dvkText, QLatin1Char(','), false, m_place);
        AddValueItem(&q, QStringLiteral("cdist"), dvkFloat, QLatin1Char(','), true, m_distance);
        AddValueItem(&q, QStringLiteral("cdiff"), dvkInteger, QLatin1Char(')'), false, m_difficulty);
        execOneRow(q);
        insertDetails(q, true);
    });
    m_stored = 1;
}

int TTimeDistTempCourse::Update(TTimeDistanceActivity* sessionTemplate)
{
    if (!m_database)
        throw ECourse(msg(7));
    Validate();
    if (!m_stored)
        throw ECourse(msg(15));
    // Inside one transaction, the main row is updated, all description and lap rows are deleted
    // and written again from the current lists, and then the bound sessions are updated when a
    // template is given. Without a template the result is 0, otherwise it is the propagation
    // result.
    return Transacted(m_database, [this, sessionTemplate] {
        TQuery q(m_database);
        q.SQL() << QStringLiteral("update CourseDescription set");
        AddSetItem(&q, QStringLiteral("CourseActivity"), QStringLiteral("cact"), QStringLiteral(","), false, m_kindCode, dvkText);
        AddSetItem(&q, QStringLiteral("CoursePlace"), QStringLiteral("cplace"), QStringLiteral(","), false, m_place, dvkText);
        AddSetItem(&q, QStringLiteral("CourseDistance"), QStringLiteral("cdist"), QStringLiteral(","), true, m_distance, dvkFloat);
        AddSetItem(&q, QStringLiteral("CourseDifficulty"), QStringLiteral("cdiff"), QStringLiteral(" "), false, m_difficulty,
                   dvkInteger);
        q.SQL() << QStringLiteral("where CourseNr = :cnr");
        q.SetParamInteger(cnr, m_courseNr);
        execOneRow(q);
        for (const char* table : {"CourseDescriptionText", "CourseDescriptionLaps"}) {
            q.Clear();
            q.SQL() << QStringLiteral("delete from ") + QLatin1String(table) << QStringLiteral("where CourseNr = :cnr");
            q.SetParamInteger(cnr, m_courseNr);
            q.ExecSQL();
        }
        insertDetails(q, false);
        if (!sessionTemplate)
            return 0;
        // Equal counts keep the sessions' lap numbers. A different count renumbers them, keeping a
        // lap time where a marker sits at the same distance.
        return m_prevLapDistances.size() == m_lapDistances.size()
                   ? sessionTemplate->PropagateCourseSameLaps(m_courseNr, m_place, m_lapDistances, m_distance)
                   : sessionTemplate->PropagateCourseNewLaps(m_courseNr, m_place, m_lapDistances, m_distance);
    });
}

void TTimeDistTempCourse::Delete()
{
    if (m_courseNr <= 0)
        throw ECourse(msg(8));
    if (!m_stored)
        throw ECourse(msg(22));
    TQuery q(m_database);
    // The course is refused when any session is linked to it, a check made before the transaction
    // opens.
    q.SQL() << QStringLiteral("select 1") << QStringLiteral("from TrainingsessionCourse") << QStringLiteral("where CourseNr = :cnr");
    q.SetParamInteger(cnr, m_courseNr);
    q.Open();
    const bool used = !q.Eof();
    q.Close();
    if (used)
        throw ECourseUsed(QString());
    Transacted(m_database, [this, &q] {
        // Child rows go first. Only the CourseDescription delete must hit exactly one row, since a
        // course may have no description or laps.
        for (const char* table : {"CourseDescriptionLaps", "CourseDescriptionText", "CourseDescription"}) {
            q.Clear();
            q.SQL() << QStringLiteral("delete from ") + QLatin1String(table) << QStringLiteral("where CourseNr = :cnr");
            q.SetParamInteger(cnr, m_courseNr);
            if (QLatin1String(table) == QLatin1String("CourseDescription"))
                execOneRow(q);
            else
                q.ExecSQL();
        }
    });
    // Clears the previous lap list that Update compares against.
    m_prevLapDistances.clear();
}
