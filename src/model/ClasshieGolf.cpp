/*
 * Holds one golf round that belongs to a training session, and stores it in a Golf row plus
 * eighteen GolfHole rows keyed by the session number. SetRound is the single entry for the round's
 * values: it checks every text first and then fills the members that the insert and update
 * builders write. LoadKind reads the rows back through SetRound and then fills the hole grid
 * directly. The static helpers form a chain: PlayingHandicap gives the strokes received,
 * DistributeStrokes spreads them over the holes by stroke index, and StablefordPoints scores each
 * hole against that allowance. Search and ReadFoundRow fill lightweight rounds for result lists.
 */
#include "ClasshieGolf.h"
#include "DbMisc.h"
#include "LumoUtils.h"
#include "SearchParams.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <limits>

namespace {
using Num = TOrvelUtilNumeric;

// Separator passed to AddSetItem between set items; Last ends the set list before the where clause
// follows.
const QString Comma = QStringLiteral(",");
const QString Last = QStringLiteral(" ");
// Parameter name for the session number, shared by every Golf and GolfHole statement.
const QString gnr = QStringLiteral("gnr");

// A number text's value; the conversion error's message is the offending text.
double numberOf(const QString& text)
{
    double value = 0;
    if (!Num::TryStrToFloat(text, value))
        throw EConvertError(text);
    return value;
}

// Integer counterpart of numberOf: the text must parse whole, or the conversion error carries it.
int integerOf(const QString& text)
{
    int value = 0;
    if (!Num::TryStrToInt(text, value))
        throw EConvertError(text);
    return value;
}

void checkSlopeRange(const QString& slope)
{
    // An empty slope counts as the lowest valid one.
    const int value = slope.trimmed().isEmpty() ? 55 : integerOf(slope);
    if (value < 55 || value > 155)
        throw EGolfError(QStringLiteral("Slope %1 är ej giltig").arg(value));
}

// Plus handicaps are written as negative numbers (a +2 player has −2), and the round's fields
// take them down to −15, so the stored handicaps share that range.
void checkHandicap(const QString& text)
{
    // An empty handicap is allowed and is stored empty.
    if (text.trimmed().isEmpty())
        return;
    double v = 0;
    if (!Num::TryStrToFloat(text, v) || v < -15 || v > 54)
        throw EConvertError(text);
}

// Each of the hole's six fields must be a count text; length and index pass a bound, and the other
// fields pass -1.
void checkHole(const TGolfHole& hole)
{
    TActivity::CheckCountText(hole[TGolf::hfPar], -1);
    TActivity::CheckCountText(hole[TGolf::hfLength], 999);
    TActivity::CheckCountText(hole[TGolf::hfIndex], 54);
    TActivity::CheckCountText(hole[TGolf::hfStrokes], -1);
    TActivity::CheckCountText(hole[TGolf::hfPoints], -1);
    TActivity::CheckCountText(hole[TGolf::hfPutts], -1);
}

// The position of the hole with the given index; "Hittade inte HCP" when no played hole has it.
int holeOfIndex(const TGolfHoleValues& indices, const TGolfHoleValues& pars, int index)
{
    // Only holes with a par above zero count as played, so an index on an unplayed position is
    // never matched; the first match wins.
    for (int i = 0; i < 18; ++i)
        if (pars[size_t(i)] > 0 && indices[size_t(i)] == index)
            return i;
    throw EGolfError(QStringLiteral("Hittade inte HCP %1").arg(index));
}
} // namespace

// Every argument is checked before any member changes, so a throw leaves the round as it was.
void TGolf::SetRound(const QString& par, const QString& strokes, bool useGrid, const TGolfHoles& holes,
                     const QString& score, const QString& bunker, const QString& putts, const QString& slope,
                     const QString& courseRating, const QString& newHcp, const QString& prevHcp)
{
    CheckCountText(par, -1);
    CheckCountText(strokes, -1);
    checkHandicap(prevHcp);
    checkHandicap(newHcp);
    CheckCountText(putts, -1);
    CheckCountText(bunker, -1);
    CheckCountText(score, -1);
    // Slope is checked twice: first as a count text, then for its range, where an empty slope
    // passes as 55.
    CheckCountText(slope, -1);
    checkSlopeRange(slope);
    // The rating is parsed only to reject bad text; the stored value is the normalized text.
    if (!courseRating.trimmed().isEmpty())
        numberOf(courseRating);
    for (const TGolfHole& hole : holes)
        checkHole(hole);
    const QString prev = NormalizeDecimal(prevHcp);
    const QString next = NormalizeDecimal(newHcp);
    const QString rating = NormalizeDecimal(courseRating);

    m_par = par;
    m_strokes = strokes;
    m_prevHcp = prev;
    m_newHcp = next;
    m_courseRating = rating;
    m_slope = slope;
    m_putts = putts;
    m_bunker = bunker;
    m_score = score;
    m_useGrid = useGrid ? 1 : 0;
    m_holes.Set(holes);
}

