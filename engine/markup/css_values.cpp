/*
 * Turns the tokens of one CSS declaration into longhands, each a property with its value.
 * readCssDeclaration finds the property name in propertyNames, tries the keywords every property
 * takes, then the single-keyword tables, and last a reader for the property or its group. The
 * readers share a pattern: they return false for a value they can't take, and add longhands only
 * once the whole value has been read, so a refused declaration leaves none behind. Blanks must
 * have been dropped from the tokens beforehand, because the readers count tokens and refuse a
 * Whitespace one. Lengths keep their unit and relative keywords stay keywords; nothing is computed
 * against a parent or a font here.
 */
#include "markup/css_values.hpp"

#include <array>
#include <cmath>

namespace palmleaf {

namespace {

// One accepted word and the number stored for it. The number is mostly an enum's value, but a font
// size's index or a border's width in pixels travels the same way, so its meaning depends on the
// table.
struct KeywordRow {
    std::string_view name;
    uint16_t value;
};

// Brings enumerators of different types down to the one integer type that KeywordRow holds; code
// reading the CssValue must know from the property which enum to cast back to.
template <typename E> constexpr uint16_t kw(E value) {
    return static_cast<uint16_t>(value);
}

constexpr std::array displayKeywords{
    KeywordRow{"inline", kw(CssDisplay::Inline)},
    KeywordRow{"block", kw(CssDisplay::Block)},
    KeywordRow{"list-item", kw(CssDisplay::ListItem)},
    KeywordRow{"inline-block", kw(CssDisplay::InlineBlock)},
    KeywordRow{"table", kw(CssDisplay::Table)},
    KeywordRow{"inline-table", kw(CssDisplay::InlineTable)},
    KeywordRow{"table-row-group", kw(CssDisplay::TableRowGroup)},
    KeywordRow{"table-header-group", kw(CssDisplay::TableHeaderGroup)},
    KeywordRow{"table-footer-group", kw(CssDisplay::TableFooterGroup)},
    KeywordRow{"table-row", kw(CssDisplay::TableRow)},
    KeywordRow{"table-column-group", kw(CssDisplay::TableColumnGroup)},
    KeywordRow{"table-column", kw(CssDisplay::TableColumn)},
    KeywordRow{"table-cell", kw(CssDisplay::TableCell)},
    KeywordRow{"table-caption", kw(CssDisplay::TableCaption)},
    KeywordRow{"none", kw(CssDisplay::None)},
};
// The absolute sizes, xx-small (0) to xxx-large (7), then the relative ones.
constexpr std::array fontSizeKeywords{
    KeywordRow{"xx-small", 0},
    KeywordRow{"x-small", 1},
    KeywordRow{"small", 2},
    KeywordRow{"medium", 3},
    KeywordRow{"large", 4},
    KeywordRow{"x-large", 5},
    KeywordRow{"xx-large", 6},
    KeywordRow{"xxx-large", 7},
    KeywordRow{"smaller", cssKeywordSmaller},
    KeywordRow{"larger", cssKeywordLarger},
};
constexpr std::array fontStyleKeywords{
    KeywordRow{"normal", kw(CssFontStyle::Normal)},
    KeywordRow{"italic", kw(CssFontStyle::Italic)},
    KeywordRow{"oblique", kw(CssFontStyle::Oblique)},
};
constexpr std::array genericFamilies{
    KeywordRow{"serif", kw(CssGenericFamily::Serif)},
    KeywordRow{"sans-serif", kw(CssGenericFamily::SansSerif)},
    KeywordRow{"monospace", kw(CssGenericFamily::Monospace)},
    KeywordRow{"cursive", kw(CssGenericFamily::Cursive)},
    KeywordRow{"fantasy", kw(CssGenericFamily::Fantasy)},
};
// start and end are taken as left and right outright; the direction of the text plays no part.
constexpr std::array textAlignKeywords{
    KeywordRow{"left", kw(CssTextAlign::Left)},
    KeywordRow{"start", kw(CssTextAlign::Left)},
    KeywordRow{"right", kw(CssTextAlign::Right)},
    KeywordRow{"end", kw(CssTextAlign::Right)},
    KeywordRow{"center", kw(CssTextAlign::Center)},
    KeywordRow{"justify", kw(CssTextAlign::Justify)},
};
// The older page-break names have a table of their own because "always" is valid for them and
// missing from breakKeywords, while "page" and "recto" exist only there.
constexpr std::array pageBreakKeywords{
    KeywordRow{"auto", kw(CssBreak::Auto)},   KeywordRow{"always", kw(CssBreak::Page)},
    KeywordRow{"left", kw(CssBreak::Page)},   KeywordRow{"right", kw(CssBreak::Page)},
    KeywordRow{"avoid", kw(CssBreak::Avoid)},
};
// A reader of one column has no column breaks to make.
constexpr std::array breakKeywords{
    KeywordRow{"auto", kw(CssBreak::Auto)},   KeywordRow{"page", kw(CssBreak::Page)},
    KeywordRow{"left", kw(CssBreak::Page)},   KeywordRow{"right", kw(CssBreak::Page)},
    KeywordRow{"recto", kw(CssBreak::Page)},  KeywordRow{"verso", kw(CssBreak::Page)},
    KeywordRow{"avoid", kw(CssBreak::Avoid)}, KeywordRow{"avoid-page", kw(CssBreak::Avoid)},
    KeywordRow{"column", kw(CssBreak::Auto)}, KeywordRow{"avoid-column", kw(CssBreak::Auto)},
};
// Just baseline, sub and super are told apart. The other words are listed so that the declaration
// is accepted, and they share the value Other with raises by a length.
constexpr std::array verticalAlignKeywords{
    KeywordRow{"baseline", kw(CssVerticalAlign::Baseline)},
    KeywordRow{"sub", kw(CssVerticalAlign::Sub)},
    KeywordRow{"super", kw(CssVerticalAlign::Super)},
    KeywordRow{"top", kw(CssVerticalAlign::Other)},
    KeywordRow{"middle", kw(CssVerticalAlign::Other)},
    KeywordRow{"bottom", kw(CssVerticalAlign::Other)},
    KeywordRow{"text-top", kw(CssVerticalAlign::Other)},
    KeywordRow{"text-bottom", kw(CssVerticalAlign::Other)},
};
constexpr std::array textTransformKeywords{
    KeywordRow{"none", kw(CssTextTransform::None)},
    KeywordRow{"uppercase", kw(CssTextTransform::Uppercase)},
    KeywordRow{"lowercase", kw(CssTextTransform::Lowercase)},
    KeywordRow{"capitalize", kw(CssTextTransform::Capitalize)},
};
// break-spaces is folded into pre-wrap, so later code has no separate case for it.
constexpr std::array whiteSpaceKeywords{
    KeywordRow{"normal", kw(CssWhiteSpace::Normal)},
    KeywordRow{"pre", kw(CssWhiteSpace::Pre)},
    KeywordRow{"nowrap", kw(CssWhiteSpace::Nowrap)},
    KeywordRow{"pre-wrap", kw(CssWhiteSpace::PreWrap)},
    KeywordRow{"break-spaces", kw(CssWhiteSpace::PreWrap)},
    KeywordRow{"pre-line", kw(CssWhiteSpace::PreLine)},
};
// The latin names are second spellings of the alpha ones and give the same value. "none" is in the
// table for list-style-type; readListStyle tests for it before it looks here, as in the shorthand
// it may mean the image instead.
constexpr std::array listStyleTypeKeywords{
    KeywordRow{"disc", kw(CssListStyleType::Disc)},
    KeywordRow{"circle", kw(CssListStyleType::Circle)},
    KeywordRow{"square", kw(CssListStyleType::Square)},
    KeywordRow{"decimal", kw(CssListStyleType::Decimal)},
    KeywordRow{"decimal-leading-zero", kw(CssListStyleType::DecimalLeadingZero)},
    KeywordRow{"lower-roman", kw(CssListStyleType::LowerRoman)},
    KeywordRow{"upper-roman", kw(CssListStyleType::UpperRoman)},
    KeywordRow{"lower-alpha", kw(CssListStyleType::LowerAlpha)},
    KeywordRow{"lower-latin", kw(CssListStyleType::LowerAlpha)},
    KeywordRow{"upper-alpha", kw(CssListStyleType::UpperAlpha)},
    KeywordRow{"upper-latin", kw(CssListStyleType::UpperAlpha)},
    KeywordRow{"lower-greek", kw(CssListStyleType::LowerGreek)},
    KeywordRow{"none", kw(CssListStyleType::None)},
};
constexpr std::array borderStyleKeywords{
    KeywordRow{"none", kw(CssBorderStyle::None)},
    KeywordRow{"hidden", kw(CssBorderStyle::Hidden)},
    KeywordRow{"solid", kw(CssBorderStyle::Solid)},
    KeywordRow{"dotted", kw(CssBorderStyle::Dotted)},
    KeywordRow{"dashed", kw(CssBorderStyle::Dashed)},
    KeywordRow{"double", kw(CssBorderStyle::Double)},
    KeywordRow{"groove", kw(CssBorderStyle::Groove)},
    KeywordRow{"ridge", kw(CssBorderStyle::Ridge)},
    KeywordRow{"inset", kw(CssBorderStyle::Inset)},
    KeywordRow{"outset", kw(CssBorderStyle::Outset)},
};
// The widths thin, medium and thick, in pixels.
constexpr std::array borderWidthKeywords{
    KeywordRow{"thin", 1},
    KeywordRow{"medium", 3},
    KeywordRow{"thick", 5},
};

// A colour's name and its value as 0xRRGGBB, the same packing that readHexColour and
// readRgbFunction produce.
struct ColourRow {
    std::string_view name;
    uint32_t rgb;
};
// Both spellings of each grey need a row, since the lookup compares whole names. A name that isn't
// listed makes readColour fail, and the declaration with it.
constexpr std::array namedColours{
    ColourRow{"black", 0x000000},     ColourRow{"silver", 0xC0C0C0},
    ColourRow{"gray", 0x808080},      ColourRow{"grey", 0x808080},
    ColourRow{"white", 0xFFFFFF},     ColourRow{"maroon", 0x800000},
    ColourRow{"red", 0xFF0000},       ColourRow{"purple", 0x800080},
    ColourRow{"fuchsia", 0xFF00FF},   ColourRow{"magenta", 0xFF00FF},
    ColourRow{"green", 0x008000},     ColourRow{"lime", 0x00FF00},
    ColourRow{"olive", 0x808000},     ColourRow{"yellow", 0xFFFF00},
    ColourRow{"navy", 0x000080},      ColourRow{"blue", 0x0000FF},
    ColourRow{"teal", 0x008080},      ColourRow{"aqua", 0x00FFFF},
    ColourRow{"cyan", 0x00FFFF},      ColourRow{"orange", 0xFFA500},
    ColourRow{"darkgray", 0xA9A9A9},  ColourRow{"darkgrey", 0xA9A9A9},
    ColourRow{"lightgray", 0xD3D3D3}, ColourRow{"lightgrey", 0xD3D3D3},
    ColourRow{"dimgray", 0x696969},   ColourRow{"dimgrey", 0x696969},
    ColourRow{"brown", 0xA52A2A},     ColourRow{"darkred", 0x8B0000},
    ColourRow{"darkblue", 0x00008B},  ColourRow{"darkgreen", 0x006400},
};

// The type is checked along with the text, so a quoted string "auto" or a function of that name
// doesn't pass for the keyword.
bool isIdent(const CssToken& token, std::string_view name) {
    return token.type == CssTokenType::Ident && cssNameEquals(token.text.view(), name);
}

bool isDelim(const CssToken& token, char c) {
    return token.type == CssTokenType::Delim && token.text.size() == 1 && token.text[0] == c;
}

template <std::size_t N>
bool findKeyword(const std::array<KeywordRow, N>& table, const CssToken& token, uint16_t& value) {
    if (token.type != CssTokenType::Ident) {
        return false;
    }
    for (const KeywordRow& row : table) {
        if (cssNameEquals(token.text.view(), row.name)) {
            value = row.value;
            return true;
        }
    }
    return false;
}

struct UnitRow {
    std::string_view name;
    CssUnit unit;
};
// Names are lower case, but cssNameEquals ignores case, so "Q" and "PX" match too. A unit without
// a row makes the length invalid.
constexpr std::array units{
    UnitRow{"px", CssUnit::Px}, UnitRow{"pt", CssUnit::Pt},   UnitRow{"pc", CssUnit::Pc},
    UnitRow{"in", CssUnit::In}, UnitRow{"cm", CssUnit::Cm},   UnitRow{"mm", CssUnit::Mm},
    UnitRow{"q", CssUnit::Q},   UnitRow{"em", CssUnit::Em},   UnitRow{"ex", CssUnit::Ex},
    UnitRow{"ch", CssUnit::Ch}, UnitRow{"rem", CssUnit::Rem},
};

// Builds a fresh CssValue, so assigning it also wipes a kind or number that a reader had already
// set.
CssValue keywordValue(uint16_t keyword) {
    CssValue value;
    value.kind = CssValueKind::Keyword;
    value.keyword = keyword;
    return value;
}

// Whether a property takes negative lengths: margins and text-indent do, while padding, border
// widths, font-size and line-height don't.
enum class Sign : uint8_t { Any, NotNegative };

// A length (a bare 0 among them) or, when allowed, a percentage. value
// changes only when the token is one.
bool readLength(const CssToken& token, Sign sign, bool percentages, CssValue& value) {
    // Tested before the type is known. That does no harm for words and punctuation, whose number
    // is left at its default of 0.
    if (sign == Sign::NotNegative && token.number < 0) {
        return false;
    }
    // Built apart and copied out at the end. readBorder depends on this: it tries a token as a
    // width first, and its default width has to survive when the token turns out to be a style or
    // a colour.
    CssValue length;
    length.number = static_cast<float>(token.number);
    if (token.type == CssTokenType::Percentage && percentages) {
        length.kind = CssValueKind::Percentage;
    } else if (token.type == CssTokenType::Number && token.number == 0) {
        length.kind = CssValueKind::Length;
        length.unit = CssUnit::Px;
    } else if (token.type == CssTokenType::Dimension) {
        const UnitRow* found = nullptr;
        for (const UnitRow& row : units) {
            if (cssNameEquals(token.text.view(), row.name)) {
                found = &row;
            }
        }
        if (!found) {
            return false;
        }
        length.kind = CssValueKind::Length;
        length.unit = found->unit;
    } else {
        return false;
    }
    value = length;
    return true;
}

// Works on a char of a token's text and gives -1 for anything but a hex digit, which readHexColour
// turns into a refusal.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') {
        return (c | 0x20) - 'a' + 10;
    }
    return -1;
}

