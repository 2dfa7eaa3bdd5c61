// Reading-state files as outside input: the load of either form as far as
// it is sound, then the round trip: what was loaded, written in the
// current form and read again, must give the same fields and the same
// bytes.

#include <array>
#include <cstdint>

#include "store/reader_state.hpp"
#include "store/state_file.hpp"

using namespace palmleaf;

namespace {

std::unique_ptr<ReaderState> loaded(std::span<const uint8_t> bytes, bool& complete) {
    auto state = makeReaderState();
    setStateDefaults(*state);
    StateLoadReport report;
    complete = decodeStateFile(*state, bytes, report);
    if (complete != (report.end == StateLoadEnd::Complete) ||
        report.bytesUsed > static_cast<int64_t>(bytes.size())) {
        __builtin_trap();
    }
    return state;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bool complete = false;
    auto first = loaded({data, size}, complete);
    if (first->bookmarks.count() > maxStoredBookmarks || first->columnCount < 1 || first->columnCount > 3 ||
        first->fontSize < smallestFontSize || first->fontSize > largestFontSize) {
        __builtin_trap();
    }
    std::array<uint8_t, maxStateFileSize> written{};
    const int32_t length = encodeStateFile(*first, written);
    if (length == 0) {
        __builtin_trap(); // every loaded state fits the largest file
    }
    auto second = loaded({written.data(), static_cast<size_t>(length)}, complete);
    std::array<uint8_t, maxStateFileSize> again{};
    if (!complete || encodeStateFile(*second, again) != length ||
        !std::equal(written.begin(), written.begin() + length, again.begin())) {
        __builtin_trap();
    }
    return 0;
}
