/*
 * Finds where a word may be cut by running libhyphen over the pattern files of one folder.
 * findCuts resolves the language to loaded patterns, lower-cases the word, spells it in the
 * patterns' character set and turns the library's marks into character indexes. patternsFor goes
 * through three caches in turn: the last language, the languages already resolved and the files
 * already loaded. files_ owns the dictionaries, while languages_ and lastPatterns_ only point into
 * it, so no entry of files_ may be dropped while they are in use. Look-ups change these caches, so
 * calls on one object must not overlap.
 */
#include "hyphen/pattern_dictionary.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <hyphen.h>
#include <system_error>

namespace palmleaf {

namespace {

// A word of at most maxDictionaryWord characters, spelt in UTF-8.
constexpr std::size_t maxWordBytes = 4 * maxDictionaryWord;

// Lower case for the letters word division knows (Latin, Greek, Cyrillic);
// the patterns are written in lower case.
char32_t lowerCase(char32_t c) {
    // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case. Every
    // mapping here gives one character for one, so an index in the lowered word is also an index
    // in the caller's word.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return c + 32;
    }
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x130) {
            return 'i';
        }
        if (c == 0x178) {
            return 0xFF;
        }
        // Pairs start on even code points except in 0x139-0x148 and 0x179-0x17E.
        bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // 0x139 is odd and in an odd-pair range, so it becomes 0x13A; 0x100 is even and becomes
        // 0x101. 0x138 is a small letter without a capital, so it stays although it is even.
        bool upper = oddPairs ? (c % 2 == 1) : (c % 2 == 0 && c != 0x138);
        return upper ? c + 1 : c;
    }
    if ((c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F)) {
        return c + 32;
    }
    if (c >= 0x400 && c <= 0x40F) {
        return c + 80;
    }
    if (c == 0x386) {
        return 0x3AC;
    }
    if (c >= 0x388 && c <= 0x38A) {
        return c + 37;
    }
    return c;
}

// The bytes of a word in the patterns' character set.
struct SpeltWord {
    // Has room for four bytes for each character and a closing zero. The spell functions append
    // without checking bounds, so the caller must first limit the word to maxDictionaryWord
    // characters.
    std::array<char, maxWordBytes + 1> bytes{};
    std::size_t size = 0;
};

// Appends the word to out, which must start empty. A surrogate, a zero or a value above 0x10FFFF
// gives false and may leave part of the word in out, so out is of use only after true. For
// example, 0xE9 becomes the bytes 0xC3 0xA9.
bool spellUtf8(std::u32string_view word, SpeltWord& out) {
    for (char32_t c : word) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c == 0) {
            return false;
        }
        std::array<char, 4> encoded{};
        std::size_t n = 0;
        if (c < 0x80) {
            encoded[n++] = static_cast<char>(c);
        } else if (c < 0x800) {
            encoded[n++] = static_cast<char>(0xC0 | (c >> 6));
            encoded[n++] = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            encoded[n++] = static_cast<char>(0xE0 | (c >> 12));
            encoded[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            encoded[n++] = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            encoded[n++] = static_cast<char>(0xF0 | (c >> 18));
            encoded[n++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            encoded[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            encoded[n++] = static_cast<char>(0x80 | (c & 0x3F));
        }
        std::memcpy(out.bytes.data() + out.size, encoded.data(), n);
        out.size += n;
    }
    return true;
}

bool spellLatin1(std::u32string_view word, SpeltWord& out) {
    for (char32_t c : word) {
        if (c == 0 || c > 0xFF) {
            return false;
        }
        out.bytes[out.size++] = static_cast<char>(c);
    }
    return true;
}

// The names are compared exactly, case included. Patterns in any other set that is not UTF-8 give
// no cuts in findCuts.
bool isIso8859_1(const char* charset) {
    return std::strcmp(charset, "ISO8859-1") == 0 || std::strcmp(charset, "ISO-8859-1") == 0 ||
           std::strcmp(charset, "ISO8859-15") == 0 || std::strcmp(charset, "ISO-8859-15") == 0;
}

// Whether a tag is safe to build a file name from: letters, digits and "-".
bool isPlainTag(std::string_view language) {
    if (language.empty() || language.size() > 15) {
        return false;
    }
    return std::all_of(language.begin(), language.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-';
    });
}

// Follows links, so a linked pattern file counts here although availableLanguages leaves it out.
// An error while asking counts as no file.
bool isPatternFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

void PatternDictionary::DictionaryDeleter::operator()(_HyphenDict* dictionary) const {
    hnj_hyphen_free(dictionary);
}

std::filesystem::path PatternDictionary::systemFolder() {
    return PALMLEAF_HYPHEN_PATTERNS;
}

PatternDictionary::PatternDictionary(std::filesystem::path folder) : folder_(std::move(folder)) {}

PatternDictionary::~PatternDictionary() = default;

