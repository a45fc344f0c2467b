/*
 * Tests HostLink, which connects to a host on a worker thread, passes raw bytes both ways, and
 * pings the host on a liveness timer until a third counted failure takes it offline. LinkFixture
 * sets a link up as the window does, with a ScriptedPinger whose replies each test chooses (-1
 * counts as a failed ping) and a period so long that ticks come only from runLivenessTick. A
 * QTcpServer made in init answers attempts, and HangingListener holds an attempt open until it is
 * released or refused. Status texts are read from a spy on statusTextChanged, and traffic is read
 * from the link's log.
 */
#include "link/host_link.h"
#include "link/native_connect.h"
#include "support/link_test_support.h"
#include "support/log_capture.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <memory>
#include <system_error>

using lumetra::HostLink;
using lumetra::TrafficEntry;
using lumetra::TrafficLog;
using lumetra::test::HangingListener;
using lumetra::test::LogCapture;
using lumetra::test::ScriptedPinger;
using State = HostLink::State;
using Kind = TrafficEntry::Kind;

namespace {

// Long enough that no tick comes from the timer during a test: ticks are run by hand.
constexpr int handDrivenPeriod = 600000;
// The longest any wait on a connect attempt may take; waits that cover two workers double it.
constexpr int attemptTimeoutMs = 15000;

// Texts for the default address: connectingText right after a click, connectedText once connected,
// disconnectedText after a click ends a connection or attempt, offlineText after the third failed
// ping.
const QString host = QStringLiteral("127.0.0.1");
const QString connectingText = QStringLiteral("状态：正在链接127.0.0.1主机...");
const QString connectedText = QStringLiteral("状态：连接主机127.0.0.1成功！");
const QString disconnectedText = QStringLiteral("状态：127.0.0.1主机离线");
const QString offlineText = QStringLiteral("状态：主机127.0.0.1离线");

// A system that has no thread to give, as std::thread reports it.
void refuseThread(std::function<void()>)
{
    // Given to setThreadStarter, it throws where the link would start a worker. The tests then
    // expect a "worker not started" warning and an attempt that fails at once.
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                            "thread refused");
}

// Built from the attempt's address, so the empty-address row expects the text with nothing between
// its two halves.
QString failedText(const QString &address)
{
    return QStringLiteral("状态：连接主机") + address + QStringLiteral("失败！请检查IP和端口号。");
}

// The log's entries from serial on.
QList<TrafficEntry> entriesFrom(const TrafficLog &log, qint64 serial)
{
    QList<TrafficEntry> entries;
    // Serials run from the one given up to endSerial, exclusive; the tests pass 0 to take a fresh
    // link's whole log.
    for (; serial < log.endSerial(); ++serial)
        entries << log.at(serial);
    return entries;
}

// A link as the window sets it up, with the address and port texts a test can change.
struct LinkFixture
{
    explicit LinkFixture(int period = handDrivenPeriod)
        : pinger(std::make_shared<ScriptedPinger>())
        , link(std::make_unique<HostLink>(pinger, period))
        , statusSpy(link.get(), &HostLink::statusTextChanged)
    {
        link->setEndpoint(address, portText);
    }

    // As the window does on every edit of its boxes.
    void setAddress(const QString &text)
    {
        // Both texts go to the link on every change, not just the one edited.
        address = text;
        link->setEndpoint(address, portText);
    }
    void setPortText(const QByteArray &text)
    {
        portText = text;
        link->setEndpoint(address, portText);
    }

    QString status() const
    {
        // Empty before the link has emitted any status; otherwise the first argument of the latest
        // statusTextChanged.
        return statusSpy.isEmpty() ? QString() : statusSpy.last().first().toString();
    }
    QTimer *timer() const
    {
        // The liveness timer is found by its object name among the link's direct children only.
        return link->findChild<QTimer *>(QStringLiteral("livenessTimer"),
                                         Qt::FindDirectChildrenOnly);
    }

    // Shared with the link, so the test can script replies and later read the calls, addresses and
    // time-outs the link used.
    std::shared_ptr<ScriptedPinger> pinger;
    std::unique_ptr<HostLink> link;
    QSignalSpy statusSpy;
    QString address = host;
    QByteArray portText;
};

} // namespace

