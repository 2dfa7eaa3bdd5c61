// palmleaf-cli pages over the real books of tests/data, laid out with the
// default metrics (QtSurface offscreen where Qt is built) and with the
// fixed metrics: paging forward through a whole book shows every word
// once, in order, and turning back from the last page ends on page 1.

#include "support/book_builder.hpp"
#include "support/json_reader.hpp"
#include "support/run_command.hpp"
#include "support/temp_folder.hpp"
#include "support/test_data.hpp"
#include "usage_cases.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

using namespace palmleaf::test;

namespace {

// Checks how whole books are divided into pages and lines by reading the output of the pages
// command. Positions arrive as pairs of record and offset and are turned into one byte count, 4096
// to a record, so that [1, 100] becomes 4196 and places can be compared across records. The paging
// tests take the words from the tokens command as the reference and walk the drawn words along
// them. The line tests pack a small HTML text into a book first and lay it out with the fixed
// metrics, where widths can be computed from byte counts. Helpers that use ASSERT_ return void and
// hand back results through a reference.
long long linear(const JsonValue& position) {
    return position[0].integer() * 4096 + position[1].integer();
}

// The words of the book as the reader scans them from the body start.
struct ScannedText {
    std::string bytes;            // the words one after another, blanks left out
    std::set<std::size_t> spares; // places where one byte more may stand on the page
};

// Builds the reference for compareWords from the tokens output, which is one JSON object a line.
// Blanks are dropped because the pages may group the same bytes into words differently.
ScannedText scannedWords(const std::string& book) {
    const CommandResult result = runCli({"tokens", "--json", book});
    // ASSERT_ cannot be used in a function that returns a value, so a failed run is recorded here
    // and the function goes on with whatever was printed.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    ScannedText text;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
        JsonValue token;
        if (!parseJson(line, token) || token["kind"].text != "word") {
            continue;
        }
        for (char c : token["text"].text) {
            if (c != ' ') {
                text.bytes += c;
            }
        }
        // A word longer than a token holds loses its 151st byte to the scan;
        // a line that divides such a word reads it again and shows it.
        if (token["text"].text.size() == 150) {
            // The place is the size after the word was added: a book that opens with a word of 150
            // bytes gets the spare 150, just where the lost byte would stand.
            text.spares.insert(text.bytes.size());
        }
    }
    return text;
}

// Walks the drawn words along the scanned text. A word ending in "-" may be
// the front part of a divided word, its hyphen added by the division.
// Empty when they agree; otherwise where they part.
std::string compareWords(const ScannedText& text, const std::vector<std::string>& drawn) {
    std::size_t pos = 0;
    std::set<std::size_t> sparesUsed;
    // Tries to lay word along the text from at. A byte that differs from the text is accepted once
    // at a spare place, without moving at: with text abcd and a spare at 2, the drawn word abXcd
    // fits. On failure the spares are given back but at stays where it stopped, so the caller must
    // set it again before another try.
    auto matches = [&](std::string_view word, std::size_t& at) {
        const std::set<std::size_t> usedBefore = sparesUsed;
        for (char c : word) {
            if (at < text.bytes.size() && text.bytes[at] == c) {
                ++at;
            } else if (text.spares.count(at) && !sparesUsed.count(at)) {
                sparesUsed.insert(at);
            } else {
                sparesUsed = usedBefore;
                return false;
            }
        }
        return true;
    };
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        const std::string& word = drawn[k];
        std::size_t at = pos;
        // The whole word is tried first, so that a hyphen standing in the text is matched as a
        // byte of it. Only when that fails is a final hyphen taken as added: pa- against paper
        // fails whole, then fits as pa, and the next drawn word goes on at per.
        if (matches(word, at)) {
            pos = at;
            continue;
        }
        at = pos;
        // A lone hyphen is not shortened, since the empty word left over would match anywhere.
        if (word.size() > 1 && word.back() == '-' &&
            matches(std::string_view(word).substr(0, word.size() - 1), at)) {
            pos = at;
            continue;
        }
        return "drawn word " + std::to_string(k) + " '" + word + "' where the text has '" +
               text.bytes.substr(pos, 40) + "'";
    }
    // Drawn words that all fit may still stop too soon; text left over means the last page does
    // not reach the end of the book.
    if (pos != text.bytes.size()) {
        return "the pages end before '" + text.bytes.substr(pos, 40) + "'";
    }
    return {};
}

