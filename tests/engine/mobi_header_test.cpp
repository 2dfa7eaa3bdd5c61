// The description record of MobiPocket books: the converter's fixtures
// read field by field, the verdicts of books this reader cannot read, and
// EXTH blocks and headers that claim more than their record holds.

#include "bookwriter/mobi_book.hpp"
#include "store/mobi_header.hpp"
#include "support/database_records.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;
using palmleaf::bookwriter::exthNumber;
using palmleaf::bookwriter::exthText;
using palmleaf::bookwriter::MobiBook;
using palmleaf::test::databaseRecords;
using palmleaf::test::readFileBytes;

namespace {

// Writes the whole book and takes record 0 back out of the image, so the tests read the record as
// it would stand in a file. Changes made to the bytes afterwards bypass the writer.
std::vector<uint8_t> record0Of(const MobiBook& book) {
    const auto image = bookwriter::writePalmDatabase(bookwriter::mobiDatabase(book));
    return databaseRecords(image).at(0);
}

// Stores the number big-endian, the order of the header's fields: the shifts are 24, 16, 8 and 0,
// so 0x01020304 becomes 01 02 03 04. The checked at() throws on an offset past the record instead
// of writing outside it.
void put32(std::vector<uint8_t>& bytes, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        bytes.at(at + i) = static_cast<uint8_t>(v >> (24 - 8 * i));
    }
}
void put16(std::vector<uint8_t>& bytes, std::size_t at, uint16_t v) {
    bytes.at(at) = static_cast<uint8_t>(v >> 8);
    bytes.at(at + 1) = static_cast<uint8_t>(v);
}

// Where the writer puts the EXTH block: after the 232-byte MOBI header.
constexpr std::size_t exthAt = 16 + 232;

// A readable book with one EXTH record for each metadata field that WrittenBookGivesBackItsFields
// checks. Tests that need other EXTH records replace the whole list, so none of these remain to
// blur the result.
MobiBook sampleBook() {
    MobiBook book;
    book.fullName = "The full name";
    book.text = "<html><body>Some text</body></html>";
    book.exth = {exthText(100, "An Author"),
                 exthText(101, "A Publisher"),
                 exthText(103, "<p>About it</p>"),
                 exthText(503, "Updated title"),
                 exthText(524, "de"),
                 exthNumber(201, 2)};
    return book;
}

} // namespace

