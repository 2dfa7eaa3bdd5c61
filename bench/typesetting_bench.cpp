// Refined against Classic typesetting, side by side: turning forward through
// a converter-made HTML book (headings in FONT sizes, a table, pictures,
// lists; composition and drawing of each page), and laying out and drawing
// lines of ordinary prose, on QtSurface painting an offscreen 800 x 600
// image (and on the fixed metrics, the engine's own cost). Refined divides
// words by the system's English patterns.
//
//   build/bench/typesetting_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Target: Refined costs at most 1.3 times Classic per page and per line.

#include "base/typesetting.hpp"
#include "book_open.hpp"
#include "hyphen/pattern_dictionary.hpp"
#include "layout/line_layout.hpp"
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

std::string bookPath(const char* name) {
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/data" / name)
        .string();
}

PatternDictionary& patterns() {
    static PatternDictionary dictionary;
    return dictionary;
}

std::unique_ptr<ReaderState> openedBook(benchmark::State& run, const char* name,
                                        Typesetting typesetting) {
    auto state = makeReaderState();
    state->pageWidth = view.width;
    state->pageBottom = view.height - 5;
    setTypesetting(*state, flagsFor(typesetting));
    state->hyphenation.dictionary = &patterns();
    if (!openBook(*state, bookPath(name))) {
        run.SkipWithError("the book does not open");
        return nullptr;
    }
    state->fontSize = 12;
    state->columnCount = 1;
    state->pageStart = rewindToLowerBound(*state);
    resetSnapshot(state->pageStartState);
    state->pageNumber = 1;
    return state;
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
            state->pageStart = rewindToLowerBound(*state);
            resetSnapshot(state->pageStartState);
            state->turnPending = 0;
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

void PageFixed(benchmark::State& run, Typesetting typesetting) {
    FixedMetricsSurface surface(view);
    turnForward(run, surface, htmlBook, typesetting);
}
BENCHMARK_CAPTURE(PageFixed, classic, Typesetting::Classic);
BENCHMARK_CAPTURE(PageFixed, refined, Typesetting::Refined);

#ifdef PALMLEAF_WITH_QT
QImage whitePage() {
    QImage image(view.width, view.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

void PageQt(benchmark::State& run, Typesetting typesetting) {
    QImage image = whitePage();
    QtSurface surface(image);
    turnForward(run, surface, htmlBook, typesetting);
}
BENCHMARK_CAPTURE(PageQt, classic, Typesetting::Classic);
BENCHMARK_CAPTURE(PageQt, refined, Typesetting::Refined);

void PlainPageQt(benchmark::State& run, Typesetting typesetting) {
    QImage image = whitePage();
    QtSurface surface(image);
    turnForward(run, surface, plainBook, typesetting);
}
BENCHMARK_CAPTURE(PlainPageQt, classic, Typesetting::Classic);
BENCHMARK_CAPTURE(PlainPageQt, refined, Typesetting::Refined);

void LineQt(benchmark::State& run, Typesetting typesetting) {
    QImage image = whitePage();
    QtSurface surface(image);
    linesOf(run, surface, htmlBook, typesetting);
}
BENCHMARK_CAPTURE(LineQt, classic, Typesetting::Classic);
BENCHMARK_CAPTURE(LineQt, refined, Typesetting::Refined);
#endif

} // namespace
} // namespace palmleaf

#include "benchmark_main.hpp"
