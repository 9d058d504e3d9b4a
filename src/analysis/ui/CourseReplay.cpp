/*
 * Replays the sessions loaded for one course at a time, drawn as coloured arrows along a distance
 * axis with lap markers and a finish line. TfrmReplay builds the window (course combo, standing
 * and speed lists on two tabs, the chart, transport buttons, speed slider and a progress bar that
 * also works as a clock scrubber) and drives m_replay. LoadReplay fills m_replay and the combo,
 * then selectCourse picks a course; compute, setState and tick each push the selected session into
 * m_replay first and then call showComputed, which redraws the clock, chart, lists and progress.
 * updateControls then enables the buttons and starts or stops tmrControl from the replay state.
 * TReplayChart only paints what SetCourse and SetBars last gave it.
 */
#include "CourseReplay.h"

#include "AppReplaySource.h"
#include "CDialog.h"
#include "ControlGuard.h"
#include "CourseReplayInfo.h"
#include "DefReg.h"
#include "OrvelUtilString.h"
#include "RegistryKeys.h"
#include "TimeLabel.h"
#include "VitrakApp.h"
#include "VitrakForms.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Registry key for this window's own choices, "Pause" and "Speed", nested under the application's
// settings key.
const QString SettingsKey = RegKeys::SettingsKey + QStringLiteral("\\ReplayWindow");
const QColor MarkerColour(255, 255, 0);
const QColor FinishColour(255, 0, 0);
const QColor LabelColour(0, 0, 0);
const QColor MarkColour(255, 255, 225);
// PlotRect subtracts this band from the height, so tick labels (18 px down) and the axis title (34
// px down) stay inside the widget.
constexpr int AxisBand = 40;   // below the plot: tick labels and title
constexpr int MarkerBand = 18; // inside the plot, under the bars: the markers' distances

// Glyph-only tool button; the minimum size keeps a one-character button from shrinking to the
// glyph.
QToolButton* Button(QWidget* parent, const QString& name, const QString& hint, const QString& glyph)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setText(glyph);
    b->setMinimumSize(32, 28);
    return b;
}
} // namespace

// Blue, sky blue, green, yellow and red, by TReplayBarRole.
const QColor TfrmReplay::BarColours[5] = {QColor(0, 0, 255), QColor(0, 204, 255), QColor(0, 128, 0),
                                          QColor(255, 255, 0), QColor(255, 0, 0)};

TReplayChart::TReplayChart(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chrtReplay"));
    // The chart lies on the palette's page colour, light or dark; its axes and distances are
    // drawn in the palette's text colour, the marks in their own pale boxes.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setMinimumSize(300, 200);
}

void TReplayChart::SetCourse(double distance, const QStringList& lapDistances)
{
    m_distance = distance;
    m_laps = lapDistances;
    update();
}

void TReplayChart::SetBars(const std::vector<TReplayBar>& bars)
{
    m_bars = bars;
    update();
}

// Margins are 20 px left, 30 px right, 10 px top and AxisBand below, with each size at least 10 so
// a tiny widget still gets a usable rect. For a 300x200 widget: QRect(20, 10, 250, 150).
QRect TReplayChart::PlotRect() const
{
    return QRect(20, 10, std::max(width() - 50, 10), std::max(height() - 10 - AxisBand, 10));
}

// Linear map of 0..m_distance onto plot.left()..plot.left()+width. With distance 10 and the 250 px
// plot above, 4.0 gives 20 + 100 = 120. With no course distance every point sits on the left edge.
int TReplayChart::XOf(double distance) const
{
    const QRect plot = PlotRect();
    if (m_distance <= 0)
        return plot.left();
    return plot.left() + int(std::lround(distance / m_distance * plot.width()));
}

