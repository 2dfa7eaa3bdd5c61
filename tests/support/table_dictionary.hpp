#pragma once
// A hyphenation dictionary for tests: patterns for one language ("xx"),
// written as the cut words they give ("cir=cum=ven=tion"). It records the
// words it was asked about.

#include "markup/hyphenation_dictionary.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace palmleaf::test {

class TableDictionary final : public HyphenationDictionary {
  public:
    explicit TableDictionary(std::vector<std::u32string> divided) {
        for (const auto& marked : divided) {
            std::u32string word;
            std::vector<int16_t> cuts;
            for (char32_t c : marked) {
                if (c == '=') {
                    cuts.push_back(static_cast<int16_t>(word.size() - 1));
                } else {
                    word.push_back(c);
                }
            }
            table_[word] = cuts;
        }
    }

    bool hasPatterns(std::string_view language) override { return language == "xx"; }

    bool findCuts(std::string_view language, std::u32string_view word, WordCuts& cuts) override {
        cuts.clear();
        if (!hasPatterns(language)) {
            return false;
        }
        asked.emplace_back(word);
        auto found = table_.find(std::u32string(word));
        if (found != table_.end()) {
            for (int16_t cut : found->second) {
                cuts.push(cut);
            }
        }
        return true;
    }

    std::vector<std::u32string> asked;

  private:
    std::map<std::u32string, std::vector<int16_t>> table_;
};

} // namespace palmleaf::test