// Takes the digits without the "#". The length is judged after the loop, so 1, 2, 5, 7 or more
// than 8 digits, and no digits, end at the last return. rgb is written only on success.
bool readHexColour(std::string_view digits, uint32_t& rgb) {
    uint32_t parts[8] = {};
    for (std::size_t i = 0; i < digits.size() && i < 8; ++i) {
        const int digit = hexDigit(digits[i]);
        if (digit < 0) {
            return false;
        }
        parts[i] = static_cast<uint32_t>(digit);
    }
    if (digits.size() == 3 || digits.size() == 4) {
        // A short digit stands for itself twice, and times 17 does that: in "abc" the a is 10, and
        // 10 * 17 is 170, or 0xAA, so the result is 0xAABBCC. A fourth digit, the alpha, must be
        // valid but is dropped.
        rgb = (parts[0] * 17) << 16 | (parts[1] * 17) << 8 | parts[2] * 17;
        return true;
    }
    if (digits.size() == 6 || digits.size() == 8) {
        rgb = (parts[0] * 16 + parts[1]) << 16 | (parts[2] * 16 + parts[3]) << 8 |
              (parts[4] * 16 + parts[5]);
        return true;
    }
    return false;
}

// rgb() and rgba(): three numbers or three percentages (an alpha after them
// is read and not kept), apart by commas or blanks, "/" before the alpha.
bool readRgbFunction(const CssToken* args, int count, uint32_t& rgb) {
    double channels[4] = {};
    int channelCount = 0;
    for (int i = 0; i < count; ++i) {
        const CssToken& token = args[i];
        if (token.type == CssTokenType::Comma || isDelim(token, '/')) {
            continue;
        }
        // A fifth value is refused here, before it could be written past the end of channels.
        if ((token.type != CssTokenType::Number && token.type != CssTokenType::Percentage) ||
            channelCount == 4) {
            return false;
        }
        double channel = token.number;
        if (token.type == CssTokenType::Percentage) {
            // 100% is 255, so 50% gives 127.5, which lround below makes 128.
            channel = channel * 255 / 100;
        }
        // Held within 0 to 255 so that each rounded channel fits its eight bits; a larger one
        // would spill into its neighbour when they are packed.
        channels[channelCount++] = channel < 0 ? 0 : (channel > 255 ? 255 : channel);
    }
    if (channelCount < 3) {
        return false;
    }
    rgb = 0;
    for (int i = 0; i < 3; ++i) {
        // The first channel ends up highest: 255, 128, 0 goes through 0xFF and 0xFF80 to 0xFF8000.
        // The loop stops at three, which leaves out an alpha.
        rgb = rgb << 8 | static_cast<uint32_t>(std::lround(channels[i]));
    }
    return true;
}

