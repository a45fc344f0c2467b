// Reading and writing one key of a settings file that has grown to 50 MB, through the same
// calls the main window makes at start and at close. Each case reports, besides its time, the
// peak growth of the resident set during one operation against the size of the file.
//
// The peak is measured by resetting the kernel's high-water mark (writing 5 to
// /proc/self/clear_refs) before the operation and reading VmHWM from /proc/self/status after
// it, minus the VmRSS at the reset; where the reset is refused the case reports no peak.

#include "common/process_memory.h"
#include "gbk/gbk_text.h"
#include "window/profile_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using lumetra::readProfileString;
using lumetra::writeProfileString;

namespace {

constexpr qsizetype kFillerBytes = 50 * 1024 * 1024;

QByteArray g(const char16_t *text)
{
    return gbk::fromUnicode(QString::fromUtf16(text));
}

const QByteArray kWindowSection = g(u"启动窗口");
const QByteArray kHeightKey = g(u"高度");

enum class Filler { EmptyLines, KeyValueLines };

// A settings file of one normal run whose window section holds 50 MB of filler before its two
// keys, so that every read or write of the last key walks over all of it.
QByteArray settingsWithFiller(Filler filler)
{
    const QByteArray line = filler == Filler::EmptyLines ? QByteArray("\r\n") : "k=v\r\n";
    return g(u"[主机IP地址]\r\nIP=10.0.0.7\r\n[主机端口]\r\nPort=8081\r\n[启动窗口]\r\n") +
           line.repeated(kFillerBytes / line.size()) + g(u"宽度=476\r\n高度=543\r\n");
}

// The peak growth of the resident set over the runs of one case, reported per byte of file.
void reportPeak(benchmark::State &state, const bench::PeakResident &peak, qsizetype fileBytes)
{
    if (!peak.measured())
        return;
    state.counters["peak_MiB"] = double(peak.largestKiB()) / 1024.0;
    state.counters["peak_per_file"] = double(peak.largestKiB()) * 1024.0 / double(fileBytes);
}

struct SettingsFile
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Lumetra.ini"));
    qsizetype size = 0;

    explicit SettingsFile(Filler filler)
    {
        const QByteArray content = settingsWithFiller(filler);
        size = content.size();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write the benchmark settings file");
    }
};

void readKey(benchmark::State &state, Filler filler, const QByteArray &key,
             const QByteArray &expected)
{
    const SettingsFile file(filler);
    bench::PeakResident peak;
    for (auto _ : state) {
        peak.start();
        const QByteArray value = readProfileString(file.path, kWindowSection, key);
        peak.stop();
        if (value != expected)
            state.SkipWithError("wrong value read");
        benchmark::DoNotOptimize(value.data());
    }
    reportPeak(state, peak, file.size);
}

// The window's close writes the height back; the value alternates so that every write is a
// real change.
void rewriteKey(benchmark::State &state, Filler filler)
{
    const SettingsFile file(filler);
    bench::PeakResident peak;
    bool tall = false;
    for (auto _ : state) {
        tall = !tall;
        const QByteArray value = tall ? "600" : "543";
        peak.start();
        const bool written = writeProfileString(file.path, kWindowSection, kHeightKey, value);
        peak.stop();
        if (!written)
            state.SkipWithError("write failed");
    }
    // Checked once the clock has stopped.
    if (readProfileString(file.path, kWindowSection, kHeightKey) != (tall ? "600" : "543"))
        state.SkipWithError("the rewritten key reads back wrong");
    reportPeak(state, peak, file.size);
}

void BM_EmptyLines_ReadKeyAtEnd(benchmark::State &state)
{
    readKey(state, Filler::EmptyLines, kHeightKey, "543");
}
void BM_EmptyLines_ReadMissingKey(benchmark::State &state)
{
    readKey(state, Filler::EmptyLines, g(u"缺少"), {});
}
void BM_EmptyLines_RewriteKey(benchmark::State &state)
{
    rewriteKey(state, Filler::EmptyLines);
}
void BM_KeyValueLines_ReadKeyAtEnd(benchmark::State &state)
{
    readKey(state, Filler::KeyValueLines, kHeightKey, "543");
}
void BM_KeyValueLines_ReadMissingKey(benchmark::State &state)
{
    readKey(state, Filler::KeyValueLines, g(u"缺少"), {});
}
void BM_KeyValueLines_RewriteKey(benchmark::State &state)
{
    rewriteKey(state, Filler::KeyValueLines);
}

} // namespace

BENCHMARK(BM_EmptyLines_ReadKeyAtEnd)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EmptyLines_ReadMissingKey)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EmptyLines_RewriteKey)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_KeyValueLines_ReadKeyAtEnd)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_KeyValueLines_ReadMissingKey)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_KeyValueLines_RewriteKey)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
