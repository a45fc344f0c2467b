/*
 * Tests the ping helpers used with HostLink::pingTimeoutMs. replyTimeFromPingOutput reads the
 * first reply time from ping's text output in whole milliseconds, or gives -1. runPingProgram runs
 * a ping program against an address and must give -1, within the time-out plus a margin, when no
 * reply comes. The system ping found by findPingProgram is run against loopback and against an
 * unused documentation address. A script named ping that only sleeps shows the deadline is kept by
 * killing the process. Rows needing a system ping or a free documentation network skip when the
 * machine has none.
 */
#include "link/host_link.h"
#include "link/ping_program.h"

#include <QElapsedTimer>

#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

// What scheduling, a process start and a kill may add to a call's time-out on a busy machine.
constexpr qint64 deadlineMarginMs = 200;

// A documentation address (TEST-NET) that is not on a network of this machine: some sandboxes
// use 192.0.2.0/24 for their own link, and there the gateway answers.
QString silentDocumentationAddress()
{
    // Every address entry of every interface, gathered once so each candidate is checked against
    // all of them.
    const QList<QNetworkAddressEntry> local = [] {
        QList<QNetworkAddressEntry> entries;
        for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces())
            entries += interface.addressEntries();
        return entries;
    }();
    for (const char *candidate : {"192.0.2.1", "198.51.100.1", "203.0.113.1"}) {
        const QHostAddress address(QString::fromLatin1(candidate));
        const bool onLocalNetwork =
            std::any_of(local.begin(), local.end(), [&](const QNetworkAddressEntry &entry) {
                // Entries with no prefix (-1) or a prefix of 0 are skipped, since a zero prefix
                // would put every address in the subnet and rule out all candidates.
                return entry.prefixLength() > 0 &&
                       address.isInSubnet(entry.ip(), entry.prefixLength());
            });
        if (!onLocalNetwork)
            return address.toString();
    }
    // An empty string makes the documentation-address row of noReplyWithinTimeout skip.
    return {};
}

} // namespace

class TestPingProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void replyTime_data();
    void replyTime();
    void loopbackAnswers();
    void noReplyWithinTimeout_data();
    void noReplyWithinTimeout();

private:
    // Holds the sleeping ping script for the whole run; QTemporaryDir removes the folder with the
    // test object.
    QTemporaryDir m_folder;
    QString m_silentProgram;
};

void TestPingProgram::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // A ping that neither answers nor ends by itself: only the kill at the deadline stops it.
    m_silentProgram = m_folder.filePath(QStringLiteral("ping"));
    QFile script(m_silentProgram);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // exec replaces the shell with sleep, so killing the started process ends the sleep itself
    // instead of leaving it running.
    script.write("#!/bin/sh\nexec sleep 60\n");
    script.close();
    // Without the owner's execute bit the script could not start, and its row would test a failed
    // start instead of the kill at the deadline.
    QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
}

