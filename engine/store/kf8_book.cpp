/*
 * Opens the KF8 part of a book and then serves its decoded text by text position or by reading
 * order. openKf8Book works in a fixed sequence: it finds the part's record 0, reads the header
 * fields, checks compression and record counts, then fills the flows and last the reading-order
 * map, because each step relies on values the one before has checked. The first fault ends the
 * opening with a refusal. Kf8TextReader then works from the filled book: a reading-order range is
 * split into pieces, each piece into text records, and each record is decoded into scratch that is
 * kept for the next call.
 */
#include "store/kf8_book.hpp"

#include "base/byte_order.hpp"
#include "store/kf8_index.hpp"
#include "store/trailing_entries.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <new>

namespace palmleaf {

namespace {

// The KF8 fields: offsets from the start of record 0.
constexpr std::size_t fdstRecordOffset = 192;
constexpr std::size_t fdstCountOffset = 196;
constexpr std::size_t ncxIndexOffset = 244;
constexpr std::size_t fragmentIndexOffset = 248;
constexpr std::size_t skeletonIndexOffset = 252;
constexpr std::size_t guideIndexOffset = 260;

// Record 0 and the FDST record are read this far.
constexpr int64_t maxRecord0 = 64 * 1024;
// Large enough for a full table: 1024 flows of 8 bytes after a 12-byte header end at 8204, and
// 8208 bytes are read.
constexpr int64_t maxFdstRecord = 16 + 8 * int64_t{maxKf8Flows};
constexpr std::size_t fdstHeaderSize = 12;

// Tags of the skeleton and fragment indexes.
constexpr uint8_t skeletonFragmentCountTag = 1;
constexpr uint8_t geometryTag = 6; // start and length
// The length's index among the geometry tag's values; the start is at 0, so an entry needs at
// least two values.
constexpr int geometryLength = 1;

// Owns a copy of a record's first bytes. A span taken from it is valid only until bytes is reset,
// which a second readRecordStart into the same object does.
struct RecordBytes {
    std::unique_ptr<uint8_t[]> bytes;
    std::size_t length = 0;
    std::span<const uint8_t> span() const { return {bytes.get(), length}; }
};

// The first limit bytes (at most) of database record `record`.
bool readRecordStart(const ContainerState& container, int64_t record, int64_t limit,
                     RecordBytes& out) {
    int64_t start = 0;
    int64_t end = 0;
    // The 64-bit record number is range-checked before the cast, so a sum of record0 and a header
    // field that is too large is refused here and not cut to 32 bits.
    if (record < 0 || record > container.lastRecordIndex ||
        !recordExtent(container, static_cast<int32_t>(record), start, end)) {
        return false;
    }
    const int64_t length = std::min(end - start, limit);
    // A failed allocation gives null, tested in the return below, and at least one byte is asked
    // for so that an empty record has a buffer too.
    out.bytes.reset(new (std::nothrow)
                        uint8_t[static_cast<std::size_t>(std::max<int64_t>(length, 1))]);
    out.length = static_cast<std::size_t>(length);
    // A short read is a failure, so on success length bytes are all filled in. Callers must still
    // compare length with what they need, as the record itself may be shorter than limit.
    return out.bytes && container.bookFile.readAt(start, out.bytes.get(), length) == length;
}

// A field counts only when all four of its bytes lie both inside the header's stated length and
// inside the bytes read. For offset 260 both must reach 264; otherwise absent is returned.
uint32_t fieldAt(std::span<const uint8_t> record, std::size_t headerEnd, std::size_t offset,
                 uint32_t absent) {
    return offset + 4 <= headerEnd && offset + 4 <= record.size()
               ? readBigEndian32(record.data() + offset)
               : absent;
}

// The skeleton index: per entry its fragment count and its place.
class SkeletonReader : public IndexVisitor {
  public:
    BoundedList<Kf8Skeleton>& skeletons;
    bool damaged = false;
    explicit SkeletonReader(BoundedList<Kf8Skeleton>& list) : skeletons(list) {}

