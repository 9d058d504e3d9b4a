/*
 * Writes the sessions of the export's activity list as a table, as delimited text or as HTML: one
 * header row, then one row per session. ExportTo first runs analyse, which reads what search
 * results lack through TExportDetails in a few batched queries and decides which optional column
 * groups any session needs. countColumns then sizes the table, and WriteStart, WriteHeader and
 * WriteRows emit the lines, which the two subclasses shape through their separator, row and escape
 * hooks. Text is encoded in code page 1252 into m_buffer and written to the device at 64 KiB and
 * at the end. Every piece of per-export state is dropped afterwards, on success or on exception.
 */
#include "ActExport.h"

#include "Activities.h"
#include "ClasshieGolf.h"
#include "ClasshieOther.h"
#include "ClasshieTimeDist.h"
#include "DbMisc.h"
#include "Exercises.h"
#include "LumoUtils.h"
#include "Pulses.h"

#include <QDate>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstring>

// ---------------------------------------------------------------- details of found sessions

// A search lists each session with what its result row shows; the export also needs what only a
// full load reads (kind comments, zone values, the rest of a golf card, repetitions, girths, the
// session comment). Loading every session on its own would cost a few statements per session;
// these are read for the whole result in one pass per table.
class TExportDetails
{
public:
    // Must run before Complete or Comment; until it has run, no session has details.
    void Read(TDatabase* database, const QList<const TActivity*>& found);
    // The session as a full load would give it: a completed copy for a found session, none for a
    // session that is complete already.
    std::unique_ptr<TActivity> Complete(const TActivity& session) const;
    // The zone list a full load would give the session.
    void SetPulses(TPulses* pulses) { m_pulses = pulses; }
    // The stored comment of a found session.
    QString Comment(int sessionNr) const
    {
        // A session not in the found list gives an empty comment.
        const TFound* f = detailsOf(sessionNr);
        return f ? f->Comment : QString();
    }

private:
    // The golf fields a full load adds, kept in m_golf by session number.
    struct TGolfExtra {
        QString Putts, Bunker, Rating, Slope;
        // Set when the stored GolfCalculate text is exactly "1".
        bool Grid = false;
        TGolfHoles Holes;
    };
    struct TCardioExtra {
        std::array<QString, 9> Girths; // neck, shoulder, calf, thigh, hip, waist, arm, biceps, chest
    };
    // Zone ids and their values, in the same order, as the rows were read.
    struct TZoneExtra {
        QList<int> Ids, Values;
    };
    // What every found session may have, kept in the order of the found list.
    struct TFound {
        // The session comment from TrainingSession, whether it was read as plain text or as a
        // blob.
        QString Comment;
        QString KindComment;
        TZoneExtra Zones;
        // Tells a kind comment read as empty from a kind row that was never read, so Complete
        // replaces the comment only when the kind table had a row for the session.
        bool KindCommented = false;
        // Set once a zone row was read, so Complete sets zone values only for sessions that have
        // them stored.
        bool Zoned = false;
    };
    // Where a number's details are kept: an index of the numbers' range when the range is not
    // much wider than the list, else a hash.
    class TNumberIndex
    {
    public:
        void Build(const QList<int>& nrs);
        // The place of nr in the list given, or -1.
        int Of(int nr) const
        {
            // An empty flat table means the hash is in use, or that nothing was built, in which
            // case the hash is empty too and -1 comes back.
            if (m_flat.empty())
                return m_hash.value(nr, -1);
            // The offset is taken in 64 bits, so a number far below m_lo cannot wrap round into
            // range.
            const qint64 at = qint64(nr) - m_lo;
            return at >= 0 && at < qint64(m_flat.size()) ? m_flat[size_t(at)] : -1;
        }

    private:
        // The smallest number of the list when the flat table is in use.
        qint64 m_lo = 0;
        // One entry per number of the range, holding that number's position in the list, or -1
        // when the number is not listed.
        std::vector<int> m_flat;
        QHash<int, int> m_hash;
    };

    // Calls row once per stored row of the sessions: one ordered pass over the range of their
    // numbers when they fill much of it, else lists of their numbers.
    static void forRows(TDatabase* database, const QString& select, const QString& table, const QString& nrColumn,
                        QList<int> nrs, const std::function<void(TQuery&, int)>& row,
                        const QString& orderBy = QString());

    // A pointer into m_found, which stays valid until m_found is assigned again.
    TFound* detailsOf(int nr)
    {
        const int at = m_index.Of(nr);
        return at >= 0 ? &m_found[size_t(at)] : nullptr;
    }
    // The const lookup goes through the non-const one; it changes nothing.
    const TFound* detailsOf(int nr) const { return const_cast<TExportDetails*>(this)->detailsOf(nr); }

    // The zone list given to completed sessions that have none of their own.
    TPulses* m_pulses = nullptr;
    TNumberIndex m_index;
    // In the order of the found list; m_index maps a session number to its position here.
    std::vector<TFound> m_found;
    // These three are filled only for sessions whose kind row was read, and are keyed by session
    // number.
    QHash<int, TGolfExtra> m_golf;
    QHash<int, TWorkoutRows> m_workouts;
    QHash<int, TCardioExtra> m_cardio;
};

// A flat table is used when the span of the numbers is at most four times their count plus 4096.
// For example, 1000 numbers from 5000 to 12000 (span 7001, limit 8096) go flat, while 1000 numbers
// spread over 100000 go to the hash. A repeated number keeps the position of its last occurrence.
void TExportDetails::TNumberIndex::Build(const QList<int>& nrs)
{
    m_flat.clear();
    m_hash.clear();
    m_lo = 0;
    if (nrs.isEmpty())
        return;
    const auto [lo, hi] = std::minmax_element(nrs.begin(), nrs.end());
    // The span is taken in 64 bits, so extreme numbers cannot overflow it.
    const qint64 span = qint64(*hi) - *lo + 1;
    if (span <= 4 * qint64(nrs.size()) + 4096) {
        m_lo = *lo;
        m_flat.assign(size_t(span), -1);
        for (qsizetype i = 0; i < nrs.size(); ++i)
            m_flat[size_t(nrs[i] - m_lo)] = int(i);
        return;
    }
    m_hash.reserve(nrs.size());
    for (qsizetype i = 0; i < nrs.size(); ++i)
        m_hash.insert(nrs[i], int(i));
}

