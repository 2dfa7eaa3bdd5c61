#include "store/book_container.hpp"

#include "base/byte_order.hpp"
#include "store/store_state.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>

namespace palmleaf {

// The two list entries are adjacent, so one read gives both offsets.
bool recordExtent(const ContainerState& state, int32_t record, int64_t& start, int64_t& end) {
    if (record < 0 || record > state.lastRecordIndex) {
        return false;
    }
    const FixedList<uint32_t, heldRecordOffsets>& held = state.leadingOffsets;
    if (record + 1 < held.count() || (record == state.lastRecordIndex && record < held.count())) {
        start = held[record];
        end = record < state.lastRecordIndex ? int64_t{held[record + 1]} : state.fileSize;
        return start <= end && end <= state.fileSize;
    }
    uint8_t entries[recordListEntrySize + 4];
    const int64_t wanted = record < state.lastRecordIndex ? sizeof entries : 4;
    if (state.bookFile.readAt(recordListOffset(record), entries, wanted) != wanted) {
        return false;
    }
    start = readBigEndian32(entries);
    end = record < state.lastRecordIndex ? int64_t{readBigEndian32(entries + recordListEntrySize)}
                                         : state.fileSize;
    return start <= end && end <= state.fileSize;
}

bool readRecordExtents(const ContainerState& state, int32_t first,
                       std::span<RecordExtent> extents) {
    const int64_t count = static_cast<int64_t>(extents.size());
    if (first < 0 || first + count - 1 > state.lastRecordIndex) {
        return false;
    }
    if (count == 0) {
        return true;
    }
    // One entry more for the end of the last, unless it is the last record.
    const int64_t entries =
        std::min<int64_t>(count + 1, int64_t{state.lastRecordIndex} + 1 - first);
    const int64_t bytes = entries * recordListEntrySize;
    const std::unique_ptr<uint8_t[]> list(new (std::nothrow) uint8_t[bytes]);
    if (!list || state.bookFile.readAt(recordListOffset(first), list.get(), bytes) != bytes) {
        return false;
    }
    for (int64_t i = 0; i < count; ++i) {
        const int64_t start = readBigEndian32(list.get() + i * recordListEntrySize);
        const int64_t end =
            i + 1 < entries ? int64_t{readBigEndian32(list.get() + (i + 1) * recordListEntrySize)}
                            : state.fileSize;
        if (start > end || end > state.fileSize) {
            return false;
        }
        extents[static_cast<std::size_t>(i)] = {start, end};
    }
    return true;
}

namespace {

// Checks every offset of the record list once: each lies inside the file
// and none is below the one before it. The first ones are kept in leading.
bool recordListIsUsable(const FileHandle& file, int64_t fileSize, int32_t recordCount,
                        uint32_t& lastOffset, FixedList<uint32_t, heldRecordOffsets>& leading) {
    // Large reads, into an area left uninitialised: every byte looked at
    // has just been read, and a short read refuses the list. Opening a
    // book of thousands of records then costs a few system calls.
    constexpr int entriesPerRead = 8192;
    std::array<uint8_t, entriesPerRead * recordListEntrySize> chunk;
    uint32_t previous = 0;
    for (int32_t first = 0; first < recordCount; first += entriesPerRead) {
        const int32_t entries = std::min(entriesPerRead, recordCount - first);
        const int64_t bytes = int64_t{entries} * recordListEntrySize;
        if (file.readAt(recordListOffset(first), chunk.data(), bytes) != bytes) {
            return false;
        }
        for (int32_t i = 0; i < entries; ++i) {
            const uint32_t offset = readBigEndian32(chunk.data() + i * recordListEntrySize);
            if (offset < previous || offset > fileSize) {
                return false;
            }
            if (first == 0 && i < heldRecordOffsets) {
                leading.push(offset);
            }
            previous = offset;
        }
    }
    lastOffset = previous;
    return true;
}

} // namespace

bool hasBookTypeAndCreator(const uint8_t* header) {
    return std::memcmp(header + databaseCreatorOffset, bookDatabaseCreator.data(), 4) == 0 &&
           std::memcmp(header + databaseTypeOffset, bookDatabaseType.data(), 4) == 0;
}

bool readRecordCount(const FileHandle& file, int64_t& count) {
    uint8_t bytes[2];
    if (file.readAt(recordCountOffset, bytes, 2) != 2) {
        return false;
    }
    count = readBigEndian16(bytes);
    return true;
}

bool readRecordOffset(const FileHandle& file, int64_t record, int64_t& offset) {
    uint8_t bytes[4];
    if (file.readAt(recordListOffset(record), bytes, 4) != 4) {
        return false;
    }
    offset = readBigEndian32(bytes);
    return true;
}

namespace {

// Four bytes of the header as text for a message: bytes outside printable
// ASCII become "?".
void appendFourBytes(FixedText<63>& out, const uint8_t* bytes) {
    out.push('"');
    for (int i = 0; i < 4; ++i) {
        out.push(bytes[i] >= 32 && bytes[i] < 127 && bytes[i] != '"' ? static_cast<char>(bytes[i])
                                                                     : '?');
    }
    out.push('"');
}

OpenResult refusedWithSize(OpenKind kind, int64_t size) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, size).ptr;
    FixedText<63> detail(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    detail.append(" bytes");
    return refused(kind, detail);
}

} // namespace

