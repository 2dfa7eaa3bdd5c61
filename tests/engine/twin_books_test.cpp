// One text in a UTF-8 book and in its Windows-1252 twin reads the same:
// the same tokens once decoded, forward and backward, the same pages (their
// starts counted in characters, and their words), the same word division.
// Texts Windows-1252 cannot hold are read as their own characters.

#include "book_open.hpp"
#include "cli/word_recorder.hpp"
#include "layout/page_composition.hpp"
#include "layout/page_text.hpp"
#include "layout/paging.hpp"
#include "markup/hyphenation.hpp"
#include "markup/scanner.hpp"
#include "markup/typesetting_state.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "support/scan_book.hpp"
#include "support/twin_text.hpp"
#include "surface/fixed_metrics_surface.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;

namespace {

// Everything read from one book that its twin must match. Positions and cuts are counted in
// characters because one letter can take two or three bytes in UTF-8 and one in Windows-1252, so
// byte offsets would differ between twins that read alike.
struct Reading {
    BookEncoding encoding;
    std::vector<std::u32string> forward; // decoded tokens, "w:" words and "m:" markup
    std::vector<std::u32string> backward;
    std::vector<int64_t> pageStarts;       // in characters from the text's start
    std::vector<std::u32string> pageWords; // every page's words, joined by "|"
    std::vector<std::vector<int>> cuts;    // break points of each word, in characters
};

// Decodes the token so that the twins compare as characters, not bytes. The prefix keeps a word
// and a markup token with the same characters from comparing equal.
std::u32string tokenText(const ReaderState& state, const Token& token) {
    return std::u32string(token.isText ? U"w:" : U"m:") +
           test::decodeText(state.bookEncoding.encoding, token.view());
}

// Characters of text before byte offset.
int64_t charactersBefore(TextEncoding encoding, std::string_view text, int64_t offset) {
    // An offset past the end counts the whole text. For "\xC3\xA9 x" in UTF-8, offset 3 covers the
    // accented letter and the blank and gives 2; the twin reaches the same place at byte offset 2,
    // which also gives 2.
    const auto n =
        static_cast<std::size_t>(std::min<int64_t>(offset, static_cast<int64_t>(text.size())));
    return static_cast<int64_t>(test::decodeText(encoding, text.substr(0, n)).size());
}

// Makes three passes over one state: a forward scan, a backward scan, then the pages. Each pass
// sets its own starting position, since the one before has moved it. The function returns a value,
// so it can use only EXPECT checks: a book that fails to open is reported, but the reading goes
// on.
Reading read(const test::BookBuilder& builder, Size view, int32_t fontSize) {
    Reading out;
    test::TempBook book(builder);
    auto state = makeReaderState();
    EXPECT_TRUE(openBook(*state, book.path()));
    out.encoding = state->bookEncoding;
    const TextEncoding encoding = state->bookEncoding.encoding;
    const std::string text = builder.decodedText();

    Token token;
    setCursor(*state, state->lowerBound);
    // The limit ends the test if the scan never reports the end. A text of more than 5000 tokens
    // would be cut short here without a message, so test texts must stay below that.
    for (int n = 0; n < 5000; ++n) {
        const bool more = scanForward(*state, token);
        // The call that returns false can still deliver the last token, so the token is stored
        // before more is tested. An empty token is skipped.
        if (token.length > 0) {
            out.forward.push_back(tokenText(*state, token));
            std::vector<int> cuts;
            if (token.isText) {
                // The break points are left in the state, so they are read at once, before another
                // word is computed. Each is a byte index, and the prefix through that byte is
                // decoded to count characters: after an accented e and an l, point 2 in UTF-8 and
                // point 1 in Windows-1252 both give 2.
                computeBreakPoints(*state, state->bookEncoding.encoding, token, false);
                for (int32_t point : state->breakPoints) {
                    cuts.push_back(static_cast<int>(
                        test::decodeText(
                            encoding, token.view().substr(0, static_cast<std::size_t>(point) + 1))
                            .size()));
                }
            }
            // Markup gets an empty list, so that cuts[k] always belongs to forward[k].
            out.cuts.push_back(cuts);
        }
        if (!more) {
            break;
        }
    }
    // The backward scan starts behind the last text record, at the end of the text.
    setCursor(*state, {state->textRecordCount, 0});
    // What the call that returns false leaves in token is not kept. Tokens arrive last first and
    // are put in at the front, so the list ends up in text order and can be compared with the
    // forward one.
    while (scanBackward(*state, token)) {
        out.backward.insert(out.backward.begin(), tokenText(*state, token));
    }

    FixedMetricsSurface fixed(view);
    cli::WordRecorder surface(fixed);
    state->pageWidth = view.width;
    state->pageBottom = view.height - 5;
    state->fontSize = fontSize;
    // The page start and the style snapshot go together: both are set back to the beginning of the
    // text, so the first page does not depend on anything the scans left behind.
    state->pageStart = rewindToLowerBound(*state);
    resetSnapshot(state->pageStartState);
    // nextPage moves the page start for the next round and returns false when there is no further
    // page; the limit of 200 stops a run that would never end.
    for (int page = 0; page < 200; ++page) {
        // The recorder gathers words over several pages unless emptied, and each pageWords entry
        // must hold one page only.
        surface.words().clear();
        composePage(*state, surface);
        out.pageStarts.push_back(charactersBefore(
            encoding, text,
            linearOffset(*state, state->pageStart.record, state->pageStart.offset)));
        // The bar after each word makes the word boundaries part of the comparison: "ab", "c"
        // gives "ab|c|", while "a", "bc" gives "a|bc|".
        std::u32string words;
        for (const std::string& word : surface.words()) {
            words += test::decodeText(encoding, word) + U"|";
        }
        out.pageWords.push_back(words);
        if (!nextPage(*state, surface)) {
            break;
        }
    }
    return out;
}

// One text to a line, in UTF-8, so that a failed comparison prints readable lines instead of
// character codes.
std::string shown(const std::vector<std::u32string>& texts) {
    std::string out;
    for (const std::u32string& t : texts) {
        out += test::utf8Text(t) + "\n";
    }
    return out;
}

std::string repeated(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

} // namespace

TEST(TwinBooks, UnicodeBooksReadAsTheirWindows1252Twins) {
    struct Case {
        std::string name;
        std::string text;
    };
    // Each text must fit Windows-1252, or it would have no twin. Literals are split after a hex
    // escape when the next letter is a hex digit: without the split, the d of "dchen" would be
    // read as part of the escape before it.
    const std::vector<Case> cases = {
        {"French accents",
         repeated("<p>L\xE2\x80\x99\xC3\xA9l\xC3\xA8ve a travers\xC3\xA9 la for\xC3\xAA"
                  "t pr\xC3\xA8s du ch\xC3\xA2teau; "
                  "o\xC3\xB9 \xC3\xA9taient-ils, ces gar\xC3\xA7ons na\xC3\xAF"
                  "fs et d\xC3\xA9sint\xC3\xA9ress\xC3\xA9s? </p>\n",
                  40)},
        {"German accents", repeated("Die M\xC3\xA4"
                                    "dchen gr\xC3\xBC\xC3\x9F"
                                    "ten die \xC3\x9C"
                                    "berlebenden auf der Stra\xC3\x9F"
                                    "e; "
                                    "sch\xC3\xB6ne Gr\xC3\xB6\xC3\x9F"
                                    "enverh\xC3\xA4ltnisse und Ma\xC3\x9Fst\xC3\xA4"
                                    "be.\n",
                                    40)},
        {"curly quotes and dashes",
         repeated("<p>\xE2\x80\x9CWell,\xE2\x80\x9D she said \xE2\x80\x93 \xE2\x80\x98not "
                  "now\xE2\x80\x99 \xE2\x80\x94 "
                  "and the em\xE2\x80\x94"
                  "dash stays, the en\xE2\x80\x93"
                  "dash goes.</p>\n",
                  40)},
        {"oe and the ellipsis",
         repeated("<p>C\xC5\x93ur, \xC5\x93uvre et man\xC5\x93uvre\xE2\x80\xA6 Etc\xE2\x80\xA6 "
                  "\xC5\xA0koda\xE2\x80\xA6</p>\n",
                  60)},
        {"entities", repeated("<p>\xC3\xA0 &eacute;t&eacute; &#233;l&egrave;ve "
                              "caf&eacute;&nbsp;cr&egrave;me &oelig;uvre &#156; "
                              "&laquo;dit&raquo; &ldquo;q&rdquo; &#8217;s &mdash; &hellip; "
                              "&copy;&reg; &szlig; &unknown;</p>\n",
                              30)},
        {"no-break spaces and symbols", repeated("<p>100\xC2\xA0km \xC2\xA3"
                                                 "5 \xC2\xA9 2020 \xE2\x82\xAC"
                                                 "20 \xC2\xB0"
                                                 "C \xC2\xB5m \xC2\xBD</p>\n",
                                                 60)},
    };
    for (const bool compressed : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + (compressed ? " (compressed)" : ""));
            const test::TwinBooks books = test::twinBooks(c.text, compressed);
            // The twin is dereferenced below, so the test must stop here if there is none.
            ASSERT_TRUE(books.windows1252);
            // Different widths, heights and font sizes move the line and page ends to different
            // words, so the twins are compared at many breaks.
            for (const auto& [view, size] :
                 {std::pair{Size{320, 240}, 10}, std::pair{Size{200, 400}, 14},
                  std::pair{Size{100, 300}, 22}}) {
                const Reading utf8 = read(books.utf8, view, size);
                const Reading twin = read(*books.windows1252, view, size);
                // Proves that the two books really took different decoding paths; otherwise the
                // comparisons below could match one encoding against itself. These texts declare
                // no charset, hence "detected".
                EXPECT_EQ(describeBookEncoding(utf8.encoding), "UTF-8 (detected)");
                EXPECT_EQ(describeBookEncoding(twin.encoding), "Windows-1252 (default)");
                // Two empty readings would compare equal, so a minimum of tokens is required here,
                // and of pages below.
                ASSERT_GT(utf8.forward.size(), 10u);
                EXPECT_EQ(shown(utf8.forward), shown(twin.forward));
                EXPECT_EQ(shown(utf8.backward), shown(twin.backward));
                EXPECT_EQ(utf8.cuts, twin.cuts);
                ASSERT_GT(utf8.pageStarts.size(), 2u);
                EXPECT_EQ(utf8.pageStarts, twin.pageStarts);
                EXPECT_EQ(shown(utf8.pageWords), shown(twin.pageWords));
            }
        }
    }
}

