/*
 * Tests the receive side of the host window through HostWindowFixture. It covers the learn and
 * clear buttons and the bytes they send, and arrivals shown in the receive box as upper-case hex.
 * It also checks that a single arriving byte is held until it is known whether more follows. A
 * lone 00 is the host's acknowledgement and sets a status naming the channel last clicked; any
 * other lone byte is dropped, while bytes that follow one another, even one at a time, are data
 * appended to the box. Some tests emit HostLink::dataArrived directly to hand the window an
 * arrival with no socket; others go through a loopback host or the real simulator process.
 */
#include "support/faulty_host.h"
#include "support/host_window_fixture.h"
#include "window/control_names.h"

#include "link/host_protocol.h"
#include "link/receive_panel.h"
#include "link/receive_view.h"

#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

using namespace lumetra;
using namespace lumetra::test;

namespace {

// Finds the receive box by its control name, so every test reads the same widget the window shows.
ReceiveView *receiveBox(const HostWindowFixture &fixture)
{
    return fixture.control<ReceiveView>(control::receiveBox);
}

const QString connectedStatus = QStringLiteral("状态：连接主机127.0.0.1成功！");
const QString readyStatus = QStringLiteral("状态：软件准备就绪");
// The acknowledgement status when no channel was clicked; after IR3 the channel name appears in
// it, as arrivals_data shows.
const QString acknowledgedStatus = QStringLiteral("操作状态：送成功！");
// The single byte 00 the host sends as its acknowledgement.
const QByteArray acknowledgement = protocol::message(protocol::acknowledgement);

// Emits the link's signal directly, so the bytes reach the receive panel as one arrival with no
// socket in between, even when nothing is connected.
void emitArrival(HostWindowFixture &fixture, const QByteArray &bytes)
{
    emit fixture.window().hostLink()->dataArrived(bytes);
}

} // namespace

class TestReceivePanel : public QObject
{
    Q_OBJECT

private slots:
    void learnButtons();
    void learnButtonsWithoutALink();
    void arrivals_data();
    void arrivals();
    void singleByteOtherThan00IsDropped();
    void codeInOneBytePiecesArrivesWhole();
    void emptyingTheBoxDiscardsTheWaitingByte_data();
    void emptyingTheBoxDiscardsTheWaitingByte();
    void waitingByteClearedBeforeTheRestOfTheHostsData();
    void acknowledgementKeepsTheOrderOfEvents_data();
    void acknowledgementKeepsTheOrderOfEvents();
    void learnAndSendWithTheSimulator();
};

void TestReceivePanel::learnButtons()
{
    HostWindowFixture fixture;
    QVERIFY(fixture.connectToLoopbackHost());
    ReceiveView *box = receiveBox(fixture);

    // The box holds LF line breaks, but receivedText gives CR LF.
    box->setPlainText(QStringLiteral("12\n34"));
    QCOMPARE(fixture.window().receivePanel()->receivedText(), QByteArray("12\r\n34"));
    // Stopping learning sends its one command byte and leaves the box as it was.
    QTest::mouseClick(fixture.button(control::learnStopButton), Qt::LeftButton);
    QCOMPARE(fixture.takeReceivedOnHost(1), protocol::message(protocol::learnStop));
    QCOMPARE(box->toPlainText(), QStringLiteral("12\n34"));

    QTest::mouseClick(fixture.button(control::clearReceiveButton), Qt::LeftButton);
    QCOMPARE(box->toPlainText(), QString());

    box->setPlainText(QStringLiteral("AABB"));
    // Starting learning empties the box before its command goes out.
    QTest::mouseClick(fixture.button(control::learnStartButton), Qt::LeftButton);
    QCOMPARE(box->toPlainText(), QString());
    // "清空接收" sent nothing: the learning start command is the very next byte.
    QCOMPARE(fixture.takeReceivedOnHost(1), protocol::message(protocol::learnStart));
}

void TestReceivePanel::learnButtonsWithoutALink()
{
    HostWindowFixture fixture;
    ReceiveView *box = receiveBox(fixture);
    box->setPlainText(QStringLiteral("AABB"));
    // With no connection, the learn buttons still empty the box, and stopping leaves the ready
    // status unchanged.
    QTest::mouseClick(fixture.button(control::learnStartButton), Qt::LeftButton);
    QCOMPARE(box->toPlainText(), QString());
    QTest::mouseClick(fixture.button(control::learnStopButton), Qt::LeftButton);
    QCOMPARE(fixture.status(), QStringLiteral("状态：软件准备就绪"));
}

