#pragma once
// The one option parser of palmleaf-cli's commands. A command declares its
// flags and the options that take a value; parse() takes those and hands
// back the rest in the order given: the operands, and any word that looks
// like an option but is none, which each command judges in its own words.
// Bad usage is told the GNU way: "palmleaf-cli COMMAND: FAULT 'WORD'" and
// the usage on standard error, exit status 2.

#include "base/book_position.hpp"
#include "cli/command.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace palmleaf::cli {

struct ParsedLine {
    bool help = false;                 // -h or --help
    std::string badValue;              // the first option whose value is missing or refused
    bool valueMissing = false;         // badValue ended the line without its value
    bool unreadable = false;           // the parser could not take the line at all
    std::vector<std::string> operands; // the rest, in order
};

class CommandLine {
  public:
    CommandLine();
    ~CommandLine();
    // Every command line takes -h, --help and --raw-bytes.
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // A flag, such as "--json": on once given.
    void flag(const std::string& name, bool& on);
    // An option followed by one value each time it is given. take() keeps
    // the value, in the order given, and is false for one the option
    // cannot take; the values after a refused one are not taken.
    void value(const std::string& name, std::function<bool(std::string_view)> take);

    [[nodiscard]] ParsedLine parse(const Arguments& arguments);

  private:
    struct ValueOption;
    std::unique_ptr<CLI::App> app_;
    std::vector<std::unique_ptr<ValueOption>> values_;
    bool help_ = false;
};

// --raw-bytes, which every command line takes: JSON texts byte for byte
// (\u00NN) whatever the book's encoding.
bool& rawBytesJson();

// A word that stands where an option would: "-x" or "--x" (not "-" alone).
bool looksLikeOption(std::string_view word);

// "palmleaf-cli COMMAND: FAULT 'WORD'" then usage (none when null), on
// standard error; 2, the exit status of bad usage.
int badUsage(std::string_view command, std::string_view fault, std::string_view word,
             const char* usage);
// The usage alone on standard error; 2.
int usageFault(const char* usage);

// How a command's positional words are judged by takePositionals.
struct PositionalRules {
    std::string_view command;
    const char* usage;
    const char* unknownOption = "unknown option"; // null: the usage alone
    const char* extraWord = nullptr;              // null: the usage alone
};

// The operands as at most `most` positional words: the first word that
// looks like an option, or the first past `most`, is refused as the rules
// say, and so is a line without any or one the parser could not take. 0
// when they fit, else the exit status.
int takePositionals(const ParsedLine& line, const PositionalRules& rules, std::size_t most,
                    std::vector<std::string>& words);

// The values options take: a whole decimal number; R:O, both from 0.
[[nodiscard]] bool parseInt(std::string_view text, int32_t& value);
[[nodiscard]] bool parsePosition(std::string_view text, BookPosition& position);

} // namespace palmleaf::cli
