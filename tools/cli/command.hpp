#pragma once
// palmleaf-cli commands. Each command lives in its own source file and
// registers itself with a static CommandRegistration, so adding a command
// touches no other file.

#include <string_view>
#include <vector>

namespace palmleaf::cli {

using Arguments = std::vector<std::string_view>;

struct Command {
    std::string_view name;
    std::string_view summary;               // one line for the command list
    int (*run)(const Arguments& arguments); // arguments after the command name
};

struct CommandRegistration {
    explicit CommandRegistration(const Command& command);
};

const std::vector<Command>& registeredCommands();

} // namespace palmleaf::cli
