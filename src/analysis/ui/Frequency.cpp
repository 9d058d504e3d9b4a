/*
 * A window that charts how sessions are spread over years, months, week numbers, days or weekdays.
 * LoadSessions turns a list of dates into items. PlotFrequency builds a new chart from the
 * TFrequency calculator for the chosen kind. When years are summed it draws one labelled bar
 * series, with a mean line for years, months and week numbers; when years are shown apart it draws
 * bars stacked by year. The three radio choices are read from the settings at construction and
 * written back at destruction, and updateControls keeps them consistent with each other. The event
 * filter resets zoom and reports the cursor position, and printClick prints a picture of the
 * chart.
 */
#include "Frequency.h"
#include "ChartReport.h"

#include "CDialog.h"
#include "ControlGuard.h"
#include "DefReg.h"
#include "LumoTexts.h"
#include "OrvelUtilMisc.h"
#include "OrvelUtilString.h"
#include "PrintJob.h"
#include "PrintTtl.h"
#include "RegistryKeys.h"
#include "VitrakForms.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStackedBarSeries>
#include <QStatusBar>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// A key under the current user, used by both loadSettings and saveSettings.
const QString StyleKey = QStringLiteral("\\ActivityStyle");

// Each button's id equals its position in items, so checkedId gives the chosen index, or -1 when
// nothing is checked.
QButtonGroup* RadioGroup(QGroupBox* box, const QStringList& items)
{
    auto* group = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], box);
        group->addButton(button, i);
        layout->addWidget(button);
    }
    return group;
}

QLabel* Bold(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

} // namespace

// Colours for the per-year series, in year order. Years past the sixteenth get the chart's own
// colours.
const QList<QColor> TfrmFrequency::SeriesColours = {
    QColor(0, 0, 255),   QColor(255, 0, 0),   QColor(0, 128, 0),   QColor(0, 255, 255),
    QColor(255, 255, 0), QColor(0, 0, 0),     QColor(255, 255, 255), QColor(128, 128, 128),
    QColor(0, 255, 0),   QColor(0, 0, 128),   QColor(128, 0, 128), QColor(0, 128, 128),
    QColor(128, 0, 0),   QColor(128, 128, 0), QColor(128, 128, 128), QColor(255, 0, 255)};

