#pragma once

#include "ActivityRowTexts.h"
#include "IntegerList.h"
#include "Observer.h"

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QTabWidget;
class QToolBar;
class TComplexGrid;
class TfrmCalendar;
class TfrmFrequency;
class TfrmReplay;
class TfrmSummary;
class TfrmRecords;
class TfrmObjectives;
class TfrmReport;
class TComplexGridColumns;
class TEntryPage;
class TSearchPage;
class TSessionEntry;
class TfrmCourse;
class TfrmCurrentCourse;
class TfrmExercise;
class TfrmPulse;
class TfrmColumnPresets;
class TfrmSplash;
class TfrmDbSelect;
class TUserInteraction;

// The pages of the main window, in their order.
enum TMainPage : int { pgSearch = 0, pgEdit = 1, pgNew = 2, pgResult = 3 };

// Which commands the page and the result allow; the window applies it to items and buttons alike.
struct TCommandStates {
    bool EditPage = false;
    bool Remove = false;
    bool Export = false;
    bool Sort = false;
    bool Find = false;
    bool FindAgain = false;
    bool Save = false;
    bool Search = false;
    bool Print = false; // print and preview
    bool Analysis = false; // frequency, report, calendar and replay
    bool Clear = false;
    bool NextPrev = false;
    bool CopyFromEdit = false;

    bool operator==(const TCommandStates&) const = default;
    // n is the number of sessions in the current result.
    static TCommandStates For(TMainPage page, int n, bool hasFindText, bool editShowsSession);
};