// Painting order matters: axes and ticks, then the bars, then lap markers and the finish over
// them, and the bar labels last so nothing covers them.
void TReplayChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect plot = PlotRect();
    const QColor axisColour = palette().color(QPalette::Text);
    painter.setPen(axisColour);
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    // The distance axis: five steps with the "###0.00" labels, and its title.
    if (m_distance > 0)
        for (int i = 0; i <= 5; ++i) {
            // Six ticks, at 0, 1/5, … 5/5 of the course distance, each label centred under its
            // tick.
            const double d = m_distance * i / 5;
            const int x = XOf(d);
            painter.drawLine(x, plot.bottom(), x, plot.bottom() + 4);
            const QString text = TOrvelUtilString::FloatToStrDec(d, 2);
            const int w = painter.fontMetrics().horizontalAdvance(text);
            painter.drawText(x - w / 2, plot.bottom() + 18, text);
        }
    const QString title = QStringLiteral("Distans");
    painter.drawText(plot.center().x() - painter.fontMetrics().horizontalAdvance(title) / 2, plot.bottom() + 34,
                     title);

    const int count = int(m_bars.size());
    // The marks are drawn last, over the marker lines, so every label can be read.
    std::vector<std::pair<QRect, QString>> marks;
    if (count > 0) {
        // The band at the bottom is kept free for the markers' distances.
        const double slot = double(plot.height() - MarkerBand) / count;
        const double thick = std::clamp(slot * 0.6, 4.0, 40.0);
        for (int i = 0; i < count; ++i) {
            const TReplayBar& bar = m_bars[size_t(i)];
            // Position 0 at the bottom, as the bar chart counts.
            const double mid = plot.bottom() - MarkerBand - slot * (i + 0.5);
            const double x0 = plot.left();
            const double x1 = XOf(bar.Distance);
            // The head is half the bar's thickness but never longer than the bar itself, so a bar
            // at distance 0 has no head and collapses to a vertical edge.
            const double head = std::min(thick / 2, std::max(x1 - x0, 0.0));
            QPainterPath arrow;
            arrow.moveTo(x0, mid - thick / 2);
            arrow.lineTo(x1 - head, mid - thick / 2);
            arrow.lineTo(x1, mid);
            arrow.lineTo(x1 - head, mid + thick / 2);
            arrow.lineTo(x0, mid + thick / 2);
            arrow.closeSubpath();
            // Role indexes the five-entry BarColours table, so it must lie in 0..4.
            painter.fillPath(arrow, TfrmReplay::BarColours[bar.Role]);
            painter.setPen(axisColour);
            painter.drawPath(arrow);
            // The mark: the bar's label in a pale box just past its head.
            const QRect text = painter.fontMetrics().boundingRect(bar.Label).adjusted(-3, -1, 3, 1);
            // The box starts 6 px past the head and is centred on the bar; the text rect is padded
            // 3 px sideways and 1 px up and down.
            QRect box(int(x1) + 6, int(mid) - text.height() / 2, text.width(), text.height());
            // Near the finish there is no room past the head: the mark goes on the bar, left of
            // the head, so neither the head nor the finish line is hidden.
            if (box.right() > width() - 2)
                box.moveRight(std::max(int(x1 - head) - 4, box.width() + plot.left()));
            marks.emplace_back(box, bar.Label);
        }
    }

    // The markers and the finish over everything, 3 pixels wide.
    const int top = plot.top();
    const int bottom = plot.bottom();
    QPen pen(MarkerColour, 3);
    // Each lap marker is a 3 px yellow line across the plot, its distance printed in MarkerBand
    // just left of the line.
    for (const QString& lap : m_laps) {
        const int x = XOf(lap.toDouble());
        painter.setPen(pen);
        painter.drawLine(x, top, x, bottom);
        painter.setPen(axisColour);
        painter.drawText(x - 10, bottom - 6, lap);
    }
    // The finish line is red at the full distance and labelled with two decimals like the axis.
    if (m_distance > 0) {
        pen.setColor(FinishColour);
        painter.setPen(pen);
        const int x = XOf(m_distance);
        painter.drawLine(x, top, x, bottom);
        painter.setPen(axisColour);
        painter.drawText(x - 10, bottom - 6, TOrvelUtilString::FloatToStrDec(m_distance, 2));
    }
    // Bar labels use fixed black on a pale box rather than the palette, so they read the same on
    // light and dark backgrounds.
    painter.setPen(LabelColour);
    for (const auto& [box, label] : marks) {
        painter.fillRect(box, MarkColour);
        painter.drawRect(box);
        painter.drawText(box, Qt::AlignCenter, label);
    }
}

