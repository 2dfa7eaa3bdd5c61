#include "layout/token_measuring.hpp"

#include "base/clamp.hpp"
#include "base/text_helpers.hpp"
#include "layout/inline_objects.hpp"
#include "layout/layout_state.hpp"
#include "markup/special.hpp"
#include "markup/tag.hpp"
#include "markup/token.hpp"
#include "store/images.hpp"
#include "surface/drawing_surface.hpp"

#include <algorithm>
#include <string_view>

namespace palmleaf {

namespace {

// Token sizes are 16-bit; attribute arithmetic is done wide and saturated
// so that no number written in a book wraps into a nonsense size.
int16_t toTokenSize(int64_t value) {
    return clampTo<int16_t>(value);
}

// The size a "width" or "height" value gives: "50%" of whole, "50pt" 50;
// a number without either unit gives nothing.
bool attributeSize(const TagAttribute* attribute, int32_t whole, int64_t& size) {
    if (attribute == nullptr) {
        return false;
    }
    std::string_view value = attribute->value;
    if (value.ends_with("%")) {
        size = int64_t{whole} * decimalValue(value.substr(0, value.size() - 1)) / 100;
        return true;
    }
    if (value.ends_with("pt")) {
        size = decimalValue(value.substr(0, value.size() - 2));
        return true;
    }
    return false;
}

void setIconSize(LineState& line, Token& token, int16_t side) {
    token.width = side;
    token.height = side;
    line.pageHasObject = 1;
}

// An opening IMG: the picture stored in the book when its source is a BMP
// (SRC containing "BMP" in capitals) or the book is a MOBI book (whose
// pictures are named by recindex alone), else a 17-pixel square for its ALT
// text, else no size.
// With the Refined pictures every IMG with a recindex is a stored picture
// (converter-made books name no source), and one that cannot be shown
// takes the size of its ALT text in a thin frame.
void measureImage(LayoutState& state, DrawingSurface& surface, const TypesettingFlags& flags,
                  const TagRecord& tag, Token& token) {
    const TagAttribute* recordIndex = findAttributeEntry(tag, "recindex");
    const TagAttribute* source = findAttributeEntry(tag, "SRC");
    bool bitmap = usesEncodedPictures(state, flags.encodedPictures) ||
                  (source != nullptr && containsText(source->value, "BMP"));
    if (recordIndex != nullptr && recordIndex->value != unresolvedRecordIndex && bitmap) {
        int32_t width = 0;
        int32_t height = 0;
        if (imageSize(state, pictureRecordValue(state, decimalValue(recordIndex->value)),
                      pictureArea(state, flags), width, height)) {
            token.width = toTokenSize(width);
            token.height = toTokenSize(height);
            state.pageHasObject = 1;
            return;
        }
    }
    FixedText<50> alt;
    if (imageAltText(state, token, alt)) {
        if (flags.framedAltText) {
            const Size frame = altFrameSize(state, surface, alt.view());
            token.width = toTokenSize(frame.width);
            token.height = toTokenSize(frame.height);
            state.pageHasObject = 1;
            return;
        }
        setIconSize(state, token, 17);
        return;
    }
    token.width = 0;
    token.height = 0;
}

// A MOBI book's <p width="...">: the first-line indent converters write
// as "1.5em", "20pt" or a plain number of pixels. An em is the current
// font's line height. A negative value (converters write "-14pt" for a
// hanging first line), an unknown unit or one wider than the column gives
// no indent; any other is kept to a third of the column, so that a line
// always has room for words.
int16_t mobiParagraphIndent(SurfaceState& state, DrawingSurface& surface, int32_t columnWidth,
                            std::string_view value) {
    std::size_t at = 0;
    while (at < value.size() && value[at] == ' ') {
        ++at;
    }
    if (at < value.size() && (value[at] == '-' || value[at] == '+')) {
        if (value[at] == '-') {
            return 0;
        }
        ++at;
    }
    // The value in hundredths, saturated well above any column.
    constexpr int64_t limit = int64_t{1} << 40;
    int64_t hundredths = 0;
    bool digits = false;
    for (; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at) {
        hundredths = std::min(limit, hundredths * 10 + (value[at] - '0') * 100);
        digits = true;
    }
    if (at < value.size() && value[at] == '.') {
        int64_t scale = 10;
        for (++at; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at) {
            hundredths = std::min(limit, hundredths + (value[at] - '0') * scale);
            scale /= 10;
            digits = true;
        }
    }
    if (!digits) {
        return 0;
    }
    const std::string_view unit = value.substr(at);
    int64_t pixels = 0;
    if (unit.empty() || equalsIgnoreCase(unit, "pt") || equalsIgnoreCase(unit, "px")) {
        pixels = hundredths / 100;
    } else if (equalsIgnoreCase(unit, "em")) {
        int16_t height = 0;
        int16_t width = 0;
        measureText(state, surface, "M", height, width);
        pixels = hundredths * height / 100;
    } else {
        return 0;
    }
    if (pixels > columnWidth) {
        return 0;
    }
    return toTokenSize(std::min<int64_t>(pixels, columnWidth / 3));
}

} // namespace

void measureToken(LayoutState& state, DrawingSurface& surface, const TagRecord& tag, Token& token) {
    if (token.isText) {
        measureText(state, surface, token.view(), token.height, token.width);
        return;
    }
    int64_t size = 0;
    token.width = 0;
    token.height = 0;
    if (attributeSize(findAttributeEntry(tag, "width"), state.columnWidth, size)) {
        token.width = toTokenSize(size);
    }
    if (attributeSize(findAttributeEntry(tag, "height"), state.columnBottom, size)) {
        token.height = toTokenSize(size + 10);
    }
    if (state.isMobi && tag.isOpening && equalsIgnoreCase(tag.name.view(), "P")) {
        if (const TagAttribute* indent = findAttributeEntry(tag, "width")) {
            token.width =
                mobiParagraphIndent(state, surface, state.columnWidth, indent->value.view());
            return;
        }
    }
    if (tokenEquals(token, "<P>")) {
        if (token.width == 0) {
            token.width = 12; // the first-line indent of a paragraph
        }
        return;
    }
    if (tokenEquals(token, "<DT>")) {
        token.width = -20; // a definition term starts 20 pixels to the left
        return;
    }
    if (tokenEquals(token, "<BR>")) {
        token.width = 0;
        token.height = 10;
        return;
    }
    if (!tag.isOpening) {
        return;
    }
    if (tag.name == std::string_view("IMG")) {
        measureImage(state, surface, state.typesetting, tag, token);
    } else if (tag.name == std::string_view("SOUND")) {
        setIconSize(state, token, 17);
    } else if (tag.name == std::string_view("RECORD")) {
        setIconSize(state, token, 22);
    } else if (tag.name == std::string_view("INPUT")) {
        setIconSize(state, token, 26);
    }
}

} // namespace palmleaf
