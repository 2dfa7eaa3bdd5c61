// palmleaf-cli hyphenate WORD...: each word with the places where the
// reader may divide it at the end of a line marked by "-" (pa-per), by the
// same rules the line layout uses.

#include "cli/command.hpp"
#include "cli/json_output.hpp"
#include "markup/hyphenation.hpp"
#include "reader_state.hpp"

#include <cstdio>
#include <string>

namespace palmleaf::cli {

namespace {

void printHelp() {
    std::printf("Usage: palmleaf-cli hyphenate [--json] WORD...\n"
                "Prints each word with its break points marked by \"-\" (pa-per), one\n"
                "word a line. A break after the word's own hyphen adds no second one.\n"
                "Words are bytes, at most 150 of them.\n\n"
                "  --json   one JSON object a line: {\"word\", \"breakPoints\", \"marked\"}\n");
}

Token wordToken(std::string_view word) {
    Token token;
    token.isText = 1;
    token.length = static_cast<int16_t>(word.size());
    for (std::size_t i = 0; i < word.size(); ++i) {
        token.text[static_cast<std::ptrdiff_t>(i)] = word[i];
    }
    return token;
}

int run(const Arguments& arguments) {
    bool json = false;
    Arguments words;
    for (std::string_view argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            printHelp();
            return 0;
        }
        if (argument == "--json") {
            json = true;
        } else if (argument.size() > 1 && argument[0] == '-' && argument[1] == '-') {
            std::fprintf(stderr, "palmleaf-cli hyphenate: unknown option '%.*s'\n",
                         static_cast<int>(argument.size()), argument.data());
            return 2;
        } else {
            words.push_back(argument);
        }
    }
    if (words.empty()) {
        std::fprintf(stderr, "Usage: palmleaf-cli hyphenate [--json] WORD...\n");
        return 2;
    }
    auto state = makeReaderState();
    for (std::string_view word : words) {
        if (word.size() > static_cast<std::size_t>(tokenCapacity)) {
            std::fprintf(stderr, "palmleaf-cli hyphenate: '%.20s...': longer than %d bytes\n",
                         std::string(word).c_str(), tokenCapacity);
            return 1;
        }
        computeBreakPoints(*state, wordToken(word), false);
        std::string marked;
        for (std::size_t i = 0; i < word.size(); ++i) {
            marked += word[i];
            if (word[i] != '-' && isBreakPoint(*state, static_cast<int32_t>(i))) {
                marked += '-';
            }
        }
        if (!json) {
            std::printf("%s\n", marked.c_str());
            continue;
        }
        std::string line = "{\"word\": ";
        appendJsonString(line, word);
        line += ", \"breakPoints\": [";
        for (int i = 0; i < state->breakPoints.count(); ++i) {
            line += (i ? ", " : "") + std::to_string(state->breakPoints[i]);
        }
        line += "], \"marked\": ";
        appendJsonString(line, marked);
        line += "}";
        std::printf("%s\n", line.c_str());
    }
    return 0;
}

const CommandRegistration registration({"hyphenate", "mark where words may be divided", run});

} // namespace

} // namespace palmleaf::cli
