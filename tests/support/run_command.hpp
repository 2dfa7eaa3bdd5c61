#pragma once
// Runs palmleaf-cli (or any program) from a test and collects its exit
// status, standard output and standard error.

#include <string>
#include <vector>

namespace palmleaf::test {

struct CommandResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs program with arguments (each passed as one word, no shell
// interpretation of their contents).
CommandResult runProgram(const std::string& program, const std::vector<std::string>& arguments);

#ifdef PALMLEAF_CLI
inline CommandResult runCli(const std::vector<std::string>& arguments) {
    return runProgram(PALMLEAF_CLI, arguments);
}
#endif

} // namespace palmleaf::test
