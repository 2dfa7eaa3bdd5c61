// The Qt canvases of `render` and `pages`: QtSurface on an offscreen
// QImage, and the same with the fixed metrics, whose text is drawn as
// boxes so that a page's geometry can be seen without any font.

#include "cli/page_canvas.hpp"
#include "cli/qt_module.hpp"
#include "qt/book_text_encoding.hpp"
#include "qt/qt_surface.hpp"

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

namespace palmleaf::cli {

namespace {

// Qt's own notes (such as a missing runtime folder on the offscreen
// platform) would mix with the command's output; only its errors are shown.
void keepQtErrorsOnly(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // The two types are compared by name because Qt's message types are not numbered by severity:
    // QtInfoMsg has the highest value, and an ordered test would let it through.
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "palmleaf-cli: %s\n", message.toLocal8Bit().constData());
    }
}

// Measures with FixedMetricsSurface and paints through QtSurface: a text is
// a filled box per run of non-blank bytes, in the pen colour, as high as
// the font and standing on the baseline like the font's glyphs would.
class FixedMetricsImageSurface : public QtSurface {
  public:
    explicit FixedMetricsImageSurface(QPaintDevice& device) : QtSurface(device) {}

    Font findNearestFont(const FontRequest& request) override {
        return metrics_.findNearestFont(request);
    }
    void releaseFont(const Font& font) override { metrics_.releaseFont(font); }
    int32_t textWidth(const Font& font, std::string_view bytes) override {
        return metrics_.textWidth(font, bytes);
    }

    void drawText(Point baseline, const TextPaint& paint, std::string_view bytes) override {
        drawBoxes(baseline, paint, bytes);
    }
    void drawTextInBox(const Rect& box, uint32_t boxColour, int32_t baselineOffset,
                       const TextPaint& paint, std::string_view bytes) override {
        QtSurface::fillRectangle(box, boxColour);
        drawBoxes({box.left, box.top + baselineOffset}, paint, bytes);
    }

  private:
    void drawBoxes(Point baseline, const TextPaint& paint, std::string_view bytes) {
        const int32_t twips = FixedMetricsSurface::fontTwips(paint.font);
        const int32_t byte =
            FixedMetricsSurface::byteWidth(twips, FixedMetricsSurface::fontBold(paint.font));
        const int32_t top = baseline.y - paint.font.ascent;
        std::size_t k = 0;
        while (k < bytes.size()) {
            while (k < bytes.size() && bytes[k] == ' ') {
                ++k;
            }
            const std::size_t start = k;
            while (k < bytes.size() && bytes[k] != ' ') {
                ++k;
            }
            if (k > start) {
                const int32_t left = baseline.x + static_cast<int32_t>(start) * byte;
                const int32_t right = baseline.x + static_cast<int32_t>(k) * byte;
                QtSurface::fillRectangle({left, top, right, top + paint.font.height}, paint.colour);
            }
        }
    }

    FixedMetricsSurface metrics_;
};

class ImageCanvas : public PageCanvas {
  public:
    ImageCanvas(Size size, bool fixedMetrics) {
        // Qt allows one application object in a process. The canvas that creates it owns it; a
        // canvas made while one exists uses that one.
        if (!QGuiApplication::instance()) {
            // Qt picks its platform while the application is constructed, so the variable must be
            // set before that. A platform already named by the user is kept.
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
                qputenv("QT_QPA_PLATFORM", "offscreen");
            }
            qInstallMessageHandler(keepQtErrorsOnly);
            application_ = std::make_unique<QGuiApplication>(argc_, argv_);
        }
        image_ = QImage(size.width, size.height, QImage::Format_RGB32);
        // A new QImage holds uninitialised pixels.
        image_.fill(Qt::white);
        if (fixedMetrics) {
            surface_ = std::make_unique<FixedMetricsImageSurface>(image_);
        } else {
            surface_ = std::make_unique<QtSurface>(image_);
        }
    }
    // The surface paints on image_ and must go before it.
    ~ImageCanvas() override { surface_.reset(); }

    DrawingSurface& surface() override { return *surface_; }
    bool savePng(const std::string& path) override {
        surface_->end();
        // The format is fixed as PNG, whatever the extension of the path.
        return image_.save(QString::fromStdString(path), "PNG");
    }

  private:
    // QGuiApplication keeps referring to argc and argv for its whole life, so they are members,
    // declared before application_ to be destroyed after it. The 13 characters are the 12 of the
    // name and its terminating zero.
    int argc_ = 1;
    char name_[13] = "palmleaf-cli";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> application_;
    QImage image_;
    std::unique_ptr<QtSurface> surface_;
};

} // namespace

std::unique_ptr<PageCanvas> makeImageCanvas(Size size, bool fixedMetrics) {
    return std::make_unique<ImageCanvas>(size, fixedMetrics);
}

} // namespace palmleaf::cli

// Ownership passes to the caller as a plain pointer; PageCanvas has a virtual destructor, so
// deleting through it destroys the whole canvas.
palmleaf::cli::PageCanvas* palmleafCliImageCanvas(int32_t width, int32_t height,
                                                  bool fixedMetrics) {
    return palmleaf::cli::makeImageCanvas({width, height}, fixedMetrics).release();
}
