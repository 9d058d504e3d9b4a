#pragma once

#include <QObject>
#include <QStringList>

class QLabel;
class QScrollArea;
class QWidget;
class TNumericalEdit;

// The laps of a time-and-distance panel: the number of laps, and per lap a distance and a time
// typed by the user and the split time, speed and km time computed from them. The edits are made
// once, on the panel given, and shown for the laps in use.
class TLapEntry : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxLaps = 20;
    static constexpr int Rows = 5;
    static constexpr int EditWidth = 40;

    // page is "New" or "Edit"; the controls are made on panel.
    TLapEntry(const QString& page, QWidget* panel);

    TNumericalEdit* CountEdit() const { return m_count; }
    TNumericalEdit* Edit(int lap, int row) const { return m_edits[lap][row]; }
    QLabel* LapCalcLabel() const { return m_lapCalc; }
    QWidget* InputPanel() const { return m_panel1; }
    QWidget* ResultPanel() const { return m_panel2; }
    // The lap rows with their headings; hidden without laps.
    QWidget* LapArea() const;
    int Count() const;

    // The count edit was left: shows the laps in use and computes their rows.
    void CountExit();
    // Rows 2 to 4 of the laps in use from rows 0 and 1, by the lap-calculation setting.
    void Recalculate();
    // How lap times are meant to be typed, from the lap-calculation setting.
    void ShowLapCalcText();
    // No laps, every edit empty.
    void Clear();
    // Lap times and distances of the laps in use, as typed.
    void GetLaps(QStringList& times, QStringList& distances) const;
    void SetLaps(const QStringList& times, const QStringList& distances);
    // The same count and typed rows as other, computed again.
    void CopyFrom(const TLapEntry& other);
    // A page bound to a course shows the number of laps and their distances as the course's.
    void SetEditable(bool editable);

Q_SIGNALS:
    // The user changed the number of laps or a lap distance, which no longer matches a course.
    void CourseValueChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LapTimeExit(TNumericalEdit* edit);
    void LapDistanceExit(TNumericalEdit* edit);

    TNumericalEdit* m_count = nullptr;
    QLabel* m_lapCalc = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_headings = nullptr;
    QWidget* m_panel1 = nullptr;
    QWidget* m_panel2 = nullptr;
    TNumericalEdit* m_edits[MaxLaps][Rows] = {};
    QLabel* m_labels[MaxLaps] = {};
};
