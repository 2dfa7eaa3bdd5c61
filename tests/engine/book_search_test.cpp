// The fast book search against a plain reading of every token: for words
// and phrases taken from every book of tests/data (and absent ones), in
// every mix of whole word and match case, forward and backward, it finds
// exactly the matches, in order, that testing each word token the scanner
// gives finds. Small books show the places where a token's text is not its
// bytes (entities, typographic bytes, DEL, words longer than a token) and
// phrases across line ends, markup and records; steps, progress and cancel.

#include "book_open.hpp"
#include "layout/book_search.hpp"
#include "layout/text_search.hpp"
#include "markup/scanner.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "support/book_builder.hpp"
#include "support/json_reader.hpp"
#include "support/test_data.hpp"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace palmleaf {
namespace {

using test::JsonValue;

using test::dataPath;
using test::manifestBooks;

// Positions are compared as "record:offset" strings, so that a failed list comparison prints
// places that can be read.
std::string text(BookPosition p) {
    return std::to_string(p.record) + ":" + std::to_string(p.offset);
}

// Keeps two places for a word: the cursor before the scan that gave it, and where the token itself
// starts. A search hit reports both, so both are compared.
struct WordToken {
    std::string text;
    BookPosition before;
    BookPosition start;
};

// Every word token from the lower bound, as the scanner reads them.
std::vector<WordToken> wordTokens(ReaderState& state) {
    std::vector<WordToken> words;
    setCursor(state, state.lowerBound);
    for (;;) {
        Token token;
        const BookPosition before = getCursor(state);
        const bool more = scanForward(state, token);
        // The token is taken before the scanner's result is looked at, because the call that
        // reports the end may still deliver a last word.
        if (token.length > 0 && token.isText) {
            words.push_back({std::string(token.view()), before, state.tokenStart});
        }
        if (!more) {
            return words;
        }
    }
}

// The length check makes this plain equality, apart from case, whatever differences in length the
// whole-word test would accept on its own.
bool equalText(std::string_view a, std::string_view b, bool matchCase) {
    return a.size() == b.size() && wordMatches(a, b, true, matchCase);
}

std::vector<std::string> splitWords(const std::string& query) {
    std::vector<std::string> words;
    std::string current;
    // The blank added at the end pushes out the last word. Runs of blanks give no empty words, so
    // "FREE   SOFT" becomes two words, and a query of blanks gives none.
    for (char c : query + " ") {
        if (c == ' ') {
            if (!current.empty()) {
                words.push_back(current);
            }
            current.clear();
        } else {
            current += c;
        }
    }
    return words;
}

// The plain reading: each run of consecutive word tokens tested in turn.
std::vector<std::string> plainMatches(const std::vector<WordToken>& words,
                                      const SearchQuery& query) {
    const std::vector<std::string> q = splitWords(std::string(query.text.view()));
    std::vector<std::string> found;
    if (q.empty()) {
        return found;
    }
    // Written as a sum because the sizes are unsigned: words.size() - q.size() would wrap when the
    // book has fewer words than the phrase.
    for (std::size_t i = 0; i + q.size() <= words.size(); ++i) {
        bool match = true;
        for (std::size_t k = 0; k < q.size() && match; ++k) {
            const std::string& t = words[i + k].text;
            // A single word follows the search's own word rule. In a phrase the inner words must
            // match in full, while the first may be only the end of a token and the last only the
            // beginning.
            if (q.size() == 1) {
                match = wordMatches(t, q[0], query.wholeWord, query.matchCase);
            } else if (query.wholeWord || (k > 0 && k + 1 < q.size())) {
                match = equalText(t, q[k], query.matchCase);
            } else if (k == 0) {
                // The first word of a phrase has to end the token: "ee softw" finds "free
                // software" because "free" ends in "ee" and "software" begins with "softw". The
                // size check comes first to keep the substring start from wrapping.
                match = t.size() >= q[k].size() &&
                        equalText(std::string_view(t).substr(t.size() - q[k].size()), q[k],
                                  query.matchCase);
            } else {
                match =
                    t.size() >= q[k].size() &&
                    equalText(std::string_view(t).substr(0, q[k].size()), q[k], query.matchCase);
            }
        }
        if (match) {
            found.push_back(text(words[i].start) + " after " + text(words[i].before));
        }
    }
    return found;
}

// The fast search's matches, one search after another from the last found.
std::vector<std::string> fastMatches(ReaderState& state, const SearchQuery& query,
                                     SearchDirection direction, std::size_t limit) {
    std::vector<std::string> found;
    // No position means start from the edge of the text that the direction calls for.
    BookPosition from = noPosition();
    BookSearch search;
    while (found.size() < limit) {
        if (!startBookSearch(state, search, query, from, direction)) {
            break;
        }
        SearchStatus status = SearchStatus::Running;
        while (status == SearchStatus::Running) {
            // A small step, so that the search is interrupted and taken up again many times, and a
            // match lost between two steps would be noticed.
            status = searchSome(state, search, 3);
        }
        if (status != SearchStatus::Found) {
            break;
        }
        found.push_back(text(search.hit().first) + " after " + text(search.hit().before));
        // The next search starts from this match and must not report it again, or the loop would
        // collect the same place until the limit.
        from = search.hit().first;
    }
    return found;
}

void expectSameMatches(ReaderState& state, const std::vector<WordToken>& words,
                       const SearchQuery& query) {
    SCOPED_TRACE(std::string("'") + std::string(query.text.view()) + "' whole " +
                 std::to_string(query.wholeWord) + " case " + std::to_string(query.matchCase));
    // Keeps common queries such as "e" affordable; beyond this many matches the rest are not
    // compared.
    constexpr std::size_t limit = 150;
    std::vector<std::string> expected = plainMatches(words, query);
    std::vector<std::string> forward = expected;
    // resize() would also lengthen a short list with empty strings, hence the minimum.
    forward.resize(std::min(forward.size(), limit));
    EXPECT_EQ(fastMatches(state, query, SearchDirection::Forward, limit), forward);
    // Reversed before it is shortened, so it holds the last matches of the book, which a backward
    // search meets first.
    std::vector<std::string> backward(expected.rbegin(), expected.rend());
    backward.resize(std::min(backward.size(), limit));
    EXPECT_EQ(fastMatches(state, query, SearchDirection::Backward, limit), backward);
}

SearchQuery queryOf(const std::string& text, bool wholeWord = false, bool matchCase = false) {
    SearchQuery query;
    query.text.assign(text);
    query.wholeWord = wholeWord;
    query.matchCase = matchCase;
    return query;
}

// Only ASCII letters change, by the 32 that separates the two cases ('a' is 97, 'A' is 65). Bytes
// such as \xe9 stay as they are.
std::string swapCase(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 32);
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
        }
    }
    return s;
}