// Returns the new handicap of the latest other round dated no later than date; empty when date is
// empty or no such round exists.
QString TGolf::GetPreviousHcp(const QString& date, int sessionNr) const
{
    if (date.trimmed().isEmpty())
        return QString();
    TQuery q = NewQuery();
    q.SQL() << QStringLiteral("select GolfNewHCP") << QStringLiteral("from TrainingSession, Golf")
            << QStringLiteral("where SessionNr = GolfNr and") << QStringLiteral(" SessionNr <> :snr and")
            << QStringLiteral(" GolfNewHCP is not null");
    q.SetParamInteger(QStringLiteral("snr"), sessionNr);
    AddSearch(&q, QStringLiteral("SessionDate"), dsoAtMost, false, date, dvkDate, QStringLiteral("dt"));
    q.SQL() << QStringLiteral("order by SessionDate desc");
    q.Open();
    // Rows come newest first, so only the first row is read.
    const QString hcp = q.Eof() ? QString() : NormalizeDecimal(GetFieldText(&q, QStringLiteral("GolfNewHCP"), dvkFloat));
    q.Close();
    return hcp;
}

// Empty when any input is empty or the handicap is above 36; an out-of-range slope throws instead.
// Example: rating 70.5, slope 130, handicap 18, par 72 gives 18·130/113 = 20.71, plus 70.5 minus
// 72 = 19.21, which rounds to "19".
QString TGolf::PlayingHandicap(const QString& courseRating, const QString& slope, const QString& handicap,
                               const QString& par)
{
    if (courseRating.trimmed().isEmpty() || slope.trimmed().isEmpty() || handicap.trimmed().isEmpty() ||
        par.trimmed().isEmpty())
        return QString();
    const double rating = numberOf(courseRating);
    const int slopeValue = integerOf(slope);
    const double hcp = numberOf(handicap);
    // A par below 45 is taken as nine holes and doubled, so par 36 is used as 72.
    int parValue = integerOf(par);
    if (parValue < 45)
        parValue *= 2; // a nine-hole par
    if (slopeValue < 55 || slopeValue > 155)
        throw EGolfError(QStringLiteral("Slope %1 är ej giltig").arg(slopeValue));
    if (hcp > 36)
        return QString();
    // nearbyint uses the current rounding mode, which is round-half-to-even.
    const double strokes = std::nearbyint(hcp * slopeValue / 113.0 + rating - parValue);
    // A handicap or rating far outside anything a card holds gives no strokes either, rather
    // than a number converted past the range of an integer.
    if (!(std::fabs(strokes) <= MaxReceivedStrokes))
        return QString();
    return QString::number(int(strokes));
}

