/*
 * Checks the pinger from makeSystemPinger, whose ping() takes a host and a timeout in milliseconds
 * and returns the reply time or -1. The loopback address must answer within the timeout unless the
 * machine has neither an ICMP socket nor a ping program, in which case only the -1 is checked.
 * Empty and unresolvable hosts give -1. The last test runs the probe program as the user nobody
 * through setpriv; it reads the probe's "reply flag" output, and when the flag shows the socket
 * was not used, it checks the logged fallback.
 */
#include "link/ping_program.h"
#include "link/pinger.h"
#include "support/link_test_support.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <unistd.h>

namespace {

// One timeout serves every call and bounds every reply time checked below.
constexpr int pingTimeoutMs = 1000;
// uid and gid of the user nobody: no ICMP socket of its own where the system keeps the
// unprivileged datagram socket closed (ping_group_range "1 0") and no raw socket.
const QString nobody = QStringLiteral("65534");

} // namespace

class TestSystemPinger : public QObject
{
    Q_OBJECT

private slots:
    void loopbackAnswers();
    void unusableAddressGivesNoReply();
    void unprivilegedUserGetsReply();
};

void TestSystemPinger::loopbackAnswers()
{
    const auto pinger = lumetra::makeSystemPinger();
    QElapsedTimer clock;
    clock.start();
    const int result = pinger->ping(QStringLiteral("127.0.0.1"), pingTimeoutMs);
    // Checked before deciding whether to skip, so even a failing ping may not block much past its
    // timeout.
    QVERIFY(clock.elapsed() < pingTimeoutMs + 500);
    if (!lumetra::test::icmpSocketAvailable() && lumetra::findPingProgram().isEmpty()) {
        QCOMPARE(result, -1);
        QSKIP("no ICMP socket and no ping program here: only the failure was seen");
    }
    QVERIFY2(result >= 0 && result <= pingTimeoutMs, qPrintable(QString::number(result)));
}

void TestSystemPinger::unusableAddressGivesNoReply()
{
    const auto pinger = lumetra::makeSystemPinger();
    // An empty host and a name under the reserved .invalid domain can never be reached, so both
    // must give -1.
    QCOMPARE(pinger->ping(QString(), pingTimeoutMs), -1);
    QCOMPARE(pinger->ping(QStringLiteral("no-such-host.invalid"), pingTimeoutMs), -1);
}

void TestSystemPinger::unprivilegedUserGetsReply()
{
    // Switching the real and effective ids with setpriv needs root, so other users skip.
    if (::geteuid() != 0)
        QSKIP("switching to the user nobody needs root, and this test does not run as root");
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        QSKIP("setpriv (util-linux) is missing: cannot switch to the user nobody");

    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The line that names the fallback shows which way the echo went.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("lumetra.link.info=true"));
    probe.setProcessEnvironment(environment);
    // --clear-groups drops the supplementary groups as well, so the probe runs with nothing of
    // root's left; PINGER_PROBE is the probe's path as the build gives it.
    probe.start(setpriv, {QStringLiteral("--reuid=") + nobody, QStringLiteral("--regid=") + nobody,
                          QStringLiteral("--clear-groups"), QStringLiteral(PINGER_PROBE)});
    QVERIFY(probe.waitForFinished(30000));
    const QByteArray output = probe.readAllStandardOutput();
    const QByteArray errors = probe.readAllStandardError();
    // When setpriv itself fails, its message starts with "setpriv:" and the probe never ran, so
    // this is skipped rather than failed.
    if (output.isEmpty() && errors.startsWith("setpriv:"))
        QSKIP(qPrintable(QStringLiteral("setpriv cannot switch to the user nobody here: ") +
                         QString::fromLocal8Bit(errors.trimmed())));
    QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0,
             errors.constData());

    // The probe prints two fields: the reply time and a flag where "1" means the echo went through
    // the ICMP socket.
    const QList<QByteArray> fields = output.trimmed().split(' ');
    QCOMPARE(fields.size(), 2);
    bool ok = false;
    const int reply = fields.at(0).toInt(&ok);
    QVERIFY(ok);
    QVERIFY2(reply >= 0 && reply <= pingTimeoutMs, (output + errors).constData());
    if (fields.at(1) == "1")
        QSKIP("the user nobody may open an ICMP socket here (ping_group_range includes its "
              "group): the echo went through the socket and the ping program was not used");
    // With the flag not "1", the echo must have gone through the ping program, and the logged line
    // names that way.
    QVERIFY2(errors.contains("pinging through"), errors.constData());
}

// Nothing here draws, so a core application is enough.
QTEST_GUILESS_MAIN(TestSystemPinger)
#include "tst_system_pinger.moc"
