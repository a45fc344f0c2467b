#pragma once

// A graceful end on SIGTERM, SIGINT and SIGHUP: a logout, `kill` or Ctrl+C in a terminal
// closes the program's windows the way their close buttons do, so that what a program writes
// on the way out (Lumetra's settings file) is written and the process ends with status 0.

#include <QObject>

class QSocketNotifier;

namespace desktop {

// Turns the three signals into received() on the thread that created this object, through a
// pipe written by an async-signal-safe handler. Catches them while it lives; one at a time in
// a process. A second delivery of the same signal ends the process at once, as if nothing had
// caught it, so that a program stuck on its way out can still be stopped.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    void readPending();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace desktop
