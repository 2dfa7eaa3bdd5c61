// Exact pagination over the real books of tests/data: the page starts it
// finds are those `palmleaf-cli pages` prints for the same view and font
// (fixed metrics) in the Classic and the Refined typesetting, in one pass
// or in small steps, with every start kept or
// only some (the halving of a full list); each page start is held by its
// own page; a cancel stops between pages and the run can go on; the book's
// reading-state file is never written.

#include "hyphen/pattern_dictionary.hpp"
#include "icu/icu_line_break_rules.hpp"
#include "pagination.hpp"
#include "reader_state.hpp"
#include "support/book_builder.hpp"
#include "support/json_reader.hpp"
#include "support/run_command.hpp"
#include "support/temp_folder.hpp"
#include "support/test_data.hpp"
#include "surface/fixed_metrics_surface.hpp"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace palmleaf {
namespace {

using test::JsonValue;

using test::dataPath;
using test::manifestBooks;

struct Layout {
    Size view;
    int32_t fontSize;
    int32_t columns;
    Typesetting typesetting = Typesetting::Classic;
};

constexpr Layout layouts[] = {
    {{800, 600}, 10, 1},
    {{300, 200}, 22, 2},
    {{640, 480}, 14, 3},
    {{800, 600}, 10, 1, Typesetting::Refined},
    {{300, 200}, 22, 2, Typesetting::Refined},
    {{640, 480}, 14, 3, Typesetting::Refined},
};

// The system's patterns, as palmleaf-cli divides words with them.
PatternDictionary& patterns() {
    static PatternDictionary dictionary;
    return dictionary;
}

// ICU's line-break rules, as palmleaf-cli breaks Refined lines by them.
IcuLineBreakRules& lineBreaks() {
    static IcuLineBreakRules rules;
    return rules;
}

struct CliPage {
    BookPosition start;
    BookPosition end;
};

BookPosition positionOf(const JsonValue& pair) {
    return {static_cast<int32_t>(pair[0].integer()), static_cast<int32_t>(pair[1].integer())};
}

std::vector<CliPage> cliPages(const std::string& book, const Layout& layout) {
    const test::CommandResult result =
        test::runCli({"pages", "--json", "--metrics", "fixed", "--size",
                      std::to_string(layout.view.width) + "x" + std::to_string(layout.view.height),
                      "--font-size", std::to_string(layout.fontSize), "--columns",
                      std::to_string(layout.columns), "--typesetting",
                      std::string(typesettingName(layout.typesetting)), book});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    JsonValue out;
    EXPECT_TRUE(test::parseJson(result.out, out));
    std::vector<CliPage> pages;
    for (const JsonValue& page : out["pages"].items) {
        pages.push_back({positionOf(page["start"]), positionOf(page["end"])});
    }
    return pages;
}

PaginationSettings settingsFor(const Layout& layout) {
    PaginationSettings settings;
    settings.view = layout.view;
    settings.fontSize = layout.fontSize;
    settings.columnCount = layout.columns;
    settings.typesetting = flagsFor(layout.typesetting);
    return settings;
}

std::string text(BookPosition p) {
    return std::to_string(p.record) + ":" + std::to_string(p.offset);
}

// Paginates in steps of `budget` pages and checks every page against the
// CLI's list: its start by number, and the page that holds its start and
// its last byte. With a divisor, room is made for only a fraction of the
// page starts (one for `divisor` pages, at least one).
void checkAgainstCli(const std::string& book, const Layout& layout, int32_t divisor,
                     int32_t budget) {
    const std::vector<CliPage> expected = cliPages(book, layout);
    ASSERT_FALSE(expected.empty());
    const int32_t capacity =
        divisor > 0 ? std::max<int32_t>(1, static_cast<int32_t>(expected.size()) / divisor)
                    : pageMarkCapacity;
    Pagination pagination(capacity);
    ASSERT_TRUE(startPagination(pagination, book, settingsFor(layout), &patterns(), nullptr,
                                &lineBreaks()));
    FixedMetricsSurface surface(layout.view);
    int32_t steps = 0;
    PaginationStatus status = PaginationStatus::Running;
    while (status == PaginationStatus::Running && steps < 100000) {
        status = paginate(pagination, surface, budget);
        ++steps;
    }
    ASSERT_EQ(status, PaginationStatus::Done);
    EXPECT_EQ(pagination.percentDone(), 100);
    ASSERT_EQ(pagination.pageCount(), static_cast<int32_t>(expected.size()));
    for (int32_t n = 1; n <= pagination.pageCount(); ++n) {
        const CliPage& page = expected[static_cast<std::size_t>(n - 1)];
        PageMark mark;
        ASSERT_TRUE(pageMarkOf(pagination, surface, n, mark));
        EXPECT_EQ(text(mark.start), text(page.start)) << "page " << n;
        EXPECT_EQ(pageHolding(pagination, surface, page.start), n) << "start of page " << n;
        if (page.end.offset > 0) {
            const BookPosition lastByte{page.end.record, page.end.offset - 1};
            if (isBefore(page.start, lastByte)) {
                EXPECT_EQ(pageHolding(pagination, surface, lastByte), n)
                    << "last byte of page " << n;
            }
        }
    }
    PageMark none;
    EXPECT_FALSE(pageMarkOf(pagination, surface, 0, none));
    EXPECT_FALSE(pageMarkOf(pagination, surface, pagination.pageCount() + 1, none));
    EXPECT_EQ(pageHolding(pagination, surface, BookPosition{0, 0}), 1);
    EXPECT_EQ(pageHolding(pagination, surface, BookPosition{1 << 20, 0}), pagination.pageCount());
}

TEST(Pagination, EveryBookGivesThePagesTheCliPrints) {
    for (const JsonValue& book : manifestBooks().items) {
        for (const Layout& layout : layouts) {
            SCOPED_TRACE(book["file"].text + " " + std::to_string(layout.view.width) + "x" +
                         std::to_string(layout.view.height) + " size " +
                         std::to_string(layout.fontSize) + " columns " +
                         std::to_string(layout.columns) + " " +
                         std::string(typesettingName(layout.typesetting)));
            checkAgainstCli(dataPath(book["file"].text), layout, 0, 1000);
        }
    }
}

// With room for a few starts only, the list is halved again and again; the
// pages found between kept starts are the same, whatever the step size.
TEST(Pagination, AFullListKeepsEverySecondStartAndStillFindsEveryPage) {
    struct Case {
        const char* file;
        int32_t divisor;
        int32_t budget;
    };
    const Case cases[] = {
        {"plain/grep_sed_t2p.pdb", 5, 3},
        {"html/ed_conv_stored.prc", 3, 1},
        {"images/nettle_pictures.prc", 1000, 2},
        {"plain/gpl3_crlf_t2p_keep.pdb", 7, 7},
    };
    for (const Case& c : cases) {
        for (const Layout& layout : layouts) {
            SCOPED_TRACE(std::string(c.file) + " one start kept for " + std::to_string(c.divisor) +
                         " pages, " + std::string(typesettingName(layout.typesetting)));
            checkAgainstCli(dataPath(c.file), layout, c.divisor, c.budget);
        }
    }
}

TEST(Pagination, HalvingDoublesTheStrideAndKeepsTheCountExact) {
    Pagination pagination(4);
    ASSERT_TRUE(
        startPagination(pagination, dataPath("plain/gpl3_t2p.pdb"), settingsFor(layouts[1])));
    FixedMetricsSurface surface(layouts[1].view);
    ASSERT_EQ(paginate(pagination, surface, 100000), PaginationStatus::Done);
    const int32_t pages = pagination.pageCount();
    ASSERT_GT(pages, 16);
    // The smallest power of two that keeps ceil(pages / stride) starts in 4.
    int32_t stride = 1;
    while ((pages + stride - 1) / stride > 4) {
        stride *= 2;
    }
    EXPECT_EQ(pagination.stride(), stride);
}

TEST(Pagination, ACancelStopsBetweenPagesAndTheRunCanGoOn) {
    const std::string book = dataPath("plain/grep_sed_conv.pdb");
    const Layout& layout = layouts[0];
    const std::vector<CliPage> expected = cliPages(book, layout);
    ASSERT_GT(expected.size(), 20u);
    Pagination pagination;
    ASSERT_TRUE(startPagination(pagination, book, settingsFor(layout), &patterns(), nullptr,
                                &lineBreaks()));
    FixedMetricsSurface surface(layout.view);
    std::atomic<bool> cancel{false};
    EXPECT_EQ(paginate(pagination, surface, 10, &cancel), PaginationStatus::Running);
    EXPECT_EQ(pagination.pageCount(), 10);
    const int32_t percent = pagination.percentDone();
    EXPECT_GT(percent, 0);
    EXPECT_LT(percent, 100);
    cancel = true;
    EXPECT_EQ(paginate(pagination, surface, 10, &cancel), PaginationStatus::Cancelled);
    EXPECT_EQ(pagination.pageCount(), 10);
    cancel = false;
    EXPECT_EQ(paginate(pagination, surface, 100000, &cancel), PaginationStatus::Done);
    EXPECT_EQ(pagination.pageCount(), static_cast<int32_t>(expected.size()));
    // Starting again forgets the first run.
    ASSERT_TRUE(startPagination(pagination, book, settingsFor(layouts[1])));
    EXPECT_EQ(pagination.pageCount(), 0);
    EXPECT_EQ(pagination.status(), PaginationStatus::Running);
}

TEST(Pagination, WhatIsNotABookFailsAndNothingIsWrittenNextToABook) {
    test::TempFolder folder;
    const std::string notABook = folder.write("notes.pdb", std::vector<uint8_t>(100, 'x'));
    Pagination pagination;
    FixedMetricsSurface surface({800, 600});
    for (const std::string& path :
         {notABook, folder.file("missing.pdb"), folder.file("notes.txt")}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(startPagination(pagination, path, settingsFor(layouts[0])));
        EXPECT_EQ(pagination.status(), PaginationStatus::Failed);
        EXPECT_EQ(paginate(pagination, surface, 10), PaginationStatus::Failed);
        EXPECT_EQ(pageHolding(pagination, surface, BookPosition{0, 0}), 0);
    }

    const std::string book =
        folder.write("gpl.pdb", test::readFileBytes(dataPath("plain/gpl3_t2p.pdb")));
    ASSERT_TRUE(startPagination(pagination, book, settingsFor(layouts[0])));
    EXPECT_EQ(paginate(pagination, surface, 100000), PaginationStatus::Done);
    ASSERT_TRUE(startPagination(pagination, book, settingsFor(layouts[1])));
    EXPECT_EQ(paginate(pagination, surface, 3), PaginationStatus::Running);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"gpl.pdb", "notes.pdb"}));
}

