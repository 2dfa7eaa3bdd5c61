/*
 * Decodes the indexes of a book from its database records into entries of a label and tag values,
 * handing each to a visitor. readIndex drives the rest: it parses the header record, loads the
 * string records, then goes through the entry records one by one, where IndexRecordEntries checks
 * the offset table in begin() before read() decodes an entry. The tag rows parsed from the header
 * record steer the decoding of every entry. Labels and strings are views into buffers readIndex
 * owns, so a visitor may not keep them past the call that delivers them.
 */
#include "store/kf8_index.hpp"

#include "base/byte_order.hpp"
#include "store/book_container.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

namespace palmleaf {

namespace {

// The INDX header's fields: offsets from the start of the record.
constexpr std::size_t headerLengthOffset = 4;
constexpr std::size_t indexTypeOffset = 12;
constexpr std::size_t idxtOffsetOffset = 20;
constexpr std::size_t countOffset = 24;
constexpr std::size_t encodingOffset = 28;
constexpr std::size_t totalOffset = 36;
constexpr std::size_t cncxCountOffset = 52;
// The CNCX count is the last field read, so a header must reach past its four bytes: 52 + 4 = 56.
constexpr std::size_t indexHeaderMinimum = cncxCountOffset + 4;
constexpr std::size_t tagxHeaderSize = 12;
constexpr std::size_t idxtHeaderSize = 4;
// An INDX or CNCX record longer than this is not read.
constexpr int64_t maxIndexRecordBytes = 1 << 20;

// An ident is four characters and the literal's terminator, which is not compared. The bound is
// written as a subtraction after at <= size, so a huge offset cannot wrap round and pass.
bool startsWith(std::span<const uint8_t> bytes, std::size_t at, const char (&ident)[5]) {
    return at <= bytes.size() && bytes.size() - at >= 4 &&
           std::memcmp(bytes.data() + at, ident, 4) == 0;
}

// A database record read whole into memory of its own.
struct WholeRecord {
    std::unique_ptr<uint8_t[]> bytes;
    std::size_t length = 0;

    std::span<const uint8_t> span() const { return {bytes.get(), length}; }

