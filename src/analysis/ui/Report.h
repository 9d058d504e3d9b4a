#pragma once

#include "AnalysisWindow.h"
#include "Graphs.h"
#include "Reports.h"

#include <memory>

class QAbstractAxis;
class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QGraphicsSimpleTextItem;
class QLineSeries;
class QListWidget;
class QTabWidget;
class TfrmPreview;
class TReportDocument;

// "Rapport": line charts of the listed sessions' values, one column against another: the twelve
// reports ready to draw, or the person's own choice of an X column and the columns of one unit.
// The chart data are read from the result list each time the window is opened from the main
// window; another report, column or option redraws from them.
class TfrmReport : public TAnalysisWindow
{
    Q_OBJECT
public:
    static constexpr int HelpTopicNr = 46;

    explicit TfrmReport(QWidget* parent = nullptr);
    ~TfrmReport() override;

    // Reads the result list and fills the lists. A table that cannot be read leaves the window
    // empty (no lists, no chart) and the error goes on to the caller.
    void LoadResult(const TGraphTable& table);
    void FillLists();
    void DrawOwnReport();
    void DrawPredefinedReport();
    void RemoveSeries();
    void PrintClick();
    void PreviewClick();

    // The text a point's mark shows for a Y value in chart units.
    QString MarkText(double y) const;
    // The printed page of the chart as it is drawn now, under the title.
    std::shared_ptr<TReportDocument> MakeReport(const QString& title) const;
    // The proposed print title: the left axis title, "/" and the bottom axis title.
    QString PrintTitle() const;
    const TGraphs& Graphs() const { return m_graphs; }
    QChart* Chart() const;
    // The texts of the marks shown, in series order.
    QStringList MarkTexts() const;

    QTabWidget* pgctrlReport = nullptr;
    QWidget* tshPreDefined = nullptr;
    QWidget* tshOwn = nullptr;
    QListWidget* lstbxChart = nullptr;
    QComboBox* cmbbxDataX = nullptr;
    QComboBox* cmbbxDataY1 = nullptr;
    QListWidget* chklstbxY1 = nullptr;
    QCheckBox* chkbxInterpolatedValues = nullptr;
    QCheckBox* chkbxAverage = nullptr;
    QCheckBox* chkbxPointLabels = nullptr;
    QLabel* lblPointsInGraphValue = nullptr;
    QLabel* lblXValue = nullptr;
    QLabel* lblYValue = nullptr;
    QChartView* chrtReport = nullptr;
    QLabel* pnlStatus[2] = {};
    QAction* mnuiPrint = nullptr;
    QAction* mnuiPreview = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlotAGraph();
    void cmbbxDataY1Change();
    void chklstbxY1ClickCheck();
    void chkbxPointLabelsClick();
    void DrawChart(int xIndex, const QString& yUnit, const QList<int>& yIndexes);
    QAbstractAxis* makeAxis(const TActivityColumn& column, const QString& title, double low, double high);
    QString axisText(const QAbstractAxis* axis, int colType, double value) const;
    void updateMarks();
    void LoadSettings();
    void SaveSettings() const;
    // The column of the Y values' unit that decides how marks read.
    const TActivityColumn* markColumn() const;

    TGraphs m_graphs;
    TReports m_reports;
    int m_xType = -1;
    int m_yType = -1;
    QList<QGraphicsSimpleTextItem*> m_marks;
    TfrmPreview* m_preview = nullptr;
    bool m_filling = false;
};
