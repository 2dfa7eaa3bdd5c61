/*
 * Brings an engine state to its start-up form in place, so that pointers to it stay good, and
 * carries the platform's and the shell's attachments across.
 */
#include "reader_state.hpp"

namespace palmleaf {

void resetReaderState(ReaderState& state) {
    CodePageSource* const codePages = state.codePages;   // the platform's, for the program's life
    ExactPageIndex* const exactPages = state.exactPages; // the shell's, likewise
    LineBreakRules* const lineBreakRules = state.lineBreakRules; // the platform's
    TextFolder* const textFolder = state.textFolder;             // the platform's
    // Destroying and rebuilding at the same address gives every field its initial value, so the
    // four pointers had to be copied out first and go back in below.
    state.~ReaderState();
    new (&state) ReaderState{};
    state.columnCount = 1;
    state.columnMargin = 20;
    state.fontName.assign("Arial");
    state.backgroundColour = 0xffffff;
    state.bookOpen = false;
    state.bookFileReached = false;
    state.joinLines = 1;
    state.tapAreaOpen = false;
    state.fontDirty = 1;
    state.lineTokens[0].width = 100;
    state.backPosition = noPosition();
    state.charsetCode = 0;
    state.codePages = codePages;
    state.exactPages = exactPages;
    state.lineBreakRules = lineBreakRules;
    state.textFolder = textFolder;
}

std::unique_ptr<ReaderState> makeReaderState() {
    auto state = std::make_unique<ReaderState>();
    resetReaderState(*state);
    return state;
}

} // namespace palmleaf
