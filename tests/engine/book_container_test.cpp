/*
 * Checks the path from PalmDOC bytes to readable text: decoding a record, opening a book, finding
 * its records and reading them. BookBuilder makes a small book, TempBook puts it at a path, and
 * openContainerAt fills the ReaderState that later loads, peeks and extent lookups share, so a
 * book must be opened before its records are asked for. What comes back is compared with an
 * independent source: hand-written streams, the text that was packed, or the built bytes
 * themselves. The compressor of bookwriter and the decoder are tested against each other.
 */
#include "bookwriter/palmdoc_compressor.hpp"
#include "reader_state.hpp"
#include "support/book_builder.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using namespace palmleaf;
using namespace palmleaf::test;

namespace {

// The range constructor turns each char into its unsigned byte, so '\xE9' becomes 0xE9 whether or
// not char is signed.
std::vector<uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// Decompression happens in place: the buffer goes in holding the packed bytes and comes out
// holding the text. It is therefore grown to maxRecordText first, but never cut below the input,
// because text that does not compress can pack to more bytes than it has. The packed size is
// passed separately, since the buffer's own size no longer tells it.
std::string decode(const std::vector<uint8_t>& input) {
    auto state = makeReaderState();
    std::vector<uint8_t> buffer = input;
    buffer.resize(std::max<size_t>(buffer.size(), maxRecordText));
    const int32_t length = decompressRecord(*state, buffer, static_cast<int32_t>(input.size()));
    return {buffer.begin(), buffer.begin() + length};
}

// The same length and seed give the same text on each run, as mt19937 is fully specified by the
// standard. The words repeat often, which gives the compressor pairs to find.
std::string prose(size_t length, unsigned seed = 1) {
    static const char* words[] = {"the",         "reader", "turns", "a",    "page", "of",
                                  "book",        "and",    "sees",  "Palm", "text", "records,",
                                  "compressed.", "\n",     "quite", "well"};
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < length) {
        text += words[random() % 16];
        text += ' ';
    }
    // The loop stops at or past the wanted length, so this cuts the last word to make the size
    // exact; record counts in the tests depend on that.
    text.resize(length);
    return text;
}

} // namespace

// A pair is two bytes, 10 and 11 bits marking the distance and 3 the length less 3. For 128, 10
// the second byte gives 10 >> 3 = 1 back and (10 & 7) + 3 = 5 bytes, so one "a" becomes six. A
// distance shorter than the length, as here, repeats bytes the pair itself has just written, so
// the copy must go byte by byte from the front.
TEST(DecompressRecord, DecodesEachKindOfControlByte) {
    struct Case {
        std::vector<uint8_t> input;
        std::string expected;
    };
    const Case cases[] = {
        {{97, 128, 10}, "aaaaaa"},                        // pair: distance 1, length 5
        {{193}, " A"},                                    // space + letter
        {{3, 200, 1, 2}, std::string("\xc8\x01\x02", 3)}, // literal run
        {{0, 9, 'x', 127}, std::string("\0\tx\x7f", 4)},  // bytes standing for themselves
        {{'a', 'b', 'c', 0x80, 0x1a}, "abcabcab"},        // pair: distance 3, length 5
        {{'a', 'b', 0x80, 0x17}, "abababababab"},         // distance 2, length 10
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.input), c.expected);
    }
}

// Text decoded before the bad element is kept and nothing of that element is: the run that
// promises 5 bytes with 2 left adds neither of them. A distance of 0 stops the output just as one
// that reaches before its start does.
TEST(DecompressRecord, EndsTheOutputWhereTheInputReachesOutside) {
    struct Case {
        std::vector<uint8_t> input;
        std::string expected;
    };
    const Case cases[] = {
        {{128, 8}, ""},              // distance 1 before any output
        {{'a', 'b', 128, 24}, "ab"}, // distance 3 with 2 bytes out
        {{'a', 128, 0}, "a"},        // distance 0
        {{'a', 5, 'x', 'y'}, "a"},   // literal run of 5 with 2 bytes left
        {{'a', 'b', 0x80}, "ab"},    // pair without its second byte
        {{}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.input), c.expected);
    }
}

