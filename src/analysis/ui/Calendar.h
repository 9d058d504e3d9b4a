#pragma once

#include "AnalysisWindow.h"

#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class TOrvelCalendar;

// "Kalender": on which days of the year the listed sessions fell, over all years, in twelve month
// blocks. A month's title lists its dates, a day the dates of that day in every year.
class TfrmCalendar : public TAnalysisWindow
{
    Q_OBJECT
public:
    static constexpr int HelpTopicNr = 49;

    explicit TfrmCalendar(QWidget* parent = nullptr);

    // The dates of the listed sessions, "yyyy-mm-dd", in list order; blank ones (the empty row of
    // an empty result) are left out. A date that cannot be read leaves every block empty and is
    // reported.
    void FillDates(const QStringList& dates);

    TOrvelCalendar* Block(int month) const { return m_blocks[month - 1]; }
    QLabel* lblDates = nullptr;
    QLabel* lblCount = nullptr;
    QPlainTextEdit* moDates = nullptr;
    QProgressBar* pgsbrCalendar = nullptr;

private:
    void headerClicked(TOrvelCalendar* block);
    void dayClicked(TOrvelCalendar* block, int day);
    void showDates(TOrvelCalendar* block, const QString& title, const QStringList& dates);

    TOrvelCalendar* m_blocks[12] = {};
};
