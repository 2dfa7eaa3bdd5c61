/*
 * Computes an element's style in two passes. The first offers the declarations of the matching
 * selectors, then those of the style attribute, to a table with one slot per property, where a
 * 64-bit weight decides which stays. The second goes through the properties, font size first, and
 * fills a style that starts at the initial values from the winner or the parent. Border widths and
 * decoration lines are settled last. A parent's style must be finished before its children's,
 * which read sizes, inherited values and decorations from it.
 */
#include "markup/css_cascade.hpp"

#include "markup/css_selector.hpp"
#include "markup/css_values.hpp"

#include <array>
#include <cmath>
#include <string_view>

namespace palmleaf {

namespace {

// The weight of a declaration, highest wins: origin and importance, then a
// style attribute above selectors, then specificity, then order.
uint64_t rankOf(CssOrigin origin, bool important) {
    // Importance turns the order of origins round: normal declarations rank user agent 1, user 2,
    // author 3, and important ones author 4, user 5, user agent 6.
    switch (origin) {
    case CssOrigin::UserAgent:
        return important ? 6 : 1;
    case CssOrigin::User:
        return important ? 5 : 2;
    case CssOrigin::Author:
        return important ? 4 : 3;
    }
    return 0;
}

// Packs everything into one number so that a plain comparison decides: rank from bit 58, style
// attribute in bit 57, specificity in bits 24 to 53, order in bits 0 to 23. The masks keep a field
// from spilling into the one above. A normal style attribute has rank 3, so it loses to an
// important author rule of rank 4 whatever the specificity.
uint64_t weightOf(CssOrigin origin, bool important, bool inlineStyle, CssSpecificity specificity,
                  uint32_t order) {
    return rankOf(origin, important) << 58 | static_cast<uint64_t>(inlineStyle ? 1 : 0) << 57 |
           static_cast<uint64_t>(specificity & 0x3FFFFFFF) << 24 | (order & 0xFFFFFF);
}

// The leading declaration for one property so far. The family is a view into the text of the sheet
// or style attribute, which must outlive the cascade.
struct Winner {
    bool set = false;
    uint64_t weight = 0;
    CssValue value;
    std::string_view family;
};
using Winners = std::array<Winner, cssPropertyCount>;

void consider(Winners& winners, const CssDeclaration& declaration, uint64_t weight,
              std::string_view family) {
    const auto index = static_cast<std::size_t>(declaration.property);
    if (index >= winners.size()) {
        return;
    }
    Winner& winner = winners[index];
    // Strictly greater, so on equal weights the first one stays. A later declaration wins by the
    // order bits in its weight, not by being offered later.
    if (!winner.set || weight > winner.weight) {
        winner.set = true;
        winner.weight = weight;
        winner.value = declaration.value;
        winner.family = family;
    }
}

int32_t clampTwips(double twips) {
    // Negated because a comparison with a NaN is false: a NaN enters here and leaves as the lower
    // limit, never reaching lround.
    if (!(twips > -cssLengthLimit)) { // a NaN is held too
        return twips > 0 ? cssLengthLimit : -cssLengthLimit;
    }
    if (twips > cssLengthLimit) {
        return cssLengthLimit;
    }
    return static_cast<int32_t>(std::lround(twips));
}

// A length value in twips; em and its kin against fontSize.
int32_t lengthTwips(const CssValue& value, int32_t fontSize, const CssCascadeContext& context) {
    const double n = value.number;
    double twips = 0;
    // An inch is 1440 twips, so a point is 20, a pica 240, a millimetre 144 / 2.54 and a Q a
    // quarter of that. 2.54cm gives 1440, and 1.5em at a font size of 240 gives 360. A number
    // without a unit counts as pixels, and ex and ch as half an em.
    switch (value.unit) {
    case CssUnit::None:
    case CssUnit::Px:
        twips = n * twipsPerCssPixel;
        break;
    case CssUnit::Pt:
        twips = n * 20;
        break;
    case CssUnit::Pc:
        twips = n * 240;
        break;
    case CssUnit::In:
        twips = n * 1440;
        break;
    case CssUnit::Cm:
        twips = n * 1440 / 2.54;
        break;
    case CssUnit::Mm:
        twips = n * 144 / 2.54;
        break;
    case CssUnit::Q:
        twips = n * 36 / 2.54;
        break;
    case CssUnit::Em:
        twips = n * fontSize;
        break;
    case CssUnit::Ex:
    case CssUnit::Ch:
        twips = n * fontSize / 2;
        break;
    case CssUnit::Rem:
        twips = n * context.rootFontSize;
        break;
    }
    return clampTwips(twips);
}

// A keyword gives Auto without a look at which one it is, so auto must be the only keyword that
// arrives here.
CssLength resolveLength(const CssValue& value, int32_t fontSize, const CssCascadeContext& context) {
    CssLength length;
    switch (value.kind) {
    case CssValueKind::Percentage:
        length.kind = CssLength::Kind::Percentage;
        length.value = clampTwips(static_cast<double>(value.number) * 100);
        break;
    case CssValueKind::Keyword:
        length.kind = CssLength::Kind::Auto;
        break;
    default:
        length.value = lengthTwips(value, fontSize, context);
        break;
    }
    return length;
}

int32_t resolveFontSize(const CssValue& value, int32_t parentSize,
                        const CssCascadeContext& context) {
    // Factors of the medium size, indexed by keyword number. With a medium of 240, index 0 gives
    // 144 and index 4 gives 288; a number past the table falls back to index 3, medium itself.
    // smaller and larger go by the parent instead, so they are tested before the lookup.
    static constexpr std::array<double, 8> scale{3.0 / 5, 3.0 / 4, 8.0 / 9, 1,
                                                 6.0 / 5, 3.0 / 2, 2,       3};
    switch (value.kind) {
    case CssValueKind::Keyword:
        if (value.keyword == cssKeywordSmaller) {
            return clampTwips(parentSize / 1.2);
        }
        if (value.keyword == cssKeywordLarger) {
            return clampTwips(parentSize * 1.2);
        }
        return clampTwips(context.mediumFontSize *
                          scale[value.keyword < scale.size() ? value.keyword : 3]);
    case CssValueKind::Percentage:
        return clampTwips(parentSize * static_cast<double>(value.number) / 100);
    default:
        // An em is the parent's size here, as the element's own is still being worked out: 2em
        // under 240 gives 480.
        return lengthTwips(value, parentSize, context);
    }
}

// bolder and lighter, as CSS Fonts gives them from the parent's weight.
int32_t relativeWeight(uint16_t keyword, int32_t parent) {
    // Nesting adds up: from 400 bolder gives 700, and bolder again 900. Any other keyword is taken
    // as lighter, which gives 400 from 700 and 100 from 400.
    if (keyword == cssKeywordBolder) {
        return parent < 350 ? 400 : (parent < 550 ? 700 : 900);
    }
    return parent < 100 ? parent : (parent < 550 ? 100 : (parent < 750 ? 400 : 700));
}

// Copies one property's computed value (for inherit and initial).
void copyProperty(CssProperty property, const CssComputedStyle& from, CssComputedStyle& to) {
    const int p = static_cast<int>(property);
    // Hands on the computed value, not the declaration, so an em already turned into twips stays
    // that many twips. Where a property spans two fields, as the colour and hasColour do, both
    // must move together.
    switch (property) {
    case CssProperty::Display:
        to.display = from.display;
        break;
    case CssProperty::FontSize:
        to.fontSize = from.fontSize;
        break;
    case CssProperty::FontWeight:
        to.fontWeight = from.fontWeight;
        break;
    case CssProperty::FontStyle:
        to.fontStyle = from.fontStyle;
        break;
    case CssProperty::FontFamily:
        to.fontFamily = from.fontFamily;
        to.genericFamily = from.genericFamily;
        break;
    case CssProperty::TextAlign:
        to.textAlign = from.textAlign;
        break;
    case CssProperty::TextIndent:
        to.textIndent = from.textIndent;
        break;
    case CssProperty::MarginTop:
    case CssProperty::MarginRight:
    case CssProperty::MarginBottom:
    case CssProperty::MarginLeft:
        // The index is the distance from the Top enumerator, so the four must stay adjacent and in
        // CssSide's order: MarginBottom is 2 past MarginTop and lands on margin[2]. Padding and
        // borders rely on the same.
        to.margin[p - static_cast<int>(CssProperty::MarginTop)] =
            from.margin[p - static_cast<int>(CssProperty::MarginTop)];
        break;
    case CssProperty::PaddingTop:
    case CssProperty::PaddingRight:
    case CssProperty::PaddingBottom:
    case CssProperty::PaddingLeft:
        to.padding[p - static_cast<int>(CssProperty::PaddingTop)] =
            from.padding[p - static_cast<int>(CssProperty::PaddingTop)];
        break;
    case CssProperty::LineHeight:
        to.lineHeight = from.lineHeight;
        break;
    case CssProperty::BreakBefore:
        to.breakBefore = from.breakBefore;
        break;
    case CssProperty::BreakAfter:
        to.breakAfter = from.breakAfter;
        break;
    case CssProperty::VerticalAlign:
        to.verticalAlign = from.verticalAlign;
        break;
    case CssProperty::Color:
        to.hasColour = from.hasColour;
        to.colour = from.colour;
        break;
    case CssProperty::TextDecoration:
        to.textDecoration = from.textDecoration;
        break;
    case CssProperty::TextTransform:
        to.textTransform = from.textTransform;
        break;
    case CssProperty::WhiteSpace:
        to.whiteSpace = from.whiteSpace;
        break;
    case CssProperty::ListStyleType:
        to.listStyleType = from.listStyleType;
        break;
    case CssProperty::BorderTopWidth:
    case CssProperty::BorderRightWidth:
    case CssProperty::BorderBottomWidth:
    case CssProperty::BorderLeftWidth:
        to.border[p - static_cast<int>(CssProperty::BorderTopWidth)].width =
            from.border[p - static_cast<int>(CssProperty::BorderTopWidth)].width;
        break;
    case CssProperty::BorderTopStyle:
    case CssProperty::BorderRightStyle:
    case CssProperty::BorderBottomStyle:
    case CssProperty::BorderLeftStyle:
        to.border[p - static_cast<int>(CssProperty::BorderTopStyle)].style =
            from.border[p - static_cast<int>(CssProperty::BorderTopStyle)].style;
        break;
    case CssProperty::Count:
        break;
    }
}

// Casts without a range check, so the stored keyword number must already be that of an enumerator
// of E.
template <typename E> E keywordAs(const CssValue& value) {
    return static_cast<E>(value.keyword);
}

// One property's value from its winning declaration; font-size is already
// resolved, so em refers to the element's own size.
void applyValue(CssProperty property, const Winner& winner, const CssComputedStyle& parent,
                const CssCascadeContext& context, CssComputedStyle& style) {
    const CssValue& value = winner.value;
    const int p = static_cast<int>(property);
    switch (property) {
    case CssProperty::Display:
        style.display = keywordAs<CssDisplay>(value);
        break;
    case CssProperty::FontSize:
        style.fontSize = resolveFontSize(value, parent.fontSize, context);
        break;
    case CssProperty::FontWeight:
        style.fontWeight = value.kind == CssValueKind::Keyword
                               ? relativeWeight(value.keyword, parent.fontWeight)
                               : static_cast<int32_t>(std::lround(value.number));
        break;
    case CssProperty::FontStyle:
        style.fontStyle = keywordAs<CssFontStyle>(value);
        break;
    case CssProperty::FontFamily:
        style.fontFamily = winner.family;
        style.genericFamily = value.generic;
        break;
    case CssProperty::TextAlign:
        style.textAlign = keywordAs<CssTextAlign>(value);
        break;
    case CssProperty::TextIndent:
        style.textIndent = resolveLength(value, style.fontSize, context);
        break;
    case CssProperty::MarginTop:
    case CssProperty::MarginRight:
    case CssProperty::MarginBottom:
    case CssProperty::MarginLeft:
        style.margin[p - static_cast<int>(CssProperty::MarginTop)] =
            resolveLength(value, style.fontSize, context);
        break;
    case CssProperty::PaddingTop:
    case CssProperty::PaddingRight:
    case CssProperty::PaddingBottom:
    case CssProperty::PaddingLeft:
        style.padding[p - static_cast<int>(CssProperty::PaddingTop)] =
            resolveLength(value, style.fontSize, context);
        break;
    case CssProperty::LineHeight:
        if (value.kind == CssValueKind::Keyword) {
            style.lineHeight = {CssLineHeight::Kind::Normal, 0};
        } else if (value.kind == CssValueKind::Number) {
            // Stays a factor, so that a child inheriting it applies it to its own font size; 1.5
            // is stored as 1500.
            style.lineHeight = {CssLineHeight::Kind::Factor,
                                clampTwips(static_cast<double>(value.number) * 1000)};
        } else if (value.kind == CssValueKind::Percentage) {
            // Fixed as a length at once: 150% at a font size of 240 is 360 twips, and a child
            // inheriting it keeps 360 even at a size of 480.
            style.lineHeight = {
                CssLineHeight::Kind::Length,
                clampTwips(style.fontSize * static_cast<double>(value.number) / 100)};
        } else {
            style.lineHeight = {CssLineHeight::Kind::Length,
                                lengthTwips(value, style.fontSize, context)};
        }
        break;
    case CssProperty::BreakBefore:
        style.breakBefore = keywordAs<CssBreak>(value);
        break;
    case CssProperty::BreakAfter:
        style.breakAfter = keywordAs<CssBreak>(value);
        break;
    case CssProperty::VerticalAlign:
        style.verticalAlign = keywordAs<CssVerticalAlign>(value);
        break;
    case CssProperty::Color:
        if (value.kind == CssValueKind::Colour) {
            style.hasColour = true;
            style.colour = value.colour;
        } else if (value.keyword == cssKeywordCurrentColor) {
            // For color itself currentColor means the parent's colour. hasColour comes along, so
            // under a parent without a colour the reader's own still applies.
            copyProperty(property, parent, style);
        } else {
            // Transparent text is not shown as such: the reader's colour keeps it legible.
            style.hasColour = false;
            style.colour = 0;
        }
        break;
    case CssProperty::TextDecoration:
        // The number is a set of line bits, not an enumerator, which lets computeCssStyle merge it
        // with the parent's by a bitwise or.
        style.textDecoration = static_cast<uint8_t>(value.keyword);
        break;
    case CssProperty::TextTransform:
        style.textTransform = keywordAs<CssTextTransform>(value);
        break;
    case CssProperty::WhiteSpace:
        style.whiteSpace = keywordAs<CssWhiteSpace>(value);
        break;
    case CssProperty::ListStyleType:
        style.listStyleType = keywordAs<CssListStyleType>(value);
        break;
    case CssProperty::BorderTopWidth:
    case CssProperty::BorderRightWidth:
    case CssProperty::BorderBottomWidth:
    case CssProperty::BorderLeftWidth:
        style.border[p - static_cast<int>(CssProperty::BorderTopWidth)].width =
            lengthTwips(value, style.fontSize, context);
        break;
    case CssProperty::BorderTopStyle:
    case CssProperty::BorderRightStyle:
    case CssProperty::BorderBottomStyle:
    case CssProperty::BorderLeftStyle:
        style.border[p - static_cast<int>(CssProperty::BorderTopStyle)].style =
            keywordAs<CssBorderStyle>(value);
        break;
    case CssProperty::Count:
        break;
    }
}

// The initial values, before a border without a style loses its width.
CssComputedStyle initialValues(const CssCascadeContext& context) {
    CssComputedStyle style;
    style.fontSize = context.mediumFontSize;
    for (CssBorderSide& side : style.border) {
        // Kept at 45 twips while the properties are applied, so that a side given a style but no
        // width still draws a line.
        side.width = 3 * twipsPerCssPixel; // medium
    }
    return style;
}

} // namespace

CssComputedStyle cssInitialStyle(const CssCascadeContext& context) {
    CssComputedStyle style = initialValues(context);
    // The step in computeCssStyle that clears the width of sides without a style does not run
    // here, so it is done directly.
    for (CssBorderSide& side : style.border) {
        side.width = 0; // no style, so nothing is drawn
    }
    return style;
}

CssComputedStyle computeCssStyle(const CssStyleSheet& sheet, const CssElement& element,
                                 const CssComputedStyle& parent, const CssInlineStyle* inlineStyle,
                                 const CssCascadeContext& context) {
    Winners winners{};
    // Selectors are tested one by one and may share a block: a rule with two matching selectors
    // offers its declarations twice, and the higher specificity prevails.
    for (int s = 0; s < sheet.selectors.count(); ++s) {
        const CssSelector& selector = sheet.selectors[s];
        if (!cssSelectorMatches(sheet, selector, element)) {
            continue;
        }
        const CssBlock& block = sheet.blocks[selector.block];
        for (uint32_t d = 0; d < block.declarationCount; ++d) {
            const uint32_t index = block.firstDeclaration + d;
            const CssDeclaration& declaration = sheet.declarations[index];
            consider(
                winners, declaration,
                weightOf(block.origin, declaration.important, false, selector.specificity, index),
                sheet.text.view(declaration.value.family));
        }
    }
    // Specificity can be 0 because the style attribute bit already lifts these above selectors of
    // the same rank. Their order restarts at 0 and matters only among themselves.
    if (inlineStyle) {
        for (int d = 0; d < inlineStyle->declarations.count(); ++d) {
            const CssDeclaration& declaration = inlineStyle->declarations[d];
            consider(winners, declaration,
                     weightOf(CssOrigin::Author, declaration.important, true, 0,
                              static_cast<uint32_t>(d)),
                     inlineStyle->text.view(declaration.value.family));
        }
    }

    CssComputedStyle style = initialValues(context);
    // Font size first: the other lengths are in the element's own ems.
    std::array<CssProperty, cssPropertyCount> order{};
    // An h1 of the default sheet shows the need: 2em under a parent of 240 gives 480, and its
    // margin of .67em then 322 twips. Applied earlier, the margin would use the initial 240 and
    // come to 161.
    order[0] = CssProperty::FontSize;
    for (int p = 0, at = 1; p < cssPropertyCount; ++p) {
        if (static_cast<CssProperty>(p) != CssProperty::FontSize) {
            order[static_cast<std::size_t>(at++)] = static_cast<CssProperty>(p);
        }
    }
    for (const CssProperty property : order) {
        const Winner& winner = winners[static_cast<std::size_t>(property)];
        if (!winner.set) {
            if (cssPropertyInherits(property)) {
                copyProperty(property, parent, style);
            }
        } else if (winner.value.kind == CssValueKind::Inherit) {
            copyProperty(property, parent, style);
        } else if (winner.value.kind != CssValueKind::Initial) {
            // Initial needs no work: each property is visited once, so style still holds the value
            // initialValues gave it.
            applyValue(property, winner, parent, context, style);
        }
    }

    // Must follow the loop above, since width and style are separate properties and the width may
    // be applied before the style is known.
    for (CssBorderSide& side : style.border) {
        if (side.style == CssBorderStyle::None || side.style == CssBorderStyle::Hidden) {
            side.width = 0;
        }
    }
    // Lines drawn under a box go on under what it holds, but not into the
    // boxes that stand as one piece inside a line.
    style.decorationsInEffect = style.textDecoration;
    if (style.display != CssDisplay::InlineBlock && style.display != CssDisplay::InlineTable) {
        // The parent's set already includes what reaches it from its own ancestors, so one step is
        // enough: a u inside an s gets both lines.
        style.decorationsInEffect |= parent.decorationsInEffect;
    }
    return style;
}

} // namespace palmleaf