void TExportDetails::forRows(TDatabase* database, const QString& select, const QString& table,
                             const QString& nrColumn, QList<int> nrs, const std::function<void(TQuery&, int)>& row,
                             const QString& orderBy)
{
    if (nrs.isEmpty())
        return;
    // The copy of the numbers is sorted so that its first and last give the range for the between
    // filter and the bit set.
    std::sort(nrs.begin(), nrs.end());
    const qint64 span = qint64(nrs.last()) - nrs.first() + 1;
    // Asked for every row read: a bit per number of the range unless the range is vast.
    std::vector<bool> bits;
    QSet<int> set;
    // A range of up to 1 << 24 = 16777216 numbers gets a bit set; a wider one uses a set.
    if (span <= (1 << 24)) {
        bits.assign(size_t(span), false);
        for (int nr : std::as_const(nrs))
            bits[size_t(nr - nrs.first())] = true;
    } else {
        set = QSet<int>(nrs.begin(), nrs.end());
    }
    // Lets through only the numbers asked for; a range pass returns every row in the range, and
    // the in-list queries pass through the same test.
    const auto wanted = [&](int nr) {
        if (bits.empty())
            return set.contains(nr);
        const qint64 at = qint64(nr) - nrs.first();
        return at >= 0 && at < span && bits[size_t(at)];
    };
    // Each wanted row goes to row with its number; the query is closed afterwards so q can be used
    // again for the next chunk.
    const auto read = [&](TQuery& q) {
        q.Open();
        for (; !q.Eof(); q.Next()) {
            const int nr = int(q.FieldAsInteger(nrColumn));
            if (wanted(nr))
                row(q, nr);
        }
        q.Close();
    };
    TQuery q(database);
    // The number column always comes first, ahead of the caller's columns.
    const QString head = QStringLiteral("select ") + nrColumn + QStringLiteral(", ") + select;
    const QString inSpan = QStringLiteral("where ") + nrColumn + QStringLiteral(" between :lo and :hi");
    // At most 500 numbers go into one in-list.
    constexpr int Chunk = 500;
    // A range pass is chosen outright when the numbers fill at least one in 32 of their range: 100
    // numbers over a span of 3000 qualify (3200 ≥ 3000), over a span of 4000 they do not.
    bool whole = qint64(nrs.size()) * 32 >= span;
    // With fewer than 64 numbers, the lists make a single query, so nothing is counted.
    if (!whole && nrs.size() >= 64) {
        // A kind's table holds only that kind's sessions: thinly spread over all numbers, they may
        // still be most of its rows in the range, read in one pass far sooner than in lists. The
        // count stops where the pass would cost more than the lists.
        const qint64 most = 4 * qint64(nrs.size());
        // The rows clause caps the inner select at most + 1 rows, so the count stops early. The
        // range pass is then chosen when there are no more than four stored rows per wanted
        // number.
        q.SQL() << QStringLiteral("select count(*) as StoredRows from (select 1 as One from ") + table << inSpan
                << QStringLiteral("rows :most)");
        q.SetParamInteger(QStringLiteral("lo"), nrs.first());
        q.SetParamInteger(QStringLiteral("hi"), nrs.last());
        q.SetParamInteger(QStringLiteral("most"), most + 1);
        q.Open();
        whole = q.FieldAsInteger(QStringLiteral("StoredRows")) <= most;
        q.Close();
        // q is cleared so the next statement is built from scratch.
        q.Clear();
    }
    if (whole) {
        q.SQL() << head << QStringLiteral("from ") + table << inSpan;
        q.SetParamInteger(QStringLiteral("lo"), nrs.first());
        q.SetParamInteger(QStringLiteral("hi"), nrs.last());
        // The caller's ordering goes after the where clause.
        if (!orderBy.isEmpty())
            q.SQL() << orderBy;
        read(q);
        return;
    }
    // Otherwise there is one query per chunk of 500 sorted numbers. Because the chunks come in
    // ascending order, an ordering on the number column still holds across them.
    for (qsizetype from = 0; from < nrs.size(); from += Chunk) {
        q.Clear();
        q.SQL() << head << QStringLiteral("from ") + table;
        q.SQL() << QStringLiteral("where ") + nrColumn + QStringLiteral(" in ") + NumberParams(q, nrs.mid(from, Chunk));
        if (!orderBy.isEmpty())
            q.SQL() << orderBy;
        read(q);
    }
}

