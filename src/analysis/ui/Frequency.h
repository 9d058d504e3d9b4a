#pragma once

#include "AnalysisWindow.h"
#include "Frequencies.h"

#include <QList>

class QButtonGroup;
class QChart;
class QChartView;
class QGroupBox;
class QLabel;

// "Frekvens": how the listed sessions spread over years, months, weeks, days of the month or
// weekdays, as a bar chart of totals or averages, over all years or stacked per year, with the
// busiest month or week. The window keeps its own ordered dates, so another choice redraws
// without reading the result list again.
class TfrmFrequency : public TAnalysisWindow
{
    Q_OBJECT
public:
    static constexpr int HelpTopicNr = 43;
    // The series colours of the stacked years, in order; later years take the chart's own.
    static const QList<QColor> SeriesColours;

    explicit TfrmFrequency(QWidget* parent = nullptr);
    ~TfrmFrequency() override;

    // The dates of the listed sessions ("yyyy-mm-dd"); blank ones (an empty result) are left out,
    // and they are put in date order here.
    void LoadSessions(const QStringList& dates);
    void PlotFrequency();

    int CalcType() const;
    bool Averages() const;
    bool SeparateYears() const;
    // The bottom axis label of bucket position i (from 0) of the kind shown.
    QString AxisLabel(int index) const;

    QButtonGroup* rgCalcType = nullptr;
    QButtonGroup* rgShow = nullptr;
    QButtonGroup* rgIndYears = nullptr;
    QGroupBox* grpShow = nullptr;
    QGroupBox* grpIndYears = nullptr;
    QLabel* lblMaxTitle = nullptr;
    QLabel* lblMax = nullptr;
    QLabel* lblMaxValue = nullptr;
    QLabel* lblFirstDate = nullptr;
    QLabel* lblLastDate = nullptr;
    QChartView* chrtFrequency = nullptr;
    QLabel* pnlStatus[2] = {};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateControls();
    void printClick();
    void loadSettings();
    void saveSettings() const;

    QList<TFrequencyItem> m_items;
    int m_firstBucket = -1;
    int m_shownKind = 0;
    int m_firstYear = 0;
};