// The 600 pairs would give 1 + 600 * 10 = 6001 bytes. After 409 of them 4091 bytes are out, so the
// limit falls inside the next pair, of which only 5 bytes may be written.
TEST(DecompressRecord, KeepsTheFirst4096BytesOfALongerRecord) {
    // 'z' then pairs of distance 1, length 10: far more than 4096 bytes.
    std::vector<uint8_t> input{'z'};
    for (int i = 0; i < 600; ++i) {
        input.push_back(0x80);
        input.push_back(0x0f);
    }
    EXPECT_EQ(decode(input), std::string(4096, 'z'));
}

// No text is longer than 4096 bytes, because decode keeps no more than that and a longer one could
// not come back whole.
TEST(PalmDocCompressor, RoundTripsEveryKindOfText) {
    std::string allBytes;
    for (int i = 0; i < 4096; ++i) {
        // As 7 is odd, i * 7 runs through all 256 byte values in each 256 steps, including those
        // that are control bytes in a packed stream and so must be put in literal runs.
        allBytes.push_back(static_cast<char>((i * 7) & 0xff));
    }
    std::mt19937 random(7);
    std::string noise;
    for (int i = 0; i < 4096; ++i) {
        noise.push_back(static_cast<char>(random()));
    }
    const std::string texts[] = {"",
                                 "a",
                                 "ab",
                                 " A",
                                 std::string(4096, ' '),
                                 std::string(4096, '\x90'),
                                 prose(4096),
                                 allBytes,
                                 noise,
                                 "abc abc abc \x01\x02 \x80"};
    for (const std::string& text : texts) {
        const auto packed = bookwriter::compressPalmDoc(bytesOf(text));
        EXPECT_EQ(decode(packed), text) << text.substr(0, 20);
    }
}

// A round trip would also succeed if the compressor only copied its input, so this looks at the
// packed stream itself for both ways of saving bytes.
TEST(PalmDocCompressor, UsesPairsAndSpaceLetterBytesOnProse) {
    const std::string text = prose(4096);
    const auto packed = bookwriter::compressPalmDoc(bytesOf(text));
    bool pair = false;
    bool spaceLetter = false;
    for (size_t i = 0; i < packed.size(); ++i) {
        if (packed[i] >= 1 && packed[i] <= 8) {
            // Steps over the data of a literal run, which could otherwise be taken for control
            // bytes. For a count of 3 this adds 3 and the loop's own step 1 more, landing on the
            // next control byte.
            i += packed[i];
        } else if (packed[i] >= 0x80 && packed[i] <= 0xbf) {
            pair = true;
            ++i;
        } else if (packed[i] >= 0xc0) {
            spaceLetter = true;
        }
    }
    EXPECT_TRUE(pair);
    EXPECT_TRUE(spaceLetter);
    // For 4096 bytes of prose the bound is 2730.
    EXPECT_LT(packed.size(), text.size() * 2 / 3);
}

// The 9192 bytes of text fill records of 4096, 4096 and 1000 bytes. With the header as record 0
// and the picture after the text, the last index is 4.
TEST(OpenContainer, ReadsTheHeaderAndTheDescriptionRecord) {
    for (bool compressed : {false, true}) {
        const std::string text = prose(4096 * 2 + 1000);
        BookBuilder builder;
        builder.title("A small book")
            .compressed(compressed)
            .text(text)
            .extraRecord(std::vector<uint8_t>(300, 1));
        TempBook book(builder);
        auto state = makeReaderState();
        ASSERT_TRUE(openContainerAt(*state, book.path()));
        EXPECT_EQ(state->title, "A small book");
        EXPECT_EQ(state->compressed, compressed);
        EXPECT_EQ(state->textRecordCount, 3);
        EXPECT_EQ(state->recordSize, 4096);
        EXPECT_EQ(state->lastRecordIndex, 4);
        // The last database record is the picture: its stored length.
        EXPECT_EQ(state->lastRecordLength, 300);
        EXPECT_EQ(readAllForward(*state), text);
        // Reading the text must leave this alone, since the last text record is not the last
        // record of the database here.
        EXPECT_EQ(state->lastRecordLength, 300);
    }
}

