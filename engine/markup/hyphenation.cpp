#include "markup/hyphenation.hpp"

#include "store/reader_state.hpp"
#include "store/text_helpers.hpp"

namespace palmleaf {

namespace {
constexpr std::string_view closingPunctuation = "!\"),.:;?]}";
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

bool isConsonant(char c) { return isAsciiLetter(static_cast<unsigned char>(c)) && !isVowel(c); }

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
        bool twoConsonants = isConsonant(c) && isConsonant(n) &&
                             !(toUpperAscii(c) == 'C' && toUpperAscii(n) == 'H');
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

} // namespace palmleaf
