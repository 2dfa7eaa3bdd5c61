#pragma once
// Book files on disk for the tests that open books by path and write their
// state files: the opening tests of the engine and the tests of
// `palmleaf-cli info` and `state` share them.

#include "reader_state.hpp"
#include "support/book_builder.hpp"
#include "support/temp_folder.hpp"

#include <memory>
#include <string>

namespace palmleaf::test {

// An HTML book with a guide (a contents reference at 200) and a body long
// enough for two text records.
extern const std::string storyHead;
extern const std::string storyText;

// Where the story's body begins: just past its "<body>".
BookPosition storyBodyStart();

// A book file in a fresh folder; its modification time is put in the past
// so that a state file written now is newer.
struct BookFile {
    TempFolder folder;
    std::string path;
    explicit BookFile(
        const std::string& name = "story.pdb",
        const BookBuilder& builder = BookBuilder().title("Dark Night").text(storyText));
    std::string statePath() const;
};

// A stand-in book file and its state path in a fresh folder, with the
// state's bookPath set.
struct BookAndState {
    TempFolder folder;
    std::string book;
    std::string statePath;
    std::unique_ptr<ReaderState> state = makeReaderState();
    BookAndState();
};

} // namespace palmleaf::test
