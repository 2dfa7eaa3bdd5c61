// MobiPocket books in the book container and at opening: the converter's
// books read to their sidecars, written books of every compression and
// trailing-entry flag read back whole, positions stay record / 4096, and
// what cannot be read is refused with its verdict.

#include "book_open.hpp"
#include "bookwriter/mobi_book.hpp"
#include "markup/guide.hpp"
#include "reader_state.hpp"
#include "store/book_encoding.hpp"
#include "store/file_handle.hpp"
#include "store/images.hpp"
#include "store/mobi_book.hpp"
#include "store/text_cursor.hpp"
#include "support/book_builder.hpp"
#include "support/database_records.hpp"
#include "support/huff_cdic_dictionary.hpp"
#include "support/json_reader.hpp"
#include "support/temp_folder.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;
using palmleaf::bookwriter::exthText;
using palmleaf::bookwriter::MobiBook;

namespace {

std::string dataPath(const std::string& name) {
    return std::string(PALMLEAF_TEST_DATA) + "/mobi/" + name;
}

// A copy of a converter book in folder: opening and closing it writes its
// state file there, not into the test data.
std::string copyOf(const test::TempFolder& folder, const std::string& name) {
    return folder.write(name, test::readFileBytes(dataPath(name)));
}

// Goes in two steps: mobiDatabase turns the book into a database, writePalmDatabase turns that
// into the bytes of a file. Nothing touches the disk here; callers write the bytes out, or patch a
// copy of them first.
std::vector<uint8_t> imageOf(const MobiBook& book) {
    return bookwriter::writePalmDatabase(bookwriter::mobiDatabase(book));
}

// Every text record loaded in turn, one after another.
std::string recordsText(ReaderState& state) {
    // Goes by textRecordCount and loads records directly, past the cursor, so a fault in the
    // cursor does not show here. A record that fails to load is reported but does not end the
    // loop: GoogleTest's fatal ASSERT macros need a function returning void, and this one returns
    // the text.
    std::string text;
    for (int32_t i = 0; i < state.textRecordCount; ++i) {
        EXPECT_TRUE(loadTextRecord(state, i)) << "record " << i;
        // recordLength, not the size of recordBuffer, says how many bytes belong to the record
        // just loaded.
        text.append(reinterpret_cast<const char*>(state.recordBuffer.data()),
                    static_cast<std::size_t>(state.recordLength));
    }
    return text;
}

// Returns exactly the asked number of bytes: the unit is repeated until there are enough, then the
// surplus is cut off. The unit is never empty, since the characters added below are in it even if
// the file gives nothing, so the loop ends.
std::string prose(std::size_t bytes) {
    std::string unit = test::readWholeFile(std::string(PALMLEAF_TEST_DATA) + "/plain/gpl3_t2p.txt");
    // UTF-8 characters of two, three and four bytes, so that records end
    // inside them.
    unit += " caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x93\x96 ";
    std::string text;
    while (text.size() < bytes) {
        text += unit;
    }
    // The cut counts bytes and may fall inside a UTF-8 character, so the result need not be valid
    // UTF-8 at its end. The tests compare bytes, which this does not disturb.
    text.resize(bytes);
    return text;
}

} // namespace

// Compares each book with its sidecar along three paths over one open state: the records loaded
// directly, then the text read forward, then backward. If only the first agrees, the records are
// sound and the reading across them is not.
TEST(MobiBook, ConverterBooksReadAsTheirSidecars) {
    for (const char* name : {"optipng_guide_kf7", "pictures_kf7", "zlib_how_hybrid"}) {
        SCOPED_TRACE(name);
        auto state = makeReaderState();
        ASSERT_TRUE(test::openContainerAt(*state, dataPath(std::string(name) + ".mobi")));
        EXPECT_TRUE(state->isMobi);
        EXPECT_EQ(state->mobiVerdict, MobiVerdict::Readable);
        const std::string sidecar = test::readWholeFile(dataPath(std::string(name) + ".txt"));
        EXPECT_EQ(recordsText(*state), sidecar);
        EXPECT_EQ(test::readAllForward(*state), sidecar);
        EXPECT_EQ(test::readAllBackward(*state), sidecar);
    }
}

TEST(MobiBook, KF8OnlyBookIsRefused) {
    // Opens the container directly, so the refusal is seen both in the result and in the state's
    // verdict. The file must also be closed again after a refusal.
    auto state = makeReaderState();
    const OpenResult result = openBookContainer(*state, dataPath("python_policy_kf8.azw3"));
    EXPECT_EQ(result.kind, OpenKind::NewerKindle);
    EXPECT_EQ(state->mobiVerdict, MobiVerdict::NewerKindle);
    EXPECT_NE(openResultText(result).view().find("the newer Kindle format"),
              std::string_view::npos);
    EXPECT_FALSE(state->bookFile.isOpen());
}

