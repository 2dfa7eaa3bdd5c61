#pragma once
// IcuLineBreakRules: the engine's LineBreakRules through ICU's line break
// iterator (the Unicode line-breaking rules, CJK included). One iterator,
// opened once and given each text in turn, so an object serves one thread;
// each reader, pagination job or tool has its own. Without ICU data the
// iterator cannot be opened and every question is answered false, which
// the engine takes as "no rules".

#include "markup/line_break_rules.hpp"

#include <array>
#include <cstdint>

struct UBreakIterator;

namespace palmleaf {

class IcuLineBreakRules final : public LineBreakRules {
  public:
    IcuLineBreakRules();
    ~IcuLineBreakRules() override;
    IcuLineBreakRules(const IcuLineBreakRules&) = delete;
    IcuLineBreakRules& operator=(const IcuLineBreakRules&) = delete;

    [[nodiscard]] bool findBreaks(std::u32string_view text, BreakOpportunities& breaks) override;

  private:
    UBreakIterator* iterator_ = nullptr;
    // The text in UTF-16, and for each of its units the character it
    // belongs to.
    std::array<char16_t, 2 * maxLineBreakText> units_{};
    std::array<int16_t, 2 * maxLineBreakText + 1> characterOf_{};
};

} // namespace palmleaf
