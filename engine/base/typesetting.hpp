#pragma once
// How a book is set. Classic is the design, exactly, and the default: every
// page start, token and state file of it is as designed. Refined sets the
// same book as a desktop reader would, through named flags that each change
// one thing, so that each can be turned on alone (tests do).
//
// The flags live in the engine's settings, not in the reading-state file:
// a state file written under either typesetting is the design's format.

#include <array>
#include <bit>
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
    // A justified line's spare pixels spread one at a time over its gaps.
    bool evenJustification = false;
    // Lines that are not justified keep their font's space between words,
    // and break where those spaces no longer fit.
    bool fontSpaces = false;
    // Those spaces measured in the font of the word before each, not in
    // the font the line begins in (a bold heading's spaces are bold ones).
    bool spacesInWordFonts = false;
    // Curly quotes, dashes, the ellipsis and the like drawn as themselves;
    // entities give their standard characters.
    bool typographicCharacters = false;
    // Every table that fits the table model drawn as a grid.
    bool tablesAsGrids = false;
    // Lists drawn with their own markers, ordered ones numbered, each item
    // beginning a line (attributes and all).
    bool numberedLists = false;
    // FONT tags with a "size" give the sizes a desktop browser gives.
    bool browserFontSizes = false;
    // Every IMG with a recindex is a picture read as an encoded record the
    // surface draws: in colour at every depth, in every format the surface
    // reads, scaled to the column.
    bool encodedPictures = false;
    // An IMG that shows no picture shows its ALT text in a thin frame.
    bool framedAltText = false;
    // The book's colours of text, links and table cells drawn at least
    // 4.5:1 against what they are drawn on, lighter or darker in their own
    // hue where they are not (readableColourOn).
    bool readableColours = false;
    // A book that neither reads as UTF-8 nor declares its encoding is read
    // in the code page the platform's detector finds for it, and a
    // declaration of UTF-8 that the book's bytes contradict is passed over.
    bool detectedCodePages = false;
    // Plain text reflowed by paragraphs: a line end folds its paragraph
    // unless a blank line, a heading, a list item or an indented line
    // follows, and a word divided at a line end is joined.
    bool plainParagraphs = false;
    // Lines break between words only where the platform's Unicode rules
    // allow (no line begins with a closing mark such as "、" or ")", and
    // touching words break where the rules say, ideographs among them).
    bool unicodeLineBreaks = false;
    // An address (URL, e-mail, path) at a line's end is cut after a "/",
    // "." or "-" inside it, without a hyphen, rather than left whole.
    bool addressBreaks = false;
    // A justified line with ideographs or kana spreads its spare width over
    // the joints between those characters as well as its blanks.
    bool interCharacterJustification = false;
    // A link or a contents entry lands with the line of its target at the
    // top of the page, not on the exact page that holds it (where a
    // heading could stand at the foot).
    bool targetsStartPages = false;
    // TT, CODE, PRE, KBD and SAMP set their text upright in the surface's
    // monospace typeface, so that columns of figures line up.
    bool monospaceCode = false;
    // Back walks back through every page a jump left in the session, and
    // Forward walks on again, rather than Back going to the page the last
    // jump left (which, being a jump itself, alternates between two pages).
    bool jumpHistory = false;
    // The percentage read through the book (the page label's and the
    // progress bar's) counts against the length of the text record 0
    // declares, not against the stored length of the file's last record.
    bool textLengthProgress = false;
    // The last page is the last one that draws anything: a page after
    // which only markup remains that draws nothing of its own (closing
    // tags, empty anchors, a page break) has no blank page after it.
    bool noBlankLastPage = false;

    friend bool operator==(const TypesettingFlags&, const TypesettingFlags&) = default;
};

// Every flag on, by construction: each byte of the flags set, so a flag
// added above is on in Refined without being named here. The flags are
// bools and nothing else (a wider member would change the alignment).
static_assert(alignof(TypesettingFlags) == alignof(bool));
constexpr TypesettingFlags everyFlagOn() {
    std::array<bool, sizeof(TypesettingFlags)> on{};
    on.fill(true);
    return std::bit_cast<TypesettingFlags>(on);
}

enum class Typesetting : uint8_t { Classic, Refined };

constexpr TypesettingFlags flagsFor(Typesetting typesetting) {
    return typesetting == Typesetting::Classic ? TypesettingFlags{} : everyFlagOn();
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
