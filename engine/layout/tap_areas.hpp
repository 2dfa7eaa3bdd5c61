#pragma once
// The tappable elements of the page shown: links, titled spans, sounds,
// buttons and records, recorded as their lines are drawn. Owns `tapAreas`
// and `tapAreaOpen`; reads the special tag table of the markup layer.
//
// Page composition empties the table before each page, so between drawings
// it describes the page drawn last. A link or titled span opens an area at
// its opening tag and completes it at the next closing tag of the table's
// names, which may lie lines or columns later; an icon element (sound,
// button, record) is complete at once with the box of its own token. The
// table holds at most 39 areas; later elements are not recorded and taps on
// them act as taps on the page.

#include "base/fixed_text.hpp"
#include "markup/special.hpp"

#include <cstdint>

namespace palmleaf {

struct LayoutState;
struct Token;

inline constexpr int maxTapAreas = 39;

// One tappable element, in view pixels. An element over several lines is
// described by its first and last lines: it starts at `left` on the first
// line (from `top`, `firstHeight` high) and ends at `right` on the last line
// (ending at `bottom`, `lastHeight` high); the lines between are covered
// whole.
struct TapArea {
    FixedText<49> text; // value of the tap attribute, cut to 49 characters
    TapKind kind = TapKind::None;
    int32_t top = 0;
    int32_t left = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t firstHeight = 0;
    int32_t lastHeight = 0;
};

struct TapState {
    FixedList<TapArea, maxTapAreas> tapAreas; // count() is tapAreaCount
    bool tapAreaOpen = false;
};

// Records the markup token drawn at x in the line whose top is `top` and
// whose height is lineHeight. Parses the token into `currentTag`. Returns
// the kind of the area it completed (an icon element, or the closing tag of
// an open link or titled span), or TapKind::None.
TapKind recordTapArea(LayoutState& state, const Token& token, int32_t x, int32_t top,
                      int32_t lineHeight);

// Whether the view point (x, y) lies on the area.
bool hitTapArea(const TapArea& area, int32_t x, int32_t y);

} // namespace palmleaf
