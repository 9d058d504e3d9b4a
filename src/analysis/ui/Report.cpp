/*
 * Draws line charts of activity columns, either a predefined report picked from a list or an own
 * report built from an X column and the checked columns of one Y unit. LoadResult hands the table
 * to m_graphs, then FillLists refills every list with m_filling set, so the widget signals stay
 * quiet until the lists are whole; it then draws once. DrawChart clears the chart, adds one line
 * series per Y column from m_graphs, adds an optional average line, and builds both axes from the
 * column types. Point marks are text items rebuilt whenever the plot area or the zoom changes.
 * Print and preview render the chart at page size into an image.
 */
#include "Report.h"

#include "ChartReport.h"
#include "CDialog.h"
#include "ControlGuard.h"
#include "DefReg.h"
#include "Frequency.h"
#include "LumoUtils.h"
#include "Preview.h"
#include "PrintJob.h"
#include "PrintTtl.h"
#include "RegistryKeys.h"
#include "VitrakApp.h"
#include "VitrakForms.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace
{
// The registry key for the three checkbox settings, read by LoadSettings and written by
// SaveSettings; the next three strings are its value names.
const QString StyleKey = RegKeys::Sub(QStringLiteral("ReportStyle"));
const QString Interpolated = QStringLiteral("Interpolated");
const QString Average = QStringLiteral("Average");
const QString PointLabels = QStringLiteral("Point Labels");
// Consecutive points the average line takes together.
constexpr int AveragePeriod = 4;
// A single series with this many points or more may show its averages.
constexpr int AverageMinPoints = 8;

// The application's column definitions, shared by every title, unit and format lookup here and
// handed to m_graphs in LoadResult.
TActivityColumns& Columns()
{
    return GetVitrakApp()->ActivityColumns();
}

// Column titles may hold line breaks; they are removed so that combo entries, list items and axis
// titles stay on one line.
QString withoutLineBreaks(const QString& text)
{
    return TOrvelUtilString::RemoveChars(text, QStringLiteral("\r\n"), false);
}

// Both types hold hours and are shown as clock text rather than as plain numbers.
bool isTime(int type)
{
    return type == ctDuration || type == ctKmTime;
}

// The decimals a column's number format shows ("#####0.00" two, "###0" none).
int decimalsOf(const QString& format)
{
    // For "#####0.00" the point is at 6 in a string of 9, so 9 - 6 - 1 = 2; with no point, indexOf
    // gives -1 and the result is 0.
    const int point = int(format.indexOf(QLatin1Char('.')));
    return point < 0 ? 0 : int(format.size()) - point - 1;
}

// A time in hours as the column shows it: a duration as h:nn:ss, a km time as nn:ss, the hours
// or minutes counted on past a day.
QString timeText(int type, double hours)
{
    // Negative hours count as zero and the value is rounded to whole seconds; 1.5 hours gives 5400
    // s, which a duration shows as "1:30:00", while 0.1 hours as a km time gives 360 s, shown as
    // "06:00".
    const qint64 total = qint64(std::llround(std::max(0.0, hours) * 3600));
    const QString ss = TOrvelUtilString::PadLeft(QString::number(total % 60), 2, QLatin1Char('0'));
    if (type == ctKmTime)
        return TOrvelUtilString::PadLeft(QString::number(total / 60), 2, QLatin1Char('0')) + QLatin1Char(':') + ss;
    // The minutes within the hour; the hours themselves are not wrapped at 24, so 25 hours shows
    // as "25:00:00".
    const QString nn = TOrvelUtilString::PadLeft(QString::number(total / 60 % 60), 2, QLatin1Char('0'));
    return QString::number(total / 3600) + QLatin1Char(':') + nn + QLatin1Char(':') + ss;
}

QString dateText(double msecs)
{
    // Date values are milliseconds since the epoch read as UTC, the same way makeAxis builds the
    // date axis range, so a date label and the axis agree.
    return TOrvelUtilTimeDate::DateToStr(QDateTime::fromMSecsSinceEpoch(qint64(msecs), Qt::UTC).date());
}

// Picks the text form by column type: clock text for the two time types, a date for ctDate,
// otherwise a number with the column format's decimals.
QString valueText(const TActivityColumn& column, double value)
{
    if (isTime(column.ColType))
        return timeText(column.ColType, value);
    if (column.ColType == ctDate)
        return dateText(value);
    return TOrvelUtilString::FloatToStrDec(value, decimalsOf(column.Format));
}

// A time axis's labels at round steps over its range, so durations read as clock times past 24
// hours too.
void labelTimeAxis(QCategoryAxis* axis, int type)
{
    // This runs again on every range change (see makeAxis), and a category axis keeps its labels,
    // so the old ones must go or they would pile up.
    const QStringList old = axis->categoriesLabels();
    for (const QString& label : old)
        axis->remove(label);
    // The axis runs in hours; working in seconds lets the step table hold round clock steps.
    const double low = axis->min() * 3600;
    const double high = axis->max() * 3600;
    // Steps in seconds, from one second up to ten days.
    static const double steps[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600,
                                   43200, 86400, 172800, 432000, 864000};
    // If even ten days gives more than eight intervals, the largest step is used anyway.
    double step = steps[std::size(steps) - 1];
    // Takes the first step that leaves at most eight intervals; for 0 to 1.5 hours (5400 s), 600
    // gives 9, so 900 is taken, with labels 0:00:00, 0:15:00 … 1:30:00.
    for (double s : steps)
        if ((high - low) / s <= 8) {
            step = s;
            break;
        }
    // Labels start at the first multiple of the step at or above the low end; the 1e-6 keeps
    // rounding error from dropping the label at the top end.
    for (double at = std::ceil(low / step) * step; at <= high + 1e-6; at += step)
        axis->append(timeText(type, at / 3600), at / 3600);
}

} // namespace

