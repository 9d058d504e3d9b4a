#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TNumericalEdit;

// "Aktuell banbeskrivning": beside the main window, the course of the session being entered or
// edited, with the times of the sessions run on it up to the session's date.
class TfrmCurrentCourse : public QWidget
{
    Q_OBJECT
public:
    static constexpr int LastCount = 5;

    explicit TfrmCurrentCourse(QWidget* parent = nullptr);
    ~TfrmCurrentCourse() override;

    // The course (number text; empty or "-1" for none) and the session's date. Nothing happens
    // while the window is hidden.
    void ShowCourse(const QString& courseNr, const QString& date);

    QPlainTextEdit* moDescription = nullptr;
    QLineEdit* edtDifficulty = nullptr;
    TNumericalEdit* numedtBestTime = nullptr;
    QLineEdit* edtBestDate = nullptr;
    TNumericalEdit* numedtWorstTime = nullptr;
    QLineEdit* edtWorstDate = nullptr;
    TNumericalEdit* numedtAverageTime = nullptr;
    QLineEdit* edtStatDur[LastCount] = {};          // the dates of the last sessions
    TNumericalEdit* numedtStatDate[LastCount] = {}; // and their times
    QLabel* lblNrUsedByActivities = nullptr;

Q_SIGNALS:
    // The person closed the window; the main window unchecks its menu item.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void clearStatistics();
};
