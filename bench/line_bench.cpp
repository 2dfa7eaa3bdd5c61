// Lines of ordinary prose laid out, and laid out and drawn, in lines per
// second, next to a measure-only baseline that measures the same words once
// each with the same surface and a font selected once. Surfaces: the fixed
// metrics alone (the engine's own cost), the recording FakeSurface, and
// (when built with Qt) QtSurface painting on an offscreen QImage. The same
// lines are laid out and drawn from the start of each real book of
// bench_books.hpp too, on the fixed metrics (LayOutAndDrawFixed/BOOK).
//
//   build/bench/line_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "base/layout_snapshot.hpp"
#include "bench_books.hpp"
#include "layout/line_layout.hpp"
#include "layout/page_composition.hpp"
#include "markup/scanner.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "support/book_builder.hpp"
#include "support/fake_surface.hpp"
#include "surface/drawing_surface.hpp"
#include "surface/fixed_metrics_surface.hpp"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace palmleaf {
namespace {

// Upper limit on the lines of one iteration. measureRun and ScanOnly add this number without
// counting, so the prose must fill at least 400 lines; its 64 KB would fall short only if a line
// took about 164 bytes or more.
constexpr int linesPerRun = 400;
constexpr int32_t viewWidth = 360;
constexpr int32_t viewHeight = 480;
constexpr Size view{viewWidth, viewHeight};

// About 64 KB of paragraphs of ordinary sentences, with now and then an
// italic or bold phrase.
std::string prose() {
    // Every entry starts with a lowercase ASCII letter, which the capital at the start of a
    // sentence relies on.
    static constexpr std::string_view vocabulary[] = {
        "the",        "of",        "and",          "a",
        "to",         "in",        "is",           "was",
        "that",       "he",        "she",          "it",
        "with",       "as",        "for",          "his",
        "her",        "on",        "be",           "at",
        "by",         "had",       "not",          "from",
        "but",        "which",     "were",         "they",
        "this",       "have",      "morning",      "river",
        "garden",     "letters",   "quietly",      "remembered",
        "afterwards", "window",    "between",      "nothing",
        "travellers", "certainly", "conversation", "understanding",
        "beautiful",  "little",    "house",        "evening",
        "towards",    "himself",   "herself",      "question",
        "another",    "together",  "believe",      "country",
        "through",    "without",   "everything",   "possible",
        "moment",     "character", "difficulty",   "appearance",
    };
    // A fixed seed gives the same text on every run with the same standard library. The
    // distribution's algorithm is left to the library, so another one may give other text.
    std::mt19937 rng(1859);
    // Gives 0 to n - 1, so n must be at least 1. All calls share one generator: adding, dropping
    // or reordering a call changes all the text after it.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    std::string text = "<html><body>";
    // The size is checked only between paragraphs, so the last one is always whole and the text
    // ends a little over 64 KB.
    while (text.size() < 64 * 1024) {
        text += "<p>";
        const int sentences = 3 + pick(4);
        for (int s = 0; s < sentences; ++s) {
            const int words = 8 + pick(13);
            for (int w = 0; w < words; ++w) {
                // About one word in 40 is styled. The italic or bold choice is drawn for every
                // word, styled or not, so each word takes both numbers from the generator.
                const bool styled = pick(40) == 0;
                const bool italic = pick(2) == 0;
                if (styled) {
                    text += italic ? "<i>" : "<b>";
                }
                std::string word(vocabulary[pick(std::size(vocabulary))]);
                if (w == 0) {
                    // Capitalises by the ASCII distance between the cases: 't' is 116, and 116 -
                    // 32 = 84 is 'T'.
                    word[0] = static_cast<char>(word[0] - 32);
                }
                text += word;
                if (styled) {
                    text += italic ? "</i>" : "</b>";
                }
                // The last word of a sentence gets a full stop and draws no number; about one in
                // eight of the others gets a comma.
                text += w + 1 == words ? ". " : (pick(8) == 0 ? ", " : " ");
            }
        }
        text += "</p>\n";
    }
    return text + "</body></html>";
}

// The prose book, opened once for all runs.
struct ProseBook {
    ProseBook() : file(test::BookBuilder().compressed().text(prose())) {}
    test::TempBook file;
};

// The function-local static writes the book on the first call, which openProse makes before any
// timed loop, and keeps the file until the program exits.
const ProseBook& proseBook() {
    static const ProseBook book;
    return book;
}

// A book opened at size 14 on surface, its first page composed (which
// measures the column).
std::unique_ptr<ReaderState> openAt14(benchmark::State& run, const std::string& path,
                                      DrawingSurface& surface) {
    // A failed open gives a null pointer, which is passed on, so every caller checks it before
    // use.
    auto state = bench::openBenchBook(run, path, {.view = view, .fontSize = 14});
    if (state) {
        composePage(*state, surface);
    }
    return state;
}

std::unique_ptr<ReaderState> openProse(benchmark::State& run, DrawingSurface& surface) {
    return openAt14(run, proseBook().file.path(), surface);
}

// Lays out (and draws) linesPerRun lines from the start of the text, as
// page composition does: one column, lines from the top to the bottom.
int layOutLines(ReaderState& state, DrawingSurface& surface, bool draw) {
    // Going back to the start makes each iteration lay out the same lines.
    setCursor(state, state.lowerBound);
    LayoutSnapshot start;
    LayoutSnapshot end;
    LayoutSnapshot lineState;
    selectStyleFont(state, surface, start);
    beginColumn(state);
    int32_t y = 5;
    int lines = 0;
    while (lines < linesPerRun) {
        const bool more = layOutLine(state, surface, true, start, end);
        // The check follows layOutLine because it needs the height of the line just laid out. A
        // line that does not fit is not laid out again but placed at the top of a new column: with
        // a bottom of 470 and a height of 20, a line at 445 stays, and the next, at 465, moves to
        // 5.
        if (y + state.lineHeight > state.columnBottom) {
            y = 5;
            beginColumn(state);
        }
        if (draw) {
            // The line is drawn from the style at its start, so this copy must come before start
            // is overwritten with end below. The destination is the first argument.
            copySnapshot(lineState, start);
            drawLine(state, surface, y, state.columnMargin, lineState);
        }
        y += state.lineHeight;
        // Carries the style across the line break, so an italic or bold phrase continues on the
        // next line.
        copySnapshot(start, end);
        ++lines;
        // With no more to lay out and no tokens on the line, the text is used up and the loop ends
        // early. If the line still holds tokens, only the column ends, and layout goes on in a new
        // one.
        if (!more) {
            if (state.lineCount == 0) {
                break;
            }
            beginColumn(state);
        }
    }
    releaseStyleFont(state, surface);
    return lines;
}

// The words of the first linesPerRun lines, as layout cuts them.
std::vector<std::string> wordsOfTheLines(benchmark::State& run) {
    // The lines are cut with the fixed metrics whatever surface is being measured, so all the
    // baselines measure the same words.
    FixedMetricsSurface surface(view);
    auto state = openProse(run, surface);
    std::vector<std::string> words;
    if (!state) {
        return words;
    }
    setCursor(*state, state->lowerBound);
    LayoutSnapshot start;
    LayoutSnapshot end;
    for (int lines = 0; lines < linesPerRun; ++lines) {
        const bool more = layOutLine(*state, surface, true, start, end);
        for (int i = 0; i < state->lineCount; ++i) {
            if (state->lineTokens[i].isText) {
                // Each word is copied into a string of its own, because the next layOutLine reuses
                // lineTokens.
                words.emplace_back(state->lineTokens[i].view());
            }
        }
        copySnapshot(start, end);
        if (!more && state->lineCount == 0) {
            break;
        }
    }
    return words;
}

void countLines(benchmark::State& run, int64_t lines) {
    // The rate is the total over all iterations divided by the run's time: 10 iterations of 400
    // lines in 2 ms give 2,000,000 lines/s.
    run.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}

// log is the recording surface itself, or null for surfaces that record nothing. Clearing it first
// drops what composing the first page recorded; clearing it after each iteration stops it growing
// with the iteration count, and that clearing is part of the measured time.
void layOutLinesOf(benchmark::State& run, ReaderState& state, DrawingSurface& surface, bool draw,
                   test::FakeSurface* log) {
    if (log) {
        log->clearLog();
    }
    int64_t lines = 0;
    for (auto _ : run) {
        lines += layOutLines(state, surface, draw);
        if (log) {
            log->clearLog();
        }
    }
    countLines(run, lines);
}

void layOutRun(benchmark::State& run, DrawingSurface& surface, bool draw,
               test::FakeSurface* log = nullptr) {
    auto state = openProse(run, surface);
    if (state) {
        layOutLinesOf(run, *state, surface, draw, log);
    }
}

void measureRun(benchmark::State& run, DrawingSurface& surface) {
    // Built once, by whichever baseline runs first, and shared by the others. It comes before the
    // timed loop, so cutting the words is not measured.
    static const std::vector<std::string> words = wordsOfTheLines(run);
    auto state = openProse(run, surface);
    if (!state) {
        return;
    }
    LayoutSnapshot plain;
    int64_t lines = 0;
    for (auto _ : run) {
        // One selection per iteration serves all the words, so styled words are measured in the
        // plain font too, and the cost of changing fonts stays out of the baseline.
        selectStyleFont(*state, surface, plain);
        for (const std::string& word : words) {
            int16_t height = 0;
            int16_t width = 0;
            measureText(*state, surface, word, height, width);
            // Keeps the compiler from dropping a measurement whose result is otherwise unused.
            benchmark::DoNotOptimize(width);
        }
        releaseStyleFont(*state, surface);
        lines += linesPerRun;
    }
    countLines(run, lines);
}

// The tokens of the same lines read with the scanner alone: the share of
// layout that is reading the text.
void ScanOnly(benchmark::State& run) {
    FixedMetricsSurface surface(view);
    // The library may call this function several times to settle the iteration count, so the
    // tokens are counted once and kept. The count comes from laying out the same lines, and
    // includes tokens that are not text.
    static const std::size_t tokens = [&] {
        std::size_t count = 0;
        auto state = openProse(run, surface);
        if (!state) {
            return count;
        }
        LayoutSnapshot start;
        LayoutSnapshot end;
        setCursor(*state, state->lowerBound);
        for (int lines = 0; lines < linesPerRun; ++lines) {
            (void)layOutLine(*state, surface, true, start, end);
            count += static_cast<std::size_t>(state->lineCount);
            copySnapshot(start, end);
        }
        return count;
    }();
    auto state = openProse(run, surface);
    if (!state) {
        return;
    }
    int64_t lines = 0;
    for (auto _ : run) {
        setCursor(*state, state->lowerBound);
        Token token;
        // The scanner knows nothing of lines, so the token count decides where reading stops.
        for (std::size_t i = 0; i < tokens; ++i) {
            benchmark::DoNotOptimize(scanForward(*state, token));
        }
        lines += linesPerRun;
    }
    countLines(run, lines);
}
BENCHMARK(ScanOnly);

void MeasureOnlyFixed(benchmark::State& run) {
    FixedMetricsSurface surface(view);
    measureRun(run, surface);
}
BENCHMARK(MeasureOnlyFixed);

// Differs from LayOutAndDrawFixed only in the draw flag, so comparing the two shows the cost of
// drawing.
void LayOutFixed(benchmark::State& run) {
    FixedMetricsSurface surface(view);
    layOutRun(run, surface, false);
}
BENCHMARK(LayOutFixed);

void LayOutAndDrawFixed(benchmark::State& run) {
    FixedMetricsSurface surface(view);
    layOutRun(run, surface, true);
}
BENCHMARK(LayOutAndDrawFixed);

void LayOutAndDrawBookFixed(benchmark::State& run, const bench::BenchBook& book) {
    FixedMetricsSurface surface(view);
    auto state = openAt14(run, bench::dataPath(book.path), surface);
    if (state) {
        layOutLinesOf(run, *state, surface, true, nullptr);
    }
}
// The initialiser does the registering, before main runs; the constant only gives that call a
// place at namespace scope.
const bool layOutAndDrawBookFixed =
    bench::registerForBooks("LayOutAndDrawFixed", LayOutAndDrawBookFixed);

void MeasureOnlyFake(benchmark::State& run) {
    test::FakeSurface surface(view);
    measureRun(run, surface);
}
BENCHMARK(MeasureOnlyFake);

void LayOutAndDrawFake(benchmark::State& run) {
    test::FakeSurface surface(view);
    // The surface is passed twice: once to draw on, and once as the log to clear.
    layOutRun(run, surface, true, &surface);
}
BENCHMARK(LayOutAndDrawFake);

#ifdef PALMLEAF_WITH_QT
void MeasureOnlyQt(benchmark::State& run) {
    // The page is a local of the benchmark, so it outlives the whole run that uses its surface.
    bench::QtPage page(view);
    measureRun(run, page.surface());
}
BENCHMARK(MeasureOnlyQt);

void LayOutQt(benchmark::State& run) {
    bench::QtPage page(view);
    layOutRun(run, page.surface(), false);
}
BENCHMARK(LayOutQt);

void LayOutAndDrawQt(benchmark::State& run) {
    bench::QtPage page(view);
    layOutRun(run, page.surface(), true);
}
BENCHMARK(LayOutAndDrawQt);
#endif

} // namespace
} // namespace palmleaf

#include "benchmark_main.hpp"
