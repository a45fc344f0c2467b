// The host fault matrix as a benchmark: for each way a host can misbehave, the real window
// (offscreen) connects to a loopback host that does it, and a 1 ms heartbeat timer records the
// longest stall of the event loop from the click on "连接" until the case is over. The faults
// are those of tst_host_faults; the test checks what the window shows, this measures how
// responsive it stays meanwhile.

#include "common/qt_benchmark_main.h"
#include "support/faulty_host.h"
#include "support/link_test_support.h"

#include "link/host_link.h"
#include "link/pinger.h"
#include "link/receive_panel.h"
#include "link/receive_view.h"
#include "window/control_names.h"
#include "window/ipv4_address_edit.h"
#include "window/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

using namespace lumetra;
using lumetra::test::AnsweringPinger;
using lumetra::test::Fault;
using lumetra::test::faultFlood;
using lumetra::test::faultFloodBytes;
using lumetra::test::faultLearnedCode;
using lumetra::test::FaultyHost;
using lumetra::test::HangingListener;
using lumetra::test::scriptFor;

// What one run of a case reports: the time from the click on 连接 to the end of the case and the
// longest gap between two heartbeats, both in milliseconds. complete stays false when the
// one-minute timer, not done(), ended the loop.
struct CaseResult
{
    double totalMs = 0;
    double longestStallMs = 0;
    bool complete = false;
};

// One run of a case: the window, the host, and an event loop that ends when done() says so
// (looked at on every heartbeat) or after a minute.
class FaultCase
{
public:
    // Each case gets a fresh temporary settings file and a pinger that answers, so no run inherits
    // state from the one before. The scripted host listens before run() picks a port, even for the
    // faults that connect elsewhere.
    explicit FaultCase(Fault fault)
        : m_fault(fault)
    {
        WindowServices services;
        services.settingsPath = m_dir.filePath(QStringLiteral("Lumetra.ini"));
        services.pinger = std::make_shared<AnsweringPinger>();
        m_window = std::make_unique<MainWindow>(std::move(services));
        // Counts every state change of the link from construction on; step() compares this count
        // with 2 or 3 to tell when a connection attempt has run its course.
        QObject::connect(m_window->hostLink(), &HostLink::stateChanged, m_window.get(),
                         [this] { ++m_stateChanges; });
        m_host.emplace(scriptFor(fault));
        m_host->listen();
    }

