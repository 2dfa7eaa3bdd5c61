// The reading-state file: encoding and decoding a full file (50 bookmarks
// with the longest names), and the whole save as closeBook makes it (the
// temporary file, its flush to the disk and the rename) next to a plain
// overwrite of the same bytes, which is what the save costs over the
// unsafe in-place write.

#include "reader_state.hpp"
#include "saved_reading.hpp"
#include "store/state_file.hpp"
#include "support/temp_folder.hpp"

#include <array>
#include <benchmark/benchmark.h>
#include <string>

using namespace palmleaf;

namespace {

std::unique_ptr<ReaderState> fullState() {
    auto state = makeReaderState();
    setStateDefaults(*state);
    for (int i = 0; i < maxStoredBookmarks; ++i) {
        Bookmark b;
        b.name.assign(std::string(maxStoredNameLength, static_cast<char>('a' + i % 26)));
        b.position = {i, i * 7};
        state->bookmarks.push(b);
    }
    return state;
}

void encodeFull(benchmark::State& run) {
    auto state = fullState();
    std::array<uint8_t, maxStateFileSize> bytes{};
    for (auto _ : run) {
        benchmark::DoNotOptimize(encodeStateFile(*state, bytes));
    }
}
BENCHMARK(encodeFull);

void decodeFull(benchmark::State& run) {
    auto state = fullState();
    std::array<uint8_t, maxStateFileSize> bytes{};
    const int32_t size = encodeStateFile(*state, bytes);
    auto target = makeReaderState();
    StateLoadReport report;
    for (auto _ : run) {
        setStateDefaults(*target);
        benchmark::DoNotOptimize(
            decodeStateFile(*target, {bytes.data(), static_cast<std::size_t>(size)}, report));
    }
}
BENCHMARK(decodeFull);

void saveReplacingTheFile(benchmark::State& run) {
    palmleaf::test::TempFolder folder;
    auto state = fullState();
    const std::string path = folder.file("story.qvn");
    for (auto _ : run) {
        benchmark::DoNotOptimize(writeStateFile(*state, path));
    }
}
BENCHMARK(saveReplacingTheFile)->Unit(benchmark::kMicrosecond);

void overwriteInPlace(benchmark::State& run) {
    palmleaf::test::TempFolder folder;
    auto state = fullState();
    std::array<uint8_t, maxStateFileSize> bytes{};
    const int32_t size = encodeStateFile(*state, bytes);
    const std::string path = folder.file("story.qvn");
    for (auto _ : run) {
        FileHandle file;
        benchmark::DoNotOptimize(file.createForWriting(path.c_str()) &&
                                 file.writeAll(bytes.data(), size));
    }
}
BENCHMARK(overwriteInPlace)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