void TestReceivePanel::arrivals_data()
{
    QTest::addColumn<QString>("boxBefore");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QList<QByteArray>>("fragments");
    QTest::addColumn<QString>("boxAfter");
    QTest::addColumn<QString>("statusAfter");

    // Each fragment shows as upper-case hex appended to the previous one, with no separator.
    QTest::newRow("fragments join up")
        << "" << 0 << QList<QByteArray>{"\x01\x02", "\x03\x04"} << "01020304" << connectedStatus;
    // Only a lone 00 acknowledges; a 00 inside a longer arrival, last or first, is data.
    QTest::newRow("three bytes ending in 00 are data")
        << "" << 0 << QList<QByteArray>{QByteArray("\x12\xAB\x00", 3)} << "12AB00"
        << connectedStatus;
    QTest::newRow("two bytes starting with 00 are data")
        << "" << 0 << QList<QByteArray>{QByteArray("\x00\x01", 2)} << "0001" << connectedStatus;
    // A lone 00 leaves the box empty and changes only the status.
    QTest::newRow("acknowledgement before any channel click")
        << "" << 0 << QList<QByteArray>{acknowledgement} << ""
        << QStringLiteral("操作状态：送成功！");
    QTest::newRow("acknowledgement after IR3") << "" << 3 << QList<QByteArray>{acknowledgement}
                                               << "" << QStringLiteral("操作状态：IR3送成功！");
    // The caret is put at 1 before the arrival, yet the hex goes to the end: AB becomes AB1234,
    // not A1234B.
    QTest::newRow("appended after what the user typed, caret in the middle")
        << "AB" << 0 << QList<QByteArray>{"\x12\x34"} << "AB1234" << connectedStatus;
}

void TestReceivePanel::arrivals()
{
    QFETCH(QString, boxBefore);
    QFETCH(int, channel);
    QFETCH(QList<QByteArray>, fragments);
    QFETCH(QString, boxAfter);
    QFETCH(QString, statusAfter);

    HostWindowFixture fixture;
    QVERIFY(fixture.connectToLoopbackHost());
    QCOMPARE(fixture.status(), connectedStatus);
    ReceiveView *box = receiveBox(fixture);
    box->setPlainText(boxBefore);
    box->setCursorPosition(1);
    if (channel != 0) {
        // Only the first three channel buttons are needed; channel 3 clicks channelButtons[2].
        static const QString names[] = {control::channelButtons[0], control::channelButtons[1],
                                        control::channelButtons[2]};
        QTest::mouseClick(fixture.button(names[channel - 1]), Qt::LeftButton);
        // The click sends to the host; taking one byte confirms it went and removes it before the
        // arrivals.
        QCOMPARE(fixture.takeReceivedOnHost(1).size(), 1);
    }

    // Each fragment is its own arrival: the next goes out once the window has shown this one.
    for (const QByteArray &fragment : fragments) {
        const QString textBefore = box->toPlainText();
        const QString statusBefore = fixture.status();
        fixture.hostSends(fragment);
        // Waits for the box or the status to change, so a lone 00, which changes only the status,
        // also counts as shown.
        QTRY_VERIFY(box->toPlainText() != textBefore || fixture.status() != statusBefore);
    }
    QCOMPARE(box->toPlainText(), boxAfter);
    QCOMPARE(fixture.status(), statusAfter);
}

// One byte other than 00, alone, leaves no trace. Over a socket it could not be told apart
// from a byte that never came, so it is handed to the window as the link hands over an arrival.
void TestReceivePanel::singleByteOtherThan00IsDropped()
{
    HostWindowFixture fixture;
    ReceivePanel *path = fixture.window().receivePanel();
    ReceiveView *box = receiveBox(fixture);
    box->setPlainText(QStringLiteral("AB"));
    emit fixture.window().hostLink()->dataArrived(QByteArray("\x5A", 1));
    // Right after the arrival the byte is held, neither dropped nor shown yet.
    QVERIFY(path->holdsSingleByte());
    // Once the hold ends, the box and status must be exactly as before.
    QTRY_VERIFY(!path->holdsSingleByte());
    QCOMPARE(box->toPlainText(), QStringLiteral("AB"));
    QCOMPARE(fixture.status(), QStringLiteral("状态：软件准备就绪"));

    // A lone 00 after the dropped byte still acknowledges: the dropped byte leaves nothing that
    // could join it.
    emit fixture.window().hostLink()->dataArrived(acknowledgement);
    QTRY_COMPARE(fixture.status(), QStringLiteral("操作状态：送成功！"));
    QCOMPARE(box->toPlainText(), QStringLiteral("AB"));
}

