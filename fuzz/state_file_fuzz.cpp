// A reading-state file: judged and decoded as far as it is sound, then
// encoded and decoded again, which must give the same fields; a file the
// reader uses must still be used once written again.

#include "reader_state.hpp"
#include "saved_reading.hpp"
#include "store/state_file.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

using namespace palmleaf;

bool sameStoredFields(const ReaderState& a, const ReaderState& b) {
    if (a.bookmarks.count() != b.bookmarks.count()) {
        return false;
    }
    for (int i = 0; i < a.bookmarks.count(); ++i) {
        const Bookmark& x = a.bookmarks[i];
        const Bookmark& y = b.bookmarks[i];
        if (!(x.name == y.name) || !(x.position == y.position) || !(x.state == y.state)) {
            return false;
        }
    }
    return a.pageStart == b.pageStart && a.pageEnd == b.pageEnd &&
           a.previousPageStart == b.previousPageStart && a.fontSize == b.fontSize &&
           a.previousPageStartState == b.previousPageStartState &&
           a.pageStartState == b.pageStartState && a.pageEndState == b.pageEndState &&
           a.fontName == b.fontName && a.joinLines == b.joinLines &&
           a.backgroundColour == b.backgroundColour && a.textColour == b.textColour &&
           a.columnCount == b.columnCount && a.charsetCode == b.charsetCode;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto first = makeReaderState();
    static auto second = makeReaderState();
    static std::array<uint8_t, maxStateFileSize> encoded{};

    setStateDefaults(*first);
    StateLoadReport report;
    StoredReading decoded = storedReadingOf(*first);
    const StateFileResult verdict =
        acceptStateFile(static_cast<int64_t>(size),
                        std::span<const uint8_t>(data, std::min<size_t>(size, maxStateFileSize)),
                        decoded, report, TextExtent{});
    restoreStoredReading(*first, decoded);
    // Used, or refused with its reason: never the verdict of no file.
    if (verdict.kind == StateFileKind::Absent) {
        std::abort();
    }
    if (size > static_cast<size_t>(maxStateFileSize)) {
        return 0;
    }

    const int32_t length = encodeStateFile(*first, encoded);
    if (length <= 0) {
        std::abort();
    }
    setStateDefaults(*second);
    second->fontName = first->fontName;
    StateLoadReport again;
    if (!decodeStateFile(*second,
                         std::span<const uint8_t>(encoded.data(), static_cast<size_t>(length)),
                         again) ||
        !sameStoredFields(*first, *second)) {
        std::abort();
    }
    // A file the reader uses gives, written again, a file it uses.
    StateLoadReport third;
    StoredReading rewritten = storedReadingOf(*second);
    if (verdict.kind == StateFileKind::Used &&
        acceptStateFile(length,
                        std::span<const uint8_t>(encoded.data(), static_cast<size_t>(length)),
                        rewritten, third, TextExtent{})
                .kind != StateFileKind::Used) {
        std::abort();
    }
    return 0;
}