TfrmFrequency::TfrmFrequency(QWidget* parent)
    : TAnalysisWindow(parent, QStringLiteral("frmFrequency"), QStringLiteral("Frekvens"),
                      RegKeys::SettingsKey + QStringLiteral("\\FrequencyWindow"), HelpTopicNr)
{
    QAction* print = new QAction(QStringLiteral("Skriv &ut..."), this);
    print->setObjectName(QStringLiteral("mnuiPrint"));
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    FileMenu()->insertAction(CloseAction(), print);
    FileMenu()->insertSeparator(CloseAction());
    connect(print, &QAction::triggered, this, [this] { RunGuarded([this] { printClick(); }); });

    auto* area = new QWidget(this);
    setCentralWidget(area);
    auto* layout = new QHBoxLayout(area);
    auto* left = new QWidget(area);
    left->setFixedWidth(159);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(5, 5, 5, 5);
    auto* calcBox = new QGroupBox(QStringLiteral("Frekvenstyp"), left);
    rgCalcType = RadioGroup(calcBox, {QStringLiteral("&År"), QStringLiteral("&Månad"), QStringLiteral("&Vecka"),
                                      QStringLiteral("&Dag"), QStringLiteral("V&eckodag")});
    grpShow = new QGroupBox(QStringLiteral("Visningstyp"), left);
    rgShow = RadioGroup(grpShow, {QStringLiteral("&Summering"), QStringLiteral("&Genomsnitt")});
    grpIndYears = new QGroupBox(QStringLiteral("Årvisning"), left);
    rgIndYears = RadioGroup(grpIndYears, {QStringLiteral("S&ummera över år"), QStringLiteral("V&isa enskilda år")});
    leftLayout->addWidget(calcBox);
    leftLayout->addWidget(grpShow);
    leftLayout->addWidget(grpIndYears);
    auto* values = new QWidget(left);
    auto* valuesLayout = new QVBoxLayout(values);
    valuesLayout->setContentsMargins(0, 0, 0, 0);
    lblMaxTitle = new QLabel(QStringLiteral("Maxvärde:"), values);
    lblMax = Bold(values, QStringLiteral("lblMax"));
    lblMaxValue = Bold(values, QStringLiteral("lblMaxValue"));
    auto* maxRow = new QHBoxLayout;
    maxRow->addWidget(lblMax);
    maxRow->addWidget(lblMaxValue);
    maxRow->addStretch();
    lblFirstDate = Bold(values, QStringLiteral("lblFirstDate"));
    lblLastDate = Bold(values, QStringLiteral("lblLastDate"));
    valuesLayout->addWidget(lblMaxTitle);
    valuesLayout->addLayout(maxRow);
    valuesLayout->addWidget(new QLabel(QStringLiteral("Första datum:"), values));
    valuesLayout->addWidget(lblFirstDate);
    valuesLayout->addWidget(new QLabel(QStringLiteral("Sista datum:"), values));
    valuesLayout->addWidget(lblLastDate);
    leftLayout->addWidget(values);
    leftLayout->addStretch();
    layout->addWidget(left);

    chrtFrequency = new QChartView(new QChart, area);
    chrtFrequency->setObjectName(QStringLiteral("chrtFrequency"));
    chrtFrequency->chart()->legend()->setAlignment(Qt::AlignRight);
    chrtFrequency->setMouseTracking(true);
    // A dragged rectangle zooms in; a double click shows everything again.
    chrtFrequency->setRubberBand(QChartView::RectangleRubberBand);
    // Mouse events over a chart view reach its viewport, so the filter is installed there.
    chrtFrequency->viewport()->installEventFilter(this);
    layout->addWidget(chrtFrequency, 1);

    // Panel 0 shows progress texts and panel 1 shows the cursor position. resizeEvent keeps panel
    // 0 at half the status bar's width.
    for (int i = 0; i < 2; ++i) {
        pnlStatus[i] = new QLabel(statusBar());
        pnlStatus[i]->setObjectName(QStringLiteral("pnlStatus%1").arg(i));
        pnlStatus[i]->setFrameShape(QFrame::StyledPanel);
        statusBar()->addPermanentWidget(pnlStatus[i], i);
    }

    // The choices are restored first, so the updateControls call below can apply its rules to the
    // restored type.
    loadSettings();
    for (QButtonGroup* group : {rgCalcType, rgShow, rgIndYears})
        connect(group, &QButtonGroup::idClicked, this, [this, group] {
            RunGuarded([this, group] {
                // A change of type first updates which other groups are enabled, and may reset
                // them, before drawing.
                if (group == rgCalcType)
                    updateControls();
                PlotFrequency();
            });
        });
    updateControls();
    setMinimumSize(400, 400);
    resize(685, 612);
}

TfrmFrequency::~TfrmFrequency()
{
    try {
        saveSettings();
    } catch (const Exception&) {
        // The choices are a convenience; the stored ones stay.
    }
}

int TfrmFrequency::CalcType() const
{
    // With nothing checked, -1 is raised to 0, which selects the first type.
    return std::max(rgCalcType->checkedId(), 0);
}

bool TfrmFrequency::Averages() const
{
    // Button 1 of this group is the averages choice.
    return rgShow->checkedId() == 1;
}

bool TfrmFrequency::SeparateYears() const
{
    return rgIndYears->checkedId() == 1;
}

void TfrmFrequency::loadSettings()
{
    TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
    // The key is opened without being created; if it is missing, every choice falls back to the
    // first.
    const bool open = reg.OpenKey(StyleKey, false);
    // A missing, unreadable or out-of-range choice is the first one.
    const auto choice = [&](const QString& name, QButtonGroup* group) {
        int index = 0;
        if (open) {
            try {
                index = reg.ReadIntegerDef(name, 0);
            } catch (const Exception&) {
                index = 0;
            }
        }
        // An index that no button has, such as 7 or -1, gives a null button, so the first button
        // is checked instead.
        QAbstractButton* button = group->button(index);
        (button ? button : group->button(0))->setChecked(true);
    };
    choice(QStringLiteral("CalcType"), rgCalcType);
    choice(QStringLiteral("Show"), rgShow);
    choice(QStringLiteral("IndYears"), rgIndYears);
}

void TfrmFrequency::saveSettings() const
{
    TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
    // The key is created when needed. If it cannot be opened, nothing is written.
    if (!reg.OpenKey(StyleKey, true))
        return;
    // Written as checkedId returns it, so -1 is possible; loadSettings turns that back into the
    // first choice.
    reg.WriteInteger(QStringLiteral("CalcType"), rgCalcType->checkedId());
    reg.WriteInteger(QStringLiteral("Show"), rgShow->checkedId());
    reg.WriteInteger(QStringLiteral("IndYears"), rgIndYears->checkedId());
}

