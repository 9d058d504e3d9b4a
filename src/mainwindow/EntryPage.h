#pragma once

#include "Classhie.h"
#include "IntegerList.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class TComplexGrid;
class TDatePicker;
class TGolfCard;
class TLapEntry;
class TNumericalEdit;
class TWorkoutPanel;

// The kind panels of an entry page; one of them is visible at a time.
enum TKindPanel : int {
    kpBlank = 0,
    kpTime,
    kpDist,
    kpTimeDist,
    kpGame,
    kpGolf,
    kpWorkout,
    kpOther,
    kpMeasure,
    kpCount
};

// One of the two entry pages, "Ny" (a new session) or "Ändra" (a stored one): the general fields
// every session has and one panel per family of kinds. The page reads its controls into a session
// object and fills them from one; saving, loading and the commands are the main window's.
class TEntryPage : public QWidget
{
    Q_OBJECT
public:
    // isNew: the "Ny" page, with the kind list and the place list; otherwise "Ändra".
    explicit TEntryPage(bool isNew, QWidget* parent = nullptr);

    bool IsNew() const { return m_isNew; }
    // "New" or "Edit", the word in the page's control names.
    QString PageWord() const { return m_word; }

    // ---- kind
    // The display names of all kinds, sorted; the first is chosen ("Ny" only).
    void SetKinds(const QStringList& names);
    QString KindName() const;
    // "Ny" chooses the kind in its list (running the kind handler); "Ändra" shows it.
    void SetKindName(const QString& name);
    bool HasKind() const { return m_hasKind; }
    TActivityFamily Family() const { return m_family; }
    TKindPanel VisiblePanel() const { return m_visible; }
    QWidget* Panel(TKindPanel panel) const { return m_panels[panel]; }
    // The kind changed: panel, calories per hour, places; a page change keeps the course.
    void KindChanged(bool pageChange);
    // The place list of the chosen kind from the places the diary has used ("Ny" only).
    void ReloadPlaces();
    void ShowKindPanel(TKindPanel panel);
    static TKindPanel PanelOf(TActivityFamily family);

    // ---- values
    // The general and kind fields into session (steps that may raise; the caller undoes).
    void WriteGeneral(TActivity& session);
    void WriteKind(TActivity& session);
    void LoadFrom(const TActivity& session);
    void Clear();
    // The values of the other page, except the date ("Ny" from "Ändra").
    void CopyFrom(const TEntryPage& other);

    // ---- derived fields
    void CalculateCalorieHour();
    // Speed and km time from time and distance; the time error puts the focus back on edit.
    void FloatCalcExit(TNumericalEdit* edit);
    void WaistHipExit();
    void DateChanged();
    void UpdateDateLabel();
    void UpdateSinceLast();

    // ---- course and zones
    QString Course() const { return m_course; }
    void SetCourse(const QString& courseNr);
    // The user changed what a course fixes: the course goes.
    void CourseValueChanged();
    // Distance, place and laps are read-only while a course is attached.
    void UpdateCourseStates();
    void GetZones(TIntegerList& ids, TIntegerList& values) const;
    void SetZones(const TIntegerList& ids, const TIntegerList& values);
    // Takes a chosen course: its laps, place and distance, then the number.
    void TakeCourse(const QStringList& laps, const QString& place, const QString& distance,
                    const QString& courseNr);

