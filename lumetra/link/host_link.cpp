#include "link/host_link.h"

#include "link/integer_text.h"
#include "link/link_log.h"
#include "link/native_connect.h"
#include "link/pinger.h"

#include <QSignalBlocker>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>
#include <utility>

namespace lumetra {

namespace {

std::atomic<int> g_runningWorkers{0};

void startDetachedThread(std::function<void()> work)
{
    std::thread(std::move(work)).detach();
}

} // namespace

// One attempt's outcome on its way to the GUI thread. Whoever drops it, the link that applied
// it, the link that shut down before taking it, or the worker that found no link, releases the
// link lock and closes a descriptor nobody took.
class AttemptOutcome
{
public:
    AttemptOutcome(std::binary_semaphore &lock, qintptr descriptor, QString attemptedHost,
                   int attemptedPort)
        : host(std::move(attemptedHost))
        , port(attemptedPort)
        , m_lock(lock)
        , m_descriptor(descriptor)
    {}
    ~AttemptOutcome()
    {
        closeDescriptor(m_descriptor);
        releaseLock();
    }
    AttemptOutcome(const AttemptOutcome &) = delete;
    AttemptOutcome &operator=(const AttemptOutcome &) = delete;

    bool ok() const { return m_descriptor >= 0; }
    qintptr takeDescriptor() { return std::exchange(m_descriptor, -1); }
    void releaseLock()
    {
        if (!std::exchange(m_released, true))
            m_lock.release();
    }