TEST(MobiHeader, ConverterBooksReadFieldByField) {
    struct Row {
        const char* file;
        MobiVerdict verdict;
        uint32_t textLength;
        uint16_t textRecords;
        uint32_t fileVersion;
        uint32_t firstImage;
        uint16_t extraFlags;
        const char* fullName;
        const char* author;
        uint32_t kf8Boundary;
    };
    // The text record counts follow from the lengths at 4096 bytes a record: 28215 bytes need 7,
    // 41210 need 11 and 271483 need 67. noMobiRecord stands where a book names no such record.
    const Row rows[] = {
        {"optipng_guide_kf7.mobi", MobiVerdict::Readable, 28215, 7, 6, 12, 1,
         "A guide to PNG optimization", "Cosmin Truta", noMobiRecord},
        {"pictures_kf7.mobi", MobiVerdict::Readable, 781, 1, 6, 3, 1, "Pictures and text",
         "palmleaf tests", noMobiRecord},
        {"zlib_how_hybrid.mobi", MobiVerdict::Readable, 41210, 11, 6, 42, 1, "How zlib is used",
         "Mark Adler", 15},
        {"python_policy_kf8.azw3", MobiVerdict::NewerKindle, 271483, 67, 8, noMobiRecord, 3,
         "Debian Python Policy", "Unknown", noMobiRecord},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const auto records =
            databaseRecords(readFileBytes(std::string(PALMLEAF_TEST_DATA) + "/mobi/" + row.file));
        ASSERT_FALSE(records.empty());
        MobiHeader header;
        // The verdict is checked without stopping, and the fields are checked for the refused book
        // too: a NewerKindle verdict still leaves the header and its metadata filled in.
        EXPECT_EQ(readMobiHeader(records[0], header), row.verdict);
        EXPECT_EQ(header.compression, 2);
        EXPECT_EQ(header.textLength, row.textLength);
        EXPECT_EQ(header.textRecordCount, row.textRecords);
        EXPECT_EQ(header.recordSize, 4096);
        EXPECT_EQ(header.encryption, 0);
        EXPECT_EQ(header.mobiType, 2u);
        EXPECT_EQ(header.textEncoding, 65001u);
        EXPECT_EQ(header.fileVersion, row.fileVersion);
        EXPECT_EQ(header.firstImageRecord, row.firstImage);
        EXPECT_EQ(header.extraDataFlags, row.extraFlags);
        EXPECT_EQ(header.huffRecordCount, 0u);
        EXPECT_TRUE(header.hasExth);
        EXPECT_EQ(header.fullName.view(), row.fullName);
        EXPECT_EQ(header.metadata.updatedTitle.view(), row.fullName);
        EXPECT_EQ(header.metadata.author.view(), row.author);
        EXPECT_EQ(header.metadata.language.view(), "en");
        EXPECT_EQ(header.metadata.kf8Boundary, row.kf8Boundary);
        if (row.kf8Boundary != noMobiRecord) {
            // Guards the index below. The boundary number names the record after the marker, so
            // for 15 the text "BOUNDARY" is in record 14.
            ASSERT_GT(records.size(), row.kf8Boundary);
            const auto& boundary = records[row.kf8Boundary - 1];
            EXPECT_EQ(std::string(boundary.begin(), boundary.end()), "BOUNDARY");
        }
    }
}

TEST(MobiHeader, WrittenBookGivesBackItsFields) {
    MobiBook book = sampleBook();
    book.textEncoding = 1252;
    // Has bits in both bytes, so a reader that takes only one byte of the field, or swaps the two,
    // gives another value.
    book.extraDataFlags = 0x0107;
    book.pictures = {{1, 2, 3}};
    MobiHeader header;
    ASSERT_EQ(readMobiHeader(record0Of(book), header), MobiVerdict::Readable);
    EXPECT_EQ(header.textEncoding, 1252u);
    EXPECT_EQ(header.extraDataFlags, 0x0107);
    EXPECT_EQ(header.textLength, book.text.size());
    // The short text fits in record 1, so the picture is record 2.
    EXPECT_EQ(header.firstImageRecord, 2u);
    EXPECT_EQ(header.fullName.view(), "The full name");
    EXPECT_EQ(header.metadata.author.view(), "An Author");
    EXPECT_EQ(header.metadata.publisher.view(), "A Publisher");
    EXPECT_EQ(header.metadata.description.view(), "<p>About it</p>");
    EXPECT_EQ(header.metadata.updatedTitle.view(), "Updated title");
    EXPECT_EQ(header.metadata.language.view(), "de");
    EXPECT_EQ(header.metadata.coverOffset, 2u);
}