void TestPingProgram::replyTime_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("expected");

    // The banner line carries no time= and must not be read as a reply.
    const QByteArray header = "PING 127.0.0.1 (127.0.0.1) 56(84) bytes of data.\n";
    const QByteArray lost = "\n--- 10.0.0.9 ping statistics ---\n"
                            "1 packets transmitted, 0 received, 100% packet loss, time 0ms\n";

    // A time below a millisecond reads as 0, so the reply still counts.
    QTest::newRow("reply within a millisecond")
        << header + "64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.045 ms\n"
        << 0;
    // 12.9 gives 12: the fraction is dropped, not rounded up.
    QTest::newRow("fraction dropped")
        << header + "64 bytes from 10.0.0.9: icmp_seq=1 ttl=63 time=12.9 ms\n"
        << 12;
    QTest::newRow("whole milliseconds without fraction")
        << header + "64 bytes from 10.0.0.9: icmp_seq=1 ttl=63 time=1234 ms\n"
        << 1234;
    // The statistics and rtt summary after the reply leave the result at the reply's 3.
    QTest::newRow("statistics after the reply")
        << header + "64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=3.210 ms\n\n"
                    "--- 127.0.0.1 ping statistics ---\n"
                    "1 packets transmitted, 1 received, 0% packet loss, time 0ms\n"
                    "rtt min/avg/max/mdev = 3.210/3.210/3.210/0.000 ms\n"
        << 3;
    // This output has seq= instead of icmp_seq= and no banner; the time= field is still found.
    QTest::newRow("busybox reply")
        << QByteArray("64 bytes from 127.0.0.1: seq=0 ttl=64 time=7.301 ms\n") << 7;
    // The first reply's 5.5 gives 5; the later (DUP!) line with 9.1 is not taken.
    QTest::newRow("duplicate reply counts the first")
        << header + "64 bytes from 10.0.0.9: icmp_seq=1 ttl=63 time=5.5 ms\n"
                    "64 bytes from 10.0.0.9: icmp_seq=1 ttl=63 time=9.1 ms (DUP!)\n"
        << 5;
    // The form time<1ms, with < and no space before ms, reads as 0.
    QTest::newRow("below a millisecond as time<1")
        << QByteArray("64 bytes from 10.0.0.9: icmp_seq=1 ttl=63 time<1ms\n") << 0;
    QTest::newRow("no reply, statistics only") << header + lost << -1;
    QTest::newRow("unreachable report")
        << header + "From 10.0.0.1 icmp_seq=1 Destination Host Unreachable\n" + lost << -1;
    QTest::newRow("reply line without a time")
        << QByteArray("64 bytes from 10.0.0.9: icmp_seq=1 ttl=63\n") << -1;
    // The number must start with a digit: .5 gives -1, not 0.
    QTest::newRow("time without digits")
        << QByteArray("64 bytes from 10.0.0.9: icmp_seq=1 ttl=63 time=.5 ms\n") << -1;
    // Only milliseconds are accepted; a time in s gives -1 rather than a converted value.
    QTest::newRow("time in another unit")
        << QByteArray("64 bytes from 10.0.0.9: icmp_seq=1 ttl=63 time=3 s\n") << -1;
    // A time that does not fit an int gives -1, not a clamped or wrapped number.
    QTest::newRow("time too large for an int")
        << QByteArray("64 bytes from 10.0.0.9: icmp_seq=1 ttl=63 time=99999999999 ms\n") << -1;
    QTest::newRow("empty output") << QByteArray() << -1;
}

void TestPingProgram::replyTime()
{
    QFETCH(QByteArray, output);
    QFETCH(int, expected);
    QCOMPARE(lumetra::replyTimeFromPingOutput(output), expected);
}

void TestPingProgram::loopbackAnswers()
{
    // An empty result means no ping program was found, and the test skips instead of failing.
    const QString program = lumetra::findPingProgram();
    if (program.isEmpty())
        QSKIP("no ping program on PATH, in /usr/bin or /bin (package iputils-ping)");
    const int result = lumetra::runPingProgram(program, QStringLiteral("127.0.0.1"),
                                               lumetra::HostLink::pingTimeoutMs);
    // Loopback must answer: -1 fails here, as does a time above the time-out the call was given.
    QVERIFY2(result >= 0 && result <= lumetra::HostLink::pingTimeoutMs,
             qPrintable(QString::number(result)));
}

void TestPingProgram::noReplyWithinTimeout_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("address");

    // The script never prints or ends, so -1 must come from the kill at the deadline, well before
    // its 60 s sleep.
    QTest::newRow("program that never answers") << m_silentProgram << QStringLiteral("127.0.0.1");
    // A path under a folder that does not exist, so the program cannot start at all and -1 must
    // still come within the time-out.
    QTest::newRow("program missing")
        << m_folder.filePath(QStringLiteral("missing/ping")) << QStringLiteral("127.0.0.1");
    // The system's program, found when the row runs.
    QTest::newRow("documentation address") << QString() << silentDocumentationAddress();
}

void TestPingProgram::noReplyWithinTimeout()
{
    QFETCH(QString, program);
    QFETCH(QString, address);
    if (program.isEmpty())
        program = lumetra::findPingProgram();
    // The checks follow the lookup, so a missing system ping or no free documentation network
    // skips only that row.
    if (program.isEmpty())
        QSKIP("no ping program on PATH, in /usr/bin or /bin (package iputils-ping)");
    if (address.isEmpty())
        QSKIP("every documentation network is a network of this machine");

    // The whole call, process start and kill included, must end within this time-out plus
    // deadlineMarginMs, e.g. pingTimeoutMs + 200 ms.
    const int timeoutMs = lumetra::HostLink::pingTimeoutMs;
    QElapsedTimer clock;
    clock.start();
    const int result = lumetra::runPingProgram(program, address, timeoutMs);
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(result, -1);
    QVERIFY2(elapsed <= timeoutMs + deadlineMarginMs,
             qPrintable(QStringLiteral("returned after %1 ms").arg(elapsed)));
}

QTEST_GUILESS_MAIN(TestPingProgram)
#include "tst_ping_program.moc"
