/*
 * Reads text in the engine's encodings through ICU and guesses the encoding of a sample.
 * codePageCharacters and decodeCharacters share the converters that converter() opens on demand
 * and keeps, while Windows-1252 and UTF-8 text is decoded without ICU. detectEncoding gathers the
 * detector's matches and leaves the choice to chooseDetectorMatch, which needs no ICU object.
 * Converters and the detector carry state between calls, so each use resets them or sets new text
 * first, and calls on one object must not overlap.
 */
#include "icu/icu_code_pages.hpp"

#include <algorithm>
#include <string>
#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>
#include <unicode/utf16.h>

namespace palmleaf {

namespace {

struct DetectorName {
    std::string_view charset;
    TextEncoding encoding;
};

// Names are matched exactly, case included. US-ASCII can go to Windows-1252 because the two agree
// on the bytes below 0x80.
constexpr std::array<DetectorName, 16> detectorNames{{
    {"ISO-8859-1", TextEncoding::Windows1252},
    {"windows-1252", TextEncoding::Windows1252},
    {"ISO-8859-2", TextEncoding::Windows1250},
    {"windows-1250", TextEncoding::Windows1250},
    {"windows-1251", TextEncoding::Windows1251},
    {"KOI8-R", TextEncoding::Koi8R},
    {"ISO-8859-7", TextEncoding::Windows1253},
    {"windows-1253", TextEncoding::Windows1253},
    {"ISO-8859-9", TextEncoding::Windows1254},
    {"windows-1254", TextEncoding::Windows1254},
    {"UTF-8", TextEncoding::Utf8},
    {"US-ASCII", TextEncoding::Windows1252},
    {"Shift_JIS", TextEncoding::ShiftJis},
    {"GB18030", TextEncoding::Gb18030},
    {"Big5", TextEncoding::Big5},
    {"EUC-KR", TextEncoding::EucKr},
}};

// The primary part of a language tag, lower-cased: "pt" of "pt-BR".
std::string primaryLanguage(std::string_view tag) {
    std::string primary;
    for (char c : tag) {
        // Stops at the first separator or after eight characters. An empty tag gives an empty
        // result, which chooseDetectorMatch takes as no language wanted.
        if (c == '-' || c == '_' || primary.size() >= 8) {
            break;
        }
        primary.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
    }
    return primary;
}

} // namespace

std::optional<TextEncoding> encodingForDetectorName(std::string_view charset) {
    for (const DetectorName& row : detectorNames) {
        if (row.charset == charset) {
            return row.encoding;
        }
    }
    return std::nullopt;
}

std::optional<TextEncoding> chooseDetectorMatch(std::span<const DetectorMatch> matches,
                                                std::string_view language) {
    const DetectorMatch* best = nullptr;
    for (const DetectorMatch& match : matches) {
        // Matches in charsets without an encoding of ours are passed over, so best need not be the
        // detector's first.
        if (encodingForDetectorName(match.charset) &&
            match.confidence >= minimumDetectorConfidence) {
            best = &match;
            break;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    const std::string wanted = primaryLanguage(language);
    if (!wanted.empty() && primaryLanguage(best->language) != wanted) {
        for (const DetectorMatch& match : matches) {
            // With best at 60 the limit is max(25, 45) = 45: a match in the wanted language at 50
            // wins, one at 44 ends the search. With best at 30 the limit is 25, not 15.
            if (match.confidence <
                std::max(minimumDetectorConfidence, best->confidence - languageMargin)) {
                break; // best first: none further comes close
            }
            if (encodingForDetectorName(match.charset) &&
                primaryLanguage(match.language) == wanted) {
                return encodingForDetectorName(match.charset);
            }
        }
    }
    return encodingForDetectorName(best->charset);
}

void IcuCodePages::ConverterClose::operator()(UConverter* converter) const {
    ucnv_close(converter);
}

void IcuCodePages::DetectorClose::operator()(UCharsetDetector* detector) const {
    ucsdet_close(detector);
}

IcuCodePages::IcuCodePages() = default;
IcuCodePages::~IcuCodePages() = default;

// The pointer returned stays owned by converters_, so callers must not close it.
UConverter* IcuCodePages::converter(TextEncoding encoding) {
    const auto slot = static_cast<std::size_t>(encoding);
    if (slot >= converters_.size()) {
        return nullptr;
    }
    if (!tried_[slot]) {
        // Set before opening, so an encoding ICU cannot open is tried once and gives null from
        // then on.
        tried_[slot] = true;
        const std::string name(describeEncoding(encoding).codecName);
        UErrorCode status = U_ZERO_ERROR;
        UConverter* opened = ucnv_open(name.c_str(), &status);
        if (U_SUCCESS(status)) {
            converters_[slot].reset(opened);
        } else if (opened) {
            ucnv_close(opened);
        }
    }
    return converters_[slot].get();
}

// Returns false for a multi-byte encoding, leaving characters untouched, and also when there is no
// converter, with characters then holding the Windows-1252 set.
bool IcuCodePages::codePageCharacters(TextEncoding encoding,
                                      std::array<char32_t, 256>& characters) {
    if (isMultiByte(encoding)) {
        return false;
    }
    // Fills in all 256 first: the lower half is final, and an upper byte that does not convert to
    // exactly one unit below keeps its Windows-1252 character.
    for (int b = 0; b < 256; ++b) {
        characters[static_cast<std::size_t>(b)] = windows1252CodePoint(static_cast<uint8_t>(b));
    }
    if (encoding == TextEncoding::Windows1252) {
        return true;
    }
    UConverter* conv = converter(encoding);
    if (!conv) {
        return false;
    }
    for (int b = 128; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        std::array<UChar, 4> units{};
        UErrorCode status = U_ZERO_ERROR;
        ucnv_resetToUnicode(conv);
        const int32_t length = ucnv_toUChars(conv, units.data(), static_cast<int32_t>(units.size()),
                                             &byte, 1, &status);
        if (U_SUCCESS(status) && length == 1) {
            characters[static_cast<std::size_t>(b)] = units[0];
        }
    }
    return true;
}

std::optional<TextEncoding> IcuCodePages::detectEncoding(std::span<const uint8_t> sample,
                                                         std::string_view language, bool markup) {
    UErrorCode status = U_ZERO_ERROR;
    // The detector is opened once and kept. If opening fails the pointer stays empty, so the next
    // call tries again.
    if (!detector_) {
        detector_.reset(ucsdet_open(&status));
        if (U_FAILURE(status)) {
            detector_.reset();
            return std::nullopt;
        }
    }
    UCharsetDetector* detector = detector_.get();
    ucsdet_enableInputFilter(detector, markup);
    // ICU keeps a pointer to the sample instead of copying it, so the bytes must stay valid until
    // the matches are read. A failed status makes the later ICU calls return at once, so one check
    // after ucsdet_detectAll covers both.
    ucsdet_setText(detector, reinterpret_cast<const char*>(sample.data()),
                   static_cast<int32_t>(std::min<std::size_t>(sample.size(), INT32_MAX)), &status);
    int32_t count = 0;
    // The array and its matches belong to the detector and last until its next use; they are not
    // to be freed here.
    const UCharsetMatch** found = ucsdet_detectAll(detector, &count, &status);
    if (U_FAILURE(status) || !found) {
        return std::nullopt;
    }
    std::array<DetectorMatch, 40> matches{};
    const std::size_t kept = std::min<std::size_t>(static_cast<std::size_t>(count), matches.size());
    for (std::size_t i = 0; i < kept; ++i) {
        UErrorCode each = U_ZERO_ERROR;
        const char* name = ucsdet_getName(found[i], &each);
        const char* lang = ucsdet_getLanguage(found[i], &each);
        const int32_t confidence = ucsdet_getConfidence(found[i], &each);
        if (U_SUCCESS(each) && name) {
            // An entry whose queries fail keeps an empty charset, which has no row in
            // detectorNames.
            matches[i] = {name, lang ? std::string_view(lang) : std::string_view(), confidence};
        }
    }
    return chooseDetectorMatch(std::span<const DetectorMatch>(matches.data(), kept), language);
}

// Returns how many characters were written, one for each character of the text, stopping when out
// is full. Without a converter it returns 0.
std::size_t IcuCodePages::decodeCharacters(TextEncoding encoding, std::span<const uint8_t> text,
                                           std::span<char32_t> out) {
    std::size_t written = 0;
    if (encoding == TextEncoding::Utf8) {
        for (std::size_t i = 0; i < text.size() && written < out.size();) {
            const DecodedCharacter c = decodeUtf8(text.subspan(i));
            out[written++] = c.codePoint;
            i += c.length;
        }
        return written;
    }
    if (encoding == TextEncoding::Windows1252) {
        for (; written < text.size() && written < out.size(); ++written) {
            out[written] = windows1252CodePoint(text[written]);
        }
        return written;
    }
    UConverter* conv = converter(encoding);
    if (!conv) {
        return 0;
    }
    // A piece of whole characters at a time, each converted on its own with
    // the offset of every unit, so that each of the engine's characters
    // gets the code point its bytes convert to.
    constexpr std::size_t piece = 1024;
    // Holds two units for each byte of a piece, with a little to spare.
    std::array<UChar, 2 * piece + 8> units{};
    std::array<int32_t, 2 * piece + 8> offsets{};
    std::size_t at = 0;
    while (at < text.size() && written < out.size()) {
        std::size_t end = at + cutLength(encoding, text.subspan(at), piece);
        // When no whole character fits the cut, one is taken anyway, since the loop would
        // otherwise never move on.
        if (end == at) {
            end = nextBoundary(encoding, text, at);
        }
        ucnv_resetToUnicode(conv);
        UChar* target = units.data();
        const char* source = reinterpret_cast<const char*>(text.data() + at);
        const char* sourceEnd = reinterpret_cast<const char*>(text.data() + end);
        UErrorCode status = U_ZERO_ERROR;
        // The flush flag is true because each piece ends on a character boundary, so nothing may
        // be held back for the next one. The status is not consulted: only the units produced
        // count, and characters left without any become replacementCharacter.
        ucnv_toUnicode(conv, &target, units.data() + units.size(), &source, sourceEnd,
                       offsets.data(), true, &status);
        const auto produced = static_cast<std::size_t>(target - units.data());
        std::size_t u = 0;
        for (std::size_t c = at; c < end && written < out.size();) {
            const std::size_t next = nextBoundary(encoding, text, c);
            char32_t codePoint = replacementCharacter;
            int found = 0;
            // Takes the units whose bytes start before the next character. With characters at
            // bytes 0 and 2, a unit at offset 0 belongs to the first and one at offset 2 waits for
            // the second. Negative offsets name no source byte, so those units are used up without
            // being shown.
            while (u < produced &&
                   (offsets[u] < 0 || at + static_cast<std::size_t>(offsets[u]) < next)) {
                char32_t value = units[u];
                std::size_t width = 1;
                if (U16_IS_LEAD(units[u]) && u + 1 < produced && U16_IS_TRAIL(units[u + 1])) {
                    value = U16_GET_SUPPLEMENTARY(units[u], units[u + 1]);
                    width = 2;
                }
                // Only the first code point counts. Further ones from the same bytes are dropped,
                // which keeps one output for each character.
                if (offsets[u] >= 0 && found++ == 0) {
                    codePoint = value;
                }
                u += width;
            }
            // Some converters give SUB (U+001A) for bytes they cannot map.
            if (codePoint == 0x1A && (next - c != 1 || text[c] != 0x1A)) {
                codePoint = replacementCharacter;
            }
            out[written++] = codePoint;
            c = next;
        }
        at = end;
    }
    return written;
}

} // namespace palmleaf
