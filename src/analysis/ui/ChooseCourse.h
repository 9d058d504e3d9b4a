#pragma once

#include "Courses.h"

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;

// What the person picked in the course chooser; Number is empty when no course was chosen.
struct TChosenCourse {
    QString Number;
    QString Place;
    QString Distance; // empty when the course has no distance
    QStringList Laps; // the lap markers, cumulative km
};

// "Välj banbeskrivning": picks a course that matches a session's kind, place and distance. The
// session panels set the criteria, run the dialog modally and read the choice after OK.
class TfrmChooseCourse : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmChooseCourse(QWidget* parent = nullptr);
    ~TfrmChooseCourse() override;

    // The one instance the program shares, kept by the form services for the run.
    static TfrmChooseCourse* Shared();
    // The whole exchange in one call: criteria set on the shared dialog, which runs through the
    // modal seam. True with chosen filled when a course was chosen with OK; false on cancel.
    // kindName is the kind's display name ("Löpning"); place and distance may be empty.
    static bool Choose(const QString& kindName, const QString& place, const QString& distance,
                       TChosenCourse& chosen, QWidget* parent = nullptr);

    // Remembered for the next showing.
    void SetCriteria(const QString& kindName, const QString& place, const QString& distance);
    QString ChosenCourseNumber() const;
    QString ChosenPlace() const { return m_chosenPlace; }
    QString ChosenDistance() const;
    // Clears list and copies the chosen course's markers; EUIError "ChooseCourse 01" for none.
    void ChosenLaps(QStringList* list) const;
    TChosenCourse Chosen() const;

    // The showing: finds the matching courses and shows the first. Runs when the dialog is shown.
    void Prepare();
    // The track bar moved to position.
    void TrackBarChange(int position);
    // "&OK": takes the current course and closes with OK.
    void OkClick();
    const QList<TCourseItem>& Items() const { return m_items; }

    QLineEdit* edtLocation = nullptr;
    QLineEdit* edtDistance = nullptr;
    QLineEdit* edtDifficulty = nullptr;
    QPlainTextEdit* moDescription = nullptr;
    QSlider* trkbrCourse = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showItem();
    void takeCurrent();

    QString m_kindName;
    QString m_place;
    QString m_distance;
    QList<TCourseItem> m_items;
    bool m_itemsListed = false;
    int m_current = 0;
    int m_chosenNr = -1;
    QString m_chosenPlace;
    QString m_chosenDistance;
    QString m_chosenDescription;
    QStringList m_chosenLaps;
};