// The first two pairs differ from the accepted TEXt and REAd only in the case of one letter, so
// the comparison has to be exact.
TEST(OpenContainer, RefusesOtherTypesAndCreatorsWithoutChangingTheTitle) {
    const std::pair<const char*, const char*> cases[] = {
        {"TEXT", "REAd"}, {"TEXt", "READ"}, {"BOOK", "MOBI"}};
    for (auto [type, creator] : cases) {
        TempBook book(BookBuilder().type(type).creator(creator).text("hello"));
        auto state = makeReaderState();
        state->title.assign("kept");
        // Opening the file is a separate step here, so that the refusal below is known to come
        // from openContainer and not from a file that failed to open.
        ASSERT_TRUE(state->bookFile.openForReading(book.path().c_str()));
        EXPECT_FALSE(openContainer(*state));
        EXPECT_EQ(state->title, "kept");
    }
}

// Without a picture the last text record is also the last of the database, and loading it sets
// lastRecordLength to the length of its text.
TEST(OpenContainer, LastTextRecordRunsToTheEndOfTheFile) {
    for (bool compressed : {false, true}) {
        const std::string text = prose(4096 + 700, 3);
        TempBook book(BookBuilder().compressed(compressed).text(text));
        auto state = makeReaderState();
        ASSERT_TRUE(openContainerAt(*state, book.path()));
        // Taken before the load, which overwrites it: until then it is the length in the file, 700
        // for a stored record and something else for a packed one.
        const int32_t stored = state->lastRecordLength;
        ASSERT_TRUE(loadTextRecord(*state, 1));
        EXPECT_EQ(state->recordLength, 700);
        EXPECT_EQ(state->lastRecordLength, 700);
        EXPECT_EQ(stored == 700, !compressed);
    }
}

// The offsets kept from the record list at open give each record the
// extent the list gives it: inside the kept entries, at their edge (the
// last record kept, or its end not kept) and past them.
TEST(RecordExtent, KeptOffsetsGiveWhatTheListSays) {
    // With the header record these books hold 2, 7, 8, 9 and 13 records.
    for (int textRecords : {1, 6, 7, 8, 12}) {
        SCOPED_TRACE(textRecords);
        BookBuilder builder;
        for (int r = 0; r < textRecords; ++r) {
            // Each record is 37 bytes longer than the one before, so an extent taken from a
            // neighbouring record has the wrong length as well as the wrong start.
            builder.textRecord(std::string(100 + 37 * r, static_cast<char>('a' + r)));
        }
        const std::vector<uint8_t> bytes = builder.build();
        TempBook book(bytes);
        auto state = makeReaderState();
        ASSERT_TRUE(openContainerAt(*state, book.path()));
        // Goes one past the list at both ends, where the lookup must fail.
        for (int32_t record = -1; record <= state->lastRecordIndex + 1; ++record) {
            int64_t start = -1;
            int64_t end = -1;
            const bool found = recordExtent(*state, record, start, end);
            ASSERT_EQ(found, record >= 0 && record <= state->lastRecordIndex) << record;
            if (!found) {
                continue;
            }
            EXPECT_EQ(start, recordOffset(bytes, record)) << record;
            // The list holds only starts: a record ends where the next begins, and the last one at
            // the end of the file.
            EXPECT_EQ(end, record < state->lastRecordIndex
                               ? int64_t{recordOffset(bytes, record + 1)}
                               : static_cast<int64_t>(bytes.size()))
                << record;
        }
    }
}