OpenResult checkDatabaseHeader(RecordState& state) {
    const int64_t size = state.bookFile.size();
    if (size == 0) {
        return refused(OpenKind::Empty);
    }
    if (size < databaseHeaderSize) {
        return refusedWithSize(OpenKind::TooShort, size);
    }
    if (size > std::numeric_limits<int32_t>::max()) {
        return refusedWithSize(OpenKind::TooLarge, size);
    }
    uint8_t header[databaseHeaderSize];
    if (state.bookFile.readAt(0, header, databaseHeaderSize) != databaseHeaderSize) {
        return refused(OpenKind::Unreadable);
    }
    const bool mobi = isMobiDatabase({header, databaseHeaderSize});
    if (!mobi && !hasBookTypeAndCreator(header)) {
        FixedText<63> found;
        appendFourBytes(found, header + databaseTypeOffset);
        found.append(" and ");
        appendFourBytes(found, header + databaseCreatorOffset);
        return refused(OpenKind::NotPalmDatabase, found);
    }
    const int32_t recordCount = readBigEndian16(header + recordCountOffset);
    if (recordCount == 0) {
        return refused(OpenKind::DamagedRecordList, "no records");
    }
    if (recordListOffset(recordCount) > size) {
        return refused(OpenKind::DamagedRecordList, "the list runs past the end of the file");
    }
    uint32_t lastOffset = 0;
    FixedList<uint32_t, heldRecordOffsets> leading;
    if (!recordListIsUsable(state.bookFile, size, recordCount, lastOffset, leading)) {
        return refused(OpenKind::DamagedRecordList,
                       "offsets out of order or past the end of the file");
    }
    if (!mobi) {
        // A MOBI book's title waits for record 0, which may refuse it.
        state.title.assign(std::string_view(reinterpret_cast<const char*>(header), 32));
    }
    state.fileSize = static_cast<int32_t>(size);
    state.lastRecordIndex = recordCount - 1;
    state.lastRecordLength = static_cast<int32_t>(size - lastOffset);
    state.isMobi = mobi;
    state.leadingOffsets = leading;
    return opened();
}

