#include "markup/hyphenation.hpp"

#include "base/text_helpers.hpp"
#include "markup/dictionary_division.hpp"
#include "markup/html_forward_scan.hpp"
#include "markup/markup_state.hpp"
#include "markup/utf8_scan_steps.hpp"
#include "store/text_cursor.hpp"
#include "surface/drawing_surface.hpp"

#include <array>
#include <span>

namespace palmleaf {

namespace {

constexpr std::string_view closingPunctuation = "!\"),.:;?]}";

int16_t widthOf(MarkupState& state, DrawingSurface& surface, std::string_view text) {
    int16_t height = 0;
    int16_t width = 0;
    measureText(state, surface, text, height, width);
    return width;
}

// Whether a cut after index i ends the line without a hyphen of its own:
// after a hyphen, or at an address's separators.
bool needsNoHyphen(const MarkupState& state, int i) {
    if (state.scanBuffer[i] == '-' || state.breaksWithoutHyphen) {
        return true;
    }
    if (!state.dashesTakeNoHyphen) {
        return false;
    }
    const char32_t c =
        isMultiByte(state.bookEncoding.encoding)
            ? completedCharacter(state.scanBuffer, i, ScanDirection::Forward).codePoint
            : eightBitCharacter(state, state.scanBuffer[i]);
    return isCuttingDash(c);
}

// The probe of word division: at each break point the scan reaches, it
// measures the front collected so far and its hyphen, and stops the scan at
// the first cut that no longer fits (the cursor then goes back to the
// previous candidate).
class CutProbe {
  public:
    CutProbe(DrawingSurface& surface, int16_t hyphenWidth, int32_t words, int32_t usedWidth,
             int32_t columnWidth)
        : surface_(surface), hyphenWidth_(hyphenWidth), words_(words), usedWidth_(usedWidth),
          columnWidth_(columnWidth) {}

    bool keep(MarkupState& state, int i) {
        overflowSlotShown = overflowSlotShown || i == html_scan::overflowIndex;
        if (i < 0 || !isBreakPoint(state, i)) {
            return true;
        }
        // In a multi-byte book a break point is the last byte of a
        // character; the same index reached inside another character is no
        // place to cut.
        const TextEncoding encoding = state.bookEncoding.encoding;
        if (encoding == TextEncoding::Utf8 && state.scanBuffer[i] > 127 &&
            !completedCharacter(state.scanBuffer, i, ScanDirection::Forward).complete) {
            return true;
        }
        if (isDoubleByte(encoding) &&
            !doubleByteCharacterEndsAt(encoding,
                                       {state.scanBuffer.data(), static_cast<std::size_t>(i) + 1},
                                       static_cast<std::size_t>(i))) {
            return true;
        }
        return tryCut(state, i);
    }

    // A character was stored in the overflow slot and shown here, so any
    // later one stored there went over it.
    bool overflowSlotShown = false;
    int32_t lastBreak = -1;
    int32_t bestQuotient = -1;
    BookPosition candidate = noPosition();

  private:
    // False when the cut after character i no longer fits.
    bool tryCut(MarkupState& state, int i) {
        const bool endsWithHyphen = needsNoHyphen(state, i);
        // The prefix and its hyphen must fit in a token.
        if (i + 1 + (endsWithHyphen ? 0 : 1) > tokenCapacity) {
            return true;
        }
        previousCandidate_ = candidate;
        candidate = getCursor(state);
        std::string_view prefix(reinterpret_cast<const char*>(state.scanBuffer.data()),
                                static_cast<std::size_t>(i + 1));
        int32_t width = widthOf(state, surface_, prefix) + (endsWithHyphen ? 0 : hyphenWidth_);
        int32_t quotient = (columnWidth_ - width - usedWidth_) / (words_ == 0 ? 1 : words_);
        if (quotient < 3) {
            if (!isNoPosition(previousCandidate_)) {
                setCursor(state, previousCandidate_);
            }
            return false;
        }
        lastBreak = i;
        bestQuotient = quotient;
        return true;
    }

