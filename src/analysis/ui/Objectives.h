#pragma once

#include "AnalysisWindow.h"
#include "Goal.h"
#include "IntegerList.h"

#include <QColor>
#include <QList>
#include <functional>

class QAction;
class QButtonGroup;
class QChartView;
class QComboBox;
class QDateTimeAxis;
class QGroupBox;
class QLineEdit;
class QLineSeries;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QValueAxis;
class TDatePicker;
class TNumericalEdit;
class TfrmNewObjective;

// "Målsättningar": the diary's goals, one at a time, with the follow-up chart of the chosen goal.
// Edits reach the goal objects at once and the diary only through "Spara"; showing the window
// again reads the goals anew.
class TfrmObjectives : public TAnalysisWindow
{
    Q_OBJECT
public:
    static constexpr int HelpTopicNr = 58;
    // The follow-up chart's series colours: the values, then the goal line.
    static const QColor SeriesColours[2];
    // What follows "Sparad" before the status is cleared: a second's pause where a person looks
    // at the window; nothing on the offscreen platform. Tests put their own here.
    static std::function<void()> SavedPause;

    explicit TfrmObjectives(QWidget* parent = nullptr);
    ~TfrmObjectives() override;

    // The menu commands, as the menu runs them.
    void NewObjectiveClick();
    void DeleteClick();
    void RenameClick();
    void SaveClick();
    // Applies the window's values to the selected goal; a refused value is shown and leaves the
    // goal as it was.
    void ObjectiveChange();

    // The goal numbers in list order and the selected one (0 when none).
    const TIntegerList& GoalNumbers() const { return m_numbers; }
    int SelectedGoal() const;
    TfrmNewObjective* NewObjectiveDialog() const { return m_newDialog; }

    QListWidget* lstbxObjectives = nullptr;
    QTabWidget* pgctrlObjective = nullptr;
    QWidget* tsObjective = nullptr;
    QWidget* tsFollowUp = nullptr;
    QLineEdit* edtObjectiveType = nullptr;
    QLabel* lblObjectiveActivity = nullptr;
    QComboBox* cmbbxObjectiveActivity = nullptr;
    TDatePicker* wwdtpFromDate = nullptr;
    TDatePicker* wwdtpToDate = nullptr;
    QPlainTextEdit* memObjectiveComment = nullptr;
    QGroupBox* rgObjectiveAmountType = nullptr;
    QButtonGroup* rgAmountButtons = nullptr;
    QLabel* lblObjectiveAmount = nullptr;
    TNumericalEdit* numedtObjectiveAmount = nullptr;
    QLabel* lblFollowUpCount = nullptr;
    QLabel* lblFollowUpPercent = nullptr;
    QLabel* lblFollowUpDate = nullptr;
    QLabel* lblFollowUpValue = nullptr;
    QChartView* chrtFollowUp = nullptr;
    QLineSeries* serValues = nullptr;
    QLineSeries* serGoal = nullptr;
    QDateTimeAxis* axsBottom = nullptr;
    QValueAxis* axsLeft = nullptr;
    QLabel* pnlStatus[2] = {};
    QAction* mnuiNew = nullptr;
    QAction* mnuiDelete = nullptr;
    QAction* mnuiRename = nullptr;
    QAction* mnuiSave = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addCommand(const QString& name, const QString& caption, const QKeySequence& key,
                        void (TfrmObjectives::*handler)());
    void refreshList();
    void showGoal();
    void fillValueTypes();
    QStringList valueTypeTexts() const;
    void updateAmountLabel();
    int amountTypeOfSelection() const;
    void updateControls();
    void updatePageLabels();
    void refreshFollowUp();
    void clearChart();
    bool goalShown() const;

    TfrmNewObjective* m_newDialog = nullptr;
    QWidget* m_top = nullptr;
    TIntegerList m_numbers;
    QStringList m_names;
    TGoalItem m_item;
    bool m_loading = false;
    double m_goalAmount = 0;
};