// A row can act at two points: book changes the fields before the record is written, patch changes
// the written bytes. The second is for values set directly in the record, such as a wrong header
// length or a cut record.
TEST(MobiHeader, VerdictsOfBooksThatCannotBeRead) {
    struct Row {
        const char* name;
        std::function<void(MobiBook&)> book;
        std::function<void(std::vector<uint8_t>&)> patch;
        MobiVerdict verdict;
    };
    const auto nothing = [](std::vector<uint8_t>&) {};
    const auto keep = [](MobiBook&) {};
    // The patched offsets count from the start of record 0: compression at 0, text record count at
    // 8, record size at 10, the MOBI ident at 16 and the header length at 20. The header starts at
    // 16, so its greatest length is the record's size less 16, and one more is damage. A length of
    // 0xffffffff added to 16 would wrap to 15 in 32 bits and seem to fit. Twenty bytes hold the
    // ident but not the length after it.
    const Row rows[] = {
        {"sound book", keep, nothing, MobiVerdict::Readable},
        {"old DRM", [](MobiBook& b) { b.encryption = 1; }, nothing, MobiVerdict::Encrypted},
        {"DRM", [](MobiBook& b) { b.encryption = 2; }, nothing, MobiVerdict::Encrypted},
        {"DRM before KF8",
         [](MobiBook& b) {
             // Both reasons to refuse apply here, and the encryption is the one reported.
             b.encryption = 2;
             b.fileVersion = 8;
         },
         nothing, MobiVerdict::Encrypted},
        {"KF8 only", [](MobiBook& b) { b.fileVersion = 8; }, nothing, MobiVerdict::NewerKindle},
        {"KF8 type", [](MobiBook& b) { b.mobiType = 248; }, nothing, MobiVerdict::NewerKindle},
        {"PalmDOC type", [](MobiBook& b) { b.mobiType = 3; }, nothing, MobiVerdict::Readable},
        {"kindlegen 1.2 type", [](MobiBook& b) { b.mobiType = 232; }, nothing,
         MobiVerdict::Readable},
        {"older converters' text type", [](MobiBook& b) { b.mobiType = 517; }, nothing,
         MobiVerdict::Readable},
        {"older converters' HTML type", [](MobiBook& b) { b.mobiType = 518; }, nothing,
         MobiVerdict::Readable},
        {"just past them", [](MobiBook& b) { b.mobiType = 519; }, nothing, MobiVerdict::OtherType},
        {"audio", [](MobiBook& b) { b.mobiType = 4; }, nothing, MobiVerdict::OtherType},
        {"news", [](MobiBook& b) { b.mobiType = 257; }, nothing, MobiVerdict::OtherType},
        {"pictures", [](MobiBook& b) { b.mobiType = 513; }, nothing, MobiVerdict::OtherType},
        {"stored", [](MobiBook& b) { b.compression = 1; }, nothing, MobiVerdict::Readable},
        {"HUFF/CDIC", [](MobiBook& b) { b.compression = 17480; }, nothing, MobiVerdict::Readable},
        {"compression 3", keep, [](std::vector<uint8_t>& r) { put16(r, 0, 3); },
         MobiVerdict::UnknownCompression},
        {"no text records", keep, [](std::vector<uint8_t>& r) { put16(r, 8, 0); },
         MobiVerdict::Damaged},
        {"record size 0", keep, [](std::vector<uint8_t>& r) { put16(r, 10, 0); },
         MobiVerdict::Damaged},
        {"header longer than its record", keep,
         [](std::vector<uint8_t>& r) { put32(r, 20, static_cast<uint32_t>(r.size() - 16 + 1)); },
         MobiVerdict::Damaged},
        {"header length past 4 GiB", keep,
         [](std::vector<uint8_t>& r) { put32(r, 20, 0xffffffffu); }, MobiVerdict::Damaged},
        {"header too short for its fixed fields", keep,
         [](std::vector<uint8_t>& r) { put32(r, 20, 23); }, MobiVerdict::Damaged},
        {"no MOBI ident", keep, [](std::vector<uint8_t>& r) { r.at(16) = 'X'; },
         MobiVerdict::NotMobi},
        {"record of 20 bytes", keep, [](std::vector<uint8_t>& r) { r.resize(20); },
         MobiVerdict::NotMobi},
        {"empty record", keep, [](std::vector<uint8_t>& r) { r.clear(); }, MobiVerdict::NotMobi},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MobiBook book = sampleBook();
        row.book(book);
        // The order matters: writing the record after the patch would lose it.
        auto record = record0Of(book);
        row.patch(record);
        MobiHeader header;
        EXPECT_EQ(readMobiHeader(record, header), row.verdict);
    }
}

