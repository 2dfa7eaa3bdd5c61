#pragma once
// The host interface: the view the engine draws for, as the engine sees
// it. Its size and what it can show, a request to draw it again, and the
// information messages the reader shows over it.

#include "base/geometry.hpp"

#include <cstdint>
#include <string_view>

namespace palmleaf {

// What the display shows; the picture code picks its grey depth from it.
enum class DisplayMode : int32_t {
    Grey2,
    Grey4,
    Grey16,
    Grey256,
    Colour256,
    Colour4K,
    Colour64K,
    Colour16M,
};

class SurfaceHost {
  public:
    virtual ~SurfaceHost() = default;

    virtual Size viewSize() = 0;
    virtual DisplayMode displayMode() = 0;
    // The view is drawn again now (the engine's state has changed).
    virtual void redrawNow() = 0;
    // A brief notice in the book's encoding (a bookmark's name, a tap
    // area's text).
    virtual void showInfoMessage(std::string_view text) = 0;
};

} // namespace palmleaf
