// The KF8 part of a book: the reading-order map from skeleton and fragment
// tables (made in the test), and the real KF8 books of tests/data, whose
// parts must give the text that libmobi's reconstruction gives
// (tests/data/kf8/parts.json), read record by record.

#include "reader_state.hpp"
#include "store/kf8_book.hpp"
#include "support/book_builder.hpp"
#include "support/json_reader.hpp"
#include "support/temp_folder.hpp"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace palmleaf;

namespace {

// The text of every part of a map over flow, in reading order.
std::vector<std::string> partsOf(const Kf8ReadingOrder& order, const std::string& flow) {
    // Checks with EXPECT rather than ASSERT, because an ASSERT can only be used in a function that
    // returns void.
    std::vector<std::string> parts;
    for (const Kf8Part& part : order.parts()) {
        std::string text;
        uint32_t at = part.readingStart;
        for (const Kf8Piece& piece : order.pieces(part)) {
            // Pieces must follow each other without gap or overlap in reading order, though their
            // places in the flow jump between skeleton and fragments.
            EXPECT_EQ(piece.readingStart, at);
            at += piece.length;
            text += flow.substr(piece.textStart, piece.length);
        }
        EXPECT_EQ(text.size(), part.length);
        parts.push_back(text);
    }
    return parts;
}

} // namespace

TEST(Kf8ReadingOrder, FragmentsGoIntoTheirSkeletons) {
    struct Case {
        const char* name;
        std::string flow;
        // Each is start in the flow, length and number of fragments. A skeleton's fragments lie
        // right behind it in the flow, so {0, 7, 1} in "<p></p>hi" is "<p></p>" followed by one
        // fragment, "hi".
        std::vector<Kf8Skeleton> skeletons;
        // Each is insert position and length. The position counts what was inserted before it: in
        // "inside the one before", "<i></i>" goes in at 3, which makes "<d><i></i></d>", and "x"
        // at 6 then falls between the i tags.
        std::vector<Kf8Fragment> fragments;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"one fragment in the middle", "<p></p>hi", {{0, 7, 1}}, {{3, 2}}, {"<p>hi</p>"}},
        {"at the start and the end", "<b/>AZ", {{0, 4, 2}}, {{0, 1}, {5, 1}}, {"A<b/>Z"}},
        {"one after the other",
         "<body></body>onetwo",
         {{0, 13, 2}},
         {{6, 3}, {9, 3}},
         {"<body>onetwo</body>"}},
        {"inside the one before",
         "<d></d><i></i>x",
         {{0, 7, 2}},
         {{3, 7}, {6, 1}},
         {"<d><i>x</i></d>"}},
        {"two parts, the second counted from its skeleton",
         "<a></a>1<b></b>2",
         {{0, 7, 1}, {8, 7, 1}},
         {{3, 1}, {11, 1}},
         {"<a>1</a>", "<b>2</b>"}},
        {"a skeleton without fragments", "<x/>", {{0, 4, 0}}, {}, {"<x/>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kf8ReadingOrder order;
        ASSERT_EQ(order.build(c.skeletons, c.fragments, 0, static_cast<uint32_t>(c.flow.size())),
                  Kf8MapFault::None);
        EXPECT_EQ(partsOf(order, c.flow), c.parts);
        uint32_t total = 0;
        for (const std::string& part : c.parts) {
            total += static_cast<uint32_t>(part.size());
        }
        // Reading order neither loses nor repeats a byte, so its length is the sum of its parts.
        EXPECT_EQ(order.length(), total);
    }
}

TEST(Kf8ReadingOrder, PositionsLeadToPartsPiecesAndFragments) {
    const std::string flow = "<a></a>1<b></b>22";
    Kf8ReadingOrder order;
    // The flow starts at 100 in the book's text, which moves every textStart but no reading
    // position; those count from 0.
    ASSERT_EQ(order.build(std::vector<Kf8Skeleton>{{0, 7, 1}, {8, 7, 1}},
                          std::vector<Kf8Fragment>{{3, 1}, {11, 2}}, 100, 17),
              Kf8MapFault::None);
    // Parts "<a>1</a>" (0-7) and "<b>22</b>" (8-16).
    EXPECT_EQ(order.partAt(0), 0u);
    EXPECT_EQ(order.partAt(7), 0u);
    EXPECT_EQ(order.partAt(8), 1u);
    EXPECT_EQ(order.partAt(16), 1u);
    // The parts are 8 and 9 bytes long, so 16 is the last position and 17 belongs to no part.
    EXPECT_EQ(order.partAt(17), std::nullopt);
    // Position 12 is the second byte of "22"; the piece found still reports its own start, 11.
    const Kf8Piece* piece = order.pieceAt(order.parts()[1], 12);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->textStart, 100u + 15); // the fragment "22", after the flow's start
    EXPECT_EQ(piece->readingStart, 11u);
    // Fragment number, then offset in it: fragment 1 begins at 11, so offset 1 gives 12. Offset 7
    // would give 18, past the end at 17, and there is no fragment 2.
    EXPECT_EQ(order.fragmentPosition(1, 1), 12u);
    EXPECT_EQ(order.fragmentPosition(0, 0), 3u);
    EXPECT_EQ(order.fragmentPosition(1, 7), std::nullopt); // past its part
    EXPECT_EQ(order.fragmentPosition(2, 0), std::nullopt);
}

