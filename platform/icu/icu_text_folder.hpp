#pragma once
// The engine's TextFolder from ICU: canonical decomposition (NFD), full
// case folding, and the non-spacing marks (general category Mn) dropped
// for ignoring diacritics. The folded text is decomposed again after case
// folding, as caseless matching of canonically equivalent texts asks.
// Not for use from several threads at once.

#include "base/text_folding.hpp"

#include <array>
#include <vector>

namespace palmleaf {

class IcuTextFolder final : public TextFolder {
  public:
    FoldedCharacter fold(char32_t codePoint, FoldOptions options) override;
    // The characters with a canonical decomposition or that change when
    // case folded (when case is ignored), and the non-spacing marks (when
    // diacritics are), folded; made the first time each options ask.
    std::span<const ChangedCharacter> changedCharacters(FoldOptions options) override;
    // General categories Mn, Mc and Me.
    bool isCombiningMark(char32_t codePoint) override;

  private:
    std::array<std::vector<ChangedCharacter>, 4> changed_;
    std::array<bool, 4> made_{};
};

} // namespace palmleaf