// The one window that lives from start to end: menus, toolbars, the four work pages and the
// status bar. It opens the diary from the event loop once it is shown, so the person sees the
// window while the database opens.
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    // The private message that asks for the diary to be opened.
    static constexpr int WM_OPENDIARY = 1024 + 554;
    static const QStringList ToolbarNames; // "Archive", "Edit", "Show", "ColSetting"

    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // False when the engine check failed and the program must end.
    bool SetUpOk() const { return m_setUpOk; }
    // Saves a picture of the window once the diary is open, then ends the program.
    void SetScreenshotFile(const QString& file) { m_screenshotFile = file; }
    // Ends the program without asking, as when the session ends: the layout is saved, and the
    // diary is closed when the window goes.
    void EndWithoutAsking();
    void SetStatusText(const QString& text);
    QString StatusText() const;
    QString StatusPanelText(int panel) const;

    TMainPage CurrentPage() const;
    void ShowPage(TMainPage page);
    TComplexGrid* ResultGrid() const { return m_cplxgrdMain; }
    TComplexGrid* HiddenGrid() const { return m_hiddenGrid; }
    // Sessions in the current result.
    int ResultCount() const;
    bool LayoutRestored() const { return m_layoutRestored; }
    QString FindText() const { return m_findText; }
    QToolBar* Toolbar(int tag) const;
    // The item or button of that object name, or null.
    QAction* Command(const QString& name) const;
    // The help topic of the visible page.
    int HelpTopic() const;

    // Commands shared by menu items and buttons.
    void UpdateCommandStates();
    void UpdateClipboardStates();
    void SortClick();
    void FindTextClick();
    void FindTextAgainClick();
    void ToolbarClick(int tag);
    void ShowClick(QAction* item);
    void HelpClick();
    void SettingsClick();
    // "Byt användare...": the user dialog, then the switch to the chosen user's diary.
    void DbClick();
    // Closes the open diary and opens user's; when that diary cannot be opened the person is told
    // and the one that was open is opened again. False when neither could be opened.
    bool SwitchUser(int user, const QString& name);
    void AboutClick();
    void ExercisesClick();
    void PulseClick();
    void ShowCourseClick();
    void CurrentCourseClick();
    // The current-course window follows the visible page's course and date.
    void RefreshCurrentCourse();
    TfrmCourse* CourseWindow() const;
    TfrmCurrentCourse* CurrentCourseWindow() const;
    // ---- the windows that study the result list (MainAnalysis.cpp)
    void CalendarClick();
    void FrequencyClick();
    TfrmFrequency* FrequencyWindow() const;
    TfrmCalendar* CalendarWindow() const;
    void SummaryClick();
    TfrmSummary* SummaryWindow() const;
    void RecordClick();
    TfrmRecords* RecordWindow() const;
    void ObjectivesClick();
    TfrmObjectives* ObjectivesWindow() const;
    void ReplayClick();
    TfrmReplay* ReplayWindow() const;
    // The numbers of the listed sessions in the result list's order.
    QList<int> ResultSessionNrs() const;
    // The numbers of the sessions a grid lists, in its order; rows without a session are left out.
    static QList<int> ListedSessionNrs(const TComplexGrid& grid);
    // The report window, opened with the result list as it stands.
    void ReportClick();
    TfrmReport* ReportWindow() const;
    // The dates of the listed sessions in the result list's order.
    QStringList ResultDates() const;
    void EditClick(int tag);
    void EditGridClick();
    // ---- printing (MainPrint.cpp): the result list as a table, "Ändra" as a page
    void PrintClick();
    void PreviewClick();
    // The export window over the result list (MainPrint.cpp).
    void ExportClick();
    // ---- backups (MainBackup.cpp): the open diary into a file the person chooses, and back
    void BackupClick();
    void RestoreClick();
    // An automatic backup when the newest is a week old, made while the window is in use; a
    // failure is told and the work goes on.
    void WeeklyBackup();
    void weeklyBackupDone();
    // GPS and watch files chosen in a file dialog or dropped on the window (MainImport.cpp).
    void ImportClick();
    void ImportFiles(const QStringList& paths);
    // The notification handler of the application object's observations.
    void Notified(const TObservation& observation);

    void RestoreLayout();
    void SaveLayout();

    // ---- new and edit pages (MainEntry.cpp)
    TSessionEntry* Entry() const { return m_entry; }
    void SaveClick();
    void ClearClick();
    void CopyFromEditClick();
    void GetLatestHcpClick();
    void CalculateScoreClick();
    void ChooseCourseClick();
    void DetachCourseClick();
    // The selected result row's session into "Ändra", or an empty "Ändra" when there is none.
    void LoadSelectedSession();

    // ---- result list (MainResult.cpp)
    struct TSessionRef {
        QString Code; // the kind's code ("RUN")
        int Nr = -1;  // -1: no session selected
    };
    // The session of the selected result row, read from the hidden "Id" column.
    TSessionRef SelectedSession() const;
    // The data row of the hidden grid that holds the session, or -1.
    int FindRowOfSession(int sessionNr) const;
    // After a session was saved: one already in the result has its rows rewritten in both grids;
    // a new one becomes the last row of both and is selected.
    void ResultSessionSaved(int sessionNr);
    // Both grids filled from the session numbers, rows in that order.
    void FillResult(const QList<int>& sessionNrs);
    void RemoveClick();
    void NextPrevActClick(bool next);
    // Applies the preset at that position of the preset drop-down list.
    void ColumnPresetChange(int index);
    // Refills the preset drop-down list and applies the current preset.
    void FillColumnPresets();
    // The hidden grid's columns again, after the exercise-column names changed.
    void RebuildHiddenColumns();
    void ColumnPresetsClick();
    // Exercise names or column assignments changed: the titles and the rows follow.
    void ExerciseNamesChanged();
    // The column-preset dialog, made on first use and kept.
    TfrmColumnPresets* ColumnPresetsDialog();

    // ---- search page (MainSearch.cpp)
    TSearchPage* SearchPage() const { return m_searchPage; }
    void SearchClick();
    // The search itself, also when another window is active (the search at start).
    void RunSearch();
    void SearchAtStart();