void TExportDetails::Read(TDatabase* database, const QList<const TActivity*>& found)
{
    // Returns before the index is built, so every lookup then finds nothing.
    if (found.isEmpty() || !database)
        return;
    QList<int> all;
    QList<int> zoneNrs;
    QList<int> golfNrs;
    QHash<QString, QList<int>> byTable;
    all.reserve(found.size());
    // One blank entry per found session, at its position in found and in all.
    m_found.assign(size_t(found.size()), TFound());
    for (const TActivity* s : found) {
        const int nr = s->GetSessionNr();
        all << nr;
        // Sessions without data of their own have no kind table, and so no kind comment.
        if (s->Family() != TActivityFamily::Simple)
            byTable[s->GetTableName()] << nr;
        if (s->UsesPulses())
            zoneNrs << nr;
        if (s->Family() == TActivityFamily::Golf)
            golfNrs << nr;
    }
    m_index.Build(all);
    // Reads a column as text through GetFieldText.
    const auto text = [](TQuery& q, const QString& column) { return GetFieldText(&q, column, dvkText); };
    // Marks the comment as read even when it is empty, which lets Complete tell it from a kind row
    // that is missing.
    const auto kindComment = [this](int nr, const QString& comment) {
        if (TFound* f = detailsOf(nr)) {
            f->KindComment = comment;
            f->KindCommented = true;
        }
    };
    InOneTransaction(database, [&] {
        // A text blob costs the client a few calls of its own per row; most comments are short and
        // come as plain text, only the long ones as blobs, read apart by their numbers.
        QList<int> longComments;
        // A comment of up to 2000 characters comes as plain text. For a longer one ShortComment is
        // null while Commented is 1, so its number goes to longComments; a null comment gives 0
        // and leaves Comment empty.
        forRows(database,
                QStringLiteral("iif(char_length(SessionComment) <= 2000, cast(SessionComment as varchar(2000)), null) "
                               "as ShortComment, iif(SessionComment is null, 0, 1) as Commented"),
                QStringLiteral("TrainingSession"), QStringLiteral("SessionNr"), all, [&](TQuery& q, int nr) {
                    if (q.FieldIsNull(QStringLiteral("ShortComment")) && q.FieldAsInteger(QStringLiteral("Commented")))
                        longComments << nr;
                    else if (TFound* f = detailsOf(nr))
                        f->Comment = text(q, QStringLiteral("ShortComment"));
                });
        // The second pass reads only the long comments, as blobs.
        forRows(database, QStringLiteral("SessionComment"), QStringLiteral("TrainingSession"), QStringLiteral("SessionNr"),
                longComments,
                [&](TQuery& q, int nr) {
                    if (TFound* f = detailsOf(nr))
                        f->Comment = text(q, QStringLiteral("SessionComment"));
                });
        // Each row appends to the session's lists, so the lists keep the order the query returns.
        forRows(database, QStringLiteral("PulseId, PulseValue"), QStringLiteral("TrainingSessionPulse"),
                QStringLiteral("SessionNr"), zoneNrs, [&](TQuery& q, int nr) {
                    TFound* f = detailsOf(nr);
                    if (!f)
                        return;
                    f->Zoned = true;
                    f->Zones.Ids << int(q.FieldAsInteger(QStringLiteral("PulseId")));
                    f->Zones.Values << int(q.FieldAsInteger(QStringLiteral("PulseValue")));
                },
                // The zones in the order they were saved, as a full load reads them.
                QStringLiteral("order by SessionNr, PulseNr"));
        // One pass per kind table, each with its own number column and columns.
        for (auto it = byTable.cbegin(); it != byTable.cend(); ++it) {
            const QString& table = it.key();
            if (table == QLatin1String("Golf")) {
                forRows(database,
                        QStringLiteral("GolfPutt, GolfBunker, GolfCR, GolfSlope, GolfCalculate, GolfComment"),
                        table, QStringLiteral("GolfNr"), it.value(), [&](TQuery& q, int nr) {
                            // The [] operator creates the entry, and the hole pass below fills
                            // holes only for rounds that have one.
                            TGolfExtra& g = m_golf[nr];
                            g.Putts = text(q, QStringLiteral("GolfPutt"));
                            g.Bunker = text(q, QStringLiteral("GolfBunker"));
                            // The course rating is read as a float and its decimal form
                            // normalised.
                            g.Rating = TActivity::NormalizeDecimal(
                                GetFieldText(&q, QStringLiteral("GolfCR"), dvkFloat));
                            g.Slope = text(q, QStringLiteral("GolfSlope"));
                            g.Grid = text(q, QStringLiteral("GolfCalculate")) == QLatin1String("1");
                            kindComment(nr, text(q, QStringLiteral("GolfComment")));
                        });
            } else if (table == QLatin1String("Workout")) {
                // The column names are built once: fifteen repetition columns, then a name, a
                // weight and a repetitions column for each of the four free rows.
                static const QStringList columns = [] {
                    QStringList names;
                    for (int n = 1; n <= 15; ++n)
                        names << QStringLiteral("WoRep%1").arg(n);
                    for (int k = 1; k <= 4; ++k)
                        names << QStringLiteral("WoXText%1").arg(k) << QStringLiteral("WoXEx%1").arg(k)
                              << QStringLiteral("WoXRep%1").arg(k);
                    return names;
                }();
                forRows(database, columns.join(QStringLiteral(", ")) + QStringLiteral(", WoComment"), table,
                        QStringLiteral("WoNr"), it.value(), [&](TQuery& q, int nr) {
                            TWorkoutRows rows;
                            // Rows 0 to 14 receive only their repetitions. Free row k reads
                            // columns 15 + 3k to 17 + 3k, so k = 1 reads columns 18, 19 and 20.
                            for (int n = 0; n < 15; ++n)
                                rows[size_t(n)].Reps = text(q, columns[n]);
                            for (int k = 0; k < 4; ++k) {
                                TWorkoutRow& row = rows[size_t(15 + k)];
                                row.Name = text(q, columns[15 + 3 * k]);
                                row.Weight = GetFieldText(&q, columns[16 + 3 * k], dvkFloat);
                                row.Reps = text(q, columns[17 + 3 * k]);
                            }
                            m_workouts.insert(nr, rows);
                            kindComment(nr, text(q, QStringLiteral("WoComment")));
                        });
            } else if (table == QLatin1String("CardioMeasure")) {
                // In the table's column order, which is also the order of TCardioExtra's girths.
                static const QStringList girths = {
                    QStringLiteral("Neck"),  QStringLiteral("Shoulder"), QStringLiteral("Calf"),
                    QStringLiteral("Thigh"), QStringLiteral("Hip"),      QStringLiteral("Waist"),
                    QStringLiteral("Arm"),   QStringLiteral("Biceps"),   QStringLiteral("Chest")};
                forRows(database, girths.join(QStringLiteral(", ")) + QStringLiteral(", Comment"), table,
                        QStringLiteral("Nr"), it.value(), [&](TQuery& q, int nr) {
                            TCardioExtra& c = m_cardio[nr];
                            for (int i = 0; i < 9; ++i)
                                c.Girths[size_t(i)] = GetFieldText(&q, girths[i], dvkFloat);
                            kindComment(nr, text(q, QStringLiteral("Comment")));
                        });
            } else if (table == QLatin1String("Other")) {
                forRows(database, QStringLiteral("OtherComment"), table, QStringLiteral("OtherNr"), it.value(),
                        [&](TQuery& q, int nr) { kindComment(nr, text(q, QStringLiteral("OtherComment"))); });
            } else {
                // The time, game, distance and time-and-distance tables share Nr and Comment.
                forRows(database, QStringLiteral("Comment"), table, QStringLiteral("Nr"), it.value(),
                        [&](TQuery& q, int nr) { kindComment(nr, text(q, QStringLiteral("Comment"))); });
            }
        }
        // Runs after the kind passes, so m_golf already has an entry for each round whose Golf row
        // was read.
        forRows(database,
                QStringLiteral("GolfHoleNr, GolfHolePar, GolfHoleDistance, GolfHoleHCP, GolfHoleStroke, "
                               "GolfHoleScore, GolfHolePutt"),
                QStringLiteral("GolfHole"), QStringLiteral("GolfNr"), golfNrs, [&](TQuery& q, int nr) {
                    static const QString columns[] = {
                        QStringLiteral("GolfHolePar"),    QStringLiteral("GolfHoleDistance"),
                        QStringLiteral("GolfHoleHCP"),    QStringLiteral("GolfHoleStroke"),
                        QStringLiteral("GolfHoleScore"),  QStringLiteral("GolfHolePutt")};
                    // Holes outside 1 to 18, and rounds without a Golf row, are skipped.
                    const qint64 hole = q.FieldAsInteger(QStringLiteral("GolfHoleNr"));
                    auto g = m_golf.find(nr);
                    if (g == m_golf.end() || hole < 1 || hole > 18)
                        return;
                    // Six values per hole in column order, par to putts, read as integers.
                    for (int f = 0; f < 6; ++f)
                        g->Holes[size_t(hole - 1)][size_t(f)] = GetFieldText(&q, columns[f], dvkInteger);
                });
    });
}