class TestHostLink : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void connectsAndCarriesRawBytes();
    void failedConnect_data();
    void failedConnect();
    void failedConnectLogsWhy_data();
    void failedConnectLogsWhy();
    void clickDuringAttemptDisconnectsAndAttemptStillReports();
    void unansweredAttemptFailsAtItsTimeOut();
    void readChunkSize_data();
    void readChunkSize();
    void floodArrivesInBoundedPieces();
    void hostClosingOnlyChangesState();
    void offlineAfterThirdCountedFailure_data();
    void offlineAfterThirdCountedFailure();
    void failureCountSurvivesDisconnectAndReconnect();
    void ticksGoOnAfterManualDisconnect();
    void timerDrivesTicksUntilOffline();
    void samePeriodKeepsTimerRunning();
    void tickDuringAttemptRunsAfterItWithoutBlocking();
    void linkGoneDuringAttempt_data();
    void linkGoneDuringAttempt();
    void refusedWorkerThreadFailsTheAttempt();
    void refusedWorkerThreadLeavesOlderAttemptItsLock();
    void trafficLogNamesWhereEachAttemptWent();

private:
    // Connects the fixture's link to m_server and returns the host's side of the connection.
    QTcpSocket *connectToServer(LinkFixture &fixture);

    // Made afresh by init for every test and destroyed in cleanup, so each test has its own
    // listening port.
    std::unique_ptr<QTcpServer> m_server;
};

void TestHostLink::init()
{
    m_server = std::make_unique<QTcpServer>();
    // With no port given, listen picks a free one on the loopback, which serverPort then reports.
    QVERIFY(m_server->listen(QHostAddress::LocalHost));
}

void TestHostLink::cleanup()
{
    m_server.reset();
    // No worker of one test may run into the next.
    QTRY_COMPARE_WITH_TIMEOUT(HostLink::runningConnectWorkers(), 0, attemptTimeoutMs);
}

QTcpSocket *TestHostLink::connectToServer(LinkFixture &fixture)
{
    // Points the link at the server and clicks. The attempt runs on a worker, so the wait ends
    // when the state leaves Connecting.
    fixture.setPortText(QByteArray::number(m_server->serverPort()));
    fixture.link->toggleConnection();
    // Null if the attempt is still running after the time-out, or ended in any state but
    // Connected.
    if (!QTest::qWaitFor([&] { return fixture.link->state() != State::Connecting; },
                         attemptTimeoutMs) ||
        fixture.link->state() != State::Connected)
        return nullptr;
    // The accepted connection may already be queued, and waitForNewConnection would then wait for
    // another one, so the queue is checked first.
    if (!m_server->hasPendingConnections() && !m_server->waitForNewConnection(attemptTimeoutMs))
        return nullptr;
    return m_server->nextPendingConnection();
}

void TestHostLink::connectsAndCarriesRawBytes()
{
    LinkFixture fixture;
    QSignalSpy stateSpy(fixture.link.get(), &HostLink::stateChanged);
    // Sending before any connection fails.
    QVERIFY(!fixture.link->send(QByteArrayLiteral("\xE0")));

    fixture.setPortText(QByteArray::number(m_server->serverPort()));
    fixture.link->toggleConnection();
    // toggleConnection changes the state at once; the connect itself finishes later on the worker.
    QCOMPARE(fixture.link->state(), State::Connecting);
    QCOMPARE(HostLink::caption(fixture.link->state()), QStringLiteral("连接中"));
    QCOMPARE(fixture.status(), connectingText);
    // The period stays 0 until a connection succeeds; it then takes the fixture's period and the
    // timer starts.
    QCOMPARE(fixture.link->livenessPeriod(), 0);

    QTRY_COMPARE_WITH_TIMEOUT(fixture.link->state(), State::Connected, attemptTimeoutMs);
    QCOMPARE(HostLink::caption(State::Connected), QStringLiteral("断 开"));
    // Exactly two state changes: Connecting, then Connected.
    QCOMPARE(stateSpy.size(), 2);
    QCOMPARE(fixture.status(), connectedText);
    QCOMPARE(fixture.link->livenessPeriod(), handDrivenPeriod);
    QVERIFY(fixture.timer()->isActive());

    QVERIFY(m_server->hasPendingConnections() || m_server->waitForNewConnection(attemptTimeoutMs));
    std::unique_ptr<QTcpSocket> hostSide(m_server->nextPendingConnection());

    // Every byte value goes out as it is, without framing.
    QByteArray frame;
    // All 256 byte values, from 0 upwards, in one send.
    for (int value = 0; value < 256; ++value)
        frame.append(char(value));
    QVERIFY(fixture.link->send(frame));
    QByteArray received;
    // TCP may deliver the frame over several reads, so each retry appends what has come until it
    // is all there.
    QTRY_VERIFY((received += hostSide->readAll()).size() >= frame.size());
    QCOMPARE(received, frame);

    // The host's bytes arrive as runs of at least one byte that join up to what it sent.
    QSignalSpy arrivals(fixture.link.get(), &HostLink::dataArrived);
    const QByteArray reply = QByteArrayLiteral("\x12\xAB\x00\x01");
    // One byte per write, each flushed, so the link may see separate arrivals or joined ones. Only
    // the order and the absence of empty arrivals are required.
    for (qsizetype i = 0; i < reply.size(); ++i) {
        hostSide->write(reply.mid(i, 1));
        hostSide->flush();
    }
    QByteArray joined;
    // The spy keeps every arrival, so each retry rebuilds joined from all of them.
    QTRY_VERIFY([&] {
        joined.clear();
        for (const QList<QVariant> &arrival : arrivals)
            joined += arrival.first().toByteArray();
        return joined.size() >= reply.size();
    }());
    QCOMPARE(joined, reply);
    for (const QList<QVariant> &arrival : arrivals)
        QVERIFY(!arrival.first().toByteArray().isEmpty());
}

