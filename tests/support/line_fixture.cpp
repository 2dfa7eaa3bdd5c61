/*
 * Opens a book into a reader state and drives line layout and drawing on it against the fixture's
 * fake surface. The open overloads all end in openFile, which must succeed before anything is laid
 * out. layOut then fills the state's line buffer, which tokens and words read back, and draw
 * paints that line to the surface, where drawnWords finds it.
 */
#include "support/line_fixture.hpp"

#include "layout/line_layout.hpp"
#include "store/text_cursor.hpp"
#include "surface/fixed_metrics_surface.hpp"

namespace palmleaf::test {

bool LineFixture::open(std::string_view text, int32_t columnWidth, DocumentKind kind) {
    BookBuilder builder;
    builder.text(text);
    return open(builder, columnWidth, kind);
}

bool LineFixture::open(const BookBuilder& builder, int32_t columnWidth, DocumentKind kind) {
    book_ = std::make_unique<TempBook>(builder);
    return openFile(book_->path(), columnWidth, kind);
}

bool LineFixture::openFile(const std::string& path, int32_t columnWidth, DocumentKind kind) {
    if (!openContainerAt(*state, path)) {
        return false;
    }
    state->bookPath.assign(path);
    state->documentKind = kind;
    state->fontSize = fontSize;
    state->columnWidth = columnWidth;
    state->columnBottom = 235;
    state->columnWords = 0;
    state->fontDirty = 1;
    // Styles left by an earlier book must not reach the first line of this one.
    resetSnapshot(start);
    resetSnapshot(end);
    return true;
}

bool LineFixture::layOut(bool forward) {
    return layOutLine(*state, surface, forward, start, end);
}

void LineFixture::draw(int32_t top, int32_t columnLeft) {
    LayoutSnapshot lineState;
    // drawLine gets a copy, so start keeps the line's opening style. Draw before calling
    // advance(), which overwrites start with the style at the line's end.
    copySnapshot(lineState, start);
    drawLine(*state, surface, top, columnLeft, lineState);
}

std::vector<std::string> LineFixture::tokens() const {
    std::vector<std::string> texts;
    for (int i = 0; i < state->lineCount; ++i) {
        texts.emplace_back(state->lineTokens[i].view());
    }
    return texts;
}

std::vector<std::string> LineFixture::words() const {
    std::vector<std::string> texts;
    for (int i = 0; i < state->lineCount; ++i) {
        if (state->lineTokens[i].isText) {
            texts.emplace_back(state->lineTokens[i].view());
        }
    }
    return texts;
}

int32_t LineFixture::cursorOffset() const {
    const BookPosition cursor = getCursor(*state);
    return linearOffset(*state, cursor.record, cursor.offset);
}

std::vector<FakeSurface::DrawnText> LineFixture::drawnWords() const {
    std::vector<FakeSurface::DrawnText> drawn;
    for (const FakeSurface::DrawnText& text : surface.texts()) {
        // Only a text of exactly five blanks is dropped.
        if (text.text != "     ") {
            drawn.push_back(text);
        }
    }
    return drawn;
}

int32_t LineFixture::boxTop(const FakeSurface::DrawnText& text) {
    // The box begins one pixel above the ascent. With height 12 the ascent is 10, so baseline 31
    // gives top 20.
    return text.baselineY - FixedMetricsSurface::fontAscent(text.fontHeight * 20) - 1;
}

} // namespace palmleaf::test