std::unique_ptr<TActivity> TExportDetails::Complete(const TActivity& session) const
{
    // Only a session in state 1 gets a copy; analyse sends exactly those sessions to Read.
    if (session.GetState() != 1)
        return nullptr;
    const int nr = session.GetSessionNr();
    // Works on a clone, so the listed session stays as it was.
    std::unique_ptr<TActivity> full = session.Clone();
    // Stored values were checked when saved; one a setter refuses now is left as the row showed it.
    const TFound* f = detailsOf(nr);
    if (f && f->KindCommented)
        full->SetKindComment(f->KindComment);
    // A zone-using session without a zone list gets m_pulses before its zone values are set.
    if (session.UsesPulses() && !full->Pulses())
        full->SetPulses(m_pulses);
    if (f && f->Zoned && full->Pulses()) {
        try {
            full->SetZoneValues(&f->Zones.Ids, &f->Zones.Values);
        } catch (const Exception&) {
        }
    }
    switch (session.Family()) {
    case TActivityFamily::Game: {
        // A loaded game shows a whole number of minutes without decimals, as it was typed.
        auto* game = static_cast<TGame*>(full.get());
        double minutes = 0;
        // A duration of a whole number of minutes that was stored with decimals is rewritten
        // without them.
        if (TOrvelUtilNumeric::TryStrToFloat(game->GetDuration(), minutes) && minutes == std::trunc(minutes))
            game->SetDuration(TOrvelUtilString::FloatToStrDec(minutes, 0));
        break;
    }
    case TActivityFamily::Golf:
        if (const auto g = m_golf.find(nr); g != m_golf.end()) {
            auto* round = static_cast<TGolf*>(full.get());
            try {
                // SetRound takes the whole card at once, so the listed par, strokes, score and
                // handicaps are passed back together with the details that were read.
                round->SetRound(round->GetPar(), round->GetStrokes(), g->Grid, g->Holes, round->GetScore(), g->Bunker,
                                g->Putts, g->Slope, g->Rating, round->GetNewHcp(), round->GetPrevHcp());
            } catch (const Exception&) {
            }
        }
        break;
    case TActivityFamily::Workout:
        if (const auto w = m_workouts.find(nr); w != m_workouts.end()) {
            auto* workout = static_cast<TWorkout*>(full.get());
            // Rows 0 to 14 keep what the list gave but take the repetitions that were read; rows
            // from 15 on are replaced whole.
            TWorkoutRows rows = workout->GetRows();
            for (size_t i = 0; i < 15; ++i)
                rows[i].Reps = (*w)[i].Reps;
            for (size_t i = 15; i < rows.size(); ++i)
                rows[i] = (*w)[i];
            // The program id is kept aside and set again after SetRows.
            const QString program = workout->GetProgramId();
            try {
                workout->SetRows(rows);
                workout->SetProgram(program);
            } catch (const Exception&) {
            }
        }
        break;
    case TActivityFamily::CardioMeasure:
        if (const auto c = m_cardio.find(nr); c != m_cardio.end()) {
            const auto& v = c->Girths;
            try {
                // The nine girths, in the order in which they were read.
                static_cast<TCardioMeasure*>(full.get())->SetGirths(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
            } catch (const Exception&) {
            }
        }
        break;
    default:
        break;
    }
    return full;
}

// ---------------------------------------------------------------- the column groups

namespace {
using Num = TOrvelUtilNumeric;

bool blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// A workout row's repetitions and weight as the result list shows them: the stored marks of a value
// not given ("0x0", a negative weight) are empty.
QString repsOf(const QString& text)
{
    const QString reps = text.trimmed();
    // Surrounding blanks are trimmed, so " 8x10 " comes out as "8x10".
    return reps == QLatin1String("0x0") ? QString() : reps;
}

QString weightOf(const QString& text)
{
    double value = 0;
    // A weight that does not read as a number, or is negative, becomes empty: "-1" gives an empty
    // cell, while "20" stays "20" as typed.
    return Num::TryStrToFloat(text, value) && value >= 0 ? text : QString();
}

// A workout row holds a value when it has repetitions or a weight.
bool rowHasValue(const TWorkoutRow& row)
{
    return !repsOf(row.Reps).isEmpty() || !weightOf(row.Weight).isEmpty();
}

bool hasHoleScores(const TGolf& round)
{
    // Any non-blank value counts, par and distance included.
    const TGolfHoles holes = round.GetHoles();
    for (const TGolfHole& hole : holes)
        for (const QString& value : hole)
            if (!blank(value))
                return true;
    return false;
}

const TActivity& viewOf(const TActivity& listed, const std::unique_ptr<TActivity>& completed)
{
    return completed ? *completed : listed;
}

int programOf(const TWorkout& workout)
{
    // -1 means no program, and is also returned for an id that is not a whole number.
    const QString id = workout.GetProgramId().trimmed();
    if (id.isEmpty())
        return -1;
    bool ok = false;
    const int value = id.toInt(&ok);
    return ok ? value : -1;
}
} // namespace

// The optional column groups, set by analyse and read by countColumns, WriteHeader and appendRow,
// which must agree cell for cell on their order and size.
struct TActExport::TGroups {
    bool Distance = false;
    bool Time = false;
    bool Game = false;
    bool Laps = false;
    // The highest lap count of any time-and-distance session; every such row gets this many cells
    // per lap block.
    int LapCount = 0;
    bool Zones = false;
    // Zones in order of first appearance, each only once.
    QList<int> ZoneIds;
    bool Cardio = false;
    bool Golf = false;
    bool Holes = false;
    bool Workout = false;
    bool Program = false;
    bool Standard = false;
    // Standard rows used by any workout without a known program.
    std::array<bool, 15> StandardUsed{};
    // Names of free rows in order of first appearance, told apart by exact text.
    QStringList FreeNames;
    // Parallel to ProgramExerciseNames, one exercise per pair of columns.
    QList<int> ProgramExerciseIds;
    QStringList ProgramExerciseNames;
    bool Other = false;
};

TActExport::TActExport() = default;
TActExport::~TActExport() = default;

QString TActExport::Today() const
{
    // A date set beforehand takes the place of today's date.
    return m_today.isEmpty() ? QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) : m_today;
}

void TActExport::checkReferences() const
{
    // Each missing reference throws EExport with its own code, checked in this order.
    if (!m_activities)
        throw EExport(QStringLiteral("Export 01"));
    if (!m_exercises)
        throw EExport(QStringLiteral("Export 02"));
    if (!m_programs)
        throw EExport(QStringLiteral("Export 03"));
    if (!m_pulses)
        throw EExport(QStringLiteral("Export 04"));
}

void TActExport::StepProgress()
{
    // The progress callback is optional.
    if (m_step)
        m_step();
}

