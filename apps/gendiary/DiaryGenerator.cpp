/*
 * Appends randomly generated training sessions to an open diary database. Run first makes courses,
 * pulse zones and exercise programs in one transaction, but only where the diary has none, and
 * commits them. It then writes the sessions in batches, one transaction per batch. For each
 * session, writeSession picks a kind by weight and calls writeKind, which sends the kind's own
 * rows to the writer for its family before the TrainingSession row is written. Every random value
 * comes from the one seeded generator, drawn in a fixed order, so the same seed and the same
 * starting diary give the same rows. Prepared inserts are cached by their SQL text and dropped at
 * every commit or rollback.
 */
#include "DiaryGenerator.h"

#include "Database.h"
#include "DbCreate.h"
#include "FirstTimeSetup.h"

#include <QDate>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace
{

// What a kind writes besides its TrainingSession row. A new kind (golf, workouts, measurements,
// other sessions) adds a family here, a writer for it in TGenerator::writeKind and a row in Kinds.
enum TGenFamily { gfNone, gfTime, gfGame, gfDistance, gfTimeDistance, gfGolf, gfWorkout, gfMeasure, gfOther };

// One generatable activity. Each family's writer reads only the ranges it needs, and the ranges it
// ignores stay zero.
struct TGenKind {
    const char* Code;
    const char* Table; // empty when the kind has no table of its own
    TGenFamily Family;
    // pickKind draws kinds in proportion to this value. The table's weights add up to 118, so RUN
    // gets 30/118 of the sessions, about 25%.
    int Weight;        // relative share of the sessions
    double MinKm, MaxKm;
    // The duration is distance times pace: 10 km at 5.0 min/km is 3000 s, which is stored as
    // 50.00.
    double MinPace, MaxPace; // minutes per km (time-and-distance kinds)
    int MinMinutes, MaxMinutes;
};

// The row order matters. pickKind walks the cumulative weights in this order, Kinds[0] is its
// fallback, and GeneratedKinds reports the rows in this order. DOW and BLO have no table and only
// get a TrainingSession row.
const TGenKind Kinds[] = {
    {"RUN", "Running", gfTimeDistance, 30, 3, 25, 4.2, 6.5, 0, 0},
    {"BIK", "Biking", gfTimeDistance, 12, 15, 120, 1.7, 2.6, 0, 0},
    {"SKI", "Skiing", gfTimeDistance, 6, 5, 50, 3.0, 5.0, 0, 0},
    {"SWI", "Swimming", gfTimeDistance, 5, 0.5, 3, 18, 30, 0, 0},
    {"INL", "Inlines", gfTimeDistance, 4, 8, 40, 2.2, 3.2, 0, 0},
    {"TEN", "Tennis", gfTime, 4, 0, 0, 0, 0, 45, 120},
    {"SKA", "Skating", gfTime, 2, 0, 0, 0, 0, 30, 90},
    {"SPI", "Spinning", gfTime, 4, 0, 0, 0, 0, 40, 75},
    {"AER", "Aerobics", gfTime, 3, 0, 0, 0, 0, 45, 60},
    {"DAN", "Dance", gfTime, 2, 0, 0, 0, 0, 60, 180},
    {"CAR", "Cardio", gfTime, 4, 0, 0, 0, 0, 20, 60},
    {"FLO", "Floorball", gfGame, 3, 0, 0, 0, 0, 45, 90},
    {"SOC", "Soccer", gfGame, 3, 0, 0, 0, 0, 60, 100},
    {"HOC", "IceHockey", gfGame, 2, 0, 0, 0, 0, 50, 80},
    {"TRE", "Trekking", gfDistance, 4, 5, 30, 0, 0, 0, 0},
    {"CAN", "Canoeing", gfDistance, 2, 4, 40, 0, 0, 0, 0},
    {"DOW", "", gfNone, 2, 0, 0, 0, 0, 0, 0},
    {"BLO", "", gfNone, 8, 0, 0, 0, 0, 0, 0},
    {"GOL", "Golf", gfGolf, 4, 0, 0, 0, 0, 180, 300},
    {"WOR", "Workout", gfWorkout, 10, 0, 0, 0, 0, 45, 90},
    {"CAM", "CardioMeasure", gfMeasure, 2, 0, 0, 0, 0, 0, 0},
    {"OTH", "Other", gfOther, 2, 0, 0, 0, 0, 0, 0},
};

// prepareExercises reads Exercises[0..14], so this list must keep at least 15 names.
const char* const Exercises[] = {"Bänkpress", "Knäböj", "Marklyft", "Axelpress", "Rodd", "Chins", "Dips",
                                 "Bicepscurl", "Triceps", "Vadpress", "Benpress", "Situps", "Ryggresning",
                                 "Utfall", "Flyes"};
const char* const Others[] = {"Klättring", "Yoga", "Orientering", "Paddling", "Badminton", "Squash"};

// prepareCourses picks course places by (nr * 7 + i) modulo the list length. For example, course 1
// gets index 7 and course 2 gets index 15.
const char* const Places[] = {"Ursvik", "Hellasgården", "Lidingö", "Järvafältet", "Djurgården", "Tyresta",
                              "Älvsjö", "Sundbyberg", "Hagaparken", "Vaxholm", "Åre", "Sälen",
                              "Göteborg", "Uppsala", "Eriksdalsbadet", "Friskis Solna", "KTH-hallen"};
const char* const Comments[] = {"Tungt i benen", "Bra flås idag", "Blåsigt och kallt", "Lätt distanspass",
                                "Intervaller 5x1000", "Regn hela vägen", "Ny personlig känsla",
                                "Lite ont i knät", "Med klubben", "Tempopass, kändes starkt",
                                "Första passet efter sjukdom", "Backträning"};
const char* const Games[] = {"AIK", "Hammarby", "Djurgården", "Korpen", "Träningsmatch", "Seriematch"};
const char* const KindComments[] = {"Nya skor", "Pulsbälte glömt", "Bra glid", "Vallat med blått",
                                    "Med Anna", "Mest i skogen"};

// A course, either read from the diary or generated. Laps holds the cumulative km of the lap
// markers, in lap order.
struct TCourseRow {
    int Nr;
    QString Place;
    double Distance;
    std::vector<double> Laps;
};

// Minutes.seconds as the diary stores durations: 45 min 30 s is 45.30.
double TimeValue(double seconds)
{
    // The value is rounded to whole seconds before it is split, so 2730.4 s becomes 2730 s, which
    // is 45 min 30 s, or 45.30. Minutes are not wrapped into hours: 90 minutes is 90.00.
    const qint64 s = qint64(std::llround(seconds));
    return double(s / 60) + double(s % 60) / 100.0;
}

// Rounds half away from zero at the given decimal: Round(7.345, 1) scales to 73.45, rounds to 73
// and returns 7.3.
double Round(double value, int decimals)
{
    const double f = std::pow(10.0, decimals);
    return std::round(value * f) / f;
}

// Holds one run's random generator, the cached statements, the courses, zones and programs it
// reuses, and the running totals for the result.
class TGenerator
{
public:
    TGenerator(TDatabase* database, const TGenDiaryOptions& options)
        : m_db(database), m_options(options), m_rng(options.Seed)
    {
    }

    TGenDiaryResult Run();

private:
    // Returns true with probability p. Every call consumes one draw, so adding or reordering calls
    // changes all the values that follow.
    bool chance(double p) { return m_rng.generateDouble() < p; }
    double uniform(double lo, double hi) { return lo + (hi - lo) * m_rng.generateDouble(); }
    // Both ends are inclusive: between(2, 5) gives 2, 3, 4 or 5. The caller must pass hi >= lo.
    int between(int lo, int hi) { return lo + int(m_rng.bounded(quint32(hi - lo + 1))); }
    template <typename T, size_t N>
    const T& pick(const T (&items)[N])
    {
        // Draws a uniform index over the array's compile-time length.
        return items[m_rng.bounded(quint32(N))];
    }

    QSqlQuery& statement(const QString& sql);
    // The engine ties a prepared statement to the transaction it was prepared in.
    void commit()
    {
        // The cached queries are destroyed before the commit, so the next statement() call
        // prepares the SQL again in the new transaction.
        m_statements.clear();
        m_db->Commit();
    }
    void rollback()
    {
        m_statements.clear();
        m_db->Rollback();
    }
    void exec(QSqlQuery& q);
    int scalar(const QString& sql);
    void prepareCourses();
    void prepareZones();
    const TGenKind& pickKind();
    void writeSession(int nr, const QDate& date);
    void writeKind(const TGenKind& kind, int nr, QString& place, double& minutes);
    void writeTimeDistance(const TGenKind& kind, int nr, QString& place, double& minutes);
    void prepareExercises();
    void writeGolf(int nr, const QVariant& kindComment);
    void writeWorkout(int nr, const QVariant& kindComment);

    TDatabase* m_db;
    TGenDiaryOptions m_options;
    QRandomGenerator m_rng;
    TGenDiaryResult m_result;
    // The key is the full SQL text. Inserts built with a table name through %1 therefore get one
    // entry per table.
    std::map<QString, std::unique_ptr<QSqlQuery>> m_statements;
    // Maps an activity code to its courses. prepareCourses fills it, and writeTimeDistance reads
    // from it.
    QHash<QString, std::vector<TCourseRow>> m_courses;
    // Zone ids, in PulseLow order.
    QList<int> m_zoneIds;
    QList<QPair<int, int>> m_programs; // id, exercise count
    // Run adds up the kind weights here before any session is drawn, because pickKind depends on
    // the total.
    int m_kindWeightSum = 0;
};

// Returns the cached query for this SQL, preparing it on first use. A failed prepare throws
// EIBInterBaseError with the driver's text and leaves nothing cached. The returned reference stays
// valid until commit() or rollback() clears the map, and callers bind values positionally and then
// call exec().
QSqlQuery& TGenerator::statement(const QString& sql)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        auto q = std::make_unique<QSqlQuery>(m_db->Handle());
        if (!q->prepare(sql))
            throw EIBInterBaseError(q->lastError().text());
        it = m_statements.emplace(sql, std::move(q)).first;
    }
    return *it->second;
}

