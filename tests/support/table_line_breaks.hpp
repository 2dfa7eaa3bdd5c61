#pragma once
// Line-break rules for tests, small enough to read at a glance: a line may
// break after a blank, and before or after an ideograph or kana, but never
// before a closing mark nor after an opening one. It records the texts it
// was asked about, and can be made to fail.

#include "base/text_encoding.hpp"
#include "markup/line_break_rules.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace palmleaf::test {

class TableLineBreaks final : public LineBreakRules {
  public:
    bool findBreaks(std::u32string_view text, BreakOpportunities& breaks) override {
        asked.emplace_back(text);
        breaks.clear();
        if (failing) {
            return false;
        }
        constexpr std::u32string_view closing = U"\u3001\u3002\uFF09\u300D)!,.";
        constexpr std::u32string_view opening = U"\uFF08\u300C(";
        for (std::size_t i = 1; i < text.size(); ++i) {
            const char32_t before = text[i - 1];
            const char32_t after = text[i];
            if (closing.find(after) != std::u32string_view::npos ||
                opening.find(before) != std::u32string_view::npos || after == U' ') {
                continue;
            }
            if (before == U' ' || breaksAnywhere(before) || breaksAnywhere(after)) {
                breaks.push(static_cast<int16_t>(i));
            }
        }
        return true;
    }

    std::vector<std::u32string> asked;
    bool failing = false;
};

} // namespace palmleaf::test