void TActExport::analyse()
{
    TGroups& g = *m_groups;
    // The first pass collects the sessions in state 1 for Read and the time-and-distance sessions
    // for their laps; the second pass decides the column groups.
    const int count = m_activities->Count();
    QList<const TActivity*> found;
    QList<int> withLaps;
    for (int i = 0; i < count; ++i) {
        const TActivity* s = m_activities->SessionAt(i);
        if (s->GetState() == 1)
            found << s;
        if (s->Family() == TActivityFamily::TimeDistance)
            withLaps << s->GetSessionNr();
    }
    // A new details object per export; it is read here and used again by WriteRows.
    m_details = std::make_unique<TExportDetails>();
    m_details->SetPulses(m_pulses);
    m_details->Read(m_activities->Database(), found);
    // Laps are read for every time-and-distance session, whether found or not.
    m_activities->ReadDeferredParts(withLaps, false, true);

    QSet<int> zonesSeen;
    QSet<QString> freeSeen;
    QSet<int> exercisesSeen;
    for (int i = 0; i < count; ++i) {
        const TActivity* listed = m_activities->SessionAt(i);
        // Only zones, golf holes and workout rows choose columns beyond the kind's own.
        const TActivityFamily family = listed->Family();
        const bool details = family == TActivityFamily::TimeDistance || family == TActivityFamily::Golf ||
                             family == TActivityFamily::Workout;
        // Other kinds are judged as listed, with no copy made.
        const std::unique_ptr<TActivity> completed = details ? m_details->Complete(*listed) : nullptr;
        const TActivity& s = viewOf(*listed, completed);
        // StepProgress is called twice per session in this pass.
        StepProgress();
        switch (s.Family()) {
        case TActivityFamily::Distance:
            g.Distance = true;
            break;
        case TActivityFamily::Time:
            g.Time = true;
            break;
        case TActivityFamily::Game:
            g.Time = true;
            g.Game = true;
            break;
        case TActivityFamily::TimeDistance: {
            g.Distance = g.Time = g.Laps = true;
            const auto& td = static_cast<const TTimeDistanceActivity&>(s);
            g.LapCount = std::max(g.LapCount, td.LapCount());
            QList<int> ids, values;
            s.GetZoneValues(ids, values);
            for (int id : std::as_const(ids)) {
                // A zone no longer in the zone list, or already seen, adds no column.
                if (m_pulses->IndexOfId(id) < 0 || zonesSeen.contains(id))
                    continue;
                zonesSeen.insert(id);
                g.ZoneIds << id;
                g.Zones = true;
            }
            break;
        }
        case TActivityFamily::CardioMeasure:
            g.Cardio = true;
            break;
        case TActivityFamily::Golf:
            g.Golf = true;
            // Once one round has hole values, the others are not checked.
            if (!g.Holes && hasHoleScores(static_cast<const TGolf&>(s)))
                g.Holes = true;
            break;
        case TActivityFamily::Workout: {
            g.Workout = true;
            const auto& w = static_cast<const TWorkout&>(s);
            const TWorkoutRows rows = w.GetRows();
            const int program = programOf(w);
            // A workout with a known program adds, by exercise id, each position whose row has a
            // value. A workout with no program, or with an unknown one, marks the standard rows it
            // uses instead.
            if (program >= 0 && m_programs->IndexOfId(program) >= 0) {
                g.Program = true;
                const TProgramExerciseIds ids = m_programs->GetProgramExercises(program);
                for (size_t p = 0; p < ids.size(); ++p) {
                    bool ok = false;
                    // Position p of the program pairs with row p: an exercise at position 3 counts
                    // only if row 3 has repetitions or a weight.
                    const int exercise = ids[p].trimmed().toInt(&ok);
                    if (!ok || !rowHasValue(rows[p]) || exercisesSeen.contains(exercise))
                        continue;
                    exercisesSeen.insert(exercise);
                    g.ProgramExerciseIds << exercise;
                    // An exercise no longer in the catalogue gets an empty title.
                    g.ProgramExerciseNames << (m_exercises->IndexOfId(exercise) >= 0 ? m_exercises->GetName(exercise)
                                                                                     : QString());
                }
            } else {
                g.Standard = true;
                for (size_t p = 0; p < 15; ++p)
                    if (rowHasValue(rows[p]))
                        g.StandardUsed[p] = true;
            }
            // Free rows start at row 15; each distinct name with a value adds a pair of columns.
            for (size_t f = 15; f < rows.size(); ++f) {
                const QString& name = rows[f].Name;
                if (blank(name) || !rowHasValue(rows[f]) || freeSeen.contains(name))
                    continue;
                freeSeen.insert(name);
                g.FreeNames << name;
            }
            break;
        }
        case TActivityFamily::Other:
            g.Other = true;
            break;
        case TActivityFamily::Simple:
            break;
        }
        StepProgress();
    }
}

int TActExport::countColumns() const
{
    const TGroups& g = *m_groups;
    // Three leading columns (date, activity, place) and thirteen trailing ones, weight to the two
    // comments. With only time-and-distance sessions of up to three laps over two zones: 3 + 1 + 1
    // + (2 + 12) + 2 + 13 = 34.
    int n = 3;
    n += g.Distance ? 1 : 0;
    n += g.Time ? 1 : 0;
    n += g.Game ? 2 : 0;
    n += g.Laps ? 2 + 4 * g.LapCount : 0;
    n += g.Zones ? int(g.ZoneIds.size()) : 0;
    n += g.Cardio ? 10 : 0;
    n += g.Golf ? 9 : 0;
    n += g.Holes ? 108 : 0;
    if (g.Workout) {
        if (g.Program)
            n += 1 + 2 * int(g.ProgramExerciseIds.size());
        if (g.Standard)
            n += 2 * int(std::count(g.StandardUsed.begin(), g.StandardUsed.end(), true));
        n += 2 * int(g.FreeNames.size());
    }
    n += g.Other ? 1 : 0;
    return n + 13;
}

// ---------------------------------------------------------------- writing

void TActExport::Export(const QString& fileName, const TExportStep& step)
{
    checkReferences();
    QSaveFile file(fileName);
    // Unbuffered, so that a write the disk cuts short is seen here: with the device's own buffer a
    // full disk showed only in a flush that commit() went on to overlook, and a cut file replaced
    // the earlier one. The lines are buffered before they reach the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EExport(QStringLiteral("Export 06. ") + file.errorString());
    // ExportTo throws on a short write. An error the file recorded also stops the export, and
    // without commit the QSaveFile drops its temporary file, so the target keeps its earlier
    // content.
    ExportTo(file, step);
    if (file.error() != QFileDevice::NoError || !file.commit())
        throw EExport(QStringLiteral("Export 06. ") + file.errorString());
}

// Writes to any device; Export is the file case.
void TActExport::ExportTo(QIODevice& device, const TExportStep& step)
{
    checkReferences();
    m_step = step;
    m_device = &device;
    m_buffer.clear();
    // Room for twice the 64 KiB at which endLine flushes, so the buffer rarely has to grow.
    m_buffer.reserve(1 << 17);
    m_groups = std::make_unique<TGroups>();
    // Resets everything the export set up, so the object can run again and keeps no device pointer
    // past the call.
    const auto done = [this] {
        m_details.reset();
        m_groups.reset();
        m_device = nullptr;
        m_step = {};
        m_buffer = QByteArray();
    };
    try {
        // analyse must come first: countColumns and every writer read the groups it sets.
        analyse();
        m_columnCount = countColumns();
        WriteStart();
        WriteHeader();
            WriteRows();
        flush();
    } catch (...) {
        done();
        throw;
    }
    done();
}

void TActExport::flush()
{
    // Nothing is written without a device; a short write throws with the device's error.
    if (m_buffer.isEmpty() || !m_device)
        return;
    if (m_device->write(m_buffer) != m_buffer.size())
        throw EExport(QStringLiteral("Export 06. ") + m_device->errorString());
    m_buffer.resize(0); // keeps its room for the next lines
}

void TActExport::WriteLine(const QString& line)
{
    // Unmapped() decides how characters outside the code page are written.
    Cp1252::Append(m_buffer, line, Unmapped());
    endLine();
}

void TActExport::endLine()
{
    // Lines end in CR LF; the buffer is written once it reaches 65536 bytes.
    m_buffer.append("\r\n", 2);
    if (m_buffer.size() >= 1 << 16)
        flush();
}

void TActExport::WriteStart()
{
    // The subclasses write their opening lines before calling this.
    StepProgress();
}

