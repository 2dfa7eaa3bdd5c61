/*
 * Checks what happens to markup tokens between scanning and layout: how link, image and script
 * tags are rewritten or skipped, and what size a token then gets. A token is either built by hand
 * from a literal or scanned from a small temporary book. It is parsed into the state's currentTag,
 * passed to handleSpecialTag and, in the measuring tests, to measureToken. That order matters,
 * since the handler may replace the token's text and the measurement works on the result. Most
 * tests are tables of cases run against one shared reader state, so whatever a case depends on is
 * set again before it.
 */
#include "base/layout_snapshot.hpp"
#include "layout/token_measuring.hpp"
#include "markup/scanner.hpp"
#include "markup/special.hpp"
#include "markup/tag.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "support/bmp_builder.hpp"
#include "support/book_builder.hpp"
#include "support/fake_surface.hpp"
#include "surface/drawing_surface.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;
using palmleaf::test::BookBuilder;
using palmleaf::test::TempBook;

namespace {

// Builds a token as if scanned: a leading "<" makes it markup, anything else, the empty string
// included, makes it text. Only the kind, the length and the bytes are set; width and height keep
// the defaults of Token, so tests that check them preset their own values.
Token markupToken(std::string_view text) {
    Token token;
    token.isText = text.empty() || text[0] != '<' ? 1 : 0;
    token.length = static_cast<int16_t>(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        token.text[static_cast<std::ptrdiff_t>(i)] = text[i];
    }
    return token;
}

// An HTML book opened as far as scanning needs.
struct HtmlBook {
    // The constructor only records whether opening worked, because a fatal gtest assertion cannot
    // be used in a constructor. Tests must assert on opened before they scan.
    explicit HtmlBook(std::string_view text) : file(BookBuilder().text(text)) {
        state = makeReaderState();
        opened = palmleaf::test::openContainerAt(*state, file.path());
        state->bookPath.assign(file.path());
        // The kind selects the scanner, and HTML is needed here for tags to come out as single
        // tokens.
        state->documentKind = DocumentKind::Html;
    }
    // The texts of the tokens scanned forward from the cursor to the end.
    std::vector<std::string> restForward() {
        std::vector<std::string> texts;
        Token token;
        while (scanForward(*state, token)) {
            texts.emplace_back(token.view());
        }
        // The scan that meets the end returns false but may still have delivered a last token.
        // With "two three" left, "two" comes from the loop and "three" from this check.
        if (token.length > 0) {
            texts.emplace_back(token.view());
        }
        return texts;
    }
    // Unlike the forward reader, this one drops a token delivered by the scan that meets the lower
    // bound. The backward texts therefore begin with a sacrificial "x": in "x zero one", the words
    // "one" and "zero" are each preceded by a blank and are returned, while "x" at the bound is
    // not.
    std::vector<std::string> restBackward() {
        std::vector<std::string> texts;
        Token token;
        while (scanBackward(*state, token)) {
            texts.emplace_back(token.view());
        }
        return texts;
    }
    void moveToEnd() { palmleaf::test::readAllForward(*state); }

    // Declared before state, so it exists when the constructor asks for its path, and it is
    // destroyed only after the state that opened it.
    TempBook file;
    std::unique_ptr<ReaderState> state;
    bool opened = false;
};

} // namespace

