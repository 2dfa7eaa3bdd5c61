// palmleaf-cli: the reading engine from the command line.

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "cli/command.hpp"

namespace palmleaf::cli {

namespace {
std::vector<Command>& commandTable() {
    static std::vector<Command> commands;
    return commands;
}

void printUsage(std::FILE* out) {
    std::fprintf(out, "Usage: palmleaf-cli COMMAND [OPTIONS] ...\n"
                      "Reads Palm e-books (.prc, .pdb) with the palmleaf engine.\n\nCommands:\n");
    auto commands = registeredCommands();
    std::sort(commands.begin(), commands.end(),
              [](const Command& a, const Command& b) { return a.name < b.name; });
    for (const Command& command : commands) {
        std::fprintf(out, "  %-12.*s %.*s\n", static_cast<int>(command.name.size()),
                     command.name.data(), static_cast<int>(command.summary.size()),
                     command.summary.data());
    }
    std::fprintf(out, "\n'palmleaf-cli COMMAND --help' describes one command.\n");
}
} // namespace

CommandRegistration::CommandRegistration(const Command& command) { commandTable().push_back(command); }

const std::vector<Command>& registeredCommands() { return commandTable(); }

} // namespace palmleaf::cli

int main(int argc, char** argv) {
    using namespace palmleaf::cli;
    if (argc < 2) {
        printUsage(stderr);
        return 2;
    }
    std::string_view name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printUsage(stdout);
        return 0;
    }
    for (const Command& command : registeredCommands()) {
        if (command.name == name) {
            Arguments arguments(argv + 2, argv + argc);
            return command.run(arguments);
        }
    }
    std::fprintf(stderr, "palmleaf-cli: unknown command '%s'\n", argv[1]);
    printUsage(stderr);
    return 2;
}
