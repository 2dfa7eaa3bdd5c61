/*
 * Opens a book through openBook and reports the reading state that results, as JSON or as text
 * lines. openAsTheReaderWould fills an OpeningState, and the two output functions only read it.
 * Both test opened first, because the position, font and bookmark values are reported only for an
 * accepted book. The opening state owns the ReaderState, so it must stay alive while either
 * function runs.
 */
#include "cli/opening_state.hpp"

#include "book_open.hpp"
#include "cli/book_characters.hpp"
#include "cli/code_pages.hpp"
#include "cli/json_output.hpp"
#include "cli/page_session.hpp"
#include "reader_setup.hpp"
#include "saved_reading.hpp"
#include "store/state_file.hpp"

#include <cstdio>
#include <string>

namespace palmleaf::cli {

OpeningState openAsTheReaderWould(const std::string& path, Typesetting typesetting) {
    OpeningState opening;
    // Refers to the object behind the unique_ptr, not to opening itself, so it is unaffected when
    // opening is returned.
    ReaderState& state = *opening.state;
    // Starts from the current settings and changes two, so the others keep the values
    // makeReaderState gave them.
    ReaderSettings settings = readerSettings(state);
    // The view includes the progress bar, so its rows are added to keep the text area itself at
    // 570 x 240.
    settings.view = {nominalPageWidth, nominalPageBottom + progressBarRows};
    settings.typesetting = flagsFor(typesetting);
    (void)applySettings(state, settings);
    // The view, typesetting and code pages are all in place before openBook, which works from the
    // state as it finds it.
    attachCodePages(state, codePages());
    opening.result = openBook(state, path);
    opening.opened = static_cast<bool>(opening.result);
    if (opening.opened) {
        opening.stateLoaded = state.stateFileResult.kind == StateFileKind::Used;
        warnOfRefusedStateFile(state);
    }
    return opening;
}

Json openingStateJson(const OpeningState& opening) {
    const ReaderState& state = *opening.state;
    if (!opening.opened) {
        return nullptr;
    }
    // Made an array explicitly, so a book without bookmarks gives [] and not null.
    Json bookmarks = Json::array();
    for (const Bookmark& bookmark : state.bookmarks) {
        // Each inner pair starts with a string, which makes the library build an object with
        // "name" and "position" rather than an array of arrays.
        bookmarks.push_back({{"name", bookTextJson(bookmark.name, state)},
                             {"position", jsonPosition(bookmark.position)}});
    }
    return {{"statePath", jsonBytes(state.statePath.view())},
            {"stateLoaded", opening.stateLoaded},
            {"firstPage", jsonPosition(state.pageStart)},
            {"pageNumber", state.pageNumber},
            {"fontSize", state.fontSize},
            {"columnCount", state.columnCount},
            {"bookmarks", std::move(bookmarks)}};
}

void printOpeningState(const OpeningState& opening) {
    const ReaderState& state = *opening.state;
    if (!opening.opened) {
        std::printf("opening:         refused by the reader: %s\n",
                    openResultText(opening.result).c_str());
        return;
    }
    // Three outcomes: the state file was used, it was refused and the reason is shown, or there
    // was nothing to use. The explicit std::string lets the reason be joined on and gives all
    // branches one type.
    const std::string loaded = opening.stateLoaded ? "loaded"
                               : isRefused(state.stateFileResult)
                                   ? std::string("not used: ") +
                                         stateFileResultText(state.stateFileResult).c_str() +
                                         "; defaults"
                                   : "none, or not newer than the book: defaults";
    std::printf("stateFile:       %s (%s)\n", state.statePath.c_str(), loaded.c_str());
    std::printf("firstPage:       [%d, %d]\n", state.pageStart.record, state.pageStart.offset);
    std::printf("pageNumber:      %d (estimated for a %dx%d text area)\n", state.pageNumber,
                nominalPageWidth, nominalPageBottom);
    std::printf("fontSize:        %d\ncolumnCount:     %d\n", state.fontSize, state.columnCount);
    std::printf("bookmarks:       %d\n", state.bookmarks.count());
    for (const Bookmark& bookmark : state.bookmarks) {
        // Names go out in the byte form here, while the JSON passes them through bookTextJson. The
        // temporary string lives until printf returns, so its c_str() stays valid for the call.
        std::printf("  %s at [%d, %d]\n", quotedBytes(bookmark.name).c_str(),
                    bookmark.position.record, bookmark.position.offset);
    }
}

} // namespace palmleaf::cli
