#pragma once

#include <QString>
#include <functional>
#include <memory>

// The read of every row of every table of a diary that tells a damaged file from a sound one,
// made on a connection of its own in a worker thread so that the diary can be used meanwhile.
// The count of sessions comes with it.
class TDiaryCheck
{
public:
    enum TOutcome {
        Running,
        Passed,    // every row could be read
        Damaged,   // the engine found the file damaged; Message is its reason
        Failed,    // the engine refused for another reason; Message is its reason
        Cancelled, // stopped before the end; nothing is known
    };

    // Starts the read of the diary at path with the login given (a server's diary needs the
    // password, the embedded engine none); finished is called once, in the worker thread, when the
    // outcome is known.
    TDiaryCheck(const QString& path, const QString& userName, const QString& password,
                std::function<void()> finished = {});
    // Stops a read still running and waits for the worker.
    ~TDiaryCheck();
    TDiaryCheck(const TDiaryCheck&) = delete;
    TDiaryCheck& operator=(const TDiaryCheck&) = delete;

    TOutcome Outcome() const;
    // Blocks until the outcome is known.
    TOutcome Wait();
    // Asks the engine to stop the read; the outcome becomes Cancelled unless it was known.
    void Cancel();
    QString Message() const;
    // Rows of the sessions table; -1 until the check has passed.
    qint64 Sessions() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
