// A pipe (a FIFO made with mkfifo) where a command expects a book, a
// reading-state file or a file to pack: every command ends at once, names
// it, and leaves it as it was; and a damaged state file beside a book is
// named on standard error while the book opens at its defaults. Each run
// has a time limit, so that a command that blocks fails the test instead
// of hanging it.

#include "support/book_files.hpp"
#include "support/run_command.hpp"
#include "support/temp_folder.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace palmleaf::test;

namespace {

constexpr int timeLimit = 30;
constexpr const char* notAFile = "it is not a regular file (a device, a pipe or a socket)";

std::string makeFifo(const TempFolder& folder, const std::string& name) {
    const std::string path = folder.file(name);
    EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
    setModificationTime(path, 10);
    return path;
}

// The commands that open a book as the reader does.
std::vector<std::vector<std::string>> readingCommands(const std::string& book,
                                                      const std::string& png) {
    std::vector<std::vector<std::string>> commands = {
        {"info", "--typesetting", "classic", book},
        {"info", "--typesetting", "refined", "--json", book},
        {"pages", "--typesetting", "classic", "--metrics", "fixed", "--json", book},
        {"pages", "--typesetting", "refined", "--json", book},
        {"tokens", "--count", "5", book},
        {"search", book, "night"},
    };
#ifdef PALMLEAF_WITH_QT
    commands.push_back({"render", "--typesetting", "classic", book, "-o", png});
    commands.push_back({"render", "--typesetting", "refined", book, "-o", png});
#else
    (void)png;
#endif
    return commands;
}

std::string line(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        text += word + " ";
    }
    return text;
}

} // namespace

TEST(CliSpecialFiles, APipeBesideTheBookIsNoStateFile) {
    BookFile book;
    const std::string fifo = makeFifo(book.folder, "story.qvn");
    const std::string warning =
        "palmleaf-cli: " + fifo + ": not used, the book opens at its defaults: " + notAFile + "\n";
    for (const auto& command : readingCommands(book.path, book.folder.file("page.png"))) {
        SCOPED_TRACE(line(command));
        const CommandResult result = runCliWithin(timeLimit, command);
        ASSERT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.err.find(warning), std::string::npos) << result.err;
        EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    }
    // render --save-state cannot keep the place there, and does not replace it.
#ifdef PALMLEAF_WITH_QT
    const CommandResult saved =
        runCliWithin(timeLimit, {"render", "--typesetting", "classic", "--save-state", book.path,
                                 "-o", book.folder.file("page.png")});
    ASSERT_FALSE(saved.timedOut);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_FALSE(std::filesystem::exists(fifo + ".damaged"));
#endif
    const CommandResult state = runCliWithin(timeLimit, {"state", fifo});
    ASSERT_FALSE(state.timedOut);
    EXPECT_EQ(state.exitCode, 1);
    EXPECT_EQ(state.err, "palmleaf-cli state: " + fifo + ": " + notAFile + "\n");
}

TEST(CliSpecialFiles, APipeAsTheBookOrThePackInputIsRefused) {
    TempFolder folder;
    const std::string fifo = makeFifo(folder, "pipe.prc");
    std::vector<std::vector<std::string>> commands = readingCommands(fifo, folder.file("page.png"));
    commands.push_back({"text", fifo});
    for (const auto& command : commands) {
        SCOPED_TRACE(line(command));
        const CommandResult result = runCliWithin(timeLimit, command);
        ASSERT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err,
                  "palmleaf-cli " + command.front() + ": " + fifo + ": " + notAFile + "\n");
    }
    const std::string text = makeFifo(folder, "pipe.txt");
    const CommandResult pack = runCliWithin(timeLimit, {"pack", text, folder.file("out.prc")});
    ASSERT_FALSE(pack.timedOut);
    EXPECT_EQ(pack.exitCode, 1);
    EXPECT_EQ(pack.err, "palmleaf-cli pack: " + text + ": " + notAFile + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder.file("out.prc")));
}

TEST(CliSpecialFiles, ADamagedStateFileIsNamedAndTheBookOpensAtItsDefaults) {
    BookFile book;
    // A sound file of the earlier form's size but with another format
    // number: the reader must not read it with its fields shifted.
    std::vector<uint8_t> damaged(278, 0);
    damaged[0] = 22;
    book.folder.write("story.qvn", damaged);
    setModificationTime(book.statePath(), 10);
    const CommandResult info =
        runCliWithin(timeLimit, {"info", "--typesetting", "classic", book.path});
    ASSERT_FALSE(info.timedOut);
    EXPECT_EQ(info.exitCode, 0);
    EXPECT_NE(info.err.find(book.statePath() +
                            ": not used, the book opens at its defaults: its format number is "
                            "not one palmleaf reads (format 22)"),
              std::string::npos)
        << info.err;
    EXPECT_NE(info.out.find("(not used: its format number is not one palmleaf reads (format "
                            "22); defaults)"),
              std::string::npos)
        << info.out;
    EXPECT_NE(info.out.find("fontSize:        10"), std::string::npos) << info.out;
    const CommandResult state = runCliWithin(timeLimit, {"state", book.statePath()});
    EXPECT_EQ(state.exitCode, 1);
    EXPECT_EQ(state.err, "palmleaf-cli state: " + book.statePath() +
                             ": not used by the reader: its format number is not one palmleaf "
                             "reads (format 22)\n");
    EXPECT_EQ(state.out, "");
    // Reading commands leave the file where it is; only a save moves it aside.
    EXPECT_EQ(readFileBytes(book.statePath()), damaged);
#ifdef PALMLEAF_WITH_QT
    const CommandResult saved =
        runCliWithin(timeLimit, {"render", "--typesetting", "classic", "--save-state", book.path,
                                 "-o", book.folder.file("page.png")});
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(readFileBytes(book.statePath() + ".damaged"), damaged);
    EXPECT_EQ(runCliWithin(timeLimit, {"state", book.statePath()}).exitCode, 0);
#endif
}

TEST(CliSpecialFiles, AMillionZeroBytesAreRefusedByStateAndTheReaderAlike) {
    BookFile book;
    book.folder.write("story.qvn", std::vector<uint8_t>(1000000, 0));
    setModificationTime(book.statePath(), 10);
    const std::string reason = "it is longer than any reading-state file (1000000 bytes)";
    const CommandResult state = runCliWithin(timeLimit, {"state", book.statePath()});
    EXPECT_EQ(state.exitCode, 1);
    EXPECT_NE(state.err.find("not used by the reader: " + reason), std::string::npos) << state.err;
    const CommandResult pages = runCliWithin(
        timeLimit, {"pages", "--typesetting", "classic", "--metrics", "fixed", book.path});
    EXPECT_EQ(pages.exitCode, 0);
    EXPECT_NE(pages.err.find("not used, the book opens at its defaults: " + reason),
              std::string::npos)
        << pages.err;
}