void TGenerator::exec(QSqlQuery& q)
{
    if (!q.exec())
        throw EIBInterBaseError(q.lastError().text());
}

// Returns the first column of the first row as an int. It throws when the query fails or returns
// no row.
int TGenerator::scalar(const QString& sql)
{
    QSqlQuery q(m_db->Handle());
    if (!q.exec(sql) || !q.next())
        throw EIBInterBaseError(q.lastError().text());
    return q.value(0).toInt();
}

// Loads the diary's courses and their lap markers. Only when no course exists does it make five
// per time-and-distance kind: 25 with the current table, numbered 1 to 25.
void TGenerator::prepareCourses()
{
    {
        QSqlQuery q(m_db->Handle());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("select CourseNr, CourseActivity, CoursePlace, CourseDistance "
                                   "from CourseDescription order by CourseNr")))
            throw EIBInterBaseError(q.lastError().text());
        while (q.next())
            m_courses[q.value(1).toString()].push_back(
                {q.value(0).toInt(), q.value(2).toString(), q.value(3).toDouble(), {}});
        if (!q.exec(QStringLiteral("select CourseNr, CourseDistance from CourseDescriptionLaps "
                                   "order by CourseNr, CourseLapNr")))
            throw EIBInterBaseError(q.lastError().text());
        // Each lap row is matched to its course by scanning every course. The query's ordering
        // appends each course's laps in lap order.
        while (q.next())
            for (auto& list : m_courses)
                for (TCourseRow& c : list)
                    if (c.Nr == q.value(0).toInt())
                        c.Laps.push_back(q.value(1).toDouble());
    }
    // If any course exists, of any kind, no courses are generated.
    if (!m_courses.isEmpty())
        return;
    // Five measured courses per time-and-distance kind, some with lap markers.
    int nr = 0;
    for (const TGenKind& kind : Kinds) {
        if (kind.Family != gfTimeDistance)
            continue;
        for (int i = 0; i < 5; ++i) {
            TCourseRow c;
            c.Nr = ++nr;
            c.Place = QString::fromUtf8(Places[(nr * 7 + i) % std::size(Places)]);
            c.Distance = Round(uniform(kind.MinKm, kind.MaxKm), 1);
            if (i % 2 == 0) {
                // The distance is split into between 2 and 20 equal steps by its whole kilometres.
                // For 7.3 km, the step is 7.3/7 ≈ 1.043 and the markers are 1.04 through 6.26. The
                // 1e-9 margin stops a rounding error from adding a marker at the finish, and at
                // most 19 markers are kept. A 0.8 km swim uses 2 steps, which gives one marker at
                // 0.4. Only courses 0, 2 and 4 of each kind get markers.
                const double step = c.Distance / std::min(20, std::max(2, int(c.Distance)));
                for (double d = step; d < c.Distance - 1e-9 && c.Laps.size() < 19; d += step)
                    c.Laps.push_back(Round(d, 2));
            }
            QSqlQuery& q = statement(QStringLiteral("insert into CourseDescription (CourseNr, CourseActivity, "
                                                    "CoursePlace, CourseDistance, CourseDifficulty) "
                                                    "values (?, ?, ?, ?, ?)"));
            q.addBindValue(c.Nr);
            q.addBindValue(QString::fromLatin1(kind.Code));
            q.addBindValue(c.Place);
            q.addBindValue(c.Distance);
            q.addBindValue(between(0, 4));
            exec(q);
            QSqlQuery& t = statement(QStringLiteral("insert into CourseDescriptionText (CourseNr, CourseRowNr, "
                                                    "CourseDescription) values (?, 1, ?)"));
            t.addBindValue(c.Nr);
            t.addBindValue(QStringLiteral("Slinga runt %1").arg(c.Place));
            exec(t);
            // Lap numbers start at 1 and follow the marker order.
            for (size_t lap = 0; lap < c.Laps.size(); ++lap) {
                QSqlQuery& l = statement(QStringLiteral("insert into CourseDescriptionLaps (CourseNr, "
                                                        "CourseLapNr, CourseDistance) values (?, ?, ?)"));
                l.addBindValue(c.Nr);
                l.addBindValue(int(lap + 1));
                l.addBindValue(c.Laps[lap]);
                exec(l);
            }
            m_courses[QString::fromLatin1(kind.Code)].push_back(c);
            ++m_result.Courses;
        }
    }
}

