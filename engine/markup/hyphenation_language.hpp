#pragma once
// Which language divides a book's words. A book may say it (`<html lang>`,
// a metadata language, the language record or locale of a MobiPocket
// header), its character set may hint at it, and the reader may choose one
// or turn division by dictionary off. Owns nothing in MarkupState: these
// are pure functions from what the book and the reader say to a tag.
//
// Tags come out as the platform's patterns are named: a lower-case main
// language of two letters, then an upper-case region ("en-US", "de").

#include "base/language_tag.hpp"
#include "markup/hyphenation_dictionary.hpp"

#include <cstdint>
#include <string_view>

namespace palmleaf {

// The tag for what a book or a reader writes as a language: "en_us",
// "EN-us", "eng", "English", "fr-Latn-CA" give "en-US", "en", "en", "en",
// "fr-CA". Empty for text that names no language ("", "und", "x-private").
[[nodiscard]] LanguageTag normaliseLanguageTag(std::string_view text);

// The language a character set implies: "windows-1251" and "koi8-r" give
// "ru", "windows-1253" "el", "shift_jis" "ja". Sets that serve several
// languages (Western and Central European) give an empty tag.
[[nodiscard]] LanguageTag languageFromCharset(std::string_view charset);

// The language of a MobiPocket header's locale: the low byte is the main
// language (9 English, 7 German, 12 French...), the next byte the dialect
// (for English 4 US and 8 British). Empty for a locale not known here.
[[nodiscard]] LanguageTag languageFromLocale(uint32_t locale);

// The language word division uses: empty when off; the chosen one when
// chosen; from the book, its language, else its character set's, else the
// chosen one.
[[nodiscard]] LanguageTag hyphenationLanguage(HyphenationMode mode, std::string_view chosen,
                                              std::string_view bookLanguage,
                                              std::string_view charset);

} // namespace palmleaf
