#pragma once

// The TCP link to the host controller: the host client socket, the connect worker that opens
// it on a thread of its own, and the liveness check that pings the host while the link is up.

#include "link/traffic_log.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>

class QTcpSocket;
class QTimer;

namespace lumetra {

class Pinger;
struct LinkShared;
class AttemptOutcome;

class HostLink : public QObject
{
    Q_OBJECT

public:
    // The link state, shown as the connect button's caption.
    enum class State { Disconnected, Connecting, Connected };

    // Runs one connect worker on a thread of its own; throws (std::system_error, as
    // std::thread does) when the system refuses a thread.
    using ThreadStarter = std::function<void(std::function<void()> work)>;

    static constexpr int defaultLivenessPeriodMs = 3000;
    // How long a connect attempt waits for the host to answer before it fails: what the
    // installers know from the system the tool was first made for (Linux would wait over two
    // minutes, and the next attempt with it, under the link lock).
    static constexpr int connectTimeoutMs = 21000;
    static constexpr int pingTimeoutMs = 1000;
    // The most one data arrival hands over, but for the byte below. A flood is read in pieces
    // of this size with the event loop running between them, so no arrival holds the window up
    // for long.
    static constexpr qint64 readChunkLimit = 64 * 1024;
    // How many of the bytes waiting in the socket one data arrival takes: all of them up to
    // readChunkLimit, and all of them also when that would leave a single byte behind, which
    // would reach the receive path as a piece of one byte and could be read as a message of
    // its own.
    static constexpr qint64 readChunkSize(qint64 available)
    {
        if (available <= 0)
            return 0;
        const qint64 take = std::min(available, readChunkLimit);
        return available - take == 1 ? available : take;
    }
    // What the socket keeps read ahead of the window; beyond it the host waits (TCP flow
    // control) instead of the data piling up in memory.
    static constexpr qint64 readAheadSize = 1024 * 1024;

    // livenessPeriodMs is the period of the liveness timer while it runs. Without a pinger the
    // system's ICMP echo is used.
    explicit HostLink(std::shared_ptr<Pinger> pinger,
                      int livenessPeriodMs = defaultLivenessPeriodMs, QObject *parent = nullptr);
    ~HostLink() override;

    // The host as the window shows it: the address box's dotted text and the port box's text
    // (GBK), of which a connect takes the leading digits. The window hands both over whenever
    // either changes; a connect attempt, a ping and the status texts use the last ones given.
    void setEndpoint(const QString &address, const QByteArray &portText);

    // How connect workers are started: a detached std::thread unless replaced (an empty
    // starter restores that).
    void setThreadStarter(ThreadStarter starter);

    // The time-out of the attempts started from now on; connectTimeoutMs unless replaced.
    void setConnectTimeout(int timeoutMs) { m_connectTimeoutMs = timeoutMs; }

    State state() const { return m_state; }
    // "连接", "连接中" or "断 开".
    static QString caption(State state);

    // Writes every byte raw. False, and nothing sent, without a connection.
    bool send(const QByteArray &bytes);

    // What went over the link and what happened to it since start: every send (also one that
    // found no connection), every arrival, the connect attempts and their outcomes, the
    // disconnects and every ping.
    TrafficLog &trafficLog() { return m_traffic; }
    const TrafficLog &trafficLog() const { return m_traffic; }

    // 0 while the liveness timer is stopped.
    int livenessPeriod() const { return m_period; }
    int pingFailureCount() const { return m_failureCount; }

    // The connect button: connects when the state is Disconnected, disconnects otherwise.
    void toggleConnection();

    // One liveness tick, as the timer runs it. While a connect attempt holds the link lock
    // the tick is deferred (the event loop keeps running) and runs once the attempt is over.
    void runLivenessTick();

    // The window is going away: the link lock is given up, the timer stops, and a connect
    // attempt still under way no longer reaches this object.
    void shutDown();

    // Connect workers still running in this process (they outlive their link when the window
    // closes during an attempt).
    static int runningConnectWorkers();

signals:
    void stateChanged(lumetra::HostLink::State state);
    void statusTextChanged(const QString &text);
    // A run of bytes from the host, at least one and as many as readChunkSize() takes; no
    // message boundaries.
    void dataArrived(const QByteArray &bytes);
    void closedByHost();
    // A connect worker has left its attempt's outcome in the shared state (emitted on the
    // worker's thread).
    void attemptFinished(QPrivateSignal);

private:
    static void runConnectWorker(std::shared_ptr<LinkShared> shared, bool lockTaken,
                                 QString address, int port, int timeoutMs);
    void startConnectWorker();
    void takeFinishedAttempt();
    void finishAttempt(AttemptOutcome &outcome);
    void reportAttempt(bool ok, const QString &host, int port);
    void runTickLocked();
    void runDeferredTick();
    void disconnectHost();
    void setState(State state);
    void setLivenessPeriod(int periodMs);
    void readArrivedData();
    void readQueuedData();
    void handleSocketClosed();

    std::shared_ptr<Pinger> m_pinger;
    std::shared_ptr<LinkShared> m_shared;
    QString m_address;
    int m_port = 0;
    ThreadStarter m_startThread;
    TrafficLog m_traffic;
    QTcpSocket *m_socket = nullptr;
    QTimer *m_livenessTimer = nullptr;
    State m_state = State::Disconnected;
    int m_runningPeriod = defaultLivenessPeriodMs;
    int m_connectTimeoutMs = connectTimeoutMs;
    int m_period = 0;
    int m_failureCount = 0;
    bool m_tickDeferred = false;
    bool m_shutDown = false;
    bool m_readQueued = false;
};

} // namespace lumetra
