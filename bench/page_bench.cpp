// Page turns: nextPage and the composition of the page it turns to, and
// previousPage with no kept previous page (so the composition first lays
// lines out backward to find the page's start) and the composition, each
// per page, walking through each whole real book of bench_books.hpp (the
// grep and sed manuals are 300 KB of text). QtSurface paints on an
// offscreen 800 x 600 image at the base size 10; the fixed metrics run
// alongside as the engine's own cost.
//
//   build/bench/page_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//   build/bench/page_bench --benchmark_filter=/grep_sed_t2p
//
// Target: turning back costs at most 2.5 times turning forward.

#include "bench_books.hpp"
#include "layout/page_composition.hpp"
#include "layout/paging.hpp"
#include "reader_state.hpp"
#include "surface/fixed_metrics_surface.hpp"

#include <benchmark/benchmark.h>
#include <memory>

namespace palmleaf {
namespace {

using bench::BenchBook;

constexpr Size view{800, 600};

void turnForward(benchmark::State& run, const BenchBook& book, DrawingSurface& surface) {
    auto state = bench::openBenchBook(run, bench::dataPath(book.path), {.view = view});
    if (!state) {
        return;
    }
    composePage(*state, surface);
    for (auto _ : run) {
        if (!nextPage(*state, surface)) {
            run.PauseTiming();
            bench::backToStart(*state, surface);
            run.ResumeTiming();
        }
        composePage(*state, surface);
    }
    run.SetItemsProcessed(run.iterations());
}

void turnBack(benchmark::State& run, const BenchBook& book, DrawingSurface& surface) {
    auto state = bench::openBenchBook(run, bench::dataPath(book.path), {.view = view});
    if (!state) {
        return;
    }
    // From the last page back to the first, every turn by the backward
    // pass: the last page is jumped to afresh, so no previous page is kept,
    // and a backward pass keeps none.
    auto toLastPage = [&] {
        bench::backToStart(*state, surface);
        composePage(*state, surface);
        while (nextPage(*state, surface)) {
            composePage(*state, surface);
        }
        const LayoutSnapshot lastStyle = state->pageStartState;
        (void)goToPosition(*state, surface, state->pageStart, lastStyle);
        composePage(*state, surface);
    };
    toLastPage();
    for (auto _ : run) {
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

void NextPageFixed(benchmark::State& run, const BenchBook& book) {
    FixedMetricsSurface surface(view);
    turnForward(run, book, surface);
}
const bool nextPageFixed = bench::registerForBooks("NextPageFixed", NextPageFixed);

void PreviousPageFixed(benchmark::State& run, const BenchBook& book) {
    FixedMetricsSurface surface(view);
    turnBack(run, book, surface);
}
const bool previousPageFixed = bench::registerForBooks("PreviousPageFixed", PreviousPageFixed);

#ifdef PALMLEAF_WITH_QT
void NextPageQt(benchmark::State& run, const BenchBook& book) {
    bench::QtPage page(view);
    turnForward(run, book, page.surface());
}
const bool nextPageQt = bench::registerForBooks("NextPageQt", NextPageQt);

void PreviousPageQt(benchmark::State& run, const BenchBook& book) {
    bench::QtPage page(view);
    turnBack(run, book, page.surface());
}
const bool previousPageQt = bench::registerForBooks("PreviousPageQt", PreviousPageQt);
#endif

} // namespace
} // namespace palmleaf

#include "benchmark_main.hpp"
