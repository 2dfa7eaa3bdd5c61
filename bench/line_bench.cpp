// Lines of ordinary prose laid out, and laid out and drawn, in lines per
// second, next to a measure-only baseline that measures the same words once
// each with the same surface and a font selected once. Surfaces: the fixed
// metrics alone (the engine's own cost), the recording FakeSurface, and
// (when built with Qt) QtSurface painting on an offscreen QImage.
//
//   build/bench/line_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "base/layout_snapshot.hpp"
#include "layout/line_layout.hpp"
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

#ifdef PALMLEAF_WITH_QT
#include "qt/qt_surface.hpp"

#include <QGuiApplication>
#include <QImage>
#endif

namespace palmleaf {
namespace {

// Sets the cost of laying out and drawing lines against two cheaper passes over the same text:
// measuring the words alone and scanning the tokens alone. One generated prose book is written to
// a temporary file on first use, and each benchmark opens it into a reader state of its own before
// its timed loop. The loops take the surface by its base type, so the same code runs on the fixed
// metrics, the recording surface and Qt. The passes report lines per second, with the two
// baselines counting linesPerRun lines an iteration, so the rates compare directly.
constexpr int linesPerRun = 400;
constexpr int32_t viewWidth = 360;
constexpr int32_t viewHeight = 480;

// About 64 KB of paragraphs of ordinary sentences, with now and then an
// italic or bold phrase.
std::string prose() {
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
    // The constant seed gives the same number sequence on every run, so with one standard library
    // the text, and with it the work measured, stays the same.
    std::mt19937 rng(1859);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    std::string text = "<html><body>";
    // The size is tested only between paragraphs, so the text ends a little over 65536 bytes and
    // every paragraph is closed.
    while (text.size() < 64 * 1024) {
        text += "<p>";
        const int sentences = 3 + pick(4);
        for (int s = 0; s < sentences; ++s) {
            const int words = 8 + pick(13);
            for (int w = 0; w < words; ++w) {
                const bool styled = pick(40) == 0;
                // Drawn once and kept, so the closing tag matches the opening one; about one word
                // in 40 is styled, and the tags wrap that word alone.
                const bool italic = pick(2) == 0;
                if (styled) {
                    text += italic ? "<i>" : "<b>";
                }
                std::string word(vocabulary[pick(std::size(vocabulary))]);
                if (w == 0) {
                    // ASCII capitals lie 32 below the small letters ('t' 116 becomes 'T' 84),
                    // which holds only while every vocabulary entry begins with a small letter.
                    word[0] = static_cast<char>(word[0] - 32);
                }
                text += word;
                if (styled) {
                    text += italic ? "</i>" : "</b>";
                }
                // Added after the closing tag, so punctuation stays outside the styled word. The
                // last word of a sentence takes the full stop; of the others about one in eight
                // takes a comma.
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

const ProseBook& proseBook() {
    static const ProseBook book;
    return book;
}

std::unique_ptr<ReaderState> openProse() {
    auto state = makeReaderState();
    if (!test::openContainerAt(*state, proseBook().file.path())) {
        return nullptr;
    }
    // These settings follow the opening and give a single column: the bottom is 480 - 5 = 475, and
    // the width is 360 less the state's margin on both sides. pageBottom must be set before
    // columnBottom copies it.
    state->documentKind = DocumentKind::Html;
    state->fontSize = 14;
    state->pageWidth = viewWidth;
    state->pageBottom = viewHeight - 5;
    state->columnWidth = viewWidth - 2 * state->columnMargin;
    state->columnBottom = state->pageBottom;
    return state;
}

// Lays out (and draws) linesPerRun lines from the start of the text, as
// page composition does: one column, lines from the top to the bottom.
int layOutLines(ReaderState& state, DrawingSurface& surface, bool draw) {
    // Going back to the start lets one state serve many iterations, each laying out the same
    // lines.
    setCursor(state, state.lowerBound);
    LayoutSnapshot start;
    LayoutSnapshot end;
    LayoutSnapshot lineState;
    selectStyleFont(state, surface, start);
    state.fontDirty = 0;
    state.columnWords = 0;
    int32_t y = 5;
    int lines = 0;
    while (lines < linesPerRun) {
        const bool more = layOutLine(state, surface, true, start, end);
        // A line that would pass the bottom starts again at the top. With a line height of 20 and
        // a bottom of 475, the line at 445 still fits (465), while one at 465 would reach 485 and
        // moves to 5.
        if (y + state.lineHeight > state.columnBottom) {
            y = 5;
            state.columnWords = 0;
        }
        if (draw) {
            // Drawing needs the styles in force at the line's start, so this copy must come before
            // start moves on to the line's end.
            copySnapshot(lineState, start);
            drawLine(state, surface, y, state.columnMargin, lineState);
        }
        y += state.lineHeight;
        copySnapshot(start, end);
        ++lines;
        // A false result ends the loop only when the line holds no tokens; with tokens, the word
        // count is cleared and layout goes on.
        if (!more) {
            if (state.lineCount == 0) {
                break;
            }
            state.columnWords = 0;
        }
    }
    releaseStyleFont(state, surface);
    return lines;
}

// The words of the first linesPerRun lines, as layout cuts them.
std::vector<std::string> wordsOfTheLines() {
    // The lines are always broken with the fixed metrics, so the measuring baseline gets the same
    // words whatever surface it runs on.
    auto state = openProse();
    FixedMetricsSurface surface({viewWidth, viewHeight});
    std::vector<std::string> words;
    setCursor(*state, state->lowerBound);
    LayoutSnapshot start;
    LayoutSnapshot end;
    for (int lines = 0; lines < linesPerRun; ++lines) {
        const bool more = layOutLine(*state, surface, true, start, end);
        for (int i = 0; i < state->lineCount; ++i) {
            if (state->lineTokens[i].isText) {
                // Stored as strings of their own, because the token text belongs to a state that
                // is reused for the next line and destroyed on return.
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
    // A rate counter is divided by the run's whole measured time, so lines must be the total over
    // all iterations.
    run.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}

void layOutRun(benchmark::State& run, DrawingSurface& surface, bool draw,
               test::FakeSurface* log = nullptr) {
    auto state = openProse();
    if (!state) {
        run.SkipWithError("the prose book did not open");
        return;
    }
    int64_t lines = 0;
    for (auto _ : run) {
        lines += layOutLines(*state, surface, draw);
        // Emptying the log after each pass keeps it from growing with the iteration count. The
        // clearing is inside the timed loop, so its cost is part of the result.
        if (log) {
            log->clearLog();
        }
    }
    countLines(run, lines);
}

void measureRun(benchmark::State& run, DrawingSurface& surface) {
    // Built on the first call, outside the timed loop, and shared by every later baseline run.
    static const std::vector<std::string> words = wordsOfTheLines();
    auto state = openProse();
    LayoutSnapshot plain;
    int64_t lines = 0;
    for (auto _ : run) {
        // One selection from a fresh snapshot serves all the words, so those in italic or bold are
        // measured in that same font.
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
    // Layout runs once to learn how many tokens the lines hold; the timed loop then scans that
    // number from the same starting point.
    static const std::size_t tokens = [] {
        std::size_t count = 0;
        auto state = openProse();
        FixedMetricsSurface surface({viewWidth, viewHeight});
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
    auto state = openProse();
    int64_t lines = 0;
    for (auto _ : run) {
        setCursor(*state, state->lowerBound);
        Token token;
        for (std::size_t i = 0; i < tokens; ++i) {
            benchmark::DoNotOptimize(scanForward(*state, token));
        }
        lines += linesPerRun;
    }
    countLines(run, lines);
}
BENCHMARK(ScanOnly);

void MeasureOnlyFixed(benchmark::State& run) {
    FixedMetricsSurface surface({viewWidth, viewHeight});
    measureRun(run, surface);
}
BENCHMARK(MeasureOnlyFixed);

void LayOutFixed(benchmark::State& run) {
    FixedMetricsSurface surface({viewWidth, viewHeight});
    layOutRun(run, surface, false);
}
BENCHMARK(LayOutFixed);

void LayOutAndDrawFixed(benchmark::State& run) {
    FixedMetricsSurface surface({viewWidth, viewHeight});
    layOutRun(run, surface, true);
}
BENCHMARK(LayOutAndDrawFixed);

void MeasureOnlyFake(benchmark::State& run) {
    test::FakeSurface surface({viewWidth, viewHeight});
    measureRun(run, surface);
}
BENCHMARK(MeasureOnlyFake);

void LayOutAndDrawFake(benchmark::State& run) {
    test::FakeSurface surface({viewWidth, viewHeight});
    // The surface is passed twice, once to draw on and once as the log to empty.
    layOutRun(run, surface, true, &surface);
}
BENCHMARK(LayOutAndDrawFake);

#ifdef PALMLEAF_WITH_QT
void MeasureOnlyQt(benchmark::State& run) {
    // The image is declared before the surface that paints on it, so it is destroyed after it.
    QImage image(viewWidth, viewHeight, QImage::Format_RGB32);
    QtSurface surface(image);
    measureRun(run, surface);
}
BENCHMARK(MeasureOnlyQt);

void LayOutQt(benchmark::State& run) {
    QImage image(viewWidth, viewHeight, QImage::Format_RGB32);
    QtSurface surface(image);
    layOutRun(run, surface, false);
}
BENCHMARK(LayOutQt);

void LayOutAndDrawQt(benchmark::State& run) {
    QImage image(viewWidth, viewHeight, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels; filling it once, before timing, gives the drawing a
    // defined background.
    image.fill(Qt::white);
    QtSurface surface(image);
    layOutRun(run, surface, true);
}
BENCHMARK(LayOutAndDrawQt);
#endif

} // namespace
} // namespace palmleaf

#include "benchmark_main.hpp"