// One value as a cursor over the tokens: a function takes its arguments up
// to the matching ")".
class Values {
  public:
    // Keeps a pointer to the caller's tokens and copies nothing, so the array must outlive the
    // cursor.
    Values(const CssToken* tokens, int count) : tokens_(tokens), count_(count) {}
    bool atEnd() const { return at_ >= count_; }
    int remaining() const { return count_ - at_; }
    // Neither this nor take() checks the bounds; atEnd() has to be false before either is called.
    const CssToken& peek() const { return tokens_[at_]; }
    // The reference points into the caller's array, so it stays good while the cursor moves on, as
    // readColour needs when it compares the function's name after its arguments.
    const CssToken& take() { return tokens_[at_++]; }
    // After a function token: its arguments, and the cursor past its ")".
    bool arguments(const CssToken*& args, int& argCount) {
        const int start = at_;
        int depth = 1;
        while (at_ < count_) {
            const CssTokenType type = tokens_[at_].type;
            if (type == CssTokenType::Function || type == CssTokenType::OpenParen) {
                ++depth;
            } else if (type == CssTokenType::CloseParen && --depth == 0) {
                args = tokens_ + start;
                argCount = at_ - start;
                ++at_;
                return true;
            }
            ++at_;
        }
        // A function left open at the end of the value closes there.
        args = tokens_ + start;
        argCount = at_ - start;
        // Only the outermost function may be left open: "rgb(1, 2, 3" gives its five tokens and
        // true, but a value that ends inside a nested parenthesis is refused.
        return depth == 1;
    }

