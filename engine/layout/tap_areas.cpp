#include "layout/tap_areas.hpp"

#include "base/text_helpers.hpp"
#include "layout/layout_state.hpp"
#include "markup/special.hpp"
#include "markup/tag.hpp"

namespace palmleaf {

namespace {

// An opening tag of a special element: adds its area when the tag carries
// the element's tap attribute and there is room. Icons are complete at once
// with their own box; links and titled spans stay open until a closing tag.
// Returns whether the entry applied (the tag had the attribute).
bool openArea(LayoutState& state, const SpecialTag& entry, const Token& token, int32_t x,
              int32_t top, int32_t lineHeight, TapKind& kind) {
    const TagAttribute* attribute = findAttributeEntry(state.currentTag, entry.tapAttribute);
    if (!attribute) {
        return false;
    }
    kind = TapKind::None;
    if (state.tapAreas.full()) {
        return true;
    }
    TapArea area;
    area.text.assign(attribute->value.view());
    area.kind = entry.kind;
    area.top = top;
    area.left = x;
    area.firstHeight = lineHeight;
    if (entry.objectFlag) {
        // The icon's own box. Its last-line height is the icon's height, so
        // that the area reads as lying on one line (bottom - lastHeight is
        // its top) and is hit only on the icon, also in a line taller than
        // the icon.
        area.right = x + token.width;
        area.bottom = top + token.height;
        area.lastHeight = token.height;
        kind = entry.kind;
    } else {
        // Until its closing tag is drawn the area covers its start only; an
        // area still open when the page ends keeps these bounds.
        area.right = x;
        area.bottom = top + lineHeight;
        area.lastHeight = lineHeight;
        state.tapAreaOpen = true;
    }
    (void)state.tapAreas.push(area);
    return true;
}

// A closing tag of a special element completes the open area, if any.
TapKind closeArea(LayoutState& state, int32_t x, int32_t top, int32_t lineHeight) {
    if (!state.tapAreaOpen || state.tapAreas.empty()) {
        return TapKind::None;
    }
    TapArea& area = state.tapAreas[state.tapAreas.count() - 1];
    area.right = x;
    area.bottom = top + lineHeight;
    area.lastHeight = lineHeight;
    state.tapAreaOpen = false;
    return area.kind;
}

} // namespace

TapKind recordTapArea(LayoutState& state, const Token& token, int32_t x, int32_t top,
                      int32_t lineHeight) {
    if (token.isText) {
        return TapKind::None;
    }
    parseTag(state, token, state.currentTag);
    const TagRecord& tag = state.currentTag;
    for (const SpecialTag& entry : SpecialTagTable) {
        if (!equalsIgnoreCase(tag.name.view(), entry.name)) {
            continue;
        }
        if (!tag.isOpening) {
            return closeArea(state, x, top, lineHeight);
        }
        TapKind kind = TapKind::None;
        if (openArea(state, entry, token, x, top, lineHeight, kind)) {
            return kind;
        }
    }
    return TapKind::None;
}

bool hitTapArea(const LayoutState& /*state*/, const TapArea& area, int32_t x, int32_t y) {
    const int32_t lastTop = area.bottom - area.lastHeight;
    const bool onFirstLine = x >= area.left && area.top <= y && y <= area.top + area.firstHeight;
    const bool onLastLine = x <= area.right && lastTop <= y && y <= area.bottom;
    if (area.top == lastTop) {
        return onFirstLine && onLastLine;
    }
    const bool onMiddleLines = area.top + area.firstHeight < y && y < lastTop;
    return onFirstLine || onMiddleLines || onLastLine;
}

} // namespace palmleaf
