/*
 * Saves sessions from the "Ny" and "Ändra" entry pages into the application's activity model,
 * loads a stored session into "Ändra", and runs the course, zone and golf commands on either page.
 * A save first checks the date, then writes the page into a TActivity through writeSession.
 * Handled errors become a message and a silent EAbort through Refuse. If a save fails, a new
 * record is removed again, or an edited one is restored from its clone, so no half-written session
 * stays behind. m_editNr, set by LoadSession, tells SaveChangedSession, CopyFromEdit and
 * GetLatestHcp which session "Ändra" shows. Modal choices go through replaceable std::function
 * members.
 */
#include "SessionEntry.h"
#include "CDialog.h"
#include "DatePicker.h"
#include "EntryPage.h"
#include "GolfCard.h"
#include "LapEntry.h"
#include "LumoUtils.h"
#include "NumericalEdit.h"
#include "PulseSelect.h"
#include "VitrakApp.h"
#include "VitrakForms.h"
#include "WorkoutPanel.h"

#include <QComboBox>

namespace
{
// A message the user can act on, then the silent end of the operation.
[[noreturn]] void Refuse(QWidget* focus, const QString& message)
{
    // When a control is given, it gets the focus so the user lands on the field to correct. The
    // EAbort carries no text, so callers can clean up and pass it on without a second message.
    ShowMsg(message, mkError, mbOk);
    if (focus)
        focus->setFocus();
    throw EAbort();
}

// The state at which LoadSession and CopyFromEdit reload a session before using it.
constexpr quint8 FoundState = 1;
} // namespace

TSessionEntry::TSessionEntry(TEntryPage* newPage, TEntryPage* editPage, QObject* parent)
    : QObject(parent), m_new(newPage), m_edit(editPage)
{
    // The shared dialogs belong to the form services for the whole run; made a child of the
    // window they would be freed twice, so they are shown without a parent.
    m_courseChooser = [this](const QString& kindName, const QString& place, const QString& distance,
                             TChosenCourse& chosen) {
        return TfrmChooseCourse::Choose(kindName, place, distance, chosen);
    };
    // TfrmPulseSelect::Select works on QList<int>, so the pairs are copied out and back. The two
    // lists are read in step by the count of ids. They are overwritten only when Select returns
    // true, so a cancel leaves the caller's ids and values as they were.
    m_zoneChooser = [this](TIntegerList& ids, TIntegerList& values) {
        QList<int> idList, valueList;
        for (int i = 0; i < ids.Count(); ++i) {
            idList << ids.Items(i);
            valueList << values.Items(i);
        }
        if (!TfrmPulseSelect::Select(idList, valueList))
            return false;
        ids.Clear();
        values.Clear();
        for (qsizetype i = 0; i < idList.size(); ++i) {
            ids.Add(idList.at(i));
            // QList::value gives 0 for an index past the end, so a shorter value list pads with
            // zeros.
            values.Add(valueList.value(i));
        }
        return true;
    };
}

void TSessionEntry::RefillKinds()
{
    QStringList names;
    GetVitrakApp()->GetActivityNames(&names);
    // Only "Ny" is given the kind list here, sorted without regard to case.
    names.sort(Qt::CaseInsensitive);
    m_new->SetKinds(names);
}

void TSessionEntry::RefillPrograms()
{
    TIntegerList ids;
    QStringList names;
    GetVitrakApp()->ExercisePrograms().GetActive(ids, names);
    // Both pages get the same active programs, so a program index copied by CopyFromEdit means the
    // same program on each page.
    m_new->Workout()->RefillPrograms(ids, names);
    m_edit->Workout()->RefillPrograms(ids, names);
}

void TSessionEntry::checkDate(TEntryPage* page)
{
    // An empty date is refused before anything is created or written.
    if (page->DateEdit()->IsEmpty())
        Refuse(page->DateEdit(), QStringLiteral("Skriv in ett datum"));
}

