// Where a jump may begin a page: the start of the word or tag that holds a
// position, and the first start at or after it, for PalmDOC text and HTML,
// inside words, tags and gaps, at the lower bound, past the text, and in a
// run longer than any token.

#include "layout/word_start.hpp"
#include "reader_state.hpp"
#include "support/scan_book.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace palmleaf {
namespace {

using test::ScanBook;

struct Row {
    DocumentKind kind;
    std::string text;
    int32_t at;     // offset in record 0, or -1 for the position past the text
    int32_t before; // wordStartAtOrBefore's offset, -1 for no position
    int32_t after;  // wordStartAtOrAfter's offset, -1 for no position
    bool start;     // isWordStart
};

BookPosition offset(int32_t at) {
    return at < 0 ? noPosition() : BookPosition{0, at};
}

std::string text(BookPosition p) {
    return std::to_string(p.record) + ":" + std::to_string(p.offset);
}

TEST(WordStart, JumpsLandAtTheStartOfAWordOrTag) {
    constexpr auto P = DocumentKind::PalmDoc;
    constexpr auto H = DocumentKind::Html;
    const std::string longRun = std::string(700, 'x') + " y";
    const std::vector<Row> rows = {
        // In a word, at its start, in the gap after it.
        {P, "attach the following", 5, 0, 7, false},
        {P, "attach the following", 0, 0, 0, true},
        {P, "attach the following", 7, 7, 7, true},
        {P, "attach the following", 6, 7, 7, false},
        // After a line end; the last word of the text has no start after it.
        {P, "one\ntwo", 5, 4, -1, false},
        {P, "one\r\ntwo three", 7, 5, 9, false},
        // A tab does not end a PalmDOC word.
        {P, "a\tb c", 2, 0, 4, false},
        // HTML: a tag ends the word before it and text resumes after it.
        {H, "<p>attach the</p>", 5, 3, 10, false},
        {H, "<p>attach the</p>", 3, 3, 3, true},
        {H, "<p>attach the</p>", 12, 10, 13, false},
        // Inside a tag, after a blank inside it, and on that blank.
        {H, "<a href=x>word</a>", 4, 0, 10, false},
        {H, "<a href=x>word</a>", 3, 0, 10, false},
        {H, "<a  href>w", 2, 0, 9, false},
        {H, "<a href=x>word</a>", 10, 10, 10, true},
        {H, "<a href=x>word</a>", 14, 14, 14, true},
        {H, "<a href=x>word</a>", 16, 14, -1, false},
        // A run longer than the reach: the position itself going back; the
        // next start going forward.
        {P, longRun, 650, 650, 701, false},
        {H, longRun, 650, 650, 701, false},
        // Past the text.
        {P, "abc", -1, -1, -1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE((row.kind == H ? "html '" : "palmdoc '") + row.text.substr(0, 30) + "' at " +
                     std::to_string(row.at));
        ScanBook book(row.text, row.kind);
        ASSERT_TRUE(book.opened());
        ReaderState& state = book.state();
        const BookPosition p = row.at < 0 ? book.endOfText() : offset(row.at);
        EXPECT_EQ(text(wordStartAtOrBefore(state, p)), text(offset(row.before)));
        EXPECT_EQ(text(wordStartAtOrAfter(state, p)), text(offset(row.after)));
        EXPECT_EQ(isWordStart(state, p), row.start);
    }
}

TEST(WordStart, NothingLandsBeforeTheLowerBound) {
    ScanBook book("<html><body>first words of the body");
    ReaderState& state = book.state();
    state.lowerBound = {0, 12};
    for (int32_t at : {0, 3, 11, 12}) {
        SCOPED_TRACE(at);
        EXPECT_EQ(text(wordStartAtOrBefore(state, {0, at})), "0:12");
        EXPECT_EQ(text(wordStartAtOrAfter(state, {0, at})), "0:12");
        EXPECT_TRUE(isWordStart(state, {0, at}));
    }
    EXPECT_EQ(text(wordStartAtOrBefore(state, {0, 14})), "0:12");
    EXPECT_EQ(text(wordStartAtOrAfter(state, {0, 14})), "0:18");
}

// Across a record boundary the walk reads on into the next record and back.
TEST(WordStart, WordsAcrossRecordsAreWhole) {
    const std::string text4096 = std::string(4090, 'a') + " split" + "word rest";
    ScanBook book(text4096, DocumentKind::PalmDoc, true);
    ReaderState& state = book.state();
    ASSERT_EQ(state.textRecordCount, 2);
    // "splitword" begins at 4091 and runs into record 1.
    EXPECT_EQ(text(wordStartAtOrBefore(state, {1, 2})), "0:4091");
    EXPECT_EQ(text(wordStartAtOrAfter(state, {0, 4093})), "1:5");
    EXPECT_FALSE(isWordStart(state, {1, 0}));
    EXPECT_TRUE(isWordStart(state, {1, 5}));
}

} // namespace
} // namespace palmleaf