void TActExport::WriteHeader()
{
    const TGroups& g = *m_groups;
    QString line = HeaderRowStart();
    bool first = true;
    const QString separator = HeaderSeparator();
    const QString unitSeparator = UnitSeparator();
    const auto title = [&](const QString& text) {
        if (!first)
            line += separator;
        first = false;
        line += text;
    };
    // A title is followed by UnitSeparator and then its unit, even when the unit is empty.
    const auto withUnit = [&](const QString& text, const QString& unit) { title(text + unitSeparator + unit); };
    const QString km = QStringLiteral(" (km)");
    const QString kg = QStringLiteral(" (kg)");
    const QString pulse = QStringLiteral(" (puls)");
    const QString kmh = QStringLiteral(" (km/tim)");
    const QString minKm = QStringLiteral(" (min/km)");

    title(QStringLiteral("Datum"));
    title(QStringLiteral("Aktivitet"));
    title(QStringLiteral("Plats"));
    if (g.Distance)
        withUnit(QStringLiteral("Distans"), km);
    if (g.Time)
        withUnit(QStringLiteral("Tid"), QStringLiteral(" (min)"));
    if (g.Game) {
        title(QStringLiteral("Prestation"));
        title(QStringLiteral("Match"));
    }
    if (g.Laps) {
        withUnit(QStringLiteral("Hastighet"), kmh);
        withUnit(QStringLiteral("Kilometertid"), minKm);
        // Four blocks of LapCount columns each: all lap distances, then all lap times, all lap
        // speeds and all kilometre times.
        for (int n = 1; n <= g.LapCount; ++n)
            withUnit(QStringLiteral("Mellantidsdistans %1").arg(n), km);
        for (int n = 1; n <= g.LapCount; ++n)
            withUnit(QStringLiteral("Mellantid %1").arg(n), QStringLiteral(" (min)"));
        for (int n = 1; n <= g.LapCount; ++n)
            withUnit(QStringLiteral("Mellantidshastighet %1").arg(n), kmh);
        for (int n = 1; n <= g.LapCount; ++n)
            withUnit(QStringLiteral("Mellantidskilometertid %1").arg(n), minKm);
    }
    if (g.Zones)
        for (int id : g.ZoneIds)
            withUnit(QStringLiteral("Pulsintervall ") + m_pulses->ZoneName(id), pulse);
    if (g.Cardio) {
        title(QStringLiteral("Konditionsvärde"));
        // The girth titles follow the order of the getters appendRow uses, neck to calf.
        for (const char* girth : {"Hals", "Axlar", "Bröst", "Överarm", "Underarm", "Midja", "Höfter", "Lår", "Vader"})
            withUnit(QString::fromUtf8(girth), QStringLiteral(" (cm)"));
    }
    if (g.Golf) {
        withUnit(QStringLiteral("Par"), QStringLiteral(" (slag)"));
        withUnit(QStringLiteral("Slag"), QStringLiteral(" (slag)"));
        // HCP is the previous handicap and Nytt HCP the new one, as appendRow writes them.
        for (const char* name : {"CR", "Slope", "Puttar", "Bunker", "HCP", "Nytt HCP", "Poäng"})
            title(QString::fromUtf8(name));
    }
    // Each of the six hole values gets 18 columns, holes 1 to 18, before the next value starts;
    // appendRow writes the same order.
    if (g.Holes)
        for (const char* name : {"Par", "Distans", "HCP", "Slag", "Poäng", "Putt"})
            for (int n = 1; n <= 18; ++n)
                title(QString::fromUtf8(name) + QStringLiteral(" - Hål nr %1").arg(n));
    if (g.Workout) {
        if (g.Program) {
            title(QStringLiteral("Program"));
            // Exercise names are typed text, so they are escaped like values.
            for (const QString& name : g.ProgramExerciseNames) {
                title(EscapeValue(name));
                withUnit(QStringLiteral("Vikt"), kg);
            }
        }
        if (g.Standard)
            for (int p = 0; p < 15; ++p)
                if (g.StandardUsed[size_t(p)]) {
                    // A standard row with no short name gets an empty title.
                    title(ExerciseShortNames.value(p));
                    withUnit(QStringLiteral("Vikt"), kg);
                }
        for (const QString& name : g.FreeNames) {
            title(EscapeValue(name));
            withUnit(QStringLiteral("Vikt"), kg);
        }
    }
    if (g.Other)
        title(QStringLiteral("Detaljerad aktivitet"));
    // The thirteen columns every table has.
    withUnit(QStringLiteral("Vikt"), kg);
    withUnit(QStringLiteral("Vilopuls"), pulse);
    withUnit(QStringLiteral("Maxpuls"), pulse);
    withUnit(QStringLiteral("Medelpuls"), pulse);
    withUnit(QStringLiteral("Förbränning"), QStringLiteral(" (kcal)"));
    withUnit(QStringLiteral("Väder"), QString());
    withUnit(QStringLiteral("Temperatur"), QStringLiteral(" (º)"));
    withUnit(QStringLiteral("Vindriktning"), QString());
    withUnit(QStringLiteral("Vindstyrka"), QStringLiteral(" (m/s)"));
    withUnit(QStringLiteral("Vilokvalitet"), QString());
    withUnit(QStringLiteral("Vilotid"), QStringLiteral(" (tim)"));
    // Two comment columns: the session's comment, then the kind's.
    withUnit(QStringLiteral("Kommentar"), QString());
    title(QStringLiteral("Kommentar"));
    line += HeaderRowEnd();
    WriteLine(line);
    StepProgress();
}

// A row's fixed pieces in the code page, made once per export.
struct TActExport::TRowBytes {
    // Cells a run of empty ones is copied in.
    static constexpr int RunCells = 128;
    // Row start and end, cell separator and empty-cell fill, each encoded once.
    QByteArray Start, End, Separator, Fill;
    // RunCells empty cells, each a separator and, in the filled run, the fill.
    QByteArray FilledRun, BareRun;
    // How characters missing from the code page are written, taken from Unmapped() for this
    // export.
    Cp1252::TUnmapped Unmapped = Cp1252::TUnmapped::Question;
};

void TActExport::WriteRows()
{
    TRowBytes bytes;
    bytes.Unmapped = Unmapped();
    const auto encode = [&bytes](const QString& text) {
        QByteArray out;
        Cp1252::Append(out, text, bytes.Unmapped);
        return out;
    };
    bytes.Start = encode(RowStart());
    bytes.End = encode(RowEnd());
    bytes.Separator = encode(CellSeparator());
    bytes.Fill = encode(EmptyCell());
    // With a separator of 20 bytes and a fill of 5, FilledRun holds 128 cells of 25 bytes each.
    bytes.FilledRun = QByteArray(bytes.Separator + bytes.Fill).repeated(TRowBytes::RunCells);
    bytes.BareRun = bytes.Separator.repeated(TRowBytes::RunCells);
    // Empty cells are filled only when the subclass gives a non-empty EmptyCell.
    const bool filled = !bytes.Fill.isEmpty();
    const int count = m_activities->Count();
    for (int i = 0; i < count; ++i) {
        const TActivity* listed = m_activities->SessionAt(i);
        const std::unique_ptr<TActivity> completed = m_details->Complete(*listed);
        const TActivity& s = viewOf(*listed, completed);
        // A completed session takes the comment the details read, and any other session takes the
        // one it holds.
        const QString comment =
            completed ? m_details->Comment(listed->GetSessionNr()) : listed->GetComment();
        // Where this row starts in the buffer, so that it can be cut off and made again.
        const qsizetype rowAt = m_buffer.size();
        bool angle = false;
        // Only the fast path writes fills directly and watches for "<"; the slow path leaves empty
        // cells bare for FinishRow.
        appendRow(bytes, s, comment, filled, filled ? &angle : nullptr);
        if (angle) {
            // A value written as it is, with a "<" of its own, may take part in what the finish
            // of the row replaces: such a row is made the long way round.
            m_buffer.resize(rowAt);
            appendRow(bytes, s, comment, false, nullptr);
            // FinishRow rewrites the row's bytes from rowAt on.
            FinishRow(m_buffer, rowAt);
        }
        // The line ends only after any rewrite: endLine may flush, and rowAt must still point into
        // the buffer.
        endLine();
        StepProgress();
    }
}

