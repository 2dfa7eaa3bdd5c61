/*
 * Paints the engine's marked rectangles over the page, turns the marked words into Unicode for the
 * clipboard, and tells a tap from a drag. PageDrag goes through press, move and release; of these
 * only move touches the selection.
 */
#include "app/window/page_selection.hpp"

#include "app/commands/colour_schemes.hpp"
#include "app/core/book_text_codec.hpp"
#include "layout/page_text.hpp"
#include "reader_state.hpp"

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QPainter>
#include <memory>

namespace palmleaf::app {

void paintPageMark(QPainter& painter, const ReaderState& state) {
    MarkRectangles rects;
    markRectangles(state, rects);
    if (rects.empty()) {
        return;
    }
    const MarkColour colour =
        markColourOn(state.backgroundColour, state.markKind == MarkKind::Selected);
    // The red byte is the lowest: 0x0000ff is pure red.
    const QColor fill(static_cast<int>(colour.rgb & 0xff),
                      static_cast<int>((colour.rgb >> 8) & 0xff),
                      static_cast<int>((colour.rgb >> 16) & 0xff), colour.alpha);
    for (const Rect& r : rects) {
        // The right and bottom of a Rect lie outside it, while QRect's two corners lie inside:
        // left 10 and right 30 fill columns 10 to 29.
        painter.fillRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)), fill);
    }
}

QString markedPlainText(ReaderState& state) {
    // The text can be long: its buffer lives on the heap for the call.
    auto text = std::make_unique<FixedText<pageTextLimit>>();
    markedText(state, *text);
    return fromBookText(state, text->view());
}

bool copyMarkedText(ReaderState& state) {
    const QString text = markedPlainText(state);
    if (text.isEmpty()) {
        return false;
    }
    QApplication::clipboard()->setText(text);
    return true;
}

bool setPrimarySelection(const QString& text) {
    QClipboard* clipboard = QApplication::clipboard();
    if (text.isEmpty() || !clipboard->supportsSelection()) {
        return false;
    }
    clipboard->setText(text, QClipboard::Selection);
    return true;
}

void PageDrag::press(QPoint at) {
    from_ = at;
    pressed_ = true;
    selecting_ = false;
}

bool PageDrag::move(ReaderState& state, QPoint at) {
    if (!pressed_ || !state.bookOpen) {
        return false;
    }
    // Across and down are added up: with a distance of 10, a move of 6 and 3 is still a tap, 6 and
    // 4 starts the selection.
    if (!selecting_ && (at - from_).manhattanLength() < QApplication::startDragDistance()) {
        return false;
    }
    // Once past the distance the press is a drag, words or none.
    selecting_ = true;
    (void)selectWords(state, from_.x(), from_.y(), at.x(), at.y());
    return true;
}

bool PageDrag::release() {
    // Taken before the flags are reset; a release without a press is no tap.
    const bool tap = pressed_ && !selecting_;
    pressed_ = false;
    selecting_ = false;
    return tap;
}

} // namespace palmleaf::app