void TfrmFrequency::updateControls()
{
    const int kind = CalcType();
    // The maximum labels and the averages choice apply only to months and week numbers; for other
    // kinds the choice is forced back to summing. For years, showing the years apart is disabled
    // and summing over years is forced.
    const bool monthOrWeek = kind == TFrequency::fkMonth || kind == TFrequency::fkWeekNr;
    for (QWidget* w : std::initializer_list<QWidget*>{lblMaxTitle, lblMax, lblMaxValue})
        w->setVisible(monthOrWeek);
    grpShow->setEnabled(monthOrWeek);
    if (!monthOrWeek)
        rgShow->button(0)->setChecked(true);
    grpIndYears->setEnabled(kind != TFrequency::fkYear);
    if (kind == TFrequency::fkYear)
        rgIndYears->button(0)->setChecked(true);
}

void TfrmFrequency::LoadSessions(const QStringList& dates)
{
    // Both the status text and the busy indication are held while the dates are turned into items.
    const TPanelText status(pnlStatus[0], QStringLiteral("Hämtar data..."));
    TBusyScope busy(QStringLiteral("Vitrak"));
    m_items = TFrequency::ItemsOfDates(dates);
}

QString TfrmFrequency::AxisLabel(int index) const
{
    // Bucket number n = first bucket + index. For months with a first bucket of 1, index 2 gives n
    // = 3 and the third abbreviation. Years use the first year instead of n, and out-of-range
    // months or weekdays get an empty label.
    const int n = m_firstBucket + index;
    switch (m_shownKind) {
    case TFrequency::fkYear:
        return QString::number(m_firstYear + index);
    case TFrequency::fkMonth:
        return n >= 1 && n <= 12 ? MonthAbbreviations.at(n - 1) : QString();
    case TFrequency::fkWeekNr:
    case TFrequency::fkDay:
        return QString::number(n);
    case TFrequency::fkWeekDay:
        return n >= 1 && n <= 7 ? WeekdayNames.at(n - 1) : QString();
    default:
        // Any other kind is an error here.
        throw EUIError(QStringLiteral("Frequency 01"));
    }
}

void TfrmFrequency::PlotFrequency()
{
    // A hidden window draws nothing, so the chart can be out of date until the next call made
    // while it is visible.
    if (!isVisible())
        return;
    // A new chart for every drawing: nothing of the last one (axes, legend entries) stays.
    QChart* old = chrtFrequency->chart();
    QChart* chart = new QChart;
    // Beside the bars, a year per line, when every year has its series; below them otherwise, so
    // the bars have the width for their labels.
    chart->legend()->setAlignment(SeparateYears() ? Qt::AlignRight : Qt::AlignBottom);
    chrtFrequency->setChart(chart);
    // The old chart is deleted only after the view holds the new one.
    delete old;
    // Without items, the chart stays empty and the side labels keep their earlier texts.
    if (m_items.isEmpty())
        return;
    const TPanelText status(pnlStatus[0], QStringLiteral("Ritar..."));
    const int kind = CalcType();
    const auto frequency = TFrequency::CreateForKind(kind);
    // The last argument asks for sums unless averages are chosen.
    frequency->Calculate(m_items, SeparateYears(), !Averages());
    // Saved so that AxisLabel and the mouse readout label the chart that was drawn, even if the
    // radio choice changes afterwards.
    m_shownKind = kind;
    m_firstBucket = frequency->FirstBucket();
    m_firstYear = frequency->FirstYear();
    lblMax->setText(frequency->MaxPeriodText());
    lblMaxValue->setText(QStringLiteral("(") + frequency->MaxCountText() + QLatin1Char(')'));
    lblFirstDate->setText(frequency->FirstDateText());
    lblLastDate->setText(frequency->LastDateText());

    const auto& series = frequency->Series();
    QStringList labels;
    // The number of categories is taken from the first series, and the other series are read at
    // the same indexes.
    const qsizetype points = series.empty() ? 0 : series.front().size();
    for (qsizetype i = 0; i < points; ++i)
        labels << AxisLabel(int(i));
    QAbstractBarSeries* bars = nullptr;
    if (frequency->SeparateYears()) {
        bars = new QStackedBarSeries;
        for (size_t c = 0; c < series.size(); ++c) {
            auto* set = new QBarSet(QString::number(m_firstYear + int(c)));
            if (c < size_t(SeriesColours.size()))
                set->setColor(SeriesColours.at(qsizetype(c)));
            bool any = false;
            for (const QPointF& p : series[c]) {
                *set << p.y();
                any = any || p.y() != 0;
            }
            // Years without sessions stay out of the chart and its legend.
            if (any)
                bars->append(set);
            else
                delete set;
        }
    } else {
        bars = new QBarSeries;
        auto* set = new QBarSet(QStringLiteral("Antal aktiviteter"));
        set->setColor(Qt::blue);
        for (const QPointF& p : series.front())
            *set << p.y();
        bars->append(set);
        bars->setLabelsVisible(true);
        bars->setLabelsFormat(QStringLiteral("@value"));
        bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        set->setLabelColor(Qt::black);
    }
    chart->addSeries(bars);
    auto* bottom = new QBarCategoryAxis;
    bottom->append(labels);
    bottom->setTitleText(frequency->KindName());
    bottom->setTruncateLabels(false);
    chart->addAxis(bottom, Qt::AlignBottom);
    bars->attachAxis(bottom);
    auto* left = new QValueAxis;
    left->setLabelFormat(QStringLiteral("%.1f"));
    left->setMin(0);
    chart->addAxis(left, Qt::AlignLeft);
    bars->attachAxis(left);
    if (!frequency->SeparateYears() &&
        (kind == TFrequency::fkYear || kind == TFrequency::fkMonth || kind == TFrequency::fkWeekNr)) {
        // The mean of the bars as a level line over their whole width.
        double total = 0;
        for (const QPointF& p : series.front())
            total += p.y();
        // For bars of 2, 4 and 6, the mean is 12 / 3 = 4. The line runs from category 0 to the
        // last category, points - 1.
        const double mean = points > 0 ? total / double(points) : 0;
        auto* line = new QLineSeries;
        line->setName(QStringLiteral("Medelvärde"));
        line->setColor(Qt::red);
        line->setPointsVisible(true);
        line->append(0, mean);
        line->append(double(points - 1), mean);
        chart->addSeries(line);
        line->attachAxis(bottom);
        line->attachAxis(left);
    }
    // The top is the tallest column, summed over all stacked series. The axis ends 10% above it
    // and at least at 1; a top of 20 gives 22 before nice numbers round it.
    double top = 0;
    for (qsizetype i = 0; i < points; ++i) {
        double column = 0;
        for (const auto& s : series)
            column += s[i].y();
        top = std::max(top, column);
    }
    left->setMax(std::max(1.0, top * 1.1));
    left->applyNiceNumbers();
}

