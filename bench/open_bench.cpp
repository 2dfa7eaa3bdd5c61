// Opening books of one and of 65534 text records (the most a book can
// hold: 65535 database records, about 268 MB of text) with openBook, the
// container check, the state-file probe and the guide scan included; and
// opening each real book of bench_books.hpp (OpenBook/BOOK). Beside
// them, the check of every text record for damage (checkTextRecords) of
// the same books, which the reader runs in the background, not at open.
//
//   build/bench/open_bench
//   build/bench/open_bench --write-books FOLDER
//       writes one.pdb (one text record) and largest.pdb (65534) to FOLDER,
//       for whole-process comparisons (bench/compare_open_sizes).

#include "bench_books.hpp"
#include "book_open.hpp"
#include "bookwriter/mobi_book.hpp"
#include "reader_state.hpp"
#include "store/record_damage.hpp"
#include "support/large_book.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

using namespace palmleaf;

namespace {

const std::string& bookOf(int32_t records) {
    static std::string one;
    static std::string largest;
    std::string& path = records == 1 ? one : largest;
    if (path.empty()) {
        path = (std::filesystem::temp_directory_path() /
                ("palmleaf-open-bench-" + std::to_string(records) + ".pdb"))
                   .string();
        test::LargeBookFacts facts;
        if (!test::writeLargeBook(path, records, facts)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            std::exit(1);
        }
    }
    return path;
}

void BM_OpenBook(benchmark::State& run) {
    const std::string& path = bookOf(static_cast<int32_t>(run.range(0)));
    auto state = makeReaderState();
    for (auto _ : run) {
        if (!openBook(*state, path)) {
            run.SkipWithError("the book did not open");
            break;
        }
        closeBookWithoutSaving(*state); // no state file is written between rounds
    }
}
BENCHMARK(BM_OpenBook)->Arg(1)->Arg(test::largestTextRecordCount)->Unit(benchmark::kMicrosecond);

void BM_CheckTextRecords(benchmark::State& run) {
    const std::string& path = bookOf(static_cast<int32_t>(run.range(0)));
    auto state = makeReaderState();
    if (!openBook(*state, path)) {
        run.SkipWithError("the book did not open");
        return;
    }
    for (auto _ : run) {
        const RecordDamage damage = checkTextRecords(*state);
        if (damage.damaged != 0) {
            run.SkipWithError("the book is damaged");
            break;
        }
        benchmark::DoNotOptimize(damage);
    }
    run.SetBytesProcessed(run.iterations() * int64_t{state->textRecordCount} * 4096);
    closeBookWithoutSaving(*state);
}
BENCHMARK(BM_CheckTextRecords)
    ->Arg(1)
    ->Arg(test::largestTextRecordCount)
    ->Unit(benchmark::kMillisecond);

// MOBI books (PalmDOC-compressed HTML, UTF-8, multibyte trailing entries)
// of one text record and of 6400 (25 MB of text): opening reads record 0
// and the first tokens only, so both cost about the same.
const std::string& mobiBookOf(int32_t records) {
    static std::string paths[2];
    std::string& path = paths[records == 1 ? 0 : 1];
    if (path.empty()) {
        path = (std::filesystem::temp_directory_path() /
                ("palmleaf-open-bench-" + std::to_string(records) + ".mobi"))
                   .string();
        bookwriter::MobiBook book;
        book.text =
            "<html><head><guide><reference type=\"toc\" title=\"Contents\" filepos=0000000200 />"
            "</guide></head><body>";
        const std::string paragraph =
            "<p height=\"1em\" width=\"0pt\">The reader shows the book one page at a "
            "time, in columns of justified text, caf\xc3\xa9 \xe2\x80\x94 and more.</p>";
        while (book.text.size() < static_cast<std::size_t>(records) * 4096 - paragraph.size()) {
            book.text += paragraph;
        }
        if (!bookwriter::writeFileBytes(
                path, bookwriter::writePalmDatabase(bookwriter::mobiDatabase(book)))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            std::exit(1);
        }
    }
    return path;
}

void BM_OpenMobiBook(benchmark::State& run) {
    const std::string& path = mobiBookOf(static_cast<int32_t>(run.range(0)));
    auto state = makeReaderState();
    for (auto _ : run) {
        if (!openBook(*state, path)) {
            run.SkipWithError("the book did not open");
            break;
        }
        closeBookWithoutSaving(*state);
    }
}
BENCHMARK(BM_OpenMobiBook)->Arg(1)->Arg(6400)->Unit(benchmark::kMicrosecond);

void OpenRealBook(benchmark::State& run, const bench::BenchBook& book) {
    auto state = bench::openBenchBook(run, bench::dataPath(book.path));
    if (!state) {
        return;
    }
    const std::string path(state->bookPath.view()); // the book's private copy
    closeBookWithoutSaving(*state);
    for (auto _ : run) {
        if (!openBook(*state, path)) {
            run.SkipWithError("the book did not open");
            break;
        }
        closeBookWithoutSaving(*state);
    }
}
const bool openRealBook =
    bench::registerForBooks("OpenBook", OpenRealBook, benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-books") == 0) {
        const std::filesystem::path folder = argv[2];
        test::LargeBookFacts facts;
        for (const auto& [name, records] :
             {std::pair{"one.pdb", 1}, std::pair{"largest.pdb", test::largestTextRecordCount}}) {
            if (!test::writeLargeBook((folder / name).string(), records, facts)) {
                std::fprintf(stderr, "cannot write %s\n", (folder / name).c_str());
                return 1;
            }
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::remove(bookOf(1).c_str());
    std::remove(bookOf(test::largestTextRecordCount).c_str());
    return 0;
}