// Allowed strokes start at each hole's par; one is added per received stroke, hardest index first,
// and one is taken away per plus stroke, easiest index first. Holes with par 0 are unplayed and
// stay 0. The result is written to allowed only at the end, so a throw leaves it untouched.
void TGolf::DistributeStrokes(const TGolfHoleValues& indices, const TGolfHoleValues& pars, TGolfHoleValues& allowed,
                              int playingHandicap)
{
    // The card's field holds no more; beyond it the counting below would run for billions of
    // strokes or negate the smallest integer.
    if (playingHandicap < -MaxReceivedStrokes || playingHandicap > MaxReceivedStrokes)
        throw EGolfError(QStringLiteral("Erh. slag %1 är ej giltigt").arg(playingHandicap));
    int played = 0;
    for (int i = 0; i < 18; ++i) {
        const int par = pars[size_t(i)];
        if (par != 0 && (par < 3 || par > 5))
            throw EGolfError(QStringLiteral("Par är alltid mellan 3 and 5 (hål %1)").arg(i + 1));
        if (par > 0)
            ++played;
    }
    // A card must have exactly 9 or 18 holes with a par, which makes step 1 or 2.
    if (played != 9 && played != 18)
        throw EGolfError(QStringLiteral("Man kan inte spela %1 hål").arg(played));
    const int step = 18 / played;
    int start = 1;
    int n = playingHandicap;
    if (played == 9) {
        // Nine holes may be the front or the back nine (or any nine): the holes played decide,
        // not the card's first nine positions.
        std::vector<int> playedIndices;
        for (int i = 0; i < 18; ++i)
            if (pars[size_t(i)] > 0)
                playedIndices.push_back(indices[size_t(i)]);
        const int first = playedIndices.front();
        if (first < 1 || first > 18)
            throw EGolfError(QStringLiteral("Hittar ingen start HCP (%1)").arg(first));
        // A nine whose indices are even starts from index 2, so the walk visits 2, 4, …, 18.
        if (first % 2 == 0)
            start = 2;
        // Converts an eighteen-hole handicap to strokes on the nine's indices. Starting at 1, 5
        // becomes (5 - 1 + 2)/2 = 3 (indices 1, 3, 5) and -3 becomes (-3 - 1 + 1)/2 = -1. Starting
        // at 2, 5 becomes 2 and -3 becomes -2.
        n = n > 0 ? (n - start + 2) / 2 : (n - start + 1) / 2; // C++ division truncates toward 0
        // Every played index must share the first one's parity, or the stepping would miss holes.
        const bool odd = first % 2 != 0;
        for (int index : playedIndices)
            if ((index % 2 != 0) != odd)
                throw EGolfError(QStringLiteral("Mixade jämna och ojämna HCP på 9 hål"));
    }
    // Checks up front that every index on the walk exists among the played holes, so a gap throws
    // before any stroke is placed.
    for (int index = start; index <= 18; index += step)
        holeOfIndex(indices, pars, index);

    TGolfHoleValues result = pars;
    // Eighteen holes with n = 20 give every hole one stroke, and the indices 1 and 2 get a second,
    // because c wraps back to start after 18.
    if (n > 0) {
        int c = start;
        for (int k = 0; k < n; ++k) {
            ++result[size_t(holeOfIndex(indices, pars, c))];
            c += step;
            if (c > 18)
                c = start;
        }
    } else if (n < 0) {
        // Plus strokes go from the easiest index down: 18, 17, … on eighteen holes, and 17 or 18
        // downward by two on a nine.
        int c = played == 18 ? 18 : (start == 1 ? 17 : 18);
        for (int k = 0; k < -n; ++k) {
            --result[size_t(holeOfIndex(indices, pars, c))];
            c -= step;
        }
    }
    allowed = result;
}

// A hole scores allowed - strokes + 2, but never below 0: 5 allowed and 4 strokes gives 3 points,
// while 8 strokes gives 0. Holes with no allowance count as unplayed and score 0. The sum is
// returned as text.
QString TGolf::StablefordPoints(const TGolfHoleValues& allowed, const TGolfHoleValues& strokes,
                                TGolfHoleValues& points)
{
    TGolfHoleValues result{};
    // Worked out in 64 bits: allowed strokes come from the caller and may be anything.
    qint64 total = 0;
    for (int i = 0; i < 18; ++i) {
        if (allowed[size_t(i)] <= 0)
            continue;
        // A played hole without strokes cannot be scored, so it throws rather than giving points.
        if (strokes[size_t(i)] <= 0)
            throw EGolfError(QStringLiteral("Färre än 1 slag på hål %1").arg(i + 1));
        const qint64 hole = qint64(allowed[size_t(i)]) - strokes[size_t(i)] + 2;
        result[size_t(i)] = int(std::clamp<qint64>(hole, 0, std::numeric_limits<int>::max()));
        total += result[size_t(i)];
    }
    points = result;
    return QString::number(total);
}

