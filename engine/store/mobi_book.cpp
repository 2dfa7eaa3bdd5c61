/*
 * Turns record 0 of a MOBI database into the reader's book state, then uses that state to decode
 * text records. readMobiDescription has to run first: it fills state.mobi and, for HUFF/CDIC
 * books, state.huffCdic, and both record decoders take the compression, trailing-entry flags and
 * tables from there. It needs the book file and record list in place, since the HUFF/CDIC records
 * are found through them. A failed read, verdict or table load comes back as an OpenResult with
 * its reason.
 */
#include "store/mobi_book.hpp"

#include "store/book_container.hpp"
#include "store/store_state.hpp"
#include "store/trailing_entries.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <new>

namespace palmleaf {

namespace {

// Null means only that memory ran out: a length of zero or less still gets one byte. The bytes are
// not initialised, so a caller has to fill them before reading any.
std::unique_ptr<uint8_t[]> allocate(int64_t bytes) {
    return std::unique_ptr<uint8_t[]>(
        new (std::nothrow) uint8_t[static_cast<std::size_t>(std::max<int64_t>(bytes, 1))]);
}

// Reads database record `record` whole into a new buffer of at most limit
// bytes; false when it does not exist or is longer.
bool readWholeRecord(const ContainerState& state, int64_t record, int64_t limit,
                     std::unique_ptr<uint8_t[]>& bytes, int64_t& length) {
    // The range check comes before the cast to int32_t, so a record number too large for 32 bits
    // is refused instead of being cut to some other record. Record 0 is refused too, as the tables
    // never lie in the description record.
    int64_t start = 0;
    int64_t end = 0;
    if (record < 1 || record > state.lastRecordIndex ||
        !recordExtent(state, static_cast<int32_t>(record), start, end) || end - start > limit) {
        return false;
    }
    // A short read counts as failure, though length and bytes have already been replaced by then;
    // use them only after true. Assigning bytes frees the buffer of the call before.
    length = end - start;
    bytes = allocate(length);
    return bytes && state.bookFile.readAt(start, bytes.get(), length) == length;
}

// The HUFF record and its CDIC records, from the record the header names:
// every one must exist, and together they must fit the tables' bound.
bool loadHuffCdic(RecordState& state) {
    // The count includes the HUFF record itself: huffRecord 100 with count 3 means HUFF in 100 and
    // CDIC in 101 and 102, so lastRecordIndex must be at least 102. Testing for less than 2 first
    // keeps the unsigned count - 1 from wrapping, and the sum is taken in 64 bits for the same
    // reason.
    const MobiHeader& header = state.mobi;
    if (header.huffRecordCount < 2 || header.huffRecordCount - 1 > maxCdicRecords ||
        header.huffRecord == noMobiRecord ||
        int64_t{header.huffRecord} + header.huffRecordCount - 1 > state.lastRecordIndex) {
        return false;
    }
    // The first pass only adds up the CDIC sizes, because begin takes the total before any CDIC
    // record is handed over. It also lets an oversized set be refused before its records are read.
    int64_t cdicBytes = 0;
    for (uint32_t i = 1; i < header.huffRecordCount; ++i) {
        int64_t start = 0;
        int64_t end = 0;
        if (!recordExtent(state, static_cast<int32_t>(header.huffRecord + i), start, end)) {
            return false;
        }
        cdicBytes += end - start;
    }
    std::unique_ptr<uint8_t[]> bytes;
    int64_t length = 0;
    if (cdicBytes > maxHuffCdicBytes ||
        !readWholeRecord(state, header.huffRecord, 64 * 1024, bytes, length) ||
        !state.huffCdic.begin({bytes.get(), static_cast<std::size_t>(length)}, cdicBytes)) {
        return false;
    }
    // CDIC records go in by ascending record number. Each read replaces bytes, so the tables must
    // not hold on to a span from begin or from an earlier addCdic.
    for (uint32_t i = 1; i < header.huffRecordCount; ++i) {
        if (!readWholeRecord(state, int64_t{header.huffRecord} + i, maxHuffCdicBytes, bytes,
                             length) ||
            !state.huffCdic.addCdic({bytes.get(), static_cast<std::size_t>(length)})) {
            return false;
        }
    }
    return state.huffCdic.complete();
}

} // namespace

bool isMobiDatabase(std::span<const uint8_t> databaseHeader) {
    // In a Palm database header the type takes bytes 60 to 63 and the creator bytes 64 to 67,
    // hence the least size of 68.
    return databaseHeader.size() >= 68 && std::memcmp(databaseHeader.data() + 60, "BOOK", 4) == 0 &&
           std::memcmp(databaseHeader.data() + 64, "MOBI", 4) == 0;
}

namespace {

// The view points into the caller's digits, has no terminating zero and lasts only as long as that
// array. The largest uint32_t has 10 digits, so 12 chars are enough and to_chars cannot fail.
std::string_view digitsOf(uint32_t value, char (&digits)[12]) {
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return {digits, static_cast<std::size_t>(end - digits)};
}

// The reason for a verdict that refuses the book, with what record 0 of
// length bytes says about it.
OpenResult refusalFor(MobiVerdict verdict, const MobiHeader& header, int64_t length) {
    // length must be the size that was given to readMobiHeader, or the damage check below could
    // name a different fault from the one found.
    char digits[12];
    FixedText<63> detail;
    switch (verdict) {
    case MobiVerdict::Readable:
        return opened();
    case MobiVerdict::NotMobi:
        return refused(OpenKind::DamagedHeader, "record 0 holds no MOBI header");
    case MobiVerdict::Damaged:
        // readMobiHeader's two checks, in its order.
        if (header.headerLength < mobiHeaderMinimum ||
            header.headerLength > length - palmDocHeaderSize) {
            return refused(OpenKind::DamagedHeader, "its MOBI header runs past record 0");
        }
        // The header length passed, so the fault is one of the two zero counts. With both at 0 the
        // text says "no text records", as that one is tested first.
        return refused(OpenKind::DamagedHeader,
                       header.textRecordCount == 0 ? "no text records" : "a record size of 0");
    case MobiVerdict::Encrypted:
        return refused(OpenKind::Drm);
    case MobiVerdict::NewerKindle:
        return refused(OpenKind::NewerKindle);
    case MobiVerdict::OtherType:
        detail.assign("MOBI type ");
        detail.append(digitsOf(header.mobiType, digits));
        return refused(OpenKind::OtherType, detail);
    case MobiVerdict::UnknownCompression:
        detail.assign("compression ");
        detail.append(digitsOf(header.compression, digits));
        return refused(OpenKind::UnknownCompression, detail);
    }
    // Reached only by a value outside the enumeration; a new verdict needs its own case above.
    return refused(OpenKind::DamagedHeader);
}

} // namespace

OpenResult readMobiDescription(RecordState& state, int64_t start, int64_t end) {
    // Tables of a book opened earlier must go first, as a book without HUFF/CDIC never loads its
    // own.
    state.huffCdic.clear();
    // A longer record is cut to maxMobiRecord0, and the cut length is what the header checks see:
    // a name or EXTH record past it counts as outside. A negative extent survives std::min and is
    // refused below before any read.
    const int64_t length = std::min(end - start, maxMobiRecord0);
    std::unique_ptr<uint8_t[]> record = allocate(length);
    if (!record || length < 0 || state.bookFile.readAt(start, record.get(), length) != length) {
        state.mobiVerdict = MobiVerdict::Damaged;
        return refused(OpenKind::DamagedHeader, "record 0 cannot be read");
    }
    state.mobiVerdict =
        readMobiHeader({record.get(), static_cast<std::size_t>(length)}, state.mobi);
    if (state.mobiVerdict != MobiVerdict::Readable) {
        return refusalFor(state.mobiVerdict, state.mobi, length);
    }
    // header refers to state.mobi, which loadHuffCdic also reads, so the header must be parsed
    // before this point.
    const MobiHeader& header = state.mobi;
    if (header.compression == static_cast<uint16_t>(MobiCompression::HuffCdic) &&
        !loadHuffCdic(state)) {
        // Loading may have stopped after some CDIC records, so the partial tables are dropped.
        state.huffCdic.clear();
        state.mobiVerdict = MobiVerdict::Damaged;
        return refused(OpenKind::DamagedHeader, "its HUFF/CDIC tables cannot be read");
    }
    // From here on nothing can fail. A refusal above leaves isMobi, the compression, the counts
    // and the title untouched, but state.mobi and mobiVerdict already describe the refused book.
    state.isMobi = true;
    state.compression = header.compression;
    state.compressed = header.compression != static_cast<uint16_t>(MobiCompression::None);
    // Text records that the record list does not hold cannot be read.
    state.textRecordCount = std::min<int32_t>(header.textRecordCount, state.lastRecordIndex);
    state.recordSize = header.recordSize;
    state.declaredTextLength = header.textLength;
    state.headerEntries.clear();
    if (!header.metadata.updatedTitle.empty()) {
        state.title.assign(header.metadata.updatedTitle.view());
    } else if (!header.fullName.empty()) {
        state.title.assign(header.fullName.view());
    } else {
        // The database name is the first 32 bytes of the file. If they cannot all be read, the
        // title stays as it was and the book still opens.
        char name[32] = {};
        if (state.bookFile.readAt(0, name, sizeof name) == static_cast<int64_t>(sizeof name)) {
            state.title.assign(std::string_view(name, sizeof name));
        }
    }
    return opened();
}

int32_t decodeMobiRecord(MobiState& state, std::span<const uint8_t> stored,
                         std::span<uint8_t> output) {
    // The trailing entries sit after the text and are no part of the compressed data, so they come
    // off before any decoder runs. Their size must not exceed stored.size(), or the subtraction
    // would wrap.
    const std::span<const uint8_t> text =
        stored.first(stored.size() - trailingEntriesSize(stored, state.mobi.extraDataFlags));
    switch (static_cast<MobiCompression>(state.mobi.compression)) {
    case MobiCompression::PalmDoc:
        return decodePalmDoc(text, output);
    case MobiCompression::HuffCdic:
        return state.huffCdic.decode(text, output).length;
    case MobiCompression::None:
        break;
    }
    // Stored text longer than output is cut: 5000 bytes into 4096 copies 4096 and returns 4096. An
    // n of 0 skips memcpy, since an empty span may have a null pointer.
    const std::size_t n = std::min(text.size(), output.size());
    if (n) {
        std::memcpy(output.data(), text.data(), n);
    }
    return static_cast<int32_t>(n);
}

bool mobiRecordDecodesWhole(MobiState& state, std::span<const uint8_t> stored,
                            std::span<uint8_t> output) {
    // Must strip and choose the decoder just as decodeMobiRecord does, or it would judge other
    // bytes than the ones the reader gets.
    const std::span<const uint8_t> text =
        stored.first(stored.size() - trailingEntriesSize(stored, state.mobi.extraDataFlags));
    switch (static_cast<MobiCompression>(state.mobi.compression)) {
    case MobiCompression::PalmDoc:
        return palmDocDecodesWhole(text, output);
    case MobiCompression::HuffCdic:
        // Decodes for real, so output is overwritten; the outcome tells a full decode from one
        // that stopped early, which the length alone does not.
        return state.huffCdic.decode(text, output).outcome == HuffCdicOutcome::Whole;
    case MobiCompression::None:
        break;
    }
    // Stored text has no coding to break, so it only has to fit: 4096 bytes into 4096 is whole,
    // 4097 is not. Nothing is written to output.
    return text.size() <= output.size();
}

std::optional<TextEncoding> mobiTextEncoding(const MobiHeader& header) {
    switch (header.textEncoding) {
    case 65001:
        return TextEncoding::Utf8;
    case 1252:
        return TextEncoding::Windows1252;
    default:
        return std::nullopt;
    }
}

std::string_view mobiCompressionName(uint16_t compression) {
    // MobiCompression has a fixed underlying type, so casting any uint16_t is valid, and numbers
    // without a case reach "unknown".
    switch (static_cast<MobiCompression>(compression)) {
    case MobiCompression::None:
        return "none";
    case MobiCompression::PalmDoc:
        return "PalmDOC";
    case MobiCompression::HuffCdic:
        return "HUFF/CDIC";
    }
    return "unknown";
}

} // namespace palmleaf
