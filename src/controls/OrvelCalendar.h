#pragma once

#include "Exception.h"

#include <QColor>
#include <QDate>
#include <QStringList>
#include <QWidget>

KV_EXCEPTION(EOrvelCalendar, Exception)

// One month of the year over every year: the days on which any of the given dates fell are
// marked. Days are laid out 1 to 31 in seven columns, day 1 always in the first, since the block
// stands for the month in every year; February always has 29 days. The title band (cell 0) and
// each day can be clicked.
class TOrvelCalendar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int CellSize = 20;
    static constexpr int TitleHeight = 20;
    static const QStringList MonthNames;
    static int MonthDayCount(int month);

    explicit TOrvelCalendar(QWidget* parent = nullptr);

    // Dates as "yyyy-mm-dd" texts; the first that is none refuses the whole list, changing nothing.
    void SetDays(const QStringList* list);
    // The same dates read once, for a caller that gives one list to many blocks.
    static QList<QDate> ReadDates(const QStringList& list);
    void SetDates(const QList<QDate>& dates);
    void ClearDays();
    int Month() const { return m_month; }
    void SetMonth(int month);
    QString MonthLabel() const { return MonthNames.at(m_month - 1); }
    int NrOfSelectedDays() const { return int(m_days.size()); }
    bool IsDaySelected(int day) const;
    // This month's dates, sorted, each once; and those of one day.
    void GetCurrentDates(QStringList* list) const;
    void GetCurrentDates2(int day, QStringList* list) const;
    // The cell last clicked: -1 none, 0 the title, 1 to 31 a day.
    int Clicked() const { return m_clicked; }
    void ClearClicked();
    // The cell at a point: 0 in the title band, -1 outside the month's days.
    int DayAt(int x, int y) const;

    void SetColors(const QColor& text, const QColor& header, const QColor& nonSelected, const QColor& selected,
                   const QColor& clicked);

    QSize sizeHint() const override { return {140, 120}; }

Q_SIGNALS:
    void HeaderClicked(TOrvelCalendar* sender);
    void DayClicked(TOrvelCalendar* sender, int day);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void updateMonth();

    QList<QDate> m_dates;
    QList<int> m_days;          // sorted, each once
    QList<QDate> m_monthDates;  // this month's dates, sorted, each once
    QStringList m_currentDates; // the same as texts
    int m_month = 1;
    int m_clicked = -1;
    QColor m_textColor = Qt::black;
    QColor m_headerColor;
    QColor m_nonSelectedColor = Qt::white;
    QColor m_selectedColor;
    QColor m_clickedColor = Qt::red;
};