TEST(BookSearch, EveryBookGivesTheMatchesOfAPlainReadingOfItsTokens) {
    // A fixed seed, raised by one for each book, gives the same picks on every run with the same
    // library, so a failure can be repeated.
    uint32_t seed = 7;
    for (const JsonValue& book : manifestBooks().items) {
        SCOPED_TRACE(book["file"].text);
        auto state = makeReaderState();
        ASSERT_TRUE(openBook(*state, dataPath(book["file"].text)));
        // Read once and used for all queries on this book. The searches move the state's cursor,
        // but this list does not depend on it.
        const std::vector<WordToken> words = wordTokens(*state);
        // Also protects pick(), where size() - 1 would wrap for an empty list.
        ASSERT_FALSE(words.empty());
        std::mt19937 random(seed++);
        auto pick = [&] {
            return std::uniform_int_distribution<std::size_t>(0, words.size() - 1)(random);
        };
        std::vector<std::string> queries{"zzqxj", "the", "e", "in the", "software"};
        for (int k = 0; k < 4; ++k) {
            const std::string& w = words[pick()].text;
            queries.push_back(w);
            queries.push_back(swapCase(w));
            if (w.size() > 3) {
                // The inside of a word, without its first and last byte: "software" gives
                // "oftwar". It can match only when whole word is off.
                queries.push_back(w.substr(1, w.size() - 2));
            }
            const std::size_t at = pick();
            // Leaves out picks too close to the end, so that the two following words exist.
            if (at + 2 < words.size()) {
                queries.push_back(words[at].text + " " + words[at + 1].text + " " +
                                  words[at + 2].text);
                const std::string& last = words[at + 1].text;
                // The back half of one word, two blanks and the front half of the next: "free
                // software" gives "ee  soft". The rounding keeps both halves from being empty even
                // for words of one letter.
                queries.push_back(words[at].text.substr(words[at].text.size() / 2) + "  " +
                                  last.substr(0, (last.size() + 1) / 2));
            }
        }
        for (const std::string& q : queries) {
            for (int mode = 0; mode < 4; ++mode) {
                // The two low bits of mode are the two switches: 0 neither, 1 whole word, 2 match
                // case, 3 both.
                expectSameMatches(*state, words, queryOf(q, mode & 1, mode & 2));
            }
        }
    }
}

