// The per-token costs of layout that this unit owns: applying a tag's style,
// the block-tag check, and measuring a word, on the fixed metrics and (when
// built with Qt) on QtSurface over an offscreen image.

#include "bench_books.hpp"
#include "markup/style.hpp"
#include "markup/tag.hpp"
#include "reader_state.hpp"
#include "surface/drawing_surface.hpp"
#include "surface/fixed_metrics_surface.hpp"

#include <array>
#include <benchmark/benchmark.h>
#include <string_view>
#include <vector>

#ifdef PALMLEAF_WITH_QT
#include "qt/qt_surface.hpp"

#include <QGuiApplication>
#include <QImage>
#endif

namespace palmleaf {
namespace {

// Each opening tag is followed at once by its closing tag, and the benchmarks walk the array in
// order, so a style kept across calls meets the close right after the open. The size is spelled
// out: a thirteenth text would not compile, while a missing one would leave an empty view to be
// parsed as a tag.
constexpr std::array<std::string_view, 12> tagTexts{"<b>",
                                                    "</b>",
                                                    "<i>",
                                                    "</i>",
                                                    "<a filepos=0000012345>",
                                                    "</a>",
                                                    "<font color=#336699>",
                                                    "</font>",
                                                    "<ul>",
                                                    "</ul>",
                                                    "<h2>",
                                                    "</h2>"};

// The bytes 0x93 and 0x94 are the curly quotes of Windows-1252, which puts two bytes outside ASCII
// among the measured text. A hex escape takes in every hex digit that follows, so the word after
// \x93 must not begin with a digit or a letter from a to f.
constexpr std::array<std::string_view, 8> words{"The",   "quick", "brown",        "fox",
                                                "jumps", "over",  "\x93lazy\x94", "dogs."};

// Parses all the tags before the timed loops begin, so that those loops pay only for the style or
// block check.
std::vector<TagRecord> parsedTags(const ReaderState& state) {
    std::vector<TagRecord> tags;
    for (std::string_view text : tagTexts) {
        // A new token for each text, so nothing of a longer tag before it stays behind.
        Token token;
        for (std::size_t i = 0; i < text.size(); ++i) {
            token.text[static_cast<std::ptrdiff_t>(i)] = text[i];
        }
        // The length alone marks where the tag ends, as no terminator is written. The longest text
        // has 22 characters, well within int16_t.
        token.length = static_cast<int16_t>(text.size());
        TagRecord tag;
        parseTag(state, token, tag);
        tags.push_back(tag);
    }
    return tags;
}

void ApplyTagStyle(benchmark::State& run) {
    auto state = makeReaderState();
    const std::vector<TagRecord> tags = parsedTags(*state);
    // One style serves the whole run, so what a tag changes in it is still there for the next tag.
    LayoutSnapshot style;
    std::size_t i = 0;
    for (auto _ : run) {
        benchmark::DoNotOptimize(
            applyTagStyle({state->typesetting, state->fontSize}, tags[i], style, true));
        // Wraps from 11 back to 0. This step is timed too.
        i = (i + 1) % tags.size();
    }
}
BENCHMARK(ApplyTagStyle);

void CheckBlockTag(benchmark::State& run) {
    auto state = makeReaderState();
    const std::vector<TagRecord> tags = parsedTags(*state);
    std::size_t i = 0;
    for (auto _ : run) {
        benchmark::DoNotOptimize(checkBlockTag(tags[i], true, {}));
        i = (i + 1) % tags.size();
    }
}
BENCHMARK(CheckBlockTag);

void measureWords(benchmark::State& run, DrawingSurface& surface) {
    auto state = bench::setUpState({.fontSize = 14});
    LayoutSnapshot style;
    // The font is selected once, ahead of the loop, and released after it, so the figure covers
    // measuring alone.
    selectStyleFont(*state, surface, style);
    std::size_t i = 0;
    for (auto _ : run) {
        int16_t height = 0;
        int16_t width = 0;
        measureText(*state, surface, words[i], height, width);
        benchmark::DoNotOptimize(width);
        i = (i + 1) % words.size();
    }
    releaseStyleFont(*state, surface);
}

void MeasureWordFixed(benchmark::State& run) {
    FixedMetricsSurface surface({320, 240});
    measureWords(run, surface);
}
BENCHMARK(MeasureWordFixed);

// A style change every ten words, as in a book with some markup.
void selectAndMeasure(benchmark::State& run, DrawingSurface& surface) {
    auto state = bench::setUpState({.fontSize = 14});
    LayoutSnapshot style;
    std::size_t i = 0;
    for (auto _ : run) {
        // The new weight differs from the old one on every pass: 1 becomes 301, anything else
        // becomes 1. No selection therefore repeats the one before it.
        style.weight = style.weight == 1 ? 301 : 1;
        selectStyleFont(*state, surface, style);
        // One iteration is a selection plus ten words, so compare its time with ten iterations of
        // the plain measuring benchmark.
        for (int k = 0; k < 10; ++k) {
            int16_t height = 0;
            int16_t width = 0;
            measureText(*state, surface, words[i], height, width);
            benchmark::DoNotOptimize(width);
            // The index carries over between passes: ten steps through eight words end at 2, so
            // the second pass starts at "brown".
            i = (i + 1) % words.size();
        }
    }
    releaseStyleFont(*state, surface);
}

void SelectAndMeasureFixed(benchmark::State& run) {
    FixedMetricsSurface surface({320, 240});
    selectAndMeasure(run, surface);
}
BENCHMARK(SelectAndMeasureFixed);

#ifdef PALMLEAF_WITH_QT
void MeasureWordQt(benchmark::State& run) {
    // Declared before the surface built on it, so it is destroyed after that surface.
    QImage image(320, 240, QImage::Format_RGB32);
    QtSurface surface(image);
    measureWords(run, surface);
}
BENCHMARK(MeasureWordQt);

void SelectAndMeasureQt(benchmark::State& run) {
    QImage image(320, 240, QImage::Format_RGB32);
    QtSurface surface(image);
    selectAndMeasure(run, surface);
}
BENCHMARK(SelectAndMeasureQt);

// A fresh surface for every page, as a view that makes one per paint.
void SurfacePerPageQt(benchmark::State& run) {
    QImage image(320, 240, QImage::Format_RGB32);
    auto state = bench::setUpState({.fontSize = 14});
    LayoutSnapshot style;
    for (auto _ : run) {
        // Made inside the loop, so its construction and destruction are timed along with the 300
        // words.
        QtSurface surface(image);
        selectStyleFont(*state, surface, style);
        for (int k = 0; k < 300; ++k) {
            int16_t height = 0;
            int16_t width = 0;
            measureText(*state, surface, words[static_cast<std::size_t>(k) % words.size()], height,
                        width);
            benchmark::DoNotOptimize(width);
        }
        // Must stay inside the loop, since the surface is gone when the pass ends.
        releaseStyleFont(*state, surface);
    }
}
BENCHMARK(SurfacePerPageQt);
#endif

} // namespace
} // namespace palmleaf

#include "benchmark_main.hpp"
