// palmleaf-cli info BOOK: what the container says about a book: database
// name, type, creator, records, compression, text records, record size and
// header entries; --json gives one object for scripts.

#include <cstdio>
#include <string>

#include "cli/book_file.hpp"
#include "cli/command.hpp"
#include "cli/json_output.hpp"

namespace palmleaf::cli {

namespace {

constexpr const char* usage = "Usage: palmleaf-cli info [--json] BOOK\n";

void printHelp() {
    std::printf("%s"
                "Prints the database name, type, creator, number of records, compression,\n"
                "number of text records, record size and header entries of a Palm e-book.\n\n"
                "  --json   one JSON object: title, type, creator, records, compression,\n"
                "           compressed, textRecordCount, recordSize, headerEntries (a list\n"
                "           of {name, position, value}); positions are [record, offset],\n"
                "           [-1, -1] for none; bytes above 127 are written as \\u00NN.\n\n"
                "A file that is not a readable book gives a message and exit status 1.\n",
                usage);
}

std::string infoJson(const ReaderState& state) {
    std::string out = "{\"title\": ";
    appendJsonString(out, state.title);
    out += ", \"type\": \"TEXt\", \"creator\": \"REAd\"";
    out += ", \"records\": " + std::to_string(state.lastRecordIndex + 1);
    out += ", \"compression\": " + std::to_string(state.compression);
    out += std::string(", \"compressed\": ") + (state.compressed ? "true" : "false");
    out += ", \"textRecordCount\": " + std::to_string(state.textRecordCount);
    out += ", \"recordSize\": " + std::to_string(state.recordSize);
    out += ", \"headerEntries\": [";
    for (int i = 0; i < state.headerEntries.count(); ++i) {
        const HeaderEntry& entry = state.headerEntries[i];
        out += i ? ", {\"name\": " : "{\"name\": ";
        appendJsonString(out, entry.name);
        out += ", \"position\": ";
        appendJsonPosition(out, entry.position);
        out += ", \"value\": " + std::to_string(entry.value) + "}";
    }
    out += "]}";
    return out;
}

void printInfo(const ReaderState& state) {
    std::printf("title:           %s\n", state.title.c_str());
    std::printf("type:            TEXt\ncreator:         REAd\n");
    std::printf("records:         %d\n", state.lastRecordIndex + 1);
    std::printf("compression:     %d (%s)\n", state.compression,
                state.compressed ? "PalmDOC-compressed" : "stored");
    std::printf("textRecordCount: %d\n", state.textRecordCount);
    std::printf("recordSize:      %d\n", state.recordSize);
    std::printf("headerEntries:   %d\n", state.headerEntries.count());
    for (const HeaderEntry& entry : state.headerEntries) {
        std::printf("  %-50s [%d, %d] %d\n", entry.name.c_str(), entry.position.record, entry.position.offset,
                    entry.value);
    }
}

int run(const Arguments& arguments) {
    bool json = false;
    std::string path;
    for (std::string_view argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            printHelp();
            return 0;
        }
        if (argument == "--json") {
            json = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            std::fprintf(stderr, "palmleaf-cli info: unknown option '%.*s'\n%s", static_cast<int>(argument.size()),
                         argument.data(), usage);
            return 2;
        } else if (path.empty()) {
            path = std::string(argument);
        } else {
            std::fprintf(stderr, "%s", usage);
            return 2;
        }
    }
    if (path.empty()) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    auto state = makeReaderState();
    std::string reason;
    if (!openBookContainer(*state, path, reason)) {
        std::fprintf(stderr, "palmleaf-cli info: %s: %s\n", path.c_str(), reason.c_str());
        return 1;
    }
    if (json) {
        std::printf("%s\n", infoJson(*state).c_str());
    } else {
        printInfo(*state);
    }
    return 0;
}

const CommandRegistration registration({"info", "describe a book: header, records, header entries", run});

} // namespace

} // namespace palmleaf::cli