// Pages one book forward and backward with the given layout options, which go between the fixed
// options and the path. A failed ASSERT_ leaves just this function, so the caller's loop goes on
// to the next book.
void checkPaging(const JsonValue& book, const std::vector<std::string>& layout) {
    const std::string path = dataPath(book["file"].text);
    // Classic is named outright because pages sets refined by default, and refined draws words
    // that the token scan does not give.
    std::vector<std::string> arguments{"pages",      "--json",        "--words",
                                       "--backward", "--typesetting", "classic"};
    arguments.insert(arguments.end(), layout.begin(), layout.end());
    arguments.push_back(path);
    const CommandResult result = runCli(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    JsonValue out;
    ASSERT_TRUE(parseJson(result.out, out)) << result.out.substr(0, 200);
    const JsonValue& pages = out["pages"];
    // The checks below read pages[0], so an empty list has to stop the test here.
    ASSERT_GE(pages.size(), 1u);
    ASSERT_EQ(out["count"].integer(), static_cast<long long>(pages.size()));

    const JsonValue& bodyStart = book["html"]["body_start_offset"];
    // A book whose manifest entry has no body start is expected to begin at byte 0.
    EXPECT_EQ(linear(pages[0]["start"]), bodyStart.isNull() ? 0 : bodyStart.integer());
    std::vector<std::string> drawn;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const JsonValue& page = pages[i];
        EXPECT_EQ(page["number"].integer(), static_cast<long long>(i + 1));
        // A page that ended where it starts would never get the reader forward.
        EXPECT_GT(linear(page["end"]), linear(page["start"])) << "page " << i + 1;
        EXPECT_FALSE(page["words"].items.empty()) << "page " << i + 1 << " shows no word";
        if (i > 0) {
            // Equal places rule out both a gap and an overlap between neighbouring pages.
            EXPECT_EQ(linear(page["start"]), linear(pages[i - 1]["end"])) << "page " << i + 1;
        }
        for (const JsonValue& word : page["words"].items) {
            drawn.push_back(word.text);
        }
    }
    // Positions that join up do not prove that the text between them was drawn, so the words
    // themselves are compared as well.
    EXPECT_EQ(compareWords(scannedWords(path), drawn), "");

    const JsonValue& backward = out["backward"];
    ASSERT_EQ(backward.kind, JsonValue::Kind::Array);
    // With one page there is nothing to turn back to. Returning here also keeps backward.size() -
    // 1 below from wrapping round on an empty list.
    if (pages.size() == 1) {
        EXPECT_EQ(backward.size(), 0u);
        return;
    }
    ASSERT_GE(backward.size(), 1u);
    // Each turn back must land strictly earlier. The pages on the way need not be those of the
    // forward run; what counts is that the last one is page 1 with the same start.
    for (std::size_t i = 1; i < backward.size(); ++i) {
        EXPECT_LT(linear(backward[i]["start"]), linear(backward[i - 1]["start"]));
    }
    EXPECT_EQ(backward[backward.size() - 1]["number"].integer(), 1);
    EXPECT_EQ(linear(backward[backward.size() - 1]["start"]), linear(pages[0]["start"]));
}

} // namespace

TEST(CliPages, EveryBookPagesForwardWithoutLosingOrRepeatingAWordAndBackToPageOne) {
    for (const JsonValue& book : manifestBooks().items) {
        SCOPED_TRACE(book["file"].text);
        checkPaging(book, {});
    }
}

TEST(CliPages, OtherLayoutsKeepEveryWordToo) {
    const std::vector<std::vector<std::string>> layouts = {
        {"--metrics", "fixed"},
        {"--columns", "3", "--font-size", "14"},
        {"--metrics", "fixed", "--size", "300x200", "--font-size", "22", "--columns", "2"},
    };
    // The names must be spelled as in the manifest, because the loop below finds the book's entry
    // by comparing them, and checkPaging needs that entry for the body start.
    for (const char* file : {"plain/gpl3_t2p.pdb", "plain/libxcrypt_readme_t2p.pdb",
                             "html/gzip_conv.prc", "images/nettle_pictures.prc"}) {
        for (const JsonValue& book : manifestBooks().items) {
            if (book["file"].text != file) {
                continue;
            }
            for (const auto& layout : layouts) {
                SCOPED_TRACE(std::string(file) + " " + layout[1]);
                checkPaging(book, layout);
            }
        }
    }
}