void TestHostLink::failedConnect_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("portText");

    // A port that was just free: nothing listens there.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const QByteArray closedPort = QByteArray::number(probe.serverPort());
    probe.close();

    QTest::newRow("refused") << host << closedPort;
    // Converted with toInt, "abc" becomes port 0 and "70000" stays 70000. Both attempts fail, and
    // the log names those numbers.
    QTest::newRow("port without digits") << host << QByteArray("abc");
    QTest::newRow("port above 65535") << host << QByteArray("70000");
    QTest::newRow("empty address") << QString() << closedPort;
}

void TestHostLink::failedConnect()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, portText);

    LinkFixture fixture;
    fixture.setAddress(address);
    fixture.setPortText(portText);
    // Captures only what is logged from here on, that is, the attempt's lines.
    const LogCapture log;
    fixture.link->toggleConnection();
    QCOMPARE(fixture.link->state(), State::Connecting);
    // The attempt fails on its worker, so the state reads Connecting first and reaches
    // Disconnected later.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.link->state(), State::Disconnected, attemptTimeoutMs);
    QCOMPARE(fixture.status(), failedText(address));
    // The worker's reason reaches the log from the worker's thread.
    const QStringList logged = log.lines("lumetra.link", QtInfoMsg);
    // Exactly one info line in lumetra.link, naming the address and the port as toInt gives it,
    // for example port 0 for "abc".
    QVERIFY2(logged.size() == 1 &&
                 logged.first().startsWith(QStringLiteral("connect to %1 port %2 failed: ")
                                               .arg(address)
                                               .arg(QString::fromLatin1(portText).toInt())),
             qPrintable(log.all()));
    // A failed attempt leaves the period at 0 and the timer stopped.
    QCOMPARE(fixture.link->livenessPeriod(), 0);
    QVERIFY(!fixture.timer()->isActive());
    // This refused send becomes the third log entry, NotSent with its one byte.
    QVERIFY(!fixture.link->send(QByteArrayLiteral("\xE0")));

    // The log names the attempt's address and the port as it was converted.
    const QList<TrafficEntry> entries = entriesFrom(fixture.link->trafficLog(), 0);
    QCOMPARE(entries.size(), 3);
    const int port = QString::fromLatin1(portText).toInt();
    QCOMPARE(entries[0].kind, Kind::ConnectStarted);
    QCOMPARE(entries[1].kind, Kind::ConnectFailed);
    // Both entries of the attempt carry the endpoint that attempt used.
    for (const TrafficEntry &attempt : {entries[0], entries[1]}) {
        QCOMPARE(attempt.host, address);
        QCOMPARE(attempt.port, port);
    }
    QCOMPARE(entries[2].kind, Kind::NotSent);
    QCOMPARE(entries[2].bytes, QByteArrayLiteral("\xE0"));
}

void TestHostLink::failedConnectLogsWhy_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("reason");

    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const int closedPort = probe.serverPort();
    probe.close();

    // For a refused port, the reason is the system's own text for ECONNREFUSED.
    QTest::newRow("refused") << host << closedPort << qt_error_string(ECONNREFUSED);
    // Port 0 and port 70000 fail with the same range reason.
    QTest::newRow("port 0") << host << 0 << QStringLiteral("the port is outside 1 to 65535");
    QTest::newRow("port above 65535")
        << host << 70000 << QStringLiteral("the port is outside 1 to 65535");
    // An empty text fails as not dotted IPv4, and so does a name such as localhost.
    QTest::newRow("empty address")
        << QString() << 8081 << QStringLiteral("not a dotted IPv4 address");
    QTest::newRow("host name") << QStringLiteral("localhost") << 8081
                               << QStringLiteral("not a dotted IPv4 address");
    // Filled in by the test: the listener that never answers.
    QTest::newRow("no answer") << host << -1 << QStringLiteral("no answer within 200 ms");
}

