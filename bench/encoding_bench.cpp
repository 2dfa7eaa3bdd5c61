// The cost of the book's encoding. Opening: the encoding decided from the
// first records, next to the whole open it is part of (the sample check
// alone, and openBook). Reading: the same prose as a UTF-8 book and as its
// Windows-1252 twin, side by side, on the fixed metrics (the engine's own
// cost) and on QtSurface painting an offscreen image: lines laid out and
// drawn, and pages turned forward.
//
//   build/bench/encoding_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Targets: deciding costs under 5% of an open; a UTF-8 page at most 1.3
// times its twin on QtSurface.

#include "book_open.hpp"
#include "layout/line_layout.hpp"
#include "layout/page_composition.hpp"
#include "layout/paging.hpp"
#include "reader_state.hpp"
#include "store/book_encoding.hpp"
#include "store/text_cursor.hpp"
#include "support/book_builder.hpp"
#include "support/large_book.hpp"
#include "support/twin_text.hpp"
#include "surface/fixed_metrics_surface.hpp"

#include <array>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#ifdef PALMLEAF_WITH_QT
#include "qt/qt_surface.hpp"

#include <QImage>
#define PALMLEAF_BENCH_QT 1
#endif

namespace palmleaf {
namespace {

constexpr Size view{600, 800};

// French and German prose with accents, curly quotes, dashes and the
// ellipsis: every character has a Windows-1252 byte.
std::string prose() {
    static constexpr std::string_view vocabulary[] = {
        "le",
        "la",
        "les",
        "de",
        "et",
        "\xC3\xA0",
        "un",
        "une",
        "qui",
        "\xC3\xA9t\xC3\xA9",
        "m\xC3\xAAme",
        "fen\xC3\xAAtre",
        "ch\xC3\xA2teau",
        "rivi\xC3\xA8re",
        "c\xC5\x93ur",
        "\xC3\xA9l\xC3\xA8ve",
        "gar\xC3\xA7on",
        "l\xE2\x80\x99"
        "arbre",
        "\xE2\x80\x9C"
        "bonjour\xE2\x80\x9D",
        "der",
        "die",
        "und",
        "M\xC3\xA4"
        "dchen",
        "sch\xC3\xB6n",
        "Stra\xC3\x9F"
        "e",
        "\xC3\xBC"
        "ber",
        "Gr\xC3\xBC\xC3\x9F"
        "e",
        "W\xC3\xB6rter",
        "\xE2\x80\x93",
        "\xE2\x80\xA6",
        "morgen",
        "abend",
        "soir\xC3\xA9"
        "e",
        "travers\xC3\xA9"
        "e",
    };
    std::mt19937 rng(1789);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    std::string text = "<html><body>";
    while (text.size() < 96 * 1024) {
        text += "<p>";
        const int words = 40 + pick(60);
        for (int w = 0; w < words; ++w) {
            if (pick(30) == 0) {
                text += "<i>";
                text += vocabulary[pick(std::size(vocabulary))];
                text += "</i> ";
            } else {
                text += vocabulary[pick(std::size(vocabulary))];
                text += ' ';
            }
        }
        text += "</p>\n";
    }
    return text + "</body></html>";
}

// The twins as files, written once.
const std::string& twinPath(bool utf8) {
    static const std::array<std::string, 2> paths = [] {
        const test::TwinBooks books = test::twinBooks(prose(), true);
        const auto folder = std::filesystem::temp_directory_path();
        const std::string cp = (folder / "palmleaf-encoding-bench-cp1252.pdb").string();
        const std::string u8 = (folder / "palmleaf-encoding-bench-utf8.pdb").string();
        for (const auto& [path, builder] :
             {std::pair{cp, *books.windows1252}, std::pair{u8, books.utf8}}) {
            const std::vector<uint8_t> bytes = builder.build();
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        return std::array<std::string, 2>{cp, u8};
    }();
    return paths[utf8 ? 1 : 0];
}

const std::string& largeBookPath(int32_t records) {
    static std::string one;
    static std::string largest;
    std::string& path = records == 1 ? one : largest;
    if (path.empty()) {
        path = (std::filesystem::temp_directory_path() /
                ("palmleaf-encoding-bench-" + std::to_string(records) + ".pdb"))
                   .string();
        test::LargeBookFacts facts;
        (void)test::writeLargeBook(path, records, facts);
    }
    return path;
}

const std::string& bookOf(int64_t which) {
    return which < 2 ? twinPath(which == 1)
                     : largeBookPath(which == 2 ? 1 : test::largestTextRecordCount);
}

std::string bookLabel(int64_t which) {
    static const char* labels[] = {"cp1252 twin", "UTF-8 twin", "1 record", "65534 records"};
    return labels[which];
}

// openBook whole, the encoding decided inside it.
void OpenBook(benchmark::State& run) {
    const std::string& path = bookOf(run.range(0));
    auto state = makeReaderState();
    for (auto _ : run) {
        if (!openBook(*state, path)) {
            run.SkipWithError("the book did not open");
            break;
        }
        state->bookOpen = false; // no state file is written between rounds
        closeBookFile(*state);
    }
    run.SetLabel(bookLabel(run.range(0)));
}
BENCHMARK(OpenBook)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The decision alone, on the opened container, the record cache emptied
// first as an open finds it.
void DecideEncoding(benchmark::State& run) {
    const std::string& path = bookOf(run.range(0));
    auto state = makeReaderState();
    if (!test::openContainerAt(*state, path)) {
        run.SkipWithError("the book did not open");
        return;
    }
    for (auto _ : run) {
        state->loadedRecord = -1;
        benchmark::DoNotOptimize(decideBookEncoding(*state));
    }
    run.SetLabel(bookLabel(run.range(0)));
}
BENCHMARK(DecideEncoding)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

std::unique_ptr<ReaderState> openedTwin(benchmark::State& run, bool utf8) {
    auto state = makeReaderState();
    state->pageWidth = view.width;
    state->pageBottom = view.height - 5;
    if (!openBook(*state, twinPath(utf8))) {
        run.SkipWithError("the book does not open");
        return nullptr;
    }
    state->fontSize = 12;
    state->columnCount = 1;
    state->pageStart = rewindToLowerBound(*state);
    resetSnapshot(state->pageStartState);
    return state;
}

// Pages turned forward and composed (laid out and drawn), from the start.
void turnPages(benchmark::State& run, DrawingSurface& surface, bool utf8) {
    auto state = openedTwin(run, utf8);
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

void PageFixed(benchmark::State& run) {
    FixedMetricsSurface surface(view);
    turnPages(run, surface, run.range(0) == 1);
    run.SetLabel(bookLabel(run.range(0)));
}
BENCHMARK(PageFixed)->Arg(0)->Arg(1);

#ifdef PALMLEAF_WITH_QT
void PageQt(benchmark::State& run) {
    QImage image(view.width, view.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QtSurface surface(image);
    turnPages(run, surface, run.range(0) == 1);
    run.SetLabel(bookLabel(run.range(0)));
}
BENCHMARK(PageQt)->Arg(0)->Arg(1);
#endif

// Lines of one column laid out and drawn from the start, as page
// composition does, without the page around them.
void layOutLines(benchmark::State& run, DrawingSurface& surface, bool utf8) {
    auto state = openedTwin(run, utf8);
    if (!state) {
        return;
    }
    state->columnWidth = view.width - 2 * state->columnMargin;
    state->columnBottom = state->pageBottom;
    int64_t lines = 0;
    for (auto _ : run) {
        setCursor(*state, state->lowerBound);
        LayoutSnapshot start;
        LayoutSnapshot end;
        LayoutSnapshot lineState;
        selectStyleFont(*state, surface, start);
        state->fontDirty = 0;
        state->columnWords = 0;
        int32_t y = 5;
        for (int n = 0; n < 300; ++n) {
            const bool more = layOutLine(*state, surface, true, start, end);
            if (y + state->lineHeight > state->columnBottom) {
                y = 5;
                state->columnWords = 0;
            }
            copySnapshot(lineState, start);
            drawLine(*state, surface, y, state->columnMargin, lineState);
            y += state->lineHeight;
            copySnapshot(start, end);
            ++lines;
            if (!more) {
                break;
            }
        }
        releaseStyleFont(*state, surface);
    }
    run.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}

void LinesFixed(benchmark::State& run) {
    FixedMetricsSurface surface(view);
    layOutLines(run, surface, run.range(0) == 1);
    run.SetLabel(bookLabel(run.range(0)));
}
BENCHMARK(LinesFixed)->Arg(0)->Arg(1);

#ifdef PALMLEAF_WITH_QT
void LinesQt(benchmark::State& run) {
    QImage image(view.width, view.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QtSurface surface(image);
    layOutLines(run, surface, run.range(0) == 1);
    run.SetLabel(bookLabel(run.range(0)));
}
BENCHMARK(LinesQt)->Arg(0)->Arg(1);
#endif

} // namespace
} // namespace palmleaf

#include "benchmark_main.hpp"
