#pragma once
// A parsed stylesheet, as the cascade reads it: selectors (each one of a
// group apart, with its specificity), the declaration blocks they lead to,
// and each declaration already read into a typed value of one of the
// properties the reader uses. Shorthands (margin, padding, border,
// list-style) are stored as the longhands they set.
//
// Everything lives in pools of fixed capacity inside the sheet. A rule that
// does not fit whole is left out and the sheet says it was truncated; what
// was stored before stays sound. Names the selectors and values refer to
// are kept in the sheet's own text pool, so a sheet owns all it holds and
// may outlive the text it was parsed from.

#include "base/fixed_text.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace palmleaf {

// Entries and a count; push() past N fails, and truncate() drops the
// entries after a count, so a half-stored rule can be taken back.
template <typename T, std::size_t N> class CssPool {
  public:
    static constexpr int capacity() { return static_cast<int>(N); }
    int count() const { return count_; }
    bool hasRoom(int more) const { return more <= capacity() - count_; }
    bool push(const T& value) {
        if (!hasRoom(1)) {
            return false;
        }
        items_[count_++] = value;
        return true;
    }
    void truncate(int count) {
        if (count >= 0 && count < count_) {
            count_ = count;
        }
    }
    void clear() { count_ = 0; }
    const T& operator[](std::ptrdiff_t index) const { return items_[index]; }
    T& operator[](std::ptrdiff_t index) { return items_[index]; }

  private:
    FixedArray<T, N> items_{};
    int count_ = 0;
};

// A stretch of a text pool.
struct CssTextRef {
    uint32_t start = 0;
    uint16_t length = 0;
};

template <std::size_t N> class CssTextPool {
  public:
    // Stores text; false (and nothing stored) when it does not fit.
    bool store(std::string_view text, CssTextRef& ref) {
        if (text.size() > 0xFFFF || !chars_.hasRoom(static_cast<int>(text.size()))) {
            return false;
        }
        ref.start = static_cast<uint32_t>(chars_.count());
        ref.length = static_cast<uint16_t>(text.size());
        for (const char c : text) {
            chars_.push(c);
        }
        return true;
    }
    std::string_view view(CssTextRef ref) const {
        const auto count = static_cast<uint32_t>(chars_.count());
        if (ref.start >= count || ref.length > count - ref.start) {
            return {};
        }
        return {&chars_[ref.start], ref.length};
    }
    int count() const { return chars_.count(); }
    void truncate(int count) { chars_.truncate(count); }
    void clear() { chars_.clear(); }

  private:
    CssPool<char, N> chars_;
};

enum class CssProperty : uint8_t {
    Display,
    FontSize,
    FontWeight,
    FontStyle,
    FontFamily,
    TextAlign,
    TextIndent,
    MarginTop,
    MarginRight,
    MarginBottom,
    MarginLeft,
    PaddingTop,
    PaddingRight,
    PaddingBottom,
    PaddingLeft,
    LineHeight,
    BreakBefore,
    BreakAfter,
    VerticalAlign,
    Color,
    TextDecoration,
    TextTransform,
    WhiteSpace,
    ListStyleType,
    BorderTopWidth,
    BorderRightWidth,
    BorderBottomWidth,
    BorderLeftWidth,
    BorderTopStyle,
    BorderRightStyle,
    BorderBottomStyle,
    BorderLeftStyle,
    Count
};
inline constexpr int cssPropertyCount = static_cast<int>(CssProperty::Count);

// The keywords of each property, as the computed style keeps them.
enum class CssDisplay : uint8_t {
    Inline,
    Block,
    ListItem,
    InlineBlock,
    Table,
    InlineTable,
    TableRowGroup,
    TableHeaderGroup,
    TableFooterGroup,
    TableRow,
    TableColumnGroup,
    TableColumn,
    TableCell,
    TableCaption,
    None
};
enum class CssFontStyle : uint8_t { Normal, Italic, Oblique };
enum class CssGenericFamily : uint8_t { None, Serif, SansSerif, Monospace, Cursive, Fantasy };
// Left-to-right text: "start" reads as Left and "end" as Right.
enum class CssTextAlign : uint8_t { Left, Right, Center, Justify };
enum class CssBreak : uint8_t { Auto, Page, Avoid };
enum class CssVerticalAlign : uint8_t { Baseline, Sub, Super, Other };
enum class CssTextTransform : uint8_t { None, Uppercase, Lowercase, Capitalize };
enum class CssWhiteSpace : uint8_t { Normal, Pre, Nowrap, PreWrap, PreLine };
enum class CssListStyleType : uint8_t {
    Disc,
    Circle,
    Square,
    Decimal,
    DecimalLeadingZero,
    LowerRoman,
    UpperRoman,
    LowerAlpha,
    UpperAlpha,
    LowerGreek,
    None
};
enum class CssBorderStyle : uint8_t {
    None,
    Hidden,
    Solid,
    Dotted,
    Dashed,
    Double,
    Groove,
    Ridge,
    Inset,
    Outset
};
// text-decoration's lines, as bits.
inline constexpr uint8_t cssUnderline = 1;
inline constexpr uint8_t cssOverline = 2;
inline constexpr uint8_t cssLineThrough = 4;