// Reads the existing zones. When there are none, it makes zones 1 to 5 covering 100–120, 120–140,
// and so on up to 180–200.
void TGenerator::prepareZones()
{
    QSqlQuery q(m_db->Handle());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select PulseId from Pulse order by PulseLow")))
        throw EIBInterBaseError(q.lastError().text());
    while (q.next())
        m_zoneIds << q.value(0).toInt();
    if (!m_zoneIds.isEmpty())
        return;
    for (int i = 0; i < 5; ++i) {
        QSqlQuery& z = statement(QStringLiteral("insert into Pulse (PulseId, PulseLow, PulseHigh) values (?, ?, ?)"));
        z.addBindValue(i + 1);
        z.addBindValue(100 + 20 * i);
        z.addBindValue(120 + 20 * i);
        exec(z);
        m_zoneIds << i + 1;
    }
}

// Records each stored program with the number of its exercise columns that are filled before the
// first null.
void TGenerator::prepareExercises()
{
    QSqlQuery q(m_db->Handle());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select ExProgId, Exercise1, Exercise2, Exercise3, Exercise4, Exercise5, Exercise6, "
                               "Exercise7, Exercise8, Exercise9, Exercise10, Exercise11, Exercise12, Exercise13, "
                               "Exercise14, Exercise15 from ExercisePrograms order by ExProgId")))
        throw EIBInterBaseError(q.lastError().text());
    while (q.next()) {
        int count = 0;
        // The exercise columns start at index 1, because column 0 is ExProgId.
        while (count < 15 && !q.value(count + 1).isNull())
            ++count;
        m_programs << qMakePair(q.value(0).toInt(), count);
    }
    // Seeding happens only when neither programs nor exercises exist. If exercises exist without
    // programs, m_programs stays empty and writeWorkout never links a program.
    if (!m_programs.isEmpty() || scalar(QStringLiteral("select count(*) from Exercises")) > 0)
        return;
    for (int i = 0; i < 15; ++i) {
        QSqlQuery& e = statement(QStringLiteral("insert into Exercises (ExerciseId, ExerciseName) values (?, ?)"));
        e.addBindValue(i + 1);
        e.addBindValue(QString::fromUtf8(Exercises[i]));
        exec(e);
    }
    const char* const names[] = {"Överkropp", "Ben och rygg", "Helkropp"};
    const int counts[] = {6, 5, 10};
    for (int p = 0; p < 3; ++p) {
        QString sql = QStringLiteral("insert into ExercisePrograms (ExProgId, ExProgName, ");
        for (int n = 1; n <= 15; ++n)
            sql += QStringLiteral("Exercise%1, ").arg(n);
        // Two placeholders cover the id and name, and 16 cover the 15 exercises plus ExComment, so
        // 18 placeholders match the 18 columns.
        sql += QStringLiteral("ExComment) values (?, ?") + QStringLiteral(", ?").repeated(16) + QLatin1Char(')');
        QSqlQuery& g = statement(sql);
        g.addBindValue(p + 1);
        g.addBindValue(QString::fromUtf8(names[p]));
        for (int n = 0; n < 15; ++n)
            g.addBindValue(n < counts[p] ? QVariant((p * 5 + n) % 15 + 1) : QVariant(QMetaType(QMetaType::Int)));
        g.addBindValue(QStringLiteral(" "));
        exec(g);
        m_programs << qMakePair(p + 1, counts[p]);
    }
}

