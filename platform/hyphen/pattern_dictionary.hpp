#pragma once
// PatternDictionary: the engine's HyphenationDictionary over libhyphen and
// the Liang pattern files of the system (hyph_LL_RR.dic, as the hyphen-*
// packages install them in /usr/share/hyphen).
//
// A language's file is loaded when first asked for and kept; a language
// without a file is remembered as such, so asking again costs a look-up.
// Loading is the library's and not cheap: the German patterns take about
// three seconds, the English ones a few milliseconds.
// "en-US" is served by hyph_en_US.dic, else hyph_en.dic, else the first
// hyph_en_*.dic; "no" by Norwegian Bokmål. Words are lower-cased and spelt
// in the file's character set (UTF-8 or ISO 8859-1) before the patterns see
// them; a word the set cannot spell gets no cut.
//
// No Qt here: the shell and the command-line tool both use it.

#include "markup/hyphenation_dictionary.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct _HyphenDict;

namespace palmleaf {

class PatternDictionary final : public HyphenationDictionary {
  public:
    // The folder the system's pattern packages install into.
    static std::filesystem::path systemFolder();

    explicit PatternDictionary(std::filesystem::path folder = systemFolder());
    ~PatternDictionary() override;
    PatternDictionary(const PatternDictionary&) = delete;
    PatternDictionary& operator=(const PatternDictionary&) = delete;

    [[nodiscard]] bool hasPatterns(std::string_view language) override;
    [[nodiscard]] bool findCuts(std::string_view language, std::u32string_view word,
                                WordCuts& cuts) override;

    // The languages the folder has patterns for, as tags ("de-DE", "en-GB",
    // "en-US", ...), sorted; one tag per file, links to a file left out.
    std::vector<std::string> availableLanguages() const;

  private:
    struct DictionaryDeleter {
        void operator()(_HyphenDict* dictionary) const;
    };
    using DictionaryHandle = std::unique_ptr<_HyphenDict, DictionaryDeleter>;

    // The loaded patterns for language, or null when there are none.
    _HyphenDict* patternsFor(std::string_view language);
    std::filesystem::path fileFor(std::string_view language) const;

    std::filesystem::path folder_;
    // Each file is loaded once, however many languages it serves ("de-AT"
    // and "de-CH" are links to one file; a large one takes seconds).
    std::map<std::filesystem::path, DictionaryHandle> files_;
    // What each language asked for resolved to (null: no patterns).
    std::map<std::string, _HyphenDict*, std::less<>> languages_;
    // The last language asked for: most calls ask for the same one.
    std::string lastLanguage_;
    _HyphenDict* lastPatterns_ = nullptr;
};

} // namespace palmleaf