// A filepos of N is text record N / 4096, offset N mod 4096: the guide's
// table of contents lands on its "<" in both converter books.
TEST(MobiBook, FileposesStayRecordAndOffset) {
    struct Row {
        const char* file;
        int32_t filepos;
    };
    // 27786 is record 6, offset 3210 (6 * 4096 = 24576); 40913 is record 9, offset 4049, only 47
    // bytes before that record's end. The division holds only while every text record before the
    // position unpacks to exactly 4096 bytes.
    for (const Row& row :
         {Row{"optipng_guide_kf7.mobi", 27786}, Row{"zlib_how_hybrid.mobi", 40913}}) {
        SCOPED_TRACE(row.file);
        test::TempFolder folder;
        auto state = makeReaderState();
        ASSERT_TRUE(openBook(*state, copyOf(folder, row.file)));
        const BookPosition toc = findTableOfContents(*state);
        EXPECT_EQ(toc.record, row.filepos / 4096);
        EXPECT_EQ(toc.offset, row.filepos % 4096);
        // Reading one byte at the position proves that it points at the tag itself; the two
        // numbers alone would also agree if the records held shifted text.
        setCursor(*state, toc);
        uint8_t byte = 0;
        ASSERT_TRUE(readNextChar(*state, byte));
        EXPECT_EQ(byte, '<');
        EXPECT_EQ(state->documentKind, DocumentKind::Html);
        closeBook(*state);
    }
}

TEST(MobiBook, EveryCompressionAndTrailingFlagReadsBackWhole) {
    // 13522 bytes make three full records and a last one of 1234, hence the four text records
    // expected below.
    const std::string text = prose(3 * 4096 + 1234);
    // The loop adds two flags a turn: a single bit (1, 2, 4 and so on) and a run of low bits
    // (0xffff, 0x7fff down to 1). With the eleven listed here that makes 43 values, a few of them
    // twice, and 129 books over the three compressions.
    std::vector<uint16_t> flags = {0, 1, 2, 3, 7, 0x8000, 0x8001, 0x5555, 0xaaaa, 0xfffe, 0xffff};
    for (int bit = 0; bit < 16; ++bit) {
        flags.push_back(static_cast<uint16_t>(1u << bit));
        flags.push_back(static_cast<uint16_t>(0xffffu >> bit));
    }
    // 1 is stored text, 2 the PalmDoc compression and 17480 HUFF/CDIC. The trailing entries have
    // to be taken off before unpacking, so each compression is tried with each flag value.
    for (const uint16_t compression : {uint16_t{1}, uint16_t{2}, uint16_t{17480}}) {
        for (const uint16_t flag : flags) {
            SCOPED_TRACE(std::to_string(compression) + " flags " + std::to_string(flag));
            MobiBook book;
            book.text = text;
            book.compression = compression;
            book.extraDataFlags = flag;
            // Declared before the state, so it is destroyed after it: the temporary book outlives
            // the state that reads from it.
            test::TempBook file(imageOf(book), ".mobi");
            auto state = makeReaderState();
            ASSERT_TRUE(test::openContainerAt(*state, file.path()));
            EXPECT_EQ(state->textRecordCount, 4);
            const std::string read = recordsText(*state);
            // The sizes are compared first, as a trailing entry left on or cut too far shows
            // there. The texts are then compared inside ASSERT_TRUE, which on failure does not
            // print two strings of 13 KB.
            ASSERT_EQ(read.size(), text.size());
            ASSERT_TRUE(read == text);
        }
    }
}

// Older dictionaries and converters write MOBI types 517 (text) and 518
// (HTML); their records are those of type 2, and so is what they read.
TEST(MobiBook, OlderConverterTypesReadLikeAMobipocketBook) {
    // The text comes to 6033 bytes with its tags, so it takes two records and the reading crosses
    // from one to the other.
    MobiBook book;
    book.text = "<html><body><p>" + prose(6000) + "</p></body></html>";
    for (const uint32_t type : {517u, 518u}) {
        SCOPED_TRACE(type);
        book.mobiType = type;
        test::TempBook file(imageOf(book), ".mobi");
        auto state = makeReaderState();
        ASSERT_TRUE(openBook(*state, file.path()));
        EXPECT_EQ(state->mobiVerdict, MobiVerdict::Readable);
        // The book is closed before the same state opens the file again. The first opening goes
        // through openBook and gives the verdict; the second goes through the container alone and
        // gives the bytes of the records.
        closeBookWithoutSaving(*state);
        ASSERT_TRUE(test::openContainerAt(*state, file.path()));
        EXPECT_EQ(recordsText(*state), book.text);
    }
}