// The extents of a run of records, read at once, are those recordExtent
// gives one by one, the last record's included; a run past the list is
// refused.
TEST(RecordExtent, ARunOfRecordsReadsAsEachAlone) {
    BookBuilder builder;
    for (int r = 0; r < 5; ++r) {
        builder.textRecord(std::string(100 + 37 * r, static_cast<char>('a' + r)));
    }
    TempBook book(builder.extraRecord({1, 2, 3}));
    auto state = makeReaderState();
    ASSERT_TRUE(openContainerAt(*state, book.path()));
    const int32_t records = state->lastRecordIndex + 1;
    for (int32_t first = 0; first < records; ++first) {
        // Tries each run that fits in the list, the empty one included, which must succeed.
        for (int32_t count = 0; first + count <= records; ++count) {
            std::vector<RecordExtent> extents(static_cast<std::size_t>(count));
            ASSERT_TRUE(readRecordExtents(*state, first, extents)) << first << " " << count;
            for (int32_t i = 0; i < count; ++i) {
                RecordExtent alone;
                ASSERT_TRUE(recordExtent(*state, first + i, alone.start, alone.end));
                EXPECT_EQ(extents[i].start, alone.start) << first + i;
                EXPECT_EQ(extents[i].end, alone.end) << first + i;
            }
        }
        // One extent more than the records left from first, so the run is refused even though its
        // beginning lies in the list.
        std::vector<RecordExtent> past(static_cast<std::size_t>(records - first + 1));
        EXPECT_FALSE(readRecordExtents(*state, first, past)) << first;
    }
    std::vector<RecordExtent> one(1);
    EXPECT_FALSE(readRecordExtents(*state, -1, one));
}

// A look at the starts of later records gives the bytes they begin with,
// whether the read of the first record took them along, a read of its own
// brought several, or one asks for more than was read along; the record
// held stays as it was loaded.
TEST(PeekTextRecord, GivesTheStartsOfRecordsWhateverTheReadTookAlong) {
    for (bool compressed : {false, true}) {
        // Against requests of 1024 and 2048 bytes, 300 is shorter than both, 2000 lies between
        // them and 4096 is longer than both.
        for (std::size_t length : {300u, 2000u, 4096u}) {
            for (int textRecords : {1, 2, 4, 6}) {
                for (std::size_t asked : {1024u, 2048u}) {
                    SCOPED_TRACE(::testing::Message()
                                 << (compressed ? "compressed " : "stored ") << textRecords
                                 << " records of " << length << ", " << asked << " asked");
                    BookBuilder builder;
                    builder.compressed(compressed);
                    std::vector<std::string> texts;
                    for (int r = 0; r < textRecords; ++r) {
                        // A seed of its own for each record makes the texts differ, so bytes taken
                        // from the wrong record show.
                        texts.push_back(prose(length, static_cast<unsigned>(r + 1)));
                        builder.textRecord(texts.back());
                    }
                    TempBook book(builder);
                    auto state = makeReaderState();
                    ASSERT_TRUE(openContainerAt(*state, book.path()));
                    PeekedBytes peeked;
                    ASSERT_TRUE(loadTextRecordReadingAhead(*state, 0, 3, 1024, peeked));
                    // Reads the state anew at each call, so the same check made after the peeks
                    // shows whether they touched the loaded record.
                    const auto held = [&] {
                        return std::string(state->recordBuffer.data(),
                                           state->recordBuffer.data() + state->recordLength);
                    };
                    EXPECT_EQ(held(), texts[0]);
                    std::vector<uint8_t> out(asked);
                    // In a row, as a sample takes them, then each with a read of its own.
                    for (bool inARow : {true, false}) {
                        // Runs two indexes past the last text record, where a peek gives -1.
                        for (int r = 1; r < textRecords + 2; ++r) {
                            PeekedBytes fresh;
                            // In a row, peeked is carried from one call to the next, together with
                            // the number of text records after r: with 4 of them, 2 at r = 1.
                            // Alone, fresh is empty at each call, so nothing read earlier can
                            // help.
                            const int32_t got =
                                inARow ? peekTextRecord(*state, r, out, peeked, textRecords - 1 - r)
                                       : peekTextRecord(*state, r, out, fresh);
                            if (r >= textRecords) {
                                EXPECT_EQ(got, -1) << r;
                                continue;
                            }
                            ASSERT_GE(got, 0) << r;
                            // A record shorter than the request comes back whole: 300 bytes for
                            // 1024 asked.
                            EXPECT_EQ(std::string(out.begin(), out.begin() + got),
                                      texts[r].substr(0, asked))
                                << r << (inARow ? " in a row" : " alone");
                        }
                    }
                    EXPECT_EQ(held(), texts[0]);
                }
            }
        }
    }
}

