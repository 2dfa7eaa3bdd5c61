#pragma once
// The marked words of the page in the window: a search find or the
// reader's selection, as the engine lists them for the page drawn last.
// The view lays them over its page image in a translucent colour (without
// laying the page out again), makes a selection from a drag, and copies
// the selected text to the clipboard as Unicode; the words a drag selects
// become the desktop's primary selection as well.
//
// A press and release that moves less than the desktop's drag distance is
// a tap, and acts as a tap always has (links, page turns, the progress
// bar); a press that moves further selects words from the one under the
// press to the one under the pointer, and its release does nothing else.

#include <QPoint>
#include <QString>

class QPainter;

namespace palmleaf {
struct ReaderState;
}

namespace palmleaf::app {

// Lays the mark's rectangles over the page drawn, in the colour for the
// page's background; nothing without a mark.
void paintPageMark(QPainter& painter, const ReaderState& state);

// The marked text in Unicode: the words as the engine reads them,
// converted from the book's encoding; empty without a mark.
QString markedPlainText(ReaderState& state);

// Puts the marked text on the clipboard; false (the clipboard left as it
// is) without a mark.
bool copyMarkedText(ReaderState& state);
// Makes text the primary selection, where the desktop has one (X11: a
// middle click pastes it); false (nothing done) without one or a text.
bool setPrimarySelection(const QString& text);

// One press of the pointer over the page, from press to release.
class PageDrag {
  public:
    void press(QPoint at);
    // True when the pointer has gone far enough from the press to select
    // (from then on, until the release); the selection is then from the
    // press to at.
    bool move(ReaderState& state, QPoint at);
    // True when the press was a tap (it never selected).
    bool release();
    bool selecting() const { return selecting_; }

  private:
    QPoint from_;
    bool pressed_ = false;
    bool selecting_ = false;
};

} // namespace palmleaf::app