TEST(MobiHeader, FieldsPastAShortHeaderReadAsAbsent) {
    struct Row {
        uint32_t headerLength;
        bool hasExtraFlags, hasFirstImage, hasHuff, hasName;
    };
    // 0xe4: the extra-data flags (at 0xf2 of the record) are the header's
    // last field; 0x5c holds the full name but not the first image record.
    const Row rows[] = {{232, true, true, true, true},     {0xe4, true, true, true, true},
                        {0xe3, false, true, true, true},   {0x78, false, true, true, true},
                        {0x68, false, true, true, true},   {0x63, false, true, false, true},
                        {0x5c, false, false, false, true}, {0x4b, false, false, false, false},
                        {24, false, false, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.headerLength);
        MobiBook book = sampleBook();
        book.extraDataFlags = 3;
        book.exth.clear();
        book.pictures = {{1}};
        // Gives the book HUFF and CDIC records, so the record order is 0, text 1, HUFF 2, CDIC 3,
        // picture 4. These are the numbers expected below.
        book.compression = 17480;
        book.huffCdic.phraseBits = 12; // one CDIC record
        auto record = record0Of(book);
        // Only the length changes; the bytes of the fields stay in the record. A reader that
        // looked at the record's size alone would still find their values.
        put32(record, 20, row.headerLength);
        MobiHeader header;
        // Readable even where the HUFF fields are cut off a book of compression 17480: this
        // verdict does not depend on them.
        EXPECT_EQ(readMobiHeader(record, header), MobiVerdict::Readable);
        EXPECT_EQ(header.extraDataFlags, row.hasExtraFlags ? 3 : 0);
        EXPECT_EQ(header.firstImageRecord, row.hasFirstImage ? 4u : noMobiRecord);
        EXPECT_EQ(header.huffRecord, row.hasHuff ? 2u : noMobiRecord);
        EXPECT_EQ(header.huffRecordCount, row.hasHuff ? 2u : 0u);
        EXPECT_EQ(header.fullName.view(), row.hasName ? "The full name" : "");
    }
}

TEST(MobiHeader, FullNameOutsideTheRecordIsAbsent) {
    struct Row {
        uint32_t offset, length;
        const char* name;
    };
    const auto record = record0Of(sampleBook());
    const uint32_t size = static_cast<uint32_t>(record.size());
    // Offsets count from the start of the record, so 16 with length 4 gives the ident "MOBI". A
    // name may end exactly at the record's end, but not one byte later, and an offset past the end
    // is refused even with length 0. 0xfffffff0 + 0x20 wraps to 0x10 in 32 bits, so a plain sum
    // would seem to lie inside the record.
    const Row rows[] = {{size - 2, 2, "\0\0"},   {size - 2, 3, ""}, {size + 1, 0, ""},
                        {0xfffffff0u, 0x20, ""}, {16, 4, "MOBI"},   {16, 0x7fffffff, ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.offset);
        auto patched = record;
        // The two fields of the full name: its offset at 0x54 and its length at 0x58.
        put32(patched, 0x54, row.offset);
        put32(patched, 0x58, row.length);
        MobiHeader header;
        EXPECT_EQ(readMobiHeader(patched, header), MobiVerdict::Readable);
        EXPECT_EQ(header.fullName.view(), row.name);
    }
}

