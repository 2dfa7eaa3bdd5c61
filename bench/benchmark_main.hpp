#pragma once
// The main() of the benchmark programs that may measure on QtSurface: a
// QGuiApplication on the offscreen platform (unless one is chosen) when Qt
// is there, then Google Benchmark. Include it last, after the program's
// own `#define PALMLEAF_BENCH_QT 1` where it has Qt.

#include <benchmark/benchmark.h>

#ifdef PALMLEAF_BENCH_QT
#include <QGuiApplication>
#endif

int main(int argc, char** argv) {
#ifdef PALMLEAF_BENCH_QT
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
