#pragma once

#include "IntegerList.h"
#include "SearchParams.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QComboBox;
class QPushButton;
class QTabWidget;
class TDatePicker;
class TNumericalEdit;

// The tabs of the kind-specific criteria, in their order.
enum TSearchTab : int { stTime = 0, stDistance, stTimeDistance, stWorkout, stGolf, stGame };

// The page "Sök": date range, kinds, and behind the advanced button place, weight, comment and the
// criteria of each family of kinds. It turns its controls into one criteria record; the main
// window runs the search.
class TSearchPage : public QWidget
{
    Q_OBJECT
public:
    explicit TSearchPage(QWidget* parent = nullptr);

    TSearchParams Params() const;
    QStringList CheckedKinds() const;
    // The kinds, sorted, all checked.
    void FillKinds(const QStringList& names);
    // Tab captions of the kinds whose display names the person may have changed.
    void SetKindTabCaptions(const QString& workout, const QString& golf);
    // An empty first entry, then the programs; entry k maps to programIds[k - 1].
    void FillPrograms(const TIntegerList& programIds, const QStringList& names);
    void SelectAll(bool check);
    // The fitting courses again, keeping the chosen one when it still fits.
    void UpdateSearchCourses();
    // The tab for the kind just checked at that row.
    void KindClicked(int row);
    // "&Rensa": every criterion emptied, every kind checked.
    void Clear();
    void ToggleAdvanced();
    bool AdvancedShown() const;

    TDatePicker* wwdtpSearchDate1 = nullptr;
    TDatePicker* wwdtpSearchDate2 = nullptr;
    QListWidget* chklstbxSearchActivity = nullptr;
    QPushButton* btnSelectAll = nullptr;
    QPushButton* btnDeselectAll = nullptr;
    QPushButton* btnAdvancedSearch = nullptr;
    QWidget* pnlAdvancedSearch = nullptr;
    QLineEdit* edtSearchLocation = nullptr;
    TNumericalEdit* numedtSearchWeight1 = nullptr;
    TNumericalEdit* numedtSearchWeight2 = nullptr;
    QLineEdit* edtSearchComment = nullptr;
    QTabWidget* pgctrlSearch = nullptr;
    TNumericalEdit* numedtSearchTTime1 = nullptr;
    TNumericalEdit* numedtSearchTTime2 = nullptr;
    TNumericalEdit* numedtSearchDDist1 = nullptr;
    TNumericalEdit* numedtSearchDDist2 = nullptr;
    TNumericalEdit* numedtSearchTDDist1 = nullptr;
    TNumericalEdit* numedtSearchTDDist2 = nullptr;
    TNumericalEdit* numedtSearchTDTime1 = nullptr;
    TNumericalEdit* numedtSearchTDTime2 = nullptr;
    QComboBox* cmbbxSearchCourse = nullptr;
    QComboBox* cmbbxSearchWorkProgram = nullptr;
    TNumericalEdit* numedtSearchGolfHCP1 = nullptr;
    TNumericalEdit* numedtSearchGolfHCP2 = nullptr;
    TNumericalEdit* numedtSearchGolfStroke1 = nullptr;
    TNumericalEdit* numedtSearchGolfStroke2 = nullptr;
    QLineEdit* edtSearchGameGame = nullptr;

    const TIntegerList& CourseNrs() const { return m_courseNrs; }
    const TIntegerList& ProgramIds() const { return m_programIds; }

private:
    QList<TNumericalEdit*> numericEdits() const;

    TIntegerList m_courseNrs;
    TIntegerList m_programIds;
};