TEST(CliPages, TextOutputIsOnePageALineThenTheCount) {
    const CommandResult result =
        runCli({"pages", "--metrics", "fixed", dataPath("plain/sed_intro_conv.pdb")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::istringstream lines(result.out);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) {
        all.push_back(line);
    }
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0].rfind("page 1 0:0 ", 0), 0u) << all[0];
    // The last line is the count itself, so the pages are one fewer than the lines.
    EXPECT_EQ(all.back(), "pages: " + std::to_string(all.size() - 1));
}

TEST(CliPages, UsageAndErrors) {
    TempFolder folder;
    const std::string notABook = folder.write("notes.pdb", std::vector<uint8_t>(100, 'x'));
    // Status 2 stands for a command line that cannot be carried out, such as four columns or a
    // size without a height, and status 1 for a book that cannot be opened. The 100 bytes of x
    // carry the name notes.pdb, but the content decides.
    expectUsageAndErrors({
        {{"pages", "--help"}, 0},
        {{"pages"}, 2},
        {{"pages", "--columns", "4", dataPath("plain/bsd_t2p.pdb")}, 2},
        {{"pages", "--size", "800", dataPath("plain/bsd_t2p.pdb")}, 2},
        {{"pages", "--bogus", dataPath("plain/bsd_t2p.pdb")}, 2},
        {{"pages", notABook, "--turn-back-check"}, 1},
        {{"pages", notABook}, 1},
        {{"pages", folder.file("missing.pdb")}, 1},
    });
}

TEST(CliPages, EveryBookPagesUnderTheRefinedTypesettingToo) {
    // Refined draws other words (numbers, kept characters, tables as grids,
    // touching words as one), so only the pages are checked: they follow
    // each other from the body start to the end, each shows words, and
    // turning back from the last reaches page one.
    for (const JsonValue& book : manifestBooks().items) {
        SCOPED_TRACE(book["file"].text);
        const CommandResult result =
            runCli({"pages", "--json", "--words", "--backward", "--typesetting", "refined",
                    dataPath(book["file"].text)});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        JsonValue out;
        ASSERT_TRUE(parseJson(result.out, out)) << result.out.substr(0, 200);
        const JsonValue& pages = out["pages"];
        ASSERT_GE(pages.size(), 1u);
        const JsonValue& bodyStart = book["html"]["body_start_offset"];
        EXPECT_EQ(linear(pages[0]["start"]), bodyStart.isNull() ? 0 : bodyStart.integer());
        for (std::size_t i = 0; i < pages.size(); ++i) {
            EXPECT_GT(linear(pages[i]["end"]), linear(pages[i]["start"])) << "page " << i + 1;
            if (i > 0) {
                EXPECT_EQ(linear(pages[i]["start"]), linear(pages[i - 1]["end"]));
            }
        }
        const JsonValue& backward = out["backward"];
        // A book of one page has no page to turn back to, and backward.size() - 1 needs at least
        // one entry.
        if (pages.size() > 1) {
            ASSERT_GE(backward.size(), 1u);
            EXPECT_EQ(linear(backward[backward.size() - 1]["start"]), linear(pages[0]["start"]));
        }
    }
}

TEST(CliPages, RefinedWordsWrittenTouchingAreOneWord) {
    TempFolder folder;
    // The comma, the brackets and the full stop touch their neighbours with only a tag between
    // them. Classic draws each piece as a word of its own, refined joins what has no blank
    // between.
    const std::string html = "<html><body><p>This is <b>Bold</b>, and (<i>x</i>) "
                             "<a filepos=0000000001>link</a>.</p></body></html>";
    const std::string source = folder.write(
        "touch.html", std::span(reinterpret_cast<const uint8_t*>(html.data()), html.size()));
    const std::string book = folder.file("touch.prc");
    ASSERT_EQ(runCli({"pack", source, book}).exitCode, 0);
    const CommandResult classic =
        runCli({"pages", "--metrics", "fixed", "--words", "--typesetting", "classic", book});
    const CommandResult refined =
        runCli({"pages", "--metrics", "fixed", "--words", "--typesetting", "refined", book});
    // Refined is what pages sets when no typesetting is asked for.
    EXPECT_EQ(runCli({"pages", "--metrics", "fixed", "--words", book}).out, refined.out);
    EXPECT_NE(classic.out.find("This is Bold , and ( x ) link ."), std::string::npos)
        << classic.out;
    EXPECT_NE(refined.out.find("This is Bold, and (x) link."), std::string::npos) << refined.out;
    EXPECT_EQ(runCli({"pages", "--typesetting", "fancy", book}).exitCode, 2);
}