OpenResult readDescriptionRecord(RecordState& state) {
    int64_t start = 0;
    int64_t end = 0;
    if (!recordExtent(state, 0, start, end)) {
        return refused(OpenKind::DamagedHeader, "record 0 cannot be read");
    }
    if (state.isMobi) {
        state.isMobi = false; // until record 0 says the book can be read
        return readMobiDescription(state, start, end);
    }
    if (end - start < descriptionFixedSize) {
        return refused(OpenKind::DamagedHeader, "record 0 is too short");
    }
    uint8_t fixed[descriptionFixedSize];
    if (state.bookFile.readAt(start, fixed, descriptionFixedSize) != descriptionFixedSize) {
        return refused(OpenKind::DamagedHeader, "record 0 cannot be read");
    }
    // Bytes 12 and 13 are 0 in a book written for the reader; 1 and 2 are
    // the encryption types MobiPocket's own header keeps there, and such a
    // book's records are ciphertext, not text.
    if (const uint16_t encryption = readBigEndian16(fixed + 12);
        encryption == 1 || encryption == 2) {
        return refused(OpenKind::Drm);
    }
    const uint16_t compression = readBigEndian16(fixed);
    state.compression = compression;
    if (compression == 1) {
        state.compressed = false;
    } else if (compression == 2) {
        state.compressed = true;
    }
    // Text records that the record list does not hold cannot be read.
    state.textRecordCount = std::min<int32_t>(readBigEndian16(fixed + 8), state.lastRecordIndex);
    state.recordSize = readBigEndian16(fixed + 10);
    state.declaredTextLength = readBigEndian32(fixed + 4);

    // Entries that would run past the end of the record are not read.
    const int64_t room = (end - start - descriptionFixedSize) / headerEntrySize;
    const int64_t entryCount =
        std::min<int64_t>({readBigEndian16(fixed + 2), maxHeaderEntries, room});
    state.headerEntries.clear();
    for (int64_t i = 0; i < entryCount; ++i) {
        uint8_t bytes[headerEntrySize];
        if (state.bookFile.readAt(start + descriptionFixedSize + i * headerEntrySize, bytes,
                                  headerEntrySize) != headerEntrySize) {
            break;
        }
        HeaderEntry entry;
        for (int k = 0; k < 50 && bytes[k] != 0; ++k) {
            entry.name.push(static_cast<char>(mapNameCharacter(bytes[k])));
        }
        entry.position =
            positionFromLinear(state, static_cast<int32_t>(readBigEndian32(bytes + 50)));
        entry.value = static_cast<int16_t>(readBigEndian16(bytes + 54));
        state.headerEntries.push(entry);
    }
    if (state.textRecordCount <= 0) {
        return refused(OpenKind::DamagedHeader, "no text records");
    }
    if (state.recordSize <= 0) {
        return refused(OpenKind::DamagedHeader, "a record size of 0");
    }
    return opened();
}

OpenResult openBookFile(ContainerState& state, const char* path) {
    switch (state.bookFile.openRegularFile(path)) {
    case FileFault::None:
        return opened();
    case FileFault::Missing:
        return refused(OpenKind::Missing);
    case FileFault::Folder:
        return refused(OpenKind::Folder);
    case FileFault::NotAFile:
        return refused(OpenKind::NotAFile);
    case FileFault::NoPermission:
        return refused(OpenKind::Unreadable, "no permission");
    case FileFault::Unreadable:
        break;
    }
    return refused(OpenKind::Unreadable);
}

OpenResult openContainer(RecordState& state) {
    state.compressed = false;
    state.isMobi = false;
    state.declaredTextLength = 0;
    state.mobiVerdict = MobiVerdict::NotMobi;
    state.huffCdic.clear();
    state.leadingOffsets.clear();
    state.loadedRecord = -1;
    state.recordLength = 0;
    if (OpenResult header = checkDatabaseHeader(state); !header) {
        return header;
    }
    return readDescriptionRecord(state);
}

namespace {

// The stored bytes that the first room bytes of a record's text take: a
// compressed byte gives at least one byte of text, except the count byte
// of a literal run (one in nine at worst).
int64_t storedStartLength(const ContainerState& state, int64_t storedLength, int64_t room) {
    const int64_t wanted = state.compressed ? room + room / 8 + 8 : room;
    return std::min<int64_t>({storedLength, wanted, int64_t{recordReadScratch}});
}

// Where a read from start, for text record index and ending at readEnd so
// far, ends when it takes the stored starts of the next readAhead records
// along, each as far as its first room bytes need, while they fit
// readScratch. Record offsets only grow, so each later start ends the read
// further on.
int64_t readAheadEnd(const ContainerState& state, int32_t index, int32_t readAhead, int64_t room,
                     int64_t start, int64_t readEnd) {
    for (int32_t later = index + 1; later <= index + readAhead && later < state.lastRecordIndex;
         ++later) {
        int64_t laterStart = 0;
        int64_t laterEnd = 0;
        if (!recordExtent(state, later + 1, laterStart, laterEnd)) {
            break;
        }
        const int64_t laterReadEnd =
            laterStart + storedStartLength(state, laterEnd - laterStart, room);
        if (laterReadEnd - start > recordReadScratch) {
            break;
        }
        readEnd = std::max(readEnd, laterReadEnd);
    }
    return readEnd;
}

} // namespace

