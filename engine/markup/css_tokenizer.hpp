#pragma once
// The CSS tokenizer: a stylesheet's bytes, or a style attribute's, as the
// tokens of CSS Syntax Level 3, one at a time. Owns nothing but its cursor
// into the text it was given; reads nothing else.
//
// The text is taken as UTF-8: every byte from 0x80 up counts as a name
// character, so a multi-byte character stays whole inside a name. Escapes
// are decoded into UTF-8 (a zero, a surrogate or a code point past U+10FFFF
// becomes U+FFFD). A token's text is cut at cssTokenTextLimit bytes; the
// token still ends where the stylesheet says. Numbers are kept finite: a
// value past +/- cssNumberLimit is held at that limit. Every call consumes
// at least one byte until the end, where it gives End; so a loop over
// nextCssToken ends after at most size + 1 calls.

#include "base/fixed_text.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace palmleaf {

inline constexpr std::size_t cssTokenTextLimit = 127;
inline constexpr double cssNumberLimit = 1e9;

enum class CssTokenType : uint8_t {
    End,
    Ident,
    Function,  // text: the name, without "("
    AtKeyword, // text: the name, without "@"
    Hash,      // text: the name, without "#"; hashIsId when it reads as a name
    String,    // text: the contents, quotes and escapes resolved
    BadString, // a string cut by a line end
    Url,       // url(...) without quotes; text: the address
    BadUrl,
    Delim,      // text: the one character
    Number,     // number
    Percentage, // number
    Dimension,  // number, and text: the unit
    Whitespace,
    Cdo, // <!--
    Cdc, // -->
    Colon,
    Semicolon,
    Comma,
    OpenSquare,
    CloseSquare,
    OpenParen,
    CloseParen,
    OpenCurly,
    CloseCurly,
};

struct CssToken {
    CssTokenType type = CssTokenType::End;
    FixedText<cssTokenTextLimit> text;
    double number = 0;
    bool integer = false; // a Number, Percentage or Dimension written without "." or "e"
    bool hashIsId = false;
    std::size_t start = 0; // the token's bytes in the text: [start, end)
    std::size_t end = 0;
};

class CssTokenizer {
  public:
    explicit CssTokenizer(std::string_view text) : text_(text) {}

    // The next token (End at the end of the text, and ever after).
    CssToken next();

    std::size_t offset() const { return at_; }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// True for the characters an identifier may hold after its first: letters,
// digits, "-", "_" and every byte from 0x80.
bool isCssNameCharacter(unsigned char c);

// ASCII case-insensitive equality, as CSS compares keywords and property names.
bool cssNameEquals(std::string_view a, std::string_view b);

} // namespace palmleaf