void TSessionEntry::writeSession(TEntryPage* page, TActivity& session)
{
    // General fields are written before the kind fields. Each lap error moves the focus to its
    // field; for example, lap distances out of order put the cursor in cell (0,0) of the laps
    // grid. Exceptions not caught here pass to the caller unchanged.
    try {
        page->WriteGeneral(session);
        page->WriteKind(session);
    } catch (const EActivityLapsOrder&) {
        Refuse(page->Laps()->Edit(0, 0),
               QStringLiteral("Distanser för mellantider måste vara i stigande ordning"));
    } catch (const EActivityLapsDist&) {
        Refuse(page->TdtDist(), QStringLiteral("Distansen måste vara längre än distanserna för mellantider"));
    } catch (const EActivityLapsDurOrder&) {
        Refuse(page->Laps()->Edit(0, 1), QStringLiteral("Mellantiderna måste vara i stigande ordning"));
    } catch (const EActivityLapsDur&) {
        Refuse(page->TdtTime(), QStringLiteral("Tiden måste vara längre än mellantiderna"));
    } catch (const ETimeError&) {
        // These two errors name no single field, so the focus stays where it is.
        Refuse(nullptr, QStringLiteral("Skriv tid som positivt decimaltal"));
    } catch (const EControlError& e) {
        Refuse(nullptr, e.Message());
    }
}

int TSessionEntry::SaveNewSession()
{
    checkDate(m_new);
    TVitrakApp* app = GetVitrakApp();
    // The record exists in the model from here on, and nr is what every failure path removes.
    const int nr = app->NewActivity(m_new->KindName());
    TActivity* session = app->GetActivity(nr);
    try {
        writeSession(m_new, *session);
    } catch (const EAbort&) {
        app->RemoveActivity(nr);
        throw;
    } catch (const Exception&) {
        // A check of the model refused a value; the save ends without a second message.
        app->RemoveActivity(nr);
        throw EAbort();
    }
    // SaveActivity may hand back another number; that number, not nr, goes to OnSaved and to the
    // caller.
    int saved = nr;
    try {
        saved = app->SaveActivity(nr);
    } catch (const Exception& e) {
        app->RemoveActivity(nr);
        // The record is removed before Refuse throws, so the failed session does not stay in the
        // model.
        Refuse(nullptr, QStringLiteral("Kunde inte spara aktiviteten: ") + e.Message());
    }
    if (OnSaved)
        OnSaved(saved, true);
    return saved;
}

void TSessionEntry::SaveChangedSession()
{
    checkDate(m_edit);
    TVitrakApp* app = GetVitrakApp();
    // m_editNr is -1 while "Ändra" holds no loaded session; that case is an internal error, not a
    // user message.
    TActivity* session = m_editNr >= 0 ? app->GetActivity(m_editNr) : nullptr;
    if (!session)
        throw EUIError(QStringLiteral("Invalid activity. Main 03"));
    // A save that fails leaves the session as it was, and the typed values in the page.
    const std::unique_ptr<TActivity> before = session->Clone();
    try {
        writeSession(m_edit, *session);
    } catch (...) {
        session->CopyFrom(*before);
        throw;
    }
    try {
        // The returned number is not used; the session keeps m_editNr.
        app->SaveActivity(m_editNr);
    } catch (const Exception& e) {
        session->CopyFrom(*before);
        Refuse(nullptr, QStringLiteral("Kunde inte spara aktiviteten: ") + e.Message());
    }
    if (OnSaved)
        OnSaved(m_editNr, false);
}

void TSessionEntry::LoadSession(int sessionNr)
{
    TVitrakApp* app = GetVitrakApp();
    TActivity* session = app->GetActivity(sessionNr);
    if (!session) {
        ClearEditPage();
        return;
    }
    // The page's course is cleared first, on both the reload path and the direct path.
    m_edit->SetCourse(QString());
    if (session->GetState() == FoundState) {
        // The destructor clears the status text even when ReloadActivity throws. Locals are
        // destroyed in reverse order, so this runs after the busy scope ends.
        struct TStatusScope {
            TSessionEntry* entry;
            ~TStatusScope()
            {
                if (entry->OnStatus)
                    entry->OnStatus(QString());
            }
        } status{this};
        if (OnStatus)
            OnStatus(QStringLiteral("Hämtar data..."));
        TBusyScope busy(QStringLiteral("Vitrak"));
        app->ReloadActivity(sessionNr);
        // The pointer is fetched again, so the page loads what the reload left under that number.
        session = app->GetActivity(sessionNr);
    }
    // m_editNr changes only once the session is at hand; a throwing reload leaves the previous
    // number in place.
    m_editNr = sessionNr;
    m_edit->LoadFrom(*session);
}

