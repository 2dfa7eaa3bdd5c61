/*
 * Finds line break opportunities with an ICU line iterator opened once and reused by each call, so
 * calls on one object must not overlap. findBreaks rewrites the text as UTF-16 in units_, notes in
 * characterOf_ which character each unit came from, and uses that to turn ICU's unit offsets back
 * into character indexes.
 */
#include "icu/icu_line_break_rules.hpp"

#include <unicode/ubrk.h>
#include <unicode/utf16.h>

namespace palmleaf {

IcuLineBreakRules::IcuLineBreakRules() {
    UErrorCode status = U_ZERO_ERROR;
    iterator_ = ubrk_open(UBRK_LINE, "", nullptr, 0, &status);
    // A null iterator marks the failure; findBreaks then returns false.
    if (U_FAILURE(status)) {
        ubrk_close(iterator_);
        iterator_ = nullptr;
    }
}

IcuLineBreakRules::~IcuLineBreakRules() {
    ubrk_close(iterator_);
}

bool IcuLineBreakRules::findBreaks(std::u32string_view text, BreakOpportunities& breaks) {
    breaks.clear();
    if (iterator_ == nullptr || text.size() > static_cast<std::size_t>(maxLineBreakText)) {
        return false;
    }
    int32_t length = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        // Not a character: read as U+FFFD, as the engine shows it.
        const char32_t c = text[k] > 0x10FFFF || (text[k] >= 0xD800 && text[k] <= 0xDFFF)
                               ? char32_t{0xFFFD}
                               : text[k];
        // For 'a', U+1F600, 'b' the units map to 0, 1, 1, 2, so a break at unit 3 is reported as
        // character 2.
        characterOf_[static_cast<std::size_t>(length)] = static_cast<int16_t>(k);
        if (c > 0xFFFF) {
            units_[static_cast<std::size_t>(length++)] = static_cast<char16_t>(U16_LEAD(c));
            characterOf_[static_cast<std::size_t>(length)] = static_cast<int16_t>(k);
            units_[static_cast<std::size_t>(length++)] = static_cast<char16_t>(U16_TRAIL(c));
        } else {
            units_[static_cast<std::size_t>(length++)] = static_cast<char16_t>(c);
        }
    }
    characterOf_[static_cast<std::size_t>(length)] = static_cast<int16_t>(text.size());
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(iterator_, reinterpret_cast<const UChar*>(units_.data()), length, &status);
    if (U_FAILURE(status)) {
        return false;
    }
    // Starts after offset 0 and stops before length, so neither end of the text is reported as a
    // break.
    for (int32_t at = ubrk_following(iterator_, 0); at != UBRK_DONE && at < length;
         at = ubrk_next(iterator_)) {
        breaks.push(characterOf_[static_cast<std::size_t>(at)]);
    }
    return true;
}

} // namespace palmleaf