// Only the value 2 means compressed. These letters and the space stand for themselves in a packed
// stream too, so the flag, not the text read back, tells the two readings apart.
TEST(OpenContainer, ReadsCompressionValuesOtherThanTwoAsStored) {
    for (uint16_t value : {0, 1, 3, 0xffff}) {
        TempBook book(BookBuilder().compressionField(value).text("plain bytes"));
        auto state = makeReaderState();
        ASSERT_TRUE(openContainerAt(*state, book.path()));
        EXPECT_FALSE(state->compressed);
        EXPECT_EQ(readAllForward(*state), "plain bytes");
    }
}

// Offsets count from 1 as far as validity goes: 0 and negative ones give no position, while the
// entry keeps its name and value. Offset 4097 is 4096 + 1, so it becomes record 1, byte 1, and
// offset 1 becomes record 0, byte 1.
TEST(HeaderEntries, AreCappedMappedAndConverted) {
    BookBuilder builder;
    builder.text(prose(9000));
    builder.headerEntry("Smart \x91quotes\x92 \x93 \x94, dash \x96, dots \x85\x8a", 4097, -5);
    builder.headerEntry(std::string(50, 'n'), 0, 7);
    builder.headerEntry("negative", -20, 32767);
    builder.headerEntry("one", 1, 0);
    TempBook book(builder);
    auto state = makeReaderState();
    ASSERT_TRUE(openContainerAt(*state, book.path()));
    ASSERT_EQ(state->headerEntries.count(), 4);
    EXPECT_EQ(state->headerEntries[0].name, "Smart 'quotes' ' ', dash -, dots ..");
    EXPECT_EQ(state->headerEntries[0].position, (BookPosition{1, 1}));
    EXPECT_EQ(state->headerEntries[0].value, -5);
    EXPECT_EQ(state->headerEntries[1].name, std::string(50, 'n'));
    EXPECT_TRUE(isNoPosition(state->headerEntries[1].position));
    EXPECT_TRUE(isNoPosition(state->headerEntries[2].position));
    EXPECT_EQ(state->headerEntries[2].value, 32767);
    EXPECT_EQ(state->headerEntries[3].position, (BookPosition{0, 1}));
}

// The first 150 entries are kept, in order. From the second on, their offsets lie past the four
// bytes of text, which does not drop them from the count.
TEST(HeaderEntries, CountIsCappedAt150AndZeroGivesAnEmptyTable) {
    BookBuilder many;
    many.text("text");
    for (int i = 0; i < 200; ++i) {
        many.headerEntry("entry " + std::to_string(i), i * 10, static_cast<int16_t>(i));
    }
    TempBook manyBook(many);
    auto state = makeReaderState();
    ASSERT_TRUE(openContainerAt(*state, manyBook.path()));
    EXPECT_EQ(state->headerEntries.count(), 150);
    EXPECT_EQ(state->headerEntries[149].name, "entry 149");

    TempBook none(BookBuilder().text("still reads"));
    auto empty = makeReaderState();
    ASSERT_TRUE(openContainerAt(*empty, none.path()));
    EXPECT_EQ(empty->headerEntries.count(), 0);
    EXPECT_EQ(readAllForward(*empty), "still reads");
}

