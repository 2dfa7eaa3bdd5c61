#pragma once
// ScanBook: a small book in a temporary file, opened as far as the
// container goes, with helpers that run the token scanners over it and
// write the tokens as short texts ("w:word", "m:<B>", "c:<!->"), so scanner
// tests read as tables.

#include "base/book_position.hpp"
#include "markup/token.hpp"
#include "support/book_builder.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace palmleaf::test {

class ScanBook {
  public:
    // The text is cut into records of 4096 bytes (stored, or compressed).
    explicit ScanBook(std::string_view text, DocumentKind kind = DocumentKind::Html,
                      bool compressed = false);
    explicit ScanBook(const BookBuilder& builder, DocumentKind kind = DocumentKind::Html);

    ReaderState& state() { return *state_; }
    // Also write where each token begins (tokenStart), as "w:word@r:o".
    void showStarts(bool on = true) { showStarts_ = on; }
    bool opened() const { return opened_; }

    // The cursor just past the last byte of the text, as reading it leaves it.
    BookPosition endOfText() const;

    // Every token forward from the cursor (default: the lower bound), up to
    // and including the scan that returns false; that scan's token is
    // written "end w:..." (or "end" when empty).
    std::vector<std::string> forward(int limit = 10000);
    std::vector<std::string> forwardFrom(BookPosition start, int limit = 10000);
    // Every token backward from the end of the text, likewise; the false
    // scan's token is written "end ..." only when it holds characters.
    std::vector<std::string> backward(int limit = 10000);
    std::vector<std::string> backwardFrom(BookPosition start, int limit = 10000);

  private:
    std::unique_ptr<TempBook> file_;
    std::unique_ptr<ReaderState> state_;
    bool opened_ = false;
    bool showStarts_ = false;
    std::string describe(const Token& token) const;
};

// "w:" for a word, "m:" for markup, "c:" for a comment, then the text with
// control bytes and bytes above 126 written \xNN.
std::string describeToken(const Token& token);
// The text with control bytes and bytes above 126 written \xNN.
std::string escapeBytes(std::string_view text);

} // namespace palmleaf::test
