// palmleaf-cli render (built with Qt): draws a page of the view's size and
// writes the state file only when asked; goes to a page by its exact number
// or by the estimate; its usage and errors.

#include "support/run_command.hpp"
#include "support/temp_folder.hpp"
#include "support/test_data.hpp"
#include "usage_cases.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace palmleaf::test;

TEST(CliRender, UsageAndErrors) {
    TempFolder folder;
    const std::string notABook = folder.write("notes.pdb", std::vector<uint8_t>(100, 'x'));
    expectUsageAndErrors({
        {{"render", "--help"}, 0},
        {{"render", dataPath("plain/bsd_t2p.pdb")}, 2}, // no -o
        {{"render", dataPath("plain/bsd_t2p.pdb"), "-o", folder.file("p.png"), "--page", "2",
          "--position", "0:5"},
         2},
        {{"render", dataPath("plain/bsd_t2p.pdb"), "-o", folder.file("p.png"), "--page", "2",
          "--near-page", "2"},
         2},
        {{"render", dataPath("plain/bsd_t2p.pdb"), "-o", folder.file("p.png"), "--near-page", "0"},
         2},
        {{"render", dataPath("plain/bsd_t2p.pdb"), "-o", folder.file("p.png"), "--colours", "blue"},
         2},
        {{"render", notABook, "-o", folder.file("p.png")}, 1},
        {{"render", dataPath("plain/bsd_t2p.pdb"), "-o", folder.file("p.png"), "--page", "900"}, 1},
        {{"render", dataPath("plain/bsd_t2p.pdb"), "-o", folder.file("p.png"), "--near-page",
          "900"},
         1},
        {{"render", dataPath("plain/bsd_t2p.pdb"), "-o", folder.file("p.png"), "--position", "5:0"},
         1},
    });
}

TEST(CliRender, DrawsThePageOfTheViewAndKeepsStateOnlyWhenAsked) {
    TempFolder folder;
    const std::string book = folder.write("gpl.pdb", readFileBytes(dataPath("plain/gpl3_t2p.pdb")));
    const std::string png = folder.file("page.png");
    const std::string state = folder.file("gpl.qvn");

    CommandResult first = runCli({"render", book, "-o", png, "--size", "400x300"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out.rfind("page 1 0:0 ", 0), 0u) << first.out;
    const std::vector<uint8_t> image = readFileBytes(png);
    ASSERT_GT(image.size(), 24u);
    EXPECT_EQ(std::string(image.begin() + 1, image.begin() + 4), "PNG");
    const auto be32 = [&image](std::size_t at) {
        return image[at] << 24 | image[at + 1] << 16 | image[at + 2] << 8 | image[at + 3];
    };
    EXPECT_EQ(be32(16), 400); // IHDR width and height
    EXPECT_EQ(be32(20), 300);
    EXPECT_FALSE(std::filesystem::exists(state)); // nothing written without --save-state

    // Three pages on, kept; the next render opens there.
    CommandResult turned =
        runCli({"render", book, "-o", png, "--size", "400x300", "--turn", "3", "--save-state"});
    ASSERT_EQ(turned.exitCode, 0) << turned.err;
    EXPECT_EQ(turned.out.rfind("page 4 ", 0), 0u) << turned.out;
    ASSERT_TRUE(std::filesystem::exists(state));
    CommandResult reopened = runCli({"render", book, "-o", png, "--size", "400x300"});
    ASSERT_EQ(reopened.exitCode, 0) << reopened.err;
    EXPECT_EQ(reopened.out, turned.out);
    // Turning back three pages from there returns to the first page.
    CommandResult back = runCli({"render", book, "-o", png, "--size", "400x300", "--turn", "-3"});
    ASSERT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(back.out, first.out);
    // --from-start ignores the kept page.
    CommandResult fresh = runCli({"render", book, "-o", png, "--size", "400x300", "--from-start"});
    EXPECT_EQ(fresh.out, first.out);

    // Go to page 3 as the dialog does before the pages are counted (where
    // the page estimate of the 800 x 600 view begins to call it 3: 3 x 2261
    // bytes in, near 1:2687), and to a position; the fixed metrics too.
    CommandResult page3 = runCli({"render", book, "-o", png, "--from-start", "--near-page", "3"});
    ASSERT_EQ(page3.exitCode, 0) << page3.err;
    EXPECT_EQ(page3.out.rfind("page 3 1:26", 0), 0u) << page3.out;
    CommandResult at = runCli(
        {"render", book, "-o", png, "--from-start", "--position", "2:0", "--metrics", "fixed"});
    ASSERT_EQ(at.exitCode, 0) << at.err;
    EXPECT_EQ(at.out.rfind("page ", 0), 0u);
    EXPECT_NE(at.out.find(" 2:0 "), std::string::npos) << at.out;
}

TEST(CliRender, OnlyTheCommandsThatDrawWithQtNeedItsModule) {
    // The program copied alone, without the module built beside it: text
    // still runs; render and Qt-measured pages fail and say why.
    TempFolder folder;
    const std::string program = folder.file("palmleaf-cli");
    std::filesystem::copy_file(PALMLEAF_CLI, program);
    const std::string book = dataPath("plain/bsd_t2p.pdb");
    const CommandResult text = runProgram(program, {"text", book});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out, runCli({"text", book}).out);
    EXPECT_EQ(runProgram(program, {"pages", book, "--metrics", "fixed"}).exitCode, 0);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"render", book, "-o", folder.file("p.png")},
          std::vector<std::string>{"pages", book, "--metrics", "qt"}}) {
        SCOPED_TRACE(arguments.front());
        const CommandResult result = runProgram(program, arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("Qt module cannot be loaded"), std::string::npos) << result.err;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file("p.png")));
}

