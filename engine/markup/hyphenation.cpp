#include "markup/hyphenation.hpp"

#include "surface/drawing_surface.hpp"
#include "markup/character_steps.hpp"
#include "markup/entities.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "base/text_helpers.hpp"

namespace palmleaf {

namespace {

constexpr std::string_view closingPunctuation = "!\"),.:;?]}";

// The limits of the HTML scanner, which this scan follows character for
// character so that the prefix it keeps is the start of the word the
// scanner would deliver.
constexpr int overflowIndex = 146;
constexpr int entityStop = 149;
constexpr uint8_t del = 127;

constexpr bool isHtmlWhiteSpace(uint8_t c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

int16_t widthOf(ReaderState& state, DrawingSurface& surface, std::string_view text) {
    int16_t height = 0;
    int16_t width = 0;
    measureText(state, surface, text, height, width);
    return width;
}

// Where the scan of a hyphenated word keeps its cut.
struct CutSearch {
    int32_t lastBreak = -1;
    int32_t bestQuotient = -1;
    BookPosition candidate = noPosition();
    BookPosition previousCandidate = noPosition();
};

// Looks at the break point after character i; false when this cut no
// longer fits (the cursor then goes back to the previous candidate).
bool tryCut(ReaderState& state, DrawingSurface& surface, int i, int16_t hyphenWidth, int32_t words,
            int32_t usedWidth, int32_t columnWidth, CutSearch& search) {
    const auto& buffer = state.scanBuffer;
    bool endsWithHyphen = buffer[i] == '-';
    // The prefix and its hyphen must fit in a token.
    if (i + 1 + (endsWithHyphen ? 0 : 1) > tokenCapacity) {
        return true;
    }
    search.previousCandidate = search.candidate;
    search.candidate = getCursor(state);
    std::string_view prefix(reinterpret_cast<const char*>(buffer.data()),
                            static_cast<std::size_t>(i + 1));
    int32_t width = widthOf(state, surface, prefix) + (endsWithHyphen ? 0 : hyphenWidth);
    int32_t quotient = (columnWidth - width - usedWidth) / (words == 0 ? 1 : words);
    if (quotient < 3) {
        if (!isNoPosition(search.previousCandidate)) {
            setCursor(state, search.previousCandidate);
        }
        return false;
    }
    search.lastBreak = i;
    search.bestQuotient = quotient;
    return true;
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

void computeBreakPoints(ReaderState& state, const Token& word, bool allPositions) {
    auto& points = state.breakPoints;
    points.clear();
    if (allPositions) {
        for (int32_t i = 0; i < maxBreakPoints; ++i) {
            points.push(i);
        }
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

bool isBreakPoint(const ReaderState& state, int32_t index) {
    for (int32_t point : state.breakPoints) {
        if (point == index) {
            return true;
        }
    }
    return false;
}

bool scanHtmlHyphenated(ReaderState& state, DrawingSurface& surface, Token& token, int32_t words,
                        int32_t usedWidth, int32_t columnWidth, int32_t& quotient) {
    auto& buffer = state.scanBuffer;
    token.inComment = 0;
    token.isText = 1;
    // Plain PalmDOC text has no tags and no entities: a word there may begin
    // with "<" or hold "&amp;" and stays a word as written.
    const bool html = state.documentKind == DocumentKind::Html;
    const int16_t hyphenWidth = widthOf(state, surface, "-");
    CutSearch search;
    bool fits = true;
    int i = -1;
    bool entityBefore = false; // the character at i was made by an entity
    for (;;) {
        i = i + 1 == overflowIndex + 1 ? overflowIndex : i + 1;
        uint8_t c = 0;
        if (!readNextChar(state, c) || (state.charsetCode >= 100 && c > 127)) {
            return false;
        }
        buffer[i] = c;
        if (i == 0 && isHtmlWhiteSpace(c)) {
            i = -1;
            continue;
        }
        if (i >= 1 && c == del) {
            // As the forward scanner: the DEL is dropped and the character
            // before it tested again, unless an entity made it (tested
            // again, its "&" would begin another entity).
            --i;
            if (entityBefore) {
                continue;
            }
            c = buffer[i];
        }
        if (html && i == 0 && c == '<') {
            token.isText = 0;
        }
        if (i == 2 && buffer[0] == '<' && buffer[1] == '!' && buffer[2] == '-') {
            token.inComment = 1;
        }
        if (token.isText) {
            if (isHtmlWhiteSpace(c) || (html && c == '<')) {
                stepBack(state);
                break;
            }
        } else if (token.inComment) {
            if (c == '>' && buffer[i - 1] == '-') {
                break;
            }
            buffer[2] = c;
            i = 2;
        } else if (c == '>') {
            break;
        }
        i = decodeAndNormalise(state, i, c, ScanDirection::Forward, html, entityBefore);
        if (i >= 0 && isBreakPoint(state, i) &&
            !tryCut(state, surface, i, hyphenWidth, words, usedWidth, columnWidth, search)) {
            fits = false;
            break;
        }
        if (i >= entityStop) {
            break;
        }
    }
    if (fits && !isNoPosition(search.candidate)) {
        setCursor(state, search.candidate);
    }
    quotient = search.bestQuotient;
    if (quotient == -1) {
        return false;
    }
    int length = search.lastBreak + 1;
    for (int k = 0; k < length; ++k) {
        token.text[k] = static_cast<char>(buffer[k]);
    }
    if (buffer[search.lastBreak] != '-') {
        token.text[length++] = '-';
    }
    if (length < tokenCapacity) {
        token.text[length] = '\0';
    }
    token.length = static_cast<int16_t>(length);
    return true;
}

} // namespace palmleaf
