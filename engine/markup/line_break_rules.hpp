#pragma once
// Where a line may break, by the Unicode line-breaking rules. The rules, and
// the library that knows them, belong to the platform: the engine asks
// "before which characters of this text may a line break?" through this
// interface and keeps, in the line layout, which of those places it uses.
//
// Text crosses the seam as code points, so the interface knows nothing of
// the book's character set. The answer is bounded: at most one place per
// character of a text of at most maxLineBreakText characters.

#include "base/fixed_text.hpp"

#include <cstdint>
#include <string_view>

namespace palmleaf {

// The engine asks about the meeting of two words: the end of one, the
// blank between them (or none) and the start of the next.
inline constexpr int maxLineBreakText = 64;

// Character indexes i, 0 < i < the text's size, before which a line may
// break: the first line ends with character i - 1. Increasing order.
using BreakOpportunities = FixedList<int16_t, maxLineBreakText>;

class LineBreakRules {
  public:
    virtual ~LineBreakRules() = default;

    // Fills breaks with the places in text (at most maxLineBreakText
    // characters) where a line may break. False, with breaks empty, when the
    // rules cannot be applied.
    [[nodiscard]] virtual bool findBreaks(std::u32string_view text, BreakOpportunities& breaks) = 0;
};

} // namespace palmleaf
