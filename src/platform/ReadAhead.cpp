/*
 * Runs read statements on a worker thread with its own database connection and passes their rows
 * to callers in chunks. TReadLane::Queue puts a TAheadRows on the lane's queue. run() takes jobs
 * in order and calls Started, then Deliver for each chunk, then Finished, or NotRun when it cannot
 * run the job. The caller waits in WaitStarted and pulls rows with NextRow. Each job's mutex
 * guards its state and chunks, while the TLaneRoom shared by a lane's jobs counts buffered values
 * and waiting callers, so the thread pauses when it is far ahead.
 */
#include "ReadAhead.h"
#include "Database.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>


namespace {
// Rows handed over at a time: few enough that the caller starts early, enough that the handing
// over costs nothing next to the rows.
constexpr int ChunkRows = 256;
// Values the lane keeps ready beyond what the callers took: some thousands of a search's rows,
// enough to keep ahead of the caller, so a large result is never held twice.
constexpr qsizetype AheadValues = 64 * 1024;

// Numbers the lanes' connection names so that every lane has its own name in Qt's connection
// registry, even when lanes start on several threads at once.
QAtomicInt g_laneCounter;
} // namespace

TAheadRows::TAheadRows(QString text, QHash<QString, QVariant> params)
    : m_text(std::move(text)), m_params(std::move(params))
{
}

bool TAheadRows::WaitStarted(QStringList* fields)
{
    std::unique_lock lock(m_mutex);
    // Only a job still Queued needs to wait; Running, Done and Unrun answer at once.
    if (m_state == TState::Queued) {
        // A lane waiting for room in an earlier statement's rows must not wait while this caller
        // waits for this one.
        lock.unlock();
        {
            // No path holds m_mutex and the room lock together, so this one releases m_mutex
            // first. Counting this caller as a waiter lets a Deliver of an earlier job, blocked on
            // AheadValues, return so the lane can reach this job.
            std::lock_guard room(m_room->Mutex);
            ++m_room->Waiters;
        }
        m_room->Changed.notify_all();
        lock.lock();
        m_changed.wait(lock, [this] { return m_state != TState::Queued; });
        lock.unlock();
        {
            std::lock_guard room(m_room->Mutex);
            --m_room->Waiters;
        }
        lock.lock();
    }
    // A job that failed partway still counts as started and reports its error from NextRow.
    if (m_state == TState::Unrun)
        return false;
    if (fields)
        *fields = m_fields;
    return true;
}

const QVariant* TAheadRows::NextRow()
{
    // Lock-free fast path, since m_current and m_position are only touched by the caller. Rows lie
    // flat, m_columns values each: with 3 columns the second row starts at index 3.
    if (m_position < m_current.size()) {
        const QVariant* row = m_current.data() + m_position;
        m_position += size_t(m_columns);
        return row;
    }
    std::unique_lock lock(m_mutex);
    // Chunks queued before Done are still handed out, so an error surfaces only after they are all
    // taken.
    m_changed.wait(lock, [this] { return !m_chunks.empty() || m_state != TState::Running; });
    if (m_chunks.empty()) {
        if (!m_error.isEmpty())
            throw EIBInterBaseError(m_error);
        // Clearing keeps later calls on this path, so they return null again.
        m_current.clear();
        m_position = 0;
        return nullptr;
    }
    m_current = std::move(m_chunks.front());
    m_chunks.pop_front();
    lock.unlock();
    {
        std::lock_guard room(m_room->Mutex);
        // Taking the chunk frees its values from the lane's budget, and the notify lets a blocked
        // Deliver go on.
        m_room->Buffered -= qsizetype(m_current.size());
    }
    m_room->Changed.notify_all();
    if (m_columns <= 0 || m_current.empty())
        return nullptr;
    // The first row is returned now, so the position starts one row in.
    m_position = size_t(m_columns);
    return m_current.data();
}

TAheadRows::~TAheadRows()
{
    // Gives any still-buffered values back to the lane's room so that later jobs are not held back
    // by them.
    Cancel();
}

void TAheadRows::Cancel()
{
    qsizetype dropped = 0;
    {
        std::lock_guard lock(m_mutex);
        // Set under m_mutex, so a Deliver that checks it afterwards discards its chunk instead of
        // queueing it.
        m_cancelled = true;
        for (const std::vector<QVariant>& chunk : m_chunks)
            dropped += qsizetype(chunk.size());
        m_chunks.clear();
    }
    // A job that Queue never gave a room has nothing to give back.
    if (!m_room)
        return;
    {
        std::lock_guard room(m_room->Mutex);
        m_room->Buffered -= dropped;
    }
    // Wakes a Deliver of this job blocked on the room, whose predicate reads m_cancelled.
    m_room->Changed.notify_all();
}

void TAheadRows::Started(const QStringList& fields)
{
    {
        std::lock_guard lock(m_mutex);
        m_fields = fields;
        m_columns = int(fields.size());
        m_state = TState::Running;
    }
    m_changed.notify_all();
}

void TAheadRows::Deliver(std::vector<QVariant>&& chunk)
{
    const qsizetype values = qsizetype(chunk.size());
    {
        std::lock_guard lock(m_mutex);
        if (m_cancelled)
            return; // nobody takes them
        m_chunks.push_back(std::move(chunk));
    }
    m_changed.notify_all();
    // Blocks the lane thread while the lane's jobs together buffer AheadValues or more, unless
    // this job was cancelled or a caller waits for a later job. With 4 columns a chunk is 1024
    // values, so after 64 unread chunks the lane waits.
    std::unique_lock room(m_room->Mutex);
    m_room->Buffered += values;
    m_room->Changed.wait(room, [this] {
        return m_room->Buffered < AheadValues || m_cancelled.load() || m_room->Waiters > 0;
    });
}

