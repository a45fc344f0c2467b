// A host that floods the link, through the real window (offscreen) over a loopback connection,
// until the receive box holds everything. Reports the total time and the longest stall of the
// event loop, seen by a 1 ms heartbeat timer, without and with an accessibility client
// listening, and with one that also reads the line at the caret, and with the comparison window
// (与接收框比较) open on a library row while the flood comes in.
//
// Memory is reported per received byte: the peak growth of the resident set during the flood
// (the kernel's high-water mark, reset by writing 5 to /proc/self/clear_refs when the flood
// starts, minus the resident set at that moment) and what is still resident after 清空接收.
// Where the reset is refused the memory counters are left out.

#include "common/connected_window.h"
#include "common/process_memory.h"
#include "common/qt_benchmark_main.h"
#include "common/stall_watch.h"
#include "gbk/gbk_text.h"
#include "library/compare_dialog.h"
#include "library/comparison_follower.h"
#include "library/ir_compare.h"
#include "library/library_panel.h"
#include "link/host_link.h"
#include "link/receive_view.h"
#include "window/control_names.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

using namespace lumetra;

// Plays a screen reader's bridge while it lives: the platform's accessibility is switched on
// and every event is taken the way a bridge takes it, cheaply: the object's interface is looked
// up, and an insert's text is read (the receive box's are summed up for a check). A reading
// client also asks for the line at the caret whenever the caret moves, as a screen reader that
// echoes the current line does.
class AccessibilityClient
{
public:
    explicit AccessibilityClient(bool reading)
    {
        s_events = 0;
        s_insertedChars = 0;
        s_reading = reading;
        QAccessible::installUpdateHandler(hear);
        platform()->setActive(true);
    }
    ~AccessibilityClient()
    {
        platform()->setActive(false);
        QAccessible::installUpdateHandler(nullptr);
    }
    AccessibilityClient(const AccessibilityClient &) = delete;
    AccessibilityClient &operator=(const AccessibilityClient &) = delete;

    static qint64 events() { return s_events; }
    static qint64 insertedChars() { return s_insertedChars; }
    static void forget()
    {
        s_events = 0;
        s_insertedChars = 0;
    }

private:
    static QPlatformAccessibility *platform()
    {
        return QGuiApplicationPrivate::platformIntegration()->accessibility();
    }

    static void hear(QAccessibleEvent *event)
    {
        ++s_events;
        if (event->object())
            benchmark::DoNotOptimize(QAccessible::queryAccessibleInterface(event->object()));
        if (event->type() == QAccessible::TextInserted &&
            qobject_cast<ReceiveView *>(event->object()))
            s_insertedChars +=
                static_cast<QAccessibleTextInsertEvent *>(event)->textInserted().size();
        if (s_reading && event->type() == QAccessible::TextCaretMoved) {
            QAccessibleInterface *iface = event->accessibleInterface();
            if (QAccessibleTextInterface *text = iface ? iface->textInterface() : nullptr) {
                int start = 0;
                int end = 0;
                benchmark::DoNotOptimize(text->textAtOffset(
                    static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition(),
                    QAccessible::LineBoundary, &start, &end));
            }
        }
    }

    static inline qint64 s_events = 0;
    static inline qint64 s_insertedChars = 0;
    static inline bool s_reading = false;
};

struct FloodResult
{
    double totalMs = 0;
    double longestStallMs = 0;
    bool complete = false;
    // Growth of the resident set over the resident set when the flood began, in KiB: the peak
    // during the flood and what is left once the box has been emptied.
    std::optional<long> peakKiB;
    std::optional<long> heldAfterClearKiB;
    // With the comparison window open: the comparisons made during the flood, and how long
    // after the box held everything the window showed the comparison of all of it.
    qint64 comparisons = 0;
    double compareSettleMs = 0;
};

// How the host writes: one chunk at a time, each once the window has taken the one before
// (every arrival is one chunk), or as fast as the connection takes them (arrivals are as large
// as the link's reads allow).
enum class Pacing { PingPong, Stream };

// The comparison window open on a library row of one learned code, the receive box emptied
// again, as a user leaves it open while learning the next key.
bool openComparison(bench::ConnectedWindow &connected)
{
    auto *panel = connected.window->findChild<LibraryPanel *>();
    auto *list = connected.control<QTreeWidget>(control::libraryList);
    const QByteArray code = QByteArray(48, '\x5A').toHex().toUpper();
    if (!panel || !list || !panel->AppendRow("Power", "96", code))
        return false;
    list->topLevelItem(0)->setSelected(true);
    connected.receiveBox->setPlainText(QString::fromLatin1(code));
    panel->compareWithReceived();
    connected.receiveBox->clear();
    const auto *dialog = connected.window->findChild<CompareDialog *>();
    return dialog && dialog->isVisible();
}

