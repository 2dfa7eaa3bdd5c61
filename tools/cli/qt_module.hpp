#pragma once
// The Qt parts of palmleaf-cli (render, and the Qt canvas of pages) are a
// module of their own, loaded only when a command needs them: every other
// command then starts without loading Qt's libraries at all.

#include "base/text_encoding.hpp"
#include "cli/command.hpp"

#include <array>
#include <cstdint>

namespace palmleaf::cli {
class PageCanvas;

// The program's side: the characters of a code page from the module;
// false (the reason told) when it cannot be loaded.
bool moduleCodePageCharacters(TextEncoding encoding, std::array<char32_t, 256>& characters);
} // namespace palmleaf::cli

// The module's entry points, looked up by these names once it is loaded.
extern "C" {
// The characters of an 8-bit code page's 256 bytes (TextEncoding as a
// number), from Qt's converters; false when Qt has none.
bool palmleafCliCodePageCharacters(int encoding, char32_t* characters);
// Runs `render` with the arguments after the command name.
int palmleafCliRender(const palmleaf::cli::Arguments* arguments);
// A new image canvas (see makeImageCanvas), owned by the caller.
palmleaf::cli::PageCanvas* palmleafCliImageCanvas(int32_t width, int32_t height, bool fixedMetrics);
}
