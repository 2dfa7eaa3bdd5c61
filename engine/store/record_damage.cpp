#include "store/record_damage.hpp"

#include "base/byte_order.hpp"
#include "store/book_container.hpp"
#include "store/store_state.hpp"

#include <algorithm>
#include <charconv>
#include <memory>
#include <new>

namespace palmleaf {

namespace {

// Extents are read a few hundred at a time, and the stored records they
// give a megabyte at a time, so that the check of a book of thousands of
// records costs a few hundred system calls.
constexpr int32_t extentsPerRead = 512;
constexpr int64_t bytesPerRead = 1 << 20;

// The text record count record 0 gives (the same field in a PalmDOC and a
// MobiPocket book); the held count when it cannot be read.
int32_t statedTextRecordCount(const ContainerState& state) {
    int64_t start = 0;
    int64_t end = 0;
    uint8_t fixed[10];
    if (!recordExtent(state, 0, start, end) || end - start < int64_t{sizeof fixed} ||
        state.bookFile.readAt(start, fixed, sizeof fixed) != int64_t{sizeof fixed}) {
        return state.textRecordCount;
    }
    return std::max<int32_t>(readBigEndian16(fixed + 8), state.textRecordCount);
}

} // namespace

RecordDamage checkTextRecords(RecordState& state) {
    RecordDamage damage;
    const int32_t held = state.textRecordCount;
    damage.records = statedTextRecordCount(state);
    damage.damaged = damage.records - held;
    // What a load reads of one stored record; a longer one loses its end.
    const int64_t limit = state.isMobi || state.compressed ? recordReadScratch : maxRecordText;
    const std::unique_ptr<RecordExtent[]> extents(new (std::nothrow) RecordExtent[extentsPerRead]);
    const std::unique_ptr<uint8_t[]> stored(new (std::nothrow) uint8_t[bytesPerRead]);
    const std::unique_ptr<uint8_t[]> text(new (std::nothrow) uint8_t[maxRecordText]);
    if (!extents || !stored || !text) {
        damage.damaged = damage.records; // nothing could be checked: nothing is known sound
        return damage;
    }
    for (int32_t first = 0; first < held; first += extentsPerRead) {
        const int32_t count = std::min(extentsPerRead, held - first);
        if (!readRecordExtents(state, first + 1,
                               {extents.get(), static_cast<std::size_t>(count)})) {
            damage.damaged += count;
            continue;
        }
        for (int32_t k = 0; k < count;) {
            // One read for the records from k on that fit in it whole.
            const int64_t from = extents[k].start;
            int32_t last = k;
            while (last + 1 < count && extents[last + 1].end - from <= bytesPerRead) {
                ++last;
            }
            const int64_t wanted = std::min(extents[last].end, from + bytesPerRead) - from;
            const int64_t got = state.bookFile.readAt(from, stored.get(), wanted);
            for (int32_t j = k; j <= last; ++j) {
                const int64_t at = extents[j].start - from;
                const int64_t length = extents[j].end - extents[j].start;
                const bool sound = length <= limit && at + length <= got &&
                                   storedRecordDecodesWhole(
                                       state, {stored.get() + at, static_cast<std::size_t>(length)},
                                       {text.get(), static_cast<std::size_t>(maxRecordText)});
                damage.damaged += sound ? 0 : 1;
            }
            k = last + 1;
        }
    }
    return damage;
}

FixedText<127> recordDamageText(const RecordDamage& damage) {
    FixedText<127> text;
    if (damage.damaged <= 0) {
        return text;
    }
    const auto append = [&text](int32_t number) {
        char digits[12];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        text.append({digits, static_cast<std::size_t>(end - digits)});
    };
    text.assign("some of this book is damaged: ");
    append(damage.damaged);
    text.append(" of ");
    append(damage.records);
    text.append(" records could not be read");
    return text;
}

} // namespace palmleaf