// Keywords some properties share with their other values.
inline constexpr uint16_t cssKeywordAuto = 0;         // margin-*
inline constexpr uint16_t cssKeywordNormal = 0;       // line-height
inline constexpr uint16_t cssKeywordBolder = 1;       // font-weight
inline constexpr uint16_t cssKeywordLighter = 2;      // font-weight
inline constexpr uint16_t cssKeywordSmaller = 100;    // font-size, after the sizes 0..7
inline constexpr uint16_t cssKeywordLarger = 101;     // font-size
inline constexpr uint16_t cssKeywordCurrentColor = 0; // color
inline constexpr uint16_t cssKeywordTransparent = 1;  // color

enum class CssUnit : uint8_t { None, Px, Pt, Pc, In, Cm, Mm, Q, Em, Ex, Ch, Rem };

enum class CssValueKind : uint8_t {
    Keyword,    // keyword: the property's enum value, or one of the cssKeyword* above
    Length,     // number in unit
    Percentage, // number
    Number,     // number (font-weight's 100..900, line-height's factor)
    Colour,     // colour: 0xRRGGBB
    Family,     // family: the first named family (may be empty), and generic
    Inherit,
    Initial
};

struct CssValue {
    CssValueKind kind = CssValueKind::Keyword;
    CssUnit unit = CssUnit::None;
    uint16_t keyword = 0;
    CssGenericFamily generic = CssGenericFamily::None;
    float number = 0;
    uint32_t colour = 0;
    CssTextRef family;
};

struct CssDeclaration {
    CssProperty property = CssProperty::Display;
    bool important = false;
    CssValue value;
};

enum class CssOrigin : uint8_t { UserAgent, User, Author };

// A selector's weight: ids, then classes, attributes and pseudo-classes,
// then element names, each counted up to 1023.
using CssSpecificity = uint32_t;
inline constexpr CssSpecificity cssSpecificity(uint32_t ids, uint32_t classes, uint32_t types) {
    const auto cap = [](uint32_t n) { return n > 1023 ? 1023u : n; };
    return (cap(ids) << 20) | (cap(classes) << 10) | cap(types);
}

enum class CssSimpleKind : uint8_t { Type, Class, Id, Attribute, FirstChild };
struct CssSimpleSelector {
    CssSimpleKind kind = CssSimpleKind::Type;
    CssTextRef name; // empty for FirstChild
};

// How a compound selector relates to the one written before it.
enum class CssCombinator : uint8_t { None, Descendant, Child };
struct CssCompoundSelector {
    uint32_t firstSimple = 0;
    uint16_t simpleCount = 0; // none: the universal selector
    CssCombinator combinator = CssCombinator::None;
};

inline constexpr int cssCompoundLimit = 32; // per selector; a longer one is not stored

struct CssSelector {
    uint32_t firstCompound = 0;
    uint16_t compoundCount = 0;
    CssSpecificity specificity = 0;
    uint32_t block = 0;
};

struct CssBlock {
    uint32_t firstDeclaration = 0;
    uint32_t declarationCount = 0;
    CssOrigin origin = CssOrigin::Author;
};

inline constexpr std::size_t cssTextCapacity = 32 * 1024;
inline constexpr std::size_t cssSimpleCapacity = 8192;
inline constexpr std::size_t cssCompoundCapacity = 8192;
inline constexpr std::size_t cssSelectorCapacity = 4096;
inline constexpr std::size_t cssBlockCapacity = 4096;
inline constexpr std::size_t cssDeclarationCapacity = 12288;
inline constexpr std::size_t cssFontFaceCapacity = 64;

// An @font-face rule: the family name it gives, and the address of its
// first source (for a KF8 book, a kindle:embed: resource).
struct CssFontFace {
    CssTextRef family;
    CssTextRef source;
    bool bold = false;   // font-weight bold, or 600 and above
    bool italic = false; // font-style italic or oblique
};

// Declarations are kept in the order they were read, across every sheet
// parsed into it: a declaration's index is its place in the cascade order.
struct CssStyleSheet {
    CssTextPool<cssTextCapacity> text;
    CssPool<CssSimpleSelector, cssSimpleCapacity> simples;
    CssPool<CssCompoundSelector, cssCompoundCapacity> compounds;
    CssPool<CssSelector, cssSelectorCapacity> selectors;
    CssPool<CssBlock, cssBlockCapacity> blocks;
    CssPool<CssDeclaration, cssDeclarationCapacity> declarations;
    CssPool<CssFontFace, cssFontFaceCapacity> fontFaces;
    bool truncated = false; // a rule was left out for want of room

    void clear() {
        text.clear();
        fontFaces.clear();
        simples.clear();
        compounds.clear();
        selectors.clear();
        blocks.clear();
        declarations.clear();
        truncated = false;
    }
};

inline constexpr std::size_t cssInlineDeclarationCapacity = 64;

// A style attribute's declarations.
struct CssInlineStyle {
    CssTextPool<512> text;
    CssPool<CssDeclaration, cssInlineDeclarationCapacity> declarations;
    bool truncated = false;
};

} // namespace palmleaf
