// The graceful end on a termination signal: in this process, where the signal goes and what
// is left behind, and for the built programs, that a signal from outside closes the window
// with status 0 and Lumetra still writes its settings on the way out.

#include "desktop/termination_signals.h"
#include "gbk/gbk_text.h"
#include "running_program.h"
#include "window/profile_file.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

class TestTerminationSignals : public QObject
{
    Q_OBJECT

private slots:
    void signalArrivesThroughTheEventLoop_data();
    void signalArrivesThroughTheEventLoop();
    void earlierHandlingComesBack();
    void leftOverSignalIsNotTheNextInstancesToActOn();
    void programEndsAsItsCloseButtonWould_data();
    void programEndsAsItsCloseButtonWould();
};

namespace {

void addSignalRows()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void (*handlerOf(int signalNumber))(int)
{
    struct sigaction current = {};
    ::sigaction(signalNumber, nullptr, &current);
    return current.sa_handler;
}

} // namespace

void TestTerminationSignals::signalArrivesThroughTheEventLoop_data()
{
    addSignalRows();
}

void TestTerminationSignals::signalArrivesThroughTheEventLoop()
{
    QFETCH(int, signalNumber);

    desktop::TerminationSignals termination;
    QSignalSpy received(&termination, &desktop::TerminationSignals::received);
    QVERIFY(catchesSignal(QCoreApplication::applicationPid(), signalNumber));
    QCOMPARE(::raise(signalNumber), 0);
    // The handler only notes the signal; the program acts on it between two events.
    QCOMPARE(received.count(), 0);
    QVERIFY(received.wait());
    QCOMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toInt(), signalNumber);
    // A second one is no longer caught, so a program stuck on its way out can still be ended.
    QVERIFY(handlerOf(signalNumber) == SIG_DFL);
}

void TestTerminationSignals::earlierHandlingComesBack()
{
    const auto earlier = std::signal(SIGHUP, SIG_IGN);
    {
        desktop::TerminationSignals termination;
        QVERIFY(handlerOf(SIGHUP) != SIG_IGN);
    }
    QVERIFY(handlerOf(SIGHUP) == SIG_IGN);
    std::signal(SIGHUP, earlier);
}

void TestTerminationSignals::leftOverSignalIsNotTheNextInstancesToActOn()
{
    {
        desktop::TerminationSignals first;
        QCOMPARE(::raise(SIGTERM), 0);
    } // gone before its event loop saw the signal
    desktop::TerminationSignals second;
    QSignalSpy received(&second, &desktop::TerminationSignals::received);
    QCoreApplication::processEvents();
    QCOMPARE(received.count(), 0);

    QCOMPARE(::raise(SIGINT), 0);
    QVERIFY(received.wait());
    QCOMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toInt(), SIGINT);
}

void TestTerminationSignals::programEndsAsItsCloseButtonWould_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("writesSettings");

    const QString lumetra = QStringLiteral(LUMETRA_PATH);
    const QString cordanex = QStringLiteral(CORDANEX_PATH);
    QTest::newRow("Lumetra, SIGTERM (logout, kill)") << lumetra << SIGTERM << true;
    QTest::newRow("Lumetra, SIGINT (Ctrl+C)") << lumetra << SIGINT << true;
    QTest::newRow("Lumetra, SIGHUP (terminal closed)") << lumetra << SIGHUP << true;
    QTest::newRow("Cordanex, SIGTERM") << cordanex << SIGTERM << false;
    QTest::newRow("Cordanex, SIGHUP") << cordanex << SIGHUP << false;
}

void TestTerminationSignals::programEndsAsItsCloseButtonWould()
{
    QFETCH(QString, program);
    QFETCH(int, signalNumber);
    QFETCH(bool, writesSettings);

    QTemporaryDir config;
    QVERIFY(config.isValid());
    QProcess process;
    QVERIFY(startOffscreen(process, program, config.path()));
    QTRY_VERIFY_WITH_TIMEOUT(catchesSignal(process.processId(), signalNumber), 30000);

    QCOMPARE(::kill(pid_t(process.processId()), signalNumber), 0);
    QVERIFY(process.waitForFinished(30000));
    const QByteArray errors = process.readAllStandardError();
    QVERIFY2(process.exitStatus() == QProcess::NormalExit, errors.constData());
    QVERIFY2(process.exitCode() == 0, errors.constData());

    if (writesSettings) {
        // The size is written only by the closing step; the first start wrote just the host.
        const QString settings = config.filePath(QStringLiteral("Lumetra.ini"));
        const QByteArray section = gbk::fromUnicode(QStringLiteral("启动窗口"));
        QCOMPARE(
            lumetra::readProfileString(settings, section, gbk::fromUnicode(QStringLiteral("宽度"))),
            QByteArray("476"));
        QCOMPARE(
            lumetra::readProfileString(settings, section, gbk::fromUnicode(QStringLiteral("高度"))),
            QByteArray("543"));
    }
}

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "tst_termination_signals.moc"