namespace {

// A book packed from html, and its pages with --lines as JSON.
struct LinedPages {
    TempFolder folder;
    JsonValue out;
};

// Packs html, lists its lines with the fixed metrics and leaves the parsed output in pages.out. A
// failed ASSERT_ ends this helper but not the test that called it, which then goes on with out as
// it stands.
void linedPages(const std::string& html, const std::vector<std::string>& layout,
                LinedPages& pages) {
    const std::string source = pages.folder.write(
        "lines.html", std::span(reinterpret_cast<const uint8_t*>(html.data()), html.size()));
    const std::string book = pages.folder.file("lines.prc");
    ASSERT_EQ(runCli({"pack", source, book}).exitCode, 0);
    std::vector<std::string> arguments{"pages", "--json", "--lines", "--metrics", "fixed"};
    arguments.insert(arguments.end(), layout.begin(), layout.end());
    arguments.push_back(book);
    const CommandResult result = runCli(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_TRUE(parseJson(result.out, pages.out)) << result.out.substr(0, 200);
}

// The lines in reading order through all pages, so a neighbour in the list may stand in the next
// column or on the next page. The pointers lead into out, which must outlive them and stay
// unchanged.
std::vector<const JsonValue*> allLines(const JsonValue& out) {
    std::vector<const JsonValue*> lines;
    for (const JsonValue& page : out["pages"].items) {
        for (const JsonValue& line : page["lines"].items) {
            lines.push_back(&line);
        }
    }
    return lines;
}

long long nonBlankBytes(const std::string& text) {
    return static_cast<long long>(text.size()) - std::count(text.begin(), text.end(), ' ');
}

// Makes a paragraph of the given number of words and then last, which marks its end. Since 5 and 7
// share no factor, i * 5 % 7 goes 0, 5, 3, 1, 6, 4, 2 and uses all seven words before it repeats,
// so word lengths vary from line to line but stay the same from run to run.
std::string repeatedParagraph(const char* last, int words) {
    static const char* const vocabulary[] = {"a", "word", "of", "text", "longer", "by", "far"};
    std::string p = "<p>";
    for (int i = 0; i < words; ++i) {
        p += std::string(vocabulary[(i * 5) % 7]) + " ";
    }
    return p + last + "</p>";
}

} // namespace

TEST(CliPagesLines, JustifiedLinesFillTheColumnWithTheirWordsAndGaps) {
    // The fixed metrics draw every byte, a space included, spaceWidth wide:
    // a line's width is its bytes less its blanks, plus its gaps.
    // Every column of a page is listed; a paragraph's last line stays
    // inside its column too.
    const std::string html = "<html><body>" + repeatedParagraph("ENDONE.", 90) +
                             repeatedParagraph("ENDTWO.", 70) + "</body></html>";
    // The order within a layout matters: the trace below reads entries 1 and 3, and the expected
    // number of columns is entry 5.
    const std::vector<std::vector<std::string>> layouts = {
        {"--typesetting", "classic", "--size", "320x400"},
        {"--typesetting", "refined", "--size", "320x400"},
        {"--typesetting", "classic", "--size", "600x120", "--columns", "2"},
        {"--typesetting", "refined", "--size", "600x120", "--columns", "3"},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout[1] + " " + layout[3]);
        LinedPages pages;
        linedPages(html, layout, pages);
        int justified = 0;
        std::set<long long> columns;
        for (const JsonValue* line : allLines(pages.out)) {
            const JsonValue& l = *line;
            const std::string& text = l["text"].text;
            SCOPED_TRACE(text);
            const JsonValue& gaps = l["gaps"];
            long long gapSum = 0;
            // Starts at the line's left edge and moves to the end of each gap, so that gaps out of
            // order, overlapping or left of the line are caught.
            long long previousEnd = l["x"].integer();
            for (const JsonValue& gap : gaps.items) {
                EXPECT_GE(gap[0].integer(), previousEnd);
                EXPECT_GT(gap[1].integer(), 0);
                previousEnd = gap[0].integer() + gap[1].integer();
                gapSum += gap[1].integer();
            }
            EXPECT_EQ(static_cast<long long>(gaps.size()),
                      std::count(text.begin(), text.end(), ' '));
            // With a spaceWidth of 5 and one gap of 5, the line "One two" would be 6 * 5 + 5 = 35
            // wide. In a justified line the gaps differ from spaceWidth, which is why they are
            // summed and not multiplied.
            EXPECT_EQ(l["width"].integer(),
                      nonBlankBytes(text) * l["spaceWidth"].integer() + gapSum);
            EXPECT_GE(l["x"].integer(), l["columnX"].integer());
            EXPECT_LE(l["x"].integer() + l["width"].integer(),
                      l["columnX"].integer() + l["columnWidth"].integer());
            columns.insert(l["columnX"].integer());
            // A justified line must end exactly on the column's right edge; the check above lets
            // other lines stop short of it.
            if (l["justified"].boolean) {
                ++justified;
                EXPECT_FALSE(l["lastOfParagraph"].boolean);
                EXPECT_EQ(l["x"].integer() + l["width"].integer(),
                          l["columnX"].integer() + l["columnWidth"].integer());
            }
        }
        // Without this the checks on justified lines could pass because no line was justified.
        EXPECT_GE(justified, 10);
        // The layouts without --columns have four entries and are expected to show one column.
        const std::size_t columnCount = layout.size() > 4 ? std::stoul(layout[5]) : 1;
        EXPECT_EQ(columns.size(), columnCount);
    }
}

