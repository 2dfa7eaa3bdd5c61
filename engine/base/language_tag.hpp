#pragma once
// A language as a short tag, and how the reader chooses the language that
// divides a book's words. Both are settings the shells give, so they sit
// below the markup that uses them.

#include "base/fixed_text.hpp"

#include <cstdint>

namespace palmleaf {

// A language as a short tag: "en-US", "de", "pt-BR" (at most 15 characters).
using LanguageTag = FixedText<15>;

enum class HyphenationMode : uint8_t {
    FromBook, // the book's language, else its character set's, else the chosen one
    Chosen,   // the chosen language whatever the book says
    Off,      // no division by dictionary
};

} // namespace palmleaf
