/*
 * Serves text records from a window of stored bytes: readTextRecord decodes a record the window
 * holds, has RecordWindowFill read the neighbourhood afresh when it does not, and falls back to
 * loadTextRecord for what the fill could not supply. A fill makes two reads, the list entries and
 * then one stretch of the file, and count_ stays 0 until the second has given bytes. The
 * lastRecordIndex and fileSize of the state bound what is looked up.
 */
#include "store/record_window.hpp"

#include "base/byte_order.hpp"
#include "store/book_container.hpp"
#include "store/store_state.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace palmleaf {

namespace {

struct Extent {
    int64_t start = 0;
    int32_t length = -1; // the bytes loadTextRecord would read; -1: not readable here
};

} // namespace

// Fills the window around text record index; a friend of RecordWindow.
struct RecordWindowFill {
    const RecordState& state;
    RecordWindow& window;

    // The bytes of a stored record that loadTextRecord reads.
    int64_t readLimit() const {
        return state.isMobi || state.compressed ? recordReadScratch : maxRecordText;
    }

    void fill(int32_t index, ReadingOrder order) {
        // Emptying the window first means that each early return below leaves it empty, and
        // readTextRecord then loads the record alone.
        window.count_ = 0;
        const int32_t lastText =
            state.lastRecordIndex - 1; // text record of the last database record
        const int32_t lastWanted = std::min(lastText, std::max(index, state.textRecordCount - 1));
        // With 64 records to a window and index 100, forward takes records 100 to 163 and backward
        // 37 to 100, cut at the ends of the book. Reading forward, an index past the counted text
        // records is fetched by itself.
        const int32_t lo =
            order == ReadingOrder::Forward ? index : std::max(0, index - (recordWindowRecords - 1));
        const int32_t hi = order == ReadingOrder::Forward
                               ? std::min(lastWanted, index + (recordWindowRecords - 1))
                               : index;
        // The list entries of database records lo + 1 to hi + 2 (the one
        // after hi gives hi's end; the last record ends with the file).
        const int32_t firstEntry = lo + 1;
        // For records 100 to 163 this covers entries 101 to 165: 65 of them, which is just what
        // list has room for.
        const int32_t lastEntry = std::min(hi + 2, state.lastRecordIndex);
        const int32_t entries = lastEntry - firstEntry + 1;
        std::array<uint8_t, (recordWindowRecords + 1) * recordListEntrySize> list;
        const int64_t listBytes = int64_t{entries} * recordListEntrySize;
        if (entries <= 0 || state.bookFile.readAt(recordListOffset(firstEntry), list.data(),
                                                  listBytes) != listBytes) {
            return;
        }
        std::array<Extent, recordWindowRecords> extents;
        for (int32_t record = lo; record <= hi; ++record) {
            const int32_t db = record + 1;
            const int64_t start = readBigEndian32(list.data() + (db - firstEntry) * 8);
            const int64_t end =
                db < state.lastRecordIndex
                    ? int64_t{readBigEndian32(list.data() + (db + 1 - firstEntry) * 8)}
                    : int64_t{state.fileSize};
            // An extent that runs backward or past the end of the file keeps its length of -1; an
            // empty one is accepted with length 0.
            if (start <= end && end <= state.fileSize) {
                extents[static_cast<std::size_t>(record - lo)] = {
                    start, static_cast<int32_t>(std::min(end - start, readLimit()))};
            }
        }
        // The records held: a run of readable ones in file order around
        // index that fits the window, from index on in the reading order.
        const auto at = [&](int32_t record) -> const Extent& {
            return extents[static_cast<std::size_t>(record - lo)];
        };
        if (at(index).length < 0) {
            return;
        }
        int32_t first = index;
        int32_t last = index;
        int64_t begin = at(index).start;
        int64_t end = begin + at(index).length;
        if (order == ReadingOrder::Forward) {
            while (last < hi) {
                const Extent& next = at(last + 1);
                if (next.length < 0 || next.start < at(last).start ||
                    std::max(end, next.start + next.length) - begin > recordWindowBytes) {
                    break;
                }
                // Stored records may overlap, so end is the furthest byte reached so far, not
                // simply the end of the record just added.
                end = std::max(end, next.start + next.length);
                ++last;
            }
        } else {
            while (first > lo) {
                const Extent& next = at(first - 1);
                // Going backward, only the start is measured against the window. A record that
                // reaches past end gets the length -1 below and is loaded alone.
                if (next.length < 0 || next.start > at(first).start ||
                    end - next.start > recordWindowBytes) {
                    break;
                }
                begin = next.start;
                --first;
            }
        }
        const int64_t got = state.bookFile.readAt(begin, window.bytes_.data(), end - begin);
        if (got <= 0) {
            return;
        }
        window.first_ = first;
        window.count_ = last - first + 1;
        window.offset_ = begin;
        for (int32_t record = first; record <= last; ++record) {
            const Extent& extent = at(record);
            const int32_t slot = record - first;
            window.start_[slot] = extent.start;
            // Bytes the read did not reach: that record is read alone.
            window.length_[slot] = extent.start + extent.length <= begin + got ? extent.length : -1;
        }
    }
};

int32_t readTextRecord(RecordState& state, RecordWindow& window, int32_t index, ReadingOrder order,
                       std::span<uint8_t> out) {
    if (index < 0 || index >= state.lastRecordIndex) {
        return -1;
    }
    const std::span<uint8_t> text =
        out.first(std::min(out.size(), static_cast<std::size_t>(maxRecordText)));
    // After clear() or a fill that failed, count_ is 0, so this holds for any index and the window
    // is filled again, whatever first_ says.
    if (index < window.first_ || index >= window.first_ + window.count_) {
        RecordWindowFill{state, window}.fill(index, order);
    }
    const int32_t slot = index - window.first_;
    if (slot >= 0 && slot < window.count_ && window.length_[slot] >= 0) {
        const std::span<const uint8_t> stored(window.bytes_.data() +
                                                  (window.start_[slot] - window.offset_),
                                              static_cast<std::size_t>(window.length_[slot]));
        const int32_t length = decodeStoredRecord(state, stored, text);
        if (index + 1 == state.lastRecordIndex) {
            state.lastRecordLength = length;
        }
        return length;
    }
    if (!loadTextRecord(state, index)) {
        // Marks the record cache as holding nothing, so that recordBuffer is not taken for a
        // record after a load that failed.
        state.loadedRecord = -1;
        return -1;
    }
    state.loadedRecord = index; // the cache holds it now
    const std::size_t length =
        std::min(text.size(), static_cast<std::size_t>(std::max(state.recordLength, 0)));
    // memcpy must not be given a null pointer even for no bytes, and an empty out may have one.
    if (length > 0) {
        std::memcpy(text.data(), state.recordBuffer.data(), length);
    }
    return static_cast<int32_t>(length);
}

} // namespace palmleaf
