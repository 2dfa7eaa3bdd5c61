// Pipes, devices and folders where the engine expects a book or a state
// file: refused at once, with the reason, and never written through nor
// replaced. A pipe without a writer would block an ordinary open for ever,
// so each test arms an alarm: a regression ends the test instead of
// hanging the run.

#include "book_open.hpp"
#include "reader_state.hpp"
#include "saved_reading.hpp"
#include "store/file_handle.hpp"
#include "store/open_result.hpp"
#include "store/state_file.hpp"
#include "support/book_files.hpp"
#include "support/temp_folder.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace palmleaf;
using namespace palmleaf::test;

namespace {

// Ends the process if the test has not disarmed it within 20 seconds.
class HangGuard {
  public:
    HangGuard() { ::alarm(20); }
    ~HangGuard() { ::alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

enum class Special { Pipe, Folder, Device };

const char* nameOf(Special kind) {
    switch (kind) {
    case Special::Pipe:
        return "a pipe";
    case Special::Folder:
        return "a folder";
    case Special::Device:
        return "a device";
    }
    return "";
}

// Makes kind at path: a FIFO, a folder, or a link to the zero device,
// which reads without end.
void make(Special kind, const std::string& path) {
    switch (kind) {
    case Special::Pipe:
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        break;
    case Special::Folder:
        ASSERT_TRUE(std::filesystem::create_directory(path));
        break;
    case Special::Device:
        std::filesystem::create_symlink("/dev/zero", path);
        break;
    }
    setModificationTime(path, 10);
}

bool stillThere(Special kind, const std::string& path) {
    const auto status = std::filesystem::status(path);
    switch (kind) {
    case Special::Pipe:
        return std::filesystem::is_fifo(status);
    case Special::Folder:
        return std::filesystem::is_directory(status);
    case Special::Device:
        return std::filesystem::is_character_file(status);
    }
    return false;
}

} // namespace

TEST(SpecialFiles, FileHandleRefusesThemAtOnce) {
    HangGuard guard;
    TempFolder folder;
    const struct {
        Special kind;
        FileFault fault;
    } cases[] = {
        {Special::Pipe, FileFault::NotAFile},
        {Special::Folder, FileFault::Folder},
        {Special::Device, FileFault::NotAFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(nameOf(c.kind));
        const std::string path = folder.file(std::string("thing-") + nameOf(c.kind));
        make(c.kind, path);
        FileHandle file;
        EXPECT_EQ(file.openRegularFile(path.c_str()), c.fault);
        EXPECT_FALSE(file.isOpen());
        EXPECT_FALSE(file.openForReading(path.c_str()));
    }
}

TEST(SpecialFiles, AsTheBookTheOpenSaysWhatItIs) {
    HangGuard guard;
    TempFolder folder;
    for (Special kind : {Special::Pipe, Special::Device, Special::Folder}) {
        SCOPED_TRACE(nameOf(kind));
        const std::string path = folder.file(std::string("book-") + nameOf(kind) + ".prc");
        make(kind, path);
        auto state = makeReaderState();
        const OpenResult result = openBook(*state, path);
        EXPECT_EQ(result.kind, kind == Special::Folder ? OpenKind::Folder : OpenKind::NotAFile);
        EXPECT_FALSE(state->bookOpen);
        EXPECT_TRUE(stillThere(kind, path));
    }
}

TEST(SpecialFiles, AsTheStateFileTheBookOpensAtItsDefaultsAndNothingIsWritten) {
    HangGuard guard;
    for (Special kind : {Special::Pipe, Special::Device, Special::Folder}) {
        SCOPED_TRACE(nameOf(kind));
        BookFile book;
        make(kind, book.statePath());
        auto state = makeReaderState();
        ASSERT_TRUE(openBook(*state, book.path));
        EXPECT_EQ(state->stateFileResult.kind,
                  kind == Special::Folder ? StateFileKind::Folder : StateFileKind::NotAFile);
        EXPECT_TRUE(isRefused(state->stateFileResult));
        EXPECT_FALSE(isDamaged(state->stateFileResult)); // never moved aside
        EXPECT_EQ(state->pageStart, storyBodyStart());
        EXPECT_EQ(state->fontSize, 10);
        state->fontSize = 16;
        // The close cannot keep the place there: it says so, and leaves
        // the pipe, device or folder as it was.
        EXPECT_FALSE(closeBook(*state));
        EXPECT_TRUE(stillThere(kind, book.statePath()));
        EXPECT_FALSE(std::filesystem::exists(book.statePath() + ".damaged"));
        EXPECT_EQ(book.folder.names().size(), 2u); // the book and the thing, nothing left over
    }
    // Older than the book, a pipe is still no state file: it is said too.
    BookFile book;
    make(Special::Pipe, book.statePath());
    setModificationTime(book.path, 20);
    auto state = makeReaderState();
    ASSERT_TRUE(openBook(*state, book.path));
    EXPECT_EQ(state->stateFileResult.kind, StateFileKind::NotAFile);
}

TEST(SpecialFiles, TheStateWordsNameThem) {
    StateFileResult pipe = makeStateFileResult(StateFileKind::NotAFile);
    EXPECT_EQ(stateFileResultText(pipe).view(),
              "it is not a regular file (a device, a pipe or a socket)");
    EXPECT_EQ(stateFileResultText(makeStateFileResult(StateFileKind::Folder)).view(),
              "it is a folder");
}
