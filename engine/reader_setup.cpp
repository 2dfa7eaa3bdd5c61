/*
 * Carries the reader's settings into and out of the engine state, and attaches the helpers the
 * state points to. applySettings stores the plain values first, then the typesetting, and decides
 * the encoding last, because that decision reads the new flags. The attach functions store a bare
 * pointer and work nothing out again.
 */
#include "reader_setup.hpp"

#include "book_open.hpp"
#include "reader_state.hpp"
#include "store/book_encoding.hpp"
#include "surface/colour.hpp"
#include "surface/drawing_surface.hpp"

namespace palmleaf {

namespace {

// The mode and the chosen language count too: either can change the language of division, and so
// the line ends, under equal flags.
bool sameTypesetting(const TypesettingState& state, const ReaderSettings& settings) {
    return state.typesetting == settings.typesetting &&
           state.hyphenationMode == settings.hyphenationMode &&
           state.chosenLanguage == settings.chosenLanguage;
}

} // namespace

ReaderSettings readerSettings(const ReaderState& state) {
    ReaderSettings settings;
    // Zero when either side is, which leaves the view at its default; 64 bits keep the product
    // from overflowing.
    if (int64_t{state.pageWidth} * state.pageBottom != 0) {
        settings.view = {state.pageWidth, state.pageBottom + progressBarRows};
    }
    settings.fontName = state.fontName;
    settings.fontSize = state.fontSize;
    settings.columnCount = state.columnCount;
    settings.typesetting = state.typesetting;
    settings.hyphenationMode = state.hyphenationMode;
    settings.chosenLanguage = state.chosenLanguage;
    settings.charsetCode = state.charsetCode;
    settings.textColour = state.textColour;
    settings.backgroundColour = state.backgroundColour;
    settings.readingDefaults = state.readingDefaults;
    return settings;
}

bool applySettings(ReaderState& state, const ReaderSettings& settings) {
    // Read before anything is written: the old flags are needed below, after setTypesetting has
    // replaced them, and the whole for the final comparison.
    const ReaderSettings before = readerSettings(state);
    if (int64_t{settings.view.width} * settings.view.height != 0) {
        // As composition will measure it, so that a page estimate made
        // before the first page is drawn is made for this view.
        state.pageWidth = settings.view.width;
        state.pageBottom = settings.view.height - progressBarRows;
    }
    state.fontName = settings.fontName;
    state.fontSize = settings.fontSize;
    state.columnCount = settings.columnCount;
    // Ink that cannot be told from its paper is never used: a blank page.
    const PageColours colours = legiblePageColours(settings.textColour, settings.backgroundColour);
    // These may differ from the colours asked for.
    state.textColour = colours.text;
    state.backgroundColour = colours.background;
    state.readingDefaults = settings.readingDefaults;
    if (!sameTypesetting(state, settings)) {
        // Mode and language go in before setTypesetting, which works out the language of division
        // from them.
        state.hyphenationMode = settings.hyphenationMode;
        state.chosenLanguage = settings.chosenLanguage;
        setTypesetting(state, settings.typesetting);
        if (state.bookOpen) {
            // Lines break elsewhere now: the page is composed again from
            // its start, and the page before it is found again when wanted.
            state.previousPageStart = noPosition();
            state.needsBackwardPass = 0;
        }
    }
    // A new code decides the encoding by itself. Under the same code, only a change of
    // detectedCodePages can call for another decision, and the set is chosen again only if that
    // decision differs from the present encoding.
    if (state.bookOpen && settings.charsetCode != state.charsetCode) {
        chooseCharacterSet(state, settings.charsetCode);
    } else if (state.bookOpen &&
               before.typesetting.detectedCodePages != settings.typesetting.detectedCodePages &&
               decideBookEncoding(state, state.charsetCode,
                                  encodingDecisionRules(state.typesetting, state.codePages)) !=
                   state.bookEncoding) {
        // The other typesetting reads the book in another encoding.
        chooseCharacterSet(state, state.charsetCode);
    }
    // Compares what the state now holds, not what was asked: a request whose colours were replaced
    // by those already in use counts as no change.
    return readerSettings(state) != before;
}

void attachCodePages(ReaderState& state, CodePageSource* codePages) {
    state.codePages = codePages;
}

void attachExactPages(ReaderState& state, ExactPageIndex* index) {
    state.exactPages = index;
}

void detachExactPages(ReaderState& state, const ExactPageIndex* index) {
    // Only the index named is removed, so a late detach leaves one attached since in place.
    if (state.exactPages == index) {
        state.exactPages = nullptr;
    }
}

void attachHyphenationDictionary(ReaderState& state, HyphenationDictionary* dictionary) {
    state.hyphenation.dictionary = dictionary;
}

void attachLineBreakRules(ReaderState& state, LineBreakRules* rules) {
    state.lineBreakRules = rules;
}

void attachTextFolder(ReaderState& state, TextFolder* folder) {
    state.textFolder = folder;
}

} // namespace palmleaf