    // An entry without both tags, or one the list cannot take, sets damaged. readParts tests that
    // flag after readIndex returns, separately from the index's own faults.
    bool entry(const IndexEntry& entry, const CncxStrings&) override {
        const TagValues* geometry = entry.find(geometryTag);
        const TagValues* count = entry.find(skeletonFragmentCountTag);
        if (!geometry || geometry->count < 2 || !count || count->count < 1 ||
            !skeletons.push(
                {geometry->values[0], geometry->values[geometryLength], count->values[0]})) {
            damaged = true;
            return false;
        }
        return true;
    }
};

// The fragment index: per entry its insert position (the label, in
// decimal digits) and its length.
class FragmentReader : public IndexVisitor {
  public:
    BoundedList<Kf8Fragment>& fragments;
    bool damaged = false;
    explicit FragmentReader(BoundedList<Kf8Fragment>& list) : fragments(list) {}

    bool entry(const IndexEntry& entry, const CncxStrings&) override {
        const std::string_view label = entry.labelText();
        uint32_t insert = 0;
        // The whole label must be a decimal number that fits 32 bits: 0000012345 gives 12345,
        // while 12a stops before its end and is refused, as is 4294967296.
        const auto [end, error] =
            std::from_chars(label.data(), label.data() + label.size(), insert);
        const TagValues* geometry = entry.find(geometryTag);
        if (label.empty() || error != std::errc{} || end != label.data() + label.size() ||
            !geometry || geometry->count < 2 ||
            !fragments.push({insert, geometry->values[geometryLength]})) {
            damaged = true;
            return false;
        }
        return true;
    }
};

OpenResult damaged(std::string_view what) {
    return refused(OpenKind::DamagedHeader, what);
}

// Where the KF8 part's record 0 is, and its header.
OpenResult locateKf8Part(const ContainerState& container, Kf8Book& book, RecordBytes& record0) {
    // Record 0 of the database is read first in both layouts: it is either the KF8 header itself
    // or the KF7 header whose metadata says where the KF8 part starts.
    if (!readRecordStart(container, 0, maxRecord0, record0)) {
        return damaged("record 0 cannot be read");
    }
    MobiVerdict verdict = readMobiHeader(record0.span(), book.header);
    if (verdict == MobiVerdict::NotMobi || verdict == MobiVerdict::Damaged) {
        return damaged("record 0 holds no MOBI header");
    }
    if (verdict == MobiVerdict::Encrypted) {
        return refused(OpenKind::Drm);
    }
    if (isKf8Header(book.header)) {
        book.layout = Kf8Layout::Kf8Only;
        book.record0 = 0;
        return opened();
    }
    // Copied out now because the second readMobiHeader below reads into the same book.header.
    const uint32_t boundary = book.header.metadata.kf8Boundary;
    if (boundary == noMobiRecord) {
        return damaged("the book has no KF8 part");
    }
    RecordBytes mark;
    // The mark must be in the record just before the KF8 record 0: for boundary 120 it is record
    // 119. Testing for less than 1 first keeps the unsigned boundary - 1 from wrapping.
    if (boundary < 1 || boundary > static_cast<uint32_t>(container.lastRecordIndex) ||
        !readRecordStart(container, boundary - 1, 8, mark) || mark.length < 8 ||
        std::memcmp(mark.bytes.get(), "BOUNDARY", 8) != 0) {
        return damaged("its KF8 boundary is missing");
    }
    if (!readRecordStart(container, boundary, maxRecord0, record0)) {
        return damaged("its KF8 record 0 cannot be read");
    }
    // From here book.header describes the KF8 part, so the compression, record counts and text
    // length used later are that part's and not the KF7 part's.
    verdict = readMobiHeader(record0.span(), book.header);
    if (verdict == MobiVerdict::Encrypted) {
        return refused(OpenKind::Drm);
    }
    if (verdict == MobiVerdict::NotMobi || verdict == MobiVerdict::Damaged ||
        !isKf8Header(book.header)) {
        return damaged("its KF8 record 0 holds no KF8 header");
    }
    book.layout = Kf8Layout::Hybrid;
    book.record0 = boundary;
    return opened();
}

// The flows of the FDST table, or one flow of the whole text without one.
OpenResult readFlows(const ContainerState& container, Kf8Book& book) {
    const uint32_t textLength = book.header.textLength;
    // Room for the largest accepted count is reserved first, and count is limited to the same
    // number below, which is why the results of push are ignored.
    if (!book.flows.reserve(maxKf8Flows)) {
        return damaged("no room for its flows");
    }
    // Both noMobiRecord and 0 mean there is no table. 0 could not name one, since it would point
    // back at the part's own record 0.
    if (book.fields.fdstRecord == noMobiRecord || book.fields.fdstRecord == 0) {
        (void)book.flows.push({0, textLength});
        return opened();
    }
    RecordBytes fdst;
    if (!readRecordStart(container, int64_t{book.record0} + book.fields.fdstRecord, maxFdstRecord,
                         fdst) ||
        fdst.length < fdstHeaderSize || std::memcmp(fdst.bytes.get(), "FDST", 4) != 0) {
        return damaged("its FDST record is missing");
    }
    const std::size_t table = readBigEndian32(fdst.bytes.get() + 4);
    const uint32_t count = readBigEndian32(fdst.bytes.get() + 8);
    // The order of the tests matters: table is known to be at most fdst.length before it is
    // subtracted, so the difference cannot wrap. Dividing the remaining bytes by 8 compares whole
    // entries without multiplying count.
    if (count == 0 || count > maxKf8Flows || table < fdstHeaderSize || table > fdst.length ||
        (fdst.length - table) / 8 < count) {
        return damaged("a damaged FDST table");
    }
    uint32_t previous = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = fdst.bytes.get() + table + 8 * i;
        const Kf8Flow flow{readBigEndian32(entry), readBigEndian32(entry + 4)};
        // Flows must be in order and must not overlap; gaps and empty flows pass. With 1000 bytes
        // of text, 0 to 600 then 600 to 1000 is accepted, but a second flow starting at 500 is
        // refused. This also keeps end - start from going negative in readParts.
        if (flow.start < previous || flow.end < flow.start || flow.end > textLength) {
            return damaged("a flow outside the text");
        }
        previous = flow.end;
        (void)book.flows.push(flow);
    }
    return opened();
}

OpenResult indexRefusal(std::string_view which, IndexFault fault) {
    FixedText<63> detail;
    detail.assign(which);
    detail.append(": ");
    detail.append(indexFaultText(fault));
    return damaged(detail);
}

// The skeleton and fragment tables, and the map built from them.
OpenResult readParts(const ContainerState& container, Kf8Book& book) {
    // Needs readFlows to have succeeded, which leaves at least one flow in the list. Only this
    // flow is mapped to reading order.
    const Kf8Flow flow = book.flows[0];
    const uint32_t flowLength = flow.end - flow.start;
    BoundedList<Kf8Skeleton> skeletons;
    BoundedList<Kf8Fragment> fragments;
    if (!skeletons.reserve(maxKf8Skeletons) || !fragments.reserve(maxKf8Fragments)) {
        return damaged("no room for its part tables");
    }
    // Without a skeleton index the fragment index is not looked at either.
    if (book.fields.skeletonIndex == noMobiRecord) {
        // No parts named: the flow is one part.
        (void)skeletons.push({0, flowLength, 0});
    } else {
        SkeletonReader skeletonReader(skeletons);
        const IndexFault fault =
            readIndex(container, int64_t{book.record0} + book.fields.skeletonIndex, skeletonReader);
        if (fault != IndexFault::None) {
            return indexRefusal("skeleton index", fault);
        }
        // An empty skeleton list is refused, but an empty fragment list is passed on to build.
        if (skeletonReader.damaged || skeletons.empty()) {
            return damaged("a damaged skeleton index");
        }
        if (book.fields.fragmentIndex != noMobiRecord) {
            FragmentReader fragmentReader(fragments);
            const IndexFault bad = readIndex(
                container, int64_t{book.record0} + book.fields.fragmentIndex, fragmentReader);
            if (bad != IndexFault::None) {
                return indexRefusal("fragment index", bad);
            }
            if (fragmentReader.damaged) {
                return damaged("a damaged fragment index");
            }
        }
    }
    // The flow's place in the text goes in with the tables, and build gives the last verdict on
    // whether they fit together.
    const Kf8MapFault fault =
        book.order.build(skeletons.items(), fragments.items(), flow.start, flowLength);
    if (fault != Kf8MapFault::None) {
        return damaged(kf8MapFaultText(fault));
    }
    return opened();
}

} // namespace