Q_SIGNALS:
    void DiaryOpened();
    // A session was saved from "Ny" (isNew) or "Ändra"; the result rows follow it.
    void SessionSaved(int sessionNr, bool isNew);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Closes the windows that study the diary, which showed another diary's sessions.
    void closeDiaryWindows();
    // Reads again what the windows need after the open diary was replaced.
    void diaryReplaced();
    QAction* addCommand(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& key = {},
                        void (TfrmMain::*handler)() = nullptr);
    void buildMenus();
    void buildToolbars();
    void buildPages();
    void buildStatusBar();
    void addButton(QToolBar* bar, QAction* command, const QString& buttonName, const QString& hint);
    void pageChanged();
    void clearResult();
    void updateResultPosition();
    void updateToolbarChecks();
    // The opening's checks and the filling of the window from the diary; false when it failed.
    bool loadDiary(TUserInteraction& ui);
    void openDiary();
    // The whole-diary read of the opening has finished: a damaged diary ends the program as a
    // failed opening does; otherwise the status bar gets the count of sessions.
    void diaryChecked();
    void terminate(int code);
    // Runs a handler so that no exception leaves the event that called it.
    void guarded(void (TfrmMain::*handler)());
    void previewPrint(bool print);
    TfrmCurrentCourse* currentCourseWindow();
    void restoreCurrentCourse();
    void saveCurrentCourse();
    void stepProgress();
    void buildEntryPages();
    void entryPageChanged();
    void updateEntryCommands();
    TEntryPage* visibleEntryPage() const;
    int selectedSessionNr() const;
    void buildResultGrid(QWidget* page);
    void buildSearchPage(QWidget* page);
    void openResultRow();
    void selectionMoved();
    void restoreColumnWidths();
    void saveColumnWidths();
    void beforeSorted(bool* cursor);
    void afterSorted(bool* cursor);
    // The text of a result cell: column id and session number. Rows are computed when painted,
    // sorted, found or printed; the last row's texts are kept while its cells are asked one by one.
    QString resultText(int columnId, int sessionNr) const;
    void readShownParts(int first, int last) const;
    void forgetResultTexts() const { m_cachedNr = 0; }
    // The grid row (from 1) of the session in a result grid, or -1.
    static int rowOfSession(const TComplexGrid* grid, int sessionNr);
    // The diary was opened: the page lists and the presets (MainSearch.cpp).
    void diaryOpenedLists();
    void diaryOpenedPlaces();
    void diaryOpenedKinds();
    void diaryOpenedPrograms();

    bool m_setUpOk = false;
    bool m_terminating = false;
    bool m_layoutRestored = false;
    bool m_editShowsSession = false;
    QString m_screenshotFile;
    // What the status bar showed when the opening ended; the count replaces only that.
    QString m_openedStatus;
    QString m_findText;

    QTabWidget* m_pgctrlMain = nullptr;
    TComplexGrid* m_cplxgrdMain = nullptr;
    TComplexGrid* m_hiddenGrid = nullptr;
    QLabel* m_statusPanels[4] = {};
    QProgressBar* m_pgsbrMain = nullptr;
    QToolBar* m_toolbars[4] = {};
    QAction* m_toolbarItems[4] = {};
    QComboBox* m_cmbbxColumnPreset = nullptr;
    QMap<QString, QAction*> m_commands;
    // Commands whose windows are not part of the program yet: present, and always disabled.
    QSet<QAction*> m_unbuilt;
    QPointer<TfrmSplash> m_splash;
    // Secondary windows, made on first use and kept for the run.
    QPointer<TfrmExercise> m_frmExercise;
    QPointer<TfrmPulse> m_frmPulse;
    QPointer<TfrmCourse> m_frmCourse;
    QPointer<TfrmCurrentCourse> m_frmCurrentCourse;
    QPointer<TfrmCalendar> m_frmCalendar;
    QPointer<TfrmFrequency> m_frmFrequency;
    QPointer<TfrmSummary> m_frmSummary;
    QPointer<TfrmRecords> m_frmRecords;
    QPointer<TfrmObjectives> m_frmObjectives;
    QPointer<TfrmReplay> m_frmReplay;
    QPointer<TfrmReport> m_frmReport;
    QPointer<TfrmDbSelect> m_frmDbSelect;
    TSubjectObserver m_observer;
    TObservationCode m_lastCode = ocIdle;
    // Map the drop-down lists' entries to database ids: column presets, exercise programs, and
    // the kind, course and program lists of the pages.
    TIntegerList m_columnPresetIds;
    TIntegerList m_programIds;
    TIntegerList m_listIds[5];
    TSessionEntry* m_entry = nullptr;

    TSearchPage* m_searchPage = nullptr;
    std::unique_ptr<TComplexGridColumns> m_mainColumns;
    std::unique_ptr<TComplexGridColumns> m_hiddenColumns;
    TActivityRowTexts m_rowTexts;
    mutable int m_cachedNr = 0;
    mutable QStringList m_cachedTexts;
    int m_sortSessionNr = -1;
    TfrmColumnPresets* m_columnPresets = nullptr; // made on first use
};

class QProgressDialog;
// The window that shows how far a backup or a restore has come (MainBackup.cpp).
std::unique_ptr<QProgressDialog> NewBackupProgress(QWidget* parent, const QString& text);
