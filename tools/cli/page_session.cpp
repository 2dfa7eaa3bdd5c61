#include "cli/page_session.hpp"

#include "base/layout_snapshot.hpp"
#include "book_open.hpp"
#include "cli/code_pages.hpp"
#include "hyphen/pattern_dictionary.hpp"
#include "saved_reading.hpp"
#include "store/state_file.hpp"
#include "store/text_cursor.hpp"

namespace palmleaf::cli {

namespace {

// The system's hyphenation patterns, loaded as languages are asked for.
HyphenationDictionary& systemPatterns() {
    static PatternDictionary patterns;
    return patterns;
}

} // namespace

bool openWithOptions(ReaderState& state, const std::string& path, const LayoutOptions& options,
                     std::string& reason) {
    // The page estimates of the open are made for this view.
    state.pageWidth = options.size.width;
    state.pageBottom = options.size.height - 5;
    if (!kindFromExtension(state, path) || state.documentKind != DocumentKind::PalmDoc) {
        reason = "not a Palm e-book (.prc or .pdb)";
        return false;
    }
    state.codePages = codePages();
    state.hyphenation.dictionary = &systemPatterns();
    state.hyphenationMode = options.hyphenationMode;
    if (!options.hyphenationLanguage.empty()) {
        state.chosenLanguage = normaliseLanguageTag(options.hyphenationLanguage);
    }
    setTypesetting(state, flagsFor(options.typesetting));
    if (!openBook(state, path)) {
        reason = state.bookFileReached ? "not a readable Palm e-book (damaged, or not TEXt/REAd)"
                                       : "cannot be opened for reading";
        return false;
    }
    if (options.fromStart) {
        readFromBodyStart(state);
    }
    if (options.fontSize > 0) {
        state.fontSize = options.fontSize;
    }
    if (options.columns > 0) {
        state.columnCount = options.columns;
    }
    if (!options.font.empty()) {
        state.fontName.assign(options.font);
    }
    return true;
}

} // namespace palmleaf::cli