void readKf8Fields(std::span<const uint8_t> record, const MobiHeader& header, Kf8Fields& fields) {
    fields = Kf8Fields{};
    // headerLength does not count the PalmDOC header in front, while the field offsets start at
    // the record's first byte, so the two lengths are added.
    const std::size_t headerEnd = palmDocHeaderSize + std::size_t{header.headerLength};
    fields.fdstRecord = fieldAt(record, headerEnd, fdstRecordOffset, noMobiRecord);
    fields.fdstCount = fieldAt(record, headerEnd, fdstCountOffset, 0);
    fields.ncxIndex = fieldAt(record, headerEnd, ncxIndexOffset, noMobiRecord);
    fields.fragmentIndex = fieldAt(record, headerEnd, fragmentIndexOffset, noMobiRecord);
    fields.skeletonIndex = fieldAt(record, headerEnd, skeletonIndexOffset, noMobiRecord);
    fields.guideIndex = fieldAt(record, headerEnd, guideIndexOffset, noMobiRecord);
}

// Either value is enough: a header with fileVersion 6 and mobiType 248 is a KF8 one.
bool isKf8Header(const MobiHeader& header) {
    return header.fileVersion >= 8 || header.mobiType == 248;
}

// After a refusal, header, fields and flows may already be filled in, so the book is usable only
// when the result is opened.
OpenResult openKf8Book(const ContainerState& container, Kf8Book& book) {
    book.order.clear();
    book.flows.clear();
    RecordBytes record0;
    if (OpenResult located = locateKf8Part(container, book, record0); !located) {
        return located;
    }
    readKf8Fields(record0.span(), book.header, book.fields);
    const MobiHeader& header = book.header;
    if (header.compression == static_cast<uint16_t>(MobiCompression::HuffCdic)) {
        return refused(OpenKind::UnknownCompression, "HUFF/CDIC in its KF8 part");
    }
    if (header.compression != static_cast<uint16_t>(MobiCompression::None) &&
        header.compression != static_cast<uint16_t>(MobiCompression::PalmDoc)) {
        FixedText<63> detail("compression ");
        char digits[12];
        const auto end = std::to_chars(digits, digits + sizeof digits, header.compression).ptr;
        detail.append({digits, static_cast<std::size_t>(end - digits)});
        return refused(OpenKind::UnknownCompression, detail);
    }
    // readText divides by recordSize, so zero is refused here, and the upper limit lets a full
    // record fit the reader's text scratch.
    if (header.textRecordCount == 0 || header.recordSize == 0 ||
        header.recordSize > maxRecordText) {
        return damaged(header.textRecordCount == 0 ? "no text records" : "its record size");
    }
    // Text records follow record 0, so the last is record0 + textRecordCount. Ten records of 4096
    // bytes can hold at most 40960 bytes of text, and a longer textLength is refused. Both sums
    // are done in 64 bits so they cannot wrap.
    if (int64_t{book.record0} + header.textRecordCount > container.lastRecordIndex ||
        header.textLength > uint64_t{header.textRecordCount} * header.recordSize) {
        return damaged("text records missing from its KF8 part");
    }
    if (OpenResult flows = readFlows(container, book); !flows) {
        return flows;
    }
    return readParts(container, book);
}

