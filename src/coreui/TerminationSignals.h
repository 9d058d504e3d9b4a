#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// Turns a request from outside to end the program (SIGTERM when the session ends, SIGINT from
// Ctrl+C in a terminal) into a call on the event loop, where the program can close its diary and
// save its layout. The embedded database engine installs handlers of its own for both signals that
// keep the process running, so this object is made after the engine has started and takes their
// place. One at a time per process; the default handling returns when it goes.
class TTerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TTerminationSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~TTerminationSignals() override;

private:
    void received();

    std::function<void()> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
    bool m_handled = false;
};
