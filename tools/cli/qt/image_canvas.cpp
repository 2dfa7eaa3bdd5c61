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
    void useFont(const Font& font) override { font_ = font; }
    void discardFont() override { font_ = Font{}; }

    void setPenColour(uint32_t colour) override {
        pen_ = colour;
        QtSurface::setPenColour(colour);
    }
    void setPenStyle(PaintStyle style) override {
        penStyle_ = style;
        QtSurface::setPenStyle(style);
    }
    void setBrushColour(uint32_t colour) override {
        brush_ = colour;
        QtSurface::setBrushColour(colour);
    }
    void setBrushStyle(PaintStyle style) override {
        brushStyle_ = style;
        QtSurface::setBrushStyle(style);
    }

    void drawText(int32_t x, int32_t baselineY, std::string_view bytes) override {
        drawBoxes(x, baselineY, bytes);
    }
    void drawTextInBox(const Rect& box, int32_t baselineOffset, std::string_view bytes) override {
        if (brushStyle_ == PaintStyle::Solid) {
            const PaintStyle pen = penStyle_;
            QtSurface::setPenStyle(PaintStyle::None);
            QtSurface::drawRectangle(box);
            QtSurface::setPenStyle(pen);
        }
        drawBoxes(box.left, box.top + baselineOffset, bytes);
    }

  private:
    void drawBoxes(int32_t x, int32_t baselineY, std::string_view bytes) {
        const int32_t twips = FixedMetricsSurface::fontTwips(font_);
        const int32_t byte =
            FixedMetricsSurface::byteWidth(twips, FixedMetricsSurface::fontBold(font_));
        const int32_t top = baselineY - font_.ascent;
        QtSurface::setBrushColour(pen_);
        QtSurface::setBrushStyle(PaintStyle::Solid);
        QtSurface::setPenStyle(PaintStyle::None);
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
                const int32_t left = x + static_cast<int32_t>(start) * byte;
                const int32_t right = x + static_cast<int32_t>(k) * byte;
                QtSurface::drawRectangle({left, top, right, top + font_.height});
            }
        }
        QtSurface::setBrushColour(brush_);
        QtSurface::setBrushStyle(brushStyle_);
        QtSurface::setPenStyle(penStyle_);
    }

    FixedMetricsSurface metrics_;
    Font font_;
    uint32_t pen_ = 0;
    PaintStyle penStyle_ = PaintStyle::Solid;
    uint32_t brush_ = 0xffffff;
    PaintStyle brushStyle_ = PaintStyle::None;
};

class ImageCanvas : public PageCanvas {
  public:
    ImageCanvas(Size size, bool fixedMetrics) {
        if (!QGuiApplication::instance()) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
                qputenv("QT_QPA_PLATFORM", "offscreen");
            }
            qInstallMessageHandler(keepQtErrorsOnly);
            application_ = std::make_unique<QGuiApplication>(argc_, argv_);
        }
        image_ = QImage(size.width, size.height, QImage::Format_RGB32);
        image_.fill(Qt::white);
        if (fixedMetrics) {
            surface_ = std::make_unique<FixedMetricsImageSurface>(image_);
        } else {
            surface_ = std::make_unique<QtSurface>(image_);
        }
    }
    ~ImageCanvas() override { surface_.reset(); }

    DrawingSurface& surface() override { return *surface_; }
    bool savePng(const std::string& path) override {
        surface_->end();
        return image_.save(QString::fromStdString(path), "PNG");
    }

  private:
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

bool palmleafCliCodePageCharacters(int encoding, char32_t* characters) {
    const auto e = static_cast<palmleaf::TextEncoding>(encoding);
    if (encoding < 0 || encoding >= palmleaf::textEncodingCount || !palmleaf::hasBookTextCodec(e)) {
        return false;
    }
    const std::array<char32_t, 256> table = palmleaf::codePageCharacters(e);
    std::copy(table.begin(), table.end(), characters);
    return true;
}

palmleaf::cli::PageCanvas* palmleafCliImageCanvas(int32_t width, int32_t height,
                                                  bool fixedMetrics) {
    return palmleaf::cli::makeImageCanvas({width, height}, fixedMetrics).release();
}