TfrmReport::TfrmReport(QWidget* parent)
    : TAnalysisWindow(parent, QStringLiteral("frmReport"), QStringLiteral("Rapport"),
                      RegKeys::Sub(QStringLiteral("ReportWindow")), HelpTopicNr)
{
    // Print and preview go into the inherited File menu just above its close command, followed by
    // a separator.
    mnuiPrint = new QAction(QStringLiteral("Skriv ut graf..."), this);
    mnuiPrint->setObjectName(QStringLiteral("mnuiPrint"));
    mnuiPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuiPreview = new QAction(QStringLiteral("&Förhandsgranska graf..."), this);
    mnuiPreview->setObjectName(QStringLiteral("mnuiPreview"));
    FileMenu()->insertAction(CloseAction(), mnuiPrint);
    FileMenu()->insertAction(CloseAction(), mnuiPreview);
    FileMenu()->insertSeparator(CloseAction());
    connect(mnuiPrint, &QAction::triggered, this, [this] { RunGuarded([this] { PrintClick(); }); });
    connect(mnuiPreview, &QAction::triggered, this, [this] { RunGuarded([this] { PreviewClick(); }); });

    auto* area = new QWidget(this);
    setCentralWidget(area);
    auto* layout = new QHBoxLayout(area);
    layout->setContentsMargins(4, 4, 4, 0);
    auto* left = new QWidget(area);
    left->setObjectName(QStringLiteral("pnlLeft"));
    left->setFixedWidth(250); // both tab texts whole
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);

    pgctrlReport = new QTabWidget(left);
    pgctrlReport->setObjectName(QStringLiteral("pgctrlReport"));
    tshPreDefined = new QWidget;
    tshPreDefined->setObjectName(QStringLiteral("tshPreDefined"));
    auto* preLayout = new QVBoxLayout(tshPreDefined);
    lstbxChart = new QListWidget(tshPreDefined);
    lstbxChart->setObjectName(QStringLiteral("lstbxChart"));
    preLayout->addWidget(lstbxChart);
    pgctrlReport->addTab(tshPreDefined, QStringLiteral("&Färdiga rapporter"));

    tshOwn = new QWidget;
    tshOwn->setObjectName(QStringLiteral("tshOwn"));
    auto* ownLayout = new QVBoxLayout(tshOwn);
    auto* xLabel = new QLabel(QStringLiteral("&X-axel"), tshOwn);
    cmbbxDataX = new QComboBox(tshOwn);
    cmbbxDataX->setObjectName(QStringLiteral("cmbbxDataX"));
    xLabel->setBuddy(cmbbxDataX);
    auto* yLabel = new QLabel(QStringLiteral("&Y-axel"), tshOwn);
    cmbbxDataY1 = new QComboBox(tshOwn);
    cmbbxDataY1->setObjectName(QStringLiteral("cmbbxDataY1"));
    yLabel->setBuddy(cmbbxDataY1);
    chklstbxY1 = new QListWidget(tshOwn);
    chklstbxY1->setObjectName(QStringLiteral("chklstbxY1"));
    ownLayout->addWidget(xLabel);
    ownLayout->addWidget(cmbbxDataX);
    ownLayout->addWidget(yLabel);
    ownLayout->addWidget(cmbbxDataY1);
    ownLayout->addWidget(chklstbxY1, 1);
    pgctrlReport->addTab(tshOwn, QStringLiteral("&Egna rapporter"));
    leftLayout->addWidget(pgctrlReport, 1);

    auto* settings = new QGroupBox(QStringLiteral("Inställningar"), left);
    auto* settingsLayout = new QVBoxLayout(settings);
    chkbxInterpolatedValues = new QCheckBox(QStringLiteral("Använd &interpolerade värden"), settings);
    chkbxInterpolatedValues->setObjectName(QStringLiteral("chkbxInterpolatedValues"));
    chkbxAverage = new QCheckBox(QStringLiteral("Visa &medelvärden"), settings);
    chkbxAverage->setObjectName(QStringLiteral("chkbxAverage"));
    chkbxPointLabels = new QCheckBox(QStringLiteral("Visa p&unktvärden"), settings);
    chkbxPointLabels->setObjectName(QStringLiteral("chkbxPointLabels"));
    settingsLayout->addWidget(chkbxInterpolatedValues);
    settingsLayout->addWidget(chkbxAverage);
    settingsLayout->addWidget(chkbxPointLabels);
    leftLayout->addWidget(settings);

    auto* points = new QHBoxLayout;
    points->addWidget(new QLabel(QStringLiteral("Antal punkter i grafen:"), left));
    lblPointsInGraphValue = new QLabel(left);
    lblPointsInGraphValue->setObjectName(QStringLiteral("lblPointsInGraphValue"));
    points->addWidget(lblPointsInGraphValue, 1);
    leftLayout->addLayout(points);

    auto* position = new QGroupBox(QStringLiteral("X, Y - Position"), left);
    auto* positionLayout = new QGridLayout(position);
    lblXValue = new QLabel(position);
    lblXValue->setObjectName(QStringLiteral("lblXValue"));
    lblYValue = new QLabel(position);
    lblYValue->setObjectName(QStringLiteral("lblYValue"));
    positionLayout->addWidget(new QLabel(QStringLiteral("X:"), position), 0, 0);
    positionLayout->addWidget(lblXValue, 0, 1);
    positionLayout->addWidget(new QLabel(QStringLiteral("Y:"), position), 1, 0);
    positionLayout->addWidget(lblYValue, 1, 1);
    positionLayout->setColumnStretch(1, 1);
    leftLayout->addWidget(position);
    layout->addWidget(left);

    // The view gets a new chart of its own; Chart() always reads it back through the view.
    chrtReport = new QChartView(new QChart, area);
    chrtReport->setObjectName(QStringLiteral("chrtReport"));
    chrtReport->setRenderHint(QPainter::Antialiasing);
    chrtReport->setMouseTracking(true);
    // A dragged rectangle zooms in; a double click shows everything again.
    chrtReport->setRubberBand(QChartView::RectangleRubberBand);
    // Double click, mouse move and button release on the plot are handled in eventFilter.
    chrtReport->viewport()->installEventFilter(this);
    // Below the plot the legend takes height rather than width, which the date labels need whole.
    Chart()->legend()->setAlignment(Qt::AlignRight);
    Chart()->setBackgroundBrush(Qt::white);
    layout->addWidget(chrtReport, 1);

    // Panel 0 carries the passing status texts set through TPanelText; resizeEvent keeps it at
    // least half the bar wide.
    for (int i = 0; i < 2; ++i) {
        pnlStatus[i] = new QLabel(statusBar());
        pnlStatus[i]->setObjectName(QStringLiteral("pnlStatus%1").arg(i));
        pnlStatus[i]->setFrameShape(QFrame::StyledPanel);
        statusBar()->addPermanentWidget(pnlStatus[i], i);
    }
    pnlStatus[0]->setMinimumWidth(250);
    pnlStatus[1]->setMinimumWidth(50);

    // LoadSettings runs before any signal is connected, so restoring the checkboxes does not start
    // a drawing.
    pgctrlReport->setCurrentWidget(tshPreDefined);
    LoadSettings();

    // Every widget handler is wrapped so that it does nothing while m_filling is set; FillLists
    // and cmbbxDataY1Change change many widgets in a row and then draw once themselves.
    const auto guarded = [this](void (TfrmReport::*handler)()) {
        return [this, handler] {
            if (!m_filling)
                RunGuarded([this, handler] { (this->*handler)(); });
        };
    };
    // A tab change calls PlotAGraph, which tries both drawers; each returns at once unless its own
    // page is current.
    connect(pgctrlReport, &QTabWidget::currentChanged, this, guarded(&TfrmReport::PlotAGraph));
    connect(cmbbxDataX, &QComboBox::currentIndexChanged, this, guarded(&TfrmReport::PlotAGraph));
    connect(cmbbxDataY1, &QComboBox::currentIndexChanged, this, guarded(&TfrmReport::cmbbxDataY1Change));
    connect(chklstbxY1, &QListWidget::itemChanged, this, guarded(&TfrmReport::chklstbxY1ClickCheck));
    connect(lstbxChart, &QListWidget::currentRowChanged, this, guarded(&TfrmReport::DrawPredefinedReport));
    connect(chkbxInterpolatedValues, &QCheckBox::clicked, this, guarded(&TfrmReport::PlotAGraph));
    connect(chkbxAverage, &QCheckBox::clicked, this, guarded(&TfrmReport::PlotAGraph));
    connect(chkbxPointLabels, &QCheckBox::clicked, this, guarded(&TfrmReport::chkbxPointLabelsClick));
    // Marks sit at chart positions worked out from the plot area, so they are rebuilt each time
    // that area moves or resizes.
    connect(Chart(), &QChart::plotAreaChanged, this, [this] { updateMarks(); });

    setMinimumSize(600, 562);
    resize(774, 562);
}