// Appends one row in the header's order. Every group the table has gets its full count of cells,
// left empty when the session has nothing for it.
void TActExport::appendRow(const TRowBytes& bytes, const TActivity& s, const QString& comment, bool filled,
                           bool* angle)
{
    const TGroups& g = *m_groups;
    QByteArray& out = m_buffer;
    const QByteArray& run = filled ? bytes.FilledRun : bytes.BareRun;
    // The bytes of one empty cell: separator plus fill, or just the separator.
    const qsizetype emptySize = run.size() / TRowBytes::RunCells;
    out.append(bytes.Start);
    bool first = true;
    const auto cell = [&](const QString& text) {
        if (!first)
            out.append(bytes.Separator);
        first = false;
        // An empty value writes the fill in filled mode, and nothing otherwise.
        if (text.isEmpty()) {
            if (filled)
                out.append(bytes.Fill);
            return;
        }
        const qsizetype at = out.size();
        Cp1252::Append(out, text, bytes.Unmapped);
        // Only a "<" of the text is a "<" byte: a character the code page lacks becomes "?" or "&#...;".
        if (angle && std::memchr(out.constData() + at, '<', size_t(out.size() - at)))
            *angle = true;
    };
    // Most cells of a long row are empty: runs of them are copied whole.
    const auto empty = [&](int n) {
        // The row's first cell has no separator, so it cannot come from a run and is written on
        // its own.
        if (n > 0 && first) {
            cell(QString());
            --n;
        }
        while (n > 0) {
            const int cells = std::min(n, TRowBytes::RunCells);
            // Up to 128 cells per copy: 108 empty hole cells go in one copy, 300 in three.
            out.append(run.constData(), cells * emptySize);
            n -= cells;
        }
    };
    const TActivityFamily family = s.Family();

    cell(s.GetDate());
    cell(EscapeValue(s.GetActivityName()));
    cell(EscapeValue(s.GetPlace()));
    if (g.Distance) {
        // Distance comes from either of the two kinds that have one.
        if (const auto* d = dynamic_cast<const TDistanceActivity*>(&s))
            cell(d->GetDistance());
        else if (const auto* td = dynamic_cast<const TTimeDistanceActivity*>(&s))
            cell(td->GetDistance());
        else
            cell(QString());
    }
    if (g.Time) {
        const auto* t = dynamic_cast<const TTimeActivity*>(&s);
        cell(t ? t->GetDuration() : QString());
    }
    if (g.Game) {
        if (const auto* game = dynamic_cast<const TGame*>(&s)) {
            // The performance is shifted by one to index FeelingTexts.
            cell(FeelingTexts.value(game->GetPerformance() + 1));
            cell(EscapeValue(game->GetGameName()));
        } else {
            empty(2);
        }
    }
    if (g.Laps) {
        const int L = g.LapCount;
        if (family == TActivityFamily::TimeDistance) {
            const auto& td = static_cast<const TTimeDistanceActivity&>(s);
            cell(td.GetSpeed());
            cell(td.GetKmTime());
            QStringList times, distances;
            // Laps beyond LapCount are never written, and fewer laps leave the rest of each block
            // empty. With LapCount 5 and 3 laps, each of the four blocks gets 3 values and 2 empty
            // cells.
            const int laps = std::min(td.GetLaps(&times, &distances), L);
            const auto lapColumns = [&](const auto& value) {
                for (int n = 0; n < laps; ++n)
                    cell(value(n));
                empty(L - laps);
            };
            lapColumns([&](int n) { return distances.value(n); });
            lapColumns([&](int n) { return times.value(n); });
            lapColumns([&](int n) { return td.LapSpeed(n); });
            lapColumns([&](int n) { return td.LapKmTime(n); });
        } else {
            empty(2 + 4 * L);
        }
    }
    if (g.Zones) {
        QList<int> ids, values;
        s.GetZoneValues(ids, values);
        for (int id : g.ZoneIds) {
            const qsizetype at = ids.indexOf(id);
            // Zones are matched by id; a zone this session lacks gives an empty cell.
            cell(at >= 0 ? QString::number(values.value(at)) : QString());
        }
    }
    if (g.Cardio) {
        if (family == TActivityFamily::CardioMeasure) {
            const auto& c = static_cast<const TCardioMeasure&>(s);
            // The same order as the cardio titles in WriteHeader.
            for (const QString& v : {c.GetMeasure(), c.GetNeck(), c.GetShoulder(), c.GetChest(), c.GetBiceps(),
                                     c.GetArm(), c.GetWaist(), c.GetHip(), c.GetThigh(), c.GetCalf()})
                cell(v);
        } else {
            empty(10);
        }
    }
    if (g.Golf) {
        if (family == TActivityFamily::Golf) {
            const auto& r = static_cast<const TGolf&>(s);
            for (const QString& v : {r.GetPar(), r.GetStrokes(), r.GetCourseRating(), r.GetSlope(), r.GetPutts(),
                                     r.GetBunker(), r.GetPrevHcp(), r.GetNewHcp(), r.GetScore()})
                cell(v);
        } else {
            empty(9);
        }
    }
    if (g.Holes) {
        if (family == TActivityFamily::Golf) {
            const TGolfHoles holes = static_cast<const TGolf&>(s).GetHoles();
            // Value by value, each over holes 1 to 18, as in the header.
            for (size_t f = 0; f < 6; ++f)
                for (size_t h = 0; h < 18; ++h)
                    cell(holes[h][f]);
        } else {
            empty(108);
        }
    }
    if (g.Workout) {
        const auto* w = family == TActivityFamily::Workout ? static_cast<const TWorkout*>(&s) : nullptr;
        const TWorkoutRows rows = w ? w->GetRows() : TWorkoutRows();
        const int program = w ? programOf(*w) : -1;
        // The same test analyse used to choose between program and standard columns.
        const bool withProgram = program >= 0 && m_programs->IndexOfId(program) >= 0;
        if (g.Program) {
            cell(withProgram ? EscapeValue(m_programs->GetName(program)) : QString());
            for (int exercise : g.ProgramExerciseIds) {
                // The exercise's position in this session's program picks the row; an exercise not
                // in it, or a position outside rows 0 to 14, leaves both cells empty.
                const int p = withProgram ? m_programs->PositionOf(program, exercise) : -1;
                if (p >= 0 && p < 15) {
                    cell(repsOf(rows[size_t(p)].Reps));
                    cell(weightOf(rows[size_t(p)].Weight));
                } else {
                    empty(2);
                }
            }
        }
        if (g.Standard)
            for (size_t p = 0; p < 15; ++p) {
                if (!g.StandardUsed[p])
                    continue;
                // Standard cells are filled only for a workout without a known program.
                if (w && !withProgram) {
                    cell(repsOf(rows[p].Reps));
                    cell(weightOf(rows[p].Weight));
                } else {
                    empty(2);
                }
            }
        for (const QString& name : g.FreeNames) {
            const TWorkoutRow* free = nullptr;
            // The free row is found by exact name; the first match wins.
            for (size_t f = 15; w && f < rows.size() && !free; ++f)
                if (rows[f].Name == name)
                    free = &rows[f];
            if (free) {
                cell(repsOf(free->Reps));
                cell(weightOf(free->Weight));
            } else {
                empty(2);
            }
        }
    }
    if (g.Other)
        cell(family == TActivityFamily::Other ? EscapeValue(static_cast<const TOther&>(s).GetOtherActivity())
                                              : QString());
    cell(s.GetWeight());
    cell(s.GetRestPulse());
    cell(s.GetMaxPulse());
    cell(s.GetAvgPulse());
    cell(s.GetCalories());
    cell(TableText(WeatherTexts, s.GetWeather() + 1));
    cell(s.GetTemperature());
    cell(TableText(WindTexts, s.GetWindDir() + 1));
    cell(s.GetWindSpeed());
    cell(TableText(RestTexts, s.GetRestQuality() + 1));
    cell(s.GetRestHours());
    // CR and LF each become a space, so "\r\n" gives two spaces and the comment stays on its line.
    const auto oneLine = [](QString text) {
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return text;
    };
    cell(EscapeValue(oneLine(comment)));
    QString kindComment = oneLine(s.GetKindComment());
    // Every occurrence of "Default" is removed from the kind comment.
    kindComment.remove(QStringLiteral("Default"));
    cell(EscapeValue(kindComment));
    out.append(bytes.End);
}