// The file is declared before the state, so the state is destroyed first and the book it has open
// outlives it.
struct SmallBook {
    std::unique_ptr<test::TempBook> file;
    std::unique_ptr<ReaderState> state = makeReaderState();
    explicit SmallBook(const test::BookBuilder& builder)
        : file(std::make_unique<test::TempBook>(builder)) {
        // EXPECT and not ASSERT: the latter returns from the function, which a constructor does
        // not allow.
        EXPECT_TRUE(openBook(*state, file->path()));
    }
};

TEST(BookSearch, TokensWhoseTextIsNotTheirBytesAreFoundAsTheScannerReadsThem) {
    const std::string longWord = std::string(150, 'k') + "needle" + std::string(20, 'k');
    struct Row {
        std::string text;
        std::vector<std::string> queries;
    };
    // Queries are spelled as a reader would type them: don't for don\x92t, three dots for \x85,
    // oeuvre for &oelig;uvre. They need not all match; the scanner's tokens decide what is
    // expected, and the fast search has to agree even on none.
    const std::vector<Row> rows = {
        {"<html><body>AT&amp;T and caf&eacute; &oelig;uvre said &quot;no&quot;</body></html>",
         {"at&t", "AT&T", "caf\xe9", "oeuvre", "\"no\"", "no", "oe"}},
        {"<html><body>wo\x7frd and w\x7f\x7fo\x7frd2 &amp\x7f;</body></html>",
         {"word", "word2", "wo"}},
        {"plain don\x92t c\x9c"
         "ur \x85 end",
         {"don't", "coeur", "oe", "...", ".", "'"}},
        {"<html><body>" + longWord + " after</body></html>", {"needle", "kneedle", "kk", "after"}},
        {longWord + " plain after", {"needle", "kkk", "after"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.substr(0, 40));
        SmallBook book(test::BookBuilder().text(row.text));
        const std::vector<WordToken> words = wordTokens(*book.state);
        for (const std::string& q : row.queries) {
            for (int mode = 0; mode < 4; ++mode) {
                expectSameMatches(*book.state, words, queryOf(q, mode & 1, mode & 2));
            }
        }
    }
}

TEST(BookSearch, PhrasesAreFoundAcrossLineEndsMarkupAndRecords) {
    std::string text = "<html><body><p>free\nsoftware is <i>free</i>\r\n   <b>software</b> ";
    // Fills up to byte 4091, so that the five bytes of " free" end the first record at 4096 and "
    // software." opens the second.
    text += std::string(4096 - text.size() - 5, 'x') + " free" + " software." + "</body></html>";
    SmallBook book(test::BookBuilder().text(text).compressed());
    ReaderState& state = *book.state;
    ASSERT_EQ(state.textRecordCount, 2);
    const std::vector<WordToken> words = wordTokens(state);
    const std::vector<std::string> found = plainMatches(words, queryOf("free software"));
    ASSERT_EQ(found.size(), 3u); // the last across the record seam
    for (const char* q :
         {"free software", "FREE   SOFT", "ee softw", "is free software", "software is"}) {
        for (int mode = 0; mode < 4; ++mode) {
            expectSameMatches(state, words, queryOf(q, mode & 1, mode & 2));
        }
    }
    // PalmDOC text: a line end between the words, joined or a line break.
    SmallBook plain(test::BookBuilder().text("free\nsoftware\n\nfree\r\n\r\nsoftware"));
    const std::vector<WordToken> plainWords = wordTokens(*plain.state);
    // An absolute count beside the comparison, as two searches that both found nothing would agree
    // as well.
    EXPECT_EQ(plainMatches(plainWords, queryOf("free software")).size(), 2u);
    expectSameMatches(*plain.state, plainWords, queryOf("free software"));
}

// Filler words up to `length` bytes, ending in a blank.
std::string filler(std::size_t length) {
    std::string text;
    while (text.size() < length) {
        text += "lorem ipsum dolor ";
    }
    // The cut may fall inside a word, so the last byte is made a blank and whatever follows begins
    // a word of its own. An empty result has no last byte to set.
    text.resize(length);
    if (length > 0) {
        text.back() = ' ';
    }
    return text;
}

TEST(BookSearch, AWordAcrossARecordSeamIsFoundWhereverTheSeamCutsIt) {
    // Each piece is cut by the seam after each of its bytes: a word, an
    // entity, a phrase, and an HTML run long enough to lose its middle;
    // around the seam, prose without a place of its own.
    const std::string longRun = std::string(150, 'k') + "needle" + std::string(20, 'k');
    // A token keeps the first 146 characters of a longer run: "needl" ends
    // the token, "lxe" lies in bytes the token loses.
    const std::string cutRun = std::string(141, 'k') + "needl" + "xe";
    struct Row {
        bool html;
        std::string piece;
        std::vector<std::string> queries;
    };
    const std::vector<Row> rows = {
        {false, "needlework", {"needle", "edlewo", "needlework", "lework"}},
        {true, "needlework", {"needle", "edlewo", "needlework"}},
        {true, "caf&eacute;s", {"caf\xe9", "\xe9s", "f\xe9"}},
        {false, "a needle in hay", {"a needle in", "dle in", "needle in ha"}},
        {true, "a <b>needle</b> in hay", {"a needle in", "needle in"}},
        {true, longRun, {"kneedle", "needle", "kkkk"}},
        {true, cutRun, {"kneedl", "needl", "lxe"}},
    };
    for (const Row& row : rows) {
        for (std::size_t cut = 1; cut < row.piece.size(); ++cut) {
            // Stride through the long run: every cut of the short pieces.
            if (row.piece.size() > 40 && cut % 7 != 0) {
                continue;
            }
            SCOPED_TRACE(row.piece.substr(0, 20) + " cut after " + std::to_string(cut));
            const std::string head = row.html ? "<html><body>" : "";
            const std::string tail = row.html ? "</body></html>" : "";
            // The piece starts cut bytes before 4096: with "needlework" and a cut of 3, "nee" ends
            // the first record and "dlework" opens the second. The text then closes with only
            // those first bytes again, a beginning that is never completed.
            std::string text = head + filler(4096 - head.size() - cut) + row.piece + " " +
                               filler(600) + row.piece.substr(0, cut) + tail;
            // Guards the arithmetic above: after a change to the head or the filler the seam could
            // miss the piece and the test would prove nothing.
            ASSERT_EQ(text.substr(4096 - cut, row.piece.size()), row.piece);
            for (bool compressed : {false, true}) {
                SmallBook book(test::BookBuilder().text(text).compressed(compressed));
                const std::vector<WordToken> words = wordTokens(*book.state);
                for (const std::string& q : row.queries) {
                    for (int mode = 0; mode < 4; ++mode) {
                        expectSameMatches(*book.state, words, queryOf(q, mode & 1, mode & 2));
                    }
                }
            }
        }
    }
}

TEST(BookSearch, AWordAcrossRecordsShorterThanItIsFound) {
    // Records of a few bytes: the needle runs through three of them, and a
    // phrase through five.
    for (bool html : {false, true}) {
        SCOPED_TRACE(html ? "html" : "plain");
        test::BookBuilder builder;
        // Explicit records, since text handed over whole would not be split this finely. No blanks
        // are added at the joins, so "nee", "dl" and "ework" read as one word; "dl" is also a
        // query that fills a whole record.
        builder.textRecord((html ? "<html><body>" : "") + filler(4000) + "nee")
            .textRecord("dl")
            .textRecord("ework and a ha")
            .textRecord("y")
            .textRecord("stack " + filler(4000) + (html ? "</body></html>" : ""));
        SmallBook book(builder);
        const std::vector<WordToken> words = wordTokens(*book.state);
        // Makes sure the plain reading itself joins the three records; otherwise both sides could
        // agree on no match.
        ASSERT_EQ(plainMatches(words, queryOf("needlework")).size(), 1u);
        for (const char* q : {"needlework", "edlew", "a haystack", "and a hay", "dl"}) {
            for (int mode = 0; mode < 4; ++mode) {
                expectSameMatches(*book.state, words, queryOf(q, mode & 1, mode & 2));
            }
        }
    }
}

TEST(BookSearch, StepsReportProgressAndACancelStopsUntilTheNextStep) {
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        text += "filler" + std::to_string(i) + " ";
    }
    text += "target";
    SmallBook book(test::BookBuilder().text(text).compressed());
    ReaderState& state = *book.state;
    // Enough records that the first small step cannot reach the target in the last one.
    ASSERT_GT(state.textRecordCount, 5);
    BookSearch search;
    ASSERT_TRUE(
        startBookSearch(state, search, queryOf("target"), noPosition(), SearchDirection::Forward));
    EXPECT_EQ(search.percentDone(), 0);
    EXPECT_EQ(searchSome(state, search, 2), SearchStatus::Running);
    EXPECT_GT(search.percentDone(), 0);
    EXPECT_LT(search.percentDone(), 100);
    // Set before the call, so the step stops with Cancelled without depending on timing or a
    // second thread.
    std::atomic<bool> cancel{true};
    EXPECT_EQ(searchSome(state, search, 2, &cancel), SearchStatus::Cancelled);
    cancel = false;
    SearchStatus status = SearchStatus::Running;
    // Cancelled keeps the loop going because the search holds its place: the same object continues
    // once the flag is cleared, without a new start.
    while (status == SearchStatus::Running || status == SearchStatus::Cancelled) {
        status = searchSome(state, search, 1, &cancel);
    }
    EXPECT_EQ(status, SearchStatus::Found);
    EXPECT_EQ(search.hit().first.record, state.textRecordCount - 1);
    // Searching on from the match finds nothing more.
    ASSERT_TRUE(startBookSearch(state, search, queryOf("target"), search.hit().first,
                                SearchDirection::Forward));
    // The condition does the work: each test runs another step, and the empty body only waits for
    // a status other than Running.
    while ((status = searchSome(state, search, 4)) == SearchStatus::Running) {
    }
    EXPECT_EQ(status, SearchStatus::NotFound);
    EXPECT_EQ(search.percentDone(), 100);
    // An empty query is refused.
    EXPECT_FALSE(
        startBookSearch(state, search, queryOf("   "), noPosition(), SearchDirection::Forward));
    // After a refused start the status does not read Running, so a loop like the one above would
    // end.
    EXPECT_EQ(search.status(), SearchStatus::NotFound);
}

