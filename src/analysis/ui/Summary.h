#pragma once

#include "AnalysisWindow.h"
#include "Observer.h"
#include "Summaries.h"

#include <QList>
#include <array>

class QAction;
class QLabel;
class TComplexGrid;
class TNumericalEdit;

// "Summering": the diary totalled year by year for every kind chosen for the summary, within a
// season chosen by month and day, with a bold total row under the table. The window reads the
// diary itself, not the result list. Its computation is its own: the other analysis windows keep
// theirs too.
class TfrmSummary : public TAnalysisWindow
{
    Q_OBJECT
public:
    static constexpr int HelpTopicNr = 39;
    static constexpr int DefaultYearWidth = 75;
    static constexpr int MinimumWidth = 20;

    explicit TfrmSummary(QWidget* parent = nullptr);
    ~TfrmSummary() override;

    // The menu commands, as the menu runs them.
    void SearchClick();
    void ClearClick();
    void SortClick();
    void PrintClick();
    void PreviewClick();
    void SettingsClick();
    // Leaving a month edit: an empty month is 1, and the day beside it is limited to the month's days
    // in a leap year.
    void numedtMonthExit(TNumericalEdit* month, TNumericalEdit* day);
    // The total grid follows the result grid's first shown column and column widths.
    void AdjustTotalCols();

    // Years shown in the grid; 0 before a search or when it found none.
    int YearCount() const { return m_years; }
    // The report title of the season shown: "Summering (01 - 01 till 12 - 14)".
    QString ReportTitle() const;
    // The hidden grid a print or preview goes from: the result with the totals two rows below it.
    const TComplexGrid* PrintGrid() const { return m_printGrid; }
    void FillPrintGrid();
    // The value name under which a kind's column width is kept: the display name is the user's
    // text, so the characters that separate keys ("/", "\") and the escape character itself are
    // written as "%2F", "%5C" and "%25".
    static QString WidthValueName(const QString& kindName);
    // The column titles of the kinds shown, in column order.
    const QList<TSummaryKind>& ColumnKinds() const { return m_columnKinds; }

    TNumericalEdit* numedtFromMonth = nullptr;
    TNumericalEdit* numedtFromDay = nullptr;
    TNumericalEdit* numedtToMonth = nullptr;
    TNumericalEdit* numedtToDay = nullptr;
    TComplexGrid* cplxgrdSummary = nullptr;
    TComplexGrid* cplxgrdTotal = nullptr;
    QLabel* pnlStatus[2] = {};
    QAction* mnuiSearch = nullptr;
    QAction* mnuiSort = nullptr;
    QAction* mnuiPrint = nullptr;
    QAction* mnuiPreview = nullptr;
    QAction* mnuiClear = nullptr;
    QAction* mnuiSettings = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QAction* addCommand(const QString& name, const QString& caption, const QKeySequence& key,
                        void (TfrmSummary::*handler)());
    void reloadKinds();
    void buildColumns();
    void resetResults();
    void updateMenus();
    void loadSettings();
    void saveColumnWidths();
    void observe(const TObservation& o);
    void printPreview(bool print);

    TSummaries m_summaries;
    QList<TSummaryKind> m_sortedKinds; // every kind, in column order
    QStringList m_selectedCodes;
    QList<TSummaryKind> m_columnKinds; // the kinds the columns show
    TComplexGrid* m_printGrid = nullptr;
    TSubjectObserver m_observer;
    int m_years = 0;
    QString m_sortedYear; // the current row's year while a sort runs
    std::array<int, 4> m_season{1, 1, 12, 31}; // of the last search: from month, day, to month, day
};