// The reader's own settings are what the pages are laid out in.
TEST(Pagination, SettingsComeFromTheReadersState) {
    auto reader = makeReaderState();
    reader->fontName.assign("Fixed");
    reader->fontSize = 18;
    reader->columnCount = 2;
    reader->joinLines = 0;
    reader->charsetCode = 100;
    setTypesetting(*reader, flagsFor(Typesetting::Refined));
    reader->hyphenationMode = HyphenationMode::Chosen;
    reader->chosenLanguage.assign("de");
    const PaginationSettings settings = paginationSettingsOf(*reader, Size{500, 400});
    EXPECT_EQ(settings.view.width, 500);
    EXPECT_EQ(settings.view.height, 400);
    EXPECT_EQ(settings.fontName.view(), "Fixed");
    EXPECT_EQ(settings.fontSize, 18);
    EXPECT_EQ(settings.columnCount, 2);
    EXPECT_EQ(settings.joinLines, 0);
    EXPECT_EQ(settings.charsetCode, 100);
    EXPECT_EQ(settings.typesetting, flagsFor(Typesetting::Refined));
    EXPECT_EQ(settings.hyphenationMode, HyphenationMode::Chosen);
    EXPECT_EQ(settings.chosenLanguage.view(), "de");
}

} // namespace
} // namespace palmleaf
