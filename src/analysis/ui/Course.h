#pragma once

#include "Observer.h"

#include <QMainWindow>
#include <QMap>
#include <QStringList>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QScrollArea;
class QTabWidget;
class TComplexGrid;
class TNumericalEdit;

// "Banbeskrivningar": search, add, change, remove, sort and find the measured courses. Kept for the
// run once opened and shown without blocking.
class TfrmCourse : public QMainWindow
{
    Q_OBJECT
public:
    enum TCoursePage : int { cpSearch = 0, cpEdit = 1, cpNew = 2, cpResult = 3 };
    static constexpr int MarkerCount = 20;
    static constexpr int NumberCol = 5;

    // One of the two pages that describe a course, with its lap markers.
    struct TCourseFields {
        QLineEdit* Location = nullptr;
        TNumericalEdit* Distance = nullptr;
        QComboBox* Difficulty = nullptr;
        QPlainTextEdit* Description = nullptr;
        TNumericalEdit* Laps = nullptr;
        QScrollArea* LapBox = nullptr;
        QWidget* LapPanel = nullptr;
        QLabel* LapLabels[MarkerCount] = {};
        TNumericalEdit* LapEdits[MarkerCount] = {};
    };

    explicit TfrmCourse(QWidget* parent = nullptr);
    ~TfrmCourse() override;

    TCoursePage CurrentPage() const;
    void ShowPage(TCoursePage page);
    QString StatusPanelText(int panel) const;
    QAction* Command(const QString& name) const;
    int HelpTopic() const;

    void UpdateMenus();
    void SearchClick();
    void LoadEditPage();
    void SaveClick();
    void RemoveClick();
    void ClearClick();
    void SortClick();
    void FindTextClick();
    void FindTextAgainClick();
    // The result list as a table, or the course on "Ändra" as a page.
    void PrintClick();
    void PreviewClick();
    void RefillKinds();
    // Leaving "A&ntal": shows as many marker edits as it says.
    void LapsExit(TCourseFields& page);
    void ClearLapEdits(TCourseFields& page);

    QTabWidget* pgctrlCourse = nullptr;
    QListWidget* chklstbxSearchActivity = nullptr;
    QLineEdit* edtSearchLocation = nullptr;
    TNumericalEdit* numedtSearchDistance1 = nullptr;
    TNumericalEdit* numedtSearchDistance2 = nullptr;
    QListWidget* chklstbxSearchDifficulty = nullptr;
    QLineEdit* edtEditActivity = nullptr;
    QLabel* lblNrUsedByActivities = nullptr;
    QComboBox* cmbbxNewActivity = nullptr;
    TCourseFields Edit;
    TCourseFields New;
    TComplexGrid* cplxgrdCourse = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addCommand(class QMenu* menu, const QString& name, const QString& caption,
                        const QKeySequence& key, void (TfrmCourse::*handler)());
    void buildMenus();
    void buildSearchPage();
    void buildCoursePage(QWidget* page, TCourseFields& fields, bool edit);
    void buildResultPage();
    void pageChanged();
    void previewPrint(bool print);
    void setStatus(const QString& text);
    void showCount();
    void updateEditMenu();
    void editClick(int tag);
    QStringList markers(const TCourseFields& page) const;
    int currentNumber() const;
    QStringList rowTexts(const TCourseFields& page, const QString& kind) const;
    // Shows the message that belongs to a refused course and aborts; other errors pass on.
    void reportRefusal(const TCourseFields& page);
    void saveNew();
    void saveEdit();
    int defaultColumnWidth(int col) const;
    void loadSettings();
    void saveSettings();

    QLabel* m_statusPanels[2] = {};
    QMap<QString, QAction*> m_commands;
    TSubjectObserver m_observer;
    QString m_findText;
    int m_sortedNumber = -1;
};
