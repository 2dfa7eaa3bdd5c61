#pragma once
// How a book is set. Classic is the design, exactly, and the default: every
// page start, token and state file of it is as designed. Refined sets the
// same book as a desktop reader would, through named flags that each change
// one thing, so that each can be turned on alone (tests do).
//
// The flags live in the engine's settings, not in the reading-state file:
// a state file written under either typesetting is the design's format.

#include <cstdint>
#include <optional>
#include <string_view>

namespace palmleaf {

struct TypesettingFlags {
    // Word division by the platform's patterns for the book's language.
    bool dictionaryHyphenation = false;
    // Two words written with only markup between them are drawn touching
    // and never broken apart ("<b>Bold</b>," is one word).
    bool noInventedSpaces = false;
    // A justified line's spare pixels spread one at a time over its gaps;
    // lines that are not justified use their font's space.
    bool evenJustification = false;
    // Curly quotes, dashes, the ellipsis and the like drawn as themselves;
    // entities give their standard characters.
    bool typographicCharacters = false;
    // Every table that fits the table model drawn as a grid.
    bool tablesAsGrids = false;
    // Numbered ordered lists and a desktop browser's font sizes.
    bool listsAndSizes = false;
    // Pictures in colour at every depth and in every format the surface
    // reads, scaled to the column; alt text framed for a missing one.
    bool desktopPictures = false;

    friend bool operator==(const TypesettingFlags&, const TypesettingFlags&) = default;
};

enum class Typesetting : uint8_t { Classic, Refined };

constexpr TypesettingFlags flagsFor(Typesetting typesetting) {
    if (typesetting == Typesetting::Classic) {
        return {};
    }
    return {true, true, true, true, true, true, true};
}

// Classic when every flag is off, Refined when every flag is on.
constexpr std::optional<Typesetting> typesettingOf(const TypesettingFlags& flags) {
    if (flags == flagsFor(Typesetting::Classic)) {
        return Typesetting::Classic;
    }
    if (flags == flagsFor(Typesetting::Refined)) {
        return Typesetting::Refined;
    }
    return std::nullopt;
}

// "classic" and "refined", as the command line and the settings write them.
constexpr std::string_view typesettingName(Typesetting typesetting) {
    return typesetting == Typesetting::Classic ? "classic" : "refined";
}
constexpr std::optional<Typesetting> typesettingForName(std::string_view name) {
    if (name == "classic") {
        return Typesetting::Classic;
    }
    if (name == "refined") {
        return Typesetting::Refined;
    }
    return std::nullopt;
}

} // namespace palmleaf