TEST(CliPagesLines, OnlyAParagraphsLastLineEndsItAndIsNotJustified) {
    const std::string html = "<html><body>" + repeatedParagraph("ENDONE.", 40) +
                             repeatedParagraph("ENDTWO.", 30) + "<p>Short.</p></body></html>";
    for (const char* typesetting : {"classic", "refined"}) {
        SCOPED_TRACE(typesetting);
        LinedPages pages;
        linedPages(html, {"--typesetting", typesetting, "--size", "320x600"}, pages);
        std::vector<std::string> ends;
        for (const JsonValue* line : allLines(pages.out)) {
            const std::string& text = (*line)["text"].text;
            // The long paragraphs are known by their closing word, which may follow others on the
            // line; the short one is a whole line by itself.
            const bool endsParagraph =
                text.ends_with("ENDONE.") || text.ends_with("ENDTWO.") || text == "Short.";
            EXPECT_EQ((*line)["lastOfParagraph"].boolean, endsParagraph) << text;
            if (endsParagraph) {
                EXPECT_FALSE((*line)["justified"].boolean) << text;
                ends.push_back(text);
            }
        }
        // One end for each of the three paragraphs, so an end that was lost or shown twice fails
        // here.
        ASSERT_EQ(ends.size(), 3u);
        EXPECT_EQ(ends[2], "Short.");
    }
}

TEST(CliPagesLines, ADividedWordEndsItsLineWithAHyphenAndGoesOnOnTheNext) {
    const std::string word = "incomprehensibilities";
    const std::string html = "<html><body><p>" + std::string("to be or not to be the ") + word +
                             " of it all and more of the " + word +
                             " again and again to the end</p></body></html>";
    for (const char* typesetting : {"classic", "refined"}) {
        SCOPED_TRACE(typesetting);
        LinedPages pages;
        linedPages(html, {"--typesetting", typesetting, "--size", "200x600"}, pages);
        const std::vector<const JsonValue*> lines = allLines(pages.out);
        int divided = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const JsonValue& l = *lines[i];
            const std::string& text = l["text"].text;
            // The text itself has no hyphen, so a line ending in one without the flag would mean a
            // division that was not reported.
            if (!l["hyphenated"].boolean) {
                EXPECT_FALSE(text.ends_with("-")) << text;
                continue;
            }
            ++divided;
            ASSERT_TRUE(text.ends_with("-")) << text;
            // A divided word needs a line to go on in, and the lines[i + 1] below relies on there
            // being one.
            ASSERT_LT(i + 1, lines.size());
            // On a line without a blank rfind gives npos, and npos + 1 wraps to 0, so the whole
            // line is taken as the front part.
            const std::string front = text.substr(text.rfind(' ') + 1);
            const std::string& next = (*lines[i + 1])["text"].text;
            const std::string back = next.substr(0, next.find(' '));
            // The front without its added hyphen and the back must give the long word again:
            // incompre- and hensibilities would do. The division of any other word fails here too.
            EXPECT_EQ(front.substr(0, front.size() - 1) + back, word) << text << " / " << next;
            EXPECT_FALSE(l["lastOfParagraph"].boolean);
        }
        EXPECT_GE(divided, 1);
    }
}