// Each code becomes a single byte, so a name keeps its length: 133 turns into one dot, not three.
TEST(MapNameCharacter, ReplacesFivePunctuationCodesOnly) {
    for (int c = 0; c < 256; ++c) {
        const uint8_t mapped = mapNameCharacter(static_cast<uint8_t>(c));
        switch (c) {
        case 133:
        case 138:
            EXPECT_EQ(mapped, '.');
            break;
        case 145:
        case 146:
        case 147:
        case 148:
            EXPECT_EQ(mapped, '\'');
            break;
        case 150:
            EXPECT_EQ(mapped, '-');
            break;
        default:
            EXPECT_EQ(mapped, c);
        }
    }
}

// Once the file is closed, a load must report failure, although the state still describes the
// book.
TEST(CloseBookFile, ClosesTheHandle) {
    TempBook book(BookBuilder().text("x"));
    auto state = makeReaderState();
    ASSERT_TRUE(openContainerAt(*state, book.path()));
    closeBookFile(*state);
    EXPECT_FALSE(state->bookFile.isOpen());
    EXPECT_FALSE(loadTextRecord(*state, 0));
}

// Whether a text's start is ASCII, told from the compressed bytes, is what
// decoding them and looking says: at limits around a high byte, where the
// decoder stops early, and for random streams.
TEST(PalmDocTextIsAscii, SaysWhatTheDecodedTextSays) {
    std::vector<std::vector<uint8_t>> inputs = {
        {'a', 2, 0xE9, 'b', 'c'},              // a literal run with a high byte at 1
        {'a', 'b', 128, 24, 1, 0xE9},          // distance 3 with 2 bytes out: stops first
        {'a', 3, 'x', 0xE9},                   // a run of 3 with 2 bytes left: stops
        {'a', 'b', 0x80},                      // a pair without its second byte
        {'a', 0x80, 0x0f, 0xC1, 1, 0x80, 'z'}, // pair, space-letter, then the high byte at 13
        {},
    };
    std::string text = prose(4096, 7);
    inputs.push_back(bookwriter::compressPalmDoc(bytesOf(text)));
    // Each place is matched by limits on both sides of it: a high byte at 700 is outside the first
    // 700 bytes and inside the first 701.
    for (std::size_t at : {0u, 700u, 1023u, 1024u, 4095u}) {
        std::string accented = text;
        accented[at] = '\xE9';
        inputs.push_back(bookwriter::compressPalmDoc(bytesOf(accented)));
    }
    std::mt19937 random(17);
    for (int n = 0; n < 300; ++n) {
        std::vector<uint8_t> bytes(random() % 64);
        for (uint8_t& byte : bytes) {
            // Mostly plain bytes and near pairs, so that the streams run on.
            const unsigned pick = random() % 8;
            // Half the bytes are letters, a quarter are arbitrary, and an eighth each are 0x80 and
            // the values 0 to 8. After 0x80 a pair reaches at most 31 bytes back, often within
            // what is already out: 0x80 and 'a' (97) mean distance 12, length 4.
            byte = static_cast<uint8_t>(pick < 4   ? 'a' + random() % 26
                                        : pick < 6 ? random() % 256
                                                   : (pick == 6 ? 0x80 : random() % 9));
        }
        inputs.push_back(bytes);
    }
    for (const std::vector<uint8_t>& input : inputs) {
        for (std::size_t limit :
             {0u, 1u, 2u, 3u, 5u, 13u, 14u, 15u, 40u, 699u, 700u, 701u, 1024u, 1025u, 4096u}) {
            // The size of out is the decoder's limit. At 0 nothing is decoded, and an empty start
            // counts as ASCII.
            std::vector<uint8_t> out(limit);
            const int32_t length = decodePalmDoc(input, out);
            const bool ascii =
                std::all_of(out.begin(), out.begin() + length, [](uint8_t b) { return b < 0x80; });
            EXPECT_EQ(palmDocTextIsAscii(input, limit), ascii)
                << "limit " << limit << ", " << input.size() << " bytes";
        }
    }
}