// Gives an empty path when the tag is not plain or nothing fits. The tag is split at its first
// hyphen and its case is kept: "en-US" looks for hyph_en_US.dic, but "en-us" for hyph_en_us.dic.
std::filesystem::path PatternDictionary::fileFor(std::string_view language) const {
    if (!isPlainTag(language)) {
        return {};
    }
    std::string main(language.substr(0, language.find('-')));
    std::string region = language.find('-') == std::string_view::npos
                             ? std::string()
                             : std::string(language.substr(language.find('-') + 1));
    // Norwegian without a written standard named is Bokmål, the common one.
    if (main == "no") {
        main = "nb";
    }
    if (!region.empty()) {
        auto exact = folder_ / ("hyph_" + main + "_" + region + ".dic");
        if (isPatternFile(exact)) {
            return exact;
        }
    }
    auto plain = folder_ / ("hyph_" + main + ".dic");
    if (isPatternFile(plain)) {
        return plain;
    }
    std::vector<std::filesystem::path> regional;
    std::error_code error;
    std::string prefix = "hyph_" + main + "_";
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(".dic") && isPatternFile(entry.path())) {
            regional.push_back(entry.path());
        }
    }
    if (regional.empty()) {
        return {};
    }
    // The order of a directory listing is unspecified; sorting makes the same folder give the same
    // file each time.
    std::sort(regional.begin(), regional.end());
    return regional.front();
}

_HyphenDict* PatternDictionary::patternsFor(std::string_view language) {
    // An empty lastLanguage_ means that nothing is remembered yet, so it must not count as a
    // match.
    if (language == lastLanguage_ && !lastLanguage_.empty()) {
        return lastPatterns_;
    }
    auto found = languages_.find(language);
    if (found == languages_.end()) {
        _HyphenDict* patterns = nullptr;
        std::filesystem::path file = fileFor(language);
        if (!file.empty()) {
            std::error_code error;
            // Resolving links gives all names of one file the same key in files_, so it is loaded
            // once. When that fails, the path as found is the key.
            std::filesystem::path real = std::filesystem::canonical(file, error);
            if (error) {
                real = file;
            }
            auto loaded = files_.find(real);
            if (loaded == files_.end()) {
                // A file the library cannot load is kept as a null handle, so it is not tried
                // again and its language counts as having no patterns.
                loaded =
                    files_.emplace(real, DictionaryHandle(hnj_hyphen_load(real.c_str()))).first;
            }
            patterns = loaded->second.get();
        }
        found = languages_.emplace(std::string(language), patterns).first;
    }
    lastLanguage_ = found->first;
    lastPatterns_ = found->second;
    return lastPatterns_;
}

bool PatternDictionary::hasPatterns(std::string_view language) {
    return patternsFor(language) != nullptr;
}

// Returns false only when the language has no patterns. A word that is empty, too long or
// impossible to spell gives true with no cuts.
bool PatternDictionary::findCuts(std::string_view language, std::u32string_view word,
                                 WordCuts& cuts) {
    cuts.clear();
    HyphenDict* patterns = patternsFor(language);
    if (!patterns) {
        return false;
    }
    if (word.empty() || word.size() > static_cast<std::size_t>(maxDictionaryWord)) {
        return true;
    }
    std::array<char32_t, maxDictionaryWord> lower{};
    for (std::size_t i = 0; i < word.size(); ++i) {
        lower[i] = lowerCase(word[i]);
    }
    std::u32string_view lowered(lower.data(), word.size());
    SpeltWord spelt;
    bool spellable = patterns->utf8 ? spellUtf8(lowered, spelt)
                                    : isIso8859_1(patterns->cset) && spellLatin1(lowered, spelt);
    if (!spellable) {
        return true;
    }
    // libhyphen marks bytes while it matches (and looks up to five past the
    // word), then gives one mark per character: odd after a character means
    // a cut there.
    std::array<char, maxWordBytes + 5> hyphens{};
    char** replacements = nullptr;
    int* positions = nullptr;
    int* removed = nullptr;
    int size = static_cast<int>(spelt.size);
    if (hnj_hyphen_hyphenate2(patterns, spelt.bytes.data(), size, hyphens.data(), nullptr,
                              &replacements, &positions, &removed) == 0) {
        // Stops before the last character, since a cut after it would divide nothing.
        for (std::size_t k = 0; k + 1 < word.size(); ++k) {
            // A cut that changes the spelling (the German "ck" to "k-k" of
            // old) is left out: the engine cuts words, it does not respell
            // them.
            bool respelt = replacements && replacements[k];
            // The marks are ASCII digits, and '0' is 0x30, so the lowest bit of the byte is that
            // of the digit. In a six-letter word a '1' at index 2 pushes 2, a cut between the
            // third and fourth letters.
            if ((hyphens[k] & 1) && !respelt) {
                cuts.push(static_cast<int16_t>(k));
            }
        }
    }
    // The library allocates these arrays with malloc and leaves them to the caller. They stay null
    // when no cut changes the spelling, which free accepts.
    if (replacements) {
        for (int i = 0; i < size; ++i) {
            std::free(replacements[i]);
        }
        std::free(replacements);
    }
    std::free(positions);
    std::free(removed);
    return true;
}

std::vector<std::string> PatternDictionary::availableLanguages() const {
    std::vector<std::string> languages;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        std::string name = entry.path().filename().string();
        // Both tests passing means the name has at least nine characters, so the subtraction below
        // cannot wrap.
        if (!name.starts_with("hyph_") || !name.ends_with(".dic") || entry.is_symlink(error) ||
            !entry.is_regular_file(error)) {
            continue;
        }
        // Drops the five characters of "hyph_" and the four of ".dic": "hyph_en_US.dic" gives
        // "en_US", then "en-US".
        std::string tag = name.substr(5, name.size() - 9);
        std::replace(tag.begin(), tag.end(), '_', '-');
        languages.push_back(tag);
    }
    std::sort(languages.begin(), languages.end());
    return languages;
}

} // namespace palmleaf