  private:
    const CssToken* tokens_;
    int count_;
    int at_ = 0;
};

// Takes one colour from the cursor, which is a single token or a whole function. Both the cursor
// and value may have changed when it returns false, so callers give up the declaration then rather
// than try the token as something else. It doesn't look at what follows; a caller that wants a
// colour alone must check atEnd().
bool readColour(Values& values, CssValue& value) {
    if (values.atEnd()) {
        return false;
    }
    const CssToken& token = values.take();
    value.kind = CssValueKind::Colour;
    if (token.type == CssTokenType::Hash) {
        return readHexColour(token.text.view(), value.colour);
    }
    if (token.type == CssTokenType::Function) {
        const CssToken* args = nullptr;
        int argCount = 0;
        // The arguments are taken before the name is compared, since they are needed for rgb and
        // rgba alike; another function's name is then refused.
        if (!values.arguments(args, argCount)) {
            return false;
        }
        if (!cssNameEquals(token.text.view(), "rgb") && !cssNameEquals(token.text.view(), "rgba")) {
            return false;
        }
        return readRgbFunction(args, argCount, value.colour);
    }
    if (isIdent(token, "currentcolor")) {
        // Stays a keyword, because the colour it refers to isn't known from this declaration. It
        // replaces the Colour kind set above.
        value = keywordValue(cssKeywordCurrentColor);
        return true;
    }
    if (isIdent(token, "transparent")) {
        value = keywordValue(cssKeywordTransparent);
        return true;
    }
    for (const ColourRow& row : namedColours) {
        if (isIdent(token, row.name)) {
            value.colour = row.rgb;
            return true;
        }
    }
    return false;
}

// The families, apart by commas: a string, or names joined by blanks. The
// first named family before any generic one is kept, with the first generic.
bool readFamilies(const CssToken* tokens, int count, CssValue& value, FixedText<63>& family) {
    value.kind = CssValueKind::Family;
    bool namedSeen = false;
    bool genericSeen = false;
    int at = 0;
    while (at < count) {
        FixedText<63> name;
        int words = 0;
        bool quoted = false;
        while (at < count && tokens[at].type != CssTokenType::Comma) {
            const CssToken& token = tokens[at++];
            // A string must be the whole entry: it is taken only as the first part, and once
            // quoted is set a further word or string is refused.
            if (token.type == CssTokenType::String && words == 0) {
                name = token.text.view();
                quoted = true;
                ++words;
            } else if (token.type == CssTokenType::Ident && !quoted) {
                if (words++ > 0) {
                    // Unquoted words are joined by one blank whatever stood between them in the
                    // stylesheet, so Times New Roman gives the same name with or without quotes.
                    name.push(' ');
                }
                name.append(token.text.view());
            } else {
                return false;
            }
        }
        if (words == 0) {
            return false; // an empty entry
        }
        // At the last entry there is no comma and this goes one past count, which just ends the
        // loop. That is why a comma at the very end isn't noticed in the loop and is tested for in
        // the return.
        ++at; // the comma
        uint16_t generic = 0;
        // The name is wrapped in an Ident token because findKeyword takes a token.
        CssToken single;
        single.type = CssTokenType::Ident;
        single.text = name.view();
        // A generic has to be one unquoted word: "serif" in quotes names a font that is called
        // serif.
        if (!quoted && words == 1 && findKeyword(genericFamilies, single, generic)) {
            if (!genericSeen) {
                value.generic = static_cast<CssGenericFamily>(generic);
                genericSeen = true;
            }
        } else if (!namedSeen && !genericSeen) {
            family = name.view();
            namedSeen = true;
        }
    }
    return count > 0 && tokens[count - 1].type != CssTokenType::Comma;
}

// The one place where longhands are added. Callers finish their checks first, so that a half-read
// value adds nothing.
void addLonghand(CssParsedDeclaration& out, CssProperty property, const CssValue& value) {
    CssDeclaration declaration;
    declaration.property = property;
    declaration.value = value;
    out.longhands.push(declaration);
}

// Top, right, bottom, left, the order of CSS shorthands. readFourSides spreads its values by index
// in this order, and borderSides returns indexes that fit the two border arrays below, so the four
// arrays must keep it.
constexpr std::array marginSides{CssProperty::MarginTop, CssProperty::MarginRight,
                                 CssProperty::MarginBottom, CssProperty::MarginLeft};
constexpr std::array paddingSides{CssProperty::PaddingTop, CssProperty::PaddingRight,
                                  CssProperty::PaddingBottom, CssProperty::PaddingLeft};
constexpr std::array borderWidthSides{CssProperty::BorderTopWidth, CssProperty::BorderRightWidth,
                                      CssProperty::BorderBottomWidth, CssProperty::BorderLeftWidth};
constexpr std::array borderStyleSides{CssProperty::BorderTopStyle, CssProperty::BorderRightStyle,
                                      CssProperty::BorderBottomStyle, CssProperty::BorderLeftStyle};
using Sides = std::array<CssProperty, 4>;

// Allows auto, negative lengths and percentages; padding, below, allows neither auto nor a
// negative value.
bool readMarginPart(const CssToken& token, CssValue& value) {
    if (isIdent(token, "auto")) {
        value = keywordValue(cssKeywordAuto);
        return true;
    }
    return readLength(token, Sign::Any, true, value);
}

bool readPaddingPart(const CssToken& token, CssValue& value) {
    return readLength(token, Sign::NotNegative, true, value);
}

// Changes value only when it returns true, on both ways through. readBorder offers it tokens that
// may be no width and keeps its default if so. Percentages are not accepted.
bool readBorderWidth(const CssToken& token, CssValue& value) {
    uint16_t pixels = 0;
    if (findKeyword(borderWidthKeywords, token, pixels)) {
        value.kind = CssValueKind::Length;
        value.unit = CssUnit::Px;
        value.number = pixels;
        return true;
    }
    return readLength(token, Sign::NotNegative, false, value);
}

bool readBorderStyle(const CssToken& token, CssValue& value) {
    uint16_t style = 0;
    if (!findKeyword(borderStyleKeywords, token, style)) {
        return false;
    }
    value = keywordValue(style);
    return true;
}