// Settings are written before the series and marks are removed; a failed write is swallowed, so
// closing the window never throws.
TfrmReport::~TfrmReport()
{
    try {
        SaveSettings();
    } catch (const Exception&) {
        // The choices are a convenience; the stored ones stay.
    }
    RemoveSeries();
}

QChart* TfrmReport::Chart() const
{
    return chrtReport->chart();
}

// Any missing key or failed read falls back to the defaults: interpolated values on, averages on,
// point labels off.
void TfrmReport::LoadSettings()
{
    TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
    const bool open = reg.OpenKey(StyleKey, false);
    const auto read = [&](const QString& name, bool def) {
        if (!open)
            return def;
        try {
            return reg.ReadBoolDef(name, def);
        } catch (const Exception&) {
            return def;
        }
    };
    chkbxInterpolatedValues->setChecked(read(Interpolated, true));
    chkbxAverage->setChecked(read(Average, true));
    chkbxPointLabels->setChecked(read(PointLabels, false));
}

// The key is created if needed; if it still cannot be opened, nothing is written and no error is
// raised.
void TfrmReport::SaveSettings() const
{
    TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
    if (!reg.OpenKey(StyleKey, true))
        return;
    reg.WriteBool(Interpolated, chkbxInterpolatedValues->isChecked());
    reg.WriteBool(Average, chkbxAverage->isChecked());
    reg.WriteBool(PointLabels, chkbxPointLabels->isChecked());
}