    // Where the attempt went, for the traffic log.
    const QString host;
    const int port;

private:
    std::binary_semaphore &m_lock;
    qintptr m_descriptor = -1;
    bool m_released = false;
};

// What a link and its connect workers share. A worker keeps it alive, so a window closed
// during an attempt leaves the worker nothing dangling to touch.
//
// Every hand-over between the threads goes through the standard library's semaphore and mutex
// rather than Qt's: their synchronisation is header code, so ThreadSanitizer sees it (Qt's
// semaphore and event queue live in a library it does not instrument). For the same reason the
// queued signal that wakes the link on the GUI thread carries nothing: the outcome waits here
// under the mutex, instead of riding in a queued call written on one thread and read on the
// other with only Qt's queue in between.
struct LinkShared
{
    // The link lock: one connect attempt or one liveness tick at a time. A semaphore rather
    // than a mutex because an attempt's lock is taken on the worker thread and handed to the
    // GUI thread with the outcome, which releases it after updating the state.
    std::binary_semaphore lock{1};
    // Guards the two below.
    std::mutex mutex;
    HostLink *receiver = nullptr;
    // An attempt holds the lock until its outcome is applied, so at most one waits here.
    std::unique_ptr<AttemptOutcome> finished;
};

void HostLink::runConnectWorker(std::shared_ptr<LinkShared> shared, bool lockTaken, QString address,
                                int port, int timeoutMs)
{
    if (!lockTaken)
        shared->lock.acquire();
    auto outcome = std::make_unique<AttemptOutcome>(
        shared->lock, connectBlocking(address, port, timeoutMs), address, port);

    // Handing over under the mutex: the link cannot finish shutting down in between. With no
    // link left the outcome is dropped here, which frees the lock and the descriptor.
    {
        const std::lock_guard guard(shared->mutex);
        if (HostLink *receiver = shared->receiver) {
            shared->finished = std::move(outcome);
            emit receiver->attemptFinished(QPrivateSignal());
        }
        outcome.reset();
    }
    shared.reset();
    address = QString();
    g_runningWorkers.fetch_sub(1);
}

HostLink::HostLink(std::shared_ptr<Pinger> pinger, int livenessPeriodMs, QObject *parent)
    : QObject(parent)
    , m_pinger(std::move(pinger))
    , m_shared(std::make_shared<LinkShared>())
    , m_startThread(startDetachedThread)
    , m_socket(new QTcpSocket(this))
    , m_livenessTimer(new QTimer(this))
    , m_runningPeriod(livenessPeriodMs)
{
    if (!m_pinger)
        m_pinger = makeSystemPinger();
    m_shared->receiver = this;
    m_livenessTimer->setObjectName(QStringLiteral("livenessTimer"));
    m_socket->setReadBufferSize(readAheadSize);
    connect(m_socket, &QTcpSocket::readyRead, this, &HostLink::readArrivedData);
    connect(m_socket, &QTcpSocket::disconnected, this, &HostLink::handleSocketClosed);
    connect(m_livenessTimer, &QTimer::timeout, this, &HostLink::runLivenessTick);
    // Emitted on a worker thread; the slot runs on this object's thread.
    connect(this, &HostLink::attemptFinished, this, &HostLink::takeFinishedAttempt,
            Qt::QueuedConnection);
}

HostLink::~HostLink()
{
    shutDown();
}

void HostLink::setEndpoint(const QString &address, const QByteArray &portText)
{
    m_address = address;
    m_port = textToInteger(portText);
}

void HostLink::setThreadStarter(ThreadStarter starter)
{
    m_startThread = starter ? std::move(starter) : ThreadStarter(startDetachedThread);
}

QString HostLink::caption(State state)
{
    switch (state) {
    case State::Disconnected:
        return QStringLiteral("连接");
    case State::Connecting:
        return QStringLiteral("连接中");
    case State::Connected:
        return QStringLiteral("断 开");
    }
    return {};
}

bool HostLink::send(const QByteArray &bytes)
{
    const bool connected = m_socket->state() == QAbstractSocket::ConnectedState;
    const bool sent = connected && m_socket->write(bytes) == bytes.size();
    if (sent)
        m_socket->flush();
    else if (connected)
        qCInfo(lcLink, "%lld bytes not sent: %s", qlonglong(bytes.size()),
               qUtf8Printable(m_socket->errorString()));
    m_traffic.recordNow(sent ? TrafficEntry::Kind::Sent : TrafficEntry::Kind::NotSent, bytes);
    return sent;
}

void HostLink::toggleConnection()
{
    if (m_shutDown)
        return;
    if (m_state == State::Disconnected) {
        setState(State::Connecting);
        emit statusTextChanged(QStringLiteral("状态：正在链接") + m_address +
                               QStringLiteral("主机..."));
        startConnectWorker();
        return;
    }
    disconnectHost();
    m_traffic.recordNow(TrafficEntry::Kind::Disconnected);
    setState(State::Disconnected);
    emit statusTextChanged(QStringLiteral("状态：") + m_address + QStringLiteral("主机离线"));
}

void HostLink::startConnectWorker()
{
    // The attempt goes where the boxes point now; edits made while it runs are for the next.
    const int port = m_port;
    const QString host = m_address;
    m_traffic.recordNow({.kind = TrafficEntry::Kind::ConnectStarted, .host = host, .port = port});
    // Taking the free lock here makes the attempt hold it from the click on, so no tick slips
    // in before the worker thread is running; when another attempt holds it, the worker waits.
    const bool lockTaken = m_shared->lock.try_acquire();
    g_runningWorkers.fetch_add(1);
    try {
        m_startThread(
            [shared = m_shared, lockTaken, host, port, timeoutMs = m_connectTimeoutMs]() mutable {
                runConnectWorker(std::move(shared), lockTaken, std::move(host), port, timeoutMs);
            });
    } catch (const std::exception &error) {
        // The system refused a thread (or the memory for one). No worker means no attempt:
        // it fails as a refused connect does, and the lock it took is free for the next
        // click and the liveness ticks. A lock held by an older attempt stays with it.
        qCWarning(lcLink, "connect worker not started: %s", error.what());
        g_runningWorkers.fetch_sub(1);
        if (lockTaken)
            m_shared->lock.release();
        reportAttempt(false, host, port);
    }
}

void HostLink::takeFinishedAttempt()
{
    if (m_shutDown)
        return;
    std::unique_ptr<AttemptOutcome> outcome;
    {
        const std::lock_guard guard(m_shared->mutex);
        outcome = std::move(m_shared->finished);
    }
    if (outcome)
        finishAttempt(*outcome);
}

void HostLink::finishAttempt(AttemptOutcome &outcome)
{
    // Still under the link lock, which the worker handed over with the outcome.
    if (m_shutDown)
        return;
    disconnectHost();
    bool ok = outcome.ok();
    if (ok) {
        const qintptr descriptor = outcome.takeDescriptor();
        ok = m_socket->setSocketDescriptor(descriptor);
        if (!ok) {
            qCInfo(lcLink, "the connection to %s port %d could not be taken over: %s",
                   qUtf8Printable(outcome.host), outcome.port,
                   qUtf8Printable(m_socket->errorString()));
            closeDescriptor(descriptor);
        }
    }
    reportAttempt(ok, outcome.host, outcome.port);
    outcome.releaseLock();
    runDeferredTick();
}

// An attempt's outcome on caption, status bar and liveness timer. The status names the address
// box as it reads now; the traffic log names where the attempt went.
void HostLink::reportAttempt(bool ok, const QString &attemptedHost, int port)
{
    m_traffic.recordNow(
        {.kind = ok ? TrafficEntry::Kind::Connected : TrafficEntry::Kind::ConnectFailed,
         .host = attemptedHost,
         .port = port});
    const QString host = m_address;
    setState(ok ? State::Connected : State::Disconnected);
    emit statusTextChanged(ok ? QStringLiteral("状态：连接主机") + host + QStringLiteral("成功！")
                              : QStringLiteral("状态：连接主机") + host +
                                    QStringLiteral("失败！请检查IP和端口号。"));
    setLivenessPeriod(ok ? m_runningPeriod : 0);
}

void HostLink::runLivenessTick()
{
    if (m_shutDown)
        return;
    if (!m_shared->lock.try_acquire()) {
        // An attempt holds the lock; waiting here would freeze the window for as long as the
        // system takes to give up on an unreachable host. The tick runs when the attempt ends.
        m_tickDeferred = true;
        return;
    }
    m_tickDeferred = false;
    runTickLocked();
    m_shared->lock.release();
}

void HostLink::runDeferredTick()
{
    if (m_tickDeferred)
        runLivenessTick();
}

void HostLink::runTickLocked()
{
    const QString host = m_address;
    const int replyMs = m_pinger->ping(host, pingTimeoutMs);
    m_traffic.recordNow({.kind = TrafficEntry::Kind::Ping, .host = host, .replyMs = replyMs});
    if (replyMs == -1)
        ++m_failureCount;
    if (m_failureCount > 2) {
        m_failureCount = 0;
        disconnectHost();
        m_traffic.recordNow(TrafficEntry::Kind::WentOffline);
        setState(State::Disconnected);
        emit statusTextChanged(QStringLiteral("状态：主机") + host + QStringLiteral("离线"));
        setLivenessPeriod(0);
    }
}

void HostLink::shutDown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_tickDeferred = false;
    m_livenessTimer->stop();
    {
        const std::lock_guard guard(m_shared->mutex);
        m_shared->receiver = nullptr;
        // An outcome that came too late is dropped, and with it the lock it holds.
        m_shared->finished.reset();
    }
    m_shared.reset();
}

