#pragma once
// The special elements: what the line layout does with a token right after
// parsing its tag, before the style rules. handleSpecialTag rewrites tokens
// that must not act as written (an A that is no link becomes "NOTAG", an
// IMG that cannot be shown becomes "BUG") and skips SCRIPT elements whole.
// SpecialTagTable lists the tags that make a tappable element on the page
// and the kind of tap area each makes. Sizing tokens is layout's
// (layout/token_measuring.hpp).
//
// Reads `currentTag`; owns no field of its own.

#include "base/fixed_text.hpp"
#include "markup/entities.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace palmleaf {

struct MarkupState;
struct Token;
struct TagRecord;
class DrawingSurface;

// What a tap area stands for, as the tap handling acts on it. None is no
// area (a token that completed none).
enum class TapKind : int32_t {
    None = 0,
    Sound = 2,
    Link = 3,
    TitledSpan = 4,
    Button = 5,
    Record = 6
};

struct SpecialTag {
    std::string_view name;         // up to 9 characters
    uint8_t objectFlag;            // 1: an icon whose tap area is its own box
    std::string_view tapAttribute; // the attribute whose value the tap area keeps
    TapKind kind;                  // reported by the tap handling
};

inline constexpr std::array<SpecialTag, 5> SpecialTagTable{{
    {"A", 0, "FILEPOS", TapKind::Link},
    {"SPAN", 0, "TITLE", TapKind::TitledSpan},
    {"SOUND", 1, "SRC", TapKind::Sound},
    {"INPUT", 1, "NAME", TapKind::Button},
    {"RECORD", 1, "SRC", TapKind::Record},
}};

// Placeholders of references that were never resolved; compared exactly.
inline constexpr std::string_view unresolvedFilePosition = "XXXXXXXXXX";
inline constexpr std::string_view unresolvedRecordIndex = "XXXXX";

// Rewrites token and tag (normally currentTag, just parsed from token) when
// they are special: an opening A without a usable FILEPOS becomes "NOTAG"
// (and the tag too), an IMG that cannot be shown becomes "BUG", and a
// SCRIPT element is skipped in the given direction (the cursor moves).
void handleSpecialTag(MarkupState& state, Token& token, TagRecord& tag, ScanDirection direction);

// The IMG part of handleSpecialTag: an opening IMG without a usable
// "recindex" whose SRC has no ALT text beginning with a letter becomes
// "BUG" (markup, no size).
void checkImageSource(Token& token, const TagRecord& tag);

// The SCRIPT part of handleSpecialTag. Forward, after an opening SCRIPT:
// reads tokens up to and including "</SCRIPT>" (any case) or to the end of
// the text. Backward, after a closing SCRIPT: reads tokens back to the
// opening SCRIPT tag (with or without attributes, as forward skipping
// starts at either), where the cursor then rests, or to the lower bound.
// A closing SCRIPT read forward, or an opening one read backward, is left
// alone: skipping against the reading direction would read the same text
// again and again.
void skipScript(MarkupState& state, const TagRecord& tag, ScanDirection direction);

// Parses token into currentTag; true, with the ALT value in result, when it
// is an IMG with attributes whose ALT value begins with a letter.
[[nodiscard]] bool imageAltText(MarkupState& state, const Token& token, FixedText<50>& result);

} // namespace palmleaf
