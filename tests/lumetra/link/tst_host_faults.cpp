// The window against a host that misbehaves: refuses, hangs up early or in the middle of a
// code, splits its reply anywhere, floods, never completes the handshake, or resets the
// connection. For each: the caption and status texts of the link's rules, and every byte of
// learned data in the receive box.

#include "support/faulty_host.h"
#include "support/host_window_fixture.h"
#include "support/link_test_support.h"

#include "codec/hex_text.h"
#include "link/receive_panel.h"
#include "link/receive_view.h"
#include "window/control_names.h"

#include <QElapsedTimer>

#include <memory>
#include <optional>

using namespace lumetra;
using namespace lumetra::test;

namespace {

constexpr int attemptTimeoutMs = 15000;

const QString connecting = QStringLiteral("连接中");
const QString connected = QStringLiteral("断 开");
const QString disconnected = QStringLiteral("连接");
const QString connectingText = QStringLiteral("状态：正在链接127.0.0.1主机...");
const QString connectedText = QStringLiteral("状态：连接主机127.0.0.1成功！");
const QString failedText = QStringLiteral("状态：连接主机127.0.0.1失败！请检查IP和端口号。");

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(BytesToHexText(bytes));
}

// Types the address and port and clicks "连接", without waiting for anything.
void clickConnect(HostWindowFixture &fixture, quint16 port)
{
    fixture.control<Ipv4AddressEdit>(control::addressBox)->setAddress(QStringLiteral("127.0.0.1"));
    fixture.control<QLineEdit>(control::portBox)->setText(QString::number(port));
    QTest::mouseClick(fixture.button(control::connectButton), Qt::LeftButton);
}

ReceiveView *receiveBox(const HostWindowFixture &fixture)
{
    return fixture.control<ReceiveView>(control::receiveBox);
}

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestHostFaults : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void faults_data();
    void faults();

private:
    // The reply sent in two pieces, cut after each of its bytes in turn; kept is what the box
    // holds after the last cut.
    void splitReplyEverywhere(HostWindowFixture &fixture, FaultyHost &host, QByteArray &kept);
};

void TestHostFaults::cleanup()
{
    // No worker of one case may run into the next.
    QTRY_COMPARE_WITH_TIMEOUT(HostLink::runningConnectWorkers(), 0, 2 * attemptTimeoutMs);
}

void TestHostFaults::faults_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QStringList>("captions"); // the connect button's captions after the click
    QTest::addColumn<QString>("status");
    QTest::addColumn<QByteArray>("learned"); // what the receive box holds as hex

    const QByteArray code = faultLearnedCode();
    QTest::newRow("connection refused")
        << Fault::Refused << QStringList{connecting, disconnected} << failedText << QByteArray();
    QTest::newRow("accepted, then closed at once")
        << Fault::ClosedAtOnce << QStringList{connecting, connected, disconnected} << connectedText
        << QByteArray();
    QTest::newRow("closed in the middle of a learned code")
        << Fault::ClosedMidCode << QStringList{connecting, connected, disconnected} << connectedText
        << code.first(20);
    QTest::newRow("reply split at every byte boundary")
        << Fault::ReplySplitAnywhere << QStringList{connecting, connected} << connectedText
        << QByteArray("\x12\x00\xAB\x00\x00\x5A", 6);
    QTest::newRow("flood of 10 MiB")
        << Fault::Flood << QStringList{connecting, connected} << connectedText << faultFlood();
    QTest::newRow("handshake never completes, window closed")
        << Fault::HandshakeNeverEndsWindowClosed << QStringList{connecting} << connectingText
        << QByteArray();
    QTest::newRow("handshake never completes, attempt times out")
        << Fault::HandshakeNeverEndsTimedOut << QStringList{connecting, disconnected} << failedText
        << QByteArray();
    QTest::newRow("reset at once")
        << Fault::ResetAtOnce << QStringList{connecting, connected, disconnected} << connectedText
        << QByteArray();
    QTest::newRow("reset after part of a code")
        << Fault::ResetAfterPartOfACode << QStringList{connecting, connected, disconnected}
        << connectedText << code.first(10);
}