    // After false, span() must not be used: length may already be set while bytes is null or only
    // partly filled.
    bool read(const ContainerState& container, int64_t record) {
        int64_t start = 0;
        int64_t end = 0;
        // The number is checked at 64 bits before it is narrowed, so one too large for int32_t
        // cannot wrap to an existing record.
        if (record < 0 || record > container.lastRecordIndex ||
            !recordExtent(container, static_cast<int32_t>(record), start, end) ||
            end - start > maxIndexRecordBytes) {
            return false;
        }
        length = static_cast<std::size_t>(end - start);
        // At least one byte is asked for, and nothrow returns null when memory runs out, so a null
        // pointer here means a failed allocation and not an empty record.
        bytes.reset(new (std::nothrow) uint8_t[std::max<std::size_t>(length, 1)]);
        return bytes && container.bookFile.readAt(start, bytes.get(), end - start) == end - start;
    }
};

} // namespace

std::string_view indexFaultText(IndexFault fault) {
    switch (fault) {
    case IndexFault::None:
        return {};
    case IndexFault::Missing:
        return "a missing index record";
    case IndexFault::NotIndex:
        return "a damaged INDX header";
    case IndexFault::DamagedTagTable:
        return "a damaged TAGX table";
    case IndexFault::DamagedIdxt:
        return "a damaged IDXT table";
    case IndexFault::DamagedEntry:
        return "a damaged index entry";
    case IndexFault::TooLarge:
        return "an index too large";
    }
    // Reached only by a value that is no enumerator. The switch has no default, so a compiler can
    // warn when a new fault is added without its words.
    return "a damaged index";
}

// Takes seven bits a byte, the highest first, until a byte with its top bit set: 0x02 0x85 gives 2
// * 128 + 5 = 261. On false, value is untouched but at may have moved, so the caller has to give
// up the entry.
bool readForwardVarint(std::span<const uint8_t> bytes, std::size_t& at, uint32_t& value) {
    uint64_t v = 0;
    // Five bytes carry 35 bits, three more than fit the result; that is why v is 64 bits wide and
    // compared before the cast.
    for (int n = 0; n < 5 && at < bytes.size(); ++n) {
        const uint8_t b = bytes[at++];
        v = v << 7 | (b & 0x7f);
        if (b & 0x80) {
            if (v > 0xffffffffu) {
                return false;
            }
            value = static_cast<uint32_t>(v);
            return true;
        }
    }
    return false;
}

// Fields are filled in as they are read, so after a fault the header may be partly set and is not
// to be used.
IndexFault readIndexHeader(std::span<const uint8_t> record, TagTable tagTable,
                           IndexHeader& header) {
    header = IndexHeader{};
    if (record.size() < indexHeaderMinimum || !startsWith(record, 0, "INDX")) {
        return IndexFault::NotIndex;
    }
    const uint8_t* r = record.data();
    header.headerLength = readBigEndian32(r + headerLengthOffset);
    // Later code looks for the TAGX table at this length and takes it as the lowest place an entry
    // may start. Holding it within the record also keeps record.size() - at from wrapping below.
    if (header.headerLength < indexHeaderMinimum || header.headerLength > record.size()) {
        return IndexFault::NotIndex;
    }
    header.indexType = readBigEndian32(r + indexTypeOffset);
    header.idxtOffset = readBigEndian32(r + idxtOffsetOffset);
    header.recordCount = readBigEndian32(r + countOffset);
    header.textEncoding = readBigEndian32(r + encodingOffset);
    header.entryCount = readBigEndian32(r + totalOffset);
    header.cncxRecordCount = readBigEndian32(r + cncxCountOffset);
    if (tagTable == TagTable::Absent) {
        return IndexFault::None;
    }
    const std::size_t at = header.headerLength;
    if (!startsWith(record, at, "TAGX") || record.size() - at < tagxHeaderSize) {
        return IndexFault::DamagedTagTable;
    }
    const std::size_t length = readBigEndian32(r + at + 4);
    header.controlByteCount = readBigEndian32(r + at + 8);
    // The length counts from the TAGX ident, so it includes the 12 bytes of the table's own
    // header.
    if (length < tagxHeaderSize || length > record.size() - at ||
        header.controlByteCount > maxIndexControlBytes || header.controlByteCount == 0) {
        return IndexFault::DamagedTagTable;
    }
    // Rows are four bytes: tag, values per entry, mask, end flag. A length of 30 leaves 18 bytes,
    // which is four rows; the last two bytes are not read. End rows take a place in the list too.
    for (std::size_t row = at + tagxHeaderSize; row + 4 <= at + length; row += 4) {
        const IndexTag tag{r[row], r[row + 1], r[row + 2], r[row + 3] == 1};
        if (!header.tags.push(tag)) {
            return IndexFault::DamagedTagTable;
        }
    }
    // Every control byte the rows name must be one the entries carry.
    uint32_t ends = 0;
    for (const IndexTag& tag : header.tags) {
        ends += tag.endsControlByte ? 1 : 0;
    }
    if (ends > header.controlByteCount) {
        return IndexFault::DamagedTagTable;
    }
    return IndexFault::None;
}

const TagValues* IndexEntry::find(uint8_t tag) const {
    for (const TagValues& values : tags) {
        if (values.tag == tag) {
            return &values;
        }
    }
    return nullptr;
}

// Gives absent both when the entry lacks the tag and when it has the tag but too few values;
// find() tells the two cases apart.
uint32_t IndexEntry::value(uint8_t tag, int index, uint32_t absent) const {
    const TagValues* values = find(tag);
    return values && index >= 0 && index < values->count ? values->values[index] : absent;
}

bool IndexRecordEntries::begin(std::span<const uint8_t> record, const IndexHeader& index,
                               IndexFault& fault) {
    // Emptied before any check, so that after a failed begin() the count is zero and read()
    // refuses every number.
    record_ = {};
    count_ = 0;
    IndexHeader own;
    // An entry record has an INDX header of its own, whose recordCount is its number of entries.
    // The tag rows and control byte count come from index instead.
    fault = readIndexHeader(record, TagTable::Absent, own);
    if (fault != IndexFault::None) {
        return false;
    }
    const std::size_t idxt = own.idxtOffset;
    // The ident test comes first because it proves the four bytes that the subtraction takes off.
    // Offsets are two bytes each, so 10 bytes after the ident hold at most five.
    if (idxt < own.headerLength || !startsWith(record, idxt, "IDXT") ||
        own.recordCount > (record.size() - idxt - idxtHeaderSize) / 2) {
        fault = IndexFault::DamagedIdxt;
        return false;
    }
    // Each entry lies between the INDX header and the IDXT table, in order.
    uint32_t previous = own.headerLength;
    for (uint32_t i = 0; i < own.recordCount; ++i) {
        const uint32_t offset = readBigEndian16(record.data() + idxt + idxtHeaderSize + 2 * i);
        // Two equal offsets pass and make the first entry empty, which read() refuses. Ascending
        // order below the table is what lets read() subtract start from end without a check.
        if (offset < previous || offset >= idxt) {
            fault = IndexFault::DamagedIdxt;
            return false;
        }
        previous = offset;
    }
    record_ = record;
    // Only the address is kept: the header, like the bytes behind record, has to outlive the use
    // of this reader.
    index_ = &index;
    idxt_ = static_cast<uint32_t>(idxt);
    count_ = own.recordCount;
    return true;
}

IndexFault IndexRecordEntries::read(uint32_t i, IndexEntry& entry) const {
    entry.label = {};
    entry.tags.clear();
    if (i >= count_ || !index_) {
        return IndexFault::DamagedEntry;
    }
    const uint8_t* offsets = record_.data() + idxt_ + idxtHeaderSize;
    const std::size_t start = readBigEndian16(offsets + 2 * i);
    // An entry has no length of its own. It ends where the next begins, and the last one ends at
    // the IDXT table.
    const std::size_t end = i + 1 < count_ ? readBigEndian16(offsets + 2 * (i + 1)) : idxt_;
    const std::span<const uint8_t> bytes = record_.subspan(start, end - start);
    const std::size_t labelLength = bytes.empty() ? 0 : bytes[0];
    const std::size_t controlAt = 1 + labelLength;
    // With a three-byte label and one control byte, the control byte is at 4 and the values start
    // at 5, so the entry needs at least five bytes.
    if (bytes.empty() || controlAt + index_->controlByteCount > bytes.size()) {
        return IndexFault::DamagedEntry;
    }
    entry.label = bytes.subspan(1, labelLength);
    const std::span<const uint8_t> control = bytes.subspan(controlAt, index_->controlByteCount);
    std::size_t at = controlAt + index_->controlByteCount;

    // Which tags the control bytes announce, and how many values each:
    // a count of entries, or (all bits of a wide mask set) a byte length
    // that follows as a value of its own.
    struct Announced {
        const IndexTag* tag;
        uint32_t entries; // 0: byteLength says how far the values go
        uint32_t byteLength;
    };
    // Two passes are needed because the byte lengths of all announced tags stand together before
    // the first value. The list has room for as many items as there can be tag rows.
    FixedList<Announced, maxIndexTags> announced;
    std::size_t controlIndex = 0;
    for (const IndexTag& tag : index_->tags) {
        // An end row announces nothing itself; the rows after it test their masks against the next
        // control byte.
        if (tag.endsControlByte) {
            ++controlIndex;
            continue;
        }
        if (controlIndex >= control.size() || tag.mask == 0) {
            return IndexFault::DamagedEntry;
        }
        uint32_t value = control[controlIndex] & tag.mask;
        if (value == 0) {
            continue;
        }
        Announced one{&tag, 0, 0};
        // For mask 0x0c, a control byte of 0x08 is shifted down by two and means 2 entries, while
        // 0x0c sets the whole mask, so a byte length is read. A one-bit mask cannot make that
        // distinction and means one entry.
        if (value == tag.mask && std::popcount(tag.mask) > 1) {
            if (!readForwardVarint(bytes, at, one.byteLength)) {
                return IndexFault::DamagedEntry;
            }
        } else {
            // Never zero, as value has a bit of the mask set; so entries == 0 can mark the byte
            // length case in the second pass.
            one.entries = value >> std::countr_zero(tag.mask);
        }
        (void)announced.push(one);
    }
    for (const Announced& one : announced) {
        TagValues values;
        values.tag = one.tag->tag;
        const auto take = [&]() {
            uint32_t v = 0;
            // The count is tested before the write, since a byte length alone does not tell how
            // many values will come.
            if (values.count >= maxTagValues || !readForwardVarint(bytes, at, v)) {
                return false;
            }
            values.values[values.count++] = v;
            return true;
        };
        if (one.entries > 0) {
            // Two entries of a tag with three values each make six values in a row. A row with
            // zero values per entry yields a tag that is present with count 0, so callers check
            // count before indexing.
            const uint64_t wanted = uint64_t{one.entries} * one.tag->valuesPerEntry;
            if (wanted > maxTagValues) {
                return IndexFault::DamagedEntry;
            }
            for (uint64_t k = 0; k < wanted; ++k) {
                if (!take()) {
                    return IndexFault::DamagedEntry;
                }
            }
        } else {
            const std::size_t from = at;
            if (one.byteLength > bytes.size() - at) {
                return IndexFault::DamagedEntry;
            }
            // byteLength counts bytes, not values: 4 may be four one-byte values or two of two
            // bytes. Zero gives a tag without values.
            while (at - from < one.byteLength) {
                if (!take()) {
                    return IndexFault::DamagedEntry;
                }
            }
        }
        (void)entry.tags.push(values);
    }
    return IndexFault::None;
}

bool CncxStrings::add(std::span<const uint8_t> record) {
    if (count_ >= maxCncxRecords) {
        return false;
    }
    // Keeps a view, so the record's bytes must stay in place as long as strings are looked up. The
    // order of the calls sets the record numbers that offsets use.
    records_[count_++] = record;
    return true;
}

// Offset 0x00020010 names record 2, byte 16. A string of length zero and an offset that cannot be
// read both come back empty.
std::string_view CncxStrings::at(uint32_t offset) const {
    const uint32_t record = offset >> 16;
    std::size_t at = offset & 0xffff;
    if (record >= count_) {
        return {};
    }
    const std::span<const uint8_t> bytes = records_[record];
    uint32_t length = 0;
    // A place past the record's end makes the varint fail first, so the subtraction is reached
    // only with at inside the record.
    if (!readForwardVarint(bytes, at, length) || length > bytes.size() - at) {
        return {};
    }
    return {reinterpret_cast<const char*>(bytes.data() + at), length};
}

// Entries go to the visitor as they are decoded, so a fault in a later record comes after the
// visitor has already seen the earlier ones.
IndexFault readIndex(const ContainerState& container, int64_t headerRecord, IndexVisitor& visitor) {
    WholeRecord head;
    if (!head.read(container, headerRecord)) {
        return IndexFault::Missing;
    }
    IndexHeader header;
    if (const IndexFault fault = readIndexHeader(head.span(), TagTable::Present, header);
        fault != IndexFault::None) {
        return fault;
    }
    // Checked before the loops because the CNCX count indexes an array of fixed size.
    if (header.recordCount > maxIndexRecords || header.cncxRecordCount > maxCncxRecords) {
        return IndexFault::TooLarge;
    }
    // The CNCX records follow the entry records.
    FixedArray<WholeRecord, maxCncxRecords> cncxRecords;
    CncxStrings strings;
    for (uint32_t i = 0; i < header.cncxRecordCount; ++i) {
        // With the header at record 100 and three entry records at 101 to 103, the first CNCX
        // record is 104. The sum is done in 64 bits, and read() refuses a number past the last
        // record.
        const int64_t record = headerRecord + 1 + header.recordCount + i;
        if (!cncxRecords[i].read(container, record) || !strings.add(cncxRecords[i].span())) {
            return IndexFault::Missing;
        }
    }
    // One buffer serves all entry records in turn, so reading the next record ends the life of the
    // labels from the one before.
    WholeRecord entries;
    IndexRecordEntries reader;
    IndexEntry entry;
    for (uint32_t r = 0; r < header.recordCount; ++r) {
        IndexFault fault = IndexFault::None;
        if (!entries.read(container, headerRecord + 1 + r)) {
            return IndexFault::Missing;
        }
        if (!reader.begin(entries.span(), header, fault)) {
            return fault;
        }
        for (uint32_t i = 0; i < reader.count(); ++i) {
            if (const IndexFault bad = reader.read(i, entry); bad != IndexFault::None) {
                return bad;
            }
            // A visitor that stops is no fault, so None does not tell the caller whether the whole
            // index was seen.
            if (!visitor.entry(entry, strings)) {
                return IndexFault::None;
            }
        }
    }
    return IndexFault::None;
}

} // namespace palmleaf
