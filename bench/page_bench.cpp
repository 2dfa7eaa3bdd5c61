// Page turns: nextPage and the composition of the page it turns to, and
// previousPage with no kept previous page (so the composition first lays
// lines out backward to find the page's start) and the composition, each
// per page, walking through a whole real book (the grep and sed manuals,
// 300 KB of text). QtSurface paints on an offscreen 800 x 600 image at the
// base size 10; the fixed metrics run alongside as the engine's own cost.
//
//   build/bench/page_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Target: turning back costs at most 2.5 times turning forward.

#include "book_open.hpp"
#include "layout/page_composition.hpp"
#include "layout/paging.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "surface/fixed_metrics_surface.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <string>

#ifdef PALMLEAF_WITH_QT
#include "qt/qt_surface.hpp"

#include <QGuiApplication>
#include <QImage>
#endif

namespace palmleaf {
namespace {

constexpr Size view{800, 600};

std::string bookPath() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path() /
            "tests/data/plain/grep_sed_t2p.pdb")
        .string();
}

std::unique_ptr<ReaderState> openedBook(benchmark::State& run) {
    auto state = makeReaderState();
    state->pageWidth = view.width;
    state->pageBottom = view.height - 5;
    if (!openBook(*state, bookPath())) {
        run.SkipWithError("the book does not open");
        return nullptr;
    }
    state->fontSize = 10;
    state->columnCount = 1;
    state->pageStart = rewindToLowerBound(*state);
    resetSnapshot(state->pageStartState);
    state->pageNumber = 1;
    return state;
}

void turnForward(benchmark::State& run, DrawingSurface& surface) {
    auto state = openedBook(run);
    if (!state) {
        return;
    }
    composePage(*state, surface);
    for (auto _ : run) {
        if (!nextPage(*state, surface)) {
            run.PauseTiming();
            state->pageStart = rewindToLowerBound(*state);
            resetSnapshot(state->pageStartState);
            state->turnPending = 0;
            run.ResumeTiming();
        }
        composePage(*state, surface);
    }
    run.SetItemsProcessed(run.iterations());
}

void turnBack(benchmark::State& run, DrawingSurface& surface) {
    auto state = openedBook(run);
    if (!state) {
        return;
    }
    // From the last page back to the first, every turn by the backward pass.
    auto toLastPage = [&] {
        state->pageStart = rewindToLowerBound(*state);
        resetSnapshot(state->pageStartState);
        composePage(*state, surface);
        while (nextPage(*state, surface)) {
            composePage(*state, surface);
        }
    };
    toLastPage();
    for (auto _ : run) {
        state->previousPageStart = noPosition();
        if (!previousPage(*state, surface)) {
            run.PauseTiming();
            toLastPage();
            run.ResumeTiming();
            continue;
        }
        composePage(*state, surface);
    }
    run.SetItemsProcessed(run.iterations());
}

void NextPageFixed(benchmark::State& run) {
    FixedMetricsSurface surface(view);
    turnForward(run, surface);
}
BENCHMARK(NextPageFixed);

void PreviousPageFixed(benchmark::State& run) {
    FixedMetricsSurface surface(view);
    turnBack(run, surface);
}
BENCHMARK(PreviousPageFixed);

#ifdef PALMLEAF_WITH_QT
void NextPageQt(benchmark::State& run) {
    QImage image(view.width, view.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QtSurface surface(image);
    turnForward(run, surface);
}
BENCHMARK(NextPageQt);

void PreviousPageQt(benchmark::State& run) {
    QImage image(view.width, view.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QtSurface surface(image);
    turnBack(run, surface);
}
BENCHMARK(PreviousPageQt);
#endif

} // namespace
} // namespace palmleaf

#include "benchmark_main.hpp"
