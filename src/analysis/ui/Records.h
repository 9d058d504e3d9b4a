#pragma once

#include "AnalysisWindow.h"
#include "ClasshieOther.h"
#include "ClasshieTimeDist.h"
#include "Observer.h"

#include <QList>

class QAction;
class QLabel;
class QTabWidget;
class TComplexGrid;

// "Personbästa": the fastest session on every course and the heaviest lift of every exercise,
// on two pages. The records are computed by the application object when the person asks; the
// window keeps the last computation until the next one.
class TfrmRecords : public TAnalysisWindow
{
    Q_OBJECT
public:
    static constexpr int HelpTopicTDT = 35;
    static constexpr int HelpTopicWorkout = 36;
    static constexpr int MinimumWidth = 20;
    enum TRecordsPage { rpTDT = 0, rpWorkout = 1 };

    // The value names of the column widths and their defaults, in column order.
    struct TColumnWidth {
        const char* Name;
        int Default;
    };
    static const QList<TColumnWidth>& TDTWidths();
    static const QList<TColumnWidth>& WorkoutWidths();

    explicit TfrmRecords(QWidget* parent = nullptr);
    ~TfrmRecords() override;

    // The menu commands, as the menu runs them.
    void SearchClick();
    void SortClick();
    void PrintClick();
    void PreviewClick();
    void SettingsClick();
    void FindTextClick();
    void FindTextAgainClick();
    void ShowPage(TRecordsPage page);

    TRecordsPage CurrentPage() const;
    TComplexGrid* ActiveGrid() const;
    QString StatusText() const;
    const QList<TTDRecordItem>& CourseRecords() const { return m_courseRecords; }
    const QList<TWRecordItem>& WorkoutRecords() const { return m_workoutRecords; }

    QTabWidget* pgctrlRecords = nullptr;
    QWidget* tshTDT = nullptr;
    QWidget* tshWorkout = nullptr;
    TComplexGrid* cplxgrdRecordsTDT = nullptr;
    TComplexGrid* cplxgrdRecordsW = nullptr;
    QLabel* pnlStatus = nullptr;
    QAction* mnuiSearch = nullptr;
    QAction* mnuiSort = nullptr;
    QAction* mnuiPrint = nullptr;
    QAction* mnuiPreview = nullptr;
    QAction* mnuiSettings = nullptr;
    QAction* mnuiFindText = nullptr;
    QAction* mnuiFindTextAgain = nullptr;
    QAction* mnuiShowTDT = nullptr;
    QAction* mnuiShowWorkout = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QAction* addCommand(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& key,
                        void (TfrmRecords::*handler)());
    TComplexGrid* makeGrid(QWidget* page, const QString& name, const QStringList& titles);
    void setColumnStyles();
    void resetGrids();
    void updateMenus();
    void loadSettings();
    void saveSettings();
    void observe(const TObservation& o);
    void printPreview(bool print);
    QString& findText() { return m_findText[CurrentPage()]; }
    void keepRowAcrossSort(TComplexGrid* grid, int keyCol);

    QList<TTDRecordItem> m_courseRecords;
    QList<TWRecordItem> m_workoutRecords;
    TSubjectObserver m_observer;
    QString m_findText[2];
    QString m_sortedDate; // the current row's date and second key while a sort runs
    QString m_sortedKey;
};
