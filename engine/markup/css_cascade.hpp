#pragma once
// The cascade: an element's computed style, from the sheet's rules that
// match it, its style attribute, and its parent's computed style.
//
// Per property the declaration that wins is the one of the highest weight:
// origin and importance first (user agent, user, author normal; author
// important; user important), then specificity (a style attribute above
// every selector), then the order read. A property no declaration sets
// takes the parent's value when it inherits, else its initial value.
//
// Lengths are resolved here, in twips (a twentieth of a point; a CSS pixel
// is 15): font-size's em, ex and percentages against the parent's font
// size, other properties' against the element's own, rem against the root
// element's. Percentages of margins, paddings and text-indent refer to the
// width of the containing block, which only the layout knows: they stay
// percentages. Values are held to +/- cssLengthLimit twips, so no sheet can
// make a value overflow. The layout decides what it can show (indents that
// leave a usable column, for one); the values here are the sheet's.
//
// Reads the sheet, the element through CssElement, and the values given;
// owns nothing.

#include "markup/css_element.hpp"
#include "markup/css_stylesheet.hpp"

#include <cstdint>

namespace palmleaf {

inline constexpr int32_t cssLengthLimit = 1 << 24;
inline constexpr int32_t twipsPerCssPixel = 15;

struct CssLength {
    enum class Kind : uint8_t { Length, Percentage, Auto };
    Kind kind = Kind::Length;
    int32_t value = 0; // twips; for a percentage, hundredths of a percent
    friend bool operator==(const CssLength&, const CssLength&) = default;
};

struct CssLineHeight {
    enum class Kind : uint8_t { Normal, Factor, Length };
    Kind kind = Kind::Normal;
    int32_t value = 0; // thousandths of the font size, or twips
    friend bool operator==(const CssLineHeight&, const CssLineHeight&) = default;
};

struct CssBorderSide {
    CssBorderStyle style = CssBorderStyle::None;
    int32_t width = 0; // twips; 0 when the style draws nothing
    friend bool operator==(const CssBorderSide&, const CssBorderSide&) = default;
};

enum CssSide : int { cssTop = 0, cssRight = 1, cssBottom = 2, cssLeft = 3 };

struct CssComputedStyle {
    CssDisplay display = CssDisplay::Inline;
    int32_t fontSize = 0; // twips
    int32_t fontWeight = 400;
    CssFontStyle fontStyle = CssFontStyle::Normal;
    FixedText<63> fontFamily; // the first named family; empty for the reader's own
    CssGenericFamily genericFamily = CssGenericFamily::None;
    CssTextAlign textAlign = CssTextAlign::Left;
    CssLength textIndent;
    CssLength margin[4];  // by CssSide
    CssLength padding[4]; // by CssSide
    CssLineHeight lineHeight;
    CssBreak breakBefore = CssBreak::Auto;
    CssBreak breakAfter = CssBreak::Auto;
    CssVerticalAlign verticalAlign = CssVerticalAlign::Baseline;
    bool hasColour = false;          // false: the reader's own text colour
    uint32_t colour = 0;             // 0xRRGGBB
    uint8_t textDecoration = 0;      // this element's own lines (cssUnderline...)
    uint8_t decorationsInEffect = 0; // with those its ancestors draw through it
    CssTextTransform textTransform = CssTextTransform::None;
    CssWhiteSpace whiteSpace = CssWhiteSpace::Normal;
    CssListStyleType listStyleType = CssListStyleType::Disc;
    CssBorderSide border[4]; // by CssSide
};

struct CssCascadeContext {
    int32_t mediumFontSize = 240; // twips: font-size's "medium", the reader's chosen size
    int32_t rootFontSize = 240;   // twips: the root element's computed font size, for rem
};

// The style of an element whose parent has none: initial values, with the
// font size "medium".
CssComputedStyle cssInitialStyle(const CssCascadeContext& context);

// The computed style of element. inlineStyle, when not null, holds its
// style attribute's declarations.
CssComputedStyle computeCssStyle(const CssStyleSheet& sheet, const CssElement& element,
                                 const CssComputedStyle& parent, const CssInlineStyle* inlineStyle,
                                 const CssCascadeContext& context);

} // namespace palmleaf
