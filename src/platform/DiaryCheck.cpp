#include "DiaryCheck.h"
#include "Database.h"
#include "DiaryFile.h"
#include "FbClient.h"

#include <QSqlDriver>
#include <condition_variable>
#include <mutex>
#include <thread>

struct TDiaryCheck::State {
    mutable std::mutex lock;
    std::condition_variable done;
    TOutcome outcome = Running;
    QString message;
    qint64 sessions = -1;
    bool cancelled = false;
    // The worker's attachment while its read runs, for the engine's cancel call; 0 otherwise.
    isc_db_handle attachment = 0;
    std::thread worker;
};

namespace {
isc_db_handle attachmentOf(TDatabase& db)
{
    const QSqlDriver* driver = db.Handle().driver();
    if (!driver)
        return 0;
    const QVariant handle = driver->handle();
    if (!handle.isValid() || handle.metaType().sizeOf() != int(sizeof(isc_db_handle)))
        return 0;
    return *static_cast<const isc_db_handle*>(handle.constData());
}
} // namespace

TDiaryCheck::TDiaryCheck(const QString& path, const QString& userName, const QString& password,
                         std::function<void()> finished)
    : m_state(std::make_shared<State>())
{
    m_state->worker = std::thread([state = m_state, path, userName, password, finished] {
        TOutcome outcome = Passed;
        QString message;
        qint64 sessions = -1;
        try {
            // Connections belong to the thread that made them; this one lives and dies here.
            TDatabase db;
            db.SetDatabaseName(path);
            db.Params() << QStringLiteral("USER_NAME=") + userName;
            if (!password.isEmpty())
                db.Params() << QStringLiteral("PASSWORD=") + password;
            bool stop = false;
            {
                std::lock_guard guard(state->lock);
                stop = state->cancelled;
            }
            if (!stop) {
                db.Open();
                {
                    std::lock_guard guard(state->lock);
                    state->attachment = attachmentOf(db);
                    stop = state->cancelled;
                }
                // A cancel that arrives after the read has ended stays pending on the attachment
                // and would refuse its next call, the detach, leaving the file held by the engine
                // (a diary put in its place would then be read as the old one). Once the read is
                // over no cancel is taken any more.
                const auto release = [&state, &db] {
                    isc_db_handle handle = attachmentOf(db);
                    {
                        std::lock_guard guard(state->lock);
                        state->attachment = 0;
                    }
                    if (const FbClient* fb = FbClient::Instance(); fb && handle != 0) {
                        ISC_STATUS_ARRAY ignored{};
                        fb->cancel_operation(ignored, &handle, fb_cancel_disable);
                    }
                };
                try {
                    if (!stop)
                        sessions = ReadThroughDiary(&db).value(QStringLiteral("TRAININGSESSION"), -1);
                } catch (...) {
                    release();
                    throw;
                }
                release();
            }
            if (stop)
                outcome = Cancelled;
        } catch (const EIBInterBaseError& e) {
            message = e.Message();
            outcome = IsDiaryDamage(message) ? Damaged : Failed;
        } catch (const Exception& e) {
            message = e.Message();
            outcome = Failed;
        }
        {
            std::lock_guard guard(state->lock);
            state->attachment = 0;
            // A read stopped on request says nothing about the file.
            if (state->cancelled && outcome != Passed)
                outcome = Cancelled;
            state->outcome = outcome;
            state->message = message;
            state->sessions = outcome == Passed ? sessions : -1;
        }
        state->done.notify_all();
        if (finished)
            finished();
    });
}

TDiaryCheck::~TDiaryCheck()
{
    Cancel();
    if (m_state->worker.joinable())
        m_state->worker.join();
}

TDiaryCheck::TOutcome TDiaryCheck::Outcome() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->outcome;
}

TDiaryCheck::TOutcome TDiaryCheck::Wait()
{
    std::unique_lock guard(m_state->lock);
    m_state->done.wait(guard, [this] { return m_state->outcome != Running; });
    return m_state->outcome;
}

void TDiaryCheck::Cancel()
{
    std::lock_guard guard(m_state->lock);
    if (m_state->outcome != Running)
        return;
    m_state->cancelled = true;
    // The engine allows this one call on an attachment another thread is using.
    if (m_state->attachment != 0)
        if (const FbClient* fb = FbClient::Instance()) {
            ISC_STATUS_ARRAY status{};
            fb->cancel_operation(status, &m_state->attachment, fb_cancel_raise);
        }
}

QString TDiaryCheck::Message() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->message;
}

qint64 TDiaryCheck::Sessions() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->sessions;
}