// A host that writes its learned code one byte at a time, 5 ms apart: every piece is learned
// data and the code reads whole.
void TestReceivePanel::codeInOneBytePiecesArrivesWhole()
{
    HostWindowFixture fixture;
    QVERIFY(fixture.connectToLoopbackHost());
    fixture.sendPiecesWithoutDelay();
    QByteArray code;
    // 48 distinct bytes from 0x10 rising by 5, up to 0x10 + 47 * 5 = 0xFB, so none is 00 and none
    // repeats.
    for (int i = 0; i < 48; ++i)
        code.append(char(0x10 + i * 5));

    qsizetype sent = 0;
    QTimer pace;
    // A precise timer keeps the 5 ms pace close, so the pieces arrive spread out rather than
    // bunched.
    pace.setTimerType(Qt::PreciseTimer);
    connect(&pace, &QTimer::timeout, &pace, [&] {
        // Each tick sends the next single byte; after the 48th the timer stops itself.
        if (sent < code.size())
            fixture.hostSends(code.mid(sent++, 1));
        else
            pace.stop();
    });
    pace.start(5);
    ReceiveView *box = receiveBox(fixture);
    // The whole code must read as one hex run of 96 characters, so no held single byte may have
    // been dropped.
    QTRY_COMPARE(box->toPlainText(), QString::fromLatin1(code.toHex().toUpper()));
    // The last piece is held too; once it is let go, the box must be unchanged and no
    // acknowledgement status may appear.
    QTRY_VERIFY(!fixture.window().receivePanel()->holdsSingleByte());
    QCOMPARE(box->toPlainText(), QString::fromLatin1(code.toHex().toUpper()));
    QCOMPARE(fixture.status(), connectedStatus);
}

void TestReceivePanel::emptyingTheBoxDiscardsTheWaitingByte_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QByteArray>("single");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("box");

    // Both buttons empty the box, so each gets the same two rows, named after the button.
    for (const QString &step : {control::clearReceiveButton, control::learnStartButton}) {
        const QByteArray name = step == control::clearReceiveButton ? "清空接收" : "进入学习";
        // After the click, 01 02 arrives: only it shows, as 0102, without the 5A that waited.
        QTest::addRow("%s: 5A, then 01 02 at once", name.constData())
            << step << QByteArray("\x5A") << QByteArray("\x01\x02") << QStringLiteral("0102");
        // A lone 00 waits too; emptying the box discards it, so the status stays ready.
        QTest::addRow("%s: 00 alone", name.constData())
            << step << acknowledgement << QByteArray() << QString();
    }
}

// A single byte that waits to see whether more follows belongs to the time before the box was
// emptied: it shows neither in the box nor as the acknowledgement.
void TestReceivePanel::emptyingTheBoxDiscardsTheWaitingByte()
{
    QFETCH(QString, step);
    QFETCH(QByteArray, single);
    QFETCH(QByteArray, after);
    QFETCH(QString, box);

    HostWindowFixture fixture;
    ReceivePanel *path = fixture.window().receivePanel();
    receiveBox(fixture)->setPlainText(QStringLiteral("AB"));
    emitArrival(fixture, single);
    // The byte must still be held when the button is clicked, or the row would not test the
    // discard.
    QVERIFY(path->holdsSingleByte());
    QTest::mouseClick(fixture.button(step), Qt::LeftButton);
    // An empty after column means no further arrival.
    if (!after.isEmpty())
        emitArrival(fixture, after);
    QTRY_VERIFY(!path->holdsSingleByte());
    QCOMPARE(receiveBox(fixture)->toPlainText(), box);
    // No connection was made and the waiting 00 set no acknowledgement, so the ready status
    // remains.
    QCOMPARE(fixture.status(), readyStatus);
}