// The status bar only says that an attempt failed; the developer log says why, once.
void TestHostLink::failedConnectLogsWhy()
{
    QFETCH(QString, address);
    QFETCH(int, port);
    QFETCH(QString, reason);

    HangingListener hanging;
    // -1 marks the row whose port comes from the listener that never answers.
    if (port < 0) {
        QVERIFY(hanging.isValid());
        port = hanging.port();
    }
    const LogCapture log;
    // connectBlocking runs on this thread with a 200 ms time-out, the figure the no-answer reason
    // names, and -1 means it failed.
    QCOMPARE(lumetra::connectBlocking(address, port, 200), -1);
    QCOMPARE(
        log.lines("lumetra.link", QtInfoMsg),
        QStringList{
            QStringLiteral("connect to %1 port %2 failed: %3").arg(address).arg(port).arg(reason)});
}

void TestHostLink::clickDuringAttemptDisconnectsAndAttemptStillReports()
{
    HangingListener hanging;
    QVERIFY(hanging.isValid());
    LinkFixture fixture;
    fixture.setPortText(QByteArray::number(hanging.port()));

    fixture.link->toggleConnection();
    QCOMPARE(fixture.link->state(), State::Connecting);
    // A second click while Connecting disconnects at once and shows the disconnected text, without
    // ending the worker.
    fixture.link->toggleConnection();
    QCOMPARE(fixture.link->state(), State::Disconnected);
    QCOMPARE(fixture.status(), disconnectedText);

    // The attempt goes on and, when it ends, shows its own outcome.
    hanging.release();
    // The released attempt still connects the link and shows connected, though the click had ended
    // it.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.link->state(), State::Connected, attemptTimeoutMs);
    QCOMPARE(fixture.status(), connectedText);
    QCOMPARE(fixture.link->livenessPeriod(), handDrivenPeriod);
}

// A host that never completes the handshake: the attempt fails at its time-out with the
// connect-failed text, and hands the link lock to the attempt that waited for it.
void TestHostLink::unansweredAttemptFailsAtItsTimeOut()
{
    HangingListener hanging;
    QVERIFY(hanging.isValid());
    LinkFixture fixture;
    // A 300 ms time-out lets the unanswered attempt end within the test.
    fixture.link->setConnectTimeout(300);
    fixture.setPortText(QByteArray::number(hanging.port()));
    // The first click starts the unanswered attempt and the second disconnects. The third, to the
    // answering server, starts a second worker that waits for the lock the first holds.
    fixture.link->toggleConnection();
    fixture.link->toggleConnection();
    // The next attempt goes to a host that answers, once the unanswered one lets go of the lock.
    fixture.setPortText(QByteArray::number(m_server->serverPort()));
    fixture.link->toggleConnection();
    QCOMPARE(HostLink::runningConnectWorkers(), 2);

    // The first attempt times out and shows its failed text, then the second connects: five
    // statuses and five log entries, in that order.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.link->state(), State::Connected, attemptTimeoutMs);
    QStringList statuses;
    for (const QList<QVariant> &status : fixture.statusSpy)
        statuses << status.first().toString();
    QCOMPARE(statuses, QStringList({connectingText, disconnectedText, connectingText,
                                    failedText(host), connectedText}));
    const QList<TrafficEntry> entries = entriesFrom(fixture.link->trafficLog(), 0);
    QList<Kind> kinds;
    for (const TrafficEntry &entry : entries)
        kinds << entry.kind;
    QCOMPARE(kinds, QList<Kind>({Kind::ConnectStarted, Kind::Disconnected, Kind::ConnectStarted,
                                 Kind::ConnectFailed, Kind::Connected}));
    // The failed entry names the hanging port and the connected entry the server's, each the port
    // of its own attempt.
    QCOMPARE(entries[3].port, int(hanging.port()));
    QCOMPARE(entries[4].port, int(m_server->serverPort()));

    // Nothing holds the lock now: a tick runs at once.
    fixture.pinger->script({1});
    fixture.link->runLivenessTick();
    QCOMPARE(fixture.pinger->calls(), 1);
}

void TestHostLink::readChunkSize_data()
{
    QTest::addColumn<qint64>("available");
    QTest::addColumn<qint64>("taken");

    constexpr qint64 limit = 64 * 1024;
    QCOMPARE(HostLink::readChunkLimit, limit);
    QTest::newRow("nothing waiting") << qint64(0) << qint64(0);
    QTest::newRow("one byte") << qint64(1) << qint64(1);
    QTest::newRow("two bytes") << qint64(2) << qint64(2);
    QTest::newRow("one short of the limit") << limit - 1 << limit - 1;
    QTest::newRow("the limit") << limit << limit;
    // One byte over is taken along, giving limit + 1, rather than leaving one byte to arrive
    // alone.
    QTest::newRow("one over: the lone byte comes along") << limit + 1 << limit + 1;
    // Two over takes the limit and leaves two bytes, which a later read takes together.
    QTest::newRow("two over: two bytes stay") << limit + 2 << limit;
    QTest::newRow("three over") << limit + 3 << limit;
    // 2 * limit + 1 takes the limit and leaves limit + 1, which by the row above the next call
    // takes whole.
    QTest::newRow("twice the limit and one") << 2 * limit + 1 << limit;
    QTest::newRow("the read-ahead buffer full") << HostLink::readAheadSize << limit;
}