// Two rewrites are checked. A link becomes NOTAG, in the token and in the tag name, and loses its
// attributes. An image becomes BUG in the token only, while the parsed tag stays IMG with its
// attributes intact.
TEST(SpecialTags, LinksWithoutAUsablePositionAndImagesThatCannotBeShownAreRewritten) {
    struct Case {
        std::string_view token;
        std::string_view result; // the token's text afterwards
        std::string_view tagName;
    };
    // An image survives on a recindex other than the exact XXXXX, or on a SRC together with an ALT
    // that begins with a letter. So alt="Rose" is kept, while alt="1 rose" and alt="" end as BUG.
    const Case cases[] = {
        {"<a filepos=XXXXXXXXXX>", "NOTAG", "NOTAG"},
        {"<A>", "NOTAG", "NOTAG"},
        {"<a name=here>", "NOTAG", "NOTAG"},
        {"<a filepos=0000001234>", "<a filepos=0000001234>", "A"},
        {"<a filepos=xxxxxxxxxx>", "<a filepos=xxxxxxxxxx>", "A"}, // the placeholder is exact
        {"</a>", "</a>", "A"},
        {"<img src=\"x.gif\">", "BUG", "IMG"},
        {"<img src=x.gif alt=\"Rose\">", "<img src=x.gif alt=\"Rose\">", "IMG"},
        {"<img src=x.gif alt=\"1 rose\">", "BUG", "IMG"},
        {"<img src=x.gif alt=\"\">", "BUG", "IMG"},
        {"<img alt=Rose>", "BUG", "IMG"}, // no SRC at all
        {"<img recindex=\"00002\">", "<img recindex=\"00002\">", "IMG"},
        {"<img recindex=XXXXX src=a.gif>", "BUG", "IMG"},
        {"<img recindex=XXXXX src=a.gif alt=Rose>", "<img recindex=XXXXX src=a.gif alt=Rose>",
         "IMG"},
        {"<img recindex=xxxxx src=a.gif>", "<img recindex=xxxxx src=a.gif>", "IMG"},
        {"</img src=a.gif>", "</img src=a.gif>", "IMG"},
        {"<b>", "<b>", "B"},
    };
    auto state = makeReaderState();
    for (const Case& c : cases) {
        Token token = markupToken(c.token);
        // Nonzero sizes, so that the zeros expected after a BUG rewrite show that the handler
        // cleared them.
        token.width = 7;
        token.height = 7;
        parseTag(*state, token, state->currentTag);
        // Counted before the handler runs, since the handler may change the tag; only the NOTAG
        // rewrite is expected to bring the count to 0.
        int32_t attributes = state->currentTag.attributeCount;
        handleSpecialTag(*state, token, state->currentTag, ScanDirection::Forward);
        EXPECT_EQ(token.view(), c.result) << c.token;
        // A rewritten token stays markup although its new text no longer begins with "<";
        // otherwise NOTAG or BUG would pass for a word of the book.
        EXPECT_EQ(token.isText, 0) << c.token;
        EXPECT_EQ(state->currentTag.name.view(), c.tagName) << c.token;
        if (c.result == "NOTAG") {
            EXPECT_EQ(token.length, 5);
            EXPECT_EQ(state->currentTag.attributeCount, 0) << c.token;
        } else {
            EXPECT_EQ(state->currentTag.attributeCount, attributes) << c.token;
        }
        if (c.result == "BUG") {
            EXPECT_EQ(token.length, 3);
            EXPECT_EQ(token.width, 0);
            EXPECT_EQ(token.height, 0);
        }
    }
}

TEST(SpecialTags, ImageAltTextNeedsAnImgWhoseAltBeginsWithALetter) {
    struct Case {
        std::string_view token;
        bool ok;
        std::string_view text;
    };
    const Case cases[] = {
        {"<img src='a.bmp' alt='Small rose'>", true, "Small rose"},
        {"<IMG ALT=rose>", true, "rose"},
        {"<img alt='1 rose'>", false, ""},
        {"<img alt=''>", false, ""},
        {"<img src=a.gif>", false, ""},
        {"<img>", false, ""},
        {"<span alt=rose>", false, ""},
        {"rose", false, ""},
        {"BUG", false, ""},
    };
    auto state = makeReaderState();
    for (const Case& c : cases) {
        // The old content shows that a failed lookup empties the output instead of leaving the
        // previous text in it.
        FixedText<50> text("left over");
        EXPECT_EQ(imageAltText(*state, markupToken(c.token), text), c.ok) << c.token;
        EXPECT_EQ(text.view(), c.text) << c.token;
    }
    // It parses into currentTag.
    FixedText<50> text;
    // Callers lose whatever tag currentTag held before, so the tag must be parsed again if it is
    // still needed after this call.
    ASSERT_TRUE(imageAltText(*state, markupToken("<img alt=x src=y>"), text));
    EXPECT_EQ(state->currentTag.name.view(), "IMG");
    EXPECT_EQ(state->currentTag.attributeCount, 2);
}