void TfrmReport::showEvent(QShowEvent* event)
{
    TAnalysisWindow::showEvent(event);
    // The chart starts empty; the opening from the main window fills the lists and draws.
    RemoveSeries();
}

// Keeps the main status panel at half the status bar as the window resizes.
void TfrmReport::resizeEvent(QResizeEvent* event)
{
    TAnalysisWindow::resizeEvent(event);
    pnlStatus[0]->setMinimumWidth(statusBar()->width() / 2);
}

// ---------------------------------------------------------------- filling

void TfrmReport::LoadResult(const TGraphTable& table)
{
    // The status text and busy scope end with the try block, before FillLists sets its own.
    try {
        const TPanelText status(pnlStatus[0], QStringLiteral("Hämtar data..."));
        const TBusyScope busy(QStringLiteral("Vitrak"));
        m_graphs.SetColumns(&Columns());
        m_graphs.Load(&table);
    } catch (...) {
        // No choices of the last fill over data they no longer describe.
        m_graphs.Clear();
        FillLists();
        throw;
    }
    FillLists();
}

void TfrmReport::FillLists()
{
    const TPanelText status(pnlStatus[0], QStringLiteral("Hämtar data..."));
    const TBusyScope busy(QStringLiteral("Vitrak"));
    // The zoom is reset before the lists change, so the next drawing starts unzoomed.
    Chart()->zoomReset();
    {
        // The lists change together; the drawing follows once they are whole.
        m_filling = true;
        // The guard clears m_filling even if filling throws, otherwise every later widget signal
        // would be ignored.
        const auto done = qScopeGuard([this] { m_filling = false; });
        cmbbxDataX->clear();
        cmbbxDataY1->clear();
        lstbxChart->clear();
        chklstbxY1->clear();
        // Each X entry keeps its column index as item data, which DrawOwnReport reads back with
        // currentData.
        const QList<int> chartable = m_graphs.ChartColumns();
        for (int index : chartable)
            cmbbxDataX->addItem(withoutLineBreaks(Columns().GetByIndex(index).Title), index);
        // The Y combo lists each distinct unit once, sorted by text.
        QStringList units;
        m_graphs.GetChartUnits(&units);
        units.removeDuplicates();
        units.sort();
        cmbbxDataY1->addItems(units);
        if (cmbbxDataX->count() > 0)
            cmbbxDataX->setCurrentIndex(0);
        if (cmbbxDataY1->count() > 0)
            cmbbxDataY1->setCurrentIndex(0);
        // Report titles are added in report order, so a list row is the index GetReport takes.
        for (int i = 0; i < m_reports.Count(); ++i)
            lstbxChart->addItem(m_reports.GetReport(i).Title);
        if (lstbxChart->count() > 0)
            lstbxChart->setCurrentRow(0);
    }
    // The widget signals were muted above, so the drawing steps run here directly:
    // cmbbxDataY1Change rebuilds the Y list and draws the own report, then the predefined report
    // is drawn; only the drawer for the current page actually draws.
    RemoveSeries();
    cmbbxDataY1Change();
    DrawPredefinedReport();
}