// Characters Windows-1252 lacks are read as themselves: Cyrillic words stay
// whole, and ideographs and kana, written without blanks, are one word
// each, in both directions alike; bad bytes are kept as one character each.
TEST(TwinBooks, OtherScriptsReadAsThemselves) {
    struct Case {
        std::string name;
        std::string text;
        std::vector<std::string> tokens; // the first ones, as UTF-8
    };
    // The expected tokens show three rules. Curly double quotes are read as a straight single
    // quote. An ideograph ends the word it stands in, so the letters before it stay with it and
    // those after begin a new word. The cut sequence E2 82 becomes one replacement character, EF
    // BF BD in UTF-8, and so does the stray 80.
    const std::vector<Case> cases = {
        {"Cyrillic",
         "<p>\xD0\x96\xD0\xB8\xD0\xB2\xD1\x91\xD1\x82 "
         "\xE2\x80\x9C\xD1\x81\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xBE\xE2\x80\x9D</p>",
         {"m:<p>", "w:\xD0\x96\xD0\xB8\xD0\xB2\xD1\x91\xD1\x82",
          "w:'\xD1\x81\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xBE'", "m:</p>"}},
        {"Chinese",
         "<p>\xE4\xB8\xAD\xE6\x96\x87\xE3\x80\x82"
         "ab\xE5\xAD\x97"
         "cd</p>",
         {"m:<p>", "w:\xE4\xB8\xAD", "w:\xE6\x96\x87", "w:\xE3\x80\x82", "w:ab\xE5\xAD\x97", "w:cd",
          "m:</p>"}},
        {"kana",
         "<p>\xE3\x81\x8B\xE3\x81\xAA\xE3\x82\xAB\xE3\x83\x8A</p>",
         {"m:<p>", "w:\xE3\x81\x8B", "w:\xE3\x81\xAA", "w:\xE3\x82\xAB", "w:\xE3\x83\x8A",
          "m:</p>"}},
        {"bad bytes",
         "<p>caf\xC3\xA9 a\xE2\x82z \x80x \xC3\xA9</p>",
         {"m:<p>", "w:caf\xC3\xA9", "w:a\xEF\xBF\xBDz", "w:\xEF\xBF\xBDx", "w:\xC3\xA9", "m:</p>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The charset is declared, so even the text with bad bytes is read as UTF-8 without
        // relying on detection. The first token expected is the paragraph tag, so reading starts
        // behind the body tag.
        const test::BookBuilder builder =
            test::BookBuilder().text("<html><head><meta charset=utf-8></head><body>" + c.text +
                                     repeated(" <p>caf\xC3\xA9</p>", 3));
        const Reading reading = read(builder, {320, 240}, 10);
        EXPECT_EQ(describeBookEncoding(reading.encoding), "UTF-8 (declared)");
        // Keeps the loop below from indexing past the tokens read.
        ASSERT_GE(reading.forward.size(), c.tokens.size());
        std::vector<std::string> first;
        for (std::size_t k = 0; k < c.tokens.size(); ++k) {
            first.push_back(test::utf8Text(reading.forward[k]));
        }
        EXPECT_EQ(first, c.tokens);
        // The byte at the lower bound (the body's first) is never read backward.
        EXPECT_EQ(
            shown(reading.backward),
            shown(std::vector<std::u32string>(reading.forward.begin() + 1, reading.forward.end())));
    }
}

// A word longer than a token holds keeps whole characters only, in both
// directions, in HTML and in PalmDOC text, and the text after it reads on
// at a character.
TEST(TwinBooks, LongWordsAreCutBetweenCharacters) {
    // Characters of two, three and four bytes, the second mixed with a plain letter, so that a
    // limit counted in bytes can fall inside a character.
    for (const std::string& unit :
         {std::string("\xC3\xA9"), std::string("a\xE2\x80\x94"), std::string("\xF0\x9F\x98\x80")}) {
        for (const std::string& head : {std::string("<html><body><p>"), std::string()}) {
            SCOPED_TRACE(test::escapeBytes(unit) + (head.empty() ? " PalmDOC" : " HTML"));
            // A long run stands on each side of the short word, so a scan from either end has to
            // cut an overlong word before it gets there.
            const std::string text =
                head + repeated(unit, 120) + " caf\xC3\xA9 " + repeated(unit, 120) + "</p> x";
            const Reading reading = read(test::BookBuilder().text(text), {320, 240}, 10);
            for (const auto* tokens : {&reading.forward, &reading.backward}) {
                for (const std::u32string& token : *tokens) {
                    // None of the units contains the replacement character, so finding one means
                    // that a character was cut in two.
                    EXPECT_EQ(token.find(replacementCharacter), std::u32string::npos)
                        << (tokens == &reading.forward ? "forward " : "backward ")
                        << test::utf8Text(token);
                    // The 2 is the length of the "w:" or "m:" prefix, which tokenText adds to the
                    // token's own bytes.
                    EXPECT_LE(test::utf8Text(token).size(),
                              static_cast<std::size_t>(tokenCapacity) + 2);
                }
            }
            EXPECT_NE(std::find(reading.forward.begin(), reading.forward.end(), U"w:caf\u00E9"),
                      reading.forward.end());
        }
    }
}

// In PalmDOC text, a word that a character of a script written without
// blanks ended is followed by the next with no blank before it: the scan
// says so, the page draws the two touching (justified lines too) and gives
// them back without a blank, and the backward scan cuts the same words.
// Blanks the text has, around a Latin word, stay.
TEST(TwinBooks, PlainTextJoinsWordsCutAfterIdeographs) {
    // "中文" "ab字" "cd" "再见。"
    const std::string unit = "\xE4\xB8\xAD\xE6\x96\x87 ab\xE5\xAD\x97"
                             "cd \xE5\x86\x8D\xE8\xA7\x81\xE3\x80\x82";
    // It begins with a blank: a backward scan never reads the byte at the
    // lower bound.
    const test::BookBuilder builder =
        test::BookBuilder().text(" " + repeated(unit + " ", 60) + "end");
    test::TempBook book(builder);
    auto state = makeReaderState();
    ASSERT_TRUE(openBook(*state, book.path()));
    // The joining of words under test belongs to plain text in UTF-8, so both conditions are
    // checked before anything else.
    ASSERT_EQ(state->documentKind, DocumentKind::PalmDoc);
    ASSERT_EQ(state->bookEncoding.encoding, TextEncoding::Utf8);

    // "+" marks a word with white space before it.
    std::vector<std::string> forward;
    Token token;
    setCursor(*state, state->lowerBound);
    for (int n = 0; n < 1000; ++n) {
        const bool more = scanForward(*state, token);
        if (token.length > 0) {
            // spaceBefore speaks of the token just scanned and must be read before the next call.
            forward.push_back((state->spaceBefore ? "+" : "") + test::describeToken(token));
        }
        if (!more) {
            break;
        }
    }
    // One unit gives seven tokens: two ideographs, "ab" with its ideograph, "cd", then two
    // ideographs and the full stop. The last two entries begin the second unit. The first "+"
    // comes from the blank at the start of the text.
    const std::vector<std::string> first = {
        "+w:\\xE4\\xB8\\xAD", "w:\\xE6\\x96\\x87", "+w:ab\\xE5\\xAD\\x97", "w:cd",
        "+w:\\xE5\\x86\\x8D", "w:\\xE8\\xA7\\x81", "w:\\xE3\\x80\\x82",    "+w:\\xE4\\xB8\\xAD",
        "w:\\xE6\\x96\\x87"};
    ASSERT_GT(forward.size(), first.size());
    EXPECT_EQ(std::vector<std::string>(forward.begin(), forward.begin() + 9), first);
    EXPECT_EQ(forward.back(), "+w:end");

    std::vector<std::string> backward;
    setCursor(*state, {state->textRecordCount, 0});
    while (scanBackward(*state, token)) {
        backward.insert(backward.begin(), "w:" + std::string(token.view()));
    }
    // Here the call that returns false leaves the first word in token, and it is kept so that the
    // counts can match.
    if (token.length > 0) {
        backward.insert(backward.begin(), "w:" + std::string(token.view()));
    }
    ASSERT_EQ(backward.size(), forward.size());
    for (std::size_t k = 0; k < forward.size(); ++k) {
        const std::string& f = forward[k];
        // The forward entry is already escaped and may start with "+", so it is compared from
        // behind its first colon: "+w:end" gives "end". The backward entry loses its two-character
        // prefix and is escaped here.
        EXPECT_EQ(test::escapeBytes(backward[k].substr(2)), f.substr(f.find(':') + 1)) << k;
    }

    const std::string text = builder.decodedText();
    for (const Typesetting typesetting : {Typesetting::Classic, Typesetting::Refined}) {
        SCOPED_TRACE(typesettingName(typesetting));
        setTypesetting(*state, flagsFor(typesetting));
        FixedMetricsSurface surface({240, 320});
        state->pageWidth = 240;
        state->pageBottom = 315;
        // Both rounds use the same state, so each starts again from the beginning of the text with
        // a fresh style.
        state->pageStart = rewindToLowerBound(*state);
        resetSnapshot(state->pageStartState);
        composePage(*state, surface);
        const auto& words = state->drawnWords;
        ASSERT_GT(words.count(), 20);
        const auto offsetOf = [&](BookPosition p) {
            return static_cast<std::size_t>(linearOffset(*state, p.record, p.offset));
        };
        int joints = 0;
        int gaps = 0;
        // Refined justification opens the joints too, but less than the
        // blanks, which keep their space.
        int32_t widestJoint = 0;
        // Starts wider than the 240 of the page, so the first real gap replaces it.
        int32_t narrowestGap = 1000;
        int wholeTo = -1; // the last word of the page that is not divided
        for (int w = 0; w < words.count(); ++w) {
            if (!words[w].continues) {
                wholeTo = w;
            }
            // Only neighbours on one line have a space to measure. The first word of a line is
            // skipped, and so is the second part of a divided word.
            if (w == 0 || words[w].lineTop != words[w - 1].lineTop || words[w - 1].continues) {
                continue;
            }
            // Whether there is a blank is taken from the text, not from the drawing. The first
            // ideograph fills bytes 1 to 3 and the second starts at 4, where byte 3 is no blank: a
            // joint. "ab" starts at 8, behind the blank at 7: a gap.
            const std::size_t at = offsetOf(words[w].start);
            ASSERT_GT(at, 0u);
            const bool blank = text[at - 1] == ' ';
            const int32_t space = words[w].box.left - words[w - 1].box.right;
            if (blank) {
                ++gaps;
                EXPECT_GT(space, 0) << "word " << w;
                narrowestGap = std::min(narrowestGap, space);
            } else {
                ++joints;
                if (typesetting == Typesetting::Classic) {
                    EXPECT_EQ(space, 0) << "word " << w;
                }
                // In Refined a joint may open, but the words must never overlap.
                EXPECT_GE(space, 0) << "word " << w;
                widestJoint = std::max(widestJoint, space);
            }
        }
        EXPECT_LT(widestJoint, narrowestGap);
        // Holds both ways: Refined must open at least one joint on this page, and Classic none.
        EXPECT_EQ(widestJoint > 0, typesetting == Typesetting::Refined);
        // Without enough joints and gaps, the checks in the loop would have passed on almost
        // nothing.
        EXPECT_GT(joints, 10);
        EXPECT_GT(gaps, 5);
        ASSERT_GT(wholeTo, 0);
        FixedText<pageTextLimit> drawn;
        // The range ends at the last undivided word, so it cannot stop in the middle of a word
        // split at the page's end. The result must equal the same bytes of the book's text, with a
        // blank only where the text has one.
        textOfRange(*state, words[0].start, words[wholeTo].end, drawn);
        const std::size_t from = offsetOf(words[0].start);
        EXPECT_EQ(test::escapeBytes(drawn.view()),
                  test::escapeBytes(text.substr(from, offsetOf(words[wholeTo].end) - from)));
    }
}