// The cache is keyed by record number alone, so clear must be called before the same reader is
// used on another book; otherwise the old book's text would be returned.
bool Kf8TextReader::load(const ContainerState& container, const Kf8Book& book, int64_t record) {
    if (record == loaded_) {
        return true;
    }
    // Forgotten before anything is overwritten, so a failure further down cannot leave the old
    // number standing for changed scratch.
    loaded_ = -1;
    int64_t start = 0;
    int64_t end = 0;
    // Text record 0 is the one after the part's record 0: with record0 at 300, text record 2 is
    // database record 303.
    const int64_t database = int64_t{book.record0} + 1 + record;
    if (record < 0 || record >= book.header.textRecordCount ||
        database > container.lastRecordIndex ||
        !recordExtent(container, static_cast<int32_t>(database), start, end)) {
        return false;
    }
    const int64_t length = std::min<int64_t>(end - start, recordReadScratch);
    const int64_t got = container.bookFile.readAt(start, stored_.data(), length);
    if (got < 0) {
        return false;
    }
    const std::span<const uint8_t> stored(stored_.data(), static_cast<std::size_t>(got));
    // The trailing entries are not text and are cut off before decoding, or they would end up in
    // the output.
    const std::span<const uint8_t> text =
        stored.first(stored.size() - trailingEntriesSize(stored, book.header.extraDataFlags));
    const std::span<uint8_t> out(text_.data(), maxRecordText);
    if (book.header.compression == static_cast<uint16_t>(MobiCompression::PalmDoc)) {
        length_ = decodePalmDoc(text, out);
    } else {
        length_ = static_cast<int32_t>(std::min(text.size(), out.size()));
        if (length_ > 0) {
            std::memcpy(out.data(), text.data(), static_cast<std::size_t>(length_));
        }
    }
    loaded_ = record;
    return true;
}