TEST(Kf8ReadingOrder, DamagedTablesGiveTheirFault) {
    struct Case {
        const char* name;
        std::vector<Kf8Skeleton> skeletons;
        std::vector<Kf8Fragment> fragments;
        Kf8MapFault fault;
    };
    // Positions are checked against the flow's 20 bytes and the part built so far. In the second
    // case the first part takes 4 skeleton bytes and 4 fragment bytes, so a skeleton at 5 starts
    // before its end at 8.
    const Case cases[] = {
        {"a skeleton past the flow", {{0, 40, 0}}, {}, Kf8MapFault::SkeletonOutside},
        {"a skeleton before the last part's end",
         {{0, 4, 1}, {5, 2, 0}},
         {{2, 4}},
         Kf8MapFault::SkeletonOutside},
        {"more fragments than the table", {{0, 4, 3}}, {{0, 1}}, Kf8MapFault::FragmentCount},
        {"inserted before its skeleton", {{4, 2, 1}}, {{3, 1}}, Kf8MapFault::InsertOutside},
        {"inserted past its part", {{0, 4, 1}}, {{5, 1}}, Kf8MapFault::InsertOutside},
        {"a fragment past the flow", {{0, 4, 1}}, {{2, 30}}, Kf8MapFault::FragmentOutside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kf8ReadingOrder order;
        EXPECT_EQ(order.build(c.skeletons, c.fragments, 0, 20), c.fault);
        // A refused map must be left empty, with no parts from before the fault.
        EXPECT_TRUE(order.parts().empty());
        EXPECT_EQ(order.length(), 0u);
    }
}

namespace {

std::string dataPath(const std::string& relative) {
    return std::string(PALMLEAF_TEST_DATA) + "/" + relative;
}

const test::JsonValue& referenceBooks() {
    // Static, so the file is parsed once and the reference returned outlives the call.
    static const test::JsonValue reference = [] {
        test::JsonValue value;
        test::parseJson(test::readWholeFile(dataPath("kf8/parts.json")), value);
        return value;
    }();
    return reference["books"];
}

// The part's text with every tag removed, as parts.json hashes it.
std::string withoutTags(const std::string& text) {
    std::string out;
    bool inTag = false;
    for (const char c : text) {
        if (c == '<') {
            inTag = true;
        } else if (c == '>' && inTag) {
            // Only a ">" that ends a tag is dropped; one in the text is kept, so "a<b>c>d" gives
            // "ac>d".
            inTag = false;
        } else if (!inTag) {
            out += c;
        }
    }
    return out;
}

std::string fnv1a64(const std::string& bytes) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        // FNV-1a: xor first, then multiply, wrapping at 64 bits. Without the cast a byte above
        // 0x7f could be sign-extended where char is signed and change the upper bits.
        hash = (hash ^ static_cast<uint8_t>(c)) * 0x100000001b3ull;
    }
    // Sixteen digits and the closing null; the zero padding keeps the width fixed for the
    // comparison as text.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

struct OpenKf8 {
    std::unique_ptr<ReaderState> state = makeReaderState();
    Kf8Book book;
    Kf8TextReader reader;

    // Each step runs only if the one before succeeded, and the first failure is the result, so a
    // test sees the reason of the step that refused the book.
    OpenResult open(const std::string& path) {
        OpenResult result = openBookFile(*state, path.c_str());
        if (result) {
            result = checkDatabaseHeader(*state);
        }
        return result ? openKf8Book(*state, book) : result;
    }
    std::string read(uint32_t start, uint32_t length) {
        std::string text(length, '\0');
        // The reader returns how many bytes it wrote, and the string is cut to that; a read past
        // the end so comes back short or empty.
        text.resize(reader.readReadingOrder(
            *state, book, start, {reinterpret_cast<uint8_t*>(text.data()), text.size()}));
        return text;
    }
};

} // namespace