// One to four values for top, right, bottom and left, as CSS spreads them.
bool readFourSides(const CssToken* tokens, int count, const Sides& sides,
                   bool (*readPart)(const CssToken&, CssValue&), CssParsedDeclaration& out) {
    if (count < 1 || count > 4) {
        return false;
    }
    CssValue parts[4];
    for (int i = 0; i < count; ++i) {
        if (!readPart(tokens[i], parts[i])) {
            return false;
        }
    }
    // The row is the number of values less one, the column the side, the entry the value to use.
    // "1px 2px" uses row {0, 1, 0, 1}: 1px for top and bottom, 2px for right and left. With three
    // values the left side takes the right one's.
    static constexpr int spread[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
    for (int side = 0; side < 4; ++side) {
        addLonghand(out, sides[static_cast<std::size_t>(side)], parts[spread[count - 1][side]]);
    }
    return true;
}

// border and border-<side>: a width, a style and a colour in any order,
// each at most once; those left out are set to their initial values.
bool readBorder(const CssToken* tokens, int count, const CssProperty* widths,
                const CssProperty* styles, int sideCount, CssParsedDeclaration& out) {
    CssValue width;
    width.kind = CssValueKind::Length;
    width.unit = CssUnit::Px;
    width.number = 3; // medium
    // With no style named the result is None, so "border: 2px" sets the width and still asks for
    // no visible line.
    CssValue style = keywordValue(static_cast<uint16_t>(CssBorderStyle::None));
    bool haveWidth = false, haveStyle = false, haveColour = false;
    Values values(tokens, count);
    while (!values.atEnd()) {
        // Width and style are tried on peek(), which leaves the cursor where it is if they don't
        // match. The colour comes last because readColour takes tokens even when it fails. A
        // second width or style also ends up there and is refused as no colour.
        if (!haveWidth && readBorderWidth(values.peek(), width)) {
            haveWidth = true;
            values.take();
        } else if (!haveStyle && readBorderStyle(values.peek(), style)) {
            haveStyle = true;
            values.take();
        } else if (!haveColour) {
            CssValue colour;
            if (!readColour(values, colour)) {
                return false;
            }
            haveColour = true;
        } else {
            return false;
        }
    }
    if (count == 0) {
        return false;
    }
    for (int side = 0; side < sideCount; ++side) {
        addLonghand(out, widths[side], width);
        addLonghand(out, styles[side], style);
    }
    return true;
}

// list-style: the type among a position and an image; "none" sets the type
// when no other type is named.
bool readListStyle(const CssToken* tokens, int count, CssParsedDeclaration& out) {
    uint16_t type = static_cast<uint16_t>(CssListStyleType::Disc);
    bool haveType = false;
    int nones = 0;
    Values values(tokens, count);
    while (!values.atEnd()) {
        const CssToken& token = values.take();
        uint16_t keyword = 0;
        // Counted rather than decided at once, since "none" may stand for the type or the image,
        // and which one shows only when the whole value has been read.
        if (isIdent(token, "none")) {
            ++nones;
        } else if (isIdent(token, "inside") || isIdent(token, "outside") ||
                   token.type == CssTokenType::Url) {
        } else if (token.type == CssTokenType::Function) {
            // An image written as a function, url() with a quoted address among them. The
            // arguments are asked for just to move the cursor past them.
            const CssToken* args = nullptr;
            int argCount = 0;
            if (!values.arguments(args, argCount)) {
                return false;
            }
        } else if (!haveType && findKeyword(listStyleTypeKeywords, token, keyword)) {
            type = keyword;
            haveType = true;
        } else {
            return false;
        }
    }
    // There are two places for "none", type and image. "none none" fills both, and "square none"
    // uses one for the image, but "square none none" has one too many.
    if (count == 0 || nones > 2 || (haveType && nones > 1)) {
        return false;
    }
    if (!haveType && nones > 0) {
        type = static_cast<uint16_t>(CssListStyleType::None);
    }
    addLonghand(out, CssProperty::ListStyleType, keywordValue(type));
    return true;
}

bool readTextDecoration(const CssToken* tokens, int count, CssValue& value) {
    // Valid only alone: "none" beside another word reaches the colour branch and is refused there.
    if (count == 1 && isIdent(tokens[0], "none")) {
        value = keywordValue(0);
        return true;
    }
    // The lines are bits in one keyword value, so "underline overline" gives cssUnderline |
    // cssOverline. Words for the line's style, and blink, are accepted and add no bit; with "wavy"
    // alone the result is 0, the same as none.
    uint16_t lines = 0;
    Values values(tokens, count);
    while (!values.atEnd()) {
        const CssToken& token = values.peek();
        if (isIdent(token, "underline")) {
            lines |= cssUnderline;
        } else if (isIdent(token, "overline")) {
            lines |= cssOverline;
        } else if (isIdent(token, "line-through")) {
            lines |= cssLineThrough;
        } else if (isIdent(token, "blink") || isIdent(token, "solid") || isIdent(token, "double") ||
                   isIdent(token, "dotted") || isIdent(token, "dashed") || isIdent(token, "wavy")) {
        } else {
            // The line's colour, which the reader does not keep.
            CssValue colour;
            if (!readColour(values, colour)) {
                return false;
            }
            // readColour has already moved the cursor, by several tokens for rgb(), so the take()
            // at the end of the loop must not run as well.
            continue;
        }
        values.take();
    }
    if (count == 0) {
        return false;
    }
    value = keywordValue(lines);
    return true;
}

// A property that takes one keyword of a table.
struct KeywordProperty {
    std::string_view name;
    CssProperty property;
    const KeywordRow* rows;
    std::size_t rowCount;
};

template <std::size_t N>
constexpr KeywordProperty keywordProperty(std::string_view name, CssProperty property,
                                          const std::array<KeywordRow, N>& rows) {
    return {name, property, rows.data(), N};
}

// Two properties may share a table or a longhand: break-before and page-break-before both set
// BreakBefore, each with its own words. A property listed here must also be in propertyNames, as
// that lookup comes first.
constexpr std::array keywordProperties{
    keywordProperty("display", CssProperty::Display, displayKeywords),
    keywordProperty("font-style", CssProperty::FontStyle, fontStyleKeywords),
    keywordProperty("text-align", CssProperty::TextAlign, textAlignKeywords),
    keywordProperty("page-break-before", CssProperty::BreakBefore, pageBreakKeywords),
    keywordProperty("page-break-after", CssProperty::BreakAfter, pageBreakKeywords),
    keywordProperty("break-before", CssProperty::BreakBefore, breakKeywords),
    keywordProperty("break-after", CssProperty::BreakAfter, breakKeywords),
    keywordProperty("text-transform", CssProperty::TextTransform, textTransformKeywords),
    keywordProperty("white-space", CssProperty::WhiteSpace, whiteSpaceKeywords),
    keywordProperty("list-style-type", CssProperty::ListStyleType, listStyleTypeKeywords),
};

// Every longhand each property name sets, for inherit and initial.
struct PropertyName {
    std::string_view name;
    CssProperty first;
    // readWideKeyword adds 0 to count - 1 to first, so a row with 4 needs its longhands side by
    // side in CssProperty. The dispatch also uses it: 4 marks a box shorthand such as margin, 1 a
    // single side.
    int count; // consecutive longhands from first; 0 for the border shorthands
};
// The list of supported properties: a name without a row is refused at once. first also picks the
// reader in readCssDeclaration, so list-style and text-decoration-line point at the longhand whose
// reader they need.
constexpr std::array propertyNames{
    PropertyName{"display", CssProperty::Display, 1},
    PropertyName{"font-size", CssProperty::FontSize, 1},
    PropertyName{"font-weight", CssProperty::FontWeight, 1},
    PropertyName{"font-style", CssProperty::FontStyle, 1},
    PropertyName{"font-family", CssProperty::FontFamily, 1},
    PropertyName{"font", CssProperty::FontSize, 4},
    PropertyName{"text-align", CssProperty::TextAlign, 1},
    PropertyName{"text-indent", CssProperty::TextIndent, 1},
    PropertyName{"margin", CssProperty::MarginTop, 4},
    PropertyName{"margin-top", CssProperty::MarginTop, 1},
    PropertyName{"margin-right", CssProperty::MarginRight, 1},
    PropertyName{"margin-bottom", CssProperty::MarginBottom, 1},
    PropertyName{"margin-left", CssProperty::MarginLeft, 1},
    PropertyName{"padding", CssProperty::PaddingTop, 4},
    PropertyName{"padding-top", CssProperty::PaddingTop, 1},
    PropertyName{"padding-right", CssProperty::PaddingRight, 1},
    PropertyName{"padding-bottom", CssProperty::PaddingBottom, 1},
    PropertyName{"padding-left", CssProperty::PaddingLeft, 1},
    PropertyName{"line-height", CssProperty::LineHeight, 1},
    PropertyName{"page-break-before", CssProperty::BreakBefore, 1},
    PropertyName{"page-break-after", CssProperty::BreakAfter, 1},
    PropertyName{"break-before", CssProperty::BreakBefore, 1},
    PropertyName{"break-after", CssProperty::BreakAfter, 1},
    PropertyName{"vertical-align", CssProperty::VerticalAlign, 1},
    PropertyName{"color", CssProperty::Color, 1},
    PropertyName{"text-decoration", CssProperty::TextDecoration, 1},
    PropertyName{"text-decoration-line", CssProperty::TextDecoration, 1},
    PropertyName{"text-transform", CssProperty::TextTransform, 1},
    PropertyName{"white-space", CssProperty::WhiteSpace, 1},
    PropertyName{"list-style-type", CssProperty::ListStyleType, 1},
    PropertyName{"list-style", CssProperty::ListStyleType, 1},
    PropertyName{"border-width", CssProperty::BorderTopWidth, 4},
    PropertyName{"border-style", CssProperty::BorderTopStyle, 4},
    PropertyName{"border-top-width", CssProperty::BorderTopWidth, 1},
    PropertyName{"border-right-width", CssProperty::BorderRightWidth, 1},
    PropertyName{"border-bottom-width", CssProperty::BorderBottomWidth, 1},
    PropertyName{"border-left-width", CssProperty::BorderLeftWidth, 1},
    PropertyName{"border-top-style", CssProperty::BorderTopStyle, 1},
    PropertyName{"border-right-style", CssProperty::BorderRightStyle, 1},
    PropertyName{"border-bottom-style", CssProperty::BorderBottomStyle, 1},
    PropertyName{"border-left-style", CssProperty::BorderLeftStyle, 1},
    PropertyName{"border", CssProperty::BorderTopWidth, 0},
    PropertyName{"border-top", CssProperty::BorderTopWidth, 0},
    PropertyName{"border-right", CssProperty::BorderRightWidth, 0},
    PropertyName{"border-bottom", CssProperty::BorderBottomWidth, 0},
    PropertyName{"border-left", CssProperty::BorderLeftWidth, 0},
};

// The border shorthands: the sides they set.
bool borderSides(std::string_view name, int& firstSide, int& sideCount) {
    constexpr std::array<std::string_view, 4> sideNames{"border-top", "border-right",
                                                        "border-bottom", "border-left"};
    if (cssNameEquals(name, "border")) {
        firstSide = 0;
        sideCount = 4;
        return true;
    }
    for (int side = 0; side < 4; ++side) {
        if (cssNameEquals(name, sideNames[static_cast<std::size_t>(side)])) {
            firstSide = side;
            sideCount = 1;
            return true;
        }
    }
    return false;
}

// inherit, initial and unset, which every property takes alone.
bool readWideKeyword(const PropertyName& entry, const CssToken* tokens, int count,
                     CssParsedDeclaration& out) {
    if (count != 1 || tokens[0].type != CssTokenType::Ident) {
        return false;
    }
    const std::string_view word = tokens[0].text.view();
    const bool inherit = cssNameEquals(word, "inherit");
    const bool initial = cssNameEquals(word, "initial");
    const bool unset = cssNameEquals(word, "unset");
    if (!inherit && !initial && !unset) {
        return false;
    }
    // unset is settled per longhand: it becomes Inherit for a property that inherits, such as
    // color, and Initial for one that doesn't, such as margin-top.
    const auto add = [&](CssProperty property) {
        CssValue value;
        value.kind = inherit || (unset && cssPropertyInherits(property)) ? CssValueKind::Inherit
                                                                         : CssValueKind::Initial;
        addLonghand(out, property, value);
    };
    // A border shorthand sets widths and styles, which are two separate runs of properties, so its
    // longhands come from the side arrays and not from first and count. "border-top: inherit" adds
    // BorderTopWidth and BorderTopStyle.
    if (entry.count == 0) {
        int firstSide = 0, sideCount = 0;
        (void)borderSides(entry.name, firstSide, sideCount);
        for (int side = firstSide; side < firstSide + sideCount; ++side) {
            add(borderWidthSides[static_cast<std::size_t>(side)]);
            add(borderStyleSides[static_cast<std::size_t>(side)]);
        }
        return true;
    }
    for (int i = 0; i < entry.count; ++i) {
        add(static_cast<CssProperty>(static_cast<int>(entry.first) + i));
    }
    return true;
}

// Takes one token: a size word, stored as its index or as smaller or larger, or a length or
// percentage that isn't negative. readFontShorthand calls it for the size part with a count of 1.
bool readFontSize(const CssToken* tokens, int count, CssParsedDeclaration& out) {
    if (count != 1) {
        return false;
    }
    CssValue value;
    uint16_t keyword = 0;
    if (findKeyword(fontSizeKeywords, tokens[0], keyword)) {
        value = keywordValue(keyword);
    } else if (!readLength(tokens[0], Sign::NotNegative, true, value)) {
        return false;
    }
    addLonghand(out, CssProperty::FontSize, value);
    return true;
}

bool readFontWeight(const CssToken* tokens, int count, CssParsedDeclaration& out) {
    if (count != 1) {
        return false;
    }
    const CssToken& token = tokens[0];
    CssValue value;
    // Set ahead for the branches that give a number, with normal as 400 and bold as 700. bolder
    // and lighter replace the whole value by a keyword, since they depend on the parent's weight.
    value.kind = CssValueKind::Number;
    if (isIdent(token, "normal")) {
        value.number = 400;
    } else if (isIdent(token, "bold")) {
        value.number = 700;
    } else if (isIdent(token, "bolder")) {
        value = keywordValue(cssKeywordBolder);
    } else if (isIdent(token, "lighter")) {
        value = keywordValue(cssKeywordLighter);
    } else if (token.type == CssTokenType::Number && token.number >= 1 && token.number <= 1000) {
        value.number = static_cast<float>(token.number);
    } else {
        return false;
    }
    addLonghand(out, CssProperty::FontWeight, value);
    return true;
}

bool readLineHeight(const CssToken* tokens, int count, CssParsedDeclaration& out) {
    if (count != 1) {
        return false;
    }
    const CssToken& token = tokens[0];
    CssValue value;
    if (isIdent(token, "normal")) {
        value = keywordValue(cssKeywordNormal);
    } else if (token.type == CssTokenType::Number) {
        if (token.number < 0) {
            return false;
        }
        value.kind = CssValueKind::Number;
        value.number = static_cast<float>(token.number);
    } else if (!readLength(token, Sign::NotNegative, true, value)) {
        return false;
    }
    addLonghand(out, CssProperty::LineHeight, value);
    return true;
}

bool readVerticalAlign(const CssToken* tokens, int count, CssParsedDeclaration& out) {
    if (count != 1) {
        return false;
    }
    uint16_t keyword = 0;
    CssValue value;
    if (findKeyword(verticalAlignKeywords, tokens[0], keyword)) {
        // The length is read just to see that it is valid; its amount is then dropped and the
        // result is Other. Negative lengths and percentages are fine here.
        value = keywordValue(keyword);
    } else if (readLength(tokens[0], Sign::Any, true, value)) {
        value = keywordValue(static_cast<uint16_t>(CssVerticalAlign::Other)); // a raise by a length
    } else {
        return false;
    }
    addLonghand(out, CssProperty::VerticalAlign, value);
    return true;
}

// font: [style || variant || weight]? size [/ line-height]? family, the
// parts left out set to their initial values. The system fonts (caption,
// menu...) are not the book's to choose, so they are not read.
bool readFontShorthand(const CssToken* tokens, int count, CssParsedDeclaration& out) {
    CssValue style = keywordValue(static_cast<uint16_t>(CssFontStyle::Normal));
    CssValue weight;
    weight.kind = CssValueKind::Number;
    weight.number = 400;
    bool haveStyle = false, haveVariant = false, haveWeight = false;
    int at = 0;
    // At most three leading parts, in any order, each kind once. "normal" uses up one of the three
    // without saying which. The first token that fits none of them leaves the loop unread and must
    // be the size.
    for (int leading = 0; at < count && leading < 3; ++leading, ++at) {
        const CssToken& token = tokens[at];
        uint16_t keyword = 0;
        if (isIdent(token, "normal")) {
            continue; // any of the three, at its initial value
        }
        if (!haveStyle && findKeyword(fontStyleKeywords, token, keyword)) {
            style = keywordValue(keyword);
            haveStyle = true;
        } else if (!haveVariant && isIdent(token, "small-caps")) {
            haveVariant = true;
        } else if (!haveWeight && (isIdent(token, "bold") || isIdent(token, "bolder") ||
                                   isIdent(token, "lighter") ||
                                   (token.type == CssTokenType::Number && token.number >= 1 &&
                                    token.number <= 1000))) {
            // The single-property readers add to a declaration, so a temporary one catches the
            // result and out stays empty until the whole value is known to be good.
            CssParsedDeclaration weightOnly;
            if (!readFontWeight(&token, 1, weightOnly)) {
                return false;
            }
            weight = weightOnly.longhands[0].value;
            haveWeight = true;
        } else {
            break;
        }
    }
    if (at >= count) {
        return false;
    }
    CssParsedDeclaration sizeOnly;
    if (!readFontSize(tokens + at, 1, sizeOnly)) {
        return false;
    }
    ++at;
    CssValue lineHeight = keywordValue(cssKeywordNormal);
    if (at < count && isDelim(tokens[at], '/')) {
        CssParsedDeclaration lineHeightOnly;
        // A "/" as the last token has no line height after it, and the test keeps the reader from
        // going past the end of the tokens.
        if (at + 1 >= count || !readLineHeight(tokens + at + 1, 1, lineHeightOnly)) {
            return false;
        }
        lineHeight = lineHeightOnly.longhands[0].value;
        at += 2;
    }
    CssValue families;
    // The rest of the tokens must be the family list, so anything stray after the size makes the
    // declaration fail here.
    if (at >= count || !readFamilies(tokens + at, count - at, families, out.family)) {
        return false;
    }
    addLonghand(out, CssProperty::FontStyle, style);
    addLonghand(out, CssProperty::FontWeight, weight);
    addLonghand(out, CssProperty::FontSize, sizeOnly.longhands[0].value);
    addLonghand(out, CssProperty::LineHeight, lineHeight);
    addLonghand(out, CssProperty::FontFamily, families);
    return true;
}

} // namespace

