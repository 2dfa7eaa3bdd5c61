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
    bool timedOut = false; // killed when its time ran out
};

// Runs program with arguments (each passed as one word, no shell
// interpretation of their contents). With a time limit (seconds, 0 for
// none), a program still running then is killed and the result says so,
// so that a test of something that must not block fails instead of
// hanging.
CommandResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         int timeLimit = 0);

#ifdef PALMLEAF_CLI
inline CommandResult runCli(const std::vector<std::string>& arguments) {
    return runProgram(PALMLEAF_CLI, arguments);
}
inline CommandResult runCliWithin(int timeLimit, const std::vector<std::string>& arguments) {
    return runProgram(PALMLEAF_CLI, arguments, timeLimit);
}
#endif

} // namespace palmleaf::test
