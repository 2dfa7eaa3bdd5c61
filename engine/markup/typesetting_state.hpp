#pragma once
// The typesetting settings of the engine: which Refined flags are on (all
// off is Classic, the design) and what word division by dictionary needs
// (the platform's dictionary, the reader's choice of language, the
// language the book declares). Owns `typesetting`, `hyphenation`,
// `hyphenationMode`, `chosenLanguage` and `bookLanguage`; none of them is
// saved in the reading-state file.
//
// The shell sets the flags through its settings call (setTypesetting).
// Only the markup level's entry points read `typesetting` (scanForward,
// scanBackward, scanHtmlHyphenated, scanTable); every function below them
// takes the flags, or the one it uses, as an argument.

#include "base/typesetting.hpp"
#include "markup/dictionary_break_points.hpp"
#include "markup/hyphenation_language.hpp"

namespace palmleaf {

class LineBreakRules;
struct MarkupState;
struct Token;

struct TypesettingState {
    TypesettingFlags typesetting;   // Classic unless the shell or a test turns flags on
    DictionarySettings hyphenation; // the dictionary and the language it divides in
    HyphenationMode hyphenationMode = HyphenationMode::FromBook;
    LanguageTag chosenLanguage{"en-US"}; // used when the book says nothing, or when chosen
    LanguageTag bookLanguage;            // what the open book declares
    // The platform's line-breaking rules (none: lines break at blanks and
    // after ideographs only, as the scanners cut words).
    LineBreakRules* lineBreakRules = nullptr;
};

// Turns the flags on or off; the language of division is worked out again
// (from the open book when division by dictionary comes on).
void setTypesetting(MarkupState& state, const TypesettingFlags& flags);

// Works out hyphenation.language from the mode, the chosen language, the
// book's declared language and its character set (encoding).
void chooseHyphenationLanguage(TypesettingState& settings, TextEncoding encoding);

// Reads the open book's declared language (when division by dictionary is
// on) and works out the language of division; called when a book opens.
void noteBookLanguage(MarkupState& state);

// Fills breakPoints for a word that does not fit: at an address's own
// separators, without a hyphen, when that flag is on and the word reads
// as one (not for allPositions); else by the dictionary when
// that flag is on and it has patterns for the language (never for
// allPositions, a word alone and wider than its line, which may be cut
// anywhere), else by the design's rules.
void computeDivisionBreakPoints(MarkupState& state, const TypesettingFlags& typesetting,
                                const Token& word, bool allPositions);

} // namespace palmleaf
