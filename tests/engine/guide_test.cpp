#include "markup/guide.hpp"
#include "markup/scanner.hpp"
#include "markup/tag.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "support/json_reader.hpp"
#include "support/scan_book.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;
using palmleaf::test::ScanBook;

namespace {

struct GuideResult {
    BookPosition bodyStart;
    DocumentKind kind;
};

// Runs the scan as opening a book does: from the start of the text, with
// the book's kind as it was before.
GuideResult scan(ScanBook& book, DocumentKind before = DocumentKind::PalmDoc) {
    ReaderState& state = book.state();
    state.documentKind = before;
    setLowerBound(state, {0, 0});
    BookPosition start = scanGuide(state);
    return {start, state.documentKind};
}

std::string words(int n) {
    std::string text;
    for (int k = 0; k < n; ++k) {
        text += "w ";
    }
    return text;
}

} // namespace

TEST(GuideScan, PlainTextStaysPalmDocWithNothingFound) {
    ScanBook book("Just some plain words\nand a second line.\n");
    book.state().metadataPosition = {1, 1};
    const GuideResult result = scan(book);
    EXPECT_EQ(result.bodyStart, (BookPosition{0, 0}));
    EXPECT_EQ(result.kind, DocumentKind::PalmDoc);
    EXPECT_EQ(book.state().guideReferences.count(), 0);
    EXPECT_TRUE(isNoPosition(book.state().metadataPosition));
}

TEST(GuideScan, BodyTagAsTenthTokenGivesTheBodyStart) {
    const std::string head = "<html><head><title>Book</title><guide>"
                             "<reference type=\"toc\" title=\"Contents\" filepos=0000000200 />"
                             "</guide></head>";
    const std::string text = head + "<body>Text";
    ScanBook book(text);
    const GuideResult result = scan(book);
    EXPECT_EQ(result.kind, DocumentKind::Html);
    EXPECT_EQ(result.bodyStart, (BookPosition{0, static_cast<int32_t>(text.size() - 4)}));
    ASSERT_EQ(book.state().guideReferences.count(), 1);
    const GuideReference& reference = book.state().guideReferences[0];
    EXPECT_EQ(reference.type, "toc");
    EXPECT_EQ(reference.title, "Contents");
    EXPECT_EQ(reference.position, (BookPosition{0, 200}));
    EXPECT_EQ(findTableOfContents(book.state()), (BookPosition{0, 200}));
}

TEST(GuideScan, TheFirstTokenIsNotExamined) {
    // Only the opening body tag: it is the first token, so nothing is found.
    ScanBook alone("<body>hello <b>x</b>");
    GuideResult result = scan(alone);
    EXPECT_EQ(result.bodyStart, (BookPosition{0, 0}));
    EXPECT_EQ(result.kind, DocumentKind::PalmDoc);
    // An opening HTML tag among the next tokens still makes it HTML.
    ScanBook withHtml("<body>hello <html>x");
    result = scan(withHtml);
    EXPECT_EQ(result.bodyStart, (BookPosition{0, 0}));
    EXPECT_EQ(result.kind, DocumentKind::Html);
    // The first token is not collected either.
    ScanBook reference("<reference type=toc filepos=5>x");
    result = scan(reference);
    EXPECT_EQ(reference.state().guideReferences.count(), 0);
}

TEST(GuideScan, HtmlWithoutBodyAndClosingBodyTags) {
    ScanBook closing("x <html></body>abc");
    GuideResult result = scan(closing);
    EXPECT_EQ(result.kind, DocumentKind::Html);
    EXPECT_EQ(result.bodyStart, (BookPosition{0, 0}));
    // A closing HTML tag does not make it HTML; the kind before is kept.
    ScanBook closingHtml("x </html> y");
    EXPECT_EQ(scan(closingHtml, DocumentKind::PalmDoc).kind, DocumentKind::PalmDoc);
    EXPECT_EQ(scan(closingHtml, DocumentKind::Html).kind, DocumentKind::Html);
    // Body tags in any case; the first opening one counts.
    ScanBook later("x </body> <BODY class=a>y<body>z");
    result = scan(later);
    EXPECT_EQ(result.bodyStart, (BookPosition{0, 24}));
}

TEST(GuideScan, TheScanIsBoundedTo300Tokens) {
    // The body tag as token 300 is found; as token 301 it is not.
    ScanBook at300(words(299) + "<body>x");
    EXPECT_EQ(scan(at300).bodyStart, (BookPosition{0, 299 * 2 + 6}));
    ScanBook at301(words(300) + "<body>x");
    EXPECT_EQ(scan(at301).bodyStart, (BookPosition{0, 0}));
    EXPECT_EQ(at301.state().documentKind, DocumentKind::PalmDoc);
}

