// Faults while the reading state is saved at close: the disk fills up, the
// folder cannot be written to, the process is killed in the middle of the
// write. Each fault runs in a child process (so that a file size limit, a
// changed user or a kill touches nothing but that close); afterwards the
// state file from the previous close must be there byte for byte, and the
// book must open again at the page that file names.

#include "book_open.hpp"
#include "reader_state.hpp"
#include "saved_reading.hpp"
#include "store/bookmarks.hpp"
#include "store/state_file.hpp"
#include "support/book_builder.hpp"
#include "support/temp_folder.hpp"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace palmleaf;
using namespace palmleaf::test;

namespace {

constexpr BookPosition savedPage{1, 100};
constexpr BookPosition laterPage{2, 7};

// A three-record book in a fresh folder whose state file was written by a
// first close at savedPage with one bookmark; the state file is newer than
// the book, so an open reads it.
struct SavedBook {
    TempFolder folder;
    std::string book;
    std::string statePath;
    std::vector<uint8_t> savedState;

    SavedBook() {
        book = folder.write(
            "story.pdb",
            BookBuilder().title("Story").text(std::string(3 * 4096 + 50, 'w')).build());
        statePath = folder.file("story.qvn");
        auto state = makeReaderState();
        EXPECT_TRUE(openBook(*state, book));
        state->pageStart = savedPage;
        addBookmark(*state, "Kept");
        closeBook(*state);
        setModificationTime(book, 0);
        setModificationTime(statePath, 10);
        savedState = readFileBytes(statePath);
        EXPECT_GT(savedState.size(), 277u);
    }

    // The old state file is there unchanged and the book opens at its page
    // with its bookmark; leftovers of the write in the folder are listed.
    void expectPreviousStateKept(const char* fault) const {
        EXPECT_EQ(readFileBytes(statePath), savedState) << fault;
        auto state = makeReaderState();
        ASSERT_TRUE(openBook(*state, book)) << fault;
        EXPECT_EQ(state->pageStart, savedPage) << fault;
        ASSERT_EQ(state->bookmarks.count(), 1) << fault;
        EXPECT_EQ(state->bookmarks[0].name, "Kept...") << fault;
    }

