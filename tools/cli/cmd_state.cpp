// palmleaf-cli state FILE.qvn: every field of a reading-state file, as the
// reader loads it, and where the file ended early if it did; or, for a
// file the reader would not use, the first reason it refuses it, by the
// reader's own rule (acceptStateFile). The file is read whatever its age:
// the check against the book belongs to opening.

#include "book_open.hpp"
#include "cli/book_refusal.hpp"
#include "cli/command.hpp"
#include "cli/command_line.hpp"
#include "cli/json_output.hpp"
#include "reader_state.hpp"
#include "saved_reading.hpp"
#include "store/state_file.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace palmleaf::cli {

namespace {

// Turns one saved reading state into a report on standard output, either as aligned text lines or
// as a single JSON object. run drives it: it reads the options, takes the text extent from a book
// if one is named, opens and reads the state file into a fresh ReaderState, and prints only if the
// reading rule did not refuse it. printState and stateJson are parallel views of the same
// ReaderState and StateLoadReport, so a field added to one belongs in the other and in the help
// text. Both use endDescription for how the read ended, and each has its own helper for page
// states. Refusals go to standard error with status 1.
constexpr const char* usage = "Usage: palmleaf-cli state [--json] [--book BOOK] FILE.qvn\n";

// The usage line goes in through %s, but the rest of the help is itself the format string, so a
// literal percent sign added there must be doubled.
void printHelp() {
    std::printf("%s"
                "Prints every field of a reading-state file the reader would use: format,\n"
                "positions, font size, the three page states, the bookmarks with names,\n"
                "positions and states, font name, joinLines, colours, columns and\n"
                "charset.\n\n"
                "  --json   one JSON object: format (21, or 0 for the earlier form),\n"
                "           pageStart, pageEnd, previousPageStart, fontSize,\n"
                "           previousPageStartState, pageStartState, pageEndState (each an\n"
                "           object of its ten fields), bookmarks (a list of {name, position,\n"
                "           state}), fontName, joinLines, backgroundColour, textColour,\n"
                "           columnCount, charsetCode, complete; positions are\n"
                "           [record, offset].\n"
                "  --book BOOK  check its places against BOOK's text, as the reader does\n"
                "           when it opens BOOK; without it, against the most any book holds\n\n"
                "A file that cannot be opened as a regular file (a pipe or a device is\n"
                "never waited on), or that the reader would not use (empty, longer than\n"
                "any, another format, cut short, a field out of its range, a place past\n"
                "any book's end, colours too close to be read), gives a message naming the\n"
                "first reason, by the reader's own rule, and exit status 1.\n",
                usage);
}

// Builds the phrase for how the load ended from the field name, the bookmark number and the bytes
// used, as in "ended early, inside fontName (after 90 bytes)".
std::string endDescription(const StateLoadReport& report) {
    std::string where(report.stoppedAt);
    // A negative stoppedBookmark means the stop was not inside a bookmark. Otherwise the first
    // word of the field name gives way to the numbered bookmark: "bookmark name" with number 3
    // becomes "bookmark 3: name". A name without a space is kept whole, since find then returns
    // npos and npos + 1 wraps to 0.
    if (report.stoppedBookmark >= 0) {
        where = "bookmark " + std::to_string(report.stoppedBookmark) + ": " +
                where.substr(where.find(' ') + 1);
    }
    const std::string at = " (after " + std::to_string(report.bytesUsed) + " bytes)";
    // Only the cases that name a field use the text built above; the bookmark count has its own
    // wording. There is no default, so a compiler can warn when a new StateLoadEnd value is not
    // handled; NotOpened falls out to the final return.
    switch (report.end) {
    case StateLoadEnd::Complete:
        return "complete";
    case StateLoadEnd::EndedEarly:
        return "ended early, inside " + where + at;
    case StateLoadEnd::BadBookmarkCount:
        return "stopped: the bookmark count is outside 0 to 50" + at;
    case StateLoadEnd::BadNameLength:
        return "stopped: " + where + " is outside 0 to 51" + at;
    case StateLoadEnd::NotOpened:
        break;
    }
    return "not read";
}

// The keys are output that scripts may depend on, and printHelp promises ten of them; snapshotText
// shows the same ten fields in the same order.
Json snapshotJson(const LayoutSnapshot& s) {
    Json spareWords = Json::array();
    for (int32_t word : storedWords(s.stacks)) {
        spareWords.push_back(word);
    }
    return {{"weight", s.weight},
            {"sizeChange", s.sizeChange},
            {"spareFlag", s.spareFlag},
            {"underline", s.underline},
            {"strikethrough", s.strikethrough},
            {"italic", s.italic},
            {"indent", s.indent},
            {"spareValue", s.spareValue},
            {"colour", s.colour},
            {"spareWords", std::move(spareWords)}};
}

std::string stateJson(const ReaderState& state, const StateLoadReport& report) {
    Json out;
    out["format"] = report.format;
    out["pageStart"] = jsonPosition(state.pageStart);
    out["pageEnd"] = jsonPosition(state.pageEnd);
    out["previousPageStart"] = jsonPosition(state.previousPageStart);
    out["fontSize"] = state.fontSize;
    out["previousPageStartState"] = snapshotJson(state.previousPageStartState);
    out["pageStartState"] = snapshotJson(state.pageStartState);
    out["pageEndState"] = snapshotJson(state.pageEndState);
    Json bookmarks = Json::array();
    for (const Bookmark& bookmark : state.bookmarks) {
        bookmarks.push_back({{"name", jsonBytes(bookmark.name)},
                             {"position", jsonPosition(bookmark.position)},
                             {"state", snapshotJson(bookmark.state)}});
    }
    out["bookmarks"] = std::move(bookmarks);
    out["fontName"] = jsonBytes(state.fontName);
    out["joinLines"] = state.joinLines;
    out["backgroundColour"] = state.backgroundColour;
    out["textColour"] = state.textColour;
    out["columnCount"] = state.columnCount;
    out["charsetCode"] = state.charsetCode;
    // complete is present in every object, while stoppedAt is added only when complete is false,
    // so a consumer should test complete first.
    out["complete"] = report.end == StateLoadEnd::Complete;
    if (report.end != StateLoadEnd::Complete) {
        out["stoppedAt"] = jsonBytes(endDescription(report));
    }
    return jsonText(out);
}

std::string snapshotText(const LayoutSnapshot& s) {
    // With 32-bit values the longest line is 194 characters (102 fixed, 84 for the eight decimal
    // numbers, 8 for the colour) and its terminator, so 200 is enough. Another field needs a
    // larger buffer, because snprintf would cut the line silently.
    char line[200];
    std::snprintf(
        line, sizeof line,
        "weight %d, sizeChange %d, spareFlag %u, underline %u, strikethrough %u, italic %u, "
        "indent %d, spareValue %d, colour 0x%06x",
        s.weight, s.sizeChange, s.spareFlag, s.underline, s.strikethrough, s.italic, s.indent,
        s.spareValue, static_cast<unsigned>(s.colour));
    std::string out = line;
    out += ", spareWords [";
    // Empty for the first word and a space afterwards, so the words 1 and 2 give "[1 2]" and an
    // empty list gives "[]".
    const char* separator = "";
    for (int32_t word : storedWords(s.stacks)) {
        out += separator + std::to_string(word);
        separator = " ";
    }
    return out + "]";
}

std::string positionText(BookPosition p) {
    return "[" + std::to_string(p.record) + ", " + std::to_string(p.offset) + "]";
}

void printState(const ReaderState& state, const StateLoadReport& report) {
    // The 21 is written out here and in the help text, so both must change along with
    // stateFormatNumber.
    std::printf("format:                 %s\n",
                report.format == stateFormatNumber ? "21" : "earlier form (no format number)");
    std::printf("pageStart:              %s\n", positionText(state.pageStart).c_str());
    std::printf("pageEnd:                %s\n", positionText(state.pageEnd).c_str());
    std::printf("previousPageStart:      %s\n", positionText(state.previousPageStart).c_str());
    std::printf("fontSize:               %d\n", state.fontSize);
    std::printf("previousPageStartState: %s\n", snapshotText(state.previousPageStartState).c_str());
    std::printf("pageStartState:         %s\n", snapshotText(state.pageStartState).c_str());
    std::printf("pageEndState:           %s\n", snapshotText(state.pageEndState).c_str());
    std::printf("bookmarks:              %d\n", state.bookmarks.count());
    for (int i = 0; i < state.bookmarks.count(); ++i) {
        const Bookmark& bookmark = state.bookmarks[i];
        // Bookmarks are numbered from 0. The strings behind the c_str() calls are temporaries that
        // live until the printf call ends, so their pointers must not be kept beyond it.
        std::printf("  %2d %s at %s\n     %s\n", i, quotedBytes(bookmark.name).c_str(),
                    positionText(bookmark.position).c_str(), snapshotText(bookmark.state).c_str());
    }
    std::printf("fontName:               %s\n", quotedBytes(state.fontName).c_str());
    std::printf("joinLines:              %u\n", state.joinLines);
    std::printf("backgroundColour:       0x%06x\n", state.backgroundColour);
    std::printf("textColour:             0x%06x\n", state.textColour);
    std::printf("columnCount:            %d\n", state.columnCount);
    std::printf("charsetCode:            %d\n", state.charsetCode);
    std::printf("file:                   %s\n", endDescription(report).c_str());
}

int run(const Arguments& arguments) {
    bool json = false;
    std::string book;
    CommandLine line;
    line.flag("--json", json);
    // An empty name is turned down here because an empty book means, further down, that the option
    // was not given.
    line.value("--book", [&book](std::string_view value) {
        book.assign(value);
        return !value.empty();
    });
    const ParsedLine parsed = line.parse(arguments);
    if (parsed.help) {
        printHelp();
        return 0;
    }
    std::vector<std::string> paths;
    // A nonzero status ends the command at once; paths.front() below relies on a zero status
    // meaning that the path was delivered.
    if (const int status = takePositionals(parsed, {"state", usage}, 1, paths)) {
        return status;
    }
    const std::string& path = paths.front();
    TextExtent extent; // any book's
    if (!book.empty()) {
        // The book is opened into a state of its own, separate from the one the file is read into;
        // only its text extent outlives this block.
        auto bookState = makeReaderState();
        if (const OpenResult opened = openBookContainer(*bookState, book); !opened) {
            printRefusal("state", book, opened);
            return 1;
        }
        extent = textExtentOf(*bookState);
    }
    auto state = makeReaderState();
    // The defaults are set before the file is opened and read, so that they cannot replace values
    // the file supplies.
    setStateDefaults(*state);
    // This must succeed before readOpenStateFile, which is given no path and works on the file
    // opened in this same state. An absent file gets its own message; other failures use the
    // store's wording.
    if (const StateFileResult opened = openStateFileAt(*state, path);
        opened.kind != StateFileKind::Used) {
        std::fprintf(stderr, "palmleaf-cli state: %s: %s\n", path.c_str(),
                     opened.kind == StateFileKind::Absent ? "the file does not exist"
                                                          : stateFileResultText(opened).c_str());
        return 1;
    }
    // Filled in by the read below and printed only after the verdict has been checked.
    StateLoadReport report;
    // The reader's rule, its places checked against the book's text.
    if (const StateFileResult verdict = readOpenStateFile(*state, report, extent);
        isRefused(verdict)) {
        // Sent to standard error, so with --json standard output holds either the one object or
        // nothing.
        std::fprintf(stderr, "palmleaf-cli state: %s: not used by the reader: %s\n", path.c_str(),
                     stateFileResultText(verdict).c_str());
        return 1;
    }
    if (json) {
        std::printf("%s\n", stateJson(*state, report).c_str());
    } else {
        printState(*state, report);
    }
    return 0;
}

// Nothing here calls run directly: constructing this constant at program start hands over the
// name, the summary and the function.
const CommandRegistration registration({"state", "show every field of a reading-state file (.qvn)",
                                        run});

} // namespace

} // namespace palmleaf::cli
