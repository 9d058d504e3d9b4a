#pragma once

#include "Classhie.h"
#include "SharedValue.h"

#include <array>

// A score card: 18 holes of six texts each, in the order par, length, hole handicap index,
// strokes, points, putts.
using TGolfHole = std::array<QString, 6>;
using TGolfHoles = std::array<TGolfHole, 18>;
using TGolfHoleValues = std::array<int, 18>;

// A golf round (GOL): the totals, the course's rating and slope, the handicap before and after,
// and optionally the score card. Also the golf arithmetic the entry panels use.
class TGolf final : public TActivityKind<TGolf, TActivity>
{
public:
    enum THoleField { hfPar = 0, hfLength, hfIndex, hfStrokes, hfPoints, hfPutts };

    TGolf() : TActivityKind(QStringLiteral("GOL"), QStringLiteral("Golf")) {}
    TActivityFamily Family() const override { return TActivityFamily::Golf; }

    // Checks every value first and changes nothing when one fails.
    void SetRound(const QString& par, const QString& strokes, bool useGrid, const TGolfHoles& holes,
                  const QString& score, const QString& bunker, const QString& putts, const QString& slope,
                  const QString& courseRating, const QString& newHcp, const QString& prevHcp);
    QString GetPar() const { return m_par; }
    QString GetStrokes() const { return m_strokes; }
    QString GetPrevHcp() const { return m_prevHcp; }
    QString GetNewHcp() const { return m_newHcp; }
    QString GetCourseRating() const { return m_courseRating; }
    QString GetSlope() const { return m_slope; }
    QString GetPutts() const { return m_putts; }
    QString GetBunker() const { return m_bunker; }
    QString GetScore() const { return m_score; }
    bool GetUseGrid() const { return m_useGrid != 0; }
    TGolfHoles GetHoles() const { return m_holes.Get(); }

    // The handicap after the latest round on or before date, other than session sessionNr;
    // empty when there is none.
    QString GetPreviousHcp(const QString& date, int sessionNr) const;

    // The most strokes the card's "Erh. slag" field holds, either way.
    static constexpr int MaxReceivedStrokes = 99;

    // The strokes received on the course ("Erh. slag"), or empty when a value is missing, the
    // handicap is above 36 or the result lies beyond what the card holds. Halves round to the
    // even neighbour.
    static QString PlayingHandicap(const QString& courseRating, const QString& slope, const QString& handicap,
                                   const QString& par);
    // The strokes allowed per hole (par plus received strokes) for a playing handicap over the
    // 9 or 18 holes that have a par; a plus handicap gives strokes back from the hardest holes.
    // A playing handicap beyond MaxReceivedStrokes either way is refused.
    static void DistributeStrokes(const TGolfHoleValues& indices, const TGolfHoleValues& pars,
                                  TGolfHoleValues& allowed, int playingHandicap);
    // Stableford points per hole and their total as a text.
    static QString StablefordPoints(const TGolfHoleValues& allowed, const TGolfHoleValues& strokes,
                                    TGolfHoleValues& points);

    void Search(const TSearchParams& criteria, QList<int>& foundNrs) override;

protected:
    void BuildInsertKind(TQuery& q) override;
    void LoadKind(TQuery& q) override;
    void BuildUpdateKind(TQuery& q) override;
    void BuildDeleteKind(TQuery& q) override;
    void ReadFoundRow(TQuery& q, TActivity* found) const override;

private:
    QString m_par = QStringLiteral("-1");
    QString m_strokes = QStringLiteral("-1");
    QString m_prevHcp = QStringLiteral("-1");
    QString m_newHcp = QStringLiteral("-1");
    QString m_courseRating = QStringLiteral("-1");
    QString m_slope = QStringLiteral("-1");
    QString m_putts = QStringLiteral("-1");
    QString m_bunker = QStringLiteral("-1");
    QString m_score = QStringLiteral("-1");
    quint8 m_useGrid = 0;
    TSharedValue<TGolfHoles> m_holes;
};
