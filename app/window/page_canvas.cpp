/*
 * Runs the view's drawing work on a surface over its image, and hands nested calls the outer
 * call's surface.
 */
#include "app/window/page_canvas.hpp"

#include "qt/qt_surface.hpp"

namespace palmleaf::app {

void PageCanvas::draw(QSize size, const Handlers& handlers, const Work& work) {
    if (active_) {
        work(*active_);
        return;
    }
    if (image_.size() != size) {
        image_ = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        image_.fill(Qt::white);
    }
    QtSurface surface(image_);
    surface.setViewSize(size);
    surface.setRedrawHandler([&handlers, &surface] { handlers.redraw(surface); });
    if (handlers.message) {
        surface.setMessageHandler(handlers.message);
    }
    // Set before work runs, so that a redraw asked for inside it nests; cleared before the surface
    // goes out of scope.
    active_ = &surface;
    work(surface);
    active_ = nullptr;
    surface.end();
}

} // namespace palmleaf::app
