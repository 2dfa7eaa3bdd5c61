#pragma once
// The HTML scanners: a token is a word (ended by white space or "<"), a
// whole tag from "<" to ">", or a comment, which always comes out as the
// four characters "<!->". Entities are decoded and characters normalised as
// they are collected; a character an entity produces never ends a token.
// A word keeps its first 146 characters, a tag its first 146 and its
// closing ">" (forward) or opening "<" (backward); the rest of the run is
// read and lost. With `charsetCode` >= 100 each byte above 127 ends the
// token it closes.
//
// The forward scan is collectHtmlForward (markup/html_forward_scan.hpp)
// with a probe that never stops it; word division runs the same loop.

#include "markup/token.hpp"

namespace palmleaf {

struct TypesettingFlags;

[[nodiscard]] bool scanHtmlForward(MarkupState& state, Token& token,
                                   const TypesettingFlags& typesetting);
[[nodiscard]] bool scanHtmlBackward(MarkupState& state, Token& token,
                                    const TypesettingFlags& typesetting);

} // namespace palmleaf
