#pragma once

// The main() of the benchmarks that measure windows: they run offscreen with an application object.

#include <QApplication>

#include <benchmark/benchmark.h>

namespace kk::bench {

inline int runWindowBenchmarks(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace kk::bench
