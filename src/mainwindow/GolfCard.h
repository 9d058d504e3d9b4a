#pragma once

#include "ClasshieGolf.h"

#include <QObject>

class QCheckBox;
class QPlainTextEdit;
class QWidget;
class TComplexGrid;
class TNumericalEdit;

// The golf panel of an entry page: the 18-hole score card with its totals, the course's rating
// and slope, the handicaps, the received strokes and the Stableford points.
class TGolfCard : public QObject
{
    Q_OBJECT
public:
    // Rows of the score card.
    enum TCardRow { crHole = 0, crPar, crLength, crIndex, crStrokes, crPoints, crPutts, crRows };

    // page is "New" or "Edit"; the controls are made on panel.
    TGolfCard(const QString& page, QWidget* panel);

    TComplexGrid* Grid() const { return m_grid; }
    TNumericalEdit* Par() const { return m_par; }
    TNumericalEdit* CourseRating() const { return m_cr; }
    TNumericalEdit* PrevHcp() const { return m_prevHcp; }
    TNumericalEdit* Slope() const { return m_slope; }
    TNumericalEdit* NewHcp() const { return m_hcp; }
    TNumericalEdit* Strokes() const { return m_stroke; }
    TNumericalEdit* Bunker() const { return m_bunker; }
    TNumericalEdit* Putts() const { return m_putt; }
    TNumericalEdit* Score() const { return m_score; }
    TNumericalEdit* ReceivedStrokes() const { return m_received; }
    QCheckBox* UseGrid() const { return m_useGrid; }
    QPlainTextEdit* Comment() const { return m_comment; }
    QWidget* FirstControl() const;

    // Par, strokes and putts summed from the card, when the card is used.
    void RecalculateTotals();
    // "Erh. slag" from CR, slope, previous handicap and par.
    void CalculateAllowedStrokes();
    // Points per hole and in total, when the card is used; the error message and a silent abort
    // when the received strokes are missing.
    void CalculateScore();

    void WriteInto(TGolf& round);
    void LoadFrom(const TGolf& round);
    void Clear();
    // The course and the card of other; the new handicap, strokes, score and the check box stay.
    void CopyFrom(const TGolfCard& other);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TGolfHoleValues HoleValues(int row) const;

    TComplexGrid* m_grid = nullptr;
    TNumericalEdit* m_par = nullptr;
    TNumericalEdit* m_cr = nullptr;
    TNumericalEdit* m_prevHcp = nullptr;
    TNumericalEdit* m_slope = nullptr;
    TNumericalEdit* m_hcp = nullptr;
    TNumericalEdit* m_stroke = nullptr;
    TNumericalEdit* m_bunker = nullptr;
    TNumericalEdit* m_putt = nullptr;
    TNumericalEdit* m_score = nullptr;
    TNumericalEdit* m_received = nullptr;
    QCheckBox* m_useGrid = nullptr;
    QPlainTextEdit* m_comment = nullptr;
};
