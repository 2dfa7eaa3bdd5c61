/*
 * Decodes the token into code points, has divideByDictionary choose cuts as character indexes, and
 * maps each back to a byte index through the table built while decoding. The result tells the
 * caller whether the list is final, even when empty, or whether its own rules must take over.
 */
#include "markup/dictionary_break_points.hpp"

#include "markup/dictionary_division.hpp"

#include <array>
#include <span>

namespace palmleaf {

namespace {

// The token's characters as code points, with the index of each one's last
// byte; false when the encoding's code points are not known here (the other
// 8-bit code pages, beyond ASCII).
struct DecodedWord {
    std::array<char32_t, maxDictionaryWord> codePoints{};
    std::array<int16_t, maxDictionaryWord> lastByte{};
    std::size_t size = 0;
};

bool decodeWord(TextEncoding encoding, std::string_view word, DecodedWord& out) {
    auto bytes = std::span(reinterpret_cast<const uint8_t*>(word.data()), word.size());
    std::size_t position = 0;
    // Characters beyond maxDictionaryWord are left out without failing, so the tail of a longer
    // word gets no cuts.
    while (position < bytes.size() && out.size < out.codePoints.size()) {
        char32_t codePoint = 0;
        std::size_t length = 1;
        uint8_t byte = bytes[position];
        if (encoding == TextEncoding::Utf8) {
            DecodedCharacter decoded = decodeUtf8(bytes.subspan(position));
            codePoint = decoded.codePoint;
            // A decoded length of 0 counts as one byte, otherwise the loop would never advance.
            length = decoded.length == 0 ? 1 : decoded.length;
        } else if (encoding == TextEncoding::Windows1252) {
            codePoint = windows1252CodePoint(byte);
        } else if (byte < 0x80) {
            codePoint = byte;
        } else {
            return false;
        }
        position += length;
        out.codePoints[out.size] = codePoint;
        out.lastByte[out.size] = static_cast<int16_t>(position - 1);
        ++out.size;
    }
    return true;
}

} // namespace

DictionaryBreaks dictionaryBreakPoints(const DictionarySettings& settings, TextEncoding encoding,
                                       std::string_view word,
                                       FixedList<int32_t, maxBreakPoints>& breakPoints) {
    // Cleared before any return, so no cuts of an earlier word survive.
    breakPoints.clear();
    if (!settings.dictionary || settings.language.empty()) {
        return DictionaryBreaks::LetterRules;
    }
    DecodedWord decoded;
    if (!decodeWord(encoding, word, decoded)) {
        return DictionaryBreaks::LetterRules;
    }
    WordCuts cuts;
    std::u32string_view codePoints(decoded.codePoints.data(), decoded.size);
    switch (divideByDictionary(*settings.dictionary, settings.language, codePoints, cuts)) {
    case DictionaryDivision::NoPatterns:
        return DictionaryBreaks::LetterRules;
    case DictionaryDivision::NotDivisible:
        // Found with an empty list, not LetterRules: falling back would let the letter rules cut a
        // word that must stay whole.
        return DictionaryBreaks::Found;
    case DictionaryDivision::Divided:
        break;
    }
    for (int16_t cut : cuts) {
        if (cut >= 0 && static_cast<std::size_t>(cut) < decoded.size) {
            // In UTF-8 "décider" the last bytes begin 0, 2, 3, so a cut after character 1 becomes
            // byte 2, the end of the two-byte "é".
            breakPoints.push(decoded.lastByte[static_cast<std::size_t>(cut)]);
        }
    }
    return DictionaryBreaks::Found;
}

} // namespace palmleaf