TEST(Kf8Book, PartsGiveTheReferenceText) {
    ASSERT_EQ(referenceBooks().size(), 6u);
    for (const test::JsonValue& reference : referenceBooks().items) {
        SCOPED_TRACE(reference["file"].text);
        OpenKf8 kf8;
        ASSERT_TRUE(kf8.open(dataPath(reference["file"].text)));
        const bool hybrid = reference["layout"].text == "hybrid";
        EXPECT_EQ(kf8.book.layout, hybrid ? Kf8Layout::Hybrid : Kf8Layout::Kf8Only);
        EXPECT_EQ(kf8.book.record0 > 0, hybrid);
        // Flow 0 is the XHTML; the converter writes its stylesheets after it.
        ASSERT_GE(kf8.book.flows.count(), 2u);
        EXPECT_EQ(kf8.book.flows[0].start, 0u);
        const test::JsonValue& parts = reference["parts"];
        const std::span<const Kf8Part> ours = kf8.book.order.parts();
        // The loop below indexes both lists by the same number, so the test stops here if the
        // counts differ.
        ASSERT_EQ(ours.size(), parts.size());
        uint32_t expectedStart = 0;
        for (std::size_t i = 0; i < ours.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(ours[i].readingStart, expectedStart);
            expectedStart += ours[i].length;
            const std::string text = withoutTags(kf8.read(ours[i].readingStart, ours[i].length));
            // Each reference entry holds the length and the hash of the part's text without tags,
            // so a difference inside a tag is not noticed here.
            EXPECT_EQ(static_cast<long long>(text.size()), parts[i][0].integer());
            EXPECT_EQ(fnv1a64(text), parts[i][1].text);
        }
        EXPECT_EQ(kf8.book.order.length(), expectedStart);
    }
}

TEST(Kf8Book, ReadingAcrossPartsAndRecordsInOneRead) {
    OpenKf8 kf8;
    ASSERT_TRUE(kf8.open(dataPath("kf8/gdisk_kf8.azw3")));
    const std::span<const Kf8Part> parts = kf8.book.order.parts();
    // Parts one by one until they span a few records.
    std::string byParts;
    for (std::size_t i = 0; i < parts.size() && byParts.size() < 3 * maxRecordText; ++i) {
        byParts += kf8.read(parts[i].readingStart, parts[i].length);
    }
    // A fresh reader, so the read decodes its records afresh.
    OpenKf8 whole;
    ASSERT_TRUE(whole.open(dataPath("kf8/gdisk_kf8.azw3")));
    EXPECT_EQ(whole.read(0, static_cast<uint32_t>(byParts.size())), byParts);
    // The loop above also ends when the parts run out; this makes sure that the single read really
    // crossed several records.
    ASSERT_GE(byParts.size(), 3u * maxRecordText);
    // A range in the middle, then past the end of reading order.
    EXPECT_EQ(whole.read(5000, 300), byParts.substr(5000, 300));
    const uint32_t end = kf8.book.order.length();
    EXPECT_EQ(kf8.read(end - 10, 100).size(), 10u);
    EXPECT_EQ(kf8.read(end, 100), "");
}

