// The cost of the book's encoding. Opening: the encoding decided from the
// first records, next to the whole open it is part of (the decision alone,
// openBook, and openBook with the decision and without it). Reading: the same prose as a UTF-8 book
// and as its Windows-1252 twin, side by side, on the fixed metrics (the engine's own cost) and on
// QtSurface painting an offscreen image: lines laid out and drawn, and pages turned forward.
//
//   build/bench/encoding_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Targets: deciding costs under 5% of an open (OpenBookSaved detect:1
// against detect:0), and so does the statistical detection of an 8-bit
// code page (OpenBookDetecting detect:1 against detect:0); a UTF-8 page at
// most 1.3 times its twin on QtSurface.

#include "bench_books.hpp"
#include "book_open.hpp"
#include "icu/icu_code_pages.hpp"
#include "layout/line_layout.hpp"
#include "layout/page_composition.hpp"
#include "layout/paging.hpp"
#include "reader_setup.hpp"
#include "reader_state.hpp"
#include "store/book_container.hpp"
#include "store/book_encoding.hpp"
#include "store/text_cursor.hpp"
#include "support/book_builder.hpp"
#include "support/large_book.hpp"
#include "support/temp_folder.hpp"
#include "support/twin_text.hpp"
#include "surface/fixed_metrics_surface.hpp"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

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

// The books, as files in a folder of this run's own (the state files
// beside them are this run's too).
const test::TempFolder& benchFolder() {
    static const test::TempFolder folder;
    return folder;
}

// The twins as files, written once.
const std::string& twinPath(bool utf8) {
    static const std::array<std::string, 2> paths = [] {
        const test::TwinBooks books = test::twinBooks(prose(), true);
        const std::string cp = benchFolder().write("cp1252.pdb", books.windows1252->build());
        const std::string u8 = benchFolder().write("utf8.pdb", books.utf8.build());
        return std::array<std::string, 2>{cp, u8};
    }();
    return paths[utf8 ? 1 : 0];
}

// All-ASCII books of generated prose: every byte of the sample is looked
// at, and nothing settles the check early. Four records are the fewest
// that make the whole sample.
constexpr std::array<int32_t, 3> largeBookRecords{1, test::largestTextRecordCount, 4};

const std::string& largeBookPath(int32_t records) {
    static std::array<std::string, largeBookRecords.size()> paths;
    const auto slot = static_cast<std::size_t>(
        std::find(largeBookRecords.begin(), largeBookRecords.end(), records) -
        largeBookRecords.begin());
    std::string& path = paths[slot];
    if (path.empty()) {
        path = benchFolder().file(std::to_string(records) + ".pdb");
        test::LargeBookFacts facts;
        (void)test::writeLargeBook(path, records, facts);
    }
    return path;
}

const std::string& bookOf(int64_t which) {
    return which < 2 ? twinPath(which == 1)
                     : largeBookPath(largeBookRecords[static_cast<std::size_t>(which - 2)]);
}

std::string bookLabel(int64_t which) {
    static const char* labels[] = {"cp1252 twin", "UTF-8 twin", "1 record", "65534 records",
                                   "4 records"};
    return labels[which];
}

// openBook whole, the encoding decided inside it, as a book opens the
// first time (no state file beside it).
void OpenBook(benchmark::State& run) {
    const std::string& path = bookOf(run.range(0));
    auto state = makeReaderState();
    for (auto _ : run) {
        if (!openBook(*state, path)) {
            run.SkipWithError("the book did not open");
            break;
        }
        closeBookWithoutSaving(*state); // no state file is written between rounds
    }
    run.SetLabel(bookLabel(run.range(0)));
}
BENCHMARK(OpenBook)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// The same book under a second name (a hard link: the same file, so the
// same cached pages), with a state file beside it that saves charsetCode.
std::string bookWithSavedChoice(int64_t which, int16_t charsetCode) {
    const std::string path = benchFolder().file(std::to_string(which) + "-charset-" +
                                                std::to_string(charsetCode) + ".pdb");
    std::error_code error;
    std::filesystem::remove(path, error);
    std::filesystem::create_hard_link(bookOf(which), path, error);
    auto state = makeReaderState();
    if (error || !openBook(*state, path)) {
        return {};
    }
    ReaderSettings settings = readerSettings(*state);
    settings.charsetCode = charsetCode;
    (void)applySettings(*state, settings);
    return closeBook(*state) ? path : std::string{};
}