std::size_t Kf8TextReader::readText(const ContainerState& container, const Kf8Book& book,
                                    uint32_t start, std::span<uint8_t> out) {
    const uint32_t recordSize = book.header.recordSize;
    // Added in 64 bits, so a start near the 32-bit limit cannot wrap. A start at or past
    // textLength copies nothing.
    const uint64_t end = std::min<uint64_t>(uint64_t{start} + out.size(), book.header.textLength);
    std::size_t copied = 0;
    uint64_t at = start;
    while (at < end && recordSize > 0) {
        // The record is found by division, which relies on each record before it standing for
        // recordSize bytes. With 4096, position 5000 is byte 904 of record 1.
        const int64_t record = static_cast<int64_t>(at / recordSize);
        const uint32_t into = static_cast<uint32_t>(at % recordSize);
        if (!load(container, book, record) || into >= static_cast<uint32_t>(length_)) {
            break; // a record that cannot be read or decodes short
        }
        const std::size_t n = static_cast<std::size_t>(
            std::min<uint64_t>(static_cast<uint32_t>(length_) - into, end - at));
        std::memcpy(out.data() + copied, text_.data() + into, n);
        copied += n;
        at += n;
        // The next record's text belongs at the next multiple of recordSize, so joining it on here
        // would shift everything after the gap.
        if (static_cast<uint32_t>(length_) < recordSize && at < end) {
            break; // the rest of this record is missing
        }
    }
    return copied;
}

std::size_t Kf8TextReader::readReadingOrder(const ContainerState& container, const Kf8Book& book,
                                            uint32_t start, std::span<uint8_t> out) {
    const Kf8ReadingOrder& order = book.order;
    const uint64_t end = std::min<uint64_t>(uint64_t{start} + out.size(), order.length());
    std::size_t copied = 0;
    uint64_t at = start;
    while (at < end) {
        const uint32_t position = static_cast<uint32_t>(at);
        // Position to part, part to piece, then piece to text. A position that no part or piece
        // covers ends the copy.
        const std::optional<uint32_t> part = order.partAt(position);
        const Kf8Piece* piece = part ? order.pieceAt(order.parts()[*part], position) : nullptr;
        if (!piece) {
            break;
        }
        // For a piece with readingStart 500, length 300 and textStart 2000, position 650 gives
        // into 150: the text is read from 2150, and at most 150 bytes come from this piece before
        // the next is looked up.
        const uint32_t into = position - piece->readingStart;
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<uint64_t>(piece->length - into, end - at));
        const std::size_t got =
            readText(container, book, piece->textStart + into, out.subspan(copied, wanted));
        copied += got;
        at += got;
        // Stopping at a short read keeps out one unbroken run from start, so the count returned is
        // exactly how far the bytes are valid.
        if (got < wanted) {
            break;
        }
    }
    return copied;
}

} // namespace palmleaf
