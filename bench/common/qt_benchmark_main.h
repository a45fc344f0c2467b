#pragma once

// The main() of a benchmark that drives widgets: a QApplication on the offscreen platform
// (unless another is asked for), then Google Benchmark's own steps.

#include <QApplication>

#include <benchmark/benchmark.h>

namespace bench {

inline int runBenchmarksInApplication(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench

#define QT_BENCHMARK_MAIN()                                                                        \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        return bench::runBenchmarksInApplication(argc, argv);                                      \
    }