// Writes 18 hole rows and then the round row. In 60% of rounds the holes carry a full card;
// otherwise they hold only the session and hole numbers. Strokes and points are totalled either
// way.
void TGenerator::writeGolf(int nr, const QVariant& kindComment)
{
    const QVariant nullInt = QVariant(QMetaType(QMetaType::Int));
    const bool card = chance(0.6);
    const double hcp = Round(uniform(8, 30), 1);
    int strokes = 0, points = 0;
    for (int hole = 1; hole <= 18; ++hole) {
        // Holes 5, 10 and 15 are par 3, holes 7 and 14 are par 5, and every other hole is par 4.
        const int par = hole % 5 == 0 ? 3 : (hole % 7 == 0 ? 5 : 4);
        const int played = par + between(0, 3);
        // The hole is played in par to par+3 strokes, which gives 3 down to 0 points. For example,
        // par 4 played in 5 strokes gives 2 points.
        const int score = std::max(0, par + 1 - played + 2);
        strokes += played;
        points += score;
        QSqlQuery& h = statement(QStringLiteral("insert into GolfHole (GolfNr, GolfHoleNr, GolfHolePar, GolfHoleDistance, "
                                                "GolfHoleHCP, GolfHoleStroke, GolfHoleScore, GolfHolePutt) "
                                                "values (?, ?, ?, ?, ?, ?, ?, ?)"));
        h.addBindValue(nr);
        h.addBindValue(hole);
        h.addBindValue(card ? QVariant(par) : nullInt);
        h.addBindValue(card ? QVariant(par * 90 + between(0, 60)) : nullInt);
        // The handicap index is odd (1–17) on the front nine and even (2–18) on the back nine:
        // hole 3 gets 5 and hole 12 gets 6.
        h.addBindValue(card ? QVariant(hole <= 9 ? 2 * hole - 1 : 2 * (hole - 9)) : nullInt);
        h.addBindValue(card ? QVariant(played) : nullInt);
        h.addBindValue(card ? QVariant(score) : nullInt);
        h.addBindValue(card ? QVariant(between(1, 3)) : nullInt);
        exec(h);
    }
    QSqlQuery& g = statement(QStringLiteral("insert into Golf (GolfNr, GolfPar, GolfStroke, GolfPutt, GolfPrevHCP, "
                                            "GolfNewHCP, GolfBunker, GolfCR, GolfSlope, GolfCalculate, GolfScore, "
                                            "GolfComment) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    g.addBindValue(nr);
    g.addBindValue(72);
    g.addBindValue(strokes);
    g.addBindValue(between(28, 40));
    g.addBindValue(hcp);
    // A round over 36 points lowers the handicap by 0.3; any other round raises it by 0.1. For
    // example, 18.4 with 40 points becomes 18.1.
    g.addBindValue(Round(hcp + (points > 36 ? -0.3 : 0.1), 1));
    g.addBindValue(between(0, 6));
    g.addBindValue(Round(uniform(68, 74), 1));
    g.addBindValue(between(115, 140));
    g.addBindValue(card ? 1 : 0);
    g.addBindValue(double(points));
    g.addBindValue(kindComment);
    exec(g);
}

// When programs exist, 80% of workouts follow a random program. Each of that program's rows is
// filled with probability 0.9. Without a program, up to 15 rows are filled at 0.3 each. Rows
// beyond the count get a null weight and a blank reps text.
void TGenerator::writeWorkout(int nr, const QVariant& kindComment)
{
    const QVariant nullDouble = QVariant(QMetaType(QMetaType::Double));
    const bool withProgram = !m_programs.isEmpty() && chance(0.8);
    const QPair<int, int> program = withProgram ? m_programs[int(m_rng.bounded(quint32(m_programs.size())))]
                                                : qMakePair(0, 15);
    QString sql = QStringLiteral("insert into Workout (WoNr, ");
    for (int n = 1; n <= 22; ++n)
        sql += QStringLiteral("WoEx%1, WoRep%1, ").arg(n);
    for (int k = 1; k <= 4; ++k)
        sql += QStringLiteral("WoXText%1, WoXEx%1, WoXRep%1, ").arg(k);
    // One placeholder for WoNr plus 22*2 + 4*3 + 1 = 57 more gives 58, one per column.
    sql += QStringLiteral("WoComment) values (?") + QStringLiteral(", ?").repeated(22 * 2 + 4 * 3 + 1) + QLatin1Char(')');
    QSqlQuery& w = statement(sql);
    w.addBindValue(nr);
    for (int n = 1; n <= 22; ++n) {
        const bool row = n <= program.second && chance(withProgram ? 0.9 : 0.3);
        w.addBindValue(row ? QVariant(Round(uniform(10, 120), 1)) : nullDouble);
        // The reps text has the form "3x10", with the first number 2–5 and the second 5–15.
        w.addBindValue(row ? QStringLiteral("%1x%2").arg(between(2, 5)).arg(between(5, 15)) : QStringLiteral(" "));
    }
    const bool extra = chance(0.2);
    for (int k = 1; k <= 4; ++k) {
        // Only the first extra row is ever used, in 20% of workouts.
        const bool used = extra && k == 1;
        w.addBindValue(used ? QStringLiteral("Plankan") : QStringLiteral(" "));
        w.addBindValue(used ? QVariant(0.0) : nullDouble);
        w.addBindValue(used ? QStringLiteral("3x1") : QStringLiteral(" "));
    }
    w.addBindValue(kindComment);
    exec(w);
    if (withProgram) {
        QSqlQuery& l = statement(QStringLiteral("insert into WorkoutExercisePrograms (WoNr, ExProgId) values (?, ?)"));
        l.addBindValue(nr);
        l.addBindValue(program.first);
        exec(l);
    }
}

// Draws r in [0, sum) and subtracts the weights in table order, returning the first kind that
// takes r below zero. r = 0..29 gives RUN. r = 35 leaves 5 after RUN, and BIK then takes it to -7,
// so BIK is returned.
const TGenKind& TGenerator::pickKind()
{
    int r = int(m_rng.bounded(quint32(m_kindWeightSum)));
    for (const TGenKind& kind : Kinds) {
        r -= kind.Weight;
        if (r < 0)
            return kind;
    }
    return Kinds[0];
}

// In 45% of sessions the kind's known courses supply a course, which sets the distance, the place
// and the laps. The duration comes from a random pace, and minutes is passed back for
// writeSession's calorie value.
void TGenerator::writeTimeDistance(const TGenKind& kind, int nr, QString& place, double& minutes)
{
    const QString code = QString::fromLatin1(kind.Code);
    const std::vector<TCourseRow>& courses = m_courses[code];
    const TCourseRow* course = !courses.empty() && chance(0.45) ? &courses[m_rng.bounded(quint32(courses.size()))]
                                                                 : nullptr;
    double km = course ? course->Distance : Round(uniform(kind.MinKm, kind.MaxKm), 1);
    const double pace = uniform(kind.MinPace, kind.MaxPace);
    double seconds = km * pace * 60;
    minutes = seconds / 60;

    std::vector<double> lapKm;
    if (course) {
        place = course->Place;
        lapKm = course->Laps;
    } else if (chance(0.25)) {
        // Without a course, 25% of sessions get markers every 1 km, or every 5 km when the
        // distance is over 30 km, with at most 19 markers.
        const double step = km > 30 ? 5 : 1;
        for (double d = step; d < km - 1e-9 && lapKm.size() < 19; d += step)
            lapKm.push_back(d);
    }
    // A session on a course always keeps its distance. The duration is blanked in 3% of sessions
    // regardless.
    const bool noDistance = !course && chance(0.03);
    const bool noDuration = chance(0.03);

    QSqlQuery& k = statement(QStringLiteral("insert into %1 (Nr, Duration, Distance, Comment) values (?, ?, ?, ?)")
                                 .arg(QLatin1String(kind.Table)));
    k.addBindValue(nr);
    k.addBindValue(noDuration ? QVariant(QMetaType(QMetaType::Double)) : QVariant(TimeValue(seconds)));
    k.addBindValue(noDistance ? QVariant(QMetaType(QMetaType::Double)) : QVariant(km));
    k.addBindValue(chance(0.2) ? QString::fromUtf8(pick(KindComments)) : QStringLiteral(" "));
    exec(k);

    double at = 0;
    for (size_t i = 0; i < lapKm.size(); ++i) {
        // A lap's time is the distance since the previous marker times the pace, varied by ±7%.
        // For 1 km at 5 min/km that is 279–321 s. `at` adds these up, so LapTime is the elapsed
        // time at the marker.
        const double lapSeconds = (lapKm[i] - (i ? lapKm[i - 1] : 0)) * pace * 60 * uniform(0.93, 1.07);
        at += std::max(1.0, lapSeconds);
        QSqlQuery& l = statement(QStringLiteral("insert into TrainingSessionLaps (SessionNr, LapNr, LapDistance, "
                                                "LapTime) values (?, ?, ?, ?)"));
        l.addBindValue(nr);
        l.addBindValue(int(i + 1));
        l.addBindValue(lapKm[i]);
        // Now and then a marker without a time, as when the watch was not pressed.
        l.addBindValue(chance(0.05) ? QVariant(QMetaType(QMetaType::Double)) : QVariant(TimeValue(at)));
        exec(l);
        ++m_result.Laps;
    }
    if (course) {
        QSqlQuery& c = statement(QStringLiteral("insert into TrainingSessionCourse (SessionNr, CourseNr) values (?, ?)"));
        c.addBindValue(nr);
        c.addBindValue(course->Nr);
        exec(c);
        ++m_result.CourseLinks;
    }
    // In 35% of sessions, 2 to 4 distinct zones are drawn without replacement (never more than
    // exist). Each zone takes a random part of what is left of 100 and the last takes the
    // remainder, so the values always add up to 100: for example 40, 25 and 35.
    if (!m_zoneIds.isEmpty() && chance(0.35)) {
        QList<int> zones = m_zoneIds;
        const int n = between(2, std::min(4, int(zones.size())));
        int left = 100;
        for (int i = 0; i < n; ++i) {
            const int id = zones.takeAt(int(m_rng.bounded(quint32(zones.size()))));
            const int value = i == n - 1 ? left : between(0, left);
            left -= value;
            QSqlQuery& z = statement(QStringLiteral("insert into TrainingSessionPulse (SessionNr, PulseNr, PulseId, "
                                                    "PulseValue) values (?, ?, ?, ?)"));
            z.addBindValue(nr);
            z.addBindValue(i + 1);
            z.addBindValue(id);
            z.addBindValue(value);
            exec(z);
            ++m_result.Zones;
        }
    }
}

// kindComment is drawn for every kind, even gfNone, which then writes nothing. The distance,
// measurement and other families leave minutes at 0, so their sessions get no calorie value.
void TGenerator::writeKind(const TGenKind& kind, int nr, QString& place, double& minutes)
{
    const QString table = QLatin1String(kind.Table);
    const QVariant kindComment = chance(0.2) ? QString::fromUtf8(pick(KindComments)) : QStringLiteral(" ");
    const QVariant nullDouble = QVariant(QMetaType(QMetaType::Double));
    switch (kind.Family) {
    case gfNone:
        return;
    case gfTime: {
        minutes = between(kind.MinMinutes, kind.MaxMinutes);
        QSqlQuery& q = statement(QStringLiteral("insert into %1 (Nr, Duration, Comment) values (?, ?, ?)").arg(table));
        q.addBindValue(nr);
        // The whole minutes are stored with 0–59 extra seconds: 47 min plus 12 s is stored as
        // 47.12.
        q.addBindValue(chance(0.03) ? nullDouble : QVariant(TimeValue(minutes * 60 + between(0, 59))));
        q.addBindValue(kindComment);
        exec(q);
        return;
    }
    case gfGame: {
        minutes = between(kind.MinMinutes, kind.MaxMinutes);
        QSqlQuery& q = statement(
            QStringLiteral("insert into %1 (Nr, Duration, Performance, Game, Comment) values (?, ?, ?, ?, ?)").arg(table));
        q.addBindValue(nr);
        // Games store whole minutes with no seconds, so 60 minutes is stored as 60.0.
        q.addBindValue(QVariant(double(int(minutes))));
        q.addBindValue(between(-1, 4));
        q.addBindValue(chance(0.8) ? QString::fromUtf8(pick(Games)) : QStringLiteral(" "));
        q.addBindValue(kindComment);
        exec(q);
        return;
    }
    case gfDistance: {
        QSqlQuery& q = statement(QStringLiteral("insert into %1 (Nr, Distance, Comment) values (?, ?, ?)").arg(table));
        q.addBindValue(nr);
        q.addBindValue(Round(uniform(kind.MinKm, kind.MaxKm), 1));
        q.addBindValue(kindComment);
        exec(q);
        return;
    }
    case gfTimeDistance:
        writeTimeDistance(kind, nr, place, minutes);
        return;
    case gfGolf:
        minutes = between(kind.MinMinutes, kind.MaxMinutes);
        writeGolf(nr, kindComment);
        return;
    case gfWorkout:
        minutes = between(kind.MinMinutes, kind.MaxMinutes);
        writeWorkout(nr, kindComment);
        return;
    case gfMeasure: {
        QSqlQuery& q = statement(QStringLiteral("insert into %1 (Nr, Measure, Neck, Shoulder, Chest, Biceps, Arm, "
                                                "Waist, Hip, Thigh, Calf, Comment) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                     .arg(table));
        q.addBindValue(nr);
        // Ten base values, one per measurement column from Measure to Calf. Each is varied by ±3
        // and blanked in 10% of sessions.
        const double base[] = {45, 38, 118, 102, 33, 29, 84, 98, 57, 38};
        for (double b : base)
            q.addBindValue(chance(0.1) ? nullDouble : QVariant(Round(b + uniform(-3, 3), 1)));
        q.addBindValue(kindComment);
        exec(q);
        return;
    }
    case gfOther: {
        QSqlQuery& q = statement(QStringLiteral("insert into %1 (OtherNr, OtherActivity, OtherComment) values (?, ?, ?)").arg(table));
        q.addBindValue(nr);
        q.addBindValue(QString::fromUtf8(pick(Others)));
        q.addBindValue(kindComment);
        exec(q);
        return;
    }
    }
}

// Writes the kind's rows first and then the TrainingSession row. A blank place " " is used in 8%
// of sessions, and a course may replace the place.
void TGenerator::writeSession(int nr, const QDate& date)
{
    const TGenKind& kind = pickKind();
    QString place = chance(0.08) ? QStringLiteral(" ") : QString::fromUtf8(pick(Places));
    double minutes = 0;
    // The kind's rows first: a course decides the place.
    writeKind(kind, nr, place, minutes);

    // season is 1 on day 200 and -1 about half a year from it. The weight rises with season (78.5
    // ± 1.5 on day 200) and the temperature falls with it (-6 ± 6 on day 200).
    const double season = std::cos((date.dayOfYear() - 200) / 365.0 * 2 * M_PI);
    const QVariant nullInt = QVariant(QMetaType(QMetaType::Int));
    const QVariant nullDouble = QVariant(QMetaType(QMetaType::Double));
    const bool active = kind.Family != gfNone;
    const int avg = between(115, 165);

    QString comment = QStringLiteral(" ");
    if (chance(0.45)) {
        comment = QString::fromUtf8(pick(Comments));
        if (chance(0.15))
            comment += QStringLiteral("\r\n") + QString::fromUtf8(pick(Comments));
    }

    QSqlQuery& q = statement(QStringLiteral(
        "insert into TrainingSession (SessionNr, SessionDate, SessionActivity, SessionPlace, SessionWeight, "
        "SessionRestPulse, SessionAvgPulse, SessionMaxPulse, SessionCalorie, SessionWeather, SessionTemperature, "
        "SessionWindDir, SessionWind, SessionSleepQuality, SessionSleepDuration, SessionComment) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(nr);
    q.addBindValue(date);
    q.addBindValue(QString::fromLatin1(kind.Code));
    q.addBindValue(place);
    // BLO sessions always carry a weight, and the short-circuit means BLO skips the draw. Every
    // other kind is weighed in half its sessions.
    const bool weighed = kind.Family == gfNone ? std::string_view(kind.Code) == "BLO" || chance(0.5) : chance(0.5);
    q.addBindValue(weighed ? QVariant(Round(76 + 2.5 * season + uniform(-1.5, 1.5), 1)) : nullDouble);
    q.addBindValue(chance(0.3) ? QVariant(between(40, 58)) : nullInt);
    const bool pulse = active && chance(0.6);
    q.addBindValue(pulse ? QVariant(avg) : nullInt);
    q.addBindValue(pulse ? QVariant(avg + between(10, 35)) : nullInt);
    // The calorie value is minutes times 8–14, for example 50 minutes × 10 = 500. It is written
    // only when the kind set a duration.
    q.addBindValue(active && minutes > 0 && chance(0.4) ? QVariant(int(minutes * uniform(8, 14))) : nullInt);
    // In 30% of sessions this column is -1; otherwise it is 0–13. The wind direction and sleep
    // quality columns follow the same pattern with their own ranges.
    q.addBindValue(chance(0.3) ? -1 : between(0, 13));
    q.addBindValue(chance(0.5) ? QVariant(Round(8 - 14 * season + uniform(-6, 6), 1)) : nullDouble);
    q.addBindValue(chance(0.4) ? -1 : between(0, 8));
    q.addBindValue(chance(0.4) ? QVariant(Round(uniform(0, 15), 1)) : nullDouble);
    q.addBindValue(chance(0.5) ? -1 : between(0, 2));
    q.addBindValue(chance(0.4) ? QVariant(Round(uniform(5.5, 9.5), 1)) : nullDouble);
    q.addBindValue(comment);
    exec(q);
    ++m_result.PerKind[QString::fromLatin1(kind.Code)];
}

// Throws before writing anything if the database is missing or not connected. The setup is
// committed on its own and rolled back if it throws. New session numbers continue after the
// highest stored one.
TGenDiaryResult TGenerator::Run()
{
    if (!m_db || !m_db->Connected())
        throw EIBInterBaseError(QStringLiteral("Database not connected"));
    for (const TGenKind& kind : Kinds)
        m_kindWeightSum += kind.Weight;

    m_db->StartTransaction();
    try {
        prepareCourses();
        prepareZones();
        prepareExercises();
        commit();
    } catch (...) {
        rollback();
        throw;
    }

    const int first = scalar(QStringLiteral("select coalesce(max(SessionNr), 0) from TrainingSession")) + 1;
    // With Years = 15 and LastYear = 2025, the range is 2011-01-01 to 2025-12-31, which is 5479
    // days.
    const QDate start(m_options.LastYear - m_options.Years + 1, 1, 1);
    const qint64 days = start.daysTo(QDate(m_options.LastYear, 12, 31)) + 1;
    std::vector<qint64> offsets(size_t(std::max(0, m_options.Sessions)));
    for (qint64& d : offsets)
        d = qint64(m_rng.bounded(quint32(days)));
    std::sort(offsets.begin(), offsets.end());

    // The batch size is forced to at least 1 so the loop always advances. For example, 5000
    // sessions with batch 2000 are written in transactions of 2000, 2000 and 1000.
    const int batch = std::max(1, m_options.BatchSize);
    m_result.FirstSessionNr = first;
    for (size_t i = 0; i < offsets.size(); i += size_t(batch)) {
        m_db->StartTransaction();
        try {
            const size_t end = std::min(offsets.size(), i + size_t(batch));
            for (size_t j = i; j < end; ++j)
                writeSession(first + int(j), start.addDays(offsets[j]));
            commit();
            // The count is updated only after a commit, so it never includes a batch that was
            // rolled back.
            m_result.Sessions = int(end);
        } catch (...) {
            rollback();
            throw;
        }
    }
    // With zero sessions, LastSessionNr is one less than FirstSessionNr.
    m_result.LastSessionNr = first + m_result.Sessions - 1;
    return m_result;
}

} // namespace

// Lists the kinds in table order, with an empty table name for DOW and BLO.
QList<QPair<QString, QString>> GeneratedKinds()
{
    QList<QPair<QString, QString>> kinds;
    for (const TGenKind& kind : Kinds)
        kinds.append({QString::fromLatin1(kind.Code), QString::fromLatin1(kind.Table)});
    return kinds;
}

// Each call makes a new generator, so the weight total, the cached statements and the reused lists
// all start empty.
TGenDiaryResult GenerateDiary(TDatabase* database, const TGenDiaryOptions& options)
{
    TGenerator generator(database, options);
    return generator.Run();
}

// A missing file is first created from DiarySchema. The connection is then opened as SYSDBA, with
// no password parameter added here.
TGenDiaryResult GenerateDiaryFile(const QString& path, const TGenDiaryOptions& options)
{
    if (!QFileInfo::exists(path))
        CreateDatabaseFile(path, DiarySchema(), false); // a generated diary is throw-away
    TDatabase db;
    db.SetDatabaseName(path);
    db.Params() << QStringLiteral("USER_NAME=SYSDBA");
    db.Open();
    return GenerateDiary(&db, options);
}