void TfrmReport::cmbbxDataY1Change()
{
    // With no unit there is nothing to list or draw.
    if (cmbbxDataY1->currentIndex() < 0)
        return;
    {
        // Muted so that the setCheckState calls below do not reach chklstbxY1ClickCheck and redraw
        // once per item.
        m_filling = true;
        const auto done = qScopeGuard([this] { m_filling = false; });
        chklstbxY1->clear();
        QStringList names;
        Columns().NamesByUnit(cmbbxDataY1->currentText(), &names);
        for (const QString& name : names) {
            const TActivityColumn& c = Columns().FindByName(name);
            auto* item = new QListWidgetItem(withoutLineBreaks(c.Title), chklstbxY1);
            // The column index is kept as item data for DrawOwnReport.
            item->setData(Qt::UserRole, c.Index);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Only the first listed column starts checked: count is 1 just after the first item is
            // added, so three km columns give checked, unchecked, unchecked.
            item->setCheckState(chklstbxY1->count() == 1 ? Qt::Checked : Qt::Unchecked);
        }
    }
    DrawOwnReport();
}

void TfrmReport::chklstbxY1ClickCheck()
{
    // Averages are allowed only when exactly one column is checked, or when the list is empty;
    // DrawOwnReport sets the same state again when it draws.
    int checked = 0;
    for (int i = 0; i < chklstbxY1->count(); ++i)
        checked += chklstbxY1->item(i)->checkState() == Qt::Checked ? 1 : 0;
    chkbxAverage->setEnabled(chklstbxY1->count() == 0 || checked == 1);
    DrawOwnReport();
}

void TfrmReport::PlotAGraph()
{
    DrawOwnReport();
    DrawPredefinedReport();
}

// Returns unless both combos have a choice and the own page is shown.
void TfrmReport::DrawOwnReport()
{
    if (cmbbxDataX->currentIndex() < 0 || cmbbxDataY1->currentIndex() < 0 ||
        pgctrlReport->currentWidget() != tshOwn)
        return;
    const TPanelText status(pnlStatus[0], QStringLiteral("Ritar..."));
    // The checked columns are collected in list order; this order sets their series colours.
    QList<int> ys;
    for (int i = 0; i < chklstbxY1->count(); ++i)
        if (chklstbxY1->item(i)->checkState() == Qt::Checked)
            ys << chklstbxY1->item(i)->data(Qt::UserRole).toInt();
    chkbxAverage->setEnabled(ys.size() == 1);
    DrawChart(cmbbxDataX->currentData().toInt(), cmbbxDataY1->currentText(), ys);
}

void TfrmReport::DrawPredefinedReport()
{
    // Returns unless a report is selected and the predefined page is shown.
    const int selected = lstbxChart->currentRow();
    if (selected < 0 || pgctrlReport->currentWidget() != tshPreDefined)
        return;
    const TPanelText status(pnlStatus[0], QStringLiteral("Ritar..."));
    const TReport report = m_reports.GetReport(selected);
    chkbxAverage->setEnabled(m_reports.YCount(selected) == 1);
    QList<int> ys;
    QString unit;
    // A -1 slot is unused; the axis unit comes from the last used Y column.
    for (int y : report.YColumns)
        if (y != -1) {
            ys << y;
            unit = Columns().GetByIndex(y).UnitText;
        }
    DrawChart(report.XColumn, unit, ys);
}

// ---------------------------------------------------------------- drawing

void TfrmReport::RemoveSeries()
{
    // Marks are deleted first because they are items on the chart.
    qDeleteAll(m_marks);
    m_marks.clear();
    QChart* chart = Chart();
    const QList<QAbstractSeries*> all = chart->series();
    // removeSeries and removeAxis hand ownership back to the caller, so each series and axis is
    // deleted here after it is removed.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        chart->removeSeries(*it);
        delete *it;
    }
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    lblPointsInGraphValue->clear();
    chart->update();
}

