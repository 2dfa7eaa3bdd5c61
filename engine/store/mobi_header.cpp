/*
 * Parses record 0 of a MOBI book into MobiHeader and decides whether the book can be read.
 * readMobiHeader takes the PalmDOC fields at fixed places, checks the stated header length, and
 * only then reads the MOBI fields through HeaderFields, which gives a default for those beyond
 * that length. The full name and the EXTH block follow, and the verdict on the kind of book comes
 * last, so that a refused book still has its title and metadata filled in.
 */
#include "store/mobi_header.hpp"

#include "base/byte_order.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace palmleaf {

namespace {

constexpr uint32_t exthFlag = 0x40;
// "EXTH", the block length and the record count, 4 bytes each.
constexpr std::size_t exthHeaderSize = 12;
// Type and length, 4 bytes each; the length counts these 8 bytes as well as the value.
constexpr std::size_t exthRecordHeaderSize = 8;

// The MOBI header's fields: offsets from the start of record 0.
constexpr std::size_t headerLengthOffset = 20;
constexpr std::size_t mobiTypeOffset = 24;
constexpr std::size_t encodingOffset = 28;
constexpr std::size_t versionOffset = 36;
constexpr std::size_t fullNameOffset = 0x54;
constexpr std::size_t fullNameLengthOffset = 0x58;
constexpr std::size_t firstImageOffset = 0x6c;
constexpr std::size_t huffRecordOffset = 0x70;
constexpr std::size_t huffCountOffset = 0x74;
constexpr std::size_t exthFlagsOffset = 0x80;
// The two bytes at 242 need a header end of at least 244, that is a header length of 228 or more;
// in a shorter header the flags read as 0, meaning no trailing entries.
constexpr std::size_t extraFlagsOffset = 0xf2;

enum : uint32_t {
    exthAuthor = 100,
    exthPublisher = 101,
    exthDescription = 103,
    exthKf8Boundary = 121,
    exthCover = 201,
    exthUpdatedTitle = 503,
    exthLanguage = 524,
};

// The readable types: a Mobipocket book, a PalmDOC book, the Mobipocket
// books of the first Kindle generator, and the text (517) and HTML (518)
// books older dictionaries and converters write, whose records are those
// of type 2. 248 is a KF8 book.
bool isBookType(uint32_t type) {
    return type == 2 || type == 3 || type == 232 || type == 517 || type == 518;
}

// Only a view of the record's bytes, without a terminating zero; it must be copied before the
// record's buffer goes.
std::string_view textOf(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The MOBI header as far as its stated length goes: a field outside it is
// absent.
class HeaderFields {
  public:
    // end counts from the start of the record, PalmDOC header included, and must not exceed
    // record.size(): has() checks against end alone.
    HeaderFields(std::span<const uint8_t> record, std::size_t end) : record_(record), end_(end) {}
    bool has(std::size_t offset, std::size_t width) const { return offset + width <= end_; }
    uint32_t u32(std::size_t offset, uint32_t absent) const {
        return has(offset, 4) ? readBigEndian32(record_.data() + offset) : absent;
    }
    uint16_t u16(std::size_t offset, uint16_t absent) const {
        return has(offset, 2) ? readBigEndian16(record_.data() + offset) : absent;
    }

  private:
    std::span<const uint8_t> record_;
    std::size_t end_;
};

} // namespace

bool readExthBlock(std::span<const uint8_t> bytes, MobiMetadata& metadata) {
    if (bytes.size() < exthHeaderSize || std::memcmp(bytes.data(), "EXTH", 4) != 0) {
        return false;
    }
    // The stated block length may be too large or too small. Capping it at bytes.size() keeps
    // reads inside the record, and raising it to 12 keeps end - at from wrapping when at starts at
    // 12.
    const std::size_t blockLength = readBigEndian32(bytes.data() + 4);
    const std::size_t end = std::min(bytes.size(), std::max(blockLength, exthHeaderSize));
    uint32_t count = readBigEndian32(bytes.data() + 8);
    std::size_t at = exthHeaderSize;
    // The count is not trusted on its own: the loop also stops once fewer than 8 bytes are left,
    // so a huge count costs nothing.
    while (count-- > 0 && end - at >= exthRecordHeaderSize) {
        const uint32_t type = readBigEndian32(bytes.data() + at);
        const std::size_t length = readBigEndian32(bytes.data() + at + 4);
        // A length below 8 would make the value's size wrap below. What was read before the break
        // is kept, and the function still returns true.
        if (length < exthRecordHeaderSize || length > end - at) {
            break; // the rest cannot be trusted
        }
        const std::span<const uint8_t> value =
            bytes.subspan(at + exthRecordHeaderSize, length - exthRecordHeaderSize);
        // A value shorter than 4 bytes holds no number and reads as noMobiRecord, the same as an
        // absent record.
        const uint32_t number = value.size() >= 4 ? readBigEndian32(value.data()) : noMobiRecord;
        // When a type occurs more than once, the last one wins.
        switch (type) {
        case exthAuthor:
            metadata.author.assign(textOf(value));
            break;
        case exthPublisher:
            metadata.publisher.assign(textOf(value));
            break;
        case exthDescription:
            metadata.description.assign(textOf(value));
            break;
        case exthUpdatedTitle:
            metadata.updatedTitle.assign(textOf(value));
            break;
        case exthLanguage:
            metadata.language.assign(textOf(value));
            break;
        case exthCover:
            metadata.coverOffset = number;
            break;
        case exthKf8Boundary:
            metadata.kf8Boundary = number;
            break;
        default:
            break;
        }
        // length includes the record header: a record at 12 with length 20 has its 12-byte value
        // at 20, and the next record starts at 32.
        at += length;
    }
    return true;
}

MobiVerdict readMobiHeader(std::span<const uint8_t> record, MobiHeader& header) {
    header = MobiHeader{};
    // 24 bytes cover the PalmDOC header, the ident and the header length, so the direct reads
    // below stay inside the record. On NotMobi the header keeps its defaults.
    if (record.size() < palmDocHeaderSize + 8 ||
        std::memcmp(record.data() + palmDocHeaderSize, "MOBI", 4) != 0) {
        return MobiVerdict::NotMobi;
    }
    const uint8_t* r = record.data();
    header.compression = readBigEndian16(r);
    header.textLength = readBigEndian32(r + 4);
    header.textRecordCount = readBigEndian16(r + 8);
    header.recordSize = readBigEndian16(r + 10);
    header.encryption = readBigEndian16(r + 12);
    header.headerLength = readBigEndian32(r + headerLengthOffset);
    // Until this check passes, no MOBI field beyond the length may be read. The minimum of 24 puts
    // the header end at 40 or later, so type, encoding and version are present in every header
    // that passes.
    if (header.headerLength < mobiHeaderMinimum ||
        header.headerLength > record.size() - palmDocHeaderSize) {
        return MobiVerdict::Damaged; // shorter than the header says
    }
    const std::size_t headerEnd = palmDocHeaderSize + header.headerLength;
    const HeaderFields fields(record, headerEnd);
    header.mobiType = fields.u32(mobiTypeOffset, 0);
    header.textEncoding = fields.u32(encodingOffset, 0);
    header.fileVersion = fields.u32(versionOffset, 0);
    header.firstImageRecord = fields.u32(firstImageOffset, noMobiRecord);
    header.huffRecord = fields.u32(huffRecordOffset, noMobiRecord);
    header.huffRecordCount = fields.u32(huffCountOffset, 0);
    header.hasExth = (fields.u32(exthFlagsOffset, 0) & exthFlag) != 0;
    header.extraDataFlags = fields.u16(extraFlagsOffset, 0);

    // The full name lies anywhere in record 0; one outside it is absent.
    const std::size_t nameAt = fields.u32(fullNameOffset, 0);
    const std::size_t nameLength = fields.u32(fullNameLengthOffset, 0);
    // Subtracting after nameAt is checked cannot wrap, while adding two stored numbers could. In a
    // record of 1000 bytes a name at 900 may have 100 bytes; with 101 it is dropped whole, not
    // cut. A name that fits but is longer than 255 bytes is cut to fullName's capacity.
    if (nameAt != 0 && nameAt <= record.size() && nameLength <= record.size() - nameAt) {
        header.fullName.assign(
            textOf(record.subspan(nameAt, std::min<std::size_t>(nameLength, 255))));
    }
    // The block starts right where the MOBI header ends. hasExth is first the flag's claim and
    // then whether an EXTH block was really found there.
    if (header.hasExth) {
        header.hasExth = readExthBlock(record.subspan(headerEnd), header.metadata);
    }

    // The order decides which reason is given when several apply: an encrypted KF8 book is
    // reported as Encrypted, not NewerKindle.
    if (header.encryption != 0) {
        return MobiVerdict::Encrypted;
    }
    if (header.fileVersion >= 8 || header.mobiType == 248) {
        return MobiVerdict::NewerKindle;
    }
    if (!isBookType(header.mobiType)) {
        return MobiVerdict::OtherType;
    }
    if (header.compression != static_cast<uint16_t>(MobiCompression::None) &&
        header.compression != static_cast<uint16_t>(MobiCompression::PalmDoc) &&
        header.compression != static_cast<uint16_t>(MobiCompression::HuffCdic)) {
        return MobiVerdict::UnknownCompression;
    }
    // Tested last, so a book of another type or with unknown compression gets that reason even if
    // its counts are 0.
    if (header.textRecordCount == 0 || header.recordSize == 0) {
        return MobiVerdict::Damaged;
    }
    return MobiVerdict::Readable;
}

} // namespace palmleaf
