/*
 * Keeps a list of observers and tells each enabled one the current observation. Attach refuses
 * null and already attached pointers, and Detach refuses null and unknown ones.
 */
#include "Observer.h"

void TSubject::Attach(TSubjectObserver* observer)
{
    if (!observer)
        throw EObserver(QStringLiteral("Observer 03"));
    if (m_observers.contains(observer))
        throw EObserver(QStringLiteral("Observer 04"));
    m_observers.append(observer);
}

void TSubject::Detach(TSubjectObserver* observer)
{
    if (!observer)
        throw EObserver(QStringLiteral("Observer 02"));
    if (!m_observers.removeOne(observer))
        throw EObserver(QStringLiteral("Observer 01"));
}

void TSubject::Notify()
{
    // An observer may detach itself while being told; walk a snapshot.
    const QList<TSubjectObserver*> observers = m_observers;
    // The contains check skips an observer detached by an earlier one during this pass. Observers
    // that are disabled or have no handler are skipped too.
    for (TSubjectObserver* observer : observers)
        if (m_observers.contains(observer) && observer->Enabled && observer->OnChange)
            observer->OnChange(m_observation);
}

void TSubject::Announce(TObservationCode code, bool reset)
{
    m_observation.Code = code;
    Notify();
    // With reset, observers see the code and then ocIdle, so each announcement ends idle.
    if (reset) {
        m_observation.Code = ocIdle;
        Notify();
    }
}