bool loadTextRecord(RecordState& state, int32_t index) {
    int64_t start = 0;
    int64_t end = 0;
    if (index < 0 || index >= state.lastRecordIndex ||
        !recordExtent(state, index + 1, start, end)) {
        return false;
    }
    int64_t length = end - start;
    if (state.isMobi) {
        // The whole stored record: its trailing entries lie at its end.
        length = std::min<int64_t>(length, recordReadScratch);
        const int64_t got = state.bookFile.readAt(start, state.readScratch.data(), length);
        if (got < 0) {
            return false;
        }
        state.recordLength =
            decodeStoredRecord(state, {state.readScratch.data(), static_cast<size_t>(got)},
                               {state.recordBuffer.data(), static_cast<size_t>(maxRecordText)});
    } else if (state.compressed) {
        length = std::min<int64_t>(length, recordReadScratch);
        const int64_t got = state.bookFile.readAt(start, state.readScratch.data(), length);
        if (got < 0) {
            return false;
        }
        state.recordLength =
            decodeStoredRecord(state, {state.readScratch.data(), static_cast<size_t>(got)},
                               {state.recordBuffer.data(), static_cast<size_t>(maxRecordText)});
    } else {
        length = std::min<int64_t>(length, maxRecordText);
        const int64_t got = state.bookFile.readAt(start, state.recordBuffer.data(), length);
        if (got < 0) {
            return false;
        }
        state.recordLength = static_cast<int32_t>(got);
    }
    if (index + 1 == state.lastRecordIndex) {
        state.lastRecordLength = state.recordLength;
    }
    return true;
}

bool loadTextRecordReadingAhead(RecordState& state, int32_t index, int32_t readAhead,
                                int32_t peekRoom, PeekedBytes& peeked) {
    peeked = {};
    if (state.isMobi || readAhead <= 0) {
        return loadTextRecord(state, index);
    }
    int64_t start = 0;
    int64_t end = 0;
    if (index < 0 || index >= state.lastRecordIndex ||
        !recordExtent(state, index + 1, start, end)) {
        return false;
    }
    // As much of the record as loadTextRecord reads.
    const int64_t length =
        std::min<int64_t>(end - start, state.compressed ? recordReadScratch : maxRecordText);
    const int64_t room = std::clamp<int64_t>(peekRoom, 0, maxRecordText);
    const int64_t readEnd = readAheadEnd(state, index, readAhead, room, start, start + length);
    const int64_t got = state.bookFile.readAt(start, state.readScratch.data(), readEnd - start);
    if (got < 0) {
        return false;
    }
    peeked = {start, got};
    const int64_t own = std::min(got, length);
    state.recordLength =
        decodeStoredRecord(state, {state.readScratch.data(), static_cast<size_t>(own)},
                           {state.recordBuffer.data(), static_cast<size_t>(maxRecordText)});
    if (index + 1 == state.lastRecordIndex) {
        state.lastRecordLength = state.recordLength;
    }
    return true;
}

int32_t decodeStoredRecord(RecordState& state, std::span<const uint8_t> stored,
                           std::span<uint8_t> output) {
    if (state.isMobi || state.compressed) {
        const std::span<const uint8_t> read =
            stored.first(std::min<size_t>(stored.size(), recordReadScratch));
        return state.isMobi ? decodeMobiRecord(state, read, output) : decodePalmDoc(read, output);
    }
    const size_t n = std::min({stored.size(), static_cast<size_t>(maxRecordText), output.size()});
    if (n) {
        std::memcpy(output.data(), stored.data(), n);
    }
    return static_cast<int32_t>(n);
}

bool storedRecordDecodesWhole(RecordState& state, std::span<const uint8_t> stored,
                              std::span<uint8_t> output) {
    if (state.isMobi) {
        return mobiRecordDecodesWhole(state, stored, output);
    }
    if (state.compressed) {
        return palmDocDecodesWhole(stored, output);
    }
    return stored.size() <= std::min<size_t>(output.size(), maxRecordText);
}

