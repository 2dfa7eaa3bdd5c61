/*
 * Swaps character entities and typographic characters for plain bytes while a scanner is still
 * collecting a token. decodeEntity gathers the entity from the cursor, looks it up as Windows-1252
 * bytes, has inBookEncoding turn those into the book's encoding and lets storeReplacement write
 * them over the opener. normaliseCharacter works on a character already in the buffer and writes
 * its longer results the same way. Both share state.scanBuffer and the caller's index, which must
 * point at the character just read and afterwards points at the last byte stored; decodeEntity
 * moves the cursor as well.
 */
#include "markup/entities.hpp"

#include "markup/markup_state.hpp"
#include "markup/standard_entities.hpp"
#include "markup/utf8_scan_steps.hpp"
#include "store/book_container.hpp"
#include "store/text_cursor.hpp"

#include <optional>
#include <utility>

namespace palmleaf {

// Searched in this order; the first equal name wins. A few rows give codes
// other than the standard ones ("&#171;", "&#8217;", "&iexcl;",
// "&iquest;"): books were made for them, so they stay.
const std::array<EntityRow, entityCount> entityTable{{
    {"&quot;", 34},    {"&ldquo;", 34},   {"&rdquo;", 34},   {"&bdquo;", 34},   {"&#147;", 34},
    {"&#148;", 34},    {"&#171;", 34},    {"&laquo;", 171},  {"&raquo;", 187},  {"&lsquo;", 96},
    {"&rsquo;", 39},   {"&apos;", 39},    {"&#146;", 39},    {"&sbquo;", 44},   {"&nbsp;", 32},
    {"&#160;", 32},    {"&emsp;", 32},    {"&ensp;", 32},    {"&#8194;", 32},   {"&thinsp;", 32},
    {"&#8201;", 32},   {"&#8217;", 180},  {"&ndash;", 45},   {"&#8211;", 45},   {"&#151;", 45},
    {"&agrave;", 224}, {"&#224;", 224},   {"&aacute;", 225}, {"&#225;", 225},   {"&acirc;", 226},
    {"&#226;", 226},   {"&atilde;", 227}, {"&#227;", 227},   {"&auml;", 228},   {"&#228;", 228},
    {"&Agrave;", 192}, {"&Aacute;", 193}, {"&Acirc;", 194},  {"&Atilde;", 195}, {"&Auml;", 196},
    {"&egrave;", 232}, {"&#232;", 232},   {"&eacute;", 233}, {"&#233;", 233},   {"&ecirc;", 234},
    {"&#234;", 234},   {"&euml;", 235},   {"&#235;", 235},   {"&Egrave;", 200}, {"&Eacute;", 201},
    {"&Ecirc;", 202},  {"&Euml;", 203},   {"&igrave;", 236}, {"&iacute;", 237}, {"&icirc;", 238},
    {"&iuml;", 239},   {"&Igrave;", 204}, {"&Iacute;", 205}, {"&Icirc;", 206},  {"&Iuml;", 207},
    {"&ntilde;", 241}, {"&Ntilde;", 209}, {"&ograve;", 242}, {"&#242;", 242},   {"&oacute;", 243},
    {"&#243;", 243},   {"&ocirc;", 244},  {"&#244;", 244},   {"&otilde;", 245}, {"&#245;", 245},
    {"&ouml;", 246},   {"&Ograve;", 210}, {"&Oacute;", 211}, {"&Ocirc;", 212},  {"&Otilde;", 213},
    {"&Ouml;", 214},   {"&ugrave;", 249}, {"&#249;", 249},   {"&uacute;", 250}, {"&#250;", 250},
    {"&ucirc;", 251},  {"&#251;", 251},   {"&uuml;", 252},   {"&#252;", 252},   {"&Ugrave;", 217},
    {"&Uacute;", 218}, {"&Ucirc;", 219},  {"&Uuml;", 220},   {"&yacute;", 253}, {"&yuml;", 255},
    {"&Yacute;", 221}, {"&ccedil;", 231}, {"&Ccedil;", 199}, {"&amp;", 38},     {"&#38;", 38},
    {"&lt;", 60},      {"&gt;", 62},      {"&#156;", 156},   {"&micro;", 181},  {"&pound;", 163},
    {"&sect;", 167},   {"&szlig;", 223},  {"&copy;", 169},   {"&#169;", 169},   {"&deg;", 176},
    {"&reg;", 174},    {"&iexcl;", 173},  {"&iquest;", 168},
}};

// Reached only for names that entityTable lacks. A replacement may have three characters at most,
// because lookUpEntity copies it into a three-byte array without checking its length.
const std::array<MultiCharacterEntity, 6> multiCharacterEntities{{
    {"&oelig;", "oe"},
    {"&#339;", "oe"},
    {"&mdash;", "--"},
    {"&#8212;", "--"},
    {"&hellip;", "..."},
    {"&#8230;", "..."},
}};

namespace {

// "&" and ";" included.
constexpr int longestEntity = 11;

// Stores the replacement at index on, in the order the scanner collects:
// text order forward, reversed backward (the backward token is turned
// around when it is delivered).
template <std::size_t N>
void storeReplacement(MarkupState& state, int& index, const std::array<uint8_t, N>& text,
                      int length, ScanDirection direction) {
    // Backward, "oe" at index 5 puts 'e' at 5 and 'o' at 6, so the turned token reads "oe" again.
    for (int k = 0; k < length; ++k) {
        int from = direction == ScanDirection::Forward ? k : length - 1 - k;
        state.scanBuffer[index + k] = text[static_cast<std::size_t>(from)];
    }
    // Index rests on the last byte stored, since the scanners add one before they store the next
    // character; a single byte leaves it unchanged.
    index += length - 1;
}

// Whether the book is in a chosen code page whose characters the platform
// gave: its bytes are then read by character, not by the Windows-1252 rules.
bool hasCodePage(const MarkupState& state) {
    // When this is false for a single-byte book, inBookEncoding passes bytes through unchanged and
    // normaliseCharacter falls back to its byte rules.
    const TextEncoding encoding = state.bookEncoding.encoding;
    return !isMultiByte(encoding) && encoding != TextEncoding::Windows1252 && state.codePageOf &&
           *state.codePageOf == encoding;
}

// The entity table's Windows-1252 bytes in the book's encoding: UTF-8
// sequences, or the code page's byte of each character ("?" where it has
// none, and for every character above ASCII in a double-byte code page).
int inBookEncoding(const MarkupState& state, const std::array<uint8_t, 3>& windows1252, int length,
                   std::array<uint8_t, 6>& out) {
    // Six bytes are enough for UTF-8: the replacements of several characters are plain ASCII, one
    // byte each, and a lone Windows-1252 character needs three at most.
    const TextEncoding encoding = state.bookEncoding.encoding;
    if (encoding == TextEncoding::Utf8) {
        return utf8EntityText(windows1252, length, out);
    }
    if (isDoubleByte(encoding)) {
        // ASCII stands for itself there; the engine knows no other byte.
        for (int k = 0; k < length; ++k) {
            // For "&eacute;" the byte is 233, which a double-byte code page could take as the
            // first half of a pair, swallowing the character after it; '?' avoids that.
            const uint8_t byte = windows1252[static_cast<std::size_t>(k)];
            out[static_cast<std::size_t>(k)] = byte < 128 ? byte : '?';
        }
        return length;
    }
    for (int k = 0; k < length; ++k) {
        // Goes through the code point because the same character may have another byte in the
        // book's code page: 233 is looked up as U+00E9, and the byte found for that is stored.
        const uint8_t byte = windows1252[static_cast<std::size_t>(k)];
        out[static_cast<std::size_t>(k)] =
            hasCodePage(state) ? eightBitByte(state, windows1252CodePoint(byte)).value_or('?')
                               : byte;
    }
    return length;
}

} // namespace

// Both tables are searched from the top and compared with case, so "&Eacute;" gives 201 and
// "&eacute;" 233. Bytes of out beyond the returned length are not written.
int lookUpEntity(std::string_view entity, std::array<uint8_t, 3>& out) {
    for (const EntityRow& row : entityTable) {
        if (row.name == entity) {
            out[0] = static_cast<uint8_t>(row.character & 0xff);
            return 1;
        }
    }
    for (const MultiCharacterEntity& multi : multiCharacterEntities) {
        if (multi.name == entity) {
            for (std::size_t k = 0; k < multi.replacement.size(); ++k) {
                out[k] = static_cast<uint8_t>(multi.replacement[k]);
            }
            return static_cast<int>(multi.replacement.size());
        }
    }
    // An unknown name such as "&foo;" still gives one character, so the length is never 0 and
    // index never moves backward. The HTML scanners test for white space before they decode, so
    // this blank does not end the word there.
    out[0] = ' ';
    return 1;
}

// When the result is false, the buffer and index are unchanged and the cursor is where it was on
// entry, so the caller can keep the opener as an ordinary character.
bool decodeEntity(MarkupState& state, int& index, ScanDirection direction,
                  const TypesettingFlags& typesetting) {
    const uint8_t opener = direction == ScanDirection::Forward ? '&' : ';';
    const uint8_t closer = direction == ScanDirection::Forward ? ';' : '&';
    if (state.scanBuffer[index] != opener) {
        return false;
    }
    // Needed for a bare "&", as in "AT&T": the characters read in search of a ";" must be read
    // again as text.
    const BookPosition remembered = state.cursor;
    std::array<char, longestEntity> collected{};
    collected[0] = static_cast<char>(opener);
    int count = 1;
    bool closed = false;
    // The opener is already counted, so at most ten more characters are read. Only the closer,
    // this limit, the end of the text or, backward, the lower bound ends the loop; a blank does
    // not.
    while (count < longestEntity) {
        uint8_t c = 0;
        if (direction == ScanDirection::Backward) {
            // The cursor rests on the character last taken, so it must step back before each read;
            // testing the bound here keeps the byte at the bound from being read.
            if (isAtOrBeforeLowerBound(state, stepBack(state))) {
                break;
            }
        }
        if (!readNextChar(state, c)) {
            break;
        }
        // Reading moved the cursor past c. Stepping back rests it on c again, so after a closed
        // entity it is on the "&", where scanHtmlBackward takes the entity's position.
        if (direction == ScanDirection::Backward) {
            stepBack(state);
        }
        collected[static_cast<std::size_t>(count++)] = static_cast<char>(c);
        if (c == closer) {
            closed = true;
            break;
        }
    }
    if (!closed) {
        setCursor(state, remembered);
        return false;
    }
    // Backward the entity was collected as ";pma&"; it must read "&amp;" before any name can
    // match.
    if (direction == ScanDirection::Backward) {
        for (int a = 0, b = count - 1; a < b; ++a, --b) {
            std::swap(collected[static_cast<std::size_t>(a)],
                      collected[static_cast<std::size_t>(b)]);
        }
    }
    std::array<uint8_t, 3> replacement{};
    const std::string_view entity(collected.data(), static_cast<std::size_t>(count));
    int length = 0;
    // Refined keeps typographic characters: entities give the standard ones.
    if (const std::optional<uint8_t> standard =
            typesetting.typographicCharacters ? standardEntityByte(entity) : std::nullopt) {
        replacement[0] = *standard;
        length = 1;
    } else {
        // Also reached with typographicCharacters set, when standardEntityByte has no answer for
        // the name.
        length = lookUpEntity(entity, replacement);
    }
    // The looked-up bytes are already Windows-1252, so they need no conversion here.
    if (state.bookEncoding.encoding == TextEncoding::Windows1252) {
        storeReplacement(state, index, replacement, length, direction);
        return true;
    }
    std::array<uint8_t, 6> encoded{};
    // The call to inBookEncoding fills encoded before storeReplacement starts, and encoded is
    // passed by reference, so the filled bytes are the ones stored. In UTF-8 "&eacute;" becomes C3
    // A9 and index grows by one; backward the bytes are stored as A9 C3.
    storeReplacement(state, index, encoded, inBookEncoding(state, replacement, length, encoded),
                     direction);
    return true;
}

void normaliseCharacter(MarkupState& state, int& index, ScanDirection direction,
                        const TypesettingFlags& typesetting) {
    if (typesetting.typographicCharacters) {
        return; // Refined draws the characters as themselves
    }
    // Must come before the test for 156 and return on its own, or the Windows-1252 rules below
    // would alter letters of the book's code page.
    if (hasCodePage(state)) {
        // By character: in other code pages these bytes are letters.
        const std::string_view replacement =
            normalisedReplacement(eightBitCharacter(state, state.scanBuffer[index]));
        // An empty replacement means the character stays as it is; one of two characters moves
        // index on by one.
        if (!replacement.empty()) {
            const std::array<uint8_t, 3> text{
                static_cast<uint8_t>(replacement[0]),
                static_cast<uint8_t>(replacement.size() > 1 ? replacement[1] : 0), 0};
            storeReplacement(state, index, text, static_cast<int>(replacement.size()), direction);
        }
        return;
    }
    if (state.scanBuffer[index] == 156) {
        storeReplacement(state, index, std::array<uint8_t, 3>{'o', 'e', 0}, 2, direction);
    }
    // After an "oe" replacement index is on the second byte stored, so this maps the 'e' forward
    // and the 'o' backward.
    state.scanBuffer[index] = mapNameCharacter(state.scanBuffer[index]);
}

} // namespace palmleaf
