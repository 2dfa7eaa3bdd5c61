#pragma once
// ReaderSettings: everything a shell chooses about how the book is shown,
// as one value. A shell reads the settings in force (readerSettings in
// reader_setup.hpp), changes what the reader chose and hands the value back
// (applySettings), which works out what the change makes stale. No shell
// writes these fields of the engine state itself.
//
// The font, its size, the columns, the colours and the character set are
// also part of a book's reading-state file: opening a book replaces them
// with what the file saved (or readingDefaults, when it has none), so a
// shell applies its own choices after the open.

#include "base/fixed_text.hpp"
#include "base/geometry.hpp"
#include "base/language_tag.hpp"
#include "base/reading_defaults.hpp"
#include "base/typesetting.hpp"

#include <cstdint>

namespace palmleaf {

struct ReaderSettings {
    // The view, progress bar included; no width or height: not known yet
    // (the first composition measures it from the surface).
    Size view;
    FixedText<31> fontName{"Arial"};
    int32_t fontSize = 10;   // points
    int32_t columnCount = 1; // 1 to 3
    TypesettingFlags typesetting;
    // How Refined's division by dictionary chooses its language.
    HyphenationMode hyphenationMode = HyphenationMode::FromBook;
    LanguageTag chosenLanguage{"en-US"}; // used when the book says nothing, or when chosen
    // 0: decided from the book; else the code of the encoding chosen. A
    // choice takes effect on an open book only.
    int16_t charsetCode = 0;
    uint32_t textColour = 0x000000; // packed RGB, red in the low byte
    uint32_t backgroundColour = 0xffffff;
    // What the next book without a state file opens with.
    ReadingDefaults readingDefaults;

    friend bool operator==(const ReaderSettings&, const ReaderSettings&) = default;
};

} // namespace palmleaf