namespace {

// The lines "page N START END" that `pages` prints, one a page.
std::vector<std::string> pageLines(const std::string& book,
                                   const std::vector<std::string>& layout) {
    std::vector<std::string> arguments{"pages", book};
    arguments.insert(arguments.end(), layout.begin(), layout.end());
    const CommandResult pages = runCli(arguments);
    EXPECT_EQ(pages.exitCode, 0) << pages.err;
    std::vector<std::string> lines;
    std::istringstream in(pages.out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("page ", 0) == 0) {
            lines.push_back(line + "\n");
        }
    }
    return lines;
}

CommandResult renderPage(const std::string& book, const std::vector<std::string>& layout,
                         const std::vector<std::string>& more, const std::string& png) {
    std::vector<std::string> arguments{"render", book, "-o", png};
    arguments.insert(arguments.end(), layout.begin(), layout.end());
    arguments.insert(arguments.end(), more.begin(), more.end());
    return runCli(arguments);
}

} // namespace

// --page N lands on the page `pages` calls N for the same layout (the page
// estimate puts most page numbers elsewhere, and accepts numbers past the
// last page), in either typesetting and with either metrics; turns from it
// walk those pages, and a number past the last page is refused.
TEST(CliRender, PageNumbersAreThoseOfPages) {
    TempFolder folder;
    const std::string png = folder.file("page.png");
    struct Case {
        const char* book;
        std::vector<std::string> layout;
    };
    const Case cases[] = {
        {"plain/gpl3_t2p.pdb", {"--typesetting", "classic"}},
        {"html/gzip_conv.prc", {"--typesetting", "refined", "--size", "400x300"}},
        {"mobi/optipng_guide_kf7.mobi",
         {"--typesetting", "refined", "--size", "600x400", "--font-size", "14", "--columns", "2"}},
        {"images/nettle_pictures.prc",
         {"--typesetting", "classic", "--metrics", "fixed", "--font-size", "16"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.book + (" " + c.layout[1] + " " + c.layout.back()));
        const std::string book = dataPath(c.book);
        const std::vector<std::string> pages = pageLines(book, c.layout);
        ASSERT_GE(pages.size(), 3u);
        const int count = static_cast<int>(pages.size());
        for (int n = 1; n <= count; ++n) {
            const CommandResult shown =
                renderPage(book, c.layout, {"--from-start", "--page", std::to_string(n)}, png);
            ASSERT_EQ(shown.exitCode, 0) << shown.err;
            EXPECT_EQ(shown.out, pages[static_cast<std::size_t>(n - 1)]) << "page " << n;
        }
        const CommandResult forward =
            renderPage(book, c.layout, {"--from-start", "--page", "2", "--turn", "1"}, png);
        EXPECT_EQ(forward.out, pages[2]);
        const CommandResult back = renderPage(
            book, c.layout, {"--from-start", "--page", std::to_string(count), "--turn", "-2"}, png);
        EXPECT_EQ(back.out, pages[static_cast<std::size_t>(count - 3)]);
        const CommandResult past =
            renderPage(book, c.layout, {"--from-start", "--page", std::to_string(count + 1)}, png);
        EXPECT_EQ(past.exitCode, 1);
        EXPECT_NE(past.err.find("past the last page, " + std::to_string(count)), std::string::npos)
            << past.err;
    }
}

// Opened where its state file left it, in the font and columns it gave:
// --page N is still the page `pages` calls N in that layout, the page
// shown included (its estimated number may already read N).
TEST(CliRender, PageNumbersFromASavedPlace) {
    TempFolder folder;
    const std::string book = folder.write("gpl.pdb", readFileBytes(dataPath("plain/gpl3_t2p.pdb")));
    const std::string png = folder.file("page.png");
    const std::vector<std::string> layout{"--typesetting", "refined", "--font-size", "16",
                                          "--columns",     "2"};
    const std::vector<std::string> pages = pageLines(book, layout);
    ASSERT_GE(pages.size(), 6u);
    const CommandResult saved =
        renderPage(book, layout, {"--from-start", "--near-page", "4", "--save-state"}, png);
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    ASSERT_EQ(saved.out.rfind("page 4 ", 0), 0u) << saved.out;
    for (const int n : {4, 2, 6}) {
        const CommandResult shown =
            renderPage(book, {"--typesetting", "refined"}, {"--page", std::to_string(n)}, png);
        ASSERT_EQ(shown.exitCode, 0) << shown.err;
        EXPECT_EQ(shown.out, pages[static_cast<std::size_t>(n - 1)]) << "page " << n;
    }
}