    // ---- controls the main window and the tests reach
    TDatePicker* DateEdit() const { return m_date; }
    QLabel* DateLabel() const { return m_dateLabel; }
    QComboBox* KindList() const { return m_kindList; }
    QWidget* PlaceControl() const;
    QString PlaceText() const;
    void SetPlaceText(const QString& text);
    TNumericalEdit* CalHour() const { return m_calHour; }
    TNumericalEdit* TdtTime() const { return m_tdtTime; }
    TNumericalEdit* TdtDist() const { return m_tdtDist; }
    TLapEntry* Laps() const { return m_laps; }
    TGolfCard* Golf() const { return m_golf; }
    TWorkoutPanel* Workout() const { return m_workout; }
    QSlider* WeatherBar() const { return m_weather; }
    QSlider* WindBar() const { return m_windDir; }
    QSlider* SleepBar() const { return m_sleep; }
    QLabel* WeatherPicture() const { return m_weatherImage; }
    QLabel* SinceLastLabel() const { return m_sinceLast; }
    TComplexGrid* ZoneGrid() const { return m_zoneGrid; }
    QLabel* NoZonesLabel() const { return m_noZones; }
    QPushButton* ZoneButton() const { return m_zoneButton; }
    // The first field to type in, for focus after clearing.
    QWidget* FirstField() const;

Q_SIGNALS:
    // The kind, the date or the course changed: the command states and the current course follow.
    void KindSwitched();
    void DateSwitched();
    void CourseSwitched();
    void ZoneButtonClicked();
    void TrackBarMoved();

private:
    void buildGeneral(QWidget* panel);
    void buildKindPanels(QWidget* area);
    QWidget* newPanel(QWidget* area, TKindPanel kind, const QString& name);
    void updateTrackBar(QSlider* bar);
    void refillZoneGrid();
    TNumericalEdit* numEdit(QWidget* parent, const QString& field, const QString& minValue,
                            const QString& maxValue, int decimals);
    QPlainTextEdit* memo(QWidget* parent, const QString& field);

    bool m_isNew;
    QString m_word;
    bool m_hasKind = false;
    TActivityFamily m_family = TActivityFamily::Simple;
    TKindPanel m_visible = kpCount;
    QString m_course;
    TIntegerList m_zoneIds;
    TIntegerList m_zoneValues;

    TDatePicker* m_date = nullptr;
    QLabel* m_dateLabel = nullptr;
    QComboBox* m_kindList = nullptr;
    QLineEdit* m_kindEdit = nullptr;
    QComboBox* m_placeList = nullptr;
    QLineEdit* m_placeEdit = nullptr;
    TNumericalEdit* m_weight = nullptr;
    TNumericalEdit* m_restPulse = nullptr;
    TNumericalEdit* m_avgPulse = nullptr;
    TNumericalEdit* m_maxPulse = nullptr;
    TNumericalEdit* m_calorie = nullptr;
    TNumericalEdit* m_calHour = nullptr;
    QPlainTextEdit* m_comment = nullptr;
    QSlider* m_weather = nullptr;
    QLabel* m_weatherImage = nullptr;
    QLabel* m_weatherText = nullptr;
    QSlider* m_windDir = nullptr;
    QLabel* m_windImage = nullptr;
    QLabel* m_windText = nullptr;
    TNumericalEdit* m_wind = nullptr;
    TNumericalEdit* m_temp = nullptr;
    QSlider* m_sleep = nullptr;
    QLabel* m_sleepImage = nullptr;
    QLabel* m_sleepText = nullptr;
    TNumericalEdit* m_sleepTime = nullptr;

    QWidget* m_panels[kpCount] = {};
    TNumericalEdit* m_tTime = nullptr;
    QPlainTextEdit* m_tComment = nullptr;
    TNumericalEdit* m_distDist = nullptr;
    QPlainTextEdit* m_distComment = nullptr;
    TNumericalEdit* m_tdtTime = nullptr;
    TNumericalEdit* m_tdtDist = nullptr;
    TNumericalEdit* m_tdtAvg = nullptr;
    TNumericalEdit* m_tdtKmTime = nullptr;
    TLapEntry* m_laps = nullptr;
    QLabel* m_sinceLast = nullptr;
    QPushButton* m_zoneButton = nullptr;
    TComplexGrid* m_zoneGrid = nullptr;
    QLabel* m_noZones = nullptr;
    QPlainTextEdit* m_tdtComment = nullptr;
    TNumericalEdit* m_gameTime = nullptr;
    QLineEdit* m_gameGame = nullptr;
    QComboBox* m_gamePerf = nullptr;
    QPlainTextEdit* m_gameComment = nullptr;
    TGolfCard* m_golf = nullptr;
    TWorkoutPanel* m_workout = nullptr;
    QLineEdit* m_otherActivity = nullptr;
    QPlainTextEdit* m_otherComment = nullptr;
    TNumericalEdit* m_measure = nullptr;
    // neck, shoulders, chest, upper arm, forearm, waist, hip, thigh, calf
    TNumericalEdit* m_girths[9] = {};
    TNumericalEdit* m_waistHip = nullptr;
    QPlainTextEdit* m_measureComment = nullptr;
};