void TAheadRows::Finished(const QString& error)
{
    {
        std::lock_guard lock(m_mutex);
        // An empty error means the rows ended normally.
        m_error = error;
        m_state = TState::Done;
    }
    m_changed.notify_all();
}

void TAheadRows::NotRun()
{
    {
        std::lock_guard lock(m_mutex);
        m_state = TState::Unrun;
    }
    m_changed.notify_all();
}

TReadLane::TReadLane(QString databaseName, QString user)
    : m_databaseName(std::move(databaseName)), m_user(std::move(user)), m_room(std::make_shared<TLaneRoom>())
{
    // The thread starts here, so every member run() reads is initialised before it; m_thread is
    // declared last.
    m_thread = std::thread([this] { run(); });
}

TReadLane::~TReadLane()
{
    std::shared_ptr<TAheadRows> current;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        for (const auto& job : m_jobs) {
            // Marking queued jobs Unrun wakes any caller in WaitStarted, which then runs the
            // statement itself.
            job->Cancel();
            job->NotRun();
        }
        m_jobs.clear();
        current = m_current;
    }
    if (current)
        current->Cancel();
    m_queued.notify_all();
    m_thread.join();
}

std::shared_ptr<TAheadRows> TReadLane::Queue(const QString& text, const QHash<QString, QVariant>& params)
{
    auto job = std::make_shared<TAheadRows>(text, params);
    // All jobs of a lane share its room, so the read-ahead budget is per lane, not per statement.
    job->m_room = m_room;
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(job);
    }
    m_queued.notify_all();
    return job;
}

void TReadLane::run()
{
    const QString name = QStringLiteral("kvistra-lane-%1").arg(g_laneCounter.fetchAndAddRelaxed(1));
    {
        // The database handle lives in this block so it is gone before removeDatabase below, which
        // needs the connection out of use.
        QSqlDatabase db;
        bool inTransaction = false;
        for (;;) {
            std::shared_ptr<TAheadRows> job;
            {
                std::unique_lock lock(m_mutex);
                if (m_jobs.empty() && inTransaction) {
                    // The burst is over: its snapshot goes, so the engine can collect what it kept.
                    lock.unlock();
                    db.commit();
                    inTransaction = false;
                    lock.lock();
                }
                m_queued.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
                if (m_stop)
                    break;
                job = m_jobs.front();
                m_jobs.pop_front();
                // m_current lets the destructor cancel the job being run.
                m_current = job;
            }
            // A job cancelled while still queued is not run.
            if (job->Cancelled()) {
                job->NotRun();
            } else {
                if (!db.isValid()) {
                    db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
                    db.setDatabaseName(m_databaseName);
                    db.setUserName(m_user);
                    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
                }
                // A failed open is tried again on the next job.
                if (!db.isOpen())
                    db.open();
                // One transaction serves every job of a burst until the queue empties.
                if (db.isOpen() && !inTransaction)
                    inTransaction = db.transaction();
                if (!inTransaction) {
                    job->NotRun();
                } else {
                    QSqlQuery q(db);
                    q.setForwardOnly(true);
                    bool ran = q.prepare(job->Text());
                    if (ran) {
                        for (auto it = job->Params().cbegin(); it != job->Params().cend(); ++it)
                            q.bindValue(QLatin1Char(':') + it.key(), it.value());
                        ran = q.exec();
                    }
                    if (!ran) {
                        job->NotRun();
                    } else {
                        const QSqlRecord record = q.record();
                        const int columns = record.count();
                        QStringList fields;
                        for (int i = 0; i < columns; ++i)
                            fields << record.fieldName(i).toLower();
                        job->Started(fields);
                        std::vector<QVariant> chunk;
                        chunk.reserve(size_t(ChunkRows * columns));
                        int rows = 0;
                        // Checking Cancelled between rows stops the fetch soon after a caller
                        // gives up.
                        while (!job->Cancelled() && q.next()) {
                            for (int i = 0; i < columns; ++i)
                                chunk.push_back(q.value(i));
                            if (++rows == ChunkRows) {
                                job->Deliver(std::move(chunk));
                                // A moved-from vector's state is unspecified, so it is reset
                                // before reserving again.
                                chunk = {};
                                chunk.reserve(size_t(ChunkRows * columns));
                                rows = 0;
                            }
                        }
                        // The driver reports the end of the rows and a failed fetch alike; only
                        // the error tells them apart.
                        const QSqlError error = q.lastError();
                        if (!chunk.empty())
                            job->Deliver(std::move(chunk));
                        // A cancelled job reports no error, since its caller no longer reads.
                        job->Finished(error.isValid() && !job->Cancelled() ? DriverErrorText(error) : QString());
                    }
                }
            }
            std::lock_guard lock(m_mutex);
            m_current.reset();
        }
        if (db.isValid()) {
            // A transaction still open at stop is rolled back, not committed.
            if (inTransaction)
                db.rollback();
            db.close();
        }
    }
    if (QSqlDatabase::contains(name))
        QSqlDatabase::removeDatabase(name);
}