// openBook with and without the decision, everything else alike: both
// books have a state file (one read is part of both opens); detect:1
// saves "automatic", so the encoding is decided from the text, detect:0
// saves the default encoding as the reader's choice, which is taken as it
// is. Their difference is what deciding adds to an open.
void OpenBookSaved(benchmark::State& run) {
    const bool detect = run.range(1) == 1;
    const std::string path = bookWithSavedChoice(
        run.range(0), detect ? int16_t{0} : charsetCodeFor(TextEncoding::Windows1252));
    auto state = makeReaderState();
    if (path.empty()) {
        run.SkipWithError("the book with its state file could not be made");
        return;
    }
    for (auto _ : run) {
        if (!openBook(*state, path) ||
            (state->bookEncoding.source == EncodingSource::Chosen) == detect) {
            run.SkipWithError("the book did not open as wanted");
            break;
        }
        closeBookWithoutSaving(*state); // no state file is written between rounds
    }
    run.SetLabel(bookLabel(run.range(0)) + (detect ? ", decided" : ", chosen"));
}
BENCHMARK(OpenBookSaved)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->ArgNames({"book", "detect"})
    ->Unit(benchmark::kMicrosecond);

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
        forgetLoadedRecord(*state);
        benchmark::DoNotOptimize(decideBookEncoding(*state, state->charsetCode));
    }
    run.SetLabel(bookLabel(run.range(0)));
}
BENCHMARK(DecideEncoding)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// Books of Russian prose in Windows-1251, of one and of 65534 records: the
// sample is not UTF-8, so the Refined open asks ICU's detector.
std::string russianPage() {
    static constexpr std::string_view words[] = {
        "\xEF\xEE\xE8\xF1\xEA",
        "\xE2",
        "\xE8\xEC\xE5\xED\xE0\xF5",
        "\xF1\xEF\xF0\xE0\xE2\xEE\xF7\xED\xFB\xF5",
        "\xF1\xF2\xF0\xE0\xED\xE8\xF6",
        "\xE8",
        "\xEA\xF0\xE0\xF2\xEA\xE8\xF5",
        "\xEE\xEF\xE8\xF1\xE0\xED\xE8\xFF\xF5",
        "\xE2\xED\xF3\xF2\xF0\xE8",
        "\xEA\xE0\xE6\xE4\xEE\xE9",
        "\xE5\xF1\xF2\xFC",
        "\xEA\xF0\xE0\xF2\xEA\xEE\xE5",
        "\xEE\xEF\xE8\xF1\xE0\xED\xE8\xE5",
        "\xEE",
        "\xF7\xB8\xEC",
        "\xFD\xF2\xE0",
        "\xF1\xF2\xF0\xE0\xED\xE8\xF6\xE0",
    };
    std::mt19937 rng(1917);
    std::string page;
    while (page.size() < 4096) {
        page += words[std::uniform_int_distribution<std::size_t>(0, std::size(words) - 1)(rng)];
        page += page.size() % 17 == 0 ? '\n' : ' ';
    }
    return page;
}

const std::string& russianBookPath(int32_t records) {
    static std::array<std::string, 2> paths;
    std::string& path = paths[records == 1 ? 0 : 1];
    if (path.empty()) {
        path = benchFolder().file("russian-" + std::to_string(records) + ".pdb");
        test::LargeBookFacts facts;
        (void)test::writeLargeBook(path, records, facts, russianPage());
    }
    return path;
}

// openBook in Refined, with ICU's converters and detector attached, with
// the detection (detect:1) and without it (detect:0), everything else
// alike: the difference is what detection adds to an open.
void OpenBookDetecting(benchmark::State& run) {
    const int32_t records = run.range(0) == 0 ? 1 : test::largestTextRecordCount;
    const bool detect = run.range(1) == 1;
    const std::string& path = russianBookPath(records);
    auto state = makeReaderState();
    IcuCodePages pages;
    attachCodePages(*state, &pages);
    ReaderSettings settings = readerSettings(*state);
    settings.typesetting = flagsFor(Typesetting::Refined);
    settings.typesetting.detectedCodePages = detect;
    (void)applySettings(*state, settings);
    const TextEncoding wanted = detect ? TextEncoding::Windows1251 : TextEncoding::Windows1252;
    for (auto _ : run) {
        if (!openBook(*state, path) || state->bookEncoding.encoding != wanted) {
            run.SkipWithError("the book did not open as wanted");
            break;
        }
        closeBookWithoutSaving(*state); // no state file is written between rounds
    }
    run.SetLabel(std::to_string(records) + (records == 1 ? " record" : " records") +
                 (detect ? ", detected" : ", not detected"));
}
BENCHMARK(OpenBookDetecting)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"book", "detect"})
    ->Unit(benchmark::kMicrosecond);

std::unique_ptr<ReaderState> openedTwin(benchmark::State& run, bool utf8) {
    return bench::openBenchBook(run, twinPath(utf8), {.view = view, .fontSize = 12});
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
            bench::backToStart(*state, surface);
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
    bench::QtPage page(view);
    turnPages(run, page.surface(), run.range(0) == 1);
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
    composePage(*state, surface); // measures the column
    int64_t lines = 0;
    for (auto _ : run) {
        setCursor(*state, state->lowerBound);
        LayoutSnapshot start;
        LayoutSnapshot end;
        LayoutSnapshot lineState;
        selectStyleFont(*state, surface, start);
        beginColumn(*state);
        int32_t y = 5;
        for (int n = 0; n < 300; ++n) {
            const bool more = layOutLine(*state, surface, true, start, end);
            if (y + state->lineHeight > state->columnBottom) {
                y = 5;
                beginColumn(*state);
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
    bench::QtPage page(view);
    layOutLines(run, page.surface(), run.range(0) == 1);
    run.SetLabel(bookLabel(run.range(0)));
}
BENCHMARK(LinesQt)->Arg(0)->Arg(1);
#endif

} // namespace
} // namespace palmleaf

#include "benchmark_main.hpp"