// Inserts the Golf row and then one GolfHole row per hole, numbered 1 to 18, reusing q after each
// Clear; q is left cleared.
void TGolf::BuildInsertKind(TQuery& q)
{
    q.SQL() << QStringLiteral("insert into Golf") << QStringLiteral("(GolfNr, GolfPar, GolfStroke, GolfPutt, GolfPrevHCP,")
            << QStringLiteral("GolfNewHCP, GolfBunker, GolfCR, GolfSlope,")
            << QStringLiteral("GolfCalculate, GolfScore, GolfComment)") << QStringLiteral("values(:gnr, ");
    q.SetParamInteger(gnr, GetSessionNr());
    AddValueItem(&q, QStringLiteral("gpa"), dvkInteger, QLatin1Char(','), true, m_par);
    AddValueItem(&q, QStringLiteral("gst"), dvkInteger, QLatin1Char(','), true, m_strokes);
    AddValueItem(&q, QStringLiteral("gpu"), dvkInteger, QLatin1Char(','), true, m_putts);
    AddValueItem(&q, QStringLiteral("gph"), dvkFloat, QLatin1Char(','), true, m_prevHcp);
    AddValueItem(&q, QStringLiteral("gnh"), dvkFloat, QLatin1Char(','), true, m_newHcp);
    AddValueItem(&q, QStringLiteral("gbu"), dvkInteger, QLatin1Char(','), true, m_bunker);
    AddValueItem(&q, QStringLiteral("gcr"), dvkFloat, QLatin1Char(','), true, m_courseRating);
    AddValueItem(&q, QStringLiteral("gsl"), dvkInteger, QLatin1Char(','), true, m_slope);
    AddValueItem(&q, QStringLiteral("gca"), dvkFlag, QLatin1Char(','), true, m_useGrid ? QStringLiteral("1") : QStringLiteral("0"));
    AddValueItem(&q, QStringLiteral("gsc"), dvkFloat, QLatin1Char(','), true, m_score);
    // The comment closes the value list with ')', and it is the only round value passed with
    // false.
    AddValueItem(&q, QStringLiteral("gc"), dvkText, QLatin1Char(')'), false, GetKindComment());
    ExecOneRow(q);
    for (int n = 1; n <= 18; ++n) {
        const TGolfHole& hole = m_holes.Get()[size_t(n - 1)];
        q.Clear();
        q.SQL() << QStringLiteral("insert into GolfHole")
                << QStringLiteral("(GolfNr, GolfHoleNr, GolfHolePar, GolfHoleDistance,")
                << QStringLiteral("GolfHoleHCP, GolfHoleStroke, GolfHoleScore, GolfHolePutt)") << QStringLiteral("values(:gnr, ");
        q.SetParamInteger(gnr, GetSessionNr());
        // The hole number is always supplied, and it too is passed with false, unlike the other
        // hole values.
        AddValueItem(&q, QStringLiteral("gho"), dvkInteger, QLatin1Char(','), false, QString::number(n));
        AddValueItem(&q, QStringLiteral("ghp"), dvkInteger, QLatin1Char(','), true, hole[hfPar]);
        AddValueItem(&q, QStringLiteral("ghd"), dvkInteger, QLatin1Char(','), true, hole[hfLength]);
        AddValueItem(&q, QStringLiteral("ghh"), dvkInteger, QLatin1Char(','), true, hole[hfIndex]);
        AddValueItem(&q, QStringLiteral("ghs"), dvkInteger, QLatin1Char(','), true, hole[hfStrokes]);
        AddValueItem(&q, QStringLiteral("ghc"), dvkInteger, QLatin1Char(','), true, hole[hfPoints]);
        AddValueItem(&q, QStringLiteral("ghu"), dvkInteger, QLatin1Char(')'), true, hole[hfPutts]);
        ExecOneRow(q);
    }
    q.Clear();
}