QAbstractAxis* TfrmReport::makeAxis(const TActivityColumn& column, const QString& title, double low, double high)
{
    // An inverted range comes from DrawChart's infinite start bounds when no series had points;
    // such an axis shows 0 to 1.
    if (low > high) {
        low = 0;
        high = 1;
    }
    QAbstractAxis* axis = nullptr;
    if (column.ColType == ctDate) {
        auto* dates = new QDateTimeAxis;
        dates->setFormat(QStringLiteral("yyyy-MM-dd"));
        // One day either side, so a single day still spans the axis.
        if (high - low < 86400000.0) {
            low -= 86400000.0;
            high += 86400000.0;
        }
        dates->setRange(QDateTime::fromMSecsSinceEpoch(qint64(low), Qt::UTC),
                        QDateTime::fromMSecsSinceEpoch(qint64(high), Qt::UTC));
        axis = dates;
    } else if (isTime(column.ColType)) {
        auto* times = new QCategoryAxis;
        times->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        // A time span under one minute gets a minute added on each side, never below zero: points
        // all at 0.5 h give 0.4833 to 0.5167.
        if (high - low < 1.0 / 60) {
            low = std::max(0.0, low - 1.0 / 60);
            high += 1.0 / 60;
        }
        times->setRange(low, high);
        const int type = column.ColType;
        labelTimeAxis(times, type);
        // Zooming changes the range, so the clock labels are worked out again for the new range.
        connect(times, &QValueAxis::rangeChanged, times, [times, type] { labelTimeAxis(times, type); });
        axis = times;
    } else if (column.ColType < ctText) {
        auto* values = new QValueAxis;
        // For a two-decimal format the label format becomes "%.2f".
        values->setLabelFormat(QStringLiteral("%.") + QString::number(decimalsOf(column.Format)) +
                               QStringLiteral("f"));
        // A flat range gets one unit added on each side, so applyNiceNumbers has a span to round.
        if (high - low < 1e-9) {
            low -= 1;
            high += 1;
        }
        values->setRange(low, high);
        values->applyNiceNumbers();
        axis = values;
    } else {
        throw EUIError(QStringLiteral("Charts 01"));
    }
    axis->setTitleText(title);
    return axis;
}

