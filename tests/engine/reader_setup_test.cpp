// Settings applied to a book already open: the page composed after each is
// the page a fresh state opened with the same settings composes at the
// same place, and what the change made stale (the page before, for a new
// typesetting, language or character set) is forgotten, while a change
// that only needs measuring again forgets nothing.

#include "book_open.hpp"
#include "layout/page_composition.hpp"
#include "layout/paging.hpp"
#include "reader_setup.hpp"
#include "reader_state.hpp"
#include "support/book_builder.hpp"
#include "support/fake_surface.hpp"
#include "support/temp_folder.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace palmleaf {
namespace {

using test::BookBuilder;
using test::FakeSurface;
using test::TempFolder;

// Long words for division, curly quotes in UTF-8 for the character set.
std::string bookText() {
    std::string text = "<html><body>";
    // The text must run past one page, since the tests turn to the next one. The running number
    // makes each paragraph different, so pages drawn from different places give different logs.
    for (int i = 0; i < 60; ++i) {
        text += "<p>Extraordinarily \xE2\x80\x9Cunderstandable\xE2\x80\x9D "
                "<b>characteristics</b> of caf\xC3\xA9 paragraph " +
                std::to_string(i) + " met incomprehensibilities.</p>\n";
    }
    return text + "</body></html>";
}

// What two compositions are compared by: the stretch of the book they cover and the drawing calls
// they made.
struct Composed {
    BookPosition start;
    BookPosition end;
    std::vector<std::string> log;
};

// The log is cleared first, so it holds this composition alone; the positions are read from the
// state after composing, which sets the page's end.
Composed compose(ReaderState& state, FakeSurface& surface) {
    surface.clearLog();
    composePage(state, surface);
    return {state.pageStart, state.pageEnd, surface.log()};
}

// One row of the table: change edits a copy of the open book's settings, and forgetsPageBefore is
// whether previousPageStart must be no position once they are applied.
struct SettingCase {
    const char* name;
    std::function<void(ReaderSettings&)> change;
    bool forgetsPageBefore;
};

TEST(ReaderSetup, EachSettingGivesThePageOfAFreshOpenWithIt) {
    const std::vector<SettingCase> cases = {
        {"font size", [](ReaderSettings& s) { s.fontSize = 16; }, false},
        {"font name", [](ReaderSettings& s) { s.fontName.assign("Courier"); }, false},
        {"columns", [](ReaderSettings& s) { s.columnCount = 2; }, false},
        {"colours",
         [](ReaderSettings& s) {
             s.textColour = 0xd2d2d2;
             s.backgroundColour = 0x1e1e1e;
         },
         false},
        {"typesetting", [](ReaderSettings& s) { s.typesetting = flagsFor(Typesetting::Refined); },
         true},
        {"hyphenation off", [](ReaderSettings& s) { s.hyphenationMode = HyphenationMode::Off; },
         true},
        {"chosen language",
         [](ReaderSettings& s) {
             s.hyphenationMode = HyphenationMode::Chosen;
             s.chosenLanguage.assign("de");
         },
         true},
        {"character set",
         [](ReaderSettings& s) { s.charsetCode = charsetCodeFor(TextEncoding::Windows1252); },
         true},
    };
    // Declared outside the loop, so the one book file lasts for every case and both states of a
    // case open the same bytes.
    TempFolder folder;
    const std::string path = folder.write("book.pdb", BookBuilder().text(bookText()).build());
    for (const SettingCase& setting : cases) {
        SCOPED_TRACE(setting.name);
        FakeSurface surface;
        auto shown = makeReaderState();
        ASSERT_TRUE(openBook(*shown, path));
        compose(*shown, surface);
        ASSERT_TRUE(nextPage(*shown, surface));
        compose(*shown, surface);
        // Without a page before at this point, the check after applySettings would pass for the
        // forgetting cases even if nothing had been forgotten.
        ASSERT_FALSE(isNoPosition(shown->previousPageStart));

        // Starting from the settings in force leaves the row's change as the only difference.
        ReaderSettings settings = readerSettings(*shown);
        setting.change(settings);
        EXPECT_TRUE(applySettings(*shown, settings));
        EXPECT_EQ(isNoPosition(shown->previousPageStart), setting.forgetsPageBefore);
        EXPECT_EQ(readerSettings(*shown), settings);
        const Composed after = compose(*shown, surface);

        // The second state never had the old settings in use on a page: it takes the new ones
        // straight after opening, before it composes anything, so nothing stale can reach its
        // page.
        auto fresh = makeReaderState();
        ASSERT_TRUE(openBook(*fresh, path));
        (void)applySettings(*fresh, settings);
        // The place is where the changed page starts after composing, not where it started before
        // the change; the start state kept with that page goes along with it.
        ASSERT_TRUE(goToPosition(*fresh, surface, after.start, shown->pageStartState));
        const Composed opened = compose(*fresh, surface);
        EXPECT_EQ(after.start, opened.start);
        EXPECT_EQ(after.end, opened.end);
        // Equal positions are not enough: new colours could leave start and end alone, and only
        // the drawing calls would show them missing.
        EXPECT_EQ(after.log, opened.log);
    }
}

TEST(ReaderSetup, TheSameSettingsAgainChangeAndForgetNothing) {
    TempFolder folder;
    const std::string path = folder.write("book.pdb", BookBuilder().text(bookText()).build());
    FakeSurface surface;
    auto state = makeReaderState();
    ASSERT_TRUE(openBook(*state, path));
    compose(*state, surface);
    ASSERT_TRUE(nextPage(*state, surface));
    const Composed before = compose(*state, surface);
    // Taken before the settings are applied, to compare with afterwards.
    const BookPosition pageBefore = state->previousPageStart;

    EXPECT_FALSE(applySettings(*state, readerSettings(*state)));
    EXPECT_EQ(state->previousPageStart, pageBefore);
    // Checked before composing again, which would set the page's end anew and hide a change.
    EXPECT_EQ(state->pageEnd, before.end);
    EXPECT_EQ(compose(*state, surface).log, before.log);
}

TEST(ReaderSetup, TheViewSetsTheTextAreaBeforeAnyPageIsComposed) {
    auto state = makeReaderState();
    EXPECT_EQ(readerSettings(*state).view, (Size{})); // not measured yet
    ReaderSettings settings = readerSettings(*state);
    settings.view = {800, 600};
    // True reports that something changed; here the view goes from the empty size to 800 by 600
    // with no book open.
    EXPECT_TRUE(applySettings(*state, settings));
    EXPECT_EQ(readerSettings(*state).view, (Size{800, 600}));
    // A view not known leaves the text area measured as it is.
    settings.view = {};
    // The empty size differs from the 800 by 600 in force, yet it counts as no change, so the
    // result is false.
    EXPECT_FALSE(applySettings(*state, settings));
    EXPECT_EQ(readerSettings(*state).view, (Size{800, 600}));
}

TEST(ReaderSetup, ACharacterSetIsChosenForAnOpenBookOnly) {
    auto state = makeReaderState();
    ReaderSettings settings = readerSettings(*state);
    settings.charsetCode = charsetCodeFor(TextEncoding::Windows1252);
    // The character set is the only difference, so with no book open nothing is applied, and the
    // code reads back as 0.
    EXPECT_FALSE(applySettings(*state, settings));
    EXPECT_EQ(readerSettings(*state).charsetCode, 0);
}

} // namespace
} // namespace palmleaf