// The same through the socket: 5A, 清空接收 as soon as the window has it, and the host's 01 02
// right after.
void TestReceivePanel::waitingByteClearedBeforeTheRestOfTheHostsData()
{
    HostWindowFixture fixture;
    QVERIFY(fixture.connectToLoopbackHost());
    fixture.sendPiecesWithoutDelay();
    // The handler disconnects itself first, so only the 5A arrival triggers the click and the
    // host's 01 02.
    QMetaObject::Connection clear;
    clear = connect(fixture.window().hostLink(), &HostLink::dataArrived, this, [&] {
        disconnect(clear);
        QTest::mouseClick(fixture.button(control::clearReceiveButton), Qt::LeftButton);
        // 01 02 goes out only after the box is emptied, while the 5A may still be held.
        fixture.hostSends(QByteArray("\x01\x02"));
    });
    fixture.hostSends(QByteArray("\x5A"));
    // Waiting first for data and then for the hold to end means a late 5A would still be caught by
    // the comparison below.
    QTRY_VERIFY(!receiveBox(fixture)->toPlainText().isEmpty());
    QTRY_VERIFY(!fixture.window().receivePanel()->holdsSingleByte());
    QCOMPARE(receiveBox(fixture)->toPlainText(), QStringLiteral("0102"));
    QCOMPARE(fixture.status(), connectedStatus);
}

void TestReceivePanel::acknowledgementKeepsTheOrderOfEvents_data()
{
    QTest::addColumn<QString>("later");
    QTest::addColumn<QString>("status");

    // later names the event that follows the lone 00 while it waits; status is the text that must
    // stay.
    QTest::newRow("nothing after it: the acknowledgement shows") << "nothing" << acknowledgedStatus;
    QTest::newRow("断 开 clicked while 00 waits")
        << "disconnect" << QStringLiteral("状态：127.0.0.1主机离线");
    QTest::newRow("连接 clicked while 00 waits")
        << "connecting" << QStringLiteral("状态：正在链接127.0.0.1主机...");
    QTest::newRow("the attempt failed while 00 waits")
        << "connect failed" << QStringLiteral("状态：连接主机127.0.0.1失败！请检查IP和端口号。");
    QTest::newRow("third failed ping while 00 waits")
        << "offline" << QStringLiteral("状态：主机127.0.0.1离线");
}

// A lone 00 is decided a run gap after it came; a text set meanwhile by a later event stays.
void TestReceivePanel::acknowledgementKeepsTheOrderOfEvents()
{
    QFETCH(QString, later);
    QFETCH(QString, status);

    // The scripted pinger goes into the window's services, so the liveness ticks in the offline
    // row fail without any network.
    auto pinger = std::make_shared<ScriptedPinger>();
    HostWindowFixture fixture([&](WindowServices &services) { services.pinger = pinger; });
    HostLink *link = fixture.window().hostLink();
    ReceivePanel *path = fixture.window().receivePanel();
    fixture.control<Ipv4AddressEdit>(control::addressBox)->setAddress(QStringLiteral("127.0.0.1"));
    auto *portBox = fixture.control<QLineEdit>(control::portBox);

    // Only the connecting row uses this listener, for its port.
    HangingListener hanging;
    std::function<void()> attempt;
    if (later == QLatin1String("disconnect")) {
        // Through the socket, the click as soon as the window has the byte.
        QVERIFY(fixture.connectToLoopbackHost());
        // Disconnects as soon as the 00 arrives; the check confirms the byte is still held at that
        // moment.
        const QMetaObject::Connection click = connect(link, &HostLink::dataArrived, this, [&] {
            QVERIFY(path->holdsSingleByte());
            fixture.disconnectFromHost();
        });
        fixture.hostSends(acknowledgement);
        // The connect button's caption going back to 连接 shows the disconnect went through.
        QTRY_COMPARE(fixture.connectCaption(), QStringLiteral("连接"));
        disconnect(click);
    } else if (later == QLatin1String("connecting")) {
        QVERIFY(hanging.isValid());
        // A 300 ms connect time-out bounds the attempt to the hanging port; the status expected at
        // the end is the connecting text set after the 00 came.
        link->setConnectTimeout(300);
        portBox->setText(QString::number(hanging.port()));
        emitArrival(fixture, acknowledgement);
        QTest::mouseClick(fixture.button(control::connectButton), Qt::LeftButton);
    } else if (later == QLatin1String("connect failed")) {
        // The attempt runs when the test says, here after the byte came.
        link->setThreadStarter([&](std::function<void()> work) { attempt = std::move(work); });
        portBox->setText(QString::number(FaultyHost::closedPort()));
        // The click starts the attempt, but its stored work waits until attempt() runs after the
        // 00.
        QTest::mouseClick(fixture.button(control::connectButton), Qt::LeftButton);
        emitArrival(fixture, acknowledgement);
        attempt();
        QTRY_COMPARE(fixture.status(), status);
    } else if (later == QLatin1String("offline")) {
        emitArrival(fixture, acknowledgement);
        // The third failed tick sets the offline status after the 00 came.
        for (int tick = 0; tick < 3; ++tick)
            link->runLivenessTick();
    } else {
        emitArrival(fixture, acknowledgement);
    }
    // In every row the 00 is still held here, so the later status came first, and deciding the 00
    // must not overwrite it.
    QVERIFY(path->holdsSingleByte());
    QTRY_VERIFY(!path->holdsSingleByte());
    QCOMPARE(fixture.status(), status);
    // Waits for every connect worker to end, so none outlives the fixture.
    QTRY_COMPARE(HostLink::runningConnectWorkers(), 0);
}

