#pragma once
// The special elements: what the line layout does with a token right after
// parsing its tag, before the style rules. handleSpecialTag rewrites tokens
// that must not act as written (an A that is no link becomes "NOTAG", an
// IMG that cannot be shown becomes "BUG") and skips SCRIPT elements whole;
// measureToken gives every token its width and height. SpecialTagTable
// lists the tags that make a tappable element on the page.
//
// Reads `currentTag`, `columnWidth`, `columnBottom` and `textRecordCount`;
// sets `pageHasObject` whenever a picture or an icon is measured. Owns no
// field of its own.

#include "markup/entities.hpp"
#include "base/fixed_text.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace palmleaf {

struct ReaderState;
struct Token;
struct TagRecord;
class DrawingSurface;

struct SpecialTag {
    std::string_view name;         // up to 9 characters
    uint8_t objectFlag;            // 1: an icon whose tap area is its own box
    std::string_view tapAttribute; // the attribute whose value the tap area keeps
    int32_t kind;                  // reported by the tap handling
};

inline constexpr std::array<SpecialTag, 5> SpecialTagTable{{
    {"A", 0, "FILEPOS", 3},  // link
    {"SPAN", 0, "TITLE", 4}, // titled span
    {"SOUND", 1, "SRC", 2},  // sound
    {"INPUT", 1, "NAME", 5}, // button
    {"RECORD", 1, "SRC", 6}, // record
}};

// Placeholders of references that were never resolved; compared exactly.
inline constexpr std::string_view unresolvedFilePosition = "XXXXXXXXXX";
inline constexpr std::string_view unresolvedRecordIndex = "XXXXX";

// Rewrites token and tag (normally currentTag, just parsed from token) when
// they are special: an opening A without a usable FILEPOS becomes "NOTAG"
// (and the tag too), an IMG that cannot be shown becomes "BUG", and a
// SCRIPT element is skipped in the given direction (the cursor moves).
void handleSpecialTag(ReaderState& state, Token& token, TagRecord& tag, ScanDirection direction);

// The IMG part of handleSpecialTag: an opening IMG without a usable
// "recindex" whose SRC has no ALT text beginning with a letter becomes
// "BUG" (markup, no size).
void checkImageSource(ReaderState& state, Token& token, const TagRecord& tag);

// The SCRIPT part of handleSpecialTag. Forward, after an opening SCRIPT:
// reads tokens up to and including "</SCRIPT>" (any case) or to the end of
// the text. Backward, after a closing SCRIPT: reads tokens back to the
// opening SCRIPT tag (with or without attributes, as forward skipping
// starts at either), where the cursor then rests, or to the lower bound.
// A closing SCRIPT read forward, or an opening one read backward, is left
// alone: skipping against the reading direction would read the same text
// again and again.
void skipScript(ReaderState& state, const TagRecord& tag, ScanDirection direction);

// Sets token.width and token.height: words by their text in the current
// font, markup by the fixed rules (paragraph indent, list-term outdent,
// line-break height, "width"/"height" attributes, pictures and icons).
// tag is the parse of token (currentTag); it may be overwritten when an
// image's alternative text is looked up.
void measureToken(ReaderState& state, DrawingSurface& surface, const TagRecord& tag, Token& token);

// Parses token into currentTag; true, with the ALT value in result, when it
// is an IMG with attributes whose ALT value begins with a letter.
[[nodiscard]] bool imageAltText(ReaderState& state, const Token& token, FixedText<50>& result);

} // namespace palmleaf