    DrawingSurface& surface_;
    const int16_t hyphenWidth_;
    const int32_t words_;
    const int32_t usedWidth_;
    const int32_t columnWidth_;
    BookPosition previousCandidate_ = noPosition();
};

// Whether the part the probe's last cut gives is the front of the word the
// forward scan reads, and more of it than a leading hyphen; end and length
// are what the scan gave. Characters before the overflow slot are stored
// once and stay. A part reaching the slot keeps what the slot holds when
// the scan ends: that is the word's own character only when nothing can be
// stored there afterwards, that is when the scan ended with the word, or
// was stopped past the slot. A PalmDOC word keeps its 147th and later
// characters, so there a part reaching the slot must also not have had
// the slot stored over.
bool isWordFront(const MarkupState& state, const CutProbe& probe, ForwardScanEnd end, int length) {
    const int32_t cut = probe.lastBreak;
    const bool endsWithHyphen = needsNoHyphen(state, cut);
    if (cut == 0 && endsWithHyphen) {
        return false;
    }
    if (cut < html_scan::overflowIndex) {
        return true;
    }
    if (state.documentKind != DocumentKind::Html && probe.overflowSlotShown) {
        return false;
    }
    const int kept = endsWithHyphen ? cut : cut + 1;
    if (end == ForwardScanEnd::Probe) {
        const int stoppedAt = length - 1;
        return stoppedAt > html_scan::overflowIndex && cut < stoppedAt;
    }
    return kept <= length;
}

} // namespace

bool isVowel(char c) {
    switch (toUpperAscii(c)) {
    case 'A':
    case 'E':
    case 'I':
    case 'O':
    case 'U':
    case 'Y':
        return true;
    default:
        return false;
    }
}

bool isConsonant(char c) {
    return isAsciiLetter(static_cast<unsigned char>(c)) && !isVowel(c);
}

bool endsWithClosingPunctuation(std::string_view word) {
    return !word.empty() && closingPunctuation.find(word.back()) != std::string_view::npos;
}

namespace {

// The same rules over the characters of a UTF-8 or double-byte word (a
// character above ASCII is neither vowel nor consonant, as a byte above 127
// is in the 8-bit design), each cut given as the index of the last byte of
// the character it follows: the cuts of the word's Windows-1252 twin.
void computeMultiByteBreakPoints(FixedList<int32_t, maxBreakPoints>& points, TextEncoding encoding,
                                 std::string_view text, bool allPositions) {
    std::array<char32_t, tokenCapacity> characters{};
    std::array<int32_t, tokenCapacity> lastByte{};
    int32_t count = 0;
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()),
                                         text.size());
    for (std::size_t i = 0; i < bytes.size() && count < tokenCapacity; ++count) {
        char32_t codePoint = bytes[i];
        if (encoding == TextEncoding::Utf8) {
            const DecodedCharacter c = decodeUtf8(bytes.subspan(i));
            codePoint = c.codePoint;
            i += c.length;
        } else {
            // A double-byte code page: only ASCII is a letter known here.
            const std::size_t next = nextBoundary(encoding, bytes, i);
            codePoint = next - i == 1 && codePoint < 128 ? codePoint : replacementCharacter;
            i = next;
        }
        characters[static_cast<std::size_t>(count)] = codePoint;
        lastByte[static_cast<std::size_t>(count)] = static_cast<int32_t>(i) - 1;
    }
    if (allPositions) {
        for (int32_t k = 0; k < count; ++k) {
            points.push(lastByte[static_cast<std::size_t>(k)]);
        }
        return;
    }
    auto at = [&](int32_t k) { return characters[static_cast<std::size_t>(k)]; };
    auto ascii = [](char32_t c) { return c < 128 ? static_cast<char>(c) : '\x80'; };
    int32_t last = count;
    if (count > 0 && endsWithClosingPunctuation(std::string_view(&text.back(), 1))) {
        --last;
    }
    for (int32_t i = 1; i < last - 3; ++i) {
        const char p = ascii(at(i - 1));
        const char c = ascii(at(i));
        const char n = ascii(at(i + 1));
        const bool vowelBeforeConsonant = isVowel(c) && isConsonant(n) && !isVowel(p) &&
                                          toUpperAscii(n) != 'N' && p != '\'' &&
                                          at(i + 1) != at(i + 2);
        const bool twoConsonants =
            isConsonant(c) && isConsonant(n) && !(toUpperAscii(c) == 'C' && toUpperAscii(n) == 'H');
        if (vowelBeforeConsonant || twoConsonants || c == '-') {
            points.push(lastByte[static_cast<std::size_t>(i)]);
        }
    }
}

} // namespace