// What one data arrival takes of the bytes waiting: never more than the limit, except that no
// single byte is left behind to arrive as a piece of its own.
void TestHostLink::readChunkSize()
{
    QFETCH(qint64, available);
    QFETCH(qint64, taken);

    QCOMPARE(HostLink::readChunkSize(available), taken);
}

// A flood is handed over in pieces of bounded size, with the event loop running in between,
// and nothing is lost: not the bytes still read ahead when the host closes the connection, and
// no piece of a single byte is split off the stream.
void TestHostLink::floodArrivesInBoundedPieces()
{
    LinkFixture fixture;
    std::unique_ptr<QTcpSocket> hostSide(connectToServer(fixture));
    QVERIFY(hostSide);
    // 3 MiB + 1 is one byte past a multiple of the limit, so one byte is left that must not arrive
    // alone. The pattern varies the bytes, so a lost or moved piece changes the content.
    QByteArray flood(3 * 1024 * 1024 + 1, Qt::Uninitialized);
    for (qsizetype i = 0; i < flood.size(); ++i)
        flood[i] = char(i * 131 + i / 251);

    QByteArray joined;
    QList<qsizetype> pieces;
    int turnsBetweenPieces = 0;
    // A zero-interval timer counts turns of the event loop while the flood is handed over.
    QTimer turn;
    connect(&turn, &QTimer::timeout, &turn, [&] { ++turnsBetweenPieces; });
    turn.start(0);
    connect(fixture.link.get(), &HostLink::dataArrived, this, [&](const QByteArray &bytes) {
        joined += bytes;
        pieces << bytes.size();
    });
    hostSide->write(flood);
    // waitForBytesWritten can return false when nothing is left to write, so an empty write buffer
    // also passes.
    QVERIFY(hostSide->waitForBytesWritten(attemptTimeoutMs) || hostSide->bytesToWrite() == 0);
    // Closing right after the write checks that bytes read ahead before the close still arrive.
    hostSide->disconnectFromHost();
    QTRY_COMPARE_WITH_TIMEOUT(joined.size(), flood.size(), attemptTimeoutMs);
    QVERIFY(joined == flood);
    // At least 48 pieces: the flood size divided by the limit, rounded down.
    QVERIFY(pieces.size() >= flood.size() / HostLink::readChunkLimit);
    for (const qsizetype piece : pieces)
        QVERIFY2(piece > 1 && piece <= HostLink::readChunkLimit + 1,
                 qPrintable(QString::number(piece)));
    QVERIFY(turnsBetweenPieces > 0);
}

void TestHostLink::hostClosingOnlyChangesState()
{
    LinkFixture fixture;
    // One failed ping is scripted before connecting, so the first tick makes the count 1.
    fixture.pinger->script({-1});
    std::unique_ptr<QTcpSocket> hostSide(connectToServer(fixture));
    QVERIFY(hostSide);
    fixture.link->runLivenessTick();
    QCOMPARE(fixture.link->pingFailureCount(), 1);

    QSignalSpy closed(fixture.link.get(), &HostLink::closedByHost);
    hostSide->close();
    // The host's close emits closedByHost once and sets Disconnected. The status still says
    // connected, and the period and the failure count are kept.
    QTRY_COMPARE(closed.size(), 1);
    QCOMPARE(fixture.link->state(), State::Disconnected);
    QCOMPARE(fixture.status(), connectedText);
    QCOMPARE(fixture.link->livenessPeriod(), handDrivenPeriod);
    QCOMPARE(fixture.link->pingFailureCount(), 1);
    // Sending on the closed link fails.
    QVERIFY(!fixture.link->send(QByteArrayLiteral("\xE2")));
}

void TestHostLink::offlineAfterThirdCountedFailure_data()
{
    QTest::addColumn<QList<int>>("script");

    QTest::newRow("three failures") << QList<int>{-1, -1, -1};
    QTest::newRow("fail reply fail reply fail") << QList<int>{-1, 5, -1, 0, -1};
    QTest::newRow("replies first") << QList<int>{1, 2, 3, -1, -1, -1};
}