TEST(CliPagesLines, TextFormListsEachLineUnderItsPage) {
    LinedPages pages;
    const std::string html = "<html><body><p>One two three.</p><p>Four.</p></body></html>";
    // Packed here and not through linedPages, which asks for JSON; this test reads the plain form.
    const std::string source = pages.folder.write(
        "lines.html", std::span(reinterpret_cast<const uint8_t*>(html.data()), html.size()));
    const std::string book = pages.folder.file("lines.prc");
    ASSERT_EQ(runCli({"pack", source, book}).exitCode, 0);
    const CommandResult result = runCli({"pages", "--lines", "--metrics", "fixed", "--font-size",
                                         "10", "--typesetting", "refined", book});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::istringstream out(result.out);
    std::vector<std::string> all;
    for (std::string line; std::getline(out, line);) {
        all.push_back(line);
    }
    // One line for the page, one for each of the two paragraphs, and the count.
    ASSERT_EQ(all.size(), 4u) << result.out;
    EXPECT_EQ(all[0].rfind("page 1 ", 0), 0u);
    EXPECT_EQ(all[1].rfind("  line x=", 0), 0u);
    // Three words have two gaps, each one space of 5 wide. The line below has a single word, so
    // its list of gaps is empty.
    EXPECT_TRUE(all[1].ends_with(" last gaps=5,5 | One two three.")) << all[1];
    EXPECT_TRUE(all[2].ends_with(" last gaps= | Four.")) << all[2];
    EXPECT_EQ(all[3], "pages: 1");
}

TEST(CliPagesLines, AGridTableLongerThanThePageShowsEveryRowUnderItsHeading) {
    // Each row of a grid table is listed as a line of its cells' words.
    std::string html = "<html><body><p>Before the table.</p><table border=\"1\"><tr><th>No</th>"
                       "<th>Name</th><th>Amount</th></tr>";
    std::vector<std::string> names;
    for (int r = 1; r <= 60; ++r) {
        // The zero keeps all names three bytes long, r01 to r60, which the search for " name " at
        // index 3 and the cut to three bytes below depend on.
        names.push_back((r < 10 ? "r0" : "r") + std::to_string(r));
        html += "<tr><td>" + names.back() + "</td><td>name</td><td>" + std::to_string(r * 7) +
                ",00</td></tr>";
    }
    html += "</table><p>After the table.</p></body></html>";
    const std::vector<std::vector<std::string>> layouts = {
        {"--typesetting", "refined", "--size", "320x240", "--backward"},
        {"--typesetting", "refined", "--size", "600x200", "--columns", "2", "--backward"},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout[3]);
        LinedPages pages;
        linedPages(html, layout, pages);
        std::vector<std::string> rows;
        const JsonValue& forward = pages.out["pages"];
        for (const JsonValue& page : forward.items) {
            std::set<long long> headed; // columns whose first table line was the heading
            std::set<long long> seen;   // columns with a table line
            for (const JsonValue& line : page["lines"].items) {
                const std::string& text = line["text"].text;
                const long long column = line["columnX"].integer();
                if (text == "No Name Amount") {
                    // insert tells whether this is the column's first table line. A heading that
                    // came after rows would find the column already seen and would not count as
                    // standing above them.
                    if (seen.insert(column).second) {
                        headed.insert(column);
                    }
                } else if (text.size() > 3 && text[0] == 'r' && text.find(" name ") == 3) {
                    rows.push_back(text.substr(0, 3));
                    seen.insert(column);
                    EXPECT_TRUE(headed.count(column)) << "no heading above " << text;
                }
            }
        }
        // The same names in the same order: no row is lost at a page or column break, and none is
        // shown twice.
        EXPECT_EQ(rows, names);
        EXPECT_GT(forward.size(), 2u);
        // Turning back gives the pages turning forward gave.
        const JsonValue& backward = pages.out["backward"];
        // The list of pages turned back to starts with the one before the last, so it is one
        // shorter than the forward list.
        ASSERT_EQ(backward.size() + 1, forward.size());
        for (std::size_t i = 0; i < backward.size(); ++i) {
            // With five pages, backward[0] is forward[3] and backward[3] is forward[0].
            EXPECT_EQ(linear(backward[i]["start"]),
                      linear(forward[forward.size() - 2 - i]["start"]));
        }
    }
}

