#pragma once
// Dividing a word that does not fit at the end of a line. Owns
// `breakPoints`.

#include <cstdint>

#include "store/fixed_text.hpp"

namespace palmleaf {

struct ReaderState;

struct HyphenationState {
    FixedList<int32_t, 200> breakPoints;
};

} // namespace palmleaf
