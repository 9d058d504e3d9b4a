#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// What the reading lane and the callers of its statements share: the values it has fetched that no
// caller has taken yet, and how many callers wait for a statement it has not started.
struct TLaneRoom {
    std::mutex Mutex;
    std::condition_variable Changed;
    qsizetype Buffered = 0;
    int Waiters = 0;
};

// The rows of one read statement, fetched by a reading lane while the caller works on the rows
// already there. A lane keeps a bounded number of values ready beyond what the callers took,
// except while a caller waits for a later statement of the same lane, which must not wait behind
// rows nobody takes yet.
class TAheadRows
{
public:
    TAheadRows(QString text, QHash<QString, QVariant> params);
    ~TAheadRows();
    TAheadRows(const TAheadRows&) = delete;
    TAheadRows& operator=(const TAheadRows&) = delete;

    const QString& Text() const { return m_text; }
    const QHash<QString, QVariant>& Params() const { return m_params; }

    // Waits until the statement has run. False when the lane could not run it (no connection of
    // its own, a statement it could not prepare): the caller then runs it itself, which also
    // reports any fault the way a statement of its own would. fields receives the column names
    // in lower case.
    bool WaitStarted(QStringList* fields);
    // The next row's values, one per column, or null after the last row. EIBInterBaseError with
    // the engine's words when the fetch failed after the statement ran.
    const QVariant* NextRow();
    // The caller wants no more rows; a lane still fetching them stops.
    void Cancel();

private:
    friend class TReadLane;
    enum class TState { Queued, Running, Done, Unrun };

    // Lane side.
    void Started(const QStringList& fields);
    // Hands over a chunk of whole rows; waits while the caller is far behind.
    void Deliver(std::vector<QVariant>&& chunk);
    void Finished(const QString& error);
    void NotRun();
    bool Cancelled() const { return m_cancelled.load(); }
    const QString m_text;
    const QHash<QString, QVariant> m_params;
    std::shared_ptr<TLaneRoom> m_room;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    TState m_state = TState::Queued;
    QStringList m_fields;
    int m_columns = 0;
    std::deque<std::vector<QVariant>> m_chunks;
    QString m_error;
    std::atomic<bool> m_cancelled{false};

    // Caller side only.
    std::vector<QVariant> m_current;
    size_t m_position = 0;
};

// A connection of its own to one local diary, in a thread of its own, that runs read statements
// queued by the program's connection and hands their rows over as they come: the engine reads the
// next statement while the program works on the rows of the one before. It reads in one
// transaction per burst of statements and commits it when its queue runs empty. Destruction
// stops the thread and closes the connection.
class TReadLane
{
public:
    TReadLane(QString databaseName, QString user);
    ~TReadLane();
    TReadLane(const TReadLane&) = delete;
    TReadLane& operator=(const TReadLane&) = delete;

    std::shared_ptr<TAheadRows> Queue(const QString& text, const QHash<QString, QVariant>& params);

private:
    void run();

    const QString m_databaseName;
    const QString m_user;
    const std::shared_ptr<TLaneRoom> m_room;
    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::deque<std::shared_ptr<TAheadRows>> m_jobs;
    std::shared_ptr<TAheadRows> m_current;
    bool m_stop = false;
    std::thread m_thread;
};