void computeBreakPoints(HyphenationState& state, TextEncoding encoding, const Token& word,
                        bool allPositions) {
    auto& points = state.breakPoints;
    points.clear();
    state.breaksWithoutHyphen = 0;
    state.dashesTakeNoHyphen = 0;
    if (allPositions) {
        for (int32_t i = 0; i < maxBreakPoints; ++i) {
            points.push(i);
        }
        return;
    }
    if (isMultiByte(encoding)) {
        computeMultiByteBreakPoints(points, encoding, word.view(), allPositions);
        return;
    }
    std::string_view text = word.view();
    int32_t last = static_cast<int32_t>(text.size());
    if (endsWithClosingPunctuation(text)) {
        --last;
    }
    // i < last - 3 keeps i + 2 inside the word, so p, c, n and a all exist.
    for (int32_t i = 1; i < last - 3; ++i) {
        char p = text[static_cast<std::size_t>(i - 1)];
        char c = text[static_cast<std::size_t>(i)];
        char n = text[static_cast<std::size_t>(i + 1)];
        char a = text[static_cast<std::size_t>(i + 2)];
        bool vowelBeforeConsonant = isVowel(c) && isConsonant(n) && !isVowel(p) &&
                                    toUpperAscii(n) != 'N' && p != '\'' && n != a;
        bool twoConsonants =
            isConsonant(c) && isConsonant(n) && !(toUpperAscii(c) == 'C' && toUpperAscii(n) == 'H');
        if (vowelBeforeConsonant || twoConsonants || c == '-') {
            points.push(i);
        }
    }
}

bool isBreakPoint(const HyphenationState& state, int32_t index) {
    for (int32_t point : state.breakPoints) {
        if (point == index) {
            return true;
        }
    }
    return false;
}

bool scanHtmlHyphenated(MarkupState& state, DrawingSurface& surface, Token& token, int32_t words,
                        int32_t usedWidth, int32_t columnWidth, int32_t& quotient) {
    auto& buffer = state.scanBuffer;
    CutProbe probe(surface, widthOf(state, surface, "-"), words, usedWidth, columnWidth);
    // Division reads the word again; where the last token began stays as
    // the word's own scan left it.
    const BookPosition tokenStart = state.tokenStart;
    int length = 0;
    // Plain PalmDOC text has no tags and no entities: a word there may begin
    // with "<" or hold "&amp;" and stays a word as written.
    const ForwardScanEnd end = state.documentKind == DocumentKind::Html
                                   ? collectHtmlForward<HtmlReading::Markup>(
                                         state, token, probe, length, state.typesetting)
                                   : collectHtmlForward<HtmlReading::PlainWords>(
                                         state, token, probe, length, state.typesetting);
    state.tokenStart = tokenStart;
    if (end == ForwardScanEnd::TextEnd || end == ForwardScanEnd::HighByte) {
        return false;
    }
    if (end != ForwardScanEnd::Probe && !isNoPosition(probe.candidate)) {
        setCursor(state, probe.candidate);
    }
    quotient = probe.bestQuotient;
    if (quotient == -1) {
        return false;
    }
    if (!isWordFront(state, probe, end, length)) {
        return false;
    }
    length = probe.lastBreak + 1;
    for (int k = 0; k < length; ++k) {
        token.text[k] = static_cast<char>(buffer[k]);
    }
    if (!needsNoHyphen(state, probe.lastBreak)) {
        token.text[length++] = '-';
    }
    if (length < tokenCapacity) {
        token.text[length] = '\0';
    }
    token.length = static_cast<int16_t>(length);
    return true;
}

} // namespace palmleaf