namespace {

// Reads the SCRIPT tag that follows one word in the given direction
// (forward from the start, backward from the end) and handles it.
void handleScriptTag(HtmlBook& book, ScanDirection direction, std::string_view firstWord,
                     BookPosition& before) {
    const bool forward = direction == ScanDirection::Forward;
    if (!forward) {
        // Backward scans start at the cursor, so it has to be at the end of the text first.
        book.moveToEnd();
    }
    Token token;
    ASSERT_TRUE(forward ? scanForward(*book.state, token) : scanBackward(*book.state, token));
    ASSERT_EQ(token.view(), firstWord);
    ASSERT_TRUE(forward ? scanForward(*book.state, token) : scanBackward(*book.state, token));
    parseTag(*book.state, token, book.state->currentTag);
    ASSERT_EQ(book.state->currentTag.name.view(), "SCRIPT");
    // Taken after the tag is scanned but before it is handled, so a later comparison shows only
    // what the handler did to the cursor.
    before = getCursor(*book.state);
    handleSpecialTag(*book.state, token, book.state->currentTag, direction);
}

} // namespace

TEST(SpecialTags, ScriptsAreSkippedInTheReadingDirectionToTheirOtherTag) {
    struct Case {
        ScanDirection direction;
        std::string_view text;
        std::vector<std::string> rest; // read on in that direction after the tag is handled
    };
    // The rest is read with the bare scanner, without handling tags. That is why, in the case with
    // two scripts, the earlier one comes back as "</SCRIPT>", "a", "<SCRIPT>": only the script
    // next to "two" was skipped, and the skip stopped at the nearest opening tag.
    const Case cases[] = {
        // Forward, after the opening tag: up to the closing one.
        {ScanDirection::Forward, "one <SCRIPT>x = 1; y</SCRIPT> two three", {"two", "three"}},
        {ScanDirection::Forward, "one <script type=\"text/js\">x = 1;</script>two", {"two"}},
        {ScanDirection::Forward, "one <Script>x</sCRIPT> two", {"two"}},
        // An unclosed script swallows the rest.
        {ScanDirection::Forward, "one <SCRIPT>x = 1; y two", {}},
        {ScanDirection::Forward, "one <SCRIPT></SCRIPT>", {}},
        // Backward, after the closing tag: back to the opening one.
        {ScanDirection::Backward, "x zero one <SCRIPT>x = 1; y</SCRIPT> two", {"one", "zero"}},
        // An opening tag with attributes ends the backward skip too, as it
        // begins the forward one.
        {ScanDirection::Backward, "x zero one <script language=js>x</script> two", {"one", "zero"}},
        {ScanDirection::Backward,
         "x zero <SCRIPT>a</SCRIPT> one <script language=js>x</script> two",
         {"one", "</SCRIPT>", "a", "<SCRIPT>", "zero"}},
        // Without an opening tag the skip reaches the lower bound.
        {ScanDirection::Backward, "x zero one x</SCRIPT> two", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const bool forward = c.direction == ScanDirection::Forward;
        HtmlBook book(c.text);
        ASSERT_TRUE(book.opened);
        BookPosition before;
        // A fatal assertion inside the helper returns from the helper alone; this wrapper makes it
        // end the test as well, before a misplaced cursor is used.
        ASSERT_NO_FATAL_FAILURE(
            handleScriptTag(book, c.direction, forward ? "one" : "two", before));
        EXPECT_EQ(forward ? book.restForward() : book.restBackward(), c.rest);
    }
}

TEST(SpecialTags, AScriptTagReadAgainstItsSkipIsLeftAlone) {
    // A closing SCRIPT read forward, or an opening one read backward:
    // skipping against the reading direction would send the layout back
    // over the same text for ever.
    struct Case {
        ScanDirection direction;
        std::string_view text;
        std::vector<std::string> rest;
    };
    const Case cases[] = {
        {ScanDirection::Forward, "one </SCRIPT> two", {"two"}},
        {ScanDirection::Backward, "x zero <SCRIPT> two", {"zero"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const bool forward = c.direction == ScanDirection::Forward;
        HtmlBook book(c.text);
        ASSERT_TRUE(book.opened);
        BookPosition before;
        ASSERT_NO_FATAL_FAILURE(
            handleScriptTag(book, c.direction, forward ? "one" : "two", before));
        // Comparing the remaining tokens would not be enough: a cursor moved over just the blank
        // after the tag would still give the same words.
        EXPECT_EQ(getCursor(*book.state), before);
        EXPECT_EQ(forward ? book.restForward() : book.restBackward(), c.rest);
    }
}

// Measuring tokens on the fixed metrics: a 10-point font is 10 pixels high,
// every byte 5 pixels wide, and a word claims a line of 12 pixels.

namespace {

// The object flag is the state's pageHasObject after measuring, not a property of the token.
struct Measured {
    int16_t width;
    int16_t height;
    bool object;
};

// Runs one token through parsing, special handling and measuring, in that order. An image that
// cannot be shown has already become BUG when it is measured, which gives it size 0 by 0 and no
// object.
Measured measure(ReaderState& state, DrawingSurface& surface, std::string_view text) {
    Token token = markupToken(text);
    // Sentinel values: a result of 0 must have been written, not merely left over.
    token.width = 99;
    token.height = 99;
    // The state is shared by the cases, so the flag of an earlier picture would otherwise count
    // for the next token.
    state.pageHasObject = 0;
    parseTag(state, token, state.currentTag);
    handleSpecialTag(state, token, state.currentTag, ScanDirection::Forward);
    measureToken(state, surface, state.currentTag, token);
    return {token.width, token.height, state.pageHasObject != 0};
}

// Each test that calls this ends with releaseStyleFont on the same state and surface.
void selectTenPointFont(ReaderState& state, DrawingSurface& surface) {
    state.fontSize = 10;
    selectStyleFont(state, surface, LayoutSnapshot{});
}

} // namespace

TEST(MeasureToken, WordsAndTagsByTheirRules) {
    struct Case {
        std::string_view token;
        Measured expected;
    };
    // The numbers follow from the metrics and the column set below. "hello" is 5 bytes of 5
    // pixels, so 25 wide; a width of 50% is half of 300, so 150. The HR heights fit the value plus
    // the 10 pixel font: 40 + 10 = 50, and 10% of 200 plus 10 = 30. A number without % or pt gives
    // 0.
    const Case cases[] = {
        {"hello", {25, 12, false}},
        {"<P>", {12, 0, false}},
        {"<p>", {12, 0, false}},
        {"<P ALIGN=center>", {0, 0, false}},
        {"</P>", {0, 0, false}},
        {"<DT>", {-20, 0, false}},
        {"<BR>", {0, 10, false}},
        {"<br>", {0, 10, false}},
        {"<BR CLEAR=all>", {0, 0, false}},
        {"<HR width=50%>", {150, 0, false}},
        {"<HR width=\"50%\">", {150, 0, false}},
        {"<HR width=50>", {0, 0, false}},
        {"<HR width=50pt>", {50, 0, false}},
        {"<HR width=-14pt>", {-14, 0, false}},
        {"<HR width=3em>", {0, 0, false}},
        {"<HR width=abc%>", {0, 0, false}},
        {"<HR height=10%>", {0, 30, false}},
        {"<HR height=40pt>", {0, 50, false}},
        {"<HR width=99999999%>", {32767, 0, false}}, // saturated, never wrapped
        {"<HR width=-99999999pt>", {-32768, 0, false}},
        {"<IMG src=x.gif height=40pt>", {0, 0, false}}, // BUG: no picture, no text
        {"<IMG src=x.gif alt=Rose height=40pt>", {17, 17, true}},
        {"<IMG alt=Rose>", {0, 0, false}}, // no SRC: BUG
        {"<SOUND src=a.wav>", {17, 17, true}},
        {"<RECORD src=a>", {22, 22, true}},
        {"<INPUT name=go>", {26, 26, true}},
        {"<input>", {26, 26, true}},
        {"</SOUND>", {0, 0, false}},
        {"<!->", {0, 0, false}},
    };
    auto state = makeReaderState();
    // The percentage cases depend on these two values; changing either one changes the expected
    // sizes.
    state->columnWidth = 300;
    state->columnBottom = 200;
    palmleaf::test::FakeSurface surface;
    selectTenPointFont(*state, surface);
    for (const Case& c : cases) {
        Measured got = measure(*state, surface, c.token);
        EXPECT_EQ(got.width, c.expected.width) << c.token;
        EXPECT_EQ(got.height, c.expected.height) << c.token;
        EXPECT_EQ(got.object, c.expected.object) << c.token;
    }
    releaseStyleFont(*state, surface);
}

TEST(MeasureToken, PicturesStoredInTheBookByRecordIndexAndSourceCase) {
    // Ten text records, then a picture that is not a BMP and a 60 x 40 one.
    BookBuilder builder;
    // 10 * 4096 bytes fill exactly ten text records, so the extra records added next directly
    // follow the text and are numbered from recindex 1.
    builder.text(std::string(10 * 4096, 'a'));
    builder.extraRecord(std::vector<uint8_t>(100, 'x'));                            // recindex 1
    builder.extraRecord(palmleaf::test::makeBmp(palmleaf::test::bmpSpec(60, 40)));  // 2
    builder.extraRecord(palmleaf::test::makeBmp(palmleaf::test::bmpSpec(900, 40))); // 3
    TempBook file(builder);
    auto state = makeReaderState();
    ASSERT_TRUE(palmleaf::test::openContainerAt(*state, file.path()));
    // Guards the layout the cases rely on, so that a wrong record count fails here and not as a
    // puzzling picture size.
    ASSERT_EQ(state->textRecordCount, 10);
    state->bookPath.assign(file.path());
    state->columnWidth = 300;
    state->columnBottom = 200;
    palmleaf::test::FakeSurface surface;
    selectTenPointFont(*state, surface);
    struct Case {
        std::string_view token;
        Measured expected;
    };
    // The size comes from the stored picture, not from the tag: width=10pt height=10pt still gives
    // 60 by 40. The 900 pixel picture is cut to 290, which is 10 less than the column of 300, and
    // its height stays 40 without scaling. The same record under "pic.bmp" has no size, so the
    // case of the extension in SRC matters. Where no size is found, an ALT text gives the 17 by 17
    // object and its absence gives nothing.
    const Case cases[] = {
        {"<img recindex=\"00002\" src=\"pic.BMP\">", {60, 40, true}},
        {"<img recindex=2 src=PIC.BMP width=10pt height=10pt>", {60, 40, true}},
        {"<img recindex=3 src=a.BMP>", {290, 40, true}},     // limited to the column
        {"<img recindex=2 src=\"pic.bmp\">", {0, 0, false}}, // no size reader
        {"<img recindex=2 src=\"pic.bmp\" alt=\"Rose\">", {17, 17, true}},
        {"<img recindex=2>", {0, 0, false}},
        {"<img recindex=2 alt=Rose>", {17, 17, true}},
        {"<img recindex=1 src=pic.BMP>", {0, 0, false}}, // not a BMP record
        {"<img recindex=1 src=pic.BMP alt=Rose>", {17, 17, true}},
        {"<img recindex=9 src=pic.BMP alt=Rose>", {17, 17, true}}, // no such record
        {"<img recindex=XXXXX src=pic.BMP>", {0, 0, false}},       // unresolved: BUG
        {"<img recindex=-99999999999 src=pic.BMP>", {0, 0, false}},
        {"<img recindex=99999999999 src=pic.BMP>", {0, 0, false}},
    };
    for (const Case& c : cases) {
        Measured got = measure(*state, surface, c.token);
        EXPECT_EQ(got.width, c.expected.width) << c.token;
        EXPECT_EQ(got.height, c.expected.height) << c.token;
        EXPECT_EQ(got.object, c.expected.object) << c.token;
    }
    releaseStyleFont(*state, surface);
}