TEST(CliPagesLines, RefinedCutsAnAddressAfterItsSeparatorsWithoutAHyphen) {
    const std::string address = "https://www.example.org/documents/reading/line-breaking.html";
    const std::string html = "<html><body><p>The rules are written down at " + address +
                             " and in the notes that come with the reader.</p></body></html>";
    LinedPages pages;
    linedPages(html, {"--typesetting", "refined", "--size", "260x600"}, pages);
    const std::vector<const JsonValue*> lines = allLines(pages.out);
    // The address is laid out over its lines as written: each cut is after
    // a "/", "." or "-" of it, and no hyphen is added.
    std::string joined;
    int cuts = 0;
    for (const JsonValue* line : lines) {
        const std::string& text = (*line)["text"].text;
        // Until the address has begun, a line is searched for its start; after that each line must
        // continue it from its first byte.
        const std::size_t from = joined.empty() ? text.find("https:") : 0;
        if (from == std::string::npos) {
            continue;
        }
        // Where no blank follows, the length worked out from npos is far too large, and substr
        // stops at the end of the line.
        const std::string part = text.substr(from, text.find(' ', from) - from);
        joined += part;
        // Leaves before the cut is counted, because the last part ends with the address and not at
        // a separator.
        if (joined == address) {
            break;
        }
        ++cuts;
        EXPECT_TRUE(part.ends_with("/") || part.ends_with(".") || part.ends_with("-")) << part;
        // What has been joined must stay a beginning of the address, so a hyphen added at a cut
        // shows up at once.
        EXPECT_TRUE(address.starts_with(joined)) << joined;
    }
    EXPECT_EQ(joined, address);
    EXPECT_GE(cuts, 1);
}

TEST(CliPagesLines, NoRefinedLineOfTheChineseBookBeginsWithAClosingMark) {
    const std::string closing = "、。，．：；！？）」』】”’";
    // Two widths break the text at different places and so put different characters at the start
    // of lines.
    for (const char* size : {"800x600", "347x500"}) {
        const CommandResult result =
            runCli({"pages", "--json", "--lines", "--typesetting", "refined", "--size", size,
                    dataPath("charset/apropos_zh_cn_utf8.pdb")});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        JsonValue out;
        ASSERT_TRUE(parseJson(result.out, out));
        const std::vector<const JsonValue*> lines = allLines(out);
        // Makes sure there are enough lines for the check to mean something.
        EXPECT_GT(lines.size(), 50u);
        for (const JsonValue* line : lines) {
            const std::string& text = (*line)["text"].text;
            // Each closing mark is three bytes in UTF-8.
            for (std::size_t k = 0; k < closing.size(); k += 3) {
                EXPECT_FALSE(text.starts_with(closing.substr(k, 3))) << size << ": " << text;
            }
        }
    }
}

TEST(CliPagesLines, RefinedSpacesAHeadingWithItsOwnFontsSpace) {
    LinedPages pages;
    linedPages("<html><body><h1>Big heading words</h1><p>body words</p></body></html>",
               {"--typesetting", "refined"}, pages);
    const std::vector<const JsonValue*> lines = allLines(pages.out);
    // The heading and the body must each fit on one line, since lines[0] and lines[1] are taken
    // for them below.
    ASSERT_EQ(lines.size(), 2u);
    const JsonValue& heading = *lines[0];
    EXPECT_GT(heading["spaceWidth"].integer(), (*lines[1])["spaceWidth"].integer());
    ASSERT_EQ(heading["gaps"].size(), 2u);
    for (const JsonValue& gap : heading["gaps"].items) {
        // The line is not justified, so its gaps are plain spaces, and they must have the width of
        // the heading's larger font and not that of the body text.
        EXPECT_EQ(gap[1].integer(), heading["spaceWidth"].integer());
    }
}

