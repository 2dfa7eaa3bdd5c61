#pragma once
// The Qt parts of palmleaf-cli (render, and the Qt canvas of pages) are a
// module of their own, loaded only when a command needs them: every other
// command then starts without loading Qt's libraries at all.

#include "cli/command.hpp"

#include <cstdint>

namespace palmleaf::cli {
class PageCanvas;
} // namespace palmleaf::cli

// The module's entry points, looked up by these names once it is loaded.
extern "C" {
// Runs `render` with the arguments after the command name.
int palmleafCliRender(const palmleaf::cli::Arguments* arguments);
// A new image canvas (see makeImageCanvas), owned by the caller.
palmleaf::cli::PageCanvas* palmleafCliImageCanvas(int32_t width, int32_t height, bool fixedMetrics);
}
