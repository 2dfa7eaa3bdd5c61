// palmleaf-cli hyphenate WORD...: each word with the places where the
// reader may divide it at the end of a line marked by "-" (pa-per), by the
// same rules the line layout uses: the design's letter rules, or with
// --language the Refined division by the system's patterns.

#include "cli/command.hpp"
#include "cli/command_line.hpp"
#include "cli/json_output.hpp"
#include "hyphen/pattern_dictionary.hpp"
#include "markup/hyphenation.hpp"
#include "markup/typesetting_state.hpp"
#include "reader_setup.hpp"
#include "reader_state.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace palmleaf::cli {

namespace {

// The text is itself the printf format, so a percent sign added to it must be doubled.
void printHelp() {
    std::printf("Usage: palmleaf-cli hyphenate [--json] [--language L] WORD...\n"
                "Prints each word with its break points marked by \"-\" (pa-per), one\n"
                "word a line. A break after the word's own hyphen adds no second one.\n"
                "Words are bytes (Windows-1252), at most 150 of them.\n\n"
                "  --json        one JSON object a line: {\"word\", \"breakPoints\", \"marked\"}\n"
                "  --language L  divide as the Refined typesetting does, by the system's\n"
                "                hyphenation patterns for L (en-US, de, fr, ...); without\n"
                "                patterns for L, by the letter rules\n");
}

// Copies the word byte by byte without checking the room in token.text, and narrows its length to
// 16 bits. The caller must first refuse words longer than tokenCapacity.
Token wordToken(std::string_view word) {
    Token token;
    token.isText = 1;
    token.length = static_cast<int16_t>(word.size());
    for (std::size_t i = 0; i < word.size(); ++i) {
        token.text[static_cast<std::ptrdiff_t>(i)] = word[i];
    }
    return token;
}

// Returns 2 for a bad command line and 1 for a word that is too long. Words are handled one by
// one, so those before a long one have already been printed.
int run(const Arguments& arguments) {
    bool json = false;
    LanguageTag language;
    std::string unknownLanguage;
    CommandLine commandLine;
    commandLine.flag("--json", json);
    commandLine.value("--language", [&](std::string_view value) {
        // An empty tag means the name was not understood. The value is then kept for the message,
        // and false tells the parser that it was refused.
        language = normaliseLanguageTag(value);
        unknownLanguage = language.empty() ? std::string(value) : std::string();
        return !language.empty();
    });
    const ParsedLine parsed = commandLine.parse(arguments);
    if (parsed.help) {
        printHelp();
        return 0;
    }
    if (!unknownLanguage.empty() || (!parsed.badValue.empty() && !parsed.valueMissing)) {
        std::fprintf(stderr, "palmleaf-cli hyphenate: '%s' names no language\n",
                     unknownLanguage.c_str());
        return 2;
    }
    // A word may begin with one "-"; two make an option.
    std::vector<std::string> words;
    for (const std::string& word : parsed.operands) {
        // "-able" and a lone "-" pass as words, while "--able" and "--" are refused. This runs
        // over all the operands before anything is printed.
        if (word.size() > 1 && word[0] == '-' && word[1] == '-') {
            std::fprintf(stderr, "palmleaf-cli hyphenate: unknown option '%s'\n", word.c_str());
            return 2;
        }
        words.push_back(word);
    }
    if (words.empty() || parsed.valueMissing || parsed.unreadable) {
        std::fprintf(stderr, "Usage: palmleaf-cli hyphenate [--json] WORD...\n");
        return 2;
    }
    auto state = makeReaderState();
    PatternDictionary patterns;
    // Without --language no dictionary is attached and the settings stay as makeReaderState left
    // them. With it, the flags are reset first, so dictionary hyphenation is the one flag set
    // here.
    if (!language.empty()) {
        attachHyphenationDictionary(*state, &patterns);
        ReaderSettings settings = readerSettings(*state);
        settings.typesetting = TypesettingFlags{};
        settings.typesetting.dictionaryHyphenation = true;
        settings.hyphenationMode = HyphenationMode::Chosen;
        settings.chosenLanguage = language;
        (void)applySettings(*state, settings);
    }
    for (std::string_view word : words) {
        if (word.size() > static_cast<std::size_t>(tokenCapacity)) {
            std::fprintf(stderr, "palmleaf-cli hyphenate: '%.20s...': longer than %d bytes\n",
                         std::string(word).c_str(), tokenCapacity);
            return 1;
        }
        computeDivisionBreakPoints(*state, state->typesetting, wordToken(word), false);
        std::string marked;
        // A break point is the index of the last byte before the break: for "paper" with a break
        // point at 1, the "-" follows the second byte and gives "pa-per". Where that byte is
        // itself "-", no second one is added.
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
        Json breakPoints = Json::array();
        // The list is copied as computed, without the test for "-" made above, so it can hold a
        // break that adds no mark to the word.
        for (int i = 0; i < state->breakPoints.count(); ++i) {
            breakPoints.push_back(state->breakPoints[i]);
        }
        const std::string line = jsonText({{"word", jsonBytes(word)},
                                           {"breakPoints", std::move(breakPoints)},
                                           {"marked", jsonBytes(marked)}});
        std::printf("%s\n", line.c_str());
    }
    return 0;
}

// Constructing this object at program start hands run to the command table; nothing else in this
// namespace refers to run.
const CommandRegistration registration({"hyphenate", "mark where words may be divided", run});

} // namespace

} // namespace palmleaf::cli
