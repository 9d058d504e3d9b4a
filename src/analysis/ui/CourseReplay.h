#pragma once

#include "AnalysisWindow.h"
#include "Observer.h"
#include "Replay.h"

#include <QColor>
#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QListWidget;
class QProgressBar;
class QSlider;
class QTabWidget;
class QTimer;
class QToolButton;
class TTimeLabel;

// The race track: one arrow-shaped bar per runner along the distance axis, the course's markers
// as yellow lines and its finish as a red one.
class TReplayChart : public QWidget
{
    Q_OBJECT
public:
    explicit TReplayChart(QWidget* parent = nullptr);
    void SetCourse(double distance, const QStringList& lapDistances);
    void SetBars(const std::vector<TReplayBar>& bars);
    // The x of a distance along the axis.
    int XOf(double distance) const;
    QRect PlotRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_distance = 0;
    QStringList m_laps;
    std::vector<TReplayBar> m_bars;
};

// "Uppspelning": the listed sessions of one course race each other on a simulated clock. The
// model computes every position; the window calls it from its timer and paints what it says.
class TfrmReplay : public TAnalysisWindow
{
    Q_OBJECT
public:
    static constexpr int HelpTopicNr = 50;
    // The bar colours by role, explicit so every platform draws them alike.
    static const QColor BarColours[5];

    explicit TfrmReplay(QWidget* parent = nullptr);
    ~TfrmReplay() override;

    // The runners of the listed sessions, in list order; the first course is chosen.
    void LoadReplay(const QList<int>& sessionNrs);

    const TReplay& Replay() const { return m_replay; }
    // The opening of the information window, for tests to answer.
    void ShowInfo();

    QComboBox* cmbbxCourse = nullptr;
    QCheckBox* chkbxPause = nullptr;
    QTabWidget* pgctrlPosition = nullptr;
    QListWidget* lstbxPosition = nullptr;
    QListWidget* lstbxSpeed = nullptr;
    TReplayChart* chrtReplay = nullptr;
    QSlider* trkbrSpeed = nullptr;
    QLabel* lblSpeed = nullptr;
    QToolButton* bbtnBack = nullptr;
    QToolButton* bbtnPause = nullptr;
    QToolButton* bbtnStop = nullptr;
    QToolButton* bbtnForw = nullptr;
    TTimeLabel* tlblCurrent = nullptr;
    TTimeLabel* tlblMax = nullptr;
    QProgressBar* pgsbrReplay = nullptr;
    QTimer* tmrControl = nullptr;
    QAction* mnuiInfo = nullptr;
    QAction* mnuiBack = nullptr;
    QAction* mnuiPause = nullptr;
    QAction* mnuiStop = nullptr;
    QAction* mnuiForw = nullptr;
    QAction* mnuiFaster = nullptr;
    QAction* mnuiSlower = nullptr;
    QWidget* pnlBottom = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectCourse();
    void setState(TReplayState state);
    void stop();
    void tick();
    void speedChanged();
    void updateControls();
    // Shows what the model computed; a course that cannot be replayed tells why once.
    void showComputed();
    void compute(bool pauseChecks);
    void selectionChanged(QListWidget* list);
    int selectedSession() const;
    void clockFromBar(int x);
    void loadSettings();
    void saveSettings() const;

    void observed(const TObservation& observation);

    TReplay m_replay;
    TSubjectObserver m_observer;
    bool m_dragging = false;
};
