#pragma once
// What a shell sets up in the engine, and the only way it does: the
// settings go in as one ReaderSettings value, and the platform's services
// (code pages, the exact page index, the hyphenation dictionary) are
// attached by a call each. No shell writes a field of ReaderState.
//
// applySettings works out what a change makes stale, as the engine alone
// knows: a new typesetting or language of division breaks lines elsewhere,
// so the page before the one shown is found again when it is wanted; a new
// character set reads the book again (chooseCharacterSet). Font, size,
// columns and colours need nothing forgotten: the next composition
// measures them.

#include "base/reader_settings.hpp"

namespace palmleaf {

struct ReaderState;
class CodePageSource;
class ExactPageIndex;
class HyphenationDictionary;
class LineBreakRules;
class TextFolder;

// The settings in force: what the shell applied, or what the open book's
// reading-state file gave. The view is the last text area measured (none
// before the first).
[[nodiscard]] ReaderSettings readerSettings(const ReaderState& state);

// Puts settings in force and forgets what they make stale (see above). A
// view without a width or height leaves the text area as it is; a
// character set is chosen for an open book only; text and background
// colours that cannot be told apart give way to legiblePageColours. True
// when anything changed, so the page shown is to be drawn again.
bool applySettings(ReaderState& state, const ReaderSettings& settings);

// The platform's code page converters (none: such bytes read as
// Windows-1252); kept by resetReaderState. Must outlive the state's use.
void attachCodePages(ReaderState& state, CodePageSource* codePages);

// The shell's exact page index (none: page numbers are estimates); kept by
// resetReaderState. detachExactPages forgets index only when it is the one
// attached, so that a shell object going away never clears another's.
void attachExactPages(ReaderState& state, ExactPageIndex* index);
void detachExactPages(ReaderState& state, const ExactPageIndex* index);

// The dictionary Refined divides words with (none: the design's rules).
void attachHyphenationDictionary(ReaderState& state, HyphenationDictionary* dictionary);

// The Unicode line-breaking rules Refined breaks lines by (none: at blanks
// and after ideographs, as the scanners cut words); kept by
// resetReaderState. Must outlive the state's use.
void attachLineBreakRules(ReaderState& state, LineBreakRules* rules);

// The platform's folding rules for search (none: only A to Z fold); kept
// by resetReaderState. Must outlive the state's use.
void attachTextFolder(ReaderState& state, TextFolder* folder);

} // namespace palmleaf