// Loaded values pass through SetRound again, so a stored value outside its range throws on load.
// Holes are given empty there and are filled afterwards from the GolfHole rows.
void TGolf::LoadKind(TQuery& q)
{
    q.SQL() << QStringLiteral("select * from Golf") << QStringLiteral("where GolfNr = :gnr");
    q.SetParamInteger(gnr, GetSessionNr());
    q.Open();
    auto text = [&q](const char* column) { return GetFieldText(&q, QString::fromLatin1(column), dvkText); };
    auto decimal = [&q](const char* column) {
        return NormalizeDecimal(GetFieldText(&q, QString::fromLatin1(column), dvkFloat));
    };
    const QString prev = decimal("GolfPrevHCP");
    const QString next = decimal("GolfNewHCP");
    const QString rating = decimal("GolfCR");
    // Points are stored in a float column; they are whole numbers.
    const QString score = GetFieldText(&q, QStringLiteral("GolfScore"), dvkFloat).section(QLatin1Char('.'), 0, 0);
    const bool grid = text("GolfCalculate") == QLatin1String("1");
    SetRound(text("GolfPar"), text("GolfStroke"), grid, TGolfHoles(), score, text("GolfBunker"), text("GolfPutt"),
             text("GolfSlope"), rating, next, prev);
    SetKindComment(text("GolfComment"));
    q.Close();
    q.Clear();
    q.SQL() << QStringLiteral("select * from GolfHole") << QStringLiteral("where GolfNr = :gnr")
            << QStringLiteral("order by GolfHoleNr");
    q.SetParamInteger(gnr, GetSessionNr());
    q.Open();
    static const char* const columns[] = {"GolfHolePar",    "GolfHoleDistance", "GolfHoleHCP",
                                          "GolfHoleStroke", "GolfHoleScore",    "GolfHolePutt"};
    TGolfHoles& holes = m_holes.Edit();
    // Reads at most 18 rows in hole order; if fewer rows exist, the remaining holes keep what
    // SetRound left. f is used both as the column in the list above and as the hole's field
    // position.
    for (int n = 0; n < 18 && !q.Eof(); ++n, q.Next())
        for (int f = 0; f < 6; ++f)
            holes[size_t(n)][size_t(f)] = GetFieldText(&q, QString::fromLatin1(columns[f]), dvkInteger);
    q.Close();
    q.Clear();
}

// Updates the Golf row and then each of the 18 GolfHole rows by session and hole number, clearing
// q between statements and at the end.
void TGolf::BuildUpdateKind(TQuery& q)
{
    q.SQL() << QStringLiteral("update Golf set");
    AddSetItem(&q, QStringLiteral("GolfPar"), QStringLiteral("gpa"), Comma, true, m_par, dvkInteger);
    AddSetItem(&q, QStringLiteral("GolfStroke"), QStringLiteral("gst"), Comma, true, m_strokes, dvkInteger);
    AddSetItem(&q, QStringLiteral("GolfPutt"), QStringLiteral("gpu"), Comma, true, m_putts, dvkInteger);
    AddSetItem(&q, QStringLiteral("GolfPrevHCP"), QStringLiteral("gph"), Comma, true, m_prevHcp, dvkFloat);
    // This parameter name repeats one used by the hole update, which is harmless because each hole
    // statement is built on a cleared query.
    AddSetItem(&q, QStringLiteral("GolfNewHCP"), QStringLiteral("ghc"), Comma, true, m_newHcp, dvkFloat);
    AddSetItem(&q, QStringLiteral("GolfBunker"), QStringLiteral("gbu"), Comma, true, m_bunker, dvkInteger);
    AddSetItem(&q, QStringLiteral("GolfCR"), QStringLiteral("gcr"), Comma, true, m_courseRating, dvkFloat);
    AddSetItem(&q, QStringLiteral("GolfSlope"), QStringLiteral("gsl"), Comma, true, m_slope, dvkInteger);
    AddSetItem(&q, QStringLiteral("GolfScore"), QStringLiteral("gsc"), Comma, true, m_score, dvkFloat);
    AddSetItem(&q, QStringLiteral("GolfCalculate"), QStringLiteral("gca"), Comma, true,
               m_useGrid ? QStringLiteral("1") : QStringLiteral("0"), dvkFlag);
    AddSetItem(&q, QStringLiteral("GolfComment"), QStringLiteral("gco"), Last, false, GetKindComment(), dvkText);
    q.SQL() << QStringLiteral("where GolfNr = :gnr");
    q.SetParamInteger(gnr, GetSessionNr());
    ExecOneRow(q);
    for (int i = 1; i <= 18; ++i) {
        const TGolfHole& hole = m_holes.Get()[size_t(i - 1)];
        q.Clear();
        q.SQL() << QStringLiteral("update GolfHole set");
        AddSetItem(&q, QStringLiteral("GolfHolePar"), QStringLiteral("ghp"), Comma, true, hole[hfPar], dvkInteger);
        AddSetItem(&q, QStringLiteral("GolfHoleDistance"), QStringLiteral("ghd"), Comma, true, hole[hfLength], dvkInteger);
        AddSetItem(&q, QStringLiteral("GolfHoleHCP"), QStringLiteral("ghh"), Comma, true, hole[hfIndex], dvkInteger);
        AddSetItem(&q, QStringLiteral("GolfHoleStroke"), QStringLiteral("ghs"), Comma, true, hole[hfStrokes], dvkInteger);
        AddSetItem(&q, QStringLiteral("GolfHoleScore"), QStringLiteral("ghc"), Comma, true, hole[hfPoints], dvkInteger);
        AddSetItem(&q, QStringLiteral("GolfHolePutt"), QStringLiteral("ghu"), Last, true, hole[hfPutts], dvkInteger);
        q.SQL() << QStringLiteral("where GolfNr = :gnr and GolfHoleNr = :ghr");
        q.SetParamInteger(gnr, GetSessionNr());
        q.SetParamInteger(QStringLiteral("ghr"), i);
        ExecOneRow(q);
    }
    q.Clear();
}

