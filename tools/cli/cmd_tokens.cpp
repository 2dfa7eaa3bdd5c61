// palmleaf-cli tokens BOOK: the tokens of a book as the reader scans them,
// forward from the body start or backward from the end of the text, one a
// line: kind, where it begins, text.

#include "book_open.hpp"
#include "cli/book_characters.hpp"
#include "cli/book_refusal.hpp"
#include "cli/code_pages.hpp"
#include "cli/command.hpp"
#include "cli/command_line.hpp"
#include "cli/json_output.hpp"
#include "cli/open_book_text.hpp"
#include "cli/page_session.hpp"
#include "markup/scanner.hpp"
#include "reader_setup.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace palmleaf::cli {

namespace {

// Opens a book as the reader does and scans it token by token, printing each with its kind and the
// place where it begins. run opens the file twice: first to have a reason to print when it cannot
// be read, then in a second state that does the scanning. The scan runs on that state's cursor,
// which run sets after checking --from; each scan leaves the token's start in tokenStart, to be
// printed before the next call.
constexpr const char* usage =
    "Usage: palmleaf-cli tokens [--backward] [--from R:O] [--count N] [--json] BOOK\n";

void printHelp() {
    std::printf(
        "%s"
        "Opens the book as the reader does (its reading-state file gives the scan\n"
        "settings, the guide scan the kind and the body start; nothing is written)\n"
        "and prints one token per line: its kind (word, markup or\n"
        "comment), the position where it begins as record:offset, and its text with\n"
        "control bytes, bytes above 126 and \\ written \\xNN.\n\n"
        "  --backward   scan backward from the end of the text (or --from) down to\n"
        "               the body start\n"
        "  --from R:O   start at text record R, offset O instead\n"
        "  --count N    print at most N tokens\n"
        "  --json       one JSON object a line: {\"kind\": \"word\"|\"markup\"|\"comment\",\n"
        "               \"start\": [record, offset], \"text\": \"...\"}; bytes outside\n"
        "               printable ASCII are written \\u00NN\n\n"
        "Forward, the last word of the text is printed as read up to the end.\n"
        "A file that is not a readable book gives a message and exit status 1.\n",
        usage);
}

const char* kindName(const Token& token) {
    return token.isText ? "word" : (token.inComment ? "comment" : "markup");
}

std::string escapedText(std::string_view text) {
    std::string out;
    for (char ch : text) {
        // Where char is signed, the byte 0xE9 would be negative and %02X would format it as
        // FFFFFFE9; as an unsigned char it comes out as \xE9.
        const auto c = static_cast<unsigned char>(ch);
        // The backslash is escaped as well, as \x5C, so each backslash in the output begins an
        // escape and the bytes can be worked back.
        if (c < 32 || c > 126 || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out;
}

void printToken(const ReaderState& state, const Token& token, BookPosition start, bool json) {
    std::string line;
    if (json) {
        line = jsonText({{"kind", kindName(token)},
                         {"start", jsonPosition(start)},
                         {"text", bookTextJson(token.view(), state)}});
    } else {
        line = std::string(kindName(token)) + " " + std::to_string(start.record) + ":" +
               std::to_string(start.offset) + " " + escapedText(token.view());
    }
    std::printf("%s\n", line.c_str());
}

// from counts only with hasFrom set, since 0:0 is itself a position that can be asked for.
struct Options {
    bool backward = false;
    bool json = false;
    bool hasFrom = false;
    BookPosition from;
    int32_t count = -1; // no limit
    std::string path;
};

// Whether a byte of the text lies at p.
bool insideTheText(ReaderState& state, BookPosition p) {
    // Tested before the cursor is moved. The read below leaves the cursor elsewhere, so the caller
    // has to set it again before scanning.
    if (p.record < 0 || p.offset < 0 || isPastLastRecord(state, p.record)) {
        return false;
    }
    setCursor(state, p);
    uint8_t byte = 0;
    return readNextChar(state, byte);
}

// 0 to go on, otherwise the exit status.
int parseOptions(const Arguments& arguments, Options& options) {
    CommandLine line;
    line.flag("--backward", options.backward);
    line.flag("--json", options.json);
    line.value("--from", [&options](std::string_view value) {
        options.hasFrom = true;
        return parsePosition(value, options.from);
    });
    line.value("--count", [&options](std::string_view value) {
        return parseInt(value, options.count) && options.count >= 0;
    });
    const ParsedLine parsed = line.parse(arguments);
    if (parsed.help) {
        printHelp();
        return -1;
    }
    if (!parsed.badValue.empty()) {
        return badUsage("tokens", "bad value for", parsed.badValue, usage);
    }
    std::vector<std::string> paths;
    if (const int status = takePositionals(parsed, {"tokens", usage, "bad option"}, 1, paths)) {
        return status;
    }
    options.path = paths.front();
    return 0;
}

int run(const Arguments& arguments) {
    Options options;
    if (const int status = parseOptions(arguments, options); status != 0) {
        return status < 0 ? 0 : status;
    }
    // Opened as the reader opens it (its reading-state file gives the scan
    // settings, the guide scan the kind and the body start); never closed
    // through closeBook, so nothing is written.
    auto state = makeReaderState();
    attachCodePages(*state, codePages());
    if (const OpenResult opened = openBook(*state, options.path); !opened) {
        printRefusal("tokens", options.path, opened);
        return 1;
    }
    warnOfRefusedStateFile(*state);
    reportDamage("tokens", options.path, *state);
    // Past the end of the text, as reading its last byte leaves the cursor.
    const BookPosition endOfText{state->textRecordCount, 0};
    if (options.hasFrom && !insideTheText(*state, options.from) && options.from != endOfText) {
        std::fprintf(stderr,
                     "palmleaf-cli tokens: %s: position %d:%d lies past the end of the text\n",
                     options.path.c_str(), options.from.record, options.from.offset);
        return 1;
    }
    setCursor(*state,
              options.hasFrom ? options.from : (options.backward ? endOfText : state->lowerBound));
    Token token;
    for (int32_t printed = 0; options.count < 0 || printed < options.count; ++printed) {
        token.length = 0;
        const bool more =
            options.backward ? scanBackward(*state, token) : scanForward(*state, token);
        // A false backward scan delivers no usable token; a false forward
        // scan holds the text read before the end.
        if (more || (!options.backward && token.length > 0)) {
            printToken(*state, token, state->tokenStart, options.json);
        }
        if (!more) {
            break;
        }
    }
    return 0;
}

const CommandRegistration registration({"tokens",
                                        "list the tokens of a book as the reader scans them", run});

} // namespace

} // namespace palmleaf::cli
