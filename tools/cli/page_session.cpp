#include "cli/page_session.hpp"

#include "base/layout_snapshot.hpp"
#include "book_open.hpp"
#include "cli/code_pages.hpp"
#include "hyphen/pattern_dictionary.hpp"
#include "icu/icu_line_break_rules.hpp"
#include "icu/icu_text_folder.hpp"
#include "reader_setup.hpp"
#include "saved_reading.hpp"
#include "store/state_file.hpp"
#include "store/text_cursor.hpp"

#include <cstdio>

namespace palmleaf::cli {

namespace {

// The system's hyphenation patterns, loaded as languages are asked for.
HyphenationDictionary& systemPatterns() {
    static PatternDictionary patterns;
    return patterns;
}

// The Unicode line-breaking rules Refined breaks lines by.
LineBreakRules& systemLineBreaks() {
    static IcuLineBreakRules rules;
    return rules;
}

// The folding rules search compares by.
TextFolder& systemFolding() {
    static IcuTextFolder folder;
    return folder;
}

} // namespace

void warnOfRefusedStateFile(const ReaderState& state) {
    if (isRefused(state.stateFileResult)) {
        std::fprintf(stderr, "palmleaf-cli: %s: not used, the book opens at its defaults: %s\n",
                     state.statePath.c_str(), stateFileResultText(state.stateFileResult).c_str());
    }
}

OpenResult openWithOptions(ReaderState& state, const std::string& path,
                           const LayoutOptions& options) {
    // The view (the page estimates of the open are made for it) and the
    // typesetting go in before the open; the book's state file then gives
    // the font, its size and the columns, which the options override.
    ReaderSettings settings = readerSettings(state);
    settings.view = options.size;
    settings.typesetting = flagsFor(options.typesetting);
    settings.hyphenationMode = options.hyphenationMode;
    if (!options.hyphenationLanguage.empty()) {
        settings.chosenLanguage = normaliseLanguageTag(options.hyphenationLanguage);
    }
    (void)applySettings(state, settings);
    attachCodePages(state, codePages());
    attachHyphenationDictionary(state, &systemPatterns());
    attachLineBreakRules(state, &systemLineBreaks());
    attachTextFolder(state, &systemFolding());
    if (OpenResult opened = openBook(state, path); !opened) {
        return opened;
    }
    warnOfRefusedStateFile(state);
    if (options.fromStart) {
        readFromBodyStart(state);
    }
    settings = readerSettings(state);
    if (options.fontSize > 0) {
        settings.fontSize = options.fontSize;
    }
    if (options.columns > 0) {
        settings.columnCount = options.columns;
    }
    if (!options.font.empty()) {
        settings.fontName.assign(options.font);
    }
    if (options.charsetCode) {
        settings.charsetCode = *options.charsetCode;
    }
    (void)applySettings(state, settings);
    return opened();
}

bool paginateAsShown(const ReaderState& state, const std::string& path, DrawingSurface& measure,
                     Pagination& pagination, std::string& reason) {
    if (!startPagination(pagination, path, paginationSettingsOf(state, readerSettings(state).view),
                         &systemPatterns(), codePages(), &systemLineBreaks())) {
        reason = "cannot be laid out again to count its pages";
        return false;
    }
    constexpr int32_t pagesPerStep = 64;
    PaginationStatus status = PaginationStatus::Running;
    while ((status = paginate(pagination, measure, pagesPerStep)) == PaginationStatus::Running) {
    }
    if (status != PaginationStatus::Done) {
        reason = "paging forward makes no progress";
        return false;
    }
    return true;
}

} // namespace palmleaf::cli