void TestHostFaults::faults()
{
    QFETCH(Fault, fault);
    QFETCH(QStringList, captions);
    QFETCH(QString, status);
    QFETCH(QByteArray, learned);

    auto fixture = std::make_unique<HostWindowFixture>();
    QStringList shown;
    connect(fixture->window().hostLink(), &HostLink::stateChanged, this,
            [&] { shown << fixture->connectCaption(); });

    FaultyHost host(scriptFor(fault));
    QVERIFY(host.listen());
    std::optional<HangingListener> hanging;
    quint16 port = host.port();
    if (fault == Fault::Refused) {
        port = FaultyHost::closedPort();
    } else if (fault == Fault::HandshakeNeverEndsWindowClosed ||
               fault == Fault::HandshakeNeverEndsTimedOut) {
        hanging.emplace();
        QVERIFY(hanging->isValid());
        port = hanging->port();
    }
    if (fault == Fault::HandshakeNeverEndsTimedOut)
        fixture->window().hostLink()->setConnectTimeout(faultConnectTimeoutMs);
    clickConnect(*fixture, port);

    QString expectedBox = hex(learned);
    if (fault == Fault::ReplySplitAnywhere) {
        QByteArray kept;
        splitReplyEverywhere(*fixture, host, kept);
        if (QTest::currentTestFailed())
            return;
        expectedBox = hex(kept);
    } else if (fault == Fault::ResetAfterPartOfACode) {
        // The reset comes once the window has shown the data, so none of it is in flight.
        QTRY_COMPARE_WITH_TIMEOUT(receiveBox(*fixture)->toPlainText(), expectedBox,
                                  attemptTimeoutMs);
        FaultyHost::reset(host.client());
    }

    QTRY_COMPARE_WITH_TIMEOUT(shown.size(), captions.size(), attemptTimeoutMs);
    ReceiveView *box = receiveBox(*fixture);
    // A flood takes a while to be shown; the comparison is made once, when it is all there.
    QTRY_COMPARE_WITH_TIMEOUT(box->toPlainText().size(), expectedBox.size(), 120000);
    QTRY_VERIFY(!fixture->window().receivePanel()->holdsSingleByte());
    QVERIFY(box->toPlainText() == expectedBox);
    QCOMPARE(shown, captions);
    QCOMPARE(fixture->connectCaption(), captions.last());
    QCOMPARE(fixture->status(), status);

    if (fault == Fault::HandshakeNeverEndsWindowClosed) {
        QCOMPARE(HostLink::runningConnectWorkers(), 1);
        fixture->window().close();
        fixture.reset();
        // The attempt ends after the window is gone and touches nothing of it (the sanitizers
        // would say so).
        hanging->release();
        QTRY_COMPARE_WITH_TIMEOUT(HostLink::runningConnectWorkers(), 0, 2 * attemptTimeoutMs);
    } else if (fault == Fault::HandshakeNeverEndsTimedOut) {
        // The attempt has let go of the link lock: the next one connects at once.
        QCOMPARE(HostLink::runningConnectWorkers(), 0);
        clickConnect(*fixture, host.port());
        QTRY_COMPARE_WITH_TIMEOUT(fixture->connectCaption(), connected, attemptTimeoutMs);
        QCOMPARE(fixture->status(), connectedText);
    }
}

void TestHostFaults::splitReplyEverywhere(HostWindowFixture &fixture, FaultyHost &host,
                                          QByteArray &kept)
{
    const QByteArray reply("\x12\x00\xAB\x00\x00\x5A", 6);
    QTRY_VERIFY_WITH_TIMEOUT(host.client() && fixture.connectCaption() == connected,
                             attemptTimeoutMs);

    ReceiveView *box = receiveBox(fixture);
    for (qsizetype cut = 1; cut < reply.size(); ++cut) {
        QTest::mouseClick(fixture.button(control::clearReceiveButton), Qt::LeftButton);
        // The second piece goes out as soon as the window has taken the first, so the two are
        // separate arrivals as close together as the loopback allows.
        QElapsedTimer clock;
        QList<qint64> arrivals;
        const QMetaObject::Connection next =
            connect(fixture.window().hostLink(), &HostLink::dataArrived, this, [&] {
                arrivals << clock.elapsed();
                if (arrivals.size() == 1) {
                    host.client()->write(reply.sliced(cut));
                    host.client()->flush();
                }
            });
        clock.start();
        host.client()->write(reply.first(cut));
        host.client()->flush();
        const bool both = QTest::qWaitFor([&] { return arrivals.size() >= 2; }, attemptTimeoutMs);
        disconnect(next);
        QVERIFY2(both && arrivals.size() == 2, qPrintable(QStringLiteral("cut after byte %1: %2 "
                                                                         "arrivals")
                                                              .arg(cut)
                                                              .arg(arrivals.size())));

        // Two arrivals less than a run gap apart are one run of data. Further apart, a piece
        // of a single byte stands alone and is dropped (it is never 00 here). The gap is timed
        // here and in the receive path by two millisecond clocks, so within a millisecond of
        // the run gap either reading is the rules'.
        const QByteArray together = reply;
        const QByteArray apart = (cut > 1 ? reply.first(cut) : QByteArray()) +
                                 (reply.size() - cut > 1 ? reply.sliced(cut) : QByteArray());
        const qint64 gap = arrivals[1] - arrivals[0];
        if (gap >= ArrivalStep::runGapMs - 1)
            qWarning("cut after byte %lld: the pieces came %lld ms apart", qlonglong(cut),
                     qlonglong(gap));
        QTRY_VERIFY(!fixture.window().receivePanel()->holdsSingleByte());
        const QString shown = box->toPlainText();
        if (gap < ArrivalStep::runGapMs - 1)
            QCOMPARE(shown, hex(together));
        else if (gap > ArrivalStep::runGapMs + 1)
            QCOMPARE(shown, hex(apart));
        else
            QVERIFY2(shown == hex(together) || shown == hex(apart), qPrintable(shown));
        kept = shown == hex(together) ? together : apart;
    }
}

QTEST_MAIN(TestHostFaults)
#include "tst_host_faults.moc"