TEST(BookSearch, TheStyleAtAMatchIsTheTagsFromThePageStartApplied) {
    SmallBook book(test::BookBuilder().text(
        "<html><body>plain <b>bold <i>both</i> still</b> plain</body></html>"));
    ReaderState& state = *book.state;
    BookSearch search;
    ASSERT_TRUE(
        startBookSearch(state, search, queryOf("still"), noPosition(), SearchDirection::Forward));
    ASSERT_EQ(searchSome(state, search, 10), SearchStatus::Found);
    LayoutSnapshot plain;
    LayoutSnapshot at;
    // The tags between the page start and the place before the match are applied to the starting
    // style. For "still", <i> has been opened and closed again while <b> is open: the weight is
    // changed, the italics are off.
    styleAt(state, state.lowerBound, plain, search.hit().before, at);
    EXPECT_NE(at.weight, 1);
    EXPECT_EQ(at.italic, 0);
    ASSERT_TRUE(
        startBookSearch(state, search, queryOf("both"), noPosition(), SearchDirection::Forward));
    ASSERT_EQ(searchSome(state, search, 10), SearchStatus::Found);
    // The same output variable is used again, and its italic value was 0, so the 1 expected below
    // must come from this call.
    styleAt(state, state.lowerBound, plain, search.hit().before, at);
    EXPECT_EQ(at.italic, 1);
}

} // namespace
} // namespace palmleaf
