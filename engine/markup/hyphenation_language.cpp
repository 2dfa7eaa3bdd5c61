/*
 * Reduces the different ways a language can be given, as written text, a character set name or a
 * locale number, to one short tag by table lookup. hyphenationLanguage picks the source according
 * to the mode and, when the book decides, moves on to the next source only if the previous one
 * gave an empty tag. The empty tag is thus the signal for "no answer" throughout.
 * languageFromLocale stands apart from that chain: a caller holding a locale number converts it
 * first. The tables are constant and nothing is kept between calls.
 */
#include "markup/hyphenation_language.hpp"

#include "base/text_helpers.hpp"

namespace palmleaf {

namespace {

// Names must be stored in lower case, and those of character sets without separators, because
// lookups fold only the input and then compare whole strings.
struct NameAndTag {
    std::string_view name;
    std::string_view tag;
};

// Three-letter codes (both the bibliographic and the terminological ones)
// and English names that books write instead of a two-letter code.
constexpr NameAndTag languageNames[] = {
    {"eng", "en"},       {"english", "en"},    {"deu", "de"},     {"ger", "de"},
    {"german", "de"},    {"deutsch", "de"},    {"fra", "fr"},     {"fre", "fr"},
    {"french", "fr"},    {"spa", "es"},        {"spanish", "es"}, {"ita", "it"},
    {"italian", "it"},   {"nld", "nl"},        {"dut", "nl"},     {"dutch", "nl"},
    {"por", "pt"},       {"portuguese", "pt"}, {"swe", "sv"},     {"swedish", "sv"},
    {"dan", "da"},       {"danish", "da"},     {"nor", "no"},     {"nob", "nb"},
    {"nno", "nn"},       {"norwegian", "no"},  {"rus", "ru"},     {"russian", "ru"},
    {"pol", "pl"},       {"polish", "pl"},     {"ces", "cs"},     {"cze", "cs"},
    {"czech", "cs"},     {"fin", "fi"},        {"finnish", "fi"}, {"hun", "hu"},
    {"hungarian", "hu"}, {"ell", "el"},        {"gre", "el"},     {"greek", "el"},
    {"tur", "tr"},       {"turkish", "tr"},    {"ukr", "uk"},     {"ukrainian", "uk"},
    {"cat", "ca"},       {"catalan", "ca"},    {"lat", "la"},     {"latin", "la"},
};

// Character sets, written without case, "-" or "_", that imply a language.
constexpr NameAndTag charsetLanguages[] = {
    {"windows1251", "ru"}, {"cp1251", "ru"},   {"1251", "ru"},        {"koi8r", "ru"},
    {"iso88595", "ru"},    {"koi8u", "uk"},    {"windows1253", "el"}, {"cp1253", "el"},
    {"1253", "el"},        {"iso88597", "el"}, {"windows1254", "tr"}, {"cp1254", "tr"},
    {"1254", "tr"},        {"iso88599", "tr"}, {"shiftjis", "ja"},    {"sjis", "ja"},
    {"eucjp", "ja"},       {"932", "ja"},      {"gb2312", "zh"},      {"gbk", "zh"},
    {"gb18030", "zh"},     {"big5", "zh"},     {"936", "zh"},         {"950", "zh"},
    {"euckr", "ko"},       {"949", "ko"},      {"windows874", "th"},  {"tis620", "th"},
};

// Main-language numbers of a locale (the low byte).
struct LocaleLanguage {
    uint8_t number;
    std::string_view tag;
};
constexpr LocaleLanguage localeLanguages[] = {
    {0x03, "ca"}, {0x04, "zh"}, {0x05, "cs"}, {0x06, "da"}, {0x07, "de"}, {0x08, "el"},
    {0x09, "en"}, {0x0A, "es"}, {0x0B, "fi"}, {0x0C, "fr"}, {0x0E, "hu"}, {0x10, "it"},
    {0x11, "ja"}, {0x12, "ko"}, {0x13, "nl"}, {0x14, "nb"}, {0x15, "pl"}, {0x16, "pt"},
    {0x19, "ru"}, {0x1D, "sv"}, {0x1F, "tr"}, {0x22, "uk"},
};

constexpr char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool isSpaceOrQuote(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' || c == '\'';
}

// Strips blanks and quotes in any mixture from both ends; text made only of these becomes empty.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpaceOrQuote(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpaceOrQuote(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Empty text counts as false, so callers need no separate check for a missing subtag.
bool allLetters(std::string_view text) {
    for (char c : text) {
        if (!isAsciiLetter(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return !text.empty();
}

// The next subtag of text (up to "-" or "_"), taken off text.
std::string_view nextSubtag(std::string_view& text) {
    // With no separator left, end is npos: substr takes the whole rest and text becomes empty,
    // which ends the caller's loop. Two separators in a row yield an empty subtag.
    std::size_t end = text.find_first_of("-_");
    std::string_view subtag = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    return subtag;
}

// Two letters pass without a table check, so an unlisted code such as "ja" is kept as it is.
// Anything else must be in languageNames: "GER" gives "de", while "und" and "x" give an empty tag.
LanguageTag mainLanguage(std::string_view primary) {
    FixedText<15> lower;
    for (char c : primary) {
        lower.push(lowerAscii(c));
    }
    if (lower.size() == 2) {
        return lower.view();
    }
    for (const auto& entry : languageNames) {
        if (entry.name == lower.view()) {
            return entry.tag;
        }
    }
    return {};
}

} // namespace

LanguageTag normaliseLanguageTag(std::string_view text) {
    text = trimmed(text);
    std::string_view primary = nextSubtag(text);
    // The length test keeps the copy made in mainLanguage within its 15 characters.
    if (!allLetters(primary) || primary.size() > 15) {
        return {};
    }
    LanguageTag tag = mainLanguage(primary);
    if (tag.empty()) {
        return {};
    }
    // The region is the first two-letter subtag after the language (a
    // script subtag of four letters, "Latn", may stand between).
    while (!text.empty()) {
        std::string_view subtag = nextSubtag(text);
        if (subtag.size() == 2 && allLetters(subtag)) {
            tag.push('-');
            tag.push(toUpperAscii(subtag[0]));
            tag.push(toUpperAscii(subtag[1]));
            break;
        }
        // Only four-letter subtags are stepped over; the first of another shape ends the search.
        // "fr-Latn-CA" passes "Latn" and gives "fr-CA", "es-419" stops at "419" and stays "es".
        if (!(subtag.size() == 4 && allLetters(subtag))) {
            break;
        }
    }
    return tag;
}

LanguageTag languageFromCharset(std::string_view charset) {
    FixedText<31> key;
    for (char c : trimmed(charset)) {
        // "ISO-8859-5" becomes "iso88595" and matches; "utf-8" becomes "utf8", which is not
        // listed, so the result is empty.
        if (c != '-' && c != '_' && c != ' ') {
            key.push(lowerAscii(c));
        }
    }
    for (const auto& entry : charsetLanguages) {
        if (entry.name == key.view()) {
            return entry.tag;
        }
    }
    return {};
}

LanguageTag languageFromLocale(uint32_t locale) {
    // 0x0416 splits into number 0x16 and dialect 4, giving "pt-BR"; 0x0816 has dialect 8 and gives
    // "pt-PT". The upper 16 bits are ignored.
    uint8_t number = static_cast<uint8_t>(locale & 0xFF);
    uint8_t dialect = static_cast<uint8_t>((locale >> 8) & 0xFF);
    for (const auto& entry : localeLanguages) {
        if (entry.number != number) {
            continue;
        }
        if (entry.tag == "en" && (dialect == 4 || dialect == 8)) {
            return LanguageTag(dialect == 4 ? "en-US" : "en-GB");
        }
        if (entry.tag == "pt" && (dialect == 4 || dialect == 8)) {
            return LanguageTag(dialect == 4 ? "pt-BR" : "pt-PT");
        }
        // Other dialects keep the bare language: 0x0C09 has dialect 12 and gives "en".
        return entry.tag;
    }
    return {};
}

LanguageTag hyphenationLanguage(HyphenationMode mode, std::string_view chosen,
                                std::string_view bookLanguage, std::string_view charset) {
    switch (mode) {
    case HyphenationMode::Off:
        return {};
    case HyphenationMode::Chosen:
        return normaliseLanguageTag(chosen);
    case HyphenationMode::FromBook:
        break;
    }
    LanguageTag tag = normaliseLanguageTag(bookLanguage);
    // A book language of "und" with character set "windows-1251" gives "ru" here, and the chosen
    // language is not consulted.
    if (tag.empty()) {
        tag = languageFromCharset(charset);
    }
    if (tag.empty()) {
        tag = normaliseLanguageTag(chosen);
    }
    return tag;
}

} // namespace palmleaf
