#pragma once
// Token scanning in both reading directions, for the current
// `documentKind`: PalmDOC text (words and "<BR>" line breaks) or HTML
// (words, whole tags, comments, decoded entities). Reads the text only
// through the text cursor; keeps nothing between calls but the cursor and
// `scanBuffer`.
//
// Where the cursor rests, which the next scan in the same direction relies on:
// - forward: just after the token; after a word that ended at a blank or
//   "<", on that character; after a soft line break, after the white space
//   it skipped.
// - backward: on the token's first character; after a soft line break, on
//   the first blank or line end that follows the preceding word.
//
// True means a token was delivered and the text goes on. False forward
// means the end of the text was met: the token holds what was read before
// it (maybe nothing). False backward means the lower bound was met and the
// token is not to be used; the byte at `lowerBound` itself is never read
// backward. A kind other than PalmDoc or Html gives false and leaves the
// token unchanged.

#include "markup/token.hpp"

namespace palmleaf {

[[nodiscard]] bool scanForward(MarkupState& state, Token& token);
[[nodiscard]] bool scanBackward(MarkupState& state, Token& token);

// Copies the first `length` collected characters of `scanBuffer` into the
// token, in text order (forward) or reversed (backward). The forward copy is
// zero-terminated when length < 150.
void deliverForward(MarkupState& state, Token& token, int length);
void deliverBackward(MarkupState& state, Token& token, int length);

// Characters that end the word they are in (see breaksAnywhere): in a
// UTF-8 book the ideographs and kana; in a double-byte code page, whose
// code points the engine does not know, every character of two bytes or
// more. A double-byte character is found from the start of the record that
// holds it, as previousBoundary finds it, so that both directions agree.

// Forward in a double-byte code page: whether the byte just read completes
// a character of two bytes or more (endsWordAfterCollected asks it).
[[nodiscard]] bool completesDoubleByteCharacter(const MarkupState& state);

// Backward, the cursor on the lead byte just collected at index: when that
// character is one of them and characters follow it in the token, the
// token ends after it, as the forward scan ends it there. Then delivers
// those characters, puts the cursor on the first of them and notes
// tokenStart; true when it did.
[[nodiscard]] bool endsWordBefore(MarkupState& state, Token& token, int index);

// After a token that ran out of room, the cursor on the byte after the
// last one kept (forward) or on the byte the next scan passes over
// (backward): moved to a character's start, over the rest of a character
// the cut went into.
void skipToCharacterForward(MarkupState& state);
void skipToCharacterBackward(MarkupState& state);

} // namespace palmleaf