namespace {

// The bulk of a record: while the output has room for the widest write of
// any control byte (16 bytes: a pair copied 8 and 8 at a time) and the
// input holds the longest one (a run of 8 after its count), every copy is
// unconditional. A pair whose source lies 8 or more bytes back is copied
// in blocks (bytes past its length are overwritten by what follows); a
// closer one repeats recent bytes and goes byte by byte.
bool decodeBulk(const uint8_t* in, size_t inLength, uint8_t* out, size_t capacity, size_t& i,
                size_t& o) {
    while (o + 16 <= capacity && i + 9 <= inLength) {
        const uint8_t c = in[i++];
        if (c < 0x80) {
            if (c >= 9 || c == 0) {
                out[o++] = c;
            } else {
                std::memcpy(out + o, in + i, 8);
                i += c;
                o += c;
            }
        } else if (c >= 0xc0) {
            out[o] = ' ';
            out[o + 1] = static_cast<uint8_t>(c ^ 0x80);
            o += 2;
        } else {
            const unsigned pair = static_cast<unsigned>(c) << 8 | in[i++];
            const size_t distance = (pair >> 3) & 2047;
            const size_t n = (pair & 7) + 3;
            if (distance == 0 || distance > o) {
                return false;
            }
            uint8_t* to = out + o;
            const uint8_t* from = to - distance;
            if (distance >= 8) {
                std::memcpy(to, from, 8);
                std::memcpy(to + 8, from + 8, 2);
            } else {
                for (size_t k = 0; k < n; ++k) {
                    to[k] = from[k];
                }
            }
            o += n;
        }
    }
    return true;
}

} // namespace

namespace {

// decodePalmDoc, telling also whether the stream decoded to its end: false
// when it stops at a fault (a copy from before the start of the output, a
// literal run or a pair cut off) or when its text does not fit the output.
size_t runPalmDoc(std::span<const uint8_t> input, std::span<uint8_t> output, bool& whole) {
    const uint8_t* in = input.data();
    uint8_t* out = output.data();
    const size_t inLength = input.size();
    const size_t capacity = output.size();
    size_t i = 0;
    size_t o = 0;
    whole = false;
    if (!decodeBulk(in, inLength, out, capacity, i, o)) {
        return o;
    }
    // The end of the record, with every bound checked.
    bool cut = false;
    while (i < inLength && o < capacity) {
        const uint8_t c = in[i++];
        if (c == 0 || (c >= 9 && c <= 127)) {
            out[o++] = c;
        } else if (c <= 8) {
            if (c > inLength - i) {
                return o; // the literal run passes the end of the record
            }
            const size_t n = std::min<size_t>(c, capacity - o);
            std::memcpy(out + o, in + i, n);
            cut = cut || n < c;
            i += c;
            o += n;
        } else if (c <= 191) {
            if (i >= inLength) {
                return o; // the pair's second byte is missing
            }
            const unsigned pair = static_cast<unsigned>(c) << 8 | in[i++];
            const size_t distance = (pair >> 3) & 2047;
            const size_t wanted = (pair & 7) + 3;
            if (distance == 0 || distance > o) {
                return o; // points before the start of the output
            }
            const size_t n = std::min(wanted, capacity - o);
            cut = cut || n < wanted;
            // Byte by byte: a distance below the length repeats recent bytes.
            for (size_t k = 0; k < n; ++k, ++o) {
                out[o] = out[o - distance];
            }
        } else {
            out[o++] = ' ';
            if (o < capacity) {
                out[o++] = static_cast<uint8_t>(c ^ 0x80);
            } else {
                cut = true;
            }
        }
    }
    whole = i == inLength && !cut;
    return o;
}

} // namespace

int32_t decodePalmDoc(std::span<const uint8_t> input, std::span<uint8_t> output) {
    bool whole = false;
    return static_cast<int32_t>(runPalmDoc(input, output, whole));
}

bool palmDocDecodesWhole(std::span<const uint8_t> input, std::span<uint8_t> output) {
    bool whole = false;
    (void)runPalmDoc(input, output, whole);
    return whole;
}

bool palmDocTextIsAscii(std::span<const uint8_t> input, std::size_t limit) {
    const uint8_t* in = input.data();
    const size_t inLength = input.size();
    size_t i = 0;
    size_t o = 0;
    // The steps and stops of decodePalmDoc, with only the lengths kept.
    while (i < inLength && o < limit) {
        const uint8_t c = in[i++];
        if (c == 0 || (c >= 9 && c <= 127)) {
            ++o;
        } else if (c <= 8) {
            if (c > inLength - i) {
                break;
            }
            const size_t n = std::min<size_t>(c, limit - o);
            uint8_t any = 0;
            for (size_t k = 0; k < n; ++k) {
                any |= in[i + k];
            }
            if (any >= 0x80) {
                return false;
            }
            i += c;
            o += n;
        } else if (c <= 191) {
            if (i >= inLength) {
                break;
            }
            const unsigned pair = static_cast<unsigned>(c) << 8 | in[i++];
            const size_t distance = (pair >> 3) & 2047;
            if (distance == 0 || distance > o) {
                break;
            }
            o += (pair & 7) + 3;
        } else {
            o += 2;
        }
    }
    return true;
}