void TfrmReport::DrawChart(int xIndex, const QString& yUnit, const QList<int>& yIndexes)
{
    const TBusyScope busy(QStringLiteral("Vitrak"));
    QChart* chart = Chart();
    chart->zoomReset();
    RemoveSeries();
    // The X column must be chartable, otherwise the call throws before anything is drawn.
    const TActivityColumn& xc = Columns().GetByIndex(xIndex);
    if (xc.ColType >= ctText)
        throw EUIError(QStringLiteral("Charts 01"));
    QStringList unitNames;
    Columns().NamesByUnit(yUnit, &unitNames);
    // All Y columns share one unit, so a single left axis is built with the format of the first
    // column of that unit.
    const TActivityColumn& yRef = Columns().FindByName(unitNames.value(0));
    if (yRef.ColType >= ctText)
        throw EUIError(QStringLiteral("Charts 02"));
    // Kept for eventFilter, which formats the mouse position by these types.
    m_xType = xc.ColType;
    m_yType = yRef.ColType;
    const bool interpolated = chkbxInterpolatedValues->isChecked();
    const bool marks = chkbxPointLabels->isChecked();

    // The bounds start infinite and are widened by every point of every series; with no points
    // they stay inverted, which makeAxis handles.
    double xLow = INFINITY, xHigh = -INFINITY, yLow = INFINITY, yHigh = -INFINITY;
    QList<QLineSeries*> drawn;
    for (int y : yIndexes) {
        const TActivityColumn& yc = Columns().GetByIndex(y);
        if (yc.ColType >= ctText)
            throw EUIError(QStringLiteral("Charts 04"));
        auto* series = new QLineSeries(this);
        series->setName(yc.Caption);
        series->setPointsVisible(marks);
        series->setMarkerSize(4);
        chart->addSeries(series);
        // The count includes this series, so the first fifteen series take SeriesColours entries 0
        // to 14 in order; later ones keep the chart's own colour.
        const int count = int(chart->series().size());
        if (count < 16)
            series->setColor(TfrmFrequency::SeriesColours.at(count - 1));
        // Interpolated or raw points are chosen by the checkbox.
        const QList<QPointF> points = m_graphs.Points(interpolated, xIndex, y);
        series->replace(points);
        for (const QPointF& p : points) {
            xLow = std::min(xLow, p.x());
            xHigh = std::max(xHigh, p.x());
            yLow = std::min(yLow, p.y());
            yHigh = std::max(yHigh, p.y());
        }
        drawn << series;
    }

    // An average needs the checkbox to be enabled already, exactly one Y column and at least eight
    // points; a shorter series also turns the checkbox off here.
    const bool averageAllowed = chkbxAverage->isEnabled() && !drawn.isEmpty() && yIndexes.size() == 1 &&
                                drawn.first()->count() >= AverageMinPoints;
    chkbxAverage->setEnabled(averageAllowed);
    if (averageAllowed && chkbxAverage->isChecked()) {
        QList<QPointF> sorted = drawn.first()->points();
        // Groups are taken along X; the stable sort keeps points with equal X in their loaded
        // order.
        std::stable_sort(sorted.begin(), sorted.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
        auto* average = new QLineSeries(this);
        // The object name marks this series so that updateMarks and chkbxPointLabelsClick pass it
        // over.
        average->setObjectName(QStringLiteral("Average"));
        average->setName(QStringLiteral("Medelvärde för ") + drawn.first()->name());
        average->setColor(Qt::red);
        // Points are averaged in whole groups of four placed at the middle of each group's first
        // and last X; with 10 points there are two averages and the last two points are dropped.
        for (qsizetype g = 0; g + AveragePeriod <= sorted.size(); g += AveragePeriod) {
            double sum = 0;
            for (int k = 0; k < AveragePeriod; ++k)
                sum += sorted[g + k].y();
            average->append((sorted[g].x() + sorted[g + AveragePeriod - 1].x()) / 2, sum / AveragePeriod);
        }
        chart->addSeries(average);
    }

    // The average points lie within the range of the series they come from, so only the data
    // series set the bounds.
    QAbstractAxis* bottom = makeAxis(xc, withoutLineBreaks(xc.Title), xLow, xHigh);
    QAbstractAxis* leftAxis = makeAxis(yRef, yUnit, yLow, yHigh);
    chart->addAxis(bottom, Qt::AlignBottom);
    chart->addAxis(leftAxis, Qt::AlignLeft);
    if (auto* dates = qobject_cast<QDateTimeAxis*>(bottom)) {
        // As many dates as fit whole beside the legend; the axis would otherwise cut them all short.
        const auto fitDates = [dates](const QRectF& area) {
            // A label width is taken as a full date plus 16 pixels; with a 500-pixel plot and
            // 70-pixel dates, 500/86 gives 5, so 6 ticks, always kept within 2 to 12.
            const int width = QFontMetrics(dates->labelsFont()).horizontalAdvance(QStringLiteral("0000-00-00")) + 16;
            dates->setTickCount(std::clamp(int(area.width() / width) + 1, 2, 12));
        };
        // The axis is the context of this connection, so it goes away when RemoveSeries deletes
        // the axis.
        connect(chart, &QChart::plotAreaChanged, dates, fitDates);
        fitDates(chart->plotArea());
    }
    // Every series, the average included, is tied to the same two axes; all of them are line
    // series, which the cast relies on.
    for (QAbstractSeries* s : chart->series()) {
        s->attachAxis(bottom);
        s->attachAxis(leftAxis);
        // A series without points is left out of the chart and its legend.
        const bool active = static_cast<QXYSeries*>(s)->count() > 0;
        s->setVisible(active);
        for (QLegendMarker* m : chart->legend()->markers(s))
            m->setVisible(active);
    }
    // A point count is shown only when a single column is drawn.
    lblPointsInGraphValue->setText(!drawn.isEmpty() && yIndexes.size() == 1 ? QString::number(drawn.first()->count())
                                                                            : QString());
    updateMarks();
}

// ---------------------------------------------------------------- marks

const TActivityColumn* TfrmReport::markColumn() const
{
    // Returns the column whose format sets the mark texts: the first column of the current unit,
    // or nullptr when the report's first Y slot is unused or the lookup throws.
    QString unit;
    const int selected = lstbxChart->currentRow();
    if (pgctrlReport->currentWidget() == tshOwn || selected < 0) {
        unit = cmbbxDataY1->currentText();
    } else {
        const TReport r = m_reports.GetReport(selected);
        if (r.YColumns[0] == -1)
            return nullptr;
        unit = Columns().GetByIndex(r.YColumns[0]).UnitText;
    }
    try {
        QStringList names;
        Columns().NamesByUnit(unit, &names);
        return &Columns().FindByName(names.value(0));
    } catch (const Exception&) {
        return nullptr;
    }
}

QString TfrmReport::MarkText(double y) const
{
    const TActivityColumn* c = markColumn();
    // Without a usable column the value is shown as a plain number.
    if (!c || c->ColType >= ctText)
        return QString::number(y);
    return valueText(*c, y);
}

void TfrmReport::updateMarks()
{
    // Marks are always rebuilt from scratch; with labels off they are just removed.
    qDeleteAll(m_marks);
    m_marks.clear();
    if (!chkbxPointLabels->isChecked())
        return;
    QChart* chart = Chart();
    // The plot area is widened by two pixels so points right on its edge still get a mark.
    const QRectF area = chart->plotArea().adjusted(-2, -2, 2, 2);
    for (QAbstractSeries* s : chart->series()) {
        // The average line has no marks of its own.
        if (s->objectName() == QLatin1String("Average") || !s->isVisible())
            continue;
        auto* series = static_cast<QXYSeries*>(s);
        for (const QPointF& p : series->points()) {
            const QPointF at = chart->mapToPosition(p, series);
            // Points outside the plot area, for example after a zoom, get no mark.
            if (!area.contains(at))
                continue;
            auto* mark = new QGraphicsSimpleTextItem(MarkText(p.y()), chart);
            // A white series would give invisible text, so its marks are black.
            mark->setBrush(series->color() == Qt::white ? QColor(Qt::black) : series->color());
            // Each mark is centred above its point with a two-pixel gap.
            mark->setPos(at + QPointF(-mark->boundingRect().width() / 2, -mark->boundingRect().height() - 2));
            m_marks << mark;
        }
    }
}

QStringList TfrmReport::MarkTexts() const
{
    QStringList texts;
    for (const QGraphicsSimpleTextItem* mark : m_marks)
        texts << mark->text();
    return texts;
}

void TfrmReport::chkbxPointLabelsClick()
{
    // Turns the point dots on the data series on or off together with the mark texts; the average
    // line keeps no dots.
    for (QAbstractSeries* s : Chart()->series())
        if (s->objectName() != QLatin1String("Average"))
            static_cast<QXYSeries*>(s)->setPointsVisible(chkbxPointLabels->isChecked());
    updateMarks();
}

// ---------------------------------------------------------------- position, zoom, print

QString TfrmReport::axisText(const QAbstractAxis* axis, int colType, double value) const
{
    // Unlike the marks, numbers here always show two decimals rather than the column's format.
    Q_UNUSED(axis)
    if (isTime(colType))
        return timeText(colType, value);
    if (colType == ctDate)
        return dateText(value);
    return TOrvelUtilString::FloatToStrDec(value, 2);
}

bool TfrmReport::eventFilter(QObject* watched, QEvent* event)
{
    // A double click resets the zoom and is not passed on.
    if (watched == chrtReport->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        Chart()->zoomReset();
        return true;
    }
    if (watched == chrtReport->viewport() && event->type() == QEvent::MouseMove) {
        QChart* chart = Chart();
        if (!chart->series().isEmpty() && !chart->axes().isEmpty()) {
            QAbstractSeries* first = chart->series().first();
            // The mouse position goes from viewport to scene to chart coordinates, then to values
            // on the first series' axes, which every series shares.
            const QPointF at = chart->mapToValue(
                chart->mapFromScene(chrtReport->mapToScene(static_cast<QMouseEvent*>(event)->position().toPoint())),
                first);
            lblXValue->setText(axisText(nullptr, m_xType, at.x()));
            lblYValue->setText(axisText(nullptr, m_yType, at.y()));
        }
    }
    // A rubber-band zoom ends on release, so the marks are rebuilt for the new axis ranges.
    if (watched == chrtReport->viewport() && event->type() == QEvent::MouseButtonRelease)
        updateMarks();
    return TAnalysisWindow::eventFilter(watched, event);
}

QString TfrmReport::PrintTitle() const
{
    QString left;
    QString bottom;
    for (QAbstractAxis* axis : Chart()->axes()) {
        if (axis->alignment() == Qt::AlignLeft)
            left = axis->titleText();
        else if (axis->alignment() == Qt::AlignBottom)
            bottom = axis->titleText();
    }
    // Gives "unit/X title", for example "km/Distans"; with no axes it is just "/".
    return left + QLatin1Char('/') + bottom;
}

std::shared_ptr<TReportDocument> TfrmReport::MakeReport(const QString& title) const
{
    // The chart laid out anew in the page's shape and drawn at twice the page's resolution, so it
    // fills the page and prints sharp, without the window's frame around it; then it goes back to
    // the window's size.
    const QSizeF page = ReportGeometry::PrintableSize(TReportOrientation::Landscape);
    // The image gets the page's printable width and a height 40 less than the page.
    const QSizeF area(page.width(), page.height() - 40);
    QChart* chart = Chart();
    const QSizeF shown = chart->size();
    const auto relayout = [chart](const QSizeF& size) {
        // Activating the layout at once sets the new plot area and legend before rendering, rather
        // than on a later event.
        chart->resize(size);
        if (chart->layout())
            chart->layout()->activate();
    };
    relayout(area);
    QImage picture((area * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // The chart's own scene area at the page size is drawn onto an image twice as large in
        // each direction.
        chart->scene()->render(&painter, QRectF(QPointF(0, 0), area * 2), QRectF(chart->pos(), area));
    }
    relayout(shown);
    return std::make_shared<TChartReport>(title, picture);
}

void TfrmReport::PrintClick()
{
    const TPanelText status(pnlStatus[0], QStringLiteral("Skriver ut..."));
    // The printer is checked before the title dialog opens.
    TOrvelUtilMisc::CheckPrinter();
    TfrmPrintTitle* title = PrintTitleDialog();
    title->SuggestFromList({}, PrintTitle());
    if (RunModal(*title) != QDialog::Accepted)
        return;
    // The title from the dialog is used both on the page and for the print job; a cancelled dialog
    // prints nothing.
    PrintJob::Print(*MakeReport(title->GetTitle()), title->GetTitle(), this, statusBar());
}

void TfrmReport::PreviewClick()
{
    TfrmPrintTitle* title = PrintTitleDialog();
    title->SuggestFromList({}, PrintTitle());
    if (RunModal(*title) != QDialog::Accepted)
        return;
    // The preview window is created on first use as a child of this window and is reused for later
    // previews.
    if (!m_preview)
        m_preview = new TfrmPreview(this);
    m_preview->SetReport(MakeReport(title->GetTitle()));
    m_preview->show();
    m_preview->raise();
}
