#pragma once
// The layout level's share of the engine state: the markup level's state
// and the parts the layout level owns (pages, lines, geometry, inline
// objects, tables on the page, taps, the page's words, search). The
// engine state the shell holds builds on it.

#include "layout/drawn_lines.hpp"
#include "layout/exact_pages.hpp"
#include "layout/inline_objects.hpp"
#include "layout/line_layout.hpp"
#include "layout/page_state.hpp"
#include "layout/page_text.hpp"
#include "layout/search_landing.hpp"
#include "layout/table_display.hpp"
#include "layout/tap_areas.hpp"
#include "layout/text_search.hpp"
#include "markup/markup_state.hpp"

namespace palmleaf {

struct LayoutState : MarkupState,
                     PageState,
                     ExactPageState,
                     GeometryState,
                     LineState,
                     InlineObjectState,
                     TableDisplayState,
                     TapState,
                     PageTextState,
                     DrawnLineState,
                     SearchState,
                     FoundState {};

// What a picture on the page is sized for: the text column, and how the
// typesetting reads pictures.
inline PictureArea pictureArea(const GeometryState& geometry, const TypesettingFlags& flags) {
    return {geometry.columnWidth, geometry.columnBottom, flags.encodedPictures};
}
inline PictureArea pictureArea(const LayoutState& state) {
    return pictureArea(state, state.typesetting);
}

} // namespace palmleaf
