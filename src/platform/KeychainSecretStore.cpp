#include "KeychainSecretStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <functional>
#include <qt6keychain/keychain.h>

namespace {
enum class TJobEnd { Done, NotFound, Failed, Unavailable };

// Runs job to its end or to the time limit. The job deletes itself when it finishes, also when it
// finishes after the limit, so it is not touched once the wait is over.
TJobEnd runJob(QKeychain::Job* job, int timeoutMs, const std::function<void(QKeychain::Job*)>& done)
{
    // The jobs answer through the event loop of the thread that owns the application object.
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        delete job;
        return TJobEnd::Unavailable;
    }
    // A store the desktop lacks must never become a plain-text file beside the settings.
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    QEventLoop loop;
    TJobEnd end = TJobEnd::Unavailable;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* finished) {
        switch (finished->error()) {
        case QKeychain::NoError:
            end = TJobEnd::Done;
            if (done)
                done(finished);
            break;
        case QKeychain::EntryNotFound:
            end = TJobEnd::NotFound;
            break;
        case QKeychain::CouldNotDeleteEntry:
            end = TJobEnd::Failed;
            break;
        default:
            // No service, one that cannot be reached (the backend reports a missing bus only as
            // an unknown error), or one the person refused to unlock: not asked again this run.
            end = TJobEnd::Unavailable;
            break;
        }
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // Only the job's answer and the timer end the wait; the person's input waits meanwhile.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return end;
}
} // namespace

TKeychainSecretStore::TKeychainSecretStore(const QString& service, int timeoutMs)
    : m_service(service), m_timeoutMs(timeoutMs)
{
}

QString TKeychainSecretStore::Read(const QString& key, bool& found)
{
    found = false;
    if (!m_available)
        return QString();
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    QString secret;
    const TJobEnd end = runJob(job, m_timeoutMs, [&secret](QKeychain::Job* j) {
        secret = static_cast<QKeychain::ReadPasswordJob*>(j)->textData();
    });
    if (end == TJobEnd::Unavailable)
        m_available = false;
    found = end == TJobEnd::Done;
    return found ? secret : QString();
}

bool TKeychainSecretStore::Write(const QString& key, const QString& secret)
{
    if (!m_available)
        return false;
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(secret);
    const TJobEnd end = runJob(job, m_timeoutMs, {});
    if (end == TJobEnd::Unavailable)
        m_available = false;
    return end == TJobEnd::Done;
}

bool TKeychainSecretStore::Remove(const QString& key)
{
    if (!m_available)
        return false;
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    const TJobEnd end = runJob(job, m_timeoutMs, {});
    if (end == TJobEnd::Unavailable)
        m_available = false;
    return end == TJobEnd::Done || end == TJobEnd::NotFound;
}
