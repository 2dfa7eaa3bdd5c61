// Token scanning speed over a large HTML book, in MB/s of book text, next to
// the cost of reading the same bytes with readNextChar alone, all in one
// run: forward scanning (words, tags, entities), backward scanning from the
// end down to the start, and the PalmDOC scanners over the same text. The
// book is the HTML fixture books' text repeated to 4 MB, in stored records
// (and, for the readNextChar and forward figures, compressed as well, where
// decompression dominates both). Also both scans over each real book of
// bench_books.hpp, as it opens (ScanForward/BOOK, ScanBackward/BOOK).
//
//   build/bench/scan_bench
//   build/bench/scan_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "bench_books.hpp"
#include "markup/guide.hpp"
#include "markup/scanner.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "support/book_builder.hpp"
#include "support/json_reader.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

using namespace palmleaf;

namespace {

std::string htmlText(std::size_t bytes) {
    const auto data = std::filesystem::path(__FILE__).parent_path() / "../tests/data";
    std::string unit;
    for (const char* file :
         {"html/gzip_conv.txt", "html/ed_conv_stored.txt", "images/nettle_pictures.txt"}) {
        unit += test::readWholeFile((data / file).string());
    }
    if (unit.empty()) {
        unit = "<p>The reader shows the book <b>one page</b> at a time &amp; in columns.</p>\n";
    }
    std::string text;
    text.reserve(bytes + unit.size());
    while (text.size() < bytes) {
        text += unit;
    }
    return text;
}

const std::string& benchText() {
    static const std::string text = htmlText(4 << 20);
    return text;
}

// The book opened as far as the container goes, the whole text readable,
// scanned as PalmDOC text, or as HTML once the guide scan has seen it is.
class OpenBook {
  public:
    explicit OpenBook(bool compressed, DocumentKind kind = DocumentKind::PalmDoc)
        : file_(test::BookBuilder().compressed(compressed).text(benchText())),
          state_(makeReaderState()) {
        opened_ = test::openContainerAt(*state_, file_.path());
        if (opened_ && kind == DocumentKind::Html) {
            (void)scanGuide(*state_);
            opened_ = state_->documentKind == DocumentKind::Html;
        }
    }
    bool opened() const { return opened_; }
    ReaderState& state() { return *state_; }

  private:
    test::TempBook file_;
    std::unique_ptr<ReaderState> state_;
    bool opened_ = false;
};

void readNextCharAlone(benchmark::State& run, bool compressed) {
    OpenBook book(compressed);
    if (!book.opened()) {
        run.SkipWithError("book did not open");
        return;
    }
    ReaderState& state = book.state();
    for (auto _ : run) {
        setCursor(state, {0, 0});
        uint8_t byte = 0;
        uint32_t sum = 0;
        while (readNextChar(state, byte)) {
            sum += byte;
        }
        benchmark::DoNotOptimize(sum);
    }
    run.SetBytesProcessed(static_cast<int64_t>(run.iterations()) *
                          static_cast<int64_t>(benchText().size()));
}

// Every token from one end of the text to the other; gives the tokens.
int64_t scanAll(ReaderState& state, BookPosition from, bool backward) {
    int64_t tokens = 0;
    setCursor(state, from);
    Token token;
    while (backward ? scanBackward(state, token) : scanForward(state, token)) {
        ++tokens;
    }
    benchmark::DoNotOptimize(token.length);
    return tokens;
}

void countTokens(benchmark::State& run, int64_t tokens) {
    run.counters["tokens"] =
        benchmark::Counter(static_cast<double>(tokens) / static_cast<double>(run.iterations()));
}

void scanWholeBook(benchmark::State& run, bool compressed, DocumentKind kind, bool backward) {
    OpenBook book(compressed, kind);
    if (!book.opened()) {
        run.SkipWithError("book did not open");
        return;
    }
    ReaderState& state = book.state();
    const BookPosition from =
        backward ? BookPosition{state.textRecordCount, 0} : BookPosition{0, 0};
    int64_t tokens = 0;
    for (auto _ : run) {
        tokens += scanAll(state, from, backward);
    }
    run.SetBytesProcessed(static_cast<int64_t>(run.iterations()) *
                          static_cast<int64_t>(benchText().size()));
    countTokens(run, tokens);
}

// A real book as it opens: from its lower bound to its end, or back.
void scanRealBook(benchmark::State& run, const bench::BenchBook& book, bool backward) {
    auto state = bench::openBenchBook(run, bench::dataPath(book.path));
    if (!state) {
        return;
    }
    const BookPosition from =
        backward ? BookPosition{state->textRecordCount, 0} : state->lowerBound;
    int64_t tokens = 0;
    for (auto _ : run) {
        tokens += scanAll(*state, from, backward);
    }
    countTokens(run, tokens);
}
void ScanForward(benchmark::State& run, const bench::BenchBook& book) {
    scanRealBook(run, book, false);
}
void ScanBackward(benchmark::State& run, const bench::BenchBook& book) {
    scanRealBook(run, book, true);
}
const bool scanForwardRegistered =
    bench::registerForBooks("ScanForward", ScanForward, benchmark::kMicrosecond);
const bool scanBackwardRegistered =
    bench::registerForBooks("ScanBackward", ScanBackward, benchmark::kMicrosecond);

void readNextCharStored(benchmark::State& run) {
    readNextCharAlone(run, false);
}
void scanHtmlForwardStored(benchmark::State& run) {
    scanWholeBook(run, false, DocumentKind::Html, false);
}
void scanHtmlBackwardStored(benchmark::State& run) {
    scanWholeBook(run, false, DocumentKind::Html, true);
}
void scanPalmDocForwardStored(benchmark::State& run) {
    scanWholeBook(run, false, DocumentKind::PalmDoc, false);
}
void scanPalmDocBackwardStored(benchmark::State& run) {
    scanWholeBook(run, false, DocumentKind::PalmDoc, true);
}
void readNextCharCompressed(benchmark::State& run) {
    readNextCharAlone(run, true);
}
void scanHtmlForwardCompressed(benchmark::State& run) {
    scanWholeBook(run, true, DocumentKind::Html, false);
}
void scanHtmlBackwardCompressed(benchmark::State& run) {
    scanWholeBook(run, true, DocumentKind::Html, true);
}

} // namespace

BENCHMARK(readNextCharStored)->Unit(benchmark::kMillisecond);
BENCHMARK(scanHtmlForwardStored)->Unit(benchmark::kMillisecond);
BENCHMARK(scanHtmlBackwardStored)->Unit(benchmark::kMillisecond);
BENCHMARK(scanPalmDocForwardStored)->Unit(benchmark::kMillisecond);
BENCHMARK(scanPalmDocBackwardStored)->Unit(benchmark::kMillisecond);
BENCHMARK(readNextCharCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(scanHtmlForwardCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(scanHtmlBackwardCompressed)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
