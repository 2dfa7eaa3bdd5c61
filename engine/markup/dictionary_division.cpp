#include "markup/dictionary_division.hpp"

namespace palmleaf {

namespace {

constexpr char32_t softHyphen = 0x00AD;

constexpr bool isDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

constexpr bool isApostrophe(char32_t c) {
    return c == '\'' || c == 0x2019;
}

// Characters that only addresses, paths and code put inside a word.
constexpr bool isAddressCharacter(char32_t c) {
    switch (c) {
    case '@':
    case '/':
    case '\\':
    case '_':
    case '=':
    case '#':
    case '~':
    case '|':
    case '%':
    case '<':
    case '>':
    case '+':
        return true;
    default:
        return false;
    }
}

bool isLetterOrDigit(char32_t c) {
    return isDivisionLetter(c) || isDigit(c);
}

// A letter run starting at begin: letters, with apostrophes between letters.
std::size_t runEnd(std::u32string_view word, std::size_t begin) {
    std::size_t end = begin;
    while (end < word.size()) {
        if (isDivisionLetter(word[end])) {
            ++end;
        } else if (isApostrophe(word[end]) && end + 1 < word.size() &&
                   isDivisionLetter(word[end + 1])) {
            ++end;
        } else {
            break;
        }
    }
    return end;
}

int lettersIn(std::u32string_view text) {
    int letters = 0;
    for (char32_t c : text) {
        letters += isDivisionLetter(c) ? 1 : 0;
    }
    return letters;
}

// Whether a cut after character index leaves enough letters on both sides
// of it in text.
bool leavesEnoughLetters(std::u32string_view text, std::size_t index) {
    return lettersIn(text.substr(0, index + 1)) >= minLettersBeforeCut &&
           lettersIn(text.substr(index + 1)) >= minLettersAfterCut;
}

void pushCut(WordCuts& cuts, std::size_t index) {
    cuts.push(static_cast<int16_t>(index));
}

// Asks the dictionary about one run of letters and keeps the cuts that
// leave enough letters on both sides within the run.
void divideRun(HyphenationDictionary& dictionary, std::string_view language,
               std::u32string_view word, std::size_t begin, std::size_t end, WordCuts& cuts) {
    std::u32string_view run = word.substr(begin, end - begin);
    if (lettersIn(run) < minLettersBeforeCut + minLettersAfterCut) {
        return;
    }
    WordCuts runCuts;
    if (!dictionary.findCuts(language, run, runCuts)) {
        return;
    }
    for (int16_t cut : runCuts) {
        // Only cuts inside the run, in increasing order, are taken: a
        // dictionary that answers out of bounds cannot move a cut outside.
        if (cut < 0 || static_cast<std::size_t>(cut) + 1 >= run.size()) {
            continue;
        }
        if (!cuts.empty() && cuts[cuts.count() - 1] >= static_cast<int16_t>(begin + cut)) {
            continue;
        }
        if (leavesEnoughLetters(run, static_cast<std::size_t>(cut))) {
            pushCut(cuts, begin + static_cast<std::size_t>(cut));
        }
    }
}

} // namespace

bool isDivisionLetter(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
        return true;
    }
    if (c >= 0x00C0 && c <= 0x024F) {
        return c != 0x00D7 && c != 0x00F7;
    }
    return (c >= 0x0386 && c <= 0x03FF && c != 0x0387) || (c >= 0x0400 && c <= 0x052F);
}

bool isCuttingDash(char32_t c) {
    return c == '-' || c == 0x2010 || c == 0x2013 || c == 0x2014;
}

bool isNeverDivided(std::u32string_view word) {
    for (std::size_t i = 0; i < word.size(); ++i) {
        char32_t c = word[i];
        if (isDigit(c) || isAddressCharacter(c)) {
            return true;
        }
        // A full stop or colon inside the word, between letters or digits:
        // a host name, a file name, a scheme ("example.com", "mailto:x").
        if ((c == '.' || c == ':') && i > 0 && i + 1 < word.size() &&
            isLetterOrDigit(word[i - 1]) && isLetterOrDigit(word[i + 1])) {
            return true;
        }
    }
    return false;
}

DictionaryDivision divideByDictionary(HyphenationDictionary& dictionary, std::string_view language,
                                      std::u32string_view word, WordCuts& cuts) {
    cuts.clear();
    if (word.size() > static_cast<std::size_t>(maxDictionaryWord)) {
        word = word.substr(0, static_cast<std::size_t>(maxDictionaryWord));
    }
    if (isNeverDivided(word)) {
        return DictionaryDivision::NotDivisible;
    }
    if (language.empty() || !dictionary.hasPatterns(language)) {
        return DictionaryDivision::NoPatterns;
    }
    if (word.find(softHyphen) != std::u32string_view::npos) {
        for (std::size_t i = 0; i + 1 < word.size(); ++i) {
            if (word[i] == softHyphen && leavesEnoughLetters(word, i)) {
                pushCut(cuts, i);
            }
        }
        return DictionaryDivision::Divided;
    }
    std::size_t i = 0;
    while (i < word.size()) {
        if (isDivisionLetter(word[i])) {
            std::size_t end = runEnd(word, i);
            divideRun(dictionary, language, word, i, end, cuts);
            i = end;
            continue;
        }
        if (isCuttingDash(word[i]) && i + 1 < word.size() && leavesEnoughLetters(word, i)) {
            pushCut(cuts, i);
        }
        ++i;
    }
    return DictionaryDivision::Divided;
}

} // namespace palmleaf