void TSessionEntry::ClearEditPage()
{
    m_editNr = -1;
    m_edit->SetKindName(QString());
    m_edit->Clear();
    // Without a session the page has no course either.
    m_edit->SetCourse(QString());
}

void TSessionEntry::CopyFromEdit()
{
    // Without a loaded session there is nothing to copy, and "Ny" stays as it is.
    if (m_editNr < 0)
        return;
    TVitrakApp* app = GetVitrakApp();
    TActivity* session = app->GetActivity(m_editNr);
    // The copy itself comes from the "Ändra" fields, not from the session object.
    if (session && session->GetState() == FoundState)
        app->ReloadActivity(m_editNr);
    m_new->CopyFrom(*m_edit);
}

void TSessionEntry::ChooseCourse(TEntryPage* page)
{
    // Only time-distance pages have courses; without a chooser the command does nothing.
    if (!IsCoursePage(page) || !m_courseChooser)
        return;
    TChosenCourse chosen;
    // The distance is validated first, so the chooser receives its final text.
    page->TdtDist()->ValidateFinal();
    if (!m_courseChooser(page->KindName(), page->PlaceText(), page->TdtDist()->text(), chosen))
        return;
    // TakeCourse runs only when the chooser returned true; a cancel leaves the page untouched.
    page->TakeCourse(chosen.Laps, chosen.Place, chosen.Distance, chosen.Number);
}

void TSessionEntry::DropRemovedCourses()
{
    TVitrakApp* app = GetVitrakApp();
    for (TEntryPage* page : {m_new, m_edit}) {
        const QString course = page->Course();
        if (course.isEmpty())
            continue;
        int nr = -1;
        // A course text that is not an integer, or a number LookupCourse rejects with ECourse,
        // falls through to the detach below. For example, "12" that is still found keeps the
        // course, while "abc" is detached.
        if (TOrvelUtilNumeric::TryStrToInt(course, nr)) {
            try {
                QString kind, description, difficulty, distance, place;
                app->LookupCourse(nr, kind, description, difficulty, distance, place);
                continue;
            } catch (const ECourse&) {
                // not in the diary any more
            }
        }
        page->SetCourse(QString());
        // The message names the page as "Ny" or "Ändra".
        ShowMsg(QStringLiteral("Banbeskrivningen som sidan %1 använde har tagits bort och har frikopplats.")
                    .arg(page->IsNew() ? QStringLiteral("Ny") : QStringLiteral("Ändra")),
                mkInfo, mbOk);
    }
}

void TSessionEntry::DetachCourse(TEntryPage* page)
{
    page->SetCourse(QString());
}

void TSessionEntry::ChooseZones(TEntryPage* page)
{
    if (!m_zoneChooser)
        return;
    TIntegerList ids, values;
    page->GetZones(ids, values);
    if (m_zoneChooser(ids, values))
        page->SetZones(ids, values);
}

void TSessionEntry::GetLatestHcp(TEntryPage* page)
{
    // The edit page passes its own session number as skip; the new page passes -1. An edit page
    // without a session returns before anything is looked up.
    const int skip = page->IsNew() ? -1 : m_editNr;
    if (!page->IsNew() && m_editNr < 0)
        return;
    TGolfCard* golf = page->Golf();
    // The previous handicap is set and validated before the allowed strokes are computed from it.
    golf->PrevHcp()->SetValue(GetVitrakApp()->GetPreviousHcp(page->DateEdit()->Text(), skip));
    golf->PrevHcp()->ValidateFinal();
    golf->CalculateAllowedStrokes();
}

void TSessionEntry::CalculateScore(TEntryPage* page)
{
    page->Golf()->CalculateScore();
}

bool TSessionEntry::IsGolfPage(const TEntryPage* page)
{
    // The kind name is compared with whatever name the application gives the code "GOL", so a
    // renamed golf kind still matches.
    return page->HasKind() && page->KindName() == GetVitrakApp()->NameOfCode(QStringLiteral("GOL"));
}

bool TSessionEntry::IsCoursePage(const TEntryPage* page)
{
    return page->HasKind() && page->Family() == TActivityFamily::TimeDistance;
}
