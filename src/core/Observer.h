#pragma once

#include "Exception.h"

#include <QList>
#include <QString>
#include <functional>

KV_EXCEPTION(EObserver, Exception)

// What the application object announces; 0 means idle or finished.
enum TObservationCode : quint8 {
    ocIdle = 0,
    ocRecords = 1,
    ocPlaces = 2,
    ocSettings = 3,
    ocRemoving = 4,
    ocNames = 5,
    ocClosing = 6,
    ocReopened = 7,
    ocCourse = 8,
    ocSearching = 9,
    ocPrograms = 10,
};

struct TObservation {
    TObservationCode Code = ocIdle;
    QString Text;
};

// A window's listening post. The window owns it and attaches it to the application object.
class TSubjectObserver
{
public:
    bool Enabled = false;
    std::function<void(const TObservation&)> OnChange;
};

class TSubject
{
public:
    virtual ~TSubject() = default;

    void Attach(TSubjectObserver* observer);
    void Detach(TSubjectObserver* observer);
    // Every observer sees the same observation object, valid during the call only.
    void Notify();

    TObservation& Observation() { return m_observation; }
    const TObservation& Observation() const { return m_observation; }
    int ObserverCount() const { return int(m_observers.size()); }

protected:
    // Sets the code, notifies, and (when reset) goes back to idle and notifies again.
    void Announce(TObservationCode code, bool reset = true);

private:
    QList<TSubjectObserver*> m_observers;
    TObservation m_observation;
};