bool TfrmFrequency::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == chrtFrequency->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // The double click is consumed after resetting the zoom, so the base filter never sees it.
        chrtFrequency->chart()->zoomReset();
        return true;
    }
    if (watched == chrtFrequency->viewport() && event->type() == QEvent::MouseMove) {
        QChart* chart = chrtFrequency->chart();
        if (chart->series().isEmpty() || m_items.isEmpty()) {
            pnlStatus[1]->clear();
        } else {
            const QPointF at = chart->mapToValue(chart->mapFromScene(
                chrtFrequency->mapToScene(static_cast<QMouseEvent*>(event)->position().toPoint())));
            // The x value is rounded to the nearest category, and the +1 is undone by the x - 1
            // below. For example, 2.6 becomes 3, then x = 4, and the label of index 3 is shown.
            const int x = int(std::lround(at.x())) + 1;
            const QString label = TOrvelUtilString::PadLeft(AxisLabel(x - 1), 7, QLatin1Char(' '));
            pnlStatus[1]->setText(QStringLiteral("X: ") + label + QStringLiteral("     Y: ") +
                                  QString::number(at.y(), 'f', 1));
        }
    }
    // Mouse moves go on to the base class, so the rubber-band zoom still gets them.
    return TAnalysisWindow::eventFilter(watched, event);
}

void TfrmFrequency::resizeEvent(QResizeEvent* event)
{
    TAnalysisWindow::resizeEvent(event);
    pnlStatus[0]->setMinimumWidth(statusBar()->width() / 2);
}

void TfrmFrequency::printClick()
{
    const TPanelText status(pnlStatus[0], QStringLiteral("Skriver ut..."));
    TOrvelUtilMisc::CheckPrinter();
    TfrmPrintTitle* title = PrintTitleDialog();
    // The suggested title names the chosen frequency type, looked up by its index.
    title->SuggestFromList({}, QStringLiteral("Frekvens - ") + PeriodNames.at(CalcType()));
    if (RunModal(*title) != QDialog::Accepted)
        return;
    // The picture is taken of the chart as it is displayed, with any zoom included.
    const QImage picture = chrtFrequency->grab().toImage();
    PrintJob::Print(TChartReport(title->GetTitle(), picture), title->GetTitle(), this, statusBar());
}
