// palmleaf-cli: the reading engine from the command line.

#include "cli/command.hpp"

#include <algorithm>
#include <cstdio>
#include <string_view>

#ifndef PALMLEAF_VERSION
#define PALMLEAF_VERSION "0"
#endif

namespace palmleaf::cli {

namespace {
// The table is a function-local static because the registrations run during static initialization,
// whose order across source files is not fixed. The first one to arrive creates the vector, so
// none can push into a table that does not exist yet.
std::vector<Command>& commandTable() {
    static std::vector<Command> commands;
    return commands;
}

void printUsage(std::FILE* out) {
    std::fprintf(out, "Usage: palmleaf-cli COMMAND [OPTIONS] ...\n"
                      "Reads Palm e-books (.prc, .pdb) with the palmleaf engine.\n\nCommands:\n");
    // auto makes a copy, so sorting for display leaves the table in registration order.
    auto commands = registeredCommands();
    std::sort(commands.begin(), commands.end(),
              [](const Command& a, const Command& b) { return a.name < b.name; });
    for (const Command& command : commands) {
        // The names and summaries are string views without a promised null at the end, so each is
        // printed with its explicit length.
        std::fprintf(out, "  %-12.*s %.*s\n", static_cast<int>(command.name.size()),
                     command.name.data(), static_cast<int>(command.summary.size()),
                     command.summary.data());
    }
    std::fprintf(out, "\n'palmleaf-cli COMMAND --help' describes one command;\n"
                      "'palmleaf-cli --version' shows the version.\n");
}
} // namespace

// Copies the Command but not its text: name and summary are views, so what they point at must last
// as long as the program.
CommandRegistration::CommandRegistration(const Command& command) {
    commandTable().push_back(command);
}

const std::vector<Command>& registeredCommands() {
    return commandTable();
}

} // namespace palmleaf::cli

int main(int argc, char** argv) {
    using namespace palmleaf::cli;
    // Bad usage, the GNU way: one line naming the fault, a pointer to --help.
    const auto badUsage = [](const char* fault, const char* argument) {
        if (argument) {
            std::fprintf(stderr, "palmleaf-cli: %s '%s'\n", fault, argument);
        } else {
            std::fprintf(stderr, "palmleaf-cli: %s\n", fault);
        }
        std::fprintf(stderr, "Try 'palmleaf-cli --help' for more information.\n");
        return 2;
    };
    if (argc < 2) {
        return badUsage("missing command", nullptr);
    }
    std::string_view name = argv[1];
    // These words are tested before the table is searched, so a command registered as "help" could
    // not be reached.
    if (name == "--help" || name == "-h" || name == "help") {
        printUsage(stdout);
        return 0;
    }
    if (name == "--version") {
        std::printf("palmleaf-cli %s\n", PALMLEAF_VERSION);
        return 0;
    }
    for (const Command& command : registeredCommands()) {
        if (command.name == name) {
            // With argc 2 both pointers are equal and the command gets an empty list. Its return
            // value becomes the exit status.
            return command.run(Arguments(argv + 2, argv + argc));
        }
    }
    // A lone "-" is not taken for an option and is reported as an unknown command.
    if (name.size() > 1 && name[0] == '-') {
        return badUsage("unrecognized option", argv[1]);
    }
    return badUsage("unknown command", argv[1]);
}
