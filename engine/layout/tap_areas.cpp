#include "layout/tap_areas.hpp"

#include "base/text_helpers.hpp"
#include "layout/layout_state.hpp"
#include "markup/special.hpp"
#include "markup/tag.hpp"

namespace palmleaf {

namespace {

// An opening tag of a special element that carries the element's tap
// attribute: adds its area when there is room. Icons are complete at once
// with their own box; links and titled spans stay open until a closing tag.
// Returns the kind of the area completed.
TapKind openArea(TapState& taps, const SpecialTag& entry, const TagAttribute& attribute,
                 const Token& token, int32_t x, int32_t top, int32_t lineHeight) {
    if (taps.tapAreas.full()) {
        return TapKind::None;
    }
    TapKind kind = TapKind::None;
    TapArea area;
    area.text.assign(attribute.value.view());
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
        taps.tapAreaOpen = true;
    }
    (void)taps.tapAreas.push(area);
    return kind;
}

// A closing tag of a special element completes the open area, if any.
TapKind closeArea(TapState& taps, int32_t x, int32_t top, int32_t lineHeight) {
    if (!taps.tapAreaOpen || taps.tapAreas.empty()) {
        return TapKind::None;
    }
    TapArea& area = taps.tapAreas[taps.tapAreas.count() - 1];
    area.right = x;
    area.bottom = top + lineHeight;
    area.lastHeight = lineHeight;
    taps.tapAreaOpen = false;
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
        // An entry whose tap attribute the tag lacks leaves the tag to the
        // entries after it.
        if (const TagAttribute* attribute = findAttributeEntry(tag, entry.tapAttribute)) {
            return openArea(state, entry, *attribute, token, x, top, lineHeight);
        }
    }
    return TapKind::None;
}

bool hitTapArea(const TapArea& area, int32_t x, int32_t y) {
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
