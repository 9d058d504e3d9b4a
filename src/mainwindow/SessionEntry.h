#pragma once

#include "ChooseCourse.h"
#include "IntegerList.h"

#include <QObject>
#include <QStringList>
#include <functional>

class QWidget;
class TActivity;
class TEntryPage;

// Registering and changing sessions through the two entry pages: saving a new session from "Ny",
// saving the changed one from "Ändra", loading a stored session into "Ändra", clearing, copying
// from "Ändra" to "Ny", the course and zone choices and the golf commands. The main window gives
// it the pages and tells it what to do with the result grid and the status bar.
class TSessionEntry : public QObject
{
    Q_OBJECT
public:
    // Modal choices; the course chooser and the zone picker answer them unless a test does.
    using TCourseChooser = std::function<bool(const QString& kindName, const QString& place,
                                              const QString& distance, TChosenCourse& chosen)>;
    using TZoneChooser = std::function<bool(TIntegerList& ids, TIntegerList& values)>;

    TSessionEntry(TEntryPage* newPage, TEntryPage* editPage, QObject* parent = nullptr);

    TEntryPage* NewPage() const { return m_new; }
    TEntryPage* EditPage() const { return m_edit; }
    void SetCourseChooser(TCourseChooser chooser) { m_courseChooser = std::move(chooser); }
    void SetZoneChooser(TZoneChooser chooser) { m_zoneChooser = std::move(chooser); }
    bool HasCourseChooser() const { return bool(m_courseChooser); }

    // The main window's part: the rows of a saved session and the status text.
    std::function<void(int sessionNr, bool isNew)> OnSaved;
    std::function<void(const QString& text)> OnStatus;

    // The kind and program lists again (diary opened, names or programs changed).
    void RefillKinds();
    void RefillPrograms();

    // Each shows its own message and ends with a silent abort when the session is not saved.
    int SaveNewSession();
    void SaveChangedSession();
    // The session into "Ändra", reading it in full first when only its summary was found.
    void LoadSession(int sessionNr);
    // "Ändra" without a session: the kind field emptied and the fields cleared.
    void ClearEditPage();
    int EditSessionNr() const { return m_editNr; }
    bool EditShowsSession() const { return m_editNr >= 0; }
    // "Ny" gets the values of "Ändra" except the date.
    void CopyFromEdit();

    // A page whose attached course is no longer in the diary lets it go and tells the user, so
    // that the next save does not fail on it.
    void DropRemovedCourses();
    void ChooseCourse(TEntryPage* page);
    void DetachCourse(TEntryPage* page);
    void ChooseZones(TEntryPage* page);
    void GetLatestHcp(TEntryPage* page);
    void CalculateScore(TEntryPage* page);
    // The page's kind is golf, the kind whose commands the "&Golf" menu holds.
    static bool IsGolfPage(const TEntryPage* page);
    static bool IsCoursePage(const TEntryPage* page);

private:
    // The values of page into session; the handled errors show their message and abort.
    void writeSession(TEntryPage* page, TActivity& session);
    void checkDate(TEntryPage* page);

    TEntryPage* m_new;
    TEntryPage* m_edit;
    int m_editNr = -1;
    TCourseChooser m_courseChooser;
    TZoneChooser m_zoneChooser;
};
