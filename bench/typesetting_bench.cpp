// Refined against Classic typesetting, side by side: turning forward through
// a converter-made HTML book (headings in FONT sizes, a table, pictures,
// lists; composition and drawing of each page), and laying out and drawing
// lines of ordinary prose, on QtSurface painting an offscreen 800 x 600
// image (and on the fixed metrics, the engine's own cost); and through the
// Chinese apropos book, where Refined asks the line-break rules about
// every joint between ideographs. Refined divides words by the system's
// English patterns and breaks lines by ICU's rules, as the reader does.
//
//   build/bench/typesetting_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Target: Refined costs at most 1.3 times Classic per page and per line.

#include "base/typesetting.hpp"
#include "bench_books.hpp"
#include "hyphen/pattern_dictionary.hpp"
#include "icu/icu_line_break_rules.hpp"
#include "layout/line_layout.hpp"
#include "layout/page_composition.hpp"
#include "layout/paging.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "surface/fixed_metrics_surface.hpp"

#include <benchmark/benchmark.h>
#include <memory>

namespace palmleaf {
namespace {

constexpr Size view{800, 600};

PatternDictionary& patterns() {
    static PatternDictionary dictionary;
    return dictionary;
}

IcuLineBreakRules& lineBreaks() {
    static IcuLineBreakRules rules;
    return rules;
}

std::unique_ptr<ReaderState> openedBook(benchmark::State& run, const char* name,
                                        Typesetting typesetting) {
    return bench::openBenchBook(run, bench::dataPath(name),
                                {.view = view,
                                 .fontSize = 12,
                                 .typesetting = typesetting,
                                 .dictionary = &patterns(),
                                 .lineBreakRules = &lineBreaks()});
}

// Every page of the book in turn, composed and drawn.
void turnForward(benchmark::State& run, DrawingSurface& surface, const char* name,
                 Typesetting typesetting) {
    auto state = openedBook(run, name, typesetting);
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
    run.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(run.iterations()), benchmark::Counter::kIsRate);
}

// Lines laid out and drawn one after another through the book, from its
// start again at its end.
void linesOf(benchmark::State& run, DrawingSurface& surface, const char* name,
             Typesetting typesetting) {
    auto state = openedBook(run, name, typesetting);
    if (!state) {
        return;
    }
    composePage(*state, surface); // measures the column
    const BookPosition start = state->pageStart;
    setCursor(*state, start);
    LayoutSnapshot lineStart;
    LayoutSnapshot lineEnd;
    int64_t lines = 0;
    for (auto _ : run) {
        const bool more = layOutLine(*state, surface, true, lineStart, lineEnd);
        if (state->tableReady == 0 && state->lineCount > 0) {
            LayoutSnapshot drawState = lineStart;
            drawLine(*state, surface, 10, 10, drawState);
        }
        lineStart = lineEnd;
        ++lines;
        if (!more && state->tablePending == 0 && state->tableReady == 0) {
            setCursor(*state, start);
            lineStart = LayoutSnapshot{};
        }
    }
    run.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}

constexpr const char* htmlBook = "html/gzip_conv.prc";
constexpr const char* plainBook = "plain/gpl3_t2p.pdb";
constexpr const char* cjkBook = "charset/apropos_zh_cn_utf8.pdb";

void PageFixed(benchmark::State& run, Typesetting typesetting) {
    FixedMetricsSurface surface(view);
    turnForward(run, surface, htmlBook, typesetting);
}
BENCHMARK_CAPTURE(PageFixed, classic, Typesetting::Classic);
BENCHMARK_CAPTURE(PageFixed, refined, Typesetting::Refined);

#ifdef PALMLEAF_WITH_QT
void PageQt(benchmark::State& run, Typesetting typesetting) {
    bench::QtPage page(view);
    turnForward(run, page.surface(), htmlBook, typesetting);
}
BENCHMARK_CAPTURE(PageQt, classic, Typesetting::Classic);
BENCHMARK_CAPTURE(PageQt, refined, Typesetting::Refined);

void PlainPageQt(benchmark::State& run, Typesetting typesetting) {
    bench::QtPage page(view);
    turnForward(run, page.surface(), plainBook, typesetting);
}
BENCHMARK_CAPTURE(PlainPageQt, classic, Typesetting::Classic);
BENCHMARK_CAPTURE(PlainPageQt, refined, Typesetting::Refined);

void CjkPageQt(benchmark::State& run, Typesetting typesetting) {
    bench::QtPage page(view);
    turnForward(run, page.surface(), cjkBook, typesetting);
}
BENCHMARK_CAPTURE(CjkPageQt, classic, Typesetting::Classic);
BENCHMARK_CAPTURE(CjkPageQt, refined, Typesetting::Refined);

void LineQt(benchmark::State& run, Typesetting typesetting) {
    bench::QtPage page(view);
    linesOf(run, page.surface(), htmlBook, typesetting);
}
BENCHMARK_CAPTURE(LineQt, classic, Typesetting::Classic);
BENCHMARK_CAPTURE(LineQt, refined, Typesetting::Refined);
#endif

} // namespace
} // namespace palmleaf

#include "benchmark_main.hpp"