TfrmReplay::TfrmReplay(QWidget* parent)
    : TAnalysisWindow(parent, QStringLiteral("frmReplay"), QStringLiteral("Uppspelning"), SettingsKey, HelpTopicNr)
{
    mnuiInfo = new QAction(QStringLiteral("&Information om vald aktivitet"), this);
    mnuiInfo->setObjectName(QStringLiteral("mnuiInfo"));
    // The info item and a separator go just before the base window's close action in the file
    // menu.
    FileMenu()->insertAction(CloseAction(), mnuiInfo);
    FileMenu()->insertSeparator(CloseAction());
    CloseAction()->setText(QStringLiteral("&Stäng"));
    CloseAction()->setStatusTip(QStringLiteral("Stäng"));
    QMenu* play = new QMenu(QStringLiteral("&Uppspelning"), this);
    play->setObjectName(QStringLiteral("mnuReplay"));
    // The replay menu goes before the second top-level menu; with fewer than two, value(1) is null
    // and insertMenu appends it.
    menuBar()->insertMenu(menuBar()->actions().value(1), play);
    // Adds one item to the replay menu with its object name and Ctrl+Alt shortcut.
    const auto item = [&](const QString& text, const QString& name, QKeyCombination key) {
        QAction* a = play->addAction(text);
        a->setObjectName(name);
        a->setShortcut(QKeySequence(key));
        return a;
    };
    mnuiBack = item(QStringLiteral("&Bakåt"), QStringLiteral("mnuiBack"), Qt::CTRL | Qt::ALT | Qt::Key_B);
    mnuiPause = item(QStringLiteral("&Paus"), QStringLiteral("mnuiPause"), Qt::CTRL | Qt::ALT | Qt::Key_P);
    mnuiStop = item(QStringLiteral("&Stop"), QStringLiteral("mnuiStop"), Qt::CTRL | Qt::ALT | Qt::Key_S);
    mnuiForw = item(QStringLiteral("&Framåt"), QStringLiteral("mnuiForw"), Qt::CTRL | Qt::ALT | Qt::Key_F);
    play->addSeparator();
    mnuiFaster =
        item(QStringLiteral("&Öka hastigheten"), QStringLiteral("mnuiFaster"), Qt::CTRL | Qt::ALT | Qt::Key_Odiaeresis);
    mnuiSlower = item(QStringLiteral("&Minska hastigheten"), QStringLiteral("mnuiSlower"), Qt::CTRL | Qt::ALT | Qt::Key_M);

    auto* area = new QWidget(this);
    setCentralWidget(area);
    auto* layout = new QVBoxLayout(area);
    auto* top = new QHBoxLayout;
    auto* courseLabel = new QLabel(QStringLiteral("&Banbeskrivning"), area);
    cmbbxCourse = new QComboBox(area);
    cmbbxCourse->setObjectName(QStringLiteral("cmbbxCourse"));
    cmbbxCourse->setMinimumWidth(300);
    courseLabel->setBuddy(cmbbxCourse);
    chkbxPause = new QCheckBox(QStringLiteral("&Paus vid mellantider"), area);
    chkbxPause->setObjectName(QStringLiteral("chkbxPause"));
    top->addWidget(courseLabel);
    top->addWidget(cmbbxCourse, 1);
    top->addSpacing(20);
    top->addWidget(chkbxPause);
    top->addStretch();
    layout->addLayout(top);

    auto* middle = new QHBoxLayout;
    pgctrlPosition = new QTabWidget(area);
    pgctrlPosition->setObjectName(QStringLiteral("pgctrlPosition"));
    pgctrlPosition->setFixedWidth(230);
    // Builds one tab with a wrapping note above a list and hands the new list back through the
    // reference.
    const auto page = [&](const QString& caption, const QString& name, const QString& note, QListWidget*& list,
                          const QString& listName) {
        auto* w = new QWidget;
        w->setObjectName(name);
        auto* l = new QVBoxLayout(w);
        auto* noteLabel = new QLabel(note, w);
        noteLabel->setWordWrap(true);
        l->addWidget(noteLabel);
        list = new QListWidget(w);
        list->setObjectName(listName);
        l->addWidget(list);
        pgctrlPosition->addTab(w, caption);
    };
    // The position tab must stay at index 0: selectedSession and updateControls pick the list by
    // the current tab index.
    page(QStringLiteral("P&osition"), QStringLiteral("tshDistance"), QStringLiteral("(Datum, distans, distans från täten)"),
         lstbxPosition, QStringLiteral("lstbxPosition"));
    page(QStringLiteral("Ha&stighet"), QStringLiteral("tshSpeed"), QStringLiteral("(Datum, hastighet, kmtid)"), lstbxSpeed,
         QStringLiteral("lstbxSpeed"));
    middle->addWidget(pgctrlPosition);
    chrtReplay = new TReplayChart(area);
    middle->addWidget(chrtReplay, 1);
    layout->addLayout(middle, 1);

    pnlBottom = new QWidget(area);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    auto* speedBox = new QVBoxLayout;
    lblSpeed = new QLabel(pnlBottom);
    lblSpeed->setObjectName(QStringLiteral("lblSpeed"));
    lblSpeed->setMinimumWidth(260);
    trkbrSpeed = new QSlider(Qt::Horizontal, pnlBottom);
    trkbrSpeed->setObjectName(QStringLiteral("trkbrSpeed"));
    // One slider step per speed position; TReplay turns the position into a factor and a timer
    // interval in speedChanged.
    trkbrSpeed->setRange(0, TReplay::MaxSpeedPosition);
    trkbrSpeed->setPageStep(1);
    trkbrSpeed->setTickPosition(QSlider::TicksBelow);
    lblSpeed->setBuddy(trkbrSpeed);
    speedBox->addWidget(lblSpeed);
    speedBox->addWidget(trkbrSpeed);
    bottom->addLayout(speedBox);
    bottom->addSpacing(20);
    bbtnBack = Button(pnlBottom, QStringLiteral("bbtnBack"), QStringLiteral("Bakåt"), QStringLiteral("◀"));
    bbtnPause = Button(pnlBottom, QStringLiteral("bbtnPause"), QStringLiteral("Paus"), QStringLiteral("❚❚"));
    bbtnStop = Button(pnlBottom, QStringLiteral("bbtnStop"), QStringLiteral("Stop"), QStringLiteral("■"));
    bbtnForw = Button(pnlBottom, QStringLiteral("bbtnForw"), QStringLiteral("Framåt"), QStringLiteral("▶"));
    for (QToolButton* b : {bbtnBack, bbtnPause, bbtnStop, bbtnForw})
        bottom->addWidget(b);
    bottom->addSpacing(20);
    bottom->addWidget(new QLabel(QStringLiteral("Uppspelningstid"), pnlBottom));
    tlblCurrent = new TTimeLabel(pnlBottom);
    tlblCurrent->setObjectName(QStringLiteral("tlblCurrent"));
    bottom->addWidget(tlblCurrent);
    bottom->addWidget(new QLabel(QStringLiteral("av"), pnlBottom));
    tlblMax = new TTimeLabel(pnlBottom);
    tlblMax->setObjectName(QStringLiteral("tlblMax"));
    bottom->addWidget(tlblMax);
    // Both clock labels show minutes and seconds separated by "." in bold.
    for (TTimeLabel* l : {tlblCurrent, tlblMax}) {
        l->SetDisplayStyle(mmss);
        l->SetTimeSeparator(QStringLiteral("."));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    bottom->addStretch();
    layout->addWidget(pnlBottom);
    pgsbrReplay = new QProgressBar(area);
    pgsbrReplay->setObjectName(QStringLiteral("pgsbrReplay"));
    pgsbrReplay->setTextVisible(false);
    pgsbrReplay->setMaximumHeight(14);
    // Mouse tracking delivers moves without a pressed button, so the tooltip can show the clock
    // under the cursor; the event filter reads them.
    pgsbrReplay->setMouseTracking(true);
    pgsbrReplay->installEventFilter(this);
    // A maximum of at least 1 keeps the range non-empty; LoadReplay and selectCourse keep the same
    // lower bound.
    pgsbrReplay->setMaximum(1);
    layout->addWidget(pgsbrReplay);

    tmrControl = new QTimer(this);
    tmrControl->setObjectName(QStringLiteral("tmrControl"));

    // Wraps a member function pointer into a slot that calls it through RunGuarded.
    const auto guarded = [this](auto f) { return [this, f] { RunGuarded([this, f] { (this->*f)(); }); }; };
    connect(bbtnForw, &QToolButton::clicked, this, [this] { RunGuarded([this] { setState(rsForward); }); });
    connect(bbtnBack, &QToolButton::clicked, this, [this] { RunGuarded([this] { setState(rsBackward); }); });
    connect(bbtnPause, &QToolButton::clicked, this, [this] { RunGuarded([this] { setState(rsPaused); }); });
    connect(bbtnStop, &QToolButton::clicked, this, guarded(&TfrmReplay::stop));
    // The menu items click the buttons, so a disabled button makes its menu item do nothing.
    connect(mnuiForw, &QAction::triggered, bbtnForw, &QToolButton::click);
    connect(mnuiBack, &QAction::triggered, bbtnBack, &QToolButton::click);
    connect(mnuiPause, &QAction::triggered, bbtnPause, &QToolButton::click);
    connect(mnuiStop, &QAction::triggered, bbtnStop, &QToolButton::click);
    // setValue clamps to the slider's range; the change reaches speedChanged through valueChanged,
    // and updateControls refreshes the faster and slower items.
    connect(mnuiFaster, &QAction::triggered, this, [this] {
        trkbrSpeed->setValue(trkbrSpeed->value() + 1);
        updateControls();
    });
    connect(mnuiSlower, &QAction::triggered, this, [this] {
        trkbrSpeed->setValue(trkbrSpeed->value() - 1);
        updateControls();
    });
    connect(mnuiInfo, &QAction::triggered, this, guarded(&TfrmReplay::ShowInfo));
    connect(trkbrSpeed, &QSlider::valueChanged, this, guarded(&TfrmReplay::speedChanged));
    connect(tmrControl, &QTimer::timeout, this, guarded(&TfrmReplay::tick));
    connect(cmbbxCourse, &QComboBox::activated, this, guarded(&TfrmReplay::selectCourse));
    connect(chkbxPause, &QCheckBox::toggled, this, [this](bool on) { m_replay.SetPauseAtLaps(on); });
    for (QListWidget* list : {lstbxPosition, lstbxSpeed})
        connect(list, &QListWidget::itemSelectionChanged, this,
                [this, list] { RunGuarded([this, list] { selectionChanged(list); }); });
    // The selected session depends on the visible tab, so a tab change refreshes the info item and
    // buttons.
    connect(pgctrlPosition, &QTabWidget::currentChanged, this, [this] { updateControls(); });

    m_observer.Enabled = true;
    // Attached here and detached in the destructor; the handler closes the window or saves
    // settings.
    m_observer.OnChange = [this](const TObservation& o) { observed(o); };
    GetVitrakApp()->Attach(&m_observer);

    // loadSettings sets the slider with its signals blocked, so speedChanged is called explicitly
    // to pass the position to m_replay, the timer and the label.
    loadSettings();
    speedChanged();
    updateControls();
    setMinimumSize(640, 420);
    resize(900, 560);
}

// The timer is stopped first so no tick runs during teardown; detaching only happens while the
// application object still exists.
TfrmReplay::~TfrmReplay()
{
    tmrControl->stop();
    saveSettings();
    if (TVitrakApp* app = GetVitrakApp())
        app->Detach(&m_observer);
}

// A course change that leaves a current course set closes the window; the application's closing
// notice only saves the choices.
void TfrmReplay::observed(const TObservation& observation)
{
    if (observation.Code == ocCourse && GetVitrakApp()->GetSettings().CurrentCourse >= 0)
        close();
    else if (observation.Code == ocClosing)
        saveSettings();
}

// Defaults are no pause and speed 5. Each read falls back to its default if it throws, and a
// stored speed outside 0..MaxSpeedPosition also becomes 5.
void TfrmReplay::loadSettings()
{
    TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
    bool pause = false;
    int speed = 5;
    if (reg.OpenKey(SettingsKey, false)) {
        try {
            pause = reg.ReadBoolDef(QStringLiteral("Pause"), false);
        } catch (const Exception&) {
            pause = false;
        }
        try {
            speed = reg.ReadIntegerDef(QStringLiteral("Speed"), 5);
        } catch (const Exception&) {
            speed = 5;
        }
    }
    if (speed < 0 || speed > TReplay::MaxSpeedPosition)
        speed = 5;
    chkbxPause->setChecked(pause);
    m_replay.SetPauseAtLaps(pause);
    const QSignalBlocker block(trkbrSpeed);
    trkbrSpeed->setValue(speed);
}

// Opens the key with create set; any failure leaves the stored values as they were.
void TfrmReplay::saveSettings() const
{
    try {
        TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
        if (!reg.OpenKey(SettingsKey, true))
            return;
        reg.WriteBool(QStringLiteral("Pause"), chkbxPause->isChecked());
        reg.WriteInteger(QStringLiteral("Speed"), trkbrSpeed->value());
    } catch (const Exception&) {
        // The choices are a convenience; the stored ones stay.
    }
}

// Stops the timer before the base class handles the close, so no tick arrives afterwards.
void TfrmReplay::closeEvent(QCloseEvent* event)
{
    tmrControl->stop();
    TAnalysisWindow::closeEvent(event);
}

// The progress bar's range is twice the session count, at least 1; the callback moves it only
// every 256th call to keep loading fast.
void TfrmReplay::LoadReplay(const QList<int>& sessionNrs)
{
    TVitrakApp* app = GetVitrakApp();
    pgsbrReplay->setMaximum(std::max(2 * int(sessionNrs.size()), 1));
    pgsbrReplay->setValue(0);
    pgsbrReplay->repaint();
    // Resets the bar to 0 on every way out of this method, including an exception from Load.
    struct TProgressBack {
        QProgressBar* bar;
        ~TProgressBack() { bar->setValue(0); }
    } back{pgsbrReplay};
    TBusyScope busy(QStringLiteral("Vitrak"));
    tmrControl->stop();
    // The combo is emptied before loading; selectCourse runs even when no course came back, and
    // then clears the lists and chart.
    cmbbxCourse->clear();
    int done = 0;
    TAppReplaySource source(*app);
    m_replay.Load(source, sessionNrs, [&] {
        if (++done % 256 == 0)
            pgsbrReplay->setValue(done);
    });
    for (const TReplayCourse& course : m_replay.Courses())
        cmbbxCourse->addItem(course.Text);
    if (cmbbxCourse->count() > 0)
        cmbbxCourse->setCurrentIndex(0);
    selectCourse();
}

// With an empty combo the index is -1 and Course() can be null; the chart then gets distance 0 and
// no markers.
void TfrmReplay::selectCourse()
{
    lstbxPosition->clear();
    lstbxSpeed->clear();
    const int index = cmbbxCourse->currentIndex();
    const bool playable = m_replay.SelectCourse(index);
    tlblCurrent->Reset();
    const TReplayCourse* course = m_replay.Course();
    chrtReplay->SetCourse(course ? course->Distance.toDouble() : 0, course ? course->LapDistances : QStringList());
    chrtReplay->SetBars({});
    updateControls();
    if (!course)
        return;
    const int longest = m_replay.LongestSeconds();
    // The longest replay in whole seconds becomes the maximum clock: 3725 s shows as 1:02:05. The
    // progress bar's range is that many seconds, so its value is the clock.
    tlblMax->SetTime(longest / 3600, longest / 60 % 60, longest % 60);
    pgsbrReplay->setMaximum(std::max(longest, 1));
    pgsbrReplay->setValue(0);
    // An unplayable course shows its error and leaves the lists empty; the buttons stay disabled
    // because updateControls sees the error.
    if (!playable) {
        ShowMsg(course->Error, mkError, mbOk);
        return;
    }
    // Dates are listed last item first as a first fill; compute then rebuilds both lists from the
    // replay's orders.
    for (qsizetype i = course->Items.size() - 1; i >= 0; --i) {
        lstbxPosition->addItem(course->Items[i]->Date);
        lstbxSpeed->addItem(course->Items[i]->Date);
    }
    compute(false);
}

// Returns 0 for no selection. The row indexes StandingOrder or SpeedOrder, the same orders
// showComputed fills the lists from, and a row past the order's end also gives 0.
int TfrmReplay::selectedSession() const
{
    QListWidget* list = pgctrlPosition->currentIndex() == 0 ? lstbxPosition : lstbxSpeed;
    const int row = list->currentRow();
    if (row < 0 || list->selectedItems().isEmpty())
        return 0;
    const QList<TReplayItem*>& order = list == lstbxPosition ? m_replay.StandingOrder() : m_replay.SpeedOrder();
    return row < order.size() ? order[row]->SessionNr : 0;
}

void TfrmReplay::selectionChanged(QListWidget* list)
{
    if (list->signalsBlocked())
        return;
    updateControls();
    compute(false);
}

// The selected session goes to m_replay before Compute, so the result follows that session.
void TfrmReplay::compute(bool pauseChecks)
{
    const TReplayCourse* course = m_replay.Course();
    if (!course || !course->Error.isEmpty())
        return;
    m_replay.SetSelectedSession(selectedSession());
    m_replay.Compute(pauseChecks);
    showComputed();
}

// The selection is read before the lists are cleared, since clearing loses it. Refilling happens
// with signals blocked, so setCurrentRow does not re-enter selectionChanged and start another
// compute.
void TfrmReplay::showComputed()
{
    const int clock = m_replay.Clock();
    tlblCurrent->SetTime(clock / 3600, clock / 60 % 60, clock % 60);
    chrtReplay->SetBars(m_replay.Bars());
    const int selected = selectedSession();
    const auto fill = [selected](QListWidget* list, const QList<TReplayItem*>& order, bool speeds) {
        const QSignalBlocker block(list);
        list->clear();
        for (const TReplayItem* item : order) {
            list->addItem(speeds ? item->SpeedText : item->StandingText);
            if (selected != 0 && item->SessionNr == selected)
                list->setCurrentRow(list->count() - 1);
        }
    };
    fill(lstbxPosition, m_replay.StandingOrder(), false);
    fill(lstbxSpeed, m_replay.SpeedOrder(), true);
    // The clock is held at the progress bar's maximum.
    pgsbrReplay->setValue(std::min(clock, pgsbrReplay->maximum()));
    updateControls();
}

void TfrmReplay::setState(TReplayState state)
{
    const TReplayCourse* course = m_replay.Course();
    if (!course || !course->Error.isEmpty())
        return;
    m_replay.SetSelectedSession(selectedSession());
    m_replay.SetState(state);
    showComputed();
}

// Stopping also rewinds the clock to 0 and recomputes, so the bars show the start.
void TfrmReplay::stop()
{
    setState(rsStopped);
    m_replay.SetClock(0);
    compute(false);
}

// Timer slot; a course that has gone or has an error stops the timer instead of ticking.
void TfrmReplay::tick()
{
    const TReplayCourse* course = m_replay.Course();
    if (!course || !course->Error.isEmpty()) {
        tmrControl->stop();
        return;
    }
    m_replay.SetSelectedSession(selectedSession());
    m_replay.Tick();
    showComputed();
}

void TfrmReplay::speedChanged()
{
    const int position = trkbrSpeed->value();
    m_replay.SetSpeedPosition(position);
    // Interval and factor both come from the slider position, so the label always matches the tick
    // rate.
    tmrControl->setInterval(TReplay::IntervalOf(position));
    lblSpeed->setText(QStringLiteral("Uppspelnings&hastighet: ") + QString::number(TReplay::FactorOf(position)) +
                      QStringLiteral(" ggr"));
    updateControls();
}

// Back is on when paused or at the end, Forward when stopped or paused, Pause while running either
// way, and Stop unless stopped; each menu item follows its button.
void TfrmReplay::updateControls()
{
    const bool courses = cmbbxCourse->count() > 0;
    // A course whose laps cannot be replayed has said why; its buttons would do nothing.
    const bool playable = courses && m_replay.Course() && m_replay.Course()->Error.isEmpty();
    const TReplayState s = m_replay.State();
    bbtnBack->setEnabled(playable && (s == rsPaused || s == rsEnd));
    bbtnForw->setEnabled(playable && (s == rsStopped || s == rsPaused));
    bbtnPause->setEnabled(playable && (s == rsForward || s == rsBackward));
    bbtnStop->setEnabled(playable && s != rsStopped);
    mnuiBack->setEnabled(bbtnBack->isEnabled());
    mnuiForw->setEnabled(bbtnForw->isEnabled());
    mnuiPause->setEnabled(bbtnPause->isEnabled());
    mnuiStop->setEnabled(bbtnStop->isEnabled());
    mnuiFaster->setEnabled(courses && trkbrSpeed->value() < trkbrSpeed->maximum());
    mnuiSlower->setEnabled(courses && trkbrSpeed->value() > trkbrSpeed->minimum());
    mnuiInfo->setEnabled(selectedSession() != 0);
    const bool run = s == rsForward || s == rsBackward;
    // The timer is started only if it is idle, since restarting it on every refresh would keep
    // moving the next tick away.
    if (run && !tmrControl->isActive())
        tmrControl->start();
    else if (!run)
        tmrControl->stop();
    pnlBottom->setEnabled(courses);
    cmbbxCourse->setEnabled(courses);
    chrtReplay->setEnabled(courses);
}

// The last item with the selected session number is shown. A running replay is paused while the
// modal dialog is open and its earlier state is restored after the dialog has been destroyed.
void TfrmReplay::ShowInfo()
{
    const int nr = selectedSession();
    if (nr == 0)
        return;
    const TReplayCourse* course = m_replay.Course();
    const TReplayItem* chosen = nullptr;
    for (const TReplayItem* item : course->Items)
        if (item->SessionNr == nr)
            chosen = item;
    if (!chosen)
        return;
    const TReplayState before = m_replay.State();
    if (before == rsForward || before == rsBackward)
        setState(rsPaused);
    {
        TfrmReplayInfo info(this);
        info.Fill(*chosen);
        RunModal(info);
    }
    setState(before);
}

// Maps a pixel on the progress bar to a clock second: width 400, longest 3600 s, x 100 gives 900
// s. Positions outside the bar are clamped to its ends.
void TfrmReplay::clockFromBar(int x)
{
    const int longest = m_replay.LongestSeconds();
    const int width = std::max(pgsbrReplay->width(), 1);
    m_replay.SetClock(int(double(std::clamp(x, 0, width)) / width * longest));
}

// Press sets the clock, recomputes, pauses and starts a drag; move shows the clock under the
// cursor as a tooltip and, while dragging, moves the clock; release ends the drag. All three are
// consumed and never reach the base class.
bool TfrmReplay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pgsbrReplay) {
        // Only the mouse events below are read as such; the bar also gets paint, hover and others.
        const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
        // Non-mouse events on the bar switch on None, fall to default and go on to the base class.
        switch (mouse ? event->type() : QEvent::None) {
        case QEvent::MouseButtonPress:
            if (m_replay.Course() && m_replay.Course()->Error.isEmpty()) {
                RunGuarded([&] {
                    clockFromBar(int(mouse->position().x()));
                    compute(false);
                    setState(rsPaused);
                    m_dragging = true;
                });
            }
            // The press is consumed even when the course cannot be played, so the bar never passes
            // it on.
            return true;
        case QEvent::MouseMove: {
            const int longest = m_replay.LongestSeconds();
            const int width = std::max(pgsbrReplay->width(), 1);
            const int at = int(double(std::clamp(int(mouse->position().x()), 0, width)) / width * longest);
            pgsbrReplay->setToolTip(TReplay::ClockText(at));
            if (m_dragging)
                RunGuarded([&] {
                    m_replay.SetClock(at);
                    compute(false);
                });
            return true;
        }
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            return true;
        default:
            break;
        }
    }
    return TAnalysisWindow::eventFilter(watched, event);
}
