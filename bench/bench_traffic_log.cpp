// The traffic log under a flood. The receive flood's set-up (1 KiB arrivals through the real
// window, offscreen, over a loopback connection, until the receive box holds everything) is run
// with the window 通讯记录 closed and open; the log records in both. Reports the total time and
// the longest stall of the event loop, seen by a 1 ms heartbeat timer. Beside it, what recording
// alone costs per arrival, and one update of the open window.

#include "common/connected_window.h"
#include "common/qt_benchmark_main.h"
#include "common/stall_watch.h"
#include "link/host_link.h"
#include "link/receive_view.h"
#include "link/traffic_log.h"
#include "link/traffic_model.h"
#include "link/traffic_window.h"
#include "window/main_window.h"

#include <QEventLoop>
#include <QTableView>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace lumetra;

struct FloodResult
{
    double totalMs = 0;
    double longestStallMs = 0;
    bool complete = false;
    qsizetype rowsShown = 0;
};

FloodResult floodOnce(qsizetype totalBytes, qsizetype chunkBytes, bool logOpen)
{
    bench::ConnectedWindow connected;
    MainWindow &window = *connected.window;
    if (logOpen)
        window.showTrafficLog();
    if (!connected.connectToHost())
        return {};
    QTcpSocket *host = connected.host;
    ReceiveView *box = connected.receiveBox;
    const QByteArray chunk = bench::floodChunk(chunkBytes);

    // The host writes the next chunk once the window has taken the last one, so every
    // arrival is one chunk.
    qsizetype sent = 0;
    const auto sendNext = [&] {
        if (sent < totalBytes) {
            host->write(chunk);
            sent += chunk.size();
        }
    };
    QObject::connect(window.hostLink(), &HostLink::dataArrived, host, sendNext);

    bench::StallWatch stalls;
    stalls.start();
    sendNext();
    const qsizetype expectedChars = 2 * totalBytes;
    // A plain event loop: QTest::qWaitFor sleeps between its rounds, which would be timed too.
    QEventLoop loop;
    QObject::connect(box, &ReceiveView::textChanged, &loop, [&] {
        if (box->toPlainText().size() >= expectedChars)
            loop.quit();
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    const bool complete = box->toPlainText().size() == expectedChars;
    FloodResult result;
    if (logOpen) {
        // The log's last rows are shown and painted before the clock stops.
        TrafficWindow *logWindow = window.trafficWindow();
        logWindow->model()->update();
        auto *table = logWindow->findChild<QTableView *>(QStringLiteral("trafficTable"));
        table->viewport()->repaint();
        result.rowsShown = table->model()->rowCount();
    }
    box->viewport()->repaint();

    result.totalMs = stalls.stop();
    result.longestStallMs = stalls.longestStallMs();
    // Two events of the connect, then one entry per arrival.
    result.complete =
        complete && window.hostLink()->trafficLog().endSerial() == 2 + totalBytes / chunkBytes;
    if (logOpen && result.rowsShown != window.hostLink()->trafficLog().size())
        result.complete = false;
    return result;
}

void BM_FloodWithTrafficLog(benchmark::State &state)
{
    const qsizetype totalBytes = state.range(0) * 1024;
    const bool logOpen = state.range(1) != 0;
    double longest = 0;
    for (auto _ : state) {
        const FloodResult result = floodOnce(totalBytes, 1024, logOpen);
        if (!result.complete) {
            state.SkipWithError("the receive box or the log did not get every arrival");
            return;
        }
        state.SetIterationTime(result.totalMs / 1000.0);
        longest = std::max(longest, result.longestStallMs);
    }
    state.counters["longest_stall_ms"] = longest;
    state.SetBytesProcessed(state.iterations() * totalBytes);
}

// Recording alone, as the link does it for every arrival whether the window is open or not:
// 1 KiB arrivals into a log of the default budget, long past the point where it drops the
// oldest entry for each new one.
void BM_RecordArrivals(benchmark::State &state)
{
    const QByteArray arrival(1024, '\x5A');
    TrafficLog log;
    for (auto _ : state)
        log.recordNow(TrafficEntry::Kind::Received, arrival);
    state.counters["kept_entries"] = double(log.size());
    state.counters["dropped_entries"] = double(log.droppedCount());
    state.SetItemsProcessed(state.iterations());
}

// One update of the open log window on its own, without the link: a burst of 1 KiB entries
// recorded, then the model's update and a paint of the table, as the window does at most ten
// times a second. 250 entries is about what a flood of 1 KiB arrivals brings in 100 ms.
void BM_LogWindowUpdate(benchmark::State &state)
{
    const int burst = int(state.range(0));
    const QByteArray arrival(1024, '\x5A');
    TrafficLog log;
    TrafficWindow window(log, nullptr);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the log window was not shown");
        return;
    }
    auto *table = window.findChild<QTableView *>(QStringLiteral("trafficTable"));
    for (auto _ : state) {
        for (int i = 0; i < burst; ++i)
            log.recordNow(TrafficEntry::Kind::Received, arrival);
        window.model()->update();
        table->viewport()->repaint();
    }
    state.counters["rows"] = double(window.model()->rowCount());
    state.SetItemsProcessed(state.iterations() * burst);
}

} // namespace

// Total received in KiB; the second argument is 0 with the log window closed, 1 with it open.
BENCHMARK(BM_FloodWithTrafficLog)
    ->ArgNames({"KiB", "log"})
    ->ArgsProduct({{1024}, {0, 1}})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_RecordArrivals);

BENCHMARK(BM_LogWindowUpdate)->ArgName("entries")->Arg(1)->Arg(250)->Unit(benchmark::kMicrosecond);

QT_BENCHMARK_MAIN()
