// A reading-state file as outside input next to a sound book: the input is
// written as the book's ".qvn", newer than the book, and the book is opened
// as the reader does, so the saved pages, their style snapshots (weights,
// size changes, indents, colours as stored), the font, the columns and the
// bookmarks all reach page composition. Then the saved page is composed,
// turned forward and back (the saved previous page first), the bookmarks
// are looked for on each page, and the close writes the state again, which
// a second open must read whole and use.
//
// What must hold: nothing reads or writes outside memory or overflows,
// every step ends, and the file the close writes is read back complete.

#include "book_open.hpp"
#include "layout/page_composition.hpp"
#include "layout/paging.hpp"
#include "reader_state.hpp"
#include "saved_reading.hpp"
#include "store/bookmarks.hpp"
#include "store/state_file.hpp"
#include "support/bmp_builder.hpp"
#include "support/book_builder.hpp"
#include "support/fake_surface.hpp"
#include "support/temp_folder.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace palmleaf;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Three records of HTML with the markup that style snapshots act on.
const std::vector<uint8_t>& bookBytes() {
    static const std::vector<uint8_t> bytes = [] {
        std::string text =
            "<html><head><guide><reference type=toc filepos=0000000200></guide></head><body>";
        for (int i = 0; text.size() < 3 * 4096; ++i) {
            text += "<h2>Part " + std::to_string(i) +
                    "</h2><p align=center>Some <b>bold</b>, <i>italic</i>, ";
            text +=
                "<u>underlined</u> and <font color=\"#00ff00\" size=+2>coloured</font> words; a ";
            text += "<a filepos=0000000100>link</a>.</p><blockquote><ul><li>an "
                    "item</li></ul></blockquote>";
            text += "<table><tr><td>a</td><td>b</td></tr></table><img recindex=\"00001\" "
                    "src=\"P.BMP\">";
            text += "<p align=right>Extraordinarily long words at the ends of lines.</p>";
        }
        test::BookBuilder builder;
        builder.compressed()
            .text(text + "</body></html>")
            .extraRecord(test::makeBmp(test::bmpSpec(12, 8)));
        return builder.build();
    }();
    return bytes;
}

void composeAndFindBookmark(ReaderState& state, test::FakeSurface& surface) {
    surface.clearLog();
    composePage(state, surface);
    int32_t index = -1;
    if (findBookmarkOnPage(state, index)) {
        require(index >= 0 && index < state.bookmarks.count());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    test::TempFolder folder;
    const std::string book = folder.write("book.pdb", bookBytes());
    const std::string saved = folder.write("book.qvn", std::span<const uint8_t>(data, size));
    test::setModificationTime(book, 0);
    test::setModificationTime(saved, 10);

    auto state = makeReaderState();
    require(static_cast<bool>(openBook(*state, book)));
    require(state->bookmarks.count() >= 0 && state->bookmarks.count() <= maxStoredBookmarks);
    test::FakeSurface surface({320, 240});
    composeAndFindBookmark(*state, surface);
    for (int turn = 0; turn < 3 && nextPage(*state, surface); ++turn) {
        composeAndFindBookmark(*state, surface);
    }
    for (int turn = 0; turn < 3; ++turn) {
        (void)previousPage(*state, surface);
        composeAndFindBookmark(*state, surface);
    }
    closeBook(*state);

    test::setModificationTime(book, 0);
    test::setModificationTime(saved, 20);
    auto again = makeReaderState();
    StateLoadReport report;
    again->bookPath.assign(book);
    // What the reader writes it uses again: a refused input left the
    // defaults, and was moved aside before the write.
    require(openStateForReading(*again, saved).kind == StateFileKind::Used);
    require(readOpenStateFile(*again, report, TextExtent{}).kind == StateFileKind::Used);
    require(report.end == StateLoadEnd::Complete);
    return 0;
}