    CaseResult run()
    {
        // Refused aims at a port nothing listens on, and both handshake faults aim at the hanging
        // listener; every other fault aims at the scripted host.
        quint16 port = m_host->port();
        if (m_fault == Fault::Refused) {
            port = FaultyHost::closedPort();
        } else if (m_fault == Fault::HandshakeNeverEndsWindowClosed ||
                   m_fault == Fault::HandshakeNeverEndsTimedOut) {
            m_hanging.emplace();
            port = m_hanging->port();
        }
        // Only the timed-out case shortens the connect timeout, so that it ends by timing out. The
        // window-closed case keeps the default timeout and ends when step() closes the window.
        if (m_fault == Fault::HandshakeNeverEndsTimedOut)
            m_window->hostLink()->setConnectTimeout(lumetra::test::faultConnectTimeoutMs);
        m_window->findChild<Ipv4AddressEdit *>(control::addressBox)
            ->setAddress(QStringLiteral("127.0.0.1"));
        m_window->findChild<QLineEdit *>(control::portBox)->setText(QString::number(port));
        if (m_fault == Fault::ReplySplitAnywhere)
            startSplitting();

        QElapsedTimer clock;
        qint64 lastBeat = 0;
        qint64 longestStall = 0;
        QEventLoop loop;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        // lastBeat starts at 0 and the clock starts before the click, so the first gap also covers
        // the click's synchronous work. Beats at 1.0 ms and 4.2 ms give a gap of 3.2 ms, and the 1
        // ms period is part of every gap.
        QObject::connect(&heartbeat, &QTimer::timeout, &loop, [&] {
            const qint64 now = clock.nsecsElapsed();
            longestStall = std::max(longestStall, now - lastBeat);
            lastBeat = now;
            step();
            if (m_done)
                loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);

        clock.start();
        heartbeat.start(1);
        button(control::connectButton)->click();
        // A plain event loop: QTest::qWaitFor sleeps between its rounds, which would be timed.
        loop.exec();
        const qint64 total = clock.nsecsElapsed();
        heartbeat.stop();
        // Nanoseconds become milliseconds: 2,500,000 ns is 2.5 ms.
        return {total / 1e6, longestStall / 1e6, m_done};
    }

private:
    QAbstractButton *button(const QString &name) const
    {
        return m_window->findChild<QAbstractButton *>(name);
    }
    // The count is 0 once the window has been destroyed, so step() can still call this in the
    // window-closed case. The Flood case expects two characters per received byte.
    qsizetype boxSize() const
    {
        return m_window
                   ? m_window->findChild<ReceiveView *>(control::receiveBox)->toPlainText().size()
                   : 0;
    }
    bool caption(const QString &text) const
    {
        return button(control::connectButton)->text() == text;
    }

    // The reply cut after each of its bytes in turn: the first piece, then the second as soon
    // as the window has taken the first, then the next cut once both are shown.
    void startSplitting()
    {
        // m_arrivals lets step() wait for both pieces. Only the first arrival of a cut sends the
        // rest of the reply, from m_cut to its end.
        QObject::connect(m_window->hostLink(), &HostLink::dataArrived, m_window.get(), [this] {
            if (++m_arrivals == 1) {
                m_host->client()->write(m_reply.sliced(m_cut));
                m_host->client()->flush();
            }
        });
    }
    // The box is cleared first, so its size afterwards counts this cut's reply alone.
    void nextCut()
    {
        button(control::clearReceiveButton)->click();
        m_arrivals = 0;
        m_host->client()->write(m_reply.first(m_cut));
        m_host->client()->flush();
    }

    // Moves the case on; called on every heartbeat.
    void step()
    {
        switch (m_fault) {
        case Fault::Refused:
        case Fault::HandshakeNeverEndsTimedOut:
        case Fault::ClosedAtOnce:
        case Fault::ResetAtOnce:
            // Refused and timed-out are over after two state changes; closed and reset at once are
            // over after three.
            m_done =
                m_stateChanges >=
                (m_fault == Fault::Refused || m_fault == Fault::HandshakeNeverEndsTimedOut ? 2 : 3);
            break;
        case Fault::ClosedMidCode:
            m_done = m_stateChanges >= 3 && boxSize() == 40;
            break;
        case Fault::Flood:
            m_done = boxSize() == 2 * faultFloodBytes;
            break;
        case Fault::ResetAfterPartOfACode:
            // The reset is sent only while the box holds 20 characters and the link has changed
            // state twice, so it lands after part of a code was shown. The case ends on the third
            // change.
            if (boxSize() == 20 && m_stateChanges == 2 && m_host->client())
                FaultyHost::reset(m_host->client());
            m_done = m_stateChanges >= 3;
            break;
        case Fault::ReplySplitAnywhere:
            // Nothing happens until a client is connected and the button reads 断 开.
            if (!m_host->client() || !caption(QStringLiteral("断 开")))
                break;
            // The first beat moves straight to cut 1. Each later cut waits until both pieces have
            // arrived, the box holds 12 characters (two per reply byte) and the panel holds no
            // lone byte. When ++m_cut reaches 6 every cut has been tried; cut 2, for example,
            // writes bytes 0 to 1 and then bytes 2 to 5.
            if (m_cut == 0 || (m_arrivals >= 2 && boxSize() == 2 * m_reply.size() &&
                               !m_window->receivePanel()->holdsSingleByte())) {
                if (++m_cut == m_reply.size())
                    m_done = true;
                else
                    nextCut();
            }
            break;
        case Fault::HandshakeNeverEndsWindowClosed:
            // The window is closed while it is still connecting, and only then is the listener
            // released. The case ends once the window is gone and no connect worker is still
            // running.
            if (m_window && caption(QStringLiteral("连接中"))) {
                m_window->close();
                m_window.reset();
                m_hanging->release();
            }
            m_done = !m_window && HostLink::runningConnectWorkers() == 0;
            break;
        }
    }

    Fault m_fault;
    QTemporaryDir m_dir;
    std::unique_ptr<MainWindow> m_window;
    std::optional<FaultyHost> m_host;
    std::optional<HangingListener> m_hanging;
    int m_stateChanges = 0;
    // The length is given explicitly because the reply holds zero bytes, which a plain C string
    // would end at.
    const QByteArray m_reply{"\x12\x00\xAB\x00\x00\x5A", 6};
    qsizetype m_cut = 0;
    int m_arrivals = 0;
    bool m_done = false;
};

// Every iteration builds a new window and host. A single run that does not finish ends the whole
// benchmark with an error, and the counter keeps the worst stall over all iterations.
void BM_HostFault(benchmark::State &state, Fault fault)
{
    double longest = 0;
    for (auto _ : state) {
        FaultCase faultCase(fault);
        const CaseResult result = faultCase.run();
        if (!result.complete) {
            state.SkipWithError("the case did not come to its end within a minute");
            return;
        }
        // Manual time, in seconds: a run of 250 ms is reported as 0.25, and setup and teardown are
        // left out.
        state.SetIterationTime(result.totalMs / 1000.0);
        longest = std::max(longest, result.longestStallMs);
    }
    state.counters["longest_stall_ms"] = longest;
}

} // namespace

// Each fault runs five fresh cases, and the time reported is run()'s click-to-end total.
BENCHMARK_CAPTURE(BM_HostFault, refused, Fault::Refused)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostFault, closed_at_once, Fault::ClosedAtOnce)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostFault, closed_mid_code, Fault::ClosedMidCode)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostFault, reply_split_anywhere, Fault::ReplySplitAnywhere)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostFault, flood_10MiB, Fault::Flood)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostFault, handshake_never_ends_window_closed,
                  Fault::HandshakeNeverEndsWindowClosed)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostFault, handshake_never_ends_timed_out, Fault::HandshakeNeverEndsTimedOut)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostFault, reset_at_once, Fault::ResetAtOnce)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostFault, reset_after_part_of_a_code, Fault::ResetAfterPartOfACode)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

QT_BENCHMARK_MAIN()