void TestHostLink::offlineAfterThirdCountedFailure()
{
    QFETCH(QList<int>, script);

    LinkFixture fixture;
    std::unique_ptr<QTcpSocket> hostSide(connectToServer(fixture));
    QVERIFY(hostSide);
    fixture.pinger->script(script);

    // Every tick but the last keeps the link connected. In "fail reply fail reply fail", the
    // replies 5 and 0 do not clear the count, which is 2 before the last tick.
    for (qsizetype tick = 0; tick + 1 < script.size(); ++tick) {
        fixture.link->runLivenessTick();
        QCOMPARE(fixture.link->state(), State::Connected);
    }
    QCOMPARE(fixture.link->pingFailureCount(), 2);
    // The third failure takes the link offline.
    fixture.link->runLivenessTick();

    QCOMPARE(fixture.link->state(), State::Disconnected);
    QCOMPARE(fixture.status(), offlineText);
    // Going offline sets the period to 0, stops the timer and resets the failure count to 0.
    QCOMPARE(fixture.link->livenessPeriod(), 0);
    QVERIFY(!fixture.timer()->isActive());
    QCOMPARE(fixture.link->pingFailureCount(), 0);
    QCOMPARE(fixture.pinger->calls(), script.size());
    // Each ping gets the link's address and a time-out of pingTimeoutMs, 1000 ms.
    QCOMPARE(fixture.pinger->addresses().first(), host);
    QCOMPARE(fixture.pinger->timeouts().first(), HostLink::pingTimeoutMs);
    QCOMPARE(HostLink::pingTimeoutMs, 1000);
    // Going offline also closes the connection, and the host side sees it.
    QTRY_COMPARE(hostSide->state(), QAbstractSocket::UnconnectedState);
}

void TestHostLink::failureCountSurvivesDisconnectAndReconnect()
{
    LinkFixture fixture;
    std::unique_ptr<QTcpSocket> first(connectToServer(fixture));
    QVERIFY(first);
    fixture.pinger->script({-1, -1, -1});
    // Two failures, then a manual disconnect, which keeps the period and so keeps the timer
    // running.
    fixture.link->runLivenessTick();
    fixture.link->runLivenessTick();

    fixture.link->toggleConnection();
    QCOMPARE(fixture.status(), disconnectedText);
    QCOMPARE(fixture.link->livenessPeriod(), handDrivenPeriod);
    std::unique_ptr<QTcpSocket> second(connectToServer(fixture));
    QVERIFY(second);
    // Reconnecting keeps the count at 2, so a single failure then takes the link offline.
    QCOMPARE(fixture.link->pingFailureCount(), 2);

    fixture.link->runLivenessTick();
    QCOMPARE(fixture.link->state(), State::Disconnected);
    QCOMPARE(fixture.status(), offlineText);
}

void TestHostLink::ticksGoOnAfterManualDisconnect()
{
    LinkFixture fixture;
    std::unique_ptr<QTcpSocket> hostSide(connectToServer(fixture));
    QVERIFY(hostSide);
    // A manual disconnect leaves the timer running and ticks go on pinging. The third failure
    // replaces the disconnected text with the offline one and stops the timer.
    fixture.link->toggleConnection();
    QVERIFY(fixture.timer()->isActive());

    fixture.pinger->script({-1, -1, -1});
    fixture.link->runLivenessTick();
    fixture.link->runLivenessTick();
    QCOMPARE(fixture.status(), disconnectedText);
    fixture.link->runLivenessTick();
    QCOMPARE(fixture.status(), offlineText);
    QCOMPARE(fixture.link->state(), State::Disconnected);
    QVERIFY(!fixture.timer()->isActive());
}

void TestHostLink::timerDrivesTicksUntilOffline()
{
    // With a real 20 ms period the timer drives the ticks. The script fails at pings 2, 4 and 5,
    // so the link goes offline after 5 calls.
    LinkFixture fixture(20);
    fixture.pinger->script({3, -1, 4, -1, -1});
    std::unique_ptr<QTcpSocket> hostSide(connectToServer(fixture));
    QVERIFY(hostSide);
    QCOMPARE(fixture.link->livenessPeriod(), 20);
    QTRY_COMPARE_WITH_TIMEOUT(fixture.link->state(), State::Disconnected, attemptTimeoutMs);
    QCOMPARE(fixture.status(), offlineText);
    QCOMPARE(fixture.pinger->calls(), 5);
    QCOMPARE(fixture.link->livenessPeriod(), 0);
}

void TestHostLink::samePeriodKeepsTimerRunning()
{
    // A 60 s period, and the first wait lasts until more than 300 ms have passed. A restart would
    // then push remainingTime back up and fail the check.
    LinkFixture fixture(60000);
    std::unique_ptr<QTcpSocket> first(connectToServer(fixture));
    QVERIFY(first);
    QTimer *timer = fixture.timer();
    QTRY_VERIFY(timer->remainingTime() < 60000 - 300);
    const int remaining = timer->remainingTime();

    // A second successful attempt sets the period the timer already has: no restart.
    fixture.link->toggleConnection();
    std::unique_ptr<QTcpSocket> second(connectToServer(fixture));
    QVERIFY(second);
    QVERIFY(timer->isActive());
    QVERIFY2(timer->remainingTime() <= remaining,
             qPrintable(
                 QStringLiteral("restarted: %1 > %2").arg(timer->remainingTime()).arg(remaining)));
}