TEST(MobiBook, RefusedBooksSayWhy) {
    struct Row {
        const char* name;
        void (*change)(MobiBook&);
        MobiVerdict verdict;
        const char* words;
    };
    const Row rows[] = {
        {"DRM", [](MobiBook& b) { b.encryption = 2; }, MobiVerdict::Encrypted,
         "protected by DRM: palmleaf cannot read it"},
        {"KF8 only", [](MobiBook& b) { b.fileVersion = 8; }, MobiVerdict::NewerKindle,
         "the newer Kindle format"},
        {"audio", [](MobiBook& b) { b.mobiType = 4; }, MobiVerdict::OtherType, "audio"},
    };
    // Each row changes one field of an otherwise readable book, so the verdict can come from that
    // field only.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MobiBook book;
        book.text = "<html><body>text</body></html>";
        row.change(book);
        test::TempFolder folder;
        const std::string path = folder.write("refused.mobi", imageOf(book));
        auto state = makeReaderState();
        const OpenResult result = openBook(*state, path);
        EXPECT_FALSE(result);
        // The file was found and reached, and is closed again all the same: together with the
        // verdict this tells a refused book from one that could not be opened at all.
        EXPECT_TRUE(state->bookFileReached);
        EXPECT_EQ(state->mobiVerdict, row.verdict);
        EXPECT_NE(openResultText(result).view().find(row.words), std::string_view::npos);
        EXPECT_FALSE(state->bookFile.isOpen());
    }
}