int HostLink::runningConnectWorkers()
{
    return g_runningWorkers.load();
}

void HostLink::disconnectHost()
{
    // Our own disconnect is not the host closing the link.
    const QSignalBlocker blocker(m_socket);
    m_socket->abort();
}

void HostLink::setState(State state)
{
    m_state = state;
    emit stateChanged(state);
}

void HostLink::setLivenessPeriod(int periodMs)
{
    if (periodMs == m_period)
        return;
    m_period = periodMs;
    if (periodMs == 0)
        m_livenessTimer->stop();
    else
        m_livenessTimer->start(periodMs);
}

// One piece per call; what is left waits for the next turn of the event loop, so that paint
// events, timers and the user's input come in between the pieces of a flood.
void HostLink::readArrivedData()
{
    const qint64 take = readChunkSize(m_socket->bytesAvailable());
    if (take == 0)
        return;
    const QByteArray bytes = m_socket->read(take);
    if (m_socket->bytesAvailable() > 0 && !m_readQueued) {
        m_readQueued = true;
        QMetaObject::invokeMethod(this, &HostLink::readQueuedData, Qt::QueuedConnection);
    }
    if (!bytes.isEmpty()) {
        m_traffic.recordNow(TrafficEntry::Kind::Received, bytes);
        emit dataArrived(bytes);
    }
}

void HostLink::readQueuedData()
{
    m_readQueued = false;
    readArrivedData();
}

void HostLink::handleSocketClosed()
{
    m_traffic.recordNow(TrafficEntry::Kind::ClosedByHost);
    setState(State::Disconnected);
    emit closedByHost();
}

} // namespace lumetra
