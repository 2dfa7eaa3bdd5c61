/*
 * Supplies a sample HTML story and puts book files in temporary folders, with state paths beside
 * them.
 */
#include "support/book_files.hpp"

#include <cstdint>
#include <vector>

namespace palmleaf::test {

const std::string storyHead =
    "<html><head><title>T</title><guide>"
    "<reference type=\"toc\" title=\"Contents\" filepos=0000000200 /></guide></head>";
// Must stay below storyHead, since globals in one file are initialised in order of definition.
const std::string storyText =
    storyHead + "<body><p>It was a dark night " + std::string(6000, 'x') + " end";

BookPosition storyBodyStart() {
    // The 6 is the length of "<body>".
    return {0, static_cast<int32_t>(storyHead.size() + 6)};
}

BookFile::BookFile(const std::string& name, const BookBuilder& builder) {
    path = folder.write(name, builder.build());
    setModificationTime(path, 0);
}

std::string BookFile::statePath() const {
    // Swaps the extension: story.pdb becomes story.qvn in the same folder.
    return path.substr(0, path.rfind('.')) + ".qvn";
}

BookAndState::BookAndState()
    : book(folder.write("story.pdb", std::vector<uint8_t>(100, 'b'))),
      statePath(folder.file("story.qvn")) {
    state->bookPath.assign(book);
}

} // namespace palmleaf::test