void TestHostLink::tickDuringAttemptRunsAfterItWithoutBlocking()
{
    LinkFixture fixture;
    std::unique_ptr<QTcpSocket> hostSide(connectToServer(fixture));
    QVERIFY(hostSide);
    // Connected, then manually disconnected so the timer runs; the next click's attempt to the
    // hanging listener takes the lock.
    fixture.link->toggleConnection();
    QVERIFY(fixture.timer()->isActive());

    HangingListener hanging;
    QVERIFY(hanging.isValid());
    fixture.setPortText(QByteArray::number(hanging.port()));
    fixture.link->toggleConnection();
    QCOMPARE(fixture.link->state(), State::Connecting);

    State stateAtPing = State::Connecting;
    QString statusAtPing;
    // Records the state and status at the moment the deferred ping runs.
    fixture.pinger->onPing([&] {
        stateAtPing = fixture.link->state();
        statusAtPing = fixture.status();
    });
    fixture.pinger->script({-1});

    // The tick returns at once instead of waiting for the attempt on this thread.
    fixture.link->runLivenessTick();
    // No ping is made while the attempt holds the lock.
    QCOMPARE(fixture.pinger->calls(), 0);
    QCOMPARE(fixture.link->state(), State::Connecting);

    hanging.release();
    // Once the attempt connects, the waiting tick pings and sees Connected with the connected
    // text; its -1 makes the count 1.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.pinger->calls(), 1, attemptTimeoutMs);
    QCOMPARE(stateAtPing, State::Connected);
    QCOMPARE(statusAtPing, connectedText);
    QCOMPARE(fixture.link->pingFailureCount(), 1);
}

void TestHostLink::linkGoneDuringAttempt_data()
{
    // shutDownFirst calls shutDown before the link is destroyed, and attemptSucceeds chooses
    // between releasing and refusing the hanging connection.
    QTest::addColumn<bool>("shutDownFirst");
    QTest::addColumn<bool>("attemptSucceeds");

    QTest::newRow("destroyed, attempt succeeds") << false << true;
    QTest::newRow("destroyed, attempt refused") << false << false;
    QTest::newRow("shut down and destroyed, attempt succeeds") << true << true;
}

void TestHostLink::linkGoneDuringAttempt()
{
    QFETCH(bool, shutDownFirst);
    QFETCH(bool, attemptSucceeds);

    HangingListener hanging;
    QVERIFY(hanging.isValid());
    {
        LinkFixture fixture;
        fixture.setPortText(QByteArray::number(hanging.port()));
        // Connect, disconnect, connect: two workers, the second waiting for the lock.
        fixture.link->toggleConnection();
        // A second attempt waits behind the first for the link lock.
        fixture.link->toggleConnection();
        fixture.link->toggleConnection();
        QCOMPARE(HostLink::runningConnectWorkers(), 2);
        if (shutDownFirst) {
            // After shutDown, a click and a tick start no further worker.
            fixture.link->shutDown();
            fixture.link->toggleConnection();
            fixture.link->runLivenessTick();
            QCOMPARE(HostLink::runningConnectWorkers(), 2);
        }
    }

    // The link is already destroyed here; the workers end only now, by release or by refusal.
    if (attemptSucceeds)
        hanging.release();
    else
        hanging.refuse();
    // Under the sanitizers this also shows that the workers touch nothing that is gone.
    QTRY_COMPARE_WITH_TIMEOUT(HostLink::runningConnectWorkers(), 0, 2 * attemptTimeoutMs);
}