// The turn-back check names, for every turn that does not give the exact
// page before, the pages that `pages` lists, and its counts add up.
TEST(CliPages, TurnBackCheckComparesEachTurnWithThePagesTurningForwardShows) {
    const std::string book = dataPath("html/gzip_conv.prc");
    for (const char* typesetting : {"classic", "refined"}) {
        SCOPED_TRACE(typesetting);
        const std::vector<std::string> layout = {
            "--typesetting", typesetting,   "--metrics", "fixed",     "--size",
            "300x200",       "--font-size", "22",        "--columns", "2"};
        std::vector<std::string> line = {"pages", "--json"};
        line.insert(line.end(), layout.begin(), layout.end());
        line.push_back(book);
        JsonValue pages;
        const CommandResult listed = runCli(line);
        ASSERT_EQ(listed.exitCode, 0) << listed.err;
        ASSERT_TRUE(parseJson(listed.out, pages));
        // Put right after the command name, leaving all else alike, so that both runs lay the book
        // out the same way and their pages can be compared.
        line.insert(line.begin() + 1, "--turn-back-check");
        JsonValue check;
        const CommandResult checked = runCli(line);
        ASSERT_EQ(checked.exitCode, 0) << checked.err;
        ASSERT_TRUE(parseJson(checked.out, check)) << checked.out;

        const std::vector<JsonValue>& list = pages["pages"].items;
        ASSERT_GT(list.size(), 20u);
        EXPECT_EQ(check["pages"].integer(), static_cast<long long>(list.size()));
        // There is a turn back from every page but the first.
        EXPECT_EQ(check["turns"].integer(), static_cast<long long>(list.size()) - 1);
        const std::vector<JsonValue>& cases = check["cases"].items;
        // The book and layout must give at least one inexact turn under both typesettings, or the
        // loop below would check nothing.
        ASSERT_FALSE(cases.empty());
        EXPECT_EQ(check["samePage"].integer() + static_cast<long long>(cases.size()),
                  check["turns"].integer());
        long long repeating[3] = {0, 0, 0};
        long long skipping = 0;
        long long fewer = 0;
        long long fewerLines = 0;
        for (const JsonValue& turn : cases) {
            const long long from = turn["from"].integer();
            ASSERT_GE(from, 2);
            ASSERT_LE(from, static_cast<long long>(list.size()));
            // from is the number, counted from 1, of the page turned back from. The page before it
            // has number from - 1 and index from - 2: from 2 leads to list[0].
            const JsonValue& before = list[static_cast<std::size_t>(from - 2)];
            EXPECT_EQ(linear(turn["exactStart"]), linear(before["start"]));
            EXPECT_EQ(linear(turn["exactEnd"]), linear(before["end"]));
            EXPECT_TRUE(linear(turn["start"]) != linear(before["start"]) ||
                        linear(turn["end"]) != linear(before["end"]))
                << "page " << from - 1 << " is listed although it is the exact one";
            // A turn back has to start before the page it came from, which begins where the exact
            // page ends.
            EXPECT_LT(linear(turn["start"]), linear(turn["exactEnd"]));
            const long long repeated = turn["repeatedLines"].integer();
            // Turns that repeat nothing are not counted; the rest fall into one line, two lines,
            // and three or more, so 5 repeated lines go to the third place.
            if (repeated > 0) {
                repeating[std::min(repeated, 3LL) - 1] += 1;
            }
            skipping += turn["skipsText"].boolean ? 1 : 0;
            // fewer counts the turns that came out short and fewerLines adds up the lines they
            // lacked. The output names them the other way about: two turns short by 2 and 3 lines
            // give fewerLines 2 and linesShort 5.
            fewer += turn["linesShort"].integer() > 0 ? 1 : 0;
            fewerLines += turn["linesShort"].integer();
        }
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(check["repeating"][k].integer(), repeating[k]) << k + 1 << " lines";
        }
        EXPECT_EQ(check["skipping"].integer(), skipping);
        EXPECT_EQ(check["fewerLines"].integer(), fewer);
        EXPECT_EQ(check["linesShort"].integer(), fewerLines);
        // Turning back from the last page may take more turns than there are pages before it, but
        // not fewer.
        EXPECT_GE(check["walk"]["turns"].integer(), static_cast<long long>(list.size()) - 1);
    }
}