    std::vector<std::string> leftovers() const {
        std::vector<std::string> names = folder.names();
        std::erase(names, "story.pdb");
        std::erase(names, "story.qvn");
        return names;
    }
};

// Opens the book, turns to laterPage and closes it, in a child process
// prepared by `prepare`. Gives the child's wait status.
int closeInChild(const SavedBook& saved, const std::function<void(ReaderState&)>& prepare) {
    const pid_t child = fork();
    if (child == 0) {
        auto state = makeReaderState();
        if (!openBook(*state, saved.book)) {
            _exit(10);
        }
        state->pageStart = laterPage;
        prepare(*state);
        const bool written = writeStateFile(*state, state->statePath.view());
        _exit(written ? 0 : 1);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return status;
}

} // namespace

TEST(SavingFaults, AFullDiskLeavesThePreviousStateFile) {
    // The file size limit makes the disk full after `room` bytes of the new
    // file: before its first byte, inside the fixed part, inside the
    // bookmark, one byte short.
    SavedBook probe;
    const auto whole = static_cast<rlim_t>(probe.savedState.size());
    for (const rlim_t room : {rlim_t{0}, rlim_t{100}, rlim_t{280}, whole - 1}) {
        SavedBook saved;
        const int status = closeInChild(saved, [room](ReaderState&) {
            std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead
            const rlimit limit{room, room};
            (void)setrlimit(RLIMIT_FSIZE, &limit);
        });
        ASSERT_TRUE(WIFEXITED(status)) << room;
        EXPECT_EQ(WEXITSTATUS(status), 1) << "the write is reported failed, room " << room;
        saved.expectPreviousStateKept("full disk");
        EXPECT_TRUE(saved.leftovers().empty()) << room;
    }
    // With room for the whole file the same close succeeds.
    SavedBook saved;
    const int status = closeInChild(saved, [whole](ReaderState&) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{whole, whole};
        (void)setrlimit(RLIMIT_FSIZE, &limit);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(readFileBytes(saved.statePath), saved.savedState);
}

TEST(SavingFaults, AReadOnlyFolderLeavesThePreviousStateFile) {
    // The state file itself could be written over in place, but the new
    // version cannot be made beside it, so nothing is written.
    SavedBook saved;
    ASSERT_EQ(chmod(saved.statePath.c_str(), 0666), 0);
    ASSERT_EQ(chmod(saved.folder.path().c_str(), 0555), 0);
    const int status = closeInChild(saved, [](ReaderState&) {
        // Permissions do not bind the superuser: take an ordinary user's.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(11);
        }
    });
    ASSERT_EQ(chmod(saved.folder.path().c_str(), 0755), 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    saved.expectPreviousStateKept("read-only folder");
    EXPECT_TRUE(saved.leftovers().empty());
}

namespace {

// Writes `part` of the new file (in eighths), tells the parent through the
// pipe and waits to be killed.
struct KillPoint {
    int eighths = 0;
    int signalFd = -1;
};

bool writePartThenWait(void* context, FileHandle& file, std::span<const uint8_t> bytes) {
    const auto* point = static_cast<const KillPoint*>(context);
    const auto length =
        static_cast<int64_t>(bytes.size() * static_cast<std::size_t>(point->eighths) / 8);
    (void)file.writeAll(bytes.data(), length);
    const char ready = 'k';
    (void)!write(point->signalFd, &ready, 1);
    for (;;) {
        pause();
    }
}

} // namespace

TEST(SavingFaults, AProcessKilledMidWriteLeavesThePreviousStateFile) {
    for (const int eighths : {0, 4, 8}) {
        SavedBook saved;
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        KillPoint point{eighths, pipeFds[1]};
        const pid_t child = fork();
        if (child == 0) {
            auto state = makeReaderState();
            if (!openBook(*state, saved.book)) {
                _exit(10);
            }
            state->pageStart = laterPage;
            state->stateWriteSink = {writePartThenWait, &point};
            closeBook(*state);
            _exit(12); // not reached: the sink waits to be killed
        }
        close(pipeFds[1]);
        char ready = 0;
        ASSERT_EQ(read(pipeFds[0], &ready, 1), 1) << eighths;
        close(pipeFds[0]);
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << eighths;

        saved.expectPreviousStateKept("killed mid-write");
        // What the killed write left is its temporary file, under a name of
        // its own; the next close replaces the state file all the same and
        // removes the leftover.
        const std::vector<std::string> leftovers = saved.leftovers();
        ASSERT_EQ(leftovers.size(), 1u) << eighths;
        EXPECT_EQ(leftovers[0].rfind("story.qvn.", 0), 0u) << leftovers[0];
        auto state = makeReaderState();
        ASSERT_TRUE(openBook(*state, saved.book));
        state->pageStart = laterPage;
        closeBook(*state);
        EXPECT_TRUE(saved.leftovers().empty()) << eighths;
        setModificationTime(saved.book, 0);
        setModificationTime(saved.statePath, 20);
        auto reopened = makeReaderState();
        ASSERT_TRUE(openBook(*reopened, saved.book));
        EXPECT_EQ(reopened->pageStart, laterPage);
    }
}

// Only the temporary versions of this state file whose writer no longer
// runs are removed; a writer still at work (process 1 stands for one) and
// other files keep theirs.
TEST(SavingFaults, TheNextSaveRemovesOnlyTheLeftoversOfDeadWriters) {
    SavedBook saved;
    const std::vector<uint8_t> bytes(10, 'x');
    saved.folder.write("story.qvn.999999999-0.tmp", bytes);
    saved.folder.write("story.qvn.999999998-3.tmp", bytes);
    saved.folder.write("story.qvn.1-0.tmp", bytes);
    saved.folder.write("story.qvn.12x-0.tmp", bytes);
    saved.folder.write("other.qvn.999999999-0.tmp", bytes);
    saved.folder.write("story.qvn.999999999-0.tmp.keep", bytes);
    auto state = makeReaderState();
    ASSERT_TRUE(openBook(*state, saved.book));
    state->pageStart = laterPage;
    closeBook(*state);
    EXPECT_EQ(saved.leftovers(),
              (std::vector<std::string>{"other.qvn.999999999-0.tmp", "story.qvn.1-0.tmp",
                                        "story.qvn.12x-0.tmp", "story.qvn.999999999-0.tmp.keep"}));
}