// Decides what unset means in readWideKeyword. A property that isn't named in the switch counts as
// not inherited, so a new inherited one has to be added here.
bool cssPropertyInherits(CssProperty property) {
    switch (property) {
    case CssProperty::FontSize:
    case CssProperty::FontWeight:
    case CssProperty::FontStyle:
    case CssProperty::FontFamily:
    case CssProperty::TextAlign:
    case CssProperty::TextIndent:
    case CssProperty::LineHeight:
    case CssProperty::Color:
    case CssProperty::TextTransform:
    case CssProperty::WhiteSpace:
    case CssProperty::ListStyleType:
        return true;
    default:
        return false;
    }
}

bool readCssDeclaration(std::string_view property, const CssToken* values, int count,
                        CssParsedDeclaration& out) {
    // Cleared first, so out can be used again for the next declaration and holds no longhands
    // after a refusal. The family text may have been partly read by then and means nothing when
    // the result is false.
    out.longhands.clear();
    out.family.clear();
    if (count <= 0 || values == nullptr) {
        return false;
    }
    const PropertyName* entry = nullptr;
    for (const PropertyName& row : propertyNames) {
        if (cssNameEquals(property, row.name)) {
            entry = &row;
            break;
        }
    }
    if (!entry) {
        return false;
    }
    // Before the property's own reader, because some would misread the word: font-family would
    // take "inherit" as the name of a font.
    if (readWideKeyword(*entry, values, count, out)) {
        return true;
    }
    for (const KeywordProperty& keywordRow : keywordProperties) {
        if (!cssNameEquals(property, keywordRow.name)) {
            continue;
        }
        // These properties take exactly one word. Once the name has matched, the answer is given
        // in this loop, so none of them gets to the code below.
        if (count != 1 || values[0].type != CssTokenType::Ident) {
            return false;
        }
        for (std::size_t i = 0; i < keywordRow.rowCount; ++i) {
            if (cssNameEquals(values[0].text.view(), keywordRow.rows[i].name)) {
                addLonghand(out, keywordRow.property, keywordValue(keywordRow.rows[i].value));
                return true;
            }
        }
        return false;
    }

    // Has to be caught before the switch, since its row starts at FontSize and it would be read as
    // a plain font-size.
    if (cssNameEquals(property, "font")) {
        return readFontShorthand(values, count, out);
    }
    CssValue value;
    // Switches on the row's first longhand, not the name. The default leaves the margins, padding
    // and borders, which are sorted out by range below.
    switch (entry->first) {
    case CssProperty::FontSize:
        return readFontSize(values, count, out);
    case CssProperty::FontWeight:
        return readFontWeight(values, count, out);
    case CssProperty::FontFamily:
        if (!readFamilies(values, count, value, out.family)) {
            return false;
        }
        addLonghand(out, CssProperty::FontFamily, value);
        return true;
    case CssProperty::TextIndent:
        if (count != 1 || !readLength(values[0], Sign::Any, true, value)) {
            return false;
        }
        addLonghand(out, CssProperty::TextIndent, value);
        return true;
    case CssProperty::LineHeight:
        return readLineHeight(values, count, out);
    case CssProperty::VerticalAlign:
        return readVerticalAlign(values, count, out);
    case CssProperty::Color: {
        Values cursor(values, count);
        // readColour stops after one colour, so "red blue" is refused by the test for the end.
        if (!readColour(cursor, value) || !cursor.atEnd()) {
            return false;
        }
        addLonghand(out, CssProperty::Color, value);
        return true;
    }
    case CssProperty::TextDecoration:
        if (!readTextDecoration(values, count, value)) {
            return false;
        }
        addLonghand(out, CssProperty::TextDecoration, value);
        return true;
    case CssProperty::ListStyleType:
        return readListStyle(values, count, out);
    default:
        break;
    }

    // Must come before the range tests: the rows of the border shorthands begin at a border width
    // property and would be taken for border-width or a single side's width.
    if (entry->count == 0) {
        int firstSide = 0, sideCount = 0;
        (void)borderSides(entry->name, firstSide, sideCount);
        return readBorder(values, count, borderWidthSides.data() + firstSide,
                          borderStyleSides.data() + firstSide, sideCount, out);
    }
    // This and the range tests below rely on the four sides standing together in CssProperty, with
    // Top first and Left last. In each group a count of 4 means the shorthand with one to four
    // values; otherwise first is the one side to set and there must be exactly one token.
    if (entry->first >= CssProperty::MarginTop && entry->first <= CssProperty::MarginLeft) {
        if (entry->count == 4) {
            return readFourSides(values, count, marginSides, readMarginPart, out);
        }
        if (count != 1 || !readMarginPart(values[0], value)) {
            return false;
        }
        addLonghand(out, entry->first, value);
        return true;
    }
    if (entry->first >= CssProperty::PaddingTop && entry->first <= CssProperty::PaddingLeft) {
        if (entry->count == 4) {
            return readFourSides(values, count, paddingSides, readPaddingPart, out);
        }
        if (count != 1 || !readPaddingPart(values[0], value)) {
            return false;
        }
        addLonghand(out, entry->first, value);
        return true;
    }
    // The border-width shorthand and the four single widths; here "thin" is stored as 1px, and
    // percentages are refused by readBorderWidth.
    if (entry->first >= CssProperty::BorderTopWidth &&
        entry->first <= CssProperty::BorderLeftWidth) {
        if (entry->count == 4) {
            return readFourSides(values, count, borderWidthSides, readBorderWidth, out);
        }
        if (count != 1 || !readBorderWidth(values[0], value)) {
            return false;
        }
        addLonghand(out, entry->first, value);
        return true;
    }
    if (entry->first >= CssProperty::BorderTopStyle &&
        entry->first <= CssProperty::BorderLeftStyle) {
        if (entry->count == 4) {
            return readFourSides(values, count, borderStyleSides, readBorderStyle, out);
        }
        if (count != 1 || !readBorderStyle(values[0], value)) {
            return false;
        }
        addLonghand(out, entry->first, value);
        return true;
    }
    return false;
}

} // namespace palmleaf
