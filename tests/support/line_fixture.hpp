#pragma once
// A book, a reader state and a FakeSurface set up for laying out lines: the
// text is stored in a BookBuilder book opened as far as the container, the
// column has the width asked for, and the base font is 12 points, so that
// every byte of plain text is 6 pixels wide and a word's line is 14 pixels
// high (bold bytes are 7 wide).

#include "base/layout_snapshot.hpp"
#include "markup/token.hpp"
#include "reader_state.hpp"
#include "support/book_builder.hpp"
#include "support/fake_surface.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace palmleaf::test {

class LineFixture {
  public:
    static constexpr int32_t fontSize = 12;
    static constexpr int32_t byteWidth = 6;
    static constexpr int32_t wordHeight = 14;

    // Opens text as a book of the given kind with a column columnWidth wide.
    // False when the book cannot be opened.
    bool open(std::string_view text, int32_t columnWidth, DocumentKind kind = DocumentKind::Html);
    // The same with a book made by the caller (pictures after the text).
    bool open(const BookBuilder& builder, int32_t columnWidth,
              DocumentKind kind = DocumentKind::Html);
    // The same with a book file.
    bool openFile(const std::string& path, int32_t columnWidth, DocumentKind kind);

    // One forward (or backward) line from the cursor, from `start` into `end`.
    bool layOut(bool forward = true);
    // The next line starts in the style this one ended in.
    void advance() { copySnapshot(start, end); }
    // Draws the line last laid out forward at (columnLeft, top) from a copy
    // of `start`.
    void draw(int32_t top, int32_t columnLeft);

    // The texts of the tokens in the line buffer, in slot order.
    std::vector<std::string> tokens() const;
    std::vector<std::string> words() const;
    // Linear offset of the cursor.
    int32_t cursorOffset() const;

    // The texts drawn since the log was last cleared, without the blanks
    // drawn under the gaps of underlined or struck-through words.
    std::vector<FakeSurface::DrawnText> drawnWords() const;
    // The top of a drawn text's box.
    static int32_t boxTop(const FakeSurface::DrawnText& text);

    std::unique_ptr<ReaderState> state = makeReaderState();
    FakeSurface surface{Size{320, 240}};
    LayoutSnapshot start;
    LayoutSnapshot end;

  private:
    std::unique_ptr<TempBook> book_;
};

} // namespace palmleaf::test
