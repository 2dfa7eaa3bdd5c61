// The shared option parser, on CLI11. CLI11 keeps the options' values and
// the words it does not know (allow_extras) in the order given; its own
// help, its value checks and its exceptions stay inside this file, so the
// commands keep their words and nothing is thrown past parse().

#include "cli/command_line.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <map>

namespace palmleaf::cli {

struct CommandLine::ValueOption {
    CLI::Option* option = nullptr;
    std::function<bool(std::string_view)> take;
    std::vector<std::string> given;
};

CommandLine::CommandLine() : app_(std::make_unique<CLI::App>()) {
    app_->set_help_flag();
    app_->allow_extras();
    app_->add_flag("-h,--help", help_);
    app_->add_flag("--raw-bytes", rawBytesJson());
}

CommandLine::~CommandLine() = default;

void CommandLine::flag(const std::string& name, bool& on) {
    app_->add_flag(name, on);
}

void CommandLine::value(const std::string& name, std::function<bool(std::string_view)> take) {
    auto entry = std::make_unique<ValueOption>();
    entry->take = std::move(take);
    // Every value given, each one word whatever it looks like ("--turn -2").
    entry->option = app_->add_option(name, entry->given)
                        ->expected(1)
                        ->allow_extra_args(false)
                        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    values_.push_back(std::move(entry));
}

ParsedLine CommandLine::parse(const Arguments& arguments) {
    ParsedLine line;
    std::vector<std::string> words(arguments.rbegin(),
                                   arguments.rend()); // CLI11 reads from the back
    try {
        app_->parse(words);
    } catch (const CLI::ArgumentMismatch&) {
        // An option that wants a value only runs short at the end of the line.
        line.badValue = arguments.empty() ? std::string() : std::string(arguments.back());
        line.valueMissing = true;
        return line;
    } catch (const std::exception&) {
        line.unreadable = true;
        return line;
    }
    line.help = help_;
    // The values in the order given: each option's next one, in turn.
    std::map<const CLI::Option*, std::size_t> used;
    for (const CLI::Option* option : app_->parse_order()) {
        const auto entry = std::find_if(values_.begin(), values_.end(),
                                        [option](const auto& e) { return e->option == option; });
        if (entry == values_.end()) {
            continue; // a flag
        }
        const std::size_t index = used[option]++;
        if (index < (*entry)->given.size() && !(*entry)->take((*entry)->given[index])) {
            line.badValue = option->get_name();
            return line;
        }
    }
    line.operands = app_->remaining();
    return line;
}

bool& rawBytesJson() {
    static bool raw = false;
    return raw;
}

bool looksLikeOption(std::string_view word) {
    return word.size() > 1 && word[0] == '-';
}

int badUsage(std::string_view command, std::string_view fault, std::string_view word,
             const char* usage) {
    std::fprintf(stderr, "palmleaf-cli %.*s: %.*s '%.*s'\n%s", static_cast<int>(command.size()),
                 command.data(), static_cast<int>(fault.size()), fault.data(),
                 static_cast<int>(word.size()), word.data(), usage ? usage : "");
    return 2;
}

int usageFault(const char* usage) {
    std::fprintf(stderr, "%s", usage);
    return 2;
}

int takePositionals(const ParsedLine& line, const PositionalRules& rules, std::size_t most,
                    std::vector<std::string>& words) {
    if (line.unreadable) {
        return usageFault(rules.usage);
    }
    for (const std::string& word : line.operands) {
        if (looksLikeOption(word)) {
            return rules.unknownOption
                       ? badUsage(rules.command, rules.unknownOption, word, rules.usage)
                       : usageFault(rules.usage);
        }
        if (words.size() == most) {
            return rules.extraWord ? badUsage(rules.command, rules.extraWord, word, rules.usage)
                                   : usageFault(rules.usage);
        }
        words.push_back(word);
    }
    return words.empty() ? usageFault(rules.usage) : 0;
}

bool parseInt(std::string_view text, int32_t& value) {
    const char* end = text.data() + text.size();
    auto [next, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && next == end && !text.empty();
}

bool parsePosition(std::string_view text, BookPosition& position) {
    const std::size_t colon = text.find(':');
    return colon != std::string_view::npos && parseInt(text.substr(0, colon), position.record) &&
           parseInt(text.substr(colon + 1), position.offset) && position.record >= 0 &&
           position.offset >= 0;
}

} // namespace palmleaf::cli
