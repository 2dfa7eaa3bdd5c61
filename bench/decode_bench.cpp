// Decoding speed of the book store: decompressRecord on real compressed
// records, HUFF/CDIC records of a sound and of a damaged dictionary, and a
// whole book read byte by byte through readNextChar, in MB/s of decoded
// text (and records per second). The book is prose (the grep and sed
// manuals of the test books, repeated) compressed by the book writer.
//
//   build/bench/decode_bench
//   build/bench/decode_bench --write-book OUT.pdb MEGABYTES
//       writes a compressed book of at least MEGABYTES MB of that prose and
//       its text to OUT.pdb.txt, for whole-process comparisons.

#include "bookwriter/huff_cdic_encoder.hpp"
#include "bookwriter/palm_database.hpp"
#include "bookwriter/palmdoc_compressor.hpp"
#include "reader_state.hpp"
#include "store/huff_cdic.hpp"
#include "support/book_builder.hpp"
#include "support/huff_cdic_dictionary.hpp"
#include "support/json_reader.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

using namespace palmleaf;

namespace {

// Appends whole copies of the source text, so the result is usually longer than bytes, by less
// than one copy. Callers that need the real length must take it from the string.
std::string prose(std::size_t bytes) {
    const auto source =
        std::filesystem::path(__FILE__).parent_path() / "../tests/data/plain/grep_sed_t2p.txt";
    std::string unit = test::readWholeFile(source.string());
    // An empty unit would keep the loop below from ever ending, so a built-in sentence stands in
    // when the file yields nothing.
    if (unit.empty()) {
        unit = "The reader shows the book one page at a time, in columns of justified text.\n";
    }
    std::string text;
    text.reserve(bytes + unit.size());
    while (text.size() < bytes) {
        text += unit;
    }
    return text;
}

const test::BookBuilder& benchBook() {
    // Built on the first call and kept to the end of the program, so both whole-book benchmarks
    // share one text of at least 4194304 bytes and it is made only once.
    static const test::BookBuilder builder = [] {
        test::BookBuilder b;
        b.compressed().text(prose(4 << 20));
        return b;
    }();
    return builder;
}

void decompressRecordSpeed(benchmark::State& run) {
    const std::string text = prose(64 * 4096);
    std::vector<std::vector<uint8_t>> packed;
    for (const auto& part : bookwriter::splitText(text)) {
        packed.push_back(bookwriter::compressPalmDoc(part));
    }
    auto state = makeReaderState();
    std::vector<uint8_t> buffer(recordReadScratch);
    int64_t decoded = 0;
    std::size_t next = 0;
    for (auto _ : run) {
        // Goes round the records in turn, so the result is an average over the whole text and not
        // the speed of one record.
        const auto& record = packed[next++ % packed.size()];
        // decompressRecord takes its input from this buffer, so the packed bytes are put there
        // afresh each round. The copy is part of the measured time.
        std::copy(record.begin(), record.end(), buffer.begin());
        decoded += decompressRecord(*state, buffer, static_cast<int32_t>(record.size()));
        benchmark::DoNotOptimize(buffer.data());
    }
    run.SetBytesProcessed(decoded);
}
BENCHMARK(decompressRecordSpeed);

bool loadTables(const bookwriter::HuffCdicBook& book, HuffCdicTables& tables) {
    int64_t cdicBytes = 0;
    for (const auto& cdic : book.cdics) {
        cdicBytes += static_cast<int64_t>(cdic.size());
    }
    bool loaded = tables.begin(book.huff, cdicBytes);
    for (const auto& cdic : book.cdics) {
        loaded = loaded && tables.addCdic(cdic);
    }
    return loaded;
}

// Decodes the book's records one after another, as a MOBI book's records
// are, with the tables kept between them; records per second and decoded
// bytes per second.
void decodeHuffCdicRecords(benchmark::State& run, const bookwriter::HuffCdicBook& book) {
    HuffCdicTables tables;
    if (!loadTables(book, tables)) {
        run.SkipWithError("tables did not load");
        return;
    }
    std::vector<uint8_t> out(maxRecordText);
    int64_t decoded = 0;
    std::size_t next = 0;
    for (auto _ : run) {
        const auto& record = book.records[next++ % book.records.size()];
        decoded += tables.decode(record, out).length;
        benchmark::DoNotOptimize(out.data());
    }
    run.SetBytesProcessed(decoded);
    run.SetItemsProcessed(static_cast<int64_t>(run.iterations()));
}

// HUFF/CDIC records coded by the book writer's encoder (the 256 bytes and
// 200 frequent words as phrases, the longer words coded themselves).
void huffCdicRecordSpeed(benchmark::State& run) {
    const std::string text = prose(64 * 4096);
    decodeHuffCdicRecords(run, bookwriter::encodeHuffCdic(bookwriter::splitText(text)));
}
BENCHMARK(huffCdicRecordSpeed);

// A damaged dictionary (test::fanOutHuffCdic): each record is a sentence,
// then phrases 21 levels deep, each of 2000 codes of an empty phrase and
// two of the next level, then a sentence never reached.
void huffCdicFanOutSpeed(benchmark::State& run) {
    decodeHuffCdicRecords(run, test::fanOutHuffCdic());
}
BENCHMARK(huffCdicFanOutSpeed);

void readWholeBookByteByByte(benchmark::State& run) {
    // Declared before state, so it is destroyed after it: the reader state goes first, then the
    // book it was opened on.
    test::TempBook book(benchBook());
    auto state = makeReaderState();
    if (!test::openContainerAt(*state, book.path())) {
        run.SkipWithError("book did not open");
        return;
    }
    int64_t bytes = 0;
    for (auto _ : run) {
        // The previous round left the cursor at the end of the book; without this, later rounds
        // would read nothing and still be counted.
        setCursor(*state, {0, 0});
        uint8_t byte = 0;
        // Summing gives each byte a use, so the compiler cannot drop the reads. It starts again
        // each round: 4 MB of bytes of at most 255 come to about 1.07 billion, well within 32
        // bits.
        uint32_t sum = 0;
        while (readNextChar(*state, byte)) {
            sum += byte;
            ++bytes;
        }
        benchmark::DoNotOptimize(sum);
    }
    run.SetBytesProcessed(bytes);
}
BENCHMARK(readWholeBookByteByByte)->Unit(benchmark::kMillisecond);

void readWholeBookBackward(benchmark::State& run) {
    test::TempBook book(benchBook());
    auto state = makeReaderState();
    if (!test::openContainerAt(*state, book.path())) {
        run.SkipWithError("book did not open");
        return;
    }
    int64_t bytes = 0;
    for (auto _ : run) {
        // The text is also collected and returned here, and that work is in the time, so the
        // figure is not directly comparable with the forward one.
        bytes += static_cast<int64_t>(test::readAllBackward(*state).size());
    }
    run.SetBytesProcessed(bytes);
}
BENCHMARK(readWholeBookBackward)->Unit(benchmark::kMillisecond);

// Returns the program's exit status: 2 for a bad size, 1 when either file cannot be written, 0
// when both are.
int writeBook(const char* path, const char* megabytes) {
    // strtol gives 0 for text that is no number, which the test below rejects, but it reads
    // "12abc" as 12.
    const long size = std::strtol(megabytes, nullptr, 10);
    if (size <= 0) {
        std::fprintf(stderr, "decode_bench: MEGABYTES must be a positive number\n");
        return 2;
    }
    // The shift turns megabytes into bytes: 3 becomes 3145728.
    const std::string text = prose(static_cast<std::size_t>(size) << 20);
    const auto database = bookwriter::palmDocBook("Benchmark prose", text, true);
    const auto bytes = bookwriter::writePalmDatabase(database);
    if (!bookwriter::writeFileBytes(path, bytes) ||
        !bookwriter::writeFileBytes(std::string(path) + ".txt",
                                    {reinterpret_cast<const uint8_t*>(text.data()), text.size()})) {
        std::fprintf(stderr, "decode_bench: cannot write %s\n", path);
        return 1;
    }
    // One record is taken off the count because the first holds the book's header, not text.
    std::printf("%s: %zu bytes of text in %zu records, %zu bytes of book\n", path, text.size(),
                database.records.size() - 1, bytes.size());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // This is looked at before the benchmark library sees the arguments, since
    // ReportUnrecognizedArguments would refuse the option. With the wrong number of arguments it
    // does fall through to that check, and the program ends with 1.
    if (argc == 4 && std::string_view(argv[1]) == "--write-book") {
        return writeBook(argv[2], argv[3]);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
