/*
 * Settles the language words are divided in, and the break points of a word that does not fit.
 * Flag changes and book openings both end in chooseHyphenationLanguage, which sets
 * hyphenation.language; computeDivisionBreakPoints later hands it to the dictionary. The mode and
 * the chosen language are only read here, so a caller stores them first.
 */
#include "markup/typesetting_state.hpp"

#include "markup/book_language.hpp"
#include "markup/hyphenation.hpp"
#include "markup/line_breaking.hpp"
#include "markup/markup_state.hpp"
#include "markup/token.hpp"

namespace palmleaf {

namespace {

// The encoding division reads a token's bytes in: the book's.
TextEncoding divisionEncoding(const MarkupState& state) {
    return state.bookEncoding.encoding;
}

} // namespace

void setTypesetting(MarkupState& state, const TypesettingFlags& flags) {
    // Tested before the old flags are overwritten. A book opened with the flag off has had no
    // language read, so switching it on must read one.
    const bool divisionOn = flags.dictionaryHyphenation && !state.typesetting.dictionaryHyphenation;
    state.typesetting = flags;
    state.readableColours = flags.readableColours;
    state.monospaceCode = flags.monospaceCode;
    if (divisionOn && state.bookOpen) {
        noteBookLanguage(state);
    } else {
        chooseHyphenationLanguage(state, divisionEncoding(state));
    }
}

void chooseHyphenationLanguage(TypesettingState& settings, TextEncoding encoding) {
    settings.hyphenation.language =
        hyphenationLanguage(settings.hyphenationMode, settings.chosenLanguage.view(),
                            settings.bookLanguage.view(), describeEncoding(encoding).name);
}

void noteBookLanguage(MarkupState& state) {
    // Cleared first, so that the last book's language cannot linger when the flag is off.
    state.bookLanguage.clear();
    if (state.typesetting.dictionaryHyphenation) {
        state.bookLanguage = findDeclaredLanguage(state);
        // A MOBI book's metadata names its language too.
        if (state.bookLanguage.empty() && state.isMobi) {
            state.bookLanguage = normaliseLanguageTag(state.mobi.metadata.language.view());
        }
    }
    chooseHyphenationLanguage(state, divisionEncoding(state));
}

void computeDivisionBreakPoints(MarkupState& state, const TypesettingFlags& typesetting,
                                const Token& word, bool allPositions) {
    // Both marks outlive the word and are only ever set below, so a 1 left by the word before
    // would apply to this one.
    state.breaksWithoutHyphen = 0;
    state.dashesTakeNoHyphen = 0;
    if (typesetting.addressBreaks && !allPositions) {
        addressBreakPoints(state, word.view(), state.breakPoints);
        if (!state.breakPoints.empty()) {
            state.breaksWithoutHyphen = 1;
            return;
        }
    }
    // Any answer but Found falls through to the design's rules.
    if (typesetting.dictionaryHyphenation && !allPositions &&
        dictionaryBreakPoints(state.hyphenation, divisionEncoding(state), word.view(),
                              state.breakPoints) == DictionaryBreaks::Found) {
        state.dashesTakeNoHyphen = 1;
        return;
    }
    computeBreakPoints(state, divisionEncoding(state), word, allPositions);
}

} // namespace palmleaf
