#pragma once
// Where `render` and `pages` compose pages: a surface and, for one that
// paints, the image it paints.

#include "surface/drawing_surface.hpp"
#include "surface/fixed_metrics_surface.hpp"

#include <memory>
#include <string>

namespace palmleaf::cli {

class PageCanvas {
  public:
    virtual ~PageCanvas() = default;
    virtual DrawingSurface& surface() = 0;
    // Ends painting and writes the image; false when there is none or it
    // cannot be written.
    virtual bool savePng(const std::string& path) = 0;
};

// The fixed metrics, drawing nothing: pages without Qt.
class FixedCanvas : public PageCanvas {
  public:
    explicit FixedCanvas(Size size) : surface_(size) {}
    DrawingSurface& surface() override { return surface_; }
    bool savePng(const std::string&) override { return false; }

  private:
    FixedMetricsSurface surface_;
};

#ifdef PALMLEAF_WITH_QT
// QtSurface on an offscreen image of size, white to begin with; with
// fixedMetrics it measures with the fixed metrics and draws each run of
// non-blank bytes as a box of those sizes. Starts Qt (on the offscreen
// platform unless another is named) when it is not running yet. The
// program's own version loads the Qt module first (cli/qt_module.hpp) and
// gives null, the reason told, when it cannot.
std::unique_ptr<PageCanvas> makeImageCanvas(Size size, bool fixedMetrics);
#endif

} // namespace palmleaf::cli