// The whole way with the real simulator: learn, the code comes in two fragments and reads as
// one, it goes out again on IR3, and the acknowledgement shows.
void TestReceivePanel::learnAndSendWithTheSimulator()
{
    QProcess simulator;
    simulator.setProcessChannelMode(QProcess::SeparateChannels);
    // Port 0 leaves the choice of port to the simulator; the port is read back from its log below.
    simulator.start(QStringLiteral(HOSTSIM_PATH),
                    {QStringLiteral("--listen"), QStringLiteral("127.0.0.1"),
                     QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--learn-delay"),
                     QStringLiteral("50")});
    QVERIFY2(simulator.waitForStarted(), qPrintable(simulator.errorString()));
    QString log;
    // Appends each read to the log, since a read drains standard output and later matches need all
    // of it.
    const auto readLog = [&] {
        log += QString::fromUtf8(simulator.readAllStandardOutput());
        return log;
    };
    const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    QTRY_VERIFY(listening.match(readLog()).hasMatch());
    // The port captured from the listening line.
    const auto port = quint16(listening.match(log).captured(1).toUInt());

    HostWindowFixture fixture;
    QVERIFY(fixture.connectToHost(port));
    QTest::mouseClick(fixture.button(control::learnStartButton), Qt::LeftButton);

    // What the simulator says it sent, fragment by fragment.
    const QRegularExpression sentLine(QStringLiteral("^sent ([0-9A-F ]+)$"),
                                      QRegularExpression::MultilineOption);
    QStringList fragments;
    // Up to 10 s for the simulator to report exactly two sent fragments; spaces between hex bytes
    // are removed so the joined text compares with the box.
    QTRY_VERIFY_WITH_TIMEOUT((fragments =
                                  [&] {
                                      QStringList found;
                                      for (const auto &m : sentLine.globalMatch(readLog()))
                                          found << m.captured(1).remove(QLatin1Char(' '));
                                      return found;
                                  }())
                                     .size() == 2,
                             10000);
    const QString code = fragments.join(QString());
    // More than 40 hex digits, over 20 bytes, so the two fragments hold a real code.
    QVERIFY(code.size() > 40);
    ReceiveView *box = receiveBox(fixture);
    QTRY_COMPARE(box->toPlainText(), code);

    auto *sendBox = fixture.control<QPlainTextEdit>(control::sendBox);
    sendBox->setPlainText(box->toPlainText());
    // Sends the learned code back through the third channel button, IR3.
    QTest::mouseClick(fixture.button(control::channelButtons[2]), Qt::LeftButton);
    QTRY_COMPARE(fixture.status(), QStringLiteral("操作状态：IR3送成功！"));
    // The simulator must log a channel 3 frame with the code's byte count, half its hex digits.
    QVERIFY(
        readLog().contains(QStringLiteral("channel 3 frame, %1 data bytes").arg(code.size() / 2)));

    // Killing the simulator and waiting for it keeps the process from outliving the test.
    simulator.kill();
    simulator.waitForFinished();
}

QTEST_MAIN(TestReceivePanel)
#include "tst_receive_panel.moc"
