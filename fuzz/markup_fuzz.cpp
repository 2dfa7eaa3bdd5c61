// Book text as outside input for the markup: the first byte chooses the
// scanner settings (kind, joinLines, charsetCode, record size, where the
// lower bound lies), the rest is the text. The encoding is then decided
// from the text as opening a book decides it (a declaration in its head,
// or a sample that reads as UTF-8), so UTF-8 texts are scanned as UTF-8.
// Every token is scanned forward and parsed as a tag, then backward from
// the end, in Classic and again in Refined; then the guide scan runs. Scans must keep their limits
// and end: each one consumes text.

#include "base/typesetting.hpp"
#include "markup/guide.hpp"
#include "markup/scanner.hpp"
#include "markup/tag.hpp"
#include "reader_state.hpp"
#include "store/book_encoding.hpp"
#include "store/text_cursor.hpp"
#include "support/book_builder.hpp"

#include <cstdint>
#include <string>

using namespace palmleaf;

namespace {

void check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

void checkToken(const Token& token) {
    check(token.length >= 0 && token.length <= tokenCapacity);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 64 * 1024) {
        return 0;
    }
    const uint8_t settings = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    test::BookBuilder builder;
    if (settings & 0x10) {
        // Short records put record boundaries inside tokens and entities.
        for (std::size_t at = 0; at < text.size(); at += 7) {
            builder.textRecord(text.substr(at, 7));
        }
        if (text.empty()) {
            builder.textRecord("");
        }
    } else {
        builder.compressed((settings & 0x20) != 0).text(text.empty() ? std::string(" ") : text);
    }
    test::TempBook book(builder);
    auto state = makeReaderState();
    if (!test::openContainerAt(*state, book.path())) {
        return 0;
    }
    state->documentKind = (settings & 1) ? DocumentKind::Html : DocumentKind::PalmDoc;
    state->joinLines = (settings & 2) ? 1 : 0;
    state->charsetCode = (settings & 4) ? 100 : 0;
    // As Classic decides it; the Refined pass below decides it again by its
    // own rules, which pass over a declaration of UTF-8 the bytes belie.
    applyBookEncoding(*state, state->title.view(), decideBookEncoding(*state, state->charsetCode));
    if (settings & 8) {
        setLowerBound(*state, {0, static_cast<int32_t>((settings >> 6) + 1)});
    }
    const long long scanLimit = 2 * static_cast<long long>(size) + 8;

    for (const Typesetting typesetting : {Typesetting::Classic, Typesetting::Refined}) {
        state->typesetting = flagsFor(typesetting);
        if (typesetting == Typesetting::Refined) {
            applyBookEncoding(
                *state, state->title.view(),
                decideBookEncoding(*state, state->charsetCode,
                                   encodingDecisionRules(state->typesetting, nullptr)));
        }
        setCursor(*state, state->lowerBound);
        Token token;
        long long scans = 0;
        bool more = true;
        while (more) {
            check(++scans <= scanLimit);
            more = scanForward(*state, token);
            checkToken(token);
            parseTag(*state, token, state->currentTag);
            check(state->currentTag.attributeCount >= 0 && state->currentTag.attributeCount <= 6);
            FixedText<50> value;
            (void)findAttribute(state->currentTag, "filepos", value);
            (void)tokenEquals(token, "<BR>");
        }

        setCursor(*state, {state->textRecordCount, 0});
        scans = 0;
        more = true;
        while (more) {
            check(++scans <= scanLimit);
            more = scanBackward(*state, token);
            checkToken(token);
        }
    }

    setLowerBound(*state, {0, 0});
    const BookPosition bodyStart = scanGuide(*state);
    check(state->guideReferences.count() <= 4);
    (void)findTableOfContents(*state);
    (void)bodyStart;
    return 0;
}
