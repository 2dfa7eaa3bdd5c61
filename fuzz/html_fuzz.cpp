// Markup text as outside input. The first byte chooses how the rest is
// stored: bits 0-1 the length of the text records (4096, 61, 7 or 1 bytes,
// so that short inputs still cross many record seams), bit 2 compressed
// records. The text is then scanned as HTML forward (each tag parsed, each
// table read with scanTable, each word divided with scanHtmlHyphenated) and
// backward, with the plain and the single-byte character set and, when the
// text has bytes above 127, as a UTF-8 book (whatever its bytes: invalid
// sequences are the point), and as PalmDOC text both ways.
//
// What must hold: every scan ends (each delivered token moves the cursor,
// so the count of tokens is bounded by the text's length), tokens, tags and
// tables stay inside their stated limits, and a divided word is a prefix of
// the word it re-read.

#include "markup/hyphenation.hpp"
#include "markup/scanner.hpp"
#include "markup/table_model.hpp"
#include "markup/tag.hpp"
#include "reader_state.hpp"
#include "store/book_encoding.hpp"
#include "store/text_cursor.hpp"
#include "support/book_builder.hpp"
#include "support/fake_surface.hpp"
#include "surface/drawing_surface.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace palmleaf;

constexpr std::size_t recordLengths[] = {4096, 61, 7, 1};

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

int64_t linear(BookPosition p) {
    return int64_t{p.record} * maxRecordText + p.offset;
}

void checkToken(const Token& token) {
    require(token.length >= 0 && token.length <= tokenCapacity);
    require(token.isText <= 1 && token.inComment <= 1);
}

void checkTag(const ReaderState& state) {
    const TagRecord& tag = state.currentTag;
    require(tag.name.size() <= static_cast<std::size_t>(tagNameLimit));
    require(tag.attributeCount >= 0 && tag.attributeCount <= attributeCapacity);
    for (int i = 0; i < tag.attributeCount; ++i) {
        require(tag.attributes[i].name.size() <= static_cast<std::size_t>(attributeNameLimit));
        require(tag.attributes[i].value.size() <= static_cast<std::size_t>(attributeValueLimit));
    }
}

// Divides the word that starts at tokenStart and ends at the cursor; the
// cursor is put back afterwards.
void divideWord(ReaderState& state, DrawingSurface& surface, const Token& word) {
    const BookPosition after = getCursor(state);
    const BookPosition start = state.tokenStart;
    computeBreakPoints(state, state.bookEncoding.encoding, word, word.length > 40);
    require(state.breakPoints.count() <= maxBreakPoints);
    // A column that holds about half the word.
    const int32_t columnWidth = 10 + word.width / 2;
    Token part;
    int32_t quotient = 0;
    setCursor(state, start);
    if (scanHtmlHyphenated(state, surface, part, 1, 0, columnWidth, quotient)) {
        checkToken(part);
        require(part.length >= 1 && quotient >= 3);
        // The part is the word's start and a hyphen (its own or one added).
        const std::size_t kept = static_cast<std::size_t>(part.length - 1);
        require(part.view().back() == '-' && kept <= word.view().size());
        require(part.view().substr(0, kept) == word.view().substr(0, kept));
        require(linear(getCursor(state)) > linear(start) &&
                linear(getCursor(state)) <= linear(after));
    }
    setCursor(state, after);
}

void scanHtmlForwardWhole(ReaderState& state, DrawingSurface& surface, std::size_t textLength) {
    rewindToLowerBound(state);
    for (std::size_t n = 0;; ++n) {
        require(n <= textLength + 1);
        const BookPosition before = getCursor(state);
        Token token;
        const bool more = scanForward(state, token);
        checkToken(token);
        if (!more) {
            return;
        }
        require(linear(getCursor(state)) > linear(before));
        if (token.isText) {
            measureText(state, surface, token.view(), token.height, token.width);
            divideWord(state, surface, token);
            continue;
        }
        parseTag(state, token, state.currentTag);
        checkTag(state);
        if (state.currentTag.isOpening && state.currentTag.name == std::string_view("TABLE")) {
            const BookPosition tableStart = getCursor(state);
            scanTable(state, surface, state.columnWidth);
            require(state.tableColumnCount >= 0 && state.tableColumnCount <= maxTableColumns);
            require(state.tableRowCount >= 0 && state.tableRowCount <= maxTableRows);
            require(linear(getCursor(state)) >= linear(tableStart));
        }
    }
}

void scanBackwardWhole(ReaderState& state, std::size_t textLength) {
    setCursor(state, {state.textRecordCount, 0});
    for (std::size_t n = 0;; ++n) {
        require(n <= textLength + 1);
        const BookPosition before = getCursor(state);
        Token token;
        const bool more = scanBackward(state, token);
        checkToken(token);
        if (!more) {
            return;
        }
        require(linear(getCursor(state)) < linear(before));
        if (!token.isText) {
            parseTag(state, token, state.currentTag);
            checkTag(state);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const uint8_t control = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t recordLength = recordLengths[control & 3];
    test::BookBuilder builder;
    builder.compressed((control & 4) != 0);
    for (std::size_t at = 0; at < text.size(); at += recordLength) {
        builder.textRecord(text.substr(at, recordLength));
    }
    test::TempBook book(builder);
    auto state = makeReaderState();
    if (!test::openContainerAt(*state, book.path())) {
        return 0;
    }
    test::FakeSurface surface;
    state->columnWidth = 200;
    state->columnBottom = 200;
    state->fontSize = 10;
    LayoutSnapshot plain;
    resetSnapshot(plain);
    selectStyleFont(*state, surface, plain);

    const bool highBytes =
        std::any_of(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) > 127; });
    struct Reading {
        int16_t charsetCode;
        TextEncoding encoding;
    };
    // The high-byte rule is an 8-bit reading, as opening decides it.
    for (const Reading reading :
         {Reading{0, TextEncoding::Windows1252}, Reading{100, TextEncoding::Windows1252},
          Reading{0, TextEncoding::Utf8}}) {
        if ((reading.charsetCode != 0 || reading.encoding != TextEncoding::Windows1252) &&
            !highBytes) {
            continue;
        }
        state->charsetCode = reading.charsetCode;
        applyBookEncoding(*state, state->title.view(), {reading.encoding, EncodingSource::Chosen});
        state->documentKind = DocumentKind::Html;
        scanHtmlForwardWhole(*state, surface, text.size());
        scanBackwardWhole(*state, text.size());
    }
    state->charsetCode = 0;
    applyBookEncoding(*state, state->title.view(), {});
    state->documentKind = DocumentKind::PalmDoc;
    for (const uint8_t join : {uint8_t{1}, uint8_t{0}}) {
        state->joinLines = join;
        rewindToLowerBound(*state);
        for (std::size_t n = 0;; ++n) {
            require(n <= text.size() + 1);
            const BookPosition before = getCursor(*state);
            Token token;
            const bool more = scanForward(*state, token);
            checkToken(token);
            if (!more) {
                break;
            }
            require(linear(getCursor(*state)) > linear(before));
        }
        scanBackwardWhole(*state, text.size());
    }
    releaseStyleFont(*state, surface);
    return 0;
}
