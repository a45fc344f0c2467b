// The traffic log under a flood. The receive flood's set-up (1 KiB arrivals through the real
// window, offscreen, over a loopback connection, until the receive box holds everything) is run
// with the window 通讯记录 closed and open, the open one without a filter, with
// 仅显示发送与接收 and with the host's data hidden; the log records in all of them. Reports the
// total time and the longest stall of the event loop, seen by a 1 ms heartbeat timer. Beside it,
// what recording alone costs per arrival, one update of the open window, and on a full log of
// small entries: a change of the filter, a find that reads every row, a pause and its end.

#include "common/connected_window.h"
#include "common/qt_benchmark_main.h"
#include "common/stall_watch.h"
#include "link/host_link.h"
#include "link/receive_view.h"
#include "link/traffic_filter.h"
#include "link/traffic_log.h"
#include "link/traffic_model.h"
#include "link/traffic_window.h"
#include "window/main_window.h"

#include <QAbstractButton>
#include <QEventLoop>
#include <QLineEdit>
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

// The filters the open window floods with: none, 仅显示发送与接收 (the flood's rows shown, the
// connect events not), and the host's data hidden (none of the flood's rows shown).
enum FloodFilter { NoFilter, SentAndReceivedOnly, ReceivedHidden };

// Clicks the control that sets the filter, as a user does.
void chooseFilter(TrafficWindow *logWindow, FloodFilter filter)
{
    const char *control = filter == SentAndReceivedOnly ? "sentAndReceivedOnlyButton"
                          : filter == ReceivedHidden    ? "showReceivedBox"
                                                        : nullptr;
    if (control)
        logWindow->findChild<QAbstractButton *>(QLatin1StringView(control))->click();
}

qsizetype shownEntries(const TrafficLog &log, const TrafficFilter &filter)
{
    qsizetype shown = 0;
    for (qint64 serial = log.firstSerial(); serial < log.endSerial(); ++serial)
        shown += filter.shows(log.at(serial).kind);
    return shown;
}

FloodResult floodOnce(qsizetype totalBytes, qsizetype chunkBytes, bool logOpen, FloodFilter filter)
{
    bench::ConnectedWindow connected;
    MainWindow &window = *connected.window;
    if (logOpen) {
        window.showTrafficLog();
        chooseFilter(window.trafficWindow(), filter);
    }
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
    if (logOpen && result.rowsShown != shownEntries(window.hostLink()->trafficLog(),
                                                    window.trafficWindow()->model()->filter()))
        result.complete = false;
    return result;
}

void BM_FloodWithTrafficLog(benchmark::State &state)
{
    const qsizetype totalBytes = state.range(0) * 1024;
    const bool logOpen = state.range(1) != 0;
    const auto filter = FloodFilter(state.range(2));
    double longest = 0;
    for (auto _ : state) {
        const FloodResult result = floodOnce(totalBytes, 1024, logOpen, filter);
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
    chooseFilter(&window, FloodFilter(state.range(1)));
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

// A log filled to its budget with the small entries of a long session: for every learned code
// of 64 bytes, a learn command and a ping (about 31,000 entries in 4 MiB, the most rows a
// window holds in practice), and the open window showing it, painted.
struct FullLogWindow
{
    FullLogWindow()
        : window(log, nullptr)
    {
        const QByteArray code(64, '\x26');
        for (int i = 0; log.droppedCount() == 0; ++i) {
            log.record({.timeMs = 1714550400000 + i,
                        .kind = TrafficEntry::Kind::Sent,
                        .bytes = QByteArray(1, '\xE0')});
            log.record(
                {.timeMs = 1714550400000 + i, .kind = TrafficEntry::Kind::Received, .bytes = code});
            log.record({.timeMs = 1714550400000 + i,
                        .kind = TrafficEntry::Kind::Ping,
                        .host = QStringLiteral("192.168.1.100"),
                        .replyMs = 1});
        }
        window.show();
        table = window.findChild<QTableView *>(QStringLiteral("trafficTable"));
    }
    bool shown() { return QTest::qWaitForWindowExposed(&window); }

    TrafficLog log;
    TrafficWindow window;
    QTableView *table = nullptr;
};

// One click of 仅显示发送与接收 and one more to show everything again, each with the table
// painted: the whole log filtered twice.
void BM_SwitchFilter(benchmark::State &state)
{
    FullLogWindow full;
    if (!full.shown()) {
        state.SkipWithError("the log window was not shown");
        return;
    }
    auto *only =
        full.window.findChild<QAbstractButton *>(QStringLiteral("sentAndReceivedOnlyButton"));
    for (auto _ : state) {
        only->click();
        full.table->viewport()->repaint();
        only->click();
        full.table->viewport()->repaint();
    }
    state.counters["entries"] = double(full.log.size());
    state.SetItemsProcessed(state.iterations() * 2 * full.log.size());
}

// F3 with a text that no row holds: every row read, around to where it started. The texts are
// a word (only the texts of a row can hold it), hex digits (the bytes too) and a time (each
// row's time made as text as well).
void BM_FindThroughFullLog(benchmark::State &state)
{
    static const QString texts[] = {QStringLiteral("无此文字"), QStringLiteral("DEADBEEF"),
                                    QStringLiteral("23:59:59.999")};
    const QString &text = texts[state.range(0)];
    FullLogWindow full;
    if (!full.shown()) {
        state.SkipWithError("the log window was not shown");
        return;
    }
    full.window.openFind();
    full.window.findChild<QLineEdit *>(QStringLiteral("trafficFindField"))->setText(text);
    for (auto _ : state)
        full.window.findNext();
    state.SetLabel(text.toStdString());
    state.counters["entries"] = double(full.log.size());
    state.SetItemsProcessed(state.iterations() * full.log.size());
}

// 暂停 and its end on a full log: the pause keeps a copy of every entry (sharing their bytes),
// the end lets it go and catches up.
void BM_PauseAndResume(benchmark::State &state)
{
    FullLogWindow full;
    if (!full.shown()) {
        state.SkipWithError("the log window was not shown");
        return;
    }
    auto *pause = full.window.findChild<QAbstractButton *>(QStringLiteral("pauseTrafficButton"));
    for (auto _ : state) {
        pause->click();
        pause->click();
    }
    state.counters["entries"] = double(full.log.size());
}

} // namespace

// Total received in KiB; the second argument is 0 with the log window closed, 1 with it open;
// the third the filter of the open window (0 none, 1 仅显示发送与接收, 2 the host's data hidden).
BENCHMARK(BM_FloodWithTrafficLog)
    ->ArgNames({"KiB", "log", "filter"})
    ->Args({1024, 0, NoFilter})
    ->Args({1024, 1, NoFilter})
    ->Args({1024, 1, SentAndReceivedOnly})
    ->Args({1024, 1, ReceivedHidden})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_RecordArrivals);

BENCHMARK(BM_LogWindowUpdate)
    ->ArgNames({"entries", "filter"})
    ->ArgsProduct({{1, 250}, {NoFilter, SentAndReceivedOnly, ReceivedHidden}})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_SwitchFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindThroughFullLog)->ArgName("text")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PauseAndResume)->Unit(benchmark::kMillisecond);

QT_BENCHMARK_MAIN()