void TestHostLink::refusedWorkerThreadFailsTheAttempt()
{
    LinkFixture fixture;
    std::unique_ptr<QTcpSocket> first(connectToServer(fixture));
    QVERIFY(first);
    // After a manual disconnect the timer runs on; the failed attempt stops it.
    fixture.link->toggleConnection();
    QVERIFY(fixture.timer()->isActive());

    // From here on, every worker start throws.
    fixture.link->setThreadStarter(refuseThread);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("worker not started")));
    // The failure is handled within the click. The state, failed text, period 0 and stopped timer
    // all show without waiting, and no worker counts as running.
    fixture.link->toggleConnection();
    QCOMPARE(fixture.link->state(), State::Disconnected);
    QCOMPARE(fixture.status(), failedText(host));
    QCOMPARE(fixture.link->livenessPeriod(), 0);
    QVERIFY(!fixture.timer()->isActive());
    QCOMPARE(HostLink::runningConnectWorkers(), 0);

    // The link lock is free again: a tick pings at once instead of waiting for an attempt
    // that never runs.
    fixture.pinger->script({4, 4});
    fixture.link->runLivenessTick();
    QCOMPARE(fixture.pinger->calls(), 1);

    // With threads to be had again, the next click connects.
    fixture.link->setThreadStarter({});
    std::unique_ptr<QTcpSocket> second(connectToServer(fixture));
    QVERIFY(second);
    QCOMPARE(fixture.status(), connectedText);
    QCOMPARE(fixture.link->livenessPeriod(), handDrivenPeriod);
    // A reply of 4 leaves the count at 0.
    fixture.link->runLivenessTick();
    QCOMPARE(fixture.pinger->calls(), 2);
    QCOMPARE(fixture.link->pingFailureCount(), 0);
}

void TestHostLink::refusedWorkerThreadLeavesOlderAttemptItsLock()
{
    HangingListener hanging;
    QVERIFY(hanging.isValid());
    LinkFixture fixture;
    fixture.setPortText(QByteArray::number(hanging.port()));
    // An attempt to the hanging listener, then a click that disconnects; its worker still holds
    // the lock.
    fixture.link->toggleConnection();
    fixture.link->toggleConnection();
    QCOMPARE(fixture.link->state(), State::Disconnected);

    fixture.link->setThreadStarter(refuseThread);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("worker not started")));
    // The refused attempt fails at once with the failed text, but the older worker keeps running
    // and keeps its lock.
    fixture.link->toggleConnection();
    QCOMPARE(fixture.status(), failedText(host));
    QCOMPARE(HostLink::runningConnectWorkers(), 1);

    // The lock still belongs to the hanging attempt, so the tick waits for it.
    fixture.pinger->script({-1});
    fixture.link->runLivenessTick();
    QCOMPARE(fixture.pinger->calls(), 0);

    hanging.release();
    // The older attempt's success connects the link. The waiting tick then pings once, and its -1
    // makes the count 1.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.link->state(), State::Connected, attemptTimeoutMs);
    QCOMPARE(fixture.status(), connectedText);
    QCOMPARE(fixture.pinger->calls(), 1);
    QCOMPARE(fixture.link->pingFailureCount(), 1);
}

// Each entry of a connect attempt names where that attempt went, also when the address box
// changed while it ran; every ping is logged with its result, and the offline step after them.
void TestHostLink::trafficLogNamesWhereEachAttemptWent()
{
    HangingListener hanging;
    QVERIFY(hanging.isValid());
    LinkFixture fixture;
    fixture.setPortText(QByteArray::number(hanging.port()));
    const int port = hanging.port();

    fixture.link->toggleConnection();
    fixture.setAddress(QStringLiteral("10.0.0.9"));
    fixture.link->toggleConnection();
    hanging.release();
    QTRY_COMPARE_WITH_TIMEOUT(fixture.link->state(), State::Connected, attemptTimeoutMs);
    QCOMPARE(fixture.status(), QStringLiteral("状态：连接主机10.0.0.9成功！"));

    // A 7 ms reply, then three failures: four Ping entries, then WentOffline.
    fixture.pinger->script({7, -1, -1, -1});
    for (int tick = 0; tick < 4; ++tick)
        fixture.link->runLivenessTick();
    QCOMPARE(fixture.link->state(), State::Disconnected);

    const QList<TrafficEntry> entries = entriesFrom(fixture.link->trafficLog(), 0);
    QList<Kind> kinds;
    for (const TrafficEntry &entry : entries)
        kinds << entry.kind;
    QCOMPARE(kinds,
             QList<Kind>({Kind::ConnectStarted, Kind::Disconnected, Kind::Connected, Kind::Ping,
                          Kind::Ping, Kind::Ping, Kind::Ping, Kind::WentOffline}));
    QCOMPARE(entries[0].host, host);
    QCOMPARE(entries[0].port, port);
    // The Connected entry names the attempt's own host and port, while the Ping entries name the
    // address the link has now.
    QCOMPARE(entries[2].host, host);
    QCOMPARE(entries[2].port, port);
    QCOMPARE(entries[3].host, QStringLiteral("10.0.0.9"));
    QCOMPARE(entries[3].replyMs, 7);
    QCOMPARE(entries[4].replyMs, -1);
    // Times never go back.
    for (qsizetype i = 1; i < entries.size(); ++i)
        QVERIFY(entries[i].timeMs >= entries[i - 1].timeMs);
}

// No widgets are made, so the test runs under a core application with no GUI.
QTEST_GUILESS_MAIN(TestHostLink)
#include "tst_host_link.moc"
