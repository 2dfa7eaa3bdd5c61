/*
 * Runs the token scanners over a temporary book and turns each token into a short string for
 * comparison. The constructor opens the container and records whether that worked; the scan
 * helpers then set the cursor held in the reader state and call the scanner until it returns false
 * or the limit is reached. Scans move that shared cursor, so each helper sets it afresh before it
 * starts.
 */
#include "support/scan_book.hpp"

#include "markup/scanner.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"

#include <cstdio>

namespace palmleaf::test {

ScanBook::ScanBook(std::string_view text, DocumentKind kind, bool compressed)
    : ScanBook(BookBuilder().compressed(compressed).text(text), kind) {}

ScanBook::ScanBook(const BookBuilder& builder, DocumentKind kind)
    : file_(std::make_unique<TempBook>(builder)), state_(makeReaderState()) {
    opened_ = openContainerAt(*state_, file_->path());
    state_->documentKind = kind;
}

// A book of three text records gives 3:0.
BookPosition ScanBook::endOfText() const {
    return {state_->textRecordCount, 0};
}

std::vector<std::string> ScanBook::forward(int limit) {
    return forwardFrom(state_->lowerBound, limit);
}

std::vector<std::string> ScanBook::forwardFrom(BookPosition start, int limit) {
    std::vector<std::string> tokens;
    setCursor(*state_, start);
    // The limit stops a scan that does not report the end in time; the list then has no "end"
    // entry.
    for (int n = 0; n < limit; ++n) {
        Token token;
        if (!scanForward(*state_, token)) {
            tokens.push_back(token.length > 0 ? "end " + describe(token) : "end");
            break;
        }
        tokens.push_back(describe(token));
    }
    return tokens;
}

std::vector<std::string> ScanBook::backward(int limit) {
    return backwardFrom(endOfText(), limit);
}

std::vector<std::string> ScanBook::backwardFrom(BookPosition start, int limit) {
    std::vector<std::string> tokens;
    setCursor(*state_, start);
    // Tokens are listed in scan order, so the one nearest the start position comes first.
    for (int n = 0; n < limit; ++n) {
        Token token;
        if (!scanBackward(*state_, token)) {
            tokens.push_back(token.length > 0 ? "end " + describe(token) : "end");
            break;
        }
        tokens.push_back(describe(token));
    }
    return tokens;
}

// Each scan replaces tokenStart, so this must run before the next one.
std::string ScanBook::describe(const Token& token) const {
    std::string out = describeToken(token);
    if (showStarts_) {
        const BookPosition start = state_->tokenStart;
        out += "@" + std::to_string(start.record) + ":" + std::to_string(start.offset);
    }
    return out;
}

std::string escapeBytes(std::string_view text) {
    std::string out;
    for (char ch : text) {
        // A plain char may be negative, which would spoil both the range test and the two hex
        // digits.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32 || c > 126) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

std::string describeToken(const Token& token) {
    const char* kind = token.isText ? "w:" : (token.inComment ? "c:" : "m:");
    return kind + escapeBytes(token.view());
}

} // namespace palmleaf::test
