#pragma once

#include <QLabel>

enum TDisplayStyle { hhmmss, hmmss, hmss, mmss, mss };

// A label holding a time of day (a fraction of a day) and showing it in one of five layouts; the
// replay window's running clock.
class TTimeLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TTimeLabel(QWidget* parent = nullptr);

    TDisplayStyle DisplayStyle() const { return m_displayStyle; }
    void SetDisplayStyle(TDisplayStyle style);
    QString TimeSeparator() const { return m_timeSeparator; }
    void SetTimeSeparator(const QString& separator);

    void SetTime(int h, int m, int s);
    void AddTime(int h, int m, int s);
    // A result below zero becomes zero.
    void SubtractTime(int h, int m, int s);
    void Reset();
    int GetHours() const;
    int GetMinutes() const;
    int GetSeconds() const;
    // True when the held time is not later than the given one.
    bool IsNotAfter(int h, int m, int s) const;
    double GetTimeValue() const { return m_time; }
    void SetTimeValue(double value);

private:
    int TotalSeconds() const;
    void ShowTime();

    TDisplayStyle m_displayStyle = hhmmss;
    double m_time = 0;
    QString m_timeSeparator = QStringLiteral(":");
};
