#pragma once
// The page image a view paints from, and the one QtSurface that draws into
// it while engine work runs. Work that asks for a redraw in the middle
// (a page turn's redraw request) is given that same surface rather than a
// second painter on the same image.

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

namespace palmleaf {
class DrawingSurface;
} // namespace palmleaf

namespace palmleaf::app {

class PageCanvas {
  public:
    using Work = std::function<void(DrawingSurface&)>;
    struct Handlers {
        Work redraw;                                 // the view's whole drawing
        std::function<void(const QString&)> message; // none: messages are dropped
    };

    // Runs work on a surface over the image, made size first (white) where
    // it is not; inside another such call, on that call's surface.
    void draw(QSize size, const Handlers& handlers, const Work& work);

    const QImage& image() const { return image_; }

  private:
    QImage image_;
    DrawingSurface* active_ = nullptr;
};

} // namespace palmleaf::app