namespace {

// The stored bytes of the start of text record index that a decode of its
// first room bytes takes, in readScratch: read unless peeked holds them.
bool peekStoredStart(ContainerState& state, int32_t index, int64_t room, PeekedBytes& peeked,
                     int32_t readAhead, std::span<const uint8_t>& stored) {
    int64_t start = 0;
    int64_t end = 0;
    if (index < 0 || index >= state.lastRecordIndex ||
        !recordExtent(state, index + 1, start, end)) {
        return false;
    }
    const int64_t length = storedStartLength(state, end - start, room);
    const bool held = peeked.length >= 0 && peeked.length <= recordReadScratch &&
                      start >= peeked.start && start + length <= peeked.start + peeked.length;
    if (!held) {
        const int64_t readEnd = readAheadEnd(state, index, readAhead, room, start, start + length);
        const int64_t got = state.bookFile.readAt(start, state.readScratch.data(), readEnd - start);
        if (got < 0) {
            peeked = {};
            return false;
        }
        peeked = {start, got};
    }
    // A short read (a file cut under the open book) leaves less.
    const int64_t from = start - peeked.start;
    const int64_t kept = std::clamp<int64_t>(peeked.length - from, 0, length);
    stored = {state.readScratch.data() + from, static_cast<std::size_t>(kept)};
    return true;
}

bool isAscii(std::span<const uint8_t> bytes) {
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, 8);
        if (word & 0x8080808080808080ull) {
            return false;
        }
    }
    uint8_t any = 0;
    for (; i < bytes.size(); ++i) {
        any |= bytes[i];
    }
    return any < 0x80;
}

} // namespace

int32_t peekTextRecord(ContainerState& state, int32_t index, std::span<uint8_t> out,
                       PeekedBytes& peeked, int32_t readAhead) {
    const int64_t room = std::min<int64_t>(static_cast<int64_t>(out.size()), maxRecordText);
    std::span<const uint8_t> stored;
    if (!peekStoredStart(state, index, room, peeked, readAhead, stored)) {
        return -1;
    }
    if (!state.compressed) {
        if (!stored.empty()) {
            std::memcpy(out.data(), stored.data(), stored.size());
        }
        return static_cast<int32_t>(stored.size());
    }
    return decodePalmDoc(stored, out.first(static_cast<std::size_t>(room)));
}

std::optional<bool> textRecordStartIsAscii(ContainerState& state, int32_t index, int32_t room,
                                           PeekedBytes& peeked, int32_t readAhead) {
    std::span<const uint8_t> stored;
    if (!peekStoredStart(state, index, std::clamp<int64_t>(room, 0, maxRecordText), peeked,
                         readAhead, stored)) {
        return std::nullopt;
    }
    return state.compressed
               ? palmDocTextIsAscii(stored,
                                    static_cast<std::size_t>(std::clamp(room, 0, maxRecordText)))
               : isAscii(stored);
}

int32_t decompressRecord(ContainerState& state, std::span<uint8_t> buffer, int32_t storedLength) {
    const size_t stored =
        std::min<size_t>(storedLength < 0 ? 0 : static_cast<size_t>(storedLength), buffer.size());
    const size_t room = std::min<size_t>(buffer.size(), maxRecordText);
    const int32_t decoded = decodePalmDoc(
        buffer.first(stored), {state.decodeArea.data(), static_cast<size_t>(decodeScratch)});
    const size_t kept = std::min<size_t>(static_cast<size_t>(decoded), room);
    if (kept) {
        std::memcpy(buffer.data(), state.decodeArea.data(), kept);
    }
    return static_cast<int32_t>(kept);
}

uint8_t mapNameCharacter(uint8_t c) {
    switch (c) {
    case 133:
    case 138:
        return '.';
    case 145:
    case 146:
    case 147:
    case 148:
        return '\'';
    case 150:
        return '-';
    default:
        return c;
    }
}

void closeBookFile(ContainerState& state) {
    state.bookFile.close();
}

void forgetLoadedRecord(ContainerState& state) {
    state.loadedRecord = -1;
}

} // namespace palmleaf
