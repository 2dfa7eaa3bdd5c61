#include "markup/standard_entities.hpp"

#include "base/text_encoding.hpp"

namespace palmleaf {

namespace {

struct NamedCharacter {
    std::string_view name;
    char32_t codePoint;
};

// The named entities whose design rows give other characters, and the
// typographic ones the design's table does not know.
constexpr NamedCharacter namedCharacters[] = {
    {"&ldquo;", 0x201C},  {"&rdquo;", 0x201D},  {"&bdquo;", 0x201E},  {"&lsquo;", 0x2018},
    {"&rsquo;", 0x2019},  {"&sbquo;", 0x201A},  {"&ndash;", 0x2013},  {"&mdash;", 0x2014},
    {"&hellip;", 0x2026}, {"&oelig;", 0x0153},  {"&OElig;", 0x0152},  {"&iexcl;", 0x00A1},
    {"&iquest;", 0x00BF}, {"&euro;", 0x20AC},   {"&trade;", 0x2122},  {"&bull;", 0x2022},
    {"&dagger;", 0x2020}, {"&Dagger;", 0x2021}, {"&permil;", 0x2030}, {"&lsaquo;", 0x2039},
    {"&rsaquo;", 0x203A}, {"&scaron;", 0x0161}, {"&Scaron;", 0x0160}, {"&Yuml;", 0x0178},
    {"&shy;", 0x00AD},    {"&middot;", 0x00B7}, {"&times;", 0x00D7},  {"&divide;", 0x00F7},
    {"&para;", 0x00B6},   {"&cent;", 0x00A2},   {"&yen;", 0x00A5},    {"&frac12;", 0x00BD},
    {"&frac14;", 0x00BC}, {"&frac34;", 0x00BE}, {"&plusmn;", 0x00B1}, {"&not;", 0x00AC},
    {"&ordf;", 0x00AA},   {"&ordm;", 0x00BA},   {"&aring;", 0x00E5},  {"&Aring;", 0x00C5},
    {"&aelig;", 0x00E6},  {"&AElig;", 0x00C6},  {"&oslash;", 0x00F8}, {"&Oslash;", 0x00D8},
    {"&eth;", 0x00F0},    {"&thorn;", 0x00FE},  {"&ETH;", 0x00D0},    {"&THORN;", 0x00DE},
};

std::optional<char32_t> numericReference(std::string_view entity) {
    // "&#" digits ";" or "&#x" hex digits ";"
    if (entity.size() < 4 || entity.substr(0, 2) != "&#" || entity.back() != ';') {
        return std::nullopt;
    }
    std::string_view digits = entity.substr(2, entity.size() - 3);
    int base = 10;
    if (!digits.empty() && (digits.front() == 'x' || digits.front() == 'X')) {
        base = 16;
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.size() > 7) {
        return std::nullopt;
    }
    char32_t value = 0;
    for (char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * static_cast<char32_t>(base) + static_cast<char32_t>(digit);
    }
    return value;
}

} // namespace

std::optional<uint8_t> standardEntityByte(std::string_view entity) {
    for (const auto& named : namedCharacters) {
        if (named.name == entity) {
            return windows1252Byte(named.codePoint);
        }
    }
    const std::optional<char32_t> codePoint = numericReference(entity);
    if (!codePoint || *codePoint == 0) {
        return std::nullopt;
    }
    if (*codePoint >= 128 && *codePoint <= 159) {
        // The C1 numbers stand for the Windows-1252 characters of those
        // bytes, except the five the code page leaves undefined.
        const uint8_t byte = static_cast<uint8_t>(*codePoint);
        return windows1252CodePoint(byte) != *codePoint ? std::optional<uint8_t>(byte)
                                                        : std::nullopt;
    }
    // Blanks and controls keep the design's rows (a no-break space joins its
    // neighbours as a blank does).
    if (*codePoint < 32 || *codePoint == 160) {
        return std::nullopt;
    }
    return windows1252Byte(*codePoint);
}

} // namespace palmleaf