// ---------------------------------------------------------------- delimited text

void TTextExport::SetSeparator(int number)
{
    // 0 is tab, 1 semicolon, 2 colon and 3 comma; any other number throws.
    static const QString separators[] = {QStringLiteral("\t"), QStringLiteral(";"), QStringLiteral(":"),
                                         QStringLiteral(",")};
    if (number < 0 || number > 3)
        throw EExport(QStringLiteral("Export 05"));
    m_separator = separators[number];
}

void TTextExport::SetReplace(bool on, const QString& text)
{
    m_replace = on;
    m_replacement = text;
}

void TTextExport::WriteStart()
{
    // The title, the date and a blank line come before the header.
    WriteLine(Title());
    WriteLine(Today());
    WriteLine(QString());
    TActExport::WriteStart();
}

QString TTextExport::EscapeValue(const QString& value) const
{
    // Only while replacing is on: each occurrence of the separator is replaced, so with ";" and
    // "," the value "a;b" becomes "a,b".
    if (!m_replace || !value.contains(m_separator))
        return value;
    QString replaced = value;
    return replaced.replace(m_separator, m_replacement);
}

// ---------------------------------------------------------------- HTML

namespace {
// Each closes the cell before it and opens the next.
const QString HeadCell = QStringLiteral("</th><th nowrap=\"1\">");
const QString BodyCell = QStringLiteral("</td><td nowrap=\"1\">");
} // namespace

void THtmlExport::WriteStart()
{
    for (const char* line :
         {"<html>", "<head>", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\"> </meta>",
          "<style type=\"text/css\">", "<!--",
          "body { background-color: #79BCF2; font-family: Verdana, Arial, Helvetica, sans-serif; font-size: 11px }",
          "-->", "</style>", "</head>", "<body>"})
        WriteLine(QString::fromLatin1(line));
    WriteLine(EscapeValue(Title()) + QStringLiteral("<br/>"));
    WriteLine(Today() + QStringLiteral("<br/>"));
    WriteLine(QStringLiteral("<br/>"));
    TActExport::WriteStart();
}

void THtmlExport::WriteHeader()
{
    // The column count comes from countColumns.
    WriteLine(QStringLiteral("<table border=1 cols=") + QString::number(ColumnCount()) + QLatin1Char('>'));
    TActExport::WriteHeader();
}

// The closing tags follow the last row.
void THtmlExport::WriteRows()
{
    TActExport::WriteRows();
    WriteLine(QStringLiteral("</table>"));
    WriteLine(QStringLiteral("</body>"));
    WriteLine(QStringLiteral("</html>"));
}

QString THtmlExport::HeaderSeparator() const
{
    return HeadCell;
}

QString THtmlExport::HeaderRowStart() const
{
    return QStringLiteral("<thead><tr><th nowrap=\"1\">");
}

QString THtmlExport::HeaderRowEnd() const
{
    return QStringLiteral("</th></tr></thead>");
}

QString THtmlExport::UnitSeparator() const
{
    return QStringLiteral("<br/>");
}

QString THtmlExport::CellSeparator() const
{
    return BodyCell;
}

QString THtmlExport::RowStart() const
{
    return QStringLiteral("<tr><td nowrap=\"1\">");
}

QString THtmlExport::RowEnd() const
{
    return QStringLiteral("</td></tr>");
}

QString THtmlExport::EscapeValue(const QString& value) const
{
    // "&" too: a typed "&lt;" or "&#8364;" must come back as typed, not as the character it names.
    if (!value.contains(QLatin1Char('<')) && !value.contains(QLatin1Char('>')) && !value.contains(QLatin1Char('&')))
        return value;
    // "a<b & c" becomes "a&lt;b &amp; c".
    QString escaped;
    escaped.reserve(value.size() + 8);
    for (const QChar c : value) {
        if (c == QLatin1Char('&'))
            escaped += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            escaped += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            escaped += QStringLiteral("&gt;");
        else
            escaped += c;
    }
    return escaped;
}

// Gives each empty cell of the row a line break as its content.
void THtmlExport::FinishRow(QByteArray& bytes, qsizetype from) const
{
    // The code page writes these characters as themselves and nothing else as them: a character it
    // lacks becomes "&#...;", whose only characters of the pattern are digits, and the pattern's one
    // digit stands between quotes. So the bytes match where the text would.
    static const QByteArray emptyCell = QByteArrayLiteral("<td nowrap=\"1\"></td>");
    static const QByteArray filled = QByteArrayLiteral("<td nowrap=\"1\"><br/></td>");
    // Works on a copy of the row's tail, so the buffer before from is left as it is.
    QByteArray row = bytes.mid(from);
    row.replace(emptyCell, filled);
    bytes.resize(from);
    bytes.append(row);
}
