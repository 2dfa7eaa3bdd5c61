#include "app/window/page_selection.hpp"

#include "app/commands/colour_schemes.hpp"
#include "layout/page_text.hpp"
#include "reader_state.hpp"

#include <QColor>
#include <QPainter>

namespace palmleaf::app {

void paintPageMark(QPainter& painter, const ReaderState& state) {
    MarkRectangles rects;
    markRectangles(state, rects);
    if (rects.empty()) {
        return;
    }
    const MarkColour colour =
        markColourOn(state.backgroundColour, state.markKind == MarkKind::Selected);
    const QColor fill(static_cast<int>(colour.rgb & 0xff),
                      static_cast<int>((colour.rgb >> 8) & 0xff),
                      static_cast<int>((colour.rgb >> 16) & 0xff), colour.alpha);
    for (const Rect& r : rects) {
        painter.fillRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)), fill);
    }
}

} // namespace palmleaf::app