FloodResult floodOnce(qsizetype totalBytes, qsizetype chunkBytes, Pacing pacing,
                      bool comparing = false)
{
    bench::ConnectedWindow connected;
    if (!connected.connectToHost() || (comparing && !openComparison(connected)))
        return {};
    QTcpSocket *host = connected.host;
    ReceiveView *box = connected.receiveBox;
    auto *clearButton = connected.control<QAbstractButton>(control::clearReceiveButton);
    const QByteArray chunk = bench::floodChunk(chunkBytes);

    qsizetype sent = 0;
    qsizetype toSend = 0;
    const auto sendNext = [&] {
        if (sent < toSend) {
            host->write(chunk);
            sent += chunk.size();
        }
    };
    if (pacing == Pacing::PingPong) {
        QObject::connect(connected.window->hostLink(), &HostLink::dataArrived, host, sendNext);
    } else {
        // A few chunks stay queued in the host's socket, so that the host itself never holds
        // much of the flood in memory.
        QObject::connect(host, &QTcpSocket::bytesWritten, host, [&] {
            while (sent < toSend && host->bytesToWrite() < 4 * chunkBytes)
                sendNext();
        });
    }
    // Sends the given number of bytes and runs the event loop until the box holds them all.
    // A plain event loop: QTest::qWaitFor sleeps between its rounds, which would be timed too.
    const auto flood = [&](qsizetype bytes) {
        sent = 0;
        toSend = bytes;
        const qsizetype expectedChars = 2 * bytes;
        QEventLoop loop;
        QObject::connect(box, &ReceiveView::textChanged, &loop, [&] {
            if (box->toPlainText().size() >= expectedChars)
                loop.quit();
        });
        QTimer::singleShot(300000, &loop, &QEventLoop::quit);
        sendNext();
        loop.exec();
        return box->toPlainText().size() == expectedChars;
    };

    // A first, small flood through the same path pays what is paid once per window (the
    // glyphs of the hex digits, the sockets' buffers), so that the figures are per byte.
    if (!flood(256 * 1024))
        return {};
    clearButton->click();
    QCoreApplication::sendPostedEvents();
    AccessibilityClient::forget();

    ComparisonFollower *follower =
        comparing ? connected.window->findChild<LibraryPanel *>()->comparisonFollower() : nullptr;
    const qint64 comparisonsBefore = follower ? follower->comparisonsMade() : 0;

    bench::PeakResident memory;
    bench::StallWatch stalls;
    memory.start();
    stalls.start();
    const bool complete = flood(totalBytes);
    // The last rows are painted before the clock stops.
    box->viewport()->repaint();

    FloodResult result;
    result.totalMs = stalls.stop();
    result.longestStallMs = stalls.longestStallMs();
    result.complete = complete;
    if (follower) {
        result.comparisons = follower->comparisonsMade() - comparisonsBefore;
        QElapsedTimer settle;
        settle.start();
        QEventLoop loop;
        QObject::connect(follower, &ComparisonFollower::updated, &loop, [&] {
            if (!follower->isComparisonScheduled())
                loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        if (follower->isComparisonScheduled())
            loop.exec();
        result.compareSettleMs = settle.nsecsElapsed() / 1e6;
        result.complete = complete && follower->comparison().receivedLength == totalBytes;
    }
    if (memory.measured()) {
        result.peakKiB = memory.stop();
        clearButton->click();
        // What the click left for the event loop (a repaint, deferred deletions) runs first.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        result.heldAfterClearKiB = memory.residentGrowthKiB();
    }
    return result;
}

void runFlood(benchmark::State &state, qsizetype chunkBytes, Pacing pacing, bool comparing = false)
{
    const qsizetype totalBytes = state.range(0) * 1024;
    const bool listening = state.range(1) != 0;
    double longest = 0;
    qint64 events = 0;
    long peakKiB = 0;
    long heldKiB = 0;
    bool measuredMemory = true;
    qint64 comparisons = 0;
    double settleMs = 0;
    for (auto _ : state) {
        std::unique_ptr<AccessibilityClient> client;
        if (listening)
            client = std::make_unique<AccessibilityClient>(state.range(1) == 2);
        const FloodResult result = floodOnce(totalBytes, chunkBytes, pacing, comparing);
        if (!result.complete) {
            state.SkipWithError("the receive box did not get every byte");
            return;
        }
        // Each arrival's insert event carries its own hex and nothing more, so together they
        // carry the box's text exactly once.
        if (listening && AccessibilityClient::insertedChars() != 2 * totalBytes) {
            state.SkipWithError("the insert events did not carry exactly the appended text");
            return;
        }
        events += listening ? AccessibilityClient::events() : 0;
        comparisons += result.comparisons;
        settleMs = std::max(settleMs, result.compareSettleMs);
        state.SetIterationTime(result.totalMs / 1000.0);
        longest = std::max(longest, result.longestStallMs);
        measuredMemory = measuredMemory && result.peakKiB && result.heldAfterClearKiB;
        if (measuredMemory) {
            peakKiB = std::max(peakKiB, *result.peakKiB);
            heldKiB = std::max(heldKiB, *result.heldAfterClearKiB);
        }
    }
    state.counters["longest_stall_ms"] = longest;
    if (comparing) {
        state.counters["comparisons_during_flood"] =
            double(comparisons) / double(state.iterations());
        state.counters["compare_settle_ms"] = settleMs;
    }
    if (pacing == Pacing::PingPong) {
        state.counters["events_per_arrival"] =
            double(events) / double(state.iterations() * (totalBytes / chunkBytes));
    }
    if (measuredMemory) {
        // The largest over the iterations, as the longest stall is.
        state.counters["peak_bytes_per_byte"] = double(peakKiB) * 1024.0 / double(totalBytes);
        state.counters["held_after_clear_MB"] = double(heldKiB) / 1024.0;
    }
    state.SetBytesProcessed(state.iterations() * totalBytes);
}

// 1 KiB arrivals, each sent once the window has taken the one before.
void BM_ReceiveFlood(benchmark::State &state)
{
    runFlood(state, 1024, Pacing::PingPong);
}

// A host that writes as fast as the link takes it: the window reads it in pieces of at most
// 64 KiB, one per turn of the event loop.
void BM_ReceiveStream(benchmark::State &state)
{
    runFlood(state, 64 * 1024, Pacing::Stream);
}

// The flood of BM_ReceiveFlood (no accessibility client) with the comparison window closed
// and open.
void BM_ReceiveFloodComparing(benchmark::State &state)
{
    runFlood(state, 1024, Pacing::PingPong, state.range(2) != 0);
}

// One comparison of a receive box flooded with the given number of bytes (its hex text) with a
// learned code of 48 bytes: read where the text stands, as the comparison window does, or
// converted to GBK and trimmed first (1), as 与接收框比较 did before the window followed the box.
void BM_CompareReceiveBox(benchmark::State &state)
{
    const QString text = QString::fromLatin1(bench::floodChunk(state.range(0) * 1024).toHex());
    const QByteArray code = QByteArray(48, '\x5A').toHex();
    for (auto _ : state) {
        const IrComparison comparison =
            state.range(1) == 0 ? compareReceiveBoxText(text, code)
                                : compareIrTexts(gbk::TrimSpaces(gbk::fromEditorText(text)), code);
        benchmark::DoNotOptimize(comparison.equalCount);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 1024);
}

// The box alone, without the link and the event loop: 1 KiB arrivals' hex appended one after
// the other, then painted. What the accessibility events add to an append shows here without
// the noise of the loopback connection.
void BM_AppendToBox(benchmark::State &state)
{
    const qsizetype totalBytes = state.range(0) * 1024;
    std::unique_ptr<AccessibilityClient> client;
    if (state.range(1) != 0)
        client = std::make_unique<AccessibilityClient>(state.range(1) == 2);
    QString hex;
    for (int i = 0; i < 1024; ++i)
        hex += QString::number(0x10 + (i * 37 + 11) % 0xF0, 16).toUpper();
    for (auto _ : state) {
        ReceiveView box;
        box.resize(363, 157);
        box.show();
        for (qsizetype received = 0; received < totalBytes; received += 1024)
            box.appendAtEnd(hex);
        box.viewport()->repaint();
        if (box.toPlainText().size() != 2 * totalBytes) {
            state.SkipWithError("the box did not get every append");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * totalBytes);
}

} // namespace

// Total received in KiB; 256 and 1024 together show whether the cost grows linearly, 10 and
// 50 MiB whether it stays so and how much memory a flood holds. The second argument is 0
// without an accessibility client, 1 with one listening, 2 with a reading one.
BENCHMARK(BM_ReceiveFlood)
    ->ArgNames({"KiB", "a11y"})
    ->ArgsProduct({{256, 1024}, {0, 1, 2}})
    ->Args({10240, 0})
    ->Args({10240, 2})
    ->Args({51200, 0})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Total received in KiB, no accessibility client; the third argument is 0 with the comparison
// window closed, 1 with it open.
BENCHMARK(BM_ReceiveFloodComparing)
    ->ArgNames({"KiB", "a11y", "compare"})
    ->ArgsProduct({{1024, 10240, 51200}, {0}, {0, 1}})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Received KiB; the second argument is 0 for the text read in place, 1 for it converted first.
BENCHMARK(BM_CompareReceiveBox)
    ->ArgNames({"KiB", "converted"})
    ->ArgsProduct({{1024, 10240}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ReceiveStream)
    ->ArgNames({"KiB", "a11y"})
    ->Args({10240, 0})
    ->Args({51200, 0})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_AppendToBox)
    ->ArgNames({"KiB", "a11y"})
    ->ArgsProduct({{256, 1024}, {0, 1, 2}})
    ->Args({10240, 0})
    ->Unit(benchmark::kMillisecond);

QT_BENCHMARK_MAIN()