// Hole rows are deleted first; q is left holding the Golf row's delete with its session number
// bound.
void TGolf::BuildDeleteKind(TQuery& q)
{
    q.SQL() << QStringLiteral("delete from GolfHole") << QStringLiteral("where GolfNr = :gnr");
    q.SetParamInteger(gnr, GetSessionNr());
    ExecAny(q);
    q.Clear();
    q.SQL() << QStringLiteral("delete from Golf") << QStringLiteral("where GolfNr = :gnr");
    q.SetParamInteger(gnr, GetSessionNr());
}

// Reads only the columns that Search adds to the select list. Everything else is reset or cleared,
// so a found round shows no values left over from earlier use.
void TGolf::ReadFoundRow(TQuery& q, TActivity* found) const
{
    TActivity::ReadFoundRow(q, found);
    auto* round = static_cast<TGolf*>(found);
    // Stored rounds were checked when saved; a found row is shown as it is.
    round->m_prevHcp = NormalizeDecimal(GetFieldText(&q, QStringLiteral("GolfPrevHCP"), dvkFloat));
    round->m_newHcp = NormalizeDecimal(GetFieldText(&q, QStringLiteral("GolfNewHCP"), dvkFloat));
    round->m_score = GetFieldText(&q, QStringLiteral("GolfScore"), dvkFloat).section(QLatin1Char('.'), 0, 0);
    round->m_strokes = GetFieldText(&q, QStringLiteral("GolfStroke"), dvkText);
    round->m_par = GetFieldText(&q, QStringLiteral("GolfPar"), dvkText);
    round->m_useGrid = 0;
    round->m_holes.Reset();
    round->m_bunker.clear();
    round->m_putts.clear();
    round->m_slope.clear();
    round->m_courseRating.clear();
}

// The golf columns appended here are exactly those that ReadFoundRow reads. The rounds are
// filtered by previous-handicap and stroke ranges taken from the criteria.
void TGolf::Search(const TSearchParams& criteria, QList<int>& foundNrs)
{
    TQuery q = NewQuery();
    AddSelectList(q);
    q.SQL().last() += QStringLiteral(", GolfPar, GolfStroke, GolfScore, GolfPrevHCP, GolfNewHCP");
    q.SQL() << QStringLiteral("from TrainingSession, Golf") << QStringLiteral("where SessionNr = GolfNr");
    AddCommonConditions(q, criteria);
    AddSearch(&q, QStringLiteral("GolfPrevHCP"), dsoAtLeast, true, criteria.HcpFrom, dvkFloat, QStringLiteral("gh1"));
    AddSearch(&q, QStringLiteral("GolfPrevHCP"), dsoAtMost, true, criteria.HcpTo, dvkFloat, QStringLiteral("gh2"));
    AddSearch(&q, QStringLiteral("GolfStroke"), dsoAtLeast, true, criteria.StrokesFrom, dvkFloat, QStringLiteral("gs1"));
    AddSearch(&q, QStringLiteral("GolfStroke"), dsoAtMost, true, criteria.StrokesTo, dvkFloat, QStringLiteral("gs2"));
    RunSearch(q, foundNrs);
}
