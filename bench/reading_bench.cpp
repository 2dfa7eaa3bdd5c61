// Whole-book work on a 25 MB book (6200 text records of generated prose):
// the exact pagination of every page (fixed metrics, and QtSurface on an
// offscreen 800 x 600 image at the base size 10), reported as pages per
// second and the time for the whole book; and the fast book search for a
// word that is not there, which reads every record.
//
//   build/bench/reading_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
//
// Target: the search takes at most twice as long as decoding the text and
// scanning it with grep (`palmleaf-cli text BOOK | grep -c WORD`).

#include "book_open.hpp"
#include "layout/book_search.hpp"
#include "pagination.hpp"
#include "reader_state.hpp"
#include "support/large_book.hpp"
#include "surface/fixed_metrics_surface.hpp"
#include "surface/measuring_surface.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#if __has_include("qt/qt_surface.hpp")
#include "qt/qt_surface.hpp"

#include <QImage>
#define PALMLEAF_BENCH_QT 1
#endif

namespace palmleaf {
namespace {

constexpr Size view{800, 600};
constexpr int32_t bookRecords = 6200; // 6200 x 4096 bytes: about 25 MB of text

double milliseconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

// The book, written once per run next to the other temporary files.
const std::string& largeBook() {
    static const std::string path = [] {
        const std::string p =
            (std::filesystem::temp_directory_path() / "palmleaf_reading_bench.pdb").string();
        test::LargeBookFacts facts;
        if (!test::writeLargeBook(p, bookRecords, facts)) {
            return std::string();
        }
        return p;
    }();
    return path;
}

void paginateWholeBook(benchmark::State& run, DrawingSurface& surface) {
    if (largeBook().empty()) {
        run.SkipWithError("the book cannot be written");
        return;
    }
    PaginationSettings settings;
    settings.view = view;
    int64_t pages = 0;
    double longestStep = 0;
    for (auto _ : run) {
        Pagination pagination;
        if (!startPagination(pagination, largeBook(), settings)) {
            run.SkipWithError("the book does not open");
            return;
        }
        // The steps the reader's worker takes: 16 pages, then a look at the
        // cancel flag.
        for (;;) {
            const auto begin = std::chrono::steady_clock::now();
            const PaginationStatus status = paginate(pagination, surface, 16);
            longestStep = std::max(longestStep, milliseconds(begin));
            if (status != PaginationStatus::Running) {
                break;
            }
        }
        pages += pagination.pageCount();
        run.counters["pages"] = pagination.pageCount();
    }
    run.counters["pages_per_s"] =
        benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
    run.counters["longest_step_ms"] = longestStep;
}

void PaginateFixed(benchmark::State& run) {
    FixedMetricsSurface surface(view);
    paginateWholeBook(run, surface);
}
BENCHMARK(PaginateFixed)->Unit(benchmark::kMillisecond)->Iterations(1);

#ifdef PALMLEAF_BENCH_QT
void PaginateQt(benchmark::State& run) {
    QImage image(view.width, view.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QtSurface qt(image);
    qt.setViewSize(QSize(view.width, view.height));
    MeasuringSurface surface(qt); // as the reader's worker: Qt's fonts, nothing drawn
    paginateWholeBook(run, surface);
}
BENCHMARK(PaginateQt)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

void SearchMissingWord(benchmark::State& run) {
    if (largeBook().empty()) {
        run.SkipWithError("the book cannot be written");
        return;
    }
    auto state = makeReaderState();
    if (!openBook(*state, largeBook())) {
        run.SkipWithError("the book does not open");
        return;
    }
    SearchQuery query;
    query.text.assign("zzqxj");
    double longestStep = 0;
    for (auto _ : run) {
        BookSearch search;
        if (!startBookSearch(*state, search, query, noPosition(), SearchDirection::Forward)) {
            run.SkipWithError("the search does not start");
            return;
        }
        // The reader's steps: 32 records, then the progress dialog's turn.
        for (;;) {
            const auto begin = std::chrono::steady_clock::now();
            const SearchStatus status = searchSome(*state, search, 32);
            longestStep = std::max(longestStep, milliseconds(begin));
            if (status != SearchStatus::Running) {
                break;
            }
        }
        benchmark::DoNotOptimize(search.status());
    }
    run.SetBytesProcessed(run.iterations() * int64_t{bookRecords} * 4096);
    run.counters["longest_step_ms"] = longestStep;
}
BENCHMARK(SearchMissingWord)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace palmleaf

#include "benchmark_main.hpp"
