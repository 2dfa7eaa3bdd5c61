/*
 * Starts a program with posix_spawn, with its standard output and standard error each tied to a
 * pipe, and gathers both until they end or the time runs out. One poll loop reads the two pipes
 * together, so a child that fills one of them is not left blocked while the other is being read.
 * Afterwards the child is reaped and its exit status taken. A failed pipe or spawn gives the
 * default result, with exitCode -1 and empty texts.
 */
#include "support/run_command.hpp"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace palmleaf::test {

CommandResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         int timeLimit) {
    CommandResult result;
    int outPipe[2];
    int errPipe[2];
    if (::pipe(outPipe) != 0) {
        return result;
    }
    if (::pipe(errPipe) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    std::vector<char*> argv;
    // These pointers borrow the strings' own storage, which the caller keeps alive throughout the
    // call; the list must end with a null pointer.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent's write ends are closed next, because a pipe reports its end only when no write
    // end is left open; holding them would keep the loop below waiting.
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (spawned == 0) {
        pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
        std::string* sinks[2] = {&result.out, &result.err};
        int open = 2;
        char buffer[65536];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeLimit);
        // Gives poll its timeout in milliseconds: -1 waits without limit, and a deadline already
        // past becomes 0, since a negative value would mean no limit.
        auto waitFor = [&]() -> int {
            if (timeLimit <= 0) {
                return -1;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            return left.count() > 0 ? static_cast<int>(left.count()) : 0;
        };
        while (open > 0) {
            const int ready = ::poll(fds, 2, waitFor());
            if (ready < 0) {
                break;
            }
            if (ready == 0) { // the time is up: its output ends with it
                ::kill(pid, SIGKILL);
                result.timedOut = true;
                break;
            }
            for (int i = 0; i < 2; ++i) {
                // POLLHUP counts too: a closed pipe may report nothing else, and the read is what
                // finds its end.
                if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP))) {
                    const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                    if (n > 0) {
                        sinks[i]->append(buffer, static_cast<std::size_t>(n));
                    } else {
                        // poll skips negative descriptors, so the finished pipe stays in the array
                        // while the other one is still read.
                        fds[i].fd = -1;
                        --open;
                    }
                }
            }
        }
        int status = 0;
        // This also reaps a child killed above. One ended by a signal has no exit status, so
        // exitCode stays -1.
        if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
            result.exitCode = WEXITSTATUS(status);
        }
    }
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    return result;
}

} // namespace palmleaf::test
