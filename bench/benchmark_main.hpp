#pragma once
// The main() of the benchmark programs that may measure on QtSurface: a
// QGuiApplication on the offscreen platform (unless one is chosen) when Qt
// is there, then Google Benchmark. Include it last. Qt is there when the
// build defines PALMLEAF_WITH_QT (bench/CMakeLists.txt).

#include <benchmark/benchmark.h>

#ifdef PALMLEAF_WITH_QT
#include <QGuiApplication>
#endif

int main(int argc, char** argv) {
#ifdef PALMLEAF_WITH_QT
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