TEST(MobiHeader, ExthRecordsReadAsFarAsTheyAreSound) {
    // Three EXTH records: author (17 bytes), publisher (13), language (10).
    MobiBook book = sampleBook();
    book.exth = {exthText(100, "Author 1."), exthText(101, "Pub 1"), exthText(524, "fr")};
    const auto record = record0Of(book);
    // The block starts with 12 bytes: ident, length at 4 and record count at 8. Each EXTH record
    // then has 8 bytes of type and length before its data, and its length includes them: "Author
    // 1." makes 17. The three records start at 260, 277 and 290 and end at 300.
    constexpr std::size_t first = exthAt + 12;
    constexpr std::size_t second = first + 17;
    constexpr std::size_t third = second + 13;
    struct Row {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> patch;
        const char* author;
        const char* publisher;
        const char* language;
        bool hasExth;
    };
    // Reading stops at the first record that is not sound and keeps those before it. A length
    // below 8 cannot cover the record's own head, and 0 would never move on. A block length of 34
    // ends 5 bytes into the publisher; one past the record is held to the bytes there are, so all
    // three texts are read. hasExth tells whether a block was found, not whether it gave anything.
    const Row rows[] = {
        {"as written", [](std::vector<uint8_t>&) {}, "Author 1.", "Pub 1", "fr", true},
        {"count of 2", [](std::vector<uint8_t>& r) { put32(r, exthAt + 8, 2); }, "Author 1.",
         "Pub 1", "", true},
        {"count larger than the records",
         [](std::vector<uint8_t>& r) { put32(r, exthAt + 8, 1000); }, "Author 1.", "Pub 1", "fr",
         true},
        {"second record of length 7", [](std::vector<uint8_t>& r) { put32(r, second + 4, 7); },
         "Author 1.", "", "", true},
        {"second record of length 0", [](std::vector<uint8_t>& r) { put32(r, second + 4, 0); },
         "Author 1.", "", "", true},
        {"third record past the block", [](std::vector<uint8_t>& r) { put32(r, third + 4, 11); },
         "Author 1.", "Pub 1", "", true},
        {"record length past 4 GiB",
         [](std::vector<uint8_t>& r) { put32(r, first + 4, 0xfffffff8u); }, "", "", "", true},
        {"block shorter than its records",
         [](std::vector<uint8_t>& r) { put32(r, exthAt + 4, 12 + 17 + 5); }, "Author 1.", "", "",
         true},
        {"block length past the record",
         [](std::vector<uint8_t>& r) { put32(r, exthAt + 4, 0xffffff00u); }, "Author 1.", "Pub 1",
         "fr", true},
        {"no EXTH ident", [](std::vector<uint8_t>& r) { r.at(exthAt) = 'x'; }, "", "", "", false},
        {"EXTH flag clear", [](std::vector<uint8_t>& r) { put32(r, 0x80, 0x10); }, "", "", "",
         false},
        {"record cut in the block", [](std::vector<uint8_t>& r) { r.resize(second + 10); },
         "Author 1.", "", "", true},
        {"record cut in the block header", [](std::vector<uint8_t>& r) { r.resize(exthAt + 6); },
         "", "", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto patched = record;
        row.patch(patched);
        MobiHeader header;
        // Damage to the EXTH block never refuses the book; it only costs metadata.
        EXPECT_EQ(readMobiHeader(patched, header), MobiVerdict::Readable);
        EXPECT_EQ(header.hasExth, row.hasExth);
        EXPECT_EQ(header.metadata.author.view(), row.author);
        EXPECT_EQ(header.metadata.publisher.view(), row.publisher);
        EXPECT_EQ(header.metadata.language.view(), row.language);
    }
}

TEST(MobiHeader, ExthTextsCutAtTheirCapacity) {
    MobiBook book = sampleBook();
    // These replace the sample's records, so its own cover number cannot stand in for the bad one
    // here. The long texts come first: the records after them must still be found by their full
    // lengths, not by the shortened ones.
    book.exth = {exthText(103, std::string(5000, 'd')), exthText(100, std::string(300, 'a')),
                 exthText(524, std::string(100, 'l')), exthNumber(121, 7), exthText(201, "ab")};
    MobiHeader header;
    ASSERT_EQ(readMobiHeader(record0Of(book), header), MobiVerdict::Readable);
    // 5000 characters are cut to 2047, 300 to 255 and 100 to 63, and each keeps its beginning.
    EXPECT_EQ(header.metadata.description.view(), std::string(2047, 'd'));
    EXPECT_EQ(header.metadata.author.view(), std::string(255, 'a'));
    EXPECT_EQ(header.metadata.language.view(), std::string(63, 'l'));
    // The number is taken as written, although this small book has no KF8 part at record 7: record
    // 0 alone is read here.
    EXPECT_EQ(header.metadata.kf8Boundary, 7u);
    EXPECT_EQ(header.metadata.coverOffset, noMobiRecord); // too short for a number
}
