// Token scanning speed over a large HTML book, in MB/s of book text, next to
// the cost of reading the same bytes with readNextChar alone, all in one
// run: forward scanning (words, tags, entities), backward scanning from the
// end down to the start, and the PalmDOC scanners over the same text. The
// book is the HTML fixture books' text repeated to 4 MB, in stored records
// (and, for the readNextChar and forward figures, compressed as well, where
// decompression dominates both).
//
//   build/bench/scan_bench
//   build/bench/scan_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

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

// The book opened as far as the container goes, the whole text readable.
class OpenBook {
  public:
    explicit OpenBook(bool compressed)
        : file_(test::BookBuilder().compressed(compressed).text(benchText())),
          state_(makeReaderState()) {
        opened_ = test::openContainerAt(*state_, file_.path());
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

void scanWholeBook(benchmark::State& run, bool compressed, DocumentKind kind, bool backward) {
    OpenBook book(compressed);
    if (!book.opened()) {
        run.SkipWithError("book did not open");
        return;
    }
    ReaderState& state = book.state();
    state.documentKind = kind;
    int64_t tokens = 0;
    for (auto _ : run) {
        setCursor(state, backward ? BookPosition{state.textRecordCount, 0} : BookPosition{0, 0});
        Token token;
        while (backward ? scanBackward(state, token) : scanForward(state, token)) {
            ++tokens;
        }
        benchmark::DoNotOptimize(token.length);
    }
    run.SetBytesProcessed(static_cast<int64_t>(run.iterations()) *
                          static_cast<int64_t>(benchText().size()));
    run.counters["tokens"] =
        benchmark::Counter(static_cast<double>(tokens) / static_cast<double>(run.iterations()));
}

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
