#include "cli/opening_state.hpp"

#include "book_open.hpp"
#include "cli/book_characters.hpp"
#include "cli/code_pages.hpp"
#include "cli/json_output.hpp"
#include "saved_reading.hpp"
#include "store/state_file.hpp"

#include <cstdio>

namespace palmleaf::cli {

OpeningState openAsTheReaderWould(const std::string& path) {
    OpeningState opening;
    ReaderState& state = *opening.state;
    state.pageWidth = nominalPageWidth;
    state.pageBottom = nominalPageBottom;
    state.codePages = codePages();
    opening.opened = openBook(state, path);
    if (opening.opened) {
        // The same age check the open made, asked again to report it.
        opening.stateLoaded = openStateForReading(state, state.statePath.view());
        state.stateFile.close();
    }
    return opening;
}

void appendOpeningStateJson(std::string& out, const OpeningState& opening) {
    const ReaderState& state = *opening.state;
    if (!opening.opened) {
        out += "null";
        return;
    }
    out += "{\"statePath\": ";
    appendJsonString(out, state.statePath);
    out += std::string(", \"stateLoaded\": ") + (opening.stateLoaded ? "true" : "false");
    out += ", \"firstPage\": ";
    appendJsonPosition(out, state.pageStart);
    out += ", \"pageNumber\": " + std::to_string(state.pageNumber);
    out += ", \"fontSize\": " + std::to_string(state.fontSize);
    out += ", \"columnCount\": " + std::to_string(state.columnCount);
    out += ", \"bookmarks\": [";
    for (int i = 0; i < state.bookmarks.count(); ++i) {
        out += i ? ", {\"name\": " : "{\"name\": ";
        appendJsonBookText(out, state.bookmarks[i].name, state);
        out += ", \"position\": ";
        appendJsonPosition(out, state.bookmarks[i].position);
        out += "}";
    }
    out += "]}";
}

void printOpeningState(const OpeningState& opening) {
    const ReaderState& state = *opening.state;
    if (!opening.opened) {
        std::printf("opening:         refused by the reader (extension or container)\n");
        return;
    }
    std::printf("stateFile:       %s (%s)\n", state.statePath.c_str(),
                opening.stateLoaded ? "loaded" : "none, or not newer than the book: defaults");
    std::printf("firstPage:       [%d, %d]\n", state.pageStart.record, state.pageStart.offset);
    std::printf("pageNumber:      %d (estimated for a %dx%d text area)\n", state.pageNumber,
                nominalPageWidth, nominalPageBottom);
    std::printf("fontSize:        %d\ncolumnCount:     %d\n", state.fontSize, state.columnCount);
    std::printf("bookmarks:       %d\n", state.bookmarks.count());
    for (const Bookmark& bookmark : state.bookmarks) {
        std::string name;
        appendJsonString(name, bookmark.name);
        std::printf("  %s at [%d, %d]\n", name.c_str(), bookmark.position.record,
                    bookmark.position.offset);
    }
}

} // namespace palmleaf::cli