TEST(MobiBook, HuffCdicTablesThatCannotBeReadRefuseTheBook) {
    MobiBook book;
    // 5000 bytes fill one text record and start a second, which puts the HUFF record at number 3.
    // The check of its first four bytes below guards this count: with another layout the patches
    // would hit the wrong bytes.
    book.text = prose(5000);
    book.compression = 17480;
    const auto sound = imageOf(book);
    const auto records = test::databaseRecords(sound);
    const uint32_t huff =
        test::recordOffset(sound, 3); // records: 0, two text records, HUFF, CDIC...
    ASSERT_EQ(std::string(records.at(3).begin(), records.at(3).begin() + 4), "HUFF");
    struct Row {
        const char* name;
        void (*patch)(std::vector<uint8_t>&, uint32_t huffAt, uint32_t record0At);
    };
    // Patches go either to the HUFF record itself or to two fields of record 0: the number of the
    // first HUFF record at 0x70, and at 0x74 the count of HUFF and CDIC records together. A count
    // of 1 therefore leaves no room for a CDIC record.
    const Row rows[] = {
        {"HUFF magic", [](std::vector<uint8_t>& b, uint32_t at, uint32_t) { b[at] = 'X'; }},
        {"code length 0", [](std::vector<uint8_t>& b, uint32_t at,
                             uint32_t) { test::putBigEndian32(b, at + 24, 0x80); }},
        {"HUFF record past the list",
         [](std::vector<uint8_t>& b, uint32_t, uint32_t r0) {
             test::putBigEndian32(b, r0 + 0x70, 60000);
         }},
        {"one HUFF record and no CDIC", [](std::vector<uint8_t>& b, uint32_t,
                                           uint32_t r0) { test::putBigEndian32(b, r0 + 0x74, 1); }},
        {"more CDIC records than the file",
         [](std::vector<uint8_t>& b, uint32_t, uint32_t r0) {
             // Counting from the HUFF record at 3, forty records would run up to number 42, past
             // the end of the file's list.
             test::putBigEndian32(b, r0 + 0x74, 40);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row patches a fresh copy, so the damage of one row does not carry over to the
        // next.
        auto broken = sound;
        row.patch(broken, huff, test::recordOffset(sound, 0));
        test::TempBook file(broken, ".mobi");
        auto state = makeReaderState();
        // The tables are judged at opening, before any text record is loaded.
        EXPECT_FALSE(test::openContainerAt(*state, file.path()));
        EXPECT_EQ(state->mobiVerdict, MobiVerdict::Damaged);
    }
}

TEST(MobiBook, HuffCdicPhrasesThatFanOutIntoNothingReadAsFarAsSound) {
    // Each record codes a sentence, then phrases that fan out 21 levels
    // deep into empty ones, then another sentence: the book opens and each
    // record reads as its first sentence, forward and backward.
    const test::FanOut shape;
    MobiBook book;
    book.compression = 17480;
    book.extraDataFlags = 0;
    book.codedText = test::fanOutHuffCdic(shape);
    test::TempBook file(imageOf(book), ".mobi");
    auto state = makeReaderState();
    ASSERT_TRUE(test::openContainerAt(*state, file.path()));
    // The expected text below is built from shape.records, so the counts must agree before the
    // comparison means anything.
    ASSERT_EQ(state->textRecordCount, shape.records);
    std::string expected;
    for (int i = 0; i < shape.records; ++i) {
        // Only the sentence before the phrases is expected. The one after them is lost with the
        // rest of its record, but the next record starts afresh.
        expected += shape.before;
    }
    EXPECT_EQ(recordsText(*state), expected);
    EXPECT_EQ(test::readAllForward(*state), expected);
    EXPECT_EQ(test::readAllBackward(*state), expected);
}

TEST(MobiBook, OpeningTakesTitleExtensionsAndStateFile) {
    struct Row {
        const char* file;
        std::vector<bookwriter::ExthRecord> exth;
        const char* title;
    };
    // An EXTH record 503 with text in it wins over the full name; an empty one, or none, leaves
    // the full name. Record 100, the author, has no say in the title.
    const Row rows[] = {
        {"book.mobi", {exthText(503, "Updated title")}, "Updated title"},
        {"BOOK.MOBI", {}, "The full name"},
        {"book.azw", {exthText(100, "Someone")}, "The full name"},
        {"Book.Prc", {exthText(503, "")}, "The full name"},
        {"book.pdb", {}, "The full name"},
        {"book.azw3", {}, "The full name"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        MobiBook book;
        book.fullName = "The full name";
        book.text = "<html><head></head><body><p>Some text.</p></body></html>";
        book.exth = row.exth;
        test::TempFolder folder;
        const std::string path = folder.write(row.file, imageOf(book));
        auto state = makeReaderState();
        ASSERT_TRUE(openBook(*state, path));
        EXPECT_EQ(state->title.view(), row.title);
        const std::string name(row.file);
        // The state file's name is the book's name up to its dot, case kept, with ".qvn" added:
        // "Book.Prc" gives "Book.qvn".
        EXPECT_EQ(state->statePath.view(), folder.file(name.substr(0, name.find('.')) + ".qvn"));
        closeBook(*state);
        EXPECT_TRUE(std::filesystem::exists(folder.file(name.substr(0, name.find('.')) + ".qvn")));
    }
}

TEST(MobiBook, PicturesCountFromTheFirstImageRecord) {
    test::TempFolder folder;
    auto state = makeReaderState();
    ASSERT_TRUE(openBook(*state, copyOf(folder, "pictures_kf7.mobi")));
    // The expected sizes belong to this column. At 290 pixels wide, 320x200 becomes 200 * 290 /
    // 320 = 181.25 high, cut to 181; the two smaller pictures fit and keep their size.
    state->columnWidth = 300;
    state->columnBottom = 400;
    struct Row {
        int32_t recindex;
        int32_t width, height;
    };
    // 320x200 is scaled down to the column's 290, keeping its shape.
    const Row rows[] = {{1, 120, 80}, {2, 290, 181}, {3, 64, 64}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.recindex);
        int32_t width = 0;
        int32_t height = 0;
        ASSERT_TRUE(imageSize(*state, pictureRecordValue(*state, row.recindex), pictureArea(*state),
                              width, height));
        EXPECT_EQ(width, row.width);
        EXPECT_EQ(height, row.height);
    }
    int32_t width = 0;
    int32_t height = 0;
    // Numbers count from 1, so 4 is the record right after the three pictures. It exists but holds
    // no picture, while 400 below is far past them; both must fail rather than give a size.
    EXPECT_FALSE(imageSize(*state, pictureRecordValue(*state, 4), pictureArea(*state), width,
                           height)); // the FLIS record
    EXPECT_FALSE(
        imageSize(*state, pictureRecordValue(*state, 400), pictureArea(*state), width, height));
    closeBook(*state);
}

TEST(MobiBook, TheHeaderNamesTheBooksEncoding) {
    struct Row {
        uint32_t encoding;
        int16_t charsetCode;
        BookEncoding expected;
    };
    // The first two rows take the header's word. In the third a charset code held in the state
    // overrides the header's UTF-8 and counts as chosen; in the fourth highByteCharsetCode sets
    // the declaration aside and leaves a default BookEncoding.
    const Row rows[] = {
        {65001, 0, {TextEncoding::Utf8, EncodingSource::Declared}},
        {1252, 0, {TextEncoding::Windows1252, EncodingSource::Declared}},
        {65001,
         charsetCodeFor(TextEncoding::Windows1251),
         {TextEncoding::Windows1251, EncodingSource::Chosen}},
        {65001, highByteCharsetCode, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.encoding);
        MobiBook book;
        // Plain ASCII: nothing but the header could tell the encoding.
        book.text = "<html><head></head><body>plain words</body></html>";
        book.textEncoding = row.encoding;
        test::TempBook file(imageOf(book), ".mobi");
        auto state = makeReaderState();
        ASSERT_TRUE(test::openContainerAt(*state, file.path()));
        // Set after opening and before the decision, which is made here from the header's encoding
        // and this code.
        state->charsetCode = row.charsetCode;
        EXPECT_EQ(decideBookEncoding(*state, state->charsetCode), row.expected);
    }
}
