#pragma once
// Paths of the files the engine opens: the book and the reading-state file
// next to it. Paths use "/" between folders and are never cut: a path too
// long for its buffer is refused, so a cut path can never name another
// file.

#include "base/fixed_text.hpp"

#include <cstddef>
#include <string_view>

namespace palmleaf {

// Longest book path this platform accepts; a longer one is refused, never cut.
inline constexpr std::size_t maxBookPath = 4095;

// Copies path whole into out: false (out empty) when it is empty, holds a
// NUL byte or is longer than out can hold.
template <std::size_t N> bool copyWholePath(std::string_view path, FixedText<N>& out) {
    out.clear();
    if (path.empty() || path.size() > N || path.find('\0') != std::string_view::npos) {
        return false;
    }
    out.assign(path);
    return true;
}

} // namespace palmleaf