TEST(Kf8Book, BooksWithoutASoundKf8PartAreRefusedWithTheirReason) {
    OpenKf8 kf7;
    const OpenResult noKf8 = kf7.open(dataPath("mobi/optipng_guide_kf7.mobi"));
    EXPECT_EQ(noKf8.kind, OpenKind::DamagedHeader);
    EXPECT_EQ(noKf8.detail, "the book has no KF8 part");

    // Damaged copies of a KF8-only and a hybrid book: one record's
    // identifying bytes overwritten.
    const std::vector<uint8_t> gdisk = test::readFileBytes(dataPath("kf8/gdisk_kf8.azw3"));
    const std::vector<uint8_t> hybrid = test::readFileBytes(dataPath("kf8/expat_hybrid.mobi"));
    // The undamaged copies must open, so that a refusal below can only come from the changed byte;
    // they also tell which records to damage.
    OpenKf8 sound;
    ASSERT_TRUE(sound.open(dataPath("kf8/gdisk_kf8.azw3")));
    OpenKf8 soundHybrid;
    ASSERT_TRUE(soundHybrid.open(dataPath("kf8/expat_hybrid.mobi")));
    // A Palm database has a 78-byte header, then 8 bytes for each record, the first four being its
    // offset, high byte first. Widening to size_t before the shift keeps a high top byte from
    // overflowing int.
    const auto recordOffset = [](const std::vector<uint8_t>& bytes, uint32_t record) {
        const uint8_t* entry = bytes.data() + 78 + 8 * record;
        return std::size_t{entry[0]} << 24 | std::size_t{entry[1]} << 16 |
               std::size_t{entry[2]} << 8 | entry[3];
    };
    const Kf8Fields& fields = sound.book.fields;
    struct Case {
        const char* name;
        const std::vector<uint8_t>& book;
        uint32_t record;
        std::size_t at; // in the record
        const char* detail;
    };
    const Case cases[] = {
        {"FDST", gdisk, fields.fdstRecord, 0, "its FDST record is missing"},
        {"skeleton index", gdisk, fields.skeletonIndex, 0, "skeleton index: a damaged INDX header"},
        {"fragment entries", gdisk, fields.fragmentIndex + 1, 0,
         "fragment index: a damaged INDX header"},
        {"boundary", hybrid, soundHybrid.book.record0 - 1, 0, "its KF8 boundary is missing"},
        {"KF8 record 0", hybrid, soundHybrid.book.record0, 16, // its MOBI ident
         "its KF8 record 0 holds no KF8 header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, so each case starts from the undamaged book and has one fault only.
        std::vector<uint8_t> bytes = c.book;
        // Flipping 0x20 changes the case of an ASCII letter, "FDST" to "fDST" for example. No size
        // or offset changes, so only the check of that identifier can fail.
        bytes[recordOffset(bytes, c.record) + c.at] ^= 0x20;
        test::TempBook book(bytes, ".azw3");
        OpenKf8 damaged;
        const OpenResult result = damaged.open(book.path());
        EXPECT_EQ(result.kind, OpenKind::DamagedHeader);
        // The kind is the same for every case; only the detail shows that the intended check
        // refused the book.
        EXPECT_EQ(result.detail, c.detail);
    }
}