TEST(GuideScan, ReferencesAndMetadata) {
    const std::string text = "<html>"
                             "<reference type=\"TOC\" title=\"One\" filepos=0000004100>"
                             "</reference>"
                             "<Reference type=text title='Two' filepos=0>"
                             "<REFERENCE type=other title=Three>"
                             "<reference type=toc title=Five filepos=9>"
                             "<metadata filepos=\"77\"><metadata name=x>"
                             "<body>";
    ScanBook book(text);
    scan(book);
    const auto& references = book.state().guideReferences;
    ASSERT_EQ(references.count(), 4);
    EXPECT_EQ(references[0].type, "TOC");
    EXPECT_EQ(references[0].title, "One");
    EXPECT_EQ(references[0].position, (BookPosition{1, 4}));
    // A closing reference tag takes an entry of its own.
    EXPECT_TRUE(references[1].type.empty());
    EXPECT_TRUE(references[1].title.empty());
    EXPECT_TRUE(isNoPosition(references[1].position));
    EXPECT_EQ(references[2].title, "Two");
    EXPECT_TRUE(isNoPosition(references[2].position)) << "filepos 0";
    EXPECT_EQ(references[3].title, "Three");
    EXPECT_TRUE(isNoPosition(references[3].position)) << "no filepos";
    // TOC in capitals is found; the fifth reference was not recorded.
    EXPECT_EQ(findTableOfContents(book.state()), (BookPosition{1, 4}));
    // The last metadata tag has no filepos.
    EXPECT_TRUE(isNoPosition(book.state().metadataPosition));
}

TEST(GuideScan, MetadataPositionAndNoTableOfContents) {
    ScanBook book("<html><metadata filepos=12 /><reference type=text filepos=3><body>");
    scan(book);
    EXPECT_EQ(book.state().metadataPosition, (BookPosition{0, 12}));
    EXPECT_TRUE(isNoPosition(findTableOfContents(book.state())));
}

TEST(GuideScan, ScanningPastTheEndOfTheTextFindsNothing) {
    ScanBook book("x <html>");
    const GuideResult result = scan(book);
    EXPECT_EQ(result.kind, DocumentKind::Html);
    EXPECT_EQ(result.bodyStart, (BookPosition{0, 0}));
}

// The fixture books against MANIFEST.json: for the HTML ones the body start,
// the guide references and the body tag's place among the tokens; the plain
// ones stay PalmDOC with nothing found.
TEST(GuideScan, FixtureBooksGiveTheManifestsBodyStartAndGuide) {
    test::JsonValue manifest;
    ASSERT_TRUE(test::parseJson(
        test::readWholeFile(std::string(PALMLEAF_TEST_DATA) + "/MANIFEST.json"), manifest));
    int htmlBooks = 0;
    for (const test::JsonValue& book : manifest["books"].items) {
        const std::string file = book["file"].text;
        SCOPED_TRACE(file);
        auto state = makeReaderState();
        ASSERT_TRUE(test::openContainerAt(*state, std::string(PALMLEAF_TEST_DATA) + "/" + file));
        const BookPosition bodyStart = scanGuide(*state);
        const test::JsonValue& html = book["html"];
        if (html.isNull()) {
            EXPECT_EQ(bodyStart, (BookPosition{0, 0}));
            EXPECT_EQ(state->documentKind, DocumentKind::PalmDoc);
            EXPECT_EQ(state->guideReferences.count(), 0);
            continue;
        }
        ++htmlBooks;
        EXPECT_EQ(state->documentKind, DocumentKind::Html);
        EXPECT_EQ(linearOffset(*state, bodyStart.record, bodyStart.offset),
                  html["body_start_offset"].integer());
        const test::JsonValue& references = html["guide_references"];
        ASSERT_EQ(state->guideReferences.count(), static_cast<int>(references.size()));
        for (std::size_t k = 0; k < references.size(); ++k) {
            const GuideReference& got = state->guideReferences[static_cast<std::ptrdiff_t>(k)];
            EXPECT_EQ(got.type, references[k]["type"].text);
            EXPECT_EQ(got.title, references[k]["title"].text);
            EXPECT_EQ(got.position,
                      positionFromLinear(*state,
                                         static_cast<int32_t>(references[k]["filepos"].integer())));
        }
        EXPECT_TRUE(isNoPosition(state->metadataPosition));
        EXPECT_EQ(findTableOfContents(*state), state->guideReferences[0].position);

        // The body tag is the manifest's token number, counted from the start.
        setCursor(*state, {0, 0});
        Token token;
        std::vector<std::string> tokens;
        for (long long n = 0; n < html["body_tag_token_number"].integer(); ++n) {
            ASSERT_TRUE(scanForward(*state, token));
            tokens.emplace_back(token.view());
        }
        EXPECT_EQ(tokens.front(), html["first_token"].text);
        EXPECT_EQ(tokens.back().substr(0, 5), "<body");
        EXPECT_EQ(getCursor(*state), bodyStart);
    }
    EXPECT_EQ(htmlBooks, 3);
}
